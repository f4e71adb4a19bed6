/*
 * Runs the window of the reports sent from the vineyard: event types, a summary, an analytic list,
 * a map page and a chart. Each page turns its controls into a filter, a statement or an address,
 * and a DbQuery member or the web view shows the result. The constructor only wires things up;
 * FormShow opens the data and fills the boxes at the first showing. Two flags keep handlers quiet
 * until then: shown_ is set once FormShow is done, and filling_ is up while code changes the
 * controls. Database work mostly runs inside Guard, whose result tells whether it succeeded.
 */
#include "SegnalazioniAPP.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QWebEngineView>

#include "AccountSql.h"
#include "CFP.h"
#include "ChartLook.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "EventRows.h"
#include "EventTypeRows.h"
#include "FirstShown.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "Messages.h"
#include "Report.h"
#include "SegnalazioniData.h"
#include "SegnalazioniMappaRules.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_SegnalazioniAPP.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

// A list with nothing chosen gives -1, the same key the reset methods set, so an untouched list
// and a reset one reach the filter alike.
int keyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  return k.isNull() ? -1 : k.toInt();
}

// Only two buttons are asked. If neither is checked the answer is Tutte, so the third button needs
// no test of its own.
StatoSegnalazione statoOf(const QRadioButton* risolte, const QRadioButton* nonRisolte) {
  if (risolte->isChecked()) return StatoSegnalazione::Risolte;
  if (nonRisolte->isChecked()) return StatoSegnalazione::NonRisolte;
  return StatoSegnalazione::Tutte;
}

// A list of ID and NOME to choose from.
void listOf(plat::DbLookupCombo* cb, DbQuery& list) {
  cb->setListSource(&list);
  cb->setKeyField("ID");
  cb->setListField("NOME");
}

// The statement set on a data set the window reads, and read again.
void reopen(DbQuery& q, const SqlWithParams& s) {
  // The data set is closed before it gets its new text and parameters. Nothing is caught here, so
  // callers wrap the call in Guard.
  q.Close();
  accsql::Prepare(q, s.sql, s.params);
  q.Open();
}

// Tab reaches the controls of chain one after the other, after the first.
void tabAfter(QWidget* first, std::initializer_list<QWidget*> chain) {
  // Qt sets the tab order pair by pair, so first moves along the chain: A with {B, C} links A to
  // B, then B to C.
  for (QWidget* next : chain) {
    QWidget::setTabOrder(first, next);
    first = next;
  }
}

// The types of report: "0991-NAME", no empty item, none chosen.
IdComboItems TypeItems() { return {.code = true, .blank = false}; }

QDate primoGennaio() { return QDate(QDate::currentDate().year(), 1, 1); }

// The marker colour of a type: its Italian name beside a swatch of it.
void drawColore(plat::GridCell& c) {
  // Only the column titled COLORE is changed, so the title given in setUpTipoEvento must stay the
  // same as this text. Other cells go straight to the default drawing.
  if (c.column.title() == "COLORE") {
    c.option.font.setBold(true);
    const QVariant v = c.value("COLOR");
    const QColor col = v.isNull() ? QColor() : ColoreMarker(v.toString());
    if (col.isValid()) {
      c.fontColor = col;
      // The swatch follows the row height but is never under 8 pixels: a row of 24 gives 16, a row
      // of 12 gives 8. With 16 it covers 4 to 20 from the left edge and the text starts at 22.
      const int side = qMax(8, c.rect().height() - 8);
      QPixmap swatch(side, side);
      swatch.fill(col);
      QPainter p(&swatch);
      p.setPen(QColor(90, 90, 90));
      // Qt draws an outline one pixel beyond the size it is given, so side - 1 keeps the right and
      // bottom edges inside the pixmap.
      p.drawRect(0, 0, side - 1, side - 1);
      // The painter must be finished before the pixmap is copied into the cell.
      p.end();
      c.icon = swatch;
      c.iconRect = QRect(c.rect().left() + 4, c.rect().center().y() - side / 2, side, side);
      c.textRect = c.rect().adjusted(side + 6, 0, 0, 0);
    }
    // This stands outside the test of the colour, so a value that gives no valid colour still
    // shows its name, only without a swatch.
    if (!v.isNull()) c.option.text = NomeColoreMarker(v.toString());
  }
  c.DefaultDrawColumnCell();
}

}  // namespace

