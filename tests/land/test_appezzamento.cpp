// The plot editor on a copied main database holding two accounts: defaults of
// a new plot, planting year, spacings, crop type, checks, the homogeneous
// estate's read-only block, zoom, automatic place and estate, company totals.
#include <gtest/gtest.h>

#include <tuple>

#include "Appezzamento.h"
#include "LandFixture.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

// The tests share one pattern: plots() puts the data module's plot query on a row, or the test
// starts an insert, and only then is the form built on that same query. After that q reads and
// sets fields while f drives the widgets, so both see the same pending edit.
class AppezzamentoTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      // Ids of account 200 are those of account 100 plus 50: estate 1 and place 1 become 51, plot
      // 11 becomes 61.
      const int b = account == 100 ? 0 : 50;
      // The surface of 77 is a marker that matches none of the totals expected below (4321, 0 and
      // 12500), so finding it later means the totals were not rewritten.
      for (int az : {1, 2})
        seed::Add(main(), seed::Company{.id = az + b, .account = account, .name = "AZ" + QString::number(az),
                                        .shortName = "AZ" + QString::number(az), .kind = "PROPRIA",
                                        .more = {{"SUPERFICIE_MQ", 77}}});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "COLLE", .shortName = "COL",
                                    .code = "LU0001", .lat = 41.5, .lng = 12.5, .town = "ZZ PROVA",
                                    .more = {{"ZOOM", 17}}});
      // Estate and place both start at zoom 17, the value account200Changed compares with, while
      // the plot starts at 18.
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO0001", .name = "GRANDE",
                                     .company = 1 + b, .place = 1 + b,
                                     .more = {{"PODERE_OMOGENEO", "TRUE"}, {"ZOOM", 17}}});
      AddCrop(3 + b, account, "VITE");
      // AddCrop sets 110 and 290 as spacings but not this third distance, which the spacing test
      // expects to find in the plot's DISTANZA_PALI.
      Exec(main(), "UPDATE TIPO_COLTURA SET DISTANZA1 = 440 WHERE ID = ?", {3 + b});
      AddCrop(4 + b, account, "PRATO");
      // PRATO is the counterpart of VITE: it has no planting layout and is measured by its
      // cadastral surface, so choosing it empties the layout fields.
      Exec(main(), "UPDATE TIPO_COLTURA SET HA_SESTO_IMP = 'FALSE', SUPERFICIE_CAT_VIT_NO = 'CATASTALE' WHERE ID = ?",
           {4 + b});
      AddVariety(5 + b, account, 3 + b, "SANGIOVESE");
      // The plot's spacings of 90 and 360 differ on purpose from the crop's 110 and 440, so a test
      // can tell whether the crop's values were copied in.
      seed::Add(main(), seed::Plot{.id = 11 + b, .account = account, .code = "AP0001", .name = "VIGNA",
                                   .company = 1 + b, .estate = 1 + b, .place = 1 + b, .cropType = 3 + b,
                                   .variety = 5 + b, .area = 10000,
                                   .more = {{"SUPERFICIE_CAT", 12000}, {"ZOOM", 18}, {"LAT", 41.5}, {"LNG", 12.5},
                                            {"COD_NAZIONALE_COMUNE", "Z999"}, {"LOCALITA", "ZZ PROVA"},
                                            {"DATA_FINE_IMPIANTO", QDate(2010, 1, 1)}, {"ANNO_IMPIANTO", 2010},
                                            {"DISTANZA_VITI", 90}, {"DISTANZA_PALI", 360},
                                            {"FORMA_ALLEVAMENTO", "203 = Spalliera - Guyot"},
                                            {"IRRIGAZIONE", "A GOCCIA"}, {"PODERE_OMOGENEO", "TRUE"},
                                            {"NOTE", "NOTE DEL PLOT"}}});
    }
    Exec(main(), "UPDATE PODERE SET NOTE = 'NOTE DEL PODERE'");
  }
  DbQuery& plots(int id) {
    DbQuery& q = data->Q("SQLAppezzamento");
    // The query is reopened so that rows changed by direct SQL are read afresh. An id of 0 skips
    // the search and suits tests that go on to insert.
    q.Close();
    CustomOpenQuery(q);
    if (id > 0) { EXPECT_TRUE(q.Locate("ID", id)); }
    return q;
  }
  static void choose(QComboBox* cb, const QString& text) {
    // Matching by prefix lets a caller give just the start of an item's text. When nothing
    // matches, the assertion leaves this helper only, and the test carries on with a recorded
    // failure.
    const int i = cb->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    // Qt does not emit activated when the index is set from code, so it is emitted here to run the
    // handlers a user's choice would run.
    emit cb->activated(i);
  }
  // A new plot with everything the checks ask for, on company 1.
  void fillNew(TfrmAppezzamento& f, DbQuery& q, const QString& nome) {
    // Place and estate are left empty on purpose, which is what makes Confirm offer to create
    // them.
    q.FieldByName("NOME").setValue(nome);
    choose(f.DBCAziendaNome, "AZ1");
    choose(f.cbComune, "ZZ PROVA");
    choose(f.cbTipoColtura, "VITE");
    choose(f.cbVarietaColtura, "0005-SANGIOVESE");
    q.FieldByName("SUPERFICIE_CAT").setValue(3000);
    // Added to plot 11's 10000 on the same company, this gives the total of 12500 that the
    // creation test expects.
    q.FieldByName("SUPERFICIE_VITATA").setValue(2500);
  }
  int account200Changed() {
    // Zero means unchanged. Each account 200 table counted in full holds one row, hence the two
    // subtractions of 1: an extra place, even at zoom 17, makes the sum 1.
    return Count("PODERE", "ACCOUNT = 200 AND ZOOM <> 17") + Count("LUOGO", "ACCOUNT = 200 AND ZOOM <> 17") +
           Count("AZIENDA", "ACCOUNT = 200 AND SUPERFICIE_MQ <> 77") + Count("LUOGO", "ACCOUNT = 200") - 1 +
           Count("PODERE", "ACCOUNT = 200") - 1;
  }
};

