// The data module's folders, table opening and single-user lock, its named queries in their
// key orders, and the staging and history rows the send and query cycles write.

#include "app/data/uDMeSocial.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uTiposEvento.h"
#include "platform/AppPath.h"
#include "platform/CdxTableIndex.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/DbfChangeHook.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using platform::DbfCondition;
using platform::DbfGroup;
using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfTable;
using platform::DbfValue;

namespace {

constexpr const char* kMensagemErro = "Situação Atípica encontrado no Sistema\r\r\r";

DbfCondition Igual(std::string campo, const std::string& valor) {
  return {std::move(campo), platform::DbfOp::Equal, DbfValue::Text(valor)};
}

DbfRowSet Seleciona(const DbfTable& tabela, const std::vector<DbfCondition>& onde,
                    const std::vector<std::string>& ordem = {}) {
  DbfRowSet linhas = DbfRowSet::Read(tabela).Where(onde);
  return ordem.empty() ? linhas : linhas.OrderBy(ordem);
}

DbfRowSet Ordena(const DbfTable& tabela, const std::vector<std::string>& ordem) {
  return DbfRowSet::Read(tabela).OrderBy(ordem);
}

std::string Texto(const DbfRecord& r, std::string_view campo) {
  return r.GetText(campo);
}

int Inteiro(const DbfRecord& r, std::string_view campo) {
  return static_cast<int>(r.GetInteger(campo));
}

// The payroll record that a record kind links back to its history row.
struct TVinculo {
  int tipoReg;
  const char* arquivo;
  const char* flag; // DADOS flag of the table's folder; "" for the company folder
  const char* chave;
};

constexpr TVinculo kVinculos[] = {
    {47, "ES_1020", "", "NO_REG"},
    {48, "FUNCAO", "ARQ_FUN", "COD_FUNC"},
    {49, "EVENTOS", "ARQ_EVE", "CODIGO_EVE"},
    {50, "FOTABESC", "", "COD_ESC"},
    {51, "FUNCIONA", "", "CODIGO_FUN"},
    {55, "ES_PROCJ", "", "COD_REG"},
    {56, "ES_1000", "", "NO_REG"},
    {57, "ES_1005", "", "NO_REG"},
    {61, "FOCADAUT", "", "CODCAD_AUT"},
    {63, "FORECISA", "", "CODFUN_REC"},
    {64, "FUNAFA", "", "CODIGO_AFA"},
    {65, "FOAUTONO", "", "CODAUT_AUT"},
    {66, "FOAUTONO", "", "CODAUT_AUT"},
    {78, "FUNCIONA", "", "CODIGO_FUN"},
};

// Tables opened by AbreTabelas, in its order, with the flag of their folder.
constexpr std::pair<const char*, const char*> kTabelasAbertas[] = {
    {"EVENTOS", "ARQ_EVE"}, {"FOPLANO", "ARQ_EVE"},  {"FOENTIDA", "ARQ_ENT"},
    {"FUNCAO", "ARQ_FUN"},  {"FOHORESC", "ARQ_HOR"}, {"SINDICAT", "ARQ_SID"},
    {"ES_HIST", ""},        {"ES_PROCJ", ""},        {"ES_HINFC", ""},
    {"ES_HINFB", ""},       {"FOHORAR", "ARQ_HOR"},  {"FOTABESC", "ARQ_HOR"},
    {"FOTABESC", ""},       {"SECAO", ""},           {"FUNCIONA", ""},
    {"FODEPEND", ""},       {"FOCADAUT", ""},        {"FOAUTONO", ""},
    {"FO_AVISOP", ""},      {"FUNAFA", ""},          {"FORECISA", ""},
    {"ES_1005", ""},        {"ES_1020", ""},         {"ES_PROFS", ""},
};

// The last `n` characters of the identifier (all of it when shorter).
std::string Cauda(const std::string& id, std::size_t n) {
  return n >= id.size() ? id : id.substr(id.size() - n);
}

} // namespace

// --- folders and tables

TDMeSocial::TDMeSocial() {
  DbfTable::SetIndexOpener(platform::CdxIndexOpener());
}

std::string TDMeSocial::DiretorioFIRMA0(const std::string& diretorioEmpresa) {
  // Beside the company folder, whatever the names above it hold.
  return platform::PastaMae(platform::Trim(diretorioEmpresa)) + "FIRMA0";
}

void TDMeSocial::Conecta(const std::string& diretorioEmpresa, const std::string& diretorioTabelas) {
  FHistorico = {};
  FTabelasDaLeitura.clear();
  FTabelas.clear();
  FIndices.clear();
  FTabelaDados = nullptr;
  FDadosLido.reset();
  FDadosVersao = {};
  FDiretorioEmpresa = diretorioEmpresa;
  FDiretorioTabelas = diretorioTabelas;
  Tabela("DADOS");
}

platform::DbfTable& TDMeSocial::Tabela(const std::string& arquivo, const std::string& flag) {
  // The folder DADOS names stays as read until the next NovaLeitura: the look-ups of a record
  // build no path and read no DADOS.
  FChaveTabela.assign(arquivo).append(1, '|').append(flag);
  if (const auto achada = FTabelasDaLeitura.find(FChaveTabela);
      achada != FTabelasDaLeitura.end() && achada->second.first == FLeitura)
    return *achada->second.second;
  const std::string caminho = platform::IncludeTrailingPathDelimiter(Pasta(flag)) + arquivo;
  auto& tabela = FTabelas[caminho];
  if (!tabela && arquivo == "ES_HIST")
    // The pass that checks its indexes also finds what waits: the start reads it once.
    tabela = DbfTable::Open(caminho, DbfTable::Mode::ReadWrite,
                            [this](const DbfTable& t, uint32_t numero, std::string_view bytes) {
                              FHistorico.VeNaAbertura(t, numero, bytes);
                            });
  else if (!tabela)
    tabela = DbfTable::Open(caminho);
  // Pasta reads DADOS through here: the key is made again.
  FChaveTabela.assign(arquivo).append(1, '|').append(flag);
  FTabelasDaLeitura[FChaveTabela] = {FLeitura, tabela.get()};
  return *tabela;
}

std::string TDMeSocial::Pasta(const std::string& flag) {
  if (flag.empty())
    return FDiretorioEmpresa;
  return Texto(DADOSLido(), flag) == "S" ? FDiretorioEmpresa : FDiretorioTabelas;
}

platform::DbfRecord TDMeSocial::DADOS() {
  DbfRowSet linhas = DbfRowSet::Read(Tabela("DADOS"));
  if (linhas.empty())
    throw platform::EDbfError("A tabela DADOS da empresa está vazia");
  return linhas.rows().front();
}

bool TDMeSocial::BloqueiaEmpresa() {
  DbfTable& es1000 = Tabela("ES_1000");
  return es1000.RecordCount() > 0 && es1000.TryLockRecord(1);
}

void TDMeSocial::Reporta(const std::exception& e) {
  if (OnMensagem)
    OnMensagem(kMensagemErro + std::string(e.what()));
}

bool TDMeSocial::AbreTabelas() {
  try {
    for (const auto& [arquivo, flag] : kTabelasAbertas)
      Tabela(arquivo, flag);
    return true;
  } catch (const std::exception& e) {
    Reporta(e);
    return false;
  }
}

// --- named queries

