// Base of every eSocial event: identifier, header, signature, schema validation, file, and the
// writers of the groups that many events share.

#pragma once

// An event class supplies its type and its employer identification and writes its own groups
// in GerarConteudo; GerarXML does everything else, once for all events.

#include "dfe/pcnGerador.h"
#include "esocial/core/pcesCommon.h"
#include "esocial/core/pcesComponente.h"

#include <cstddef>
#include <string>

// The event that calls the worker writer; each selects optional parts of the worker block.
enum class TEventoTrabalhador { etAltCadastral = 1, etAdmissao = 2, etTSVInicio = 3 };
// The event that calls the bond and duration writers; the contract change writes most of its
// bond with writers of its own.
enum class TEventoVinculo { evAdmissao = 2, evAltContratual = 3 };

class TeSocialEvento : public TeSocial {
public:
  explicit TeSocialEvento(IZEVeeSocial& AZEVeeSocial);
  TeSocialEvento(const TeSocialEvento&) = delete;
  TeSocialEvento& operator=(const TeSocialEvento&) = delete;
  ~TeSocialEvento() override;

  virtual TTipoEvento TipoEvento() const = 0;

  // Writes, signs and validates the event. True when the writer produced a document.
  // Any error leaves as EZEVeeSocialException "ID: " + Id + CR LF + " " + message.
  bool GerarXML();

  // Fills the event from INI text (or an INI file name) and writes it.
  virtual bool LerArqIni(const std::string& AIniString);

  std::string GerarChaveEsocial(platform::TDateTime emissao, const std::string& CNPJF,
                                int sequencial) const;
  // The identifier's 14 digits of the employer number, and its 5 digits of the sequence.
  std::string NumeroDoIdentificador(const std::string& CNPJF) const;
  static int SequenciaDoIdentificador(int sequencial);
  void GerarInicioeSocial(const std::string& NomeEvento);
  std::string Assinar(const std::string& XMLEvento, const std::string& NomeEvento);
  void Validar(TeSocialSchema Schema);
  // Writes CaminhoArquivo + ".xml" (owner-only, in one step); a name this run already wrote
  // gets a suffix. Returns the file written.
  std::string SaveToFile(const std::string& CaminhoArquivo) const;

  TGerador& Gerador() { return FGerador; }
  const TGerador& Gerador() const { return FGerador; }

  // The final signed event, without XML declaration. Writing a text that is not signed
  // signs it, takes its Id and validates it; a signed text is only stored.
  const std::string& XML() const { return FXML; }
  void SetXML(const std::string& AValue);

  TeSocialSchema schema() const { return FSchema; }
  void setSchema(TeSocialSchema s) { FSchema = s; }
  TVersaoeSocial VersaoDF() const { return FVersaoDF; }
  void setVersaoDF(TVersaoeSocial v) { FVersaoDF = v; }

  const std::string& Alertas() const { return FAlertas; }
  const std::string& ErroValidacao() const { return FErroValidacao; }
  const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
  const std::string& XMLAssinado() const { return FAssinadoEmXML ? FXML : FXMLAssinado; }
  const std::string& XMLOriginal() const { return FAssinadoEmXML ? FXML : FXMLOriginal; }
  const std::string& NameSpaceURI() const { return FNameSpaceURI; }

protected:
  IZEVeeSocial& Owner() { return FZEVeeSocial; }
  const IZEVeeSocial& Owner() const { return FZEVeeSocial; }

  // The employer whose number goes into the identifier.
  virtual const TIdeEmpregador& EmpregadorDoEvento() const = 0;
  // The event's groups between the opening and closing of its element: ideEvento,
  // ideEmpregador and its body. Optional groups are tested with ...Inst() and read through a
  // const reference: the non-const accessor would create the group it is asked for.
  virtual void GerarConteudo() = 0;
  // Signs the written event and validates it against the schema in one pass, leaving the
  // result in XML(); raises as Validar does.
  void AssinarEValidar(const std::string& NomeEvento, TeSocialSchema Schema);
  // Text put before the identifier when GerarXML re-raises an error.
  virtual std::string PrefixoErro() const { return "ID: "; }

