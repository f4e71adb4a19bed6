/*
 * Gives the land editors one way to change a record, read combo items made of a number and a name,
 * store gallery pictures and decide whether a window may close. Field changes go through SetField,
 * which compares first and puts the record into editing only for a real difference. StartEditing
 * and CloseChecksPass turn a database error into a message and false, whereas SetField lets it
 * pass to its caller.
 */
#include "LandForms.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include "CFPText.h"
#include "DbQuery.h"
#include "Messages.h"
#include "Storage.h"

namespace land {


bool StartEditing(plat::DbQuery& q) {
  if (q.modified()) return true;
  try {
    q.Edit();
  } catch (const plat::DbError& e) {
    plat::ShowMessage(e.text());
    return false;
  }
  return true;
}

namespace {
// Null equals only null, so an empty text differs from a null field. Numbers compare by value, 5
// and 5.0 being equal, but as soon as one side is text both compare as text: "007" and "7" differ,
// so a change of leading zeros is written.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  bool ok1 = false, ok2 = false;
  const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
  const bool textual = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
  if (ok1 && ok2 && !textual) return x == y;
  return a.toString() == b.toString();
}
}  // namespace

void SetField(plat::DbQuery& q, const QString& field, const QVariant& value) {
  plat::DbField f = q.FieldByName(field);
  if (sameValue(f.value(), value)) return;
  if (!q.modified()) q.Edit();
  f.setValue(value);
}

QString TooLongLine(const QString& value, int maxLength, const QString& label) {
  if (value.size() <= maxLength) return {};
  return "- " + label + ": massimo " + QString::number(maxLength) + " caratteri\r\n";
}

int ItemId(const QString& item) {
  const int dash = item.indexOf('-');
  if (dash <= 0) return 0;
  bool ok = false;
  const int id = item.left(dash).trimmed().toInt(&ok);
  return ok ? id : 0;
}

QString ItemName(const QString& item) {
  const int dash = item.indexOf('-');
  return dash < 0 ? QString() : item.mid(dash + 1);
}

// An id of 0 or less matches nothing, because items without an identifier also read as 0; the
// index then becomes -1, which clears the selection.
void SelectItemById(QComboBox* cb, int id) {
  int found = -1;
  for (int i = 0; i < cb->count() && found < 0; ++i)
    if (id > 0 && ItemId(cb->itemText(i)) == id) found = i;
  const QSignalBlocker block(cb);
  cb->setCurrentIndex(found);
}

bool StoreGalleryPicture(const QString& source, const QString& gallery, const QString& baseName,
                         const QString& dimInPixel) {
  const QString folder = QDir(ProgramFolder()).filePath("Images_DB/" + gallery);
  QDir().mkpath(folder);
  const QString dest = QDir(folder).filePath(baseName.toLower() + ".png");
  if (QFileInfo(source).suffix().compare("png", Qt::CaseInsensitive) == 0)
    return CustomMoveFile(source, dest, dimInPixel);

  // The gallery is read as PNG only: a JPEG or bitmap is converted first.
  if (!CheckFilesize(source, dimInPixel)) return false;
  QImage image;
  // Removed with its contents when the function returns, so the converted file has to be stored
  // before then.
  QTemporaryDir tmp;
  const QString png = tmp.filePath(baseName.toLower() + ".png");
  if (!tmp.isValid() || !image.load(source) || !image.save(png, "PNG")) {
    plat::ShowMessage("Immagine NON Caricata");
    return false;
  }
  return CustomMoveFile(png, dest, dimInPixel);
}

QString GalleryChoiceFolder(const QString& sub) {
  return QDir(ProgramFolder()).filePath("ProgramImages/Galleria/" + sub + "/");
}

bool CloseChecksPass(const std::function<QString()>& missing, const std::function<QString()>& invalid) {
  try {
    const QString m = missing();
    if (!m.isEmpty()) {
      ShowMissingInfo(m);
      return false;
    }
    // Runs only once nothing is missing, so a user sees one message at a time.
    const QString i = invalid();
    if (!i.isEmpty()) {
      ShowInvalidValues(i);
      return false;
    }
  } catch (const plat::DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    return false;
  }
  return true;
}

}  // namespace land
