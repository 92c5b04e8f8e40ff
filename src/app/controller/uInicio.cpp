// The start-up rules that need no window: reading the command line, the user's folders and
// their checks, the copy identifier, the company's dates and the shortcut codes.
#include "app/controller/uInicio.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uDMeSocial.h"
#include "platform/AppPath.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

// Arguments are positional, and only the first is required: an empty list or a blank folder gives
// nullopt. The user, shortcut and keys keep the defaults of TLinhaComando when they are not given.
// Nothing is checked against the disk here; that is left to VerificaInicio.
std::optional<TLinhaComando> LeLinhaComando(const std::vector<std::string>& argumentos) {
  if (argumentos.empty() || platform::Trim(argumentos[0]).empty())
    return std::nullopt;
  TLinhaComando linha;
  linha.DiretorioEmpresa = argumentos[0];
  if (argumentos.size() > 1)
    linha.Usuario = argumentos[1];
  // An empty third argument counts as not given, so a caller can pass "" to keep the default
  // shortcut and still supply the keys after it.
  if (argumentos.size() > 2 && !argumentos[2].empty())
    linha.Atalho = argumentos[2];
  // Arguments 3 to 6 fill Selecao[0] to Selecao[3]. The bound of 7 keeps the index within the four
  // keys, and further arguments are ignored.
  for (std::size_t i = 3; i < argumentos.size() && i < 7; ++i)
    linha.Selecao[i - 3] = argumentos[i];
  return linha;
}

std::string UsoLinhaComando(std::string_view programa) {
  // The exit statuses spelled out here repeat the values of TStatusSaida, so a change to one must
  // be made in the other.
  return "Uso: " + std::string(programa) +
         " <pasta da empresa> [usuário] [código de atalho] [chave1] [chave2] [chave3] [chave4]\n"
         "A pasta da empresa é a pasta FIRMAn com as tabelas da folha (DADOS, ES_1000...).\n"
         "O código de atalho é um número (0 = janela completa).\n"
         "Status de saída: 0 fechamento normal; 1 empresa não aberta (tabelas, bloqueio, pasta "
         "sem gravação); 2 argumento ausente ou inválido; 3 sem tela para abrir a janela.";
}

// Ask this before LeLinhaComando, which would take "--help" as the company folder. The option
// counts only in first place.
bool PedeAjuda(const std::vector<std::string>& argumentos) {
  return !argumentos.empty() && (argumentos[0] == "--help" || argumentos[0] == "-h");
}

namespace {

// Accepts any whole number from 0 up, even one without a row in kAtalhos: 13 passes here and
// BuscaAtalho later returns nullptr for it.
std::optional<TFalhaInicio> VerificaAtalho(const std::string& atalho) {
  int codigo = 0;
  if (platform::TryStrToInt(atalho, codigo) && codigo >= 0)
    return std::nullopt;
  return TFalhaInicio{ssLinhaComando, "Código de atalho inválido no 3º argumento: \"" + atalho +
                                          "\". Informe um número (0 = janela completa)."};
}

// The payroll product passes the folder in any case, as it names the tables: a part whose
// exact name is missing is found as the tables are, without regard to case.
std::string PastaNoDisco(const std::string& pasta) {
  // Trailing slashes are dropped so that the last part is a name to look for: "/srv/FIRMA1//"
  // becomes "/srv/FIRMA1", while "/" alone stays. When nothing is found the text comes back as
  // given, so the messages show what was typed.
  std::string semBarra = pasta;
  while (semBarra.size() > 1 && semBarra.back() == '/')
    semBarra.pop_back();
  return platform::DbfTable::FindFile(semBarra).value_or(pasta);
}

// The checks run from the general to the particular and stop at the first failure, since each
// relies on the one before. A path that is missing or is no folder is a command line error (status
// 2); lack of permission or of a table is a company failure (status 1). `pasta` is rewritten even
// when a later check fails.
std::optional<TFalhaInicio> VerificaPasta(std::string& pasta) {
  pasta = PastaNoDisco(pasta);
  std::error_code erro;
  // With an error_code the call doesn't throw; a path that cannot be resolved fails the exists
  // test below and becomes a message.
  const fs::file_status status = fs::status(pasta, erro);
  if (!fs::exists(status))
    return TFalhaInicio{ssLinhaComando, "A pasta da empresa do 1º argumento não existe: " + pasta};
  if (!fs::is_directory(status))
    return TFalhaInicio{ssLinhaComando, "O 1º argumento não é uma pasta, é um arquivo: " + pasta};
  // On a folder, reading lets its names be listed and execution lets the files inside be reached;
  // both are needed to find and open the tables.
  if (::access(pasta.c_str(), R_OK | X_OK) != 0)
    return TFalhaInicio{ssFalhaEmpresa,
                        "Sem permissão para ler a pasta da empresa (1º argumento): " + pasta};
  const std::string base = platform::IncludeTrailingPathDelimiter(pasta);
  std::vector<std::string> tabelas;
  for (const char* tabela : {"DADOS", "ES_1000", "ES_HIST"}) {
    const std::optional<std::string> arquivo = platform::DbfTable::FindFile(base + tabela + ".dbf");
    if (!arquivo)
      return TFalhaInicio{ssFalhaEmpresa, "A pasta da empresa do 1º argumento não tem a tabela " +
                                              std::string(tabela) + ": " + pasta};
    // The name found on disk is kept because its case may differ from the one built above, and the
    // write test needs the real one.
    tabelas.push_back(*arquivo);
  }
  // The history is written there, and the lock is taken on ES_1000.
  bool gravavel = ::access(pasta.c_str(), W_OK) == 0;
  // One file without write permission makes the result false for good; the folder and the three
  // tables share a single message.
  for (const std::string& arquivo : tabelas)
    gravavel = gravavel && ::access(arquivo.c_str(), W_OK) == 0;
  if (!gravavel)
    return TFalhaInicio{ssFalhaEmpresa,
                        "A pasta da empresa do 1º argumento não permite gravação (o histórico "
                        "do eSocial é gravado nela): " +
                            pasta};
  return std::nullopt;
}

} // namespace

