// The main window's widgets, each bound to its control in the controller's state, and the
// handlers that copy the widgets in, make one call of the controller and show the state again.
#include "gui/JanelaPrincipal.h"

#include "app/controller/uControlador.h"
#include "gui/ModeloGrade.h"
#include "gui/PortaQt.h"
#include "gui/SeletorCertificado.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// QString::fromStdString reads its input as UTF-8, so the controller's state has to hold UTF-8 for
// accents to show. S is the way back, and the two together let a field's text make the round trip
// unchanged.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// toStdString encodes as UTF-8 whatever the system's locale is, which is the form Q expects when
// the same text is shown again.
std::string S(const QString& s) {
  return s.toStdString();
}

// A memo's lines as one text.
QString Texto(const std::vector<std::string>& linhas) {
  // The break goes between lines and not after the last one, so {"a", "b"} gives "a\nb" and an
  // empty list gives an empty text. That is also the form toPlainText returns, which lets the
  // memos compare the two and leave an unchanged text alone.
  QStringList l;
  for (const std::string& s : linhas)
    l << Q(s);
  return l.join('\n');
}

// Columns as wide as their contents, so receipts and protocols show whole; only a long
// free text (a description) is capped, and a cell it cuts shows its whole text on hover.
constexpr int kLarguraMaxima = 420;
// The names are compared with the grid's header texts as whole words and with case, so a column
// whose title is written differently falls under the width cap. The list is built at the first
// call and shared by both versions of AjustaColunas.
const QStringList& SempreInteiras() {
  static const QStringList colunas = {"NR_RECIBO", "PROTOCOLO", "ID_EVENTO"};
  return colunas;
}

// Qt measures the columns first and the cap is applied to that result: a column measured at 600
// pixels is cut to 420, one at 300 stays as it is, and a PROTOCOLO column of 600 keeps its 600. A
// column without a header item counts as an ordinary one and may be capped.
void AjustaColunas(QTableWidget* grade) {
  grade->resizeColumnsToContents();
  const QFontMetrics medidas(grade->font());
  for (int c = 0; c < grade->columnCount(); ++c) {
    const QTableWidgetItem* cabecalho = grade->horizontalHeaderItem(c);
    const bool inteira = cabecalho && SempreInteiras().contains(cabecalho->text());
    const bool limitada = !inteira && grade->columnWidth(c) > kLarguraMaxima;
    if (limitada)
      grade->setColumnWidth(c, kLarguraMaxima);
    // Cells without an item are skipped. In a capped column a text 415 pixels wide gets the hover
    // text, since 415 + 8 = 423 is over 420, while one of 410 comes to 418 and gets none.
    for (int r = 0; r < grade->rowCount(); ++r)
      if (QTableWidgetItem* item = grade->item(r, c)) {
        // The cell's own margins take a few pixels of the column.
        const bool cortada =
            limitada && medidas.horizontalAdvance(item->text()) + 8 > kLarguraMaxima;
        // The empty text matters as much as the full one: Grade keeps its items from one refresh
        // to the next, so a cell whose text became short would otherwise go on showing the old
        // text on hover.
        item->setToolTip(cortada ? item->text() : QString());
      }
  }
}

// The same for a grid read on demand: the widths come from the rows Qt samples, and the model
// gives a cut cell its whole text on hover.
void AjustaColunas(QTableView* grade, ModeloGrade* modelo) {
  // This must come before the loop, because columnWidth is read there as the measured width. After
  // a cap from an earlier refresh it also brings the column back to its natural width, so the
  // limit is decided afresh.
  grade->resizeColumnsToContents();
  for (int c = 0; c < modelo->columnCount(); ++c) {
    const QString cabecalho = modelo->headerData(c, Qt::Horizontal).toString();
    const bool limitada =
        !SempreInteiras().contains(cabecalho) && grade->columnWidth(c) > kLarguraMaxima;
    if (limitada)
      grade->setColumnWidth(c, kLarguraMaxima);
    // The model is told about each column, capped or not, with 0 for one that keeps its measured
    // width. A column that was cut in an earlier refresh and now fits is therefore reported again
    // too. The font goes along because the model has no view to take it from when it measures a
    // text.
    modelo->LimitaColuna(c, limitada ? kLarguraMaxima : 0, grade->font());
  }
}

// Adds the nodes in order, depth first. At the top level `pai` is null and the item hangs from the
// tree itself; deeper down it hangs from the parent's item. Passing the parent to the constructor
// also hands over ownership, so the clear() in Arvore frees the whole structure.
void PreencheArvore(QTreeWidgetItem* pai, QTreeWidget* arvore, const std::vector<TNoArvore>& nos) {
  for (const TNoArvore& no : nos) {
    auto* item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
    item->setText(0, Q(no.Texto));
    PreencheArvore(item, arvore, no.Filhos);
  }
}

// A tree's texts, to tell whether it changed.
void Assinatura(const std::vector<TNoArvore>& nos, std::string& saida) {
  // The brackets record the nesting, not just the texts: A with children B and C gives
  // "A(B()C())", while three siblings give "A()B()C()". Without them, moving a node to another
  // level would go unnoticed. The text is appended to `saida`, so the caller starts with an empty
  // string.
  for (const TNoArvore& no : nos) {
    saida += no.Texto;
    saida += '(';
    Assinatura(no.Filhos, saida);
    saida += ')';
  }
}

} // namespace

