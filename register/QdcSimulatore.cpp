/*
 * Turns the planned treatment under the grid cursor into places to treat, a surface, and needs set
 * against stock. Control runs one way: the row gives farms, estates and plots, their ticks give
 * the surface, and a change at one step refreshes the steps after it. The surface label is working
 * state, because the calculations read their hectares back from it. oldData and oldModello hold
 * the row last handled, and updatePnlOrdini compares them with the current row to keep or rebuild
 * the lists. FiltraOP suspends filtering while code changes the combos. Summary reports fill
 * FITO_APPO first and then print from it.
 */
#include "QdcSimulatore.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "ChartLook.h"
#include "AccountSql.h"
#include "AtomicWork.h"
#include "FitoAppoRows.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Dosaggi.h"
#include "Giacenza.h"
#include "Guard.h"
#include "LandLists.h"
#include "LandSums.h"
#include "Messages.h"
#include "OrdiniData.h"
#include "PlotPicker.h"
#include "QdcProgData.h"
#include "QdcRules.h"
#include "QdcTrattProg.h"
#include "Report.h"
#include "Storage.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "Magazzino.h"
#include "ui_QdcSimulatore.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbQuery;

namespace {

// Grid, filter and calculations share this one query and its cursor, so moving the cursor changes
// the treatment they all work on.
const char* const kQuery = "SQLTrattamenti_Program";

// The ticked items with their identifiers ("0012-NAME" gives 12), in list order.
QList<std::pair<int, QString>> spuntatiConTesto(const plat::CheckListBox* clb) {
  QList<std::pair<int, QString>> out;
  for (int i = 0; i < clb->count(); ++i) {
    if (!clb->Checked(i)) continue;
    bool ok = false;
    const int id = QdcItemCode(clb->itemText(i)).toInt(&ok);
    // A ticked item whose code does not convert to a number is dropped without notice, so callers
    // may receive fewer entries than there are ticks.
    if (ok) out.append({id, clb->itemText(i)});
  }
  return out;
}

QList<int> spuntati(const plat::CheckListBox* clb) {
  QList<int> ids;
  for (const auto& [id, testo] : spuntatiConTesto(clb)) ids << id;
  return ids;
}

// Replaces the whole list, so earlier ticks are lost: each new item gets the same state.
void riempiLista(plat::CheckListBox* clb, const QStringList& items, bool spunta) {
  clb->clear();
  for (const QString& s : items) clb->Add(s, spunta ? Qt::Checked : Qt::Unchecked);
}

// Used for the surface label, whose text SuperficieDaEtichetta later turns back into a number;
// decimals are gone by then.
QString numero(double v) { return plat::FormatNumber(v, "#,0"); }

// A disabled action acts as a heading inside the menu: its text shows but it cannot be triggered.
void titolo(QMenu* m, const char* name, const QString& text) {
  QAction* a = m->addAction(text);
  a->setObjectName(name);
  a->setEnabled(false);
}

// The menu is the context object of the connection, so the callback is disconnected when the menu
// is destroyed and cannot run after it.
void voce(QMenu* m, const char* name, const QString& text, std::function<void()> fn) {
  QAction* a = m->addAction(text);
  a->setObjectName(name);
  QObject::connect(a, &QAction::triggered, m, std::move(fn));
}

}  // namespace

