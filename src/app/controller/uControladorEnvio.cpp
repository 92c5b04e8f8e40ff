// The send cycle: company checks, generation through the dispatcher, signing and validation,
// the batch sent with the group chosen, the answer recorded in the history, the exchanged files
// filed under the batch's protocol, and the display of what was sent and received.

#include "app/builders/uBuildersTabelasLeitura.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "app/data/uTiposEvento.h"
#include "app/view/uArvoreXML.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"
#include "platform/AppPath.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool Branco(const std::string& s) {
  return platform::Trim(s).empty();
}

// Symbolic links met among the work files. Others may write in the company's folders: a link
// planted there is never followed, copied or removed, and the operator is told where it is.
using TLinks = std::vector<std::string>;
using platform::DbfRecord;

// Whether a folder inside the files folder is one of its own, not a link to one elsewhere; a
// link is noted. (The files folder itself may be placed anywhere.)
bool PastaPropria(const fs::path& pasta, TLinks& links) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(pasta, ec);
  if (fs::is_symlink(st))
    links.push_back(pasta.string());
  return fs::is_directory(st);
}

// Files (not folders) named "*.xml" directly in the folder; none when it does not exist.
std::vector<fs::path> ArquivosXml(const std::string& pasta, TLinks& links) {
  std::vector<fs::path> arquivos;
  std::error_code ec;
  if (pasta.empty() || !fs::is_directory(pasta, ec))
    return arquivos;
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    if (e.path().extension() != ".xml")
      continue;
    const fs::file_status st = e.symlink_status(ec);
    if (fs::is_symlink(st))
      links.push_back(e.path().string());
    else if (fs::is_regular_file(st))
      arquivos.push_back(e.path());
  }
  return arquivos;
}

