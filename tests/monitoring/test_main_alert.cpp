// The alerts window's list: what it opens on, the statistics of the account,
// a list read afresh at every opening, the filters and the description list,
// suspending and reactivating.
#include "MainAlertFixture.h"

using namespace main_alert_test;

namespace {

// Four active alerts fall due at T - 1, T, T + 15 and T + 16, one on each side of the limits where
// text and colour change.
TEST_F(MainAlertTest, OpensOnTheActiveAlertsOfThisYearWithTheirStateAndColours) {
  open();
  EXPECT_EQ(child<plat::DatePicker>("dtpDaData")->date(), QDate(T.year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>("dtpAData")->date(), QDate(T.year(), 12, 31));
  EXPECT_EQ(child<QComboBox>("rgAttivo")->currentText(), "Attivi");
  EXPECT_EQ(child<QComboBox>("rgScadenza")->currentText(), "Tutti");
  EXPECT_FALSE(child<QSpinBox>("seGG")->isEnabled());
  auto* tabs = child<QTabWidget>("pgAlert");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Alert");
  EXPECT_EQ(tabs->tabText(1), "Tipo Alert");
  EXPECT_EQ(tabs->tabText(2), "Configura Alert Sensori");
  // Near the turn of the year T - 1 or T + 16 can lie outside the opening period, so the rows are
  // compared only after widening it.
  widen();
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore"}));

  auto* grid = child<plat::DbGrid>("DBGAlert");
  // Columns are found by field name, so the checks do not depend on their order in the grid.
  const int delta = grid->columnByField("DESC_DELTA_SCADENZA2").index();
  const int mail = grid->columnByField("INVIATO_MAIL").index();
  const int msg = grid->columnByField("INVIATO_MSG").index();
  const int farm = grid->columnByField("NOME_AZ").index();
  // Day 0 is cyan, days 1 to 15 count as near and are yellow, 16 is already green and a past date
  // is red. The text for today ends with a space, which the comparison includes.
  const struct {
    const char* desc;
    const char* state;
    QColor colour;
  } cases[] = {{"Patentino BIANCHI", "Scade Oggi ", Qt::cyan},
               {"Revisione trattore", "In Scad. fra gg 15", Qt::yellow},
               {"Bollo auto", "Scade fra gg 16", QColor(0, 128, 0)},
               {"Assicurazione", "Scaduto da gg 1", Qt::red}};
  for (const auto& c : cases) {
    // Moves the list to the record first, because the field is read from the current one.
    ASSERT_TRUE(locate(c.desc)) << c.desc;
    EXPECT_EQ(list().FieldByName("DESC_DELTA_SCADENZA2").asString(), c.state) << c.desc;
    EXPECT_EQ(painted(delta), c.colour) << c.desc;
  }
  ASSERT_TRUE(locate("Patentino BIANCHI"));
  EXPECT_EQ(painted(mail), QColor(0, 255, 0));
  EXPECT_EQ(painted(msg), QColor(Qt::red));
  EXPECT_EQ(painted(farm), QColor(Qt::red));  // the farm's own colour
  ASSERT_TRUE(locate("Bollo auto"));
  // An invalid colour means that the cell has no colour of its own, neither the green nor the red
  // of the sent columns.
  EXPECT_FALSE(painted(mail).isValid());
}

// Bars are labelled with the first five letters of the type, PROMEMORIA giving PROME. Expired are
// the alerts of T - 1 and T; the 15 day chart holds only the one of T + 15, as today's is already
// counted and T + 16 is too late.
TEST_F(MainAlertTest, StatisticsCountTheActiveAlertsOfTheAccountOnly) {
  open();
  // Today's alert counts as expired; the suspended one and account 200's never count.
  EXPECT_EQ(bars(w->chartScaduti), (QList<QPair<QString, double>>{{"PROME", 1}, {"SCADE", 1}}));
  EXPECT_EQ(bars(w->chartScad15), (QList<QPair<QString, double>>{{"PROME", 1}}));
  EXPECT_FALSE(w->chartScaduti->isHidden());
  // A single alert in the group is enough for KO.
  EXPECT_EQ(picture("imgStatScaduti"), "KO.png");
  EXPECT_EQ(picture("imgStat15"), "KO.png");

  // An account without alerts: both pictures OK and no charts.
  w.reset();
  // The account is changed while no window exists, so the next opening reads everything for the
  // new one.
  AccountUtente = 300;
  open();
  EXPECT_EQ(picture("imgStatScaduti"), "OK.png");
  EXPECT_EQ(picture("imgStat15"), "OK.png");
  EXPECT_TRUE(w->chartScaduti->isHidden());
  EXPECT_TRUE(w->chartScad15->isHidden());
  EXPECT_TRUE(list().IsEmpty());
}

// The list belongs to the data layer and outlives the window, so its state can be checked after w
// is gone and other work may have left it open.
TEST_F(MainAlertTest, ClosedItLetsGoOfItsListAndEveryOpeningReadsItAfresh) {
  open();
  widen();
  EXPECT_EQ(list().RecordCount(), 4);
  w.reset();
  EXPECT_FALSE(list().Active());
  // An alert written while the window was closed is listed, whether the list
  // was closed or left open by some other work.
  for (const bool leftOpen : {false, true}) {
    SCOPED_TRACE(leftOpen);
    if (leftOpen) {
      // Opened before the new alert is written, so these rows are out of date; the window has to
      // read again and not just reuse an open list.
      list().ParamByName("ACCOUNT").setAsInteger(100);
      list().Open();
    }
    const QString desc = leftOpen ? "Scritta a lista aperta" : "Scritta a lista chiusa";
    addAlert(leftOpen ? 21 : 20, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, desc, T, "TRUE", {}, {});
    open();
    EXPECT_TRUE(locate(desc));
    // The new reading must also carry the window's current filter, not one left from before.
    EXPECT_EQ(list().filter(), alerts::AlertFilterText(w->currentFilter(), T));
    w.reset();
  }
  // A record still being edited is left to the work that edits it.
  open();
  list().Edit();
  w.reset();
  // Closing the list here would throw the edit away, so it must still be open and pending.
  EXPECT_TRUE(list().modified());
  // Ends the edit so that nothing is left pending on the shared list.
  list().Cancel();
}

// No button applies the filters: each change of a choice must show in the rows by itself.
TEST_F(MainAlertTest, EveryFilterChoiceRefiltersAtOnce) {
  open();
  widen();
  // The day count is still 15 here, so T and T + 15 are in and T + 16 is out. Today's alert
  // appears both as expired and as due within the days. Vecchio is the suspended one and shows
  // only when the state allows it.
  const struct {
    const char* scadenza;
    const char* stato;
    QStringList rows;
    bool days;
  } cases[] = {
      {"Scaduti", "Attivi", {"Assicurazione", "Patentino BIANCHI"}, false},
      {"NON Scaduti", "Attivi", {"Bollo auto", "Revisione trattore"}, false},
      {"In Scad. tra gg", "Attivi", {"Patentino BIANCHI", "Revisione trattore"}, true},
      {"In Scad. tra gg", "Tutti", {"Patentino BIANCHI", "Revisione trattore", "Vecchio"}, true},
      {"Tutti", "NON Attivi", {"Vecchio"}, false},
      {"Tutti", "Tutti", {"Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore", "Vecchio"}, false},
  };
  for (const auto& c : cases) {
    choose("rgScadenza", c.scadenza);
    choose("rgAttivo", c.stato);
    EXPECT_EQ(descriptions(), c.rows) << c.scadenza << " / " << c.stato;
    EXPECT_EQ(child<QSpinBox>("seGG")->isEnabled(), c.days) << c.scadenza;
  }
  choose("rgScadenza", "In Scad. tra gg");
  choose("rgAttivo", "Attivi");
  // One more day brings in Bollo auto, due at T + 16.
  child<QSpinBox>("seGG")->setValue(16);
  EXPECT_EQ(descriptions(), (QStringList{"Bollo auto", "Patentino BIANCHI", "Revisione trattore"}));

  // The type list: the account's types that have alerts, with their table.
  auto* tipo = child<plat::DbLookupCombo>("cbFilterByTipoAlert");
  QStringList items;
  for (int i = 0; i < tipo->count(); ++i) items << tipo->itemText(i);
  // The blank entry stands for no choice and is not a type.
  items.removeAll(QString());
  EXPECT_EQ(items, (QStringList{"BOLLO (ALER)", "PROMEMORIA (ALER)", "SCADENZA PATENTINO (OPER)"}));
  choose("rgScadenza", "Tutti");
  // Key 1200 is PROMEMORIA. The farm chosen next narrows these two rows to one, so the filters add
  // up instead of replacing each other.
  tipo->setKeyValue(1200);
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione", "Revisione trattore"}));
  child<plat::DbLookupCombo>("cbFilterByAzienda")->setKeyValue(7);
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione"}));
  child<QPushButton>("btResetFiltro")->click();
  // Resetting goes to Tutti, not to the Attivi of the opening, which is why the suspended alert
  // makes five rows.
  EXPECT_EQ(child<QComboBox>("rgAttivo")->currentText(), "Tutti");
  EXPECT_EQ(descriptions().size(), 5);
  // The description list holds the account's own only; the choice is exact.
  auto* desc = child<QComboBox>("cbFilterByDescrizione");
  EXPECT_EQ(desc->findText("Altro account"), -1);
  choose("cbFilterByDescrizione", "Bollo auto");
  EXPECT_EQ(descriptions(), (QStringList{"Bollo auto"}));
}

// The description list is read when a person first reaches for it, by the
// mouse, the keyboard or the wheel; the type list holds only types with alerts.
TEST_F(MainAlertTest, TheDescriptionListIsReadWhenFirstReached) {
  // A type that no alert uses, to show that it stays out of the type list.
  seed::Add(main(), seed::AlertType{.id = 1202, .account = 100, .name = "SENZA ALERT", .table = "ALERT",
      .daysBefore = 30});
  // The blank entry comes first, and Vecchio is included although the window opens on active
  // alerts only.
  const QStringList all = {"", "Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore", "Vecchio"};
  const struct {
    const char* how;
    std::function<void(QComboBox*)> reach;
  } cases[] = {
      {"click", [](QComboBox* cb) { LeftClick(cb, cb->rect().center()); cb->hidePopup(); }},
      {"tab", [](QComboBox* cb) {
         // The event is sent directly, so the case does not depend on the test window being given
         // the keyboard focus.
         QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
         QApplication::sendEvent(cb, &in);
       }},
      {"arrow key", [](QComboBox* cb) {
         QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
         QApplication::sendEvent(cb, &down);
       }},
  };
  // Each way of reaching the list gets its own window, because after the first reading the list is
  // already filled.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    open();
    auto* desc = child<QComboBox>("cbFilterByDescrizione");
    // Only the blank entry: opening the window has not read the descriptions yet.
    EXPECT_EQ(desc->count(), 1);
    c.reach(desc);
    QStringList items;
    for (int i = 0; i < desc->count(); ++i) items << desc->itemText(i);
    EXPECT_EQ(items, all);
    auto* tipo = child<plat::DbLookupCombo>("cbFilterByTipoAlert");
    EXPECT_EQ(tipo->findText("SENZA ALERT (ALER)"), -1);
    EXPECT_GE(tipo->findText("BOLLO (ALER)"), 0);
    // Once read, the list follows a new alert's description.
    addAlert(12, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Nuova", T, "TRUE", {}, {});
    // The row was written behind the window's back. Opening the new alert dialog and cancelling it
    // is enough to make the window read the descriptions again.
    WithModal([](QDialog* d) { qobject_cast<TfrmAlert*>(d)->btAnnulla->click(); }, [&] { w->nuovoAlert(); });
    EXPECT_GE(desc->findText("Nuova"), 0);
    // The next case compares with the same full list, so the extra alert must go.
    Exec(main(), "DELETE FROM ALERT WHERE ID = 12");
    w.reset();
  }
}

// Alert 2, Revisione trattore, is the only one in the 15 day statistics, so suspending it must
// empty that chart and turn its picture to OK, and reactivating it must bring KO back.
TEST_F(MainAlertTest, SuspendingAndReactivatingStoreTheStateAndRefreshTheStatistics) {
  open();
  widen();
  ASSERT_TRUE(locate("Revisione trattore"));
  child<QPushButton>("btDisattiva")->click();
  EXPECT_EQ(col("ATTIVO", 2).toString(), "FALSE");
  EXPECT_EQ(col("DATA_SOSPENSIONE", 2).toDate(), T);
  EXPECT_FALSE(descriptions().contains("Revisione trattore"));
  EXPECT_TRUE(bars(w->chartScad15).isEmpty());
  EXPECT_EQ(picture("imgStat15"), "OK.png");

  // The suspended alert has left the active list, so the state filter must change before it can be
  // found.
  choose("rgAttivo", "NON Attivi");
  ASSERT_TRUE(locate("Revisione trattore"));
  child<QPushButton>("btRiattiva")->click();
  EXPECT_EQ(col("ATTIVO", 2).toString(), "TRUE");
  EXPECT_TRUE(col("DATA_SOSPENSIONE", 2).isNull());
  // Once active again it no longer fits the filter and leaves at once, with Vecchio remaining.
  EXPECT_EQ(descriptions(), (QStringList{"Vecchio"}));
  EXPECT_EQ(picture("imgStat15"), "KO.png");
  // Neither button may touch any row but the current one.
  EXPECT_EQ(col("ATTIVO", 900).toString(), "TRUE");
}

}  // namespace
