// The clockings tab of both attendance windows: the events lists, their
// painting, order and operator picker, and the presence boards.
#include <functional>

#include "AttendanceWindowFixture.h"

#include "AttendanceEventsTab.h"

using namespace attendance_window_test;

namespace {

TEST_F(AttendanceWindowTest, EventsListsAndPainting) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  // Account 100's operator clockings of kinds 900/901 only, cancelled ones too.
  EXPECT_EQ(Rows(g), 3);
  C<QRadioButton>(&w, "rbValidiDET")->setChecked(true);
  w.filtraEventi();
  ASSERT_EQ(Rows(g), 2);
  const int kind = Col(g, "Entrata - Uscita"), fonte = Col(g, "Fonte"), lav = Col(g, "Lavorazione");
  // Newest first: 12:10 exit (no position), then 07:30 entry.
  EXPECT_EQ(Fg(g, 0, kind), att::kRed);
  EXPECT_EQ(Fg(g, 1, kind), att::kLime);
  EXPECT_EQ(Text(g, 0, fonte), "MAN");
  EXPECT_EQ(Fg(g, 0, fonte), att::kRed);
  EXPECT_EQ(Text(g, 1, fonte), "AUT");
  EXPECT_EQ(Fg(g, 1, fonte), att::kGreen);
  EXPECT_EQ(Text(g, 1, lav), "FERIE");
  EXPECT_EQ(Fg(g, 1, lav), att::kYellow);
  EXPECT_EQ(Fg(g, 1, Col(g, "N.Persone")), att::kGreen);
  EXPECT_EQ(g->model()->index(1, 0).data(Qt::UserRole).toInt(), 1);
  EXPECT_EQ(g->model()->index(0, 0).data(Qt::UserRole).toInt(), 0);
  C<QRadioButton>(&w, "rbAnnullatiDET")->setChecked(true);
  w.filtraEventi();
  EXPECT_EQ(Rows(g), 1);
  // Place filter: only places with an estate of the company.
  auto* az = C<QComboBox>(&w, "cbAziendaDET");
  PickCompany(az, 3);
  auto* lu = C<QComboBox>(&w, "cbLuogoDET");
  QStringList places;
  for (int i = 0; i < lu->count(); ++i) places << lu->itemText(i);
  EXPECT_EQ(places, QStringList({"", "0007-Cascina"}));
  PickCompany(az, 30);
  EXPECT_EQ(lu->count(), 1);

  // Contractors: the firm's clockings with a work type only.
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  ASSERT_EQ(Rows(g2), 1);
  EXPECT_EQ(Text(g2, 0, Col(g2, "Lavorazione")), "POTATURA");
  EXPECT_EQ(Text(g2, 0, Col(g2, "Az. Che")), "TERZOAPP");
  // The firm owning an estate of the place, never account 200's.
  EXPECT_EQ(Text(g2, 0, Col(g2, "Az. Dove")), "CASA");
}

TEST_F(AttendanceWindowTest, EventsGridsPaintTheCompanyColumnWithItsColour) {
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clFuchsia' WHERE ID = 3");
  Exec(main(), "UPDATE AZIENDA SET COLORE = '$0000FFFF' WHERE ID = 31");
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  ASSERT_GT(Rows(g), 0);
  for (int r = 0; r < Rows(g); ++r)
    EXPECT_EQ(Fg(g, r, Col(g, "Azienda")), att::kFuchsia);
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  ASSERT_EQ(Rows(g2), 1);
  EXPECT_EQ(Fg(g2, 0, Col(g2, "Az. Che")), att::kYellow);
  EXPECT_FALSE(g2->model()->index(0, Col(g2, "Az. Dove")).data(Qt::ForegroundRole).isValid());  // only the firm that clocked
  // The text colour of forms is no company colour.
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clWindowText' WHERE ID = 31");
  t.filtraEventi();
  EXPECT_EQ(Fg(g2, 0, Col(g2, "Az. Che")), att::kWhite);
}

