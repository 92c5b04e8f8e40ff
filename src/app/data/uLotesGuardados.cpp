// The batches kept in the company's "DocseSocial/Pendentes" folder: written before a post,
// completed with the protocol, recorded into the history by a later run when the send could
// not record them.

#include "app/data/uDMeSocial.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/DbfChangeHook.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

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

bool TDMeSocial::LotePendenteGuardado(const std::string& sProtocolo) const {
  for (const TLoteGuardado& lote : LotesGuardados())
    if (lote.protocolo == sProtocolo)
      return true;
  return false;
}

namespace {

constexpr const char* kCamposLote[] = {"EVENTO",    "TIPO",    "REGISTRO", "HORA",
                                       "PROTOCOLO", "PERAPUR", "NR_ID"};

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
  return l.NR_ID;
}

constexpr const char* kSecaoLote = "LOTE";

// The kept files in the order they were written: "envio-" files carry the time in their name,
// older "lote-" files their protocol.
std::vector<std::filesystem::path> ArquivosDeLotes(const std::string& pasta) {
  std::vector<std::filesystem::path> arquivos;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(pasta, ec)))
    return arquivos;
  for (const auto& e : std::filesystem::directory_iterator(pasta, ec)) {
    const std::string nome = e.path().filename().string();
    if (e.is_regular_file(ec) && !e.is_symlink(ec) &&
        (nome.starts_with("lote-") || nome.starts_with("envio-")) && nome.ends_with(".ini"))
      arquivos.push_back(e.path());
  }
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

} // namespace

// Every write and removal of a kept batch is a change the kill tests stop at, as the table
// files' are.
void TDMeSocial::GravaArquivoLote(const std::string& arquivo, const std::vector<TvtEnvio>& linhas,
                                  const std::string& xmlLote, platform::TDateTime envio) {
  platform::TMemIniFile ini(arquivo, platform::TIniEncoding::Utf8);
  ini.Clear();
  // A line of its own whatever the batch holds.
  ini.WriteString(kSecaoLote, "XML", platform::Base64Encode(xmlLote));
  ini.WriteString(kSecaoLote, "ENVIO", platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", envio));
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
  std::filesystem::create_directories(PastaLotesPendentes());
  platform::BeforeDbfChange();
  ini.UpdateFile();
}

TLoteGuardado TDMeSocial::LeLote(const std::string& arquivo) {
  platform::TMemIniFile ini(arquivo, platform::TIniEncoding::Utf8);
  TLoteGuardado lote;
  lote.arquivo = arquivo;
  lote.xmlLote = platform::Base64Decode(ini.ReadString(kSecaoLote, "XML", ""));
  platform::TryStrToDateTime(ini.ReadString(kSecaoLote, "ENVIO", ""), lote.envio);
  for (const std::string& secao : ini.ReadSections()) {
    if (secao == kSecaoLote)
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
  return lote;
}

void TDMeSocial::RemoveLote(const std::string& arquivo) {
  std::error_code ec;
  platform::BeforeDbfChange();
  std::filesystem::remove(arquivo, ec);
  if (ec)
    throw std::runtime_error("O lote guardado " + arquivo +
                             " não pôde ser apagado: " + ec.message());
}

std::vector<TLoteGuardado> TDMeSocial::LotesGuardados() const {
  std::vector<TLoteGuardado> lotes;
  for (const auto& arquivo : ArquivosDeLotes(PastaLotesPendentes())) {
    try {
      lotes.push_back(LeLote(arquivo.string()));
    } catch (const std::exception&) {
      // Recorded and removed by another process meanwhile: gone, not unreadable.
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(arquivo, ec)))
        continue;
      // An unreadable kept batch still holds its records back: it is named, never skipped.
      TLoteGuardado ilegivel;
      ilegivel.arquivo = arquivo.string();
      lotes.push_back(std::move(ilegivel));
    }
  }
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

std::vector<std::string> TDMeSocial::GravaLotesPendentes() {
  std::vector<std::string> gravados;
  for (const auto& arquivo : ArquivosDeLotes(PastaLotesPendentes())) {
    NovaLeitura();
    TLoteGuardado lote;
    try {
      lote = LeLote(arquivo.string());
    } catch (const std::exception&) {
      // Another process (a start without the company's lock) recorded it meanwhile.
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(arquivo, ec)))
        continue;
      throw;
    }
    if (lote.protocolo.empty()) {
      lote.protocolo = ProtocoloPelosIds(lote.linhas);
      if (lote.protocolo.empty())
        continue; // posted without a known outcome: it stays until the operator releases it
      for (TvtEnvio& l : lote.linhas)
        l.PROTOCOLO = lote.protocolo;
    }
    if (!lote.linhas.empty())
      GravaNoHistorico(lote.linhas);
    RemoveLote(arquivo.string());
    gravados.push_back(lote.protocolo);
  }
  return gravados;
}


std::vector<TPendente> TDMeSocial::PendentesGuardados() const {
  std::vector<TPendente> pendentes;
  for (const TLoteGuardado& lote : LotesGuardados())
    for (const TvtEnvio& l : lote.linhas)
      pendentes.push_back(
          {lote.protocolo, l.EVENTO, l.TIPO, l.REGISTRO, l.PERAPUR, l.TIPO_REG, 0, lote.arquivo});
  return pendentes;
}
