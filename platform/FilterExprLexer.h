#pragma once
// A filter text split into its words: names, "quoted names", 'texts',
// numbers, operators, parentheses and commas, each with where it stands.
#include <QString>
#include <vector>

namespace plat::filterexpr {

struct Token {
  enum Type { End, Ident, QuotedIdent, String, Number, Op, LParen, RParen, Comma };
  Type type = End;
  QString text;  // identifier / string content / number / operator
  qsizetype pos = 0;
  qsizetype len = 0;
};

// The tokens of src, the last one End. On a text that cannot be split (a quote
// left open, a character no filter uses) returns false with *error set.
bool TokenizeFilter(const QString& src, std::vector<Token>* out, QString* error);

// The message for a filter text that does not parse at t.
QString FilterErrorAt(const QString& src, const Token& t);

}  // namespace plat::filterexpr
