#include "ChartRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "Session.h"

namespace chartrows {

namespace {

const rowtable::Table<ChartRow>& TheTable() {
  using R = ChartRow;
  static const rowtable::Table<R> t("CHART_APPO", {"ID", &R::id},
                                    {
                                        {"NOMECH", &R::nomech},
                                        {"DATA_INIZIO", &R::dataInizio},
                                        {"DATA_FINE", &R::dataFine},
                                        {"OPERATORI", &R::operatori},
                                        {"ATTREZZATURA", &R::attrezzatura},
                                        {"TRATTRICI", &R::trattrici},
                                        {"LEVELCH", &R::levelch},
                                        {"LEVELCH_OP", &R::levelchOp},
                                        {"LEVELCH_ATR", &R::levelchAtr},
                                        {"LEVELCH_TR", &R::levelchTr},
                                        {"TIPO_COLTURA", &R::tipoColtura},
                                        {"VALORE", &R::valore},
                                    });
  return t;
}

// Whoever rebuilds the account's chart holds the account's own row until its
// work ends. With no rows yet there is nothing else a second computer would
// wait on, and both would write theirs into the one chart.
void HoldAccount() {
  if (!accsql::Scalar("SELECT ID FROM ACCOUNT WHERE ID = :ACCOUNT WITH LOCK").isNull()) return;
  const QString n = QString::number(AccountUtente);
  try {
    accsql::Exec("INSERT INTO ACCOUNT (ID, CODICE, NOME, PASSWD) VALUES (:ACCOUNT, :N, :N, :N)", {{"N", n}});
  } catch (const plat::DbError& e) {
    // Another user wrote the row meanwhile, and holds it or held it.
    if (!e.text().contains("PK_ACCOUNT")) throw;
    throw plat::DbError(QString::fromUtf8("Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi.\n(") +
                        e.text() + ")");
  }
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Clear() {
  HoldAccount();
  TheTable().remove({});
}

void Insert(const ChartRow& r) {
  ChartRow w = r;
  TheTable().insert(w);
}

void Replace(const std::vector<ChartRow>& rows) {
  AtomicWork work;
  Clear();
  rowtable::Table<ChartRow>::Inserter in(TheTable());
  for (const ChartRow& r : rows) in.insert(r);
  work.commit();
}

}  // namespace chartrows
