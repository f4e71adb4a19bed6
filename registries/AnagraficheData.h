#pragma once
// What the registry hub reads and deletes: its own list queries, the
// deletion rules of each registry, the operators' summary and the four
// prints. Windowless, so that tests call them directly.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "AnagraficheRules.h"

namespace plat {
class DbQuery;
}

// Names of the hub's list queries (declared by RegisterAnagraficheQueries).
inline constexpr const char* kSQLAttrezzature = "SQLAttrezzature";  // machines with their companies
inline constexpr const char* kSQLHardware = "SQLHardware";              // devices with company and place
inline constexpr const char* kSQLManu = "SQLManu";                      // maintenance invoices of a machine
inline constexpr const char* kSQLAtr40 = "SQLAtr40";                    // machines with a portal login
inline constexpr const char* kSQLATR = "SQLATR";                        // equipment summary, owned and lent
inline constexpr const char* kSQLAnaOpe = "SQLAnaOpe";                  // operators list print
inline constexpr const char* kSQLCliForStampa = "SQLAnagCliForStampa";  // customers and suppliers print

void RegisterAnagraficheQueries();

namespace anag {

// ---- deletion rules, each on the current row of its query; true when the row went
bool DeleteAzienda(plat::DbQuery& q);
bool DeleteOperatore(plat::DbQuery& q);
bool DeleteCliForHub(plat::DbQuery& q);
bool DeleteAttrezzatura(plat::DbQuery& q);
bool DeleteVarieta(plat::DbQuery& q);
// The crop type's one deletion (with its varieties and phases, refused while in use); the lists read again.
bool DeleteTipoColtura(plat::DbQuery& q);
bool DeleteAvversita(plat::DbQuery& q);
// Every phase of the crop type of the current phase, this account only.
bool DeleteFasiDelTipo(plat::DbQuery& fasi, const QString& nomeTipoColtura);
bool DeleteHardware(plat::DbQuery& q);

// ---- the operators' summary: its lines for the company and state chosen
QStringList BuildOperatorSummary(std::optional<int> azienda, Stato stato, const QDate& today);

// ---- prints; an empty pdf previews, otherwise the PDF is written there.
// False when nothing was printed (no rows: the message is shown).
struct OperatorPrintChoice {
  Stato stato = Stato::Tutti;
  std::optional<int> azienda, stabilimento;
  QString tipo;
  bool tutti = false;   // "Tutti gli Operatori"
  int selectedId = 0;   // the operator of the grid
};
bool PrintOperatori(const OperatorPrintChoice& c, const QDate& today, const QString& pdf);
// Opens q on the credentials sheet's row of one operator; false without app user.
bool OpenCredenziali(plat::DbQuery& q, int operatorId);
bool PrintCredenziali(int operatorId, const QString& pdf);
bool PrintRiepilogoATR(const QString& filter, const QString& pdf);
bool PrintCliFor(const QString& pdf);

// ---- documents of a machine: a due date (and amount) of the current document
// of docs goes into the machine's row of q, stored at once. True when written.
bool TransferMachineDeadline(plat::DbQuery& docs, plat::DbQuery& q);

}  // namespace anag
