#pragma once
// What the record editors share: key filters and letter case of edits, the
// readers and writers of record fields, the checks a record passes before its
// editor closes, combo items of records, gallery pictures, and the removal of
// a record with its documents.
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

#include "DbEdits.h"
#include "DbQuery.h"

class QComboBox;
class QTableView;

namespace reg {

// Keys of a decimal edit: digits, comma, backspace, tab; a point becomes a
// comma. A paste is left to the edit's own check of the value.
void InstallFloatKeyFilter(QLineEdit* edit);
// Keys of a whole-number edit: digits, backspace, tab.
void InstallDigitKeyFilter(QLineEdit* edit);
// A point typed in a decimal edit is entered as a comma; every other key
// reaches the edit, which keeps it for the save to refuse what is no number.
void InstallDecimalComma(QLineEdit* edit);
// Typed or pasted letters are turned upper or lower case.
void ForceUpperCase(QLineEdit* edit);
void ForceLowerCase(QLineEdit* edit);

// At the window's smallest size the edit still shows its whole text, and the
// grid its columns at their texts' widths (no sideways scrolling): their
// minimum widths are raised to that, never lowered.
void WideEnoughForText(QLineEdit* edit);
void WideEnoughForColumns(QTableView* grid);

// "- label: massimo N caratteri\r\n" for each text the record would write
// that is longer than its column, "- label: ammessi numeri da ... a ...\r\n"
// for each number its column cannot hold (labels by field; the field's
// caption otherwise).
QString InvalidValueLines(plat::DbQuery& q, const QHash<QString, QString>& labels);

// Links each data-aware edit of a window to its field of q.
void BindEdits(plat::DbQuery& q, std::initializer_list<std::pair<plat::DbEdit*, const char*>> edits);

// ---- reading and writing fields of the current record
// The trimmed text of a field; empty when the data set has no such field.
QString FieldText(plat::DbQuery& q, const QString& field);
// Null, or a text of blanks; true when the data set has no such field.
bool FieldBlank(plat::DbQuery& q, const QString& field);
// A flag stored as "TRUE".
bool FieldIsTrue(plat::DbQuery& q, const QString& field);
// A number; empty when null or not a number.
std::optional<double> FieldNumber(plat::DbQuery& q, const QString& field);
// An empty text is written as null.
QVariant TextOrNull(const QString& t);
QVariant CountOrNull(const std::optional<int>& n);

// Puts the current record into editing unless it is already being inserted
// or edited; false, with the error shown, when that is not possible.
bool StartEditing(plat::DbQuery& q);
// Writes a value into a field of the current record when it differs from the
// field's value, putting the record into editing first (so that a handler
// that changes nothing leaves the record as it was). Throws plat::DbError.
void SetField(plat::DbQuery& q, const QString& field, const QVariant& value);

// A text value longer than the column allows: its line, else empty.
QString TooLongLine(const QString& value, int maxLength, const QString& label);

// ---- combo items of records "0007-NAME"
// The identifier of an item (0 when it has none) and its name part (what
// follows the first "-").
int ItemId(const QString& item);
QString ItemName(const QString& item);
// Selects the item of the identifier, or nothing when no item has it; the
// select event is not fired.
void SelectItemById(QComboBox* cb, int id);

// ---- gallery pictures
// Puts a picture the user chose into a gallery of Images_DB ("COLTURA",
// "FASI_FENOLOGICHE") as baseName in lower case + ".png", the name the
// gallery is read by; other formats are converted. Uploads it as
// CustomMoveFile does; false when it was not stored.
bool StoreGalleryPicture(const QString& source, const QString& gallery, const QString& baseName,
                         const QString& dimInPixel);
// The folder the gallery pictures are chosen from: ProgramImages/Galleria/sub.
QString GalleryChoiceFolder(const QString& sub);

// ---- closing
// The edits of the window whose text their column cannot take as typed (a
// bound edit's refused text, a limited edit's text: LimitToColumn) in one
// invalid-values box, "- caption: why" each; the texts stay as typed. True
// when one was found.
bool RejectInvalidEdits(QWidget* form);
// The same for these edits alone: the part of a window one save writes.
bool RejectInvalidEdits(const QList<QLineEdit*>& edits);

// The error box of a record that cannot be stored yet; the window stays open.
void ShowMissingInfo(const QString& lines);
void ShowInvalidValues(const QString& lines);

// Removes the record's pictures and documents after the one question of
// deleteDocsAndImg; a table without companies names its pictures with 0.
bool DeleteRecordFiles(plat::DbQuery& q, const QString& table, const QString& description);
// After the one question of deleteDocsAndImg, deletes the current row of q
// with its documents, their alerts and its alerts in one transaction; cached
// pictures and documents go only after the commit. On a database error
// (shown) nothing is removed and q is re-read.
bool DeleteRecordWithFiles(plat::DbQuery& q, const QString& table, const QString& description);
// Reads a list again after a deletion made beside it; a read error keeps it.
void RereadAfterDelete(plat::DbQuery& q);

// The Italian municipalities an editor's address combos pick from; left closed when that database is absent.
void OpenComuni(plat::DbQuery& comuni);
// Each combo shows and stores the municipality's name in `field` of `data`.
void BindComuneCombo(plat::DbLookupCombo* cb, plat::DbQuery& comuni, plat::DbQuery& data, const QString& field);

}  // namespace reg
