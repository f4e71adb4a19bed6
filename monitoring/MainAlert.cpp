/*
 * Shows the alerts in a filtered grid with two bar charts, and lets the user add, open, delete,
 * activate, deactivate and print them. The constructor binds grid, navigator and detail fields to
 * the one SQLAlert query, so they follow the same current row. The first show runs FormShow, which
 * opens the filter lists and then calls FiltraAlert; that turns the controls into a filter text,
 * applies it to the query and redraws the charts. While filling_ is set, changes made to the
 * filter controls by code do not start a new filtering.
 */
#include "MainAlert.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "AccountSql.h"
#include "ChartLook.h"
#include "Alert.h"
#include "AlertSensoriTab.h"
#include "AlertTipiTab.h"
#include "AlertData.h"
#include "AlertRows.h"
#include "AlertTypes.h"
#include "Alerts.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "EditedRows.h"
#include "Guard.h"
#include "Messages.h"
#include "Modules.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_MainAlert.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

// The position in this list is the value: currentFilter casts the chosen index straight to
// alerts::Scadenza, so the captions must keep the order of that enum. The same holds for kStati
// and alerts::Stato.
const QStringList kScadenze = {"Tutti", "Scaduti", "NON Scaduti", "In Scad. tra gg"};
const QStringList kStati = {"Tutti", "Attivi", "NON Attivi"};

// The host must already have a layout, because the view is added to it without a test. The view is
// a child of the host and is deleted with it.
QChartView* makeChart(QWidget* host, const QString& name, const QString& title) {
  auto* view = new QChartView(host);
  view->setObjectName(name);
  view->setMinimumSize(320, 200);
  view->chart()->setTitle(title);
  view->chart()->legend()->hide();
  host->layout()->addWidget(view);
  return view;
}

// The bars of one count; a group without alerts in it has no bar. Tells whether any bar was drawn.
bool fillChart(QChartView* view, const std::vector<alerts::StatBar>& groups, int alerts::StatBar::*count) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  // removeAllSeries leaves the axes in the chart, and removeAxis hands each one over to the
  // caller, hence the delete. Without this loop a new pair of axes would pile up at every refresh.
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  auto* set = new QBarSet("ALERT");
  QStringList labels, names;
  for (const alerts::StatBar& g : groups) {
    // Skipped groups enter neither the captions, the names nor the bars, so the three stay in
    // step. With counts 3, 0 and 2 there are two bars, and index 1 in the hover handler finds the
    // name of the third group.
    if (g.*count <= 0) continue;
    labels << g.tipo.left(5);
    names << g.tipo;
    *set << g.*count;
  }
  // The captions are cut to five letters: the bar under the mouse tells its whole name.
  QObject::connect(set, &QBarSet::hovered, view, [view, names](bool on, int index) {
    if (on && index >= 0 && index < names.size())
      QToolTip::showText(QCursor::pos(), names[index], view);
    else
      QToolTip::hideText();
  });
  auto* series = new QBarSeries;
  series->append(set);
  chart->addSeries(series);
  CategoryAxes(chart, series, labels)->setLabelFormat("%d");
  FinishChart(view);
  return !names.isEmpty();
}

// empty means that the chart had no bar to draw, which gives the OK picture; one bar is enough for
// KO.
void showState(plat::ImageBox* img, bool empty) {
  const QString path =
      QDir(ProgramFolder()).filePath(QString("ProgramImages/IconeProgramma/") + (empty ? "OK.png" : "KO.png"));
  img->loadFromFile(path);
  img->setProperty("pictureFile", path);
}

}  // namespace

