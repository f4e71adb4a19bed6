// "Importa Ore da APP" of both attendance windows: the hours rows written and
// the clockings stamped, for employees and contractors, under the filters.
#include "ClockImportFixture.h"

using namespace clock_import_test;

namespace {

// Only the first two clockings may become hours: the third is dated today, the fourth carries a
// cancellation time, and the last two belong to account 200. Ids follow the order of the ev calls,
// which is how to read the stamp list below, with + for stamped and - for not.
TEST_F(ClockImportTest, EmployeesDayIntoHoursAndStamps) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 12, At(kToday, 8));                             // today: not yet
  ev(100, 40, 900, 12, At(kMon, 14), 1, QVariant(), At(kMon, 15));  // cancelled
  ev(200, 1040, 900, 1012, At(kMon, 8));                           // the other account
  ev(200, 1040, 901, 1012, At(kMon, 12));
  // Account 200's identical hours do not stop the pair.
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 1}, {"DATA", kMon}, {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)},
      {"AZIENDA_CHE_ESEGUE", 7}, {"ORE_GIORNO_TOT", QTime(4, 0)}});
  TfrmMainRisorseUmane w;
  Import(w, plat::mbYes, QDate(2024, 6, 30));
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  "
                         "\r\n\r\n DI TUTTI GLI OPERATORI  \r\n\r\n - Da data 01.05.2024\r\n - A  data 30.06.2024 ?",
                         "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite."}));
  EXPECT_EQ(w.findChild<QLabel*>("lbInfo")->text(), "2/2");
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-", "5-", "6-"}));
  // MIN skips nulls, so it looks at the stamped clockings alone. The stamp is the day of the
  // import, not 06.05, the day of the work.
  EXPECT_EQ(Scalar(main(), "SELECT MIN(DATA_LAVORAZIONE) FROM EVENTO").toDate(), kToday);
  // Each text gives account, operator, day, times, note and, after @, the company where the work
  // was done. The seeded row of account 200 has neither a note nor that company, hence the blank
  // and @0.
  EXPECT_EQ(Hours(), QStringList({"200 1 06.05 08:00:00-12:00:00  @0", "100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}));
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = 100");
  // Employer 7, place 12, year and month, with both ids padded to four digits.
  EXPECT_EQ(r["LAVO_RAGGRUPPAMENTO"].toString(), "0007.0012.24.05");
  EXPECT_EQ(r["AZIENDA_CHE_ESEGUE"].toInt(), 7);
  EXPECT_EQ(r["LUOGHI_IDS"].toString(), "0012");
  EXPECT_EQ(r["PODERI_IDS"].toString(), "0003,0008");
  EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString(), "0004,0021");
  EXPECT_EQ(r["NOME_LUOGHI"].toString(), "CASCINA");
  // Four hours cost 50, so 12.50 an hour; the same rate gives the 75 for six hours in
  // TypedEntryPersonsAndAbsence.
  EXPECT_DOUBLE_EQ(r["COSTO_GG"].toDouble(), 50);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG_ALL_TOT"].toDouble(), 36);
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(4, 0));
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "4:00");
  EXPECT_TRUE(r["NDOC_INT_TER"].isNull());
  EXPECT_TRUE(r["ORA_IN2"].isNull());
  // A second import finds nothing left.
  Import(w);
  // The imported pair is stamped by now and the other clockings are still excluded, so nothing is
  // handled and no hours row is added.
  EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 0 Entrate/Uscite.");
  EXPECT_EQ(w.findChild<QLabel*>("lbInfo")->text(), "0/0");
  EXPECT_EQ(Hours().size(), 2);
}

TEST_F(ClockImportTest, AnswerNoChangesNothing) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  TfrmMainRisorseUmane w;
  Choose(w, "cbAzienda", 7);
  Choose(w, "cbOperatore", 1);
  Import(w, plat::mbNo);
  // Comparing the whole list also proves that no completion message follows a No.
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n - Dell'Azienda  CASA"
                         "\r\n\r\n - Dell'Operatore  ROSSI N\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?"}));
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-"}));
  EXPECT_TRUE(Hours().isEmpty());
}