  // Field shorthands: empty ID, escaping on, no description or attribute.
  void Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max, int ocorrencias,
             const std::string& valor);
  void Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max, int ocorrencias,
             int valor);
  void Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max, int ocorrencias,
             double valor);
  void Grupo(const std::string& tag);

  // After a list is written whole: one alert when it holds more than Maximo items.
  void AlertaLimiteLista(std::size_t Quantidade, std::size_t Maximo, const std::string& Tag,
                         const std::string& Descricao);

  // Shared group writers: identification, periods and operations.
  void GerarIdeEvento(const TIdeEvento& pEvt, bool GeraGrupo = true);
  void GerarIdeEvento2(const TIdeEvento2& pEvt, bool GeraGrupo = true, bool GeraRetif = true);
  void GerarIdeEvento3(const TIdeEvento3& pEvt, bool IndRetif = true);
  void GerarIdeEvento4(const TIdeEvento4& pEvt);
  void GerarIdeEmpregador(const TIdeEmpregador& pEmp);
  void GerarIdePeriodo(const TIdePeriodo& pIdePeriodo, const std::string& GroupName);
  void GerarInicioModoLancamento(TModoLancamento pModoLancamento);
  void GerarFimModoLancamento(TModoLancamento pModoLancamento);
  void GerarFimeSocial();
  void GerarIdeTrabalhador(const TideTrabalhador& pIdeTrabalhador, bool GeraGrupo = true);
  void GerarIdeTrabalhador2(const TideTrabalhador2& pIdeTrabalhador, bool GeraGrupo = true);
  void GerarIdeVinculo(const TIdeVinculo& pIdeVinculo);
  void GerarIdeTrabSemVinculo(const TideTrabSemVinc& pIdeTrabSemVinc);
  void GerarIdeFolhaPagto(const TIdeFolhaPagto& pIdeFolhaPagto);
  void GerarIdeRespInf(const TIdeRespInf& pIdeRespInf);
  void GerarProcesso(const std::string& GroupName, const TProcesso& pProcesso);
  void GerarObservacoes(const TObservacoesCollection& pObservacoes);

  // Shared group writers: accident-insurance rate and its processes.
  void GerarAliqGilRat(const TIdeEmpregador& pEmp, const TAliqGilRat& pAliqRat,
                       const std::string& GroupName);
  void GerarProcAdmJudRat(const TProcAdmJudRat& pProcAdmJudRat);
  void GerarProcAdmJudFap(const TProcAdmJudFap& pProcAdmJudFap);

  // Writes every item of a list in order, then the list-limit alert: the layout's maximum
  // never drops data, it only warns.
  template <class Lista, class EscreverItem>
  void GerarLista(const Lista& pLista, std::size_t Maximo, const std::string& Tag,
                  const std::string& Descricao, EscreverItem&& Escrever) {
    for (const auto& item : pLista)
      Escrever(item);
    AlertaLimiteLista(pLista.Count(), Maximo, Tag, Descricao);
  }

  // Shared group writers: establishments and tax locations of a payroll.
  void GerarIdeEstabLot(const TideEstabLotCollection& pIdeEstabLot);

  // Shared group writers: worker.
  void GerarTrabalhador(const TTrabalhador& pTrabalhador, const std::string& GroupName,
                        TEventoTrabalhador Evento, int CodCateg = 0);
  void GerarNascimento(const TNascimento& pNascimento, const std::string& GroupName);
  void GerarDocumentos(const TDocumentos& pDocumentos);
  void GerarCTPS(const TCTPS& pCTPS);
  void GerarRIC(const TRIC& pRIC);
  void GerarRG(const TRG& pRG);
  void GerarRNE(const TRNE& pRNE);
  void GerarOC(const TOC& pOC);
  void GerarCNH(const TCNH& pCNH);
  void GerarEndereco(const TEndereco& pEndereco, bool Exterior);
  void GerarBrasil(const TBrasil& pBrasil, const std::string& GroupName);
  void GerarExterior(const TExterior& pExterior);
  void GerarTrabEstrangeiro(const TTrabEstrangeiro& pTrabEstrangeiro);
  void GerarInfoDeficiencia(const TInfoDeficiencia& pInfoDeficiencia, TEventoTrabalhador Evento);
  void GerarDependente(const TDependenteCollection& pDependente);
  void GerarAposentadoria(const TAposentadoria& pAposentadoria);
  void GerarContato(const TContatoTrabalhador& pContato);

  // Shared group writers: bond and contract.
  void GerarVinculo(const TVinculo& pVinculo, TEventoVinculo Evento);
  void GerarInfoRegimeTrab(const TInfoRegimeTrab& pInfoRegimeTrab);
  void GerarInfoCeletista(const TInfoCeletista& pInfoCeletista);
  void GerarFGTS(const TFGTS& pFGTS);
  void GerarTrabTemporario(const TTrabTemporario& pTrabTemporario);
  void GerarIdeTomadorServ(const TIdeTomadorServ& pIdeTomadorServ);
  void GerarIdeEstabVinc(const TIdeEstabVinc& pIdeEstabVinc);
  void GerarIdeTrabSubstituido(const TIdeTrabSubstituidoCollection& pIdeTrabSubstituido);
  void GerarAprend(const TAprend& pAprend);
  void GerarInfoEstatutario(const TInfoEstatutario& pInfoEstatutario);
  void GerarInfoDecJud(const TInfoDecJud& pInfoDecJud);
  void GerarInfoContrato(const TInfoContrato& pInfoContrato, TEventoVinculo Evento,
                         const TInfoRegimeTrab& pInfoRegimeTrab);
  // What infoContrato holds, for an event that adds groups of its own at its end.
  void GerarCamposContrato(const TInfoContrato& pInfoContrato, TEventoVinculo Evento,
                           const TInfoRegimeTrab& pInfoRegimeTrab);
  void GerarRemuneracao(const TRemuneracao& pRemuneracao);
  void GerarDuracao(const TDuracao& pDuracao, TEventoVinculo Evento);
  void GerarLocalTrabalho(const TLocalTrabalho& pLocalTrabalho);
  void GerarLocalTrabGeral(const TLocalTrabGeral& pLocalTrabGeral);
  void GerarLocalTrabDom(const TLocalTrabDom& pLocalTrabDom);
  void GerarLocalTrabInterm(const TBrasil& pLocalTrabInterm);
  void GerarHorContratual(const THorContratual& pHorContratual);
  void GerarHorario(const THorarioCollection& pHorario);
  void GerarFiliacaoSindical(const TFiliacaoSindical& pFiliacaoSindical);
  void GerarAlvaraJudicial(const TAlvaraJudicial& pAlvaraJudicial);
  void GerarSucessaoVinc(const TSucessaoVinc& pSucessaoVinc);
  void GerarTransfDom(const TtransfDom& pTransfDom);
  void GerarAfastamento(const TAfastamento& pAfastamento);
  void GerarDesligamento(const TDesligamento& pDesligamento);
  void GerarQuarentena(const TQuarentena& pQuarentena);

  // Shared group writers: remuneration, processes and payments.
  void GerarRubricas(const TRubricaCollection& pRubricas, const std::string& GroupName);
  // The fields of one pay item, for a list that adds fields of its own around them.
  void GerarCamposRubrica(const TRubricaCollectionItem& pRubrica);
  void GerarInfoSaudeColet(const TInfoSaudeColet& pInfoSaudeColet);
  void GerarDetOper(const TDetOperCollection& pDetOper);
  void GerarDetPlano(const TDetPlanoCollection& pDetPlano);
  void GerarPensaoAlim(const TPensaoAlimCollection& pPensaoAlim, const std::string& GroupName);
  void GerarProcJudTrab(const TProcJudTrabCollection& pProcJudTrab, bool GeraTpTrib = true);
  // Process numbers, judicial or administrative, are sized by the layout being written.
  void CampoNrProcJud(const std::string& tag, const std::string& valor);
  void GerarInfoMV(const TInfoMV& pInfoMV);
  void GerarRemunOutrEmpr(const TRemunOutrEmprCollection& pRemunOutrEmpr);
  void GerarInfoAgNocivo(const TInfoAgNocivo& pInfoAgNocivo);
  void GerarInfoSimples(const TinfoSimples& pInfoSimples);
  void GerarNfs(const TNfsColecao& pNfs);
  void GerarEmitente(const TEmitente& pEmitente);
  void GerarEndExt(const TEndExt& pEndExt);
  void GerarIdePais(const TIdePais& pIdePais);

