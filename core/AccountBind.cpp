/*
 * Ties a data set to one account: the statement must name the parameter before a value is bound to
 * it, and new rows later take that bound value.
 */
#include "AccountBind.h"

#include <QRegularExpression>

#include "DbQuery.h"
#include "Session.h"

namespace accsql {

bool NamesAccount(const QString& sql) {
  // The word boundary keeps longer names out: :account matches, :ACCOUNT_ID does not.
  static const QRegularExpression re(QStringLiteral(":ACCOUNT\\b"), QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

void Bind(plat::DbQuery& q, int account) {
  if (!NamesAccount(q.SQL()))
    throw plat::DbError(QStringLiteral("Istruzione senza la condizione sull'account: ") + q.SQL());
  q.ParamByName(QStringLiteral("ACCOUNT")).setAsInteger(account);
}

void FillNewRowsAccount(plat::DbQuery& q) {
  q.setNewRowFill([](plat::DbQuery& d) {
    const plat::DbField account = d.FindField(QStringLiteral("ACCOUNT"));
    plat::DbConnection* conn = d.connection();
    if (!account.valid() || d.updateTable().isEmpty() || !conn || !conn->Connected()) return;
    // The result's ACCOUNT field can come from a joined table, so the update table's own columns
    // decide.
    if (!conn->tableColumns(d.updateTable().toUpper()).contains(QStringLiteral("ACCOUNT"))) return;
    // Looked up as the row is filled, so a later Bind counts.
    const plat::DbParam* bound = d.FindParam(QStringLiteral("ACCOUNT"));
    account.setValue(bound && !bound->value.isNull() ? bound->value : QVariant(AccountUtente));
  });
}

}  // namespace accsql
