#include "app/uContextoBuilder.h"

#include "app/eFuncoeseSocial.h"
#include "app/uDMeSocial.h"
#include "esocial/core/pcesCommon.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>

using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

void TContextoBuilder::IniciaEvento(int tipoReg, const std::string& codigo,
                                    const std::string& descricao) {
  i_TIPO_REG = tipoReg;
  Validacoes.sEvento_Codigo = codigo;
  Validacoes.sEvento_Descricao = descricao;
}

void TContextoBuilder::MostraAguarde(const std::string& extra) {
  if (!eMostraMsgAguarde || !OnAguarde)
    return;
  OnAguarde(std::string(SomenteValidar ? "Validando " : "Gerando/Enviando") + " Evento:" +
            Validacoes.sEvento_Codigo + " " + Validacoes.sEvento_Descricao + " " + extra);
}

int TContextoBuilder::OperacaoEnvio() const {
  const int operacao = IndiceOperacao + 1;
  return operacao != 3 && Retificacao ? 4 : operacao;
}

bool TContextoBuilder::RegistraEnvio(const std::string& sTipo, const std::string& sRegistro) {
  return FDM.IncluirRegistro_Vt_Envio(OperacaoEnvio(), i_TIPO_REG, sTipo, Validacoes.sEvento_Codigo,
                                      sRegistro);
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento& ide) const {
  ide.TpAmb = TpAmb;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "1.0";
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento2& ide) const {
  PreencheIdeEvento(static_cast<TIdeEvento&>(ide));
  ide.indRetif = Retificacao ? tpIndRetificacao::ireRetificacao : tpIndRetificacao::ireOriginal;
  ide.NrRecibo = Retificacao ? Recibo : "";
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento3& ide, const std::string& perApur) const {
  PreencheIdeEvento(static_cast<TIdeEvento2&>(ide));
  ide.perApur = perApur;
}

void TContextoBuilder::PreencheIdeEmpregador(TInscricao& ide) const {
  ide.TpInsc = tpTpInsc::tiCNPJ;
  ide.NrInsc = IdEmpregador;
}

std::string TContextoBuilder::SufixoEstabelecimento() {
  const std::string cgc = FDM.DADOS().GetText("CGC");
  return EstaEmBranco(cgc) ? "0001" : platform::Utf8Copy(cgc, 8, 4);
}

std::optional<DbfRecord> TContextoBuilder::Localiza(const std::string& tabela,
                                                    const std::string& flag,
                                                    const std::string& campo,
                                                    const std::string& valor) {
  const std::vector<DbfRecord>& linhas = FDM.LinhasPorChave(tabela, flag, campo, valor);
  if (linhas.empty())
    return std::nullopt;
  return linhas.front();
}

std::string TContextoBuilder::Busca_CodRubr(const std::string& codigo,
                                            std::optional<DbfRecord>* rubrica) {
  // A movement kept as a number (9) names the rubric its table keeps as text ("0009").
  std::optional<DbfRecord> r = LocalizaRegistro("EVENTOS", "ARQ_EVE", "CODIGO_EVE", codigo);
  if (rubrica)
    *rubrica = r;
  if (!r) {
    Validacoes.AdicionaValidacao("Busca_CodRubr", "", codigo);
    return "";
  }
  return r->GetText("CD_ESOCIAL");
}

std::string TContextoBuilder::BuscaLotacao(const std::string& secao) {
  const DbfRowSet secoes = DbfRowSet::InKeyOrder(FDM.Tabela("SECAO"), "FOCODSEC", {"CODIGO_SEC"});
  DbfRowSet busca = secoes;
  if (!busca.Locate({{"CODIGO_SEC", DbfValue::Text(secao)}}))
    return secao;
  if (busca.Current().GetText("SEFIP") == "S")
    return busca.Current().GetText("CD_ESOCIAL");
  for (const DbfRecord& r : secoes.rows())
    if (r.GetText("SEFIP") == "S")
      return r.GetText("CD_ESOCIAL");
  return secoes.rows().back().GetText("CD_ESOCIAL");
}

