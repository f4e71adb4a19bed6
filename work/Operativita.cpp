/*
 * Drives a dialog whose pages show work types, planned work, done work and a time chart. The
 * constructor fills the chart's boxes and wires the widgets; the first show runs Start, which
 * fills the remaining boxes and loads the lists. After that a change of filter is gathered into a
 * filter struct, a query fills done_ or plan_, and a paint method rebuilds the grid from that
 * list. A person can sort the grids, so a row's identity travels in item data and not in its row
 * number. The editors opened from here run modally, and the list concerned is read again when they
 * close.
 */
#include "Operativita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "GanttChart.h"
#include "GanttData.h"
#include "Guard.h"
#include "InUse.h"
#include "LegibleItems.h"
#include "LavoData.h"
#include "LavoPrints.h"
#include "LavoRules.h"
#include "Lavorazione.h"
#include "Messages.h"
#include "Modules.h"
#include "RecordEditor.h"
#include "VCLEdit.h"
#include "OreOperatore.h"
#include "ProgrammaRisorse.h"
#include "Storage.h"
#include "TipoLavoRows.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "OperativitaToday.h"
#include "ui_Operativita.h"
#include "Widgets.h"

namespace {

// The marker colour a work type takes from the palette, drawn by the same
// colour rule as the grid; "Null" (no colour) is the empty swatch crossed out.
QIcon PaletteIcon(const QString& hint) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = lavo::ColourOfName(hint.toLower());
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(colour.isValid() ? colour : QColor(Qt::white));
  // The rectangle runs from 1.5 to 22.5 in a 24 pixel image, which leaves room for the outline at
  // the edges.
  p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
  if (!colour.isValid()) {
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 19), QPointF(19, 5));
  }
  // Painting must have ended before the pixmap is copied into an icon.
  p.end();
  return QIcon(pm);
}
}  // namespace


