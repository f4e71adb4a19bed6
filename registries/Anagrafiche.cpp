#include "Anagrafiche.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <QWebEngineView>

#include "AccountSql.h"
#include "AnagraficheData.h"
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
#include "PrintDocGest.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TipoLavo.h"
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

namespace {

DbQuery& Q(const QString& name) { return MDBData->Q(name); }

std::optional<int> keyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  if (k.isNull() || !k.isValid() || k.toInt() <= 0) return std::nullopt;
  return k.toInt();
}

bool hasRows(DbQuery& q) { return q.Active() && !q.IsEmpty(); }

void setFilterOn(DbQuery& q, const QString& text, bool on) {
  if (on) {
    q.setFilter(text);
    q.setFiltered(true);
  } else {
    q.setFiltered(false);
  }
}

const QList<DbNavigator::Btn> kButtons = {DbNavigator::nbFirst,  DbNavigator::nbPrior,  DbNavigator::nbNext,
                                          DbNavigator::nbLast,   DbNavigator::nbInsert, DbNavigator::nbDelete,
                                          DbNavigator::nbEdit,   DbNavigator::nbRefresh};

}  // namespace

TfrmAnagrafiche::TfrmAnagrafiche(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAnagrafiche>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  RecordEditor::Guard([this] {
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
  for (QWidget* icon : {static_cast<QWidget*>(ui->imgResetOPE), static_cast<QWidget*>(ui->imgResetAtr),
                        static_cast<QWidget*>(ui->imgResetLavo), static_cast<QWidget*>(ui->imgStampa),
                        static_cast<QWidget*>(ui->imgStampaATR), static_cast<QWidget*>(ui->imgStampaCliFor)})
    icon->installEventFilter(this);
}

TfrmAnagrafiche::~TfrmAnagrafiche() = default;

// ---------------------------------------------------------------- grids

void TfrmAnagrafiche::setupGrids() {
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
  for (DbGrid* g : {ui->DBGTipoColtura, ui->dbgVarietaColtura, ui->dbgFasiF, ui->dbgAvversita})
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Companies and operators keep the query's own order.
  ui->DBGAziende->setSortOnTitleClick(false);
  ui->DBGOperatori->setSortOnTitleClick(false);
  sizedGrids_ = {ui->DBGAziende, ui->DBGCliFor, ui->DBGAttrezzatura, ui->dbgTipoLavo, ui->dbgHdw, ui->DBGTipoColtura,
                 ui->dbgVarietaColtura, ui->dbgAvversita, ui->dbgFasiF, ui->dbgManu, ui->dbgSelDoc};
  // Each grid rescales from the width it had when last seen: a grid on a tab
  // not yet shown has no width of its own to start from.
  for (DbGrid* g : sizedGrids_) KeepColumnsProportion(g);
  // While the portal is hidden its choice stays at the top, not mid-page.
  ui->layA40->setAlignment(ui->layA40T, Qt::AlignTop);
  ui->layA40T->addStretch();
  // So does the hint under it; the browser takes the page once shown.
  ui->lbAtr40Hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ui->layA40->setStretchFactor(ui->wbAtr40_Edge, 1);
  ui->layA40->addStretch(0);

  SetColorGrid(ui->DBGAziende, "ATTIVA", "BOOLEAN", "AZIENDA");
  SetColorGrid(ui->DBGOperatori, "DATA_FINE_RAPPORTO", "DEADLINE", "OPERATORI");
  SetColorGrid(ui->dbgHdw, "ATTIVO", "BOOLEAN", "HARDWARE");
  SetColorGrid(ui->dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  ui->DBGCliFor->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.query() && !cell.query()->IsEmpty()) {
      const QVariant saldo = cell.value("SALDO");
      cell.fontColor = anag::CliForCellColor(cell.column.title(), cell.value("TIPO").toString().trimmed(),
                                             saldo.isNull() ? 0.0 : saldo.toDouble());
    }
    cell.DefaultDrawColumnCell();
  });
  ui->DBGAttrezzatura->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.query() && !cell.query()->IsEmpty())
      cell.fontColor = anag::AttrezzaturaCellColor(cell.column.title(), cell.value("COLORE").toString(),
                                                   cell.value("COLORE_AZ_CONCESSO_USO").toString(),
                                                   !cell.value("DATA_VENDITA").isNull());
    cell.DefaultDrawColumnCell();
  });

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
    if (!hasRows(q)) return;
    // Opened browsing: the editor puts the row into edit at the first change.
    OpenOperatori(this, ui->DBGOperatori);
    btRiepilogoOPEClick();
  });
  connect(ui->DBGCliFor, &QAbstractItemView::doubleClicked, this, [this] { openCliFor(false); });
  connect(ui->DBGAttrezzatura, &QAbstractItemView::doubleClicked, this, [this] {
    openModuleOn("Attrezzatura", Q(kSQLAttrezzature));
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
  onGridMove(ui->DBGAttrezzatura, [this] { UpdateImgATR(); });
  // Any move (page keys, home/end, a filter) must not leave the panel on another machine.
  connect(ui->DBGAttrezzatura->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { followMachine(); });
  onGridMove(ui->DBGTipoColtura, [this] { RefreshTipoColtura(); });
  onGridMove(ui->dbgFasiF, [this] { UpdateImgFasi(); });
  onGridMove(ui->dbgHdw, [this] { UpdateImgHardware(); });
}

void TfrmAnagrafiche::onGridMove(DbGrid* grid, std::function<void()> refresh) {
  moves_.insert(grid, refresh);
  grid->installEventFilter(this);
  connect(grid, &QAbstractItemView::clicked, this, [refresh] { refresh(); });
}

bool TfrmAnagrafiche::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyRelease && moves_.contains(o)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) moves_.value(o)();
  }
  if (o == ui->eDescCliFor && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FiltraCliFor();
      return true;
    }
    if (key == Qt::Key_Delete) {
      ui->eDescCliFor->clear();
      FiltraCliFor();
      return true;
    }
  }
  // The icons change with the mouse over them.
  if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
    auto* icon = qobject_cast<plat::ImageBox*>(o);
    if (icon) {
      const QString style = e->type() == QEvent::Enter ? StileIconeSEL : StileIcone;
      const bool reset = icon == ui->imgResetOPE || icon == ui->imgResetAtr || icon == ui->imgResetLavo;
      icon->loadFromFile(QDir(ProgramFolder()).filePath(QString("ProgramImages/IconeProgramma/") +
                                                        (reset ? "116_" : "Stampa_") + style + ".png"));
    }
  }
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- editors