TCadastrosFuncionario TContextoBuilder::ChecaCadastrosFuncionario(const DbfRecord& funcionario) {
  TCadastrosFuncionario c;
  const std::string sindicato = funcionario.GetText("SINDIC_FUN");
  c.Sindicato = Localiza("SINDICAT", "ARQ_SID", "CODIGO_SID", sindicato);
  if (!c.Sindicato)
    Validacoes.AdicionaValidacao("Sindicato ", "", sindicato);
  // The entity is read from the union found for this employee, never from another one.
  if (c.Sindicato)
    c.Entidade = Localiza("FOENTIDA", "ARQ_ENT", "CODIGO_ENT", c.Sindicato->GetText("CODENTIDA"));
  if (!c.Entidade)
    Validacoes.AdicionaValidacao("Entidade", "", "Sindicato:" + sindicato);

  const std::string funcao = funcionario.GetText("FUNCAO_FUN");
  c.Funcao = Localiza("FUNCAO", "ARQ_FUN", "COD_FUNC", funcao);
  if (!c.Funcao)
    Validacoes.AdicionaValidacao("Função ", "", funcao);

  const std::string horario = funcionario.GetText("HORARIO");
  c.Horario = Localiza("FOHORAR", "ARQ_HOR", "CODIGO_HOR", horario);
  if (!c.Horario)
    Validacoes.AdicionaValidacao("Horario ", "", horario);

  const std::string plano = funcionario.GetText("COD_PLANO");
  if (!EstaEmBranco(plano)) {
    char cinco[16];
    std::snprintf(cinco, sizeof cinco, "%05d", platform::StrToInt(plano));
    c.Plano = Localiza("FOPLANO", "ARQ_EVE", "COD_PLA", cinco);
    if (!c.Plano)
      Validacoes.AdicionaValidacao("Plano de Saude ", "", std::string(cinco) + " não encontrado");
  }
  return c;
}

namespace {

bool SoDigitos(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

[[noreturn]] void NaoConverte(std::string_view campo, const std::string& texto, const char* oQue) {
  throw platform::EConvertError("\"" + texto + "\" não é " + oQue + " (" + std::string(campo) +
                                ")");
}

} // namespace

std::string CampoTexto(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Date:
  case DbfValue::Kind::DateTime:
    return platform::IsZeroDate(v.asDate()) ? "" : platform::DateToStr(v.asDate());
  case DbfValue::Kind::Currency:
    return platform::FormatNumber(v.asNumber(), 2);
  default:
    return v.asText();
  }
}

std::string CampoCodigo(const DbfRecord& r, std::string_view campo, int digitos) {
  const DbfValue v = r.Get(campo);
  std::string texto;
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return "";
  case DbfValue::Kind::Text:
    texto = v.asText();
    if (!SoDigitos(texto))
      return texto;
    break;
  default:
    texto = std::to_string(v.asInteger());
    break;
  }
  if (static_cast<int>(texto.size()) < digitos)
    texto.insert(0, static_cast<size_t>(digitos) - texto.size(), '0');
  return texto;
}

bool CampoEmBranco(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return true;
  case DbfValue::Kind::Text:
    return EstaEmBranco(v.textView());
  case DbfValue::Kind::Date:
  case DbfValue::Kind::DateTime:
    return platform::IsZeroDate(v.asDate());
  default:
    return false;
  }
}

namespace {

// "yyyy-mm-dd" or "yyyymmdd": the forms a date takes in text columns that other programs filled.
bool DataIso(const std::string& texto, platform::TDateTime& data) {
  std::string digitos;
  if (texto.size() == 10 && texto[4] == '-' && texto[7] == '-')
    digitos = texto.substr(0, 4) + texto.substr(5, 2) + texto.substr(8, 2);
  else if (texto.size() == 8)
    digitos = texto;
  if (digitos.size() != 8 || !SoDigitos(digitos))
    return false;
  return platform::TryEncodeDate(std::stoi(digitos.substr(0, 4)), std::stoi(digitos.substr(4, 2)),
                                 std::stoi(digitos.substr(6, 2)), data);
}

} // namespace

