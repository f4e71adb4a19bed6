// The rule checks on copied template databases: what each reads, for which
// company, estate, year and account.
#include "ControlliFito.h"
#include "TreatmentsFixture.h"

namespace treattest {
namespace {

// The checks take their day from this fixed date rather than the clock, so results don't change
// with the day of the run. It lies far enough from both ends of 2024 that shifts of -30 and +20
// days (11 May and 30 June) stay in the same year, while addYears(-1) leaves it.
const QDate kOggi(2024, 6, 10);
const QDateTime kQuando(kOggi, QTime(9, 30));

// Fixture with two accounts whose data look alike, so a query that forgets the account gives a
// visibly different figure. The helpers write through main(), then a test calls the checks and
// compares whole result texts.
class ControlliDb : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    // None of the check calls passes an account, so this assignment ties the expected results to
    // account 100. Account 200 is there to be ignored.
    AccountUtente = 100;
    // Account 100 gets crop 10 and company 1, account 200 gets crop 20 and company 201. Both
    // companies are called "AZ UNO" and both crops "VITE", so matching by name alone would mix the
    // accounts.
    for (int account : {100, 200}) {
      AddCrop(account == 100 ? 10 : 20, account, "VITE");
      AddCompany(account == 100 ? 1 : 201, account, "AZ UNO");
    }
    AddCompany(2, 100, "AZ DUE");
    // Ids 12, 112 and 212 share their ending on purpose: matching "12" as a piece of text inside
    // "0112" would count the wrong estate. No distance is given, so M_DA_CORPI_IDRICI stays null
    // here.
    AddEstate(12, 100, 1, "VIGNA ALTA");
    AddEstate(112, 100, 1, "VIGNA BASSA");
    AddEstate(5, 100, 1, "VIGNA NUOVA");
    AddEstate(212, 200, 201, "ALTRUI");
    AddProduct(7, 100, 9001, "FOLPAN 80");
    AddProduct(8, 100, 9002, "ALTRO");
    // Same registration number 9001 as product 7 but in the other account; a lookup by
    // registration without the account would bring in 207.
    AddProduct(207, 200, 9001, "FOLPAN 80");
    // At most 2 treatments a year and 1 in a row for registration 9001 on crop 10. Tests 104 and
    // 105 count against these two numbers.
    AddRule(50, 100, 9001, 10, 2, 1);
  }

  void AddCompany(int id, int account, const QString& nome) {
    seed::Add(main(), seed::Company{.id = id, .account = account, .code = QString::number(id), .name = nome});
  }
  void AddEstate(int id, int account, int azienda, const QString& nome, const QVariant& metri = {}) {
    seed::Add(main(), seed::Estate{.id = id, .account = account, .code = QString::number(id), .name = nome,
        .company = azienda, .place = 1,
        .more = {{"LOCALITA", "LOC"}, {"PROVINCIA", "VR"}, {"M_DA_CORPI_IDRICI", metri}}});
  }
  // The area is in square metres and goes into both the plot's area and SUPERFICIE_CAT. Without
  // comune the plot has a null municipality code, which test 107 relies on.
  void AddPlot(int id, int account, int azienda, int podere, int crop, double vitata, const QVariant& comune = {},
               const QString& localita = {}) {
    seed::Add(main(), seed::Plot{.id = id, .account = account, .code = QString::number(id),
        .name = "APZ " + QString::number(id), .company = azienda, .estate = podere, .cropType = crop, .area = vitata,
        .more = {{"SUPERFICIE_CAT", vitata}, {"COD_NAZIONALE_COMUNE", comune}, {"LOCALITA", localita},
                 {"PROVINCIA", "VR"}}});
  }
  // A limit passed as {} is stored as null, meaning the rule sets no such limit. The three phase
  // names are null unless given.
  void AddRule(int id, int account, int nreg, int crop, const QVariant& nMax, const QVariant& maxCons,
               const QVariant& fino = {}, const QVariant& dopo = {}, const QVariant& divieto = {}) {
    seed::Add(main(), seed::ProductRule{.id = id, .account = account, .registration = nreg, .cropType = crop,
        .more = {{"N_MAX_INTERVENTI_ANNO", nMax}, {"MAX_CONSECUTIVI", maxCons}, {"FINO_A_FASE", fino},
                 {"DOPO_FASE", dopo}, {"FASE_DIVIETO", divieto}}});
  }
  // SQL can't bind a column name, so it is joined into the text, while value and id are bound. The
  // WHERE uses the id alone, which works because product ids here don't repeat between accounts.
  void SetProduct(int id, const QString& column, const QVariant& value) {
    Exec(main(), "UPDATE FITOFARMACI SET " + column + " = ? WHERE ID = ?", {value, id});
  }
  // Empty arguments leave their field unset instead of storing an empty value: a null fito or
  // rame, an empty pa, an aziendaId of 0 or less. Any table name other than "TRATTAMENTI" writes a
  // planned row.
  void AddRow(int account, const QDate& d, const QVariant& fito, const QString& poderi, int aziendaId = 1,
              const QString& azienda = "AZ UNO", const QString& pa = {}, const QVariant& rame = {},
              const QString& table = "TRATTAMENTI", int crop = 10) {
    // Works on the common base of both row types, so done and planned rows are filled in the same
    // way.
    auto fill = [&](treatmentrows::TreatmentBase& t) {
      t.data = d;
      if (!fito.isNull()) t.fitofarmaco = fito.toInt();
      t.tipoColtura = crop;
      if (aziendaId > 0) t.aziendaId = aziendaId;
      t.azienda = azienda;
      t.poderiIds = poderi;
      if (!pa.isEmpty()) t.principioAttivo = pa;
      if (!rame.isNull()) t.grRame = rame.toDouble();
    };
    if (table == "TRATTAMENTI") {
      treatmentrows::DoneTreatment t;
      fill(t);
      seed::Add(main(), seed::Treatment{.account = account, .row = t});
    } else {
      treatmentrows::PlannedTreatment t;
      fill(t);
      seed::Add(main(), seed::PlannedTreatment{.account = account, .row = t});
    }
  }
};

