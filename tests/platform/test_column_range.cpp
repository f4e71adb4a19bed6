// Every number column of the main database, read from the catalogue of the
// schema the program upgrades to: the largest and the smallest value each
// holds go in exactly, through a data set and through a bound statement; one
// unit of its last decimal place past either is refused by the column's name
// before anything is written. A second connection reads what was stored.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>

#include "DbQuery.h"
#include "TestData.h"
#include "TypedValue.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

struct Column {
  QString name;
  int type = 0, subType = 0, precision = 0, scale = 0, chars = 0;
  bool notNull = false;
};

struct Table {
  QString name;
  QList<Column> columns;
};

// The user tables and their columns, as the catalogue has them.
QList<Table> Catalogue(DbConnection& c) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  EXPECT_TRUE(q.exec(
      "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0),"
      " COALESCE(f.RDB$FIELD_PRECISION, 0), -COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0),"
      " COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0)"
      " FROM RDB$RELATION_FIELDS rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
      " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
      " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND f.RDB$COMPUTED_BLR IS NULL"
      " ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
  QList<Table> tables;
  while (q.next()) {
    if (tables.isEmpty() || tables.last().name != q.value(0).toString()) tables.append({q.value(0).toString(), {}});
    tables.last().columns.append({q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                  q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt() != 0});
  }
  return tables;
}

bool IsWholeOrDecimal(const Column& c) { return c.type == 7 || c.type == 8 || c.type == 16; }

// The ends of a number column as the engine writes them ("-99999999999999.9999"),
// and one unit of the last decimal place past each.
struct Ends {
  QString max, min, pastMax, pastMin;
};

Ends EndsOf(const Column& c) {
  const bool declared = c.scale > 0 || ((c.subType == 1 || c.subType == 2) && c.precision > 0);
  if (!declared) {
    const char* table[][4] = {{"32767", "-32768", "32768", "-32769"},
                              {"2147483647", "-2147483648", "2147483648", "-2147483649"},
                              {"9223372036854775807", "-9223372036854775808", "9223372036854775808",
                               "-9223372036854775809"}};
    const auto& e = table[c.type == 7 ? 0 : c.type == 8 ? 1 : 2];
    return {e[0], e[1], e[2], e[3]};
  }
  const int whole = c.precision - c.scale;
  const QString max = (whole > 0 ? QString(whole, '9') : QString("0")) +
                      (c.scale > 0 ? "." + QString(c.scale, '9') : QString());
  const QString past = "1" + QString(std::max(whole, 0), '0') + (c.scale > 0 ? "." + QString(c.scale, '0') : QString());
  return {max, "-" + max, past, "-" + past};
}

// A value for a column that must not be null: the k-th row's own.
QVariant Filler(const Column& c, int k) {
  switch (c.type) {
    case 7: case 8: case 16: case 10: case 27: return k;
    case 14: case 37: return (QString("X%1").arg(k)).left(std::max(c.chars, 1));
    case 12: return QDate(2026, 1, k);
    case 13: return QTime(8, k);
    case 35: return QDateTime(QDate(2026, 1, k), QTime(8, 0));
    case 23: return false;
    default: return QString("X%1").arg(k);
  }
}

struct Outcome {
  int columns = 0;
  QStringList failures;
};

// The table over every number column, written on one connection and read on another.
Outcome RangeTable(DbConnection& writer, DbConnection& reader) {
  Outcome out;
  DbTransaction trans(&writer);
  // References are a rule of their own: without them each column's range is
  // what a row tries.
  QSqlQuery fk(writer.db());
  fk.exec("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS"
          " WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
  QList<QPair<QString, QString>> keys;
  while (fk.next()) keys.append({fk.value(0).toString(), fk.value(1).toString()});
  fk.finish();
  for (const auto& [table, name] : keys) Exec(writer, "ALTER TABLE " + table + " DROP CONSTRAINT " + name);
  for (const Table& t : Catalogue(writer)) {
    for (const Column& c : t.columns) {
      if (!IsWholeOrDecimal(c)) continue;
      ++out.columns;
      const Ends e = EndsOf(c);
      QStringList others;
      for (const Column& o : t.columns)
        if (o.notNull && o.name != c.name) others << o.name;
      const QStringList cols = QStringList(others) << c.name;
      QStringList quotedCols;  // a column may bear a reserved word (VALUE)
      for (const QString& n : cols) quotedCols << '"' + n + '"';
      auto fail = [&](const QString& what) { out.failures << t.name + "." + c.name + ": " + what; };
      enum Path { DataSet, Statement };
      for (const Path path : {DataSet, Statement}) {
        const char* pathName = path == DataSet ? "data set" : "statement";
        // Triggers of other tables may have written rows here.
        Exec(writer, "DELETE FROM " + t.name);
        int k = 0;
        // One row: the value in the column, the k-th fillers elsewhere.
        auto write = [&](const QString& value) {
          ++k;
          trans.StartTransaction();
          try {
            if (path == DataSet) {
              DbQuery q(&writer, &trans);
              q.setSQL("SELECT " + quotedCols.join(", ") + " FROM " + t.name + " WHERE 1 = 0");
              q.setUpdateTable(t.name);
              q.setKeyField("RDB$DB_KEY");
              q.Open();
              q.Insert();
              for (const Column& o : t.columns)
                if (others.contains(o.name)) q.FieldByName(o.name).setValue(Filler(o, k));
              q.FieldByName(c.name).setValue(value);
              try {
                q.Post();
              } catch (...) {
                q.Cancel();
                throw;
              }
            } else {
              DbQuery q(&writer, &trans);
              QStringList marks;
              for (int i = 0; i < cols.size(); ++i) marks << QString(":P%1").arg(i);
              q.setSQL("INSERT INTO " + t.name + " (" + quotedCols.join(", ") + ") VALUES (" + marks.join(", ") + ")");
              int i = 0;
              for (const QString& o : others)
                for (const Column& oc : t.columns)
                  if (oc.name == o) q.ParamByName(QString("P%1").arg(i++)).setValue(Filler(oc, k));
              q.ParamByName(QString("P%1").arg(i)).setValue(value);
              q.ExecSQL();
            }
            trans.Commit();
            return QString();
          } catch (const ValueRangeError& err) {
            trans.Rollback();
            return "refused:" + err.column() + ":" + err.text();
          } catch (const DbError& err) {
            trans.Rollback();
            return "error:" + err.text();
          }
        };
        // Identifiers below 1 are the trigger's to replace: the negative end
        // is tried where it is a figure, on the scaled columns.
        const bool scaled = c.scale > 0;
        const QStringList ends = scaled ? QStringList{e.max, e.min} : QStringList{e.max};
        const QStringList past = scaled ? QStringList{e.pastMax, e.pastMin} : QStringList{e.pastMax};
        for (const QString& v : ends)
          if (const QString r = write(v); !r.isEmpty()) fail(QString("%1 %2 not stored: %3").arg(pathName, v, r));
        for (const QString& v : past) {
          const QString r = write(v);
          if (!r.startsWith("refused:" + c.name + ":") || !r.contains("Il campo " + c.name + " accetta"))
            fail(QString("%1 %2 not refused by name: %3").arg(pathName, v, r));
        }
        // Exactly the two rows stored, with the two ends as written.
        QSqlQuery rd(reader.db());
        rd.setForwardOnly(true);
        rd.exec("SELECT CAST(\"" + c.name + "\" AS VARCHAR(40)) FROM " + t.name + " ORDER BY 1");
        QStringList stored;
        while (rd.next()) stored << rd.value(0).toString();
        rd.finish();
        QStringList want = ends;
        want.sort();
        stored.sort();
        if (stored != want) fail(QString("%1 stored %2").arg(pathName, stored.join(" | ")));
      }
    }
  }
  return out;
}

// Which parameter a statement writes whole into which column: only those are
// checked against a column, the others (part of an expression, a condition) not.
TEST(ColumnRange, TheParametersAStatementWritesWhole) {
  struct Case {
    const char* sql;
    const char* table;
    QStringList targets;  // "PARAM>COLUMN"
  } cases[] = {
      {"INSERT INTO T (A, B, C) VALUES (:X, COALESCE(:Y, 0), 'l:it')", "T", {"X>A"}},
      {"UPDATE T t SET t.A = :X, B = B + :Y, C = (:Z) WHERE D = :W", "T", {"X>A"}},
      {"UPDATE OR INSERT INTO T (A, B) VALUES (:X, :Y) MATCHING (A) RETURNING ID", "T", {"X>A", "Y>B"}},
      {"-- nota\nupdate T set \"VALUE\" = :v, E = :e where ID = :ID", "T", {"V>VALUE", "E>E"}},
      {"SELECT A FROM T WHERE A = :X", "", {}},
      {"EXECUTE BLOCK AS BEGIN UPDATE T SET A = 1; END", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const WriteTargets w = ParseWriteTargets(QString::fromLatin1(c.sql));
    EXPECT_EQ(w.table, QString::fromLatin1(c.table));
    QStringList got;
    for (const ParamTarget& p : w.params) got << p.param + ">" + p.column;
    EXPECT_EQ(got, c.targets);
  }
}

ColumnSpec Decimal(int precision, int scale) {
  ColumnSpec s;
  s.kind = ColumnSpec::Decimal;
  s.precision = precision;
  s.scale = scale;
  s.maxUnits = 1;
  for (int i = 0; i < precision; ++i) s.maxUnits *= 10;
  s.maxUnits -= 1;
  s.minUnits = -s.maxUnits;
  return s;
}

ColumnSpec Whole(qint64 top) {
  ColumnSpec s;
  s.kind = ColumnSpec::Integer;
  s.maxUnits = top;
  s.minUnits = -top - 1;
  return s;
}

// What a number becomes in its column, or the refusal: the figure as written
// (a double by its shortest text), rounded half away from zero.
TEST(ColumnRange, ANumberIsTheFigureWrittenAtItsColumnsScale) {
  const ColumnSpec d18 = Decimal(18, 4), d8 = Decimal(8, 2), n4 = Decimal(4, 2), i32 = Whole(2147483647);
  const QString past8 = QString::fromUtf8(
      "Il campo C accetta numeri da -999.999,99 a 999.999,99, con al massimo 2 decimali (è stato scritto %1): nulla è "
      "stato salvato");
  const QString past32 = QString::fromUtf8(
      "Il campo C accetta numeri interi da -2.147.483.648 a 2.147.483.647 (è stato scritto %1): nulla è stato salvato");
  const struct {
    ColumnSpec spec;
    QVariant value;
    QVariant stored;  // null: refused with message
    QString message;
  } cases[] = {
      {d18, 0.1, "0.1000", {}},
      {d18, 2.675, "2.6750", {}},
      {d18, 1e-4, "0.0001", {}},
      {d18, 5e-5, "0.0001", {}},
      {d18, -5e-5, "-0.0001", {}},
      {d18, 4.9999e-5, "0.0000", {}},
      {d18, 2.67505, "2.6751", {}},  // a double a little below the half it stands for
      {d18, -2.67505, "-2.6751", {}},
      {d18, 1.00005, "1.0001", {}},
      {d18, 123456789.12345, "123456789.1235", {}},
      {d18, 99999999999999.98, "99999999999999.9800", {}},
      {d18, qlonglong(-12), "-12.0000", {}},
      {d18, 0.0, "0.0000", {}},
      {d18, -0.0, "0.0000", {}},
      {d8, 1.005, "1.01", {}},
      {d8, 0.125, "0.13", {}},
      {d8, -0.125, "-0.13", {}},
      {d8, 999999.99, "999999.99", {}},
      {d8, -999999.994, "-999999.99", {}},
      {d8, 999999.995, {}, past8.arg("999.999,995")},
      {d8, -1000000, {}, past8.arg("-1.000.000")},
      {d8, 1e300, {}, past8.arg("1·10^300")},
      {n4, 99.99, "99.99", {}},
      {n4, float(0.1f), "0.10", {}},
      {i32, 2147483647.0, qlonglong(2147483647), {}},
      {i32, 2.5, qlonglong(3), {}},
      {i32, -2.5, qlonglong(-3), {}},
      {i32, true, qlonglong(1), {}},
      {i32, 2147483648.0, {}, past32.arg("2.147.483.648")},
      {i32, qulonglong(18446744073709551615ull), {}, past32.arg("18.446.744.073.709.551.615")},
      {i32, qlonglong(-2147483649), {}, past32.arg("-2.147.483.649")},
      {i32, std::nan(""), {}, QString::fromUtf8("Il campo C richiede un numero (è stato scritto «nan»): nulla è stato salvato")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString() + " at scale " + std::to_string(c.spec.scale));
    for (const bool asNumber : {false, true}) {
      try {
        const QVariant got = asNumber ? ColumnNumber(c.spec, c.value, "C") : ColumnValue(c.spec, c.value, "C");
        ASSERT_FALSE(c.stored.isNull()) << "accepted";
        if (!asNumber || c.spec.scale == 0 || got.typeId() == QMetaType::QString) {
          EXPECT_EQ(got, c.stored);
        } else {
          // Bound as a number: the driver keeps floor(d * 10^scale + 0.5).
          ASSERT_EQ(got.typeId(), QMetaType::Double);
          const qlonglong units = qlonglong(std::floor(got.toDouble() * std::pow(10.0, c.spec.scale) + 0.5));
          EXPECT_EQ(units, c.stored.toString().remove('.').toLongLong());
        }
      } catch (const ValueRangeError& e) {
        EXPECT_TRUE(c.stored.isNull()) << e.text().toStdString();
        EXPECT_EQ(e.text().toStdString(), c.message.toStdString());
      }
    }
  }
}

// Every double near a half unit, and far from it, stored as its shortest text
// is; bound as a number, it comes back to the same units.
TEST(ColumnRange, ADoubleIsStoredAsItsShortestTextIs) {
  int checked = 0;
  for (int scale = 0; scale <= 4; ++scale) {
    const ColumnSpec spec = Decimal(18, scale);
    for (qint64 base : {qint64(0), qint64(7), qint64(-13), qint64(26750), qint64(123456789), qint64(-99999999999)}) {
      for (int k = 0; k < 40; ++k) {
        const double figure = (double(base) + k * 0.125) / std::pow(10.0, scale);
        for (double d = std::nextafter(figure, -1e300), end = std::nextafter(std::nextafter(figure, 1e300), 1e300);
             d <= end; d = std::nextafter(d, 1e300)) {
          const QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
          const QVariant asText = ColumnValue(spec, text, "C");
          const QVariant asNumber = ColumnValue(spec, d, "C");
          ASSERT_EQ(asNumber.toString(), asText.toString()) << text.toStdString() << " at scale " << scale;
          if (scale > 0) {
            const QVariant bound = ColumnNumber(spec, d, "C");
            if (bound.typeId() == QMetaType::QString)  // too large to be bound as a number
              ASSERT_EQ(bound, asText);
            else
              ASSERT_EQ(qlonglong(std::floor(bound.toDouble() * std::pow(10.0, scale) + 0.5)),
                        asText.toString().remove('.').toLongLong())
                  << text.toStdString() << " at scale " << scale;
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 3000);
}

// The driver hands a scaled decimal over as a double, which keeps 15 digits: a
// wider figure is read back whole, shown as stored, and a record saved again
// with another field changed leaves it as it was. The read goes through the
// data set's list and through its read of a row's other columns by key.
TEST(ColumnRange, AFigureWiderThanADoubleIsReadBackWhole) {
  QTemporaryDir dir;
  const QString path = CopyTemplate(dir, "main-upgraded.fdb", "wide.fdb");
  DbConnection writer("wide-writer"), reader("wide-reader");
  ConnectLocal(writer, path);
  Exec(writer, "CREATE TABLE WIDE_FIGURES (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, D4 DECIMAL(18,4),"
               " D2 DECIMAL(18,2), NOTE VARCHAR(10))");
  struct Case {
    const char* d4;
    const char* d2;
    const char* shown4;  // as an edit shows it
  };
  const Case cases[] = {
      {"99999999999999.9999", "9999999999999999.99", "99999999999999,9999"},
      {"-99999999999999.9999", "-9999999999999999.99", "-99999999999999,9999"},
      {"56294995342.1312", "5629499534213.12", "56294995342,1312"},  // the first figure past a double's trust
      {"12345678901.2345", "123456789012.34", "12345678901,2345"},   // within it: still a number
      {"0.0001", "0.01", "0,0001"},
  };
  for (int i = 0; i < int(std::size(cases)); ++i)
    Exec(writer, QString("INSERT INTO WIDE_FIGURES (ID, ACCOUNT, D4, D2) VALUES (%1, 100, %2, %3)")
                     .arg(i + 1)
                     .arg(cases[i].d4, cases[i].d2));
  ConnectLocal(reader, path);
  for (const bool held : {false, true}) {
    DbTransaction trans(&writer);
    DbQuery q(&writer, &trans);
    q.setSQL("SELECT ID, ACCOUNT, D4, D2, NOTE FROM WIDE_FIGURES WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.ParamByName("ACCOUNT").setValue(100);
    q.setUpdateTable("WIDE_FIGURES");
    // Held: the list keeps the key and the note; the figures are read by key.
    if (held) q.setHeldColumns({"ID", "NOTE"});
    q.Open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
      SCOPED_TRACE(std::string(held ? "read by key: " : "listed: ") + cases[i].d4);
      ASSERT_TRUE(q.Locate("ID", i + 1));
      EXPECT_EQ(q.FieldByName("D4").asString().toStdString(), cases[i].d4);
      EXPECT_EQ(q.FieldByName("D2").asString().toStdString(), cases[i].d2);
      EXPECT_EQ(FieldEditText(q.FieldByName("D4").value(), 4).toStdString(), cases[i].shown4);
      q.Edit();
      q.FieldByName("NOTE").setValue(held ? "B" : "A");
      q.Post();
      trans.Commit();
      EXPECT_EQ(Scalar(reader, "SELECT CAST(D4 AS VARCHAR(40)) || ' ' || CAST(D2 AS VARCHAR(40)) FROM WIDE_FIGURES"
                               " WHERE ID = ?", {i + 1}).toString().toStdString(),
                std::string(cases[i].d4) + " " + cases[i].d2);
    }
  }
}

TEST(ColumnRange, EveryNumberColumnHoldsItsEndsAndRefusesOnePast) {
  QTemporaryDir dir;
  const QString path = CopyTemplate(dir, "main-upgraded.fdb", "range.fdb");
  DbConnection writer("range-writer"), reader("range-reader");
  ConnectLocal(writer, path);
  ConnectLocal(reader, path);
  QElapsedTimer t;
  t.start();
  const Outcome o = RangeTable(writer, reader);
  std::cout << "number columns: " << o.columns << " in " << t.elapsed() << " ms\n";
  EXPECT_GT(o.columns, 300);
  EXPECT_TRUE(o.failures.isEmpty()) << o.failures.size() << " failures:\n"
                                    << o.failures.mid(0, 40).join("\n").toStdString();
}

// The same with the database on the Firebird server, reached over TCP as the
// computers of an office reach it.
TEST(ColumnRangeServer, EveryNumberColumnHoldsItsEndsAndRefusesOnePast) {
  const QString host = qEnvironmentVariable("SOLVARTA_TEST_FB_HOST");
  const QString pwd = qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD");
  if (host.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
  // A copy the server's own user can open.
  QTemporaryDir dir;
  const QString path = CopyTemplate(dir, "main-upgraded.fdb", "range-server.fdb");
  const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), all | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                    QFileDevice::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(path, all));
  Outcome o;
  {
    DbConnection writer("range-server-writer"), reader("range-server-reader");
    for (DbConnection* c : {&writer, &reader}) {
      c->setParam("Server", host);
      c->setParam("Protocol", "TCPIP");
      c->setParam("Port", "3050");
      c->setParam("Database", path);
      c->setParam("Password", pwd);
      c->Connect();
      ASSERT_FALSE(c->isEmbedded());
    }
    o = RangeTable(writer, reader);
  }
  std::cout << "number columns on the server: " << o.columns << "\n";
  EXPECT_GT(o.columns, 300);
  EXPECT_TRUE(o.failures.isEmpty()) << o.failures.size() << " failures:\n"
                                    << o.failures.mid(0, 40).join("\n").toStdString();
}

}  // namespace
