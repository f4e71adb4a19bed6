/*
 * Helpers for the record editors at three moments. While the user types, event filters and a
 * validator on the edit change or drop what is entered; while fields are read and written, small
 * conversions keep null apart from text and put the record into editing only for a real
 * difference; when a window saves or deletes, unreadable edits are gathered into one box and files
 * are removed along with their record. StartEditing() and the deletions show a database error and
 * answer false, while SetField() lets it reach the caller.
 */
#include "RegistryEdit.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QValidator>
#include <cmath>
#include <memory>

#include "CFP.h"
#include "CFPText.h"
#include "ControlCaption.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "Storage.h"
#include "Widgets.h"

using plat::DbError;
using plat::DbQuery;

namespace reg {

namespace {

// Filters the printable keys of a line edit; editing keys and shortcuts pass.
class KeyFilter : public QObject {
 public:
  // commaOnly: every key passes, only a point becomes the decimal comma.
  KeyFilter(QLineEdit* edit, bool decimals, bool commaOnly = false)
      : QObject(edit), edit_(edit), decimals_(decimals), commaOnly_(commaOnly) {}

 protected:
  // True swallows the key, false lets the edit have it.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return false;
    const QString t = k->text();
    // Backspace and Tab carry a control character and the arrows an empty text, so they pass here.
    if (t.size() != 1 || !t[0].isPrint()) return false;
    const QChar c = t[0];
    // A point goes on to the decimal branch below, which is why InstallDecimalComma() sets both
    // flags.
    if (commaOnly_ && c != QLatin1Char('.')) return false;
    // isDigit() also accepts digits of other scripts; the limit of 127 leaves only 0 to 9.
    if (!decimals_) return !c.isDigit() || c.unicode() > 127;
    // A null answer drops the key, the same character lets it pass, and another one is typed in
    // its place.
    const QChar ok = CheckFloatFormat(c);
    if (ok.isNull()) return true;
    if (ok != c) {
      // The point typed as a comma: as if the comma had been typed.
      QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QString(ok));
      QLineEdit* e = edit_;
      // The filter steps aside while the comma is sent, so the comma reaches the edit without
      // being filtered again. Swallowing the original key afterwards keeps the point out.
      e->removeEventFilter(this);
      QCoreApplication::sendEvent(e, &comma);
      e->installEventFilter(this);
      return true;
    }
    return false;
  }

 private:
  // Also the filter's parent, so the two are destroyed together.
  QLineEdit* edit_;
  bool decimals_;
  bool commaOnly_;
};

// The case is changed while the edit takes the keys, before it tells anyone
// of the new text, so the record only ever receives the changed text.
class CaseValidator : public QValidator {
 public:
  CaseValidator(QObject* parent, bool upper) : QValidator(parent), upper_(upper) {}
  // Every text is acceptable: the validator rewrites the input and refuses nothing.
  State validate(QString& input, int&) const override {
    input = upper_ ? input.toUpper() : input.toLower();
    return Acceptable;
  }

 private:
  bool upper_;
};

// An edit holds one validator, so this takes the place of any set before. The edit owns the new
// one.
void forceCase(QLineEdit* edit, bool upper) { edit->setValidator(new CaseValidator(edit, upper)); }

}  // namespace

void InstallFloatKeyFilter(QLineEdit* edit) { edit->installEventFilter(new KeyFilter(edit, true)); }
void InstallDigitKeyFilter(QLineEdit* edit) { edit->installEventFilter(new KeyFilter(edit, false)); }
void InstallDecimalComma(QLineEdit* edit) { edit->installEventFilter(new KeyFilter(edit, true, true)); }
void ForceUpperCase(QLineEdit* edit) { forceCase(edit, true); }
void ForceLowerCase(QLineEdit* edit) { forceCase(edit, false); }

// Measures the text held at the moment of the call, so the value has to be loaded first.
void WideEnoughForText(QLineEdit* edit) {
  const QMargins m = edit->textMargins();
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  // The edit's own frame and inner margin come on top of the text.
  const QSize text(edit->fontMetrics().horizontalAdvance(edit->text()) + 4 + m.left() + m.right(),
                   edit->fontMetrics().height());
  const int need = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, edit).width();
  if (need > edit->minimumWidth()) edit->setMinimumWidth(need);
}

