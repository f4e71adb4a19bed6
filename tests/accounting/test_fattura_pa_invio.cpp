// The electronic invoice from the database: the file, the certified mail to a
// loopback SMTP server (plain, implicit TLS, STARTTLS), the copy in storage.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QToolButton>
#include <QTabWidget>

#include "ContaToday.h"
#include "DbGrid.h"
#include "FatturaFixture.h"
#include "FatturaPAData.h"
#include "Installation.h"
#include "MainContabilita.h"
#include "RegisterAccounting.h"
#include "Options.h"
#include "Seed.h"
#include "SmtpSink.h"
#include "WebFixture.h"

using namespace fe;
using testsupport::Exec;
using testsupport::Scalar;
using testsupport::SmtpSink;

namespace {

// Two accounts, 100 and 200, hold the same invoice 4711, with the ids of account 200 shifted by
// 1000. A test acts on account 100 and can then check that account 200, with its equal document
// number, was left alone.
class FeTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  // The accounting module is registered before the base SetUp, then the rows, then the CA file. A
  // test still has to call Pec() itself if it mails, since no mail option is written here.
  void SetUp() override {
    // The documents tab reads the data module's lists, whichever test ran before.
    RegisterAccounting();
    WebTest::SetUp();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A1", .name = "Cantina Colle S.R.L.",
          .shortName = "COLLE", .kind = "PROPRIA", .vat = "01234567890", .taxCode = "01234567890",
          .more = {{"REGIME_FISCALE", "RF01"}, {"INDIRIZZO", "Via delle Vigne 3"}, {"CAP", "37029"},
          {"LOCALITA", "San Pietro in Cariano"}, {"PROVINCIA", "vr"}, {"REA_PROVINCIA", "VR"},
          {"REA_NUMERO", "123456"}, {"CAPITALE_SOCIALE", "10000"}, {"UNIPERSONALE", "TRUE"}}});
      seed::Add(main(), seed::Party{.id = 2 + o, .account = acc, .code = "C1", .name = "Enoteca Rossi", .kind = "CLI",
          .shortName = "ROSSI", .more = {{"PARTITA_IVA", "09876543210"}, {"INDIRIZZO", "Piazza Grande 1"},
          {"CAP", "40121"}, {"LOCALITA", "Bologna"}, {"PROVINCIA", "bo"}, {"CODICE_SDI", "ABC1234"}}});
      seed::Add(main(), seed::Payment{.id = 3 + o, .account = acc, .name = "BB 30/60 GG DF", .instalments = 2});
      // The amounts agree with the document total: the net lines are 250 + 950 + 50 = 1250, the
      // VAT is 22% of 250 = 55 plus 10% of 950 = 95, and 1250 + 150 gives the 1400 stored as
      // TOTALE_DOCUMENTO. Change a line and the total and the instalments must follow.
      const struct {
        const char* code;
        const char* descr;
        const char* um;
        double q, p, imp, iva;
      } lines[] = {{"FITO", "N.P.K. 12,5", "KG", 10, 25, 250, 22},
                   {"ARTICOLO", "Vino rosso dell'anno", "LT", 100, 9.5, 950, 10},
                   {nullptr, "Trasporto", nullptr, 1, 50, 50, 0}};
      int id = 10 + o;
      for (const auto& l : lines) {
        // A document has no row of its own: its header is repeated on three line rows that share
        // NUMERO_DOC_INTERNO. Whatever marks the document must therefore reach three rows, which
        // is why the checks below aggregate over them.
        QVariantMap row = {{"ANNO", 2024}, {"TIPO_DOC", "FATTURA"}, {"NUMERO_DOC", 12}, {"NUMERO_DOC_INTERNO", "4711"},
            {"DATA_DOC", QDate(2024, 5, 20)}, {"AZIENDA", 1 + o}, {"CLI_FOR", 2 + o}, {"PAGAMENTO", 3 + o},
            {"TOTALE_DOCUMENTO", 1400}, {"DESCRIZIONE_ART", l.descr}, {"UM", l.um ? QVariant(l.um) : QVariant()},
            {"QUANTITA_ART", l.q}, {"PREZZO_ART", l.p}, {"IMPORTO_ART", l.imp}, {"ALIQUOTA_IVA_ART", l.iva}};
        // The code is the name of the column that takes the article's id, FITO or ARTICOLO. The
        // transport line has a null code, so neither column is set and it stays a plain
        // description.
        if (l.code) row.insert(l.code, QString(l.code) == "FITO" ? 17 : 3);
        seed::AddColumns(main(), "DOCUMENTI_GEST", id++, acc, row);
      }
      // The second number is days after 31 May 2024: 19 gives 19 June and 49 gives 19 July. Two
      // instalments of 700 make up the 1400 of the document.
      for (auto [sid, day] : {std::pair{20, 19}, std::pair{21, 49}})
        seed::AddColumns(main(), "SCADENZIARIO", sid + o, acc, {{"NUMERO_DOC_INTERNO", "4711"},
            {"DATA_SCADENZA", QDate(2024, 5, 31).addDays(day)}, {"IMPORTO_RATA", 700}});
    }
    // The golden file was made with these due dates.
    Exec(main(), "UPDATE SCADENZIARIO SET DATA_SCADENZA = '19.06.2024' WHERE ID = 20");
    Exec(main(), "UPDATE SCADENZIARIO SET DATA_SCADENZA = '19.07.2024' WHERE ID = 21");
    // The client must verify the sink's certificate against the sink's own CA, so the program's
    // bundle is pointed at that file before a TLS test connects.
    Installation().caBundle = SmtpSink::CaFile();
  }
  // Writes the complete set of mail options, so a test can call it again to move to another sink,
  // or pass an empty password to make just that value missing. The sending test expects these same
  // user, password and addresses on the server side.
  void Pec(quint16 port, const QString& password = "segreta") {
    const std::pair<const char*, QString> o[] = {{"PEC_Host", "127.0.0.1"},
                                                 {"PEC_Port", QString::number(port)},
                                                 {"PEC_MailDest", "sdi01@pec.fatturapa.it"},
                                                 {"PEC_MailMitt", "colle@pec.it"},
                                                 {"PEC_Username", "colle"},
                                                 {"PEC_passwd", password}};
    for (auto [name, value] : o) WriteOption(name, value);
  }
  QString local(const QString& nf) { return CartellaFatture() + nf; }
  // MAX skips nulls, so a null result proves that no row of the account is marked, while a date
  // proves just that at least one is. The default account is the one the tests send from.
  QVariant sentMark(int account = 100) {
    return Scalar(main(), "SELECT MAX(INVIATO_XML) FROM DOCUMENTI_GEST WHERE ACCOUNT = ?", {account});
  }
};

