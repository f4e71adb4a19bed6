// Rules of the hours rows: time texts, day hours and values, NOTE codes, totals, colours.
#include <gtest/gtest.h>

#include "DayAmount.h"
#include "OreRules.h"

using namespace ore;

namespace {

// Builds the text an edit would hold after a run of keys: the text from one TypeTimeKey call is
// the input of the next, starting from empty. Just the text is kept, so a refusal or a move to the
// next field on the way goes unseen here. The tests after it feed fixed inputs to the rule
// functions, from a single key up to a pair of times, a day, a sum of days and the texts and
// colours shown, with no window or database.
QString Typed(const QString& keys) {
  QString t;
  for (QChar k : keys) t = TypeTimeKey(t, false, k).text;
  return t;
}

// Typing and leaving are two steps. With "8a:b3" the letters are dropped, ":" pads the 8 to "08:",
// the 3 gives "08:3", and leaving fills it up to "08:30".
TEST(OreTimeText, TypingAndCompletion) {
  struct Case {
    const char* keys;
    const char* typed;
    const char* completed;  // after leaving; "" = cleared as invalid
  } cases[] = {
      {"8", "8", "08:00"},        {"14", "14", "14:00"},     {"08:", "08:", "08:00"},
      {"08:3", "08:3", "08:30"},  {"0830", "08:30", "08:30"}, {"830", "83:0", ""},
      {"8.", "08:", "08:00"},     {"8a:b3", "08:3", "08:30"}, {"25:00", "25:00", ""},
      {"10:75", "10:75", ""},     {"24:00", "24:00", ""},     {"12:60", "12:60", ""},
      {"::1", "1", "01:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const QString typed = Typed(c.keys);
    EXPECT_EQ(typed, c.typed);
    const QString done = CompleteTimeText(typed);
    // CompleteTimeText only fills up the text and does not judge it; EntryValid does. An invalid
    // result becomes an empty QString, which compares equal to the "" in the table.
    EXPECT_EQ(EntryValid(done) ? done : QString(), c.completed);
  }
  // keys 8,3,0 give 83:0, leaving completes to 83:00, which is no time: kept and told
  EXPECT_EQ(CompleteTimeText("83:0"), "83:00");
  const PairResult r = LeavePairTime("83:0", "", true);
  EXPECT_EQ(r.in, "83:00");
  EXPECT_TRUE(r.impossible);
  EXPECT_TRUE(r.refocus);
}

// Five characters are a full text. A further digit is dropped either way, but the answer differs:
// "08:30" asks to move on, "99:99" is reported impossible and must not move on.
TEST(OreTimeText, FullEditDropsOrMovesOn) {
  EXPECT_EQ(TypeTimeKey("08:30", false, '1').text, "08:30");
  EXPECT_TRUE(TypeTimeKey("08:30", false, '1').moveNext);
  EXPECT_EQ(TypeTimeKey("99:99", false, '1').text, "99:99");
  EXPECT_TRUE(TypeTimeKey("99:99", false, '1').impossible);
  EXPECT_FALSE(TypeTimeKey("99:99", false, '1').moveNext);
  // With true as the second argument the key replaces the whole text, so even a full "08:30"
  // starts again as "9".
  EXPECT_EQ(TypeTimeKey("08:30", true, '9').text, "9");
  EXPECT_EQ(TypeTimeKey("08:3", false, '\b').text, "08:");
}

TEST(OrePair, LeavingATime) {
  struct Case {
    const char *in, *out;
    // Names the side being left. That side is completed, and it is also the one emptied when the
    // order is wrong: "14" against 12:00 empties the entry, "9" against 10:00 empties the exit.
    // Equal times pass and give 00:00.
    bool leavingIn;
    const char *expIn, *expOut, *hours, *message;
  } cases[] = {
      {"8", "", true, "08:00", "", "", ""},
      {"", "12", false, "", "", "", ""},  // exit without entry is dropped
      {"08:00", "12", false, "08:00", "12:00", "04:00", ""},
      {"14", "12:00", true, "", "12:00", "", "Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA"},
      {"10:00", "9", false, "10:00", "", "", "Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA"},
      {"10:00", "10", false, "10:00", "10:00", "00:00", ""},
      {"", "", true, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1-%2").arg(c.in, c.out).toStdString());
    const PairResult r = LeavePairTime(c.in, c.out, c.leavingIn);
    EXPECT_EQ(r.in, c.expIn);
    EXPECT_EQ(r.out, c.expOut);
    EXPECT_EQ(r.hours, c.hours);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(OreDay, TotalsValuesAndSpans) {
  // Two pairs of four hours give 480 minutes, the figure behind the amounts below: 8 x 12.5 = 100
  // and 8 x 9 = 72.
  const DayTotal d = DayTotalOf(PairHours("08:00", "12:00"), PairHours("13:00", "17:00"));
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.text, "08:00");
  EXPECT_DOUBLE_EQ(DayAmount(d.minutes, 12.5), 100.0);
  EXPECT_DOUBLE_EQ(DayAmount(d.minutes, 9.0), 72.0);
  EXPECT_EQ(AllPersonsText(d.minutes, 3), "24:00");
  // 480 x 3 = 1440 minutes is one whole day, so the span carries a day count before the dot, while
  // the text form goes on counting hours past 24.
  EXPECT_EQ(AllPersonsSpan(d.minutes, 3), "1.00:00:00");
  EXPECT_EQ(AllPersonsText(d.minutes, 1), "8:00");
  EXPECT_EQ(AllPersonsSpan(d.minutes, 1), "08:00:00");
  EXPECT_EQ(AllPersonsText(8 * 60, 30), "240:00");
  // 25 hours no longer wrap to 01:00: refused
  const DayTotal over = DayTotalOf(PairHours("00:00", "13:00"), PairHours("11:00", "23:00"));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.text, "");
  // Exactly 24:00 is refused as well, so a day's total has to stay below 24 hours.
  EXPECT_FALSE(DayTotalOf("12:00", "12:00").ok);
  EXPECT_EQ(DayValuesLine(false, "80", "40", 6 * 60), "a HA 480,00  a ORA 240,00");
  EXPECT_EQ(DayValuesLine(true, "12,5", "9", 8 * 60), "Costo GG 100,00  Retrib. GG 72,00");
  // Without the first rate the whole line stays empty, although the second rate could still be
  // worked out.
  EXPECT_EQ(DayValuesLine(true, "", "9", 8 * 60), "");
}

TEST(OreTotals, SpanSums) {
  struct Case {
    QStringList spans;
    const char* total;
  } cases[] = {
      {{"08:00:00", "08:30:00", "07:45:00"}, "24:15"},
      {{"10.00:00:00"}, "240:00"},
      {{"08:00"}, "08:00"},  // upgraded rows hold "hh:mm"
      {{}, "00:00"},
  };
  for (const Case& c : cases) {
    int m = 0;
    // Spans are added as minutes, so days and hours mix freely: 480 + 510 + 465 = 1455 minutes,
    // shown as 24:15. Ten days become 240:00 and are not wrapped.
    for (const QString& s : c.spans) m += SpanMinutes(s);
    EXPECT_EQ(TotalHoursText(m), c.total);
  }
}

// The office's rows store "8:30", the app's "08:00": the lists show both alike.
TEST(OreTotals, AllPersonsShownAsEveryOtherTime) {
  // The hours are padded to two digits and longer ones stay whole. A text without a colon, such as
  // "8.30", comes back untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"8:30", "08:30"}, {"08:00", "08:00"}, {"0:05", "00:05"}, {"120:00", "120:00"}, {"", ""}, {"8.30", "8.30"}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(AllPersonsShown(stored), shown) << stored;
}

// One call changes at most one half, the first that reads XXX: "XXX|XXX" becomes "EUX|XXX", and a
// second call makes it "EUX|UUX". A note with no XXX half is left alone.
TEST(OreNote, ModifyRule) {
  struct Case {
    const char *before, *after;
  } cases[] = {{"EAP|XXX", "EAP|UUX"}, {"XXX|UAP", "EUX|UAP"}, {"XXX|XXX", "EUX|XXX"},
               {"EUX|XXX", "EUX|UUX"}, {"EAP|UAP", "EAP|UAP"}, {"EUF|UUF", "EUF|UUF"}};
  for (const Case& c : cases) EXPECT_EQ(NoteAfterModify(c.before), c.after) << c.before;
}

TEST(OreKinds, KindsConditionsAndCaptions) {
  EXPECT_EQ(HourKind(950), "CAS");
  EXPECT_EQ(HourKind(951), "MAL");
  EXPECT_EQ(HourKind(952), "FER");
  EXPECT_EQ(HourKind(100), "LAV");
  // The condition begins with AND and has blanks at both ends, so it can be appended to an
  // existing WHERE. "Tutte" adds nothing and so does not narrow.
  EXPECT_EQ(HourKindCondition("FER"), " AND TIPOLAVO = 952 ");
  EXPECT_EQ(HourKindCondition("Tutte"), "");
  EXPECT_EQ(HourKindTotalCaption("FER"), "TOT ORE FER");
  EXPECT_EQ(HourKindTotalCaption("Tutte"), "TOT ORE");
}

TEST(OreMessages, MissingAndRefusalsInOrder) {
  EXPECT_EQ(StandardMissing(false, false, false, false),
            "Ci sono delle informazioni mancanti \r\n- Operatore\r\n- Tipo Lavoro\r\n- Azienda Dove hanno "
            "Lavorato\r\n- Luogo Podere Appezzamento\r\n");
  EXPECT_EQ(StandardMissing(true, true, true, true), "");
  // Hours and plot are missing here too, yet the first gap alone is told. The next calls fill the
  // gaps one at a time to fix the order: worker or work type, hours, plot.
  EXPECT_EQ(InsModRefusal(false, true, false, false),
            "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile.");
  EXPECT_EQ(InsModRefusal(true, true, false, false), "Non sono state inserite ORE\n\rInserimento Impossibile.");
  EXPECT_EQ(InsModRefusal(true, true, true, false),
            "Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile.");
  EXPECT_EQ(InsModRefusal(true, true, true, true), "");
}

TEST(OrePaint, Colours) {
  EXPECT_EQ(NoteColor("EAP|XXX"), "red");
  EXPECT_EQ(NoteColor("EAP|UAP"), "aqua");
  EXPECT_EQ(NoteColor("EUF|UUF"), "lime");
  EXPECT_EQ(NoteColor("EAP|UUX"), "fuchsia");
  struct Case {
    QTime t;
    const char* colour;
  } cases[] = {{QTime(0, 0), "red"}, {QTime(0, 30), "yellow"}, {QTime(10, 0), ""},
               {QTime(10, 30), "yellow"}, {QTime(8, 0), ""}};
  // The limits 1 and 10 are hours. Zero is red, half an hour is below the range and 10:30 above
  // it, both yellow; 10:00 itself still counts as inside.
  for (const Case& c : cases) EXPECT_EQ(OreGGColor(c.t, 1, 10), c.colour) << c.t.toString().toStdString();
  EXPECT_EQ(HourKindColor("LAV"), "green");
  EXPECT_EQ(HourKindColor("CAS"), "aqua");
  EXPECT_EQ(HourKindColor("MAL"), "red");
  EXPECT_EQ(HourKindColor("FER"), "yellow");
}

}  // namespace
