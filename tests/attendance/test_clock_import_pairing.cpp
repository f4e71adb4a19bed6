// "Importa Ore da APP": how entries and exits pair into days: office rows,
// tolerances, night shifts and clockings sent late.
#include "AttendanceToday.h"
#include "ClockImportFixture.h"

using namespace clock_import_test;

namespace {

// The office row has the same executing company, operator, day and times as the first pair, so the
// import adds no second 08:00-12:00 row and writes the afternoon alone. The expected list would
// have three rows if the match failed.
TEST_F(ClockImportTest, OfficeRowStopsThePairAndFilteredListsDoNotHideOperators) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 12, At(kMon, 13));
  ev(100, 40, 901, 12, At(kMon, 17));
  workseed::Hours(100, {{"ID", 900}, {"OPERATORE", 1}, {"DATA", kMon}, {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)},
      {"AZIENDA_CHE_ESEGUE", 7}, {"ORE_GIORNO_TOT", QTime(4, 0)}, {"NOTE", "EUF|UUF"}});
  // The shared operators list filtered to another company.
  plat::DbQuery& ops = MDBData->Q("SQLOperatori");
  // The filter stays on this shared query while the import runs. If operators were looked up
  // through the filtered list, operator 1 could be hidden and the 13:00 pair would end as a
  // failure instead of a row.
  ops.Open();
  ops.setFilter("AZIENDA = 5");
  ops.setFiltered(true);
  TfrmMainRisorseUmane w;
  Import(w);
  // Clockings 1 and 2 are stamped although their pair gave no new row: a day already entered
  // counts as handled, so a later import does not bring it up again.
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+", "4+"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 06.05 08:00:00-12:00:00 EUF|UUF @0",
                                  "100 1 06.05 13:00:00-17:00:00 EAP|UAP @5"}));
  // Leaving out ID 900 skips the office row and leaves the imported one. Its rate of 12.5 comes
  // from the operator's data, so it also shows that the operator was found.
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT COSTO_ORA FROM ORE_OPERATORI WHERE ID <> 900").toDouble(), 12.5);
}

// The stored minutes cut times downwards: 08:14:50 with 15 becomes 08:00 and 17:29 with 30 becomes
// 17:00. Rounding to the nearest step would give 08:15 and 17:30 instead. The clocked times
// survive in ORA_IN3 and ORA_OUT3, and the total of 9 hours is taken from the adjusted times, not
// from the clocked ones.
TEST_F(ClockImportTest, TolerancesFromTheOptions) {
  ev(100, 40, 900, 12, At(kMon, 8, 14, 50));
  ev(100, 40, 901, 12, At(kMon, 17, 29));
  cfp->SetOptionToDatabase(att::kOptEnt, "15");
  cfp->SetOptionToDatabase(att::kOptUsc, "30");
  TfrmMainRisorseUmane w;
  Import(w);
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI");
  EXPECT_EQ(r["ORA_IN"].toTime(), QTime(8, 0));
  EXPECT_EQ(r["ORA_OUT"].toTime(), QTime(17, 0));
  EXPECT_EQ(r["ORA_IN3"].toTime(), QTime(8, 14, 50));
  EXPECT_EQ(r["ORA_OUT3"].toTime(), QTime(17, 29));
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(9, 0));
}

