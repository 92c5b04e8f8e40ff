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

// ------------------------------------------------------------------------------- readings

bool TLeituraTotalizador::Grupo(int Nivel, const std::string& Tag, int Item) {
  if (FLeitor.rExtrai(Nivel, Tag, "", Item).empty())
    return false;
  FGrupoAtual = Tag;
  return true;
}

void TLeituraTotalizador::Erro(const std::string& Tag, const std::string& Msg) {
  if (!FErros.empty())
    FErros += "\r\n";
  FErros += "<" + Tag + "> em <" + FGrupoAtual + ">: " + Msg;
}

void TLeituraTotalizador::Texto(const std::string& Tag, std::string& Campo) {
  Campo = FLeitor.rCampo(TpcnTipoCampo::tcStr, Tag).ComoTexto();
}

void TLeituraTotalizador::Inteiro(const std::string& Tag, int& Campo) {
  try {
    std::int64_t v = 0;
    FLeitor.rCampo(TpcnTipoCampo::tcInt, Tag).ComoInteiro(v);
    if (v < INT_MIN || v > INT_MAX)
      throw platform::EConvertError(std::to_string(v) + " excede o limite de um inteiro");
    Campo = static_cast<int>(v);
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraTotalizador::Decimal(const std::string& Tag, double& Campo) {
  try {
    double v = 0;
    FLeitor.rCampo(TpcnTipoCampo::tcDe2, Tag).ComoReal(v);
    Campo = v;
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraTotalizador::InteiroDeTexto(const std::string& Tag, int& Campo) {
  std::string texto;
  Texto(Tag, texto);
  if (texto.empty()) {
    Campo = 0;
    return;
  }
  int v = 0;
  if (texto.find_first_not_of("+-0123456789") != std::string::npos ||
      !platform::TryStrToInt(texto, v)) {
    Erro(Tag, "'" + texto + "' não é um inteiro válido");
    return;
  }
  Campo = v;
}

void TLeituraTotalizador::Inscricao(TInscricao& Inscricao) {
  Codigo("tpInsc", Inscricao.TpInsc, StrTotpTpInsc);
  Texto("nrInsc", Inscricao.NrInsc);
}

// ------------------------------------------------------------------------------- event

bool TEventoTotalizador::LerXML() {
  FXML = Leitor.Arquivo();
  FErros.clear();
  const retorno::TLeituraNormalizada normalizado(Leitor);
  Leitor.Grupo(Leitor.Arquivo());
  if (Leitor.rExtrai(1, Raiz()).empty()) {
    FErros = std::string("O documento não contém o elemento <") + Raiz() + ">";
    return false;
  }
  FId = Leitor.rAtributo("Id=");
  TLeituraTotalizador leitura(Leitor, FErros);
  try {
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