TEST_F(ControlliDb, MaxInterventi104CountsCompanyEstateYearAndAccount) {
  // This row and the next are the two that count: estate 12, company 1, product 7, year 2024. The
  // next one is dated after kQuando and names two estates, so neither a later day nor a shared
  // list excludes a row.
  AddRow(100, kOggi.addDays(-30), 7, "0012");
  AddRow(100, kOggi.addDays(20), 7, "0005,0012");
  AddRow(100, kOggi, 7, "0112");                   // other estate
  AddRow(100, kOggi, 7, "0012", 2, "AZ DUE");      // other company
  AddRow(100, kOggi.addYears(-1), 7, "0012");      // other year
  AddRow(100, kOggi, 8, "0012");                   // other product
  AddRow(100, kOggi, 7, "0012", 1, "AZ UNO", {}, {}, "TRATTAMENTI_PROG");
  AddRow(200, kOggi, 207, "0012", 1, "AZ UNO");    // other account, same company id and name
  // Differs from a matching row in the account alone, so it would raise the count if the account
  // were not filtered.
  AddRow(200, kOggi, 7, "0012", 1, "AZ UNO");
  const QString ko =
      "       > NON OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 3\r\n;|False";
  // "TR_PROG" adds the treatment being written: 2 rows + 1 = 3, over the maximum of 2. "QDC" adds
  // nothing, so the next call gets 2 and passes, since reaching the maximum is allowed.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"), ko);
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "QDC"),
            "       >  OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 2\r\n;|True");
  // By name: the same rows, those of "AZ DUE" left out.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 0, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"), ko);
  // The planned table is counted on its own.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 0, 10, "0012", "TRATTAMENTI_PROG", "AZ UNO", kQuando, "QDC"),
            "       >  OK VIGNA ALTA\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 1\r\n;|True");
  // An app-imported row writes the estate as "12".
  AddRow(100, kOggi, 7, "12");
  // The two earlier rows plus this one make 3 without any addition for "QDC", so the register
  // fails as well.
  EXPECT_TRUE(FitoAziN_MAX_INTERVENTI(50, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "QDC")
                  .contains("(Incluso Questo) n. 3\r\n;|False"));
  // An estate of another account is not judged.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 1, 10, "0212", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"), ";");
  // With no estate to judge there is no text and no verdict, just the separator.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(50, 1, 10, "", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"), ";");
  // Missing rule or no maximum.
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(999, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"),
            "       > OK;True");
  // A rule that exists but has a null maximum gives the same answer as the missing rule 999.
  AddRule(51, 100, 9002, 10, {}, {});
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI(51, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"),
            "       > OK;True");
}