TEST_F(ClockImportTest, FiltersLimitWhatIsImportedAndStamped) {
  ev(100, 40, 900, 12, At(kMon, 8));   // ROSSI of CASA at place 12 (company where 5)
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 13, At(kMon, 14));  // ROSSI at the seat (company where 7)
  ev(100, 40, 901, 13, At(kMon, 16));
  ev(100, 43, 900, 13, At(kMon, 8));   // BIANCHI of VIGNA at the seat (company where 5)
  ev(100, 43, 901, 13, At(kMon, 9));
  // An azienda or operatore of 0 leaves that box as the window opens. With dove the chosen company
  // is matched with the one where the work was done, otherwise with the employer. Place 13 shows
  // the difference: it counts as company 7 for ROSSI and 5 for BIANCHI.
  struct Case {
    const char* name;
    int azienda;
    bool dove;
    int operatore;
    QStringList stamped;
    QStringList hours;
  } cases[] = {
      {"operator", 0, false, 2, {"1-", "2-", "3-", "4-", "5+", "6+"}, {"100 2 06.05 08:00:00-09:00:00 EAP|UAP @5"}},
      {"employer", 7, false, 0, {"1+", "2+", "3+", "4+", "5-", "6-"},
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5", "100 1 06.05 14:00:00-16:00:00 EAP|UAP @7"}},
      {"company where worked", 5, true, 0, {"1+", "2+", "3-", "4-", "5+", "6+"},
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5", "100 2 06.05 08:00:00-09:00:00 EAP|UAP @5"}},
  };
  for (const Case& c : cases) {
    // The clockings are kept between cases, so stamps and hours must go: a stamp left by one case
    // would hide its clocking from the next.
    Exec(main(), "UPDATE EVENTO SET DATA_LAVORAZIONE = NULL");
    Exec(main(), "DELETE FROM ORE_OPERATORI");
    TfrmMainRisorseUmane w;
    if (c.azienda) Choose(w, "cbAzienda", c.azienda);
    if (c.operatore) Choose(w, "cbOperatore", c.operatore);
    w.findChild<QRadioButton*>(c.dove ? "rbLavorato" : "rbDipendente")->setChecked(true);
    Import(w);
    EXPECT_EQ(Stamped(), c.stamped) << c.name;
    EXPECT_EQ(Hours(), c.hours) << c.name;
  }
}

// The clockings are stamped in batches: none, part of one, one whole, one and
// a bit and several each stamp every clocking of the run once, and account
// 200's clockings, numbered among them, never.
TEST_F(ClockImportTest, EveryClockingIsStampedOnceWhateverTheBatches) {
  Exec(main(), "CREATE TABLE STAMP_LOG (ID INTEGER)");
  // The log sees each update of a clocking, even one writing the same date again, which the column
  // itself could not show. Inserts and deletes do not fire it, so filling the table leaves the log
  // empty.
  Exec(main(), "CREATE TRIGGER T_STAMP_LOG FOR EVENTO AFTER UPDATE AS BEGIN INSERT INTO STAMP_LOG VALUES (NEW.ID); END");
  for (const int n : {0, 2, 16, 18, 100, 102}) {
    SCOPED_TRACE(n);
    for (const char* table : {"EVENTO", "ORE_OPERATORI", "STAMP_LOG"}) Exec(main(), QString("DELETE FROM ") + table);
    nextEvent_ = 0;
    const int hours[] = {8, 12, 13, 17};
    // Four clockings fill a day, 8-12 and 13-17, with even i entering and odd i leaving. For n =
    // 18 that is four full days and the morning of 5 May. The sizes are even so that no entry
    // lacks its exit.
    for (int i = 0; i < n; ++i) {
      const QDateTime when = At(QDate(2024, 5, 1).addDays(i / 4), hours[i % 4]);
      ev(100, 40, i % 2 ? 901 : 900, 12, when);
      ev(200, 1040, i % 2 ? 901 : 900, 1012, when);
    }
    TfrmMainRisorseUmane w;
    Import(w);
    EXPECT_EQ(msgs.last(), QString("Importazione ORE OPERATORI completata\r\nGestite %1 Entrate/Uscite.").arg(n));
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE = ?", {kToday}).toInt(),
              n);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NOT NULL").toInt(),
              0);
    // This count and the next are needed together. One clocking stamped twice gives n + 1 here;
    // one stamped twice while another is missed gives n here but n - 1 distinct ids below.
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM STAMP_LOG").toInt(), n);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(DISTINCT l.ID) FROM STAMP_LOG l JOIN EVENTO e ON e.ID = l.ID"
                             " WHERE e.ACCOUNT = 100").toInt(),
              n);
    EXPECT_EQ(Hours().size(), n / 2);
  }
}

