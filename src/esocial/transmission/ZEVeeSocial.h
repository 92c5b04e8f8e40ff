// The eSocial component: the document component with the eSocial settings, the event
// container, the send and query services and the service address list of eSocial. Events and
// event groups see it through IZEVeeSocial (Dono()), its services through IZEVeeSocialTransmissao.

#pragma once

#include "dfe/ZEVeDFe.h"
#include "esocial/core/pcesAssinador.h"
#include "esocial/core/pcesComponente.h"
#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"
#include "esocial/transmission/ZEVeeSocialEventos.h"
#include "esocial/transmission/ZEVeeSocialTransmissao.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Receives every message the services send and receive, with its kind.
using TNotifyEventoseSocial = std::function<void(const std::string& AXML, TeSocialEventos ATipo)>;

class TZEVeeSocial : public TZEVeDFe, public IZEVeeSocialTransmissao {
public:
  TZEVeeSocial();
  ~TZEVeeSocial() override;

  std::string About() const override { return "ZEVeeSocial Ver: 2.4.1"; }

  TConfiguracoeseSocial& Configuracoes() override {
    return static_cast<TConfiguracoeseSocial&>(TZEVeDFe::Configuracoes());
  }
  TEventos& Eventos() override { return *FEventos; }
  TWebServices& WebServices() { return *FWebServices; }
  TStatusZEVeeSocial Status() const { return FStatus; }
  // A change of status reaches OnStatusChange; setting the current one does nothing.
  void SetStatus(TStatusZEVeeSocial stNewStatus) override;
  TNotifyEventoseSocial OnTransmissaoEventos;
  // The services' messages reach OnTransmissaoEventos, when set.
  void NotificarTransmissao(const std::string& XML, TeSocialEventos Tipo) override;
  TZEVeDFe& Componente() override { return *this; }

  // Sends every generated (signed) event as one batch of the group (1 tables, 2 non-periodic,
  // 3 periodic). True, or the error raised.
  bool Enviar(std::uint8_t grupo);
  // Sends a batch text again exactly as an earlier send posted it (its "eseEnvioLote"
  // message): see TWebServices::ReenviaLote. True, or the error raised.
  bool ReenviarLote(const std::string& xmlLote);
  // Queries the processing result of the batch with that protocol; the caller trims it.
  bool Consultar(const std::string& AProtocolo);
  // Writes, signs and validates every event, and saves them when the settings say so.
  void AssinarEventos();

  // A part of the chunked run holds one batch's worth of events unless told otherwise.
  static constexpr std::size_t kEventosPorParte = 50;
  // Adds to the (empty) containers at most Maximo events; adding none ends the run.
  using TPreencherParte = std::function<void(TEventos& Eventos, std::size_t Maximo)>;
  // Takes a part once it is written, signed, validated and saved when the settings say so:
  // sends it (Enviar), or reads Eventos() and Gerados(). The part is dropped on return.
  using TEntregarParte = std::function<void(TZEVeeSocial& Componente)>;
  // AssinarEventos a part at a time, for runs too large to keep whole: each part is filled,
  // signed, handed over and dropped, events, texts and Gerados alike, so memory holds one part
  // whatever the month's size. Starts by emptying the containers; returns how many events
  // were handed over. An error ends the run with the failing part still in the containers.
  // No identifier repeats one signed by an earlier part or run of this component.
  std::size_t AssinarEventosEmPartes(const TPreencherParte& Preencher,
                                     const TEntregarParte& Entregar,
                                     std::size_t TamanhoParte = kEventosPorParte);
  // The component as its events see it.
  IZEVeeSocial& Dono() { return FDono; }

  std::string NomeSchemaDoServico(const std::string& NomeServico) const override;
  std::string GetNomeModeloDFe() const override { return "eSocial"; }
  // Begins with a blank, which callers trim.
  std::string GetNameSpaceURI() const override;

  using TZEVeDFe::LerServicoDeParams;
  // The address of a service in the section of the configured environment; Versao becomes
  // the number of the configured layout version.
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL) override;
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
