/*
 * Edits one weather station of the hardware register, writing each choice straight into the
 * current row of the shared query SQLHardware. FormShow fills the controls from that row; after
 * that a user action calls its handler, which calls StartEditing, sets the fields inside Guard and
 * redraws the icons concerned. Choosing a model drives the most: it resets sensors, switches and
 * connection from a preset and then has the device code rebuilt. SIM and battery dates also feed
 * the alerts tied to the row's id. On confirmation MissingInfo gathers the values to check, and
 * BeforeAccept posts a new row early so that its code can use the final id.
 */
#include "Hardware2.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>

#include "AlertTypes.h"
#include "AccountSql.h"
#include "Alerts.h"
#include "CFP.h"
#include "Contrast.h"
#include "DBData.h"
#include "HardwareRules.h"
#include "Messages.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "VCLEdit.h"
#include "ui_Hardware2.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

TfrmHardware2* frmHardware2 = nullptr;

namespace {
// Off only while setSensori loads the boxes, so that loading does not rewrite the list.
bool fgAggAccOnBoard = true;
}  // namespace

// The base class must be built first, because q_ is a reference to the query that record()
// returns. That query is shared, so every edit made here acts on the row SQLHardware stands on,
// while the company and place lists are queries of the window's own.
TfrmHardware2::TfrmHardware2(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLHardware")),
      ui(new Ui::TfrmHardware2),
      q_(*record()),
      aziende_(&MDBData->FDConnection, &MDBData->FDTransaction),
      luoghi_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->layout_buttons});
  setObjectName("frmHardware2");
  plat::KeepPlaces({ui->gbVisteTLC});
  setWindowState(FormSize);

  eDescrizione = ui->eDescrizione, eCodice = ui->eCodice, eFileImg = ui->eFileImg, eId = ui->eId;
  eDDNS = ui->eDDNS, ePeriodCambio = ui->ePeriodCambio, eLat = ui->eLat, eLng = ui->eLng;
  cbAzienda = ui->cbAzienda, cbLuogo = ui->cbLuogo, cbModello = ui->cbModello, cbConnessione = ui->cbConnessione;
  tsAttiva = ui->tsAttiva, tsTlc = ui->tsTlc, tsRemoto = ui->tsRemoto;
  dtpDataInst = ui->dtpDataInst, dtpSimScadenza = ui->dtpSimScadenza, dtpUltimoCambioBat = ui->dtpUltimoCambioBat;
  gbVisteTLC = ui->gbVisteTLC, gbSensori = ui->gbSensori, imgModello = ui->imgModello;
  imgConnessione = ui->imgConnessione, lbSimScadenza = ui->lbSimScadenza, Label1 = ui->Label1, Label2 = ui->Label2;
  eCoord = ui->eCoord, Button3 = ui->Button3, Button4 = ui->Button4, Button5 = ui->Button5;
  btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;
  sensorBoxes = {ui->cbTemp, ui->cbVento, ui->cbUmidita, ui->cbPluv, ui->cbUmiditaTerreno, ui->cbTempTerreno,
                 ui->cbBagnaturaFoglia, ui->cbBatteria};

  BindEdits(q_, {{eDescrizione, "DESCRIZIONE"}, {eCodice, "CODICE"}, {eFileImg, "FILE_IMG"}, {eId, "ID"},
                 {ui->eSeriale, "SERIALE"}, {ui->eSNStazione, "SN_STAZIONE"}, {ui->eSNTlc, "SN_TLC"},
                 {ui->eSNBridge, "SN_BRIDGE"}, {eDDNS, "DDNS"}, {ui->eUID, "UID"}, {ui->eDevEui, "DEV_EUI"},
                 {ui->eAppEui, "APP_EUI"}, {ui->eAppKey, "APP_KEY"}, {ui->eSimNumTel, "SIM_NUM_TEL"},
                 {ui->eSimPin, "SIM_PIN"}, {ui->eSimPuk, "SIM_PUK"}, {ui->eSimSeriale, "SIM_SERIALE"},
                 {ui->eVista1, "TLC_NOME_VISTA1"}, {ui->eVista2, "TLC_NOME_VISTA2"}, {ui->eVista3, "TLC_NOME_VISTA3"},
                 {ui->eVista4, "TLC_NOME_VISTA4"}, {ui->eVista5, "TLC_NOME_VISTA5"}, {ui->eVista6, "TLC_NOME_VISTA6"},
                 {ePeriodCambio, "PERIODICITA_CAMBIO_BAT"}, {eLat, "LAT"}, {eLng, "LNG"},
                 {ui->eModello, "MODELLO"}, {ui->eConnessione, "CONNESSIONE"}, {ui->eAttiva, "ATTIVO"},
                 {ui->eTlc, "WEBCAM"}, {ui->eRemoto, "RIAVVIO_REMOTO"}, {ui->eAcceOnBoard, "ACCE_ONBOARD"},
                 {ui->eDataInst, "DATA_INSTALLAZIONE"}, {ui->eSimScadenza, "SIM_SCADENZA"},
                 {ui->eUltimoCambioBat, "DATA_ULT_CAMBIO_BAT"}, {ui->eTipo, "TIPO_HDW"}, {ui->eAccount, "ACCOUNT"}});
  ui->reNote->setDataSource(&q_);
  ui->reNote->setDataField("NOTE");
  // These edits tie columns to the form without being shown; the user works on the combos,
  // switches, pickers and boxes instead. The handlers write those columns through q_, so a new
  // visible control needs its own write to the row.
  for (QWidget* w : QList<QWidget*>{ui->eModello, ui->eConnessione, ui->eAttiva, ui->eTlc, ui->eRemoto,
                                    ui->eAcceOnBoard, ui->eDataInst, ui->eSimScadenza, ui->eUltimoCambioBat,
                                    ui->eTipo, ui->eAccount})
    w->setVisible(false);
  for (plat::DbEdit* e : {eCodice, eFileImg}) e->setToolTip("Pulsante Dx del Mouse per copiare il codice");
  eId->setReadOnly(true);
  // Whatever is typed stays in the edit: the save refuses what is no number.
  InstallDecimalComma(eLat);
  InstallDecimalComma(eLng);
  eCoord->setText("Incolla_Posizione_Rilevata_da_Maps");
  eCoord->installEventFilter(this);

  aziende_.setSQL(regdata::AziendeProprieSQL());
  luoghi_.setSQL(regdata::LuoghiSQL());
  for (DbQuery* l : {&aziende_, &luoghi_})
    Guard([&] { accsql::Reopen(*l); });
  for (auto [cb, list, field] : {std::tuple{cbAzienda, &aziende_, "AZIENDA"}, std::tuple{cbLuogo, &luoghi_, "LUOGO"}}) {
    cb->setListSource(list);
    cb->setListField("NOME_BREVE");
    cb->setDataSource(&q_);
    cb->setDataField(field);
  }
  cbModello->addItems(Hardware2Models());
  cbConnessione->addItems(Hardware2Connections());
  // Adding items to an empty combo makes Qt select the first one. Going back to -1 keeps a model
  // or connection from appearing chosen before FormShow reads the row.
  cbModello->setCurrentIndex(-1);
  cbConnessione->setCurrentIndex(-1);

  for (const auto& [p, col] : {std::pair{dtpDataInst, 0}, std::pair{dtpSimScadenza, 1}, std::pair{dtpUltimoCambioBat, 2}}) {
    plat::DatePicker* picker = p;
    connect(picker, &plat::DatePicker::clicked, this, [picker] { DTPFormatData(picker); });
    connect(picker, &plat::DatePicker::closeUp, this, [this, picker] { dateCloseUp(picker); });
  }
  for (QLabel* l : {Label1, lbSimScadenza, Label2}) l->installEventFilter(this);
  // QCheckBox::clicked and QComboBox::activated fire on user action only, not on setChecked or
  // setCurrentIndex. Code that changes these controls itself must therefore call the handler as
  // well, as cbModelloSelect does.
  for (QCheckBox* b : sensorBoxes) connect(b, &QCheckBox::clicked, this, [this, b] { sensorClick(b); });
  connect(cbModello, &QComboBox::activated, this, &TfrmHardware2::cbModelloSelect);
  connect(cbConnessione, &QComboBox::activated, this, &TfrmHardware2::cbConnessioneSelect);
  connect(cbLuogo, &QComboBox::activated, this, &TfrmHardware2::cbLuogoClick);
  connect(tsAttiva, &plat::ToggleSwitch::clicked, this, &TfrmHardware2::tsAttivaClick);
  connect(tsTlc, &plat::ToggleSwitch::clicked, this, &TfrmHardware2::tsTlcClick);
  connect(tsRemoto, &plat::ToggleSwitch::clicked, this, &TfrmHardware2::tsRemotoClick);
  // The icon and caption hang on toggled, apart from the clicked handlers that write the row, so
  // repainting a switch stores nothing.
  for (plat::ToggleSwitch* ts : {tsAttiva, tsTlc, tsRemoto})
    connect(ts, &plat::ToggleSwitch::toggled, this, [this, ts] { showSwitch(ts); });
  connect(ePeriodCambio, &QLineEdit::editingFinished, this, &TfrmHardware2::ePeriodCambioExit);
  connect(Button3, &QPushButton::clicked, this, &TfrmHardware2::Button3Click);
  // Both copy buttons take the value from the row, not from the edit on screen; without a row the
  // clipboard receives an empty text.
  connect(Button4, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text("CODICE")); });
  connect(Button5, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text("FILE_IMG")); });
  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmHardware2::~TfrmHardware2() {
  // The global pointer is cleared only if it names this window, so closing one window does not
  // drop the pointer to another.
  if (frmHardware2 == this) frmHardware2 = nullptr;
}

