#include "DbEdits.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <QValidator>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlRecord>

#include "Messages.h"
#include "QueryModel.h"

namespace plat {

namespace {

const char* const kShownFromStart = "shownFromStart";

bool isNumberType(int t) {
  switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

const QLocale& editLocale() {
  static const QLocale l = [] {
    QLocale it(QLocale::Italian, QLocale::Italy);
    it.setNumberOptions(QLocale::OmitGroupSeparator);
    return it;
  }();
  return l;
}

bool sameKey(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return false;
  if (isNumberType(a.typeId()) || isNumberType(b.typeId())) {
    bool ok1 = false, ok2 = false;
    const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
    if (ok1 && ok2) return x == y;
  }
  return a.toString() == b.toString();
}

// A value is shown from its start; the first key typed before any click
// still continues it at its end, as when the cursor was left there.
class CursorToEndOnTyping : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (!edit || !edit->property(kShownFromStart).toBool()) return false;
    if (e->type() == QEvent::MouseButtonPress) {
      edit->setProperty(kShownFromStart, false);
    } else if (e->type() == QEvent::KeyPress) {
      edit->setProperty(kShownFromStart, false);
      if (edit->cursorPosition() == 0 && !edit->hasSelectedText()) edit->end(false);
    }
    return false;
  }
};

// Keys and pastes of a number column: a sign where the column has negative
// values, no more whole digits and decimals than it holds, nothing past its
// range. A partial figure ("-", "12,") is let through, to be completed.
class ColumnNumberValidator : public QValidator {
 public:
  ColumnNumberValidator(QObject* parent, const ColumnSpec& spec, bool dotsGroup)
      : QValidator(parent), spec_(spec), dotsGroup_(dotsGroup) {}
  State validate(QString& input, int&) const override {
    static const QRegularExpression point(R"(^\s*([+-]?)(\d*)(?:([.,])(\d*))?\s*$)");
    static const QRegularExpression groups(R"(^\s*([+-]?)([\d.]*)(?:(,)(\d*))?\s*$)");
    const QRegularExpressionMatch m = (dotsGroup_ ? groups : point).match(input);
    if (!m.hasMatch()) return Invalid;
    const bool negative = m.captured(1) == "-";
    if (negative && spec_.minUnits >= 0) return Invalid;
    const int scale = spec_.kind == ColumnSpec::Decimal ? spec_.scale : 0;
    if (!m.captured(3).isEmpty() && scale == 0) return Invalid;
    if (m.captured(4).size() > scale) return Invalid;
    QString whole = m.captured(2);
    whole.remove('.');
    while (whole.size() > 1 && whole.startsWith('0')) whole.remove(0, 1);
    QString units = whole + m.captured(4) + QString(scale - m.captured(4).size(), '0');
    while (units.size() > 1 && units.startsWith('0')) units.remove(0, 1);
    if (units.size() > 19) return Invalid;
    if (!units.isEmpty()) {
      const unsigned long long u = units.toULongLong();
      const unsigned long long limit = negative ? static_cast<unsigned long long>(-(spec_.minUnits + 1)) + 1
                                                : static_cast<unsigned long long>(spec_.maxUnits);
      if (units.size() == 19 ? units > QString::number(limit).rightJustified(19, '0') : u > limit) return Invalid;
    }
    if (whole.isEmpty() && m.captured(4).isEmpty()) return input.trimmed().isEmpty() ? Acceptable : Intermediate;
    return Acceptable;
  }

 private:
  ColumnSpec spec_;
  bool dotsGroup_;
};

const char* const kLimitLine = "columnLimitLine";

}  // namespace

void LimitToColumn(QLineEdit* edit, const ColumnSpec& spec, bool dotsGroup) {
  if (!edit) return;
  QString tip = edit->toolTip();
  const QString was = edit->property(kLimitLine).toString();
  if (!was.isEmpty() && tip.endsWith(was)) tip.chop(was.size());
  while (tip.endsWith('\n')) tip.chop(1);
  QString line;
  // An editor's own validator stays: it knows more than the column.
  const QValidator* own = edit->validator();
  const bool ours = own && dynamic_cast<const ColumnNumberValidator*>(own);
  if (ours) {
    edit->setValidator(nullptr);
    delete own;
  }
  if (spec.isWholeOrDecimal()) {
    line = "Ammessi " + spec.limitText();
    if (!own || ours) edit->setValidator(new ColumnNumberValidator(edit, spec, dotsGroup));
  } else if (spec.kind == ColumnSpec::Text && spec.chars > 0) {
    line = "Al massimo " + QString::number(spec.chars) + " caratteri";
  }
  edit->setProperty(kLimitLine, line);
  edit->setToolTip(line.isEmpty() ? tip : tip.isEmpty() ? line : tip + "\n" + line);
}

