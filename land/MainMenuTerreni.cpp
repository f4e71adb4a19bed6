#include "MainMenuTerreni.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QShowEvent>
#include <QTabWidget>

#include "AtomicWork.h"
#include "Azienda.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "LandListWindow.h"
#include "Appezzamento.h"
#include "MappaAppezzamento.h"
#include "Messages.h"
#include "OrdinaMateriali.h"
#include "PianoColturale.h"
#include "Podere.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_MainMenuTerreni.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

const QString kBusy = QStringLiteral("ID movimentato.\r\nEliminazione Impossibile.");
const QString kMultiOff = QStringLiteral("+ Selezione Multipla");
const QString kMultiOn = QStringLiteral("- Selezione Multipla");
const QStringList kShared = {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"};

DbQuery& Q(const QString& name) { return MDBData->Q(name); }

std::optional<int> keyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  if (k.isNull() || !k.isValid() || k.toInt() == -1) return std::nullopt;
  return k.toInt();
}

void ensureOpen(DbQuery& q) {
  if (!q.Active()) CustomOpenQuery(q);
}

}  // namespace

namespace terreni {

bool HasDependants(const QString& table, int id) {
  struct Use {
    const char* table;
    const char* column;
  };
  QList<Use> uses;
  if (table == "AZIENDA")
    uses = {{"PODERE", "AZIENDA"}, {"APPEZZAMENTO", "AZIENDA"}, {"SUBFILARE", "AZIENDA"},
            {"OPERATORI", "AZIENDA"}, {"ATTREZZATURE", "AZIENDA"}};
  else if (table == "LUOGO")
    uses = {{"PODERE", "LUOGO"}, {"APPEZZAMENTO", "LUOGO"}, {"SUBFILARE", "LUOGO"}, {"OPERATORI", "STABILIMENTO"}};
  else if (table == "PODERE")
    uses = {{"APPEZZAMENTO", "PODERE"}, {"SUBFILARE", "PODERE"}};
  for (const Use& u : uses)
    if (getValueFieldsWhere("COUNT", "ID", u.table, QString(" AND ") + u.column + " = :ID", {{"ID", id}}) > 0)
      return true;
  return false;
}

}  // namespace terreni

