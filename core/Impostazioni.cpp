/*
 * Shows the program's settings in a dialog and writes them back as named options, some of them
 * under the "PC" mark. The free functions at the top hold rules that need no window: panel
 * choices, tolerance steps, mail presets, style matching. Showing the window runs FormShow, which
 * fills the lists before it selects the stored values in them. Many controls store their option as
 * soon as they change; the rest, with a changed account password, wait for FormClose, which done()
 * calls. The last part fetches pictures from the storage, table by table.
 */
#include "Impostazioni.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QShowEvent>

#include "AccountSql.h"
#include "CFP.h"
#include "Options.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Guard.h"
#include "HomePanels.h"
#include "ImpostazioniData.h"
#include "Installation.h"
#include "Messages.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "Styles.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_Impostazioni.h"

using plat::DbError;

// ---------------------------------------------------------------- rules

const QStringList& HomePanelChoices() {
  // loadHome fills the eight combos with these texts and finds the stored panel by its text, so an
  // entry renamed here no longer matches what is already stored. The empty first entry leaves a
  // position without a panel.
  static const QStringList l = {"",           "ALERT TRATTAMENTI", "BILANCIO", "COMUNICAZIONI", "COSTI",
                                "LAVORAZIONI", "MONITORAGGI",      "RACCOLTO", "SCADENZE",      "SUPERFICI"};
  return l;
}

QString DefaultHomePanelAt(int pos) { return DefaultHomePanel(pos); }

// The panel name goes into the file name as it is, "COSTI" giving "IMGH_COSTI.png"; the treatments
// panel has a space in its name and an underscore in its file, so it is mapped by hand.
QString HomePanelImageName(const QString& panel) {
  return "IMGH_" + (panel.contains("TRATTAMENTI") ? QString("ALERT_TRATTAMENTI") : panel) + ".png";
}

// Positions count from 1 while texts is indexed from 0, hence i + 1. The position being changed is
// skipped, as its own text would match; 0 means that no other position shows the panel.
int PanelUsedAt(const QStringList& texts, int pos, const QString& text) {
  for (int i = 0; i < texts.size(); ++i)
    if (i + 1 != pos && texts[i] == text) return i + 1;
  return 0;
}

QString PanelUsedMessage(int otherPos) {
  return QString::fromUtf8("Componente già Utilizzato in posizione   ") + QString("%1").arg(otherPos, 2, 10, QChar('0'));
}

// Moves a tolerance by 5 minutes, taking a blank or unreadable text as 0. Up stops at 10000; down
// gives an empty text instead of zero or less: "12" becomes "7", then "2", then "".
QString ToleranceAfterSpin(const QString& text, bool up) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  const int v = ok ? n : 0;
  if (up) return QString::number(std::min(v + 5, 10000));
  const int r = v - 5;
  return r <= 0 ? QString() : QString::number(r);
}

QStringList RoundingHelpLines(bool nearest) {
  // With a 15 minute entry step, 08:05 is 5 minutes past 08:00 and 10 before 08:15, so the nearest
  // mode goes back to 08:00. The other mode moves entries forward to 08:15, and exits back to the
  // 10 minute step before, 12:09 to 12:00.
  if (nearest)
    return {"MATEMATICO\r\n", "Esempio:", "ENTRATA  15 min   USCITA  10 min", "", "07:46  ->  07:45   12:09  ->  12:10 ",
            "08:05  ->  08:00   12:12  ->  12:10 "};
  return {"CON TOLLERANZA\r\n", "Esempio:", "ENTRATA  15 min   USCITA  10 min", "", "07:46  ->  08:00   12:09  ->  12:00 ",
          "08:05  ->  08:15   12:12  ->  12:10 "};
}

// The order of this list matters: the constructor adds the captions to the combo in this order,
// and cbPECPresetSelect uses the combo's index on a freshly built list. It has 16 entries: one to
// clear, four certified, a separator, nine ordinary and a last ordinary one.
QList<PecPreset> PecPresets(const InstallConfig& cfg) {
  QList<PecPreset> l;
  l.append({"", "", "", "", PecPreset::Clear});
  for (int i = 0; i < 4; ++i) {
    // Each configured text is "caption|host". value() gives an empty text for a missing entry or
    // field, so the list keeps its length and an unset entry shows as "PEC 1" to "PEC 4" with an
    // empty host.
    const QStringList f = cfg.pecCertified.value(i).split('|');
    l.append({f.value(0).isEmpty() ? "PEC " + QString::number(i + 1) : f.value(0), f.value(1), "465",
              cfg.exchangeAddress, PecPreset::Certified});
  }
  l.append({"//", "", "", "", PecPreset::Separator});
  for (int i = 0; i < 9; ++i) {
    const QStringList f = cfg.mailOrdinary.value(i).split('|');
    // The third field is the port. When it is empty the sixth entry (i == 5) takes 587 and the
    // others 465.
    const QString port = !f.value(2).isEmpty() ? f.value(2) : (i == 5 ? "587" : "465");
    l.append({f.value(0).isEmpty() ? "MAIL " + QString::number(i + 1) : f.value(0), f.value(1), port, "",
              PecPreset::Ordinary});
  }
  const QStringList f = cfg.pecOrdinary.split('|');
  l.append({f.value(0).isEmpty() ? "PEC 3 ORDINARIA" : f.value(0), f.value(1), "465", "", PecPreset::Ordinary});
  return l;
}

