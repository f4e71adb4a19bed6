/*
 * Shows the treatments done in two grids over two queries, grouped and detail, one in sight at a
 * time, and runs the filters, editor, deletions and date changes on them. Filter controls are
 * gathered into one selection, turned into a filter for each query and kept in the shared state,
 * where the bulk changes take it up again. That shared state also holds the group colours, the
 * current group and the flag that lets filtering run, switched off while code refills the
 * controls. Reading is put off: the first showing opens the grouped rows, and the detail rows wait
 * until their view or a bulk delete needs them. Database work mostly runs inside Guard, whose
 * false result stops the steps that depend on it.
 */
#include "QdcTrattamentiTab.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <memory>

#include "CFP.h"
#include "CFPText.h"
#include "ConfermaDati.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Guard.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcAppData.h"
#include "QdcRegistroStato.h"
#include "QdcRules.h"
#include "ScreenFit.h"
#include "TreatmentRows.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcTrattamentiTab.h"

using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

namespace {
// The button's caption is also the record of which view shows: the code compares it with
// kDettagliMeno, and other text counts as the grouped view. Changing either text in one place only
// would break that test.
const char* const kDettagliPiu = "+  DETTAGLI";
const char* const kDettagliMeno = "-  DETTAGLI";
const char* const kHintModTratta = "Per Inserire - Modificare i Trattamenti PREMI IL PULSANTE     + DETTAGLI";

// The first day of the year .. tomorrow.
QDate inizioAnno() { return QDate(QDate::currentDate().year(), 1, 1); }
QDate domani() { return QDate::currentDate().addDays(1); }
}  // namespace

