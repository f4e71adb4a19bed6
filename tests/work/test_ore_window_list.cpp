// The hours editor's list: correction, deletion and two accounts, the cells'
// values, rows read with the details hidden, the narrowing choices and the
// sort by a title click.
#include "OreWindowFixture.h"
#include <QLabel>

#include "HoursList.h"
#include "Messages.h"
#include "ReadProgress.h"

using namespace ore_window_test;

namespace {

TEST_F(OreWindowTest, ListCorrectionDeleteAndTwoAccounts) {
  const QDate today = QDate::currentDate();
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", today},
      {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}, {"TIPOLAVO", 952},
      {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5},
      {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "00:00:00"}});
  workseed::Hours(200, {{"ID", 2}, {"OPERATORE", 1010}, {"AZIENDA_CHE_ESEGUE", 1003}, {"AZIENDA", 1003},
      {"DATA", today}, {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1},
      {"TIPOLAVO", 1110}, {"LUOGHI_IDS", "1007"}, {"PODERI_IDS", "1012"}, {"APPEZZAMENTI_IDS", "1021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "00:00:00"}});
  auto w = Open("RISORSE UMANE");
  emit C<QPushButton>(w.get(), "btDettagli")->clicked();
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 1);  // account 200's row never listed
  EXPECT_EQ(Cell(dbg, 0, 2), "FER");
  EXPECT_EQ(dbg->model()->index(0, 2).data(Qt::UserRole).toString(), "yellow");
  EXPECT_EQ(dbg->model()->index(0, 3).data(Qt::UserRole).toString(), "red");
  EXPECT_EQ(dbg->model()->index(0, 4).data(Qt::UserRole).toString(), "red");
  // "ab" is refused, "17.30" corrects OUT
  msgs.inputs = {"ab", "17.30"};
  w->CorreggiOra(0, 6);
  EXPECT_TRUE(msgs.texts().contains("Valore non Valido ab"));
  w->CorreggiOra(0, 6);
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 1").toString(), "EAP|UUX");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE ID = 1").toDouble(), 118.75);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "09:30");
  // an exit before the entry leaves the cell as it was
  msgs.inputs = {"07:00"};
  w->CorreggiOra(0, 6);
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  // hidden details: white text
  emit C<QPushButton>(w.get(), "btDettagli")->clicked();
  EXPECT_EQ(dbg->model()->index(0, 2).data(Qt::UserRole).toString(), "white");
  // deletion: No keeps, Yes deletes; account 200 untouched
  ClickCell(dbg, 0, 0);
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  emit C<QPushButton>(w.get(), "btCancella")->clicked();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 2);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(dbg, &del);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_EQ(dbg->model()->rowCount(), 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "00:00");
  // empty month: panel reset, operator included
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentIndex(), 0);
}

// Every value of a row reaches its cell as text, an empty value as an empty
// cell and an empty panel field; deleting the current row loads the one left.
TEST_F(OreWindowTest, ListCellsShowTheRowsValuesAndEmptyOnes) {
  const QDate day(QDate::currentDate().year(), 3, 10);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", day},
      {"ORA_IN", "07:30"}, {"ORA_OUT", "12:00"}, {"ORA_IN2", "13:00"}, {"ORA_OUT2", "16:15"},
      {"ORE_GIORNO_TOT", "07:45"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 2}, {"TIPOLAVO", 951}, {"COSTO_ORA", 12.5},
      {"RETRIBUZIONE_ORA", 9}, {"COSTO_GG", 96.88}, {"RETRIBUZIONE_GG", 69.75}, {"ORE_GIORNO_ALL_TOT_S", "15:30"},
      {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", day.addDays(1)},
      {"ORA_IN", "08:00"}, {"TIPOLAVO", 110}});
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 900);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(day.addDays(-9));
  C<QDateEdit>(w.get(), "dtpA")->setDate(day.addDays(20));
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  // The later day first; the date cell is checked apart for its day name.
  const QStringList full = {"MARIO ROSSI", "", "MAL", "07:45", "EUF|UUF", "07:30", "12:00", "13:00",
                            "16:15", "", "", "96,88", "69,75", "2", "15:30"};
  const QStringList empty = {"MARIO ROSSI", "", "LAV", "", "", "08:00", "", "", "", "", "", "", "", "", ""};
  for (int c = 0; c < dbg->model()->columnCount(); ++c) {
    SCOPED_TRACE(dbg->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    if (c == 1) continue;
    EXPECT_EQ(Cell(dbg, 0, c), empty[c]);
    EXPECT_EQ(Cell(dbg, 1, c), full[c]);
  }
  EXPECT_TRUE(Cell(dbg, 0, 1).endsWith(" 11 marzo")) << Cell(dbg, 0, 1).toStdString();
  EXPECT_TRUE(Cell(dbg, 1, 1).endsWith(" 10 marzo")) << Cell(dbg, 1, 1).toStdString();
  ClickCell(dbg, 1, 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "12,5");
  EXPECT_EQ(C<QLineEdit>(w.get(), "seNPersone")->text(), "2");
  ClickCell(dbg, 0, 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "");
  EXPECT_EQ(C<QLineEdit>(w.get(), "seNPersone")->text(), "1");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbAziendaDove")->currentIndex(), -1);
  msgs.dialogAnswers = {plat::mbYes};
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(dbg, &del);
  EXPECT_EQ(Value("SELECT LIST(ID) FROM ORE_OPERATORI").toString(), "1");
  ASSERT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(dbg->currentIndex().row(), 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "12:00");
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), day);
}

