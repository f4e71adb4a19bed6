// The hours of an operator's day, entered on a laptop as a person does.
#include "LaptopTasksFixture.h"

using namespace laptop_tasks_test;

namespace {

// Risorse Umane, "Gestisci Ore Operatore": an operator's day of two shifts,
// entered with the keyboard, then seen in the list and its totals.
TEST_F(EverydayTasksLaptop, EnterADayOfHoursForAnOperator) {
  const int mario = Value("SELECT ID FROM OPERATORI WHERE ACCOUNT = 100 AND NOME = 'MARIO' AND COGNOME = 'ROSSI'").toInt();
  const int potatura = Id("TIPOLAVO", "NOME", "POTATURA SECCA");
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  // The product is zero as soon as one of the three ids is zero, so the test stops here, before a
  // window opens, rather than failing later in a combo box.
  ASSERT_GT(mario * potatura * poggio, 0);
  // These snapshots must be taken before the first click: the end of the test compares them with
  // the tables to show what the entry left alone.
  const QString before100 = Rows("ORE_OPERATORI", 100), before200 = Rows("ORE_OPERATORI", 200);
  const QString other200 = Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200);
  // The highest identifier so far divides old rows from the new one: every query after the entry
  // asks for ID > maxId.
  const int maxId = Value("SELECT MAX(ID) FROM ORE_OPERATORI WHERE ACCOUNT = 100").toInt();

  Script script;
  // A handler is registered before the click that brings its window up. The editor's is nested in
  // this one, because its button exists only once this window is open.
  script.When("TfrmMainRisorseUmane", [&](QWidget* ru) {
    OnScreen(ru);
    auto* tabs = C<QTabWidget>(ru, "pcRisorseUmane");
    Person::ClickTab(tabs, "Entrate Uscite");
    Grab(ru, "ru-entrate-uscite");
    script.When("TfrmOreOperatore", [&](QWidget* ed) {
      OnScreen(ed);
      // The hours list and the place lists say what they are.
      for (const char* heading : {"lbLuoghi", "lbPoderi", "lbAppezza"}) EXPECT_TRUE(C<QLabel>(ed, heading)->isVisible());
      EXPECT_EQ(C<QDateEdit>(ed, "dtpData")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
      Person::Choose(C<QComboBox>(ed, "cbOperatore"), "ROSSI", "ROSSI MARIO");
      Person::Choose(C<QComboBox>(ed, "cbTipoLavo"), "POTATURA", "POTATURA SECCA");
      Person::Choose(C<QComboBox>(ed, "cbAziendaDove"), "POGGIO", "POGGIOAL");
      auto* places = C<QListWidget>(ed, "clbLuoghi");
      // A failed ASSERT in a handler leaves only that lambda; the test body goes on after the
      // click that ran it.
      ASSERT_GE(places->count(), 1);
      Person::Tick(places, 0);
      EXPECT_GT(C<QListWidget>(ed, "clbAppezza")->count(), 0);
      // Two shifts, Enter after each time: the computed hours take no keys.
      Person::Click(C<QLineEdit>(ed, "eIN"));
      // Only eIN is clicked, so each Return has to carry the focus to the next time. Were it to
      // stop on a computed field, the following digits would go astray. The shifts give 12:30 -
      // 06:30 = 06:00 and 16:00 - 13:30 = 02:30, together 08:30.
      for (const char* t : {"0630", "1230", "1330", "1600"}) {
        Person::Type(t);
        Person::Press(Qt::Key_Return);
      }
      EXPECT_EQ(C<QLineEdit>(ed, "eOre")->text(), "06:00");
      EXPECT_EQ(C<QLineEdit>(ed, "eOre2")->text(), "02:30");
      EXPECT_EQ(C<QLineEdit>(ed, "eOreTotGG")->text(), "08:30");
      // Over the 8.5 hours these amounts come to 22 and 14 an hour: 8.5 x 22 = 187 and 8.5 x 14 =
      // 119.
      EXPECT_EQ(C<QLabel>(ed, "lbValori")->text(), "Costo GG 187,00  Retrib. GG 119,00");
      Grab(ed, "ore-prima-di-inserire");
      Person::Click(C<QPushButton>(ed, "btInserisci"));
      auto* list = C<QTableView>(ed, "dbg");
      bool listed = false;
      // The row is sought by its first entry and last exit in whatever columns they stand, so
      // neither sorting nor column order matters. The flag makes the test fail when no row
      // matches, since the check inside would then never run.
      for (int r = 0; r < list->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->model()->columnCount(); ++c) cells << list->model()->index(r, c).data().toString();
        if (cells.contains("06:30") && cells.contains("16:00")) {
          listed = true;
          EXPECT_TRUE(cells.contains("08:30")) << cells.join(" ").toStdString();
        }
      }
      EXPECT_TRUE(listed);
      Grab(ed, "ore-inserite");
      Person::Press(Qt::Key_Escape);
    });
    Person::Click(C<QPushButton>(ru, "btInsOre"));
    // The list of Risorse Umane shows the day as every other day.
    auto* hours = C<QTableView>(ru, "dbg1");
    int found = -1;
    // There is no break, so the last row starting at 06:30 wins; -1 remains when there is none.
    for (int r = 0; r < hours->model()->rowCount(); ++r)
      if (hours->model()->index(r, 3).data().toString() == "06:30") found = r;
    ASSERT_GE(found, 0);
    for (int c = 0; c < hours->model()->columnCount(); ++c)
      if (hours->model()->headerData(c, Qt::Horizontal).toString() == "Ore TOT") {
        EXPECT_EQ(hours->model()->index(found, c).data().toString(), "08:30");
      }
    // The totals chart marks the hours as the total reads, the amounts at two decimals.
    const QString tot = C<QLineEdit>(ru, "eOreMese")->text();
    QStringList marks;
    // The chart's child items are of many kinds, so the cast keeps the text items, and the name
    // and visibility keep the marks a person sees. They are compared as text, so the format must
    // agree with the edits too.
    for (QGraphicsItem* i : C<QChartView>(ru, "dbcTotali")->chart()->childItems())
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->objectName() == "barMark" && t->isVisible())
        marks << t->toPlainText();
    EXPECT_TRUE(marks.contains(tot)) << marks.join(" ").toStdString() << " / " << tot.toStdString();
    EXPECT_TRUE(marks.contains(C<QLineEdit>(ru, "eCostoTotMese")->text())) << marks.join(" ").toStdString();
    Grab(ru, "ru-con-il-giorno");
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(102));