// Tries the stored value first and the style in use second. For each, an exact match comes before
// the one-character form, which picks the first item starting with that character: "2" finds "2 -
// Blue". An empty result means that neither fits the list.
QString ShownStyleItem(const QStringList& items, const QVariant& stored, const QString& inUse) {
  for (const QString& want : {stored.isNull() ? QString() : stored.toString(), inUse}) {
    if (want.isEmpty()) continue;
    if (items.contains(want)) return want;
    if (want.size() == 1)
      for (const QString& i : items)
        if (i.startsWith(want)) return i;
  }
  return {};
}

// Drops the spaces and cuts at the first dash: "100 - APPEZZAMENTO" gives "100" and
// "APPEZZAMENTO". Without a dash indexOf returns -1, and both halves are then the whole text.
QPair<QString, QString> AlignItemCodeTable(const QString& item) {
  QString s = item;
  s.remove(' ');
  const int dash = s.indexOf('-');
  return {s.left(dash), s.mid(dash + 1)};
}

// ---------------------------------------------------------------- the window

namespace {
// The combos cbH1 to cbH8 in order, so index i is position i + 1. The callers use the pointers
// without a check: the form must keep all eight names.
QList<QComboBox*> homeCombos(QWidget* w) {
  QList<QComboBox*> l;
  for (int i = 1; i <= 8; ++i) l << w->findChild<QComboBox*>("cbH" + QString::number(i));
  return l;
}
}  // namespace

