#include "esocial/transmission/pcesRetornoClass.h"

#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

#include <cctype>
#include <cstdint>

namespace retorno {

namespace {

bool EhBranco(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EhNome(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

struct NomeDeTag {
  std::size_t local = 0; // start of the name without its prefix
  std::size_t fim = 0;   // just after the name
};

// The name that starts at p (after "<" or "</"), with or without a prefix.
NomeDeTag LerNomeDeTag(const std::string& Xml, std::size_t p) {
  NomeDeTag n{p, p};
  while (n.fim < Xml.size() && EhNome(Xml[n.fim]))
    ++n.fim;
  if (n.fim > p && n.fim < Xml.size() && Xml[n.fim] == ':') {
    n.local = n.fim + 1;
    n.fim = n.local;
    while (n.fim < Xml.size() && EhNome(Xml[n.fim]))
      ++n.fim;
  }
  return n;
}

// Where the end tag of the element Nome begins, from p on.
std::size_t FimDoElemento(const std::string& Xml, std::string_view Nome, std::size_t p) {
  for (p = Xml.find("</", p); p != std::string::npos; p = Xml.find("</", p + 2)) {
    const NomeDeTag n = LerNomeDeTag(Xml, p + 2);
    if (std::string_view(Xml).substr(n.local, n.fim - n.local) == Nome)
      return p;
  }
  return std::string::npos;
}

} // namespace

std::string TextoParaLeitura(const std::string& Xml, std::string_view Intacto) {
  std::string r;
  r.reserve(Xml.size());
  std::size_t i = 0;
  for (std::size_t lt = Xml.find('<'); lt != std::string::npos; lt = Xml.find('<', i)) {
    const bool fecha = lt + 1 < Xml.size() && Xml[lt + 1] == '/';
    const NomeDeTag n = LerNomeDeTag(Xml, lt + (fecha ? 2 : 1));
    r.append(Xml, i, lt - i).append(fecha ? "</" : "<").append(Xml, n.local, n.fim - n.local);
    i = n.fim;
    if (i < Xml.size() && EhBranco(Xml[i])) {
      r += ' ';
      ++i;
    }
    if (fecha || Intacto.empty() ||
        std::string_view(Xml).substr(n.local, n.fim - n.local) != Intacto)
      continue;
    const std::size_t gt = Xml.find('>', i);
    if (gt == std::string::npos || Xml[gt - 1] == '/')
      continue;
    const std::size_t fim = FimDoElemento(Xml, Intacto, gt);
    if (fim == std::string::npos)
      continue;
    r.append(Xml, i, fim - i);
    i = fim;
  }
  return r.append(Xml, i);
}

std::string AtributoXml(const std::string& Texto, const std::string& Nome, bool SoPrimeiraTag) {
  const std::string_view tag =
      SoPrimeiraTag ? std::string_view(Texto).substr(0, Texto.find('>')) : std::string_view(Texto);
  for (std::size_t p = tag.find(Nome); p != std::string::npos; p = tag.find(Nome, p + 1)) {
    if (p == 0 || !EhBranco(tag[p - 1]))
      continue;
    std::size_t q = p + Nome.size();
    while (q < tag.size() && EhBranco(tag[q]))
      ++q;
    if (q >= tag.size() || tag[q] != '=')
      continue;
    ++q;
    while (q < tag.size() && EhBranco(tag[q]))
      ++q;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\''))
      continue;
    const std::size_t fecha = tag.find(tag[q], q + 1);
    if (fecha == std::string::npos)
      return {};
    return DecodificarEntidadesXML(tag.substr(q + 1, fecha - q - 1));
  }
  return {};
}

std::string Texto(TLeitor& Leitor, const std::string& Tag) {
  return Leitor.rCampo(TpcnTipoCampo::tcStr, Tag).ComoTexto();
}

std::string TextoDeCodigo(TLeitor& Leitor, const std::string& Tag) {
  std::string t = Texto(Leitor, Tag);
  const std::size_t digitos = t.starts_with('+') ? 1 : 0;
  if (t.size() == digitos || t.find_first_not_of("0123456789", digitos) != std::string::npos)
    return t;
  const std::size_t p = t.find_first_not_of('0', digitos);
  return p == std::string::npos ? "0" : t.substr(p);
}

int Inteiro(TLeitor& Leitor, const std::string& Tag) {
  std::int64_t v = 0;
  Leitor.rCampo(TpcnTipoCampo::tcInt, Tag).ComoInteiro(v);
  return static_cast<int>(v);
}

double Decimal(TLeitor& Leitor, const std::string& Tag) {
  double v = 0;
  Leitor.rCampo(TpcnTipoCampo::tcDe2, Tag).ComoReal(v);
  return v;
}

platform::TDateTime Data(TLeitor& Leitor, const std::string& Tag) {
  return Leitor.rCampo(TpcnTipoCampo::tcDat, Tag).ComoDataHora();
}

platform::TDateTime DataHora(TLeitor& Leitor, const std::string& Tag) {
  return Leitor.rCampo(TpcnTipoCampo::tcDatHor, Tag).ComoDataHora();
}

void LerInscricao(TLeitor& Leitor, TInscricao& Inscricao) {
  Inscricao.TpInsc = Codigo(Leitor, "tpInsc", StrTotpTpInsc);
  Inscricao.NrInsc = Texto(Leitor, "nrInsc");
}

void LerOcorrencias(TLeitor& Leitor, int Nivel, TOcorrenciasCollection& Ocorrencias) {
  if (Leitor.rExtrai(Nivel, "ocorrencias").empty())
    return;
  for (int k = 1; !Leitor.rExtrai(Nivel + 1, "ocorrencia", "", k).empty(); ++k) {
    TOcorrenciasCollectionItem& o = Ocorrencias.Add();
    o.Codigo = Inteiro(Leitor, "codigo");
    o.Descricao = Texto(Leitor, "descricao");
    o.Tipo = static_cast<std::uint8_t>(Inteiro(Leitor, "tipo"));
    o.Localizacao = Texto(Leitor, "localizacao");
  }
}

void LerStatus(TLeitor& Leitor, int Nivel, TStatus& Status) {
  if (Leitor.rExtrai(Nivel, "status").empty())
    return;
  Status.cdResposta = Inteiro(Leitor, "cdResposta");
  Status.descResposta = Texto(Leitor, "descResposta");
  Status.tempoEstimadoConclusao = Inteiro(Leitor, "tempoEstimadoConclusao");
  LerOcorrencias(Leitor, Nivel + 1, Status.Ocorrencias);
}

void LerDadosRecepcaoLote(TLeitor& Leitor, int Nivel, TDadosRecepcaoLote& Dados) {
  if (Leitor.rExtrai(Nivel, "dadosRecepcaoLote").empty())
    return;
  Dados.dhRecepcao = DataHora(Leitor, "dhRecepcao");
  Dados.versaoAplicRecepcao = Texto(Leitor, "versaoAplicativoRecepcao");
  Dados.Protocolo = Texto(Leitor, "protocoloEnvio");
}

namespace {

// The base date is a date in the answer's schema and a month in the admission; the month is
// what the contract keeps. A bare number is taken as the month itself.
int MesDaDataBase(TLeitor& Leitor) {
  const std::string t = Texto(Leitor, "dtBase");
  if (t.find('-') != std::string::npos)
    return platform::DecodeDate(Data(Leitor, "dtBase")).month;
  return Inteiro(Leitor, "dtBase");
}

// The answer's schema spells the tag "clauAsseg"; older answers may carry "clauAssec".
tpSimNao ClausulaAssecuratoria(TLeitor& Leitor) {
  const std::string tag = Texto(Leitor, "clauAsseg").empty() ? "clauAssec" : "clauAsseg";
  return Codigo(Leitor, tag, StrTotpSimNao);
}

void LerHorContratual(TLeitor& Leitor, int Nivel, THorContratualConsulta& h) {
  if (Leitor.rExtrai(Nivel, "horContratual").empty())
    return;
  h.QtdHrsSem = Decimal(Leitor, "qtdHrsSem");
  h.TpJornada = Codigo(Leitor, "tpJornada", StrTotpTpJornada);
  h.DscTpJorn = Texto(Leitor, "dscTpJorn");
  h.tmpParc = Codigo(Leitor, "tmpParc", StrTotpTmpParc);
  for (int k = 1; !Leitor.rExtrai(Nivel + 1, "horario", "", k).empty(); ++k) {
    THorarioConsultaCollectionItem& i = h.horario.Add();
    i.dia = Codigo(Leitor, "dia", StrTotpTpDia);
    i.codHorContrat = Texto(Leitor, "codHorContrat");
    i.hrEntr = Texto(Leitor, "hrEntr");
    i.hrSaida = Texto(Leitor, "hrSaida");
    i.durJornada = Inteiro(Leitor, "durJornada");
    i.perHorFlexivel = Texto(Leitor, "perHorFlexivel");
    for (int m = 1; !Leitor.rExtrai(Nivel + 2, "horarioIntervalo", "", m).empty(); ++m) {
      THorarioIntervaloCollectionItem& iv = i.horarioIntervalo.Add();
      iv.tpInterv = Codigo(Leitor, "tpInterv", StrTotpTpIntervalo);
      iv.durInterv = Inteiro(Leitor, "durInterv");
      iv.iniInterv = Texto(Leitor, "iniInterv");
      iv.termInterv = Texto(Leitor, "termInterv");
    }
  }
}

void LerInfoContrato(TLeitor& Leitor, int Nivel, TinfoContratoConsulta& c) {
  if (Leitor.rExtrai(Nivel, "infoContrato").empty())
    return;
  c.codCateg = Texto(Leitor, "codCateg");
  if (!Leitor.rExtrai(Nivel + 1, "cargo").empty()) {
    c.Cargo.codCargo = Texto(Leitor, "codCargo");
    c.Cargo.nmCargo = Texto(Leitor, "nmCargo");
    c.Cargo.codCBO = Texto(Leitor, "codCBO");
  }
  if (!Leitor.rExtrai(Nivel + 1, "funcao").empty()) {
    c.Funcao.codFuncao = Texto(Leitor, "codFuncao");
    // The answer's schema names the function's name "dscFuncao".
    c.Funcao.nmFuncao = Texto(Leitor, "dscFuncao");
    if (c.Funcao.nmFuncao.empty())
      c.Funcao.nmFuncao = Texto(Leitor, "nmFuncao");
    c.Funcao.codCBO = Texto(Leitor, "codCBO");
  }
}

} // namespace

void LerContrato(TLeitor& Leitor, int Nivel, TContrato& c) {
  if (Leitor.rExtrai(Nivel, "contrato").empty())
    return;
  const int n = Nivel + 1;
  if (!Leitor.rExtrai(n, "ideEmpregador").empty())
    LerInscricao(Leitor, c.IdeEmpregador);
  if (!Leitor.rExtrai(n, "trabalhador").empty()) {
    c.Trabalhador.CpfTrab = Texto(Leitor, "cpfTrab");
    c.Trabalhador.NisTrab = Texto(Leitor, "nisTrab");
    c.Trabalhador.NmTrab = Texto(Leitor, "nmTrab");
  }
  if (!Leitor.rExtrai(n, "infoDeficiencia").empty())
    c.InfoDeficiencia.InfoCota = Texto(Leitor, "infoCota");
  if (!Leitor.rExtrai(n, "vinculo").empty())
    c.Vinculo.Matricula = Texto(Leitor, "matricula");
  if (!Leitor.rExtrai(n, "infoCeletista").empty()) {
    c.InfoCeletista.DtAdm = Data(Leitor, "dtAdm");
    c.InfoCeletista.TpRegJor = Codigo(Leitor, "tpRegJor", StrTotpTpRegJor);
    c.InfoCeletista.dtBase = MesDaDataBase(Leitor);
    c.InfoCeletista.cnpjSindCategProf = Texto(Leitor, "cnpjSindCategProf");
  }
  if (!Leitor.rExtrai(n, "infoEstatutario").empty()) {
    c.InfoEstatutario.DtPosse = Data(Leitor, "dtPosse");
    c.InfoEstatutario.DtExercicio = Data(Leitor, "dtExercicio");
  }
  LerInfoContrato(Leitor, n, c.InfoContrato);
  if (!Leitor.rExtrai(n, "remuneracao").empty()) {
    c.Remuneracao.VrSalFx = Decimal(Leitor, "vrSalFx");
    c.Remuneracao.UndSalFixo = Codigo(Leitor, "undSalFixo", StrTotpUndSalFixo);
    c.Remuneracao.DscSalVar = Texto(Leitor, "dscSalVar");
  }
  if (!Leitor.rExtrai(n, "duracao").empty()) {
    c.Duracao.TpContr = Codigo(Leitor, "tpContr", StrTotpTpContr);
    c.Duracao.dtTerm = Data(Leitor, "dtTerm");
    c.Duracao.clauAssec = ClausulaAssecuratoria(Leitor);
  }
  if (!Leitor.rExtrai(n, "localTrabGeral").empty()) {
    c.LocalTrabGeral.TpInsc = Codigo(Leitor, "tpInsc", StrTotpTpInsc);
    c.LocalTrabGeral.NrInsc = Texto(Leitor, "nrInsc");
    c.LocalTrabGeral.Cnae = Texto(Leitor, "cnae");
  }
  LerHorContratual(Leitor, n, c.HorContratual);
}

} // namespace retorno