// Each builder creates its widgets and registers closures in two lists: FParaTela, which shows the
// state, and FDaTela, which reads the widgets back. The closures hold references into Tela, so the
// controller must outlive the window and the bound members must not move. The tabs are matched
// with Tela.PageControl1 by position, so the order of the addTab calls is part of the contract.
JanelaPrincipal::JanelaPrincipal(TControlador& controlador, PortaQt& porta, QWidget* parent)
    : QMainWindow(parent), Ctrl(controlador), Tela(controlador.Tela()), Porta(porta) {
  setObjectName("frmeSocial");

  PageControl1 = new QTabWidget;
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(Rolavel(PaginaEventos()), "");
  PageControl1->addTab(PaginaMemo(Tela.mmoRet, "mmoRet"), "");
  // Made before its page because PaginaXML takes a finished button and puts it under the tree and
  // the memos. It has no parent until that layout adopts it.
  auto* BitBtn1 = Botao("BitBtn1", Tela.BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, &JanelaPrincipal::BitBtn1Click);
  PageControl1->addTab(PaginaXML(Tela.TreeView_Envio, Tela.Memo_Envio, Tela.WebBrowserEnvio,
                                 "TreeView_Envio", "Memo_Envio", "WebBrowserEnvio", nullptr),
                       "");
  PageControl1->addTab(PaginaXML(Tela.TreeView_Retorno, Tela.Memo_Retorno, Tela.WebBrowserRetorno,
                                 "TreeView_Retorno", "Memo_Retorno", "WebBrowserRetorno", BitBtn1),
                       "");
  PageControl1->addTab(PaginaConsultaStatus(), "");
  PageControl1->addTab(Rolavel(PaginaEmpresa()), "");
  PageControl1->addTab(PaginaValidacoes(), "");
  PageControl1->addTab(PaginaConferencia(), "");
  // Connected after the tabs are in place: the first addTab moves the current index from -1 to 0
  // and would otherwise already run the handler, before the bindings exist. Later changes made by
  // a refresh are held back by FAtualizando.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (!FAtualizando)
      PageControl1Change();
  });
  // The titles, added empty above, are filled in here. The current page is set last because hiding
  // or disabling the current tab makes Qt move to another one; in this order the state's index
  // wins. Tela.PageControl1 needs an entry for each of the eight tabs, since the index is not
  // checked.
  FParaTela.push_back([this] {
    for (int i = 0; i < PageControl1->count(); ++i) {
      const TTabSheet& aba = Tela.PageControl1[static_cast<std::size_t>(i)];
      PageControl1->setTabText(i, Q(aba.Caption));
      PageControl1->setTabVisible(i, aba.TabVisible);
      PageControl1->setTabEnabled(i, aba.Enabled);
    }
    PageControl1->setCurrentIndex(Tela.PageControl1Index);
  });
  FDaTela.push_back([this] { Tela.PageControl1Index = PageControl1->currentIndex(); });

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(PainelInferior());
  setCentralWidget(central);
  CriaBarraDeStatus();

  FParaTela.push_back([this] { setWindowTitle(Q(Tela.Caption)); });
  AjustaAoMonitor();

  // The window sees Escape before its controls.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  // The call goes straight to the controller and not through Executa, so the widgets are not
  // copied in before it and not shown again after it. Qt's own code for Escape is a different
  // number, hence the 27 written out.
  connect(esc, &QShortcut::activated, this, [this] { Ctrl.FormKeyDown(27); });

  // Has to stay last: it runs the bindings registered above, and it needs the central widget,
  // which exists only after setCentralWidget.
  AtualizaTela();
}

// --- binding

void JanelaPrincipal::AtualizaTela() {
  // Setting a widget from code emits the same signals as the operator's hand. While this flag is
  // up the connected slots ignore them, so showing the state neither writes it back nor starts an
  // operation. The bindings run in the order they were registered, which some of them rely on.
  FAtualizando = true;
  for (const auto& f : FParaTela)
    f();
  // A run pumps events: meanwhile the window takes no input (the wait window does).
  centralWidget()->setEnabled(!Ctrl.EmExecucao());
  FAtualizando = false;
}

// Covers text fields, combos, radio groups and the current tab of both tab widgets. Check boxes
// and the rows of the grids are not in this list, because they write to the state as soon as their
// signal arrives; memos and trees are for display.
void JanelaPrincipal::CopiaParaControlador() {
  for (const auto& f : FDaTela)
    f();
}

// The common path of the handlers: refuse during a run, copy the widgets in, act, show the state.
// An action that throws a std::exception ends in a message, and the refresh still follows, so the
// window shows whatever the action had changed up to then.
void JanelaPrincipal::Executa(const std::function<void()>& acao) {
  // Nothing reaches the controller while a run goes on, not even the widgets' state.
  if (Ctrl.EmExecucao())
    return;
  // Must come before the action and the refresh. AtualizaTela writes the state over the widgets,
  // so a text typed since the last refresh would be replaced by the old one if it had not been
  // copied here.
  CopiaParaControlador();
  try {
    acao();
  } catch (const std::exception& e) {
    Porta.Mensagem(e.what());
  }
  AtualizaTela();
}

// Turns a pointer to a controller method without arguments into an Executa call. The pointer is
// captured by value, so it does not depend on the caller's variable.
void JanelaPrincipal::Aciona(TOperacao operacao) {
  Executa([this, operacao] { (Ctrl.*operacao)(); });
}

// The history grids show the table as it is after a send or a query, as a grid bound to the
// table would.
void JanelaPrincipal::AcionaEnvio(TOperacao operacao) {
  // Two separate passes through Executa, not one: if the operation throws, its message is shown
  // and the history is still loaded afterwards. If a run is going on, both calls return without
  // doing anything.
  Aciona(operacao);
  Aciona(&TControlador::CarregaHistorico);
}

namespace {

// The boxes whose click runs a rule of the controller.
auto OperacaoDaCaixa(std::string_view nome) {
  // The names are the object names given to Caixa and are compared exactly, so renaming a box
  // there without changing it here silently drops its rule. Several boxes share cbS1000Click,
  // among them the two initial-registration boxes that stand on the batch tab.
  static const std::pair<std::string_view, void (TControlador::*)()> kOperacoes[] = {
      {"cbS1000", &TControlador::cbS1000Click},
      {"cbS1005", &TControlador::cbS1000Click},
      {"cbS1010", &TControlador::cbS1000Click},
      {"cbS1020", &TControlador::cbS1000Click},
      {"cbS1030", &TControlador::cbS1000Click},
      {"cbS1050", &TControlador::cbS1000Click},
      {"cbS1070", &TControlador::cbS1000Click},
      {"cCadastroInicial", &TControlador::cbS1000Click},
      {"cAutonomosIniciais", &TControlador::cbS1000Click},
      {"cbS1295", &TControlador::cbS1295Click},
      {"cbS1298", &TControlador::cbS1298Click},
      {"cbS1299", &TControlador::cbS1299Click},
      {"chb_Retificacao", &TControlador::chb_RetificacaoClick},
  };
  for (const auto& [caixa, operacao] : kOperacoes)
    if (caixa == nome)
      return operacao;
  // A box without a rule. The cast is needed because the return type is deduced: a bare nullptr
  // would have another type than the method pointer returned above, and the function would not
  // compile.
  return static_cast<void (TControlador::*)()>(nullptr);
}

} // namespace

// Binds a box to its TCheckBox in both directions and gives it a handler if OperacaoDaCaixa knows
// its name. `modelo` is held by reference for as long as the window lives, so it must be a member
// of the state and not a local.
QCheckBox* JanelaPrincipal::Caixa(QBoxLayout* layout, const char* nome, const char* texto,
                                  TCheckBox& modelo) {
  auto* w = new QCheckBox(QString::fromUtf8(texto));
  w->setObjectName(nome);
  layout->addWidget(w);
  FParaTela.push_back([w, &modelo] {
    w->setChecked(modelo.Checked);
    w->setEnabled(modelo.Enabled);
    w->setHidden(!modelo.Visible);
  });
  // toggled comes before clicked when the operator ticks a box, so the new mark is already in the
  // state when the box's operation runs. This is also why boxes need no entry in FDaTela.
  connect(w, &QCheckBox::toggled, this, [this, &modelo](bool marcada) {
    if (!FAtualizando)
      modelo.Checked = marcada;
  });
  // The operator's clicks (never the program's own ticking) run the box's handler.
  if (const TOperacao operacao = OperacaoDaCaixa(nome))
    connect(w, &QCheckBox::clicked, this, [this, operacao] { Aciona(operacao); });
  return w;
}