QdcSimulatore::QdcSimulatore(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcSimulatore>()) {
  ui->setupUi(this);
  // Defaults for two public callbacks. They are called through the members at click time, so a
  // replacement set after construction takes effect without reconnecting anything.
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  stampa = [this](plat::Report& r, const QString&) { r.Preview(this); };
  DbGrid* g = ui->dbgOP;
  // Without the shared query the widget is still built but the grid and edits stay unbound; dati()
  // then returns null and the methods that need a row stop early.
  if (MDBData && MDBData->hasQuery(kQuery)) {
    DbQuery* q = &MDBData->Q(kQuery);
    g->setDataSource(q);
    const std::pair<plat::DbEdit*, const char*> edits[] = {
        {ui->eMeseOP, "MESE"},         {ui->eDataOP, "DATA"},   {ui->eDescFitoOP, "DESCRIZIONE_FITO"},
        {ui->eUmOP, "UM_FITO"},        {ui->eDoseMaxOP, "DOSE_HA_MX"}, {ui->eQtaHaOP, "QTA_HA"},
        {ui->ePercOP, "PERC_FITO_EROGATA"}};
    for (const auto& [e, f] : edits) {
      e->setDataSource(q);
      e->setDataField(f);
    }
    SQLAziendeTER.setConnection(&MDBData->FDConnection, nullptr);
    accsql::Prepare(SQLAziendeTER, qdcprog::AziendeSimulazioneSQL());
  }
  g->setColumns({"MESE_NOME", "DATA", "DESCRIZIONE_FITO", "MODELLO_TP"},
                {"Mese", "Data Prev.", "Nome Comm.", "Modello"});
  // The grid's own sorting is off because a title click hands the query itself to OrderColumn. A
  // closed query is left alone.
  g->setSortOnTitleClick(false);
  connect(g, &DbGrid::titleClick, this, [this](plat::DbGridColumn c) {
    if (dati() && dati()->Active()) OrderColumn(*dati(), c);
  });
  g->setOnDrawColumnCell([this](plat::GridCell& cell) { paintCell(cell); });
  connect(g, &QAbstractItemView::clicked, this, [this] { updatePnlOrdini(); });
  g->installEventFilter(this);

  ui->cbAziendaTER->setKeyField("ID");
  ui->cbAziendaTER->setListField("NOME_BREVE");
  ui->lbMagAzienda->installEventFilter(this);

  // The activated signal comes from a user's choice and not from setCurrentIndex, so combos filled
  // or reset by code do not pass through here.
  for (QComboBox* cb : {ui->cbAnnoOP, ui->cbMeseOP, ui->cbColturaOP})
    connect(cb, &QComboBox::activated, this, [this] {
      if (copiaAnnoMese) copiaAnnoMese(ui->cbAnnoOP->currentIndex(), ui->cbMeseOP->currentIndex());
      FiltraTrattProgOP();
    });
  for (QRadioButton* rb : {ui->rbDataSel, ui->rbMeseSel, ui->rbAnnoSel})
    connect(rb, &QRadioButton::clicked, this, [this] { updatePnlOrdini(); });
  picker_ = ui->picker;
  // The crop is read when the picker asks for plots, not when this source is installed, so the
  // plots follow the row that is current at that moment.
  picker_->setPlotSource([this](const QList<int>& poderi) {
    FillListBoxItems(picker_->plotList(), "APPEZZAMENTO", {}, SimListaIds(poderi), {}, colturaCorrente());
  });
  picker_->setBufferMode("TUTTI");
  connect(ui->clbAziende, &plat::CheckListBox::clickCheck, this, [this] { clbAziendeClickCheck(); });
  connect(picker_, &plat::PlotPicker::estatesTicked, this, [this] { clbPoderiClickCheck(); });
  connect(picker_, &plat::PlotPicker::plotsTicked, this, [this] { UpdatePlantationArea(); });
  connect(picker_, &plat::PlotPicker::bufferChosen, this, [this](const QString& modo) { rbBufferClick(modo); });
  connect(ui->clbAttrezza, &plat::CheckListBox::clickCheck, this, [this] { UpdatePlantationArea(); });
  connect(ui->clbAttrezza, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list moves the current row to -1, which has no item to read.
    if (row < 0) return;
    const QString item = ui->clbAttrezza->itemText(row);
    // The volume is the last " - " field, so a description that itself holds " - " does no harm:
    // "0003-ATOM - X - 1000" still gives 1000. The item layout is set in riempiAttrezzature and
    // must keep the volume last.
    ui->lbErogazioneBotte->setText("Erogazione Botte " + item.section(" - ", -1).trimmed() + " LT/HA");
  });
  connect(ui->btTAziende, &QPushButton::clicked, this, [this] { tutteNessunaAzienda(true); });
  connect(ui->btNAziende, &QPushButton::clicked, this, [this] { tutteNessunaAzienda(false); });
  // The current row is recorded first so that a later updatePnlOrdini on the same row finds
  // nothing changed and leaves the new chart visible.
  connect(ui->btMagRapido, &QPushButton::clicked, this, [this] {
    setOLDModello();
    AttivaChart();
  });
  connect(ui->imgResetOP, &plat::ImageBox::clicked, this, &QdcSimulatore::imgResetOPClick);
  connect(ui->imgEvidenziaGF, &plat::ImageBox::clicked, this, &QdcSimulatore::imgEvidenziaGFClick);

  pmGestFito = new QMenu(this);
  pmGestFito->setObjectName("pmGestFito");
  titolo(pmGestFito, "miVerificaSelTitolo", "VERIFICA DISPONIBILITA' (TRATTAMENTO SELEZIONATO )");
  auto riepilogo = [this](const char* name, const QString& text, bool terzista, const QString& modo) {
    // The arguments are copied into the action because it runs long after this call has returned.
    // The check box is set before printing, since both CaricaFitoAppo and the choice of template
    // read it.
    voce(pmGestFito, name, text, [this, terzista, modo] {
      ui->cbProdottiDaTerzista->setChecked(terzista);
      stampaRiepilogoOrdini(modo);
    });
  };
  riepilogo("miMagAzienda", "- Magazzino Distinto per Azienda", false, "AZIENDA");
  riepilogo("miMagTerzista", "- Prodotti Forniti da Azienda Selezionata", true, "TERZISTA");
  riepilogo("miMagTutti", "- TUTTI I MAGAZZINI", true, "TUTTI MAG");
  titolo(pmGestFito, "miVerificaFiltroTitolo", "VERIFICA DISPONIBILITA' (COME DA FILTRO )");
  voce(pmGestFito, "miDispMagAzi", "- Prodotti Forniti da Azienda Selezionata",
       [this] { stampaMagDaDataAData("MAG AZI"); });
  voce(pmGestFito, "miDispTuttiMag", "- TUTTI I MAGAZZINI", [this] { stampaMagDaDataAData("TUTTI MAG"); });
  {
    // The whole current year is only a starting value; the first showing of the tab narrows it to
    // the current month.
    const QDate oggi = QDate::currentDate();
    ui->dtpDaDataGestFito->setDate(QDate(oggi.year(), 1, 1));
    ui->dtpADataGestFito->setDate(QDate(oggi.year(), 12, 31));
  }
  connect(ui->imgStampaGestFito, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmGestFito, plat::MenuPoint(ui->imgStampaGestFito)); });
  pmStampeATR = new QMenu(this);
  pmStampeATR->setObjectName("pmStampeATR");
  voce(pmStampeATR, "miComposizioneBotte", "- Composizione Botte", [this] { stampaDosaggi("HA_ATR"); });
  voce(pmStampeATR, "miBottiSuperficie", "- N.Botti e Dosaggi in Base alla Superficie Selezionata",
       [this] { stampaDosaggi("BOTTI PER SUPERFICIE"); });
  voce(pmStampeATR, "miQtaLuogo", "- Quantità di Prodottoin Base alla Superficie del Podere",
       [this] { stampaQtaLuogoSel(); });
  connect(ui->imgStampaATR, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmStampeATR, plat::MenuPoint(ui->imgStampaATR)); });
  connect(ui->imgOrdiniGestFito, &plat::ImageBox::clicked, this, &QdcSimulatore::imgOrdiniGestFitoClick);
  for (QWidget* img : {static_cast<QWidget*>(ui->imgResetOP), static_cast<QWidget*>(ui->imgEvidenziaGF),
                       static_cast<QWidget*>(ui->imgStampaGestFito), static_cast<QWidget*>(ui->imgOrdiniGestFito),
                       static_cast<QWidget*>(ui->imgStampaATR)}) {
    // eventFilter swaps the style when the mouse enters and leaves, so each icon has to start from
    // the normal one.
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
  nascondiGrafico();
}

