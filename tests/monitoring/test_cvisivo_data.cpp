// What the camera evaluation window reads and writes, over two accounts: the
// 60-day work list of a place, the view names and their renaming, the stored
// pictures of one camera view, and a station's values of a day.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include "CFP.h"
#include "CVisivoData.h"
#include "DBData.h"
#include "Seed.h"
#include "WorkSeed.h"
#include "TestData.h"
#include "TestSupport.h"
#include "SeedTreatments.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The lists take "today" as an argument, so a fixed date keeps the limits stable: sixty days
// before 13 May 2024 is 14 March.
const QDate kToday(2024, 5, 13);

class CVisivoDataTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    // This is a global flag, so it is cleared before each test and again in TearDown.
    fgDemoStation = false;
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    for (const auto& [id, account, nome] : {std::tuple{5, 100, "POTATURA"}, std::tuple{6, 100, "VENDEMMIA"},
                                            std::tuple{101, 100, "TRATTAMENTO FITO"}, std::tuple{7, 200, "ALTRUI"}})
      seed::Add(main(), seed::WorkType{.id = id, .account = account, .code = QString("T%1").arg(id),
          .name = QString(nome), .kind = "MANUALE", .tractor = "FALSE"});
    // Only the first view of camera 1005 gets a name. The other name columns stay null, which lets
    // the tests see the default names.
    for (const auto& [id, account, azienda] : {std::tuple{1005, 100, 2}, std::tuple{2005, 200, 3}})
      seed::Add(main(), seed::Device{.id = id, .account = account, .company = azienda, .code = QString("C%1").arg(id),
          .kind = "TELECAMERA", .more = {{"TLC_NOME_VISTA1", account == 100 ? QVariant("INGRESSO") : QVariant()}}});
  }
  void TearDown() override {
    fgDemoStation = false;
    CoreTest::TearDown();
  }
  // The three helpers feed the three sources of the work list, which marks their rows OPE for
  // hours, TER for contractor days and TRA for treatments. The places are a text list of ids, not
  // a single reference.
  void hours(int id, int account, int azienda, const QDate& d, int tipo, const QString& luoghi) {
    workseed::Hours(account, {{"ID", id}, {"AZIENDA", azienda}, {"DATA", d}, {"TIPOLAVO", tipo}, {"LUOGHI_IDS", luoghi}});
  }
  void work(int id, int account, int azienda, const QDate& d, int tipo, const QString& luoghi) {
    workseed::ContractorDay(account, {{"ID", id}, {"AZIENDA", azienda}, {"DATA_ESEC_PREVISTA", d}, {"TIPOLAVO", tipo},
        {"LUOGHI_IDS", luoghi}});
  }
  void treatment(int id, int account, int azienda, const QDate& d, const QString& luoghi) {
    seed::AddDone(main(), account, {{"ID", id}, {"AZIENDA_ID", azienda}, {"DATA", d}, {"LUOGHI_IDS", luoghi}});
  }
};

}  // namespace

TEST_F(CVisivoDataTest, WorkListOfThePlaceOverSixtyDays) {
  // Each row differs from an accepted one in a single respect, so a missing condition adds a line
  // that can be traced to it. Ids must be compared as whole numbers: 1 is in "3,1" and in "0005,
  // 0001" but not in "10,11,21".
  hours(1, 100, 2, QDate(2024, 5, 10), 5, "1");
  hours(2, 100, 2, QDate(2024, 5, 10), 5, "1");             // the same line twice: once
  hours(3, 100, 2, QDate(2024, 5, 9), 5, "10,11,21");       // other places holding the digit
  hours(4, 100, 2, QDate(2024, 5, 8), 101, "1");            // treatments' own type
  hours(5, 100, 2, QDate(2024, 3, 13), 5, "1");             // 61 days ago
  hours(6, 100, 2, QDate(2024, 5, 1), 6, "0005, 0001");     // four-digit list with blanks
  hours(7, 200, 3, QDate(2024, 5, 10), 7, "1");             // another account
  hours(8, 100, 2, QDate(2024, 5, 14), 5, "1");             // after today
  hours(9, 100, 2, QDate(2024, 3, 14), 6, "1");             // exactly 60 days ago
  work(1, 100, 2, QDate(2024, 5, 12), 5, "3,1");
  // Type 101 is skipped here as well as among the hours, since treatments enter the list from
  // their own table and would otherwise appear twice.
  work(2, 100, 2, QDate(2024, 5, 12), 101, "1");
  work(3, 100, 2, QDate(2024, 5, 12), 6, "11");
  treatment(1, 100, 2, QDate(2024, 5, 11), "1");
  // Company 2 belongs to account 100, so a condition on the company alone would let this row
  // through; the account has to be checked too.
  treatment(2, 200, 2, QDate(2024, 5, 11), "1");
  treatment(3, 100, 2, QDate(2024, 5, 11), "21");
  const QList<CVisivoWork> rows = WorkList60(2, 1, kToday);
  QStringList got;
  for (const CVisivoWork& w : rows) got << w.data.toString("dd/MM") + " " + w.lavorazione + " " + w.chi;
  // The rows of the three sources are merged into one list, newest first, and not listed source by
  // source.
  EXPECT_EQ(got, (QStringList{"12/05 POTATURA TER", "11/05 TRATTAMENTO TRA", "10/05 POTATURA OPE",
                              "01/05 VENDEMMIA OPE", "14/03 VENDEMMIA OPE"}));
  // Place 21: the hours of its list and its treatment; another company nothing.
  const QList<CVisivoWork> p21 = WorkList60(2, 21, kToday);
  ASSERT_EQ(p21.size(), 2);
  EXPECT_EQ(p21[0].chi, "TRA");
  EXPECT_EQ(p21[1].data, QDate(2024, 5, 9));
  // Company 3 does have hours on place 1 within the sixty days, but they belong to account 200.
  EXPECT_TRUE(WorkList60(3, 1, kToday).isEmpty());
}

