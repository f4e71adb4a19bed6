#pragma once
// A table model over a data set, for grid views. It reads the rows the data
// set holds in memory; sorting a column sets the data set's index.
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include "DbQuery.h"

namespace plat {

class QueryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit QueryModel(DbQuery* query = nullptr, QObject* parent = nullptr);
  void setQuery(DbQuery* query);
  DbQuery* query() const { return query_; }

  // Shows only these fields, in this order, with these captions; empty shows all.
  void setColumns(const QStringList& fields, const QStringList& captions = {});
  // Display format of a numeric column: "#,0.00", "###,###,###", "###,###.0"...
  void setDisplayFormat(const QString& field, const QString& format);
  QString fieldOfColumn(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Display text of a value, Italian style.
  static QString displayText(const QVariant& v, const QString& format = {});

 private:
  int fieldIndexOf(int column) const;
  QPointer<DbQuery> query_;
  QStringList fields_;
  QStringList captions_;
  QHash<QString, QString> formats_;
  QList<int> colMap_;  // cached field index per column
  void remap();
};

}  // namespace plat
