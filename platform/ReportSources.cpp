/*
 * Gives the report layout its rows from a query, from sample columns or from a statement read
 * forward only. For the last, StreamSource::rewind() chooses the origin: the statement, whose rows
 * reach() copies into a RowSpool as it goes, or the spool once a reading has gone through to the
 * end. Recent rows wait in ring_ and those asked for by hold() in held_; value() finds a row in
 * either or throws LayoutError. RowSpools keeps one spool per query, so later readings can replay
 * the same rows without running the statement again.
 */
#include "ReportSources.h"

#include <QDir>

#include "DbQuery.h"

namespace plat::rpt {

QuerySource::QuerySource(DbQuery* q) : q_(q) { q_->readRest(); }
int QuerySource::rowCount() const { return q_->Active() ? q_->RecordCount() : 0; }
int QuerySource::column(const QString& name) { return q_->fieldIndex(name); }
QVariant QuerySource::value(int row, int col) const { return q_->valueAt(row, col); }
bool QuerySource::active() const { return q_->Active(); }

bool QuerySource::reopen(const QList<QPair<QString, QVariant>>& params, QString* error) {
  // The same master values as last time: the rows already read are the answer.
  if (q_->Active() && opened_ && params == last_) return true;
  try {
    for (const auto& p : params) {
      // An unknown parameter is reported before the query is closed, so the rows it had are still
      // there.
      if (!q_->hasParam(p.first)) {
        *error = QString("il parametro \"%1\" non esiste nella sua query").arg(p.first);
        return false;
      }
      q_->ParamByName(p.first).setValue(p.second);
    }
    q_->Close();
    q_->Open();
  } catch (const DbError& e) {
    *error = e.text();
    return false;
  }
  // Recorded only once Open() has returned, so a failed attempt is not taken for the parameters of
  // the rows at hand.
  opened_ = true;
  last_ = params;
  return true;
}

// Never answers -1: an unknown name becomes a new column at the end, so indexes already given out
// stay valid.
int SampleSource::column(const QString& name) {
  int i = names_.indexOf(name.toUpper());
  if (i < 0) {
    names_ << name.toUpper();
    i = names_.size() - 1;
  }
  return i;
}

namespace {

// A value's kind in the spool: the types a statement gives, anything else
// through QVariant's own stream.
enum class Tag : quint8 { Null, Int, LongLong, Double, String, Date, Time, DateTime, Bytes, Bool, Other };

// Writes a tag byte, then the payload. Read() must take back the same widths in the same order, as
// nothing in the stream marks where a value ends.
void Write(QDataStream& s, const QVariant& v) {
  if (v.isNull()) {
    // The type goes along with the null, so that it comes back as a null of the same type.
    s << quint8(Tag::Null) << qint32(v.typeId());
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Int: s << quint8(Tag::Int) << qint32(v.toInt()); return;
    case QMetaType::LongLong: s << quint8(Tag::LongLong) << v.toLongLong(); return;
    case QMetaType::Double: s << quint8(Tag::Double) << v.toDouble(); return;
    case QMetaType::QString: s << quint8(Tag::String) << v.toString(); return;
    case QMetaType::QDate: s << quint8(Tag::Date) << v.toDate().toJulianDay(); return;
    case QMetaType::QTime: s << quint8(Tag::Time) << qint32(v.toTime().msecsSinceStartOfDay()); return;
    case QMetaType::QDateTime: {
      // Its date and wall time as read, whatever the zone's rules say of it.
      const QDateTime dt = v.toDateTime();
      s << quint8(Tag::DateTime) << dt.date().toJulianDay() << qint32(dt.time().msecsSinceStartOfDay());
      return;
    }
    case QMetaType::QByteArray: s << quint8(Tag::Bytes) << v.toByteArray(); return;
    case QMetaType::Bool: s << quint8(Tag::Bool) << v.toBool(); return;
    default: s << quint8(Tag::Other) << v; return;
  }
}

QVariant Read(QDataStream& s) {
  quint8 tag = 0;
  s >> tag;
  switch (Tag(tag)) {
    case Tag::Null: {
      qint32 type = 0;
      s >> type;
      return QVariant(QMetaType(type));
    }
    case Tag::Int: {
      qint32 v = 0;
      s >> v;
      return v;
    }
    case Tag::LongLong: {
      qlonglong v = 0;
      s >> v;
      return v;
    }
    case Tag::Double: {
      double v = 0;
      s >> v;
      return v;
    }
    case Tag::String: {
      QString v;
      s >> v;
      return v;
    }
    case Tag::Date: {
      qint64 d = 0;
      s >> d;
      return QDate::fromJulianDay(d);
    }
    case Tag::Time: {
      qint32 ms = 0;
      s >> ms;
      return QTime::fromMSecsSinceStartOfDay(ms);
    }
    case Tag::DateTime: {
      qint64 d = 0;
      qint32 ms = 0;
      s >> d >> ms;
      // Comes back as local time; the zone the value had is not stored.
      return QDateTime(QDate::fromJulianDay(d), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case Tag::Bytes: {
      QByteArray v;
      s >> v;
      return v;
    }
    case Tag::Bool: {
      bool v = false;
      s >> v;
      return v;
    }
    case Tag::Other: {
      QVariant v;
      s >> v;
      return v;
    }
  }
  return {};
}

QString SpoolFailed() { return "impossibile tenere da parte le righe della stampa nella cartella temporanea"; }

}  // namespace

RowSpool::RowSpool() : file_(QDir::temp().filePath("solvarta-print-XXXXXX")) {}
RowSpool::~RowSpool() = default;

// Makes the spool ready for a new writing, dropping what an earlier one left. complete_ falls
// first, so a failure further down cannot leave old rows passing for a full set.
void RowSpool::start(const QStringList& names) {
  complete_ = false;
  rows_ = read_ = 0;
  names_ = names;
  stream_.setDevice(nullptr);
  if (!file_.isOpen() && !file_.open()) throw LayoutError{SpoolFailed()};
  if (!file_.resize(0) || !file_.seek(0)) throw LayoutError{SpoolFailed()};
  stream_.setDevice(&file_);
}

// The row must have as many values as names_, because next() counts them to find where a row ends.
// Write errors are not looked at here: the stream keeps its status and finish() checks it.
void RowSpool::append(const QVariantList& row) {
  for (const QVariant& v : row) Write(stream_, v);
  ++rows_;
}

void RowSpool::finish() {
  // The flush pushes out buffered rows, so a full disk shows up here and not during a replay.
  if (stream_.status() != QDataStream::Ok || !file_.flush()) throw LayoutError{SpoolFailed()};
  complete_ = true;
}

void RowSpool::rewind() {
  read_ = 0;
  stream_.resetStatus();
  if (!file_.seek(0)) throw LayoutError{SpoolFailed()};
}

bool RowSpool::next(QVariantList& row) {
  row.clear();
  // The end is told by the count of rows written, not by the end of the file.
  if (read_ >= rows_) return false;
  row.reserve(names_.size());
  for (qsizetype i = 0; i < names_.size(); ++i) row.append(Read(stream_));
  // One check serves the whole row, since a failed read leaves its status on the stream.
  if (stream_.status() != QDataStream::Ok) throw LayoutError{SpoolFailed()};
  ++read_;
  return true;
}

// Makes the spool at the first request. It stays owned by this object, and sources on the same
// query share it along with its single read position.
RowSpool* RowSpools::of(const DbQuery* q) {
  std::shared_ptr<RowSpool>& s = spools_[q];
  if (!s) s = std::make_shared<RowSpool>();
  return s.get();
}

// spool may be null; then each rewind() runs the statement again.
StreamSource::StreamSource(DbQuery* q, const QString& name, RowSpool* spool) : q_(q), name_(name), spool_(spool) {}
StreamSource::~StreamSource() = default;

QString StreamSource::changed() {
  return "i dati della stampa sono cambiati mentre veniva preparata: ripetere la stampa";
}

QVariant StreamSource::value(int row, int col) const {
  // The cursor is the source's state, moved by reading ahead.
  if (row > last_ && !const_cast<StreamSource*>(this)->reach(row)) throw LayoutError{changed()};
  // A column outside the row, such as -1 for a missing one, gives an invalid QVariant.
  if (const QVariantList* r = kept(row)) return r->value(col);
  throw LayoutError{QString("la stampa ha chiesto di nuovo la riga %1, già passata, della pipeline \"%2\"")
                        .arg(row + 1)
                        .arg(name_)};
}

bool StreamSource::reopen(const QList<QPair<QString, QVariant>>&, QString* error) {
  *error = "una pipeline letta in avanti non si riapre con parametri";
  return false;
}

// Starts over from the first row. Holds are forgotten too, so rows needed afterwards must be held
// again.
void StreamSource::rewind() {
  reader_.reset();
  ring_.clear();
  held_.clear();
  last_ = -1;
  ended_ = false;
  // A spool whose writing stopped halfway is not complete: the statement runs again and start()
  // empties it.
  fromSpool_ = spool_ && spool_->complete();
  if (fromSpool_) {
    spool_->rewind();
    names_ = spool_->names();
    return;
  }
  try {
    reader_ = std::make_unique<DbRowReader>(*q_);
  } catch (const DbError& e) {
    throw LayoutError{e.text()};
  }
  names_.clear();
  for (int i = 0; i < reader_->record().count(); ++i) names_ << reader_->record().fieldName(i).toUpper();
  if (spool_) spool_->start(names_);
}

bool StreamSource::reach(int row) {
  while (last_ < row && !ended_) {
    QVariantList r;
    bool more = false;
    if (fromSpool_) {
      more = spool_->next(r);
    } else {
      try {
        more = reader_ && reader_->next(r);
      } catch (const DbError& e) {
        throw LayoutError{e.text()};
      }
      // Must come before the row is moved into the ring, which leaves r empty.
      if (more && spool_) spool_->append(r);
    }
    if (!more) {
      // Only a reading that got to the last row completes the spool.
      if (reader_ && spool_) spool_->finish();
      ended_ = true;
      reader_.reset();
      break;
    }
    ++last_;
    ring_.push_back(std::move(r));
    if (ring_.size() > kRing) ring_.pop_front();
  }
  // True also for a row passed long ago that is no longer kept; value() throws for that one.
  return row >= 0 && row <= last_;
}

// Holds are counted: a row held twice needs two releases. The first hold copies the row out of the
// ring, so reading on cannot drop it.
void StreamSource::hold(int row) {
  auto it = held_.find(row);
  if (it != held_.end()) {
    ++it->refs;
    return;
  }
  if (row > last_ && !reach(row)) throw LayoutError{changed()};
  const QVariantList* r = kept(row);
  if (!r)
    throw LayoutError{
        QString("la riga %1 della pipeline \"%2\" non è più disponibile per la stampa").arg(row + 1).arg(name_)};
  held_.insert(row, {1, *r});
}

void StreamSource::release(int row) {
  auto it = held_.find(row);
  if (it != held_.end() && --it->refs == 0) held_.erase(it);
}

const QVariantList* StreamSource::kept(int row) const {
  // The ring has consecutive rows ending at last_: with last_ 9 and 4 rows in it, first is 6 and
  // row 8 is at index 2. The pointer returned lasts only until the rows next change, so callers
  // copy from it at once.
  const int first = last_ - int(ring_.size()) + 1;
  if (row >= first && row <= last_) return &ring_[size_t(row - first)];
  const auto it = held_.constFind(row);
  return it == held_.constEnd() ? nullptr : &it->row;
}

}  // namespace plat::rpt