DbfRowSet TDMeSocial::adsq_FUNCIONARIOS() {
  return Ordena(Tabela("FUNCIONA"), {"CODIGO_FUN"});
}
DbfRowSet TDMeSocial::adsq_Eventos() {
  return Ordena(Tabela("EVENTOS", "ARQ_EVE"), {"CODIGO_EVE"});
}
DbfRowSet TDMeSocial::adsq_SECAO() {
  return Ordena(Tabela("SECAO"), {"CODIGO_SEC"});
}
DbfRowSet TDMeSocial::adsq_FUNCAO() {
  return Ordena(Tabela("FUNCAO", "ARQ_FUN"), {"COD_FUNC"});
}
DbfRowSet TDMeSocial::adsq_FOHORARIO() {
  return DbfRowSet::Read(Tabela("FOHORAR", "ARQ_HOR"));
}
DbfRowSet TDMeSocial::adsq_SINDICATOS() {
  return Ordena(Tabela("SINDICAT", "ARQ_SID"), {"CODIGO_SID"});
}
DbfRowSet TDMeSocial::adsq_FOTABESC() {
  return DbfRowSet::Read(Tabela("FOTABESC", "ARQ_HOR"));
}
DbfRowSet TDMeSocial::adsq_FOHORESC() {
  return DbfRowSet::Read(Tabela("FOHORESC", "ARQ_HOR"));
}
DbfRowSet TDMeSocial::adsq_Auxiliar_HORARIO(const std::string& XCODHORARIO) {
  const DbfRowSet dias = Seleciona(Tabela("FOHORESC", "ARQ_HOR"), {Igual("COD_HOR", XCODHORARIO)});
  return DbfRowSet::Join(dias, {"COD_ESC", "DIA_ESC"}, "COD_ESC",
                         DbfRowSet::Read(Tabela("FOTABESC", "ARQ_HOR")), "COD_ESC");
}
DbfRowSet TDMeSocial::adsq_FODEPEND(const std::string& xCodigoFun) {
  return Seleciona(Tabela("FODEPEND"), {Igual("CODIGO_FUN", xCodigoFun)});
}
DbfRowSet TDMeSocial::adsq_FOREC_MOV(const std::string& xCodigoFun) {
  return Seleciona(Tabela("FOREC_MOV"), {Igual("CODFUN_REC", xCodigoFun)});
}
DbfRowSet TDMeSocial::adsq_Consulta_Protocolo_ES_HIST(const std::string& xCodigoREg) {
  return Seleciona(Tabela("ES_HIST"), {Igual("COD_REG", xCodigoREg)});
}
DbfRowSet TDMeSocial::adsq_Consulta_Protocolo_Auxiliar(const std::string& xCodPROTOCOLO) {
  // Found by key: an answer is recorded event by event, and the history holds years of them.
  if (platform::Trim(xCodPROTOCOLO).empty())
    return Seleciona(Tabela("ES_HIST"), {Igual("PROTOCOLO", xCodPROTOCOLO)});
  return DbfRowSet(Historico().LinhasDoProtocolo(xCodPROTOCOLO))
      .Where({Igual("PROTOCOLO", xCodPROTOCOLO)});
}
// S-1250 and S-1260 keep their rural production alike: items of an event row per indicator,
// the processes of an item, and the total per indicator.
struct TProducaoRural {
  const char* itens;
  const char* evento;
  const char* indicador;
  const char* valor;
  const char* processos;
  const char* item;
};
constexpr TProducaoRural kAquisicao{"ES_1250P",   "NO_S1250", "ADQ_IND",
                                    "PRO_VRBRUT", "ES_1250N", "NO_S1250P"};
constexpr TProducaoRural kComercializacao{"ES_1260A",  "NO_S1260", "COM_IND",
                                          "ADQ_VRCOM", "ES_1260N", "NO_S1260A"};

DbfRowSet TDMeSocial::ItensRurais(const TProducaoRural& p, const std::string& xNoReg,
                                  const std::string& indicador) {
  return Seleciona(Tabela(p.itens), {Igual(p.evento, xNoReg), Igual(p.indicador, indicador)},
                   {"NO_REG"});
}
DbfRowSet TDMeSocial::ProcessosRurais(const TProducaoRural& p, const std::string& xNoReg) {
  return Seleciona(Tabela(p.processos), {Igual(p.item, xNoReg)}, {"NO_REG"});
}
std::vector<DbfGroup> TDMeSocial::TotaisRurais(const TProducaoRural& p, const std::string& xNoReg) {
  return Seleciona(Tabela(p.itens), {Igual(p.evento, xNoReg)}).GroupBy({p.indicador}, {p.valor});
}

DbfRowSet TDMeSocial::adsq_s1250P(const std::string& xNoReg, const std::string& xAdqInd) {
  return ItensRurais(kAquisicao, xNoReg, xAdqInd);
}
DbfRowSet TDMeSocial::adsq_s1250N(const std::string& xNoReg) {
  return ProcessosRurais(kAquisicao, xNoReg);
}
std::vector<DbfGroup> TDMeSocial::adsq_s1250Adq(const std::string& xNoReg) {
  return TotaisRurais(kAquisicao, xNoReg);
}
DbfRowSet TDMeSocial::adsq_s1260A(const std::string& xNoReg, const std::string& xComInd) {
  return ItensRurais(kComercializacao, xNoReg, xComInd);
}
DbfRowSet TDMeSocial::adsq_s1260N(const std::string& xNoReg) {
  return ProcessosRurais(kComercializacao, xNoReg);
}
std::vector<DbfGroup> TDMeSocial::adsq_s1260IndCom(const std::string& xNoReg) {
  return TotaisRurais(kComercializacao, xNoReg);
}
DbfRowSet TDMeSocial::ADSq_ES1200(const std::string& xPeriodo, const std::string& xIndApur,
                                  const std::string& xCodTrab) {
  return Seleciona(
      Tabela("ES1200"),
      {Igual("PERAPUR", xPeriodo), Igual("INDAPUR", xIndApur), Igual("CODTRAB", xCodTrab)},
      {"PERAPUR", "CODCATEG", "IDEDMDEV", "CPF"});
}
std::vector<DbfGroup> TDMeSocial::ADSq_ES1200CPFMes(const std::string& xPeriodo,
                                                    const std::string& xIndApur) {
  return Seleciona(Tabela("ES1200"), {Igual("PERAPUR", xPeriodo), Igual("INDAPUR", xIndApur)})
      .GroupBy({"PERAPUR", "INDAPUR", "CPF"});
}
DbfRowSet TDMeSocial::ADSq_ES1200RE(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1200RE", "", "NO_REG", xNoReg))
      .OrderBy({"NO_REG", "IDEDMDEV"});
}
DbfRowSet TDMeSocial::ADSq_ES1200OE(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1200OE", "", "NO_REG", xNoReg));
}
DbfRowSet TDMeSocial::ADSq_ES1200SA(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1200SA", "", "NO_REG", xNoReg))
      .OrderBy({"NO_REG", "COD_PLANO"});
}
DbfRowSet TDMeSocial::ADSq_ES1200PorCPF(const std::string& xPeriodo, const std::string& xIndApur,
                                        const std::string& xCPF) {
  return DbfRowSet(LinhasPorChave("ES1200", "", "CPF", xCPF))
      .Where({Igual("PERAPUR", xPeriodo), Igual("INDAPUR", xIndApur)})
      .OrderBy({"PERAPUR", "CPF", "CODCATEG", "IDEDMDEV"});
}
DbfRowSet TDMeSocial::ADSq_ES1210(const std::string& xPerApur, const std::string& xCPF) {
  return DbfRowSet(LinhasPorChave("ES1210", "", "CPF", xCPF)).Where({Igual("PERAPUR", xPerApur)});
}
std::vector<DbfGroup> TDMeSocial::ADSq_ES1210CPFMes(const std::string& xPeriodo,
                                                    const std::string& xIndApur) {
  return Seleciona(Tabela("ES1210"), {Igual("PERAPUR", xPeriodo), Igual("INDAPUR", xIndApur)})
      .GroupBy({"PERAPUR", "INDAPUR", "CPF"});
}
DbfRowSet TDMeSocial::ADSq_ES1210rp(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1210RP", "", "NO_REG", xNoReg));
}
DbfRowSet TDMeSocial::ADSq_ES1210PA(const std::string& xNoReg, const std::string& xCodEve) {
  return DbfRowSet(LinhasPorChave("ES1210PA", "", "NO_REG", xNoReg))
      .Where({Igual("CODIGO_EVE", xCodEve)});
}
DbfRowSet TDMeSocial::ADSq_ES1210F(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1210F", "", "NO_REG", xNoReg));
}
DbfRowSet TDMeSocial::ADSq_ES1210RF(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1210RF", "", "NO_REG", xNoReg));
}
DbfRowSet TDMeSocial::ADSq_ES1210IA(const std::string& xNoReg) {
  return DbfRowSet(LinhasPorChave("ES1210IA", "", "NO_REG", xNoReg));
}

