// Cost prints and the price update of done and planned treatments, on a
// database of two accounts.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QVariant>

#include "CFP.h"
#include "DbQuery.h"
#include "QdcCosti.h"
#include "Report.h"
#include "Seed.h"
#include "SeedTreatments.h"
#include "TestSupport.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// The target is cut out of the menu title itself, so a changed title also changes the text shown
// to the user, and the planned and done titles must stay distinguishable.
TEST(QdcPrezzi, TheMenuTitleNamesTheTarget) {
  EXPECT_EQ(PrezziTarget(kTitoloPrezziProgrammati), "TRATTAMENTI PROGRAMMATI");
  EXPECT_EQ(PrezziTarget("** AGGIORNA PREZZI TRATTAMENTI **"), "TRATTAMENTI");
}

// Blanks around the date are accepted, but the order must be day, month, year with slashes. A date
// that does not exist, such as 31 February, gives an invalid QDate like unreadable text does, so
// callers have one case to test.
TEST(QdcPrezzi, DatesAreReadInTheUsersFormatOnly) {
  const struct {
    const char* testo;
    QDate data;
  } cases[] = {{"01/03/2024", QDate(2024, 3, 1)}, {" 31/12/2024 ", QDate(2024, 12, 31)}, {"2024-03-01", {}},
               {"31/02/2024", {}},                {"ieri", {}},                        {"", {}}};
  for (const auto& c : cases) EXPECT_EQ(DataUtente(c.testo), c.data) << c.testo;
}

// Detail and synthetic share one template: they differ in the rows the query returns, not in the
// page.
TEST(QdcCostiTemplates, EachLayoutHasItsTemplate) {
  EXPECT_EQ(CostiTemplate(CostiLayout::Dettaglio), "TrattamentiCosti.rtm");
  EXPECT_EQ(CostiTemplate(CostiLayout::Sintetico), "TrattamentiCosti.rtm");
  EXPECT_EQ(CostiTemplate(CostiLayout::Totali), "TrattamentiCostiSINT2.rtm");
  EXPECT_EQ(CostiTemplate(CostiLayout::Reale), "TrattamentiCostiREALE.rtm");
}

// Both accounts hold the same companies, crops and products, with the ids of account 200 raised by
// 50. The helpers add that offset themselves, so tests use the ids of account 100 for either.
// Company 2 has no plot, which gives a zero area to divide by. The fixture also serves the print
// tests further down.
class QdcCostiTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // Kept for TearDown, since the directory change applies to the whole process.
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A", .name = "UNO", .shortName = "UNO"});
      seed::Add(main(), seed::Company{.id = 2 + o, .account = acc, .code = "B", .name = "DUE", .shortName = "DUE"});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "TRUE"});
      // Company 1: 6000 m² of vines and 4000 of olives; company 2 has no plot.
      for (auto [id, coltura, mq] : {std::tuple{10, 3, 6000.0}, {11, 4, 4000.0}})
        seed::Add(main(), seed::Plot{.id = id + o, .account = acc, .code = "X", .name = "AP", .company = 1 + o,
            .estate = 1, .cropType = coltura + o, .area = mq});
      // Price 4 with a mark-up of 25% gives a selling price of 5 per unit, the base of the amounts
      // expected below. The next product has neither price nor mark-up.
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO", .registration = 77,
          .unit = "KG", .cost = 4, .more = {{"PERC_RICARICO", 25}}});
      seed::Add(main(), seed::Product{.id = 6 + o, .account = acc, .code = "2", .name = "SENZA PREZZO",
          .registration = 78, .unit = "LT"});
      seed::Add(main(), seed::Fertiliser{.id = 7 + o, .account = acc, .name = "CONCIME", .unit = "KG", .cost = 2,
          .more = {{"PERC_RICARICO", 10}}});
    }
  }
  // A done (or planned) row of account 100 unless told.
  int tratta(const QDate& d, const QVariant& fito, const QVariant& ferti, double qtaTot, const QVariant& costoTot,
             bool programmato = false, int acc = 100, int azienda = 1, double qtaHa = 2, double mq = 5000,
             const QVariant& costoUm = {}, int coltura = 3) {
    const int o = acc == 100 ? 0 : 50;
    const QString t = programmato ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
    // Done and planned rows draw from one counter, so an id is unique across both tables within a
    // test.
    const int id = 1000 + ++n_;
    // A null product or fertiliser is passed on as null; adding the offset to it would turn it
    // into a reference to id 50. The company name is a fixed text, so only AZIENDA_ID tells the
    // companies apart.
    Exec(main(),
         "INSERT INTO " + t +
             " (ID, ACCOUNT, DATA, AZIENDA_ID, AZIENDA, TIPO_COLTURA, FITOFARMACO, FERTILIZZANTE, QTA_HA, QTA_TOT,"
             " SUPERFICIE, COSTO_FITO_UM, COSTO_TOTALE) VALUES (?, ?, ?, ?, 'UNO', ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, acc, d, azienda + o, coltura + o, fito.isNull() ? fito : QVariant(fito.toInt() + o),
          ferti.isNull() ? ferti : QVariant(ferti.toInt() + o), qtaHa, qtaTot, mq, costoUm, costoTot});
    return id;
  }
  // Returns unit cost, total cost and, for done rows only, the selling price; planned lists
  // therefore have two items. NULL becomes an empty variant, which keeps it distinct from a cost
  // of 0.
  QVariantList costi(int id, bool programmato = false) {
    const QString t = programmato ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
    plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
    q.setSQL("SELECT COSTO_FITO_UM, COSTO_TOTALE" + QString(programmato ? "" : ", PREZZO_TOTALE") + " FROM " + t +
             " WHERE ID = :ID");
    q.ParamByName("ID").setAsInteger(id);
    q.Open();
    QVariantList v;
    for (int i = 0; i < q.FieldCount(); ++i) v << (q.Fields(i).isNull() ? QVariant() : QVariant(q.Fields(i).asFloat()));
    return v;
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    CoreTest::TearDown();
  }
  QString workDir;
  int n_ = 0;
  const QDate da{2024, 1, 1}, a{2024, 12, 31};
};