// An empty query still counts as having a row while inserting, which covers the first station
// entered in an empty register.
bool TfrmHardware2::hasRow() const { return q_.Active() && (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert); }

QString TfrmHardware2::text(const char* field) const { return hasRow() ? FieldText(q_, field) : QString(); }

void TfrmHardware2::loadImg(QLabel* l, const QString& file, const QString& folder) {
  // An empty file name or a file that does not exist clears the label, so the picture of an
  // earlier choice cannot linger. The name is kept in the imageFile property in either case.
  const QString path = file.isEmpty() ? QString() : HardwareIcon(file, folder);
  if (!path.isEmpty() && QFile::exists(path))
    l->setPixmap(QPixmap(path));
  else
    l->clear();
  l->setProperty("imageFile", file);
}

// ---------------------------------------------------------------- show

void TfrmHardware2::FormShow() {
  // Defaults are given only to a row that already carries changes, and only where the field is
  // blank. Opening an untouched station to look at it therefore does not mark it as modified.
  if (q_.modified())
    Guard([&] {
      if (FieldBlank(q_, "ATTIVO")) q_.FieldByName("ATTIVO").setValue("TRUE");
      if (FieldBlank(q_, "TIPO_HDW")) q_.FieldByName("TIPO_HDW").setValue("STAZIONE METEO");
    });
  // The flag belongs to the whole file, not to one window, so it is put back to a known state at
  // each show.
  fgAggAccOnBoard = true;
  if (q_.state() != DbQuery::dsInsert && hasRow()) setSensori();
  DBEdit_TO_ALL(this);
  for (auto [cb, field] : {std::pair{cbModello, "MODELLO"}, std::pair{cbConnessione, "CONNESSIONE"}}) {
    // A stored text that is not in the list gives index -1 and shows no choice, but the row keeps
    // its value until the user picks something. The blocker keeps this loading from reaching
    // listeners as a change.
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(cb->findText(text(field)));
  }
  gbVisteTLC->setVisible(tsTlc->isOn());
  for (plat::ToggleSwitch* ts : {tsAttiva, tsTlc, tsRemoto}) showSwitch(ts);
  eDescrizione->setFocus();
}

