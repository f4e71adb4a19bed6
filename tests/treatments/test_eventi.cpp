// The events the program writes: withdrawals and conclusions, the import
// stamp and the detaching of a deleted planned row's events.
#include <gtest/gtest.h>

#include "CFPText.h"
#include "Eventi.h"
#include "TreatmentsFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

// Checks which EVENTO rows the program writes and how it later changes them. A test seeds planned
// rows with AddPlanned and events with AddWithdrawal, calls the function under test, then reads
// single columns back by ID through Col. The key that AddPlanned stores in raggruppamento is what
// StampaEventiImportati selects a group by, while StaccaEventiTP works from the planned row's id.
// Account 100 is the one the program works for here; rows of account 200 are seeded to show that
// they stay untouched.
class Eventi : public TreatmentsTest {
 protected:
  // A null fito leaves t.fitofarmaco unset instead of turning into product 0. The returned id is
  // what the tests hand to AddWithdrawal to tie an event to this row.
  int AddPlanned(int account, const QString& key, const QVariant& fito, const QString& azienda) {
    treatmentrows::PlannedTreatment t;
    t.data = QDate(2021, 6, 4);
    t.raggruppamento = key;
    if (!fito.isNull()) t.fitofarmaco = fito.toInt();
    t.azienda = azienda;
    return seed::Add(main(), seed::PlannedTreatment{.account = account, .row = t});
  }
  // The column name is joined into the SQL because a placeholder can only stand for a value; the
  // id is bound.
  QVariant Col(int id, const QString& col) { return Value("SELECT " + col + " FROM EVENTO WHERE ID = ?", {id}); }
};

TEST_F(Eventi, ProgramInsertsConclusionsAndWithdrawals) {
  // GEN_ID with a step of 0 reads the generator without advancing it, so the id drawn by the next
  // insert has to be greater.
  const int before = Value("SELECT GEN_ID(GEN_EVENTO_ID, 0) FROM RDB$DATABASE").toInt();
  QString host, ip, err;
  // The address depends on the machine running the tests, so it is looked up the same way here. If
  // the lookup fails, the event's IP must read back as empty text.
  const QString expectedIp = GetIPFromHost(host, ip, err) ? ip : QString();

  const int c = InsertEventoConclusione(7, 41);
  EXPECT_GT(c, before);
  EXPECT_EQ(Col(c, "ACCOUNT").toInt(), 100);
  EXPECT_EQ(Col(c, "TIPO_EVENTO").toInt(), 702);
  EXPECT_EQ(Col(c, "NOTE").toString(), "Chiuso da PC");
  EXPECT_EQ(Col(c, "UTENTE").toInt(), 7);
  EXPECT_EQ(Col(c, "TRATTAMENTO_PROGRAMMATO").toInt(), 41);
  EXPECT_EQ(Col(c, "MOLTIPLICATORE").toInt(), 1);
  EXPECT_EQ(Col(c, "IP").toString(), expectedIp);
  EXPECT_TRUE(Col(c, "FITOFARMACO").isNull());
  EXPECT_TRUE(Col(c, "LUOGO").isNull());
  // secsTo is signed, hence qAbs. Two minutes of slack keep a slow run from failing.
  EXPECT_LE(qAbs(Col(c, "DATA_EVENTO").toDateTime().secsTo(QDateTime::currentDateTime())), 120);

  const int w = InsertEventoPrelievo(8, 41, "FITO", 50, 2.5);
  // The id returned must be the last number the generator gave out, so it belongs to the row just
  // inserted.
  EXPECT_EQ(w, Value("SELECT GEN_ID(GEN_EVENTO_ID, 0) FROM RDB$DATABASE").toInt());
  EXPECT_EQ(Col(w, "TIPO_EVENTO").toInt(), 701);
  EXPECT_EQ(Col(w, "FITOFARMACO").toInt(), 50);
  EXPECT_TRUE(Col(w, "FERTILIZZANTE").isNull());
  EXPECT_DOUBLE_EQ(Col(w, "QUANTITA").toDouble(), 2.5);
  EXPECT_EQ(Col(w, "MOLTIPLICATORE").toInt(), 1);
  EXPECT_TRUE(Col(w, "NOTE").isNull());
  EXPECT_EQ(Col(w, "IP").toString(), expectedIp);

  // With FERTI the same id argument lands in FERTILIZZANTE and the product column stays null, the
  // mirror of the FITO case above.
  const int f = InsertEventoPrelievo(8, 41, "FERTI", 60, 1);
  EXPECT_EQ(Col(f, "FERTILIZZANTE").toInt(), 60);
  EXPECT_TRUE(Col(f, "FITOFARMACO").isNull());
}

