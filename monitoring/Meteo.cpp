/*
 * Drives three kinds of view, each from its own place list: charts of station readings, a five-day
 * forecast, and two embedded web pages. The first show fills the lists with signals blocked and
 * sets the chart dates; after that, each list's change signal does the work. The chart path goes
 * from place to station list to station key, and draws only on refresh. The other lists go through
 * placeOf, which turns the chosen id into coordinate texts and a locality for the forecast or the
 * page address. Database reads and requests started by these lists run inside RecordEditor::Guard.
 */
#include "Meteo.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "CFP.h"
#include "ChartMeteo.h"
#include "DBData.h"
#include "FirstShown.h"
#include "Forecast.h"
#include "Installation.h"
#include "Messages.h"
#include "MeteoData.h"
#include "MeteoRules.h"
#include "RecordEditor.h"
#include "Storage.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_Meteo.h"

namespace {

// The place's row: coordinates as the place record shows them, and its locality.
struct Place {
  // Stays 0 when no place is chosen. An id above 0 with empty texts is also possible, when the row
  // is not found or holds no coordinates, so callers test the two separately.
  int id = 0;
  QString lat, lng, localita;
};

// Writes up to 12 significant digits in the default locale, so 45.5 becomes "45,5" where the
// decimal sign is a comma. SetPnlForecast parses the text back with the same default locale;
// change both together.
QString coordText(const QVariant& v) {
  // Without this test a null would convert to 0, which is a real coordinate, instead of leaving
  // the text empty.
  if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
  return QLocale().toString(v.toDouble(), 'g', 12);
}

Place placeOf(const QComboBox* cb) {
  Place p;
  p.id = cb->currentData().toInt();
  // With no current item the data is an invalid QVariant, which toInt turns into 0, so no query is
  // run.
  if (p.id <= 0) return p;
  const std::optional<CoordinateLuogo> c = LeggiCoordinateLuogo(p.id);
  if (!c) return p;
  p.lat = coordText(c->lat);
  p.lng = coordText(c->lng);
  p.localita = c->localita.trimmed();
  return p;
}

void showPlacePicture(QLabel* img, int placeId) {
  // Cleared before the id test, so that choosing no place also removes the previous picture.
  img->clear();
  if (placeId <= 0) return;
  loadImgDB(img, AccountUtente, "LUOGO", 0, placeId, "png", "IMG1");
}

// The components a day panel of the forecast writes to, named with the panel's suffix.
void buildForecastPanel(QGroupBox* gb, const QString& suffix) {
  // Each pair is one grid row, picture name then label name. GetWeatherForecast receives only the
  // window and the suffix, not these widgets, so a renamed entry has to be matched there.
  static const char* const rows[][2] = {
      {"imgPrevMattino", "lbPrevDescMattino"}, {"imgPrevPom", "lbPrevDescPom"},
      {"imgTempMin", "lbTempMin"},             {"imgTempMax", "lbTempMax"},
      {"imgVentoMattina", "lbVentoMattina"},   {"imgVentoPom", "lbVentoPom"},
      {"imgPerPrecMatt", "lbPerPrecMat"},      {"imgPerPrecPom", "lbPerPrecPom"},
      {"imgMMPioggiaMat", "lbMMPioggiaMat"},   {"imgMMPioggiaPom", "lbMMPioggiaPom"},
      {"imgUmiditaMat", "lbUmiditaMat"},       {"imgUmiditaPom", "lbUmiditaPom"},
      {"imgSunrise", "lbSunRise"},             {"imgSunset", "lbSunSet"},
      {"ImgMoon", "lbCresceCala"},             {"imgFMoon", "lbLunaPiena"},
      {"imgNMoon", "lbNuovaLuna"}};
  auto* grid = new QGridLayout(gb);
  int r = 0;
  for (const auto& row : rows) {
    auto* img = new plat::ImageBox(gb);
    // With suffix "3" the first row gives "imgPrevMattino3"; the first day's panel has an empty
    // suffix and keeps the bare name.
    img->setObjectName(QString(row[0]) + suffix);
    img->setFixedSize(28, 28);
    img->setStretch(true);
    img->setProportional(true);
    auto* lb = new QLabel(gb);
    lb->setObjectName(QString(row[1]) + suffix);
    lb->setWordWrap(true);
    grid->addWidget(img, r, 0);
    grid->addWidget(lb, r, 1);
    ++r;
  }
}

}  // namespace