void TfrmHardware2::setSensori() {
  // Runs before FormShow has set the combos, which is why the model and connection pictures are
  // taken from the row's fields and not from the texts on screen.
  fgAggAccOnBoard = false;
  loadImgModello(text("MODELLO"));
  loadImgConnessione(text("CONNESSIONE"));
  const QString list = text("ACCE_ONBOARD");
  for (int i = 0; i < sensorBoxes.size(); ++i) {
    // Box i and entry i of Sensors() must describe the same sensor. Changing the order of
    // sensorBoxes or of that table alone would store one sensor's code under another's box.
    sensorBoxes[i]->setChecked(HasSensor(list, Sensors()[i].code));
    showSensor(i);
  }
  fgAggAccOnBoard = true;
}

void TfrmHardware2::showSensor(int i) {
  const SensorDef& s = Sensors()[i];
  // The label is found by name: a box called cbTemp loses its first two letters and leads to
  // imgTemp. A sensor numbered 3 then shows 3.png when ticked and 3_OFF.png when not. A box
  // without such a label is left without an icon.
  auto* img = findChild<QLabel*>("img" + QString(s.box).mid(2));
  if (!img) return;
  loadImg(img, QString::number(s.number) + (sensorBoxes[i]->isChecked() ? ".png" : "_OFF.png"));
  img->setToolTip(s.hint);
}

