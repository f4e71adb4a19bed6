#include "AccountBind.h"

#include <QRegularExpression>

#include "DbQuery.h"

namespace accsql {

bool NamesAccount(const QString& sql) {
  static const QRegularExpression re(QStringLiteral(":ACCOUNT\\b"), QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

void Bind(plat::DbQuery& q, int account) {
  if (!NamesAccount(q.SQL()))
    throw plat::DbError(QStringLiteral("Istruzione senza la condizione sull'account: ") + q.SQL());
  q.ParamByName(QStringLiteral("ACCOUNT")).setAsInteger(account);
}

}  // namespace accsql