TfrmMeteo::TfrmMeteo(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmMeteo) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbStazioni, ui->cbLuoghiChart});
  setObjectName("frmMeteo");
  // FormSize lives outside this class and resizeEvent writes it, so a window left maximized makes
  // the next one open maximized.
  setWindowState(FormSize);
  int n = 1;
  for (QGroupBox* gb : {ui->gbMeteo, ui->gbMeteo2, ui->gbMeteo3, ui->gbMeteo4, ui->gbMeteo5}) {
    // Suffixes run "", "2" to "5", the same sequence SetPnlForecast passes for days 1 to 5. The
    // panels stay hidden until cbFilterByLuogoChange finds a place and a configured service.
    buildForecastPanel(gb, n == 1 ? QString() : QString::number(n));
    gb->hide();
    ++n;
  }
  ui->dbcTempUmidita->hide();
  ui->dbcPioggiaFoglia->hide();
  // The charts keep their room while hidden, so the filters stay at the top.
  for (QWidget* chart : {static_cast<QWidget*>(ui->dbcTempUmidita), static_cast<QWidget*>(ui->dbcPioggiaFoglia)}) {
    QSizePolicy keep = chart->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    chart->setSizePolicy(keep);
    ui->layBridge->setStretchFactor(chart, 1);
  }
  // showFirstStation picks from the place list that FormShow fills; on an empty list it selects
  // and draws nothing.
  plat::WhenFirstShown(ui->tsMeteoBridge, [this] { showFirstStation(); });
  markUnconfigured();
  // Out of sight until their page has loaded; their room is kept, so the place row stays at the top.
  for (QWebEngineView* wb : {ui->wb3B, ui->wbWindy}) {
    QSizePolicy keep = wb->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    wb->setSizePolicy(keep);
    wb->hide();
  }
  ui->lay3B->setStretchFactor(ui->wb3B, 1);
  ui->layWindy->setStretchFactor(ui->wbWindy, 1);
  // The success flag is ignored, so a page that failed to load is shown too, with whatever the
  // view displays for it.
  connect(ui->wb3B, &QWebEngineView::loadFinished, ui->wb3B, [w = ui->wb3B](bool) { w->show(); });
  connect(ui->wbWindy, &QWebEngineView::loadFinished, ui->wbWindy, [w = ui->wbWindy](bool) { w->show(); });

  connect(ui->cbLuoghiChart, &QComboBox::currentIndexChanged, this, [this] { cbLuoghiChartChange(); });
  connect(ui->cbStazioni, &QComboBox::currentIndexChanged, this, [this] { cbStazioniChange(); });
  connect(ui->imgRefreshChart, &QToolButton::clicked, this, [this] { imgRefreshChartClick(); });
  connect(ui->imgResetAC, &QToolButton::clicked, this, [this] { imgResetACClick(); });
  connect(ui->cbFilterByLuogo, &QComboBox::currentIndexChanged, this, [this] { cbFilterByLuogoChange(); });
  connect(ui->cbLuogo3B, &QComboBox::currentIndexChanged, this, [this] { cbLuogo3BChange(); });
  connect(ui->cbLuogoWindy, &QComboBox::currentIndexChanged, this, [this] { cbLuogoWindyChange(); });
}

TfrmMeteo::~TfrmMeteo() = default;

QWebEngineView* TfrmMeteo::wb3B() const { return ui->wb3B; }
QWebEngineView* TfrmMeteo::wbWindy() const { return ui->wbWindy; }

void TfrmMeteo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can be shown repeatedly; the flag keeps later shows from refilling the lists and
  // losing the user's choices.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmMeteo::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Only maximized is remembered; any other state, full screen included, is stored as a normal
  // window.
  FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmMeteo::fillPlaces(QComboBox* cb) {
  // Filling a list can move its current index, and the change handlers query the database and may
  // load web pages, so signals are held back until it is done.
  const QSignalBlocker block(cb);
  FillIdCombo(cb, LuoghiMeteoSQL());
}