TfrmSegnalazioniAPP::TfrmSegnalazioniAPP(QWidget* parent)
    : QDialog(parent), SQLStampaES(MDBReport->Q("SQLStampaES")), ui(std::make_unique<Ui::TfrmSegnalazioniAPP>()) {
  // The size a maximized window goes back to is taken before its controls exist.
  setWindowState(FormSize);
  resize(1100, 700);
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbLuogo, ui->cbSegnalazioniMap});
  // These members are copies of the pointers in ui, so they can be used only after setupUi, and
  // the set-up methods below count on them.
  pcSegnalazioni = ui->pcSegnalazioni, eURL = ui->eURL;
  dbgTipoEvento = ui->dbgTipoEvento, navTipoEvento = ui->navTipoEvento, eNomeEvento = ui->eNomeEvento;
  cbEventoSuccessivo = ui->cbEventoSuccessivo, eGiorniRitardo = ui->eGiorniRitardo;
  sbGiorniRitardo = ui->sbGiorniRitardo, btCancellaEventoSucc = ui->btCancellaEventoSucc;
  dtpDaData = ui->dtpDaData, dtpAData = ui->dtpAData, dtpData = ui->dtpData, cbChiSegnala = ui->cbChiSegnala;
  cbLocalita = ui->cbLocalita, cbSegnalazioneES = ui->cbSegnalazioneES, rbTutte = ui->rbTutte;
  rbRisolte = ui->rbRisolte, rbNonRisolte = ui->rbNonRisolte, rbChiudi = ui->rbChiudi, rbApri = ui->rbApri;
  btSelezionato = ui->btSelezionato, btFiltrati = ui->btFiltrati, btResetFiltro = ui->btResetFiltro;
  dbgSegnalazioni = ui->dbgSegnalazioni, navSegnalazioni = ui->navSegnalazioni, imgStampaES = ui->imgStampaES;
  dtpDaDataSint = ui->dtpDaDataSint, dtpADataSint = ui->dtpADataSint, cbLocalitaSint = ui->cbLocalitaSint;
  cbSegnalazioneSint = ui->cbSegnalazioneSint, rbTutteSint = ui->rbTutteSint, rbRisolteSint = ui->rbRisolteSint;
  rbNonRisolteSint = ui->rbNonRisolteSint, btResetFiltroSint = ui->btResetFiltroSint;
  dbgSintetico = ui->dbgSintetico, navSintetico = ui->navSintetico, imgStampaSint = ui->imgStampaSint;
  imgLuogo = ui->imgLuogo, cbLuogo = ui->cbLuogo, cbSegnalazioniMap = ui->cbSegnalazioniMap;
  rbRisolteMap = ui->rbRisolteMap, rbNonRisolteMap = ui->rbNonRisolteMap, rbTutteMap = ui->rbTutteMap;
  dbgMappa = ui->dbgMappa, wbEdge = ui->wbEdge, wbExplorer = ui->wbExplorer;
  dtpDaDataChart = ui->dtpDaDataChart, dtpADataChart = ui->dtpADataChart, cbAnnoChart = ui->cbAnnoChart;
  cbMeseChart = ui->cbMeseChart, cbTipoChart = ui->cbTipoChart, cbLocalitaChart = ui->cbLocalitaChart;
  rbRisolteChart = ui->rbRisolteChart, rbNonRisolteChart = ui->rbNonRisolteChart, rbTutteChart = ui->rbTutteChart;
  dbcStatistiche = ui->dbcStatistiche, lbStatoChart = ui->lbStatoChart;

  // SQLStampaES is not in this list because it belongs to MDBReport. SQLSintetico, SQLMappa and
  // SQLStatistiche get no text here: theirs depends on the filters and is set by reopen at each
  // reading.
  for (DbQuery* q : {&SQLSegnalazioni, &SQLTipoEvento, &SQLTipoEventoSucc, &SQLSintetico, &SQLLuoghiEventi,
                     &SQLUtentiAPP, &SQLMappa, &SQLStatistiche})
    q->setConnection(&MDBData->FDConnection, nullptr);
  SQLSegnalazioni.setSQL(SegnalazioniSQL());
  SQLTipoEvento.setSQL(TipiEventoSQL());
  SQLTipoEvento.setUpdateTable("TIPO_EVENTO");
  SQLTipoEvento.setOwnerWrites(true);
  eventtyperows::Own(SQLTipoEvento);
  SQLTipoEventoSucc.setSQL(TipiSuccessiviSQL());
  SQLLuoghiEventi.setSQL(LuoghiSegnalatiSQL());
  SQLUtentiAPP.setSQL(UtentiAPPSQL());

  // The map's address stays hidden until eventFilter sees the right click on the title panel.
  eURL->hide();
  ui->pnlTitolo->installEventFilter(this);
  setUpTipoEvento();
  setUpElenchi();
  setUpLocalizza();
  setUpStatistiche();
  connect(pcSegnalazioni, &QTabWidget::currentChanged, this, [this](int) {
    // A change of page before FormShow is done would filter by boxes that are still empty.
    // Afterwards, coming to either list applies its filter again.
    if (!shown_) return;
    if (pcSegnalazioni->currentWidget() == ui->tsSintetico) FiltraSegnalazioniSINT("GRANDE");
    if (pcSegnalazioni->currentWidget() == ui->tsElencoSA) FiltraSegnalazioni();
  });
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the ui header
// is included in this file.
TfrmSegnalazioniAPP::~TfrmSegnalazioniAPP() = default;

