// The treatment rows and their one writer on a copied database with two
// accounts, checked from a second connection; a planned row becoming done.
#include <gtest/gtest.h>

#include <functional>

#include "CFP.h"
#include "TreatmentRows.h"
#include "TreatmentsFixture.h"

namespace {

using treattest::Exec;
using treatmentrows::DoneTreatment;
using treatmentrows::PlannedTreatment;

// Every column with a value of its own, texts at their full length.
void fillBase(treatmentrows::TreatmentBase& r) {
  r.data = QDate(2025, 6, 4);
  r.mese = "GIUGNO";
  // Eighteen characters and six more, 24 in all, built in two parts so the filler at the end
  // stands out.
  r.raggruppamento = QString("TP;2025-06-04;0003") + "XXXXXX";
  r.tipoTrattamento = 3;
  r.tipoColtura = 4;
  r.aziendaId = 1;
  r.azienda = QString(128, 'A');
  r.luoghiIds = "0012";
  r.poderiIds = "0012,0013";
  r.appezzamentiIds = QString(4000, '1');
  r.tuttiApz = "TUTTI-2-2";
  // Four decimals, so a store that kept fewer digits would read back as another number and show up
  // in diff().
  r.superficie = 12345.6789;
  r.tipoSuperficie = "AREA  NON BUFFER";
  r.operatoriIds = "0007";
  r.fitofarmaco = 5;
  r.principioAttivo = "ZOLFO";
  r.um = "KG";
  r.doseHaMax = 10;
  r.percFitoErogata = 80;
  r.qtaHa = 7.5;
  r.qtaTot = 9.26;
  r.acquaHaErogata = 60;
  r.velocita = 6.5;
  r.vegetazione = "80";
  r.lunghezzaFilari = 3827.33;
  r.oreLavoro = 0.59;
  // Quotes of both kinds and a semicolon: the text comes back equal only if it travels as a value
  // and not as part of the statement.
  r.avversita = "O'IDIO \"DELLA VITE\"; DROP TABLE TRATTAMENTI";
  r.condizioniClima = "SERENO";
  r.aziendaCheEsegue = 2;
  r.aziendaCheScarica = 2;
  r.note = QString(640, 'N');
  r.note2 = QString::fromUtf8("è già piovuto");
  r.ctrlRichiesti = "101,102,";
  r.ctrlNonRichiesti = "103,";
  r.ctrlNonValutabili = "104,";
  r.costoFitoUm = 2.5;
  r.costoTotale = 23.15;
  r.grRame = 0.4;
  r.nome = "04/06  MOD  ZOLFO";
  r.fornitore = 9;
  r.dataOrdine = QDate(2025, 5, 30);
}

// Shared columns first, then those set for done rows alone. The id is left at 0, which makes Write
// insert the row and put the new identifier into it.
DoneTreatment fullDone() {
  DoneTreatment r;
  fillBase(r);
  r.dataQdc = QDate(2025, 6, 5);
  r.nomeLuoghi = "L12";
  r.nomeOperatore = "MARIO";
  r.fitoFerti = "FITO";
  r.nomeProdotto = "ZOLFO DELL'ORTO";
  r.attrezzatura = 20;
  r.prezzoTotale = 25.47;
  r.percRicarico = 10;
  r.aliva = 22;
  r.ndocIntTer = 31;
  r.inviatoMail = 1;
  r.inviatoMsg = 0;
  return r;
}

PlannedTreatment fullPlanned() {
  PlannedTreatment r;
  fillBase(r);
  // fillBase names a plant protection product; the plan swaps it for a fertiliser, so between the
  // done and the planned row both product columns are written and read back with a value.
  r.fitofarmaco.reset();
  r.fertilizzante = 8;
  r.attivo = "TRUE";
  r.pdfHaAtr = "0100.2025.06.04.0003.ha_atr.pdf";
  r.pdfAtrHa = "0100.2025.06.04.0003.atr_ha.pdf";
  r.pdfQtaLuogo = "0100.2025.06.04.0003.qta_lu.pdf";
  return r;
}

// The columns where two rows differ, "COLUMN: a <> b" each; empty when equal.
template <class R>
std::string diff(const std::optional<R>& got, const R& want) {
  // A missing row must not look like an equal one: the text returned here makes a comparison with
  // "" fail.
  if (!got) return "no row";
  const QVariantMap a = treatmentrows::ColumnValues(*got), b = treatmentrows::ColumnValues(want);
  QStringList out;
  // Whole values are compared, but only their first 40 characters are printed, since a text such
  // as the plot ids runs to 4000. A column absent from the row read counts as an invalid value.
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (a.value(it.key()) != it.value())
      out << it.key() + ": " + a.value(it.key()).toString().left(40) + " <> " + it.value().toString().left(40);
  return out.join('\n').toStdString();
}

// Works as account 100 while account 200 owns a row 900 in both tables. Results are checked
// through a second connection, which cannot see uncommitted work, so a row counted there has
// really been committed.
class TreatmentRowsTest : public treattest::TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AccountUtente = 100;
    // Account 200's rows, which no write of account 100 may touch.
    treatmentrows::DoneTreatment done;
    treatmentrows::PlannedTreatment planned;
    // The three fields belong to the common base, so one loop fills both rows. The casts are
    // needed because a braced list must hold elements of a single type.
    for (treatmentrows::TreatmentBase* t : {static_cast<treatmentrows::TreatmentBase*>(&done), static_cast<treatmentrows::TreatmentBase*>(&planned)}) {
      t->data = QDate(2025, 6, 4);
      t->note2 = "A200";
      t->qtaTot = 1;
    }
    seed::Add(main(), seed::Treatment{.id = 900, .account = 200, .row = done});
    seed::Add(main(), seed::PlannedTreatment{.id = 900, .account = 200, .row = planned});
    // Opens the very database file the fixture copied, by asking the first connection for its
    // path.
    testsupport::ConnectLocal(other, main().param("Database"));
  }
  void TearDown() override {
    // The second connection goes before the base class takes down what it set up, so nothing is
    // left holding the copied database.
    other.Disconnect();
    TreatmentsTest::TearDown();
  }
  // What another connection sees: the account's rows of a table, and account 200's.
  int seen(const QString& table, int account) {
    // A table name cannot be a bound parameter, so it is joined into the text; the account is
    // bound.
    return testsupport::Scalar(other, "SELECT COUNT(*) FROM " + table + " WHERE ACCOUNT = ?", {account}).toInt();
  }
  QString rows200(const QString& table) {
    // Folds identifier, note and quantity of the account's rows into one string, so a single
    // comparison notices a changed, added or deleted row. The one seeded row gives
    // "900|A200|1.0000".
    return testsupport::Scalar(other, "SELECT LIST(ID || '|' || NOTE2 || '|' || QTA_TOT) FROM " + table +
                                          " WHERE ACCOUNT = 200")
        .toString();
  }

  plat::DbConnection other{"treatment_rows_other"};
};

