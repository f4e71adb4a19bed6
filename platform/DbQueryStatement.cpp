// A data set's statement: its named parameters, the positional text the
// driver runs, and the values bound to it.
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "DbQuery.h"
#include "DbQueryValues.h"

namespace plat {

using dbquery::driverText;

namespace {

// A statement's named parameters turned into positional marks, outside
// quotes and comments.
struct Positional {
  QString sql;
  QStringList names;       // as written, one per mark
  QList<qsizetype> at;     // where each stands in the named text
};

// Quoted text and comments are copied whole, so a colon inside them stays as it is; any other
// :name becomes one '?'. For "WHERE A = :x" sql ends in "A = ?", names holds x and at holds 10,
// the colon's offset in the named text, not in the positional one.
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
    // The loop stops at the first AS; the text from there on is appended untouched after it, with
    // its :names intact.
    if (m.hasMatch()) bodyStart = int(m.capturedStart());
  }
  if (bodyStart >= 0) n = bodyStart;
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          // A doubled quote stands for one quote inside the text: 'it''s :x' is a single literal,
          // and its :x is no parameter.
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

// Rebuilds the parameters from sql_, keeping the values already set for names that remain,
// whatever their case. paramOrder_ has an entry per mark, params_ one per distinct name: "A = :x
// OR B = :X" gives the order X, X and a single parameter x, bound twice. A pointer got from
// FindParam must not be kept across this call.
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

// One value per mark, in the marks' order. The reads by key append the key after these, because
// their own mark follows the wrapped statement.
QVariantList DbQuery::markerValues() const {
  QVariantList values;
  values.reserve(paramOrder_.size());
  for (const QString& name : paramOrder_) {
    const DbParam* p = param(name);
    values << (p ? p->value : QVariant());
  }
  return values;
}

// Fills values and converts those aimed at a column by that column's spec. The text changes only
// when one of them is a decimal with a scale above 0. The casts are put into the named sql_, so
// the result is made positional again, and its marks must keep their number and order for values
// to fit.
QString DbQuery::boundStatement(QVariantList& values) const {
  values = markerValues();
  if (writeTargets_.table.isEmpty() || !conn_) return positionalSql_;
  const QHash<QString, ColumnSpec>& specs = conn_->columnSpecs(writeTargets_.table);
  bool cast = false;
  for (const ParamTarget& t : writeTargets_.params) {
    // paramAt_ runs parallel to values, so the target's offset in the named text gives the index
    // of its value.
    const qsizetype k = paramAt_.indexOf(t.at);
    if (k < 0) continue;
    const ColumnSpec spec = specs.value(t.column);
    values[k] = ColumnValue(spec, values[k], t.column, captions_.value(t.column));
    cast = cast || (spec.kind == ColumnSpec::Decimal && spec.scale > 0);
  }
  return cast ? toPositional(CastExactDecimals(sql_, writeTargets_, specs)).sql : positionalSql_;
}

const DbParam* DbQuery::param(const QString& name) const {
  for (const DbParam& p : params_)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

bool DbQuery::hasParam(const QString& name) const { return param(name); }

DbParam* DbQuery::FindParam(const QString& name) { return const_cast<DbParam*>(param(name)); }

DbParam& DbQuery::ParamByName(const QString& name) {
  DbParam* p = FindParam(name);
  if (!p) throw DbError("Parametro '" + name + "' non trovato");
  return *p;
}

QVariant DbQuery::paramValueForAccount() const {
  const DbParam* p = param("ACCOUNT");
  return p ? p->value : QVariant();
}

// Binds by position from 0, so values must follow the order of the marks in sql.
void DbQuery::bindAndExec(QSqlQuery& q, const QString& sql, const QVariantList& values) const {
  const QString database = conn_ ? conn_->param("Database") : QString();
  if (!q.prepare(sql)) throw DbError(driverText(q.lastError(), database));
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw DbError(driverText(q.lastError(), database));
}

void DbQuery::ensureOpen(const char* what) const {
  if (!conn_ || !conn_->Connected())
    throw DbError(QString("Connessione al database non attiva (%1)").arg(QString::fromLatin1(what)));
}

}  // namespace plat
