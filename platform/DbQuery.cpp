#include "DbQuery.h"
#include "LockWait.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <vector>

namespace plat {

namespace {

QString driverText(const QSqlError& e) {
  return LockedRowText(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

QString textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

// Orders two values of one column: nulls first, numbers numerically, texts
// without regard to case.
int compareValues(const QVariant& a, const QVariant& b) {
  const bool an = a.isNull(), bn = b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isNumeric(a) && isNumeric(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int ta = a.typeId();
  if (ta == b.typeId()) {
    if (ta == QMetaType::QDate) return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (ta == QMetaType::QDateTime)
      return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    if (ta == QMetaType::QTime) return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    if (ta == QMetaType::Bool) return int(a.toBool()) - int(b.toBool());
  }
  return QString::compare(textOf(a), textOf(b), Qt::CaseInsensitive);
}

bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive, bool partial) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (isNumeric(a) && isNumeric(b)) return a.toDouble() == b.toDouble();
  if (isNumeric(a) || isNumeric(b)) {
    bool ok1 = false, ok2 = false;
    const double x = textOf(a).toDouble(&ok1), y = textOf(b).toDouble(&ok2);
    if (ok1 && ok2) return x == y;
  }
  if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) return a.toDate() == b.toDate();
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString x = textOf(a), y = textOf(b);
  return partial ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
}

}  // namespace

// ---------------------------------------------------------------- DbField

QString DbField::fieldName() const { return valid() ? q_->fieldNames_.at(col_) : QString(); }
QVariant DbField::value() const { return valid() ? q_->currentValue(col_) : QVariant(); }
bool DbField::isNull() const { return value().isNull(); }
QString DecimalText(double value, int scale) {
  QString t = QString::number(value, 'f', std::clamp(scale, 0, 15));
  if (t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  return t == "-0" ? QString("0") : t;
}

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
  if (!valid()) throw DbError("Campo inesistente");
  q_->setCurrentValue(col_, v);
}

// ---------------------------------------------------------------- DbQuery

DbQuery::DbQuery(DbConnection* conn, DbTransaction* trans, QObject* parent)
    : QObject(parent), conn_(conn), trans_(trans) {}

DbQuery::~DbQuery() = default;

void DbQuery::setConnection(DbConnection* conn, DbTransaction* trans) {
  Close();
  conn_ = conn;
  trans_ = trans;
}

void DbQuery::setSQL(const QString& sql) {
  Close();
  sql_ = sql;
  parseSql();
}

namespace {

// A statement's named parameters turned into positional marks, outside
// quotes and comments.
struct Positional {
  QString sql;
  QStringList names;       // as written, one per mark
  QList<qsizetype> at;     // where each stands in the named text
};

Positional toPositional(const QString& sql) {
  Positional out;
  out.sql.reserve(sql.size());
  // The body of an EXECUTE BLOCK uses :name for its own variables; only its
  // header can take parameters.
  int n = sql.size();
  static const QRegularExpression block(R"(^\s*EXECUTE\s+BLOCK\b)", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression as(R"(\bAS\b)", QRegularExpression::CaseInsensitiveOption);
  int bodyStart = -1;
  if (block.match(sql).hasMatch()) {
    const auto m = as.match(sql);
    if (m.hasMatch()) bodyStart = int(m.capturedStart());
  }
  if (bodyStart >= 0) n = bodyStart;
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      out.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      int j = sql.indexOf('\n', i);
      if (j < 0) j = n - 1;
      out.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int j = sql.indexOf("*/", i + 2);
      j = j < 0 ? n - 1 : j + 1;
      out.sql += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
               (i == 0 || sql[i - 1] != ':')) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
      out.names << sql.mid(i + 1, j - i - 1);
      out.at << i;
      out.sql += '?';
      i = j - 1;
    } else {
      out.sql += c;
    }
  }
  if (bodyStart >= 0) out.sql += sql.mid(bodyStart);
  return out;
}

}  // namespace

void DbQuery::parseSql() {
  QList<DbParam> old = params_;
  params_.clear();
  paramOrder_.clear();
  Positional p = toPositional(sql_);
  positionalSql_ = std::move(p.sql);
  paramAt_ = std::move(p.at);
  for (const QString& name : p.names) {
    paramOrder_ << name.toUpper();
    if (!FindParam(name)) {
      DbParam param;
      param.name = name;
      for (const DbParam& o : old)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) param.value = o.value;
      params_.append(param);
    }
  }
  writeTargets_ = ParseWriteTargets(sql_);
}

