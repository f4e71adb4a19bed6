// The land browser's filter combos: which a tab shows, what each narrows,
// and the summary of what they leave.
#include <QPlainTextEdit>

#include "DBData.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "Guard.h"
#include "MainMenuSV.h"
#include "MainMenuTerreni.h"
#include "MainMenuTerreniShared.h"
#include "ScreenFit.h"
#include "ui_MainMenuTerreni.h"

using plat::DbQuery;
using namespace terreni::browser;

void TfrmMainMenuTerreni::setupFilters() {
  struct Combo {
    plat::DbLookupCombo* cb;
    const char* query;
    const char* field;
  };
  ensureOpen(Q("SQLTipoColtura"));
  // The variety and municipality combos are not in this table: below they share the width rule and
  // the event filter, but get no list or handler here.
  const QList<Combo> combos = {{ui->cbFilterByLuogo, "SQLLuogo", "NOME"},
                               {ui->cbFilterByAzienda, "SQLAzienda", "NOME_BREVE"},
                               {ui->cbFilterByPodere, "SQLPodere", "NOME"},
                               {ui->cbFilterByAppezzamento, "SQLAppezzamento", "NOME"},
                               {ui->cbColtura, "SQLTipoColtura", "NOME"}};
  // Fields before the list: each change fills the combo again, a hundred
  // thousand plots at a time.
  for (const Combo& c : combos) {
    c.cb->setKeyField("ID");
    c.cb->setListField(c.field);
    // The plots' names are listed when the combo is first shown (eventFilter):
    // the plots tab does not show it, and a hundred thousand items would weigh
    // on every opening.
    if (c.cb != ui->cbFilterByAppezzamento) c.cb->setListSource(&Q(c.query));
  }
  // Seven filters share one row: their long names widen their lists, never
  // the window past the screen, whichever list is filled first.
  plat::SteadyCombos({ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento,
                      ui->cbColtura, ui->cbFiltraVarieta, ui->cbFiltraComune},
                     10);
  // Handlers set other combos' keys while they work. busy_ keeps those changes from running
  // further handlers, which would apply their own filters and, for the estate, could even switch
  // the tab.
  auto on = [this](plat::DbLookupCombo* cb, void (TfrmMainMenuTerreni::*handler)()) {
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, [this, handler] {
      if (!busy_) (this->*handler)();
    });
  };
  // Place and company share one handler because both narrow the same three lists, and the filter
  // text is built from the two together.
  on(ui->cbFilterByLuogo, &TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick);
  on(ui->cbFilterByAzienda, &TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick);
  on(ui->cbFilterByPodere, &TfrmMainMenuTerreni::cbFilterByPodereClick);
  on(ui->cbFilterByAppezzamento, &TfrmMainMenuTerreni::cbFilterByAppezzamentoClick);
  on(ui->cbColtura, &TfrmMainMenuTerreni::cbColturaClick);
  for (plat::DbLookupCombo* cb : {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere,
                                  ui->cbFilterByAppezzamento, ui->cbColtura, ui->cbFiltraVarieta, ui->cbFiltraComune})
    cb->installEventFilter(this);
}

void TfrmMainMenuTerreni::showResetIcon(const QString& style) {
  const QString path = IconPicturePath(116, style);
  ui->imgResetFiltro->setIcon(QIcon(path));
  ui->imgResetFiltro->setIconSize(QSize(32, 32));
  ui->imgResetFiltro->setProperty("pictureFile", path);
}

// The values are matched to the members of Choices by position: place, company, estate, plot,
// crop. Reordering either side alone would swap filters.
terreni::Choices TfrmMainMenuTerreni::choices() const {
  return {keyOf(ui->cbFilterByLuogo), keyOf(ui->cbFilterByAzienda), keyOf(ui->cbFilterByPodere),
          keyOf(ui->cbFilterByAppezzamento), keyOf(ui->cbColtura)};
}

// Gives one text to every named query, so the text may use only fields that all of them have. An
// empty text means no restriction and switches the filter off.
void TfrmMainMenuTerreni::applyFilter(const QStringList& queries, const QString& text) {
  for (const QString& n : queries) {
    DbQuery& q = Q(n);
    if (text.isEmpty()) {
      q.setFiltered(false);
      q.setFilter({});
    } else {
      // Text before switch: a query not yet filtered is never turned on with the text of an
      // earlier choice.
      q.setFilter(text);
      q.setFiltered(true);
    }
  }
}

