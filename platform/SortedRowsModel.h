#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <vector>

namespace plat {

// A table whose view rows map to its records through an order it sorts.
class SortedRowsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The column titles, by section.
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  // Keeps the column and the order, so rows listed anew are sorted the same;
  // the current and selected rows follow their records.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // The column sort() last ordered by, -1 for the list's own order.
  int sortColumn() const { return sortCol_; }

 protected:
  // Rewrites order_ by sortCol_ and sortOrder_.
  virtual void applySort() = 0;
  // The foreground brush of a colour, none for an invalid one. Lists ask for
  // a handful of colours: their brushes are made once.
  static QVariant Brush(const QColor& c);

  std::vector<int> order_;  // view row -> record
  QStringList titles_;
  int sortCol_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace plat
