/*
 * Shows one station on the host widget through a side panel and three alternative views: charts,
 * the web map of its place, and a strip of six camera pictures with a movable enlargement. The
 * constructor builds all parts out of sight; apri then reads the station and fills the panel. The
 * buttons lead to vediChart, vediMappa and vediImgTLC, which first switch the view through
 * setVisibleComponentiAggiuntivi and then load its content. They share modo for the current view
 * and idTLC, idTLCF and idLuogo for the station.
 */
#include "StazioneDettaglio.h"

#include <QChartView>
#include <QCheckBox>
#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWebEngineView>

#include "AccountSql.h"
#include "CFP.h"
#include "ChartMeteo.h"
#include "DBData.h"
#include "HardwareRules.h"
#include "Installation.h"
#include "Messages.h"
#include "Storage.h"
#include "Widgets.h"

using plat::DbQuery;

// ---------------------------------------------------------------- rules

DetailSensorBoxes DetailBoxesOf(const QString& acceOnboard) {
  // The initialisers follow the field order pioggia, foglia. The match is a case-sensitive
  // substring, so an empty value shows neither box.
  return {acceOnboard.contains("PLUVI"), acceOnboard.contains("BAGNAFOGLIA")};
}

QString StazioneMappaURL(const QString& scheme, const QString& host, int account, int idLuogo) {
  return scheme + "://" + host + "/account/" + QString::number(account) + "/maps/luoghi/" + QString::number(idLuogo) +
         "?events=true&event_status=open";
}

// 257 is the width of InfoPanel and 151 the height of the camera strip. A window of 1000 by 700
// gives a picture of 743 by 549 at x 263, ending where the strip begins.
QRect ZoomBounds(int windowWidth, int windowHeight) { return {263, 0, windowWidth - 257, windowHeight - 151}; }

// The anchor's offset inside the picture is scaled with the size, so the point under the pointer
// stays put. Enlarging a 200 by 100 picture at (100, 100) with the pointer at (150, 120) turns the
// offset (50, 20) into (55, 22), which puts a 220 by 110 picture at (95, 98).
QRect ZoomedRect(const QRect& r, bool enlarge, const QPoint& at, const QRect& client) {
  if (enlarge && !r.contains(at)) return r;
  if (!enlarge && (r.width() <= 20 || r.height() <= 20)) return r;
  const double k = enlarge ? 1.1 : 0.9;
  const QPoint anchor = client.contains(at) ? at : r.center();
  const QPoint p = anchor - r.topLeft();
  const QSize size(qRound(r.width() * k), qRound(r.height() * k));
  return {QPoint(anchor.x() - qRound(p.x() * k), anchor.y() - qRound(p.y() * k)), size};
}

bool DetailUsesExplorer(const QString& webNavigator) { return webNavigator.trimmed() == "EXPLORER"; }

// ---------------------------------------------------------------- panel

namespace {
const QString kImagesFolder = QStringLiteral("DataHardware/ImagesTLC/");
}