// Puts the label in column 0 and the field in column 1 of the given row. The text is set only when
// it differs, because setText moves the cursor to the end and drops the selection and the undo
// history, even for an equal text. Typing reaches the state at the next Executa, not key by key.
QLineEdit* JanelaPrincipal::Campo(QGridLayout* grade, int linha, const char* nome,
                                  const char* rotulo, TEdit& modelo) {
  auto* w = new QLineEdit;
  w->setObjectName(nome);
  grade->addWidget(new QLabel(QString::fromUtf8(rotulo)), linha, 0);
  grade->addWidget(w, linha, 1);
  FParaTela.push_back([w, &modelo] {
    if (w->text() != Q(modelo.Text))
      w->setText(Q(modelo.Text));
    w->setEnabled(modelo.Enabled);
    w->setHidden(!modelo.Visible);
  });
  FDaTela.push_back([w, &modelo] { modelo.Text = S(w->text()); });
  return w;
}

// The same for a plain string, which carries no Enabled or Visible: the field follows the text
// alone. The type of the last argument picks the version.
QLineEdit* JanelaPrincipal::Campo(QGridLayout* grade, int linha, const char* nome,
                                  const char* rotulo, std::string& modelo) {
  auto* w = new QLineEdit;
  w->setObjectName(nome);
  grade->addWidget(new QLabel(QString::fromUtf8(rotulo)), linha, 0);
  grade->addWidget(w, linha, 1);
  FParaTela.push_back([w, &modelo] {
    if (w->text() != Q(modelo))
      w->setText(Q(modelo));
  });
  FDaTela.push_back([w, &modelo] { modelo = S(w->text()); });
  return w;
}

// One way only, from the state to the widget, hence read-only and without an entry in FDaTela. An
// unchanged text is not set again, since setPlainText would throw the operator's scroll position
// and selection away at each refresh.
QPlainTextEdit* JanelaPrincipal::Memo(const char* nome, TMemo& modelo) {
  auto* w = new QPlainTextEdit;
  w->setObjectName(nome);
  w->setReadOnly(true);
  w->setLineWrapMode(QPlainTextEdit::NoWrap);
  FParaTela.push_back([w, &modelo] {
    const QString texto = Texto(modelo.Lines);
    if (w->toPlainText() != texto)
      w->setPlainText(texto);
    w->setHidden(!modelo.Visible);
  });
  return w;
}

// For a list that can change while the window is open. The items shown are compared with the
// state's and rebuilt only on a difference. An index of -1 means nothing chosen, and it travels
// both ways as it is.
QComboBox* JanelaPrincipal::Combo(const char* nome, TComboBox& modelo) {
  auto* w = new QComboBox;
  w->setObjectName(nome);
  FParaTela.push_back([w, &modelo] {
    QStringList itens;
    for (const std::string& i : modelo.Items)
      itens << Q(i);
    QStringList atuais;
    for (int i = 0; i < w->count(); ++i)
      atuais << w->itemText(i);
    if (atuais != itens) {
      w->clear();
      w->addItems(itens);
    }
    // Set after the items and on each refresh: clear() leaves the index at -1 and adding to an
    // empty combo selects the first entry, so a rebuilt list would otherwise show entry 0 whatever
    // the state says.
    w->setCurrentIndex(modelo.ItemIndex);
    w->setEnabled(modelo.Enabled);
  });
  FDaTela.push_back([w, &modelo] { modelo.ItemIndex = w->currentIndex(); });
  return w;
}

// For a fixed list: the items are added once and a refresh moves only the index. The state keeps
// the position, so with {"x", "y"} a choice of "y" is stored as 1.
QComboBox* JanelaPrincipal::Combo(const char* nome, const std::vector<const char*>& itens,
                                  int& modelo) {
  auto* w = new QComboBox;
  w->setObjectName(nome);
  for (const char* i : itens)
    w->addItem(QString::fromUtf8(i));
  FParaTela.push_back([w, &modelo] { w->setCurrentIndex(modelo); });
  FDaTela.push_back([w, &modelo] { modelo = w->currentIndex(); });
  return w;
}

// Binds caption, enabling and visibility. No click is connected here; a page that wants one
// connects it to its own slot on the returned button.
QPushButton* JanelaPrincipal::Botao(const char* nome, TButton& modelo) {
  auto* w = new QPushButton(Q(modelo.Caption));
  w->setObjectName(nome);
  FParaTela.push_back([w, &modelo] {
    w->setText(Q(modelo.Caption));
    w->setEnabled(modelo.Enabled);
    w->setHidden(!modelo.Visible);
  });
  return w;
}

// Copies the grid's rows into items, reusing those already there. `aoMudar`, if given, is the
// controller method that runs when the operator moves to another row; without it a pick just
// stores the row.
QTableWidget* JanelaPrincipal::Grade(const char* nome, TGrade& modelo, TOperacao aoMudar) {
  auto* w = new QTableWidget;
  w->setObjectName(nome);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  FParaTela.push_back([w, &modelo] {
    QStringList colunas;
    for (const std::string& c : modelo.Colunas)
      colunas << Q(c);
    // Compared before the counts are set below, since afterwards they would be equal. Changed
    // cells raise the same flag later in the loop.
    bool mudou = w->columnCount() != colunas.size() ||
                 w->rowCount() != static_cast<int>(modelo.Linhas.size());
    w->setColumnCount(static_cast<int>(colunas.size()));
    w->setHorizontalHeaderLabels(colunas);
    w->setRowCount(static_cast<int>(modelo.Linhas.size()));
    for (std::size_t r = 0; r < modelo.Linhas.size(); ++r) {
      const TLinhasGrade::TLinha linha = modelo.Linhas[r];
      for (std::size_t c = 0; c < linha.size(); ++c) {
        const QString texto = Q(linha[c]);
        QTableWidgetItem* item = w->item(static_cast<int>(r), static_cast<int>(c));
        if (!item) {
          w->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(texto));
          mudou = true;
        } else if (item->text() != texto) {
          item->setText(texto);
          mudou = true;
        }
      }
    }
    // Measuring again only after a change spares the work and also leaves a column the operator
    // has dragged at its width, as long as refreshes bring the same contents.
    if (mudou)
      AjustaColunas(w);
    // A negative row leaves the selection alone. Selecting a row here fires currentCellChanged,
    // which the slot below ignores because FAtualizando is up.
    if (modelo.Row >= 0)
      w->selectRow(modelo.Row);
    w->setHidden(!modelo.Visible);
  });
  // The operator's pick moves the grid's one current row at once, so two grids over the same
  // rows (the history under "Consulta Protocolo" and on "Conferencia") never disagree.
  connect(w, &QTableWidget::currentCellChanged, this, [this, &modelo, aoMudar](int linha) {
    // The signal also comes for a step to another column of the same row; the comparison with
    // modelo.Row keeps `aoMudar` from running again then. A row of -1 means there is no current
    // cell. With three rows, 0 to 2 get through.
    if (FAtualizando || linha < 0 || linha >= static_cast<int>(modelo.Linhas.size()) ||
        linha == modelo.Row || Ctrl.EmExecucao())
      return;
    // Stored before the call, because the refresh at the end of Aciona selects modelo.Row: with
    // the old value there, the operator's pick would jump back.
    modelo.Row = linha;
    if (aoMudar)
      Aciona(aoMudar);
  });
  return w;
}

