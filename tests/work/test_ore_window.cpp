// The hours editor's entry: a day typed, inserted, listed and totalled, a
// crew priced person by person, the time controls and keys, the standard day
// and contractors' prices.
#include "OreWindowFixture.h"
#include <QLabel>

using namespace ore_window_test;

namespace {

// Takes one employee's day through the window as a person would: choose worker 10 and work type
// 110, type the four times, insert with a key. The result is then checked in the panel, the stored
// row, the list and the month's totals. The other tests build on the same fixture helpers, and
// what the window tells the person is read back from msgs.
TEST_F(OreWindowTest, EmployeeDayIsTypedInsertedListedAndTotalled) {
  auto w = Open("RISORSE UMANE");
  Choose(w.get(), 10, 110);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "12,50");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eAzCheEsegue")->text(), "CASA");
  C<QLineEdit>(w.get(), "seNPersone")->setText("3");
  Times(w.get(), "8", "12", "13", "17");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "08:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreTotGG")->text(), "08:00");
  // The label prices one person's day, 8 x 12,50 and 8 x 9, although three are entered. The crew
  // of three shows up in the stored total and the month's figures below.
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "Costo GG 100,00  Retrib. GG 72,00");
  // "*" reaches no edit and inserts
  Key(C<QLineEdit>(w.get(), "eOUT2"), '*');
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT2")->text(), "17:00");
  ASSERT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "EUF|UUF");
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "L000001");
  EXPECT_EQ(Value("SELECT AZIENDA_CHE_ESEGUE FROM ORE_OPERATORI").toInt(), 3);
  // 72 for one person's day, times the three persons.
  EXPECT_DOUBLE_EQ(Value("SELECT RETRIBUZIONE_GG_ALL_TOT FROM ORE_OPERATORI").toDouble(), 216.0);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eHaCostoTotMeseAll")->text(), "300,00");
  // the same entry and exit again is refused
  Key(C<QLineEdit>(w.get(), "eIN"), '*');
  // value() gives an empty text when no message came, so a missing refusal fails the comparison
  // instead of reading outside the list.
  EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 1),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
}

// A crew of two for a quarter hour at 8,01 and 8,05 EUR/h: each person's day
// rounded to the cent, times two (4,00 and 4,02; priced at once 4,01 and 4,03).
TEST_F(OreWindowTest, ACrewIsPricedPersonByPerson) {
  // A quarter hour costs 2.0025 and 2.0125 at these rates, amounts where rounding before or after
  // the multiplication by two gives different cents.
  Exec(main(), "UPDATE OPERATORI SET COSTO_ORA = 8.01, RETRIBUZIONE_ORA = 8.05 WHERE ID = 10");
  auto w = Open("RISORSE UMANE");
  Choose(w.get(), 10, 110);
  C<QLineEdit>(w.get(), "seNPersone")->setText("2");
  Times(w.get(), "8", "0815");
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "Costo GG 2,00  Retrib. GG 2,01");
  Key(C<QLineEdit>(w.get(), "eOUT"), '*');
  // A second connection sees committed rows only, so this also proves that the insert was
  // committed and not just visible to the window's own connection.
  plat::DbConnection other("ore_window_crew");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Amounts are compared as text to pin the exact cents and the stored scale, which a comparison
  // of doubles would hide.
  EXPECT_EQ(Scalar(other, "SELECT LIST(CAST(COSTO_GG AS VARCHAR(20)) || ' ' || CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) "
                          "|| ' ' || CAST(RETRIBUZIONE_GG AS VARCHAR(20)) || ' ' || "
                          "CAST(RETRIBUZIONE_GG_ALL_TOT AS VARCHAR(20))) FROM ORE_OPERATORI WHERE ACCOUNT = 100")
                .toString()
                .toStdString(),
            "2.0000 4.00 2.0100 4.02");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eHaCostoTotMeseAll")->text(), "4,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOraRetriTotMeseAll")->text(), "4,02");
}