// The name expected for document 12 of the company with VAT number 01234567890. A supplier invoice
// with the same number gets a different name, ending in _00012.xml, as a later test shows.
const char* kNome = "IT01234567890_Q0012.xml";

// The decoded parts of a multipart message: the text, then the attachments.
QList<QByteArray> PartsOf(const QByteArray& message) {
  // Finds a quoted boundary only; without one the list comes back empty, and the caller's size
  // check fails instead of an index. Latin-1 maps each byte to one character, so binary content
  // does not disturb the search.
  const auto m = QRegularExpression("boundary=\"([^\"]+)\"").match(QString::fromLatin1(message));
  QList<QByteArray> parts;
  if (!m.hasMatch()) return parts;
  const QByteArray boundary = "--" + m.captured(1).toLatin1();
  // At the top of the loop pos stands on a boundary. The block runs from there to the next one,
  // which becomes the new pos; if there is no next one, pos turns to -1 and the loop ends.
  for (qsizetype pos = message.indexOf(boundary); pos >= 0;) {
    const qsizetype start = pos + boundary.size();
    // A boundary followed by two dashes is the closing one of the message, with no part after it.
    if (message.mid(start, 2) == "--") break;
    const qsizetype next = message.indexOf(boundary, start);
    // The 2 skips the line break that ends the boundary line, and the length is shortened by the
    // same 2 so that the block still stops at the next boundary.
    const QByteArray block = message.mid(start + 2, next - start - 2);
    // The part's own headers end at the first empty line; what follows is decoded as base64, so
    // the helper suits messages whose parts are all encoded that way. The decoder skips the line
    // breaks inside the text.
    parts << QByteArray::fromBase64(block.mid(block.indexOf("\r\n\r\n") + 4));
    pos = next;
  }
  return parts;
}

