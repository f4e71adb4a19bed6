#pragma once
// The text codes an editor proposes for a new record before its save: the
// record takes its own at the save (Codes.h), this one while still free.
#include <QString>
#include <QStringList>

namespace codes {

// The next text code after the codes used: prefix and one more than the
// highest number after it, at least four digits; codes whose tail is not a
// number do not count.
QString NextCode(const QString& prefix, const QStringList& used);

// The codes this program proposed for new records of a table (GetCodice): a
// code typed by the person or copied from another record is not one of them.
void NoteProposed(const QString& table, const QString& code);
bool Proposed(const QString& table, const QString& code);
// A proposed code the save has stored (or given up for another).
void ForgetProposed(const QString& table, const QString& code);
// Whether a new record of table with the code shown takes its code at the
// save: one the program proposed, or none at all.
bool TakenAtSave(const QString& table, const QString& shown);

}  // namespace codes
