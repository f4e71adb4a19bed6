// Every deletion of the accounting, harvest and attendance windows on the
// demonstration installation, with a second user: user B reads the row (or
// the group of rows) in the window, user A changes or deletes it from another
// program, then B deletes as a person does. A change or a deletion by A is
// told and nothing is deleted; a row nobody touched goes, and with it exactly
// the rows the deletion takes, nothing of account 200. Read back from a third
// connection, with the databases embedded and on a Firebird server.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "CFP.h"
#include "CaricaDocumentiContabili.h"
#include "ContaBenzine.h"
#include "ContaCausali.h"
#include "ContaMutui.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "HoursTabModel.h"
#include "MainContabilita.h"
#include "MainRaccolta.h"
#include "MainRisorseUmane.h"
#include "Messages.h"
#include "Raccolta.h"
#include "RegisterAccounting.h"
#include "RegisterAttendance.h"
#include "RegisterHarvest.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "RegisterWork.h"
#include "RowCheck.h"
#include "Schema.h"
#include "Storage.h"
#include "Terzisti.h"
#include "TestData.h"
#include "TreatmentQueries.h"
#include "Widgets.h"

namespace {

using plat::DbNavigator;
using plat::RowChanged;
using testsupport::ConnectLocal;

// Every question is answered yes; every text is kept.
class YesMessages : public plat::ScriptedMessages {
 public:
  // Answers yes when the dialog offers it and OK otherwise. Each question is also logged, because
  // the test later looks for the refusal texts among the messages.
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    return buttons & plat::mbYes ? plat::mbYes : plat::mbOK;
  }
};

