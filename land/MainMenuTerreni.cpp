/*
 * Runs the land registry browser, a dialog whose tabs list companies, places, estates, plots and
 * row pieces, beside a crop plan and statistics. The constructor notes which lists are still
 * closed, narrows the plots' columns, then opens the lists and wires grids, navigators and
 * pictures, in that order. The grids work on named queries from MDBData, so filters set here are
 * dropped again in done(), which also closes the lists this window opened. Edits go through
 * separate editor windows. Deletions pass through deleteLandRow, which compares the row with what
 * was read earlier; for plots notePlotRead keeps that copy at each move.
 */
#include "MainMenuTerreni.h"

#include <tuple>

#include <QApplication>
#include <QDate>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtMath>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Azienda.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "Guard.h"
#include "InUse.h"
#include "Filare.h"
#include "LandListWindow.h"
#include "LandQueries.h"
#include "LandRegistryRows.h"
#include "LandWindowsData.h"
#include "MainMenuTerreniShared.h"
#include "MainMenuSV.h"
#include "ScreenFit.h"
#include "Appezzamento.h"
#include "AppezzamentoRows.h"
#include "MappaAppezzamento.h"
#include "Messages.h"
#include "OrdinaMateriali.h"
#include "Podere.h"
#include "ReadTogether.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_MainMenuTerreni.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

const QString kBusy = QStringLiteral("ID movimentato.\r\nEliminazione Impossibile.");
// The two captions double as the state of the mode: the toggle compares the button's text with
// kMultiOff, and multiSelectRow compares the remembered caption with kMultiOn. A button whose text
// matches neither counts as switched on.
const QString kMultiOff = QStringLiteral("+ Selezione Multipla");
const QString kMultiOn = QStringLiteral("- Selezione Multipla");
// The lists whose filters done() drops. Names in here that are closed when the window is built are
// also noted in readHere_ and closed with it.
const QStringList kShared = {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"};

}  // namespace

namespace terreni::browser {

DbQuery& Q(const QString& name) { return MDBData->Q(name); }

// The chosen key, or nothing when the combo holds null, an invalid value or -1. So 7 gives 7 and
// -1 gives nothing, while 0 is still returned as a key.
std::optional<int> keyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  if (k.isNull() || !k.isValid() || k.toInt() == -1) return std::nullopt;
  return k.toInt();
}

// Leaves a list that is already open as it stands, with its rows and current position.
void ensureOpen(DbQuery& q) {
  if (!q.Active()) CustomOpenQuery(q);
}

// Sets the text and raises the box's minimum size so that it shows without scrolling or wrapping.
// With a frame of 1, a document margin of 4, three lines of 16 pixels and a widest line of 200,
// the margin is 2 * (1 + 4) = 10, the height 58 and the width 212.
void ShowWhole(QPlainTextEdit* mm, const QString& text) {
  mm->setPlainText(text);
  const QFontMetrics fm = mm->fontMetrics();
  int widest = 0;
  for (const QString& line : mm->toPlainText().split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
  const int margin = 2 * (mm->frameWidth() + qCeil(mm->document()->documentMargin()));
  // A block is one line of the text, however often it wraps. The height is therefore right only
  // because the width set next leaves the widest line unbroken.
  mm->setMinimumHeight(mm->document()->blockCount() * fm.lineSpacing() + margin);
  mm->setMinimumWidth(widest + margin + 2);
}

}  // namespace terreni::browser

using namespace terreni::browser;


