/*
 * Runs the log-in dialog: it checks the program's version, offers the update download, verifies
 * the typed credentials and mails forgotten ones. The free functions decide and word the outcomes
 * without touching the dialog, while TfrmLogin gathers the input, shows the texts and acts on
 * them. Showing the dialog resets AccountUtente and starts the version check, whose verdict
 * decides whether the OK button or the download button is visible. Accepting goes through done(),
 * which lets the dialog close only after ControllaAccesso() has stored the account's code in
 * AccountUtente; cancelling skips that check.
 */
#include "Login.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "CFP.h"
#include "CFPText.h"
#include "Contrast.h"
#include "DBData.h"
#include "Installation.h"
#include "Mail.h"
#include "Messages.h"
#include "SplashScreen.h"
#include "Storage.h"
#include "Updater.h"
#include "WebLookups.h"
#include "Widgets.h"

TfrmLogin* frmLogin = nullptr;
qint64 WorkMax = 0;

// ---------------------------------------------------------------- credentials

std::optional<LoginAccount> FindLoginAccount(plat::DbQuery& accounts, const QString& user) {
  // Refused up front, so that a row whose USERNAME is empty but not null cannot match an empty
  // box.
  if (user.isEmpty()) return std::nullopt;
  // Compared here rather than by the data set's look-up: the name must match
  // letter for letter and is never read as a number.
  for (accounts.First(); !accounts.Eof(); accounts.Next()) {
    const plat::DbField name = accounts.FieldByName("USERNAME");
    if (name.isNull() || name.asString() != user) continue;
    LoginAccount a;
    a.codAccount = accounts.FieldByName("COD_ACCOUNT").asInteger();
    a.password = accounts.FieldByName("PASSWD").asString();
    a.attivo = accounts.FieldByName("ATTIVO").asString();
    const plat::DbField email = accounts.FieldByName("EMAIL");
    // A null column stays an invalid QVariant, so that CredentialsMailFor() can tell a missing
    // address from a malformed one.
    a.email = email.isNull() ? QVariant() : QVariant(email.asString());
    a.nomeBreve = accounts.FieldByName("NOME_BREVE").asString();
    return a;
  }
  return std::nullopt;
}

// The first test that fails gives the reason, so the order matters: row is dereferenced only after
// the test that it holds a value, and an inactive account is reported only once the password has
// matched. ATTIVO must be exactly "TRUE"; "true" or an empty value refuses the log-in.
AccessCheck CheckAccess(const QString& user, const QString& password, const std::optional<LoginAccount>& row) {
  AccessCheck c;
  if (user.isEmpty() || password.isEmpty()) {
    c.reason = "Dati Accesso NON Completi\r\n";
  } else if (!row) {
    c.reason = "Account NON ESISTENTE: " + user + "\r\n";
  } else if (password != row->password) {
    c.reason = "Password NON CORRETTA\r\n";
  } else if (row->attivo != "TRUE") {
    c.reason = "Account NON ATTIVO: " + user + "\r\n";
  } else {
    c.ok = true;
    // A password equal to the user name counts as never changed: mario with the password mario
    // logs in but is warned, unless that password is kPasswordSenzaAvviso.
    c.warnPassword = password == user && password != kPasswordSenzaAvviso;
  }
  return c;
}

QString AccessRefusedMessage(const QString& reason) { return "Accesso NON Possibile\r\n" + reason; }

QString PasswordNotChangedWarning(const QString& user, const QString& password) {
  return "La Password Non è ancora stata cambiata. \r\n  - Nome Utente  : " + user + "\r\n" +
         "  - Password     : " + password + "\r\n" + "\r\n" + "E' MOLTO IMPORTANTE PERSONALIZZARE" + "\r\n" +
         "LA PASSWORD PER LA SICUREZZA DEI DATI" + "\r\n" + "E DELLE INFORMAZIONI GESTITE." + "\r\n" + "\r\n" +
         "Dopo l'accesso entrare in IMPOSTAZIONI e cambiare " + "\r\n" + "PASSWORD";
}

bool FillsPassword(const QString& user, const QString& storedPassword, bool pwdAutoMarker) {
  return pwdAutoMarker || storedPassword == user;
}