// The history's grids: the view asks the model for the rows it shows, and the model the
// controller's grid, which reads them from the table.
QTableView* JanelaPrincipal::GradeSobDemanda(const char* nome, TGrade& modelo) {
  // Used twice over the same TGrade, each time with a view and a ModeloGrade of its own, so the
  // two share the rows and the current row but not scroll position or widths. The view is the
  // model's parent and deletes it.
  auto* w = new QTableView;
  w->setObjectName(nome);
  auto* linhas = new ModeloGrade(modelo, w);
  w->setModel(linhas);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows of one height: the view then places a million of them without measuring each.
  w->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FParaTela.push_back([w, linhas, &modelo] {
    // The model is brought up to date first, because both the widths and the row check below read
    // it. Its answer decides whether the columns are measured again, so an unchanged grid keeps
    // its widths.
    if (linhas->Atualiza())
      AjustaColunas(w, linhas);
    if (modelo.Row >= 0 && modelo.Row < linhas->rowCount())
      w->selectRow(modelo.Row);
    w->setHidden(!modelo.Visible);
  });
  // Has to follow setModel, which gives the view a new selection model; a connection made earlier
  // would have nothing to listen to. A pick stores the row and starts no refresh, so the other
  // view of the same grid selects it when the state is next shown.
  connect(w->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, &modelo](const QModelIndex& atual) {
            const int linha = atual.isValid() ? atual.row() : -1;
            if (FAtualizando || linha < 0 || linha >= static_cast<int>(modelo.Linhas.size()) ||
                linha == modelo.Row || Ctrl.EmExecucao())
              return;
            modelo.Row = linha;
          });
  return w;
}

// A tree is shown, not edited, so it has no way back to the state. It is rebuilt only when its
// signature differs, which keeps branches the operator has folded as they are over refreshes that
// bring the same tree.
QTreeWidget* JanelaPrincipal::Arvore(const char* nome, TTreeView& modelo) {
  auto* w = new QTreeWidget;
  w->setObjectName(nome);
  w->setHeaderHidden(true);
  // Remembers the tree last drawn from one refresh to the next. It is shared because the closure
  // is stored in a copyable function object, and the copies must see one signature. It starts
  // empty, like the signature of a tree without nodes, so an empty tree is not drawn at all.
  auto assinatura = std::make_shared<std::string>();
  FParaTela.push_back([w, &modelo, assinatura] {
    std::string agora;
    Assinatura(modelo.Items, agora);
    if (agora == *assinatura)
      return;
    *assinatura = agora;
    w->clear();
    PreencheArvore(nullptr, w, modelo.Items);
    w->expandAll();
  });
  return w;
}

// A button's id in the group is its place in `itens`, and that same number is the state's
// ItemIndex. The object names follow it, "rdgOperacao_0" for the first, and PaginaEventos finds
// the buttons by them.
QWidget* JanelaPrincipal::Radio(const char* nome, const char* titulo,
                                const std::vector<const char*>& itens, TRadioGroup& modelo) {
  auto* caixa = new QGroupBox(QString::fromUtf8(titulo));
  caixa->setObjectName(nome);
  auto* layout = new QVBoxLayout(caixa);
  auto* grupo = new QButtonGroup(caixa);
  for (std::size_t i = 0; i < itens.size(); ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(itens[i]));
    b->setObjectName(QString("%1_%2").arg(nome).arg(i));
    grupo->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  FParaTela.push_back([caixa, grupo, &modelo] {
    // An index without a button, such as -1, gives null here and leaves the current mark as it is.
    if (QAbstractButton* b = grupo->button(modelo.ItemIndex))
      b->setChecked(true);
    caixa->setEnabled(modelo.Enabled);
  });
  FDaTela.push_back([grupo, &modelo] {
    // checkedId is -1 while no button is marked; the state then keeps its index instead of being
    // overwritten.
    if (grupo->checkedId() >= 0)
      modelo.ItemIndex = grupo->checkedId();
  });
  return caixa;
}

// --- pages

