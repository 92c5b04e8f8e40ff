// The fake signer that tags instead of signing, and the test owner's folders.

#include "support/eSocialTestOwner.h"

#include "support/TestEnv.h"

namespace testenv {

std::string TFakeAssinador::Assinar(const std::string& ConteudoXML, const std::string&,
                                    const std::string& infElement, const std::string&,
                                    const std::string&, const std::string&, const std::string&) {
  elementosAssinados.push_back(infElement);
  ultimoAssinado = ConteudoXML;
  const std::string assinatura =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">fake</Signature>";
  std::string r = ConteudoXML;
  // The last closing tag is taken, so a document that carries other eSocial elements inside gets
  // the mark in its outermost one. Text without the tag comes back unchanged, though the call is
  // still recorded.
  const std::size_t fim = r.rfind("</eSocial>");
  if (fim != std::string::npos)
    r.insert(fim, assinatura);
  return r;
}

bool TFakeAssinador::Validar(const std::string&, const std::string& ArqSchema,
                             std::string& MsgErro) {
  schemasValidados.push_back(ArqSchema);
  // Written on both outcomes, so a message left from an earlier failure does not survive a
  // success.
  MsgErro = validacaoOk ? std::string() : mensagemValidacao;
  return validacaoOk;
}

TeSocialTestOwner::TeSocialTestOwner() : pathSchemas(schemasDir()) {}

std::string TeSocialTestOwner::GetPatheSocial(platform::TDateTime, const std::string&) {
  ++pedidosDePasta;
  // The folder is settled once, at first use; a pastaEventos set by the test before then wins.
  if (pastaEventos.empty())
    pastaEventos =
        std::filesystem::temp_directory_path() / "varnelo-eventos" / testenv::NomeDoTeste();
  std::filesystem::create_directories(pastaEventos);
  return pastaEventos.string();
}

} // namespace testenv