void TfrmMainMenuTerreni::filtersOff(const QStringList& queries) {
  for (const QString& n : queries) {
    DbQuery& q = Q(n);
    q.setFiltered(false);
    q.setFilter({});
  }
}

// True means the choice has been dealt with, and the calling handler must stop before it clears
// combos or filters the lists. The chart is tested first, so it wins over the plan tab.
bool TfrmMainMenuTerreni::filteredElsewhere() {
  if (fgChart) {
    AttivaChartGlobale();
    return true;
  }
  if (onPlanTab()) {
    FiltraPC();
    return true;
  }
  return false;
}

void TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick() {
  if (filteredElsewhere()) return;
  // An estate or plot chosen earlier may not belong to the new place or company, so both are
  // cleared. This must come before choices() is read below, or the old keys would still be in it.
  busy_ = true;
  ui->cbFilterByPodere->setKeyValue({});
  ui->cbFilterByAppezzamento->setKeyValue({});
  busy_ = false;
  applyFilter({"SQLPodere", "SQLAppezzamento", "SQLSubfilare"}, terreni::FilterLuogoAzienda(choices()));
  // The summary comes last because it counts and sums the lists as the filters leave them.
  riepilogo();
}

void TfrmMainMenuTerreni::cbFilterByPodereClick() {
  if (filteredElsewhere()) return;
  busy_ = true;
  ui->cbFilterByAppezzamento->setKeyValue({});
  busy_ = false;
  // The plots come to the front keeping the choices just made; the row pieces stay.
  if (ui->pgArchivi->currentWidget() != DBGFilari->parentWidget()) {
    // The flag marks a tab change made by a filter. Qt signals the change before setCurrentWidget
    // returns, so it is needed only around this call.
    keepFilters_ = true;
    ui->pgArchivi->setCurrentWidget(ui->tsAppezzamento);
    keepFilters_ = false;
  }
  // The estate list itself is not narrowed, so another estate can be picked straight away.
  applyFilter({"SQLAppezzamento", "SQLSubfilare"}, terreni::FilterPodere(choices()));
  riepilogo();
}

void TfrmMainMenuTerreni::cbFilterByAppezzamentoClick() {
  if (filteredElsewhere()) return;
  // Only the row pieces are narrowed. The plot list stays as it was, and showSummary looks the
  // chosen plot up in it.
  applyFilter({"SQLSubfilare"}, terreni::FilterAppezzamento(choices()));
  riepilogo();
}

void TfrmMainMenuTerreni::cbColturaClick() {
  if (filteredElsewhere()) return;
  busy_ = true;
  ui->cbFilterByPodere->setKeyValue(-1);
  ui->cbFilterByAppezzamento->setKeyValue(-1);
  busy_ = false;
  // A crop needs two texts, one for the estates and one that the plots and row pieces share. Place
  // and company stay chosen and are still part of choices().
  const terreni::CropFilter f = terreni::FilterColtura(choices());
  applyFilter({"SQLPodere"}, f.estates);
  applyFilter({"SQLAppezzamento", "SQLSubfilare"}, f.plots);
  riepilogo();
}

void TfrmMainMenuTerreni::imgResetFiltroClick() {
  filtersOff({"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare", "SQLTipoColtura",
              "SQLPianoColturale"});
  // Without busy_ the handlers would run one after another while the combos are only half reset.
  busy_ = true;
  for (plat::DbLookupCombo* cb : {ui->cbFilterByAzienda, ui->cbFilterByLuogo, ui->cbFilterByPodere,
                                  ui->cbFilterByAppezzamento, ui->cbColtura, ui->cbFiltraVarieta,
                                  ui->cbFiltraComune})
    cb->setKeyValue(-1);
  busy_ = false;
  if (fgChart)
    AttivaChartGlobale();
  else
    riepilogo();
}

void TfrmMainMenuTerreni::riepilogo() {
  // Its row-piece totals need the row pieces: made when a tab shows it.
  if (!summaryShown()) {
    // Remembers that the boxes are out of date instead of reading the row pieces for a text nobody
    // sees.
    summaryStale_ = true;
    return;
  }
  summaryStale_ = false;
  showSummary();
}

