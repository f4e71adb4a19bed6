// Finding rows and shaping what a data set shows: Locate and Lookup, the
// client-side filter and order, and the aggregates over the visible rows.
#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

#include "DbQuery.h"
#include "DbQueryValues.h"

namespace plat {

using dbquery::compareValues;
using dbquery::isNumeric;
using dbquery::sameValue;
using dbquery::textOf;

// ---------------------------------------------------------------- search

bool DbQuery::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive, bool partialKey) {
  // Field names are separated by semicolons and pair with the values by position: "A;B" needs two
  // values. An unknown name or a wrong count throws.
  readRest();
  const QStringList names = fields.split(';', Qt::SkipEmptyParts);
  QList<int> cols;
  for (const QString& n : names) {
    const int c = fieldIndex(n.trimmed());
    if (c < 0) throw DbError("Campo '" + n + "' non trovato");
    cols << c;
  }
  if (cols.size() != values.size()) throw DbError("Locate: numero di valori errato");
  // findRow reads the columns by index, so everything up to the rightmost one is made available
  // first.
  needColumns(*std::max_element(cols.cbegin(), cols.cend()));
  const int i = findRow(cols, values, caseInsensitive, partialKey);
  if (i < 0) return false;
  // A pending edit is posted once a match is found, so an unsuccessful search leaves both the edit
  // and the position alone.
  if (modified()) Post();
  setPos(i);
  return true;
}

// Reads a field of the first matching visible row without moving the cursor or posting an edit. An
// unknown result field throws, while an unknown key field, a wrong number of values or no match
// gives an empty value.
QVariant DbQuery::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
  readRest();
  const QStringList names = keyFields.split(';', Qt::SkipEmptyParts);
  const int rc = fieldIndex(resultField);
  if (rc < 0) throw DbError("Campo '" + resultField + "' non trovato");
  QList<int> cols;
  for (const QString& n : names) cols << fieldIndex(n.trimmed());
  needColumns(std::max(rc, cols.isEmpty() ? -1 : *std::max_element(cols.cbegin(), cols.cend())));
  if (cols.size() != values.size() || cols.contains(-1)) return {};
  const int i = findRow(cols, values, false, false);
  return i < 0 ? QVariant() : rows_[view_[i]][rc];
}

