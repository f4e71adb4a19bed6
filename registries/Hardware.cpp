/*
 * Edits one device on the current row of the shared query SQLHardware, with its place, sensors,
 * dates, picture and documents. The kind of device drives the window: choosing it clears the
 * columns that depend on it, refills the models and hubs, and VisualizzaComponenti shows the
 * groups that apply. The place narrows step by step from company to locality to holding to plot,
 * through FiltraTerreni. SIM expiry and battery change dates are kept in step with alerts and with
 * the documents list, in both directions. Handlers call StartEditing before they write to the row,
 * and BeforeAccept posts and commits it.
 */
#include "Hardware.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QTimer>
#include <QToolButton>
#include <QPixmap>
#include <algorithm>

#include "AlertTypes.h"
#include "AccountSql.h"
#include "Alerts.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentiSel.h"
#include "HardwareRules.h"
#include "Messages.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_Hardware.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {
// Off only while the window loads the boxes; separate from the device editor's.
bool fgAggAccOnBoard = true;

// Icon file and folder for a sensor's ticked state, then the same pair for its clear state;
// showSensor passes one pair to HardwareIcon.
struct SensorLook {
  const char* on;
  const char* onFolder;
  const char* off;
  const char* offFolder;
};
// Icons of the seven sensors, ticked and clear, in the order of RegisterSensorCodes().
const SensorLook kLooks[] = {
    {"TERMOMETRO SF 32x32.png", "Hardware", "TERMOMETRO SF 32x32 GREY.png", "Hardware"},
    {"ANEMOMETRO SF 32x32.png", "Hardware", "ANEMOMETRO SF 32x32 GREY.png", "Hardware"},
    {"SENSORE UMIDITA SF 32x32.png", "Hardware", "SENSORE UMIDITA SF 32x32 GREY.png", "Hardware"},
    {"PLUVIOMETRO SF 32x32.png", "Hardware", "PLUVIOMETRO SF 32x32 GREY.png", "Hardware"},
    {"UMIDITA TERRENO SF 32x32.png", "Hardware", "na.png", "IconeMeteo"},
    {"TEMP_MAX.png", "IconeMeteo", "na.png", "IconeMeteo"},
    {"bagnatura1.png", "IconeMeteo", "na.png", "IconeMeteo"},
};
}  // namespace

