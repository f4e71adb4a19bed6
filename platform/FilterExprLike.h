#pragma once
// A filter's LIKE pattern (% any text, _ one character), compiled once to the
// cheapest test its shape allows: equal, starts with, ends with, contains, or
// a general wildcard match.
#include <QChar>
#include <QString>
#include <QStringView>

namespace plat::filterexpr {

struct LikeMatcher {
  enum Mode { Exact, Prefix, Suffix, Contains, General };
  Mode mode = Exact;
  QString part;     // the fixed text for the simple modes
  QString pattern;  // whole pattern for General
  QString wild;     // with an escape: '%', '_' or ' ' (literal) per pattern character

  // With an escape character the pattern is first reduced to literal text
  // and wildcard marks; an escaped % or _ is plain text.
  void compile(const QString& raw, QChar escape = QChar());
  // The text itself, wildcards included, anywhere in the value.
  void compileContaining(const QString& text);
  bool matches(QStringView s) const;

 private:
  bool isWild(qsizetype k, QChar w) const { return wild.isEmpty() ? pattern[k] == w : wild[k] == w; }
  void compileMarked(const QString& p);
};

}  // namespace plat::filterexpr