TEST_F(AttendanceWindowTest, ImportedIconAndPlacesWorked) {
  Exec(main(), "UPDATE ORE_OPERATORI SET NOME_LUOGHI = 'CASCINA' WHERE ID = 500");
  TfrmMainRisorseUmane w;
  auto* ev = C<QTableView>(&w, "dbgEventi");
  ASSERT_GT(Rows(ev), 0);
  for (int r = 0; r < Rows(ev); ++r) {
    const QPixmap icon = ev->model()->index(r, 0).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(icon.isNull()) << r;
    EXPECT_EQ(icon.toImage(), GridIcon(ev->model()->index(r, 0).data(Qt::UserRole).toInt()).toImage()) << r;
  }
  auto* g = C<QTableView>(&w, "dbg1");
  const int dove = Col(g, "Dove");
  ASSERT_GE(dove, 0);
  QStringList places = Column(g, dove);
  places.sort();
  EXPECT_EQ(places, QStringList({"", "CASCINA"}));
}

TEST_F(AttendanceWindowTest, EventsOfADayAreGroupedByPerson) {
  seed::Add(main(), seed::User{.id = 42, .account = 100, .name = "Bianchi app", .kind = "OPERATORE"});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 42 WHERE ID = 3 AND ACCOUNT = 100");
  for (const auto& [id, t] : {std::pair{10, QTime(13, 0)}, std::pair{11, QTime(6, 0)}})
    seed::Add(main(), seed::Event{.id = id, .user = 42, .type = 900, .place = 7, .at = QDateTime(kDay, t),
                                  .multiplier = 1});
  seed::Add(main(), seed::Event{.id = 12, .user = 40, .type = 900, .place = 7,
                                .at = QDateTime(kDay.addDays(-1), QTime(23, 0)), .multiplier = 1});
  TfrmMainRisorseUmane w;
  auto* ev = C<QTableView>(&w, "dbgEventi");
  // Newest day first; within it one person's clockings together, newest first.
  EXPECT_EQ(Column(ev, Col(ev, "Ora")), QStringList({"15:00", "12:10", "07:30", "13:00", "06:00", "23:00"}));
}

// The employees' clockings come by day, latest first: the latest day is
// listed at once and the older ones while the window answers, the busy sign
// on the list meanwhile. An order reads the rest first; a window closed
// meanwhile ends the read. The contractors' list, by person, comes whole.
TEST_F(AttendanceWindowTest, ClockingsShowTheLatestDayWhileTheOlderOnesAreRead) {
  seed::Add(main(), seed::Event{.id = 12, .user = 40, .type = 900, .place = 7,
                                .at = QDateTime(kDay.addDays(-1), QTime(23, 0)), .multiplier = 1});
  seed::Add(main(), seed::Event{.id = 13, .user = 40, .type = 901, .place = 7,
                                .at = QDateTime(kDay.addDays(-2), QTime(8, 0)), .multiplier = 1});
  const testsupport::OneDayPieces oneDay;
  for (const char* then : {"wait", "sort", "close"}) {
    SCOPED_TRACE(then);
    auto w = std::make_unique<TfrmMainRisorseUmane>();
    auto* tab = w->findChild<AttendanceEventsTab*>();
    auto* ev = C<QTableView>(w.get(), "dbgEventi");
    const int ora = Col(ev, "Ora");
    ASSERT_TRUE(tab->reading());
    EXPECT_EQ(Column(ev, ora), QStringList({"15:00", "12:10", "07:30"}));
    EXPECT_EQ(ev->viewport()->cursor().shape(), Qt::BusyCursor);
    const QString step = then;
    if (step == "close") {
      w.reset();
      QCoreApplication::processEvents();
      continue;
    }
    if (step == "sort") {
      ev->horizontalHeader()->setSortIndicator(ora, Qt::AscendingOrder);
      EXPECT_FALSE(tab->reading());
      EXPECT_EQ(Column(ev, ora), QStringList({"07:30", "08:00", "12:10", "15:00", "23:00"}));
    } else {
      testsupport::WaitWhile([tab] { return tab->reading(); });
      EXPECT_FALSE(tab->reading());
      EXPECT_EQ(Column(ev, ora), QStringList({"15:00", "12:10", "07:30", "23:00", "08:00"}));
    }
    EXPECT_FALSE(ev->viewport()->testAttribute(Qt::WA_SetCursor));
  }
  TfrmTerzisti terz;
  EXPECT_FALSE(terz.findChild<AttendanceEventsTab*>()->reading());
  EXPECT_EQ(Rows(C<QTableView>(&terz, "dbgTerzi")), 1);
}

