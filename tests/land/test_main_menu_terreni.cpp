// The land browser over two accounts: the combos filter the shared queries,
// the summary counts the current account only, and deletions are refused
// while something names the record, or go whole with rows and documents.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "DBData.h"
#include "DbEdits.h"
#include "LandFixture.h"
#include "MainMenuTerreni.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

const QString kBusy = "ID movimentato.\r\nEliminazione Impossibile.";

class TerreniTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      const double big = account == 100 ? 1 : 1000;
      for (int az : {1, 2})
        Exec(main(),
             "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'AZ', ?, ?,"
             " 'PROPRIA')",
             {az + b, account, QString("AZ%1").arg(az), QString("A%1").arg(az)});
      for (int lu : {1, 2})
        Exec(main(), "INSERT INTO LUOGO (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'LU', ?, ?)",
             {lu + b, account, QString("LUOGO%1").arg(lu), QString("L%1").arg(lu)});
      AddCrop(10 + b, account, "VITE");
      AddCrop(11 + b, account, "OLIVO");
      // estate: company, place
      const int estates[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 1, 2}};
      for (const auto& e : estates)
        Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'PO', ?, ?, ?)",
             {e[0] + b, account, QString("P%1").arg(e[0]), e[1] + b, e[2] + b});
      // plot: company, place, estate, crop, cultivated, cadastral
      const double plots[][6] = {{11, 1, 1, 1, 10, 1000}, {12, 2, 2, 2, 11, 2000}, {13, 1, 2, 3, 10, 500}};
      for (const auto& p : plots)
        Exec(main(),
             "INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA,"
             " SUPERFICIE_VITATA, SUPERFICIE_CAT) VALUES (?, ?, 'AP', ?, ?, ?, ?, ?, ?, ?)",
             {int(p[0]) + b, account, QString("APZ%1").arg(p[0]), int(p[1]) + b, int(p[2]) + b, int(p[3]) + b,
              int(p[4]) + b, p[5] * big, p[5] * big + 500});
      // row pieces: plot, master
      const int pieces[][2] = {{11, 1}, {11, 0}, {11, 1}, {12, 1}, {12, 1}, {13, 1}};
      int n = 0;
      for (const auto& r : pieces) {
        const auto& p = *std::find_if(std::begin(plots), std::end(plots), [&](auto& x) { return x[0] == r[0]; });
        ++n;
        Exec(main(),
             "INSERT INTO SUBFILARE (ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA, NF_LUOGO,"
             " NF_APPEZZAMENTO, SUB, CODICE, NOME, MASTER, LUNGHEZZA, PIANTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A',"
             " '000', 'F', ?, ?, ?)",
             {account, int(p[1]) + b, int(p[2]) + b, int(p[3]) + b, r[0] + b, int(p[4]) + b, n, n, r[1],
              100 * big, 10 * big});
      }
    }
    for (const char* q : {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare", "SQLTipoColtura"})
      CustomOpenQuery(data->Q(q));
    w = std::make_unique<TfrmMainMenuTerreni>();
    w->show();
  }
  void TearDown() override {
    w.reset();
    LandTest::TearDown();
  }
  template <class T>
  T* child(const char* name) {
    auto* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  plat::DbLookupCombo* combo(const char* name) { return child<plat::DbLookupCombo>(name); }
  DbQuery& Q(const char* name) { return data->Q(name); }
  QString line(int k) { return child<QPlainTextEdit>("mmRAppezza")->toPlainText().remove('\r').split('\n').value(k); }
  QList<int> account200() {
    return {Count("AZIENDA", "ACCOUNT = 200"), Count("LUOGO", "ACCOUNT = 200"), Count("PODERE", "ACCOUNT = 200"),
            Count("APPEZZAMENTO", "ACCOUNT = 200"), Count("SUBFILARE", "ACCOUNT = 200"),
            Count("DOCUMENTI", "ACCOUNT = 200")};
  }
  std::unique_ptr<TfrmMainMenuTerreni> w;
};

TEST_F(TerreniTest, OpensOnThePlanWithNoFilter) {
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsPianoColturale");
  for (const char* q : {"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"}) EXPECT_FALSE(Q(q).filtered());
  EXPECT_EQ(Q("SQLAzienda").RecordCount(), 2);
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 3);
}