// The steps depend on their order: readHere_ must be filled before setupGrids opens the lists, or
// none of them would count as read here, and the plots' held columns must be set before their rows
// are read.
TfrmMainMenuTerreni::TfrmMainMenuTerreni(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmMainMenuTerreni>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  // Lists read for this window alone are not kept once it closes: with a
  // hundred thousand plots they hold a few hundred megabytes.
  for (const QString& n : kShared + QStringList{"SQLPianoColturale", "SQLVarietaColtura"})
    if (!Q(n).Active()) readHere_ << &Q(n);
  // A hundred thousand plots of some 65 columns each would weigh 2.5 KB a plot.
  Q("SQLAppezzamento").setHeldColumns(PlotListColumns());
  DbQuery& plots = Q("SQLAppezzamento");
  // Three signals lead to the same copy of the plot's row: moving to another row, reading the list
  // again and a change within the row. Without one of them the delete could compare against an
  // outdated copy.
  connect(&plots, &DbQuery::currentChanged, this, &TfrmMainMenuTerreni::notePlotRead);
  connect(&plots, &DbQuery::dataReset, this, &TfrmMainMenuTerreni::notePlotRead);
  connect(&plots, &DbQuery::rowChanged, this, &TfrmMainMenuTerreni::notePlotRead);
  setupGrids();
  setupNavigators();
  setupRowViews();
  setupFilters();
  setupPlan();
  setupStatistics();
  // Connected only after the setup: tabChanged uses DBGFilari, which setupGrids creates, and
  // inserting that tab must not run it early.
  connect(ui->pgArchivi, &QTabWidget::currentChanged, this, &TfrmMainMenuTerreni::tabChanged);
  // The summaries line their colons up with spaces: only a fixed pitch keeps them in a column.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(font().pointSizeF());
  for (QPlainTextEdit* mm : {ui->mmRLocalita, ui->mmRAzienda, ui->mmRPoderi, ui->mmRAppezza}) mm->setFont(fixed);
  // Gives a list its toggle button and its sum label. The lambda copies the three pointers, since
  // the parameters are gone when the button is clicked.
  auto multi = [this](QPushButton* b, plat::DbGrid* g, QLabel* l) {
    connect(b, &QPushButton::clicked, this, [=, this] { AttivaDisattivaSelezioneMultipla(b, g, l); });
    sumOnRelease(g, l);
    // Its ".." stands for no sum yet: nothing to show until rows are summed.
    l->hide();
  };
  multi(ui->btnSelMultiplaAziende, ui->DBGAziende, ui->eRiepilogoAziende);
  multi(ui->btnSelMultiplaLocalita, ui->DBGLuogo, ui->eRiepilogoLocalita);
  multi(ui->btnSelMultiplaPodere, ui->DBGPodere, ui->eRiepilogoPodere);
  multi(ui->btnSelMultiplaAppezza, ui->DBGAppezza, ui->eRiepilogoAppezzamento);
  connect(ui->DBGAziende, &QAbstractItemView::doubleClicked, this, &TfrmMainMenuTerreni::openFormAzienda);
  connect(ui->DBGLuogo, &QAbstractItemView::doubleClicked, this, &TfrmMainMenuTerreni::OpenFormLuogo);
  connect(ui->DBGPodere, &QAbstractItemView::doubleClicked, this, [this] { OpenPodere(this, ui->DBGPodere); });
  connect(ui->DBGAppezza, &QAbstractItemView::doubleClicked, this,
          [this] { OpenAppezzamento(this, ui->DBGAppezza); });
  // The map window gets the plot's key and its drawn surface, with 0 standing for a surface never
  // drawn. The list is read again afterwards because the map may have changed the plot, and the
  // picture is reloaded for the same reason.
  connect(ui->Button3, &QPushButton::clicked, this, [this] {
    DbQuery& q = Q("SQLAppezzamento");
    if (!q.Active() || q.IsEmpty()) return;
    const plat::DbField drawn = q.FieldByName("SUPERFICIE_DISEGNATA");
    OpenMappaAppezzamento(this, q.FieldByName("ID").asInteger(), drawn.isNull() ? 0 : drawn.asFloat());
    q.Refresh();
    loadPictures("tsAppezzamento");
  });
  connect(ui->Button4, &QPushButton::clicked, this, [this] { OpenForm<TfrmOrdinaMateriali>(nullptr, this); });
  connect(ui->imgResetFiltro, &QToolButton::clicked, this, &TfrmMainMenuTerreni::imgResetFiltroClick);
  showResetIcon(StileIcone);
  // The filter swaps the icon's style as the pointer enters and leaves the button.
  ui->imgResetFiltro->installEventFilter(this);
  connect(ui->imgImportaPC, &QToolButton::clicked, this, &TfrmMainMenuTerreni::imgImportaPCClick);
  connect(ui->btCreaAppezzamentiPC, &QToolButton::clicked, this, &TfrmMainMenuTerreni::btCreaAppezzamentiPCClick);
}

TfrmMainMenuTerreni::~TfrmMainMenuTerreni() {
  // The watched children outlive ui while the dialog is taken down.
  for (QObject* o : std::initializer_list<QObject*>{
           ui->DBGAziende, ui->DBGLuogo, ui->DBGPodere, ui->DBGAppezza, ui->imgResetFiltro, ui->cbFilterByLuogo,
           ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento, ui->cbColtura,
           ui->cbFiltraVarieta, ui->cbFiltraComune})
    o->removeEventFilter(this);
}

