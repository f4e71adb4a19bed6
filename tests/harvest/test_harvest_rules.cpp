/*
 * Checks the harvest's rules on plain values, with no fixture or database: totals and simulation
 * of a disciplinare, lists of missing values, document codes, weight notes and filter texts.
 * Numbers go in as the texts a user types and come out as numbers or Italian-formatted texts. The
 * message and filter texts are mostly compared whole, so a changed blank or line break fails a
 * test.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include "HarvestRules.h"

using namespace harvest;

namespace {
// Variety and year count as chosen here, because Calcola computes nothing without them. The
// first-year yields stay empty unless a test sets them.
DiscInput Input(const QString& anno, const QString& euro, const QString& sup, const QString& euroSup) {
  DiscInput in;
  in.varietaScelta = true;
  in.annoImpostato = true;
  in.resaAnno = anno;
  in.euroQle = euro;
  in.resaSupero = sup;
  in.euroQleSupero = euroSup;
  return in;
}
}  // namespace

TEST(DisciplinareCalcola, BaseAndExcessGiveTotalsAndWholeAverage) {
  const DiscTotals t = Calcola(Input("12", "100", "3", "50"));
  ASSERT_TRUE(t.computed);
  EXPECT_EQ(t.euroBaseHaText, "1.200");
  EXPECT_EQ(t.euroSuperoHaText, "150");
  EXPECT_EQ(t.euroHaText, "1.350");
  EXPECT_EQ(t.totaleText, "15,00");
  EXPECT_DOUBLE_EQ(t.avg, 90);
  EXPECT_EQ(t.avgText, "90");
}

TEST(DisciplinareCalcola, AverageRoundsToWholeEuro) {
  struct Case {
    // With no excess the average is the base price itself, so these prices show the rounding
    // directly: a half goes up, 89,5 to 90.
    const char* euro;
    double avg;
  } cases[] = {{"89,49", 89}, {"89,51", 90}, {"89,5", 90}};
  for (const Case& c : cases) {
    const DiscTotals t = Calcola(Input("100", c.euro, "", ""));
    EXPECT_DOUBLE_EQ(t.avg, c.avg) << c.euro;
  }
}

TEST(DisciplinareCalcola, NoYieldMeansNoAverageAndNothingWithoutVarietyOrYear) {
  // A total yield of 0 would divide by zero; the average is 0 instead and the result still counts
  // as computed.
  DiscTotals t = Calcola(Input("0", "100", "0", "50"));
  ASSERT_TRUE(t.computed);
  EXPECT_DOUBLE_EQ(t.avg, 0);
  EXPECT_EQ(t.avgText, "0");

  DiscInput in = Input("12", "100", "3", "50");
  in.varietaScelta = false;
  EXPECT_FALSE(Calcola(in).computed);
  in = Input("12", "100", "3", "50");
  in.annoImpostato = false;
  EXPECT_FALSE(Calcola(in).computed);
  // An empty base yield is not the same as "0": nothing is computed.
  EXPECT_FALSE(Calcola(Input("", "100", "3", "50")).computed);
}

TEST(DisciplinareCalcola, UnreadableTextsCountZeroAndPointsAreThousands) {
  EXPECT_DOUBLE_EQ(DiscNumber("abc"), 0);
  // The point groups thousands and the currency sign is dropped; the comma is the decimal sign.
  EXPECT_DOUBLE_EQ(DiscNumber("1.200 €"), 1200);
  EXPECT_DOUBLE_EQ(DiscNumber("12,5"), 12.5);
  const DiscTotals t = Calcola(Input("12", "x", "3", "50"));
  // The unreadable price counts as 0, so 12 x 0 gives "0" and no error.
  EXPECT_EQ(t.euroBaseHaText, "0");
}

TEST(DisciplinareMissing, ListsEveryMissingValueInOrder) {
  EXPECT_EQ(DisciplinareMissing({}),
            "- Account\r\n- Anno Disciplinare\r\n- Descrizione\r\n- Consorzio\r\n- Denominazione\r\n"
            "- Resa Consorzio Base\r\n- Resa  Primo Anno\r\n- Resa Massima Anno\r\n- Euro Q.le \r\n"
            "- Tipo Coltura \r\n- Varietà Coltura\r\n");
  DiscRecord r{"100", "2024", "X", "C", "DOC", "12", "10", "15", "100", "1", "2"};
  EXPECT_EQ(DisciplinareMissing(r), "");
  // A key of -1 counts as not chosen, just like an empty text.
  r.varieta = "-1";
  EXPECT_EQ(DisciplinareMissing(r), "- Varietà Coltura\r\n");
}

TEST(DisciplinareSimula, AgeOneTakesFirstYearYieldsOthersFull) {
  DiscInput in = Input("100", "10", "20", "5");
  in.resaAnno1 = "50";
  in.resaSupero1 = "10";
  struct Case {
    int age;
    double qliBase, qliSup;
  } cases[] = {{1, 50, 10}, {0, 100, 20}, {2, 100, 20}, {-3, 100, 20}, {7, 100, 20}};
  // Only age 1 takes the first-year yields; 0, a negative age and older plots take the full ones.
  for (const Case& c : cases) {
    // 10000 square metres are one hectare, so the quintals equal the yields per hectare.
    const SimResult r = Simula({{10000, c.age}}, in);
    EXPECT_TRUE(r.any);
    EXPECT_DOUBLE_EQ(r.qliBase, c.qliBase) << c.age;
    EXPECT_DOUBLE_EQ(r.qliSupero, c.qliSup) << c.age;
    EXPECT_DOUBLE_EQ(r.euroBase, c.qliBase * 10) << c.age;
    EXPECT_DOUBLE_EQ(r.euroSupero, c.qliSup * 5) << c.age;
    EXPECT_DOUBLE_EQ(r.qliTot, c.qliBase + c.qliSup);
  }
  EXPECT_FALSE(Simula({}, in).any);
}

TEST(RaccoltaCodes, NextCodeAfterHighestAndNumberOfCode) {
  EXPECT_EQ(NextDocCode({}), "R000001");
  EXPECT_EQ(NextDocCode({"R000001"}), "R000002");
  // The next code follows the highest number, whatever the order or the gaps; "RXX" has no number
  // and is passed over.
  EXPECT_EQ(NextDocCode({"R000009", "R000002", "RXX"}), "R000010");
  EXPECT_EQ(DocNumber("R000012"), 12);
}

TEST(RaccoltaMissing, ListsInOrderAndBadNumbers) {
  EXPECT_EQ(RaccoltaMissing({}),
            "- Azienda Proprietaria\r\n- Azienda che effettua la raccolta\r\n- Destinatario Raccolto\r\n"
            "- Disciplinare\r\n- Tipo Raccolta\r\n- Numero Documento\r\n- Tipo Coltura\r\n- Varietà Coltura\r\n"
            "- Quintali\r\n- In Quali Appezzamenti hai Raccolto\r\n");
  RaccoltaForm f;
  f.qli = "12,5";
  EXPECT_EQ(RaccoltaBadNumbers(f), "");
  // A number that may be left out is accepted when empty but not when it cannot be read: "1x" is
  // reported, "" is not.
  f.babo = "1x";
  EXPECT_NE(RaccoltaBadNumbers(f), "");
  f.babo = "";
  f.qli = "dodici";
  EXPECT_NE(RaccoltaBadNumbers(f), "");
}

TEST(RaccoltaChoices, MonoCheckKeepsOnlyClickedItem) {
  // The list is the state after the click. Ticking item 1 clears the others; unticking it, as in
  // the next line, leaves nothing ticked.
  EXPECT_EQ(MonoCheck({true, true, false}, 1), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(MonoCheck({true, false, true}, 1), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Id4(3), "0003");
  // 100 kg make a quintal, so 1250 kg are 12,50; a point in the kilos groups thousands.
  EXPECT_EQ(KgToQliText("1250"), "12,50");
  EXPECT_EQ(KgToQliText("1.250"), "12,50");
}

TEST(AppWeights, CorrectionCancelAndReactivateNotes) {
  struct Case {
    const char* note;
    double oldKg;
    const char* expected;
  } corrections[] = {{"cassa 3", 1200, "cassa 3 PESO ORIGINALE 1200"},
                     {"cassa 3 PESO ORIGINALE 1200", 1150, "cassa 3 PESO ORIGINALE 1200"},
                     {"", 1200.5, " PESO ORIGINALE 1200,5"}};
  for (const Case& c : corrections) EXPECT_EQ(CorrectedWeightNote(c.note, c.oldKg), c.expected) << c.note;
  EXPECT_EQ(CancelledNote("cassa 3"), "ANNULLATO cassa 3");
  EXPECT_EQ(CancelledNote(""), "ANNULLATO ");
  // Cancelling twice adds the word once, so one reactivation is enough to get the note back.
  EXPECT_EQ(CancelledNote("ANNULLATO cassa 3"), "ANNULLATO cassa 3");
  EXPECT_EQ(ReactivatedNote("ANNULLATO cassa 3"), "cassa 3");
  EXPECT_EQ(GeneralNumber(1234567.25), "1234567,25");
}

TEST(AppWeights, WeightEditAcceptsDigitsAndOneComma) {
  EXPECT_EQ(ReadWeight("1150"), 1150);
  // Here a point is the decimal sign, like the comma, whereas DiscNumber reads it as a thousands
  // separator.
  EXPECT_EQ(ReadWeight("1150.5"), 1150.5);
  EXPECT_EQ(ReadWeight("1150,5"), 1150.5);
  EXPECT_FALSE(ReadWeight("11,5,0").has_value());
  EXPECT_FALSE(ReadWeight("1a").has_value());
  EXPECT_FALSE(ReadWeight("").has_value());
}

TEST(AppWeights, MatchWithDeliveryRow) {
  const QDate d(2024, 9, 10);
  // 1250 kg are 12,5 quintals and place 3 is "0003". Each line below changes one of place, date
  // and weight, and one difference is enough to fail the match.
  EXPECT_TRUE(WeightMatchesDelivery(d, 3, 1250, d, "0003", 12.5));
  EXPECT_FALSE(WeightMatchesDelivery(d, 3, 1250, d, "0004", 12.5));
  EXPECT_FALSE(WeightMatchesDelivery(d, 3, 1250, d.addDays(1), "0003", 12.5));
  EXPECT_FALSE(WeightMatchesDelivery(d, 3, 1200, d, "0003", 12.5));
}

TEST(HarvestFilters, TextsOfTheThreeLists) {
  RaccoltaFilter r{QDate(2024, 1, 1), QDate(2024, 12, 31)};
  EXPECT_EQ(RaccoltaFilterText(r), "TRUE  AND DATA_DOC >= '01.01.2024' AND DATA_DOC <= '31.12.2024'");
  r.azienda = 2;
  // The quote is doubled, so that it stays inside the SQL text instead of ending it.
  r.numeroDoc = "A'1";
  EXPECT_TRUE(RaccoltaFilterText(r).endsWith("AND AZIENDA_PROPRIETARIA = 2 AND NUMERO_DOC = 'A''1'"));
  EXPECT_EQ(DiscFilterText({}), "");
  // A value of 0 means no condition: the third one is left out of the text.
  EXPECT_EQ(DiscFilterText({2024, 1, 0, 5}), "ANNO_DISCIPLINARE = 2024 and TIPO_COLTURA = 1 and ID = 5");
  EXPECT_EQ(AppFilterText({}), "");
  EXPECT_EQ(AppFilterText({{}, {}, 3, AppStato::NonAnnullati}), "TRUE  AND LUOGO = 3 AND DATA_ELIMINAZIONE IS NULL");
  EXPECT_EQ(AppFilterText({{}, {}, 0, AppStato::Annullati}), "TRUE  AND DATA_ELIMINAZIONE IS NOT NULL");
}
