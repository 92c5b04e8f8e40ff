// The XML writer's field formatting and checks: decimals rounded as typed, dates by field type,
// CNPJ and CPF by country, and an alert for every value that is missing, too short, too long or
// invalid.

#include "dfe/pcnGerador.h"

#include "dfe/pcnAuxiliar.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace {

// Builds an XML document piece by piece in one string and, when a layout is loaded, a TXT export
// from the same calls. In wCampo a value is formatted by formatar, checked against its length
// limits and written by escreverCampo. wGrupo writes the group tags and keeps the path of open
// ones, which wAlerta puts into its messages, so groups must be opened and closed around their
// fields. Alerts are collected and do not stop the writing. For the TXT, gtNivel copies a group's
// layout lines, gtCampo fills them, and gtAjustarRegistros tidies the result after the last field.
const std::string kNenhumValor = "Nenhum valor informado";
const std::string kTamanhoMenor = "Tamanho menor que o mínimo permitido";
const std::string kTamanhoMaior = "Tamanho maior que o máximo permitido";
const std::string kConteudoInvalido = "Conteúdo inválido";
const std::string kMarcaCampoTXT = "\xC2\xA8"; // closes a TXT placeholder "|TAG¨"

bool comecaComBarra(const std::string& tag) {
  return !tag.empty() && tag[0] == '/';
}

// The text as platform::Trim gives it; a copy is made only when there is something to cut,
// which for tags, ids and most values there is not.
const std::string& aparado(const std::string& s, std::string& copia) {
  // The result refers to `s` or to `copia`, so both must outlive it; wCampo keeps its copies as
  // locals for that reason.
  const std::string_view v = platform::TrimView(s);
  if (v.size() == s.size())
    return s;
  copia = v;
  return copia;
}

// Zeros go after a sign, so -5 padded to 3 is "-05".
void preencherZeros(std::string& texto, int min) {
  std::size_t tamanho = platform::Utf8Length(texto);
  if (min <= 0 || tamanho >= static_cast<std::size_t>(min))
    return;
  const bool sinal = !texto.empty() && (texto[0] == '-' || texto[0] == '+');
  texto.insert(sinal ? 1 : 0, static_cast<std::size_t>(min) - tamanho, '0');
}

// Adds one unit in the last place of a run of decimal digits; true when it carries out.
bool somarUm(std::string& digitos) {
  // Walks back from the last digit, turning each 9 into 0 until a digit can take the unit: "199"
  // becomes "200" and returns false, "99" becomes "00" and returns true.
  for (std::size_t i = digitos.size(); i-- > 0;) {
    if (digitos[i] != '9') {
      ++digitos[i];
      return false;
    }
    digitos[i] = '0';
  }
  return true;
}

