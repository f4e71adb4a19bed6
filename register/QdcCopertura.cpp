/*
 * Shows how long treatments cover the cultivated places, as bars over time, beside a weather
 * station chart for the same period. QdcCopertura reads the filters, turns treatments into bars
 * and passes them to CoperturaGantt, which only maps dates to pixels, paints and shows hints. The
 * first display of the tab opens the place list and sets the dates before any chart is drawn;
 * later changes go through imgRefreshCopClick, which redraws both charts. The station list depends
 * on the chosen place, so a new place clears the station.
 */
#include "QdcCopertura.h"

#include <QChartView>
#include <QDate>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "Guard.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcCoperturaData.h"
#include "ui_QdcCopertura.h"

using plat::DbError;
using plat::DbQuery;

namespace {
constexpr int kMargineSinistro = 150;  // room for the labels
constexpr int kMargineBasso = 22;      // room for the dates
constexpr int kAltezzaRiga = 22;
}  // namespace

// ---------------------------------------------------------------- chart

CoperturaGantt::CoperturaGantt(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is held, and the hints would not
  // follow the pointer.
  setMouseTracking(true);
  setMinimumHeight(120);
  Panel_Hint = new QLabel(this);
  Panel_Hint->setObjectName("Panel_Hint");
  Panel_Hint->setStyleSheet("background: #ffffe1; border: 1px solid #808080;");
  Panel_Hint->hide();
}

void CoperturaGantt::setBarre(const QList<CoperturaBarra>& barre, const QDate& da, const QDate& a) {
  barre_ = barre;
  inizio_ = da;
  fine_ = a;
  // The axis grows to hold every bar: a treatment begun before the chosen period moves the start
  // back, and a coverage ending after it moves the end forward.
  for (const CoperturaBarra& b : barre_) {
    inizio_ = std::min(inizio_, b.data);
    fine_ = std::max(fine_, b.fine);
  }
  // Keeps the axis at least one day long.
  if (!inizio_.isValid() || !fine_.isValid() || fine_ <= inizio_) fine_ = inizio_.addDays(1);
  Panel_Hint->hide();
  update();
}

QRectF CoperturaGantt::plotRect() const {
  // The floor of 10 pixels keeps the area positive when the widget is very small.
  return QRectF(kMargineSinistro, 4, std::max(10, width() - kMargineSinistro - 24),  // room for the last date
                std::max(10, height() - kMargineBasso - 8));
}

double CoperturaGantt::xDi(const QDate& d) const {
  const QRectF r = plotRect();
  // The minimum of 1 avoids a division by zero before any bars are set, when both dates are still
  // invalid. On an axis of 30 days and 300 pixels, day 10 falls 100 pixels from the left.
  const double giorni = std::max<qint64>(1, inizio_.daysTo(fine_));
  return r.left() + r.width() * double(inizio_.daysTo(d)) / giorni;
}

QList<QRectF> CoperturaGantt::rettangoli() const {
  QList<QRectF> out;
  const QRectF r = plotRect();
  // Rows are 22 pixels high until the bars no longer fit, then they share the height. A full row
  // holds a bar of 15.4 pixels with 3.3 above it.
  const double h = barre_.isEmpty() ? 0 : std::min<double>(kAltezzaRiga, r.height() / barre_.size());
  for (const CoperturaBarra& b : barre_) {
    // At least two pixels wide, so that a very short coverage can still be seen. The rectangles
    // keep the order of barre_, since painting and hints use the same index for both.
    const double x1 = xDi(b.data), x2 = std::max(xDi(b.fine), x1 + 2);
    out << QRectF(x1, r.top() + b.prog * h + h * 0.15, x2 - x1, h * 0.7);
  }
  return out;
}