namespace {

// Size and modification time of a file; "" when it cannot be looked at.
std::string AssinaturaDoArquivo(const std::string& caminho) {
  struct stat st {};
  if (::stat(caminho.c_str(), &st) != 0)
    return "";
  return std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

bool Numerico(platform::DbfType tipo) {
  return tipo == platform::DbfType::Numeric || tipo == platform::DbfType::Float ||
         tipo == platform::DbfType::Integer || tipo == platform::DbfType::Currency ||
         tipo == platform::DbfType::Double;
}

// Rows kept per table and field: a table of a few hundred rubrics stays whole, a detail table
// of the whole month passes through.
constexpr std::size_t kBytesLidos = 256 * 1024;

} // namespace

bool TDMeSocial::Atual(DbfTable& tabela, TVersaoArquivo& versao, uint64_t& lida) {
  if (lida == FLeitura && versao.gravacoes == tabela.Writes() && !versao.arquivo.empty())
    return true;
  lida = FLeitura;
  TVersaoArquivo agora{AssinaturaDoArquivo(tabela.path()), tabela.RecordCount(), tabela.Writes()};
  if (!agora.arquivo.empty() && agora == versao)
    return true;
  // Rows another program appended are counted by the header.
  tabela.Refresh();
  agora.registros = tabela.RecordCount();
  versao = agora;
  return false;
}

void TDMeSocial::IndexaChave(DbfTable& tabela, const std::string& campo, TIndiceChave& indice) {
  indice.numerico = Numerico(tabela.fields().at(tabela.layout().RequireField(campo)).type);
  indice.porTexto.clear();
  indice.porNumero.clear();
  indice.lidas.clear();
  indice.bytesLidos = 0;
  tabela.Scan([&](const DbfRecord& r) {
    const platform::DbfValue v = r.Get(campo);
    if (indice.numerico)
      indice.porNumero[v.asNumber()].push_back(r.recno());
    else
      indice.porTexto[platform::TrimRight(v.asText())].push_back(r.recno());
  });
}

const std::vector<DbfRecord>& TDMeSocial::LinhasPorChave(const std::string& arquivo,
                                                         const std::string& flag,
                                                         const std::string& campo,
                                                         const std::string& valor) {
  static const std::vector<DbfRecord> nenhuma;
  FChaveIndice.assign(arquivo).append("|").append(flag).append("|").append(campo);
  for (std::size_t i = FChaveIndice.size() - campo.size(); i < FChaveIndice.size(); ++i)
    FChaveIndice[i] = platform::AsciiUpper(FChaveIndice[i]);
  auto achado = FIndices.find(FChaveIndice);
  if (achado == FIndices.end())
    achado = FIndices.emplace(FChaveIndice, TIndiceChave{}).first;
  TIndiceChave& indice = achado->second;
  // DADOS, and with it the table's folder, stays as read until the next NovaLeitura.
  if (!indice.tabela || indice.lida != FLeitura) {
    DbfTable* tabela = &Tabela(arquivo, flag);
    if (tabela != indice.tabela)
      indice.versao = {};
    indice.tabela = tabela;
  }
  DbfTable& tabela = *indice.tabela;
  if (!Atual(tabela, indice.versao, indice.lida))
    IndexaChave(tabela, campo, indice);

  const std::vector<uint32_t>* numeros = nullptr;
  if (indice.numerico) {
    double n = 0;
    if (!platform::TryStrToFloatDotOrComma(platform::Trim(valor), n) &&
        !platform::Trim(valor).empty())
      return nenhuma;
    const auto it = indice.porNumero.find(n);
    numeros = it == indice.porNumero.end() ? nullptr : &it->second;
  } else {
    const auto it = indice.porTexto.find(platform::TrimRight(valor));
    numeros = it == indice.porTexto.end() ? nullptr : &it->second;
  }
  if (!numeros)
    return nenhuma;
  if (const auto lida = indice.lidas.find(numeros); lida != indice.lidas.end())
    return lida->second;
  const std::size_t bytes = numeros->size() * (tabela.layout().recordLength() + sizeof(DbfRecord));
  if (indice.bytesLidos + bytes > kBytesLidos) {
    indice.lidas.clear();
    indice.bytesLidos = 0;
  }
  indice.bytesLidos += bytes;
  return indice.lidas[numeros] = tabela.ReadMany(*numeros);
}

const DbfRecord& TDMeSocial::DADOSLido() {
  if (!FTabelaDados)
    FTabelaDados = &Tabela("DADOS");
  if (!Atual(*FTabelaDados, FDadosVersao, FDadosLida) || !FDadosLido)
    FDadosLido = DADOS();
  return *FDadosLido;
}

void TDMeSocial::NovaLeitura() {
  ++FLeitura;
}

// --- staging and history

bool TDMeSocial::IncluirRegistro_Vt_Envio(int OpcaoModo, int iTipoReg, const std::string& sTipo,
                                          const std::string& sEvento,
                                          const std::string& sRegistro) {
  TvtEnvio linha;
  linha.PERAPUR = sPerApur;
  linha.OPCAO = OpcaoModo;
  linha.TIPO = sTipo;
  linha.TIPO_REG = iTipoReg;
  linha.EVENTO = sEvento;
  linha.REGISTRO = sRegistro;
  FvtEnvio.push_back(std::move(linha));
  ++iNoEventos_Enviar;
  return true;
}

platform::DbfTable& TDMeSocial::TabelaIds() {
  return TabelaDoHistorico(kTabelaIds, {"NR_ID", platform::DbfType::Character, 40, 0});
}

platform::DbfTable& TDMeSocial::TabelaChaves() {
  return TabelaDoHistorico(kTabelaChaves, {"CHAVE", platform::DbfType::Character, 60, 0});
}

platform::DbfTable& TDMeSocial::TabelaDoHistorico(const char* nome,
                                                  const platform::DbfFieldSpec& campo) {
  const std::string caminho = platform::IncludeTrailingPathDelimiter(FDiretorioEmpresa) + nome;
  if (const auto aberta = FTabelas.find(caminho); aberta != FTabelas.end() && aberta->second)
    return *aberta->second;
  // Looked for, made and opened under the history's lock: a process recording at the same
  // time has it made once, and the file is written whole before its name appears.
  DbfTable::AppendLock trava(Tabela("ES_HIST"));
  if (!DbfTable::FindFile(caminho + ".dbf"))
    FTabelas[caminho] =
        DbfTable::Create(caminho + ".dbf", {{"COD_REG", platform::DbfType::Numeric, 10, 0}, campo},
                         platform::DbfFlavor::DBase3);
  return Tabela(nome);
}

std::string TDMeSocial::ChaveDaLinha(int codReg) {
  const std::string caminho =
      platform::IncludeTrailingPathDelimiter(FDiretorioEmpresa) + kTabelaChaves;
  if (FChavesDe != caminho) {
    FChaves.clear();
    FChavesLidas = 0;
    FChavesDe = caminho;
  }
  const bool aberta = FTabelas.count(caminho) && FTabelas.at(caminho);
  if (!aberta && !DbfTable::FindFile(caminho + ".dbf"))
    return "";
  DbfTable& tabela = TabelaChaves();
  tabela.Refresh();
  // Rows are only appended: those another process added since are read on.
  const uint32_t total = tabela.RecordCount();
  if (total < FChavesLidas) {
    FChaves.clear();
    FChavesLidas = 0;
  }
  for (uint32_t i = FChavesLidas + 1; i <= total; ++i) {
    const DbfRecord r = tabela.Read(i);
    if (!r.isDeleted())
      FChaves[static_cast<int>(r.GetInteger("COD_REG"))] = platform::Trim(r.GetText("CHAVE"));
  }
  FChavesLidas = total;
  const auto it = FChaves.find(codReg);
  return it == FChaves.end() ? "" : it->second;
}

void TDMeSocial::GuardaChave(int codReg, const std::string& chave) {
  if (chave.empty() || !ChaveDaLinha(codReg).empty())
    return;
  DbfTable& chaves = TabelaChaves();
  DbfTable::AppendLock trava(Tabela("ES_HIST"));
  DbfRecord r = chaves.NewRecord();
  r.SetInteger("COD_REG", codReg);
  r.SetText("CHAVE", chave);
  chaves.Append(r);
}

platform::DbfTable* TDMeSocial::TabelaIdsExistente() {
  const std::string caminho =
      platform::IncludeTrailingPathDelimiter(FDiretorioEmpresa) + kTabelaIds;
  if (const auto aberta = FTabelas.find(caminho); aberta != FTabelas.end() && aberta->second)
    return aberta->second.get();
  // A company that never recorded an identifier is looked at once per reading.
  if (FIdsProcurados == FLeitura)
    return nullptr;
  FIdsProcurados = FLeitura;
  return DbfTable::FindFile(caminho + ".dbf") ? &Tabela(kTabelaIds) : nullptr;
}

TIndiceHistorico& TDMeSocial::Historico() {
  FHistorico.Atualiza(Tabela("ES_HIST"), TabelaIdsExistente());
  return FHistorico;
}

int TDMeSocial::ProximoCodReg() {
  // Deleted rows keep their codes: a code is never given twice.
  return Historico().MaiorCodReg() + 1;
}

std::string TDMeSocial::ProtocoloPelosIds(const std::vector<TvtEnvio>& linhas) {
  TIndiceHistorico& indice = Historico();
  std::set<int> codigos;
  for (const TvtEnvio& l : linhas)
    if (!l.NR_ID.empty())
      codigos.merge(indice.CodigosDoId(l.NR_ID));
  for (const DbfRecord& r : indice.LinhasDosCodigos(codigos))
    if (const std::string protocolo = platform::Trim(Texto(r, "PROTOCOLO")); !protocolo.empty())
      return protocolo;
  return "";
}

DbfRecord TDMeSocial::LinhaDoHistorico(DbfTable& hist, int codReg, const TvtEnvio& l) {
  DbfRecord r = hist.NewRecord();
  r.SetInteger("COD_REG", codReg);
  r.SetText("EVENTO", l.EVENTO);
  r.SetText("TIPO", l.TIPO);
  r.SetInteger("TIPO_REG", l.TIPO_REG);
  r.SetText("REGISTRO", l.REGISTRO);
  r.SetInteger("OPCAO", l.OPCAO);
  r.SetText("PERAPUR", l.PERAPUR);
  return r;
}

// Under the history's lock, whoever records (the send, a start recovering kept batches, a
// second instance): a row the protocol already has, known by its event's identifier or, without
// one, by its event and record, is not appended again, and an identifier that did not follow
// its row is put beside it.
void TDMeSocial::GravaNoHistorico(const std::vector<TvtEnvio>& linhas) {
  DbfTable& hist = Tabela("ES_HIST");
  DbfTable& ids = TabelaIds();
  TabelaChaves();
  // Another process may record its batch in the same company at once: the largest code is
  // read and the rows appended under one lock, so that no two rows share a code.
  DbfTable::AppendLock trava(hist);
  ids.Refresh();
  // Read from the files under the lock: what another process recorded counts.
  TIndiceHistorico& indice = Historico();
  const std::string protocolo = platform::Trim(linhas.front().PROTOCOLO);
  const std::vector<DbfRecord> doProtocolo = indice.LinhasDoProtocolo(protocolo);
  std::set<int> codigos;
  for (const DbfRecord& r : doProtocolo)
    codigos.insert(Inteiro(r, "COD_REG"));
  std::map<int, std::string> idDoCodigo = indice.IdsDosCodigos(codigos);
  for (auto& [codigo, id] : idDoCodigo)
    id = platform::Trim(id);
  std::set<int> usados;
  const auto mesmoRegistro = [](const DbfRecord& r, const TvtEnvio& l) {
    return platform::Trim(Texto(r, "EVENTO")) == platform::Trim(l.EVENTO) &&
           Inteiro(r, "TIPO_REG") == l.TIPO_REG &&
           platform::Trim(Texto(r, "REGISTRO")) == platform::Trim(l.REGISTRO);
  };
  // The row this line already has, if any: first by identifier, then a row of the same record
  // that has no identifier of its own.
  const auto jaGravada = [&](const TvtEnvio& l) -> const DbfRecord* {
    for (const DbfRecord& r : doProtocolo) {
      const int cod = Inteiro(r, "COD_REG");
      const auto id = idDoCodigo.find(cod);
      if (!usados.count(cod) && !l.NR_ID.empty() && id != idDoCodigo.end() && id->second == l.NR_ID)
        return &r;
    }
    for (const DbfRecord& r : doProtocolo) {
      const int cod = Inteiro(r, "COD_REG");
      if (!usados.count(cod) && !idDoCodigo.count(cod) && mesmoRegistro(r, l))
        return &r;
    }
    return nullptr;
  };
  const auto guardaId = [&](int codReg, const std::string& id) {
    if (id.empty())
      return;
    DbfRecord r = ids.NewRecord();
    r.SetInteger("COD_REG", codReg);
    r.SetText("NR_ID", id);
    ids.Append(r);
    indice.Anexada(ids, r);
    idDoCodigo[codReg] = id;
  };

  int codReg = ProximoCodReg() - 1;
  for (const TvtEnvio& linha : linhas) {
    if (const DbfRecord* existente = jaGravada(linha)) {
      const int cod = Inteiro(*existente, "COD_REG");
      usados.insert(cod);
      if (!idDoCodigo.count(cod))
        guardaId(cod, linha.NR_ID);
      GuardaChave(cod, linha.CHAVE);
      continue;
    }
    ++codReg;
    DbfRecord r = LinhaDoHistorico(hist, codReg, linha);
    if (linha.DATA != 0)
      r.SetDate("DATA", linha.DATA);
    // The answer's time comes as " hh:nn:ss", one character too many for the column.
    r.SetText("HORA", platform::Trim(linha.HORA));
    r.SetText("PROTOCOLO", linha.PROTOCOLO);
    r.SetText("VERS_LOTE", linha.VERSAO_RET_LOTE);
    hist.Append(r);
    indice.Anexada(hist, r);
    usados.insert(codReg);
    guardaId(codReg, linha.NR_ID);
    GuardaChave(codReg, linha.CHAVE);
  }
}

bool TDMeSocial::VT_Atualiza_Protocolo(const std::string& sCodRetorno, const std::string& sData,
                                       const std::string& sHora, const std::string& sProtocolo,
                                       const std::string& sVersaoRetLote,
                                       const std::string& sDescricao, const std::string& guardado) {
  NovaLeitura();
  FProtocoloComprovado.clear();
  try {
    const platform::TDateTime data = sData.empty() ? 0 : platform::StrToDate(sData);
    std::vector<TvtEnvio> comProtocolo;
    for (TvtEnvio& linha : FvtEnvio) {
      linha.COD_RETORNO = sCodRetorno;
      if (!sData.empty())
        linha.DATA = data;
      if (!sHora.empty())
        linha.HORA = sHora;
      linha.PROTOCOLO = sProtocolo;
      linha.VERSAO_RET_LOTE = sVersaoRetLote;
      linha.DESCRICAO = sDescricao;
      if (!linha.PROTOCOLO.empty())
        comProtocolo.push_back(linha);
    }
    if (comProtocolo.empty()) {
      DescartaLoteGuardado(guardado);
      return true;
    }
    // The batch file written before the post now names its protocol; one kept from an older
    // send is written here. A file that cannot be completed still holds the batch as sent.
    std::string arquivo = guardado;
    try {
      const TLoteGuardado antes = guardado.empty() ? TLoteGuardado{} : LeLote(guardado);
      if (arquivo.empty())
        arquivo = ArquivoLotePendente(sProtocolo);
      GravaArquivoLote(arquivo, comProtocolo, antes.xmlLote, antes.envio);
    } catch (const std::exception&) {
      // Not told: the recording goes on, and a failure of it is what the operator must know.
      if (guardado.empty())
        arquivo.clear();
    }
    GravaNoHistorico(comProtocolo);
    // Recorded: a file that stays is found recorded by the next run and goes then.
    try {
      if (!arquivo.empty())
        RemoveLote(arquivo);
    } catch (const std::exception&) {
    }
    return true;
  } catch (const std::exception& e) {
    Reporta(e);
    return false;
  }
}

// --- pending records

std::string TDMeSocial::DefeitoDaChave(const std::string& campo, const std::string& valor) {
  const bool id = campo == "NR_ID";
  const platform::DbfLayout& layout = (id ? TabelaIds() : Tabela("ES_HIST")).layout();
  const std::size_t largura = layout.fields().at(layout.RequireField(campo)).length;
  if (valor.size() > largura)
    return campo + " com " + std::to_string(valor.size()) + " caracteres (a coluna tem " +
           std::to_string(largura) + ")";
  // An identifier no row knows only finds no row; receipts and protocols are numbers.
  bool forma = !valor.empty();
  for (std::size_t i = 0; forma && !id && i < valor.size(); ++i)
    forma = (valor[i] >= '0' && valor[i] <= '9') || valor[i] == '.';
  return forma ? "" : campo + " fora do formato: \"" + platform::Utf8Copy(valor, 0, 60) + "\"";
}

namespace {

TPendente PendenteDaLinha(const DbfRecord& r) {
  TPendente p;
  p.protocolo = platform::Trim(Texto(r, "PROTOCOLO"));
  p.evento = platform::Trim(Texto(r, "EVENTO"));
  p.tipo = platform::Trim(Texto(r, "TIPO"));
  p.registro = platform::Trim(Texto(r, "REGISTRO"));
  p.perapur = platform::Trim(Texto(r, "PERAPUR"));
  p.tipoReg = Inteiro(r, "TIPO_REG");
  p.codReg = Inteiro(r, "COD_REG");
  p.aguardaOperador = TDMeSocial::TemCodigoDoPrograma(r, TDMeSocial::kCodigoAguardaOperador);
  return p;
}

// The payroll events are sent once per period; every other record once.
bool PorPeriodo(int tipoReg) {
  return tipoReg == 52 || tipoReg == 53 || tipoReg == 65 || tipoReg == 66;
}

} // namespace

std::vector<TPendente> TDMeSocial::Pendentes(bool naAbertura) {
  std::vector<TPendente> pendentes;
  NovaLeitura();
  FProtocoloComprovado.clear();
  for (const DbfRecord& r : Historico().Pendentes(naAbertura))
    pendentes.push_back(PendenteDaLinha(r));
  for (TPendente& p : PendentesGuardados())
    pendentes.push_back(std::move(p));
  return pendentes;
}

namespace {

// The order of one month's control events: a reopening goes before a closing.
int OrdemDoControle(const std::string& evento) {
  return evento == "S-1298" ? 0 : evento == "S-1299" ? 1 : 2;
}

// A reopening that reached eSocial, or may have: it has a receipt or waits for its answer.
bool ReabreOMes(const DbfRecord& r) {
  return !EstaEmBranco(r.GetText("NR_RECIBO")) || TDMeSocial::SemResposta(r);
}

// The receipt of the closing eSocial holds for the period: its newest S-1299 with a receipt,
// unless a reopening came after it; "" while the period is open. Newest is the largest code,
// then the latest in the file, as for the events owed.
std::string ReciboDoFechamento(const std::vector<DbfRecord>& linhas, const std::string& periodo) {
  using TPosicao = std::pair<int, std::size_t>;
  std::optional<TPosicao> doFechamento, daReabertura;
  std::string recibo;
  for (std::size_t lugar = 0; lugar < linhas.size(); ++lugar) {
    const DbfRecord& r = linhas[lugar];
    if (ChaveDoPeriodo(Texto(r, "PERAPUR")) != periodo)
      continue;
    const TPosicao posicao{Inteiro(r, "COD_REG"), lugar};
    const std::string evento = platform::Trim(Texto(r, "EVENTO"));
    if (evento == "S-1299" && !EstaEmBranco(r.GetText("NR_RECIBO")) &&
        (!doFechamento || posicao > *doFechamento)) {
      doFechamento = posicao;
      recibo = platform::Trim(Texto(r, "NR_RECIBO"));
    } else if (evento == "S-1298" && ReabreOMes(r) && (!daReabertura || posicao > *daReabertura)) {
      daReabertura = posicao;
    }
  }
  return doFechamento && !(daReabertura && *daReabertura > *doFechamento) ? recibo : "";
}

} // namespace

std::vector<TControleDevido> TDMeSocial::ControlesDevidos() {
  NovaLeitura();
  const std::vector<DbfRecord> linhas = Historico().LinhasDeControle();
  // The newest row of each event and period: the largest code, then the latest in the file.
  std::map<std::pair<std::string, std::string>, const DbfRecord*> ultimas;
  for (const DbfRecord& r : linhas) {
    auto [it, nova] = ultimas.try_emplace(
        {platform::Trim(Texto(r, "EVENTO")), ChaveDoPeriodo(Texto(r, "PERAPUR"))}, &r);
    if (!nova && Inteiro(r, "COD_REG") >= Inteiro(*it->second, "COD_REG"))
      it->second = &r;
  }
  // A control event in a kept batch waits for that batch, unless its line is in the history
  // already (a release stopped before the kept file went).
  std::set<std::pair<std::string, std::string>> guardados;
  for (const TLoteGuardado& lote : LotesGuardados()) {
    if (lote.outraEmpresa || !lote.copiaDe.empty() || !lote.defeito.empty())
      continue;
    TLoteGuardado controles = lote;
    std::erase_if(controles.linhas,
                  [](const TvtEnvio& l) { return !ControleDePeriodo(platform::Trim(l.EVENTO)); });
    if (!controles.linhas.empty())
      for (const TvtEnvio& l : LinhasSemResposta(controles))
        guardados.insert({platform::Trim(l.EVENTO), ChaveDoPeriodo(l.PERAPUR)});
  }
  std::vector<TControleDevido> devidos;
  for (const auto& [chave, r] : ultimas) {
    const char* codigo = CodigoDoPrograma(*r);
    const bool devido = codigo && (std::string_view(codigo) == kCodigoLiberado ||
                                   std::string_view(codigo) == kCodigoIdTomado);
    // A closing released after one eSocial took closes nothing more: the period is closed.
    const bool fechado =
        chave.first == "S-1299" && !ReciboDoFechamento(linhas, chave.second).empty();
    if (devido && !fechado && !guardados.count(chave))
      devidos.push_back({chave.first, chave.second, codigo});
  }
  std::sort(devidos.begin(), devidos.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.perapur, OrdemDoControle(a.evento)) <
           std::make_pair(b.perapur, OrdemDoControle(b.evento));
  });
  return devidos;
}