TfrmMainAlert::TfrmMainAlert(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMainAlert>()), SQLAlert(MDBData->Q("SQLAlert")) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbFilterByTipoAlert, ui->cbFilterByAzienda});
  // On a small screen the page scrolls.
  plat::ScrollForm(ui->tsAlert);
  // The two tabs are created inside the list itself, which also sets the members tipi and sensori.
  // FormShow uses sensori later, so this has to stay in the constructor.
  for (auto [page, tab] : {std::pair<QWidget*, QWidget*>{ui->tsTipoAlert, tipi = new AlertTipiTab(ui->tsTipoAlert)},
                           {ui->tsConfiguraSensori, sensori = new AlertSensoriTab(ui->tsConfiguraSensori)}}) {
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tab);
  }
  setObjectName("frmMainAlert");
  setWindowState(FormSize);
  // Kept in a replaceable function. popup returns at once, whereas exec would wait until the menu
  // is closed.
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  for (DbQuery* q : {&SQLTipoAlertFiltro, &SQLAziendeAlert}) q->setConnection(&MDBData->FDConnection, nullptr);
  accsql::Prepare(SQLTipoAlertFiltro, AlertTipoFiltroSQL());
  accsql::Prepare(SQLAziendeAlert, AlertAziendeFiltroSQL());

  ui->rgScadenza->addItems(kScadenze);
  ui->rgAttivo->addItems(kStati);
  // Starts on "Attivi", entry 1 of kStati. The change signals are connected further down, so
  // setting the controls here does not run FiltraAlert before the queries are open.
  ui->rgAttivo->setCurrentIndex(1);
  ui->cbFilterByAzienda->setListSource(&SQLAziendeAlert);
  ui->cbFilterByAzienda->setListField("NOME_BREVE");
  ui->cbFilterByTipoAlert->setListSource(&SQLTipoAlertFiltro);
  ui->cbFilterByTipoAlert->setListField("NOME_TIPO");
  const QDate today = QDate::currentDate();
  ui->dtpDaData->setDate(QDate(today.year(), 1, 1));
  ui->dtpAData->setDate(QDate(today.year(), 12, 31));

  ui->DBGAlert->setDataSource(&SQLAlert);
  ui->DBGAlert->setColumns({"NOME_ALERT", "DESCRIZIONE", "NOME_AZ", "DATA_SCADENZA", "DESC_DELTA_SCADENZA2", "NOTE",
                            "ATTIVO", "IMPORTO", "INVIATO_MAIL", "INVIATO_MSG"},
                           {"Tipo Alert", "Descrizione", "Azienda", "Data Scad.", "Delta", "Note", "Attivo", "Importo",
                            "Mail", "Msg"});
  ui->DBGAlert->setDisplayFormat("IMPORTO", "#,0.00");
  // What is due and on what read whole; the other columns scroll if they must.
  ui->DBGAlert->setNameColumns({"NOME_ALERT", "DESCRIZIONE"});
  ui->DBGAlert->setOnDrawColumnCell([this](plat::GridCell& c) { drawCell(c); });
  connect(ui->DBGAlert, &QAbstractItemView::doubleClicked, this, [this] { apriOrigine(false); });
  ui->navAlert->setDataSource(&SQLAlert);
  ui->navAlert->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast,
                                   DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit,
                                   DbNavigator::nbRefresh});
  // Insert, delete and edit are carried out by this window's own methods, and false keeps the
  // navigator from doing them a second time on the data set. The other buttons return true and
  // take their normal course.
  ui->navAlert->setBeforeAction([this](DbNavigator::Btn b) {
    switch (b) {
      case DbNavigator::nbInsert:
        nuovoAlert();
        return false;
      case DbNavigator::nbDelete:
        eliminaAlert();
        return false;
      case DbNavigator::nbEdit:
        apriOrigine(true);
        return false;
      default:
        return true;
    }
  });
  const std::pair<plat::DbEdit*, const char*> detail[] = {
      {ui->eDescrizione, "DESCRIZIONE"},   {ui->eTipoAlert, "NOME_ALERT"},       {ui->eFornitore, "NOME_FORNITORE"},
      {ui->eDelta, "DESC_DELTA_SCADENZA2"}, {ui->eDataScadenza, "DATA_SCADENZA"}, {ui->eImporto, "IMPORTO"},
      {ui->eAttivo, "ATTIVO"},             {ui->eAzienda, "NOME_AZ"},            {ui->eTipoScadenza, "TIPO_SCADENZA"}};
  for (const auto& [edit, field] : detail) {
    edit->setDataSource(&SQLAlert);
    edit->setDataField(QString::fromLatin1(field));
  }

  chartScaduti = makeChart(ui->pnlChartScaduti, "chartScaduti", "ALERT scaduti");
  chartScad15 = makeChart(ui->pnlChart15, "chartScad15", "ALERT Scadenza a 15 gg");

  pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  QAction* perScad = pmStampa->addAction("- Per Data SCADENZA");
  perScad->setObjectName("miStampaScadenza");
  connect(perScad, &QAction::triggered, this, [this] { stampaAlert("SCADENZA"); });
  QAction* perAlert = pmStampa->addAction("- Per Data ALERT");
  perAlert->setObjectName("miStampaAlert");
  connect(perAlert, &QAction::triggered, this, [this] { stampaAlert("ALERT"); });
  const QString printIcon = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Stampa_" + StileIcone + ".png");
  ui->imgStampa->loadFromFile(printIcon);
  connect(ui->imgStampa, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmStampa, ui->imgStampa->mapToGlobal(QPoint(0, ui->imgStampa->height()))); });

  // Shared by the eight filter controls. The test of filling_ lets code change several of them and
  // filter once at the end, as btResetFiltroClick does with five.
  auto refilter = [this] {
    if (!filling_) FiltraAlert();
  };
  connect(ui->cbFilterByAzienda, &plat::DbLookupCombo::keyValueChanged, this, refilter);
  connect(ui->cbFilterByTipoAlert, &plat::DbLookupCombo::keyValueChanged, this, refilter);
  connect(ui->cbFilterByDescrizione, &QComboBox::currentIndexChanged, this, refilter);
  connect(ui->rgScadenza, &QComboBox::currentIndexChanged, this, refilter);
  connect(ui->rgAttivo, &QComboBox::currentIndexChanged, this, refilter);
  connect(ui->seGG, &QSpinBox::valueChanged, this, refilter);
  connect(ui->dtpDaData, &QDateEdit::dateChanged, this, refilter);
  connect(ui->dtpAData, &QDateEdit::dateChanged, this, refilter);
  connect(ui->btResetFiltro, &QPushButton::clicked, this, &TfrmMainAlert::btResetFiltroClick);
  connect(ui->btDisattiva, &QPushButton::clicked, this, &TfrmMainAlert::btDisattivaClick);
  connect(ui->btRiattiva, &QPushButton::clicked, this, &TfrmMainAlert::btRiattivaClick);
  // The number of days counts for the "In Scad. tra gg" choice alone; FiltraAlert enables the box
  // when that one is selected.
  ui->seGG->setEnabled(false);
  ui->cbFilterByDescrizione->installEventFilter(this);
}