void TfrmMeteo::FormShow() {
  ui->pgMeteo->setCurrentWidget(ui->tsMeteoBridge);
  RecordEditor::Guard([&] {
    {
      // Nothing is chosen yet, and without a station the list stays empty.
      const QSignalBlocker block(ui->cbLuoghiChart);
      // cbLuoghiChartChange reads the place id from the item's text, before the first '-', and not
      // from its data, so the items must begin with the code.
      FillIdCombo(ui->cbLuoghiChart, LuoghiConStazioniSQL(), {}, {.code = true});
      // A single item is not counted as a place, the same threshold cbLuoghiChartChange applies to
      // stations.
      if (ui->cbLuoghiChart->count() < 2) ui->cbLuoghiChart->clear();
      ui->cbLuoghiChart->setCurrentIndex(-1);
    }
    for (QComboBox* cb : {ui->cbFilterByLuogo, ui->cbLuogo3B, ui->cbLuogoWindy}) fillPlaces(cb);
  });
  const QDate today = QDate::currentDate();
  // 168 hours is seven days: opened on 20 May at noon, the range runs from 13 to 20 May.
  // imgResetACClick restores the same range.
  ui->dtpDaDataChart->setDate(QDateTime::currentDateTime().addSecs(-168 * 3600).date());
  ui->dtpADataChart->setDate(today);
}

// ---------------------------------------------------------------- station charts

// A page of an outside service that this installation has no address for says so,
// instead of showing an empty page.
void TfrmMeteo::markUnconfigured() {
  const InstallConfig& c = Installation();
  // The forecast needs both an address and a key, while the two web pages need only their address.
  const struct {
    QVBoxLayout* page;
    const char* name;
    bool missing;
    const char* text;
  } pages[] = {
      {ui->layMeteo, "lbMeteoNonConfigurato", c.weatherServiceUrl.isEmpty() || c.weatherApiKey.isEmpty(),
       "Servizio Weather Underground non configurato: le previsioni non sono disponibili."},
      {ui->lay3B, "lb3BNonConfigurato", c.weatherSiteUrl.isEmpty(),
       "Servizio 3B Meteo non configurato: la tabella dei sette giorni non è disponibile."},
      {ui->layWindy, "lbWindyNonConfigurato", c.windMapUrl.isEmpty(),
       "Servizio Windy non configurato: la mappa del vento non è disponibile."},
  };
  for (const auto& p : pages) {
    if (!p.missing) continue;
    // The texts contain accented letters stored as UTF-8, hence the explicit conversion.
    auto* lb = new QLabel(QString::fromUtf8(p.text), this);
    lb->setObjectName(p.name);
    lb->setAlignment(Qt::AlignCenter);
    lb->setWordWrap(true);
    QFont f = lb->font();
    f.setBold(true);
    lb->setFont(f);
    // Position 1 puts the notice right after the page's first layout item.
    p.page->insertWidget(1, lb);
  }
  if (pages[0].missing) ui->layMeteo->addStretch(1);  // no day panels to fill the page
}

// The page is not left empty: the first place's first station, drawn with the page's
// starting choices, unless the user chose already.
void TfrmMeteo::showFirstStation() {
  // Index 0 counts as not chosen, like -1; only a later item is taken as the user's own choice.
  if (ui->cbStazioni->currentIndex() > 0) return;
  // A place already picked is kept, and only its station is then selected.
  if (ui->cbLuoghiChart->currentText().trimmed().isEmpty()) {
    for (int i = 0; i < ui->cbLuoghiChart->count(); ++i)
      if (!ui->cbLuoghiChart->itemText(i).trimmed().isEmpty()) {
        // The change signal runs cbLuoghiChartChange before this call returns, which fills the
        // station list that the next loop searches.
        ui->cbLuoghiChart->setCurrentIndex(i);
        break;
      }
  }
  for (int i = 0; i < ui->cbStazioni->count(); ++i)
    if (!ui->cbStazioni->itemText(i).trimmed().isEmpty()) {
      ui->cbStazioni->setCurrentIndex(i);
      // Selecting a station draws nothing by itself, so the refresh is called explicitly.
      imgRefreshChartClick();
      return;
    }
}