// Defined here because the header only forward-declares Ui::QdcSimulatore, and unique_ptr needs
// the complete type to delete it.
QdcSimulatore::~QdcSimulatore() = default;

bool QdcSimulatore::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->dbgOP) {
    // The filter runs before the grid handles the key, so this stores the row being left. On
    // release of an arrow key the cursor has moved, and updatePnlOrdini can compare the new row
    // with the stored one.
    if (e->type() == QEvent::KeyPress) setOLDModello();
    if (e->type() == QEvent::KeyRelease) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Up || k == Qt::Key_Down) updatePnlOrdini();
    }
  } else if (watched == ui->lbMagAzienda) {
    // A double click on the label drops the warehouse choice: magazzinoScelto treats -1 like no
    // choice.
    if (e->type() == QEvent::MouseButtonDblClick) ui->cbAziendaTER->setKeyValue(-1);
  } else if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  // The events handled above are not consumed, so the grid still moves its cursor and the images
  // still receive their own mouse events.
  return QWidget::eventFilter(watched, e);
}

// Looked up on each call instead of being stored, so callers must test for null, and separately
// for a closed or empty query.
DbQuery* QdcSimulatore::dati() const {
  return MDBData && MDBData->hasQuery(kQuery) ? &MDBData->Q(kQuery) : nullptr;
}

// Null, zero and negative keys all become 0, which lets callers test for a choice with a plain ">
// 0".
int QdcSimulatore::magazzinoScelto() const {
  const QVariant k = ui->cbAziendaTER->keyValue();
  return !k.isNull() && k.toInt() > 0 ? k.toInt() : 0;
}

