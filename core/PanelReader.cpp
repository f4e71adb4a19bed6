#include "PanelReader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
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

void PanelReader::start(const plat::DbConnection& like, std::vector<Reading> readings, Paint done) {
  const int generation = ++*generation_;
  for (size_t i = threads_.size(); i-- > 0;)
    if (threads_[i]->isFinished()) {
      threads_.erase(threads_.begin() + i);
      attachments_.erase(attachments_.begin() + i);
    }
  auto attachment = std::make_shared<Attachment>();
  attachments_.push_back(attachment);
  static std::atomic<int> made{0};
  const QString name = "PanelReader" + QString::number(++made);
  const QHash<QString, QString> params = like.params();
  threads_.push_back(std::unique_ptr<QThread>(QThread::create(
      [this, generation, name, params, attachment, readings = std::move(readings), done = std::move(done)] {
        QString failed;
        {
          // The connection is the thread's own: Qt lets a connection be used
          // only by the thread that made it.
          plat::DbConnection conn(name);
          for (auto it = params.begin(); it != params.end(); ++it) conn.setParam(it.key(), it.value());
          if (conn.TryConnect(&failed)) {
            const auto cancelled = [&] {
              std::lock_guard lock(attachment->mutex);
              return attachment->cancelled;
            };
            {
              std::lock_guard lock(attachment->mutex);
              attachment->handle = conn.engineHandle();
            }
            plat::DbTransaction tr(&conn);
            try {
              tr.StartTransaction();
              PanelConnection on(conn, tr);
              for (const Reading& r : readings) {
                if (cancelled()) break;
                try {
                  post(generation, r());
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
            // A cancelled reading may leave its snapshot open: a detach with
            // a transaction open would be refused.
            conn.db().rollback();
            conn.Disconnect();
          } else {
            // No second attachment (a server's limit, say): the panels read
            // on the session's connection, as each one paints.
            for (const Reading& r : readings)
              post(generation, [r] { Guard([&] { r()(); }); });
          }
        }
        post(generation, done);
      })));
  threads_.back()->start();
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
