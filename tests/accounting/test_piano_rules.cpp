// Loans, leases, rents and the financial plan without widgets: due dates,
// amortisation, the derived amounts, missing and invalid fields, the preview,
// rent counts and the plan's monthly and daily sums.
#include <gtest/gtest.h>

#include <cmath>

#include "CFPText.h"
#include "PianoRules.h"

using namespace conta;

namespace {

// Builds a complete, valid loan: 10.000,00 at 6 percent a year, twelve instalments in one year.
// The amounts are Italian text, with a dot for thousands and a comma for decimals. The tests copy
// it and then spoil or replace single fields, so a change here moves the expected figures of
// several tests. The start on 31 January of a leap year makes the due dates pass through a shorter
// month.
InputML mutuo(const QString& tasso = "6") {
  InputML in;
  in.tipo = "MUTUO";
  in.totale = "10.000,00";
  in.tasso = tasso;
  in.anni = "1";
  in.rateAnno = "12";
  in.nRate = "12";
  in.inizio = QDate(2024, 1, 31);
  return in;
}

TEST(PianoDates, PeriodsAndDayRule) {
  struct Case {
    QDate start;
    // Instalments per year, not months: the step is 12 / k months, so k 4 from 29 February gives
    // 29 May and then 29 August.
    int k;
    // Moves the dates after the first to the last day of their month. The first instalment keeps
    // its own day: a start on 15 January gives 15 January, then 29 February and 31 March.
    bool fineMese;
    QList<QDate> expected;
  } cases[] = {
      {{2024, 1, 31}, 12, false, {{2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}},
      {{2023, 1, 31}, 12, false, {{2023, 1, 31}, {2023, 2, 28}, {2023, 3, 31}}},
      {{2024, 1, 15}, 12, true, {{2024, 1, 15}, {2024, 2, 29}, {2024, 3, 31}}},
      {{2024, 1, 30}, 6, false, {{2024, 1, 30}, {2024, 3, 30}, {2024, 5, 30}}},
      {{2024, 2, 29}, 4, false, {{2024, 2, 29}, {2024, 5, 29}, {2024, 8, 29}}},
      {{2024, 8, 31}, 2, false, {{2024, 8, 31}, {2025, 2, 28}, {2025, 8, 31}}},
      {{2024, 2, 29}, 1, false, {{2024, 2, 29}, {2025, 2, 28}, {2026, 2, 28}}},
  };
  for (const Case& c : cases) {
    // Index 0 is the start date itself, so j counts the periods already passed and not the
    // instalment number, which starts from 1.
    for (int j = 0; j < c.expected.size(); ++j)
      EXPECT_EQ(getDataRata(c.start, j, c.k, c.fineMese), c.expected[j])
          << c.start.toString().toStdString() << " k " << c.k << " j " << j;
  }
  // each date from the start, not from the clamped one before it
  EXPECT_EQ(getDataRata({2024, 2, 29}, 4, 1, false), QDate(2028, 2, 29));
  // The period in months is 12 divided by the instalments per year.
  EXPECT_EQ(MesiPeriodo(12), 1);
  EXPECT_EQ(MesiPeriodo(6), 2);
  EXPECT_EQ(MesiPeriodo(4), 3);
  EXPECT_EQ(MesiPeriodo(2), 6);
  EXPECT_EQ(MesiPeriodo(1), 12);
  EXPECT_EQ(RateAnno("Trimestrale"), 4);
  // An empty label gives 0 instalments per year, a value that must not reach the 12 / k division.
  EXPECT_EQ(RateAnno(""), 0);
}

// Checks a constant-instalment loan, in which the interest falls on the remaining debt and the
// capital share takes up the rest of each instalment.
TEST(PianoMutuo, FrenchAmortisationOfTheExample) {
  const PianoML p = CalcolaPianoML(mutuo());
  ASSERT_EQ(p.rate.size(), 12);
  EXPECT_EQ(p.tipoScadenza, "DEBITO");
  // The monthly rate is 6 / 12 = 0.5 percent, so the instalment is 10000 * 0.005 / (1 - 1.005^-12)
  // = 860.66.
  EXPECT_NEAR(p.rataMax, 860.66, 0.005);
  // The first interest is due on the whole debt, 10000 * 0.005 = 50, which leaves 860.66 - 50 =
  // 810.66 of capital.
  EXPECT_NEAR(p.rate[0].interessi, 50.00, 1e-9);
  EXPECT_NEAR(p.rate[0].capitale, 810.66, 0.005);
  EXPECT_NEAR(p.rate.last().residuo, 0, 0.01);
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(p.rate[j].numero, j + 1);
    EXPECT_EQ(p.rate[j].des, DesRata(j + 1, 12));
    // Capital and interest must add up to the same instalment on each row. A split that drifted
    // would still look right on the first row, so the whole plan is walked.
    EXPECT_NEAR(p.rate[j].capitale + p.rate[j].interessi, p.rataMax, 1e-9);
  }
  EXPECT_EQ(p.rate[0].des, "001/012");
  EXPECT_EQ(p.rate[11].des, "012/012");
  EXPECT_EQ(p.fine, QDate(2025, 1, 31));  // one period after the last instalment
  // The derived amount is computed from the input alone, without the plan, and comes back as text
  // rounded to cents.
  EXPECT_EQ(DerivatoML(mutuo()), "860,66");
}

TEST(PianoMutuo, PlusOneInstalmentAndNoRate) {
  InputML in = mutuo();
  // The extra instalment lengthens the plan from 12 to 13 periods while the rate per period stays
  // 6 / 12 percent. The capital is spread over 13 instalments, so each one is lower than in the
  // plain loan.
  in.piuUnaRata = true;
  const PianoML p = CalcolaPianoML(in);
  ASSERT_EQ(p.rate.size(), 13);
  EXPECT_EQ(p.n, 13);
  EXPECT_NEAR(p.rataMax, RataMutuo(10000, 6, 12, 13), 1e-9);
  EXPECT_EQ(p.rate.last().des, "013/013");
  EXPECT_NEAR(p.rate.last().residuo, 0, 0.01);
  // the panel shows C / N' without a rate; a zero rate is no division by zero
  InputML senza = mutuo("");
  // 10000 / 12 = 833.33. The amount is shown although the missing-fields check below still asks
  // for the rate.
  EXPECT_EQ(DerivatoML(senza), "833,33");
  EXPECT_EQ(MancantiML(senza), "Informazioni Mancanti \r\n- Percentuale Interesse Annuo\r\n");
  // At rate zero the usual formula would be 0 / 0, so the capital is divided evenly: 1200 / 12 =
  // 100.
  EXPECT_NEAR(RataMutuo(1200, 0, 12, 12), 100, 1e-9);
  const PianoML zero = CalcolaPianoML(mutuo("0"));
  EXPECT_NEAR(zero.rate[0].importo, 833.3333, 0.001);
  EXPECT_NEAR(zero.rate.last().residuo, 0, 1e-6);
}

// The last instalment leaves nothing: its residual reads "0,00", never the
// "-0,00" of a binary remainder.
TEST(PianoMutuo, TheLastResidualIsZeroWithoutSign) {
  // The 0,30 case is the telling one: in doubles 0.3 - 0.1 - 0.1 - 0.1 ends slightly below zero,
  // about -2.8e-17, which would print with a minus sign.
  struct Case {
    const char* tipo;
    const char* totale;
    const char* tasso;
    const char* nRate;
    const char* rata;
  } cases[] = {
      {"MUTUO", "10.000,00", "6", "12", ""},
      {"MUTUO", "25.000,00", "3,7", "36", ""},
      {"IMPORTO + RATE", "0,30", "", "3", "0,10"},
      {"LEASING", "1,00", "", "10", "0,10"},
  };
  for (const Case& c : cases) {
    InputML in = mutuo(c.tasso);
    in.tipo = c.tipo;
    in.totale = c.totale;
    in.nRate = c.nRate;
    in.rata = c.rata;
    // Needed by the IMPORTO + RATE kind, whose check asks for credit or debit. A loan is a debit
    // even without it, as the example plan shows.
    in.creditoDebito = "DEBITO";
    const PianoML p = CalcolaPianoML(in);
    // Stops before last() is called on an empty list, which Qt does not allow.
    ASSERT_FALSE(p.rate.isEmpty()) << c.tipo;
    // -0.0 and 0.0 compare equal, so a plain comparison with zero would miss the sign; signbit
    // sees it.
    EXPECT_FALSE(std::signbit(p.rate.last().residuo)) << c.tipo << " " << c.totale;
    EXPECT_EQ(ftos(p.rate.last().residuo), "0,00") << c.tipo << " " << c.totale;
  }
}

TEST(PianoKinds, LeasingPreAmmortamentoSingleAmount) {
  InputML leasing;
  leasing.tipo = "LEASING";
  leasing.rata = "500";
  leasing.nRate = "12";
  leasing.anni = "1";
  leasing.rateAnno = "12";
  leasing.riscatto = "1000";
  leasing.inizio = QDate(2024, 1, 10);
  // The derived total is instalment times count, 500 * 12 = 6000. The final 1000 of riscatto stays
  // out of it.
  EXPECT_EQ(DerivatoML(leasing), "6.000,00");
  // The total has to be filled in before the plan is computed; the derived text is accepted as it
  // stands, dots and comma included.
  leasing.totale = DerivatoML(leasing);
  const PianoML l = CalcolaPianoML(leasing);
  ASSERT_EQ(l.rate.size(), 12);
  EXPECT_DOUBLE_EQ(l.totale, 6000);
  // The final amount is kept beside the plan and not as a thirteenth instalment, so there are
  // still 12 rows and the residual ends at 0.
  EXPECT_DOUBLE_EQ(l.rataFinale.toDouble(), 1000);
  EXPECT_DOUBLE_EQ(l.rate.last().residuo, 0);
  const QStringList prev = AnteprimaML(leasing, l);
  // The closing line carries the date of the last instalment: 10 January plus 11 months is 10
  // December.
  EXPECT_TRUE(prev.last().startsWith("RISCATTO\t10/12/2024")) << prev.last().toStdString();
  EXPECT_EQ(prev[1], "N.Rata\t\tData Scad\t\tRata\t\t\tResiduo");

  // The copy brings along the dates and periodicity, and also the old total, which is replaced
  // further down before the plan is computed.
  InputML pre = leasing;
  pre.tipo = "PRE AMM.TO";
  pre.rata = "100";
  pre.nRate = "4";
  pre.riscatto = "37,50";
  // Here riscatto replaces the first instalment: 37.50 + 3 * 100 = 337.50. The count of 4 already
  // includes it.
  EXPECT_EQ(DerivatoML(pre), "337,50");
  pre.totale = DerivatoML(pre);
  const PianoML p = CalcolaPianoML(pre);
  ASSERT_EQ(p.rate.size(), 4);
  const double importi[] = {37.5, 100, 100, 100};
  for (int j = 0; j < 4; ++j) {
    EXPECT_DOUBLE_EQ(p.rate[j].importo, importi[j]);
    // This kind repays no debt, so the whole instalment is interest and the capital share is 0 on
    // each row.
    EXPECT_DOUBLE_EQ(p.rate[j].interessi, importi[j]);
    EXPECT_DOUBLE_EQ(p.rate[j].capitale, 0);
  }
  EXPECT_DOUBLE_EQ(p.totale, 337.5);
  EXPECT_DOUBLE_EQ(p.rataFinale.toDouble(), 37.5);

  InputML una;
  una.tipo = "IMPORTO 1 RATA";
  una.importoUnico = "250";
  una.creditoDebito = "CREDITO";
  una.dataUnica = QDate(2024, 6, 30);
  // With a single amount there is nothing to derive, so the text is empty and not "0,00".
  EXPECT_TRUE(DerivatoML(una).isEmpty());
  const PianoML u = CalcolaPianoML(una);
  ASSERT_EQ(u.rate.size(), 1);
  EXPECT_EQ(u.rate[0].des, "001/001");
  EXPECT_DOUBLE_EQ(u.rate[0].interessi, 0);
  EXPECT_DOUBLE_EQ(u.rate[0].residuo, 0);
  EXPECT_DOUBLE_EQ(u.rate[0].capitale, 250);
  EXPECT_EQ(u.tipoScadenza, "CREDITO");
  // With one due date the plan starts and ends on the same day; there is no extra period after the
  // last instalment as in the loan.
  EXPECT_EQ(u.inizio, u.fine);
  EXPECT_EQ(AnteprimaML(una, u).last(), "30/06/2024\t250\tCREDITO");
}

TEST(PianoChecks, MissingAndInvalidFields) {
  struct Case {
    InputML in;
    QString expected;
  };
  InputML rate;
  rate.tipo = "IMPORTO + RATE";
  InputML una;
  una.tipo = "IMPORTO 1 RATA";
  InputML zero = mutuo();
  // A count of zero is treated as missing, not as a valid number, so no plan without instalments
  // gets past this check.
  zero.nRate = "0";
  const Case cases[] = {
      {mutuo(), ""},
      {rate,
       "Informazioni Mancanti \r\n- Importo Totale\r\n- Durata in Anni\r\n- Numero rate TOTALI\r\n"
       "- Numero rate ANNO (Periodicità)\r\n- Se è un CREDITO o un DEBITO\r\n- Data Inizio\r\n"},
      {una, "Informazioni Mancanti \r\n- Importo\r\n- Se è un CREDITO o un DEBITO\r\n- Data Scadenza\r\n"},
      {zero, "Informazioni Mancanti \r\n- Numero rate TOTALI\r\n"},
  };
  // The whole text is compared, so the order of the lines, the labels and the CR LF endings are
  // all fixed. An empty string means that nothing is missing.
  for (const Case& c : cases) EXPECT_EQ(MancantiML(c.in), c.expected) << c.in.tipo.toStdString();
  // A blank start date would be stored as a day of 1858.
  InputML senzaData = mutuo();
  // A default QDate is invalid, which is how an unfilled date reaches the rules.
  senzaData.inizio = QDate();
  EXPECT_EQ(MancantiML(senzaData), "Informazioni Mancanti \r\n- Data Inizio\r\n");

  // The first two rows are valid and the others spoil one field each: words, stray characters, a
  // second decimal comma, a fractional count and a negative duration. A failure therefore points
  // to a single field.
  struct Bad {
    QString totale, tasso, anni, nRate;
    bool ok;
  } bad[] = {
      {"10.000,00", "6", "1", "12", true}, {"1.234,5", "6,25", "1", "12", true}, {"dieci", "6", "1", "12", false},
      {"10000", "6%x", "1", "12", false},  {"10000", "6", "uno", "12", false},   {"10000", "6", "1", "1,5", false},
      {"10,00,0", "6", "1", "12", false},  {"10000", "6", "-1", "12", false},
  };
  for (const Bad& b : bad) {
    InputML in = mutuo();
    in.totale = b.totale;
    in.tasso = b.tasso;
    in.anni = b.anni;
    in.nRate = b.nRate;
    // An empty result means that the numbers are valid. The wording of the message is not checked
    // here.
    EXPECT_EQ(NumeroNonValidoML(in).isEmpty(), b.ok) << b.totale.toStdString() << " " << b.tasso.toStdString();
  }
}

TEST(PianoTexts, QuestionsCarryTheDetailBlock) {
  const QString d = DomandaML(Domanda::Nuovo, "MUTUO", "COLLE", "Mutuo trattore", "BANCA", 10000, {2024, 1, 31});
  EXPECT_EQ(d,
            "VUOI INSERIRE QUESTO ** MUTUO **                    \r\n\r\n\tAzienda     \tCOLLE\r\n\tDescrizione "
            "\tMutuo trattore\r\n\tCli - For   \tBANCA\r\n\tImporto     \t10.000,00\r\n\tData Inizio \t31.01.2024");
  // The duplicate question wraps the details between two sentences, so its start and end are
  // checked apart from the block tested above.
  const QString dop = DomandaML(Domanda::Doppione, "LEASING", "A", "B", "C", 1, {2024, 1, 1});
  EXPECT_TRUE(dop.startsWith("SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** LEASING **"));
  EXPECT_TRUE(dop.endsWith("VUOI INSERIRLO COMUNQUE ?"));
  EXPECT_TRUE(DomandaML(Domanda::Modifica, "MUTUO", "A", "B", "C", 1, {2024, 1, 1}).startsWith("VUOI MODIFICARE"));
}

// Counts due dates and not elapsed periods, so the first payment day counts too. From 1 March 2023
// to 1 March 2025 there are 3 yearly dates and 24 + 1 = 25 monthly ones; ending a day earlier
// loses one of each.
TEST(PianoAffitti, CountsCalendarYearsAndMonths) {
  struct Case {
    QDate from, to;
    int annue, mensili;
  } cases[] = {
      {{2023, 3, 1}, {2025, 3, 1}, 3, 25},   // 731 days
      {{2021, 3, 1}, {2023, 3, 1}, 3, 25},   // 730 days
      {{2023, 3, 1}, {2025, 2, 28}, 2, 24},  // a day short
      {{2024, 1, 31}, {2024, 2, 29}, 1, 1}, {{2024, 5, 1}, {2024, 5, 1}, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumeroAffitti(c.from, c.to, true), c.annue) << c.from.toString().toStdString();
    EXPECT_EQ(NumeroAffitti(c.from, c.to, false), c.mensili) << c.from.toString().toStdString();
  }
  GruppoAffitto g;
  g.primoPag = QDate(2023, 3, 1);
  g.fine = QDate(2025, 3, 1);
  g.periodicita = "ANNUALE";
  g.rata = 1200;
  const PianoML p = PianoAffitto(g);
  // The yearly dates are 1 March of 2023, 2024 and 2025. The last falls on the end date and is
  // included, so the total is 3 * 1200 = 3600.
  ASSERT_EQ(p.rate.size(), 3);
  EXPECT_DOUBLE_EQ(p.totale, 3600);
  EXPECT_EQ(p.k, 1);
  EXPECT_EQ(p.rate[2].scadenza, QDate(2025, 3, 1));
  EXPECT_DOUBLE_EQ(p.rate[2].residuo, 0);
  // A rent ends on its contract date, while a loan's end lies one period after its last
  // instalment.
  EXPECT_EQ(p.fine, g.fine);
  EXPECT_EQ(DescrizioneAffitto("", "Poggio"), "AFFITTO - No For - Poggio");
  EXPECT_EQ(DescrizioneAffitto("VERDI", "Poggio"), "AFFITTO - VERDI - Poggio");
}

// Lists the year and month pairs from one month to another, both included. An inverted range gives
// an empty list.
QList<QPair<int, int>> months(int year, int from, int to) {
  QList<QPair<int, int>> out;
  for (int m = from; m <= to; ++m) out << qMakePair(year, m);
  return out;
}

TEST(PianoFinanziario, OpeningRowAndMonthlyBars) {
  // nothing before D0, liquidity 1000
  auto rows = ChartPF({}, 1000, {2024, 1, 1}, months(2024, 1, 12));
  // Twelve months plus the opening row at index 0, so rows[m] is month m in the January to
  // December tests.
  ASSERT_EQ(rows.size(), 13);
  EXPECT_EQ(rows[0].descrizione, "Saldo Ini.");
  // The opening row is dated the month before the start, so a start in January falls back to
  // December of the previous year.
  EXPECT_EQ(rows[0].anno, 2023);
  EXPECT_EQ(rows[0].mese, 12);
  EXPECT_DOUBLE_EQ(rows[0].crediti, 1000);
  EXPECT_DOUBLE_EQ(rows[0].debiti, 0);
  EXPECT_DOUBLE_EQ(rows[0].delta, 1000);
  EXPECT_DOUBLE_EQ(rows[0].deltaProg, 1000);

  // The flag is true for a credit and false for a debit; the amounts themselves are positive.
  const QList<RataPF> rate{{{2024, 3, 10}, 500, true}, {{2024, 3, 20}, 200, false}};
  rows = ChartPF(rate, 0, {2024, 1, 1}, months(2024, 1, 12));
  const RigaChartPF& marzo = rows[3];
  EXPECT_EQ(marzo.descrizione, "3  2024");
  EXPECT_DOUBLE_EQ(marzo.crediti, 500);
  EXPECT_DOUBLE_EQ(marzo.debiti, 200);
  EXPECT_DOUBLE_EQ(marzo.delta, 300);
  // The running balance is 0 up to February and takes the 500 - 200 of March from then on, also
  // through months without instalments.
  for (int m = 1; m <= 12; ++m) EXPECT_DOUBLE_EQ(rows[m].deltaProg, m >= 3 ? 300 : 0) << m;
  EXPECT_EQ(TitoloPF("", {2024, 12, 31}, rows.last().deltaProg),
            "PIANO FINANZIARIO      DI TUTTE LE AZIENDE      SALDO AL 31.12.2024 € 300,00");
  EXPECT_EQ(TitoloPF("Colle", {2024, 12, 31}, 0),
            "PIANO FINANZIARIO      AZIENDA COLLE      SALDO AL 31.12.2024 € 0,00");
  // a period without calendar dates has no row
  EXPECT_TRUE(ChartPF(rate, 0, {2024, 1, 1}, {}).isEmpty());
}

TEST(PianoFinanziario, StartInsideAMonthCountsEarlyDaysOnceInTheRunningBalance) {
  const QList<RataPF> rate{
      {{2024, 3, 5}, 100, true}, {{2024, 3, 15}, 40, false}, {{2024, 3, 20}, 10, true}, {{2024, 2, 1}, 7, false}};
  // The start falls in the middle of March, so the 5 March credit belongs both to the opening row
  // and to the March bar. The opening row has 50 + 100 = 150 of credits and the 7 of February as
  // debit.
  const auto rows = ChartPF(rate, 50, {2024, 3, 15}, months(2024, 3, 4));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_DOUBLE_EQ(rows[0].crediti, 150);  // L + the credit of 5 March
  EXPECT_DOUBLE_EQ(rows[0].debiti, 7);
  EXPECT_DOUBLE_EQ(rows[1].crediti, 110);  // March counts all its days
  EXPECT_DOUBLE_EQ(rows[1].debiti, 40);
  // Adding the March bar to the opening balance would give 143 + 70 = 213 and count the 100 twice.
  // The right sum is 50 + 110 - 40 - 7 = 113.
  EXPECT_DOUBLE_EQ(rows[1].deltaProg, 50 + 110 - 47);
  EXPECT_DOUBLE_EQ(rows[2].deltaProg, rows[1].deltaProg);
}

}  // namespace
