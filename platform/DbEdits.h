#pragma once
// Controls bound to one field of a data set: they show the current record's
// value and write what the user changes into the record's edit buffer, putting
// the data set in Edit first. A change made by code (setText, setChecked) is
// written only while the data set is already in Edit or Insert.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

#include "DbQuery.h"
#include "TypedValue.h"
#include "Widgets.h"

namespace plat {

// Every edit takes whatever the person types: what its column cannot take as
// typed (a figure past its digits or decimals, letters in a number, a date
// that is no day, a text too long) stays in the edit as typed and is refused
// at the save, naming the caption the person sees. No key is held back for
// being past the column's limits.

// Ties an edit of a plain window to the column its text is saved into: the
// edit's tooltip says the limit, and ReadLimitedEdit (RejectInvalidEdits at
// the save) reads the text against it. dotsGroup: points group thousands
// ("1.234,5", as stof reads a plain edit); otherwise a point is a decimal
// point, as in a bound edit.
void LimitToColumn(QLineEdit* edit, const ColumnSpec& spec, bool dotsGroup = false);
// The same by the column's table and name; nothing while conn is closed.
void LimitToColumn(QLineEdit* edit, DbConnection& conn, const QString& table, const QString& column,
                   bool dotsGroup = false);
// The edit's text read against the column LimitToColumn tied it to
// (ReadTypedText); limited is false, and nothing refused, for an edit never tied.
TypedText ReadLimitedEdit(const QLineEdit* edit, bool* limited = nullptr);

// The tie between a control and one field.
class FieldLink : public QObject {
  Q_OBJECT
 public:
  FieldLink(QObject* owner, std::function<void()> onDataChange);

  void setDataSource(DbQuery* query);
  DbQuery* dataSource() const { return query_; }
  void setDataField(const QString& field);
  const QString& dataField() const { return field_; }

  // The data set is open and has the field and a current record.
  bool active() const;
  QVariant value() const;
  // QMetaType id of the field's column, from the update table or the rows.
  int fieldType() const;
  // Holds a typed value the field cannot take (reason) in the data set, or
  // drops it (empty reason); startEdit first puts a browsing data set in
  // Edit. False when there is no record to hold it for.
  bool refuse(const QString& reason, bool startEdit);
  // Tells the data set the caption of the field, as the control's label reads.
  void noteCaption();
  int fieldScale() const;  // decimals of a DECIMAL column, -1 otherwise
  // What the field's column in the update table holds (Other when unknown).
  ColumnSpec columnSpec() const;
  // Writes the value into the record being edited; startEdit first puts a
  // browsing data set in Edit. False when there is nothing to write into.
  bool write(const QVariant& value, bool startEdit);
  bool writing() const { return writing_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private slots:
  void changedSlot() { changed(); }

 private:
  void changed();
  QPointer<DbQuery> query_;
  QString field_;
  std::function<void()> onDataChange_;
  QList<QMetaObject::Connection> links_;
  bool writing_ = false;
  mutable int tableType_ = -1;  // the column's type in the update table, read once
};

class DbEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget* parent = nullptr);
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }
  FieldLink* link() const { return link_; }
  // Numbers shown with at least n decimals ("0,30"), never fewer than stored.
  void setMinimumDecimals(int n) {
    minDecimals_ = n;
    showField();
  }
  // A number is shown with this format ("###,###,###": "12.000") while the
  // edit is not being typed in; with the focus it is the plain number again.
  void setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    showField();
  }
  // Why the field cannot take the text as typed; empty when it takes it.
  QString refusal() const;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void showField();
  void limitToColumn();
  void onTextChanged(const QString& text, bool byUser);
  FieldLink* link_;
  QString limited_;  // the column whose limit the edit has
  bool showing_ = false;
  bool pending_ = false;    // the text is refused: the record keeps pendingValue_
  QVariant pendingValue_;
  int minDecimals_ = -1;
  QString displayFormat_;
};

class DbMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }
  QString text() const { return toPlainText(); }
  void setText(const QString& t) { setPlainText(t); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void showField();
  FieldLink* link_;
  bool showing_ = false;
  bool typing_ = false;
};

// Checked for the value ValueChecked ("TRUE" unless set; a flag or a
// non-zero number counts as "TRUE"); writes ValueChecked / ValueUnchecked, or
// true / false and 1 / 0 into flag and number columns.
class DbCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit DbCheckBox(QWidget* parent = nullptr);
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }
  void setValueChecked(const QString& v) { valueChecked_ = v; }
  void setValueUnchecked(const QString& v) { valueUnchecked_ = v; }

 private:
  void showField();
  void write(bool on, bool byUser);
  FieldLink* link_;
  QString valueChecked_ = "TRUE";
  QString valueUnchecked_ = "FALSE";
  bool showing_ = false;
};

// A choice from a second data set (ListSource): shows ListField, keeps
// KeyField. Bound to a field (optional), it shows and writes the key there.
// A user's choice, and setKeyValue, move the list data set onto the chosen row.
class DbLookupCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit DbLookupCombo(QWidget* parent = nullptr);
  void setListSource(DbQuery* query);
  DbQuery* listSource() const { return list_; }
  void setKeyField(const QString& f) { keyField_ = f; rebuild(); }
  void setListField(const QString& f) { listField_ = f; rebuild(); }
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }

  QVariant keyValue() const { return key_; }  // null when nothing is chosen
  // Null or -1 shows no choice.
  void setKeyValue(const QVariant& key);
  // A column of the list row of the chosen key; null when nothing is chosen.
  QVariant listValue(const QString& field) const;

 signals:
  void keyValueChanged(const QVariant& key);

 private:
  void rebuild();
  void showKey();
  void choose(int index);
  int indexOfKey(const QVariant& key) const;
  void locate();
  QPointer<DbQuery> list_;
  QString keyField_ = "ID";
  QString listField_;
  QVariant key_;
  FieldLink* link_;
  QMetaObject::Connection listReset_, listRow_;
};

// A choice bound to a field, with items of its own: texts that are also the
// values written (setItems), or names whose value is an identifier read once
// from an open query (setItemsFrom). The user's choice writes the item's value
// into the field, putting the data set in Edit first; an empty item writes
// null. The combo follows the record: the item of the field's value; for a
// null value the empty item, if there is one; otherwise no choice.
class DbComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DbComboBox(QWidget* parent = nullptr);
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }

  void setItems(const QStringList& texts);
  // The rows of q as they are now: listField shown, keyField written.
  void setItemsFrom(DbQuery& q, const QString& keyField, const QString& listField);
  // The chosen item's value; null when nothing or the empty item is chosen.
  QVariant value() const;

 private:
  void showField();
  void choose(int index);
  FieldLink* link_;
};

// An on / off switch bound to a flag field: on for "TRUE" (or a true flag, or
// a number other than 0); the user's click writes "TRUE" / "FALSE" (true /
// false, 1 / 0 in flag and number columns), putting the data set in Edit.
class DbToggleSwitch : public ToggleSwitch {
  Q_OBJECT
 public:
  explicit DbToggleSwitch(QWidget* parent = nullptr);
  void setDataSource(DbQuery* query) { link_->setDataSource(query); }
  DbQuery* dataSource() const { return link_->dataSource(); }
  void setDataField(const QString& field) { link_->setDataField(field); }
  QString dataField() const { return link_->dataField(); }

 private:
  void showField();
  FieldLink* link_;
  bool showing_ = false;
};

}  // namespace plat