// The run is counted back from the estate's last date: 1 June has product 7, 1 May has product 8
// and stops it, giving 1. The editor adds one, so 2 exceeds the limit of 1. If the account 200 row
// of 1 May were read, the run would be 3 and the figure 4.
TEST_F(ControlliDb, Consecutivi105BrokenRunAndLaterRows) {
  const QDate d1(2024, 4, 1), d2(2024, 5, 1), d3(2024, 6, 1);
  AddRow(100, d1, 7, "0012");
  AddRow(100, d2, 8, "0012");
  AddRow(100, d3, 7, "0012");
  AddRow(200, d2, 7, "0012");  // another account does not join the run
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI_CONSECUTIVI(50, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"),
            "       > NON OK VIGNA ALTA\r\n         Max Consentiti n. 1 Effettuati/Previsti (Incluso Questo) n. 2\r\n"
            ";|False");
  // Dated after kQuando, yet it extends the run to 1 June and 1 September. That makes 2 even for
  // "QDC", which would otherwise have passed with 1.
  AddRow(100, QDate(2024, 9, 1), 7, "0012");
  EXPECT_TRUE(FitoAziN_MAX_INTERVENTI_CONSECUTIVI(50, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "QDC")
                  .contains("(Incluso Questo) n. 2\r\n;|False"));
  EXPECT_EQ(FitoAziN_MAX_INTERVENTI_CONSECUTIVI(999, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, "QDC"),
            "       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True");
}

// Company 1 has 15000 + 5000 m² of crop 10, so 2 ha. Copper is in grams: 10000 this year gives 10
// kg / 2 = 5, the window holds 30000 for 15, and the total of 56000 gives 28. The tail after "@"
// repeats the three figures for reading by code.
TEST_F(ControlliDb, Rame109OverTheWindowAndTheCompanyArea) {
  AddPlot(1, 100, 1, 12, 10, 15000);
  AddPlot(2, 100, 1, 112, 10, 5000);
  AddPlot(3, 100, 2, 5, 10, 50000);    // other company
  AddPlot(4, 200, 201, 212, 20, 1);    // other account
  AddRow(100, kOggi, 7, "0012", 1, "AZ UNO", {}, 10000);
  // The window opens on 1 January 2017, so this row is inside and the one of 31 December 2016 is
  // outside. The crop narrows the area but not the copper, and the estate list "0012" doesn't
  // exclude this row of estate 5.
  AddRow(100, QDate(2017, 1, 1), 8, "0005", 1, "AZ UNO", {}, 20000, "TRATTAMENTI", 99);  // Y-7, any crop
  AddRow(100, QDate(2016, 12, 31), 8, "0012", 1, "AZ UNO", {}, 26000);                    // Y-8: total only
  AddRow(100, kOggi, 7, "0012", 2, "AZ DUE", {}, 90000);
  AddRow(200, kOggi, 207, "0012", 1, "AZ UNO", {}, 90000);
  EXPECT_EQ(qtaAccumuloRAME(1, "0012", "TRATTAMENTI", "AZ UNO", "10", kQuando),
            "       > OK\r\n         Rame HA Anno 5,00 - 7 Anni 15,00 Totale 28,00\r\n;True@5|15|28");
  // By name the area is one hectare.
  EXPECT_EQ(qtaAccumuloRAME(0, "", "TRATTAMENTI", "AZ UNO", "10", kQuando),
            "       > NON OK\r\n         Rame Max in 7 Anni Kg 28,00 Accumulato HA 30,00\r\n;False@10|30|56");
  // Lifts the window to 56000 g, or 28 per hectare, exactly the maximum. Here reaching the maximum
  // already fails, unlike the treatment counts in 104.
  AddRow(100, QDate(2021, 3, 1), 8, "0012", 1, "AZ UNO", {}, 26000);
  EXPECT_EQ(qtaAccumuloRAME(1, "0012", "TRATTAMENTI", "AZ UNO", "10", kQuando),
            "       > NON OK\r\n         Rame Max in 7 Anni Kg 28,00 Accumulato HA 28,00\r\n;False@5|28|41");
  // The option replaces the default of 28 for its own account, so 28 now passes under 30. Reading
  // account 200's value of 1 would make it fail.
  seed::Add(main(), seed::Option{.account = 100, .name = "KgRame7Anni", .value = "30"});
  seed::Add(main(), seed::Option{.account = 200, .name = "KgRame7Anni", .value = "1"});
  EXPECT_EQ(OpzioneKgRame7Anni(), "30");
  EXPECT_TRUE(qtaAccumuloRAME(1, "", "TRATTAMENTI", "AZ UNO", "10", kQuando).endsWith(";True@5|28|41"));
  // No plots of the crop: zeros, pass.
  EXPECT_EQ(qtaAccumuloRAME(1, "", "TRATTAMENTI", "AZ UNO", "77", kQuando),
            "       > OK\r\n         Rame HA Anno 0,00 - 7 Anni 0,00 Totale 0,00\r\n;True@0|0|0");
  // An invalid date gives zeros and a pass, as an area of zero does.
  EXPECT_EQ(qtaAccumuloRAME(1, "", "TRATTAMENTI", "AZ UNO", "10", QDateTime()),
            "       > OK\r\n         Rame HA Anno 0,00 - 7 Anni 0,00 Totale 0,00\r\n;True@0|0|0");
}

