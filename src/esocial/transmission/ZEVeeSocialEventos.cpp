// Every event of one send over its four groups: clearing, counting, writing with identifiers
// that never repeat while the program runs, saving, and loading from files, streams and text.

#include "esocial/transmission/ZEVeeSocialEventos.h"

#include "dfe/ZEVeDFeSSL.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <set>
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

std::vector<TeSocialEvento*> TEventos::Todos() {
  std::vector<TeSocialEvento*> todos;
  for (TeSocialGrupoEventos* g : Grupos())
    for (IEventoLista* lista : g->Listas())
      for (std::size_t i = 0; i < lista->Count(); ++i)
        todos.push_back(&lista->Evento(i));
  return todos;
}

void TEventos::GerarXMLs() {
  FTipoEmpregador = FOwner.TipoEmpregador();
  std::vector<bool> idDado;
  for (TeSocialEvento* e : Todos())
    idDado.push_back(platform::Utf8Length(e->Id) == 36);
  TRodadaDeSchemas rodada;
  for (TeSocialGrupoEventos* g : Grupos())
    g->GerarXMLs();
  DesempataIdentificadores(idDado);
}

// An identifier is the second it was made in plus the event's sequence, and the program numbers
// events by their record's code: an employee's S-2205 and S-2206 made in the same second would
// share one, and the answers, matched by identifier, could not tell them apart. An identifier
// the caller gave is left as given.
void TEventos::DesempataIdentificadores(const std::vector<bool>& IdDado) {
  const std::vector<TeSocialEvento*> todos = Todos();
  std::set<std::string> vistos = FIdsDoUltimoSegundo;
  for (std::size_t i = 0; i < todos.size(); ++i)
    if (IdDado[i])
      vistos.insert(todos[i]->Id);
  for (std::size_t i = 0; i < todos.size(); ++i) {
    TeSocialEvento& e = *todos[i];
    if (IdDado[i])
      continue;
    while (!vistos.insert(e.Id).second) {
      e.Id.clear();
      e.Sequencial = e.Sequencial % 99999 + 1;
      e.GerarXML();
    }
  }
}

// Only identifiers of the newest second can be repeated by events still to come.
void TEventos::GuardaIdentificadoresDaParte() {
  constexpr std::size_t kInicioDoSegundo = 17, kTamanhoDoSegundo = 14;
  const auto segundo = [&](const std::string& id) {
    return id.size() == 36 ? id.substr(kInicioDoSegundo, kTamanhoDoSegundo) : std::string();
  };
  for (TeSocialEvento* e : Todos())
    FIdsDoUltimoSegundo.insert(e->Id);
  std::string ultimo;
  for (const std::string& id : FIdsDoUltimoSegundo)
    ultimo = std::max(ultimo, segundo(id));
  std::erase_if(FIdsDoUltimoSegundo,
                [&](const std::string& id) { return id.size() == 36 && segundo(id) != ultimo; });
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
