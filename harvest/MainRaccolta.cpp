/*
 * Builds the harvest window and runs its lists of disciplinari, deliveries and app weights. These
 * lists share one path: a control's signal calls a Filtra method, which gathers the boxes into a
 * filter struct, has harvest turn it into text and sets that text on a query. The three queries
 * are references into MDBData, so the window does not own them. Document deletions and weight
 * changes go through harvest functions, then the list is reopened or refreshed. The constructor
 * depends on its order: widget pointers first, then queries, combos and signals, and the first
 * filtering last.
 */
#include "MainRaccolta.h"

#include <QEvent>
#include <QDate>
#include <QMenu>
#include <QTabBar>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DBReport.h"
#include "Disciplinare.h"
#include "FlowLayout.h"
#include "HarvestCombos.h"
#include "HarvestData.h"
#include "Messages.h"
#include "Raccolta.h"
#include "RaccoltaData.h"
#include "RecordEditor.h"
#include "Report.h"
#include "RegistryEdit.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "YieldRules.h"
#include "ui_MainRaccolta.h"
#include "Widgets.h"

using plat::DbQuery;

namespace harvest {
// Counterpart of Chosen: the entries are written with their code in the text, and Chosen takes the
// id back out of that text. A box that Chosen reads must therefore keep entries of this form.
void FillItems(QComboBox* cb, const QString& sql, const QVariantMap& params, const QString& sep) {
  FillIdCombo(cb, sql, params, {.code = true, .separator = sep, .trimmed = true});
}
// Works on the visible text, not on item data. Callers take a result above 0 as a choice and
// anything else as no choice.
int Chosen(const QComboBox* cb) { return reg::ItemId(cb->currentText()); }
// findText gives -1 for a year that is not in the list, and index -1 leaves the box with nothing
// selected instead of raising an error.
void SelectYear(QComboBox* cb, int year) { cb->setCurrentIndex(cb->findText(QString::number(year))); }
}  // namespace harvest

namespace {
// The year lists start with fixed years; they reach next year whatever today is.
void ExtendYears(QComboBox* cb, int last) {
  // Counts on from the last entry, which must read as a number: a list ending in 2023 with last
  // 2026 gains 2024, 2025 and 2026. An empty list starts at last itself, so the loop adds nothing
  // and it stays empty.
  int y = cb->count() > 0 ? cb->itemText(cb->count() - 1).toInt() : last;
  while (y < last) cb->addItem(QString::number(++y));
}

// Start of the default date range, 1 January of the current year. The constructor and the two date
// resets pair it with tomorrow as the end.
QDate FromDate() {
  const QDate d(QDate::currentDate().year(), 1, 1);
  return d.isValid() ? d : QDate::currentDate().addDays(-30);
}
}  // namespace

using harvest::Chosen;
using harvest::FillItems;
using harvest::SelectYear;

