#include "Session.h"

#include "DbQuery.h"

void CustomOpenQuery(plat::DbQuery& SQLToOpen) {
  // The account is the helper's to bind: read unbound, the statement would
  // find no row at all instead of failing.
  const plat::DbParam* p = SQLToOpen.FindParam("ACCOUNT");
  if (p && p->value.isNull() && !SQLToOpen.bindsBeforeRead())
    throw plat::DbError("Istruzione aperta senza l'account legato: " + SQLToOpen.SQL());
  SQLToOpen.Open();
}
