/*
 * Edits one place: its address and municipality, map point, pictures, plots, documents and vine
 * rows. The form works on the shared SQLLuogo record, while the plots and documents panels have
 * queries of their own that are opened when their panel is shown. Changes of the map point go
 * through copyMapPoint, which saves the place before writing the point to its estates and plots; a
 * municipality picked from the list is passed on only after a question for each of the two.
 * Actions that write or load by the place's ID first check that the record is stored. The row
 * panel hands its texts to the series functions and redraws the chart after a change.
 */
#include "Luogo.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>

#include "Appezzamento.h"
#include "AppezzamentoRules.h"
#include "AppezzamentoRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "ChartLook.h"
#include "DBData.h"
#include "LandQueries.h"
#include "LandRegistryRows.h"
#include "LandWindowsData.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "WebLookups.h"
#include "ui_Luogo.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// ---------------------------------------------------------------- rules and copies

QString LuogoMissing(const PlaceRecord& r) {
  // Each missing field adds a line of its own, and an empty result means complete. With name and
  // municipality missing it returns "- Descrizione\r\n- Comune\r\n".
  QString lines;
  if (r.nome.isEmpty()) lines += "- Descrizione\r\n";
  if (r.nomeBreve.isEmpty()) lines += "- Nome Breve\r\n";
  if (r.account.isEmpty()) lines += "- Account\r\n";
  if (r.codNazComune.isEmpty()) lines += "- Comune\r\n";
  return lines;
}

// Accepts a decimal comma or point: "45,12" becomes 45.12. Text with both, such as "1.234,5",
// turns into "1.234.5", fails to parse and gives a null value, as empty text does.
QVariant CoordValue(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return {};
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? QVariant(v) : QVariant();
}

// nullopt means there was nothing to read: blank text, or the box still showing its "Incolla"
// prompt. Other text gives a pair even when it holds no usable position, so the caller has to
// check both parts with CoordValue.
std::optional<std::pair<QString, QString>> PastedPosition(const QString& text) {
  if (text.trimmed().isEmpty() || text.contains("Incolla")) return std::nullopt;
  const QString both = getLAT_LNG_FromString(text);
  return std::pair{CsvCol(both, ";", 1), CsvCol(both, ";", 2)};
}

// At a limit the same value comes back, and zoomStep takes an unchanged value as nothing to do.
int ZoomStep(int zoom, bool up) {
  if (up) return zoom < kZoomMax ? zoom + 1 : zoom;
  return zoom > kZoomMin ? zoom - 1 : zoom;
}