TEST_F(TreatmentRowsTest, WrittenRowsReadBackEqualAndStayInTheirAccount) {
  struct Case {
    const char* name;
    QString table;
    std::function<void()> run;  // writes, reads back, compares
  };
  const Case cases[] = {
      {"done insert", "TRATTAMENTI",
       [] {
         DoneTreatment r = fullDone();
         treatmentrows::Write(r);
         // ASSERT_ leaves only the function it stands in, here the lambda, which therefore has to
         // return void. The loop below still makes its own checks afterwards.
         ASSERT_GT(r.id, 0);
         EXPECT_EQ(diff(treatmentrows::ReadDone(r.id), r), "");
       }},
      {"planned insert", "TRATTAMENTI_PROG",
       [] {
         PlannedTreatment r = fullPlanned();
         treatmentrows::Write(r);
         ASSERT_GT(r.id, 0);
         EXPECT_EQ(diff(treatmentrows::ReadPlanned(r.id), r), "");
       }},
      {"done rewritten with nulls", "TRATTAMENTI",
       [] {
         DoneTreatment r = fullDone();
         treatmentrows::Write(r);
         const int id = r.id;
         // Only the identifier and the date are set. Since diff() compares the unset columns too,
         // values left over from the full row would be reported.
         DoneTreatment vuoto;
         vuoto.id = id;
         vuoto.data = QDate(2025, 7, 1);
         treatmentrows::Write(vuoto);
         EXPECT_EQ(vuoto.id, id);
         EXPECT_EQ(diff(treatmentrows::ReadDone(id), vuoto), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, because earlier cases leave their rows behind: the first takes
    // TRATTAMENTI from 0 to 1, the third from 1 to 2. The third writes twice but may add just one
    // row.
    const int prima = seen(c.table, 100);
    c.run();
    EXPECT_EQ(seen(c.table, 100), prima + 1);
    EXPECT_EQ(rows200(c.table), "900|A200|1.0000");
  }
  // Another account's row cannot be read nor rewritten through its identifier.
  EXPECT_FALSE(treatmentrows::ReadDone(900).has_value());
  EXPECT_FALSE(treatmentrows::ReadPlanned(900).has_value());
  // A complete, valid row whose only fault is an identifier owned by account 200. Write has to
  // throw; neither updating that row nor quietly inserting a new one would do.
  PlannedTreatment estraneo = fullPlanned();
  estraneo.id = 900;
  EXPECT_THROW(treatmentrows::Write(estraneo), plat::DbError);
  EXPECT_EQ(rows200("TRATTAMENTI_PROG"), "900|A200|1.0000");
}

TEST_F(TreatmentRowsTest, OverlongTextIsRefusedByNameAndNothingIsWritten) {
  // This one good row is the target of the rewrite case and the reason the counts below stay at 1
  // done and 0 planned.
  DoneTreatment stored = fullDone();
  treatmentrows::Write(stored);
  struct Case {
    const char* column;
    std::function<void()> write;
  };
  // Each case spoils one text of an otherwise valid row. For NOTE the limit is met exactly:
  // fillBase stores 640 characters, and 641 are refused here.
  const Case cases[] = {
      {"NOTE2", [] { DoneTreatment r = fullDone(); r.note2 = QString(241, 'x'); treatmentrows::Write(r); }},
      {"UM", [] { PlannedTreatment r = fullPlanned(); r.um = "KG/HA/100"; treatmentrows::Write(r); }},
      {"NOME_OPERATORE", [] { DoneTreatment r = fullDone(); r.nomeOperatore = QString(257, 'o'); treatmentrows::Write(r); }},
      {"PDF_QTA_LUOGO", [] { PlannedTreatment r = fullPlanned(); r.pdfQtaLuogo = QString(33, 'p'); treatmentrows::Write(r); }},
      // A rewrite of a stored row leaves it as it was.
      {"NOTE", [&stored] { DoneTreatment r = stored; r.qtaTot = 1; r.note = QString(641, 'n'); treatmentrows::Write(r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Caught by hand instead of with EXPECT_THROW because the message matters: it has to name the
    // column. A write that succeeds reaches ADD_FAILURE.
    try {
      c.write();
      ADD_FAILURE() << "written";
    } catch (const plat::DbError& e) {
      // The space after the name is part of the check: without it a message about NOTE2 would also
      // pass for NOTE.
      EXPECT_TRUE(e.text().startsWith(QString("Il campo ") + c.column + " ")) << e.text().toStdString();
    }
    EXPECT_EQ(seen("TRATTAMENTI", 100), 1);
    EXPECT_EQ(seen("TRATTAMENTI_PROG", 100), 0);
  }
  // The rewrite case also changed the quantity from 9.26 to 1, so this shows that the valid part
  // of a refused row was not stored either.
  EXPECT_EQ(diff(treatmentrows::ReadDone(stored.id), stored), "");
  // A refused write must not leave its transaction open, or the next one would start inside it.
  EXPECT_FALSE(data->FDTransaction.Active());
}

TEST(PlannedToDone, TakesThePlanAndTheGroupsOwnArea) {
  // Round numbers make the results easy to follow: 3 per hectare at a cost of 2, copper 4 on a
  // planned area of 10000 square metres.
  PlannedTreatment p = fullPlanned();
  p.fitofarmaco = 5;
  p.fertilizzante.reset();
  p.qtaHa = 3;
  p.costoFitoUm = 2;
  p.grRame = 4;
  p.superficie = 10000;
  p.velocita = 0;
  // What the confirmation decides. The group's own area is 25000, while the row length of 3100
  // belongs to the 10000 shown, so lengths have to be scaled by 2.5.
  treatmentrows::DoneDetails c;
  c.data = QDate(2025, 6, 6);
  c.mese = "GIUGNO";
  c.azienda = 1;
  c.nomeAzienda = "CANTINA";
  c.luogo = 12;
  c.poderi = {12};
  c.appezzamenti = {12, 14};
  c.superficie = 25000;
  c.areaMostrata = 10000;
  c.filariMostrati = 3100;
  c.aziendaCheEsegue = 2;
  c.percRicarico = 10;

  struct Case {
    const char* name;
    // Gets the plan, the details and the row the result starts from, and changes them before the
    // conversion.
    std::function<void(PlannedTreatment&, treatmentrows::DoneDetails&, DoneTreatment&)> prepare;
    std::function<void(const DoneTreatment&)> check;
  };
  const Case cases[] = {
      {"product on 2,5 ha", [](auto&, auto&, auto&) {},
       [](const DoneTreatment& d) {
         // 25000 square metres are 2.5 hectares, and 2.5 x 3 = 7.5. The cost is 7.5 x 2 = 15, and
         // the 10 percent markup makes it 16.5.
         EXPECT_EQ(d.qtaTot, 7.5);
         EXPECT_EQ(d.costoTotale, 15);
         EXPECT_DOUBLE_EQ(*d.prezzoTotale, 16.5);
         // 3100 x 25000 / 10000 = 7750. The planned speed is 0, and the hours then come out as 0.
         EXPECT_EQ(d.lunghezzaFilari, 7750);
         EXPECT_EQ(d.oreLavoro, 0);
         // Copper grows with the area: 4 planned on 10000 becomes 10 on 25000.
         EXPECT_EQ(d.grRame, 10);
         EXPECT_EQ(d.raggruppamento, QString("TP;2025-06-04;0003XXXXXX"));
         EXPECT_EQ(d.ctrlRichiesti, QString("101,102,"));
         EXPECT_EQ(d.avversita, fullPlanned().avversita);
         EXPECT_EQ(d.fitoFerti, QString("FITO"));
         EXPECT_EQ(d.luoghiIds, QString("0012"));
         // Plots 12 and 14 become four-digit numbers joined by a comma, replacing the plan's own
         // long list.
         EXPECT_EQ(d.appezzamentiIds, QString("0012,0014"));
         // The stock is drawn from the farm, company 1, although company 2 does the work and the
         // plan itself named 2.
         EXPECT_EQ(d.aziendaCheScarica, 1);
         EXPECT_EQ(d.data, QDate(2025, 6, 6));
         EXPECT_EQ(d.dataQdc, QDate(2025, 6, 6));
         // The plan does have a second note; it is not carried over.
         EXPECT_FALSE(d.note2.has_value());
         EXPECT_EQ(d.id, 0);
       }},
      {"fertiliser from the contractor's stock",
       [](PlannedTreatment& p, treatmentrows::DoneDetails& c, DoneTreatment&) {
         p.fitofarmaco.reset();
         p.fertilizzante = 8;
         c.prodottiDaTerzista = true;
       },
       [](const DoneTreatment& d) {
         EXPECT_EQ(d.avversita, QString("FERTILIZZANTE"));
         EXPECT_EQ(d.fitoFerti, QString("FERTI"));
         EXPECT_EQ(d.aziendaCheScarica, 2);
       }},
      {"a done row confirmed again keeps its invoice and identifier",
       [](PlannedTreatment&, treatmentrows::DoneDetails&, DoneTreatment& into) {
         into.id = 44;
         into.ndocIntTer = 31;
         // A stale quantity, which the conversion has to replace with 7.5 while the invoice and
         // the identifier stay.
         into.qtaTot = 99;
       },
       [](const DoneTreatment& d) {
         EXPECT_EQ(d.id, 44);
         EXPECT_EQ(d.ndocIntTer, 31);
         EXPECT_EQ(d.qtaTot, 7.5);
       }},
      {"no area planned: no copper", [](PlannedTreatment& p, auto&, auto&) { p.superficie.reset(); },
       [](const DoneTreatment& d) { EXPECT_EQ(d.grRame, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Fresh copies for each case, so what one case changes does not reach the next.
    PlannedTreatment pp = p;
    treatmentrows::DoneDetails cc = c;
    DoneTreatment into;
    k.prepare(pp, cc, into);
    k.check(treatmentrows::PlannedToDone(pp, cc, into));
  }
}

}  // namespace

namespace {

// Every column the two tables share and the confirmation does not decide
// reaches the done row as planned, whichever column is added later.
TEST(PlannedToDone, CarriesEveryPlannedColumnTheConfirmationDoesNotDecide) {
  // Columns left out of the comparison, because the confirmation sets or recomputes them or the
  // done row keeps its own. A new shared column is checked unless it is added here.
  const QStringList decided{"DATA", "MESE", "AZIENDA_ID", "AZIENDA", "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS",
                            "TUTTI_APZ", "SUPERFICIE", "TIPO_SUPERFICIE", "OPERATORI_IDS", "TIPO_COLTURA",
                            "CONDIZIONI_CLIMA", "AZIENDA_CHE_ESEGUE", "AZIENDA_CHE_SCARICA", "NOTE2", "AVVERSITA",
                            "QTA_TOT", "COSTO_TOTALE", "LUNGHEZZA_FILARI", "ORE_LAVORO", "GR_RAME",
                            // the done row's own order
                            "FORNITORE", "DATA_ORDINE"};
  const PlannedTreatment p = fullPlanned();
  treatmentrows::DoneDetails c;
  // Only the date is given, so the values compared below can have come from nowhere but the plan.
  c.data = QDate(2025, 6, 6);
  const QVariantMap planned = treatmentrows::ColumnValues(p);
  const QVariantMap done = treatmentrows::ColumnValues(treatmentrows::PlannedToDone(p, c));
  int carried = 0;
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    // Columns that exist only in the plan have nowhere to go in a done row and are skipped.
    if (decided.contains(it.key()) || !done.contains(it.key())) continue;
    EXPECT_EQ(done.value(it.key()), it.value()) << it.key().toStdString();
    ++carried;
  }
  // Keeps the test from passing on an empty loop, as would happen if the two maps no longer shared
  // their column names.
  EXPECT_GE(carried, 15);
}

}  // namespace