QString DbQuery::boundStatement(QVariantList& values) const {
  values.clear();
  values.reserve(paramOrder_.size());
  for (const QString& name : paramOrder_) {
    QVariant v;
    for (const DbParam& p : params_)
      if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
        v = p.value;
        break;
      }
    values << v;
  }
  if (writeTargets_.table.isEmpty() || !conn_) return positionalSql_;
  const QHash<QString, ColumnSpec>& specs = conn_->columnSpecs(writeTargets_.table);
  bool cast = false;
  for (const ParamTarget& t : writeTargets_.params) {
    const qsizetype k = paramAt_.indexOf(t.at);
    if (k < 0) continue;
    const ColumnSpec spec = specs.value(t.column);
    values[k] = ColumnValue(spec, values[k], t.column, captions_.value(t.column));
    cast = cast || (spec.kind == ColumnSpec::Decimal && spec.scale > 0);
  }
  return cast ? toPositional(CastExactDecimals(sql_, writeTargets_, specs)).sql : positionalSql_;
}

bool DbQuery::hasParam(const QString& name) const {
  for (const DbParam& p : params_)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

DbParam* DbQuery::FindParam(const QString& name) {
  for (DbParam& p : params_)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

DbParam& DbQuery::ParamByName(const QString& name) {
  DbParam* p = FindParam(name);
  if (!p) throw DbError("Parametro '" + name + "' non trovato");
  return *p;
}

QVariant DbQuery::paramValueForAccount() const {
  for (const DbParam& p : params_)
    if (p.name.compare("ACCOUNT", Qt::CaseInsensitive) == 0) return p.value;
  return {};
}

void DbQuery::bindAndExec(QSqlQuery& q, const QString& sql, const QVariantList& values) const {
  if (!q.prepare(sql)) throw DbError(driverText(q.lastError()));
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw DbError(driverText(q.lastError()));
}

void DbQuery::ensureOpen(const char* what) const {
  if (!conn_ || !conn_->Connected())
    throw DbError(QString("Connessione al database non attiva (%1)").arg(QString::fromLatin1(what)));
}

DbRowReader::DbRowReader(const DbQuery& query) {
  query.ensureOpen("lettura");
  q_ = std::make_unique<QSqlQuery>(query.conn_->db());
  q_->setForwardOnly(true);
  QVariantList values;
  const QString sql = query.boundStatement(values);
  query.bindAndExec(*q_, sql, values);
  rec_ = q_->record();
  // The server pads CHAR values (CASE results, literals) with blanks.
  for (int i = 0; i < rec_.count(); ++i)
    if (rec_.field(i).typeID() == 452) padded_ << i;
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
    if (e.isValid()) throw DbError(driverText(e));
    return false;
  }
  const int nf = rec_.count();
  r.reserve(nf);
  for (int i = 0; i < nf; ++i) r.append(q_->value(i));
  for (int i : padded_) {
    QVariant& v = r[i];
    if (v.typeId() == QMetaType::QString) {
      QString s = v.toString();
      qsizetype n = s.size();
      while (n > 0 && s.at(n - 1) == ' ') --n;
      if (n != s.size()) v = s.left(n);
    }
  }
  return true;
}

bool HasRows(const DbQuery& q) {
  QVariantList first;
  return DbRowReader(q).next(first);
}

void DbQuery::fetch() {
  if (beforeRead_) beforeRead_(*this);
  DbRowReader reader(*this);
  const QSqlRecord& rec = reader.record();
  const int nf = rec.count();
  fieldNames_.clear();
  fieldIndex_.clear();
  fieldScales_.clear();
  statementCol_.clear();
  wideSrc_ = -1;
  wideRow_.clear();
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
  if (!folder_ && !wholeRows_ && !heldNames_.isEmpty()) {
    // The held columns first, in the statement's order, then the others.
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
  if (folder_) rows = folder_->finish();
  rows_ = std::move(rows);
}

void DbQuery::Open() {
  if (state_ != dsInactive) return;
  fetch();
  state_ = dsBrowse;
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
  state_ = dsInactive;
  rows_.clear();
  wholeRows_ = false;
  wideSrc_ = -1;
  wideRow_.clear();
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
  if (modified()) Post();
  const int key = fieldIndex(keyField_);
  QVariant keyValue = (key >= 0 && pos_ >= 0) ? rows_[view_[pos_]][key] : QVariant();
  const int oldPos = pos_;
  fetch();
  rebuildView();
  int p = -1;
  if (!keyValue.isNull() && key >= 0) {
    for (int i = 0; i < view_.size(); ++i)
      if (sameValue(rows_[view_[i]][key], keyValue, false, false)) { p = i; break; }
  }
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
  QVariantList values;
  for (const QString& name : paramOrder_) {
    const DbParam* p = const_cast<DbQuery*>(this)->FindParam(name);
    values << (p ? p->value : QVariant());
  }
  values << key;
  bindAndExec(q, "SELECT * FROM (" + positionalSql_ + ") WHERE " + CheckIdent(keyField_) + " = ?", values);
  QVariantList out;
  const QSqlRecord rec = q.record();
  if (q.next() && rec.count() == fieldNames_.size()) {
    out.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
      const int c = statementCol_.isEmpty() ? i : statementCol_.at(i);
      QVariant v = q.value(c);
      if (rec.field(c).typeID() == 452 && v.typeId() == QMetaType::QString) {
        QString t = v.toString();
        qsizetype n = t.size();
        while (n > 0 && t.at(n - 1) == ' ') --n;
        if (n != t.size()) v = t.left(n);
      }
      out << v;
    }
  }
  q.finish();
  return out;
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
    for (qsizetype i = row.size(); i < fieldNames_.size(); ++i) row.append(r.value(statementCol_.value(i, int(i))));
  }
  // A row gone from the statement since the listing keeps its listed values.
  for (const int src : std::as_const(byKey)) rows_[size_t(src)].resize(fieldNames_.size());
  held_ = int(fieldNames_.size());
  wideSrc_ = -1;
  wideRow_.clear();
}