// The state and the three queries are kept as plain pointers and not owned, so they must outlive
// the tab. The state is read here without a null test, while a missing MDBData only leaves the
// detail grid without a source.
QdcTrattamentiTab::QdcTrattamentiTab(QdcRegistroStato* stato, DbQuery* grouped, DbQuery* aziende, DbQuery* fitoFerti,
                                     QWidget* window, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::QdcTrattamentiTab>()),
      st(stato),
      sint_(grouped),
      aziende_(aziende),
      fitoFerti_(fitoFerti),
      window_(window) {
  ui->setupUi(this);
  DbGrid* det = ui->dbgTrattamenti;
  DbGrid* sint = ui->dbgTrattaSINT;
  if (MDBData && MDBData->hasQuery("SQLTrattamenti")) {
    DbQuery& righe = MDBData->Q("SQLTrattamenti");
    det->setDataSource(&righe);
    // Along the index the latest rows are painted at once, the older ones
    // read meanwhile; without it the rows are read whole and ordered here.
    const QueryDecl* d = MDBData->declOf("SQLTrattamenti");
    // Both the flag and a declaration are needed to read along the index; with either missing the
    // rows are read whole.
    const bool indice = st->trattamentiIndicizzati && d;
    if (d) {
      // The statement is replaced only while the query is closed, so rows another user of this
      // shared query has open are left as they are.
      if (!righe.Active()) righe.setSQL(indice ? d->sqlAlongIndex : d->sql);
      // Along the index the local order is left empty, because the statement already delivers the
      // rows in order; otherwise the declared fields order them here.
      const QString ordine = indice ? QString() : d->indexFieldNames;
      if (righe.indexFieldNames() != ordine) righe.setIndexFieldNames(ordine);
      righe.setStatementOrder(d->indexFieldNames);
    }
    righe.setReadInPieces(indice);
    // Second filling of the detail filters' lists, wanted only when the first was made from part
    // of the rows. The zero timer lets the call that ended the read finish first, so the test
    // inside sees whether the query was closed or is being read again.
    connect(&righe, &DbQuery::readingChanged, this, [this, &righe](bool reading) {
      if (reading || !filtriParziali_) return;
      // A read ended by a new one or by closing is not the last row in.
      QTimer::singleShot(0, this, [this, &righe] {
        // All three conditions are tested again because they may have changed before the timer
        // fired. The refill sets filtriParziali_ from the state of the read, so once the last row
        // is in it becomes false and later signals do nothing.
        if (filtriParziali_ && righe.Active() && !righe.readingRest()) riempiFiltriDalleRighe();
      });
    });
  }
  // Positions matter here: columns are later hidden and shown by index, 0 being MAG, 9
  // PRINCIPIO_ATTIVO and 18 TUTTI_APZ. A column inserted before them shifts those numbers. The
  // titles count too, since paintRegisterCell passes them to the colouring rule.
  det->setColumns({"MAG", "NOME_MESE", "DATA", "DATA_QDC", "TIPO", "DESCRIZIONE_FITO", "AZIENDA", "NOME_LUOGHI",
                   "SUPERFICIE", "PRINCIPIO_ATTIVO", "UM_FITO", "DOSE_HA_MX", "QTA_HA", "QTA_TOT",
                   "PERC_FITO_EROGATA", "ACQUA_HA_EROGATA", "COSTO_TOTALE", "TEMPO_DI_COPERTURA", "TUTTI_APZ",
                   "AVVERSITA"},
                  {"Mag.", "Mese", "Data", "Data QDC", "Tipo", "Nome Comm.", "Azienda", "Luoghi", " mq",
                   "Principio Attivo", "UM", "Qta Max H", "Qta H", "Qta Tot", " % Erog", "Lt / Ha.", "Costo €",
                   "Cop.", "Poderi", "Avversita"});
  det->setColumnVisibleOf(9, false);
  det->setColumnVisibleOf(18, false);
  det->setSelectionBehavior(QAbstractItemView::SelectRows);
  sint->setDataSource(sint_);
  sint->setColumns({"MAG", "MESE", "DATA", "DATA_QDC", "NOME_BREVE", "NOME_LUOGHI", "COSTO_TR", "NOME_OPERATORE",
                    "NOME_TIPO_TRATTA", "PRODOTTI", "AVVERSITA"},
                   {"Mag.", "Mese", "Data", "Data QDC", "Azienda DOVE", "Luogo", "Costo €", "CHI Esegue",
                    "Tipo Trattamento", "Prodotti", "Avversita"});
  sint->setMultiSelect(true);
  sint->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (DbGrid* g : {det, sint}) {
    // Column 0 is the check column in both grids, hidden until a check asks for it.
    g->setColumnVisibleOf(0, false);
    // The grid's own sorting is off because the title click goes to OrderColumn instead; both at
    // work would order the rows twice.
    g->setSortOnTitleClick(false);
    connect(g, &DbGrid::titleClick, this, [g](plat::DbGridColumn c) {
      if (g->dataSource() && g->dataSource()->Active()) OrderColumn(*g->dataSource(), c);
    });
    g->setOnDrawColumnCell([this](plat::GridCell& cell) { paintRegisterCell(cell); });
    // A click arrives both as pressed and as clicked. The second call finds the group key already
    // stored and leaves the chart alone.
    connect(g, &QAbstractItemView::clicked, this, [this, g] { gridRowChanged(g); });
    connect(g, &DbGrid::pressed, this, [this, g] { gridRowChanged(g); });
  }
  // Connected after the loop above on purpose to keep the order: Qt calls slots in the order of
  // connection, so gridRowChanged has stored the new group before cellaCliccata reaches its
  // listeners.
  for (DbGrid* g : {det, sint})
    connect(g, &QAbstractItemView::clicked, this, [this, g](const QModelIndex& i) { emit cellaCliccata(i.column(), g); });
  // The starting view is the grouped one, so the navigator gets its query and no insert, edit or
  // delete. btFitoDETTClick changes source and buttons together whenever the view changes.
  ui->DBNavTrattamenti->setDataSource(sint_);
  ui->DBNavTrattamenti->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                           DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                           DbNavigator::nbRefresh});
  ui->DBNavTrattamenti->setBeforeAction([this](DbNavigator::Btn b) { return DBNavTrattamentiBeforeAction(b); });
  connect(det, &QAbstractItemView::doubleClicked, this, [this] { dbgTrattamentiDblClick(); });
  ui->cbFilterByAziendaTratt->setListSource(aziende_);
  ui->cbFilterByAziendaTratt->setKeyField("ID");
  ui->cbFilterByAziendaTratt->setListField("NOME_BREVE");
  ui->cbFitoFertiTratta->setListSource(fitoFerti_);
  ui->cbFitoFertiTratta->setKeyField("ID");
  ui->cbFitoFertiTratta->setListField("DESCRIZIONE");
  for (plat::DbLookupCombo* cb : {ui->cbFilterByAziendaTratt, ui->cbFitoFertiTratta})
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, &QdcTrattamentiTab::cbFitoFertiTrattaClick);
  // The activated signal comes from the user's choice and not from code, so filling or clearing
  // these combos does not start the filter.
  for (QComboBox* cb : {ui->cbColturaTrat, ui->cbPrincipioAttTrat, ui->cbAvversitaTrat, ui->cbOperatoreTrat,
                        ui->cbLuogoTratt})
    connect(cb, &QComboBox::activated, this, &QdcTrattamentiTab::cbFitoFertiTrattaClick);
  for (plat::DatePicker* d : {ui->dtpDaDataTratt, ui->dtpADataTrat}) {
    d->setDisplayFormat("dd/MM/yyyy");
    connect(d, &plat::DatePicker::closeUp, this, &QdcTrattamentiTab::cbFitoFertiTrattaClick);
  }
  connect(ui->tsTipoDataTR, &QAbstractButton::clicked, this, &QdcTrattamentiTab::tsTipoDataTRClick);
  connect(ui->btFitoDETT, &QPushButton::clicked, this, &QdcTrattamentiTab::btFitoDETTClick);
  ui->lbModTratta->setText(kHintModTratta);
  connect(ui->btVediQDC, &QPushButton::clicked, this, &QdcTrattamentiTab::graficoChiesto);
  // Another choice hides the chart until it is asked for again.
  for (QRadioButton* rb : {ui->rbLuoghiTrattQDC, ui->rbLuoghiNonTrattQDC, ui->rbOperatoriQDC})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      // Changing the choice toggles two buttons, the one left and the one taken; acting on the
      // latter alone hides the chart once.
      if (on) hideChart();
    });
  // The window opens on the grouped view, where these filters do not apply.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat, ui->lbPrincipioAttTrat,
                                                    ui->cbPrincipioAttTrat})
    w->setVisible(ui->btFitoDETT->text() == kDettagliMeno);
}