TfrmHardware::TfrmHardware(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLHardware")),
      ui(new Ui::TfrmHardware),
      q_(*record()),
      aziende_(&MDBData->FDConnection, &MDBData->FDTransaction),
      fornitori_(&MDBData->FDConnection, &MDBData->FDTransaction),
      poderi_(&MDBData->FDConnection, &MDBData->FDTransaction),
      appezzamenti_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->layout_buttons});
  setObjectName("frmHardware");
  setWindowState(FormSize);

  // Copies of the pointers made by setupUi, so this block has to come after it and before the
  // bindings and connections that use the members.
  eCodice = ui->eCodice, eDescrizione = ui->eDescrizione, eId = ui->eId, eLat = ui->eLat, eLng = ui->eLng;
  ePeriodCambio = ui->ePeriodCambio, eDDNS = ui->eDDNS, eNomeFileGen = ui->eNomeFileGen;
  cbTipoHdw = ui->cbTipoHdw, cbModello = ui->cbModello, cbHdwRiferimento = ui->cbHdwRiferimento;
  cbLocalita = ui->cbLocalita, cbFilterByAzienda = ui->cbFilterByAzienda, cbFornitore = ui->cbFornitore;
  cbFilterByPodere = ui->cbFilterByPodere, cbFilterByAppezzamento = ui->cbFilterByAppezzamento;
  cbAtrdiRif = ui->cbAtrdiRif, tsAttivo = ui->tsAttivo, tsMotorizzata = ui->tsMotorizzata;
  dtpDataAcq = ui->dtpDataAcq, dtpSimScadenza = ui->dtpSimScadenza, dtpUltimoCambioBat = ui->dtpUltimoCambioBat;
  gbIP = ui->gbIP, gbSIM = ui->gbSIM, gbPosizione = ui->gbPosizione, gbAccessori = ui->gbAccessori;
  gbBatteria = ui->gbBatteria, gbPnlOnBoard = ui->gbPnlOnBoard, gbVisteTLC = ui->gbVisteTLC;
  gbCaricaConsulta = ui->gbCaricaConsulta, gbImg = ui->gbImg, lbModello = ui->lbModello, lbHdwRif = ui->lbHdwRif;
  lbAzienda = ui->lbAzienda, lbAttivo = ui->lbAttivo, lbLat = ui->lbLat, lbLng = ui->lbLng, Label57 = ui->Label57;
  lbSimScadenza = ui->lbSimScadenza, Label14 = ui->Label14, imgHdw = ui->imgHdw;
  rbLive = ui->rbLive, rbGiorno = ui->rbGiorno, rbMese = ui->rbMese, rbAnno = ui->rbAnno;
  cbEstensione = ui->cbEstensione, cbOra = ui->cbOra, cbPosizione = ui->cbPosizione, cbTipoFile = ui->cbTipoFile;
  mMemo = ui->mMemo, btCaricaDaFile = ui->btCaricaDaFile, btCreaNomeFile = ui->btCreaNomeFile;
  btCreaPaccoFile = ui->btCreaPaccoFile, btClearMemo = ui->btClearMemo, btConferma = ui->btConferma;
  btAnnulla = ui->btAnnulla;
  // The position in this list is the key shared with kLooks and RegisterSensorCodes(): box 0 takes
  // icon 0 and code 0. Adding or moving a box means changing all three alike.
  sensorBoxes = {ui->cbTemp, ui->cbVento, ui->cbUmidita, ui->cbPluv, ui->cbUmiditaTerreno, ui->cbTempTerreno,
                 ui->cbBagnaturaFoglia};

  // Several of these edits are hidden below. They carry columns the user changes through a combo,
  // a date picker, a switch or the sensor boxes.
  BindEdits(q_, {{eCodice, "CODICE"}, {eDescrizione, "DESCRIZIONE"}, {eId, "ID"}, {ui->eNote, "NOTE"},
                 {ui->eCosto, "PREZZO_ACQUISTO"}, {ui->eIp, "IP"}, {ui->eUserName, "USERNAME"},
                 {ui->ePassword, "PWD"}, {ui->eSeriale, "SERIALE"}, {ui->eSimNumTel, "SIM_NUM_TEL"},
                 {ui->eSimPin, "SIM_PIN"}, {ui->eSimPuk, "SIM_PUK"}, {ui->eSimSeriale, "SIM_SERIALE"},
                 {ePeriodCambio, "PERIODICITA_CAMBIO_BAT"}, {eLat, "LAT"}, {eLng, "LNG"},
                 {ui->eVista1, "TLC_NOME_VISTA1"}, {ui->eVista2, "TLC_NOME_VISTA2"}, {ui->eVista3, "TLC_NOME_VISTA3"},
                 {ui->eVista4, "TLC_NOME_VISTA4"}, {ui->eVista5, "TLC_NOME_VISTA5"}, {ui->eVista6, "TLC_NOME_VISTA6"},
                 {eNomeFileGen, "NOMEFILE_GEN"}, {ui->eTipo, "TIPO_HDW"}, {ui->eModello, "MODELLO"},
                 {ui->eHdwRif, "HDW_DI_RIF"}, {ui->eHdwRifDesc, "HDW_DI_RIF_DESC"}, {ui->eLuogo, "LUOGO"},
                 {ui->eDataAcq, "DATA_ACQUISTO"}, {ui->eSimScadenza, "SIM_SCADENZA"},
                 {ui->eUltimoCambioBat, "DATA_ULT_CAMBIO_BAT"}, {ui->eAttivo, "ATTIVO"},
                 {ui->eMotorizzata, "TLC_MOTORIZZATA"}, {eDDNS, "DDNS"}, {ui->eAcceOnBoard, "ACCE_ONBOARD"}});
  // The code is not typed: cbTipoHdwSelect draws it when the kind of a new device is chosen.
  eCodice->setEnabled(false);
  // The file name is the buttons' own: confirming a station builds it again,
  // so a name typed there would be lost without a word.
  eNomeFileGen->setReadOnly(true);
  for (QWidget* w : QList<QWidget*>{ui->eTipo, ui->eModello, ui->eHdwRif, ui->eHdwRifDesc, ui->eLuogo, ui->eDataAcq,
                                    ui->eSimScadenza, ui->eUltimoCambioBat, ui->eAttivo, ui->eMotorizzata,
                                    ui->eAcceOnBoard, cbAtrdiRif})
    w->setVisible(false);
  // Whatever is typed stays in the edit: the save refuses what is no number.
  InstallDecimalComma(eLat);
  InstallDecimalComma(eLng);
  InstallDecimalComma(ui->eCosto);

  aziende_.setSQL(regdata::AziendeProprieSQL());
  fornitori_.setSQL(regdata::FornitoriSQL());
  poderi_.setSQL(regdata::PoderiSQL());
  appezzamenti_.setSQL(regdata::AppezzamentiSQL());
  // A Guard for each list, so that one that fails to open does not keep the others from opening.
  for (DbQuery* l : {&aziende_, &fornitori_, &poderi_, &appezzamenti_})
    Guard([&] { accsql::Reopen(*l); });
  // Each row pairs a combo with its list, the column it displays and the device column it writes.
  for (auto [cb, list, listField, field] :
       {std::tuple{cbFilterByAzienda, &aziende_, "NOME_BREVE", "AZIENDA"},
        std::tuple{cbFornitore, &fornitori_, "DENOMINAZIONE", "FORNITORE"},
        std::tuple{cbFilterByPodere, &poderi_, "NOME", "PODERE"},
        std::tuple{cbFilterByAppezzamento, &appezzamenti_, "NOME", "APPEZZAMENTO"}}) {
    cb->setListSource(list);
    cb->setListField(listField);
    cb->setDataSource(&q_);
    cb->setDataField(field);
  }
  cbTipoHdw->addItems(HardwareKinds());
  cbTipoHdw->setCurrentIndex(-1);
  cbEstensione->addItems({"jpeg", "html", "csv"});
  cbOra->addItems({"00", "08", "12", "17"});
  for (int i = 1; i <= 10; ++i) cbPosizione->addItem(QString::number(i));
  cbTipoFile->addItems({"CON VALORI", "CON VARIABILI"});

  // Documents of the device.
  DbQuery& docs = MDBData->Q("SQLSelDoc");
  // The group box must have a grid layout in the form, because the navigator and the documents
  // grid built here are placed in its rows 0 and 1.
  auto* box = qobject_cast<QGridLayout*>(gbCaricaConsulta->layout());
  DBNavDoc = new plat::DbNavigator(gbCaricaConsulta);
  DBNavDoc->setObjectName("DBNavDoc");
  dbgSelDoc = new plat::DbGrid(gbCaricaConsulta);
  dbgSelDoc->setObjectName("dbgSelDoc");
  box->addWidget(DBNavDoc, 0, 0);
  box->addWidget(dbgSelDoc, 1, 0);
  // docs is a query shared through MDBData, not owned by the window; refreshDocs points it at this
  // device.
  dbgSelDoc->setDataSource(&docs);
  dbgSelDoc->setColumns({"TIPO_DOCUMENTO", "DATA_SCADENZA", "IMPORTO", "NOTE", "FORMATO_FILE"},
                        {"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"});
  SetColorGrid(dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  DBNavDoc->setDataSource(&docs);
  DBNavDoc->setVisibleButtons({plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit});
  // Deleting goes through eliminaDocumentoeAlert, which handles the document together with its
  // alert, and answers false; the other buttons answer true.
  DBNavDoc->setBeforeAction([&docs](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbDelete) {
      eliminaDocumentoeAlert(docs);
      return false;
    }
    return true;
  });
  // Insert and edit open the document window with this device's name, company and ID. Once it
  // returns, documentReturned carries a changed deadline back to the matching date.
  connect(DBNavDoc, &plat::DbNavigator::clicked, this, [this](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbInsert && b != plat::DbNavigator::nbEdit) return;
    const QPoint at = gbCaricaConsulta->mapToGlobal(QPoint(-80, 0));
    OpenDocumentiSel(this, at.x(), at.y(), "HARDWARE", text("DESCRIZIONE"), text("AZIENDA").toInt(),
                     text("ID").toInt());
    documentReturned();
  });
  connect(dbgSelDoc, &QAbstractItemView::doubleClicked, this, [&docs](const QModelIndex& i) {
    if (i.row() < 0 || i.row() >= docs.RecordCount()) return;
    RecordEditor::Guard([&] { ShowDoc(docs, nullptr, docs.FieldByName("FORMATO_FILE").asString()); });
  });

  // The documents box, built here, comes in its place before the picture.
  QList<QWidget*> nav;
  // A button the navigator does not have is skipped, so the tab chain gets no null pointer.
  for (auto b : {plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit})
    if (QWidget* w = DBNavDoc->button(b)) nav << w;
  QList<QWidget*> chain{cbTipoHdw, eId, eDescrizione, tsAttivo, cbModello, cbHdwRiferimento, cbFilterByAzienda,
                        cbFornitore, ui->eCosto, dtpDataAcq, cbLocalita, cbFilterByPodere, cbFilterByAppezzamento,
                        eLat, eLng, ui->eIp, ui->eUserName, ui->ePassword, ui->eSeriale, ui->eSimNumTel, ui->eSimPin,
                        ui->eSimPuk, ui->eSimSeriale, dtpSimScadenza, eDDNS, dtpUltimoCambioBat, ePeriodCambio,
                        ui->eVista1, ui->eVista2, ui->eVista3, ui->eVista4, ui->eVista5, ui->eVista6, tsMotorizzata};
  for (QCheckBox* b : sensorBoxes) chain << b;
  chain << nav << dbgSelDoc << btCaricaDaFile << rbLive << rbGiorno << rbMese << rbAnno << cbEstensione << cbOra
        << cbPosizione << cbTipoFile << btCreaNomeFile << btCreaPaccoFile << btClearMemo << eNomeFileGen << mMemo
        << ui->eNote << btConferma << btAnnulla;
  SetTabChain(chain);

  for (plat::DatePicker* p : {dtpDataAcq, dtpSimScadenza, dtpUltimoCambioBat}) {
    // The picker is captured by value: p belongs to the loop and is gone by the time a signal
    // arrives.
    connect(p, &plat::DatePicker::clicked, this, [p] { DTPFormatData(p); });
    connect(p, &plat::DatePicker::closeUp, this, [this, p] { dateCloseUp(p); });
  }
  // QLabel has no double-click signal, so eventFilter watches these three labels for it.
  for (QLabel* l : {Label57, lbSimScadenza, Label14}) l->installEventFilter(this);
  // clicked comes from the user and not from setChecked, so the ticks FormShow sets do not come
  // back here as changes.
  for (QCheckBox* b : sensorBoxes) connect(b, &QCheckBox::clicked, this, [this, b] { sensorClick(b); });
  connect(cbTipoHdw, &QComboBox::activated, this, &TfrmHardware::cbTipoHdwSelect);
  connect(cbHdwRiferimento, &QComboBox::activated, this, &TfrmHardware::cbHdwRiferimentoSelect);
  connect(cbFilterByAzienda, &QComboBox::activated, this, &TfrmHardware::cbFilterByAziendaClick);
  connect(cbLocalita, &QComboBox::activated, this, &TfrmHardware::cbLocalitaSelect);
  connect(cbFilterByPodere, &QComboBox::activated, this, &TfrmHardware::cbFilterByPodereClick);
  connect(eDescrizione, &QLineEdit::editingFinished, this, &TfrmHardware::eDescrizioneExit);
  connect(cbModello, &QComboBox::activated, this, &TfrmHardware::cbModelloSelect);
  connect(tsAttivo, &plat::ToggleSwitch::clicked, this, &TfrmHardware::tsAttivoClick);
  connect(tsMotorizzata, &plat::ToggleSwitch::clicked, this, &TfrmHardware::tsMotorizzataClick);
  connect(ePeriodCambio, &QLineEdit::editingFinished, this, &TfrmHardware::ePeriodCambioExit);
  connect(btCaricaDaFile, &QPushButton::clicked, this, &TfrmHardware::btCaricaDaFileClick);
  connect(btCreaNomeFile, &QPushButton::clicked, this, &TfrmHardware::btCreaNomeFileClick);
  connect(btCreaPaccoFile, &QPushButton::clicked, this, &TfrmHardware::btCreaPaccoFileClick);
  connect(btClearMemo, &QPushButton::clicked, mMemo, &QPlainTextEdit::clear);
  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here because unique_ptr needs the complete Ui::TfrmHardware, which comes from