TEST_F(TerreniTest, ACompanyAfterAnEstateEmptiesEstateAndPlot) {
  combo("cbFilterByPodere")->setKeyValue(3);
  combo("cbFilterByAzienda")->setKeyValue(2);
  EXPECT_TRUE(combo("cbFilterByPodere")->keyValue().isNull());
  EXPECT_TRUE(combo("cbFilterByAppezzamento")->keyValue().isNull());
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 1);
  EXPECT_EQ(Q("SQLPodere").FieldByName("ID").asInteger(), 2);
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 1);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 2);
}

TEST_F(TerreniTest, PlaceThenEstateFiltersPlotsByEstateAndShowsThePlots) {
  combo("cbFilterByLuogo")->setKeyValue(2);
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 2);
  combo("cbFilterByPodere")->setKeyValue(3);
  EXPECT_EQ(Q("SQLAppezzamento").filter(), "TRUE and PODERE=3");
  EXPECT_EQ(Q("SQLSubfilare").filter(), "TRUE and PODERE=3");
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 1);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 1);
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsAppezzamento");
}

TEST_F(TerreniTest, ACropAloneLeavesEstatesUnfiltered) {
  combo("cbColtura")->setKeyValue(10);
  EXPECT_FALSE(Q("SQLPodere").filtered());
  EXPECT_EQ(Q("SQLAppezzamento").filter(), "TRUE and TIPO_COLTURA =10");
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 2);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 4);
  // Emptying the crop with a company chosen: estates by company, plots unfiltered.
  combo("cbFilterByAzienda")->setKeyValue(1);
  combo("cbColtura")->setKeyValue(-1);
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 2);
  EXPECT_FALSE(Q("SQLAppezzamento").filtered());
}

TEST_F(TerreniTest, TabChangeAndClosingClearTheFilters) {
  auto* tabs = child<QTabWidget>("pgArchivi");
  combo("cbFilterByAzienda")->setKeyValue(1);
  ASSERT_TRUE(Q("SQLPodere").filtered());
  tabs->setCurrentWidget(child<QWidget>("tsPodere"));
  EXPECT_FALSE(Q("SQLPodere").filtered());
  EXPECT_TRUE(combo("cbFilterByAzienda")->keyValue().isNull());
  EXPECT_TRUE(combo("cbFilterByAzienda")->isVisible());
  EXPECT_FALSE(combo("cbFilterByPodere")->isVisible());
  combo("cbFilterByAzienda")->setKeyValue(1);
  w->close();
  for (const char* q : {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"})
    EXPECT_FALSE(Q(q).filtered()) << q;
}

TEST_F(TerreniTest, SummaryCountsTheAccountOnly) {
  w->imgResetFiltroClick();
  EXPECT_EQ(line(0), "RIEPILOGO");
  EXPECT_EQ(line(4), " Aziende     : 2");
  EXPECT_EQ(line(7), " Appezzamenti: 3");
  EXPECT_EQ(line(11), " Catastale   : 5.000");
  EXPECT_EQ(line(12), " SI Coltivata: 3.500");
  EXPECT_EQ(line(13), " NO Coltivata: 1.500");
  EXPECT_EQ(line(17), " M. Filari   : 600");
  EXPECT_EQ(line(18), " N. Filari   : 5");
  EXPECT_EQ(line(19), " N. Piante   : 60");
  // A chosen plot: its own surfaces and the count of its pieces.
  combo("cbFilterByAppezzamento")->setKeyValue(11);
  EXPECT_EQ(line(11), " Catastale   : 1.500");
  EXPECT_EQ(line(12), " SI Coltivata: 1.000");
  EXPECT_EQ(line(18), " N. Filari   : 3");
  // A filter that leaves no plot.
  combo("cbFilterByAzienda")->setKeyValue(2);
  combo("cbColtura")->setKeyValue(10);
  EXPECT_EQ(line(7), " Appezzamenti: 0");
  for (int k : {11, 12, 13, 17, 18, 19}) EXPECT_TRUE(line(k).endsWith(": 0")) << line(k).toStdString();
}

TEST_F(TerreniTest, SelectionSumNeedsTheModeOn) {
  auto* grid = child<plat::DbGrid>("DBGAppezza");
  auto* label = child<QLabel>("eRiepilogoAppezzamento");
  grid->selectAll();
  w->multiSelectRow(grid, label);
  EXPECT_EQ(label->text(), "..");
  w->AttivaDisattivaSelezioneMultipla(child<QPushButton>("btnSelMultiplaAppezza"), grid, label);
  EXPECT_EQ(w->btMultiCaption, "- Selezione Multipla");
  grid->selectAll();
  w->multiSelectRow(grid, label);
  EXPECT_EQ(label->text(), "(3)Sup.Coltivata  3.500");
}

TEST_F(TerreniTest, APlotNamedByPlannedWorkStays) {
  Exec(main(), "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, APPEZZAMENTI_IDS) VALUES (1, 100, '0013,0011')");
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 11));
  EXPECT_FALSE(w->deleteAppezzamento());
  EXPECT_EQ(Shown(), QStringList{kBusy});
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11"), 1);
  EXPECT_EQ(Count("SUBFILARE", "APPEZZAMENTO = 11"), 3);
}

