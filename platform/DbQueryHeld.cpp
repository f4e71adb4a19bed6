// Held columns: a row keeps the columns a window shows and its key; its
// other values are read again by key when asked for, one row at a time, or
// for every row at once when a search, filter, order or sum needs them.
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "DbQuery.h"
#include "DbQueryValues.h"

namespace plat {

// The held columns first, in the statement's order, then the others.
void DbQuery::holdColumns() {
  if (folder_ || wholeRows_ || heldNames_.isEmpty()) return;
  const int nf = int(fieldNames_.size());
  QList<int> first, rest;
  bool keyHeld = false;
  for (int i = 0; i < nf; ++i) {
    const QString& n = fieldNames_.at(i);
    const bool key = n.compare(keyField_, Qt::CaseInsensitive) == 0;
    keyHeld = keyHeld || key;
    const bool held = key || std::any_of(heldNames_.cbegin(), heldNames_.cend(), [&](const QString& h) {
                        return h.compare(n, Qt::CaseInsensitive) == 0;
                      }) || std::any_of(aggregates_.cbegin(), aggregates_.cend(), [&](const AggregateDecl& a) {
                        return a.expression.contains('(' + n + ')', Qt::CaseInsensitive);
                      });
    (held ? first : rest) << i;
  }
  // Without its key a row could not be read again.
  if (keyHeld && !rest.isEmpty()) {
    statementCol_ = first + rest;
    const QStringList names = fieldNames_;
    const QList<int> scales = fieldScales_;
    for (int i = 0; i < nf; ++i) {
      fieldNames_[i] = names.at(statementCol_.at(i));
      fieldScales_[i] = scales.at(statementCol_.at(i));
    }
    held_ = int(first.size());
  }
}

QVariant DbQuery::valueAt(int visibleRow, int col) const {
  if (visibleRow < 0 || visibleRow >= view_.size()) return {};
  return cell(view_[visibleRow], col);
}

QVariant DbQuery::currentValue(int col) const {
  if (pos_ < 0 || pos_ >= view_.size()) return {};
  return cell(view_[pos_], col);
}

QVariant DbQuery::cell(int src, int col) const {
  const QVariantList& r = rows_.at(size_t(src));
  if (col < r.size() || col < 0 || col >= fieldNames_.size()) return r.value(col);
  if (wideSrc_ == src) return wideRow_.value(col);
  // Rows walked one by one on such a column are read whole at once instead.
  if (++wideReads_ > kReadsByKey) {
    const_cast<DbQuery*>(this)->needColumns(col);
    return rows_.at(size_t(src)).value(col);
  }
  try {
    wideRow_ = readWhole(r.value(fieldIndex(keyField_)));
  } catch (const DbError&) {
    wideRow_.clear();  // shown empty, as a row gone since the listing
  }
  wideSrc_ = src;
  return wideRow_.value(col);
}

QVariantList DbQuery::readWhole(const QVariant& key) const {
  ensureOpen("lettura");
  QSqlQuery q(conn_->db());
  q.setForwardOnly(true);
  QVariantList values = markerValues();
  values << key;
  bindAndExec(q, "SELECT * FROM (" + positionalSql_ + ") WHERE " + CheckIdent(keyField_) + " = ?", values);
  QVariantList out;
  const QSqlRecord rec = q.record();
  if (q.next() && rec.count() == fieldNames_.size()) {
    out.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
      const int c = statementCol_.isEmpty() ? i : statementCol_.at(i);
      QVariant v = q.value(c);
      if (dbquery::isPaddedText(rec.field(c))) dbquery::chopPadding(v);
      out << v;
    }
  }
  q.finish();
  readExactDecimals(out, 0);
  return out;
}

void DbQuery::readExactDecimals(QVariantList& row, int from) const {
  QList<int> wide;
  for (int c = from; c < row.size() && c < fieldScales_.size(); ++c)
    if (dbquery::pastDouble(row.at(c), fieldScales_.at(c))) wide << c;
  if (wide.isEmpty()) return;
  const int key = fieldIndex(keyField_);
  if (key < 0 || row.value(key).isNull()) return;
  static const QRegularExpression plainName("^[A-Z][A-Z0-9_$]*$");
  QStringList casts;
  for (const int c : wide) {
    if (!plainName.match(fieldNames_.at(c)).hasMatch()) return;
    casts << "CAST(\"" + fieldNames_.at(c) + "\" AS VARCHAR(40))";
  }
  try {
    QSqlQuery q(conn_->db());
    q.setForwardOnly(true);
    QVariantList values = markerValues();
    values << row.value(key);
    bindAndExec(q, "SELECT " + casts.join(", ") + " FROM (" + positionalSql_ + ") WHERE " + CheckIdent(keyField_) + " = ?",
                values);
    if (q.next())
      for (qsizetype i = 0; i < wide.size(); ++i) {
        // Without trailing zeros, as a figure read as a number is written.
        QString exact = q.value(int(i)).toString().trimmed();
        if (exact.contains('.')) {
          while (exact.endsWith('0')) exact.chop(1);
          if (exact.endsWith('.')) exact.chop(1);
        }
        if (!exact.isEmpty()) row[wide.at(i)] = exact;
      }
    q.finish();
  } catch (const DbError&) {
    // A statement that cannot be read by key leaves the driver's figure.
  }
}

void DbQuery::widen(int src) {
  QVariantList& r = rows_[size_t(src)];
  if (r.size() >= fieldNames_.size()) return;
  const QVariantList whole = wideSrc_ == src ? wideRow_ : readWhole(r.value(fieldIndex(keyField_)));
  // The held values stay as listed: a save still finds any change made since.
  for (qsizetype i = r.size(); i < fieldNames_.size(); ++i) r.append(whole.value(i));
}

void DbQuery::narrow(int src) {
  if (src < 0 || src >= int(rows_.size())) return;
  QVariantList& r = rows_[size_t(src)];
  if (r.size() <= held_) return;
  wideRow_ = r;
  wideSrc_ = src;
  r.resize(held_);
  r.squeeze();
}

void DbQuery::needColumns(int widest) {
  if (widest < held_ || state_ == dsInactive) return;
  wholeRows_ = true;
  const int key = fieldIndex(keyField_);
  QHash<QString, int> byKey;
  for (int i = 0; i < int(rows_.size()); ++i)
    if (rows_[size_t(i)].size() < fieldNames_.size()) byKey.insert(rows_[size_t(i)].value(key).toString(), i);
  DbRowReader reader(*this);
  QVariantList r;
  while (reader.next(r)) {
    const auto it = byKey.constFind(r.value(statementCol_.value(key, key)).toString());
    if (it == byKey.constEnd()) continue;
    const int src = *it;
    byKey.erase(it);
    QVariantList& row = rows_[size_t(src)];
    const int had = int(row.size());
    for (qsizetype i = row.size(); i < fieldNames_.size(); ++i) row.append(r.value(statementCol_.value(i, int(i))));
    readExactDecimals(row, had);
  }
  // A row gone from the statement since the listing keeps its listed values.
  for (const int src : std::as_const(byKey)) rows_[size_t(src)].resize(fieldNames_.size());
  held_ = int(fieldNames_.size());
  forgetWideRow();
}

}  // namespace plat
