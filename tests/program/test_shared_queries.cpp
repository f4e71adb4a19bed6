// Every query the shared data module is known by, opened by its name: on
// empty databases, and on the demonstration season copied into a second
// account, where a session of account 100 must read exactly what it reads
// when it is alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "EditedRows.h"
#include "Messages.h"
#include "Schema.h"
#include "Subsystems.h"
#include "TestData.h"

namespace {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;

struct Named {
  const char* name;
  DbConn conn;
};

constexpr DbConn M = DbConn::Main;
constexpr DbConn A = DbConn::AccountDB;
constexpr DbConn C = DbConn::Comuni;
constexpr DbConn S = DbConn::Second;
constexpr DbConn D = DbConn::Demo;

const Named kNamed[] = {
    {"SQLMappale", M}, {"SQLVertice", M}, {"SQLDisciplinare", M}, {"SQLSupComunale", M}, {"SQLSubfilare", M},
    {"SQLOpzioni", M}, {"SQLCliFor", M}, {"SQLPagamenti", M}, {"SQLDOC", M}, {"SQLSelDoc", M},
    {"SQLAttrezzature", M}, {"SQLDocApp", M}, {"SQLOperatori", M}, {"SQLAlert", M}, {"SQLFItofarmaci", M},
    {"SQLSelTrattamenti", M}, {"SQLTrattamenti_Program", M}, {"SQLHardware", M}, {"SQLHardwareApp", M},
    {"SQLTipoLavo", M}, {"SQLLavoProg", M}, {"SQLChartAppo", M}, {"SQLTipoColtura", M}, {"SQLChartAppoPR", M},
    {"SQLChartAppoCOP", M}, {"SQLOreOPE", M}, {"SQLLavoProgProd", M}, {"SQLMoviProd", M},
    {"SQLDisciplinaVAR", M}, {"SQLRaccolta", M}, {"SQLLavoProd", M}, {"SQLCausali", M}, {"SQLGestDoc", M},
    {"SQLFasiFenologiche", M}, {"SQLTrattamenti", M}, {"SQLVarietaColt", M}, {"SQLAccount", M},
    {"SQLAnaMeteo", M}, {"SQLLuogo", M}, {"SQLLuoghiColtivati", M}, {"SQLAzienda", M},
    {"SQLAziendeTERZISTE", M}, {"SQLPodere", M}, {"SQLAppezzamento", M}, {"SQLFitoTC", M}, {"SQLAvversita", M},
    {"SQLAvversitaANA", M}, {"SQLUtenti", M}, {"SQLPermesso", M}, {"SQLTipoAlert", M}, {"SQLTipoTratta", M},
    {"SQLMoviAppo", M}, {"SQLFertilizzanti", M}, {"SQLQta", M}, {"SQLArticoli", M},
    {"SQLDocumentiContabili", M}, {"SQLxml", M}, {"SQLScadenziario", M}, {"SQLManu", M},
    {"SQLFitoAppoAPP", M}, {"SQLFitoCON_TC", M}, {"SQLTemperatura", M}, {"SQLUmidita", M}, {"SQLFoglia", M},
    {"SQLPioggia", M}, {"SQLStazioniLuogo", M}, {"SQLLavo", M}, {"SQLPianoColturale", M},
    {"SQLVarietaColtura", M},
    {"SQLAccountsDB", A}, {"SQLSupervisor", A}, {"SQLAziendaACC", A}, {"SQLAssociazioni", A},
    {"SQLUtenteACC", A}, {"SQLPermessoACC", A},
    {"SQLFitoMAIN", C}, {"SQLComuni_IT", C}, {"SQLIndPer", C}, {"SQLLimComIndPer", C},
    {"SQLTipoColturaCOM", C}, {"SQLVarietaColCOM", C}, {"SQLConsVite", C}, {"SQLAvversitaCOM", C},
    {"SQLFitoTCMAIN", C},
    {"SQLFito2", S}, {"SQLTipoColtura2", S}, {"SQLTrattamenti_Program2", S}, {"SQLFitoTC2", S},
    {"SQLPodereDEMO", D}, {"SQLHardwareDEMO", D},
};

// The rows of an open query as sorted texts, every column named.
QStringList rowsOf(plat::DbQuery& q) {
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList cells;
    for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).fieldName() + "=" + q.Fields(i).asString();
    rows << cells.join('|');
  }
  rows.sort();
  return rows;
}

