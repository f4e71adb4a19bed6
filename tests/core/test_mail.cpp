// Sending mail through the relay (a plain loopback sink here) and the composer
// window.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUuid>

#include "CFP.h"
#include "Installation.h"
#include "Mail.h"
#include "Mail_Form.h"
#include "SmtpSink.h"
#include "Storage.h"
#include "TestSupport.h"

using testsupport::SmtpSink;

namespace {

// One part of a multipart message: its headers and decoded content.
struct Part {
  // Raw header text of the part, up to but not including its first blank line; the tests search it
  // with contains() and do not parse it.
  QByteArray headers;
  QByteArray content;
};

// Only the text before the message's first blank line is searched, so a matching line in the body
// or in a part's own headers is not found. The name is matched with its exact case and the first
// hit wins.
QByteArray headerOf(const QByteArray& message, const QByteArray& name) {
  const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
  // Splitting on '\n' leaves a '\r' at the end of each line; trimmed() removes it, so values
  // compare equal to plain strings.
  for (const QByteArray& line : head.split('\n'))
    if (line.startsWith(name + ": ")) return line.mid(name.size() + 2).trimmed();
  // A missing header and one with an empty value give the same result; the Bcc check relies on
  // empty meaning absent.
  return {};
}

// Walks from one boundary delimiter to the next. Each part is decoded as base64 whatever its
// headers declare, so this reads only messages whose parts are sent that way. A message without a
// quoted boundary gives an empty list.
QList<Part> partsOf(const QByteArray& message) {
  QRegularExpression re("boundary=\"([^\"]+)\"");
  const auto m = re.match(QString::fromLatin1(message));
  QList<Part> parts;
  if (!m.hasMatch()) return parts;
  const QByteArray boundary = "--" + m.captured(1).toLatin1();
  QByteArray all = message;
  qsizetype pos = all.indexOf(boundary);
  while (pos >= 0) {
    const qsizetype start = pos + boundary.size();
    // The closing delimiter is the boundary followed by "--"; without this stop, whatever follows
    // it would be read as one more part.
    if (all.mid(start, 2) == "--") break;
    const qsizetype next = all.indexOf(boundary, start);
    // The 2 skips the line end after the delimiter. With start 100 and next 300, the block is the
    // 198 bytes from 102 up to the next delimiter.
    const QByteArray block = all.mid(start + 2, next - start - 2);
    const qsizetype sep = block.indexOf("\r\n\r\n");
    // sep + 4 steps over the blank line. Base64 decoding ignores line breaks, so wrapped lines and
    // the line end before the next delimiter do not alter the content.
    Part p{block.left(sep), QByteArray::fromBase64(block.mid(sep + 4))};
    parts << p;
    pos = next;
  }
  return parts;
}

class Mail : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Installation() hands out the shared configuration by reference, so it is copied before the
    // edits below and put back in TearDown.
    saved = Installation();
    InstallConfig& c = Installation();
    c.smtpHost = "127.0.0.1";
    c.smtpPort = sink.port();
    c.smtpSecurity = "NONE";
    // Throw-away credentials: the relay's real ones only ever live in the configuration.
    c.smtpUser = "u-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    c.smtpPassword = QUuid::createUuid().toString(QUuid::Id128);
    c.mailFromAddress = "noreply@solvarta.example";
    c.smtpTimeout = 3;
    c.httpConnectTimeout = 2;
    inviataMAIL = false;
    // Records the URL instead of launching a viewer. The lambda holds this fixture's address,
    // which is why TearDown must unset it before the fixture goes.
    SetShellOpener([this](const QUrl& u) {
      opened << u;
      return true;
    });
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    Installation() = saved;
    CoreTest::TearDown();
  }
  // Rewrites the same file on each call and returns the same path, so a test may call it again
  // just to compare paths.
  QString attachment() {
    const QString p = dir.filePath("Ordine n.5.pdf");
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(pdf);
    return p;
  }

  SmtpSink sink;
  InstallConfig saved;
  QList<QUrl> opened;
  // 9 + 2000 + 7 = 2016 bytes, or 2688 characters in base64: too long for a single mail line, so
  // the encoded text has to survive wrapping.
  const QByteArray pdf = "%PDF-1.4\n" + QByteArray(2000, 'x') + "\n%%EOF\n";
};

