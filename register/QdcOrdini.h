#pragma once
// The supplier orders tab of the register window: the "ORDINE A FOR" lines of
// the account with their filters, the prints and the mail of an order, and the
// editor opened for a new or a changed order.
#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbGrid.h"
#include "DbQuery.h"

class QMenu;
class TfrmMAIL;
class TfrmOrdineFitoFerti;
namespace Ui { class QdcOrdini; }
namespace plat { class Report; }

class QdcOrdini : public QWidget {
  Q_OBJECT
 public:
  explicit QdcOrdini(QWidget* parent = nullptr);
  ~QdcOrdini() override;

  plat::DbQuery& SQLGestDoc;  // the data module's
  QMenu* pmStampaRO = nullptr;
  QHash<QString, QColor> coloriOR;

  // Set by the window: the farm items of the simulator's farm list.
  std::function<QStringList()> aziende;
  // Modal showings and prints; tests replace them.
  std::function<void(TfrmOrdineFitoFerti&)> mostraEditor;
  std::function<void(TfrmMAIL&)> mostraMail;
  std::function<void(plat::Report&)> stampa;
  std::function<void(QMenu*, const QPoint&)> popupMenu;

  void tsOrdiniProdShow();
  void FiltraOrdini();
  void imgResetROClick();
  void imgEvidenziaORDClick();
  void imgMailROClick();
  void stampaOrdine();
  void stampaRiepilogo();
  // "CREA ORDINI" has filled the scratch table: a new order with its list.
  void apriEditor(const QString& stato);
  bool dbNavOrdiniBeforeAction(plat::DbNavigator::Btn b);
  void aggiorna();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void paintCell(plat::GridCell& cell);
  bool shown_ = false;
  std::unique_ptr<Ui::QdcOrdini> ui;
};
