// The one writer of document rows: every column written reads back equal,
// another account's rows are neither read nor changed, an over-long text is
// refused naming the field with nothing written, and no other source file
// writes the table. Checked from a second connection.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "DocumentFixture.h"
#include "DocumentRows.h"
#include "LockWait.h"

using documentrows::DocumentRow;

namespace {

// Writes go through documentrows on the program's own connection, while the checks on "other" look
// at the same database from outside. A second connection sees committed rows only, so what it
// finds was really saved and not just pending. Account 200 gets one document before each test and
// its rows are kept as text in before200; comparing that text with a new dump at the end of a test
// shows whether anything reached the other account.
class DocumentRowsTest : public DocumentFixture {
 protected:
  // The order matters: the base set-up comes first, and the dump is taken last, after account
  // 200's document is in, or later comparisons would differ by that document.
  void SetUp() override {
    DocumentFixture::SetUp();
    testsupport::ConnectLocal(other, mainPath);
    addDoc(200, "7001", "FATTURA", 5, {2024, 2, 1}, 122, {}, 2);
    before200 = dump200();
  }
  void TearDown() override {
    // Closed before the base fixture takes its part down, so this connection is no longer open on
    // the database by then.
    other.Disconnect();
    DocumentFixture::TearDown();
  }
  // Every column of account 200's rows, as text.
  QString dump200() {
    // SELECT * takes in columns added later without a change here, and ORDER BY keeps two dumps
    // comparable.
    QSqlQuery q(other.db());
    EXPECT_TRUE(q.exec("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 200 ORDER BY ID"));
    QStringList out;
    const int columns = q.record().count();
    while (q.next())
      for (int i = 0; i < columns; ++i) out << q.value(i).toString();
    return out.join('|');
  }
  // Counts account 100's saved rows of one document as the second connection sees them.
  int stored(const QString& ndi) {
    return testsupport::Scalar(other, "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?",
                               {ndi})
        .toInt();
  }
  // A row with nearly every column filled and the id left unset, so that Write adds it. The
  // figures agree with each other: 3,125 x 9,0001 is 28,13 to the cent, VAT at 22 % 6,19, together
  // 34,32. Four-decimal values and a time of 10:30 show up a column that would cut them short.
  static DocumentRow full(const QString& ndi) {
    DocumentRow r;
    r.anno = 2024;
    r.tipoDoc = "FATTURA";
    r.sessionale = "B";
    r.numeroDoc = 12;
    r.numeroDocInterno = ndi;
    r.dataDoc = {2024, 3, 5};
    r.dataEvasione = {2024, 3, 9};
    r.azienda = 1;
    r.cliFor = 2;
    r.pec = "rossi@pec.it";
    r.codiceSdi = "ABC1234";
    r.pagamento = 4;
    r.causale = 3;
    r.azione = "- SCARICO";
    r.totaleImponibileDoc = 100.25;
    r.totaleImpostaDoc = 22.0550;
    r.totaleDocumento = 122.3050;
    r.inviatoPdf = QDateTime({2024, 3, 6}, {0, 0});
    r.inviatoXml = QDateTime({2024, 3, 7}, {10, 30});
    r.nomeFile = "IT01234567890_00012.xml";
    r.note = "Consegna al magazzino nord";
    r.note2 = "seconda nota";
    r.riferimento = "ORDFOR 05/03/2024";
    r.percSconto = 2.5;
    r.scontoEuro = 1.75;
    r.articolo = 501;
    r.descrizioneArt = "VINO ROSSO";
    r.um = "BT";
    r.quantitaArt = 3.125;
    r.prezzoArt = 9.0001;
    r.importoArt = 28.13;
    r.impostaArt = 6.19;
    r.importoEImpostaArt = 34.32;
    r.aliquotaIvaArt = 22;
    r.attrezzatura = 77;
    r.operatore = 9;
    r.ddtRif = "45/B";
    r.dataDdtRif = {2024, 3, 1};
    return r;
  }