// Returns a position in view_, not an index into rows_, so rows hidden by the filter are not
// found. All columns must match, and the first such row in the current order wins.
int DbQuery::findRow(const QList<int>& cols, const QVariantList& values, bool caseInsensitive, bool partial) const {
  for (int i = 0; i < view_.size(); ++i) {
    const QVariantList& r = rows_[view_[i]];
    bool ok = true;
    for (int k = 0; k < cols.size() && ok; ++k) ok = sameValue(r[cols[k]], values[k], caseInsensitive, partial);
    if (ok) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- filter and order

void DbQuery::setFilter(const QString& text) {
  // The text is parsed and bound in a local expression, so an error leaves the current filter in
  // force.
  FilterExpression expr;
  QString err;
  if (!expr.parse(text, &err)) throw DbError(err);
  // While the data set is closed just the syntax is checked; setFiltered binds the fields when the
  // filter is switched on with the set open.
  if (state_ != dsInactive && !expr.isEmpty() && !expr.bind(fieldNames_, &err)) throw DbError(err);
  refuseWhileReading();
  // A filter that cannot be applied while rows are still arriving needs them all read first.
  if (filtered_ && !filtersWhileReading(expr)) readRest();
  filterText_ = text;
  filterExpr_ = std::move(expr);
  if (filtered_ && state_ != dsInactive) {
    rebuildView();
    setPos(view_.isEmpty() ? -1 : 0);
    emit dataReset();
  }
}

void DbQuery::setFiltered(bool on) {
  if (on == filtered_) return;
  // Binding comes before the flag changes, so a filter naming an unknown field leaves filtering
  // off.
  if (on && state_ != dsInactive && !filterExpr_.isEmpty()) {
    QString err;
    if (!filterExpr_.bind(fieldNames_, &err)) throw DbError(err);
  }
  refuseWhileReading();
  if (on && !filtersWhileReading(filterExpr_)) readRest();
  filtered_ = on;
  if (state_ != dsInactive) {
    // The edit is posted before the rebuild, which may take the edited row out of view_.
    if (modified()) Post();
    rebuildView();
    setPos(view_.isEmpty() ? -1 : 0);
    emit dataReset();
  }
}

// Fields are separated by semicolons, each with an optional direction: "NAME:D;CITY" orders by
// name descending, then by city. The visible rows stay the same, so view_ is sorted without
// filtering again.
void DbQuery::setIndexFieldNames(const QString& spec) {
  readRest();
  indexSpec_ = spec;
  if (state_ == dsInactive) return;
  if (modified()) Post();
  const int key = fieldIndex(keyField_);
  // Sorting changes what pos_ points to, so the current row is remembered by its key and looked up
  // afterwards. Without a key value the cursor goes to the first row.
  const QVariant keyValue = (key >= 0 && pos_ >= 0) ? rows_[view_[pos_]][key] : QVariant();
  applySort();
  int p = view_.isEmpty() ? -1 : 0;
  if (!keyValue.isNull())
    for (int i = 0; i < view_.size(); ++i)
      if (rows_[view_[i]][key] == keyValue) { p = i; break; }
  setPos(p);
  emit dataReset();
}

// Refills view_ with the indexes of the rows that pass the filter, then sorts it. An empty
// expression lets all rows through. pos_ may no longer fit afterwards, so the setters above call
// setPos next.
void DbQuery::rebuildView() {
  view_.clear();
  view_.reserve(int(rows_.size()));
  const bool useFilter = filtered_ && !filterExpr_.isEmpty();
  if (useFilter) needColumns(filterExpr_.widestColumn());
  for (int i = 0; i < int(rows_.size()); ++i)
    if (!useFilter || filterExpr_.matches(rows_[i])) view_.append(i);
  applySort();
  markAggregatesDirty();
}

// Reorders the indexes in view_ and leaves rows_ in place. It gathers each key's values, turns
// them into places, then sorts by those places. Both sorts are stable, so rows with equal keys
// keep their earlier relative order.
void DbQuery::applySort() {
  if (indexSpec_.trimmed().isEmpty()) return;
  struct Key { int col; bool desc; };
  QList<Key> keys;
  for (const QString& part : indexSpec_.split(';', Qt::SkipEmptyParts)) {
    const QStringList bits = part.split(':');
    const int c = fieldIndex(bits[0].trimmed());
    if (c < 0) throw DbError("Campo di ordinamento '" + bits[0].trimmed() + "' non trovato");
    // Any direction starting with D, in either case, means descending; anything else or none means
    // ascending.
    const bool desc = bits.size() > 1 && bits[1].trimmed().startsWith('D', Qt::CaseInsensitive);
    keys.append({c, desc});
    needColumns(c);
  }
  const std::vector<QVariantList>& rows = rows_;
  // A column whose values are all numbers, all dates or all texts is turned
  // into each row's place among the column's values, as compareValues orders
  // them, nulls at 0: a sort of 100 000 rows would otherwise convert and
  // compare variants millions of times. The rows are read in one pass, each
  // row's keys together, as each row is a block of its own in memory. Other
  // columns compare their values.
  const size_t nk = keys.size();
  std::vector<int> kinds(nk, -1);  // 0 numbers, 1 dates, 2 texts, 3 mixed
  std::vector<std::vector<quint32>> places(nk, std::vector<quint32>(rows.size(), 0));
  std::vector<std::vector<double>> numbers(nk);
  std::vector<QHash<QString, quint32>> ids(nk);
  std::vector<QList<QString>> texts(nk);
  for (int r : view_) {
    const QVariantList& row = rows[r];
    for (size_t k = 0; k < nk; ++k) {
      if (kinds[k] == 3) continue;
      const QVariant& v = row[keys[k].col];
      if (v.isNull()) continue;
      const int t = isNumeric(v) ? 0 : v.typeId() == QMetaType::QDate ? 1 : v.typeId() == QMetaType::QString ? 2 : 3;
      if (kinds[k] < 0) {
        kinds[k] = t;
        if (t < 2) numbers[k].assign(rows.size(), 0);
      }
      // One value of another kind, such as a text among numbers, makes the column mixed for good,
      // and later rows skip it.
      if (t != kinds[k] || t == 3) {
        kinds[k] = 3;
        continue;
      }
      if (t == 2) {
        const QString s = v.toString();
        auto it = ids[k].constFind(s);
        if (it == ids[k].constEnd()) {
          it = ids[k].insert(s, quint32(texts[k].size()));
          texts[k] << s;
        }
        // For now a text holds its number by first appearance plus one, leaving 0 for null: b, a,
        // null, b gives 1, 2, 0, 1. Repeated texts share a number, so just the distinct ones are
        // sorted below.
        places[k][r] = it.value() + 1;
      } else {
        numbers[k][r] = t == 0 ? v.toDouble() : double(v.toDate().toJulianDay());
        // The 1 merely marks a non-null value until the real place is worked out.
        places[k][r] = 1;
      }
    }
  }
  std::vector<quint64> counts(nk, 0);
  for (size_t k = 0; k < nk; ++k) {
    std::vector<quint32>& place = places[k];
    if (kinds[k] == 3) {
      // An empty list of places tells the steps below to compare this column's values directly.
      place.clear();
      continue;
    }
    quint32 last = 0;
    if (kinds[k] == 2) {
      const QList<QString>& tx = texts[k];
      std::vector<quint32> order(tx.size());
      for (quint32 i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        return QString::compare(tx[a], tx[b], Qt::CaseInsensitive) < 0;
      });
      // Texts equal but for case share their place, as compareValues has them.
      std::vector<quint32> placeOf(tx.size());
      for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || QString::compare(tx[order[i - 1]], tx[order[i]], Qt::CaseInsensitive) != 0) ++last;
        // Turns first-appearance numbers into sorted places: for b, a, A the two forms of a get 1
        // and b gets 2.
        placeOf[order[i]] = last;
      }
      for (int r : view_)
        if (place[r]) place[r] = placeOf[place[r] - 1];
    } else if (kinds[k] >= 0) {
      const std::vector<double>& num = numbers[k];
      std::vector<double> values;
      values.reserve(view_.size());
      for (int r : view_)
        if (place[r]) values.push_back(num[r]);
      // The place is the position among the distinct sorted values plus one: 30, 10, 30 gives 2,
      // 1, 2.
      std::sort(values.begin(), values.end());
      values.erase(std::unique(values.begin(), values.end()), values.end());
      for (int r : view_)
        if (place[r])
          place[r] = quint32(std::lower_bound(values.begin(), values.end(), num[r]) - values.begin()) + 1;
      last = quint32(values.size());
    }
    // Descending order mirrors the places, so with last at 2, the places 0, 1, 2 become 2, 1, 0
    // and nulls go to the end. No place exceeds last, so the unsigned subtraction cannot wrap.
    if (keys[k].desc)
      for (int r : view_) place[r] = last - place[r];
    counts[k] = quint64(last) + 1;
  }
  // The places of all keys as one number when they fit: one comparison a pair.
  bool packed = true;
  quint64 span = 1;
  for (size_t k = 0; k < nk && packed; ++k) {
    // Dividing the maximum by span tests the product before it is made, so it cannot overflow. One
    // mixed column is enough to rule packing out.
    packed = !places[k].empty() && counts[k] <= std::numeric_limits<quint64>::max() / span;
    if (packed) span *= counts[k];
  }
  if (packed) {
    // Each key is a digit whose base is its count, the first key weighing most. With counts 3 and
    // 4, places 2 and 1 give 2 * 4 + 1 = 9, which sorts after 1 and 3, giving 7.
    std::vector<quint64> whole(rows.size(), 0);
    for (int r : view_)
      for (size_t k = 0; k < nk; ++k) whole[r] = whole[r] * counts[k] + places[k][r];
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) { return whole[a] < whole[b]; });
    return;
  }
  std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
    for (size_t k = 0; k < nk; ++k) {
      if (!places[k].empty()) {
        // Places already include the direction, so they compare upwards; raw values below have
        // their result reversed for descending keys.
        if (places[k][a] != places[k][b]) return places[k][a] < places[k][b];
        continue;
      }
      const int r = compareValues(rows[a][keys[k].col], rows[b][keys[k].col]);
      if (r != 0) return keys[k].desc ? r > 0 : r < 0;
    }
    return false;
  });
}