// The total is quantity times current price, and the selling price adds the mark-up: 10 x 4 = 40,
// then 50. A total of 0 counts as missing just like NULL. The row that already has a total keeps
// even its different unit cost of 9.9, and its empty selling price is not filled in.
TEST_F(QdcCostiTest, MissingPricesTouchOnlyRowsWithoutTotalCostInThePeriod) {
  const int senzaCosto = tratta({2024, 5, 1}, 5, {}, 10, {});
  const int costoZero = tratta({2024, 5, 2}, 5, {}, 3, 0.0);
  const int giaCosto = tratta({2024, 5, 3}, 5, {}, 10, 99.0, false, 100, 1, 2, 5000, 9.9);
  const int fuoriPeriodo = tratta({2023, 12, 31}, 5, {}, 10, {});
  const int concime = tratta({2024, 6, 1}, {}, 7, 5, {});
  const int altroAccount = tratta({2024, 5, 1}, 5, {}, 10, {}, false, 200);
  // AggiornaPrezzi takes no account argument, so the account in force is set explicitly after the
  // rows of account 200 are written.
  AccountUtente = 100;
  // The flags mean planned rows and missing prices only, in that order; the result counts products
  // and fertilisers together: two rows of ZOLFO and one of CONCIME.
  EXPECT_EQ(AggiornaPrezzi(false, true, da, a), 3);
  // Price 4, mark-up 25%.
  EXPECT_EQ(costi(senzaCosto), (QVariantList{4.0, 40.0, 50.0}));
  EXPECT_EQ(costi(costoZero), (QVariantList{4.0, 12.0, 15.0}));
  EXPECT_EQ(costi(giaCosto), (QVariantList{9.9, 99.0, QVariant()}));
  EXPECT_EQ(costi(fuoriPeriodo), (QVariantList{QVariant(), QVariant(), QVariant()}));
  // Fertiliser price 2, mark-up 10%.
  EXPECT_EQ(costi(concime), (QVariantList{2.0, 10.0, 11.0}));
  EXPECT_EQ(costi(altroAccount), (QVariantList{QVariant(), QVariant(), QVariant()}));
}

// Without the missing-only flag, existing costs are overwritten: 9.9 and 99 become 4 and 40. The
// second row lies one day past the end of the period and keeps its 7.
TEST_F(QdcCostiTest, AllPricesTouchEveryRowOfThePeriod) {
  const int giaCosto = tratta({2024, 5, 3}, 5, {}, 10, 99.0, false, 100, 1, 2, 5000, 9.9);
  const int fuoriPeriodo = tratta({2025, 1, 1}, 5, {}, 10, 7.0);
  EXPECT_EQ(AggiornaPrezzi(false, false, da, a), 1);
  EXPECT_EQ(costi(giaCosto), (QVariantList{4.0, 40.0, 50.0}));
  EXPECT_EQ(costi(fuoriPeriodo)[1], QVariant(7.0));
}

