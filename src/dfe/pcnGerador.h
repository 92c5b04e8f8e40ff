// Writes an XML document as text, one group tag and one field at a time. Each field is
// formatted by its type, checked against its size and presence, and every problem becomes a
// line of ListaDeAlertas instead of an error; the document is still written.

#pragma once

#include "dfe/pcnConversao.h"
#include "dfe/pcnValorCampo.h"

#include <string>
#include <vector>

class TGeradorOpcoes {
public:
  char DecimalChar() const { return FDecimalChar; }
  void SetDecimalChar(char c) { FDecimalChar = c; }
  // Alerts are computed and reported, but wCampo writes nothing.
  bool SomenteValidar() const { return FSomenteValidar; }
  void SetSomenteValidar(bool v) { FSomenteValidar = v; }
  bool IdentarXML() const { return FIdentarXML; }
  void SetIdentarXML(bool v) { FIdentarXML = v; }
  bool RetirarEspacos() const { return FRetirarEspacos; }
  void SetRetirarEspacos(bool v) { FRetirarEspacos = v; }
  bool RetirarAcentos() const { return FRetirarAcentos; }
  void SetRetirarAcentos(bool v) { FRetirarAcentos = v; }
  int TamanhoIdentacao() const { return FTamanhoIdentacao; }
  void SetTamanhoIdentacao(int v) { FTamanhoIdentacao = v; }
  // A decimal value without fraction is written as an integer.
  bool SuprimirDecimais() const { return FSuprimirDecimais; }
  void SetSuprimirDecimais(bool v) { FSuprimirDecimais = v; }
  bool TagVaziaNoFormatoResumido() const { return FTagVaziaNoFormatoResumido; }
  void SetTagVaziaNoFormatoResumido(bool v) { FTagVaziaNoFormatoResumido = v; }
  const std::string& FormatoAlerta() const { return FFormatoAlerta; }
  void SetFormatoAlerta(std::string v) { FFormatoAlerta = std::move(v); }
  // Kept for callers; the writer does not read it.
  const std::string& QuebraLinha() const { return FQuebraLinha; }
  void SetQuebraLinha(std::string v) { FQuebraLinha = std::move(v); }

private:
  friend class TGerador;
  char FDecimalChar = '.';
  bool FSomenteValidar = false;
  bool FIdentarXML = false;
  bool FRetirarEspacos = true;
  bool FRetirarAcentos = true;
  int FTamanhoIdentacao = 3;
  bool FSuprimirDecimais = false;
  bool FTagVaziaNoFormatoResumido = true;
  std::string FFormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string FQuebraLinha;
  int FNivelIdentacao = 0; // changed only by wGrupo
};

class TGerador {
public:
  // The XML written so far; callers clear it before reusing the writer.
  const std::string& ArquivoFormatoXML() const { return FArquivoFormatoXML; }
  void SetArquivoFormatoXML(std::string v) { FArquivoFormatoXML = std::move(v); }
  // Exchanges the XML written so far with v: a caller that writes many documents lends the
  // writer one buffer that has grown already.
  void TrocarArquivoFormatoXML(std::string& v) { FArquivoFormatoXML.swap(v); }
  const std::string& ArquivoFormatoTXT() const { return FArquivoFormatoTXT; }
  void SetArquivoFormatoTXT(std::string v) { FArquivoFormatoTXT = std::move(v); }
  const std::string& IDNivel() const { return FIDNivel; }
  void SetIDNivel(std::string v) { FIDNivel = std::move(v); }
  // One line per alert, in the order raised.
  std::vector<std::string>& ListaDeAlertas() { return FListaDeAlertas; }
  const std::vector<std::string>& ListaDeAlertas() const { return FListaDeAlertas; }
  // Lines of the TXT layout; while empty the TXT mode is off.
  std::vector<std::string>& LayoutArquivoTXT() { return FLayoutArquivoTXT; }
  const std::vector<std::string>& LayoutArquivoTXT() const { return FLayoutArquivoTXT; }
  TGeradorOpcoes& Opcoes() { return FOpcoes; }
  const TGeradorOpcoes& Opcoes() const { return FOpcoes; }
  const std::string& Prefixo() const { return FPrefixo; }
  void SetPrefixo(std::string v) { FPrefixo = std::move(v); }

  // Opening tag (TAG may carry formatted attributes after a blank) or closing tag ("/TAG").
  void wGrupo(const std::string& TAG, const std::string& ID = "", bool Identar = true);
  // One field. min and max are lengths in characters of the formatted text; ocorrencias is
  // 1 for a required field, 0 for an optional one.
  void wCampo(TpcnTipoCampo Tipo, const std::string& ID, const std::string& TAG, int min, int max,
              int ocorrencias, const TValorCampo& valor, const std::string& Descricao = "",
              bool ParseTextoXML = true, const std::string& Atributo = "");
  // Adds one line in FormatoAlerta unless Alerta is blank.
  void wAlerta(const std::string& ID, const std::string& TAG, const std::string& Descricao,
               const std::string& Alerta);
  void wCampoCNPJCPF(const std::string& ID1, const std::string& ID2, const std::string& CNPJCPF,
                     bool obrigatorio, bool PreencheZeros);
  void wCampoCNPJ(const std::string& ID, const std::string& CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(const std::string& ID, const std::string& CPF, int cPais, bool obrigatorio);
  // Appends the text unchanged.
  void wTexto(const std::string& Texto);
  // Saves the XML (or TXT) output followed by a line break; file errors throw.
  bool SalvarArquivo(const std::string& CaminhoArquivo,
                     TpcnFormatoGravacao FormatoGravacao = TpcnFormatoGravacao::fgXML);

  // TXT layout mode.
  void gtNivel(const std::string& ID);
  void gtCampo(const std::string& Tag, const std::string& ConteudoProcessado);
  void gtAjustarRegistros(const std::string& ID);

  // Variants that put Prefixo in front of the tag name.
  void wCampoNFSe(TpcnTipoCampo Tipo, const std::string& ID, const std::string& TAG, int min,
                  int max, int ocorrencias, const TValorCampo& valor,
                  const std::string& Descricao = "", bool ParseTextoXML = true,
                  const std::string& Atributo = "");
  void wGrupoNFSe(const std::string& TAG, const std::string& ID = "", bool Identar = true);

private:
  struct TCampoFormatado;
  TCampoFormatado formatar(TpcnTipoCampo Tipo, const std::string& ID, const std::string& TAG,
                           int ocorrencias, const TValorCampo& valor, const std::string& Descricao,
                           int& min, int& max);
  void escreverCampo(const TCampoFormatado& campo, const std::string& TAG, int ocorrencias,
                     bool ParseTextoXML, const std::string& Atributo);
  std::string recuo() const;
  void atualizarCaminho(const std::string& TAG);
  void atualizarCaminhoPorBusca(const std::string& TAG);

  std::string FArquivoFormatoXML;
  std::string FArquivoFormatoTXT;
  std::string FIDNivel;
  std::vector<std::string> FListaDeAlertas;
  std::vector<std::string> FLayoutArquivoTXT;
  TGeradorOpcoes FOpcoes;
  std::string FPrefixo;
  std::string FTagNivel; // path of open tags, shown in alerts
  // Where each level of FTagNivel begins, while every "<" of it is one (FNiveisMarcados).
  std::vector<std::size_t> FInicioNiveis;
  bool FNiveisMarcados = true;
};
