// Rules of the planned-treatments list and of the needs simulator.
#include <gtest/gtest.h>

#include "DbQuery.h"
#include "FilterExpr.h"
#include "QdcProgRules.h"

namespace {

// One selection is turned into two forms that must mean the same: a filter text with the values
// written in, and an SQL condition with named parameters. The filter starts with TRUE so that each
// condition can simply be appended with AND.
TEST(TpFilterRules, EachControlGivesItsConditionOnBothForms) {
  struct Case {
    const char* what;
    TpSelezione sel;
    QString filter;  // after "TRUE "
    QString where;
    QVariantMap params;
  };
  // Starts from a default selection and sets just the fields under test, so a case shows the
  // effect of one control.
  auto sel = [](auto fill) {
    TpSelezione s;
    fill(s);
    return s;
  };
  // Codes are read from the digits before the first hyphen: 0007-VIGNA-NORD gives 7. The entry for
  // every model adds nothing, while a crop without a code gives FALSE, so the list is empty rather
  // than unfiltered. The year is matched as text in the filter but as the number 2021 in SQL.
  const Case cases[] = {
      {"nothing", {}, "", "", {}},
      {"every model", sel([](TpSelezione& s) { s.modello = "TUTTI TR PROGR."; }), "", "", {}},
      {"model", sel([](TpSelezione& s) { s.modello = "0007-VIGNA-NORD"; }), " AND TIPO_TRATTAMENTO = 7",
       " AND TIPO_TRATTAMENTO = :TP_MOD", {{"TP_MOD", 7}}},
      {"fertiliser", sel([](TpSelezione& s) {
         // Key 10012 comes out as 12, which is 10000 less, and is compared with FERTILIZZANTE. The
         // product case below keeps its key 5 and uses FITOFARMACO.
         s.prodottoKey = 10012;
         s.prodottoText = "UREA (FE)";
       }),
       " AND FERTILIZZANTE = 12", " AND FERTILIZZANTE = :TP_PROD", {{"TP_PROD", 12}}},
      {"product", sel([](TpSelezione& s) {
         s.prodottoKey = 5;
         s.prodottoText = "ZOLFO (FI)";
       }),
       " AND FITOFARMACO = 5", " AND FITOFARMACO = :TP_PROD", {{"TP_PROD", 5}}},
      {"adversity with apostrophe", sel([](TpSelezione& s) { s.avversita = "PERONOSPORA D'ESTATE"; }),
       " AND AVVERSITA = 'PERONOSPORA D''ESTATE'", " AND AVVERSITA = :TP_AVV",
       {{"TP_AVV", "PERONOSPORA D'ESTATE"}}},
      {"substance with percent", sel([](TpSelezione& s) { s.principioAttivo = "RAME 20%"; }),
       " AND PRINCIPIO_ATTIVO = 'RAME 20%'", " AND PRINCIPIO_ATTIVO = :TP_PA", {{"TP_PA", "RAME 20%"}}},
      {"crop", sel([](TpSelezione& s) { s.coltura = "0003-VITE"; }), " AND TIPO_COLTURA = 3",
       " AND TIPO_COLTURA = :TP_TC", {{"TP_TC", 3}}},
      {"crop without code", sel([](TpSelezione& s) { s.coltura = "VITE"; }), " AND FALSE", " AND FALSE", {}},
      {"year", sel([](TpSelezione& s) { s.anno = "2021"; }), " AND DATA LIKE '%2021%'",
       " AND EXTRACT(YEAR FROM DATA) = :TP_ANNO", {{"TP_ANNO", 2021}}},
      {"month", sel([](TpSelezione& s) { s.mese = "GIUGNO"; }), " AND MESE = 'GIUGNO'", " AND MESE = :TP_MESE",
       {{"TP_MESE", "GIUGNO"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TpFilter(c.sel), "TRUE " + c.filter);
    // The FALSE condition of a crop without code counts as a filter too; the choice of every model
    // does not.
    EXPECT_EQ(TpHasFilter(c.sel), !c.filter.isEmpty());
    const SqlCondition w = TpWhere(c.sel);
    EXPECT_EQ(w.text, c.where);
    EXPECT_EQ(w.params, c.params);
  }
}

// Runs the generated text through the real filter parser, to show that the doubled apostrophe is
// read back as one and that the percent sign is no wildcard.
TEST(TpFilterRules, ApostropheAndPercentMatchLiterallyInTheClientFilter) {
  TpSelezione s;
  s.avversita = "PERONOSPORA D'ESTATE";
  s.principioAttivo = "RAME 20%";
  plat::FilterExpression f;
  QString err;
  ASSERT_TRUE(f.parse(TpFilter(s), &err)) << err.toStdString();
  // bind fixes the column order, and the values passed to matches must follow it.
  ASSERT_TRUE(f.bind({"AVVERSITA", "PRINCIPIO_ATTIVO"}, &err)) << err.toStdString();
  EXPECT_TRUE(f.matches({"PERONOSPORA D'ESTATE", "RAME 20%"}));
  // RAME 2000 would pass if the percent sign in RAME 20% were taken as a wildcard.
  EXPECT_FALSE(f.matches({"PERONOSPORA D'ESTATE", "RAME 2000"}));
  EXPECT_FALSE(f.matches({"PERONOSPORA", "RAME 20%"}));
}

TEST(TpNoteRules, TheDeletionTraceIsAppendedWithinTheColumn) {
  const QDate d(2021, 6, 15);
  EXPECT_EQ(TpNotaAnnullata("VISTO", d, 41, "ZOLFO", "VIGNA", 1000), "VISTO  ANN. 15.06.2021 TP 41 FITO ZOLFO AZ. VIGNA");
  // The two spaces before the trace stay even when the note was empty.
  EXPECT_EQ(TpNotaAnnullata({}, d, 41, "ZOLFO", "VIGNA", 1000), "  ANN. 15.06.2021 TP 41 FITO ZOLFO AZ. VIGNA");
  // A full note gives way to the trace, which is kept whole.
  const QString piena(1000, 'x');
  // The trace is 44 characters long with its leading spaces, so 956 characters of the old note
  // remain in a column of 1000.
  const QString n = TpNotaAnnullata(piena, d, 41, "ZOLFO", "VIGNA", 1000);
  EXPECT_EQ(n.size(), 1000);
  EXPECT_TRUE(n.endsWith("  ANN. 15.06.2021 TP 41 FITO ZOLFO AZ. VIGNA"));
  EXPECT_TRUE(n.startsWith("xxx"));
  // Here the trace alone is longer than the column; the result is still cut to the limit of 20.
  EXPECT_EQ(TpNotaAnnullata("abc", d, 1, QString(50, 'P'), "A", 20).size(), 20);
}

TEST(SimRules, CoverageAndChosenNames) {
  struct Case {
    int chosen, total;
    QStringList names;
    QString coverage, shown;
  };
  // Choosing as many as exist, or more, counts as TUTTI. With none chosen the coverage is
  // PARZIALE-0-2, yet the names read TUTTI, because no choice means no restriction. Double quotes
  // in a name become spaces.
  const Case cases[] = {
      {2, 2, {"NORD", "SUD"}, "TUTTI-2-2", "TUTTI"},
      {1, 2, {"NORD \"A\""}, "PARZIALE-1-2", "NORD  A "},
      {2, 3, {"NORD", "SUD"}, "PARZIALE-2-3", "NORD,SUD"},
      {0, 2, {}, "PARZIALE-0-2", "TUTTI"},
      {3, 2, {"A", "B", "C"}, "TUTTI-3-2", "TUTTI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coverage.toStdString());
    EXPECT_EQ(SimCopertura(c.chosen, c.total), c.coverage);
    EXPECT_EQ(SimNomiScelti(c.coverage, c.chosen, c.names), c.shown);
  }
}

TEST(SimRules, MissingChoicesTitlesAndNames) {
  // The first two flags say that a choice was made, so false adds a line; the third works the
  // other way round, and true adds the contractor's line.
  EXPECT_EQ(SimMancanti(true, true, false), "");
  EXPECT_EQ(SimMancanti(false, false, false), "- Azienda\r\n- Appezzamenti\r\n");
  EXPECT_EQ(SimMancanti(true, false, true), "- Appezzamenti\r\n- Azienda TERZISTA\r\n");
  EXPECT_EQ(QString(kSimMancantiTitolo), "Per procedere sono devi completare con\r\n");
  const QDate d(2021, 6, 15);
  EXPECT_EQ(SimTitolo(SimPeriodo::Giorno, d), "GIORNO 15.06.2021");
  EXPECT_EQ(SimTitolo(SimPeriodo::Mese, d), "MESE DI 6");
  EXPECT_EQ(SimTitolo(SimPeriodo::Anno, d), "ANNO 2021");
  // Takes the part between the first and second hyphen, in capitals, so a name that itself has a
  // hyphen is shortened: Rossi-Bianchi gives ROSSI.
  EXPECT_EQ(SimNomeAzienda("0012-Rossi-Bianchi"), "ROSSI");
  EXPECT_EQ(SimNomeAzienda("0012-Verdi"), "VERDI");
  // Dots and commas are both dropped as thousands separators, so 25.000 is 25000 and not 25. An
  // empty label gives 0.
  EXPECT_DOUBLE_EQ(SuperficieDaEtichetta("25.000"), 25000);
  EXPECT_DOUBLE_EQ(SuperficieDaEtichetta("1,234,567"), 1234567);
  EXPECT_DOUBLE_EQ(SuperficieDaEtichetta(""), 0);
}

TEST(SimRules, OrderQuantitiesNeverGoBelowZero) {
  struct Case {
    double qtaHa, ha, stock, cost;
    double need, order, total;
  };
  // Need is quantity per hectare times hectares, and the order is need less stock, not below 0.
  // First row: 2.0 x 2.5 = 5, less 1 = 4, and 4 x 3.333 = 13.332 is rounded to 13.33. A negative
  // stock raises the order: 1 + 2 = 3, and 3 x 1.005 = 3.015 becomes 3.02.
  const Case cases[] = {
      {2.0, 2.5, 1.0, 3.333, 5.0, 4.0, 13.33},
      {2.0, 2.5, 9.0, 3.0, 5.0, 0.0, 0.0},
      {2.0, 2.5, 5.0, 3.0, 5.0, 0.0, 0.0},
      {1.0, 1.0, -2.0, 1.005, 1.0, 3.0, 3.02},
  };
  for (const Case& c : cases) {
    const SimTerzista t = SimCalcoloTerzista(c.qtaHa, c.ha, c.stock, c.cost);
    EXPECT_DOUBLE_EQ(t.fabbisogno, c.need);
    EXPECT_DOUBLE_EQ(t.daOrdinare, c.order);
    EXPECT_NEAR(t.costo, c.total, 1e-9);
    // The separate order function must agree with the contractor's calculation for the same need
    // and stock.
    EXPECT_DOUBLE_EQ(SimDaOrdinare(c.need, c.stock), c.order);
  }
}

TEST(SimRules, ChartBarsLeaveAGapBetweenProducts) {
  // Each product gives three bars: its two amounts, then the second less the first, so 5 and 8
  // give 3, and 4 and 1 give -3. Only the first word of the name is kept.
  const QList<SimBarra> b = SimBarre({{"ZOLFO VENTILATO", 5, 8}, {"RAME", 4, 1}});
  ASSERT_EQ(b.size(), 6);
  // Levels start at 3 and skip two between products, from 5 to 8, while the ids run on without a
  // gap.
  const int levels[] = {3, 4, 5, 8, 9, 10};
  const char* names[] = {"ZOLFO(N)", "ZOLFO(M)", "ZOLFO(D)", "RAME(N)", "RAME(M)", "RAME(D)"};
  const double values[] = {5, 8, 3, 4, 1, -3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(b[i].id, i + 1);
    EXPECT_EQ(b[i].livello, levels[i]);
    EXPECT_EQ(b[i].nome, names[i]);
    EXPECT_DOUBLE_EQ(b[i].valore, values[i]);
  }
  // One negative difference is enough to fail, here RAME with -3; a difference of 0, as in the
  // next line, still passes.
  EXPECT_FALSE(SimBarreOk(b));
  EXPECT_TRUE(SimBarreOk(SimBarre({{"ZOLFO", 5, 8}, {"RAME", 1, 1}})));
}

TEST(SimRules, ARowsProductIsItsPlantProtectionProductOrElseItsFertiliser) {
  // This row also names fertiliser 9, which must be ignored because a plant protection product is
  // present.
  const QVariantMap fito{{"FITOFARMACO", 7},  {"F_DESC", "RAME"},     {"F_UM", "KG"},  {"F_COSTO", 2.5},
                         {"F_DOSE", 3.0},     {"AVVERSITA", "PERONOSPORA"}, {"QTA_HA", 1.5},
                         {"FERTILIZZANTE", 9}, {"FE_DESC", "UREA"}};
  // With no FITOFARMACO the FE_ fields are used, and the row's own adversity X is replaced by the
  // word FERTILIZZANTE.
  const QVariantMap ferti{{"FITOFARMACO", QVariant()}, {"FERTILIZZANTE", 9}, {"FE_DESC", "UREA"}, {"FE_UM", "Q"},
                          {"FE_COSTO", 40.0},          {"FE_DOSE", 2.0},     {"AVVERSITA", "X"}, {"QTA_HA", 0.5}};
  struct Case {
    QVariantMap row;
    QString kind, nome, um, avversita;
    int id;
    double costo, dose, qtaHa;
  };
  const Case cases[] = {
      {fito, "FITO", "RAME", "KG", "PERONOSPORA", 7, 2.5, 3.0, 1.5},
      {ferti, "FERTI", "UREA", "Q", "FERTILIZZANTE", 9, 40.0, 2.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.toStdString());
    const SimProdottoRiga p = SimProdottoDellaRiga(c.row);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.id, c.id);
    EXPECT_EQ(p.nome, c.nome);
    EXPECT_EQ(p.um, c.um);
    EXPECT_EQ(p.avversita, c.avversita);
    EXPECT_DOUBLE_EQ(p.costo, c.costo);
    EXPECT_DOUBLE_EQ(p.doseMax.toDouble(), c.dose);
    EXPECT_DOUBLE_EQ(p.qtaHa, c.qtaHa);
  }
  // Spaces are trimmed, and pieces that are empty or not numbers are dropped. SimListaIds writes
  // the list back without spaces.
  EXPECT_EQ(SimIdsDaTesto(" 3, x,,12 "), QList<int>({3, 12}));
  EXPECT_EQ(SimListaIds({3, 12}), "3,12");
}

TEST(SimRules, FitoAppoRowCarriesTheContractorOnlyInItsModes) {
  SimFattoria f;
  f.id = 2;
  f.nome = "DUE";
  f.ettari = 2.0;
  f.poderi = {21};
  f.nPoderi = 2;
  f.appezzamenti = {31, 32};
  f.nAppezza = 2;
  f.nomiPoderi = {"NORD"};
  SimProdottoRiga p;
  p.id = 7;
  p.costo = 3.0;
  p.qtaHa = 1.5;
  // The contractor's figures use 4 hectares, unlike the farm's own 2: need 6, order 5. The loop
  // checks only whether such totals are present, not their amounts.
  const SimTerzista t = SimCalcoloTerzista(1.5, 4.0, 1.0, 3.0);
  struct Case {
    QString modo;
    bool terzista;
    QVariant azienda, nome;
  };
  // The contractor's id is filled only in TERZISTA mode, and TUTTI MAG gives a fixed name without
  // an id. The last case shows that the totals follow the flag alone: they are set although mode
  // AZIENDA names no contractor.
  const Case cases[] = {
      {"AZIENDA", false, {}, {}},
      {"TERZISTA", true, 5, "MAG CINQUE"},
      {"TUTTI MAG", true, {}, "TUTTE LE AZIENDE"},
      {"AZIENDA", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modo.toStdString() + (c.terzista ? " terzista" : ""));
    SimScelte s;
    s.modo = c.modo;
    s.terzista = c.terzista;
    s.magazzino = 5;
    s.magNome = "MAG CINQUE";
    const QVariantMap v = SimRigaFitoAppo(s, {{"DATA", QDate(2021, 6, 15)}}, p, f, 1.0, t, 13.5);
    EXPECT_EQ(v.value("AZIENDA_TERZISTA"), c.azienda);
    EXPECT_EQ(v.value("AZIENDA_TERZISTA_NOME"), c.nome);
    EXPECT_EQ(v.value("QTA_TOT_TERZ").isNull(), !c.terzista);
    EXPECT_EQ(v.value("COSTO_TOT_ORD_TERZ").isNull(), !c.terzista);
    // Need over the farm's own hectares, against its stock.
    EXPECT_DOUBLE_EQ(v.value("QTA_TOT").toDouble(), 3.0);
    // 1.5 x 2.0 hectares is a need of 3, less the stock of 1 leaves 2 to order, and at a cost of 3
    // that is worth 6.
    EXPECT_DOUBLE_EQ(v.value("QTA_DA_ORDINARE").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(v.value("VALORE_ORDINE").toDouble(), 6.0);
    // One of two poderi is chosen, so the name NORD is listed; both appezzamenti are chosen, so
    // TUTTI stands in place of names.
    EXPECT_EQ(v.value("TUTTI_POD").toString(), "PARZIALE-1-2");
    EXPECT_EQ(v.value("PODERI_NOMI").toString(), "NORD");
    EXPECT_EQ(v.value("APPEZZA_NOMI").toString(), "TUTTI");
    EXPECT_EQ(v.value("APPEZZAMENTI_IDS").toString(), "31,32");
    EXPECT_TRUE(v.value("LUOGHI_IDS").isNull());
  }
}

TEST(SimRules, ChartLabelsRepeatedNamesKeepTheirLevel) {
  struct Case {
    QStringList names;
    QStringList labels;
  };
  // The first use of a name stays as it is and repeats are numbered from 2. Each bar keeps its own
  // label, so position and level still agree.
  const Case cases[] = {
      {{"RAME (N)", "RAME (M)", "RAME (D)"}, {"RAME (N)", "RAME (M)", "RAME (D)"}},
      {{"ZOLFO (N)", "ZOLFO (N)", "ZOLFO (N)"}, {"ZOLFO (N)", "ZOLFO (N) 2", "ZOLFO (N) 3"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    QList<SimBarra> barre;
    for (int i = 0; i < c.names.size(); ++i) barre.append({i + 1, i + 1, c.names[i], 0});
    EXPECT_EQ(SimEtichette(barre), c.labels);
  }
}

}  // namespace