// disc_, rac_ and qta_ are bound to queries of MDBData, while SQLMaturazione belongs to the window
// and merely uses the connection and transaction found there. MDBData must therefore exist before
// the window is built and stay alive while it is open.
TfrmMainRaccolta::TfrmMainRaccolta(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::TfrmMainRaccolta),
      disc_(MDBData->Q("SQLDisciplinare")),
      rac_(MDBData->Q("SQLRaccolta")),
      qta_(MDBData->Q("SQLQta")),
      SQLMaturazione(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  // Filters continue on a further line where the window is narrow.
  plat::WrapRow(ui->lyDiscTop);
  plat::WrapColumns(ui->lyChartFiltro);
  plat::WrapColumns(ui->lyRacFiltro);
  plat::WrapColumns(ui->lyAppFiltro);
  setWindowState(FormSize);
  // The public members are plain copies of the pointers made by setupUi, which keeps the widgets
  // in the window's object tree. They hold nothing before this block, so no method that uses them
  // may be called earlier.
  pcRaccolta = ui->pcRaccolta;
  dbgDisciplinare = ui->dbgDisciplinare, dbNavDisciplinare = ui->dbNavDisciplinare;
  cbAnnoDisc = ui->cbAnnoDisc, cbTipoColtura = ui->cbTipoColtura, cbVarietaColtura = ui->cbVarietaColtura;
  cbDisciplinareDisc = ui->cbDisciplinareDisc, cbAziendaDisc = ui->cbAziendaDisc, cbAnnoStDisc = ui->cbAnnoStDisc;
  imgResetDIS = ui->imgResetDIS, imgUtility = ui->imgUtility, imgStampaSuRac = ui->imgStampaSuRac;
  imgStampaDaDisc = ui->imgStampaDaDisc, dbgDisciplinareVAR = ui->dbgDisciplinareVAR;
  dtpDaAPP = ui->dtpDaAPP, dtpAAPP = ui->dtpAAPP, cbAziendaAPP = ui->cbAziendaAPP, cbLuogoAPP = ui->cbLuogoAPP;
  rbTutti = ui->rbTutti, rbAnnullati = ui->rbAnnullati, rbNonAnnullati = ui->rbNonAnnullati;
  imgResetAPP = ui->imgResetAPP, dbgQta = ui->dbgQta, dbNavQta = ui->dbNavQta, lbInfoAPP = ui->lbInfoAPP;
  ePesoRAC = ui->ePesoRAC, btAttivaDisattiva = ui->btAttivaDisattiva;
  dtpDaRAC = ui->dtpDaRAC, dtpARAC = ui->dtpARAC, cbAziendaRAC = ui->cbAziendaRAC;
  cbDisciplinareRAC = ui->cbDisciplinareRAC, cbDestinatarioRAC = ui->cbDestinatarioRAC;
  cbNumeroDocRAC = ui->cbNumeroDocRAC, imgResetRAC = ui->imgResetRAC, imgStampaRac = ui->imgStampaRac;
  dbgRaccolta = ui->dbgRaccolta, dbNavRaccolta = ui->dbNavRaccolta, lbRiepRAC = ui->lbRiepRAC;
  cbAnnoCHART = ui->cbAnnoCHART, cbTipoColturaCHART = ui->cbTipoColturaCHART, cbVarietaCHART = ui->cbVarietaCHART;
  cbDisciplinareCHART = ui->cbDisciplinareCHART, cbAziendaCHART = ui->cbAziendaCHART;
  cbLuogoChart = ui->cbLuogoChart, imgResetCHART = ui->imgResetCHART, imgAttiva = ui->imgAttiva;
  tsQliEur = ui->tsQliEur, dbcRaccolto = ui->dbcRaccolto, lbHintCHART = ui->lbHintCHART;
  // "Quintali", the switch and "Euro" read as one choice, not spread over the row.
  ui->lyChartToggle->addStretch(1);
  dbNavDisciplinareVAR = ui->dbNavDisciplinareVAR;
  cbLuogoMaturazione = ui->cbLuogoMaturazione, cbTipoColturaMaturazione = ui->cbTipoColturaMaturazione;
  cbVarietaColturaMaturazione = ui->cbVarietaColturaMaturazione, cbTipoValoreMaturazione = ui->cbTipoValoreMaturazione;
  // The factors come from harvest::kFattoriMaturazione, replacing what the form had. The blank
  // first entry lets the user go back to no factor, which filtraMaturazione reads as no condition.
  cbTipoValoreMaturazione->clear();
  cbTipoValoreMaturazione->addItems(QStringList{""} + harvest::kFattoriMaturazione);
  eValoreMaturazione = ui->eValoreMaturazione, eNoteMaturazione = ui->eNoteMaturazione;
  dtpDataMaturazione = ui->dtpDataMaturazione, imgColturaMaturazione = ui->imgColturaMaturazione;
  Button1 = ui->Button1, imgRefreshMaturazione = ui->imgRefreshMaturazione;
  imgResetMaturazione = ui->imgResetMaturazione, cbZuccheri = ui->cbZuccheri, cbAcidita = ui->cbAcidita;
  cbMalico = ui->cbMalico, cbTartarico = ui->cbTartarico, dbgMaturazione = ui->dbgMaturazione;
  dbNavMaturazione = ui->dbNavMaturazione, dbcMaturazione = ui->dbcMaturazione;

  // These queries are shared through MDBData and can still be open from earlier use, so they are
  // closed before being opened again. The filter of disc_ is cleared too; FiltraDisciplinare sets
  // the window's own at the end of the constructor.
  RecordEditor::Guard([&] {
    disc_.Close();
    disc_.setFilter({});
    disc_.setFiltered(false);
    CustomOpenQuery(disc_);
    CustomOpenQuery(MDBData->Q("SQLDisciplinaVAR"));
    rac_.Close();
    CustomOpenQuery(rac_);
    qta_.Close();
    CustomOpenQuery(qta_);
  });

  // ---- disciplinari
  dbgDisciplinare->setDataSource(&disc_);
  dbgDisciplinare->setColumns({"NOME", "ANNO_DISCIPLINARE", "CONSORZIO", "DENOMINAZIONE", "RESA_QLI_HA_ANNO",
                               "RESA_QLI_HA_ANNO1", "EURO_QLE", "CONSORZIO_SUPERO", "DENOMINAZIONE_SUPERO",
                               "RESA_QLI_HA_ANNO_SUPERO", "RESA_QLI_HA_ANNO1_SUPERO", "EURO_QLE_SUPERO",
                               "RESA_QLI_HA_TOTALE"},
                              {"Descrizione", "Anno", "Consorzio di Riferimento", "Den. Base", "Resa", "1° Anno",
                               "€ Q.le", "Consorzio Supero", "Den.Supero", "Resa", "1° Anno", "€ Q.le",
                               "Resa TOT HA"});
  dbNavDisciplinare->setDataSource(&disc_);
  // Returning false keeps the navigator from doing its own delete, because DeleteDisciplinare has
  // already dealt with the request. The other buttons go on as usual.
  dbNavDisciplinare->setBeforeAction([this](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbDelete) return true;
    harvest::DeleteDisciplinare(disc_);
    return false;
  });
  // Insert and edit are let through by the hook above, and the editor opens on the click that
  // follows. The delivery navigator differs: its hook opens the editor itself and stops the
  // action.
  connect(dbNavDisciplinare, &plat::DbNavigator::clicked, this, [this](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbInsert || b == plat::DbNavigator::nbEdit) apriDisciplinare();
  });
  connect(dbgDisciplinare, &QAbstractItemView::doubleClicked, this, &TfrmMainRaccolta::apriDisciplinare);
  dbgDisciplinareVAR->setDataSource(&MDBData->Q("SQLDisciplinaVAR"));
  FillItems(cbTipoColtura, harvest::ColtureDisciplinariSQL());
  FillItems(cbVarietaColtura, harvest::VarietaDisciplinariSQL());
  FillItems(cbDisciplinareDisc, harvest::DisciplinariSQL(false));
  FillItems(cbAziendaDisc, harvest::AziendeSQL());
  // Must come before the SelectYear calls: if the current year were not yet in the list, findText
  // would give -1 and the box would start with no year.
  for (QComboBox* cb : {cbAnnoDisc, cbAnnoStDisc, cbAnnoCHART}) ExtendYears(cb, QDate::currentDate().year() + 1);
  SelectYear(cbAnnoDisc, QDate::currentDate().year());
  SelectYear(cbAnnoStDisc, QDate::currentDate().year());
  // The two year boxes follow each other by text. This cannot loop, because activated is emitted
  // for a choice made by the user and not for setCurrentIndex called from code.
  for (QComboBox* cb : {cbAnnoDisc, cbTipoColtura, cbVarietaColtura, cbDisciplinareDisc})
    connect(cb, &QComboBox::activated, this, [this] {
      cbAnnoStDisc->setCurrentIndex(cbAnnoStDisc->findText(cbAnnoDisc->currentText()));
      FiltraDisciplinare();
    });
  connect(cbAnnoStDisc, &QComboBox::activated, this, [this] {
    cbAnnoDisc->setCurrentIndex(cbAnnoDisc->findText(cbAnnoStDisc->currentText()));
    FiltraDisciplinare();
  });
  connect(imgResetDIS, &QToolButton::clicked, this, &TfrmMainRaccolta::ResetDisciplinare);
  // Carries the estate over to the delivery filter. Both boxes are filled from AziendeSQL, so the
  // same text is found in the other one; without a match the delivery box is cleared.
  connect(cbAziendaDisc, &QComboBox::activated, this, [this] {
    cbAziendaRAC->setCurrentIndex(cbAziendaRAC->findText(cbAziendaDisc->currentText()));
    FiltraRaccolta();
  });

  // ---- deliveries
  dbgRaccolta->setDataSource(&rac_);
  dbgRaccolta->setColumns({"NOME_FILE_DOC", "NOME_AZ_PROP", "NOME_VARIETA", "NOME_AZ_DESTIN", "NOME_AZ_ESEG",
                           "TIPO_RACCOLTA", "NOME_AZ_TRASP", "DATA_DOC", "NUMERO_DOC", "GRADI_BABO", "QLI_CONSEGNATI",
                           "NOME_DISCIPLINARE", "NOME_PODERE"},
                          {"Doc", "Azienda", "Coltura", "Destinatario", "Ha Raccolto", "Raccolta", "Ha Trasportato",
                           "Data Doc.", "N. Doc", "Babo", "Q.li", "Disciplinare", "Poderi"});
  dbNavRaccolta->setDataSource(&rac_);
  // Insert, edit and delete each do their work here and return false, since a delivery is handled
  // as a whole document and not as one row of the grid. Edit needs a current row with a
  // RAGGRUPPAMENTO, the value by which the document's rows are found.
  dbNavRaccolta->setBeforeAction([this](plat::DbNavigator::Btn b) {
    switch (b) {
      case plat::DbNavigator::nbInsert:
        ApriRaccolta("INSERIMENTO");
        return false;
      case plat::DbNavigator::nbEdit:
        if (!rac_.IsEmpty() && !rac_.FieldByName("RAGGRUPPAMENTO").isNull()) ApriRaccolta("MODIFICA");
        return false;
      case plat::DbNavigator::nbDelete:
        EliminaDocumento();
        return false;
      default:
        return true;
    }
  });
  // A click in the first column, where the document icon stands, opens the file of the current
  // row's document. The other columns just select.
  connect(dbgRaccolta, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 0 && !rac_.IsEmpty()) harvest::OpenDocumentFile(rac_.FieldByName("RAGGRUPPAMENTO").asString());
  });
  // The document icon when a file was loaded, not the file's name; the owner company in its colour.
  dbgRaccolta->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.dataCol == 0) cell.option.text.clear();
    ColorGrid("", "", "RACCOLTA", cell);
  });
  connect(dbgRaccolta, &QAbstractItemView::doubleClicked, this, [this] {
    if (!rac_.IsEmpty()) ApriRaccolta("MODIFICA");
  });
  FillItems(cbAziendaRAC, harvest::AziendeSQL());
  FillItems(cbDisciplinareRAC, harvest::DisciplinariRaccoltaSQL());
  FillItems(cbDestinatarioRAC, harvest::DestinatariRaccoltaSQL());
  dtpDaRAC->setDate(FromDate());
  dtpARAC->setDate(QDate::currentDate().addDays(1));
  // Has to follow the setting of dtpDaRAC, because the year of the numbers is taken from that
  // date.
  fillNumeriDoc(0);
  for (QComboBox* cb : {cbAziendaRAC, cbDisciplinareRAC, cbNumeroDocRAC})
    connect(cb, &QComboBox::activated, this, &TfrmMainRaccolta::FiltraRaccolta);
  // The numbers are listed again for the chosen recipient. fillNumeriDoc selects a number by
  // itself when there is just one, so the selection is cleared before filtering; otherwise the
  // list would also be narrowed to that number without the user asking.
  connect(cbDestinatarioRAC, &QComboBox::activated, this, [this] {
    fillNumeriDoc(Chosen(cbDestinatarioRAC));
    cbNumeroDocRAC->setCurrentIndex(-1);
    FiltraRaccolta();
  });
  for (plat::DatePicker* d : {dtpDaRAC, dtpARAC})
    connect(d, &plat::DatePicker::closeUp, this, [this] {
      FiltraRaccolta();
      fillNumeriDoc(0);
    });
  connect(imgResetRAC, &QToolButton::clicked, this, &TfrmMainRaccolta::ResetRaccolta);
  // The three entries differ only in their template. Each prints with the delivery filter as it
  // stands at the click. The menu has the window as parent and goes with it.
  auto* menu = new QMenu("STAMPA RIEPILOGO DOCUMENTI RACCOLTA", this);
  menu->addAction("- Documenti", this, [this] { StampaDocRaccolto("DocumentiRaccolta.rtm"); });
  menu->addAction("- Documenti e NOTE", this, [this] { StampaDocRaccolto("DocRaccoltaConDisciplinareeNote.rtm"); });
  menu->addAction("- Documenti e Tipo Uve", this,
                  [this] { StampaDocRaccolto("DocumentiRaccoltaConDisciplinare.rtm"); });
  connect(imgStampaRac, &QToolButton::clicked, this,
          [this, menu] { plat::PopupAt(menu, imgStampaRac); });

  // ---- app weights
  dbgQta->setDataSource(&qta_);
  dbgQta->setColumns({"DATA", "ORA", "NOME_LUOGO", "NOME", "QUANTITA", "QUANTITA_QLI", "NOTE"},
                     {"Data", "Ora", "Luogo", "Operatore", "KG", "Q.LI", "Note"});
  // A cancelled weight stays in the list and is told apart by its DATA_ELIMINAZIONE, drawn in red.
  // AttivaDisattiva reads the same field to know which way to ask.
  dbgQta->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (!cell.value("DATA_ELIMINAZIONE").isNull()) cell.fontColor = Qt::red;
    cell.DefaultDrawColumnCell();
  });
  dbNavQta->setDataSource(&qta_);
  // The edit button cancels or reactivates the weight. Insert and delete are refused, so this
  // navigator neither adds nor removes app rows.
  dbNavQta->setBeforeAction([this](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbEdit) {
      AttivaDisattiva();
      return false;
    }
    return b != plat::DbNavigator::nbInsert && b != plat::DbNavigator::nbDelete;
  });
  fillLuoghi(cbLuogoAPP, 0);
  FillItems(cbAziendaAPP, harvest::AziendeSQL());
  dtpDaAPP->setDate(FromDate());
  dtpAAPP->setDate(QDate::currentDate().addDays(1));
  rbTutti->setChecked(true);
  for (plat::DatePicker* d : {dtpDaAPP, dtpAAPP}) connect(d, &plat::DatePicker::closeUp, this, &TfrmMainRaccolta::filtrainfoAPP);
  connect(cbLuogoAPP, &QComboBox::activated, this, &TfrmMainRaccolta::filtrainfoAPP);
  for (QRadioButton* rb : {rbTutti, rbAnnullati, rbNonAnnullati})
    connect(rb, &QRadioButton::clicked, this, &TfrmMainRaccolta::filtrainfoAPP);
  // The estate narrows the choice of places and is not itself part of the filter: filtrainfoAPP
  // goes by dates, place and state. The place is cleared because the list it was picked from has
  // been replaced.
  connect(cbAziendaAPP, &QComboBox::activated, this, [this] {
    fillLuoghi(cbLuogoAPP, Chosen(cbAziendaAPP));
    cbLuogoAPP->setCurrentIndex(-1);
    filtrainfoAPP();
  });
  connect(imgResetAPP, &QToolButton::clicked, this, &TfrmMainRaccolta::ResetAPP);
  reg::InstallFloatKeyFilter(ePesoRAC);
  // QLineEdit has no signal for gaining focus, so eventFilter catches the event and calls
  // ePesoRACEnter. That stores the weight ePesoRACExit compares with when editing ends.
  ePesoRAC->installEventFilter(this);
  connect(ePesoRAC, &QLineEdit::editingFinished, this, &TfrmMainRaccolta::ePesoRACExit);
  connect(btAttivaDisattiva, &QPushButton::clicked, this, &TfrmMainRaccolta::AttivaDisattiva);
  // Both signals are needed: the first follows a move to another row, the second a reload, after
  // which the edit must show the weight of the row then current.
  connect(&qta_, &DbQuery::currentChanged, this, &TfrmMainRaccolta::showPeso);
  connect(&qta_, &DbQuery::dataReset, this, &TfrmMainRaccolta::showPeso);
  dbgQta->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgQta, &QWidget::customContextMenuRequested, this, &TfrmMainRaccolta::AttivaDisattiva);

  // ---- statistics: the filter controls
  SelectYear(cbAnnoCHART, QDate::currentDate().year());
  // Copies the entries already read for the disciplinari tab instead of running the same queries
  // again, so the boxes of that tab must be filled before this point.
  for (int i = 0; i < cbTipoColtura->count(); ++i) cbTipoColturaCHART->addItem(cbTipoColtura->itemText(i));
  for (int i = 0; i < cbVarietaColtura->count(); ++i) cbVarietaCHART->addItem(cbVarietaColtura->itemText(i));
  for (int i = 0; i < cbDisciplinareDisc->count(); ++i) cbDisciplinareCHART->addItem(cbDisciplinareDisc->itemText(i));
  FillItems(cbAziendaCHART, harvest::AziendeSQL());
  fillLuoghi(cbLuogoChart, 0);
  // With a year chosen the box offers the disciplinari of that year, passed as P0. A blank year
  // gives 0 from toInt and brings back the full list.
  connect(cbAnnoCHART, &QComboBox::activated, this, [this] {
    const int anno = cbAnnoCHART->currentText().toInt();
    if (anno > 0)
      FillItems(cbDisciplinareCHART, harvest::DisciplinariSQL(true), {{"P0", anno}});
    else
      FillItems(cbDisciplinareCHART, harvest::DisciplinariSQL(false));
  });
  connect(cbAziendaCHART, &QComboBox::activated, this, [this] {
    fillLuoghi(cbLuogoChart, Chosen(cbAziendaCHART));
    cbLuogoChart->setCurrentIndex(-1);
  });
  connect(cbDisciplinareCHART, &QComboBox::activated, this, [this] {
    disc_.setFiltered(false);
    // The yield check filters by year and by disciplinare together, so the year box is moved to
    // the year of the chosen disciplinare. A null result leaves the year blank.
    const QVariant anno = disc_.Lookup("ID", {Chosen(cbDisciplinareCHART)}, "ANNO_DISCIPLINARE");
    if (anno.isNull()) cbAnnoCHART->setCurrentIndex(-1);
    else SelectYear(cbAnnoCHART, anno.toInt());
  });
  connect(imgResetCHART, &QToolButton::clicked, this, [this] {
    SelectYear(cbAnnoCHART, QDate::currentDate().year());
    for (QComboBox* cb : {cbTipoColturaCHART, cbVarietaCHART, cbLuogoChart, cbDisciplinareCHART})
      cb->setCurrentIndex(-1);
    fillLuoghi(cbLuogoChart, 0);
    FillItems(cbDisciplinareCHART, harvest::DisciplinariSQL(false));
    dbcRaccolto->setVisible(true);
  });

  // Both fill and connect their tabs through the widget pointers set above, so they cannot be
  // moved before that block.
  setupRese();
  setupMaturazione();

  // The columns keep their share of each grid's width as the window is resized.
  for (plat::DbGrid* g : {dbgDisciplinare, dbgDisciplinareVAR, dbgRaccolta, dbgQta}) KeepColumnsProportion(g);
  for (QToolButton* b : {imgResetDIS, imgResetAPP, imgResetRAC, imgResetCHART, imgResetMaturazione}) HoverIcon(b, "116");
  for (QToolButton* b : {imgAttiva, imgRefreshMaturazione}) HoverIcon(b, "118");
  HoverIcon(imgUtility, "113");
  for (QToolButton* b : {imgStampaSuRac, imgStampaDaDisc, imgStampaRac}) HoverIcon(b, "Stampa");

  pcRaccolta->setCurrentWidget(ui->tsStatistiche);
  // The first filtering, run with the defaults set above: the current year for disciplinari, and 1
  // January to tomorrow for deliveries and app weights.
  RecordEditor::Guard([&] {
    FiltraDisciplinare();
    FiltraRaccolta();
    filtrainfoAPP();
  });
}

