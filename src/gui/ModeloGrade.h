// A grid's rows for a Qt view, asked for as the view shows them: a grid over a table of a
// million rows costs what its visible rows cost.
#pragma once

#include "app/controller/uTelaPrincipal.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>

#include <cstddef>
#include <vector>

class ModeloGrade final : public QAbstractTableModel {
public:
  ModeloGrade(const TGrade& grade, QObject* parent);

  // Takes the grid's rows again when they are another reading of them (a table read afresh
  // after a run), or another number of rows or columns; true when it did.
  bool Atualiza();
  // A column the view capped at `largura` pixels in `fonte`: a cell it cuts shows its whole
  // text on hover. Zero: not capped.
  void LimitaColuna(int coluna, int largura, const QFont& fonte);

  int rowCount(const QModelIndex& pai = QModelIndex()) const override;
  int columnCount(const QModelIndex& pai = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao,
                      int papel = Qt::DisplayRole) const override;

private:
  const QStringList& Textos(int linha) const;

  const TGrade& FGrade;
  const TFonteLinhas* FFonte = nullptr;
  std::size_t FLinhas = 0;
  QStringList FColunas;
  std::vector<int> FLimites;
  QFont FFonteTexto;
  // The last row asked for: a view asks for its cells one by one.
  mutable int FLinhaLida = -1;
  mutable QStringList FTextos;
};
