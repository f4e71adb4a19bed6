// Companies, places, rows and app users of two accounts in one main database:
// the shared queries list the current account's rows only, and no copy,
// series, deletion or chart of account 100 reaches account 200's rows. The
// place list stores a new place through its editor.
#include <gtest/gtest.h>

#include <QPushButton>

#include "LandFixture.h"
#include "LandListWindow.h"
#include "Luogo.h"
#include "Modules.h"
#include "RegisterLand.h"
#include "SerieFilari.h"
#include "SeedRows.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

// Accounts 100 and 200 get the same names and codes with ids 50 apart, so a query that leaves out
// the account returns or changes too many rows.
class TwoAccountsTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      // Of the two companies, the contractor alone is tied to an app user, whose e-mail the
      // contractors' query must show.
      for (auto [id, kind] : {std::pair{1, "PROPRIA"}, std::pair{2, "TERZISTA"}})
        seed::Add(main(), seed::Company{.id = id + b, .account = account, .code = "AZ0001", .name = "AZ",
                                        .shortName = "AZ", .kind = kind,
                                        .appUser = id == 2 ? QVariant(700 + b) : QVariant()});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "COLLE", .shortName = "COL",
                                    .code = "LU0001"});
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO", .name = "P", .company = 1 + b,
                                     .place = 1 + b});
      seed::Add(main(), seed::Plot{.id = 11 + b, .account = account, .code = "AP", .name = "A", .company = 1 + b,
                                   .estate = 1 + b, .place = 1 + b, .area = 1000});
      seed::Add(main(), seed::User{.id = 700 + b, .account = account, .email = QString("u%1@example.it").arg(account),
                                   .password = "segreta1"});
      seed::Add(main(), seed::Permission{.account = account, .user = 700 + b, .active = 1});
      // Twenty rows of length 100 per account: the totals expected below are 20 rows and a length
      // of 2000.
      for (int n = 1; n <= 20; ++n)
        seed::Add(main(), seed::RowPiece{.account = account, .company = 1 + b, .place = 1 + b, .estate = 1 + b,
                                         .plot = 11 + b, .row = n, .plotRow = n, .sub = QString::number(n),
                                         .code = "000", .name = "1,20", .master = 1, .length = 100});
    }
    // Account 100 gets no chart row here, so its chart query must come back empty although the
    // table is not.
    seed::AddChart(main(), 200, {{"ID", 1}, {"NOMECH", "ALTRO"}});
    // Account 200's rows also name place 1: copies by place alone would reach them.
    seed::Add(main(), seed::Estate{.id = 90, .account = 200, .code = "PO", .name = "X", .company = 51, .place = 1});
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "AP", .name = "X", .company = 51, .estate = 90,
                                 .place = 1});
    seed::Add(main(), seed::RowPiece{.account = 200, .company = 51, .place = 1, .estate = 90, .plot = 91, .row = 5,
                                     .plotRow = 5, .sub = "5", .code = "000", .name = "1,20", .master = 1});
  }
  // Account 200's rows as they were set up.
  QList<int> account200() {
    return {Count("SUBFILARE", "ACCOUNT = 200"),
            Count("PODERE", "ACCOUNT = 200 AND LAT IS NULL AND INDIRIZZO IS NULL"),
            Count("APPEZZAMENTO", "ACCOUNT = 200 AND LAT IS NULL AND INDIRIZZO IS NULL"),
            Count("CHART_APPO", "ACCOUNT = 200"), Count("PERMESSO", "ACCOUNT = 200"),
            Count("AZIENDA", "ACCOUNT = 200"), Count("LUOGO", "ACCOUNT = 200")};
  }
};

