// Rules of the work editor: texts of the modes, the period, the missing items
// before an insert, when the tractor picker opens, the plot coverage, the
// next group code, the id lists and the summaries of busy resources.
#include <gtest/gtest.h>

#include <QVariant>
#include <functional>
#include <iterator>

#include "LavorazioneRules.h"

namespace {

using namespace lavorazione;

// The state text alone decides everything here. INSERIMENTO LAVO, FITO and FERTI share table,
// caption, status and label, and differ only in the preset work type. The date label does not
// follow from the table: MODIFICA LAVO PROG works on LAVORAZIONI_PROG like INSERIMENTO LAVO PROG,
// yet is labelled DATA LAVORO.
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

// The day count includes both ends: 3 to 5 June is 3 days, 5 to 5 June is 1, and 31 December to 1
// January is 2. A reversed period is not swapped: both dates fall back to the given today, so the
// count becomes 1 and the caller still gets a usable period beside ok = false.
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
  // The refusal names the fields as the window captions them.
  const struct {
    // The text is built from the captions passed in, so it follows whichever window asks. A null
    // date is told by its own field as "senza data", and the order of the two dates is then not
    // mentioned.
    QDate da, a;
    QString want;
  } told[] = {{{2099, 12, 31}, {2026, 12, 22}, "Data incongruente\r\nDA DATA 31/12/2099 è dopo A DATA 22/12/2026"},
              {{}, {2026, 12, 22}, "Data incongruente\r\nDA DATA senza data"},
              {{2026, 12, 22}, {}, "Data incongruente\r\nA DATA senza data"}};
  for (const auto& c : told) EXPECT_EQ(PeriodoIncongruente("DA DATA", c.da, "A DATA", c.a), c.want);
}

// The baseline of the cases below: everything chosen, one operator, two plots, and no need of
// tractor or equipment. Each case changes one aspect of it, so an expected text shows the effect
// of that change alone.
LavoChoice complete() {
  LavoChoice c;
  c.azChe = c.azDove = c.coltura = c.tipoLavo = true;
  c.nOp = 1;
  c.plots = 2;
  return c;
}

TEST(LavorazioneRules, MissingItemsBeforeAnInsert) {
  // The missing items come in a fixed order, each as a dash line closed by CRLF, and an empty text
  // means that the insert may go on. With nothing chosen, equipment and tractor are not listed,
  // because a default LavoChoice does not need them.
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
         // Two operators against one tractor break the first count rule. The second rule holds, as
         // one piece of equipment is not fewer than one tractor, so a single line is expected.
         c.needsTr = c.needsAtr = true;
         c.nOp = 2;
         c.nTr = 1;
         c.nAtr = 1;
       },
       "- N. Operatori <> N. Trattrici\r\n"},
      {"2 tractors 1 equipment",
       [](LavoChoice& c) {
         // Operators and tractors now match, 2 and 2, but one piece of equipment is fewer than two
         // tractors. Equipment may outnumber tractors, while operators and tractors must be equal.
         c.needsTr = c.needsAtr = true;
         c.nOp = 2;
         c.nTr = 2;
         c.nAtr = 1;
       },
       "- N. Attrezzature < N. Trattrici\r\n"},
      // A type that needs a tractor but no equipment is complete with one tractor per operator.
      {"tractor without equipment",
       [](LavoChoice& c) {
         // Equipment stays at 0 here, which is fewer than the one tractor. The equipment rule must
         // therefore depend on needsAtr, or a type like this could never be entered.
         c.needsTr = true;
         c.nTr = 1;
       },
       ""},
      {"tractor without equipment, 2 operators",
       [](LavoChoice& c) {
         // Dropping the equipment rule does not drop the other one: 2 operators with 1 tractor is
         // still refused.
         c.needsTr = true;
         c.nOp = 2;
         c.nTr = 1;
       },
       "- N. Operatori <> N. Trattrici\r\n"},
  };
  for (const auto& c : cases) {
    // A fresh baseline for every case, so that no change leaks into the next one.
    LavoChoice ch = complete();
    c.change(ch);
    EXPECT_EQ(MissingItems(ch), c.missing) << c.what;
  }
}

// The picker needs a type that wants a tractor, at least one operator and, only if the type wants
// equipment, at least one piece of it. The same conditions make the window reveal its sections one
// after the other.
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
  // Operator, plots and companies are all present, so the missing crop is the one thing that can
  // keep the picker closed.
  LavoChoice noCrop = complete();
  noCrop.needsTr = true;
  noCrop.coltura = false;
  EXPECT_FALSE(ShowTractorPicker(noCrop));
}