// The order counts here: the widgets exist only after setupUi, and the chart's event filter goes
// in before the chart is first hidden.
TfrmOperativita::TfrmOperativita(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmOperativita) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbTipoLavLE, ui->cbAziendaDOVELav, ui->cbAziendaCHELav, ui->cbLuogoLav, ui->cbAziendaCHE_PR, ui->cbAziendaDOVE_PR});
  // The message stands where the chart would be, so the two share the page's room.
  ui->dbc->installEventFilter(this);
  // The filter is already installed, so this hide reaches eventFilter, which shows the message
  // label in the chart's place.
  ui->dbc->setVisible(false);
  // Companies as a lookup: the key -1 means none.
  ui->cbAziendaChart->addItem(QString(), -1);
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, lavo::AziendeSQL());
  q.Open();
  // Column 1 is the text a person sees and column 0 the key kept as item data, which companyKey
  // reads back.
  for (q.First(); !q.Eof(); q.Next()) ui->cbAziendaChart->addItem(q.Fields(1).asString(), q.Fields(0).asInteger());
  fillWorkTypes();
  const QDate today = OperativitaToday();
  // The first chart runs from today to ten days on, so 1 March gives 11 March; the reset button
  // sets fifteen days instead.
  ui->dtpDaDataChart->setDate(today);
  ui->dtpaDataChart->setDate(today.addDays(10));

  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->imgRefreshChart, &QToolButton::clicked, this, &TfrmOperativita::imgRefreshChartClick);
  connect(ui->imgResetChart, &QToolButton::clicked, this, &TfrmOperativita::imgResetChartClick);
  // Choosing a company or a kind of place renews the place names but draws nothing: the chart
  // waits for the refresh button. The activated signal comes from a person's choice, not from
  // setCurrentIndex, so the resets do not pass through here.
  connect(ui->cbAziendaChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(ui->cbTipoTerrenoChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(ui->cbOperatori, &QCheckBox::toggled, this, [this](bool on) {
    ui->cbConLavo->setEnabled(on);
    // An option that can no longer be reached must not stay ticked, because FiltraChart reads it
    // whether the box is enabled or not.
    if (!on) ui->cbConLavo->setChecked(false);
  });
  connect(ui->rbProgrammate, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });
  connect(ui->rbEseguite, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });

  // The window opens in the state kept in FormSize, which resizeEvent writes back.
  setWindowState(FormSize);
  const QList<QPair<QToolButton*, QString>> icons = {
      {ui->imgRefreshChart, "118_"}, {ui->imgResetChart, "116_"}, {ui->imgResetFiltro, "116_"},
      {ui->imgResetLE, "116_"},      {ui->imgRisorseU, "102_"},   {ui->imgTerzisti, "110_"},
      {ui->imgStampaLavo, "Stampa_"}, {ui->imgStampaPR, "Stampa_"}, {ui->imgLavorazione, "103_"}};
  for (const auto& [button, prefix] : icons) {
    // The property does two jobs: setHoverIcon builds the picture's file name from it, and
    // eventFilter knows by it which buttons change their picture under the mouse.
    button->setProperty("iconPrefix", prefix);
    setHoverIcon(button, false);
    button->installEventFilter(this);
  }
  // Columns as wide as their texts, with the room left shared among them as the window's width changes.
  for (QTableWidget* g : {ui->dbgTipoLavo, ui->dbgLavoProg, ui->dbgLavo}) KeepGridColumnsFitted(g);
  for (QTableWidget* g : {ui->dbgTipoLavo, ui->dbgLavoProg, ui->dbgLavo}) plat::MakeLegible(g);
  // The first page is chosen before the handler below is connected, so this choice does not run
  // it.
  ui->pcLavorazioni->setCurrentWidget(ui->tsLavorazioni);
  connect(ui->pcLavorazioni, &QTabWidget::currentChanged, this, [this] {
    if (ui->pcLavorazioni->currentWidget() == ui->tsLavoProg) ui->pnl->setText("LAVORAZIONI PROGRAMMATE");
    if (ui->pcLavorazioni->currentWidget() == ui->tsLavorazioni) ui->pnl->setText("LAVORAZIONI");
    // The analysis draws its default chart the first time a person looks at it.
    if (ui->pcLavorazioni->currentWidget() == ui->tsAnalisiProgrammazione && !analysisShown_) {
      // Marked before drawing, so later visits keep the chart and the filters as the person left
      // them.
      analysisShown_ = true;
      imgRefreshChartClick();
    }
  });
  // Work types.
  connect(ui->cbTipoLavo, qOverload<int>(&QComboBox::activated), this, [this] { FillTipoLavo(); });
  connect(ui->dbgTipoLavo, &QTableWidget::cellDoubleClicked, this, [this] { tipoLavoOpen(false); });
  // The row is -1 when no cell is current, and a row can be without an item while FillTipoLavo
  // rebuilds the grid; both cases empty the name field.
  connect(ui->dbgTipoLavo, &QTableWidget::currentCellChanged, this, [this](int row) {
    ui->eNomeTipoLavo->setText(row >= 0 && ui->dbgTipoLavo->item(row, 0) ? ui->dbgTipoLavo->item(row, 0)->text()
                                                                          : QString());
  });
  connect(ui->btTipoInsert, &QToolButton::clicked, this, [this] { tipoLavoOpen(true); });
  connect(ui->btTipoEdit, &QToolButton::clicked, this, [this] { tipoLavoOpen(false); });
  connect(ui->btTipoDelete, &QToolButton::clicked, this, [this] { tipoLavoDelete(); });
  for (QToolButton* b : ui->tsTipoLavo->findChildren<QToolButton*>()) {
    // The palette buttons are found by the start of their object name. The tooltip carries the
    // colour's name: it paints the swatch here and is what assegnaColore stores on a click, so
    // changing a tooltip changes the colour assigned.
    if (!b->objectName().startsWith("imgColore")) continue;
    b->setIcon(PaletteIcon(b->toolTip()));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAccessibleName(b->toolTip());
    connect(b, &QToolButton::clicked, this, [this, b] { assegnaColore(b->toolTip()); });
  }
  // Planned work.
  auto planChanged = [this] {
    // The place names come first, because the list's filter reads the place box that this call
    // renews.
    FiltraTerreniLP();
    FiltraLavorazioniProg();
  };
  for (QComboBox* cb : {ui->cbTipoLavProg, ui->cbAziendaCHE_PR, ui->cbAziendaDOVE_PR, ui->cbVisLavoProg})
    connect(cb, qOverload<int>(&QComboBox::activated), this, planChanged);
  // The signal comes when a person finishes editing, so half-typed dates run no query and neither
  // does setDate in the resets.
  for (QDateEdit* d : {ui->dtpDaDataLavoProg, ui->dtpADataLavoProg})
    connect(d, &QDateEdit::editingFinished, this, planChanged);
  // The names depend on the company and on the kind of place, not on the name picked, so here the
  // list alone is read again.
  connect(ui->cbVisNomeTerrLavoProg, qOverload<int>(&QComboBox::activated), this, [this] { FiltraLavorazioniProg(); });
  connect(ui->imgResetFiltro, &QToolButton::clicked, this, [this] { ResetLavoProg(); });
  connect(ui->btProgInsert, &QToolButton::clicked, this, [this] { lavoProgInsert(); });
  connect(ui->btProgEdit, &QToolButton::clicked, this, [this] { lavoProgEdit(); });
  connect(ui->dbgLavoProg, &QTableWidget::cellDoubleClicked, this, [this] { lavoProgEdit(); });
  connect(ui->btProgDelete, &QToolButton::clicked, this, [this] { lavoProgDelete(); });
  connect(ui->btInclusi, &QPushButton::clicked, this, [this] { visualizzaInclusiEsclusi("INCLUSI"); });
  connect(ui->btEsclusi, &QPushButton::clicked, this, [this] { visualizzaInclusiEsclusi("ESCLUSI"); });
  connect(ui->imgStampaPR, &QToolButton::clicked, this, [this] {
    // The menu can live on the stack because exec returns only after the chosen action has run.
    QMenu menu(this);
    menu.addAction("- Stampa per Azienda", this, [this] { StampaLavorazione("PER AZIENDA"); });
    menu.addAction("- Stampa per Dipendente", this, [this] { StampaLavorazione("PER DIPENDENTE"); });
    menu.exec(plat::MenuPoint(ui->imgStampaPR));
  });
  // Done work.
  for (QComboBox* cb : {ui->cbAziendaDOVELav, ui->cbAziendaCHELav, ui->cbTipoLavLE, ui->cbLuogoLav})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { FiltraLavorazioniUnion(); });
  for (QDateEdit* d : {ui->dtpDaDataLavo, ui->dtpADataLavo})
    connect(d, &QDateEdit::editingFinished, this, [this] { FiltraLavorazioniUnion(); });
  // This signal also comes when code changes the box: the register print relies on that to reload
  // the list, while ResetLavo blocks it to avoid a second query.
  connect(ui->tsTuttiOReg, &QCheckBox::toggled, this, [this](bool on) {
    ui->tsTuttiOReg->setText(on ? "Tutte" : "Registo");
    FiltraLavorazioniUnion();
  });
  connect(ui->imgResetLE, &QToolButton::clicked, this, [this] { ResetLavo(); });
  connect(ui->imgRisorseU, &QToolButton::clicked, this, [this] { openHours(false); });
  connect(ui->imgTerzisti, &QToolButton::clicked, this, [this] { openHours(true); });
  connect(ui->imgLavorazione, &QToolButton::clicked, this, [this] { openDoneWork(); });
  connect(ui->imgStampaLavo, &QToolButton::clicked, this, [this] {
    QMenu menu(this);
    menu.addAction("- Registro Lavorazioni", this, [this] { RegistroLavorazioni1Click(); });
    menu.exec(plat::MenuPoint(ui->imgStampaLavo));
  });
}