// The shortcut comes first, as it needs no disk access. An empty one is checked as "0" but stays
// empty in `linha`; only DiretorioEmpresa is changed.
std::optional<TFalhaInicio> VerificaInicio(TLinhaComando& linha) {
  if (auto falha = VerificaAtalho(linha.Atalho.empty() ? "0" : linha.Atalho))
    return falha;
  return VerificaPasta(linha.DiretorioEmpresa);
}

TPastas PastasDoUsuario(const std::string& pastaExecutavel, const std::string& schemasInstalados) {
  TPastas p;
  p.Executavel = platform::IncludeTrailingPathDelimiter(pastaExecutavel);
  const fs::path aoLado = fs::path(pastaExecutavel) / "Schemas";
  std::error_code erro;
  // The folder beside the program is also the answer when `schemasInstalados` is empty, even if it
  // doesn't exist. The error_code keeps a failed test from throwing.
  p.Schemas = platform::IncludeTrailingPathDelimiter(
      fs::is_directory(aoLado, erro) || schemasInstalados.empty() ? aoLado.string()
                                                                  : schemasInstalados);
  // The file name is appended without a separator, so the folder must come back with its trailing
  // slash.
  p.ArquivoIni = platform::PastaDoUsuario("XDG_CONFIG_HOME", ".config") + "Varnelo.ini";
  p.Dados = platform::PastaDoUsuario("XDG_DATA_HOME", ".local/share");
  return p;
}

namespace {

// An atomic write takes milliseconds: a temporary file older than this was left by a process
// that stopped, never one that another process is writing now.
constexpr std::chrono::seconds kIdadeTemporario{120};

} // namespace

namespace {

std::string MensagemDuvidosas(const std::vector<std::string>& linhas) {
  std::string texto = "Registros do histórico gravados por uma versão anterior cujo período não "
                      "se pôde conferir:";
  for (const std::string& l : linhas)
    texto += "\r\r" + l;
  return texto;
}

} // namespace

// Leftover files are removed first, then the history is completed. An exception from the history
// steps becomes a message instead of leaving this function; the clean-up calls are outside that
// protection.
std::vector<std::string> RecuperaInicio(TDMeSocial& dm, const TPastas& pastas) {
  const std::string empresa = dm.DiretorioEmpresa();
  using platform::RemoveAtomicWriteTemps;
  RemoveAtomicWriteTemps(PathSalvarArquivos(empresa), {".xml", ".ini"}, true, kIdadeTemporario);
  RemoveAtomicWriteTemps(pastas.Dados, {".xml", ".pfx", ".ini"}, true, kIdadeTemporario);
  // An empty settings path has no parent folder to clean, so it is skipped.
  if (!pastas.ArquivoIni.empty())
    RemoveAtomicWriteTemps(fs::path(pastas.ArquivoIni).parent_path().string(), {".ini"}, false,
                           kIdadeTemporario);
  // Tables we create and index files we rebuild, in the company's folders.
  for (const std::string& pasta : {empresa, dm.DiretorioTabelas()})
    RemoveAtomicWriteTemps(pasta, {".dbf", ".fpt", ".cdx", ".vnc"}, false, kIdadeTemporario);

  std::vector<std::string> mensagens;
  try {
    // Pending batches are written before the older rows are reviewed. If this throws, the review
    // is skipped for this run and the operator gets the reason.
    dm.GravaLotesPendentes();
    // Before any look-up: the rows an earlier version wrote are read as the events they record.
    const TRevisaoAnterior revisao =
        dm.RevisaHistoricoAnterior((fs::path(PathSalvarArquivos(empresa)) / "Logsxml").string());
    if (!revisao.duvidosas.empty())
      mensagens.push_back(MensagemDuvidosas(revisao.duvidosas));
  } catch (const std::exception& e) {
    mensagens.push_back("Situação Atípica encontrado no Sistema\r\r\r" + std::string(e.what()));
  }
  return mensagens;
}