// ui_Hardware.h.
TfrmHardware::~TfrmHardware() = default;

// A row being inserted counts as a row even when the query still reports itself empty.
bool TfrmHardware::hasRow() const { return q_.Active() && (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert); }

// Without a row the text is empty, so text("ID").toInt() gives 0 and callers need no test of their
// own.
QString TfrmHardware::text(const char* field) const { return hasRow() ? FieldText(q_, field) : QString(); }

// ---------------------------------------------------------------- show

void TfrmHardware::FormShow() {
  if (q_.modified())
    Guard([&] {
      if (FieldBlank(q_, "ATTIVO")) q_.FieldByName("ATTIVO").setValue("TRUE");
    });
  // A stored device only: a new one has no kind yet, and cbTipoHdwSelect fills its lists once one
  // is chosen.
  if (q_.state() != DbQuery::dsInsert && hasRow()) {
    // Kept so that eDescrizioneExit can tell a real change of name from merely leaving the edit.
    OrigDesc = text("DESCRIZIONE");
    // The shared combos need the whole lists here; a filter left on could hide the holding or plot
    // stored in the row.
    for (DbQuery* l : {&poderi_, &appezzamenti_}) Guard([&] { l->setFiltered(false); });
    FillHdwdiRiferimento();
    cbModello->clear();
    Guard([&] { cbModello->addItems(AccountModels()); });
    const QString hubDesc = text("HDW_DI_RIF_DESC");
    const int hubId = text("HDW_DI_RIF").toInt();
    // Hub items begin with the ID, so the stored number is matched and not the name. A row without
    // a hub description leaves the combo blank.
    for (int i = 0; i < cbHdwRiferimento->count(); ++i)
      if (ItemId(cbHdwRiferimento->itemText(i)) == hubId && !hubDesc.isEmpty()) cbHdwRiferimento->setCurrentIndex(i);
    cbModello->setCurrentIndex(cbModello->findText(text("MODELLO")));
    fillPlaces(text("AZIENDA").toInt());
    SelectItemById(cbLocalita, text("LUOGO").toInt());
    // Choosing a kind clears most of the row, so a stored device cannot have its kind changed.
    cbTipoHdw->setEnabled(false);
    const QString kind = text("TIPO_HDW");
    if (kind == "HUB" || kind == "HUB METEO") gbAccessori->setTitle("DISPOSITIVI CONNESSI");
    if (kind == "STAZIONE METEO") gbAccessori->setTitle("STRUMENTAZIONE");
    Guard([&] { ShowImgHdw(this, text("ID")); });
    // While this is off setAcceOnBoard returns at once, so ticking the boxes from the stored list
    // cannot rewrite that list.
    fgAggAccOnBoard = false;
    const QString list = text("ACCE_ONBOARD");
    const QStringList codes = RegisterSensorCodes();
    for (int i = 0; i < sensorBoxes.size(); ++i) {
      sensorBoxes[i]->setChecked(HasSensor(list, codes[i]));
      showSensor(i);
    }
    fgAggAccOnBoard = true;
  }
  refreshDocs();
  DBEdit_TO_ALL(this);
  // Exact choices: "PRO 2" is part of "PRO 2 SIM".
  for (auto [cb, field] : {std::pair{cbTipoHdw, "TIPO_HDW"}, std::pair{cbModello, "MODELLO"}}) {
    // Signals are blocked so that correcting the choice does not set off handlers. A text absent
    // from the list gives -1, a blank combo.
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(cb->findText(text(field)));
  }
  // Runs after the lists are filled because FillHdwdiRiferimento also shows or hides the hub
  // combo; here the view of the kind has the last word.
  VisualizzaComponenti();
  // At its natural height a station's editor is taller than a 1000-px screen:
  // once shown with the groups of its kind, the documents list gives up the
  // rows it lacks.
  QTimer::singleShot(0, this, [this] {
    // The zero timer runs when control is back in the event loop, after the groups are laid out. A
    // height of 1100 becomes 940, or 960 if that is the least the layout allows; 900 stays as it
    // is.
    constexpr int kMostHeight = 940;
    if (height() > kMostHeight) resize(width(), std::max(minimumSizeHint().height(), kMostHeight));
  });
}

