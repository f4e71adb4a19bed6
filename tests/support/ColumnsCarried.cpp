/*
 * Checks a copy's column lists against the live catalogue, then against the copy's behaviour. The
 * catalogue supplies names and types, from which a full source row of generated or fixed values is
 * built. One run of the copy on that row gives the baseline, and each later run changes a single
 * column and is compared with it. The caller's run must therefore give equal results for equal
 * sources, without fresh IDs or timestamps in what it returns.
 */
#include "ColumnsCarried.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

namespace testsupport {

QList<CatalogueColumn> CatalogueColumns(plat::DbConnection& conn, const QString& table) {
  QSqlQuery q(conn.db());
  q.prepare("SELECT TRIM(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$CHARACTER_LENGTH, 0),"
            " COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$FIELD_SUB_TYPE, 0)"
            " FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
            " WHERE r.RDB$RELATION_NAME = ? ORDER BY r.RDB$FIELD_POSITION");
  q.addBindValue(table);
  QList<CatalogueColumn> out;
  if (!q.exec()) {
    ADD_FAILURE() << "catalogue of " << table.toStdString() << ": " << q.lastError().text().toStdString();
    // The empty list also stops ExpectEveryColumnCarriedOrDropped at its first assertion.
    return out;
  }
  while (q.next()) {
    CatalogueColumn c{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                      q.value(4).toInt()};
    if (c.name != "ACCOUNT") out << c;
  }
  return out;
}

QVariant DistinctValue(const CatalogueColumn& c, int n) {
  switch (c.type) {
    case 7:  // SMALLINT
    case 8:  // INTEGER
    case 16:  // BIGINT, NUMERIC, DECIMAL
      // The fraction fits the scale, so storing it loses nothing: n = 3 gives 3.25 with two or
      // more decimals, 3.5 with one.
      if (c.scale < 0) return n + (c.scale <= -2 ? 0.25 : 0.5);
      return 100 + n;
    case 10:
    case 27:
      return n + 0.5;
    case 12:
      return QDate(2024, 1, 1).addDays(n);
    case 13:
      return QTime(0, 0).addSecs(60 * n);
    case 35:
      return QDateTime(QDate(2024, 1, 1).addDays(n), QTime(0, 0).addSecs(60 * n));
    case 23:
      // Only two values exist, so a filled and a changed value differ only when their n differ in
      // parity; i + 1 and i + 500 always do.
      return n % 2 == 0;
    default: {
      // Text: as long as the column holds, the number at its end.
      const QString digits = QString::number(n, 36).toUpper();
      const QString v = "V" + digits;
      if (c.chars <= 0 || v.size() <= c.chars) return v;
      // Keeps the fast-changing end: 500 is DW in base 36, so a one-character column gets W, while
      // n = 1 gives 1. The offset of 499 is no multiple of 36, so the last digit always changes.
      return digits.right(c.chars);
    }
  }
}

void ExpectEveryColumnCarriedOrDropped(plat::DbConnection& conn, const CopiedColumns& copy, const CopyRun& run,
                                       const Fixed& fixed) {
  const QList<CatalogueColumn> cols = CatalogueColumns(conn, copy.table);
  ASSERT_FALSE(cols.isEmpty()) << copy.table.toStdString();
  QSet<QString> inTable;
  for (const CatalogueColumn& c : cols) inTable.insert(c.name);
  const QSet<QString> carried(copy.carried.begin(), copy.carried.end());
  const QSet<QString> dropped(copy.dropped.begin(), copy.dropped.end());
  for (const CatalogueColumn& col : cols) {
    const QString& c = col.name;
    // On two booleans, != is an exclusive or: a column in both lists fails just as one in neither
    // does.
    EXPECT_TRUE(carried.contains(c) != dropped.contains(c))
        << copy.table.toStdString() << "." << c.toStdString()
        << (carried.contains(c) ? ": both carried and dropped" : ": neither carried nor dropped");
  }
  for (const QString& c : carried + dropped)
    EXPECT_TRUE(inTable.contains(c)) << copy.table.toStdString() << "." << c.toStdString() << ": no such column";

  const int kChanged = 500;  // the changed values stay clear of every filled one
  QVariantMap source;
  for (int i = 0; i < cols.size(); ++i) {
    const CatalogueColumn& c = cols[i];
    source.insert(c.name, fixed.contains(c.name) ? fixed.value(c.name).first : DistinctValue(c, i + 1));
  }
  const QVariant base = run(source);
  for (int i = 0; i < cols.size(); ++i) {
    const CatalogueColumn& c = cols[i];
    // A column in both lists or neither was reported above, and there is no single behaviour to
    // hold it to.
    if (carried.contains(c.name) == dropped.contains(c.name)) continue;
    // Starts again from the untouched source each time, so a different result can be put down to
    // this column alone.
    QVariantMap changed = source;
    changed.insert(c.name, fixed.contains(c.name) ? fixed.value(c.name).second : DistinctValue(c, i + kChanged));
    const QVariant after = run(changed);
    if (carried.contains(c.name))
      EXPECT_NE(after, base) << copy.table.toStdString() << "." << c.name.toStdString()
                             << " is listed as carried, yet the copy does not follow it";
    else
      EXPECT_EQ(after, base) << copy.table.toStdString() << "." << c.name.toStdString()
                             << " is listed as dropped, yet the copy follows it";
  }
}

}  // namespace testsupport
