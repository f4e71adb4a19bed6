#pragma once
// The "Fitofarmaci" tab of the register window: the account's products with
// their per-crop rules and stock, filters, the cards opened by name, deletion
// for one crop or all, the official label, the ledger panel, the prints and
// the daily realignment with the common list.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "MagazzinoRules.h"

class QMenu;
class QModelIndex;
class QdcMagPanel;
namespace Ui { class QdcFito; }

class QdcFito : public QWidget {
  Q_OBJECT
 public:
  QdcFito(plat::DbQuery* aziende, plat::DbQuery* ledger, QWidget* parent = nullptr);
  ~QdcFito() override;

  // Shows a popup menu at a screen point; tests replace it.
  std::function<void(QMenu*, const QPoint&)> popupMenu;
  QMenu* pmStampaFito = nullptr;
  QdcMagPanel* mag = nullptr;
  bool fginiFito = false;

  // The window's opening: defaults, and the realignment when the list would have rows.
  void apertura();
  // The list with its stock, read at its tab's first showing or at the first action on it.
  void ensureOpen();
  void tsFitoShow();
  FitoSelezione selezione() const;
  void FiltraFito();
  void imgResetFitoClick();
  void VisualizzaMovMagFito();
  // The product card, modal: "INSERIMENTO", or "MODIFICA" of the list's row; then the list is refreshed.
  void apriFitoColtura(const QString& stato);
  // Navigator: insert and edit open the card, delete asks; false when handled here.
  bool DBNavFitoBeforeAction(int button);
  void cancellaFito();
  void DBGFitoDblClick(const QModelIndex& index);
  void Button22Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  plat::DbQuery* dati() const;
  std::unique_ptr<Ui::QdcFito> ui;
};
