// What the event groups (initial events, tables, non-periodic, periodic) do alike: each holds
// one list per event type, in a fixed order that is also the order of clearing, counting,
// writing and saving. A group registers its lists in that order in its constructor.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

#include <cstddef>
#include <string>
#include <vector>

// The text of a file of events (XML or INI), saved in the ANSI code page or in UTF-8.
std::string LerArquivoDeEventos(const std::string& CaminhoArquivo);

class TeSocialGrupoEventos {
public:
  explicit TeSocialGrupoEventos(IZEVeeSocial& AOwner) : FOwner(AOwner) {}
  TeSocialGrupoEventos(const TeSocialGrupoEventos&) = delete;
  TeSocialGrupoEventos& operator=(const TeSocialGrupoEventos&) = delete;
  virtual ~TeSocialGrupoEventos() = default;

  void Clear();
  std::size_t Count() const;

  // Writes every event; the first that raises ends the run.
  void GerarXMLs();
  // Saves every event's XML in the component's event folder and lists each file in Gerados.
  void SaveToFiles();

  // Each adds one event of a type this group holds, read from the text. True when this call
  // added an event; false (and nothing added) when the text names no event of this group.
  // An event whose reading raises is removed again before the error passes on.
  bool LoadFromString(const std::string& AXMLString);
  bool LoadFromIni(const std::string& AIniString);

  // The lists in their fixed order (the batch reads every signed event through them).
  const std::vector<IEventoLista*>& Listas() { return FListas; }

protected:
  void Registrar(IEventoLista& Lista) { FListas.push_back(&Lista); }
  IZEVeeSocial& Owner() { return FOwner; }

  // A list that joins its group when it is built, so the order of a group's list members is
  // the group's order.
  template <class Colecao> class TLista : public Colecao {
  public:
    explicit TLista(TeSocialGrupoEventos& Grupo) : Colecao(Grupo.Owner()) {
      Grupo.Registrar(*this);
    }
  };

private:
  IEventoLista* ListaDoTipo(TTipoEvento Tipo);
  template <class Ler> bool Carregar(bool Achou, TTipoEvento Tipo, Ler&& ler);

  IZEVeeSocial& FOwner;
  std::vector<IEventoLista*> FListas;
};
