#pragma once
// The work editor's chart of the work and resources booked around the dates,
// with the series and the company it shows. Its widgets stay in the window's
// form.
#include <QObject>
#include <functional>

namespace Ui {
class TfrmLavorazione;
}

class LavoChartArea : public QObject {
  Q_OBJECT
 public:
  LavoChartArea(Ui::TfrmLavorazione* ui, QObject* parent);

  // Whether the window enters planned work.
  std::function<bool()> programmate;

  // Reads the chart again for the company and dates chosen.
  void filter();

 private:
  Ui::TfrmLavorazione* ui;
};
