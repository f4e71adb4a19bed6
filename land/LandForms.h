#pragma once
// What the editors of the land registry share: the number key filter, the
// record put into editing, the close messages, combo items of records and the
// gallery pictures of crop types and phases.
#include <QString>
#include <QVariant>
#include <functional>

#include "RegistryEdit.h"

class QComboBox;
class QLineEdit;
namespace plat {
class DbQuery;
}

namespace land {

// The number key filter and the close messages are the registries' own.
using reg::InstallFloatKeyFilter;
using reg::ShowInvalidValues;
using reg::ShowMissingInfo;
inline bool ConfirmCancelChanges() { return reg::AskCancelChanges(); }

// Puts the current record into editing unless it is already being inserted
// or edited; false, with the error shown, when that is not possible.
bool StartEditing(plat::DbQuery& q);
// Writes a value into a field of the current record when it differs from the
// field's value, putting the record into editing first (so that a handler
// that changes nothing leaves the record as it was). Throws plat::DbError.
void SetField(plat::DbQuery& q, const QString& field, const QVariant& value);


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

// The checks an editor runs before it closes: the missing information, then
// the values the database would refuse; false, with the message shown, when
// the window must stay open.
bool CloseChecksPass(const std::function<QString()>& missing, const std::function<QString()>& invalid);

}  // namespace land
