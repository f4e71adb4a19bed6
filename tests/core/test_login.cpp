// The login dialog: credentials against the accounts database, forgotten
// credentials by mail, and the version check and update download against the
// loopback stub of the update service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <memory>

#include "CFP.h"
#include "DBData.h"
#include "Installation.h"
#include "LoopbackServer.h"
#include "Contrast.h"
#include "Login.h"
#include "Styles.h"
#include "MainMenuSV.h"
#include "SmtpSink.h"
#include "Updater.h"
#include "WebFixture.h"
#include "Widgets.h"

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::HttpStub;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- plain rules

LoginAccount account(const QString& password, const QString& attivo = "TRUE") {
  // The name, the address and the short name are not set here; CredentialsMail fills in the last
  // two itself where it needs them.
  LoginAccount a;
  a.codAccount = 100;
  a.password = password;
  a.attivo = attivo;
  return a;
}

// The account row is handed to CheckAccess ready-made, so these cases need no database;
// std::nullopt stands for a name with no account. The rows fix the order of the checks: both
// fields filled, account found, password equal, account active.
TEST(LoginRules, CredentialChecksStopAtTheFirstFailure) {
  struct Case {
    QString user, password;
    std::optional<LoginAccount> row;
    bool ok;
    QString reason;
    bool warn;
  };
  // The active flag must be exactly "TRUE": lower case "true" and an empty value both count as
  // inactive. The password comparison is case sensitive too, as the "segreto.1" row shows.
  const QList<Case> cases = {
      {"", "Segreto.1", account("Segreto.1"), false, "Dati Accesso NON Completi\r\n", false},
      {"Mario", "", account("Segreto.1"), false, "Dati Accesso NON Completi\r\n", false},
      {"mario", "Segreto.1", std::nullopt, false, "Account NON ESISTENTE: mario\r\n", false},
      // The typed password is not repeated in the refusal.
      {"Mario", "segreto.1", account("Segreto.1"), false, "Password NON CORRETTA\r\n", false},
      {"Mario", "x", account("x", "FALSE"), false, "Account NON ATTIVO: Mario\r\n", false},
      {"Mario", "x", account("x", "true"), false, "Account NON ATTIVO: Mario\r\n", false},
      {"Mario", "x", account("x", ""), false, "Account NON ATTIVO: Mario\r\n", false},
      // A wrong password is refused before an inactive account is told apart.
      {"Mario", "y", account("x", "FALSE"), false, "Password NON CORRETTA\r\n", false},
      {"Mario", "Segreto.1", account("Segreto.1"), true, "", false},
      {"ospite", "ospite", account("ospite"), true, "", true},
      {"38KarT19#", "38KarT19#", account("38KarT19#"), true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.user + "/" + c.password).toStdString());
    const AccessCheck r = CheckAccess(c.user, c.password, c.row);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.reason, c.reason);
    // The warning is more than equality of the two fields: ospite/ospite sets it, while the last
    // row also has them equal and expects none. It goes with ok = true, so it does not block the
    // login.
    EXPECT_EQ(r.warnPassword, c.warn);
  }
}

// The warning is compared in full because the dialog shows this same text, as
// PasswordStillTheUserNameWarnsAndLetsIn checks.
TEST(LoginRules, PasswordWarningAndAutomaticPassword) {
  EXPECT_EQ(PasswordNotChangedWarning("ospite", "ospite"),
            "La Password Non è ancora stata cambiata. \r\n  - Nome Utente  : ospite\r\n  - Password     : ospite"
            "\r\n\r\nE' MOLTO IMPORTANTE PERSONALIZZARE\r\nLA PASSWORD PER LA SICUREZZA DEI DATI\r\n"
            "E DELLE INFORMAZIONI GESTITE.\r\n\r\nDopo l'accesso entrare in IMPOSTAZIONI e cambiare \r\nPASSWORD");
  // user, stored, pwdAuto.txt -> filled
  EXPECT_TRUE(FillsPassword("ospite", "ospite", false));
  // A stored password that differs from the user name is filled in only when the third argument is
  // true.
  EXPECT_FALSE(FillsPassword("Mario", "Segreto.1", false));
  EXPECT_TRUE(FillsPassword("Mario", "Segreto.1", true));
}

// CredentialsMailFor either sets refusal or fills in recipient, subject and body; an empty refusal
// means the mail can go out.
TEST(LoginRules, CredentialsMail) {
  LoginAccount a = account("Segreto.1");
  a.nomeBreve = "AZIENDA MARIO";
  EXPECT_EQ(CredentialsMailFor("x", std::nullopt).refusal, "Account non registrato.\r\n Invio MAIL Impossibile");
  // A null address and an empty one are told apart: null gives "non compilata", while "" falls
  // through to the validity check and gives "non Valida".
  a.email = QVariant();
  EXPECT_EQ(CredentialsMailFor("Mario", a).refusal, "EMAIL non compilata.\r\n Invio MAIL Impossibile");
  for (const QString& bad : {QString(""), QString("mario.example.it")}) {
    a.email = bad;
    EXPECT_EQ(CredentialsMailFor("Mario", a).refusal, "EMAIL non Valida.\r\n Invio MAIL Impossibile");
  }
  // The body carries the user name passed in and the stored password, whereas the subject uses the
  // short name of the account.
  a.email = "mario@example.it";
  const CredentialsMail m = CredentialsMailFor("Mario", a);
  EXPECT_TRUE(m.refusal.isEmpty());
  EXPECT_EQ(m.to, "mario@example.it");
  EXPECT_EQ(m.subject, "Informazioni di Accesso a Solvarta Utente AZIENDA MARIO");
  EXPECT_EQ(m.body,
            "Di seguito le informazioni di accesso richieste:\r\n\r\n - Nome Utente: Mario\r\n"
            " - Password   : Segreto.1\r\n\r\nCordiali saluti");
}

