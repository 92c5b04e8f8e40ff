// The validation list's text: each event's header once, then its entries indented, as the
// operator reads and prints them.

#include "app/builders/eValidacoes.h"

#include "platform/Utf8.h"

#include <algorithm>

void TValidacoes::AdicionaValidacao(std::string_view rotulo, std::string_view valor,
                                    std::string_view detalhe) {
  if (!platform::Trim(valor).empty())
    return;

  std::string cabecalho;
  if (!sEvento_Codigo.empty())
    cabecalho = "Evento:" + sEvento_Codigo + " " + platform::Trim(sEvento_Descricao) + " ";
  // Searches from the newest line back for the full header. Without an event code there is no
  // header, so the entry gets neither header nor indent.
  const bool visto =
      !cabecalho.empty() && std::any_of(FLinhas.rbegin(), FLinhas.rend(), [&](const auto& l) {
        return l.find(cabecalho) != std::string::npos;
      });

  std::string texto(rotulo);
  texto += detalhe.empty() ? " não informado" : " " + platform::Trim(detalhe);
  // The indent counts characters, not bytes, so accented descriptions still line up.
  texto = (visto ? std::string(platform::Utf8Length(cabecalho), ' ') : cabecalho) + texto;

  FLinhas.emplace_back();
  FLinhas.push_back(texto);
  FMsgErro += texto + "\r";
}

void TValidacoes::RegistroDeFora(const TMarca& marca, std::string_view motivo) {
  AdicionaValidacao("Não gerado:", "", motivo);
  // Cuts back to the mark, which also drops the reason just added; FLinhas keeps both. The minimum
  // stops resize from growing the text if the list was cleared since the mark.
  FMsgErro.resize(std::min(marca.msgErro, FMsgErro.size()));
  ++FRegistrosDeFora;
}

bool TValidacoes::TemValidacoes() const {
  return !platform::Trim(FMsgErro).empty();
}

void TValidacoes::Limpar() {
  FLinhas.clear();
  FMsgErro.clear();
  FRegistrosDeFora = 0;
}
