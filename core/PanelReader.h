#pragma once
// The home panels read on a thread and a connection of their own: the main
// window is shown and answers while a season's rows are counted. What each
// reading returns is painted on the window's thread, in the order asked.
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
namespace plat {
class DbConnection;
}  // namespace plat

class PanelReader {
 public:
  using Paint = std::function<void()>;
  // Runs on the reading thread (its panels' queries on its connection) and
  // returns what paints the result.
  using Reading = std::function<Paint()>;

  explicit PanelReader(QObject* window);
  ~PanelReader();
  PanelReader(const PanelReader&) = delete;
  PanelReader& operator=(const PanelReader&) = delete;

  // Reads on a connection made as `like` is, in one snapshot, then paints
  // `done`. What an earlier start has read and not painted yet is dropped.
  void start(const plat::DbConnection& like, std::vector<Reading> readings, Paint done);
  // Waits for the readings under way and paints what they read.
  void finish();
  // Stops the readings under way at once (the running statement is
  // cancelled by the engine), waits for their threads and paints nothing.
  void cancel();
  bool reading() const;

 private:
  void post(int generation, Paint paint);
  void join();

  QObject* window_;
  // Bumped by each start and cancel: a reading paints only while it is the last.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  // What cancel() needs of a reading thread: its attachment, while it has one.
  struct Attachment {
    std::mutex mutex;
    unsigned handle = 0;
    bool cancelled = false;
  };
  std::vector<std::unique_ptr<QThread>> threads_;
  std::vector<std::shared_ptr<Attachment>> attachments_;
};
