// The controller's core: construction, the runs and their guard, the wait window, start-up and
// closing, the grids, the company's settings and certificates, and printing the validations.
#include "app/controller/uControlador.h"

#include "app/builders/uBuildersTabelasLeitura.h"
#include "app/builders/uBuildersTrabalhador.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uInicio.h"
#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "app/view/uImpressao.h"
#include "esocial/core/pcesRelogio.h"
#include "esocial/core/pcesSegundosId.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <utility>

namespace {

// The event types of the exclusion choice; a call (S2260) is excluded like any worker event.
const std::vector<std::string> kEventosExclusao = {
    "S1000", "S1005", "S1010", "S1020", "S1030", "S1035", "S1040", "S1050", "S1060",
    "S1070", "S1080", "S1200", "S1202", "S1207", "S1210", "S1250", "S1260", "S1270",
    "S1280", "S1295", "S1298", "S1299", "S1300", "S2190", "S2200", "S2205", "S2206",
    "S2210", "S2220", "S2230", "S2240", "S2241", "S2250", "S2260", "S2298", "S2299",
    "S2300", "S2306", "S2399", "S2400", "S3000"};

const std::array<const char*, 8> kPaginas = {
    "  Eventos   ",         "  Dados de Retorno Envio", "  XML de Envio   ", "  XML Retorno  ",
    "  Consulta Status   ", "Dados da Empresa",         "Validações",        "Conferencia"};
const std::array<const char*, 7> kPaginasEventos = {
    "Eventos de Tabelas", "Eventos Não Periódicos", "Eventos Periódicos", "Evento Individual",
    "Consulta Protocolo", "Exclusão de Evento",     "Envio Lote/Tabelas"};

} // namespace

TControlador::TControlador(TPortaOperador& porta, TRelogio& relogio, TPastas pastas)
    : Contexto(DM), Pastas(std::move(pastas)), Porta(porta), Relogio(relogio),
      eMostraMsgAguarde(Contexto.eMostraMsgAguarde), sTipoTrabalhador(Contexto.sTipoTrabalhador),
      i_TIPO_REG(Contexto.i_TIPO_REG), sEvento_Codigo(Contexto.Validacoes.sEvento_Codigo),
      sEvento_Descricao(Contexto.Validacoes.sEvento_Descricao) {
  Contexto.Componente = &ZEVeeSocial1;
  Contexto.ConstroiExclusao = GeraS3000;
  Contexto.OnAguarde = [this](const std::string& linha) { AdicionaAguarde(linha); };
  // Events and exchange files are stamped with the window's clock, as everything else it does.
  DefineRelogioeSocial([this] { return Relogio.Agora(); }, this);
  // Until a company is open, no shared folder is known.
  DefinePastaSegundosId(Pastas.Dados, this);
  for (std::size_t i = 0; i < PageControl1.size(); ++i)
    PageControl1[i].Caption = kPaginas[i];
  for (std::size_t i = 0; i < PagCont_Eventos.size(); ++i)
    PagCont_Eventos[i].Caption = kPaginasEventos[i];
  cbEvento.Items = kEventosExclusao;
  StatusBar1 = {"", "Empresa", "Usuário", "Diretorio", "V.X.xx", "DATA:", ""};
  // From the start: a table missing when the company opens is reported like any later failure.
  LigaAvisos();
}

TControlador::~TControlador() {
  LiberaRelogioeSocial(this);
  LiberaPastaSegundosId(this);
}

// --- runs

TControlador::TExecucao::TExecucao(TControlador& c) : Iniciada(!c.FExecucao), FControlador(c) {
  if (!Iniciada)
    return;
  c.FExecucao = true;
  c.FFechaAoTerminar = false;
  c.frmAguarde.IniciaExecucao();
}

TControlador::TExecucao::~TExecucao() {
  if (Iniciada)
    FControlador.TerminaExecucao();
}