  // One row more for account 100, the day as typed; nothing else.
  EXPECT_EQ(Changed(before100, Rows("ORE_OPERATORI", 100, "ID > " + QString::number(maxId))), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID > ?", {maxId}).toInt(), 1);
  const QVariantMap r =
      Row("SELECT ACCOUNT, OPERATORE, TIPOLAVO, AZIENDA, DATA, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORE_GIORNO_TOT,"
          " ORE_GIORNO_ALL_TOT_S, COSTO_GG, RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT, NOTE"
          " FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID > ?",
          {maxId});
  // A missing row would turn each value below into an empty default, hence the stop.
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["OPERATORE"].toInt(), mario);
  EXPECT_EQ(r["TIPOLAVO"].toInt(), potatura);
  EXPECT_EQ(r["AZIENDA"].toInt(), poggio);
  EXPECT_EQ(r["DATA"].toDate(), QDate::currentDate());
  EXPECT_EQ(r["ORA_IN"].toTime(), QTime(6, 30));
  EXPECT_EQ(r["ORA_OUT"].toTime(), QTime(12, 30));
  EXPECT_EQ(r["ORA_IN2"].toTime(), QTime(13, 30));
  EXPECT_EQ(r["ORA_OUT2"].toTime(), QTime(16, 0));
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(8, 30));
  // This column is text without a leading zero, unlike the 08:30 on screen.
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "8:30");
  EXPECT_DOUBLE_EQ(r["COSTO_GG"].toDouble(), 187);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG"].toDouble(), 119);
  EXPECT_DOUBLE_EQ(r["COSTO_GG_ALL_TOT"].toDouble(), 187);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG_ALL_TOT"].toDouble(), 119);
  EXPECT_EQ(r["NOTE"].toString(), "EUF|UUF");
  EXPECT_EQ(Changed(before200, Rows("ORE_OPERATORI", 200)), "");
  EXPECT_EQ(Changed(other200, Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200)), "");
}

}  // namespace
