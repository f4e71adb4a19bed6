#pragma once
// A table that one rows file owns, stated once: its name, its key, and each
// column as a name and the member of the row type that holds it. The
// statements are made from that list, the account is bound by the account
// helper, and what a column can hold (its characters, its digits) is read from
// the database's catalogue once per connection, never written down here. A
// value its column cannot hold is refused before anything is written, with
// the data layer's own message.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <QByteArray>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

#include "AccountSql.h"
#include "DbConnection.h"

class AtomicWork;

namespace rowtable {

// Where rows are read and written: the session's main database when conn is
// null (a write then stands alone, or joins the work already open there), or
// a connection of the caller's, whose transaction the caller begins and ends.
// account: the rows' account (0: the session's).
struct On {
  plat::DbConnection* conn = nullptr;
  plat::DbTransaction* tr = nullptr;
  int account = 0;
};

// What a column stores, as far as a row needs to know: the binding of a null
// and the reading of a stored value.
enum class Kind { Integer, Number, Text, Date, Time, Timestamp };

// A null the driver binds as the column's type (an untyped null it binds badly).
QVariant TypedNull(Kind k);
// A stored value as the row keeps it: a scaled decimal taken back to its
// decimals (the driver hands it over a little off, as a double).
QVariant FromStored(const QVariant& v, int scale);

namespace detail {
template <class T> struct Optional : std::false_type {};
template <class T> struct Optional<std::optional<T>> : std::true_type { using type = T; };

template <class T>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qlonglong>) return Kind::Integer;
  else if constexpr (std::is_same_v<T, double>) return Kind::Number;
  else if constexpr (std::is_same_v<T, QString>) return Kind::Text;
  else if constexpr (std::is_same_v<T, QDate>) return Kind::Date;
  else if constexpr (std::is_same_v<T, QTime>) return Kind::Time;
  else if constexpr (std::is_same_v<T, QDateTime>) return Kind::Timestamp;
  else static_assert(!sizeof(T), "a column's member has no kind");
}

// A plain value's own null: an empty optional, a null text, an invalid date.
template <class M>
QVariant Get(const M& m, Kind k) {
  if constexpr (Optional<M>::value) return m ? QVariant::fromValue(*m) : TypedNull(k);
  else if constexpr (std::is_same_v<M, QString>) return m.isNull() ? TypedNull(k) : QVariant(m);
  else if constexpr (std::is_same_v<M, QVariant>) return m.isNull() ? TypedNull(k) : m;
  else if constexpr (std::is_arithmetic_v<M>) return QVariant::fromValue(m);
  else return m.isValid() ? QVariant(m) : TypedNull(k);
}

// A text (an import's, a file's) for a member of another type, read whole or
// refused naming the field: "12a" never becomes 0, nor "31/02" an empty date.
// A blank text is a null. Numbers as typed here ("12,5") or as a program
// writes them ("12.5"); dates as typed here or in ISO form.
QVariant FromText(const QVariant& v, QMetaType to, const QString& column, const QString& caption);

template <class T>
QVariant AsType(const QVariant& v, const QString& column, const QString& caption) {
  const int id = v.typeId();
  if (id != QMetaType::QString && id != QMetaType::QByteArray) return v;
  if constexpr (std::is_same_v<T, QString>) return v;
  else return FromText(v, QMetaType::fromType<T>(), column, caption);
}

template <class M>
void Set(M& m, const QVariant& given, const QString& column, const QString& caption) {
  if constexpr (Optional<M>::value) {
    const QVariant v = AsType<typename Optional<M>::type>(given, column, caption);
    if (v.isNull()) m = std::nullopt;
    else m = v.value<typename Optional<M>::type>();
  } else if constexpr (std::is_same_v<M, QVariant>) {
    m = given;
  } else {
    const QVariant v = AsType<M>(given, column, caption);
    m = v.isNull() ? M() : v.value<M>();
  }
}
}  // namespace detail

