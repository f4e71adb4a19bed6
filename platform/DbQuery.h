#pragma once
#include <functional>
// The data set the windows and shared functions work with: SQL text with
// named parameters, every row held in memory once opened (the read transaction
// ends with the fetch), client-side filter, sorting, Locate, aggregates, and
// Browse / Insert / Edit states with Post writing the one update table.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include <QSqlRecord>

#include "DbConnection.h"
#include "FilterExpr.h"

class QSqlQuery;

namespace plat {

class DbQuery;
class DbRowReader;
class ReadWatch;

class DbParam {
 public:
  QString name;
  QVariant value;
  void setValue(const QVariant& v) { value = v; }
  void setAsInteger(qlonglong v) { value = v; }
  void setAsString(const QString& v) { value = v; }
  void setAsFloat(double v) { value = v; }
  void setAsDate(const QDate& v) { value = v; }
  void clear() { value = QVariant(); }
};

// A scaled numeric value, which the driver hands over as a double, as its
// column holds it: rounded to scale decimals, without trailing zeros, with
// a point ("1234.56" for 1234.5600000000002 of a DECIMAL(18,4)).
QString DecimalText(double value, int scale);

// A view on one column of the current row.
class DbField {
 public:
  DbField(DbQuery* q, int col) : q_(q), col_(col) {}
  bool valid() const { return col_ >= 0; }
  QString fieldName() const;
  QVariant value() const;
  bool isNull() const;
  QString asString() const;
  int asInteger() const;
  qlonglong asLargeInt() const;
  double asFloat() const;
  QDate asDate() const;
  QDateTime asDateTime() const;
  bool asBoolean() const;  // true for TRUE, "TRUE", "1", non-zero
  // Writes into the edit buffer; the data set must be in Insert or Edit.
  void setValue(const QVariant& v) const;
  void clear() const { setValue(QVariant()); }

 private:
  DbQuery* q_;
  int col_;
};

// Folds the rows the server sends into the rows the data set holds (one row
// per group, say), one row at a time, so that the rows read are never all held.
class RowFolder {
 public:
  virtual ~RowFolder() = default;
  // The folded rows' field names, given the statement's.
  virtual QStringList start(const QStringList& fields) = 0;
  virtual void add(const QVariantList& row) = 0;
  virtual std::vector<QVariantList> finish() = 0;
  // The rows of the groups no later row can join, in their final order,
  // taken out of the folder. A folder that gives them lets its data set be
  // read in pieces; finish() then gives what is left.
  virtual bool givesDoneRows() const { return false; }
  virtual std::vector<QVariantList> takeDone() { return {}; }
};

struct AggregateDecl {
  QString name;        // e.g. "SUM_IMPORTO"
  QString expression;  // "SUM(IMPORTO)", "AVG(LAT)", "COUNT(ID)"
};

class DbQuery : public QObject {
  Q_OBJECT
  friend class DbRowReader;

 public:
  enum State { dsInactive, dsBrowse, dsInsert, dsEdit };

  explicit DbQuery(DbConnection* conn = nullptr, DbTransaction* trans = nullptr, QObject* parent = nullptr);
  ~DbQuery() override;