void TfrmHardware::refreshDocs() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    // Closed before the parameters change, then opened for the device's table and ID. Called again
    // after each change of an alert, so the list shows the new deadlines.
    docs.Close();
    docs.ParamByName("FROM_TABLE").setAsString("HARDWARE");
    docs.ParamByName("FROM_ID").setAsInteger(text("ID").toInt());
    accsql::Reopen(docs);
  });
}

void TfrmHardware::showSensor(int i) {
  const SensorLook& l = kLooks[i];
  // The label is found by name: "cbTemp" without its first two letters is "Temp", which gives
  // "imgTemp". Renaming a box or its label in the form breaks the pair, and the sensor then shows
  // no icon.
  const QString name = QString(sensorBoxes[i]->objectName()).mid(2);
  auto* img = findChild<QLabel*>("img" + name);
  if (!img) return;
  const bool on = sensorBoxes[i]->isChecked();
  const QString path = HardwareIcon(on ? l.on : l.off, on ? l.onFolder : l.offFolder);
  if (QFile::exists(path))
    img->setPixmap(QPixmap(path));
  else
    img->clear();
  // Set even when the file does not exist and the label is cleared, so the property tells which
  // icon was called for.
  img->setProperty("imageFile", QFileInfo(path).fileName());
}

// Shows the groups of the row's kind as HardwareViewOf lists them. It reads the kind from the row,
// not the combo, so the field has to be written before this is called.
void TfrmHardware::VisualizzaComponenti() {
  const QString kind = text("TIPO_HDW");
  const HardwareView v = HardwareViewOf(kind);
  lbModello->setVisible(!kind.isEmpty());
  cbModello->setVisible(!kind.isEmpty());
  tsAttivo->setVisible(true);
  lbAttivo->setVisible(true);
  lbHdwRif->setVisible(v.hub);
  cbHdwRiferimento->setVisible(v.hub);
  lbAzienda->setVisible(v.company);
  cbFilterByAzienda->setVisible(v.company);
  cbFilterByAzienda->setEnabled(true);
  gbIP->setVisible(v.network);
  gbSIM->setVisible(v.sim);
  gbPosizione->setVisible(v.position);
  gbPosizione->setEnabled(v.positionEnabled);
  gbAccessori->setVisible(v.connected);
  gbBatteria->setVisible(v.battery);
  gbPnlOnBoard->setVisible(v.sensors);
  gbVisteTLC->setVisible(v.views);
  for (QWidget* w : QList<QWidget*>{lbLat, lbLng, eLat, eLng}) w->setVisible(v.latLng);
  cbAtrdiRif->setVisible(false);
}