// Fills in either the refusal or the address, subject and body, never both; btMailClick() sends
// only when the refusal is empty. The null test comes before the one for "@", so that a missing
// address gets its own text.
CredentialsMail CredentialsMailFor(const QString& user, const std::optional<LoginAccount>& row) {
  CredentialsMail m;
  if (!row) {
    m.refusal = "Account non registrato.\r\n Invio MAIL Impossibile";
  } else if (row->email.isNull()) {
    m.refusal = "EMAIL non compilata.\r\n Invio MAIL Impossibile";
  } else if (!row->email.toString().contains('@')) {
    m.refusal = "EMAIL non Valida.\r\n Invio MAIL Impossibile";
  } else {
    m.to = row->email.toString();
    m.subject = "Informazioni di Accesso a Solvarta Utente " + row->nomeBreve;
    m.body = "Di seguito le informazioni di accesso richieste:\r\n\r\n - Nome Utente: " + user + "\r\n" +
             " - Password   : " + row->password + "\r\n" + "\r\n" + "Cordiali saluti";
  }
  return m;
}

QString CredentialsSentMessage(const QString& email) {
  return "Gentile Cliente,\r\nE' stata inviata una mail all'indirizzo\r\n Archiviato in Anagrafica\r\n\r\n" + email +
         "\r\n" + "\r\n" + "Con i dati di Accesso";
}

// ---------------------------------------------------------------- version

QString FirstThreeParts(const QString& version) {
  return CsvCol(version, ".", 1) + "." + CsvCol(version, ".", 2) + "." + CsvCol(version, ".", 3);
}

QString PublishedVersion(const QString& statusReply) {
  // When no clientVersion comes out of the reply the result is "ND", which DecideVersion() treats
  // as unknown and not as a different version.
  const QString v = ParseJSonValue(statusReply, "clientVersion");
  return v.isEmpty() ? QString("ND") : FirstThreeParts(v);
}

// The order of the cases matters: a computer named DEV is ready whatever is published, and "ND"
// lets the user in because there is nothing to compare. After that the texts must be equal, with
// no notion of newer or older: local 3.2.1 against published 3.2.0 still asks for the download.
VersionVerdict DecideVersion(const QString& computerName, const QString& published, const QString& local) {
  if (computerName == "DEV") return {true, "CARICATA " + published + "  -  SVILUPPO " + local};
  if (published == "ND") return {true, "VERSIONE CARICATA NON VERIFICABILE"};
  if (published != local) return {false, "DISP. NUOVI AGGIORNAMENTI " + published};
  return {true, "IL PROGRAMMA E' AGGIORNATO"};
}

namespace {

// Trims blanks and trailing slashes so that a path beginning with "/" can be appended without
// doubling it. A blank setting, or one of slashes only, comes back empty, which the callers take
// as no service configured.
QString serviceBase(QString u) {
  u = u.trimmed();
  while (u.endsWith('/')) u.chop(1);
  return u;
}

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

void setTextColour(QLabel* l, const QColor& hue) {
  // The hue says the state; on the dark styles it is lightened until it reads.
  const QColor c = plat::LegibleOn(hue, l->window()->palette().color(QPalette::Window));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
  // The visual styles may colour labels through a style sheet.
  l->setStyleSheet(QString("color: %1;").arg(c.name()));
}

QString iconPath(const QString& name) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + name);
}

// A round badge when the installation lacks the pictures.
QImage badge(const QColor& c) {
  QImage img(24, 24, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(c);
  p.setPen(Qt::NoPen);
  p.drawEllipse(2, 2, 20, 20);
  return img;
}

QImage eyePicture() {
  QImage img(24, 24, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 2));
  // Both ellipses centre on (12, 12): 2 + 20/2 and 7 + 10/2 for the outline, 9 + 6/2 both ways for
  // the pupil.
  p.drawEllipse(QRectF(2, 7, 20, 10));
  p.setBrush(QColor(90, 90, 90));
  p.drawEllipse(QRectF(9, 9, 6, 6));
  return img;
}

