// Rules of the accounting window without widgets: periods, type lists,
// colours, texts, equal shares, the sum check, descriptions, and the
// instalments of a document.
#include <gtest/gtest.h>

#include "ContaRules.h"
#include "Scadenziario.h"

using namespace conta;

namespace {

// February is tried in a leap year and in a common one, because the last day must come from the
// calendar and not from a table of month lengths.
TEST(ContaPeriods, MonthAndYearGiveTheWholeMonth) {
  struct Case {
    const char *month, *year;
    QDate from, to;
  } cases[] = {
      {"02- FEBBRAIO", "2024", {2024, 2, 1}, {2024, 2, 29}},
      {"02- FEBBRAIO", "2023", {2023, 2, 1}, {2023, 2, 28}},
      {"12- DICEMBRE", "2021", {2021, 12, 1}, {2021, 12, 31}},
      {"04- APRILE", "2020", {2020, 4, 1}, {2020, 4, 30}},
  };
  for (const Case& c : cases) {
    QDate from, to;
    ASSERT_TRUE(MonthPeriod(c.month, c.year, from, to)) << c.month;
    EXPECT_EQ(from, c.from) << c.month << c.year;
    EXPECT_EQ(to, c.to) << c.month << c.year;
  }
  // Dates no case would produce: after the two refused calls the start still holds its old value,
  // so a caller keeps its period when the month or the year is not chosen.
  QDate from(2000, 1, 1), to(2000, 1, 2);
  EXPECT_FALSE(MonthPeriod("", "2024", from, to));
  EXPECT_FALSE(MonthPeriod("03- MARZO", "", from, to));
  EXPECT_EQ(from, QDate(2000, 1, 1));
}

// Both ends are included, the newest year first: 2027 gives eight items and 2020 just one.
TEST(ContaPeriods, YearsRunFromThisYearDownTo2020) {
  EXPECT_EQ(YearItems(2027), (QStringList{"2027", "2026", "2025", "2024", "2023", "2022", "2021", "2020"}));
  EXPECT_EQ(YearItems(2020), QStringList{"2020"});
  EXPECT_EQ(MonthItems().size(), 12);
  // The list counts from zero and the label from one, so index 1 is "02- FEBBRAIO".
  EXPECT_EQ(MonthItems().at(1), "02- FEBBRAIO");
  EXPECT_EQ(MonthItemOf(QDate(2024, 3, 5)), "03- MARZO");
}

// With the switch on, the list to choose from and the list used without a choice differ: nine
// types against seven, and SCARICO MAG is only in the first. With the switch off they are the same
// four.
TEST(ContaDocTypes, SwitchAndNoChoice) {
  EXPECT_EQ(TipiDocSenzaScelta(true), (QStringList{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR",
                                                   "DDT", "DDT FOR", "PROFORMA"}));
  EXPECT_EQ(TipiDocSenzaScelta(false), (QStringList{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"}));
  EXPECT_EQ(TipiDocSwitch(true).size(), 9);
  EXPECT_TRUE(TipiDocSwitch(true).contains("SCARICO MAG"));
  EXPECT_EQ(TipiDocSwitch(false), TipiDocSenzaScelta(false));
}

// The colour and the instalment side go together: green with CREDITO, red with DEBITO, yellow with
// no instalments. A credit note takes the side opposite to its invoice, so NOTA CREDITO is red
// while FATTURA is green, and the FOR types are the other way round.
TEST(ContaDocTypes, ColoursIconsAndInstalmentSide) {
  struct Case {
    const char* tipo;
    Tinta tinta;
    // The expected answer with the first argument true; with false the icons are hidden for every
    // type in the table.
    bool sdi;
    // An empty text means that the type has no instalments, and HasInstalments must agree with it.
    const char* scadenza;
  } cases[] = {
      {"FATTURA", Tinta::Green, true, "CREDITO"},
      {"NOTA CREDITO FOR", Tinta::Green, false, "CREDITO"},
      {"FATTURA FOR", Tinta::Red, false, "DEBITO"},
      {"NOTA CREDITO", Tinta::Red, true, "DEBITO"},
      {"DDT", Tinta::Yellow, false, ""},
      {"PROFORMA", Tinta::Yellow, false, ""},
      {"CARICO MAG", Tinta::Yellow, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TintaTipoDoc(c.tipo), c.tinta) << c.tipo;
    EXPECT_EQ(MostraIconeSDI(true, c.tipo), c.sdi) << c.tipo;
    EXPECT_FALSE(MostraIconeSDI(false, c.tipo)) << c.tipo;
    EXPECT_EQ(scad::TipoScadenza(c.tipo), c.scadenza) << c.tipo;
    EXPECT_EQ(scad::HasInstalments(c.tipo), QString(c.scadenza) != "") << c.tipo;
  }
  EXPECT_EQ(TintaResiduo(QVariant(12.5)), Tinta::Red);
  EXPECT_EQ(TintaResiduo(QVariant(0.0)), Tinta::Green);
  EXPECT_EQ(TintaResiduo(QVariant(0.00001)), Tinta::Green);  // below the fourth decimal
  // A null residue is not a zero one: it stays white, where a residue of zero turns green.
  EXPECT_EQ(TintaResiduo(QVariant()), Tinta::White);
}

// The texts are compared to the character, so the two spaces before "n." and the \r\n line ends
// belong to the expected result.
TEST(ContaTexts, MailOfTheCourtesyCopy) {
  EXPECT_EQ(OggettoMailCortesia("FATTURA", "12", "05/03/2024", "CASCINA ROSSI"),
            "FATTURA PDF di cortesia  n. 12 del 05/03/2024 Fornitore CASCINA ROSSI");
  EXPECT_TRUE(CorpoMailCortesia("FATTURA", "12", "05/03/2024")
                  .startsWith("Buongiorno,\r\n\r\nIn allegato la FATTURA di cortesia n. 12 del 05/03/2024.\r\n"));
  // The account number is part of the file name.
  EXPECT_EQ(PdfCortesia(100), "Tmp/(100) - fattura di Cortesia.pdf");
  EXPECT_EQ(DomandaPagata(QDate(2024, 3, 15)),
            "Sei SICURO di Registrare come PAGATA \r\nIn data 15/03/2024\r\nLa Rata Selezionata?");
}

TEST(ContaSql, ListsBindEveryChosenValue) {
  DocFilter f;
  // The type holds a quote and a second statement. It must reach the query only as a bound value:
  // absent from the SQL text and whole in the parameter map.
  f.tipo = "FATTURA'; DELETE FROM PAGAMENTI; --";
  f.azienda = 3;
  f.from = QDate(2024, 1, 1);
  f.to = QDate(2024, 12, 31);
  // Filled by DocListSQL with one value for each condition it writes; the caller has to bind them
  // under the same names.
  QVariantMap p;
  const QString sql = DocListSQL(f, p);
  EXPECT_FALSE(sql.contains("DELETE"));
  EXPECT_EQ(p.value("TIPO_DOC").toString(), f.tipo);
  EXPECT_EQ(p.value("AZIENDA").toInt(), 3);
  // A filter left unset adds no parameter, since the causale was never given.
  EXPECT_FALSE(p.contains("CAUSALE"));
  ScadFilter s;
  s.tipo = f.tipo;
  s.cliFor = 9;
  QVariantMap ps;
  EXPECT_FALSE(ScadListSQL(s, ps).contains("DELETE"));
  EXPECT_EQ(ps.value("CLI_FOR").toInt(), 9);
}

// ---- payment terms

TEST(ContaShares, EqualSharesAndTheirCheck) {
  // The equal share is 100 / n rounded to two decimals, so the sum may miss 100. Three shares of
  // 33,33 make 99,99, a cent short, and are accepted; six of 16,67 make 100,02 and are refused.
  struct Case {
    int n;
    const char* share;
    bool accepted;
    const char* sum;
  } cases[] = {
      {1, "100", true, "100"},   {2, "50", true, "100"},       {4, "25", true, "100"},
      {5, "20", true, "100"},    {3, "33,33", true, "99,99"},  {6, "16,67", false, "100,02"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotaUguale(c.n), c.share) << c.n;
    Edits e;
    // Edits is indexed by instalment slot. The Descriptions cases show the order: down payment,
    // delivery, then 30, 60, 90 and 120 days.
    for (int i = 0; i < c.n; ++i) e[i] = c.share;
    EXPECT_EQ(TestoSomma(SommaPercentuali(e)), c.sum) << c.n;
    EXPECT_EQ(VerificaPercentuale(e).isEmpty(), c.accepted) << c.n;
  }
  // The refusal quotes the computed sum with a decimal comma. Half a point short is refused as
  // well, and so is an empty set, whose sum is 0.
  EXPECT_EQ(VerificaPercentuale(Edits{"16,67", "16,67", "16,67", "16,67", "16,67", "16,67"}),
            "La somma della % Rate ( 100,02 ) Non e 100.\r\nVERIFICA");
  EXPECT_EQ(VerificaPercentuale(Edits{}), "La somma della % Rate ( 0 ) Non e 100.\r\nVERIFICA");
  EXPECT_EQ(VerificaPercentuale(Edits{"50", "49,5"}), "La somma della % Rate ( 99,5 ) Non e 100.\r\nVERIFICA");
  // No instalments give an empty share instead of a division by zero.
  EXPECT_EQ(QuotaUguale(0), "");
}

// The first two slots are written as percentages, the later ones only as their number of days, and
// the base closes the text as FM or DF. In the first case 33,33 sits in slots 0, 1 and 2, so two
// percentages are followed by "Rimanente :  30 FM".
TEST(ContaShares, Descriptions) {
  struct Case {
    TipoPag tipo;
    Edits e;
    Base base;
    const char* testo;
    // The base may change on the way. With nothing in the 30 to 120 day slots, an end of month
    // base has nothing to apply to and becomes DataFattura, as for {"100"} in cash.
    Base baseDopo;
    // "S" goes with the base that comes out, not with the one passed in: {"50", "49,5"} enters as
    // FineMese and gives "N".
    const char* fineMese;
  } cases[] = {
      {TipoPag::Bonifico, {"33,33", "33,33", "33,33"}, Base::FineMese,
       "BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 FM", Base::FineMese, "S"},
      {TipoPag::Bonifico, {"", "", "50", "50"}, Base::FineMese, "BB 30 60 FM", Base::FineMese, "S"},
      {TipoPag::Contanti, {"100"}, Base::FineMese, "Contanti 100% Acconto ", Base::DataFattura, "N"},
      {TipoPag::Bonifico, {"50", "49,5"}, Base::FineMese, "BB 50% Acconto  49,5% alla Consegna ", Base::DataFattura,
       "N"},
      {TipoPag::Ricevuta, {"", "", "100"}, Base::AllaConsegna, "RB 30", Base::AllaConsegna, "N"},
      {TipoPag::Assegno, {"", "", "", "", "50", "50"}, Base::DataFattura, "AB 90 120 DF", Base::DataFattura, "N"},
  };
  for (const Case& c : cases) {
    const Descrizione d = CreaDescrizione(c.tipo, c.e, c.base);
    EXPECT_EQ(d.testo, c.testo);
    EXPECT_EQ(d.base, c.baseDopo) << c.testo;
    EXPECT_EQ(d.fineMese, c.fineMese) << c.testo;
  }
}

TEST(ContaShares, MissingItemsAndStoredDescriptionsReadBack) {
  // Both an empty count and "0" mean that the instalments are missing, and each missing item gets
  // its own line.
  EXPECT_EQ(PagamentoMancante("", ""), "- Descrizione\r\n- Rate\r\n");
  EXPECT_EQ(PagamentoMancante("BB 30 FM", "0"), "- Rate\r\n");
  EXPECT_EQ(PagamentoMancante("BB 30 FM", "1"), "");
  // Reading back takes the type from the opening word and the base from the closing FM or DF. A
  // text with neither, such as "AB 60", reads as AllaConsegna.
  struct Case {
    const char* des;
    TipoPag tipo;
    Base base;
  } cases[] = {
      {"BB 30 70 FM", TipoPag::Bonifico, Base::FineMese},
      {"RB 30 DF", TipoPag::Ricevuta, Base::DataFattura},
      {"Contanti 100% Acconto", TipoPag::Contanti, Base::AllaConsegna},
      {"AB 60", TipoPag::Assegno, Base::AllaConsegna},
  };
  for (const Case& c : cases) {
    const TermineLetto t = LeggiDescrizione(c.des);
    EXPECT_EQ(t.tipo, c.tipo) << c.des;
    EXPECT_EQ(t.base, c.base) << c.des;
  }
}

// ---- instalments of a document

TEST(ContaInstalments, AmountsAndDueDates) {
  using scad::TermShares;
  // Each share is a percentage of the total, rounded to the cent, and the last instalment takes
  // what is left: 1000 at 33.33 gives 333.30 twice, then 1000 - 666.60 = 333.40.
  struct Case {
    const char* name;
    double total;
    QDate date;
    // Six slots in the same order as Edits. A null share makes no instalment and neither does a
    // zero, so "quote a zero" gives an empty schedule.
    TermShares shares;
    // With end of month the step is whole months, then the last day: 31 January 2024 gives 29
    // February, not 31 March as 30 days would. Without it plain days are counted, so 31 January
    // 2023 plus 30 is 2 March. The down payment and the delivery stay on the document's date
    // either way.
    bool fineMese;
    QList<double> amounts;
    QList<QDate> due;
    QStringList labels;
  } cases[] = {
      {"fine mese", 1000.00, {2024, 1, 31}, {QVariant(), QVariant(), 33.33, 33.33, 33.33, QVariant()}, true,
       {333.30, 333.30, 333.40}, {{2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}},
       {"a 30 giorni", "a 60 giorni", "a 90 giorni"}},
      {"giorni", 1000.00, {2023, 1, 31}, {QVariant(), QVariant(), 33.33, 33.33, 33.33, QVariant()}, false,
       {333.30, 333.30, 333.40}, {{2023, 3, 2}, {2023, 4, 1}, {2023, 5, 1}},
       {"a 30 giorni", "a 60 giorni", "a 90 giorni"}},
      // To the cent: the last takes the remainder, so the schedule and the electronic invoice add up to 100,01.
      {"al centesimo", 100.01, {2024, 5, 10}, {QVariant(), QVariant(), 33.33, 33.33, 33.33, QVariant()}, false,
       {33.33, 33.33, 33.35}, {{2024, 6, 9}, {2024, 7, 9}, {2024, 8, 8}},
       {"a 30 giorni", "a 60 giorni", "a 90 giorni"}},
      {"mezzo centesimo", 10.01, {2024, 3, 5}, {50, 50, QVariant(), QVariant(), QVariant(), QVariant()}, false,
       {5.00, 5.01}, {{2024, 3, 5}, {2024, 3, 5}}, {"Acconto", "Consegna"}},
      {"acconto e consegna", 500, {2024, 3, 5}, {30, 70, QVariant(), QVariant(), QVariant(), QVariant()}, true,
       {150, 350}, {{2024, 3, 5}, {2024, 3, 5}}, {"Acconto", "Consegna"}},
      {"120 giorni", 90, {2024, 11, 30}, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 100}, true,
       {90}, {{2025, 3, 31}}, {"a 120 giorni "}},
      {"quote a zero", 90, {2024, 11, 30}, {0.0, 0.0, QVariant(), QVariant(), QVariant(), QVariant()}, true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const QList<scad::Rata> r = scad::CalcolaRate(scad::ToFixed4(c.total), c.date, c.shares, c.fineMese);
    // The loop indexes the expected lists by the result's size, so a different count must stop the
    // test here.
    ASSERT_EQ(r.size(), c.amounts.size()) << c.name;
    qint64 sum = 0;
    for (int i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].amount4, scad::ToFixed4(c.amounts[i])) << c.name << " " << i;
      EXPECT_EQ(r[i].due, c.due[i]) << c.name << " " << i;
      EXPECT_EQ(r[i].label, c.labels[i]) << c.name << " " << i;
      // The amounts are scaled integers, so the sum is exact and can be compared with the total
      // without a tolerance.
      sum += r[i].amount4;
    }
    if (!r.isEmpty()) { EXPECT_EQ(sum, scad::ToFixed4(c.total)) << c.name; }
  }
}

}  // namespace
