#pragma once
// The "Fertilizzanti" tab of the register window: the account's fertilisers,
// their filter, the card opened by name, the guarded deletion, the ledger
// panel and the prints.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"

class QMenu;
class QdcMagPanel;
namespace Ui { class QdcFerti; }

class QdcFerti : public QWidget {
  Q_OBJECT
 public:
  QdcFerti(plat::DbQuery* aziende, plat::DbQuery* ledger, QWidget* parent = nullptr);
  ~QdcFerti() override;

  std::function<void(QMenu*, const QPoint&)> popupMenu;
  QMenu* pmStampaFerti = nullptr;
  QdcMagPanel* mag = nullptr;
  bool fginiFerti = false;
  QString modoStampa;

  void apertura();
  void tsFertilizzantiShow();
  void FiltraFerti();
  void imgResetFertiClick();
  void VisualizzaMovMagFerti();
  // The fertiliser card on the list's current (or new) record.
  void apriFertilizzante();
  bool DBNavFertiBeforeAction(int button);
  void cancellaFerti();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  plat::DbQuery* dati() const;
  std::unique_ptr<Ui::QdcFerti> ui;
};