// The company's lock goes with the window, so a close confirmed during the run happens only
// now, after the run's last answer is recorded.
void TControlador::TerminaExecucao() {
  // A click made while the run waited on the service is still queued: taken now, while the run
  // holds, it starts nothing, so a double click is one run.
  try {
    Porta.BombeiaEventos();
  } catch (...) {
  }
  FExecucao = false;
  frmAguarde.TerminaExecucao();
  try {
    Porta.AtualizaAguarde(frmAguarde);
    if (std::exchange(FFechaAoTerminar, false))
      Porta.FechaJanela();
  } catch (...) {
    // Ending a run must not raise out of the guard that ends it.
  }
}

// During a run a close is asked once and, confirmed, kept for the run's end: the window closes
// from TerminaExecucao, whatever the run's outcome.
bool TControlador::FormCloseQuery() {
  if (!FExecucao)
    return true;
  if (FFechaAoTerminar)
    return false;
  // Set while the question is open: a request that arrives meanwhile is this one.
  FFechaAoTerminar = true;
  try {
    FFechaAoTerminar =
        Porta.Confirma("Há um envio ou consulta em andamento.\r\r"
                       "Deseja interrompê-lo e fechar o programa?\r\r"
                       "Sim: o processamento para após gravar a resposta em andamento, e o "
                       "programa fecha em seguida.\r"
                       "Não: o processamento continua.");
  } catch (...) {
    FFechaAoTerminar = false;
    throw;
  }
  if (FFechaAoTerminar) {
    frmAguarde.PedeParada();
    Porta.AtualizaAguarde(frmAguarde);
  }
  return false;
}

// --- the wait window

