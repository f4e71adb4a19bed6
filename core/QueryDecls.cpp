/*
 * Keeps two separate catalogues of query declarations, for data and for reports, in which a name
 * is unique regardless of case.
 */
#include "QueryDecls.h"

namespace {
std::vector<QueryDecl>& dataCatalog() {
  // Created at first use, so registering works even from another file's static initialisation.
  static std::vector<QueryDecl> c;
  return c;
}

std::vector<QueryDecl>& reportCatalog() {
  static std::vector<QueryDecl> c;
  return c;
}
}  // namespace

void RegisterQueryDecls(const std::vector<QueryDecl>& decls) {
  for (const QueryDecl& d : decls) {
    bool replaced = false;
    for (QueryDecl& e : dataCatalog())
      if (e.name.compare(d.name, Qt::CaseInsensitive) == 0) {
        // Replaced in place: the entry keeps its position and the last registration wins.
        e = d;
        replaced = true;
      }
    if (!replaced) dataCatalog().push_back(d);
  }
}

const std::vector<QueryDecl>& RegisteredQueryDecls() { return dataCatalog(); }

void RegisterReportQueryDecls(const std::vector<QueryDecl>& decls) {
  for (const QueryDecl& d : decls) {
    bool replaced = false;
    for (QueryDecl& e : reportCatalog())
      if (e.name.compare(d.name, Qt::CaseInsensitive) == 0) {
        // A declaration without text does not undo a subsystem's text.
        if (!d.sql.isEmpty() || e.sql.isEmpty()) e = d;
        // Set even when the old text was kept, or the name would be appended twice.
        replaced = true;
      }
    if (!replaced) reportCatalog().push_back(d);
  }
}

const std::vector<QueryDecl>& RegisteredReportQueryDecls() { return reportCatalog(); }
