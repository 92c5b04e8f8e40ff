// The controller with what its operations share opened up, so that tests can set up a run
// state and check what the window never shows (the data module, the component, the context).
#pragma once

#include "app/controller/uControlador.h"

// Each using-declaration makes a member of TControlador public here; nothing is added, overridden
// or copied, so a test reads and writes the very fields the controller's own code works on. A
// listed member must be at least protected in the base: one that is private, removed or renamed
// there stops this class from compiling. For a method, the declaration brings in every overload of
// the name. The line that names TControlador twice inherits the constructors, so a test builds
// this class with the base's arguments. A test that calls a step directly must first set whatever
// state that step reads.
class TControladorTeste : public TControlador {
public:
  using TControlador::AbreEmpresa;
  using TControlador::AbreES1200SA;
  using TControlador::AdicionaAguarde;
  using TControlador::ApagaArquivosTrabalho;
  using TControlador::ArquivoTroca;
  using TControlador::bConsultaProtocoloPendente;
  using TControlador::bEvento_Individual;
  using TControlador::bGerandoLote;
  using TControlador::Bombeia;
  using TControlador::bPrimeira;
  using TControlador::BuscaNatAtividade;
  using TControlador::CaixaDoLote;
  using TControlador::ChecaTrocaAtalho;
  using TControlador::Contexto;
  using TControlador::dDataInicio_eSocial_NaoPeriodicos;
  using TControlador::dDataInicioPeriodicos;
  using TControlador::Despachante;
  using TControlador::DM;
  using TControlador::eEnvioueSocial;
  using TControlador::eMostraMsgAguarde;
  using TControlador::eSocialEvento;
  using TControlador::GeraEventosSelecionados;
  using TControlador::GruposDoLote;
  using TControlador::Historico;
  using TControlador::LinhasHistorico;
  using TControlador::i_TIPO_REG;
  using TControlador::iAtalho;
  using TControlador::mDiretorio_Empresa;
  using TControlador::MostraAguarde;
  using TControlador::MostraJanelaAguarde;
  using TControlador::MoveArquivosLote;
  using TControlador::mPathSalvarArquivos;
  using TControlador::mPathSistema;
  using TControlador::mSelecao1;
  using TControlador::Pastas;
  using TControlador::Porta;
  using TControlador::PreencheAbaEmpresa;
  using TControlador::RegistroHistoricoAtual;
  using TControlador::SairConsulta;
  using TControlador::sCodRetorno_ConsultaProtocolo;
  using TControlador::sEvento_Codigo;
  using TControlador::sEvento_Descricao;
  using TControlador::SincronizaContexto;
  using TControlador::sMsgErro;
  using TControlador::sProtocoloConsulta;
  using TControlador::sTipoTrabalhador;
  using TControlador::sVersaoSistema;
  using TControlador::sXmlEnvio;
  using TControlador::sXmlRetorno;
  using TControlador::TControlador;
  using TControlador::TransmissaoEventos;
  using TControlador::ZEVeeSocial1;
};
