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
  std::erase_if(threads_, [](const auto& t) { return t->isFinished(); });
  static std::atomic<int> made{0};
  const QString name = "PanelReader" + QString::number(++made);
  const QHash<QString, QString> params = like.params();
  threads_.push_back(std::unique_ptr<QThread>(QThread::create(
      [this, generation, name, params, readings = std::move(readings), done = std::move(done)] {
        QString failed;
        {
          // The connection is the thread's own: Qt lets a connection be used
          // only by the thread that made it.
          plat::DbConnection conn(name);
          for (auto it = params.begin(); it != params.end(); ++it) conn.setParam(it.key(), it.value());
          if (conn.TryConnect(&failed)) {
            plat::DbTransaction tr(&conn);
            try {
              tr.StartTransaction();
              PanelConnection on(conn, tr);
              for (const Reading& r : readings) {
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
}

void PanelReader::finish() {
  join();
  QCoreApplication::sendPostedEvents(window_, QEvent::MetaCall);
}

void PanelReader::cancel() {
  ++*generation_;
  join();
}