// Does the first reading, once. fginiTratta is set only at the end, so when opening the rows fails
// the next showing tries again. The detail rows are opened here only if the user had already
// switched to them before this showing.
void QdcTrattamentiTab::tsTrattamentiShow() {
  if (st->fginiTratta || !MDBData) return;
  if (!Guard([&] {
    CustomOpenQuery(*sint_);
    if (ui->dbgTrattaSINT->isHidden()) apriDettaglio();
  })) return;
  st->FiltraTRATT = true;
  // The lists were just read: the filters need no second reading.
  UpdateCBTreatments(false);
  st->fginiTratta = true;
}

// True means that this very call opened the rows, not merely that they are open. btFitoDETTClick
// uses it to decide whether the filter lists can be made from the rows in memory.
bool QdcTrattamentiTab::apriDettaglio() {
  if (!MDBData || !MDBData->hasQuery("SQLTrattamenti")) return false;
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool era = det.Active();
  // The filter was set while closed: the rows open already filtered.
  CustomOpenQuery(det);
  return !era && det.Active();
}

// Sets the dates back to the default range, refills the lists and then filters once. With rileggi
// false the filter is applied to the rows already held, without a second reading.
void QdcTrattamentiTab::UpdateCBTreatments(bool rileggi) {
  ui->dtpDaDataTratt->setDate(inizioAnno());
  ui->dtpADataTrat->setDate(domani());
  // Lookup combos may signal a change while their sources are refreshed; with the flag off
  // cbFitoFertiTrattaClick returns at once instead of filtering for each of them.
  st->FiltraTRATT = false;
  Guard([&] {
    CustomOpenQuery(*aziende_);
    aziende_->Refresh();
    CustomOpenQuery(*fitoFerti_);
    fitoFerti_->Refresh();
    const QVariantMap acc{{"ACC_T", AccountUtente}};
    FillCB3Fields(ui->cbColturaTrat, "TIPO_COLTURA", "ID", "NOME", {},
                  QdcColtureTrattateWhere(), {}, acc);
    // The detail view's own filters read every treatment: filled when that view shows.
    filtriDettaglio_ = false;
    if (ui->dbgTrattaSINT->isHidden()) riempiFiltriDettaglio();
    FillCB3Fields(ui->cbOperatoreTrat, "OPERATORI", "ID", "NOME", {}, QdcOperatoriAttiviWhere(), {});
    FillCB3Fields(ui->cbLuogoTratt, "LUOGO", "ID", "NOME_BREVE", {}, {}, {});
  });
  // Read when the tab first shows: their names may ask for more than the window opened with.
  plat::FitToFilledRows(ui->cbLuogoTratt);
  // Must come before the call below, which does nothing while the flag is off. It stands outside
  // the Guard so that a failed filling does not leave the filters dead.
  st->FiltraTRATT = true;
  FiltraTrattamenti(rileggi);
}

// With appenaLetti the lists come from the rows just read; otherwise two queries on TRATTAMENTI
// fill them. filtriDettaglio_ then spares the work at the next change of view, until
// UpdateCBTreatments clears it.
void QdcTrattamentiTab::riempiFiltriDettaglio(bool appenaLetti) {
  if (appenaLetti) {
    riempiFiltriDalleRighe();
  } else {
    ui->cbPrincipioAttTrat->clear();
    FillCBTipoExpresion(ui->cbPrincipioAttTrat, "TRATTAMENTI", "PRINCIPIO_ATTIVO",
                        QdcPrincipiUsatiWhere(), false);
    ui->cbAvversitaTrat->clear();
    FillCBTipoExpresion(ui->cbAvversitaTrat, "TRATTAMENTI", "AVVERSITA",
                        QdcAvversitaColtureWhere(), false,
                        {{"ACC_T", AccountUtente}});
  }
  filtriDettaglio_ = true;
}

