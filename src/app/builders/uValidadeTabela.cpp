// The posts of a table event sent again, from the period eSocial holds and the row's.

#include "app/builders/uValidadeTabela.h"

#include "app/builders/uLeituraColuna.h"

#include <cctype>

namespace {

// Checks the shape only, not that the month is 1 to 12. It ensures that stoi in MesAnterior gets
// digits.
bool EhMes(const std::string& mes) {
  if (mes.size() != 7 || mes[4] != '-')
    return false;
  for (std::size_t i = 0; i < mes.size(); ++i)
    if (i != 4 && !std::isdigit(static_cast<unsigned char>(mes[i])))
      return false;
  return true;
}

// "yyyy-mm" months compare as text; an open end is after every month.
bool TerminaAntesDe(const TValidade& v, const std::string& mes) {
  return !v.fim.empty() && v.fim < mes;
}

std::string Periodo(const TValidade& v) {
  return v.fim.empty() ? "de " + v.ini + " em diante" : "de " + v.ini + " a " + v.fim;
}

std::string Frase(const TPostagemDeValidade& p) {
  if (p.inclusao)
    return "inclui o período " + Periodo(p.ide);
  if (!p.nova)
    return "altera o período " + Periodo(p.ide);
  std::string frase =
      "altera o período " + Periodo(p.ide) + ", que passa a ser " + Periodo(*p.nova);
  // The months a start moved earlier brings in take the row's data.
  if (p.nova->ini < p.ide.ini)
    frase += " (os meses de " + p.nova->ini + " a " + MesAnterior(p.ide.ini) +
             " passam a ter estes dados)";
  return frase;
}

} // namespace

std::vector<TPostagemDeValidade> PostagensDaValidade(const TValidade& mantida,
                                                     const TValidade& linha) {
  // The held period is over before the row's begins, so it is left alone: held 2018-01 to 2019-12
  // with a row from 2020-01 gives one inclusion.
  if (TerminaAntesDe(mantida, linha.ini))
    return {{true, linha, std::nullopt}};
  if (linha.ini > mantida.ini) {
    // Both starts must be "yyyy-mm": MesAnterior answers "" to anything else, and an empty fim
    // means an open end.
    const TValidade fechada{mantida.ini, MesAnterior(linha.ini)};
    // The order matters: the held period is closed before the new one goes in, so the two do not
    // overlap. Held from 2020-01 with a row from 2022-05 ends at 2022-04, then 2022-05 is
    // included.
    return {{false, mantida, fechada}, {true, linha, std::nullopt}};
  }
  if (mantida == linha)
    return {{false, mantida, std::nullopt}};
  // The row starts in the same month or earlier, so one alteration moves the held period to the
  // row's.
  return {{false, mantida, linha}};
}

TValidade ValidadeDaLinha(const platform::DbfRecord& r, const std::string& iniDaEmpresa,
                          const char* ini, const char* fim) {
  return {CampoEmBranco(r, ini) ? iniDaEmpresa : CampoCompetencia(r, ini),
          CampoEmBranco(r, fim) ? "" : CampoCompetencia(r, fim)};
}

std::string MesAnterior(const std::string& mes) {
  if (!EhMes(mes))
    return "";
  int ano = std::stoi(mes.substr(0, 4)), m = std::stoi(mes.substr(5, 2)) - 1;
  // January steps back into the year before: "2024-01" gives "2023-12".
  if (m == 0) {
    m = 12;
    --ano;
  }
  const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
  return std::to_string(ano) + "-" + mm;
}

std::string TextoDasPostagens(const std::vector<TPostagemDeValidade>& postagens) {
  std::string texto;
  // The sentences follow the order of the posts, joined by "; depois "; an empty list gives an
  // empty text.
  for (const TPostagemDeValidade& p : postagens)
    texto += (texto.empty() ? "" : "; depois ") + Frase(p);
  return texto.empty() ? "" : "eSocial: " + texto + ".";
}