// A page that scrolls when the window is smaller than its fields (a 1024x768 screen).
QScrollArea* JanelaPrincipal::Rolavel(QWidget* pagina) {
  auto* area = new QScrollArea;
  area->setWidget(pagina);
  // Lets the page grow with the area; without it the page would stay at its own size in a larger
  // window. Scroll bars appear once the area is smaller than the page's minimum.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

// 1024x768 as the program was drawn for, but never larger than the screen's free area, so the
// whole window shows on a 1366x768 notebook with its panel.
void JanelaPrincipal::AjustaAoMonitor() {
  // boundedTo takes the smaller of each side separately. A free area of 1366x728 leaves 688 for
  // the height, so the window becomes 1024x688; with 1920x1040 it stays 1024x768. Without a known
  // screen the full size is used.
  QSize tamanho(1024, 768);
  if (const QScreen* tela = screen()) {
    const QRect livre = tela->availableGeometry();
    const int moldura = 40; // title bar and borders, not known before the window shows
    tamanho = tamanho.boundedTo(QSize(livre.width(), livre.height() - moldura));
  }
  resize(tamanho);
}

QWidget* JanelaPrincipal::PaginaEventos() {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  auto* escolhas = new QHBoxLayout;
  escolhas->addWidget(Radio("rdgGrupo", "  Grupo  ",
                            {"Iniciais ou Tabelas ", "Não periódicos", "Periódicos."},
                            Tela.rdgGrupo));
  QWidget* operacao =
      Radio("rdgOperacao", "  Operação  ", {"Inclusão", "Alteração", "Exclusão"}, Tela.rdgOperacao);
  escolhas->addWidget(operacao);
  // A record never receipted can only be included.
  FParaTela.push_back([this, operacao] {
    // The buttons are looked up by the names Radio gave them, and an entry without a button is
    // skipped. This disables single choices; when Radio's own binding disables the whole box, the
    // buttons are greyed with it whatever is set here.
    for (std::size_t i = 0; i < Tela.rdgOperacaoItemEnabled.size(); ++i)
      if (auto* b = operacao->findChild<QRadioButton*>(QString("rdgOperacao_%1").arg(i)))
        b->setEnabled(Tela.rdgOperacaoItemEnabled[i]);
  });
  escolhas->addStretch();
  layout->addLayout(escolhas);

  PagCont_Eventos = new QTabWidget;
  PagCont_Eventos->setObjectName("PagCont_Eventos");
  layout->addWidget(PagCont_Eventos, 1);
  // Adds an inner tab and returns the layout to fill. The tab's widget is the scroll area, which
  // also carries the object name. As with the outer tabs, position ties a page to the state:
  // tables are 0, then non-periodic, periodic, single event, protocol query, exclusion, and the
  // batch tab is 6. A page inserted between them shifts the rest.
  const auto aba = [this](const char* nome) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    QScrollArea* rolavel = Rolavel(w);
    rolavel->setObjectName(nome);
    PagCont_Eventos->addTab(rolavel, "");
    return l;
  };

  QVBoxLayout* tabelas = aba("tabs_Tabela_Eventos");
  Caixa(tabelas, "cbS1000", "S-1000 Informações do Empregador", Tela.cbS1000);
  Caixa(tabelas, "chkS1000Excluir", "Excluir S1000", Tela.chkS1000Excluir);
  Caixa(tabelas, "cbS1005", "S-1005 Tabela de Estabelecimentos e Obras", Tela.cbS1005);
  Caixa(tabelas, "cbS1010", "S-1010 Tabela de Rubricas", Tela.cbS1010);
  auto* rubricas = new QGridLayout;
  Campo(rubricas, 0, "edt_Rub_ini", "Rubrica de:", Tela.edt_Rub_ini)->setMaximumWidth(120);
  Campo(rubricas, 1, "edt_Rub_fim", "até:", Tela.edt_Rub_fim)->setMaximumWidth(120);
  // Column 2 is empty and takes the spare width, so the two short fields stay next to their
  // labels.
  rubricas->setColumnStretch(2, 1);
  tabelas->addLayout(rubricas);
  Caixa(tabelas, "cbS1020", "S-1020 Tabela de Lotações Tributárias", Tela.cbS1020);
  Caixa(tabelas, "cbS1030", "S-1030 Tabela de Cargos", Tela.cbS1030);
  Caixa(tabelas, "cbS1050", "S-1050 Tabela de Horários/Turnos de Trabalho", Tela.cbS1050);
  Caixa(tabelas, "cbS1070", "S-1070 Tabela de Processos Administrativos/Judiciais", Tela.cbS1070);
  tabelas->addStretch();

  QVBoxLayout* naoPeriodicos = aba("tabs_Eventos_Nao_Periodicos");
  Caixa(naoPeriodicos, "cbS2190", "S-2190 Admissão de Trabalhador - Registro Preliminar",
        Tela.cbS2190);
  Caixa(naoPeriodicos, "cbS2200", "S-2200 Admissão de Trabalhador", Tela.cbS2200);
  Caixa(naoPeriodicos, "cbS2205", "S-2205 Alteração de Dados Cadastrais", Tela.cbS2205);
  Caixa(naoPeriodicos, "cbS2206", "S-2206 Alteração de Contrato de Trabalho", Tela.cbS2206);
  Caixa(naoPeriodicos, "cbS2230", "S-2230 Afastamento Temporário", Tela.cbS2230);
  Caixa(naoPeriodicos, "cbS2250", "S-2250 Aviso Prévio", Tela.cbS2250);
  auto* aviso = Combo("cbAviso", Tela.cbAviso);
  naoPeriodicos->addWidget(aviso);
  Caixa(naoPeriodicos, "cbS2260", "S-2260 Convocação para Trabalho Intermitente", Tela.cbS2260);
  Caixa(naoPeriodicos, "cbS2298", "S-2298 Reintegração", Tela.cbS2298);
  Caixa(naoPeriodicos, "cbS2299", "S-2299 Desligamento", Tela.cbS2299);
  Caixa(naoPeriodicos, "cbS2300", "S-2300 Trabalhador Sem Vínculo - Início", Tela.cbS2300);
  naoPeriodicos->addStretch();

  QVBoxLayout* periodicos = aba("tab_Periodicos");
  auto* colunas = new QHBoxLayout;
  auto* eventos = new QVBoxLayout;
  Caixa(eventos, "cbS1200", "S-1200 Remuneração", Tela.cbS1200);
  Caixa(eventos, "cbS1210", "S-1210 Pagamentos de Rendimentos do Trabalho", Tela.cbS1210);
  Caixa(eventos, "cbS1250", "S-1250 Aquisição de Produção Rural", Tela.cbS1250);
  Caixa(eventos, "cbS1260", "S-1260 Comercialização da Produção Rural", Tela.cbS1260);
  Caixa(eventos, "cbS1270", "S-1270 Trabalhadores Avulsos Não Portuários", Tela.cbS1270);
  Caixa(eventos, "cbS1280", "S-1280 Informações Complementares", Tela.cbS1280);
  Caixa(eventos, "cbS1295", "S-1295 Solicitação de Totalização", Tela.cbS1295);
  Caixa(eventos, "cbS1298", "S-1298 Reabertura dos Eventos Periódicos", Tela.cbS1298);
  Caixa(eventos, "cbS1299", "S-1299 Fechamento dos Eventos Periódicos", Tela.cbS1299);
  Caixa(eventos, "cbS1300", "S-1300 Contribuição Sindical Patronal", Tela.cbS1300);
  eventos->addStretch();
  auto* fechamento = new QGroupBox("Fechamento");
  auto* f = new QVBoxLayout(fechamento);
  Caixa(f, "cb_Renum", "Movimento com Renumeração?", Tela.cb_Renum);
  Caixa(f, "cb_Pgto", "Movimento com Pagamentos?", Tela.cb_Pgto);
  Caixa(f, "cb_AqProd", "Movimento Aquisição de produto rural pessoas físicas?", Tela.cb_AqProd);
  Caixa(f, "cb_ComProd", "Movimento de comercialização de produção?", Tela.cb_ComProd);
  Caixa(f, "cb_ContratAvNP",
        "Contratou, por intermédio sindicado Trabalhadores avulsos não portuários?",
        Tela.cb_ContratAvNP);
  Caixa(f, "cb_Deso_Simples",
        "Desoneração da folha de pagamento (empresas do Simples): deve existir o evento S-1280 "
        "para o mesmo período de apuração.",
        Tela.cb_Deso_Simples);
  Caixa(f, "cb_Sem_Movim", "Competência sem hovimento, infomar última com movimento(AAAA-MM)?",
        Tela.cb_Sem_Movim);
  auto* semMov = new QGridLayout;
  Campo(semMov, 0, "edt_Mes_sem_Movimento", "Mês (AAAA-MM):", Tela.edt_Mes_sem_Movimento);
  f->addLayout(semMov);
  f->addStretch();
  colunas->addLayout(eventos, 1);
  colunas->addWidget(fechamento, 1);
  periodicos->addLayout(colunas);

  QVBoxLayout* individual = aba("tab_Evento_Individual");
  auto* lb = new QLabel;
  lb->setObjectName("lb_Evento_Individual");
  FParaTela.push_back([this, lb] { lb->setText(Q(Tela.lb_Evento_Individual)); });
  individual->addWidget(lb);
  auto* dadosIndividual = new QGridLayout;
  Campo(dadosIndividual, 0, "edt_Evento_Individual_Codigo",
        "Código:", Tela.edt_Evento_Individual_Codigo);
  Campo(dadosIndividual, 1, "edt_Evento_Individual_Descricao",
        "Descrição:", Tela.edt_Evento_Individual_Descricao);
  individual->addLayout(dadosIndividual);
  // Moving to another row in the first grid runs dsGridAuxiliarDataChange through Aciona, whose
  // refresh then redraws both grids. The second has no operation of its own, so a pick there just
  // moves its row in the state.
  individual->addWidget(
      Grade("dbGridAuxiliar", Tela.dbGridAuxiliar, &TControlador::dsGridAuxiliarDataChange), 1);
  individual->addWidget(Grade("dbGridAuxiliar2", Tela.dbGridAuxiliar2), 1);

  QVBoxLayout* consulta = aba("tabConsultaProtocolo");
  // Bound to Tela.DBGrid1, the same grid PaginaConferencia shows, under another object name so
  // that the two views can be told apart by a search for a name.
  consulta->addWidget(GradeSobDemanda("dbGridHistorico", Tela.DBGrid1), 1);
  auto* linhaConsulta = new QHBoxLayout;
  Caixa(linhaConsulta, "chb_Exclui_Historicos", "Excluir Históricos", Tela.chb_Exclui_Historicos);
  auto* Btn2 = Botao("Btn2_Consultaprotocolo", Tela.Btn2_Consultaprotocolo);
  connect(Btn2, &QPushButton::clicked, this, &JanelaPrincipal::Btn2_ConsultaprotocoloClick);
  linhaConsulta->addStretch();
  linhaConsulta->addWidget(Btn2);
  consulta->addLayout(linhaConsulta);

  QVBoxLayout* exclusao = aba("tab_ExcluiEvento");
  Caixa(exclusao, "cbS3000", "S-3000 - Exclusão de Eventos", Tela.cbS3000);
  auto* dadosExclusao = new QGridLayout;
  dadosExclusao->addWidget(new QLabel("Evento:"), 0, 0);
  dadosExclusao->addWidget(Combo("cbEvento", Tela.cbEvento), 0, 1);
  Campo(dadosExclusao, 1, "edRetificador", "Recibo:", Tela.edRetificador);
  Campo(dadosExclusao, 2, "edCPF", "CPF:", Tela.edCPF);
  Campo(dadosExclusao, 3, "edNIS", "NIS:", Tela.edNIS);
  exclusao->addLayout(dadosExclusao);
  exclusao->addStretch();

  QVBoxLayout* lote = aba("tab_Lote_Tabelas");
  // The c_Lote boxes are separate state from the cbS boxes of the first tabs, even for the same
  // event. They are absent from the table in OperacaoDaCaixa, so ticking one only stores the mark,
  // whereas cCadastroInicial and cAutonomosIniciais below run cbS1000Click.
  Caixa(lote, "c_Lote_1000", "S-1000 Informações do Empregador", Tela.c_Lote_1000);
  Caixa(lote, "c_Lote_1005",
        "S-1005 Tabela de Estabelecimentos(Empresa) /Obras de Construção Civil(Seção)",
        Tela.c_Lote_1005);
  Caixa(lote, "c_Lote_1020", "S-1020 Tabela de Lotações/Departamentos(Seção)", Tela.c_Lote_1020);
  Caixa(lote, "c_Lote_1030", "S-1030 Tabela de Cargos(Funções)", Tela.c_Lote_1030);
  Caixa(lote, "c_Lote_1050", "S-1050 Tabela de Horários/Turnos de Trabalho(FOTABESC)",
        Tela.c_Lote_1050);
  Caixa(lote, "c_Lote_1010", "S-1010 Tabela de Rubricas", Tela.c_Lote_1010);
  Caixa(lote, "c_Lote_2200", "S-2200 -  Evento  Funcionarios Inicial", Tela.c_Lote_2200);
  Caixa(lote, "c_Lote_2300", "S-2300 -  Evento  Autônomos Inicial", Tela.c_Lote_2300);
  Caixa(lote, "c_Lote_2230", "S-2230 - Afastamento Temporário", Tela.c_Lote_2230);
  Caixa(lote, "c_Lote_1200", "S-1200 Remuneração dos Trabalhadoes e TSV", Tela.c_Lote_1200);
  Caixa(lote, "c_Lote_1210", "S-1210 Pagmento dos Trabalhadores e TSV", Tela.c_Lote_1210);
  Caixa(lote, "cCadastroInicial", "Cadastro Inicial", Tela.cCadastroInicial);
  Caixa(lote, "cAutonomosIniciais", "Autônomos Iniciais", Tela.cAutonomosIniciais);
  auto* botoesLote = new QHBoxLayout;
  auto* Bnt = Botao("Bnt_Lote_Tabelas", Tela.Bnt_Lote_Tabelas);
  auto* btnLote = Botao("btn_Consulta_Protocolo_lote", Tela.btn_Consulta_Protocolo_lote);
  connect(Bnt, &QPushButton::clicked, this, &JanelaPrincipal::Bnt_Lote_TabelasClick);
  connect(btnLote, &QPushButton::clicked, this, &JanelaPrincipal::btn_Consulta_Protocolo_loteClick);
  botoesLote->addWidget(Bnt);
  botoesLote->addWidget(btnLote);
  botoesLote->addStretch();
  lote->addLayout(botoesLote);
  lote->addWidget(Memo("mm_Lote", Tela.mm_Lote));
  lote->addStretch();

  FParaTela.push_back([this] {
    // Here the page is disabled and not its tab, unlike in PageControl1: the operator can still
    // open the tab and read it, but its controls are greyed. As there, the state needs an entry
    // per tab, and the current index is set after the visibility.
    for (int i = 0; i < PagCont_Eventos->count(); ++i) {
      const TTabSheet& a = Tela.PagCont_Eventos[static_cast<std::size_t>(i)];
      PagCont_Eventos->setTabText(i, Q(a.Caption));
      PagCont_Eventos->setTabVisible(i, a.TabVisible);
      PagCont_Eventos->widget(i)->setEnabled(a.Enabled);
    }
    PagCont_Eventos->setCurrentIndex(Tela.PagCont_EventosIndex);
  });
  // Changing the inner tab calls nothing by itself. The controller learns of it through this copy,
  // at the start of the next Executa.
  FDaTela.push_back([this] { Tela.PagCont_EventosIndex = PagCont_Eventos->currentIndex(); });
  return pagina;
}