std::string TDMeSocial::FechamentoEmVigor(const std::string& periodo) {
  NovaLeitura();
  return ReciboDoFechamento(Historico().LinhasDeControle(), ChaveDoPeriodo(periodo));
}

std::optional<TPendente> TDMeSocial::RegistroPendente(int iTipoReg, const std::string& sRegistro,
                                                      const std::string& sPeriodo) {
  const auto doRegistro = [&](int tipoReg, const std::string& registro,
                              const std::string& periodo) {
    return tipoReg == iTipoReg && platform::Trim(registro) == platform::Trim(sRegistro) &&
           (!PorPeriodo(iTipoReg) || ChaveDoPeriodo(periodo) == ChaveDoPeriodo(sPeriodo));
  };
  for (const DbfRecord& r : Historico().PendentesDoRegistro(iTipoReg, sRegistro))
    if (doRegistro(Inteiro(r, "TIPO_REG"), Texto(r, "REGISTRO"), Texto(r, "PERAPUR")))
      return PendenteDaLinha(r);
  for (const TPendente& p : PendentesGuardados())
    if (doRegistro(p.tipoReg, p.registro, p.perapur))
      return p;
  return std::nullopt;
}

namespace {

constexpr const char* kCamposDaResposta[] = {"COD_RET", "NR_RECIBO", "DESCRICAO"};

// The web copy of a row whose answer changed must be replaced: the row is offered to the export
// again. The mark otherwise stays as the file has it, not as the caller read it, so that an
// export made since is neither lost nor undone.
void MarcaParaExportar(const DbfRecord& antes, DbfRecord& historico) {
  if (!historico.layout().FieldIndex("ST_WEB"))
    return;
  const bool mudou = std::any_of(
      std::begin(kCamposDaResposta), std::end(kCamposDaResposta),
      [&](const char* campo) { return antes.GetText(campo) != historico.GetText(campo); });
  historico.SetText("ST_WEB", mudou ? std::string() : antes.GetText("ST_WEB"));
}

} // namespace

