#include "PanelReader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "DbConnection.h"
#include "Guard.h"
#include "HomePanels.h"

namespace {

PanelReader::Paint shownError(const QString& text) {
  return [text] { Guard([&] { throw plat::DbError(text); }); };
}

}  // namespace

PanelReader::PanelReader(QObject* window) : window_(window) {}

PanelReader::~PanelReader() { cancel(); }

bool PanelReader::reading() const {
  for (const auto& t : threads_)
    if (t->isRunning()) return true;
  return false;
}

void PanelReader::post(int generation, Paint paint) {
  // The reader may be gone when the window gets to it: what it read then
  // paints nothing.
  QMetaObject::invokeMethod(
      window_,
      [current = std::weak_ptr<int>(generation_), generation, paint = std::move(paint)] {
        const std::shared_ptr<int> now = current.lock();
        if (now && *now == generation && paint) paint();
      },
      Qt::QueuedConnection);
}

// What cancel() needs of a reading thread: its attachment, while it has one.
struct PanelReader::Attachment {
  std::mutex mutex;
  unsigned handle = 0;
  bool cancelled = false;
};

// The readings of one start, shared by its readers.
struct PanelReader::Batch {
  std::vector<Reading> readings;
  Paint done;
  std::atomic<size_t> next{0};
  std::atomic<int> running{0};
  // The next reading not yet taken, or null when none is left.
  const Reading* take() {
    const size_t i = next++;
    return i < readings.size() ? &readings[i] : nullptr;
  }
};

namespace {
std::atomic<int> g_readers{0};
}  // namespace

int PanelReader::readers() {
  if (const int n = g_readers) return n;
  // Two: on two quiet cores the panels filled in about 0.94 s side by side
  // against 1.0 s with one reader. On a machine busy with other work the
  // engine ran the two attachments one after the other, so no more than two.
  return 2;
}

void PanelReader::setReaders(int n) { g_readers = std::max(0, n); }

void PanelReader::start(const plat::DbConnection& like, std::vector<Reading> readings, Paint done) {
  const int generation = ++*generation_;
  for (size_t i = threads_.size(); i-- > 0;)
    if (threads_[i]->isFinished()) {
      threads_.erase(threads_.begin() + i);
      attachments_.erase(attachments_.begin() + i);
    }
  auto batch = std::make_shared<Batch>();
  const int n = std::max(1, std::min(readers(), int(readings.size())));
  batch->readings = std::move(readings);
  batch->done = std::move(done);
  batch->running = n;
  static std::atomic<int> made{0};
  const QHash<QString, QString> params = like.params();
  for (int k = 0; k < n; ++k) {
    auto attachment = std::make_shared<Attachment>();
    attachments_.push_back(attachment);
    const QString name = "PanelReader" + QString::number(++made);
    threads_.push_back(std::unique_ptr<QThread>(QThread::create(
        [this, generation, name, params, attachment, batch] { read(generation, name, params, attachment, batch); })));
  }
  for (size_t k = threads_.size() - n; k < threads_.size(); ++k) threads_[k]->start();
}

void PanelReader::read(int generation, const QString& name, const QHash<QString, QString>& params,
                       const std::shared_ptr<Attachment>& attachment, const std::shared_ptr<Batch>& batch) {
  const auto cancelled = [&] {
    std::lock_guard lock(attachment->mutex);
    return attachment->cancelled;
  };
  QString failed;
  {
    // The connection is the thread's own: Qt lets a connection be used only
    // by the thread that made it.
    plat::DbConnection conn(name);
    for (auto it = params.begin(); it != params.end(); ++it) conn.setParam(it.key(), it.value());
    if (conn.TryConnect(&failed)) {
      {
        std::lock_guard lock(attachment->mutex);
        attachment->handle = conn.engineHandle();
      }
      plat::DbTransaction tr(&conn);
      try {
        tr.StartTransaction();
        PanelConnection on(conn, tr);
        while (!cancelled()) {
          const Reading* r = batch->take();
          if (!r) break;
          try {
            post(generation, (*r)());
          } catch (const plat::DbError& e) {
            post(generation, shownError(e.text()));
          } catch (const std::exception& e) {
            post(generation, shownError(QString::fromUtf8(e.what())));
          }
        }
        tr.Commit();
      } catch (const plat::DbError& e) {
        post(generation, shownError(e.text()));
      }
      {
        std::lock_guard lock(attachment->mutex);
        attachment->handle = 0;
      }
      // A cancelled reading may leave its snapshot open: a detach with a
      // transaction open would be refused.
      conn.db().rollback();
      conn.Disconnect();
    } else {
      // No further attachment (a server's limit, say): what this reader
      // takes is read on the session's connection, as each one paints.
      while (!cancelled()) {
        const Reading* r = batch->take();
        if (!r) break;
        post(generation, [r = *r] { Guard([&] { r()(); }); });
      }
    }
  }
  // The last reader out closes: every reader's paints are posted before it.
  if (--batch->running == 0) post(generation, batch->done);
}

void PanelReader::join() {
  for (const auto& t : threads_) t->wait();
  threads_.clear();
  attachments_.clear();
}

void PanelReader::finish() {
  join();
  QCoreApplication::sendPostedEvents(window_, QEvent::MetaCall);
}

void PanelReader::cancel() {
  ++*generation_;
  for (const auto& a : attachments_) {
    std::lock_guard lock(a->mutex);
    a->cancelled = true;
    plat::CancelOperation(a->handle);
  }
  join();
}