// Every row of account 100 again as account 300, under new identifiers and
// with its references unchanged, in every table that has an ACCOUNT column
// (the demonstration's account 200 is there already).
void cloneAccount(plat::DbConnection& c) {
  // The account itself first: the tables refer to it.
  QSqlQuery acc(c.db());
  ASSERT_TRUE(acc.exec("SELECT * FROM ACCOUNT WHERE ID = 100") && acc.next());
  QStringList accCols, accFrom;
  const QSqlRecord accRec = acc.record();
  for (int i = 0; i < accRec.count(); ++i) {
    const QString col = accRec.fieldName(i);
    accCols << col;
    accFrom << (col == "ID" ? "300" : col);
  }
  QSqlQuery accIns(c.db());
  ASSERT_TRUE(accIns.exec("INSERT INTO ACCOUNT (" + accCols.join(", ") + ") SELECT " + accFrom.join(", ") +
                          " FROM ACCOUNT WHERE ID = 100"))
      << accIns.lastError().text().toStdString();
  QSqlQuery tables(c.db());
  ASSERT_TRUE(tables.exec("SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$RELATIONS r"
                          " ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME WHERE f.RDB$FIELD_NAME = 'ACCOUNT'"
                          " AND r.RDB$VIEW_BLR IS NULL AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"));
  QStringList names;
  while (tables.next()) names << tables.value(0).toString();
  ASSERT_FALSE(names.isEmpty());
  // The station's sums are made by the trigger of its readings.
  names.removeAll("DATA_SUMMARY");
  // The station's series are unique over the database and their readings hang on them.
  names.removeAll("DATA_SERIES");
  names.removeAll("DATA_POINTS");
  for (const QString& t : names) {
    QSqlQuery cols(c.db());
    cols.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"
                 " AND RDB$FIELD_NAME NOT IN (SELECT d.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS d JOIN RDB$FIELDS x"
                 " ON x.RDB$FIELD_NAME = d.RDB$FIELD_SOURCE WHERE d.RDB$RELATION_NAME = ?"
                 " AND x.RDB$COMPUTED_BLR IS NOT NULL) ORDER BY RDB$FIELD_POSITION");
    cols.addBindValue(t);
    cols.addBindValue(t);
    ASSERT_TRUE(cols.exec());
    // Key columns get new values: numbers move up, texts get a suffix.
    QSqlQuery keys(c.db());
    keys.prepare("SELECT TRIM(s.RDB$FIELD_NAME), x.RDB$FIELD_TYPE FROM RDB$RELATION_CONSTRAINTS k"
                 " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = k.RDB$INDEX_NAME"
                 " JOIN RDB$RELATION_FIELDS f ON f.RDB$RELATION_NAME = k.RDB$RELATION_NAME"
                 " AND f.RDB$FIELD_NAME = s.RDB$FIELD_NAME JOIN RDB$FIELDS x ON x.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE"
                 " WHERE k.RDB$RELATION_NAME = ? AND k.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE')");
    keys.addBindValue(t);
    ASSERT_TRUE(keys.exec());
    QHash<QString, bool> keyIsText;
    while (keys.next()) keyIsText.insert(keys.value(0).toString(), keys.value(1).toInt() == 37 || keys.value(1).toInt() == 14);
    QStringList into, from;
    while (cols.next()) {
      const QString col = cols.value(0).toString();
      const QString quoted = '"' + col + '"';  // some columns are named by reserved words
      into << quoted;
      if (col == "ACCOUNT")
        from << "300";
      else if (keyIsText.contains(col))
        from << (keyIsText.value(col) ? quoted + " || '.B'" : quoted + " + 1000000");
      else
        from << quoted;
    }
    QSqlQuery ins(c.db());
    ASSERT_TRUE(ins.exec("INSERT INTO " + t + " (" + into.join(", ") + ") SELECT " + from.join(", ") + " FROM " + t +
                         " WHERE ACCOUNT = 100"))
        << t.toStdString() << ": " << ins.lastError().text().toStdString();
  }
}

class SharedQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::SetMessages(&msgs);
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    RegisterSubsystems();
  }
  static void TearDownTestSuite() { plat::SetMessages(nullptr); }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    AccountUtente = 100;
  }
  void TearDown() override {
    MDBData = nullptr;
    AccountUtente = 0;
  }

  static inline plat::ScriptedMessages msgs;
  QTemporaryDir dir;
};

TEST_F(SharedQueries, EveryNamedQueryOpensByItsNameOnEmptyDatabases) {
  TMDBData data;
  MDBData = &data;
  ConnectLocal(data.FDConnection, CopyTemplate(dir, "main-upgraded.fdb", "main.fdb"));
  ConnectLocal(data.FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
  ConnectLocal(data.FDConnectionCOMUNI, CopyTemplate(dir, "comuni.fdb"));
  ConnectLocal(data.FDConnection2, CopyTemplate(dir, "main-upgraded.fdb", "second.fdb"));
  ConnectLocal(data.FDConnectionDEMO, CopyTemplate(dir, "main-upgraded.fdb", "demo.fdb"));
  ConnectLocal(data.FDConnectionSTORAGE, CopyTemplate(dir, "storage.fdb"));
  for (const Named& n : kNamed) {
    SCOPED_TRACE(n.name);
    ASSERT_TRUE(data.hasQuery(n.name));
    EXPECT_EQ(data.declOf(n.name)->conn, n.conn);
    plat::DbQuery& q = data.Q(n.name);
    EXPECT_NO_THROW(CustomOpenQuery(q));
    EXPECT_TRUE(q.Active());
    q.Close();
  }
  // The scratch queries answer to their names too.
  const std::pair<const char*, plat::DbQuery*> scratch[] = {
      {"SQL", &data.SQL},         {"SQL2", &data.SQL2},       {"SQL3", &data.SQL3},
      {"SQLACC", &data.SQLACC},   {"SQLGenCM", &data.SQLGenCM}, {"SQLConn2", &data.SQLConn2},
      {"SQLDEMO", &data.SQLDEMO}, {"SQLStorage", &data.SQLStorage}};
  for (const auto& [name, q] : scratch) EXPECT_EQ(&data.Q(name), q) << name;
  EXPECT_EQ(std::size(kNamed) + std::size(scratch), 98u);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(SharedQueries, ASessionOfOneAccountReadsNothingOfAnother) {
  // The demonstration season with its account 200, alone and beside its copy as account 300.
  const QString data = dir.filePath("data");
  QDir().mkpath(data);
  CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
  db::MakeDemo(data, dir.filePath("config/solvarta.ini"));
  const QString alone = data + "/db_clienti/100/100-main.fdb";
  const QString both = dir.filePath("both.fdb");
  ASSERT_TRUE(QFile::copy(alone, both));
  {
    plat::DbConnection c("clone");
    ConnectLocal(c, both);
    cloneAccount(c);
    c.Disconnect();
  }
  TMDBData one, two;
  ConnectLocal(one.FDConnection, alone);
  ConnectLocal(two.FDConnection, both);
  int withRows = 0;
  for (const Named& n : kNamed) {
    if (n.conn != DbConn::Main) continue;
    SCOPED_TRACE(n.name);
    MDBData = &one;
    CustomOpenQuery(one.Q(n.name));
    const QStringList expected = rowsOf(one.Q(n.name));
    MDBData = &two;
    plat::DbQuery& q = two.Q(n.name);
    CustomOpenQuery(q);
    EXPECT_EQ(rowsOf(q), expected);
    if (q.FindField("ACCOUNT").valid()) {
      for (q.First(); !q.Eof(); q.Next()) ASSERT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
    }
    withRows += expected.isEmpty() ? 0 : 1;
  }
  // The season gives most lists something to compare.
  EXPECT_GT(withRows, 40);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// A row a list shows, saved or deleted at once, is no change of another user:
// neither through the list's own statement nor compared with the stored row.
TEST_F(SharedQueries, EveryRowOfTheSeasonIsUnchangedForItsSaveAndItsDeletion) {
  const QString data = dir.filePath("data");
  QDir().mkpath(data);
  CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
  db::MakeDemo(data, dir.filePath("config/solvarta.ini"));
  TMDBData one;
  MDBData = &one;
  ConnectLocal(one.FDConnection, data + "/db_clienti/100/100-main.fdb");
  plat::DbTransaction& tr = one.FDTransaction;
  int rows = 0;
  for (const Named& n : kNamed) {
    if (n.conn != DbConn::Main) continue;
    plat::DbQuery& q = one.Q(n.name);
    const QString table = q.updateTable();
    if (table.isEmpty()) continue;
    SCOPED_TRACE(n.name);
    CustomOpenQuery(q);
    if (q.fieldIndex("ID") < 0) continue;
    tr.StartTransaction();
    const bool ofAccount = one.FDConnection.tableColumns(table).contains("ACCOUNT");
    for (q.First(); ofAccount && !q.Eof(); q.Next()) {
      EXPECT_NO_THROW(editedrows::Unchanged(table, q.FieldByName("ID").asInteger(), editedrows::Shown(q, table)))
          << q.FieldByName("ID").asInteger();
    }
    // A list whose rows an owner writes hands a deletion to it, whose check
    // is the same comparison with what the list read.
    if (q.ownerWrites()) {
      for (q.First(); ofAccount && !q.Eof(); q.Next()) {
        EXPECT_NO_THROW(editedrows::Unchanged(table, q.FieldByName("ID").asInteger(), editedrows::Read(q, table),
                                          plat::RowChanged::Deleting))
            << q.FieldByName("ID").asInteger();
        ++rows;
      }
      tr.Rollback();
      q.Close();
      continue;
    }
    // Deleted one by one inside the transaction, then all put back; a row
    // another names stays, a list showing a row twice deletes it once.
    QSet<int> gone;
    for (int i = 0; i < q.RecordCount();) {
      q.setRecNo(i + 1);
      const int id = q.FieldByName("ID").asInteger();
      if (gone.contains(id)) {
        ++i;
        continue;
      }
      try {
        q.Delete();
        gone << id;
        ++rows;
      } catch (const plat::RowChanged& e) {
        ADD_FAILURE() << id << ": " << e.text().toStdString();
        ++i;
      } catch (const plat::DbError&) {
        ++i;
      }
    }
    tr.Rollback();
    q.Close();
  }
  EXPECT_GT(rows, 100);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(SharedQueries, TheReportModuleHoldsItsReportsOverTheirOwnQueries) {
  TMDBData data;
  MDBData = &data;
  ConnectLocal(data.FDConnection, CopyTemplate(dir, "main-upgraded.fdb", "main.fdb"));
  TMDBReport reports(&data);
  const QStringList names = {"ppProdotti", "ppDisciplinare", "ppQDC", "ppReseDiscAppo", "ppDocRaccolto", "ppRese",
                             "ppLavorazioni", "ppOre", "ppDocGest", "ppStampaES", "ppFitoAppo", "ppOreTerzi",
                             "ppStampaProd", "ppGiacProd", "ppCliFor", "ppSuperfici", "ppProdLuogo", "ppAnaOpe"};
  EXPECT_EQ(reports.reportNames(), names);
  for (const QString& r : names) {
    SCOPED_TRACE(r.toStdString());
    EXPECT_NO_THROW(reports.report(r));
    EXPECT_TRUE(reports.hasQuery(reports.queryOfPipeline(reports.pipelineOf(r))));
  }
  EXPECT_EQ(reports.queryNames().size(), 22);
  for (const QString& p : reports.pipelineNames()) EXPECT_TRUE(reports.hasQuery(reports.queryOfPipeline(p))) << p.toStdString();
  // The queries whose text is declared open on an empty database; none is the data module's.
  for (const QString& name : reports.queryNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_NE(&reports.Q(name), data.hasQuery(name) ? &data.Q(name) : nullptr);
    if (reports.Q(name).SQL().isEmpty()) continue;
    EXPECT_NO_THROW(CustomOpenQuery(reports.Q(name)));
  }
  // Loading a template names it and hands the report the pipelines it reads.
  // The templates sit beside the program, which finds them from its folder.
  const QString was = QDir::currentPath();
  QDir::setCurrent(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
  const bool loaded = reports.LoadTemplate("ppDocGest", "DocumentoContabile.rtm");
  QDir::setCurrent(was);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(TemplateFilename, "DocumentoContabile.rtm");
  EXPECT_EQ(reports.report("ppDocGest").Pipelines().value("dbpDocGest"), &reports.Q("SQLDocGest"));
  EXPECT_THROW(reports.report("ppNonDichiarato"), plat::DbError);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

}  // namespace