TEST_F(CVisivoDataTest, RenamingAViewTouchesOnlyTheAccountsDevice) {
  // Views without a stored name get a default one, so the list has six entries even for a camera
  // that was never named.
  EXPECT_EQ(ViewNames(1005), (QStringList{"INGRESSO", "SUD", "EST", "OVEST", "PANORAMICA", "DETTAGLIO"}));
  // A name longer than its column is refused, not cut: the view keeps its name.
  try {
    RenameView(1005, 3, "vista sul bosco del colle alto");
    // Reached only when no exception was thrown; without this line an accepted long name would
    // pass unnoticed.
    ADD_FAILURE() << "a name of 30 characters was taken";
  } catch (const plat::ValueRangeError& e) {
    EXPECT_EQ(e.column().toStdString(), "TLC_NOME_VISTA3");
    EXPECT_TRUE(e.text().contains("nulla è stato salvato")) << e.text().toStdString();
  }
  // Reading the column itself shows that nothing was written, not even a shortened name. ViewNames
  // alone would only show the default "EST".
  EXPECT_TRUE(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 1005").isNull());
  EXPECT_EQ(ViewNames(1005)[2], "EST");
  // The name is trimmed and put in capitals before it is stored, and the stored form is returned
  // so that the caller can show it.
  EXPECT_EQ(RenameView(1005, 3, " vista sul bosco "), "VISTA SUL BOSCO");
  EXPECT_EQ(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 1005").toString(), "VISTA SUL BOSCO");
  EXPECT_EQ(ViewNames(1005)[2], "VISTA SUL BOSCO");
  // A quote is part of the name, never of the statement.
  EXPECT_EQ(RenameView(1005, 4, "l'olmo"), "L'OLMO");
  EXPECT_EQ(ViewNames(1005)[3], "L'OLMO");
  // The other account's camera is not renamed nor read.
  EXPECT_EQ(RenameView(2005, 3, "mia"), "");
  EXPECT_TRUE(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 2005").isNull());
  EXPECT_EQ(ViewNames(2005)[2], "EST");
  EXPECT_EQ(RenameView(1005, 7, "x"), "");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(CVisivoDataTest, TimeLapseHasOnlyThisCameraAndViewFromTheDayInDateOrder) {
  const QString storage = testsupport::CopyTemplate(dir, "storage.fdb", "storage.fdb");
  testsupport::ConnectLocal(data->FDConnectionSTORAGE, storage);
  const QByteArray jpeg("\xff\xd8\xff\xe0 picture");
  int id = 0;
  // Each call takes the next id, so the rows are numbered in the order of the calls. Either date
  // and the picture can be left null.
  auto put = [&](int account, const QString& key, const QVariant& updated, const QVariant& created,
                 bool withValue = true) {
    // The missing picture is a null variant that still carries the byte array type, so the
    // parameter is bound as a null of that type.
    Exec(data->FDConnectionSTORAGE,
         "INSERT INTO STORAGE (ID, ACCOUNT, \"KEY\", \"VALUE\", CREATED_AT, UPDATED_AT) VALUES (?, ?, ?, ?, ?, ?)",
         {++id, account, key, withValue ? QVariant(jpeg) : QVariant(QMetaType(QMetaType::QByteArray)), created,
          updated});
  };
  const QDateTime d12(QDate(2024, 5, 12), QTime(8, 0)), d11(QDate(2024, 5, 11), QTime(17, 0)),
      d10(QDate(2024, 5, 10), QTime(12, 0)), d09(QDate(2024, 5, 9), QTime(12, 0));
  const QVariant none(QMetaType(QMetaType::QDateTime));
  // Updated on the 12th but created on the 9th, before the first day asked for: the update date
  // decides, and the creation date counts only when there is no update. The newest row is inserted
  // first, so insertion order cannot pass for date order.
  put(100, "00100.01005.0000.00.12.19.7.08.003.0000.jpeg", d12, d09);
  put(100, "00100.01005.2024.00.10.19.5.12.003.0000.jpeg", none, d10);  // only created
  put(100, "00100.01005.0000.00.11.19.6.17.003.0000.jpeg", d11, none);
  put(100, "00100.01005.0000.00.09.19.4.12.003.0000.jpeg", d09, d09);    // before the day
  put(100, "00100.01005.0000.00.11.19.6.12.003.0000.jpeg", d11, d11, false);  // no picture
  put(100, "00100.01005.0000.00.11.19.6.12.004.0000.jpeg", d11, d11);    // another view
  put(100, "00100.01006.0000.00.11.19.6.12.003.0000.jpeg", d11, d11);    // another camera
  put(200, "00100.01005.0000.00.11.19.6.08.003.0000.jpeg", d11, d11);    // another account
  // The key only tells the camera and the view. Its date fields are zeros and must not be
  // compared, as the stored keys found here all differ in them.
  const QList<StoredPicture> got =
      TimeLapsePictures("00100.01005.0000.00.00.00.0.00.003.0000.jpeg", QDate(2024, 5, 10));
  QStringList keys;
  for (const StoredPicture& p : got) keys << p.key;
  EXPECT_EQ(keys, (QStringList{"00100.01005.2024.00.10.19.5.12.003.0000.jpeg",
                               "00100.01005.0000.00.11.19.6.17.003.0000.jpeg",
                               "00100.01005.0000.00.12.19.7.08.003.0000.jpeg"}));
  EXPECT_TRUE(TimeLapsePictures("00100.01005.0000.00.00.00.0.00.005.0000.jpeg", QDate(2024, 5, 10)).isEmpty());
  EXPECT_TRUE(TimeLapsePictures("", QDate(2024, 5, 10)).isEmpty());
}

TEST_F(CVisivoDataTest, DayWeatherOfTheStationOrNothing) {
  // Adds a series with one daily row, period 'D'. The station is recognised by the five digits in
  // the series name; no device 1004 is created here.
  auto series = [&](int sid, int account, const QString& nome, const QDateTime& day, double avg) {
    seed::Add(main(), seed::Series{.id = sid, .account = account, .name = nome, .unit = "C"});
    Exec(main(),
         "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
         " VALUE_COUNT) VALUES (?, ?, 'D', ?, ?, ?, ?, ?, 1)",
         {account, sid, day, avg, avg, avg, avg});
  };
  const QDateTime day(QDate(2024, 5, 10), QTime(0, 0));
  series(1, 100, "00100.01004.temperature", day, 12.5);
  series(2, 100, "00100.01004.humidity", day, 60);
  // Same station number and day but another account, so the wind entry has to stay empty.
  series(3, 200, "00200.01004.windspeed", day, 9);
  const QStringList v = DayWeather(1004, QDate(2024, 5, 10));
  ASSERT_EQ(v.size(), 4);
  // Only the start is compared, which leaves the number of decimals open.
  EXPECT_TRUE(v[0].startsWith("12")) << v[0].toStdString();
  EXPECT_TRUE(v[1].startsWith("60")) << v[1].toStdString();
  EXPECT_EQ(v[2], "");  // the other account's wind
  EXPECT_EQ(v[3], "");
  // A day or a station without data still gives four entries, so callers can index the result
  // without checking its size.
  EXPECT_EQ(DayWeather(1004, QDate(2024, 5, 11)), (QStringList{"", "", "", ""}));
  EXPECT_EQ(DayWeather(1007, QDate(2024, 5, 10)), (QStringList{"", "", "", ""}));
}