// Defined here and not in the header, where the Ui class is merely declared: unique_ptr needs the
// complete type to delete it.
TfrmMainRaccolta::~TfrmMainRaccolta() = default;

bool TfrmMainRaccolta::eventFilter(QObject* o, QEvent* e) {
  // The event is only observed. It still goes to QDialog below, so that the edit gets its focus as
  // usual.
  if (o == ePesoRAC && e->type() == QEvent::FocusIn) ePesoRACEnter();
  return QDialog::eventFilter(o, e);
}

// Lists the document numbers for the year of the start date alone; a range from November 2023 to
// February 2024 offers the numbers of 2023. A destinatario of 0 stands for no recipient chosen.
void TfrmMainRaccolta::fillNumeriDoc(int destinatario) {
  const int anno = dtpDaRAC->date().isValid() ? dtpDaRAC->date().year() : QDate::currentDate().year();
  cbNumeroDocRAC->clear();
  cbNumeroDocRAC->addItem(QString());
  cbNumeroDocRAC->addItems(harvest::NumeriDocRaccolta(anno, destinatario));
  // The blank entry counts too, so a count of 2 means one single number, which is selected at
  // once. With none or several the blank stays selected.
  cbNumeroDocRAC->setCurrentIndex(cbNumeroDocRAC->count() == 2 ? 1 : 0);
}

