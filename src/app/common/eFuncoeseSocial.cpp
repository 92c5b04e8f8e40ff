// The application's small helpers: the settings file's password scrambler, the blank test,
// number and date formats, accents and folders.

#include "app/common/eFuncoeseSocial.h"

#include "VarneloVersao.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view kChave = "QwpeLmvaRsykZugiBxfoHjdnEtclVrkaWsgmPyubNqhzKdleFo";

// Adds `sentido` times the key to each cp1252 code, position 1 once, then 2 to 50 in turn.
std::string Embaralha(std::string_view texto, int sentido) {
  std::string saida;
  std::size_t p = 1;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t inicio = i;
    platform::Utf8Next(texto, i);
    const std::string ansi = platform::Utf8ToCp1252(texto.substr(inicio, i - inicio));
    const int a = ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
    const int k = static_cast<unsigned char>(kChave[p - 1]);
    const int s = (a + sentido * k + 256) % 256;
    saida += platform::Cp1252ToUtf8(std::string(1, static_cast<char>(s)));
    p = p == kChave.size() ? 2 : p + 1;
  }
  return saida;
}

} // namespace

std::string cripto_e(std::string_view texto) {
  return Embaralha(texto, 1);
}

std::string cripto_d(std::string_view texto) {
  return Embaralha(texto, -1);
}

bool EstaEmBranco(std::string_view texto) {
  std::string resto;
  for (char c : texto)
    if (c != '.' && c != ':' && c != ',' && c != '/' && c != '-' && c != ' ')
      resto += c;
  return platform::Trim(resto).empty();
}

bool ControleDePeriodo(std::string_view evento) {
  return evento == "S-1295" || evento == "S-1298" || evento == "S-1299";
}

std::string TipoEChave(std::string_view tipo, std::string_view registro, std::string_view periodo) {
  if (platform::Trim(registro).empty() && !platform::Trim(periodo).empty())
    return std::string(tipo) + " de " + platform::Trim(periodo);
  return std::string(tipo) + " :" + std::string(registro);
}

namespace {

bool SoAlgarismos(std::string_view texto) {
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string PeriodoPostado(std::string_view mes) {
  const std::string m = platform::Trim(mes);
  std::string_view ano, numero;
  if (m.size() == 7 && m[4] == '-') {
    ano = std::string_view(m).substr(0, 4);
    numero = std::string_view(m).substr(5, 2);
  } else if (m.size() == 7 && m[2] == '/') {
    ano = std::string_view(m).substr(3, 4);
    numero = std::string_view(m).substr(0, 2);
  }
  if (!SoAlgarismos(ano) || !SoAlgarismos(numero) || numero < "01" || numero > "12")
    return "";
  return std::string(ano) + "-" + std::string(numero);
}

std::string PeriodoAnual(std::string_view periodo) {
  const std::string p = platform::Trim(periodo);
  return p.size() == 4 && SoAlgarismos(p) ? p : "";
}

std::string ChaveDoPeriodo(std::string_view periodo) {
  const std::string postado = PeriodoPostado(periodo);
  return postado.empty() ? platform::Trim(periodo) : postado;
}

int AnoDoPeriodo(std::string_view periodo) {
  std::string ano = PeriodoPostado(periodo);
  if (ano.empty())
    ano = PeriodoAnual(periodo);
  return ano.empty() ? 0 : std::stoi(ano.substr(0, 4));
}

namespace {

// The posted month of a date as a row keeps it; "" when it is no date of these forms.
std::string MesDaData(std::string_view data) {
  const std::string d = platform::Trim(data);
  if (d.size() == 10 && d[2] == '/' && d[5] == '/')
    return PeriodoPostado(d.substr(3));
  if (d.size() == 10 && d[4] == '-' && d[7] == '-')
    return PeriodoPostado(d.substr(0, 7));
  if (d.size() == 8 && SoAlgarismos(d))
    return PeriodoPostado(d.substr(0, 4) + "-" + d.substr(4, 2));
  return "";
}

} // namespace

std::string ComoEscreverPagamentoDo13(std::string_view noReg, std::string_view ano,
                                      std::string_view dataPagamento) {
  const std::string linha(platform::Trim(noReg)), periodo(platform::Trim(ano));
  const std::string mes = MesDaData(dataPagamento);
  const std::string mesPago =
      mes.empty() ? "o mês em que foi pago (AAAA-MM) em PERAPUR"
                  : mes + " em PERAPUR (o mês de DT_PGTO " + platform::Trim(dataPagamento) + ")";
  return "O pagamento da linha " + linha + " do ES1210 tem o período " + periodo +
         ", um ano: o S-1210 é mensal, e um pagamento do 13º salário vai no S-1210 do mês em que "
         "foi pago, com o ano como período de referência. Para enviá-lo, escreva nessa linha " +
         mesPago + ", 1 em INDAPUR e " + periodo + " em PER_REF.";
}

std::vector<std::string> GrafiasDoCodigo(const platform::DbfFieldDef& coluna,
                                         std::string_view codigo) {
  std::vector<std::string> grafias;
  if (!SoAlgarismos(codigo) || coluna.type != platform::DbfType::Character)
    return grafias;
  const std::string numero(
      codigo.substr(std::min(codigo.find_first_not_of('0'), codigo.size() - 1)));
  if (numero.size() <= coluna.length) {
    std::string cheio = std::string(coluna.length - numero.size(), '0') + numero;
    if (cheio != codigo)
      grafias.push_back(std::move(cheio));
  }
  if (numero != codigo)
    grafias.push_back(numero);
  return grafias;
}

std::string FormataNumero(int decimais, double valor) {
  std::string mascara = "###,###,##0";
  if (decimais >= 1 && decimais <= 5)
    mascara += "." + std::string(decimais, '0');
  else if (decimais != 0)
    mascara += ".00000000";
  return platform::FormatFloat(mascara, valor);
}

// --- text, number, date and folder helpers

std::string Esquerda(std::string_view texto, int n) {
  return n <= 0 ? std::string() : platform::Utf8Copy(texto, 0, static_cast<std::size_t>(n));
}

std::string Direita(std::string_view texto, int n) {
  const int tamanho = Tamanho(texto);
  if (n >= tamanho)
    return std::string(texto);
  return n <= 0 ? std::string() : platform::Utf8Copy(texto, static_cast<std::size_t>(tamanho - n));
}

int Tamanho(std::string_view texto) {
  return static_cast<int>(platform::Utf8Length(texto));
}

std::string Copia(std::string_view texto, int de, int quantos) {
  if (de < 1)
    de = 1;
  if (quantos <= 0)
    return {};
  return platform::Utf8Copy(texto, static_cast<std::size_t>(de - 1),
                            static_cast<std::size_t>(quantos));
}

std::string Maiusculas(std::string_view texto) {
  return platform::AsciiUpper(texto.substr(0, texto.find('\0')));
}

std::string Espacos(int n) {
  return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), ' ');
}

