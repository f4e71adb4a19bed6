#pragma once
// Stands in for the mobile app: writes EVENTO rows into a main database as the
// app does (check-ins and check-outs at a place, withdrawals, conclusions),
// with or without a position, valid or cancelled.
#include <QDateTime>
#include <QVariant>

#include "DbConnection.h"

namespace testsupport {

struct AppEvent {
  int account = 100;
  int tipo = 900;  // 900/901 presence, 701 withdrawal, 702 conclusion
  int utente = 0;
  QDateTime quando;
  QVariant luogo;
  QVariant tp;             // TRATTAMENTO_PROGRAMMATO
  QVariant fitofarmaco;    // 701
  QVariant fertilizzante;  // 701
  QVariant quantita;       // 701; the app may leave it null
  QVariant tipoLavorazione = 101;
  bool posizione = true;   // false: entered by hand, no LAT/LNG
  bool annullato = false;  // DATA_ELIMINAZIONE set
};

// Inserts the event and returns its ID.
int InsertAppEvent(plat::DbConnection& c, const AppEvent& e);

}  // namespace testsupport