QWidget* JanelaPrincipal::PaginaMemo(TMemo& memo, const char* nome) {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(Memo(nome, memo));
  return pagina;
}

// The tree stands on the left and the two memos one above the other on the right, both plain text,
// the one called `navegador` included. `botao` may be null, as for the sent XML; otherwise the
// layout takes it over.
QWidget* JanelaPrincipal::PaginaXML(TTreeView& arvore, TMemo& memo, TMemo& navegador,
                                    const char* nomeArvore, const char* nomeMemo,
                                    const char* nomeNavegador, QPushButton* botao) {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  auto* divisao = new QSplitter;
  divisao->addWidget(Arvore(nomeArvore, arvore));
  auto* direita = new QSplitter(Qt::Vertical);
  direita->addWidget(Memo(nomeMemo, memo));
  direita->addWidget(Memo(nomeNavegador, navegador));
  divisao->addWidget(direita);
  divisao->setStretchFactor(1, 2);
  layout->addWidget(divisao, 1);
  if (botao)
    layout->addWidget(botao, 0, Qt::AlignLeft);
  return pagina;
}

QWidget* JanelaPrincipal::PaginaConsultaStatus() {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(Memo("mConsultaRetorno", Tela.mConsultaRetorno), 2);
  layout->addWidget(Memo("mmoStatus", Tela.mmoStatus), 1);
  return pagina;
}

