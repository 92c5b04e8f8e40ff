// Sums for the totalizers from the rubrics' declared incidences, and the signed S-5001, S-5002,
// S-5011 and S-5012 documents the service returns.

#include "TotalizadoresServico.h"

#include "dfe/pcnAuxiliar.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace esocialsvc {

namespace {

// The contents of every element `nome` in the text, in order (events use no prefixes and do
// not nest an element in its namesake).
std::vector<std::string> Elementos(const std::string& xml, const std::string& nome) {
  // Plain text search, no parser: a start tag is found by its name, then the first closing tag of
  // that name ends it. The returned contents are raw, with entities still escaped, so nested
  // elements can be searched again with the same function.
  std::vector<std::string> r;
  const std::string fecha = "</" + nome + ">";
  for (std::size_t p = xml.find("<" + nome); p != std::string::npos;
       p = xml.find("<" + nome, p + 1)) {
    // The character after the name tells a full match from a longer name with the same start:
    // looking for "ideEstab", the tag "<ideEstabLot>" has 'L' there and is skipped. A self-closed
    // "<nome/>" is skipped too, and so counts as absent.
    const char depois = p + nome.size() + 1 < xml.size() ? xml[p + nome.size() + 1] : '\0';
    if (depois != '>' && depois != ' ')
      continue;
    const std::size_t abre = xml.find('>', p);
    const std::size_t fim = xml.find(fecha, abre);
    // A truncated element ends the search and the elements found so far are returned. When no '>'
    // exists, the search for the closing tag starts at npos and also yields npos.
    if (abre == std::string::npos || fim == std::string::npos)
      break;
    r.push_back(xml.substr(abre + 1, fim - abre - 1));
    // Goes on from the closing tag, whose "</" cannot match "<" plus the name, so the contents
    // just taken are not scanned again.
    p = fim;
  }
  return r;
}

// Takes the first match at any depth, so callers first narrow the text to the parent when a name
// occurs in several places, as nrInsc does. An absent element and an empty one both give an empty
// string.
std::string Elemento(const std::string& xml, const std::string& nome) {
  const auto r = Elementos(xml, nome);
  return r.empty() ? std::string() : r.front();
}

// For leaf values only: entities are decoded after the extraction, since decoding a parent first
// could turn escaped text into markup. Tag escapes the value again on output.
std::string Campo(const std::string& xml, const std::string& nome) {
  return DecodificarEntidadesXML(Elemento(xml, nome));
}

// The value is escaped, so nested elements must be concatenated around the call and not passed
// through it.
std::string Tag(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparXML(valor) + "</" + nome + ">";
}

double Centavos(double v) {
  return std::round(v * 100) / 100;
}

std::string Valor(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", Centavos(v));
  return b;
}

// Empty, non-numeric or out-of-range text counts as 0, so an item without a usable value adds
// nothing to a sum instead of stopping the event.
double Numero(const std::string& s) {
  try {
    return s.empty() ? 0 : std::stod(s);
  } catch (...) {
    return 0;
  }
}

// A contribution base: every incidence but "not a base" (00) and "exempt" (01).
bool EhBaseCP(const std::string& cod) {
  return !cod.empty() && cod != "00" && cod != "01";
}

// Income-tax incidences that are bases; 31 and the like are the tax itself.
bool EhBaseIrrf(const std::string& cod) {
  return cod.size() == 2 && cod[0] == '1';
}
bool EhRetencaoIrrf(const std::string& cod) {
  return cod.size() == 2 && cod[0] == '3';
}

std::string Empregador(const std::string& xml) {
  const std::string emp = Elemento(xml, "ideEmpregador");
  return "<ideEmpregador>" + Tag("tpInsc", Campo(emp, "tpInsc")) +
         Tag("nrInsc", Campo(emp, "nrInsc")) + "</ideEmpregador>";
}

// One accumulator per employer, kind of period and period. As indApuracao is part of the key, an
// annual period never mixes with a monthly one.
std::string ChavePeriodo(const std::string& xml) {
  const std::string ide = Elemento(xml, "ideEvento");
  return Campo(Elemento(xml, "ideEmpregador"), "nrInsc") + "|" + Campo(ide, "indApuracao") + "|" +
         Campo(ide, "perApur");
}

const char* const kTpCRSegurado = "108201";
const char* const kTpCRIrrf = "056107";
const double kAliquotaSegurado = 0.11;

} // namespace

void Totalizadores::DefinirAssinante(const std::string& arquivoPfx, const std::string& senha) {
  ssl_.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl_.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl_.SetSSLDgst(TSSLDgst::dgstSHA256);
  ssl_.SetArquivoPFX(arquivoPfx);
  ssl_.SetSenha(senha);
  assinante_ = true;
}

