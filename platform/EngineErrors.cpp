/*
 * Recognises a database error by searching its English text for known phrases and rewrites it as
 * an Italian sentence. EngineErrorText is the main path: translated tries the file faults first,
 * then rows in use, then data, network and login errors, and hands back unknown text unchanged.
 * FileFaultOf classes the faults of the file itself; those StopsTheStart accepts are also passed
 * to the handler kept in g_handler, under g_handlerLock, before the sentence is returned.
 */
#include "EngineErrors.h"

#include <ibase.h>

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

QMutex g_handlerLock;
FileFaultHandler g_handler;

bool has(const QString& text, const char* s) { return text.contains(QLatin1String(s), Qt::CaseInsensitive); }

// Returns the first group of the first match, trimmed; no match gives an empty string, so callers
// test only for empty. Multiline mode lets $ stop at the end of a line inside a longer message.
QString captured(const QString& text, const char* pattern) {
  const QRegularExpression re(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
  return re.match(text).captured(1).trimmed();
}

// Tries the engine's wordings in turn, then the fallback. With no name at all the result is "del
// programma", so the sentences read "Il database del programma ..."; a known name comes in
// guillemets.
QString fileNamed(const QString& engineText, const QString& fallback) {
  QString file = captured(engineText, R"re(for file "([^"]+)")re");
  if (file.isEmpty()) file = captured(engineText, R"re(no permission for read-write access to database (.+)$)re");
  if (file.isEmpty()) file = captured(engineText, R"re(file (.+) is not a valid database)re");
  if (file.isEmpty()) file = fallback;
  return file.isEmpty() ? QString("del programma") : "«" + QDir::toNativeSeparators(file) + "»";
}

// ("CODICE" = 'MEC0004', "ACCOUNT" = 100) as CODICE = 'MEC0004', ACCOUNT = 100.
QString keyValue(const QString& engineText) {
  // The greedy group runs to the last closing parenthesis of the line, so a value such as 'A(1)'
  // keeps its own.
  QString v = captured(engineText, R"(Problematic key value is \((.*)\)\s*$)");
  static const QRegularExpression quotedName(R"re("([A-Za-z0-9_$]+)" =)re");
  v.replace(quotedName, "\\1 =");
  return v;
}

// kind is put into the pattern as it stands, so it must hold no regular expression characters.
// Constraint "PK_A" on table "ARTICOLI" gives "tabella ARTICOLI, vincolo PK_A". An empty result
// means another kind of error, and translated moves on.
QString constraintAndTable(const QString& engineText, const char* kind) {
  const QRegularExpression re(QString(R"re(violation of %1 constraint "([^"]+)" on table "([^"]+)")re").arg(kind));
  const auto m = re.match(engineText);
  if (!m.hasMatch()) return {};
  QString s = "tabella " + m.captured(2) + ", vincolo " + m.captured(1);
  if (const QString key = keyValue(engineText); !key.isEmpty()) s += ": " + key;
  return s;
}

// Shared by translated, which returns it, and IsRowInUse, which looks for it: a change here
// reaches both, and an error already translated is still recognised.
const QString kRowInUseText = "Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi.";

QString translated(const QString& engineText, const QString& file) {
  if (const QString f = FileFailureText(engineText, file); !f.isEmpty()) return f;

  if (IsRowInUse(engineText)) return kRowInUseText;

  if (has(engineText, "string right truncation")) {
    const QString length = captured(engineText, R"(expected length (\d+))");
    return "Testo troppo lungo: il campo contiene al massimo " + (length.isEmpty() ? QString("i") : length + " ") +
           "caratteri. Nulla è stato cercato né salvato: accorciare il testo e riprovare.";
  }
  if (has(engineText, "numeric value is out of range") || has(engineText, "Integer overflow") ||
      has(engineText, "numeric overflow"))
    return "Numero troppo grande per il campo: nulla è stato cercato né salvato. Scrivere un numero più piccolo.";
  if (const QString where = constraintAndTable(engineText, "PRIMARY or UNIQUE KEY"); !where.isEmpty())
    return "Valore già presente in un altro dato (" + where + "): nulla è stato salvato.";
  if (const QString where = constraintAndTable(engineText, "FOREIGN KEY"); !where.isEmpty()) {
    // The engine reports both directions as a FOREIGN KEY violation; this phrase marks a row
    // pointing at a missing record, its absence a record others still point at.
    if (has(engineText, "reference target does not exist"))
      return "Il dato collegato non esiste più, forse cancellato da un altro utente (" + where +
             "): nulla è stato salvato.";
    return "Il dato è usato da altri dati e non può essere cancellato né cambiato (" + where +
           "): nulla è stato salvato.";
  }
  if (has(engineText, "validation error for column")) {
    static const QRegularExpression column(R"re(validation error for column "([^"]+)"\."([^"]+)")re");
    // The engine writes table, then column: "ARTICOLI"."CODICE" becomes "CODICE (tabella
    // ARTICOLI)".
    const auto m = column.match(engineText);
    return "Manca un valore obbligatorio o non ammesso" +
           (m.hasMatch() ? ": " + m.captured(2) + " (tabella " + m.captured(1) + ")" : QString()) +
           ". Nulla è stato salvato.";
  }
  if (has(engineText, "violates CHECK constraint"))
    return "Valore non ammesso (" + captured(engineText, R"(violates CHECK constraint (\S+))") +
           "): nulla è stato salvato.";
  if (has(engineText, "Unable to complete network request to host")) {
    const QString host = captured(engineText, R"re(to host "([^"]+)")re");
    return "Il server del database" + (host.isEmpty() ? QString() : " «" + host + "»") +
           " non risponde: controllare la rete e che il server sia acceso, poi riprovare.";
  }
  if (has(engineText, "connection shutdown") || has(engineText, "connection lost to database") ||
      has(engineText, "Error reading data from the connection") ||
      has(engineText, "Error writing data to the connection"))
    return "La connessione al database si è interrotta: l'ultima operazione non è stata salvata. Controllare la "
           "rete e avviare di nuovo il programma.";
  if (has(engineText, "user name and password are not defined"))
    return "Nome utente o password del database non validi: controllare i dati di accesso dell'account.";
  // Returned unchanged so that EngineErrorText can tell by comparison that nothing was recognised.
  return engineText;
}

}  // namespace

FileFault FileFaultOf(const QString& t) {
  if (has(t, "is not a valid database") || has(t, "File size is less than expected") ||
      has(t, "database file appears corrupt") || has(t, "consistency check") || has(t, "wrong page type") ||
      has(t, "is of wrong type") || has(t, "checksum error"))
    return FileFault::Damaged;
  // Tested before the I/O phrase below: a write failing on a full disk can carry both texts, and
  // would otherwise end as InputOutput.
  if (has(t, "No space left on device") || has(t, "Disk quota exceeded") || has(t, "File too large"))
    return FileFault::DiskFull;
  if (has(t, "no permission for read-write access") || has(t, "read-only database") ||
      has(t, "Read-only file system"))
    return FileFault::ReadOnly;
  // From here on the I/O phrase is required, since words such as "Permission denied" alone need
  // not concern a database file.
  if (!has(t, "I/O error during")) return FileFault::None;
  // Said on the lock of a file another process's engine has open: nothing is wrong with the disk.
  if (has(t, "Database already opened with engine instance")) return FileFault::InUse;
  if (has(t, "No such file or directory")) return FileFault::Missing;
  if (has(t, "Permission denied")) return FileFault::NoPermission;
  return FileFault::InputOutput;
}

bool StopsTheStart(FileFault f) {
  // Missing and NoPermission are left out, so they are translated but do not reach the handler.
  return f == FileFault::Damaged || f == FileFault::DiskFull || f == FileFault::ReadOnly ||
         f == FileFault::InputOutput || f == FileFault::InUse;
}

QString FileFailureText(const QString& engineText, const QString& file) {
  const QString named = fileNamed(engineText, file);
  switch (FileFaultOf(engineText)) {
    case FileFault::None:
      return {};
    case FileFault::Damaged:
      return "Il database " + named +
             " è danneggiato e il programma non lo può usare: nulla è stato letto né salvato. Ripristinare il file "
             "da una copia di sicurezza, poi avviare di nuovo il programma.";
    case FileFault::DiskFull:
      return "Il disco che contiene il database " + named +
             " è pieno: l'operazione è stata annullata e nulla è stato salvato. Liberare spazio sul disco, poi "
             "ripeterla.";
    case FileFault::ReadOnly:
      return "Il database " + named +
             " è in sola lettura: il programma non può scriverci e nulla è stato salvato. Controllare che il file "
             "e la sua cartella siano scrivibili da questo utente (e che il disco non sia protetto dalla "
             "scrittura), poi avviare di nuovo il programma.";
    case FileFault::Missing:
      return "Il database " + named +
             " non esiste: controllare la cartella dei dati nella configurazione del programma o ripristinare il "
             "file da una copia di sicurezza.";
    case FileFault::NoPermission:
      return "Il database " + named +
             " non si può aprire: questo utente non ha il permesso di leggerlo e scriverlo. Chiedere "
             "all'amministratore di dare i permessi al file e alla sua cartella.";
    case FileFault::InUse:
      return "Il database " + named +
             " è già aperto da un altro programma su questo computer (per esempio questo stesso programma, "
             "avviato un'altra volta): nulla è stato letto né salvato. Chiudere l'altro programma, poi avviare di "
             "nuovo questo.";
    case FileFault::InputOutput:
      return "Errore di lettura o scrittura sul database " + named +
             ": nulla è stato salvato. Controllare il disco, poi ripetere l'operazione.";
  }
  return {};
}

QString EngineErrorText(const QString& engineText, const QString& file) {
  const QString text = translated(engineText, file);
  // Text that was not recognised names no file fault either, so the handler step can be skipped.
  if (text == engineText) return text;
  if (const FileFault fault = FileFaultOf(engineText); StopsTheStart(fault)) {
    FileFaultHandler handler;
    {
      // The handler is copied under the lock and called after it is released: a handler that calls
      // SetFileFaultHandler or meets another fault would otherwise block on this non-recursive
      // mutex.
      QMutexLocker lock(&g_handlerLock);
      handler = g_handler;
    }
    if (handler) handler(fault, text);
  }
  return text;
}

QString LockedRowText(const QString& engineText) { return EngineErrorText(engineText); }

void SetFileFaultHandler(FileFaultHandler handler) {
  QMutexLocker lock(&g_handlerLock);
  g_handler = std::move(handler);
}

// _Exit skips static destructors, atexit functions and stdio flushing, so the output streams are
// flushed by hand first and the engine is shut down explicitly.
void EndProcessNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  fb_shutdown(0, fb_shutrsn_app_stopped);
  std::_Exit(status);
}

bool IsRowInUse(const QString& text) {
  // "^deadlock" matches at the start of any line, not just the first, and "- deadlock" anywhere in
  // one; the bare word elsewhere in a line does not count.
  static const QRegularExpression lock("lock time-out on wait transaction|update conflicts with concurrent update|"
                                       "lock conflict on no wait transaction|^deadlock|- deadlock",
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::MultilineOption);
  // The second test accepts the Italian sentence, also inside a longer text.
  return lock.match(text).hasMatch() || text.contains(kRowInUseText);
}

}  // namespace plat
