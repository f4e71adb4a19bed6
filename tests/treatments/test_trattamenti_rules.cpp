// The treatment editor's rules on plain values.
#include <gtest/gtest.h>

#include <functional>

#include "TrattamentiRules.h"

namespace {

// Turns a QString into UTF-8 text, so results can be compared with the plain literals below and a
// failed check prints readable words.
std::string s(const QString& t) { return t.toStdString(); }

// The dates sit on both sides of each step from May onwards: 14 May still gives 60 and 15 May
// gives 80, 30 September gives 100 and 1 October falls back to 20. The step from 20 to 40 is not
// pinned to a day; it lies somewhere between 1 March and 30 April.
TEST(TrattamentiRules, GrowthStageOfDate) {
  struct {
    QDate d;
    int perc;
  } casi[] = {{{2024, 3, 1}, 20},   {{2024, 4, 30}, 40},  {{2024, 5, 1}, 60},   {{2024, 5, 14}, 60},
              {{2024, 5, 15}, 80},  {{2024, 5, 31}, 80},  {{2024, 6, 1}, 100},  {{2024, 9, 30}, 100},
              {{2024, 10, 1}, 20},  {{2024, 1, 10}, 20},  {{2024, 2, 29}, 20},  {{2024, 12, 31}, 20}};
  for (const auto& c : casi) EXPECT_EQ(VegePercOfDate(c.d), c.perc) << s(c.d.toString());
}

// Base case of the computation tests: 60% of a dose of 5 is 3 per hectare, so one hectare takes 3
// in total and costs 3 x 12.5 = 37.5. With no stock the difference is -3. Tests copy it and change
// single fields, so altering a number here shifts expected values in several tests.
const CalcoloIn kEttaro{.areaMq = 10000, .maxDose = 5, .barPerc = 60, .costoUnit = 12.5, .stock = 0};

TEST(TrattamentiRules, ComputationOfOneHectare) {
  const CalcoloOut o = Calcola(kEttaro);
  EXPECT_EQ(s(o.totText), "3,00");
  EXPECT_EQ(s(o.haText), "3,00");
  EXPECT_DOUBLE_EQ(o.costo, 37.5);
  EXPECT_DOUBLE_EQ(o.richiesti, 3);
  EXPECT_EQ(s(o.deltaText), "-3,00");
  EXPECT_FALSE(o.deltaOk);
  EXPECT_FALSE(o.maxCaricabile);
}

// The three flags part ways at the boundary. With 3 required, a stock of exactly 3 turns the box
// green and allows the greatest load, while deltaOk needs a stock strictly above the need, as with
// 3.5.
TEST(TrattamentiRules, StockBoxOfComputation) {
  struct {
    double stock;
    bool deltaOk, verde, maxCaricabile;
    const char* delta;
  } casi[] = {
      {0, false, false, false, "-3,00"},
      {3, false, true, true, "0,00"},  // equal: difference 0 with Ko, as the owner keeps it
      {3.5, true, true, true, "0,50"},
  };
  for (const auto& c : casi) {
    CalcoloIn in = kEttaro;
    in.stock = c.stock;
    const CalcoloOut o = Calcola(in);
    EXPECT_EQ(o.deltaOk, c.deltaOk) << c.stock;
    EXPECT_EQ(o.stockVerde, c.verde) << c.stock;
    EXPECT_EQ(o.maxCaricabile, c.maxCaricabile) << c.stock;
    EXPECT_EQ(s(o.deltaText), c.delta) << c.stock;
  }
}

// The quantity per hectare divides by the area and the bar is a share of the greatest dose, so a
// zero in either must be caught before the division. The texts differ on purpose of the caller's
// eye: a plain "0" per hectare, but "0,00" for the total.
TEST(TrattamentiRules, ZeroAreaOrDoseGivesZeroNotAnError) {
  CalcoloIn in = kEttaro;
  in.areaMq = 0;
  const CalcoloOut o = Calcola(in);
  EXPECT_EQ(s(o.haText), "0");
  EXPECT_EQ(s(o.totText), "0,00");
  in = kEttaro;
  // The area is back to one hectare at this point, so the zero dose alone accounts for the bar at
  // 0.
  in.maxDose = 0;
  const MaxCaricabileOut m = MassimoCaricabile(in);
  EXPECT_EQ(m.bar, 0);
  EXPECT_EQ(s(m.percText), "0,00");
}

// A typed quantity works the computation backwards: the maximum is 5 on one hectare, so 4 puts the
// bar at 4 / 5 = 80 and costs 4 x 12.5 = 50. Point and comma both serve as decimal mark. Exactly 5
// is accepted and 6 is refused; empty, zero and unreadable input share one message.
TEST(TrattamentiRules, TypedQuantity) {
  struct {
    const char* typed;
    bool ok;
    const char* msg;
    int bar;
    double costo;
  } casi[] = {
      {"4", true, "", 80, 50},
      {"4.0", true, "", 80, 50},
      {"2,5", true, "", 50, 31.25},
      {"5", true, "", 100, 62.5},
      {"6", false, "La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE\r\nModifica ANNULLATO.", 0,
       0},
      {"", false, "Quantità NON VALIDA \r\nModifica ANNULLATO.", 0, 0},
      {"0", false, "Quantità NON VALIDA \r\nModifica ANNULLATO.", 0, 0},
      {"0,00", false, "Quantità NON VALIDA \r\nModifica ANNULLATO.", 0, 0},
      {"abc", false, "Quantità NON VALIDA \r\nModifica ANNULLATO.", 0, 0},
  };
  for (const auto& c : casi) {
    const QtaDigitataOut o = QuantitaDigitata(QString::fromUtf8(c.typed), kEttaro);
    EXPECT_EQ(o.accettata, c.ok) << c.typed;
    EXPECT_EQ(s(o.messaggio), c.msg) << c.typed;
    // The zeros for bar and cost in the refused rows are fillers, not expectations; for those rows
    // just the refusal and its message are checked.
    if (!c.ok) continue;
    EXPECT_EQ(o.bar, c.bar) << c.typed;
    EXPECT_DOUBLE_EQ(o.costo, c.costo) << c.typed;  // cost follows the quantity
  }
  const QtaDigitataOut o = QuantitaDigitata("4", kEttaro);
  EXPECT_EQ(s(o.haText), "4,00");
  EXPECT_EQ(s(o.percText), "80,00");
  EXPECT_FALSE(o.deltaOk);  // no stock
}

// The greatest load is the smaller of the stock and what the dose allows on the area, here 5. A
// stock of 8 loads 5 and leaves "3,00" with the bar at 100; a stock of 3 loads all 3, leaves a
// bare "0" and puts the bar at 3 / 5 = 60.
TEST(TrattamentiRules, GreatestLoadableQuantity) {
  struct {
    double stock;
    double qta;
    const char* delta;
    int bar;
  } casi[] = {{3, 3, "0", 60}, {8, 5, "3,00", 100}, {5, 5, "0", 100}};
  for (const auto& c : casi) {
    CalcoloIn in = kEttaro;
    in.stock = c.stock;
    const MaxCaricabileOut o = MassimoCaricabile(in);
    EXPECT_DOUBLE_EQ(o.qta, c.qta) << c.stock;
    EXPECT_EQ(s(o.deltaText), c.delta) << c.stock;
    EXPECT_EQ(o.bar, c.bar) << c.stock;
    EXPECT_DOUBLE_EQ(o.costo, 12.5 * c.qta) << c.stock;
  }
}

// Without a company the label stays "..." and nothing is ticked, whatever the other two values
// say. With one, "TRUE" means its own warehouse, while "FALSE" and an empty value both lead to the
// contractor's, with a generic label when the contractor has no name.
TEST(TrattamentiRules, WarehouseRule) {
  struct {
    const char *azienda, *scarica, *terzista;
    bool tick;
    const char* label;
  } casi[] = {
      {"", "TRUE", "Terzi", false, "..."},
      {"Cantina Rossi", "TRUE", "Terzi Srl", false, "MAG. FITO DI CANTINA ROSSI"},
      {"Cantina Rossi", "FALSE", "Terzi Srl", true, "MAG. FITO DI TERZI SRL"},
      {"Cantina Rossi", "", "", true, "MAG. FITO TERZISTA"},
  };
  for (const auto& c : casi) {
    const MagazzinoOut o = RegolaMagazzino(c.azienda, c.scarica, c.terzista);
    EXPECT_EQ(o.prodottiDaTerzista, c.tick) << c.label;
    EXPECT_EQ(s(o.label), c.label);
  }
  // The second id is taken when the flag is set, except that 0 counts as no contractor and falls
  // back to the company itself.
  EXPECT_EQ(AziendaMagazzino(1, 2, true), 2);
  EXPECT_EQ(AziendaMagazzino(1, 0, true), 1);
  EXPECT_EQ(AziendaMagazzino(1, 2, false), 1);
}

// "BUFFER" is looked for anywhere in the model's name and in either case, and switches the result
// from the second argument to the third. The group key is made of TP for planned or TR for done,
// the ISO date and the id padded to four digits; an id of 0 gives "..." instead of a key. The save
// tests expect the same key in the stored rows.
TEST(TrattamentiRules, ModelAreaAndGroupKey) {
  EXPECT_DOUBLE_EQ(AreaModello("Model BUFFER est", 500, 120), 120);
  EXPECT_DOUBLE_EQ(AreaModello("Modello buffer", 500, 120), 120);
  EXPECT_DOUBLE_EQ(AreaModello("Modello", 500, 120), 500);
  EXPECT_EQ(s(CodRaggruppamento(true, {2024, 6, 10}, 3)), "TP;2024-06-10;0003");
  EXPECT_EQ(s(CodRaggruppamento(false, {2024, 6, 10}, 12)), "TR;2024-06-10;0012");
  EXPECT_EQ(s(CodRaggruppamento(false, {2024, 6, 10}, 0)), "...");
}

// Each missing item adds its own line, in a fixed order and closed by a line break, so an empty
// result means the form is complete.
TEST(TrattamentiRules, CompletenessLinesInOrder) {
  InfoIn vuoto;
  EXPECT_EQ(s(VerificaInfoLines(vuoto)),
            "- Coltura da Trattare\r\n- Quale Fitofarmaco\r\n- Quantità di Prodotto TOTALE\r\n"
            "- Quantità di Prodotto per ETTARO\r\n- Quali APPEZZAMENTI vuoi Trattare\r\n"
            "- Quale Azienda Effettua il Trattamento\r\n- Condizioni Climatiche\r\n"
            "- Quale Operatore Effettua il Trattamento\r\n- Modello di Trattamento\r\n");
  // A planned treatment asks just for crop, product and the two quantities; plots, contractor,
  // weather, operator and model are not required of it.
  vuoto.programmato = true;
  EXPECT_EQ(s(VerificaInfoLines(vuoto)),
            "- Coltura da Trattare\r\n- Quale Fitofarmaco\r\n- Quantità di Prodotto TOTALE\r\n"
            "- Quantità di Prodotto per ETTARO\r\n");
  InfoIn pieno{.programmato = false, .coltura = true, .prodotto = true, .qtaTot = "3,00", .qtaHa = "3,00",
               .appezzamenti = true, .terzista = true, .condizioni = true, .operatori = true, .modello = true};
  EXPECT_TRUE(VerificaInfoLines(pieno).isEmpty());
  pieno.operatori = false;
  EXPECT_EQ(s(VerificaInfoLines(pieno)), "- Quale Operatore Effettua il Trattamento\r\n");
}

// Typed texts travel as bound parameters, so an apostrophe as in DELL'ACQUA cannot end an SQL
// literal. In the search text % and _ are escaped as well, otherwise they would act as LIKE
// wildcards and match more products than the user typed.
TEST(TrattamentiRules, ProductFilterBindsTypedTexts) {
  FiltroProdotti f{.coltura = 7, .data = {2024, 6, 10}, .tipo = "BIO", .cerca = "DELL'ACQUA 50%_x",
                   .avversita = "PERONOSPORA'", .consorzio = "1037-CONEGLIANO VALDOBBIADENE"};
  const SqlFiltro q = FiltroFitoT(f);
  EXPECT_FALSE(q.where.contains("DELL")) << s(q.where);
  EXPECT_FALSE(q.where.contains("PERONOSPORA"));
  EXPECT_TRUE(q.where.contains("COALESCE(a.DATA_SMALTIMENTO_SCORTE, DATE '2100-12-31') > :F1"));
  EXPECT_TRUE(q.where.contains(" AND a.BIO_CONSENTITO = 'TRUE'"));
  // The order of the parameters matters, since they are read back by position: the crop is first,
  // then from position 2 the search text, the adversity and the consortium.
  ASSERT_EQ(q.params.size(), 5);
  EXPECT_EQ(q.params[0].toInt(), 7);
  EXPECT_EQ(s(q.params[2].toString()), "%DELL'ACQUA 50\\%\\_x%");
  EXPECT_EQ(s(q.params[3].toString()), "PERONOSPORA'");
  // Just the number before the dash of the consortium entry is searched for, not its name.
  EXPECT_EQ(s(q.params[4].toString()), "%1037%");
  struct {
    const char* tipo;
    const char* cond;
  } tipi[] = {{"SQNPI", " AND a.SQNPI_CONSENTITO = 'TRUE'"}, {"CONV.", " AND a.BIO_CONSENTITO = 'FALSE'"}};
  for (const auto& t : tipi) EXPECT_TRUE(FiltroFitoT({.tipo = t.tipo}).where.contains(t.cond)) << t.tipo;
  EXPECT_FALSE(FiltroFitoT({}).where.contains("BIO"));
  // An empty filter still binds two parameters. Search, adversity and consortium add one each,
  // which makes the five above; the type adds a fixed condition and no parameter.
  EXPECT_EQ(FiltroFitoT({}).params.size(), 2);
}

// The leading codes are dropped, the name is put in capitals and a third word such as "Blu" is
// cut. In both cases the second argument equals the number of dash-separated parts in the entry.
TEST(TrattamentiRules, ProductLabel) {
  EXPECT_EQ(s(EtichettaProdotto("0012-123-Rame Ossicloruro Blu", 3)), "RAME OSSICLORURO");
  EXPECT_EQ(s(EtichettaProdotto("0004-Concime", 2)), "CONCIME");
}

// ---- check report

class Report : public ::testing::Test {
 protected:
  // Input shared by the report tests: SetUp ticks all the checks and installs the callback, and
  // each test then sets the fields it needs. Left as it is, it describes a done treatment without
  // company or crop.
  ControlliIn in;
  // Codes handed to the default callback, in order of call. It shows which checks were really run,
  // as opposed to those settled without asking; a test that replaces the callback no longer fills
  // it.
  QList<int> chiamati;
  void SetUp() override {
    for (int c = 100; c <= 112; ++c) in.spuntati.insert(c);
    // Stands in for the real checks with a pass each time. The reply holds the report text, a
    // semicolon and the verdict, which is the form EseguiControlli takes apart.
    in.esito = [this](int code) {
      chiamati.append(code);
      return QString("       > OK;True");
    };
  }
  // Keeps the order of the report, because the tests pick these rows by index.
  QList<RigaReport> righeNonValutabili(const ControlliOut& o) {
    QList<RigaReport> l;
    for (const RigaReport& r : o.righe)
      if (r.tipo == RigaReport::NonValutabile) l.append(r);
    return l;
  }
};

// Unticked checks are not run, yet each still takes its two rows, a title and a result: 13 checks
// make 26 rows, with results at the odd positions. The label stays at CTR OK, as nothing has
// failed.
TEST_F(Report, AllUntickedNothingRequired) {
  in.spuntati.clear();
  const ControlliOut o = EseguiControlli(in);
  EXPECT_EQ(s(o.nonRichiesti), "100,101,102,103,104,105,106,107,108,109,110,111,112,");
  EXPECT_TRUE(o.richiesti.isEmpty());
  EXPECT_EQ(s(o.etichetta), "CTR OK - QTA NR");
  EXPECT_EQ(s(o.imgStock), "PGiallo.png");
  EXPECT_TRUE(chiamati.isEmpty());
  ASSERT_EQ(o.righe.size(), 26);
  EXPECT_EQ(s(o.righe[1].testo), "       > *NON RICHIESTA*");
  EXPECT_EQ(s(o.righe[3].testo), "       > *NON RICHIESTO*");
}

// Checks 100, 107, 108 and 109 cannot be judged on this planned input. They are reported as such
// without being counted as failures, so the label still reads CTR OK, and 107 and 109 are not run.
TEST_F(Report, PlannedModeNotEvaluable) {
  in.programmato = true;
  in.aziendaTesto = "0003-MODELLO A";
  in.coltura = true;
  const ControlliOut o = EseguiControlli(in);
  EXPECT_EQ(s(o.qta), "QTA NV");
  EXPECT_EQ(s(o.etichetta), "CTR OK - QTA NV");
  EXPECT_EQ(s(o.nonValutabili), "100,107,108,109,");
  // A check that cannot be evaluated still counts as required, so 107, 108 and 109 appear in both
  // lists.
  for (const char* c : {"106,", "107,", "108,", "109,"}) EXPECT_TRUE(o.richiesti.contains(c)) << c;
  const QList<RigaReport> nv = righeNonValutabili(o);
  ASSERT_EQ(nv.size(), 4);
  EXPECT_EQ(s(nv[0].testo), "       > NON VALUTABILE");
  EXPECT_EQ(s(nv[1].testo), "       > NON VALUTABILI         Azienda :0003-MODELLO A");
  EXPECT_EQ(s(nv[2].testo),
            "       > NON VALUTABILI         Azienda :0003-MODELLO A\r\n         Nessun Appezzamento Selezionato\r\n");
  EXPECT_EQ(s(nv[3].testo), "       > NON VALUTABILE         Coltura NON SELEZIONATA");
  EXPECT_FALSE(chiamati.contains(107));
  EXPECT_FALSE(chiamati.contains(109));
}

// Checks 101 and 102 need neither crop nor company, so they are the two that run. Those from 103
// to 112 are both required and not evaluable, while 100 is listed as not evaluable alone.
TEST_F(Report, NoCropNotEvaluableButRequired) {
  const ControlliOut o = EseguiControlli(in);  // done, no company, no crop
  EXPECT_EQ(s(o.nonValutabili), "100,103,104,105,106,107,108,109,110,111,112,");
  EXPECT_EQ(s(o.richiesti), "101,102,103,104,105,106,107,108,109,110,111,112,");
  const QList<RigaReport> nv = righeNonValutabili(o);
  // The rows follow the list of codes above, so index 4 is check 106, which lacks the crop, and
  // index 5 is check 107, which names the missing company first.
  EXPECT_EQ(s(nv[4].testo), "       > NON VALUTABILI         Coltura NON SELEZIONATA");
  EXPECT_EQ(s(nv[5].testo), "       > NON VALUTABILI         Azienda NON SELEZIONATA");
  EXPECT_EQ(chiamati, (QList<int>{101, 102}));
}

// The callback passes everything, so the stock alone decides: 3 required against 2 in stock is
// enough to turn the whole label to CTR KO. Equality passes here, unlike deltaOk in Calcola, which
// stays false on an equal stock.
TEST_F(Report, DoneModeVerdictsAndStock) {
  struct {
    double stock;
    const char* qta;
    const char* img;
    const char* label;
  } casi[] = {{3, "QTA OK", "Ok.png", "CTR OK - QTA OK"},  // equal stock passes
              {2, "QTA KO", "Ko.png", "CTR KO - QTA KO"}};
  for (const auto& c : casi) {
    in.azienda = in.coltura = in.poderi = in.appezzamenti = true;
    in.um = "KG";
    in.richiesti = 3;
    in.stock = c.stock;
    const ControlliOut o = EseguiControlli(in);
    EXPECT_EQ(s(o.qta), c.qta);
    EXPECT_EQ(s(o.imgStock), c.img);
    EXPECT_EQ(s(o.etichetta), c.label);
    EXPECT_TRUE(o.nonValutabili.isEmpty());
    EXPECT_EQ(s(o.richiesti), "100,101,102,103,104,105,106,107,108,109,110,111,112,");
  }
}

// One check may return several results. For 103 the texts are split at @ and paired in order with
// the verdicts, so A is green and B red. For 107 each & starts a place coloured by its own text:
// Susegana is green although the closing verdict is False. The three red rows are B, Asolo and
// check 112.
TEST_F(Report, SplitResultsAndRedLines) {
  in.azienda = in.coltura = in.poderi = in.appezzamenti = true;
  in.esito = [](int code) -> QString {
    if (code == 103) return "       > OK A@       > NON OK B;True;False";
    if (code == 107) return "& Susegana (TV)       > OK& Asolo (TV)       > NON OK\r\n         H410 | ;False@2";
    if (code == 112) return "       > NON OK scaduto;False";
    return "       > OK;True";
  };
  const ControlliOut o = EseguiControlli(in);
  QStringList rossi, verdi;
  for (const RigaReport& r : o.righe)
    if (r.tipo == RigaReport::Esito) (r.verde ? verdi : rossi).append(r.testo);
  EXPECT_EQ(rossi.size(), 3) << s(rossi.join("|"));
  EXPECT_TRUE(verdi.contains("       > OK A"));
  EXPECT_TRUE(rossi.contains("       > NON OK B"));
  EXPECT_TRUE(verdi.contains("       >  Susegana (TV)       > OK"));
  // Failures of other checks turn CTR to KO but leave the stock verdict alone.
  EXPECT_EQ(s(o.etichetta), "CTR KO - QTA OK");
  EXPECT_EQ(s(o.imgOk), "Ko.png");
  const QString html = ReportHtml(o.righe);
  EXPECT_TRUE(html.contains("color:#ff0000;font-weight:bold"));
  EXPECT_TRUE(html.contains("color:#ffffff"));
}

// The report's end names each check with a red result once, in order;
// a report all green ends as it is.
TEST(TrattamentiRules, ReportEndsWithTheChecksNotPassed) {
  using R = RigaReport;
  // The angle brackets in the first title show that titles are escaped before they enter the HTML.
  const R titoloA{R::Titolo, "BIO <A>"}, titoloB{R::Titolo, "RAME"}, titoloC{R::Titolo, "FASE"};
  const R rosso{R::Esito, "       > NON OK", false}, verde{R::Esito, "       > OK", true};
  const R nonValutabile{R::NonValutabile, "       > NON VALUTABILE", false};
  struct {
    QList<RigaReport> righe;
    const char* fine;
  } casi[] = {
      {{titoloA, verde, titoloB, verde}, ""},
      {{titoloA, nonValutabile, titoloB, verde}, ""},  // not evaluable is no failure
      {{titoloA, rosso, rosso, titoloB, verde, titoloC, rosso},
       "<span style=\"color:#ff0000;font-weight:bold\">NON SUPERATI:<br>BIO &lt;A&gt;<br>FASE</span>"},
  };
  // The ending is appended to the unchanged report, so cutting off the report's own length leaves
  // just the part to compare. Two red rows under the first title name it once, and the green RAME
  // is left out. The save test on failed checks reads the window's text after the same "NON
  // SUPERATI:" heading.
  for (const auto& c : casi) {
    const QString html = ReportConNonSuperati(c.righe);
    ASSERT_TRUE(html.startsWith(ReportHtml(c.righe)));
    EXPECT_EQ(s(html.mid(ReportHtml(c.righe).size())), c.fine);
  }
}

// Check 103 depends on both sides: an SQNPI company with a product not allowed for SQNPI makes it
// not evaluable, and the callback is not asked. The same product with any other company goes
// through the check as usual.
TEST_F(Report, SqnpiCompanyWithNonSqnpiProduct) {
  in.coltura = true;
  in.aziendaSQNPI = true;
  in.sqnpiConsentito = "FALSE";
  const ControlliOut o = EseguiControlli(in);
  EXPECT_TRUE(o.nonValutabili.contains("103,"));
  EXPECT_FALSE(chiamati.contains(103));
  in.aziendaSQNPI = false;  // not an SQNPI company: runs anyway
  chiamati.clear();
  EseguiControlli(in);
  EXPECT_TRUE(chiamati.contains(103));
}

// A stored row takes the share of its estate in the area shown: 10000 of 40000 turns 40 into 10
// and a cost of 80 into 20, and a 10% markup makes the price 22. The quantity per hectare comes
// from the whole area instead, so an estate without area still reports 5. Rounding to cents can
// lose a little: three rows of 3.33 add up to 9.99, not 10.
TEST(TrattamentiRules, ShareOfEachStoredRow) {
  struct {
    const char* caso;
    QuoteRigaIn in;
    // Copper is in grams: 5 kg at 20 g per 100 g hold 5 x 10 x 20 = 1000 g. A planned row has no
    // estate share, so it keeps the full quantity, cost and copper.
    double qtaTot, qtaHa, costo, prezzo, filari, rame;
  } casi[] = {
      {"1 ha of 4", {.qtaTotale = 40, .areaMostrata = 40000, .areaPodere = 10000, .costoTotale = 80, .ricarico = 10,
                     .filari = 1000},
       10, 10, 20, 22, 250, 0},
      {"2 ha of 4", {.qtaTotale = 40, .areaMostrata = 40000, .areaPodere = 20000, .costoTotale = 80, .ricarico = 10,
                     .filari = 1000},
       20, 10, 40, 44, 500, 0},
      {"thirds round to cents", {.qtaTotale = 10, .areaMostrata = 30000, .areaPodere = 10000, .costoTotale = 10},
       3.33, 3.33, 3.33, 3.33, 0, 0},
      {"copper 20 g per 100 g at 5 kg", {.qtaTotale = 5, .areaMostrata = 10000, .areaPodere = 10000, .rame100g = 20},
       5, 5, 0, 0, 0, 1000},
      {"planned keeps the whole", {.qtaTotale = 6, .areaMostrata = 20000, .areaPodere = 0, .programmato = true,
                                   .costoTotale = 12, .rame100g = 10},
       6, 3, 12, 12, 0, 600},
      {"estate without area", {.qtaTotale = 5, .areaMostrata = 10000, .areaPodere = 0, .costoTotale = 9, .rame100g = 20},
       0, 5, 0, 0, 0, 0},
      {"nothing shown", {.qtaTotale = 5, .areaMostrata = 0, .areaPodere = 0, .costoTotale = 9}, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : casi) {
    const QuoteRigaOut o = QuoteRiga(c.in);
    EXPECT_DOUBLE_EQ(o.qtaTot, c.qtaTot) << c.caso;
    EXPECT_DOUBLE_EQ(o.qtaHa, c.qtaHa) << c.caso;
    EXPECT_DOUBLE_EQ(o.costo, c.costo) << c.caso;
    EXPECT_DOUBLE_EQ(o.prezzo, c.prezzo) << c.caso;
    EXPECT_DOUBLE_EQ(o.filari, c.filari) << c.caso;
    EXPECT_DOUBLE_EQ(o.grRame, c.rame) << c.caso;
  }
}

// The text gives plots ticked and plots in all; a ticked count above the total, as 5 of 4, still
// reads TUTTI.
TEST(TrattamentiRules, PlotsTextAndExactEstate) {
  EXPECT_EQ(s(TestoTuttiApz(4, 4)), "TUTTI-4-4");
  EXPECT_EQ(s(TestoTuttiApz(3, 4)), "PARZIALE-3-4");
  EXPECT_EQ(s(TestoTuttiApz(5, 4)), "TUTTI-5-4");
  struct {
    const char* ids;
    int podere;
    bool in;
  } casi[] = {{"0012", 12, true},  {"0112", 12, false}, {"12", 12, true},         {"0012,0112", 112, true},
              {"0120", 12, false}, {"", 12, false},     {"\"0012\",\"0014\"", 14, true}, {"00012", 12, true}};
  // Ids are compared whole and as numbers. Searching for "12" as text would wrongly find it inside
  // "0112" and "0120"; leading zeros and quotes make no difference. The duplicate check on saving
  // relies on this distinction between estates 12 and 112.
  for (const auto& c : casi) EXPECT_EQ(ContienePodere(c.ids, c.podere), c.in) << c.ids << " " << c.podere;
}

// The three names come in one string split by |, in the order in which the planned row stores
// them: PDF_HA_ATR, PDF_ATR_HA, PDF_QTA_LUOGO. Account and id are padded to four digits.
TEST(TrattamentiRules, DosageSheetNamesOfAPlannedGroup) {
  EXPECT_EQ(s(getBuildnameDosaggiPDF(100, {2021, 6, 15}, 901)),
            "0100.2021.06.15.0901.ha_atr.pdf|0100.2021.06.15.0901.atr_ha.pdf|0100.2021.06.15.0901.qta_lu.pdf");
}

// Here the dose per hectare leads: 3 on 2.5 ha is 7.5, at 2 per unit costs 15, and 16.5 with the
// markup. Row length scales with the area, 9000 x 25000 / 30000 = 7500 m, which at 5 km/h takes
// 1.5 hours. Copper scales from the planned area, 1000 x 5000 / 10000 = 500. A zero speed, shown
// area or planned area gives 0 instead of a division by zero.
TEST(TrattamentiRules, PlannedRowScaledToTheTreatedArea) {
  struct {
    const char* caso;
    ConfermaRigaIn in;
    double qtaTot, costo, prezzo, filari, ore, rame;
  } casi[] = {
      {"3 per ha on 2,5 ha", {.qtaHa = 3, .costoUm = 2, .ricarico = 10, .area = 25000, .areaMostrata = 30000,
                              .filariMostrati = 9000, .velocita = 5, .grRame = 0, .superficieProg = 10000},
       7.5, 15, 16.5, 7500, 1.5, 0},
      {"speed 0 gives no hours", {.qtaHa = 3, .costoUm = 2, .area = 10000, .areaMostrata = 10000, .filariMostrati = 3100},
       3, 6, 6, 3100, 0, 0},
      {"area shown 0", {.qtaHa = 3, .costoUm = 2, .area = 0, .areaMostrata = 0, .filariMostrati = 3100, .velocita = 5},
       0, 0, 0, 0, 0, 0},
      {"copper scaled", {.qtaHa = 1, .area = 5000, .grRame = 1000, .superficieProg = 10000}, 0.5, 0, 0, 0, 0, 500},
      {"copper of a planned row without area", {.qtaHa = 1, .area = 5000, .grRame = 1000, .superficieProg = 0},
       0.5, 0, 0, 0, 0, 0},
  };
  for (const auto& c : casi) {
    const ConfermaRigaOut o = ConfermaRiga(c.in);
    EXPECT_DOUBLE_EQ(o.qtaTot, c.qtaTot) << c.caso;
    EXPECT_DOUBLE_EQ(o.costo, c.costo) << c.caso;
    EXPECT_DOUBLE_EQ(o.prezzo, c.prezzo) << c.caso;
    EXPECT_DOUBLE_EQ(o.filari, c.filari) << c.caso;
    EXPECT_DOUBLE_EQ(o.ore, c.ore) << c.caso;
    EXPECT_DOUBLE_EQ(o.grRame, c.rame) << c.caso;
  }
}

}  // namespace

// What the editor stores from its bars and lists: a row holding anything else
// is named field by field; a stored percentage opens on the bar held within it.
TEST(TrattamentiRules, ValuesOffTheBarsAndListsAreNamed) {
  // A row that passes, from which each case below spoils one field, so exactly one line is
  // expected back. Its note is at the limit of 27 characters, and the two spaces in "AREA  NON
  // BUFFER" are part of the value: with a single space it is refused.
  const ValoriTrattamento buona{.fatto = true, .fito = true, .ferti = false, .percFito = 62.5, .acqua = 100,
                                .velocita = 6, .vegetazione = "100", .condizioniClima = "SOLEGGIATO",
                                .tipoSuperficie = "AREA  NON BUFFER", .tuttiApz = "PARZIALE-1-2", .fitoFerti = "FITO",
                                .note = "CTR KO - QTA NV", .note2 = QString(27, 'X')};
  EXPECT_EQ(s(ValoriTrattamentoNonAmmessi(buona)), "");
  struct {
    // The product percentage has two separate limits with their own messages: it must be above 0
    // and not above 100, so fractions below 1 are not ruled out by the first. Water and speed
    // start at 1.
    std::function<void(ValoriTrattamento&)> cambia;
    const char* riga;
  } casi[] = {
      {[](auto& v) { v.acqua = 400; }, "- % Acqua: 400 non è tra 1 e 100\r\n"},
      {[](auto& v) { v.acqua = 0; }, "- % Acqua: 0 non è tra 1 e 100\r\n"},
      {[](auto& v) { v.velocita = 100.5; }, "- % Velocità: 100,5 non è tra 1 e 100\r\n"},
      {[](auto& v) { v.percFito = 0; }, "- % Prodotto: 0 non è maggiore di 0\r\n"},
      {[](auto& v) { v.percFito = 100.01; }, "- % Prodotto: 100,01 non è tra 0 e 100\r\n"},
      {[](auto& v) { v.vegetazione = "50"; }, "- % Prodotto (vegetazione): \"50\" non è tra i valori ammessi\r\n"},
      {[](auto& v) { v.condizioniClima = "PIOVOSO"; }, "- Condizioni Climatiche: \"PIOVOSO\" non è tra i valori ammessi\r\n"},
      {[](auto& v) { v.tipoSuperficie = "AREA NON BUFFER"; }, "- Tipo Superficie: \"AREA NON BUFFER\" non è tra i valori ammessi\r\n"},
      {[](auto& v) { v.fitoFerti = "FERTI"; }, "- Fito/Ferti: \"FERTI\" non è tra i valori ammessi\r\n"},
      {[](auto& v) { v.tuttiApz = "TUTTI-1-2"; }, "- Appezzamenti: \"TUTTI-1-2\" non è un conteggio valido\r\n"},
      {[](auto& v) { v.note = "OK"; }, "- Esito Controlli: \"OK\" non è un esito dei controlli\r\n"},
      {[](auto& v) { v.note2 = QString(28, 'X'); }, "- Note: massimo 27 caratteri\r\n"},
      {[](auto& v) { v.ferti = true; }, "- Prodotto: serve un fitofarmaco oppure un fertilizzante\r\n"},
  };
  for (const auto& c : casi) {
    ValoriTrattamento v = buona;
    c.cambia(v);
    EXPECT_EQ(s(ValoriTrattamentoNonAmmessi(v)), c.riga);
  }
  // A planned row has no weather, area count or kind of its own.
  ValoriTrattamento programmato = buona;
  programmato.fatto = false;
  programmato.condizioniClima = programmato.tuttiApz = programmato.fitoFerti = "";
  EXPECT_EQ(s(ValoriTrattamentoNonAmmessi(programmato)), "");
  // Opening a stored value is lenient where saving is strict: the bar rounds to a whole number and
  // stays between 1 and 100, so 62.5 shows as 63, 400 as 100, and both 0 and -3 as 1.
  for (auto [stored, bar] : {std::pair{400.0, 100}, {0.0, 1}, {62.5, 63}, {-3.0, 1}, {100.0, 100}})
    EXPECT_EQ(ValoreBarra(stored), bar) << stored;
}