// The first number is the ticked plots, the second those that exist. Equal numbers give TUTTI,
// fewer give PARZIALE, and more ticked than existing gives no text at all, which callers must
// handle before they write.
TEST(LavorazioneRules, PlotCoverageGroupCodeAndIds) {
  EXPECT_EQ(TuttiApz(5, 5), "TUTTI-5-5");
  EXPECT_EQ(TuttiApz(3, 5), "PARZIALE-3-5");
  EXPECT_EQ(TuttiApz(6, 5), std::nullopt);
  // The number after "L00" is padded to four digits but not limited to them: 0999 becomes 1000
  // within the same length, while 9999 becomes 10000 and makes the code one character longer. An
  // empty code, as when no work exists yet, starts the series at 1.
  const char* codes[][2] = {{"L000012", "L000013"}, {"L000999", "L001000"}, {"L009999", "L0010000"}, {"", "L000001"}};
  for (const auto& c : codes) EXPECT_EQ(NextGroupCode(c[0]), c[1]) << c[0];
  // Ids are stored padded to four digits and joined by commas. An empty list gives an empty text.
  EXPECT_EQ(IdsText({3, 7}), "0003,0007");
  EXPECT_EQ(IdsText({}), "");
  EXPECT_EQ(IdsOf("0003,0007"), (QList<int>{3, 7}));
  // Reading is more tolerant than writing: a name after the number is ignored, and pieces without
  // a number, such as " x" or the gap between two commas, are dropped. The result can be shorter
  // than the number of pieces.
  EXPECT_EQ(IdsOf("0012-Rossi, x,,0004"), (QList<int>{12, 4}));
  EXPECT_EQ(IdsOf("5"), QList<int>{5});
}

TEST(LavorazioneRules, CapacityWarningAndBusySummary) {
  // A warning needs the first argument true and at least two capacities that differ. Equal
  // capacities, a single one, or a false first argument give none.
  EXPECT_TRUE(CapacitaDiverse(true, {1000, 1500}));
  EXPECT_FALSE(CapacitaDiverse(true, {1000, 1000}));
  EXPECT_FALSE(CapacitaDiverse(false, {1000, 1500}));
  EXPECT_FALSE(CapacitaDiverse(true, {1000}));
  const QDate d(2026, 6, 3);
  // The operator line is written even when the count is 0. The equipment and tractor lines each
  // depend on the flag before their count, so a resource the work does not need is left out and
  // not reported as 0.
  EXPECT_EQ(RisorseNonDisponibili(d, 0, false, 0, false, 0),
            "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 03/06/2026\r\n\r\n"
            " - OPERATORI   : 0\r\n\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.");
  EXPECT_EQ(RisorseNonDisponibili(d, 2, true, 0, true, 1),
            "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 03/06/2026\r\n\r\n"
            " - OPERATORI   : 2\r\n - ATTREZZATURA: 0\r\n - TRATTRICI   : 1\r\n"
            "\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.");
  // With the period looked at, by its fields.
  EXPECT_EQ(RisorseNonDisponibili(QDate(2024, 2, 29), 1, false, 0, false, 0,
                                  PeriodoCampi("DA DATA", QDate(2024, 2, 29), "A DATA", QDate(2026, 12, 22))),
            "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 29/02/2024\r\n\r\n"
            " - OPERATORI   : 1\r\n\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori."
            "\r\nPeriodo richiesto: DA DATA 29/02/2024 - A DATA 22/12/2026");
}

TEST(LavorazioneRules, ItemsOfTheCombosAndLists) {
  // The id is the number before the first dash, with spaces around it allowed: " 0003 -A-B" gives
  // 3. Without digits there, the answer is -1, even when a number follows later, as in "AB-1".
  const struct {
    const char* item;
    int id;
  } items[] = {{"0012-ROSSI", 12}, {"12", 12}, {" 0003 -A-B", 3}, {"", -1}, {"  ", -1}, {"-ROSSI", -1}, {"AB-1", -1}};
  for (const auto& c : items) EXPECT_EQ(IdOfItem(c.item), c.id) << c.item;
  // Unlike IdsOf, this keeps one result per item: "x" yields -1 in its own place, so positions in
  // the result still match positions in the list.
  EXPECT_EQ(IdsOfItems({"0003-A", "x", "0012-B"}), (QList<int>{3, -1, 12}));
  EXPECT_EQ(ResourceItem(7, "IRR MILLE"), "0007-IRR MILLE");
  // Four digits is a minimum width: a longer id is written whole, never cut.
  EXPECT_EQ(ResourceItem(12345, "X"), "12345-X");
  // Plain numbers without padding, in contrast to the stored form of IdsText.
  EXPECT_EQ(IdsCsv({3, 12}), "3,12");
  EXPECT_EQ(IdsCsv({}), "");
  const struct {
    // The value is rounded to a whole number first and grouped with dots afterwards: 999.5 becomes
    // 1000 and so "1.000", which grouping before rounding would miss.
    double v;
    const char* text;
  } sums[] = {{27000.4, "27.000"}, {999.5, "1.000"}, {0, "0"}, {1234567, "1.234.567"}};
  for (const auto& c : sums) EXPECT_EQ(Thousands(c.v), c.text) << c.v;
}