void TfrmMeteo::cbLuoghiChartChange() {
  // The charts belong to the previous place's station, so they go before the new list is read.
  ui->dbcTempUmidita->hide();
  ui->dbcPioggiaFoglia->hide();
  const QString text = ui->cbLuoghiChart->currentText().trimmed();
  // An item such as "12-NORD" gives 12; a text without a leading number gives 0, which is handled
  // as no place.
  const int place = text.section('-', 0, 0).toInt();
  RecordEditor::Guard([&] {
    if (!text.isEmpty() && place > 0)
      FillCB3Fields(ui->cbStazioni, "HARDWARE", "ID", "DESCRIZIONE", {}, StazioniAttiveWhere(), {}, {{"LUOGO", place}});
    // This also catches a query that found no station, since fewer than two items means none.
    // Signals are blocked because the charts are already hidden.
    if (text.isEmpty() || place <= 0 || ui->cbStazioni->count() < 2) {
      const QSignalBlocker block(ui->cbStazioni);
      ui->cbStazioni->clear();
    }
  });
}

void TfrmMeteo::cbStazioniChange() {
  // Picking another station leaves the drawn charts in place until imgRefreshChartClick; only a
  // blank choice hides them.
  if (!ui->cbStazioni->currentText().trimmed().isEmpty()) return;
  ui->dbcTempUmidita->hide();
  ui->dbcPioggiaFoglia->hide();
}

void TfrmMeteo::imgRefreshChartClick() {
  // The key is the five-digit form: item "0004-NAME" gives "00004", and a blank item gives an
  // empty key.
  const QString station = StationKeyOfItem(ui->cbStazioni->currentText());
  if (station.isEmpty()) {
    plat::ShowMessage("Devi selezionare una STAZIONE");
    return;
  }
  RecordEditor::Guard([&] {
    attivaChartMeteo(ui->rbOra, ui->rbGiorno, ui->RadioButton3, ui->RadioButton2, ui->RadioButton1, station,
                     ui->dtpDaDataChart->date(), ui->dtpADataChart->date(), ui->cbTempCH, ui->cbUmiditaCH,
                     ui->cbFogliaCH, ui->cbPioggiaCH, ui->dbcTempUmidita, ui->dbcPioggiaFoglia);
  });
  // An empty chart says why, instead of a blank box.
  if (QChart* c = ui->dbcTempUmidita->chart())
    c->setTitle(c->series().isEmpty() ? QString("Nessun valore della stazione nel periodo scelto") : QString());
  ui->dbcTempUmidita->show();
  ui->dbcPioggiaFoglia->show();
}