// This frees the struct of pointers; the widgets are children of the dialog and go with it.
TfrmOperativita::~TfrmOperativita() { delete ui; }

GanttChart* TfrmOperativita::chart() const { return ui->dbc; }

void TfrmOperativita::fillWorkTypes() {
  // Both kinds of work are charted by work type, so both offer the work types.
  FillCB3Fields(ui->cbLavorazioneChart, "TIPOLAVO", "ID", "NOME", {}, {}, {});
}

// The chosen company's key as text, or an empty string for none: no current entry, an entry
// without data and the blank entry's -1 all count as none. Key 12 gives "12".
QString TfrmOperativita::companyKey() const {
  const QVariant key = ui->cbAziendaChart->currentData();
  if (ui->cbAziendaChart->currentIndex() < 0 || key.isNull() || key.toInt() == -1) return {};
  return key.toString();
}

void TfrmOperativita::FiltraTerreniChart() {
  FiltraTerreni(ui->cbTipoTerrenoChart, ui->cbNomeTerrenoChart, companyKey(), ui->cbColturaChart->currentText(),
                "APPEZZAMENTO");
}

// Loads the chart's rows for the filters on the page and then decides what stands there. The chart
// shows only if the query worked, found rows and RefreshGanttSeries returned true; otherwise it is
// hidden, and eventFilter brings the message label back.
void TfrmOperativita::FiltraChart() {
  const gantt::ChartType type{ui->rbEseguite->isChecked(), ui->cbConLavo->isChecked(), ui->cbAzDove->isChecked()};
  const QDate from = ui->dtpDaDataChart->date(), to = ui->dtpaDataChart->date();
  bool ok = false;
  // Two results are kept apart: Guard's false means that the loading failed, while ok left false
  // means that it ran and found no rows, which gets its own message.
  if (!Guard([&] {
    ok = filterChartLavoProg2(ui->dbc, companyKey(), ui->cbLavorazioneChart->currentText(), from, to,
                              ui->cbColturaChart->currentText(), ui->cbTipoTerrenoChart->currentText(),
                              ui->cbNomeTerrenoChart->currentText(), gantt::ChartTypeText(type));
  }, "Errore ", [&] {
    ui->dbc->setVisible(false);
  })) return;
  if (!ok) {
    ui->dbc->setVisible(false);
    ui->lbInfoChart->setText(gantt::NoRowsInfo(type.eseguite, from, to));
    return;
  }
  ui->lbInfoChart->clear();
  // The order is part of the contract with RefreshGanttSeries: work, operators, tractors,
  // equipment. A new series needs its box at the matching index.
  const bool checked[gantt::kSeriesCount] = {ui->cbLavorazioni->isChecked(), ui->cbOperatori->isChecked(),
                                             ui->cbTrattrici->isChecked(), ui->cbAttrezzature->isChecked()};
  ui->dbc->setVisible(RefreshGanttSeries(ui->dbc, checked));
  ui->dbc->update();
}

// The place names are renewed before the chart is filtered, since FiltraChart reads the place box.
void TfrmOperativita::imgRefreshChartClick() {
  FiltraTerreniChart();
  FiltraChart();
}

// Brings the chart's company, crop, work type, place and period back to their defaults and draws
// once at the end. The buttons for planned or done work and the ticked series stay as they are.
void TfrmOperativita::imgResetChartClick() {
  const QDate today = OperativitaToday();
  ui->dtpDaDataChart->setDate(today);
  ui->dtpaDataChart->setDate(today.addDays(15));
  ui->cbAziendaChart->setCurrentIndex(0);
  ui->cbColturaChart->clear();
  ui->cbLavorazioneChart->setCurrentIndex(0);
  // Without a kind of place there are no names to offer, so the box is emptied and disabled.
  ui->cbNomeTerrenoChart->clear();
  ui->cbNomeTerrenoChart->setEnabled(false);
  ui->cbTipoTerrenoChart->setCurrentIndex(0);
  ui->dbc->setVisible(false);
  FiltraChart();
}