// An azienda above 0 limits the places to that estate through P0; 0 or less lists the places of
// all estates.
void TfrmMainRaccolta::fillLuoghi(QComboBox* cb, int azienda) {
  if (azienda > 0)
    FillItems(cb, harvest::LuoghiVitatiSQL(true), {{"P0", azienda}});
  else
    FillItems(cb, harvest::LuoghiVitatiSQL(false));
}

void TfrmMainRaccolta::keepRow(DbQuery& q, const std::function<void()>& reopen) {
  // An id of 0 means there was no row to go back to, as with a closed or empty list, and the
  // search below is then skipped.
  const int id = q.Active() && !q.IsEmpty() ? q.FieldByName("ID").asInteger() : 0;
  reopen();
  // Reopening puts the list on its first row: the copy and delete menus act on the row shown.
  if (id > 0 && q.Active() && !q.IsEmpty()) RecordEditor::Guard([&] { q.Locate("ID", id); });
}

void TfrmMainRaccolta::apriDisciplinare() {
  OpenForm<TfrmDisciplinare>(dbgDisciplinare, this);
  keepRow(disc_, [this] { FiltraDisciplinare(); });
}

// Filters the rows already loaded and opens the query only if it is closed, unlike FiltraRaccolta,
// which reads again each time. With changes pending in disc_ it returns at once and the list keeps
// its old filter.
void TfrmMainRaccolta::FiltraDisciplinare() {
  harvest::DiscFilter f;
  f.anno = cbAnnoDisc->currentText().toInt();
  f.tipoColtura = Chosen(cbTipoColtura);
  f.varieta = Chosen(cbVarietaColtura);
  f.id = Chosen(cbDisciplinareDisc);
  RecordEditor::Guard([&] {
    if (disc_.modified()) return;
    const QString text = harvest::DiscFilterText(f);
    disc_.setFilter(text);
    // An empty text means that no box limits the list, so filtering is switched off.
    disc_.setFiltered(!text.isEmpty());
    if (!disc_.Active()) CustomOpenQuery(disc_);
  });
}