// The account row of a user name, from the accounts database.
std::optional<LoginAccount> lookupAccount(const QString& user, QString* error) {
  // The error text is set only when the database fails. No row with an empty error means that no
  // account has this name, and the callers rely on that difference to choose their message.
  if (!MDBData) {
    *error = "Fallita connessione al DB Account";
    return std::nullopt;
  }
  try {
    if (user.isEmpty()) return std::nullopt;
    // A name longer than the column names no account (and must not reach the driver).
    const int max = MDBData->FDConnACCOUNTDB.textColumnLengths("ACCOUNT").value("USERNAME", -1);
    // A length of -1 means the column's size is not known, and the test is then skipped. With a
    // column of 20 characters, a name of 21 stops here.
    if (max >= 0 && user.size() > max) return std::nullopt;
    // Only the row of the name typed, never every account with its password.
    plat::DbQuery q(&MDBData->FDConnACCOUNTDB, nullptr);
    q.setSQL(
        "SELECT USERNAME, COD_ACCOUNT, PASSWD, ATTIVO, EMAIL, NOME_BREVE FROM ACCOUNT WHERE USERNAME = :USERNAME");
    q.ParamByName("USERNAME").setAsString(user);
    q.Open();
    // The WHERE clause narrows the rows and FindLoginAccount() compares the name again letter for
    // letter, so a looser match by the database is not accepted.
    return FindLoginAccount(q, user);
  } catch (const plat::DbError& e) {
    *error = "Fallita connessione al DB Account: " + e.text();
    return std::nullopt;
  }
}

}  // namespace

QString UpdateFileUrl(const QString& serviceUrl, const QString& fileName) {
  // The whole address is lowered, file name included: SolvartaSetup.exe is requested as
  // solvartasetup.exe.
  return (serviceBase(serviceUrl) + "/aggiornamenti/" + fileName).toLower();
}

QString UpdateNotStartedMessage(const QString& updater, const QString& setupPath) {
  return "Aggiornamento Scaricato in Tmp:\r\n" + setupPath + "\r\n\r\nImpossibile avviare " + updater +
         ": installare l'aggiornamento manualmente\r\navviando il file scaricato.";
}

int DownloadPosition(qint64 bytesSoFar, qint64 workMax) {
  // A total of 0 means the size is not known yet; returning 0 also avoids the division by zero.
  // Otherwise 512 of 2048 bytes gives 25, and more bytes than announced are held at 100. The
  // product is taken in 64 bits, since in a 32-bit int it would overflow from about 21 MB.
  if (workMax <= 0) return 0;
  return int(std::clamp<qint64>(bytesSoFar * 100 / workMax, 0, 100));
}

// ---------------------------------------------------------------- the dialog

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLogin");
  setWindowTitle("Login UTENTE");
  // Enter moves on as Tab in every edit box of the program, for the whole run.
  plat::InstallEnterAsTab(qApp);

  eNomeUtente = new QLineEdit(this);
  eNomeUtente->setObjectName("eNomeUtente");
  ePassword = new QLineEdit(this);
  ePassword->setObjectName("ePassword");
  ePassword->setEchoMode(QLineEdit::Password);
  // Enter in the password logs in, as OK does.
  ePassword->setProperty(plat::kEnterConfirms, true);
  Image1 = new plat::ImageBox(this);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(24, 24);
  Image1->setImage(eyePicture());
  Image1->setToolTip("Mostra la password");
  auto* pwdRow = new QHBoxLayout;
  pwdRow->addWidget(ePassword, 1);
  pwdRow->addWidget(Image1);
  auto* form = new QFormLayout;
  form->addRow(new QLabel("Nome Utente", this), eNomeUtente);
  form->addRow(new QLabel("Password", this), pwdRow);

  btMail = new QPushButton("Dati Accesso Dimenticati", this);
  btMail->setObjectName("btMail");

  lbIP = new QLabel("0.0.0.0", this);
  lbIP->setObjectName("lbIP");
  lbVersion = new QLabel(this);
  lbVersion->setObjectName("lbVersion");
  imgOK = new plat::ImageBox(this);
  imgOK->setObjectName("imgOK");
  imgOK->setFixedSize(24, 24);
  imgOK->hide();
  lbAgg = new QLabel(this);
  lbAgg->setObjectName("lbAgg");
  lbAgg->hide();
  auto* info = new QHBoxLayout;
  info->addWidget(lbIP);
  info->addStretch();
  info->addWidget(lbVersion);
  // The blinking must not make the rows below jump.
  for (QWidget* w : {static_cast<QWidget*>(imgOK), static_cast<QWidget*>(lbAgg)}) {
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
  }
  auto* agg = new QHBoxLayout;
  agg->addWidget(imgOK);
  agg->addWidget(lbAgg, 1);

  btScaricaAgg = new QPushButton("SCARICA AGGIORNAMENTO", this);
  btScaricaAgg->setObjectName("btScaricaAgg");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  lbProg = new QLabel(this);
  lbProg->setObjectName("lbProg");
  lbProg->hide();
  auto* prog = new QHBoxLayout;
  prog->addWidget(ProgressBar1, 1);
  prog->addWidget(lbProg);

  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  // Stays hidden until setAggiornamentiStuff("ON") shows it.
  btnOK->hide();
  btnCancel = new QPushButton("&Annulla", this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btMail);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  // Enter, Enter: the password, then the log-in button.
  QWidget::setTabOrder(ePassword, btnOK);
  QWidget::setTabOrder(btnOK, btnCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addLayout(info);
  lay->addLayout(agg);
  lay->addWidget(btScaricaAgg);
  lay->addLayout(prog);
  lay->addStretch();
  lay->addLayout(buttons);
  resize(420, 280);

  tmrAlertBt = new QTimer(this);
  tmrAlertBt->setObjectName("tmrAlertBt");
  tmrAlertBt->setInterval(1000);

  // accept() and reject() both end in done(), which this class overrides, so the credentials are
  // checked before an accepted dialog closes.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btMail, &QPushButton::clicked, this, &TfrmLogin::btMailClick);
  connect(btScaricaAgg, &QPushButton::clicked, this, &TfrmLogin::btScaricaAggClick);
  connect(tmrAlertBt, &QTimer::timeout, this, &TfrmLogin::tmrAlertBtTimer);
  connect(Image1, &plat::ImageBox::clicked, this, &TfrmLogin::Image1Click);
  // eventFilter() needs these two: it watches the name box for lost focus and the Enter key, and
  // the picture for the pointer leaving it.
  eNomeUtente->installEventFilter(this);
  Image1->installEventFilter(this);

  // Runs from the start and goes on until setAggiornamentiStuff("ON") stops it.
  tmrAlertBt->start();
}