void TfrmAnagrafiche::openEditor(const QString& factory, DbGrid* grid) {
  DbQuery* q = grid->dataSource();
  const ModuleFactory make = GetModuleFactory(factory);
  if (!make) {
    if (q && q->modified()) q->Cancel();
    QDialog d(this);
    BuildModulePlaceholder(&d, factory);
    d.exec();
    return;
  }
  OpenForm(make, grid, this);
  if (q && q->Active() && !q->modified()) RecordEditor::Guard([&] { q->Refresh(); });
  grid->viewport()->update();
  if (grid == ui->DBGAziende) UpdateImgAzienda();
}

void TfrmAnagrafiche::openInPosition(const QString& factory, DbQuery& q, QWidget* near) {
  const ModuleFactory make = GetModuleFactory(factory);
  if (!make) {
    if (q.modified()) q.Cancel();
    QDialog d(this);
    BuildModulePlaceholder(&d, factory);
    d.exec();
    return;
  }
  const QPoint at = near->mapToGlobal(QPoint(0, 0));
  OpenFormInPOSITION(make, this, at.x(), at.y(), &q);
}

// The editors of another subsystem still to come open by name on the row the
// hub has located; the hub's list is read again afterwards.
void TfrmAnagrafiche::openModuleOn(const QString& module, DbQuery& q) {
  if (!OpenModule(module, this)) {
    QDialog d(this);
    BuildModulePlaceholder(&d, module);
    d.exec();
  }
  RecordEditor::Guard([&] {
    if (q.modified()) q.Cancel();
    if (q.Active()) q.Refresh();
  });
}

void TfrmAnagrafiche::openFase(bool inserimento) {
  const ModuleFactory make =
      GetModuleFactory(inserimento ? "TfrmFasiFenologicheINSERIMENTO" : "TfrmFasiFenologicheMODIFICA");
  if (!inserimento && !hasRows(Q("SQLFasiFenologiche"))) return;
  if (make) {
    std::unique_ptr<QDialog> f(make(this));
    const QPoint at = ui->dbgVarietaColtura->mapToGlobal(QPoint(0, 0));
    if (!inserimento) f->move(at);
    f->exec();
  } else {
    QDialog d(this);
    BuildModulePlaceholder(&d, "TfrmFasiFenologiche");
    d.exec();
  }
  RecordEditor::Guard([&] {
    DbQuery& fasi = Q("SQLFasiFenologiche");
    if (fasi.Active()) fasi.Refresh();
  });
  UpdateImgFasi();
  ui->dbgFasiF->viewport()->update();
}

void TfrmAnagrafiche::openCliFor(bool inserimento) {
  DbQuery& q = Q("SQLCliFor");
  if (inserimento) {
    if (RecordEditor::Guard([&] { q.Insert(); })) OpenForm<TfrmCliFor>(ui->DBGCliFor, this);
    return;
  }
  if (!hasRows(q) || !checkModificabile(q.FieldByName("ID").asInteger())) return;
  if (RecordEditor::Guard([&] { q.Edit(); })) OpenForm<TfrmCliFor>(ui->DBGCliFor, this);
}

void TfrmAnagrafiche::openAzienda() { openEditor("TfrmAzienda", ui->DBGAziende); }

void TfrmAnagrafiche::OpenTipoLavo(bool inserimento) {
  DbQuery& q = Q("SQLTipoLavo");
  if (!inserimento && !hasRows(q)) return;
  if (!RecordEditor::Guard([&] { inserimento ? q.Insert() : q.Edit(); })) return;
  const QPoint at = ui->dbgTipoLavo->mapToGlobal(QPoint(0, 0));
  // The system's own work types keep their names.
  OpenFormInPOSITION(
      [&q](QWidget* owner) -> QDialog* {
        auto* f = new TfrmTipoLavo(owner);
        if (q.state() != DbQuery::dsInsert && !q.IsEmpty() && IsFixedTipoLavo(q.FieldByName("ID").asInteger()))
          f->eDescrizione->setReadOnly(true);
        return f;
      },
      this, at.x(), at.y(), &q);
}

