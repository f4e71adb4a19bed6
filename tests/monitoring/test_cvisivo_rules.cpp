// The camera evaluation window's rules: the period and hours of a chosen day,
// the day scroll, which picture to ask for and when it may be shown, the texts
// of a missing picture, the time-lapse's match of camera and view, view names.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include "CVisivoRules.h"

namespace {
const QDate kToday(2024, 5, 13);  // a Monday; April has 30 days
}

TEST(CVisivoRules, DaysOfThePreviousMonth) {
  EXPECT_EQ(DaysOfPreviousMonth(QDate(2024, 5, 13)), 30);
  EXPECT_EQ(DaysOfPreviousMonth(QDate(2024, 3, 15)), 29);
  EXPECT_EQ(DaysOfPreviousMonth(QDate(2023, 3, 15)), 28);
  EXPECT_EQ(DaysOfPreviousMonth(QDate(2024, 1, 10)), 31);
}

TEST(CVisivoRules, ChosenDayGivesPeriodHoursAndScroll) {
  const QStringList four{"00", "08", "12", "17"}, three{"08", "12", "17"};
  const struct {
    int daysAgo;
    const char* periodo;
    QStringList hours;
    const char* hour;
    bool enabled, scroll;
    int max;
  } cases[] = {{0, "LIVE", four, "00", false, false, 2},   {1, "GIORNO", three, "12", true, true, 2},
               {3, "GIORNO", three, "12", true, true, 4},  {7, "GIORNO", three, "12", true, true, 8},
               {8, "MESE", four, "12", false, true, 9},    {20, "MESE", four, "12", false, true, 21},
               {30, "MESE", four, "12", false, true, 31}};
  for (const auto& c : cases) {
    const DayChoice d = ChooseDay(kToday.addDays(-c.daysAgo), kToday);
    EXPECT_FALSE(d.future) << c.daysAgo;
    EXPECT_EQ(d.periodo, c.periodo) << c.daysAgo;
    EXPECT_EQ(d.hours, c.hours) << c.daysAgo;
    EXPECT_EQ(d.hour, c.hour) << c.daysAgo;
    EXPECT_EQ(d.hourEnabled, c.enabled) << c.daysAgo;
    EXPECT_EQ(d.scrollVisible, c.scroll) << c.daysAgo;
    EXPECT_EQ(d.scrollMax, c.max) << c.daysAgo;
    EXPECT_EQ(d.date, kToday.addDays(-c.daysAgo)) << c.daysAgo;
  }
}

TEST(CVisivoRules, FutureDayIsRefusedAndGoesBackToToday) {
  const DayChoice d = ChooseDay(kToday.addDays(1), kToday);
  EXPECT_TRUE(d.future);
  EXPECT_EQ(d.date, kToday);
  EXPECT_EQ(d.periodo, "LIVE");
  EXPECT_EQ(d.hour, "00");
  EXPECT_EQ(QString::fromUtf8(kFutureDayMessage),
            QString::fromUtf8("La data selezionata è Superiore alla data odierna.\nSelezione non Possibile"));
}

TEST(CVisivoRules, OlderDaysMoveToAFridayAndCountTheKeptDays) {
  // Month limit 13/04/2024; April is in the growing season, so Wednesdays count too.
  const struct {
    QDate chosen, shown;
    int max;
  } cases[] = {
      {QDate(2024, 4, 1), QDate(2024, 4, 5), 3 + 30 + 1 + 1},   // Monday +4: 5 Fri, 10 Wed, 12 Fri
      {QDate(2024, 4, 6), QDate(2024, 4, 12), 1 + 30 + 1 + 1},  // Saturday +6
      {QDate(2024, 4, 7), QDate(2024, 4, 12), 1 + 30 + 1 + 1},  // Sunday +5
      {QDate(2024, 4, 12), QDate(2024, 4, 12), 1 + 30 + 1 + 1}, // Friday stays
  };
  for (const auto& c : cases) {
    const DayChoice d = ChooseDay(c.chosen, kToday);
    EXPECT_EQ(d.periodo, "ANNO") << c.chosen.toString().toStdString();
    EXPECT_EQ(d.date, c.shown) << c.chosen.toString().toStdString();
    EXPECT_EQ(d.scrollMax, c.max) << c.chosen.toString().toStdString();
  }
  // Out of the season only Fridays: from Friday 05/01/2024 to the limit 13/01/2024 (31 days of December).
  const DayChoice winter = ChooseDay(QDate(2024, 1, 3), QDate(2024, 2, 13));
  EXPECT_EQ(winter.date, QDate(2024, 1, 5));
  EXPECT_EQ(winter.scrollMax, 2 + 31 + 1 + 1);
}

TEST(CVisivoRules, DayScrollWithinTheWeek) {
  DayScroll s;
  s.start = s.date = kToday.addDays(-3);
  s.monthLimit = kToday.addDays(-30);
  s.daysPrevMonth = 30;
  s.periodo = "GIORNO";
  s.max = 4;
  bool reload = true;
  // Back from the first position keeps it and the day.
  DayScroll back = ScrollDay(s, 0, kToday, &reload);
  EXPECT_EQ(back.pos, 1);
  EXPECT_EQ(back.date, s.date);
  EXPECT_FALSE(reload);
  // The same position does nothing.
  EXPECT_EQ(ScrollDay(s, 1, kToday, &reload).date, s.date);
  EXPECT_FALSE(reload);
  // Forward: one day a position.
  const DayScroll fwd = ScrollDay(s, 3, kToday, &reload);
  EXPECT_TRUE(reload);
  EXPECT_EQ(fwd.date, s.start.addDays(2));
  EXPECT_EQ(fwd.periodo, "GIORNO");
  EXPECT_EQ(fwd.prev, 3);
  // And back again to the start.
  const DayScroll again = ScrollDay(fwd, 1, kToday, &reload);
  EXPECT_EQ(again.date, s.start);
  EXPECT_EQ(again.pos, 1);
}