TEST_F(AppezzamentoTest, ANewPlotGetsItsDefaults) {
  DbQuery& q = plots(0);
  // The insert starts before the form exists, because the form fills in its defaults when it meets
  // a new record.
  q.Insert();
  TfrmAppezzamento f;
  f.show();
  // Account 100 already has AP0001, so the next free code is AP0002. Plot 61 carries AP0001 too,
  // but in the other account.
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "AP0002");
  EXPECT_EQ(q.FieldByName("SUB").asString(), "AP0002");
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 18);
  for (const char* s : {"SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER"})
    EXPECT_EQ(q.FieldByName(s).asFloat(), 0) << s;
  EXPECT_EQ(q.FieldByName("DATA_FINE_IMPIANTO").value().toDate(), QDate(2000, 1, 1));
  EXPECT_EQ(q.FieldByName("ANNO_IMPIANTO").asInteger(), 2000);
  EXPECT_EQ(q.FieldByName("COLORE_APZ").asString(), "clGreen");
  // isHidden reads the widget's own flag, whereas isVisible would also be false if a parent were
  // not showing.
  EXPECT_TRUE(f.gbDistanze->isHidden());
  EXPECT_TRUE(f.DBCLuogoNome->isHidden());
  EXPECT_TRUE(f.DBCPodereNome->isHidden());
  EXPECT_FALSE(f.gbAffittoAcquisto->isEnabled());
  // The choices open step by step: a company reveals the place, while the estate stays hidden as
  // long as no place is chosen.
  choose(f.DBCAziendaNome, "AZ1");
  EXPECT_FALSE(f.DBCLuogoNome->isHidden());
  EXPECT_TRUE(f.DBCPodereNome->isHidden());
  // Dropping the pending record keeps the shared query from entering the tear-down in insert
  // state.
  q.Cancel();
}

