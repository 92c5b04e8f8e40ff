#pragma once

// The eSocial component: the document component with the eSocial settings, the event
// container and the service address list of eSocial. Events and event groups see it through
// IZEVeeSocial (Dono()).

#include "dfe/ZEVeDFe.h"
#include "esocial/core/pcesAssinador.h"
#include "esocial/core/pcesComponente.h"
#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"
#include "esocial/transmission/ZEVeeSocialEventos.h"

#include <memory>
#include <string>

class TZEVeeSocial : public TZEVeDFe {
public:
  TZEVeeSocial();
  ~TZEVeeSocial() override;

  std::string About() const override { return "ZEVeeSocial Ver: 2.4.1"; }

  TConfiguracoeseSocial& Configuracoes() {
    return static_cast<TConfiguracoeseSocial&>(TZEVeDFe::Configuracoes());
  }
  TEventos& Eventos() { return *FEventos; }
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
  // The send and query services and the batch come here.
};
