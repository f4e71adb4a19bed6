#pragma once
// The "Articoli" tab of the accounting window: the account's articles with
// their stock, filters, the editor that creates and changes them, the guarded
// deletion and the realignment of the warehouse effect of their documents.
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <memory>

#include "ArticoliRules.h"
#include "DbQuery.h"

namespace Ui { class ContaArticoli; }
namespace plat { struct GridCell; }

class ContaArticoli : public QWidget {
  Q_OBJECT
 public:
  explicit ContaArticoli(QWidget* parent = nullptr);
  ~ContaArticoli() override;

  plat::DbQuery& SQLArticoli;  // the data module's

  // The window's opening: categories, the list and the first article in the editor.
  void apertura();
  conta::ArtFilter filtro() const;
  void filtraArt();
  void copiaArticolo();
  void btNuovoArtClick();
  void btInserisciArticoloClick();
  void modificaCaricoScarico();
  bool dbNavArticoliBeforeAction(int button);  // false: the navigator's own action is cancelled
  void imgResetARTClick();
  void cbAbilitaMagClick();
  void dbgArticoliDrawColumnCell(plat::GridCell& cell);

 signals:
  // An article was saved: the warehouse movements follow.
  void articoloSalvato();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Leaving the tab clears the filters.
  void hideEvent(QHideEvent* e) override;

 private:
  void fillCategorie();
  std::unique_ptr<Ui::ContaArticoli> ui;
  // The article the editor shows, as read; empty for a new one.
  QVariantMap letto_;
};
