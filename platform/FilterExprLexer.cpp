/*
 * Cuts a filter text into tokens from left to right and words the errors that point into it. On
 * success the list ends with an End token; at the first character or quote it cannot read,
 * TokenizeFilter sets the error and returns false, with the earlier tokens left in the list.
 * Positions are counted from 0 in the tokens and from 1 in the messages.
 */
#include "FilterExprLexer.h"

namespace plat::filterexpr {

QString FilterErrorAt(const QString& src, const Token& t) {
  if (t.type == Token::End)
    return QStringLiteral("Filtro non valido: il testo finisce in modo inatteso (posizione %1)").arg(t.pos + 1);
  QString near = src.mid(t.pos, t.len);
  if (near.size() > 40) near = near.left(40) + QStringLiteral("...");
  return QStringLiteral("Filtro non valido vicino a '%1' (posizione %2)").arg(near).arg(t.pos + 1);
}

bool TokenizeFilter(const QString& src, std::vector<Token>* out, QString* error) {
  const qsizetype n = src.size();
  qsizetype i = 0;
  while (true) {
    while (i < n && src[i].isSpace()) ++i;
    Token t;
    t.pos = i;
    if (i >= n) {
      t.type = Token::End;
      out->push_back(t);
      return true;
    }
    const QChar c = src[i];
    if (c.isLetter() || c == u'_') {
      qsizetype j = i + 1;
      while (j < n && (src[j].isLetterOrNumber() || src[j] == u'_' || src[j] == u'$')) ++j;
      t.type = Token::Ident;
      t.text = src.mid(i, j - i);
      i = j;
    } else if (c == u'\'' || c == u'"') {
      // '' (or "") inside stands for one quote
      QString s;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (src[j] == c) {
          // 'l''ora' gives l'ora: the doubled quote is added once and both characters are passed.
          if (j + 1 < n && src[j + 1] == c) {
            s += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        s += src[j++];
      }
      if (!closed) {
        *error = QStringLiteral("Filtro non valido: apice non chiuso (posizione %1)").arg(i + 1);
        return false;
      }
      t.type = c == u'\'' ? Token::String : Token::QuotedIdent;
      t.text = s;
      i = j;
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && src[i + 1].isDigit())) {
      // The sign is a token of its own, so -5 gives an Op and a Number. 1.2.3 gives two numbers,
      // 1.2 and .3.
      qsizetype j = i;
      while (j < n && src[j].isDigit()) ++j;
      if (j < n && src[j] == u'.') {
        ++j;
        while (j < n && src[j].isDigit()) ++j;
      }
      t.type = Token::Number;
      t.text = src.mid(i, j - i);
      i = j;
    } else if (c == u'(' || c == u')' || c == u',') {
      t.type = c == u'(' ? Token::LParen : (c == u')' ? Token::RParen : Token::Comma);
      t.text = c;
      ++i;
    } else if (c == u'=' || c == u'-' || c == u'+') {
      t.type = Token::Op;
      t.text = c;
      ++i;
    } else if (c == u'<' || c == u'>' || c == u'!') {
      qsizetype j = i + 1;
      if (j < n && (src[j] == u'=' || (c == u'<' && src[j] == u'>'))) ++j;
      t.type = Token::Op;
      t.text = src.mid(i, j - i);
      if (t.text == QLatin1String("!")) {
        // FilterErrorAt cuts the source by len, which is otherwise set only at the end of the
        // loop.
        t.len = 1;
        *error = FilterErrorAt(src, t);
        return false;
      }
      i = j;
    } else {
      t.len = 1;
      t.type = Token::Op;
      *error = FilterErrorAt(src, t);
      return false;
    }
    // len measures the source with its quotes, not text: 'l''ora' has 8 against 5.
    t.len = i - t.pos;
    out->push_back(t);
  }
}

}  // namespace plat::filterexpr
