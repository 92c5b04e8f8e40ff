// The batches kept in the company's "DocseSocial/Pendentes" folder: written before a post,
// completed with the protocol, recorded into the history by a later run when the send could
// not record them. Others may write in the company's folders (a copied company folder, one
// DocseSocial shared by two, a file cut or edited): a kept file names its company and ends with
// its rows counted and a digest of the rest, and is trusted only when it is whole, this
// company's, and its batch holds this employer's signed events for exactly its rows. Files of
// the previous version name nothing and end with no digest: they are trusted only when they read
// whole by what they have.

#include "app/data/uDMeSocial.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/DbfChangeHook.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

// --- batches about to be posted, or received but not yet in the history

std::string TDMeSocial::PastaLotesPendentes() const {
  return PathSalvarArquivos(FDiretorioEmpresa) + "/Pendentes";
}

std::string TDMeSocial::ArquivoLotePendente(const std::string& sProtocolo) const {
  std::string nome;
  for (const unsigned char c : sProtocolo)
    nome += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : c == '.' ? '.' : '_';
  return PastaLotesPendentes() + "/lote-" + nome + ".ini";
}

bool TDMeSocial::LotePendenteGuardado(const std::string& sProtocolo) {
  for (const TLoteGuardado& lote : LotesGuardados())
    if (lote.Confiavel() && lote.protocolo == sProtocolo)
      return true;
  return false;
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kCamposLote[] = {"EVENTO",    "TIPO",    "REGISTRO", "HORA",
                                       "PROTOCOLO", "PERAPUR", "NR_ID",    "CHAVE"};
// Every key a row is written with, the last one last: an older file's row without one of them
// was cut.
constexpr const char* kChavesLinha[] = {"EVENTO",    "TIPO",    "REGISTRO", "HORA",
                                        "PROTOCOLO", "PERAPUR", "NR_ID",    "TIPO_REG",
                                        "OPCAO",     "DATA",    "VERS_LOTE"};

std::string& CampoLote(TvtEnvio& l, std::string_view campo) {
  if (campo == "EVENTO")
    return l.EVENTO;
  if (campo == "TIPO")
    return l.TIPO;
  if (campo == "REGISTRO")
    return l.REGISTRO;
  if (campo == "HORA")
    return l.HORA;
  if (campo == "PROTOCOLO")
    return l.PROTOCOLO;
  if (campo == "PERAPUR")
    return l.PERAPUR;
  if (campo == "CHAVE")
    return l.CHAVE;
  return l.NR_ID;
}

constexpr const char* kSecaoLote = "LOTE";
// Files written with the company's name and a digest of the rest, written last. Older files
// have neither.
constexpr int kFormato = 2;
constexpr const char* kFim = "[FIM]\r\n";
// What LeLote says of a file another process recorded and removed meanwhile.
constexpr const char* kSumiu = "o arquivo não existe mais";

// What ends a whole file: the rows counted and a digest of everything before it.
std::string Fecho(const std::string& corpo, std::size_t linhas) {
  return std::string(kFim) + "LINHAS=" + std::to_string(linhas) +
         "\r\nRESUMO=" + platform::HexUpper(platform::Digest(platform::DigestAlg::SHA256, corpo)) +
         "\r\n";
}

bool EhLinha(const std::string& secao) {
  return secao.size() > 5 && secao.starts_with("LINHA");
}

std::size_t ContaLinhas(const platform::TMemIniFile& ini) {
  std::size_t n = 0;
  for (const std::string& secao : ini.ReadSections())
    n += EhLinha(secao) ? 1 : 0;
  return n;
}

// Why a whole-file check fails for a file of this format; "" when it ends as written.
std::string DefeitoDoFecho(const std::string& texto) {
  const std::size_t fim = texto.rfind(std::string("\r\n") + kFim);
  if (fim == std::string::npos)
    return "arquivo cortado";
  const std::string corpo = texto.substr(0, fim + 2);
  platform::TMemIniFile ini;
  ini.SetText(corpo);
  const std::string esperado = Fecho(corpo, ContaLinhas(ini));
  const std::string_view fecho = std::string_view(texto).substr(fim + 2);
  if (fecho == esperado)
    return "";
  return esperado.starts_with(fecho) ? "arquivo cortado" : "arquivo alterado depois de gravado";
}

// An older file is whole when every row has every key and its last line ended.
std::string DefeitoDoAnterior(const std::string& texto, const platform::TMemIniFile& ini) {
  if (!texto.ends_with('\n') || ContaLinhas(ini) == 0)
    return "arquivo cortado";
  for (const std::string& secao : ini.ReadSections())
    for (const char* chave : kChavesLinha)
      if (EhLinha(secao) && !ini.ValueExists(secao, chave))
        return "arquivo cortado";
  return "";
}

// The kept file's bytes, never through a link and never from anything but a regular file;
// `defeito` says why not. Nothing (and no defeito) when the file is gone.
std::optional<std::string> LeArquivoLote(const std::string& arquivo, std::string& defeito) {
  // Non-blocking, so that a pipe in the file's place cannot stall the open.
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int erro = errno;
    if (erro == ENOENT)
      return std::nullopt;
    defeito = erro == ELOOP ? "é um link"
              : erro == EACCES || erro == EPERM
                  ? "sem permissão de leitura"
                  : "não pôde ser lido (erro " + std::to_string(erro) + ")";
    return std::string();
  }
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) != 0)
    defeito = "não pôde ser lido";
  else if (S_ISDIR(st.st_mode))
    defeito = "é uma pasta";
  else if (!S_ISREG(st.st_mode))
    defeito = "não é um arquivo comum";
  char bloco[65536];
  while (defeito.empty()) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      defeito = "erro de leitura";
    if (n <= 0)
      break;
    bytes.append(bloco, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The employer number an event or batch names is this company's: the whole number, or the
// root of its CNPJ.
bool MesmoEmpregador(const std::string& nrInsc, const std::string& empregador) {
  const std::string nr = platform::OnlyDigits(nrInsc);
  return !nr.empty() && nr.size() == platform::Trim(nrInsc).size() &&
         (nr == empregador ||
          (nr.size() == 8 && empregador.size() == 14 && empregador.starts_with(nr)));
}

std::string Atributo(xmlNode* no, const char* nome) {
  xmlChar* valor = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
  std::string texto = valor ? reinterpret_cast<const char*>(valor) : "";
  xmlFree(valor);
  return texto;
}

std::string NomeDe(const xmlNode* no) {
  return no && no->name ? reinterpret_cast<const char*>(no->name) : "";
}

std::vector<xmlNode*> Filhos(xmlNode* no) {
  std::vector<xmlNode*> filhos;
  for (xmlNode* f = no ? no->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE)
      filhos.push_back(f);
  return filhos;
}

xmlNode* Filho(xmlNode* no, const char* nome) {
  for (xmlNode* f : Filhos(no))
    if (NomeDe(f) == nome)
      return f;
  return nullptr;
}

void Coleta(xmlNode* no, const char* nome, std::vector<xmlNode*>& achados) {
  for (xmlNode* f : Filhos(no)) {
    if (NomeDe(f) == nome)
      achados.push_back(f);
    else
      Coleta(f, nome, achados);
  }
}

std::string Conteudo(xmlNode* no) {
  xmlChar* c = no ? xmlNodeGetContent(no) : nullptr;
  std::string texto = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return texto;
}

std::string NrInsc(xmlNode* pai) {
  return Conteudo(Filho(Filho(pai, "ideEmpregador"), "nrInsc"));
}

// An element as a document of its own: the signed event as it was signed.
std::string ComoDocumento(xmlDoc* doc, xmlNode* no) {
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
  if (!buffer || xmlNodeDump(buffer.get(), doc, no, 0, 0) < 0)
    return "";
  return reinterpret_cast<const char*>(xmlBufferContent(buffer.get()));
}

// The event element an "evento" of the batch carries, signed: the first element of its eSocial.
xmlNode* Assinado(xmlNode* evento) {
  const std::vector<xmlNode*> filhos = Filhos(evento);
  const std::vector<xmlNode*> partes = filhos.size() == 1 ? Filhos(filhos[0]) : filhos;
  return partes.empty() ? nullptr : partes.front();
}

// Why an "evento" of the batch is not, exactly as signed, an event of this employer under its
// Id: its eSocial holds the event and its signature and nothing else, the signature verifies
// over that event, whose Id is the batch's for it. "" when it is.
std::string DefeitoDoEvento(TDFeSSL& ssl, xmlDoc* doc, xmlNode* evento,
                            const std::string& empregador) {
  const std::string id = Atributo(evento, "Id");
  const std::vector<xmlNode*> filhos = Filhos(evento);
  const std::vector<xmlNode*> partes = filhos.size() == 1 ? Filhos(filhos[0]) : filhos;
  std::string erro;
  if (filhos.size() != 1 || NomeDe(filhos[0]) != "eSocial" || partes.size() != 2 ||
      NomeDe(partes[1]) != "Signature")
    erro = "sem assinatura";
  else if (Atributo(partes[0], "Id") != id)
    erro = "o Id assinado é outro";
  else if (!ssl.VerificarAssinatura(ComoDocumento(doc, filhos[0]), erro, NomeDe(partes[0])))
    erro = erro.empty() ? "não confere" : erro;
  else if (!MesmoEmpregador(NrInsc(partes[0]), empregador))
    return "evento de outro empregador (" + id + ": " + NrInsc(partes[0]) + ")";
  return erro.empty() ? "" : "assinatura de evento não confere (" + id + ": " + erro + ")";
}

// The kept files by name ("envio-" files carry the time in their name, older "lote-" files
// their protocol), whatever they are: a link or a folder among them is named, not skipped.
// `defeito` says why the folder itself cannot be trusted.
std::vector<fs::path> ArquivosDeLotes(const std::string& pasta, std::string& defeito) {
  std::vector<fs::path> arquivos;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(pasta, ec);
  if (!fs::exists(st))
    return arquivos;
  if (fs::is_symlink(st) || !fs::is_directory(st)) {
    defeito = fs::is_symlink(st) ? "a pasta dos lotes guardados é um link"
                                 : "a pasta dos lotes guardados não é uma pasta";
    return arquivos;
  }
  fs::directory_iterator it(pasta, ec);
  if (ec) {
    defeito = "a pasta dos lotes guardados não pôde ser lida";
    return arquivos;
  }
  for (const auto& e : it) {
    const std::string nome = e.path().filename().string();
    if ((nome.starts_with("lote-") || nome.starts_with("envio-")) && nome.ends_with(".ini"))
      arquivos.push_back(e.path());
  }
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

// The kept files' folder is created when missing; one that is a link or not a folder takes no
// batch (the program writes through no link planted among its files).
void PreparaPasta(const std::string& pasta) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(pasta, ec);
  if (fs::is_symlink(st))
    throw std::runtime_error("a pasta \"" + pasta +
                             "\" é um link simbólico, que o programa não segue: remova o link e "
                             "envie de novo");
  if (fs::exists(st) && !fs::is_directory(st))
    throw std::runtime_error("\"" + pasta +
                             "\" não é uma pasta: remova o arquivo com esse nome e envie de novo");
  fs::create_directories(pasta);
}

// Files holding events of an earlier one (a copy) are marked so: the first with a protocol,
// else the first by name, stands for them.
void MarcaCopias(std::vector<TLoteGuardado>& lotes) {
  std::vector<std::size_t> ordem;
  for (int comProtocolo = 1; comProtocolo >= 0; --comProtocolo)
    for (std::size_t i = 0; i < lotes.size(); ++i)
      if (lotes[i].protocolo.empty() != (comProtocolo == 1))
        ordem.push_back(i);
  std::map<std::string, std::size_t> loteDoId;
  for (const std::size_t i : ordem) {
    TLoteGuardado& lote = lotes[i];
    if (!lote.Confiavel())
      continue;
    for (const TvtEnvio& l : lote.linhas)
      if (const auto it = loteDoId.find(l.NR_ID); !l.NR_ID.empty() && it != loteDoId.end()) {
        lote.copiaDe = lotes[it->second].arquivo;
        break;
      }
    if (lote.copiaDe.empty())
      for (const TvtEnvio& l : lote.linhas)
        loteDoId.emplace(l.NR_ID, i);
  }
}

} // namespace

