/*
 * Binds Qt input widgets to one field of a DbQuery's current record. Each bound control holds a
 * FieldLink: signals of the query reach changed(), which calls back into the control to show the
 * value, while a user's change travels the other way through write(), which starts the edit of the
 * record if needed. Two guards keep these directions from feeding each other: writing_ mutes the
 * callback during a write, and showing_ or a signal blocker keeps a displayed value from being
 * written back. Text that cannot be read as the column's type is not written; it is registered on
 * the query as a refusal and stays on screen.
 */
#include "DbEdits.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlRecord>

#include "ControlCaption.h"
#include "Messages.h"
#include "QueryModel.h"

namespace plat {

namespace {

// Dynamic property set by DbEdit::showField when it puts the cursor at 0, and cleared by the event
// filter below at the first click or key.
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

// Null matches nothing, not even another null, so callers test for null themselves. If either side
// is a number both are compared as doubles: the integer 7 equals the text "7.0". If one of them
// does not convert, as with "A7", the texts are compared instead.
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
  // Returns false throughout, so the edit still handles the event itself; the filter only moves
  // the cursor before the key is processed.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (!edit || !edit->property(kShownFromStart).toBool()) return false;
    if (e->type() == QEvent::MouseButtonPress) {
      // The click places the cursor itself, so later typing must stay where the user pointed.
      edit->setProperty(kShownFromStart, false);
    } else if (e->type() == QEvent::KeyPress) {
      edit->setProperty(kShownFromStart, false);
      // A selection is left alone, because the key typed has to replace it; moving to the end
      // would drop it.
      if (edit->cursorPosition() == 0 && !edit->hasSelectedText()) edit->end(false);
    }
    return false;
  }
};

// Property holding the line last added to the tool tip, so that a later call can take exactly that
// line off again.
const char* const kLimitLine = "columnLimitLine";

// The column an edit of a plain window is saved into.
class ColumnLimit : public QObject {
 public:
  // Being a child of the edit, the limit is deleted with it. The class has no Q_OBJECT macro,
  // which is why limitOf finds it by dynamic_cast.
  ColumnLimit(QObject* parent, const ColumnSpec& spec, bool dotsGroup)
      : QObject(parent), spec(spec), dotsGroup(dotsGroup) {}
  ColumnSpec spec;
  bool dotsGroup;
};

ColumnLimit* limitOf(const QLineEdit* edit) {
  for (QObject* c : edit->children())
    if (auto* l = dynamic_cast<ColumnLimit*>(c)) return l;
  return nullptr;
}

}  // namespace

// Can be called again for the same edit: the earlier limit line is replaced and the rest of the
// tool tip kept. "Peso" with 20 characters becomes "Peso", a new line and "Al massimo 20
// caratteri"; a second call with 30 first cuts back to "Peso", then adds the new line.
void LimitToColumn(QLineEdit* edit, const ColumnSpec& spec, bool dotsGroup) {
  if (!edit) return;
  QString tip = edit->toolTip();
  const QString was = edit->property(kLimitLine).toString();
  // Cut only while it is still the tail: a tool tip set anew in the meantime is kept whole.
  if (!was.isEmpty() && tip.endsWith(was)) tip.chop(was.size());
  while (tip.endsWith('\n')) tip.chop(1);
  QString line;
  if (spec.isWholeOrDecimal())
    line = "Ammessi " + spec.limitText();
  else if (spec.kind == ColumnSpec::Text && spec.chars > 0)
    line = "Al massimo " + QString::number(spec.chars) + " caratteri";
  edit->setProperty(kLimitLine, line);
  edit->setToolTip(line.isEmpty() ? tip : tip.isEmpty() ? line : tip + "\n" + line);
  // The old limit must go: limitOf returns the first one it meets, so a stale child would win over
  // the new one. The new one is attached even when it has no line to show, and ReadLimitedEdit
  // then still reports the edit as limited.
  delete limitOf(edit);
  new ColumnLimit(edit, spec, dotsGroup);
}

// Without a limit the raw text comes back with no refusal, and a null edit gives a null value. The
// optional flag tells the caller whether the text was checked against a column at all.
TypedText ReadLimitedEdit(const QLineEdit* edit, bool* limited) {
  const ColumnLimit* l = edit ? limitOf(edit) : nullptr;
  if (limited) *limited = l;
  if (!l) return {edit ? QVariant(edit->text()) : QVariant(), {}};
  const int type = l->spec.kind == ColumnSpec::Integer ? QMetaType::LongLong
                   : l->spec.kind == ColumnSpec::Decimal || l->spec.kind == ColumnSpec::Float ? QMetaType::Double
                                                                                               : QMetaType::QString;
  return ReadTypedText(edit->text(), type, l->spec, l->dotsGroup);
}