TEST(LavorazioneRules, ColumnsWrittenForAnOperation) {
  // The equipment list and the note are left unset on purpose, to show how an unused resource and
  // an empty note are written.
  LavoEntry e;
  e.code = "L000012";
  e.aziendaChe = 1;
  e.aziendaDove = 2;
  e.tipoColtura = 3;
  e.tipoLavo = 130;
  e.gg = 2;
  e.inserted = QDate(2026, 6, 20);
  e.from = QDate(2026, 6, 21);
  e.operatori = {3, 4};
  e.trattrici = {50};
  e.luoghi = {7};
  e.poderi = {12, 13};
  e.appezzamenti = {21, 22, 24};
  e.tuttiApz = "TUTTI-3-3";
  e.superficie = 27000;
  e.lunghezzaFilari = 1200;
  // Each resource gives two columns from one list, its size and its ids: operators 3 and 4 become
  // OPERATORI 2 and OPERATORE_IDS "0003,0004". An empty list gives 0 and an empty text, except
  // products, whose id text is "0".
  const QVariantMap cols = LavoColumns(e);
  const struct {
    const char* column;
    QVariant value;
  } cases[] = {{"RAGGRUPPAMENTO", "L000012"},   {"AZIENDA_CHE_ESEGUE", 1},    {"AZIENDA", 2},
               {"DATA_INS", QDate(2026, 6, 20)}, {"DATA_ESEC_PREVISTA", QDate(2026, 6, 21)},
               {"GG_PREV", 2},                   {"TIPO_COLTURA", 3},           {"TIPOLAVO", 130},
               {"OPERATORI", 2},                 {"OPERATORE_IDS", "0003,0004"}, {"ATTREZZATURA", 0},
               {"ATTREZZATURA_IDS", ""},         {"TRATTRICE", 1},              {"TRATTRICE_IDS", "0050"},
               {"LUOGHI", 1},                    {"LUOGHI_IDS", "0007"},        {"PODERI", 2},
               {"PODERI_IDS", "0012,0013"},      {"APPEZZAMENTI", 3},           {"APPEZZAMENTI_IDS", "0021,0022,0024"},
               {"PRODOTTI", 0},                  {"PRODOTTI_IDS", "0"},         {"TUTTI_APZ", "TUTTI-3-3"},
               {"SUPERFICIE", 27000.0},          {"LUNGHEZZA_FILARI", 1200.0}};
  for (const auto& c : cases) EXPECT_EQ(cols.value(c.column), c.value) << c.column;
  // An empty note leaves the one written before; a note is written as typed.
  EXPECT_FALSE(cols.contains("NOTE"));
  // With every expected column checked above, equal sizes prove that no further column is written.
  // A new column in LavoColumns must be added to the table of cases too.
  EXPECT_EQ(cols.size(), std::size(cases));
  // Blanks alone count as no note. Trimming decides only whether the column is present: the value
  // written below keeps its leading space.
  e.note = "  ";
  EXPECT_FALSE(LavoColumns(e).contains("NOTE"));
  e.note = " filari bassi";
  EXPECT_EQ(LavoColumns(e).value("NOTE"), " filari bassi");
}

// An opened operation saved again keeps the day it was entered, and what its
// plots decide while company, crop and plots stay as they were opened; what
// is stored empty is filled.
TEST(LavorazioneRules, ColumnsKeptBySavingAnOpenedOperation) {
  // The fields are company, crop and plots, in that order. A change in one of them is enough to
  // drop the kept plot values.
  const LavoLand opened{2, 3, {21, 22}};
  const QVariantMap stored{{"DATA_INS", QDate(2026, 6, 20)},
                           {"TUTTI_APZ", "TUTTI-2-2"},
                           {"SUPERFICIE", 10500.0},
                           {"LUNGHEZZA_FILARI", 4375.0}};
  QVariantMap noPlotText = stored;
  // A null text of type QString stands for a stored NULL. The column then leaves the kept list and
  // is filled on saving, while the area and row length beside it are still kept.
  noPlotText["TUTTI_APZ"] = QVariant(QMetaType::fromType<QString>());
  // The entry day does not depend on the plots, so it is kept in every case where a day is stored.
  // The last case shows that without a stored value not even this column is kept.
  const QStringList always{"DATA_INS"};
  const QStringList plots{"DATA_INS", "TUTTI_APZ", "SUPERFICIE", "LUNGHEZZA_FILARI"};
  const struct {
    const char* what;
    LavoLand now;
    QVariantMap stored;
    QStringList kept;
  } cases[] = {{"as opened", {2, 3, {21, 22}}, stored, plots},
               {"the same plots in another order", {2, 3, {22, 21}}, stored, plots},
               {"a plot more", {2, 3, {21, 22, 24}}, stored, always},
               {"a plot less", {2, 3, {21}}, stored, always},
               {"another company", {4, 3, {21, 22}}, stored, always},
               {"another crop", {2, 5, {21, 22}}, stored, always},
               {"as opened, stored without its plot text", {2, 3, {21, 22}}, noPlotText,
                {"DATA_INS", "SUPERFICIE", "LUNGHEZZA_FILARI"}},
               {"stored with nothing", {2, 3, {21, 22}}, {}, {}}};
  // Lists are compared with their order, so KeptWorkColumns must name the columns in the order
  // used above. The order of the plots, by contrast, makes no difference.
  for (const auto& c : cases) EXPECT_EQ(KeptWorkColumns(opened, c.now, c.stored), c.kept) << c.what;
}

