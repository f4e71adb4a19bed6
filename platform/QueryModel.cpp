/*
 * Presents the rows of a DbQuery as an editable table, with a map from view columns to query
 * fields. The query's signals drive the model: a data reset rebuilds the map, and appended or
 * changed rows are passed on to the views. An edit goes through setData, which converts the typed
 * text, then edits and posts the record, in a transaction of its own if none is active. Database
 * errors on that path end in a message and a false result.
 */
#include "QueryModel.h"

#include <QLocale>

#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

#include "Messages.h"
#include "TypedValue.h"

namespace plat {

QueryModel::QueryModel(DbQuery* query, QObject* parent) : QAbstractTableModel(parent) { setQuery(query); }

// The old query is disconnected first, so that its later signals no longer reach this model. A
// null query is accepted and leaves a table without rows or columns.
void QueryModel::setQuery(DbQuery* query) {
  beginResetModel();
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = query;
  if (query_) {
    connect(query_, &DbQuery::dataReset, this, [this] {
      beginResetModel();
      // The fields may differ after a reset, so the map is rebuilt while the views still wait for
      // endResetModel.
      remap();
      endResetModel();
    });
    // The two append signals must come as a pair, the first before the record count grows, because
    // beginInsertRows has to precede the change.
    connect(query_, &DbQuery::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(query_, &DbQuery::rowsAppended, this, [this] { endInsertRows(); });
    connect(query_, &DbQuery::rowChanged, this, [this](int row) {
      if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
  }
  remap();
  noteCaptions();
  endResetModel();
}

void QueryModel::setColumns(const QStringList& fields, const QStringList& captions) {
  beginResetModel();
  fields_ = fields;
  captions_ = captions;
  remap();
  noteCaptions();
  endResetModel();
}

// Hands the captions to the query, but only where it has none for that field, so one set elsewhere
// is kept. Surplus captions or fields are ignored.
void QueryModel::noteCaptions() {
  if (!query_) return;
  for (int c = 0; c < captions_.size() && c < fields_.size(); ++c)
    if (!captions_[c].isEmpty() && !query_->hasFieldCaption(fields_[c])) query_->setFieldCaption(fields_[c], captions_[c]);
}

// Falls back on the query's caption, while headerData falls back on the bare field name.
QString QueryModel::columnCaption(int column) const {
  if (column < captions_.size() && !captions_[column].isEmpty()) return captions_[column];
  return query_ ? query_->fieldCaption(fieldOfColumn(column)) : fieldOfColumn(column);
}

// Needs a query with a connection, which setData ensures by asking columnWritable first. Text that
// is refused comes back as a DbError, caught there.
QVariant QueryModel::typedValue(int column, const QString& text) const {
  const QString field = fieldOfColumn(column).toUpper();
  DbConnection* conn = query_->connection();
  const QString table = query_->updateTable().toUpper();
  const ColumnSpec spec = conn->columnSpecs(table).value(field);
  int type = spec.kind == ColumnSpec::Integer                                      ? int(QMetaType::LongLong)
             : spec.kind == ColumnSpec::Decimal || spec.kind == ColumnSpec::Float ? int(QMetaType::Double)
             : spec.kind == ColumnSpec::Text                                      ? int(QMetaType::QString)
                                                                                   : int(QMetaType::UnknownType);
  if (type == QMetaType::UnknownType) {
    // Dates and times: the table's own type, read once per typed value.
    const QSqlRecord rec = conn->db().record(table);
    const int i = rec.indexOf(field);
    if (i >= 0 && rec.field(i).metaType().isValid()) type = rec.field(i).metaType().id();
  }
  return TypedColumnValue(text, type, spec, field, columnCaption(column));
}

void QueryModel::setDisplayFormat(const QString& field, const QString& format) {
  formats_.insert(field.toUpper(), format);
}

// Column c shows field colMap_[c]: all fields in query order, or the chosen ones. The column count
// follows from this map, so it is rebuilt only inside a model reset.
void QueryModel::remap() {
  colMap_.clear();
  if (!query_) return;
  if (fields_.isEmpty()) {
    for (int i = 0; i < query_->FieldCount(); ++i) colMap_ << i;
  } else {
    for (const QString& f : fields_) colMap_ << query_->fieldIndex(f);
  }
}

int QueryModel::fieldIndexOf(int column) const { return colMap_.value(column, -1); }

QString QueryModel::fieldOfColumn(int column) const {
  const int f = fieldIndexOf(column);
  return (query_ && f >= 0) ? query_->fieldNames().at(f) : QString();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
  return (parent.isValid() || !query_) ? 0 : query_->RecordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colMap_.size(); }

// Only doubles follow the format: the characters after the dot give the decimals, and a comma
// anywhere turns grouping on. With "#,##0.00", 12345.5 becomes "12.345,50"; with "0.000" it
// becomes "12345,500". No format means two decimals, grouped.
QString QueryModel::displayText(const QVariant& v, const QString& format) {
  static const QLocale it(QLocale::Italian, QLocale::Italy);
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: return v.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
    case QMetaType::QTime: return v.toTime().toString("hh:mm:ss");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::Double: {
      int decimals = 2;
      bool group = true;
      if (!format.isEmpty()) {
        const int dot = format.indexOf('.');
        decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
        group = format.contains(',');
      }
      QString s = it.toString(v.toDouble(), 'f', decimals);
      if (!group) s.remove(it.groupSeparator());
      return s;
    }
    default: return v.toString();
  }
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  if (!query_ || !index.isValid()) return {};
  const int f = fieldIndexOf(index.column());
  if (f < 0) return {};
  const QVariant v = query_->valueAt(index.row(), f);
  // Formats are stored under upper-case names, so the lookup has to use the same case.
  if (role == Qt::DisplayRole) return displayText(v, formats_.value(query_->fieldNames().at(f).toUpper()));
  if (role == Qt::EditRole) return v;
  if (role == Qt::TextAlignmentRole) {
    const int t = v.typeId();
    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
      return int(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

bool QueryModel::columnWritable(int column) const {
  // An edit in the grid is posted like any other: refused only when nothing would write it.
  if (!query_ || !query_->connection() || query_->updateTable().isEmpty() ||
      (query_->ownerWrites() && !query_->hasOwnerWriter()))
    return false;
  const QString f = fieldOfColumn(column).toUpper();
  if (f.isEmpty() || f == query_->keyField().toUpper() || f == "ACCOUNT") return false;
  try {
    // A field that is not a column of the update table, such as a joined or computed one, stays
    // read-only.
    return query_->connection()->tableColumns(query_->updateTable().toUpper()).contains(f);
  } catch (const DbError&) {
    // Views call flags while they work, so a failed lookup makes the column read-only instead of
    // throwing into them.
    return false;
  }
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_ && index.isValid() && columnWritable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !editable_ || !index.isValid() || !columnWritable(index.column())) return false;
  QVariant v = value;
  // Blank text clears the field: three spaces are stored as null.
  if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) v = QVariant();
  // Keeps the text as entered, since v is converted below and valueRefused has to give back the
  // original.
  const QString typed = value.typeId() == QMetaType::QString ? value.toString() : FieldEditText(value);
  if (!v.isNull() && v.typeId() == QMetaType::QString) {
    // What a person typed: taken as typed, or refused by the column's title.
    try {
      v = typedValue(index.column(), v.toString());
    } catch (const DbError& e) {
      ShowMessage("Errore " + e.text());
      emit valueRefused(index, typed);
      return false;
    }
  }
  const QVariant old = query_->valueAt(index.row(), fieldIndexOf(index.column()));
  // Two nulls or two equal values count as no change, so no edit or transaction is started for
  // them.
  if (old.isNull() == v.isNull() && (v.isNull() || old == v)) return false;
  // Records count from 1 and rows from 0. The move comes before beforeEdit_, so the callback finds
  // the query on the edited row.
  query_->setRecNo(index.row() + 1);
  if (beforeEdit_ && !beforeEdit_()) return false;
  DbTransaction* tr = query_->transaction();
  // A transaction that is already active belongs to the caller: it is neither committed nor rolled
  // back here.
  const bool own = tr && !tr->Active();
  try {
    if (own) tr->StartTransaction();
    query_->Edit();
    query_->FieldByName(fieldOfColumn(index.column())).setValue(v);
    query_->Post();
    if (own) tr->Commit();
  } catch (const DbError& e) {
    // A failure during this clean-up is swallowed, so that the user still reads the first error.
    try {
      if (query_->modified()) query_->Cancel();
      if (own && tr->Active()) tr->Rollback();
    } catch (const DbError&) {
    }
    // Shown after the rollback, because the message box waits for the user. Only a range error
    // also sends valueRefused; other errors just show their text.
    ShowMessage("Errore " + e.text());
    if (dynamic_cast<const ValueRangeError*>(&e)) emit valueRefused(index, typed);
    return false;
  }
  return true;
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return section + 1;
  if (section < captions_.size() && !captions_[section].isEmpty()) return captions_[section];
  return fieldOfColumn(section);
}

// Sorting is left to the query: column "NAME" gives "NAME" ascending and "NAME:D" descending. A
// column without a field, including -1, is ignored.
void QueryModel::sort(int column, Qt::SortOrder order) {
  const QString f = fieldOfColumn(column);
  if (!query_ || f.isEmpty()) return;
  query_->setIndexFieldNames(order == Qt::AscendingOrder ? f : f + ":D");
}

}  // namespace plat