// ---- start-up and resets

namespace {

// The id behind a box's entry, with 0 for no choice. No current entry, missing data and a negative
// key all give 0, so the blank entry's -1 becomes 0 while 7 stays 7.
int KeyOf(const QComboBox* cb) {
  const QVariant v = cb->currentData();
  return cb->currentIndex() < 0 || !v.isValid() || v.toInt() < 0 ? 0 : v.toInt();
}

// The value a cell sorts by when it is not its text (dates, amounts, counts).
constexpr int kSortRole = Qt::UserRole + 10;

// A cell that sorts by a stored value where it has one. By text "10" comes before "9"; by the
// stored numbers 9 comes first.
class SortedCell : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    // Cells sort by text as soon as one of the two has no stored value, so plain text columns need
    // nothing special.
    if (!a.isValid() || !b.isValid()) return QTableWidgetItem::operator<(other);
    // A stored null counts as smaller than a value, and two nulls as equal, which keeps the order
    // consistent for the sort.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    const QPartialOrdering c = QVariant::compare(a, b);
    // Values of types that cannot be compared fall back on their texts.
    if (c == QPartialOrdering::Unordered) return text() < other.text();
    return c == QPartialOrdering::Less;
  }
};

// Makes a cell that the grid owns once setItem takes it. An invalid colour leaves the grid's own
// text colour, and an invalid sortBy leaves the cell sorting by its text.
QTableWidgetItem* Cell(const QString& text, const QColor& colour = QColor(Qt::white), const QVariant& sortBy = {}) {
  auto* it = new SortedCell(text);
  if (colour.isValid()) it->setForeground(colour);
  if (sortBy.isValid()) it->setData(kSortRole, sortBy);
  return it;
}

// Written the Italian way whatever the system's language: 12345.6 becomes "12.345,60". Such a text
// does not sort as a number, so callers pass the number as well.
QString Money(double v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(v, 'f', 2); }
QString Day(const QDate& d) { return d.toString("dd/MM/yyyy"); }

}  // namespace

void TfrmOperativita::setHoverIcon(QToolButton* b, bool hovered) {
  const QString path = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" +
                                                      b->property("iconPrefix").toString() +
                                                      (hovered ? StileIconeSEL : StileIcone) + ".png");
  // Without the picture file the button stays as it is instead of getting an empty icon.
  if (!QFileInfo::exists(path)) return;
  b->setIcon(QIcon(path));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Serves two kinds of watched widgets, the chart and the icon buttons, and hands every event on to
// the base class, so nothing is swallowed.
bool TfrmOperativita::eventFilter(QObject* o, QEvent* e) {
  // The events towards the parent follow the chart's own visible flag. Plain show and hide events
  // would also come when a person changes page, and would flip the label without reason.
  if (o == ui->dbc && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
    ui->lbInfoChart->setVisible(e->type() == QEvent::HideToParent);
  if (auto* b = qobject_cast<QToolButton*>(o); b && b->property("iconPrefix").isValid()) {
    if (e->type() == QEvent::Enter) setHoverIcon(b, true);
    if (e->type() == QEvent::Leave) setHoverIcon(b, false);
  }
  return QDialog::eventFilter(o, e);
}

void TfrmOperativita::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The shared window state follows this window.
  FormSize = isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
}

// A window can be shown more than once, for instance after being minimised, so the flag keeps the
// filling to the first time.
void TfrmOperativita::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!started_) Start();
}

void TfrmOperativita::Start() {
  // Set before the work begins, so that a show event after a direct call, or during the filling,
  // does not start it again.
  started_ = true;
  const QString companies = lavo::AziendeSQL();
  // The blank entry of these boxes carries -1, which KeyOf turns into 0 for doneFilter.
  const IdComboItems keyed{.blankData = -1};
  FillIdCombo(ui->cbAziendaDOVELav, companies, {}, keyed);
  FillIdCombo(ui->cbAziendaCHELav, companies, {}, keyed);
  FillIdCombo(ui->cbTipoLavLE, lavo::TipiLavoSQL(), {}, keyed);
  FillIdCombo(ui->cbLuogoLav, lavo::LuoghiSQL(), {}, keyed);
  // The planned page's company boxes: the account's companies as combo items.
  const IdComboItems coded{.code = true};
  // planFilter takes the ids back out of the text of these entries, so they must be filled with
  // the code in the text; the boxes above keep theirs as item data.
  FillIdCombo(ui->cbAziendaCHE_PR, companies, {}, coded);
  FillIdCombo(ui->cbAziendaDOVE_PR, companies, {}, coded);
  FillCBTipo(ui->cbTipoLavo, "TIPOLAVO", "TIPO_LAVORAZIONE");
  FillTipoLavo();
  // FiltraLavorazioniProg returns at once while this is false, so it must be true before the lists
  // are loaded.
  FiltraLAVO = true;
  UpdateCBLavorazioni();
}

