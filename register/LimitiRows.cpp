/*
 * Stores and deletes municipal limits through one table description and one transaction wrapper on
 * the municipalities connection. Save checks the row against that description, then updates by
 * municipality and statement and inserts when no row matched. Remove deletes by key and account,
 * first comparing the stored row with the one the caller read, if given. Both run inside InWork,
 * so an exception rolls the work back before it reaches the caller.
 */
#include "LimitiRows.h"

#include "DBData.h"
#include "DbQuery.h"
#include "RowCheck.h"

namespace limitirows {

namespace {

// The columns and their limits; the statements are this file's own, as the
// table has no account to bind.
const rowtable::Table<LimiteRow>& Table() {
  using L = LimiteRow;
  static const rowtable::Table<L> t("LIMITI_COMUNE_INDPER", {"ID", &L::id},
                                    {
                                        {"COD_NAZIONALE_COMUNE", &L::codNazionaleComune, "Comune"},
                                        {"INDICAZIONE_DI_PERICOLO", &L::indicazioneDiPericolo},
                                        {"SIGLA_IP", &L::siglaIp, "Indicazione di Pericolo"},
                                        {"DATA_INS", &L::dataIns},
                                        {"ACCOUNT_INSERIMENTO", &L::accountInserimento},
                                    });
  return t;
}

rowtable::On Comuni() { return {&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI}; }

// fn's statements committed together, or none of them.
template <class F>
auto InWork(F&& fn) {
  // A transaction already active is joined, and the commit or rollback below ends it too, so
  // statements pending on it share this outcome.
  plat::DbTransaction& tr = MDBData->FDTransactionCOMUNI;
  if (!tr.Active()) tr.StartTransaction();
  try {
    auto result = fn(MDBData->FDConnectionCOMUNI, tr);
    tr.Commit();
    return result;
  } catch (...) {
    if (tr.Active()) tr.Rollback();
    throw;
  }
}

int Run(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql, const QVariantMap& params) {
  plat::DbQuery q(&conn, &tr);
  q.setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.ExecSQL();
  return q.RowsAffected();
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Save(const QString& codComune, int indPericolo, const QString& sigla, int account) {
  const auto& t = Table();
  LimiteRow r{0, codComune, indPericolo, sigla, QDateTime::currentDateTime(), account};
  // Checked before InWork, so a refused value starts no write.
  t.check(r, Comuni());
  InWork([&](plat::DbConnection& conn, plat::DbTransaction& tr) {
    QVariantMap p = t.values(r);
    // Run binds every entry of the map and the update has no :ID, so the key returns only for the
    // insert.
    p.remove("ID");
    const int n = Run(conn, tr,
                      "UPDATE LIMITI_COMUNE_INDPER SET SIGLA_IP = :SIGLA_IP, DATA_INS = :DATA_INS,"
                      " ACCOUNT_INSERIMENTO = :ACCOUNT_INSERIMENTO WHERE COD_NAZIONALE_COMUNE = :COD_NAZIONALE_COMUNE"
                      " AND INDICAZIONE_DI_PERICOLO = :INDICAZIONE_DI_PERICOLO",
                      p);
    if (n == 0) {
      p.insert("ID", rowtable::detail::NextId(Comuni(), "GEN_LIMITI_COMUNE_INDPER_ID"));
      Run(conn, tr,
          "INSERT INTO LIMITI_COMUNE_INDPER (" + t.names().join(", ") + ") VALUES (:" + t.names().join(", :") + ")",
          p);
    }
    // InWork keeps fn's result in a variable, so the lambda must return a value; Save ignores it.
    return n;
  });
}

int Remove(int id, int account, const QVariantMap* read) {
  return InWork([&](plat::DbConnection& conn, plat::DbTransaction& tr) {
    // The table has no account: the row is held by its key alone.
    if (read) plat::CheckRowUnchanged(conn, Table().name(), "ID", id, QVariant(), *read, plat::RowChanged::Deleting);
    // Another account's row matches nothing here and gives 0.
    return Run(conn, tr, "DELETE FROM LIMITI_COMUNE_INDPER WHERE ID = :ID AND ACCOUNT_INSERIMENTO = :ACC",
               {{"ID", id}, {"ACC", account}});
  });
}

}  // namespace limitirows
