// The certificate picker and the PFX file dialog: the window asks, the controller keeps what
// was chosen.
#include "gui/SeletorCertificado.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Shows the certificates as a grid and answers with the serial number of the selected row; a
// separate dialog picks a PFX file from disk. The constructor copies each list entry into one row,
// serial number in column 0, while OK and Cancel only close the dialog. NumeroSerie reads column 0
// back and gives the same answer after a cancel, so the dialog result has to be looked at first.
SeletorCertificado::SeletorCertificado(const std::vector<TLinhaCertificado>& linhas,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("frSelecionarCertificado");
  setWindowTitle("frSelecionarCertificado");
  resize(800, 550);

  // The column count is matched by hand with the five cells of the fill loop, and with
  // kColunasSeletor and kLargurasSeletor: a new column has to be added in each place.
  StringGrid1 = new QTableWidget(static_cast<int>(linhas.size()), 5, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // NumeroSerie returns the cell's text, so an edit here would change the serial number it gives.
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  QStringList cabecalho;
  for (std::size_t c = 0; c < kColunasSeletor.size(); ++c) {
    cabecalho << QString::fromUtf8(kColunasSeletor[c]);
    StringGrid1->setColumnWidth(static_cast<int>(c), kLargurasSeletor[c]);
  }
  StringGrid1->setHorizontalHeaderLabels(cabecalho);
  for (std::size_t r = 0; r < linhas.size(); ++r) {
    const TLinhaCertificado& l = linhas[r];
    int c = 0;
    for (const std::string* celula :
         {&l.NumeroSerie, &l.RazaoSocial, &l.CNPJ, &l.Validade, &l.Certificadora})
      StringGrid1->setItem(static_cast<int>(r), c++,
                           new QTableWidgetItem(QString::fromStdString(*celula)));
  }
  // Selecting a row also makes it the current one, so OK pressed at once answers with the first
  // certificate.
  if (!linhas.empty())
    StringGrid1->selectRow(0);

  auto* BitBtn1 = new QPushButton("Cancelar", this);
  BitBtn1->setObjectName("BitBtn1");
  auto* BitBtn2 = new QPushButton("OK", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BitBtn1);
  botoes->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGrid1, 1);
  layout->addLayout(botoes);
}

std::string SeletorCertificado::NumeroSerie() const {
  const int linha = StringGrid1->currentRow();
  // currentRow is -1 when the grid is empty or has no current cell; the answer is then "".
  const QTableWidgetItem* item = linha >= 0 ? StringGrid1->item(linha, 0) : nullptr;
  return item ? item->text().toStdString() : std::string();
}

std::string EscolheArquivoPFXQt(QWidget* parent, const std::string& pastaInicial) {
  QFileDialog dialogo(parent, "Selecione o Certificado", QString::fromStdString(pastaInicial));
  dialogo.setObjectName("OpenDialog1");
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setFileMode(QFileDialog::ExistingFile);
  dialogo.setDefaultSuffix("pfx");
  dialogo.setNameFilters({"Arquivos PFX (*.pfx)", "Todos os Arquivos (*)"});
  // ExistingFile lets one file be chosen, so the first name is the whole choice.
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
    return {};
  return dialogo.selectedFiles().front().toStdString();
}