TfrmMainMenuTerreni::TfrmMainMenuTerreni(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmMainMenuTerreni>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  setupGrids();
  setupNavigators();
  setupFilters();
  connect(ui->pgArchivi, &QTabWidget::currentChanged, this, &TfrmMainMenuTerreni::tabChanged);
  auto multi = [this](QPushButton* b, plat::DbGrid* g, QLabel* l) {
    connect(b, &QPushButton::clicked, this, [=, this] { AttivaDisattivaSelezioneMultipla(b, g, l); });
    connect(g, &QAbstractItemView::pressed, this, [=, this] { multiSelectRow(g, l); });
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
  connect(ui->imgImportaPC, &QToolButton::clicked, this, &TfrmMainMenuTerreni::imgImportaPCClick);
  connect(ui->btCreaAppezzamentiPC, &QToolButton::clicked, this, [this] {
    if (CreaAppezzamentiPC() < 0) return;
    for (const char* n : {"SQLLuogo", "SQLPodere", "SQLAppezzamento"}) {
      DbQuery& q = Q(n);
      if (q.Active()) q.Refresh();
    }
  });
}

void TfrmMainMenuTerreni::imgImportaPCClick() {
  const QString file = plat::Msg().OpenFileDialog(
      "IMPORTA PIANO COLTURALE", "Piano Colturale|*.csv", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  if (file.isEmpty()) return;
  if (plat::MessageDlg("Vuoi importare il Piano Colturale Selezionato ?\r\n" + QFileInfo(file).fileName(),
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    plat::ShowMessage("Errore " + f.errorString());
    return;
  }
  if (ImportPianoColturale(f.readAll())) {
    DbQuery& apz = Q("SQLAppezzamento");
    if (apz.Active()) apz.Refresh();
  }
}

TfrmMainMenuTerreni::~TfrmMainMenuTerreni() = default;

void TfrmMainMenuTerreni::setupGrids() {
  for (const QString& n : kShared) ensureOpen(Q(n));
  ui->DBGAziende->setDataSource(&Q("SQLAzienda"));
  ui->DBGAziende->setColumns({"NOME", "LOCALITA", "BIO", "FILARE_LUNGHEZZA", "RECUPERO_IVA_ACQ", "SUPERFICIE_MQ"},
                             {"Descrizione", "Località", "BIO", "SQNPI", "Recupera IVA", "Sup.Coltivata mq"});
  ui->DBGAppezza->setDataSource(&Q("SQLAppezzamento"));
  ui->DBGAppezza->setColumns({"NOME", "AZIENDA_NOME", "TIPO_POSSESSO", "AFFITTO", "SUPERFICIE_CAT",
                              "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER", "COLTURA_NOME", "ANNO_IMPIANTO"},
                             {"Descrizione", "Azienda", "Possesso", "Affitto", "Catastale", "Coltivato", "Buffer",
                              "Coltura", "Anno"});
  ui->DBGPodere->setDataSource(&Q("SQLPodere"));
  ui->DBGPodere->setColumns({"NOME", "AZIENDA_NOME", "LUOGO_NOME", "TIPO_POSSESSO", "SUPERFICIE_VITATA", "AFFITTO"},
                            {"Descrizione", "Azienda", "Località", "Tipo di Possesso", "Sup. Coltivata mq",
                             "Affitto"});
  ui->DBGLuogo->setDataSource(&Q("SQLLuogo"));
  ui->DBGLuogo->setColumns(
      {"NOME_BREVE", "LOCALITA", "PROVINCIA", "SUPERFICIE_VITATA", "SEDE", "KM_DA_SEDE", "DATA_DISMISSIONE"},
      {"Descrizione", "Località", "Prov", "Sup. Coltivata mq", "Sede", "Km Sede", "Data Dismissione"});
  for (plat::DbGrid* g : {ui->DBGLuogo, ui->DBGPodere, ui->DBGAppezza}) g->setMultiSelect(true);

  ui->DBGAppezza->setOnDrawColumnCell([](plat::GridCell& cell) {
    const QString title = cell.column.title();
    QVariant colore;
    if (title == "Azienda" && cell.hasField("COLORE")) colore = cell.value("COLORE");
    if (title == "Descrizione" && cell.hasField("COLORE_APZ")) colore = cell.value("COLORE_APZ");
    cell.fontColor = terreni::PlotFontColor(cell.value("DATA_VENDITA"), colore);
    cell.DefaultDrawColumnCell();
  });
  SetColorGrid(ui->DBGPodere, "DATA_VENDITA", "NULL", "PODERE");
  ui->DBGLuogo->setOnDrawColumnCell([](plat::GridCell& cell) {
    cell.fontColor = cell.column.title() == "Data Dismissione"
                         ? terreni::DismissioneColor(cell.value("DATA_DISMISSIONE"), QDate::currentDate())
                         : QColor(Qt::white);
    cell.DefaultDrawColumnCell();
  });
}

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
    n.nav->setBeforeAction([n, q](DbNavigator::Btn b) {
      try {
        if (b == DbNavigator::nbDelete) {
          if (q->Active() && !q->IsEmpty()) n.remove();
          return false;
        }
        if (b == DbNavigator::nbInsert) {
          q->Insert();
          n.open();
          return false;
        }
        if (b == DbNavigator::nbEdit) {
          if (q->Active() && !q->IsEmpty()) n.open();
          return false;
        }
      } catch (const DbError& e) {
        plat::ShowMessage("Errore " + e.text());
        return false;
      }
      return true;
    });
  }
  connect(ui->DBNavAppezzamento, &DbNavigator::clicked, this, [this] { loadPictures("tsAppezzamento"); });
}

void TfrmMainMenuTerreni::setupFilters() {
  struct Combo {
    plat::DbLookupCombo* cb;
    const char* query;
    const char* field;
  };
  ensureOpen(Q("SQLTipoColtura"));
  const QList<Combo> combos = {{ui->cbFilterByLuogo, "SQLLuogo", "NOME"},
                               {ui->cbFilterByAzienda, "SQLAzienda", "NOME_BREVE"},
                               {ui->cbFilterByPodere, "SQLPodere", "NOME"},
                               {ui->cbFilterByAppezzamento, "SQLAppezzamento", "NOME"},
                               {ui->cbColtura, "SQLTipoColtura", "NOME"}};
  for (const Combo& c : combos) {
    c.cb->setListSource(&Q(c.query));
    c.cb->setKeyField("ID");
    c.cb->setListField(c.field);
  }
  auto on = [this](plat::DbLookupCombo* cb, void (TfrmMainMenuTerreni::*handler)()) {
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, [this, handler] {
      if (!busy_) (this->*handler)();
    });
  };
  on(ui->cbFilterByLuogo, &TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick);
  on(ui->cbFilterByAzienda, &TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick);
  on(ui->cbFilterByPodere, &TfrmMainMenuTerreni::cbFilterByPodereClick);
  on(ui->cbFilterByAppezzamento, &TfrmMainMenuTerreni::cbFilterByAppezzamentoClick);
  on(ui->cbColtura, &TfrmMainMenuTerreni::cbColturaClick);
}

