// Two people on one installation, over every deletion of the registries and
// the land windows: user B's list reads a row (or a group of rows), user A
// changes or deletes it from another program, then B presses delete and says
// yes. B is refused and told, and A's row stays; a row nobody touched goes
// with exactly its own dependent rows. Read back from a third connection;
// nothing of account 200 is reached. Embedded, and on a Firebird server.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "Anagrafiche.h"
#include "DbGrid.h"
#include "LandWindows.h"
#include "Luogo.h"
#include "MainMenuTerreni.h"
#include "RegistriesFixture.h"
#include "RowCheck.h"
#include "Seed.h"

namespace {

using plat::DbNavigator;
using plat::DbQuery;
using plat::RowChanged;
using testsupport::Exec;

// Every question is answered yes; A may act while B is being asked.
class YesMessages : public plat::ScriptedMessages {
 public:
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    if (onQuestion) std::exchange(onQuestion, nullptr)();
    return buttons & plat::mbYes ? plat::mbYes : plat::mbOK;
  }
  std::function<void()> onQuestion;
};

class Deletions : public regtest::RegistriesTest {
 protected:
  // The server's address; empty for embedded files.
  virtual QString serverHost() const { return {}; }

  void SetUp() override {
    RegistriesTest::SetUp();
    seedRows();
    if (!serverHost().isEmpty()) {
      // The seeded file, handed to the server: a folder its own user can enter.
      main().Disconnect();
      serverFile = testsupport::CopyForServer(dir, mainPath, "deletions");
      ASSERT_FALSE(serverFile.isEmpty());
      connect(main(), serverFile);
    }
    connect(userA, serverFile.isEmpty() ? mainPath : serverFile);
    connect(third, serverFile.isEmpty() ? mainPath : serverFile);
    plat::SetMessages(&yes);
  }
  void TearDown() override {
    plat::SetMessages(&msgs);
    userA.Disconnect();
    third.Disconnect();
    RegistriesTest::TearDown();
    if (!serverFile.isEmpty()) QFile::remove(serverFile);
  }
  void connect(plat::DbConnection& c, const QString& path) {
    if (serverHost().isEmpty()) return testsupport::ConnectLocal(c, path);
    c.setParam("Server", serverHost());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", path);
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }

  // Three rows of every kind (one A changes, one A deletes, one nobody
  // touches), with the rows that hang on them; account 200 has its own.
  void seedRows() {
    for (int account : {100, 200}) seed::Add(main(), seed::MainAccount{.id = account});
    AddCompanies();  // 1, 2 of account 100; 51 of account 200
    seed::Add(main(), seed::Place{.id = 1, .name = "COLLE", .code = "LU0001"});
    seed::Add(main(), seed::Estate{.id = 1, .code = "PO0001", .name = "PODERE", .company = 1, .place = 1});
    seed::Add(main(), seed::CropType{.id = 60, .name = "VITE", .treatments = "TRUE"});
    for (int k = 0; k < 3; ++k) {
      const QString n = QString::number(k + 1);
      // Companies for the registries' list, then for the land browser's.
      for (int c : {11, 14})
        seed::Add(main(), seed::Company{.id = c + k, .code = "AZ" + QString::number(c + k), .name = "DA CANCELLARE " + n,
                                        .shortName = "CANC" + QString::number(c + k), .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 21 + k, .name = "LUOGO " + n, .code = "LU002" + n});
      seed::Add(main(), seed::Estate{.id = 31 + k, .code = "PO003" + n, .name = "PODERE " + n, .company = 1,
                                     .place = 1});
      // A plot with its row piece.
      seed::Add(main(), seed::Plot{.id = 41 + k, .code = "AP004" + n, .name = "APPEZZAMENTO " + n, .company = 1,
                                   .estate = 1, .place = 1, .cropType = 60});
      seed::Add(main(), seed::RowPiece{.id = 51 + k, .plot = 41 + k, .row = k + 1, .plotRow = 1, .code = "000",
                                       .name = "1,1", .master = 1, .cropType = 60});
      // A crop type with a variety and a phase.
      seed::Add(main(), seed::CropType{.id = 61 + k, .name = "COLTURA " + n, .treatments = "TRUE"});
      seed::Add(main(), seed::Variety{.id = 71 + k, .name = "VARIETA " + n, .cropType = 61 + k});
      seed::Add(main(), seed::Phase{.id = 81 + k, .cropType = 61 + k, .order = 1, .name = "FASE " + n,
                                    .from = "01/01", .to = "31/12"});
      // Varieties (for the registries' list, then for the crop types' list) and adversities of crop type 60.
      for (int v : {91, 94})
        seed::Add(main(), seed::Variety{.id = v + k, .name = "VARIETA DI VITE " + QString::number(v + k), .cropType = 60});
      seed::Add(main(), seed::Adversity{.id = 101 + k, .cropType = 60, .name = "AVVERSITA " + n});
      // Calendars of two phases.
      for (int f = 0; f < 2; ++f)
        seed::Add(main(), seed::Phase{.id = 111 + 2 * k + f, .cropType = 64 + k, .order = f + 1,
                                      .name = "FASE " + QString::number(f + 1), .from = f ? "01/07" : "01/01",
                                      .to = f ? "31/12" : "30/06"});
      seed::Add(main(), seed::CropType{.id = 64 + k, .name = "CALENDARIO " + n, .treatments = "TRUE"});
      seed::Add(main(), seed::Operator{.id = 121 + k, .company = 1, .surname = "OPERAIO", .name = n,
                                       .kind = "DIP INDETERMINATO", .costPerHour = 10, .payPerHour = 8});
      seed::Add(main(), seed::Party{.id = 1001 + k, .code = "FOR000" + n, .name = "FORNITORE " + n,
                                    .shortName = "FORN" + n});
      seed::Add(main(), seed::Equipment{.id = 131 + k, .company = 1, .code = "TRA000" + n, .name = "TRATTORE " + n});
      seed::Add(main(), seed::Device{.id = 141 + k, .company = 1, .code = "HW000" + n, .name = "CENTRALINA " + n,
                                     .place = 1});
      seed::Add(main(), seed::WorkType{.id = 1501 + k, .code = "MAN000" + n, .name = "LAVORO " + n});
      // A place with one series of two rows on its plot.
      seed::Add(main(), seed::Place{.id = 151 + k, .name = "FILARI " + n, .code = "LU015" + n});
      seed::Add(main(), seed::Plot{.id = 161 + k, .code = "AP016" + n, .name = "VIGNA " + n, .company = 1,
                                   .estate = 1, .place = 151 + k, .cropType = 60});
      for (int r = 1; r <= 2; ++r)
        seed::Add(main(), seed::RowPiece{.id = 170 + 2 * k + r, .place = 151 + k, .plot = 161 + k, .row = r,
                                         .plotRow = r, .sub = QString::number(r), .code = "000", .name = "1,2",
                                         .master = 1, .cropType = 60});
      // A unit of the cultivation plan.
      Exec(main(),
           "INSERT INTO PIANO_COLTURALE (ID, ACCOUNT, CODICE, AZIENDA, NOME, COD_NAZIONALE_COMUNE, SIGLA_PROV,"
           " SUPERFICIE_VITATA) VALUES (?, 100, ?, 1, ?, 'Z999', 'XX', 100)",
           {181 + k, "PC" + n, "UNITA " + n});
    }
    // Account 200: rows of the same kinds, under its own identifiers.
    seed::Add(main(), seed::Place{.id = 251, .account = 200, .name = "COLLE", .code = "LU0001"});
    seed::Add(main(), seed::CropType{.id = 260, .account = 200, .name = "VITE", .treatments = "TRUE"});
    seed::Add(main(), seed::Variety{.id = 291, .account = 200, .name = "VARIETA DI VITE 1", .cropType = 260});
    seed::Add(main(), seed::Phase{.id = 211, .account = 200, .cropType = 260, .order = 1, .name = "FASE 1",
                                  .from = "01/01", .to = "31/12"});
    seed::Add(main(), seed::Operator{.id = 221, .account = 200, .company = 51, .surname = "OPERAIO", .name = "1",
                                     .kind = "DIP INDETERMINATO"});
    seed::Add(main(), seed::Party{.id = 2001, .account = 200, .code = "FOR0001", .name = "FORNITORE 1"});
    seed::Add(main(), seed::WorkType{.id = 2501, .account = 200, .code = "MAN0001", .name = "LAVORO 1"});
  }

