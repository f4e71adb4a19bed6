#pragma once
// A parsed filter: a tree of conditions over operands (a column, a constant,
// UPPER/LOWER of one), evaluated on a row with SQL's three-valued logic.
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "FilterExprLike.h"
#include "FilterExprValue.h"

namespace plat {

namespace filterexpr {

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// The operator that gives the same result with its sides swapped (< for >).
CmpOp flipped(CmpOp op);

// Holds a value an operand computes on the row; constructed only for those.
using Scratch = std::optional<QVariant>;

struct Operand {
  enum Kind { Column, Constant, Upper, Lower };
  Kind kind = Constant;
  QString name;  // column name as written
  int index = -1;
  Literal lit;
  std::unique_ptr<Operand> inner;

  const QVariant& value(const QVariantList& row, Scratch& scratch) const;
  void collectColumns(std::vector<Operand*>* out);
};

}  // namespace filterexpr

struct FilterNode {
  enum Kind { And, Or, Not, Compare, IsNull, Like, In, Truth };
  Kind kind = Truth;
  std::vector<std::unique_ptr<FilterNode>> kids;
  filterexpr::Operand left, right;
  filterexpr::CmpOp op = filterexpr::CmpOp::Eq;
  bool negate = false;  // IS NOT NULL, NOT LIKE, NOT IN
  filterexpr::LikeMatcher like;
  bool likeNull = false;  // LIKE NULL
  std::vector<filterexpr::Literal> list;

  filterexpr::Tri eval(const QVariantList& row) const;
  // The column operands of the whole tree, in the order they are written.
  void collectColumns(std::vector<filterexpr::Operand*>* out);
};

}  // namespace plat
