// Editing a query's rows: insert, edit, post and delete, written through to the table.
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

#include "DbQuery.h"
#include "RowCheck.h"

namespace plat {

namespace {
// Column names as the driver gives them (upper case), quoted: a column may
// bear a word the engine reserves (VALUE).
QStringList quoted(const QStringList& cols) {
  QStringList out;
  // A quote inside a name is doubled, so it stays part of the quoted identifier instead of ending
  // it: A"B becomes "A""B".
  for (const QString& c : cols) out << '"' + QString(c).replace('"', "\"\"") + '"';
  return out;
}
}  // namespace

// Puts an empty row at the end of rows_ and its index into view_ just after the current position;
// postInsert sends it to the table later. With pos_ at 2 the new row shows at 3, and in an empty
// view (pos_ -1) it shows at 0.
void DbQuery::Insert() {
  if (state_ == dsInactive) throw DbError("Il data set non è aperto");
  readRest();
  // One editSourceRow_ and one editBuffer_ serve the whole data set, so a pending edit is posted
  // before they are reused. If Post throws, no row has been added yet.
  if (modified()) Post();
  QVariantList row;
  row.resize(fieldNames_.size());
  const int key = fieldIndex(keyField_);
  // A provisional negative identifier marks the row until it is stored.
  if (key >= 0) row[key] = -(++tempIdCounter_);
  rows_.push_back(row);
  refusals_.clear();
  editSourceRow_ = int(rows_.size()) - 1;
  const int at = pos_ < 0 ? 0 : pos_ + 1;
  view_.insert(at, editSourceRow_);
  editBuffer_.clear();
  state_ = dsInsert;
  if (newRowFill_) {
    // The fill callback works on the current record, so pos_ is moved to the new row by hand while
    // signals are blocked; listeners hear of the row after it is filled. The old position is kept
    // for the failure path.
    const int was = pos_;
    pos_ = at;
    const QSignalBlocker quiet(this);
    try {
      newRowFill_(*this);
    } catch (...) {
      // A failed fill takes the row out again and puts state and position back before the
      // exception goes on. The row is the last of rows_, so no other index in view_ shifts.
      dropRow(editSourceRow_);
      editSourceRow_ = -1;
      state_ = dsBrowse;
      pos_ = was;
      throw;
    }
  }
  setPos(at);
  markAggregatesDirty();
  emit dataReset();
  emit stateChanged();
}

// Changes are made in rows_ itself, while editBuffer_ keeps the row as it was. Cancel restores
// from that copy and postUpdate compares against it, so a second call during an edit returns early
// rather than overwrite the copy with changed values.
void DbQuery::Edit() {
  if (state_ == dsInactive) throw DbError("Il data set non è aperto");
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (pos_ < 0) throw DbError("Nessun record da modificare");
  readRest();
  editSourceRow_ = view_[pos_];
  // The row is widened before it is copied, so that the copy and the row being edited start with
  // the same columns.
  widen(editSourceRow_);
  editBuffer_ = rows_[editSourceRow_];
  refusals_.clear();
  state_ = dsEdit;
  emit stateChanged();
}

// During an edit this gives the value from before it, taken from editBuffer_. In the other states,
// or for a column outside the buffer, it gives the current value.
QVariant DbQuery::editStartValue(int col) const {
  if (state_ == dsEdit && col >= 0 && col < editBuffer_.size()) return editBuffer_.at(col);
  return currentValue(col);
}

// An inserted row is removed altogether, while an edited one gets its saved copy back. In the
// browse state just the typed refusals are cleared.
void DbQuery::Cancel() {
  refusals_.clear();
  if (state_ == dsInsert) {
    dropRow(editSourceRow_);
    state_ = dsBrowse;
    editSourceRow_ = -1;
    // The cursor goes back to the row before the removed one: from 3 to 2, and from 0 it stays at
    // 0. An empty view is handled apart because clamp needs its upper bound not to be below its
    // lower one.
    setPos(view_.isEmpty() ? -1 : std::clamp(pos_ - 1, 0, int(view_.size()) - 1));
    markAggregatesDirty();
    emit dataReset();
    emit stateChanged();
  } else if (state_ == dsEdit) {
    rows_[editSourceRow_] = editBuffer_;
    narrow(editSourceRow_);
    const int vis = view_.indexOf(editSourceRow_);
    state_ = dsBrowse;
    editSourceRow_ = -1;
    editBuffer_.clear();
    markAggregatesDirty();
    emit rowChanged(vis);
    emit stateChanged();
  }
}

// Checks and writes come before the edit state is cleared. An exception from any of them therefore
// leaves the data set in dsEdit or dsInsert with editBuffer_ kept, so the record can be corrected
// and posted again or cancelled.
void DbQuery::Post() {
  if (!modified()) return;
  if (updateTable_.isEmpty()) throw DbError("Il data set non ha una tabella da aggiornare");
  if (ownerWrites_ && !ownerWriter_)
    throw DbError("La tabella " + updateTable_ + " si scrive solo tramite il suo archivio");
  refuseValues();
  if (ownerWrites_) {
    ownerWriter_();
  } else {
    ensureOpen("scrittura");
    if (state_ == dsInsert)
      postInsert();
    else
      postUpdate();
  }
  // The row index is kept apart because editSourceRow_ is reset before the refresh, which runs
  // with the data set already back in the browse state.
  const int src = editSourceRow_;
  state_ = dsBrowse;
  editSourceRow_ = -1;
  editBuffer_.clear();
  if (refreshAll_) refreshRow(src);
  narrow(src);
  markAggregatesDirty();
  // The signal carries the place in view_, not the index in rows_; the two differ once a filter or
  // an order applies.
  emit rowChanged(view_.indexOf(src));
  emit stateChanged();
}

// Inserts the fields that the table also has. The key is a positive value already in the row, a
// number fetched from the generator beforehand, or the one the server assigns, read back through
// RETURNING.
void DbQuery::postInsert() {
  const QString table = CheckIdent(updateTable_).toUpper();
  const QStringList& tcols = conn_->tableColumns(table);
  if (tcols.isEmpty()) throw DbError("Tabella " + table + " non trovata");
  QVariantList& row = rows_[editSourceRow_];
  const int key = fieldIndex(keyField_);
  const bool tableHasKey = tcols.contains(keyField_.toUpper());
  const int acc = fieldIndex("ACCOUNT");
  if (acc >= 0 && row[acc].isNull()) row[acc] = paramValueForAccount();

  QVariant newId;
  // Null, zero and the provisional negatives all count as no key. A row marked -1 is set to null
  // here; if the generator then gives 42 the row holds 42, otherwise the null keeps the key out of
  // the column list and makes wantKey true below.
  if (key >= 0 && tableHasKey && (row[key].isNull() || row[key].toLongLong() <= 0)) {
    row[key] = QVariant();
    if (!generator_.isEmpty() && fetchGenerator_) {
      QSqlQuery g(conn_->db());
      bindAndExec(g, "SELECT GEN_ID(" + CheckIdent(generator_) + ", 1) FROM RDB$DATABASE", {});
      if (!g.next()) throw DbError("Generatore " + generator_ + " non disponibile");
      newId = g.value(0);
      row[key] = int(newId.toLongLong());
      conn_->noteGeneratedId(generator_, newId.toLongLong());
    }
  }
  QStringList cols;
  QVariantList values;
  QList<int> rowCols;
  for (int i = 0; i < fieldNames_.size(); ++i) {
    const QString f = fieldNames_[i].toUpper();
    if (!tcols.contains(f)) continue;
    if (i == key && row[i].isNull()) continue;  // the trigger fills it
    cols << f;
    values << row[i];
    // rowCols ties each statement column to its field in the row, so that checkedMarkers can write
    // a value back. The added ACCOUNT has no field and gets -1.
    rowCols << i;
  }
  // An ACCOUNT column not selected by the query still gets the account.
  if (acc < 0 && tcols.contains("ACCOUNT") && !paramValueForAccount().isNull()) {
    cols << "ACCOUNT";
    values << paramValueForAccount();
    rowCols << -1;
  }
  // This must come before the statement is run, since it supplies the markers and receives values
  // by reference, the same list that is bound afterwards.
  const QStringList marks = checkedMarkers(table, cols, values, rowCols);
  QString sql = "INSERT INTO " + table + " (" + quoted(cols).join(", ") + ") VALUES (" + marks.join(", ") + ")";
  const bool wantKey = key >= 0 && tableHasKey && row[key].isNull();
  if (wantKey) sql += " RETURNING " + CheckIdent(keyField_);
  QSqlQuery q(conn_->db());
  bindAndExec(q, sql, values);
  if (wantKey && q.next()) {
    row[key] = q.value(0);
    if (!generator_.isEmpty()) conn_->noteGeneratedId(generator_, q.value(0).toLongLong());
  }
  q.finish();
}

// Updates just the columns whose value differs from editBuffer_. When none differs it returns
// without touching the database, and Post still ends the edit normally.
void DbQuery::postUpdate() {
  const QString table = CheckIdent(updateTable_).toUpper();
  const QStringList& tcols = conn_->tableColumns(table);
  QVariantList& row = rows_[editSourceRow_];
  const int key = fieldIndex(keyField_);
  if (key < 0) throw DbError("Il data set non ha il campo chiave " + keyField_);
  QStringList setCols;
  QVariantList values;
  QList<int> rowCols;
  for (int i = 0; i < fieldNames_.size(); ++i) {
    const QString f = fieldNames_[i].toUpper();
    if (i == key || !tcols.contains(f)) continue;
    const QVariant& was = editBuffer_.value(i);
    const QVariant& now = row[i];
    // Going from null to a value or back counts as a change, while two nulls are equal without
    // comparing them. So 5 to 5 is skipped and 5 to null is written.
    if (was.isNull() == now.isNull() && (now.isNull() || was == now)) continue;
    setCols << f;
    values << now;
    rowCols << i;
  }
  if (setCols.isEmpty()) return;
  const QStringList marks = checkedMarkers(table, setCols, values, rowCols);
  QStringList sets;
  for (int i = 0; i < setCols.size(); ++i) sets << quoted({setCols[i]}).value(0) + " = " + marks[i];
  // rowCondition appends its values after the new ones, matching the order of the markers: SET A =
  // ?, B = ? WHERE key = ? binds A, B, key. It takes the row as read, so the stored record is
  // found by its original key and account.
  const QString sql = "UPDATE " + table + " SET " + sets.join(", ") + rowCondition(editBuffer_, tcols, values);
  // The comparison with the stored row and the update both lie between this object and its commit.
  // A changed row, a failed statement or an update that hits no row throws before commit is
  // reached.
  CheckedWrite write(*conn_, trans_);
  checkUnchanged(editBuffer_, RowChanged::Saving);
  QSqlQuery q(conn_->db());
  bindAndExec(q, sql, values);
  if (q.numRowsAffected() == 0) throw DbError("Il record non esiste più: è stato cancellato da un altro utente");
  q.finish();
  write.commit();
}

// The row as this data set read it (its columns of the update table) must
// still be the stored one: another user's change is never overwritten.
void DbQuery::checkUnchanged(const QVariantList& read, int action) const {
  const QString table = CheckIdent(updateTable_).toUpper();
  const int key = fieldIndex(keyField_);
  const int acc = fieldIndex("ACCOUNT");
  // The account takes part when the query selects it and the table has it; otherwise an empty
  // value is passed.
  const QVariant account =
      acc >= 0 && conn_->tableColumns(table).contains("ACCOUNT") ? read.value(acc) : QVariant();
  const QVariantList values = markerValues();
  // An empty statementCol_ means the fields can be passed in the order they have.
  if (statementCol_.isEmpty()) {
    CheckDataSetRowUnchanged(*conn_, table, keyField_, read.value(key), account, positionalSql_, values, fieldNames_,
                             read, RowChanged::Action(action));
    return;
  }
  // Compared column by column as the statement gives them.
  QStringList names(fieldNames_.size());
  QVariantList asRead(fieldNames_.size());
  // statementCol_ gives each field's place in the statement. With 2, 0, 1 the first field goes to
  // place 2, the second to 0 and the third to 1; names and values move together so each pair still
  // matches.
  for (int i = 0; i < fieldNames_.size(); ++i) {
    names[statementCol_.at(i)] = fieldNames_.at(i);
    asRead[statementCol_.at(i)] = read.value(i);
  }
  CheckDataSetRowUnchanged(*conn_, table, keyField_, read.value(key), account, positionalSql_, values, names, asRead,
                           RowChanged::Action(action));
}

QStringList DbQuery::checkedMarkers(const QString& table, const QStringList& cols, QVariantList& values,
                                    const QList<int>& rowCols) {
  // Every value of the row before any is written.
  const QList<bool> exact = CheckColumnValues(*conn_, table, cols, values, captions_);
  QStringList marks;
  QVariantList& row = rows_[editSourceRow_];
  // One marker is made for each column, in the same order, as both callers pair them by index.
  for (int i = 0; i < cols.size(); ++i) {
    marks << (exact[i] ? QString::fromLatin1(kExactDecimalMarker) : QString("?"));
    // The row shows a computed figure as it is stored, at the column's decimals.
    const int r = rowCols.value(i, -1);
    // Double and float fields take back the checked value; other types stay as they were entered.
    // With two decimals, a computed 3.3333 would show as 3.33.
    if (r >= 0 && !values[i].isNull() &&
        (row[r].typeId() == QMetaType::Double || row[r].typeId() == QMetaType::Float))
      row[r] = values[i].toDouble();
  }
  return marks;
}

// Records why a typed value was not accepted, or clears it when the reason is empty. While one
// remains, refuseValues stops Post; Insert, Edit and Cancel clear them all.
void DbQuery::setTypedRefusal(const QString& column, const QString& reason) {
  if (reason.isEmpty()) refusals_.remove(column.toUpper());
  else refusals_.insert(column.toUpper(), reason);
}

void DbQuery::refuseValues() {
  if (!refusals_.isEmpty()) {
    QStringList texts;
    QString column;
    // Walking the fields gives the messages in field order. The exception carries all the texts
    // joined, but a single column: the first refused one.
    for (const QString& f : fieldNames_) {
      const auto r = refusals_.constFind(f.toUpper());
      if (r == refusals_.constEnd()) continue;
      if (column.isEmpty()) column = f.toUpper();
      texts << RefusedValue(*r, f, fieldCaption(f)).text();
    }
    throw ValueRangeError(texts.join('\n'), column, fieldCaption(column), refusals_.value(column));
  }
  // An owner's writer checks what it writes by its own names: the record's
  // values are checked first by the captions the person sees.
  if (!ownerWrites_ || !conn_ || !conn_->Connected()) return;
  const QHash<QString, ColumnSpec>& specs = conn_->columnSpecs(updateTable_);
  for (int i = 0; i < fieldNames_.size(); ++i) {
    // Untouched fields are not checked, so an old value outside the limits does not block a change
    // to another field.
    if (!isFieldModified(i)) continue;
    const QString col = fieldNames_[i].toUpper();
    const auto spec = specs.constFind(col);
    // ColumnValue is called for the exception it throws on an unacceptable value; its result is
    // not used.
    if (spec != specs.constEnd()) ColumnValue(*spec, rows_[editSourceRow_].value(i), col, fieldCaption(col));
  }
}

// Uses the same comparison as postUpdate. In a new row every non-null value counts as modified,
// the provisional key included.
bool DbQuery::isFieldModified(int col) const {
  if (!modified() || editSourceRow_ < 0 || col < 0 || col >= fieldNames_.size()) return false;
  const QVariant& now = rows_[editSourceRow_].value(col);
  if (state_ == dsInsert) return !now.isNull();
  const QVariant& was = editBuffer_.value(col);
  return !(was.isNull() == now.isNull() && (now.isNull() || was == now));
}

// Lists the problems of the record being edited, one line each, instead of throwing at the first.
// An empty result means none was found or no edit is pending. A caller's label replaces the
// field's caption.
QString InvalidRecordValues(DbQuery& q, const QHash<QString, QString>& labels) {
  if (!q.modified()) return {};
  QString lines;
  for (const QString& f : q.fieldNames()) {
    const QString col = f.toUpper(), refusal = q.typedRefusal(col);
    if (!refusal.isEmpty()) lines += "- " + labels.value(col, q.fieldCaption(col)) + ": " + refusal + "\r\n";
  }
  // Column limits come from the connection, so without a table or an open connection the list ends
  // with the typed refusals.
  if (q.updateTable().isEmpty() || !q.connection() || !q.connection()->Connected()) return lines;
  const QHash<QString, ColumnSpec>& specs = q.connection()->columnSpecs(q.updateTable());
  for (int i = 0; i < q.FieldCount(); ++i) {
    if (!q.isFieldModified(i)) continue;
    const QString col = q.fieldNames()[i].toUpper();
    const auto spec = specs.constFind(col);
    if (spec == specs.constEnd()) continue;
    try {
      ColumnValue(*spec, q.Fields(i).value(), col);
    } catch (const ValueRangeError&) {
      const QString name = labels.value(col, q.fieldCaption(col));
      lines += "- " + name + ": " +
               (spec->kind == ColumnSpec::Text ? "massimo " + QString::number(spec->chars) + " caratteri"
                                               : "ammessi " + spec->limitText()) +
               "\r\n";
    }
  }
  return lines;
}

// Reads the posted row again by its key, to show what the server stored. If that read throws a
// DbError or returns nothing, the posted values remain.
void DbQuery::refreshRow(int src) {
  const int key = fieldIndex(keyField_);
  if (key < 0 || src < 0) return;
  QVariantList whole;
  try {
    whole = readWhole(rows_[src][key]);
  } catch (const DbError&) {
    return;  // a text the server cannot wrap keeps the posted values
  }
  if (whole.isEmpty()) return;
  // The fresh row must be in place before afterRead_ runs on the data set; the posted one is kept
  // aside in case that step fails.
  QVariantList read = std::exchange(rows_[src], whole);
  if (!afterRead_) return;
  try {
    afterRead_(*this);
  } catch (const DbError&) {
    // The posted values stay, with the owner's columns as they were.
    rows_[src] = std::move(read);
  }
}

QString DbQuery::rowCondition(const QVariantList& row, const QStringList& tableColumns, QVariantList& values) const {
  QString where = " WHERE " + CheckIdent(keyField_).toUpper() + " = ?";
  values << row.value(fieldIndex(keyField_));
  const int acc = fieldIndex("ACCOUNT");
  // The account narrows the condition when it is selected, belongs to the table and is not null;
  // in SQL, "= ?" bound to null would match no row.
  if (acc >= 0 && tableColumns.contains("ACCOUNT") && !row.value(acc).isNull()) {
    where += " AND ACCOUNT = ?";
    values << row.value(acc);
  }
  return where;
}

// view_ holds indexes into rows_, so those above the erased one move down: dropping 1 from 3, 1, 2
// leaves 2, 1. pos_ is not adjusted here; the callers set it afterwards.
void DbQuery::dropRow(int src) {
  view_.removeAll(src);
  rows_.erase(rows_.begin() + src);
  wideSrc_ = -1;
  for (int& v : view_)
    if (v > src) --v;
}

void DbQuery::Delete() {
  if (state_ == dsInactive || pos_ < 0) throw DbError("Nessun record da cancellare");
  readRest();
  // A row still being inserted is not in the table yet, so cancelling it is the whole deletion.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  // Cancelling the edit restores the values as read, which both the condition and checkUnchanged
  // need.
  if (state_ == dsEdit) Cancel();
  if (updateTable_.isEmpty()) throw DbError("Il data set non ha una tabella da aggiornare");
  if (ownerWrites_) throw DbError("La tabella " + updateTable_ + " si scrive solo tramite il suo archivio");
  ensureOpen("cancellazione");
  const QString table = CheckIdent(updateTable_).toUpper();
  const QStringList& tcols = conn_->tableColumns(table);
  const int src = view_[pos_];
  const int key = fieldIndex(keyField_);
  if (key < 0) throw DbError("Il data set non ha il campo chiave " + keyField_);
  widen(src);
  QVariantList values;
  const QString sql = "DELETE FROM " + table + rowCondition(rows_[src], tcols, values);
  CheckedWrite write(*conn_, trans_);
  checkUnchanged(rows_[src], RowChanged::Deleting);
  QSqlQuery q(conn_->db());
  bindAndExec(q, sql, values);
  q.finish();
  write.commit();
  // The row leaves memory after the commit, so a failed delete leaves the view as it was. The next
  // row then moves into its place; after deleting the last of three, pos_ goes from 2 to 1.
  dropRow(src);
  setPos(view_.isEmpty() ? -1 : std::min(pos_, int(view_.size()) - 1));
  markAggregatesDirty();
  emit dataReset();
}

}  // namespace plat