void TfrmMainMenuTerreni::setupGrids() {
  {
    // The companies', places' and estates' totals from one read of the plots.
    // The row pieces wait for their tab, the summary or their editor: with a
    // few per plot they are most of what the lists weigh.
    ReadTogether lists;
    for (const QString& n : kShared)
      if (n != "SQLSubfilare") ensureOpen(Q(n));
  }
  ui->DBGAziende->setDataSource(&Q("SQLAzienda"));
  ui->DBGAziende->setColumns({"NOME", "LOCALITA", "BIO", "FILARE_LUNGHEZZA", "RECUPERO_IVA_ACQ", "SUPERFICIE_MQ"},
                             {"Descrizione", "Località", "BIO", "SQNPI", "Recupera IVA", "Sup.Coltivata mq"});
  // Columns before the rows: the plots' rows hold these columns alone.
  ui->DBGAppezza->setColumns({"NOME", "AZIENDA_NOME", "TIPO_POSSESSO", "AFFITTO", "SUPERFICIE_CAT",
                              "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER", "COLTURA_NOME", "ANNO_IMPIANTO"},
                             {"Descrizione", "Azienda", "Possesso", "Affitto", "Catastale", "Coltivato", "Buffer",
                              "Coltura", "Anno"});
  ui->DBGAppezza->setDataSource(&Q("SQLAppezzamento"));
  ui->DBGPodere->setDataSource(&Q("SQLPodere"));
  ui->DBGPodere->setColumns({"NOME", "AZIENDA_NOME", "LUOGO_NOME", "TIPO_POSSESSO", "SUPERFICIE_VITATA", "AFFITTO"},
                            {"Descrizione", "Azienda", "Località", "Tipo di Possesso", "Sup. Coltivata mq",
                             "Affitto"});
  ui->DBGLuogo->setDataSource(&Q("SQLLuogo"));
  ui->DBGLuogo->setColumns(
      {"NOME_BREVE", "LOCALITA", "PROVINCIA", "SUPERFICIE_VITATA", "SEDE", "KM_DA_SEDE", "DATA_DISMISSIONE"},
      {"Descrizione", "Località", "Prov", "Sup. Coltivata mq", "Sede", "Km Sede", "Data Dismissione"});
  for (plat::DbGrid* g : {ui->DBGLuogo, ui->DBGPodere, ui->DBGAppezza}) g->setMultiSelect(true);
  for (plat::DbGrid* g : {ui->DBGAziende, ui->DBGLuogo, ui->DBGPodere, ui->DBGAppezza}) ShowSurfaces(g);
  // Each grid follows its own width, so a tab hidden while the window
  // changed size is rescaled when it comes back.
  for (plat::DbGrid* g : {ui->DBGAziende, ui->DBGLuogo, ui->DBGPodere, ui->DBGAppezza}) KeepColumnsProportion(g);

  // The row pieces under the browser's filters: the only way to their editor.
  auto* rowsTab = new QWidget(ui->pgArchivi);
  rowsTab->setObjectName("tsFilari");
  DBGFilari = new plat::DbGrid(rowsTab);
  DBGFilari->setObjectName("DBGFilari");
  (new QVBoxLayout(rowsTab))->addWidget(DBGFilari);
  // Placed right after the plots by looking up their page. The rest of the code identifies tabs by
  // page widget or object name, so the inserted tab does not upset it.
  ui->pgArchivi->insertTab(ui->pgArchivi->indexOf(ui->tsAppezzamento) + 1, rowsTab, "Filari");
  DBGFilari->setDataSource(&Q("SQLSubfilare"));
  DBGFilari->setColumns({"CODICE", "NOME", "NOME_AZIENDA", "PODERE_NOME", "APPEZZAMENTO_NOME", "PIANTE", "TESTATE",
                         "LUNGHEZZA", "AREA", "PALI", "TONDINI"},
                        {"Codice", "Descrizione", "Azienda", "Podere", "Appezzamento", "Piante", "Testate",
                         "Lunghezza", "Area", "Pali", "Tondini"});
  KeepColumnsProportion(DBGFilari);
  // The row is put in edit state before the editor opens on it. When Edit() fails, the exception
  // skips the opening, so the editor never appears on a row that cannot be changed.
  connect(DBGFilari, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& q = Q("SQLSubfilare");
    if (!q.Active() || q.IsEmpty()) return;
    plat::Guard([&] {
      q.Edit();
      OpenForm<TfrmFilare>(DBGFilari, this);
    });
  });

  // The company's colour is used in the company column and the plot's own colour in the
  // description column; other columns pass a null colour, leaving the sale date to decide. The
  // tests go by column title, so a caption changed in setColumns must be changed here too.
  ui->DBGAppezza->setOnDrawColumnCell([](plat::GridCell& cell) {
    const QString title = cell.column.title();
    QVariant colore;
    if (title == "Azienda" && cell.hasField("COLORE")) colore = cell.value("COLORE");
    if (title == "Descrizione" && cell.hasField("COLORE_APZ")) colore = cell.value("COLORE_APZ");
    cell.fontColor = terreni::PlotFontColor(cell.value("DATA_VENDITA"), colore);
    cell.DefaultDrawColumnCell();
  });
  SetColorGrid(ui->DBGPodere, "DATA_VENDITA", "NULL", "PODERE");
  // The dismissal date column alone takes a colour that depends on its value, measured against
  // today at each painting. The rest of the row is white.
  ui->DBGLuogo->setOnDrawColumnCell([](plat::GridCell& cell) {
    cell.fontColor = cell.column.title() == "Data Dismissione"
                         ? terreni::DismissioneColor(cell.value("DATA_DISMISSIONE"), QDate::currentDate())
                         : QColor(Qt::white);
    cell.DefaultDrawColumnCell();
  });
}