TfrmMainAlert::~TfrmMainAlert() {
  // The list is read afresh at every opening: kept after it, it would only
  // hold memory and be read again at every change of the stores.
  if (SQLAlert.Active() && !SQLAlert.modified()) SQLAlert.Close();
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored, and must not reset the filters. shown_ limits the loading to the first real show of
// this instance.
void TfrmMainAlert::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_ || e->spontaneous()) return;
  shown_ = true;
  FormShow();
}

void TfrmMainAlert::FormShow() {
  Guard([&] {
    CustomCommitTransaction(MDBData->FDTransaction);
    // Clearing the keys and the descriptions below would otherwise fire refilter before everything
    // is ready. The flag is lowered just before the single FiltraAlert call.
    filling_ = true;
    CustomOpenQuery(SQLAziendeAlert);
    CustomOpenQuery(SQLTipoAlertFiltro);
    ui->cbFilterByAzienda->setKeyValue(QVariant());
    ui->cbFilterByTipoAlert->setKeyValue(QVariant());
    if (MDBData->hasQuery("SQLTipoAlert")) CustomOpenQuery(MDBData->Q("SQLTipoAlert"));
    // The descriptions are read when the person first reaches for their list.
    ui->cbFilterByDescrizione->clear();
    ui->cbFilterByDescrizione->addItem(QString());
    descrizioniLette_ = false;
    filling_ = false;
    FiltraAlert();
    sensori->loadImgSensori();
  }, "Errore ", [&] {
    // Runs when something above failed. If the flag stayed up, refilter would ignore the filter
    // controls from then on.
    filling_ = false;
  });
}

