// A table stated once, on a small row over ALERT: what is written reads back
// as stored (a decimal at its scale), stays in its account, and a value its
// column cannot hold is refused before anything is written. Checked from a
// second connection.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "AtomicWork.h"
#include "RowTable.h"
#include "TestSupport.h"
#include "SeedRows.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

struct AlertRow {
  int id = 0;
  std::optional<int> azienda;
  QString descrizione;
  QDate scadenza;
  QDateTime inserito;
  std::optional<double> importo;
  QVariant note, oreKm;
};

const rowtable::Table<AlertRow>& Alerts() {
  using R = AlertRow;
  using rowtable::Kind;
  static const rowtable::Table<R> t("ALERT", {"ID", &R::id},
                                    {{"AZIENDA", &R::azienda},
                                     {"DESCRIZIONE", &R::descrizione, "Descrizione"},
                                     {"DATA_SCADENZA", &R::scadenza},
                                     {"DATA_INSERIMENTO", &R::inserito},
                                     {"IMPORTO", &R::importo},
                                     {"NOTE", &R::note, Kind::Text},
                                     {"ORE_KM_SCADENZA", &R::oreKm, Kind::Integer}},
                                    "GEN_ALERT_ID");
  return t;
}

AlertRow Full() {
  AlertRow r;
  r.azienda = 3;
  r.descrizione = QString::fromUtf8("Revisione dell'atomizzatore è già \"scaduta\"");
  r.scadenza = QDate(2026, 5, 31);
  r.inserito = QDateTime(QDate(2026, 5, 1), QTime(8, 30, 15));
  r.importo = 2.675;  // stored as 2.6750, which the driver hands back a little below
  r.note = QString(1000, 'n');
  r.oreKm = 1200;
  return r;
}

class RowTableTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    seed::AddAlert(main(), 200, {{"ID", 900}, {"DESCRIZIONE", "ALTRO"}, {"IMPORTO", 7}});
    testsupport::ConnectLocal(other, mainPath);
  }
  void TearDown() override {
    other.Disconnect();
    CoreTest::TearDown();
  }
  // Every stored alert of an account, as the second connection sees it.
  QString stored(int account) {
    return Scalar(other,
                  "SELECT LIST(ID || '|' || COALESCE(DESCRIZIONE, '-') || '|' || COALESCE(CAST(IMPORTO AS VARCHAR(24)), '-')"
                  " || '|' || COALESCE(CAST(ORE_KM_SCADENZA AS VARCHAR(12)), '-'), ';')"
                  " FROM (SELECT * FROM ALERT WHERE ACCOUNT = ? ORDER BY ID)",
                  {account})
        .toString();
  }
  plat::DbConnection other{"row_table_other"};
};

TEST_F(RowTableTest, WrittenRowReadsBackAsStoredAndStaysInItsAccount) {
  const QString theirs = stored(200);
  AlertRow r = Full();
  Alerts().insert(r);
  ASSERT_GT(r.id, 900);  // from the generator, past every stored key
  std::optional<AlertRow> back = Alerts().find(r.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->importo, 2.675);
  EXPECT_EQ(back->descrizione, r.descrizione);
  EXPECT_EQ(back->scadenza, r.scadenza);
  EXPECT_EQ(back->inserito, r.inserito);
  EXPECT_EQ(back->note.toString().size(), 1000);
  EXPECT_EQ(back->oreKm.toInt(), 1200);

  // Rewritten with nulls: each column null again, of its kind.
  AlertRow vuoto;
  vuoto.id = r.id;
  EXPECT_EQ(Alerts().update(vuoto), 1);
  back = Alerts().find(r.id);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->azienda || back->importo);
  EXPECT_TRUE(back->descrizione.isNull() && !back->scadenza.isValid() && !back->inserito.isValid());
  EXPECT_TRUE(back->note.isNull() && back->oreKm.isNull());
  EXPECT_EQ(stored(100), QString::number(r.id) + "|-|-|-");

  // Account 200's row is neither read, rewritten nor deleted through its key.
  EXPECT_FALSE(Alerts().find(900));
  AlertRow estraneo = Full();
  estraneo.id = 900;
  EXPECT_EQ(Alerts().update(estraneo), 0);
  EXPECT_EQ(Alerts().remove(" AND ID = :ID", {{"ID", 900}}), 0);
  EXPECT_EQ(stored(200), theirs);

  // Written for another account on a connection of the caller's: there alone.
  plat::DbTransaction tr(&other);
  tr.StartTransaction();
  AlertRow altro = Full();
  Alerts().insert(altro, {&other, &tr, 200});
  EXPECT_EQ(Alerts().read({}, {}, {&other, &tr, 200}).size(), 2u);
  tr.Commit();
  EXPECT_EQ(stored(200), theirs + ";" + QString::number(altro.id) + "|" + altro.descrizione + "|2.6750|1200");
  EXPECT_EQ(Alerts().remove(" AND ID = :ID", {{"ID", r.id}}), 1);
  EXPECT_EQ(stored(100), "");
}

