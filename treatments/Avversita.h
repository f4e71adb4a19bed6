#pragma once
// The adversity card TfrmAvversita, on the current row of the shared query
// SQLAvversitaANA (opened through OpenFormInPOSITION), with the list of the
// adversities already kept for the chosen crop type.
#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"

namespace Ui {
class TfrmAvversita;
}

class TfrmAvversita : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmAvversita(QWidget* parent = nullptr);
  ~TfrmAvversita() override;

  plat::DbEdit *eAvversita, *eAccountColtura, *eTipoColtura;
  QComboBox* cbTipoColtura;
  plat::DbGrid* dbgGiaInserite;
  QPushButton *btConferma, *btAnnulla;
  // The account's adversities of the crop type chosen in the combo.
  plat::DbQuery SQLGiaInserite;

 public slots:
  void cbTipoColturaSelect(int index);

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString CancelQuestion() const override;

 private:
  void apriGiaInserite(int tipoColtura);

  std::unique_ptr<Ui::TfrmAvversita> ui;
  plat::DbQuery& q_;
};
