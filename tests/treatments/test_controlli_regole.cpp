// The rule checks 100 to 112 on plain values: whole result texts.
#include <gtest/gtest.h>

#include "ControlliFito.h"

namespace {

// Reference day for the plain-value tests. It falls before 15 June, the end of flowering used in
// 103, and before the 30 June limit on some ingredients, so neither rule interferes unless a case
// passes another date.
const QDate kGiugno(2024, 6, 10);

// Builds a row in the field order the checks read: product id, date, estate list, ingredient text.
// Tests that count by product leave the last one out.
RigaTrattamento riga(int fito, const QDate& d, const QString& poderi, const QString& pa = {}) {
  return {fito, d, poderi, pa};
}

// One line of a table of cases. The result is computed while the list is being built, so each
// check in a table has already run before the first comparison.
struct Caso {
  const char* nome;
  QString atteso;
  QString ottenuto;
};

// Uses EXPECT, so one wrong case doesn't hide the others, and the case name tells which it was.
// Converting to std::string makes a failure print readable text.
void Verifica(const QList<Caso>& casi) {
  for (const Caso& c : casi) EXPECT_EQ(c.ottenuto.toStdString(), c.atteso.toStdString()) << c.nome;
}

// The requested quantity comes before the available one, and the delta is available minus
// requested: 5 - 3 = 2 passes, 3 - 5 = -2 fails. A pass has no verdict at the end; only the
// failure carries ";False".
TEST(ControlliRegole, Magazzino100EqualStockPasses) {
  Verifica({
      {"more", "       > OK        KG Richiesti 3,00 KG Disponibili 5,00 Delta  2,00", EsitoMagazzino("KG", 3, 5)},
      {"equal", "       > OK        LT Richiesti 5,00 LT Disponibili 5,00 Delta  0,00", EsitoMagazzino("LT", 5, 5)},
      {"less", "       > NON OK        KG Richiesti 5,00 KG Disponibili 3,00 Delta  -2,00;False",
       EsitoMagazzino("KG", 5, 3)},
  });
}

// The product flag is text and has to be "TRUE": "FALSE" and an empty value both fail. The company
// flag comes first, so a company outside the scheme passes even with an empty product flag.
TEST(ControlliRegole, Bio101AndSqnpi102) {
  Verifica({
      {"not organic", "       > AZIENDA NON BIO;True", EsitoBio(false, "FALSE")},
      {"allowed", "       > BIO OK\r\n;True", EsitoBio(true, "TRUE")},
      {"not allowed", "       > BIO NON OK\r\n;False", EsitoBio(true, "FALSE")},
      {"empty", "       > BIO NON OK\r\n;False", EsitoBio(true, "")},
      {"not sqnpi", "       > AZIENDA NON SQNPI;True", EsitoSqnpi(false, "")},
      {"sqnpi allowed", "       > SQNPI OK\r\n;True", EsitoSqnpi(true, "TRUE")},
      {"sqnpi not allowed", "       > SQNPI NON OK\r\n;False", EsitoSqnpi(true, "")},
  });
}

TEST(ControlliRegole, MaxInterventi104CountsExactEstatesAndTheTreatmentItself) {
  const QList<Podere> p12 = {{12, "VIGNA ALTA"}};
  // Several product ids can count towards one maximum; rows of 7 and 8 are added together.
  const QSet<int> prod = {7, 8};
  // Two rows count for estate 12, the second through a list of two estates. The editor adds one,
  // giving 3 against a maximum of 2; the register stays at 2 and passes.
  const QList<RigaTrattamento> due = {riga(7, kGiugno, "0012"), riga(8, kGiugno.addDays(1), "0003,0012")};
  QList<RigaTrattamento> altri = due;
  // None of these may count: 0112 is another estate, 9 is outside the product set, and 0 stands
  // for a row without a product. The figure has to stay at 3.
  altri << riga(7, kGiugno, "0112") << riga(9, kGiugno, "0012") << riga(0, kGiugno, "0012");
  QList<RigaTrattamento> app = due;
  // An unpadded "12" is the same estate as "0012", so the editor's figure becomes 3 rows + 1 = 4.
  app << riga(7, kGiugno, "12");
  const QString ko3 =
      "       > NON OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 3\r\n;|False";
  // A maximum of 0 means no limit. With several estates each gets its own text and verdict in list
  // order: for a maximum of 1, A has 2 rows + 1 = 3 and fails, B has none + 1 = 1 and passes,
  // hence "|False|True".
  Verifica({
      {"editor counts 3", ko3, EsitoMaxInterventi(2, p12, due, prod, "TR_PROG")},
      {"register counts 2",
       "       >  OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 2\r\n;|True",
       EsitoMaxInterventi(2, p12, due, prod, "QDC")},
      {"0112, other product and fertiliser rows not counted", ko3,
       EsitoMaxInterventi(2, p12, altri, prod, "TR_PROG")},
      {"app row 12 counted",
       "       > NON OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 4\r\n;|False",
       EsitoMaxInterventi(2, p12, app, prod, "TR_PROG")},
      {"no maximum", "       > OK;True", EsitoMaxInterventi(0, p12, due, prod, "TR_PROG")},
      {"no estates", ";", EsitoMaxInterventi(2, {}, due, prod, "TR_PROG")},
      {"two estates",
       "       > NON OK A\r\n         Fito Max n. 1 Effettuati/Previsti (Incluso Questo) n. 3\r\n"
       "       >  OK B\r\n         Fito Max n. 1 Effettuati/Previsti (Incluso Questo) n. 1\r\n;|False|True",
       EsitoMaxInterventi(1, {{12, "A"}, {5, "B"}}, due, prod, "TR_PROG")},
  });
}

// The run goes over the dates on which the estate was treated, from the last one backwards, and
// stops at the first date without a product of the set. Days with no row for the estate don't
// interrupt it, however long the gap.
TEST(ControlliRegole, Consecutivi105RunOverTheEstateDates) {
  const QDate d1(2024, 4, 1), d2(2024, 5, 1), d3(2024, 6, 1), d4(2024, 9, 1);
  const QSet<int> prod = {7};
  // Input rows and the expected run length for estate 12, before anything is added for the
  // treatment being written.
  struct Run {
    const char* nome;
    QList<RigaTrattamento> righe;
    int atteso;
  };
  // In the fourth case 1 May is a date of estate 12 because of product 9, while product 7 was used
  // that day on estate 5; the date still counts and the run is 2. In the sixth, a date belonging
  // to estate 112 alone is not looked at, so it can't break the run.
  const QList<Run> runs = {
      {"D2 breaks the run", {riga(7, d1, "0012"), riga(9, d2, "0012"), riga(7, d3, "0012")}, 1},
      {"three in a row", {riga(7, d1, "0012"), riga(7, d2, "0012"), riga(7, d3, "0012")}, 3},
      {"last date without the product", {riga(7, d1, "0012"), riga(7, d2, "0012"), riga(9, d3, "0012")}, 0},
      {"product that day on another estate",
       {riga(7, d1, "0012"), riga(9, d2, "0012"), riga(7, d2, "0005")},
       2},
      {"later row of the year part of the run", {riga(7, d1, "0012"), riga(7, d4, "0012")}, 2},
      {"other estate's dates do not break it", {riga(7, d1, "0012"), riga(9, d2, "0112"), riga(7, d3, "12")}, 2},
      {"no rows", {}, 0},
  };
  for (const Run& r : runs) EXPECT_EQ(InterventiConsecutivi(r.righe, 12, prod), r.atteso) << r.nome;

  const QList<Podere> p12 = {{12, "VIGNA ALTA"}};
  // Reuses the broken run of length 1 from the first entry, so the order of the list above
  // matters.
  const QList<RigaTrattamento> rotto = runs[0].righe;
  // From a run of 1 the editor gets 2, over the maximum of 1, and the register keeps 1 and passes.
  // No maximum has its own text here, different from the one in 104.
  Verifica({
      {"editor 2 fails",
       "       > NON OK VIGNA ALTA\r\n         Max Consentiti n. 1 Effettuati/Previsti (Incluso Questo) n. 2\r\n;|False",
       EsitoMaxConsecutivi(1, p12, rotto, prod, "TR_PROG")},
      {"register 1 passes",
       "       > OK VIGNA ALTA\r\n         Max Consentiti n. 1 Effettuati/Previsti (Incluso Questo) n. 1\r\n;|True",
       EsitoMaxConsecutivi(1, p12, rotto, prod, "QDC")},
      {"no maximum", "       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True",
       EsitoMaxConsecutivi(0, p12, rotto, prod, "TR_PROG")},
      {"no estates", ";", EsitoMaxConsecutivi(1, {}, rotto, prod, "TR_PROG")},
  });
}

TEST(ControlliRegole, FaseFenologica106Boundaries) {
  // Phases are looked up by name, and their day and month take the year of the date judged.
  const QList<FaseRow> fasi = {{"PIANTO", "01/03", "30/04"}, {"FIORITURA", "15/05", "15/06"}};
  // Leaves the two leading numbers at zero, as the phase check depends on the three names alone.
  // Their order is up to, after, forbidden, which is also the order of the verdicts.
  auto regola = [](QString fino, QString dopo, QString divieto) { return RegolaFito{0, 0, fino, dopo, divieto}; };
  const RegolaFito divieto = regola("", "", "FIORITURA");
  const RegolaFito fino = regola("FIORITURA", "", "");
  const RegolaFito dopo = regola("", "FIORITURA", "");
  const QString fior = "         (15/05/2024-15/06/2024)\r\n";
  const QString divKo = "@       > NON OK\r\n         NON Usabile in FASE F.FIORITURA\r\n" + fior + ";False";
  const QString nessuno = "       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche@;True";
  // A rule that names no phase must read the same as no rule at all, which is passed as a null
  // pointer.
  const RegolaFito vuota = regola("", "", "");
  // On 10 April the "up to FIORITURA" part passes and the "forbidden in PIANTO" part fails, so one
  // result carries both texts and ends in ";TrueFalse".
  const RegolaFito mista = regola("FIORITURA", "", "PIANTO");
  // Names a phase that isn't in the list in all three places, to fix what each condition does
  // without real dates.
  const RegolaFito mancante = regola("XYZ", "XYZ", "XYZ");
  // A phase that isn't found gets 1 January 1899 as both ends. Any modern day is then past it:
  // "after" and "forbidden" pass, "up to" fails.
  const QString n1899 = "         (01/01/1899-01/01/1899)\r\n";
  // Both ends of a forbidden phase are forbidden. "Up to" ends with the first day of the phase: 15
  // May passes, 16 May fails. "After" begins with its last day: 15 June passes, 14 June fails.
  // Passing texts come before failing ones, but verdicts keep the rule's order, so the undefined
  // phase shows its failure last and still ends in ";FalseTrueTrue". The "@" stands before a
  // failing text, or at the end if nothing failed.
  Verifica({
      {"forbidden first day", divKo, EsitoFaseFenologica(&divieto, fasi, QDate(2024, 5, 15))},
      {"forbidden last day", divKo, EsitoFaseFenologica(&divieto, fasi, QDate(2024, 6, 15))},
      {"day after forbidden",
       "       > OK\r\n         NON Usabile in FASE F.FIORITURA\r\n" + fior + "@;True",
       EsitoFaseFenologica(&divieto, fasi, QDate(2024, 6, 16))},
      {"up to, first day", "       > OK\r\n         Usabile fino a FASE F.FIORITURA\r\n" + fior + "@;True",
       EsitoFaseFenologica(&fino, fasi, QDate(2024, 5, 15))},
      {"up to, day after first",
       "@       > NON OK\r\n         Usabile fino a FASE F.FIORITURA\r\n" + fior + ";False",
       EsitoFaseFenologica(&fino, fasi, QDate(2024, 5, 16))},
      {"after, last day", "       > OK\r\n         Usabile dopo FASE F.FIORITURA\r\n" + fior + "@;True",
       EsitoFaseFenologica(&dopo, fasi, QDate(2024, 6, 15))},
      {"after, day before last", "@       > NON OK\r\n         Usabile dopo FASE F.FIORITURA\r\n" + fior + ";False",
       EsitoFaseFenologica(&dopo, fasi, QDate(2024, 6, 14))},
      {"up to passes, forbidden fails",
       "       > OK\r\n         Usabile fino a FASE F.FIORITURA\r\n" + fior +
           "@       > NON OK\r\n         NON Usabile in FASE F.PIANTO\r\n         (01/03/2024-30/04/2024)\r\n"
           ";TrueFalse",
       EsitoFaseFenologica(&mista, fasi, QDate(2024, 4, 10))},
      {"no rule", nessuno, EsitoFaseFenologica(nullptr, fasi, kGiugno)},
      {"no phases named", nessuno, EsitoFaseFenologica(&vuota, fasi, kGiugno)},
      {"undefined phase",
       "       > OK\r\n         Usabile dopo FASE F.XYZ\r\n" + n1899 + "       > OK\r\n         NON Usabile in FASE F.XYZ\r\n" +
           n1899 + "@       > NON OK\r\n         Usabile fino a FASE F.XYZ\r\n" + n1899 + ";FalseTrueTrue",
       EsitoFaseFenologica(&mancante, fasi, kGiugno)},
  });
}

TEST(ControlliRegole, LimitiComune107) {
  const QString h = "H410;H317";
  const Comune verona{"L781", "VERONA", "VR", {"H410"}};
  // The empty code matters: an empty text is found inside any other, so without skipping it this
  // municipality would fail.
  const Comune libero{"A001", "ALA", "TN", {"H300", ""}};
  // A listed code matches when it is found in the product's text, so "H41" hits "H410". The number
  // after "@" is how many municipalities were judged, and one verdict covers them together: one
  // failure out of two gives ";False@2". A municipality without a code can't be evaluated and
  // fails. A product without statements returns before any municipality is read, so its text has
  // no "@".
  Verifica({
      {"listed", "& VERONA (VR)       > NON OK\r\n         H410 | ;False@1", EsitoLimitiComune(h, {verona})},
      {"prefix matches", "& VERONA (VR)       > NON OK\r\n         H41 | ;False@1",
       EsitoLimitiComune(h, {{"L781", "VERONA", "VR", {"H41"}}})},
      {"two codes", "& VERONA (VR)       > NON OK\r\n         H410 | H317 | ;False@1",
       EsitoLimitiComune(h, {{"L781", "VERONA", "VR", {"H410", "H317"}}})},
      {"not listed, empty code ignored", "& ALA (TN)       > OK;True@1", EsitoLimitiComune(h, {libero})},
      {"two municipalities", "& ALA (TN)       > OK& VERONA (VR)       > NON OK\r\n         H410 | ;False@2",
       EsitoLimitiComune(h, {libero, verona})},
      {"no municipality", "       > OK;True@0", EsitoLimitiComune(h, {})},
      {"product without statements", "       > OK;True", EsitoLimitiComune("", {verona})},
      {"empty municipality code", "&        > NON OK\r\n         Comune non VALUTABILE\r\n;False@1",
       EsitoLimitiComune(h, {{"", "X", "Y", {}}})},
  });
}

// An estate fails only when it is closer to water than the product demands: 10 against 10 passes,
// 10 against 15 fails. Just the failing estates are named, so BOSCO with 20 m is absent. A product
// distance of 0 means no demand, and even 1 m passes.
TEST(ControlliRegole, CorpiIdrici108) {
  Verifica({
      {"equal passes", "       > OK;True", EsitoCorpiIdrici(10, {{"VIGNA ALTA", 10}})},
      {"closer fails", "       > NON OK\r\n        VIGNA ALTA Fito m 15 Podere m 10\r\n;False",
       EsitoCorpiIdrici(15, {{"VIGNA ALTA", 10}, {"BOSCO", 20}})},
      {"product without distance", "       > OK;True", EsitoCorpiIdrici(0, {{"VIGNA ALTA", 1}})},
      {"no estates judged", "       > OK;True", EsitoCorpiIdrici(15, {})},
  });
}

// The three amounts are grams for the year, the window and the whole period, followed by the area
// in m² and the maximum in kg per hectare. 30000 g over 20000 m² is 30 kg / 2 ha = 15. Equal to
// the maximum fails. An area of 0 gives zeros instead of a division. 1 g over 3 ha is 0.00033 kg,
// shown as 0,00 in the text but kept as 0,0003 after "@".
TEST(ControlliRegole, Rame109PerHectareOverTheWindow) {
  Verifica({
      {"15 passes", "       > OK\r\n         Rame HA Anno 5,00 - 7 Anni 15,00 Totale 28,00\r\n;True@5|15|28",
       EsitoAccumuloRame({10000, 30000, 56000}, 20000, 28)},
      {"28 equal fails", "       > NON OK\r\n         Rame Max in 7 Anni Kg 28,00 Accumulato HA 28,00\r\n;False@5|28|28",
       EsitoAccumuloRame({10000, 56000, 56000}, 20000, 28)},
      {"0 ha zeros", "       > OK\r\n         Rame HA Anno 0,00 - 7 Anni 0,00 Totale 0,00\r\n;True@0|0|0",
       EsitoAccumuloRame({10000, 56000, 56000}, 0, 28)},
      {"rounded to 4", "       > OK\r\n         Rame HA Anno 0,00 - 7 Anni 0,00 Totale 0,00\r\n;True@0,0003|0,0003|0,0003",
       EsitoAccumuloRame({1, 1, 1}, 30000, 28)},
  });
}

TEST(ControlliRegole, NumeroPA110TwoNamesADay) {
  const QList<Podere> p = {{1, "P1"}};
  // One list of ingredients for each estate, in the same order as p. The third name is a copper
  // compound, which the count leaves out, so the day starts at 2.
  const QList<QStringList> giorno = {{"FOLPET", "CYMOXANIL", "COPPER OXYCHLORIDE"}};
  // Names are made unique and sorted before counting, so FOLPET again stays at 2 and the text
  // lists CYMOXANIL first. Quotes around a name are dropped on reading and put back for names with
  // a blank. Copper, FOSETYL-ALUMINIUM and the phosphonates don't count, which is why ZOXAMIDE
  // with FOSETYL-ALUMINIUM adds one name, not two. For the register this product is not added, so
  // 2 remains.
  Verifica({
      {"same ingredient again",
       "       > OK P1\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (2)\r\n        CYMOXANIL,FOLPET\r\n;|True",
       EsitoNumeroPA(true, "", p, giorno, "FOLPET", "TR_PROG")},
      {"a third ingredient",
       "       > NON OK P1\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (3)\r\n"
       "        CYMOXANIL,FOLPET,ZOXAMIDE\r\n;|False",
       EsitoNumeroPA(true, "", p, giorno, "\"ZOXAMIDE\"|FOSETYL-ALUMINIUM", "TR_PROG")},
      {"register counts the day only",
       "       > OK P1\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (2)\r\n        CYMOXANIL,FOLPET\r\n;|True",
       EsitoNumeroPA(true, "", p, giorno, "ZOXAMIDE", "QDC")},
      {"names with a blank quoted",
       "       > OK P1\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (1)\r\n        \"PARAFFIN OIL\"\r\n;|True",
       EsitoNumeroPA(true, "", p, {{"POTASSIUM PHOSPHONATES|DISODIUM PHOSPHONATE"}}, "PARAFFIN OIL", "TR_PROG")},
      {"nothing that day", "       > OK P1\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (0)\r\n;|True",
       EsitoNumeroPA(true, "", p, {{}}, "COPPER", "TR_PROG")},
      {"organic product", "       > PRODOTTO BIO;True", EsitoNumeroPA(true, "TRUE", p, giorno, "ZOXAMIDE", "TR_PROG")},
      {"not sqnpi", "       > AZIENDA NON SQNPI;True", EsitoNumeroPA(false, "", p, giorno, "ZOXAMIDE", "TR_PROG")},
      {"no estates", ";", EsitoNumeroPA(true, "", {}, {}, "ZOXAMIDE", "TR_PROG")},
  });
}

TEST(ControlliRegole, ProduttoriPA111OneProducerPerIngredient) {
  const QList<Podere> p = {{1, "P1"}};
  // Each product is ingredients, producer, trade name. The outer list follows the estates and the
  // inner one holds that day's products.
  const QList<QList<ProdottoPA>> giorno = {{{"FOLPET|COPPER", "ACME", "FOLPAN"}}};
  const QString ok = "       > OK P1\r\n         STESSO PRINCIPIO ATTIVO Forniti dallo stesso PRODUTTORE\r\n;|True";
  // Producers are compared, not trade names: FOLPAN and FOLPET 80 both from ACME pass. FOLPET from
  // ACME and BETA fails, and the text names each product with its producer. Copper may come from
  // two producers. The register doesn't add the product passed in, so with one product that day
  // there is nothing to compare it with.
  Verifica({
      {"same producer, two names", ok, EsitoProduttoriPA(true, p, giorno, {"FOLPET", "ACME", "FOLPET 80"}, "TR_PROG")},
      {"two producers",
       QString::fromUtf8("       > NON OK P1\r\n         STESSO PRINCIPIO ATTIVO Forniti da più PRODUTTORI\r\n") +
           "                 -  PA : FOLPET\r\n                       NOME: FOLPAN\r\n"
           "                       PROD: ACME\r\n                       NOME: FOLSAN\r\n"
           "                       PROD: BETA\r\n;|False",
       EsitoProduttoriPA(true, p, giorno, {"FOLPET", "BETA", "FOLSAN"}, "TR_PROG")},
      {"copper from two producers", ok, EsitoProduttoriPA(true, p, giorno, {"COPPER", "BETA", "RAME"}, "TR_PROG")},
      {"register: only the day", ok, EsitoProduttoriPA(true, p, giorno, {"FOLPET", "BETA", "FOLSAN"}, "QDC")},
      {"not sqnpi", "       > AZIENDA NON SQNPI;True", EsitoProduttoriPA(false, p, giorno, {}, "TR_PROG")},
      {"no estates", ";", EsitoProduttoriPA(true, {}, {}, {"FOLPET", "BETA", "X"}, "TR_PROG")},
  });
}

TEST(ControlliRegole, ScadenzaRitiro112) {
  const QDate d = kGiugno;
  // A null date means the product has no such date.
  const QDate nulla;
  // The dates are expiry, revocation, end of stock disposal and the day judged. Expiry and the end
  // of disposal already fail on the day itself, and a revocation takes effect on its own day. A
  // revoked product with no disposal date still passes as stock disposal. If the authorisation has
  // expired too, the revocation is reported even with disposal open until 2025. A null day to
  // judge passes.
  Verifica({
      {"authorised", "       > OK\r\n         Non Revocato - Ritirato\r\n;True",
       EsitoScadenzaRitiro(QDate(2025, 1, 1), nulla, nulla, d)},
      {"no dates", "       > OK\r\n         Non Revocato - Ritirato\r\n;True", EsitoScadenzaRitiro(nulla, nulla, nulla, d)},
      {"revoked later", "       > OK\r\n         Non Revocato - Ritirato\r\n;True",
       EsitoScadenzaRitiro(nulla, d.addDays(1), nulla, d)},
      {"stock disposal open", "       > OK\r\n         Smaltimento Scorte\r\n;True",
       EsitoScadenzaRitiro(QDate(2025, 1, 1), QDate(2024, 1, 1), QDate(2024, 12, 31), d)},
      {"revoked, no disposal date", "       > OK\r\n         Smaltimento Scorte\r\n;True",
       EsitoScadenzaRitiro(nulla, d, nulla, d)},
      {"disposal over",
       "       > NON OK\r\n         Revocato il 01/01/2024\r\n       > NON OK\r\n         Smaltimento Scorte fino al "
       "10/06/2024\r\n;FalseFalse",
       EsitoScadenzaRitiro(QDate(2025, 1, 1), QDate(2024, 1, 1), d, d)},
      {"expired on the day", "       > NON OK\r\n         Autorizzazione SCADUTA il 10/06/2024\r\n;|False",
       EsitoScadenzaRitiro(d, nulla, nulla, d)},
      {"expired and revoked",
       "       > NON OK\r\n         Autorizzazione SCADUTA il 01/01/2024\r\n       > NON OK\r\n         Revocato il "
       "01/06/2023\r\n;|FalseFalse",
       EsitoScadenzaRitiro(QDate(2024, 1, 1), QDate(2023, 6, 1), QDate(2025, 1, 1), d)},
      {"null date never raises", "       > OK\r\n         Non Revocato - Ritirato\r\n;True",
       EsitoScadenzaRitiro(QDate(2025, 1, 1), nulla, nulla, nulla)},
  });
}

// ---- 103

struct Sqnpi103 : ::testing::Test {
  const QList<Podere> p12 = {{12, "P12"}};
  // The answer when no rule fails, whatever the counts were. As soon as one fails, the texts of
  // the rules that passed are listed as well.
  const QString fisso = "       > OK\r\n         Numero Interventi SQNPI @;True";
  // Makes n rows on consecutive days, so dates don't repeat. From the default 1 April they stay
  // before the end of flowering unless a case gives a later start.
  static QList<RigaTrattamento> righe(int n, const QString& pa, const QString& poderi = "0012",
                                      const QDate& d = QDate(2024, 4, 1)) {
    QList<RigaTrattamento> out;
    for (int i = 0; i < n; ++i) out << riga(1, d.addDays(i), poderi, pa);
    return out;
  }
  // Judges on 10 June as the editor unless told otherwise, so the treatment itself is part of the
  // count by default.
  QString esito(const QString& pa, const QList<RigaTrattamento>& r, const QString& chi = "TR_PROG",
                const QDate& d = kGiugno) const {
    // 15 June is the end of flowering; the PROPINEB case depends on it.
    return EsitoSqnpiQuanteVolte(pa, p12, r, d, QDate(2024, 6, 15), chi);
  }
};

// Each limit is tested on both sides. For FOLPET with 3, two rows + this treatment make 3 and
// pass, three rows make 4 and fail, and the register with the same three rows passes. A wrong
// limit in either direction breaks one of these.
TEST_F(Sqnpi103, LimitsPerFamilyEditorAddsTheTreatment) {
  struct Limite {
    const char* pa;
    int limite;
  };
  const QList<Limite> limiti = {{"POTASSIUM PHOSPHONATES", 5}, {"FOLPET", 3},      {"DITHIANON", 3},
                                {"PYRACLOSTROBIN", 3},         {"FENAMIDONE", 3},  {"CYMOXANIL", 3},
                                {"DIMETHOMORPH", 3},           {"BENTHIAVALICARB", 3}, {"METALAXYL-M", 3},
                                {"BENALAXYL", 3},              {"ZOXAMIDE", 4},    {"FLUOPICOLIDE", 3},
                                {"AMISULBROM", 3},             {"AMETOCTRADIN", 3}};
  for (const Limite& l : limiti) {
    EXPECT_EQ(esito(l.pa, righe(l.limite - 1, l.pa)), fisso) << l.pa;
    const QString ko = esito(l.pa, righe(l.limite, l.pa));
    EXPECT_TRUE(ko.startsWith("@P12         > NON OK\r\n")) << l.pa << " " << ko.toStdString();
    // The line break after the number ensures that the whole figure is compared, not just its
    // first digit.
    EXPECT_TRUE(ko.contains("N. " + QString::number(l.limite + 1) + "\r\n")) << l.pa;
    // Looks for a failure anywhere in the text, since an ingredient can fall under more than one
    // rule and then gets several verdicts. The exact texts are in the next test.
    EXPECT_TRUE(ko.contains("False")) << l.pa;
    EXPECT_EQ(esito(l.pa, righe(l.limite, l.pa), "QDC"), fisso) << l.pa;
  }
  // Ingredients without a limit pass even with 20 rows.
  for (const char* libero : {"COPPER", "FOSETYL-ALUMINIUM"})
    EXPECT_EQ(esito(libero, righe(20, libero)), fisso) << libero;
}

TEST_F(Sqnpi103, WholeTexts) {
  const QString folpetKo =
      "       > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. 4\r\n"
      "          per DITHIANON - FOLPET - MANCOZEB\r\n";
  const QString cymoKo =
      "       > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. 4\r\n          per CYMOXANIL\r\n";
  // Two rows on 0012 and one written as "12" count for the estate, the one on 0112 doesn't: 3 +
  // this treatment = 4.
  QList<RigaTrattamento> altrove = righe(2, "FOLPET");
  altrove << righe(1, "FOLPET", "0112") << righe(1, "FOLPET", "12");
  // Ingredients of one family share a count: two MANCOZEB rows, one with DITHIANON and this FOLPET
  // make 4. On 1 July MANCOZEB fails by date while its count of 1 passes, so both texts appear.
  // For PROPINEB only the rows of 16 and 17 June are after flowering; with this treatment they
  // make 3 against 2, and the April rows don't matter. With two failing estates the names after
  // "@" come in reverse order, B before A, and the text repeats for each. BENTHIAVALICARB belongs
  // to two rules, so 3 + 1 breaks both.
  Verifica({
      {"two folpet: editor 3 passes", fisso, esito("FOLPET", righe(2, "FOLPET"))},
      {"three folpet: editor 4 fails", "@P12  " + folpetKo + ";|False", esito("FOLPET", righe(3, "FOLPET"))},
      {"three folpet: register 3 passes", fisso, esito("FOLPET", righe(3, "FOLPET"), "QDC")},
      {"family counted together", "@P12  " + folpetKo + ";|False",
       esito("FOLPET", righe(2, "MANCOZEB") + righe(1, "DITHIANON|CYMOXANIL"))},
      {"0112 not counted, 12 counted", "@P12  " + folpetKo + ";|False", esito("FOLPET", altrove)},
      {"mancozeb 30 June", fisso, esito("MANCOZEB", {}, "TR_PROG", QDate(2024, 6, 30))},
      {"mancozeb 1 July",
       "       > OK\r\n          N. Tratt. Max (3) nell'Anno (inc.Questo) N. 1\r\n          per DITHIANON - FOLPET - "
       "MANCOZEB\r\n@P12         > NON OK\r\n          Prodotti NON UTILIZZABILI dopo il 30 di Giugno\r\n"
       "          per MANCOZEB - METIRAM - PROPINEB\r\n;|True|False",
       esito("MANCOZEB", {}, "TR_PROG", QDate(2024, 7, 1))},
      {"copper only", fisso, esito("COPPER", righe(9, "COPPER"))},
      {"no estates", fisso, EsitoSqnpiQuanteVolte("FOLPET", {}, righe(9, "FOLPET"), kGiugno, {}, "TR_PROG")},
      {"two failing estates", "@B  A  " + cymoKo + cymoKo + ";|False|False",
       EsitoSqnpiQuanteVolte("CYMOXANIL", {{1, "A"}, {2, "B"}}, righe(3, "CYMOXANIL", "0001,0002"), kGiugno, {},
                             "TR_PROG")},
      {"propineb after flowering",
       "       > OK\r\n          Prodotti UTILIZZABILI fino al 30 di Giugno\r\n          per MANCOZEB - METIRAM - "
       "PROPINEB\r\n@P12         > NON OK\r\n          Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  "
       "(inc.Questo) N. 3\r\n          per PROPINEB\r\n;|True|False",
       esito("PROPINEB", righe(2, "PROPINEB", "0012", QDate(2024, 6, 16)) + righe(3, "PROPINEB", "0012"))},
      {"benthiavalicarb meets two rules",
       "@P12         > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno  (inc.Questo) N. 4\r\n"
       "          per DIMETHOMORPH - IPROVALICARB - MANDIPROPAMID \r\n         VALIFENALATE - BENTHIAVALICARB\r\n"
       "       > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. 4\r\n"
       "          per BENTHIAVALICARB\r\n;|False|False",
       esito("BENTHIAVALICARB", righe(3, "BENTHIAVALICARB"))},
  });
}

// The count behind the editor's figure: the estate's rows whose ingredient
// text holds the whole name, and the treatment itself unless the register asks.
TEST(ControlliRegole, InterventiStessoPAOfTheEstate) {
  const QDate d(2024, 5, 1);
  // Estate 12 has two FOLPET rows: one plain, one written as "12" in a list with the name in
  // quotes. The row of product 0 has no ingredient text and can't match any name.
  const QList<RigaTrattamento> anno = {riga(1, d, "0012", "FOLPET"), riga(2, d, "0003,12", "DITHIANON|\"FOLPET\""),
                                       riga(1, d, "0112", "FOLPET"), riga(3, d, "0012", "MANCOZEB"),
                                       riga(0, d, "0012", ""),       riga(1, d, "0003", "FOLPET")};
  // Hides the outer Caso inside this test, because these cases compare numbers.
  struct Caso {
    const char* pa;
    int podere;
    const char* chi;
    int atteso;
  };
  // Estate 7 has no rows, so the editor's figure is the treatment alone, 1. The text
  // "DITHIANON|FOLPET" is looked for as one name, not split in two, and no row holds it in that
  // form, so the result is 0.
  const Caso casi[] = {
      {"FOLPET", 12, "TR_PROG", 3},  {"FOLPET", 12, "QDC", 2},   {"FOLPET", 3, "QDC", 2},
      {"FOLPET", 112, "QDC", 1},     {"FOLPET", 7, "TR_PROG", 1}, {"DITHIANON|FOLPET", 12, "QDC", 0},
      {"MANCOZEB", 12, "QDC", 1},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(InterventiStessoPA(anno, c.podere, c.pa, c.chi), c.atteso) << c.pa << " " << c.podere << " " << c.chi;
}

TEST(ControlliRegole, ListsOfEstatesAndIngredients) {
  // Order and repetition are kept: 12 appears twice. Leading zeros, blanks and quotes are dropped,
  // and "x" is skipped because it isn't a number.
  EXPECT_EQ(PoderiInOrdine("0012,0003, \"0112\",x,0012"), (QList<int>{12, 3, 112, 12}));
  EXPECT_TRUE(PoderiInOrdine("").isEmpty());
  // Of twelve names the first nine are kept. The blanks around C are trimmed, and the empty piece
  // after it is skipped without using up one of the nine places.
  EXPECT_EQ(NomiPrincipiAttivi("\"A\"|B| C ||D|E|F|G|H|I|J|K|L"),
            (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
  // This is the one added to the counts above: 0 for the register, whose rows already include the
  // treatment, and 1 for the editor.
  EXPECT_EQ(QuestoTrattamento("QDC"), 0);
  EXPECT_EQ(QuestoTrattamento("TR_PROG"), 1);
}

}  // namespace
