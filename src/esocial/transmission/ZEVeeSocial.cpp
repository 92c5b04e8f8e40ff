// The eSocial component: its settings, its signer, sending and querying through its services,
// signing events whole or a part at a time, and the service addresses by layout version.

#include "esocial/transmission/ZEVeeSocial.h"

#include "esocial/core/pcesSegundosId.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

namespace {

// Fixes the dot whatever the regional settings say, because the version functions below cut and
// parse text at the dot; VersaoParaSufixo searches for it and would not find a comma.
platform::TFormatSettings ComPonto() {
  platform::TFormatSettings fs = platform::FormatSettings();
  fs.DecimalSeparator = '.';
  return fs;
}

} // namespace

TZEVeeSocial::TZEVeeSocial() {
  // Every eSocial signature is rsa-sha256 over sha256 digests.
  SSLSemConfiguracao().SetSSLDgst(TSSLDgst::dgstSHA256);
  FEventos = std::make_unique<TEventos>(FDono);
  FWebServices = std::make_unique<TWebServices>(*this);
}

// Members go in reverse order of declaration: the services first, then the events, and last FDono,
// which the events were made with.
TZEVeeSocial::~TZEVeeSocial() = default;

std::unique_ptr<TConfiguracoes> TZEVeeSocial::CriarConfiguracoes() {
  // Must create this type, as Configuracoes() casts to it with a static_cast that checks nothing
  // at run time.
  return std::make_unique<TConfiguracoeseSocial>(this);
}

std::string TZEVeeSocial::NomeSchemaDoServico(const std::string& NomeServico) const {
  bool ok = false;
  const TLayOut layout = StrToTLayOut(ok, NomeServico);
  // A name that is no known layout gives an empty text rather than an error.
  return ok ? TeSocialSchemaToStr(TLayOutToSchema(layout)) : std::string();
}

std::string TZEVeeSocial::GetNameSpaceURI() const {
  return std::string(" ") + kNameSpaceeSocial + "/servicos/empregador/lote/eventos/envio/v1_1_0";
}

void TZEVeeSocial::SetStatus(TStatusZEVeeSocial stNewStatus) {
  if (stNewStatus == FStatus)
    return;
  // Stored before the call, so the handler sees the new status, and setting the same one again
  // inside it returns at once.
  FStatus = stNewStatus;
  if (OnStatusChange)
    OnStatusChange(*this);
}

void TZEVeeSocial::NotificarTransmissao(const std::string& XML, TeSocialEventos Tipo) {
  if (OnTransmissaoEventos)
    OnTransmissaoEventos(XML, Tipo);
}

bool TZEVeeSocial::Enviar(std::uint8_t grupo) {
  // The seconds of the identifiers about to leave are on disk before they do.
  GravaSegundosId();
  FWebServices->EnvioLote().Clear();
  return FWebServices->Envia(grupo);
}

bool TZEVeeSocial::ReenviarLote(const std::string& xmlLote) {
  // The identifiers in the text are already fixed, so unlike Enviar this neither saves seconds nor
  // empties the batch.
  return FWebServices->ReenviaLote(xmlLote);
}

bool TZEVeeSocial::Consultar(const std::string& AProtocolo) {
  return FWebServices->Consultar(AProtocolo);
}

void TZEVeeSocial::AssinarEventos() {
  FEventos->GerarXMLs();
  if (Configuracoes().Geral().Salvar())
    FEventos->SaveToFiles();
}

std::size_t TZEVeeSocial::AssinarEventosEmPartes(const TPreencherParte& Preencher,
                                                 const TEntregarParte& Entregar,
                                                 std::size_t TamanhoParte) {
  if (TamanhoParte == 0)
    TamanhoParte = kEventosPorParte;
  FEventos->Clear();
  std::size_t entregues = 0;
  for (;;) {
    // With 120 events and parts of 50 the fills bring 50, 50, 20 and then none, which ends the
    // loop and returns 120. The size is only a request: whatever Preencher adds is signed and
    // counted, and the loop runs until it adds nothing.
    Preencher(*FEventos, TamanhoParte);
    // Counted before Entregar runs, since that receives the component and may change the
    // container.
    const std::size_t n = FEventos->Count();
    if (n == 0)
      break;
    AssinarEventos();
    if (Entregar)
      Entregar(*this);
    entregues += n;
    // Events left here would be signed and delivered again with the next part, and the count could
    // not fall to 0 to end the loop.
    FEventos->Clear();
  }
  return entregues;
}

std::string TZEVeeSocial::LerVersaoDeParams(TLayOut LayOutServico) {
  TConfiguracoeseSocial& conf = Configuracoes();
  const double versao = TZEVeDFe::LerVersaoDeParams(
      GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente(),
      TLayOutToStr(LayOutServico), TVersaoeSocialToDbl(conf.Geral().VersaoDF()));
  return platform::FormatFloat("0.00", versao, ComPonto());
}

std::string TZEVeeSocial::VersaoParaSufixo(double Versao) const {
  if (Versao <= 0)
    return {};
  // 2.5 becomes "2.50", then "250", then "2_5_0"; the two fixed decimals supply the digits that
  // substr picks.
  std::string digitos = platform::FormatFloat("0.00", Versao, ComPonto());
  digitos.erase(digitos.find('.'), 1);
  return digitos.substr(0, 1) + "_" + digitos.substr(1, 1) + "_" + digitos.substr(2, 1);
}

double TZEVeeSocial::SufixoParaVersao(const std::string& Sufixo) const {
  std::string d = platform::ReplaceAll(Sufixo, "_", "");
  // Pads or cuts to three digits: "2_5" becomes "25", then "250" and so 2.5, while an empty suffix
  // becomes "000" and so 0.
  d.resize(3, '0');
  double v = 0;
  return platform::TryStrToFloat(d.substr(0, 1) + "." + d.substr(1, 2), v, ComPonto()) ? v : 0;
}

void TZEVeeSocial::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL) {
  TConfiguracoeseSocial& conf = Configuracoes();
  // Only taHomologacao selects eSocial_H; other values fall to eSocial_P.
  const std::string sessao =
      conf.WebServices().Ambiente() == TpcnTipoAmbiente::taHomologacao ? "eSocial_H" : "eSocial_P";
  LerServicoChaveDeParams(sessao, TLayOutToStr(LayOutServico), Versao, URL);
  // Follows the lookup because Versao is passed to it too; the configured version must be what the
  // caller gets.
  Versao = TVersaoeSocialToDbl(conf.Geral().VersaoDF());
}

// ------------------------------------------------------------------------- TDono

TVersaoeSocial TZEVeeSocial::TDono::VersaoDF() const {
  // This getter and those below ask the component at each call, so a setting changed later reaches
  // the events without rebuilding TDono.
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
