#pragma once
// The tab "Piano Finanziario" of the accounting window: how the liquidity of
// the account's farms moves with the unpaid instalments of documents and of
// loans, leases and rents, month by month or instalment by instalment.
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include "DbQuery.h"
#include "PianoRules.h"

namespace Ui {
class TContaPianoFinanziario;
}
namespace plat {
struct GridCell;
}

class TContaPianoFinanziario : public QWidget {
  Q_OBJECT
 public:
  explicit TContaPianoFinanziario(QWidget* parent = nullptr);
  ~TContaPianoFinanziario() override;

  plat::DbQuery SQLPFTabella;
  QList<conta::RigaChartPF> SQLPF;  // the chart's rows
  QString titoloChart;
  QStringList TPListPFT;             // months highlighted, sorted
  QHash<QString, QColor> AColorsOR;  // their backgrounds

  void setLiquidita();
  void eLiquiditaPFExit();
  void cbAnnoPFSelect();
  void imgResetPFClick();
  void imgEseguiChPFClick();
  void filtraChartPF(const QString& mode);
  void filtraTablePF(const QString& mode);
  void imgEvidenziaPFMouseUp();
  // The chart's rows as a data set, for the monthly print.
  void ApriRighePF(plat::DbQuery& q);
  void miStampaPFMeseClick();
  void miStampaPFDETTClick();
  void dbgPFTDrawColumnCell(plat::GridCell& cell);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Ui::TContaPianoFinanziario* ui;
  bool opened_ = false;
  double liquidita() const;
};
