#pragma once
// Where a done treatment is made: the estates of the company with the crop,
// their plots with the buffer choice, and the area and row length of the
// plots ticked.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QLabel;
namespace plat {
class PlotPicker;
}

class TrattLuoghi : public QObject {
  Q_OBJECT
 public:
  // area, filari: where the area (square metres) and the row length are shown.
  TrattLuoghi(plat::PlotPicker* picker, QLabel* area, QLabel* filari, QObject* parent);

  // The company and crop whose estates and plots are listed.
  std::function<int()> azienda, coltura;

  plat::PlotPicker* picker() const { return picker_; }
  // The company's estates with the crop, all ticked.
  void elencaPoderi();
  void svuota();
  // Ticks the estates, then the plots, of a stored list ("0001,0002").
  void spuntaPoderi(const QString& ids);
  void spuntaAppezzamenti(const QString& ids);
  // The plots of the ticked estates listed again, ticked as the buffer choice says.
  void poderiCambiati();
  void buffer(const QString& modo);
  // The area choice a stored treatment was made with (its TIPO_SUPERFICIE),
  // the plots left as ticked; "T" when no plot listed has a buffer area.
  void sceltaArea(const QString& tipoSuperficie);
  void mostraConteggio();
  // The area (square metres) and row length (metres) of the plots ticked.
  std::pair<double, double> superficie() const;
  // As whole numbers with the thousands point.
  void mostraArea(double mq, double filari);

 signals:
  // A person ticked estates, plots or a buffer choice.
  void poderiToccati();
  void appezzamentiToccati();
  void bufferToccato(const QString& modo);

 private:
  plat::PlotPicker* picker_;
  QLabel* area_;
  QLabel* filari_;
};