TEST_F(Mail, AMissingAttachmentStopsTheSend) {
  EXPECT_FALSE(SendMail("utente@azienda.it", "cliente@esempio.it", "Ordine", dir.filePath("manca.pdf"), "testo"));
  EXPECT_EQ(msgs.texts(), QStringList{"Non trovo il file da allegare.Impossibile proseguire"});
  EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(Mail, TheRelayReceivesSenderRecipientsSubjectBodyAndAttachment) {
  // The dash in the subject is not ASCII and forces an encoded header. The line holding a single
  // dot would end the SMTP data early if it were sent raw.
  ASSERT_TRUE(SendMail("utente@azienda.it", "cliente@esempio.it", "Ordine n. 5 – consegna", attachment(),
                       "Buongiorno,\nin allegato l'ordine.\n.\nSaluti"));
  ASSERT_EQ(sink.messages().size(), 1);
  const SmtpSink::Message m = sink.messages()[0];
  EXPECT_EQ(m.from, "noreply@solvarta.example");
  // The envelope lists the customer first, then the user, who is on copy; the envelope sender is
  // the configured address, not the user's.
  EXPECT_EQ(m.rcpt, (QStringList{"cliente@esempio.it", "utente@azienda.it"}));
  EXPECT_EQ(m.user, Installation().smtpUser);
  EXPECT_EQ(m.password, Installation().smtpPassword);

  EXPECT_EQ(headerOf(m.data, "From"), "noReply <noreply@solvarta.example>");
  EXPECT_EQ(headerOf(m.data, "To"), "cliente@esempio.it");
  EXPECT_EQ(headerOf(m.data, "Cc"), "utente@azienda.it");
  const QByteArray subject = headerOf(m.data, "Subject");
  ASSERT_TRUE(subject.startsWith("=?UTF-8?B?"));
  // mid(10) drops the ten characters of "=?UTF-8?B?" and chopped(2) the closing "?=". This works
  // only while the subject fits in one encoded word.
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(subject.mid(10).chopped(2))), "Ordine n. 5 – consegna");

  const QList<Part> parts = partsOf(m.data);
  ASSERT_EQ(parts.size(), 2);
  EXPECT_TRUE(parts[0].headers.contains("text/plain; charset=UTF-8"));
  EXPECT_EQ(QString::fromUtf8(parts[0].content), "Buongiorno,\r\nin allegato l'ordine.\r\n.\r\nSaluti");
  EXPECT_TRUE(parts[1].headers.contains("application/pdf"));
  EXPECT_TRUE(parts[1].headers.contains("filename=\"Ordine n.5.pdf\""));
  EXPECT_EQ(parts[1].content, pdf);
}

TEST_F(Mail, AnEmptyBodyWithoutAttachmentStillGoes) {
  EXPECT_TRUE(SendMail("utente@azienda.it", "cliente@esempio.it", "Solo oggetto", "", ""));
  ASSERT_EQ(sink.messages().size(), 1);
  // The text part is present even when empty, so the message stays multipart.
  EXPECT_EQ(partsOf(sink.messages()[0].data).size(), 1);
}

TEST_F(Mail, UserTextNeverAddsHeadersOrRecipients) {
  EXPECT_TRUE(SendMail("utente@azienda.it", "cliente@esempio.it", "Ciao\r\nBcc: altro@esempio.it", "", "x"));
  ASSERT_EQ(sink.messages().size(), 1);
  const SmtpSink::Message m = sink.messages()[0];
  EXPECT_EQ(m.rcpt.size(), 2);
  EXPECT_TRUE(headerOf(m.data, "Bcc").isEmpty());
  // A line break in the subject is neutralised and the mail still goes, but one in an address
  // makes the send fail; the count staying at 1 shows nothing more was delivered.
  EXPECT_FALSE(SendMail("utente@azienda.it", "a@b.it>\r\nRCPT TO:<altro@esempio.it", "x", "", "x"));
  EXPECT_EQ(sink.messages().size(), 1);
}

