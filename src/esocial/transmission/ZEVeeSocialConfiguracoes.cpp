#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"

namespace {

const char* const kNomeeSocial = "eSocial";
const char* const kRecursoServicos = "ZEVeeSocialServicos";

} // namespace

void TGeralConfeSocial::Assign(const TGeralConf& DeGeralConf) {
  TGeralConf::Assign(DeGeralConf);
  if (const auto* d = dynamic_cast<const TGeralConfeSocial*>(&DeGeralConf)) {
    FVersaoDF = d->FVersaoDF;
    FTipoEmpregador = d->FTipoEmpregador;
    FIdEmpregador = d->FIdEmpregador;
  }
}

void TArquivosConfeSocial::Assign(const TArquivosConf& DeArquivosConf) {
  TArquivosConf::Assign(DeArquivosConf);
  if (const auto* d = dynamic_cast<const TArquivosConfeSocial*>(&DeArquivosConf))
    FPatheSocial = d->FPatheSocial;
}

std::string TArquivosConfeSocial::GetPatheSocial(platform::TDateTime Data,
                                                 const std::string& CNPJ) {
  return GetPath(FPatheSocial, kNomeeSocial, CNPJ, Data, kNomeeSocial);
}

TConfiguracoeseSocial::TConfiguracoeseSocial(TZEVeDFe* AOwner) : TConfiguracoes(AOwner) {
  FPSessaoIni = kNomeeSocial;
}

std::unique_ptr<TGeralConf> TConfiguracoeseSocial::CriarGeralConf() {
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
  return std::make_unique<TArquivosConfeSocial>(*this);
}