alerts::AlertFilter TfrmMainAlert::currentFilter() const {
  alerts::AlertFilter f;
  f.azienda = ui->cbFilterByAzienda->keyValue();
  f.aziendaNome = ui->cbFilterByAzienda->listValue("NOME_BREVE").toString();
  f.tipo = ui->cbFilterByTipoAlert->keyValue();
  f.tipoNome = ui->cbFilterByTipoAlert->listValue("NOME").toString();
  // Entry 0 is the blank line that FormShow and fillDescrizioni put first, so both 0 and -1 (no
  // selection) mean no restriction on the description.
  f.descrizione = ui->cbFilterByDescrizione->currentIndex() > 0 ? ui->cbFilterByDescrizione->currentText() : QString();
  f.da = ui->dtpDaData->date();
  f.a = ui->dtpAData->date();
  // A combo without a selection reports -1; max turns it into 0, "Tutti", so that the cast does
  // not get a negative value.
  f.scadenza = static_cast<alerts::Scadenza>(std::max(0, ui->rgScadenza->currentIndex()));
  f.giorni = ui->seGG->value();
  f.stato = static_cast<alerts::Stato>(std::max(0, ui->rgAttivo->currentIndex()));
  return f;
}

// Reads the controls afresh at each call, so callers change the controls first and then call this.
// At the first opening the query is closed: the filter is set and the query opened with it. On
// later calls the query is read again, the filter replaced and the list refreshed.
void TfrmMainAlert::FiltraAlert() {
  Guard([&] {
    CustomCommitTransaction(MDBData->FDTransaction);
    ui->seGG->setEnabled(ui->rgScadenza->currentIndex() == int(alerts::Scadenza::InScadenza));
    // Opened here it is fresh: only a list read before is read again. One
    // opened here gets its filter first, so that its rows are filtered once.
    const bool wasOpen = SQLAlert.Active();
    if (wasOpen) CustomOpenQuery(SQLAlert);
    SQLAlert.setFilter(alerts::AlertFilterText(currentFilter(), QDate::currentDate()));
    SQLAlert.setFiltered(true);
    if (wasOpen)
      SQLAlert.Refresh();
    else
      CustomOpenQuery(SQLAlert);
    refreshChart();
  });
}

// Fills the list of descriptions just before the combo handles the first click, key, focus or
// wheel event, so the entries are there when it opens. The event is then passed on as usual, and
// descrizioniLette_ keeps later events from reading again.
bool TfrmMainAlert::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->cbFilterByDescrizione && !descrizioniLette_) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::FocusIn:
      case QEvent::Wheel:
        Guard([&] { fillDescrizioni(); });
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Does nothing while the list has not been read, since the first use will read the current
// descriptions anyway.
void TfrmMainAlert::refreshDescrizioni() {
  if (descrizioniLette_) fillDescrizioni();
}

void TfrmMainAlert::fillDescrizioni() {
  descrizioniLette_ = true;
  // The former value is put back rather than false, so a caller that is itself filling controls
  // keeps its protection.
  const bool was = filling_;
  filling_ = true;
  ui->cbFilterByDescrizione->clear();
  ui->cbFilterByDescrizione->addItem(QString());
  ui->cbFilterByDescrizione->addItems(AlertDescrizioni(AccountUtente));
  ui->cbFilterByDescrizione->setCurrentIndex(0);
  filling_ = was;
}

