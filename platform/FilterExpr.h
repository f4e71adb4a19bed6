#pragma once
// In-memory evaluation of the SQL-like filter texts that windows put on data
// sets: AND / OR / NOT, parentheses, = <> != < <= > >=, IS [NOT] NULL,
// [NOT] LIKE with % and _ (ESCAPE 'c' makes them plain text), CONTAINING (the text
// itself, case-sensitive), [NOT] IN (...), TRUE / FALSE, quoted texts ('' is a
// quote), numbers, and dates written 'dd/mm/yyyy' or 'dd.mm.yyyy'. Texts
// holding "TRUE"/"FALSE" compare equal to TRUE/FALSE. The text is parsed once;
// a filter never reaches the server, so nothing in it can become SQL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace plat {

struct FilterNode;

class FilterExpression {
 public:
  FilterExpression();
  ~FilterExpression();
  FilterExpression(FilterExpression&&) noexcept;
  FilterExpression& operator=(FilterExpression&&) noexcept;

  // Parses the text. On failure returns false and *error holds an Italian
  // message naming the position. An empty or blank text matches every row.
  bool parse(const QString& text, QString* error);
  // Resolves the column names used by the expression against the data set's
  // field names (case-insensitive). An unknown column is an error.
  bool bind(const QStringList& fieldNames, QString* error);
  // Evaluates on one row (values in field order). NULL counts as false.
  bool matches(const QVariantList& row) const;
  // The highest field index the bound expression reads; -1 when none.
  int widestColumn() const;
  bool isEmpty() const { return !root_; }

 private:
  std::unique_ptr<FilterNode> root_;
};

}  // namespace plat