TfrmImpostazioni::TfrmImpostazioni(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmImpostazioni) {
  ui->setupUi(this);
  // On a small screen the settings scroll; their buttons stay in view.
  plat::ScrollForm(this, {ui->btAnnulla, ui->btConferma});
  setObjectName("frmImpostazioni");
  // FormSize outlives the window: resizeEvent keeps it up to date, so the next window opens
  // maximized or normal as this one was left.
  setWindowState(FormSize);

  for (QComboBox* cb : homeCombos(this)) {
    // The position comes from the object name, "cbH3" giving 3. salvaImpostazioniHOME reads it
    // back to know which combo changed.
    cb->setProperty("tag", cb->objectName().mid(3).toInt());
    // The longest panel name must show whole.
    cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cb->setSizePolicy(QSizePolicy::Minimum, cb->sizePolicy().verticalPolicy());
    // activated fires on the user's choice but not on setCurrentIndex, so loadHome can fill and
    // select without storing anything or checking for repeats.
    connect(cb, &QComboBox::activated, this, [this, cb] { salvaImpostazioniHOME(cb); });
  }
  // Both buttons change just the combos and their pictures; the new layout is stored when
  // FormClose runs. "VUOTI" matches neither mode tested in loadHome, which leaves every panel
  // empty.
  connect(ui->btDefault, &QPushButton::clicked, this, [this] { loadHome("DEFAULT"); });
  connect(ui->btVuoti, &QPushButton::clicked, this, [this] { loadHome("VUOTI"); });
  connect(ui->btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btConferma, &QPushButton::clicked, this, &QDialog::accept);

  connect(ui->cbStili, &QComboBox::activated, this, [this] {
    const QString s = ui->cbStili->currentText();
    if (s.isEmpty()) return;
    // The style is stored for this PC and applied at once, so the open window already shows it.
    setOption("StileForm", s, true);
    ApplyVisualStyle(s);
  });
  connect(ui->cbStileIcone, &QComboBox::activated, this, [this] {
    if (!ui->cbStileIcone->currentText().isEmpty()) setOption("StileIcone", ui->cbStileIcone->currentText(), true);
  });
  connect(ui->cbStileIconeSEL, &QComboBox::activated, this, [this] {
    if (!ui->cbStileIconeSEL->currentText().isEmpty())
      setOption("StileIconeSEL", ui->cbStileIconeSEL->currentText(), true);
  });
  // toggled also fires when code changes the switch, so setChecked in FormShow can run these three
  // slots as well, unless signals are blocked there.
  connect(ui->tsArrotonda, &QAbstractButton::toggled, this, &TfrmImpostazioni::tsArrotondaClick);
  connect(ui->tsVisSTDemo, &QAbstractButton::toggled, this, &TfrmImpostazioni::tsVisSTDemoClick);
  connect(ui->tsRUVisibili, &QAbstractButton::toggled, this, &TfrmImpostazioni::tsRUVisibiliClick);
  connect(ui->cbFilterByLuogo, &QComboBox::activated, this, &TfrmImpostazioni::cbFilterByLuogoClick);
  connect(ui->cbGGMeteo, &QComboBox::activated, this, &TfrmImpostazioni::cbGGMeteoSelect);
  connect(ui->seOregg, &QSpinBox::valueChanged, this, [this](int v) { setOption("OreGGLavorazione", v); });
  connect(ui->seGGPrimaLavProg, &QSpinBox::valueChanged, this, [this](int v) { setOption("GGPrimaLavProg", v); });
  connect(ui->seGGDopoLavProg, &QSpinBox::valueChanged, this, [this](int v) { setOption("GGDopoLavProg", v); });
  connect(ui->cbAzLavoProg, &QComboBox::activated, this, [this] {
    // The blank first entry carries -1 as its data. It is stored as an empty text, which
    // selectData in FormShow shows as no selection.
    const QVariant id = ui->cbAzLavoProg->currentData();
    setOption("AzLavoProg", id.isNull() || id.toInt() < 0 ? QString() : id.toString());
  });
  connect(ui->cbPECPreset, &QComboBox::activated, this, &TfrmImpostazioni::cbPECPresetSelect);
  connect(ui->eMailAccount, &QLineEdit::editingFinished, this, &TfrmImpostazioni::eMailAccountExit);
  connect(ui->ePECAccount, &QLineEdit::editingFinished, this, &TfrmImpostazioni::ePECAccountExit);
  connect(ui->ePWDRisorseUmane, &QLineEdit::editingFinished, this, &TfrmImpostazioni::ePWDRisorseUmaneExit);
  connect(ui->eServer_Password, &QLineEdit::editingFinished, this, &TfrmImpostazioni::eServer_PasswordExit);
  // The line edit has no signal for gaining focus, so the event filter catches it and notes the
  // password as it was before editing.
  ui->eServer_Password->installEventFilter(this);
  connect(ui->SpinButton1, &plat::SpinButton::upClick, this, [this] { SpinButton1Click(true); });
  connect(ui->SpinButton1, &plat::SpinButton::downClick, this, [this] { SpinButton1Click(false); });
  connect(ui->SpinButton2, &plat::SpinButton::upClick, this, [this] { SpinButton2Click(true); });
  connect(ui->SpinButton2, &plat::SpinButton::downClick, this, [this] { SpinButton2Click(false); });
  // A click on the picture shows the password in clear; the event filter hides it again when the
  // mouse leaves the picture.
  connect(ui->imgRU, &plat::ImageBox::clicked, this, [this] { ui->ePWDRisorseUmane->setEchoMode(QLineEdit::Normal); });
  ui->imgRU->installEventFilter(this);
  connect(ui->rbTutti, &QRadioButton::clicked, this, [this] { clbCheckAllNone(ui->clbAllineaImg, true, false); });
  connect(ui->rbNessuno, &QRadioButton::clicked, this, [this] { clbCheckAllNone(ui->clbAllineaImg, false, false); });
  connect(ui->Button3, &QPushButton::clicked, this, &TfrmImpostazioni::Button3Click);

  // Button3Click splits these texts into code and table name. The name must be one that
  // getImgsFromSTORAGE has in its lists, or the item does nothing.
  for (const char* item : {"100 - APPEZZAMENTO", "110 - ATTREZZATURE", "120 - AZIENDA", "170 - LUOGO",
                           "180 - OPERATORI", "190 - PODERE"})
    ui->clbAllineaImg->Add(QString::fromLatin1(item));
  for (const PecPreset& p : PecPresets(Installation())) ui->cbPECPreset->addItem(p.caption);
  // The combo starts with nothing selected because a preset is a way to fill the fields below; the
  // choice itself is not stored.
  ui->cbPECPreset->setCurrentIndex(-1);
  ui->imgRU->loadFromFile(QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/106_" + StileIcone + ".png"));
}

TfrmImpostazioni::~TfrmImpostazioni() = default;

// Without MCFP the result is a null value, the same that callers take as "nothing stored". thisPc
// must be the same when reading and writing an option, since it selects the "PC" argument.
QVariant TfrmImpostazioni::option(const QString& name, bool thisPc) {
  return MCFP ? MCFP->GetOptionFromDatabase(name, thisPc ? QStringLiteral("PC") : QString()) : QVariant();
}

void TfrmImpostazioni::setOption(const QString& name, const QVariant& value, bool thisPc) {
  if (MCFP) MCFP->SetOptionToDatabase(name, value, thisPc ? QStringLiteral("PC") : QString());
}

void TfrmImpostazioni::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmImpostazioni::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show event comes from the window system, for example when a minimized window is
  // restored. Running FormShow then would overwrite what the user has typed but not yet stored.
  if (e->spontaneous()) return;
  FormShow();
  // The home panels' lists are filled here: the window opens as wide as their names.
  plat::FitToFilledRows(this);
}

// accept() and reject() both end here, and so does closing the window by its frame, so FormClose
// runs on each of these ways out. It comes before QDialog::done, while the fields still hold their
// values.
void TfrmImpostazioni::done(int r) {
  FormClose();
  QDialog::done(r);
}

bool TfrmImpostazioni::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->eServer_Password && e->type() == QEvent::FocusIn) eServer_PasswordEnter();
  if (watched == ui->imgRU && e->type() == QEvent::Leave) ui->ePWDRisorseUmane->setEchoMode(QLineEdit::Password);
  // The filter only watches: the event goes on to the base class, so focus and mouse handling stay
  // as usual.
  return QDialog::eventFilter(watched, e);
}

