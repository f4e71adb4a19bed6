// Reading a data set's rows: forward from the statement, and all at once
// into the data set when it opens.
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTimer>
#include <iterator>
#include <utility>

#include "DbQuery.h"
#include "DbQueryValues.h"
#include "Messages.h"
#include "ReadProgress.h"

namespace plat {

struct DbQuery::Rest {
  std::unique_ptr<DbRowReader> reader;
  QTimer timer;
  qint64 read = 0;  // rows read so far, for the progress
};

// Here, where the read in pieces the data set may hold is a complete type.
DbQuery::DbQuery(DbConnection* conn, DbTransaction* trans, QObject* parent)
    : QObject(parent), conn_(conn), trans_(trans) {}

DbQuery::~DbQuery() = default;

DbRowReader::DbRowReader(const DbQuery& query) {
  query.ensureOpen("lettura");
  q_ = std::make_unique<QSqlQuery>(query.conn_->db());
  q_->setForwardOnly(true);
  database_ = query.conn_->param("Database");
  QVariantList values;
  const QString sql = query.boundStatement(values);
  query.bindAndExec(*q_, sql, values);
  rec_ = q_->record();
  for (int i = 0; i < rec_.count(); ++i)
    if (dbquery::isPaddedText(rec_.field(i))) padded_ << i;
}

// Ends the statement and, outside an explicit transaction, its read transaction.
DbRowReader::~DbRowReader() { q_->finish(); }

bool DbRowReader::next(QVariantList& r) {
  r.clear();
  if (!q_->next()) {
    // A row the server could not compute ends the rows like the last one:
    // without this the list would look complete.
    const QSqlError e = q_->lastError();
    q_->finish();
    if (e.isValid()) throw DbError(dbquery::driverText(e, database_));
    return false;
  }
  const int nf = rec_.count();
  r.reserve(nf);
  for (int i = 0; i < nf; ++i) r.append(q_->value(i));
  for (int i : padded_) dbquery::chopPadding(r[i]);
  return true;
}

bool HasRows(const DbQuery& q) {
  QVariantList first;
  return DbRowReader(q).next(first);
}

void DbQuery::fetch(bool inPieces) { readRows(inPieces); }

void DbQuery::setReadValue(int sourceRow, int col, const QVariant& value) {
  if (sourceRow < 0 || size_t(sourceRow) >= rows_.size() || col < 0 || col >= rows_[size_t(sourceRow)].size())
    throw DbError("Valore fuori dalle righe lette");
  rows_[size_t(sourceRow)][col] = value;
  if (wideSrc_ == sourceRow) forgetWideRow();
  markAggregatesDirty();
}

namespace {

// The data sets whose rows are being read on this thread. A second read of
// one of them, asked while the first lets the interface breathe, would pull
// the rows from under the first: it ends as a stopped read does.
class ReadingOnce {
 public:
  explicit ReadingOnce(const DbQuery* q) : q_(q) {
    if (reading().contains(q)) throw ReadStopped();
    reading().insert(q);
  }
  ~ReadingOnce() { reading().remove(q_); }
  ReadingOnce(const ReadingOnce&) = delete;
  ReadingOnce& operator=(const ReadingOnce&) = delete;

