// Two people on one installation, every delete of the treatments register and
// its editors: user B reads a row (or the rows of a group) in its window, user
// A changes or deletes one of them from its own connection, then B deletes.
// B is refused with the message that says why and nothing of the group goes;
// read again, untouched, it goes. Read back from A's connection; the rows of
// account 200 stay as they were. With the databases embedded and on a
// Firebird server.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "AppFixture.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DocumentRows.h"
#include "ImportaTrattamentidaAPP.h"
#include "MainQDC.h"
#include "OrdineFitoFerti.h"
#include "QdcAppData.h"
#include "QdcTrattApp.h"
#include "RowCheck.h"
#include "Widgets.h"

namespace {

using plat::RowChanged;
using testsupport::Exec;
using testsupport::Scalar;

// Questions answered as scripted; the one named lets user A act while B reads it.
class Voci : public plat::ScriptedMessages {
 public:
  // Part of the question's text is enough: it is looked up with contains, so the wording around it
  // may vary. Left empty, no question triggers the action.
  QString domanda;
  // Runs at most once for each assignment. It stays set when the question never came, which is how
  // the test finds out that B was not asked.
  std::function<void()> allora;
  // A's change is made before the scripted answer is returned, so it falls between what B had read
  // when the question appeared and the delete that B confirms.
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    // The exchange empties the member before the action runs, so a second question with the same
    // text, or one raised by the action itself, does not make A act twice.
    if (allora && !domanda.isEmpty() && text.contains(domanda)) std::exchange(allora, {})();
    return ScriptedMessages::MessageDlg(text, type, buttons);
  }
};

// What user B has open, and its delete as B does it.
struct Finestra {
  // Keeps the window open for as long as the step needs it. Some of the delete actions hold plain
  // pointers to widgets inside it, so it must outlive them.
  std::shared_ptr<QWidget> window;
  std::function<void()> cancella;
};

// The fixture has one B and one A. B is the application itself, working through its windows and
// the data module's connections; A is a pair of separate connections to the same two databases.
// The account 100 rows come in pairs of groups, x and y, so that A can delete from y while x is
// still there for B to delete at the end. Account 200 holds rows of the same shape, to show that a
// statement did not reach past its account.
class RegisterDeletesTwoUsers : public apptest::AppTest {
 protected:
  // The server's address; empty for embedded files.
  virtual QString server() const { return {}; }