private:
  // Legal entities and state public bodies are identified by the 8-digit root of their CNPJ,
  // every other employer by its whole number.
  bool IdentificadoPelaRaiz() const;
  // An identifier stamped with a second no other event of this employer number has taken
  // with the event's sequence.
  std::string NovoIdentificador() const;
  void GerarProcAdmJud(const std::string& GroupName, tpTpProc tpProc, const TProcesso& pProc);
  void GerarDocumentoIdentidade(const std::string& GroupName, const std::string& TagNumero,
                                const std::string& Numero, const std::string& OrgaoEmissor,
                                TDateTime DtExped);
  void GerarEnderecoLocal(const TBrasil& pEndereco, const std::string& GroupName,
                          const std::string& TagComplemento);

  IZEVeeSocial& FZEVeeSocial;
  std::string FXMLAssinado;
  std::string FXMLOriginal;
  std::string FAlertas;
  std::string FErroValidacao;
  std::string FErroValidacaoCompleto;
  TVersaoeSocial FVersaoDF{};
  TGerador FGerador;
  TeSocialSchema FSchema{};
  std::string FXML;
  std::string FNameSpaceURI;

private:
  void PrepararAssinatura(const std::string& XMLEvento);
  void GuardarAssinado(std::string Assinado);
  // Before FXML changes, the signed and original texts it stood for get their own copies.
  void SepararAssinado();
  std::string NomeSchema(TeSocialSchema Schema) const;
  [[noreturn]] void FalhaValidacao(const std::string& NomeSchema, const std::string& MsgErro);

  // Signed and original texts equal to FXML are not kept twice: thousands of events are.
  bool FAssinadoEmXML = false;
};