terreni::Choices TfrmMainMenuTerreni::choices() const {
  return {keyOf(ui->cbFilterByLuogo), keyOf(ui->cbFilterByAzienda), keyOf(ui->cbFilterByPodere),
          keyOf(ui->cbFilterByAppezzamento), keyOf(ui->cbColtura)};
}

void TfrmMainMenuTerreni::applyFilter(const QStringList& queries, const QString& text) {
  for (const QString& n : queries) {
    DbQuery& q = Q(n);
    if (text.isEmpty()) {
      q.setFiltered(false);
      q.setFilter({});
    } else {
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

void TfrmMainMenuTerreni::cbFilterByLuogoAziendaClick() {
  if (fgChart) return;
  busy_ = true;
  ui->cbFilterByPodere->setKeyValue({});
  ui->cbFilterByAppezzamento->setKeyValue({});
  busy_ = false;
  applyFilter({"SQLPodere", "SQLAppezzamento", "SQLSubfilare"}, terreni::FilterLuogoAzienda(choices()));
  riepilogo();
}

void TfrmMainMenuTerreni::cbFilterByPodereClick() {
  if (fgChart) return;
  busy_ = true;
  ui->cbFilterByAppezzamento->setKeyValue({});
  busy_ = false;
  // The plots come to the front keeping the choices just made.
  keepFilters_ = true;
  ui->pgArchivi->setCurrentWidget(ui->tsAppezzamento);
  keepFilters_ = false;
  applyFilter({"SQLAppezzamento", "SQLSubfilare"}, terreni::FilterPodere(choices()));
  riepilogo();
}

void TfrmMainMenuTerreni::cbFilterByAppezzamentoClick() {
  if (fgChart) return;
  applyFilter({"SQLSubfilare"}, terreni::FilterAppezzamento(choices()));
  riepilogo();
}

void TfrmMainMenuTerreni::cbColturaClick() {
  if (fgChart) return;
  busy_ = true;
  ui->cbFilterByPodere->setKeyValue(-1);
  ui->cbFilterByAppezzamento->setKeyValue(-1);
  busy_ = false;
  const terreni::CropFilter f = terreni::FilterColtura(choices());
  applyFilter({"SQLPodere"}, f.estates);
  applyFilter({"SQLAppezzamento", "SQLSubfilare"}, f.plots);
  riepilogo();
}

void TfrmMainMenuTerreni::imgResetFiltroClick() {
  filtersOff({"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare", "SQLTipoColtura"});
  busy_ = true;
  for (plat::DbLookupCombo* cb : {ui->cbFilterByAzienda, ui->cbFilterByLuogo, ui->cbFilterByPodere,
                                  ui->cbFilterByAppezzamento, ui->cbColtura, ui->cbFiltraVarieta,
                                  ui->cbFiltraComune})
    cb->setKeyValue(-1);
  busy_ = false;
  if (!fgChart) riepilogo();
}

void TfrmMainMenuTerreni::riepilogo() {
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
  if (const auto plot = keyOf(ui->cbFilterByAppezzamento)) {
    if (apz.Locate("ID", *plot)) {
      d.catastale = apz.FieldByName("SUPERFICIE_CAT").value();
      d.coltivata = apz.FieldByName("SUPERFICIE_VITATA").value();
    }
    d.filari = fil.aggregateValue("COUNT_ID");
  }
  d.lunghezza = fil.aggregateValue("SUM_LUNGHEZZA_FILARE");
  d.piante = fil.aggregateValue("SUM_NUMERO_PIANTE");
  d.testate = fil.aggregateValue("SUM_TESTATE");
  d.pali = fil.aggregateValue("SUM_PALI");
  d.tondini = fil.aggregateValue("SUM_TONDINI");
  const QString text = terreni::SummaryText(d);
  for (QPlainTextEdit* mm : {ui->mmRLocalita, ui->mmRAzienda, ui->mmRPoderi, ui->mmRAppezza})
    mm->setPlainText(text);
}

void TfrmMainMenuTerreni::multiSelectRow(plat::DbGrid* grid, QLabel* label) {
  if (btMultiCaption != kMultiOn && !multiSelPC) return;
  const QList<int> rows = grid->selectedRows();
  if (rows.isEmpty()) return;
  label->setText(terreni::SelectionSumText(grid->selectedValues("SUPERFICIE_VITATA")));
}

void TfrmMainMenuTerreni::AttivaDisattivaSelezioneMultipla(QPushButton* button, plat::DbGrid* grid, QLabel* label) {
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
    label->setVisible(true);
  }
  btMultiCaption = button->text();
}

void TfrmMainMenuTerreni::openFormAzienda() {
  DbQuery& q = Q("SQLAzienda");
  OpenAzienda(this, ui->DBGAziende, q, "PROPRIA");
  if (q.Active() && !q.modified()) q.Refresh();
}

void TfrmMainMenuTerreni::OpenFormLuogo() { OpenLuogo(this, ui->DBGLuogo); }

namespace {

// Dependants first, then the list columns of treatments and work; the
// question, the row, its documents and alerts in one transaction; cached
// pictures after the commit.
bool deleteLandRow(DbQuery& q, const QString& table, const QString& description, const QString& listColumn,
                   const std::function<void(int)>& before = {}) {
  const int id = q.FieldByName("ID").asInteger();
  if (terreni::HasDependants(table, id)) {
    plat::ShowMessage(kBusy);
    return false;
  }
  if (!listColumn.isEmpty() &&
      idBusy("TRATTAMENTI,TRATTAMENTI_PROG,LAVORAZIONI,LAVORAZIONI_PROG",
             QStringList(4, listColumn).join(','), QString::number(id)))
    return false;
  const bool done = deleteRecordWithDocsAndImg(q, table, description, QString::number(id), [&] {
    if (before) before(id);
    q.Delete();
  });
  if (!done) {
    try {
      if (q.Active()) q.Refresh();
    } catch (const DbError&) {
    }
  }
  return done;
}

}  // namespace

bool TfrmMainMenuTerreni::deleteAzienda() {
  DbQuery& q = Q("SQLAzienda");
  const bool done = deleteLandRow(q, "AZIENDA", "L'Azienda " + q.FieldByName("NOME").asString(), {});
  if (done) ui->imgAzienda->clear();
  return done;
}

bool TfrmMainMenuTerreni::deleteLuogo() {
  DbQuery& q = Q("SQLLuogo");
  const bool done = deleteLandRow(q, "LUOGO", "La Località " + q.FieldByName("NOME").asString(), "LUOGHI_IDS");
  ui->imgLocalita->clear();
  return done;
}

bool TfrmMainMenuTerreni::deletePodere() {
  DbQuery& q = Q("SQLPodere");
  const bool done = deleteLandRow(q, "PODERE", "Il Podere " + q.FieldByName("NOME").asString(), "PODERI_IDS");
  for (QLabel* l : {ui->imgPodereAzienda, ui->imgPodereLocalita, ui->imgPoderePodere}) l->clear();
  return done;
}

bool TfrmMainMenuTerreni::deleteAppezzamento() {
  DbQuery& q = Q("SQLAppezzamento");
  const bool done = deleteLandRow(
      q, "APPEZZAMENTO", "L'Appezzamento " + q.FieldByName("NOME").asString(), "APPEZZAMENTI_IDS", [](int id) {
        DbQuery del(&MDBData->FDConnection, &MDBData->FDTransaction);
        del.setSQL("DELETE FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND APPEZZAMENTO = :ID");
        del.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
        del.ParamByName("ID").setAsInteger(id);
        del.ExecSQL();
      });
  if (done) {
    DbQuery& fil = Q("SQLSubfilare");
    if (fil.Active()) fil.Refresh();
  }
  for (QLabel* l : {ui->imgAppezzamentoAzienda, ui->imgAppezzamentoColtura, ui->imgAppezzamentoAppezzamento})
    l->clear();
  return done;
}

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
      loadImgDB(ui->imgLocalita, AccountUtente, "LUOGO", 0, q.FieldByName("ID").asInteger(), "png", "IMG1");
    } else if (tabName == "tsPodere") {
      DbQuery& q = Q("SQLPodere");
      if (q.IsEmpty()) return;
      const int azi = q.FieldByName("AZIENDA").asInteger();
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
      loadImgNAME(ui->imgAppezzamentoColtura, {}, q.FieldByName("TIPO_COLTURA").asString(), "TC");
      loadImgDB(ui->imgAppezzamentoAppezzamento, AccountUtente, "APPEZZAMENTO", azi, q.FieldByName("ID").asInteger(),
                "png", "IMG1");
    }
  } catch (const DbError&) {
    // A missing picture leaves its control empty.
  }
}

