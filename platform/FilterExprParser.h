#pragma once
// Reads a filter text into the tree the evaluator walks.
#include <QString>
#include <memory>

#include "FilterExprEval.h"

namespace plat {

// The tree of text; null on a text that does not parse, with *error an Italian
// message naming the position.
std::unique_ptr<FilterNode> ParseFilter(const QString& text, QString* error);

}  // namespace plat