// Clears the lists before filling them, so that showing the window again does not double the
// entries. The blank entries carry -1 as id; without a database connection they are all that the
// first two combos offer.
void TfrmImpostazioni::loadPlaces() {
  ui->cbFilterByLuogo->clear();
  ui->cbFilterByLuogo->addItem("", -1);
  ui->cbAzLavoProg->clear();
  ui->cbAzLavoProg->addItem("", -1);
  ui->cbColturaLavo->clear();
  if (!MDBData || !MDBData->FDConnection.Connected()) return;
  Guard([&] {
    for (const impdata::Luogo& l : impdata::Luoghi()) {
      ui->cbFilterByLuogo->addItem(l.nome, l.id);
      const int i = ui->cbFilterByLuogo->count() - 1;
      // Each place carries its coordinates beside its id: latitude in UserRole + 1, longitude in
      // UserRole + 2. FormShow and cbFilterByLuogoClick read them from there without another
      // query.
      ui->cbFilterByLuogo->setItemData(i, l.lat, Qt::UserRole + 1);
      ui->cbFilterByLuogo->setItemData(i, l.lng, Qt::UserRole + 2);
    }
    for (const auto& [id, nome] : impdata::AziendeProprie()) ui->cbAzLavoProg->addItem(nome, id);
    ui->cbColturaLavo->addItem("");
    for (const auto& [id, nome] : impdata::TipiColtura())
      ui->cbColturaLavo->addItem(QString("%1").arg(id, 4, 10, QChar('0')) + " - " + nome);
  });
}

void TfrmImpostazioni::loadAccountRow() {
  ui->eServer_UserName->clear();
  ui->eServer_Password->clear();
  // When the account's row cannot be reached the password field is disabled, so no new password
  // can be typed against an account that was not read.
  if (!MDBData || !MDBData->FDConnACCOUNTDB.Connected() || !MDBData->hasQuery("SQLAccountsDB")) {
    ui->eServer_Password->setEnabled(false);
    return;
  }
  Guard([&] {
    plat::DbQuery& acc = MDBData->Q("SQLAccountsDB");
    if (!acc.Active()) CustomOpenQuery(acc);
    // Locate moves the query to the current account's row, and the fields read below belong to
    // that row. This query is shared through MDBData, so its position changes for its other users
    // too.
    if (!acc.Locate("COD_ACCOUNT", AccountUtente)) {
      ui->eServer_Password->setEnabled(false);
      return;
    }
    ui->eServer_UserName->setText(acc.FieldByName("USERNAME").asString());
    ui->eServer_Password->setText(acc.FieldByName("PASSWD").asString());
    // The password just loaded is the value that eServer_PasswordExit compares with; without it an
    // untouched field could count as changed.
    oldPassword = ui->eServer_Password->text();
  }, "Errore ", [&] {
    ui->eServer_Password->setEnabled(false);
  });
}

