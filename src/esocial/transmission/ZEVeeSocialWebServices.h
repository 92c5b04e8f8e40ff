// The two eSocial SOAP services: sending a batch of events (TEnvioLote) and querying the
// processing result of a batch by its protocol (TConsultaLote), and TWebServices, which holds
// both. They reach the component through IZEVeeSocialTransmissao only.

#pragma once

#include "dfe/ZEVeDFeWebService.h"
#include "esocial/core/pcesConversaoeSocial.h"
#include "esocial/transmission/ZEVeeSocialLoteEventos.h"
#include "esocial/transmission/ZEVeeSocialTransmissao.h"
#include "esocial/transmission/pcesRetConsultaLote.h"
#include "esocial/transmission/pcesRetEnvioLote.h"

#include <cstdint>
#include <memory>
#include <string>

// The content of the first element of that name, with or without a name-space prefix (the
// start tag's name is matched without regard to letter case); empty when there is none.
std::string ConteudoDoElemento(const std::string& Xml, const std::string& Elemento);

// A received value made fit for a file name in the save folder: only letters, digits, "-",
// "_" and "." stay, anything else becomes "_", and a name made of dots alone gets none.
std::string NomeDeArquivoRecebido(const std::string& Valor);

class TeSocialWebService : public TDFeWebService {
public:
  explicit TeSocialWebService(IZEVeeSocialTransmissao& AOwner);

  std::string ClassName() const override { return "TeSocialWebService"; }
  void Clear() override;

  TStatusZEVeeSocial Status() const { return FStatus; }
  TLayOut Layout() const { return FLayout; }

protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;
  std::string MontarPrefixoArquivo() override { return "eSocial"; }
  // Envelope without header around the message, in the service's operation element.
  void MontarEnvelope(const std::string& Operacao);
  // The answer's result element; its text goes to the reader decoded only when the service
  // sent the result as escaped text.
  std::string ResultadoParaLeitura(const std::string& ElementoResultado);
  std::string MontarMsgLogDe(const TStatus& Status, const TDadosRecepcaoLote& Recepcao);
  void Notificar(const std::string& XML, TeSocialEventos Tipo);

  IZEVeeSocialTransmissao& FPeSocial;
  TConfiguracoeseSocial& FPConfiguracoeseSocial;
  TStatusZEVeeSocial FStatus = TStatusZEVeeSocial::stIdle;
  TLayOut FLayout = TLayOut::LayEnvioLoteEventos;
};

class TEnvioLote : public TeSocialWebService {
public:
  explicit TEnvioLote(IZEVeeSocialTransmissao& AOwner);

  std::string ClassName() const override { return "TEnvioLote"; }
  void Clear() override;
  bool Executar() override;

  std::uint8_t AGrupo = 0;
  TLoteEventos& Lote() { return *FLote; }
  TRetEnvioLote& RetEnvioLote() { return *FRetEnvioLote; }
  // The last Executar failed after the batch may have reached eSocial (no answer in time, the
  // connection lost, an HTTP error or an unreadable answer): eSocial may hold it, so it must
  // be checked before it is sent again.
  bool EnvioIncerto() const { return FEnvioIncerto; }
  // A batch text to post as it is in place of one built from the events (a saved batch sent
  // again); empty builds it from the events.
  void DefinirLotePronto(std::string Xml) { FLotePronto = std::move(Xml); }

protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void MontarEnvelopeSoap() override { MontarEnvelope("EnviarLoteEventos"); }
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarMsgErro(const std::exception&) override;
  std::string GerarVersaoDadosSoap() override { return {}; }
  std::string MontarPrefixoArquivo() override;

private:
  std::unique_ptr<TLoteEventos> FLote;
  std::unique_ptr<TRetEnvioLote> FRetEnvioLote = std::make_unique<TRetEnvioLote>();
  std::string FLotePronto;
  bool FEnvioIncerto = false;
};

class TConsultaLote : public TeSocialWebService {
public:
  explicit TConsultaLote(IZEVeeSocialTransmissao& AOwner);

  std::string ClassName() const override { return "TConsultaLote"; }
  void Clear() override;

  std::string Protocolo;
  TRetConsultaLote& RetConsultaLote() { return *FRetConsultaLote; }

protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void MontarEnvelopeSoap() override { MontarEnvelope("ConsultarLoteEventos"); }
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  // Each query's files carry its protocol and time ("1.2.3-20180705101112-sit.xml"): a later
  // query never takes an earlier one's name.
  std::string MontarPrefixoArquivo() override { return FPrefixoArquivo; }

private:
  void SalvarTotalizadores();

  std::string PrefixoLivre() const;

  std::string FPrefixoArquivo;
  std::unique_ptr<TRetConsultaLote> FRetConsultaLote = std::make_unique<TRetConsultaLote>();
};

class TWebServices {
public:
  explicit TWebServices(IZEVeeSocialTransmissao& AOwner);

  TEnvioLote& EnvioLote() { return FEnvioLote; }
  TConsultaLote& ConsultaLote() { return FConsultaLote; }

  // Send the batch of the group / query the protocol; true, or the service's error raised.
  bool Envia(std::uint8_t grupo);
  bool Consultar(const std::string& AProtocolo);
  // Posts a batch text as Envia posts the one it builds (the exact text of an earlier send),
  // unchanged: the same envelope, answer, saved files and notifications. eSocial answers an
  // event it holds already with that event's receipt, so nothing is recorded twice.
  bool ReenviaLote(const std::string& xmlLote);

private:
  IZEVeeSocialTransmissao& FZEVeeSocial;
  TEnvioLote FEnvioLote;
  TConsultaLote FConsultaLote;
};