namespace {
// A list as its filler shows it: nothing when empty, else a blank item first.
// A value chosen stays chosen while it is in the list.
void mostraLista(QComboBox* cb, const QStringList& valori) {
  // Item 0 is the blank one, so only an index above 0 is a real choice worth keeping.
  const QString scelto = cb->currentIndex() > 0 ? cb->currentText() : QString();
  // Clearing and refilling would otherwise signal changes the user did not make.
  const QSignalBlocker block(cb);
  cb->clear();
  if (valori.isEmpty()) return;
  cb->addItems(QStringList{QString()} + valori);
  // The old choice is looked up by text because its position may have moved: at 3 before and at 5
  // in the longer list, it is selected at 5. If it is gone, findText gives -1 and nothing is
  // selected.
  const int i = scelto.isEmpty() ? -1 : cb->findText(scelto);
  cb->setCurrentIndex(i > 0 ? i : -1);
  // An editable combo can keep text in its edit box with no item selected, and selezioneCorrente
  // reads that text as a filter.
  if (i <= 0 && cb->isEditable()) cb->clearEditText();
}
}  // namespace

void QdcTrattamentiTab::riempiFiltriDalleRighe() {
  // The detail rows read: their distinct values are what two more passes over
  // the account's treatments would give. Made from the first rows while the
  // rest is read, and again once the last is in.
  DbQuery& righe = MDBData->Q("SQLTrattamenti");
  // Taken before the lists are made: true leaves the second filling pending for the signal
  // connected in the constructor, false ends it.
  filtriParziali_ = righe.readingRest();
  const QdcDetailLists liste = QdcDetailFilterLists(righe, AvversitaColture());
  mostraLista(ui->cbPrincipioAttTrat, liste.principi);
  mostraLista(ui->cbAvversitaTrat, liste.avversita);
}

// Takes a snapshot of the controls without changing them. With no product chosen the key and its
// text keep their defaults, and dettaglio records which view the selection was made in.
QdcSelection QdcTrattamentiTab::selezioneCorrente() const {
  QdcSelection s;
  s.azienda = ui->cbFilterByAziendaTratt->keyValue();
  s.coltura = ui->cbColturaTrat->currentText();
  if (!ui->cbFitoFertiTratta->keyValue().isNull()) {
    s.prodottoKey = ui->cbFitoFertiTratta->keyValue().toInt();
    s.prodottoText = ui->cbFitoFertiTratta->currentText();
  }
  s.principioAttivo = ui->cbPrincipioAttTrat->currentText();
  s.avversita = ui->cbAvversitaTrat->currentText();
  s.operatore = ui->cbOperatoreTrat->currentText();
  s.luogo = ui->cbLuogoTratt->currentText();
  s.da = ui->dtpDaDataTratt->date();
  s.a = ui->dtpADataTrat->date();
  s.dataQdc = ui->tsTipoDataTR->isOn();
  s.dettaglio = ui->btFitoDETT->text() == kDettagliMeno;
  return s;
}

// Gives one selection to both queries. The detail query takes its filter even while closed, so it
// later opens already filtered, whereas the grouped one takes it only when open. Does nothing
// while FiltraTRATT is off.
void QdcTrattamentiTab::FiltraTrattamenti(bool rileggi) {
  if (!st->FiltraTRATT || !MDBData || !MDBData->hasQuery("SQLTrattamenti")) return;
  const QdcSelection s = selezioneCorrente();
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool sintVisible = !ui->dbgTrattaSINT->isHidden() && sint_->Active();
  DbGrid* visible = sintVisible ? ui->dbgTrattaSINT : ui->dbgTrattamenti;
  visible->setUpdatesEnabled(false);
  Guard([&] {
    det.setFiltered(false);
    det.setFilter(QdcDetailFilter(s));
    det.setFiltered(true);
    if (sint_->Active()) {
      sint_->setFilter(QdcSintFilter(s));
      sint_->setFiltered(true);
    }
    // Only one query is read again: the grouped one when it is open and in sight, otherwise the
    // detail one if open.
    if (rileggi && sintVisible)
      sint_->Refresh();
    else if (rileggi && det.Active())
      det.Refresh();
  });
  // Outside the Guard, so the grid paints again even when the filter or the reading failed.
  visible->setUpdatesEnabled(true);
  // Kept for the bulk date change and the bulk delete, which build their condition from this
  // selection and not from the controls.
  st->strFiltroTRATTA = s;
}

void QdcTrattamentiTab::setCheckColumnVisible(bool on) {
  for (DbGrid* g : {ui->dbgTrattamenti, ui->dbgTrattaSINT}) {
    g->setColumnVisibleOf(0, on);
    if (on) g->setColumnWidthOf(0, 30);
  }
}

// Shared by the combos and the date pickers. A check's marks belong to the rows it walked, so
// another filter hides the check column, reports the progress as cleared and drops the active flag
// before the rows change.
void QdcTrattamentiTab::cbFitoFertiTrattaClick() {
  if (!st->FiltraTRATT) return;
  setCheckColumnVisible(false);
  emit verificaAzzerata();
  st->fgVerificaQDCAttiva = false;
  FiltraTrattamenti();
}