TEST(LoginRules, PublishedVersionAndVerdict) {
  EXPECT_EQ(FirstThreeParts("2.5.1.9"), "2.5.1");
  // With the third part absent the second dot is still kept, so "2.5" becomes "2.5." and would not
  // compare equal to "2.5".
  EXPECT_EQ(FirstThreeParts("2.5"), "2.5.");

  struct Reply {
    QString body, published;
  };
  const QList<Reply> replies = {
      {R"({"status":"OK","clientVersion":"2.5.1"})", "2.5.1"},
      {R"({"status":"OK","clientVersion":"2.6.0.44"})", "2.6.0"},
      {R"({"status":"KO","clientVersion":"2.6.0"})", "ND"},  // no "OK" anywhere
      {R"({"status":"OK"})", "ND"},
      {R"({"status":"OK","clientVersion":"2.6)", "ND"},     // broken JSON
      {"<html><body>OK</body></html>", "ND"},
      {"", "ND"},
  };
  for (const Reply& r : replies) {
    SCOPED_TRACE(r.body.toStdString());
    EXPECT_EQ(PublishedVersion(r.body), r.published);
  }

  struct Case {
    QString computer, published, local;
    bool ready;
    QString text;
  };
  // The verdict rests on equality, not on which version is newer. "ND" lets the user in, and so
  // does the computer name "DEV", which is matched with its case: "dev" is treated like an
  // ordinary machine.
  const QList<Case> cases = {
      {"PC1", "2.5.1", "2.5.1", true, "IL PROGRAMMA E' AGGIORNATO"},
      {"PC1", "2.6.0", "2.5.1", false, "DISP. NUOVI AGGIORNAMENTI 2.6.0"},
      // Any difference asks for the published one, an older one too.
      {"PC1", "2.4.9", "2.5.1", false, "DISP. NUOVI AGGIORNAMENTI 2.4.9"},
      {"PC1", "ND", "2.5.1", true, "VERSIONE CARICATA NON VERIFICABILE"},
      {"DEV", "2.6.0", "2.5.1", true, "CARICATA 2.6.0  -  SVILUPPO 2.5.1"},
      {"dev", "2.6.0", "2.5.1", false, "DISP. NUOVI AGGIORNAMENTI 2.6.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.computer + " " + c.published + " " + c.local).toStdString());
    const VersionVerdict v = DecideVersion(c.computer, c.published, c.local);
    EXPECT_EQ(v.ready, c.ready);
    EXPECT_EQ(v.text, c.text);
  }

  // The whole address is lower-cased, file name included, and the trailing slash is not doubled.
  // This is why the dialog tests serve the file as /aggiornamenti/solvartasetup.exe.
  EXPECT_EQ(UpdateFileUrl("https://Agg.Example.IT/", "SolvartaSetup.exe"),
            "https://agg.example.it/aggiornamenti/solvartasetup.exe");
  // A total of 0 means the size is not known; the position stays at 0 instead of dividing by zero.
  EXPECT_EQ(DownloadPosition(0, 0), 0);
  EXPECT_EQ(DownloadPosition(512, 0), 0);
  EXPECT_EQ(DownloadPosition(50, 200), 25);
  // Sizes beyond 32 bits do not overflow.
  EXPECT_EQ(DownloadPosition(3'000'000'000LL, 6'000'000'000LL), 50);
  // More bytes than announced are capped: 7000 of 6000 would be 116 percent, and the result is
  // 100.
  EXPECT_EQ(DownloadPosition(7'000, 6'000), 100);
}

// ---------------------------------------------------------------- the dialog

// The text of a message as the relay received it (its first, base64 part).
QString textPart(const QByteArray& message) {
  // The boundary is read from the message itself, and only its quoted form is recognised. Without
  // one the function returns an empty string, which makes the comparison in the mail test fail.
  const QRegularExpressionMatch b = QRegularExpression("boundary=\"([^\"]+)\"").match(QString::fromLatin1(message));
  if (!b.hasMatch()) return {};
  const QByteArray boundary = "--" + b.captured(1).toLatin1();
  // The two leading dashes make the search find the delimiter line and not the boundary declared
  // in the header.
  const qsizetype start = message.indexOf(boundary) + boundary.size();
  const qsizetype end = message.indexOf(boundary, start);
  const QByteArray block = message.mid(start, end - start);
  // The headers of the part end at the first blank line, and 4 is the length of its two CR LF
  // pairs. fromBase64 skips the line breaks inside the encoded text by default.
  return QString::fromUtf8(QByteArray::fromBase64(block.mid(block.indexOf("\r\n\r\n") + 4)));
}

// 4096 bytes starting with "MZ", the signature of a Windows executable. The bodies meant to be
// rejected in AShortOrFailedDownloadStartsNoUpdater are empty or 100 bytes without that signature.
const QByteArray kSetup = "MZ" + QByteArray(4094, 'x');

// The dialog on a copy of the accounts database, with the update service,
// the public-IP service and the mail relay on loopback stubs.
class LoginWindow : public testsupport::WebTest {
 protected:
  // The base class must be set up first, because the temporary folder, the database module and the
  // HTTP stub used below come from it.
  void SetUp() override {
    WebTest::SetUp();
    // The application version belongs to the whole process, so it is kept for TearDown to put
    // back. The value set here has four parts; the dialog compares the first three, 2.5.1.
    savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.5.1.9");
    accountsPath = CopyTemplate(dir, "accounts.fdb", "ACCOUNT_DB.FDB");
    ConnectLocal(data->FDConnACCOUNTDB, accountsPath);
    // These rows cover the cases the tests need: a normal user with an address, a password equal
    // to the user name with a null address, and an inactive account whose address has no @.
    addAccount(100, "Mario", "Segreto.1", "TRUE", "mario@example.it");
    addAccount(200, "ospite", "ospite", "TRUE", QVariant());
    addAccount(300, "chiuso", "chiuso.2", "FALSE", "senza-chiocciola");
    addAccount(400, QVariant(), "", "TRUE", QVariant());  // a row without a user name

    markers = dir.filePath("markers");
    QDir().mkpath(markers);
    // This is a reference to the shared configuration, so what is set here is what the dialog
    // reads. Tests that change it again must do so before the step that uses it.
    InstallConfig& c = Installation();
    c.markerFolder = markers;
    c.updateServiceUrl = "http://" + stub.host();
    c.updaterProgram = "PAutoRun.exe";
    c.smtpHost = "127.0.0.1";
    c.smtpPort = sink.port();
    c.smtpSecurity = "NONE";
    c.smtpUser.clear();
    c.smtpPassword.clear();
    c.mailFromAddress = "noreply@solvarta.example";
    c.supportMailAddress = "assistenza@solvarta.example";
    c.smtpTimeout = 3;

    UpdaterRequests().clear();
    // The starter replaces the real launch and answers with updaterStarts. It captures this
    // fixture, so TearDown has to remove it before the object is gone.
    SetUpdaterStarter([this](const UpdaterCommand&) { return updaterStarts; });
    // Starting from 0 lets a test tell a successful login, which stores the account code, from a
    // refused one.
    AccountUtente = 0;
  }
  void TearDown() override {
    // The dialog goes first, while the database connection and the stubs it works with still
    // exist.
    dlg.reset();
    SetUpdaterStarter(nullptr);
    UpdaterRequests().clear();
    QCoreApplication::setApplicationVersion(savedVersion);
    // Back to the code 100 and not to the 0 of SetUp, since the variable is shared by the whole
    // process.
    AccountUtente = 100;
    WebTest::TearDown();
  }

  // Values are bound as parameters, and a null QVariant is stored as NULL. The short name is
  // derived from the code, so account 100 becomes "AZIENDA 100", which the mail test relies on.
  void addAccount(int cod, const QVariant& user, const QString& pwd, const QString& attivo, const QVariant& email) {
    Exec(data->FDConnACCOUNTDB,
         "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO, EMAIL, NOME_BREVE) VALUES (?, ?, ?, ?, ?, ?)",
         {cod, user, pwd, attivo, email, "AZIENDA " + QString::number(cod)});
  }
  // The file is left empty: it is its presence in the marker folder that counts. The markers for
  // the version check must exist before open().
  void marker(const QString& name) {
    QFile f(QDir(markers).filePath(name));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void status(const QString& clientVersion) {
    stub.setFile("/status", R"({"status":"OK","clientVersion":")" + clientVersion.toUtf8() + R"("})");
  }

  // Showing the dialog runs the version check, so the stub and the configuration must be prepared
  // beforehand. A second call destroys the previous dialog, and references returned earlier are
  // then dangling.
  TfrmLogin& open() {
    dlg = std::make_unique<TfrmLogin>();
    dlg->show();
    return *dlg;
  }
  // Looks in the dialog opened last, so open() has to come first.
  template <class T>
  T* child(const char* name) {
    T* w = dlg->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // setText and click() move no focus and send no keys; the keyboard path has its own test,
  // EnterInThePasswordLogsIn.
  void login(const QString& user, const QString& password) {
    child<QLineEdit>("eNomeUtente")->setText(user);
    child<QLineEdit>("ePassword")->setText(password);
    child<QPushButton>("btnOK")->click();
  }
  // isHidden tells the widget's own state, whereas isVisible would also be false for a shown
  // widget inside a hidden parent.
  bool shown(const char* name) { return !child<QWidget>(name)->isHidden(); }
  QColor colour(const char* name) { return child<QLabel>(name)->palette().color(QPalette::WindowText); }
  QString setupPath() const { return QDir(programFolder).filePath("Tmp/SolvartaSetup.exe"); }

  testsupport::SmtpSink sink;
  std::unique_ptr<TfrmLogin> dlg;
  QString accountsPath, markers, savedVersion;
  bool updaterStarts = true;
};

TEST_F(LoginWindow, CreatingTheDialogInstallsEnterAsTab) {
  TfrmLogin first;
  EXPECT_NE(qApp->findChild<QObject*>("plat_EnterAsTab", Qt::FindDirectChildrenOnly), nullptr);
  // Never shown: nothing asked of the services.
  EXPECT_TRUE(stub.log().isEmpty());
  // Before any check the dialog already assumes an update is needed: the alert timer runs, OK is
  // hidden and the download button is there. The check has to lift this state.
  EXPECT_TRUE(first.tmrAlertBt->isActive());
  EXPECT_TRUE(first.btnOK->isHidden());
  EXPECT_FALSE(first.btScaricaAgg->isHidden());
}

TEST_F(LoginWindow, UpToDateThenWrongCaseThenTheRightUser) {
  status("2.5.1");
  stub.setFile("/json", R"({"ip":"203.0.113.7"})");
  TfrmLogin& d = open();
  // The whole log is compared, so the order counts as well: the public address is asked first,
  // then the version, once each.
  EXPECT_EQ(stub.log(), (QStringList{"GET /json", "GET /status"}));
  EXPECT_EQ(child<QLabel>("lbIP")->text(), "203.0.113.7");
  EXPECT_EQ(child<QLabel>("lbVersion")->text(), "2.5.1");
  EXPECT_EQ(child<QLabel>("lbAgg")->text(), "IL PROGRAMMA E' AGGIORNATO");
  // Green, and readable on the dialog whatever its style.
  const QColor ok = colour("lbAgg");
  // Green must be more than twice the stronger of red and blue, which leaves the exact shade free
  // to adapt to the style.
  EXPECT_GT(ok.green(), 2 * std::max(ok.red(), ok.blue()));
  EXPECT_GE(plat::ContrastRatio(ok, d.palette().color(QPalette::Window)), 3.0);
  EXPECT_EQ(colour("lbVersion"), ok);
  EXPECT_EQ(d.imgOKName(), "Ok.png");
  EXPECT_TRUE(shown("btnOK"));
  EXPECT_FALSE(shown("btScaricaAgg"));
  EXPECT_FALSE(d.tmrAlertBt->isActive());

  // User names are case sensitive, so "mario" finds no account although the password is right.
  login("mario", "Segreto.1");
  EXPECT_EQ(msgs.texts(), QStringList{"Accesso NON Possibile\r\nAccount NON ESISTENTE: mario\r\n"});
  EXPECT_TRUE(d.isVisible());
  // A refusal empties both fields and keeps the dialog open for another try.
  EXPECT_TRUE(child<QLineEdit>("eNomeUtente")->text().isEmpty());
  EXPECT_TRUE(child<QLineEdit>("ePassword")->text().isEmpty());
  EXPECT_EQ(AccountUtente, 0);

  msgs.clear();
  login("Mario", "Segreto.1");
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(AccountUtente, 100);
}

TEST_F(LoginWindow, RefusalsNeverShowThePasswordAndTreatOddInputAsData) {
  status("2.5.1");
  open();
  struct Case {
    QString user, password, message;
  };
  // A name of 2000 characters must come back whole in the message, neither cut nor turned into a
  // database error.
  const QString longName(2000, QChar('m'));
  // Quotes and SQL text in the name have to be looked up literally. The last row adds a trailing
  // space: the name is not trimmed, so it matches no account.
  const QList<Case> cases = {
      {"Mario", "Sbagliata!", "Accesso NON Possibile\r\nPassword NON CORRETTA\r\n"},
      {"chiuso", "chiuso.2", "Accesso NON Possibile\r\nAccount NON ATTIVO: chiuso\r\n"},
      {"", "", "Accesso NON Possibile\r\nDati Accesso NON Completi\r\n"},
      {"o'brien' OR '1'='1", "x' OR '1'='1",
       "Accesso NON Possibile\r\nAccount NON ESISTENTE: o'brien' OR '1'='1\r\n"},
      {"Mario'; DELETE FROM ACCOUNT; --", "x", "Accesso NON Possibile\r\nAccount NON ESISTENTE: Mario'; DELETE FROM ACCOUNT; --\r\n"},
      {longName, "x", "Accesso NON Possibile\r\nAccount NON ESISTENTE: " + longName + "\r\n"},
      {"Mario ", "Segreto.1", "Accesso NON Possibile\r\nAccount NON ESISTENTE: Mario \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.left(40).toStdString());
    msgs.clear();
    login(c.user, c.password);
    EXPECT_EQ(msgs.texts(), QStringList{c.message});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(AccountUtente, 0);
  }
  // The four rows are those inserted by SetUp; the count shows that the DELETE typed as a user
  // name was not executed.
  EXPECT_EQ(Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM ACCOUNT").toInt(), 4);
}

TEST_F(LoginWindow, PasswordStillTheUserNameWarnsAndLetsIn) {
  // The KO status makes the published version "ND" in spite of the 9.9.9 beside it, so the dialog
  // does not ask for an update.
  stub.setFile("/status", R"({"status":"KO","clientVersion":"9.9.9"})");
  TfrmLogin& d = open();
  EXPECT_EQ(child<QLabel>("lbAgg")->text(), "VERSIONE CARICATA NON VERIFICABILE");
  EXPECT_TRUE(shown("btnOK"));
  EXPECT_EQ(child<QLabel>("lbIP")->text(), "0.0.0.0");  // the stub has no "/json"

  login("ospite", "ospite");
  // The warning is the one message shown, and the login goes through after it.
  EXPECT_EQ(msgs.texts(), QStringList{PasswordNotChangedWarning("ospite", "ospite")});
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(AccountUtente, 200);
}

TEST_F(LoginWindow, UnreadableStatusRepliesAllowTheLogin) {
  // These replies arrive with a successful HTTP status but hold no version. They give "ND" and let
  // the user in without a message, unlike the 503 in ServiceDownKeepsTheInitialState.
  for (const QByteArray& body : {QByteArray("<html><head><title>OK</title></head></html>"),
                                 QByteArray(R"({"status":"OK","clientVersion":)"), QByteArray()}) {
    SCOPED_TRACE(body.toStdString());
    stub.setFile("/status", body);
    open();
    EXPECT_EQ(child<QLabel>("lbAgg")->text(), "VERSIONE CARICATA NON VERIFICABILE");
    EXPECT_TRUE(shown("btnOK"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  }
}

TEST_F(LoginWindow, NoUpdateServiceConfiguredMeansNotVerifiable) {
  // The address must be cleared before open(), because showing the dialog is what starts the
  // check.
  Installation().updateServiceUrl.clear();
  open();
  EXPECT_EQ(child<QLabel>("lbAgg")->text(), "VERSIONE CARICATA NON VERIFICABILE");
  // Nothing was verified: no tick beside it.
  EXPECT_FALSE(shown("imgOK"));
  EXPECT_TRUE(shown("btnOK"));
  EXPECT_TRUE(msgs.texts().isEmpty());
}

// Enter in the user name moves on; Enter in the password logs in, as OK does.
TEST_F(LoginWindow, EnterInThePasswordLogsIn) {
  status("2.5.1");
  TfrmLogin& d = open();
  d.activateWindow();
  auto* user = child<QLineEdit>("eNomeUtente");
  auto* password = child<QLineEdit>("ePassword");
  user->setFocus();
  QTest::keyClicks(user, "Mario");
  QTest::keyClick(user, Qt::Key_Return);
  // Leaving the user name can fill the password, so the field is emptied to make sure that it
  // holds just what is typed next.
  password->clear();
  QTest::keyClicks(password, "Segreto.1");
  QTest::keyClick(password, Qt::Key_Return);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(AccountUtente, 100);
}

// On the dark default style the state's green is lightened until it reads.
TEST_F(LoginWindow, TheVersionStateReadsOnTheDarkStyle) {
  // Palette and style are shared by the whole application; they are saved here and put back at the
  // end so that later tests see the usual look.
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  status("2.5.1");
  TfrmLogin& d = open();
  for (const char* name : {"lbAgg", "lbVersion"}) {
    const QColor c = colour(name);
    // Lightening the green raises red and blue too, so green only has to be the strongest here,
    // without the factor of two used on the default style.
    EXPECT_GT(c.green(), std::max(c.red(), c.blue())) << name;
    EXPECT_GE(plat::ContrastRatio(c, d.palette().color(QPalette::Window)), 3.0) << name;
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

TEST_F(LoginWindow, NewerVersionBlinksAndHidesOK) {
  // Cut to three parts this is 2.6.0, which differs from the local 2.5.1.
  status("2.6.0.3");
  TfrmLogin& d = open();
  EXPECT_EQ(child<QLabel>("lbAgg")->text(), "DISP. NUOVI AGGIORNAMENTI 2.6.0");
  EXPECT_EQ(colour("lbAgg"), QColor(255, 0, 0));
  EXPECT_EQ(colour("lbVersion"), QColor(255, 0, 0));
  EXPECT_EQ(d.imgOKName(), "Ko.png");
  EXPECT_FALSE(shown("btnOK"));
  EXPECT_TRUE(shown("btScaricaAgg"));
  EXPECT_TRUE(d.tmrAlertBt->isActive());
  EXPECT_EQ(d.tmrAlertBt->interval(), 1000);

  // The timer's handler is called directly, which avoids waiting a second for each blink: the
  // first call hides the label and the picture, the second shows them again.
  d.tmrAlertBtTimer();
  EXPECT_FALSE(shown("lbAgg"));
  EXPECT_FALSE(shown("imgOK"));
  d.tmrAlertBtTimer();
  EXPECT_TRUE(shown("lbAgg"));
  EXPECT_TRUE(shown("imgOK"));
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(LoginWindow, ServiceDownKeepsTheInitialState) {
  // A failed request is not the same as an unreadable reply: it is reported, and OK stays hidden
  // as in the initial state.
  stub.fail("/status", HttpStub::Failure::Status, 503);
  TfrmLogin& d = open();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts()[0].startsWith("Controllo Versione: impossibile connettersi\r\n"));
  // The text must be longer than its fixed beginning, which means that details of the error follow
  // it.
  EXPECT_GT(msgs.texts()[0].size(), QString("Controllo Versione: impossibile connettersi\r\n").size());
  EXPECT_FALSE(shown("btnOK"));
  EXPECT_TRUE(shown("btScaricaAgg"));
  EXPECT_TRUE(d.tmrAlertBt->isActive());

  // Nobody listening at all.
  msgs.clear();
  // Nothing is expected to listen on port 1, so the connection itself fails, not the HTTP reply.
  Installation().updateServiceUrl = "http://127.0.0.1:1";
  open();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts()[0].startsWith("Controllo Versione: impossibile connettersi\r\n"));
  EXPECT_FALSE(shown("btnOK"));
}

TEST_F(LoginWindow, NoverMarkerSkipsTheCheck) {
  marker("nover.txt");
  // This version would hide OK if it were asked for, so the visible button also shows that the
  // check was skipped.
  status("9.0.0");
  TfrmLogin& d = open();
  EXPECT_FALSE(stub.log().contains("GET /status"));
  EXPECT_EQ(child<QLabel>("lbAgg")->text(), "VERSIONE NON VERIFICATA - NOVER.TXT");
  EXPECT_EQ(colour("lbAgg"), QColor(255, 0, 0));
  EXPECT_TRUE(shown("lbAgg"));
  EXPECT_FALSE(shown("imgOK"));
  EXPECT_TRUE(shown("btnOK"));
  // The red text stays steady: with the timer stopped nothing hides it again.
  EXPECT_FALSE(d.tmrAlertBt->isActive());
  login("Mario", "Segreto.1");
  EXPECT_EQ(AccountUtente, 100);
}

TEST_F(LoginWindow, DownloadHandsTheSetupToTheUpdaterAndCloses) {
  status("2.6.0");
  stub.setFile("/aggiornamenti/solvartasetup.exe", kSetup);
  TfrmLogin& d = open();
  // One click runs the whole path: the file is fetched into Tmp, the updater is requested, the
  // user is told and the dialog closes.
  child<QPushButton>("btScaricaAgg")->click();
  EXPECT_EQ(msgs.texts(), QStringList{"Aggiornamento Scaricato.\r\nIL PROGRAMMA SARA' RIAVVIATO"});
  QFile f(setupPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), kSetup);
  ASSERT_EQ(UpdaterRequests().size(), 1);
  const UpdaterCommand& c = UpdaterRequests()[0];
  EXPECT_EQ(c.program, QDir(programFolder).filePath("PAutoRun.exe"));
  // The updater receives the bare file name, without the Tmp folder; its working folder is the
  // program folder.
  EXPECT_EQ(c.arguments, QStringList{"--nf=SolvartaSetup.exe"});
  EXPECT_EQ(c.folder, programFolder);
  EXPECT_TRUE(c.elevated);
  EXPECT_EQ(stub.requests().last().headers.value("user-agent"), QByteArray(kWebUserAgent));
  EXPECT_FALSE(d.isVisible());
  // Closing for an update is not a login, so the result is Rejected and the account code stays 0.
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(AccountUtente, 0);
  EXPECT_TRUE(child<QProgressBar>("ProgressBar1")->isHidden());
}

// The setup program arrives in ten pieces a few milliseconds apart: the bar
// and its label follow it, and the dialog keeps handling events meanwhile.
TEST_F(LoginWindow, TheDownloadMovesTheBarInStepsAndKeepsTheDialogLive) {
  // 40 KB in all, 40960 bytes, which divides evenly into ten pieces of 4096.
  const QByteArray setup = "MZ" + QByteArray(40 * 1024 - 2, 'x');
  // This server runs in its own thread, so it keeps sending while the test thread is inside
  // downloadVersion.
  testsupport::LoopbackServerThread slow([setup](QTcpSocket* s) {
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, setup] {
      if (!s->readAll().contains("\r\n\r\n")) return;
      s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(setup.size()) +
               "\r\nConnection: close\r\n\r\n");
      // The socket owns the timer, which therefore ends with the connection. The counter is shared
      // because the lambda outlives this block.
      auto* t = new QTimer(s);
      auto sent = std::make_shared<int>(0);
      QObject::connect(t, &QTimer::timeout, s, [s, t, setup, sent] {
        const int piece = setup.size() / 10;
        s->write(setup.mid(*sent, piece));
        *sent += piece;
        if (*sent >= setup.size()) {
          t->stop();
          s->disconnectFromHost();
        }
      });
      // Ten pieces at 40 ms make the download last about 400 ms, long enough to watch the bar and
      // the event loop.
      t->start(40);
    });
  });
  status("2.6.0");
  TfrmLogin& d = open();
  // Changed after open(), so that the version check still goes to the stub and only the download
  // reaches the slow server.
  Installation().updateServiceUrl = "http://127.0.0.1:" + QString::number(slow.port());
  auto* bar = child<QProgressBar>("ProgressBar1");
  auto* label = child<QLabel>("lbProg");
  QList<int> positions;
  QStringList labels;
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
    // Resets to 0 are left out, otherwise the list could not be expected to be sorted.
    if (v > 0) positions << v;
    if (label->isVisible()) labels << label->text();
  });
  int ticks = 0;
  bool buttonEnabledMeanwhile = true;
  QTimer beat;
  // This timer can tick only if events are handled while downloadVersion runs. The flag is
  // combined with its old value, so a single tick with the button disabled is enough to leave it
  // false.
  QObject::connect(&beat, &QTimer::timeout, [&] {
    ++ticks;
    buttonEnabledMeanwhile = buttonEnabledMeanwhile && child<QPushButton>("btScaricaAgg")->isEnabled();
  });
  beat.start(10);

  // The call returns after the download has ended and the updater has been accepted; the checks
  // below need no further waiting.
  EXPECT_TRUE(d.downloadVersion("SolvartaSetup.exe"));
  beat.stop();
  EXPECT_GE(positions.size(), 5) << positions.size();
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  ASSERT_FALSE(positions.isEmpty());
  // A first step below 50 shows that the bar followed the pieces and did not jump at the end.
  EXPECT_LT(positions.first(), 50);
  EXPECT_EQ(positions.last(), 100);
  EXPECT_TRUE(labels.contains("100/100 %")) << labels.join(" | ").toStdString();
  // Only even percentages may appear in the label, that is, it moves in steps of two.
  const QRegularExpression even("^\\d*[02468]/100 %$");
  for (const QString& l : labels) EXPECT_TRUE(even.match(l).hasMatch()) << l.toStdString();
  EXPECT_GE(ticks, 5);
  EXPECT_FALSE(buttonEnabledMeanwhile);  // no second download over the first
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(child<QPushButton>("btScaricaAgg")->isEnabled());
  QFile f(setupPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), setup);
}

TEST_F(LoginWindow, AShortOrFailedDownloadStartsNoUpdater) {
  status("2.6.0");
  struct Case {
    QByteArray body;
    int status;  // 0: served
  };
  // An empty file, one that is too short, and a complete one answered with 404: the right content
  // does not help if the status is an error.
  const QList<Case> cases = {{QByteArray(), 0}, {QByteArray(100, 'x'), 0}, {kSetup, 404}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 bytes, status %2").arg(c.body.size()).arg(c.status).toStdString());
    // The stub keeps its failures between the cases, so they are cleared before the next one is
    // set up.
    stub.clearFailures();
    stub.setFile("/aggiornamenti/solvartasetup.exe", c.body);
    if (c.status) stub.fail("/aggiornamenti/solvartasetup.exe", HttpStub::Failure::Status, c.status);
    // An earlier download is not left behind to be taken for this one.
    QDir().mkpath(QFileInfo(setupPath()).absolutePath());
    QFile old(setupPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The leftover is a complete, plausible setup program. If it survived a failed download it
    // could be taken for the new one, so the file must be gone afterwards.
    old.write(kSetup);
    old.close();

    TfrmLogin& d = open();
    msgs.clear();
    EXPECT_FALSE(d.downloadVersion("SolvartaSetup.exe"));
    // The cause comes first, then the general advice to try again or call for help.
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[0].startsWith("Eccezione URL \r\n"));
    EXPECT_EQ(msgs.texts()[1], "L'Aggiornamento NON E' ANDATO A BUON FINE.\r\nRIPROVARE O CONTATTARE L'ASSISTENZA");
    EXPECT_TRUE(UpdaterRequests().isEmpty());
    EXPECT_FALSE(QFile::exists(setupPath()));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(shown("btScaricaAgg"));
  }
}

TEST_F(LoginWindow, AnUpdaterThatCannotStartLeavesTheUserInTheDialog) {
  status("2.6.0");
  stub.setFile("/aggiornamenti/solvartasetup.exe", kSetup);
  SetUpdaterStarter(nullptr);  // this system's own layer: it only reports
  TfrmLogin& d = open();
  EXPECT_FALSE(d.downloadVersion("SolvartaSetup.exe"));
  // Told once, with where the setup program is; never a success first.
  EXPECT_EQ(msgs.texts(), QStringList{UpdateNotStartedMessage("PAutoRun.exe", QDir::toNativeSeparators(setupPath()))});
  EXPECT_TRUE(msgs.last().contains("Tmp"));
  EXPECT_TRUE(msgs.last().contains("manualmente"));
  EXPECT_FALSE(msgs.last().contains("RIAVVIATO"));
  // Unlike after a failed download, the file is kept, because the message sends the user to it to
  // start it by hand.
  EXPECT_TRUE(QFile::exists(setupPath()));
  // The request is recorded even though nothing was started.
  ASSERT_EQ(UpdaterRequests().size(), 1);
  EXPECT_EQ(DescribeUpdaterCommand(UpdaterRequests()[0]),
            QDir(programFolder).filePath("PAutoRun.exe") + " --nf=SolvartaSetup.exe (elevato)");
  EXPECT_TRUE(d.isVisible());
}

TEST_F(LoginWindow, ForgottenCredentialsByMail) {
  status("2.5.1");
  open();
  child<QLineEdit>("eNomeUtente")->setText("Mario");
  child<QPushButton>("btMail")->click();
  EXPECT_EQ(msgs.texts(), QStringList{CredentialsSentMessage("mario@example.it")});
  ASSERT_EQ(sink.messages().size(), 1);
  const auto m = sink.messages()[0];
  // The support address receives the mail too, as the second recipient.
  EXPECT_EQ(m.rcpt, (QStringList{"mario@example.it", "assistenza@solvarta.example"}));
  // The expected body is built by the same function the rule test checks, from the values SetUp
  // stored for account 100.
  EXPECT_EQ(textPart(m.data), CredentialsMailFor("Mario", LoginAccount{100, "Segreto.1", "TRUE",
                                                                       "mario@example.it", "AZIENDA 100"})
                                  .body);

  struct Case {
    QString user, message;
  };
  // The empty name must not match the account stored with a null user name. The lower case name
  // finds nothing, as in the login.
  const QList<Case> cases = {
      {"mario", "Account non registrato.\r\n Invio MAIL Impossibile"},
      {"", "Account non registrato.\r\n Invio MAIL Impossibile"},
      {"ospite", "EMAIL non compilata.\r\n Invio MAIL Impossibile"},
      {"chiuso", "EMAIL non Valida.\r\n Invio MAIL Impossibile"},
  };
  for (const Case& c : cases) {
    msgs.clear();
    child<QLineEdit>("eNomeUtente")->setText(c.user);
    child<QPushButton>("btMail")->click();
    EXPECT_EQ(msgs.texts(), QStringList{c.message});
  }
  // Still the first mail alone: none of the refused requests reached the relay.
  EXPECT_EQ(sink.messages().size(), 1);

  msgs.clear();
  // With the recipients refused by the relay, the user gets one fixed message instead of the
  // confirmation.
  sink.setRefuseRecipients(true);
  child<QLineEdit>("eNomeUtente")->setText("Mario");
  child<QPushButton>("btMail")->click();
  EXPECT_EQ(msgs.texts(), QStringList{kCredentialsNotSent});
}

TEST_F(LoginWindow, LeavingTheUserNameFillsAnUnchangedPasswordOrAnyWithTheMarker) {
  status("2.5.1");
  TfrmLogin& d = open();
  auto* user = child<QLineEdit>("eNomeUtente");
  auto* pwd = child<QLineEdit>("ePassword");
  struct Step {
    QString marker;  // created before the step
    QString user, password;
  };
  // The steps build on each other: the marker made in the fourth is still there in the fifth,
  // where an unknown user gets nothing even so.
  const QList<Step> steps = {
      {"", "ospite", "ospite"},
      {"", "Mario", ""},
      {"", "nessuno", ""},
      {"pwdAuto.txt", "Mario", "Segreto.1"},  // the marker alone fills a known user
      {"", "nessuno", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE((s.marker + " " + s.user).toStdString());
    if (!s.marker.isEmpty()) marker(s.marker);
    // Emptied before each step, so that a password filled by the previous one cannot pass for this
    // one's result.
    pwd->clear();
    user->setText(s.user);
    d.eNomeUtenteExit();
    EXPECT_EQ(pwd->text(), s.password);
  }
}

TEST_F(LoginWindow, CancelAndTheCloseBoxCloseWithoutChecks) {
  status("2.6.0");  // even while an update is required
  TfrmLogin& d = open();
  child<QLineEdit>("eNomeUtente")->setText("nessuno");
  child<QPushButton>("btnCancel")->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);

  // This replaces the dialog d refers to, so from here on the checks go through dlg.
  open().close();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(AccountUtente, 0);
}

TEST_F(LoginWindow, ThePictureShowsThePasswordUntilTheMouseLeaves) {
  status("2.5.1");
  TfrmLogin& d = open();
  EXPECT_EQ(d.ePassword->echoMode(), QLineEdit::Password);
  // The signal is emitted and the leave event is sent by hand, so the test does not depend on a
  // real mouse position.
  emit d.Image1->clicked();
  EXPECT_EQ(d.ePassword->echoMode(), QLineEdit::Normal);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(d.Image1, &leave);
  EXPECT_EQ(d.ePassword->echoMode(), QLineEdit::Password);
}

TEST_F(LoginWindow, MainWindowLoginIsTheModalDialog) {
  status("2.5.1");
  TfrmMainMenuSV win;
  // Login() blocks in the dialog's own event loop, so the typing has to come from a timer that was
  // started before the call.
  QTimer typer;
  QObject::connect(&typer, &QTimer::timeout, [&] {
    auto* d = win.findChild<TfrmLogin*>();
    // The timer may fire before the dialog exists or is on screen; those ticks do nothing and the
    // next one tries again.
    if (!d || !d->isVisible()) return;
    d->eNomeUtente->setText("Mario");
    d->ePassword->setText("Segreto.1");
    d->btnOK->click();
  });
  typer.start(10);
  EXPECT_TRUE(win.Login());
  EXPECT_EQ(AccountUtente, 100);
  // The dialog is gone once Login() returns, so repeated logins would not pile up children in the
  // main window.
  EXPECT_EQ(win.findChild<TfrmLogin*>(), nullptr);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

}  // namespace
