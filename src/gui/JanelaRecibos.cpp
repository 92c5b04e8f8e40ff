// The receipts window: a row per record, its receipt the only field that can be edited.
#include "gui/JanelaRecibos.h"

#include "app/common/uFormaRecibo.h"
#include "gui/PortaQt.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Lets the operator type or paste a receipt for each record of a request, and gives the list back
// in record order. The window works on its own copy of the request, so the caller's stays
// untouched until the caller reads Recibos after an accepted dialog. Typed text lives only in the
// grid's cells: a paste first gathers it into the copy, runs ColaRecibos on that and writes the
// result back through Mostra. Accepting checks nothing in the receipts.
constexpr int kColunaRecibo = 4;

} // namespace

JanelaRecibos::JanelaRecibos(const TPedidoRecibos& pedido, QWidget* parent)
    : QDialog(parent), FPedido(pedido) {
  // One string per record, so that Mostra's loop matches the rows: three records with an empty
  // list give three empty strings.
  FPedido.recibos.resize(FPedido.registros.size());
  setObjectName("frmRecibos");
  setWindowTitle("Eventos que chegaram ao eSocial");
  resize(900, 480);

  auto* lblTitulo = new QLabel(
      TextoQt(FPedido.titulo +
              "\rInforme o recibo de cada evento como o portal do eSocial o mostra. Um "
              "registro deixado sem recibo continua aguardando. Uma lista copiada do portal pode "
              "ser colada: cada recibo vai para o evento cujo identificador (ID...) está na sua "
              "linha; um recibo colado sozinho vai para a linha selecionada."),
      this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setWordWrap(true);
  lblAviso = new QLabel(this);
  lblAviso->setObjectName("lblAviso");

  gradeRecibos = new QTableWidget(static_cast<int>(FPedido.registros.size()), 5, this);
  gradeRecibos->setObjectName("gradeRecibos");
  gradeRecibos->setHorizontalHeaderLabels(
      {"Evento", "Tipo", "Registro", "Identificador", "Recibo"});
  gradeRecibos->verticalHeader()->hide();
  gradeRecibos->setSelectionBehavior(QAbstractItemView::SelectRows);
  gradeRecibos->setSelectionMode(QAbstractItemView::SingleSelection);
  gradeRecibos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for the whole header, which sets the mode of all columns and would undo
  // this one.
  gradeRecibos->horizontalHeader()->setSectionResizeMode(kColunaRecibo, QHeaderView::Stretch);
  for (std::size_t r = 0; r < FPedido.registros.size(); ++r) {
    const TRegistroRecibo& reg = FPedido.registros[r];
    // A period-control event has no key: its period names it.
    const std::string& chave = reg.registro.empty() ? reg.periodo : reg.registro;
    int c = 0;
    // Same order as the header labels; c runs from 0 to 3 and leaves column 4 to the receipt.
    for (const std::string* celula : {&reg.evento, &reg.tipo, &chave, &reg.identificador}) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*celula));
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      gradeRecibos->setItem(static_cast<int>(r), c++, item);
    }
    // Keeps the default flags, so it can be edited. It has to exist before Mostra runs, which uses
    // the item without testing for null.
    gradeRecibos->setItem(static_cast<int>(r), kColunaRecibo, new QTableWidgetItem);
  }
  Mostra();
  if (!FPedido.registros.empty())
    gradeRecibos->setCurrentCell(0, kColunaRecibo);

  auto* btnColar = new QPushButton("&Colar lista do portal", this);
  btnColar->setObjectName("btnColar");
  auto* btnCancelar = new QPushButton("Cancelar", this);
  btnCancelar->setObjectName("btnCancelar");
  auto* btnOK = new QPushButton("Gravar recibos", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  connect(btnColar, &QPushButton::clicked, this, &JanelaRecibos::btnColarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  // Ctrl+V over the grid pastes the list too, not only into the cell being edited.
  auto* colar = new QShortcut(QKeySequence::Paste, gradeRecibos);
  // Fires only while the grid itself has the focus; in an open cell editor Ctrl+V stays a plain
  // paste into that cell.
  colar->setContext(Qt::WidgetShortcut);
  connect(colar, &QShortcut::activated, this, &JanelaRecibos::btnColarClick);

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnColar);
  botoes->addStretch();
  botoes->addWidget(btnCancelar);
  botoes->addWidget(btnOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitulo);
  layout->addWidget(gradeRecibos, 1);
  layout->addWidget(lblAviso);
  layout->addLayout(botoes);
}

// Entry r belongs to record r. A row without an item gives an empty string rather than being
// skipped, which would shift the receipts after it.
std::vector<std::string> JanelaRecibos::Recibos() const {
  std::vector<std::string> recibos;
  for (int r = 0; r < gradeRecibos->rowCount(); ++r) {
    const QTableWidgetItem* item = gradeRecibos->item(r, kColunaRecibo);
    recibos.push_back(item ? item->text().toStdString() : std::string());
  }
  return recibos;
}

void JanelaRecibos::ColaLista(const std::string& texto) {
  // Mostra rewrites the receipt cells from the copy, so anything typed since the last paste would
  // be lost if it were not gathered first.
  FPedido.recibos = Recibos();
  const int linha = gradeRecibos->currentRow();
  // With no current row currentRow gives -1, which cast to size_t would be a huge index; row 0
  // stands in for it.
  const TColagem colagem =
      ColaRecibos(FPedido, linha < 0 ? 0 : static_cast<std::size_t>(linha), texto);
  Mostra();
  // A refusal outranks the other outcomes. After a paste that placed something, an empty aviso
  // still goes to the label and clears an earlier message.
  if (!colagem.recusa.empty())
    lblAviso->setText(TextoQt(colagem.recusa));
  else if (!colagem.colados)
    // Silence would look like a paste that worked.
    lblAviso->setText(TextoQt(std::string("Nada foi colado: a lista não tem nenhum recibo na forma "
                                          "do eSocial (") +
                              kExemploFormaRecibo + ")." +
                              (colagem.aviso.empty() ? "" : " " + colagem.aviso)));
  else
    lblAviso->setText(TextoQt(colagem.aviso));
}

void JanelaRecibos::btnColarClick() {
  ColaLista(QApplication::clipboard()->text().toStdString());
}

void JanelaRecibos::Mostra() {
  for (std::size_t r = 0; r < FPedido.recibos.size(); ++r)
    gradeRecibos->item(static_cast<int>(r), kColunaRecibo)
        ->setText(QString::fromStdString(FPedido.recibos[r]));
}