  // Every row of the tables a deletion here may reach, one text per row, as
  // the third connection reads them.
  QStringList everything() {
    static const char* tables[] = {"AZIENDA", "LUOGO", "PODERE", "APPEZZAMENTO", "SUBFILARE", "TIPO_COLTURA",
                                   "VARIETA_COLTURA", "FASI_FENOLOGICHE", "AVVERSITA", "OPERATORI", "ANACLIFOR",
                                   "ATTREZZATURE", "HARDWARE", "TIPOLAVO", "PIANO_COLTURALE", "DOCUMENTI", "ALERT"};
    QStringList rows;
    for (const char* t : tables) {
      QSqlQuery q(third.db());
      EXPECT_TRUE(q.exec(QString("SELECT * FROM %1 ORDER BY ID").arg(t))) << t;
      const QSqlRecord rec = q.record();
      while (q.next()) {
        QStringList v;
        for (int i = 0; i < rec.count(); ++i)
          v << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
        rows << QString(t) + ":" + v.join('|');
      }
    }
    return rows;
  }
  static QStringList minus(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& r : a)
      if (!b.contains(r)) out << r;
    return out;
  }
  int refusals() const {
    int n = 0;
    for (const QString& t : yes.texts())
      for (RowChanged::Kind k : {RowChanged::Changed, RowChanged::Deleted})
        n += t == RowChanged::Text(k, RowChanged::Deleting);
    return n;
  }

  // ---- B's windows, each on its row as a person gets there

  TfrmAnagrafiche& hub() {
    if (!hub_) {
      hub_ = std::make_unique<TfrmAnagrafiche>();
      hub_->show();
    }
    return *hub_;
  }
  TfrmMainMenuTerreni& land() {
    if (!land_) {
      land_ = std::make_unique<TfrmMainMenuTerreni>();
      land_->show();
    }
    return *land_;
  }
  // The list read afresh, on the row.
  static void onRow(DbQuery& q, int id) {
    if (!q.Active())
      CustomOpenQuery(q);
    else
      q.Refresh();
    ASSERT_TRUE(q.Locate("ID", id)) << id;
  }
  // A list's delete button, pressed on its row.
  std::function<void()> listDelete(QWidget* window, const char* navigator, const char* query, int id) {
    DbQuery& q = data->Q(query);
    onRow(q, id);
    auto* nav = window->findChild<DbNavigator*>(navigator);
    EXPECT_NE(nav, nullptr) << navigator;
    return [nav] { nav->button(DbNavigator::nbDelete)->click(); };
  }
  // The hub's lists of a crop type (its varieties, adversities and phases).
  void hubCrop(int crop) {
    onRow(data->Q("SQLTipoColtura"), crop);
    hub().RefreshTipoColtura();
  }
  std::function<void()> hubDetailDelete(int crop, const char* navigator, const char* query, int id) {
    hubCrop(crop);
    DbQuery& q = data->Q(query);
    EXPECT_TRUE(q.Locate("ID", id)) << query << " " << id;
    auto* nav = hub().findChild<DbNavigator*>(navigator);
    return [nav] { nav->button(DbNavigator::nbDelete)->click(); };
  }
  // The crop types' list window, on a variety of crop type 60.
  std::function<void()> varietyListDelete(int id) {
    auto w = std::make_shared<TfrmTipoColturaList>();
    w->show();
    onRow(data->Q("SQLTipoColtura"), 60);
    w->RefreshVarieta();
    EXPECT_TRUE(data->Q("SQLVarietaColt").Locate("ID", id));
    return [w] { w->findChild<DbNavigator*>("navVarietaColtura")->button(DbNavigator::nbDelete)->click(); };
  }
  // The place editor's rows panel: series 1 to 2 of the place, "Elimina".
  std::function<void()> seriesDelete(int place) {
    onRow(data->Q("SQLLuogo"), place);
    auto w = std::make_shared<TfrmLuogo>();
    w->show();
    w->btFilari->click();
    w->btInsModFilari->click();
    w->eDaN->setText("1");
    w->eAN->setText("2");
    return [w] { w->Button4->click(); };
  }

  plat::DbConnection userA{"deletions_user_a"};
  plat::DbConnection third{"deletions_third"};
  QString serverFile;
  YesMessages yes;
  std::unique_ptr<TfrmAnagrafiche> hub_;
  std::unique_ptr<TfrmMainMenuTerreni> land_;

  void everyDeletion();
};

