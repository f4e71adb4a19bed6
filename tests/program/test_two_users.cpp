// Two people on one installation, on the demonstration season: user B reads a
// row in an editor, user A changes it and saves from another program (its
// own connection), then B saves from what it read. B is refused and told,
// A's value stays (read from a third connection), and once B has read the row
// again B's change goes in. Every editor kind that saves a whole row, with the
// databases embedded and on a Firebird server; deletions are a table of their
// own, over every editor the program registers.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "Anagrafiche.h"
#include "CFP.h"
#include "CaricaDocumentiContabili.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "HoursList.h"
#include "Lavorazione.h"
#include "Messages.h"
#include "OreOperatore.h"
#include "ProgrammaRisorse.h"
#include "Raccolta.h"
#include "RowCheck.h"
#include "Schema.h"
#include "Storage.h"
#include "Subsystems.h"
#include "TestData.h"
#include "TipoLavo.h"
#include "TrattamentiProgram.h"

namespace {

using plat::RowChanged;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;

// Every question is answered yes (the checks that failed, the cancel
// question, a deletion); every text is kept.
class YesMessages : public plat::ScriptedMessages {
 public:
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    return buttons & plat::mbYes ? plat::mbYes : plat::mbOK;
  }
};

// What user B has open: its window, and B's change typed in it and saved (or
// the row deleted) as B does it.
struct Session {
  std::shared_ptr<QWidget> window;
  std::function<void(const QVariant&)> change{};
  std::function<void()> remove{};
  // An editor that reads its row again after a refusal: the value it shows.
  std::function<QVariant()> shown{};
};

// Runs script on the modal dialog that open() shows.
void WithModal(const std::function<void(QDialog*)>& script, const std::function<void()>& open) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    ran = true;
    script(d);
    if (d->isVisible()) d->QDialog::done(QDialog::Rejected);
  });
  open();
  EXPECT_TRUE(ran);
}

// Keys typed one by one over what the edit held.
void Type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(e, &press);
  }
  emit e->editingFinished();
}