// Awkward figures in a decimal of each width the engine stores (a 16-, 32- and
// 64-bit integer): the same stored digits written one by one or by the many.
TEST_F(RowTableTest, EveryFigureIsStoredExactlyHoweverTheRowsAreWritten) {
  Exec(main(), "ALTER TABLE ALERT ADD D9 DECIMAL(9,3), ADD P2 NUMERIC(4,2)");
  struct Row {
    int id = 0;
    QString descrizione;
    QVariant importo, d9, p2;
  };
  using rowtable::Kind;
  const rowtable::Table<Row> figures("ALERT", {"ID", &Row::id},
                                     {{"DESCRIZIONE", &Row::descrizione},
                                      {"IMPORTO", &Row::importo, Kind::Number},
                                      {"D9", &Row::d9, Kind::Number},
                                      {"P2", &Row::p2, Kind::Number}});
  const struct {
    QVariant importo, d9, p2;
    const char* stored;  // IMPORTO|D9|P2 as the engine writes them
  } cases[] = {
      {0.1, 0.1, 0.1, "0.1000|0.100|0.10"},
      {2.675, 2.675, 2.675, "2.6750|2.675|2.68"},
      {-2.675, -2.675, -2.675, "-2.6750|-2.675|-2.68"},
      {1e-4, 1e-4, 1e-4, "0.0001|0.000|0.00"},
      {1.005, 1.0005, 1.005, "1.0050|1.001|1.01"},
      {12345678901.2345, -0.005, 0.005, "12345678901.2345|-0.005|0.01"},
      {qlonglong(7), 7, -7, "7.0000|7.000|-7.00"},
      {"99999999999999.9999", 999999.999, 99.99, "99999999999999.9999|999999.999|99.99"},
      {"-99999999999999.9999", "-999999.999", "-99.99", "-99999999999999.9999|-999999.999|-99.99"},
      {56294995342.1311, 0, 0, "56294995342.1311|0.000|0.00"},  // just below 2^49 units
      {56294995342.1313, 0, 0, "56294995342.1313|0.000|0.00"},  // just above
      {QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::Double)),
       QVariant(QMetaType(QMetaType::Double)), "-|-|-"},
  };
  const QString theirs = stored(200);
  QStringList want;
  {
    AtomicWork work;
    rowtable::Table<Row>::Inserter many(figures);
    int id = 100000;
    for (const auto& c : cases) {
      Row one{0, "ONE", c.importo, c.d9, c.p2};
      figures.insert(one);
    }
    for (const auto& c : cases) {
      many.insert(Row{++id, "MANY", c.importo, c.d9, c.p2});
      want << QString("ONE|") + c.stored << QString("MANY|") + c.stored;
    }
    work.commit();
  }
  const QString got =
      Scalar(other,
             "SELECT LIST(DESCRIZIONE || '|' || COALESCE(CAST(IMPORTO AS VARCHAR(24)), '-') || '|' ||"
             " COALESCE(CAST(D9 AS VARCHAR(24)), '-') || '|' || COALESCE(CAST(P2 AS VARCHAR(24)), '-'), ';')"
             " FROM (SELECT * FROM ALERT WHERE ACCOUNT = ? ORDER BY DESCRIZIONE, ID)",
             {100})
          .toString();
  QStringList sorted = want;
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return a.section('|', 0, 0) < b.section('|', 0, 0);
  });
  EXPECT_EQ(got.split(';').join('\n').toStdString(), sorted.join('\n').toStdString());
  EXPECT_EQ(stored(200), theirs);
}

