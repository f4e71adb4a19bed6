/*
 * Shows a grid of tiles, one per weather station, place or demonstration farm, with picture, date
 * and four small values. CreaComponenti reads the rows for the chosen mode and builds the tiles;
 * afterwards meteoStazioni2, meteoStazioni or Previsioni finds the labels and icons again by
 * object name and fills them from the database, the stations' files or the forecast service. The
 * names, made of a stem, the row's id and a slot number, are therefore the link between building
 * and filling, and old tiles must be gone before new ones are made. A station tile also opens the
 * detail panel or the evaluation window.
 */
#include "ControlloVisivo.h"

#include <QLineEdit>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QButtonGroup>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include "AccountSql.h"
#include "CVisivoValutazione.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "Forecast.h"
#include "Messages.h"
#include "Stations.h"
#include "StazioneDettaglio.h"
#include "Storage.h"
#include "Widgets.h"

using plat::DbQuery;

// The destructor resets it if it still points to the window being destroyed, so no dangling
// pointer remains.
TfrmControlloVisivo* frmControlloVisivo = nullptr;
TfrmCVisivoValutazione* frmCVisivoValutazione = nullptr;

namespace {

const char* kNoStation = "Nessuna Stazione Meteo Configurata.";
const char* kMoreHint = "Per avere più Informazioni sui Sensori";
const char* kNoRecentReading = "Nessuna lettura della stazione nelle ultime due ore";

// Pads to the five digits used in series names: 1004 becomes "01004". A longer number is not cut.
QString five(int v) { return QString("%1").arg(v, 5, 10, QLatin1Char('0')); }
// slotName("lblPN", 12, 3) gives "lblPN_12_3". Building and filling both go through it, so the
// names agree.
QString slotName(const char* stem, int id, int slot) {
  return QString("%1_%2_%3").arg(QLatin1String(stem)).arg(id).arg(slot);
}

// An icon by its path under the program folder; the name is kept even when
// the file is missing, so the choice can be read back.
void setIcon(plat::ImageBox* img, const QString& relPath) {
  // Callers pass the result of findChild directly, which is null when the slot does not exist.
  if (!img) return;
  img->setProperty("pictureName", relPath);
  if (relPath.isEmpty()) {
    img->clear();
    return;
  }
  const QString path = QDir(ProgramFolder()).filePath(relPath);
  if (QFile::exists(path)) img->loadFromFile(path);
  else img->clear();
}

// A slot is 38 px wide: a value with its unit ("12 Km/h") takes a smaller type
// rather than losing its end.
void FitSlotTexts(QWidget* owner) {
  for (QLabel* lb : owner->findChildren<QLabel*>()) {
    // The search returns the labels at any depth, titles and pictures included; the prefix keeps
    // the slot texts.
    if (!lb->objectName().startsWith("lblPN_")) continue;
    // Starts from the panel's font, not the label's own, so a label shrunk for a long text grows
    // back when a short one follows.
    QFont f = lb->parentWidget()->font();
    const int room = lb->contentsRect().width();
    // Goes down half a point at a time and stops at 6 points, even if the text is still too wide.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(lb->text()) > room)
      f.setPointSizeF(f.pointSizeF() - 0.5);
    lb->setFont(f);
  }
}

}  // namespace

// ---------------------------------------------------------------- rules

QList<QPoint> TilePositions(int count, int clientWidth) {
  // Tiles are 210 wide and start every 215 pixels; a row goes on while the next tile would still
  // fit. At width 1090 the columns are 5, 220, 435, 650 and 865, and the sixth tile starts again
  // at x 5 and y 311.
  QList<QPoint> out;
  int x = 5, y = 40;
  for (int i = 0; i < count; ++i) {
    out << QPoint(x, y);
    if (x + 430 < clientWidth) {
      x += 215;
    } else {
      x = 5;
      y += 271;
    }
  }
  return out;
}

// Returns four words, one per slot, with an empty word for a slot without sensor. Slots 3 and 4
// hold one sensor each: VENTO wins over BAGNAFOGLIA, and PLUVI over BATTERIA.
QStringList StationSlotSensors(const QString& acce) {
  const QString a = acce.toUpper();
  return {"temperature", "humidity",
          a.contains("VENTO") ? "windspeed" : a.contains("BAGNAFOGLIA") ? "wetness" : "",
          a.contains("PLUVI") ? "rain" : a.contains("BATTERIA") ? "battery" : ""};
}