TEST(LavorazioneRules, ChartTexts) {
  // Each flag picks one part of the name independently of the other two: planned or done, with or
  // without the work, and the company that does the work or the one it is done for.
  const struct {
    bool prog, conLavo, azDove;
    const char* kind;
  } kinds[] = {{true, false, false, "PROGRAMMATE-NO_LAVO-AZ_CHE"},
               {true, true, true, "PROGRAMMATE-CON_LAVO-AZ_DOVE"},
               {false, true, false, "ESEGUITE-CON_LAVO-AZ_CHE"},
               {false, false, true, "ESEGUITE-NO_LAVO-AZ_DOVE"}};
  for (const auto& c : kinds) EXPECT_EQ(ChartKind(c.prog, c.conLavo, c.azDove), c.kind) << c.kind;
  const QDate da(2026, 6, 19), a(2026, 7, 1);
  // The number of spaces before "da" differs between the two texts: PROGRAMMATA has 11 letters and
  // two spaces, EFFETTUATA 10 and three, so the dates start at the same position.
  EXPECT_EQ(NoWorkText(true, da, a), "NESSUNA LAVORAZIONE PROGRAMMATA  da Data 19/06/2026 a Data 01/07/2026");
  EXPECT_EQ(NoWorkText(false, da, a), "NESSUNA LAVORAZIONE EFFETTUATA   da Data 19/06/2026 a Data 01/07/2026");
}

TEST(LavorazioneRules, WeekOfFreeResources) {
  const QDate first(2026, 6, 21);
  // The heading spans seven days from the first, 21 to 27 June, however many days are passed; one
  // block is written per day in the list. Names are copied as given, including the sentence that
  // says nobody is free.
  const QList<FreeOnDay> days = {{first, 2, 0, 1, "BIANCHI,ROSSI", "", "TRATTORE UNO"},
                                 {first.addDays(1), 0, 0, 0, "Nessun OPERATORE Disponibile.", "", "X"}};
  EXPECT_EQ(RisorseSettimana(first, "DISERBO", "UNO", false, true, days),
            "RISORSE DISPONIBILI DA DATA 21.06.2026 A DATA 27.06.2026\r\nPER DISERBO - AZIENDA  UNO\r\n"
            "\r\nDOMENICA 21 GIUGNO 2026\r\n"
            "  - 2 Operatori   : BIANCHI,ROSSI\r\n  - 0 Attrezzature: NON RICHIESTA\r\n"
            "  - 1 Trattrici   : TRATTORE UNO\r\n"
            "\r\nLUNEDÌ 22 GIUGNO 2026\r\n"
            "  - 0 Operatori   : Nessun OPERATORE Disponibile.\r\n  - 0 Attrezzature: NON RICHIESTA\r\n"
            "  - 0 Trattrici   : X\r\n");
  // The two flags are reversed here: equipment is needed and the tractor is not. The count of an
  // unneeded resource is still printed, with NON RICHIESTA in place of the names.
  EXPECT_EQ(RisorseSettimana(first, "POTATURA", "DUE", true, false, {{first, 1, 1, 0, "ROSSI", "IRR", ""}}),
            "RISORSE DISPONIBILI DA DATA 21.06.2026 A DATA 27.06.2026\r\nPER POTATURA - AZIENDA  DUE\r\n"
            "\r\nDOMENICA 21 GIUGNO 2026\r\n"
            "  - 1 Operatori   : ROSSI\r\n  - 1 Attrezzature: IRR\r\n  - 0 Trattrici   : NON RICHIESTA\r\n");
}

}  // namespace
