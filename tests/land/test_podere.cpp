// Estates: the homogeneous split and its clearing over the estate's plots,
// and the estate editor (defaults, place copy, expiry alert, rent check,
// switch) on a copied main database holding two accounts.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "LandFixture.h"
#include "LandListWindow.h"
#include "Modules.h"
#include "RegisterLand.h"
#include "Podere.h"
#include "PodereRules.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

// Fixture in which account 200 mirrors account 100 row by row, its ids raised by 50. The tests
// work as account 100, so a statement that lacks its account filter shows up as a change in
// account 200's plots or as too high a count.
class PodereTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    // The town goes into a database separate from the main one, and the place below refers to it
    // by name. Its postcode, province and national code are what the place copy test expects to
    // find in the estate.
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      // Shifts the second account's ids and references alike, so plot 61 belongs to estate 51,
      // company 51 and place 51, and no row points across accounts.
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + b, .account = account, .code = "AZ0001", .name = "AZ",
                                      .shortName = "AZ", .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "COLLE", .shortName = "COL",
                                    .code = "LU0001", .lat = 41.5, .lng = 12.5, .town = "ZZ PROVA",
                                    .more = {{"ZOOM", 17}, {"INDIRIZZO", "VIA ROMA 1"}}});
      // Estate 1: rented for 1000 a year; estate 2: no plots.
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO0001", .name = "GRANDE",
                                     .company = 1 + b, .place = 1 + b,
                                     .more = {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", 1000},
                                              {"PERIODICITA_PAGAMENTO", "ANNUALE"},
                                              {"DATA_PRIMO_PAG", QDate(2024, 1, 1)},
                                              {"DATA_SCAD_CONTR_MUTUO", QDate(2030, 12, 31)}, {"COSTO_ACQUISTO", 5},
                                              {"PODERE_OMOGENEO", "TRUE"}, {"COD_NAZIONALE_COMUNE", "Z999"}}});
      seed::Add(main(), seed::Estate{.id = 2 + b, .account = account, .code = "PO0002", .name = "VUOTO",
                                     .company = 1 + b, .place = 1 + b,
                                     .more = {{"PODERE_OMOGENEO", "FALSE"}, {"COD_NAZIONALE_COMUNE", "Z999"}}});
      // Equal areas make equal percentages, so differences between the shares come from rounding
      // and the remainder alone.
      for (int plot : {11, 12, 13})
        seed::Add(main(), seed::Plot{.id = plot + b, .account = account, .code = "AP", .name = "A" + QString::number(plot),
                                     .company = 1 + b, .estate = 1 + b, .place = 1 + b, .area = 10000});
    }
  }
  // Reads one plot column in ID order, which matters because the last plot in that order takes the
  // remainder of a split. The field name is pasted into the SQL and must be a column name; the
  // account is bound as a parameter.
  QList<double> amounts(const QString& field, int account = 100) {
    QList<double> out;
    DbQuery q(&main(), nullptr);
    q.setSQL("SELECT " + field + " FROM APPEZZAMENTO WHERE ACCOUNT = :A ORDER BY ID");
    q.ParamByName("A").setAsInteger(account);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).asFloat();
    return out;
  }
  // Counts account 200's plots whose homogeneous flag and rent amount are still NULL, as seeded; 3
  // means that neither a split nor a clearing reached them.
  int account200Block() { return Count("APPEZZAMENTO", "ACCOUNT = 200 AND PODERE_OMOGENEO IS NULL AND "
                                                       "IMPORTO_A_PAGARE IS NULL"); }
  // Reopens the shared estate query so that rows changed by Exec are read again, then moves it to
  // the given id; 0 skips the search, for tests that insert. The editor works on this same query,
  // so call this before building the form and read the editor's changes through the returned
  // reference.
  DbQuery& poderi(int id) {
    DbQuery& q = data->Q("SQLPodere");
    q.Close();
    CustomOpenQuery(q);
    if (id > 0) { EXPECT_TRUE(q.Locate("ID", id)); }
    return q;
  }
};