QWidget* JanelaPrincipal::PaginaEmpresa() {
  auto* pagina = new QWidget;
  auto* layout = new QHBoxLayout(pagina);
  auto* esquerda = new QVBoxLayout;

  auto* empresa = new QGroupBox("Empresa");
  auto* e = new QGridLayout(empresa);
  Campo(e, 0, "edt_EMPRESANOME", "Nome:", Tela.edt_EMPRESANOME);
  Campo(e, 1, "edt_IDEMPREGADO", "CNPJ/CPF:", Tela.edt_IDEMPREGADO);
  Campo(e, 2, "edt_EMPRESA_CNAE", "CNAE:", Tela.edt_EMPRESA_CNAE);
  Campo(e, 3, "edt_EMPRESA_CLASSTRIB", "Classificação Tributária:", Tela.edt_EMPRESA_CLASSTRIB);
  Campo(e, 4, "edt_EMPRESA_NATJURIDICA", "Natureza Jurídica:", Tela.edt_EMPRESA_NATJURIDICA);
  Campo(e, 5, "edt_INI_VALIDAD_TABELAS", "Início Validade Tabelas:", Tela.edt_INI_VALIDAD_TABELAS);
  Campo(e, 6, "edt_MES_FOLHA", "Mês da Folha:", Tela.edt_MES_FOLHA);
  esquerda->addWidget(empresa);

  auto* contato = new QGroupBox("Contato");
  auto* c = new QGridLayout(contato);
  Campo(c, 0, "edt_CONTATO_NOME", "Nome:", Tela.edt_CONTATO_NOME);
  Campo(c, 1, "edt_CONTATO_CPF", "CPF:", Tela.edt_CONTATO_CPF);
  Campo(c, 2, "edt_CONTATO_TELEFONE", "Telefone:", Tela.edt_CONTATO_TELEFONE);
  Campo(c, 3, "edt_CONTATO_CELULAR", "Celular:", Tela.edt_CONTATO_CELULAR);
  Campo(c, 4, "edt_CONTATO_EMAIL", "E-mail:", Tela.edt_CONTATO_EMAIL);
  esquerda->addWidget(contato);
  esquerda->addStretch();

  auto* direita = new QVBoxLayout;
  auto* certificado = new QGroupBox("Certificado");
  auto* g = new QGridLayout(certificado);
  // The widgets below that are given a member of `conf` write straight into the controller's
  // configuration. The copy in Executa fills it, so an action run that way already finds what was
  // just typed, saved or not.
  TConfiguracaoEmpresa& conf = Tela.Configuracao;
  Campo(g, 0, "edtCertificadoDiretorio", "Arquivo PFX:", conf.DiretorioCertificado);
  // Made directly and not with Botao, so no binding touches its caption or enabling. It is greyed
  // along with its page, or with the whole central widget during a run.
  auto* spPathSchemas = new QPushButton("...");
  spPathSchemas->setObjectName("spPathSchemas");
  g->addWidget(spPathSchemas, 0, 2);
  QLineEdit* senha = Campo(g, 1, "eCertificadoSenha", "Senha:", conf.Senha);
  // This hides the characters on the screen only: text() still returns what was typed, so the
  // binding copies the real value into the state.
  senha->setEchoMode(QLineEdit::Password);
  auto* BitBtn2 = new QPushButton("Dados Certif.");
  BitBtn2->setObjectName("BitBtn2");
  g->addWidget(BitBtn2, 1, 2);
  Campo(g, 2, "eCertificadoNoSerie", "Número de Série:", conf.NoSerie);
  auto* SpeedButton1 = new QPushButton("...");
  SpeedButton1->setObjectName("SpeedButton1");
  g->addWidget(SpeedButton1, 2, 2);
  auto* BitBtn3 = new QPushButton("Dados Certif.");
  BitBtn3->setObjectName("BitBtn3");
  g->addWidget(BitBtn3, 2, 3);
  Campo(g, 3, "edt_UF", "UF:", conf.UF);
  Campo(g, 4, "edt_IDTRANSMISSOR", "Transmissor:", conf.IdTransmissor);
  auto* Button1 = new QPushButton("Salvar");
  Button1->setObjectName("Button1");
  g->addWidget(Button1, 5, 1, Qt::AlignLeft);
  auto* LabelSchemas = new QLabel;
  LabelSchemas->setObjectName("LabelSchemas");
  LabelSchemas->setWordWrap(true);
  FParaTela.push_back([this, LabelSchemas] { LabelSchemas->setText(Q(Tela.LabelSchemas)); });
  g->addWidget(LabelSchemas, 6, 0, 1, 4);
  direita->addWidget(certificado);

  auto* servico = new QGroupBox("Serviço");
  auto* s = new QGridLayout(servico);
  s->addWidget(new QLabel("Versão:"), 0, 0);
  // The braces build the list of captions from two iterators over the table. The state holds the
  // position in that table, so reordering its entries changes what an already stored number
  // selects; the same goes for the SSL types below.
  s->addWidget(
      Combo("cVersaoWebService",
            {TTelaPrincipal::kVersoesWebService.begin(), TTelaPrincipal::kVersoesWebService.end()},
            conf.VersaoWebService),
      0, 1);
  s->addWidget(new QLabel("SSL:"), 1, 0);
  QComboBox* ssl =
      Combo("cbSSLType", {TTelaPrincipal::kSSLTypes.begin(), TTelaPrincipal::kSSLTypes.end()},
            conf.SSLType);
  ssl->setToolTip("Depende de configuração de  SSL.HttpLib");
  s->addWidget(ssl, 1, 1);
  direita->addWidget(servico);
  direita->addStretch();

  connect(spPathSchemas, &QPushButton::clicked, this, &JanelaPrincipal::spPathSchemasClick);
  connect(BitBtn2, &QPushButton::clicked, this, &JanelaPrincipal::BitBtn2Click);
  connect(SpeedButton1, &QPushButton::clicked, this, &JanelaPrincipal::SpeedButton1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &JanelaPrincipal::BitBtn3Click);
  connect(Button1, &QPushButton::clicked, this, &JanelaPrincipal::Button1Click);

  layout->addLayout(esquerda, 1);
  layout->addLayout(direita, 1);
  return pagina;
}

QWidget* JanelaPrincipal::PaginaValidacoes() {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  auto* memo = new QPlainTextEdit;
  memo->setObjectName("memo_Validacoes");
  memo->setReadOnly(true);
  FParaTela.push_back([this, memo] {
    // These lines come from a method of the controller and not from a TMemo, so Memo() does not
    // fit and the binding is written out. It keeps the same comparison, for the same scroll
    // position.
    const QString texto = Texto(Ctrl.memo_Validacoes());
    if (memo->toPlainText() != texto)
      memo->setPlainText(texto);
  });
  layout->addWidget(memo, 1);
  auto* linha = new QHBoxLayout;
  linha->addWidget(new QLabel("Impressora:"));
  linha->addWidget(Combo("ComboBox1", Tela.ComboBox1), 1);
  auto* Button2 = new QPushButton("Imprimir");
  Button2->setObjectName("Button2");
  connect(Button2, &QPushButton::clicked, this, &JanelaPrincipal::Button2Click);
  linha->addWidget(Button2);
  layout->addLayout(linha);
  return pagina;
}

