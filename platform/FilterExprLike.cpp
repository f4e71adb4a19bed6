/*
 * Reduces a LIKE pattern to the cheapest test that fits it and runs that test on a text. compile()
 * or compileContaining() prepares mode, part, pattern and wild, which matches() then reads without
 * changing. Every comparison is case-sensitive. wild stays empty unless an escape was really
 * applied, so isWild() can look at the pattern itself.
 */
#include "FilterExprLike.h"

namespace plat::filterexpr {

void LikeMatcher::compile(const QString& raw, QChar escape) {
  QString p;
  wild.clear();
  bool escaped = false;
  for (qsizetype k = 0; k < raw.size(); ++k) {
    const QChar c = raw[k];
    // An escape as the last character protects nothing and is read like any other character. With
    // escape '!', '10!%' becomes the pattern '10%' with three blanks in wild, so it ends up Exact.
    if (!escape.isNull() && c == escape && k + 1 < raw.size()) {
      p += raw[++k];
      wild += u' ';
      escaped = true;
    } else {
      p += c;
      wild += (c == u'%' || c == u'_') ? c : u' ';
    }
  }
  if (!escaped) wild.clear();
  compileMarked(p);
}

void LikeMatcher::compileContaining(const QString& text) {
  wild.clear();
  pattern = text;
  mode = Contains;
  part = text;
}

void LikeMatcher::compileMarked(const QString& p) {
  pattern = p;
  auto count = [&](QChar w) {
    int n = 0;
    for (qsizetype k = 0; k < p.size(); ++k) n += isWild(k, w);
    return n;
  };
  if (count(u'_') == 0) {
    const int percents = count(u'%');
    if (percents == 0) {
      mode = Exact;
      part = p;
      return;
    }
    const bool lead = !p.isEmpty() && isWild(0, u'%');
    const bool trail = !p.isEmpty() && isWild(p.size() - 1, u'%');
    if (percents == 1 && trail) {
      mode = Prefix;
      part = p.chopped(1);
      return;
    }
    if (percents == 1 && lead) {
      mode = Suffix;
      part = p.mid(1);
      return;
    }
    if (percents == 2 && lead && trail && p.size() >= 2) {
      mode = Contains;
      part = p.mid(1, p.size() - 2);
      return;
    }
  }
  mode = General;
}

bool LikeMatcher::matches(QStringView s) const {
  // a null view neither starts with nor contains even the empty text
  if (part.isEmpty() && mode != General) return mode != Exact || s.isEmpty();
  switch (mode) {
    case Exact:
      return s == QStringView(part);
    case Prefix:
      return s.startsWith(part);
    case Suffix:
      return s.endsWith(part);
    case Contains:
      return s.contains(part);
    case General:
      break;
  }
  // Wildcard match with one backtrack point: the last '%' seen.
  const QChar* pat = pattern.constData();
  const qsizetype m = pattern.size(), n = s.size();
  qsizetype i = 0, p = 0, star = -1, mark = 0;
  while (i < n) {
    if (p < m && !isWild(p, u'%') && (isWild(p, u'_') || pat[p] == s[i])) {
      ++i;
      ++p;
    } else if (p < m && isWild(p, u'%')) {
      star = p++;
      mark = i;
    } else if (star >= 0) {
      // On a mismatch the last '%' takes one more character and the rest is tried again: '%ab_' on
      // 'aabc' fails at the second 'a', restarts at index 1 and matches.
      p = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (p < m && isWild(p, u'%')) ++p;
  return p == m;
}

}  // namespace plat::filterexpr
