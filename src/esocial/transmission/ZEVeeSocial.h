#pragma once

// The eSocial component: the document component with the eSocial settings, the event
// container, the send and query services and the service address list of eSocial. Events and
// event groups see it through IZEVeeSocial (Dono()).

#include "dfe/ZEVeDFe.h"
#include "esocial/core/pcesAssinador.h"
#include "esocial/core/pcesComponente.h"
#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"
#include "esocial/transmission/ZEVeeSocialEventos.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Scheme and host that begin every eSocial name space and SOAP action.
inline constexpr const char* kNameSpaceeSocial = "http://www.esocial.gov.br";

// Receives every message the services send and receive, with its kind.
using TNotifyEventoseSocial = std::function<void(const std::string& AXML, TeSocialEventos ATipo)>;

class TZEVeeSocial : public TZEVeDFe {
public:
  TZEVeeSocial();
  ~TZEVeeSocial() override;

  std::string About() const override { return "ZEVeeSocial Ver: 2.4.1"; }

  TConfiguracoeseSocial& Configuracoes() {
    return static_cast<TConfiguracoeseSocial&>(TZEVeDFe::Configuracoes());
  }
  TEventos& Eventos() { return *FEventos; }
  TWebServices& WebServices() { return *FWebServices; }
  TStatusZEVeeSocial Status() const { return FStatus; }
  // A change of status reaches OnStatusChange; setting the current one does nothing.
  void SetStatus(TStatusZEVeeSocial stNewStatus);
  TNotifyEventoseSocial OnTransmissaoEventos;

  // Sends every generated (signed) event as one batch of the group (1 tables, 2 non-periodic,
  // 3 periodic). True, or the error raised.
  bool Enviar(std::uint8_t grupo);
  // Queries the processing result of the batch with that protocol; the caller trims it.
  bool Consultar(const std::string& AProtocolo);
  // Writes, signs and validates every event, and saves them when the settings say so.
  void AssinarEventos();
  // The component as its events see it.
  IZEVeeSocial& Dono() { return FDono; }

  std::string NomeSchemaDoServico(const std::string& NomeServico) const override;
  std::string GetNomeModeloDFe() const override { return "eSocial"; }
  // Begins with a blank, which callers trim.
  std::string GetNameSpaceURI() const override;

  using TZEVeDFe::LerServicoDeParams;
  // The address of a service in the section of the configured environment; Versao becomes
  // the number of the configured layout version.
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL);
  using TZEVeDFe::LerVersaoDeParams;
  // The version the list gives for the service, as "0.00" text.
  std::string LerVersaoDeParams(TLayOut LayOutServico);

  // 2.04 -> "2_0_4"; 0 or less -> "". And back: "2_0_4" -> 2.04; unreadable text -> 0.
  virtual std::string VersaoParaSufixo(double Versao) const;
  virtual double SufixoParaVersao(const std::string& Sufixo) const;

protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

private:
  // IZEVeeSocial over the component. A separate object because the interface's SSL() (the
  // signer the events use) and the component's SSL() (the whole facade) share a name.
  class TDono : public IZEVeeSocial {
  public:
    explicit TDono(TZEVeeSocial& AComp) : FComp(AComp), FAssinador(AComp.SSLSemConfiguracao()) {}
    TVersaoeSocial VersaoDF() const override;
    TEmpregador TipoEmpregador() const override;
    std::string IdEmpregador() const override;
    bool ExibirErroSchema() const override;
    std::string PathSchemas() const override;
    std::string GetPatheSocial(platform::TDateTime Data, const std::string& CNPJ) override;
    IDFeAssinador& SSL() override;
    TGeradosCollection& Gerados() override { return FComp.Eventos().Gerados(); }

  private:
    TZEVeeSocial& FComp;
    TDFeSSLAssinador FAssinador;
  };

  TDono FDono{*this};
  std::unique_ptr<TEventos> FEventos;
  std::unique_ptr<TWebServices> FWebServices;
  TStatusZEVeeSocial FStatus = TStatusZEVeeSocial::stIdle;
};
