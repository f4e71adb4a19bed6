#pragma once
// Look-ups of the reasons and customers tabs on the main database, restricted
// to the current account, every value bound. Database errors reach the
// caller as plat::DbError.
#include <QString>

namespace conta {

// A reason of the account with exactly this description (letter case counts).
bool CausaleEsistente(const QString& descrizione);
// Document lines name the reason.
bool CausaleUsata(int id);

}  // namespace conta