// Used by the list and by StampaDocRaccolto, so that a print covers the same selection as the
// screen. A condition added here reaches both.
harvest::RaccoltaFilter TfrmMainRaccolta::raccoltaFilter() const {
  harvest::RaccoltaFilter f;
  f.from = dtpDaRAC->date();
  f.to = dtpARAC->date();
  f.azienda = Chosen(cbAziendaRAC);
  f.disciplinare = Chosen(cbDisciplinareRAC);
  f.destinatario = Chosen(cbDestinatarioRAC);
  f.numeroDoc = cbNumeroDocRAC->currentText();
  return f;
}

void TfrmMainRaccolta::FiltraRaccolta() {
  RecordEditor::Guard([&] {
    const QString text = harvest::RaccoltaFilterText(raccoltaFilter());
    // Closed and opened again so that documents just saved or deleted show up. The totals come
    // last because they are taken from the query after its filter is set.
    rac_.Close();
    CustomOpenQuery(rac_);
    rac_.setFilter(text);
    rac_.setFiltered(!text.isEmpty());
    lbRiepRAC->setText("QUINTALI:  " + ftos(rac_.aggregateValue("SUM_QLI_CONSEGNATI")) +
                       "    -    MEDIA BABO: " + ftos(rac_.aggregateValue("AVG_GRADI_BABO")));
  });
}

