// The readings both eSocial answers share: fields that report what they could not read instead
// of stopping, status, occurrences, reception data and the receipt's contract summary.

#include "esocial/transmission/pcesRetornoClass.h"

#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

#include "platform/FormatSettings.h"

#include <climits>
#include <cstdint>
#include <exception>

// ------------------------------------------------------------------------------- readings

bool TLeituraRetorno::Grupo(int Nivel, const std::string& Tag, int Item) {
  if (!FLeitor.Localizar(Nivel, Tag, "", Item))
    return false;
  // Changed only when the group was found, so after a failed search for an optional group,
  // messages go on naming the last group that was there.
  FGrupoAtual = Tag;
  return true;
}

// Appends to the string the caller handed to the constructor: the event's own ErroLeitura in
// LerEvento, a local text in the batch head. The line break goes before each message but the
// first, so the text never ends in one. A bad code in the status reads "<cdResposta> em <status>:
// ..."; before any group is found the "em" part is left out.
void TLeituraRetorno::Erro(const std::string& Tag, const std::string& Msg) {
  if (!FErros.empty())
    FErros += "\r\n";
  FErros += "<" + Tag + ">" + (FGrupoAtual.empty() ? "" : " em <" + FGrupoAtual + ">") + ": " + Msg;
}

void TLeituraRetorno::Texto(const std::string& Tag, std::string& Campo) {
  Campo = Texto(Tag);
}

// Unlike the number and date readings, this one catches nothing: an exception raised here goes up
// to the handler of LerXml or LerEvento.
std::string TLeituraRetorno::Texto(const std::string& Tag) {
  return FLeitor.rCampo(TpcnTipoCampo::tcStr, Tag).ComoTexto();
}

// Brings a numeric code to the form the tables use: "+02" skips the sign, then the zero, and gives
// "2". Text holding anything but digits after the optional "+", such as "1A" or "-2", comes back
// as it was, for the table to accept or refuse.
std::string TLeituraRetorno::TextoDeCodigo(const std::string& Tag) {
  std::string t = Texto(Tag);
  const std::size_t digitos = t.starts_with('+') ? 1 : 0;
  // The size test catches both the empty text, which LerCodigo takes as an absent field, and a
  // lone "+", which stays and is looked up as it is.
  if (t.size() == digitos || t.find_first_not_of("0123456789", digitos) != std::string::npos)
    return t;
  const std::size_t p = t.find_first_not_of('0', digitos);
  // All zeros, as in "00", must give "0": an empty result would make LerCodigo treat the code as
  // absent.
  return p == std::string::npos ? "0" : t.substr(p);
}