void TControlador::MostraJanelaAguarde(bool fecharHabilitado) {
  frmAguarde.btnFechar.Enabled = fecharHabilitado;
  frmAguarde.FormShow();
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::EscondeJanelaAguarde() {
  frmAguarde.Visible = false;
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::AdicionaAguarde(const std::string& linha) {
  frmAguarde.Memo1.Add(linha);
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::LimpaAguarde() {
  frmAguarde.Memo1.Clear();
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::HabilitaFecharAguarde(bool habilitado) {
  frmAguarde.btnFechar.Enabled = habilitado;
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::Bombeia() {
  Porta.BombeiaEventos();
}

void TControlador::MostraPagina(int pagina) {
  PageControl1Index = pagina;
  Porta.MostraPagina(pagina);
}

// --- start-up

namespace {

const char* const kMensagemErro = "Situação Atípica encontrado no Sistema\r\r\r";
const char* const kMensagemBloqueio =
    "Outro Usuário Esta no Modulo eSocial, ou esta editando o ES_1000 da empresa.";

std::string SemBarraFinal(std::string pasta) {
  while (pasta.size() > 1 && pasta.back() == '/')
    pasta.pop_back();
  return pasta;
}

} // namespace

void TControlador::MostraErro(const std::exception& e) {
  Porta.Mensagem(kMensagemErro + std::string(e.what()));
}

void TControlador::FormCreate(const TLinhaComando& linha) {
  try {
    dbGridAuxiliar.Visible = false;
    dbGridAuxiliar2.Visible = false;
    sXmlEnvio = Pastas.Dados + "xmlcons.xml";
    sXmlRetorno = Pastas.Dados + "xmlret.xml";
    bGerandoLote = false;
    bPrimeira = true;
    bConsultaProtocoloPendente = false;
    bEvento_Individual = false;
    edProtocolo.Text.clear();
    sVersaoSistema = Esquerda(VersaoExe(), 4);
    AjustaFormatos();
    Configuracao.SSLType = 0;
    PageControl1Index = pgEventos;

    mUsuario = linha.Usuario;
    mAtalho = linha.Atalho.empty() ? "0" : linha.Atalho;
    iAtalho = platform::StrToInt(mAtalho);
    mSelecao1 = linha.Selecao[0];
    mSelecao2 = linha.Selecao[1];
    mSelecao3 = linha.Selecao[2];
    mSelecao4 = linha.Selecao[3];
    StatusBar1[2] = mUsuario;

    mDiretorio_Empresa = SemBarraFinal(linha.DiretorioEmpresa);
    cbEvento.ItemIndex = -1;
    mPathSistema = PathSistema(mDiretorio_Empresa);
    DM.sNomeCopia = LeIdentificadorCopia(mPathSistema);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

void TControlador::PreencheAbaEmpresa() {
  const platform::DbfRecord dados = DM.DADOS();
  const platform::DbfRowSet es1000 = platform::DbfRowSet::Read(DM.Tabela("ES_1000"));
  edt_EMPRESANOME.Text = dados.GetText("EMPRESA");
  edt_IDEMPREGADO.Text = platform::Trim(dados.GetText("CGC"));
  edt_EMPRESA_CNAE.Text = dados.GetText("CNAE");
  if (!es1000.empty()) {
    edt_EMPRESA_CLASSTRIB.Text = es1000.rows().front().GetText("CLASSTRIB");
    edt_EMPRESA_NATJURIDICA.Text = es1000.rows().front().GetText("NATJURID");
  }
  // Read as the builders read it: a date column gives its year and month.
  const TAbaEmpresa aba = leitura::LeAbaEmpresaDeDados(DM);
  edt_CONTATO_NOME.Text = aba.CONTATO_NOME;
  edt_CONTATO_CPF.Text = aba.CONTATO_CPF;
  edt_CONTATO_TELEFONE.Text = aba.CONTATO_TELEFONE;
  edt_CONTATO_CELULAR.Text = aba.CONTATO_CELULAR;
  edt_CONTATO_EMAIL.Text = aba.CONTATO_EMAIL;
  edt_INI_VALIDAD_TABELAS.Text = aba.INI_VALIDAD_TABELAS;
}

bool TControlador::AbreEmpresa() {
  try {
    mDiretorio_FIRMA0 = TDMeSocial::DiretorioFIRMA0(mDiretorio_Empresa);
    DM.Conecta(mDiretorio_Empresa, mDiretorio_FIRMA0);
    // Every clerk of the installation takes identifiers' seconds from the shared tables' folder.
    DefinePastaCompartilhadaSegundosId(mDiretorio_FIRMA0, Pastas.Dados, this);
    DM.Tabela("ES_1000");

    if (iAtalho != 11 && iAtalho != 81) {
      bool bloqueada = false;
      try {
        bloqueada = DM.BloqueiaEmpresa();
      } catch (const std::exception&) {
      }
      if (!bloqueada) {
        Porta.Mensagem(kMensagemBloqueio);
        return false;
      }
    }

    const platform::DbfRecord dados = DM.DADOS();
    PreencheAbaEmpresa();
    const std::string empresa = edt_EMPRESANOME.Text;
    StatusBar1[1] = empresa;
    StatusBar1[3] = mDiretorio_Empresa;
    StatusBar1[4] =
        Copia(DM.sNomeCopia, 1, 2) + "-" + Copia(DM.sNomeCopia, 3, 3) + " v." + sVersaoSistema;
    StatusBar1[5] = platform::DateToStr(Relogio.Agora());

    const platform::TDateTime inicio = CampoData(dados, "DT_INIES");
    dDataInicio_eSocial_NaoPeriodicos = inicio;
    dDataInicioPeriodicos = platform::IsZeroDate(inicio) ? 0 : InicioPeriodicos(inicio);

    const std::string mesFo = dados.GetText("MES_FO");
    edt_MES_FOLHA.Text = MesFolhaDe(mesFo);
    DM.sPerApur = edt_MES_FOLHA.Text;
    edCPF.Text = edt_CONTATO_CPF.Text;

    Configuracao = TConfiguracaoEmpresa::Carrega(Pastas.ArquivoIni, mDiretorio_Empresa);

    if (!DM.AbreTabelas())
      return false;
    for (const std::string& m : RecuperaInicio(DM, Pastas))
      Porta.Mensagem(m);

    if (Configuracao.IdTransmissor.empty())
      Configuracao.IdTransmissor = edt_IDEMPREGADO.Text;
    Caption = "Varnelo Empresa:" + empresa + " Mês:" + mesFo;
    FEmpresaAberta = true;
    return true;
  } catch (const std::exception& e) {
    MostraErro(e);
    return false;
  }
}

bool TControlador::FormShow() {
  if (!AbreEmpresa()) {
    Porta.FechaJanela();
    return false;
  }
  try {
    ConfiguraComponenteZeve();
    PagCont_EventosIndex = peTabelas;
    BuscaAmbiente();
    ChecaTrocaAtalho();

    if (iAtalho > 0) {
      for (TTabSheet* aba : {&PagCont_Eventos[peLoteTabelas], &PagCont_Eventos[peExcluiEvento],
                             &PageControl1[pgConferencia], &PagCont_Eventos[peTabelas],
                             &PagCont_Eventos[peNaoPeriodicos], &PagCont_Eventos[pePeriodicos],
                             &PagCont_Eventos[peEventoIndividual]})
        aba->TabVisible = false;
      PagCont_Eventos[peEventoIndividual].Enabled = false;
      chb_Exclui_Historicos.Enabled = false;
      Panel_Recibo.Visible = false;
    }
    btnProcessaRetorno.Visible = false;
    if (iAtalho == 0) {
      cbS1010.Enabled = true;
      edt_Rub_ini.Enabled = true;
      edt_Rub_fim.Enabled = true;
    }
    DesabilitaFilial();
    CarregaHistorico();
    // The history stands on its last row, whatever the shortcut code.
    if (LinhasHistorico() > 0)
      DBGrid1.Row = static_cast<int>(LinhasHistorico()) - 1;
    AplicaAtalho();

    if (iAtalho < 4 && LinhasHistorico() > 0) {
      DBGrid1.Row = static_cast<int>(LinhasHistorico()) - 1;
      edProtocolo.Text = Historico->Registro(LinhasHistorico() - 1).GetText("PROTOCOLO");
    }
    ComboBox1.Items = Porta.Impressoras();
    const std::string atual = Porta.ImpressoraAtual();
    ComboBox1.ItemIndex = -1;
    for (std::size_t i = 0; i < ComboBox1.Items.size(); ++i)
      if (ComboBox1.Items[i] == atual)
        ComboBox1.ItemIndex = static_cast<int>(i);
  } catch (const std::exception& e) {
    Porta.Mensagem(e.what());
  }
  return true;
}

void TControlador::DesabilitaFilial() {
  if (!EstabelecimentoFilial(edt_IDEMPREGADO.Text))
    return;
  for (TCheckBox* caixa : {&c_Lote_1000, &c_Lote_1030, &c_Lote_1050, &cbS1030, &cbS1050, &cbS1070})
    caixa->Enabled = false;
  if (iAtalho > 0)
    cbS1000.Enabled = false;
}

void TControlador::AplicaAtalho() {
  const TAtalho* atalho = BuscaAtalho(iAtalho);
  if (!atalho)
    return;
  if (atalho->Grupo >= 0)
    rdgGrupo.ItemIndex = atalho->Grupo;
  const auto mostra = [this](int pagina) {
    PagCont_Eventos[pagina].TabVisible = true;
    PagCont_EventosIndex = pagina;
  };
  switch (iAtalho) {
  case 1:
    PagCont_Eventos[peLoteTabelas].TabVisible = true;
    mostra(peTabelas);
    break;
  case 2:
    mostra(peNaoPeriodicos);
    break;
  case 3:
    mostra(pePeriodicos);
    break;
  case 11:
  case 81: {
    const int codReg = platform::StrToInt(mSelecao1);
    int linha = -1;
    if (Historico)
      linha = Historico->Procura(
          [codReg](const platform::DbfRecord& r) { return r.GetInteger("COD_REG") == codReg; });
    if (linha >= 0) {
      DBGrid1.Row = linha;
      rdgOperacao.Enabled = false;
      btnGerar.Visible = false;
      edProtocolo.Text = Historico->Registro(static_cast<std::size_t>(linha)).GetText("PROTOCOLO");
      return;
    }
    Porta.Mensagem("Registro não encontrado :" + mSelecao1);
    break;
  }
  case 12:
    rdgOperacao.Enabled = false;
    btnGerar.Visible = false;
    mostra(peConsultaProtocolo);
    if (LinhasHistorico() > 0)
      DBGrid1.Row = static_cast<int>(LinhasHistorico()) - 1;
    panel_DadosAdicionais.Visible = false;
    break;
  case 19:
    mostra(peLoteTabelas);
    btnGerar.Visible = false;
    break;
  default:
    if (*atalho->Evento)
      eSocialEvento(atalho->Evento);
  }
}

bool TControlador::JanelaDeUmRegistro() const {
  return iAtalho > 0 && PagCont_Eventos[peEventoIndividual].TabVisible;
}

void TControlador::FormActivate() {
  if (!bPrimeira)
    return;
  DM.sNomeTabelaDocumento = "ES_HIST_" + DM.sNomeCopia;
  ExportaBDMysql();
  // Every pending protocol and record is named, whatever row the shortcut code put the grid
  // on; the protocol field takes the first, and nothing is sent until they are answered.
  if (bConsultaProtocoloPendente && FPendentesInicio.empty())
    FPendentesInicio = DM.Pendentes();
  if (bConsultaProtocoloPendente && !FPendentesInicio.empty()) {
    RetemEnvios(FPendentesInicio, btnGerar.Enabled);
    Porta.Mensagem(MensagemPendentes(FPendentesInicio));
  }
  // What a release promised is read from the history, not kept in the window: a closing
  // released before a restart is owed still. It is named as what waits is, not only on a page
  // the clerk may never open. The payroll product starts the program once per record: there a
  // box at each start would be noise, and the status bar names it instead.
  std::string devidos;
  for (const std::string& linha : AnotaControlesDevidos(false))
    devidos += (devidos.empty() ? "" : "\r\r") + linha;
  if (!devidos.empty() && !JanelaDeUmRegistro())
    Porta.Mensagem("Eventos de controle do período devidos ao eSocial:\r\r" + devidos);
  // A kept batch of another company sharing this folder is named once and left to it.
  try {
    std::string avisos;
    for (const std::string& aviso : DM.AvisosDeOutrasEmpresas())
      avisos += (avisos.empty() ? "" : "\r\r") + aviso;
    if (!avisos.empty())
      Porta.Mensagem(avisos);
  } catch (const std::exception&) {
    // The kept batches' own check before a send says what cannot be read.
  }
  bPrimeira = false;
  if ((iAtalho == 11 || iAtalho == 81) && !EstaEmBranco(edProtocolo.Text))
    Btn2_ConsultaprotocoloClick();
}

void TControlador::FormClose() {
  if (FEmpresaAberta)
    ExportaBDMysql();
  FEmpresaAberta = false;
  DM.Desconecta();
  for (const std::string* arquivo : {&sXmlEnvio, &sXmlRetorno}) {
    std::error_code erro;
    if (arquivo->empty() || !std::filesystem::exists(*arquivo, erro))
      continue;
    if (!std::filesystem::remove(*arquivo, erro))
      Porta.Mensagem("Erro ao apagar: " + *arquivo);
  }
}

bool TControlador::FormKeyDown(int tecla) {
  if (tecla != 27)
    return false;
  if (FormCloseQuery())
    Porta.FechaJanela();
  return true;
}

void TControlador::PageControl1Change() {
  btnGerar.Caption =
      PageControl1Index == pgConsultaStatus ? "Consultar Protocolo" : "Gerar Arquivos e Enviar";
  if (PageControl1Index == pgConferencia) {
    CarregaStaging();
    CarregaHistorico();
  }
}

// --- the grids

void TControlador::CarregaHistorico() {
  Historico = std::make_shared<const TGradeTabela>(DM.Tabela("ES_HIST"));
  const int linha = DBGrid1.Row;
  DBGrid1 = TGrade{Historico->Colunas(), TLinhasGrade(Historico)};
  DBGrid1.Row = linha < static_cast<int>(LinhasHistorico()) ? linha : -1;
}

const platform::DbfRecord* TControlador::RegistroHistoricoAtual() const {
  if (DBGrid1.Row < 0 || DBGrid1.Row >= static_cast<int>(LinhasHistorico()))
    return nullptr;
  return &Historico->Registro(static_cast<std::size_t>(DBGrid1.Row));
}

void TControlador::CarregaStaging() {
  dbGridEnvio = {};
  dbGridEnvio.Colunas = {"CODIGO", "EVENTO", "TIPO",        "TIPO_REG",  "REGISTRO", "OPCAO",
                         "DATA",   "HORA",   "COD_RETORNO", "PROTOCOLO", "DESCRICAO"};
  for (const TvtEnvio& v : DM.vt_esENVIO())
    dbGridEnvio.Linhas.push_back({std::to_string(v.CODIGO), v.EVENTO, v.TIPO,
                                  std::to_string(v.TIPO_REG), v.REGISTRO, std::to_string(v.OPCAO),
                                  platform::IsZeroDate(v.DATA) ? "" : platform::DateToStr(v.DATA),
                                  v.HORA, v.COD_RETORNO, v.PROTOCOLO, v.DESCRICAO});
}

// --- settings and certificates

TDadosEmpresa TControlador::DadosEmpresa() {
  TDadosEmpresa d;
  d.DiretorioEmpresa = mDiretorio_Empresa;
  d.PastaExecutavel = Pastas.Executavel;
  d.PastaSchemas = Pastas.Schemas;
  d.iAtalho = iAtalho;
  d.IdEmpregador = edt_IDEMPREGADO.Text;
  try {
    d.ESOCIAL = platform::Trim(DM.DADOS().GetText("ESOCIAL"));
  } catch (const std::exception&) {
  }
  return d;
}

int TControlador::BuscaAmbiente() {
  const TAmbiente ambiente = ::BuscaAmbiente(DadosEmpresa().ESOCIAL, iAtalho);
  StatusBar1[6] = ambiente.Texto;
  Contexto.TpAmb = ambiente.Indice == 0 ? TpTpAmb::taProducao : TpTpAmb::taProducaoRestrita;
  return ambiente.Indice;
}

void TControlador::ConfiguraComponenteZeve() {
  mPathSalvarArquivos = PathSalvarArquivos(mDiretorio_Empresa);
  ConfiguraZEVeeSocial();
}

void TControlador::ConfiguraZEVeeSocial() {
  const TResultadoConfiguracao r =
      ::ConfiguraZEVeeSocial(ZEVeeSocial1, Configuracao, DadosEmpresa(), Relogio.Agora());
  LabelSchemas = r.LabelSchemas;
  if (!r.AvisoValidade.empty())
    Porta.Mensagem(r.AvisoValidade);
}

void TControlador::Button1Click() {
  if (FExecucao)
    return;
  const TResultadoConfiguracao r = SalvaConfiguracao(ZEVeeSocial1, Configuracao, Pastas.ArquivoIni,
                                                     DadosEmpresa(), Relogio.Agora());
  LabelSchemas = r.LabelSchemas;
  if (!r.AvisoValidade.empty())
    Porta.Mensagem(r.AvisoValidade);
}

std::vector<TLinhaCertificado> TControlador::SpeedButton1Click() {
  if (FExecucao)
    return {};
  return AbreSeletorCertificados(ZEVeeSocial1, Configuracao, DadosEmpresa(), Relogio.Agora());
}

void TControlador::EscolheCertificado(const std::string& numeroSerie) {
  if (FExecucao)
    return;
  EscolheCertificadoStore(ZEVeeSocial1, Configuracao, numeroSerie);
}

std::string TControlador::PastaInicialPFX() const {
  return PastaInicialArquivoPFX(Configuracao, Pastas.Executavel);
}

void TControlador::EscolhePFX(const std::string& arquivo) {
  if (FExecucao)
    return;
  EscolheArquivoPFX(Configuracao, arquivo);
}

void TControlador::BitBtn2Click() {
  Porta.Mensagem(DadosCertificado(ZEVeeSocial1, Configuracao, DadosEmpresa(), Relogio.Agora()));
}

void TControlador::BitBtn3Click() {
  Porta.Mensagem(DadosCertificadoStore(ZEVeeSocial1, Configuracao));
}

// --- the builders' view of the window

void TControlador::SincronizaContexto() {
  TContextoBuilder& c = Contexto;
  c.IndiceOperacao = rdgOperacao.ItemIndex;
  c.Retificacao = chb_Retificacao.Checked;
  c.Recibo = edRecibo.Text;
  c.IdEmpregador = edt_IDEMPREGADO.Text;
  c.SomenteValidar = check_Somente_Validar.Checked;
  c.MesFolha = edt_MES_FOLHA.Text;
  // The staging rows, and so the history, carry the month the builders read, in the form
  // posted.
  DM.sPerApur = ChaveDoPeriodo(edt_MES_FOLHA.Text);
  c.rdgGrupo = rdgGrupo.ItemIndex;
  c.dDataInicio_eSocial_NaoPeriodicos = dDataInicio_eSocial_NaoPeriodicos;
  c.dDataInicioPeriodicos = dDataInicioPeriodicos;
  c.AbaEmpresa = TAbaEmpresa{edt_EMPRESANOME.Text,         edt_CONTATO_NOME.Text,
                             edt_CONTATO_CPF.Text,         edt_CONTATO_TELEFONE.Text,
                             edt_CONTATO_CELULAR.Text,     edt_CONTATO_EMAIL.Text,
                             edt_INI_VALIDAD_TABELAS.Text, dDataInicio_eSocial_NaoPeriodicos};
  // What the exclusion panel holds, for the S-3000 built when "Exclusão" is chosen.
  c.cbEvento = cbEvento.Texto();
  c.edRetificador = edRetificador.Text;
  // An exclusion names the period of the event it excludes, whatever the window's month.
  c.PeriodoExcluido.clear();
  if (rdgOperacao.ItemIndex == 2)
    if (const auto excluido = DM.LinhaDoRecibo(edRetificador.Text))
      c.PeriodoExcluido = platform::Trim(excluido->GetText("PERAPUR"));
  c.edCPF = edCPF.Text;
  // A leave's end alone, unless the clerk chose to rectify or exclude the start itself.
  c.SoFimDoAfastamento = FSoFimDoAfastamento &&
                         (bGerandoLote || (!chb_Retificacao.Checked && rdgOperacao.ItemIndex != 2));
  c.edNIS = edNIS.Text;
  if (!bEvento_Individual)
    c.ValidadeMantida.reset();
  // The closing of the period.
  c.cb_Renum = cb_Renum.Checked;
  c.cb_Pgto = cb_Pgto.Checked;
  c.cb_AqProd = cb_AqProd.Checked;
  c.cb_ComProd = cb_ComProd.Checked;
  c.cb_ContratAvNP = cb_ContratAvNP.Checked;
  c.cb_Deso_Simples = cb_Deso_Simples.Checked;
  c.cb_Sem_Movim = cb_Sem_Movim.Checked;
  c.edt_Mes_sem_Movimento = edt_Mes_sem_Movimento.Text;
}

// --- printing the validation list

// Without a printer installed the list still prints, into a PDF file.
void TControlador::Button2Click() {
  if (FExecucao)
    return;
  ImprimeArquivoImpressora();
}

void TControlador::ImprimeArquivoImpressora() {
  Memo_Retorno.Clear();
  try {
    std::string impressora;
    const bool semImpressora = ComboBox1.Items.empty() && Porta.ImpressoraAtual().empty();
    if (!semImpressora) {
      if (ComboBox1.ItemIndex < 0 ||
          ComboBox1.ItemIndex >= static_cast<int>(ComboBox1.Items.size())) {
        Porta.Mensagem("Lista de impressoras não disponível.");
        return;
      }
      impressora = ComboBox1.Texto();
    }
    Porta.Imprime(impressora,
                  DocumentoImpressao("Validações do Varnelo", edt_EMPRESANOME.Text,
                                     edt_IDEMPREGADO.Text, Relogio.Agora(), memo_Validacoes()));
  } catch (const std::exception&) {
    Porta.Mensagem("Erro ao tentar imprimir ou impressora não disponivel.");
    Memo_Retorno.Add("Impressão finalizada com erro.");
  }
}