TEST_F(Mail, RefusalsAndAnUnprotectedFallbackAreFailures) {
  sink.setRefuseRecipients(true);
  EXPECT_FALSE(SendMail("utente@azienda.it", "cliente@esempio.it", "x", "", "x"));
  sink.setRefuseRecipients(false);
  sink.setRefuseAuth(true);
  EXPECT_FALSE(SendMail("utente@azienda.it", "cliente@esempio.it", "x", "", "x"));
  sink.setRefuseAuth(false);

  // Implicit TLS, and STARTTLS, against a server that speaks neither: no message in clear.
  for (const char* security : {"SSL", "", "STARTTLS", "qualcosa"}) {
    // The empty and the unknown value must fail too: only an explicit NONE may send in clear.
    Installation().smtpSecurity = security;
    EXPECT_FALSE(SendMail("utente@azienda.it", "cliente@esempio.it", "x", "", "x")) << security;
  }
  // Back to the mode that works, so the next failure can only come from the empty host.
  Installation().smtpSecurity = "NONE";
  Installation().smtpHost.clear();
  EXPECT_FALSE(SendMail("utente@azienda.it", "cliente@esempio.it", "x", "", "x"));
  EXPECT_TRUE(sink.messages().isEmpty());
  // Unlike a missing attachment, these failures show the user no message; SendMail only returns
  // false and the composer does the reporting.
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(MailRelaySettings().port, Installation().smtpPort);
}

TEST_F(Mail, RelayAndWebAddressesComeFromTheConfigurationFile) {
  InstallConfig c;
  c.smtpHost = "relay.example.net";
  c.smtpPort = 2465;
  c.smtpSecurity = "STARTTLS";
  c.smtpUser = "utente-relay";
  // Semicolon, equals sign, space and quote all have a meaning in some ini syntax; the password
  // must come back from the file unchanged.
  c.smtpPassword = "p;a=s s'w";
  c.mailFromAddress = "noreply@example.net";
  c.labelServiceUrl = "https://etichette.example.net";
  c.publicIpUrl = "https://ip.example.net";
  c.uploadScheme = "http";
  c.uploadHostMap = "apis.=api.";
  c.httpTimeout = 7;
  const QString ini = dir.filePath("solvarta.ini");
  ASSERT_TRUE(c.save(ini));
  Installation() = InstallConfig::loadFrom(ini);
  const plat::SmtpSettings s = MailRelaySettings();
  EXPECT_EQ(s.host, "relay.example.net");
  EXPECT_EQ(s.port, 2465);
  EXPECT_EQ(s.security, plat::SmtpSecurity::StartTls);
  EXPECT_EQ(s.user, "utente-relay");
  EXPECT_EQ(s.password, "p;a=s s'w");
  EXPECT_EQ(Installation().mailFromAddress, "noreply@example.net");
  EXPECT_EQ(Installation().labelServiceUrl, "https://etichette.example.net");
  EXPECT_EQ(Installation().publicIpUrl, "https://ip.example.net");
  EXPECT_EQ(Installation().uploadScheme, "http");
  // Never set above, so this is the default surviving the save and reload, independent of
  // uploadScheme.
  EXPECT_EQ(Installation().storageScheme, "https");
  EXPECT_EQ(Installation().uploadHostMap, "apis.=api.");
  EXPECT_EQ(Installation().httpTimeout, 7);
  // Without a configuration: implicit TLS on 465 and no relay to talk to.
  Installation() = InstallConfig{};
  EXPECT_EQ(MailRelaySettings().security, plat::SmtpSecurity::ImplicitTls);
  EXPECT_EQ(MailRelaySettings().port, 465);
  EXPECT_FALSE(SendMail("a@b.it", "c@d.it", "x", "", "x"));
}