void TfrmHardware2::showSwitch(plat::ToggleSwitch* ts) {
  const bool on = ts->isOn();
  QLabel* caption = ts == tsAttiva ? ui->lbAttiva : ts == tsTlc ? ui->lbTlc : ui->lbRemoto;
  QLabel* img = ts == tsAttiva ? ui->imgAttiva : ts == tsTlc ? ui->imgTlc : ui->imgRemoto;
  // Green or red, lightened as far as the dark panel needs to read it.
  const QColor colour =
      plat::LegibleOn(on ? QColor(0, 128, 0) : QColor(Qt::red), caption->palette().color(QPalette::Window), 4.5);
  caption->setStyleSheet("color: " + colour.name() + ";");
  if (ts == tsTlc)
    loadImg(img, on ? "telecamera.png" : "KO.png");
  else
    loadImg(img, on ? "Ok.png" : "Ko.png", "IconeProgramma");
}

// ---------------------------------------------------------------- editing

void TfrmHardware2::setSwitch(plat::ToggleSwitch* ts, bool on) {
  // Meant for tsTlc and tsRemoto only: any switch other than tsTlc is written to RIAVVIO_REMOTO. A
  // switch already in the wanted position returns at once and leaves the row alone.
  if (ts->isOn() == on) return;
  ts->setOn(on);
  // The code is built once the model's connection is chosen, not half-way.
  if (!StartEditing()) return;
  Guard([&] { q_.FieldByName(ts == tsTlc ? "WEBCAM" : "RIAVVIO_REMOTO").setValue(on ? "TRUE" : "FALSE"); });
}

void TfrmHardware2::cbModelloSelect() {
  const QString model = cbModello->currentText();
  if (!StartEditing()) return;
  // If the model cannot be written, the method stops before sensors, switches and connection are
  // changed, so they do not follow a model the row does not hold.
  if (!Guard([&] { q_.FieldByName("MODELLO").setValue(TextOrNull(model)); })) return;
  loadImgModello(model);
  const ModelPreset p = PresetOfModel(model);
  gbVisteTLC->setVisible(p.viewsBox);
  // Boxes cleared first, then ticked in the preset's order, each as a click.
  for (int i = 0; i < sensorBoxes.size(); ++i)
    if (sensorBoxes[i]->isChecked() && !p.sensors.contains(Sensors()[i].code)) {
      sensorBoxes[i]->setChecked(false);
      sensorClick(sensorBoxes[i]);
    }
  for (const QString& code : p.sensors)
    for (int i = 0; i < sensorBoxes.size(); ++i)
      if (Sensors()[i].code == code && !sensorBoxes[i]->isChecked()) {
        sensorBoxes[i]->setChecked(true);
        sensorClick(sensorBoxes[i]);
      }
  // Both switches go off first, so that moving from a model with camera and restart to one without
  // them leaves neither set.
  setSwitch(tsTlc, false);
  setSwitch(tsRemoto, false);
  cbConnessione->setCurrentIndex(cbConnessione->findText(p.connection));
  if (p.cameraAndRestart) {
    setSwitch(tsTlc, true);
    setSwitch(tsRemoto, true);
  }
  gbVisteTLC->setVisible(p.viewsBox);
  // Setting the index in code does not fire activated, so the handler is called by hand to store
  // the connection and load its picture. The code comes last because creaCodice reads the model,
  // the connection and the camera switch from the controls.
  cbConnessioneSelect();
  creaCodice();
}

void TfrmHardware2::cbConnessioneSelect() {
  if (!StartEditing()) return;
  const QString c = cbConnessione->currentText();
  Guard([&] { q_.FieldByName("CONNESSIONE").setValue(TextOrNull(c)); });
  loadImgConnessione(c);
}

void TfrmHardware2::loadImgModello(const QString& model) { loadImg(imgModello, ModelImage(model)); }

void TfrmHardware2::loadImgConnessione(const QString& connection) {
  loadImg(imgConnessione, ConnectionImage(connection));
}

void TfrmHardware2::cbLuogoClick() { creaCodice(); }