// ---------------------------------------------------------------- kind, hub, place

void TfrmHardware::cbTipoHdwSelect() {
  // Starts the device over for the chosen kind: first the row, then the controls. If writing the
  // row fails the method returns before it touches the controls.
  if (!StartEditing()) return;
  const QString kind = cbTipoHdw->currentText();
  if (!Guard([&] {
        q_.FieldByName("TIPO_HDW").setValue(TextOrNull(kind));
        // Only a new row draws a code, from the kind's first three letters: "STAZIONE METEO" gives
        // "STA". An empty kind empties the code.
        if (q_.state() == DbQuery::dsInsert)
          q_.FieldByName("CODICE").setValue(kind.isEmpty() ? QString() : GetCodice("HARDWARE", kind.left(3), "CODICE"));
        // These columns belong to the previous kind, and some would be hidden for the new one;
        // left in place they would be stored unseen.
        for (const char* f : {"DESCRIZIONE", "MODELLO", "HDW_DI_RIF", "HDW_DI_RIF_DESC", "LUOGO", "PREZZO_ACQUISTO",
                              "DATA_ACQUISTO", "SERIALE", "IP", "USERNAME", "PWD", "SIM_NUM_TEL", "SIM_PIN", "SIM_PUK",
                              "SIM_SERIALE", "SIM_SCADENZA", "DATA_ULT_CAMBIO_BAT", "AZIENDA", "PODERE",
                              "APPEZZAMENTO", "ATTREZZATURA_DI_RIF", "FORNITORE"})
          q_.FieldByName(f).clear();
      }))
    return;
  cbModello->clear();
  cbHdwRiferimento->clear();
  cbLocalita->clear();
  for (plat::DatePicker* p : {dtpDataAcq, dtpSimScadenza, dtpUltimoCambioBat}) p->setFormat(QString());
  // Everything that depends on the kind is hidden first, so an empty kind, which returns just
  // below, leaves none of it on screen.
  for (QWidget* w : QList<QWidget*>{lbHdwRif, cbHdwRiferimento, lbModello, cbModello, lbAzienda, cbFilterByAzienda,
                                    gbIP, gbPosizione, gbBatteria, cbAtrdiRif, lbLat, lbLng, eLat, eLng, tsAttivo})
    w->setVisible(false);
  if (kind.isEmpty()) return;
  cbModello->addItems(ModelsOfKind(kind));
  cbModello->setCurrentIndex(-1);
  VisualizzaComponenti();
  FillHdwdiRiferimento();
}