void TfrmAnagrafiche::setupNavigators() {
  struct Nav {
    DbNavigator* nav;
    QString query;
    std::function<void(DbNavigator::Btn)> open;  // insert or edit
    std::function<void()> remove;                // null: the navigator's own delete
  };
  auto startAndOpen = [this](const QString& query, const QString& factory, DbGrid* grid) {
    return [this, query, factory, grid](DbNavigator::Btn b) {
      DbQuery& q = Q(query);
      if (b == DbNavigator::nbEdit && !hasRows(q)) return;
      if (RecordEditor::Guard([&] { b == DbNavigator::nbInsert ? q.Insert() : q.Edit(); })) openEditor(factory, grid);
    };
  };
  auto positioned = [this](const QString& query, const QString& factory, QWidget* near) {
    return [this, query, factory, near](DbNavigator::Btn b) {
      DbQuery& q = Q(query);
      if (b == DbNavigator::nbEdit && !hasRows(q)) return;
      if (b == DbNavigator::nbInsert && !hasRows(Q("SQLTipoColtura")) && query != "SQLTipoColtura") return;
      if (RecordEditor::Guard([&] { b == DbNavigator::nbInsert ? q.Insert() : q.Edit(); }))
        openInPosition(factory, q, near);
      if (query == "SQLTipoColtura") RefreshTipoColtura();
    };
  };
  const QList<Nav> navs = {
      {ui->DBNavAziende, "SQLAzienda",
       [this](DbNavigator::Btn b) {
         DbQuery& q = Q("SQLAzienda");
         if (b == DbNavigator::nbEdit && !hasRows(q)) return;
         if (RecordEditor::Guard([&] { b == DbNavigator::nbInsert ? q.Insert() : q.Edit(); })) openAzienda();
       },
       [this] {
         if (anag::DeleteAzienda(Q("SQLAzienda"))) ui->imgAzienda->clear();
         UpdateImgAzienda();
       }},
      {ui->DBNavOperatori, "SQLOperatori",
       [this](DbNavigator::Btn b) {
         DbQuery& q = Q("SQLOperatori");
         if (b == DbNavigator::nbEdit && !hasRows(q)) return;
         if (RecordEditor::Guard([&] { b == DbNavigator::nbInsert ? q.Insert() : q.Edit(); }))
           OpenOperatori(this, ui->DBGOperatori);
       },
       [this] {
         if (anag::DeleteOperatore(Q("SQLOperatori"))) ui->imgOperatore->clear();
         UpdateImgOperatore();
       }},
      {ui->DBNavCliFor, "SQLCliFor", [this](DbNavigator::Btn b) { openCliFor(b == DbNavigator::nbInsert); },
       [this] { anag::DeleteCliForHub(Q("SQLCliFor")); }},
      {ui->DBNavAttrezzatura, kSQLAttrezzature,
       [this](DbNavigator::Btn b) {
         // The editor works on the list's current row: a new machine is that row.
         if (b == DbNavigator::nbInsert && !RecordEditor::Guard([this] { Q(kSQLAttrezzature).Insert(); })) return;
         openModuleOn("Attrezzatura", Q(kSQLAttrezzature));
         RecordEditor::Guard([this] { FillCBTipo(ui->cbTipoATR, "ATTREZZATURE", "TIPO_ATTREZZATURA"); });
         RecordEditor::Guard([this] { Q(kSQLAtr40).Refresh(); });
       },
       [this] {
         ui->imgATR1->clear();
         ui->imgATR2->clear();
         anag::DeleteAttrezzatura(Q(kSQLAttrezzature));
         UpdateImgATR();
       }},
      {ui->DBNavTipoColtura, "SQLTipoColtura", positioned("SQLTipoColtura", "TfrmTipoColtura", ui->pgArchivi), {}},
      {ui->DBNavVarieta, "SQLVarietaColt", positioned("SQLVarietaColt", "TfrmColtura", ui->dbgVarietaColtura),
       [this] {
         anag::DeleteVarieta(Q("SQLVarietaColt"));
         ui->dbgVarietaColtura->viewport()->update();
       }},
      {ui->DBNavAvversita, "SQLAvversitaANA", positioned("SQLAvversitaANA", "TfrmAvversita", ui->dbgVarietaColtura),
       [this] {
         anag::DeleteAvversita(Q("SQLAvversitaANA"));
         ui->dbgAvversita->viewport()->update();
       }},
      {ui->DBNavFasiF, "SQLFasiFenologiche", [this](DbNavigator::Btn b) { openFase(b == DbNavigator::nbInsert); },
       [this] {
         DbQuery& tipi = Q("SQLTipoColtura");
         anag::DeleteFasiDelTipo(Q("SQLFasiFenologiche"), hasRows(tipi) ? tipi.FieldByName("NOME").asString() : "");
         UpdateImgFasi();
         ui->dbgFasiF->viewport()->update();
       }},
      {ui->DBNavTipoLavo, "SQLTipoLavo", [this](DbNavigator::Btn b) { OpenTipoLavo(b == DbNavigator::nbInsert); },
       [this] { DeleteTipoLavo(Q("SQLTipoLavo")); }},
      {ui->DBNavHdw, kSQLHardware,
       [this](DbNavigator::Btn b) {
         if (b == DbNavigator::nbInsert && !RecordEditor::Guard([this] { Q(kSQLHardware).Insert(); })) return;
         openModuleOn("Hardware2", Q(kSQLHardware));
       },
       [this] { anag::DeleteHardware(Q(kSQLHardware)); }},
  };
  for (const Nav& n : navs) {
    DbQuery* q = &Q(n.query);
    n.nav->setDataSource(q);
    n.nav->setVisibleButtons(kButtons);
    n.nav->setBeforeAction([this, n, q](DbNavigator::Btn b) {
      if (n.nav == ui->DBNavAttrezzatura && b != DbNavigator::nbDelete) {
        ui->imgATR1->clear();
        ui->imgATR2->clear();
      }
      if (b == DbNavigator::nbDelete && n.remove) {
        if (hasRows(*q)) n.remove();
        return false;
      }
      if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) {
        n.open(b);
        return false;
      }
      return true;
    });
  }
}

