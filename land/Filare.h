#pragma once
// The row-piece editor on the current row of SQLSubfilare: plants, heads and
// plot; length, area, posts and stakes follow from the plot's spacings.
#include <QLineEdit>
#include <memory>

#include "DbEdits.h"
#include "DbQuery.h"
#include "FilariRules.h"
#include "RecordEditor.h"

namespace Ui {
class TfrmFilare;
}

class TfrmFilare : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmFilare(QWidget* parent = nullptr);
  ~TfrmFilare() override;

  plat::DbEdit *eCodice, *eDescrizione, *eNViti, *eNTestate, *eLunghezzaF, *eAreaFilare, *eNPali, *eNTondini;
  plat::DbLookupCombo *DBCAppezzamentoCod, *DBCAppezzamentoNome;
  QLineEdit *eDistViti, *eDistFilari, *eDistPali;

 public slots:
  // Leaving the plant count: the piece is recomputed from the plot's spacings,
  // unless plants, heads and plot are still those it was shown with.
  void eNVitiExit();

 protected:
  void FormShow() override;
  QString MissingInfo() override;

 private:
  void showSpacings();
  FilarePieceInput input() const;
  std::unique_ptr<Ui::TfrmFilare> ui;
  FilarePieceInput shown_;  // what the stored figures were worked out from
  plat::DbQuery& q_;
  plat::DbQuery plots_;  // the account's plots with their spacings
};