StazioneDettaglio::StazioneDettaglio(QWidget* host) : QObject(host), host_(host) {
  InfoPanel = new QFrame(host);
  InfoPanel->setObjectName("InfoPanel");
  InfoPanel->setGeometry(0, 0, 257, host->height());
  auto* v = new QVBoxLayout(InfoPanel);
  auto* title = new QLabel("RIEPILOGO STAZIONI METEO INSTALLATE", InfoPanel);
  title->setWordWrap(true);
  v->addWidget(title);
  infoRE = new QTextEdit(InfoPanel);
  infoRE->setObjectName("infoRE");
  infoRE->setReadOnly(true);
  v->addWidget(infoRE);
  auto* bh = new QHBoxLayout;
  auto button = [&](const char* name, const char* hint) {
    auto* b = new QPushButton(InfoPanel);
    b->setObjectName(name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setText(QString::fromUtf8(hint));
    bh->addWidget(b);
    return b;
  };
  btVediMappa = button("btVediMappa", "Vedi in Mappa");
  btVediChart = button("btVediChart", "Vedi in Mappa");
  btVediChart->setText("Grafici");
  btVediImgTLC = button("btVediImgTLC", "Controllo Visivo");
  v->addLayout(bh);
  btChiudi = new QPushButton("CHIUDI", InfoPanel);
  btChiudi->setObjectName("btChiudi");
  v->addWidget(btChiudi);
  InfoPanel->hide();

  panelChart = new QFrame(host);
  panelChart->setObjectName("panelChart");
  auto* cv = new QVBoxLayout(panelChart);
  auto* ch = new QHBoxLayout;
  auto radio = [&](QButtonGroup* g, const char* name, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text), panelChart);
    r->setObjectName(name);
    g->addButton(r);
    ch->addWidget(r);
    return r;
  };
  // The radio buttons share one parent, where Qt would let only one of them be checked; the two
  // groups keep the period and the value choice independent.
  auto* gPeriod = new QButtonGroup(panelChart);
  rbOra = radio(gPeriod, "rbOra", "Ora");
  rbGiorno = radio(gPeriod, "rbGiorno", "Giorno");
  auto* gValue = new QButtonGroup(panelChart);
  rbAVG = radio(gValue, "rbAVG", "AVG");
  rbMIN = radio(gValue, "rbMIN", "MIN");
  rbMAX = radio(gValue, "rbMAX", "MAX");
  rbAVG->setToolTip("Media dei valori del periodo");
  rbMIN->setToolTip("Valore minimo del periodo");
  rbMAX->setToolTip("Valore massimo del periodo");
  auto box = [&](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), panelChart);
    c->setObjectName(name);
    ch->addWidget(c);
    return c;
  };
  cbTemperatura = box("cbTemperatura", "TEMPERATURA");
  cbUmidita = box("cbUmidita", "UMIDITA' ");
  cbPioggia = box("cbPioggia", "PIOGGIA");
  cbFoglia = box("cbFoglia", "FOGLIA");
  dtpDaDataChart = new QDateEdit(panelChart);
  dtpDaDataChart->setObjectName("dtpDaDataChart");
  dtpADataChart = new QDateEdit(panelChart);
  dtpADataChart->setObjectName("dtpADataChart");
  for (QDateEdit* d : {dtpDaDataChart, dtpADataChart}) {
    d->setCalendarPopup(true);
    ch->addWidget(d);
  }
  imgRefreshChart = new QPushButton("REFRESH GRAFICO", panelChart);
  imgRefreshChart->setObjectName("imgRefreshChart");
  imgResetAC = new QPushButton("RESET FILTRO", panelChart);
  imgResetAC->setObjectName("imgResetAC");
  ch->addWidget(imgRefreshChart);
  ch->addWidget(imgResetAC);
  cv->addLayout(ch);
  dbcTempUmidita = new QChartView(panelChart);
  dbcTempUmidita->setObjectName("dbcTempUmidita");
  dbcPioggiaFoglia = new QChartView(panelChart);
  dbcPioggiaFoglia->setObjectName("dbcPioggiaFoglia");
  cv->addWidget(dbcTempUmidita);
  cv->addWidget(dbcPioggiaFoglia);
  panelChart->hide();

  imagePnlTLC6 = new QFrame(host);
  imagePnlTLC6->setObjectName("imagePnlTLC6");
  auto* th = new QHBoxLayout(imagePnlTLC6);
  for (int i = 0; i < 6; ++i) {
    images[i] = new plat::ImageBox(imagePnlTLC6);
    images[i]->setObjectName(i == 0 ? QString("image101") : QString("Image10%1").arg(i + 1));
    images[i]->setProperty("tag", i + 1);
    images[i]->installEventFilter(this);
    th->addWidget(images[i]);
  }
  imagePnlTLC6->hide();

  imageZoom = new plat::ImageBox(host);
  imageZoom->setObjectName("imageZoom");
  imageZoom->installEventFilter(this);
  imageZoom->hide();

  wbSensori_Edge = new QWebEngineView(host);
  wbSensori_Edge->setObjectName("wbSensori_Edge");
  wbSensori_Explorer = new QWebEngineView(host);
  wbSensori_Explorer->setObjectName("wbSensori_Explorer");
  for (QWebEngineView* w : {wbSensori_Edge, wbSensori_Explorer}) {
    w->resize(400, 300);
    // A page can finish loading after the user has moved on; without the test of modo it would
    // cover the chart or the camera strip.
    connect(w, &QWebEngineView::loadFinished, this, [this, w](bool) {
      if (modo != "MAP") return;
      w->setGeometry(host_->rect());
      w->raise();
    });
  }
  host->installEventFilter(this);

  connect(btVediChart, &QPushButton::clicked, this, &StazioneDettaglio::vediChart);
  connect(btVediMappa, &QPushButton::clicked, this, &StazioneDettaglio::vediMappa);
  connect(btVediImgTLC, &QPushButton::clicked, this, &StazioneDettaglio::vediImgTLC);
  connect(btChiudi, &QPushButton::clicked, this, [this] {
    setVisibleComponentiAggiuntivi("CONTROLLO VISIVO");
    emit chiudi();
  });
  connect(imgRefreshChart, &QPushButton::clicked, this, &StazioneDettaglio::vediChart);
  connect(imgResetAC, &QPushButton::clicked, this, &StazioneDettaglio::resetChart);
  // Needs the chart controls built. idTLCF is still empty here, so the filters are set without
  // drawing a chart.
  resetChart();
  cbPioggia->setChecked(false);
  setVisibleComponentiAggiuntivi("CONTROLLO VISIVO");
}