void TfrmMainRaccolta::filtrainfoAPP() {
  harvest::AppFilter f;
  f.from = dtpDaAPP->date();
  f.to = dtpAAPP->date();
  f.luogo = Chosen(cbLuogoAPP);
  // The three buttons become one state; when neither of the other two is checked, the list takes
  // all weights.
  f.stato = rbAnnullati->isChecked()      ? harvest::AppStato::Annullati
            : rbNonAnnullati->isChecked() ? harvest::AppStato::NonAnnullati
                                          : harvest::AppStato::Tutti;
  RecordEditor::Guard([&] {
    const QString text = harvest::AppFilterText(f);
    qta_.Close();
    CustomOpenQuery(qta_);
    qta_.setFilter(text);
    qta_.setFiltered(!text.isEmpty());
  });
  // Evaluated outside the guarded block, so the grid and the label match the query even if the
  // reading failed. Without rows the grid is hidden and the label says so.
  const bool any = qta_.Active() && !qta_.IsEmpty();
  dbgQta->setVisible(any);
  lbInfoAPP->setText(any ? "INFORMAZIONI DA APP" : "NESSUNA INFORMAZIONE DA APP");
}

void TfrmMainRaccolta::StampaDocRaccolto(const QString& templateName, const QString& pdf) {
  RecordEditor::Guard([&] {
    // Prepares the print data with the list's filter before the report is touched. If the template
    // does not load, nothing is shown or written.
    harvest::OpenDocRaccolto(raccoltaFilter());
    if (!MDBReport->LoadTemplate("ppDocRaccolto", templateName)) return;
    plat::Report& r = MDBReport->report("ppDocRaccolto");
    r.SetPipeline("dbpDocRaccolto", &MDBReport->Q("SQLDocRaccolto"));
    if (pdf.isEmpty())
      r.Preview();
    else
      r.PrintToPdf(pdf);
  });
}

