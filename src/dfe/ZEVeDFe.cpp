// The base component's shared services: saving files with a UTF-8 declaration, the services list
// read once and looked up by model, state and environment, and schema names and versions.

#include "dfe/ZEVeDFe.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeUtil.h"
#include "platform/AppPath.h"
#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Versions are written with "." whatever the process settings say.
std::string FormatarVersao(double v) {
  // A local copy, so the process settings stay as they are. Version 4 becomes "4.00", the form in
  // which service keys and schema file names are searched. Inside this function the name fs hides
  // the namespace alias.
  platform::TFormatSettings fs = platform::FormatSettings();
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  return platform::FormatFloat("0.00", v, fs);
}

double LerVersao(const std::string& texto) {
  double v = 0;
  // Text that is not a number reads as 0, which the searches below take as no version.
  return platform::TryStrToFloatDotOrComma(platform::Trim(texto), v) ? v : 0.0;
}

std::string Aspas(const std::string& s) {
  return "\"" + s + "\"";
}

// A UTF-8 declaration near the start, in either quote style.
bool DeclaraUTF8EmAspas(const std::string& conteudo) {
  return dfe::DeclaraUTF8(conteudo) ||
         platform::AsciiLower(conteudo.substr(0, 50)).find("encoding='utf-8'") != std::string::npos;
}

// Every run from "<" to the next ">" removed: the plain-text body of an HTML message.
std::string SemTags(const std::string& html) {
  std::string r;
  bool dentro = false;
  for (char c : html) {
    // Only a ">" that closes a "<" is dropped: "<b>Oi</b> 3 > 2" gives "Oi 3 > 2".
    if (c == '<')
      dentro = true;
    else if (c == '>' && dentro)
      dentro = false;
    else if (!dentro)
      r += c;
  }
  return r;
}

// The schema files of the folder, sorted by name without regard to case.
std::vector<std::string> ListarSchemas(const std::string& pasta) {
  std::vector<std::string> nomes;
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields no entries instead of a filesystem
  // error, and so ends in the exception below, which names the folder.
  for (const auto& e : fs::directory_iterator(pasta, ec))
    if (platform::SameTextAscii(e.path().extension().string(), ".xsd"))
      nomes.push_back(e.path().filename().string());
  // Directory iteration has no specified order; sorting keeps the searches over this list
  // repeatable.
  std::sort(nomes.begin(), nomes.end(), [](const std::string& a, const std::string& b) {
    return platform::AsciiUpper(a) < platform::AsciiUpper(b);
  });
  if (nomes.empty())
    throw EZEVeDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
  return nomes;
}

} // namespace

std::string XmlComDeclaracaoUTF8(const std::string& Conteudo) {
  if (DeclaraUTF8EmAspas(Conteudo))
    return Conteudo;
  // A leading declaration of another encoding would make a second one: it is replaced, since
  // the text is written as UTF-8.
  const std::size_t ini = Conteudo.find_first_not_of(" \t\r\n");
  if (ini != std::string::npos && Conteudo.compare(ini, 5, "<?xml") == 0) {
    // The cut starts two characters after the start of "?>", so whatever stood before the old
    // declaration goes with it: an XML declaration is only valid at the very start of the text.
    const std::size_t fim = Conteudo.find("?>", ini);
    if (fim != std::string::npos)
      return kDeclaracaoUTF8 + Conteudo.substr(fim + 2);
  }
  return kDeclaracaoUTF8 + Conteudo;
}

// =================================================================== TZEVeComponenteLigavel

TZEVeComponenteLigavel::~TZEVeComponenteLigavel() {
  // Each component drops its link; the list shrinks as they do.
  while (!FLigados.empty())
    FLigados.back()->Notification(*this);
}

// ================================================================================= TZEVeDFe

TZEVeDFe::TZEVeDFe() = default;

TZEVeDFe::~TZEVeDFe() {
  // The linked components are not owned and may outlive this object, so their lists must not keep
  // a pointer to it.
  SetMAIL(nullptr);
  SetIntegrador(nullptr);
}