void WideEnoughForColumns(QTableView* grid) {
  if (!grid->model()) return;
  // The scroll bar is counted even while hidden, so its later appearance takes no room from the
  // columns.
  int need = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
  if (grid->verticalHeader()->isVisible()) need += grid->verticalHeader()->width();
  // Each visible column adds the largest of its contents' width, its header's width and its
  // present width: 80, 60 and 100 add 100. The cast is needed because QTableView makes
  // sizeHintForColumn() protected, while the base class has it public.
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c))
      need += std::max({static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c),
                        grid->horizontalHeader()->sectionSizeHint(c), grid->horizontalHeader()->sectionSize(c)});
  if (need > grid->minimumWidth()) grid->setMinimumWidth(need);
}

QString InvalidValueLines(DbQuery& q, const QHash<QString, QString>& labels) {
  return plat::InvalidRecordValues(q, labels);
}

namespace {

// One line per edit that cannot take its text as typed.
QString InvalidEditLines(const QList<QLineEdit*>& edits) {
  QString lines;
  for (QLineEdit* e : edits) {
    // A data-aware edit knows its own refusal and its field's caption; the others are read against
    // the limit set on them, and those without a limit are skipped.
    if (auto* bound = qobject_cast<plat::DbEdit*>(e)) {
      const QString refusal = bound->refusal();
      if (!refusal.isEmpty())
        lines += "- " + bound->dataSource()->fieldCaption(bound->dataField()) + ": " + refusal + "\r\n";
      continue;
    }
    bool limited = false;
    const plat::TypedText typed = plat::ReadLimitedEdit(e, &limited);
    if (!limited || typed.refusal.isEmpty()) continue;
    QString caption = plat::ControlCaption(e);
    // Without a caption the placeholder names the edit, and failing that its accessible name.
    if (caption.isEmpty()) caption = !e->placeholderText().isEmpty() ? e->placeholderText() : e->accessibleName();
    lines += "- " + caption + ": " + typed.refusal + "\r\n";
  }
  return lines;
}

bool Refuse(const QString& lines) {
  if (lines.isEmpty()) return false;
  ShowInvalidValues(lines);
  return true;
}

}  // namespace

// Line edits and date pickers are gathered before anything is shown, so the user sees all refusals
// in one box.
bool RejectInvalidEdits(QWidget* form) {
  QString lines = InvalidEditLines(form->findChildren<QLineEdit*>());
  // A date typed that the calendar lacks, not yet left (a save from a button
  // that takes no focus).
  for (plat::DatePicker* d : form->findChildren<plat::DatePicker*>()) {
    const QString refusal = d->refusal();
    if (refusal.isEmpty()) continue;
    const QString caption = plat::ControlCaption(d);
    lines += "- " + (caption.isEmpty() ? QString("Data") : caption) + ": " + refusal + "\r\n";
  }
  return Refuse(lines);
}

// Looks at the given edits only; date pickers are not part of this check.
bool RejectInvalidEdits(const QList<QLineEdit*>& edits) { return Refuse(InvalidEditLines(edits)); }

void ShowMissingInfo(const QString& lines) {
  plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + lines, plat::MsgType::Error,
                   plat::mbOKCancel);
}

void ShowInvalidValues(const QString& lines) {
  plat::MessageDlg("Attenzione, ci sono dei valori non validi \r\n" + lines, plat::MsgType::Error, plat::mbOK);
}

void BindEdits(DbQuery& q, std::initializer_list<std::pair<plat::DbEdit*, const char*>> edits) {
  for (const auto& [edit, field] : edits) {
    edit->setDataSource(&q);
    edit->setDataField(QString::fromLatin1(field));
  }
}

QString FieldText(DbQuery& q, const QString& field) {
  const plat::DbField f = q.FindField(field);
  return f.valid() ? f.asString().trimmed() : QString();
}

bool FieldBlank(DbQuery& q, const QString& field) {
  const plat::DbField f = q.FindField(field);
  if (!f.valid()) return true;
  const QVariant v = f.value();
  return v.isNull() || plat::FieldEditText(v).trimmed().isEmpty();
}

// Case and outer blanks do not matter, so " true " counts; a missing field reads as false.
bool FieldIsTrue(DbQuery& q, const QString& field) { return FieldText(q, field).toUpper() == "TRUE"; }

// A number stored as text is read with a decimal point whatever the system language: "3.5" gives
// 3.5, "3,5" gives nothing.
std::optional<double> FieldNumber(DbQuery& q, const QString& field) {
  const QVariant v = q.FieldByName(field).value();
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

// Blanks are not trimmed: a single space is written as text.
QVariant TextOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// A count of 0 is stored as 0; only a missing count becomes null.
QVariant CountOrNull(const std::optional<int>& n) { return n ? QVariant(*n) : QVariant(); }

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
// Null equals only null, so an empty text over a null is a change. Two numbers compare by value, 5
// and 5.0 being the same, but as soon as one side is text the comparison is by text, and "5.0"
// differs from 5.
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
  // Compared before Edit(), so writing back the same value does not open the record for editing.
  if (sameValue(f.value(), value)) return;
  if (!q.modified()) q.Edit();
  f.setValue(value);
}