std::string TDMeSocial::EmpregadorDaEmpresa() {
  const platform::DbfRecord& dados = DADOSLido();
  return dados.layout().FieldIndex("CGC") ? platform::OnlyDigits(dados.GetText("CGC")) : "";
}

std::string TDMeSocial::PastaDaEmpresa() const {
  std::error_code ec;
  std::string pasta = fs::absolute(FDiretorioEmpresa, ec).lexically_normal().string();
  while (pasta.size() > 1 && pasta.back() == '/')
    pasta.pop_back();
  return pasta;
}

// Every write and removal of a kept batch is a change the kill tests stop at, as the table
// files' are. The folder is synced after each: a batch posted is kept on disk.
void TDMeSocial::GravaArquivoLote(const std::string& arquivo, const std::vector<TvtEnvio>& linhas,
                                  const std::string& xmlLote, platform::TDateTime envio) {
  platform::TMemIniFile ini;
  ini.WriteInteger(kSecaoLote, "FORMATO", kFormato);
  ini.WriteString(kSecaoLote, "EMPREGADOR", EmpregadorDaEmpresa());
  ini.WriteString(kSecaoLote, "EMPRESA", PastaDaEmpresa());
  ini.WriteString(kSecaoLote, "ENVIO", platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", envio));
  // A line of its own whatever the batch holds.
  ini.WriteString(kSecaoLote, "XML", platform::Base64Encode(xmlLote));
  int n = 0;
  for (TvtEnvio l : linhas) {
    const std::string secao = "LINHA" + std::to_string(++n);
    for (const char* campo : kCamposLote)
      ini.WriteString(secao, campo, CampoLote(l, campo));
    ini.WriteInteger(secao, "TIPO_REG", l.TIPO_REG);
    ini.WriteInteger(secao, "OPCAO", l.OPCAO);
    ini.WriteInteger(secao, "DATA", static_cast<int>(l.DATA));
    ini.WriteString(secao, "VERS_LOTE", l.VERSAO_RET_LOTE);
  }
  const std::string corpo = ini.GetText();
  const std::string pasta = PastaLotesPendentes();
  PreparaPasta(pasta);
  platform::BeforeDbfChange();
  platform::WriteFileAtomic(arquivo, corpo + Fecho(corpo, linhas.size()));
  platform::SyncFolder(pasta);
}

TLoteGuardado TDMeSocial::LeLote(const std::string& arquivo) {
  TLoteGuardado lote;
  lote.arquivo = arquivo;
  const std::optional<std::string> texto = LeArquivoLote(arquivo, lote.defeito);
  if (!texto)
    lote.defeito = kSumiu;
  if (!lote.defeito.empty())
    return lote;
  if (platform::Trim(*texto).empty()) {
    lote.defeito = "arquivo vazio";
    return lote;
  }
  platform::TMemIniFile ini;
  ini.SetText(*texto);
  const bool anterior = !ini.ValueExists(kSecaoLote, "FORMATO");
  lote.defeito = anterior ? DefeitoDoAnterior(*texto, ini) : DefeitoDoFecho(*texto);
  if (!lote.defeito.empty())
    return lote;

  const std::string base64 = ini.ReadString(kSecaoLote, "XML", "");
  lote.xmlLote = platform::Base64Decode(base64);
  platform::TryStrToDateTime(ini.ReadString(kSecaoLote, "ENVIO", ""), lote.envio);
  for (const std::string& secao : ini.ReadSections()) {
    if (!EhLinha(secao))
      continue;
    TvtEnvio l;
    for (const char* campo : kCamposLote)
      CampoLote(l, campo) = ini.ReadString(secao, campo, "");
    l.TIPO_REG = ini.ReadInteger(secao, "TIPO_REG", 0);
    l.OPCAO = ini.ReadInteger(secao, "OPCAO", 0);
    l.DATA = ini.ReadInteger(secao, "DATA", 0);
    l.VERSAO_RET_LOTE = ini.ReadString(secao, "VERS_LOTE", "");
    if (!EstaEmBranco(l.PROTOCOLO))
      lote.protocolo = l.PROTOCOLO;
    lote.linhas.push_back(std::move(l));
  }
  for (TvtEnvio& l : lote.linhas)
    l.PROTOCOLO = lote.protocolo;

  if (platform::Base64Encode(lote.xmlLote) != base64)
    lote.defeito = "XML do lote ilegível (base64)";
  else if (lote.xmlLote.empty() && (anterior || lote.protocolo.empty()))
    // Without the batch, an older file's rows cannot be told whole; and a batch without
    // protocol can be neither recorded nor sent again.
    lote.defeito = "sem o XML do lote";
  if (anterior || !lote.defeito.empty())
    return lote;

  lote.empregador = ini.ReadString(kSecaoLote, "EMPREGADOR", "");
  lote.empresa = ini.ReadString(kSecaoLote, "EMPRESA", "");
  const std::string pasta = PastaDaEmpresa();
  std::error_code ec;
  if (lote.empregador != EmpregadorDaEmpresa()) {
    lote.outraEmpresa = true;
  } else if (lote.empresa != pasta && !fs::equivalent(lote.empresa, pasta, ec)) {
    // A folder that is gone may have been this company's, moved: it holds until checked.
    if (fs::exists(lote.empresa, ec))
      lote.outraEmpresa = true;
    else
      lote.defeito = "guardado pela pasta de empresa " + lote.empresa + ", que não existe mais";
  }
  return lote;
}

// Every event of the batch carries a signature that verifies, over exactly the event the
// rows name, and this employer's number; nothing else is in the batch. An older file, which
// names no company, is another company's when every event is of another employer.
void TDMeSocial::ConfereEventos(TLoteGuardado& lote) {
  if (lote.xmlLote.empty() || !lote.Confiavel())
    return;
  const std::string empregador = EmpregadorDaEmpresa();
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(lote.xmlLote.data(), static_cast<int>(lote.xmlLote.size()), nullptr, "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  xmlNode* raiz = doc && !doc->intSubset ? xmlDocGetRootElement(doc.get()) : nullptr;
  xmlNode* envio = Filho(raiz, "envioLoteEventos");
  if (!envio) {
    lote.defeito = "XML do lote ilegível";
    return;
  }
  std::vector<xmlNode*> eventos;
  Coleta(Filho(envio, "eventos"), "evento", eventos);
  std::vector<std::string> ids, nrIds;
  for (const TvtEnvio& l : lote.linhas)
    nrIds.push_back(l.NR_ID);
  bool todosDeOutro = true;
  std::string defeito;
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  for (xmlNode* evento : eventos) {
    ids.push_back(Atributo(evento, "Id"));
    todosDeOutro = todosDeOutro && !MesmoEmpregador(NrInsc(Assinado(evento)), empregador);
    if (defeito.empty())
      defeito = DefeitoDoEvento(ssl, doc.get(), evento, empregador);
  }
  if (lote.empregador.empty() && !eventos.empty() && todosDeOutro &&
      !MesmoEmpregador(NrInsc(envio), empregador)) {
    lote.outraEmpresa = true;
    lote.empregador = platform::OnlyDigits(NrInsc(envio));
    return;
  }
  std::sort(ids.begin(), ids.end());
  std::sort(nrIds.begin(), nrIds.end());
  if (!defeito.empty())
    lote.defeito = defeito;
  else if (ids != nrIds)
    lote.defeito = "os eventos do XML não são os das linhas do lote";
  else if (!MesmoEmpregador(NrInsc(envio), empregador))
    lote.defeito = "lote de outro empregador (" + NrInsc(envio) + ")";
}

std::optional<TLoteGuardado> TDMeSocial::LoteConferido(const std::string& arquivo) {
  struct stat st {};
  if (::lstat(arquivo.c_str(), &st) != 0 && errno == ENOENT) {
    FLotesConferidos.erase(arquivo);
    return std::nullopt;
  }
  const TVersaoLote versao{static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
                           st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                           st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
  if (const auto it = FLotesConferidos.find(arquivo);
      it != FLotesConferidos.end() && it->second.versao == versao)
    return it->second.lote;
  TLoteGuardado lote = LeLote(arquivo);
  if (lote.defeito == kSumiu) {
    // Recorded and removed by another process meanwhile: gone, not damaged.
    FLotesConferidos.erase(arquivo);
    return std::nullopt;
  }
  ConfereEventos(lote);
  // A file that was changed while it was read is checked again next time.
  FLotesConferidos[arquivo] = {versao, lote};
  return lote;
}

void TDMeSocial::RemoveLote(const std::string& arquivo) {
  std::error_code ec;
  platform::BeforeDbfChange();
  fs::remove(arquivo, ec);
  if (ec)
    throw std::runtime_error("O lote guardado " + arquivo +
                             " não pôde ser apagado: " + ec.message());
  FLotesConferidos.erase(arquivo);
  try {
    platform::SyncFolder(fs::path(arquivo).parent_path().string());
  } catch (const std::exception&) {
    // Should the removal be lost, the file is found recorded and goes again.
  }
}

std::vector<TLoteGuardado> TDMeSocial::LotesGuardados() {
  std::vector<TLoteGuardado> lotes;
  std::string defeitoDaPasta;
  const std::string pasta = PastaLotesPendentes();
  const std::vector<fs::path> arquivos = ArquivosDeLotes(pasta, defeitoDaPasta);
  if (!defeitoDaPasta.empty()) {
    TLoteGuardado lote;
    lote.arquivo = pasta;
    lote.defeito = defeitoDaPasta;
    lotes.push_back(std::move(lote));
  }
  std::map<std::string, TLoteEmCache> conferidos;
  for (const fs::path& arquivo : arquivos) {
    if (std::optional<TLoteGuardado> lote = LoteConferido(arquivo.string())) {
      conferidos[arquivo.string()] = FLotesConferidos[arquivo.string()];
      lotes.push_back(std::move(*lote));
    }
  }
  FLotesConferidos = std::move(conferidos);
  MarcaCopias(lotes);
  for (TLoteGuardado& lote : lotes)
    if (!lote.Confiavel() || !lote.copiaDe.empty())
      lote.xmlLote.clear(); // nothing of it is posted
  return lotes;
}

std::string TDMeSocial::GuardaLoteAntesDoEnvio(const std::string& xmlLote,
                                               platform::TDateTime agora) {
  static int sequencia = 0;
  const std::string arquivo = PastaLotesPendentes() + "/envio-" +
                              platform::FormatDateTime("yyyymmddhhnnss", platform::Now()) + "-" +
                              std::to_string(::getpid()) + "-" + std::to_string(++sequencia) +
                              ".ini";
  try {
    GravaArquivoLote(arquivo, FvtEnvio, xmlLote, agora);
  } catch (const std::exception& e) {
    throw std::runtime_error("O lote não foi enviado: não pôde ser guardado antes do envio (" +
                             std::string(e.what()) + ").");
  }
  return arquivo;
}

void TDMeSocial::DescartaLoteGuardado(const std::string& guardado) {
  if (!guardado.empty())
    RemoveLote(guardado);
}

// Only trusted files are recorded: another company's and a damaged one stay as they are, named
// by PendentesGuardados and AvisosDeOutrasEmpresas. A copy of a batch recorded adds no row (the
// protocol's rows are known by their events' identifiers) and goes with it.
std::vector<std::string> TDMeSocial::GravaLotesPendentes() {
  std::vector<std::string> gravados;
  std::string defeitoDaPasta;
  for (const fs::path& arquivo : ArquivosDeLotes(PastaLotesPendentes(), defeitoDaPasta)) {
    NovaLeitura();
    std::optional<TLoteGuardado> lote = LoteConferido(arquivo.string());
    if (!lote || !lote->Confiavel())
      continue;
    if (lote->protocolo.empty()) {
      lote->protocolo = ProtocoloPelosIds(lote->linhas);
      if (lote->protocolo.empty())
        continue; // posted without a known outcome: it stays until the operator releases it
      for (TvtEnvio& l : lote->linhas)
        l.PROTOCOLO = lote->protocolo;
    }
    if (!lote->linhas.empty())
      GravaNoHistorico(lote->linhas);
    RemoveLote(arquivo.string());
    if (std::find(gravados.begin(), gravados.end(), lote->protocolo) == gravados.end())
      gravados.push_back(lote->protocolo);
  }
  return gravados;
}

std::vector<TPendente> TDMeSocial::PendentesGuardados() {
  std::vector<TPendente> pendentes;
  for (const TLoteGuardado& lote : LotesGuardados()) {
    if (lote.outraEmpresa || !lote.copiaDe.empty())
      continue;
    if (!lote.defeito.empty()) {
      TPendente p;
      p.arquivo = lote.arquivo;
      p.defeito = lote.defeito;
      pendentes.push_back(std::move(p));
      continue;
    }
    for (const TvtEnvio& l : lote.linhas)
      pendentes.push_back({lote.protocolo, l.EVENTO, l.TIPO, l.REGISTRO, l.PERAPUR, l.TIPO_REG, 0,
                           lote.arquivo, ""});
  }
  return pendentes;
}

std::vector<std::string> TDMeSocial::AvisosDeOutrasEmpresas() {
  std::vector<std::string> avisos;
  for (const TLoteGuardado& lote : LotesGuardados()) {
    if (!lote.outraEmpresa || !FOutrasEmpresasAvisadas.insert(lote.arquivo).second)
      continue;
    std::string de = "empregador " + lote.empregador;
    if (!lote.empresa.empty())
      de += ", pasta " + lote.empresa;
    avisos.push_back("O lote guardado " + lote.arquivo + " é de outra empresa (" + de +
                     "): fica como está, para ela; esta empresa não o grava nem o envia.");
  }
  return avisos;
}