// The back-link goes first and the receipt last: a row with its result is an event done, so
// nothing it brings may be missing once it shows one (the S-5001 rows are written before it
// too, by the query). A link that cannot be written stops the recording with its error.
void TDMeSocial::GravaRetorno(DbfRecord& historico, const std::string& sCodRet,
                              const std::string& sNroRecibo, const std::string& sMessageRet) {
  NovaLeitura();
  historico.SetText("NR_RECIBO", sNroRecibo);
  historico.SetText("COD_RET", sCodRet);
  historico.SetText("DESCRICAO", sMessageRet);
  if (!platform::Trim(sNroRecibo).empty())
    Vincula(Inteiro(historico, "TIPO_REG"), Texto(historico, "REGISTRO"),
            Inteiro(historico, "COD_REG"), &historico);
  DbfTable& hist = Tabela("ES_HIST");
  // The keys are current before the write, so that the row's change is all they miss.
  TIndiceHistorico& indice = Historico();
  const DbfRecord antes = hist.Read(historico.recno());
  MarcaParaExportar(antes, historico);
  hist.Update(historico);
  indice.Atualizada(antes, historico);
}

std::optional<DbfRecord> TDMeSocial::LocalizaConsultaProtocolo(const std::string& sRegistro,
                                                               const std::string& sProtocolo,
                                                               const std::string& sEvento,
                                                               const std::set<int>* jaGravados) {
  // An answer is recorded on keys proven once, at its first event: a row another program put
  // in place since the keys were taken is found, and the receipts' guard sees every row.
  if (const std::string protocolo = platform::Trim(sProtocolo);
      protocolo != FProtocoloComprovado || (jaGravados && jaGravados->empty())) {
    Historico().Comprova();
    FProtocoloComprovado = protocolo;
  }
  std::vector<DbfRecord> linhas = adsq_Consulta_Protocolo_Auxiliar(sProtocolo).rows();
  // Two events generated in the same second with the same sequence number share their
  // identifier: the answer's results for it go to their rows in turn.
  if (jaGravados)
    std::erase_if(linhas,
                  [&](const DbfRecord& r) { return jaGravados->count(Inteiro(r, "COD_REG")) > 0; });

  std::set<int> codigos;
  for (const DbfRecord& r : linhas)
    codigos.insert(Inteiro(r, "COD_REG"));
  std::map<int, std::string> idDoCodigo = Historico().IdsDosCodigos(codigos);
  // A row kept with another event's identifier is not this event's.
  const auto deOutroEvento = [&](const DbfRecord& r) {
    auto it = idDoCodigo.find(Inteiro(r, "COD_REG"));
    return !sRegistro.empty() && it != idDoCodigo.end() && it->second != sRegistro;
  };

  DbfRecord* alvo = nullptr;
  if (!sRegistro.empty()) {
    for (DbfRecord& r : linhas)
      if (!alvo && idDoCodigo.count(Inteiro(r, "COD_REG")) &&
          idDoCodigo[Inteiro(r, "COD_REG")] == sRegistro)
        alvo = &r;
    for (DbfRecord& r : linhas) {
      const std::string registro = Texto(r, "REGISTRO");
      if (alvo || registro.empty() || deOutroEvento(r) ||
          (!sEvento.empty() && Texto(r, "EVENTO") != sEvento))
        continue;
      std::string cauda = Cauda(sRegistro, platform::Utf8Length(registro));
      const int tipoReg = Inteiro(r, "TIPO_REG");
      const bool semVinculo = tipoReg == 65 || tipoReg == 66;
      // Workers without bond are sent with their code + 80000 as the sequence number.
      if (cauda.starts_with('8') != semVinculo)
        continue;
      if (semVinculo && registro.size() == 5) {
        char cinco[8];
        std::snprintf(cinco, sizeof cinco, "%05d", platform::StrToIntDef(Cauda(sRegistro, 4), 0));
        cauda = cinco;
      }
      if (registro == cauda)
        alvo = &r;
    }
  }
  if (!alvo) {
    // The receipt of an event that no row names goes to the only row still waiting for one.
    std::vector<DbfRecord*> semRecibo;
    for (DbfRecord& r : linhas)
      if (platform::Trim(Texto(r, "NR_RECIBO")).empty() && !deOutroEvento(r))
        semRecibo.push_back(&r);
    if (semRecibo.size() != 1)
      return std::nullopt;
    alvo = semRecibo.front();
  }
  return *alvo;
}