// Through the documents tab: the record fails after the mail has left; the
// user is told the mail left, and the next press asks before mailing again.
TEST_F(FeTest, TheDocumentsTabTellsAMailThatLeftAndDoesNotMailItAgainUnasked) {
  // Fixes the accounting code's today in the year of the seeded invoice, dated 20 May 2024, so
  // that the tab's default period can list it. The call with an empty date at the end releases it
  // for the tests that follow.
  FixContaToday(QDate(2024, 5, 25));
  SmtpSink sink(SmtpSink::Tls::StartTls);
  Pec(sink.port());
  Exec(main(), "CREATE EXCEPTION E_NON_REGISTRATO 'registrazione rifiutata'");
  // The trigger refuses just the updates that leave INVIATO_XML filled, so other changes to the
  // document still pass. The mail goes out before that update, which gives the state wanted here:
  // sent, but not recorded.
  Exec(main(), "CREATE TRIGGER T_NON_REGISTRATO FOR DOCUMENTI_GEST BEFORE UPDATE AS BEGIN"
               " IF (NEW.INVIATO_XML IS NOT NULL) THEN EXCEPTION E_NON_REGISTRATO; END");
  // A second connection sees committed data only, so the count tells what really reached the
  // database and not what the window's own transaction holds.
  plat::DbConnection other("invio_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto marks = [&] {
    return testsupport::Scalar(other, "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE INVIATO_XML IS NOT NULL").toInt();
  };
  {
    TfrmMainContabilita w;
    w.show();
    w.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w.findChild<QWidget*>("tsDocumenti"));
    // The button works on the list's current row, so the invoice must be made current before the
    // click.
    ASSERT_TRUE(w.SQLDoc.Locate("NUMERO_DOC_INTERNO", "4711"));
    auto* send = w.findChild<QToolButton*>("imgInviaASDI");
    ASSERT_NE(send, nullptr);
    msgs.clear();
    msgs.dialogAnswers << plat::mbYes;
    send->click();
    // One mail has arrived while the count of marks below stays 0: the failed update cannot call
    // the mail back, so the message has to tell the user both facts.
    EXPECT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(msgs.last().startsWith("La Fattura 12 è stata INVIATA all'Agenzia delle Entrate, ma l'invio NON è"
                                       " stato registrato:")) << msgs.last().toStdString();
    EXPECT_EQ(marks(), 0);
    EXPECT_TRUE(w.isVisible());
    // Pressed again: asked first; cancelling mails nothing and records nothing.
    msgs.clear();
    // Two questions are expected: Yes answers whether to send, Cancel answers the warning that the
    // invoice has already left. That warning is the second text, hence index 1 after the size
    // check.
    msgs.dialogAnswers << plat::mbYes << plat::mbCancel;
    send->click();
    ASSERT_GE(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[1].startsWith("La Fattura 12 è già stata INVIATA all'Agenzia delle Entrate il "));
    EXPECT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(marks(), 0);
  }
  Exec(main(), "DROP TRIGGER T_NON_REGISTRATO");
  other.Disconnect();
  FixContaToday({});
}

}  // namespace

