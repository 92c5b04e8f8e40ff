// The totalizers' shared reading: the totalizer made for a returned kind, the root, Id and head
// every one reads, and the wrapper that raises on a document read with errors.

#include "esocial/transmission/pcesTotalizadores.h"

#include "esocial/transmission/pcesRetornoClass.h"
#include "esocial/transmission/pcesS5001.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"
#include "platform/FormatSettings.h"

#include <climits>
#include <exception>

std::shared_ptr<IEventoeSocial> CriarTotalizador(const std::string& tipo) {
  if (tipo == "S5001")
    return std::make_shared<TS5001>();
  if (tipo == "S5002")
    return std::make_shared<TS5002>();
  if (tipo == "S5011")
    return std::make_shared<TS5011>();
  if (tipo == "S5012")
    return std::make_shared<TS5012>();
  return nullptr;
}

// ------------------------------------------------------------------------------- event

bool TEventoTotalizador::LerXML() {
  FXML = Leitor.Arquivo();
  FErros.clear();
  try {
    const retorno::TLeituraNormalizada normalizado(Leitor);
    Leitor.Grupo(Leitor.Arquivo());
    if (Leitor.rExtrai(1, Raiz()).empty()) {
      FErros = std::string("O documento não contém o elemento <") + Raiz() + ">";
      return false;
    }
    FId = Leitor.rAtributo("Id=");
    TLeituraTotalizador leitura(Leitor, FErros);
    LerConteudo(leitura);
  } catch (const std::exception& e) {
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
  FEvento.Leitor.Arquivo(Value);
  if (!FEvento.LerXML())
    throw platform::EConvertError("Totalizador " + TTipoEventoToStr(FTipo) +
                                  " lido com erros: " + FEvento.MsgErroLeitura());
}
