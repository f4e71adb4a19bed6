#pragma once
// The home panels read on threads and attachments of their own: the main
// window is shown and answers while a season's rows are counted. With more
// than one reader the panels are read side by side, each reader taking the
// next panel not yet taken. What each reading returns is painted on the
// window's thread as it comes; the closing step after all of them.
#include <QHash>
#include <QObject>
#include <QString>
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

  // Reads on connections made as `like` is, at most readers() at a time, each
  // reader taking the next reading not yet taken (the first ones asked first:
  // put the slowest there), then paints `done`. What an earlier start has
  // read and not painted yet is dropped.
  void start(const plat::DbConnection& like, std::vector<Reading> readings, Paint done);
  // How many readers a start runs side by side.
  static int readers();
  // Sets it (0: the usual), to measure one count against another.
  static void setReaders(int n);
  // Waits for the readings under way and paints what they read.
  void finish();
  // Stops the readings under way at once (the running statement is
  // cancelled by the engine), waits for their threads and paints nothing.
  void cancel();
  bool reading() const;

 private:
  void post(int generation, Paint paint);
  void join();
  struct Attachment;
  struct Batch;
  void read(int generation, const QString& name, const QHash<QString, QString>& params,
            const std::shared_ptr<Attachment>& attachment, const std::shared_ptr<Batch>& batch);

  QObject* window_;
  // Bumped by each start and cancel: a reading paints only while it is the last.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  std::vector<std::unique_ptr<QThread>> threads_;
  std::vector<std::shared_ptr<Attachment>> attachments_;
};