// Routes insert, edit and delete of the four navigators to this window's own editors and delete
// methods, and leaves moving and refreshing to the navigator.
void TfrmMainMenuTerreni::setupNavigators() {
  const QList<DbNavigator::Btn> buttons = {DbNavigator::nbFirst,  DbNavigator::nbPrior,  DbNavigator::nbNext,
                                           DbNavigator::nbLast,   DbNavigator::nbInsert, DbNavigator::nbDelete,
                                           DbNavigator::nbEdit,   DbNavigator::nbRefresh};
  struct Nav {
    DbNavigator* nav;
    const char* query;
    std::function<void()> open;
    std::function<bool()> remove;
  };
  const QList<Nav> navs = {
      {ui->DBNaviAzienda, "SQLAzienda", [this] { openFormAzienda(); }, [this] { return deleteAzienda(); }},
      {ui->dbNavLuogo, "SQLLuogo", [this] { OpenFormLuogo(); }, [this] { return deleteLuogo(); }},
      {ui->DBNavPodere, "SQLPodere", [this] { OpenPodere(this, ui->DBGPodere); }, [this] { return deletePodere(); }},
      {ui->DBNavAppezzamento, "SQLAppezzamento", [this] { OpenAppezzamento(this, ui->DBGAppezza); },
       [this] { return deleteAppezzamento(); }},
  };
  for (const Nav& n : navs) {
    n.nav->setDataSource(&Q(n.query));
    n.nav->setVisibleButtons(buttons);
    DbQuery* q = &Q(n.query);
    // The handler outlives this method, so it holds its own copy of n; the navs list is local.
    // Answering false tells the navigator that the action has been dealt with here, which keeps it
    // from deleting or inserting a second time. An error caught by GuardOr gives the same answer.
    n.nav->setBeforeAction([n, q](DbNavigator::Btn b) {
      return GuardOr(false, [&] {
        if (b == DbNavigator::nbDelete) {
          if (q->Active() && !q->IsEmpty()) n.remove();
          return false;
        }
        // Insert needs no current row, so it also works on an empty list, unlike delete and edit.
        // The new row is begun first because the editor works on the query's current row.
        if (b == DbNavigator::nbInsert) {
          q->Insert();
          n.open();
          return false;
        }
        if (b == DbNavigator::nbEdit) {
          if (q->Active() && !q->IsEmpty()) n.open();
          return false;
        }
        return true;
      });
    });
  }
  // The plot list reloads its pictures after a navigator click, where the place and estate lists
  // just empty theirs.
  connect(ui->DBNavAppezzamento, &DbNavigator::clicked, this, [this] { loadPictures("tsAppezzamento"); });
}

namespace {

// The registry grids and the tab each belongs to.
struct TabGrid {
  // The tab name must equal the page's object name, because loadPictures receives either this text
  // or the name of the page just shown.
  plat::DbGrid* grid;
  const char* tab;
};

}  // namespace

// Ties the name boxes beside the lists to the current row of their query, then hooks up the
// pictures. The boxes follow the row by themselves; the pictures need the clicks and key releases
// wired below.
void TfrmMainMenuTerreni::setupRowViews() {
  struct Box {
    plat::DbEdit* edit;
    const char* query;
    const char* field;
  };
  const QList<Box> boxes = {{ui->NOME_AZ, "SQLAzienda", "NOME"},
                            {ui->NOME_LU, "SQLLuogo", "NOME"},
                            {ui->NOME_PO, "SQLPodere", "NOME"},
                            {ui->LUOGO_NOME_PO, "SQLPodere", "LUOGO_NOME"},
                            {ui->AZIENDA_NOME_PO, "SQLPodere", "AZIENDA_NOME"},
                            {ui->NOME_APZ, "SQLAppezzamento", "NOME"},
                            {ui->LUOGO_NOME_APZ, "SQLAppezzamento", "LUOGO_NOME"},
                            {ui->PODERE_NOME_APZ, "SQLAppezzamento", "PODERE_NOME"},
                            {ui->AZIENDA_NOME_APZ, "SQLAppezzamento", "AZIENDA_NOME"}};
  for (const Box& b : boxes) {
    b.edit->setDataSource(&Q(b.query));
    b.edit->setDataField(b.field);
  }
  // Where a single picture sets the column beside the summary, the name stands
  // above both, across their width: in that column it was cut after a dozen letters.
  for (auto [row, fields, name] : {std::tuple{ui->layRowAzienda, ui->layFieldsAzienda, ui->NOME_AZ},
                                   std::tuple{ui->layRowLuogo, ui->layFieldsLuogo, ui->NOME_LU}}) {
    // The row's parent is the layout around it. If that is not a box layout the cast gives null
    // and the name stays where the form put it.
    auto* panel = qobject_cast<QBoxLayout*>(row->parent());
    if (!panel) continue;
    // Removing the widget from the layout does not delete it, so the same box can be inserted at
    // the row's index, which pushes the row down by one.
    fields->removeWidget(name);
    panel->insertWidget(panel->indexOf(row), name);
  }
  // Pictures follow the row chosen by a click or by the arrow keys.
  for (const TabGrid& g : {TabGrid{ui->DBGAziende, "tsAzienda"}, TabGrid{ui->DBGLuogo, "tsLuogo"},
                           TabGrid{ui->DBGPodere, "tsPodere"}, TabGrid{ui->DBGAppezza, "tsAppezzamento"}}) {
    const QString tab = g.tab;
    connect(g.grid, &QAbstractItemView::clicked, this, [this, tab] { loadPictures(tab); });
    g.grid->installEventFilter(this);
  }
  // Any other button of these navigators moves away from the pictured row.
  connect(ui->dbNavLuogo, &DbNavigator::clicked, this, [this] { ui->imgLocalita->clear(); });
  connect(ui->DBNavPodere, &DbNavigator::clicked, this, [this] {
    for (QLabel* l : {ui->imgPodereAzienda, ui->imgPodereLocalita, ui->imgPoderePodere}) l->clear();
  });
}