TEST_F(OreWindowTest, TimeCaptionsAndAllNoneButtonsSitOverAndUnderTheirOwnControls) {
  auto w = Open("RISORSE UMANE");
  w->resize(1600, 1000);
  // The new size reaches the controls through the layout, so pending events are run before
  // positions are measured.
  QApplication::processEvents();
  // Controls may sit in different parents; mapping them to the window puts their rectangles in one
  // coordinate system.
  auto rect = [&](const char* name) {
    QWidget* c = C<QWidget>(w.get(), name);
    return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size());
  };
  struct Case {
    const char* control;
    const char* target;
    bool above;  // the control is above the target, else below it
  };
  for (const Case& c : {Case{"lbCapIN", "eIN", true}, Case{"lbOUT", "eOUT", true}, Case{"lbOre", "eOre", true},
                        Case{"btPoderiT", "clbPoderi", false}, Case{"btPoderiN", "clbPoderi", false},
                        Case{"btAppezzaT", "clbAppezza", false}, Case{"btAppezzaN", "clbAppezza", false},
                        Case{"lbLuoghi", "clbLuoghi", true}, Case{"lbPoderi", "clbPoderi", true},
                        Case{"lbAppezza", "clbAppezza", true}}) {
    SCOPED_TRACE(c.control);
    const QRect a = rect(c.control), b = rect(c.target);
    // The control's centre has to fall within the target's width. Exact alignment is not asked
    // for, so two buttons can share the space under one list.
    EXPECT_GE(a.center().x(), b.left());
    EXPECT_LE(a.center().x(), b.right());
    EXPECT_TRUE(c.above ? a.bottom() <= b.top() : a.top() >= b.bottom());
  }
  EXPECT_EQ(C<QLabel>(w.get(), "lbOUT")->text(), "OUT");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOre")->text(), "Ore");
  // "N" under the estates unticks them and empties the plots; "T" ticks them again.
  Choose(w.get(), 10, 110);
  C<QPushButton>(w.get(), "btPoderiN")->click();
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbPoderi")->checkedCount(), 0);
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->count(), 0);
  // Ticking the estates fills the plots again, and the one plot that comes back must be ticked
  // too.
  C<QPushButton>(w.get(), "btPoderiT")->click();
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->checkedCount(), 1);
  // ORE_GRAB may name a file that receives a picture of the window; it has no effect on the
  // outcome.
  if (qEnvironmentVariableIsSet("ORE_GRAB")) w->grab().save(qEnvironmentVariable("ORE_GRAB"));
}

TEST_F(OreWindowTest, TimeTypingAndExitBeforeEntry) {
  auto w = Open("RISORSE UMANE");
  auto* in = C<QLineEdit>(w.get(), "eIN");
  auto* out = C<QLineEdit>(w.get(), "eOUT");
  Type(in, "0830");
  EXPECT_EQ(in->text(), "08:30");
  Type(in, "830");
  EXPECT_EQ(in->text(), "83:00");
  EXPECT_EQ(msgs.last(), ore::ImpossibleTime("IN", "83:00"));
  // The impossible entry is kept in its field, so it must be emptied by hand before the case of an
  // exit with no entry can be tried.
  in->clear();
  Type(out, "12");  // exit without entry is dropped
  EXPECT_EQ(out->text(), "");
  Type(in, "14");
  Type(out, "12");
  EXPECT_EQ(out->text(), "");
  // The window adds a line naming the pair of fields to the rule's own message.
  EXPECT_TRUE(msgs.texts().contains("Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA\r\nCampi IN e OUT"));
  // The keys give "1", "14" and then "14:", which leaving the field completes to 14:00.
  Type(in, "1a4.");  // letters dropped, "." becomes ":"
  EXPECT_EQ(in->text(), "14:00");
}

