#include "gui/PortaQt.h"

#include "gui/Impressao.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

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

void PortaQt::Mensagem(const std::string& texto) {
  if (SemCaixas) {
    Mensagens.push_back(texto);
    return;
  }
  QMessageBox::information(FPrincipal, QCoreApplication::applicationName(), TextoQt(texto));
}

bool PortaQt::Confirma(const std::string& pergunta) {
  if (SemCaixas) {
    Mensagens.push_back(pergunta);
    if (Respostas.empty())
      return true;
    const bool r = Respostas.front();
    Respostas.pop_front();
    return r;
  }
  return QMessageBox::question(FPrincipal, QCoreApplication::applicationName(), TextoQt(pergunta),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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

void PortaQt::Imprime(const std::string& impressora, const std::string& titulo,
                      const std::vector<std::string>& linhas) {
  QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(impressora)),
                   QPrinter::HighResolution);
  if (!ArquivoPdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ArquivoPdf);
  }
  ImprimeLinhas(printer, QString::fromStdString(titulo), linhas);
}
