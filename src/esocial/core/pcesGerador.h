#pragma once

// Base of every eSocial event: identifier, header, signature, schema validation, file, and the
// writers of the groups that many events share.
//
// An event class supplies its type and its employer identification and writes its own groups
// in GerarConteudo; GerarXML does everything else, once for all events.

#include "dfe/pcnGerador.h"
#include "esocial/core/pcesCommon.h"
#include "esocial/core/pcesComponente.h"

#include <cstddef>
#include <string>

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
  const std::string& XMLAssinado() const { return FXMLAssinado; }
  const std::string& XMLOriginal() const { return FXMLOriginal; }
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
  void GerarIdeFolhaPagto(const TIdeFolhaPagto& pIdeFolhaPagto);
  void GerarIdeRespInf(const TIdeRespInf& pIdeRespInf);
  void GerarProcesso(const std::string& GroupName, const TProcesso& pProcesso);
  void GerarObservacoes(const TObservacoesCollection& pObservacoes);

  // Shared group writers: accident-insurance rate and its processes.
  void GerarAliqGilRat(const TIdeEmpregador& pEmp, const TAliqGilRat& pAliqRat,
                       const std::string& GroupName);
  void GerarProcAdmJudRat(const TProcAdmJudRat& pProcAdmJudRat);
  void GerarProcAdmJudFap(const TProcAdmJudFap& pProcAdmJudFap);

private:
  // Legal entities and state public bodies are identified by the 8-digit root of their CNPJ,
  // every other employer by its whole number.
  bool IdentificadoPelaRaiz() const;
  void GerarProcAdmJud(const std::string& GroupName, tpTpProc tpProc, const TProcesso& pProc);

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
};