TfrmLogin::~TfrmLogin() {
  // Cleared only when it still points here, so that destroying one dialog leaves a pointer to
  // another one intact.
  if (frmLogin == this) frmLogin = nullptr;
}

void TfrmLogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Running FormShow() for those would reset the account and repeat the version check.
  if (!e->spontaneous()) FormShow();
}

void TfrmLogin::FormShow() {
  // No account is current until ControllaAccesso() succeeds.
  AccountUtente = 0;
  const QString ip = GetIP();
  lbIP->setText(ip.isEmpty() ? QString("0.0.0.0") : ip);
  // The accounts' rows are read one at a time, by the name typed: the shared
  // accounts query holds only the current account, once it is known.
  if (MDBData) {
    if (MDBData->hasQuery("SQLAccountsDB")) MDBData->Q("SQLAccountsDB").Close();
    if (!MDBData->FDConnACCOUNTDB.Connected()) plat::ShowMessage("Fallita connessione al DB Account");
  }
  // Out of the way while the dialog is up; done() shows it again after a successful log-in.
  if (frmSplashScreen) frmSplashScreen->hide();

  if (Installation().noVersionCheck()) {
    // Called for the buttons and the timer: it shows OK, hides the download and stops the
    // blinking. It also shows the tick and colours the text green, so the lines that hide the one
    // and redden the other must come after it.
    setAggiornamentiStuff("ON");
    imgOK->hide();
    lbAgg->setText("VERSIONE NON VERIFICATA - NOVER.TXT");
    setTextColour(lbAgg, kRed);
    lbAgg->show();
  } else {
    CheckVersion();
  }
}

void TfrmLogin::setAggiornamentiStuff(const QString& state) {
  // The blinking may have hidden both at this moment; if the timer were stopped without showing
  // them again, they would stay hidden.
  lbAgg->show();
  imgOK->show();
  // Only "OFF" means that an update is required; any other text counts as "ON".
  const bool required = state == "OFF";
  imgOKName_ = required ? "Ko.png" : "Ok.png";
  if (!imgOK->loadFromFile(iconPath(imgOKName_))) imgOK->setImage(badge(required ? kRed : kGreen));
  if (required)
    tmrAlertBt->start();
  else
    tmrAlertBt->stop();
  setTextColour(lbAgg, required ? kRed : kGreen);
  setTextColour(lbVersion, required ? kRed : kGreen);
  btScaricaAgg->setVisible(required);
  btnOK->setVisible(!required);
}