void TfrmImpostazioni::FormShow() {
  // Reset on every show: closed would otherwise make the next FormClose return at once, and a
  // password left from an earlier showing could be stored.
  closed = false;
  pendingPassword = QVariant();
  // The lists must be filled before the selections below, which look up ids and texts in them.
  loadPlaces();
  pcName = GetComputerNetName();
  if (MDBData && MDBData->FDConnection.Connected() && !MDBData->FDTransaction.Active())
    MDBData->FDTransaction.StartTransaction();

  auto select = [](QComboBox* cb, const QVariant& v) { cb->setCurrentIndex(v.isNull() ? -1 : cb->findText(v.toString())); };
  // Selects by id. A null or empty value selects nothing, while a stored -1 finds the blank entry,
  // as that entry carries -1.
  auto selectData = [](QComboBox* cb, const QVariant& v) {
    cb->setCurrentIndex(v.isNull() || v.toString().isEmpty() ? -1 : cb->findData(v.toInt()));
  };
  // Nothing stored still leaves a style in use: the combo shows that one.
  auto selectStyle = [](QComboBox* cb, const QVariant& v, const QString& inUse) {
    QStringList items;
    for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
    const QString shown = ShownStyleItem(items, v, inUse);
    cb->setCurrentIndex(shown.isEmpty() ? -1 : cb->findText(shown));
  };
  selectStyle(ui->cbStili, option("StileForm", true), CurrentVisualStyle());
  selectStyle(ui->cbStileIcone, option("StileIcone", true), StileIcone);
  selectStyle(ui->cbStileIconeSEL, option("StileIconeSEL", true), StileIconeSEL);
  const QVariant place = option("LuogoMeteoDefLuogo");
  selectData(ui->cbFilterByLuogo, place);
  // The coordinates shown come from the selected place's entry, not from the stored latitude and
  // longitude options.
  if (ui->cbFilterByLuogo->currentIndex() >= 0) {
    ui->dbLAT->setText(ui->cbFilterByLuogo->currentData(Qt::UserRole + 1).toString());
    ui->dbLNG->setText(ui->cbFilterByLuogo->currentData(Qt::UserRole + 2).toString());
  }
  select(ui->cbGGMeteo, option("GGMeteo"));
  for (auto [box, name] : {std::pair{ui->seOregg, "OreGGLavorazione"}, std::pair{ui->seGGPrimaLavProg, "GGPrimaLavProg"},
                           std::pair{ui->seGGDopoLavProg, "GGDopoLavProg"}}) {
    const QVariant v = option(name);
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    if (ok) {
      // Signals are blocked so that showing the stored number does not write it straight back
      // through valueChanged. A text that is no number leaves the box as it is.
      const QSignalBlocker block(box);
      box->setValue(n);
    }
  }
  selectData(ui->cbAzLavoProg, option("AzLavoProg"));
  ui->eMailAccount->setText(option("MailAccount").toString());
  ui->ePECAccount->setText(option("PECAccount").toString());
  ui->eMinEntrata->setText(option("MinTolleranzaENT").toString());
  ui->eMinUscita->setText(option("MinTolleranzaUSC").toString());

  const QVariant rounding = option("ArrotondaAlPiuVicinoIN_OUT");
  // With nothing stored the default is both written and shown, so that later readers of the option
  // find a value.
  if (rounding.isNull()) {
    setOption("ArrotondaAlPiuVicinoIN_OUT", OptionDefault("ArrotondaAlPiuVicinoIN_OUT"));
    ui->tsArrotonda->setChecked(OptionDefault("ArrotondaAlPiuVicinoIN_OUT").toString() == "SI");
  } else {
    ui->tsArrotonda->setChecked(rounding.toString() == "SI");
  }
  // Called here as well because toggled does not fire when the switch already had the right state,
  // and the help text would stay empty.
  setInfoRU();

  const QVariant rame = option("KgRame7Anni");
  // The default is shown without being stored here; FormClose writes whatever the field then
  // holds, unless it is empty.
  ui->eMaxRame->setText(rame.isNull() ? OptionDefault("KgRame7Anni").toString() : rame.toString());

  const QVariant demo = option("StazioneDemo");
  if (demo.isNull()) {
    setOption("StazioneDemo", OptionDefault("StazioneDemo"));
    const QSignalBlocker block(ui->tsVisSTDemo);
    ui->tsVisSTDemo->setChecked(OptionDefault("StazioneDemo").toString() == "ON");
  } else {
    ui->tsVisSTDemo->setChecked(demo.toString() == "ON");
  }

  const QVariant crop = option("ColturaLavProg");
  if (!crop.isNull()) SelectItemsFromCB(ui->cbColturaLavo, crop);

  // A place id of 0, -1 or null means no place was chosen, so no picture is loaded.
  if (place.toInt() > 0) loadImgDB(ui->imgLuogo, AccountUtente, "LUOGO", 0, place.toInt(), "png", "IMG1");

  ui->ePWDRisorseUmane->clear();
  const QVariant visible = option("VisibleRisorseUmane");
  // Nothing stored counts as visible. A visible section needs no password, so the password field,
  // its label and its picture are hidden together.
  if (visible.isNull() || visible.toString() == "ON") {
    ui->tsRUVisibili->setChecked(true);
    ui->ePWDRisorseUmane->hide();
    ui->lbPwdRU->hide();
    ui->imgRU->hide();
  } else {
    ui->tsRUVisibili->setChecked(false);
    // The text is set after setChecked on purpose: a change of the switch runs tsRUVisibiliClick,
    // which clears this field first.
    ui->ePWDRisorseUmane->setText(option("PWDRisorseUmane").toString());
    ui->ePWDRisorseUmane->show();
    ui->lbPwdRU->show();
    ui->imgRU->show();
  }

  loadHome("PERSONALIZZATI");

  const QVariant anim = option("Animazione", true);
  if (anim.isNull()) {
    setOption("Animazione", OptionDefault("Animazione"), true);
    ui->tsAnimazione->setChecked(OptionDefault("Animazione").toString() == "SI");
  } else {
    ui->tsAnimazione->setChecked(anim.toString() == "SI");
  }
  ui->ePECHost->setText(option("PEC_Host").toString());
  ui->cbPECPort->setCurrentText(option("PEC_Port").toString());
  ui->ePECEmailDestinatario->setText(option("PEC_MailDest").toString());
  ui->ePECEmailMittente->setText(option("PEC_MailMitt").toString());
  ui->ePECUsername->setText(option("PEC_Username").toString());
  ui->ePECPassword->setText(option("PEC_passwd").toString());
  const QVariant nav = option("WebNavigator", true);
  if (nav.isNull()) {
    setOption("WebNavigator", OptionDefault("WebNavigator"), true);
    ui->tsWebNavigator->setChecked(OptionDefault("WebNavigator").toString() == "EXPLORER");
  } else {
    ui->tsWebNavigator->setChecked(nav.toString() == "EXPLORER");
  }
  loadAccountRow();
}

