/*
 * Computes a parsed filter on one row with true, false and unknown. FilterNode::eval walks the
 * tree, taking operands through Operand::value, which returns a reference into the row, the
 * literal or the caller's scratch, or to a shared NULL. Column operands must first get their
 * index, through the pointers collectColumns hands out; until then they read as NULL.
 */
#include "FilterExprEval.h"

namespace plat {

namespace filterexpr {

CmpOp flipped(CmpOp op) {
  switch (op) {
    case CmpOp::Lt: return CmpOp::Gt;
    case CmpOp::Le: return CmpOp::Ge;
    case CmpOp::Gt: return CmpOp::Lt;
    case CmpOp::Ge: return CmpOp::Le;
    default: return op;
  }
}

namespace {

Tri applyCmp(int c, CmpOp op) {
  // Tested first, because a <> comparison would otherwise take this marker for a difference and
  // hold.
  if (c == kIncomparable) return kUnknown;
  bool r = false;
  switch (op) {
    case CmpOp::Eq: r = c == 0; break;
    case CmpOp::Ne: r = c != 0; break;
    case CmpOp::Lt: r = c < 0; break;
    case CmpOp::Le: r = c <= 0; break;
    case CmpOp::Gt: r = c > 0; break;
    case CmpOp::Ge: r = c >= 0; break;
  }
  return r ? kTrue : kFalse;
}

}  // namespace

// The value on this row; `scratch` holds computed values.
const QVariant& Operand::value(const QVariantList& row, Scratch& scratch) const {
  static const QVariant kNullVariant;
  switch (kind) {
    case Column:
      return index >= 0 && index < row.size() ? row.at(index) : kNullVariant;
    case Constant:
      return lit.native;
    case Upper:
    case Lower: {
      // The inner value lives in its own scratch only until this return; the changed text goes
      // into the caller's, which must outlive the reference returned.
      Scratch innerScratch;
      const QVariant& v = inner->value(row, innerScratch);
      QString holder;
      QStringView text;
      if (!textOfValue(v, &holder, &text)) return kNullVariant;
      return scratch.emplace(kind == Upper ? text.toString().toUpper() : text.toString().toLower());
    }
  }
  return lit.native;
}

void Operand::collectColumns(std::vector<Operand*>* out) {
  if (kind == Column) out->push_back(this);
  if (inner) inner->collectColumns(out);
}

}  // namespace filterexpr

using namespace filterexpr;

Tri FilterNode::eval(const QVariantList& row) const {
  switch (kind) {
    case And: {
      // False decides at once, while unknown is only remembered, as a later false still wins:
      // unknown AND false is false, unknown AND true is unknown.
      Tri r = kTrue;
      for (const auto& k : kids) {
        const Tri t = k->eval(row);
        if (t == kFalse) return kFalse;
        if (t == kUnknown) r = kUnknown;
      }
      return r;
    }
    case Or: {
      Tri r = kFalse;
      for (const auto& k : kids) {
        const Tri t = k->eval(row);
        if (t == kTrue) return kTrue;
        if (t == kUnknown) r = kUnknown;
      }
      return r;
    }
    case Not:
      return triNot(kids.front()->eval(row));
    case Compare: {
      Scratch s1;
      const QVariant& a = left.value(row, s1);
      // A constant already is a Literal; any other operand is turned into one for each row.
      if (right.kind == Operand::Constant) return applyCmp(compareValue(a, right.lit), op);
      Scratch s2;
      const QVariant& b = right.value(row, s2);
      return applyCmp(compareValue(a, Literal::fromValue(b)), op);
    }
    case IsNull: {
      Scratch s;
      const bool isNull = isNullValue(left.value(row, s));
      return (isNull != negate) ? kTrue : kFalse;
    }
    case Like: {
      // Comes before the negation, so NOT LIKE NULL is unknown as well, not true.
      if (likeNull) return kUnknown;
      Scratch s;
      QString holder;
      QStringView text;
      if (!textOfValue(left.value(row, s), &holder, &text)) return kUnknown;
      return (like.matches(text) != negate) ? kTrue : kFalse;
    }
    case In: {
      Scratch s;
      const QVariant& v = left.value(row, s);
      if (isNullValue(v)) return kUnknown;
      Tri r = kFalse;
      for (const Literal& l : list) {
        const int c = compareValue(v, l);
        if (c == 0) return negate ? kFalse : kTrue;
        // An element that cannot be compared leaves room for a match: without an equal one, IN and
        // NOT IN both end unknown. An equal one found later still decides.
        if (c == kIncomparable) r = kUnknown;
      }
      return negate ? triNot(r) : r;
    }
    case Truth: {
      Scratch s;
      const QVariant& v = left.value(row, s);
      const int id = typeOf(v);
      if (id == kNullType) return kUnknown;
      if (id == QMetaType::Bool) return *static_cast<const bool*>(v.constData()) ? kTrue : kFalse;
      if (id == QMetaType::QString) {
        bool b = false;
        // A text that flagOf does not read as a flag is unknown, so negating it does not make it
        // hold either.
        return flagOf(*static_cast<const QString*>(v.constData()), &b) ? (b ? kTrue : kFalse)
                                                                        : kUnknown;
      }
      if (isNumberType(id)) return v.toDouble() != 0 ? kTrue : kFalse;
      return kUnknown;
    }
  }
  return kUnknown;
}

void FilterNode::collectColumns(std::vector<Operand*>* out) {
  left.collectColumns(out);
  right.collectColumns(out);
  for (auto& k : kids) k->collectColumns(out);
}

}  // namespace plat