// Weather stations and cameras hang on a hub, so the combo is filled and shown for those two kinds
// and hidden for others. The choice is left blank; FormShow restores the stored one afterwards.
void TfrmHardware::FillHdwdiRiferimento() {
  cbHdwRiferimento->clear();
  const QString kind = text("TIPO_HDW");
  if (kind == "STAZIONE METEO" || kind == "TELECAMERA") {
    Guard([&] { cbHdwRiferimento->addItems(HubItems()); });
    cbHdwRiferimento->setCurrentIndex(-1);
    cbHdwRiferimento->setVisible(true);
  } else {
    cbHdwRiferimento->setVisible(false);
  }
}

// Items read as "12-Name": the number in front is what ItemId and SelectItemById work with, so the
// form of the text must be kept. No company, or one not above 0, leaves the list empty.
void TfrmHardware::fillPlaces(int azienda) {
  cbLocalita->clear();
  if (azienda <= 0) return;
  Guard([&] {
    for (const auto& [id, nome] : regdata::LuoghiDellAzienda(azienda))
      cbLocalita->addItem(QString::number(id) + "-" + nome);
  });
  // The first item added to an empty combo becomes current; -1 leaves the place for the user or
  // SelectItemById to choose.
  cbLocalita->setCurrentIndex(-1);
}

void TfrmHardware::cbHdwRiferimentoSelect() {
  const QString item = cbHdwRiferimento->currentText();
  CustomCommitTransaction(MDBData->FDTransaction);
  if (!StartEditing()) return;
  const int hubId = ItemId(item);
  Guard([&] {
    // An item without a positive ID stores null, not 0, so the device has no hub.
    q_.FieldByName("HDW_DI_RIF").setValue(hubId > 0 ? QVariant(hubId) : QVariant());
    q_.FieldByName("HDW_DI_RIF_DESC").setValue(TextOrNull(ItemName(item)));
    // Company, holding and plot are emptied before the hub is looked up, so one that is not found
    // does not leave those of the previous hub.
    for (const char* f : {"AZIENDA", "PODERE", "APPEZZAMENTO"}) q_.FieldByName(f).clear();
  });
  lbAzienda->setVisible(true);
  cbFilterByAzienda->setVisible(true);
  cbLocalita->setCurrentIndex(-1);
  // The device stands where its hub stands.
  Guard([&] {
    for (DbQuery* l : {&poderi_, &appezzamenti_}) l->setFiltered(false);
    DbQuery& hubs = MDBData->Q("SQLHardwareApp");
    hubs.Close();
    // Read afresh, so the place copied below is the one the hub has now.
    CustomOpenQuery(hubs);
    if (!hubs.Locate("ID", hubId)) return;
    for (const char* f : {"AZIENDA", "LUOGO", "PODERE", "APPEZZAMENTO"}) q_.FieldByName(f).setValue(hubs.FieldByName(f).value());
    // The places must be those of the hub's company before its own can be selected among them.
    fillPlaces(hubs.FieldByName("AZIENDA").asInteger());
    SelectItemById(cbLocalita, hubs.FieldByName("LUOGO").asInteger());
  });
}

void TfrmHardware::cbFilterByAziendaClick() {
  const QString kind = text("TIPO_HDW");
  // A company picked by hand counts for hubs alone; a device with a hub gets its company from it
  // in cbHdwRiferimentoSelect.
  if ((kind != "HUB" && kind != "HUB METEO") || !q_.modified()) return;
  fillPlaces(cbFilterByAzienda->keyValue().toInt());
  FiltraTerreni("AZIENDA");
}

void TfrmHardware::cbLocalitaSelect() {
  if (!StartEditing()) return;
  const int luogo = ItemId(cbLocalita->currentText());
  Guard([&] { q_.FieldByName("LUOGO").setValue(luogo > 0 ? QVariant(luogo) : QVariant()); });
  FiltraTerreni("LUOGO");
}

void TfrmHardware::cbFilterByPodereClick() { FiltraTerreni("PODERE"); }

// Level names the step the user just changed, and what lies below it is emptied and filtered
// again. "AZIENDA" and "LUOGO" renew holdings and plots; "PODERE" renews the plots alone. Each
// combo is enabled only when the steps above it are chosen.
void TfrmHardware::FiltraTerreni(const QString& level) {
  const int azienda = cbFilterByAzienda->keyValue().toInt();
  cbLocalita->setEnabled(azienda > 0);
  cbFilterByPodere->setEnabled(azienda > 0 && !cbLocalita->currentText().isEmpty());
  cbFilterByAppezzamento->setEnabled(azienda > 0 && !cbLocalita->currentText().isEmpty() &&
                                     cbFilterByPodere->keyValue().toInt() > 0);
  Guard([&] {
    if (level == "AZIENDA") cbLocalita->setCurrentIndex(-1);
    if (level == "AZIENDA" || level == "LUOGO") {
      poderi_.setFiltered(false);
      appezzamenti_.setFiltered(false);
      // The row's columns are cleared before the filter is built, and only while the row is being
      // changed, so that a look at the combos does not alter it.
      if (q_.modified()) {
        q_.FieldByName("PODERE").clear();
        q_.FieldByName("APPEZZAMENTO").clear();
      }
    } else {
      appezzamenti_.setFiltered(false);
      if (q_.modified()) q_.FieldByName("APPEZZAMENTO").clear();
    }
    // Built after the resets above, because it reads the combos' present place and holding. An
    // empty text means no restriction, and the filter is switched off.
    const QString f = FiltroTerreni(azienda, cbLocalita->currentText(), cbFilterByPodere->keyValue().toInt());
    if (level == "AZIENDA" || level == "LUOGO") {
      poderi_.setFilter(f);
      poderi_.setFiltered(!f.isEmpty());
    }
    appezzamenti_.setFilter(f);
    appezzamenti_.setFiltered(!f.isEmpty());
  });
}