// Grid, navigator and edit fields all hang on SQLTipoEvento, so they share one current record and
// one pending change. SQLTipoEventoSucc only feeds the list of following events.
void TfrmSegnalazioniAPP::setUpTipoEvento() {
  dbgTipoEvento->setDataSource(&SQLTipoEvento);
  dbgTipoEvento->setColumns({"NOME", "NOME_SUCC", "GIORNI_RITARDO", "COLOR"},
                            {"Descrizione Evento", "Evento Successivo", "Tra quanti gg", "COLORE"});
  dbgTipoEvento->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgTipoEvento->setOnDrawColumnCell(drawColore);
  navTipoEvento->setDataSource(&SQLTipoEvento);
  navTipoEvento->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                    DbNavigator::nbLast, DbNavigator::nbInsert, DbNavigator::nbDelete,
                                    DbNavigator::nbEdit, DbNavigator::nbPost, DbNavigator::nbCancel,
                                    DbNavigator::nbRefresh});
  // The types are their owner's to delete, once the navigator's question is answered yes.
  navTipoEvento->setBeforeAction([this](DbNavigator::Btn b) {
    // True lets the navigator carry out the button itself. Deleting always ends in false, because
    // the work is done here and must not be done a second time.
    if (b != DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // The state is read before Cancel, which ends the insert. A new type that was typed but not
    // saved is therefore just dropped: Cancel runs, nuovo is true and no row is removed.
    const bool nuovo = SQLTipoEvento.state() == DbQuery::dsInsert;
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
    if (nuovo) return false;
    eventtyperows::RemoveCurrent(SQLTipoEvento);
    SQLTipoEvento.Refresh();
    return false;
  });
  connect(navTipoEvento, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) eNomeEvento->setFocus();
  });

  eNomeEvento->setDataSource(&SQLTipoEvento);
  eNomeEvento->setDataField("NOME");
  connect(eNomeEvento, &QLineEdit::editingFinished, this, &TfrmSegnalazioniAPP::eNomeEventoExit);
  listOf(cbEventoSuccessivo, SQLTipoEventoSucc);
  cbEventoSuccessivo->setDataSource(&SQLTipoEvento);
  cbEventoSuccessivo->setDataField("TIPO_EVENTO_SUCCESSIVO");
  // Choosing a following event saves at once, since refreshTipi hands the pending change on.
  connect(cbEventoSuccessivo, &QComboBox::activated, this, [this](int) { refreshTipi(); });
  eGiorniRitardo->setDataSource(&SQLTipoEvento);
  eGiorniRitardo->setDataField("GIORNI_RITARDO");
  connect(sbGiorniRitardo, &plat::SpinButton::upClick, this, [this] { GiorniRitardo(true); });
  connect(sbGiorniRitardo, &plat::SpinButton::downClick, this, [this] { GiorniRitardo(false); });
  connect(btCancellaEventoSucc, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btCancellaSuccClick);
  for (const char* c : kColoriMarker) {
    const QString hint = QString::fromLatin1(c);
    // Each name in kColoriMarker needs an image box on the form called imgColore plus that name,
    // in the same case. The result is used without a test, so a colour added to the list needs its
    // box too.
    auto* img = findChild<plat::ImageBox*>("imgColore" + hint);
    QImage swatch(24, 24, QImage::Format_RGB32);
    swatch.fill(QColor(hint.toLower()));
    img->setImage(swatch);
    connect(img, &plat::ImageBox::clicked, this, [this, hint] { ColoreClick(hint); });
  }
}

