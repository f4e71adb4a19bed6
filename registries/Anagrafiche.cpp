/*
 * Builds the registry window, tabs of grids over shared queries reached by name, with bound edits,
 * editors on double click and pictures that follow the current row. The constructor opens the
 * queries, then sets up grids, navigators, filters, panel and portal, and connects the tab changes
 * last. Showing the window clears the first-visit flags and goes to the first tab; tabShown then
 * does the work of a tab when it is first looked at. Row moves reach the picture refreshers by two
 * ways, the click signal and the key events that eventFilter looks up in moves_.
 */
#include "Anagrafiche.h"

#include <QDir>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <algorithm>

#include "AccountSql.h"
#include "AnagraficheData.h"
#include "AnagraficheHub.h"
#include "CFP.h"
#include "CliFor.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "DocumentiSel.h"
#include "Installation.h"
#include "Messages.h"
#include "Modules.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "ReadTogether.h"
#include "RecordEditor.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "Alerts.h"
#include "ui_Anagrafiche.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

using hub::HasRows;
using hub::KeyOf;
using hub::Q;
using hub::SetFilterOn;

// The order matters: the queries are opened before the set-up calls attach grids and edits to
// them, and tab changes are connected after those calls, so a change of tab during set-up does not
// run first-visit work on a half-built window.
TfrmAnagrafiche::TfrmAnagrafiche(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAnagrafiche>()) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbStabilimento, ui->cbFilterByAziendaOPE});
  // FormSize lives outside the window and is written by resizeEvent, so a new window takes over
  // the maximized or normal state of the last one.
  setWindowState(FormSize);
  RecordEditor::Guard([this] {
    // Lives until the lambda ends and so spans the whole loop of opens; moved into the loop it
    // would cover one open at a time.
    const ReadTogether lists;
    for (const char* name : {"SQLAzienda", "SQLOperatori", "SQLCliFor", kSQLAttrezzature, "SQLTipoColtura",
                             "SQLTipoLavo", kSQLHardware, "SQLLuogo", kSQLAtr40})
      CustomOpenQuery(Q(name));
  });
  setupGrids();
  setupNavigators();
  setupFilters();
  setupPanel();
  setupPortal();
  connect(ui->pgArchivi, &QTabWidget::currentChanged, this, &TfrmAnagrafiche::tabShown);
  for (plat::ImageBox* icon : {ui->imgResetOPE, ui->imgResetAtr, ui->imgResetLavo})
    icon->loadFromFile(QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/116_" + StileIcone + ".png"));
  for (plat::ImageBox* icon : {ui->imgStampa, ui->imgStampaATR, ui->imgStampaCliFor})
    icon->loadFromFile(QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Stampa_" + StileIcone + ".png"));
  // Installed for the hover pictures: eventFilter swaps the file on Enter and Leave.
  for (QWidget* icon : {static_cast<QWidget*>(ui->imgResetOPE), static_cast<QWidget*>(ui->imgResetAtr),
                        static_cast<QWidget*>(ui->imgResetLavo), static_cast<QWidget*>(ui->imgStampa),
                        static_cast<QWidget*>(ui->imgStampaATR), static_cast<QWidget*>(ui->imgStampaCliFor)})
    icon->installEventFilter(this);
}

TfrmAnagrafiche::~TfrmAnagrafiche() = default;

// ---------------------------------------------------------------- grids

void TfrmAnagrafiche::setupGrids() {
  // One entry per grid. Fields and titles are parallel lists, so the third title, "N.Poderi",
  // heads the third field, PODERE_COUNT, and a column is added or moved in both. The titles are
  // more than captions: the colour rules for customers and machines below are given the column's
  // title, so renaming one here has to be matched in those rules.
  struct G {
    DbGrid* grid;
    QString query;
    QStringList fields, titles;
  };
  const QList<G> grids = {
      {ui->DBGAziende, "SQLAzienda",
       {"NOME", "NOME_BREVE", "PODERE_COUNT", "APPEZZAMENTO_COUNT", "APPEZZAMENTO_SUPERFICIE_VITATA", "FILARE_COUNT",
        "FILARE_LUNGHEZZA", "BIO", "SQNPI", "SCARICA_FITO"},
       {"Descrizione", "Desc.Breve", "N.Poderi", "N.Appezz.ti", "Sup. Coltivata", "N.Filari", "Lung. Filari",
        "AZ. BIO", "AZ. SQNPI", "Mag.Fito"}},
      {ui->DBGOperatori, "SQLOperatori",
       {"COGNOME", "NOME", "NOME_AZ", "TIPO_OPERATORE", "TELEFONO", "USERNAME", "PASSWD", "DATA_NASCITA",
        "DATA_SCAD_PAT_FITO", "PATENTI"},
       {"Cognome", "Nome", "Azienda", "Tipo Operatore", "Telefono", "UserName APP", "Pwd APP", "Data Nascita",
        "Scad.Pat.Fito", "Patenti"}},
      {ui->DBGCliFor, "SQLCliFor",
       {"DENOMINAZIONE", "TIPO", "FATTURATO_TOT", "FATTURATO_ANNO", "SALDO", "LOCALITA", "PROVINCIA", "REFERENTE",
        "TELEFONO", "CELL"},
       {"Descrizione", "Tipo", "Fatturato TOT", "Fatturato Anno", "SALDO", "Località", "Prov", "Referente",
        "Telefono", "Cellulare"}},
      {ui->DBGAttrezzatura, kSQLAttrezzature,
       {"TIPO_ATTREZZATURA", "DESCRIZIONE", "MARCA", "NOME_AZ", "NOME_AZ_CONCESSO_USO", "MODELLO", "TARGA"},
       {"Tipo", "Descrizione", "Marca", "Azienda", "Conc. A", "Modello", "Targa"}},
      {ui->dbgSelDoc, "SQLSelDoc", {"TIPO_DOCUMENTO", "DATA_SCADENZA", "IMPORTO"}, {"Tipo Doc.", "Data Scad.", "Importo"}},
      {ui->dbgManu, kSQLManu, {"NOME_BREVE", "DATA_DOC", "NUMERO_DOC", "TOT_MANUTENZIONI"},
       {"Fornitore", "Data Doc.", "N.Doc", "Importo"}},
      {ui->DBGTipoColtura, "SQLTipoColtura",
       {"NOME", "TIPO_IMPIANTO", "DISTANZA_PIANTE", "DISTANZA_FILARI", "N_PIANTE_HA"},
       {"Descrizione", "Tipo Impianto", "Dist Piante", "Dist Filari", "Piante HA"}},
      {ui->dbgVarietaColtura, "SQLVarietaColt", {"NOME_VARIETA", "NOME_TIPO_COLTURA", "NOME_CLONE"},
       {"Descrizione", "Tipo Coltura", "Clone"}},
      {ui->dbgFasiF, "SQLFasiFenologiche", {"NOME", "NOME_TCOLTURA", "DA_GG_MESE", "A_GG_MESE"},
       {"Descrizione", "Tipo Coltura", "Da Data", "A Data"}},
      {ui->dbgAvversita, "SQLAvversitaANA", {"NOME", "NOME_COLTURA"}, {"Descrizione", "Tipo Coltura"}},
      {ui->dbgTipoLavo, "SQLTipoLavo",
       {"NOME", "TIPO_LAVORAZIONE", "SOGG_A_TRATTRICE", "TIPO_ATTREZZATURA", "TIPO_PRODOTTO", "ORE_HA_STIMATE",
        "VELO_HA_STIMATA", "PREZZO_ORA", "PREZZO_HA", "ALIVA"},
       {"Descrizione", "Lav.Tipo", "Trattrice", "Attrezzatura", "Prodotto", "Ore Ha", "Veloc. Ha", "Prezzo ORA",
        "Prezzo HA", "Iva %"}},
      {ui->dbgHdw, kSQLHardware,
       {"DESCRIZIONE", "MODELLO", "DATA_INSTALLAZIONE", "NOME_AZ", "NOME_LUOGO", "CODICE", "ATTIVO"},
       {"Descrizione", "Modello", "Installazione", "Azienda", "Luogo", "Cod.", "Attiva"}},
  };
  for (const G& g : grids) {
    g.grid->setDataSource(&Q(g.query));
    g.grid->setColumns(g.fields, g.titles);
  }
  // Without edit triggers a double click cannot start editing in the cell and is left to open the
  // crop editors connected below.
  for (DbGrid* g : {ui->DBGTipoColtura, ui->dbgVarietaColtura, ui->dbgFasiF, ui->dbgAvversita})
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Companies and operators keep the query's own order.
  ui->DBGAziende->setSortOnTitleClick(false);
  ui->DBGOperatori->setSortOnTitleClick(false);
  // These are the grids handed to KeepColumnsProportion just below; DBGOperatori is not among
  // them.
  sizedGrids_ = {ui->DBGAziende, ui->DBGCliFor, ui->DBGAttrezzatura, ui->dbgTipoLavo, ui->dbgHdw, ui->DBGTipoColtura,
                 ui->dbgVarietaColtura, ui->dbgAvversita, ui->dbgFasiF, ui->dbgManu, ui->dbgSelDoc};
  // Each grid rescales from the width it had when last seen: a grid on a tab
  // not yet shown has no width of its own to start from.
  for (DbGrid* g : sizedGrids_) KeepColumnsProportion(g);
  // While the portal is hidden its choice stays at the top, not mid-page.
  ui->layA40->setAlignment(ui->layA40T, Qt::AlignTop);

  SetColorGrid(ui->DBGAziende, "ATTIVA", "BOOLEAN", "AZIENDA");
  SetColorGrid(ui->DBGOperatori, "DATA_FINE_RAPPORTO", "DEADLINE", "OPERATORI");
  SetColorGrid(ui->dbgHdw, "ATTIVO", "BOOLEAN", "HARDWARE");
  SetColorGrid(ui->dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  // The colour has to be set before DefaultDrawColumnCell, which paints the cell with it. TIPO is
  // trimmed so that padding does not spoil the comparison, and a null balance counts as 0.0.
  // Without a row to read, the cell keeps its default colour.
  ui->DBGCliFor->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.query() && !cell.query()->IsEmpty()) {
      const QVariant saldo = cell.value("SALDO");
      cell.fontColor = anag::CliForCellColor(cell.column.title(), cell.value("TIPO").toString().trimmed(),
                                             saldo.isNull() ? 0.0 : saldo.toDouble());
    }
    cell.DefaultDrawColumnCell();
  });
  // Besides the title, the rule gets the machine's own colour, that of the company it is lent to,
  // and whether it has been sold, which is told by DATA_VENDITA being filled.
  ui->DBGAttrezzatura->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.query() && !cell.query()->IsEmpty())
      cell.fontColor = anag::AttrezzaturaCellColor(cell.column.title(), cell.value("COLORE").toString(),
                                                   cell.value("COLORE_AZ_CONCESSO_USO").toString(),
                                                   !cell.value("DATA_VENDITA").isNull());
    cell.DefaultDrawColumnCell();
  });

  // The edits are tied to fields of the same shared query that the grid shows, so grid and edits
  // stand on one current row.
  reg::BindEdits(Q("SQLOperatori"), {{ui->eCognome, "COGNOME"},
                                     {ui->eNome, "NOME"},
                                     {ui->eTipoOperatore, "TIPO_OPERATORE"},
                                     {ui->eRetribuzioneOra, "RETRIBUZIONE_ORA"},
                                     {ui->eCostoOra, "COSTO_ORA"},
                                     {ui->ePrezzoOra, "PREZZO_ORA"},
                                     {ui->eDataScadAssContratto, "DATA_SCAD_ASS_CONTRATTO"}});
  {
    // Wide enough for the longest operator type: a narrower edit shows its end only.
    QLineEdit* e = ui->eTipoOperatore;
    // The longest type is measured in the edit's own font, then 4 pixels and the text margins are
    // added. A text 120 pixels wide with no margins asks for 124, and the style adds its frame on
    // top through sizeFromContents. Being a minimum, the width still lets the layout stretch the
    // edit.
    int longest = 0;
    for (const QString& t : TipiOperatore()) longest = std::max(longest, e->fontMetrics().horizontalAdvance(t));
    const QMargins m = e->textMargins();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const QSize text(longest + 4 + m.left() + m.right(), e->fontMetrics().height());
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, e).width());
  }
  reg::BindEdits(Q("SQLAzienda"), {{ui->eNomeAzienda, "NOME"}});
  reg::BindEdits(Q("SQLCliFor"), {{ui->eDenominazione, "DENOMINAZIONE"}});
  reg::BindEdits(Q(kSQLAttrezzature), {{ui->eDescrizioneAtr, "DESCRIZIONE"}});
  reg::BindEdits(Q(kSQLHardware), {{ui->eDescrizioneHdw, "DESCRIZIONE"},
                                   {ui->eIdHdw, "ID"},
                                   {ui->eCodiceHdw, "CODICE"},
                                   {ui->eNoteHdw, "NOTE"}});

  // Double clicks open the editors.
  connect(ui->DBGAziende, &QAbstractItemView::doubleClicked, this, [this] { openAzienda(); });
  connect(ui->DBGOperatori, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& q = Q("SQLOperatori");
    if (!HasRows(q)) return;
    // Opened browsing: the editor puts the row into edit at the first change.
    OpenOperatori(this, ui->DBGOperatori);
    // The summary does not read the grid, so it is built again here; otherwise a change made in
    // the editor would not show in it.
    btRiepilogoOPEClick();
  });
  // The false is the inserimento argument: the current row is opened and no new one is started.
  // openFase and OpenTipoLavo below take it the same way.
  connect(ui->DBGCliFor, &QAbstractItemView::doubleClicked, this, [this] { openCliFor(false); });
  connect(ui->DBGAttrezzatura, &QAbstractItemView::doubleClicked, this, [this] {
    openModuleOn("Attrezzatura", Q(kSQLAttrezzature));
    // The filter's list of types is filled again because the editor may have brought in a type
    // that it does not hold yet.
    RecordEditor::Guard([this] { FillCBTipo(ui->cbTipoATR, "ATTREZZATURE", "TIPO_ATTREZZATURA"); });
  });
  connect(ui->DBGTipoColtura, &QAbstractItemView::doubleClicked, this,
          [this] { openInPosition("TfrmTipoColtura", Q("SQLTipoColtura"), ui->pgArchivi); });
  connect(ui->dbgVarietaColtura, &QAbstractItemView::doubleClicked, this,
          [this] { openInPosition("TfrmColtura", Q("SQLVarietaColt"), ui->dbgVarietaColtura); });
  connect(ui->dbgAvversita, &QAbstractItemView::doubleClicked, this,
          [this] { openInPosition("TfrmAvversita", Q("SQLAvversitaANA"), ui->dbgVarietaColtura); });
  connect(ui->dbgFasiF, &QAbstractItemView::doubleClicked, this, [this] { openFase(false); });
  connect(ui->dbgTipoLavo, &QAbstractItemView::doubleClicked, this, [this] { OpenTipoLavo(false); });
  connect(ui->dbgHdw, &QAbstractItemView::doubleClicked, this, [this] { openModuleOn("Hardware2", Q(kSQLHardware)); });

  // Moving in a grid refreshes the pictures of its record.
  onGridMove(ui->DBGAziende, [this] { UpdateImgAzienda(); });
  onGridMove(ui->DBGOperatori, [this] { UpdateImgOperatore(); });
  // This refresh runs on clicks and on the Up and Down keys, while the panel hangs on the
  // selection model below and so sees other moves too. A Qt view gets a new selection model when
  // its model is set, so that connection has to stay after the loop that attaches the queries.
  onGridMove(ui->DBGAttrezzatura, [this] { UpdateImgATR(); });
  // Any move (page keys, home/end, a filter) must not leave the panel on another machine.
  connect(ui->DBGAttrezzatura->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { followMachine(); });
  onGridMove(ui->DBGTipoColtura, [this] { RefreshTipoColtura(); });
  onGridMove(ui->dbgFasiF, [this] { UpdateImgFasi(); });
  onGridMove(ui->dbgHdw, [this] { UpdateImgHardware(); });
}