// A spinner of 2 gives 3, 5 and "MATTINO" for the first half, and 4, 6 and "POMERIGGIO" for the
// second. The middle number moves two steps per day, as a day has two parts.
ForecastPick PickForecast(int spinner, bool giorno) {
  const int half = giorno ? 1 : 0;
  return {spinner + 1 + half, 2 * spinner + 1 + half, giorno ? "POMERIGGIO" : "MATTINO"};
}

QString DayCountLabel(int n) { return n == 0 ? QString("Oggi") : "a " + QString::number(n) + " gg"; }

// The empty result means no icon, and setIcon then clears the picture. Upper limits are included:
// humidity "55 %" reads as 55 and gives UMIDITA1, rain 0.5 gives MMPREC1.
QString BridgeValueIcon(const QString& kind, const QString& value) {
  const QString v = value.trimmed();
  if (v.isEmpty() || v.startsWith("--")) return {};
  // The page's values may keep their unit ("55 %"): the number in front counts.
  static const QRegularExpression lead("^[-+]?[0-9]+([.,][0-9]+)?");
  const double n = stof(lead.match(v).captured(0).replace('.', ','));
  QString f;
  if (kind == "temperature")
    f = "TEMP_MIN";
  else if (kind == "humidity")
    f = n <= 30 ? "UMIDITA0" : n <= 60 ? "UMIDITA1" : "UMIDITA2";
  else if (kind == "windspeed")
    f = n <= 5 ? "VENTO0" : n <= 10 ? "VENTO1" : "VENTO2";
  else if (kind == "rain")
    f = n <= 0.2 ? "MMPREC0" : n <= 0.5 ? "MMPREC1" : n <= 0.8 ? "MMPREC2" : "MMPREC3";
  else
    return {};
  return "ProgramImages/IconeMeteo/" + f + ".png";
}

// The number is padded to two digits: 3 gives "STAZIONE DEMO 03".
QString DemoTileTitle(int recNo) { return QString("STAZIONE DEMO %1").arg(recNo, 2, 10, QLatin1Char('0')); }

// ---------------------------------------------------------------- window

