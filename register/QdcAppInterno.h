#pragma once
// What the files of the app treatment share: the conditions on its events and
// the check of those events.
#include <QString>
#include <QStringList>

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

namespace qdcapp {

// Planned rows of the group, of the account.
inline constexpr char kGruppo[] =
    " e.TRATTAMENTO_PROGRAMMATO IN (SELECT g.ID FROM TRATTAMENTI_PROG g"
    " WHERE g.ACCOUNT = :ACCOUNT AND g.TP_T_RAGGRUPPAMENTO = :KEY)";

// Presence events of the treatment: not imported, not cancelled.
inline constexpr char kPresenze[] =
    " e.TIPO_EVENTO IN (900, 901) AND e.TP_IMPORTATO IS NULL"
    " AND e.DATA_ELIMINAZIONE IS NULL AND";

// Events of the group not yet imported that cannot be true, one line each.
QStringList EventiNonPlausibili(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& key);

}  // namespace qdcapp