TEST_F(Eventi, ImportStampTouchesOnlyEventsNotYetImported) {
  const QString key = "TP;2021-06-04;0901";
  // tp1 and tp2 share a key and differ by product, so one call must reach the events of both.
  // other differs by the date inside its key, foreign only by account.
  const int tp1 = AddPlanned(100, key, 50, "VIGNETO NORD");
  const int tp2 = AddPlanned(100, key, 51, "VIGNETO NORD");
  const int other = AddPlanned(100, "TP;2021-06-05;0901", 50, "VIGNETO NORD");
  const int foreign = AddPlanned(200, key, 50, "ALTRO");
  const int a = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, tp1);
  const int b = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 51, {}, tp2);
  const int cancelled = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 51, {}, tp2);
  Exec(main(), "UPDATE EVENTO SET DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ID = ?", {cancelled});
  const int done = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, tp1);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = '01.06.2021 08:00', NUMERO_DOC_INTERNO = '11' WHERE ID = ?", {done});
  const int outside = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, other);
  const int acc200 = AddWithdrawal(200, 7, QDateTime::currentDateTime(), 1, 50, {}, foreign);

  const ImportStamp s = StampaEventiImportati(key, QDateTime(QDate(2021, 6, 6), QTime(9, 5)));
  EXPECT_EQ(s.stamp, "06.06.2021 09:05");
  // The three are a, b and cancelled: a deleted event is stamped too. done already has a stamp,
  // outside hangs on another key and acc200 on another account.
  EXPECT_EQ(s.events, 3);
  for (int id : {a, b, cancelled}) {
    EXPECT_EQ(Col(id, "TP_IMPORTATO").toString(), "06.06.2021 09:05");
    EXPECT_EQ(Col(id, "NUMERO_DOC_INTERNO").toString(), s.numero);
  }
  EXPECT_EQ(Col(done, "TP_IMPORTATO").toString(), "01.06.2021 08:00");
  EXPECT_EQ(Col(done, "NUMERO_DOC_INTERNO").toString(), "11");
  EXPECT_TRUE(Col(outside, "TP_IMPORTATO").isNull());
  EXPECT_TRUE(Col(acc200, "TP_IMPORTATO").isNull());
  // A second import of the group finds nothing left to stamp.
  EXPECT_EQ(StampaEventiImportati(key, QDateTime::currentDateTime()).events, 0);
  // The second call passed the current time, so the old stamp still standing shows that it did not
  // write here again.
  EXPECT_EQ(Col(a, "TP_IMPORTATO").toString(), "06.06.2021 09:05");
}

TEST_F(Eventi, DetachingAppendsTheNoteAndClearsThePlannedRow) {
  AddProduct(50, 100, 990001, "RAMEOK 20 WG EXTRA");
  const int tp = AddPlanned(100, "TP;2021-06-04;0901", 50, "VIGNETO NORD");
  const int a = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, tp);
  // One event starts with a note and the other with none, to cover both appending and writing into
  // a null column.
  Exec(main(), "UPDATE EVENTO SET NOTE = 'PRELIEVO' WHERE ID = ?", {a});
  const int b = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, tp);
  // Account 200's event pointing at the same number stays attached.
  const int foreign = AddWithdrawal(200, 7, QDateTime::currentDateTime(), 1, 50, {}, tp);

  EXPECT_EQ(StaccaEventiTP(tp, QDate(2021, 6, 10)), 2);
  // The two leading spaces separate the text from an earlier note. They are written even when
  // there was none, as b shows.
  const QString note = "  ANN. 10.06.2021 TP " + QString::number(tp) + " FITO RAMEOK 20 WG EXTRA AZ. VIGNETO NORD";
  EXPECT_EQ(Col(a, "NOTE").toString(), "PRELIEVO" + note);
  EXPECT_EQ(Col(b, "NOTE").toString(), note);
  EXPECT_TRUE(Col(a, "TRATTAMENTO_PROGRAMMATO").isNull());
  EXPECT_TRUE(Col(b, "TRATTAMENTO_PROGRAMMATO").isNull());
  EXPECT_EQ(Col(foreign, "TRATTAMENTO_PROGRAMMATO").toInt(), tp);
  EXPECT_TRUE(Col(foreign, "NOTE").isNull());

  // A note already at the column's length keeps the update from failing.
  const int full = AddWithdrawal(100, 7, QDateTime::currentDateTime(), 1, 50, {}, tp);
  Exec(main(), "UPDATE EVENTO SET NOTE = ? WHERE ID = ?", {QString(1000, 'X'), full});
  // a and b lost their link in the first call, so full is the only event of account 100 still
  // attached to tp.
  EXPECT_EQ(StaccaEventiTP(tp, QDate(2021, 6, 10)), 1);
  EXPECT_TRUE(Col(full, "TRATTAMENTO_PROGRAMMATO").isNull());
}

}  // namespace
