#pragma once
// Writing, totalling and deleting hours rows of the current account:
// ORE_OPERATORI for employees, LAVORAZIONI for contractors.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

namespace ore {

struct HoursEntry {
  bool contractors = false;
  int chi = 0;               // operator, or contractor farm
  int aziendaCheEsegue = 0;  // operator's farm, or the contractor farm
  int aziendaDove = 0;
  int tipoLavo = 0;
  QDate day;
  QString in, out, in2, out2;
  int persons = 1;
  QString rate1, rate2;      // cost/pay per hour, or price per hectare/hour ("" = none)
  QString raggruppa;         // group code of an employee's row
  QList<int> luoghi, poderi, appezzamenti;
};

// Inserts (modifyId 0) or modifies the row; returns the message to show, empty
// when written. Nothing is written when a message is returned. read: the
// row's columns as the editor listed them; a row another user changed or
// deleted since is not overwritten (plat::RowChanged is thrown).
QString SaveHours(const HoursEntry& e, int modifyId = 0, const QVariantMap* read = nullptr);
inline const char* kDuplicateModify =
    "Orario già Inserito in un'altra riga dello stesso giorno\r\nModifica NON eseguita.";

struct HoursTotals {
  int minutes = 0;
  double first = 0, second = 0;  // cost and pay, or the two prices
};
// Totals of a period; chi 0 for everyone; kind "" / LAV / CAS / MAL / FER.
HoursTotals LoadHoursTotals(bool contractors, int chi, const QDate& from, const QDate& to, const QString& kind,
                            plat::DbConnection* c = nullptr, plat::DbTransaction* t = nullptr);

// The listed rows of a period, one statement: chi 0 for everyone, kind as above,
// origin a NOTE code ("UF", "UX", "AP", "MA", "XXX") or empty. Columns: ID, NOME_OPE,
// DATA, TIPOLAVO, ORE_GIORNO_TOT, NOTE, ORA_IN..ORA_OUT3, COSTO_GG, RETRIBUZIONE_GG
// (the two day prices for contractors), OPERATORI, ORE_GIORNO_ALL_TOT_S, CHI,
// AZIENDA_CHE_ESEGUE, AZIENDA, COSTO_ORA, RETRIBUZIONE_ORA, GRUPPO, the id lists, AZ_CHE_NOME_BREVE.
struct HoursFilter {
  bool contractors = false;
  int chi = 0;
  QDate from, to;
  QString kind, origin;
};
struct HoursListQuery {
  QString sql;
  QVariantMap params;  // every value but the account
};
// everyRow: rows whose person (operator, or contractor firm) is missing too,
// LISTED null, as the period's totals count them; the list leaves them out.
// The columns also give the crew's day (TOT_ORE, TOT_1, TOT_2: hours, cost and
// pay or the two prices, as the totals sum them).
HoursListQuery HoursListStatement(const HoursFilter& f, bool everyRow = false);
QList<QVariantMap> LoadHoursList(const HoursFilter& f, plat::DbConnection* c = nullptr,
                                 plat::DbTransaction* t = nullptr);

// Deletes one row of the account; false when it is not there. read: the row
// as listed; one changed or deleted since throws plat::RowChanged.
bool DeleteHours(bool contractors, int id, const QVariantMap* read = nullptr);

// Comma text of ids written with four digits ("0007,0012").
QString IdsText(const QList<int>& ids);

// The hours window's lists (parameter ACCOUNT): ID and caption. Work types by
// name, for contractors without the reserved ones; the contractor firms or the
// operators by name; the companies that are not contractors.
QString TipiLavoOreSQL(bool contractors);
QString OperatoriOreSQL(bool contractors);
QString AziendeDoveSQL();
// An operator's hourly cost and pay and employer (id and short name).
struct OperatorCost {
  std::optional<double> costoOra, retribuzioneOra;
  QString azienda, nomeAzienda;  // azienda empty when none
};
std::optional<OperatorCost> CostoOperatore(int id);
// A work type's prices per hectare and per hour.
struct WorkTypePrices {
  double prezzoHa = 0, prezzoOra = 0;
};
std::optional<WorkTypePrices> PrezziTipoLavo(int id);

}  // namespace ore