// ---------------------------------------------------------------- showing

void TfrmAnagrafiche::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  RecordEditor::Guard([] {
    for (const char* name : {"SQLHardwareApp", kSQLAtr40, "SQLLuogo"})
      CustomOpenQuery(Q(name));
  });
  fginiAzi = fginiope = fginiCLiFor = fginiATR = fginiColtura = fginiTL = fginiHDW = false;
  hidePortal();
  if (ui->pgArchivi->currentIndex() != 0)
    ui->pgArchivi->setCurrentIndex(0);  // its first-show work runs through the change
  else
    tabShown(0);
}

void TfrmAnagrafiche::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmAnagrafiche::tabShown(int index) {
  const QString tab = ui->pgArchivi->widget(index)->objectName();
  RecordEditor::Guard([&] {
    if (tab == "tsAzienda" && !fginiAzi) {
      fginiAzi = true;
      UpdateImgAzienda();
    } else if (tab == "tsOperatori" && !fginiope) {
      fginiope = true;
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
        FillCB2TableRes2Field(ui->cbLuogoHdw, "a.LUOGO", "b.NOME", "HARDWARE a", "LUOGO b", " AND a.LUOGO = b.ID ",
                              "", "NO AUTOSELECT", {});
        // The place number with four digits, as every list of places shows it.
        for (int i = 0; i < ui->cbLuogoHdw->count(); ++i) {
          const QString item = ui->cbLuogoHdw->itemText(i);
          const int dash = int(item.indexOf('-'));
          if (dash > 0) ui->cbLuogoHdw->setItemText(i, IdCode(item.left(dash).toInt()) + item.mid(dash));
        }
        if (ui->cbLuogoHdw->count() == 0 || !ui->cbLuogoHdw->itemText(0).isEmpty())
          ui->cbLuogoHdw->insertItem(0, QString());
        ui->cbLuogoHdw->setCurrentIndex(0);
        busy_ = false;
      }
    }
  });
}

// ---------------------------------------------------------------- filters

anag::Stato TfrmAnagrafiche::statoOperatori() const {
  if (ui->rbAttiveOPE->isChecked()) return anag::Stato::Attivi;
  if (ui->rbNONAttiveOPE->isChecked()) return anag::Stato::NonAttivi;
  return anag::Stato::Tutti;
}

anag::Stato TfrmAnagrafiche::statoAttrezzature() const {
  if (ui->rbAttiveATR->isChecked()) return anag::Stato::Attivi;
  if (ui->rbNonAttiveATR->isChecked()) return anag::Stato::NonAttivi;
  return anag::Stato::Tutti;
}

QString TfrmAnagrafiche::filtroAttrezzature() const {
  return anag::AttrezzatureFilterText(keyOf(ui->cbFilterByAziendaATR), ui->cbTipoATR->currentText().trimmed(),
                                      ui->cbTipoPossesso->currentText().trimmed(), statoAttrezzature());
}