TfrmControlloVisivo::TfrmControlloVisivo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmControlloVisivo");
  setWindowTitle("Controllo Visivo");
  resize(1090, 700);

  auto* bar = new QWidget(this);
  bar->setObjectName("pnlTop");
  bar->setGeometry(0, 0, 1090, 34);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(5, 4, 5, 4);
  auto radio = [&](const char* name, const char* text) {
    auto* r = new QRadioButton(text, bar);
    r->setObjectName(name);
    h->addWidget(r);
    return r;
  };
  // Radio buttons with the same parent exclude one another by default. The three groups keep mode,
  // half day and min/max as separate choices.
  auto* gMode = new QButtonGroup(this);
  rbStazione = radio("rbStazione", "Stazione Meteo");
  rbPrevisioni = radio("rbPrevisioni", "Previsioni");
  gMode->addButton(rbStazione);
  gMode->addButton(rbPrevisioni);
  // Checked before the signals are connected, so switchMode does not run during construction; the
  // first tiles come from disegna.
  rbStazione->setChecked(true);
  lbPrevMeteo = new QLabel("METEO ATTUALE", bar);
  lbPrevMeteo->setObjectName("lbPrevMeteo");
  h->addWidget(lbPrevMeteo);
  seGG = new QSpinBox(bar);
  seGG->setObjectName("seGG");
  seGG->setRange(0, 5);
  seGG->setValue(1);
  h->addWidget(seGG);
  lbGG = new QLabel("A 1 gg", bar);
  lbGG->setObjectName("lbGG");
  h->addWidget(lbGG);
  auto* gHalf = new QButtonGroup(this);
  rb0_12 = radio("rb0_12", "Notte");
  rb12_24 = radio("rb12_24", "Giorno");
  gHalf->addButton(rb0_12);
  gHalf->addButton(rb12_24);
  rb0_12->setChecked(true);
  auto* gTemp = new QButtonGroup(this);
  rbTMin = radio("rbTMin", "Min");
  rbTMax = radio("rbTMax", "Max");
  gTemp->addButton(rbTMin);
  gTemp->addButton(rbTMax);
  rbTMin->setChecked(true);
  lbProg = new QLabel(bar);
  lbProg->setObjectName("lbProg");
  h->addWidget(lbProg);
  btLuoghiSt = new QPushButton("Luoghi con St.", bar);
  btLuoghiSt->setObjectName("btLuoghiSt");
  h->addWidget(btLuoghiSt);
  btTuttiLuoghi = new QPushButton("Tutti i Luoghi", bar);
  btTuttiLuoghi->setObjectName("btTuttiLuoghi");
  h->addWidget(btTuttiLuoghi);
  h->addStretch();
  // The window starts in station mode, where these forecast controls have no effect; switchMode
  // turns them on.
  for (QWidget* w : std::initializer_list<QWidget*>{seGG, lbGG, rb0_12, rb12_24, rbTMin, rbTMax})
    w->setEnabled(false);
  // The bar's commands whole and a row of tiles under them.
  setMinimumSize(bar->minimumSizeHint().width(), 40 + 271);

  tmrPrevMeteo = new QTimer(this);
  tmrPrevMeteo->setObjectName("tmrPrevMeteo");
  tmrPrevMeteo->setInterval(700);
  // Toggles the caption at each tick, which makes it blink; closeEvent has to leave it visible.
  connect(tmrPrevMeteo, &QTimer::timeout, this, [this] { lbPrevMeteo->setVisible(!lbPrevMeteo->isVisible()); });
  dettaglio = new StazioneDettaglio(this);
  // btPiuClick hides the tiles to make room for the panel, and the panel's closing brings them
  // back.
  connect(dettaglio, &StazioneDettaglio::chiudi, this, [this] { setTilesVisible(true); });
  tmrDisegna = new QTimer(this);
  tmrDisegna->setObjectName("tmrDisegna");
  tmrDisegna->setInterval(100);
  // Runs once per start. showEvent starts it, so the slow reads happen from the event loop after
  // the window has been shown.
  tmrDisegna->setSingleShot(true);
  connect(tmrDisegna, &QTimer::timeout, this, &TfrmControlloVisivo::disegna);

  // A change of mode toggles both buttons, one off and one on; reacting to the one going on gives
  // a single run.
  connect(rbStazione, &QRadioButton::toggled, this, [this](bool on) {
    if (on) switchMode();
  });
  connect(rbPrevisioni, &QRadioButton::toggled, this, [this](bool on) {
    if (on) switchMode();
  });
  // Can be connected whatever the mode, because Previsioni returns at once when the forecast is
  // not chosen.
  connect(seGG, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
    lbGG->setText(DayCountLabel(n));
    Previsioni();
  });
  for (QRadioButton* r : {rb0_12, rb12_24, rbTMin, rbTMax})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Previsioni();
    });
}

TfrmControlloVisivo::~TfrmControlloVisivo() {
  if (frmControlloVisivo == this) frmControlloVisivo = nullptr;
}

void TfrmControlloVisivo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance on restoring a minimised window;
  // they must not reset the chosen station.
  if (e->spontaneous()) return;
  setWindowState(FormSize);
  idTLC.clear();
  idTLCF.clear();
  tmrPrevMeteo->start();
  // Tiles are built on the first showing only; later ones find them still there.
  if (!built_) tmrDisegna->start();
}

void TfrmControlloVisivo::closeEvent(QCloseEvent* e) {
  tmrPrevMeteo->stop();
  // The blink may have stopped on its hidden half.
  lbPrevMeteo->setVisible(true);
  if (MDBData) MDBData->Q("SQLLavoProg").Close();
  // Kept for the next opening, where showEvent applies it. Just the maximised state is remembered,
  // not a size.
  FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
  QDialog::closeEvent(e);
}

void TfrmControlloVisivo::disegna() {
  tmrDisegna->stop();
  built_ = true;
  if (fgDemoStation) {
    CreaComponenti("DEMO STATION");
  } else {
    CreaComponenti("SOLO CON STAZIONE");
    // CreaComponenti has already said that there are no stations; meteoStazioni2 would repeat the
    // message.
    if (!tiles_.isEmpty()) meteoStazioni2();
  }
  raise();
}

void TfrmControlloVisivo::switchMode() {
  const bool prev = rbPrevisioni->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{seGG, lbGG, rb0_12, rb12_24, rbTMin, rbTMax})
    w->setEnabled(prev);
  if (prev) {
    lbPrevMeteo->setText("PREVISIONI A " + QString::number(seGG->value()) + " GG");
    // The tiles must be those of the places before Previsioni runs, since it takes their tags as
    // place ids.
    CreaComponenti("TUTTI");
    Previsioni();
    return;
  }
  lbPrevMeteo->setText("METEO ATTUALE");
  CreaComponenti(fgDemoStation ? "DEMO STATION" : "SOLO CON STAZIONE");
  // The first build fills the tiles from the summaries in the database; a return to this mode
  // reads the stations' files.
  meteoStazioni();
}

