// Hours rows written, totalled and deleted on a copy of the main template, two accounts.
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "CFP.h"
#include "OreData.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class OreDataTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    for (int acc : {100, 200})
      seed::Add(main(), seed::Place{.id = acc == 100 ? 7 : 8, .account = acc,
          .name = acc == 100 ? "CASCINA" : "ALTRO", .shortName = "L"});
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  int Count(const QString& table, const QString& where = "TRUE") {
    return Value("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
  }
  static ore::HoursEntry Employee() {
    ore::HoursEntry e;
    e.chi = 10;
    e.aziendaCheEsegue = 3;
    e.aziendaDove = 4;
    e.tipoLavo = 110;
    e.day = QDate(2026, 3, 5);
    e.in = "08:00";
    e.out = "12:00";
    e.in2 = "13:00";
    e.out2 = "17:00";
    e.persons = 3;
    e.rate1 = "12,50";
    e.rate2 = "9";
    e.raggruppa = "L000001";
    e.luoghi = {7};
    e.poderi = {12};
    e.appezzamenti = {21, 22};
    return e;
  }
  static ore::HoursEntry Contractor() {
    ore::HoursEntry e = Employee();
    e.contractors = true;
    e.chi = e.aziendaCheEsegue = 30;
    e.in2 = e.out2 = "";
    e.in = "08:00";
    e.out = "14:00";
    e.persons = 1;
    e.rate1 = "80";
    e.rate2 = "40";
    return e;
  }
};