template <class T>
T* Child(QWidget* w, const char* name) {
  // A missing widget is reported by name here, since the bare null pointer would not tell which
  // one the caller asked for.
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// What B has open, and B's deletion as a person does it there.
struct Opened {
  // Keeps the window open between B's reading and B's deletion. The shared pointer remembers the
  // concrete class, so the window is destroyed correctly through QWidget.
  std::shared_ptr<QWidget> window;
  // Deferred on purpose: A has to act after B has read the row and before this runs.
  std::function<void()> remove;
};

class Deletes;

// Rows of a table on account 100: the condition after "WHERE ACCOUNT = 100 AND".
struct Rows {
  // The condition is pasted into the SQL as it stands, so text values carry their own quotes.
  QString table, where;
};

// One deletion with all that is needed to judge it. Deletes::run uses the fields in a fixed order:
// prepare, the twins of takes, open, then one of the two lists of A, and last the deletion by B.
struct DeleteCase {
  const char* name;
  QStringList prepare;         // rows the installation gets before B reads (the third connection)
  // Must name every row that goes. A row missing here shows up as "gone" in the comparison, and
  // one listed by mistake shows up as "new".
  QList<Rows> takes;           // what the deletion removes
  // Statements run on A's connection, only one of the two lists in each test. Several changes
  // touch something B's list does not show, so a check limited to the visible columns would miss
  // them.
  QStringList changeByA, deleteByA;
  // Brings B's window onto the row and returns without deleting anything.
  std::function<Opened(Deletes&)> open;
  // Rows the deletion rewrites besides (a document's totals): the columns that may change.
  QList<Rows> rewrites = {};
  // Left out of the comparison for the rows of rewrites; their other columns must still be
  // unchanged.
  QStringList rewritten = {};
};

// What A does while B's window is open. Nothing is the control: the deletion must then go through
// without a refusal.
enum class ByA { Changes, Deletes, Nothing };

// The tables a deletion of these windows may reach.
const QStringList kTables = {"DOCUMENTI_GEST", "SCADENZIARIO", "PIANO_FINANZIARIO", "BENZINE",      "ARTICOLI",
                             "CAUSALI",        "PAGAMENTI",    "ANACLIFOR",         "RACCOLTA",     "DISCIPLINARE",
                             "DISCIPLINARE_VAR", "MATURAZIONE", "OPERATORI",        "AZIENDA",      "ORE_OPERATORI",
                             "LAVORAZIONI",    "EVENTO",       "TRATTAMENTI",       "DOCUMENTI",    "UTENTE"};

// "TABLE account/id" -> the row's columns as text.
using Dump = QMap<QString, QMap<QString, QString>>;

// The parameter is an index into cases() and what A does. Each test works on its own copy of the
// main database through three connections: B's, which the windows use through MDBData, then userA
// and third.
class Deletes : public ::testing::TestWithParam<std::tuple<int, ByA>> {
 public:
  // Builds the demonstration once for the suite, because each test needs only a copy of its main
  // database. The derived suite inherits this and builds its own again, after the first has set
  // demo back to null.
  static void SetUpTestSuite() {
    plat::SetMessages(&msgs);
    RegisterLand();
    RegisterTreatments();
    RegisterRegistries();
    RegisterHarvest();
    RegisterWork();
    RegisterAttendance();
    RegisterAccounting();
    demo = new QTemporaryDir;
    const QString data = demo->filePath("data");
    QDir().mkpath(data);
    testsupport::CopyTemplate(*demo, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, demo->filePath("config/solvarta.ini"));
  }
  static void TearDownTestSuite() {
    // The message handler is a static of this class, so the program stops pointing to it when the
    // suite ends.
    plat::SetMessages(nullptr);
    delete demo;
    demo = nullptr;
  }

  // The server's address; empty for embedded files.
  virtual QString serverHost() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString source = demo->filePath("data/db_clienti/100/100-main.fdb");
    if (serverHost().isEmpty()) {
      mainPath = dir.filePath("main.fdb");
      ASSERT_TRUE(QFile::copy(source, mainPath));
    } else {
      // A copy the server's own user can open.
      mainPath = testsupport::CopyForServer(dir, source, "deletes");
      ASSERT_FALSE(mainPath.isEmpty());
      // Remembered so that TearDown can remove it. For embedded files it stays empty, as the copy
      // lies in the test's temporary folder and goes with it.
      serverFile = mainPath;
    }
    data = std::make_unique<TMDBData>();
    // The windows and CustomOpenQuery work through these global pointers, so they have to be set
    // before a window is created. The objects still belong to the unique pointers of the test.
    MDBData = data.get();
    reports = std::make_unique<TMDBReport>(data.get());
    MDBReport = reports.get();
    // B's connection, the one whose queries the windows read and delete through.
    connect(data->FDConnection);
    ConnectLocal(data->FDConnectionCOMUNI, demo->filePath("data/COMUNI.FDB"));
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    AccountUtente = 100;
    SetProgramFolder(dir.filePath("Programma"));
    connect(userA);
    connect(third);
    // The twins are stored under account 200, so the account is made sure of first. UPDATE OR
    // INSERT also works when the demonstration already has it.
    testsupport::Exec(third, "UPDATE OR INSERT INTO ACCOUNT (ID, CODICE, NOME) VALUES (200, 'ALTRO', 'ALTRO ACCOUNT') MATCHING (ID)");
    msgs.clear();
  }
  // gtest calls this after a skipped SetUp too; the pointers are then still empty and there is no
  // server file to remove.
  void TearDown() override {
    userA.Disconnect();
    third.Disconnect();
    cfp.reset();
    // The reports were built on the data module's pointer, so they go before it.
    reports.reset();
    data.reset();
    MDBData = nullptr;
    MCFP = nullptr;
    MDBReport = nullptr;
    SetProgramFolder({});
    if (!serverFile.isEmpty()) QFile::remove(serverFile);
  }

  // Opens any of the three connections on the same database: as a local file when there is no
  // host, otherwise over TCP with the password taken from the environment.
  void connect(plat::DbConnection& c) {
    if (serverHost().isEmpty()) return ConnectLocal(c, mainPath);
    c.setParam("Server", serverHost());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", mainPath);
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }

  // Reads a single value through the third connection, outside what B's window has loaded.
  QVariant stored(const QString& sql, const QVariantList& values = {}) {
    return testsupport::Scalar(third, sql, values);
  }

  // The same rows in account 200, under other identifiers (clear of the demonstration's own copy): a deletion that
  // forgot the account would take them too.
  void twin(const Rows& r) {
    QSqlQuery q(third.db());
    // A condition that is never true: the query returns no rows but still describes the columns,
    // so the copy follows the table without a list to maintain.
    ASSERT_TRUE(q.exec("SELECT * FROM " + r.table + " WHERE 1 = 0"));
    const QSqlRecord rec = q.record();
    QStringList cols;
    // These two are left out because the copy sets them itself; everything else is taken over,
    // group keys included.
    for (int i = 0; i < rec.count(); ++i)
      if (rec.fieldName(i) != "ID" && rec.fieldName(i) != "ACCOUNT") cols << rec.fieldName(i);
    // Row 3 of account 100 becomes row 900003 of account 200, with the same document number or
    // group. A deletion by that number without the account would take both, and the comparison
    // would report the twin as gone.
    const QString sql = "INSERT INTO " + r.table + " (ID, ACCOUNT, " + cols.join(", ") + ") SELECT ID + 900000, 200, " +
                        cols.join(", ") + " FROM " + r.table + " WHERE ACCOUNT = 100 AND " + r.where;
    try {
      testsupport::Exec(third, sql);
    } catch (const std::exception& e) {
      // The demonstration's account 200 may already hold the same row under its
      // own identifier (a unique allowance per year): that twin serves as well.
      if (!QString::fromUtf8(e.what()).contains("UNIQUE KEY")) throw;
    }
  }

  // Identifies rows exactly as dump() does, "TABLE 100/id", since run() removes these keys from a
  // dump.
  QStringList keys(const Rows& r) {
    QStringList out;
    QSqlQuery q(third.db());
    // Each reading has a transaction of its own, so it starts after what the other connections
    // have committed.
    third.db().transaction();
    EXPECT_TRUE(q.exec("SELECT ID FROM " + r.table + " WHERE ACCOUNT = 100 AND " + r.where));
    while (q.next()) out << r.table + " 100/" + q.value(0).toString();
    third.db().commit();
    return out;
  }

  // Takes whole tables, without a condition on the account, so that damage to account 200 or to an
  // unrelated row is seen as well.
  Dump dump() {
    Dump out;
    third.db().transaction();
    for (const QString& t : kTables) {
      QSqlQuery q(third.db());
      q.setForwardOnly(true);
      EXPECT_TRUE(q.exec("SELECT * FROM " + t)) << t.toStdString();
      const QSqlRecord rec = q.record();
      const int id = rec.indexOf("ID"), account = rec.indexOf("ACCOUNT");
      while (q.next()) {
        // A reference to the entry, created here on first use and filled column by column below.
        QMap<QString, QString>& row = out[t + " " + q.value(account).toString() + "/" + q.value(id).toString()];
        // Null is written as a word so that a column going from null to an empty text counts as a
        // change.
        for (int i = 0; i < rec.count(); ++i) row[rec.fieldName(i)] = q.value(i).isNull() ? "NULL" : q.value(i).toString();
      }
    }
    third.db().commit();
    return out;
  }

  // Lists rows that are gone, columns that changed with both values, and rows that are new. An
  // empty result means the two dumps agree, and in a failure the text itself tells what happened.
  static std::string differences(const Dump& expected, const Dump& actual) {
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      if (!actual.contains(it.key()))
        out << "gone: " + it.key();
      else
        for (auto c = it->cbegin(); c != it->cend(); ++c)
          if (actual[it.key()].value(c.key()) != c.value())
            out << it.key() + " " + c.key() + ": " + c.value() + " -> " + actual[it.key()].value(c.key());
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
      if (!expected.contains(it.key())) out << "new: " + it.key();
    return out.join('\n').toStdString();
  }

  // Counts the messages equal to a refusal text, for saving as well as deleting, so an unexpected
  // refusal to save also spoils the count. The kind is written only for a refused deletion;
  // otherwise the caller's initial value remains.
  int refusals(RowChanged::Kind* kind) const {
    int n = 0;
    for (const QString& t : msgs.texts())
      for (RowChanged::Kind k : {RowChanged::Changed, RowChanged::Deleted})
        for (RowChanged::Action a : {RowChanged::Saving, RowChanged::Deleting})
          if (t == RowChanged::Text(k, a)) {
            ++n;
            if (a == RowChanged::Deleting) *kind = k;
          }
    return n;
  }

  // ---- B's windows, each on its row as a person reaches it

  std::shared_ptr<TfrmMainContabilita> accounting(const char* tab) {
    auto w = std::make_shared<TfrmMainContabilita>();
    w->show();
    auto* tabs = Child<QTabWidget>(w.get(), "PageControl1");
    tabs->setCurrentWidget(Child<QWidget>(w.get(), tab));
    return w;
  }
  static void locate(plat::DbQuery& q, const char* field, const QVariant& value) {
    // A row that is not found fails here, and run() stops before B deletes whatever row the query
    // happens to be on.
    EXPECT_TRUE(q.Active() && q.Locate(field, value)) << field << " " << value.toString().toStdString();
  }
  // The list is passed as a function because some queries belong to the window or to one of its
  // children, which exist only once the window is built. The navigator's name is kept as a pointer
  // until the deletion, so it must be a literal.
  Opened accountingRow(const char* tab, const std::function<plat::DbQuery&(TfrmMainContabilita*)>& list,
                       const char* field, const QVariant& value, const char* navigator) {
    auto w = accounting(tab);
    locate(list(w.get()), field, value);
    return {w, [w, navigator] { Child<DbNavigator>(w.get(), navigator)->BtnClick(DbNavigator::nbDelete); }};
  }
  Opened documentList(const QString& ndi) {
    auto w = accounting("tsDocumenti");
    // The period is opened wide so that the document is listed whatever its date. filtraSQLDoc
    // applies it, and only then can the row be located.
    Child<QDateEdit>(w.get(), "dtpDaDataDOC")->setDate(QDate(2000, 1, 1));
    Child<QDateEdit>(w.get(), "dtpADataDOC")->setDate(QDate(2100, 12, 31));
    w->filtraSQLDoc();
    locate(w->SQLDoc, "NUMERO_DOC_INTERNO", ndi);
    return {w, [w] { Child<DbNavigator>(w.get(), "dbNavDoc")->BtnClick(DbNavigator::nbDelete); }};
  }
  static std::shared_ptr<TfrmCaricaDocumentiContabili> document(const QString& ndi) {
    auto w = std::make_shared<TfrmCaricaDocumentiContabili>();
    // The state and the document number are set before show(), so the editor opens on the existing
    // document.
    w->frmSTATO = "MODIFICA";
    w->setNDocInterno(ndi);
    w->show();
    return w;
  }
  Opened documentWhole(const QString& ndi) {
    auto w = document(ndi);
    return {w, [w] { Child<QPushButton>(w.get(), "btTogliTUTTO")->click(); }};
  }
  Opened documentLine(const QString& ndi, int id) {
    auto w = document(ndi);
    auto* grid = Child<plat::DbGrid>(w.get(), "dbgDoc");
    // Locating the line and then sending the double click on the grid's current cell is how a
    // person brings a line into the editor; Button3 then acts on that line.
    locate(w->SQLDoc, "ID", id);
    emit grid->doubleClicked(grid->currentIndex());
    return {w, [w] { Child<QPushButton>(w.get(), "Button3")->click(); }};
  }

  static std::shared_ptr<TfrmMainRaccolta> harvest() {
    auto w = std::make_shared<TfrmMainRaccolta>();
    w->show();
    return w;
  }
  // An empty list name stands for the ripening samples, whose query belongs to the window; the
  // other lists are looked up in MDBData. The navigator is a pointer to a member, resolved on the
  // window when B deletes.
  Opened harvestRow(const char* list, const char* field, const QVariant& value,
                    DbNavigator* TfrmMainRaccolta::*navigator) {
    auto w = harvest();
    // The deliveries of any day of the season.
    auto* from = Child<plat::DatePicker>(w.get(), "dtpDaRAC");
    from->setDate(QDate(2000, 1, 1));
    // The signal is sent by hand, as setting the date from code is not the same as a person
    // closing the calendar.
    emit from->closeUp();
    if (!list[0]) {
      // The samples of the season they were taken in: in January, last year's.
      auto* season = Child<plat::DatePicker>(w.get(), "dtpDataMaturazione");
      // The season is chosen from the sample's own date, read from the database, so the case does
      // not depend on the month in which the test runs.
      season->setDate(stored("SELECT DATA_PRELIEVO FROM MATURAZIONE WHERE ACCOUNT = 100 AND " + QString(field) + " = ?",
                             {value})
                          .toDate());
      emit season->closeUp();
    }
    locate(list[0] ? MDBData->Q(list) : w->maturazione(), field, value);
    return {w, [w, navigator] { (w.get()->*navigator)->BtnClick(DbNavigator::nbDelete); }};
  }
  // The delivery editor opened on the harvest list's row, the row chosen in its own list.
  Opened deliveryRow(int listed, int id) {
    plat::DbQuery& list = MDBData->Q("SQLRaccolta");
    // No harvest window is open here to load the list, so it is opened again by hand and placed on
    // the listed delivery before the editor is created.
    list.Close();
    CustomOpenQuery(list);
    locate(list, "ID", listed);
    auto w = std::make_shared<TfrmRaccolta>();
    w->frmSTATO = "MODIFICA";
    w->show();
    // The row to delete may differ from the listed one: the case opens delivery 1 and deletes row
    // 2 of it.
    locate(w->righe(), "ID", id);
    return {w, [w] { w->Button4->click(); }};
  }

  // The two windows share the TfrmAttendance base, so the callers below need only choose the
  // widget names that differ. The branches are separate because the two shared pointers have
  // different types.
  static std::shared_ptr<TfrmAttendance> attendance(bool employees) {
    std::shared_ptr<TfrmAttendance> w;
    if (employees)
      w = std::make_shared<TfrmMainRisorseUmane>();
    else
      w = std::make_shared<TfrmTerzisti>();
    w->show();
    return w;
  }
  Opened person(bool employees, const QString& surname) {
    auto w = attendance(employees);
    auto* grid = Child<QTableWidget>(w.get(), employees ? "DBGOperatori" : "DBGAziende");
    bool found = false;
    // The grid is a plain table without a query to locate in, so the row is found by the text of
    // its first column.
    for (int r = 0; r < grid->rowCount() && !found; ++r)
      if (grid->item(r, 0) && grid->item(r, 0)->text() == surname) {
        grid->setCurrentCell(r, 0);
        found = true;
      }
    EXPECT_TRUE(found) << surname.toStdString();
    return {w, [w] { Child<QPushButton>(w.get(), "btElimina")->click(); }};
  }
  // The hours tab of the period and operator or contractor (0: all), the row (0: none) chosen.
  Opened hours(bool employees, const QDate& from, const QDate& to, int operatore, int id, const char* button) {
    // One path for the buttons that delete a chosen row and for those that delete a group. The
    // group buttons pass id 0 and depend only on the period and the person set here.
    auto w = attendance(employees);
    Child<QTabWidget>(w.get(), employees ? "pcRisorseUmane" : "PageControl1")
        ->setCurrentWidget(Child<QWidget>(w.get(), "tsEntrateUscite"));
    Child<QDateEdit>(w.get(), "dtpDaData")->setDate(from);
    Child<QDateEdit>(w.get(), "dtpAData")->setDate(to);
    auto* op = Child<QComboBox>(w.get(), employees ? "cbOperatore" : "cbAziendaCHE");
    // findData gives -1 for an unknown person, which leaves the box without a choice; the next
    // check catches it before the filter runs.
    op->setCurrentIndex(operatore > 0 ? op->findData(operatore) : 0);
    EXPECT_GE(op->currentIndex(), 0);
    // Loads the hours for the values just set; the row is looked for afterwards because the model
    // shows only what the filter returned.
    w->filtraOre();
    if (id > 0) {
      auto* grid = Child<QTableView>(w.get(), "dbg1");
      // Holds as long as the grid shows the hours model directly: with a proxy in between, the
      // cast and the row numbers would both be wrong.
      auto* model = static_cast<att::HoursTabModel*>(grid->model());
      int row = -1;
      for (int r = 0; r < model->rowCount(); ++r)
        if (model->rowAt(r)->id == id) row = r;
      EXPECT_GE(row, 0) << id;
      grid->setCurrentIndex(model->index(row, 0));
    }
    return {w, [w, button] { Child<QPushButton>(w.get(), button)->click(); }};
  }

  static QList<DeleteCase> cases();
  void run();

  static inline QTemporaryDir* demo = nullptr;
  static inline YesMessages msgs;
  QTemporaryDir dir;
  QString mainPath, serverFile;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::DbConnection userA{"utente-a"};
  plat::DbConnection third{"terzo"};
};