void DbQuery::setCurrentValue(int col, const QVariant& v) {
  if (state_ != dsInsert && state_ != dsEdit) throw DbError("Il data set non è in modifica");
  rows_[view_[pos_]][col] = v;
  markAggregatesDirty();
  emit fieldChanged(col);
}

QVariant DbQuery::valueAt(int visibleRow, int col) const {
  if (visibleRow < 0 || visibleRow >= view_.size()) return {};
  return cell(view_[visibleRow], col);
}

void DbQuery::setPos(int p) {
  pos_ = p;
  eof_ = bof_ = view_.isEmpty();
  emit currentChanged(p);
}

void DbQuery::setRecNo(int recNo) {
  if (view_.isEmpty()) return;
  if (modified()) Post();
  setPos(std::clamp(recNo - 1, 0, int(view_.size()) - 1));
}

void DbQuery::First() {
  if (modified()) Post();
  setPos(view_.isEmpty() ? -1 : 0);
  bof_ = true;
}

void DbQuery::Last() {
  if (modified()) Post();
  setPos(view_.isEmpty() ? -1 : int(view_.size()) - 1);
  eof_ = true;
}

void DbQuery::Next() {
  if (modified()) Post();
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

bool DbQuery::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive, bool partialKey) {
  const QStringList names = fields.split(';', Qt::SkipEmptyParts);
  QList<int> cols;
  for (const QString& n : names) {
    const int c = fieldIndex(n.trimmed());
    if (c < 0) throw DbError("Campo '" + n + "' non trovato");
    cols << c;
  }
  if (cols.size() != values.size()) throw DbError("Locate: numero di valori errato");
  needColumns(*std::max_element(cols.cbegin(), cols.cend()));
  for (int i = 0; i < view_.size(); ++i) {
    const QVariantList& r = rows_[view_[i]];
    bool ok = true;
    for (int k = 0; k < cols.size() && ok; ++k) ok = sameValue(r[cols[k]], values[k], caseInsensitive, partialKey);
    if (ok) {
      if (modified()) Post();
      setPos(i);
      return true;
    }
  }
  return false;
}

QVariant DbQuery::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
  const QStringList names = keyFields.split(';', Qt::SkipEmptyParts);
  const int rc = fieldIndex(resultField);
  if (rc < 0) throw DbError("Campo '" + resultField + "' non trovato");
  QList<int> cols;
  for (const QString& n : names) cols << fieldIndex(n.trimmed());
  needColumns(std::max(rc, cols.isEmpty() ? -1 : *std::max_element(cols.cbegin(), cols.cend())));
  for (int i = 0; i < view_.size(); ++i) {
    const QVariantList& r = rows_[view_[i]];
    bool ok = cols.size() == values.size();
    for (int k = 0; k < cols.size() && ok; ++k) ok = cols[k] >= 0 && sameValue(r[cols[k]], values[k], false, false);
    if (ok) return r[rc];
  }
  return {};
}

// ---------------------------------------------------------------- filter and order