std::string Totalizadores::Processar(const std::string& evento, const std::string& versao,
                                     const std::string& xml, const std::string& recibo) {
  // Rubrics are learnt before the signer is checked, so the incidences are known even if
  // DefinirAssinante is called later.
  if (evento == "evtTabRubrica") {
    RegistrarRubrica(xml);
    return {};
  }
  if (!assinante_ || (evento != "evtRemun" && evento != "evtFechaEvPer"))
    return {};
  // The first use creates an empty period, so a closing event with no remuneration before it still
  // gets its totalizers. The sums only grow: each call with an evtRemun adds its values again, so
  // the caller decides what counts once.
  Periodo& periodo = periodos_[ChavePeriodo(xml)];
  // C++ does not fix which operand runs first, though S-5001 comes first in the text. That is
  // harmless for the sums, because S5001 changes bases and vrDescCP while S5002 changes only
  // vrIrrf.
  if (evento == "evtRemun")
    return S5001(versao, xml, recibo, periodo) + S5002(versao, xml, recibo, periodo);
  return S5011(versao, xml, recibo, periodo) + S5012(versao, xml, recibo, periodo);
}

void Totalizadores::RegistrarRubrica(const std::string& xml) {
  const std::string ide = Elemento(xml, "ideRubrica");
  const std::string dados = Elemento(xml, "dadosRubrica");
  // An event without rubric data leaves the incidences stored earlier as they are.
  if (ide.empty() || dados.empty())
    return;
  // The key must be built exactly as in IncidenciasDe. It holds no validity dates, so the last
  // event received for a rubric replaces the former codes.
  Incidencias& i = rubricas_[Campo(ide, "codRubr") + "|" + Campo(ide, "ideTabRubr")];
  i.codIncCP = Campo(dados, "codIncCP");
  i.codIncIRRF = Campo(dados, "codIncIRRF");
}

const Totalizadores::Incidencias& Totalizadores::IncidenciasDe(const std::string& item) const {
  // Static because a reference to it is returned. Its codes are empty, which every incidence test
  // rejects, so items of an unknown rubric enter no sum.
  static const Incidencias desconhecida;
  const auto it = rubricas_.find(Campo(item, "codRubr") + "|" + Campo(item, "ideTabRubr"));
  return it == rubricas_.end() ? desconhecida : it->second;
}

// Signed, without the XML declaration: it goes inside the processing result.
std::string Totalizadores::Tot(const std::string& tipo, const std::string& evento,
                               const std::string& versao, const std::string& conteudo) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char agora[16];
  std::strftime(agora, sizeof agora, "%Y%m%d%H%M%S", &tm);
  const long n = ++sequencia_;
  char id[48];
  // The Id has 36 characters: "ID1", 14 digits of the sequence, 14 of the local time and 5 more of
  // the sequence. With n = 100007 the last part is 00007, but the first still holds the whole
  // number, which keeps Ids apart within the same second.
  std::snprintf(id, sizeof id, "ID1%014ld%s%05ld", n, agora, n % 100000);
  const std::string xml = "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/" + evento + "/v" +
                          versao + "\"><" + evento + " Id=\"" + id + "\">" + conteudo + "</" +
                          evento + "></eSocial>";
  std::string assinado = ssl_.Assinar(xml, "eSocial", evento, "", "", "", "ID");
  // A declaration is allowed only at the very start of an XML document, so it is cut through its
  // "?>" before the document is nested in "tot".
  if (assinado.starts_with("<?xml"))
    assinado.erase(0, assinado.find("?>") + 2);
  return "<tot tipo=\"" + tipo + "\">" + assinado + "</tot>";
}