// The update does not keep the old total when the product has no price: 5 is replaced by NULL, not
// by 0. Since NULL counts as missing, the row is picked up once a price exists, and 10 x 3 gives
// 30.
TEST_F(QdcCostiTest, AProductWithoutPriceLeavesNullCostsThatMissingPicksAgain) {
  const int id = tratta({2024, 5, 1}, 6, {}, 10, 5.0);
  AggiornaPrezzi(false, false, da, a);
  EXPECT_EQ(costi(id), (QVariantList{QVariant(), QVariant(), QVariant()}));
  Exec(main(), "UPDATE FITOFARMACI SET COSTO = 3 WHERE ID = 6");
  EXPECT_EQ(AggiornaPrezzi(false, true, da, a), 1);
  EXPECT_EQ(costi(id)[1], QVariant(30.0));
}

// The first flag chooses the table, so a done row with the same data stays without costs when the
// planned ones are updated. The planned row of account 200 stays empty as well.
TEST_F(QdcCostiTest, PlannedTreatmentsGetCostsButNoSellingPrice) {
  const int p = tratta({2024, 5, 1}, 5, {}, 10, {}, true);
  const int done = tratta({2024, 5, 1}, 5, {}, 10, {});
  const int altro = tratta({2024, 5, 1}, 5, {}, 10, {}, true, 200);
  EXPECT_EQ(AggiornaPrezzi(true, true, da, a), 1);
  EXPECT_EQ(costi(p, true), (QVariantList{4.0, 40.0}));
  EXPECT_EQ(costi(done)[1], QVariant());
  EXPECT_EQ(costi(altro, true)[1], QVariant());
}

// The cases share one planned row, and only the last may change it. It has to stay last: after it
// the cost is no longer NULL, and a case expecting no change would fail.
TEST_F(QdcCostiTest, CommandAsksProposesTheYearAndStopsOnABadDate) {
  const int id = tratta({2024, 5, 1}, 5, {}, 10, {}, true);
  const int anno = QDate::currentDate().year();
  struct Case {
    const char* name;
    QList<int> answers;
    QStringList inputs;
    QStringList shown;  // messages after the question and the inputs
    bool cambia;
  } cases[] = {
      {"no", {plat::mbNo}, {}, {}, false},
      {"cancelled date", {plat::mbYes}, {"\x1b"}, {}, false},
      {"bad first date", {plat::mbYes}, {"32/01/2024"}, {"Data NON VALIDA 32/01/2024"}, false},
      {"bad second date", {plat::mbYes}, {"01/01/2024", "domani"}, {"Data NON VALIDA domani"}, false},
      {"done", {plat::mbYes}, {"01/01/2024", "31/12/2024"}, {"Allineamento prezzi Completato"}, true},
  };
  for (const Case& c : cases) {
    // The log is emptied so that its first entry is the question of this case and not of the one
    // before.
    msgs.log.clear();
    msgs.dialogAnswers = c.answers;
    msgs.inputs = c.inputs;
    bool refreshed = false;
    AggiornaPrezziTP_TR("MANCANTI", kTitoloPrezziProgrammati, [&] { refreshed = true; });
    ASSERT_FALSE(msgs.log.isEmpty()) << c.name;
    EXPECT_EQ(msgs.log[0].text,
              "Vuoi Inserire i Prezzi dei Prodotti \r\nChe non hanno il prezzo in \r\nTRATTAMENTI PROGRAMMATI?")
        << c.name;
    // Only entries of kind message are compared; the question and the date inputs are logged too
    // and would otherwise count.
    QStringList shown;
    for (const auto& e : msgs.log)
      if (e.kind == "message") shown << e.text;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(refreshed, c.cambia) << c.name;
    // The cost in the database has to agree with the refresh callback: both change on success, and
    // neither does on a refusal or a bad date.
    EXPECT_EQ(costi(id, true)[1].isNull(), !c.cambia) << c.name;
  }
  // The proposals are 1 January and 31 December of this year.
  struct Proposte : plat::ScriptedMessages {
    QStringList valori;
    // On entry v still holds the proposed value; the scripted answer may replace it in the base
    // call, so it is recorded first.
    bool InputQuery(const QString& c, const QString& p, QString& v) override {
      valori << v;
      return ScriptedMessages::InputQuery(c, p, v);
    }
  } proposte;
  proposte.dialogAnswers = {plat::mbYes};
  // The first date is accepted so that the second one is asked too, and the cancel there ends the
  // command with both proposals recorded.
  proposte.inputs = {"01/01/2024", "\x1b"};
  plat::SetMessages(&proposte);
  AggiornaPrezziTP_TR("TUTTI", "** AGGIORNA PREZZI TRATTAMENTI **");
  // The message handler is global and proposte is a local object, so the fixture's handler is put
  // back before the test ends.
  plat::SetMessages(&msgs);
  EXPECT_EQ(proposte.valori, (QStringList{QDate(anno, 1, 1).toString("dd/MM/yyyy"),
                                          QDate(anno, 12, 31).toString("dd/MM/yyyy")}));
  EXPECT_EQ(proposte.log[0].text, "Vuoi Aggiornare i Prezzi  \r\ndi TUTTI i Prodotti in \r\nTRATTAMENTI?");
}