std::unique_ptr<TConfiguracoes> TZEVeDFe::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoes>(this);
}

TConfiguracoes& TZEVeDFe::Configuracoes() {
  if (FConfiguracoes)
    return *FConfiguracoes;
  // The result is stored before the facade is filled, so a GetNameSpaceURI override that reads
  // Configuracoes finds it ready. The factory itself must not call Configuracoes or SSL: the
  // pointer is still null while it runs, and creation would start again.
  FConfiguracoes = CriarConfiguracoes();
  // The facade starts from the settings; later changes reach it through their writers.
  const TConfiguracoes& c = *FConfiguracoes;
  FSSL.SetArquivoPFX(c.Certificados().ArquivoPFX());
  FSSL.SetDadosPFX(c.Certificados().DadosPFX());
  FSSL.SetNameSpaceURI(GetNameSpaceURI());
  FSSL.SetNumeroSerie(c.Certificados().NumeroSerie());
  FSSL.SetSenha(c.Certificados().Senha());
  FSSL.SetProxyHost(c.WebServices().ProxyHost());
  FSSL.SetProxyPass(c.WebServices().ProxyPass());
  FSSL.SetProxyPort(c.WebServices().ProxyPort());
  FSSL.SetProxyUser(c.WebServices().ProxyUser());
  FSSL.SetTimeOut(c.WebServices().TimeOut());
  FSSL.SetTimeOutPorThread(c.WebServices().TimeOutPorThread());
  FSSL.SetCABundle(c.WebServices().CABundle());
  FSSL.SetSSLCryptLib(c.Geral().SSLCryptLib());
  FSSL.SetSSLHttpLib(c.Geral().SSLHttpLib());
  FSSL.SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());
  return *FConfiguracoes;
}

TDFeSSL& TZEVeDFe::SSL() {
  // Called only for its effect: the first use copies the settings into the facade before anyone
  // receives it.
  Configuracoes();
  return FSSL;
}

// Updates only the components' lists of linked objects; the caller must then change its own
// pointer, as SetMAIL and SetIntegrador do.
void TZEVeDFe::Ligar(TZEVeComponenteLigavel* Antigo, TZEVeComponenteLigavel* Novo) {
  if (Antigo == Novo)
    return;
  if (Antigo)
    std::erase(Antigo->FLigados, this);
  if (Novo)
    Novo->FLigados.push_back(this);
}

void TZEVeDFe::SetMAIL(TZEVeMail* v) {
  Ligar(FMAIL, v);
  FMAIL = v;
}

void TZEVeDFe::SetIntegrador(TZEVeIntegrador* v) {
  Ligar(FIntegrador, v);
  FIntegrador = v;
}

void TZEVeDFe::Notification(TZEVeComponenteLigavel& Removido) {
  // Runs from the component's base destructor, whose loop ends only when its list is empty. Each
  // branch therefore removes this object from that list, the last one even when neither pointer
  // matches. An override has to call this version, or that loop would never finish.
  if (FMAIL && FMAIL == &Removido)
    SetMAIL(nullptr);
  else if (FIntegrador && FIntegrador == &Removido)
    SetIntegrador(nullptr);
  else
    std::erase(Removido.FLigados, this);
}

// ------------------------------------------------------------------------------------ Gravar

bool TZEVeDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML,
                      const std::string& aPath, bool /*ConteudoEhUTF8*/) {
  // Everything that can fail is inside the try, the missing file name included, so each failure
  // follows the same log-or-raise path.
  try {
    const fs::path nome(NomeArquivo);
    const std::string arquivo = nome.filename().string();
    if (arquivo.empty())
      throw EZEVeDFeException("Nome de arquivo não informado");
    // A folder inside NomeArquivo wins over aPath, and aPath over PathSalvar: "xml/a.xml" with
    // aPath "tmp" goes to "xml".
    std::string pasta = nome.parent_path().string();
    if (pasta.empty())
      pasta = aPath;
    if (pasta.empty())
      pasta = Configuracoes().Arquivos().PathSalvar();
    pasta = platform::IncludeTrailingPathDelimiter(platform::Trim(pasta));

    // In memory every text is UTF-8 already, whichever way the caller marks it.
    const std::string conteudo =
        XmlComDeclaracaoUTF8(platform::ReplaceAll(ConteudoXML, "<-><->", ""));

    if (!pasta.empty())
      fs::create_directories(pasta);
    // Exchange files hold workers' data: owner-only, and never over another file of this run.
    platform::WriteRunFile(pasta + arquivo, conteudo);
    return true;
  } catch (const std::exception& e) {
    GerarException("Erro ao salvar.", &e);
    return false;
  }
}