TEST_F(RowTableTest, ValueItsColumnCannotHoldIsRefusedBeforeAnythingIsWritten) {
  AlertRow kept = Full();
  Alerts().insert(kept);
  const QString before = stored(100), theirs = stored(200);
  const qlonglong generated = Scalar(other, "SELECT GEN_ID(GEN_ALERT_ID, 0) FROM RDB$DATABASE").toLongLong();
  const struct {
    const char* what;
    std::function<void(AlertRow&)> spoil;
    QString message;
  } cases[] = {
      {"text past its characters, named as the user knows it", [](AlertRow& r) { r.descrizione = QString(257, u'è'); },
       QString::fromUtf8("Il campo Descrizione accetta al massimo 256 caratteri (ne sono stati scritti 257): nulla è "
                         "stato salvato")},
      {"a text in a variant past its characters", [](AlertRow& r) { r.note = QString(1001, 'n'); },
       QString::fromUtf8("Il campo NOTE accetta al massimo 1000 caratteri (ne sono stati scritti 1001): nulla è "
                         "stato salvato")},
      {"a decimal past its digits", [](AlertRow& r) { r.importo = 1e14; },
       QString::fromUtf8("Il campo IMPORTO accetta numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con "
                         "al massimo 4 decimali (è stato scritto 100.000.000.000.000): nulla è stato salvato")},
      {"a whole number past its range", [](AlertRow& r) { r.oreKm = qlonglong(3000000000); },
       QString::fromUtf8("Il campo ORE_KM_SCADENZA accetta numeri interi da -2.147.483.648 a 2.147.483.647 (è stato "
                         "scritto 3.000.000.000): nulla è stato salvato")},
  };
  enum Way { One, Rewritten, Many };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Way way : {One, Rewritten, Many}) {
      SCOPED_TRACE(way);
      AlertRow r = way == Rewritten ? kept : Full();
      c.spoil(r);
      try {
        if (way == One) {
          Alerts().insert(r);
        } else if (way == Rewritten) {
          Alerts().update(r);
        } else {
          AtomicWork work;
          rowtable::Table<AlertRow>::Inserter many(Alerts());
          many.insert(r);
          work.commit();
        }
        ADD_FAILURE() << "written";
      } catch (const plat::ValueRangeError& e) {
        EXPECT_EQ(e.text().toStdString(), c.message.toStdString());
      }
      EXPECT_EQ(r.id, way == Rewritten ? kept.id : 0);
    }
  }
  EXPECT_EQ(stored(100), before);
  EXPECT_EQ(stored(200), theirs);
  // Not even a key was taken.
  EXPECT_EQ(Scalar(other, "SELECT GEN_ID(GEN_ALERT_ID, 0) FROM RDB$DATABASE").toLongLong(), generated);
}