namespace {

std::string DescreveLinha(const DbfRecord& r) {
  return "COD_REG " + std::to_string(Inteiro(r, "COD_REG")) + " (" +
         platform::Trim(Texto(r, "EVENTO")) + " " + platform::Trim(Texto(r, "REGISTRO")) +
         ", protocolo " + platform::Trim(Texto(r, "PROTOCOLO")) + ")";
}

bool DoOperador(const DbfRecord& r) {
  return TDMeSocial::TemCodigoDoPrograma(r, TDMeSocial::kCodigoConfirmado);
}

std::string LinhaDaColisao(const DbfRecord& outra, const DbfRecord& historico,
                           const std::string& sNroRecibo) {
  return "Recibo " + platform::Trim(sNroRecibo) + " já está no histórico em " +
         DescreveLinha(outra) + ": o eSocial tem esse identificador para outro evento, e " +
         DescreveLinha(historico) +
         " não está no eSocial com ele. O registro vai de novo, com outro identificador, "
         "no próximo envio.";
}

// The line naming the first of `outras` that the service's answer cannot stand over (not the
// operator's); "" when there is none.
std::string PrimeiraColisao(const std::vector<DbfRecord>& outras, const DbfRecord& historico,
                            const std::string& sNroRecibo) {
  for (const DbfRecord& r : outras)
    if (!DoOperador(r))
      return LinhaDaColisao(r, historico, sNroRecibo);
  return "";
}

} // namespace

