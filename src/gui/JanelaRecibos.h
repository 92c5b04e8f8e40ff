// "They arrived": the records of a wait, with a field for each one's receipt as the eSocial
// portal shows it. A list copied from the portal may be pasted: each receipt goes to the event
// named on its line, one receipt pasted alone to the selected row (ColaRecibos). The controller
// checks what the operator gave.
#pragma once

#include "app/controller/uPortaOperador.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class JanelaRecibos final : public QDialog {
  Q_OBJECT
public:
  JanelaRecibos(const TPedidoRecibos& pedido, QWidget* parent = nullptr);
  // The receipts as the fields hold them, one per record.
  std::vector<std::string> Recibos() const;
  // Pastes the text into the receipt fields (ColaRecibos; a receipt alone into the selected row,
  // the first when none is); a refused list changes nothing and lblAviso says why, as it says
  // when the list held no receipt.
  void ColaLista(const std::string& texto);

private:
  void btnColarClick();
  void Mostra();

  TPedidoRecibos FPedido;
  QLabel* lblAviso;
  QTableWidget* gradeRecibos;
};
