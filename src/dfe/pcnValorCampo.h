// The value of one XML field: text, integer, float, date-time or Boolean. Event writers pass
// their properties as they are; the writer converts by the field's type. A date-time is a
// double too (platform::TDateTime), so it is made explicitly with TValorCampo::DataHora.

#pragma once

#include "platform/DateTime.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class TValorCampo {
public:
  enum class TTipo { vcTexto, vcInteiro, vcReal, vcDataHora, vcBooleano };

  TValorCampo() = default;
  TValorCampo(std::string texto) : FTexto(std::move(texto)) {}
  TValorCampo(std::string_view texto) : FTexto(texto) {}
  TValorCampo(const char* texto) : FTexto(texto ? texto : "") {}
  TValorCampo(char c) : FTexto(1, c) {}
  TValorCampo(bool b) : FTipo(TTipo::vcBooleano), FBooleano(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) TValorCampo(T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (v > static_cast<std::uint64_t>(INT64_MAX)) {
        FTipo = TTipo::vcReal;
        FReal = static_cast<double>(v);
        return;
      }
    }
    FTipo = TTipo::vcInteiro;
    FInteiro = static_cast<std::int64_t>(v);
  }
  template <std::floating_point T>
  TValorCampo(T v) : FTipo(TTipo::vcReal), FReal(static_cast<double>(v)) {}

  static TValorCampo DataHora(platform::TDateTime dt);

  TTipo Tipo() const { return FTipo; }

  // The value as text, as the payroll product shows it: a float with decimal ",", a date-time
  // as "dd/mm/yyyy hh:nn:ss" (no time at midnight), a Boolean as "True" or "False".
  std::string ComoTexto() const;
  // False when the value is not a whole number (text "12", a float rounded half away from
  // zero) within the 64-bit range.
  bool ComoInteiro(std::int64_t& out) const;
  // False for text that is not a plain number ("1234.5" or "1234,5") and for NaN/infinity.
  bool ComoReal(double& out) const;
  // False for text other than "true"/"false" (any case) or a number.
  bool ComoBooleano(bool& out) const;
  // A number is read as a date-time (days since 1899-12-30, years 1 to 9999), text as
  // "dd/mm/yyyy [hh:nn[:ss]]", blank text as no date. Throws std::invalid_argument for anything
  // else.
  platform::TDateTime ComoDataHora() const;

private:
  TTipo FTipo = TTipo::vcTexto;
  std::string FTexto;
  std::int64_t FInteiro = 0;
  double FReal = 0;
  bool FBooleano = false;
};

// Number and date-time text of the process-wide format settings (decimal ",", short date
// "dd/mm/yyyy"). XML never goes through these.
std::string TextoDeReal(double v);
std::string TextoDeDataHora(platform::TDateTime dt);
