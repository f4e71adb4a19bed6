#pragma once
// What the record editors share: key filters and letter case of edits, the
// checks a record passes before its editor closes, the list of missing
// information, and the removal of a record with its documents.
#include <QHash>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "DbEdits.h"
#include "DbQuery.h"

namespace reg {

// Keys of a decimal edit: digits, comma, backspace, tab; a point becomes a
// comma. A paste is left to the edit's own check of the value.
void InstallFloatKeyFilter(QLineEdit* edit);
// Keys of a whole-number edit: digits, backspace, tab.
void InstallDigitKeyFilter(QLineEdit* edit);
// Typed or pasted letters are turned upper or lower case.
void ForceUpperCase(QLineEdit* edit);
void ForceLowerCase(QLineEdit* edit);

// What each column of a table holds: characters of a text column, the
// largest absolute value of a number column.
struct ColumnLimit {
  int chars = -1;
  double maxAbs = -1;
};
QHash<QString, ColumnLimit> ColumnLimits(plat::DbConnection& conn, const QString& table);
// "- label: massimo N caratteri\r\n" for each text of the current record
// longer than its column, "- label: valore troppo grande\r\n" for each number
// its column cannot hold (labels by field; the field name otherwise).
QString InvalidValueLines(plat::DbQuery& q, const QHash<QString, QString>& labels);

// Data-aware edits of the window whose text is not a value of their field
// (a number pasted with letters): each shows its message and gets its
// stored value back. True when one was found.
bool RejectInvalidEdits(QWidget* form);

// The error box of a record that cannot be stored yet; the window stays open.
void ShowMissingInfo(const QString& lines);
void ShowInvalidValues(const QString& lines);

// "Vuoi DAVVERO ANNULLARE le modifiche effettuate?": true on yes.
bool AskCancelChanges();

// Removes the record's pictures and documents after the one question of
// deleteDocsAndImg; a table without companies names its pictures with 0.
bool DeleteRecordFiles(plat::DbQuery& q, const QString& table, const QString& description);
// After the one question of deleteDocsAndImg, deletes the current row of q
// with its documents, their alerts and its alerts in one transaction; cached
// pictures and documents go only after the commit. On a database error
// (shown) nothing is removed and q is re-read.
bool DeleteRecordWithFiles(plat::DbQuery& q, const QString& table, const QString& description);
// Deletes the current row of a shared query and commits; a database error is
// shown and the row stays.
bool DeleteCurrentRow(plat::DbQuery& q);

}  // namespace reg