void TfrmMainMenuTerreni::showSummary() {
  // Unread, the row pieces' totals stay empty: the rest is summed all the same.
  Guard([this] { openRowPieces(); });
  DbQuery& apz = Q("SQLAppezzamento");
  DbQuery& fil = Q("SQLSubfilare");
  terreni::SummaryData d;
  d.aziende = Q("SQLAzienda").RecordCount();
  d.luoghi = Q("SQLLuogo").RecordCount();
  d.poderi = Q("SQLPodere").RecordCount();
  d.appezzamenti = apz.RecordCount();
  d.catastale = apz.aggregateValue("SUM_SUPERFICIE_CAT");
  d.coltivata = apz.aggregateValue("SUM_SUPERFICIE_VITATA");
  d.filari = fil.aggregateValue("SUM_MASTER");
  // The plot's own filter reaches only the row pieces, so the plot query's sums still cover the
  // whole list. The surfaces are therefore read from the chosen plot's record; if Locate does not
  // find it, the sums stay. Locate also moves the list's current row.
  if (const auto plot = keyOf(ui->cbFilterByAppezzamento)) {
    if (apz.Locate("ID", *plot)) {
      d.catastale = apz.FieldByName("SUPERFICIE_CAT").value();
      d.coltivata = apz.FieldByName("SUPERFICIE_VITATA").value();
    }
    // With a plot chosen the rows are counted by COUNT_ID instead of SUM_MASTER, whether or not
    // the plot was found above.
    d.filari = fil.aggregateValue("COUNT_ID");
  }
  // These need no special case for a chosen plot, since its filter already narrows the row pieces
  // they are summed from.
  d.lunghezza = fil.aggregateValue("SUM_LUNGHEZZA_FILARE");
  d.piante = fil.aggregateValue("SUM_NUMERO_PIANTE");
  d.testate = fil.aggregateValue("SUM_TESTATE");
  d.pali = fil.aggregateValue("SUM_PALI");
  d.tondini = fil.aggregateValue("SUM_TONDINI");
  const QString text = terreni::SummaryText(d);
  for (QPlainTextEdit* mm : {ui->mmRLocalita, ui->mmRAzienda, ui->mmRPoderi, ui->mmRAppezza}) ShowWhole(mm, text);
}

void TfrmMainMenuTerreni::showCB(const QString& tabName) {
  // While the chart is on, the choices made for it must survive, so nothing is reset.
  if (fgChart) return;
  // Resetting before the combos change means that no filter stays active behind a combo the new
  // tab hides.
  imgResetFiltroClick();
  showCombos(tabName);
}

// Changes only what is visible and leaves keys and filters alone, so the global chart's radio can
// call it without losing the choices.
void TfrmMainMenuTerreni::showCombos(const QString& tabName) {
  const QList<QPair<QLabel*, plat::DbLookupCombo*>> all = {
      {ui->lbLuogo, ui->cbFilterByLuogo},           {ui->lbAzienda, ui->cbFilterByAzienda},
      {ui->lbPodere, ui->cbFilterByPodere},         {ui->lbAppezzamento, ui->cbFilterByAppezzamento},
      {ui->lbColtura, ui->cbColtura},               {ui->lbVarietaPC, ui->cbFiltraVarieta},
      {ui->lbComunePC, ui->cbFiltraComune}};
  // Each list tab offers the levels above its own, so the estates get place and company only. A
  // tab name not named below leaves the list empty, which hides all the combos and the reset
  // button too.
  QList<plat::DbLookupCombo*> shown;
  if (tabName == "tsPodere")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda};
  else if (tabName == "tsAppezzamento")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbColtura};
  else if (tabName == "tsFilari")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento};
  else if (tabName == "tsStatistiche")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento,
             ui->cbColtura};
  else if (tabName == "tsPianoColturale")
    shown = {ui->cbFilterByLuogo,        ui->cbFilterByAzienda, ui->cbFilterByPodere,
             ui->cbFilterByAppezzamento, ui->cbColtura,         ui->cbFiltraVarieta, ui->cbFiltraComune};
  for (const auto& [label, cb] : all) {
    const bool on = shown.contains(cb);
    cb->setVisible(on);
    label->setVisible(on);
  }
  ui->imgResetFiltro->setVisible(!shown.isEmpty());
}