// An empty string stands for no crop, whether the query is closed, has no row or the field is
// null. It is passed on as it is to the list and area functions.
QString QdcSimulatore::colturaCorrente() const {
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty() || q->FieldByName("TIPO_COLTURA").isNull()) return {};
  return QString::number(q->FieldByName("TIPO_COLTURA").asInteger());
}

void QdcSimulatore::nascondiGrafico() {
  ui->dbc->hide();
  ui->imgOK->hide();
}

void QdcSimulatore::repaintGrid() { ui->dbgOP->viewport()->update(); }

void QdcSimulatore::paintCell(plat::GridCell& cell) {
  DbQuery* q = cell.query();
  if (q && !q->IsEmpty() && colori) {
    // The style function asks for fields by name; one that this grid's query does not have yields
    // a null value instead of an error.
    const QdcCellStyle st = ColorGridFITO(
        cell.column.title(), [&cell](const QString& f) { return cell.hasField(f) ? cell.value(f) : QVariant(); },
        *colori);
    cell.fontColor = st.font;
    if (st.background.isValid()) cell.option.backgroundBrush = st.background;
  }
  // Drawn last because the default drawing has to use the font colour and background set just
  // above.
  cell.DefaultDrawColumnCell();
}

// ---------------------------------------------------------------- list and filter

void QdcSimulatore::tsProiezioneFitoShow() {
  if (!MDBData) return;
  // The loading below happens at the first showing; later ones just apply the filter again.
  if (shown_) return FiltraTrattProgOP();
  shown_ = true;
  // The period of the orders: the current month.
  const QDate oggi = QDate::currentDate();
  ui->dtpDaDataGestFito->setDate(QDate(oggi.year(), oggi.month(), 1));
  // The last day is found by stepping a month ahead and one day back, which copes with month
  // lengths: 1 February 2024 becomes 1 March, then 29 February.
  ui->dtpADataGestFito->setDate(QDate(oggi.year(), oggi.month(), 1).addMonths(1).addDays(-1));
  Guard([&] {
    if (DbQuery* q = dati()) CustomOpenQuery(*q);
    mostraColtura();
    CustomOpenQuery(SQLAziendeTER);
    ui->cbAziendaTER->setListSource(&SQLAziendeTER);
    // Filtering is held off while the combos are refilled, and the earlier value is put back
    // rather than true, so a caller that had already switched it off is respected.
    const bool was = FiltraOP;
    FiltraOP = false;
    const QStringList colture = qdcprog::Colture();
    riempiCombo(qdcprog::Mesi(), qdcprog::Anni(), colture);
    FiltraOP = was;
    if (caricaModelli) caricaModelli();
  });
  updatePnlOrdini();
}

void QdcSimulatore::riempiCombo(const QStringList& mesi, const QStringList& anni, const QStringList& colture) {
  RiempiCombo(ui->cbMeseOP, mesi);
  RiempiCombo(ui->cbAnnoOP, anni);
  RiempiCombo(ui->cbColturaOP, colture);
}

void QdcSimulatore::pulisciFiltri() {
  for (QComboBox* cb : {ui->cbColturaOP, ui->cbMeseOP, ui->cbAnnoOP}) cb->setCurrentIndex(-1);
}

void QdcSimulatore::FiltraTrattProgOP() {
  // Lets code change several combos and then filter once, as imgResetOPClick does.
  if (!FiltraOP) return;
  DbQuery* q = dati();
  if (!q) return;
  TpSelezione s;
  if (cbModelloOP) s.modello = cbModelloOP->currentText();
  s.mese = ui->cbMeseOP->currentText();
  s.coltura = ui->cbColturaOP->currentText();
  s.anno = ui->cbAnnoOP->currentText();
  Guard([&] {
    CustomOpenQuery(*q);
    // The old filter is switched off before the new text is set, and stays off when no criterion
    // is chosen, so the full list comes back.
    q->setFiltered(false);
    if (TpHasFilter(s)) {
      q->setFilter(TpFilter(s));
      q->setFiltered(true);
    }
    q->Refresh();
  });
  repaintGrid();
  // The planned list is shared, so the other grid shows the same filtered rows and must repaint
  // too.
  if (aggiornaAltri) aggiornaAltri();
}

void QdcSimulatore::imgResetOPClick() {
  const bool was = FiltraOP;
  FiltraOP = false;
  ui->cbColturaOP->setCurrentIndex(-1);
  ui->cbMeseOP->setCurrentIndex(-1);
  if (cbModelloOP) cbModelloOP->setCurrentIndex(cbModelloOP->findText(kTuttiTrProgr));
  // When the current year is not among the items, findText gives -1 and the combo is left without
  // a choice, so the year does not restrict the list.
  ui->cbAnnoOP->setCurrentIndex(ui->cbAnnoOP->findText(QString::number(QDate::currentDate().year())));
  FiltraOP = was;
  FiltraTrattProgOP();
}