// The charts do not depend on the filters: the statement gets just a date, so they count the same
// alerts whatever the grid shows. One pass feeds both charts, and a chart without bars is hidden,
// leaving its picture to tell the state.
void TfrmMainAlert::refreshChart() {
  const QDate today = QDate::currentDate();
  alerts::StatCounter counter(today);
  {
    // Counted as read: the rows are not kept.
    accsql::Statement st(AlertStatSQL());
    // The upper limit is today plus 15 days: on 10 March, FINO is 25 March.
    st.run({{"FINO", today.addDays(15)}});
    while (st.next()) counter.add(st.value(0).toString(), st.value(1).toString(), st.value(2).toDate());
  }
  const std::vector<alerts::StatBar> groups = counter.bars();
  const bool scaduti = fillChart(chartScaduti, groups, &alerts::StatBar::scaduti);
  const bool in15 = fillChart(chartScad15, groups, &alerts::StatBar::in15);
  chartScaduti->setVisible(scaduti);
  chartScad15->setVisible(in15);
  showState(ui->imgStatScaduti, !scaduti);
  showState(ui->imgStat15, !in15);
}

// Sets the state to entry 0, "Tutti", and so shows more than the opening choice "Attivi". The two
// dates and the number of days keep their values.
void TfrmMainAlert::btResetFiltroClick() {
  filling_ = true;
  ui->cbFilterByAzienda->setKeyValue(QVariant());
  ui->cbFilterByTipoAlert->setKeyValue(QVariant());
  ui->cbFilterByDescrizione->setCurrentIndex(0);
  ui->rgScadenza->setCurrentIndex(0);
  ui->rgAttivo->setCurrentIndex(0);
  filling_ = false;
  FiltraAlert();
}

// Passes the row as the list shows it along with the change. The filter is applied again after a
// success, because an alert just deactivated no longer belongs in a list set to "Attivi"; after a
// failure the list stays as it is.
void TfrmMainAlert::setAttivo(bool on) {
  if (!SQLAlert.Active() || SQLAlert.IsEmpty()) return;
  bool fatto = false;
  if (!Guard([&] {
    const QVariantMap read = editedrows::Shown(SQLAlert, "ALERT");
    alertrows::SetActive(SQLAlert.FieldByName("ID").asInteger(), on, QDate::currentDate(), &read);
    fatto = true;
  }) || !fatto)
    return;
  FiltraAlert();
}

void TfrmMainAlert::btDisattivaClick() { setAttivo(false); }
void TfrmMainAlert::btRiattivaClick() { setAttivo(true); }

// Opens what the alert was made from. FROM_TABLE selects a window and a query, and FROM_ID the
// record in it; a table without an opener means that the alert itself is edited in TfrmAlert. The
// list is refreshed afterwards, as the editor may have changed what it shows.
void TfrmMainAlert::apriOrigine(bool fromNavigator) {
  if (!SQLAlert.Active() || SQLAlert.IsEmpty()) return;
  Guard([&] {
    const QString fromTable = SQLAlert.FieldByName("FROM_TABLE").asString().trimmed();
    if (const alerts::Opener* o = alerts::OpenerOf(fromTable)) {
      const int fromId = SQLAlert.FieldByName("FROM_ID").asInteger();
      const QString window = QString::fromLatin1(o->window);
      // Equipment and devices register a record editor rather than an opener.
      const ModuleFactory make = HasModuleOpener(window) ? ModuleFactory() : GetModuleFactory(window);
      const bool opens = (HasModuleOpener(window) || make) && MDBData->hasQuery(QString::fromLatin1(o->query));
      DbQuery* src = opens ? &MDBData->Q(QString::fromLatin1(o->query)) : nullptr;
      // The query must be open and standing on the record before the window is shown. OpenModule
      // gets no record from here, so the position set by Locate is what selects it.
      if (src) CustomOpenQuery(*src);
      // A record deleted since, or an editor this program lacks: said, not silently skipped.
      if (!src || !src->Locate("ID", fromId)) {
        plat::ShowMessage(alerts::OpenerMissing(fromTable, fromId));
        return;
      }
      if (make) {
        // The point under the lower left corner of the grid, in this window's coordinates, where
        // the editor is placed.
        const QPoint below = ui->DBGAlert->mapTo(this, QPoint(0, ui->DBGAlert->height()));
        OpenFormInPOSITION(make, this, below.x(), below.y(), src);
      } else {
        OpenModule(window, this);
      }
    } else {
      const QPoint below = ui->DBGAlert->mapTo(this, QPoint(0, ui->DBGAlert->height()));
      OpenFormInPOSITION<TfrmAlert>(this, below.x(), below.y(), &SQLAlert);
    }
    SQLAlert.Refresh();
    if (fromNavigator) refreshChart();
  });
}