void DbQuery::setFilter(const QString& text) {
  FilterExpression expr;
  QString err;
  if (!expr.parse(text, &err)) throw DbError(err);
  if (state_ != dsInactive && !expr.isEmpty() && !expr.bind(fieldNames_, &err)) throw DbError(err);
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
  if (on && state_ != dsInactive && !filterExpr_.isEmpty()) {
    QString err;
    if (!filterExpr_.bind(fieldNames_, &err)) throw DbError(err);
  }
  filtered_ = on;
  if (state_ != dsInactive) {
    if (modified()) Post();
    rebuildView();
    setPos(view_.isEmpty() ? -1 : 0);
    emit dataReset();
  }
}

void DbQuery::setIndexFieldNames(const QString& spec) {
  indexSpec_ = spec;
  if (state_ == dsInactive) return;
  if (modified()) Post();
  const int key = fieldIndex(keyField_);
  const QVariant keyValue = (key >= 0 && pos_ >= 0) ? rows_[view_[pos_]][key] : QVariant();
  applySort();
  int p = view_.isEmpty() ? -1 : 0;
  if (!keyValue.isNull())
    for (int i = 0; i < view_.size(); ++i)
      if (rows_[view_[i]][key] == keyValue) { p = i; break; }
  setPos(p);
  emit dataReset();
}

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

void DbQuery::applySort() {
  if (indexSpec_.trimmed().isEmpty()) return;
  struct Key { int col; bool desc; };
  QList<Key> keys;
  for (const QString& part : indexSpec_.split(';', Qt::SkipEmptyParts)) {
    const QStringList bits = part.split(':');
    const int c = fieldIndex(bits[0].trimmed());
    if (c < 0) throw DbError("Campo di ordinamento '" + bits[0].trimmed() + "' non trovato");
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
        places[k][r] = it.value() + 1;
      } else {
        numbers[k][r] = t == 0 ? v.toDouble() : double(v.toDate().toJulianDay());
        places[k][r] = 1;
      }
    }
  }
  std::vector<quint64> counts(nk, 0);
  for (size_t k = 0; k < nk; ++k) {
    std::vector<quint32>& place = places[k];
    if (kinds[k] == 3) {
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
      std::sort(values.begin(), values.end());
      values.erase(std::unique(values.begin(), values.end()), values.end());
      for (int r : view_)
        if (place[r])
          place[r] = quint32(std::lower_bound(values.begin(), values.end(), num[r]) - values.begin()) + 1;
      last = quint32(values.size());
    }
    if (keys[k].desc)
      for (int r : view_) place[r] = last - place[r];
    counts[k] = quint64(last) + 1;
  }
  // The places of all keys as one number when they fit: one comparison a pair.
  bool packed = true;
  quint64 span = 1;
  for (size_t k = 0; k < keys.size() && packed; ++k) {
    packed = !places[k].empty() && counts[k] <= std::numeric_limits<quint64>::max() / span;
    if (packed) span *= counts[k];
  }
  if (packed) {
    std::vector<quint64> whole(rows.size(), 0);
    for (int r : view_)
      for (size_t k = 0; k < keys.size(); ++k) whole[r] = whole[r] * counts[k] + places[k][r];
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) { return whole[a] < whole[b]; });
    return;
  }
  std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      if (!places[k].empty()) {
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

QVariant DbQuery::aggregateValue(const QString& name) {
  if (!aggregatesActive_ || state_ == dsInactive) return {};
  if (aggDirty_) computeAggregates();
  return aggValues_.value(name.toUpper());
}

void DbQuery::computeAggregates() {
  aggValues_.clear();
  for (const AggregateDecl& a : aggregates_) {
    const QString e = a.expression.trimmed();
    const int open = e.indexOf('('), close = e.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QString func = e.left(open).trimmed().toUpper();
    const int col = fieldIndex(e.mid(open + 1, close - open - 1).trimmed());
    if (col < 0) continue;
    needColumns(col);
    double sum = 0;
    int count = 0;
    for (int r : view_) {
      const QVariant& v = rows_[r][col];
      if (v.isNull()) continue;
      ++count;
      if (func != "COUNT") sum += isNumeric(v) ? v.toDouble() : textOf(v).toDouble();
    }
    QVariant result;
    if (func == "SUM") result = count ? QVariant(sum) : QVariant();
    else if (func == "AVG") result = count ? QVariant(sum / count) : QVariant();
    else if (func == "COUNT") result = count;
    aggValues_.insert(a.name.toUpper(), result);
  }
  aggDirty_ = false;
}

}  // namespace plat