TEST_F(FeTest, TheDatabaseDocumentGivesTheGoldenFile) {
  // An older, longer file of the same name is replaced, not appended to or left with a tail.
  {
    QFile old(local(kNome));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  // creaFE returns the bare file name without its folder, and an empty string when it writes
  // nothing; the refusal test below relies on that second case.
  const QString nf = creaFE("4711");
  ASSERT_EQ(nf, kNome);
  QFile written(local(nf)), golden(fetest::DataDir() + "/fattura_golden.xml");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(golden.readAll()));
  // Equality with the golden file shows only that the output has not changed. The schema check
  // adds that the output is valid, which would also catch a golden file renewed with a mistake in
  // it.
  EXPECT_EQ(fetest::SchemaErrors(local(nf)), "");
}

// The steps build on each other: each one repairs the cause of the refusal before it and then
// brings in its own, so that a single cause is at work each time.
TEST_F(FeTest, MissingRegimeSentDocumentsAndMissingValuesWriteNothing) {
  Exec(main(), "UPDATE AZIENDA SET REGIME_FISCALE = NULL WHERE ID = 1");
  EXPECT_EQ(creaFE("4711"), "");
  EXPECT_TRUE(msgs.last().startsWith("REGIME FISCALE non Presente nell'Anagrafica\r\n"));
  EXPECT_FALSE(QFile::exists(local(kNome)));

  Exec(main(), "UPDATE AZIENDA SET REGIME_FISCALE = 'RF01', CAP = NULL WHERE ID = 1");
  // The list of missing values waits for an answer, unlike the missing regime above, for which no
  // answer is queued.
  msgs.dialogAnswers << plat::mbOK;
  EXPECT_EQ(creaFE("4711"), "");
  // The whole text is compared, not its start: a second missing value would add another line and
  // fail the test, so this also shows that the remaining seeded data is complete.
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- CAP dell'Azienda\r\n");
  EXPECT_FALSE(QFile::exists(local(kNome)));

  Exec(main(), "UPDATE AZIENDA SET CAP = '37029' WHERE ID = 1");
  // Marks the three rows of account 100, as a real sending would; the company's data is complete
  // again by now, so the mark is the one reason left to refuse.
  Exec(main(), "UPDATE DOCUMENTI_GEST SET INVIATO_XML = CURRENT_DATE WHERE ACCOUNT = 100");
  EXPECT_EQ(creaFE("4711"), "");
  EXPECT_EQ(msgs.last(), "Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
}

TEST_F(FeTest, SendingOverStartTlsMarksTheDocumentAndStoresTheCopy) {
  {
    SmtpSink sink(SmtpSink::Tls::StartTls);
    // Any port but 465 is STARTTLS.
    Pec(sink.port());
    QString missing, error;
    EXPECT_EQ(PecSettings(&missing, &error).security, plat::SmtpSecurity::StartTls);
    // Answering No must stop before the server is reached: the call returns false and the sink
    // stays empty. The question itself names the issuing company by its short name, COLLE.
    msgs.dialogAnswers << plat::mbNo;
    EXPECT_FALSE(InviaASDI("4711"));
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_TRUE(msgs.last().startsWith("VUOI INVIARE LA FATTURA ALL'AGENZIA DELLE ENTRATE?" + QString(48, ' ') +
                                       "\r\n\r\n\tAzienda CHE EMETTE     \tCOLLE\r\n"));

    msgs.dialogAnswers << plat::mbYes;
    ASSERT_TRUE(InviaASDI("4711")) << msgs.last().toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    const SmtpSink::Message m = sink.messages()[0];
    // The encrypted flag and the login are checked together, since the password may travel only
    // once STARTTLS has switched the connection to TLS.
    EXPECT_TRUE(m.encrypted);
    EXPECT_EQ(m.user, "colle");
    EXPECT_EQ(m.password, "segreta");
    EXPECT_EQ(m.from, "colle@pec.it");
    EXPECT_EQ(m.rcpt, QStringList{"sdi01@pec.fatturapa.it"});
    EXPECT_TRUE(m.data.contains("Subject: Invio fattura elettronica"));
    QFile f(local(kNome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes on disk are the reference for the rest of the test: the attachment must equal
    // them, and so must the copy fetched back from storage.
    const QByteArray file = f.readAll();
    const QList<QByteArray> parts = PartsOf(m.data);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(parts[0]), QString("Si allega la fattura elettronica ") + kNome);
    EXPECT_EQ(parts[1], file);
    EXPECT_EQ(msgs.last(), "Il file della Fattura 12 è stato inviato con successo");
    EXPECT_EQ(sentMark().toDate(), QDate::currentDate());
    // Account 200 has a document with the same internal number 4711, so an update that forgot the
    // account would show up here.
    EXPECT_TRUE(sentMark(200).isNull());
    // The stored copy is looked up under the lower-case name, while the local file keeps its
    // capitals: IT01234567890_Q0012.xml is stored as it01234567890_q0012.xml.
    EXPECT_TRUE(stub.hasFile(storageTarget(QString(kNome).toLower())));

    // A second sending stops at the sent check, before any mail.
    msgs.dialogAnswers << plat::mbYes;
    EXPECT_FALSE(InviaASDI("4711"));
    EXPECT_EQ(msgs.last(), "Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
    EXPECT_EQ(sink.messages().size(), 1);

    // The agency form of a sent invoice whose local copy is gone fetches the stored one.
    QFile::remove(local(kNome));
    StampaDocumentoModuloSDI("4711");
    QFile fetched(local(kNome));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), file);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened.last().toLocalFile().endsWith(kNome));
  }
}