std::vector<DbfRecord> TDMeSocial::OutrasComRecibo(const DbfRecord& historico,
                                                   const std::string& sNroRecibo) {
  std::vector<DbfRecord> outras;
  if (platform::Trim(sNroRecibo).empty())
    return outras;
  TIndiceHistorico& indice = Historico();
  if (FProtocoloComprovado.empty() ||
      platform::Trim(Texto(historico, "PROTOCOLO")) != FProtocoloComprovado)
    indice.Comprova();
  for (DbfRecord& r : indice.LinhasComRecibo(sNroRecibo))
    if (r.recno() != historico.recno())
      outras.push_back(std::move(r));
  return outras;
}

std::string TDMeSocial::ColisaoDeRecibo(const DbfRecord& historico, const std::string& sNroRecibo) {
  return PrimeiraColisao(OutrasComRecibo(historico, sNroRecibo), historico, sNroRecibo);
}

bool TDMeSocial::ReciboDeOutraLinha(const DbfRecord& historico, const std::string& sNroRecibo) {
  return !ColisaoDeRecibo(historico, sNroRecibo).empty();
}

std::optional<TDMeSocial::TVinculado> TDMeSocial::RegistroVinculado(int iTipoReg,
                                                                    const std::string& sRegistro) {
  const auto vinculo = std::find_if(std::begin(kVinculos), std::end(kVinculos),
                                    [&](const TVinculo& v) { return v.tipoReg == iTipoReg; });
  if (vinculo == std::end(kVinculos))
    return std::nullopt;
  const std::string chave =
      iTipoReg == 65 || iTipoReg == 66 ? "0" + Cauda(sRegistro, 4) : sRegistro;
  DbfTable& tabela = Tabela(vinculo->arquivo, vinculo->flag);
  DbfRowSet linhas = DbfRowSet::Read(tabela);
  if (!linhas.Locate({{vinculo->chave, DbfValue::Text(chave)}}))
    return std::nullopt;
  return TVinculado{&tabela, linhas.Current()};
}

std::string TDMeSocial::DevolveAoOperador(DbfRecord& confirmada, const DbfRecord& historico,
                                          const std::string& sNroRecibo) {
  const auto registro = [](const DbfRecord& r) {
    return platform::Trim(Texto(r, "EVENTO")) + " " +
           TipoEChave(platform::Trim(Texto(r, "TIPO")), platform::Trim(Texto(r, "REGISTRO")),
                      Texto(r, "PERAPUR")) +
           " (COD_REG " + std::to_string(Inteiro(r, "COD_REG")) + ")";
  };
  const std::string recibo = platform::Trim(sNroRecibo);
  const std::string dado = platform::Trim(Texto(confirmada, "NR_RECIBO"));
  Desvincula(confirmada);
  GravaRetorno(confirmada, kCodigoAguardaOperador, "",
               "Recibo " + dado + ", informado pelo operador, dado pelo eSocial a " +
                   registro(historico) + ": confira no portal o recibo deste registro.");
  return "Recibo " + recibo + " dado pelo eSocial a " + registro(historico) +
         "; o operador o tinha informado para " + registro(confirmada) +
         ", que volta a aguardar o operador: confira no portal.";
}

void TDMeSocial::Desvincula(const DbfRecord& linha) {
  const int tipoReg = Inteiro(linha, "TIPO_REG");
  const std::string sRegistro = platform::Trim(Texto(linha, "REGISTRO"));
  const int codReg = Inteiro(linha, "COD_REG");
  if (tipoReg == 52)
    return;
  std::optional<TVinculado> vinculado = RegistroVinculado(tipoReg, sRegistro);
  if (!vinculado)
    return;
  DbfTable& tabela = *vinculado->tabela;
  DbfRecord& registro = vinculado->registro;
  const bool preliminar = tipoReg == 78 && platform::Trim(Texto(linha, "EVENTO")) == "S-2190";
  if (preliminar) {
    if (platform::Trim(Texto(registro, "REG_PRELIM")) != platform::Trim(Texto(linha, "NR_RECIBO")))
      return;
    registro.SetText("REG_PRELIM", "");
  } else {
    if (registro.Get("CDES_REG").isNull() || Inteiro(registro, "CDES_REG") != codReg)
      return;
    int anterior = 0;
    for (const DbfRecord& r : Historico().LinhasDoRegistro(sRegistro))
      if (Inteiro(r, "TIPO_REG") == tipoReg && Inteiro(r, "COD_REG") != codReg &&
          !EstaEmBranco(Texto(r, "NR_RECIBO")) &&
          !(tipoReg == 78 && platform::Trim(Texto(r, "EVENTO")) == "S-2190"))
        anterior = Inteiro(r, "COD_REG");
    registro.SetInteger("CDES_REG", anterior);
  }
  tabela.Update(registro);
}

bool TDMeSocial::GravaResultadoConsulta(DbfRecord& historico, const std::string& sCodRet,
                                        const std::string& sNroRecibo,
                                        const std::string& sMessageRet, std::string* colisao) {
  // A processed event keeps its receipt: a later result without one under the same
  // identifier (the answer naming an event twice) is shown, not recorded over it.
  if (!platform::Trim(Texto(historico, "NR_RECIBO")).empty() && platform::Trim(sNroRecibo).empty())
    return false;
  const auto conta = [&](const std::string& linha) {
    if (colisao)
      *colisao = linha;
    else if (OnMensagem)
      OnMensagem(linha);
  };
  // A receipt is one event's: given again, the identifier was issued twice and the service
  // answered with the other event's result. This event is not there under it: the row ends
  // its wait without the receipt or the link, so the record is built again, with a new
  // identifier. The description is cut to its column; the whole answer is in its files.
  std::vector<DbfRecord> outras = OutrasComRecibo(historico, sNroRecibo);
  if (const std::string linha = PrimeiraColisao(outras, historico, sNroRecibo); !linha.empty()) {
    GravaRetorno(historico, kCodigoIdTomado, "", "Identificador tomado: " + linha);
    conta(linha);
    return false;
  }
  // The operator read the portal wrong: the service's answer stands, and the operator's row
  // waits for the operator again before the answer is written.
  std::string devolvidas;
  for (DbfRecord& r : outras)
    devolvidas += (devolvidas.empty() ? "" : " ") + DevolveAoOperador(r, historico, sNroRecibo);
  GravaRetorno(historico, sCodRet, sNroRecibo, sMessageRet);
  if (!devolvidas.empty())
    conta(devolvidas);
  return true;
}

std::optional<DbfRecord>
TDMeSocial::Grava_Consulta_Protocolo(const std::string& sRegistro, const std::string& sProtocolo,
                                     const std::string& sCodRet, const std::string& sNroRecibo,
                                     const std::string& sMessageRet, const std::string& sEvento,
                                     const std::set<int>* jaGravados) {
  std::optional<DbfRecord> alvo =
      LocalizaConsultaProtocolo(sRegistro, sProtocolo, sEvento, jaGravados);
  if (alvo)
    GravaResultadoConsulta(*alvo, sCodRet, sNroRecibo, sMessageRet);
  return alvo;
}

bool TDMeSocial::AtualizaTabela(int iTipoReg, const std::string& sRegistro, int iOpcao,
                                int icdes_Reg, const DbfRecord* historico) {
  (void)iOpcao;
  try {
    return Vincula(iTipoReg, sRegistro, icdes_Reg, historico);
  } catch (const std::exception& e) {
    Reporta(e);
    return false;
  }
}