TEST_F(TerreniTest, DeletingAPlotTakesItsRowsAndDocumentsOnYesOnly) {
  Exec(main(), "INSERT INTO DOCUMENTI (ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO) VALUES (100, 'APPEZZAMENTO', 12,"
               " 'CONTRATTO')");
  Exec(main(), "INSERT INTO DOCUMENTI (ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO) VALUES (200, 'APPEZZAMENTO', 12,"
               " 'CONTRATTO')");
  const QList<int> before200 = account200();
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(w->deleteAppezzamento());
  EXPECT_TRUE(Shown().value(0).startsWith("Cancellando \r\nL'APPEZZAMENTO APZ12\r\n")) << Shown().value(0).toStdString();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 12"), 1);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 2);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 1);

  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(w->deleteAppezzamento());
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND ID = 12"), 0);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100"), 4);
  EXPECT_EQ(account200(), before200);
}

TEST_F(TerreniTest, RecordsWithDependantsStay) {
  struct Case {
    const char* name;
    const char* query;
    int id;
    bool (TfrmMainMenuTerreni::*remove)();
    const char* table;
  };
  const Case cases[] = {{"company with estates", "SQLAzienda", 1, &TfrmMainMenuTerreni::deleteAzienda, "AZIENDA"},
                        {"place with estates", "SQLLuogo", 2, &TfrmMainMenuTerreni::deleteLuogo, "LUOGO"},
                        {"estate with plots", "SQLPodere", 3, &TfrmMainMenuTerreni::deletePodere, "PODERE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.clear();
    ASSERT_TRUE(Q(c.query).Locate("ID", c.id));
    EXPECT_FALSE((w.get()->*c.remove)());
    EXPECT_EQ(Shown(), QStringList{kBusy});
    EXPECT_EQ(Count(c.table, QString("ACCOUNT = 100 AND ID = %1").arg(c.id)), 1);
  }
}

TEST_F(TerreniTest, AnEmptyEstateGoesAfterYes) {
  Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (9, 100, 'PO', 'VUOTO', 1, 1)");
  Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (59, 200, 'PO', 'VUOTO', 51, 51)");
  Q("SQLPodere").Refresh();
  ASSERT_TRUE(Q("SQLPodere").Locate("ID", 9));
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(w->deletePodere());
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND ID = 9"), 0);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 200 AND ID = 59"), 1);
}

}  // namespace

namespace {

TEST_F(TerreniTest, ImportFromTheBrowserAsksFileAndConfirmation) {
  const QString file = dir.filePath("registro_i12.csv");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("");
  f.close();
  msgs.files = {file};
  msgs.dialogAnswers = {plat::mbNo};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), "Vuoi importare il Piano Colturale Selezionato ?\r\nregistro_i12.csv");
  msgs.clear();
  msgs.files = {file};
  msgs.dialogAnswers = {plat::mbYes};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Il file selezionato è vuoto."));
}

}  // namespace