void TfrmMeteo::imgResetACClick() {
  ui->dtpDaDataChart->setDate(QDateTime::currentDateTime().addSecs(-168 * 3600).date());
  ui->dtpADataChart->setDate(QDate::currentDate());
  ui->rbGiorno->setChecked(true);
  ui->RadioButton1->setChecked(true);
  ui->cbTempCH->setChecked(true);
  ui->cbUmiditaCH->setChecked(true);
  ui->cbPioggiaCH->setChecked(false);
  ui->cbFogliaCH->setChecked(false);
  // With signals blocked the change handlers do not run, so the charts on screen and the listed
  // stations stay; only the selections are dropped.
  const QSignalBlocker b1(ui->cbLuoghiChart), b2(ui->cbStazioni);
  ui->cbLuoghiChart->setCurrentIndex(-1);
  ui->cbStazioni->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- forecast

void TfrmMeteo::clearForecast() {
  for (QGroupBox* gb : {ui->gbMeteo, ui->gbMeteo2, ui->gbMeteo3, ui->gbMeteo4, ui->gbMeteo5}) {
    for (QLabel* lb : gb->findChildren<QLabel*>()) lb->setText("--");
    for (plat::ImageBox* img : gb->findChildren<plat::ImageBox*>()) {
      img->clear();
      // The property is reset along with the picture, so a blank box does not keep a stale value.
      img->setProperty("pictureFile", QVariant());
    }
  }
}

void TfrmMeteo::SetPnlForecast(const QString& lat, const QString& lng) {
  // A failed request or kind must not leave another place's forecast on show.
  clearForecast();
  const QLocale loc;
  bool okLat = false, okLng = false;
  const double la = loc.toDouble(lat, &okLat), ln = loc.toDouble(lng, &okLng);
  // The panels were cleared above, so unreadable coordinates leave "--" rather than old values.
  if (!okLat || !okLng) return;
  // One reply serves all five days; the loop only picks a different day from it.
  const std::optional<QJsonObject> json = GetJSonResponse(la, ln);
  if (!json) return;
  const QDate today = QDate::currentDate();
  int day = 1;
  for (QGroupBox* gb : {ui->gbMeteo, ui->gbMeteo2, ui->gbMeteo3, ui->gbMeteo4, ui->gbMeteo5}) {
    gb->setTitle(ForecastDayCaption(day, today, loc));
    GetWeatherForecast(day, "ALL", this, day == 1 ? QString() : QString::number(day), *json);
    ++day;
  }
}

void TfrmMeteo::cbFilterByLuogoChange() {
  RecordEditor::Guard([&] {
    const Place p = placeOf(ui->cbFilterByLuogo);
    const InstallConfig& c = Installation();
    const bool service = !c.weatherServiceUrl.isEmpty() && !c.weatherApiKey.isEmpty();
    for (QGroupBox* gb : {ui->gbMeteo, ui->gbMeteo2, ui->gbMeteo3, ui->gbMeteo4, ui->gbMeteo5})
      gb->setVisible(service && p.id > 0);
    // A place without coordinates still shows its panels, but with "--" in them.
    if (service && p.id > 0 && !p.lat.isEmpty() && !p.lng.isEmpty())
      SetPnlForecast(p.lat, p.lng);
    else
      clearForecast();
    showPlacePicture(ui->imgLuogo, p.id);
  });
}

// ---------------------------------------------------------------- weather pages

void TfrmMeteo::cbLuogo3BChange() {
  RecordEditor::Guard([&] {
    const Place p = placeOf(ui->cbLuogo3B);
    // Filled before the early return, so choosing no place empties these boxes.
    ui->eLAT3B->setText(p.lat);
    ui->eLNG3B->setText(p.lng);
    ui->eLocalita3B->setText(p.localita);
    const QString base = Installation().weatherSiteUrl;
    if (p.id <= 0 || base.isEmpty()) return;
    const plat::HttpResult r = WebHttp().Get(WeatherSiteSearchUrl(base, p.localita));
    // A failure without an HTTP status is reported and stops here. One with a status, such as 404,
    // goes on and opens the page with id 0.
    if (!r.ok && r.status == 0) {
      plat::ShowMessage("Errore " + r.error);
      return;
    }
    ui->wb3B->load(QUrl(WeatherSitePageUrl(base, r.ok ? WeatherSiteId(r.body) : 0)));
    showPlacePicture(ui->img3B, p.id);
  });
}

void TfrmMeteo::cbLuogoWindyChange() {
  RecordEditor::Guard([&] {
    const Place p = placeOf(ui->cbLuogoWindy);
    ui->eLATWindy->setText(p.lat);
    ui->eLNGWindy->setText(p.lng);
    if (p.id <= 0) return;
    // Loaded before the address test, so the picture appears even when no wind map is configured.
    showPlacePicture(ui->imgWindy, p.id);
    const InstallConfig& c = Installation();
    if (c.windMapUrl.isEmpty()) return;
    ui->wbWindy->load(QUrl(WindMapUrl(c.windMapUrl, p.lat, p.lng, c.windMapDefaultPoint)));
  });
  // Pending events are handled before returning, so other handlers of this window can run inside
  // this call.
  QApplication::processEvents();
}