// A day the office entered for a contractor stops the app's pair whatever form
// its place list has; another list does not.
TEST_F(ClockImportTest, ContractorOfficeDayStopsTheAppPairWhateverItsPlaceForm) {
  // A count of 1 means that the office row stands alone, 2 that the app's pair was written beside
  // it. Leading zeros and outer blanks make no difference to the match, while a list with a
  // further place, or with another one, is a different day's work.
  struct Case {
    const char* places;
    int rows;
  } cases[] = {{"0012", 1}, {"12", 1}, {" 0012 ", 1}, {"0012,0014", 2}, {"0014", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.places);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM LAVORAZIONI");
    ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
    ev(100, 41, 901, 12, At(kMon, 16));
    // Firm, company, day and times equal those of the app's pair, so the place list is the one
    // part of the duplicate check that changes from case to case.
    workseed::ContractorDay(100, {{"AZIENDA_CHE_ESEGUE", 31}, {"AZIENDA", 5}, {"DATA_ESEC_PREVISTA", kMon},
        {"ORA_IN", QTime(7, 30)}, {"ORA_OUT", QTime(16, 0)}, {"ORE_GIORNO_TOT", QTime(8, 30)}, {"LUOGHI_IDS", c.places},
        {"NOTE", "EUF|UUF"}, {"TIPOLAVO", 110}});
    TfrmTerzisti w;
    Import(w);
    EXPECT_EQ(Hours("LAVORAZIONI").size(), c.rows);
    // The tables are emptied for each case but nextEvent_ goes on counting, so the two clockings
    // of a case are the last two numbers given out. Both are stamped whether or not their pair was
    // a duplicate.
    EXPECT_EQ(Stamped(), QStringList({QString::number(nextEvent_ - 1) + "+", QString::number(nextEvent_) + "+"}));
  }
  // The tables still hold the last case, \"0014\", with two rows. The note EAP|UAP picks the app's
  // row, whose place is written padded to four digits.
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM LAVORAZIONI WHERE NOTE = 'EAP|UAP'").toString(), "0012");
}

// Clockings the app sends late: a second import leaves the rows one import of
// all of them writes, for employees and contractors.
TEST_F(ClockImportTest, LateClockingsGiveTheRowsOfOneImport) {
  // A late clocking is held back until the first import has run. The day is an offset from kMon,
  // which lets a night shift end on the following date.
  struct Clock {
    int h, m, kind;
    bool late;
    int day = 0;
  };
  struct Case {
    const char* name;
    QList<Clock> clocks;
  } cases[] = {
      {"exit sent late", {{8, 0, 900, false}, {12, 0, 901, true}}},
      {"afternoon sent late", {{8, 0, 900, false}, {12, 0, 901, false}, {13, 0, 900, true}, {17, 0, 901, true}}},
      {"lunch break sent late", {{8, 0, 900, false}, {12, 0, 901, true}, {13, 0, 900, true}, {17, 0, 901, false}}},
      {"nothing late", {{8, 0, 900, false}, {12, 0, 901, false}}},
      {"night shift's exit sent late", {{22, 0, 900, false}, {6, 0, 901, true, 1}}},
  };
  // A second import may write its rows in another order than a single one does, so the two results
  // are compared by content.
  auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  for (bool employees : {true, false}) {
    const QString table = employees ? "ORE_OPERATORI" : "LAVORAZIONI";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (employees ? " (employees)" : " (contractors)"));
      QStringList rows[2];
      // Pass 1 puts in all clockings and imports once, which gives the reference in rows[0]. Pass
      // 2 imports before and after the late ones arrive and must end with the same rows.
      for (int runs : {1, 2}) {
        Exec(main(), "DELETE FROM EVENTO");
        Exec(main(), "DELETE FROM " + table);
        // The next day, already imported, is not touched.
        ev(100, employees ? 40 : 41, 900, 12, At(kMon.addDays(1), 8), 1, 110);
        // In the night shift case the late 06:00 exit falls on this same date, before the 08:00
        // entry. The date already has its row by then, and the exit must still go to the night
        // before.
        ev(100, employees ? 40 : 41, 901, 12, At(kMon.addDays(1), 12));
        // Ids follow the order of arrival, not of time. With the lunch break sent late, the 12:00
        // and 13:00 clockings get higher ids than the 17:00 exit, so pairing by id would give
        // wrong rows.
        auto add = [&](bool late) {
          for (const Clock& k : c.clocks)
            if (k.late == late) ev(100, employees ? 40 : 41, k.kind, 12, At(kMon.addDays(k.day), k.h, k.m), 1, 110);
        };
        add(false);
        if (runs == 1) add(true);
        // A new window is built for each import, so nothing kept in a form can carry over from one
        // run to the next; what links the runs is the database.
        auto import = [&] {
          if (employees) {
            TfrmMainRisorseUmane w;
            Import(w);
          } else {
            TfrmTerzisti w;
            Import(w);
          }
        };
        import();
        if (runs == 2) {
          add(true);
          import();
          import();  // and once more with nothing new
        }
        rows[runs - 1] = sorted(Hours(table));
        EXPECT_FALSE(Stamped().join(' ').contains('-')) << Stamped().join(' ').toStdString();
      }
      // With the exit sent late, the first run leaves a row open at 08:00. The second has to
      // replace it with 08:00-12:00; adding a row beside it would make the lists differ.
      EXPECT_EQ(rows[1], rows[0]);
      // XXX in a note marks a row whose pair was never closed. Each case ends with complete pairs,
      // so such a note would be a leftover of the first run.
      EXPECT_FALSE(rows[0].join(' ').contains("XXX")) << rows[0].join('\n').toStdString();
    }
  }
}