// Registers one callback for two ways of moving: clicks call it through the signal, keys through
// eventFilter, which finds it in moves_ by the grid. Meant to be called once per grid: a second
// call would replace the callback for the keys but add another one for the clicks.
void TfrmAnagrafiche::onGridMove(DbGrid* grid, std::function<void()> refresh) {
  moves_.insert(grid, refresh);
  grid->installEventFilter(this);
  connect(grid, &QAbstractItemView::clicked, this, [refresh] { refresh(); });
}

// One filter serves the grids, the customer search box and the icons. Return, Enter and Delete in
// the search box are consumed; the other events go on to QDialog, also after they have refreshed a
// picture.
bool TfrmAnagrafiche::eventFilter(QObject* o, QEvent* e) {
  // The release is used rather than the press because the filter sees a press before the grid
  // does: the current row would still be the old one.
  if (e->type() == QEvent::KeyRelease && moves_.contains(o)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) moves_.value(o)();
  }
  if (o == ui->eDescCliFor && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Key_Enter is the one on the numeric keypad. The event is consumed because QDialog would
    // otherwise take it as a press of its default button and could close the window.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FiltraCliFor();
      return true;
    }
    // Delete empties the whole box instead of removing one character, and filters at once so that
    // the list matches the empty text.
    if (key == Qt::Key_Delete) {
      ui->eDescCliFor->clear();
      FiltraCliFor();
      return true;
    }
  }
  // The icons change with the mouse over them.
  if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
    auto* icon = qobject_cast<plat::ImageBox*>(o);
    // Grids and the search box can get Enter and Leave as well; for them the cast gives null and
    // nothing is loaded.
    if (icon) {
      // The file name is made of the icon's kind and the style: the mouse entering imgStampa loads
      // "Stampa_" with StileIconeSEL, and leaving it loads "Stampa_" with StileIcone again.
      const QString style = e->type() == QEvent::Enter ? StileIconeSEL : StileIcone;
      const bool reset = icon == ui->imgResetOPE || icon == ui->imgResetAtr || icon == ui->imgResetLavo;
      icon->loadFromFile(QDir(ProgramFolder()).filePath(QString("ProgramImages/IconeProgramma/") +
                                                        (reset ? "116_" : "Stampa_") + style + ".png"));
    }
  }
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- showing