// The trigger raises an error only for rows with a fertiliser, so the product row could be updated
// on its own. It still has to read NULL afterwards: the update is all or nothing. The error
// reaches the user as a message, and the refresh callback is not called.
TEST_F(QdcCostiTest, AFailingFertiliserStatementLeavesTheProductRowsUnchanged) {
  const int prodotto = tratta({2024, 5, 1}, 5, {}, 10, {});
  const int concime = tratta({2024, 5, 1}, {}, 7, 5, {});
  // The exception has to exist before the trigger that names it can be created.
  Exec(main(), "CREATE EXCEPTION E_PREZZI_TEST 'concime bloccato'");
  Exec(main(),
       "CREATE TRIGGER T_PREZZI_TEST FOR TRATTAMENTI BEFORE UPDATE AS BEGIN"
       " IF (NEW.FERTILIZZANTE IS NOT NULL) THEN EXCEPTION E_PREZZI_TEST; END");
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"01/01/2024", "31/12/2024"};
  bool refreshed = false;
  AggiornaPrezziTP_TR("TUTTI", "** AGGIORNA PREZZI TRATTAMENTI **", [&] { refreshed = true; });
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("concime bloccato")) << msgs.last().toStdString();
  EXPECT_FALSE(refreshed);
  EXPECT_EQ(costi(prodotto), (QVariantList{QVariant(), QVariant(), QVariant()}));
  EXPECT_EQ(costi(concime), (QVariantList{QVariant(), QVariant(), QVariant()}));
}

// ---------------------------------------------------------------- prints

struct Riga {
  QVariantMap v;
  // NULL and an unknown column both read as 0 here, and as empty text in s(), so column names must
  // match those of the query.
  double d(const char* c) const { return v.value(c).toDouble(); }
  QString s(const char* c) const { return v.value(c).toString(); }
};

class QdcCostiStampeTest : public QdcCostiTest {
 protected:
  // Every column is copied by name while the query is open, so the rows can be used after it is
  // gone. An empty azienda means all companies.
  QList<Riga> righe(CostiLayout layout, const QVariant& azienda = {}, QDate dal = {2024, 1, 1},
                    QDate al = {2024, 12, 31}) {
    plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
    CostiRichiesta r;
    r.layout = layout;
    r.da = dal;
    r.a = al;
    r.azienda = azienda;
    ApriCosti(q, r);
    QList<Riga> out;
    for (q.First(); !q.Eof(); q.Next()) {
      Riga x;
      for (const QString& f : q.fieldNames()) x.v.insert(f, q.FieldByName(f).value());
      out << x;
    }
    return out;
  }
  // Unloads are stored as negative quantities, which the callers pass with their sign. Company and
  // product ids get the account offset here, and a null product or fertiliser leaves that field of
  // the move unset.
  void scarico(int acc, int azienda, const QDate& d, const QVariant& prodotto, const QVariant& concime, double qta,
               const QString& azione = "- SCARICO") {
    const int o = acc == 100 ? 0 : 50;
    stockmoverows::MoveRow r{.azienda = azienda + o, .azione = azione, .dataDoc = d, .qtaProdotto = qta};
    if (!prodotto.isNull()) r.prodotto = prodotto.toInt() + o;
    if (!concime.isNull()) r.fertilizzante = concime.toInt() + o;
    seed::AddMove(acc, r);
  }
};