// -------------------------------------------------------------------------------------- mail

void TZEVeDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>* sMensagem,
                           const std::vector<std::string>* sCC,
                           const std::vector<std::string>* Anexos, std::istream* StreamNFe,
                           const std::string& NomeArq, const std::vector<std::string>* sReplyTo) {
  if (!FMAIL)
    throw EZEVeDFeException("Componente ZEVeMail não associado");
  TZEVeMail& m = *FMAIL;
  // The mail component is reused between messages, so it is cleared before this one is filled in.
  m.Clear();
  m.AddAddress(sPara);
  m.SetSubject(sAssunto);
  if (sMensagem) {
    // One text serves twice: as given for the HTML body, and without tags for readers that show
    // plain text. With no sMensagem neither body is set.
    const std::string corpo = platform::JoinLines(*sMensagem);
    m.SetBody(corpo);
    m.SetAltBody(SemTags(corpo));
  }
  m.ClearAttachments();
  if (StreamNFe)
    m.AddAttachment(*StreamNFe, NomeArq);
  if (Anexos)
    for (const auto& a : *Anexos)
      m.AddAttachmentFile(a);
  if (sCC)
    for (const auto& c : *sCC)
      m.AddCC(c);
  if (sReplyTo)
    for (const auto& r : *sReplyTo)
      m.AddReplyTo(r);
  m.Send();
}

// ----------------------------------------------------------------------------- services list

void TZEVeDFe::CarregarIniServicos(bool ApenasSeNecessario) {
  if (ApenasSeNecessario && FPIniParamsCarregado)
    return;
  TWebServicesConf& ws = Configuracoes().WebServices();
  // A forced call copies Params again, but LerParams runs only while they are empty.
  if (ws.Params().empty())
    ws.LerParams();
  FPIniParams.SetStrings(ws.Params());
  // Set last, so if LerParams throws, the next call tries again.
  FPIniParamsCarregado = true;
}

void TZEVeDFe::LerServicoChaveDeParams(const std::string& NomeSessao,
                                       const std::string& NomeServico, double& Versao,
                                       std::string& URL) {
  // An unknown section leaves URL empty and Versao as it came. In a known section Versao is
  // rewritten, to 0 when no versioned key fits.
  URL.clear();
  CarregarIniServicos(true);
  if (!FPIniParams.SectionExists(NomeSessao))
    return;

  const std::string base = NomeServico + "_";
  double encontrada = 0;
  std::string chave;
  // For service "Envio" at version 4 the key is "Envio_4.00". A key with an empty value counts as
  // missing and leads to the search below.
  if (!FPIniParams.ReadString(NomeSessao, base + FormatarVersao(Versao), "").empty()) {
    encontrada = Versao;
    chave = base + FormatarVersao(Versao);
  } else {
    for (const auto& k : FPIniParams.ReadSection(NomeSessao)) {
      if (!platform::StartsWith(k, base))
        continue;
      const double v = LerVersao(k.substr(base.size()));
      // Asked for 4.00 with keys for 2.00, 3.10 and 5.00, this ends at 3.10. A key such as
      // "Envio_Lote_4.00" also starts with "Envio_", but its rest "Lote_4.00" is no number, reads
      // as 0 and is never chosen.
      if (v > encontrada && v <= Versao) {
        encontrada = v;
        chave = k;
      }
    }
  }
  Versao = encontrada;
  // Here encontrada is 0 when no versioned key fitted, and the key is then the bare service name.
  URL = FPIniParams.ReadString(NomeSessao, encontrada > 0 ? chave : NomeServico, "");
}

void TZEVeDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                           double& Versao, std::string& Servico) {
  LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

void TZEVeDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL) {
  std::string servico, acao;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, acao);
}

void TZEVeDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) {
  if (ModeloDFe.empty())
    throw EZEVeDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty())
    throw EZEVeDFeException("UF não pode ser vazia");

  // Model "NFe", state "SP" and taHomologacao give "NFe_SP_H"; any other environment value gives
  // "P".
  std::string sessao =
      ModeloDFe + "_" + UF + "_" + (TipoAmbiente == TpcnTipoAmbiente::taHomologacao ? "H" : "P");
  double versao = Versao;
  auto lerSessao = [&] {
    // The address comes first for two reasons: this call loads the list that the ReadString calls
    // below use, and it sets versao to the version found. "WSDL" and "SoapAction" hold names of
    // other sections, searched for the same service from that version on. If the address came from
    // a 3.10 key, those searches start at 3.10 even when 4.00 was asked.
    LerServicoChaveDeParams(sessao, NomeServico, versao, URL);
    LerServicoChaveDeParams(FPIniParams.ReadString(sessao, "WSDL", ""), NomeServico, versao,
                            Servico);
    LerServicoChaveDeParams(FPIniParams.ReadString(sessao, "SoapAction", ""), NomeServico, versao,
                            SoapAction);
  };
  lerSessao();

  const std::string arquivo = Aspas(Configuracoes().WebServices().ResourceName());
  std::vector<std::string> visitadas;
  // Only a missing address makes the search move on; an empty Servico or SoapAction is returned as
  // it is.
  while (URL.empty()) {
    if (!sessao.empty()) {
      // Whole names: a section whose name holds another's is not the same section.
      if (std::find(visitadas.begin(), visitadas.end(), sessao) != visitadas.end())
        throw EZEVeDFeException("Redirecionamento circular detectado: Sessão " + Aspas(sessao) +
                                " no arquivo " + arquivo);
      // Recording each section ends a chain such as A to B to A with an exception on the second A
      // instead of looping forever.
      visitadas.push_back(sessao);
    }
    // LerServicoChaveDeParams says nothing about a missing section, so a wrong model, state or
    // "Usar" target is reported here.
    if (!FPIniParams.SectionExists(sessao))
      throw EZEVeDFeException("Sessão " + Aspas(sessao) + ", não encontrada no arquivo " + arquivo);
    const std::string usar = FPIniParams.ReadString(sessao, "Usar", "");
    if (usar.empty())
      throw EZEVeDFeException("URL para o serviço " + Aspas(NomeServico) +
                              " não encontrada na sessão " + Aspas(sessao) + " no arquivo " +
                              arquivo);
    sessao = usar;
    // The search in the section just left may have lowered versao or set it to 0; the next section
    // must be searched with the version the caller asked for.
    versao = Versao;
    lerSessao();
  }

  const std::string schema = NomeSchemaDoServico(NomeServico);
  if (!schema.empty()) {
    // The schema is searched with the version requested, not the one found for the address, and
    // its version wins. Asked for 4.00, with an address at 3.10 and a 4.00 schema file, the caller
    // gets 4.00.
    double versaoSchema = Versao;
    std::string arqSchema;
    LocalizarArquivoSchema(schema, versaoSchema, arqSchema);
    if (versaoSchema > 0)
      versao = versaoSchema;
  }
  // When only unversioned keys were found versao is 0, and the caller keeps the version it asked
  // for.
  if (versao > 0)
    Versao = versao;
}

double TZEVeDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase) {
  // A copy, because the search overwrites the version it is given. The exceptions for a missing
  // section or address reach the caller from here too.
  double versao = VersaoBase;
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
  return versao;
}

std::string TZEVeDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase) {
  double versao = VersaoBase;
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
  return url;
}

// ------------------------------------------------------------------------------ schema files

std::string TZEVeDFe::NomeSchemaDoServico(const std::string&) const {
  // An empty name skips the schema step of LerServicoDeParams; a descendant overrides this to let
  // schema files decide the version.
  return {};
}