// Puts the default periods and companies on both lists and loads each of them once, after its own
// boxes are set. None of the changes made here runs a query by itself.
void TfrmOperativita::UpdateCBLavorazioni() {
  const QDate today = OperativitaToday();
  ui->dtpDaDataLavo->setDate(lavo::DoneFromDate(today));
  ui->dtpADataLavo->setDate(today.addDays(15));
  ui->cbAziendaDOVELav->setCurrentIndex(0);
  ui->cbAziendaCHELav->setCurrentIndex(0);
  FiltraLavorazioniUnion();
  ui->dtpDaDataLavoProg->setDate(lavo::PlannedFromDate(today));
  ui->dtpADataLavoProg->setDate(today.addDays(15));
  const IdComboItems coded{.code = true};
  // The refill comes before the load below, because planFilter reads this box.
  FillIdCombo(ui->cbTipoLavProg, lavo::TipiLavoProgrammatiSQL(), {}, coded);
  ui->cbAziendaCHE_PR->setCurrentIndex(0);
  ui->cbAziendaDOVE_PR->setCurrentIndex(0);
  FiltraLavorazioniProg();
}

void TfrmOperativita::ResetLavo() {
  const QDate today = OperativitaToday();
  ui->dtpDaDataLavo->setDate(lavo::DoneFromDate(today));
  // The reset period ends today, while UpdateCBLavorazioni lets the same list run fifteen days
  // further.
  ui->dtpADataLavo->setDate(today);
  for (QComboBox* cb : {ui->cbAziendaDOVELav, ui->cbAziendaCHELav, ui->cbTipoLavLE, ui->cbLuogoLav})
    cb->setCurrentIndex(0);
  {
    // Without the block the toggled handler would load the list once here and again below. As the
    // handler does not run, its caption has to be set by hand.
    const QSignalBlocker block(ui->tsTuttiOReg);
    ui->tsTuttiOReg->setChecked(true);
    ui->tsTuttiOReg->setText("Tutte");
  }
  FiltraLavorazioniUnion();
}

void TfrmOperativita::ResetLavoProg() {
  const QDate today = OperativitaToday();
  // Mutes FiltraLavorazioniProg while the boxes change, so no query runs on a half-reset filter;
  // it is set back just before the single load at the end.
  FiltraLAVO = false;
  ui->dtpDaDataLavoProg->setDate(lavo::PlannedFromDate(today));
  ui->dtpADataLavoProg->setDate(today.addDays(15));
  for (QComboBox* cb : {ui->cbAziendaCHE_PR, ui->cbAziendaDOVE_PR, ui->cbTipoLavProg, ui->cbVisLavoProg})
    cb->setCurrentIndex(0);
  ui->cbVisNomeTerrLavoProg->clear();
  ui->cbVisNomeTerrLavoProg->setEnabled(false);
  ui->reLavoProg->clear();
  FiltraLAVO = true;
  FiltraLavorazioniProg();
}

// ---- done work

lavo::DoneFilter TfrmOperativita::doneFilter() const {
  lavo::DoneFilter f;
  f.from = ui->dtpDaDataLavo->date();
  f.to = ui->dtpADataLavo->date();
  f.aziendaDove = KeyOf(ui->cbAziendaDOVELav);
  f.aziendaChe = KeyOf(ui->cbAziendaCHELav);
  f.tipoLavo = KeyOf(ui->cbTipoLavLE);
  f.luogo = KeyOf(ui->cbLuogoLav);
  // The switch reads the other way round: ticked means all work, unticked means the register.
  f.registro = !ui->tsTuttiOReg->isChecked();
  return f;
}

void TfrmOperativita::FiltraLavorazioniUnion() {
  // On failure done_, the grid and the total stay as they were and still agree with each other.
  if (!Guard([&] { done_ = lavo::SQLLavoUnion(doneFilter()); })) return;
  paintDone();
  ui->lbTotLav->setText(lavo::CostLabel(lavo::SumCost(done_)));
}

void TfrmOperativita::paintDone() {
  QTableWidget* g = ui->dbgLavo;
  // With sorting on, setting a cell in the sorted column could move its row at once, and the
  // remaining cells would land in another row.
  g->setSortingEnabled(false);
  // This removes the header texts too, so they are set again on each paint.
  g->clear();
  g->setColumnCount(7);
  g->setHorizontalHeaderLabels({"Data", "Az. Che", "Az. Dove", "Lavorazione", "Luogo", "Fonte", "Costo"});
  g->setRowCount(int(done_.size()));
  const QColor text = g->palette().color(QPalette::Text);
  for (int r = 0; r < done_.size(); ++r) {
    const lavo::DoneLine& l = done_[r];
    const QColor che = lavo::ColourOfName(l.coloreAzChe), dove = lavo::ColourOfName(l.coloreAzDove);
    // The date goes along as the sort value: as text "02/01/2025" would come before "31/12/2024".
    g->setItem(r, 0, Cell(Day(l.data), text, l.data));
    g->setItem(r, 1, Cell(l.nomeAzChe, che.isValid() ? che : QColor(Qt::white)));
    g->setItem(r, 2, Cell(l.nomeAzDove, dove.isValid() ? dove : QColor(Qt::white)));
    g->setItem(r, 3, Cell(l.nomeLavo, text));
    g->setItem(r, 4, Cell(l.nomeLuoghi, text));
    g->setItem(r, 5, Cell(l.fonte, l.fonte.isEmpty() ? text : lavo::SourceColour(l.fonte)));
    g->setItem(r, 6, Cell(Money(l.costo), text, l.costo));
  }
  g->setSortingEnabled(true);
}

