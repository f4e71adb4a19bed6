#include "Session.h"

#include "DbQuery.h"

void CustomOpenQuery(plat::DbQuery& SQLToOpen) {
  // Bound on an open data set too, for its next Refresh: Reopen would read it again at once.
  if (plat::DbParam* p = SQLToOpen.FindParam("ACCOUNT")) p->setAsInteger(AccountUtente);
  SQLToOpen.Open();
}
