#pragma once
// The place editor TfrmLuogo on the current row of SQLLuogo: the place's
// data, its municipality, the map point pasted from a map application and
// copied to its estates and plots, the map pictures, the panels of its plots
// and documents, and the panel of its numbered rows.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "SerieFilari.h"
#include "Widgets.h"

class QChartView;
class QGroupBox;

namespace Ui {
class TfrmLuogo;
}

// ---- rules and copies of a place
struct PlaceRecord {
  QString nome, nomeBreve, account, codNazComune;
};
QString LuogoMissing(const PlaceRecord& r);
// A coordinate as the edits hold it ("41,90") to its number; null when empty or unreadable.
QVariant CoordValue(const QString& text);
// "41.90, 12.49" as pasted from a map application to (lat, lng) texts with a
// decimal comma; nothing when the text is empty or still holds "Incolla".
std::optional<std::pair<QString, QString>> PastedPosition(const QString& text);
// One zoom step of the buttons, kept between 15 and 20.
int ZoomStep(int zoom, bool up);

// The map point and zoom of a stored place, copied to every estate and plot of it.
void CopyPlaceMapPoint(int luogo, const QVariant& lat, const QVariant& lng, const QVariant& zoom);
// Point, zoom, address and municipality of a place copied to its estates
// ("PODERE") or plots ("APPEZZAMENTO").
struct PlaceInfo {
  QVariant lat, lng, zoom;
  QString indirizzo, localita, cap, codNazComune, provincia;
};
void CopyPlaceInfo(int luogo, const PlaceInfo& info, const QString& table);

class TfrmLuogo : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmLuogo(QWidget* parent = nullptr);
  ~TfrmLuogo() override;

  plat::DbEdit *eCodice, *eDescrizione, *eNomeBreve, *eIndirizzo, *eCAP, *eProvincia, *eCodNazComune, *DBEdit5,
      *eAccount, *eID, *eLAT, *eLNG, *eZoom, *eSede, *eDataDismissione;
  plat::DbLookupCombo* cbComune;
  plat::ToggleSwitch* tsSede;
  plat::DatePicker* dtpDataDismissione;
  QLineEdit* eCoord;
  QPushButton *Button3, *btLinkSitoComune, *btCaricaImg, *btApz, *btDoc, *btFilari, *btInsModFilari, *btMappaFilari,
      *Button6, *Button4;
  QGroupBox *gbImg, *gbInsModFilari;
  QLabel *imgLuogo, *imgRec, *imgFilari, *lbInfoMAP, *lbImgDopo, *lbInfo, *lbDoc, *lbProg, *lbFilariFoot;
  plat::SpinButton* SpinButton6;
  plat::DbGrid *dbgAppPod, *dbgDoc;
  QChartView* dbcFilari;
  QWidget *pnlApz, *pnlDoc, *pnlFilari;
  QLineEdit *eDaN, *eAN, *eNFilari, *eCmPiante, *eCmPali, *eNTeste;
  plat::ToggleSwitch *tsValori, *tsMoPiante;

  // What the rows chart last showed.
  RowsChart filariChart;

 public slots:
  // The municipality chosen: closeUp for the drop-down, which also offers the
  // data to the estates and plots.
  void cbComuneChange(bool closeUp);
  void Button3Click();  // Estrai Posizione
  void eCoordClick();
  void zoomStep(bool up);
  void btCaricaImgClick();  // AGGIORNA  IMMAGINI
  void btApzClick();
  void btDocClick();
  void btFilariClick();
  void btInsModFilariClick();
  void btMappaFilariClick();
  void Button6Click();  // Inserisci
  void Button4Click();  // Elimina
  void eDaNaNChange();
  void tsSedeClick();
  void dtpDataDismissioneCloseUp();
  void lbDataDismissioneDblClick();
  void eCoordExit();
  // Copies the map point to the estates and plots after storing the place.
  void copyMapPoint();
  void refreshFilariChart();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int placeId() const;
  bool stored() const { return placeId() > 0; }
  void showPictureGroup();
  void showPlacePicture();
  SeriesPanel panel() const;
  std::unique_ptr<Ui::TfrmLuogo> ui;
  plat::DbQuery& q_;
  plat::DbQuery comuni_, SQLAppPod, SQLSelDoc;
};