TEST_F(FeTest, AMailThatLeftButWasNotRecordedIsSentAgainOnlyByChoice) {
  SmtpSink sink(SmtpSink::Tls::StartTls);
  Pec(sink.port());
  // The answer to the warning decides the outcome: Cancel leaves things as they are, Yes records
  // the earlier mail without sending another, No sends again and records that. The mail counts
  // cover both calls of one case.
  const struct {
    int answer;
    int mails;  // in all, after the answer
    bool marked;
  } cases[] = {{plat::mbCancel, 1, false}, {plat::mbYes, 1, true}, {plat::mbNo, 2, true}};
  // Mails received before the current case, as the sink is shared by the three. It goes 0, 1, 2
  // and ends at 4, because the last case sends twice.
  int before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Exec(main(), "UPDATE DOCUMENTI_GEST SET INVIATO_XML = NULL WHERE ACCOUNT = 100");
    // The .inviata file beside the invoice outlives a sending that was not recorded. The Cancel
    // case leaves it behind, so it is deleted here; otherwise the next case would not start from
    // an unsent invoice.
    QFile::remove(local(kNome) + ".inviata");
    // The record of the sending fails after the mail has left.
    Exec(main(), "CREATE EXCEPTION E_NON_REGISTRATO 'registrazione rifiutata'");
    Exec(main(), "CREATE TRIGGER T_NON_REGISTRATO FOR DOCUMENTI_GEST BEFORE UPDATE AS BEGIN"
                 " IF (NEW.INVIATO_XML IS NOT NULL) THEN EXCEPTION E_NON_REGISTRATO; END");
    msgs.clear();
    msgs.dialogAnswers << plat::mbYes;
    EXPECT_FALSE(InviaASDI("4711"));
    ASSERT_EQ(sink.messages().size(), before + 1);
    EXPECT_TRUE(msgs.last().startsWith("La Fattura 12 è stata INVIATA all'Agenzia delle Entrate, ma l'invio NON è"
                                       " stato registrato:")) << msgs.last().toStdString();
    EXPECT_TRUE(sentMark().isNull());
    // The trigger goes first because it uses the exception, which the database will not drop while
    // something depends on it. Both must be gone before the next round creates them again.
    Exec(main(), "DROP TRIGGER T_NON_REGISTRATO");
    Exec(main(), "DROP EXCEPTION E_NON_REGISTRATO");

    msgs.clear();
    msgs.dialogAnswers << plat::mbYes << c.answer;
    // The result follows the mark and not the mail: with Yes it is true although nothing was sent
    // this time, and with Cancel it is false although a mail left earlier.
    EXPECT_EQ(InviaASDI("4711"), c.marked) << msgs.texts().join(" | ").toStdString();
    ASSERT_GE(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[1].startsWith("La Fattura 12 è già stata INVIATA all'Agenzia delle Entrate il "));
    EXPECT_EQ(sink.messages().size(), before + c.mails);
    EXPECT_EQ(sentMark().isNull(), !c.marked);
    EXPECT_TRUE(sentMark(200).isNull());
    // The file and the database mark exclude each other: once the sending is recorded the file is
    // gone, and until then it stays to warn at the next attempt.
    EXPECT_EQ(QFile::exists(local(kNome) + ".inviata"), !c.marked);
    before = sink.messages().size();
  }
}