template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class TwoUsers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::SetMessages(&msgs);
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    RegisterSubsystems();
    demo = new QTemporaryDir;
    const QString data = demo->filePath("data");
    QDir().mkpath(data);
    CopyTemplate(*demo, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, demo->filePath("config/solvarta.ini"));
  }
  static void TearDownTestSuite() {
    plat::SetMessages(nullptr);
    delete demo;
    demo = nullptr;
  }

  // The server's address and where its files go; empty for embedded files.
  virtual QString serverHost() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString source = demo->filePath("data/db_clienti/100/100-main.fdb");
    if (serverHost().isEmpty()) {
      mainPath = dir.filePath("main.fdb");
      ASSERT_TRUE(QFile::copy(source, mainPath));
    } else {
      // A copy the server's own user can open.
      mainPath = testsupport::CopyForServer(dir, source, "two-users");
      ASSERT_FALSE(mainPath.isEmpty());
      serverFile = mainPath;
    }
    data = std::make_unique<TMDBData>();
    MDBData = data.get();
    reports = std::make_unique<TMDBReport>(data.get());
    MDBReport = reports.get();
    connect(data->FDConnection);
    ConnectLocal(data->FDConnectionCOMUNI, demo->filePath("data/COMUNI.FDB"));
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    AccountUtente = 100;
    SetProgramFolder(dir.filePath("Programma"));
    connect(userA);
    connect(third);
    // The season as a day of any year finds it: licences still valid, work
    // types complete enough for their editor's checks.
    testsupport::Exec(third, "UPDATE OPERATORI SET DATA_SCAD_PAT_FITO = '2099-12-31' WHERE ACCOUNT = 100"
                             " AND N_PATENTINO_FITO IS NOT NULL");
    testsupport::Exec(third,
                      "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE,"
                      " RICH_ATTREZZA, ALIVA, PREZZO_ORA, PREZZO_HA, COSTO_HA_STIMATO, VELO_HA_STIMATA, ORE_HA)"
                      " SELECT 2000 + n, 100, 'M' || n, 'LAVORO ' || n, 'MANUALE', 'FALSE', 'FALSE', 22, 25, 900, 15,"
                      " 1.5, '20:00' FROM (SELECT 1 AS n FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE"
                      " UNION ALL SELECT 3 FROM RDB$DATABASE)");
    msgs.clear();
  }
  void TearDown() override {
    userA.Disconnect();
    third.Disconnect();
    cfp.reset();
    reports.reset();
    data.reset();
    MDBData = nullptr;
    MCFP = nullptr;
    MDBReport = nullptr;
    SetProgramFolder({});
    if (!serverFile.isEmpty()) QFile::remove(serverFile);
  }

  void connect(plat::DbConnection& c) {
    if (serverHost().isEmpty()) return ConnectLocal(c, mainPath);
    c.setParam("Server", serverHost());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", mainPath);
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }

  // User A's save from its own program: committed at once.
  void saveByA(const QString& sql, const QVariantList& values = {}) { testsupport::Exec(userA, sql, values); }
  QVariant stored(const QString& sql, const QVariantList& values = {}) {
    QVariant v = testsupport::Scalar(third, sql, values);
    return v.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(v.toByteArray())) : v;
  }
  int refusals() const {
    int n = 0;
    for (const QString& t : msgs.texts())
      for (RowChanged::Kind k : {RowChanged::Changed, RowChanged::Deleted})
        for (RowChanged::Action a : {RowChanged::Saving, RowChanged::Deleting}) n += t == RowChanged::Text(k, a);
    return n;
  }

  // ---- B's editors, each opened on its row as the program opens it

  // The registry hub, its list of work types read; the editor opens from its navigator.
  Session workType(int id) {
    auto hub = std::make_shared<TfrmAnagrafiche>();
    auto* nav = Child<plat::DbNavigator>(hub.get(), "DBNavTipoLavo");
    plat::DbQuery& q = data->Q("SQLTipoLavo");
    q.Close();
    CustomOpenQuery(q);
    EXPECT_TRUE(q.Locate("ID", id));
    Session s{hub};
    s.change = [nav](const QVariant& v) {
      WithModal(
          [&](QDialog* d) {
            Type(static_cast<TfrmTipoLavo*>(d)->eDescrizione, v.toString());
            static_cast<RecordEditor*>(d)->Confirm();
          },
          [&] { nav->button(plat::DbNavigator::nbEdit)->click(); });
    };
    s.remove = [nav] { nav->button(plat::DbNavigator::nbDelete)->click(); };
    return s;
  }

  Session treatment(const char* chi, int id) {
    auto w = std::make_shared<TfrmTrattamentiProgram>();
    w->setProperty("daCHI", chi);
    w->setProperty("frmSTATO", "MODIFICA");
    w->setProperty("IDTratta", QString::number(id));
    w->show();
    Session s{w};
    s.change = [w](const QVariant& v) {
      Type(Child<QLineEdit>(w.get(), "eNote2"), v.toString());
      Child<QPushButton>(w.get(), "btInserisciModifica")->click();
    };
    return s;
  }

  // The hours editor over the month of the row, the row chosen in its list.
  Session hours(const char* from, const QString& table, const QString& dayColumn, int id) {
    auto w = std::make_shared<TfrmOreOperatore>();
    w->fromFORM = from;
    w->show();
    const QDate day = stored("SELECT " + dayColumn + " FROM " + table + " WHERE ID = ?", {id}).toDate();
    Child<QDateEdit>(w.get(), "dtpA")->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
    Child<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(day.year(), day.month(), 1));
    w->FiltraGrid();
    auto* dbg = Child<QTableView>(w.get(), "dbg");
    auto choose = [w, dbg, id] {
      const int r = static_cast<ore::HoursListModel*>(dbg->model())->rowOfId(id);
      EXPECT_GE(r, 0) << id;
      dbg->setCurrentIndex(dbg->model()->index(r, 0));
      emit dbg->clicked(dbg->currentIndex());
    };
    choose();
    Session s{w};
    s.change = [w](const QVariant& v) {
      Child<QLineEdit>(w.get(), "seNPersone")->setText(v.toString());
      Child<QPushButton>(w.get(), "btModifica")->click();
    };
    s.remove = [w] { Child<QPushButton>(w.get(), "btCancella")->click(); };
    s.shown = [w] { return Child<QLineEdit>(w.get(), "seNPersone")->text().toInt(); };
    return s;
  }

  // The delivery editor opened on the harvest list's row.
  Session delivery(int id) {
    plat::DbQuery& list = data->Q("SQLRaccolta");
    list.Close();
    CustomOpenQuery(list);
    EXPECT_TRUE(list.Locate("ID", id));
    auto w = std::make_shared<TfrmRaccolta>();
    w->frmSTATO = "MODIFICA";
    w->show();
    Session s{w};
    s.change = [w](const QVariant& v) {
      Type(w->eQli, v.toString());
      w->btModifica->click();
    };
    s.shown = [w] { return w->eQli->text(); };
    return s;
  }

  Session document(const QString& ndi) {
    auto w = std::make_shared<TfrmCaricaDocumentiContabili>();
    w->frmSTATO = "MODIFICA";
    w->setNDocInterno(ndi);
    w->show();
    return Session{w};
  }
  // A line double-clicked in the document's grid, then its quantity changed.
  Session documentLine(const QString& ndi, int id) {
    Session s = document(ndi);
    auto* w = static_cast<TfrmCaricaDocumentiContabili*>(s.window.get());
    auto* grid = Child<plat::DbGrid>(w, "dbgDoc");
    auto pick = [w, grid, id] {
      EXPECT_TRUE(w->SQLDoc.Locate("ID", id));
      emit grid->doubleClicked(grid->currentIndex());
    };
    s.change = [w, pick](const QVariant& v) {
      pick();
      Type(Child<QLineEdit>(w, "eQta"), v.toString());
      Child<QPushButton>(w, "btModifica")->click();
    };
    s.remove = [w, pick] {
      pick();
      Child<QPushButton>(w, "Button3")->click();
    };
    return s;
  }
  // The note of the document's head, written as it is left.
  Session documentHead(const QString& ndi) {
    Session s = document(ndi);
    auto* w = s.window.get();
    s.change = [w](const QVariant& v) { Type(Child<QLineEdit>(w, "eNote"), v.toString()); };
    return s;
  }

  Session work(const QString& code) {
    auto w = std::make_shared<TfrmLavorazione>();
    w->frmSTATO = "MODIFICA LAVO PROG";
    w->setRaggruppamento(code);
    w->show();
    Session s{w};
    s.change = [w](const QVariant& v) {
      Type(Child<QLineEdit>(w.get(), "eNote"), v.toString());
      w->btInserisciLavorazioneClick();
    };
    return s;
  }

  Session plannedWork(const QString& code) {
    auto w = std::make_shared<TfrmProgrammaRisorse>();
    w->frmSTATO = "MODIFICA";
    w->setGroupCode(code);
    w->show();
    Session s{w};
    s.change = [w](const QVariant& v) {
      Type(Child<QLineEdit>(w.get(), "eNote"), v.toString());
      w->btInserisciLavorazioneClick();
    };
    return s;
  }

  void everyEditorKind();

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