void TfrmImpostazioni::FormClose() {
  // A second call does nothing until FormShow resets the flag, so the options are written once per
  // showing even if done() runs twice.
  if (closed) return;
  closed = true;
  // An empty copper limit is skipped and the stored one stays.
  if (!ui->eMaxRame->text().isEmpty()) setOption("KgRame7Anni", ui->eMaxRame->text());
  // Stored under the "PC" mark, where loadHome looks for them. A blank combo is stored as an empty
  // text, which loadHome shows as an empty position; a null value there would bring back the
  // default panel.
  for (QComboBox* cb : homeCombos(this)) setOption(cb->objectName(), cb->currentText(), true);
  setOption("Animazione", ui->tsAnimazione->isChecked() ? "SI" : "NO", true);
  setOption("PEC_Host", ui->ePECHost->text());
  setOption("PEC_Port", ui->cbPECPort->currentText());
  setOption("PEC_MailDest", ui->ePECEmailDestinatario->text());
  setOption("PEC_MailMitt", ui->ePECEmailMittente->text());
  setOption("PEC_Username", ui->ePECUsername->text());
  setOption("PEC_passwd", ui->ePECPassword->text());
  const QString nav = ui->tsWebNavigator->isChecked() ? "EXPLORER" : "EDGE";
  setOption("WebNavigator", nav, true);
  // The running program's variable is changed along with the option, so the choice counts without
  // a restart.
  webNavigator = nav;

  // A changed account password is stored now, not left pending on the shared query.
  if (!pendingPassword.isNull() && MDBData && MDBData->FDConnACCOUNTDB.Connected()) {
    Guard([&] {
      // The order matters: the refresh makes the open query show the new password, and the pending
      // value is cleared last, so an exception in SetPassword leaves it set.
      impdata::SetPassword(pendingPassword.toString());
      if (MDBData->hasQuery("SQLAccountsDB") && MDBData->Q("SQLAccountsDB").Active()) MDBData->Q("SQLAccountsDB").Refresh();
      pendingPassword = QVariant();
    });
  }
}

// ---- home layout

void TfrmImpostazioni::loadHomeImage(int pos, const QString& panel) {
  auto* img = findChild<plat::ImageBox*>("imgH" + QString::number(pos));
  if (!img) return;
  if (panel.isEmpty()) {
    img->clear();
    // pictureFile holds the path of the picture on show and is emptied with it, so the property
    // and the image stay in step.
    img->setProperty("pictureFile", QString());
    return;
  }
  const QString path = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + HomePanelImageName(panel));
  img->loadFromFile(path);
  img->setProperty("pictureFile", path);
}

// Fills all eight combos and selects a panel in each: "DEFAULT" takes the built-in layout,
// "PERSONALIZZATI" the stored one, and another text leaves them blank.
void TfrmImpostazioni::loadHome(const QString& mode) {
  for (QComboBox* cb : homeCombos(this)) {
    cb->clear();
    cb->addItems(HomePanelChoices());
  }
  for (int pos = 1; pos <= 8; ++pos) {
    QComboBox* cb = homeCombos(this)[pos - 1];
    QString panel;
    if (mode == "DEFAULT") {
      panel = DefaultHomePanelAt(pos);
    } else if (mode == "PERSONALIZZATI") {
      const QVariant v = option("cbH" + QString::number(pos), true);
      // Null and empty differ here: a position never stored takes its default panel, one stored as
      // "" stays empty.
      panel = v.isNull() ? DefaultHomePanelAt(pos) : v.toString();
    }
    cb->setCurrentIndex(panel.isEmpty() ? -1 : cb->findText(panel));
    // A stored name that is not among the choices selects nothing. The name is dropped too, so
    // that the picture and "previous" agree with the blank combo.
    if (cb->currentIndex() < 0) panel.clear();
    cb->setProperty("previous", panel);
    loadHomeImage(pos, panel);
  }
}

void TfrmImpostazioni::salvaImpostazioniHOME(QComboBox* cb) {
  const int pos = cb->property("tag").toInt();
  const QString text = cb->currentText();
  QStringList texts;
  // By the time activated fires, the changed combo already shows the new text, so the old one has
  // to come from "previous". With SCADENZE at position 2 and chosen again at 5, other is 2 and
  // combo 5 goes back to its earlier panel.
  for (QComboBox* c : homeCombos(this)) texts << c->currentText();
  const int other = PanelUsedAt(texts, pos, text);
  if (other > 0) {
    plat::ShowMessage(PanelUsedMessage(other));
    const QString prev = cb->property("previous").toString();
    cb->setCurrentIndex(prev.isEmpty() ? -1 : cb->findText(prev));
    return;
  }
  setOption(cb->objectName(), text);
  // The accepted panel becomes the one to go back to if the next choice is refused.
  cb->setProperty("previous", text);
  loadHomeImage(pos, text);
}

// ---- attendance

void TfrmImpostazioni::setInfoRU() {
  const bool nearest = ui->tsArrotonda->isChecked();
  ui->reInfoRU->clear();
  // The colour is set before the lines are appended, because append uses the current text format.
  // It is adjusted to the field's own background, as plain yellow would be hard to read on a light
  // one.
  ui->reInfoRU->setTextColor(ReadableInLight(nearest ? QColor(255, 140, 0) : QColor(255, 255, 0),
                                             ui->reInfoRU->palette().color(QPalette::Base), 4.5));
  for (const QString& l : RoundingHelpLines(nearest)) ui->reInfoRU->append(l);
}

