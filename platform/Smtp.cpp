/*
 * Turns a mail into one MIME text and hands it to an SMTP relay through libcurl. BuildMimeMessage
 * checks the addresses, then writes headers, body and attachments into a single byte array, so the
 * whole mail sits in memory. CurlSmtp::Send builds that text before it creates a curl handle, so
 * bad input fails without a connection; curl then pulls the bytes through readMessage. Failures
 * return false, with the reason in error when the caller passed one.
 */
#include "Smtp.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

#include "Http.h"

namespace plat {

namespace {

bool isAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 126) return false;
  return true;
}

// Header values are user text: a line break in them would start a new header.
QString oneLine(const QString& s) {
  QString r = s;
  r.replace('\r', ' ').replace('\n', ' ');
  return r;
}

// RFC 2047 encoded words, split so that no word breaks a character.
QByteArray encodeHeaderText(const QString& text) {
  const QString t = oneLine(text);
  if (isAscii(t)) return t.toLatin1();
  QList<QByteArray> words;
  QByteArray chunk;
  for (int i = 0; i < t.size(); ++i) {
    QString ch = t.at(i);
    // A character outside the basic plane is two QChars; converted apart, neither half would give
    // valid UTF-8.
    if (t.at(i).isHighSurrogate() && i + 1 < t.size()) ch += t.at(++i);
    const QByteArray u = ch.toUtf8();
    // 45 bytes become 60 base64 characters; with the 12 of the word's frame that makes 72, under
    // the limit of 75.
    if (chunk.size() + u.size() > 45) {
      words << chunk;
      chunk.clear();
    }
    chunk += u;
  }
  if (!chunk.isEmpty()) words << chunk;
  QByteArray out;
  for (const QByteArray& w : words) {
    // Readers drop the break and blank between two encoded words, so the text joins without a gap.
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + w.toBase64() + "?=";
  }
  return out;
}

QByteArray wrappedBase64(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  QByteArray out;
  // For 100 bytes: 136 characters in lines of 76 and 60, each with its CRLF, 140 in all, just what
  // is reserved.
  out.reserve(b.size() + b.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
  return out;
}

QByteArray rfc2822Date(const QDateTime& d) {
  const int off = d.offsetFromUtc();
  // The sign is handled apart from the figures: -12600 seconds gives 210 minutes and "-0330".
  const int a = qAbs(off) / 60;
  const QString zone = QString("%1%2%3")
                           .arg(off < 0 ? '-' : '+')
                           .arg(a / 60, 2, 10, QChar('0'))
                           .arg(a % 60, 2, 10, QChar('0'));
  // The C locale keeps day and month names in English, as the header requires, whatever the user's
  // language.
  return (QLocale::c().toString(d, "ddd, dd MMM yyyy hh:mm:ss ") + zone).toLatin1();
}

// An address is passed to the relay as it is; only what would break the
// protocol's framing is refused.
bool plainAddress(const QString& a) {
  if (a.trimmed().isEmpty()) return false;
  for (QChar c : a)
    if (c.unicode() < 32 || c == '<' || c == '>') return false;
  return true;
}

QByteArray fileNameParam(const QString& name) {
  if (isAscii(name)) {
    QString n = oneLine(name);
    // Backslashes first: the other way round, the one put before a quote would itself be doubled.
    n.replace('\\', "\\\\").replace('"', "\\\"");
    return "filename=\"" + n.toLatin1() + "\"";
  }
  // Other names go as percent-encoded UTF-8: "è.pdf" becomes UTF-8''%C3%A8.pdf.
  return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

struct Source {
  const QByteArray* data;
  qsizetype pos = 0;
};

// Curl calls this until it returns 0, the end of the mail: 150000 bytes through a 65536-byte
// buffer go as 65536, 65536, 18928 and then 0.
size_t readMessage(char* buffer, size_t size, size_t n, void* user) {
  auto* s = static_cast<Source*>(user);
  const qsizetype left = s->data->size() - s->pos;
  const qsizetype take = qMin(left, qsizetype(size * n));
  memcpy(buffer, s->data->constData() + s->pos, size_t(take));
  s->pos += take;
  return size_t(take);
}

// Reports everything as taken, since a smaller count makes curl abort the transfer.
size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

}  // namespace

// Empty text is a valid choice of implicit TLS. Unknown text gives the same value, so a typing
// error does not turn encryption off; only ok tells the two apart.
SmtpSecurity ParseSmtpSecurity(const QString& text, bool* ok) {
  const QString t = text.trimmed().toUpper();
  if (ok) *ok = true;
  if (t.isEmpty() || t == "SSL" || t == "TLS" || t == "SMTPS") return SmtpSecurity::ImplicitTls;
  if (t == "STARTTLS") return SmtpSecurity::StartTls;
  if (t == "NONE" || t == "PLAIN") return SmtpSecurity::None;
  if (ok) *ok = false;
  return SmtpSecurity::ImplicitTls;
}

// out is written only at the end, so a failure leaves it as it was.
bool BuildMimeMessage(const MailMessage& m, QByteArray* out, QString* error, const QDateTime& date) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  for (const QString& a : QStringList{m.fromAddress} + m.to + m.cc)
    if (!plainAddress(a)) return fail("Indirizzo non valido: " + oneLine(a));
  if (m.to.isEmpty()) return fail("Nessun destinatario");

  // The content of each part is base64, which has no '-' or '_', so none of its lines can be taken
  // for the boundary.
  const QByteArray boundary = "=_solvarta_" + QUuid::createUuid().toByteArray(QUuid::Id128);
  QByteArray msg;
  msg += "Date: " + rfc2822Date(date) + "\r\n";
  msg += "From: ";
  if (!m.fromName.isEmpty()) msg += encodeHeaderText(m.fromName) + " ";
  msg += "<" + m.fromAddress.toUtf8() + ">\r\n";
  msg += "To: " + m.to.join(", ").toUtf8() + "\r\n";
  if (!m.cc.isEmpty()) msg += "Cc: " + m.cc.join(", ").toUtf8() + "\r\n";
  msg += "Subject: " + encodeHeaderText(m.subject) + "\r\n";
  const QString domain = m.fromAddress.section('@', 1).isEmpty() ? "localhost" : m.fromAddress.section('@', 1);
  msg += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain.toUtf8() + ">\r\n";
  msg += "MIME-Version: 1.0\r\n";
  msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";

  QString body = m.body;
  // All breaks become \n first; going straight to \r\n would turn an existing \r\n into \r\r\n.
  body.replace("\r\n", "\n").replace('\r', '\n').replace('\n', "\r\n");
  msg += "--" + boundary + "\r\n";
  msg += "Content-Type: text/plain; charset=UTF-8\r\n";
  msg += "Content-Transfer-Encoding: base64\r\n\r\n";
  msg += wrappedBase64(body.toUtf8());

  QMimeDatabase mimes;
  for (const QString& path : m.attachments) {
    QFile f(path);
    // One unreadable attachment stops the whole mail; it does not go out incomplete.
    if (!f.open(QIODevice::ReadOnly)) return fail("Impossibile leggere l'allegato " + path + ": " + f.errorString());
    const QByteArray data = f.readAll();
    const QString name = QFileInfo(path).fileName();
    msg += "--" + boundary + "\r\n";
    msg += "Content-Type: " + mimes.mimeTypeForFile(path).name().toLatin1() + "\r\n";
    msg += "Content-Transfer-Encoding: base64\r\n";
    msg += "Content-Disposition: attachment; " + fileNameParam(name) + "\r\n\r\n";
    msg += wrappedBase64(data);
  }
  msg += "--" + boundary + "--\r\n";
  *out = msg;
  return true;
}