// Fixed-point text with `casas` decimals, rounded half away from zero on the shortest decimal
// text that reads back as the same double: 1.005 is "1.01" and 10.125 is "10.13", as the
// person who typed the amount expects, never what its binary neighbour would round to.
void formatarDecimal(double v, int casas, char separador, std::string& r) {
  char buf[400];
  auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string_view bruto = erro == std::errc() ? std::string_view(buf, fim - buf) : "0";
  const bool negativo = bruto[0] == '-';
  if (negativo)
    bruto.remove_prefix(1);
  const std::size_t ponto = bruto.find('.');
  const std::string_view inteiro = bruto.substr(0, ponto);
  const std::string_view fracao =
      ponto == std::string_view::npos ? std::string_view() : bruto.substr(ponto + 1);
  const std::size_t n = static_cast<std::size_t>(casas);
  // Digits enough: the text as it stands, only padded with zeros.
  if (fracao.size() <= n) {
    const bool zero = inteiro.find_first_not_of('0') == std::string_view::npos &&
                      fracao.find_first_not_of('0') == std::string_view::npos;
    r.clear();
    if (negativo && !zero)
      r += '-';
    r.append(inteiro);
    if (n > 0) {
      r += separador;
      r.append(fracao).append(n - fracao.size(), '0');
    }
    return;
  }
  // The first dropped digit alone decides, because the text is the shortest decimal form and not
  // the binary expansion. For 1.005 with two decimals that digit is 5, so 0100 becomes 0101,
  // written "1.01".
  const bool arredondar = fracao[n] >= '5';
  // The digits with `n` decimals, one place spare in front for a carry.
  std::string digitos;
  digitos.reserve(inteiro.size() + n + 1);
  // The spare zero takes the carry, as the result of somarUm is not read below: 9.995 gives 0999,
  // which becomes 1000 and is written "10.00".
  digitos += '0';
  digitos.append(inteiro).append(fracao.substr(0, n));
  digitos.append(n - std::min(n, fracao.size()), '0');
  if (arredondar)
    somarUm(digitos);
  const std::size_t inicio = digitos[0] == '0' ? 1 : 0;
  // Tested after rounding, so -0.001 with two decimals comes out as "0.00" and not "-0.00".
  const bool zero = digitos.find_first_not_of('0') == std::string::npos;
  r.clear();
  r.reserve(digitos.size() + 2);
  if (negativo && !zero)
    r += '-';
  r.append(digitos, inicio, digitos.size() - n - inicio);
  if (n > 0) {
    r += separador;
    r.append(digitos, digitos.size() - n, n);
  }
}

int casasDecimais(TpcnTipoCampo tipo) {
  switch (tipo) {
  case tcDe2:
    return 2;
  case tcDe3:
    return 3;
  case tcDe4:
    return 4;
  case tcDe6:
    return 6;
  case tcDe10:
    return 10;
  default:
    return 0;
  }
}

std::string doisDigitos(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// 5 March 2024 gives "20240305" for tcDatCFe, "05/03/2024" for tcDatVcto and "2024-03-05" by
// default; tcDatHor adds the time as "T14:30:00", without an offset from UTC.
std::string formatarData(TpcnTipoCampo tipo, platform::TDateTime dt) {
  platform::DateParts d = platform::DecodeDate(dt);
  char ano[16];
  std::snprintf(ano, sizeof ano, "%04d", d.year);
  switch (tipo) {
  case tcDatCFe:
    return ano + doisDigitos(d.month) + doisDigitos(d.day);
  case tcDatVcto:
    return doisDigitos(d.day) + "/" + doisDigitos(d.month) + "/" + ano;
  case tcDatHor: {
    platform::TimeParts t = platform::DecodeTime(dt);
    return std::string(ano) + "-" + doisDigitos(d.month) + "-" + doisDigitos(d.day) + "T" +
           doisDigitos(t.hour) + ":" + doisDigitos(t.minute) + ":" + doisDigitos(t.second);
  }
  default:
    return std::string(ano) + "-" + doisDigitos(d.month) + "-" + doisDigitos(d.day);
  }
}

bool textoEmBranco(const TValorCampo& valor) {
  return valor.Tipo() == TValorCampo::TTipo::vcTexto && platform::Trim(valor.ComoTexto()).empty();
}

// The placeholders "|TAG¨" that occur in the layout lines.
std::set<std::string> marcadoresDoLayout(const std::vector<std::string>& layout) {
  std::set<std::string> r;
  for (const std::string& linha : layout) {
    // Each bar is a candidate, but it starts a placeholder only if the closing mark comes before
    // the next bar: in "|A|B¨" the first is skipped and "|B¨" is taken.
    for (std::size_t p = linha.find('|'); p != std::string::npos; p = linha.find('|', p + 1)) {
      std::size_t q = linha.find(kMarcaCampoTXT, p);
      std::size_t proxima = linha.find('|', p + 1);
      if (q != std::string::npos && (proxima == std::string::npos || q < proxima))
        r.insert(linha.substr(p, q + kMarcaCampoTXT.size() - p));
    }
  }
  return r;
}

} // namespace

