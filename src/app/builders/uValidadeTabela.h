// What a table event (S-1000 to S-1070) posts when its record is sent again: eSocial holds a
// period of validity for the record, and an event may name only that period. A row whose
// start moved later keeps the months before as they were sent: the held period is closed the
// month before the new start, and the new period goes as an inclusion once that is answered.

#pragma once

#include "app/data/uTiposEvento.h"
#include "platform/DbfRecord.h"

#include <optional>
#include <string>
#include <vector>

struct TPostagemDeValidade {
  bool inclusao = false;         // an inclusion of `ide`; else an alteration of it
  TValidade ide;                 // the period the event names in its identification
  std::optional<TValidade> nova; // an alteration's new validity, when it moves the period
};

// The posts, in order, that bring eSocial's period of the record (`mantida`, as held) to the
// row's (`linha`). Each names a period eSocial holds when it goes; the first is never an
// inclusion unless the held period ended before the row's start.
std::vector<TPostagemDeValidade> PostagensDaValidade(const TValidade& mantida,
                                                     const TValidade& linha);

// A row's period: its start, else the company's (`iniDaEmpresa`); its end only when it gives
// one.
TValidade ValidadeDaLinha(const platform::DbfRecord& r, const std::string& iniDaEmpresa,
                          const char* ini, const char* fim);

// The month before a "yyyy-mm"; "" for text that is no month.
std::string MesAnterior(const std::string& mes);

// One short line for the window: which months of eSocial's period the posts change.
std::string TextoDasPostagens(const std::vector<TPostagemDeValidade>& postagens);