void TfrmHardware::eDescrizioneExit() {
  const QString d = eDescrizione->text().trimmed();
  const int id = text("ID").toInt();
  if (d.isEmpty() || d == OrigDesc || id <= 0) return;
  // Hands the new description to RenameHub as soon as the edit is left, ahead of the confirmation.
  // OrigDesc moves on only after success, so a failed attempt is made again the next time the edit
  // is left.
  if (Guard([&] { RenameHub(id, d); })) OrigDesc = d;
}

void TfrmHardware::cbModelloSelect() {
  if (!StartEditing()) return;
  Guard([&] { q_.FieldByName("MODELLO").setValue(TextOrNull(cbModello->currentText())); });
  VisualizzaComponenti();
}

// ---------------------------------------------------------------- sensors and switches

void TfrmHardware::setAcceOnBoard(QCheckBox* box, const QString& code) {
  // Adds or removes one code in the ';' separated list of ACCE_ONBOARD and leaves the rest of the
  // list alone. When the last code goes, TextOrNull is given the empty text.
  if (!fgAggAccOnBoard || !StartEditing()) return;
  Guard([&] {
    const QString list = text("ACCE_ONBOARD");
    const QString now = box->isChecked() ? AddSensor(list, code, ';') : RemoveSensor(list, code, ';');
    q_.FieldByName("ACCE_ONBOARD").setValue(TextOrNull(now));
  });
}

void TfrmHardware::sensorClick(QCheckBox* box) {
  const int i = sensorBoxes.indexOf(box);
  // indexOf gives -1 for a box outside the list, which must not reach the two lookups by index.
  if (i < 0) return;
  setAcceOnBoard(box, RegisterSensorCodes()[i]);
  showSensor(i);
}

void TfrmHardware::tsAttivoClick() {
  if (StartEditing()) Guard([&] { q_.FieldByName("ATTIVO").setValue(tsAttivo->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmHardware::tsMotorizzataClick() {
  if (StartEditing())
    Guard([&] { q_.FieldByName("TLC_MOTORIZZATA").setValue(tsMotorizzata->isOn() ? "TRUE" : "FALSE"); });
}

// ---------------------------------------------------------------- dates, documents, picture

void TfrmHardware::dateCloseUp(plat::DatePicker* picker) {
  if (picker->isBlank() || !StartEditing()) return;
  const QDate d = picker->date();
  const char* col = picker == dtpDataAcq ? "DATA_ACQUISTO" : picker == dtpSimScadenza ? "SIM_SCADENZA" : "DATA_ULT_CAMBIO_BAT";
  // The alert follows only if the date reached the row. The purchase date has no alert, so it ends
  // here.
  if (!Guard([&] { q_.FieldByName(col).setValue(d); })) return;
  if (picker == dtpSimScadenza) upsertAlert(alerttypes::kScadenzaSim, d);
  if (picker == dtpUltimoCambioBat) upsertAlert(alerttypes::kCambioBatterie, d);
}

void TfrmHardware::upsertAlert(int type, const QDate& date) {
  const QString id = text("ID");
  // Alerts refer to the device by its ID, so a row without one, or with a negative one, gets none.
  if (!date.isValid() || id.isEmpty() || id.contains('-')) return;
  Guard([&] {
    InserisciAggiornaAlert({.Descrizione = text("DESCRIZIONE"),
                            .FromTable = "HARDWARE",
                            .DataScadenza = date,
                            .FromId = id.toInt(),
                            .IDTipoAlert = type,
                            .Azienda = cbFilterByAzienda->keyValue()});
    // The alert is written first, then the device's documents of that type get the same date, and
    // the list is read again to show it.
    updateDocumentiAlert("HARDWARE", id, type, date);
  });
  refreshDocs();
}

void TfrmHardware::ePeriodCambioExit() {
  // Leaving the interval edit renews the battery alert with the last change date; with no date
  // there is nothing to renew.
  if (!dtpUltimoCambioBat->isBlank()) upsertAlert(alerttypes::kCambioBatterie, dtpUltimoCambioBat->date());
}

void TfrmHardware::dateLabelDblClick(QLabel* label) {
  plat::DatePicker* picker = label == Label57 ? dtpDataAcq : label == lbSimScadenza ? dtpSimScadenza : dtpUltimoCambioBat;
  const char* col = label == Label57 ? "DATA_ACQUISTO" : label == lbSimScadenza ? "SIM_SCADENZA" : "DATA_ULT_CAMBIO_BAT";
  // The document and alert go before the date. If that step answers false, the date stays, so the
  // row and its alert do not part. The purchase date has neither and skips this.
  if (label != Label57 &&
      !eliminaDocumentoeAlertdtpDATA("HARDWARE", text("ID"),
                                     label == lbSimScadenza ? alerttypes::kScadenzaSim : alerttypes::kCambioBatterie, dbgSelDoc))
    return;
  if (!StartEditing()) return;
  // An empty format is how a picker shows no date; the column is cleared to match.
  picker->setFormat(QString());
  Guard([&] { q_.FieldByName(col).clear(); });
  if (label != Label57) refreshDocs();
}

bool TfrmHardware::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick)
    for (QLabel* l : {Label57, lbSimScadenza, Label14})
      if (o == l) {
        dateLabelDblClick(l);
        // The double click is used up here; other events go on to the base class.
        return true;
      }
  return RecordEditor::eventFilter(o, e);
}

void TfrmHardware::documentReturned() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    // Works on the row the documents query stands on after the document window closes; an empty
    // list changes nothing.
    if (!docs.Active() || docs.IsEmpty()) return;
    const int type = docs.FieldByName("ID_TIPO_ALERT").asInteger();
    const QDate due = docs.FieldByName("DATA_SCADENZA").value().toDate();
    // Just the SIM and battery types have a date in this window, and a document without a valid
    // deadline must not overwrite it.
    if ((type != alerttypes::kScadenzaSim && type != alerttypes::kCambioBatterie) || !due.isValid()) return;
    plat::DatePicker* p = type == alerttypes::kScadenzaSim ? dtpSimScadenza : dtpUltimoCambioBat;
    SetField(q_, type == alerttypes::kScadenzaSim ? "SIM_SCADENZA" : "DATA_ULT_CAMBIO_BAT", due);
    // A picker showing no date has an empty format, so it gets its format back before the date is
    // set.
    DTPFormatData(p);
    p->setDate(due);
  });
}