bool TfrmControlloVisivo::eventFilter(QObject* o, QEvent* e) {
  // buildTile installs the filter on the pictures of station tiles, so a place's picture does not
  // react.
  if (e->type() == QEvent::MouseButtonDblClick && o->objectName().startsWith("imgP_")) {
    OpenFormValutazione(qobject_cast<QWidget*>(o));
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void TfrmControlloVisivo::setTilesVisible(bool on) {
  if (auto* bar = findChild<QWidget*>("pnlTop")) bar->setVisible(on);
  // The pointers become null by themselves if a widget has been deleted elsewhere.
  for (const QPointer<QWidget>& w : tiles_)
    if (w) w->setVisible(on);
}

void TfrmControlloVisivo::btPiuClick(int stationId, int luogo) {
  idTLC = QString::number(stationId);
  idTLCF = five(stationId);
  idLuogo = luogo;
  setTilesVisible(false);
  dettaglio->apri(idTLC, luogo);
  // Takes the place back from the panel after apri, so that window and panel hold the same one.
  idLuogo = dettaglio->idLuogo;
}

void TfrmControlloVisivo::OpenFormValutazione(QWidget* component) {
  if (!component) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The picture and the camera icon both carry the row's id in "tag", so either can be passed
  // here.
  const int id = component->property("tag").toInt();
  int luogo = 0, azienda = 0;
  QString nomeLuogo = " DEMO", nomeAzienda = " DEMO";
  if (fgDemoStation && component->property("idAzienda").isValid()) {
    // A demonstration tile stands for a farm of the demonstration account: in
    // that account its place and company are the work's, so that the work
    // editor offers them; another account's rows are never named by them.
    if (AccountUtente == 100) {
      luogo = component->property("idLuogo").toInt();
      azienda = component->property("idAzienda").toInt();
    }
  } else {
    DbQuery q(&MDBData->FDConnection, nullptr);
    accsql::Prepare(q, "SELECT LUOGO, AZIENDA FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ID").setValue(id);
    q.Open();
    luogo = q.FieldByName("LUOGO").asInteger();
    azienda = q.FieldByName("AZIENDA").asInteger();
  }
  // In demonstration mode the names keep their initial " DEMO", so a place of 0 is shown as "0-
  // DEMO".
  if (!fgDemoStation) {
    auto shortName = [](const char* table, int rid) {
      DbQuery q(&MDBData->FDConnection, nullptr);
      // The table name is one of two fixed words.
      accsql::Prepare(
          q, QString("SELECT NOME_BREVE FROM %1 WHERE ACCOUNT = :ACCOUNT AND ID = :ID").arg(QLatin1String(table)));
      q.ParamByName("ID").setValue(rid);
      q.Open();
      // Without a row the name is empty and the label shows just the number and the dash.
      return q.IsEmpty() ? QString() : q.FieldByName("NOME_BREVE").asString();
    };
    nomeLuogo = shortName("LUOGO", luogo);
    nomeAzienda = shortName("AZIENDA", azienda);
  }
  auto* f = new TfrmCVisivoValutazione(this);
  // The window deletes itself when closed, which is why f is not kept.
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->setWindowTitle(QString::fromUtf8("Controllo Visivo Operatività"));
  // The view's fields are filled before open(), because the view expects them set before it is
  // shown.
  f->view->lbLuogoD->setText(QString::number(luogo) + "-" + nomeLuogo);
  f->view->lbAziD->setText(QString::number(azienda) + "-" + nomeAzienda);
  f->view->eTLCID->setText(QString::number(id));
  f->view->eStazioneMeteo->setText(QString::number(id));
  f->view->eCompName->setText(component->objectName());
  f->view->idStazione = QString::number(id);
  // Restored before opening: open() returns at once and the user works in the new window.
  QApplication::restoreOverrideCursor();
  f->open();
}

// ---------------------------------------------------------------- rows

QList<TileRow> TfrmControlloVisivo::stationRows() {
  QList<TileRow> rows;
  DbQuery q(&MDBData->FDConnection, nullptr);
  // The ID after CODICE settles the order between equal codes, so the tiles keep their positions
  // from one build to the next.
  accsql::Prepare(q,
                  "SELECT CODICE, ID, DESCRIZIONE, LUOGO, WEBCAM, ACCE_ONBOARD, FILE_METEO FROM HARDWARE"
                  " WHERE ACCOUNT = :ACCOUNT AND TIPO_HDW = 'STAZIONE METEO' AND ATTIVO = 'TRUE' ORDER BY CODICE, ID");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    TileRow r;
    r.station = true;
    r.id = q.FieldByName("ID").asInteger();
    r.title = q.FieldByName("DESCRIZIONE").asString().left(25);
    r.luogo = q.FieldByName("LUOGO").asInteger();
    r.webcam = q.FieldByName("WEBCAM").asString() == "TRUE";
    r.acceOnboard = q.FieldByName("ACCE_ONBOARD").asString();
    r.fileMeteo = q.FieldByName("FILE_METEO").asString();
    rows << r;
  }
  return rows;
}

QList<TileRow> TfrmControlloVisivo::placeRows() {
  QList<TileRow> rows;
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, "SELECT CODICE, ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY CODICE, ID");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    TileRow r;
    r.id = q.FieldByName("ID").asInteger();
    r.title = q.FieldByName("NOME_BREVE").asString().left(25);
    // The row is itself the place, so its id serves for the picture and, through the tag, for the
    // forecast.
    r.luogo = r.id;
    rows << r;
  }
  return rows;
}

