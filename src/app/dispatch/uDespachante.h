// The dispatcher: builds the one event of the individual mode, or walks the ticked event boxes
// in the table's order and builds one event per record still to be sent, within batch limits.

#pragma once

// The tables it walks keep their row between generations, so the batch mode goes on where the
// last batch stopped.

#include "app/builders/uContextoBuilder.h"
#include "app/dispatch/uTabelaEventos.h"
#include "platform/DbfQuery.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class TeSocialEvento;

// A payroll query of the month's CPFs with its current row.
struct TCpfsDoMes {
  std::vector<platform::DbfGroup> Grupos; // keys PERAPUR, INDAPUR, CPF
  std::size_t Posicao = 0;
};

class TDespachante {
public:
  explicit TDespachante(TContextoBuilder& ctx,
                        std::span<const TLinhaEvento> tabela = TabelaEventos());

  // What the dispatcher reads of the window.
  std::function<bool(std::string_view caixa)> CaixaMarcada;
  bool chkS1000Excluir = false;
  bool bEvento_Individual = false;
  // "S-3000 - Exclusão de Eventos": the individual mode excludes its record's event.
  bool cbS3000 = false;
  int iAtalho = 0;

  // The rows the caller positioned, by table ("FUNCIONA", "FUNAFA"...), for the boxes and
  // shortcuts that build one event for one row.
  std::map<std::string, TEntradaBuilder> Posicionados;
  // Tables walked from their current row, by table; opened from the first row on first use.
  std::map<std::string, platform::DbfRowSet> Cursores;
  // The month's CPFs of ES1200 and ES1210, by table; the caller opens and positions them.
  std::map<std::string, TCpfsDoMes> CpfsDoMes;

  void GeraEventosSelecionados();

  // The event each staging row was built into, in the staging table's order (null where a
  // builder registered a row without adding exactly one event). The events are the
  // component's: emptied whenever it drops them, once the send has taken their identifiers.
  const std::vector<TeSocialEvento*>& EventosDoEnvio() const { return FEventosDoEnvio; }
  // The boxes of the period-control events (S-1295, S-1298, S-1299) built into this send: a
  // closing or reopening goes once per tick, so the caller unticks them once the post that
  // carries them is answered, never when they are only built.
  const std::vector<std::string>& ControlesDoEnvio() const { return FControlesDoEnvio; }
  // Before each generation, with the staging table, and when the events are dropped.
  void Limpa() {
    FEventosDoEnvio.clear();
    FControlesDoEnvio.clear();
  }

  std::span<const TLinhaEvento> Tabela() const { return FTabela; }
  // Another table of builders (tests build with builders of their own).
  void Tabela(std::span<const TLinhaEvento> tabela) { FTabela = tabela; }

private:
  void Individual();
  // True when the dispatcher ends after the block.
  bool Bloco(const TLinhaEvento& linha);
  void NaoEnviados(const TLinhaEvento& linha);
  void SemRecibo(const TLinhaEvento& linha);
  void DaLinhaAtual(const TLinhaEvento& linha);
  void Folha(const TLinhaEvento& linha);
  // Returns how many events the builder added (none when its record waits for an answer).
  std::size_t Constroi(const TLinhaEvento& linha, const TEntradaBuilder& entrada);
  void Posicionado(const TLinhaEvento& linha);
  // Runs the builder; false when its record could not be built and was left out.
  bool ConstroiRegistro(const TLinhaEvento& linha, const TEntradaBuilder& entrada,
                        std::size_t linhasAntes, const std::vector<TeSocialEvento*>& eventosAntes);
  // Drops what the last builder made when its record waits for an answer.
  void DescartaPendente(std::size_t linhasAntes, const std::vector<TeSocialEvento*>& eventosAntes);
  // Drops the staging rows and events made since `linhasAntes` and `eventosAntes`.
  void Desfaz(std::size_t linhasAntes, const std::vector<TeSocialEvento*>& eventosAntes);
  void Aguarde(const std::string& texto);
  platform::DbfRowSet& Cursor(const TLinhaEvento& linha);
  std::vector<TeSocialEvento*> Eventos();

  TContextoBuilder& FCtx;
  std::span<const TLinhaEvento> FTabela;
  std::vector<TeSocialEvento*> FEventosDoEnvio;
  std::vector<std::string> FControlesDoEnvio;
};