bool TDMeSocial::Vincula(int iTipoReg, const std::string& sRegistro, int icdes_Reg,
                         const DbfRecord* historico) {
  NovaLeitura();
  if (iTipoReg == 52)
    return true;
  std::optional<TVinculado> vinculado = RegistroVinculado(iTipoReg, sRegistro);
  if (!vinculado)
    return false;
  DbfTable& tabela = *vinculado->tabela;
  DbfRecord& registro = vinculado->registro;

  std::optional<DbfRecord> localizado;
  if (iTipoReg == 78 && !historico) {
    DbfRowSet h = adsq_Consulta_Protocolo_ES_HIST(std::to_string(icdes_Reg));
    if (h.empty())
      return false;
    localizado = h.rows().front();
    historico = &*localizado;
  }
  if (iTipoReg == 78 && Texto(*historico, "EVENTO") == "S-2190") {
    registro.SetText("REG_PRELIM", Texto(*historico, "NR_RECIBO"));
  } else {
    // A receipt of an older row recorded late does not move the link back.
    if (!registro.Get("CDES_REG").isNull() && Inteiro(registro, "CDES_REG") > icdes_Reg)
      return false;
    registro.SetInteger("CDES_REG", icdes_Reg);
  }
  tabela.Update(registro);
  return true;
}

std::optional<DbfRecord> TDMeSocial::UltimoComRecibo(int iNoReg, const std::string& sRegistro,
                                                     const std::string* sPeriodo) {
  const std::vector<DbfCondition> onde = {Igual("REGISTRO", sRegistro),
                                          Igual("TIPO_REG", std::to_string(iNoReg))};
  // A period as a period: a month written either way is that month, a year only that year.
  const std::string periodo = sPeriodo ? ChaveDoPeriodo(*sPeriodo) : "";
  std::optional<DbfRecord> ultimo;
  // Keyed by the record: the history grows with every send and every month, and a month's walk
  // asks once per worker, between sends that each add rows.
  const DbfRowSet linhas = DbfRowSet(Historico().LinhasDoRegistro(sRegistro)).Where(onde);
  for (const DbfRecord& r : linhas.rows())
    if (!EstaEmBranco(Texto(r, "NR_RECIBO")) &&
        (!sPeriodo || ChaveDoPeriodo(Texto(r, "PERAPUR")) == periodo))
      ultimo = r;
  return ultimo;
}

std::optional<DbfRecord> TDMeSocial::BuscaUltimoCD_Es_Hist(int iNoReg,
                                                           const std::string& sRegistro) {
  return UltimoComRecibo(iNoReg, sRegistro, nullptr);
}

std::optional<DbfRecord> TDMeSocial::BuscaUltimoCD_Es_Hist_Mes(int iNoReg,
                                                               const std::string& sRegistro,
                                                               const std::string& sPeriodo) {
  return UltimoComRecibo(iNoReg, sRegistro, &sPeriodo);
}

std::optional<DbfRecord> TDMeSocial::UltimoDoEvento(int iNoReg, const std::string& sRegistro,
                                                    const std::string& sPeriodo,
                                                    const std::string& sChave) {
  const std::string periodo = ChaveDoPeriodo(sPeriodo);
  const DbfRowSet linhas =
      DbfRowSet(Historico().LinhasDoRegistro(sRegistro))
          .Where({Igual("REGISTRO", sRegistro), Igual("TIPO_REG", std::to_string(iNoReg))});
  std::optional<DbfRecord> ultimo;
  for (const DbfRecord& r : linhas.rows()) {
    if (EstaEmBranco(Texto(r, "NR_RECIBO")) ||
        (!sPeriodo.empty() && ChaveDoPeriodo(Texto(r, "PERAPUR")) != periodo))
      continue;
    if (sChave.empty()) {
      ultimo = r;
      continue;
    }
    const std::string data =
        r.GetDate("DATA") != 0 ? platform::FormatDateTime("yyyy-mm-dd", r.GetDate("DATA")) : "";
    if (MesmaChave(iNoReg, ChaveDaLinha(Inteiro(r, "COD_REG")), sChave, data))
      ultimo = r;
  }
  return ultimo;
}

std::optional<DbfRecord> TDMeSocial::UltimoDaFolhaDoCpf(bool bPagamentos, const std::string& sCpf,
                                                        const std::string& sPeriodo) {
  const std::string periodo = ChaveDoPeriodo(sPeriodo);
  std::set<std::pair<int, std::string>> codigos;
  for (const DbfRecord& r :
       LinhasPorChave(bPagamentos ? "ES1210" : "ES1200", "", "CPF", platform::Trim(sCpf))) {
    if (ChaveDoPeriodo(Texto(r, "PERAPUR")) != periodo)
      continue;
    const bool empregado = platform::Trim(Texto(r, "TP_TRAB")) == "F";
    const int tipo = bPagamentos ? (empregado ? 53 : 66) : (empregado ? 52 : 65);
    codigos.emplace(tipo, platform::Trim(Texto(r, "CODTRAB")));
  }
  std::optional<DbfRecord> ultimo;
  for (const auto& [tipo, codigo] : codigos)
    if (auto r = UltimoDoEvento(tipo, codigo, periodo, "");
        r && (!ultimo || Inteiro(*r, "COD_REG") > Inteiro(*ultimo, "COD_REG")))
      ultimo = std::move(r);
  return ultimo;
}

std::optional<DbfRecord> TDMeSocial::LinhaDoRecibo(const std::string& sRecibo) {
  std::optional<DbfRecord> linha;
  if (EstaEmBranco(sRecibo))
    return linha;
  for (const DbfRecord& r : Historico().LinhasComRecibo(platform::Trim(sRecibo)))
    if (Inteiro(r, "OPCAO") != 3)
      linha = r;
  return linha;
}

int TDMeSocial::BuscaUltimoCod_Es_Hist(int iNoReg, const std::string& sRegistro) {
  const std::optional<DbfRecord> r = BuscaUltimoCD_Es_Hist(iNoReg, sRegistro);
  return r && Inteiro(*r, "OPCAO") != 3 ? Inteiro(*r, "COD_REG") : 0;
}

void TDMeSocial::GravaTotalizador(const std::string& arquivo, const DbfRecord& historico,
                                  const std::vector<std::pair<std::string, std::string>>& chaves,
                                  const std::vector<std::pair<std::string, double>>& valores,
                                  int ordem) {
  DbfTable& tabela = Tabela(arquivo);
  // Two processes querying the same protocol count and append one after the other.
  DbfTable::AppendLock trava(tabela);
  std::vector<DbfCondition> onde = {Igual("COD_REG", Texto(historico, "COD_REG"))};
  for (const auto& [campo, valor] : chaves)
    onde.push_back(Igual(campo, valor));
  if (Seleciona(tabela, onde).rows().size() >= static_cast<std::size_t>(std::max(ordem, 1)))
    return;
  DbfRecord r = tabela.NewRecord();
  r.SetInteger("COD_REG", Inteiro(historico, "COD_REG"));
  r.SetText("EVENTO", "5001");
  r.SetInteger("TIPO_REG", Inteiro(historico, "TIPO_REG"));
  r.SetText("REGISTRO", Texto(historico, "REGISTRO"));
  for (const auto& [campo, valor] : chaves)
    r.SetText(campo, valor);
  for (const auto& [campo, valor] : valores)
    r.SetNumber(campo, valor);
  tabela.Append(r);
}

void TDMeSocial::Grava_Bases_S5001(const DbfRecord& historico, const std::string& CATEGOR,
                                   int tpValor, double valor, int ordem) {
  GravaTotalizador("ES_HINFB", historico, {{"CATEGOR", CATEGOR}, {"TIPO", std::to_string(tpValor)}},
                   {{"VALOR", valor}}, ordem);
}

void TDMeSocial::Grava_Contribuicoes_S5001(const DbfRecord& historico, const std::string& tpCR,
                                           double vrDescSeg, double vrCpSeg, int ordem) {
  GravaTotalizador("ES_HINFC", historico, {{"TPCR", tpCR}},
                   {{"vrCpSeg", vrCpSeg}, {"vrDescSeg", vrDescSeg}}, ordem);
}
