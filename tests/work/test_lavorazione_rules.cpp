// Rules of the work editor: texts of the modes, the period, the missing items
// before an insert, when the tractor picker opens, the plot coverage, the
// next group code, the id lists and the summaries of busy resources.
#include <gtest/gtest.h>

#include <functional>

#include "LavorazioneRules.h"

namespace {

TEST(LavorazioneRules, TextsOfEachMode) {
  const struct {
    const char *stato, *table, *button, *status, *label, *preset;
    bool insert;
  } cases[] = {
      {"INSERIMENTO LAVO PROG", "LAVORAZIONI_PROG", "INSERISCI LAVO PROG.", "LAV.PROG. NON INSERITA",
       "DATA PREVISTA PER LAVORO", "", true},
      {"INSERIMENTO LAVO", "LAVORAZIONI", "INSERISCI LAVORAZIONE", "LAV. NON INSERITA", "DATA LAVORO", "", true},
      {"INSERIMENTO FITO", "LAVORAZIONI", "INSERISCI LAVORAZIONE", "LAV. NON INSERITA", "DATA LAVORO", "TRATTAMENTO",
       true},
      {"INSERIMENTO FERTI", "LAVORAZIONI", "INSERISCI LAVORAZIONE", "LAV. NON INSERITA", "DATA LAVORO",
       "CONCIMAZIONE", true},
      {"MODIFICA LAVO PROG", "LAVORAZIONI_PROG", "APPLICA MODIFICHE", "MOD. NON ANCORA APP.", "DATA LAVORO", "",
       false},
  };
  for (const auto& c : cases) {
    const LavorazioneMode m = LavorazioneModeOf(c.stato);
    EXPECT_EQ(m.insert, c.insert) << c.stato;
    EXPECT_EQ(m.workTable, c.table) << c.stato;
    EXPECT_EQ(m.buttonCaption, c.button) << c.stato;
    EXPECT_EQ(m.status, c.status) << c.stato;
    EXPECT_EQ(m.dateLabel, c.label) << c.stato;
    EXPECT_EQ(m.tipoLavoPreset, c.preset) << c.stato;
  }
}

TEST(LavorazioneRules, PeriodAndWrongOrder) {
  const QDate today(2026, 6, 10);
  const struct {
    QDate da, a;
    bool ok;
    QDate wantDa, wantA;
    int gg;
  } cases[] = {{{2026, 6, 3}, {2026, 6, 5}, true, {2026, 6, 3}, {2026, 6, 5}, 3},
               {{2026, 6, 5}, {2026, 6, 5}, true, {2026, 6, 5}, {2026, 6, 5}, 1},
               {{2026, 6, 5}, {2026, 6, 3}, false, today, today, 1},
               {{2026, 12, 31}, {2027, 1, 1}, true, {2026, 12, 31}, {2027, 1, 1}, 2}};
  for (const auto& c : cases) {
    const Periodo p = CheckPeriodo(c.da, c.a, today);
    EXPECT_EQ(p.ok, c.ok) << c.da.toString().toStdString();
    EXPECT_EQ(p.da, c.wantDa);
    EXPECT_EQ(p.a, c.wantA);
    EXPECT_EQ(p.gg, c.gg);
  }
}

LavoChoice complete() {
  LavoChoice c;
  c.azChe = c.azDove = c.coltura = c.tipoLavo = true;
  c.nOp = 1;
  c.plots = 2;
  return c;
}

TEST(LavorazioneRules, MissingItemsBeforeAnInsert) {
  const struct {
    const char* what;
    std::function<void(LavoChoice&)> change;
    const char* missing;
  } cases[] = {
      {"complete", [](LavoChoice&) {}, ""},
      {"nothing chosen", [](LavoChoice& c) { c = LavoChoice(); },
       "- Azienda che Esegue i Lavori\r\n- Azienda per cui eseguire i Lavori\r\n- Coltura soggetta a Lavorazione\r\n"
       "- Tipo Lavorazione\r\n- Operatore\r\n- Quali APPEZZAMENTI vuoi Lavorare\r\n"},
      {"no plot", [](LavoChoice& c) { c.plots = 0; }, "- Quali APPEZZAMENTI vuoi Lavorare\r\n"},
      {"equipment needed", [](LavoChoice& c) { c.needsAtr = true; }, "- Attrezzatura\r\n"},
      {"tractor needed", [](LavoChoice& c) { c.needsTr = true; }, "- Trattore\r\n"},
      {"2 operators 1 tractor",
       [](LavoChoice& c) {
         c.needsTr = c.needsAtr = true;
         c.nOp = 2;
         c.nTr = 1;
         c.nAtr = 1;
       },
       "- N. Operatori <> N. Trattrici\r\n"},
      {"2 tractors 1 equipment",
       [](LavoChoice& c) {
         c.needsTr = c.needsAtr = true;
         c.nOp = 2;
         c.nTr = 2;
         c.nAtr = 1;
       },
       "- N. Attrezzature < N. Trattrici\r\n"},
      // A type that needs a tractor but no equipment is complete with one tractor per operator.
      {"tractor without equipment",
       [](LavoChoice& c) {
         c.needsTr = true;
         c.nTr = 1;
       },
       ""},
      {"tractor without equipment, 2 operators",
       [](LavoChoice& c) {
         c.needsTr = true;
         c.nOp = 2;
         c.nTr = 1;
       },
       "- N. Operatori <> N. Trattrici\r\n"},
  };
  for (const auto& c : cases) {
    LavoChoice ch = complete();
    c.change(ch);
    EXPECT_EQ(MissingItems(ch), c.missing) << c.what;
  }
}

TEST(LavorazioneRules, TractorPickerOpensAlsoWhenNoEquipmentIsNeeded) {
  const struct {
    bool needsTr, needsAtr;
    int nOp, nAtr;
    bool shown;
  } cases[] = {{true, false, 1, 0, true},  // a type needing only a tractor can be entered
               {true, true, 1, 0, false},  {true, true, 1, 1, true},
               {true, true, 0, 1, false},  {false, false, 1, 0, false}};
  for (const auto& c : cases) {
    LavoChoice ch = complete();
    ch.needsTr = c.needsTr;
    ch.needsAtr = c.needsAtr;
    ch.nOp = c.nOp;
    ch.nAtr = c.nAtr;
    EXPECT_EQ(ShowTractorPicker(ch), c.shown) << c.needsTr << c.needsAtr << c.nOp << c.nAtr;
  }
  LavoChoice noCrop = complete();
  noCrop.needsTr = true;
  noCrop.coltura = false;
  EXPECT_FALSE(ShowTractorPicker(noCrop));
}

TEST(LavorazioneRules, PlotCoverageGroupCodeAndIds) {
  EXPECT_EQ(TuttiApz(5, 5), "TUTTI-5-5");
  EXPECT_EQ(TuttiApz(3, 5), "PARZIALE-3-5");
  EXPECT_EQ(TuttiApz(6, 5), std::nullopt);
  const char* codes[][2] = {{"L000012", "L000013"}, {"L000999", "L001000"}, {"L009999", "L0010000"}, {"", "L000001"}};
  for (const auto& c : codes) EXPECT_EQ(NextGroupCode(c[0]), c[1]) << c[0];
  EXPECT_EQ(IdsText({3, 7}), "0003,0007");
  EXPECT_EQ(IdsText({}), "");
  EXPECT_EQ(IdsOf("0003,0007"), (QList<int>{3, 7}));
  EXPECT_EQ(IdsOf("0012-Rossi, x,,0004"), (QList<int>{12, 4}));
  EXPECT_EQ(IdsOf("5"), QList<int>{5});
}

TEST(LavorazioneRules, CapacityWarningAndBusySummary) {
  EXPECT_TRUE(CapacitaDiverse(true, {1000, 1500}));
  EXPECT_FALSE(CapacitaDiverse(true, {1000, 1000}));
  EXPECT_FALSE(CapacitaDiverse(false, {1000, 1500}));
  EXPECT_FALSE(CapacitaDiverse(true, {1000}));
  const QDate d(2026, 6, 3);
  EXPECT_EQ(RisorseNonDisponibili(d, 0, false, 0, false, 0),
            "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 03/06/2026\r\n\r\n"
            " - OPERATORI   : 0\r\n\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.");
  EXPECT_EQ(RisorseNonDisponibili(d, 2, true, 0, true, 1),
            "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 03/06/2026\r\n\r\n"
            " - OPERATORI   : 2\r\n - ATTREZZATURA: 0\r\n - TRATTRICI   : 1\r\n"
            "\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.");
}

}  // namespace