TEST_F(OreDataTest, EmployeeRowHoldsEveryColumn) {
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  ASSERT_EQ(Count("ORE_OPERATORI"), 1);
  auto v = [&](const char* col) { return Value(QString("SELECT ") + col + " FROM ORE_OPERATORI"); };
  EXPECT_EQ(v("ORE_GIORNO_TOT").toTime(), QTime(8, 0));
  EXPECT_DOUBLE_EQ(v("COSTO_GG").toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(v("RETRIBUZIONE_GG").toDouble(), 72.0);
  EXPECT_DOUBLE_EQ(v("COSTO_ORA").toDouble(), 12.5);
  EXPECT_EQ(v("ORE_GIORNO_ALL_TOT_S").toString(), "24:00");
  EXPECT_EQ(v("ORE_GIORNO_ALL_TOT_DT").toString(), "1.00:00:00");
  EXPECT_DOUBLE_EQ(v("COSTO_GG_ALL_TOT").toDouble(), 300.0);
  EXPECT_DOUBLE_EQ(v("RETRIBUZIONE_GG_ALL_TOT").toDouble(), 216.0);
  EXPECT_EQ(v("NOTE").toString(), "EUF|UUF");
  EXPECT_EQ(v("LAVO_RAGGRUPPAMENTO").toString(), "L000001");
  EXPECT_EQ(v("LUOGHI_IDS").toString(), "0007");
  EXPECT_EQ(v("APPEZZAMENTI_IDS").toString(), "0021,0022");
  EXPECT_EQ(v("APPEZZAMENTI").toInt(), 2);
  EXPECT_EQ(v("LUOGHI").toInt(), 1);
  EXPECT_EQ(v("NOME_LUOGHI").toString(), "CASCINA");
  EXPECT_EQ(v("AZIENDA_CHE_ESEGUE").toInt(), 3);
  EXPECT_EQ(v("OPERATORI").toInt(), 3);
  EXPECT_EQ(v("ACCOUNT").toInt(), 100);

  ore::HoursEntry one = Employee();
  one.in2 = one.out2 = "";
  one.day = QDate(2026, 3, 6);
  ASSERT_EQ(ore::SaveHours(one), "");
  EXPECT_EQ(Count("ORE_OPERATORI", "ORA_IN2 IS NULL AND ORA_OUT2 IS NULL AND DATA = '2026-03-06'"), 1);
}

TEST_F(OreDataTest, ContractorRowHoldsPricesAndEmptyResources) {
  workseed::ContractorDay(100, {{"ID", 500}, {"GG_PREV", 3}});
  ASSERT_EQ(ore::SaveHours(Contractor()), "");
  const QString w = " FROM LAVORAZIONI WHERE ID <> 500";
  auto v = [&](const char* col) { return Value(QString("SELECT ") + col + w); };
  EXPECT_DOUBLE_EQ(v("PREZZO_HA_GG").toDouble(), 480.0);
  EXPECT_DOUBLE_EQ(v("PREZZO_ORA_GG").toDouble(), 240.0);
  EXPECT_EQ(v("DATA_INS").toDate(), QDate::currentDate());
  EXPECT_EQ(v("DATA_ESEC_PREVISTA").toDate(), QDate(2026, 3, 5));
  for (const char* c : {"OPERATORE_IDS", "TRATTRICE_IDS", "ATTREZZATURA_IDS", "PRODOTTI_IDS", "RAGGRUPPAMENTO"})
    EXPECT_EQ(v(c).toString(), "") << c;
  for (const char* c : {"TRATTRICE", "ATTREZZATURA", "PRODOTTI"}) EXPECT_EQ(v(c).toInt(), 0) << c;
  EXPECT_TRUE(v("GG_PREV").isNull());
  EXPECT_EQ(Value("SELECT GG_PREV FROM LAVORAZIONI WHERE ID = 500").toInt(), 3);
}

TEST_F(OreDataTest, RefusalsInOrderWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(ore::HoursEntry&)> spoil;
    const char* message;
  } cases[] = {
      {"no operator", [](ore::HoursEntry& e) { e.chi = 0; e.in = ""; },
       "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile."},
      {"no type", [](ore::HoursEntry& e) { e.tipoLavo = 0; },
       "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile."},
      {"no times", [](ore::HoursEntry& e) { e.out = ""; e.appezzamenti = {}; },
       "Non sono state inserite ORE\n\rInserimento Impossibile."},
      {"no plots", [](ore::HoursEntry& e) { e.appezzamenti = {}; },
       "Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile."},
      {"25 hours", [](ore::HoursEntry& e) { e.in = "00:00"; e.out = "13:00"; e.in2 = "11:00"; e.out2 = "23:00"; },
       "Il totale delle ore del giorno deve essere inferiore a 24:00\r\nInserimento Impossibile."},
  };
  for (const Case& c : cases) {
    ore::HoursEntry e = Employee();
    c.spoil(e);
    EXPECT_EQ(ore::SaveHours(e), c.message) << c.what;
  }
  EXPECT_EQ(Count("ORE_OPERATORI"), 0);
}

TEST_F(OreDataTest, ADatabaseErrorIsReportedAndLeavesNoRow) {
  ore::HoursEntry e = Employee();
  e.raggruppa = QString(40, 'L');  // longer than the column
  const QString msg = ore::SaveHours(e);
  EXPECT_TRUE(msg.startsWith("INSERIMENTO: Errore  inserimento ORE \r\n")) << msg.toStdString();
  EXPECT_EQ(Count("ORE_OPERATORI"), 0);
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  const int id = Value("SELECT ID FROM ORE_OPERATORI").toInt();
  EXPECT_TRUE(ore::SaveHours(e, id).startsWith("MODIFICA: Errore  inserimento ORE \r\n"));
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "L000001");
}

