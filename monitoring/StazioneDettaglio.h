#pragma once
// The station detail of the field dashboard: an information panel with three
// views (charts, the place's web map, the camera strip with its zoom picture).
#include <QObject>
#include <QRect>
#include <QString>

class QCheckBox;
class QChartView;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWebEngineView;
class QWidget;
namespace plat {
class ImageBox;
}

// ---- rules, plain values
// Which of the optional chart boxes a station's ACCE_ONBOARD shows (and ticks).
struct DetailSensorBoxes {
  bool pioggia = false;
  bool foglia = false;
};
DetailSensorBoxes DetailBoxesOf(const QString& acceOnboard);
// The web map of a place with its open reports.
QString StazioneMappaURL(const QString& scheme, const QString& host, int account, int idLuogo);
// Where the zoom picture goes in a window of the given size.
QRect ZoomBounds(int windowWidth, int windowHeight);
// The zoom picture r after one wheel notch; at is the pointer in the window's
// client area (client is that area). Enlarging only with the pointer over the
// picture, reducing only while both sides exceed 20 pixels; the scale is kept
// around the pointer, or around the picture's centre with the pointer outside.
QRect ZoomedRect(const QRect& r, bool enlarge, const QPoint& at, const QRect& client);
// "EXPLORER" picks the second web view.
bool DetailUsesExplorer(const QString& webNavigator);

class StazioneDettaglio : public QObject {
  Q_OBJECT
 public:
  // Builds its hidden parts on host.
  explicit StazioneDettaglio(QWidget* host);

  // Shows the panel for station id on place idLuogo.
  void apri(const QString& idTLC, int idLuogo);
  // "CONTROLLO VISIVO", "TLC", "CHART" or "MAP".
  void setVisibleComponentiAggiuntivi(const QString& modo);
  void vediChart();
  void vediMappa();
  void vediImgTLC();
  // The LIVE picture of the station at position 1..6 into target.
  void loadImg(const QString& idTLC, int position, plat::ImageBox* target);
  void zoom(int position);
  void placeZoom();
  void resetChart();
  QWebEngineView* browser() const;

  QString idTLC, idTLCF;
  int idLuogo = 0;
  QString modo = "CONTROLLO VISIVO";
  QString lastName;

  QFrame *InfoPanel, *panelChart, *imagePnlTLC6;
  QTextEdit* infoRE;
  QPushButton *btVediMappa, *btVediChart, *btVediImgTLC, *btChiudi;
  QRadioButton *rbOra, *rbGiorno, *rbAVG, *rbMIN, *rbMAX;
  QCheckBox *cbTemperatura, *cbUmidita, *cbPioggia, *cbFoglia;
  QDateEdit *dtpDaDataChart, *dtpADataChart;
  QPushButton *imgRefreshChart, *imgResetAC;
  QChartView *dbcTempUmidita, *dbcPioggiaFoglia;
  plat::ImageBox* images[6];
  plat::ImageBox* imageZoom;
  QWebEngineView *wbSensori_Edge, *wbSensori_Explorer;

 signals:
  void chiudi();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* host_;
  QPoint dragFrom_;
};