QList<TileRow> TfrmControlloVisivo::demoRows() {
  QList<TileRow> rows;
  // Without the demonstration connection the list is empty, and CreaComponenti shows its usual
  // message.
  if (!MDBData->FDConnectionDEMO.Connected()) return rows;
  DbQuery q(&MDBData->FDConnectionDEMO, nullptr);
  q.setSQL("SELECT ID, AZIENDA, LUOGO FROM PODERE WHERE ACCOUNT = 100 ORDER BY CODICE, ID");
  q.Open();
  int n = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    TileRow r;
    r.demo = true;
    r.station = true;
    r.id = q.FieldByName("ID").asInteger();
    r.azienda = q.FieldByName("AZIENDA").asInteger();
    r.luogo = q.FieldByName("LUOGO").asInteger();
    // Numbered by position in the list, not by id, so the titles run 01, 02, 03 without holes.
    r.title = DemoTileTitle(++n);
    rows << r;
  }
  return rows;
}

// ---------------------------------------------------------------- tiles

void TfrmControlloVisivo::clearTiles() {
  // Deleted at once and not with deleteLater: the new tiles may reuse the same object names, and a
  // search by name would find the old widgets. Slots and buttons go with the panel that owns them.
  for (const QPointer<QWidget>& w : tiles_)
    if (w) delete w.data();
  tiles_.clear();
}

void TfrmControlloVisivo::CreaComponenti(const QString& modo) {
  clearTiles();
  QList<TileRow> rows;
  if (modo == "TUTTI")
    rows = placeRows();
  else if (modo == "SOLO CON STAZIONE")
    rows = stationRows();
  else if (modo == "DEMO STATION")
    rows = demoRows();
  // An unknown modo ends here too. The old tiles are already gone, so the window stays empty.
  if (rows.isEmpty()) {
    plat::ShowMessage(kNoStation);
    return;
  }
  // The positions are worked out once, from the width at the time of building.
  const QList<QPoint> at = TilePositions(rows.size(), contentsRect().width());
  for (int i = 0; i < rows.size(); ++i) buildTile(rows[i], at[i]);
}