// A second connection on the test's database: what another program sees once
// the import has committed.
class SecondConnection {
 public:
  // The connection has its own name beside the import's and opens the same database by its path.
  // Rows the import has not committed therefore stay out of its sight.
  explicit SecondConnection(const QString& path) : db_("clock_import_other") {
    testsupport::ConnectLocal(db_, path);
  }
  // The rows one per line, their columns apart by a blank (null: empty).
  std::string rows(const QString& sql) {
    QStringList out;
    // Each query gets a transaction of its own, so a call made after an import sees what was
    // committed up to then, not the state at an earlier call.
    db_.db().transaction();
    QSqlQuery q(db_.db());
    // A refused query returns an empty text, which some callers expect as their good result; this
    // check is what keeps the two apart.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    const int columns = q.record().count();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < columns; ++i) {
        const QVariant v = q.value(i);
        // Dates lose their year and times their seconds, so expected rows stay short. Other values
        // use their plain text, which is why a cost of 100 is compared as \"100\" without
        // decimals.
        cols << (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd.MM")
                 : v.typeId() == QMetaType::QTime ? v.toTime().toString("HH:mm")
                                                  : v.toString());
      }
      out << cols.join(' ');
    }
    db_.db().commit();
    return out.join('\n').toStdString();
  }

 private:
  plat::DbConnection db_;
};

// A night from 22:00 on 08/12 to 06:00 on 09/12 (its exit typed in the app)
// imported whole, then the morning of 09/12 sent late: the second import keeps
// the night's row as it is and adds the morning's; the night's exit is not
// taken again for 09/12.
TEST_F(ClockImportTest, NightShiftThenLateMorningClockings) {
  const QDate night(2024, 12, 8), morning(2024, 12, 9);
  // Today is pinned after both days because ImportUpperDate never goes beyond the day before
  // today: asked for 31/12, it gives 19/12, which still takes in 08/12 and 09/12.
  FixAttendanceToday(QDate(2024, 12, 20));
  ev(100, 40, 900, 12, At(night, 22));
  const int typedExit = ev(100, 40, 901, 12, At(morning, 6));
  // Without a position the exit counts as typed in the app, so the night's note ends in UMA
  // instead of UAP.
  Exec(main(), "UPDATE EVENTO SET LAT = NULL WHERE ID = ?", {typedExit});
  // Account 200: the same clockings, not imported, and a row of its own.
  ev(200, 1040, 900, 1012, At(night, 22));
  ev(200, 1040, 901, 1012, At(morning, 6));
  ev(200, 1040, 900, 1012, At(morning, 8));
  // This row looks like the leftover of an exit without an entry, the kind that a later import of
  // the same account may clear. It belongs to account 200 and has to survive both runs for account
  // 100.
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 1001}, {"DATA", morning}, {"ORA_IN", QTime(6, 0)},
      {"ORA_OUT", QTime(6, 0)}, {"AZIENDA_CHE_ESEGUE", 1007}, {"ORE_GIORNO_TOT", QTime(0, 0)}, {"NOTE", "UAP|XXX"}});
  TfrmMainRisorseUmane w;
  Import(w, plat::mbYes, QDate(2024, 12, 31));
  // The id is remembered because equal values would not be enough: a night deleted and written
  // again would look the same but have another id.
  const QString nightRow = Scalar(main(), "SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100").toString();
  ev(100, 40, 900, 12, At(morning, 8));
  ev(100, 40, 901, 12, At(morning, 10));
  Import(w, plat::mbYes, QDate(2024, 12, 31));
  // Two clockings are counted, the late ones. The night's own entry and exit are not counted a
  // second time.
  EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");

  SecondConnection other(mainPath);
  EXPECT_EQ(other.rows("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA = '2024-12-08'"),
            nightRow.toStdString());
  const QString cols = "SELECT DATA, ORA_IN, ORA_OUT, ORE_GIORNO_TOT, NOTE, ORA_IN3, ORA_OUT3, COSTO_GG, "
                       "ORE_GIORNO_ALL_TOT_S FROM ORE_OPERATORI WHERE ACCOUNT = %1 ORDER BY DATA, ORA_IN";
  // At 12.50 an hour the night's 8 hours cost 100 and the morning's 2 hours 25. A night's exit
  // taken again for 09/12 would show as a third row at 06:00.
  EXPECT_EQ(other.rows(cols.arg(100)),
            "08.12 22:00 06:00 08:00 EAP|UMA 22:00 06:00 100 8:00\n"
            "09.12 08:00 10:00 02:00 EAP|UAP 08:00 10:00 25 2:00");
  EXPECT_EQ(other.rows("SELECT ID FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NULL"), "");
  EXPECT_EQ(other.rows("SELECT ID, DATA, ORA_IN, ORA_OUT, NOTE FROM ORE_OPERATORI WHERE ACCOUNT = 200"),
            "900 09.12 06:00 06:00 UAP|XXX");
  EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NULL"), "3");
}