TEST_F(PodereTest, TheSplitGivesTheLastPlotTheRestInOneGo) {
  const QString r = SplitPodereOmogeneo("1");
  EXPECT_EQ(r, "Appezzamenti Modificati:\r\n\r\n1 A11\r\n2 A12\r\n3 A13\r\n");
  // A share is 33.3333 % of 1000, rounded to the whole 333; the last plot gets 1000 - 666 = 334.
  EXPECT_EQ(amounts("IMPORTO_A_PAGARE"), (QList<double>{333, 333, 334}));
  // Purchase amounts add up as well: 5 over three gives 2, 2 and 1.
  EXPECT_EQ(amounts("COSTO_ACQUISTO"), (QList<double>{2, 2, 1}));
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND PODERE_OMOGENEO = 'TRUE' AND TIPO_POSSESSO = 'AFFITTO'"
                                  " AND PERIODICITA_PAGAMENTO = 'ANNUALE' AND DATA_SCAD_CONTR_MUTUO = '2030-12-31'"),
            3);
  EXPECT_EQ(account200Block(), 3);

  // Splitting again overwrites the earlier shares. With plot 13 gone, plot 12 is the last: half of
  // 1000.50 is 500.25, rounded to 500, and the remaining 500.50 keeps the cents.
  Exec(main(), "UPDATE PODERE SET IMPORTO_A_PAGARE = 1000.50 WHERE ID = 1");
  Exec(main(), "DELETE FROM APPEZZAMENTO WHERE ID = 13");
  SplitPodereOmogeneo("1");
  EXPECT_EQ(amounts("IMPORTO_A_PAGARE"), (QList<double>{500, 500.50}));

  EXPECT_EQ(SplitPodereOmogeneo("2"), "");
  EXPECT_EQ(ClearPodereOmogeneo("2"), "");
}

TEST_F(PodereTest, PlotsWithoutCultivatedAreaStopTheSplitBeforeAnythingIsWritten) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 0 WHERE ACCOUNT = 100");
  EXPECT_THROW(SplitPodereOmogeneo("1"), plat::DbError);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND IMPORTO_A_PAGARE IS NOT NULL"), 0);
  // The exception must not leave a transaction open, or later work on the same connection would
  // run inside it.
  EXPECT_FALSE(data->FDTransaction.Active());
}

TEST_F(PodereTest, ClearingEmptiesTheBlockOfTheAccountsPlotsOnly) {
  // Without a WHERE both accounts get the block, so the 7s that survive in account 200 prove the
  // filter.
  Exec(main(), "UPDATE APPEZZAMENTO SET PODERE_OMOGENEO = 'TRUE', IMPORTO_A_PAGARE = 7, TIPO_POSSESSO = 'AFFITTO'");
  EXPECT_EQ(ClearPodereOmogeneo("1"), "Appezzamenti Modificati:\r\n\r\n1 A11\r\n2 A12\r\n3 A13\r\n");
  // Clearing sets the flag to 'FALSE' but returns amount and possession to NULL, not to 0 or an
  // empty text.
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND PODERE_OMOGENEO = 'FALSE' AND IMPORTO_A_PAGARE IS NULL"
                                  " AND TIPO_POSSESSO IS NULL"),
            3);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 200 AND IMPORTO_A_PAGARE = 7"), 3);
}

TEST_F(PodereTest, ANewEstateGetsItsDefaultsAndThePlacesData) {
  DbQuery& q = poderi(0);
  // The query has to be in insert state before the form opens, because the form puts its defaults
  // into that record.
  q.Insert();
  TfrmPodere f;
  f.show();
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "PO0003");
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 18);
  EXPECT_EQ(q.FieldByName("PODERE_OMOGENEO").asString(), "FALSE");
  EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(f.gbAffittoAcquisto->isHidden());
  EXPECT_TRUE(f.dtpDataVendita->format().isEmpty());

  const int i = f.DBCLocalitaNome->findText("COLLE");
  ASSERT_GE(i, 0);
  f.DBCLocalitaNome->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
  // the test emits it to start the copy.
  emit f.DBCLocalitaNome->activated(i);
  EXPECT_EQ(q.FieldByName("LUOGO").asInteger(), 1);
  EXPECT_DOUBLE_EQ(q.FieldByName("LAT").asFloat(), 41.5);
  // The place's zoom of 17 replaces the default of 18 seen above.
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 17);
  EXPECT_EQ(q.FieldByName("INDIRIZZO").asString(), "VIA ROMA 1");
  EXPECT_EQ(q.FieldByName("CAP").asString(), "00100");
  EXPECT_EQ(q.FieldByName("PROVINCIA").asString(), "RM");
  EXPECT_EQ(q.FieldByName("COD_NAZIONALE_COMUNE").asString(), "Z999");
  q.Cancel();
}

