/*
 * Recursive descent over the tokens of a filter text, giving a tree of FilterNode. run() splits
 * the text first, then parseOr() calls parseAnd(), parseNot() and parsePredicate() in turn, so OR
 * binds loosest and NOT tighter than AND. Values go through parseOperand(), and parseTail() reads
 * what follows a value and chooses the node. They all move the same position at_ and share error_,
 * where the first failure stays; a null or false result means that failure is already recorded.
 */
#include "FilterExprParser.h"

#include <algorithm>
#include <utility>

#include "FilterExprLexer.h"

namespace plat {

using namespace filterexpr;

namespace {

class Parser {
 public:
  explicit Parser(const QString& src) : src_(src) {}

  std::unique_ptr<FilterNode> run(QString* error) {
    if (!TokenizeFilter(src_, &toks_, error)) return nullptr;
    std::unique_ptr<FilterNode> root = parseOr();
    // The whole text has to be used up: in 'A = 1 B' the tree for A = 1 is dropped and the error
    // points at B.
    if (root && peek().type != Token::End) root = fail(peek());
    if (!root) *error = error_;
    return root;
  }

 private:
  // Counts levels in parseOr(), parseNot() and parseOperand() together, so that long runs of '('
  // or NOT end in an error instead of exhausting the stack. A group of conditions takes two
  // levels, one in parseOr() and one in parseNot().
  static constexpr int kMaxDepth = 200;

  // Held by reference, so the text must outlive the parser.
  const QString& src_;
  std::vector<Token> toks_;
  size_t at_ = 0;
  int depth_ = 0;
  QString error_;