  // --- definition
  void setConnection(DbConnection* conn, DbTransaction* trans);
  DbConnection* connection() const { return conn_; }
  DbTransaction* transaction() const { return trans_; }
  void setSQL(const QString& sql);  // closes the data set, keeps values of params of the same name
  const QString& SQL() const { return sql_; }
  void setUpdateTable(const QString& table) { updateTable_ = table; }
  const QString& updateTable() const { return updateTable_; }
  // The table's rows have a writer of their own: the data set keeps an
  // editor's values (and the table's limits for its edits) but never posts
  // or deletes them.
  void setOwnerWrites(bool on) { ownerWrites_ = on; }
  bool ownerWrites() const { return ownerWrites_; }
  // What a post does on such a data set: the owner's writer, reading the
  // edited row through FieldByName. Moving off an edited row then saves it
  // through the owner, as a plain data set saves it by itself.
  void setOwnerWriter(std::function<void()> write) { ownerWriter_ = std::move(write); }
  bool hasOwnerWriter() const { return bool(ownerWriter_); }
  const std::function<void()>& ownerWriter() const { return ownerWriter_; }
  void setGeneratorName(const QString& gen) { generator_ = gen; }
  const QString& generatorName() const { return generator_; }
  void setFetchGenerator(bool on) { fetchGenerator_ = on; }
  void setRefreshAll(bool on) { refreshAll_ = on; }  // re-read the whole row after Post
  // Run before every read of the rows (Open, Refresh): a shared data set's
  // owner binds there the values it keeps current.
  void setBeforeRead(std::function<void(DbQuery&)> bind) { beforeRead_ = std::move(bind); }
  bool bindsBeforeRead() const { return bool(beforeRead_); }
  // Run on every new row (Insert, Append) before anyone hears of it: the
  // owner fills there what each new row starts with.
  void setNewRowFill(std::function<void(DbQuery&)> fill) { newRowFill_ = std::move(fill); }
  // Run after every read of the rows (Open, Refresh, a row read again after a
  // post): the owner fills there the columns its statement leaves to it, with
  // setReadValue. A fill that fails leaves the rows as they were before.
  void setAfterRead(std::function<void(DbQuery&)> fill) { afterRead_ = std::move(fill); }
  void setKeyField(const QString& key) { keyField_ = key; }
  // The name a message gives a column whose value is refused: the caption the
  // person sees beside its edit or over its grid column (each bound control
  // and grid tells its own); the column's name otherwise.
  void setFieldCaption(const QString& column, const QString& caption) { captions_.insert(column.toUpper(), caption); }
  QString fieldCaption(const QString& column) const { return captions_.value(column.toUpper(), column.toUpper()); }
  bool hasFieldCaption(const QString& column) const { return captions_.contains(column.toUpper()); }
  // A value typed for the column that it cannot take as typed (reason: why,
  // as the refusal says it; empty: the typed value was taken after all).
  // While one is held, Post refuses the record (ValueRangeError naming the
  // caption) and writes nothing; the column keeps its value. Held until the
  // record's edit ends.
  void setTypedRefusal(const QString& column, const QString& reason);
  QString typedRefusal(const QString& column) const { return refusals_.value(column.toUpper()); }
  void setRowFolder(std::shared_ptr<RowFolder> folder) { folder_ = std::move(folder); }
  // Each row keeps only these columns and the key (they come first in the
  // field order); a row's other values are read again by its key when asked
  // for, and a row being edited is held whole. A search, filter, order or sum
  // on another column has every row read whole until the data set closes.
  // Takes effect at the next reading; none keeps every column.
  void setHeldColumns(const QStringList& names) { heldNames_ = names; }
  const QStringList& heldColumns() const { return heldNames_; }
  const QString& keyField() const { return keyField_; }

  // --- parameters
  bool hasParam(const QString& name) const;
  DbParam& ParamByName(const QString& name);  // throws DbError when missing
  DbParam* FindParam(const QString& name);
  const QList<DbParam>& params() const { return params_; }