// The sum is read on release: at the press the grid has not yet changed its selection.
void TfrmMainMenuTerreni::sumOnRelease(plat::DbGrid* grid, QLabel* label) {
  // Mouse events of a scrolling view arrive at its viewport, not at the grid, so the viewport is
  // both the watched object and the key by which eventFilter finds grid and label.
  sumViews_.insert(grid->viewport(), {grid, label});
  grid->viewport()->installEventFilter(this);
}

// Serves the combos, the grids, their viewports and the reset icon in one place. Only Shift+Escape
// in a lookup combo is swallowed; everything else is passed on, so the widgets still handle their
// own events.
bool TfrmMainMenuTerreni::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->cbFilterByAppezzamento && e->type() == QEvent::Show && !ui->cbFilterByAppezzamento->listSource())
    ui->cbFilterByAppezzamento->setListSource(&Q("SQLAppezzamento"));
  if (e->type() == QEvent::MouseButtonRelease) {
    // Only viewports registered by sumOnRelease are found here; a release on any other watched
    // widget falls through.
    const auto it = sumViews_.constFind(watched);
    if (it != sumViews_.constEnd()) {
      // After the view's own handling of this release.
      const auto [grid, label] = *it;
      QMetaObject::invokeMethod(this, [=, this] { multiSelectRow(grid, label); }, Qt::QueuedConnection);
    }
  }
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Null for the grids and the icon, which lets their Escape key pass untouched.
    auto* cb = qobject_cast<plat::DbLookupCombo*>(watched);
    if (cb && k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
      // Emptied as by the user: its filter handler runs.
      cb->setKeyValue({});
      return true;
    }
  }
  if (watched == ui->imgResetFiltro && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
    showResetIcon(e->type() == QEvent::Enter ? StileIconeSEL : StileIcone);
  // On release of the arrow key the grid has already moved, so the pictures match the new row; at
  // the press they would still be those of the old one.
  if (e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down)
      for (const TabGrid& g : {TabGrid{ui->DBGAziende, "tsAzienda"}, TabGrid{ui->DBGLuogo, "tsLuogo"},
                               TabGrid{ui->DBGPodere, "tsPodere"}, TabGrid{ui->DBGAppezza, "tsAppezzamento"}})
        if (watched == g.grid) loadPictures(g.tab);
  }
  return QDialog::eventFilter(watched, e);
}

// Writes the total of SUPERFICIE_VITATA over the selected rows. It does nothing unless the button
// toggled last reads as on or multiSelPC is set. With no row selected the label keeps its former
// text.
void TfrmMainMenuTerreni::multiSelectRow(plat::DbGrid* grid, QLabel* label) {
  if (btMultiCaption != kMultiOn && !multiSelPC) return;
  const QList<int> rows = grid->selectedRows();
  if (rows.isEmpty()) return;
  label->setText(terreni::SelectionSumText(grid->selectedValues("SUPERFICIE_VITATA")));
  label->show();
}

// Flips the mode by the button's caption: "+ Selezione Multipla" turns it on, any other text turns
// it off, hides the hint and the sum, and puts the grid back to single selection.
void TfrmMainMenuTerreni::AttivaDisattivaSelezioneMultipla(QPushButton* button, plat::DbGrid* grid, QLabel* label) {
  // The plots are the fallback of this chain, so a button added for another list needs its own
  // branch before them.
  QLabel* hint = button == ui->btnSelMultiplaAziende   ? ui->lbMPAziende
                 : button == ui->btnSelMultiplaLocalita ? ui->lbMPLuoghi
                 : button == ui->btnSelMultiplaPodere   ? ui->lbMPPoderi
                                                        : ui->lbMPAppezza;
  if (button->text() != kMultiOff) {
    hint->setVisible(false);
    label->setText("...");
    label->setVisible(false);
    button->setText(kMultiOff);
    grid->setMultiSelect(false);
  } else {
    hint->setVisible(true);
    button->setText(kMultiOn);
    grid->setMultiSelect(true);
  }
  // Must be stored before the sum below, since multiSelectRow reads it to decide whether to add up
  // at all.
  btMultiCaption = button->text();
  // The rows already chosen give the label its first sum.
  if (btMultiCaption == kMultiOn) multiSelectRow(grid, label);
}