// Whether a stored (or shown) value is the one expected, a figure by its value.
bool Same(const QVariant& stored, const QVariant& expected) {
  bool a = false, b = false;
  const double x = stored.typeId() == QMetaType::QString ? QString(stored.toString()).replace(',', '.').toDouble(&a)
                                                          : stored.toDouble(&a);
  const double y = expected.toDouble(&b);
  if (a && b && expected.typeId() != QMetaType::QString) return std::abs(x - y) < 1e-9;
  return stored.toString().trimmed() == expected.toString();
}

void TwoUsers::everyEditorKind() {
  // Account 200's rows of the same kind, as they stand before the two users start.
  const QString otherAccount = "SELECT COUNT(*) || ':' || COALESCE(MAX(NOME), '') FROM TIPOLAVO WHERE ACCOUNT <> 100";
  const QVariant before = stored(otherAccount);
  struct Kind {
    const char* name;
    QString table, where;  // the row, or the rows of one document or work, both users change
    QString column;
    QVariant byA, byB;     // the value each stores
    std::function<Session()> open;
  };
  const QList<Kind> kinds = {
      {"tipo di lavorazione", "TIPOLAVO", "ID = 2001", "NOME", "POTATURA DI A", "POTATURA DI B",
       [this] { return workType(2001); }},
      {"trattamento effettuato", "TRATTAMENTI", "ID = 1", "NOTE2", "NOTA DI A", "NOTA DI B",
       [this] { return treatment("EFFETTUATO", 1); }},
      {"trattamento programmato", "TRATTAMENTI_PROG", "ID = 1", "NOTE2", "NOTA DI A", "NOTA DI B",
       [this] { return treatment("PROGRAMMATO", 1); }},
      {"ore di un dipendente", "ORE_OPERATORI", "ID = 1", "OPERATORI", 2, 3,
       [this] { return hours("RISORSE UMANE", "ORE_OPERATORI", "DATA", 1); }},
      {"ore di un terzista", "LAVORAZIONI", "ID = 1", "OPERATORI", 2, 3,
       [this] { return hours("TERZISTI", "LAVORAZIONI", "DATA_ESEC_PREVISTA", 1); }},
      {"consegna del raccolto", "RACCOLTA", "ID = 1", "QLI_CONSEGNATI", 70.0, 75.0,
       [this] { return delivery(1); }},
      {"riga di un documento", "DOCUMENTI_GEST", "ID = 11", "QUANTITA_ART", 3.0, 4.0,
       [this] { return documentLine("1004", 11); }},
      {"testata di un documento", "DOCUMENTI_GEST", "NUMERO_DOC_INTERNO = '1003'", "NOTE", "NOTA DI A",
       "NOTA DI B", [this] { return documentHead("1003"); }},
      {"lavorazione", "LAVORAZIONI_PROG", "RAGGRUPPAMENTO = 'L000001'", "NOTE", "NOTA DI A", "NOTA DI B",
       [this] { return work("L000001"); }},
      {"lavorazione programmata", "LAVORAZIONI_PROG", "RAGGRUPPAMENTO = 'L000002'", "NOTE", "NOTA DI A",
       "NOTA DI B", [this] { return plannedWork("L000002"); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString read = "SELECT FIRST 1 " + k.column + " FROM " + k.table + " WHERE ACCOUNT = 100 AND " + k.where +
                         " ORDER BY ID";
    msgs.clear();
    {
      Session b = k.open();
      saveByA("UPDATE " + k.table + " SET " + k.column + " = ? WHERE ACCOUNT = 100 AND " + k.where, {k.byA});
      b.change(k.byB);
      EXPECT_EQ(refusals(), 1) << msgs.texts().join(" | ").toStdString();
      EXPECT_TRUE(msgs.texts().contains(RowChanged::Text(RowChanged::Changed, RowChanged::Saving)))
          << msgs.texts().join(" | ").toStdString();
      EXPECT_TRUE(Same(stored(read), k.byA)) << stored(read).toString().toStdString();
      if (b.shown) { EXPECT_TRUE(Same(b.shown(), k.byA)) << b.shown().toString().toStdString(); }
    }
    // B reads the row again: B's change goes in.
    msgs.clear();
    {
      Session again = k.open();
      again.change(k.byB);
    }
    EXPECT_EQ(refusals(), 0) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(Same(stored(read), k.byB)) << stored(read).toString().toStdString() << " | "
                                           << msgs.texts().join(" | ").toStdString();
  }
  // Nothing of account 200 was reached.
  EXPECT_EQ(stored(otherAccount).toString(), before.toString());
}

TEST_F(TwoUsers, EveryEditorKindRefusesARowAnotherUserSavedMeanwhile) { everyEditorKind(); }

// The same installation with the main database on the Firebird server.
class TwoUsersServer : public TwoUsers {
 protected:
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    TwoUsers::SetUp();
  }
};

TEST_F(TwoUsersServer, EveryEditorKindRefusesARowAnotherUserSavedMeanwhile) { everyEditorKind(); }

}  // namespace

