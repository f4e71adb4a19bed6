#pragma once
// What the weather window reads from the main database of the current
// account: its places and a place's coordinates. Database errors reach the
// caller as plat::DbError.
#include <QString>
#include <QVariant>
#include <optional>

// The places by name, as ID and NOME.
QString LuoghiMeteoSQL();
// The condition of a place's active stations (:LUOGO) in HARDWARE.
QString StazioniAttiveWhere();
// The places with an active station, by name, as ID and NOME.
QString LuoghiConStazioniSQL();

// A place's coordinates as stored (null when not given) and its locality.
struct CoordinateLuogo {
  QVariant lat, lng;
  QString localita;
};
// nullopt for a place the account does not have.
std::optional<CoordinateLuogo> LeggiCoordinateLuogo(int luogo);