QWidget* JanelaPrincipal::PaginaConferencia() {
  auto* pagina = new QWidget;
  auto* layout = new QVBoxLayout(pagina);
  // Unlike the grid under it, this one copies its rows into items at each refresh, which suits a
  // short list; the history is read on demand.
  layout->addWidget(Grade("dbGridEnvio", Tela.dbGridEnvio), 1);
  layout->addWidget(GradeSobDemanda("DBGrid1", Tela.DBGrid1), 1);
  return pagina;
}

// Stands outside the tabs, so its fields and buttons serve whichever page is open. The two panels
// are kept as members because the binding at the end hides them whole; hiding Panel_Recibo takes
// the label "Recibo :" away with the field.
QWidget* JanelaPrincipal::PainelInferior() {
  auto* painel = new QGroupBox(" Dados Adicionais ");
  painel->setObjectName("panel_DadosAdicionais");
  panel_DadosAdicionais = painel;
  auto* layout = new QHBoxLayout(painel);
  auto* campos = new QGridLayout;
  Campo(campos, 0, "edProtocolo", "Protocolo :", Tela.edProtocolo);
  layout->addLayout(campos, 1);
  Panel_Recibo = new QWidget;
  Panel_Recibo->setObjectName("Panel_Recibo");
  auto* recibo = new QGridLayout(Panel_Recibo);
  recibo->setContentsMargins(0, 0, 0, 0);
  Campo(recibo, 0, "edRecibo", "Recibo :", Tela.edRecibo);
  layout->addWidget(Panel_Recibo, 1);
  auto* caixas = new QVBoxLayout;
  Caixa(caixas, "check_Somente_Validar", "Validar sem Enviar", Tela.check_Somente_Validar);
  Caixa(caixas, "chb_Retificacao", "Retificação", Tela.chb_Retificacao);
  Caixa(caixas, "chkClear", "", Tela.chkClear);
  layout->addLayout(caixas);
  auto* btnGerar = Botao("btnGerar", Tela.btnGerar);
  connect(btnGerar, &QPushButton::clicked, this, &JanelaPrincipal::btnGerarClick);
  auto* BtnConsultaProtocolo = Botao("BtnConsultaProtocolo", Tela.BtnConsultaProtocolo);
  connect(BtnConsultaProtocolo, &QPushButton::clicked, this,
          &JanelaPrincipal::BtnConsultaProtocoloClick);
  auto* btnProcessaRetorno = Botao("btnProcessaRetorno", Tela.btnProcessaRetorno);
  layout->addWidget(btnGerar);
  layout->addWidget(BtnConsultaProtocolo);
  layout->addWidget(btnProcessaRetorno);
  FParaTela.push_back([this] {
    panel_DadosAdicionais->setHidden(!Tela.panel_DadosAdicionais.Visible);
    Panel_Recibo->setHidden(!Tela.Panel_Recibo.Visible);
  });
  return painel;
}

// The labels belong to the window's status bar and not to the central widget, so they are not
// greyed during a run.
void JanelaPrincipal::CriaBarraDeStatus() {
  QStatusBar* barra = statusBar();
  barra->setObjectName("StatusBar1");
  barra->setSizeGripEnabled(false);
  // One minimum width for each of the seven panels; the loop's bound has to change together with
  // this list. Panel 1 has a stretch factor and takes the spare width, the others have none.
  const int larguras[] = {10, 300, 80, 150, 90, 80, 100};
  for (int i = 0; i < 7; ++i) {
    auto* painel = new QLabel;
    painel->setObjectName(QString("StatusBar1_%1").arg(i));
    painel->setMinimumWidth(larguras[i]);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    barra->addWidget(painel, i == 1 ? 1 : 0);
    StatusBar1.push_back(painel);
  }
  FParaTela.push_back([this] {
    // Matched by position, so Tela.StatusBar1 must have at least as many texts as there are
    // labels.
    for (std::size_t i = 0; i < StatusBar1.size(); ++i)
      StatusBar1[i]->setText(Q(Tela.StatusBar1[i]));
  });
}

// --- the window's life

void JanelaPrincipal::showEvent(QShowEvent* e) {
  // Qt sends this event again when the window is restored or shown anew, so FMostrada lets the
  // opening run once. It is raised before FormShow, because that call may show other windows or
  // pump events and bring a second show event in the middle of the first.
  QMainWindow::showEvent(e);
  if (FMostrada)
    return;
  FMostrada = true;
  // Stays false if FormShow throws, since Executa turns the exception into a message and returns
  // normally. FormActivate is then not scheduled either.
  bool aberta = false;
  Executa([&] { aberta = Ctrl.FormShow(); });
  // Not for a window that its opening has already closed (a record that could not be prepared).
  if (aberta)
    QTimer::singleShot(0, this, [this] {
      // The timer of 0 waits until control is back in the event loop, after this show event has
      // ended. The window may have been closed in between, so it is checked again. With `this` as
      // context, the call is dropped if the window no longer exists.
      if (isVisible())
        Executa([this] { Ctrl.FormActivate(); });
    });
}

void JanelaPrincipal::closeEvent(QCloseEvent* e) {
  // During a run the company stays open (and locked) until the run has stopped; the
  // controller closes the window then.
  if (!FFechada && !Ctrl.FormCloseQuery()) {
    e->ignore();
    return;
  }
  if (!FFechada) {
    // Raised before FormClose, so that a close arriving from inside that call passes both tests
    // and goes straight to the base class. FormClose thus runs once, and an exception in it shows
    // a message without keeping the window open.
    FFechada = true;
    Executa([this] { Ctrl.FormClose(); });
  }
  QMainWindow::closeEvent(e);
}

// --- handlers

void JanelaPrincipal::SpeedButton1Click() {
  // Reading the list, the choice and its use all happen inside one Executa: a failure to read the
  // certificates becomes a message, and the refresh comes after the dialog has closed, so the
  // chosen one shows at once. Cancelling, or accepting without a serial number, leaves the choice
  // as it was.
  Executa([this] {
    const std::vector<TLinhaCertificado> linhas = Ctrl.SpeedButton1Click();
    SeletorCertificado seletor(linhas, this);
    if (seletor.exec() == QDialog::Accepted && !seletor.NumeroSerie().empty())
      Ctrl.EscolheCertificado(seletor.NumeroSerie());
  });
}

// The starting folder is asked for after the widgets were copied in, so the controller already has
// the path as typed in the field. An empty answer means no file was picked, and EscolhePFX is not
// called.
void JanelaPrincipal::spPathSchemasClick() {
  Executa([this] {
    const std::string arquivo = EscolheArquivoPFXQt(this, Ctrl.PastaInicialPFX());
    if (!arquivo.empty())
      Ctrl.EscolhePFX(arquivo);
  });
}