  // Looking past the end gives the last token, which is End, so callers need no bounds check.
  // toks_ must not be empty.
  const Token& peek(size_t ahead = 0) const {
    return toks_[std::min(at_ + ahead, toks_.size() - 1)];
  }
  // Stays on End once there. The reference remains good after the move, as toks_ does not change
  // while parsing; callers rely on this when they use t after next().
  const Token& next() {
    const Token& t = peek();
    if (at_ < toks_.size() - 1) ++at_;
    return t;
  }
  bool isKeyword(const Token& t, const char16_t* kw) const {
    return t.type == Token::Ident && t.text.compare(QStringView(kw), Qt::CaseInsensitive) == 0;
  }
  bool acceptKeyword(const char16_t* kw) {
    if (!isKeyword(peek(), kw)) return false;
    next();
    return true;
  }
  // CONTAINING, ESCAPE, UPPER and LOWER are left out, so columns may bear those names. A quoted
  // name is not checked against this list.
  static bool isReserved(const QString& w) {
    static const char16_t* const kWords[] = {u"AND", u"OR",   u"NOT",   u"IS",
                                             u"NULL", u"LIKE", u"IN",  u"TRUE", u"FALSE"};
    for (const char16_t* k : kWords)
      if (w.compare(QStringView(k), Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  std::unique_ptr<FilterNode> fail(const Token& t) {
    if (error_.isEmpty()) error_ = FilterErrorAt(src_, t);
    return nullptr;
  }
  // The closing parenthesis, or the error there.
  bool closeParen() {
    if (peek().type != Token::RParen) {
      fail(peek());
      return false;
    }
    next();
    return true;
  }

  // Gives the level back on every way out, early returns included, so an abandoned attempt in
  // parsePredicate() leaves depth_ right.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  };

  std::unique_ptr<FilterNode> parseOr() {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) return fail(peek());
    auto first = parseAnd();
    // A lone condition is returned as it is; 'A OR B OR C' gives one Or node with three kids, not
    // nested pairs.
    if (!first || !isKeyword(peek(), u"OR")) return first;
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::Or;
    node->kids.push_back(std::move(first));
    while (acceptKeyword(u"OR")) {
      auto k = parseAnd();
      if (!k) return nullptr;
      node->kids.push_back(std::move(k));
    }
    return node;
  }

  std::unique_ptr<FilterNode> parseAnd() {
    auto first = parseNot();
    if (!first || !isKeyword(peek(), u"AND")) return first;
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::And;
    node->kids.push_back(std::move(first));
    while (acceptKeyword(u"AND")) {
      auto k = parseNot();
      if (!k) return nullptr;
      node->kids.push_back(std::move(k));
    }
    // the windows start their texts with an always-true "TRUE": drop it
    std::erase_if(node->kids, [](const std::unique_ptr<FilterNode>& k) {
      return k->kind == FilterNode::Truth && k->left.kind == Operand::Constant &&
             k->left.lit.kind == Literal::Bool && k->left.lit.b;
    });
    // TRUE changes no AND, even one that is unknown, so it can go. 'TRUE AND TRUE' leaves no kids
    // and needs a new TRUE node; 'TRUE AND A = 1' becomes the comparison alone.
    if (node->kids.empty()) return trueNode();
    if (node->kids.size() == 1) return std::move(node->kids.front());
    return node;
  }

  static std::unique_ptr<FilterNode> trueNode() {
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::Truth;
    node->left.kind = Operand::Constant;
    node->left.lit = Literal::boolean(true);
    return node;
  }

  std::unique_ptr<FilterNode> parseNot() {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) return fail(peek());
    // NOT covers the whole predicate after it: 'NOT A = 1 AND B = 2' negates A = 1 and leaves B =
    // 2 alone.
    if (acceptKeyword(u"NOT")) {
      auto inner = parseNot();
      if (!inner) return nullptr;
      auto node = std::make_unique<FilterNode>();
      node->kind = FilterNode::Not;
      node->kids.push_back(std::move(inner));
      return node;
    }
    return parsePredicate();
  }

  // Tells whether a parenthesis just read held a value. Signs are operators to the lexer but start
  // no comparison, so they are excluded.
  static bool startsPredicateTail(const Token& t) {
    if (t.type == Token::Op && t.text != QLatin1String("-") && t.text != QLatin1String("+"))
      return true;
    if (t.type != Token::Ident) return false;
    for (const char16_t* k : {u"IS", u"LIKE", u"IN", u"NOT", u"CONTAINING"})
      if (t.text.compare(QStringView(k), Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  std::unique_ptr<FilterNode> parsePredicate() {
    Operand left;
    const Token& start = peek();
    if (start.type == Token::LParen) {
      // Either a parenthesised value followed by a comparison, or a group of
      // conditions: try the value first and fall back to the group.
      const size_t mark = at_;
      // '(A) = 1' passes here. '(A = 1)' fails at '=' where ')' is expected, and '(A)' alone has
      // no comparison after it; both are read again as groups.
      if (parseOperand(&left) && startsPredicateTail(peek())) return parseTail(std::move(left), start);
      at_ = mark;
      // fail() keeps the first message, so the one from the failed attempt has to go or it would
      // hide a real error in the group.
      error_.clear();
      left = Operand();
      next();
      auto group = parseOr();
      if (!group || !closeParen()) return nullptr;
      return group;
    }
    if (!parseOperand(&left)) return nullptr;
    return parseTail(std::move(left), start);
  }

  std::unique_ptr<FilterNode> parseTail(Operand left, const Token& start) {
    auto node = std::make_unique<FilterNode>();
    const Token& t = peek();
    if (t.type == Token::Op && t.text != QLatin1String("-") && t.text != QLatin1String("+")) {
      CmpOp op;
      if (t.text == QLatin1String("=")) op = CmpOp::Eq;
      else if (t.text == QLatin1String("<>") || t.text == QLatin1String("!=")) op = CmpOp::Ne;
      else if (t.text == QLatin1String("<")) op = CmpOp::Lt;
      else if (t.text == QLatin1String("<=")) op = CmpOp::Le;
      else if (t.text == QLatin1String(">")) op = CmpOp::Gt;
      else if (t.text == QLatin1String(">=")) op = CmpOp::Ge;
      else return fail(t);
      next();
      Operand right;
      if (!parseOperand(&right)) return nullptr;
      node->kind = FilterNode::Compare;
      // keep the constant on the right, where its conversions are ready
      if (left.kind == Operand::Constant && right.kind != Operand::Constant) {
        // 5 < A has to become A > 5, so the operator turns with the sides. Two constants stay as
        // written.
        std::swap(left, right);
        op = flipped(op);
      }
      node->op = op;
      node->left = std::move(left);
      node->right = std::move(right);
      return node;
    }
    if (acceptKeyword(u"IS")) {
      node->kind = FilterNode::IsNull;
      node->negate = acceptKeyword(u"NOT");
      if (!acceptKeyword(u"NULL")) return fail(peek());
      node->left = std::move(left);
      return node;
    }
    const bool negate = isKeyword(peek(), u"NOT") &&
                        (isKeyword(peek(1), u"LIKE") || isKeyword(peek(1), u"IN"));
    if (negate) next();
    if (acceptKeyword(u"LIKE")) {
      Operand pat;
      const Token& pt = peek();
      if (!parseOperand(&pat)) return nullptr;
      // A number is accepted through its text, so LIKE 12 uses the pattern '12'. NULL passes too.
      if (pat.kind != Operand::Constant || pat.lit.kind == Literal::Bool) return fail(pt);
      QChar escape;
      if (acceptKeyword(u"ESCAPE")) {
        Operand esc;
        const Token& et = peek();
        if (!parseOperand(&esc)) return nullptr;
        if (esc.kind != Operand::Constant || esc.lit.kind != Literal::Text || esc.lit.text.size() != 1)
          return fail(et);
        escape = esc.lit.text[0];
      }
      node->kind = FilterNode::Like;
      node->negate = negate;
      // A NULL literal has an empty text, so likeNull is what tells it from an empty pattern.
      node->likeNull = pat.lit.kind == Literal::Null;
      node->like.compile(pat.lit.text, escape);
      node->left = std::move(left);
      return node;
    }
    if (!negate && acceptKeyword(u"CONTAINING")) {
      Operand pat;
      const Token& pt = peek();
      if (!parseOperand(&pat)) return nullptr;
      if (pat.kind != Operand::Constant || pat.lit.kind != Literal::Text) return fail(pt);
      node->kind = FilterNode::Like;
      node->like.compileContaining(pat.lit.text);
      node->left = std::move(left);
      return node;
    }
    if (acceptKeyword(u"IN")) {
      if (peek().type != Token::LParen) return fail(peek());
      next();
      node->kind = FilterNode::In;
      node->negate = negate;
      while (true) {
        Operand item;
        const Token& it = peek();
        if (!parseOperand(&item)) return nullptr;
        if (item.kind != Operand::Constant) return fail(it);
        node->list.push_back(std::move(item.lit));
        if (peek().type == Token::Comma) {
          next();
          continue;
        }
        if (!closeParen()) return nullptr;
        break;
      }
      node->left = std::move(left);
      return node;
    }
    // A value standing alone: a flag column or TRUE / FALSE.
    const bool flagLike = left.kind != Operand::Constant || left.lit.kind == Literal::Bool ||
                          left.lit.kind == Literal::Null;
    // A number or an ordinary text by itself is no condition and fails at its first token, while
    // NULL is taken as one.
    if (!flagLike) return fail(start);
    node->kind = FilterNode::Truth;
    node->left = std::move(left);
    return node;
  }

  // On failure *out may be half filled and at_ already moved; parsePredicate() undoes both before
  // it tries a group.
  bool parseOperand(Operand* out) {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) {
      fail(peek());
      return false;
    }
    const Token& t = peek();
    switch (t.type) {
      case Token::Number:
        next();
        out->kind = Operand::Constant;
        out->lit = Literal::number(t.text, false);
        return true;
      case Token::Op:
        // The sign belongs to the number, so '-5' is one constant. A sign in front of a name is an
        // error.
        if ((t.text == QLatin1String("-") || t.text == QLatin1String("+")) &&
            peek(1).type == Token::Number) {
          const bool neg = t.text == QLatin1String("-");
          next();
          out->kind = Operand::Constant;
          out->lit = Literal::number(next().text, neg);
          return true;
        }
        fail(t);
        return false;
      case Token::String:
        next();
        out->kind = Operand::Constant;
        out->lit = Literal::textOf(t.text);
        return true;
      case Token::QuotedIdent:
        if (t.text.trimmed().isEmpty()) break;
        next();
        out->kind = Operand::Column;
        out->name = t.text;
        return true;
      case Token::LParen: {
        next();
        return parseOperand(out) && closeParen();
      }
      case Token::Ident: {
        if (isKeyword(t, u"TRUE") || isKeyword(t, u"FALSE")) {
          out->kind = Operand::Constant;
          out->lit = Literal::boolean(isKeyword(t, u"TRUE"));
          next();
          return true;
        }
        if (isKeyword(t, u"NULL")) {
          next();
          out->kind = Operand::Constant;
          out->lit = Literal::null();
          return true;
        }
        // A function if '(' follows; otherwise UPPER goes on to be a column name.
        if ((isKeyword(t, u"UPPER") || isKeyword(t, u"LOWER")) && peek(1).type == Token::LParen) {
          out->kind = isKeyword(t, u"UPPER") ? Operand::Upper : Operand::Lower;
          next();
          next();
          out->inner = std::make_unique<Operand>();
          return parseOperand(out->inner.get()) && closeParen();
        }
        if (isReserved(t.text)) break;
        next();
        out->kind = Operand::Column;
        out->name = t.text;
        return true;
      }
      default:
        break;
    }
    fail(t);
    return false;
  }
};

}  // namespace

std::unique_ptr<FilterNode> ParseFilter(const QString& text, QString* error) {
  return Parser(text).run(error);
}

}  // namespace plat