TEST_F(ClockImportTest, TypedEntryPersonsAndAbsence) {
  const int typed = ev(100, 40, 900, 12, At(kMon, 8), 3);
  ev(100, 40, 901, 12, At(kMon, 10));
  ev(100, 40, 900, 12, At(kMon.addDays(7), 7, 40), 1, 952);  // holiday on the next Monday, LUN 06:00
  ev(100, 40, 901, 12, At(kMon.addDays(7), 9));
  // An entry without LAT is noted as EMA instead of EAP.
  Exec(main(), "UPDATE EVENTO SET LAT = NULL WHERE ID = ?", {typed});
  TfrmMainRisorseUmane w;
  Import(w);
  // The absence does not keep its clocked 07:40-09:00: the row starts at 08:00 and lasts that
  // Monday's six hours, to 14:00. The ordinary pair keeps its own times.
  EXPECT_EQ(Hours(), QStringList({"100 1 06.05 08:00:00-10:00:00 EMA|UAP @5",
                                  "100 1 13.05 08:00:00-14:00:00 EAP|UAP @5"}));
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI WHERE NOTE = 'EMA|UAP'");
  // Three persons for two hours make six hours in all, and at 12.50 an hour 75. The total is
  // stored in two text forms, 6:00 and 06:00:00.
  EXPECT_EQ(r["OPERATORI"].toInt(), 3);
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "6:00");
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_DT"].toString(), "06:00:00");
  EXPECT_DOUBLE_EQ(r["COSTO_GG_ALL_TOT"].toDouble(), 75);
  EXPECT_EQ(r["TIPOLAVO"].toInt(), 100);
  EXPECT_TRUE(Row("SELECT ORA_IN3 FROM ORE_OPERATORI WHERE TIPOLAVO = 952")["ORA_IN3"].isNull());
}