namespace {

// Blank text is stored as NULL and other text without its outer blanks.
QVariant textOrNull(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

const char* kNoImg = "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile";

}  // namespace

// Writes the point to the estates and plots of the place in one piece of work: the commit follows
// both updates, so an error in the second leaves the function before the first is committed. An ID
// of 0, which placeId gives without a record, writes nothing.
void CopyPlaceMapPoint(int luogo, const QVariant& lat, const QVariant& lng, const QVariant& zoom) {
  if (luogo <= 0) return;
  const QVariantMap cols{{"LAT", lat}, {"LNG", lng}, {"ZOOM", zoom}};
  AtomicWork work;
  landregistryrows::SetOnPlaceEstates(luogo, cols);
  appezzamentorows::SetOnPlace(luogo, cols);
  work.commit();
}

// Writes to one table per call, because the user answers for estates and plots separately. A
// column that is blank in the place is written as NULL and so cleared in the linked rows too.
void CopyPlaceInfo(int luogo, const PlaceInfo& info, const QString& table) {
  if (luogo <= 0 || (table != "PODERE" && table != "APPEZZAMENTO")) return;
  const QVariantMap cols{{"LAT", info.lat},
                         {"LNG", info.lng},
                         {"ZOOM", info.zoom},
                         {"INDIRIZZO", textOrNull(info.indirizzo)},
                         {"LOCALITA", textOrNull(info.localita)},
                         {"CAP", textOrNull(info.cap)},
                         {"COD_NAZIONALE_COMUNE", textOrNull(info.codNazComune)},
                         {"PROVINCIA", textOrNull(info.provincia)}};
  AtomicWork work;
  if (table == "APPEZZAMENTO") {
    appezzamentorows::SetOnPlace(luogo, cols);
  } else {
    landregistryrows::SetOnPlaceEstates(luogo, cols);
  }
  work.commit();
}

// ---------------------------------------------------------------- the editor

TfrmLuogo::TfrmLuogo(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLLuogo")),
      ui(new Ui::TfrmLuogo),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      SQLAppPod(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLSelDoc(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  setWindowState(FormSize);
  eCodice = ui->eCodice, eDescrizione = ui->eDescrizione, eNomeBreve = ui->eNomeBreve, eIndirizzo = ui->eIndirizzo;
  eCAP = ui->eCAP, eProvincia = ui->eProvincia, eCodNazComune = ui->eCodNazComune, DBEdit5 = ui->DBEdit5;
  eAccount = ui->eAccount, eID = ui->eID, eLAT = ui->eLAT, eLNG = ui->eLNG, eZoom = ui->eZoom, eSede = ui->eSede;
  eDataDismissione = ui->eDataDismissione, cbComune = ui->cbComune, tsSede = ui->tsSede;
  dtpDataDismissione = ui->dtpDataDismissione, eCoord = ui->eCoord, Button3 = ui->Button3;
  btLinkSitoComune = ui->btLinkSitoComune, btCaricaImg = ui->btCaricaImg, btApz = ui->btApz, btDoc = ui->btDoc;
  btFilari = ui->btFilari, btInsModFilari = ui->btInsModFilari, btMappaFilari = ui->btMappaFilari;
  Button6 = ui->Button6, Button4 = ui->Button4, gbImg = ui->gbImg, gbInsModFilari = ui->gbInsModFilari;
  imgLuogo = ui->imgLuogo, imgRec = ui->imgRec, imgFilari = ui->imgFilari, lbInfoMAP = ui->lbInfoMAP;
  lbImgDopo = ui->lbImgDopo, lbInfo = ui->lbInfo, lbDoc = ui->lbDoc, lbProg = ui->lbProg;
  lbFilariFoot = ui->lbFilariFoot, SpinButton6 = ui->SpinButton6, dbgAppPod = ui->dbgAppPod, dbgDoc = ui->dbgDoc;
  dbcFilari = ui->dbcFilari, pnlApz = ui->pnlApz, pnlDoc = ui->pnlDoc, pnlFilari = ui->pnlFilari;
  eDaN = ui->eDaN, eAN = ui->eAN, eNFilari = ui->eNFilari, eCmPiante = ui->eCmPiante, eCmPali = ui->eCmPali;
  eNTeste = ui->eNTeste, tsValori = ui->tsValori, tsMoPiante = ui->tsMoPiante;
  tsValori->setOn(true);
  tsMoPiante->setOn(true);
  // Room for the series' names and the row counts under the bars.
  dbcFilari->setMinimumHeight(220);

  BindEdits(q_, {{eCodice, "CODICE"}, {eDescrizione, "NOME"}, {eNomeBreve, "NOME_BREVE"}, {eIndirizzo, "INDIRIZZO"},
                 {eCAP, "CAP"}, {eProvincia, "PROVINCIA"}, {eCodNazComune, "COD_NAZIONALE_COMUNE"},
                 {DBEdit5, "KM_DA_SEDE"}, {eAccount, "ACCOUNT"}, {eID, "ID"}, {eLAT, "LAT"}, {eLNG, "LNG"},
                 {eZoom, "ZOOM"}, {eSede, "SEDE"}, {eDataDismissione, "DATA_DISMISSIONE"}});
  // The municipalities come from a database of their own and are opened before the combo is bound
  // to them.
  Guard([&] { OpenComuni(comuni_); });
  BindComuneCombo(cbComune, comuni_, q_, "LOCALITA");
  for (QLineEdit* e : {static_cast<QLineEdit*>(eDescrizione), static_cast<QLineEdit*>(eIndirizzo),
                       static_cast<QLineEdit*>(eNomeBreve)})
    ForceUpperCase(e);
  for (QLineEdit* e : {eDaN, eAN, eNFilari, eCmPiante, eCmPali, eNTeste}) InstallDigitKeyFilter(e);

  // Prepared once; :LUOGO is bound by btApzClick each time the panel opens, since the place may
  // have no ID yet. The documents query below works the same way.
  accsql::Prepare(SQLAppPod, PlacePlotsSQL());
  dbgAppPod->setDataSource(&SQLAppPod);
  dbgAppPod->setColumns({"NOME", "TIPO_POSSESSO", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER",
                         "ANNO_IMPIANTO", "NOME_AZIENDA", "NOME_COLTURA"},
                        {"Appezzamento", "Possesso", "Sup. Cat.", "Sup. Col.", "Sup. Buf.", "Anno Imp.", "Azienda",
                         "Coltura"});
  ShowSurfaces(dbgAppPod);
  accsql::Prepare(SQLSelDoc, PlaceDocumentsSQL());
  dbgDoc->setDataSource(&SQLSelDoc);
  dbgDoc->setColumns({"DESCRIZIONE", "DATA_SCADENZA", "NOME_FORNITORE", "FORMATO_FILE"},
                     {"Descrizione", "Scadenza", "Fornitore", "Formato"});
  SetColorGrid(dbgDoc, "DATA_SCADENZA", "DEADLINE", "PODERE");

  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // A choice from the list passes true and may offer to update estates and plots; leaving the
  // combo, caught in eventFilter, passes false and never asks.
  connect(cbComune, &QComboBox::activated, this, [this] { cbComuneChange(true); });
  cbComune->installEventFilter(this);
  eCoord->installEventFilter(this);
  imgLuogo->installEventFilter(this);
  imgFilari->installEventFilter(this);
  ui->lbDataDismissione->installEventFilter(this);
  connect(btLinkSitoComune, &QPushButton::clicked, this,
          [this] { openComuneSite(FieldText(q_, "COD_NAZIONALE_COMUNE")); });
  connect(Button3, &QPushButton::clicked, this, &TfrmLuogo::Button3Click);
  connect(eLAT, &QLineEdit::editingFinished, this, &TfrmLuogo::eCoordExit);
  connect(eLNG, &QLineEdit::editingFinished, this, &TfrmLuogo::eCoordExit);
  connect(SpinButton6, &plat::SpinButton::upClick, this, [this] { zoomStep(true); });
  connect(SpinButton6, &plat::SpinButton::downClick, this, [this] { zoomStep(false); });
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmLuogo::btCaricaImgClick);
  connect(btApz, &QPushButton::clicked, this, &TfrmLuogo::btApzClick);
  connect(btDoc, &QPushButton::clicked, this, &TfrmLuogo::btDocClick);
  connect(btFilari, &QPushButton::clicked, this, &TfrmLuogo::btFilariClick);
  connect(btInsModFilari, &QPushButton::clicked, this, &TfrmLuogo::btInsModFilariClick);
  connect(btMappaFilari, &QPushButton::clicked, this, &TfrmLuogo::btMappaFilariClick);
  connect(Button6, &QPushButton::clicked, this, &TfrmLuogo::Button6Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmLuogo::Button4Click);
  connect(eDaN, &QLineEdit::editingFinished, this, &TfrmLuogo::eDaNaNChange);
  connect(eAN, &QLineEdit::editingFinished, this, &TfrmLuogo::eDaNaNChange);
  connect(tsSede, &plat::ToggleSwitch::clicked, this, &TfrmLuogo::tsSedeClick);
  connect(dtpDataDismissione, &plat::DatePicker::clicked, this, [this] { DTPFormatData(dtpDataDismissione); });
  connect(dtpDataDismissione, &plat::DatePicker::closeUp, this, &TfrmLuogo::dtpDataDismissioneCloseUp);
  // A plot of the place opens in its editor.
  connect(dbgAppPod, &QAbstractItemView::doubleClicked, this, [this] {
    if (!SQLAppPod.Active() || SQLAppPod.IsEmpty()) return;
    const int id = SQLAppPod.FieldByName("ID").asInteger();
    DbQuery& plots = MDBData->Q("SQLAppezzamento");
    Guard([&] { CustomOpenQuery(plots); });
    if (!plots.Active() || !plots.Locate("ID", id)) return;
    OpenFormInPOSITION<TfrmAppezzamento>(this, pnlApz->x(), pnlApz->y(), &plots);
    Guard([&] { SQLAppPod.Refresh(); });
  });
  connect(dbgDoc, &QAbstractItemView::doubleClicked, this, [this] {
    if (SQLSelDoc.Active() && !SQLSelDoc.IsEmpty())
      Guard([&] { ShowDoc(SQLSelDoc, nullptr, SQLSelDoc.FieldByName("FORMATO_FILE").asString()); });
  });
  // The inner lambdas copy their values, because they run long after this helper's arguments are
  // gone. For the two row numbers series is true: text set by code does not emit editingFinished,
  // so the count has to be worked out here.
  auto spin = [this](plat::SpinButton* sb, QLineEdit* e, int step, bool series) {
    connect(sb, &plat::SpinButton::upClick, this, [=, this] {
      SpinB_UPEdit(e, step);
      if (series) eDaNaNChange();
    });
    connect(sb, &plat::SpinButton::downClick, this, [=, this] {
      SpinB_DOWNEdit(e, step);
      if (series) eDaNaNChange();
    });
  };
  spin(ui->SpinDaN, eDaN, 1, true);
  spin(ui->SpinAN, eAN, 1, true);
  spin(ui->SpinCmPiante, eCmPiante, 5, false);
  spin(ui->SpinCmPali, eCmPali, 5, false);
  spin(ui->SpinNTeste, eNTeste, 1, false);
}

TfrmLuogo::~TfrmLuogo() = default;

// Returns 0 when there is no open record, a value the copy functions refuse. The cast is needed
// because FieldByName is not const; nothing is changed through it.
int TfrmLuogo::placeId() const {
  if (!q_.Active() || q_.IsEmpty()) return 0;
  return const_cast<DbQuery&>(q_).FieldByName("ID").asInteger();
}

void TfrmLuogo::FormShow() {
  Guard([&] {
    // Defaults are given to a new place only, and only where the field is still blank, so values
    // filled in before the form opens are kept.
    if (q_.state() == DbQuery::dsInsert) {
      if (FieldBlank(q_, "ZOOM")) q_.FieldByName("ZOOM").setValue(18);
      if (FieldBlank(q_, "CODICE")) q_.FieldByName("CODICE").setValue(GetCodice("LUOGO", "LU", "CODICE"));
    }
  });
  showPlacePicture();
  btLinkSitoComune->setVisible(!FieldBlank(q_, "LOCALITA"));
  DBEdit_TO_ALL(this);
  showPictureGroup();
}

// Pictures need a stored place and both coordinates. The group and the label are shown in turn,
// never together.
void TfrmLuogo::showPictureGroup() {
  const bool on = stored() && !FieldBlank(q_, "LAT") && !FieldBlank(q_, "LNG");
  gbImg->setVisible(on);
  lbImgDopo->setVisible(!on);
}

void TfrmLuogo::showPlacePicture() {
  if (stored()) loadImgDB(imgRec, AccountUtente, "LUOGO", 0, placeId(), "png", "IMG1");
}

// Fills the fields that depend on the municipality. With closeUp and a stored place it then offers
// the new values to the linked estates and plots.
void TfrmLuogo::cbComuneChange(bool closeUp) {
  btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
  if (!q_.Active() || q_.IsEmpty() || !StartEditing()) return;
  const bool ok = Guard([&] {
    const QVariant key = cbComune->keyValue();
    // No municipality chosen: what was derived from the old one is cleared. The return leaves only
    // the lambda, so Guard still reports success and the questions below can follow.
    if (key.isNull()) {
      for (const char* f : {"CAP", "PROVINCIA", "COD_NAZIONALE_COMUNE", "LAT", "LNG"}) q_.FieldByName(f).clear();
      return;
    }
    q_.FieldByName("LOCALITA").setValue(key);
    q_.FieldByName("CAP").setValue(cbComune->listValue("CAP"));
    q_.FieldByName("PROVINCIA").setValue(cbComune->listValue("SIGLA_PROV"));
    q_.FieldByName("COD_NAZIONALE_COMUNE").setValue(cbComune->listValue("COD_NAZIONALE"));
    q_.FieldByName("LAT").setValue(cbComune->listValue("LAT"));
    q_.FieldByName("LNG").setValue(cbComune->listValue("LNG"));
  });
  if (!ok || !closeUp || !stored()) return;
  // Taken from the record after the fields were set, so the estates and plots get the same values.
  // The locality is the text shown, because the LOCALITA field holds the combo's key.
  PlaceInfo info;
  info.lat = q_.FieldByName("LAT").value();
  info.lng = q_.FieldByName("LNG").value();
  info.zoom = q_.FieldByName("ZOOM").value();
  info.indirizzo = FieldText(q_, "INDIRIZZO");
  info.localita = cbComune->currentText();
  info.cap = FieldText(q_, "CAP");
  info.codNazComune = FieldText(q_, "COD_NAZIONALE_COMUNE");
  info.provincia = FieldText(q_, "PROVINCIA");
  if (plat::MessageDlg("Vuoi CAMBIARE le Informazioni anche ai PODERI collegati?", plat::MsgType::Confirmation,
                       plat::mbYesNo) == plat::mbYes)
    Guard([&] { CopyPlaceInfo(placeId(), info, "PODERE"); });
  if (plat::MessageDlg("Vuoi CAMBIARE le Informazioni anche agli APPEZZAMENTI collegati?",
                       plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes)
    Guard([&] { CopyPlaceInfo(placeId(), info, "APPEZZAMENTO"); });
}

// Saves the place and gives its point to estates and plots; used after typed coordinates, a pasted
// position and a zoom step, and before pictures are loaded. For a place not yet stored there is
// nothing to pass on, and only the picture group is brought up to date.
void TfrmLuogo::copyMapPoint() {
  if (!stored()) {
    showPictureGroup();
    return;
  }
  // The point as typed: the place's row read back after its post holds a
  // figure past a double's digits rounded, which its estates could not take.
  const QVariant lat = q_.FieldByName("LAT").value(), lng = q_.FieldByName("LNG").value(),
                 zoom = q_.FieldByName("ZOOM").value();
  // A stored place keeps its point at once, so estates and plots never point elsewhere.
  if (q_.modified() && !CustomCommit(q_)) return;
  Guard([&] { CopyPlaceMapPoint(placeId(), lat, lng, zoom); });
  showPictureGroup();
}

void TfrmLuogo::eCoordExit() {
  // editingFinished also comes when the field is left untouched, and Qt marks an edit as modified
  // only by typing. Resetting the mark keeps the next exit from saving and copying the same point
  // again.
  auto* e = qobject_cast<QLineEdit*>(sender());
  if (e && !e->isModified()) return;
  if (e) e->setModified(false);
  copyMapPoint();
}

// Three outcomes: no pasted text clears both coordinates, text that cannot be read leaves the
// record's values and shows a message, and a good position is set and copied on.
void TfrmLuogo::Button3Click() {
  if (!q_.Active() || q_.IsEmpty() || !StartEditing()) return;
  const auto pos = PastedPosition(eCoord->text());
  if (!pos) {
    Guard([&] {
      q_.FieldByName("LAT").clear();
      q_.FieldByName("LNG").clear();
    });
    showPictureGroup();
    return;
  }
  const QVariant lat = CoordValue(pos->first), lng = CoordValue(pos->second);
  // Both halves must be readable before either is set, so a latitude never ends up beside the
  // longitude of another point.
  if (lat.isNull() || lng.isNull()) {
    plat::ShowMessage("Posizione non riconosciuta: " + eCoord->text());
    return;
  }
  if (!Guard([&] {
        q_.FieldByName("LAT").setValue(lat);
        q_.FieldByName("LNG").setValue(lng);
      }))
    return;
  copyMapPoint();
}

void TfrmLuogo::eCoordClick() { eCoord->clear(); }

void TfrmLuogo::zoomStep(bool up) {
  if (!q_.Active() || q_.IsEmpty()) return;
  // A blank zoom counts as 18, the default FormShow gives, so a step down from blank stores 17 if
  // the limits allow it.
  const int zoom = FieldNumber(q_, "ZOOM").value_or(18);
  const int next = ZoomStep(zoom, up);
  // At the limit the record is neither put into editing nor saved.
  if (next == zoom || !StartEditing()) return;
  if (Guard([&] { q_.FieldByName("ZOOM").setValue(next); })) copyMapPoint();
}

void TfrmLuogo::btCaricaImgClick() {
  if (!stored()) {
    plat::ShowMessage(kNoImg);
    return;
  }
  // Comes first so that the point is saved and copied before pictures are loaded for the estates,
  // the plots and the place.
  copyMapPoint();
  const int id = placeId();
  for (auto [table, word] : {std::pair{"APPEZZAMENTO", " APPEZZAMENTI"}, std::pair{"PODERE", " PODERI"}}) {
    QList<std::pair<int, int>> rows;
    // If the read fails rows stays empty, and the loop goes on with the next table.
    Guard([&] { rows = RowsOnPlace(table, id); });
    for (int i = 0; i < rows.size(); ++i) {
      lbInfoMAP->setText("CARICO IMG " + QString::number(i + 1) + " DI " + QString::number(rows.size()) + word);
      // RowsOnPlace gives the ID first and the company second, while this call takes the company
      // before the ID.
      loadImgDaMaps(table, QString::number(rows[i].second), QString::number(rows[i].first), false);
    }
  }
  lbInfoMAP->setText("CARICO LUOGO");
  loadImgDaMaps("LUOGO", "0", QString::number(id), true);
  showPlacePicture();
  lbInfoMAP->setText("CARICO IMG COMPLETATO");
}

// Hiding the panel just hides it; each showing closes the query, binds the current place and reads
// again, so new plots appear and the totals match the grid.
void TfrmLuogo::btApzClick() {
  const bool show = !pnlApz->isVisible();
  pnlApz->setVisible(show);
  btApz->setText(show ? "-  APPEZZAMENTI" : "+  APPEZZAMENTI");
  if (!show) return;
  Guard([&] {
    SQLAppPod.Close();
    SQLAppPod.ParamByName("LUOGO").setAsInteger(placeId());
    CustomOpenQuery(SQLAppPod);
    double cat = 0, col = 0, buf = 0;
    for (SQLAppPod.First(); !SQLAppPod.Eof(); SQLAppPod.Next()) {
      cat += SQLAppPod.FieldByName("SUPERFICIE_CAT").asFloat();
      col += SQLAppPod.FieldByName("SUPERFICIE_VITATA").asFloat();
      buf += SQLAppPod.FieldByName("SUPERFICIE_BUFFER").asFloat();
    }
    // The sums walked the grid's own query to its end; this puts the current row back at the top.
    SQLAppPod.First();
    const QLocale it(QLocale::Italian, QLocale::Italy);
    // Surfaces are shown without decimals and with Italian grouping: 12345.6 appears as 12.346.
    lbInfo->setText(QString::number(SQLAppPod.RecordCount()) + " App. " + "   Cat. mq " + it.toString(cat, 'f', 0) +
                    "   Col. mq " + it.toString(col, 'f', 0) + "   Buf. mq " + it.toString(buf, 'f', 0));
  });
}

void TfrmLuogo::btDocClick() {
  const bool show = !pnlDoc->isVisible();
  pnlDoc->setVisible(show);
  btDoc->setText(show ? "-  DOCUMENTI" : "+  DOCUMENTI");
  if (!show) return;
  Guard([&] {
    SQLSelDoc.Close();
    SQLSelDoc.ParamByName("LUOGO").setAsInteger(placeId());
    CustomOpenQuery(SQLSelDoc);
    lbDoc->setText("Documenti riscontrati n. " + QString::number(SQLSelDoc.RecordCount()));
  });
}

void TfrmLuogo::btFilariClick() {
  const bool show = !pnlFilari->isVisible();
  pnlFilari->setVisible(show);
  btFilari->setText(show ? "-  FILARI" : "+  FILARI");
  // The panel opens and closes in the same state, with the insert box hidden and its button
  // visible, undoing btInsModFilariClick.
  gbInsModFilari->setVisible(false);
  btInsModFilari->setVisible(true);
  btMappaFilari->setVisible(true);
  imgFilari->setVisible(true);
  if (show) refreshFilariChart();
}

void TfrmLuogo::btInsModFilariClick() {
  gbInsModFilari->setVisible(true);
  btInsModFilari->setVisible(false);
}

// Reads the series of the place again and rebuilds footer, proposal and chart. On a failed read it
// returns before touching the screen, so the previous chart stays.
void TfrmLuogo::refreshFilariChart() {
  if (!Guard([&] { filariChart = RefreshRowsChart(placeId()); })) return;
  lbFilariFoot->setText(filariChart.foot);
  // Yellow stays whatever the style: the text must not take the style's light colour.
  lbFilariFoot->setStyleSheet("background-color: yellow; color: black;");
  // The next range is proposed in the panel; without a proposal the user's own numbers are kept.
  if (filariChart.proposal) {
    eDaN->setText(QString::number(filariChart.proposal->from));
    eAN->setText(QString::number(filariChart.proposal->to));
    eNFilari->setText(QString::number(filariChart.proposal->count));
  }
  // One bar per series, in the order found.
  auto* chart = new QChart;
  auto* set = new QBarSet("Filari");
  QStringList names;
  // Values and names are appended in the same pass, as a bar and its category label are matched by
  // position.
  for (const RowSeries& s : filariChart.series) {
    *set << s.count();
    names << s.name();
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  series->setLabelsVisible(true);
  chart->addSeries(series);
  auto* axis = new QBarCategoryAxis;
  axis->append(names);
  axis->setTitleText("Serie");
  chart->addAxis(axis, Qt::AlignLeft);
  // An axis can be attached to a series only after both have been added to the chart, which fixes
  // the order of these calls.
  series->attachAxis(axis);
  auto* count = new QValueAxis;
  count->setLabelFormat("%d");
  count->setTitleText("N. Filari");
  chart->addAxis(count, Qt::AlignBottom);
  series->attachAxis(count);
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  // setChart gives the new chart to the view and releases the old one to the caller, so the old
  // one is deleted here, after the swap; otherwise each refresh would leak a chart.
  QChart* old = dbcFilari->chart();
  dbcFilari->setChart(chart);
  delete old;
  FinishChart(dbcFilari);
}

// Passes the texts as typed, without parsing them. The values are matched by position, so their
// order must follow the members of SeriesPanel.
SeriesPanel TfrmLuogo::panel() const {
  return {eDaN->text(), eAN->text(), eNFilari->text(), eCmPiante->text(), eCmPali->text(), eNTeste->text()};
}

// Creates a series of rows for the stored place; tsValori chooses between the average and the real
// calculation.
void TfrmLuogo::Button6Click() {
  if (!stored()) {
    plat::ShowMessage("Salvare il Luogo prima di inserire i Filari");
    return;
  }
  const PlaceRef place{placeId(), FieldText(q_, "NOME")};
  auto progress = [this](int n, int last) {
    lbProg->setText(QString::number(n) + "/" + QString::number(last));
    // The creation runs in this thread without going back to the event loop, so the label is
    // repainted at once; a normal update would show only at the end.
    lbProg->repaint();
  };
  // Stays false when the creation throws, so the chart is read again only after a write.
  bool wrote = false;
  Guard([&] {
    wrote = tsValori->isOn() ? CreateSeriesAverage(place, panel(), tsMoPiante->isOn(), progress)
                             : CreateSeriesReal(place, panel(), tsMoPiante->isOn(), progress);
  });
  if (wrote) refreshFilariChart();
}

void TfrmLuogo::Button4Click() {
  if (!stored()) return;
  bool done = false;
  Guard([&] { done = DeleteSeries({placeId(), FieldText(q_, "NOME")}, panel()); });
  if (done) refreshFilariChart();
}

// Both ends belong to the range: from 5 to 12 gives 12 - 5 + 1 = 8 rows. While either number
// cannot be read, the count is left as it is.
void TfrmLuogo::eDaNaNChange() {
  const std::optional<int> s = ReadWhole(eDaN->text()), e = ReadWhole(eAN->text());
  if (s && e) eNFilari->setText(QString::number(*e - *s + 1));
}

void TfrmLuogo::tsSedeClick() {
  if (StartEditing()) Guard([&] { q_.FieldByName("SEDE").setValue(tsSede->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmLuogo::dtpDataDismissioneCloseUp() {
  if (StartEditing()) Guard([&] { q_.FieldByName("DATA_DISMISSIONE").setValue(dtpDataDismissione->date()); });
}

void TfrmLuogo::lbDataDismissioneDblClick() {
  // Checked before the picker is cleared, so the picker and the record keep the same date when
  // editing is refused.
  if (!StartEditing()) return;
  dtpDataDismissione->clear();
  Guard([&] { q_.FieldByName("DATA_DISMISSIONE").clear(); });
}

void TfrmLuogo::btMappaFilariClick() {
  if (!stored()) {
    plat::ShowMessage(kNoImg);
    return;
  }
  const QString file = plat::Msg().OpenFileDialog("INSERISCI MAPPA FILARI", "Immagini|*.jpg; *.jpegs; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("Images_DB"));
  if (file.isEmpty()) return;
  // The suffix goes into the destination name and is needed again to find the picture, so it is
  // put in lower case once, here.
  const QString ext = QFileInfo(file).suffix().toLower();
  const QString dest = getFileNameEPathImgDB(AccountUtente, "FILARI", 0, placeId(), ext, "IMG1");
  // Without a moved file the record is left alone, so MAPPA_PATH does not name a picture that was
  // not stored.
  if (!CustomMoveFile(file, dest, "210x210")) return;
  loadImgDB(imgRec, AccountUtente, "FILARI", 0, placeId(), ext, "IMG1");
  // Only the file name is kept, without its folder. A click on the row map later takes just the
  // suffix from it and builds the rest from the place's ID.
  if (StartEditing()) Guard([&] { q_.FieldByName("MAPPA_PATH").setValue(QFileInfo(dest).fileName().toLower()); });
}

// Handles clicks and focus changes that the constructor's signal connections do not cover. The
// event is passed on to the base class in each case, so the widgets still behave as usual, and the
// combo completes its own loss of focus.
bool TfrmLuogo::eventFilter(QObject* o, QEvent* e) {
  if (o == cbComune && e->type() == QEvent::FocusOut) {
    cbComuneChange(false);
  } else if (o == eCoord && e->type() == QEvent::MouseButtonPress) {
    eCoordClick();
  } else if (o == imgLuogo && e->type() == QEvent::MouseButtonRelease) {
    showPlacePicture();
  } else if (o == imgFilari && e->type() == QEvent::MouseButtonRelease) {
    if (stored())
      loadImgDB(imgRec, AccountUtente, "FILARI", 0, placeId(), QFileInfo(FieldText(q_, "MAPPA_PATH")).suffix(), "IMG1");
  } else if (o == ui->lbDataDismissione && e->type() == QEvent::MouseButtonDblClick) {
    lbDataDismissioneDblClick();
  }
  return RecordEditor::eventFilter(o, e);
}

// The values must stand in the order of PlaceRecord: name, short name, account, municipality code.
QString TfrmLuogo::MissingInfo() {
  return LuogoMissing({FieldText(q_, "NOME"), FieldText(q_, "NOME_BREVE"), FieldText(q_, "ACCOUNT"),
                       FieldText(q_, "COD_NAZIONALE_COMUNE")});
}

// Pairs columns with the labels the user sees on the form, so that messages do not show column
// names; the table is built once and reused.
QString TfrmLuogo::InvalidValues() {
  static const QHash<QString, QString> labels = {{"NOME", "Descrizione"},   {"NOME_BREVE", "Nome Breve"},
                                                 {"INDIRIZZO", "Indirizzo"}, {"CAP", "CAP"},
                                                 {"PROVINCIA", "Provincia"}, {"KM_DA_SEDE", "Km da Sede"}};
  return InvalidValueLines(q_, labels);
}