void LimitToColumn(QLineEdit* edit, DbConnection& conn, const QString& table, const QString& column,
                   bool dotsGroup) {
  if (!conn.Connected()) return;
  try {
    LimitToColumn(edit, conn.columnSpecs(table).value(column.toUpper()), dotsGroup);
  } catch (const DbError&) {
    // Without the catalogue the edit keeps its keys; the save still checks.
  }
}

QDate ParseDateText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd-MM-yyyy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  for (const char* f : {"dd/MM/yy", "d/M/yy", "dd.MM.yy"}) {
    QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (!d.isValid()) continue;
    // Two-digit years fall within fifty years of today.
    if (d.year() < QDate::currentDate().year() - 50) d = d.addYears(100);
    return d;
  }
  return {};
}

QString PadDecimals(const QString& number, int decimals, const QString& point) {
  const qsizetype at = number.indexOf(point);
  const qsizetype have = at < 0 ? 0 : number.size() - at - point.size();
  if (have >= decimals) return number;
  return (at < 0 ? number + point : number) + QString(decimals - have, QLatin1Char('0'));
}

QString FieldEditText(const QVariant& v, int scale) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy hh:mm:ss");
    }
    case QMetaType::QTime: return v.toTime().toString("hh:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float:
      if (scale >= 0) return DecimalText(v.toDouble(), scale).replace('.', editLocale().decimalPoint());
      return editLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return v.toBool() ? "TRUE" : "FALSE";
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
  }
}

QVariant FieldValueFromText(const QString& text, int typeId, bool* ok) {
  bool good = true;
  QVariant r;
  const QString t = text.trimmed();
  const bool isText = typeId == QMetaType::QString || typeId == QMetaType::QByteArray ||
                      typeId == QMetaType::UnknownType;
  if (isText ? text.isEmpty() : t.isEmpty()) {
    if (ok) *ok = true;
    return {};
  }
  switch (typeId) {
    case QMetaType::QDate: {
      const QDate d = ParseDateText(t);
      good = d.isValid();
      r = d;
      break;
    }
    case QMetaType::QDateTime: {
      QDateTime dt;
      for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm"}) {
        dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) break;
      }
      if (!dt.isValid()) {
        const QDate d = ParseDateText(t);
        if (d.isValid()) dt = d.startOfDay();
      }
      good = dt.isValid();
      r = dt;
      break;
    }
    case QMetaType::QTime: {
      QTime tm;
      for (const char* f : {"hh:mm:ss", "hh:mm", "h:mm", "hh.mm", "h.mm"}) {
        tm = QTime::fromString(t, QString::fromLatin1(f));
        if (tm.isValid()) break;
      }
      good = tm.isValid();
      r = tm;
      break;
    }
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt: case QMetaType::UShort: {
      const int n = t.toInt(&good);
      r = n;
      break;
    }
    case QMetaType::LongLong: case QMetaType::ULongLong: {
      const qlonglong n = t.toLongLong(&good);
      r = n;
      break;
    }
    case QMetaType::Double: case QMetaType::Float: {
      QString s = t;
      s.replace(',', '.');
      const double d = s.toDouble(&good);
      r = d;
      break;
    }
    case QMetaType::Bool: {
      const QString u = t.toUpper();
      good = u == "TRUE" || u == "1" || u == "FALSE" || u == "0";
      r = u == "TRUE" || u == "1";
      break;
    }
    default:
      r = text;
  }
  if (ok) *ok = good;
  return good ? r : QVariant();
}

// ---------------------------------------------------------------- link

FieldLink::FieldLink(QObject* owner, std::function<void()> onDataChange)
    : QObject(owner), onDataChange_(std::move(onDataChange)) {}

void FieldLink::setDataSource(DbQuery* query) {
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  query_ = query;
  tableType_ = -1;
  if (query_) {
    links_ << connect(query_, &DbQuery::currentChanged, this, &FieldLink::changed);
    links_ << connect(query_, &DbQuery::dataReset, this, &FieldLink::changed);
    links_ << connect(query_, &DbQuery::rowChanged, this, &FieldLink::changed);
    // Going into Edit changes no value; leaving it (Post, Cancel) may.
    links_ << connect(query_, &DbQuery::stateChanged, this, [this] {
      if (query_ && !query_->modified()) changed();
    });
    // A field written by code, where the data set tells.
    if (query_->metaObject()->indexOfSignal("fieldChanged(int)") >= 0)
      links_ << connect(query_, SIGNAL(fieldChanged(int)), this, SLOT(changedSlot()));
  }
  changed();
}