TEST_F(OreDataTest, DuplicateIsCheckedInTheDatabaseOfTheAccount) {
  // account 200's identical row is no duplicate
  AccountUtente = 200;
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  AccountUtente = 100;
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  EXPECT_EQ(ore::SaveHours(Employee()),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100"), 1);
  ore::HoursEntry other = Employee();
  other.out2 = "18:00";  // a different second pair is still the same entry and exit
  EXPECT_NE(ore::SaveHours(other), "");
  other.out = "12:30";
  EXPECT_EQ(ore::SaveHours(other), "");
}

TEST_F(OreDataTest, ModifyFollowsTheNoteRuleAndLeavesOtherAccounts) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|XXX"}, {"OPERATORI", 1}});
  workseed::Hours(200, {{"ID", 3}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|XXX"}, {"OPERATORI", 1}});
  ore::HoursEntry e = Employee();
  e.in2 = e.out2 = "";
  e.in = "08:00";
  e.out = "17:30";
  e.persons = 1;
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 1").toString(), "EAP|UUX");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  EXPECT_EQ(Value("SELECT ORE_GIORNO_TOT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(9, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE ID = 1").toDouble(), 118.75);
  // Row 1's day and times again would count them twice.
  EXPECT_EQ(ore::SaveHours(e, 2), ore::kDuplicateModify);
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "XXX|XXX");
  e.out = "17:00";
  ASSERT_EQ(ore::SaveHours(e, 2), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "EUX|XXX");
  ASSERT_EQ(ore::SaveHours(e, 2), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "EUX|UUX");
  // An imported row without group keeps none; a typed group is stored.
  e.raggruppa.clear();
  e.out = "16:00";
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_TRUE(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = 1").isNull());
  e.raggruppa = "L000002";
  e.out = "15:00";
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = 1").toString(), "L000002");
  // another account's row is not found
  EXPECT_NE(ore::SaveHours(e, 3), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 3").toString(), "XXX|XXX");
  EXPECT_TRUE(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 3").isNull());
}

TEST_F(OreDataTest, TotalsAndDeleteStayInTheAccount) {
  struct Row {
    int account, operatore, tipo;
    QDate day;
    const char* in;
    const char* out;
    int persons;
  } rows[] = {
      {100, 10, 110, QDate(2026, 3, 2), "08:00", "16:00", 1},
      {100, 10, 110, QDate(2026, 3, 3), "08:00", "16:30", 1},
      {100, 11, 952, QDate(2026, 3, 4), "08:00", "15:45", 1},
      {100, 10, 110, QDate(2026, 4, 1), "08:00", "16:00", 1},  // other month
      {200, 10, 110, QDate(2026, 3, 2), "08:00", "16:00", 20},
  };
  for (const Row& r : rows) {
    AccountUtente = r.account;
    ore::HoursEntry e = Employee();
    e.chi = r.operatore;
    e.tipoLavo = r.tipo;
    e.day = r.day;
    e.in = r.in;
    e.out = r.out;
    e.in2 = e.out2 = "";
    e.persons = r.persons;
    ASSERT_EQ(ore::SaveHours(e), "");
  }
  AccountUtente = 100;
  // the editor stops at 20 persons, an imported row may stand for more
  Exec(main(), "UPDATE ORE_OPERATORI SET OPERATORI = 30, ORE_GIORNO_ALL_TOT_DT = '10.00:00:00' WHERE ACCOUNT = 200");
  const QDate from(2026, 3, 1), to(2026, 3, 31);
  auto hours = [&](int chi, const QString& kind) {
    const ore::HoursTotals t = ore::LoadHoursTotals(false, chi, from, to, kind);
    return QStringLiteral("%1:%2").arg(t.minutes / 60, 2, 10, QChar('0')).arg(t.minutes % 60, 2, 10, QChar('0'));
  };
  EXPECT_EQ(hours(0, ""), "24:15");
  EXPECT_EQ(hours(10, ""), "16:30");
  EXPECT_EQ(hours(0, "FER"), "07:45");
  EXPECT_EQ(hours(0, "LAV"), "16:30");
  EXPECT_DOUBLE_EQ(ore::LoadHoursTotals(false, 10, from, to, "").first, 206.25);
  AccountUtente = 200;
  EXPECT_EQ(hours(0, ""), "240:00");
  AccountUtente = 100;

  const int id200 = Value("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 200").toInt();
  EXPECT_FALSE(ore::DeleteHours(false, id200));
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 200"), 1);
  const int id = Value("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND TIPOLAVO = 952").toInt();
  EXPECT_TRUE(ore::DeleteHours(false, id));
  EXPECT_EQ(hours(0, ""), "16:30");
}

}  // namespace