template <class Row>
struct Column {
  // A member of a plain type (std::optional of int, double, QString, QDate;
  // QString, QDate, QDateTime) has the kind of its type.
  // The member may be one of a base of the row type.
  template <class M, class Of>
    requires std::is_base_of_v<Of, Row>
  Column(const char* n, M Of::*of, const char* cap = nullptr)
      : Column(n, static_cast<M Row::*>(of), cap, 0) {}

  // A QVariant member states its kind.
  Column(const char* n, QVariant Row::*member, Kind k, const char* cap = nullptr)
      : name(QString::fromLatin1(n)),
        kind(k),
        caption(cap ? QString::fromUtf8(cap) : QString()),
        get([member, k](const Row& r) { return detail::Get(r.*member, k); }),
        set([member](Row& r, const QVariant& v) { r.*member = v; }) {}

  QString name;
  Kind kind;
  QString caption;  // the field as the user knows it, in a refusal; the column's name when empty
  std::function<QVariant(const Row&)> get;
  std::function<void(Row&, const QVariant&)> set;

 private:
  template <class M>
  Column(const char* n, M Row::*member, const char* cap, int)
      : name(QString::fromLatin1(n)),
        kind(detail::KindOf<typename std::conditional_t<detail::Optional<M>::value, detail::Optional<M>,
                                                        std::type_identity<M>>::type>()),
        caption(cap ? QString::fromUtf8(cap) : QString()),
        get([member, k = kind](const Row& r) { return detail::Get(r.*member, k); }),
        set([member, n = name, c = caption](Row& r, const QVariant& v) { detail::Set(r.*member, v, n, c); }) {}
};

// A table as a test sees it: its name, the file that declares it (the only
// one that writes it) and its columns with their kinds, key first.
struct Described {
  QString table;
  QString ownerFile;
  QList<std::pair<QString, Kind>> columns;
};

// A work on the main database when the rows are written there; on a
// connection of the caller's, the caller's transaction is the work.
class Work {
 public:
  explicit Work(const On& on);
  ~Work();
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  void commit();

 private:
  AtomicWork* work_ = nullptr;
};

// A statement of the rows file's own on the rows' database, bound as
// accsql's are (the account of on).
std::vector<accsql::Row> Rows(const On& on, const QString& sql, const QVariantMap& params = {});
int Exec(const On& on, const QString& sql, const QVariantMap& params = {});

// The characters a text column holds, from the catalogue; -1 when the column
// is not a text or not there.
int TextLength(const On& on, const QString& table, const QString& column);
// A text the program composes (joined names, notes it writes itself) cut to
// what its column holds; whole when the column holds no length. A text the
// person typed is never cut: check() refuses it.
QString Fitted(const On& on, const QString& table, const QString& column, const QString& text);

// The parts that do not depend on the row type.
namespace detail {
plat::DbConnection& ConnectionOf(const On& on);
qlonglong NextId(const On& on, const QString& generator);
// The value checked against its column; throws plat::ValueRangeError.
void Check(plat::DbConnection& conn, const QString& table, const QString& column, const QVariant& value,
           const QString& caption);
// For each column named, whether the engine could store anything but a null
// when the column is left out of an insert: it has a default (its own or its
// domain's), is an identity, or is not in the catalogue at all.
QList<bool> Defaulted(plat::DbConnection& conn, const QString& table, const QStringList& columns);
// The scale of each scaled decimal column (-1 for every other), by name.
QList<int> Scales(plat::DbConnection& conn, const QString& table, const QStringList& columns);
[[noreturn]] void UnknownColumn(const QString& table, const QString& column);
}  // namespace detail

template <class Row>
class Table {
 public:
  // key: the ID column; generator: where a new row's key comes from when the
  // row has none (none named: the table's trigger gives it).
  Table(const char* name, Column<Row> key, std::vector<Column<Row>> columns, const char* generator = nullptr,
        std::source_location where = std::source_location::current())
      : name_(QString::fromLatin1(name)),
        key_(std::move(key)),
        columns_(std::move(columns)),
        generator_(generator ? QString::fromLatin1(generator) : QString()),
        file_(QString::fromUtf8(where.file_name())) {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (!byName_.contains(columns_[i].name)) byName_.insert(columns_[i].name, qsizetype(i));
  }