TEST_F(PodereTest, TheExpiryPickerKeepsOneAlertWithTheLastDateAndClearingOffersToDropIt) {
  DbQuery& q = poderi(1);
  TfrmPodere f;
  f.show();
  for (const QDate& d : {QDate(2031, 1, 31), QDate(2032, 6, 30)}) {
    f.dtpDataScadContratto->setDate(d);
    emit f.dtpDataScadContratto->closeUp();
  }
  // The second date must move or replace the existing alert; a second row would still warn about
  // the date given up.
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1046"), 1);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1046 AND FROM_TABLE = 'PODERE' AND FROM_ID = 1"
                           " AND DATA_SCADENZA = '2032-06-30' AND AZIENDA = 1 AND DESCRIZIONE = 'GRANDE'"),
            1);
  // The expiry is among the values a split copies to the plots, so changing it marks the amounts
  // as modified.
  EXPECT_TRUE(f.importiModificati());
  // Dialog answers are queued in advance, because the call below returns only after its question
  // is answered.
  msgs.dialogAnswers = {plat::mbYes};
  f.clearDate(f.dtpDataScadContratto);
  EXPECT_TRUE(msgs.last().startsWith("Cancellando \r\nla DATA"));
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1046"), 0);
  EXPECT_TRUE(q.FieldByName("DATA_SCAD_CONTR_MUTUO").value().isNull());
  q.Cancel();
}

TEST_F(PodereTest, ARentedEstateWithoutPeriodicityRefusesTheSplit) {
  Exec(main(), "UPDATE PODERE SET PERIODICITA_PAGAMENTO = NULL WHERE ID = 1");
  DbQuery& q = poderi(1);
  TfrmPodere f;
  f.show();
  EXPECT_FALSE(f.gbAffittoAcquisto->isHidden());
  msgs.dialogAnswers = {plat::mbOK};
  // The rent terms are checked before the split's own question, so the refusal is the last message
  // and no plot is touched.
  f.btSplitImportiClick();
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Periodicità Pagamento\r\n");
  EXPECT_EQ(Count("APPEZZAMENTO", "IMPORTO_A_PAGARE IS NOT NULL"), 0);

  // With the periodicity chosen the split runs after its question.
  const int i = f.cbPeriodicita->findText("ANNUALE");
  f.cbPeriodicita->setCurrentIndex(i);
  emit f.cbPeriodicita->activated(i);
  msgs.dialogAnswers = {plat::mbYes};
  f.btSplitImportiClick();
  EXPECT_EQ(msgs.last(), "Appezzamenti Modificati:\r\n\r\n1 A11\r\n2 A12\r\n3 A13\r\n");
  EXPECT_EQ(amounts("IMPORTO_A_PAGARE"), (QList<double>{333, 333, 334}));
  // Once the split is done the plots agree with the estate, and the modified mark is gone.
  EXPECT_FALSE(f.importiModificati());
  EXPECT_EQ(account200Block(), 3);
  q.Cancel();
}

TEST_F(PodereTest, SwitchingHomogeneousOffAsksAndClearsEveryPlot) {
  SplitPodereOmogeneo("1");
  DbQuery& q = poderi(1);
  TfrmPodere f;
  f.show();
  // Unless the switch starts on, setChecked(false) would change nothing and no question would
  // appear.
  ASSERT_TRUE(f.tsPodereOmogeneo->isChecked());
  msgs.dialogAnswers = {plat::mbNo};
  f.tsPodereOmogeneo->setChecked(false);
  // No puts the switch back on, so it keeps matching the plots, which still hold their shares.
  EXPECT_TRUE(f.tsPodereOmogeneo->isChecked());
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND IMPORTO_A_PAGARE IS NOT NULL"), 3);

  msgs.dialogAnswers = {plat::mbYes};
  f.tsPodereOmogeneo->setChecked(false);
  const QStringList shown = Shown();
  ASSERT_GE(shown.size(), 2);
  // Another message follows the question, so the question is the last but one; the size check
  // above protects the index.
  EXPECT_TRUE(shown[shown.size() - 2].startsWith("Vuoi DAVVERO AZZERARE gli importi \r\ndi ACQUISTO e AFFITTO"));
  EXPECT_EQ(q.FieldByName("PODERE_OMOGENEO").asString(), "FALSE");
  EXPECT_TRUE(f.gbAffittoAcquisto->isHidden());
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND IMPORTO_A_PAGARE IS NULL AND PODERE_OMOGENEO = 'FALSE'"), 3);
  EXPECT_EQ(account200Block(), 3);
  q.Cancel();
}

