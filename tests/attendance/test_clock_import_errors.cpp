// "Importa Ore da APP": what a fault leaves behind: a bad option, a row that
// cannot be written, a failed stamping, clockings that cannot be true.
#include "ClockImportFixture.h"

using namespace clock_import_test;

namespace {

TEST_F(ClockImportTest, AnOptionThatIsNotANumberStopsBeforeAnyStamp) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  cfp->SetOptionToDatabase(att::kOptEnt, "abc");
  TfrmMainRisorseUmane w;
  Import(w);
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.texts()[1].contains("MinTolleranzaENT")) << msgs.texts()[1].toStdString();
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-"}));
  EXPECT_TRUE(Hours().isEmpty());
}

TEST_F(ClockImportTest, ARowThatCannotBeWrittenLeavesItsClockings) {
  // The database refuses the first day's row.
  Exec(main(), "CREATE EXCEPTION E_RIFIUTO 'rifiutato'");
  Exec(main(), "CREATE TRIGGER ORE_RIFIUTO FOR ORE_OPERATORI BEFORE INSERT AS BEGIN "
               "IF (NEW.DATA = DATE '2024-05-06') THEN EXCEPTION E_RIFIUTO; END");
  ev(100, 40, 900, 12, At(kMon, 6));
  ev(100, 40, 901, 12, At(kMon, 18));
  ev(100, 40, 900, 12, At(kMon.addDays(1), 8));
  ev(100, 40, 901, 12, At(kMon.addDays(1), 12));
  TfrmMainRisorseUmane w;
  Import(w);
  EXPECT_EQ(msgs.last(),
            "Importazione ORE OPERATORI completata\r\nGestite 4 Entrate/Uscite.\r\nCoppie Entrata/Uscita NON importate: 1.");
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-", "3+", "4+"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 07.05 08:00:00-12:00:00 EAP|UAP @5"}));
}

// A fault while the import stamps the clockings or clears an earlier run's
// rows: from a second connection the hours and stamps are as before the import.
TEST_F(ClockImportTest, AFaultAtStampingOrClearingKeepsNothingOfTheRun) {
  Exec(main(), "CREATE EXCEPTION E_CLOCK_FAULT 'guasto simulato'");
  struct Case {
    const char* name;
    bool lateRun;  // the fault hits the import of late clockings of a day already imported
    const char* table;
    const char* event;
    QStringList hours, stamped;
  } cases[] = {
      {"stamping", false, "EVENTO", "UPDATE", {}, {"1-", "2-", "3-", "4-"}},
      {"stamping the late clockings", true, "EVENTO", "UPDATE",
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}, {"1+", "2+", "3-", "4-"}},
      {"clearing the day's earlier row", true, "ORE_OPERATORI", "DELETE",
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}, {"1+", "2+", "3-", "4-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM ORE_OPERATORI");
    nextEvent_ = 0;
    ev(100, 40, 900, 12, At(kMon, 8));
    ev(100, 40, 901, 12, At(kMon, 12));
    TfrmMainRisorseUmane w;
    if (c.lateRun) Import(w);
    ev(100, 40, 900, 12, At(kMon, 13));
    ev(100, 40, 901, 12, At(kMon, 17));
    Exec(main(), QString("CREATE TRIGGER T_CLOCK_FAULT FOR %1 BEFORE %2 AS BEGIN EXCEPTION E_CLOCK_FAULT; END")
                     .arg(c.table, c.event));
    Import(w);
    EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("guasto simulato"))
        << msgs.last().toStdString();
    EXPECT_EQ(Hours(), c.hours);
    EXPECT_EQ(Stamped(), c.stamped);
    Exec(main(), "DROP TRIGGER T_CLOCK_FAULT");
  }
}

// Clockings that cannot be true are named in the message and left unstamped
// for the app to correct; the rest of the import goes on.
TEST_F(ClockImportTest, ClockingsThatCannotBeTrueAreNamedAndLeftUnstamped) {
  const QDate old(1900, 1, 1);
  ev(100, 40, 900, 12, At(old, 8));
  ev(100, 40, 901, 12, At(old, 12));
  ev(100, 40, 900, 999, At(kMon, 8));                  // no such place
  ev(100, 40, 900, 1012, At(kMon, 13));                // the other account's place
  ev(100, 40, 900, 12, At(kMon.addDays(1), 8), 0);     // nobody
  ev(100, 40, 900, 12, At(kMon.addDays(2), 8));
  ev(100, 40, 901, 12, At(kMon.addDays(2), 12));
  ev(100, 40, 900, 12, At(QDate(9999, 12, 31), 8));    // never read: after today
  TfrmMainRisorseUmane w;
  w.findChild<QDateEdit*>("dtpDaData")->setDate(old);
  w.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2024, 5, 31));
  msgs.dialogAnswers = {plat::mbYes};
  w.Button1Click();
  EXPECT_EQ(msgs.last(),
            "Importazione ORE OPERATORI completata\r\nGestite 7 Entrate/Uscite.\r\n"
            "Entrate/Uscite NON importate, da correggere nella APP: 5\r\n"
            "Evento 1 del 01.01.1900 08:00: DATA_EVENTO non plausibile\r\n"
            "Evento 2 del 01.01.1900 12:00: DATA_EVENTO non plausibile\r\n"
            "Evento 3 del 06.05.2024 08:00: LUOGO 999 sconosciuto\r\n"
            "Evento 4 del 06.05.2024 13:00: LUOGO 1012 sconosciuto\r\n"
            "Evento 5 del 07.05.2024 08:00: MOLTIPLICATORE 0 non plausibile");
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-", "3-", "4-", "5-", "6+", "7+", "8-"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 08.05 08:00:00-12:00:00 EAP|UAP @5"}));
}

}  // namespace