void TfrmControlloVisivo::buildTile(const TileRow& r, const QPoint& at) {
  // From the top, a tile has its title, the picture at 18, the date at 185 and the panel from 206
  // to 251. The row step of 271 leaves 20 pixels before the next tile.
  const int x = at.x(), y = at.y();
  const QString id = QString::number(r.id);

  auto* title = new QLabel(r.title, this);
  title->setObjectName("lbPR_" + id);
  QFont f = title->font();
  f.setPointSize(9);
  f.setBold(true);
  title->setFont(f);
  title->setGeometry(x, y, 210, 16);

  auto* img = new QLabel(this);
  img->setObjectName("imgP_" + id);
  img->setGeometry(x, y + 18, 210, 162);
  img->setScaledContents(true);
  img->setProperty("tag", r.id);
  img->setToolTip(r.title);
  if (r.demo) {
    img->setProperty("idAzienda", r.azienda);
    img->setProperty("idLuogo", r.luogo);
    // The farm's picture from the demonstration account's storage.
    const QString path = getFileNameEPathImgDB(100, "PODERE", r.azienda, r.id, "png", "IMG1");
    // A picture already on disk is used as it is; the storage is asked only when the file is
    // missing.
    if (!QFile::exists(path)) getFileFromSTORAGE(QFileInfo(path).fileName(), path, "DEMO STATION");
    QPixmap p;
    if (QFile::exists(path) && p.load(path)) img->setPixmap(p);
  } else {
    loadImgDB(img, AccountUtente, "LUOGO", 0, r.luogo, "png", "IMG1");
  }
  if (img->pixmap().isNull()) {
    // A blank square reads as a tile still loading; say there is no picture.
    img->setText("NESSUNA IMMAGINE");
    img->setAlignment(Qt::AlignCenter);
    img->setFrameShape(QFrame::StyledPanel);
  }

  auto* data = new QLabel("..", this);
  data->setObjectName("pnlData_" + id);
  data->setGeometry(x, y + 185, 210, 16);
  data->setAlignment(Qt::AlignCenter);
  data->setAutoFillBackground(true);
  data->setStyleSheet("background-color: #3c3c3c; color: white;");
  // ".." until a reading arrives: say what it stands for.
  data->setToolTip(kNoRecentReading);

  auto* pnl = new QFrame(this);
  pnl->setObjectName("pnlP_" + id);
  pnl->setGeometry(x, y + 206, 210, 45);
  pnl->setFrameShape(QFrame::StyledPanel);
  // meteoStazioni works from these properties alone, without reading the rows again.
  pnl->setProperty("tag", r.id);
  pnl->setProperty("idLuogo", r.luogo);
  pnl->setProperty("fileMeteo", r.fileMeteo);

  for (int s = 1; s <= 4; ++s) {
    auto* lb = new QLabel("..", pnl);
    lb->setObjectName(slotName("lblPN", r.id, s));
    // Columns are 40 pixels apart. In slot 1 the label spans 9 to 47 and the icon 18 to 38, both
    // centred on 28.
    lb->setGeometry(9 + 40 * (s - 1), 25, 38, 13);
    lb->setAlignment(Qt::AlignCenter);
    lb->setToolTip(kNoRecentReading);
    auto* ic = new plat::ImageBox(pnl);
    ic->setObjectName(slotName("imgPN", r.id, s));
    ic->setGeometry(18 + 40 * (s - 1), 4, 20, 20);
    ic->setStretch(true);
    ic->setProperty("tag", r.id);
  }

  auto* tele = new plat::ImageBox(pnl);
  tele->setObjectName("imgTele_" + id);
  tele->setGeometry(178, 4, 20, 20);
  tele->setProperty("tag", r.id);
  if (r.station && r.webcam) {
    setIcon(tele, "ProgramImages/Hardware/telecamera.png");
  } else {
    setIcon(tele, "ProgramImages/IconeMeteo/na.png");
    if (r.station) tele->setToolTip("Telecamera NON presente");
  }

  auto* more = new QPushButton("+", pnl);
  more->setObjectName("btnPN_" + id + "_6");
  more->setGeometry(175, 25, 26, 18);
  more->setProperty("tag", r.id);
  more->setToolTip(kMoreHint);
  // A place tile's id is no station: the detail panel needs a station.
  more->setVisible(r.station);
  const int luogo = r.luogo;
  // Captures copies of the id and the place, because r belongs to a list that is gone when the
  // button is clicked.
  connect(more, &QPushButton::clicked, this, [this, rid = r.id, luogo] { btPiuClick(rid, luogo); });
  if (r.station) img->installEventFilter(this);
  // The icon is connected on all tiles, but a click does something only where the station has a
  // camera.
  connect(tele, &plat::ImageBox::clicked, this, [this, tele, webcam = r.station && r.webcam] {
    if (webcam) OpenFormValutazione(tele);
  });

  // Children added to a window already on screen stay hidden until shown. These four are enough,
  // as the rest are children of the panel; a plus button hidden explicitly stays hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{title, img, data, pnl}) {
    w->show();
    tiles_ << w;
  }
}

// ---------------------------------------------------------------- values