TEST_F(PodereTest, ASplitOverPlotsWithoutAreaIsRefusedWithAMessage) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 0 WHERE ACCOUNT = 100");
  DbQuery& q = poderi(1);
  TfrmPodere f;
  f.show();
  // The rent terms are complete, so the split gets as far as its question and fails only after the
  // Yes. The editor shows the error as a message instead of letting the exception escape.
  msgs.dialogAnswers = {plat::mbYes};
  f.btSplitImportiClick();
  EXPECT_EQ(msgs.last(), "Errore La superficie coltivata degli appezzamenti del podere è 0: "
                         "impossibile distribuire gli importi");
  EXPECT_EQ(Count("APPEZZAMENTO", "IMPORTO_A_PAGARE IS NOT NULL"), 0);
  q.Cancel();
}

TEST_F(PodereTest, AnEstateWithoutPlotsSaysSo) {
  // Estate 2 is seeded as not homogeneous. Turning the flag on gives the switch something to turn
  // off, and an owned estate passes the rent check without any terms.
  Exec(main(), "UPDATE PODERE SET PODERE_OMOGENEO = 'TRUE', TIPO_POSSESSO = 'PROPRIETA' WHERE ID = 2");
  DbQuery& q = poderi(2);
  TfrmPodere f;
  f.show();
  msgs.dialogAnswers = {plat::mbYes};
  f.btSplitImportiClick();
  EXPECT_EQ(msgs.last(), "Nessun Appezzamento Collegato");
  msgs.dialogAnswers = {plat::mbYes};
  f.tsPodereOmogeneo->setChecked(false);
  EXPECT_EQ(msgs.last(), "Nessun Appezzamento Collegato");
  q.Cancel();
}

TEST_F(PodereTest, TheDocumentsPanelListsTheEstatesDocumentsAndDeletesOneWithItsAlerts) {
  // Document 3 points at record 1 as well but belongs to account 200, so it is the account filter
  // that keeps the panel's count at 2.
  for (auto [id, account, from] : {std::tuple{1, 100, 1}, std::tuple{2, 100, 1}, std::tuple{3, 200, 1}})
    seed::Add(main(), seed::Attachment{.id = id, .account = account, .company = 1, .table = "PODERE", .record = from});
  // Ties alert 1 to document 1 through ID_DOCUMENTO, the link by which it must go when the
  // document is deleted.
  seed::AddColumns(main(), "ALERT", 1, 100, {{"AZIENDA", 1}, {"ID_DOCUMENTO", 1}, {"DESCRIZIONE", "D"}});
  DbQuery& q = poderi(1);
  TfrmPodere f;
  f.show();
  f.btDocClick();
  EXPECT_FALSE(f.pnlDoc->isHidden());
  EXPECT_EQ(f.btDoc->text(), "-  DOCUMENTI");
  EXPECT_EQ(f.lbDoc->text(), "Documenti riscontrati n. 2");
  DbQuery& docs = data->Q("SQLSelDoc");
  // The navigator deletes the current row, so the query must first stand on document 1, the one
  // with the alert.
  ASSERT_TRUE(docs.Locate("ID", 1));
  msgs.dialogAnswers = {plat::mbYes};
  f.navDoc->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 200"), 1);
  EXPECT_EQ(f.lbDoc->text(), "Documenti riscontrati n. 1");
  q.Cancel();
}

