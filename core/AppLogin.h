#pragma once
// The mobile-app login of a contractor firm or of an operator: one user row in
// the accounts database, one with the same ID in the main database, and one
// access row (account, user) in each. The four rows are written together or
// not at all.
#include <QDate>
#include <QString>
#include <QVariant>

class QLineEdit;

struct AppLoginData {
  QVariant userId;          // the stored app user id; null for a new login
  int companyId = 0;        // AZIENDA of the user rows
  QString owner;            // the name the incomplete-data message shows
  QString tipoUtente = "AZIENDA";
  QString userName, password;
  QString nome, nomeBreve, indirizzo, cap, localita, provincia, telefono;
  bool attivo = true;
  QDate dataAttivazione, dataSospensione;  // null: none
  // An operator's login also carries its company on the accounts row and the
  // days its notifications were enabled (null: off).
  bool operatorFields = false;
  QDate abilitaMeteo, abilitaAlert;
};

// The app user is active while the suspension date is blank or later than today.
bool AppUserActive(const QDate& suspension, const QDate& today = QDate::currentDate());

// Writes the login; both transactions are started before the first write and
// committed together, any failure rolls both back (with its message shown).
// The accounts database commits after the main one: when its commit fails the
// main rows just written are put back as they were.
// A name that another user holds, letter case aside, is refused before any
// write. Returns the user id now linking the four rows, 0 when nothing was written.
int aggiornaUtenteAPP(const AppLoginData& d);

// The app panel's checks on leaving its edits. A user name that another
// login already uses is refused and emptied (onEnter: the name when the edit
// was entered, left alone); a password under 8 characters is refused and emptied.
void CheckAppUserName(QLineEdit* e, QString& onEnter);
void CheckAppPassword(QLineEdit* e);