void TfrmMainRaccolta::EliminaDocumento() {
  if (!rac_.Active() || rac_.IsEmpty()) return;
  const QString q = "Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  " +
                    rac_.FieldByName("NUMERO_DOC").asString() + "\r\n" + " - Data  Doc  " +
                    rac_.FieldByName("DATA_DOC").asDate().toString("dd/MM/yyyy") + "\r\n" + " - Destinatario " +
                    rac_.FieldByName("NOME_AZ_DESTIN").asString() + "\r\n" + "dell'Azienda " +
                    rac_.FieldByName("NOME_AZ_PROP").asString() + " ?";
  // The key and the rows are taken before the question is asked, so DeleteDocument receives the
  // document as the user saw it and not as it may be after the answer.
  const QVariant rag = rac_.FieldByName("RAGGRUPPAMENTO").value();
  const QList<QVariantMap> read = harvest::RowsRead(rac_, "RACCOLTA", "RAGGRUPPAMENTO", rag);
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  harvest::DeleteDocument(rag.toString(), &read);
  // Refused or not, the list shows the deliveries as they are now.
  FiltraRaccolta();
}

// Shows the weight of the current row, or nothing when the list is closed or empty.
void TfrmMainRaccolta::showPeso() {
  ePesoRAC->setText(qta_.Active() && !qta_.IsEmpty() ? harvest::GeneralNumber(qta_.FieldByName("QUANTITA").asFloat())
                                                     : QString());
  ePesoRAC->setModified(false);
}

void TfrmMainRaccolta::ePesoRACEnter() {
  // Text that does not read as a weight counts as 0 here.
  oldPesoRAC = harvest::ReadWeight(ePesoRAC->text()).value_or(0);
}