void QdcSimulatore::imgEvidenziaGFClick() {
  DbQuery* q = dati();
  if (!q || !q->Active() || !colori) return;
  ColoraGruppi(*q, *colori);
  // Colouring takes the query itself, so the cursor is put on the first row afterwards instead of
  // being left wherever that work ended.
  q->First();
  repaintGrid();
  if (aggiornaAltri) aggiornaAltri();
}

// ---------------------------------------------------------------- panel "DOVE"

void QdcSimulatore::setOLDModello() {
  DbQuery* q = dati();
  // With no current row the stored date and model keep their previous values.
  if (!q || !q->Active() || q->IsEmpty()) return;
  oldData = q->FieldByName("DATA").asDate();
  oldModello = q->FieldByName("TIPO_TRATTAMENTO").asInteger();
}

void QdcSimulatore::mostraColtura() {
  const QString tc = colturaCorrente();
  // Without a crop the label and picture of the previous row remain on screen.
  if (tc.isEmpty()) return;
  DbQuery* q = dati();
  ui->lbColture->setText(q->FieldByName("NOME_COLTURA").asString());
  loadImgNAME(ui->imgColtura, {}, tc, "TC");
}

// Reacts to a change of row in three degrees. A new date or model hides the chart, which no longer
// matches; a new model also refreshes the crop and rebuilds the lists. Going from model 7 on 3 May
// to model 7 on 10 May therefore hides the chart but keeps the user's ticks on farms and plots.
void QdcSimulatore::updatePnlOrdini() {
  DbQuery* q = dati();
  if (!q || !q->Active() || !MDBData) return;
  const bool vuoto = q->IsEmpty();
  const QDate data = vuoto ? QDate() : q->FieldByName("DATA").asDate();
  const int modello = vuoto ? -1 : q->FieldByName("TIPO_TRATTAMENTO").asInteger();
  if (data != oldData || modello != oldModello) nascondiGrafico();
  if (modello != oldModello) mostraColtura();
  // An empty list counts as model -1 with an invalid date; the panel keeps its contents and the
  // next real row is seen as a change.
  if (vuoto || modello == oldModello) {
    oldData = data;
    oldModello = modello;
    return;
  }
  ui->gbTerreni->show();
  oldData = data;
  oldModello = modello;
  if (!Guard([&] {
    // The places of the model are kept in a member because clbAziendeClickCheck uses them again to
    // restrict the estates when the farm ticks change.
    luoghiModello = qdcprog::LuoghiModello(modello);
    const QList<int> luoghi = SimIdsDaTesto(luoghiModello);
    riempiLista(ui->clbAziende, qdcprog::AziendeDeiLuoghi(luoghi), true);
    riempiLista(picker_->estateList(), qdcprog::PoderiDeiLuoghi(luoghi), true);
    // Plots with a buffer area carry the mark the buffer choice reads.
    picker_->plotList()->clear();
    for (const qdcprog::Appezzamento& a : qdcprog::AppezzamentiDeiLuoghi(luoghi))
      picker_->plotList()->Add(IdCode(a.id) + "-" + a.nome + (a.buffer ? " *B* " : ""), Qt::Checked);
    riempiAttrezzature();
  })) return;
  aggiornaSuperficie();
}

void QdcSimulatore::riempiAttrezzature() {
  ui->clbAttrezza->clear();
  for (const qdcprog::Atomizzatore& a : qdcprog::Atomizzatori())
    ui->clbAttrezza->Add(IdCode(a.id) + "-" + a.descrizione.left(15) + " - " + plat::FormatNumber(a.volume, "0"));
}

void QdcSimulatore::clbAziendeClickCheck() {
  // Both dependent lists are emptied first, so with no farm ticked they stay empty and the surface
  // falls back to its default.
  picker_->estateList()->clear();
  picker_->plotList()->clear();
  const QList<int> aziende = spuntati(ui->clbAziende);
  Guard([&] {
    if (!aziende.isEmpty()) {
      FillListBoxItems(picker_->estateList(), "PODERE", SimListaIds(aziende), luoghiModello, {}, colturaCorrente());
      // Called directly so that the plots are rebuilt from the estates just listed; refilling the
      // estate list alone would leave the plot list empty.
      clbPoderiClickCheck();
    }
    riempiAttrezzature();
  });
  aggiornaSuperficie();
}

