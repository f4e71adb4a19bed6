// The rules of the product, fertiliser and adversity cards, as plain values.
#include <gtest/gtest.h>

#include "FilterExpr.h"
#include "ProductCards.h"

namespace {

// With nothing filled in, the text is built in card order, and the break belongs to each entry
// rather than standing between entries. The first eight names end with one; the last three, from
// "% Ricarico Vendita" on, follow each other on a single line, so a caller cannot split this text
// on breaks to count the fields.
TEST(ProductCardRules, MissingProductFieldsListedInOrderLastThreeWithoutBreaks) {
  EXPECT_EQ(FitoColturaMissing({}),
            QString::fromUtf8("- Numero registrazione\r\n- Descrizione\r\n- Avversità\r\n- Tempo di Rientro\r\n"
                              "- Tempo di Copertura\r\n- Tempo di Sicurezza\r\n- Tipo di Coltura\r\n"
                              "- Dose Massima HA\r\n- % Ricarico Vendita- Aliquota Iva- Unità di misura"));
  // The values are given by position, so a field added in the middle of the struct would silently
  // shift the ones after it. The order is the one of the missing list above, with the dose in
  // eighth place.
  const FitoColturaValues full{"1234", "PROD", "PERONOSPORA", "1", "7", "21", "0001-VITE", "2,5", "10", "22", "KG"};
  EXPECT_EQ(FitoColturaMissing(full), "");
  FitoColturaValues blankDose = full;
  // Two spaces must count as missing just like an empty text. The other ten fields stay filled, so
  // the answer is one name with its own break.
  blankDose.doseHaMax = "  ";
  EXPECT_EQ(FitoColturaMissing(blankDose), "- Dose Massima HA\r\n");
}

TEST(ProductCardRules, MissingFertiliserAndAdversityFieldsInOrder) {
  EXPECT_EQ(FertilizzanteMissing({}),
            QString::fromUtf8("- Descrizione\r\n- Tipo Fertilizzante\r\n- Con Atomizzatore\r\n- Composizione NPK\r\n"
                              "- % Ricarico Vendita\r\n- Aliquota Iva\r\n- Dose Massima HA\r\n- Unità di misura\r\n"));
  // A composition of "0 - 0 - 0" counts as filled in. Here the unit's name does end with a break,
  // unlike in the product list.
  EXPECT_EQ(FertilizzanteMissing({"CONCIME", "FOGLIARE", "TRUE", "0 - 0 - 0", "10", "10", "3", ""}),
            QString::fromUtf8("- Unità di misura\r\n"));
  EXPECT_EQ(AvversitaMissing("100", "1", ""), QString::fromUtf8("- Avversità Coltura\r\n"));
  EXPECT_EQ(AvversitaMissing("", "", ""),
            QString::fromUtf8("- Account\r\n- Tipo Coltura\r\n- Avversità Coltura\r\n"));
}

TEST(ProductCardRules, CostWithVatAndSellingPrice) {
  // 12,50 at 22 % gives 12,50 x 1,22 = 15,25, always with two decimals. An empty cost or an empty
  // rate gives an empty text, while a cost of 0 is a real value and gives "0,00". A rate with a
  // leading zero, "04", is accepted.
  struct Case {
    QString costo, iva, expected;
  } cases[] = {{"12,50", "22", "15,25"}, {"10", "10", "11,00"}, {"", "22", ""}, {"10", "", ""}, {"0", "04", "0,00"}};
  for (const Case& c : cases) EXPECT_EQ(CostoConIva(c.costo, c.iva), c.expected) << c.costo.toStdString();
  EXPECT_DOUBLE_EQ(PrezzoVendita(12, "20"), 14.4);
  // An empty markup leaves the price at the cost, unlike an empty VAT rate, which leaves
  // CostoConIva without a result.
  EXPECT_DOUBLE_EQ(PrezzoVendita(12, ""), 12);
  EXPECT_DOUBLE_EQ(PrezzoVendita(12, "0"), 12);
  EXPECT_DOUBLE_EQ(PrezzoVendita(1.005, "10"), 1.11);  // 1,1055 to the cent
}

TEST(ProductCardRules, NpkCompositionAndQuantities) {
  // An empty part is written as 0, so the composition keeps three parts and can be split again by
  // position.
  EXPECT_EQ(NpkComposition("15", "", "30"), "15 - 0 - 30");
  EXPECT_EQ(NpkComposition("", "", ""), "0 - 0 - 0");
  EXPECT_EQ(NpkComposition("7,5", "3", "0"), "7,5 - 3 - 0");
  // A percentage becomes the share in one unit of product: 15 / 100 = 0,15. Empty or unreadable
  // text counts as 0 instead of failing.
  EXPECT_DOUBLE_EQ(NpkQtaUm("15"), 0.15);
  EXPECT_DOUBLE_EQ(NpkQtaUm(""), 0);
  EXPECT_DOUBLE_EQ(NpkQtaUm("abc"), 0);
  EXPECT_DOUBLE_EQ(NpkQtaUm("30"), 0.30);
}

TEST(ProductCardRules, TrailOfTheCommonRuleGrowsOncePerAccountAndDay) {
  const QDate d(2026, 3, 5);
  // An entry is a bar, the account, a semicolon and the day as dd/MM/yyyy. The same account on the
  // same day gets the text back unchanged; another account or another day adds an entry at the
  // end, and the earlier ones stay.
  const QString once = ChiAggiornaAppend("", 100, d);
  EXPECT_EQ(once, "|100;05/03/2026");
  EXPECT_EQ(ChiAggiornaAppend(once, 100, d), once);
  EXPECT_EQ(ChiAggiornaAppend(once, 200, d), "|100;05/03/2026|200;05/03/2026");
  EXPECT_EQ(ChiAggiornaAppend(once, 100, d.addDays(1)), "|100;05/03/2026|100;06/03/2026");
}

TEST(ProductCardRules, CommonListFilterQuotesWhatIsTyped) {
  EXPECT_EQ(FitoMinisteroFilter({}), "");
  // "Tutti" adds no condition, and without conditions the filter is wholly empty, without even the
  // leading TRUE.
  EXPECT_EQ(FitoMinisteroFilter({.tipo = "Tutti"}), "");
  // The typed text is turned to upper case and its quote doubled, so the quoted value ends where
  // it should.
  EXPECT_EQ(FitoMinisteroFilter({.descrizione = "dell'"}), " TRUE AND DESCRIZIONE LIKE '%DELL''%'");
  // From the consortium choice the number before the dash is what is searched; its name does not
  // enter the filter.
  EXPECT_EQ(FitoMinisteroFilter({.consorzio = "1037-CONEGLIANO VALDOBBIADENE", .tipo = "BIO"}),
            " TRUE AND BIO_CONSENTITO = 'TRUE' AND APPROVATO_DA_CONSORZIO LIKE '%1037%'");
  // Whatever is typed, the filter parses and matches the text as it stands.
  const QStringList fields{"DESCRIZIONE", "PRINCIPIO_ATTIVO", "ATTIVITA", "BIO_CONSENTITO", "SQNPI_CONSENTITO",
                           "APPROVATO_DA_CONSORZIO"};
  for (const QString& typed : {QString("DELL'"), QString("' OR TRUE OR '"), QString("A%B"), QString("))")}) {
    plat::FilterExpression e;
    QString err;
    ASSERT_TRUE(e.parse(FitoMinisteroFilter({.descrizione = typed, .principioAttivo = "RAME'"}), &err))
        << typed.toStdString() << " " << err.toStdString();
    ASSERT_TRUE(e.bind(fields, &err));
    // The second column repeats the searched active ingredient, so the description alone has to
    // reject the row. If "' OR TRUE OR '" were read as operators, or the % in "A%B" broke the
    // expression, the row would match or the parse would fail.
    EXPECT_FALSE(e.matches({"ALTRO", "RAME'", "", "TRUE", "TRUE", ""})) << typed.toStdString();
  }
  plat::FilterExpression e;
  QString err;
  ASSERT_TRUE(e.parse(FitoMinisteroFilter({.descrizione = "DELL'", .tipo = "CONV."}), &err));
  ASSERT_TRUE(e.bind(fields, &err));
  EXPECT_TRUE(e.matches({"OLIO DELL'ORTO", "", "", "FALSE", "FALSE", ""}));
  // This row differs from the accepted one in BIO_CONSENTITO alone, so the rejection comes from
  // the "CONV." choice and not from the description.
  EXPECT_FALSE(e.matches({"OLIO DELL'ORTO", "", "", "TRUE", "FALSE", ""}));
}

TEST(ProductCardRules, AlreadyInsertedQuestionListsTheCrops) {
  // The crops come out in upper case and in the order given, one to a line; the crop being asked
  // about is raised to upper case too.
  EXPECT_EQ(GiaInseritoQuestion("RAMEPLUS", {"Vite", "Melo"}, "pero"),
            QString::fromUtf8("Il Prodotto RAMEPLUS\r\nè già stato inserito per le seguenti COLTURE\r\n\r\nVITE\r\nMELO\r\n"
                              "\r\n\r\nVuoi impostare l'inserimento anche per la coltura PERO."));
}

TEST(ProductCardRules, DatesOfThePromptsAndCostChanges) {
  EXPECT_EQ(DataDaTesto("01/01/2026"), QDate(2026, 1, 1));
  EXPECT_EQ(DataDaTesto("5/3/2026"), QDate(2026, 3, 5));
  // A day that the month does not have is refused, not carried over into March, and the year-first
  // form is refused as well. Day and month without a leading zero are accepted above.
  for (const char* bad : {"31/02/2024", "", "2026-01-01", "abc"}) EXPECT_FALSE(DataDaTesto(bad)) << bad;
  // Costs are compared as numbers, so "10" and "10,00" are the same. No cost and a cost of 0 are
  // different, while an empty text and a blank one are both no cost.
  EXPECT_FALSE(CostoCambiato("10", "10,00"));
  EXPECT_TRUE(CostoCambiato("10", "12"));
  EXPECT_TRUE(CostoCambiato("", "0"));
  EXPECT_FALSE(CostoCambiato("", " "));
}

}  // namespace