// Rows are matched by their own ingredient text, not by product: those counted belong to product 8
// while product 7 is judged. Other estate, account and year are left out, so 2 rows + this
// treatment = 3, which the limit of 3 allows.
TEST_F(ControlliDb, Sqnpi103FolpetRowsOfTheEstate) {
  SetProduct(7, "PRINCIPIO_ATTIVO", "FOLPET");
  const QString fisso = "       > OK\r\n         Numero Interventi SQNPI @;True";
  AddRow(100, QDate(2024, 4, 1), 8, "0012", 1, "AZ UNO", "FOLPET");
  AddRow(100, QDate(2024, 5, 1), 8, "0012", 1, "AZ UNO", "DITHIANON|\"FOLPET\"");
  AddRow(100, QDate(2024, 5, 1), 8, "0112", 1, "AZ UNO", "FOLPET");
  AddRow(200, QDate(2024, 5, 1), 207, "0012", 1, "AZ UNO", "FOLPET");
  AddRow(100, QDate(2023, 5, 1), 8, "0012", 1, "AZ UNO", "FOLPET");
  EXPECT_EQ(FitoAziSQNPIQuanteVOLTE(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"), fisso);
  // The count alone, already including this treatment. It takes the estate as a number, not as a
  // padded list.
  EXPECT_EQ(getNumeroInterventiEffettuatiAnno("FOLPET", 12, 1, 10, "TRATTAMENTI", "AZ UNO", kQuando, "TR_PROG"), 3);
  // The third row brings the editor to 4 and a failure, while the register counts 3 and still
  // passes.
  AddRow(100, QDate(2024, 5, 2), 8, "0012", 1, "AZ UNO", "FOLPET");
  EXPECT_EQ(FitoAziSQNPIQuanteVOLTE(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            "@VIGNA ALTA         > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. 4\r\n"
            "          per DITHIANON - FOLPET - MANCOZEB\r\n;|False");
  EXPECT_EQ(FitoAziSQNPIQuanteVOLTE(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "QDC"), fisso);
  EXPECT_EQ(FitoAziSQNPIQuanteVOLTE(999, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"), fisso);
}

TEST_F(ControlliDb, FaseFenologica106ReadsTheRuleAndThePhases) {
  // Phases hold day and month without a year; the year comes from the day judged. 10 June is the
  // last day of the phase and is still forbidden, 11 June is free.
  seed::Add(main(), seed::Phase{.cropType = 10, .order = 1, .name = "FIORITURA", .from = "20/05", .to = "10/06"});
  AddRule(52, 100, 9002, 10, {}, {}, {}, {}, "FIORITURA");
  AddRule(252, 200, 9002, 20, {}, {}, {}, {}, "FIORITURA");
  EXPECT_EQ(FitoAziFASE_FENOLOGICA(52, 0, 10, kQuando),
            "@       > NON OK\r\n         NON Usabile in FASE F.FIORITURA\r\n         (20/05/2024-10/06/2024)\r\n;False");
  EXPECT_EQ(FitoAziFASE_FENOLOGICA(52, 0, 10, QDateTime(kOggi.addDays(1), QTime())),
            "       > OK\r\n         NON Usabile in FASE F.FIORITURA\r\n         (20/05/2024-10/06/2024)\r\n@;True");
  // Another account's rule is not found here.
  EXPECT_EQ(FitoAziFASE_FENOLOGICA(252, 0, 10, kQuando),
            "       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche@;True");
}

TEST_F(ControlliDb, LimitiComune107PlotsOfTheAccountAndTheMunicipalList) {
  // Statements are one text separated by semicolons, and each listed code is looked for in it.
  SetProduct(7, "INDICAZIONI_DI_PERICOLO_H", "H410;H317");
  AddPlot(31, 100, 1, 12, 10, 100, "L781", "VERONA");
  AddPlot(32, 100, 1, 12, 10, 100, {}, "SENZA");
  AddPlot(33, 200, 201, 212, 20, 100, "A001", "ALTRUI");
  // This table has no account. Listing A001 too means that plot 33 of the other account would show
  // up as a second failing municipality if it were read.
  Exec(comuni(), "INSERT INTO LIMITI_COMUNE_INDPER (COD_NAZIONALE_COMUNE, INDICAZIONE_DI_PERICOLO, SIGLA_IP)"
                 " VALUES ('L781', 1, 'H410')");
  Exec(comuni(), "INSERT INTO LIMITI_COMUNE_INDPER (COD_NAZIONALE_COMUNE, INDICAZIONE_DI_PERICOLO, SIGLA_IP)"
                 " VALUES ('A001', 1, 'H410')");
  EXPECT_EQ(FitoAziLimitiCOMUNE(7, 1, "31,32,33"), "& VERONA (VR)       > NON OK\r\n         H410 | ;False@1");
  // Plot 32 has no municipality code and plot 33 is another account's, so none is judged and the
  // count after "@" is 0. Products without statements, or not found, end earlier and carry no "@"
  // part.
  EXPECT_EQ(FitoAziLimitiCOMUNE(7, 1, "32,33"), "       > OK;True@0");
  EXPECT_EQ(FitoAziLimitiCOMUNE(8, 1, "31"), "       > OK;True");
  EXPECT_EQ(FitoAziLimitiCOMUNE(999, 1, "31"), "       > OK;True");
}

TEST_F(ControlliDb, CorpiIdrici108EstatesWithADistance) {
  Exec(main(), "UPDATE PODERE SET M_DA_CORPI_IDRICI = 10 WHERE ID = 12");
  // At 1 m this estate would fail any of the distances below, so the passes show it isn't read.
  AddEstate(213, 200, 201, "ALTRUI VICINO", 1);
  SetProduct(7, "M_DA_CORPI_IDRICI", 10);
  // Product and estate both have 10 m, and equal is enough. At 15 m estate 12 fails, while estate
  // 112 stays out because its distance is null.
  EXPECT_EQ(FitoAziLimitiCORPI_IDRICI(7, 1, "0012,0112,0213"), "       > OK;True");
  SetProduct(7, "M_DA_CORPI_IDRICI", 15);
  EXPECT_EQ(FitoAziLimitiCORPI_IDRICI(7, 1, "0012,0112,0213"),
            "       > NON OK\r\n        VIGNA ALTA Fito m 15 Podere m 10\r\n;False");
  EXPECT_EQ(FitoAziLimitiCORPI_IDRICI(7, 1, "0112"), "       > OK;True");
  EXPECT_EQ(FitoAziLimitiCORPI_IDRICI(999, 1, "0012"), "       > OK;True");
}

TEST_F(ControlliDb, NumeroPA110AndProduttori111OnTheEstateDay) {
  SetProduct(7, "PRINCIPIO_ATTIVO", "FOLPET");
  SetProduct(7, "PRODUTTORE", "ACME");
  SetProduct(8, "PRINCIPIO_ATTIVO", "FOLPET|CYMOXANIL");
  SetProduct(8, "PRODUTTORE", "BETA");
  AddProduct(9, 100, 9003, "ZOXAN");
  SetProduct(9, "PRINCIPIO_ATTIVO", "ZOXAMIDE");
  // The single row that belongs to estate 12 on this day. It already holds two ingredients, the
  // maximum, so product 7 repeating FOLPET stays at 2 while product 9 brings a third.
  AddRow(100, kOggi, 8, "0012", 1, "AZ UNO", "FOLPET|CYMOXANIL");
  AddRow(100, kOggi, 9, "0112", 1, "AZ UNO", "ZOXAMIDE");                // other estate
  AddRow(100, kOggi.addDays(-1), 9, "0012", 1, "AZ UNO", "ZOXAMIDE");    // other day
  AddRow(200, kOggi, 207, "0012", 1, "AZ UNO", "AMETOCTRADIN");          // other account
  EXPECT_EQ(FitoAziSQNPINumeroPA(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            "       > OK VIGNA ALTA\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (2)\r\n"
            "        CYMOXANIL,FOLPET\r\n;|True");
  EXPECT_EQ(FitoAziSQNPINumeroPA(9, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            "       > NON OK VIGNA ALTA\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (3)\r\n"
            "        CYMOXANIL,FOLPET,ZOXAMIDE\r\n;|False");
  // A product allowed in organic farming skips the count, so the same call that failed with 3 now
  // passes.
  SetProduct(9, "BIO_CONSENTITO", "TRUE");
  EXPECT_EQ(FitoAziSQNPINumeroPA(9, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            "       > PRODOTTO BIO;True");
  // FOLPET comes from ACME in this product and from BETA in the day's row. Changing product 7 to
  // BETA below removes the conflict without touching the row.
  EXPECT_EQ(FitoAziSQNPIProduttoriPA(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            QString::fromUtf8("       > NON OK VIGNA ALTA\r\n         STESSO PRINCIPIO ATTIVO Forniti da più PRODUTTORI\r\n") +
                "                 -  PA : FOLPET\r\n                       NOME: FOLPAN 80\r\n"
                "                       PROD: ACME\r\n                       NOME: ALTRO\r\n"
                "                       PROD: BETA\r\n;|False");
  SetProduct(7, "PRODUTTORE", "BETA");
  EXPECT_EQ(FitoAziSQNPIProduttoriPA(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, true, "TR_PROG"),
            "       > OK VIGNA ALTA\r\n         STESSO PRINCIPIO ATTIVO Forniti dallo stesso PRODUTTORE\r\n;|True");
  EXPECT_EQ(FitoAziSQNPIProduttoriPA(7, 1, 10, "0012", "TRATTAMENTI", "AZ UNO", kQuando, false, "TR_PROG"),
            "       > AZIENDA NON SQNPI;True");
}

TEST_F(ControlliDb, Bio101Sqnpi102AndScadenza112ReadTheProduct) {
  SetProduct(7, "BIO_CONSENTITO", "TRUE");
  EXPECT_EQ(FitoAziBIO(7, true), "       > BIO OK\r\n;True");
  EXPECT_EQ(FitoAziBIO(8, true), "       > BIO NON OK\r\n;False");
  // The company flag is looked at first: a company that isn't organic passes whatever the product
  // says.
  EXPECT_EQ(FitoAziBIO(8, false), "       > AZIENDA NON BIO;True");
  EXPECT_EQ(FitoAziBIO(207, true), "       > BIO NON OK\r\n;False");
  SetProduct(8, "SQNPI_CONSENTITO", "TRUE");
  EXPECT_EQ(FitoAziSQNPI(8, true), "       > SQNPI OK\r\n;True");
  EXPECT_EQ(FitoAziSQNPI(7, true), "       > SQNPI NON OK\r\n;False");

  EXPECT_EQ(ScadenzaRitiroFito("7", kQuando), "       > OK\r\n         Non Revocato - Ritirato\r\n;True");
  SetProduct(7, "DATA_REVOCA", QDate(2024, 1, 1));
  SetProduct(7, "DATA_SMALTIMENTO_SCORTE", QDate(2024, 12, 31));
  // The revocation is past, but stock may be used up until 31 December, so June passes.
  EXPECT_EQ(ScadenzaRitiroFito("7", kQuando), "       > OK\r\n         Smaltimento Scorte\r\n;True");
  // Once the authorisation has expired, the open disposal period no longer helps: the revocation
  // is reported as a second failure.
  SetProduct(7, "SCADENZA_AUTORIZZAZIONE", QDate(2024, 3, 1));
  EXPECT_EQ(ScadenzaRitiroFito("7", kQuando),
            "       > NON OK\r\n         Autorizzazione SCADUTA il 01/03/2024\r\n       > NON OK\r\n         Revocato il "
            "01/01/2024\r\n;|FalseFalse");
  // An id that isn't a number gives the answer of a product without dates.
  EXPECT_EQ(ScadenzaRitiroFito("x", kQuando), "       > OK\r\n         Non Revocato - Ritirato\r\n;True");
}

}  // namespace
}  // namespace treattest