void FieldLink::setDataField(const QString& field) {
  field_ = field;
  tableType_ = -1;
  changed();
}

void FieldLink::changed() {
  if (!writing_ && onDataChange_) onDataChange_();
}

bool FieldLink::active() const {
  return query_ && query_->Active() && !field_.isEmpty() && query_->fieldIndex(field_) >= 0 &&
         query_->RecNo() > 0;
}

QVariant FieldLink::value() const { return active() ? query_->FindField(field_).value() : QVariant(); }

int FieldLink::fieldType() const {
  if (!query_) return QMetaType::UnknownType;
  const int col = query_->fieldIndex(field_);
  if (col < 0) return QMetaType::UnknownType;
  if (tableType_ > 0) return tableType_;
  const QString table = query_->updateTable();
  DbConnection* c = query_->connection();
  if (!table.isEmpty() && c && c->Connected()) {
    const QSqlRecord rec = c->db().record(table.toUpper());
    const int i = rec.indexOf(field_.toUpper());
    if (i >= 0 && rec.field(i).metaType().isValid()) return tableType_ = rec.field(i).metaType().id();
  }
  for (int r = 0; r < query_->RecordCount(); ++r) {
    const QVariant v = query_->valueAt(r, col);
    if (v.metaType().isValid()) return v.typeId();
  }
  return QMetaType::UnknownType;
}

ColumnSpec FieldLink::columnSpec() const {
  if (!query_ || field_.isEmpty()) return {};
  const QString table = query_->updateTable();
  DbConnection* c = query_->connection();
  if (table.isEmpty() || !c || !c->Connected()) return {};
  try {
    return c->columnSpecs(table).value(field_.toUpper());
  } catch (const DbError&) {
    return {};
  }
}

int FieldLink::fieldScale() const { return query_ ? query_->fieldScale(query_->fieldIndex(field_)) : -1; }

bool FieldLink::write(const QVariant& value, bool startEdit) {
  if (!query_ || !query_->Active() || query_->fieldIndex(field_) < 0) return false;
  if (!startEdit && !query_->modified()) return false;
  writing_ = true;
  try {
    if (!query_->modified()) {
      if (query_->IsEmpty()) {
        writing_ = false;
        return false;
      }
      query_->Edit();
    }
    query_->FindField(field_).setValue(value);
  } catch (const DbError&) {
    writing_ = false;
    return false;
  }
  writing_ = false;
  return true;
}

// ---------------------------------------------------------------- edits

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this, [this] { showField(); })) {
  // textChanged comes first for every change, textEdited then for the user's.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { onTextChanged(t, false); });
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { onTextChanged(t, true); });
  connect(this, &QLineEdit::editingFinished, this, &DbEdit::onEditingFinished);
  installEventFilter(new CursorToEndOnTyping(this));
}

void DbEdit::limitToColumn() {
  const DbQuery* q = link_->dataSource();
  const QString key = q && q->connection() && q->connection()->Connected()
                          ? q->connection()->name() + "|" + q->updateTable() + "|" + link_->dataField()
                          : QString();
  if (key.isEmpty() || key == limited_) return;
  limited_ = key;
  LimitToColumn(this, link_->columnSpec());
}

void DbEdit::showField() {
  if (!link_->dataSource()) return;
  limitToColumn();
  QString t = link_->active() ? FieldEditText(link_->value(), link_->fieldScale()) : QString();
  if (minDecimals_ > 0 && !t.isEmpty() && link_->value().typeId() == QMetaType::Double)
    t = PadDecimals(t, minDecimals_, editLocale().decimalPoint());
  if (!displayFormat_.isEmpty() && !hasFocus() && link_->active() && link_->value().typeId() == QMetaType::Double)
    t = QueryModel::displayText(link_->value(), displayFormat_);
  showing_ = true;
  if (text() != t) {
    setText(t);
    // setText leaves the cursor at the end, which scrolls a long value to its
    // tail; a value being read starts at its beginning.
    if (!hasFocus()) {
      setCursorPosition(0);
      setProperty(kShownFromStart, true);
    }
  }
  showing_ = false;
  pending_ = false;
}

void DbEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (!displayFormat_.isEmpty() && !pending_) showField();
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (!displayFormat_.isEmpty() && !pending_) showField();
}

void DbEdit::onTextChanged(const QString& t, bool byUser) {
  if (showing_ || !link_->dataSource()) return;
  bool ok = false;
  QVariant v = FieldValueFromText(t, link_->fieldType(), &ok);
  // Kept as the column will hold it, not with the binary digits of a double.
  const int scale = link_->fieldScale();
  if (ok && scale >= 0 && v.typeId() == QMetaType::Double) {
    QString digits = t.trimmed();
    digits.remove(QRegularExpression("[^0-9]"));
    while (digits.startsWith('0')) digits.remove(0, 1);
    // A double holds 15 digits: a longer figure travels as its exact text.
    if (digits.size() > 15) v = QString(t.trimmed()).replace(',', '.');
    else v = DecimalText(v.toDouble(), scale).toDouble();
  }
  pending_ = !ok;
  if (ok) link_->write(v, byUser);
}

void DbEdit::onEditingFinished() {
  if (!pending_) return;
  const QString t = text();
  pending_ = false;
  ShowMessage("'" + t + "' non è un valore valido");
  showField();
}

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this, [this] { showField(); })) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (showing_ || !link_->dataSource()) return;
    const QString t = toPlainText();
    link_->write(t.isEmpty() ? QVariant() : QVariant(t), typing_);
  });
}

void DbMemo::keyPressEvent(QKeyEvent* e) {
  typing_ = true;
  QPlainTextEdit::keyPressEvent(e);
  typing_ = false;
}

void DbMemo::insertFromMimeData(const QMimeData* source) {
  typing_ = true;
  QPlainTextEdit::insertFromMimeData(source);
  typing_ = false;
}

void DbMemo::showField() {
  if (!link_->dataSource()) return;
  const QString t = link_->active() ? FieldEditText(link_->value()) : QString();
  showing_ = true;
  if (toPlainText() != t) setPlainText(t);
  showing_ = false;
}

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent), link_(new FieldLink(this, [this] { showField(); })) {
  // toggled comes first for every change, clicked then for the user's.
  connect(this, &QCheckBox::toggled, this, [this](bool on) { write(on, false); });
  connect(this, &QCheckBox::clicked, this, [this](bool on) { write(on, true); });
}

namespace {

// The value a flag control writes into a column of type t.
QVariant flagValue(int t, bool on, const QString& checked, const QString& unchecked) {
  if (t == QMetaType::Bool) return on;
  if (isNumberType(t)) {
    bool ok = false;
    const int n = (on ? checked : unchecked).toInt(&ok);
    return ok ? n : (on ? 1 : 0);
  }
  return on ? checked : unchecked;
}

// Whether a field's value is the checked one.
bool flagOn(const QVariant& v, const QString& checked) {
  if (v.isNull()) return false;
  const QString want = checked.toUpper();
  if (v.typeId() == QMetaType::Bool) return v.toBool() == (want == "TRUE");
  if (isNumberType(v.typeId()) && want == "TRUE") return v.toDouble() != 0;
  return FieldEditText(v).trimmed().toUpper() == want;
}

}  // namespace

void DbCheckBox::write(bool on, bool byUser) {
  if (showing_ || !link_->dataSource()) return;
  link_->write(flagValue(link_->fieldType(), on, valueChecked_, valueUnchecked_), byUser);
}

void DbCheckBox::showField() {
  if (!link_->dataSource()) return;
  showing_ = true;
  setChecked(flagOn(link_->value(), valueChecked_));
  showing_ = false;
}

// ---------------------------------------------------------------- switch

DbToggleSwitch::DbToggleSwitch(QWidget* parent)
    : ToggleSwitch(parent), link_(new FieldLink(this, [this] { showField(); })) {
  // Only the user's click writes: code that shows the record leaves it alone.
  connect(this, &QAbstractButton::clicked, this, [this](bool on) {
    if (!showing_ && link_->dataSource()) link_->write(flagValue(link_->fieldType(), on, "TRUE", "FALSE"), true);
  });
}

void DbToggleSwitch::showField() {
  if (!link_->dataSource()) return;
  showing_ = true;
  setOn(flagOn(link_->value(), "TRUE"));
  showing_ = false;
}

