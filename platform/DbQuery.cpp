// The data set's life and its current record: opening, closing and
// refreshing, the fields of the current row, and moving between rows.
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

#include "DbQuery.h"
#include "DbQueryValues.h"
#include "ReadProgress.h"

namespace plat {

using dbquery::isNumeric;
using dbquery::sameValue;
using dbquery::textOf;

QString DecimalText(double value, int scale) {
  QString t = QString::number(value, 'f', std::clamp(scale, 0, 15));
  // Zeros go only after a point, so 1200 at scale 0 stays "1200", while 1200 at scale 2 passes
  // from "1200.00" through "1200." to "1200".
  if (t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  // A small negative can round to a signed zero: -0.001 at scale 2 gives "-0.00", cut to "-0".
  return t == "-0" ? QString("0") : t;
}

// ---------------------------------------------------------------- DbField

QString DbField::fieldName() const { return valid() ? q_->fieldNames_.at(col_) : QString(); }
QVariant DbField::value() const { return valid() ? q_->currentValue(col_) : QVariant(); }
bool DbField::isNull() const { return value().isNull(); }

QString DbField::asString() const {
  const QVariant v = value();
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? "TRUE" : "FALSE";
  const int scale = q_->fieldScale(col_);
  if (scale >= 0 && v.typeId() == QMetaType::Double) return DecimalText(v.toDouble(), scale);
  return textOf(v);
}
int DbField::asInteger() const {
  const QVariant v = value();
  // A number is rounded, 2.6 to 3, but a text must be a whole number: "2.6" gives 0, as toInt does
  // on what it cannot parse.
  if (isNumeric(v)) return int(qRound64(v.toDouble()));
  return textOf(v).trimmed().toInt();
}
qlonglong DbField::asLargeInt() const {
  const QVariant v = value();
  if (isNumeric(v)) return qRound64(v.toDouble());
  return textOf(v).trimmed().toLongLong();
}
double DbField::asFloat() const {
  const QVariant v = value();
  if (isNumeric(v)) return v.toDouble();
  return textOf(v).trimmed().toDouble();
}
QDate DbField::asDate() const {
  const QVariant v = value();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return v.toDate();
}
QDateTime DbField::asDateTime() const {
  const QVariant v = value();
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  return v.toDateTime();
}
bool DbField::asBoolean() const {
  const QVariant v = value();
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isNumeric(v)) return v.toDouble() != 0;
  const QString s = textOf(v).trimmed();
  return s.compare("TRUE", Qt::CaseInsensitive) == 0 || s == "1";
}
void DbField::setValue(const QVariant& v) const {
  // FindField hands out column -1 for an unknown name: such a field reads as null, and only a
  // write to it throws.
  if (!valid()) throw DbError("Campo inesistente");
  q_->setCurrentValue(col_, v);
}

// ---------------------------------------------------------------- DbQuery

void DbQuery::setConnection(DbConnection* conn, DbTransaction* trans) {
  Close();
  conn_ = conn;
  trans_ = trans;
}

void DbQuery::setSQL(const QString& sql) {
  // Close throws while a record is being edited, so the old statement and its rows are still
  // intact in that case.
  Close();
  sql_ = sql;
  parseSql();
}

void DbQuery::Open() {
  if (state_ != dsInactive) return;
  fetch(piecesPossible());
  state_ = dsBrowse;
  // The filter's names can be resolved only now that the fetch has given the field names. One that
  // fails is switched off before the view is rebuilt, so the error leaves the data set open and
  // unfiltered.
  if (filtered_ && !filterText_.trimmed().isEmpty()) {
    QString err;
    if (!filterExpr_.bind(fieldNames_, &err)) {
      filtered_ = false;
      rebuildView();
      throw DbError(err);
    }
  }
  rebuildView();
  setPos(view_.isEmpty() ? -1 : 0);
  emit dataReset();
  emit stateChanged();
}

void DbQuery::Close() {
  if (state_ == dsInactive) return;
  // Closing would drop the pending change without a word: the caller must
  // post or cancel it first.
  if (modified()) throw DbError("Il record in modifica va salvato o annullato prima di chiudere i dati");
  refuseWhileReading();
  endRest();
  state_ = dsInactive;
  rows_.clear();
  wholeRows_ = false;
  forgetWideRow();
  view_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
  editSourceRow_ = -1;
  editBuffer_.clear();
  markAggregatesDirty();
  emit dataReset();
  emit stateChanged();
}

void DbQuery::Refresh() {
  if (state_ == dsInactive) return;
  refuseWhileReading();
  if (modified()) Post();
  endRest();
  const int key = fieldIndex(keyField_);
  // Taken before the fetch replaces the rows, since the position alone may point at another record
  // afterwards.
  QVariant keyValue = (key >= 0 && pos_ >= 0) ? rows_[view_[pos_]][key] : QVariant();
  const int oldPos = pos_;
  fetch(piecesPossible());
  rebuildView();
  const auto find = [&] {
    if (!keyValue.isNull() && key >= 0)
      for (int i = 0; i < view_.size(); ++i)
        if (sameValue(rows_[view_[i]][key], keyValue, false, false)) return i;
    return -1;
  };
  int p = find();
  // Without a key value only the old position counts: at position 500 with 200 rows read, the rest
  // is needed to get back there.
  if (p < 0 && rest_ && (!keyValue.isNull() || oldPos >= view_.size())) {
    // The current record may be in the rest: read it, the first rows shown.
    setPos(view_.isEmpty() ? -1 : 0);
    emit dataReset();
    try {
      readRest();
    } catch (const ReadStopped&) {
      // Stopped by the person: the rows read stay, the rest still follows.
    }
    p = find();
  }
  // The record was not found or has no key value: the row now at its old position is taken, or the
  // last one, as when position 9 in a list shrunk to 6 rows becomes 5.
  if (p < 0) p = view_.isEmpty() ? -1 : std::clamp(oldPos, 0, int(view_.size()) - 1);
  setPos(p);
  emit dataReset();
}

void DbQuery::ExecSQL() {
  ensureOpen("esecuzione");
  QVariantList values;
  const QString sql = boundStatement(values);
  QSqlQuery q(conn_->db());
  bindAndExec(q, sql, values);
  // The driver has no row count for DDL and complains when asked.
  static const QRegularExpression ddl(R"(^\s*(CREATE|ALTER|DROP|RECREATE|SET|GRANT|REVOKE|COMMENT|DECLARE)\b)",
                                      QRegularExpression::CaseInsensitiveOption);
  rowsAffected_ = ddl.match(sql_).hasMatch() ? 0 : q.numRowsAffected();
  q.finish();
}

int DbQuery::fieldIndex(const QString& name) const { return fieldIndex_.value(name.toUpper(), -1); }

DbField DbQuery::FieldByName(const QString& name) {
  const int i = fieldIndex(name);
  if (i < 0) throw DbError("Campo '" + name + "' non trovato");
  return DbField(this, i);
}

void DbQuery::setCurrentValue(int col, const QVariant& v) {
  if (state_ != dsInsert && state_ != dsEdit) throw DbError("Il data set non è in modifica");
  // The value goes straight into the held row; while a row is edited, editBuffer_ keeps the values
  // from before the edit for readValue.
  rows_[view_[pos_]][col] = v;
  markAggregatesDirty();
  emit fieldChanged(col);
}

// Clears both end flags unless no row is visible, which is why First and Last set theirs after
// calling it.
void DbQuery::setPos(int p) {
  pos_ = p;
  eof_ = bof_ = view_.isEmpty();
  emit currentChanged(p);
}

void DbQuery::setRecNo(int recNo) {
  if (view_.isEmpty()) return;
  if (modified()) Post();
  // Clamped to the rows read so far: with 10 of them, 0 goes to the first and 99 to the tenth.
  setPos(std::clamp(recNo - 1, 0, int(view_.size()) - 1));
}

void DbQuery::First() {
  if (modified()) Post();
  setPos(view_.isEmpty() ? -1 : 0);
  bof_ = true;
}

void DbQuery::Last() {
  if (modified()) Post();
  readRest();
  setPos(view_.isEmpty() ? -1 : int(view_.size()) - 1);
  eof_ = true;
}

void DbQuery::Next() {
  if (modified()) Post();
  if (pos_ + 1 >= view_.size()) readRest();
  // Tested again because readRest may have added rows. Landing on the last row leaves Eof false;
  // only a further step sets it, so a loop that runs until Eof handles the last row too.
  if (pos_ + 1 >= view_.size()) {
    eof_ = true;
    return;
  }
  setPos(pos_ + 1);
}

void DbQuery::Prior() {
  if (modified()) Post();
  if (pos_ <= 0) {
    bof_ = true;
    return;
  }
  setPos(pos_ - 1);
}

}  // namespace plat
