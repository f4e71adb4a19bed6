#include "LavoDelete.h"

#include <QStringList>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "EditedRows.h"
#include "Guard.h"
#include "HoursRows.h"
#include "Messages.h"
#include "StockMoveRows.h"

namespace {

// Thrown inside the transaction so that nothing of the work is deleted.
struct Invoiced {
  QString documents;
};

// The tables of a work's rows and the column holding its code.
const std::pair<const char*, const char*> kWorkTables[] = {{"LAVORAZIONI", "RAGGRUPPAMENTO"},
                                                           {"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"},
                                                           {"LAVO_PRODOTTI", "LAVO_RAGGRUPPAMENTO"},
                                                           {"MOVI_PRODOTTI", "RAGGRUPPA_DOC"}};

}  // namespace

WorkRowsRead ReadLavorazioneAndConnected(const QString& RaggruppaValue) {
  WorkRowsRead read;
  const QString code = RaggruppaValue.trimmed();
  if (code.isEmpty()) return read;
  for (const auto& [table, column] : kWorkTables) read.insert(table, editedrows::StoredRows(table, column, code, {}));
  return read;
}

bool deleteLavorazioneAndConnected(const QString& RaggruppaValue, const WorkRowsRead& read) {
  const QString code = RaggruppaValue.trimmed();
  // Hours entered without a work carry no code: an empty one names no work.
  if (code.isEmpty()) return true;
  const QVariantMap key{{"R", code}};
  QString invoiced;
  const bool done = Guard([&] {
    try {
      AtomicWork work;
      // Rows another user changed, added or deleted since the person was asked stay, every one.
      for (const auto& [table, column] : kWorkTables)
        editedrows::GroupUnchanged(table, column, code, read.value(table), plat::RowChanged::Deleting);
      // Invoiced hours stay where they are; any left under the code refuse the
      // whole delete (an invoice written meanwhile is seen here too).
      hoursrows::DeleteEmployees(" AND LAVO_RAGGRUPPAMENTO = :R AND NDOC_INT_TER IS NULL", key);
      const QString docs =
          accsql::Scalar("SELECT LIST(DISTINCT NDOC_INT_TER, ', ') FROM ORE_OPERATORI"
                         " WHERE ACCOUNT = :ACCOUNT AND LAVO_RAGGRUPPAMENTO = :R",
                         key)
              .toString();
      if (!docs.isEmpty()) throw Invoiced{docs};
      accsql::Exec("DELETE FROM LAVO_PRODOTTI WHERE ACCOUNT = :ACCOUNT AND LAVO_RAGGRUPPAMENTO = :R", key);
      stockmoverows::RemoveOfWork(code);
      // The work's own rows (LAVORAZIONI).
      hoursrows::DeleteContractors(" AND RAGGRUPPAMENTO = :R", key);
      work.commit();
    } catch (const Invoiced& i) {
      invoiced = i.documents;
    }
  });
  if (!invoiced.isEmpty()) {
    plat::MessageDlg("La Lavorazione " + code + " NON può essere cancellata:\r\n"
                     "le sue ore sono già state fatturate (documento interno " + invoiced + ").\r\n"
                     "Nessun dato è stato cancellato.",
                     plat::MsgType::Error, plat::mbOK);
    return false;
  }
  return done;
}
