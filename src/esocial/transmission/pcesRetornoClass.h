#pragma once

// The records both eSocial answers are read into (status and occurrences, reception and
// processing data, the receipt with its contract summary), and the field readings the two
// answer readers share.

#include "dfe/pcnLeitor.h"
#include "esocial/core/pcesCommon.h"

#include <cstdint>
#include <string>
#include <string_view>

class TOcorrenciasCollectionItem {
public:
  int Codigo = 0;
  std::string Descricao;
  std::uint8_t Tipo = 0;
  std::string Localizacao;
};
using TOcorrenciasCollection = TColecao<TOcorrenciasCollectionItem>;
using TOcorrenciasProcCollectionItem = TOcorrenciasCollectionItem;
using TOcorrenciasProcCollection = TColecao<TOcorrenciasProcCollectionItem>;

class TStatus {
public:
  int cdResposta = 0;
  std::string descResposta;
  int tempoEstimadoConclusao = 0;
  TOcorrenciasCollection Ocorrencias;
};

class TDadosRecepcaoLote {
public:
  platform::TDateTime dhRecepcao = 0;
  std::string versaoAplicRecepcao;
  std::string Protocolo;
};

class TdadosProcLote {
public:
  std::string versaoAplicProcLote;
};

class TRecepcao {
public:
  TpTpAmb tpAmb{};
  platform::TDateTime dhRecepcao = 0;
  std::string versaoAplicRecepcao;
  std::string Protocolo;
};

class TProcessamento {
public:
  int cdResposta = 0;
  std::string descResposta;
  std::string versaoAplicProcLote;
  platform::TDateTime dhProcessamento = 0;
  TOcorrenciasProcCollection Ocorrencias;
};

class TTrabalhadorConsulta {
public:
  std::string CpfTrab;
  std::string NisTrab;
  std::string NmTrab;
};

class TInfoDeficienciaConsulta {
public:
  std::string InfoCota;
};

class TVinculoConsulta {
public:
  std::string Matricula;
};

class TInfoCeletistaConsulta {
public:
  platform::TDateTime DtAdm = 0;
  tpTpRegJor TpRegJor{};
  int dtBase = 0; // the month of the base date
  std::string cnpjSindCategProf;
};

class TInfoEstatutarioConsulta {
public:
  platform::TDateTime DtPosse = 0;
  platform::TDateTime DtExercicio = 0;
};

class TCargo {
public:
  std::string codCargo;
  std::string nmCargo;
  std::string codCBO;
};

class TFuncao {
public:
  std::string codFuncao;
  std::string nmFuncao;
  std::string codCBO;
};

class TinfoContratoConsulta {
public:
  TCargo Cargo;
  TFuncao Funcao;
  std::string codCateg;
};

class TLocalTrabGeralConsulta {
public:
  tpTpInsc TpInsc{};
  std::string NrInsc;
  std::string Cnae;
};

class THorarioConsultaCollectionItem {
public:
  tpTpDia dia{};
  std::string codHorContrat;
  std::string hrEntr;
  std::string hrSaida;
  int durJornada = 0;
  std::string perHorFlexivel;
  THorarioIntervaloCollection horarioIntervalo;
};
using THorarioConsultaCollection = TColecao<THorarioConsultaCollectionItem>;

class THorContratualConsulta {
public:
  double QtdHrsSem = 0; // the answer's schema types it as a decimal
  tpTpJornada TpJornada{};
  std::string DscTpJorn;
  tpTmpParc tmpParc{};
  THorarioConsultaCollection horario;
};

class TContrato {
public:
  TInscricao IdeEmpregador;
  TTrabalhadorConsulta Trabalhador;
  TInfoDeficienciaConsulta InfoDeficiencia;
  TVinculoConsulta Vinculo;
  TInfoCeletistaConsulta InfoCeletista;
  TInfoEstatutarioConsulta InfoEstatutario;
  TinfoContratoConsulta InfoContrato;
  TRemuneracao Remuneracao;
  TDuracao Duracao;
  TLocalTrabGeralConsulta LocalTrabGeral;
  THorContratualConsulta HorContratual;
};

class TRecibo {
public:
  std::string nrRecibo;
  std::string Hash;
  TContrato Contrato;
};

// Field readings of the answers, from the reader's current group. An absent field gives empty
// text, 0 or no date; a malformed date or number raises, and the caller's reading ends there.
namespace retorno {

std::string Texto(TLeitor& Leitor, const std::string& Tag);
int Inteiro(TLeitor& Leitor, const std::string& Tag);
double Decimal(TLeitor& Leitor, const std::string& Tag);
platform::TDateTime Data(TLeitor& Leitor, const std::string& Tag);
platform::TDateTime DataHora(TLeitor& Leitor, const std::string& Tag);
// The code's text; a number written as "02" or "+2" becomes "2", as the tables write it.
std::string TextoDeCodigo(TLeitor& Leitor, const std::string& Tag);

// A code of the layout's table; a code outside it gives the type's first value.
template <class T>
T Codigo(TLeitor& Leitor, const std::string& Tag, T (*De)(bool&, std::string_view)) {
  bool ok = false;
  const T v = De(ok, TextoDeCodigo(Leitor, Tag));
  return ok ? v : T{};
}

// The text with its element names stripped of their name-space prefix ("<ns2:status>" becomes
// "<status>") and a line break after a name made a blank, so the reader finds every element by
// its local name. The content of every element named Intacto is kept as received: it is a
// document of its own, stored as it came.
std::string TextoParaLeitura(const std::string& Xml, std::string_view Intacto = {});

// While it lives, the reader holds its text as TextoParaLeitura gives it; the text as received is
// put back when it ends.
class TLeituraNormalizada {
public:
  explicit TLeituraNormalizada(TLeitor& Leitor, std::string_view Intacto = {})
      : FLeitor(Leitor), FRecebido(Leitor.Arquivo()) {
    FLeitor.Arquivo(TextoParaLeitura(FRecebido, Intacto));
  }
  ~TLeituraNormalizada() { FLeitor.Arquivo(FRecebido); }
  TLeituraNormalizada(const TLeituraNormalizada&) = delete;
  TLeituraNormalizada& operator=(const TLeituraNormalizada&) = delete;

private:
  TLeitor& FLeitor;
  std::string FRecebido;
};

// Value of the attribute Nome (entities decoded) of the first element that carries it; with
// SoPrimeiraTag, of the text's first start tag only. Empty when there is none.
std::string AtributoXml(const std::string& Texto, const std::string& Nome, bool SoPrimeiraTag);

// "tpInsc" and "nrInsc" of the group extracted last.
void LerInscricao(TLeitor& Leitor, TInscricao& Inscricao);
// "ocorrencias" at nivel, each "ocorrencia" one level below, appended to the list.
void LerOcorrencias(TLeitor& Leitor, int Nivel, TOcorrenciasCollection& Ocorrencias);
// "status" at nivel: code, description, estimated time and occurrences.
void LerStatus(TLeitor& Leitor, int Nivel, TStatus& Status);
// "dadosRecepcaoLote" at nivel.
void LerDadosRecepcaoLote(TLeitor& Leitor, int Nivel, TDadosRecepcaoLote& Dados);
// "contrato" at nivel, with its groups below it.
void LerContrato(TLeitor& Leitor, int Nivel, TContrato& Contrato);

} // namespace retorno