void QdcTrattamentiTab::tsTipoDataTRClick() {
  ui->tsTipoDataTR->setText(ui->tsTipoDataTR->isOn() ? "DATA QDC" : "DATA REALE");
  FiltraTrattamenti();
}

void QdcTrattamentiTab::imgResetTRClick() {
  // The flag is off while the controls are emptied, so one filter runs at the end rather than one
  // for each control. The earlier value is put back: if filtering was off before, the last call
  // does nothing.
  const bool was = st->FiltraTRATT;
  st->FiltraTRATT = false;
  ui->dtpDaDataTratt->setDate(inizioAnno());
  ui->dtpADataTrat->setDate(domani());
  ui->cbFilterByAziendaTratt->setKeyValue(QVariant());
  ui->cbFitoFertiTratta->setKeyValue(QVariant());
  for (QComboBox* cb : {ui->cbColturaTrat, ui->cbAvversitaTrat, ui->cbPrincipioAttTrat, ui->cbOperatoreTrat,
                        ui->cbLuogoTratt})
    cb->setCurrentIndex(-1);
  setCheckColumnVisible(false);
  emit verificaAzzerata();
  st->FiltraTRATT = was;
  FiltraTrattamenti();
}

void QdcTrattamentiTab::btFitoDETTClick() {
  hideChart();
  DbGrid* shown = nullptr;
  // The caption names what a click does, so "-  DETTAGLI" means the details are showing and this
  // click goes back to the grouped view.
  if (ui->btFitoDETT->text() == kDettagliMeno) {
    ui->dbgTrattaSINT->show();
    ui->dbgTrattamenti->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat,
                                                      ui->lbPrincipioAttTrat, ui->cbPrincipioAttTrat})
      w->hide();
    // These two filters do not apply to the grouped rows; left set, they would stay in the
    // selection while hidden from the user.
    ui->cbAvversitaTrat->setCurrentIndex(-1);
    ui->cbPrincipioAttTrat->setCurrentIndex(-1);
    ui->DBNavTrattamenti->setDataSource(sint_);
    ui->DBNavTrattamenti->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                             DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                             DbNavigator::nbRefresh});
    ui->lbModTratta->setText(kHintModTratta);
    ui->lbModTratta->show();
    ui->btFitoDETT->setText(kDettagliPiu);
    shown = ui->dbgTrattaSINT;
  } else {
    // Before the first showing nothing is read here; tsTrattamentiShow then finds the grouped grid
    // hidden and opens the details itself.
    if (st->fginiTratta) Guard([&] {
      const bool letti = apriDettaglio();
      if (!filtriDettaglio_) riempiFiltriDettaglio(letti);
    });
    ui->dbgTrattamenti->show();
    ui->dbgTrattaSINT->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat,
                                                      ui->lbPrincipioAttTrat, ui->cbPrincipioAttTrat})
      w->show();
    // More than a display matter: DBNavTrattamentiBeforeAction knows the detail view by comparing
    // the navigator's source with this grid's.
    ui->DBNavTrattamenti->setDataSource(ui->dbgTrattamenti->dataSource());
    ui->DBNavTrattamenti->setVisibleButtons(
        {DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast, DbNavigator::nbInsert,
         DbNavigator::nbDelete, DbNavigator::nbEdit, DbNavigator::nbPost, DbNavigator::nbCancel,
         DbNavigator::nbRefresh});
    ui->lbModTratta->hide();
    ui->btFitoDETT->setText(kDettagliMeno);
    shown = ui->dbgTrattamenti;
  }
  // Each grid has its own column 0, so the one coming into sight must take up the state of the
  // check.
  shown->setColumnVisibleOf(0, st->fgVerificaQDCAttiva);
  if (st->fgVerificaQDCAttiva) shown->setColumnWidthOf(0, 30);
  shown->viewport()->update();
}

namespace {
// Distinct group keys of all the rows, sorted as text: "9", "", "10", "9" gives "10", "9". A null
// or closed query, or one without the field, gives an empty list.
QStringList groupKeys(DbQuery* q) {
  QStringList keys;
  if (!q || !q->Active()) return keys;
  // The query may be reading in pieces, and RecordCount would then cover only the rows already in.
  q->readRest();
  const int col = q->fieldIndex("TP_T_RAGGRUPPAMENTO");
  if (col < 0) return keys;
  for (int r = 0; r < q->RecordCount(); ++r) {
    const QString k = q->valueAt(r, col).toString();
    if (!k.isEmpty()) keys << k;
  }
  keys.removeDuplicates();
  keys.sort();
  return keys;
}
}  // namespace