TEST_F(PodereTest, TheEstateListStoresANewEstateThroughItsEditor) {
  RegisterLand();
  for (const char* m : {"TfrmPodereList", "TfrmAppezzamentoList"}) EXPECT_TRUE(HasModuleOpener(m)) << m;
  std::unique_ptr<TfrmLandList> list(MakePodereList(nullptr));
  EXPECT_EQ(list->grid->model()->rowCount(), 2);
  // The second callback opens the dialog and stays inside it until it closes; the first one works
  // on the dialog while it is open.
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmPodere*>(d);
        ASSERT_NE(f, nullptr);
        DbQuery& q = *f->record();
        // These four fields are the ones a new estate lacks; code, account, zoom and flag come
        // from the defaults.
        q.FieldByName("NOME").setValue("NUOVO");
        q.FieldByName("AZIENDA").setValue(1);
        q.FieldByName("LUOGO").setValue(1);
        q.FieldByName("COD_NAZIONALE_COMUNE").setValue("Z999");
        d->findChild<QPushButton*>("Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { list->insertRecord(); });
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND NOME = 'NUOVO' AND CODICE = 'PO0003' AND ZOOM = 18"
                            " AND PODERE_OMOGENEO = 'FALSE'"),
            1);
  EXPECT_EQ(list->grid->model()->rowCount(), 3);
}

// Scaled columns reach the driver as doubles: the editor shows and stores
// them with their own decimals, never with the double's binary digits.
TEST_F(PodereTest, AmountsAndCoordinatesShowAndStoreTheirColumnsDecimals) {
  Exec(main(), "UPDATE PODERE SET IMPORTO_A_PAGARE = 1234.56, LAT = 43.584, LNG = 11.316 WHERE ID = 1");
  poderi(1);
  TfrmPodere f;
  f.show();
  struct Shown {
    const char* edit;
    const char* text;
  } shown[] = {{"eImporto", "1234,56"}, {"eLAT", "43,584"}, {"eLNG", "11,316"}};
  for (const Shown& c : shown) EXPECT_EQ(f.findChild<QLineEdit*>(c.edit)->text().toStdString(), c.text) << c.edit;

  // Typed with more decimals than the column keeps: never rounded without a
  // word; the edit keeps what was typed for the save to refuse by its caption.
  for (const Shown& typed : {Shown{"eImporto", "2,123456"}, Shown{"eLAT", "43,58461234"}}) {
    auto* e = f.findChild<QLineEdit*>(typed.edit);
    e->setText(typed.text);
    // setText does not emit textEdited, so the signal is sent by hand to run the editor's handling
    // of typed text.
    emit e->textEdited(e->text());
    EXPECT_EQ(e->text().toStdString(), typed.text) << typed.edit;
  }
  DbQuery& q = *f.record();
  // 2.123456 rounded to four decimals would be 2.1235, and 43.58461234 rounded to seven would be
  // 43.5846123; neither may reach the record silently.
  EXPECT_NE(q.FieldByName("IMPORTO_A_PAGARE").value(), QVariant(2.1235));
  EXPECT_NE(q.FieldByName("LAT").value(), QVariant(43.5846123));
  q.Cancel();
}

TEST_F(PodereTest, MissingDataKeepsTheWindowOpen) {
  DbQuery& q = poderi(0);
  q.Insert();
  TfrmPodere f;
  f.show();
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  // Code and account are absent from the list because the defaults have already filled them.
  EXPECT_EQ(msgs.last(),
            "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Località\r\n- Azienda\r\n"
            "- Comune\r\n");
  q.Cancel();
}

}  // namespace

namespace {

TEST_F(PodereTest, TheEstateOpenerEditsTheLocatedEstateAndStoresIt) {
  RegisterLand();
  ASSERT_TRUE(HasModuleOpener("TfrmPodere"));
  // The opener is given no id: it edits the row on which the shared query stands.
  poderi(2);
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmPodere*>(d);
        ASSERT_NE(f, nullptr);
        DbQuery& q = *f->record();
        EXPECT_EQ(q.FieldByName("NOME").asString(), "VUOTO");
        q.Edit();
        q.FieldByName("NOME").setValue("RINOMINATO");
        d->findChild<QPushButton*>("Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenModule("TfrmPodere", nullptr); });
  EXPECT_EQ(Count("PODERE", "ID = 2 AND ACCOUNT = 100 AND NOME = 'RINOMINATO'"), 1);
  // Estate 52 is the twin in account 200, with the same old name, and must keep it.
  EXPECT_EQ(Count("PODERE", "ID = 52 AND NOME = 'VUOTO'"), 1);
  EXPECT_FALSE(data->Q("SQLPodere").modified());
}

}  // namespace