std::string TZEVeDFe::ExtrairVersaoSchema(const std::string& NomeArquivo) const {
  const std::size_t p = NomeArquivo.find(FPSeparadorVersaoSchema);
  if (p == std::string::npos)
    return {};
  // "envio_v4.00.xsd" gives "4.00". A name without the separator gives an empty text, which
  // TextoParaVersao reads as 0.
  const std::size_t ini = p + FPSeparadorVersaoSchema.size();
  const std::size_t fim = NomeArquivo.find(".xsd", ini);
  return NomeArquivo.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
}

std::string TZEVeDFe::VersaoParaTexto(double Versao) const {
  // No version is an empty text, not "0.00".
  return Versao > 0 ? FormatarVersao(Versao) : std::string();
}

double TZEVeDFe::TextoParaVersao(const std::string& Texto) const {
  return LerVersao(Texto);
}

void TZEVeDFe::LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao,
                                      std::string& ArqSchema) {
  // With no schema name both outputs keep the caller's values, unlike a search that finds nothing,
  // which resets them.
  if (NomeSchema.empty())
    return;
  // Versao is both request and result, so the request is kept before it is zeroed. If listing the
  // folder throws, the caller is left with 0 and an empty file name.
  const double pedida = Versao;
  ArqSchema.clear();
  Versao = 0;

  const std::string pasta = Configuracoes().Arquivos().PathSchemas();
  // The cached list belongs to one folder and is dropped when the setting changes. While the
  // folder stays the same it is not read again, so files added later are not seen.
  if (pasta != FPathSchemas) {
    FListaDeSchemas.clear();
    FPathSchemas = pasta;
  }
  if (FListaDeSchemas.empty())
    FListaDeSchemas = ListarSchemas(pasta);

  // Schema "envio" gives "envio_v4.00.xsd" for version 4 and "envio.xsd" for version 0.
  const std::string procurado =
      pedida > 0 ? NomeSchema + FPSeparadorVersaoSchema + VersaoParaTexto(pedida) + ".xsd"
                 : NomeSchema + ".xsd";
  std::string achado;
  double encontrada = 0;
  for (const auto& n : FListaDeSchemas)
    if (platform::SameTextAscii(n, procurado)) {
      achado = n;
      // For a request without version this is still 0, so a filled ArqSchema, not Versao, tells
      // that a file was found.
      encontrada = pedida;
      break;
    }
  if (achado.empty() && pedida > 0) {
    const std::string prefixo = NomeSchema + FPSeparadorVersaoSchema;
    for (const auto& n : FListaDeSchemas) {
      if (!platform::StartsWith(n, prefixo))
        continue;
      const double v = TextoParaVersao(ExtrairVersaoSchema(n));
      // Asked for 4.00 with files for 3.10 and 5.00, this picks 3.10. A file whose version text is
      // not a number reads as 0 and is passed over.
      if (v > 0 && v > encontrada && v <= pedida) {
        encontrada = v;
        achado = n;
      }
    }
  }
  Versao = encontrada;
  // Folder and name are joined as they stand, so PathSchemas has to end with its delimiter.
  if (!achado.empty())
    ArqSchema = pasta + achado;
}

// ------------------------------------------------------------------------ logging and errors

void TZEVeDFe::FazerLog(const std::string& Msg, bool& Tratado) {
  // Reset first, so a true left by the caller cannot pass for an answer. With no handler, or an
  // empty message, it stays false.
  Tratado = false;
  if (!Msg.empty() && OnGerarLog)
    OnGerarLog(Msg, Tratado);
}

void TZEVeDFe::GerarException(const std::string& Msg, const std::exception* E) {
  std::string texto = Msg;
  if (E)
    texto += std::string("\r\n") + E->what();
  bool tratado = false;
  FazerLog("ERRO: " + texto, tratado);
  // With no log handler this always throws. When the handler takes the error the call returns
  // normally, so code after it must cope with that, as Gravar does by returning false.
  if (!tratado)
    throw EZEVeDFeException(texto);
}