void LimitToColumn(QLineEdit* edit, DbConnection& conn, const QString& table, const QString& column,
                   bool dotsGroup) {
  // With a closed connection or a DbError the edit keeps whatever limit and tool tip an earlier
  // call gave it.
  if (!conn.Connected()) return;
  try {
    LimitToColumn(edit, conn.columnSpecs(table).value(column.toUpper()), dotsGroup);
  } catch (const DbError&) {
    // Without the catalogue the edit says no limit; the save still checks.
  }
}

// ---------------------------------------------------------------- link

FieldLink::FieldLink(QObject* owner, std::function<void()> onDataChange)
    : QObject(owner), onDataChange_(std::move(onDataChange)) {
  // A control bound before its window was laid out finds its label once shown.
  owner->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject* o, QEvent* e) {
  if (o == parent() && e->type() == QEvent::Show) noteCaption();
  return false;
}

// Query, field and owner's label can become available in any order, so this runs from both setters
// and again on Show, and does nothing until all are there. An empty caption never replaces one
// already noted.
void FieldLink::noteCaption() {
  auto* control = qobject_cast<QWidget*>(parent());
  if (!query_ || field_.isEmpty() || !control) return;
  const QString caption = ControlCaption(control);
  if (!caption.isEmpty()) query_->setFieldCaption(field_, caption);
}

// Registers the reason why the typed text cannot be stored, or clears it when the reason is empty.
// False means that nothing could be registered: no open query, no such field, or a record that is
// not being edited and may not or cannot be put into edit. DbEdit keeps the result as pending_.
bool FieldLink::refuse(const QString& reason, bool startEdit) {
  if (!query_ || !query_->Active() || query_->fieldIndex(field_) < 0) return false;
  if (reason.isEmpty()) {
    if (query_->modified()) query_->setTypedRefusal(field_, {});
    return true;
  }
  if (!query_->modified()) {
    if (!startEdit || query_->IsEmpty()) return false;
    // No refusal is registered yet at this point, so a signal from Edit() reaching the control
    // would replace the text just typed with the field's old value.
    writing_ = true;
    try {
      query_->Edit();
    } catch (const DbError&) {
      writing_ = false;
      return false;
    }
    writing_ = false;
  }
  query_->setTypedRefusal(field_, reason);
  return true;
}

// Old connections are dropped first, so a rebound control no longer follows its former query. A
// null query unbinds. The cached column type is reset because it belongs to the former table.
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
  noteCaption();
  changed();
}

void FieldLink::setDataField(const QString& field) {
  field_ = field;
  tableType_ = -1;
  noteCaption();
  changed();
}

void FieldLink::changed() {
  if (!writing_ && onDataChange_) onDataChange_();
}

// A RecNo() of zero or less counts as no record; value() then gives null and controls show
// themselves empty.
bool FieldLink::active() const {
  return query_ && query_->Active() && !field_.isEmpty() && query_->fieldIndex(field_) >= 0 &&
         query_->RecNo() > 0;
}

QVariant FieldLink::value() const { return active() ? query_->FindField(field_).value() : QVariant(); }

// Asks the table's catalogue first and the loaded rows second. Only the catalogue's answer is
// cached in tableType_; a type taken from the rows is looked for anew each time, so the catalogue
// takes over as soon as it can answer.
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
    // Validity concerns the type, not the content: a null that carries its type ends the search
    // too.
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

// With startEdit false the value goes only into a record already being edited; with true a browsed
// record is put into edit first. False is returned whenever nothing was stored, including on an
// empty data set or a DbError.
bool FieldLink::write(const QVariant& value, bool startEdit) {
  if (!query_ || !query_->Active() || query_->fieldIndex(field_) < 0) return false;
  if (!startEdit && !query_->modified()) return false;
  // Covers both Edit() and setValue(). Each way out below has to reset it, or the control would
  // stop following the query for good.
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
  // Typing runs the handler twice. In a browsed record the first pass, with byUser false, is
  // turned away by write(), and this second one starts the edit. Text set by code raises
  // textChanged alone, so it never puts a record into edit.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { onTextChanged(t, true); });
  installEventFilter(new CursorToEndOnTyping(this));
}

void DbEdit::limitToColumn() {
  const DbQuery* q = link_->dataSource();
  // showField asks for the limit on every refresh; the key of connection, table and field lets the
  // work be done once per binding. While the connection is closed the key stays empty, and the
  // next refresh tries again.
  const QString key = q && q->connection() && q->connection()->Connected()
                          ? q->connection()->name() + "|" + q->updateTable() + "|" + link_->dataField()
                          : QString();
  if (key.isEmpty() || key == limited_) return;
  limited_ = key;
  LimitToColumn(this, link_->columnSpec());
}

