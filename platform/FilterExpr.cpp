#include "FilterExpr.h"

#include <algorithm>
#include <vector>

#include "FilterExprEval.h"
#include "FilterExprParser.h"

// The expression is read by FilterExprLexer and FilterExprParser into the tree
// of FilterExprEval, whose values and comparisons are in FilterExprValue.

namespace plat {

using filterexpr::kTrue;
using filterexpr::Operand;

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// A text that does not parse leaves the expression as it was, so a data set
// can keep its last good filter while it shows the error.
bool FilterExpression::parse(const QString& text, QString* error) {
  if (text.trimmed().isEmpty()) {
    root_.reset();
    return true;
  }
  QString err;
  std::unique_ptr<FilterNode> root = ParseFilter(text, &err);
  if (!root) {
    if (error) *error = err;
    return false;
  }
  root_ = std::move(root);
  return true;
}

bool FilterExpression::bind(const QStringList& fieldNames, QString* error) {
  if (!root_) return true;
  std::vector<Operand*> columns;
  root_->collectColumns(&columns);
  std::vector<int> indexes;
  indexes.reserve(columns.size());
  for (const Operand* c : columns) {
    const QString wanted = c->name.trimmed();
    int found = -1;
    for (int i = 0; i < fieldNames.size(); ++i) {
      if (fieldNames[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      if (error) *error = QStringLiteral("Campo sconosciuto nel filtro: %1").arg(wanted);
      return false;
    }
    indexes.push_back(found);
  }
  for (size_t i = 0; i < columns.size(); ++i) columns[i]->index = indexes[i];
  return true;
}

int FilterExpression::widestColumn() const {
  if (!root_) return -1;
  std::vector<Operand*> columns;
  root_->collectColumns(&columns);
  int widest = -1;
  for (const Operand* c : columns) widest = std::max(widest, c->index);
  return widest;
}

bool FilterExpression::matches(const QVariantList& row) const {
  return !root_ || root_->eval(row) == kTrue;
}

}  // namespace plat
