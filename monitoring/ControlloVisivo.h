#pragma once
// The field dashboard (one tile per weather station with its current
// readings, or per place with the forecast of a chosen day) and the camera
// evaluation window.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class StazioneDettaglio;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// ---- rules, plain values
// Upper left corners of count tiles in a window whose client area is clientWidth wide.
QList<QPoint> TilePositions(int count, int clientWidth);
// The sensor words of the four value slots of a station from its ACCE_ONBOARD
// text (empty word: the slot shows nothing).
QStringList StationSlotSensors(const QString& acceOnboard);
// The forecast a tile shows for the day spinner and the day half.
struct ForecastPick {
  int temperatureDay;  // 1 = today
  int dayPartIndex;    // 1-based entry of the day-part arrays
  QString periodo;     // "MATTINO" or "POMERIGGIO"
};
ForecastPick PickForecast(int spinner, bool giorno);
// "Oggi" for 0, else "a n gg".
QString DayCountLabel(int n);
// Icon of a value read from a bridge page ("--": none): kind is one of
// "temperature", "humidity", "windspeed", "rain".
QString BridgeValueIcon(const QString& kind, const QString& value);
// "STAZIONE DEMO 01" for the first row.
QString DemoTileTitle(int recNo);

// One row a tile is built from.
struct TileRow {
  int id = 0;        // HARDWARE id of a station, LUOGO id of a place, PODERE id in demonstration mode
  QString title;     // first 25 characters
  int luogo = 0;     // the place whose picture the tile shows
  int azienda = 0;   // demonstration farm's company
  bool webcam = false;
  bool station = false;
  bool demo = false;
  QString acceOnboard;
  QString fileMeteo;
};

class TfrmControlloVisivo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmControlloVisivo(QWidget* parent = nullptr);
  ~TfrmControlloVisivo() override;

  // Builds the tiles: "TUTTI" (places), "SOLO CON STAZIONE" (active weather
  // stations) or "DEMO STATION" (the demonstration account's farms).
  void CreaComponenti(const QString& modo);
  // Current values of the station tiles from the latest summaries of their series.
  void meteoStazioni2();
  // Current values of the station tiles from the bridge pages in storage.
  void meteoStazioni();
  // The forecast of the chosen day into the place tiles.
  void Previsioni();

  // Selected tile, set by the "+" button.
  QString idTLC, idTLCF;
  int idLuogo = 0;

  // "+" of a tile: hides the tiles and shows the station's detail.
  void btPiuClick(int stationId, int luogo);
  // Opens the camera evaluation window on the station in the component's tag.
  void OpenFormValutazione(QWidget* component);
  StazioneDettaglio* dettaglio = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void disegna();
  void switchMode();
  void buildTile(const TileRow& r, const QPoint& at);
  void clearTiles();
  void setTilesVisible(bool on);
  QList<TileRow> stationRows();
  QList<TileRow> placeRows();
  QList<TileRow> demoRows();

  QRadioButton *rbStazione, *rbPrevisioni, *rb0_12, *rb12_24, *rbTMin, *rbTMax;
  QLabel *lbPrevMeteo, *lbGG, *lbProg;
  QSpinBox* seGG;
  QPushButton *btLuoghiSt, *btTuttiLuoghi;
  QTimer *tmrPrevMeteo, *tmrDisegna;
  QList<QPointer<QWidget>> tiles_;
  bool built_ = false;
};

class CVisivoValutazioneView;

// The camera evaluation window: the pictures, weather and work of one camera's place.
class TfrmCVisivoValutazione : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCVisivoValutazione(QWidget* parent = nullptr);
  ~TfrmCVisivoValutazione() override;
  // Its content; the openers fill its public fields.
  CVisivoValutazioneView* view = nullptr;
};

// Hidden instances created at start-up and kept until the program ends.
extern TfrmControlloVisivo* frmControlloVisivo;
extern TfrmCVisivoValutazione* frmCVisivoValutazione;
