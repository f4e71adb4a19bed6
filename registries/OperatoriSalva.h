#pragma once
// The steps of the operator editor that write: a new row's first values, an
// expiry as its alert, the operator's login to the mobile app. Each works on
// the editor's current row of SQLOperatori.
#include <QDate>
#include <QString>
#include <QVariant>

namespace plat {
class DbQuery;
}

// A new row: the picture's format and its id, reserved now so
// that pictures, documents and alerts of two users never share one. Throws
// plat::DbError.
void PreparaNuovoOperatore(plat::DbQuery& q);

// An expiry as the alert of its kind for the operator's company; the
// licence's also dates the licence documents. Throws plat::DbError.
void SalvaScadenzaOperatore(plat::DbQuery& q, int tipoAlert, const QDate& data, const QVariant& azienda);

// The app panel as the window shows it: dates as "dd/MM/yyyy" or empty,
// attivo "1", "0" or empty.
struct PannelloApp {
  QString utente, password, attivo, attivazione, sospensione, abilitaMeteo, abilitaAlert;
};
// Writes the login when the row has one or the panel names a user and a
// password, and links the row to the login written. A failure is shown and
// leaves the row as it was.
void SalvaLoginOperatore(plat::DbQuery& q, const QVariant& azienda, const PannelloApp& p);
