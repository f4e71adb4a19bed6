// The operator editor's panel of the operator's login to the mobile app.
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <tuple>

#include "AppLogin.h"
#include "CFP.h"
#include "Guard.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "OperatoriSalva.h"
#include "RegistriesData.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_Operatori.h"

using plat::Guard;

namespace {

const char* kIcons = "ProgramImages/IconeProgramma/";

// A missing file clears the picture instead of leaving the previous icon, while the "icon"
// property records the requested name either way.
void setIcon(QLabel* l, const QString& file) {
  if (!l) return;
  const QString path = QDir(ProgramFolder()).filePath(QString(kIcons) + file);
  l->setPixmap(QFileInfo::exists(path) ? QPixmap(path) : QPixmap());
  l->setProperty("icon", file);
}

}  // namespace

void TfrmOperatori::loadAppPanel() {
  Guard([&] {
    regdata::UtenteApp u;
    // When no user is found the panel keeps what it holds.
    if (!regdata::LeggiUtenteApp(q_.FieldByName("ID_UTENTE_ACC_APP").asInteger(), u)) return;
    // This stored flag is only provisional: applySuspensionRule at the end overwrites it with the
    // state worked out from the suspension date, which must therefore be loaded before that call.
    eAttivoUtenteApp->setText(u.attivo);
    dtpDataAttivaAPP->setDate(u.attivazione);
    eDataAttivaAPP->setText(dtpDataAttivaAPP->isBlank() ? QString() : DataTesto(dtpDataAttivaAPP->date()));
    dtpDataSospAPP->setDate(u.sospensione);
    eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : DataTesto(dtpDataSospAPP->date()));
    eUtenteAPP->setText(u.utente);
    ePwdAPP->setText(u.password);
    // The stored enabling days stay as they are.
    for (auto [ts, e, d] : {std::tuple{tsAbilitaMeteo, eAbilitaMeteo, u.abilitaMeteo},
                            std::tuple{tsAbilitaAlert, eAbilitaAlert, u.abilitaAlert}}) {
      // The enabling day doubles as the flag: a valid date means on, no date means off.
      ts->setOn(d.isValid());
      e->setText(DataTesto(d));
    }
    applySuspensionRule();
  });
}

void TfrmOperatori::eMailExit() {
  // Proposes the e-mail as the app user name only while that is empty, so a name already there is
  // not replaced.
  if (!eUtenteAPP->text().isEmpty() || text("EMAIL").isEmpty()) return;
  if (!StartEditing()) return;
  eUtenteAPP->setText(text("EMAIL"));
}

// Keeps switch, stored "1" or "0", colour and icon in step. The flag is up around setOn so that a
// signal from it cannot reach tsAttivoUtenteAppClick and change the suspension date.
void TfrmOperatori::setAppActive(bool on) {
  changeDtSospAPP = true;
  tsAttivoUtenteApp->setOn(on);
  changeDtSospAPP = false;
  eAttivoUtenteApp->setText(on ? "1" : "0");
  lbAttivoAPP->setStyleSheet(on ? "color: green;" : "color: red;");
  setIcon(ui->imgAttivoAPP, on ? "Ok.png" : "Ko.png");
}

void TfrmOperatori::applySuspensionRule() {
  // A blank picker is passed as a null date, meaning no suspension.
  setAppActive(AppUserActive(dtpDataSospAPP->isBlank() ? QDate() : dtpDataSospAPP->date()));
}

void TfrmOperatori::btAbilitaAPPClick() {
  // Only an operator without a login gets these starting values. They stay in the panel until
  // saveAppLogin runs on confirmation.
  if (text("ID_UTENTE_ACC_APP").isEmpty()) {
    setAppActive(true);
    DTPFormatData(dtpDataAttivaAPP);
    dtpDataAttivaAPP->setDate(QDate::currentDate());
    eDataAttivaAPP->setText(DataTesto(QDate::currentDate()));
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
    eUtenteAPP->setText(text("EMAIL"));
  }
  gbAPP->setVisible(true);
}

// Despite its name, oldPwdUT holds the user name as it was on entry, for the check on leaving.
void TfrmOperatori::eUtenteAPPEnter() { oldPwdUT = eUtenteAPP->text(); }

void TfrmOperatori::eUtenteAPPExit() { CheckAppUserName(eUtenteAPP, oldPwdUT); }

void TfrmOperatori::ePwdAPPExit() { CheckAppPassword(ePwdAPP); }

void TfrmOperatori::tsAttivoUtenteAppClick() {
  if (changeDtSospAPP) return;
  const bool on = tsAttivoUtenteApp->isOn();
  setAppActive(on);
  // Switching on removes the suspension; switching off suspends from today.
  if (on) {
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
  } else {
    DTPFormatData(dtpDataSospAPP);
    dtpDataSospAPP->setDate(QDate::currentDate());
    eDataSospAPP->setText(DataTesto(QDate::currentDate()));
  }
}

void TfrmOperatori::notificationClick(plat::ToggleSwitch* ts) {
  QLineEdit* e = ts == tsAbilitaMeteo ? eAbilitaMeteo : eAbilitaAlert;
  // Switching off and on again replaces the earlier enabling day with today.
  e->setText(ts->isOn() ? DataTesto(QDate::currentDate()) : QString());
}

void TfrmOperatori::notificationLabelDblClick(plat::ToggleSwitch* ts) {
  StartEditing();
  ts->setOn(false);
  (ts == tsAbilitaMeteo ? eAbilitaMeteo : eAbilitaAlert)->clear();
}

void TfrmOperatori::lbDataAttivaAPPDblClick() {
  StartEditing();
  dtpDataAttivaAPP->clear();
  eDataAttivaAPP->clear();
}

void TfrmOperatori::lbDataSospAPPDblClick() {
  dtpDataSospAPP->clear();
  eDataSospAPP->clear();
  // Without a suspension date the login counts as active again, whereas clearing the activation
  // date changes no state.
  setAppActive(true);
}

void TfrmOperatori::dtpDataSospAPPCloseUp() {
  eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : DataTesto(dtpDataSospAPP->date()));
  applySuspensionRule();
}

// Reads the text edits, not the pickers or switches, so a handler that moves one of those must
// update its text too. The order of the values must match the structure they fill.
void TfrmOperatori::saveAppLogin() {
  SalvaLoginOperatore(q_, DBCAziendaNome->keyValue(),
                      {eUtenteAPP->text(), ePwdAPP->text(), eAttivoUtenteApp->text(), eDataAttivaAPP->text(),
                       eDataSospAPP->text(), eAbilitaMeteo->text(), eAbilitaAlert->text()});
}
