// The certificate picker: the store's certificates that carry a CNPJ, one per row.
#pragma once

#include "app/data/eSelecionaCertificado.h"

#include <QDialog>

#include <string>
#include <vector>

class QTableWidget;

class SeletorCertificado final : public QDialog {
  Q_OBJECT
public:
  SeletorCertificado(const std::vector<TLinhaCertificado>& linhas, QWidget* parent = nullptr);
  // The serial number of the selected row, or "" when none is selected.
  std::string NumeroSerie() const;

private:
  QTableWidget* StringGrid1;
};

// The PFX file dialog: the chosen file's full path, or "" when none was chosen.
std::string EscolheArquivoPFXQt(QWidget* parent, const std::string& pastaInicial);
