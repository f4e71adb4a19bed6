#pragma once
// A table model over a data set, for grid views. It reads the rows the data
// set holds in memory; sorting a column sets the data set's index.
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>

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
  // Values typed into a cell of a column of the update table are posted at
  // once; key, account and computed columns stay read only.
  void setEditable(bool on) { editable_ = on; }
  bool editable() const { return editable_; }
  bool columnWritable(int column) const;
  // Asked on the current row before a typed value is written; false keeps it.
  void setBeforeEdit(std::function<bool()> hook) { beforeEdit_ = std::move(hook); }
  // A column's title, else its data set's caption of the field.
  QString columnCaption(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Display text of a value, Italian style.
  static QString displayText(const QVariant& v, const QString& format = {});

 signals:
  // A value typed into a cell was refused (the message said why, by the
  // column's title) and nothing was written: text is what was typed.
  void valueRefused(const QModelIndex& index, const QString& text);

 private:
  int fieldIndexOf(int column) const;
  // The titles of the columns as the data set's captions of their fields,
  // where no control of the field has told its own.
  void noteCaptions();
  // A text typed into a cell, read against the column; throws ValueRangeError.
  QVariant typedValue(int column, const QString& text) const;
  QPointer<DbQuery> query_;
  QStringList fields_;
  QStringList captions_;
  QHash<QString, QString> formats_;
  QList<int> colMap_;  // cached field index per column
  bool editable_ = false;
  std::function<bool()> beforeEdit_;
  void remap();
};

}  // namespace plat
