#pragma once
// The weather window: the station charts of the places with devices, the
// five-day forecast of a place, and two outside weather pages of a place (the
// weather site's seven-day table and the wind map).
#include <QDialog>
#include <QString>
#include <memory>

class QShowEvent;
class QResizeEvent;
class QComboBox;
class QWebEngineView;

namespace Ui {
class TfrmMeteo;
}

class TfrmMeteo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMeteo(QWidget* parent = nullptr);
  ~TfrmMeteo() override;

  // Fills the five day panels for the point (locale number texts); one request.
  void SetPnlForecast(const QString& lat, const QString& lng);
  void cbLuoghiChartChange();
  void cbStazioniChange();
  void imgRefreshChartClick();
  void imgResetACClick();
  void cbFilterByLuogoChange();
  void cbLuogo3BChange();
  void cbLuogoWindyChange();

  QWebEngineView* wb3B() const;
  QWebEngineView* wbWindy() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FormShow();
  void showFirstStation();
  void markUnconfigured();
  void fillPlaces(QComboBox* cb);
  // Every value and picture of the five day panels back to "--" and blank.
  void clearForecast();
  std::unique_ptr<Ui::TfrmMeteo> ui;
  bool shown_ = false;
};
