#include "esocial/transmission/ZEVeeSocial.h"

namespace {

const char* const kNameSpaceLote =
    " http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/v1_1_0";

} // namespace

TZEVeeSocial::TZEVeeSocial() {
  // Every eSocial signature is rsa-sha256 over sha256 digests.
  SSLSemConfiguracao().SetSSLDgst(TSSLDgst::dgstSHA256);
  FEventos = std::make_unique<TEventos>(FDono);
}

TZEVeeSocial::~TZEVeeSocial() = default;

std::unique_ptr<TConfiguracoes> TZEVeeSocial::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoeseSocial>(this);
}

std::string TZEVeeSocial::NomeSchemaDoServico(const std::string& NomeServico) const {
  bool ok = false;
  const TLayOut layout = StrToTLayOut(ok, NomeServico);
  return ok ? TeSocialSchemaToStr(TLayOutToSchema(layout)) : std::string();
}

std::string TZEVeeSocial::GetNameSpaceURI() const {
  return kNameSpaceLote;
}

void TZEVeeSocial::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL) {
  TConfiguracoeseSocial& conf = Configuracoes();
  const std::string sessao =
      conf.WebServices().Ambiente() == TpcnTipoAmbiente::taHomologacao ? "eSocial_H" : "eSocial_P";
  LerServicoChaveDeParams(sessao, TLayOutToStr(LayOutServico), Versao, URL);
  Versao = TVersaoeSocialToDbl(conf.Geral().VersaoDF());
}

// ------------------------------------------------------------------------- TDono

TVersaoeSocial TZEVeeSocial::TDono::VersaoDF() const {
  return FComp.Configuracoes().Geral().VersaoDF();
}

TEmpregador TZEVeeSocial::TDono::TipoEmpregador() const {
  return FComp.Configuracoes().Geral().TipoEmpregador();
}

std::string TZEVeeSocial::TDono::IdEmpregador() const {
  return FComp.Configuracoes().Geral().IdEmpregador();
}

bool TZEVeeSocial::TDono::ExibirErroSchema() const {
  return FComp.Configuracoes().Geral().ExibirErroSchema();
}

std::string TZEVeeSocial::TDono::PathSchemas() const {
  return FComp.Configuracoes().Arquivos().PathSchemas();
}

std::string TZEVeeSocial::TDono::GetPatheSocial(platform::TDateTime Data, const std::string& CNPJ) {
  return FComp.Configuracoes().Arquivos().GetPatheSocial(Data, CNPJ);
}

IDFeAssinador& TZEVeeSocial::TDono::SSL() {
  FComp.Configuracoes(); // the facade takes the settings when they are made
  return FAssinador;
}