  // --- opening and running
  // Opens with the rows read in about a tenth of a second, a screen of them
  // at least; the rest comes between the window's events. What needs every
  // row reads the rest first: an order, a filter, a search, a sum, an edit,
  // the last row, a step past the rows read. A filter on the columns the
  // rows hold is applied to each piece as it comes. A data set with a folder
  // that cannot give its finished groups early, an after-read fill or an
  // order, or read inside the caller's transaction, reads whole.
  void setReadInPieces(bool on) { inPieces_ = on; }
  bool readingRest() const { return bool(rest_); }
  // The rest now, its progress shown. Stopped by the person: ReadStopped, the
  // rows so far stay and the rest still follows.
  void readRest();
  void Open();  // no-op when already open
  // Throws DbError while a record is being inserted or edited.
  void Close();
  // Posts a pending change, re-reads, keeps the current record. Read in
  // pieces, the rest is read at once only when the current record is not
  // among the first rows.
  void Refresh();
  // Runs a statement that returns no rows. A value bound whole to a column
  // of an INSERT or UPDATE is checked against the column first
  // (ValueRangeError), and stored as the column holds it (ColumnValue).
  void ExecSQL();
  int RowsAffected() const { return rowsAffected_; }
  bool Active() const { return state_ != dsInactive; }
  State state() const { return state_; }