void TfrmLogin::CheckVersion() {
  const QString local = FirstThreeParts(FileVersion(QCoreApplication::applicationFilePath()));
  lbVersion->setText(local);
  const QString base = serviceBase(Installation().updateServiceUrl);
  // An installation without an update service cannot know the published version.
  QString published = "ND";
  if (!base.isEmpty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const plat::HttpResult r = WebHttp().Get(base + "/status");
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
      plat::ShowMessage("Controllo Versione: impossibile connettersi\r\n" + r.error);
      // No verdict was reached, so the buttons keep the state they had; on the first showing OK is
      // still hidden.
      return;
    }
    published = PublishedVersion(QString::fromUtf8(r.body));
  }
  const VersionVerdict v = DecideVersion(GetComputerNetName(), published, local);
  setAggiornamentiStuff(v.ready ? "ON" : "OFF");
  lbAgg->setText(v.text);
  // Nothing was verified: no tick that says it was.
  if (published == "ND") imgOK->hide();
}

bool TfrmLogin::downloadVersion(const QString& fileName, const QString& localFile) {
  // Shows the reason and then the general failure text, and returns false so that a failing step
  // can leave with a single return.
  auto fail = [](const QString& why) {
    plat::ShowMessage("Eccezione URL \r\n" + why);
    plat::ShowMessage("L'Aggiornamento NON E' ANDATO A BUON FINE.\r\nRIPROVARE O CONTATTARE L'ASSISTENZA");
    return false;
  };
  const InstallConfig& cfg = Installation();
  // Without a given path the file goes to Tmp under the program's folder, for example
  // Tmp/SolvartaSetup.exe.
  const QString local = localFile.isEmpty() ? QDir(ProgramFolder()).filePath("Tmp/" + fileName) : localFile;
  // A file left by an earlier download goes first, so that it cannot be taken for the new one.
  if (QFile::exists(local)) QFile::remove(local);
  if (serviceBase(cfg.updateServiceUrl).isEmpty()) return fail("Servizio aggiornamenti non configurato");

  // A setup program takes longer than the other web calls may.
  plat::CurlHttp own(WebHttpSettings());
  // The larger limit wins: 30 and 900 seconds give 900, while an update limit of 10 would leave
  // the general 30 in force.
  own.settings.timeoutSec = std::max(own.settings.timeoutSec, cfg.updateTimeout);
  // http is a reference, so the progress callback set on own further down still reaches the
  // request. An override that is set takes the request instead, and own's time limit and callback
  // then play no part.
  plat::IHttp& http = plat::HttpOverride() ? *plat::HttpOverride() : own;

  // Forgets the size of an earlier download; DownloadPosition() keeps the bar at 0 until an
  // expected size arrives.
  WorkMax = 0;
  ProgressBar1->setValue(DownloadPosition(0, WorkMax));
  lbProg->setText("0/100 %");
  ProgressBar1->show();
  lbProg->show();
  repaint();
  // Events are pumped while the body arrives: a second click must not start
  // another download over the file being written.
  btScaricaAgg->setEnabled(false);
  own.settings.progress = [this](qint64 received, qint64 expected) {
    // A report without a size keeps the last one known.
    if (expected > 0) WorkMax = expected;
    const int pos = DownloadPosition(received, WorkMax);
    ProgressBar1->setValue(pos);
    // Only even positions renew the text: at 41 the bar moves while the text stays as it was.
    if (pos % 2 == 0) lbProg->setText(QString::number(pos) + "/100 %");
    repaint();
    QCoreApplication::processEvents();
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Bodies of 100 bytes or less are error pages, not setup programs.
  const plat::HttpResult r = http.GetToFile(UpdateFileUrl(cfg.updateServiceUrl, fileName), local, 101);
  QApplication::restoreOverrideCursor();
  btScaricaAgg->setEnabled(true);
  ProgressBar1->setValue(0);
  ProgressBar1->hide();
  lbProg->hide();

  if (!r.ok) return fail(r.error);
  // The request can succeed with no file written; the byte count in the message tells how much
  // came.
  if (!r.written) return fail("File di aggiornamento non valido (" + QString::number(r.bytes) + " byte)");

  UpdaterCommand cmd;
  cmd.program = QDir(ProgramFolder()).filePath(cfg.updaterProgram);
  // The updater gets the bare file name without its folder, as in --nf=SolvartaSetup.exe.
  cmd.arguments << "--nf=" + QFileInfo(fileName).fileName();
  cmd.folder = ProgramFolder();
  cmd.elevated = true;
  // The restart is announced only once the updater runs; otherwise the user
  // is told once where the setup program is, to install it by hand.
  if (!StartUpdater(cmd)) {
    plat::ShowMessage(UpdateNotStartedMessage(cfg.updaterProgram, QDir::toNativeSeparators(local)));
    return false;
  }
  plat::ShowMessage("Aggiornamento Scaricato.\r\nIL PROGRAMMA SARA' RIAVVIATO");
  // Closed without a login: the start-up then ends the program for the updater.
  QCoreApplication::processEvents();
  QDialog::done(QDialog::Rejected);
  return true;
}

bool TfrmLogin::ControllaAccesso() {
  const QString user = eNomeUtente->text();
  const QString password = ePassword->text();
  std::optional<LoginAccount> row;
  QString dbError;
  // The database is asked only when both boxes are filled; CheckAccess() refuses an incomplete
  // pair without needing a row.
  if (!user.isEmpty() && !password.isEmpty()) row = lookupAccount(user, &dbError);
  AccessCheck c;
  // A database failure also leaves row empty. Passed on to CheckAccess(), it would be reported as
  // an account that does not exist.
  if (dbError.isEmpty())
    c = CheckAccess(user, password, row);
  else
    c.reason = dbError + "\r\n";
  if (!c.ok) {
    plat::ShowMessage(AccessRefusedMessage(c.reason));
    eNomeUtente->clear();
    ePassword->clear();
    eNomeUtente->setFocus();
    return false;
  }
  if (c.warnPassword) plat::ShowMessage(PasswordNotChangedWarning(user, password));
  // row holds a value here, because CheckAccess() sets ok only after testing it.
  AccountUtente = row->codAccount;
  return true;
}

void TfrmLogin::done(int r) {
  // Cancelling closes without a look at the credentials; any other result counts as a log-in.
  if (r == QDialog::Rejected) {
    QDialog::done(r);
    return;
  }
  // Returning before the base class's done() keeps the dialog open for another try.
  if (!ControllaAccesso()) return;
  if (frmSplashScreen) frmSplashScreen->show();
  QDialog::done(r);
}

void TfrmLogin::btMailClick() {
  QString dbError;
  const QString user = eNomeUtente->text();
  const std::optional<LoginAccount> row = lookupAccount(user, &dbError);
  // Tested before the row is used, since a failed look-up would otherwise read as an unregistered
  // account.
  if (!dbError.isEmpty()) {
    plat::ShowMessage(dbError);
    return;
  }
  const CredentialsMail m = CredentialsMailFor(user, row);
  if (!m.refusal.isEmpty()) {
    plat::ShowMessage(m.refusal);
    return;
  }
  if (SendMail(Installation().supportMailAddress, m.to, m.subject, QString(), m.body))
    plat::ShowMessage(CredentialsSentMessage(m.to));
  else
    plat::ShowMessage(kCredentialsNotSent);
}

void TfrmLogin::btScaricaAggClick() { downloadVersion("SolvartaSetup.exe"); }

void TfrmLogin::tmrAlertBtTimer() {
  // isHidden() gives the label's own flag, whereas isVisible() would also be false while the
  // dialog itself is not shown. The picture takes the label's new state, so the two blink
  // together.
  const bool show = lbAgg->isHidden();
  lbAgg->setVisible(show);
  imgOK->setVisible(show);
}

void TfrmLogin::eNomeUtenteExit() {
  QString dbError;
  const std::optional<LoginAccount> row = lookupAccount(eNomeUtente->text(), &dbError);
  // A database error passes without a message here; ControllaAccesso() looks the name up again at
  // log-in and reports it.
  if (!row) return;
  const InstallConfig& cfg = Installation();
  if (FillsPassword(eNomeUtente->text(), row->password, cfg.passwordAuto()))
    ePassword->setText(row->password);
}

// The password stays readable until the pointer leaves the picture, when eventFilter() masks it
// again.
void TfrmLogin::Image1Click() { ePassword->setEchoMode(QLineEdit::Normal); }

bool TfrmLogin::eventFilter(QObject* o, QEvent* e) {
  if (o == eNomeUtente) {
    if (e->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      // Only a move to another control of the dialog, not a message box or another window.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) eNomeUtenteExit();
    } else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter moves to the next control and Shift+Enter to the previous one. The move takes the
        // focus from the name box, so the FocusOut branch above runs eNomeUtenteExit(). Returning
        // true then consumes the key, which keeps it from also pressing the dialog's default
        // button.
        focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
        return true;
      }
    }
  } else if (o == Image1 && e->type() == QEvent::Leave) {
    ePassword->setEchoMode(QLineEdit::Password);
  }
  // The FocusOut is passed on and not consumed, so the name box still handles its own loss of
  // focus.
  return QDialog::eventFilter(o, e);
}