void CoperturaGantt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QRectF r = plotRect();
  p.setPen(QColor(200, 200, 200));
  p.drawRect(r);
  // One date mark every few days, as many as fit.
  const qint64 giorni = std::max<qint64>(1, inizio_.daysTo(fine_));
  // Allows about 70 pixels per mark: 700 pixels have room for 10, so 60 days get a mark every 6.
  const int passo = std::max<qint64>(1, giorni / std::max(1, int(r.width() / 70)));
  p.setPen(Qt::darkGray);
  for (qint64 g = 0; g <= giorni; g += passo) {
    const QDate d = inizio_.addDays(g);
    const double x = xDi(d);
    p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 3));
    p.drawText(QPointF(x - 14, r.bottom() + 16), d.toString("dd/MM"));
  }
  const QList<QRectF> rr = rettangoli();
  static const QColor colori[] = {QColor(70, 130, 180), QColor(60, 179, 113), QColor(218, 165, 32),
                                  QColor(205, 92, 92), QColor(147, 112, 219)};
  QHash<QString, int> coloreDi;
  for (int i = 0; i < rr.size(); ++i) {
    const CoperturaBarra& b = barre_[i];
    // Bars with the same label share a colour, given in order of first appearance; the sixth label
    // starts again from the first colour. The right side of the assignment is evaluated first, so
    // size() does not yet count the new label and numbering starts at 0.
    const int c = coloreDi.contains(b.etichetta) ? coloreDi[b.etichetta] : (coloreDi[b.etichetta] = coloreDi.size());
    p.fillRect(rr[i], colori[c % 5]);
    p.setPen(Qt::black);
    // The text area reaches four pixels beyond the bar above and below, leaving room for the label
    // when rows get thin.
    p.drawText(QRectF(2, rr[i].top() - 4, kMargineSinistro - 6, rr[i].height() + 8),
               Qt::AlignRight | Qt::AlignVCenter, b.etichetta);
  }
}

void CoperturaGantt::mostraHint(const QPoint& pos) {
  // Outside the plot, over the labels or dates, the panel stays as it was. It is hidden only by an
  // empty spot inside the plot, by leaving the chart or by new bars.
  if (!plotRect().contains(pos)) return;
  const int i = CoperturaBarraVicina(rettangoli(), pos);
  if (i < 0 || i >= barre_.size()) {
    Panel_Hint->hide();
    return;
  }
  Panel_Hint->setText(barre_[i].hint);
  const int w = QFontMetrics(Panel_Hint->font()).horizontalAdvance(barre_[i].hint) + 8;
  Panel_Hint->resize(w, Panel_Hint->sizeHint().height());
  Panel_Hint->move(5, height() - Panel_Hint->height() - 5);
  Panel_Hint->show();
  Panel_Hint->raise();
}

void CoperturaGantt::mouseMoveEvent(QMouseEvent* e) { mostraHint(e->position().toPoint()); }
// Entering shows the hint of the bar under the pointer, if any: the panel
// not yet filled was a small empty square at the chart's top left.
void CoperturaGantt::enterEvent(QEnterEvent* e) { mostraHint(e->position().toPoint()); }
void CoperturaGantt::leaveEvent(QEvent*) { Panel_Hint->hide(); }

// ---------------------------------------------------------------- tab

QdcCopertura::QdcCopertura(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcCopertura>()) {
  ui->setupUi(this);
  dbcAvversita = new CoperturaGantt(this);
  dbcAvversita->setObjectName("dbcAvversita");
  dbcTempUmidita = new QChartView(this);
  dbcTempUmidita->setObjectName("dbcTempUmidita");
  ui->layGrafici->addWidget(dbcAvversita, 1);
  ui->layGrafici->addWidget(dbcTempUmidita, 1);
  dbcAvversita->hide();
  dbcTempUmidita->hide();
  // The coverage chart's room stays while it is hidden, so the filters keep to the top.
  QSizePolicy keep = dbcAvversita->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  dbcAvversita->setSizePolicy(keep);
  ui->cbLuoghiChart->setKeyField("ID");
  ui->cbLuoghiChart->setListField("NOME_BREVE");
  ui->cbStazioni->setKeyField("ID");
  ui->cbStazioni->setListField("DESCRIZIONE");
  // activated is sent only for a choice made by the user, so the setKeyValue calls in this class
  // do not start a refresh.
  connect(ui->cbLuoghiChart, &QComboBox::activated, this, [this] { cbLuoghiChartClick(); });
  connect(ui->cbStazioni, &QComboBox::activated, this, [this] { imgRefreshCopClick(); });
}

// Defined here because unique_ptr needs the complete Ui::QdcCopertura to delete it.
QdcCopertura::~QdcCopertura() = default;

void QdcCopertura::tsAnalisiCoperturaShow() {
  // The set-up runs once. Without the data module the flag stays false, so a later display tries
  // again.
  if (inizializzato_ || !MDBData) return;
  inizializzato_ = true;
  Guard([&] {
    DbQuery& luoghi = MDBData->Q("SQLLuoghiColtivati");
    CustomOpenQuery(luoghi);
    ui->cbLuoghiChart->setListSource(&luoghi);
    ui->cbLuoghiChart->setKeyValue({});
  });
  // The dates must be in place first, as both charts below read them from the controls.
  setDateUltimoTrattamento();
  // The tab is not left empty: every place's coverage in the default period, with no
  // message to a user who has not asked yet when there is none.
  attivaChartMeteo2();
  attivaCoperture(false);
}