TEST_F(FeTest, ImplicitTlsOnItsPortAndRefusals) {
  // Port 465 cannot be bound here: the client's settings for it are checked, and
  // an implicit-TLS sink is reached through the platform client directly.
  WriteOption("PEC_Port", "465");
  QString missing, error;
  // Only the security derived from port 465 is taken from these settings. Host, port, login and CA
  // are replaced below, so the sink's own port is used without turning the choice back to
  // STARTTLS.
  plat::SmtpSettings s = PecSettings(&missing, &error);
  EXPECT_EQ(s.security, plat::SmtpSecurity::ImplicitTls);
  SmtpSink sink(SmtpSink::Tls::Implicit);
  s.host = "127.0.0.1";
  s.port = sink.port();
  s.user = "colle";
  s.password = "segreta";
  s.caBundle = SmtpSink::CaFile();
  plat::MailMessage m;
  m.fromName = m.fromAddress = "colle@pec.it";
  m.to = {"sdi01@pec.fatturapa.it"};
  m.subject = "x";
  QString err;
  ASSERT_TRUE(plat::CurlSmtp(s).Send(m, &err)) << err.toStdString();
  ASSERT_EQ(sink.messages().size(), 1);
  EXPECT_TRUE(sink.messages()[0].encrypted);

  // A server without STARTTLS is refused on the other ports: no password in clear.
  SmtpSink plain;
  // This sink was made without a TLS mode, so it offers no STARTTLS. The sending must fail before
  // a message arrives, and the invoice must stay unmarked.
  Pec(plain.port());
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_FALSE(InviaASDI("4711"));
  EXPECT_TRUE(plain.messages().isEmpty());
  EXPECT_TRUE(msgs.last().startsWith("Il file della Fattura 12 NON è stato inviato.\r\nErrore Riscontrato nell'invio:\r\n"));
  EXPECT_TRUE(sentMark().isNull());

  // Refused login, missing password, a port that is not a number.
  SmtpSink refusing(SmtpSink::Tls::StartTls);
  refusing.setRefuseAuth(true);
  Pec(refusing.port());
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_FALSE(InviaASDI("4711"));
  EXPECT_TRUE(msgs.last().startsWith("Il file della Fattura 12 NON è stato inviato."));
  Pec(refusing.port(), "");
  // Yes confirms the sending and OK closes the list of missing values, which names the password
  // alone because the other options are filled.
  msgs.dialogAnswers << plat::mbYes << plat::mbOK;
  EXPECT_FALSE(InviaASDI("4711"));
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Password\r\n");
  // A refused sending leaves the invoice file in its folder; what failed is the mail, not the
  // making of the file.
  EXPECT_TRUE(QFile::exists(local(kNome)));
  // Pec() comes first because it restores the password and also writes a valid port; called after
  // the next line it would overwrite the bad port.
  Pec(refusing.port());
  WriteOption("PEC_Port", "abc");
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_FALSE(InviaASDI("4711"));
  EXPECT_TRUE(msgs.last().startsWith("Errore "));
  EXPECT_TRUE(sentMark().isNull());
}

