// Small helpers of the application: the password scrambler of the settings file, the blank
// test of the payroll fields and the number format of the reports.

#pragma once

#include "platform/DateTime.h"
#include "platform/DbfField.h"

#include <string>
#include <string_view>
#include <vector>

// Keyed scrambling of the certificate password, as the settings file keeps it. Works on the
// cp1252 code of each character, so every character of that page comes back unchanged
// (also the five bytes the page leaves undefined); one outside the page becomes "?".
std::string cripto_e(std::string_view texto);
std::string cripto_d(std::string_view texto);

// Nothing left once ".", ":", ",", "/", "-" and blanks are removed: an empty date mask is
// blank, "0" is not.
bool EstaEmBranco(std::string_view texto);

// The events that open or close a period: S-1295, S-1298, S-1299.
bool ControleDePeriodo(std::string_view evento);
// A record as a message names it after its event: its kind and key ("Estabelecimento :0001");
// a period-control event, kept without a key, by its period ("Fechamento S-1299 de 2018-07").
std::string TipoEChave(std::string_view tipo, std::string_view registro, std::string_view periodo);

// The year eSocial began: no period before it was ever posted.
inline constexpr int kPrimeiroAnoESocial = 2018;

// The payroll month in the form eSocial takes it ("2018-07"), from either form the window
// takes: that one, or "07/2018" as the payroll product writes it. "" when it is neither.
std::string PeriodoPostado(std::string_view mes);
// The year of an annual period (a 13th-salary statement) as eSocial takes it ("2018"): four
// digits. "" when it is not one.
std::string PeriodoAnual(std::string_view periodo);
// A period as it is compared and recorded: a month in its posted form, a year as itself, and
// anything else as written (trimmed), so that "07/2018" equals "2018-07" and "2018" only itself.
std::string ChaveDoPeriodo(std::string_view periodo);
// The year of a month or of a year in either form; 0 when it is neither.
int AnoDoPeriodo(std::string_view periodo);

// What the clerk reads about a 13th-salary payment kept under its year (ES1210 row `noReg`,
// period `ano`, paid on `dataPagamento` as the row keeps it, "dd/mm/yyyy", "yyyy-mm-dd" or
// "yyyymmdd"): the S-1210 is monthly, and what to write in that row for the payment to go in
// the S-1210 of the month it was paid, with the year as its period of reference.
std::string ComoEscreverPagamentoDo13(std::string_view noReg, std::string_view ano,
                                      std::string_view dataPagamento);

// The other spellings a code of digits may be kept under in a text column of that width
// (installations keep a code as C(5) or C(6)): without its leading zeros padded to the width,
// then without them at all. None when the code is not all digits or the column is not text.
std::vector<std::string> GrafiasDoCodigo(const platform::DbfFieldDef& coluna,
                                         std::string_view codigo);

// "###,###,##0" followed by the decimals (1 to 5; any other count gives 8), in the program's
// format settings: 1234.5 with 2 decimals is "1.234,50".
std::string FormataNumero(int decimais, double valor);

// --- text, number, date and folder helpers of the window and its builders (lengths and
// positions count characters)

// The first n characters (all when the text is shorter).
std::string Esquerda(std::string_view texto, int n);
// The last n characters (all when the text has n or fewer).
std::string Direita(std::string_view texto, int n);
int Tamanho(std::string_view texto);
// `quantos` characters from position `de` (1-based).
std::string Copia(std::string_view texto, int de, int quantos);
// "a" to "z" become "A" to "Z"; every other character stays (accented letters too). The
// result ends before the first NUL.
std::string Maiusculas(std::string_view texto);
std::string Espacos(int n);
// The code of the first byte of an 8-bit text, 0 for an empty text.
int CodigoPrimeiroByte(std::string_view bytes);
// The value in fixed notation with "." and that many decimals, with "0" (or blanks) put in
// front until it has the width; a longer text stays whole, and the zeros go in front of a
// minus sign ("0-7").
std::string ZerosEsquerda(int largura, int decimais, double valor);
std::string EspacosEsquerda(int largura, int decimais, double valor);
platform::TDateTime UltimoDiaMes(platform::TDateTime data);
// A date of an answer from the service: empty when the answer has none, never the zero
// date's "30/12/1899".
std::string DataHoraDaResposta(platform::TDateTime dt, const char* formato = "dd/mm/yyyy hh:nn:ss");
// The program's format settings: dates "dd/mm/yyyy", thousands ".", decimals ",", two-digit
// years within 50 years.
void AjustaFormatos();
// Accented letters (and "µ", "€") become plain ones.
std::string TiraAcentos(std::string_view texto);
// Without ".", ":", ",", "/", "-" and blanks.
std::string TiraPontuacao(std::string_view texto);
// The folder exists (links followed).
bool ExistePasta(const std::string& caminho);

// The program's version, "major.minor.patch.tweak", as the build was given it.
std::string VersaoExe();
