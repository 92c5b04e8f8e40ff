// Reading an event from INI text: the kinds of value every reader uses (text, integer,
// decimal, date, code), optional groups behind a presence key, numbered list sections, and the
// head that every employer-table event shares.

#pragma once

#include "esocial/core/pcesCommon.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TLeitorIniEvento {
public:
  // AIniString is INI text or the name of an INI file.
  explicit TLeitorIniEvento(const std::string& AIniString);

  std::string Texto(const std::string& Secao, const std::string& Chave,
                    const std::string& Padrao = {}) const;
  // Decimal or "0x" hexadecimal; empty or missing gives the default.
  int Inteiro(const std::string& Secao, const std::string& Chave, int Padrao = 0) const;
  // "." or "," as separator; empty or missing gives 0.
  double Decimal(const std::string& Secao, const std::string& Chave) const;
  // "0", empty or missing: no date. Otherwise dd/mm/yyyy, optionally followed by hh:nn[:ss].
  // Inteiro, Decimal and Data raise std::invalid_argument for a value they cannot read.
  platform::TDateTime Data(const std::string& Secao, const std::string& Chave) const;
  // A code of the field's table; a missing or empty key gives Padrao (read as the key would
  // be), an empty Padrao the type's first value. A number written with other leading zeros is
  // its code ("07" and "7" alike); any other text outside the table raises
  // std::invalid_argument naming the section, the key and the value.
  template <class Conv>
  auto Codigo(const std::string& Secao, const std::string& Chave, const std::string& Padrao,
              Conv Conversor) const {
    const std::string texto = platform::Trim(Texto(Secao, Chave, Padrao));
    bool ok = false;
    auto v = Conversor(ok, texto);
    if (ok || texto.empty())
      return v;
    for (const std::string& outro : FormasDoNumero(texto)) {
      v = Conversor(ok, outro);
      if (ok)
        return v;
    }
    throw CodigoInvalido(texto, Secao, Chave);
  }
  // A code only when its key holds one: no key leaves the field unstated, never a default.
  // A code outside the table raises as Codigo does.
  template <class Conv>
  auto CodigoSeDado(const std::string& Secao, const std::string& Chave, Conv Conversor) const
      -> std::optional<decltype(Conversor(std::declval<bool&>(), std::string{}))> {
    if (!Presente(Secao, Chave))
      return std::nullopt;
    return Codigo(Secao, Chave, "", Conversor);
  }
  // An optional group is read only when its presence key holds something.
  bool Presente(const std::string& Secao, const std::string& Chave) const {
    return !Texto(Secao, Chave).empty();
  }

  // Reads the numbered sections Nome + 1, 2, ... (Largura digits each) until the stop key is
  // "FIM" or empty, or the numbers no longer fit the width. For each item calls
  // LerItem(section name, value of the stop key).
  template <class F>
  void Lista(const std::string& Nome, int Largura, const std::string& ChaveParada,
             F&& LerItem) const {
    int maximo = 1;
    for (int i = 0; i < Largura; ++i)
      maximo *= 10;
    for (int n = 1; n < maximo; ++n) {
      const std::string secao = Nome + Numero(n, Largura);
      const std::string parada = Texto(secao, ChaveParada, "FIM");
      if (parada == "FIM" || parada.empty())
        break;
      LerItem(secao, parada);
    }
  }

  static std::string Numero(int n, int Largura);

private:
  // The same number with no leading zero and with two digits ("007" gives "7" and "07").
  static std::vector<std::string> FormasDoNumero(const std::string& Texto);
  static std::invalid_argument CodigoInvalido(const std::string& Valor, const std::string& Secao,
                                              const std::string& Chave);

  platform::TMemIniFile FIni;
};

// The head of every employer-table event: the event section (Id, Sequencial, ModoLancamento),
// ideEvento and ideEmpregador.
void LerCabecalhoTabela(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                        TeSocial& Evento, TModoLancamento& Modo, TIdeEvento& IdeEvento,
                        TIdeEmpregador& IdeEmpregador, TEmpregador TipoEmpregador);

// The head of the worker events: the event section (Id, Sequencial), ideEvento and
// ideEmpregador. The second form also reads the rectification keys indRetif and nrRecibo.
void LerCabecalhoEvento(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                        TeSocial& Evento, TIdeEvento& IdeEvento, TIdeEmpregador& IdeEmpregador,
                        TEmpregador TipoEmpregador);
void LerCabecalhoEventoRetif(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                             TeSocial& Evento, TIdeEvento2& IdeEvento,
                             TIdeEmpregador& IdeEmpregador, TEmpregador TipoEmpregador);

void LerPeriodo(const TLeitorIniEvento& Ini, const std::string& Secao, TIdePeriodo& Periodo);