// The many rows leave a null out of their statement where that stores the
// same: each row written by the many and by a statement binding every column,
// every column compared. A default (the column's, its domain's) and what a
// trigger sees of the new row tell a left-out column from a bound null.
TEST_F(RowTableTest, ManyRowsStoreWhatBindingEveryColumnStores) {
  Exec(main(), "CREATE DOMAIN D_NOVE AS INTEGER DEFAULT 9");
  Exec(main(), "ALTER TABLE ALERT ADD DEF_T VARCHAR(8) DEFAULT 'D', ADD DEF_I INTEGER DEFAULT 5, ADD DOM_I D_NOVE,"
               " ADD VISTO VARCHAR(8)");
  Exec(main(),
       "CREATE TRIGGER ALERT_VISTO FOR ALERT ACTIVE BEFORE INSERT POSITION 1 AS BEGIN"
       " NEW.VISTO = IIF(NEW.NOTE IS NULL, 'n', 'v') || IIF(NEW.DEF_T IS NULL, 'n', 'v') ||"
       " IIF(NEW.DOM_I IS NULL, 'n', 'v') || IIF(NEW.AZIENDA IS NULL, 'n', 'v'); END");
  struct Row {
    QVariant id, azienda, descrizione, scadenza, inserito, importo, note, defT, defI, domI;
  };
  using rowtable::Kind;
  const rowtable::Table<Row> t("ALERT", {"ID", &Row::id, Kind::Integer},
                              {{"AZIENDA", &Row::azienda, Kind::Integer},
                               {"DESCRIZIONE", &Row::descrizione, Kind::Text},
                               {"DATA_SCADENZA", &Row::scadenza, Kind::Date},
                               {"DATA_INSERIMENTO", &Row::inserito, Kind::Timestamp},
                               {"IMPORTO", &Row::importo, Kind::Number},
                               {"NOTE", &Row::note, Kind::Text},
                               {"DEF_T", &Row::defT, Kind::Text},
                               {"DEF_I", &Row::defI, Kind::Integer},
                               {"DOM_I", &Row::domI, Kind::Integer}});
  const QVariant null;
  const QDateTime at(QDate(2026, 5, 1), QTime(8, 30, 15));
  const Row cases[] = {
      // Nulls everywhere but where the table wants a value; the key from the trigger.
      {null, null, null, null, at, null, null, null, null, null},
      {null, 3, "TUTTO", QDate(2026, 5, 31), at, 2.675, QString(1000, 'n'), "T", 7, 8},
      // Empty texts and zeros are values, not nulls.
      {null, 0, "", null, at, 0.0, "", "", 0, 0},
      // A default's column null, the rest set; and the other way round.
      {null, 4, "SENZA DEFAULT", QDate(2026, 1, 1), at, -0.0001, "N", null, null, null},
      {null, null, null, null, at, null, null, "X", 1, 2},
      // A key of the row's own, past the generator and below it.
      {990001, null, "CHIAVE", null, at, null, null, null, 6, null},
      {50, 5, null, null, at, "-99999999999999.9999", null, null, null, 3},
  };
  const QString theirs = stored(200);
  {
    AtomicWork work;
    accsql::Statement every(t.insertSql());
    rowtable::Table<Row>::Inserter many(t);
    for (const Row& c : cases) {
      QVariantList v{t.values(c).value("ID")};
      for (const auto& col : t.columns()) v << col.get(c);
      every.runPositional(v);
      Row again = c;
      if (!again.id.isNull()) again.id = again.id.toInt() + 1;
      many.insert(again);
    }
    work.commit();
  }
  // Each row as stored, every column but the key, in the order written.
  QSqlQuery q(other.db());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);  // a decimal as its stored digits
  ASSERT_TRUE(q.exec("SELECT * FROM ALERT WHERE ACCOUNT = 100 ORDER BY ID"));
  QStringList rows;
  const QSqlRecord r = q.record();
  while (q.next()) {
    QStringList cols;
    for (int i = 0; i < r.count(); ++i)
      if (r.fieldName(i) != "ID") cols << r.fieldName(i) + "=" + (q.isNull(i) ? "<null>" : q.value(i).toString());
    rows << cols.join('|');
  }
  ASSERT_EQ(rows.size(), 2 * int(std::size(cases)));
  QStringList written = rows;
  written.sort();
  for (int i = 0; i < rows.size(); i += 2) EXPECT_EQ(written[i].toStdString(), written[i + 1].toStdString());
  EXPECT_TRUE(rows.join('\n').contains("DEF_T=<null>|DEF_I=<null>|DOM_I=<null>|VISTO=nnnn"));
  EXPECT_EQ(stored(200), theirs);
}

}  // namespace