TEST_F(FeTest, AFailedUploadKeepsTheSentMarkAndTheAgencyFormRetriesIt) {
  SmtpSink sink(SmtpSink::Tls::StartTls);
  Pec(sink.port());
  stub.fail(storageTarget(QString(kNome).toLower()), testsupport::HttpStub::Failure::Status, 500);
  msgs.dialogAnswers << plat::mbYes;
  // The sending counts as done although the upload fails: the mail has left and the mark is set,
  // so a true result must not be read as proof that a stored copy exists.
  EXPECT_TRUE(InviaASDI("4711"));
  EXPECT_EQ(sink.messages().size(), 1);
  EXPECT_EQ(sentMark().toDate(), QDate::currentDate());
  EXPECT_FALSE(stub.hasFile(storageTarget(QString(kNome).toLower())));

  stub.clearFailures();
  // The local file is still there, so opening the agency form can upload it again, and the copy
  // missing a moment ago is now in storage.
  StampaDocumentoModuloSDI("4711");
  EXPECT_TRUE(stub.hasFile(storageTarget(QString(kNome).toLower())));
  ASSERT_FALSE(opened.isEmpty());
  EXPECT_TRUE(opened.last().toLocalFile().endsWith(kNome));

  // No local copy and none stored: nothing to show.
  QFile::remove(local(kNome));
  // The earlier retry did store the file, so the server is told to answer 404 for it; together
  // with the deleted local file this leaves no source for the form.
  stub.fail(storageTarget(QString(kNome).toLower()), testsupport::HttpStub::Failure::Status, 404);
  StampaDocumentoModuloSDI("4711");
  EXPECT_EQ(msgs.last(), "Non trovo il file di Riferimento.");
}

TEST_F(FeTest, TheAgencyFormOfAnUnsentSupplierInvoiceIsBuiltLocally) {
  // Turning the three rows into a supplier invoice changes the file name, which loses the Q and
  // shows the number with five digits: 12 becomes 00012.
  Exec(main(), "UPDATE DOCUMENTI_GEST SET TIPO_DOC = 'FATTURA FOR' WHERE ACCOUNT = 100");
  StampaDocumentoModuloSDI("4711");
  const QString nf = "IT01234567890_00012.xml";
  ASSERT_TRUE(QFile::exists(local(nf)));
  QFile f(local(nf));
  f.open(QIODevice::ReadOnly);
  EXPECT_TRUE(f.readAll().contains("<TipoDocumento>TD01</TipoDocumento>"));
  ASSERT_FALSE(opened.isEmpty());
  // The invoice has not been sent, so the form is built and opened from the local folder, and no
  // PUT may reach the storage server.
  EXPECT_TRUE(stub.log().filter("PUT").isEmpty());
}

TEST_F(FeTest, TheDocumentsTabSendsItsCurrentDocumentAndThenRefusesChanges) {
  FixContaToday(QDate(2024, 5, 25));
  SmtpSink sink(SmtpSink::Tls::StartTls);
  Pec(sink.port());
  {
    TfrmMainContabilita w;
    w.show();
    w.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w.findChild<QWidget*>("tsDocumenti"));
    ASSERT_TRUE(w.SQLDoc.Locate("NUMERO_DOC_INTERNO", "4711"));
    auto* send = w.findChild<QToolButton*>("imgInviaASDI");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isHidden());
    msgs.dialogAnswers << plat::mbYes;
    send->click();
    EXPECT_EQ(sink.messages().size(), 1);
    ASSERT_TRUE(w.SQLDoc.Locate("NUMERO_DOC_INTERNO", "4711"));
    // The mark carries the real date of the machine, not the 25 May 2024 fixed above for the
    // list's period.
    EXPECT_EQ(w.SQLDoc.FieldByName("INVIATO_XML").asDate(), QDate::currentDate());
    msgs.clear();
    // The navigator's hook is called directly: returning false vetoes the edit, and the comparison
    // with a one-item list shows that the user is told exactly once.
    EXPECT_FALSE(w.dbNavDocBeforeAction(plat::DbNavigator::nbEdit));
    EXPECT_EQ(msgs.texts(), QStringList{"Documento già inviato \r\nall'AGENZIA delle ENTRATE."});
  }
  FixContaToday({});
}