TEST_F(AppezzamentoTest, PlantingYearSpacingsAndCropType) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  // The seeded estate has a note of its own, NOTE DEL PODERE, so this proves that the plot's note
  // is the one shown.
  EXPECT_EQ(f.eNote->text(), "NOTE DEL PLOT");
  struct Case {
    QDate end;
    int year;
  };
  // The two dates sit on either side of the turn of the planting year: up to 31 July 2015 counts
  // as 2015, from 1 August as 2016.
  for (const Case& c : {Case{QDate(2015, 7, 31), 2015}, Case{QDate(2015, 8, 1), 2016}}) {
    f.dtpDataFineImpianto->setDate(c.end);
    // Setting the date from code opens no calendar, so the signal that makes the form take over
    // the date is sent by hand.
    emit f.dtpDataFineImpianto->closeUp();
    EXPECT_EQ(q.FieldByName("ANNO_IMPIANTO").asInteger(), c.year);
    EXPECT_EQ(q.FieldByName("DATA_FINE_IMPIANTO").value().toDate(), c.end);
  }
  // One click adds 5 to the vine spacing, 90 to 95, and the pole spacing keeps its ratio of four
  // vines: 360 becomes 380.
  f.SpinButton1->clickUp();
  EXPECT_EQ(q.FieldByName("DISTANZA_VITI").asFloat(), 95);
  EXPECT_EQ(q.FieldByName("DISTANZA_PALI").asFloat(), 380);

  // VITE is already the plot's crop, yet choosing it again replaces the stepped spacings of 95 and
  // 380 with the crop's 110 and 440.
  choose(f.cbTipoColtura, "VITE");
  EXPECT_EQ(q.FieldByName("DISTANZA_VITI").asFloat(), 110);
  EXPECT_EQ(q.FieldByName("DISTANZA_FILARI").asFloat(), 290);
  EXPECT_EQ(q.FieldByName("DISTANZA_PALI").asFloat(), 440);
  // With a crop that has no layout the fields must become null as well as hidden, or the old
  // vineyard's values would be stored unseen.
  choose(f.cbTipoColtura, "PRATO");
  EXPECT_TRUE(f.gbDistanze->isHidden());
  EXPECT_TRUE(f.gbForma->isHidden());
  for (const char* field : {"DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI", "FORMA_ALLEVAMENTO", "IRRIGAZIONE"})
    EXPECT_TRUE(q.FieldByName(field).value().isNull()) << field;
  q.Cancel();
}

TEST_F(AppezzamentoTest, ACultivatedCropTypeNeedsTheCultivatedSurface) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  q.Edit();
  // Null means that no surface was given, which differs from the 0 used further down. The plot's
  // crop, VITE, is the kind that requires the cultivated surface.
  q.FieldByName("SUPERFICIE_VITATA").setValue(QVariant());
  // The warning needs a scripted reply, and the base tear-down fails the test if that reply is
  // never used.
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Superficie Coltivata\r\n");
  EXPECT_TRUE(f.isVisible());
  // 0 is a surface, and needs no planting year.
  q.FieldByName("SUPERFICIE_VITATA").setValue(0);
  q.FieldByName("DATA_FINE_IMPIANTO").setValue(QVariant());
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11 AND SUPERFICIE_VITATA = 0 AND DATA_FINE_IMPIANTO IS NULL"), 1);
}

TEST_F(AppezzamentoTest, AHomogeneousEstatesBlockIsReadOnly) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  // Both the seeded plot and its estate carry the homogeneous flag, so the block is locked as soon
  // as the form shows.
  EXPECT_EQ(f.gbAffittoAcquisto->title(), "AFFITTO  -  ACQUISTO  DA PODERE OMOGENEO");
  EXPECT_FALSE(f.lbOmogeneo->isHidden());
  EXPECT_FALSE(f.eImporto->isEnabled());
  EXPECT_FALSE(f.cbTipoPossesso->isEnabled());
  q.Cancel();

  // The second half starts from the opposite state: neither plot nor estate 1 is flagged, and the
  // new estate 2 is the only homogeneous one of account 100.
  Exec(main(), "UPDATE APPEZZAMENTO SET PODERE_OMOGENEO = 'FALSE'");
  Exec(main(), "UPDATE PODERE SET PODERE_OMOGENEO = 'FALSE' WHERE ID = 1");
  seed::Add(main(), seed::Estate{.id = 2, .code = "PO0002", .name = "OMOGENEO", .company = 1, .place = 1,
                                 .more = {{"PODERE_OMOGENEO", "TRUE"}}});
  DbQuery& q2 = plots(11);
  TfrmAppezzamento g;
  g.show();
  EXPECT_TRUE(g.eImporto->isEnabled());
  EXPECT_EQ(g.gbAffittoAcquisto->title(), "AFFITTO  -  ACQUISTO");
  // Nothing but the estate changes here, so the block must lock in response to the choice itself
  // and not just when the form is shown.
  choose(g.DBCPodereNome, "OMOGENEO");
  EXPECT_FALSE(g.eImporto->isEnabled());
  EXPECT_FALSE(g.lbOmogeneo->isHidden());
  q2.Cancel();
}

