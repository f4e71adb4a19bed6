#pragma once
// The register tab's printed register (print menu) and its checks of limits
// and stock, with the check column's mark and its pop-up.
#include <QGroupBox>
#include <QString>
#include <functional>
#include <memory>

#include "QdcFilter.h"

struct QdcRegistroStato;
class QMenu;
namespace Ui { class QdcVerificaTab; }
namespace plat {
class DbGrid;
struct GridCell;
}

class QdcVerificaTab : public QGroupBox {
  Q_OBJECT
 public:
  // The register's entries go into the window's print menu; window owns the
  // print preview and the pop-up.
  QdcVerificaTab(QdcRegistroStato* stato, QMenu* pmStampaTratta, QWidget* window, QWidget* parent = nullptr);
  ~QdcVerificaTab() override;

  // The selection the register's filter holds now.
  std::function<QdcSelection()> selezione;

  // "FITO", "FERTI" or "RAME" for the filter's company, period and crop.
  void stampaQDC(const QString& modo);
  void Button1Click();
  void btVerificaClick();
  void QDCCellClick(int column, plat::DbGrid* grid);
  void paintCheckCell(plat::GridCell& cell);
  // Another filter: the progress shows nothing run.
  void azzera();

 signals:
  // The printed register's progress; empty when done.
  void avanzamento(const QString& testo);
  // The register's lists are read-only while a check walks the rows.
  void bloccaViste(bool bloccate);
  // A check ran: its column shows on the list in sight.
  void colonnaVerifica();
  // The check's date changed: the marks are drawn again.
  void ridisegna();

 private:
  void mostraColonnaVerifica();

  std::unique_ptr<Ui::QdcVerificaTab> ui;
  QdcRegistroStato* st;
  QWidget* window_;  // parent and place of the pop-up
};