QString TooLongLine(const QString& value, int maxLength, const QString& label) {
  if (value.size() <= maxLength) return {};
  return "- " + label + ": massimo " + QString::number(maxLength) + " caratteri\r\n";
}

// "0007-ROSSI" has its dash at 4, and "0007" gives 7. No dash, a dash in first place or letters
// before it give 0.
int ItemId(const QString& item) {
  const int dash = item.indexOf('-');
  if (dash <= 0) return 0;
  bool ok = false;
  const int id = item.left(dash).trimmed().toInt(&ok);
  return ok ? id : 0;
}

// Only the first dash separates: "0007-PERO-MELO" gives "PERO-MELO". The name is not trimmed.
QString ItemName(const QString& item) {
  const int dash = item.indexOf('-');
  return dash < 0 ? QString() : item.mid(dash + 1);
}

void SelectItemById(QComboBox* cb, int id) {
  int found = -1;
  // The first match wins. An id of 0 is not searched for, since it would match items that have no
  // number; the index then stays -1, which clears the selection.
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
  // The file's suffix decides, not its contents: a PNG goes to the gallery without being
  // converted.
  if (QFileInfo(source).suffix().compare("png", Qt::CaseInsensitive) == 0)
    return CustomMoveFile(source, dest, dimInPixel);

  // The gallery is read as PNG only: a JPEG or bitmap is converted first.
  if (!CheckFilesize(source, dimInPixel)) return false;
  QImage image;
  // Deletes its folder when the function returns, so the converted picture exists just long enough
  // for CustomMoveFile().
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

namespace {
// The query deleteDocsAndImg reads the company from: the record's own, or a
// company 0 for tables without companies. Null on a database error (shown).
std::unique_ptr<DbQuery> companyLookup(DbQuery& q) {
  // Null here means that q has its own company column; both callers then pass q itself.
  if (q.fieldIndex("AZIENDA") >= 0) return nullptr;
  auto noCompany = std::make_unique<DbQuery>(&MDBData->FDConnection, nullptr);
  // RDB$DATABASE is Firebird's system table of a single row, so the query yields exactly one row
  // with company 0.
  noCompany->setSQL("SELECT CAST(0 AS INTEGER) AS AZIENDA FROM RDB$DATABASE");
  noCompany->Open();
  return noCompany;
}
}  // namespace

bool DeleteRecordFiles(DbQuery& q, const QString& table, const QString& description) {
  const QString id = q.FieldByName("ID").asString();
  bool deleted = false;
  Guard([&] {
    // Made inside the guard: if the lookup fails, nothing is deleted and the answer is false.
    std::unique_ptr<DbQuery> other = companyLookup(q);
    deleted = deleteDocsAndImg(other ? *other : q, table, description, id);
  });
  return deleted;
}

bool DeleteRecordWithFiles(DbQuery& q, const QString& table, const QString& description) {
  // Read before the deletion, while the row is still the current one.
  const QString id = q.FieldByName("ID").asString();
  std::unique_ptr<DbQuery> other;
  if (!Guard([&] { other = companyLookup(q); })) return false;
  const bool done =
      deleteRecordWithDocsAndImg(other ? *other : q, table, description, id, [&q] { q.Delete(); });
  if (!done) {
    // Runs whenever the deletion was not completed. An error while re-reading is dropped, as the
    // result is already false.
    try {
      if (q.Active()) q.Refresh();
    } catch (const DbError&) {
    }
  }
  return done;
}

void RereadAfterDelete(DbQuery& q) {
  try {
    if (q.Active()) q.Refresh();
  } catch (const DbError&) {
  }
}

void OpenComuni(plat::DbQuery& comuni) {
  // The text is set even when the database is not connected, so the query is ready to be opened
  // later.
  comuni.setSQL("SELECT * FROM COMUNI_IT ORDER BY DENOMINAZIONE");
  if (MDBData && MDBData->FDConnectionCOMUNI.Connected()) comuni.Open();
}

void BindComuneCombo(plat::DbLookupCombo* cb, plat::DbQuery& comuni, plat::DbQuery& data, const QString& field) {
  cb->setListSource(&comuni);
  // Key and shown column are the same, so the record stores the name itself and not a code.
  cb->setKeyField("DENOMINAZIONE");
  cb->setListField("DENOMINAZIONE");
  cb->setDataSource(&data);
  cb->setDataField(field);
}

}  // namespace reg