// ---------------------------------------------------------------- aggregates

void DbQuery::addAggregate(const QString& name, const QString& expression) {
  aggregates_.append({name, expression});
  markAggregatesDirty();
}

void DbQuery::setAggregatesActive(bool on) {
  aggregatesActive_ = on;
  markAggregatesDirty();
}

// Totals are computed on request and kept until marked dirty. The rest of the rows is read first,
// so the figure covers the whole view. Inactive aggregates, a closed set or an unknown name give
// an empty value.
QVariant DbQuery::aggregateValue(const QString& name) {
  if (!aggregatesActive_ || state_ == dsInactive) return {};
  readRest();
  if (aggDirty_) computeAggregates();
  return aggValues_.value(name.toUpper());
}

void DbQuery::computeAggregates() {
  aggValues_.clear();
  for (const AggregateDecl& a : aggregates_) {
    const QString e = a.expression.trimmed();
    const int open = e.indexOf('('), close = e.lastIndexOf(')');
    // An expression without its parentheses, or naming an unknown field, is skipped and gets no
    // value.
    if (open < 0 || close < open) continue;
    const QString func = e.left(open).trimmed().toUpper();
    // In "SUM(AMOUNT)" the parentheses stand at 3 and 10, so six characters from 4 give the field
    // name.
    const int col = fieldIndex(e.mid(open + 1, close - open - 1).trimmed());
    if (col < 0) continue;
    needColumns(col);
    double sum = 0;
    int count = 0;
    for (int r : view_) {
      const QVariant& v = rows_[r][col];
      // Nulls are left out of both sum and count: for 10, null, 20 the average is 15 and the count
      // 2.
      if (v.isNull()) continue;
      ++count;
      if (func != "COUNT") sum += isNumeric(v) ? v.toDouble() : textOf(v).toDouble();
    }
    QVariant result;
    // With no values SUM and AVG are null rather than 0, which also avoids dividing by zero; COUNT
    // gives 0.
    if (func == "SUM") result = count ? QVariant(sum) : QVariant();
    else if (func == "AVG") result = count ? QVariant(sum / count) : QVariant();
    else if (func == "COUNT") result = count;
    aggValues_.insert(a.name.toUpper(), result);
  }
  aggDirty_ = false;
}

}  // namespace plat