// The cost per hectare is dose times unit cost: 2.5 x 4 = 10 and 3 x 2 = 6. The four rows differ
// so that the period and the account each remove one, and the company filter then leaves only the
// fertiliser. Reading rows by index relies on the date order.
TEST_F(QdcCostiStampeTest, DetailReadsOnlyThePeriodAndTheCompany) {
  tratta({2024, 5, 1}, 5, {}, 10, 40.0, false, 100, 1, 2.5, 5000, 4.0);
  tratta({2024, 5, 2}, {}, 7, 6, 12.0, false, 100, 2, 3, 2000, 2.0);
  tratta({2023, 5, 2}, 5, {}, 6, 12.0);
  tratta({2024, 5, 1}, 5, {}, 10, 40.0, false, 200);
  const QList<Riga> tutte = righe(CostiLayout::Dettaglio);
  ASSERT_EQ(tutte.size(), 2);
  EXPECT_DOUBLE_EQ(tutte[0].d("COSTO_HA"), 10.0);  // 2.5 x 4
  EXPECT_EQ(tutte[0].s("PRODOTTO"), "ZOLFO");
  EXPECT_EQ(tutte[0].s("UM"), "KG");
  EXPECT_EQ(tutte[1].s("PRODOTTO"), "CONCIME");
  EXPECT_DOUBLE_EQ(tutte[1].d("COSTO_HA"), 6.0);
  const QList<Riga> seconda = righe(CostiLayout::Dettaglio, 2);
  ASSERT_EQ(seconda.size(), 1);
  EXPECT_EQ(seconda[0].s("PRODOTTO"), "CONCIME");
}

// The first two rows share day, product and dose and become one: 8000 m2, quantity 16, cost 64.
// The cost per hectare is not summed but stays dose times unit cost, 2 x 4 = 8. The third row has
// dose 3 and remains separate.
TEST_F(QdcCostiStampeTest, SyntheticSumsRowsOfOneDayProductAndDose) {
  tratta({2024, 5, 1}, 5, {}, 10, 40.0, false, 100, 1, 2, 5000, 4.0);
  tratta({2024, 5, 1}, 5, {}, 6, 24.0, false, 100, 1, 2, 3000, 4.0);
  tratta({2024, 5, 1}, 5, {}, 6, 24.0, false, 100, 1, 3, 2000, 4.0);
  const QList<Riga> r = righe(CostiLayout::Sintetico);
  ASSERT_EQ(r.size(), 2);
  EXPECT_DOUBLE_EQ(r[0].d("SUPERFICIE") + r[1].d("SUPERFICIE"), 10000);
  // The row is looked up by its dose, so the test does not depend on the order of the groups.
  const Riga& unita = r[0].d("QTA_HA") == 2 ? r[0] : r[1];
  EXPECT_DOUBLE_EQ(unita.d("SUPERFICIE"), 8000);
  EXPECT_DOUBLE_EQ(unita.d("COSTO_TOTALE"), 64);
  EXPECT_DOUBLE_EQ(unita.d("QTA_TOT"), 16);
  EXPECT_DOUBLE_EQ(unita.d("COSTO_HA"), 8);
}

// The area comes from the plots, 6000 m2 of vines, not from the 500 + 500 m2 treated. Dose and
// unit cost are averaged separately, (2 + 4) / 2 = 3 and (4 + 2) / 2 = 3, and then multiplied to
// 9; averaging the cost per hectare of the two rows would give 8. Only the total cost is a sum, 40
// + 60.
TEST_F(QdcCostiStampeTest, TotalsShowTheCropsWholePlotAreaOfTheCompany) {
  tratta({2024, 5, 1}, 5, {}, 10, 40.0, false, 100, 1, 2, 500, 4.0);
  tratta({2024, 6, 1}, 5, {}, 20, 60.0, false, 100, 1, 4, 500, 2.0);
  tratta({2024, 6, 1}, 5, {}, 20, 60.0, false, 100, 1, 4, 500, 2.0, 4);
  const QList<Riga> r = righe(CostiLayout::Totali);
  ASSERT_EQ(r.size(), 2);
  const Riga& vite = r[0].s("NOME_COLTURA") == "VITE" ? r[0] : r[1];
  const Riga& olivo = r[0].s("NOME_COLTURA") == "VITE" ? r[1] : r[0];
  EXPECT_DOUBLE_EQ(vite.d("SUPERFICIE"), 6000);
  EXPECT_DOUBLE_EQ(olivo.d("SUPERFICIE"), 4000);
  EXPECT_DOUBLE_EQ(vite.d("QTA_HA"), 3);
  EXPECT_DOUBLE_EQ(vite.d("COSTO_FITO_UM"), 3);
  EXPECT_DOUBLE_EQ(vite.d("COSTO_HA"), 9);
  EXPECT_DOUBLE_EQ(vite.d("COSTO_TOTALE"), 100);
  EXPECT_EQ(vite.s("FITO_FERTI"), "FITOFARMACI");
}

