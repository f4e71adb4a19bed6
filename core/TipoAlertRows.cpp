#include "TipoAlertRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace tipoalertrows {

namespace {

using R = TipoAlertRow;

const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t("TIPO_ALERT", {"ID", &R::id},
                                    {
                                        {"NOME", &R::nome},
                                        {"TABELLA", &R::tabella},
                                        {"GG_PRIMA", &R::ggPrima},
                                        {"GG_ULTIMO_ALERT", &R::ggUltimoAlert},
                                        {"SEND_MAIL1", &R::sendMail1},
                                        {"SEND_MSG1", &R::sendMsg1},
                                        {"SEND_MAIL2", &R::sendMail2},
                                        {"SEND_MSG2", &R::sendMsg2},
                                        {"SEND_CALL", &R::sendCall},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<R>(q, Table(), [](R& r, const QVariantMap* read) {
    const auto& t = Table();
    AtomicWork work;
    if (!read) {
      t.insert(r);
    } else {
      edited::Unchanged(t.name(), r.id, *read);
      if (t.update(r) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
    }
    work.commit();
  });
}

void RemoveCurrent(plat::DbQuery& q) {
  const int id = q.FieldByName("ID").asInteger();
  AtomicWork work;
  edited::Unchanged(Table().name(), id, edited::Read(q, Table().name()), plat::RowChanged::Deleting);
  Table().remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
}

}  // namespace tipoalertrows