void TfrmHardware::btCaricaDaFileClick() {
  const QString id = text("ID");
  // The picture is filed under the device's ID, so a row without an ID, or with a negative one,
  // cannot take one yet.
  if (id.isEmpty() || id.contains('-')) return;
  const QString file = plat::Msg().OpenFileDialog("Carica Immagine", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("ProgramImages"));
  if (file.isEmpty()) return;
  const QString dest = getFileNameEPathImgDB(AccountUtente, "HARDWARE", text("AZIENDA").toInt(), id.toInt(), "jpeg", "IMG1");
  // The picture on screen is loaded again only when the file was put in place; otherwise the old
  // one stays.
  if (CustomMoveFile(file, dest, "210x187"))
    loadImgDB(imgHdw, AccountUtente, "HARDWARE", text("AZIENDA").toInt(), id.toInt(), "jpeg", "IMG1");
}

void TfrmHardware::btCreaNomeFileClick() {
  if (!StartEditing()) return;
  Guard([&] { q_.FieldByName("NOMEFILE_GEN").clear(); });
}

void TfrmHardware::btCreaPaccoFileClick() {
  mMemo->clear();
  plat::ShowMessage("Conclusa la creazione dei nome File");
}

// ---------------------------------------------------------------- close

QString TfrmHardware::MissingInfo() {
  // With no row there is nothing to check, and an empty answer lets the window close.
  if (!hasRow()) return {};
  HardwareRecord r;
  r.tipo = text("TIPO_HDW");
  r.codice = text("CODICE");
  r.descrizione = text("DESCRIZIONE");
  // Company and hub are judged by what their combos show, the remaining values by the row. A null
  // key becomes an empty text, which stands for no company.
  r.azienda = cbFilterByAzienda->keyValue().isNull() ? QString() : cbFilterByAzienda->keyValue().toString();
  r.account = text("ACCOUNT");
  r.modello = text("MODELLO");
  r.hub = cbHdwRiferimento->currentText();
  r.connessione = text("CONNESSIONE");
  return HardwareMissing(r);
}

bool TfrmHardware::BeforeAccept() {
  if (q_.modified() && text("TIPO_HDW") == "STAZIONE METEO") {
    plat::ShowMessage(QString::fromUtf8("Ricordati di generare il file html o il meteo da APP non funzionerà"));
    rbLive->setChecked(true);
    cbEstensione->setCurrentText("html");
    cbOra->setCurrentText("00");
    cbTipoFile->setCurrentText("CON VALORI");
    btCreaNomeFileClick();
  }
  // No grid refresh follows this window: the row is stored here.
  if (!q_.modified()) return true;
  // Post comes before the commit, which would otherwise leave the pending changes out. A failure
  // in either gives false, so the window does not accept.
  return Guard([&] {
    q_.Post();
    CustomCommitTransaction(MDBData->FDTransaction);
  });
}

void OpenHardware(QWidget* owner) {
  // The lambda builds the window when OpenForm calls it, with the owner that OpenForm passes as
  // its parent.
  OpenForm([](QWidget* o) -> QDialog* { return new TfrmHardware(o); }, nullptr, owner);
}
