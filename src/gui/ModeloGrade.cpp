// The grid's texts handed to the view a row at a time.
#include "gui/ModeloGrade.h"

#include <QFontMetrics>

// Serves a TGrade to a Qt view, converting the texts of one row at a time. The grid is held by
// reference and must outlive the model. Row count and column titles are copies taken by Atualiza,
// so the model is empty until its first call and needs another when the grid changes, while cell
// texts come from the grid itself.
ModeloGrade::ModeloGrade(const TGrade& grade, QObject* parent)
    : QAbstractTableModel(parent), FGrade(grade) {}

bool ModeloGrade::Atualiza() {
  QStringList colunas;
  for (const std::string& c : FGrade.Colunas)
    colunas << QString::fromStdString(c);
  // With no source there is no pointer to tell one filling from the next, so a grid with rows is
  // then taken again each time: three rows before and three after still reset.
  const bool outra = FGrade.Linhas.Fonte() != FFonte || FGrade.Linhas.size() != FLinhas ||
                     colunas != FColunas || (!FFonte && FLinhas > 0);
  if (!outra)
    return false;
  beginResetModel();
  FFonte = FGrade.Linhas.Fonte();
  FLinhas = FGrade.Linhas.size();
  FColunas = colunas;
  // A reset drops the caps, so LimitaColuna has to be called again after it.
  FLimites.assign(static_cast<std::size_t>(FColunas.size()), 0);
  // Matches no row, so texts kept from the former reading are not served again.
  FLinhaLida = -1;
  endResetModel();
  return true;
}

void ModeloGrade::LimitaColuna(int coluna, int largura, const QFont& fonte) {
  if (coluna < 0 || coluna >= static_cast<int>(FLimites.size()))
    return;
  FLimites[static_cast<std::size_t>(coluna)] = largura;
  FFonteTexto = fonte;
}

int ModeloGrade::rowCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(FLinhas);
}

int ModeloGrade::columnCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(FColunas.size());
}

const QStringList& ModeloGrade::Textos(int linha) const {
  if (linha != FLinhaLida) {
    FTextos.clear();
    for (const std::string& t : FGrade.Linhas[static_cast<std::size_t>(linha)])
      FTextos << QString::fromStdString(t);
    FLinhaLida = linha;
  }
  return FTextos;
}

QVariant ModeloGrade::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid() || indice.row() >= static_cast<int>(FLinhas) ||
      (papel != Qt::DisplayRole && papel != Qt::ToolTipRole))
    return {};
  const QStringList& textos = Textos(indice.row());
  if (indice.column() >= textos.size())
    return {};
  const QString& texto = textos[indice.column()];
  if (papel == Qt::DisplayRole)
    return texto;
  // The cell's own margins take a few pixels of the column.
  const int limite = FLimites[static_cast<std::size_t>(indice.column())];
  // With a cap of 100, a text 93 pixels wide gives 101 and gets the tooltip; one of 92 gives 100
  // and does not.
  if (limite > 0 && QFontMetrics(FFonteTexto).horizontalAdvance(texto) + 8 > limite)
    return texto;
  return {};
}

QVariant ModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (papel != Qt::DisplayRole)
    return {};
  if (orientacao == Qt::Horizontal)
    return secao < FColunas.size() ? QVariant(FColunas[secao]) : QVariant();
  return secao + 1;
}