platform::TDateTime CampoData(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() == DbfValue::Kind::Date || v.kind() == DbfValue::Kind::DateTime)
    return v.asDate();
  if (v.kind() == DbfValue::Kind::Null)
    return 0;
  const std::string texto = platform::Trim(v.asText());
  if (EstaEmBranco(texto))
    return 0;
  platform::TDateTime d = 0;
  if (platform::TryStrToDate(texto, d) || DataIso(texto, d))
    return d;
  NaoConverte(campo, texto, "uma data válida");
}

int CampoInteiro(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() != DbfValue::Kind::Text && v.kind() != DbfValue::Kind::Null)
    return static_cast<int>(v.asInteger());
  const std::string texto = platform::Trim(v.asText());
  int n = 0;
  if (!platform::TryStrToInt(texto, n))
    NaoConverte(campo, texto, "um número inteiro válido");
  return n;
}

double CampoValor(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() != DbfValue::Kind::Text)
    return v.asNumber();
  const std::string texto = platform::Trim(v.asText());
  double d = 0;
  if (texto.empty())
    return 0;
  if (!platform::TryStrToFloatDotOrComma(texto, d))
    NaoConverte(campo, texto, "um valor válido");
  return d;
}

std::string CampoOpcional(const DbfRecord& r, std::string_view campo, int digitos) {
  return r.layout().FieldIndex(campo) ? CampoCodigo(r, campo, digitos) : "";
}

std::optional<DbfRecord> TContextoBuilder::LocalizaRegistro(const std::string& tabela,
                                                            const std::string& flag,
                                                            const std::string& campo,
                                                            const std::string& valor) {
  const std::string chave = platform::Trim(valor);
  std::optional<DbfRecord> r = Localiza(tabela, flag, campo, chave);
  if (r || !SoDigitos(chave))
    return r;
  const platform::DbfLayout& layout = FDM.Tabela(tabela, flag).layout();
  const platform::DbfFieldDef& def = layout.fields()[layout.RequireField(campo)];
  if (def.type != platform::DbfType::Character)
    return r;
  if (chave.size() < def.length)
    r = Localiza(tabela, flag, campo, std::string(def.length - chave.size(), '0') + chave);
  const size_t zeros = std::min(chave.find_first_not_of('0'), chave.size() - 1);
  if (!r && zeros > 0)
    r = Localiza(tabela, flag, campo, chave.substr(zeros));
  return r;
}

std::string CodigoDoCampo(const DbfRecord& r, std::string_view campo, int digitos) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return "";
  case DbfValue::Kind::Text:
    return v.asText();
  default: {
    std::string n = std::to_string(v.asInteger());
    const bool negativo = !n.empty() && n[0] == '-';
    if (negativo)
      n.erase(0, 1);
    if (static_cast<int>(n.size()) < digitos)
      n.insert(0, static_cast<std::size_t>(digitos) - n.size(), '0');
    return negativo ? "-" + n : n;
  }
  }
}

int64_t DinheiroDoCampo(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() == DbfValue::Kind::Text && platform::Trim(v.asText()).empty())
    return 0;
  if (v.kind() == DbfValue::Kind::Text) {
    double d = 0;
    if (!platform::TryStrToFloatDotOrComma(platform::Trim(v.asText()), d))
      throw platform::EConvertError("'" + v.asText() + "' is not a valid floating point value");
    return std::llround(d * 10000.0);
  }
  return v.currencyUnits();
}

double Reais(int64_t decimosDeMilesimo) {
  return static_cast<double>(decimosDeMilesimo) / 10000.0;
}

platform::TDateTime DataDoCampo(const DbfRecord& r, std::string_view campo) {
  return CampoData(r, campo);
}

std::string PeriodoDoMes(const std::string& mes) {
  const std::string m = platform::Trim(mes);
  if (m.size() == 7 && m[2] == '/')
    return m.substr(3) + "-" + m.substr(0, 2);
  return m;
}

void Entrada(TContextoBuilder& ctx, std::string_view rotulo, std::string_view detalhe) {
  ctx.Validacoes.AdicionaValidacao(rotulo, "", detalhe);
}