// Opens the hours window for contractors or for employees; the flag picks both the title and the
// origin text handed over.
void TfrmOperativita::openHours(bool contractors) {
  TfrmOreOperatore ore(this);
  ore.setWindowTitle(contractors ? "Inserimento Ore Terzisti da LAVORAZIONI"
                                 : "Inserimento Ore Operatore da LAVORAZIONI");
  ore.fromFORM = contractors ? "TERZISTI" : "RISORSE UMANE";
  // Hours typed here belong to no work: a work's code would make them its own.
  ore.setRaggruppa(QString());
  ore.exec();
  // The list comes back with its default filters, whether or not anything was saved.
  ResetLavo();
}

void TfrmOperativita::openDoneWork() {
  // A done work in the work editor; closed unsaved, what was recorded under
  // its code goes with it.
  TfrmLavorazione frm(this);
  frm.setWindowTitle("Inserimento Lavorazione EFFETTUATA da LAVORAZIONI");
  frm.frmSTATO = "INSERIMENTO LAVO";
  frm.fgLavo = true;
  frm.fgLavoPROG = false;
  frm.exec();
  ResetLavo();
}

// ---- work types

void TfrmOperativita::FillTipoLavo() {
  const QString kind = ui->cbTipoLavo->currentText();
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QVariantMap params;
  // The parameter is given under the same condition as the SQL's filter, so the two always match.
  if (!kind.isEmpty()) params.insert("KIND", kind);
  accsql::Prepare(q, lavo::TipiLavoTabellaSQL(!kind.isEmpty()), params);
  q.Open();
  QTableWidget* g = ui->dbgTipoLavo;
  // The row number is remembered, not the work type. After a deletion the selection stays near its
  // place: row 9 of ten rows becomes row 8 of nine, and -1 becomes 0.
  const int keep = g->currentRow();
  g->setSortingEnabled(false);
  g->clear();
  g->setColumnCount(11);
  g->setHorizontalHeaderLabels({"Descrizione", "Lavorazione", "Trattrice", "Attrezzatura", "Veloc. Ha", "Ore Ha",
                                "Costo Ha", "Prezzo HA", "Prezzo Ora", "% Iva", "Colore"});
  g->setRowCount(q.RecordCount());
  tipiLetti_.clear();
  int r = 0;
  for (q.First(); !q.Eof(); q.Next(), ++r) {
    QVariantMap read;
    // All twelve columns are kept under upper-case names, so that a deletion can compare the row
    // with what was read here.
    for (int c = 0; c < 12; ++c) read.insert(q.Fields(c).fieldName().toUpper(), q.Fields(c).value());
    tipiLetti_.insert(q.Fields(0).asInteger(), read);
    // Column 0 is the id and is not shown, so query column c goes to grid column c - 1.
    for (int c = 1; c < 12; ++c) {
      const QVariant v = q.Fields(c).value();
      // Hours per hectare are a time of day to the server: shown as hours and minutes.
      const QString t = v.isNull() ? QString() : v.typeId() == QMetaType::QTime ? v.toTime().toString("hh:mm") : q.Fields(c).asString();
      // Description and kind sort by text, the other columns by their value; a null gives no sort
      // value and sorts as empty text.
      g->setItem(r, c - 1, Cell(t, QColor(Qt::white), v.isNull() || c == 1 || c == 2 ? QVariant() : v));
    }
    // The id sits on the first cell and moves with it when the grid is sorted; currentTipoLavo
    // reads it from there.
    g->item(r, 0)->setData(Qt::UserRole, q.Fields(0).asInteger());
    if (!q.Fields(2).isNull()) g->item(r, 1)->setForeground(lavo::KindColour(q.Fields(2).asString()));
    const QColor colour = lavo::ColourOfName(q.Fields(11).asString());
    if (colour.isValid()) g->item(r, 10)->setForeground(colour);
  }
  g->setSortingEnabled(true);
  if (g->rowCount()) g->setCurrentCell(qBound(0, keep, g->rowCount() - 1), 0);
}

// Gives 0 when no row is current or the row has no item; the callers take 0 as no selection.
int TfrmOperativita::currentTipoLavo() const {
  const int r = ui->dbgTipoLavo->currentRow();
  const QTableWidgetItem* it = r >= 0 ? ui->dbgTipoLavo->item(r, 0) : nullptr;
  return it ? it->data(Qt::UserRole).toInt() : 0;
}

