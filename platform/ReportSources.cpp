#include "ReportSources.h"

#include "DbQuery.h"

namespace plat::rpt {

int QuerySource::rowCount() const { return q_->Active() ? q_->RecordCount() : 0; }
int QuerySource::column(const QString& name) { return q_->fieldIndex(name); }
QVariant QuerySource::value(int row, int col) const { return q_->valueAt(row, col); }
bool QuerySource::active() const { return q_->Active(); }

bool QuerySource::reopen(const QList<QPair<QString, QVariant>>& params, QString* error) {
  // The same master values as last time: the rows already read are the answer.
  if (q_->Active() && opened_ && params == last_) return true;
  try {
    for (const auto& p : params) {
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
  opened_ = true;
  last_ = params;
  return true;
}

int SampleSource::column(const QString& name) {
  int i = names_.indexOf(name.toUpper());
  if (i < 0) {
    names_ << name.toUpper();
    i = names_.size() - 1;
  }
  return i;
}

StreamSource::StreamSource(DbQuery* q, const QString& name) : q_(q), name_(name) {}
StreamSource::~StreamSource() = default;

QString StreamSource::changed() {
  return "i dati della stampa sono cambiati mentre veniva preparata: ripetere la stampa";
}

QVariant StreamSource::value(int row, int col) const {
  // The cursor is the source's state, moved by reading ahead.
  if (row > last_ && !const_cast<StreamSource*>(this)->reach(row)) throw LayoutError{changed()};
  if (const QVariantList* r = kept(row)) return r->value(col);
  throw LayoutError{QString("la stampa ha chiesto di nuovo la riga %1, già passata, della pipeline \"%2\"")
                        .arg(row + 1)
                        .arg(name_)};
}

bool StreamSource::reopen(const QList<QPair<QString, QVariant>>&, QString* error) {
  *error = "una pipeline letta in avanti non si riapre con parametri";
  return false;
}

void StreamSource::rewind() {
  reader_.reset();
  ring_.clear();
  held_.clear();
  last_ = -1;
  ended_ = false;
  try {
    reader_ = std::make_unique<DbRowReader>(*q_);
  } catch (const DbError& e) {
    throw LayoutError{e.text()};
  }
  names_.clear();
  for (int i = 0; i < reader_->record().count(); ++i) names_ << reader_->record().fieldName(i).toUpper();
}

bool StreamSource::reach(int row) {
  while (last_ < row && !ended_) {
    QVariantList r;
    bool more = false;
    try {
      more = reader_ && reader_->next(r);
    } catch (const DbError& e) {
      throw LayoutError{e.text()};
    }
    if (!more) {
      ended_ = true;
      reader_.reset();
      break;
    }
    ++last_;
    ring_.push_back(std::move(r));
    if (ring_.size() > kRing) ring_.pop_front();
  }
  return row >= 0 && row <= last_;
}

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
  const int first = last_ - int(ring_.size()) + 1;
  if (row >= first && row <= last_) return &ring_[size_t(row - first)];
  const auto it = held_.constFind(row);
  return it == held_.constEnd() ? nullptr : &it->row;
}

}  // namespace plat::rpt