int CodigoPrimeiroByte(std::string_view bytes) {
  return bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front());
}

namespace {

std::string Preenche(int largura, int decimais, double valor, char preenchimento) {
  platform::TFormatSettings ponto;
  ponto.DecimalSeparator = '.';
  const std::string mascara = decimais > 0 ? "0." + std::string(decimais, '0') : "0";
  std::string texto = platform::FormatFloat(mascara, valor, ponto);
  const int falta = largura - Tamanho(texto);
  if (falta > 0)
    texto.insert(0, static_cast<std::size_t>(falta), preenchimento);
  return texto;
}

// Each accented letter and the letter that replaces it.
constexpr std::string_view kAcentuadas = "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇµ€";
constexpr std::string_view kSemAcento = "aeiouaeiouaeiouaeiouaoncAEIOUAEIOUAEIOUAEIOUAONCAC";

} // namespace

std::string ZerosEsquerda(int largura, int decimais, double valor) {
  return Preenche(largura, decimais, valor, '0');
}

std::string EspacosEsquerda(int largura, int decimais, double valor) {
  return Preenche(largura, decimais, valor, ' ');
}

platform::TDateTime UltimoDiaMes(platform::TDateTime data) {
  const platform::DateParts d = platform::DecodeDate(data);
  return platform::EncodeDate(d.year, d.month, platform::DaysInMonth(d.year, d.month));
}

std::string DataHoraDaResposta(platform::TDateTime dt, const char* formato) {
  return dt == 0 ? std::string() : platform::FormatDateTime(formato, dt);
}

void AjustaFormatos() {
  platform::TFormatSettings fs = platform::FormatSettings();
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.DateSeparator = '/';
  fs.ThousandSeparator = '.';
  fs.DecimalSeparator = ',';
  fs.TwoDigitYearCenturyWindow = 50;
  platform::SetFormatSettings(fs);
}

std::string TiraAcentos(std::string_view texto) {
  std::string saida;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t inicio = i;
    const char32_t c = platform::Utf8Next(texto, i);
    std::size_t j = 0;
    std::size_t posicao = 0;
    bool trocada = false;
    while (j < kAcentuadas.size()) {
      if (platform::Utf8Next(kAcentuadas, j) == c) {
        saida += kSemAcento[posicao];
        trocada = true;
        break;
      }
      ++posicao;
    }
    if (!trocada)
      saida.append(texto.substr(inicio, i - inicio));
  }
  return saida;
}

std::string TiraPontuacao(std::string_view texto) {
  return platform::RemoveChars(texto, ".:,/- ");
}

bool ExistePasta(const std::string& caminho) {
  std::error_code erro;
  return std::filesystem::is_directory(caminho, erro);
}

std::string VersaoExe() {
  return VARNELO_VERSAO;
}