// A time that is no time of day typed as the second exit: told with the
// field's name, kept as typed, and nothing is stored with it, not even after
// leaving the field again; corrected, the whole day goes in.
TEST_F(OreWindowTest, AnImpossibleTimeIsToldKeptAndNeverStored) {
  // "24" becomes impossible only when leaving completes it to 24:00; the last digit of "25001" is
  // dropped because "25:00" is already full.
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {{"2500", "25:00"}, {"9999", "99:99"}, {"2360", "23:60"}, {"24", "24:00"}, {"25001", "25:00"}};
  plat::DbConnection other("ore_window_impossible");
  testsupport::ConnectLocal(other, main().param("Database"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto w = Open("RISORSE UMANE");
    Choose(w.get(), 10, 110);
    Type(C<QLineEdit>(w.get(), "eIN"), "0730");
    Type(C<QLineEdit>(w.get(), "eOUT"), "1200");
    Type(C<QLineEdit>(w.get(), "eIN2"), "1300");
    // Cleared after the good times are in, so the message counts below concern the second exit
    // alone.
    msgs.clear();
    auto* out2 = C<QLineEdit>(w.get(), "eOUT2");
    Type(out2, c.keys);
    EXPECT_EQ(out2->text(), c.shown);
    EXPECT_EQ(C<QLineEdit>(w.get(), "eIN2")->text(), "13:00");
    EXPECT_EQ(msgs.texts(), QStringList{ore::ImpossibleTime("OUT 2", c.shown)});
    // The person clicks the button: the field is left once more, then the insert.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(out2, &leave);
    C<QPushButton>(w.get(), "btInserisci")->click();
    // Two messages in all: the one from typing and the insert's refusal. Leaving the field again
    // with the same text must not tell it a second time.
    EXPECT_EQ(msgs.texts().size(), 2) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(msgs.last(), ore::ImpossibleTime("OUT 2", c.shown) + "\r\nInserimento Impossibile.");
    EXPECT_EQ(out2->text(), c.shown);
    EXPECT_EQ(C<QLineEdit>(w.get(), "eIN2")->text(), "13:00");
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 0);

    Type(out2, "1630");
    C<QPushButton>(w.get(), "btInserisci")->click();
    // 07:30 to 12:00 and 13:00 to 16:30 are 4:30 and 3:30, so 8 hours at 12,50 cost 100. A NULL in
    // any of the joined columns would make the whole text NULL and fail the check.
    EXPECT_EQ(Scalar(other, "SELECT ACCOUNT || '|' || ORA_IN || '|' || ORA_OUT || '|' || ORA_IN2 || '|' || ORA_OUT2"
                            " || '|' || ORE_GIORNO_TOT || '|' || COSTO_GG FROM ORE_OPERATORI")
                  .toString(),
              "100|07:30:00.0000|12:00:00.0000|13:00:00.0000|16:30:00.0000|08:00:00.0000|100.0000");
    // The next case expects an empty table before its correction and types the same first pair
    // again, so this row has to go.
    Exec(main(), "DELETE FROM ORE_OPERATORI");
  }
  other.Disconnect();
}

// Tab and Enter go from time to time, past the computed hours; Escape closes.
TEST_F(OreWindowTest, KeysGoFromTimeToTimeAndEscapeCloses) {
  auto w = Open("RISORSE UMANE");
  const QStringList chain = testsupport::TabChain(w.get(), C<QLineEdit>(w.get(), "eIN"));
  ASSERT_GE(chain.size(), 4);
  // The order is pinned for the four times alone; what follows them in the chain is free, apart
  // from the computed fields excluded below.
  EXPECT_EQ(chain.mid(0, 4), QStringList({"eIN", "eOUT", "eIN2", "eOUT2"})) << testsupport::Joined(chain);
  for (const char* computed : {"eOre", "eOre2", "eOreTotGG", "eCostoH", "eRetriH"})
    EXPECT_FALSE(chain.contains(computed)) << computed;
  auto* in = C<QLineEdit>(w.get(), "eIN");
  in->setFocus();
  // The key goes to the edit that has the focus, as a person's would, and the dialog must still
  // end as rejected.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(in, &esc);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(OreWindowTest, FreshWindowRefusesKeysWithNothingChosen) {
  auto w = Open("RISORSE UMANE");
  // "/" asks for the standard hours and "*" for the insert. Both are refused with a message of
  // their own, and neither character may land in the edit.
  Key(C<QLineEdit>(w.get(), "eIN"), '/');
  Key(C<QLineEdit>(w.get(), "eIN"), '*');
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_EQ(msgs.texts()[0], "Ci sono delle informazioni mancanti \r\n- Operatore\r\n- Tipo Lavoro\r\n- Azienda Dove "
                             "hanno Lavorato\r\n- Luogo Podere Appezzamento\r\n");
  EXPECT_EQ(msgs.texts()[1], "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile.");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "");
  // "+" and "-" move the day
  const QDate d = C<QDateEdit>(w.get(), "dtpData")->date();
  Key(C<QLineEdit>(w.get(), "eIN"), '+');
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d.addDays(1));
  // standard hours: copied once everything is chosen; a change stored for the account only
  Choose(w.get(), 10, 110);
  Key(C<QLineEdit>(w.get(), "eIN"), '/');
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT2")->text(), "17:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreTotGG")->text(), "08:00");
  // Options are stored for the account in AccountUtente. Account 200 gets its own 06:00 first,
  // then 100 is set again so that the window works for that one.
  AccountUtente = 200;
  MCFP->SetOptionToDatabase("eINMattSTD", "06:00");
  AccountUtente = 100;
  emit C<QPushButton>(w.get(), "btVediStandard")->clicked();
  EXPECT_EQ(C<QPushButton>(w.get(), "btVediStandard")->text(), "Nascondi Standard");
  Type(C<QLineEdit>(w.get(), "eINMattSTD"), "7");
  // 07:00 to the standard morning exit of 12:00 makes 05:00. Leaving the field stores both the
  // time and the hours worked out from it.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMatSTD")->text(), "05:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eINMattSTD").toString(), "07:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eOreMatSTD").toString(), "05:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eOUTPomSDR").toString(), "17:00");
  // A standard time that is no time of day is told and kept; the stored one stays.
  msgs.clear();
  Type(C<QLineEdit>(w.get(), "eINMattSTD"), "25");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eINMattSTD")->text(), "25:00");
  EXPECT_EQ(msgs.texts(), QStringList{ore::ImpossibleTime("IN standard mattina", "25:00")});
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eINMattSTD").toString(), "07:00");
  AccountUtente = 200;
  // Still 06:00, so the change made in the window did not spill over to the other account.
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eINMattSTD").toString(), "06:00");
  // AccountUtente is global; it is put back so that the code run afterwards works for account 100
  // again.
  AccountUtente = 100;
}