 private:
  static QSet<const DbQuery*>& reading() {
    thread_local QSet<const DbQuery*> set;
    return set;
  }
  const DbQuery* q_;
};

}  // namespace

void DbQuery::readRows(bool inPieces) {
  if (beforeRead_) beforeRead_(*this);
  ReadingOnce once(this);
  // Inside a transaction the caller opened, the read cannot be stopped.
  ReadWatch watch(!(trans_ && trans_->Active()));
  auto reader = std::make_unique<DbRowReader>(*this);
  const QSqlRecord& rec = reader->record();
  const int nf = rec.count();
  // Until the last row is in, the data set keeps the layout and rows it
  // shows: a repaint meanwhile finds them whole, and a read that fails or is
  // stopped leaves them as they were. The new layout is built in place, then
  // set aside in other.
  struct Layout {
    QStringList names;
    QHash<QString, int> index;
    QList<int> scales;
    QList<int> statementCol;
    int held = 0;
  } other;
  const auto swapLayout = [this, &other] {
    fieldNames_.swap(other.names);
    fieldIndex_.swap(other.index);
    fieldScales_.swap(other.scales);
    statementCol_.swap(other.statementCol);
    std::swap(held_, other.held);
  };
  swapLayout();
  try {
    for (int i = 0; i < nf; ++i) {
      fieldNames_ << rec.fieldName(i);
      // The driver gives a scaled column's decimals as its precision.
      const QSqlField f = rec.field(i);
      fieldScales_ << (f.metaType().id() == QMetaType::Double && f.precision() > 0 ? f.precision() : -1);
    }
    if (folder_) {
      // The folder's own columns: no stored scale to keep.
      fieldNames_ = folder_->start(fieldNames_);
      fieldScales_ = QList<int>(fieldNames_.size(), -1);
    }
    held_ = int(fieldNames_.size());
    holdColumns();
    for (int i = 0; i < fieldNames_.size(); ++i) fieldIndex_.insert(fieldNames_.at(i).toUpper(), i);
  } catch (...) {
    swapLayout();
    throw;
  }
  swapLayout();
  std::vector<QVariantList> rows;
  bool whole = true;
  try {
    qint64 counted = 0;
    whole = readPiece(*reader, other.statementCol, other.held, rows, inPieces ? CurrentReadPieces().firstMs : -1,
                      CurrentReadPieces().leastRows, &watch, counted);
  } catch (...) {
    if (folder_) folder_->finish();
    throw;
  }
  swapLayout();
  forgetWideRow();
  wideReads_ = 0;
  std::vector<QVariantList> before;
  before.swap(rows_);
  rows_ = std::move(rows);
  readExactDecimals(rows_);
  endRest();
  if (!whole) {
    rest_ = std::make_unique<Rest>();
    rest_->reader = std::move(reader);
    rest_->read = qint64(rows_.size());
    rest_->timer.setSingleShot(true);
    // The first rows are painted before the next piece is read.
    connect(&rest_->timer, &QTimer::timeout, this, [this] {
      if (!rest_) return;
      // The rest is being read at someone's asking: this piece waits.
      if (readingMore_) return rest_->timer.start(50);
      Guard([&] { readMore(CurrentReadPieces().nextMs, nullptr, CurrentReadPieces().leastRows); });
      if (rest_) rest_->timer.start(0);
    });
    rest_->timer.start(10);
    emit readingChanged(true);
  }
  if (!afterRead_) return;
  try {
    afterRead_(*this);
  } catch (...) {
    // A fill that fails leaves the rows, and the layout they were read in.
    rows_.swap(before);
    swapLayout();
    forgetWideRow();
    markAggregatesDirty();
    throw;
  }
}

bool DbQuery::readPiece(DbRowReader& reader, const QList<int>& cols, int held, std::vector<QVariantList>& rows,
                        int ms, int least, ReadWatch* watch, qint64& counted) {
  QElapsedTimer clock;
  clock.start();
  QVariantList r;
  bool whole = false;
  for (int n = 1;; ++n) {
    // The clock is looked at every few rows: a row is read in microseconds.
    if (ms >= 0 && n > least && (n & 63) == 0 && clock.elapsed() >= ms) break;
    if (folder_) {
      // A folder keeps few of the rows it is handed: one it did not keep is
      // filled again in place.
      if (!r.isDetached()) r = QVariantList();
    }
    if (!reader.next(r)) {
      whole = true;
      break;
    }
    if (folder_) {
      folder_->add(r);
    } else if (cols.isEmpty()) {
      rows.push_back(std::move(r));
      r = QVariantList();
    } else {
      QVariantList kept;
      kept.reserve(held);
      for (int i = 0; i < held; ++i) kept.append(r.at(cols.at(i)));
      rows.push_back(std::move(kept));
    }
    if (watch) watch->tick(++counted);
  }
  if (folder_) {
    rows = folder_->takeDone();
    if (whole) {
      std::vector<QVariantList> last = folder_->finish();
      if (rows.empty()) rows = std::move(last);
      else std::move(last.begin(), last.end(), std::back_inserter(rows));
    }
  }
  return whole;
}

bool DbQuery::readMore(int ms, ReadWatch* watch, int least) {
  if (!rest_) return true;
  refuseWhileReading();
  std::vector<QVariantList> more;
  bool whole = false;
  readingMore_ = true;
  try {
    whole = readPiece(*rest_->reader, statementCol_, held_, more, ms, least, watch, rest_->read);
  } catch (const ReadStopped&) {
    readingMore_ = false;
    appendRead(more);
    if (rest_ && !rest_->timer.isActive()) rest_->timer.start(0);
    throw;
  } catch (...) {
    // What was read stays listed; the next reading reads again. A folder's
    // unfinished groups go with the read.
    readingMore_ = false;
    appendRead(more);
    if (folder_) folder_->finish();
    endRest();
    throw;
  }
  readingMore_ = false;
  appendRead(more);
  if (whole) endRest();
  return whole;
}

void DbQuery::readRest() {
  if (!rest_) return;
  // Inside a transaction the caller opened, the read cannot be stopped.
  ReadWatch watch(!(trans_ && trans_->Active()));
  readMore(-1, &watch, 0);
}

void DbQuery::appendRead(std::vector<QVariantList>& more) {
  if (more.empty()) return;
  readExactDecimals(more);
  const bool useFilter = filtered_ && !filterExpr_.isEmpty();
  int shown = 0;
  for (const QVariantList& r : more) shown += !useFilter || filterExpr_.matches(r);
  const int first = int(view_.size());
  if (shown) emit rowsAboutToBeAppended(first, first + shown - 1);
  view_.reserve(first + shown);
  for (QVariantList& r : more) {
    if (!useFilter || filterExpr_.matches(r)) view_.append(int(rows_.size()));
    rows_.push_back(std::move(r));
  }
  markAggregatesDirty();
  if (!shown) return;
  emit rowsAppended();
  if (pos_ < 0) setPos(0);
}

bool DbQuery::piecesPossible() const {
  // A filter on a column left out of the held rows needs every row whole.
  const bool filterHeld = !(filtered_ && !filterText_.trimmed().isEmpty()) || heldNames_.isEmpty() || folder_;
  return inPieces_ && (!folder_ || folder_->givesDoneRows()) && !afterRead_ && filterHeld && indexSpec_.isEmpty() &&
         !(trans_ && trans_->Active());
}

bool DbQuery::filtersWhileReading(const FilterExpression& expr) const {
  return expr.isEmpty() || (indexSpec_.isEmpty() && expr.widestColumn() < held_);
}

void DbQuery::endRest() {
  if (!rest_) return;
  rest_.reset();
  emit readingChanged(false);
}

void DbQuery::refuseWhileReading() const {
  // The rows a piece is being added to cannot be taken from under it: the
  // action ends as a stopped read does.
  if (readingMore_) throw ReadStopped();
}

void DbQuery::readExactDecimals(std::vector<QVariantList>& rows) const {
  bool scaled = false;
  for (int i = 0; i < held_ && !scaled; ++i) scaled = fieldScales_.value(i) > 0;
  if (!scaled) return;
  for (QVariantList& r : rows) readExactDecimals(r, 0);
}

}  // namespace plat