// Reads the list again after the editor closes, unless the row still carries unsaved changes.
void TfrmMainMenuTerreni::openFormAzienda() {
  DbQuery& q = Q("SQLAzienda");
  OpenAzienda(this, ui->DBGAziende, q, "PROPRIA");
  if (q.Active() && !q.modified()) q.Refresh();
}

void TfrmMainMenuTerreni::OpenFormLuogo() { OpenLuogo(this, ui->DBGLuogo); }

// Keeps a copy of the current plot as the delete's point of comparison. It is emptied first, so an
// early return or a failed read leaves no copy of the previous plot; deleteLandRow then falls back
// to the row as the list shows it.
void TfrmMainMenuTerreni::notePlotRead() {
  plotRead_.clear();
  DbQuery& q = Q("SQLAppezzamento");
  if (!q.Active() || q.IsEmpty() || q.RecNo() < 1 || q.modified()) return;
  try {
    plotRead_ = editedrows::Stored("APPEZZAMENTO", q.FieldByName("ID").asInteger());
  } catch (const DbError&) {
    return;  // the delete then compares the row as it reads it at the time
  }
  // The stored row supplies the columns the list does not hold, and the list's values then replace
  // their stored counterparts. If the list shows a surface of 100 and another user has since
  // stored 120, the copy keeps 100, so the delete notices the difference.
  if (plotRead_.isEmpty()) return;
  // What the list shows stays as it was listed: a change since is found too.
  for (const QString& c : PlotListColumns())
    if (plotRead_.contains(c)) plotRead_.insert(c, q.FieldByName(c).value());
}

namespace {

// Dependants first, then the list columns of treatments and work; the
// question, the row (unless another user changed or deleted it since the list
// read it: read, else the row as the list shows it), its documents and alerts
// in one transaction; cached pictures after the commit. The list is read
// again whatever became of it.
bool deleteLandRow(DbQuery& q, const QString& table, const QString& description, const QString& listColumn,
                   const std::function<void(int)>& remove, const QVariantMap& read = {}) {
  // The key is taken before any check, because the refresh at the end may move the query to
  // another row.
  const int id = q.FieldByName("ID").asInteger();
  if (terreni::HasDependants(table, id)) {
    plat::ShowMessage(kBusy);
    return false;
  }
  // idBusy gets four tables and as many column names, hence the column repeated: LUOGHI_IDS
  // becomes the same name four times, joined by commas. Companies pass an empty column and skip
  // this check.
  if (!listColumn.isEmpty() &&
      idBusy("TRATTAMENTI,TRATTAMENTI_PROG,LAVORAZIONI,LAVORAZIONI_PROG",
             QStringList(4, listColumn).join(','), QString::number(id)))
    return false;
  // The removal runs inside this call, so capturing remove by reference is enough. The answer
  // tells the callers whether the row is really gone.
  const bool done =
      inuse::DeleteRecord({table, id, description, {}, read.isEmpty() ? editedrows::Shown(q, table) : read,
                           [&remove, id] { remove(id); }});
  try {
    // A failed refresh is swallowed on purpose: the deletion has been decided by then, and its
    // result must still reach the caller.
    if (q.Active()) q.Refresh();
  } catch (const DbError&) {
  }
  return done;
}

}  // namespace

// Passes no list column, so a company is checked only for dependants. Its picture is cleared only
// after a real deletion; the other three methods clear theirs on either outcome.
bool TfrmMainMenuTerreni::deleteAzienda() {
  DbQuery& q = Q("SQLAzienda");
  const bool done = deleteLandRow(q, "AZIENDA", "L'Azienda " + q.FieldByName("NOME").asString(), {},
                                  [](int id) { landregistryrows::RemoveCompany(id); });
  if (done) ui->imgAzienda->clear();
  return done;
}

// The name is read for the question before anything is deleted, while the row is still current.
bool TfrmMainMenuTerreni::deleteLuogo() {
  DbQuery& q = Q("SQLLuogo");
  const bool done = deleteLandRow(q, "LUOGO", "La Località " + q.FieldByName("NOME").asString(), "LUOGHI_IDS",
                                  [](int id) { landregistryrows::RemovePlace(id); });
  ui->imgLocalita->clear();
  return done;
}

bool TfrmMainMenuTerreni::deletePodere() {
  DbQuery& q = Q("SQLPodere");
  const bool done = deleteLandRow(q, "PODERE", "Il Podere " + q.FieldByName("NOME").asString(), "PODERI_IDS",
                                  [](int id) { landregistryrows::RemoveEstate(id); });
  for (QLabel* l : {ui->imgPodereAzienda, ui->imgPodereLocalita, ui->imgPoderePodere}) l->clear();
  return done;
}