  plat::DbConnection other{"document_rows_other"};
  QString before200;
};

TEST_F(DocumentRowsTest, WrittenRowsReadBackEqualAndLeaveTheOtherAccountAlone) {
  DocumentRow bare;  // every column but the document's number empty
  bare.numeroDocInterno = "8002";
  DocumentRow hostile = full("8003");
  // The text has to come back as typed: were it joined into the SQL, its quote would end the
  // string and the rest would run as a statement.
  hostile.note = "'; DELETE FROM DOCUMENTI_GEST; --";
  hostile.descrizioneArt = "";
  // A line for a plant product: fito is set and the article emptied, so an empty article must also
  // read back as empty.
  hostile.fito = 503;
  hostile.articolo.reset();
  const DocumentRow cases[] = {full("8001"), bare, hostile};
  // Taken by copy, since Write puts the new id into the row it is given.
  for (DocumentRow row : cases) {
    SCOPED_TRACE(row.numeroDocInterno.toStdString());
    const int id = documentrows::Write(row);
    ASSERT_GT(id, 0);
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(stored(row.numeroDocInterno), 1);
    EXPECT_EQ(documentrows::ReadRow(id), std::optional(row));
    // A change is written over the same row.
    row.note = "cambiata";
    row.quantitaArt = 4;
    row.dataDoc = {2025, 1, 2};
    // The row now carries its id, so this Write changes it. The single row found by ReadDocument
    // shows that no second one was added.
    documentrows::Write(row);
    EXPECT_EQ(row.id, id);
    const std::vector<DocumentRow> back = documentrows::ReadDocument(row.numeroDocInterno);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front(), row);
    EXPECT_EQ(testsupport::Scalar(other, "SELECT NOTE FROM DOCUMENTI_GEST WHERE ID = ?", {id}).toString(), "cambiata");
  }
  EXPECT_EQ(dump200(), before200);
}