TEST(CVisivoRules, DayScrollLeavesTheMonthForTheYearlyPictures) {
  DayScroll s;
  s.monthLimit = kToday.addDays(-30);  // Saturday 13/04/2024
  s.start = s.date = s.monthLimit;
  s.daysPrevMonth = 30;
  s.periodo = "MESE";
  s.prev = 2;
  s.max = 31;
  s.start = s.monthLimit.addDays(-20);
  const DayScroll r = ScrollDay(s, 1, kToday);
  EXPECT_EQ(r.periodo, "ANNO");
  EXPECT_EQ(r.date, QDate(2024, 4, 12));  // the Friday before the limit
  // Forward from a yearly Friday a week before the limit returns to the month.
  DayScroll y = r;
  y.date = QDate(2024, 4, 12);
  y.periodo = "ANNO";
  const DayScroll m = ScrollDay(y, y.prev + 1, QDate(2024, 5, 20));
  EXPECT_EQ(m.periodo, "MESE");
  EXPECT_EQ(m.date, y.monthLimit);
}

TEST(CVisivoRules, PictureAskedForAndWhenItMayBeShown) {
  EXPECT_EQ(PictureMode("LIVE", "00"), "LIVE");
  EXPECT_EQ(PictureMode("LIVE", "08"), "GIORNO");
  EXPECT_EQ(PictureMode("GIORNO", "17"), "GIORNO");
  EXPECT_EQ(PictureMode("MESE", "12"), "MESE");
  const QDate chosen = kToday.addDays(-3);
  const struct {
    const char* periodo;
    QDate fileDay;
    bool usable;
  } cases[] = {{"LIVE", kToday, true},          {"LIVE", kToday.addDays(-1), false},
               {"GIORNO", chosen, true},         {"GIORNO", kToday, false},
               {"MESE", kToday.addDays(-40), true}, {"ANNO", kToday.addDays(-400), true}};
  for (const auto& c : cases)
    EXPECT_EQ(PictureUsable(c.periodo, c.fileDay, kToday, chosen), c.usable)
        << c.periodo << " " << c.fileDay.toString().toStdString();
}

TEST(CVisivoRules, MissingPictureTexts) {
  EXPECT_EQ(NoImgSingleText("NORD", "08", QDate(2024, 5, 10)), "IMG NON DISPONIBILE NORD ORE 08  10/05/2024");
  EXPECT_EQ(NoImgGridText("PANORAMICA"), "PANORAMICA - IMG NON DISP.");
  const char* names[] = {"", "NORD", "SUD", "EST", "OVEST", "PANORAMICA", "DETTAGLIO", ""};
  for (int v = 0; v <= 7; ++v) EXPECT_EQ(DefaultViewName(v), names[v]) << v;
}

TEST(CVisivoRules, TimeLapseMatchesCameraAndViewWhateverTheDate) {
  const PictureKeyParts p = TimeLapseKeyParts("00100.01004.0000.00.10.00.5.00.003.0000.jpeg");
  EXPECT_EQ(p.prefix, "00100.01004.");
  EXPECT_EQ(p.tail, "003.0000.jpeg");
  const struct {
    const char* key;
    bool match;
  } cases[] = {{"00100.01004.2024.00.10.19.5.12.003.0000.jpeg", true},
               {"00100.01004.0000.00.00.00.0.00.003.0000.jpeg", true},
               {"00100.01005.2024.00.10.19.5.12.003.0000.jpeg", false},  // another camera
               {"00100.01004.2024.00.10.19.5.12.004.0000.jpeg", false},  // another view
               {"00200.01004.2024.00.10.19.5.12.003.0000.jpeg", false},  // another account
               {"00100.01004.2024.00.10.19.5.12.003.0000.png", false},
               {"00100.01004.003.0000.jpeg", false}};
  for (const auto& c : cases) EXPECT_EQ(KeyOfCameraView(c.key, p), c.match) << c.key;
  EXPECT_TRUE(TimeLapseKeyParts("").prefix.isEmpty());
  EXPECT_FALSE(KeyOfCameraView("00100.01004.x.003.0000.jpeg", TimeLapseKeyParts("not a name")));
}

TEST(CVisivoRules, ViewNamesAndColumns) {
  EXPECT_EQ(ViewNameText(" vigneto nord "), "VIGNETO NORD");
  // Never cut: a name its column cannot hold is refused when stored.
  EXPECT_EQ(ViewNameText("filare lungo verso il bosco grande"), "FILARE LUNGO VERSO IL BOSCO GRANDE");
  EXPECT_EQ(ViewColumn(3), "TLC_NOME_VISTA3");
  EXPECT_EQ(ViewColumn(0), "");
  EXPECT_EQ(ViewColumn(7), "");
  EXPECT_EQ(IdOfLabel("12-VIGNA ALTA"), 12);
  EXPECT_EQ(IdOfLabel(""), 0);
  EXPECT_EQ(StepLabel(6), "Cambio ogni 3 sec.");
  EXPECT_EQ(StepLabel(3), "Cambio ogni 1,5 sec.");
}