void QdcTrattamentiTab::imgEvidenziaQDCMouseUp() {
  // Every group is coloured: the rows still to come are read first.
  if (!Guard([&] {
    st->TPListTRATTASINT = groupKeys(sint_);
    st->TPListTRATTA = groupKeys(ui->dbgTrattamenti->dataSource());
  })) return;
  // One colour map serves both grids, so a group keeps its colour when the view changes. It is
  // made only after both lists were read; on a failure the old colours stay.
  st->AColors = QdcGroupColors(st->TPListTRATTASINT + st->TPListTRATTA, [] { return getcolor(); });
  ui->dbgTrattamenti->viewport()->update();
  ui->dbgTrattaSINT->viewport()->update();
}

void QdcTrattamentiTab::paintRegisterCell(plat::GridCell& cell) {
  if (segnoVerifica) segnoVerifica(cell);
  DbQuery* q = cell.query();
  if (q && !q->IsEmpty()) {
    // The two grids have different fields, so a field the row lacks is answered with an empty
    // value; this lets one colouring rule serve both.
    const QdcCellStyle look = ColorGridFITO(
        cell.column.title(), [&cell](const QString& f) { return cell.hasField(f) ? cell.value(f) : QVariant(); },
        st->AColors);
    cell.fontColor = look.font;
    // An invalid background means no colour of its own, and the grid's brush stays.
    if (look.background.isValid()) cell.option.backgroundBrush = look.background;
  }
  // Comes last because it draws with the font colour and brush set above.
  cell.DefaultDrawColumnCell();
}

void QdcTrattamentiTab::gridRowChanged(DbGrid* grid) {
  DbQuery* q = grid->dataSource();
  if (!q || !q->Active() || q->IsEmpty()) return;
  const QString key = q->FieldByName("TP_T_RAGGRUPPAMENTO").asString();
  // Rows of the same group leave the chart as it is: going from one product of a treatment to
  // another does not change the key.
  if (key != st->oldTrattamentoQDC) {
    hideChart();
  }
  st->oldTrattamentoQDC = key;
}

// The editor learns its task from properties, which must be set before exec. A change carries the
// row's ID and its kind, "FERTI" when FITOFARMACO is null and "FITO" otherwise; an insertion
// carries the ID "-1".
void QdcTrattamentiTab::apriTrattamento(bool modifica) {
  const ModuleFactory make = GetModuleFactory("TfrmTrattamentiProgram");
  DbQuery* q = ui->dbgTrattamenti->dataSource();
  if (!make || !q) return;
  // An empty list has no row to change.
  if (modifica && (!q->Active() || q->IsEmpty())) return;
  Guard([&] {
    std::unique_ptr<QDialog> editor(make(window_));
    editor->setProperty("daCHI", "EFFETTUATO");
    editor->setProperty("frmSTATO", modifica ? "MODIFICA" : "INSERIMENTO");
    if (modifica) {
      editor->setProperty("IDTratta", q->FieldByName("ID").asString());
      editor->setProperty("fitoFerti", q->FieldByName("FITOFARMACO").isNull() ? "FERTI" : "FITO");
    } else {
      editor->setProperty("IDTratta", "-1");
    }
    editor->setWindowTitle(modifica ? "MODIFICA DA ** TRATTAMENTI **" : "INSERIMENTO DA ** TRATTAMENTI **");
    editor->exec();
    // The editor is destroyed before the list is read again. The refresh does not look at how the
    // dialog was closed.
    editor.reset();
    if (q->Active()) q->Refresh();
  });
  ui->dbgTrattamenti->viewport()->update();
}

