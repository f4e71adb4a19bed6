#pragma once
// Another user's program at the same time as this one: a thread of its own,
// with its own connection to the same database, does its work in one
// transaction and keeps that transaction open while this program's user
// acts; it ends it once this program waits for it, or is done without
// waiting.
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "DbConnection.h"

namespace testsupport {

class OtherUser {
 public:
  enum class End {
    Commit,         // once this program waits (or is done)
    Rollback,       // the same, given up instead
    CommitAtOnce,   // right after the work: a save just before this one
    CommitAfterUs,  // only once this program is done: it waits in vain
  };
  using Work = std::function<QVariant(plat::DbConnection&, plat::DbTransaction&)>;

  // like: this program's connection, whose database the other user opens.
  OtherUser(plat::DbConnection& like, Work work, End end);
  ~OtherUser();
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  // What the work gave, once it has run; a failure of it as plat::DbError.
  QVariant took();
  // This program's part is over (stored, refused or failed).
  void oursDone();
  // Joins the thread: the other's transaction has ended. Whether this
  // program was seen waiting for it.
  bool finish();

 private:
  std::promise<QVariant> took_;
  std::future<QVariant> tookFuture_;
  std::atomic<bool> oursDone_{false};
  std::atomic<bool> waited_{false};
  std::thread thread_;
};

}  // namespace testsupport
