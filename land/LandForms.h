#pragma once
// What the editors of the land registry share: the number key filter, the
// record put into editing, the close messages, combo items of records and the
// gallery pictures of crop types and phases.
#include <QString>
#include <QVariant>

class QComboBox;
class QLineEdit;
namespace plat {
class DbQuery;
}

namespace land {

// Keys that cannot be part of a number are refused; "." is typed as ",".
void InstallFloatKeyFilter(QLineEdit* edit);

// Puts the current record into editing unless it is already being inserted
// or edited; false, with the error shown, when that is not possible.
bool StartEditing(plat::DbQuery& q);
// Writes a value into a field of the current record when it differs from the
// field's value, putting the record into editing first (so that a handler
// that changes nothing leaves the record as it was). Throws plat::DbError.
void SetField(plat::DbQuery& q, const QString& field, const QVariant& value);

// The cancel question of every editor; true on yes.
bool ConfirmCancelChanges();
// "Attenzione, ci sono delle informazioni mancanti \r\n" and the lines, as an
// error with OK and Cancel.
void ShowMissingInfo(const QString& lines);
// Values the database would refuse or the account already has: the lines
// after a heading of their own, as an error; the window stays open.
void ShowInvalidValues(const QString& lines);

// A text value longer than the column allows: its line, else empty.
QString TooLongLine(const QString& value, int maxLength, const QString& label);

// The identifier of an item "0007-NAME" (0 when it has none) and its name part
// (what follows the first "-").
int ItemId(const QString& item);
QString ItemName(const QString& item);
// Selects the item of the identifier, or nothing when no item has it; the
// select event is not fired.
void SelectItemById(QComboBox* cb, int id);

// Puts a picture the user chose into a gallery of Images_DB ("COLTURA",
// "FASI_FENOLOGICHE") as baseName in lower case + ".png", the name the
// gallery is read by; other formats are converted. Uploads it as
// CustomMoveFile does; false when it was not stored.
bool StoreGalleryPicture(const QString& source, const QString& gallery, const QString& baseName,
                         const QString& dimInPixel);
// The folder the gallery pictures are chosen from: ProgramImages/Galleria/sub.
QString GalleryChoiceFolder(const QString& sub);

}  // namespace land