TEST_F(ClockImportTest, FiveDigitIdsFitTheGroupCode) {
  seed::Add(main(), seed::Company{.id = 12345, .code = "A", .name = "G", .shortName = "G"});
  Exec(main(), "UPDATE UTENTE SET AZIENDA = 12345 WHERE ID = 40");
  seed::Add(main(), seed::Place{.id = 67890, .name = "LONTANO", .shortName = "L"});
  ev(100, 40, 900, 67890, At(kMon, 8));
  ev(100, 40, 901, 67890, At(kMon, 12));
  TfrmMainRisorseUmane w;
  Import(w);
  // Four digits are a minimum width: longer ids are not cut, and the code grows from 15 to 17
  // characters.
  EXPECT_EQ(Scalar(main(), "SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "12345.67890.24.05");
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+"}));
}

TEST_F(ClockImportTest, ContractorsWorkDays) {
  ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
  ev(100, 41, 901, 12, At(kMon, 16));
  ev(100, 42, 900, 12, At(kMon, 7, 30), 1, 110);  // a second firm, same day and times
  ev(100, 42, 901, 12, At(kMon, 16));
  ev(100, 41, 900, 14, At(kMon.addDays(1), 8), 4, 999);  // unknown type, no estates nor plots
  ev(100, 41, 901, 14, At(kMon.addDays(1), 10));
  ev(200, 1041, 900, 1012, At(kMon, 7, 30), 1, 1110);
  ev(200, 1041, 901, 1012, At(kMon, 16));
  cfp->SetOptionToDatabase(att::kOptEnt, "15");
  TfrmTerzisti w;
  Import(w);
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTI I TERZISTI  "
                         "\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?",
                         "Importazione ORE TERZISTI completata\r\nGestite 6 Entrate/Uscite."}));
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+", "4+", "5+", "6+", "7-", "8-"}));
  // The day at place 14, which has no estates, goes under the firm's own company 31. Firm 32 gets
  // its row although firm 31 has one with the same day and times.
  EXPECT_EQ(Hours("LAVORAZIONI"), QStringList({"100 31 06.05 07:30:00-16:00:00 EAP|UAP @5",
                                              "100 31 07.05 08:00:00-10:00:00 EAP|UAP @31",
                                              "100 32 06.05 07:30:00-16:00:00 EAP|UAP @5"}));
  QVariantMap r = Row("SELECT * FROM LAVORAZIONI WHERE AZIENDA_CHE_ESEGUE = 31 AND AZIENDA = 5");
  EXPECT_DOUBLE_EQ(r["SUPERFICIE"].toDouble(), 25000);
  EXPECT_DOUBLE_EQ(r["LUNGHEZZA_FILARI"].toDouble(), 8);
  EXPECT_EQ(r["TIPO_COLTURA"].toInt(), 2);
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(8, 30));
  // A contractor's row repeats the times in the second pair of columns, where an employee's leaves
  // ORA_IN2 null.
  EXPECT_EQ(r["ORA_IN2"].toTime(), QTime(7, 30));
  EXPECT_EQ(r["ORA_OUT2"].toTime(), QTime(16, 0));
  // 8:30 is 8.5 hours, so 340 is 40 an hour.
  EXPECT_DOUBLE_EQ(r["PREZZO_ORA_GG"].toDouble(), 340);
  EXPECT_DOUBLE_EQ(r["PREZZO_HA_GG"].toDouble(), 1700);
  // The code starts with the company worked for, 5, where an employee's starts with the employer.
  EXPECT_EQ(r["RAGGRUPPAMENTO"].toString(), "0005.0012.24.05");
  EXPECT_EQ(r["DATA_INS"].toDate(), kToday);
  EXPECT_EQ(r["TRATTRICE"].toInt(), 1);
  EXPECT_EQ(r["OPERATORE_IDS"].toString(), "");
  r = Row("SELECT * FROM LAVORAZIONI WHERE AZIENDA = 31");
  EXPECT_DOUBLE_EQ(r["SUPERFICIE"].toDouble(), 10000);
  EXPECT_DOUBLE_EQ(r["LUNGHEZZA_FILARI"].toDouble(), 3);
  EXPECT_TRUE(r["TIPO_COLTURA"].isNull());
  // Without a known type of work the price stays null rather than 0. The hours are still
  // multiplied: four persons for two hours make 8:00.
  EXPECT_TRUE(r["PREZZO_ORA_GG"].isNull());
  EXPECT_EQ(r["OPERATORI"].toInt(), 4);
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "8:00");
}

TEST_F(ClockImportTest, ContractorChosenAndFailuresNamed) {
  ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
  ev(100, 41, 901, 12, At(kMon, 16));
  ev(100, 42, 900, 12, At(kMon, 7, 30), 100000, 110);  // a price too large to keep
  ev(100, 42, 901, 12, At(kMon, 16));
  {
    TfrmTerzisti w;
    Choose(w, "cbAziendaCHE", 31);
    Import(w);
    // Split at the blank lines, the question has its heading in part 0, ENTRATE/USCITE in part 1
    // and the filter in part 2.
    EXPECT_EQ(msgs.texts().first().section("\r\n\r\n", 2, 2), " - DEL TERZISTA  TERZOAPP");
    EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-"}));
  }
  TfrmTerzisti w;
  Import(w);
  // Question, failure and closing count, all from the second run. The assertion stops the test
  // before the indexes below could pass the end.
  ASSERT_EQ(msgs.texts().size(), 3);
  EXPECT_EQ(msgs.texts()[1],
            "Errore inserimento ore AZIENDA:\r\nAzienda : 32 TERZODUE\r\nData: 06.05.2024\r\nImporto totale fuori scala");
  // Gestite counts the clockings taken up, failed ones included: 2, though they gave no row.
  EXPECT_EQ(msgs.texts()[2],
            "Importazione ORE TERZISTI completata\r\nGestite 2 Entrate/Uscite.\r\nCoppie Entrata/Uscita NON importate: 1.");
  // A failed pair stays unstamped, so a later import can take it up again.
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-"}));
  EXPECT_EQ(Hours("LAVORAZIONI").size(), 1);
}

}  // namespace
