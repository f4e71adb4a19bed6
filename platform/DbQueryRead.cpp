// Reading a data set's rows: forward from the statement, and all at once
// into the data set when it opens.
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "DbQuery.h"
#include "DbQueryValues.h"

namespace plat {

DbRowReader::DbRowReader(const DbQuery& query) {
  query.ensureOpen("lettura");
  q_ = std::make_unique<QSqlQuery>(query.conn_->db());
  q_->setForwardOnly(true);
  database_ = query.conn_->param("Database");
  QVariantList values;
  const QString sql = query.boundStatement(values);
  query.bindAndExec(*q_, sql, values);
  rec_ = q_->record();
  for (int i = 0; i < rec_.count(); ++i)
    if (dbquery::isPaddedText(rec_.field(i))) padded_ << i;
}

// Ends the statement and, outside an explicit transaction, its read transaction.
DbRowReader::~DbRowReader() { q_->finish(); }

bool DbRowReader::next(QVariantList& r) {
  r.clear();
  if (!q_->next()) {
    // A row the server could not compute ends the rows like the last one:
    // without this the list would look complete.
    const QSqlError e = q_->lastError();
    q_->finish();
    if (e.isValid()) throw DbError(dbquery::driverText(e, database_));
    return false;
  }
  const int nf = rec_.count();
  r.reserve(nf);
  for (int i = 0; i < nf; ++i) r.append(q_->value(i));
  for (int i : padded_) dbquery::chopPadding(r[i]);
  return true;
}

bool HasRows(const DbQuery& q) {
  QVariantList first;
  return DbRowReader(q).next(first);
}

void DbQuery::fetch() {
  if (!afterRead_) {
    readRows();
    return;
  }
  std::vector<QVariantList> before;
  before.swap(rows_);
  try {
    readRows();
    afterRead_(*this);
  } catch (...) {
    rows_.swap(before);
    throw;
  }
}

void DbQuery::setReadValue(int sourceRow, int col, const QVariant& value) {
  if (sourceRow < 0 || size_t(sourceRow) >= rows_.size() || col < 0 || col >= rows_[size_t(sourceRow)].size())
    throw DbError("Valore fuori dalle righe lette");
  rows_[size_t(sourceRow)][col] = value;
  if (wideSrc_ == sourceRow) forgetWideRow();
  markAggregatesDirty();
}

void DbQuery::readRows() {
  if (beforeRead_) beforeRead_(*this);
  DbRowReader reader(*this);
  const QSqlRecord& rec = reader.record();
  const int nf = rec.count();
  fieldNames_.clear();
  fieldIndex_.clear();
  fieldScales_.clear();
  statementCol_.clear();
  forgetWideRow();
  wideReads_ = 0;
  for (int i = 0; i < nf; ++i) {
    fieldNames_ << rec.fieldName(i);
    // The driver gives a scaled column's decimals as its precision.
    const QSqlField f = rec.field(i);
    fieldScales_ << (f.metaType().id() == QMetaType::Double && f.precision() > 0 ? f.precision() : -1);
  }
  if (folder_) {
    // The folder's own columns: no stored scale to keep.
    fieldNames_ = folder_->start(fieldNames_);
    fieldScales_ = QList<int>(fieldNames_.size(), -1);
  }
  held_ = int(fieldNames_.size());
  holdColumns();
  for (int i = 0; i < fieldNames_.size(); ++i) fieldIndex_.insert(fieldNames_.at(i).toUpper(), i);
  std::vector<QVariantList> rows;
  QVariantList r;
  if (!statementCol_.isEmpty()) {
    for (;;) {
      if (!reader.next(r)) break;
      QVariantList kept;
      kept.reserve(held_);
      for (int i = 0; i < held_; ++i) kept.append(r.at(statementCol_.at(i)));
      rows.push_back(std::move(kept));
    }
    rows_ = std::move(rows);
    readExactDecimals();
    return;
  }
  try {
    for (;;) {
      // A folder keeps few of the rows it is handed: one it did not keep is
      // filled again in place.
      if (!folder_ || !r.isDetached()) r = QVariantList();
      if (!reader.next(r)) break;
      if (folder_)
        folder_->add(r);
      else
        rows.push_back(std::move(r));
    }
  } catch (const DbError&) {
    // The rows held so far stay as they were.
    if (folder_) folder_->finish();
    throw;
  }
  if (folder_) {
    rows_ = folder_->finish();
    return;
  }
  rows_ = std::move(rows);
  readExactDecimals();
}

void DbQuery::readExactDecimals() {
  bool scaled = false;
  for (int i = 0; i < held_ && !scaled; ++i) scaled = fieldScales_.value(i) > 0;
  if (!scaled) return;
  for (QVariantList& r : rows_) readExactDecimals(r, 0);
}

}  // namespace plat
