// Reads values out of an XML text without building a tree: nested groups are cut out by their
// start and end tags, level by level, and fields and attributes are found by plain search in
// the current group. Meant for the answers of the web services, whose shape is known.

#pragma once

#include "dfe/pcnConversao.h"
#include "dfe/pcnValorCampo.h"
#include "platform/DateTime.h"

#include <array>
#include <istream>
#include <string>
#include <string_view>

// The document parsed (no network, no DTD, no entity expansion) and written back in the one
// shape the reader searches: comments and processing instructions dropped, CDATA and character
// references as plain escaped text (each entity decoded once), element names without their
// prefix, each start tag on one line, an empty element with its end tag. Inside every element
// named `Intacto` names keep their prefixes, as received. Raises
// EZEVeDFeException naming the fault when the text is no well-formed XML or carries a DTD.
std::string TextoXmlParaLeitura(const std::string& Xml, std::string_view Intacto = {});

class TLeitor {
public:
  static constexpr int NivelMaximo = 10;

  TLeitor();

  const std::string& Arquivo() const { return FArquivo; }
  void Arquivo(std::string value);
  const std::string& Grupo() const { return FGrupoNivel > 0 ? FNivel[FGrupoNivel] : FGrupo; }
  void Grupo(std::string value) {
    FGrupo = std::move(value);
    FGrupoNivel = 0;
  }
  // Puts Novo in place of the text and hands back the text it replaces, without copying.
  std::string TrocarArquivo(std::string Novo);

  // A byte-order mark selects the encoding; otherwise UTF-8 when the bytes are well-formed,
  // else cp1252. Lines are joined with CR LF, one after the last line too.
  bool CarregarArquivo(const std::string& CaminhoArquivo);
  // The stream's text as it stands: no decoding, no line joining.
  bool CarregarArquivo(std::istream& stream);

  // The `item`-th group (1 for the first) from `TagInicio` to `TagFim` (empty: the same tag) in
  // the group last extracted at level `nivel` - 1 (level 0 is the whole document). Sets
  // `Grupo`; empty when the group, or its end tag, is missing. `nivel` runs from 1 to 10.
  std::string rExtrai(int nivel, const std::string& TagInicio, const std::string& TagFim = "",
                      int item = 1);
  // rExtrai without handing back a copy of the group: true when it was found.
  bool Localizar(int nivel, const std::string& TagInicio, const std::string& TagFim = "",
                 int item = 1);

  // Typed value of the first field `TAG` of `Grupo` (tag case ignored); a field that occurs
  // only after the tag `TAGparada` counts as absent. An empty field of a type other than text
  // is the integer 0; malformed dates, times and numbers raise platform::EConvertError.
  TValorCampo rCampo(TpcnTipoCampo Tipo, const std::string& TAG, const std::string& TAGparada = "");
  std::string rCampoCNPJCPF(const std::string& TAGparada = "");
  // Value of the attribute `Atributo` (given with its "=", as "Id=") in `Grupo`; with `Tag`,
  // the attribute found after that tag.
  std::string rAtributo(const std::string& Atributo, const std::string& Tag = "");

  // 1-based position of the last occurrence of SubStr in S (overlaps count); 0 when none.
  static std::size_t PosLast(std::string_view SubStr, std::string_view S);

private:
  // Where the search for the next item of a level's group continues in its parent's text.
  struct TCursor {
    unsigned Geracao = 0; // of the parent's text it was taken in
    std::string Fim;
    int Pulados = 0;         // end tags passed
    std::size_t Posicao = 0; // just after the last of them; npos when there was none
  };

  std::string FArquivo;
  std::string FGrupo;  // the group when it was set, not extracted
  int FGrupoNivel = 0; // the level whose text is the group; 0 for FGrupo
  std::array<std::string, NivelMaximo + 1> FNivel;  // level 0 is FArquivo itself
  std::array<unsigned, NivelMaximo + 1> FGeracao{}; // bumped whenever a level's text changes
  std::array<TCursor, NivelMaximo + 1> FCursor;
};