QWebEngineView* StazioneDettaglio::browser() const {
  return DetailUsesExplorer(webNavigator) ? wbSensori_Explorer : wbSensori_Edge;
}

// The station is read before its place because the row's LUOGO replaces the argument, which
// remains only when the station is not found. The current view is left as it is, so charts or
// pictures already on screen are not reloaded.
void StazioneDettaglio::apri(const QString& id, int luogo) {
  idTLC = id;
  // Padded to five digits: "42" becomes "00042", and an id that is not a number becomes "00000".
  idTLCF = QString("%1").arg(id.toInt(), 5, 10, QLatin1Char('0'));
  idLuogo = luogo;
  InfoPanel->setGeometry(0, 0, 257, host_->height());
  InfoPanel->show();
  InfoPanel->raise();
  QString acce;
  bool webcam = false;
  {
    DbQuery q(&MDBData->FDConnection, nullptr);
    accsql::Prepare(q, "SELECT LUOGO, ACCE_ONBOARD, WEBCAM FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ID").setValue(id.toInt());
    q.Open();
    if (!q.IsEmpty()) {
      idLuogo = q.FieldByName("LUOGO").asInteger();
      acce = q.FieldByName("ACCE_ONBOARD").asString();
      webcam = q.FieldByName("WEBCAM").asString() == "TRUE";
    }
  }
  // Without a row both boxes are hidden and the camera button is disabled. A hidden box is
  // unticked too, because vediChart passes it on regardless.
  const DetailSensorBoxes b = DetailBoxesOf(acce);
  cbFoglia->setVisible(b.foglia);
  cbFoglia->setChecked(b.foglia);
  cbPioggia->setVisible(b.pioggia);
  cbPioggia->setChecked(b.pioggia);
  // Set for every station: a station with a camera after one without gets it back.
  btVediImgTLC->setEnabled(webcam);
  const QString off = webcam ? QString() : QString("ProgramImages/IconeProgramma/106_OFF.png");
  btVediImgTLC->setProperty("pictureName", off);
  btVediImgTLC->setIcon(off.isEmpty() ? QIcon() : QIcon(QDir(ProgramFolder()).filePath(off)));

  infoRE->clear();
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, "SELECT NOME, LOCALITA FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setValue(idLuogo);
  q.Open();
  if (q.IsEmpty()) return;
  infoRE->append("Luogo    \t" + q.FieldByName("NOME").asString());
  infoRE->append(QString::fromUtf8("Località \t") + q.FieldByName("LOCALITA").asString());
}

// Each call puts the views away and brings up the one named by m, so callers need not undo the
// previous one.
void StazioneDettaglio::setVisibleComponentiAggiuntivi(const QString& m) {
  modo = m;
  imageZoom->hide();
  imagePnlTLC6->setVisible(m == "TLC");
  panelChart->setVisible(m == "CHART");
  if (m == "CONTROLLO VISIVO") InfoPanel->hide();
  // Strip and chart start at 257 beside a visible panel and at 0 without it, so the panel has to
  // be hidden before this line.
  const int left = InfoPanel->isVisible() ? InfoPanel->width() : 0;
  const QRect r = host_->rect();
  if (m == "TLC") imagePnlTLC6->setGeometry(left, r.height() - 151, r.width() - left, 151);
  if (m == "CHART") {
    panelChart->setGeometry(left, 0, r.width() - left, r.height());
    panelChart->raise();
  }
  // The web views are parked beyond the top left corner instead of being hidden; one of 400 by 300
  // goes to (-401, -301).
  for (QWebEngineView* w : {wbSensori_Edge, wbSensori_Explorer})
    w->move(-w->width() - 1, -w->height() - 1);
  if (m == "MAP") {
    QWebEngineView* w = browser();
    w->setGeometry(r);
    w->raise();
  }
}

void StazioneDettaglio::vediChart() {
  setVisibleComponentiAggiuntivi("CHART");
  attivaChartMeteo(rbOra, rbGiorno, rbMAX, rbMIN, rbAVG, idTLCF, dtpDaDataChart->date(), dtpADataChart->date(),
                   cbTemperatura, cbUmidita, cbFoglia, cbPioggia, dbcTempUmidita, dbcPioggiaFoglia);
}