// Showing a stored plot opens its documents: its own, not another table's
// record with the same number, nor another account's.
TEST_F(AppezzamentoTest, ShowingAPlotOpensItsDocuments) {
  // Documents 41 and 42 match on account, table and record. Each of the others differs in just one
  // of these, 43 in the table, 44 in the account and 45 in the record, so a missing condition
  // would let exactly one intruder into the list.
  const std::tuple<int, int, const char*, int, const char*> attached[] = {
      {41, 100, "APPEZZAMENTO", 11, "MAPPA CATASTALE"}, {42, 100, "APPEZZAMENTO", 11, "CONTRATTO"},
      {43, 100, "PODERE", 11, "DEL PODERE"},            {44, 200, "APPEZZAMENTO", 11, "ALTRO ACCOUNT"},
      {45, 100, "APPEZZAMENTO", 12, "ALTRO PLOT"}};
  for (const auto& [id, account, table, record, kind] : attached)
    seed::Add(main(), seed::Attachment{.id = id, .account = account, .company = 1, .table = table, .record = record,
                                       .kind = kind});
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  DbQuery& docs = data->Q("SQLSelDoc");
  // The test never opens this query itself, so finding it active shows that the form did. The
  // assertion stops the test before a closed query is read.
  ASSERT_TRUE(docs.Active());
  QStringList seen;
  for (docs.First(); !docs.Eof(); docs.Next()) seen << docs.FieldByName("TIPO_DOCUMENTO").asString();
  EXPECT_EQ(seen, QStringList({"MAPPA CATASTALE", "CONTRATTO"}));
  q.Cancel();
}

TEST_F(AppezzamentoTest, ZoomStopsAtItsBoundsAndReachesTheEstateAndPlaceOfThisAccount) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  // From 18 the first two clicks reach 20 and the other two change nothing. No Confirm follows, so
  // the counts show that a click writes the plot, its estate and its place by itself.
  for (int i = 0; i < 4; ++i) f.SpinButtonZoom->clickUp();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11 AND ZOOM = 20"), 1);
  EXPECT_EQ(Count("PODERE", "ID = 1 AND ZOOM = 20"), 1);
  EXPECT_EQ(Count("LUOGO", "ID = 1 AND ZOOM = 20"), 1);
  // Five clicks go from 20 down to 15, and the remaining three stay at the lower bound.
  for (int i = 0; i < 8; ++i) f.SpinButtonZoom->clickDown();
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 15);
  EXPECT_EQ(Count("PODERE", "ID = 1 AND ZOOM = 15"), 1);
  EXPECT_EQ(Count("LUOGO", "ID = 1 AND ZOOM = 15"), 1);
  EXPECT_EQ(account200Changed(), 0);
  // Keys that name another account's estate and place reach nothing there.
  q.Edit();
  // Id 51 is both the estate and the place of account 200. The click below moves the zoom from 15
  // to 16, so a write that ignored the account would replace their 17 and be counted.
  q.FieldByName("PODERE").setValue(51);
  q.FieldByName("LUOGO").setValue(51);
  f.SpinButtonZoom->clickUp();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11 AND ZOOM = 16"), 1);
  EXPECT_EQ(account200Changed(), 0);
}