void TLeituraRetorno::Inteiro(const std::string& Tag, int& Campo) {
  try {
    // Read in 64 bits so that a value too large for an int can be seen before it is narrowed:
    // 3000000000 is above INT_MAX, the throw below lands in this method's own catch, and Campo
    // keeps its value.
    std::int64_t v = 0;
    FLeitor.rCampo(TpcnTipoCampo::tcInt, Tag).ComoInteiro(v);
    if (v < INT_MIN || v > INT_MAX)
      throw platform::EConvertError(std::to_string(v) + " excede o limite de um inteiro");
    Campo = static_cast<int>(v);
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraRetorno::Decimal(const std::string& Tag, double& Campo) {
  try {
    // Converted into a local first, so a conversion that fails halfway cannot touch Campo.
    double v = 0;
    FLeitor.rCampo(TpcnTipoCampo::tcDe2, Tag).ComoReal(v);
    Campo = v;
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraRetorno::InteiroDeTexto(const std::string& Tag, int& Campo) {
  const std::string texto = Texto(Tag);
  if (texto.empty()) {
    Campo = 0;
    return;
  }
  int v = 0;
  // The character test comes first, so only digits and signs reach the conversion; "12a" is
  // reported and Campo stays as it was, while an empty text has already set it to 0.
  if (texto.find_first_not_of("+-0123456789") != std::string::npos ||
      !platform::TryStrToInt(texto, v)) {
    Erro(Tag, "'" + texto + "' não é um inteiro válido");
    return;
  }
  Campo = v;
}

void TLeituraRetorno::Data(const std::string& Tag, platform::TDateTime& Campo) {
  try {
    // The assignment happens only once the conversion has returned, so a malformed date leaves the
    // earlier value in place.
    Campo = FLeitor.rCampo(TpcnTipoCampo::tcDat, Tag).ComoDataHora();
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraRetorno::DataHora(const std::string& Tag, platform::TDateTime& Campo) {
  try {
    Campo = FLeitor.rCampo(TpcnTipoCampo::tcDatHor, Tag).ComoDataHora();
  } catch (const std::exception& e) {
    Erro(Tag, e.what());
  }
}

void TLeituraRetorno::Inscricao(TInscricao& Inscricao) {
  Codigo("tpInsc", Inscricao.TpInsc, StrTotpTpInsc);
  Texto("nrInsc", Inscricao.NrInsc);
}

namespace retorno {

namespace {

bool EhBranco(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// TLeituraNormalizada calls this before it swaps the reader's text, so when it raises on malformed
// XML the reader still holds what was received.
std::string TextoParaLeitura(const std::string& Xml, std::string_view Intacto) {
  return TextoXmlParaLeitura(Xml, Intacto);
}

// Scans for Nome and accepts a hit only with a blank before it and, blanks aside, "=" and a quote
// after it; any other hit is passed over and the scan goes on one character further. With
// SoPrimeiraTag the scan stops at the first ">", or covers the whole text when there is none.
std::string AtributoXml(const std::string& Texto, const std::string& Nome, bool SoPrimeiraTag) {
  const std::string_view tag =
      SoPrimeiraTag ? std::string_view(Texto).substr(0, Texto.find('>')) : std::string_view(Texto);
  for (std::size_t p = tag.find(Nome); p != std::string::npos; p = tag.find(Nome, p + 1)) {
    // Keeps "Id" from matching the end of a longer name such as "evtId"; the test for 0 also
    // prevents reading before the start of the text.
    if (p == 0 || !EhBranco(tag[p - 1]))
      continue;
    std::size_t q = p + Nome.size();
    while (q < tag.size() && EhBranco(tag[q]))
      ++q;
    // A longer name that merely begins with Nome ends here: for "tipo", the "X" of "tipoX=" is
    // neither blank nor "=".
    if (q >= tag.size() || tag[q] != '=')
      continue;
    ++q;
    while (q < tag.size() && EhBranco(tag[q]))
      ++q;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\''))
      continue;
    // The closing quote must be the same character as the opening one, so an apostrophe inside a
    // double-quoted value belongs to the value. An unclosed value gives empty at once, with no
    // search for a later match.
    const std::size_t fecha = tag.find(tag[q], q + 1);
    if (fecha == std::string::npos)
      return {};
    return platform::Trim(DecodificarEntidadesXML(tag.substr(q + 1, fecha - q - 1)));
  }
  return {};
}

void LerOcorrencias(TLeituraRetorno& L, int Nivel, TOcorrenciasCollection& Ocorrencias) {
  if (!L.Grupo(Nivel, "ocorrencias"))
    return;
  // Each item found becomes the current group, so the caller must have read its own fields before
  // calling this. With the status at level 2, "ocorrencias" is at 3 and each "ocorrencia" at 4.
  L.Lista(Nivel + 1, "ocorrencia", Ocorrencias, [&](TOcorrenciasCollectionItem& o) {
    L.Inteiro("codigo", o.Codigo);
    L.Texto("descricao", o.Descricao);
    // Tipo is a std::uint8_t, so this takes the template overload: 300 is reported as out of range
    // instead of being cut to 44.
    L.Inteiro("tipo", o.Tipo);
    L.Texto("localizacao", o.Localizacao);
  });
}

void LerStatus(TLeituraRetorno& L, int Nivel, TStatus& Status) {
  if (!L.Grupo(Nivel, "status"))
    return;
  L.Inteiro("cdResposta", Status.cdResposta);
  L.Texto("descResposta", Status.descResposta);
  L.Inteiro("tempoEstimadoConclusao", Status.tempoEstimadoConclusao);
  // Stays last: it moves the current group down to the occurrences, and a status field read after
  // it would be looked for there.
  LerOcorrencias(L, Nivel + 1, Status.Ocorrencias);
}

void LerDadosRecepcaoLote(TLeituraRetorno& L, int Nivel, TDadosRecepcaoLote& Dados) {
  if (!L.Grupo(Nivel, "dadosRecepcaoLote"))
    return;
  L.DataHora("dhRecepcao", Dados.dhRecepcao);
  L.Texto("versaoAplicativoRecepcao", Dados.versaoAplicRecepcao);
  L.Texto("protocoloEnvio", Dados.Protocolo);
}

// Level 1 must already hold the answer's root element, as both LerXml methods ensure. The four
// groups are sought independently, so a missing one leaves its record untouched and the rest are
// still read.
void LerCabecalhoDoLote(TLeituraRetorno& L, TInscricao& Empregador, TInscricao& Transmissor,
                        TStatus& Status, TDadosRecepcaoLote& Recepcao) {
  if (L.Grupo(2, "ideEmpregador"))
    L.Inscricao(Empregador);
  if (L.Grupo(2, "ideTransmissor"))
    L.Inscricao(Transmissor);
  LerStatus(L, 2, Status);
  LerDadosRecepcaoLote(L, 2, Recepcao);
}

namespace {

// The base date is a date in the answer's schema and a month in the admission; the month is
// what the contract keeps. A bare number is taken as the month itself.
void LerMesDaDataBase(TLeituraRetorno& L, int& Mes) {
  // "2018-05-01" has a hyphen and goes through the date reading, giving 5; a plain "5" is read as
  // a number. An absent field has no hyphen either and takes the number path.
  if (L.Texto("dtBase").find('-') == std::string::npos) {
    L.Inteiro("dtBase", Mes);
    return;
  }
  platform::TDateTime data = 0;
  // Data tells of a failure only by adding to the error text, so an unchanged text is the sign
  // that a date was read; otherwise Mes keeps its value rather than the month of the initial 0.
  const std::string antes = L.Erros();
  L.Data("dtBase", data);
  if (L.Erros() == antes)
    Mes = platform::DecodeDate(data).month;
}

void LerHorContratual(TLeituraRetorno& L, int Nivel, THorContratualConsulta& h) {
  if (!L.Grupo(Nivel, "horContratual"))
    return;
  L.Decimal("qtdHrsSem", h.QtdHrsSem);
  L.Codigo("tpJornada", h.TpJornada, StrTotpTpJornada);
  L.Texto("dscTpJorn", h.DscTpJorn);
  L.Codigo("tmpParc", h.tmpParc, StrTotpTmpParc);
  // The weekly fields above are read before this list because it changes the current group. For a
  // receipt's contract at level 7, "horContratual" is at 8, "horario" at 9 and "horarioIntervalo"
  // at 10.
  L.Lista(Nivel + 1, "horario", h.horario, [&](THorarioConsultaCollectionItem& i) {
    L.Codigo("dia", i.dia, StrTotpTpDia);
    L.Texto("codHorContrat", i.codHorContrat);
    L.Texto("hrEntr", i.hrEntr);
    L.Texto("hrSaida", i.hrSaida);
    L.Inteiro("durJornada", i.durJornada);
    L.Texto("perHorFlexivel", i.perHorFlexivel);
    // Last within the day: once an interval is found it is the current group, and the day's own
    // fields would no longer be read from the day.
    L.Lista(Nivel + 2, "horarioIntervalo", i.horarioIntervalo,
            [&](THorarioIntervaloCollectionItem& iv) {
              L.Codigo("tpInterv", iv.tpInterv, StrTotpTpIntervalo);
              L.Inteiro("durInterv", iv.durInterv);
              L.Texto("iniInterv", iv.iniInterv);
              L.Texto("termInterv", iv.termInterv);
            });
  });
}

void LerInfoContrato(TLeituraRetorno& L, int Nivel, TinfoContratoConsulta& c) {
  if (!L.Grupo(Nivel, "infoContrato"))
    return;
  // Read before "cargo" and "funcao" are entered, while "infoContrato" is still the current group.
  L.Texto("codCateg", c.codCateg);
  if (L.Grupo(Nivel + 1, "cargo")) {
    L.Texto("codCargo", c.Cargo.codCargo);
    L.Texto("nmCargo", c.Cargo.nmCargo);
    L.Texto("codCBO", c.Cargo.codCBO);
  }
  if (L.Grupo(Nivel + 1, "funcao")) {
    L.Texto("codFuncao", c.Funcao.codFuncao);
    // The answer's schema names the function's name "dscFuncao".
    L.Texto("dscFuncao", c.Funcao.nmFuncao);
    // "dscFuncao" wins when both tags are present; the other is tried only when it gave nothing.
    if (c.Funcao.nmFuncao.empty())
      L.Texto("nmFuncao", c.Funcao.nmFuncao);
    L.Texto("codCBO", c.Funcao.codCBO);
  }
}

} // namespace

void LerContrato(TLeituraRetorno& L, int Nivel, TContrato& c) {
  if (!L.Grupo(Nivel, "contrato"))
    return;
  // The contract's groups are siblings at this level, each sought under the same "contrato", so
  // one that is absent is skipped without affecting the next.
  const int n = Nivel + 1;
  if (L.Grupo(n, "ideEmpregador"))
    L.Inscricao(c.IdeEmpregador);
  if (L.Grupo(n, "trabalhador")) {
    L.Texto("cpfTrab", c.Trabalhador.CpfTrab);
    L.Texto("nisTrab", c.Trabalhador.NisTrab);
    L.Texto("nmTrab", c.Trabalhador.NmTrab);
  }
  if (L.Grupo(n, "infoDeficiencia"))
    L.Texto("infoCota", c.InfoDeficiencia.InfoCota);
  if (L.Grupo(n, "vinculo"))
    L.Texto("matricula", c.Vinculo.Matricula);
  if (L.Grupo(n, "infoCeletista")) {
    L.Data("dtAdm", c.InfoCeletista.DtAdm);
    L.Codigo("tpRegJor", c.InfoCeletista.TpRegJor, StrTotpTpRegJor);
    LerMesDaDataBase(L, c.InfoCeletista.dtBase);
    L.Texto("cnpjSindCategProf", c.InfoCeletista.cnpjSindCategProf);
  }
  if (L.Grupo(n, "infoEstatutario")) {
    L.Data("dtPosse", c.InfoEstatutario.DtPosse);
    L.Data("dtExercicio", c.InfoEstatutario.DtExercicio);
  }
  LerInfoContrato(L, n, c.InfoContrato);
  if (L.Grupo(n, "remuneracao")) {
    L.Decimal("vrSalFx", c.Remuneracao.VrSalFx);
    L.Codigo("undSalFixo", c.Remuneracao.UndSalFixo, StrTotpUndSalFixo);
    L.Texto("dscSalVar", c.Remuneracao.DscSalVar);
  }
  if (L.Grupo(n, "duracao")) {
    L.Codigo("tpContr", c.Duracao.TpContr, StrTotpTpContr);
    L.Data("dtTerm", c.Duracao.dtTerm);
    // The answer's schema spells the tag "clauAsseg"; older answers may carry "clauAssec".
    L.Codigo(L.Texto("clauAsseg").empty() ? "clauAssec" : "clauAsseg", c.Duracao.clauAssec,
             StrTotpSimNao);
  }
  if (L.Grupo(n, "localTrabGeral")) {
    // Read field by field because TLocalTrabGeralConsulta is a record of its own, not the
    // TInscricao that Inscricao fills.
    L.Codigo("tpInsc", c.LocalTrabGeral.TpInsc, StrTotpTpInsc);
    L.Texto("nrInsc", c.LocalTrabGeral.NrInsc);
    L.Texto("cnae", c.LocalTrabGeral.Cnae);
  }
  LerHorContratual(L, n, c.HorContratual);
}

} // namespace retorno
