#pragma once
// The register tab's chart of the places (treated or not) or operators of the
// current row's treatment group. Its button stays in the window's form.
#include <QObject>

class QChartView;
class QRadioButton;
namespace Ui { class frmMainQDC; }

class QdcGraficoTab : public QObject {
  Q_OBJECT
 public:
  QdcGraficoTab(Ui::frmMainQDC* ui, QObject* parent);

  void btVediQDCClick();
  void mostraChartTR_Luoghi();
  void mostraChartTR_Operatori();
  // Hidden until asked for again.
  void nascondi();

 private:
  void mostraChartTR(bool operatori);

  Ui::frmMainQDC* ui;
  QChartView* dbcQDC = nullptr;
  QRadioButton *rbLuoghiTrattQDC = nullptr, *rbLuoghiNonTrattQDC = nullptr, *rbOperatoriQDC = nullptr;
};
