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
#include "Widgets.h"

namespace plat {

// "dd/MM/yyyy", "d/M/yy", "dd.MM.yyyy", "yyyy-MM-dd" to a date; a null date
// when the text is none of them.
QDate ParseDateText(const QString& text);
// A value as an edit shows it: dates dd/MM/yyyy, numbers with a decimal comma
// and no thousands separator, flags TRUE / FALSE.
QString FieldEditText(const QVariant& value, int scale = -1);  // scale: a DECIMAL column's decimals
// "0,3" with 2 decimals gives "0,30"; more decimals than asked are kept.
QString PadDecimals(const QString& number, int decimals, const QString& point);
// An edit's text as a value for a column of the given type (QMetaType id;
// Unknown keeps the text). An empty text is null. ok is false when the text
// is not a value of that type.
QVariant FieldValueFromText(const QString& text, int typeId, bool* ok);

// Limits what a person can type in an edit of a number column to what the
// column holds (sign, digits, decimals) and says the limit in the edit's
// tooltip. A text column's limit is said, not enforced by the edit: an
// over-long text is refused with its field's name when saved, never cut.
// dotsGroup: points group thousands ("1.234,5", as stof reads a plain edit);
// otherwise a point is a decimal point, as in a bound edit.
void LimitToColumn(QLineEdit* edit, const ColumnSpec& spec, bool dotsGroup = false);
// The same by the column's table and name; nothing while conn is closed.
void LimitToColumn(QLineEdit* edit, DbConnection& conn, const QString& table, const QString& column,
                   bool dotsGroup = false);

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
  int fieldScale() const;  // decimals of a DECIMAL column, -1 otherwise
  // What the field's column in the update table holds (Other when unknown).
  ColumnSpec columnSpec() const;
  // Writes the value into the record being edited; startEdit first puts a
  // browsing data set in Edit. False when there is nothing to write into.
  bool write(const QVariant& value, bool startEdit);
  bool writing() const { return writing_; }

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

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void showField();
  void limitToColumn();
  void onTextChanged(const QString& text, bool byUser);
  void onEditingFinished();
  FieldLink* link_;
  QString limited_;  // the column whose limit the edit has
  bool showing_ = false;
  bool pending_ = false;  // the text is not yet a value of the field's type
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