// The list with its details hidden paints its rows white: they must read on
// the grid whatever its base.
TEST_F(OreWindowTest, RowsReadWithTheDetailsHidden) {
  // Two days of one month: the row not selected is the one painted white.
  const QDate day(QDate::currentDate().year(), 3, 10);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", day},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1},
      {"TIPOLAVO", 952}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", day.addDays(1)}, {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"},
      {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}, {"TIPOLAVO", 952}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9},
      {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"}});
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 900);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(day.addDays(-9));
  C<QDateEdit>(w.get(), "dtpA")->setDate(day.addDays(20));
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  for (int r = 0; r < dbg->model()->rowCount(); ++r) {
    ASSERT_EQ(dbg->model()->index(r, 0).data(Qt::UserRole).toString(), "white");
    for (int c = 0; c < dbg->model()->columnCount(); ++c) {
      const QRect cell = dbg->visualRect(dbg->model()->index(r, c));
      if (dbg->isColumnHidden(c) || Cell(dbg, r, c).isEmpty() || !dbg->viewport()->rect().contains(cell))
        continue;
      const QImage img = testsupport::Painted(dbg->viewport()).copy(cell);
      EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << r << "," << c << " " << Cell(dbg, r, c).toStdString();
    }
  }
}

TEST_F(OreWindowTest, OriginNarrowsTheListOnlyAndHourKindBoth) {
  const QDate d = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d}, {"ORA_IN", "08:00"},
      {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EAP|UAP"}, {"OPERATORI", 1}, {"TIPOLAVO", 110},
      {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addDays(1)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:30"}, {"ORE_GIORNO_TOT", "08:30"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:30:00"}});
  workseed::Hours(100, {{"ID", 3}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addDays(2)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "15:45"}, {"ORE_GIORNO_TOT", "07:45"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 952}, {"ORE_GIORNO_ALL_TOT_DT", "07:45:00"}});
  workseed::Hours(100, {{"ID", 4}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addMonths(-1)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  EXPECT_EQ(dbg->model()->rowCount(), 3);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:15");
  auto* origin = C<QComboBox>(w.get(), "cbOrigine");
  origin->setCurrentIndex(origin->findText(" AP  Da APP"));
  emit origin->activated(origin->currentIndex());
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:15");
  origin->setCurrentIndex(0);
  auto* kind = C<QComboBox>(w.get(), "cbTipoOre");
  kind->setCurrentIndex(kind->findText("FER"));
  emit kind->activated(kind->currentIndex());
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "07:45");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOreMeseAll")->text(), "TOT ORE FER");
  // the listed row loads into the panel
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "15:45");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentData().toInt(), 10);
  // a duplicate outside the listed month is still refused
  Exec(main(), "UPDATE ORE_OPERATORI SET LUOGHI_IDS = '0007', AZIENDA = 3 WHERE ID = 4");
  Choose(w.get(), 10, 110);
  C<QDateEdit>(w.get(), "dtpData")->setDate(d.addMonths(-1));
  Times(w.get(), "8", "16");
  w->InsMod("Inserisci");
  EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 1),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 4);
}

namespace {
qint64 g_ms = 0;
qint64 OneMsACall() { return ++g_ms; }
// "Interrompi" pressed at the first word of a read, while armed.
struct StopAtOnce : plat::ReadProgress {
  bool armed = false;
  int stops = 0;
  void reading(qint64, qint64, bool canStop) override {
    if (!armed || !canStop) return;
    ++stops;
    throw plat::ReadStopped();
  }
  void ended() override {}
};
}  // namespace

