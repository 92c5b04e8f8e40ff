// What every event group does over its lists in their fixed order: clearing, counting, writing,
// saving, and loading events from XML or INI text into the list of their type.

#include "esocial/core/pcesGrupoEventos.h"

#include "esocial/core/pcesRelogio.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <filesystem>

// Empties the lists but keeps them registered, so the group can be filled again at once.
void TeSocialGrupoEventos::Clear() {
  for (IEventoLista* lista : FListas)
    lista->Clear();
}

std::size_t TeSocialGrupoEventos::Count() const {
  std::size_t n = 0;
  for (const IEventoLista* lista : FListas)
    n += lista->Count();
  return n;
}

void TeSocialGrupoEventos::GerarXMLs() {
  for (IEventoLista* lista : FListas) {
    const std::size_t n = lista->Count();
    for (std::size_t i = 0; i < n; ++i)
      lista->Evento(i).GerarXML();
  }
}

void TeSocialGrupoEventos::SaveToFiles() {
  // The clock is read once, so a run that crosses midnight still puts its files in one folder.
  const platform::TDateTime agora = AgoraeSocial();
  std::string pasta = platform::Trim(FOwner.GetPatheSocial(agora, FOwner.IdEmpregador()));
  // An empty folder stays empty; adding the slash would turn it into the root directory.
  if (!pasta.empty() && pasta.back() != '/')
    pasta += '/';

  for (IEventoLista* lista : FListas) {
    for (std::size_t i = 0; i < lista->Count(); ++i) {
      TeSocialEvento& evento = lista->Evento(i);
      // The index tells apart events of one list whose Ids have the same digits or none; it
      // restarts at 0 in the next list, where the type makes the difference.
      const std::string nome = pasta + platform::OnlyDigits(evento.Id) + "-" +
                               TTipoEventoToStr(lista->TipoEvento()) + "-" + std::to_string(i);
      const std::string gravado = evento.SaveToFile(nome);

      // Added only after the save returns, so a save that raises leaves no entry for its event,
      // while those saved earlier stay listed.
      TGeradosCollectionItem& gerado = FOwner.Gerados().Add();
      gerado.TipoEvento = lista->TipoEvento();
      gerado.PathNome = gravado.substr(0, gravado.size() - 4); // without ".xml"
      gerado.XML = evento.XML();
    }
  }
}

IEventoLista* TeSocialGrupoEventos::ListaDoTipo(TTipoEvento Tipo) {
  for (IEventoLista* lista : FListas)
    if (lista->TipoEvento() == Tipo)
      return lista;
  return nullptr;
}

template <class Ler> bool TeSocialGrupoEventos::Carregar(bool Achou, TTipoEvento Tipo, Ler&& ler) {
  // Tipo has a meaning only when Achou is true, so no list is looked up otherwise.
  IEventoLista* lista = Achou ? ListaDoTipo(Tipo) : nullptr;
  if (!lista)
    return false;
  TeSocialEvento& evento = lista->NovoEvento();
  try {
    ler(evento);
  } catch (...) {
    // The event was appended before being read, so it is the last one here as long as ler adds
    // nothing to the same list.
    lista->Delete(lista->Count() - 1);
    throw;
  }
  return true;
}

bool TeSocialGrupoEventos::LoadFromString(const std::string& AXMLString) {
  bool achou = false;
  const TTipoEvento tipo = StrXMLToTTipoEvento(achou, AXMLString);
  return Carregar(achou, tipo, [&](TeSocialEvento& e) { e.SetXML(AXMLString); });
}

std::string LerArquivoDeEventos(const std::string& CaminhoArquivo) {
  std::optional<std::string> bytes = platform::ReadFile(CaminhoArquivo);
  if (!bytes)
    throw EZEVeeSocialException("Não foi possível ler o arquivo: " + CaminhoArquivo);
  return platform::AnsiOrUtf8ToUtf8(*bytes);
}

namespace {

// The INI text itself, also when the argument names an INI file (as the event readers accept).
std::string TextoIni(const std::string& AIniString) {
  std::error_code ec;
  // A line break settles the argument as text without touching the disk. A single line is a file
  // name only if that file exists, and the error_code form keeps an odd name from raising.
  if (AIniString.find('\n') != std::string::npos ||
      !std::filesystem::is_regular_file(AIniString, ec))
    return AIniString;
  return LerArquivoDeEventos(AIniString);
}

} // namespace

bool TeSocialGrupoEventos::LoadFromIni(const std::string& AIniString) {
  bool achou = false;
  const TTipoEvento tipo = StrIniToTTipoEvento(achou, TextoIni(AIniString));
  // The type came from the resolved text, but LerArqIni gets the argument as it was given, text or
  // file name.
  return Carregar(achou, tipo, [&](TeSocialEvento& e) { e.LerArqIni(AIniString); });
}
