#pragma once
// Which rows of other tables name a record, one list per table, and the one
// deletion every window runs for such a record: a record still named is
// refused before anything is written, so no list, total or print is left
// pointing at nothing.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace inuse {

inline const QString kBusy = QStringLiteral("ID movimentato.\r\nEliminazione Impossibile.");

struct Use {
  QString table, column;
  bool list = false;  // a comma list of identifiers, four-digit or plain
};

// The columns naming records of table (OPERATORI, TIPOLAVO, ATTREZZATURE,
// HARDWARE, ANACLIFOR); empty for a table no other names.
QList<Use> UsesOf(const QString& table);

// The first column whose rows of the current account name the record.
// Columns missing from an older database are skipped. Raises plat::DbError.
std::optional<Use> FirstUse(const QString& table, int id);

struct Deletion {
  QString table;
  int id = 0;
  // Asked as "Cancellando <description> ... i Documenti e Immagini" when no
  // question of the caller's own is given.
  QString description;
  QString question{};
  // The record as the list showed it (empty: not compared): one another user
  // changed since is refused and kept, and the user is told.
  QVariantMap read{};
  // The owner's delete of the row, in the deletion's work; without it
  // nothing is deleted.
  std::function<void()> remove{};
};

// The record of the current account (one the list showed, in read, and
// another user deleted meanwhile is told), refused with kBusy while named; else,
// after one question, deleted with its documents, their alerts, its alerts in
// one transaction and its cached pictures after the commit. True when it went.
bool DeleteRecord(const Deletion& d);

}  // namespace inuse