// Adds two things to the common deletion: the plot's row pieces are compared and removed along
// with it, and the lists that total the plots are read again.
bool TfrmMainMenuTerreni::deleteAppezzamento() {
  DbQuery& q = Q("SQLAppezzamento");
  // The plot's row pieces as the rows tab shows them (as stored now when it
  // was never shown): pieces another user changed, deleted or added since
  // keep the plot.
  const int plot = q.FieldByName("ID").asInteger();
  QList<QVariantMap> pieces;
  DbQuery& rows = Q("SQLSubfilare");
  if (rows.Active()) {
    // The open list holds the pieces of many plots, so those of this plot are picked out. When the
    // list was never opened they come straight from storage, and a failure there gives up the
    // deletion, since there would be nothing to compare with.
    for (const QVariantMap& r : editedrows::ShownRows(rows, "SUBFILARE"))
      if (r.value("APPEZZAMENTO").toInt() == plot) pieces << r;
  } else if (!Guard([&] { pieces = editedrows::StoredRows("SUBFILARE", "APPEZZAMENTO", plot, {}); })) {
    return false;
  }
  // Inside the transaction the pieces are compared first, then removed, and the plot goes last, so
  // no piece is left pointing to a missing plot. The noted row is handed over only if its key is
  // this plot's, and as a copy, because the refresh in deleteLandRow makes notePlotRead replace
  // plotRead_.
  const bool done = deleteLandRow(
      q, "APPEZZAMENTO", "L'Appezzamento " + q.FieldByName("NOME").asString(), "APPEZZAMENTI_IDS", [&pieces](int id) {
        // The rows of a plot's subdivision go with the plot.
        landregistryrows::DependantsUnchanged("SUBFILARE", "APPEZZAMENTO", id, pieces);
        landregistryrows::RemovePlotRowPieces(id);
        appezzamentorows::Remove(id);
      },
      plotRead_.value("ID").toInt() == plot ? plotRead_ : QVariantMap());
  // The lists that sum the plots show their totals without it.
  if (done)
    for (const char* sums : {"SQLSubfilare", "SQLPodere", "SQLLuogo", "SQLAzienda"})
      Guard([&] {
        // Every list has its own Guard, so one that fails to refresh does not keep the others from
        // showing new totals. Closed lists are left closed.
        DbQuery& list = Q(sums);
        if (list.Active()) list.Refresh();
      });
  for (QLabel* l : {ui->imgAppezzamentoAzienda, ui->imgAppezzamentoColtura, ui->imgAppezzamentoAppezzamento})
    l->clear();
  return done;
}