// The statement gives the clockings latest first along the descending index
// by day, as the list takes them: the first day's rows come without the
// period sorted first.
TEST_F(AttendanceWindowTest, ClockingsAreReadAlongTheIndexByDay) {
  att::EventsFilter f;
  f.from = kDay.addDays(-30);
  f.to = kDay;
  for (const auto v : {att::Validity::Tutti, att::Validity::SoloValidi}) {
    f.validity = v;
    f.luogo = v == att::Validity::Tutti ? 0 : 7;
    const QString plan = testsupport::PlanOf(main(), att::ClockingsStatement(f).sql);
    EXPECT_TRUE(plan.contains("ORDER IDX_EVENTO_GIORNI")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
  }
}

// The list looks its names up once in memory instead of joining them on the
// server: whatever the filter, it lists what the print's joined statement
// reads, in its order: an app user shared by two operators, an operator of a
// company that is gone, a clocking without a place, another account's rows.
TEST_F(AttendanceWindowTest, ClockingsListHoldsTheRowsOfTheJoinedStatement) {
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 40 WHERE ID = 3 AND ACCOUNT = 100");
  seed::Add(main(), seed::User{.id = 44, .account = 100, .name = "Neri app", .kind = "OPERATORE"});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 44, AZIENDA = 99 WHERE ID = 13 AND ACCOUNT = 100");
  seed::Add(main(), seed::Event{.id = 20, .user = 44, .type = 900, .at = QDateTime(kDay, QTime(9, 15)),
                                .multiplier = 3, .note = "nota"});
  seed::Add(main(), seed::Event{.id = 21, .user = 41, .type = 901, .place = 12,
                                .at = QDateTime(kDay.addDays(-3), QTime(17, 0)), .work = 952, .multiplier = 2});
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  struct Case {
    const char* what;
    bool employees;
    att::Validity validity;
    int azienda, operatore, luogo;
  };
  const Case cases[] = {
      {"employees, all", true, att::Validity::Tutti, 0, 0, 0},
      {"employees, valid", true, att::Validity::SoloValidi, 0, 0, 0},
      {"employees, cancelled", true, att::Validity::SoloAnnullati, 0, 0, 0},
      {"employees, company", true, att::Validity::Tutti, 3, 0, 0},
      {"employees, operator", true, att::Validity::Tutti, 0, 1, 0},
      {"employees, place", true, att::Validity::Tutti, 0, 0, 7},
      {"contractors, all", false, att::Validity::Tutti, 0, 0, 0},
      {"contractors, firm", false, att::Validity::Tutti, 31, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    att::EventsFilter f;
    f.employees = c.employees;
    f.validity = c.validity;
    f.azienda = c.azienda;
    f.operatore = c.operatore;
    f.luogo = c.luogo;
    f.from = kDay.addDays(-10);
    f.to = kDay;
    plat::DbQuery q(&main(), &data->FDTransaction);
    att::OpenEventsList(q, f, false);
    const QStringList fields =
        c.employees ? QStringList{"NOME_AZ", "NOME_UTENTE", "DATA", "ORA", "NOME_EVENTO", "NOME_LUOGO", "NOME_LAVORO",
                                  "FONTE", "MOLTIPLICATORE", "NOTE"}
                    : QStringList{"NOME_AZ", "NOME_AZ_DOVE", "NOME_LUOGO", "NOME_LAVORO", "DATA", "ORA", "NOME_EVENTO",
                                  "FONTE", "MOLTIPLICATORE", "DATA_LAVORAZIONE", "NOTE"};
    QStringList ids, rows;
    for (q.First(); !q.Eof(); q.Next()) {
      ids << q.FieldByName("ID").asString();
      QStringList cells;
      const QDateTime when = q.FieldByName("DATA_EVENTO").asDateTime();
      for (const QString& n : fields) {
        if (n == "DATA") cells << when.toString("dd/MM/yyyy");
        else if (n == "ORA") cells << when.toString("hh:mm");
        else if (n == "DATA_LAVORAZIONE") cells << q.FieldByName(n).asDateTime().toString("dd/MM/yyyy hh:mm");
        else cells << q.FieldByName(n).asString();
      }
      rows << cells.join('|');
    }
    att::ClockingsModel m;
    m.setEmployees(c.employees);
    m.setRows(att::LoadClockings(f));
    QStringList listedIds, listed;
    for (int r = 0; r < m.rowCount(); ++r) {
      listedIds << m.index(r, 0).data(Qt::UserRole + 1).toString();
      QStringList cells;
      for (int col = 1; col < m.columnCount(); ++col) cells << m.index(r, col).data().toString();
      listed << cells.join('|');
    }
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(listedIds, ids);
    // Two operators of one app user list the same clocking twice, in either order.
    rows.sort();
    listed.sort();
    EXPECT_EQ(listed, rows);
  }
}

// A person reads one way in the clockings list (and so in its print, which
// runs the same statement) and in the operator filters: surname, one blank,
// name, whatever blanks the stored columns carry.
TEST_F(AttendanceWindowTest, APersonIsWrittenSurnameBlankNameEverywhere) {
  const struct {
    const char* cognome;
    const char* nome;
  } stored[] = {{"ROSSI", "N"}, {"ROSSI ", " N"}};
  for (const auto& c : stored) {
    SCOPED_TRACE(std::string("'") + c.cognome + "' '" + c.nome + "'");
    Exec(main(), "UPDATE OPERATORI SET COGNOME = ?, NOME = ? WHERE ID = 1 AND ACCOUNT = 100", {c.cognome, c.nome});
    TfrmMainRisorseUmane w;
    auto* g = C<QTableView>(&w, "dbgEventi");
    ASSERT_GT(Rows(g), 0);
    const int op = Col(g, "Operatore");
    QStringList people;
    for (int r = 0; r < Rows(g); ++r) people << Text(g, r, op);
    people.removeDuplicates();
    EXPECT_EQ(people, QStringList{"ROSSI N"});
    for (const char* filter : {"cbOperatoreDET", "cbOperatore"}) {
      auto* cb = C<QComboBox>(&w, filter);
      QStringList rossi;
      for (int i = 0; i < cb->count(); ++i)
        if (cb->itemText(i).contains("ROSSI")) rossi << cb->itemText(i);
      ASSERT_EQ(rossi.size(), 1) << filter;
      EXPECT_TRUE(rossi[0].endsWith("ROSSI N") && !rossi[0].contains("  ")) << filter << ": " << rossi[0].toStdString();
    }
  }
}

// The month, the list's "Dal"/"al" and the presence chart's "Da Data"/"a Data"
// hold one period: whichever a person sets, the others follow and the list is
// read again; a period that is not a whole month shows no month.
TEST_F(AttendanceWindowTest, TheClockingsTabHoldsOnePeriod) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  auto* mese = C<QComboBox>(&w, "cbMeseDET");
  auto type = [&](const char* picker, const QDate& d) {
    auto* e = C<QDateEdit>(&w, picker);
    e->setDate(d);
    emit e->editingFinished();
  };
  const struct {
    const char* what;
    std::function<void()> act;
    QDate from, to;
    QString month;
    int rows;
  } steps[] = {
      {"gennaio", [&] { mese->setCurrentIndex(0), emit mese->activated(0); }, {2028, 1, 1}, {2028, 1, 31}, "01- GEN", 0},
      {"Da Data del grafico", [&] { type("dtpDaDataPR", {2028, 1, 10}); }, {2028, 1, 10}, {2028, 1, 31}, "", 0},
      {"al della lista", [&] { type("dtpADataDET", {2028, 2, 29}); }, {2028, 1, 10}, {2028, 2, 29}, "", 3},
      {"a Data del grafico", [&] { type("dtpADataPR", {2028, 2, 9}); }, {2028, 1, 10}, {2028, 2, 9}, "", 0},
      {"un mese intero", [&] { type("dtpDaDataDET", {2028, 2, 1}), type("dtpADataDET", {2028, 2, 29}); },
       {2028, 2, 1}, {2028, 2, 29}, "02- FEB", 3},
      {"Presenze di Oggi", [&] { C<QPushButton>(&w, "Button4")->click(); }, kDay, kDay, "", 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataDET")->date(), s.from);
    EXPECT_EQ(C<QDateEdit>(&w, "dtpADataDET")->date(), s.to);
    EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataPR")->date(), s.from);
    EXPECT_EQ(C<QDateEdit>(&w, "dtpADataPR")->date(), s.to);
    EXPECT_EQ(mese->currentText(), s.month);
    EXPECT_EQ(Rows(g), s.rows);
  }
}

// Whether the cell's text is painted in the colour asked, as the grid makes it
// read on the cell's background.
bool PaintedIn(QTableView* g, int row, int col, const QColor& wanted) {
  const QImage img = testsupport::Painted(g->viewport());
  const QRect cell = g->visualRect(g->model()->index(row, col)) & img.rect();
  const QColor pen = plat::LegibleText(wanted, testsupport::BackgroundOf(img, cell));
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - pen.red()) + std::abs(c.green() - pen.green()) + std::abs(c.blue() - pen.blue()) < 30)
        return true;
    }
  return false;
}