// Runs when editing ends and asks before writing. With 1250 stored and 1300 typed the difference
// is 50, so the question appears, and a yes calls SetWeight with 1300 and 1250. An unchanged
// weight returns without a question; the small tolerance absorbs rounding of doubles.
void TfrmMainRaccolta::ePesoRACExit() {
  if (!qta_.Active() || qta_.IsEmpty()) return;
  const auto typed = harvest::ReadWeight(ePesoRAC->text());
  const double nuovo = typed.value_or(0);
  if (std::abs(nuovo - oldPesoRAC) < 1e-9) return;
  const double old = oldPesoRAC;
  const QString q = "Vuoi Modificare il peso      \r\ndel Luogo    " + qta_.FieldByName("NOME_LUOGO").asString() +
                    "\r\n" + "del giorno   " + qta_.FieldByName("DATA").asDate().toString("dd/MM/yyyy") + "\r\n" +
                    "ora          " + qta_.FieldByName("ORA").asString() + "\r\n" + " - Vecchio Peso  " +
                    harvest::GeneralNumber(old) + "\r\n" + " - Nuovo Peso    " + ePesoRAC->text();
  // Set before the question opens: the dialog takes the focus, which can end the editing a second
  // time. That nested call then finds no difference and returns instead of asking again. A refusal
  // restores the old value.
  oldPesoRAC = nuovo;
  // Text that is no weight skips the question, since !typed is tested first, and the old weight is
  // put back.
  if (!typed || plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) {
    ePesoRAC->setText(harvest::GeneralNumber(old));
    oldPesoRAC = old;
    return;
  }
  // Kept before the refresh, which may leave the query on another row; Locate then returns to the
  // corrected one.
  const int id = qta_.FieldByName("ID").asInteger();
  RecordEditor::Guard([&] {
    harvest::SetWeight(id, nuovo, old);
    qta_.Refresh();
    qta_.Locate("ID", id);
  });
}

void TfrmMainRaccolta::AttivaDisattiva() {
  if (!qta_.Active() || qta_.IsEmpty()) return;
  // Decides just the wording of the question. ToggleWeight receives the id alone.
  const bool attivo = qta_.FieldByName("DATA_ELIMINAZIONE").isNull();
  const QString q = QString(attivo ? "Sei SICURO di voler ANNULLARE" : "Sei SICURO di voler RIATTIVARE") + "\r\n" +
                    "la Segnalazione APP " + "\r\n" + " - Luogo       " + qta_.FieldByName("NOME_LUOGO").asString() +
                    "\r\n" + " - Quantità Kg " + harvest::GeneralNumber(qta_.FieldByName("QUANTITA").asFloat());
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  const int id = qta_.FieldByName("ID").asInteger();
  RecordEditor::Guard([&] {
    harvest::ToggleWeight(id);
    qta_.Refresh();
    qta_.Locate("ID", id);
  });
  dbgQta->viewport()->update();
}

void TfrmMainRaccolta::ApriRaccolta(const QString& frmStato) {
  {
    // The inner block destroys the editor before rac_ is committed and reopened below. frmSTATO
    // must be set before exec, which returns when the editor closes.
    TfrmRaccolta f(this);
    f.frmSTATO = frmStato;
    f.setWindowTitle(frmStato);
    f.exec();
  }
  // Pending changes are committed first, because FiltraRaccolta closes the query.
  CustomCommit(rac_);
  keepRow(rac_, [this] { FiltraRaccolta(); });
}

void TfrmMainRaccolta::ResetRaccolta() {
  // Setting the boxes from code does not emit activated, so the list is read once, by the call at
  // the end.
  for (QComboBox* cb : {cbAziendaRAC, cbDisciplinareRAC, cbDestinatarioRAC, cbNumeroDocRAC}) cb->setCurrentIndex(-1);
  dtpDaRAC->setDate(FromDate());
  dtpARAC->setDate(QDate::currentDate().addDays(1));
  FiltraRaccolta();
}

void TfrmMainRaccolta::ResetAPP() {
  dtpDaAPP->setDate(FromDate());
  dtpAAPP->setDate(QDate::currentDate().addDays(1));
  cbAziendaAPP->setCurrentIndex(-1);
  // Brings back the places of all estates, since the last estate chosen may have narrowed the
  // list. setChecked below does not emit clicked, so filtering runs once, at the end.
  fillLuoghi(cbLuogoAPP, 0);
  cbLuogoAPP->setCurrentIndex(-1);
  rbTutti->setChecked(true);
  filtrainfoAPP();
}

void TfrmMainRaccolta::ResetDisciplinare() {
  // The year returns to the current one instead of being blanked, so the list goes back to this
  // year's disciplinari.
  SelectYear(cbAnnoDisc, QDate::currentDate().year());
  for (QComboBox* cb : {cbTipoColtura, cbVarietaColtura, cbDisciplinareDisc}) cb->setCurrentIndex(-1);
  FiltraDisciplinare();
}