void TfrmAnagrafiche::setupFilters() {
  auto lookup = [](plat::DbLookupCombo* cb, const char* query, const char* field) {
    cb->setListSource(&Q(query));
    cb->setListField(field);
    cb->setKeyValue(QVariant());
  };
  lookup(ui->cbFilterByAziendaOPE, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbStabilimento, "SQLLuogo", "NOME");
  lookup(ui->cbFilterByAziendaATR, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbFilterByAziendaHDW, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbAtr40, kSQLAtr40, "DESCRIZIONE");

  auto ope = [this] {
    if (!busy_) FiltraOperatori();
  };
  connect(ui->cbFilterByAziendaOPE, &plat::DbLookupCombo::keyValueChanged, this, ope);
  connect(ui->cbStabilimento, &plat::DbLookupCombo::keyValueChanged, this, ope);
  connect(ui->cbTipoOPE, &QComboBox::currentTextChanged, this, ope);
  for (QRadioButton* rb : {ui->rbTutteOPE, ui->rbAttiveOPE, ui->rbNONAttiveOPE})
    connect(rb, &QRadioButton::toggled, this, [this, ope](bool on) {
      if (on) ope();
    });
  connect(ui->imgResetOPE, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetOPEClick);

  auto atr = [this] {
    if (!busy_) FiltraAttrezzature();
  };
  connect(ui->cbFilterByAziendaATR, &plat::DbLookupCombo::keyValueChanged, this, atr);
  connect(ui->cbTipoATR, &QComboBox::currentTextChanged, this, atr);
  connect(ui->cbTipoPossesso, &QComboBox::currentTextChanged, this, atr);
  for (QRadioButton* rb : {ui->rbTutteATR, ui->rbAttiveATR, ui->rbNonAttiveATR})
    connect(rb, &QRadioButton::toggled, this, [atr](bool on) {
      if (on) atr();
    });
  connect(ui->imgResetAtr, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetAtrClick);

  reg::ForceUpperCase(ui->eDescCliFor);
  ui->eDescCliFor->installEventFilter(this);
  connect(ui->eDescCliFor, &QLineEdit::editingFinished, this, &TfrmAnagrafiche::FiltraCliFor);

  connect(ui->cbTipoLav, &QComboBox::currentTextChanged, this, [this] {
    if (!busy_) FiltraTipoLavo();
  });
  connect(ui->imgResetLavo, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetLavoClick);

  auto hdw = [this] {
    if (!busy_) FiltraHardware();
  };
  connect(ui->cbFilterByAziendaHDW, &plat::DbLookupCombo::keyValueChanged, this, hdw);
  connect(ui->cbLuogoHdw, &QComboBox::currentTextChanged, this, hdw);
  for (QRadioButton* rb : {ui->rbTuttiHDW, ui->rbAttiviHDW, ui->rbNONAttiviHDW})
    connect(rb, &QRadioButton::toggled, this, [hdw](bool on) {
      if (on) hdw();
    });

  // Prints and the summary.
  auto* pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  pmStampa->addAction("STAMPA OPERATORI")->setEnabled(false);
  pmStampa->addAction("- Anagrafica Operatori", this, [this] { StampaAnagraficaOperatori(); });
  pmStampa->addAction("- Credenziali UTENTE APP", this, [this] { StampaCredenziali(); });
  connect(ui->imgStampa, &plat::ImageBox::clicked, this,
          [this, pmStampa] { pmStampa->popup(ui->imgStampa->mapToGlobal(QPoint(0, ui->imgStampa->height()))); });
  connect(ui->imgStampaATR, &plat::ImageBox::clicked, this, [this] { StampaRiepilogoATR(); });
  connect(ui->imgStampaCliFor, &plat::ImageBox::clicked, this, [this] { StampaCliFor(); });
  connect(ui->btRiepilogoOPE, &QPushButton::clicked, this, &TfrmAnagrafiche::btRiepilogoOPEClick);
  for (QCheckBox* cb : {ui->cbtuttiOp, ui->cbTutteAz})
    connect(cb, &QCheckBox::toggled, this, [this] { UpdateImgOperatore(); });
}

void TfrmAnagrafiche::FiltraOperatori() {
  DbQuery& q = Q("SQLOperatori");
  const QString f = anag::OperatoriFilterText(statoOperatori(), keyOf(ui->cbFilterByAziendaOPE),
                                              keyOf(ui->cbStabilimento), ui->cbTipoOPE->currentText(),
                                              QDate::currentDate());
  RecordEditor::Guard([&] {
    setFilterOn(q, f, f != "TRUE ");
    q.First();
  });
  ui->DBGOperatori->viewport()->update();
  UpdateImgOperatore();
}

void TfrmAnagrafiche::imgResetOPEClick() {
  busy_ = true;
  ui->cbFilterByAziendaOPE->setKeyValue(QVariant());
  ui->cbStabilimento->setKeyValue(QVariant());
  ui->cbTipoOPE->setCurrentIndex(-1);
  ui->cbTipoOPE->setEditText({});
  ui->rbTutteOPE->setChecked(true);
  busy_ = false;
  RecordEditor::Guard([] { Q("SQLOperatori").setFiltered(false); });
  ui->DBGOperatori->viewport()->update();
}

void TfrmAnagrafiche::FiltraAttrezzature() {
  DbQuery& q = Q(kSQLAttrezzature);
  const QString f = filtroAttrezzature();
  RecordEditor::Guard([&] { setFilterOn(q, f, f != anag::kAttrezzatureStart); });
  ui->DBGAttrezzatura->viewport()->update();
}

void TfrmAnagrafiche::imgResetAtrClick() {
  busy_ = true;
  ui->cbFilterByAziendaATR->setKeyValue(QVariant());
  ui->cbTipoATR->setCurrentIndex(-1);
  ui->cbTipoPossesso->setCurrentIndex(0);
  ui->rbTutteATR->setChecked(true);
  busy_ = false;
  FiltraAttrezzature();
}

void TfrmAnagrafiche::FiltraCliFor() {
  const QString f = anag::CliForFilterText(ui->eDescCliFor->text());
  RecordEditor::Guard([&] { setFilterOn(Q("SQLCliFor"), f, !f.isEmpty()); });
  ui->DBGCliFor->viewport()->update();
}

void TfrmAnagrafiche::FiltraTipoLavo() {
  const QString f = anag::TipoLavoFilterText(ui->cbTipoLav->currentText().trimmed());
  RecordEditor::Guard([&] { setFilterOn(Q("SQLTipoLavo"), f, !f.isEmpty()); });
  ui->dbgTipoLavo->viewport()->update();
}

void TfrmAnagrafiche::imgResetLavoClick() {
  busy_ = true;
  ui->cbTipoLav->setCurrentIndex(-1);
  busy_ = false;
  FiltraTipoLavo();
}