// The names above the company folder may hold "FIRMA" too ("/srv/firmas/ACME/FIRMA1").
std::string PathSistema(const std::string& diretorioEmpresa) {
  // Takes the parent by path and doesn't search for a name in the text: "/srv/firmas/ACME/FIRMA1"
  // gives "/srv/firmas/ACME/".
  return platform::PastaMae(platform::Trim(diretorioEmpresa));
}

// Positions count from 1 and the third character is skipped: "AB-CDEF" gives "ABCDE".
std::string IdentificadorCopia(const std::string& campo1Decifrado) {
  return Copia(campo1Decifrado, 1, 2) + Copia(campo1Decifrado, 4, 3);
}

std::string LeIdentificadorCopia(const std::string& pathSistema) {
  const auto tabela =
      platform::DbfTable::Open(platform::IncludeTrailingPathDelimiter(pathSistema) + "CONTROLE.QB",
                               platform::DbfTable::Mode::ReadOnly);
  const platform::DbfRowSet linhas = platform::DbfRowSet::Read(*tabela);
  // Without this test, front() on an empty row set would be undefined behaviour. Only the first
  // row is used.
  if (linhas.empty())
    throw std::runtime_error("A tabela CONTROLE.QB está vazia");
  return IdentificadorCopia(cripto_d(linhas.rows().front().GetText("CAMPO1")));
}

// The time of day is dropped before counting. A start on 8 January 2018 plus 60 days is 9 March;
// the last day of that month plus one gives 1 April 2018.
platform::TDateTime InicioPeriodicos(platform::TDateTime dtInicio) {
  return UltimoDiaMes(platform::DateOf(dtInicio) + 60) + 1;
}

// Works by position and doesn't check the separator: "03/2024" gives "2024-03".
std::string MesFolhaDe(const std::string& MES_FO) {
  return Copia(MES_FO, 4, 4) + "-" + Copia(MES_FO, 1, 2);
}

// "12345678000295" has "0002" in characters 9-12, so it is a branch. An identifier of another
// length, such as an 11-digit CPF or a CNPJ with punctuation, gives false.
bool EstabelecimentoFilial(const std::string& idEmpregador) {
  return Tamanho(idEmpregador) == 14 && Copia(idEmpregador, 9, 4) != "0001";
}

namespace {

// One row per code that does something at the first showing.
constexpr TAtalho kAtalhos[] = {
    {1, 0, ""},
    {2, 1, ""},
    {3, 2, ""},
    {4, -1, "Função - S-1030"},
    {5, -1, "Seção(Lotação/Departamento) - S-1020"},
    {6, -1, "Estabelecimento(SEFIP/Obra) - S-1005"},
    {7, -1, "Evento(Rubrica) -  S-1010"},
    {8, -1, "Funcionário S-2200"},
    {9, -1, "Horário de Estaca - S-1050"},
    {10, -1, "Processos Judiciais - S-1070"},
    {11, -1, ""},
    {12, -1, ""},
    {18, 1, "Funcionário S-2205 - Alteração Dados Cadastrais"},
    {19, -1, ""},
    {20, 1, "Funcionário S-2190 - Admissão Registro Preliminar"},
    {21, 1, "Funcionário S-2206 - Alteração de Contrato de Trabalho"},
    {22, 1, "Funcionário S-2250 - Aviso Prévio"},
    {23, 1, "Funcionário S-2230 - Afastamento Temporário"},
    {24, 1, "Funcionário S-2299 - Desligamento (Rescisão)"},
    {25, 0, "Empresa/Empregador - S-1000"},
    {26, 2, "Remuneração - S-1200"},
    {27, 2, "Pagamentos - S-1210"},
    {28, 1, "Trabalhador sem Vínculo S-2300"},
    {29, 2, "Remuneração - S-1200 - TSV"},
    {30, 2, "Remuneração - S-1210 TSV"},
    {31, 1, "Convocação para Trabalho Intermitente - S-2260"},
    {32, 1, "Reintegração - S-2298"},
    {36, 1, "Funcionário S-2230 - Afastamento Temporário TSV"},
    {37, 2, "Contratação de Trabalhadores Avulsos Não Portuários - S-1270"},
    {38, 2, "Informações Complementares aos Eventos Periódicos S-1280"},
    {39, 2, "Contribuição Sindical Patronal S-1300"},
    {40, 2, "Aquisição de Produção Rural S-1250"},
    {41, 2, "Comercialização da Produção Rural Pessoa Fisical S-1260"},
    {46, 2, "Remuneração - S-1200"},
    {47, 2, "Pagamentos - S-1210"},
    {81, -1, ""},
};

} // namespace

// The pointer refers to the constant table, so it stays valid for the whole run and must not be
// freed. Callers must handle nullptr, which 0 and gaps such as 13 to 17 give. Codes are unique, so
// the order of the rows doesn't affect the result.
const TAtalho* BuscaAtalho(int codigo) {
  for (const TAtalho& a : kAtalhos)
    if (a.Codigo == codigo)
      return &a;
  return nullptr;
}
