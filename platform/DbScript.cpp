/*
 * Splits a script into single statements and runs them one by one on the connection's database. A
 * file is read as UTF-8 and handed on as a script, and the script is split in full before its
 * first statement runs. The first failure throws and ends the run; nothing here undoes the
 * statements already executed.
 */
#include "DbScript.h"

#include "EngineErrors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace plat {

// Cuts at the current terminator, but not inside quotes or comments, which are copied whole into
// the statement being gathered.
QStringList SplitSqlScript(const QString& script) {
  QStringList out;
  QString term = ";";
  QString cur;
  static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*$)", QRegularExpression::CaseInsensitiveOption);
  const int n = script.size();
  int i = 0;
  auto flush = [&]() {
    const QString s = cur.trimmed();
    cur.clear();
    if (s.isEmpty()) return;
    // A statement made only of comments is not a statement.
    QString probe = s;
    // Comments are removed from the probe only; the statement that goes out keeps its own.
    probe.remove(QRegularExpression(R"(--[^\n]*)"));
    probe.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
    probe = probe.trimmed();
    if (probe.isEmpty()) return;
    // "SET TERM x <old>" arrives as a statement ended by the old terminator.
    const auto m = setTerm.match(probe);
    // With "SET TERM ^ ;" the text before the ';' matches and ^ becomes the terminator, so the
    // semicolons inside a procedure body no longer cut it. The command itself is not sent to the
    // server.
    if (m.hasMatch()) {
      term = m.captured(1);
      return;
    }
    out << s;
  };
  while (i < n) {
    const QChar c = script[i];
    if (c == '\'' || c == '"') {
      int j = i + 1;
      while (j < n) {
        if (script[j] == c) {
          if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      cur += script.mid(i, j - i + 1);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      int j = script.indexOf('\n', i);
      if (j < 0) j = n;
      cur += script.mid(i, j - i);
      i = j;
    } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      int j = script.indexOf("*/", i + 2);
      j = j < 0 ? n : j + 2;
      cur += script.mid(i, j - i);
      i = j;
    } else if (script.mid(i, term.size()) == term) {
      flush();
      i += term.size();
    } else {
      cur += c;
      ++i;
    }
  }
  // The last statement may lack its terminator.
  flush();
  return out;
}

// Reports failure by returning false, with the reason in error when the caller passes one.
bool DbScript::ExecuteStatement(const QString& sql, QString* error) {
  if (!conn_ || !conn_->Connected()) {
    if (error) *error = "Connessione al database non attiva";
    return false;
  }
  QSqlQuery q(conn_->db());
  if (!q.exec(sql)) {
    if (error) {
      const QSqlError e = q.lastError();
      // The engine's own words go to the upgrade's log; a failing file is told
      // as every other statement tells it.
      const QString engine = e.databaseText().isEmpty() ? e.text() : e.databaseText();
      *error = FileFaultOf(engine) == FileFault::None ? engine : EngineErrorText(engine, conn_->param("Database"));
    }
    return false;
  }
  return true;
}

void DbScript::ExecuteScript(const QString& script) {
  for (const QString& st : SplitSqlScript(script)) {
    QString err;
    // The message carries the first 300 characters of the statement, to tell which one failed.
    if (!ExecuteStatement(st, &err)) throw DbError(err + "\n" + st.left(300));
  }
}

void DbScript::ExecuteFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DbError("File non trovato: " + path);
  ExecuteScript(QString::fromUtf8(f.readAll()));
}

}  // namespace plat