// Sets up the summary and the analytic list, which have separate filters and data sets but share
// SQLLuoghiEventi as the source of their places.
void TfrmSegnalazioniAPP::setUpElenchi() {
  // Filters continue on a further line where the window is narrow.
  plat::WrapRow(ui->lyFiltriSint);
  plat::WrapRow(ui->lyFiltri);
  // Tab goes through the filters as it always has: the dates and the lists
  // come after the choices beside them.
  tabAfter(imgStampaSint, {dtpDaDataSint, dtpADataSint, cbLocalitaSint});
  tabAfter(cbSegnalazioneES, {dtpDaData, dtpAData, cbChiSegnala, cbLocalita});
  listOf(cbLocalitaSint, SQLLuoghiEventi);
  listOf(cbChiSegnala, SQLUtentiAPP);
  listOf(cbLocalita, SQLLuoghiEventi);

  dbgSintetico->setDataSource(&SQLSintetico);
  dbgSintetico->setColumns({"LUOGO", "NOME_LUOGO", "EVENTO_DESC", "N_EVENTI"},
                           {"ID Luogo", "Località", "Segnalazione", "Quante Segnalazioni"});
  dbgSintetico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColorGrid(dbgSintetico, {}, {}, "EVENTO");
  navSintetico->setDataSource(&SQLSintetico);
  navSintetico->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                   DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                   DbNavigator::nbRefresh});

  dbgSegnalazioni->setDataSource(&SQLSegnalazioni);
  dbgSegnalazioni->setColumns({"NOME_LUOGO", "EVENTO_DESC", "DATA_EVENTO", "ORA_EVENTO", "DATA_LAVORAZIONE", "ACCURACY",
                               "UTENTE_NOME", "FILARE", "NOTE", "LAT", "LNG"},
                              {"Località", "Segnalazione", "Segnalato", "Ora", "Effettuato", "Acc.", "Chi Segnala",
                               "Filare", "Note", "LAT", "LNG"});
  dbgSegnalazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColorGrid(dbgSegnalazioni, "LAVORAZIONE", "NOT NULL", "EVENTO");
  navSegnalazioni->setDataSource(&SQLSegnalazioni);
  navSegnalazioni->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                      DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbPost,
                                      DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The reports are the events' owner's to delete.
  navSegnalazioni->setBeforeAction([this](DbNavigator::Btn b) {
    if (b != DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // The row goes by its ID through eventrows, then the list is read again. The false that
    // follows keeps the navigator from deleting as well.
    eventrows::Remove(SQLSegnalazioni.FieldByName("ID").asInteger());
    SQLSegnalazioni.Refresh();
    return false;
  });

  // Every filter control of the summary ends here. Combos use activated and radio buttons clicked,
  // which Qt sends for a person's action and not when code sets the value.
  auto refresh = [this] {
    if (!filling_ && shown_) FiltraSegnalazioniSINT("GRANDE");
  };
  connect(dtpDaDataSint, &plat::DatePicker::closeUp, this, refresh);
  connect(dtpADataSint, &plat::DatePicker::closeUp, this, refresh);
  connect(cbLocalitaSint, &QComboBox::activated, this, refresh);
  connect(cbSegnalazioneSint, &QComboBox::activated, this, refresh);
  for (QRadioButton* rb : {rbRisolteSint, rbNonRisolteSint, rbTutteSint}) connect(rb, &QRadioButton::clicked, this, refresh);
  connect(btResetFiltroSint, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::ResetFiltroSint);

  // The same for the analytic list, which is narrowed by a filter on the open data set instead of
  // a new statement.
  auto refilter = [this] {
    if (!filling_ && shown_) FiltraSegnalazioni();
  };
  connect(dtpDaData, &plat::DatePicker::closeUp, this, refilter);
  connect(dtpAData, &plat::DatePicker::closeUp, this, refilter);
  connect(dtpData, &plat::DatePicker::clicked, this, refilter);
  connect(cbChiSegnala, &QComboBox::activated, this, refilter);
  connect(cbLocalita, &QComboBox::activated, this, refilter);
  connect(cbSegnalazioneES, &QComboBox::activated, this, refilter);
  for (QRadioButton* rb : {rbRisolte, rbNonRisolte, rbTutte}) connect(rb, &QRadioButton::clicked, this, refilter);
  connect(btResetFiltro, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::ResetFiltro);
  connect(btSelezionato, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btSelezionatoClick);
  connect(btFiltrati, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btFiltratiClick);
}

void TfrmSegnalazioniAPP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous event comes from the window system, for instance when a minimized window is
  // restored. Only the first showing asked for by the program may load the data, or the filters
  // would go back to their start values.
  if (shown_ || e->spontaneous()) return;
  FormShow();
}

void TfrmSegnalazioniAPP::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Only the maximized state is remembered; any other is kept as a normal window. The constructor
  // reads FormSize when it sets the window state.
  FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
}

// Loads the data and gives the controls their start values. The order counts: data sets first,
// then the type boxes, then the map and chart boxes, which are filled from both.
void TfrmSegnalazioniAPP::FormShow() {
  filling_ = true;
  Guard([&] {
    for (DbQuery* q : {&SQLSegnalazioni, &SQLTipoEvento, &SQLTipoEventoSucc, &SQLUtentiAPP, &SQLLuoghiEventi})
      accsql::Reopen(*q);
    fillTypeBoxes();
    fillMapAndChartBoxes();
  });
  const QDate today = QDate::currentDate();
  dtpDaData->setDate(primoGennaio());
  dtpAData->setDate(today);
  dtpData->setDate(today);
  dtpDaDataSint->setDate(primoGennaio());
  dtpADataSint->setDate(today);
  QDate da, a;
  // The month is passed with two digits, so March 2024 goes in as "03" and "2024". The chart's
  // dates are set only if a period comes back.
  if (PeriodoMese(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')), QString::number(today.year()),
                  da, a)) {
    dtpDaDataChart->setDate(da);
    dtpADataChart->setDate(a);
  }
  // Months count from 1 and items from 0, so March, month 3, is item 2. This relies on MesiChart
  // listing the months in order from January.
  cbMeseChart->setCurrentIndex(today.month() - 1);
  // A year that is not in the list gives -1, which leaves the box without a choice.
  cbAnnoChart->setCurrentIndex(cbAnnoChart->findText(QString::number(today.year())));
  KeepWebBrowserInvisible();
  // The flags change only when every control has its start value. From here on the handlers
  // answer, and the first filtering is asked for directly.
  filling_ = false;
  shown_ = true;
  FiltraSegnalazioni();
}

void TfrmSegnalazioniAPP::fillTypeBoxes() {
  const SqlWithParams tipi = TipiSegnalatiSQL();
  // Both boxes carry the ID at the front of the item's text, and the filter methods get it back
  // from there with IdOfItem.
  for (QComboBox* cb : {cbSegnalazioneES, cbSegnalazioneSint}) FillIdCombo(cb, tipi.sql, tipi.params, TypeItems());
}