void TfrmAnagrafiche::FiltraHardware() {
  const anag::Stato stato = ui->rbAttiviHDW->isChecked()      ? anag::Stato::Attivi
                            : ui->rbNONAttiviHDW->isChecked() ? anag::Stato::NonAttivi
                                                              : anag::Stato::Tutti;
  const QString f = anag::HardwareFilterText(keyOf(ui->cbFilterByAziendaHDW), ui->cbLuogoHdw->currentText(), stato);
  RecordEditor::Guard([&] { setFilterOn(Q(kSQLHardware), f, true); });
  ui->dbgHdw->viewport()->update();
  UpdateImgHardware();
}

// ---------------------------------------------------------------- summary and prints

void TfrmAnagrafiche::btRiepilogoOPEClick() {
  ui->reAlertOpe->clear();
  try {
    const QStringList lines =
        anag::BuildOperatorSummary(keyOf(ui->cbFilterByAziendaOPE), statoOperatori(), QDate::currentDate());
    // Tab stops measured on the names themselves: the dotted counts line up
    // right after the longest one and never go down to the next line.
    const QFontMetricsF fm(ui->reAlertOpe->document()->defaultFont());
    qreal longest = 0;
    for (const QString& l : lines)
      if (l.startsWith('\t')) longest = std::max(longest, fm.horizontalAdvance(l.section('\t', 1, 1)));
    const qreal first = fm.horizontalAdvance("    ");
    ui->reAlertOpe->setLineWrapMode(QTextEdit::NoWrap);
    ui->reAlertOpe->setPlainText(lines.join("\n"));
    // On every paragraph: the plain text replaces the document's own settings.
    QTextBlockFormat tabs;
    tabs.setTabPositions({QTextOption::Tab(first, QTextOption::LeftTab),
                          QTextOption::Tab(first + longest + fm.horizontalAdvance(" "), QTextOption::LeftTab)});
    QTextCursor all(ui->reAlertOpe->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(tabs);
  } catch (const DbError& e) {
    plat::ShowMessage(e.text());
  }
}

void TfrmAnagrafiche::StampaAnagraficaOperatori(const QString& pdf) {
  DbQuery& ope = Q("SQLOperatori");
  anag::OperatorPrintChoice c;
  c.stato = statoOperatori();
  c.azienda = keyOf(ui->cbFilterByAziendaOPE);
  c.stabilimento = keyOf(ui->cbStabilimento);
  c.tipo = ui->cbTipoOPE->currentText();
  c.tutti = ui->cbtuttiOp->isChecked();
  c.selectedId = hasRows(ope) ? ope.FieldByName("ID").asInteger() : 0;
  anag::PrintOperatori(c, QDate::currentDate(), pdf);
}

void TfrmAnagrafiche::StampaCredenziali(const QString& pdf) {
  DbQuery& ope = Q("SQLOperatori");
  anag::PrintCredenziali(hasRows(ope) ? ope.FieldByName("ID").asInteger() : 0, pdf);
}

void TfrmAnagrafiche::StampaRiepilogoATR(const QString& pdf) { anag::PrintRiepilogoATR(filtroAttrezzature(), pdf); }

void TfrmAnagrafiche::StampaCliFor(const QString& pdf) { anag::PrintCliFor(pdf); }

// ---------------------------------------------------------------- pictures

void TfrmAnagrafiche::UpdateImgAzienda() {
  DbQuery& q = Q("SQLAzienda");
  if (!hasRows(q)) return;
  RecordEditor::Guard([&] {
    const int id = q.FieldByName("ID").asInteger();
    loadImgDB(ui->imgAzienda, AccountUtente, "AZIENDA", id, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
  });
}

void TfrmAnagrafiche::UpdateImgOperatore() {
  DbQuery& q = Q("SQLOperatori");
  if (!hasRows(q)) {
    ui->imgOperatore->clear();
    ui->lbOP->clear();
    ui->lbAZ->clear();
    return;
  }
  RecordEditor::Guard([&] {
    loadImgDB(ui->imgOperatore, AccountUtente, "OPERATORI", q.FieldByName("AZIENDA").asInteger(),
              q.FieldByName("ID").asInteger(), q.FieldByName("FORMATO_FILE").value(), "IMG1");
    ui->lbOP->setText(ui->cbtuttiOp->isChecked() ? "TUTTI" : q.FieldByName("NOME").asString().toUpper());
    ui->lbAZ->setText(ui->cbTutteAz->isChecked() ? "TUTTE" : q.FieldByName("NOME_AZ").asString().toUpper());
  });
}

void TfrmAnagrafiche::UpdateImgATR() {
  DbQuery& q = Q(kSQLAttrezzature);
  if (!hasRows(q)) return;
  RecordEditor::Guard([&] {
    const int az = q.FieldByName("AZIENDA").asInteger(), id = q.FieldByName("ID").asInteger();
    loadImgDB(ui->imgATR1, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
    loadImgDB(ui->imgATR2, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE2").value(), "IMG2");
  });
  followMachine();
}

void TfrmAnagrafiche::followMachine() {
  if (!ui->cbLiveATR->isChecked() && panelMachine_ == 0) return;
  DbQuery& q = Q(kSQLAttrezzature);
  if (!hasRows(q) || q.FieldByName("ID").asInteger() == panelMachine_) return;
  btVediDocManuClick();
}

void TfrmAnagrafiche::RefreshTipoColtura() {
  DbQuery& tipi = Q("SQLTipoColtura");
  if (!hasRows(tipi)) return;
  RecordEditor::Guard([&] {
    const int id = tipi.FieldByName("ID").asInteger();
    loadImgNAME(ui->ImgTipoColtura, QString(), QString::number(id), "TC");
    for (const char* name : {"SQLVarietaColt", "SQLAvversitaANA", "SQLFasiFenologiche"}) {
      DbQuery& q = Q(name);
      if (q.modified()) q.Cancel();
      q.Close();
      q.ParamByName("tipocolturaID").setAsInteger(id);
      accsql::Reopen(q);
    }
  });
  UpdateImgFasi();
}

void TfrmAnagrafiche::UpdateImgFasi() {
  DbQuery& q = Q("SQLFasiFenologiche");
  if (!hasRows(q) || q.FieldByName("TIPO_COLTURA").isNull()) {
    ui->imgFasiF->clear();
    return;
  }
  RecordEditor::Guard([&] {
    loadImgNAME(ui->imgFasiF, QString(), q.FieldByName("TIPO_COLTURA").asString(),
                "FF" + q.FieldByName("ORDINAMENTO").asString());
  });
}

void TfrmAnagrafiche::showProgramPicture(QLabel* label, const QString& file) {
  label->setProperty("imageFile", file);
  if (file.isEmpty()) {
    label->clear();
    return;
  }
  QPixmap p;
  if (p.load(QDir(ProgramFolder()).filePath("ProgramImages/Hardware/" + file)))
    label->setPixmap(p);
  else
    label->clear();
}

void TfrmAnagrafiche::UpdateImgHardware() {
  DbQuery& q = Q(kSQLHardware);
  if (!hasRows(q)) return;
  RecordEditor::Guard([&] {
    if (const auto m = anag::ModelPicture(reg::FieldText(q, "MODELLO"))) showProgramPicture(ui->imgModello, *m);
    if (const auto c = anag::ConnectionPicture(reg::FieldText(q, "CONNESSIONE")))
      showProgramPicture(ui->imgConnessione, *c);
    showProgramPicture(ui->imgTLC, reg::FieldText(q, "WEBCAM") == "TRUE" ? "telecamera.png" : "");
    showProgramPicture(ui->imgRiavvio, reg::FieldText(q, "RIAVVIO_REMOTO") == "TRUE" ? "riavvio.png" : "");
    const QStringList sensors = anag::SensorPictures(reg::FieldText(q, "ACCE_ONBOARD"));
    const QList<QLabel*> labels = {ui->imgTemp,           ui->imgVento,       ui->imgUmidita,
                                   ui->imgPluv,           ui->imgUmiditaTerreno, ui->imgTempTerreno,
                                   ui->imgBagnaturaFoglia, ui->imgBatteria};
    for (int i = 0; i < labels.size(); ++i) showProgramPicture(labels[i], sensors[i]);
  });
}

// ---------------------------------------------------------------- documents and maintenance

void TfrmAnagrafiche::setupPanel() {
  ui->tsDocMan->setOn(true);
  ui->dbgSelDoc->hide();
  ui->DBNavDoc->hide();
  ui->DBNavDoc->setDataSource(&Q("SQLSelDoc"));
  ui->DBNavDoc->setVisibleButtons({DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit});
  ui->DBNavDoc->setBeforeAction([this](DbNavigator::Btn b) {
    DbQuery& docs = Q("SQLSelDoc");
    DbQuery& atr = Q(kSQLAttrezzature);
    if (b == DbNavigator::nbDelete) {
      if (hasRows(docs)) RecordEditor::Guard([&] { eliminaDocumentoeAlert(docs); });
      btVediDocManuClick();
      return false;
    }
    if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) {
      if (!hasRows(atr)) return false;
      const int id = atr.FieldByName("ID").asInteger();
      // The list must be the current machine's before a row is added to it.
      if (!docs.Active() || docs.ParamByName("FROM_TABLE").value != "ATTREZZATURE" ||
          docs.ParamByName("FROM_ID").value.toInt() != id)
        vediDocManu(false);
      if (b == DbNavigator::nbEdit && !hasRows(docs)) return false;
      if (!RecordEditor::Guard([&] { b == DbNavigator::nbEdit ? docs.Edit() : docs.Insert(); })) return false;
      const QPoint at = ui->pnlCaricaConsulta->mapToGlobal(QPoint(0, 0));
      OpenDocumentiSel(this, at.x(), at.y(), "ATTREZZATURE",
                       atr.FieldByName("DESCRIZIONE").asString() + " " + atr.FieldByName("TARGA").asString(),
                       atr.FieldByName("AZIENDA").asInteger(), atr.FieldByName("ID").asInteger());
      TrasferisciScadenza();
      btVediDocManuClick();
      return false;
    }
    return true;
  });
  connect(ui->tsDocMan, &plat::ToggleSwitch::clicked, this, &TfrmAnagrafiche::tsDocManClick);
  connect(ui->btVediDocManu, &QPushButton::clicked, this, &TfrmAnagrafiche::btVediDocManuClick);
  connect(ui->dbgManu, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& m = Q(kSQLManu);
    if (hasRows(m))
      RecordEditor::Guard([&] { PrintDocGest(m.FieldByName("NUMERO_DOC_INTERNO").asString(), "", "", "FALSE", "TRUE"); });
  });
  connect(ui->dbgSelDoc, &QAbstractItemView::doubleClicked, this, [this] {
    DbQuery& d = Q("SQLSelDoc");
    if (hasRows(d)) RecordEditor::Guard([&] { ShowDoc(d, nullptr, d.FieldByName("FORMATO_FILE").asString()); });
  });
}

void TfrmAnagrafiche::tsDocManClick() {
  const bool manu = ui->tsDocMan->isOn();
  ui->lbCaricaConsulta->setText(manu ? "MANUTENZIONI EFFETTUATE" : "CARICA - CONSULTA DOCUMENTI");
  ui->dbgManu->setVisible(manu);
  ui->dbgSelDoc->setVisible(!manu);
  ui->DBNavDoc->setVisible(!manu);
  btVediDocManuClick();
}

void TfrmAnagrafiche::btVediDocManuClick() { vediDocManu(ui->tsDocMan->isOn()); }

void TfrmAnagrafiche::vediDocManu(bool manutenzioni) {
  DbQuery& atr = Q(kSQLAttrezzature);
  if (!hasRows(atr)) {
    plat::ShowMessage("nessun record trovato.");
    return;
  }
  RecordEditor::Guard([&] {
    const int id = atr.FieldByName("ID").asInteger();
    panelMachine_ = id;
    if (manutenzioni) {
      DbQuery& m = Q(kSQLManu);
      m.Close();
      m.ParamByName("idAtr").setAsInteger(id);
      accsql::Reopen(m);
      ui->lbTotManu->setText("Tot €  " + ftos(m.aggregateValue("SUM_TOT_MANUTENZIONI")));
    } else {
      DbQuery& d = Q("SQLSelDoc");
      if (d.modified()) d.Cancel();
      d.Close();
      d.ParamByName("FROM_TABLE").setAsString("ATTREZZATURE");
      d.ParamByName("FROM_ID").setAsInteger(id);
      accsql::Reopen(d);
      ui->lbTotManu->setText("Tot €  " + ftos(d.aggregateValue("SUM_IMPORTO")));
    }
  });
}

void TfrmAnagrafiche::TrasferisciScadenza() { anag::TransferMachineDeadline(Q("SQLSelDoc"), Q(kSQLAttrezzature)); }

// ---------------------------------------------------------------- portal

void TfrmAnagrafiche::setupPortal() {
  QWebEngineView* wb = ui->wbAtr40_Edge;
  connect(wb, &QWebEngineView::loadFinished, this, [this, wb](bool) {
    if (portalAskAgain_) {
      portalAskAgain_ = false;
      wb->setUrl(wb->url());
      return;
    }
    wb->show();
  });
  connect(ui->cbAtr40, &plat::DbLookupCombo::keyValueChanged, this, &TfrmAnagrafiche::cbAtr40Select);
  connect(&Q(kSQLAtr40), &DbQuery::dataReset, this, &TfrmAnagrafiche::showPortalHint);
  showPortalHint();
}

void TfrmAnagrafiche::showPortalHint() {
  DbQuery& q = Q(kSQLAtr40);
  const bool machines = hasRows(q);
  ui->cbAtr40->setEnabled(machines);
  QString hint;
  if (!machines)
    hint = "Nessuna attrezzatura è collegata al portale. Per collegarne una, nella scheda Attrezzature apri la "
           "macchina con un doppio clic e compila \"Username 4.0\" e \"Password 4.0\".";
  else if (Installation().machineryPortalUrl.trimmed().isEmpty())
    hint = "Il portale delle attrezzature connesse non è configurato per questa installazione: scegliendo una "
           "macchina se ne vedono solo le immagini.";
  ui->lbAtr40Hint->setText(hint);
  ui->lbAtr40Hint->setVisible(!hint.isEmpty());
}

QWebEngineView* TfrmAnagrafiche::portalBrowser() const { return ui->wbAtr40_Edge; }

void TfrmAnagrafiche::hidePortal() { ui->wbAtr40_Edge->hide(); }

void TfrmAnagrafiche::cbAtr40Select() {
  hidePortal();
  DbQuery& q = Q(kSQLAtr40);
  if (!keyOf(ui->cbAtr40) || !hasRows(q)) {
    ui->imgAtr40_1->clear();
    ui->imgAtr40_2->clear();
    return;
  }
  RecordEditor::Guard([&] {
    const int az = q.FieldByName("AZIENDA").asInteger(), id = q.FieldByName("ID").asInteger();
    loadImgDB(ui->imgAtr40_1, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE").value(), "IMG1");
    loadImgDB(ui->imgAtr40_2, AccountUtente, "ATTREZZATURE", az, id, q.FieldByName("FORMATO_FILE2").value(), "IMG2");
  });
  const QString root = Installation().machineryPortalUrl.trimmed();
  if (root.isEmpty()) return;  // no portal configured: the view stays empty
  portalAskAgain_ = true;
  ui->wbAtr40_Edge->setUrl(QUrl(root + "?solvarta"));
}

void OpenAnagrafiche(QWidget* parent) {
  TfrmAnagrafiche dlg(parent);
  dlg.exec();
}