void TfrmImpostazioni::tsArrotondaClick() {
  setOption("ArrotondaAlPiuVicinoIN_OUT", ui->tsArrotonda->isChecked() ? "SI" : "NO");
  setInfoRU();
}

void TfrmImpostazioni::tsVisSTDemoClick() { setOption("StazioneDemo", ui->tsVisSTDemo->isChecked() ? "ON" : "OFF"); }

void TfrmImpostazioni::SpinButton1Click(bool up) {
  // The field is changed first and the option then takes its text, so both hold the same value,
  // the empty text included.
  ui->eMinEntrata->setText(ToleranceAfterSpin(ui->eMinEntrata->text(), up));
  setOption("MinTolleranzaENT", ui->eMinEntrata->text());
}

void TfrmImpostazioni::SpinButton2Click(bool up) {
  ui->eMinUscita->setText(ToleranceAfterSpin(ui->eMinUscita->text(), up));
  setOption("MinTolleranzaUSC", ui->eMinUscita->text());
}

// ---- human resources and passwords

void TfrmImpostazioni::tsRUVisibiliClick() {
  ui->ePWDRisorseUmane->clear();
  const bool on = ui->tsRUVisibili->isChecked();
  if (on) {
    ui->ePWDRisorseUmane->hide();
    // Making the section visible again also empties the stored password, so switching it off later
    // starts with a blank field.
    setOption("PWDRisorseUmane", "");
    setOption("VisibleRisorseUmane", "ON");
  } else {
    ui->ePWDRisorseUmane->show();
    ui->ePWDRisorseUmane->setText(option("PWDRisorseUmane").toString());
    setOption("VisibleRisorseUmane", "OFF");
  }
  ui->lbPwdRU->setVisible(!on);
  ui->imgRU->setVisible(!on);
}

void TfrmImpostazioni::ePWDRisorseUmaneExit() {
  // An emptied field is not stored: the earlier password stays in force until a new one is typed
  // or the section is made visible.
  if (!ui->ePWDRisorseUmane->text().isEmpty()) setOption("PWDRisorseUmane", ui->ePWDRisorseUmane->text());
}

// Taken at each entry, so an emptied field goes back to the text it had when this edit began,
// which may itself be a change not yet stored.
void TfrmImpostazioni::eServer_PasswordEnter() { oldPassword = ui->eServer_Password->text(); }

void TfrmImpostazioni::eServer_PasswordExit() {
  const QString text = ui->eServer_Password->text();
  if (text.isEmpty()) {
    plat::ShowMessage("Inmpossibile inserire una Password VUOTA");
    ui->eServer_Password->setText(oldPassword);
    return;
  }
  // The new password is just noted here; FormClose writes it to the account database. Leaving the
  // field unchanged keeps a password noted earlier.
  if (text != oldPassword) pendingPassword = text;
}

// ---- mail

void TfrmImpostazioni::eMailAccountExit() {
  const QString t = ui->eMailAccount->text();
  // An empty field is ignored, so clearing it does not remove the stored address. The check below
  // asks for an "@" and nothing more; a text without one stays in the field but is not stored.
  if (t.isEmpty()) return;
  if (!t.contains('@')) {
    plat::ShowMessage("Mail Errata.");
    return;
  }
  setOption("MailAccount", t);
}

void TfrmImpostazioni::ePECAccountExit() {
  const QString t = ui->ePECAccount->text();
  // Same rule as for the mail account: empty is ignored, and without an "@" a message appears and
  // nothing is stored.
  if (t.isEmpty()) return;
  if (!t.contains('@')) {
    plat::ShowMessage("PEC Errata.");
    return;
  }
  setOption("PECAccount", t);
}

void TfrmImpostazioni::cbPECPresetSelect(int index) {
  const QList<PecPreset> presets = PecPresets(Installation());
  // The index must fall inside the rebuilt list; -1, a combo with no selection, is turned away
  // here too.
  if (index < 0 || index >= presets.size()) return;
  const PecPreset& p = presets[index];
  switch (p.kind) {
    case PecPreset::Separator:
      // The separator can be picked like any other entry, but it leaves the fields as they are.
      return;
    case PecPreset::Clear:
      for (QLineEdit* e : {ui->ePECHost, ui->ePECEmailDestinatario, ui->ePECEmailMittente, ui->ePECUsername,
                           ui->ePECPassword})
        e->clear();
      ui->cbPECPort->setCurrentText("");
      return;
    case PecPreset::Certified:
    case PecPreset::Ordinary:
      // User name, password and sender are left alone, as a preset knows just the server side. The
      // recipient is replaced in both cases: by the exchange address for a certified preset, by an
      // empty text for an ordinary one. FormClose stores the result.
      ui->ePECHost->setText(p.host);
      ui->cbPECPort->setCurrentText(p.port);
      ui->ePECEmailDestinatario->setText(p.dest);
      return;
  }
}

// ---- weather