void TfrmControlloVisivo::meteoStazioni2() {
  const QList<TileRow> rows = stationRows();
  if (rows.isEmpty()) {
    plat::ShowMessage(kNoStation);
    return;
  }
  for (const TileRow& r : rows) {
    auto* pnl = findChild<QFrame*>("pnlP_" + QString::number(r.id));
    // A station in the table may have no tile, for example if it was added after the tiles were
    // built.
    if (!pnl) continue;
    QStringList series;
    {
      DbQuery q(&MDBData->FDConnection, nullptr);
      accsql::Prepare(q,
                      "SELECT ID FROM DATA_SERIES WHERE ACCOUNT = :ACCOUNT AND POSITION(:KEY IN NOME) > 0 ORDER BY ID");
      // For station 1004 the key is ".01004."; the dots stop it from matching part of a longer
      // number.
      q.ParamByName("KEY").setValue("." + five(r.id) + ".");
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) series << q.FieldByName("ID").asString();
    }
    bool summaries = false;
    // Without series the list would be "IN ()", which is not valid SQL, so the count is skipped.
    if (!series.isEmpty()) {
      // Only numbers read from the table reach the text.
      DbQuery q(&MDBData->FDConnection, nullptr);
      accsql::Prepare(q, "SELECT COUNT(*) FROM DATA_SUMMARY WHERE ACCOUNT = :ACCOUNT AND PERIOD = 'L' AND SERIES IN (" +
                             series.join(',') + ")");
      q.Open();
      summaries = q.Fields(0).asInteger() > 0;
    }
    const QString id = QString::number(r.id);
    auto* data = findChild<QLabel*>("pnlData_" + id);
    // No summaries: dashes in the slots, no icons, no way into the detail panel, and the reason in
    // place of the date.
    if (!summaries) {
      for (int s = 1; s <= 4; ++s) {
        if (auto* lb = pnl->findChild<QLabel*>(slotName("lblPN", r.id, s))) lb->setText("--");
        setIcon(pnl->findChild<plat::ImageBox*>(slotName("imgPN", r.id, s)), {});
      }
      if (auto* b = pnl->findChild<QPushButton*>("btnPN_" + id + "_6")) b->setVisible(false);
      if (data) data->setText("NESSUN DATO METEO");
      continue;
    }
    const QStringList words = StationSlotSensors(r.acceOnboard);
    for (int s = 1; s <= 4; ++s) {
      const QString& word = words[s - 1];
      // A slot without sensor or reading keeps the ".." it was built with.
      if (word.isEmpty()) continue;
      const QString v = getMeteoSensValue(series.join(','), word, "L", {});
      if (v.isEmpty()) continue;
      const QStringList f = v.split(';');
      // The parts used are the value, the hint and the date; an answer with fewer than three is
      // ignored.
      if (f.size() < 3) continue;
      // The tile's date is that of the temperature reading, the first slot.
      if (s == 1 && data) data->setText(f[2]);
      if (auto* lb = pnl->findChild<QLabel*>(slotName("lblPN", r.id, s))) {
        lb->setText(f[0]);
        lb->setToolTip(f[1]);
      }
      if (auto* ic = pnl->findChild<plat::ImageBox*>(slotName("imgPN", r.id, s))) {
        ic->setToolTip(f[1]);
        setIcon(ic, getImgSensValue(word, f[0]));
      }
    }
  }
  FitSlotTexts(this);
}

