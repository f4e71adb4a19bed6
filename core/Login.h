#pragma once
// The login dialog with which an office user opens a customer account: the
// credentials against the accounts database, forgotten credentials by mail,
// and the program's version against the maker's update service, with the
// download of a newer setup program.
#include <QDialog>
#include <QString>
#include <QVariant>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
namespace plat {
class DbQuery;
class ImageBox;
}  // namespace plat

// ---------------------------------------------------------------- credentials

// What the login reads of an ACCOUNT row of the accounts database.
struct LoginAccount {
  int codAccount = 0;
  QString password;
  QString attivo;
  QVariant email;  // null when not filled
  QString nomeBreve;
};

// The first row whose USERNAME is exactly user (letter case counts); nothing
// for an empty user name.
std::optional<LoginAccount> FindLoginAccount(plat::DbQuery& accounts, const QString& user);

// The fixed password that is never asked to be changed.
inline constexpr const char* kPasswordSenzaAvviso = "38KarT19#";

struct AccessCheck {
  bool ok = false;
  QString reason;             // the refusal, ending with "\r\n"; empty when ok
  bool warnPassword = false;  // the password is still the user name
};
// The checks stop at the first failure. A wrong password is refused without
// repeating what was typed.
AccessCheck CheckAccess(const QString& user, const QString& password, const std::optional<LoginAccount>& row);
// "Accesso NON Possibile\r\n" + reason
QString AccessRefusedMessage(const QString& reason);
QString PasswordNotChangedWarning(const QString& user, const QString& password);

// Whether leaving the user name fills the password edit with the stored one
// of a known user: always with the pwdAuto.txt marker, otherwise only when the
// stored password is still the user name.
bool FillsPassword(const QString& user, const QString& storedPassword, bool pwdAutoMarker);

// The mail of forgotten credentials, or why it cannot be sent.
struct CredentialsMail {
  QString refusal;  // non-empty: show it, send nothing
  QString to, subject, body;
};
CredentialsMail CredentialsMailFor(const QString& user, const std::optional<LoginAccount>& row);
QString CredentialsSentMessage(const QString& email);
inline constexpr const char* kCredentialsNotSent =
    "L'operazione o NON è andata a buon fine.\r\nRiprovare o contattare l'ufficio commerciale di Solvarta .";

// ---------------------------------------------------------------- version

// The first three "."-separated parts joined with "." ("2.5.1.9" -> "2.5.1").
QString FirstThreeParts(const QString& version);
// The version published in the update service's "/status" reply: its
// "clientVersion" cut to three parts, or "ND" when it cannot be read.
QString PublishedVersion(const QString& statusReply);

struct VersionVerdict {
  bool ready = false;  // the login is allowed
  QString text;        // what lbAgg shows
};
VersionVerdict DecideVersion(const QString& computerName, const QString& published, const QString& local);

// The address of a file of the update folder, all in lower case.
QString UpdateFileUrl(const QString& serviceUrl, const QString& fileName);
// Position of the download's progress bar (0 to 100); 0 while the size is unknown.
// The one message when the updater cannot be started: where the downloaded
// setup program lies, to be installed by hand.
QString UpdateNotStartedMessage(const QString& updater, const QString& setupPath);
int DownloadPosition(qint64 bytesSoFar, qint64 workMax);

// Expected size of the running download.
extern qint64 WorkMax;

// ---------------------------------------------------------------- the dialog

class TfrmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLogin(QWidget* parent = nullptr);
  ~TfrmLogin() override;

  QLineEdit* eNomeUtente;
  QLineEdit* ePassword;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btMail;
  QPushButton* btScaricaAgg;
  QLabel* lbIP;
  QLabel* lbVersion;
  QLabel* lbAgg;
  QLabel* lbProg;
  QProgressBar* ProgressBar1;
  plat::ImageBox* imgOK;
  plat::ImageBox* Image1;
  QTimer* tmrAlertBt;

  // Checks the typed credentials; refused ones are reported and both edits emptied.
  bool ControllaAccesso();
  // Asks the update service for the published version and sets the dialog's state.
  void CheckVersion();
  // "OFF": an update is required (no login); anything else: ready.
  void setAggiornamentiStuff(const QString& state);
  // Downloads a file of the update folder and hands it to the updater; the
  // dialog then closes without a login. False when anything went wrong.
  bool downloadVersion(const QString& fileName, const QString& localFile = {});

  // The picture imgOK shows ("Ok.png" or "Ko.png"; empty before any check).
  QString imgOKName() const { return imgOKName_; }

  void FormShow();
  void btMailClick();
  void btScaricaAggClick();
  void tmrAlertBtTimer();
  void eNomeUtenteExit();
  void Image1Click();

  // The close query: Cancel always closes, OK only after the credentials pass.
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QString imgOKName_;
};

// The instance created at start-up; it is never shown.
extern TfrmLogin* frmLogin;