void TfrmAnagrafiche::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. They must not clear the flags or throw the user back to the first tab.
  if (e->spontaneous()) return;
  RecordEditor::Guard([] {
    for (const char* name : {"SQLHardwareApp", kSQLAtr40, "SQLLuogo"})
      CustomOpenQuery(Q(name));
  });
  // Cleared before the tab is changed below, so that tabShown finds the first tab unvisited and
  // does its work again.
  fginiAzi = fginiope = fginiCLiFor = fginiATR = fginiColtura = fginiTL = fginiHDW = false;
  hidePortal();
  // Qt emits currentChanged only when the index really changes, so with the first tab already
  // current tabShown has to be called by hand.
  if (ui->pgArchivi->currentIndex() != 0)
    ui->pgArchivi->setCurrentIndex(0);  // its first-show work runs through the change
  else
    tabShown(0);
}

void TfrmAnagrafiche::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Only the maximized bit counts: minimized or full screen is stored as normal, so that the next
  // window does not open minimized.
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

// Tabs are told apart by object name, so their order in the form does not matter here. Each flag
// goes up before its work: if that work fails, it is not tried again until the window is next
// shown. The hardware tab differs, since its picture is refreshed at each visit and just the list
// of places is filled once.
void TfrmAnagrafiche::tabShown(int index) {
  const QString tab = ui->pgArchivi->widget(index)->objectName();
  RecordEditor::Guard([&] {
    if (tab == "tsAzienda" && !fginiAzi) {
      fginiAzi = true;
      UpdateImgAzienda();
    } else if (tab == "tsOperatori" && !fginiope) {
      fginiope = true;
      // busy_ is up while the code itself fills and clears the combo, which marks these changes as
      // not the user's. It comes down before the summary, which must run after the type has been
      // cleared.
      busy_ = true;
      FillCBTipo(ui->cbTipoOPE, "OPERATORI", "TIPO_OPERATORE");
      ui->cbTipoOPE->setCurrentIndex(-1);
      ui->cbTipoOPE->setEditText({});
      busy_ = false;
      btRiepilogoOPEClick();
      UpdateImgOperatore();
    } else if (tab == "tsCliFor") {
      fginiCLiFor = true;
    } else if (tab == "tsAttrezzature" && !fginiATR) {
      fginiATR = true;
      busy_ = true;
      FillCBTipo(ui->cbTipoATR, "ATTREZZATURE", "TIPO_ATTREZZATURA");
      busy_ = false;
      UpdateImgATR();
    } else if (tab == "tsColtura" && !fginiColtura) {
      fginiColtura = true;
      // Not among the queries the constructor opens, so it is opened here, ahead of the refresh of
      // the crop type.
      CustomOpenQuery(Q("SQLVarietaColCOM"));
      RefreshTipoColtura();
    } else if (tab == "tsTipoLavo" && !fginiTL) {
      fginiTL = true;
      busy_ = true;
      FillCBTipo(ui->cbTipoLav, "TIPOLAVO", "TIPO_LAVORAZIONE");
      busy_ = false;
    } else if (tab == "tsHardware") {
      UpdateImgHardware();
      if (!fginiHDW) {
        fginiHDW = true;
        busy_ = true;
        // The place number with four digits, as every list of places shows it.
        FillIdCombo(ui->cbLuogoHdw, regdata::LuoghiHardwareSQL(), {}, {.code = true});
        busy_ = false;
      }
    }
  });
}

// The window is built anew at each call and lives until exec returns, so its flags and the panel's
// machine start afresh each time.
void OpenAnagrafiche(QWidget* parent) {
  TfrmAnagrafiche dlg(parent);
  dlg.exec();
}