  const QString& name() const { return name_; }
  const std::vector<Column<Row>>& columns() const { return columns_; }
  // The key and every column, as the statements list them (the account aside).
  QStringList names() const {
    QStringList n{key_.name};
    for (const auto& c : columns_) n << c.name;
    return n;
  }
  Described described() const {
    Described d{name_, file_, {{key_.name, key_.kind}}};
    for (const auto& c : columns_) d.columns.append({c.name, c.kind});
    return d;
  }

  // ---------------------------------------------------------------- statements

  QString selectSql() const { return "SELECT " + names().join(", ") + " FROM " + name_ + " WHERE ACCOUNT = :ACCOUNT"; }
  QString insertSql() const {
    const QStringList n = names();
    return "INSERT INTO " + name_ + " (ACCOUNT, " + n.join(", ") + ") VALUES (:ACCOUNT, :" + n.join(", :") + ")";
  }
  // The same with only the columns whose place in names() is marked '1' in written.
  QString insertSql(const QByteArray& written) const {
    const QStringList all = names();
    QStringList n;
    for (qsizetype i = 0; i < all.size(); ++i)
      if (written.at(i) == '1') n << all[i];
    if (n.isEmpty()) return "INSERT INTO " + name_ + " (ACCOUNT) VALUES (:ACCOUNT)";
    return "INSERT INTO " + name_ + " (ACCOUNT, " + n.join(", ") + ") VALUES (:ACCOUNT, :" + n.join(", :") + ")";
  }
  // Every column but the key, on the account's row of that key; andWhere:
  // " AND ..." that the row must meet as well.
  QString updateSql(const QString& andWhere = {}) const {
    QStringList sets;
    for (const auto& c : columns_) sets << c.name + " = :" + c.name;
    return "UPDATE " + name_ + " SET " + sets.join(", ") + " WHERE ACCOUNT = :ACCOUNT AND " + key_.name + " = :" +
           key_.name + andWhere;
  }

  // The columns named set on the account's rows meeting where (" AND ...");
  // a name that is not a column is the caller's error.
  QString setSql(const QStringList& cols, const QString& where) const {
    QStringList sets;
    for (const QString& c : cols) {
      if (!column(c)) detail::UnknownColumn(name_, c);
      sets << c + " = :" + c;
    }
    return "UPDATE " + name_ + " SET " + sets.join(", ") + " WHERE ACCOUNT = :ACCOUNT" + where;
  }

  // ---------------------------------------------------------------- values

  static bool isNew(const QVariant& key) { return key.isNull() || key.toLongLong() <= 0; }

