#pragma once
// The tab "Analisi Copertura": coverage bars of the done treatments per place
// and adversity, and under them the weather of a station of the place.
#include <QDate>
#include <QList>
#include <QRectF>
#include <QWidget>
#include <memory>

#include "DbQuery.h"
#include "QdcCoperturaRules.h"

class QChartView;
class QLabel;
namespace Ui { class QdcCopertura; }

// The coverage chart: one bar per row, dates across, with the hint of the
// bar nearest to the mouse.
class CoperturaGantt : public QWidget {
  Q_OBJECT
 public:
  explicit CoperturaGantt(QWidget* parent = nullptr);
  void setBarre(const QList<CoperturaBarra>& barre, const QDate& da, const QDate& a);
  const QList<CoperturaBarra>& barre() const { return barre_; }
  // Where the bars are drawn (labels and dates left out).
  QRectF plotRect() const;
  QList<QRectF> rettangoli() const;
  QLabel* Panel_Hint = nullptr;
  // The hint as a mouse move at p shows it.
  void mostraHint(const QPoint& p);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  double xDi(const QDate& d) const;
  QList<CoperturaBarra> barre_;
  QDate inizio_, fine_;
};

class QdcCopertura : public QWidget {
  Q_OBJECT
 public:
  explicit QdcCopertura(QWidget* parent = nullptr);
  ~QdcCopertura() override;

  CoperturaGantt* dbcAvversita = nullptr;
  QChartView* dbcTempUmidita = nullptr;

  // First showing of the tab: lists and default period.
  void tsAnalisiCoperturaShow();
  void setDateUltimoTrattamento();
  void imgRefreshCopClick();
  void imgResetACClick();
  void cbLuoghiChartClick();
  // avvisa: say so when no treatment is found.
  void attivaCoperture(bool avvisa = true);
  void attivaChartMeteo2();
  // The bars of the period and place now chosen; throws plat::DbError.
  QList<CoperturaBarra> leggiBarre();

 private:
  std::unique_ptr<Ui::QdcCopertura> ui;
  bool inizializzato_ = false;
};