void TfrmMainMenuTerreni::showCB(const QString& tabName) {
  if (fgChart) return;
  imgResetFiltroClick();
  showCombos(tabName);
}

void TfrmMainMenuTerreni::showCombos(const QString& tabName) {
  const QList<QPair<QLabel*, plat::DbLookupCombo*>> all = {
      {ui->lbLuogo, ui->cbFilterByLuogo},           {ui->lbAzienda, ui->cbFilterByAzienda},
      {ui->lbPodere, ui->cbFilterByPodere},         {ui->lbAppezzamento, ui->cbFilterByAppezzamento},
      {ui->lbColtura, ui->cbColtura},               {ui->lbVarietaPC, ui->cbFiltraVarieta},
      {ui->lbComunePC, ui->cbFiltraComune}};
  QList<plat::DbLookupCombo*> shown;
  if (tabName == "tsPodere")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda};
  else if (tabName == "tsAppezzamento")
    shown = {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbColtura};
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

void TfrmMainMenuTerreni::tabChanged(int index) {
  QWidget* page = ui->pgArchivi->widget(index);
  const bool fromStats = lastTab_ >= 0 && ui->pgArchivi->widget(lastTab_) == ui->tsStatistiche;
  lastTab_ = index;
  if (page == ui->tsStatistiche) return;
  if (keepFilters_)
    showCombos(page->objectName());
  else if (!fromStats)
    showCB(page->objectName());
  loadPictures(page->objectName());
}

void TfrmMainMenuTerreni::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  multiSelPC = false;
  fgChart = false;
  filtersOff({"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"});
  busy_ = true;
  for (plat::DbLookupCombo* cb :
       {ui->cbFilterByLuogo, ui->cbFilterByAzienda, ui->cbFilterByPodere, ui->cbFilterByAppezzamento})
    cb->setKeyValue({});
  busy_ = false;
  if (ui->pgArchivi->currentWidget() != ui->tsPianoColturale)
    ui->pgArchivi->setCurrentWidget(ui->tsPianoColturale);
  else
    tabChanged(ui->pgArchivi->currentIndex());
}

void TfrmMainMenuTerreni::done(int r) {
  filtersOff(kShared);
  QDialog::done(r);
}