// A read of a wider period that the person stops leaves the list as it was,
// and what it holds too: a narrower period afterwards is read, not taken from
// rows that were never read.
TEST_F(OreWindowTest, AStoppedReadLeavesTheListAndWhatItHolds) {
  const int y = QDate::currentDate().year();
  for (const auto& [id, day] : {std::pair{1, QDate(y, 3, 10)}, {2, QDate(y, 4, 10)}})
    workseed::Hours(100, {{"ID", id}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", day},
        {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"},
        {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* from = C<QDateEdit>(w.get(), "dtpDa");
  auto* to = C<QDateEdit>(w.get(), "dtpA");
  auto* dbg = C<QTableView>(w.get(), "dbg");
  to->setDate(QDate(y, 3, 31));
  from->setDate(QDate(y, 3, 1));
  ASSERT_EQ(dbg->model()->rowCount(), 1);
  StopAtOnce hook;
  g_ms = 0;
  plat::SetReadProgress(&hook, OneMsACall, 1);
  hook.armed = true;
  // As the program runs a person's change: a stopped read ends it silently.
  plat::Guard([&] { to->setDate(QDate(y, 4, 30)); });
  hook.armed = false;
  EXPECT_EQ(hook.stops, 1);
  ASSERT_EQ(dbg->model()->rowCount(), 1);
  const QLocale it(QLocale::Italian);
  EXPECT_TRUE(Cell(dbg, 0, 1).endsWith(" 10 " + it.monthName(3))) << Cell(dbg, 0, 1).toStdString();
  plat::Guard([&] { from->setDate(QDate(y, 4, 1)); });
  plat::SetReadProgress(nullptr);
  ASSERT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_TRUE(Cell(dbg, 0, 1).endsWith(" 10 " + it.monthName(4))) << Cell(dbg, 0, 1).toStdString();
}

}  // namespace

// A long period's list: its latest days are listed at once and the older
// ones come while the window answers, the busy sign on the list and no
// totals until the last row is in. A title click reads the rest first; a
// window closed meanwhile ends the read.
TEST_F(OreWindowTest, TheLatestDaysAreListedWhileTheOlderOnesAreRead) {
  const int y = QDate::currentDate().year();
  for (int day = 10; day <= 12; ++day)
    workseed::Hours(100, {{"ID", day}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", QDate(y, 3, day)},
        {"ORA_IN", "08:00"}, {"ORA_OUT", QString("%1:00").arg(day + 4)}, {"ORE_GIORNO_TOT", "08:00"},
        {"NOTE", "EUF|UUF"}, {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  const testsupport::OneDayPieces oneDay;
  const QLocale it(QLocale::Italian);
  // The next piece is read from the event loop, a few milliseconds on.
  auto waitForTheRest = [](TfrmOreOperatore* w) { testsupport::WaitWhile([w] { return w->listReading(); }); };
  for (const char* then : {"wait", "sort", "close", "sort stopped"}) {
    SCOPED_TRACE(then);
    auto w = Open("RISORSE UMANE");
    C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
    auto* dbg = C<QTableView>(w.get(), "dbg");
    C<QDateEdit>(w.get(), "dtpA")->setDate(QDate(y, 3, 31));
    C<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(y, 3, 1));
    ASSERT_TRUE(w->listReading());
    ASSERT_EQ(dbg->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(dbg, 0, 1).endsWith(" 12 " + it.monthName(3))) << Cell(dbg, 0, 1).toStdString();
    EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "");
    EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->placeholderText(), "in lettura…");
    EXPECT_EQ(dbg->viewport()->cursor().shape(), Qt::BusyCursor);
    if (QString(then) == "close") {
      w.reset();
      QCoreApplication::processEvents();
      continue;
    }
    if (QString(then) == "sort stopped") {
      // "Interrompi" while the rest is read for the order: the days read stay
      // listed and the read goes on from the next row, none lost.
      StopAtOnce hook;
      g_ms = 0;
      plat::SetReadProgress(&hook, OneMsACall, 1);
      hook.armed = true;
      plat::Guard([&] { emit dbg->horizontalHeader()->sectionClicked(ore::HoursListModel::cOut); });
      plat::SetReadProgress(nullptr);
      EXPECT_EQ(hook.stops, 1);
      EXPECT_TRUE(w->listReading());
      EXPECT_EQ(dbg->model()->rowCount(), 2);
      waitForTheRest(w.get());
      ASSERT_EQ(dbg->model()->rowCount(), 3);
      QStringList outs;
      for (int r = 0; r < 3; ++r) outs << Cell(dbg, r, ore::HoursListModel::cOut);
      outs.sort();
      EXPECT_EQ(outs, QStringList({"14:00", "15:00", "16:00"}));
    } else if (QString(then) == "sort") {
      // "OUT" ascending: every row is read first.
      emit dbg->horizontalHeader()->sectionClicked(ore::HoursListModel::cOut);
      EXPECT_FALSE(w->listReading());
      ASSERT_EQ(dbg->model()->rowCount(), 3);
      EXPECT_EQ(Cell(dbg, 0, ore::HoursListModel::cOut), "14:00");
      EXPECT_EQ(Cell(dbg, 2, ore::HoursListModel::cOut), "16:00");
    } else {
      waitForTheRest(w.get());
      EXPECT_FALSE(w->listReading());
      ASSERT_EQ(dbg->model()->rowCount(), 3);
      for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(Cell(dbg, r, 1).endsWith(QString(" %1 ").arg(12 - r) + it.monthName(3))) << r;
    }
    EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:00");
    EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->placeholderText(), "");
    EXPECT_FALSE(dbg->viewport()->testAttribute(Qt::WA_SetCursor));
  }
}

TEST_F(OreWindowTest, TitleClickSortsByValueAndTheClickedRowLoads) {
  // Day costs apart from the rates, which the hours' writer would reprice.
  const char* ins = "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, "
                    "ORA_OUT, ORE_GIORNO_TOT, NOTE, OPERATORI, TIPOLAVO, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, "
                    "COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG, ORE_GIORNO_ALL_TOT_S) VALUES (?, ?, ?, ?, ?, ?, ?, '12:00', "
                    "'02:00', 'EUF|UUF', ?, ?, ?, ?, ?, 12.5, 9, ?, ?)";
  // Text order and value order differ in every sorted column: "10 nov" before "3 nov",
  // "300,00" before "34,00", "12" before "3", "10:00" before "9:30".
  const int y = QDate::currentDate().year();
  const QDate d1(y, 11, 3), d2(y, 11, 10), d3(y, 12, 1);
  Exec(main(), ins, {1, 100, 10, 3, 3, d1, "10:00", 12, 110, "0007", "0012", "0021", 34, "10:00"});
  Exec(main(), ins, {2, 100, 10, 3, 3, d2, "09:30", 3, 110, "0007", "0012", "0021", 300, "9:30"});
  Exec(main(), ins, {3, 100, 10, 3, 3, d3, "07:00", 20, 110, "0007", "0012", "0021", 5, "120:00"});
  Exec(main(), ins, {4, 200, 1010, 1003, 1003, d3, "07:00", 20, 1110, "1007", "1012", "1021", 5, "120:00"});
  plat::DbConnection other("ore_window_sort");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto rows = [&] {
    QStringList out;
    QSqlQuery q(other.db());
    q.exec("SELECT ID, ACCOUNT, ORA_IN, ORA_OUT FROM ORE_OPERATORI ORDER BY ID");
    while (q.next())
      out << QStringLiteral("%1 %2 %3-%4")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toTime().toString("hh:mm"), q.value(3).toTime().toString("hh:mm"));
    return out;
  };
  const QStringList before = rows();
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 700);
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(y, 1, 1));
  C<QDateEdit>(w.get(), "dtpA")->setDate(QDate(y, 12, 31));
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 3);
  // Each row's entry time names its record.
  const QMap<QString, int> idOfIn = {{"10:00", 1}, {"09:30", 2}, {"07:00", 3}};
  auto order = [&] {
    QList<int> ids;
    for (int r = 0; r < dbg->model()->rowCount(); ++r) ids << idOfIn.value(Cell(dbg, r, 5));
    return ids;
  };
  auto send = [](QWidget* to, QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
  };
  QHeaderView* head = dbg->horizontalHeader();
  auto clickTitle = [&](int col) {
    dbg->scrollTo(dbg->model()->index(0, col));
    const QPoint at(head->sectionViewportPosition(col) + head->sectionSize(col) / 2, head->height() / 2);
    send(head->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(head->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  struct Case {
    int col;
    const char* title;
    QList<int> ascending;
  } cases[] = {
      {1, "Data", {1, 2, 3}},      {11, "Costo gg", {3, 1, 2}}, {13, "N.Persone", {2, 1, 3}},
      {5, "IN", {3, 2, 1}},        {14, "Ore Tot", {2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(dbg->model()->headerData(c.col, Qt::Horizontal).toString(), c.title);
    clickTitle(c.col);
    EXPECT_EQ(order(), c.ascending);
    clickTitle(c.col);
    QList<int> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(order(), descending);
  }
  // Sorted by "Ore Tot" descending: 3, 1, 2. A click on the last row loads record 2.
  auto clickCell = [&](int row, int col, bool twice) {
    const QPoint at = dbg->visualRect(dbg->model()->index(row, col)).center();
    send(dbg->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(dbg->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (!twice) return;
    send(dbg->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(dbg->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  clickCell(2, 1, false);
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d2);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "09:30");
  // A double click on the first row's "OUT" corrects record 3 and nothing else.
  msgs.inputs = {"13:00"};
  clickCell(0, 6, true);
  QStringList after = before;
  after[2] = "3 100 07:00-13:00";
  EXPECT_EQ(rows(), after) << msgs.texts().join("|").toStdString();
  // The list keeps its order after the correction and record 3 stays current.
  EXPECT_EQ(order(), (QList<int>{3, 1, 2}));
  EXPECT_EQ(dbg->currentIndex().row(), 0);
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d3);
}