void TfrmOperativita::tipoLavoOpen(bool insert) {
  const int id = currentTipoLavo();
  // Reserved types are refused for editing only: a new type can be entered whichever row is
  // selected.
  if (!insert && id && lavo::IsReservedWorkType(id)) {
    plat::ShowMessage(lavo::kReservedType);
    return;
  }
  // The editor belongs to the registries: opened by name on the shared work-type query.
  const ModuleFactory make = GetModuleFactory("TfrmTipoLavo");
  if (!make) return;
  plat::DbQuery& q = MDBData->Q("SQLTipoLavo");
  // The shared query is refreshed first, so the editor starts from current rows, and it is put in
  // insert or edit state before the window opens.
  const bool ready = RecordEditor::Guard([&] {
    CustomOpenQuery(q);
    q.Refresh();
    if (insert) {
      q.Insert();
    } else {
      // Thrown inside Guard, so a type that is no longer there stops here and no editor opens.
      if (!q.Locate("ID", id)) throw plat::DbError("Tipo di Lavoro non trovato");
      q.Edit();
    }
  });
  if (!ready) return;
  // The position is measured from the grid's corner and turned into screen coordinates for the
  // editor.
  const QPoint at = ui->dbgTipoLavo->mapToGlobal(QPoint(5, 20));
  OpenFormInPOSITION(make, this, at.x(), at.y(), &q);
  FillTipoLavo();
}

void TfrmOperativita::tipoLavoDelete() {
  const int id = currentTipoLavo();
  if (!id) return;
  if (lavo::IsReservedWorkType(id)) {
    plat::ShowMessage(lavo::kReservedType);
    return;
  }
  // The hub's rule: a type still named by hours, done or planned work stays.
  const QString nome = ui->dbgTipoLavo->item(ui->dbgTipoLavo->currentRow(), 0)->text();
  // The type as the list read it: one another user changed since stays.
  if (inuse::DeleteRecord(
          {"TIPOLAVO", id, "Il Tipo Lavorazione " + nome, {}, tipiLetti_.value(id), [id] { tipolavorows::Remove(id); }}))
    FillTipoLavo();
}

void TfrmOperativita::assegnaColore(const QString& hint) {
  const int id = currentTipoLavo();
  if (!id) return;
  Guard([&] {
    tipolavorows::SetColour(id, lavo::PaletteValue(hint));
    // The commit stands inside the guarded part, so a commit that fails is rolled back like a
    // failed update.
    CustomCommitTransaction(MDBData->FDTransaction);
  }, "Errore ", [&] {
    CustomRollBackTransaction(MDBData->FDTransaction);
  });
  // Read again in both cases, so the grid shows the colour that is stored and not the one clicked.
  FillTipoLavo();
}

// ---- planned work

lavo::PlanFilter TfrmOperativita::planFilter() const {
  lavo::PlanFilter f;
  f.from = ui->dtpDaDataLavoProg->date();
  f.to = ui->dtpADataLavoProg->date();
  // The ids of this page come out of the entries' texts, unlike doneFilter, which reads item data.
  f.tipoLavo = gantt::IdOfText(ui->cbTipoLavProg->currentText());
  f.aziendaChe = gantt::IdOfText(ui->cbAziendaCHE_PR->currentText());
  f.aziendaDove = gantt::IdOfText(ui->cbAziendaDOVE_PR->currentText());
  f.placeKind = ui->cbVisLavoProg->currentText();
  f.placeId = gantt::IdOfText(ui->cbVisNomeTerrLavoProg->currentText());
  return f;
}

void TfrmOperativita::FiltraTerreniLP() {
  const int dove = gantt::IdOfText(ui->cbAziendaDOVE_PR->currentText());
  // No company is passed as an empty text and not as "0", the same form companyKey uses for the
  // chart.
  FiltraTerreni(ui->cbVisLavoProg, ui->cbVisNomeTerrLavoProg, dove ? QString::number(dove) : QString(), QString(),
                "APPEZZAMENTO");
}

void TfrmOperativita::FiltraLavorazioniProg() {
  if (!FiltraLAVO) return;
  // The grid takes no input during the load and is enabled again whatever the outcome. After a
  // failure plan_ still holds the previous list, which is painted again.
  ui->dbgLavoProg->setEnabled(false);
  Guard([&] { plan_ = lavo::LoadPlannedWork(planFilter()); });
  ui->dbgLavoProg->setEnabled(true);
  paintPlan();
}

