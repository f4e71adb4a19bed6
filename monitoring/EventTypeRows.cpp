/*
 * Describes the columns of TIPO_EVENTO once, as pairs of column name and row field, and sends
 * inserts, updates and deletes through that single description. A data set passed to Own comes
 * back here when it posts: a row with values read earlier goes to Update, a row without them to
 * Insert. Update and both ways of deleting hand those earlier values on, so that the stored row
 * can be compared with them.
 */
#include "EventTypeRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"
#include "SegnalazioniRules.h"

namespace eventtyperows {

namespace {

const rowtable::Table<EventTypeRow>& Table() {
  using T = EventTypeRow;
  static const rowtable::Table<T> t("TIPO_EVENTO", {"ID", &T::id},
                                    {
                                        {"NOME", &T::nome},
                                        {"COLOR", &T::color},
                                        {"NOME_BREVE", &T::nomeBreve},
                                        {"TIPO_COLTURA", &T::tipoColtura},
                                        {"TIPO_EVENTO_SUCCESSIVO", &T::tipoEventoSuccessivo},
                                        {"GIORNI_RITARDO", &T::giorniRitardo},
                                    });
  return t;
}

}  // namespace

const codes::Kind& Ids() {
  static const codes::Kind k{.name = "tipo di segnalazione", .table = "TIPO_EVENTO", .column = "ID",
                             .generator = "GEN_TIPO_EVENTO_ID", .first = kPrimoTipoSegnalazione};
  return k;
}

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

// Checks the row before the transaction starts and a code is drawn. The new id goes to a copy and
// reaches the caller's row after the commit, so an insert that throws leaves that row's id as it
// was.
void Insert(EventTypeRow& row) {
  const auto& t = Table();
  t.check(row);
  AtomicWork work;
  EventTypeRow written = row;
  written.id = codes::NextId(Ids());
  t.insert(written);
  work.commit();
  row.id = written.id;
}

void Update(const EventTypeRow& row, const QVariantMap& read) {
  EventTypeRow written = row;
  rowtable::WriteAsRead(Table(), written, false, &read);
}

void Remove(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Table(), id, read); }

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<EventTypeRow>(q, Table(), [](EventTypeRow& r, const QVariantMap* read) {
    if (read)
      Update(r, *read);
    else
      Insert(r);
  });
}

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

}  // namespace eventtyperows
