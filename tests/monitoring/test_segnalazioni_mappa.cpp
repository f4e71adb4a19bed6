// The reports window's map page, statistics and prints: the map's address,
// the summary of the last 100 days, the counts per type with their title, the
// month period, and the four prints, over two accounts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QWebEngineView>
#include <memory>

#include "ChartLook.h"
#include "CFP.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Seed.h"
#include "SegnalazioniAPP.h"
#include "SegnalazioniMappaRules.h"
#include "StatsPageCheck.h"
#include "TestSupport.h"
#include "Widgets.h"

using plat::DbQuery;
using testsupport::Exec;

namespace {

// ---------------------------------------------------------------- rules

TEST(SegnalazioniMappaRules, MapAddressFromThePlaceTypeAndState) {
  // The number in the address is the text before the first dash: "0012-VIGNA" gives 0012 with its
  // zeros kept, and "0345-CASA-NUOVA" gives 0345 in spite of its second dash. An empty type drops
  // the event_type parameter altogether instead of leaving it blank, while event_status is present
  // in the three cases.
  const struct {
    QString luogo, tipo;
    StatoSegnalazione stato;
    QString url;
  } cases[] = {
      {"0012-VIGNA", "0991-PERONOSPORA", StatoSegnalazione::Risolte,
       "https://mappe.test/account/100/maps/luoghi/0012?events=true&event_type=0991&event_status=closed"},
      {"0012-VIGNA", "", StatoSegnalazione::NonRisolte,
       "https://mappe.test/account/100/maps/luoghi/0012?events=true&event_status=open"},
      {"0345-CASA-NUOVA", "", StatoSegnalazione::Tutte,
       "https://mappe.test/account/100/maps/luoghi/0345?events=true&event_status=all"},
  };
  for (const auto& c : cases) EXPECT_EQ(MappaURL("mappe.test", 100, c.luogo, c.tipo, c.stato), c.url);
}

// The held button and keys are tested for containment, not equality: an extra middle button or
// Meta key still shows the line, while a missing Alt does not. The roles of the two buttons can't
// be swapped, so releasing the left one with the right held answers false.
TEST(SegnalazioniMappaRules, TheAddressLineAnswersTheRightButtonWithTheLeftHeldAndThreeKeys) {
  const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
  const struct {
    Qt::MouseButton released;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers keys;
    bool shows;
  } cases[] = {
      {Qt::RightButton, Qt::LeftButton, all, true},
      {Qt::RightButton, Qt::LeftButton | Qt::MiddleButton, all | Qt::MetaModifier, true},
      {Qt::RightButton, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false},
      {Qt::RightButton, Qt::NoButton, all, false},
      {Qt::LeftButton, Qt::RightButton, all, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MostraIndirizzoMappa(c.released, c.held, c.keys), c.shows) << int(c.released) << " " << int(c.held)
                                                                         << " " << int(c.keys);
}

// The last day comes from the calendar, so February ends on the 29th in 2020 and on the 28th in
// 2021. An empty month or an empty year makes the function return false, and the two output dates
// are then not looked at.
TEST(SegnalazioniMappaRules, MonthPeriodOfTheChart) {
  const struct {
    QString mese, anno;
    bool ok;
    QDate da, a;
  } cases[] = {
      {"02- FEBBRAIO", "2020", true, {2020, 2, 1}, {2020, 2, 29}},
      {"02- FEBBRAIO", "2021", true, {2021, 2, 1}, {2021, 2, 28}},
      {"12- DICEMBRE", "2023", true, {2023, 12, 1}, {2023, 12, 31}},
      {"", "2020", false, {}, {}},
      {"04- APRILE", "", false, {}, {}},
  };
  for (const auto& c : cases) {
    QDate da, a;
    EXPECT_EQ(PeriodoMese(c.mese, c.anno, da, a), c.ok) << c.mese.toStdString();
    if (c.ok) {
      EXPECT_EQ(da, c.da);
      EXPECT_EQ(a, c.a);
    }
  }
  EXPECT_EQ(MesiChart().first(), "01- GENNAIO");
  EXPECT_EQ(MesiChart().last(), "12- DICEMBRE");
  // The years run downwards from the one passed in to 2020, both ends included, so 2026 gives
  // seven entries.
  EXPECT_EQ(AnniChart(2026), (QStringList{"2026", "2025", "2024", "2023", "2022", "2021", "2020"}));
}

// Titles are compared to the last space. Place and type names are put in capitals, a chosen type
// follows its dash by five spaces where the fixed "TUTTI GLI EVENTI" follows by four, and the area
// is cut rather than rounded: 12345.9 prints as 12.345. An area of 0 leaves the MQ part out.
TEST(SegnalazioniMappaRules, ChartTitles) {
  const QDate da(2020, 2, 1), a(2020, 2, 29);
  const struct {
    QString luogo, tipo;
    StatoSegnalazione stato;
    double mq;
    QString title;
  } cases[] = {
      {"", "", StatoSegnalazione::Tutte, 0,
       "DISTRIBUZIONE EVENTI\n01.02.2020 <---> 29.02.2020     -    TUTTI GLI EVENTI     -    TUTTI GLI EVENTI"},
      {"Vigna", "Peronospora", StatoSegnalazione::Risolte, 12345.9,
       "DISTRIBUZIONE EVENTI\n01.02.2020 <---> 29.02.2020     VIGNA     -     PERONOSPORA     -    EVENTI RISOLTI"
       "     - MQ. 12.345"},
      {"", "Palo", StatoSegnalazione::NonRisolte, 0,
       "DISTRIBUZIONE EVENTI\n01.02.2020 <---> 29.02.2020     -     PALO     -    EVENTI NON RISOLTI"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatisticheTitolo(da, a, c.luogo, c.tipo, c.stato, c.mq), c.title);
}

TEST(SegnalazioniMappaRules, PrintTemplatesByMode) {
  const struct {
    const char* modo;
    const char* tpl;
  } cases[] = {{"LUOGO", "Reports\\SegnalazioniAPP_Luogo.rtm"},
               {"FILARE", "Reports\\SegnalazioniAPP_Filare.rtm"},
               {"SEGNALAZIONE", "Reports\\SegnalazioniAPP_Evento.rtm"},
               {"SINTETICO", "Reports\\SegnalazioniAPP_EventoSINT.rtm"},
               {"ALTRO", ""}};
  // A mode outside the four known ones, here "ALTRO", yields an empty template name and not a
  // default report.
  for (const auto& c : cases) EXPECT_EQ(StampaTemplate(c.modo), c.tpl) << c.modo;
}

// ---------------------------------------------------------------- window

class SegnalazioniMappaTest : public testsupport::CoreTest {
 protected:
  // Rows are seeded before the window is built, because FormShow fills the place box from them.
  // The working directory moves to the source tree so that relative names, such as those under
  // Reports, resolve there. Account 200 gets its own place, type and event, which must not turn up
  // in the results of account 100.
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    savedHost = URL_Nome;
    URL_Nome = "mappe.invalid";
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    const seed::Place places[] = {{12, 100, "Vigna"}, {13, 100, "Colle"}, {20, 200, "Altrui"}};
    // The loop copies each place so that the short name can be filled from the name; the boxes and
    // titles checked later show "Vigna" and "Colle" from these rows.
    for (auto p : places) {
      p.shortName = p.name;
      seed::Add(main(), p);
    }
    const seed::EventType types[] = {{991, 100, "PERONOSPORA", "red"}, {992, 100, "PALO ROTTO"}, {995, 200, "ALTRUI"}};
    for (const auto& t : types) seed::Add(main(), t);
    seed::Add(main(), seed::User{.id = 5, .account = 100, .name = "MARIO"});
    // id, account, type, place, days ago, LAT, resolved, cancelled, row, note
    addEvent(1, 100, 991, 12, 5, 43.1);
    // A latitude of 0 and a null one both mean that the report has no position. Events 2 and 3
    // therefore stay off the map summary but still count in the synthetic list, the statistics and
    // the prints.
    addEvent(2, 100, 991, 12, 10, 0.0);  // no position
    addEvent(3, 100, 991, 12, 20, {});   // no position
    addEvent(4, 100, 992, 12, 3, 43.2, today.addDays(-1));
    addEvent(5, 100, 991, 12, 150, 43.3);                   // too old for the map
    addEvent(6, 100, 991, 12, 2, 43.4, {}, QDateTime(today, QTime(8, 0)));  // cancelled
    addEvent(7, 200, 995, 20, 1, 43.5);
    // Events 8 and 9 agree in place, row, type and note, so the grouped print joins them into one
    // line with count 2. Event 10 differs in row and note and keeps a line of its own.
    addEvent(8, 100, 992, 13, 1, 43.6, {}, {}, 4, "palo");
    addEvent(9, 100, 992, 13, 1, 43.6, {}, {}, 4, "palo");
    addEvent(10, 100, 992, 13, 1, 43.6, {}, {}, 5);
    w = std::make_unique<TfrmSegnalazioniAPP>();
    w->FormShow();
  }
  // The window is destroyed before the base fixture is torn down, so it doesn't outlive what
  // CoreTest set up. The host name and the working directory belong to the whole process and would
  // carry over into the next test if they were not put back.
  void TearDown() override {
    w.reset();
    URL_Nome = savedHost;
    QDir::setCurrent(workDir);
    CoreTest::TearDown();
  }
  // Stores a report made at 10:00, the given number of days before today. The default empty
  // variants become nulls, so a report is open and not cancelled unless told otherwise. The
  // longitude is fixed at 11.0, which leaves the latitude alone to decide whether there is a
  // position.
  void addEvent(int id, int account, int tipo, int luogo, int daysAgo, const QVariant& lat,
                const QVariant& resolved = {}, const QVariant& cancelled = {}, const QVariant& filare = {},
                const QVariant& note = {}) {
    seed::Add(main(), seed::Event{.id = id, .account = account, .user = 5, .type = tipo, .place = luogo,
        .at = QDateTime(today.addDays(-daysAgo), QTime(10, 0)), .deleted = cancelled, .lat = lat, .note = note,
        .more = {{"DATA_LAVORAZIONE", resolved}, {"LNG", 11.0}, {"FILARE", filare}}});
  }
  // Chooses an entry as a user would. Qt does not emit activated when the index is set from code,
  // so the signal is sent by hand. A text that is not in the box gives index -1, and the assertion
  // then leaves this helper before the signal goes out.
  static void Pick(QComboBox* cb, const QString& text) {
    cb->setCurrentIndex(cb->findText(text));
    ASSERT_GE(cb->currentIndex(), 0) << text.toStdString();
    emit cb->activated(cb->currentIndex());
  }
  // Adds up the counts of rows that share a name, so the result depends neither on row order nor
  // on how many rows a type is split into. It moves the query's cursor and leaves it at the end.
  QMap<QString, int> counts(DbQuery& q, const char* name, const char* count) {
    QMap<QString, int> out;
    for (q.First(); !q.Eof(); q.Next()) out[q.FieldByName(name).asString()] += q.FieldByName(count).asInteger();
    return out;
  }
  const QDate today = QDate::currentDate();
  QString savedHost, workDir;
  std::unique_ptr<TfrmSegnalazioniAPP> w;
};

TEST_F(SegnalazioniMappaTest, MapOpensThePlacesAddressAndCountsPositionedReportsOf100Days) {
  EXPECT_EQ(w->pcSegnalazioni->currentWidget()->objectName(), "tsLocalizzaSA");
  QStringList places;
  for (int i = 0; i < w->cbLuogo->count(); ++i) places << w->cbLuogo->itemText(i);
  // Colle (13) stands before Vigna (12), so the box is not in ascending number order, and the
  // place of account 200 is missing from it.
  EXPECT_EQ(places, (QStringList{"0013-Colle", "0012-Vigna"}));
  // Both browsers start out of sight.
  for (QWebEngineView* wb : {w->wbEdge, w->wbExplorer}) {
    EXPECT_LT(wb->x(), 0);
    EXPECT_LT(wb->y(), 0);
  }

  // Type and state are set before the place is picked, so the address built on that last pick
  // already carries both of them.
  Pick(w->cbSegnalazioniMap, "0991-PERONOSPORA");
  w->rbRisolteMap->setChecked(true);
  Pick(w->cbLuogo, "0012-Vigna");
  const QString url = "https://mappe.invalid/account/100/maps/luoghi/0012?events=true&event_type=0991&event_status=closed";
  EXPECT_EQ(w->wbEdge->url().toString(), url);
  EXPECT_EQ(w->eURL->text(), url);
  EXPECT_TRUE(w->wbExplorer->url().isEmpty());

  // Without a type the address has none; the summary counts the open
  // positioned reports of the last 100 days only.
  w->cbSegnalazioniMap->setCurrentIndex(-1);
  // click() emits clicked as a real press does, which setChecked would not. Of the open reports at
  // Vigna only event 1 is left: 2 and 3 have no position, 5 is 150 days old, 6 is cancelled. The
  // "Tutte" button then adds event 4, the resolved one, as PALO ROTTO.
  w->rbNonRisolteMap->click();
  EXPECT_EQ(w->eURL->text(), "https://mappe.invalid/account/100/maps/luoghi/0012?events=true&event_status=open");
  EXPECT_EQ(counts(w->SQLMappa, "EVENTO_DESC", "N_EVENTI"), (QMap<QString, int>{{"PERONOSPORA", 1}}));
  w->rbTutteMap->click();
  EXPECT_EQ(counts(w->SQLMappa, "EVENTO_DESC", "N_EVENTI"), (QMap<QString, int>{{"PERONOSPORA", 1}, {"PALO ROTTO", 1}}));

  // The synthetic list counts the reports without position too.
  w->dtpDaDataSint->setDate(today.addDays(-100));
  w->dtpADataSint->setDate(today);
  w->rbTutteSint->setChecked(true);
  w->FiltraSegnalazioniSINT("GRANDE");
  w->SQLSintetico.Locate("LUOGO;EVENTO_DESC", {12, "PERONOSPORA"});
  // Three are events 1, 2 and 3. Event 5 lies before the 100 days and event 6 is cancelled.
  EXPECT_EQ(w->SQLSintetico.FieldByName("N_EVENTI").asInteger(), 3);
}

TEST_F(SegnalazioniMappaTest, HiddenAddressLineShowsWithTheMouseAndAllModifiers) {
  auto* title = w->findChild<QLabel*>("pnlTitolo");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(w->eURL->isHidden());
  const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
  // This release lacks Alt. sendEvent delivers at once and does not take ownership, so the event
  // can live on the stack and its effect can be checked on the next line.
  QMouseEvent partial(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier);
  QApplication::sendEvent(title, &partial);
  EXPECT_TRUE(w->eURL->isHidden());
  // The same gesture works as a switch: the first full release shows the line, the second hides it
  // again.
  for (bool hidden : {false, true}) {
    QMouseEvent full(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::LeftButton, all);
    QApplication::sendEvent(title, &full);
    EXPECT_EQ(w->eURL->isHidden(), hidden);
  }
}

TEST_F(SegnalazioniMappaTest, StatisticsCountPerTypeNumberedAndTitled) {
  EXPECT_TRUE(w->dbcStatistiche->isHidden());
  // The page opens on the current month: the first day in the date field, and the month box at
  // month minus one because its index starts from 0.
  EXPECT_EQ(w->dtpDaDataChart->date(), QDate(today.year(), today.month(), 1));
  EXPECT_EQ(w->cbMeseChart->currentIndex(), today.month() - 1);
  EXPECT_EQ(w->cbAnnoChart->currentText(), QString::number(today.year()));

  w->dtpDaDataChart->setDate(today.addDays(-30));
  w->dtpADataChart->setDate(today);
  w->rbTutteChart->setChecked(true);
  w->attivaChart();
  DbQuery& q = w->SQLStatistiche;
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << QString("%1 %2 %3").arg(q.FieldByName("PROG").asInteger()).arg(q.FieldByName("NOME").asString())
                .arg(q.FieldByName("N_EVENTI").asInteger());
  // In the last 30 days type 992 has events 4, 8, 9 and 10, and type 991 has events 1, 2 and 3.
  // Position plays no part here, the cancelled event 6 stays out, and PROG numbers the rows from
  // 1.
  EXPECT_EQ(rows, (QStringList{"1 PALO ROTTO 4", "2 PERONOSPORA 3"}));
  EXPECT_FALSE(w->dbcStatistiche->isHidden());
  EXPECT_EQ(w->lbStatoChart->text(), "...");
  // What the title shows, its separator and spaces included.
  const QString shown = ShownChartTitle(w->dbcStatistiche->chart());
  EXPECT_TRUE(shown.endsWith("TUTTI GLI EVENTI     -    TUTTI GLI EVENTI")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(" <---> ")) << shown.toStdString();

  // A place narrows the type box and the counts.
  w->cbLocalitaChart->setKeyValue(13);
  // Setting the key from code is followed by a direct call of the click handler. At Colle there
  // are just events 8, 9 and 10, of one type, hence a single entry in the type box and a count of
  // 3.
  w->cbLocalitaChartClick();
  EXPECT_EQ(w->cbTipoChart->count(), 1);
  EXPECT_EQ(counts(q, "NOME", "N_EVENTI"), (QMap<QString, int>{{"PALO ROTTO", 3}}));
  EXPECT_TRUE(ShownChartTitle(w->dbcStatistiche->chart()).contains("     COLLE     -    TUTTI GLI EVENTI"));

  // A month without reports hides the chart.
  w->cbAnnoChart->setCurrentIndex(w->cbAnnoChart->findText("2020"));
  Pick(w->cbMeseChart, "02- FEBBRAIO");
  EXPECT_EQ(w->dtpDaDataChart->date(), QDate(2020, 2, 1));
  EXPECT_EQ(w->dtpADataChart->date(), QDate(2020, 2, 29));
  EXPECT_TRUE(w->dbcStatistiche->isHidden());
  EXPECT_EQ(w->lbStatoChart->text(), "Nessun record Trovato.");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(SegnalazioniMappaTest, StatisticsTabDrawsTheMonthsCountsWhenFirstClickedWithItsFiltersOnTop) {
  addEvent(11, 100, 991, 13, 0, 43.7);  // today: in the month's period whatever the day
  // A second window goes through the real show(), since sizes and distances mean something only
  // after layout. The events are processed before anything is measured.
  TfrmSegnalazioniAPP shown;
  shown.resize(1200, 700);
  shown.show();
  QCoreApplication::processEvents();
  auto* page = shown.findChild<QWidget*>("tsAnalizza");
  EXPECT_TRUE(shown.dbcStatistiche->isHidden());  // nothing read before the tab is looked at
  testsupport::ClickTab(shown.pcSegnalazioni, page);
  ASSERT_EQ(shown.pcSegnalazioni->currentWidget(), page);
  EXPECT_GE(testsupport::PointsInView(shown.dbcStatistiche), 1);
  EXPECT_EQ(shown.lbStatoChart->text(), "...");
  // Filters on one row at the top, each label beside its field; the chart fills the rest.
  for (QLabel* lb : page->findChildren<QLabel*>()) {
    if (lb->text() == "Da Data") { EXPECT_LE(testsupport::GapBetween(lb, shown.dtpDaDataChart), 12); }
    if (lb->text() == QString::fromUtf8("Località")) {
      EXPECT_LE(testsupport::GapBetween(lb, shown.cbLocalitaChart), 12);
    }
  }
  EXPECT_LT(testsupport::TopOnPage(shown.dtpDaDataChart, page), 100);
  EXPECT_GT(shown.dbcStatistiche->height(), page->height() / 2);
  // A picture of the page is saved only when SCREENCHECK_DIR names a folder; otherwise the test
  // leaves none behind.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) shown.grab().save(keep + "/segnalazioni-statistiche.png");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(SegnalazioniMappaTest, PrintsTakeTheActivePagesFilters) {
  // Synthetic page: counts per place, row, type and note.
  w->pcSegnalazioni->setCurrentWidget(w->findChild<QWidget*>("tsSintetico"));
  w->dtpDaDataSint->setDate(today.addDays(-30));
  w->dtpADataSint->setDate(today);
  w->rbTutteSint->setChecked(true);
  const QString pdf = dir.filePath("stampa.pdf");
  ASSERT_TRUE(w->Stampa("FILARE", pdf));
  EXPECT_TRUE(QFile::exists(pdf));
  DbQuery& q = w->SQLStampaES;
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << QString("%1 %2 %3 %4 %5").arg(q.FieldByName("NOME_LUOGO").asString(), q.FieldByName("FILARE").asString(),
                                          q.FieldByName("EVENTO_DESC").asString(), q.FieldByName("NOTE").asString())
                .arg(q.FieldByName("N_EVENTI").asInteger());
  // Null rows and notes read as empty text, which leaves the double spaces. The seven reports of
  // the period fall into four groups: event 4, events 1 to 3, events 8 and 9, and event 10.
  EXPECT_EQ(rows, (QStringList{"VIGNA  PALO ROTTO  1", "VIGNA  PERONOSPORA  3", "COLLE 4 PALO ROTTO palo 2",
                               "COLLE 5 PALO ROTTO  1"}));

  // Analytic page: a chosen type prints only that type, one line per report.
  w->pcSegnalazioni->setCurrentWidget(w->findChild<QWidget*>("tsElencoSA"));
  w->dtpDaData->setDate(today.addDays(-30));
  w->dtpAData->setDate(today);
  w->rbTutte->setChecked(true);
  w->cbSegnalazioneES->setCurrentIndex(w->cbSegnalazioneES->findText("0992-PALO ROTTO"));
  for (const char* modo : {"LUOGO", "SEGNALAZIONE", "SINTETICO"}) {
    ASSERT_TRUE(w->Stampa(modo, pdf)) << modo;
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next()) {
      ids << q.FieldByName("ID").asInteger();
      EXPECT_EQ(q.FieldByName("EVENTO_DESC").asString(), "PALO ROTTO");
    }
    // The ids are sorted because the order of the lines may differ between modes; what must agree
    // is the set of reports.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{4, 8, 9, 10})) << modo;
  }
  w->rbNonRisolte->setChecked(true);
  ASSERT_TRUE(w->Stampa("LUOGO", pdf));
  // Event 4 has a processing date and drops out with the open filter, leaving 8, 9 and 10.
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(SegnalazioniMappaTest, EventPrintsAreTheReportModulesOverItsQueryOfTheAccount) {
  w->pcSegnalazioni->setCurrentWidget(w->findChild<QWidget*>("tsElencoSA"));
  w->dtpDaData->setDate(today.addDays(-30));
  w->dtpAData->setDate(today);
  w->rbTutte->setChecked(true);
  ASSERT_TRUE(w->Stampa("SEGNALAZIONE", dir.filePath("eventi.pdf")));
  DbQuery& q = MDBReport->Q("SQLStampaES");
  // Addresses are compared, not contents: the window, the report module and the print's pipeline
  // must share one query object, or the print would run over rows that the window did not filter.
  EXPECT_EQ(&w->SQLStampaES, &q);
  EXPECT_EQ(MDBReport->report("ppStampaES").Pipelines().value("dbpStampaES"), &q);
  // Without this guard an empty result would pass the loop below unchecked. Event 7 of account 200
  // falls within the dates, so the account filter has something to leave out.
  ASSERT_GT(q.RecordCount(), 0);
  for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
}

}  // namespace