void QdcSimulatore::clbPoderiClickCheck() {
  Guard([&] { picker_->fillPlots(); });
  aggiornaSuperficie();
}

void QdcSimulatore::tutteNessunaAzienda(bool tutte) {
  clbCheckAllNone(ui->clbAziende, tutte, false);
  if (tutte) {
    // The ticks were changed by code, so the handler of a user's click is called directly to
    // refill estates and plots.
    clbAziendeClickCheck();
  } else {
    picker_->estateList()->clear();
    picker_->plotList()->clear();
  }
  aggiornaSuperficie();
}

void QdcSimulatore::aggiornaSuperficie() {
  // The buffer choice must be applied before the surface is computed, because UpdatePlantationArea
  // reads the plots that remain chosen.
  picker_->setItemsAPZ();
  UpdatePlantationArea();
}

void QdcSimulatore::rbBufferClick(const QString& modo) {
  picker_->setBufferMode(modo);
  aggiornaSuperficie();
}

void QdcSimulatore::UpdatePlantationArea() {
  const QList<int> aziende = spuntati(ui->clbAziende);
  const QList<int> appezza = picker_->plots();
  // Without plots the labels show a nominal hectare, 10.000 square metres with 3.100 metres of
  // rows, so later calculations work on 1 hectare and not on zero.
  if (appezza.isEmpty()) {
    ui->lbSuperficie->setText("10.000");
    ui->lbFilari->setText("3.100");
    return;
  }
  const QString tipo = picker_->bufferChoice();
  Guard([&] {
    const double area = getArea(colturaCorrente(), SimListaIds(aziende), "0", appezza, tipo);
    ui->lbSuperficie->setText(numero(area));
    // The row length is derived from the area just computed, so the two labels always describe the
    // same choice of plots.
    ui->lbFilari->setText(numero(getFilariLength(colturaCorrente(), SimListaIds(aziende), "3100", area)));
  });
}

// ---------------------------------------------------------------- FITO_APPO

bool QdcSimulatore::CaricaFitoAppo(const QString& modo) {
  DbQuery* tp = dati();
  if (!tp || !MDBData) return false;
  const QList<std::pair<int, QString>> aziende = spuntatiConTesto(ui->clbAziende);
  const QList<int> appezza = picker_->plots();
  const QList<int> poderi = picker_->estates();
  const int mag = magazzinoScelto();
  const bool magScelto = mag > 0;
  // A warehouse is required only in mode "TERZISTA". This check comes before the test for a
  // current row, so the user is told what to choose even when the list is empty.
  const QString mancanti = SimMancanti(!aziende.isEmpty(), !appezza.isEmpty(), modo == "TERZISTA" && !magScelto);
  if (!mancanti.isEmpty()) {
    plat::ShowMessage(kSimMancantiTitolo + mancanti);
    nascondiGrafico();
    return false;
  }
  if (!tp->Active() || tp->IsEmpty()) return false;
  const QDate data = tp->FieldByName("DATA").asDate();
  const SimPeriodo periodo =
      ui->rbDataSel->isChecked() ? SimPeriodo::Giorno : ui->rbMeseSel->isChecked() ? SimPeriodo::Mese : SimPeriodo::Anno;
  SimScelte sc;
  sc.titolo = SimTitolo(periodo, data);
  sc.coltura = tp->FieldByName("TIPO_COLTURA").value();
  sc.modo = modo;
  sc.terzista = ui->cbProdottiDaTerzista->isChecked();
  // The warehouse counts only for "TERZISTA"; in the other modes it stays 0 even if one is
  // selected, and the stock call below gets an empty identifier.
  sc.magazzino = modo == "TERZISTA" && magScelto ? mag : 0;
  sc.magNome = ui->cbAziendaTER->currentText().toUpper();
  const int modello = tp->FieldByName("TIPO_TRATTAMENTO").asInteger();
  // The label is in square metres: 25.000 gives 2.5 hectares.
  const double ettariSel = SuperficieDaEtichetta(ui->lbSuperficie->text()) / 10000.0;
  return Guard([&] {
    const QList<SimFattoria> fattorie = qdcprog::FattorieSimulazione(aziende, poderi, appezza, sc.coltura);
    const auto righe = qdcprog::RigheSimulazione(sc.coltura, modello, periodo, data);
    // Clearing and inserting share one transaction, so a failure half way does not commit a partly
    // filled table. Farms and rows are read beforehand, and Guard's result tells the caller
    // whether there is something to print.
    AtomicWork work;
    fitoapporows::Clear();
    // One instant is used for the whole run, so stock figures of different products refer to the
    // same moment.
    const QDateTime ora = QDateTime::currentDateTime();
    const QString magazzino = sc.magazzino > 0 ? QString::number(sc.magazzino) : QString();
    double costoTotale = 0;
    int n = 0;
    for (const accsql::Row& riga : righe) {
      ui->lbInfoMag->setText(QString::number(++n) + " di " + QString::number(int(righe.size())));
      const SimProdottoRiga p = SimProdottoDellaRiga(riga);
      SimTerzista t;
      double giacTerz = 0;
      // For a contractor, stock and cost belong to the product as a whole, so they are computed
      // once here and repeated on each farm's row. Otherwise stock is read farm by farm inside the
      // inner loop.
      if (sc.terzista) {
        giacTerz = getQTAProdottoDisponibile(ora, p.kind, p.id, magazzino, true, true);
        t = SimCalcoloTerzista(p.qtaHa, ettariSel, giacTerz, p.costo);
        costoTotale += t.costo;
      }
      for (const SimFattoria& f : fattorie) {
        if (f.appezzamenti.isEmpty()) continue;
        const double giac = sc.terzista ? giacTerz
                                        : getQTAProdottoDisponibile(ora, p.kind, p.id, QString::number(f.id), false, true);
        fitoapporows::Insert(SimRigaFitoAppo(sc, riga, p, f, giac, t, costoTotale));
      }
    }
    // During the loop a row gets the total reached so far; the full total is known only now and is
    // written on all rows. With costs of 120.40 and 79.70 the rows are built with 120.40 and
    // 200.10, then all receive 200.
    if (sc.terzista) fitoapporows::SetOnAll("COSTO_TOT_ORD_TERZ", double(qRound64(costoTotale)));
    work.commit();
  });
}

