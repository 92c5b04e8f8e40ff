// The batch the send service carries: the component's signed events loaded in order,
// wrapped in the batch document with its header, and checked against the batch schema.

#include "esocial/transmission/ZEVeeSocialLoteEventos.h"

#include "dfe/ZEVeDFe.h"
#include "dfe/pcnAuxiliar.h"
#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"
#include "esocial/transmission/ZEVeeSocialEventos.h"
#include "esocial/transmission/ZEVeeSocialTransmissao.h"
#include "esocial/transmission/pcesRetornoClass.h"
#include "platform/Utf8.h"

namespace {

// Marks the end of one event in a longer text. The match is exact, so a closing tag with a prefix
// or a blank before ">" does not end an item.
const std::string kFimEvento = "</eSocial>";

// A byte-order mark and an XML declaration at the start of the event; a declaration anywhere
// else is the event's own business and would break the batch anyway, so it is left alone.
std::string SemDeclaracaoInicial(const std::string& Xml) {
  std::size_t p = Xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (p < Xml.size() && (Xml[p] == ' ' || Xml[p] == '\r' || Xml[p] == '\n' || Xml[p] == '\t'))
    ++p;
  // The position can equal the size when the text is blank; compare accepts that and reports a
  // difference, so the text comes back unchanged.
  if (Xml.compare(p, 5, "<?xml") != 0)
    return Xml;
  // XML allows a declaration just at the start of a document, and the event is about to be nested
  // in another. What follows "?>" is kept byte for byte, so the signed content does not change. A
  // declaration that is never closed is left as it stands.
  const std::size_t fim = Xml.find("?>", p);
  return fim == std::string::npos ? Xml : Xml.substr(fim + 2);
}

std::string Inscricao(const TInscricao& i, bool Raiz) {
  // With Raiz set, a CNPJ is cut to its first eight characters, so "12345678000199" becomes
  // "12345678"; a CPF is written whole in either case.
  const bool cnpj = i.TpInsc == tpTpInsc::tiCNPJ;
  return "<tpInsc>" + tpTpInscToStr(i.TpInsc) + "</tpInsc><nrInsc>" +
         (Raiz && cnpj ? platform::Utf8Copy(i.NrInsc, 0, 8) : i.NrInsc) + "</nrInsc>";
}

} // namespace

std::string TItemLoteEventos::IDEvento() const {
  return retorno::AtributoXml(XML, "Id", false);
}

void TLoteEventos::CarregarEventosGerados() {
  Clear();
  // The events must have been written and signed before this, because just their stored XML is
  // read. An event whose XML is still empty has no closing tag and so adds no item.
  for (TeSocialGrupoEventos* g : FZEVeeSocial.Eventos().Grupos())
    for (IEventoLista* lista : g->Listas())
      for (std::size_t i = 0; i < lista->Count(); ++i)
        LoadFromString(lista->Evento(i).XML());
}

bool TLoteEventos::LoadFromString(const std::string& AXMLString) {
  std::string resto = AXMLString;
  for (std::size_t p = resto.find(kFimEvento); p != std::string::npos; p = resto.find(kFimEvento)) {
    Add().XML = resto.substr(0, p + kFimEvento.size());
    // Trimming makes the next item start at its own first character: two events separated by a
    // line break give two items without that break.
    resto = platform::Trim(resto.substr(p + kFimEvento.size()));
  }
  return Count() > 0;
}

bool TLoteEventos::LoadFromFile(const std::string& CaminhoArquivo) {
  LoadFromString(LerArquivoDeEventos(CaminhoArquivo));
  for (TItemLoteEventos& item : *this)
    item.NomeArq = CaminhoArquivo;
  return true;
}

bool TLoteEventos::LoadFromStream(std::istream& AStream) {
  return LoadFromString(TextoDoFluxo(AStream));
}

void TLoteEventos::GerarXML(int grupo) {
  // Reloading empties the batch first, so items added earlier through the Load methods do not
  // reach the document.
  CarregarEventosGerados();
  std::string x = "<eSocial xmlns=\"" + std::string(kNameSpaceeSocial) +
                  "/schema/lote/eventos/envio/v1_1_1\"><envioLoteEventos grupo=\"" +
                  std::to_string(grupo) + "\">";
  x += "<ideEmpregador>" + Inscricao(FIdeEmpregador, true) + "</ideEmpregador>";
  x += "<ideTransmissor>" + Inscricao(FIdeTransmissor, false) + "</ideTransmissor>";
  x += "<eventos>";
  // The wrapper repeats the identifier found in the event itself, escaped because it is written
  // inside an attribute.
  for (const TItemLoteEventos& item : *this)
    x += "<evento Id=\"" + EscaparXML(item.IDEvento()) + "\"> " + SemDeclaracaoInicial(item.XML) +
         "</evento>";
  x += "</eventos></envioLoteEventos></eSocial>";
  // Stored before the check because ValidarLote reads the member.
  FXML = std::move(x);
  ValidarLote();
}

bool TLoteEventos::ValidarLote() {
  TConfiguracoeseSocial& conf = FZEVeeSocial.Configuracoes();
  const std::string xsd = conf.Arquivos().PathSchemas() + "EnvioLoteEventos-v1_1_1.xsd";
  std::string erro;
  if (FZEVeeSocial.Componente().SSL().Validar(FXML, xsd, erro))
    return true;
  if (conf.Geral().ExibirErroSchema())
    throw EZEVeeSocialException("Houve erro na validação do Lote: " + erro);
  return false;
}

void DefinirCabecalhoDoLote(TLoteEventos& Lote, const TGeralConfeSocial& Geral) {
  const std::string& empregador = Geral.IdEmpregador();
  const std::string& transmissor = Geral.IdTransmissor();
  // The employer's type counts as well as the length: a legal person's 8-character number is still
  // a CNPJ, while a transmitter number of 8 characters would be taken as a CPF.
  Lote.IdeEmpregador().TpInsc =
      empregador.size() != 14 && Geral.TipoEmpregador() == TEmpregador::tePessoaFisica
          ? tpTpInsc::tiCPF
          : tpTpInsc::tiCNPJ;
  Lote.IdeEmpregador().NrInsc = empregador;
  Lote.IdeTransmissor().TpInsc = transmissor.size() != 14 ? tpTpInsc::tiCPF : tpTpInsc::tiCNPJ;
  Lote.IdeTransmissor().NrInsc = transmissor;
}