// `vazio` decides whether the field is written with `texto` or is left out or reduced to an empty
// tag. The text may be filled even so: an optional integer zero has "0" and is still omitted.
struct TGerador::TCampoFormatado {
  std::string texto;
  bool vazio = false;
};

std::string TGerador::recuo() const {
  // A level driven below zero by surplus closing tags gives no indentation instead of a huge
  // unsigned count.
  int n = FOpcoes.FTamanhoIdentacao * FOpcoes.FNivelIdentacao;
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

// Keeps FTagNivel as the text of the open tags, one after another in angle brackets, and
// FInicioNiveis as the byte where each level starts. An opening tag appends a level; a closing
// one, known by its leading "/", takes out the level of that name.
void TGerador::atualizarCaminho(const std::string& TAG) {
  // Once atualizarCaminhoPorBusca takes over, it erases text without moving the offsets, so they
  // stay unusable until the path is empty. Only then can both start afresh.
  if (FTagNivel.empty()) {
    FInicioNiveis.clear();
    FNiveisMarcados = true;
  }
  if (!comecaComBarra(TAG)) {
    // A tag with "<" or ">" of its own would blur where levels begin and end.
    for (const char c : TAG)
      if (c == '<' || c == '>')
        FNiveisMarcados = false;
    FInicioNiveis.push_back(FTagNivel.size());
    FTagNivel += '<';
    FTagNivel += TAG;
    FTagNivel += '>';
  }
  if (!FNiveisMarcados) {
    atualizarCaminhoPorBusca(TAG);
    return;
  }
  // Every "<" of the path starts a level: the levels are compared where they begin.
  const auto nomeDoNivel = [&](std::size_t k) {
    const std::size_t inicio = FInicioNiveis[k] + 1;
    const std::size_t fim = k + 1 < FInicioNiveis.size() ? FInicioNiveis[k + 1] : FTagNivel.size();
    return std::string_view(FTagNivel).substr(inicio, fim - inicio - 1);
  };
  // A closing tag that starts with "det" matches by prefix, since the level's text may carry
  // attributes after the name. Everything from that level on is cut: with infNFe, det nItem="1"
  // and prod open, "/det" leaves infNFe alone.
  if (comecaComBarra(TAG) && TAG.compare(1, 3, "det") == 0) {
    for (std::size_t k = 0; k < FInicioNiveis.size(); ++k)
      if (nomeDoNivel(k).starts_with("det")) {
        FTagNivel.erase(FInicioNiveis[k]);
        FInicioNiveis.resize(k);
        return;
      }
    return;
  }
  // The first level named as the tag past its first character goes.
  const std::string_view nome = std::string_view(TAG).substr(TAG.empty() ? 0 : 1);
  for (std::size_t k = 0; k < FInicioNiveis.size(); ++k)
    if (nomeDoNivel(k) == nome) {
      // The name and its two angle brackets go. With levels a, bc and d starting at 0, 3 and 7,
      // closing bc erases 4 characters, and the start of d must move to 3.
      const std::size_t tamanho = nome.size() + 2;
      FTagNivel.erase(FInicioNiveis[k], tamanho);
      FInicioNiveis.erase(FInicioNiveis.begin() + static_cast<std::ptrdiff_t>(k));
      for (std::size_t m = k; m < FInicioNiveis.size(); ++m)
        FInicioNiveis[m] -= tamanho;
      return;
    }
}

// Used once a tag has brought angle brackets of its own, so that recorded offsets no longer tell
// the levels apart. It applies the removal rules of atualizarCaminho to the text alone.
void TGerador::atualizarCaminhoPorBusca(const std::string& TAG) {
  if (comecaComBarra(TAG) && TAG.compare(1, 3, "det") == 0) {
    std::size_t p = FTagNivel.find("<det");
    if (p != std::string::npos)
      FTagNivel.erase(p);
    return;
  }
  // "<" + the tag past its first character + ">", found without building it.
  const std::string_view nome = std::string_view(TAG).substr(TAG.empty() ? 0 : 1);
  for (std::size_t p = FTagNivel.find('<'); p != std::string::npos;
       p = FTagNivel.find('<', p + 1)) {
    const std::size_t fim = p + 1 + nome.size();
    if (fim < FTagNivel.size() && FTagNivel[fim] == '>' &&
        FTagNivel.compare(p + 1, nome.size(), nome) == 0) {
      FTagNivel.erase(p, nome.size() + 2);
      return;
    }
  }
}

void TGerador::wGrupo(const std::string& TAG, const std::string& ID, bool Identar) {
  gtNivel(ID);
  // An attribute of the tag is a field of the TXT layout, when there is one.
  if (!FLayoutArquivoTXT.empty() &&
      (TAG.find("=\"") != std::string::npos || TAG.find("= \"") != std::string::npos)) {
    // Copies the first attribute only. In infNFe versao="4.00" the blank is at 6 and the equals
    // sign at 13, so the name is the 6 characters from 7, and the value is what stands between the
    // first two quotes. gtNivel has already added the lines it goes into.
    std::size_t branco = TAG.find(' ');
    std::size_t igual = TAG.find('=', branco == std::string::npos ? 0 : branco);
    std::size_t aspas1 = TAG.find('"');
    std::size_t aspas2 = TAG.find('"', aspas1 + 1);
    if (branco != std::string::npos && igual != std::string::npos && igual > branco &&
        aspas2 != std::string::npos)
      gtCampo(TAG.substr(branco + 1, igual - branco - 1),
              TAG.substr(aspas1 + 1, aspas2 - aspas1 - 1));
  }
  atualizarCaminho(TAG);
  bool fechamento = comecaComBarra(TAG);
  // The level drops before a closing tag is written and rises after an opening one, so the two
  // line up and their contents sit one step deeper.
  if (Identar && fechamento)
    --FOpcoes.FNivelIdentacao;
  if (FOpcoes.FIdentarXML)
    FArquivoFormatoXML += recuo();
  FArquivoFormatoXML += '<';
  FArquivoFormatoXML += TAG;
  FArquivoFormatoXML += FOpcoes.FIdentarXML ? ">\r\n" : ">";
  if (Identar && !fechamento)
    ++FOpcoes.FNivelIdentacao;
}

// Turns the value into text by field type and settles whether it counts as empty. `min` and `max`
// come by reference because decimal types widen them, and wCampo then checks the length against
// the changed limits.
TGerador::TCampoFormatado TGerador::formatar(TpcnTipoCampo Tipo, const std::string& ID,
                                             const std::string& TAG, int ocorrencias,
                                             const TValorCampo& valor, const std::string& Descricao,
                                             int& min, int& max) {
  TCampoFormatado c;
  bool opcional = ocorrencias < 1;
  // A number that cannot be read is written as zero, but never silently.
  auto invalido = [&] {
    if (!(opcional && textoEmBranco(valor)))
      wAlerta(ID, TAG, Descricao, kConteudoInvalido + " [" + valor.ComoTexto() + "]");
  };
  switch (Tipo) {
  case tcStr:
  case tcNumStr:
    c.texto = valor.ComoTexto();
    platform::TrimInPlace(c.texto);
    c.vazio = c.texto.empty();
    if (Tipo == tcNumStr && !c.vazio)
      preencherZeros(c.texto, min);
    break;
  case tcStrOrig:
    c.texto = valor.ComoTexto();
    c.vazio = c.texto.empty();
    break;
  case tcInt: {
    std::int64_t n = 0;
    if (!valor.ComoInteiro(n) || n < INT32_MIN || n > INT32_MAX) {
      invalido();
      n = 0;
    }
    c.texto = std::to_string(n);
    preencherZeros(c.texto, min);
    c.vazio = n == 0 && opcional;
    break;
  }
  case tcDe2:
  case tcDe3:
  case tcDe4:
  case tcDe6:
  case tcDe10: {
    // The limits count digits only, so each grows by one for the decimal separator: 1234.50 has
    // six digits but seven characters, and still fits a `max` of 6.
    if (!FOpcoes.FSuprimirDecimais) {
      ++min;
      ++max;
    }
    double v = 0;
    if (!valor.ComoReal(v)) {
      invalido();
      v = 0;
    }
    // With decimals suppressed a whole number is written without any: 15.00 becomes "15", while
    // 15.5 as tcDe2 is still "15.50".
    bool inteiro = FOpcoes.FSuprimirDecimais && std::trunc(v) == v;
    formatarDecimal(v, inteiro ? 0 : casasDecimais(Tipo), FOpcoes.FDecimalChar, c.texto);
    preencherZeros(c.texto, min);
    c.vazio = v == 0 && opcional;
    break;
  }
  case tcDat:
  case tcDatCFe:
  case tcDatVcto:
  case tcDatHor: {
    platform::TDateTime dt = valor.ComoDataHora();
    c.vazio = platform::IsZeroDate(dt);
    if (!c.vazio)
      c.texto = formatarData(Tipo, dt);
    break;
  }
  case tcHor:
  case tcHorCFe: {
    platform::TimeParts t = platform::DecodeTime(valor.ComoDataHora());
    c.vazio = t.hour == 0 && t.minute == 0 && t.second == 0;
    if (!c.vazio) {
      std::string sep = Tipo == tcHor ? ":" : "";
      c.texto = doisDigitos(t.hour) + sep + doisDigitos(t.minute) + sep + doisDigitos(t.second);
    }
    break;
  }
  case tcBoolStr: {
    bool b = false;
    if (!valor.ComoBooleano(b))
      invalido();
    c.texto = b ? "true" : "false";
    break;
  }
  case tcEsp:
    c.texto = valor.ComoTexto();
    platform::TrimInPlace(c.texto);
    if (!ApenasDigitos(c.texto))
      wAlerta(ID, TAG, Descricao, kConteudoInvalido);
    c.vazio = valor.ComoTexto().empty();
    break;
  case tcDatHorCFe:
    break;
  }
  return c;
}

void TGerador::wCampo(TpcnTipoCampo Tipo, const std::string& ID, const std::string& TAG, int min,
                      int max, int ocorrencias, const TValorCampo& valor,
                      const std::string& Descricao, bool ParseTextoXML,
                      const std::string& Atributo) {
  std::string copiaId, copiaTag, copiaAtributo;
  const std::string& id = aparado(ID, copiaId);
  const std::string& tag = aparado(TAG, copiaTag);
  const std::string& atributo = aparado(Atributo, copiaAtributo);
  TCampoFormatado campo = formatar(Tipo, id, tag, ocorrencias, valor, Descricao, min, max);

  // Measured before PrepararTextoXML escapes anything, so "&" counts as one character and not as
  // the five of its entity.
  std::size_t tamanho = platform::Utf8Length(campo.texto);
  std::string alerta;
  // A mandatory field without a value is reported only when `min` is positive. In the size tests
  // that follow, a text of one character or none is not called too short, and a negative `max`
  // lifts the upper limit.
  if (ocorrencias >= 1 && campo.vazio && min > 0)
    alerta = kNenhumValor;
  if (alerta.empty() && min > 0 && tamanho < static_cast<std::size_t>(min) && tamanho > 1)
    alerta = kTamanhoMenor;
  if (max >= 0 && tamanho > static_cast<std::size_t>(max))
    alerta = kTamanhoMaior;
  if (!alerta.empty() && alerta.find(kNenhumValor) == std::string::npos && !campo.vazio)
    alerta += " [" + valor.ComoTexto() + "]";
  if (!alerta.empty())
    wAlerta(id, tag, Descricao, alerta);

  // In validation-only mode the alerts above are still collected, but neither the XML nor the TXT
  // receives the field.
  if (!FOpcoes.FSomenteValidar)
    escreverCampo(campo, tag, ocorrencias, ParseTextoXML, atributo);
}

void TGerador::escreverCampo(const TCampoFormatado& campo, const std::string& TAG, int ocorrencias,
                             bool ParseTextoXML, const std::string& Atributo) {
  // The TXT gets the field even when it is empty, so its placeholder is cleared before an optional
  // field returns without writing any XML.
  if (!FLayoutArquivoTXT.empty())
    gtCampo(TAG, campo.vazio ? std::string() : campo.texto);
  const bool identar = FOpcoes.FIdentarXML;
  if (campo.vazio) {
    const std::string atributo = Atributo.empty() ? "" : " " + Atributo;
    if (ocorrencias < 1)
      return;
    std::string elemento = FOpcoes.FTagVaziaNoFormatoResumido
                               ? "<" + TAG + (identar ? "" : atributo) + "/>"
                               : "<" + TAG + (identar ? "" : atributo) + "></" + TAG + ">";
    FArquivoFormatoXML += identar ? recuo() + elemento + "\r\n" : elemento;
    return;
  }
  // Most values need no preparing, and are copied once, into the document.
  std::string preparado;
  // With ParseTextoXML false the text is written as it stands, so the caller must have escaped it
  // already.
  const bool preparar = ParseTextoXML && !TextoXMLPronto(campo.texto);
  if (preparar)
    preparado =
        PrepararTextoXML(FOpcoes.FRetirarEspacos, campo.texto, FOpcoes.FRetirarAcentos, true, ";");
  const std::string& conteudo = preparar ? preparado : campo.texto;
  // Appended piece by piece: thousands of fields per event make temporaries count.
  std::string& xml = FArquivoFormatoXML;
  if (identar)
    xml += recuo();
  xml += '<';
  xml += TAG;
  if (!Atributo.empty()) {
    xml += ' ';
    xml += Atributo;
  }
  xml += '>';
  xml += conteudo;
  xml += "</";
  xml += TAG;
  xml += identar ? ">\r\n" : ">";
}

void TGerador::wAlerta(const std::string& ID, const std::string& TAG, const std::string& Descricao,
                       const std::string& Alerta) {
  if (platform::TrimView(Alerta).empty())
    return;
  std::string r = FOpcoes.FFormatoAlerta;
  r = platform::ReplaceAll(r, "%TAGNIVEL%", FTagNivel);
  r = platform::ReplaceAll(r, "%TAG%", TAG);
  r = platform::ReplaceAll(r, "%ID%", ID);
  r = platform::ReplaceAll(r, "%MSG%", Alerta);
  r = platform::ReplaceAll(r, "%DESCRICAO%", platform::Trim(Descricao));
  FListaDeAlertas.push_back(r);
}

void TGerador::wCampoCNPJCPF(const std::string& ID1, const std::string& ID2,
                             const std::string& CNPJCPF, bool obrigatorio, bool PreencheZeros) {
  std::string numero = platform::OnlyDigits(platform::Trim(CNPJCPF));
  int ocorrencias = obrigatorio ? 1 : 0;
  // Up to 11 digits are taken as a CPF; a longer or empty number goes to the CNPJ branch. With
  // PreencheZeros "123" becomes "00000000123", and a mandatory number that is empty becomes 14
  // zeros.
  if (!numero.empty() && numero.size() <= 11) {
    if (PreencheZeros && numero.size() < 11)
      numero.insert(0, 11 - numero.size(), '0');
    wCampo(tcStr, ID2, "CPF", 0, 11, ocorrencias, numero);
    if (!CPFValido(numero))
      wAlerta(ID2, "CPF", "CPF", kConteudoInvalido);
  } else {
    // A longer number is kept whole: cutting it would write another company's number.
    if (PreencheZeros && numero.size() < 14 && (obrigatorio || !numero.empty()))
      numero.insert(0, 14 - numero.size(), '0');
    wCampo(tcStr, ID1, "CNPJ", 0, 14, ocorrencias, numero);
    if (!numero.empty() && !CNPJValido(numero))
      wAlerta(ID1, "CNPJ", "CNPJ", kConteudoInvalido);
  }
  // A number that is still neither 11 nor 14 digits long, such as 12 digits without padding, gets
  // a further alert under both IDs.
  if (numero.size() != 0 && numero.size() != 11 && numero.size() != 14)
    wAlerta(ID1 + "-" + ID2, "CNPJ-CPF", "CNPJ/CPF", kConteudoInvalido);
}

namespace {

constexpr int kBrasil = 1058;

// A CNPJ or CPF field: for a party abroad an empty tag; in Brazil the digits at the number's
// one length, and an alert when its check digits fail.
struct TDocumentoFiscal {
  const char* tag;
  int tamanho;
  const char* descricao;
  bool (*valido)(std::string_view);
};

constexpr TDocumentoFiscal kCNPJ{"CNPJ", 14, "CNPJ(MF)", CNPJValido};
constexpr TDocumentoFiscal kCPF{"CPF", 11, "CPF", CPFValido};

void wDocumentoFiscal(TGerador& g, const TDocumentoFiscal& doc, const std::string& ID,
                      const std::string& texto, int cPais, bool obrigatorio) {
  if (cPais != kBrasil) {
    // One occurrence makes wCampo write the tag although it is empty, and a `min` of 0 keeps it
    // from reporting a missing value.
    g.wCampo(tcStr, ID, doc.tag, 0, 0, 1, "");
    return;
  }
  std::string numero = platform::OnlyDigits(platform::Trim(texto));
  g.wCampo(tcEsp, ID, doc.tag, doc.tamanho, doc.tamanho, obrigatorio ? 1 : 0, numero,
           doc.descricao);
  if (!numero.empty() && !doc.valido(numero))
    g.wAlerta(ID, doc.tag, doc.descricao, kConteudoInvalido);
}

} // namespace

void TGerador::wCampoCNPJ(const std::string& ID, const std::string& CNPJ, int cPais,
                          bool obrigatorio) {
  wDocumentoFiscal(*this, kCNPJ, ID, CNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(const std::string& ID, const std::string& CPF, int cPais,
                         bool obrigatorio) {
  wDocumentoFiscal(*this, kCPF, ID, CPF, cPais, obrigatorio);
}

// Appends the text untouched, with no escaping, no check and no change to the path, and does so in
// validation-only mode too. It must already be well-formed XML.
void TGerador::wTexto(const std::string& Texto) {
  FArquivoFormatoXML += Texto;
}

bool TGerador::SalvarArquivo(const std::string& CaminhoArquivo,
                             TpcnFormatoGravacao FormatoGravacao) {
  const std::string& texto =
      FormatoGravacao == TpcnFormatoGravacao::fgTXT ? FArquivoFormatoTXT : FArquivoFormatoXML;
  try {
    platform::WriteFileAtomic(CaminhoArquivo, texto + "\r\n");
  } catch (const std::runtime_error& e) {
    // Failures leave as exceptions, so a normal return is always true. The error gains the path
    // and keeps the message, but its code is EIO whatever the cause.
    throw std::filesystem::filesystem_error(e.what(), CaminhoArquivo,
                                            std::error_code(EIO, std::generic_category()));
  }
  return true;
}

// Makes ID the level that later gtCampo calls fill, and copies each layout line marked with it
// into the TXT, placeholders included. An empty ID still changes the level but copies nothing.
void TGerador::gtNivel(const std::string& ID) {
  FIDNivel = platform::AsciiUpper(ID);
  if (FLayoutArquivoTXT.empty() || ID.empty())
    return;
  std::string marca = "<" + FIDNivel + ">";
  for (const std::string& linha : FLayoutArquivoTXT)
    if (platform::AsciiUpper(linha).find(marca) != std::string::npos)
      FArquivoFormatoTXT += linha + "\r";
}

void TGerador::gtCampo(const std::string& Tag, const std::string& ConteudoProcessado) {
  if (FLayoutArquivoTXT.empty())
    return;
  // A line must hold both the level mark and the placeholder. The placeholder includes its bar and
  // closing mark, so CNPJ does not match CNPJCPF. Once replaced it is gone, so an earlier record
  // of the same level keeps the value it was given.
  std::string marca = "<" + FIDNivel + ">";
  std::string campo = "|" + platform::AsciiUpper(platform::Trim(Tag)) + kMarcaCampoTXT;
  std::vector<std::string> linhas = platform::SplitLines(FArquivoFormatoTXT);
  for (std::string& linha : linhas) {
    std::string maiuscula = platform::AsciiUpper(linha);
    std::size_t p = maiuscula.find(campo);
    if (maiuscula.find(marca) != std::string::npos && p != std::string::npos)
      linha.replace(p, campo.size(), "|" + ConteudoProcessado);
  }
  FArquivoFormatoTXT = platform::JoinLines(linhas, "\r");
}

void TGerador::gtAjustarRegistros(const std::string& ID) {
  std::set<std::string> marcadores = marcadoresDoLayout(FLayoutArquivoTXT);
  std::set<std::string> registrosVazios;
  // A TXT line still identical to a layout line with placeholders had none of its fields filled
  // and is dropped below. Lines without placeholders are not collected, so they stay.
  for (const std::string& linha : FLayoutArquivoTXT)
    if (linha.find(kMarcaCampoTXT) != std::string::npos)
      registrosVazios.insert(linha);
  std::vector<std::string> saida;
  for (std::string linha : platform::SplitLines(FArquivoFormatoTXT)) {
    if (registrosVazios.count(linha))
      continue;
    std::size_t p = linha.find("^ID^", 1);
    if (p != std::string::npos)
      linha.replace(p, 4, ID);
    // Leftover placeholders shrink to their bar, which keeps the later fields of the record in
    // position.
    for (const std::string& m : marcadores)
      linha = platform::ReplaceAll(linha, m, "|");
    // Cutting through the first ">" takes a level mark at the start of the line with it. gtCampo
    // needs that mark to find the line, so this method must follow the last field.
    std::size_t fim = linha.find('>');
    if (fim != std::string::npos)
      linha.erase(0, fim + 1);
    linha = platform::Trim(linha);
    std::string registro = linha.substr(0, linha.find('|'));
    if (platform::Utf8Length(registro) >= 3 && registro != "NOTA FISCAL") {
      // Lower-cases a letter that ends the record name: "C02A" becomes "C02a", while "C02" ends in
      // a digit and stays. `registro` is a prefix of `linha`, so the index holds in both.
      char& ultimo = linha[registro.size() - 1];
      if (ultimo < '0' || ultimo > '9')
        ultimo = platform::AsciiLower(ultimo);
    }
    saida.push_back(linha);
  }
  FArquivoFormatoTXT = platform::JoinLines(saida, "\r\n");
}

void TGerador::wCampoNFSe(TpcnTipoCampo Tipo, const std::string& ID, const std::string& TAG,
                          int min, int max, int ocorrencias, const TValorCampo& valor,
                          const std::string& Descricao, bool ParseTextoXML,
                          const std::string& Atributo) {
  // The prefix becomes part of the tag, so alerts and the TXT placeholder search see it too.
  wCampo(Tipo, ID, FPrefixo + TAG, min, max, ocorrencias, valor, Descricao, ParseTextoXML,
         Atributo);
}

void TGerador::wGrupoNFSe(const std::string& TAG, const std::string& ID, bool Identar) {
  // The prefix goes behind the slash: with "ns2:", "/Rps" becomes "/ns2:Rps". Put in front, it
  // would make wGrupo take the tag for an opening one.
  if (comecaComBarra(TAG))
    wGrupo("/" + FPrefixo + TAG.substr(1), ID, Identar);
  else
    wGrupo(FPrefixo + TAG, ID, Identar);
}