// Gathers the analytic page's choices for the list, the bulk change and the prints, so the three
// agree on what is selected. The date in dtpData is not part of it: that is the date written when
// reports are closed.
FiltroSegnalazioni TfrmSegnalazioniAPP::filtroAnalitico() const {
  FiltroSegnalazioni f;
  f.da = dtpDaData->date();
  f.a = dtpAData->date();
  f.utente = keyOf(cbChiSegnala);
  f.luogo = keyOf(cbLocalita);
  f.tipo = IdOfItem(cbSegnalazioneES->currentText());
  f.stato = statoOf(rbRisolte, rbNonRisolte);
  return f;
}

// The summary page has no choice of who reported, so utente keeps the default of
// FiltroSegnalazioni.
FiltroSegnalazioni TfrmSegnalazioniAPP::filtroSintetico() const {
  FiltroSegnalazioni f;
  f.da = dtpDaDataSint->date();
  f.a = dtpADataSint->date();
  f.luogo = keyOf(cbLocalitaSint);
  f.tipo = IdOfItem(cbSegnalazioneSint->currentText());
  f.stato = statoOf(rbRisolteSint, rbNonRisolteSint);
  return f;
}

void TfrmSegnalazioniAPP::FiltraSegnalazioni() {
  Guard([&] {
    // The data set stays open and only its filter changes, so row operations such as
    // btSelezionatoClick work on what the filter leaves.
    SQLSegnalazioni.setFilter(SegnalazioniFilter(filtroAnalitico()));
    SQLSegnalazioni.setFiltered(true);
  });
}

void TfrmSegnalazioniAPP::FiltraSegnalazioniSINT(const QString& modo) {
  // GRANDE fills the summary page; any other word fills the small grid beside the map, which is
  // read from the map page's own controls and today's date.
  if (modo != "GRANDE") {
    const SqlWithParams m = MappaSommarioSQL(IdOfItem(cbLuogo->currentText()), IdOfItem(cbSegnalazioniMap->currentText()),
                                             statoOf(rbRisolteMap, rbNonRisolteMap), QDate::currentDate());
    Guard([&] { reopen(SQLMappa, m); });
    return;
  }
  const SqlWithParams s = SinteticoSQL(filtroSintetico());
  dbgSintetico->setEnabled(false);
  Guard([&] { reopen(SQLSintetico, s); });
  // This comes after Guard and does not depend on its result, so a failed reading does not leave
  // the grid disabled.
  dbgSintetico->setEnabled(true);
}

void TfrmSegnalazioniAPP::btSelezionatoClick() {
  if (!SQLSegnalazioni.Active() || SQLSegnalazioni.IsEmpty()) return;
  // The ID is taken before the refresh so that Locate can bring the person back to the same report
  // afterwards.
  const int id = SQLSegnalazioni.FieldByName("ID").asInteger();
  Guard([&] {
    // With rbChiudi the chosen date is written; otherwise an empty date is passed to open the
    // report again.
    eventrows::SetWorked(id, rbChiudi->isChecked() ? dtpData->date() : QDate());
    SQLSegnalazioni.Refresh();
    SQLSegnalazioni.Locate("ID", id);
  });
}