void TfrmHardware2::creaCodice() {
  if (!StartEditing()) return;
  Guard([&] {
    const QString id = text("ID");
    // Place and model are taken from the combo texts, the id from the row. When no code can be
    // built, the picture name is cleared too, so that it does not outlive the code.
    const QString code = DeviceCode(AccountUtente, id, cbLuogo->currentText(), cbModello->currentText());
    if (code.isEmpty()) {
      q_.FieldByName("CODICE").setValue(QString(""));
      q_.FieldByName("FILE_IMG").clear();
      return;
    }
    q_.FieldByName("CODICE").setValue(code);
    // For any other connection the picture name already in the row is left as it is.
    if (cbConnessione->currentText() != "METEO BRIDGE") return;
    if (tsTlc->isOn()) {
      // On 15 March 2024 the date arguments are 2024, 3, 15, then 11 for the ISO week and 5 for
      // Friday, as Qt counts days from Monday as 1.
      const QDate d = QDate::currentDate();
      q_.FieldByName("FILE_IMG").setValue(
          getBuildFileImageTLC(id, "LIVE", d.year(), d.month(), d.day(), d.weekNumber(), d.dayOfWeek(), 0, 1));
    } else {
      q_.FieldByName("FILE_IMG").clear();
    }
  });
}

void TfrmHardware2::setAcceOnBoard(QCheckBox* box, const QString& code) {
  // The box must already show its new state, since that state decides between adding the code and
  // removing it. While setSensori holds the flag off, nothing is written.
  if (!fgAggAccOnBoard || !StartEditing()) return;
  Guard([&] {
    const QString list = text("ACCE_ONBOARD");
    const QString now = box->isChecked() ? AddSensor(list, code, '|') : RemoveSensor(list, code, '|');
    q_.FieldByName("ACCE_ONBOARD").setValue(TextOrNull(now));
  });
}

void TfrmHardware2::sensorClick(QCheckBox* box) {
  const int i = sensorBoxes.indexOf(box);
  if (i < 0) return;
  setAcceOnBoard(box, Sensors()[i].code);
  showSensor(i);
}