// Bases by establishment, workplace and category, each the sum of its rubrics by incidence.
std::string Totalizadores::S5001(const std::string& versao, const std::string& xml,
                                 const std::string& recibo, Periodo& periodo) {
  const std::string ide = Elemento(xml, "ideEvento");
  const bool anual = Campo(ide, "indApuracao") == "2";
  std::string estabs;
  double baseMensal = 0;
  for (const std::string& dm : Elementos(xml, "dmDev")) {
    const std::string codCateg = Campo(dm, "codCateg");
    for (const std::string& est : Elementos(Elemento(dm, "infoPerApur"), "ideEstabLot")) {
      std::string categ = "<infoCategIncid>";
      // Starts anew for each establishment and workplace and adds up all of its remunPerApur
      // blocks, giving one infoBaseCS per incidence code.
      std::map<std::string, double> porIncidencia;
      std::string matricula;
      for (const std::string& rem : Elementos(est, "remunPerApur")) {
        if (matricula.empty())
          matricula = Campo(rem, "matricula");
        for (const std::string& item : Elementos(rem, "itensRemun")) {
          const std::string cod = IncidenciasDe(item).codIncCP;
          if (EhBaseCP(cod))
            porIncidencia[cod] += Numero(Campo(item, "vrRubr"));
        }
      }
      if (!matricula.empty())
        categ += Tag("matricula", matricula);
      categ += Tag("codCateg", codCateg);
      for (const auto& [cod, valor] : porIncidencia) {
        categ += "<infoBaseCS>" + Tag("ind13", anual || cod == "12" ? "1" : "0") +
                 Tag("tpValor", std::to_string(std::stoi(cod))) + Tag("valor", Valor(valor)) +
                 "</infoBaseCS>";
        // Other incidences are reported above but do not enter the base on which the contribution
        // is computed.
        if (cod == "11" || cod == "12")
          baseMensal += valor;
      }
      categ += "</infoCategIncid>";
      const std::string chave = Campo(est, "tpInsc") + "|" + Campo(est, "nrInsc");
      // Indexing inserts a zero for a missing code, so this must stay after the loop that writes
      // infoBaseCS, or empty bases would be written. The entry is made even for a zero sum, so
      // S5011 lists the workplace anyway.
      periodo.bases[chave][Campo(est, "codLotacao")][codCateg] +=
          porIncidencia["11"] + porIncidencia["12"];
      estabs += "<ideEstabLot>" + Tag("tpInsc", Campo(est, "tpInsc")) +
                Tag("nrInsc", Campo(est, "nrInsc")) + Tag("codLotacao", Campo(est, "codLotacao")) +
                categ + "</ideEstabLot>";
    }
  }
  if (estabs.empty())
    return {};
  // Rounded per event before it is added, so the period total matches the documents sent. Two
  // events with a base of 100.05 give 11.01 each and 22.02 together, while 11% of 200.10 would
  // round to 22.01.
  const double contribuicao = Centavos(baseMensal * kAliquotaSegurado);
  periodo.vrDescCP += contribuicao;
  std::string c =
      "<ideEvento>" + Tag("nrRecArqBase", recibo) + Tag("indApuracao", Campo(ide, "indApuracao")) +
      Tag("perApur", Campo(ide, "perApur")) + "</ideEvento>" + Empregador(xml) +
      "<ideTrabalhador>" + Tag("cpfTrab", Campo(Elemento(xml, "ideTrabalhador"), "cpfTrab")) +
      "</ideTrabalhador>";
  if (baseMensal > 0)
    c += "<infoCpCalc>" + Tag("tpCR", kTpCRSegurado) + Tag("vrCpSeg", Valor(contribuicao)) +
         Tag("vrDescSeg", Valor(contribuicao)) + "</infoCpCalc>";
  c += "<infoCp>" + estabs + "</infoCp>";
  return Tot("S5001", "evtBasesTrab", versao, c);
}

// Only where a rubric has income-tax incidence: its bases and the tax withheld by category.
std::string Totalizadores::S5002(const std::string& versao, const std::string& xml,
                                 const std::string& recibo, Periodo& periodo) {
  std::string infos;
  for (const std::string& dm : Elementos(xml, "dmDev")) {
    std::map<std::string, double> bases;
    double retido = 0;
    // Items are taken from all establishments of the payment at once, as this document groups by
    // category only. Code 11 adds to a base, 31 to the tax withheld, and other first digits are
    // ignored.
    for (const std::string& item : Elementos(Elemento(dm, "infoPerApur"), "itensRemun")) {
      const std::string cod = IncidenciasDe(item).codIncIRRF;
      if (EhBaseIrrf(cod))
        bases[cod] += Numero(Campo(item, "vrRubr"));
      else if (EhRetencaoIrrf(cod))
        retido += Numero(Campo(item, "vrRubr"));
    }
    // A payment without any base is left out whole, and its withheld amounts do not reach the
    // period's total either.
    if (bases.empty())
      continue;
    infos += "<infoIrrf>" + Tag("codCateg", Campo(dm, "codCateg")) + Tag("indResBr", "S");
    for (const auto& [cod, valor] : bases)
      infos += "<basesIrrf>" + Tag("tpValor", std::to_string(std::stoi(cod))) +
               Tag("valor", Valor(valor)) + "</basesIrrf>";
    if (retido > 0)
      infos += "<irrf>" + Tag("tpCR", kTpCRIrrf) + Tag("vrIrrfDesc", Valor(retido)) + "</irrf>";
    infos += "</infoIrrf>";
    periodo.vrIrrf += retido;
  }
  if (infos.empty())
    return {};
  const std::string ide = Elemento(xml, "ideEvento");
  return Tot("S5002", "evtIrrfBenef", versao,
             "<ideEvento>" + Tag("nrRecArqBase", recibo) + Tag("perApur", Campo(ide, "perApur")) +
                 "</ideEvento>" + Empregador(xml) + "<ideTrabalhador>" +
                 Tag("cpfTrab", Campo(Elemento(xml, "ideTrabalhador"), "cpfTrab")) +
                 "</ideTrabalhador>" + infos);
}