void TfrmOperativita::paintPlan() {
  QTableWidget* g = ui->dbgLavoProg;
  g->setSortingEnabled(false);
  g->clear();
  g->setColumnCount(12);
  g->setHorizontalHeaderLabels({"ChkL", "Operatore", "Lavorazione", "Data Inizio", "Data Fine", "gg Prev", "Az. Che",
                                "Az. Dove", "N.Terreni", "mq.", "Trattrice", "Attrezzatura"});
  g->setRowCount(int(plan_.size()));
  for (int r = 0; r < plan_.size(); ++r) {
    const lavo::PlanLine& l = plan_[r];
    auto* chk = Cell(QString());
    chk->setIcon(GridIcon(lavo::ChkLIcon(l.tuttiApz)));
    chk->setData(Qt::UserRole, lavo::ChkLIcon(l.tuttiApz));
    // The line's index in plan_ is kept on the cell, because after a sort the row number no longer
    // leads to the right line; currentPlan reads it back.
    chk->setData(Qt::UserRole + 1, r);
    g->setItem(r, 0, chk);
    const QColor che = lavo::ColourOfName(l.coloreAzChe), dove = lavo::ColourOfName(l.coloreAzDove);
    const QStringList texts = {l.nomeOperatore, l.nomeLavo, Day(l.dataInizio), Day(l.dataFine),
                               QString::number(l.ggPrev), l.nomeAzChe, l.nomeAzDove, l.tuttiApz,
                               QString::number(l.superficie), l.nomeTrattrice, l.nomeAtr};
    // The keys are positions in texts, one less than the grid column: 8 is the area, shown in
    // column 9. Positions missing here give no sort value, and those columns sort by text.
    const QHash<int, QVariant> sortBy = {{2, l.dataInizio}, {3, l.dataFine}, {4, l.ggPrev}, {8, l.superficie}};
    for (int c = 0; c < texts.size(); ++c) g->setItem(r, c + 1, Cell(texts[c], QColor(Qt::white), sortBy.value(c)));
    if (che.isValid()) g->item(r, 6)->setForeground(che);
    if (dove.isValid()) g->item(r, 7)->setForeground(dove);
  }
  g->setSortingEnabled(true);
}

// Returns a pointer into plan_, or null without a usable row. It holds until the list is loaded
// again, so callers must be done with it before calling FiltraLavorazioniProg.
const lavo::PlanLine* TfrmOperativita::currentPlan() const {
  const int row = ui->dbgLavoProg->currentRow();
  const QTableWidgetItem* it = row >= 0 ? ui->dbgLavoProg->item(row, 0) : nullptr;
  const int r = it ? it->data(Qt::UserRole + 1).toInt() : -1;
  return r >= 0 && r < plan_.size() ? &plan_[r] : nullptr;
}

void TfrmOperativita::lavoProgInsert() {
  TfrmProgrammaRisorse frm(this);
  frm.frmSTATO = "INSERIMENTO";
  frm.setWindowTitle("INSERIMENTO LAVORAZIONE PROGRAMMATA");
  frm.exec();
  FiltraLavorazioniProg();
}

void TfrmOperativita::lavoProgEdit() {
  const lavo::PlanLine* l = currentPlan();
  if (!l) return;
  TfrmProgrammaRisorse frm(this);
  frm.frmSTATO = "MODIFICA";
  frm.setWindowTitle("MODIFICA LAVORAZIONE PROGRAMMATA");
  // The work is handed over by its group code before the window runs; the line itself is not used
  // after that.
  frm.setGroupCode(l->raggruppamento);
  frm.exec();
  FiltraLavorazioniProg();
}

void TfrmOperativita::lavoProgDelete() {
  const lavo::PlanLine* l = currentPlan();
  if (!l) return;
  if (plat::MessageDlg(lavo::DeleteQuestion(l->nomeLavo, l->nomeAzChe, l->nomeAzDove), plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  // The work as the list read it: one another user changed since stays.
  Guard([&] { lavo::DeletePlannedGroup(l->raggruppamento, l->read); });
  // The list is read again after a refused deletion too, so it shows what is stored now.
  FiltraLavorazioniProg();
}

void TfrmOperativita::visualizzaInclusiEsclusi(const QString& kind) {
  // Cleared before the row is looked for, so no names of an earlier selection remain when there is
  // none.
  ui->reLavoProg->clear();
  const lavo::PlanLine* l = currentPlan();
  if (!l) return;
  // "Poderi" is what remains when neither of the other two buttons is checked.
  const QString choice = ui->rbLuoghi->isChecked() ? "Luoghi" : ui->rbAppezzamenti->isChecked() ? "Appezzamenti"
                                                                                                : "Poderi";
  const QString label = choice == "Luoghi" ? "LUOGHI " : choice == "Appezzamenti" ? "APPEZZAMENTI " : "PODERI ";
  // Only the exact word "INCLUSI" asks for the included names; any other kind gives the excluded
  // ones.
  ui->reLavoProg->setPlainText(lavo::InclExclText(label, kind, lavo::InclExclNames(choice, kind == "INCLUSI", *l)));
}

// ---- prints

void TfrmOperativita::RegistroLavorazioni1Click(const QString& pdf) {
  const int dove = KeyOf(ui->cbAziendaDOVELav);
  if (!dove) {
    plat::MessageDlg(lavo::kRegisterNoCompany, plat::MsgType::Error, plat::mbOK | plat::mbCancel);
    return;
  }
  // If the switch was on, this fires its handler, which reloads done_ with the register's rows
  // before the next line tests it. If it was already off, done_ holds them from the last load.
  ui->tsTuttiOReg->setChecked(false);
  if (done_.isEmpty()) {
    plat::ShowMessage(lavo::kNoRecord);
    return;
  }
  PrintRegistroLavorazioni(dove, ui->dtpDaDataLavo->date(), ui->dtpADataLavo->date(), pdf);
}

// The print takes the filter from the page as it stands, so it covers the same choice as the list.
void TfrmOperativita::StampaLavorazione(const QString& mode, const QString& pdf) {
  PrintLavorazioniProg(mode, planFilter(), pdf);
}