// ---------------------------------------------------------------- lookup

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(this, [this] { showKey(); })) {
  setEditable(false);
  connect(this, &QComboBox::activated, this, &DbLookupCombo::choose);
}

void DbLookupCombo::setListSource(DbQuery* query) {
  disconnect(listReset_);
  disconnect(listRow_);
  list_ = query;
  if (list_) {
    listReset_ = connect(list_, &DbQuery::dataReset, this, &DbLookupCombo::rebuild);
    listRow_ = connect(list_, &DbQuery::rowChanged, this, &DbLookupCombo::rebuild);
  }
  rebuild();
}

void DbLookupCombo::rebuild() {
  const QSignalBlocker block(this);
  clear();
  if (list_ && list_->Active()) {
    const QString lf = listField_.section(';', 0, 0).trimmed();
    const int kc = list_->fieldIndex(keyField_);
    const int lc = list_->fieldIndex(lf.isEmpty() ? keyField_ : lf);
    if (kc >= 0 && lc >= 0)
      for (int r = 0; r < list_->RecordCount(); ++r) addItem(FieldEditText(list_->valueAt(r, lc)), list_->valueAt(r, kc));
  }
  setCurrentIndex(indexOfKey(key_));
}

int DbLookupCombo::indexOfKey(const QVariant& key) const {
  if (key.isNull()) return -1;
  for (int i = 0; i < count(); ++i)
    if (sameKey(itemData(i), key)) return i;
  return -1;
}

void DbLookupCombo::locate() {
  if (!list_ || !list_->Active() || key_.isNull()) return;
  try {
    list_->Locate(keyField_, key_);
  } catch (const DbError&) {
  }
}

void DbLookupCombo::setKeyValue(const QVariant& key) {
  QVariant k = key;
  if (!k.isNull() && isNumberType(k.typeId()) && k.toDouble() == -1) k = QVariant();
  const bool changed = !(k.isNull() && key_.isNull()) && !sameKey(k, key_);
  key_ = k;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(indexOfKey(key_));
  }
  locate();
  if (changed) emit keyValueChanged(key_);
}

void DbLookupCombo::showKey() {
  if (!link_->dataSource()) return;
  setKeyValue(link_->value());
}

void DbLookupCombo::choose(int index) {
  if (index < 0) return;
  const QVariant k = itemData(index);
  const bool changed = !sameKey(k, key_);
  key_ = k;
  locate();
  if (link_->dataSource()) link_->write(key_, true);
  if (changed) emit keyValueChanged(key_);
}

// ---------------------------------------------------------------- combo

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldLink(this, [this] { showField(); })) {
  setEditable(false);
  connect(this, &QComboBox::activated, this, &DbComboBox::choose);
}

void DbComboBox::setItems(const QStringList& texts) {
  {
    const QSignalBlocker block(this);
    clear();
    for (const QString& t : texts) addItem(t, t.isEmpty() ? QVariant() : QVariant(t));
  }
  showField();
}

void DbComboBox::setItemsFrom(DbQuery& q, const QString& keyField, const QString& listField) {
  {
    const QSignalBlocker block(this);
    clear();
    const int kc = q.fieldIndex(keyField), lc = q.fieldIndex(listField);
    if (q.Active() && kc >= 0 && lc >= 0)
      for (int r = 0; r < q.RecordCount(); ++r) addItem(FieldEditText(q.valueAt(r, lc)), q.valueAt(r, kc));
  }
  showField();
}

QVariant DbComboBox::value() const { return currentIndex() < 0 ? QVariant() : itemData(currentIndex()); }

void DbComboBox::showField() {
  if (!link_->dataSource()) return;
  const QVariant v = link_->active() ? link_->value() : QVariant();
  int index = -1;
  for (int i = 0; i < count() && index < 0; ++i) {
    const QVariant d = itemData(i);
    // Text columns may come back padded with blanks.
    if (v.isNull() ? d.isNull() : (sameKey(d, v) || (!d.isNull() && FieldEditText(v).trimmed() == d.toString())))
      index = i;
  }
  const QSignalBlocker block(this);
  setCurrentIndex(index);
}

void DbComboBox::choose(int index) {
  if (index < 0 || !link_->dataSource()) return;
  if (!link_->write(itemData(index), true)) showField();
}

QVariant DbLookupCombo::listValue(const QString& field) const {
  if (!list_ || !list_->Active() || key_.isNull()) return {};
  try {
    return list_->Lookup(keyField_, {key_}, field);
  } catch (const DbError&) {
    return {};
  }
}

}  // namespace plat