  // The order matters: rows are seeded while the databases are still local files, then the files
  // are copied to the server if one is set, and A connects last, to whichever paths B ended up
  // with. If A connected earlier it would work on the old local files and B would never meet its
  // changes.
  void SetUp() override {
    AppTest::SetUp();
    comuniPath = testsupport::CopyTemplate(dir, "comuni.fdb");
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, comuniPath);
    semina();
    if (!server().isEmpty()) {
      // The same files, from now on on the server.
      mainPath = sulServer(data->FDConnection, mainPath, "main");
      // Both paths are replaced by those of the copies, since connetti gives A the same path that
      // B now uses.
      comuniPath = sulServer(data->FDConnectionCOMUNI, comuniPath, "comuni");
    }
    connetti(utenteA, mainPath);
    connetti(comuniA, comuniPath);
    // A message the script does not expect fails the test at once, instead of being answered by
    // default and hiding a path nobody meant to take.
    voci.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    plat::SetMessages(&voci);
  }
  // A's connections are closed first and the server copies are removed last, when the base fixture
  // has finished its own teardown.
  void TearDown() override {
    utenteA.Disconnect();
    comuniA.Disconnect();
    AppTest::TearDown();
    for (const QString& f : sulServer_) QFile::remove(f);
  }

  // Serves both users, so A and B reach a database in the same way: as a local file when there is
  // no server address, otherwise over TCP with the path as the server sees it.
  void connetti(plat::DbConnection& c, const QString& file) {
    if (server().isEmpty()) return testsupport::ConnectLocal(c, file);
    c.setParam("Server", server());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", file);
    // The password comes from the environment; the server variant of the tests needs it set
    // together with the host.
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }
  // Moves one of B's databases to the server and returns the new path, which the caller must keep
  // in place of the old one. The connection is closed before the file is copied, so that the
  // seeded rows are in the file and nothing is writing to it.
  QString sulServer(plat::DbConnection& c, const QString& file, const QString& nome) {
    c.Disconnect();
    // A copy the server's own user can open.
    const QString copia = testsupport::CopyForServer(dir, file, "cancellazioni-" + nome);
    // An empty name means that the copy failed. The expectation names the source file, because the
    // connection error that follows would not.
    EXPECT_FALSE(copia.isEmpty()) << file.toStdString();
    sulServer_ << copia;
    connetti(c, copia);
    return copia;
  }

  // For each delete, the group B reads and deletes untouched (x) and the one A
  // deletes a row of (y); in accounts 100 and 200 alike.
  void semina() {
    // One date for all the rows, taken from the clock, so that they fall in the period of a window
    // that opens on the current day.
    const QDate oggi = QDate::currentDate();
    for (int acc : {100, 200}) {
      // Account 200 uses the same ids moved up by 1000, so company 2 has its counterpart in 1002.
      // Both accounts can then sit in one table without a clash of keys.
      const int o = acc == 100 ? 0 : 1000;
      for (int id : {2, 3})
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "C" + QString::number(id),
            .name = "AZIENDA " + QString::number(id), .shortName = "AZ" + QString::number(id)});
      if (acc == 200) seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE"});
      for (int id : {30, 31})
        seed::Add(main(), seed::TreatmentType{.id = id + o, .account = acc, .name = "MODELLO " + QString::number(id)});
      // Two treatments of company 2 and two of company 3, done today.
      for (auto [id, az] : {std::pair{40, 2}, {41, 2}, {42, 3}, {43, 3}})
        seed::AddDone(main(), acc, {{"ID", id + o}, {"DATA", oggi}, {"DATA_QDC", oggi}, {"AZIENDA_ID", az + o},
            {"TIPO_COLTURA", 3 + o}, {"FITOFARMACO", 5}, {"QTA_TOT", 1}, {"TP_T_RAGGRUPPAMENTO", "TR;G" + QString::number(az)}});
      // Two planned rows, each with a withdrawal the app reported for it.
      for (int id : {70, 71}) {
        // Groups 70 and 71 differ in their grouping text as well, TP;P70 and TP;P71, so deleting
        // one planned row does not take the other along.
        seed::AddPlanned(main(), acc, {{"ID", id + o}, {"DATA", oggi}, {"TIPO_TRATTAMENTO", 901}, {"TIPO_COLTURA", 3},
            {"FITOFARMACO", 5}, {"QTA_TOT", 1}, {"AZIENDA", "BIO"}, {"TP_T_RAGGRUPPAMENTO", "TP;P" + QString::number(id)}});
        // The event's id follows from the planned row's: 7070 belongs to row 70 and 8070 to
        // account 200's row 1070. The case on planned treatments names 7070 directly.
        seed::Add(main(), seed::Event{.id = 7000 + id + o, .account = acc, .user = 501, .type = 701, .quantity = 1,
            .product = 5, .planned = id + o});
      }
      for (int id : {13, 14})
        seed::Add(main(), seed::Fertiliser{.id = id + o, .account = acc, .name = "CONCIME " + QString::number(id),
            .unit = "KG"});
      // Products 6 to 9, each with its rules on vine (3) and olive (4).
      for (int id : {6, 7, 8, 9}) {
        // The registration number is 100 plus the id without the account's offset, so product 6
        // and product 1006 both carry 106. A statement that filters on the registration alone
        // would hit both accounts.
        seed::Add(main(), seed::Product{.id = id + o, .account = acc, .code = "P" + QString::number(id),
            .name = "PRODOTTO " + QString::number(id), .registration = 100 + id, .unit = "KG"});
        // Two rules for a product let one case delete a single crop's rule and another case delete
        // them all. Account 200's rules point to crops 1003 and 1004.
        for (int tc : {3, 4})
          seed::Add(main(), seed::ProductRule{.account = acc, .registration = 100 + id, .cropType = tc + (acc == 200 ? 1000 : 0)});
      }
      // Orders O1 to O6 of two lines each, one of product 5 and one of fertiliser 12.
      testsupport::AsAccount as(acc);
      // Three cases use two orders each: O1 and O2 from the list, O3 and O4 for a single line, O5
      // and O6 for a whole order in its editor.
      for (int n = 1; n <= 6; ++n)
        for (bool fito : {true, false}) {
          documentrows::DocumentRow r{.tipoDoc = "ORDINE A FOR", .numeroDoc = n, .numeroDocInterno = "O" + QString::number(n),
                                 .dataDoc = oggi, .azienda = 1 + o, .azione = "+ CARICO", .quantitaArt = 5};
          // The two lines of an order differ in which product column is filled. The cases rely on
          // it to pick a line, with FITO IS NOT NULL or FERTI IS NOT NULL.
          if (fito) r.fito = 5 + o;
          else r.ferti = 12 + o;
          documentrows::Write(r);
        }
    }
    // The app's withdrawals of the first planned group and its conclusions.
    presenze();
    ev(900, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 0)), tp2);
    ev(901, 501, QDateTime(QDate(2026, 6, 4), QTime(12, 0)), tp2);
    // The ids of these two events are not fixed in advance, so they are kept for the case that
    // cancels a withdrawal: the first is group x, the second group y.
    scarico1 = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2);
    scarico2 = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 6)), tp1, 5, 0.5);
    // One conclusion for each planned treatment, so tp1 serves as group x and tp2 as group y.
    for (int tp : {tp1, tp2}) ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp);
    ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1, {}, {}, false, 200);
    // Municipal limits stated by account 100.
    plat::DbConnection& c = data->FDConnectionCOMUNI;
    Exec(c, "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, REGIONE)"
            " VALUES (990001, 'AAA PROVA', 'RM', 'Z901', 'LAZIO')");
    // Two limits on the same municipality with different hazard codes, entered by account 100. The
    // hazard row is written first and shares its id with the limit that refers to it.
    for (int id : {9901, 9902}) {
      Exec(c, "INSERT INTO INDICAZIONI_PERICOLO (ID, CODICE, DESCRIZIONE) VALUES (?, ?, 'Tossico')",
           {id, "H" + QString::number(id)});
      Exec(c, "INSERT INTO LIMITI_COMUNE_INDPER (ID, COD_NAZIONALE_COMUNE, INDICAZIONE_DI_PERICOLO, SIGLA_IP,"
              " DATA_INS, ACCOUNT_INSERIMENTO) VALUES (?, 'Z901', ?, ?, CURRENT_TIMESTAMP, 100)",
           {id, id, "H" + QString::number(id)});
    }
  }

  // ---- B's windows, each on its row as a person opens it

  // The register window on a tab; once shown, the data set on the row.
  Finestra registro(const char* tab, const std::function<void(TfrmMainQDC&)>& sulla,
                    const std::function<void(TfrmMainQDC&)>& cancella) {
    // The window is shown and brought to the tab before the row is looked for, because the data
    // set is expected to be open by then. The delete is not run here: it is handed back, so that A
    // can act between B's reading and B's delete.
    auto w = std::make_shared<TfrmMainQDC>();
    w->show();
    w->findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w->findChild<QWidget*>(tab));
    sulla(*w);
    return {w, [w, cancella] { cancella(*w); }};
  }
  // A row that is not found is a failure here, since B would otherwise delete whichever row the
  // data set happens to be on. The values are captured by copy because the function runs after the
  // caller's temporaries are gone.
  static std::function<void(TfrmMainQDC&)> sulla(const QString& query, const QString& campi, const QVariantList& valori) {
    return [=](TfrmMainQDC&) { EXPECT_TRUE(MDBData->Q(query).Locate(campi, valori)) << campi.toStdString(); };
  }
  // The answers are set just before the click and cleared after it. An answer left over from a
  // refused delete would otherwise be taken by a later question.
  std::function<void(TfrmMainQDC&)> navigatore(const char* nome, QList<int> risposte = {plat::mbYes}) {
    return [this, nome, risposte](TfrmMainQDC& w) {
      voci.dialogAnswers = risposte;
      w.findChild<plat::DbNavigator*>(nome)->BtnClick(plat::DbNavigator::nbDelete);
      voci.dialogAnswers.clear();
    };
  }
  // The state and the order number are set before the window is shown, so that it opens on the
  // existing order.
  Finestra ordine(int n, const std::function<void(TfrmOrdineFitoFerti&)>& cancella) {
    auto f = std::make_shared<TfrmOrdineFitoFerti>();
    f->frmSTATO = "MODIFICA";
    f->setNDocInterno("O" + QString::number(n));
    f->show();
    return {f, [f, cancella] { cancella(*f); }};
  }
  // The app's withdrawals are loaded for 4 June 2026, the day they were seeded on, before the
  // window opens. The product is located first and then the withdrawal by its id.
  Finestra scarico(int id) {
    EXPECT_TRUE(controllaCaricaScarichiAPP(apptest::kKey, QDate(2026, 6, 4)));
    auto w = std::make_shared<TfrmImportaTrattamentidaAPP>();
    w->show();
    EXPECT_TRUE(w->SQLFitoAppoAPP.Locate("FITO_NOME", "RAME BLU"));
    EXPECT_TRUE(w->SQLScarichi.Locate("ID", id));
    return {w, [this, w] {
              voci.dialogAnswers = {plat::mbYes};
              w->findChild<plat::DbNavigator*>("dbNavScarichi")->BtnClick(plat::DbNavigator::nbDelete);
              voci.dialogAnswers.clear();
            }};
  }
  // The period is set to the whole of June 2026, which holds the seeded conclusions of 4 June; a
  // period around today's date could leave them out of the list.
  Finestra conclusioni(int tp) {
    auto w = std::make_shared<TfrmMainQDC>();
    w->show();
    auto* tab = w->findChild<QdcTrattApp*>("trattApp");
    w->findChild<QDateEdit*>("dtpADataDET")->setDate(QDate(2026, 6, 30));
    w->findChild<QDateEdit*>("dtpDaDataDET")->setDate(QDate(2026, 6, 1));
    EXPECT_TRUE(tab->SQLEventi.Locate("TRATTAMENTO_PROGRAMMATO", tp));
    // The tab is a plain pointer owned by the window, so this action is valid while the window of
    // the same Finestra is alive.
    return {w, [this, tab] {
              voci.dialogAnswers = {plat::mbYes};
              tab->pmUtilitaAPP->findChild<QAction*>("miImpostaInCorso")->trigger();
              voci.dialogAnswers.clear();
            }};
  }

  // Every row of account 200 in a table, as one text.
  QString account200(const QString& tabella) {
    // Read through A's connection, so the text shows what is stored and not what B's data sets
    // still hold.
    QSqlQuery q(utenteA.db());
    EXPECT_TRUE(q.exec("SELECT * FROM " + tabella + " WHERE ACCOUNT = 200 ORDER BY ID"));
    const QSqlRecord rec = q.record();
    QStringList out;
    // The values are joined in column order, with rows by ID, so two readings can be compared as
    // plain text. A null and an empty string look alike here.
    while (q.next())
      for (int i = 0; i < rec.count(); ++i) out << q.value(i).toString();
    return out.join('|');
  }
  // Counts both refusal texts, whichever was due, so that a refusal told twice or one of the wrong
  // kind shows up in the number.
  int refusals() const {
    int n = 0;
    for (const QString& t : voci.texts())
      for (RowChanged::Kind k : {RowChanged::Changed, RowChanged::Deleted}) n += t == RowChanged::Text(k, RowChanged::Deleting);
    return n;
  }
  void cancellazioni();

  QString comuniPath;
  QStringList sulServer_;
  int scarico1 = 0, scarico2 = 0;
  Voci voci;
  plat::DbConnection utenteA{"utente-a"};
  plat::DbConnection comuniA{"utente-a-comuni"};
};