void DbEdit::showField() {
  DbQuery* q = link_->dataSource();
  if (!q) return;
  limitToColumn();
  if (pending_) {
    // A refused text stays as typed while its record is edited and the field
    // keeps the value it had: the save says why it is refused.
    if (q->modified() && link_->active() && link_->value() == pendingValue_ &&
        !q->typedRefusal(link_->dataField()).isEmpty())
      return;
    // The text is about to be replaced, so its refusal must not outlive it on the query.
    if (q->modified()) q->setTypedRefusal(link_->dataField(), {});
    pending_ = false;
  }
  QString t = link_->active() ? FieldEditText(link_->value(), link_->fieldScale()) : QString();
  if (minDecimals_ > 0 && !t.isEmpty() && link_->value().typeId() == QMetaType::Double)
    t = PadDecimals(t, minDecimals_, QStringLiteral(","));
  // The formatted text appears only without focus. While the user is in the edit it holds the
  // plain form, and the focus handlers call showField to switch between the two.
  if (!displayFormat_.isEmpty() && !hasFocus() && link_->active() && link_->value().typeId() == QMetaType::Double)
    t = QueryModel::displayText(link_->value(), displayFormat_);
  // setText raises textChanged, which would otherwise write the displayed text, formatted or
  // padded, back into the record.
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
}

QString DbEdit::refusal() const {
  const DbQuery* q = link_->dataSource();
  return pending_ && q ? q->typedRefusal(link_->dataField()) : QString();
}

void DbEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // A refused text is skipped here and on focus out, so it stays as typed for the user to correct.
  if (!displayFormat_.isEmpty() && !pending_) showField();
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (!displayFormat_.isEmpty() && !pending_) showField();
}

void DbEdit::onTextChanged(const QString& t, bool byUser) {
  if (showing_ || !link_->dataSource()) return;
  const int type = link_->fieldType();
  const ColumnSpec spec = link_->columnSpec();
  // A column of unknown kind is treated as text too when its values are strings or no type can be
  // found.
  if (spec.kind == ColumnSpec::Text || (spec.kind == ColumnSpec::Other && (type == QMetaType::QString ||
                                                                           type == QMetaType::UnknownType))) {
    // A text goes into the record as typed, too long or not: the save refuses
    // what its column cannot hold, by the caption.
    pending_ = false;
    // An emptied edit stores null rather than an empty string.
    link_->write(t.isEmpty() ? QVariant() : QVariant(t), byUser);
    return;
  }
  TypedText typed = ReadTypedText(t, type, spec);
  if (!typed.refusal.isEmpty()) {
    // The field keeps its value, which is remembered so that showField can tell later whether it
    // moved. In a browsed record the textChanged pass leaves pending_ false and the textEdited
    // pass sets it.
    pendingValue_ = link_->value();
    pending_ = link_->refuse(typed.refusal, byUser);
    return;
  }
  // The text can be read again, so the earlier refusal is withdrawn before the value is written.
  if (pending_) link_->refuse({}, false);
  pending_ = false;
  // Kept as the column will hold it, not with the binary digits of a double.
  const int scale = link_->fieldScale();
  if (scale >= 0 && typed.value.typeId() == QMetaType::Double)
    typed.value = DecimalText(typed.value.toDouble(), scale).toDouble();
  link_->write(typed.value, byUser);
}

// QPlainTextEdit has no counterpart to textEdited, so typing_ marks the changes made by the user;
// only those may start an edit. An empty memo is stored as null.
DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new FieldLink(this, [this] { showField(); })) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (showing_ || !link_->dataSource()) return;
    const QString t = toPlainText();
    link_->write(t.isEmpty() ? QVariant() : QVariant(t), typing_);
  });
}

void DbMemo::keyPressEvent(QKeyEvent* e) {
  // textChanged is raised inside the base call, so the flag is needed only around it.
  typing_ = true;
  QPlainTextEdit::keyPressEvent(e);
  typing_ = false;
}

// Pasting from the context menu and dropping text do not pass through keyPressEvent, but they
// insert through here.
void DbMemo::insertFromMimeData(const QMimeData* source) {
  typing_ = true;
  QPlainTextEdit::insertFromMimeData(source);
  typing_ = false;
}

