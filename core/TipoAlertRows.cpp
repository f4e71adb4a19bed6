#include "TipoAlertRows.h"

#include "DbQuery.h"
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<R>(q, Table()); }

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

}  // namespace tipoalertrows