void TfrmImpostazioni::cbFilterByLuogoClick() {
  const int id = ui->cbFilterByLuogo->currentIndex() >= 0 ? ui->cbFilterByLuogo->currentData().toInt() : -1;
  QString lat = ui->cbFilterByLuogo->currentData(Qt::UserRole + 1).toString();
  QString lng = ui->cbFilterByLuogo->currentData(Qt::UserRole + 2).toString();
  ui->dbLAT->setText(lat);
  ui->dbLNG->setText(lng);
  // The fields above show the place's own coordinates, blank if it has none, while the options get
  // the defaults in that case, so a position is still stored.
  if (lat.isEmpty()) lat = OptionDefault("LuogoMeteoDefLAT").toString();
  if (lng.isEmpty()) lng = OptionDefault("LuogoMeteoDefLNG").toString();
  // The blank entry and no selection are both stored as -1, which FormShow reads as no place.
  setOption("LuogoMeteoDefLuogo", id > 0 ? id : -1);
  setOption("LuogoMeteoDefLAT", lat);
  setOption("LuogoMeteoDefLNG", lng);
  if (id > 0)
    loadImgDB(ui->imgLuogo, AccountUtente, "LUOGO", 0, id, "png", "IMG1");
  else
    ui->imgLuogo->clear();
}

void TfrmImpostazioni::cbGGMeteoSelect() {
  const QString t = ui->cbGGMeteo->currentText();
  // A blank choice stores the default number of days instead of an empty text.
  setOption("GGMeteo", t.isEmpty() ? OptionDefault("GGMeteo") : QVariant(t));
}

// ---- picture alignment

void TfrmImpostazioni::Button3Click() {
  // Pending events are processed during the run: a second press must not start another.
  if (aligning) return;
  // The flag and the disabled button last for the whole run and are both reset after the loop,
  // before the closing message.
  aligning = true;
  ui->Button3->setEnabled(false);
  for (int i = 0; i < ui->clbAllineaImg->count(); ++i) {
    const auto [code, table] = AlignItemCodeTable(ui->clbAllineaImg->itemText(i));
    // The label names the table even when its item is not checked and gets skipped.
    ui->lbTB->setText(table);
    if (isItemCheckedCLB(ui->clbAllineaImg, code)) {
      Guard([&] { getImgsFromSTORAGE(table); });
    }
  }
  ui->lbNDI->setText("....");
  ui->lbTB->setText("....");
  ui->Button3->setEnabled(true);
  aligning = false;
  plat::ShowMessage("Allineamento Immagini Concluso.");
}

// Fetches the pictures of one table. Tables in pngTables have a fixed format, those in
// formatTables name it in each row, and a table in neither list is ignored. companyTables are
// those whose rows belong to a company, which becomes part of the local file name's arguments.
void TfrmImpostazioni::getImgsFromSTORAGE(const QString& table) {
  static const QStringList companyTables = {"APPEZZAMENTO", "ATTREZZATURE", "OPERATORI", "PODERE"};
  static const QStringList pngTables = {"LUOGO", "PODERE", "APPEZZAMENTO", "TIPO_COLTURA", "FASI_FENOLOGICHE"};
  static const QStringList formatTables = {"AZIENDA", "OPERATORI", "FITOFARMACI", "FERTILIZZANTI", "ATTREZZATURE"};
  if (!pngTables.contains(table) && !formatTables.contains(table)) return;
  const bool company = companyTables.contains(table);
  // One query for the rows and their picture formats.
  const std::vector<accsql::Row> rows = impdata::PictureRows(table, company, formatTables.contains(table));
  const int n = int(rows.size());
  int row = 0;
  for (const accsql::Row& r : rows) {
    const int at = row++;
    const QString ext = pngTables.contains(table) ? QString(".png") : r.value("FORMATO_FILE").toString();
    // A row without a format has no file name to ask for, so it is passed over, its second picture
    // included.
    if (ext.isEmpty()) continue;
    ui->lbNDI->setText(QString::number(at) + " di " + QString::number(n) + "  (" + ext + ")");
    const int record = r.value("ID").toInt();
    // For a company table this is the row's AZIENDA; for AZIENDA itself it is the record's own id;
    // otherwise 0. Record 12 of AZIENDA gives 12, record 12 of LUOGO gives 0.
    const int az = company ? r.value("AZIENDA").toInt() : table == "AZIENDA" ? record : 0;
    const QString local = getFileNameEPathImgDB(AccountUtente, table, az, record, ext, "IMG1");
    // The storage is asked for the local file's name in lower case, while the local path keeps its
    // own spelling.
    getFileFromSTORAGE(QFileInfo(local).fileName().toLower(), local, table);
    // Equipment can have a second picture with its own format, fetched as "IMG2" next to the
    // "IMG1" above.
    if (table == "ATTREZZATURE") {
      const QString ext2 = r.value("FORMATO_FILE2").toString();
      if (!ext2.isEmpty()) {
        ui->lbNDI->setText(QString::number(at) + " di " + QString::number(n) + "  (" + ext2 + ")");
        const QString local2 = getFileNameEPathImgDB(AccountUtente, table, az, record, ext2, "IMG2");
        getFileFromSTORAGE(QFileInfo(local2).fileName().toLower(), local2, table);
      }
    }
    // Lets the window repaint the progress label between rows. User input is handled here as well,
    // which is why Button3Click needs its aligning flag.
    QApplication::processEvents();
  }
}