TEST_F(TwoAccountsTest, SharedQueriesListOnlyTheCurrentAccount) {
  struct Case {
    const char* query;
    int rows;
  };
  // The row query expects 20 and not 41: account 200 has twenty of its own plus the one that names
  // place 1.
  const Case cases[] = {{"SQLAzienda", 1},  {"SQLAziendeTERZISTE", 1}, {"SQLLuogo", 1}, {"SQLSubfilare", 20},
                        {"SQLUtenti", 1},   {"SQLPermesso", 1},        {"SQLChartAppo", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    DbQuery& q = data->Q(c.query);
    ASSERT_NO_THROW(CustomOpenQuery(q));
    EXPECT_EQ(q.RecordCount(), c.rows);
    // Not every query returns the account column; a negative index means it is absent, and the
    // number of rows is then the check that remains.
    if (q.fieldIndex("ACCOUNT") >= 0) {
      for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
    }
  }
  DbQuery& terz = data->Q("SQLAziendeTERZISTE");
  EXPECT_EQ(terz.FieldByName("USERNAME").asString(), "u100@example.it");
  DbQuery& luoghi = data->Q("SQLLuogo");
  EXPECT_EQ(luoghi.FieldByName("SUPERFICIE_VITATA").asFloat(), 1000);
  DbQuery& own = data->Q("SQLAzienda");
  // Count and length come from the company's rows, 20 pieces of 100 each.
  EXPECT_EQ(own.FieldByName("FILARE_COUNT").asInteger(), 20);
  EXPECT_EQ(own.FieldByName("FILARE_LUNGHEZZA").asFloat(), 2000);
  DbQuery& rows = data->Q("SQLSubfilare");
  EXPECT_EQ(rows.aggregateValue("SUM_MASTER").toInt(), 20);
  EXPECT_EQ(rows.FieldByName("LUOGO_NOME").asString(), "COLLE");
}

TEST_F(TwoAccountsTest, CopiesSeriesDeletionsAndChartsLeaveTheOtherAccountAlone) {
  // Taken before the first change and compared once at the end, so a single check covers all the
  // operations in between.
  const QList<int> before = account200();
  CopyPlaceMapPoint(1, 41.9, 12.49, 18);
  // The apostrophe in the address is part of the test: the value must be stored as it is. In the
  // queries below it is doubled, as an SQL literal requires.
  CopyPlaceInfo(1, {41.9, 12.49, 18, "Via dell'Orto", "ROMA", "00100", "H501", "RM"}, "PODERE");
  CopyPlaceInfo(1, {41.9, 12.49, 18, "Via dell'Orto", "ROMA", "00100", "H501", "RM"}, "APPEZZAMENTO");
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND INDIRIZZO = 'Via dell''Orto' AND LAT = 41.9"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND INDIRIZZO = 'Via dell''Orto' AND ZOOM = 18"), 1);

  RefreshRowsChart(1);
  // Account 200's chart row is left out of this count and is covered by the comparison at the end.
  EXPECT_EQ(Count("CHART_APPO", "ACCOUNT = 100"), 1);
  msgs.inputs = {"100"};
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(CreateSeriesAverage({1, "COLLE"}, {"30", "31", "2", "110", "440", "2"}, true));
  msgs.dialogAnswers = {plat::mbYes};
  // Row 5 also exists in account 200 under place 1, so a deletion that went by place and row
  // number alone would take it as well.
  ASSERT_TRUE(DeleteSeries({1, "COLLE"}, {"5", "5", "", "", "", ""}));
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100"), 2);
  EXPECT_EQ(account200(), before);
}

TEST_F(TwoAccountsTest, ThePlaceListStoresANewPlaceThroughItsEditor) {
  // Has to run before the loop, which checks that the list windows can be opened by their names.
  RegisterLand();
  for (const char* m : {"TfrmAziendaList", "TfrmAziendeTerzistiList", "TfrmLuogoList", "TfrmOrdinaMateriali"})
    EXPECT_TRUE(HasModuleOpener(m)) << m;
  std::unique_ptr<TfrmLandList> list(MakeLuogoList(nullptr));
  // One place is listed although the table holds two, because the other belongs to account 200.
  EXPECT_EQ(list->grid->model()->rowCount(), 1);
  // The editor is modal, so insertRecord does not return until it closes. The first function works
  // on the open dialog, the second one opens it.
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmLuogo*>(d);
        ASSERT_NE(f, nullptr);
        DbQuery& q = *f->record();
        // The values go straight into the record being edited, not through the input fields. The
        // button then stores them and closes the dialog.
        q.FieldByName("NOME").setValue("NUOVO");
        q.FieldByName("NOME_BREVE").setValue("NUO");
        q.FieldByName("COD_NAZIONALE_COMUNE").setValue("H501");
        d->findChild<QPushButton*>("Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { list->insertRecord(); });
  // Account, code and zoom were not set above: they are filled in on the way, and the code follows
  // the existing LU0001.
  EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100 AND NOME = 'NUOVO' AND CODICE = 'LU0002' AND ZOOM = 18"), 1);
  // The list must show the new place without being opened again.
  EXPECT_EQ(list->grid->model()->rowCount(), 2);
}

}  // namespace