// True lets the navigator carry on with its own action, false says the button was dealt with here.
// That is why a delete on an empty list, a refused one and a failed one also answer false.
bool QdcTrattamentiTab::DBNavTrattamentiBeforeAction(int button) {
  // Only the detail view opens the editor; the synthetic one has no such buttons.
  if (ui->DBNavTrattamenti->dataSource() != ui->dbgTrattamenti->dataSource()) return true;
  if (button == DbNavigator::nbInsert || button == DbNavigator::nbEdit) {
    apriTrattamento(button == DbNavigator::nbEdit);
    return false;
  }
  if (button == DbNavigator::nbDelete) {
    DbQuery* q = ui->dbgTrattamenti->dataSource();
    if (!q || !q->Active() || q->IsEmpty()) return false;
    auto testo = [q](const char* f) { return q->fieldIndex(f) >= 0 ? q->FieldByName(f).asString() : QString(); };
    // The day as the user reads it, not the field's ISO text.
    const QString giorno = q->fieldIndex("DATA") >= 0 ? q->FieldByName("DATA").asDate().toString("dd/MM/yyyy") : QString();
    if (plat::MessageDlg("Sei SICURO di voler cancellare\r\nIL TRATTAMENTO\r\nProdotto " + testo("DESCRIZIONE_FITO") +
                             "\r\n" + "dell'Azienda " + testo("AZIENDA") + "\r\n" + "Data " + giorno + " ?",
                         plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // The values of the row as the user saw them go along with the deletion, so a row changed
    // meanwhile by someone else can be told apart.
    const QVariantMap letto = editedrows::Shown(*q, "TRATTAMENTI");
    if (!Guard([&] { treatmentrows::DeleteDone(q->FieldByName("ID").asInteger(), &letto); })) {
      // A row another user changed or deleted shows as it is now.
      Guard([&] { q->Refresh(); });
      return false;
    }
    // Reads the rows and the filter lists again, since the deleted row may have been the last with
    // some value. It also puts the dates back to the default range.
    UpdateCBTreatments();
    ui->dbgTrattamenti->viewport()->update();
    return false;
  }
  return true;
}

void QdcTrattamentiTab::CambioDataTrattamento(const QString& modo) {
  // The mode is read from both ends: "QDC SEL" sets DATA_QDC on the current row, "DATA" sets DATA
  // on all the rows of the last filter. Without "SEL" no current row is needed, and the proposed
  // date is then empty if there is none.
  const bool qdc = modo.startsWith("QDC");
  const bool sel = modo.endsWith("SEL");
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool riga = det.Active() && !det.IsEmpty();
  if (sel && !riga) return;
  QString valore = riga ? dtos(det.FieldByName(qdc ? "DATA_QDC" : "DATA").asDate()) : QString();
  const QString prima = qdc ? "Inserisci la DATA QDC (FINALE) da Attribuire" : "Inserisci la DATA da Attribuire";
  if (!plat::InputQuery("Modifica TRATTAMENTI", prima + "\r\n" + "ai Trattamenti Selezionati" + "\r\n" + "Es. 08/10/2021",
                        valore))
    return;
  // Text that is not a real date stops here: 31/02/2021 gives an invalid QDate, the message shows
  // and nothing is written.
  const QDate d = QDate::fromString(valore.trimmed(), "dd/MM/yyyy");
  if (!d.isValid()) {
    plat::ShowMessage("Data NON VALIDA " + valore);
    return;
  }
  const QString col = qdc ? "DATA_QDC" : "DATA";
  if (!Guard([&] {
    if (sel) {
      treatmentrows::SetDoneDate(col, d, det.FieldByName("ID").asInteger());
    } else {
      // The condition comes from the last applied selection, turned into SQL text with its
      // parameters.
      const SqlCondition c = QdcWhere(st->strFiltroTRATTA);
      treatmentrows::SetDoneDateWhere(col, d, c.text, c.params);
    }
  }, "Modifica NON Effettuata\r\n")) return;
  Guard([&] {
    // Both lists carry the two dates, so both are read again if open.
    if (det.Active()) det.Refresh();
    if (sint_->Active()) sint_->Refresh();
  });
  if (!sel) plat::ShowMessage("Modifica Effettuata");
}

void QdcTrattamentiTab::ELIMINATRATTAMENTIcomedaFILTRO1Click() {
  // The rows the filter selects as the detail list read them (read now when
  // only the grouped view was): another user's change since stops the delete.
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  QList<QVariantMap> letti;
  if (!Guard([&] {
    if (!det.Active()) CustomOpenQuery(det);
    // Taken before the question is asked, so changes made while the user thinks it over are
    // covered as well.
    letti = editedrows::ShownRows(det, "TRATTAMENTI");
  })) return;
  if (plat::MessageDlg("Sei SICURO di voler CANCELLARE\r\nTUTTI I TRATTAMENTI SELEZIONATI ?", plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  Guard([&] {
    const SqlCondition c = QdcWhere(st->strFiltroTRATTA);
    treatmentrows::DeleteDoneWhere(c.text, c.params, &letti);
  });
  // A Guard of its own: the lists are read again even when the deletion was stopped, and show the
  // rows as they now are.
  Guard([&] {
    if (det.Active()) det.Refresh();
    if (sint_->Active()) sint_->Refresh();
  });
}

// Works from the current row of the shared planned query and not from this tab's grids. The
// reasons for stopping therefore go out by signal, to be shown where the planned rows are.
void QdcTrattamentiTab::btInsTrattamentoDaTPClick() {
  DbQuery* tp = MDBData->hasQuery("SQLTrattamenti_Program") ? &MDBData->Q("SQLTrattamenti_Program") : nullptr;
  if (!tp || !tp->Active() || tp->IsEmpty()) {
    emit statoProgrammati("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  // The row's ID is enough to find its whole group; the dialog then gets the group's data as
  // properties, all set before exec.
  const GruppoProgrammato g = LeggiGruppoProgrammato(tp->FieldByName("ID").asInteger());
  if (!g.trovato) {
    emit statoProgrammati("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  const ModuleFactory make = GetModuleFactory("TfrmConfermaTRProgrammato");
  if (!make) return;
  std::unique_ptr<QDialog> dlg(make(window_));
  dlg->setProperty("idColtura", g.idColtura);
  dlg->setProperty("idTipoTratta", g.idTipoTratta);
  dlg->setProperty("idsFITO", g.idsFITO);
  dlg->setProperty("idsFERTI", g.idsFERTI);
  dlg->setProperty("iFito", g.iFito);
  dlg->setProperty("iFerti", g.iFerti);
  dlg->setProperty("riepilogo", g.riepilogo);
  dlg->setProperty("modello", g.modello);
  dlg->setProperty("data", g.data);
  Guard([&] { dlg->exec(); });
  dlg.reset();
  Guard([&] {
    DbQuery& det = MDBData->Q("SQLTrattamenti");
    if (det.Active()) det.Refresh();
  });
  ui->dbgTrattamenti->viewport()->update();
}

void QdcTrattamentiTab::dbgTrattamentiDblClick() { apriTrattamento(true); }

bool QdcTrattamentiTab::dettaglio() const { return ui->btFitoDETT->text() == kDettagliMeno; }

// The caption is set here as well, so it is right even when no nascondiGrafico was given.
void QdcTrattamentiTab::hideChart() {
  ui->btVediQDC->setText("VISUALIZZA");
  if (nascondiGrafico) nascondiGrafico();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
QdcTrattamentiTab::~QdcTrattamentiTab() = default;

void QdcTrattamentiTab::mettiVerifiche(QWidget* verifiche) {
  // The position is looked up, not fixed, so the checks stay right after the icon if the row gains
  // other widgets.
  ui->layTrattaTop->insertWidget(ui->layTrattaTop->indexOf(ui->imgEvidenziaQDC) + 1, verifiche);
}

void QdcTrattamentiTab::mettiGrafico(QWidget* grafico) {
  // Inserted at the detail grid's own position, which pushes that grid down and puts the chart
  // above it.
  ui->layTrattamenti->insertWidget(ui->layTrattamenti->indexOf(ui->dbgTrattamenti), grafico);
}

QdcRigaGrafico QdcTrattamentiTab::rigaGrafico() const {
  QdcRigaGrafico r;
  // isVisibleTo tells which grid is chosen even while the whole tab is off screen, when isVisible
  // would be false for both.
  r.sintetico = ui->dbgTrattaSINT->isVisibleTo(this);
  DbQuery* q = (r.sintetico ? ui->dbgTrattaSINT : ui->dbgTrattamenti)->dataSource();
  if (!q || !q->Active() || q->IsEmpty()) return r;
  r.raggruppamento = q->FieldByName("TP_T_RAGGRUPPAMENTO").asString();
  if (q->fieldIndex("TIPO_TRATTAMENTO") >= 0) r.tipo = q->FieldByName("TIPO_TRATTAMENTO").value();
  // Tells a query without the PRODOTTI field from a row where it is empty; prodotti alone would be
  // blank in both cases.
  r.conProdotti = q->fieldIndex("PRODOTTI") >= 0;
  if (r.conProdotti) r.prodotti = q->FieldByName("PRODOTTI").asString();
  return r;
}

QdcSceltaGrafico QdcTrattamentiTab::sceltaGrafico() const {
  // Treated places are the fallback when neither of the other two buttons is checked.
  if (ui->rbOperatoriQDC->isChecked()) return QdcSceltaGrafico::Operatori;
  return ui->rbLuoghiNonTrattQDC->isChecked() ? QdcSceltaGrafico::LuoghiNonTrattati : QdcSceltaGrafico::LuoghiTrattati;
}

void QdcTrattamentiTab::graficoVisibile(bool on) { ui->btVediQDC->setText(on ? "NASCONDI" : "VISUALIZZA"); }

void QdcTrattamentiTab::mostraInfo(const QString& testo) { ui->lbInfoStQDC->setText(testo); }

void QdcTrattamentiTab::bloccaViste(bool bloccate) {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->dbgTrattamenti, ui->dbgTrattaSINT, ui->DBNavTrattamenti})
    w->setEnabled(!bloccate);
}

void QdcTrattamentiTab::mostraColonnaVerifica() {
  // isHidden looks at the grid's own hide and not at the tab around it, so the right grid is found
  // even when the tab is not showing.
  DbGrid* visibile = ui->dbgTrattaSINT->isHidden() ? ui->dbgTrattamenti : ui->dbgTrattaSINT;
  visibile->setColumnVisibleOf(0, true);
  visibile->setColumnWidthOf(0, 30);
  visibile->viewport()->update();
}

void QdcTrattamentiTab::ridisegnaViste() {
  ui->dbgTrattamenti->viewport()->update();
  ui->dbgTrattaSINT->viewport()->update();
}