void TfrmSegnalazioniAPP::btFiltratiClick() {
  // Read once, before the question, so that what is asked and what is done cannot differ.
  const bool chiudi = rbChiudi->isChecked();
  if (plat::MessageDlg(FiltratiQuestion(chiudi), plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  // The reports are picked by conditions made from the filter controls, not by walking the rows of
  // the grid. The controls and these conditions must therefore go on meaning the same as
  // SegnalazioniFilter.
  const SqlWithParams w = SegnalazioniConditions(filtroAnalitico());
  // If the change fails the method stops here and the list is not read again.
  if (!Guard([&] { eventrows::SetWorked(chiudi ? dtpData->date() : QDate(), w.sql, w.params); })) return;
  Guard([&] { SQLSegnalazioni.Refresh(); });
}

// Saves the pending change and then reads the list of following events again, since a type just
// added or renamed may belong in it. The edit handlers of the type page end here.
void TfrmSegnalazioniAPP::refreshTipi() {
  Guard([&] {
    SQLTipoEvento.Refresh();  // hands a pending change to the owner
    accsql::Reopen(SQLTipoEventoSucc);
  }, "Errore ", [&] {
    // Runs when the saving failed. Without it the refused change would stay pending and be tried
    // again at the next refresh.
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
  });
}

void TfrmSegnalazioniAPP::eNomeEventoExit() {
  if (!SQLTipoEvento.Active()) return;
  if (!SQLTipoEvento.modified()) return;  // nothing typed: nothing to check
  // The name is compared, without spaces at its ends, with those of the other types; the record's
  // own ID is passed along so that it does not clash with itself.
  const QString err =
      NomeTipoEventoError(eNomeEvento->text(), AltriTipiConNome(SQLTipoEvento.FieldByName("ID").value(),
                                                                eNomeEvento->text().trimmed()));
  if (!err.isEmpty()) {
    plat::ShowMessage(err);
    // Cancel drops the whole pending change, including a following event or a delay altered
    // together with the name.
    SQLTipoEvento.Cancel();
    return;
  }
  refreshTipi();
}

void TfrmSegnalazioniAPP::GiorniRitardo(bool up) {
  if (!SQLTipoEvento.Active() || SQLTipoEvento.IsEmpty()) return;
  if (up)
    SpinB_UP(eGiorniRitardo, SQLTipoEvento, 5);
  else
    SpinB_DOWN(eGiorniRitardo, SQLTipoEvento, 5);
  refreshTipi();
}

// Writes the given fields on the current type and posts them; true means they were saved. It is
// false when there is no record to write on.
bool TfrmSegnalazioniAPP::setOnType(const QVariantMap& values) {
  if (!SQLTipoEvento.Active() || SQLTipoEvento.IsEmpty()) return false;
  return Guard([&] {
    // A change already under way is not opened again: its typed values stay and are posted with
    // the new ones. If the post fails, all of them are cancelled together.
    if (!SQLTipoEvento.modified()) SQLTipoEvento.Edit();
    for (auto it = values.begin(); it != values.end(); ++it) SQLTipoEvento.FieldByName(it.key()).setValue(it.value());
    SQLTipoEvento.Post();
  }, "Errore ", [&] {
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
  });
}

void TfrmSegnalazioniAPP::btCancellaSuccClick() {
  // The delay is the days until the following event, so both are emptied in one post and no delay
  // is left without its event.
  if (setOnType({{"TIPO_EVENTO_SUCCESSIVO", QVariant()}, {"GIORNI_RITARDO", QVariant()}})) refreshTipi();
}

void TfrmSegnalazioniAPP::ColoreClick(const QString& hint) {
  // The colour is stored in lower case. A repaint is enough, as drawColore takes it from the row
  // each time it draws.
  if (setOnType({{"COLOR", hint.toLower()}})) dbgTipoEvento->viewport()->update();
}

void TfrmSegnalazioniAPP::ResetFiltro() {
  // Raised while the controls change, so that no handler filters by a half reset set; the one
  // filtering comes at the end.
  filling_ = true;
  cbLocalita->setKeyValue(-1);
  cbChiSegnala->setKeyValue(-1);
  cbSegnalazioneES->setCurrentIndex(-1);
  rbTutte->setChecked(true);
  dtpDaData->setDate(primoGennaio());
  dtpAData->setDate(QDate::currentDate());
  filling_ = false;
  FiltraSegnalazioni();
}

// Works as ResetFiltro does, but ends with a new reading of the summary, which has its filter
// inside the statement.
void TfrmSegnalazioniAPP::ResetFiltroSint() {
  filling_ = true;
  cbLocalitaSint->setKeyValue(-1);
  cbSegnalazioneSint->setCurrentIndex(-1);
  rbTutteSint->setChecked(true);
  dtpDaDataSint->setDate(primoGennaio());
  dtpADataSint->setDate(QDate::currentDate());
  filling_ = false;
  FiltraSegnalazioniSINT("GRANDE");
}

// ---------------------------------------------------------------- map page

void TfrmSegnalazioniAPP::setUpLocalizza() {
  dbgMappa->setDataSource(&SQLMappa);
  dbgMappa->setColumns({"EVENTO_DESC", "N_EVENTI"}, {"Segnalazione", "N."});
  dbgMappa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgMappa->setOnDrawColumnCell([](plat::GridCell& c) {
    if (c.column.title() == "Segnalazione") {
      // Stays false for a type without a colour or with one that cannot be read, and the text then
      // keeps the grid's usual colour.
      bool ok = false;
      const QVariant v = c.value("COLOR");
      const QColor col = v.isNull() ? QColor() : StringToColor(v.toString(), &ok);
      if (ok) c.fontColor = col;
    }
    c.DefaultDrawColumnCell();
  });
  // STAMPA MAPPA is kept as the window has it: printing the map is not offered.
  connect(wbEdge, &QWebEngineView::loadFinished, this, [this](bool) {
    // Brings the view back from where KeepWebBrowserInvisible put it and fits it to the panel.
    // This happens at the end of any load, whether it succeeded or not.
    wbEdge->setGeometry(ui->pnlBrowser->rect());
    wbEdge->show();
  });
  connect(cbLuogo, &QComboBox::activated, this, &TfrmSegnalazioniAPP::mostraLuogo);
  connect(cbSegnalazioniMap, &QComboBox::activated, this, [this] {
    // The old page is moved away first, so the map of the previous type is not on view while the
    // new one loads.
    KeepWebBrowserInvisible();
    if (cbLuogo->currentIndex() >= 0)
      mostraLuogo();
    else
      imgLuogo->clear();
  });
  for (QRadioButton* rb : {rbRisolteMap, rbNonRisolteMap, rbTutteMap})
    connect(rb, &QRadioButton::clicked, this, &TfrmSegnalazioniAPP::mostraLuogo);
}

void TfrmSegnalazioniAPP::mostraLuogo() {
  // The picture and the web page come first, then the small grid, all from the same choices of
  // place, type and state.
  VisualizzaMappa();
  FiltraSegnalazioniSINT("PICCOLO");
}

void TfrmSegnalazioniAPP::fillMapAndChartBoxes() {
  QStringList luoghi;
  // Goes through the same data set that feeds the lists of places, so it must already be open.
  // Each item is made by ItemOf so that IdOfItem can find the ID in it again.
  for (SQLLuoghiEventi.First(); !SQLLuoghiEventi.Eof(); SQLLuoghiEventi.Next())
    luoghi << ItemOf(SQLLuoghiEventi.FieldByName("ID").asInteger(), SQLLuoghiEventi.FieldByName("NOME").asString());
  cbLuogo->clear();
  cbLuogo->addItems(luoghi);
  // Qt selects the first item added to an empty box; -1 takes that back, so no map loads until a
  // place is chosen.
  cbLuogo->setCurrentIndex(-1);
  QStringList tipi;
  // Copies the items instead of querying again, which is why fillTypeBoxes has to run before this
  // method.
  for (int i = 0; i < cbSegnalazioneES->count(); ++i) tipi << cbSegnalazioneES->itemText(i);
  for (QComboBox* cb : {cbSegnalazioniMap, cbTipoChart}) {
    cb->clear();
    cb->addItems(tipi);
    cb->setCurrentIndex(-1);
  }
}

void TfrmSegnalazioniAPP::KeepWebBrowserInvisible() {
  // The views are moved past the top left corner of their parent, not hidden: one of 800 by 600
  // goes to -801, -601.
  for (QWebEngineView* wb : {wbEdge, wbExplorer}) wb->move(-(wb->width() + 1), -(wb->height() + 1));
}

void TfrmSegnalazioniAPP::VisualizzaMappa() {
  const int luogo = cbLuogo->currentIndex() < 0 ? -1 : IdOfItem(cbLuogo->currentText());
  // Without a place there is neither picture nor address to load, and the web view is left as it
  // is.
  if (luogo <= 0) {
    imgLuogo->clear();
    return;
  }
  loadImgDB(imgLuogo, AccountUtente, "LUOGO", 0, luogo, "png", "IMG1");
  const QString url = MappaURL(URL_Nome, AccountUtente, cbLuogo->currentText(), cbSegnalazioniMap->currentText(),
                               statoOf(rbRisolteMap, rbNonRisolteMap));
  eURL->setText(url);
  // The load goes on after this returns; the loadFinished handler shows the page.
  wbEdge->setUrl(QUrl(url));
}

bool TfrmSegnalazioniAPP::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->pnlTitolo && e->type() == QEvent::MouseButtonRelease) {
    const auto* m = static_cast<QMouseEvent*>(e);
    // The address is switched on and off by the same click. isHidden tells whether the field
    // itself was hidden, whatever the state of the window around it.
    if (MostraIndirizzoMappa(m->button(), m->buttons(), m->modifiers())) eURL->setVisible(eURL->isHidden());
  }
  // The event is passed on in every case, so the panel still gets its clicks.
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- statistics

void TfrmSegnalazioniAPP::setUpStatistiche() {
  cbAnnoChart->addItems(AnniChart(QDate::currentDate().year()));
  cbMeseChart->addItems(MesiChart());
  listOf(cbLocalitaChart, SQLLuoghiEventi);
  plat::WrapRow(ui->lyFiltriChart);
  QWidget::setTabOrder(cbTipoChart, dbcStatistiche);
  dbcStatistiche->hide();
  // The chart's room stays while it is hidden, so the filters keep to the top.
  QSizePolicy keep = dbcStatistiche->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  dbcStatistiche->setSizePolicy(keep);
  // The first chart waits until its page is opened, which spares a query to those who never look
  // at it.
  plat::WhenFirstShown(ui->pnlStatistiche, [this] {
    if (shown_) attivaChart();
  });

  auto refresh = [this] {
    if (!filling_ && shown_) attivaChart();
  };
  connect(dtpDaDataChart, &plat::DatePicker::closeUp, this, refresh);
  connect(dtpADataChart, &plat::DatePicker::closeUp, this, refresh);
  connect(cbAnnoChart, &QComboBox::activated, this, [this] { PeriodoChartSelect(); });
  connect(cbMeseChart, &QComboBox::activated, this, [this] { PeriodoChartSelect(); });
  connect(cbLocalitaChart, &QComboBox::activated, this, [this] { cbLocalitaChartClick(); });
  connect(cbTipoChart, &QComboBox::activated, this, refresh);
  for (QRadioButton* rb : {rbRisolteChart, rbNonRisolteChart, rbTutteChart}) connect(rb, &QRadioButton::clicked, this, refresh);

  // One menu serves both print buttons. It need not know which was pressed, because Stampa looks
  // at the open page to choose the filter.
  pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  for (auto [text, modo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Località - Segnalazione", "LUOGO"},
           {"Località - Filare", "FILARE"},
           {"Segnalazione - Località", "SEGNALAZIONE"},
           {"Sintetica", "SINTETICO"}}) {
    const QString m = modo;
    pmStampa->addAction(QString::fromUtf8(text), this, [this, m] { Stampa(m); });
  }
  for (QPushButton* b : {imgStampaSint, imgStampaES})
    connect(b, &QPushButton::clicked, this, [this, b] { plat::PopupAt(pmStampa, b); });
}

void TfrmSegnalazioniAPP::PeriodoChartSelect() {
  QDate da, a;
  // With no usable month and year the dates and the chart stay as they are. Otherwise both dates
  // are set before the one redraw.
  if (!PeriodoMese(cbMeseChart->currentText(), cbAnnoChart->currentText(), da, a)) return;
  dtpDaDataChart->setDate(da);
  dtpADataChart->setDate(a);
  attivaChart();
}

void TfrmSegnalazioniAPP::fillTipoChart() {
  // Only the types reported at the chosen place are offered; with no place the key passed is -1.
  const SqlWithParams tipi = TipiSegnalatiSQL(keyOf(cbLocalitaChart));
  FillIdCombo(cbTipoChart, tipi.sql, tipi.params, TypeItems());
}

void TfrmSegnalazioniAPP::cbLocalitaChartClick() {
  // The types are refilled before the chart is drawn, since attivaChart reads the type box and
  // must not use a choice from the previous place.
  Guard([&] { fillTipoChart(); });
  attivaChart();
}

QString TfrmSegnalazioniAPP::titoloChart() const {
  const int luogo = keyOf(cbLocalitaChart);
  double superficie = 0;
  try {
    superficie = SuperficieVitata(luogo);
  } catch (const DbError&) {
  }
  const QString tipo = cbTipoChart->currentText();
  // The type is shown without its code: "0991-NAME" gives "NAME", and later dashes are kept, so
  // "0991-A-B" gives "A-B".
  return StatisticheTitolo(dtpDaDataChart->date(), dtpADataChart->date(), luogo > 0 ? cbLocalitaChart->currentText() : QString(),
                           tipo.isEmpty() ? QString() : tipo.section('-', 1), statoOf(rbRisolteChart, rbNonRisolteChart),
                           superficie);
}

void TfrmSegnalazioniAPP::attivaChart() {
  FiltroSegnalazioni f;
  f.da = dtpDaDataChart->date();
  f.a = dtpADataChart->date();
  f.luogo = keyOf(cbLocalitaChart);
  f.tipo = IdOfItem(cbTipoChart->currentText());
  f.stato = statoOf(rbRisolteChart, rbNonRisolteChart);
  const SqlWithParams s = StatisticheSQL(f);
  // When the reading fails the method leaves the chart that was there before.
  if (!Guard([&] { reopen(SQLStatistiche, s); })) return;
  if (SQLStatistiche.IsEmpty()) {
    dbcStatistiche->hide();
    lbStatoChart->setText("Nessun record Trovato.");
    return;
  }
  auto* set = new QBarSet("Statistiche");
  QStringList labels;
  // Bars and labels are collected in the same pass, so the nth label always belongs to the nth
  // bar.
  for (SQLStatistiche.First(); !SQLStatistiche.Eof(); SQLStatistiche.Next()) {
    *set << SQLStatistiche.FieldByName("N_EVENTI").asFloat();
    labels << SQLStatistiche.FieldByName("NOME").asString();
  }
  auto* series = new QBarSeries;
  series->setObjectName("Statistiche");
  series->append(set);
  series->setLabelsVisible(true);
  auto* chart = new QChart;
  // The series has to be in the chart before the axes are attached to it.
  chart->addSeries(series);
  SetPlainChartTitle(chart, titoloChart());
  CategoryAxes(chart, series, labels)->setLabelFormat("%d");
  chart->legend()->hide();
  // setChart takes ownership of the new chart and gives the previous one back to the caller, so
  // the old one is deleted here, after the swap.
  QChart* old = dbcStatistiche->chart();
  dbcStatistiche->setChart(chart);
  delete old;
  FinishChart(dbcStatistiche);
  dbcStatistiche->show();
  lbStatoChart->setText("...");
}

// ---------------------------------------------------------------- prints

bool TfrmSegnalazioniAPP::Stampa(const QString& modo, const QString& pdf) {
  const QString tpl = StampaTemplate(modo);
  // A kind of print without a template ends here, before the grids or the print's data set are
  // touched.
  if (tpl.isEmpty()) return false;
  const bool sintetico = pcSegnalazioni->currentWidget() == ui->tsSintetico;
  FiltroSegnalazioni f = sintetico ? filtroSintetico() : filtroAnalitico();
  // The person who reported is left out of the prints, even if one is chosen on the analytic page.
  f.utente = -1;
  const SqlWithParams s = StampaSQL(modo, f);
  for (plat::DbGrid* g : {dbgSintetico, dbgSegnalazioni}) g->setEnabled(false);
  bool done = false;
  Guard([&] {
    reopen(SQLStampaES, s);
    // Only the file name is passed on: the part after the last backslash, or the whole text if
    // there is none.
    if (MDBReport->LoadTemplate("ppStampaES", tpl.section('\\', -1))) {
      plat::Report& ppStampaES = MDBReport->report("ppStampaES");
      // Without a file name the report opens in preview, otherwise it is written to that PDF. done
      // stays false if the reading fails or the template does not load.
      done = pdf.isEmpty() ? ppStampaES.Preview(this) : ppStampaES.PrintToPdf(pdf);
    }
  });
  for (plat::DbGrid* g : {dbgSintetico, dbgSegnalazioni}) g->setEnabled(true);
  return done;
}