TEST_F(Mail, ComposerListsWhatIsMissing) {
  TfrmMAIL frm;
  EXPECT_EQ(frm.windowTitle(), "INVIA MAIL");
  frm.show();
  frm.findChild<QPushButton*>("Button2")->click();
  // An empty address yields two entries, missing and not valid, whereas a filled but malformed one
  // yields only the second, followed by the text typed.
  EXPECT_EQ(msgs.last(),
            "Invio Impossibile :\r\n\r\n- Mail Mittente\r\n- Indirizzo Mail Mittente NON Valido \r\n\r\n"
            "- Mail Destinatario\r\n- Indirizzo Mail Destinatario NON Valido \r\n\r\n- Nessun Oggetto\r\n");

  frm.findChild<QLineEdit*>("eMittente")->setText("utente@azienda.it");
  frm.findChild<QLineEdit*>("eDestinatario")->setText("cliente.esempio.it");
  frm.findChild<QLineEdit*>("eOggetto")->setText("Ordine");
  frm.findChild<QPushButton*>("Button2")->click();
  EXPECT_EQ(msgs.last(),
            "Invio Impossibile :\r\n\r\n- Indirizzo Mail Destinatario NON Valido \r\ncliente.esempio.it\r\n");
  EXPECT_TRUE(sink.messages().isEmpty());
  EXPECT_FALSE(inviataMAIL);
}

TEST_F(Mail, ComposerSendsAndMarksTheMailSent) {
  // Raised beforehand so that the reset done by show() can be observed.
  inviataMAIL = true;
  TfrmMAIL frm;
  frm.eMittente->setText("utente@azienda.it");
  frm.eDestinatario->setText("cliente@esempio.it");
  frm.eOggetto->setText("Documento");
  frm.reCorpo->setHtml("<p>Riga <b>uno</b></p><p>Riga due</p>");
  frm.eAllegato->setText(attachment());
  frm.show();
  EXPECT_FALSE(inviataMAIL);  // showing resets it
  EXPECT_FALSE(frm.findChild<QLineEdit*>("eAllegato")->isVisible());

  frm.findChild<QPushButton*>("Button2")->click();
  EXPECT_EQ(msgs.last(), "Mail  Inviata con successo ");
  EXPECT_TRUE(inviataMAIL);
  // A mail already sent does not block the button: the second click delivers again, hence two
  // messages in the sink.
  frm.findChild<QPushButton*>("Button2")->click();
  EXPECT_TRUE(inviataMAIL);
  ASSERT_EQ(sink.messages().size(), 2);
  const QList<Part> parts = partsOf(sink.messages()[0].data);
  ASSERT_EQ(parts.size(), 2);
  // The HTML body travels as plain text: bold is dropped and each paragraph break becomes one
  // CRLF.
  EXPECT_EQ(QString::fromUtf8(parts[0].content), "Riga uno\r\nRiga due");
  EXPECT_EQ(parts[1].content, pdf);

  frm.findChild<QPushButton*>("Button3")->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), attachment());

  sink.setRefuseRecipients(true);
  frm.findChild<QPushButton*>("Button2")->click();
  EXPECT_EQ(msgs.last(), "Mail NON inviata");
  EXPECT_TRUE(frm.isVisible());

  frm.findChild<QPushButton*>("Button4")->click();
  // The dialog closes as Accepted even though the last send failed, so callers must look at
  // inviataMAIL rather than at the result.
  EXPECT_EQ(frm.result(), QDialog::Accepted);
}

TEST_F(Mail, ClosingWithoutSendingLeavesTheFlagDown) {
  TfrmMAIL frm;
  frm.show();
  frm.Button4Click();
  EXPECT_FALSE(inviataMAIL);
  EXPECT_TRUE(sink.messages().isEmpty());
}

}  // namespace