  // --- fields and navigation over the visible (filtered, sorted) rows
  int FieldCount() const { return fieldNames_.size(); }
  const QStringList& fieldNames() const { return fieldNames_; }
  int fieldIndex(const QString& name) const;  // -1 when missing
  // Decimals of a scaled numeric column (DECIMAL(18,4): 4); -1 for other types.
  int fieldScale(int col) const { return col >= 0 && col < fieldScales_.size() ? fieldScales_.at(col) : -1; }
  DbField FieldByName(const QString& name);   // throws DbError when missing
  DbField FindField(const QString& name) { return DbField(this, fieldIndex(name)); }
  DbField Fields(int i) { return DbField(this, i); }
  int RecordCount() const { return view_.size(); }
  int RecNo() const { return pos_ + 1; }  // 1-based; 0 when empty
  void setRecNo(int recNo);
  bool IsEmpty() const { return view_.isEmpty(); }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  void First();
  void Last();
  void Next();
  void Prior();
  bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = false,
              bool partialKey = false);
  bool Locate(const QString& field, const QVariant& value, bool caseInsensitive = false) {
    return Locate(field, QVariantList{value}, caseInsensitive, false);
  }
  QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);

  // --- client-side filter and order
  void setFilter(const QString& text);  // throws DbError on a filter that does not parse
  const QString& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }
  void setIndexFieldNames(const QString& spec);  // "NOME", "DATA:D;AZIENDA"
  const QString& indexFieldNames() const { return indexSpec_; }
  // The order the statement gives the rows in, written as an index spec:
  // what a grid's titles show while no other order is asked for.
  void setStatementOrder(const QString& spec) { statementOrder_ = spec; }
  const QString& statementOrder() const { return statementOrder_; }

  // --- aggregates
  void addAggregate(const QString& name, const QString& expression);
  void setAggregatesActive(bool on);
  bool aggregatesActive() const { return aggregatesActive_; }
  QVariant aggregateValue(const QString& name);

  // --- editing
  void Insert();
  void Append() { Insert(); }
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  bool modified() const { return state_ == dsInsert || state_ == dsEdit; }
  // Whether Post would write this column of the current record: a value of a
  // new record, a changed value of an edited one.
  bool isFieldModified(int col) const;
  // While editing: the value the field had when the edit began (the current
  // value otherwise).
  QVariant editStartValue(int col) const;

  // --- raw access for models and benchmarks
  QVariant valueAt(int visibleRow, int col) const;
  // The current row's value as read: while the row is edited, the one before the edit.
  QVariant readValue(int col) const {
    return state_ == dsEdit && col < editBuffer_.size() ? editBuffer_.value(col) : valueAt(pos_, col);
  }
  int sourceRowOf(int visibleRow) const { return view_.value(visibleRow, -1); }
  // Every row held, whatever the filter shows.
  int sourceRowCount() const { return int(rows_.size()); }
  QVariant sourceValueAt(int sourceRow, int col) const { return cell(sourceRow, col); }
  // A value of a row as read, for the after-read fill: not an edit, nothing
  // is written. Throws DbError on a row or column the rows do not hold.
  void setReadValue(int sourceRow, int col, const QVariant& value);

 signals:
  void dataReset();               // opened, closed, refreshed, filtered, sorted
  void rowChanged(int visibleRow);  // a posted edit
  void currentChanged(int visibleRow);
  void stateChanged();
  void fieldChanged(int col);  // a value written into the edit buffer
  // Rows of a read in pieces added at the end of the visible rows.
  void rowsAboutToBeAppended(int firstVisible, int lastVisible);
  void rowsAppended();
  void readingChanged(bool reading);  // a read in pieces began or ended

 private:
  friend class DbField;
  struct Parsed;
  void parseSql();
  const DbParam* param(const QString& name) const;
  // The parameters' values, one per marker of the positional statement.
  QVariantList markerValues() const;
  // The rows from the statement, then the owner's after-read fill.
  void fetch(bool inPieces = false);
  void readRows(bool inPieces);
  // Rows from reader into rows for about ms milliseconds (negative: every row
  // left), at least least of them, each kept as the layout cols and held say
  // or handed to the folder, which gives back its finished groups; whether
  // the last is in.
  bool readPiece(DbRowReader& reader, const QList<int>& cols, int held, std::vector<QVariantList>& rows,
                 int ms, int least, ReadWatch* watch, qint64& counted);
  // Whether an opening may read in pieces, and whether a filter may be
  // applied piece by piece (its columns held, no order of the client's).
  bool piecesPossible() const;
  bool filtersWhileReading(const FilterExpression& expr) const;
  // The next piece of a read in pieces, added to the rows; whether the last is in.
  bool readMore(int ms, ReadWatch* watch, int least);
  void appendRead(std::vector<QVariantList>& more);
  void endRest();
  void refuseWhileReading() const;
  // Puts the held columns (and the key) first in the field order.
  void holdColumns();
  // The value of a source row; a column the row does not hold is read by key.
  QVariant cell(int src, int col) const;
  // The row of this key as the statement gives it, in field order; empty when gone.
  QVariantList readWhole(const QVariant& key) const;
  // Reads again, by the row's key and as text, the scaled decimals of row from
  // column from on that a double cannot hold to their last digit.
  void readExactDecimals(QVariantList& row, int from) const;
  // The same for each of rows, when the data set has a scaled column.
  void readExactDecimals(std::vector<QVariantList>& rows) const;
  // Makes rows hold every column up to widest: the search, filter, order or
  // sum about to run reads it on every row.
  void needColumns(int widest);
  void widen(int src);
  void narrow(int src);
  void forgetWideRow() {
    wideSrc_ = -1;
    wideRow_.clear();
  }
  void rebuildView();
  // The first visible row whose values in cols are these; -1 when none.
  int findRow(const QList<int>& cols, const QVariantList& values, bool caseInsensitive, bool partial) const;
  void applySort();
  void setPos(int p);
  QVariant currentValue(int col) const;
  void setCurrentValue(int col, const QVariant& v);
  void postInsert();
  void postUpdate();
  // " WHERE key = ?", and the account when the table has one, for the row as
  // read; its values appended to values.
  QString rowCondition(const QVariantList& row, const QStringList& tableColumns, QVariantList& values) const;
  // Takes a source row out of the rows and the view.
  void dropRow(int src);
  void refreshRow(int sourceRow);
  // action: a RowChanged::Action. Throws RowChanged when the stored row is no
  // longer the one read.
  void checkUnchanged(const QVariantList& read, int action) const;
  void ensureOpen(const char* what) const;
  QVariant paramValueForAccount() const;
  void bindAndExec(QSqlQuery& q, const QString& sql, const QVariantList& values) const;
  // The statement to run and its values, one per marker, each value written
  // whole into a column checked and turned into what the column stores.
  QString boundStatement(QVariantList& values) const;
  // Checks a row's values for the update table; the marker of each.
  QStringList checkedMarkers(const QString& table, const QStringList& cols, QVariantList& values,
                             const QList<int>& rowCols);
  // Throws the first held refusal of a typed value, then any value of the
  // record its column cannot hold, each named by its caption.
  void refuseValues();
  void markAggregatesDirty() { aggDirty_ = true; }
  void computeAggregates();

  DbConnection* conn_ = nullptr;
  DbTransaction* trans_ = nullptr;
  QString sql_;
  QString positionalSql_;
  QStringList paramOrder_;  // parameter names in the order of the ? marks
  QList<qsizetype> paramAt_;  // where each marker's parameter stands in sql_
  WriteTargets writeTargets_;
  QHash<QString, QString> captions_;
  QHash<QString, QString> refusals_;  // typed values refused, by upper-case column
  QList<DbParam> params_;
  QString updateTable_;
  QString generator_;
  QString keyField_ = "ID";
  bool fetchGenerator_ = true;
  bool refreshAll_ = false;
  bool ownerWrites_ = false;
  std::function<void()> ownerWriter_;
  std::function<void(DbQuery&)> beforeRead_;
  std::function<void(DbQuery&)> newRowFill_;
  std::function<void(DbQuery&)> afterRead_;
  std::shared_ptr<RowFolder> folder_;
  int rowsAffected_ = 0;
  bool inPieces_ = false;
  struct Rest;  // a read in pieces under way
  std::unique_ptr<Rest> rest_;
  bool readingMore_ = false;

  State state_ = dsInactive;
  QStringList fieldNames_;
  QList<int> fieldScales_;
  QHash<QString, int> fieldIndex_;
  std::vector<QVariantList> rows_;
  QStringList heldNames_;
  int held_ = 0;              // values each row holds, the first fields
  QList<int> statementCol_;   // the statement's column of each field; empty in its own order
  bool wholeRows_ = false;    // every column held until closed
  mutable int wideSrc_ = -1;  // the source row last read whole, and its values
  mutable QVariantList wideRow_;
  mutable int wideReads_ = 0;  // rows read by key since the listing
  static constexpr int kReadsByKey = 32;
  QList<int> view_;
  int pos_ = -1;
  bool eof_ = true;
  bool bof_ = true;

  QString filterText_;
  bool filtered_ = false;
  FilterExpression filterExpr_;
  QString indexSpec_;
  QString statementOrder_;

  QList<AggregateDecl> aggregates_;
  QHash<QString, QVariant> aggValues_;
  bool aggregatesActive_ = true;
  bool aggDirty_ = true;

  QVariantList editBuffer_;
  int editSourceRow_ = -1;  // row being edited, or the provisional row of an insert
  int tempIdCounter_ = 0;
};

// A query's rows read forward from its statement, one at a time, none of them
// kept: what a print walks that the data set should not hold. The statement
// runs with the query's parameters on its connection, whether the query is
// open or not; CHAR values lose their padding as the data set's do.
class DbRowReader {
 public:
  explicit DbRowReader(const DbQuery& q);  // throws DbError
  ~DbRowReader();
  DbRowReader(const DbRowReader&) = delete;
  DbRowReader& operator=(const DbRowReader&) = delete;
  const QSqlRecord& record() const { return rec_; }
  // The next row into row (emptied first); false after the last. Throws
  // DbError on a row the server could not compute.
  bool next(QVariantList& row);

 private:
  std::unique_ptr<QSqlQuery> q_;
  QSqlRecord rec_;
  QList<int> padded_;
  QString database_;  // named by an error that does not name its file
};

// Whether q's statement returns a row, read without opening q.
bool HasRows(const DbQuery& q);

// The typed values q's current record holds refused, then the values Post
// would write that their columns of the update table cannot hold: one line
// "- name: why" each (the name from labels, else the data set's caption of
// the column); empty when all fit.
QString InvalidRecordValues(DbQuery& q, const QHash<QString, QString>& labels = {});

}  // namespace plat
