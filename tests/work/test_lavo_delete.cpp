// Deleting a done work: its hours, products and stock movements go with it in
// one transaction, another work of the same day and company keeps its own, a
// work with invoiced hours is refused; read from a second connection.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "LavoDelete.h"
#include "LavoFixture.h"
#include "TestSupport.h"
#include "WorkSeed.h"
#include "SeedTreatments.h"

using testsupport::Exec;

namespace {

const char* const kTables[][2] = {{"LAVORAZIONI", "RAGGRUPPAMENTO"},
                                  {"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"},
                                  {"LAVO_PRODOTTI", "LAVO_RAGGRUPPAMENTO"},
                                  {"MOVI_PRODOTTI", "RAGGRUPPA_DOC"}};

class LavoDeleteTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    InsertLavoFixture(main());
    other.reset(new plat::DbConnection("lavo_delete_other"));
    testsupport::ConnectLocal(*other, main().param("Database"));
    // Two done works on 10 June by company 1 in company 1, and account 200's
    // work under the first one's code.
    Work(1, 100, "L000007", 2);
    Work(2, 100, "L000008", 2);
    Work(3, 200, "L000007", 1);
    // Hours typed in the office belong to no work; a movement of no work.
    workseed::Hours(100, {{"ID", 90}, {"OPERATORE", 3}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
        {"DATA", "2026-06-10"}, {"LAVO_RAGGRUPPAMENTO", ""}, {"NOTE", "EUF|UUF"}});
    seed::AddMove(100, {.id = 90, .azienda = 1, .azione = "+ CARICO", .qtaProdotto = 50});
  }
  void TearDown() override {
    other.reset();
    CoreTest::TearDown();
  }
  // A work's row, its hours of two operators, n products and n movements.
  void Work(int w, int account, const QString& code, int n) {
    workseed::ContractorDay(account, {{"ID", w}, {"RAGGRUPPAMENTO", code}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
        {"DATA_INS", "2026-06-10"}, {"DATA_ESEC_PREVISTA", "2026-06-10"}, {"TIPOLAVO", 110}});
    for (int i = 0; i < n; ++i) {
      const int id = w * 10 + i;
      workseed::Hours(account, {{"ID", id}, {"OPERATORE", i == 0 ? 3 : 4}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
          {"DATA", "2026-06-10"}, {"LAVO_RAGGRUPPAMENTO", code}, {"COSTO_GG_ALL_TOT", 100}});
      Exec(main(), "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (?, ?, ?)", {id, account, code});
      seed::AddMove(account, {.id = id, .azienda = 1, .raggruppaDoc = code, .azione = "- SCARICO",
          .dataAzione = QDate(2026, 6, 10), .qtaProdotto = -2.5});
    }
  }
  // Every row of the four tables as the second connection sees them, each
  // with its account and group in front.
  QStringList Seen() {
    QStringList out;
    other->db().transaction();
    for (const auto& t : kTables) {
      QSqlQuery q(other->db());
      EXPECT_TRUE(q.exec(QString("SELECT * FROM %1 ORDER BY ID").arg(t[0])));
      const QSqlRecord rec = q.record();
      const int account = rec.indexOf("ACCOUNT"), group = rec.indexOf(t[1]);
      while (q.next()) {
        QStringList cols{t[0], q.value(account).toString(), q.value(group).toString()};
        for (int i = 0; i < rec.count(); ++i) cols << q.value(i).toString();
        out << cols.join('|');
      }
    }
    other->db().commit();
    return out;
  }
  std::unique_ptr<plat::DbConnection> other;
};

TEST_F(LavoDeleteTest, TheWorkGoesWithItsRowsAndNothingElse) {
  struct Case {
    const char* what;
    QString code;
    int invoice;        // invoice number put on the work's second hours row, 0 for none
    bool deleted;       // the code's rows of account 100 are gone
    bool refused;
  };
  const Case cases[] = {
      {"a work with hours, products and movements", "L000007", 0, true, false},
      {"a work with an invoiced hour keeps every row", "L000008", 12, false, true},
      {"the same work once the invoice is deleted", "L000008", 0, true, false},
      {"a code of no work", "L000099", 0, false, false},
      {"no code: office hours and loose movements stay", "", 0, false, false},
      {"a code longer than a work's", "12345.67890.24.05", 0, false, false},
      {"a code that is text", "X' OR 1=1", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "UPDATE ORE_OPERATORI SET NDOC_INT_TER = ? WHERE ID = 21",
         {c.invoice ? QVariant(c.invoice) : QVariant(QMetaType::fromType<int>())});
    const QStringList before = Seen();
    msgs.clear();
    EXPECT_EQ(deleteLavorazioneAndConnected(c.code, ReadLavorazioneAndConnected(c.code)), !c.refused);
    QStringList expected;
    for (const QString& row : before)
      if (!(c.deleted && row.section('|', 1, 1) == "100" && row.section('|', 2, 2) == c.code)) expected << row;
    EXPECT_EQ(Seen(), expected);
    if (c.deleted) { EXPECT_LT(expected.size(), before.size()); }
    if (c.refused) {
      ASSERT_EQ(msgs.texts().size(), 1);
      EXPECT_EQ(msgs.last(), "La Lavorazione L000008 NON può essere cancellata:\r\nle sue ore sono già state "
                             "fatturate (documento interno 12).\r\nNessun dato è stato cancellato.");
    } else {
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    }
  }
  // Account 200's work under the first code, the office hours and the loose movement are all there.
  const QStringList left = Seen();
  EXPECT_EQ(left.filter(QRegularExpression("^[A-Z_]+\\|200\\|L000007\\|")).size(), 4);
  EXPECT_EQ(left.filter(QRegularExpression("^ORE_OPERATORI\\|100\\|\\|90\\|")).size(), 1);
  EXPECT_EQ(left.filter(QRegularExpression("^MOVI_PRODOTTI\\|100\\|\\|90\\|")).size(), 1);
  EXPECT_EQ(left.filter(QRegularExpression("\\|100\\|L00000[78]\\|")).size(), 0);
}

}  // namespace