  // Every column of the row (the key too) by name, nulls typed.
  QVariantMap values(const Row& r) const {
    QVariantMap m{{key_.name, key_.get(r)}};
    for (const auto& c : columns_) m.insert(c.name, c.get(r));
    return m;
  }
  // Values set on the row by column name; an unknown name is the caller's error.
  void assign(Row& r, const QVariantMap& values) const {
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key() == key_.name) {
        key_.set(r, it.value());
        continue;
      }
      const Column<Row>* c = column(it.key());
      if (!c) detail::UnknownColumn(name_, it.key());
      c->set(r, it.value());
    }
  }

  // The save check: every value against what its column holds. Throws
  // plat::ValueRangeError naming the first value refused.
  void check(const Row& r, const On& on = {}) const {
    plat::DbConnection& conn = detail::ConnectionOf(on);
    for (const auto& c : columns_) detail::Check(conn, name_, c.name, c.get(r), c.caption);
  }

  // ---------------------------------------------------------------- rows

  // The account's rows meeting andWhere (" AND ..." on the table's columns), by key.
  std::vector<Row> read(const QString& andWhere = {}, const QVariantMap& params = {}, const On& on = {}) const {
    const QStringList n = names();
    const QList<int> scales = detail::Scales(detail::ConnectionOf(on), name_, n);
    std::vector<Row> out;
    for (const accsql::Row& m : Rows(on, selectSql() + andWhere + " ORDER BY " + key_.name, params)) {
      Row r;
      key_.set(r, m.value(key_.name));
      for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].set(r, FromStored(m.value(columns_[i].name), scales[qsizetype(i) + 1]));
      out.push_back(std::move(r));
    }
    return out;
  }
  std::optional<Row> find(const QVariant& key, const On& on = {}) const {
    std::vector<Row> rows = read(" AND " + key_.name + " = :KEY_", {{"KEY_", key}}, on);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  // A new row, checked first. Without a key, and with a generator, the row
  // takes the generator's next value. In the caller's transaction.
  void insert(Row& r, const On& on = {}) const {
    check(r, on);
    if (isNew(key_.get(r)) && !generator_.isEmpty()) key_.set(r, detail::NextId(on, generator_));
    Exec(on, insertSql(), values(r));
  }
  // The stored row of the row's key rewritten with every column, checked
  // first; the rows changed (0: not the account's, or not meeting andWhere).
  int update(const Row& r, const QString& andWhere = {}, const QVariantMap& params = {}, const On& on = {}) const {
    check(r, on);
    QVariantMap p = values(r);
    for (auto it = params.begin(); it != params.end(); ++it) p.insert(it.key(), it.value());
    return Exec(on, updateSql(andWhere), p);
  }
  // The account's rows meeting andWhere deleted; how many.
  int remove(const QString& andWhere, const QVariantMap& params = {}, const On& on = {}) const {
    return Exec(on, "DELETE FROM " + name_ + " WHERE ACCOUNT = :ACCOUNT" + andWhere, params);
  }

  // Many new rows on statements prepared once, in the caller's work on the
  // session's main database. The key as the row has it (the trigger gives
  // one when it is null).
  class Inserter {
   public:
    explicit Inserter(const Table& t) : t_(t) {}
    void insert(const Row& r) {
      // By position, in the order of names(): one row after another of a long import.
      QVariantList v;
      v.reserve(qsizetype(t_.columns_.size()) + 1);
      v << t_.key_.get(r);
      for (const auto& c : t_.columns_) v << c.get(r);
      // A null of a column without a default is left out: the engine stores
      // the same null, and a long import binds only what its rows hold. Each
      // set of columns written has its own statement.
      if (bound_.isEmpty()) bound_ = detail::Defaulted(detail::ConnectionOf({}), t_.name_, t_.names());
      QByteArray written(v.size(), '1');
      QVariantList values;
      values.reserve(v.size());
      for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i].isNull() && !bound_[i]) written[i] = '0';
        else values << v[i];
      }
      std::unique_ptr<accsql::Statement>& s = statements_[written];
      if (!s) s = std::make_unique<accsql::Statement>(t_.insertSql(written));
      // The statement checks every value against its column before it runs;
      // a refusal is checked again to name the field as the user knows it.
      try {
        s->runPositional(values);
      } catch (const plat::ValueRangeError&) {
        t_.check(r);
        throw;
      }
    }

   private:
    const Table& t_;
    QList<bool> bound_;  // by place in names(): written even when null
    std::map<QByteArray, std::unique_ptr<accsql::Statement>> statements_;
  };

  // The columns named set on many rows by key, on one statement prepared
  // once, in the caller's work on the session's main database. By position:
  // the columns' values as named, the key, then andWhere's parameters as they
  // first stand in it; the rows changed.
  class Updater {
   public:
    Updater(const Table& t, const QStringList& cols, const QString& andWhere = {})
        : s_(t.setSql(cols, " AND " + t.key_.name + " = :" + t.key_.name + andWhere)) {}
    int update(const QVariantList& values) { return s_.runPositional(values); }

   private:
    accsql::Statement s_;
  };

 private:
  // By name through an index: a long import assigns every column of every row.
  const Column<Row>* column(const QString& name) const {
    const auto it = byName_.constFind(name);
    return it == byName_.cend() ? nullptr : &columns_[size_t(*it)];
  }

  QString name_;
  Column<Row> key_;
  std::vector<Column<Row>> columns_;
  QHash<QString, qsizetype> byName_;
  QString generator_;
  QString file_;
};

}  // namespace rowtable
