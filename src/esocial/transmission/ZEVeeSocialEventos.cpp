// Every event of one send over its four groups: clearing, counting, writing with identifiers
// that never repeat for one employer, saving, and loading from files, streams and text.

#include "esocial/transmission/ZEVeeSocialEventos.h"

#include "dfe/ZEVeDFeSSL.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <sstream>

TEventos::TEventos(IZEVeeSocial& AOwner)
    : FOwner(AOwner), FIniciais(AOwner), FTabelas(AOwner), FNaoPeriodicos(AOwner),
      FPeriodicos(AOwner) {}

std::vector<TeSocialGrupoEventos*> TEventos::Grupos() {
  return {&FIniciais, &FTabelas, &FNaoPeriodicos, &FPeriodicos};
}

std::vector<const TeSocialGrupoEventos*> TEventos::Grupos() const {
  return {&FIniciais, &FTabelas, &FNaoPeriodicos, &FPeriodicos};
}

void TEventos::Clear() {
  for (TeSocialGrupoEventos* g : Grupos())
    g->Clear();
  FGerados.Clear();
}

std::size_t TEventos::Count() const {
  std::size_t n = 0;
  for (const TeSocialGrupoEventos* g : Grupos())
    n += g->Count();
  return n;
}

// Identifiers never repeat for one employer: each event takes a second of its own for its
// sequence (pcesSegundosId), so no event here needs another's.
void TEventos::GerarXMLs() {
  FTipoEmpregador = FOwner.TipoEmpregador();
  TRodadaDeSchemas rodada;
  for (TeSocialGrupoEventos* g : Grupos())
    g->GerarXMLs();
}

void TEventos::SaveToFiles() {
  FGerados.Clear();
  for (TeSocialGrupoEventos* g : Grupos())
    g->SaveToFiles();
}

bool TEventos::LoadFromString(const std::string& AXMLString) {
  static const std::string kFim = "</eSocial>";
  bool adicionou = false;
  std::string resto = AXMLString;
  for (std::size_t p = resto.find(kFim); p != std::string::npos; p = resto.find(kFim)) {
    const std::string evento = resto.substr(0, p + kFim.size());
    resto = platform::Trim(resto.substr(p + kFim.size()));
    for (TeSocialGrupoEventos* g : Grupos())
      adicionou = g->LoadFromString(evento) || adicionou;
    SaveToFiles();
  }
  return adicionou;
}

bool TEventos::LoadFromStringINI(const std::string& AINIString) {
  bool adicionou = false;
  for (TeSocialGrupoEventos* g : Grupos())
    adicionou = g->LoadFromIni(AINIString) || adicionou;
  SaveToFiles();
  return adicionou;
}

bool TEventos::LoadFromFile(const std::string& CaminhoArquivo, bool ArqXML) {
  const std::string texto = LerArquivoDeEventos(CaminhoArquivo);
  return ArqXML ? LoadFromString(texto) : LoadFromStringINI(texto);
}

bool TEventos::LoadFromIni(const std::string& AIniString) {
  return LoadFromFile(AIniString, false);
}

std::string TextoDoFluxo(std::istream& AStream) {
  AStream.clear();
  AStream.seekg(0);
  std::ostringstream ss;
  ss << AStream.rdbuf();
  return ss.str();
}

bool TEventos::LoadFromStream(std::istream& AStream) {
  return LoadFromString(TextoDoFluxo(AStream));
}