// Called again for each test, for its name and for the ranges at the bottom, so the order must not
// depend on anything that changes between calls: the index is all that identifies a case.
QList<DeleteCase> Deletes::cases() {
  const QDate today = QDate::currentDate();
  // The hours are dated from the current day, so the dates are computed. If today is the 10th, d1
  // is the 9th, d2 the 8th and the period runs from the 7th to the 9th; the row A adds on d2
  // therefore falls among those B is deleting.
  const QString d1 = today.addDays(-1).toString(Qt::ISODate), d2 = today.addDays(-2).toString(Qt::ISODate);
  const QString day = "DATA BETWEEN '" + today.addDays(-3).toString(Qt::ISODate) + "' AND '" + d1 + "'";
  return {
      {"documento dall'elenco", {}, {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO = '1001'"}, {"SCADENZIARIO", "NUMERO_DOC_INTERNO = '1001'"}},
       // A line's description, which the list does not show.
       {"UPDATE DOCUMENTI_GEST SET DESCRIZIONE_ART = 'RIGA DI A' WHERE ID = 3"},
       {"DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"},
       [](Deletes& t) { return t.documentList("1001"); }},
      {"documento dall'editor", {}, {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO = '1002'"}, {"SCADENZIARIO", "NUMERO_DOC_INTERNO = '1002'"}},
       {"UPDATE DOCUMENTI_GEST SET QUANTITA_ART = QUANTITA_ART + 1 WHERE ID = 6"},
       {"DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1002'"},
       [](Deletes& t) { return t.documentWhole("1002"); }},
      {"riga di un documento", {}, {{"DOCUMENTI_GEST", "ID = 9"}},
       {"UPDATE DOCUMENTI_GEST SET QUANTITA_ART = QUANTITA_ART + 1 WHERE ID = 9"},
       {"DELETE FROM DOCUMENTI_GEST WHERE ID = 9"},
       [](Deletes& t) { return t.documentLine("1003", 9); },
       {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO = '1003'"}},
       {"TOTALE_IMPONIBILE_DOC", "TOTALE_IMPOSTA_DOC", "TOTALE_DOCUMENTO"}},
      {"mutuo", {}, {{"PIANO_FINANZIARIO", "NUMERO_DOC_INTERNO = '1901'"}},
       // An instalment paid, which the list does not show one by one.
       {"UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = CURRENT_DATE WHERE ID = 1003"},
       {"DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1901'"},
       [](Deletes& t) {
         // The list has one row per loan, while the deletion takes all the instalments under its
         // number. A pays one of them, so the check has to cover the group and not just the listed
         // row.
         return t.accountingRow(
             "tsMutuiLeasing", [](TfrmMainContabilita* w) -> plat::DbQuery& { return w->findChild<TContaMutui*>()->SQLMutuiSint; },
             "NUMERO_DOC_INTERNO", "1901", "dbNavML");
       }},
      {"carburante assegnato", {}, {{"BENZINE", "ID = 1000"}},
       {"UPDATE BENZINE SET QTA_ASSEGNATA = 999 WHERE ID = 1000"}, {"DELETE FROM BENZINE WHERE ID = 1000"},
       [](Deletes& t) {
         // The fuel query belongs to a child object of the window, found by its type.
         return t.accountingRow(
             "tsBenzineAgricole", [](TfrmMainContabilita* w) -> plat::DbQuery& { return w->findChild<ContaBenzine*>()->SQLBenzine; },
             "ID", 1000, "dbNavBA");
       }},
      {"articolo", {"INSERT INTO ARTICOLI (ID, ACCOUNT, CODICE, DESCRIZIONE, UM) VALUES (5000, 100, 'CASSETTA', 'CASSETTE', 'PZ')"},
       {{"ARTICOLI", "ID = 5000"}},
       {"UPDATE ARTICOLI SET DESCRIZIONE = 'CASSETTE DI A' WHERE ID = 5000"}, {"DELETE FROM ARTICOLI WHERE ID = 5000"},
       [](Deletes& t) {
         // This query is shared through MDBData, so the window passed in is not needed; payment
         // terms and customers are reached the same way.
         return t.accountingRow(
             "Articoli", [](TfrmMainContabilita*) -> plat::DbQuery& { return MDBData->Q("SQLArticoli"); }, "ID", 5000,
             "dbNavArticoli");
       }},
      {"causale", {"INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (5000, 100, 'NOLEGGIO')"}, {{"CAUSALI", "ID = 5000"}},
       {"UPDATE CAUSALI SET DESCRIZIONE = 'NOLEGGIO DI A' WHERE ID = 5000"}, {"DELETE FROM CAUSALI WHERE ID = 5000"},
       [](Deletes& t) {
         return t.accountingRow(
             "tsCausali", [](TfrmMainContabilita* w) -> plat::DbQuery& { return w->findChild<ContaCausali*>()->SQLCausali; },
             "ID", 5000, "dbNavCausali");
       }},
      {"termine di pagamento",
       {"INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE, NRATE, FINE_MESE, PERC_60GG) VALUES (5000, 100, 'AB 60 FM', 1, 'S', 100)"},
       {{"PAGAMENTI", "ID = 5000"}},
       {"UPDATE PAGAMENTI SET NOTE = 'RIVISTO DA A' WHERE ID = 5000"}, {"DELETE FROM PAGAMENTI WHERE ID = 5000"},
       [](Deletes& t) {
         return t.accountingRow(
             "TabSheet1", [](TfrmMainContabilita*) -> plat::DbQuery& { return MDBData->Q("SQLPagamenti"); }, "ID", 5000,
             "dbNavPagamenti");
       }},
      {"cliente o fornitore",
       {"INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) VALUES (5000, 100, 'C5000', "
        "'BOTTEGA DEL VINO', 'BOTTEGA', 'CLI')"},
       {{"ANACLIFOR", "ID = 5000"}},
       {"UPDATE ANACLIFOR SET TELEFONO = '055 1234' WHERE ID = 5000"}, {"DELETE FROM ANACLIFOR WHERE ID = 5000"},
       [](Deletes& t) {
         return t.accountingRow(
             "tsCliFor", [](TfrmMainContabilita*) -> plat::DbQuery& { return MDBData->Q("SQLCliFor"); }, "ID", 5000,
             "dbNavCliFor");
       }},
      {"riga di una consegna", {}, {{"RACCOLTA", "ID = 2"}},
       {"UPDATE RACCOLTA SET QLI_CONSEGNATI = 45 WHERE ID = 2"}, {"DELETE FROM RACCOLTA WHERE ID = 2"},
       [](Deletes& t) { return t.deliveryRow(1, 2); }},
      {"documento di consegna", {}, {{"RACCOLTA", "RAGGRUPPAMENTO = 'R000001'"}},
       // A row joins the document.
       {"INSERT INTO RACCOLTA (ID, ACCOUNT, AZIENDA_PROPRIETARIA, AZIENDA_CHE_ESEGUE, DESTINATARIO_PRODOTTO, TIPO_COLTURA,"
        " VARIETA_COLTURA, DISCIPLINARE, ANNO_DISCIPLINARE, DATA_RACCOLTO, NUMERO_DOC, DATA_DOC, QLI_CONSEGNATI,"
        " LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, RAGGRUPPAMENTO) SELECT 900, ACCOUNT, AZIENDA_PROPRIETARIA,"
        " AZIENDA_CHE_ESEGUE, DESTINATARIO_PRODOTTO, TIPO_COLTURA, VARIETA_COLTURA, DISCIPLINARE, ANNO_DISCIPLINARE,"
        " DATA_RACCOLTO, NUMERO_DOC, DATA_DOC, 5, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, RAGGRUPPAMENTO"
        " FROM RACCOLTA WHERE ID = 1"},
       {"DELETE FROM RACCOLTA WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO = 'R000001'"},
       [](Deletes& t) { return t.harvestRow("SQLRaccolta", "ID", 1, &TfrmMainRaccolta::dbNavRaccolta); }},
      {"disciplinare",
       {"INSERT INTO DISCIPLINARE (ID, ACCOUNT, NOME, ANNO_DISCIPLINARE, TIPO_COLTURA, VARIETA_COLTURA) SELECT 5000, 100,"
        " 'VERMENTINO IGT', ANNO_DISCIPLINARE, TIPO_COLTURA, VARIETA_COLTURA FROM DISCIPLINARE WHERE ID = 1"},
       {{"DISCIPLINARE", "ID = 5000"}},
       {"UPDATE DISCIPLINARE SET NOME = 'VERMENTINO DI A' WHERE ID = 5000"}, {"DELETE FROM DISCIPLINARE WHERE ID = 5000"},
       [](Deletes& t) { return t.harvestRow("SQLDisciplinare", "ID", 5000, &TfrmMainRaccolta::dbNavDisciplinare); }},
      {"verifica di un disciplinare", {}, {{"DISCIPLINARE_VAR", "ID = 1"}},
       {"UPDATE DISCIPLINARE_VAR SET SUPERFICIE = 1234 WHERE ID = 1"}, {"DELETE FROM DISCIPLINARE_VAR WHERE ID = 1"},
       [](Deletes& t) { return t.harvestRow("SQLDisciplinaVAR", "ID", 1, &TfrmMainRaccolta::dbNavDisciplinareVAR); }},
      {"campione di maturazione", {}, {{"MATURAZIONE", "ID = 1"}},
       {"UPDATE MATURAZIONE SET VALORE = 99 WHERE ID = 1"}, {"DELETE FROM MATURAZIONE WHERE ID = 1"},
       [](Deletes& t) { return t.harvestRow("", "ID", 1, &TfrmMainRaccolta::dbNavMaturazione); }},
      {"operatore",
       {"INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) VALUES (5000, 100, 1, 'ZANI', 'ELIA',"
        " 'DIP DETERMINATO')"},
       {{"OPERATORI", "ID = 5000"}},
       {"UPDATE OPERATORI SET TELEFONO = '333 1234' WHERE ID = 5000"}, {"DELETE FROM OPERATORI WHERE ID = 5000"},
       [](Deletes& t) { return t.person(true, "ZANI"); }},
      {"terzista",
       {"INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (5000, 100, 'AZ5000',"
        " 'POTATURE ZETA', 'ZETA', 'TERZISTA')"},
       {{"AZIENDA", "ID = 5000"}},
       {"UPDATE AZIENDA SET TELEFONO = '0577 1234' WHERE ID = 5000"}, {"DELETE FROM AZIENDA WHERE ID = 5000"},
       [](Deletes& t) { return t.person(false, "ZETA"); }},
      {"ore di un giorno", {}, {{"ORE_OPERATORI", "ID = 2"}},
       {"UPDATE ORE_OPERATORI SET OPERATORI = 2 WHERE ID = 2"}, {"DELETE FROM ORE_OPERATORI WHERE ID = 2"},
       [today](Deletes& t) { return t.hours(true, today.addDays(-3), today, 1, 2, "Button11"); }},
      {"giornata di un terzista", {}, {{"LAVORAZIONI", "ID = 1"}},
       {"UPDATE LAVORAZIONI SET OPERATORI = 3 WHERE ID = 1"}, {"DELETE FROM LAVORAZIONI WHERE ID = 1"},
       [today](Deletes& t) { return t.hours(false, today.addDays(-1), today, 0, 1, "Button11"); }},
      {"ore importate da APP",
       {"UPDATE ORE_OPERATORI SET NOTE = 'EAP|UAP' WHERE ID IN (7, 8)"},
       {{"ORE_OPERATORI", "ID IN (7, 8)"}},
       {"UPDATE ORE_OPERATORI SET ORA_OUT2 = '17:00' WHERE ID = 8"}, {"DELETE FROM ORE_OPERATORI WHERE ID IN (7, 8)"},
       [today](Deletes& t) { return t.hours(true, today.addDays(-3), today, 2, 0, "btEliminaOreAPP"); }},
      {"tutte le ore del filtro", {}, {{"ORE_OPERATORI", "OPERATORE = 1 AND " + day}},
       // A day joins what the list shows and the deletion takes.
       {"INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT, AZIENDA_CHE_ESEGUE, AZIENDA, TIPOLAVO,"
        " OPERATORI, NOTE) VALUES (900, 100, 1, '" + d2 + "', '02:00', 1, 1, 1001, 1, 'EUF|UUF')"},
       {"DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND OPERATORE = 1 AND " + day},
       [today](Deletes& t) { return t.hours(true, today.addDays(-3), today, 1, 0, "btEliminaOreTUTTE"); }},
  };
}

// Compares the whole database with what it should be: as A left it when B must be refused, and the
// same without the taken rows when nobody interfered.
void Deletes::run() {
  const auto [index, byA] = GetParam();
  const DeleteCase c = cases().at(index);
  for (const QString& sql : c.prepare) testsupport::Exec(third, sql);
  // The twins are in place before B opens the window, so they are part of the database for the
  // whole test.
  for (const Rows& r : c.takes) twin(r);
  // The keys are read before A acts: after a deletion by A the conditions would find nothing.
  QStringList taken;
  for (const Rows& r : c.takes) taken << keys(r);
  // A condition that matches no row would let the test pass without deleting anything.
  ASSERT_FALSE(taken.isEmpty());
  Dump expected, after;
  {
    const Opened b = c.open(*this);
    // Checks inside the opening functions do not stop them, so they are collected here: deleting
    // from a window on the wrong row would prove nothing.
    ASSERT_FALSE(HasFailure()) << "the window did not reach the row";
    for (const QString& sql : byA == ByA::Changes ? c.changeByA : byA == ByA::Deletes ? c.deleteByA : QStringList())
      testsupport::Exec(userA, sql);
    // Taken after A and before B, so A's work counts as expected and any difference afterwards
    // comes from B's deletion.
    expected = dump();
    if (byA == ByA::Nothing) {
      for (const QString& k : taken) expected.remove(k);
      // Removing a key that is not in the dump does nothing, so the sizes match only if each taken
      // row was really there, in one of the tables of kTables.
      ASSERT_EQ(expected.size(), dump().size() - taken.size());
    }
    // Drops what was said while opening the window, so that only the deletion's messages are
    // counted.
    msgs.clear();
    b.remove();
    after = dump();
  }
  // A deletion rewrites the rest of its group's totals: only those columns.
  for (const Rows& r : c.rewrites)
    for (const QString& k : keys(r))
      for (const QString& col : c.rewritten) {
        // The columns are removed from both dumps, because one missing from a single side would
        // itself count as a difference. The checks avoid creating an empty row by accident.
        if (expected.contains(k)) expected[k].remove(col);
        if (after.contains(k)) after[k].remove(col);
      }
  const QString told = msgs.texts().join(" | ");
  RowChanged::Kind kind = RowChanged::Changed;
  const int n = refusals(&kind);
  if (byA == ByA::Nothing) {
    EXPECT_EQ(n, 0) << told.toStdString();
  } else {
    // Exactly one: none would mean that the deletion went on in silence, two that the user was
    // told twice.
    EXPECT_EQ(n, 1) << told.toStdString();
    // The message must tell the two situations apart, a row that was changed and one that no
    // longer exists.
    EXPECT_EQ(kind, byA == ByA::Changes ? RowChanged::Changed : RowChanged::Deleted) << told.toStdString();
  }
  // Covers both outcomes. After a refusal B must have removed nothing, A's version included; after
  // a deletion only the taken rows may be gone.
  EXPECT_EQ(differences(expected, after), "") << told.toStdString();
}

TEST_P(Deletes, AnotherUsersChangeIsToldAndKeptAnUntouchedRowGoes) { run(); }

// gtest accepts only letters, digits and underscores in a test name, so the words are joined with
// capitals: "documento dall'elenco" changed by A becomes "DocumentoDallElenco_CambiatoDaA".
std::string Name(const ::testing::TestParamInfo<std::tuple<int, ByA>>& info) {
  const auto [index, byA] = info.param;
  QString name = QString::fromUtf8(Deletes::cases().at(index).name);
  // Splits an accented letter into its base letter and a mark. The base is kept, and the mark is
  // skipped below without starting a new word.
  name = name.normalized(QString::NormalizationForm_D);
  QString out;
  bool up = true;
  for (const QChar ch : name) {
    if (ch.isLetterOrNumber() && ch.unicode() < 128) {
      // Only the first letter after a break is raised; the others stay as written, so "APP" keeps
      // its capitals.
      out += up ? ch.toUpper() : ch;
      up = false;
    } else if (!ch.isMark()) {
      up = true;
    }
  }
  return (out + (byA == ByA::Changes ? "_CambiatoDaA" : byA == ByA::Deletes ? "_CancellatoDaA" : "_Intatto")).toStdString();
}

// Each case runs once for each of the three things A may do. The range follows the size of the
// list, so a new case is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EveryDeletion, Deletes,
                         ::testing::Combine(::testing::Range(0, int(Deletes::cases().size())),
                                            ::testing::Values(ByA::Changes, ByA::Deletes, ByA::Nothing)),
                         Name);

// The same installation with the main database on the Firebird server.
class DeletesServer : public Deletes {
 protected:
  // The only switch between the two suites: SetUp and connect choose the copy and the protocol by
  // whether it is empty.
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  void SetUp() override {
    // Skipping returns from here before the base SetUp, which with an empty host would only repeat
    // the embedded test.
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    Deletes::SetUp();
  }
};

// The derived suite needs a test and an instantiation of its own, since gtest does not run those
// of the base class for it.
TEST_P(DeletesServer, AnotherUsersChangeIsToldAndKeptAnUntouchedRowGoes) { run(); }

INSTANTIATE_TEST_SUITE_P(EveryDeletion, DeletesServer,
                         ::testing::Combine(::testing::Range(0, int(Deletes::cases().size())),
                                            ::testing::Values(ByA::Changes, ByA::Deletes, ByA::Nothing)),
                         Name);

}  // namespace
