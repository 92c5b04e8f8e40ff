// The operator port over Qt: boxes in Portuguese with their kind's icon, the wait window and
// the event loop, the printers and the print dialog.
#include "gui/PortaQt.h"

#include "app/view/uImpressao.h"
#include "app/view/uTipoMensagem.h"
#include "gui/Impressao.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/JanelaRecibos.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

QString TextoQt(const std::string& texto) {
  QString t = QString::fromStdString(texto);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

void PortaQt::Liga(JanelaPrincipal* principal, JanelaAguarde* aguarde) {
  FPrincipal = principal;
  FAguarde = aguarde;
}

namespace {

QMessageBox::Icon Icone(const std::string& texto) {
  switch (TipoMensagem(texto)) {
  case TTipoMensagem::Erro:
    return QMessageBox::Critical;
  case TTipoMensagem::Aviso:
    return QMessageBox::Warning;
  case TTipoMensagem::Informacao:
    break;
  }
  return QMessageBox::Information;
}

void NaSaidaDeErro(const std::string& texto) {
  std::fprintf(stderr, "Varnelo: %s\n", TextoQt(texto).toLocal8Bit().constData());
  std::fflush(stderr);
}

} // namespace

// A send blocks the event loop, so the window manager's close of the main window waits in the
// queue until the run pumps again; Qt drops it if a box opens first (a window that a modal box
// blocks gets no close request), and a close asked during a send that failed was lost. Before
// any box of a run the request reaches the window, whose controller asks and keeps it for the
// run's safe point. The request passes two queues (the display's, then Qt's), so pending
// events are processed until none is left, briefly. Input is not held back, as X11 counts the
// close as input; during a run the window takes no other input anyway, as at every pump.
void PortaQt::EntregaPedidoDeFechar() {
  if (FPrincipal && FPrincipal->EmExecucao())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

void PortaQt::Mensagem(const std::string& texto) {
  EntregaPedidoDeFechar();
  if (SemCaixas) {
    Mensagens.push_back(texto);
    return;
  }
  if (SemTela) {
    NaSaidaDeErro(texto);
    return;
  }
  QMessageBox caixa(Icone(texto), QCoreApplication::applicationName(), TextoQt(texto),
                    QMessageBox::Ok, FPrincipal);
  caixa.exec();
}

bool PortaQt::Confirma(const std::string& pergunta) {
  EntregaPedidoDeFechar();
  if (SemCaixas) {
    Mensagens.push_back(pergunta);
    if (Respostas.empty())
      return true;
    const bool r = Respostas.front();
    Respostas.pop_front();
    return r;
  }
  if (SemTela) {
    NaSaidaDeErro(pergunta + "\rResposta: Não");
    return false;
  }
  QMessageBox caixa(QMessageBox::Question, QCoreApplication::applicationName(), TextoQt(pergunta),
                    QMessageBox::NoButton, FPrincipal);
  // Named here too, so that the answer reads the same when Qt's translation is missing.
  QPushButton* sim = caixa.addButton("&Sim", QMessageBox::YesRole);
  QPushButton* nao = caixa.addButton("&Não", QMessageBox::NoRole);
  caixa.setDefaultButton(sim);
  caixa.setEscapeButton(nao);
  caixa.exec();
  return caixa.clickedButton() == sim;
}

TRespostaLiberacao PortaQt::PerguntaLiberacao(const std::string& pergunta) {
  if (SemCaixas && !RespostasLiberacao.empty()) {
    Mensagens.push_back(pergunta);
    const TRespostaLiberacao r = RespostasLiberacao.front();
    RespostasLiberacao.pop_front();
    return r;
  }
  if (SemCaixas)
    return Confirma(pergunta) ? TRespostaLiberacao::NaoChegaram : TRespostaLiberacao::Aguardar;
  EntregaPedidoDeFechar();
  if (SemTela) {
    NaSaidaDeErro(pergunta + "\rResposta: Continuar aguardando");
    return TRespostaLiberacao::Aguardar;
  }
  QMessageBox caixa(QMessageBox::Question, QCoreApplication::applicationName(), TextoQt(pergunta),
                    QMessageBox::NoButton, FPrincipal);
  caixa.setObjectName("PerguntaLiberacao");
  QPushButton* chegaram = caixa.addButton("&Chegaram", QMessageBox::YesRole);
  chegaram->setObjectName("btnChegaram");
  QPushButton* naoChegaram = caixa.addButton("&Não chegaram", QMessageBox::NoRole);
  naoChegaram->setObjectName("btnNaoChegaram");
  QPushButton* aguardar = caixa.addButton("Continuar &aguardando", QMessageBox::RejectRole);
  aguardar->setObjectName("btnAguardar");
  // Nothing is written unless the operator picks an answer that writes.
  caixa.setDefaultButton(aguardar);
  caixa.setEscapeButton(aguardar);
  caixa.exec();
  if (caixa.clickedButton() == chegaram)
    return TRespostaLiberacao::Chegaram;
  if (caixa.clickedButton() == naoChegaram)
    return TRespostaLiberacao::NaoChegaram;
  return TRespostaLiberacao::Aguardar;
}

bool PortaQt::InformaRecibos(TPedidoRecibos& pedido) {
  if (SemCaixas) {
    if (ListasRecibos.empty())
      return false;
    pedido.recibos = ListasRecibos.front();
    ListasRecibos.pop_front();
    return true;
  }
  EntregaPedidoDeFechar();
  if (SemTela)
    return false;
  JanelaRecibos janela(pedido, FPrincipal);
  if (janela.exec() != QDialog::Accepted)
    return false;
  pedido.recibos = janela.Recibos();
  return true;
}

void PortaQt::AtualizaAguarde(const TfrmAguradeeSocial&) {
  if (FAguarde)
    FAguarde->Atualiza();
}

void PortaQt::BombeiaEventos() {
  if (FPrincipal)
    FPrincipal->AtualizaTela();
  QCoreApplication::processEvents();
}

void PortaQt::MostraPagina(int) {
  if (FPrincipal)
    FPrincipal->AtualizaTela();
}

void PortaQt::FechaJanela() {
  // Not from inside the handler that asks it: the window closes once that handler returns.
  if (FPrincipal)
    QTimer::singleShot(0, FPrincipal, &QWidget::close);
}

std::vector<std::string> PortaQt::Impressoras() {
  if (ListaImpressoras)
    return *ListaImpressoras;
  std::vector<std::string> nomes;
  for (const QString& nome : QPrinterInfo::availablePrinterNames())
    nomes.push_back(nome.toStdString());
  return nomes;
}

std::string PortaQt::ImpressoraAtual() {
  if (Atual)
    return *Atual;
  return QPrinterInfo::defaultPrinterName().toStdString();
}

namespace {

// The PDF file offered when there is no printer: the list's title in the home folder.
QString ArquivoPdfSugerido(const std::string& titulo) {
  QString nome = QString::fromStdString(titulo);
  nome.replace('/', '-');
  return QDir::home().filePath(nome + ".pdf");
}

} // namespace

void PortaQt::Imprime(const std::string& impressora, const TDocumentoImpressao& documento) {
  QPrinter printer(QPrinter::HighResolution);
  if (!impressora.empty())
    printer.setPrinterName(QString::fromStdString(impressora));
  if (!ArquivoPdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ArquivoPdf);
    ImprimeDocumento(printer, documento);
    return;
  }
  if (impressora.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ArquivoPdfSugerido(documento.Titulo));
  }
  printer.setDocName(QString::fromStdString(documento.Titulo));
  if (SemTela)
    throw std::runtime_error("Sem tela para escolher a impressora.");
  QPrintDialog dialogo(&printer, FPrincipal);
  dialogo.setObjectName("DialogoImpressao");
  dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dialogo.exec() != QDialog::Accepted)
    return; // the operator gave up printing: nothing to report
  ImprimeDocumento(printer, documento);
}