// The copy is written owner-only and in one step: these files hold workers' data.
bool Copia(const fs::path& origem, const fs::path& destino) {
  const std::optional<std::string> dados = platform::ReadFileNoFollow(origem.string());
  if (!dados)
    return false;
  try {
    platform::WriteFileAtomic(destino.string(), *dados);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Where the file goes in the batch folder: its own name, or that name with "-2", "-3"... when
// another file holds it (two queries of a protocol in the same second are named alike), so
// no answer filed is replaced and none is lost. None when the same file is filed already. A
// link in the batch folder holds its name and is not read.
std::optional<fs::path> LugarNoLote(const fs::path& arquivo, const fs::path& destino,
                                    TLinks& links) {
  const std::optional<std::string> dados = platform::ReadFileNoFollow(arquivo.string());
  for (int n = 1;; ++n) {
    const fs::path alvo = n == 1 ? destino / arquivo.filename()
                                 : destino / (arquivo.stem().string() + "-" + std::to_string(n) +
                                              arquivo.extension().string());
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(alvo, ec);
    if (!fs::exists(st))
      return alvo;
    if (fs::is_symlink(st))
      links.push_back(alvo.string());
    else if (dados && platform::ReadFileNoFollow(alvo.string()) == dados)
      return std::nullopt;
  }
}

// Moves the folder's files into the batch folder, except the query files that are not kept.
void Arquiva(const std::string& pasta, const fs::path& destino, bool apagaPedidos, TLinks& links) {
  for (const fs::path& arquivo : ArquivosXml(pasta, links)) {
    const std::string nome = arquivo.filename().string();
    std::error_code ec;
    if (nome == "-Consul.xml" || nome.find("Resp-") != std::string::npos ||
        (apagaPedidos && nome.find("-ped-sit") != std::string::npos)) {
      fs::remove(arquivo, ec);
      continue;
    }
    const std::optional<fs::path> livre = LugarNoLote(arquivo, destino, links);
    if (!livre || Copia(arquivo, *livre))
      fs::remove(arquivo, ec);
  }
}

// A line for the wait window per link, once: the lines it shows already are not repeated.
std::vector<std::string> AvisosDeLinks(const TLinks& links,
                                       const std::vector<std::string>& vistas) {
  std::vector<std::string> avisos;
  for (const std::string& link : links) {
    std::string aviso = "Atenção: " + link +
                        " é um link simbólico entre os arquivos do eSocial e foi deixado como "
                        "está (o programa não o segue, não o copia nem o apaga).";
    if (std::find(vistas.begin(), vistas.end(), aviso) == vistas.end() &&
        std::find(avisos.begin(), avisos.end(), aviso) == avisos.end())
      avisos.push_back(std::move(aviso));
  }
  return avisos;
}

// The employer's own folder under the files folder: the digits of its CNPJ and nothing else,
// so that no value of the company table ("../..", "/", NUL) names a folder elsewhere. None
// when the CNPJ has no digits or more than any CNPJ.
std::optional<std::string> PastaDoEmpregador(const std::string& pasta, const std::string& cnpj) {
  const std::string digitos = platform::OnlyDigits(cnpj);
  if (digitos.empty() || digitos.size() > 14)
    return std::nullopt;
  return pasta + "/" + digitos;
}

} // namespace

// --- the work files

// Never a folder relative to wherever the program was started.
std::string TControlador::PastaSalvar() const {
  if (platform::Trim(mDiretorio_Empresa).empty())
    throw std::runtime_error("Pasta da empresa não informada");
  return PathSalvarArquivos(mDiretorio_Empresa);
}

void TControlador::ApagaArquivosTrabalho() {
  if (mPathSalvarArquivos.empty() && !mDiretorio_Empresa.empty())
    mPathSalvarArquivos = PathSalvarArquivos(mDiretorio_Empresa);
  if (mPathSalvarArquivos.empty())
    return;
  std::error_code ec;
  const fs::path logs = fs::path(mPathSalvarArquivos) / "Logsxml";
  fs::create_directories(logs, ec);
  TLinks links;
  std::vector<std::string> pastas{mPathSalvarArquivos};
  if (auto doEmpregador = PastaDoEmpregador(mPathSalvarArquivos, edt_IDEMPREGADO.Text))
    if (PastaPropria(*doEmpregador, links))
      pastas.push_back(*doEmpregador);
  for (const std::string& pasta : pastas)
    for (const fs::path& arquivo : ArquivosXml(pasta, links))
      fs::remove(arquivo, ec);
  PastaPropria(logs, links);
  for (const std::string& aviso : AvisosDeLinks(links, frmAguarde.Memo1.Lines))
    AdicionaAguarde(aviso);
}

void TControlador::MoveArquivosLote(const std::string& protocolo) {
  if (mPathSalvarArquivos.empty())
    return;
  const fs::path logs = fs::path(mPathSalvarArquivos) / "Logsxml";
  const fs::path lote = logs / PastaDoLote(protocolo);
  std::error_code ec;
  fs::create_directories(logs, ec);
  TLinks links;
  // Never filed through a link: the files would go wherever it points, and stay unfiled.
  if (PastaPropria(logs, links)) {
    fs::create_directories(lote, ec);
    if (PastaPropria(lote, links)) {
      Arquiva(mPathSalvarArquivos, lote, true, links);
      const std::string doEmpregador =
          ZEVeeSocial1.Dono().GetPatheSocial(Relogio.Agora(), edt_IDEMPREGADO.Text);
      // Without a CNPJ it is the files folder itself, filed above.
      if (!fs::equivalent(doEmpregador, mPathSalvarArquivos, ec) &&
          PastaPropria(doEmpregador, links))
        Arquiva(doEmpregador, lote, false, links);
    }
  }
  for (const std::string& aviso : AvisosDeLinks(links, frmAguarde.Memo1.Lines))
    AdicionaAguarde(aviso);
}

std::string TControlador::ArquivoTroca(const std::string& nome) const {
  return Pastas.Dados.empty() ? "" : platform::IncludeTrailingPathDelimiter(Pastas.Dados) + nome;
}

// --- memos, progress lines, display

void TControlador::Limpamemos() {
  mConsultaRetorno.Clear();
  mmoStatus.Clear();
  mmoRet.Clear();
  Memo_Envio.Clear();
  Memo_Retorno.Clear();
  DM.iNoEventos_Enviar = 0;
}

void TControlador::MostraAguarde(const std::string& extra) {
  Contexto.MostraAguarde(extra);
}

void TControlador::MostraValidacoes() {
  MostraPagina(pgValidacoes);
}

// The batch is kept before it is posted: a failure to keep it stops the post.
void TControlador::TransmissaoEventos(const std::string& mensagem, TeSocialEventos tipo) {
  if (tipo == TeSocialEventos::eseEnvioLote && std::exchange(FGuardaAntesDoEnvio, false))
    FLoteGuardado = DM.GuardaLoteAntesDoEnvio(mensagem, Relogio.Agora());
  switch (tipo) {
  case TeSocialEventos::eseEnvioLote:
  case TeSocialEventos::eseEnvioConsulta:
    Memo_Envio.SetText(XMLIndentado(mensagem));
    break;
  case TeSocialEventos::eseRetornoLote:
  case TeSocialEventos::eseRetornoConsulta:
    Memo_Retorno.SetText(XMLIndentado(mensagem));
    break;
  }
}

// The component's exchange goes to the memos; the data module's failures (a history row not
// written) reach the operator instead of passing in silence.
void TControlador::LigaAvisos() {
  if (!ZEVeeSocial1.OnTransmissaoEventos)
    ZEVeeSocial1.OnTransmissaoEventos = [this](const std::string& xml, TeSocialEventos tipo) {
      TransmissaoEventos(xml, tipo);
    };
  if (!DM.OnMensagem)
    DM.OnMensagem = [this](const std::string& texto) { Porta.Mensagem(texto); };
}

// Each pane on its own: a work file that cannot be written, or a text that is no document,
// leaves the other panes filled. What failed here is in the filed exchange files.
void TControlador::MostraXML() {
  const auto grava = [](const std::string& arquivo, const std::string& texto) {
    try {
      if (!arquivo.empty())
        platform::WriteFileAtomic(arquivo, texto);
    } catch (...) {
    }
  };
  const auto mostra = [&grava](const TMemo& memo, const std::string& trabalho,
                               const std::string& troca, TMemo& navegador, TTreeView& arvore) {
    if (memo.Lines.empty())
      return;
    const std::string texto = memo.Text();
    grava(trabalho, texto);
    grava(troca, texto);
    navegador.SetText(XMLIndentado(texto));
    arvore.Items.clear();
    try {
      arvore.Items.push_back(ArvoreXML(texto));
    } catch (...) {
    }
  };
  mostra(Memo_Retorno, sXmlRetorno, ArquivoTroca("retorno.xml"), WebBrowserRetorno,
         TreeView_Retorno);
  mostra(Memo_Envio, sXmlEnvio, ArquivoTroca("envio.xml"), WebBrowserEnvio, TreeView_Envio);
}

// --- the send

void TControlador::Valida_Campos_Iniciais() {
  TValidacoes& v = Contexto.Validacoes;
  // Installations keep the start as a date or as "dd/mm/yyyy" text.
  const platform::DbfRecord dados = DM.DADOS();
  const char* const rotuloInicio = "Dados da Empresa Aba F7 Data Inicio eSocial";
  if (CampoEmBranco(dados, "DT_INIES")) {
    v.AdicionaValidacao(rotuloInicio, "", "");
  } else {
    try {
      dDataInicio_eSocial_NaoPeriodicos = CampoData(dados, "DT_INIES");
    } catch (const platform::EConvertError& e) {
      v.AdicionaValidacao(rotuloInicio, "", e.what());
    }
  }
  v.AdicionaValidacao("Classificação Tributária", edt_EMPRESA_CLASSTRIB.Text, "");
  v.AdicionaValidacao("Natureza Jurídica", edt_EMPRESA_NATJURIDICA.Text, "");
  v.AdicionaValidacao("CNAE", edt_EMPRESA_CNAE.Text, "");
  if (Branco(Configuracao.NoSerie) && Branco(Configuracao.DiretorioCertificado)) {
    v.AdicionaValidacao("Certificado", Configuracao.DiretorioCertificado, "");
    v.AdicionaValidacao("Certificado Senha", Configuracao.Senha, "");
  }
  v.AdicionaValidacao("UF", Configuracao.UF, "");
  v.AdicionaValidacao("ID TRANSMISSOR", Configuracao.IdTransmissor, "");
  v.AdicionaValidacao("Inscrição(CNPJ)", edt_IDEMPREGADO.Text, "");
  v.AdicionaValidacao("iniValid Tabelas", edt_INI_VALIDAD_TABELAS.Text, "");
  ValidaMesDaFolha();
}

// The month the periodic events and the history carry: typed in either form the window takes,
// it becomes the posted one, so that every month compared is in one form. A year (the period of
// a 13th-salary statement, which the individual mode puts there, and the annual period the
// control events close and reopen) stays a year where a month is not needed. Another text, or a
// period eSocial never had, is refused before anything is built; a blank one only where a
// periodic event needs it.
void TControlador::ValidaMesDaFolha() {
  const std::string digitado = platform::Trim(edt_MES_FOLHA.Text);
  const std::string mes = PeriodoPostado(digitado), ano = PeriodoAnual(digitado);
  const int ultimoAno = platform::DecodeDate(Relogio.Agora()).year + 1;
  const int anoDoPeriodo = AnoDoPeriodo(digitado);
  const bool noESocial = anoDoPeriodo >= kPrimeiroAnoESocial && anoDoPeriodo <= ultimoAno;
  const std::string mostrado = "\"" + platform::Utf8Copy(digitado, 0, 20) + "\"";
  const char* formas = "informe-o como 2018-07 (ano-mês) ou 07/2018 (mês/ano)";
  if (!mes.empty() && noESocial) {
    edt_MES_FOLHA.Text = mes;
    return;
  }
  if (!ano.empty() && noESocial) {
    edt_MES_FOLHA.Text = ano;
    if (const std::string precisa = PrecisaDeMes(); !precisa.empty())
      Contexto.Validacoes.AdicionaValidacao("Mês da Folha", "",
                                            mostrado + " é um ano, e " + precisa +
                                                " precisa de um mês: " + formas);
    return;
  }
  if (EstaEmBranco(digitado) && PrecisaDeMes().empty() && !ControleMarcado())
    return;
  if (!mes.empty() || !ano.empty())
    Contexto.Validacoes.AdicionaValidacao("Mês da Folha", "",
                                          mostrado + " está fora do eSocial (períodos de " +
                                              std::to_string(kPrimeiroAnoESocial) + " a " +
                                              std::to_string(ultimoAno) + "): " + formas);
  else
    Contexto.Validacoes.AdicionaValidacao("Mês da Folha", "",
                                          mostrado + " não é um mês: " + formas);
}

// What of this send is monthly, for the refusal of a year or a blank month; "" when nothing is.
// The individual mode's statement or payment by row carries its row's own period; a control
// event takes a month or a year.
std::string TControlador::PrecisaDeMes() const {
  if (bEvento_Individual) {
    const bool folhaDoMes = iAtalho == 26 || iAtalho == 27 || iAtalho == 29 || iAtalho == 30;
    return folhaDoMes ? "a folha do mês" : "";
  }
  if (cbS1200.Checked || cbS1210.Checked ||
      (bGerandoLote && (c_Lote_1200.Checked || c_Lote_1210.Checked)))
    return "a folha do mês";
  return "";
}

bool TControlador::ControleMarcado() const {
  return cbS1295.Checked || cbS1298.Checked || cbS1299.Checked;
}

// The identifier each event received is kept with its staging row, and so with its history
// row: the query's receipts are matched by it. The row carries the period the event carries,
// whatever the window's month says (a statement goes with its own row's period), so that the
// next start on the record looks its receipt up under that period.
void TControlador::RegistraIdentificadores() {
  const std::vector<TeSocialEvento*>& eventos = Despachante.EventosDoEnvio();
  std::vector<TvtEnvio>& linhas = DM.vt_esENVIO();
  for (std::size_t i = 0; i < linhas.size() && i < eventos.size(); ++i) {
    if (!eventos[i])
      continue;
    linhas[i].NR_ID = eventos[i]->Id;
    const std::string xml = eventos[i]->XML();
    if (linhas[i].OPCAO == 3) {
      ChaveDoExcluido(linhas[i], xml);
      continue;
    }
    if (const std::string periodo = PeriodoDoEnviado(xml); !periodo.empty())
      linhas[i].PERAPUR = periodo;
    linhas[i].CHAVE = ChaveDoEnviado(linhas[i].TIPO_REG, xml);
  }
}

// An exclusion is recorded as the event it excludes, under that event's period and key, so
// that the next start on the record finds it and sends an original.
void TControlador::ChaveDoExcluido(TvtEnvio& linha, const std::string& xml) {
  const std::size_t abre = xml.find("<nrRecEvt>");
  const std::size_t fecha = xml.find("</nrRecEvt>", abre);
  if (abre == std::string::npos || fecha == std::string::npos)
    return;
  const std::size_t inicio = abre + std::strlen("<nrRecEvt>");
  const std::string recibo = xml.substr(inicio, fecha - inicio);
  const std::optional<DbfRecord> excluido = DM.LinhaDoRecibo(recibo);
  if (!excluido)
    return;
  linha.PERAPUR = platform::Trim(excluido->GetText("PERAPUR"));
  linha.CHAVE = DM.ChaveDaLinha(static_cast<int>(excluido->GetInteger("COD_REG")));
}

// The send is one part of the component's chunked run: the dispatcher fills it (its limits keep
// it to one batch), the component writes, signs, validates and saves it, and it is dropped as
// soon as it is sent or, only validating, on disk. A month of thousands of workers sent batch
// after batch so holds one batch in memory.
void TControlador::GeraEnviaEventos() {
  FPostagem = TPostagem::Nenhuma;
  ApagaArquivosTrabalho();
  Relogio.Espera(1000);
  Bombeia();
  if (Interrompido())
    return;

  DM.LimpaVt_Envio();
  Despachante.Limpa();
  ZEVeeSocial1.Eventos().Clear();
  mPathSalvarArquivos = PastaSalvar();
  std::error_code ec;
  fs::create_directory(mPathSalvarArquivos, ec);
  chkClear.Checked = false;
  edProtocolo.Text.clear();
  mmoRet.Clear();
  ConfereGruposMarcados();

  bool gerado = false, enviado = false;
  std::vector<std::string> controles;
  const auto preenche = [this, &gerado, &controles](TEventos& eventos, std::size_t) {
    if (std::exchange(gerado, true))
      return;
    GeraEventosSelecionados();
    FEventosGerados = FEventosGerados || DM.iNoEventos_Enviar > 0;
    // Nothing to send, or something to correct first: the part ends unsigned.
    if (DM.iNoEventos_Enviar == 0 || Contexto.Validacoes.TemValidacoes()) {
      Despachante.Limpa();
      eventos.Clear();
      return;
    }
    controles = Despachante.ControlesDoEnvio();
    try {
      GrupoDoEnvio(eventos);
    } catch (...) {
      Despachante.Limpa();
      eventos.Clear();
      throw;
    }
  };
  const auto entrega = [this, &enviado, &controles](TZEVeeSocial& componente) {
    RegistraIdentificadores();
    // Its pointers are into the part, which goes once it is delivered or has failed.
    Despachante.Limpa();
    if (check_Somente_Validar.Checked)
      return;
    Bombeia();
    // Asked to stop: nothing more goes out.
    if (Interrompido())
      return;
    // The batch says the group of its events, whatever a builder or the window chose before.
    const int grupo = GrupoDoEnvio(componente.Eventos());
    rdgGrupo.ItemIndex = grupo - 1;
    // A month opened or closed is never a side effect the clerk is not told of.
    for (const TControle& c : ControlesDe(controles))
      AdicionaAguarde("Enviando o " + std::string(c.evento) + " de " + DM.sPerApur + ".");
    FGuardaAntesDoEnvio = true;
    FLoteGuardado.clear();
    try {
      componente.Enviar(static_cast<std::uint8_t>(grupo));
    } catch (const std::exception& e) {
      FGuardaAntesDoEnvio = false;
      // An answer read whole whose files could not be kept is an answer: it is recorded.
      if (componente.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo.empty()) {
        TerminaEnvioSemResposta();
        // Posted without an answer, the batch is kept and goes again as it was: its
        // period-control events are on their way and their ticks are spent.
        if (componente.WebServices().EnvioLote().EnvioIncerto()) {
          FPostagem = TPostagem::SemResposta;
          DesmarcaControles(controles);
          for (const TControle& c : ControlesDe(controles))
            AdicionaAguarde("O " + std::string(c.evento) + " de " + DM.sPerApur +
                            " foi enviado sem resposta do eSocial: o seu lote fica guardado e é "
                            "conferido antes do próximo envio.");
        }
        throw;
      }
      AdicionaAguarde("A resposta do envio foi recebida, mas não pôde ser guardada em arquivo: " +
                      std::string(e.what()));
    }
    FGuardaAntesDoEnvio = false;
    Bombeia();
    enviado = true;
  };
  ZEVeeSocial1.AssinarEventosEmPartes(preenche, entrega);

  if (DM.iNoEventos_Enviar == 0) {
    AdicionaAguarde("");
    AdicionaAguarde(">>> Sem Eventos para Enviar <<<");
    return;
  }
  if (Contexto.Validacoes.TemValidacoes()) {
    MostraValidacoes();
    return;
  }
  if (!enviado)
    return;
  // Received with a protocol, the closing or reopening went; refused at reception, nothing
  // went and its box stays ticked.
  const bool recebido =
      !ZEVeeSocial1.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo.empty();
  FPostagem = recebido ? TPostagem::ComProtocolo : TPostagem::Recusada;
  if (recebido)
    DesmarcaControles(controles);
  const std::string protocolo =
      ZEVeeSocial1.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo;
  for (const TControle& c : ControlesDe(controles)) {
    if (recebido)
      FControlesPostados.push_back({c.evento, DM.sPerApur, protocolo});
    else
      AdicionaAguarde("O lote do " + std::string(c.evento) + " de " + DM.sPerApur +
                      " foi recusado pelo eSocial na recepção: nada foi enviado, e a sua caixa "
                      "continua marcada.");
  }
  RegistraRetornoEnvio();
}

std::array<TControlador::TControle, 3> TControlador::Controles() {
  return {{{"cbS1298", "S-1298", &cbS1298, "Reabertura S-1298 não enviada: "},
           {"cbS1295", "S-1295", &cbS1295, "Totalização S-1295 não enviada: "},
           {"cbS1299", "S-1299", &cbS1299, "Fechamento S-1299 não enviado: "}}};
}

std::vector<TControlador::TControle>
TControlador::ControlesDe(const std::vector<std::string>& caixas) {
  std::vector<TControle> escolhidos;
  for (const TControle& c : Controles())
    if (std::find(caixas.begin(), caixas.end(), c.caixa) != caixas.end())
      escolhidos.push_back(c);
  return escolhidos;
}

// What eSocial made of each period-control event the run posted, read from its history row.
// Returns the first refusal, which the run ends with: never a line that reads as success.
std::string TControlador::NomeiaControlesPostados() {
  std::string recusa;
  for (const TControlePostado& c : std::exchange(FControlesPostados, {})) {
    const std::string nome = "O " + c.evento + " de " + c.periodo;
    std::optional<platform::DbfRecord> linha;
    try {
      const platform::DbfRowSet linhas = DM.adsq_Consulta_Protocolo_Auxiliar(c.protocolo);
      for (const platform::DbfRecord& r : linhas.rows())
        if (platform::Trim(r.GetText("EVENTO")) == c.evento)
          linha = r;
    } catch (const std::exception& e) {
      AdicionaAguarde(nome + " foi enviado com o protocolo " + c.protocolo +
                      ", mas o histórico não pôde ser lido: " + e.what());
      continue;
    }
    const std::string codigo = linha ? platform::Trim(linha->GetText("COD_RET")) : "";
    const std::string recibo = linha ? platform::Trim(linha->GetText("NR_RECIBO")) : "";
    const std::string jaRecebido = linha ? RespostaJaRecebido(c.protocolo, *linha) : "";
    if (!recibo.empty())
      AdicionaAguarde(nome + " foi aceito pelo eSocial, com o recibo " + recibo + ".");
    else if (!jaRecebido.empty())
      AdicionaAguarde(nome + " já está no eSocial: ao protocolo " + c.protocolo +
                      " ele respondeu que já o recebeu (" + jaRecebido +
                      "). Confira o seu recibo no portal do eSocial" +
                      (TDMeSocial::SemResposta(*linha)
                           ? "; até lá ele fica retido, e nada é enviado antes que você responda "
                             "no botão de consulta."
                           : "."));
    else if (!linha || TDMeSocial::SemResposta(*linha))
      AdicionaAguarde(nome + " foi enviado com o protocolo " + c.protocolo +
                      " e aguarda a resposta do eSocial, consultada antes do próximo envio.");
    else if (TDMeSocial::CodigoDoPrograma(*linha))
      AdicionaAguarde(nome + " (protocolo " + c.protocolo +
                      "): " + platform::Trim(linha->GetText("DESCRICAO")) + ".");
    else {
      AdicionaAguarde(nome + " foi recusado pelo eSocial (protocolo " + c.protocolo + ": " +
                      codigo + " " + platform::Trim(linha->GetText("DESCRICAO")) +
                      "). Veja as ocorrências em \"Consulta Status\"; corrigido, marque a sua "
                      "caixa e envie de novo.");
      if (recusa.empty())
        recusa = "o " + c.evento + " de " + c.periodo + " foi recusado pelo eSocial (protocolo " +
                 c.protocolo + ")";
    }
  }
  return recusa;
}

void TControlador::DesmarcaControles(const std::vector<std::string>& caixas) {
  for (const TControle& c : ControlesDe(caixas))
    c.estado->Checked = false;
}

namespace {

std::string PorQueDevido(const TControleDevido& d) {
  return std::string_view(d.codigo) == TDMeSocial::kCodigoIdTomado
             ? "não está no eSocial com o seu identificador"
             : "foi liberado e não chegou ao eSocial";
}

} // namespace

std::vector<std::string> TControlador::AnotaControlesDevidos(bool naExecucao) {
  std::vector<std::string> linhas;
  const auto anota = [&](const std::string& linha) {
    if (naExecucao)
      AnotaLiberacao(linha);
    else
      mmoStatus.Add(linha);
    linhas.push_back(linha);
  };
  std::vector<TControleDevido> devidos;
  try {
    devidos = DM.ControlesDevidos();
  } catch (const std::exception& e) {
    anota("Os eventos de controle do período devidos não puderam ser lidos do histórico: " +
          std::string(e.what()));
    return linhas;
  }
  MostraDevidosNaBarra(devidos);
  const std::string mes = ChaveDoPeriodo(edt_MES_FOLHA.Text);
  // One main send carries one period-control event: a box ticked already is that one.
  const std::array<TControle, 3> controles = Controles();
  const TControle* marcado = nullptr;
  for (const TControle& c : controles)
    if (c.estado->Checked && !marcado)
      marcado = &c;
  for (const TControleDevido& d : devidos) {
    const std::string nome = "O " + d.evento + " de " + d.perapur + " " + PorQueDevido(d);
    // A box the window hides (the individual mode) is never ticked: the clerk could neither
    // see nor untick it, and the record's own send would be refused for it.
    if (!PagCont_Eventos[pePeriodicos].TabVisible) {
      anota(nome +
            " e continua devido: ele é enviado na janela principal do programa, com "
            "\"Mês da Folha\" em " +
            d.perapur + " e a sua caixa marcada.");
      continue;
    }
    if (d.perapur != mes) {
      anota(nome + " e continua devido: para enviá-lo, ponha \"Mês da Folha\" em " + d.perapur +
            " e marque a caixa do " + d.evento + ".");
      continue;
    }
    const TControle* caixa = nullptr;
    for (const TControle& c : controles)
      if (d.evento == c.evento)
        caixa = &c;
    if (!caixa)
      continue;
    if (marcado && marcado != caixa) {
      anota(nome +
            " e continua devido: um envio leva um só evento de controle do período, e "
            "está marcado o " +
            marcado->evento + "; envie-o depois, marcando a sua caixa.");
      continue;
    }
    if (!caixa->estado->Checked) {
      caixa->estado->Checked = true;
      FDevidosMarcados[caixa->caixa] = d.perapur;
    }
    marcado = caixa;
    anota(nome + ": a sua caixa foi marcada, e o próximo envio o gera uma vez.");
  }
  return linhas;
}

void TControlador::ConfereControlesDevidos() {
  if (FDevidosMarcados.empty())
    return;
  const std::vector<TControleDevido> devidos = DM.ControlesDevidos();
  const std::string mes = ChaveDoPeriodo(edt_MES_FOLHA.Text);
  for (const TControle& c : Controles()) {
    const auto it = FDevidosMarcados.find(c.caixa);
    if (it == FDevidosMarcados.end())
      continue;
    const std::string periodo = it->second;
    if (!c.estado->Checked) {
      FDevidosMarcados.erase(it);
      continue;
    }
    const bool devido = std::any_of(devidos.begin(), devidos.end(), [&](const auto& d) {
      return d.evento == c.evento && d.perapur == periodo;
    });
    if (!devido) {
      // It went, or waits for an answer, since the program ticked it: never twice.
      c.estado->Checked = false;
      FDevidosMarcados.erase(it);
      AdicionaAguarde("O " + std::string(c.evento) + " de " + periodo +
                      " não é mais devido: a sua caixa foi desmarcada.");
      continue;
    }
    if (periodo != mes) {
      // The tick was for its own month: it never closes or reopens another.
      c.estado->Checked = false;
      FDevidosMarcados.erase(it);
      throw std::runtime_error(
          "A caixa do " + std::string(c.evento) + " foi marcada pelo programa para o mês " +
          periodo + ", e \"Mês da Folha\" está em " + mes +
          ": ela foi desmarcada e nada foi enviado. O " + c.evento + " de " + periodo +
          " continua devido: para enviá-lo, volte \"Mês da Folha\" para " + periodo +
          " e marque a caixa.");
    }
  }
}

// eSocial refuses an event sent in a batch of another group: the operator is told which boxes
// to send apart before anything is built.
void TControlador::ConfereGruposMarcados() {
  ConfereControlesDevidos();
  PreparaDespacho();
  std::set<int> grupos;
  std::string nomes;
  std::vector<std::string> controles;
  for (const TLinhaEvento& linha : Despachante.Tabela()) {
    if (!*linha.Caixa || !Despachante.CaixaMarcada(linha.Caixa))
      continue;
    const int grupo = GrupoDoEvento(linha.Evento);
    grupos.insert(grupo);
    nomes +=
        std::string(nomes.empty() ? "" : ", ") + linha.Evento + " (" + NomeDoGrupo(grupo) + ")";
    if (ControleDePeriodo(linha.Evento))
      controles.push_back(linha.Evento);
  }
  // A reopening and a closing in one batch: eSocial does not promise to process them in order.
  if (controles.size() > 1) {
    std::string lista;
    for (std::size_t i = 0; i < controles.size(); ++i)
      lista += (i == 0 ? "" : i + 1 == controles.size() ? " e " : ", ") + controles[i];
    throw std::runtime_error(
        "Um envio leva um só evento de controle do período, e estão marcados " + lista +
        ". Nada foi enviado: deixe marcada uma dessas caixas e envie, confira a resposta e "
        "envie a seguinte (o \"Envia Lote\" os envia separados e em ordem).");
  }
  if (grupos.size() > 1)
    throw std::runtime_error("O eSocial só aceita num lote eventos de um mesmo grupo, e as caixas "
                             "marcadas são de grupos diferentes: " +
                             nomes +
                             ". Nada foi enviado: deixe marcadas as caixas de um só grupo e "
                             "envie um grupo de cada vez.");
}

// The groups of the component's containers: the initial and table events are group 1.
int TControlador::GrupoDoEnvio(TEventos& eventos) {
  const std::pair<int, std::size_t> porGrupo[] = {
      {1, eventos.Iniciais().Count() + eventos.Tabelas().Count()},
      {2, eventos.NaoPeriodicos().Count()},
      {3, eventos.Periodicos().Count()}};
  int grupo = 0;
  std::string nomes;
  for (const auto& [g, quantos] : porGrupo) {
    if (quantos == 0)
      continue;
    nomes += std::string(nomes.empty() ? "" : ", ") + NomeDoGrupo(g);
    grupo = grupo == 0 ? g : -1;
  }
  if (grupo < 0)
    throw std::runtime_error("Os eventos gerados são de grupos diferentes do eSocial (" + nomes +
                             ") e não foram enviados: um lote leva eventos de um só grupo.");
  return grupo == 0 ? 1 : grupo;
}

void TControlador::MostraErroLeitura(TMemo& memo, const std::string& titulo,
                                     const std::string& erros) {
  if (erros.empty())
    return;
  memo.Add(titulo);
  std::size_t inicio = 0;
  while (inicio <= erros.size()) {
    const std::size_t fim = std::min(erros.find("\r\n", inicio), erros.size());
    memo.Add("   " + erros.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
}

// The send answer into "Dados de Retorno Envio", the history and the batch folder. The batch's
// events are gone by now: what is recorded comes from the staging rows and the answer.
void TControlador::RegistraRetornoEnvio() {
  TRetEnvioLote& ret = ZEVeeSocial1.WebServices().EnvioLote().RetEnvioLote();
  mmoRet.Add("Código Retorno: " + std::to_string(ret.Status().cdResposta));
  mmoRet.Add("Mensagem: " + ret.Status().descResposta);
  MostraErroLeitura(mmoRet, "Erro na leitura do retorno:", ret.MsgErroLeitura());
  std::string data, hora, versao;
  const std::string protocolo = ret.DadosRecLote().Protocolo;
  if (ret.Status().cdResposta == 201 || ret.Status().cdResposta == 202) {
    const platform::TDateTime recepcao = ret.DadosRecLote().dhRecepcao;
    data = DataHoraDaResposta(recepcao, "dd/mm/yyyy");
    hora = DataHoraDaResposta(recepcao, " hh:nn:ss");
    versao = ret.DadosRecLote().versaoAplicRecepcao;
    mmoRet.Add("ideEmpregador");
    mmoRet.Add(" - TpInsc: " + std::string(NomeDoValor(ret.IdeEmpregador().TpInsc)));
    mmoRet.Add(" - NrInsc: " + ret.IdeEmpregador().NrInsc);
    mmoRet.Add("ideTransmissor");
    mmoRet.Add(" - TpInsc: " + std::string(NomeDoValor(ret.IdeTransmissor().TpInsc)));
    mmoRet.Add(" - NrInsc: " + ret.IdeTransmissor().NrInsc);
    mmoRet.Add("dadosRecepcaoLote");
    mmoRet.Add(" - dhRecepcao: " + DataHoraDaResposta(recepcao));
    mmoRet.Add(" - versaoAplicativoRecepcao: " + versao);
    mmoRet.Add(" - protocoloEnvio: " + protocolo);
    edProtocolo.Text = protocolo;
  }

  eEnvioueSocial = true;
  const std::string guardado = std::exchange(FLoteGuardado, std::string());
  if (!protocolo.empty()) {
    edProtocolo.Text = protocolo;
    const bool gravado =
        DM.VT_Atualiza_Protocolo(std::to_string(ret.Status().cdResposta), data, hora,
                                 edProtocolo.Text, versao, ret.Status().descResposta, guardado);
    MoveArquivosLote(edProtocolo.Text);
    // The service holds the batch: the run stops here, with its protocol shown, rather than
    // query a batch whose results would have no row to go to.
    // A batch still kept, with its protocol or only as posted, is found by the next run.
    if (!gravado) {
      std::error_code ec;
      const bool guardadoAinda = DM.LotePendenteGuardado(edProtocolo.Text) ||
                                 (!guardado.empty() && std::filesystem::exists(guardado, ec));
      throw std::runtime_error(
          "O lote foi recebido pelo eSocial com o protocolo " + edProtocolo.Text +
          ", mas não pôde ser gravado no histórico." +
          (guardadoAinda ? " Ele ficou guardado e será encontrado antes do próximo envio, que o "
                           "grava no histórico (ou pergunta se deve reenviá-lo) e nada envia "
                           "antes disso."
                         : " Anote o protocolo para consultá-lo."));
    }
  } else {
    // Refused whole: nothing was received, and the records may go again. A kept file that
    // cannot go is only asked about before the next send.
    try {
      DM.DescartaLoteGuardado(guardado);
    } catch (const std::exception&) {
    }
    AdicionaAguarde("Sem retorno de Protocolo");
    AdicionaAguarde("Sem retorno webservice eSocial");
  }
}

// The wait window stays open, closable, for the run's last lines.
void TControlador::AbreFechoAguarde() {
  HabilitaFecharAguarde(true);
  frmAguarde.Visible = true;
  Porta.AtualizaAguarde(frmAguarde);
  AdicionaAguarde("");
  if (!memo_Validacoes().empty())
    AdicionaAguarde("Favor verificar as Validações.");
}

void TControlador::btnGerarClick() {
  const TExecucao execucao(*this);
  if (!execucao.Iniciada)
    return;
  std::string erro;
  try {
    Contexto.Validacoes.Limpar();
    bGerandoLote = false;
    Limpamemos();
    ZEVeeSocial1.Eventos().Clear();
    sCodRetorno_ConsultaProtocolo = 0;
    FEnvioIncerto = false;
    FControlesPostados.clear();
    LigaAvisos();

    ChecaSelecionados();
    ApagaArquivosTrabalho();
    DM.LimpaVt_Envio();
    Despachante.Limpa();
    eEnvioueSocial = false;

    // "Fechar" stops the run at its next safe point: what was sent stays pending and is
    // queried before the next send.
    MostraJanelaAguarde(true);
    eMostraMsgAguarde = true;
    LimpaAguarde();
    Bombeia();
    AdicionaAguarde("Validando campos");
    btnGerar.Enabled = false;

    Valida_Campos_Iniciais();
    // A choice the send would refuse is refused before the queries that precede it; with a
    // field to correct first (a month of no form among them), the field is what is shown.
    if (!Contexto.Validacoes.TemValidacoes()) {
      if (!check_Somente_Validar.Checked)
        ConfereFechamentoDoPeriodo();
      ConfereGruposMarcados();
    }
    if (!Contexto.Validacoes.TemValidacoes() &&
        (check_Somente_Validar.Checked || ResolvePendentes())) {
      bGerandoLote = false;
      GeraEnviaEventos();
      if (!EstaEmBranco(edProtocolo.Text) && eEnvioueSocial)
        Aguarda_Retorno_Protocolo();
      // A table record's new period goes once eSocial has closed the one it held.
      if (SegueNovaValidade()) {
        GeraEnviaEventos();
        if (!EstaEmBranco(edProtocolo.Text) && eEnvioueSocial)
          Aguarda_Retorno_Protocolo();
      }
      EscondeJanelaAguarde();
    }
  } catch (const std::exception& e) {
    erro = e.what();
  }

  AbreFechoAguarde();
  // Stopped once the send was answered, it was the query that stopped: what was sent stays.
  if (Interrompido())
    AdicionaAguarde(eEnvioueSocial ? "Consulta do protocolo interrompida pelo operador: o envio "
                                     "foi feito, e a resposta é consultada antes do próximo envio."
                                   : "Envio interrompido pelo operador.");
  const std::string recusa = NomeiaControlesPostados();
  const std::string naoGerados = RegistrosNaoGerados();
  const bool respondido =
      sCodRetorno_ConsultaProtocolo != 0 && sCodRetorno_ConsultaProtocolo != 101;
  if (eEnvioueSocial && !recusa.empty())
    AdicionaAguarde("Envio encerrado: " + recusa + ".");
  // What went is answered, but not everything went.
  else if (eEnvioueSocial && (!naoGerados.empty() || (respondido && !erro.empty())))
    AdicionaAguarde("Envio encerrado: " +
                    (naoGerados.empty() ? std::string("o envio terminou com erro") : naoGerados) +
                    ".");
  else if (eEnvioueSocial)
    AdicionaAguarde(respondido ? "Geração Finalizada." : "Consulta Protocolo abortada");
  else
    AdicionaAguarde(LinhaNaoEnviado());
  NomeiaPendentes();
  MostraXML();
  btnGerar.Enabled = !(eEnvioueSocial && bEvento_Individual) && !bConsultaProtocoloPendente;

  if (!erro.empty()) {
    Porta.Mensagem(erro);
    return;
  }
  if (Contexto.Validacoes.TemValidacoes() || !naoGerados.empty())
    MostraValidacoes();
}