TEST_F(AttendanceWindowTest, ClockingsListSortsOnATitleClickAndThePickedRowKeepsItsColours) {
  TfrmMainRisorseUmane w;
  w.resize(1500, 900);
  w.show();
  C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, "TabSheet2"));
  QApplication::processEvents();
  auto* ev = C<QTableView>(&w, "dbgEventi");
  const int ora = Col(ev, "Ora"), fonte = Col(ev, "Fonte"), persons = Col(ev, "N.Persone");
  ASSERT_EQ(Column(ev, ora), QStringList({"15:00", "12:10", "07:30"}));
  ClickRow(ev, 1);  // the 12:10 exit, clocked by hand
  struct Click {
    QStringList times;
    int picked;  // where the exit stands then
  };
  // By the source: "AUT" before "MAN", the order before kept among equals; then the other way.
  for (const Click& c : {Click{{"15:00", "07:30", "12:10"}, 2}, Click{{"12:10", "15:00", "07:30"}, 0}}) {
    ClickTitle(ev, fonte);
    QApplication::processEvents();
    EXPECT_EQ(Column(ev, ora), c.times);
    EXPECT_EQ(ev->currentIndex().row(), c.picked);
    const QModelIndexList selected = ev->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(Qt::UserRole + 1).toInt(), 2);
    EXPECT_TRUE(PaintedIn(ev, c.picked, fonte, att::kRed));
    EXPECT_FALSE(PaintedIn(ev, c.picked, fonte, att::kGreen));
    const int entry = c.picked == 0 ? 1 : 0;  // the 15:00 entry, with a position
    EXPECT_TRUE(PaintedIn(ev, entry, fonte, att::kGreen));
    EXPECT_FALSE(PaintedIn(ev, entry, fonte, att::kRed));
    EXPECT_TRUE(PaintedIn(ev, entry, persons, att::kGreen));
  }
  // Read again, the list keeps the order chosen.
  C<QPushButton>(&w, "btFiltraDET")->click();
  EXPECT_EQ(Column(ev, ora), QStringList({"12:10", "15:00", "07:30"}));
}

