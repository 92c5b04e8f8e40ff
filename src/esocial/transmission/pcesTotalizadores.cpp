// The totalizers' shared reading: the root, Id and head every one reads, and the wrapper that
// raises on a document read with errors.

#include "esocial/transmission/pcesTotalizadores.h"

#include "esocial/transmission/pcesRetornoClass.h"
#include "platform/FormatSettings.h"

#include <climits>
#include <exception>

// ------------------------------------------------------------------------------- event

bool TEventoTotalizador::LerXML() {
  // Kept before anything is read, so XML() returns the text even after a failed reading, and
  // SetXml compares the next text with it.
  FXML = Leitor.Arquivo();
  FErros.clear();
  try {
    // Has to be a named object: it lives until the try block ends and so spans the reads below,
    // where a temporary would be gone by the next statement.
    const retorno::TLeituraNormalizada normalizado(Leitor);
    // Selects the whole document again, so that the search for the root does not start in a group
    // left from earlier use.
    Leitor.Grupo(Leitor.Arquivo());
    if (Leitor.rExtrai(1, Raiz()).empty()) {
      FErros = std::string("O documento não contém o elemento <") + Raiz() + ">";
      return false;
    }
    FId = Leitor.rAtributo("Id=");
    TLeituraTotalizador leitura(Leitor, FErros);
    LerConteudo(leitura);
  } catch (const std::exception& e) {
    // Errors already noted by single fields are kept, and the exception's text follows on a new
    // line.
    if (!FErros.empty())
      FErros += "\r\n";
    FErros += e.what();
  }
  return FErros.empty();
}

void TEventoTotalizador::LerIdeEventoEEmpregador(TLeituraTotalizador& L) {
  if (L.Grupo(2, "ideEvento")) {
    L.Texto("nrRecArqBase", IdeEvento.nrRecArqBase);
    L.Codigo("IndApuracao", IdeEvento.IndApuracao, StrTotpIndApuracao);
    L.Texto("perApur", IdeEvento.perApur);
  }
  if (L.Grupo(2, "ideEmpregador"))
    L.Inscricao(IdeEmpregador);
}

// ------------------------------------------------------------------------------- wrapper

std::string TTotalizadorBase::Xml() const {
  return FEvento.XML();
}

void TTotalizadorBase::SetXml(const std::string& Value) {
  if (Value == FEvento.XML())
    return;
  // The text must be in Leitor first, because LerXML takes no argument and reads it from there.
  FEvento.Leitor.Arquivo(Value);
  if (!FEvento.LerXML())
    throw platform::EConvertError("Totalizador " + TTipoEventoToStr(FTipo) +
                                  " lido com erros: " + FEvento.MsgErroLeitura());
}