void Deletions::everyDeletion() {
  struct Kind {
    const char* name;
    QString table;
    int changed, deleted, kept;  // the row A changes, the one A deletes, the one nobody touches
    QString change;              // A's change of the row, its ID bound
    QStringList dependants;      // what goes with a row nobody touched: "TABLE ID=" of the rows, by its ID + offset
    std::function<std::function<void()>(int)> open;  // B's window on the row; the delete it then presses
    // How the refusal tells A's deletion: a group that lost one of its rows has changed.
    RowChanged::Kind whenDeleted = RowChanged::Deleted;
    bool readAtQuestion = false;  // the window reads the rows when it asks
  };
  const auto hubList = [this](const char* nav, const char* query) {
    return [this, nav, query](int id) { return listDelete(&hub(), nav, query, id); };
  };
  const auto landList = [this](const char* nav, const char* query) {
    return [this, nav, query](int id) { return listDelete(&land(), nav, query, id); };
  };
  const QList<Kind> kinds = {
      {"azienda (anagrafiche)", "AZIENDA", 11, 12, 13, "UPDATE AZIENDA SET NOME = 'DI A' WHERE ID = ?", {},
       hubList("DBNavAziende", "SQLAzienda")},
      {"operatore", "OPERATORI", 121, 122, 123, "UPDATE OPERATORI SET NOME = 'DI A' WHERE ID = ?", {},
       hubList("DBNavOperatori", "SQLOperatori")},
      {"cliente fornitore", "ANACLIFOR", 1001, 1002, 1003, "UPDATE ANACLIFOR SET DENOMINAZIONE = 'DI A' WHERE ID = ?",
       {}, hubList("DBNavCliFor", "SQLCliFor")},
      {"attrezzatura", "ATTREZZATURE", 131, 132, 133, "UPDATE ATTREZZATURE SET DESCRIZIONE = 'DI A' WHERE ID = ?", {},
       hubList("DBNavAttrezzatura", "SQLAttrezzature")},
      {"dispositivo", "HARDWARE", 141, 142, 143, "UPDATE HARDWARE SET DESCRIZIONE = 'DI A' WHERE ID = ?", {},
       hubList("DBNavHdw", "SQLHardware")},
      {"tipo lavorazione", "TIPOLAVO", 1501, 1502, 1503, "UPDATE TIPOLAVO SET NOME = 'DI A' WHERE ID = ?", {},
       hubList("DBNavTipoLavo", "SQLTipoLavo")},
      {"tipo coltura", "TIPO_COLTURA", 61, 62, 63, "UPDATE TIPO_COLTURA SET NOME = 'DI A' WHERE ID = ?",
       {"VARIETA_COLTURA ID=+10", "FASI_FENOLOGICHE ID=+20"},
       [this](int id) {
         hubCrop(id);
         return [this] { hub().findChild<DbNavigator*>("DBNavTipoColtura")->button(DbNavigator::nbDelete)->click(); };
       }},
      {"varietà (anagrafiche)", "VARIETA_COLTURA", 91, 92, 93,
       "UPDATE VARIETA_COLTURA SET NOME_VARIETA = 'DI A' WHERE ID = ?", {},
       [this](int id) { return hubDetailDelete(60, "DBNavVarieta", "SQLVarietaColt", id); }},
      {"varietà (elenco colture)", "VARIETA_COLTURA", 94, 95, 96,
       "UPDATE VARIETA_COLTURA SET NOME_VARIETA = 'DI A' WHERE ID = ?", {},
       [this](int id) { return varietyListDelete(id); }},
      {"avversità", "AVVERSITA", 101, 102, 103, "UPDATE AVVERSITA SET NOME = 'DI A' WHERE ID = ?", {},
       [this](int id) { return hubDetailDelete(60, "DBNavAvversita", "SQLAvversitaANA", id); }},
      {"fasi di un tipo coltura", "FASI_FENOLOGICHE", 111, 113, 115,
       "UPDATE FASI_FENOLOGICHE SET NOME = 'DI A' WHERE ID = ?", {"FASI_FENOLOGICHE ID=+1"},
       [this](int id) { return hubDetailDelete(64 + (id - 111) / 2, "DBNavFasiF", "SQLFasiFenologiche", id); },
       RowChanged::Changed},
      {"azienda (terreni)", "AZIENDA", 14, 15, 16, "UPDATE AZIENDA SET NOME = 'DI A' WHERE ID = ?", {},
       landList("DBNaviAzienda", "SQLAzienda")},
      {"luogo", "LUOGO", 21, 22, 23, "UPDATE LUOGO SET NOME = 'DI A' WHERE ID = ?", {},
       landList("dbNavLuogo", "SQLLuogo")},
      {"podere", "PODERE", 31, 32, 33, "UPDATE PODERE SET NOME = 'DI A' WHERE ID = ?", {},
       landList("DBNavPodere", "SQLPodere")},
      {"appezzamento", "APPEZZAMENTO", 41, 42, 43, "UPDATE APPEZZAMENTO SET NOME = 'DI A' WHERE ID = ?",
       {"SUBFILARE ID=+10"},
       [this](int id) {
         // The browser's rows tab shows the plot's row pieces.
         onRow(data->Q("SQLSubfilare"), id + 10);
         return listDelete(&land(), "DBNavAppezzamento", "SQLAppezzamento", id);
       }},
      {"unità del piano colturale", "PIANO_COLTURALE", 181, 182, 183,
       "UPDATE PIANO_COLTURALE SET NOME = 'DI A' WHERE ID = ?", {}, landList("dbNavPC", "SQLPianoColturale")},
      {"serie di filari", "SUBFILARE", 171, 173, 175, "UPDATE SUBFILARE SET PIANTE = 99 WHERE ID = ?",
       {"SUBFILARE ID=+1"}, [this](int id) { return seriesDelete(151 + (id - 171) / 2); }, RowChanged::Changed, true},
  };
  // The groups: a row that hangs on the one deleted, changed, deleted or added by A.
  struct Group {
    const char* name;
    QString table;
    int id;
    QString byA;
    std::function<std::function<void()>(int)> open;
  };
  const QList<Group> groups = {
      {"tipo coltura, varietà cambiata", "TIPO_COLTURA", 61,
       "UPDATE VARIETA_COLTURA SET NOME_VARIETA = 'DI A' WHERE ID = 71", kinds[6].open},
      {"tipo coltura, fase aggiunta", "TIPO_COLTURA", 61,
       "INSERT INTO FASI_FENOLOGICHE (ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME) VALUES (100, 61, 2, 'DI A')",
       kinds[6].open},
      {"appezzamento, filare cambiato", "APPEZZAMENTO", 41, "UPDATE SUBFILARE SET PIANTE = 99 WHERE ID = 51",
       kinds[14].open},
      {"appezzamento, filare cancellato", "APPEZZAMENTO", 41, "DELETE FROM SUBFILARE WHERE ID = 51", kinds[14].open},
      {"fasi, una cancellata", "FASI_FENOLOGICHE", 111, "DELETE FROM FASI_FENOLOGICHE WHERE ID = 112",
       kinds[10].open},
  };

  const QStringList account200 = everything().filter("ACCOUNT=200");
  auto count = [&](const QString& table, int id) {
    return testsupport::Scalar(third, "SELECT COUNT(*) FROM " + table + " WHERE ID = ?", {id}).toInt();
  };
  // B's list on the row, A's statement, B's delete: refused and told, A's rows as A left them.
  auto refused = [&](int id, const std::function<std::function<void()>(int)>& open, const QString& byA,
                     const QVariantList& values, bool atQuestion, RowChanged::Kind told) {
    yes.clear();
    const std::function<void()> press = open(id);
    QStringList before;
    auto actA = [&] {
      Exec(userA, byA, values);
      before = everything();
    };
    if (atQuestion)
      yes.onQuestion = actA;
    else
      actA();
    press();
    yes.onQuestion = nullptr;
    EXPECT_EQ(refusals(), 1) << yes.texts().join(" | ").toStdString();
    EXPECT_TRUE(yes.texts().contains(RowChanged::Text(told, RowChanged::Deleting)))
        << yes.texts().join(" | ").toStdString();
    EXPECT_EQ(minus(before, everything()).join('\n').toStdString(), "");
    EXPECT_EQ(minus(everything(), before).join('\n').toStdString(), "");
  };

  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    {
      SCOPED_TRACE("cambiato da A");
      refused(k.changed, k.open, k.change, {k.changed}, k.readAtQuestion, RowChanged::Changed);
      EXPECT_EQ(count(k.table, k.changed), 1);
    }
    {
      SCOPED_TRACE("cancellato da A");
      refused(k.deleted, k.open, "DELETE FROM " + k.table + " WHERE ID = ?", {k.deleted}, k.readAtQuestion,
              k.whenDeleted);
    }
    {
      SCOPED_TRACE("non toccato");
      yes.clear();
      const std::function<void()> press = k.open(k.kept);
      const QStringList before = everything();
      press();
      EXPECT_EQ(refusals(), 0) << yes.texts().join(" | ").toStdString();
      // "TABLE:...ID=n|...": the row and the rows that hang on it.
      auto row = [](const QString& table, int id) {
        return QRegularExpression("^" + table + ":(.*\\|)?ID=" + QString::number(id) + "\\|");
      };
      QList<QRegularExpression> expected = {row(k.table, k.kept)};
      for (const QString& d : k.dependants)
        expected << row(d.section(' ', 0, 0), k.kept + d.section('+', 1).toInt());
      const QStringList went = minus(before, everything());
      EXPECT_EQ(went.size(), expected.size()) << went.join('\n').toStdString();
      for (const QRegularExpression& e : expected)
        EXPECT_EQ(went.filter(e).size(), 1) << e.pattern().toStdString() << "\n" << went.join('\n').toStdString();
      EXPECT_EQ(minus(everything(), before).join('\n').toStdString(), "");
    }
  }
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    // The kinds above took rows 61 to 63 and 41 to 43: these come back for the groups.
    refused(g.id, g.open, g.byA, {}, false, RowChanged::Changed);
  }
  EXPECT_EQ(everything().filter("ACCOUNT=200"), account200);
}

TEST_F(Deletions, ARowAnotherUserChangedOrDeletedIsKeptAndToldAnUntouchedOneGoes) { everyDeletion(); }

// The same on the Firebird server.
class DeletionsServer : public Deletions {
 protected:
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    Deletions::SetUp();
  }
};

TEST_F(DeletionsServer, ARowAnotherUserChangedOrDeletedIsKeptAndToldAnUntouchedOneGoes) { everyDeletion(); }

}  // namespace