TEST_F(DocumentRowsTest, AnotherAccountsOrDocumentsRowIsNeitherReadNorChanged) {
  // Read with plain SQL, which is not held to one account as the functions under test are.
  const int id200 = Value("SELECT MIN(ID) FROM DOCUMENTI_GEST WHERE ACCOUNT = 200").toInt();
  EXPECT_FALSE(documentrows::ReadRow(id200));
  EXPECT_TRUE(documentrows::ReadDocument("7001").empty());
  DocumentRow mine = full("8101");
  documentrows::Write(mine);
  const struct {
    const char* what;
    int id;
    QString ndi;
  } cases[] = {
      {"account 200's row", id200, "7001"},
      {"this account's row under another document", mine.id, "8102"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentRow r = full(c.ndi);
    r.id = c.id;
    r.note = "sovrascritta";
    EXPECT_THROW(documentrows::Write(r), plat::DbError);
    // Remove does not throw for such a row; that it deleted nothing is seen after the loop, where
    // both rows are still as they were.
    documentrows::Remove(r);
  }
  EXPECT_EQ(documentrows::ReadRow(mine.id), std::optional(mine));
  EXPECT_EQ(documentrows::RemoveDocument("7001"), 0);
  EXPECT_EQ(dump200(), before200);
}

TEST_F(DocumentRowsTest, AnOverLongTextIsRefusedNamingTheFieldAndNothingIsWritten) {
  DocumentRow stored1 = full("8201");
  documentrows::Write(stored1);
  const struct {
    const char* field;  // its caption, else its column
    // A plain function pointer will do because the lambdas capture nothing.
    void (*spoil)(DocumentRow&);
  } cases[] = {
      {"TIPO_DOC", [](DocumentRow& r) { r.tipoDoc = QString(21, 'F'); }},
      {"UM", [](DocumentRow& r) { r.um = QString(17, 'K'); }},
      {"Note", [](DocumentRow& r) { r.note = QString(2001, 'n'); }},
      {"DESCRIZIONE_ART", [](DocumentRow& r) { r.descrizioneArt = QString(257, 'd'); }},
      {"DDT_RIF", [](DocumentRow& r) { r.ddtRif = QString(17, '9'); }},
      {"CODICE_SDI", [](DocumentRow& r) { r.codiceSdi = "ABCD1234"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // A good new row first, then the spoilt change of the stored one: neither stays.
    std::vector<DocumentRow> rows{full("8201"), stored1};
    c.spoil(rows[1]);
    // Caught by hand and not with EXPECT_THROW, because the text of the error is checked too.
    try {
      documentrows::Write(rows);
      ADD_FAILURE() << "written";
    } catch (const plat::DbError& e) {
      // The space after the name makes sure it is the whole name and not the start of a longer
      // one.
      EXPECT_TRUE(e.text().contains(QString("campo ") + c.field + " ")) << e.text().toStdString();
    }
    // The good row was refused along with the bad one, so its id must still be 0; one left over
    // from an undone insert would make a later Write look for a row that does not exist.
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(stored("8201"), 1);
    EXPECT_EQ(documentrows::ReadRow(stored1.id), std::optional(stored1));
  }
  EXPECT_FALSE(MDBData->FDTransaction.Active());
}

// The writer is the only source that changes the table; the schema, its
// upgrade, the benchmarks and the tests' own set-up aside.
TEST_F(DocumentRowsTest, NumbersRestartPerYearAndCompanyInTheEmptySeries) {
  // Account 100 has no documents yet, so its series starts at 1, whatever number account 200
  // holds.
  const QDate d(2026, 5, 4);
  EXPECT_EQ(documentrows::GetNDocContabile("FATTURA", QString(), 1, d), 1);
  // In order: account, type, series, company, year, number. Each row beyond the first two differs
  // from them in one column and, but for the DDT, has a higher number, so a forgotten condition
  // shows in the result. The first case goes on from 6 and gives 7.
  const QVariantList rows[] = {
      {100, "FATTURA", QVariant(), 1, 2026, 4}, {100, "FATTURA", "", 1, 2026, 6},
      {100, "FATTURA", "B", 1, 2026, 9},        {100, "FATTURA", QVariant(), 2, 2026, 11},
      {100, "FATTURA", QVariant(), 1, 2025, 40}, {200, "FATTURA", QVariant(), 1, 2026, 70},
      {100, "DDT", QVariant(), 1, 2026, 3},
  };
  for (const auto& r : rows)
    testsupport::Exec(other, "INSERT INTO DOCUMENTI_GEST (ACCOUNT, TIPO_DOC, SESSIONALE, AZIENDA, ANNO, NUMERO_DOC) "
                             "VALUES (?, ?, ?, ?, ?, ?)", r);
  const struct {
    const char* sessionale;
    // Company 0 means no limit to one company: the highest number in the unnamed series is then
    // company 2's 11, so 12 comes next.
    int azienda, anno, next;
    const char* why;
  } cases[] = {
      {"", 1, 2026, 7, "'' and NULL series alike, a named series apart"},
      {"", 0, 2026, 12, "every company"},
      {"", 1, 2027, 1, "a new year"},
      {"B", 1, 2026, 10, "the named series alone"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(documentrows::GetNDocContabile("FATTURA", c.sessionale, c.azienda, QDate(c.anno, 12, 31)), c.next) << c.why;
}

// Two users numbering at once: the second is refused while the first holds
// the account, and then counts the first one's number.
TEST_F(DocumentRowsTest, NumberingWaitsForTheOneNumberingTheAccount) {
  // Makes the refused call below give up after one second; the wait is set back to 10 before
  // numbering is tried again.
  plat::SetLockWaitSeconds(1);
  plat::DbTransaction held(&other);
  held.StartTransaction();
  QSqlQuery hold(other.db());
  // Writing the account's row locks it until this transaction ends, and that lock is what keeps
  // the second user waiting.
  ASSERT_TRUE(hold.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)"));
  ASSERT_TRUE(hold.exec("INSERT INTO DOCUMENTI_GEST (ACCOUNT, TIPO_DOC, AZIENDA, ANNO, NUMERO_DOC)"
                        " VALUES (100, 'FATTURA', 1, 2026, 7)"));
  // The 7 is not committed yet and cannot be seen from here, so a call that did not wait would
  // give a number that takes no account of it.
  EXPECT_THROW(documentrows::GetNDocContabile("FATTURA", QString(), 1, QDate(2026, 1, 1)), plat::DbError);
  EXPECT_FALSE(MDBData->FDTransaction.Active());
  // Frees the account and makes the 7 visible, so the next call gives 8.
  held.Commit();
  plat::SetLockWaitSeconds(10);
  EXPECT_EQ(documentrows::GetNDocContabile("FATTURA", QString(), 1, QDate(2026, 1, 1)), 8);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = 100 AND ID = 1"
                                       " AND NOME = 'AGRICOLA COLLE'").toInt(), 1);
}

// Reads source files only and so needs no fixture. The first half of the pattern finds SQL
// statements, the second finds calls of helpers with update, insert, delete or exec in their name
// and the table as first argument. It searches the raw text, so a comment that quotes such a
// statement counts too.
TEST(DocumentRowsSource, NoOtherFileWritesDocumentRows) {
  const QRegularExpression writes(
      R"((INSERT\s+INTO|UPDATE(\s+OR\s+INSERT\s+INTO)?|DELETE\s+FROM|MERGE\s+INTO)\s+DOCUMENTI_GEST\b)"
      R"(|\w*(update|insert|delete|exec)\w*\s*\(\s*"DOCUMENTI_GEST")",
      QRegularExpression::CaseInsensitiveOption);
  const QString root = SOLVARTA_SOURCE_DIR;
  const QStringList skipped{"build", "bench", "tests", "db", ".git"};
  QStringList found;
  QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    // Only the first folder of the relative path is compared: a folder called "db" deeper in the
    // tree is still searched.
    if (skipped.contains(rel.section('/', 0, 0)) || rel == "accounting/DocumentRows.cpp") continue;
    QFile f(path);
    // A file that cannot be opened stops the test, as it would otherwise pass unread.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
    // Read as one text, so a statement with a line break between its words is found as well.
    const QString text = QString::fromUtf8(f.readAll());
    if (text.contains(writes)) found << rel;
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(' ').toStdString();
}

}  // namespace