namespace {

// "CREA FATTURA ELETTRONICA" on the list's current document: where the file
// was written, or why it was not; the XML column names the file until the
// document is sent.
TEST_F(FeTest, TheDocumentsTabSaysWhereTheFileWasWrittenAndListsIt) {
  FixContaToday(QDate(2024, 5, 25));
  plat::DbConnection other("crea_fe_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Gathers the distinct names over the document's rows, with a dash for null. A bare file name
  // therefore proves that each row was written; a half-written document would give the name and
  // the dash together.
  auto recorded = [&](int account) {
    return Scalar(other, "SELECT LIST(DISTINCT COALESCE(NOME_FILE, '-')) FROM DOCUMENTI_GEST"
                         " WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = '4711'", {account}).toString();
  };
  // A null setup leaves the invoice ready to be written. An empty xmlCell means that the cell must
  // be empty, while a filled one is compared with the start of the cell's text.
  const struct {
    const char* name;
    const char* setup;
    QString message;  // the start of the last text
    bool written;
    QString xmlCell;  // what the XML column shows after
  } cases[] = {
      {"scritta", nullptr, "Fattura elettronica salvata nel file:\r\n" + QDir::toNativeSeparators(QDir::cleanPath(CartellaFatture() + kNome)),
       true, kNome},
      {"senza regime", "UPDATE AZIENDA SET REGIME_FISCALE = NULL WHERE ID = 1 AND ACCOUNT = 100",
       "REGIME FISCALE non Presente nell'Anagrafica\r\n", false, ""},
      {"già inviata", "UPDATE DOCUMENTI_GEST SET INVIATO_XML = '20.05.2024' WHERE ACCOUNT = 100",
       "Documento già inviato \r\nall'AGENZIA delle ENTRATE.", false, "20/05/2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(CartellaFatture() + kNome);
    // Resets both accounts, so that the dash expected for account 200 holds in each round. The
    // case's setup has to run after these resets, or they would undo it.
    Exec(main(), "UPDATE DOCUMENTI_GEST SET NOME_FILE = NULL, INVIATO_XML = NULL");
    Exec(main(), "UPDATE AZIENDA SET REGIME_FISCALE = 'RF01'");
    if (c.setup) Exec(main(), c.setup);
    // A new window per case reads the rows as the setup left them.
    TfrmMainContabilita w;
    w.show();
    w.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w.findChild<QWidget*>("tsDocumenti"));
    ASSERT_TRUE(w.SQLDoc.Locate("NUMERO_DOC_INTERNO", "4711"));
    auto* crea = w.findChild<QToolButton*>("imgCreaFE");
    ASSERT_NE(crea, nullptr);
    msgs.clear();
    crea->click();
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_TRUE(msgs.last().startsWith(c.message)) << msgs.last().toStdString();
    EXPECT_EQ(msgs.texts().size(), 1) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(QFile::exists(CartellaFatture() + kNome), c.written);
    EXPECT_EQ(recorded(100), c.written ? QString(kNome) : QString("-"));
    EXPECT_EQ(recorded(200), "-");
    // The row stays the current one and shows what became of it.
    auto* grid = w.findChild<plat::DbGrid*>("dbgDoc");
    ASSERT_EQ(w.SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "4711");
    // The column is found by its title, so the test does not depend on its position; -1 means that
    // it is missing and stops the test before the cell is read.
    int xml = -1;
    for (int i = 0; i < grid->columnCount(); ++i)
      if (grid->Columns(i).title() == "XML") xml = i;
    ASSERT_GE(xml, 0);
    plat::GridCell cell = grid->cellAt(grid->currentIndex().row(), xml);
    // The draw hook settles the text the user sees, so it is run on the cell before the check: the
    // file name while unsent, the sending date in its place once sent.
    grid->runDrawHook(cell);
    if (c.xmlCell.isEmpty())
      EXPECT_EQ(cell.option.text, "");
    else
      EXPECT_TRUE(cell.option.text.startsWith(c.xmlCell)) << cell.option.text.toStdString();
  }
  other.Disconnect();
  FixContaToday({});
}

}  // namespace