// A text handed for a number or a date (an import, a file) is read whole or
// refused naming its field; it never becomes 0 or an empty date.
TEST(RowTableText, ATextForANumberOrDateIsReadWholeOrRefused) {
  const QString none;
  const struct {
    const char* column;
    QString text;
    QString stored;  // the member as text; empty: null
    QString refusal;
  } cases[] = {
      {"AZIENDA", "12", "12", none},
      {"AZIENDA", " ", none, none},
      {"AZIENDA", "12a", none, QString::fromUtf8("Il campo AZIENDA richiede un numero intero (è stato scritto «12a»): nulla è stato salvato")},
      {"AZIENDA", "99999999999", none,
       QString::fromUtf8("Il campo AZIENDA richiede un numero intero da -2.147.483.648 a 2.147.483.647 (è stato "
                         "scritto 99999999999): nulla è stato salvato")},
      {"IMPORTO", "12.5", "12.5", none},
      {"IMPORTO", "12,5", "12.5", none},
      {"IMPORTO", "abc", none, QString::fromUtf8("Il campo IMPORTO richiede un numero (è stato scritto «abc»): nulla è stato salvato")},
      {"DATA_SCADENZA", "2026-05-31", "2026-05-31", none},
      {"DATA_SCADENZA", "31/05/2026", "2026-05-31", none},
      {"DATA_SCADENZA", "31/02/2026", none,
       QString::fromUtf8("Il campo DATA_SCADENZA richiede una data del calendario, come 31/12/2026 (è stato scritto "
                         "«31/02/2026»): nulla è stato salvato")},
      {"DATA_INSERIMENTO", "2026-05-01T08:30:00", "2026-05-01T08:30:00.000", none},
      {"DESCRIZIONE", "12a", "12a", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text.toStdString());
    AlertRow r;
    r.azienda = 7;
    r.importo = 7;
    r.scadenza = QDate(2000, 1, 1);
    r.inserito = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    r.descrizione = "x";
    try {
      Alerts().assign(r, {{c.column, c.text}});
      EXPECT_TRUE(c.refusal.isEmpty()) << "taken";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_EQ(e.text().toStdString(), c.refusal.toStdString());
      continue;
    }
    const QVariant got = Alerts().values(r).value(c.column);
    EXPECT_EQ(got.isNull() ? QString() : got.toString(), c.stored);
  }
}

// A text the program composes is cut to what its column holds as the
// catalogue has it: a widened column cuts at its new length.
TEST_F(RowTableTest, ComposedTextIsCutToWhatItsColumnHolds) {
  const QString grapes = QString::fromUtf8("\xF0\x9F\x8D\x87");  // one character, two halves
  const QString wide(200, 'a');
  const struct {
    const char* table;
    const char* column;
    QString text, fitted;
  } cases[] = {
      {"CHART_APPO", "NOMECH", wide, QString(128, 'a')},
      {"chart_appo", "nomech", wide, QString(128, 'a')},
      {"CHART_APPO", "NOMECH", "breve", "breve"},
      {"CHART_APPO", "NOMECH", QString(127, 'a') + grapes + "b", QString(127, 'a') + grapes},
      {"CHART_APPO", "LEVELCH", wide, wide},  // not a text
      {"CHART_APPO", "NON_ESISTE", wide, wide},
      {"NON_ESISTE", "NOMECH", wide, wide},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rowtable::Fitted({}, c.table, c.column, c.text).toStdString(), c.fitted.toStdString())
        << c.table << "." << c.column << " " << c.text.size();

  Exec(main(), "ALTER TABLE CHART_APPO ALTER NOMECH TYPE VARCHAR(160)");
  main().clearColumnCache();  // as after the schema upgrade
  EXPECT_EQ(rowtable::Fitted({}, "CHART_APPO", "NOMECH", wide).size(), 160);
}