// Takes each delete through three steps: A changes a row of x and B is refused, A deletes a row of
// y and B is refused, then B opens x again and the delete goes through. The step on y has a group
// of its own so that x is still whole for the last one. Counts are read on A's connection, and
// account 200's rows are compared as text before and after.
void RegisterDeletesTwoUsers::cancellazioni() {
  // One kind of delete. Conditions are written without the account, which is added when the
  // statements are run, and the window is opened by a function because B has to read the rows anew
  // at each step.
  struct Caso {
    const char* nome;
    QString tabella;
    bool comuni;  // on the municipalities database
    // The rows of group x (B deletes them, first after A's change), of group
    // y (A deletes one of them), and the rows that must be gone once B
    // deleted x: %1 stands for the group's rows.
    QString x, y, andati;
    // Must contain WHERE in capitals with a space on both sides: the account's condition is
    // inserted at that spot.
    QString cambiaA, cancellaA;  // A's change to x and delete in y
    QString allaDomanda;         // A changes x while B is asked this, not before
    // Deleted where B's delete is aimed at the very row A removed, Changed where A removed one row
    // of a larger group. With two treatments of company 3, losing number 43 leaves 42, so the
    // group has changed.
    RowChanged::Kind detto;      // what B is told after A's delete
    std::function<Finestra(bool x)> apri;
  };
  auto dueTre = [](bool x) { return x ? 2 : 3; };
  // Built when the test runs and not as a static table, because several conditions contain ids
  // that exist only once the seeding is done.
  const QList<Caso> casi = {
      {"modello di trattamento", "TIPO_TRATTAMENTO", false, "ID = 30", "ID = 31", "%1",
       "UPDATE TIPO_TRATTAMENTO SET NOME = 'RINOMINATO DA A' WHERE ID = 30", "DELETE FROM TIPO_TRATTAMENTO WHERE ID = 31", {},
       RowChanged::Deleted,
       [this](bool x) { return registro("tsModelli", sulla("SQLTipoTratta", "ID", {x ? 30 : 31}), navigatore("DBNavTipoAlert")); }},
      {"trattamenti come da filtro", "TRATTAMENTI", false, "AZIENDA_ID = 2", "AZIENDA_ID = 3", "%1",
       "UPDATE TRATTAMENTI SET NOTE2 = 'NOTA DI A' WHERE ID = 41", "DELETE FROM TRATTAMENTI WHERE ID = 43", {},
       RowChanged::Changed,
       [this, dueTre](bool x) {
         // The group here is whatever the filter shows: company 2 for x and company 3 for y, two
         // treatments each. A touches the second of them, so checking just the current row would
         // not be enough.
         return registro(
             "tsTrattamenti",
             [&](TfrmMainQDC& w) {
               w.findChild<QPushButton*>("btFitoDETT")->click();
               w.findChild<plat::DbLookupCombo*>("cbFilterByAziendaTratt")->setKeyValue(dueTre(x));
             },
             [this](TfrmMainQDC& w) {
               voci.dialogAnswers = {plat::mbYes};
               w.findChild<QAction*>("ELIMINATRATTAMENTIcomedaFILTRO1")->trigger();
               voci.dialogAnswers.clear();
             });
       }},
      // The app's events are read when B is asked whether they go too.
      {"trattamento programmato con gli eventi dell'app", "TRATTAMENTI_PROG", false, "ID = 70", "ID = 71",
       "%1 OR ID IN (SELECT TRATTAMENTO_PROGRAMMATO FROM EVENTO WHERE ID = 7070)",
       "UPDATE EVENTO SET NOTE = 'NOTA DI A' WHERE ID = 7070", "DELETE FROM TRATTAMENTI_PROG WHERE ID = 71",
       "Verranno ANNULLATI anche", RowChanged::Deleted,
       [this](bool x) {
         // Two answers are needed: one for the planned row and one for the app's events that go
         // with it.
         return registro("tsTrattamentiProg", sulla("SQLTrattamenti_Program", "ID", {x ? 70 : 71}),
                         navigatore("DBNavTP", {plat::mbYes, plat::mbYes}));
       }},
      {"fertilizzante", "FERTILIZZANTI", false, "ID = 13", "ID = 14", "%1",
       "UPDATE FERTILIZZANTI SET DESCRIZIONE = 'CONCIME DI A' WHERE ID = 13", "DELETE FROM FERTILIZZANTI WHERE ID = 14", {},
       RowChanged::Deleted,
       [this](bool x) { return registro("tsFertilizzanti", sulla("SQLFertilizzanti", "ID", {x ? 13 : 14}), navigatore("DBNavFerti")); }},
      {"regola di un fitofarmaco su una coltura", "FITO_COLTURA", false, "FITO_NREG = 106 AND TIPO_COLTURA = 3",
       "FITO_NREG = 107 AND TIPO_COLTURA = 3", "%1",
       "UPDATE FITO_COLTURA SET DOSE_HA_MAX = 9 WHERE FITO_NREG = 106 AND TIPO_COLTURA = 3",
       "DELETE FROM FITO_COLTURA WHERE FITO_NREG = 107 AND TIPO_COLTURA = 3", {}, RowChanged::Deleted,
       [this](bool x) {
         // The list names the registration NUMERO_REGISTRAZIONE while the rule's table calls it
         // FITO_NREG; both hold 106 or 107 here.
         return registro("tsFito", sulla("SQLFitoCON_TC", "NUMERO_REGISTRAZIONE;TIPO_COLTURA", {x ? 106 : 107, 3}),
                         navigatore("DBNavFito"));
       }},
      // A column of the rule the list does not show is as much A's change.
      {"regola cambiata dove la lista non la mostra", "FITO_COLTURA", false, "FITO_NREG = 106 AND TIPO_COLTURA = 4",
       "FITO_NREG = 107 AND TIPO_COLTURA = 4", "%1",
       "UPDATE FITO_COLTURA SET NOTE = 'NOTA DI A' WHERE FITO_NREG = 106 AND TIPO_COLTURA = 4",
       "DELETE FROM FITO_COLTURA WHERE FITO_NREG = 107 AND TIPO_COLTURA = 4", {}, RowChanged::Deleted,
       [this](bool x) {
         return registro("tsFito", sulla("SQLFitoCON_TC", "NUMERO_REGISTRAZIONE;TIPO_COLTURA", {x ? 106 : 107, 4}),
                         navigatore("DBNavFito"));
       }},
      {"fitofarmaco con tutte le sue regole", "FITO_COLTURA", false, "FITO_NREG = 108", "FITO_NREG = 109",
       "%1 OR EXISTS (SELECT 1 FROM FITOFARMACI f WHERE f.ACCOUNT = 100 AND f.ID = 8)",
       "UPDATE FITOFARMACI SET DESCRIZIONE = 'PRODOTTO DI A' WHERE ID = 8",
       "DELETE FROM FITO_COLTURA WHERE FITO_NREG = 109 AND TIPO_COLTURA = 4", {}, RowChanged::Changed,
       [this](bool x) {
         // Answering All deletes the product with its rules. In x A changes the product's own row,
         // not a rule, and in y it deletes one of the two rules: either must stop the whole
         // delete.
         return registro("tsFito", sulla("SQLFitoCON_TC", "NUMERO_REGISTRAZIONE", {x ? 108 : 109}),
                         navigatore("DBNavFito", {plat::mbAll}));
       }},
      {"limite comunale", "LIMITI_COMUNE_INDPER", true, "ID = 9901", "ID = 9902", "%1",
       "UPDATE LIMITI_COMUNE_INDPER SET SIGLA_IP = 'H DI A' WHERE ID = 9901",
       "DELETE FROM LIMITI_COMUNE_INDPER WHERE ID = 9902", {}, RowChanged::Deleted,
       [this](bool x) {
         return registro("tsLimitiComunali", sulla("SQLLimComIndPer", "ID", {x ? 9901 : 9902}), [this](TfrmMainQDC& w) {
           voci.dialogAnswers = {plat::mbYes};
           w.findChild<QPushButton*>("Button13")->click();
           voci.dialogAnswers.clear();
         });
       }},
      {"ordine dalla lista", "DOCUMENTI_GEST", false, "NUMERO_DOC_INTERNO = 'O1'", "NUMERO_DOC_INTERNO = 'O2'", "%1",
       "UPDATE DOCUMENTI_GEST SET QUANTITA_ART = 9 WHERE NUMERO_DOC_INTERNO = 'O1' AND FERTI IS NOT NULL",
       "DELETE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = 'O2' AND FERTI IS NOT NULL", {}, RowChanged::Changed,
       [this](bool x) {
         // Locating the order number lands on one of its two lines, while the delete takes the
         // whole order. A's change is on the fertiliser line.
         return registro("tsOrdiniProd", sulla("SQLGestDoc", "NUMERO_DOC_INTERNO", {x ? "O1" : "O2"}),
                         navigatore("dbNavOrdini"));
       }},
      {"riga di un ordine nel suo editor", "DOCUMENTI_GEST", false, "NUMERO_DOC_INTERNO = 'O3'",
       "NUMERO_DOC_INTERNO = 'O4'", "%1 AND FITO IS NOT NULL",
       "UPDATE DOCUMENTI_GEST SET QUANTITA_ART = 9 WHERE NUMERO_DOC_INTERNO = 'O3' AND FERTI IS NOT NULL",
       "DELETE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = 'O4' AND FERTI IS NOT NULL", {}, RowChanged::Changed,
       [this](bool x) {
         // B deletes just the product line, yet A's change is on the fertiliser line of the same
         // order: the editor answers for the order as it was read. That is why the rows that must
         // be gone are limited to those with FITO set.
         return ordine(x ? 3 : 4, [](TfrmOrdineFitoFerti& f) {
           EXPECT_TRUE(f.SQLOrdine.Locate("FITO_FERTI", "FITO"));
           f.findChild<QPushButton*>("Button1")->click();
         });
       }},
      {"ordine nel suo editor", "DOCUMENTI_GEST", false, "NUMERO_DOC_INTERNO = 'O5'", "NUMERO_DOC_INTERNO = 'O6'", "%1",
       "UPDATE DOCUMENTI_GEST SET QUANTITA_ART = 9 WHERE NUMERO_DOC_INTERNO = 'O5' AND FERTI IS NOT NULL",
       "DELETE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = 'O6' AND FERTI IS NOT NULL", {}, RowChanged::Changed,
       [this](bool x) {
         return ordine(x ? 5 : 6, [this](TfrmOrdineFitoFerti& f) {
           voci.dialogAnswers = {plat::mbYes};
           f.findChild<QPushButton*>("Button2")->click();
           voci.dialogAnswers.clear();
         });
       }},
      {"scarico dall'app annullato", "EVENTO", false, "ID = " + QString::number(scarico1),
       "ID = " + QString::number(scarico2), "%1 AND DATA_ELIMINAZIONE IS NULL",
       "UPDATE EVENTO SET QUANTITA = 3 WHERE ID = " + QString::number(scarico1),
       "DELETE FROM EVENTO WHERE ID = " + QString::number(scarico2), {}, RowChanged::Deleted,
       [this](bool x) { return scarico(x ? scarico1 : scarico2); }},
      {"conclusione dall'app tolta", "EVENTO", false,
       "TIPO_EVENTO = 702 AND TRATTAMENTO_PROGRAMMATO = " + QString::number(tp1),
       "TIPO_EVENTO = 702 AND TRATTAMENTO_PROGRAMMATO = " + QString::number(tp2), "%1",
       "UPDATE EVENTO SET NOTE = 'NOTA DI A' WHERE TIPO_EVENTO = 702 AND TRATTAMENTO_PROGRAMMATO = " +
           QString::number(tp1),
       "DELETE FROM EVENTO WHERE TIPO_EVENTO = 702 AND TRATTAMENTO_PROGRAMMATO = " + QString::number(tp2), {},
       RowChanged::Deleted, [this](bool x) { return conclusioni(x ? tp1 : tp2); }},
  };
  // The cases run one after another on the same databases, so the rows of one case must not be
  // needed by a later one.
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    plat::DbConnection& a = c.comuni ? comuniA : utenteA;
    // The municipal limits are not divided by an ACCOUNT column, so no condition is added for them
    // and the comparison of account 200's rows is left out too.
    const QString account = c.comuni ? QString() : "ACCOUNT = 100 AND ";
    auto righe = [&](const QString& dove) {
      // The brackets keep an OR inside the condition under the account's filter. Without them
      // "ACCOUNT = 100 AND ID = 70 OR ID IN (...)" would count rows of other accounts as well.
      return Scalar(a, "SELECT COUNT(*) FROM " + c.tabella + " WHERE " + account + "(" + dove + ")").toInt();
    };
    const QString altri = c.comuni ? QString() : account200(c.tabella);
    // An empty group would satisfy the last step without anything having been deleted, so it
    // counts as a failure and the case is skipped.
    if (righe(c.x) == 0 || righe(c.y) == 0) {
      ADD_FAILURE() << "gruppi non seminati";
      continue;
    }
    struct Passo {
      const char* nome;
      bool x;
      QString diA;
      // With no value the delete is expected to succeed; otherwise this is the message that B must
      // get.
      std::optional<RowChanged::Kind> detto;
    };
    // A's statements reach account 100's rows only.
    auto diA = [&](const QString& sql) { return QString(sql).replace(" WHERE ", " WHERE " + account); };
    // The untouched step comes last because it removes x. It also shows that the refusal in the
    // first step was not permanent: once A's change has been read, the same delete is accepted.
    for (const Passo& p : {Passo{"cambiato da A", true, diA(c.cambiaA), RowChanged::Changed},
                           Passo{"cancellato da A", false, diA(c.cancellaA), c.detto},
                           Passo{"intatto", true, QString(), std::nullopt}}) {
      SCOPED_TRACE(p.nome);
      // The texts of the step before would otherwise be counted among this step's refusals.
      voci.clear();
      const QString gruppo = p.x ? c.x : c.y;
      {
        // The window lives within this block, so the next step opens a new one and reads the rows
        // again.
        Finestra b = c.apri(p.x);
        int dopoA = 0;
        // Only the change to x can wait for the question; the delete in y is made before B starts.
        const bool allaDomanda = p.x && !c.allaDomanda.isEmpty();
        if (!p.diA.isEmpty() && allaDomanda) {
          voci.domanda = c.allaDomanda;
          // The rows are counted right after A's statement, inside the question, as this is the
          // last moment before B's delete goes on.
          voci.allora = [&] {
            Exec(a, p.diA);
            dopoA = righe(gruppo);
          };
        } else if (!p.diA.isEmpty()) {
          Exec(a, p.diA);
        }
        // When A acts during the question the count is taken there instead; taken here it would
        // show the rows before the change.
        if (!allaDomanda) dopoA = righe(gruppo);
        b.cancella();
        // A leftover action means that the question never came and A did nothing, so the step
        // would have proved nothing.
        EXPECT_FALSE(voci.allora) << "non chiesto: " << c.allaDomanda.toStdString();
        // The action refers to local variables of this step and must not survive it.
        voci.allora = {};
        if (p.detto) {
          EXPECT_TRUE(voci.texts().contains(RowChanged::Text(*p.detto, RowChanged::Deleting)))
              << voci.texts().join(" | ").toStdString();
          // Exactly one refusal: a delete over several rows must stop at the first and not tell B
          // once per row.
          EXPECT_EQ(refusals(), 1) << voci.texts().join(" | ").toStdString();
          // Nothing of the group went: what A left is there.
          EXPECT_EQ(righe(gruppo), dopoA);
        } else {
          EXPECT_EQ(refusals(), 0) << voci.texts().join(" | ").toStdString();
          // The group's condition is put in brackets before it replaces %1, so that the extra AND
          // or OR of the case applies to the group as a whole.
          EXPECT_EQ(righe(QString(c.andati).arg("(" + gruppo + ")")), 0) << voci.texts().join(" | ").toStdString();
        }
      }
    }
    if (!c.comuni) { EXPECT_EQ(account200(c.tabella).toStdString(), altri.toStdString()); }
  }
}

TEST_F(RegisterDeletesTwoUsers, EveryDeleteOfARowOrGroupAnotherUserChangedOrDeletedIsRefused) {
  cancellazioni();
}

// The same installation with its databases on the Firebird server.
class RegisterDeletesTwoUsersServer : public RegisterDeletesTwoUsers {
 protected:
  QString server() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  // The skip returns before the base SetUp, so no database is prepared. googletest still calls
  // TearDown after a skip, which therefore has to cope with connections that were never opened.
  void SetUp() override {
    if (server().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    RegisterDeletesTwoUsers::SetUp();
  }
};

TEST_F(RegisterDeletesTwoUsersServer, EveryDeleteOfARowOrGroupAnotherUserChangedOrDeletedIsRefused) {
  cancellazioni();
}

}  // namespace