void QdcSimulatore::stampaRiepilogoOrdini(const QString& modo) {
  if (!CaricaFitoAppo(modo)) return;
  Guard([&] {
    DbQuery rep;
    accsql::Prepare(rep, qdcprog::FitoAppoStampaSQL());
    rep.Open();
    const QString nome =
        ui->cbProdottiDaTerzista->isChecked() ? "VerificaOrdineTerzista.rtm" : "VerificaOrdine.rtm";
    // Report and query are locals, so whatever is assigned to stampa must have finished with them
    // before it returns.
    plat::Report r;
    if (!r.LoadTemplate("Reports\\" + nome)) return;
    r.SetPipeline("dbpFitoAppo", &rep);
    stampa(r, nome);
  });
}

void QdcSimulatore::stampaMagDaDataAData(const QString& modo) {
  const QVariant key = ui->cbAziendaTER->keyValue();
  // A null key becomes -1, so the check of required choices and the query receive one plain number
  // for no warehouse.
  const int azienda = key.isNull() ? -1 : key.toInt();
  const QString manca = DisponibilitaMancanti(modo, azienda);
  if (!manca.isEmpty()) {
    plat::ShowMessage(manca);
    return;
  }
  Guard([&] {
    const bool tutti = modo == "TUTTI MAG";
    if (!apriDisponibilita(SQLFitoAppo, tutti, azienda, tutti ? QString() : ui->cbAziendaTER->currentText(),
                           ui->dtpDaDataGestFito->date(), ui->dtpADataGestFito->date())) {
      plat::ShowMessage("Nessun record Trovato");
      return;
    }
    plat::Report r;
    if (!r.LoadTemplate("Reports\\VerificaDisponibilitai.rtm")) return;
    r.SetPipeline("dbpFitoAppo", &SQLFitoAppo);
    stampa(r, "VerificaDisponibilitai.rtm");
  });
}

// ---------------------------------------------------------------- chart