// The period's contribution bases by establishment, workplace and category.
std::string Totalizadores::S5011(const std::string& versao, const std::string& xml,
                                 const std::string& recibo, const Periodo& periodo) {
  const std::string ide = Elemento(xml, "ideEvento");
  // Only the employer and period come from the closing event; the amounts are those S5001 gathered
  // under the same ChavePeriodo. A period counts as having information once it has one
  // establishment, even with a zero base.
  std::string c = "<ideEvento>" + Tag("indApuracao", Campo(ide, "indApuracao")) +
                  Tag("perApur", Campo(ide, "perApur")) + "</ideEvento>" + Empregador(xml) +
                  "<infoCS>" + Tag("nrRecArqBase", recibo) +
                  Tag("indExistInfo", periodo.bases.empty() ? "3" : "1");
  if (periodo.vrDescCP > 0)
    c += "<infoCPSeg>" + Tag("vrDescCP", Valor(periodo.vrDescCP)) +
         Tag("vrCpSeg", Valor(periodo.vrDescCP)) + "</infoCPSeg>";
  c += "<infoContrib>" + Tag("classTrib", "99") + "</infoContrib>";
  for (const auto& [estab, lotacoes] : periodo.bases) {
    // Undoes the key made in S5001: "1|12345678" gives tpInsc 1 and nrInsc 12345678.
    const std::size_t barra = estab.find('|');
    c += "<ideEstab>" + Tag("tpInsc", estab.substr(0, barra)) +
         Tag("nrInsc", estab.substr(barra + 1));
    for (const auto& [lotacao, categorias] : lotacoes) {
      c += "<ideLotacao>" + Tag("codLotacao", lotacao) + Tag("fpas", "515") +
           Tag("codTercs", "0115");
      for (const auto& [categ, base] : categorias) {
        c += "<basesRemun>" + Tag("indIncid", "1") + Tag("codCateg", categ) + "<basesCp>" +
             Tag("vrBcCp00", Valor(base));
        // Values this service does not compute are still written, as zeros, in the order of this
        // list.
        for (const char* t : {"vrBcCp15", "vrBcCp20", "vrBcCp25", "vrSuspBcCp00", "vrSuspBcCp15",
                              "vrSuspBcCp20", "vrSuspBcCp25", "vrDescSest", "vrCalcSest",
                              "vrDescSenat", "vrCalcSenat", "vrSalFam", "vrSalMat"})
          c += Tag(t, "0.00");
        c += "</basesCp></basesRemun>";
      }
      c += "</ideLotacao>";
    }
    c += "</ideEstab>";
  }
  if (periodo.vrDescCP > 0)
    c += "<infoCRContrib>" + Tag("tpCR", kTpCRSegurado) + Tag("vrCR", Valor(periodo.vrDescCP)) +
         Tag("vrCRSusp", "0.00") + "</infoCRContrib>";
  c += "</infoCS>";
  return Tot("S5011", "evtCS", versao, c);
}

std::string Totalizadores::S5012(const std::string& versao, const std::string& xml,
                                 const std::string& recibo, const Periodo& periodo) {
  // Rests on vrIrrf alone, the tax withheld that S5002 added up: a period with bases but no
  // withholding gets "3" and no infoCRContrib.
  std::string c = "<ideEvento>" + Tag("perApur", Campo(Elemento(xml, "ideEvento"), "perApur")) +
                  "</ideEvento>" + Empregador(xml) + "<infoIRRF>" + Tag("nrRecArqBase", recibo) +
                  Tag("indExistInfo", periodo.vrIrrf > 0 ? "1" : "3");
  if (periodo.vrIrrf > 0)
    c += "<infoCRContrib>" + Tag("tpCR", kTpCRIrrf) + Tag("vrCR", Valor(periodo.vrIrrf)) +
         "</infoCRContrib>";
  return Tot("S5012", "evtIrrf", versao, c + "</infoIRRF>");
}

} // namespace esocialsvc
