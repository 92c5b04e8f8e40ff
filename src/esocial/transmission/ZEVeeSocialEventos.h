// Every event of one send, in the layout's groups: initial employer events, table events,
// non-periodic and periodic events. The groups are written, saved and loaded in that order;
// Gerados lists the files the last save wrote.

#pragma once

#include "esocial/core/pcesComponente.h"
#include "esocial/core/pcesIniciais.h"
#include "esocial/core/pcesTabelas.h"
#include "esocial/events/pcesNaoPeriodicos.h"
#include "esocial/events/pcesPeriodicos.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// Every byte of the stream from its start.
std::string TextoDoFluxo(std::istream& AStream);

class TEventos {
public:
  // The groups are made with the component as their owner, so their events reach its
  // settings.
  explicit TEventos(IZEVeeSocial& AOwner);
  TEventos(const TEventos&) = delete;
  TEventos& operator=(const TEventos&) = delete;

  TIniciais& Iniciais() { return FIniciais; }
  TTabelas& Tabelas() { return FTabelas; }
  TNaoPeriodicos& NaoPeriodicos() { return FNaoPeriodicos; }
  TPeriodicos& Periodicos() { return FPeriodicos; }
  TGeradosCollection& Gerados() { return FGerados; }
  // The employer type taken at the last GerarXMLs.
  TEmpregador TipoEmpregador() const { return FTipoEmpregador; }

  void Clear();
  std::size_t Count() const;
  // Writes, signs and validates every event; the first that raises ends the run.
  void GerarXMLs();
  // Empties Gerados, then each group saves its events and lists them there.
  void SaveToFiles();

  // Each returns whether this call added an event. LoadFromString takes one or more XML
  // events one after the other and saves all events after each one; LoadFromStringINI takes
  // the INI text of one event and saves all events after it.
  bool LoadFromString(const std::string& AXMLString);
  bool LoadFromStringINI(const std::string& AINIString);
  // Reads the file (UTF-8 or the ANSI code page) and loads it as XML or as INI text.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool ArqXML = true);
  // AIniString is the name of an INI file.
  bool LoadFromIni(const std::string& AIniString);
  // Every byte from the start of the stream, as XML text.
  bool LoadFromStream(std::istream& AStream);

  // In the order of writing, saving, loading and of the batch.
  std::vector<TeSocialGrupoEventos*> Grupos();
  std::vector<const TeSocialGrupoEventos*> Grupos() const;

private:
  IZEVeeSocial& FOwner;
  TIniciais FIniciais;
  TTabelas FTabelas;
  TNaoPeriodicos FNaoPeriodicos;
  TPeriodicos FPeriodicos;
  TGeradosCollection FGerados;
  TEmpregador FTipoEmpregador = TEmpregador::tePessoaJuridica;
};