// Loads the pictures for the current row of the list named by its tab. Other names, such as the
// row pieces' tab, match no branch and load nothing, and an empty list returns before its fields
// are read.
void TfrmMainMenuTerreni::loadPictures(const QString& tabName) {
  try {
    if (tabName == "tsAzienda") {
      DbQuery& q = Q("SQLAzienda");
      if (q.IsEmpty()) return;
      const int id = q.FieldByName("ID").asInteger();
      loadImgDB(ui->imgAzienda, AccountUtente, "AZIENDA", id, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
    } else if (tabName == "tsLuogo") {
      DbQuery& q = Q("SQLLuogo");
      if (q.IsEmpty()) return;
      // A place is asked for with 0 where estates and plots pass their company's key, and a
      // company passes its own key twice.
      loadImgDB(ui->imgLocalita, AccountUtente, "LUOGO", 0, q.FieldByName("ID").asInteger(), "png", "IMG1");
    } else if (tabName == "tsPodere") {
      DbQuery& q = Q("SQLPodere");
      if (q.IsEmpty()) return;
      const int azi = q.FieldByName("AZIENDA").asInteger();
      // The company's picture is requested only when its file format is known, since the format is
      // one of the arguments of the load.
      if (!q.FieldByName("FORMATO_FILE").isNull())
        loadImgDB(ui->imgPodereAzienda, AccountUtente, "AZIENDA", azi, azi, q.FieldByName("FORMATO_FILE").value(),
                  "IMG1");
      loadImgDB(ui->imgPodereLocalita, AccountUtente, "LUOGO", 0, q.FieldByName("LUOGO").asInteger(), "png", "IMG1");
      loadImgDB(ui->imgPoderePodere, AccountUtente, "PODERE", azi, q.FieldByName("ID").asInteger(), "png", "IMG1");
    } else if (tabName == "tsAppezzamento") {
      DbQuery& q = Q("SQLAppezzamento");
      if (q.IsEmpty()) return;
      const int azi = q.FieldByName("AZIENDA").asInteger();
      if (!q.FieldByName("FORMATO_FILE").isNull())
        loadImgDB(ui->imgAppezzamentoAzienda, AccountUtente, "AZIENDA", azi, azi,
                  q.FieldByName("FORMATO_FILE").value(), "IMG1");
      // The crop's picture is looked up by the crop type's text, not by a record key as the others
      // are.
      loadImgNAME(ui->imgAppezzamentoColtura, {}, q.FieldByName("TIPO_COLTURA").asString(), "TC");
      loadImgDB(ui->imgAppezzamentoAppezzamento, AccountUtente, "APPEZZAMENTO", azi, q.FieldByName("ID").asInteger(),
                "png", "IMG1");
    }
  } catch (const DbError&) {
    // A missing picture leaves its control empty.
  }
}

// Opens the row pieces the first time they are needed; later calls return at once.
void TfrmMainMenuTerreni::openRowPieces() {
  DbQuery& q = Q("SQLSubfilare");
  if (q.Active()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    ensureOpen(q);
  } catch (...) {
    // Override cursors stack up, so the wait cursor must be taken off on the failing path too, or
    // it would stay for the whole application. The error then travels on to the caller.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

// The grid's parent is the tab page itself. Making it current runs tabChanged, which opens the
// list if needed.
void TfrmMainMenuTerreni::showRowPieces() { ui->pgArchivi->setCurrentWidget(DBGFilari->parentWidget()); }

bool TfrmMainMenuTerreni::summaryShown() const {
  const QWidget* page = ui->pgArchivi->currentWidget();
  return page == ui->tsAzienda || page == ui->tsLuogo || page == ui->tsPodere || page == ui->tsAppezzamento;
}

// Brings filters, summary and pictures in line with the tab just shown. The statistics tab takes
// its own path and returns early.
void TfrmMainMenuTerreni::tabChanged(int index) {
  QWidget* page = ui->pgArchivi->widget(index);
  // Guarded so that a failed read still lets the rest of the tab change run.
  if (page == DBGFilari->parentWidget()) Guard([this] { openRowPieces(); });
  // Must be worked out before lastTab_ is overwritten on the next line. The test for a negative
  // index covers the first call, when there is no earlier tab.
  const bool fromStats = lastTab_ >= 0 && ui->pgArchivi->widget(lastTab_) == ui->tsStatistiche;
  lastTab_ = index;
  if (page == ui->tsStatistiche) {
    fgChart = true;
    // On the statistics page the filter panel accompanies the global statistic only.
    ui->pnlFiltri->setVisible(ui->rbGlobale->isChecked());
    ui->imgStampa->setVisible(false);
    // A page first shown draws its first statistic rather than opening empty.
    if (!ui->rbGlobale->isChecked() && !ui->rbSuperfici->isChecked() && !ui->rbFilari->isChecked())
      ui->rbGlobale->click();
    return;
  }
  // Undoes what entering the statistics changed. Coming from there without keepFilters_, the
  // filter combos are not set up anew.
  if (fromStats) {
    fgChart = false;
    ui->pnlFiltri->setVisible(true);
    ui->imgStampa->setVisible(true);
  }
  if (keepFilters_)
    showCombos(page->objectName());
  else if (!fromStats)
    showCB(page->objectName());
  // A summary left stale while no tab showed one.
  if (summaryStale_ && summaryShown()) riepilogo();
  loadPictures(page->objectName());
}

// Starts each opening with no filters and on the crop plan. A spontaneous event comes from the
// window system, for instance when a minimised window is restored, and must not throw away the
// user's filters.
void TfrmMainMenuTerreni::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  multiSelPC = false;
  fgChart = false;
  filtersOff({"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"});
  // Setting a combo's key runs its filter handler, so the flag marks these four changes as the
  // window's own.
  busy_ = true;
  for (plat::DbLookupCombo* cb :
       {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento})
    cb->setKeyValue({});
  busy_ = false;
  // Changing the page runs tabChanged through its signal, but the signal stays silent when the
  // plan is already current; the other branch then calls it directly.
  if (ui->pgArchivi->currentWidget() != ui->tsPianoColturale)
    ui->pgArchivi->setCurrentWidget(ui->tsPianoColturale);
  else
    tabChanged(ui->pgArchivi->currentIndex());
  // The filters read again here may ask for more than the window opened with.
  plat::FitToFilledRows(this);
}

void TfrmMainMenuTerreni::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The next window opens as this one was left.
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

// Accepting and rejecting the dialog both end here. The filters go before the dialog finishes, so
// whoever uses these lists next finds them whole.
void TfrmMainMenuTerreni::done(int r) {
  filtersOff(kShared);
  // A list with unsaved changes stays open, since closing it would drop them.
  for (DbQuery* q : readHere_)
    if (q->Active() && !q->modified()) q->Close();
  readHere_.clear();
  QDialog::done(r);
}

bool TfrmMainMenuTerreni::onPlanTab() const { return ui->pgArchivi->currentWidget() == ui->tsPianoColturale; }