TEST_F(AttendanceWindowTest, EventsOperatorPickerResetAndRefresh) {
  // BIANCHI clocks in too, with an app user of its own.
  seed::Add(main(), seed::User{.id = 42, .account = 100, .name = "Bianchi app", .kind = "OPERATORE"});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 42 WHERE ID = 3 AND ACCOUNT = 100");
  auto clock = [&](int id, int user, int kind, QTime t) {
    seed::Add(main(), seed::Event{.id = id, .user = user, .type = kind, .place = 7, .at = QDateTime(kDay, t),
                                  .multiplier = 1});
  };
  clock(10, 42, 900, QTime(6, 0));
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  auto* op = C<QComboBox>(&w, "cbOperatoreDET");
  auto* az = C<QComboBox>(&w, "cbAziendaDET");
  auto* mese = C<QComboBox>(&w, "cbMeseDET");
  auto* lu = C<QComboBox>(&w, "cbLuogoDET");
  auto choose = [](QComboBox* cb, int index) {
    cb->setCurrentIndex(index);
    emit cb->activated(index);
  };
  EXPECT_EQ(Rows(g), 4);
  struct Pick {
    int operatore, rows;
  };
  for (const Pick& p : {Pick{1, 3}, Pick{3, 1}, Pick{13, 0}, Pick{0, 4}}) {
    SCOPED_TRACE(p.operatore);
    choose(op, std::max(0, op->findData(p.operatore)));
    EXPECT_EQ(Rows(g), p.rows);
  }
  // A company chosen drops the operator.
  choose(op, op->findData(1));
  choose(az, az->findData(3));
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_EQ(Rows(g), 4);

  // January, a place and an operator, then the reset: this month, everything.
  choose(mese, 0);
  choose(lu, 1);
  choose(op, op->findData(3));
  EXPECT_EQ(Rows(g), 0);
  C<QToolButton>(&w, "imgResetTIM")->click();
  EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataDET")->date(), QDate(2028, 2, 1));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpADataDET")->date(), QDate(2028, 2, 29));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataPR")->date(), QDate(2028, 2, 1));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpADataPR")->date(), QDate(2028, 2, 29));
  EXPECT_EQ(mese->currentText(), "02- FEB");
  EXPECT_EQ(az->currentIndex(), 0);
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_EQ(lu->currentIndex(), 0);
  EXPECT_EQ(lu->count(), 2);
  EXPECT_EQ(Rows(g), 4);

  // New clockings appear on the refresh.
  clock(11, 40, 901, QTime(13, 0));
  EXPECT_EQ(Rows(g), 4);
  // Pressed as a person finds it: by its Italian caption on the tab.
  QList<QToolButton*> aggiorna;
  for (QToolButton* b : C<QWidget>(&w, "TabSheet2")->findChildren<QToolButton*>())
    if (b->text() == "Aggiorna") aggiorna << b;
  ASSERT_EQ(aggiorna.size(), 1);
  aggiorna.first()->click();
  EXPECT_EQ(Rows(g), 5);

  // Contractors: no operator picker; their reset icon brings the month back.
  TfrmTerzisti t;
  EXPECT_TRUE(C<QComboBox>(&t, "cbOperatoreDET")->isHidden());
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  ASSERT_EQ(Rows(g2), 1);
  choose(C<QComboBox>(&t, "cbMeseDET"), 0);
  EXPECT_EQ(Rows(g2), 0);
  C<QToolButton>(&t, "imgResetTA")->click();
  EXPECT_EQ(Rows(g2), 1);
}