// Costs come from the stock moves and not from the treatments. The load, the move of 2025 and the
// one of account 200 must not appear, which leaves three rows.
TEST_F(QdcCostiStampeTest, RealUnloadsAtTodaysPriceOverTheCompanysWholeArea) {
  scarico(100, 1, {2024, 3, 1}, 5, {}, -5);       // 5 kg at 4 = 20 over 1 ha
  scarico(100, 1, {2024, 3, 1}, {}, 7, -10);      // 10 kg at 2 = 20
  scarico(100, 1, {2024, 3, 1}, 5, {}, 50, "+ CARICO");
  scarico(100, 1, {2025, 3, 1}, 5, {}, -5);
  scarico(100, 2, {2024, 3, 1}, 5, {}, -1);       // company without plots
  scarico(200, 1, {2024, 3, 1}, 5, {}, -5);
  const QList<Riga> r = righe(CostiLayout::Reale);
  ASSERT_EQ(r.size(), 3);
  double costoHa1 = 0;
  for (const Riga& x : r) {
    if (x.d("AZIENDA_ID") == 1) {
      // The area is that of all plots of the company, 6000 + 4000 m2 over both crops, so 20 per
      // row is also 20 per hectare and the two rows add up to 40.
      EXPECT_DOUBLE_EQ(x.d("SUPERFICIE"), 10000);
      costoHa1 += x.d("COSTO_HA");
      EXPECT_DOUBLE_EQ(x.d("COSTO_TOTALE"), 20);
      // The moves hold negative quantities, so the query has to turn the sign for the print.
      EXPECT_GT(x.d("QTA_TOT"), 0);
    } else {
      EXPECT_DOUBLE_EQ(x.d("COSTO_TOTALE"), 4);
      // A company without plots has no area to divide by; its cost per hectare is 0 while the
      // total of 1 x 4 remains.
      EXPECT_DOUBLE_EQ(x.d("COSTO_HA"), 0);
    }
    EXPECT_EQ(x.s("TITOLO"), " Da Data 01.01.2024 a Data 31.12.2024");
  }
  EXPECT_DOUBLE_EQ(costoHa1, 40);
  const QList<Riga> seconda = righe(CostiLayout::Reale, 2);
  ASSERT_EQ(seconda.size(), 1);
  EXPECT_EQ(seconda[0].s("FITO_FERTI"), "FITOFARMACI");
}

// Preparing the report needs both the template, found from the source folder set in SetUp, and a
// query whose columns suit it. One treatment and one stock move are enough to give each layout a
// row, since Reale reads the moves and the others the treatments.
TEST_F(QdcCostiStampeTest, EveryLayoutPrintsFromItsTemplate) {
  tratta({2024, 5, 1}, 5, {}, 10, 40.0, false, 100, 1, 2, 5000, 4.0);
  scarico(100, 1, {2024, 3, 1}, 5, {}, -5);
  for (CostiLayout l : {CostiLayout::Dettaglio, CostiLayout::Sintetico, CostiLayout::Totali, CostiLayout::Reale}) {
    CostiRichiesta r;
    r.layout = l;
    r.da = da;
    r.a = a;
    // Declared inside the loop, so each layout has to reach the callback exactly once by itself.
    int stampati = 0;
    EXPECT_TRUE(StampaCosti(r, [&](plat::Report& rep) {
      EXPECT_TRUE(rep.Prepare());
      ++stampati;
    })) << CostiTemplate(l).toStdString();
    EXPECT_EQ(stampati, 1);
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

}  // namespace