void QdcCopertura::setDateUltimoTrattamento() {
  // Stays an invalid date when there is no data module or the read fails; CoperturaPeriodo is
  // called all the same and fills both ends.
  QDate ultimo;
  if (MDBData) {
    Guard([&] { ultimo = CoperturaUltimoTrattamento(); });
  }
  QDate da, a;
  CoperturaPeriodo(ultimo, QDate::currentDate(), da, a);
  ui->dtpDaDataChart->setDate(da);
  ui->dtpADataChart->setDate(a);
}

void QdcCopertura::cbLuoghiChartClick() {
  if (!MDBData) return;
  Guard([&] {
    DbQuery& stazioni = MDBData->Q("SQLStazioniLuogo");
    // The query is closed before its parameter changes, then run again for the new place.
    stazioni.Close();
    stazioni.ParamByName("luogoId").setValue(ui->cbLuoghiChart->keyValue());
    accsql::Reopen(stazioni);
    ui->cbStazioni->setListSource(&stazioni);
    ui->cbStazioni->setKeyValue({});
  });
  imgRefreshCopClick();
}

void QdcCopertura::imgResetACClick() {
  setDateUltimoTrattamento();
  ui->rbGiorno->setChecked(true);
  ui->rbAVG->setChecked(true);
  ui->cbTemperatura->setChecked(true);
  ui->cbUmidita->setChecked(true);
  ui->cbPioggia->setChecked(false);
  ui->cbFoglia->setChecked(false);
  ui->cbLuoghiChart->setKeyValue({});
  // The combo lets go of the query before it is closed.
  ui->cbStazioni->setListSource(nullptr);
  if (MDBData) MDBData->Q("SQLStazioniLuogo").Close();
  ui->cbStazioni->setKeyValue({});
  imgRefreshCopClick();
}

void QdcCopertura::imgRefreshCopClick() {
  attivaChartMeteo2();
  attivaCoperture();
}

void QdcCopertura::attivaChartMeteo2() {
  const QVariant stazione = ui->cbStazioni->keyValue();
  // No station means no weather chart, which is also the state after a change of place.
  if (stazione.isNull()) {
    dbcTempUmidita->hide();
    return;
  }
  StationChartControls c;
  c.rbOra = ui->rbOra;
  c.rbGiorno = ui->rbGiorno;
  c.rbMax = ui->rbMax;
  c.rbMin = ui->rbMin;
  c.rbAVG = ui->rbAVG;
  // The station number is padded with zeros to five digits: 42 becomes "00042".
  c.idTLCF = QString("%1").arg(stazione.toInt(), 5, 10, QChar('0'));
  c.daData = ui->dtpDaDataChart->date();
  c.aData = ui->dtpADataChart->date();
  c.cbTemperatura = ui->cbTemperatura;
  c.cbUmidita = ui->cbUmidita;
  c.cbFoglia = ui->cbFoglia;
  c.cbPioggia = ui->cbPioggia;
  c.dbcTempUmidita = dbcTempUmidita;
  dbcTempUmidita->setVisible(ShowStationChart(c));
}

QList<CoperturaBarra> QdcCopertura::leggiBarre() {
  const QDate da = ui->dtpDaDataChart->date(), a = ui->dtpADataChart->date();
  const QVariant luogo = ui->cbLuoghiChart->keyValue();
  const QHash<int, QString> nomi = CoperturaNomiLuoghi();
  // Rows older than the longest coverage taken cannot reach the period.
  QList<CoperturaRiga> righe;
  for (const CoperturaTrattamento& t : CoperturaTrattamenti(da.addDays(-kCoperturaMassima))) {
    // One treatment can name several places and gives one row for each, so three ids with one
    // unknown make two rows. With no place chosen all known ones are kept.
    for (int id : CoperturaLuoghi(t.luoghiIds)) {
      if (!nomi.contains(id)) continue;
      if (!luogo.isNull() && luogo.toInt() != id) continue;
      righe << CoperturaRiga{t.data, nomi.value(id), t.avversita, t.prodotto, t.copertura};
    }
  }
  return CoperturaBarre(righe, da, a);
}

void QdcCopertura::attivaCoperture(bool avvisa) {
  if (!MDBData) return;
  QList<CoperturaBarra> barre;
  // A failed read leaves the chart as it was, while an empty result hides it.
  if (!Guard([&] { barre = leggiBarre(); })) return;
  if (barre.isEmpty()) {
    dbcAvversita->hide();
    if (avvisa) plat::ShowMessage("Non ho trovato nessun Trattamento con questi parametri.");
    return;
  }
  // The chosen period is only the starting point, as setBarre may widen it.
  dbcAvversita->setBarre(barre, ui->dtpDaDataChart->date(), ui->dtpADataChart->date());
  dbcAvversita->show();
}