QStringList Lines(QTextEdit* mm) {
  QStringList out;
  for (QTextBlock b = mm->document()->begin(); b.isValid(); b = b.next()) {
    if (b.text().isEmpty()) continue;
    const QColor c = b.begin().fragment().charFormat().foreground().color();
    out << b.text() + (c == att::kEntryColour ? " G" : c == att::kExitColour ? " R" : " ?");
  }
  return out;
}

TEST_F(AttendanceWindowTest, Boards) {
  TfrmMainRisorseUmane w;
  QWidget* b = w.board();
  b->resize(1500, 600);
  w.Presenze();
  // The user's last event is the exit at 12 (12:10): one card only.
  EXPECT_EQ(b->findChild<QLabel*>("lbP_7"), nullptr);
  ASSERT_NE(b->findChild<QTextEdit*>("mmP_12"), nullptr);
  EXPECT_EQ(Lines(b->findChild<QTextEdit*>("mmP_12")), QStringList({"- SQUADRA UNO  (12:10) R"}));
  EXPECT_EQ(C<QLabel>(b, "lbP_12")->text(), "VIGNETO DELLA COLLIN");
  EXPECT_EQ(C<QLabel>(b, "lbP_12_PR")->text(), "PRESENZE");
  auto* img = C<QLabel>(b, "imgP_12");
  EXPECT_EQ(img->geometry(), QRect(5, 33, 210, 180));
  EXPECT_EQ(C<QTextEdit>(b, "mmP_12")->geometry(), QRect(220, 33, 130, 180));

  C<QRadioButton>(&w, "rbPassaggiLOC")->click();
  EXPECT_EQ(Lines(C<QTextEdit>(b, "mmP_7")), QStringList({"- SQUADRA UNO  (07:30) G"}));
  EXPECT_EQ(Lines(C<QTextEdit>(b, "mmP_12")), QStringList({"- SQUADRA UNO  (12:10) R"}));
  EXPECT_EQ(C<QLabel>(b, "lbP_7")->pos(), QPoint(5, 15));
  EXPECT_EQ(C<QLabel>(b, "lbP_12")->pos(), QPoint(355, 15));
  EXPECT_EQ(C<QLabel>(b, "lbP_12_PR")->text(), "PASSAGGI");
  // Building again leaves one set of cards.
  w.Passaggi();
  EXPECT_EQ(b->findChildren<QTextEdit*>().size(), 2);
  EXPECT_EQ(b->findChildren<QLabel*>().size(), 6);

  // Contractors: users of kind 'AZIENDA' only.
  TfrmTerzisti t;
  t.board()->resize(1500, 600);
  t.Presenze();
  EXPECT_EQ(Lines(C<QTextEdit>(t.board(), "mmP_7")), QStringList({"- TERZO APP  (09:00) R"}));
  EXPECT_EQ(t.board()->findChildren<QTextEdit*>().size(), 1);

  // A day without clockings: the message and an empty board.
  C<QDateEdit>(&w, "dtpDataLOC")->setDate(kDay.addDays(1));
  msgs.clear();
  w.Presenze();
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun Operatore Presente."}));
  EXPECT_TRUE(b->findChildren<QTextEdit*>().isEmpty());
}

}  // namespace