bool CurlSmtp::Send(const MailMessage& m, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (settings.host.trimmed().isEmpty()) return fail("Server di posta non configurato");
  QByteArray data;
  if (!BuildMimeMessage(m, &data, error)) return false;

  EnsureCurlGlobal();
  CURL* h = curl_easy_init();
  if (!h) return fail("libcurl non disponibile");
  char err[CURL_ERROR_SIZE] = {};
  const QByteArray url = QString("%1://%2:%3")
                             .arg(settings.security == SmtpSecurity::ImplicitTls ? "smtps" : "smtp")
                             .arg(settings.host.trimmed())
                             .arg(settings.port)
                             .toUtf8();
  const QByteArray from = "<" + m.fromAddress.toUtf8() + ">";
  const QByteArray user = settings.user.toUtf8(), pass = settings.password.toUtf8();
  const QByteArray ca = settings.caBundle.toUtf8();
  curl_slist* rcpt = nullptr;
  // This list decides who gets the mail; the To and Cc headers are only what the reader sees.
  for (const QString& a : m.to + m.cc) rcpt = curl_slist_append(rcpt, ("<" + a.toUtf8() + ">").constData());

  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, err);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL fails the transfer when the server offers no STARTTLS, instead of going on in
  // plain text.
  curl_easy_setopt(h, CURLOPT_USE_SSL,
                   long(settings.security == SmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
  if (!user.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
  }
  // At least 1: curl takes 0 as its own default here, and as no limit for the total time below.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(qMax(1, settings.connectTimeoutSec)));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, long(qMax(1, settings.timeoutSec)));
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
  Source src{&data};
  curl_easy_setopt(h, CURLOPT_READFUNCTION, readMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &src);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);

  const CURLcode rc = curl_easy_perform(h);
  // Curl does not copy the recipient list, so it is freed only after the transfer.
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(h);
  // err holds the more precise text but may stay empty; it starts zeroed, so its first byte tells.
  if (rc != CURLE_OK) return fail(err[0] ? QString::fromUtf8(err) : QString::fromUtf8(curl_easy_strerror(rc)));
  return true;
}

}  // namespace plat