void QdcSimulatore::AttivaChart() {
  DbQuery* tp = dati();
  if (!tp || !MDBData || !tp->Active() || tp->IsEmpty()) {
    plat::ShowMessage("Nessun Riscontro");
    return;
  }
  // Hectares are rounded to two decimals before the needs are worked out: 12.345 square metres
  // count as 1.23 hectares, whereas CaricaFitoAppo keeps the unrounded figure.
  const double ettari = Round2(SuperficieDaEtichetta(ui->lbSuperficie->text()) / 10000.0);
  const int mag = magazzinoScelto();
  const QString azienda = mag > 0 ? QString::number(mag) : QString();
  QList<SimProdotto> prodotti;
  QList<SimBarra> barre;
  // Guard reports success also when the lambda returns early for want of products, so this flag
  // tells a finished run from an empty one and keeps an empty chart from being drawn.
  bool fatto = false;
  if (!Guard([&] {
    prodotti = qdcprog::ProdottiGrafico(tp->FieldByName("TIPO_TRATTAMENTO").value(), tp->FieldByName("DATA").value(),
                                        ettari, azienda);
    if (prodotti.isEmpty()) {
      plat::ShowMessage("Nessun Riscontro");
      return;
    }
    barre = SimBarre(prodotti);
    qdcprog::ScriviGrafico(barre);
    if (MDBData->hasQuery("SQLChartAppo")) {
      DbQuery& c = MDBData->Q("SQLChartAppo");
      // Closed first so that opening it reads the bars just written instead of keeping the earlier
      // result.
      c.Close();
      CustomOpenQuery(c);
    }
    fatto = true;
  }) || !fatto)
    return;
  // One bar per row, by level, labelled by its name.
  auto* chart = new QChart;
  auto* set = new QBarSet("Magazzino");
  for (const SimBarra& b : barre) *set << b.valore;
  auto* series = new QBarSeries;
  series->append(set);
  chart->addSeries(series);
  auto* axis = new QBarCategoryAxis;
  axis->append(SimEtichette(barre));
  // An axis has to belong to the chart before a series can be attached to it, hence addAxis ahead
  // of attachAxis, for the value axis as well.
  chart->addAxis(axis, Qt::AlignBottom);
  series->attachAxis(axis);
  auto* values = new QValueAxis;
  chart->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
  chart->legend()->hide();
  // setChart gives the view ownership of the new chart but hands the old one back to the caller,
  // so it must be deleted here, after the exchange.
  QChart* old = ui->dbc->chart();
  ui->dbc->setChart(chart);
  delete old;
  FinishChart(ui->dbc);
  const bool ok = SimBarreOk(barre);
  const QString path =
      QDir(ProgramFolder()).filePath(QString("ProgramImages/IconeProgramma/") + (ok ? "Ok.png" : "Ko.png"));
  ui->imgOK->loadFromFile(path);
  ui->imgOK->setProperty("pictureFile", path);
  ui->dbc->show();
  ui->imgOK->show();
}

// ---------------------------------------------------------------- orders and sprayer sheets

void QdcSimulatore::imgOrdiniGestFitoClick() {
  // Order creation takes -1, not 0, for all warehouses, so the result of magazzinoScelto is
  // converted.
  const int magazzino = magazzinoScelto() > 0 ? magazzinoScelto() : -1;
  const QString nome = magazzino > 0 ? ui->cbAziendaTER->currentText().toUpper() : QString(" TUTTE LE AZIENDE");
  // The editor opens only if CreaOrdini succeeded, since it works on the lines written there.
  if (!CreaOrdini(ui->dtpDaDataGestFito->date(), ui->dtpADataGestFito->date(), magazzino, nome)) return;
  if (creaOrdini) creaOrdini();
}

// Returns all items, ticked or not, with their codes still in front.
QStringList QdcSimulatore::aziendeItems() const {
  QStringList items;
  for (int i = 0; i < ui->clbAziende->count(); ++i) items << ui->clbAziende->itemText(i);
  return items;
}

void QdcSimulatore::stampaDosaggi(const QString& modo) {
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty()) return;
  // Cuts the code at the first dash and keeps the rest, so "0012-VIGNA-NORD" becomes "VIGNA-NORD".
  // Quotes are removed before the names are joined by commas.
  auto nomi = [](const plat::CheckListBox* clb) {
    QStringList n;
    for (int i = 0; i < clb->count(); ++i)
      if (clb->Checked(i)) n << clb->itemText(i).section('-', 1).remove('"');
    return n.join(',');
  };
  stampaDosaggiFITO(modo, q->FieldByName("ID").asInteger(), picker_->estates(), nomi(ui->clbAziende),
                    nomi(picker_->estateList()), SuperficieDaEtichetta(ui->lbSuperficie->text()), ui->tsFTP->isOn(),
                    spuntati(ui->clbAttrezza), QString());
}

void QdcSimulatore::stampaQtaLuogoSel() {
  DbQuery* q = dati();
  // The date, model and grouping passed on below all come from the current row, so without one
  // nothing is printed.
  if (!q || !q->Active() || q->IsEmpty()) return;
  const QDate d = q->FieldByName("DATA").asDate();
  stampaQtaLuogo(q->FieldByName("TP_T_RAGGRUPPAMENTO").asString(),
                 "TRATTAMENTO PROGRAMMATO MODELLO  " + q->FieldByName("MODELLO_TP").asString() + "  " +
                     d.toString("dd/MM/yyyy"),
                 d, q->FieldByName("TIPO_TRATTAMENTO").asInteger(), ui->tsFTP->isOn(), true);
}
