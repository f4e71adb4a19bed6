/*
 * Ties the columns of TIPO_ALERT to the fields of TipoAlertRow in one map, which reading,
 * inserting, data set posts and deletion share. Own and RemoveCurrent work through a caller's data
 * set, while AddSystemTypes reads and inserts rows directly.
 */
#include "TipoAlertRows.h"

#include <QSet>

#include "AlertTypes.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace tipoalertrows {

namespace {

using R = TipoAlertRow;

// Built on first use and then shared. The key ID stands apart from the other columns; a new column
// needs both a field in the row and an entry here.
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<R>(q, Table()); }

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

int AddSystemTypes(const rowtable::On& on) {
  QSet<int> has;
  for (const R& r : Table().read({}, {}, on)) has.insert(r.id);
  int added = 0;
  for (const alerttypes::TypeInfo& t : alerttypes::All()) {
    // Matched by identifier alone, so a renamed type still counts as present. With system types 1,
    // 2 and 3 and an account holding 1 and 3, just 2 is inserted and the result is 1.
    if (!t.system || has.contains(t.id)) continue;
    R r;
    r.id = t.id;
    r.nome = QString::fromUtf8(t.nome);
    r.tabella = QString::fromUtf8(t.tabella);
    r.ggPrima = t.ggPrima;
    r.ggUltimoAlert = t.ggUltimoAlert;
    // Without a text the field stays null and is stored as NULL, as are sendMail1, sendMsg1 and
    // sendCall, which are not filled here.
    if (t.sendMail2) r.sendMail2 = QString::fromUtf8(t.sendMail2);
    if (t.sendMsg2) r.sendMsg2 = QString::fromUtf8(t.sendMsg2);
    Table().insert(r, on);
    ++added;
  }
  return added;
}

}  // namespace tipoalertrows
