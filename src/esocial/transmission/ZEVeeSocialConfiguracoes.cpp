// The eSocial settings: the general and file parts kept in the eSocial INI section, the event
// files' folder per employer and date, and eSocial's service address list.

#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"

namespace {

// One spelling serves as the INI section name and as both name arguments of GetPath, so changing
// it would leave settings already saved under the old section unread.
const char* const kNomeeSocial = "eSocial";
const char* const kRecursoServicos = "ZEVeeSocialServicos";

} // namespace

void TGeralConfeSocial::Assign(const TGeralConf& DeGeralConf) {
  TGeralConf::Assign(DeGeralConf);
  // The pointer cast gives null for general settings of another kind; then just the inherited
  // fields are copied and the four below keep their values.
  if (const auto* d = dynamic_cast<const TGeralConfeSocial*>(&DeGeralConf)) {
    FVersaoDF = d->FVersaoDF;
    FTipoEmpregador = d->FTipoEmpregador;
    FIdEmpregador = d->FIdEmpregador;
    FIdTransmissor = d->FIdTransmissor;
  }
}

void TGeralConfeSocial::GravarIni(platform::TMemIniFile& AIni) const {
  TGeralConf::GravarIni(AIni);
  const std::string& s = fpConfiguracoes.SessaoIni();
  // Both enums are stored as ordinals, so reordering their values would change what existing INI
  // files mean.
  AIni.WriteInteger(s, "VersaoDF", static_cast<int>(FVersaoDF));
  AIni.WriteString(s, "IdTransmissor", FIdTransmissor);
  AIni.WriteString(s, "IdEmpregador", FIdEmpregador);
  AIni.WriteInteger(s, "TipoEmpregador", static_cast<int>(FTipoEmpregador));
}

// An ordinal outside the type keeps the current value.
void TGeralConfeSocial::LerIni(const platform::TMemIniFile& AIni) {
  // Each read below passes the field's current value as its default, so a key missing from the
  // file leaves that setting as it was.
  TGeralConf::LerIni(AIni);
  const std::string& s = fpConfiguracoes.SessaoIni();
  const int versao = AIni.ReadInteger(s, "VersaoDF", static_cast<int>(FVersaoDF));
  // The range is checked before the cast: with three values in the type, 0 to 2 would be taken,
  // while -1 or 3 would be ignored.
  if (versao >= 0 && versao < static_cast<int>(QuantidadeDeValores<TVersaoeSocial>))
    FVersaoDF = static_cast<TVersaoeSocial>(versao);
  FIdTransmissor = AIni.ReadString(s, "IdTransmissor", FIdTransmissor);
  FIdEmpregador = AIni.ReadString(s, "IdEmpregador", FIdEmpregador);
  const int tipo = AIni.ReadInteger(s, "TipoEmpregador", static_cast<int>(FTipoEmpregador));
  if (tipo >= 0 && tipo < static_cast<int>(QuantidadeDeValores<TEmpregador>))
    FTipoEmpregador = static_cast<TEmpregador>(tipo);
}

void TArquivosConfeSocial::Assign(const TArquivosConf& DeArquivosConf) {
  TArquivosConf::Assign(DeArquivosConf);
  if (const auto* d = dynamic_cast<const TArquivosConfeSocial*>(&DeArquivosConf)) {
    FEmissaoPatheSocial = d->FEmissaoPatheSocial;
    FPatheSocial = d->FPatheSocial;
  }
}

void TArquivosConfeSocial::GravarIni(platform::TMemIniFile& AIni) const {
  TArquivosConf::GravarIni(AIni);
  const std::string& s = fpConfiguracoes.SessaoIni();
  AIni.WriteBool(s, "EmissaoPatheSocial", FEmissaoPatheSocial);
  AIni.WriteString(s, "PatheSocial", FPatheSocial);
}

void TArquivosConfeSocial::LerIni(const platform::TMemIniFile& AIni) {
  TArquivosConf::LerIni(AIni);
  const std::string& s = fpConfiguracoes.SessaoIni();
  FEmissaoPatheSocial = AIni.ReadBool(s, "EmissaoPatheSocial", FEmissaoPatheSocial);
  FPatheSocial = AIni.ReadString(s, "PatheSocial", FPatheSocial);
}

std::string TArquivosConfeSocial::GetPatheSocial(platform::TDateTime Data,
                                                 const std::string& CNPJ) {
  // The employer number comes from the caller, since this part does not look up IdEmpregador in
  // the general settings.
  return GetPath(FPatheSocial, kNomeeSocial, CNPJ, Data, kNomeeSocial);
}

TConfiguracoeseSocial::TConfiguracoeseSocial(TZEVeDFe* AOwner) : TConfiguracoes(AOwner) {
  // The parts ask for the section name at each read or write instead of keeping a copy, so setting
  // it here is early enough for them.
  FPSessaoIni = kNomeeSocial;
}

std::unique_ptr<TGeralConf> TConfiguracoeseSocial::CriarGeralConf() {
  // Geral() downcasts with static_cast and no check, so this factory must return a
  // TGeralConfeSocial or a class derived from it.
  return std::make_unique<TGeralConfeSocial>(*this);
}

// The resource name is set where the part is made: the parts do not exist yet while the
// constructor runs.
std::unique_ptr<TWebServicesConf> TConfiguracoeseSocial::CriarWebServicesConf() {
  auto ws = TConfiguracoes::CriarWebServicesConf();
  ws->SetResourceName(kRecursoServicos);
  return ws;
}

std::unique_ptr<TArquivosConf> TConfiguracoeseSocial::CriarArquivosConf() {
  // Arquivos() relies on this kind in the same unchecked way.
  return std::make_unique<TArquivosConfeSocial>(*this);
}