// The new row is begun here and completed in TfrmAlert, which works on the same query. The list
// must be open before Insert, and it is refreshed afterwards together with the descriptions and
// the charts.
void TfrmMainAlert::nuovoAlert() {
  Guard([&] {
    CustomOpenQuery(SQLAlert);
    SQLAlert.Insert();
    const QPoint below = ui->DBGAlert->mapTo(this, QPoint(0, ui->DBGAlert->height()));
    OpenFormInPOSITION<TfrmAlert>(this, below.x(), below.y(), &SQLAlert);
    // A row still pending once the editor has closed was not stored. It is dropped before the
    // refresh, and the failure handler does the same.
    if (SQLAlert.modified()) SQLAlert.Cancel();
    SQLAlert.Refresh();
    refreshDescrizioni();
    refreshChart();
  }, "Errore ", [&] {
    if (SQLAlert.modified()) SQLAlert.Cancel();
  });
}

void TfrmMainAlert::eliminaAlert() {
  if (!SQLAlert.Active() || SQLAlert.IsEmpty()) return;
  // Lives outside the guard to tell two failures apart. It stays false if something fails up to
  // the question, and nothing is refreshed; it is true if just EliminaAlertRiga fails, and the
  // list is still read again.
  bool asked = false;
  Guard([&] {
    const QString from = SQLAlert.FieldByName("FROM_TABLE").asString().trimmed();
    const int id = SQLAlert.FieldByName("ID").asInteger();
    const int tipo = SQLAlert.FieldByName("ID_TIPO_ALERT").asInteger();
    // Taken before the question, so that EliminaAlertRiga receives the row as the user saw it.
    const QVariantMap read = editedrows::Shown(SQLAlert, "ALERT");
    // Hand-made alerts share FROM_ID 999: only this row goes.
    const bool soloRiga = from == "ALERT" || !alerttypes::IsDateAlert(tipo);
    // The type is passed on for a date alert that comes from another table. In the other cases it
    // is 0 and the single row is removed afterwards: an alert with FROM_TABLE "ALERT" and ID 12
    // gives 0 here and then the deletion of row 12.
    asked = eliminaDocumentoeAlertdtpDATA(from, SQLAlert.FieldByName("FROM_ID").asString(), soloRiga ? 0 : tipo,
                                          ui->DBGAlert);
    if (asked && soloRiga) EliminaAlertRiga(id, read);
  });
  if (!asked) return;
  // Refused or not, the list shows the alerts as they are now.
  Guard([&] {
    SQLAlert.Refresh();
    refreshDescrizioni();
    refreshChart();
  });
}

// Prints with the filter now set in the window. Just "ALERT" is compared, so any other text, such
// as "SCADENZA", gives the print by due date.
void TfrmMainAlert::stampaAlert(const QString& tipo, const QString& pdfFile) {
  Guard([&] {
    StampaScadenziario(currentFilter(), tipo == "ALERT", QDate::currentDate(), pdfFile, this);
  });
}

// Only picks the font colour; the drawing is left to the default call at the end, which must come
// after the colour is set and is needed for the columns without a rule too.
void TfrmMainAlert::drawCell(plat::GridCell& c) {
  const QString f = c.column.fieldName();
  if (f == "DESC_DELTA_SCADENZA2") {
    c.fontColor = alerts::DeltaColor(c.text());
  } else if (f == "INVIATO_MAIL" || f == "INVIATO_MSG") {
    c.fontColor = alerts::FlagColor(c.value(f));
  } else if (f == "ATTIVO") {
    c.fontColor = alerts::AttivoColor(c.value(f).toString());
  } else if (f == "NOME_AZ") {
    bool ok = false;
    // COLORE is not a column of the grid but is read from the same row of the query. A text that
    // is not a colour leaves the normal font colour.
    const QColor col = StringToColor(c.value("COLORE").toString(), &ok);
    if (ok) c.fontColor = col;
  }
  c.DefaultDrawColumnCell();
}
