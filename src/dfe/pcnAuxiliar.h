// Text and number helpers shared by the XML writer, the reader and the eSocial layer.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Prepares text to stand between XML tags: optionally folds accented letters to ASCII (other
// non-ASCII characters become a blank), escapes the five XML special characters, optionally
// collapses runs of blanks and replaces line breaks, and trims. Without folding the text stays
// UTF-8; characters XML cannot carry (controls, U+FFFE, U+FFFF, bytes that are no UTF-8)
// become a blank either way.
std::string PrepararTextoXML(bool RetirarEspacos, std::string_view Texto, bool RetirarAcentos,
                             bool SubstituirQuebrasLinha, std::string_view QuebraDeLinha);

// Whether PrepararTextoXML gives the text back unchanged, whatever its options.
bool TextoXMLPronto(std::string_view Texto);

// The five XML special characters as entities (' as &#39;), for text or an attribute value.
std::string EscaparXML(std::string_view Texto);

// Decodes &amp; &lt; &gt; &quot; and character references (&#233; &#x00E9;) in one pass, so
// "&amp;lt;" gives "&lt;"; a reference that is malformed or names no XML character stays as
// text. The result is trimmed.
std::string DecodificarEntidadesXML(std::string_view Texto);

template <typename T> T EscolherValor(bool Condicao, T Verdadeiro, T Falso) {
  return Condicao ? Verdadeiro : Falso;
}
inline std::string EscolherValor(bool Condicao, const std::string& Verdadeiro,
                                 const std::string& Falso) {
  return Condicao ? Verdadeiro : Falso;
}

// Decimal text padded with "0" and cut to its last `Tamanho` characters (7, 5 -> "00007").
// A negative number keeps its sign in front: -5, 3 -> "-05".
std::string InteiroComZeros(std::int64_t Valor, int Tamanho);

// Throws std::invalid_argument when the text is not a hexadecimal number that fits.
std::int64_t HexParaInteiro(std::string_view Hex);

// One character per pair of hexadecimal digits (a last single digit makes its own), each the
// code point of the pair's value, in UTF-8. Throws std::invalid_argument on a non-hex digit.
std::string HexParaTexto(std::string_view Hex);

bool CNPJValido(std::string_view CNPJ);
bool CPFValido(std::string_view CPF);

// Not empty and made of the digits 0 to 9 only.
bool ApenasDigitos(std::string_view Texto);

// Whether the tag begins with one entry of a list written "|name|name|".
bool TagNaLista(std::string_view Tag, std::string_view Lista);

// 1-based byte position of `SubTexto` in `Texto` at or after `Inicio`; 0 when absent.
std::size_t PosicaoAPartirDe(std::string_view SubTexto, std::string_view Texto, std::size_t Inicio);

// The system's current offset from UTC, daylight saving included, as "-03:00".
std::string TimeZoneDoSistema();