void TfrmControlloVisivo::meteoStazioni() {
  int n = 0;
  for (QFrame* pnl : findChildren<QFrame*>()) {
    // QLabel derives from QFrame, so the search returns labels as well; the prefix picks out the
    // tile panels.
    if (!pnl->objectName().startsWith("pnlP_")) continue;
    lbProg->setText(QString::number(++n));
    const int id = pnl->property("tag").toInt();
    // Drops folder parts, so the download lands directly in MeteoFiles. Demonstration tiles have
    // no file name and are passed over.
    const QString name = QFileInfo(pnl->property("fileMeteo").toString()).fileName();
    if (name.isEmpty()) continue;
    const QString local = QDir(ProgramFolder()).filePath("DataHardware/MeteoFiles/" + name);
    QDir().mkpath(QFileInfo(local).absolutePath());
    getFileFromSTORAGE(name, local, fgDemoStation ? "DEMO STATION" : "HARDWARE");
    const QFileInfo fi(local);
    // A file not changed today holds old readings, which would look current on the tile.
    if (!fi.exists() || fi.lastModified().date() != QDate::currentDate()) continue;
    QStringList rows;
    ParseDavis(local, "CLEAN", rows);
    // Takes a row's text before the first ';'. A missing row gives an empty value and its slot is
    // left alone. For rain, "rate:0.2 mm/h" is reduced to "0.2".
    auto first = [&](int i) { return i < rows.size() ? rows[i].section(';', 0, 0) : QString(); };
    // The bridge's values go to the tile's four numbered slots.
    const struct {
      const char* kind;
      QString value;
      QString hint;
    } vals[] = {
        {"temperature", first(0).remove(" C").trimmed(), {}},
        {"humidity", first(1).trimmed(), {}},
        {"windspeed", first(2).remove(" Km/h").trimmed(), {}},
        {"rain", first(3).remove("rate:").remove(" mm/h").trimmed(), {}},
    };
    // Same order as vals, since both are indexed with s - 1.
    const char* hints[] = {"Temperatura %1 C", "Umidità %1", "Vento  %1 Km/h", "Pioggia %1 mm/h"};
    for (int s = 1; s <= 4; ++s) {
      const auto& sl = vals[s - 1];
      if (sl.value.isEmpty()) continue;
      const QString hint = QString::fromUtf8(hints[s - 1]).arg(sl.value);
      if (auto* lb = pnl->findChild<QLabel*>(slotName("lblPN", id, s))) {
        lb->setText(sl.value);
        lb->setToolTip(hint);
      }
      if (auto* ic = pnl->findChild<plat::ImageBox*>(slotName("imgPN", id, s))) {
        ic->setToolTip(hint);
        // A dashed value is written in the label, but the icon stays as it was.
        if (!sl.value.startsWith("--")) setIcon(ic, BridgeValueIcon(sl.kind, sl.value));
      }
    }
  }
  FitSlotTexts(this);
}

void TfrmControlloVisivo::Previsioni() {
  if (!rbPrevisioni->isChecked()) return;
  const ForecastPick pick = PickForecast(seGG->value(), rb12_24->isChecked());
  for (QLabel* img : findChildren<QLabel*>()) {
    if (!img->objectName().startsWith("imgP_")) continue;
    // In this mode the tiles are places, so the tag is an id of LUOGO.
    const int id = img->property("tag").toInt();
    DbQuery q(&MDBData->FDConnection, nullptr);
    accsql::Prepare(q, "SELECT LAT, LNG FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ID").setValue(id);
    q.Open();
    // A place without its point asks the service nothing.
    if (q.IsEmpty() || q.FieldByName("LAT").isNull() || q.FieldByName("LNG").isNull()) continue;
    const std::optional<QJsonObject> json =
        GetJSonResponse(q.FieldByName("LAT").asFloat(), q.FieldByName("LNG").asFloat());
    // Without an answer the tile keeps its present texts, and the loop goes on with the next
    // place.
    if (!json) continue;
    // The forecast functions receive the window and the object names, not the widgets, so these
    // must match the names given in buildTile.
    auto lb = [&](int s) { return slotName("lblPN", id, s); };
    auto ic = [&](int s) { return slotName("imgPN", id, s); };
    GetWeatherForecastTEMPERATURE(pick.temperatureDay, *json, this, {}, lb(1), ic(1),
                                  rbTMax->isChecked() ? "MAX" : "MIN");
    const QJsonArray parts = json->value("daypart").toArray();
    // Temperature comes from the top level of the answer, the other three from the first element
    // of "daypart". If that is missing or empty, the temperature just written stays.
    if (parts.isEmpty() || !parts.at(0).isObject() || parts.at(0).toObject().isEmpty()) continue;
    const QJsonObject dp = parts.at(0).toObject();
    GetWeatherForecastHUMIDITY(pick.dayPartIndex, dp, this, {}, lb(2), ic(2), pick.periodo);
    GetWeatherForecastWIND(pick.dayPartIndex, dp, this, {}, lb(3), ic(3), pick.periodo);
    GetWeatherForecastPRECIPCHANCE(pick.dayPartIndex, dp, this, {}, lb(4), ic(4), pick.periodo);
  }
  FitSlotTexts(this);
}

// ---------------------------------------------------------------- evaluation window

TfrmCVisivoValutazione::TfrmCVisivoValutazione(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCVisivoValutazione");
  setWindowTitle("Valutazione Controllo Visivo");
  // The view fills the dialog without margins; OpenFormValutazione reaches its public fields
  // through this pointer.
  view = new CVisivoValutazioneView(this);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(view);
}

TfrmCVisivoValutazione::~TfrmCVisivoValutazione() {
  // Another window may have taken the global pointer in the meantime, so it is cleared only when
  // it is this one.
  if (frmCVisivoValutazione == this) frmCVisivoValutazione = nullptr;
}