TEST_F(AppezzamentoTest, ConfirmingStoresThePlotThenTheCompanyTotals) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  q.Edit();
  q.FieldByName("SUPERFICIE_VITATA").setValue(4321);
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  // Plot 11 is the only plot of account 100, so its new surface is the whole total of company 1.
  EXPECT_EQ(Count("AZIENDA", "ID = 1 AND SUPERFICIE_MQ = 4321"), 1);
  // Company 2 has no plots and still goes from 77 to 0: the totals are rewritten for the account's
  // other company too, not just for the plot's own.
  EXPECT_EQ(Count("AZIENDA", "ID = 2 AND SUPERFICIE_MQ = 0"), 1);
  EXPECT_EQ(account200Changed(), 0);
  EXPECT_FALSE(data->FDTransaction.Active());
}

TEST_F(AppezzamentoTest, APlotChangedMeanwhileIsNotOverwritten) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  q.Edit();
  q.FieldByName("SUPERFICIE_VITATA").setValue(4321);
  // The row changes behind the open edit, in a different column from the edited one, so the save
  // must be refused even though the two changes do not overlap.
  Exec(main(), "UPDATE APPEZZAMENTO SET NOTE = 'DI UN ALTRO' WHERE ID = 11");
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11 AND NOTE = 'DI UN ALTRO' AND SUPERFICIE_VITATA = 10000"), 1);
  // All four companies, two in each account, keep the marker: a refused save must not go on to the
  // totals.
  EXPECT_EQ(Count("AZIENDA", "SUPERFICIE_MQ = 77"), 4);
  EXPECT_FALSE(data->FDTransaction.Active());
  q.Cancel();
}

TEST_F(AppezzamentoTest, AutomaticCreationOfTheMissingPlaceAndEstate) {
  struct Case {
    const char* name;
    bool withPlace;
    int answer;
    QString question;
    int luoghi, poderi;  // of account 100 afterwards
  };
  // Account 100 starts each case with one place and one estate. Choosing the place leaves only the
  // estate to create, giving 1 and 2; choosing neither gives 2 and 2; a refusal keeps 1 and 1.
  const Case cases[] = {
      {"place chosen, yes", true, plat::mbYes, "VUOI INSERIRE IN MODO AUTOMATICO\r\n- Podere\r\n", 1, 2},
      {"neither, yes", false, plat::mbYes, "VUOI INSERIRE IN MODO AUTOMATICO\r\n- Luogo\r\n- Podere\r\n", 2, 2},
      {"neither, no", false, plat::mbNo, "VUOI INSERIRE IN MODO AUTOMATICO\r\n- Luogo\r\n- Podere\r\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows left by the previous case are removed first, so the counts start from one again and the
    // next codes are once more PO0002 and LU0002.
    Exec(main(), "DELETE FROM PODERE WHERE ACCOUNT = 100 AND ID <> 1");
    Exec(main(), "DELETE FROM LUOGO WHERE ACCOUNT = 100 AND ID <> 1");
    Exec(main(), "DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID <> 11");
    DbQuery& q = plots(0);
    q.Insert();
    TfrmAppezzamento f;
    f.show();
    fillNew(f, q, "NUOVA VIGNA GRANDE");
    if (c.withPlace) choose(f.DBCLuogoNome, "COLLE");
    msgs.dialogAnswers = {c.answer};
    f.Confirm();
    EXPECT_TRUE(Shown().contains(c.question));
    EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100"), c.luoghi);
    EXPECT_EQ(Count("PODERE", "ACCOUNT = 100"), c.poderi);
    // Answering no gives up the save but not the input: the form stays open and the record is
    // still a pending insert.
    if (c.answer == plat::mbNo) {
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(q.state(), DbQuery::dsInsert);
      q.Cancel();
      continue;
    }
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND NOME = 'NUOVA VIGNA GRANDE (POD)' AND PODERE_OMOGENEO = 'FALSE'"
                              " AND CODICE = 'PO0002' AND AZIENDA = 1"),
              1);
    if (!c.withPlace) {
      // The place takes the plot's name plus a suffix, and its short name is the first eight
      // characters of the plot's name, the space included.
      EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100 AND NOME = 'NUOVA VIGNA GRANDE (LOC)' AND NOME_BREVE = 'NUOVA VI'"
                               " AND CODICE = 'LU0002'"),
                1);
    }
    const QVariant podere = Value("SELECT ID FROM PODERE WHERE ACCOUNT = 100 AND CODICE = 'PO0002'");
    // The place is read from the new estate rather than looked up by itself, so the check below
    // also proves that plot and estate agree on it.
    const QVariant luogo = Value("SELECT LUOGO FROM PODERE WHERE ACCOUNT = 100 AND CODICE = 'PO0002'");
    EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND NOME = 'NUOVA VIGNA GRANDE' AND PODERE = ? AND LUOGO = ?",
                    {podere, luogo}),
              1);
    // The totals count the new plot too.
    EXPECT_EQ(Count("AZIENDA", "ID = 1 AND SUPERFICIE_MQ = 12500"), 1);
  }
  EXPECT_EQ(account200Changed(), 0);
}