void TfrmHardware2::tsAttivaClick() {
  if (StartEditing()) Guard([&] { q_.FieldByName("ATTIVO").setValue(tsAttiva->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmHardware2::tsTlcClick() {
  if (StartEditing()) Guard([&] { q_.FieldByName("WEBCAM").setValue(tsTlc->isOn() ? "TRUE" : "FALSE"); });
  // Here the camera views follow the switch, whereas after a model choice they follow the preset.
  // The code is rebuilt because with METEO BRIDGE the switch decides whether there is a picture
  // name.
  gbVisteTLC->setVisible(tsTlc->isOn());
  creaCodice();
}

void TfrmHardware2::tsRemotoClick() {
  if (StartEditing()) Guard([&] { q_.FieldByName("RIAVVIO_REMOTO").setValue(tsRemoto->isOn() ? "TRUE" : "FALSE"); });
}

// ---------------------------------------------------------------- dates and position

void TfrmHardware2::dateCloseUp(plat::DatePicker* picker) {
  // Closing a picker that is still blank stores nothing, so just looking at the calendar neither
  // dates the row nor creates an alert.
  if (picker->isBlank() || !StartEditing()) return;
  const QDate d = picker->date();
  const char* col = picker == dtpDataInst ? "DATA_INSTALLAZIONE"
                    : picker == dtpSimScadenza ? "SIM_SCADENZA"
                                               : "DATA_ULT_CAMBIO_BAT";
  // The alert is touched only after the row has taken the date. The installation date has no
  // alert.
  if (!Guard([&] { q_.FieldByName(col).setValue(d); })) return;
  if (picker == dtpSimScadenza) upsertAlert(alerttypes::kScadenzaSim, d);
  if (picker == dtpUltimoCambioBat) upsertAlert(alerttypes::kCambioBatterie, d);
}

void TfrmHardware2::upsertAlert(int type, const QDate& date) {
  const QString id = text("ID");
  // An id containing a minus sign is provisional, as BeforeAccept also assumes, and an alert tied
  // to it would point to no final row. So "-3" returns here, while "27" is passed on as FromId 27.
  if (!date.isValid() || id.isEmpty() || id.contains('-')) return;
  Guard([&] {
    InserisciAggiornaAlert({.Descrizione = text("DESCRIZIONE"),
                            .FromTable = "HARDWARE",
                            .DataScadenza = date,
                            .FromId = id.toInt(),
                            .IDTipoAlert = type,
                            .Azienda = cbAzienda->keyValue()});
    updateDocumentiAlert("HARDWARE", id, type, date);
  });
}

void TfrmHardware2::ePeriodCambioExit() {
  if (!dtpUltimoCambioBat->isBlank()) upsertAlert(alerttypes::kCambioBatterie, dtpUltimoCambioBat->date());
}

void TfrmHardware2::dateLabelDblClick(QLabel* label) {
  plat::DatePicker* picker = label == Label1 ? dtpDataInst : label == lbSimScadenza ? dtpSimScadenza : dtpUltimoCambioBat;
  const char* col = label == Label1 ? "DATA_INSTALLAZIONE" : label == lbSimScadenza ? "SIM_SCADENZA" : "DATA_ULT_CAMBIO_BAT";
  // For the SIM and battery dates the linked documents and alert are dealt with first, and a false
  // answer leaves the date standing. Label1 skips this, as its date never gets an alert here.
  if (label != Label1 &&
      !eliminaDocumentoeAlertdtpDATA("HARDWARE", text("ID"), label == lbSimScadenza ? alerttypes::kScadenzaSim
                                                                                      : alerttypes::kCambioBatterie))
    return;
  if (!StartEditing()) return;
  picker->setFormat(QString());
  Guard([&] { q_.FieldByName(col).clear(); });
}

void TfrmHardware2::Button3Click() {
  if (!StartEditing()) return;
  const QString t = eCoord->text();
  Guard([&] {
    // The word tested for is part of the prompt put in eCoord by the constructor. Pressing the
    // button with that prompt or with an empty box therefore removes both coordinates.
    if (t.trimmed().isEmpty() || t.contains("Incolla")) {
      q_.FieldByName("LAT").clear();
      q_.FieldByName("LNG").clear();
      return;
    }
    const QString ll = getLAT_LNG_FromString(t);
    q_.FieldByName("LAT").setValue(CsvCol(ll, ";", 1).replace(',', '.').toDouble());
    q_.FieldByName("LNG").setValue(CsvCol(ll, ";", 2).replace(',', '.').toDouble());
  });
}

bool TfrmHardware2::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick)
    for (QLabel* l : {Label1, lbSimScadenza, Label2})
      if (o == l) {
        dateLabelDblClick(l);
        return true;
      }
  // Selecting everything lets a pasted position replace the prompt in one go. It waits for the
  // release because the press itself places the cursor and would undo the selection. The event
  // still goes on to the base class.
  if (o == eCoord && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
    eCoord->selectAll();
  return RecordEditor::eventFilter(o, e);
}

// ---------------------------------------------------------------- close

QString TfrmHardware2::MissingInfo() {
  // Without a row there is nothing to complain about. Null keys of company and place become empty
  // texts, and the camera state comes from the switch rather than from the WEBCAM field.
  if (!hasRow()) return {};
  Hardware2Record r;
  r.descrizione = text("DESCRIZIONE");
  r.azienda = cbAzienda->keyValue().isNull() ? QString() : cbAzienda->keyValue().toString();
  r.luogo = cbLuogo->keyValue().isNull() ? QString() : cbLuogo->keyValue().toString();
  r.modello = text("MODELLO");
  r.connessione = text("CONNESSIONE");
  r.sensori = text("ACCE_ONBOARD");
  r.ddns = text("DDNS");
  r.camera = tsTlc->isOn();
  return Hardware2Missing(r);
}

bool TfrmHardware2::BeforeAccept() {
  bool ok = true;
  // A new station gets its final id from the database, and with it its code.
  if (q_.state() == DbQuery::dsInsert && (text("ID").isEmpty() || text("ID").contains(QLatin1Char('-')))) {
    // The row must be posted before creaCodice runs: with a provisional id "-5" the code would be
    // built on "-5" and not on, say, the final "128". A failed post keeps the window open.
    ok = Guard([&] { q_.Post(); });
    if (!ok) return false;
    creaCodice();
  }
  // Rebuilding the code puts the row just posted back into editing, so a new station may need this
  // second post. The transaction is committed here only when storeOnConfirm is set; otherwise the
  // pending change stays in the shared query.
  if (storeOnConfirm && q_.modified())
    return Guard([&] {
      q_.Post();
      CustomCommitTransaction(MDBData->FDTransaction);
    });
  return ok;
}

void OpenHardware2(QWidget* owner, plat::DbGrid* grid) {
  OpenForm(
      [grid](QWidget* o) -> QDialog* {
        auto* f = new TfrmHardware2(o);
        // Without a grid no caller is there to store the row, so the window does it on
        // confirmation. The flag has to be set before the dialog is handed back to OpenForm.
        f->storeOnConfirm = grid == nullptr;
        return f;
      },
      grid, owner);
}