// The standard day shown with nothing stored, or with empty texts stored
// for the account, is the options catalogue's, in every field.
TEST_F(OreWindowTest, StandardDayNotSetIsTheCatalogues) {
  for (bool emptyStored : {false, true}) {
    SCOPED_TRACE(emptyStored ? "empty texts" : "nothing stored");
    Exec(main(), "DELETE FROM OPZIONI");
    for (const char* name : ore::kStdOptions) {
      // Account 200 holds 11:11 in every standard option as a decoy: a lookup that ignored the
      // account would show it in the window.
      seed::Add(main(), seed::Option{.account = 200, .name = name, .value = "11:11"});
      if (emptyStored)
        seed::Add(main(), seed::Option{.account = 100, .name = name, .value = ""});
    }
    auto w = Open("DIPENDENTI");
    emit C<QPushButton>(w.get(), "btVediStandard")->clicked();
    for (const char* name : ore::kStdOptions) {
      // An empty default would let the next comparison pass with an empty field, so the catalogue
      // is checked for a real value first.
      EXPECT_FALSE(OptionDefault(name).toString().isEmpty()) << name;
      EXPECT_EQ(C<QLineEdit>(w.get(), name)->text(), OptionDefault(name).toString()) << name;
    }
  }
}

TEST_F(OreWindowTest, ContractorPricesAndTypes) {
  auto w = Open("TERZISTI");
  auto* tipi = C<QComboBox>(w.get(), "cbTipoLavo");
  // findData gives -1 for a value that is not in the box. The kinds 950 to 952 are the absences
  // that HourKind names, and contractors are not offered them; 110 stays available.
  for (int excluded : {120, 950, 951, 952}) EXPECT_EQ(tipi->findData(excluded), -1) << excluded;
  EXPECT_NE(tipi->findData(110), -1);
  Choose(w.get(), 30, 110);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "80");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eRetriH")->text(), "40");
  // One pair of six hours: 6 x 80 = 480 and 6 x 40 = 240, under captions other than an employee's.
  Times(w.get(), "8", "14");
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "a HA 480,00  a ORA 240,00");
  w->InsMod("Inserisci");
  // A contractor's day is looked for in LAVORAZIONI, not in ORE_OPERATORI as an employee's is, and
  // the same list shows it under another title.
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO_HA_GG FROM LAVORAZIONI").toDouble(), 480.0);
  EXPECT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  EXPECT_EQ(C<QTableView>(w.get(), "dbg")->model()->headerData(0, Qt::Horizontal).toString(), "Terzista");
}

}  // namespace