TEST_F(AppezzamentoTest, AFailedCreationLeavesNothingBehind) {
  // The estate's insert is refused after the place's went through.
  Exec(main(), "CREATE EXCEPTION E_PODERE_RIFIUTATO 'podere rifiutato'");
  // Only names beginning with ROTTO are refused. The created estate takes its name from the plot,
  // so it hits the trigger, while the other rows are not affected.
  Exec(main(),
       "CREATE TRIGGER T_PODERE_RIFIUTATO FOR PODERE BEFORE INSERT AS BEGIN"
       " IF (NEW.NOME STARTING WITH 'ROTTO') THEN EXCEPTION E_PODERE_RIFIUTATO; END");
  DbQuery& q = plots(0);
  q.Insert();
  TfrmAppezzamento f;
  f.show();
  fillNew(f, q, "ROTTO");
  msgs.dialogAnswers = {plat::mbYes};
  f.Confirm();
  EXPECT_TRUE(msgs.last().startsWith("Errore inserimento PODERE \r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(f.isVisible());
  // One place means that the new one, inserted before the estate failed, was rolled back with it.
  EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100"), 1);
  EXPECT_EQ(q.state(), DbQuery::dsInsert);
  // The keys must be empty again, or the pending plot would point to a place and an estate that no
  // longer exist.
  EXPECT_TRUE(q.FieldByName("PODERE").value().isNull());
  EXPECT_TRUE(q.FieldByName("LUOGO").value().isNull());
  q.Cancel();
}

TEST_F(AppezzamentoTest, ThePlotsExpiryKeepsOneAlert) {
  DbQuery& q = plots(11);
  TfrmAppezzamento f;
  f.show();
  Exec(main(), "UPDATE APPEZZAMENTO SET PODERE_OMOGENEO = 'FALSE'");
  // The second date must move the existing alert to 2032-06-30 instead of adding another one
  // beside it.
  for (const QDate& d : {QDate(2031, 1, 31), QDate(2032, 6, 30)}) {
    f.dtpDataScadContratto->setDate(d);
    emit f.dtpDataScadContratto->closeUp();
  }
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1038 AND FROM_TABLE = 'APPEZZAMENTO' AND FROM_ID = 11"
                           " AND DATA_SCADENZA = '2032-06-30' AND AZIENDA = 1"),
            1);
  // This count ignores the date, so it would also find an alert left over from 2031-01-31, which
  // the narrower count above would miss.
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 1);
  // Emptying the date offers to drop its alert; keeping it leaves the alert.
  msgs.dialogAnswers = {plat::mbNo};
  f.clearDate(f.dtpDataScadContratto);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 1);
  // The previous call emptied the date, so a new one is set to have something to clear, this time
  // with a yes.
  f.dtpDataScadContratto->setDate(QDate(2033, 1, 1));
  emit f.dtpDataScadContratto->closeUp();
  msgs.dialogAnswers = {plat::mbYes};
  f.clearDate(f.dtpDataScadContratto);
  // A yes removes the alert along with the date, whereas the earlier no emptied the date and kept
  // the alert.
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 0);
  EXPECT_TRUE(q.FieldByName("DATA_SCAD_CONTR_MUTUO").value().isNull());
  q.Cancel();
}

}  // namespace