void StazioneDettaglio::resetChart() {
  const QDateTime now = QDateTime::currentDateTime();
  dtpDaDataChart->setDate(now.addSecs(-168 * 3600).date());
  dtpADataChart->setDate(now.date());
  rbGiorno->setChecked(true);
  rbAVG->setChecked(true);
  cbTemperatura->setChecked(true);
  cbUmidita->setChecked(true);
  // Rain and leaf are unticked even when apri had ticked them for the station's sensors.
  cbPioggia->setChecked(false);
  cbFoglia->setChecked(false);
  // Before the first apri there is no station to draw; afterwards a reset also opens the chart
  // view.
  if (!idTLCF.isEmpty()) vediChart();
}

void StazioneDettaglio::vediMappa() {
  setVisibleComponentiAggiuntivi("MAP");
  browser()->load(QUrl(StazioneMappaURL(Installation().storageScheme, URL_Nome, AccountUtente, idLuogo)));
}

void StazioneDettaglio::vediImgTLC() {
  setVisibleComponentiAggiuntivi("TLC");
  // Positions count from 1, the array from 0. After the loop lastName holds the name of position
  // 6, or nothing if that picture failed.
  for (int i = 0; i < 6; ++i) loadImg(idTLC, i + 1, images[i]);
}

// The local copy decides what is shown: whatever the download did, a picture appears only if its
// file exists, was modified today and can be loaded. Otherwise the target is cleared.
void StazioneDettaglio::loadImg(const QString& id, int position, plat::ImageBox* target) {
  const QDate d = QDate::currentDate();
  QString name;
  try {
    name = getBuildFileImageTLC(id, "LIVE", d.year(), d.month(), d.day(), d.weekNumber(), d.dayOfWeek(), 0, position);
  } catch (...) {
    name.clear();
  }
  const QString local = kImagesFolder + name;
  // Strip and enlargement share lastName, so asking again for the picture loaded last reuses the
  // local file, as when position 6 is opened right after the strip is filled. An empty name is
  // ruled out because local would then be the bare folder.
  if (!name.isEmpty() && name != lastName) {
    QDir().mkpath(kImagesFolder);
    getFileFromSTORAGE(name, local, fgDemoStation ? "DEMO STATION" : QString());
  }
  const QFileInfo fi(local);
  if (!name.isEmpty() && fi.exists() && fi.lastModified().date() == d && target->loadFromFile(local)) {
    lastName = name;
  } else {
    target->clear();
    // Forgotten after a failure, so that the next request for the same name downloads again.
    lastName.clear();
  }
  target->update();
}

void StazioneDettaglio::placeZoom() { imageZoom->setGeometry(ZoomBounds(host_->width(), host_->height())); }

void StazioneDettaglio::zoom(int position) {
  if (idTLC.isEmpty()) {
    plat::ShowMessage("Immagine non Disponibile");
    return;
  }
  loadImg(idTLC, position, imageZoom);
  placeZoom();
  imageZoom->show();
  imageZoom->raise();
}

bool StazioneDettaglio::eventFilter(QObject* o, QEvent* e) {
  // Resizing the window returns the open picture to its standard place, undoing any dragging or
  // wheel zoom.
  if (o == host_ && e->type() == QEvent::Resize && imageZoom->isVisible()) placeZoom();
  if (o == imageZoom) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      // Global coordinates, because the picture moves under the pointer and local ones would shift
      // with it.
      if (m->button() == Qt::LeftButton) dragFrom_ = m->globalPosition().toPoint();
      return false;
    }
    if (e->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!(m->buttons() & Qt::LeftButton)) return false;
      const QPoint now = m->globalPosition().toPoint();
      // Moves by the step since the last event: from (100, 100) to (110, 95) the picture shifts by
      // (10, -5), and now becomes the next starting point.
      imageZoom->move(imageZoom->pos() + now - dragFrom_);
      dragFrom_ = now;
      return true;
    }
    if (e->type() == QEvent::Wheel) {
      auto* w = static_cast<QWheelEvent*>(e);
      // ZoomedRect compares the pointer with rectangles in host coordinates, so the position is
      // converted from the picture's own first.
      const QPoint at = imageZoom->mapTo(host_, w->position().toPoint());
      imageZoom->setGeometry(ZoomedRect(imageZoom->geometry(), w->angleDelta().y() > 0, at, host_->rect()));
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == imageZoom) {
      placeZoom();
      return true;
    }
    for (int i = 0; i < 6; ++i)
      if (o == images[i]) {
        zoom(i + 1);
        return true;
      }
  }
  return QObject::eventFilter(o, e);
}
