/*
 * Works out the next free-looking text code and remembers, per table, which codes the program
 * itself proposed. The memory lives in this process only.
 */
#include "CodeProposals.h"

#include <QHash>
#include <QSet>

namespace codes {

namespace {

QHash<QString, QSet<QString>>& proposals() {
  static QHash<QString, QSet<QString>> codes;
  return codes;
}

}  // namespace

QString NextCode(const QString& prefix, const QStringList& used) {
  // The numeric maximum, so that codes keep counting past 9999.
  qlonglong top = 0;
  // The prefix match is case-sensitive. With prefix "AZ", the codes "AZ0003", "AZ12" and "AZ1B"
  // give "AZ0013"; with none used, the count starts at "AZ0001".
  for (const QString& code : used) {
    if (!code.startsWith(prefix)) continue;
    const QString tail = code.mid(prefix.size()).trimmed();
    bool ok = false;
    const qlonglong n = tail.toLongLong(&ok);
    // toLongLong accepts a sign, so without this test "AZ+7" would count as 7.
    if (ok && n > top && !tail.startsWith('-') && !tail.startsWith('+')) top = n;
  }
  return prefix + QString::number(top + 1).rightJustified(4, '0');
}

void NoteProposed(const QString& table, const QString& code) {
  if (!code.trimmed().isEmpty()) proposals()[table.toUpper()].insert(code.trimmed());
}

bool Proposed(const QString& table, const QString& code) {
  // value() gives an empty set for an unknown table and adds no entry.
  return proposals().value(table.toUpper()).contains(code.trimmed());
}

void ForgetProposed(const QString& table, const QString& code) { proposals()[table.toUpper()].remove(code.trimmed()); }

bool TakenAtSave(const QString& table, const QString& shown) {
  return shown.trimmed().isEmpty() || Proposed(table, shown);
}

}  // namespace codes