// Night shifts and clockings sent late around them, for employees and
// contractors: each clocking goes in before the run that first sees it; after a
// third run with nothing new, exactly the rows of the case, every clocking
// stamped, and account 200's night and row as they were.
TEST_F(ClockImportTest, NightShiftsAndLateClockings) {
  const QDate d0(2024, 12, 8);
  FixAttendanceToday(QDate(2024, 12, 20));
  // run is the import before which the clocking is put in, day an offset from d0 and h a full
  // hour. Kind 900 is an entry and 901 an exit.
  struct Clock {
    int run, day, h, kind;
  };
  struct Case {
    const char* name;
    QList<Clock> clocks;
    bool officeCorrectsFirstRun;  // the office closes the first run's open night at 06:00
    // The expected rows are sorted by day and entry, as the query returns them. An exit without an
    // open night keeps a row of its own: in the case with the 05:00 exit the first night ended a
    // day earlier, so 10.12 shows 05:00-05:00 with UAP|XXX.
    QStringList rows;             // day, in, out, hours, note
  } cases[] = {
      {"late morning after the night",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"morning in the night's own run",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 8, 900}, {1, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's exit first of the late ones",
       {{1, 0, 22, 900}, {2, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's exit late, its night closed by the office",
       {{1, 0, 22, 900}, {2, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       true,
       {"08.12 22:00 06:00 00:00 EAP|UUX", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's entry late",
       {{1, 1, 6, 901}, {1, 1, 8, 900}, {1, 1, 10, 901}, {2, 0, 22, 900}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"late afternoon of the night's first day",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 0, 14, 900}, {2, 0, 18, 901}},
       false,
       {"08.12 14:00 18:00 04:00 EAP|UAP", "08.12 22:00 06:00 08:00 EAP|UAP"}},
      {"a second night",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 1, 22, 900}, {2, 2, 6, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP"}},
      {"a second night, its exit late",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 22, 900}, {2, 2, 6, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP"}},
      {"the day's own exit after a night that ended the day before",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 2, 5, 901}, {2, 2, 8, 900}, {2, 2, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "10.12 05:00 05:00 00:00 UAP|XXX", "10.12 08:00 10:00 02:00 EAP|UAP"}},
      {"two nights, then the morning after late",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 22, 900}, {1, 2, 6, 901}, {2, 2, 8, 900}, {2, 2, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP", "10.12 08:00 10:00 02:00 EAP|UAP"}},
  };
  for (bool employees : {true, false}) {
    const QString table = employees ? "ORE_OPERATORI" : "LAVORAZIONI";
    // The date column has a different name in each table, so the sort goes by column position.
    const QString sql = QString("SELECT %1, ORA_IN, ORA_OUT, ORE_GIORNO_TOT, NOTE FROM %2 WHERE ACCOUNT = %3 "
                                "ORDER BY 1, 2")
                            .arg(employees ? "DATA" : "DATA_ESEC_PREVISTA", table);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (employees ? " (employees)" : " (contractors)"));
      Exec(main(), "DELETE FROM EVENTO");
      Exec(main(), "DELETE FROM " + table);
      nextEvent_ = 0;
      // The other account's night, never imported here.
      ev(200, employees ? 1040 : 1041, 900, 1012, At(d0, 22), 1, 1110);
      ev(200, employees ? 1040 : 1041, 901, 1012, At(d0.addDays(1), 6), 1, 1110);
      QVariantMap night{{"ORA_IN", QTime(6, 0)}, {"ORA_OUT", QTime(6, 0)}, {"ORE_GIORNO_TOT", QTime(0, 0)},
                        {"NOTE", "UAP|XXX"}};
      if (employees) {
        night.insert({{"OPERATORE", 1001}, {"DATA", d0.addDays(1)}});
        workseed::Hours(200, night);
      } else {
        night.insert({{"AZIENDA_CHE_ESEGUE", 1031}, {"DATA_ESEC_PREVISTA", d0.addDays(1)}});
        workseed::ContractorDay(200, night);
      }
      // No case has a clocking for run 3, so the third import finds nothing new and must neither
      // double nor drop a row.
      for (int run : {1, 2, 3}) {
        for (const Clock& k : c.clocks)
          if (k.run == run) ev(100, employees ? 40 : 41, k.kind, 12, At(d0.addDays(k.day), k.h), 1, 110);
        if (employees) {
          TfrmMainRisorseUmane w;
          Import(w, plat::mbYes, QDate(2024, 12, 31));
        } else {
          TfrmTerzisti w;
          Import(w, plat::mbYes, QDate(2024, 12, 31));
        }
        // The correction changes the exit and the note but not the hours, hence 00:00 in that
        // case's expected row. The late 06:00 exit is then stamped without touching the corrected
        // night or getting a row of its own.
        if (run == 1 && c.officeCorrectsFirstRun)
          Exec(main(), "UPDATE " + table + " SET ORA_OUT = '06:00', NOTE = 'EAP|UUX' WHERE ACCOUNT = 100");
      }
      SecondConnection other(mainPath);
      EXPECT_EQ(other.rows(sql.arg(100)), c.rows.join('\n').toStdString());
      EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NULL"), "0");
      // Account 200 has clockings on the same days and a row at 06:00, so an import that forgot to
      // restrict itself to its account would change this row or the count of 2 below.
      EXPECT_EQ(other.rows(sql.arg(200)), "09.12 06:00 06:00 00:00 UAP|XXX");
      EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NULL"), "2");
    }
  }
}

// A day the office has corrected keeps its rows: late clockings are paired alone.
TEST_F(ClockImportTest, LateClockingsLeaveADayCorrectedByTheOffice) {
  ev(100, 40, 900, 12, At(kMon, 8));
  TfrmMainRisorseUmane w;
  Import(w);
  // After the first import the table holds one open row, 08:00-08:00. The office closes it at
  // 12:00, and the note UUX tells the next import that it is no longer the app's own.
  Exec(main(), "UPDATE ORE_OPERATORI SET ORA_OUT = '12:00', NOTE = 'EAP|UUX'");
  ev(100, 40, 900, 12, At(kMon, 13));
  ev(100, 40, 901, 12, At(kMon, 17));
  Import(w);
  // Pairing the whole day again would lose the 12:00 exit, which no clocking records. The two late
  // clockings therefore form a pair by themselves.
  EXPECT_EQ(sortedHours(), QStringList({"100 1 06.05 08:00:00-12:00:00 EAP|UUX @5",
                                        "100 1 06.05 13:00:00-17:00:00 EAP|UAP @5"}));
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+"}));
}

}  // namespace