void DbMemo::showField() {
  if (!link_->dataSource()) return;
  const QString t = link_->active() ? FieldEditText(link_->value()) : QString();
  showing_ = true;
  // Setting the same text again would reset the cursor and the undo history, so it is done only on
  // a difference.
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
    // With "TRUE" and "FALSE" on a numeric column the conversion fails and 1 or 0 is written; with
    // "5" and "3" those very numbers are.
    return ok ? n : (on ? 1 : 0);
  }
  return on ? checked : unchecked;
}

// Whether a field's value is the checked one.
bool flagOn(const QVariant& v, const QString& checked) {
  // Null, which is also what the link gives without a current record, shows as unchecked.
  if (v.isNull()) return false;
  const QString want = checked.toUpper();
  if (v.typeId() == QMetaType::Bool) return v.toBool() == (want == "TRUE");
  // For "TRUE" every nonzero number counts as on, in keeping with the 1 that flagValue writes.
  // Other checked values are compared as text, ignoring case and surrounding blanks.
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
  // setChecked raises toggled, which calls write(); the flag turns that call away so that showing
  // a record does not change it.
  showing_ = true;
  setChecked(flagOn(link_->value(), valueChecked_));
  showing_ = false;
}

// ---------------------------------------------------------------- switch

DbToggleSwitch::DbToggleSwitch(QWidget* parent)
    : ToggleSwitch(parent), link_(new FieldLink(this, [this] { showField(); })) {
  // Only the user's click writes: code that shows the record leaves it alone.
  connect(this, &QAbstractButton::clicked, this, [this](bool on) {
    // The two texts are stored as such only in a column that is neither boolean nor numeric;
    // otherwise flagValue turns them into true and false or 1 and 0.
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

// The chosen key lives in key_, apart from the items, so it survives refilling. A key whose row is
// not loaded shows no selection and is picked up by a later rebuild that finds it.
void DbLookupCombo::rebuild() {
  const QSignalBlocker block(this);
  clear();
  if (list_ && list_->Active()) {
    // Several fields may be given, separated by semicolons, and only the first is shown:
    // "NAME;CITY" lists NAME. With none given the key itself is listed.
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

// Moves the list query to the row of the current key. A DbError is swallowed: the key stays valid
// for this control even if the list could not follow.
void DbLookupCombo::locate() {
  if (!list_ || !list_->Active() || key_.isNull()) return;
  try {
    list_->Locate(keyField_, key_);
  } catch (const DbError&) {
  }
}

void DbLookupCombo::setKeyValue(const QVariant& key) {
  QVariant k = key;
  // A numeric -1 stands for no choice and is kept as null.
  if (!k.isNull() && isNumberType(k.typeId()) && k.toDouble() == -1) k = QVariant();
  // sameKey calls two nulls different, so that case is excluded first: null to null is no change,
  // 5 to null is one.
  const bool changed = !(k.isNull() && key_.isNull()) && !sameKey(k, key_);
  // Stored before the steps below, since indexOfKey, locate and a rebuild set off by the list's
  // move all rely on it.
  key_ = k;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(indexOfKey(key_));
  }
  locate();
  if (changed) emit keyValueChanged(key_);
}

// Goes through setKeyValue and not choose, so displaying a record never writes to it.
void DbLookupCombo::showKey() {
  if (!link_->dataSource()) return;
  setKeyValue(link_->value());
}

void DbLookupCombo::choose(int index) {
  if (index < 0) return;
  // Read before locate(), because moving the list can trigger rebuild and replace the items.
  const QVariant k = itemData(index);
  const bool changed = !sameKey(k, key_);
  key_ = k;
  // List first, record second, signal last: whoever handles keyValueChanged finds both already up
  // to date. Choosing the same item again still writes but sends no signal.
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
    // An empty text carries null as its data, so choosing it clears the field.
    for (const QString& t : texts) addItem(t, t.isEmpty() ? QVariant() : QVariant(t));
  }
  showField();
}

// The query is read once and not kept: later changes in it do not reach the items until this is
// called again. If it is closed or lacks one of the fields, the list ends up empty.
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

// A null field selects the first item whose data is null, if there is one. A value found in no
// item leaves the combo without a selection, and the record is not touched.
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
  // If the record could not take the value, the selection goes back to what the field holds.
  if (!link_->write(itemData(index), true)) showField();
}

// Fetches another column from the list row of the current key. The result is an invalid QVariant
// when the list is closed, no key is set or the lookup raises a DbError.
QVariant DbLookupCombo::listValue(const QString& field) const {
  if (!list_ || !list_->Active() || key_.isNull()) return {};
  try {
    return list_->Lookup(keyField_, {key_}, field);
  } catch (const DbError&) {
    return {};
  }
}

}  // namespace plat
