/*
 * Runs a piece of work in a second connection's transaction, so that a test can run into what it
 * holds. The thread hands the result to took(), then, unless it commits at once, keeps the
 * transaction open until it sees the caller's connection busy, is told the caller is done, or 20
 * seconds pass.
 */
#include "OtherUser.h"

#include <QSqlQuery>
#include <QStringList>
#include <chrono>

#include "TestData.h"

namespace testsupport {

OtherUser::OtherUser(plat::DbConnection& like, Work work, End end) : tookFuture_(took_.get_future()) {
  static std::atomic<int> serial{0};
  const QString name = QStringLiteral("other_user_%1").arg(++serial);
  QList<std::pair<QString, QString>> params;
  for (const char* k : {"Server", "Port", "Database", "User_Name", "Password", "Protocol", "CharacterSet"})
    params.append({QString::fromLatin1(k), like.param(QString::fromLatin1(k))});
  // Asked in the caller's thread; the new thread works from copies and never touches like.
  const QString ours = Scalar(like, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toString();
  thread_ = std::thread([this, name, params, ours, work, end] {
    plat::DbConnection self(name), watch(name + "_watch");
    for (plat::DbConnection* c : {&self, &watch}) {
      c->clearParams();
      for (const auto& [k, v] : params) c->setParam(k, v);
    }
    plat::DbTransaction tr(&self);
    try {
      self.Connect();
      watch.Connect();
      tr.StartTransaction();
      const QVariant v = work(self, tr);
      // Committed before the promise is set, so took() returns after the commit; with the other
      // ends it returns while the transaction is still open.
      if (end == End::CommitAtOnce) tr.Commit();
      took_.set_value(v);
    } catch (const plat::DbError& e) {
      took_.set_exception(std::make_exception_ptr(e));
      return;
    }
    if (end == End::CommitAtOnce) return;
    // This program's statement waiting on a row this transaction holds.
    const QString waiting = "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID = " + ours;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    try {
      while (!oursDone_ && std::chrono::steady_clock::now() < giveUp) {
        if (end != End::CommitAfterUs && Scalar(watch, waiting).toInt() > 0) {
          waited_ = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (end == End::Rollback)
        tr.Rollback();
      else
        tr.Commit();
    } catch (const plat::DbError& e) {
      qWarning("The other user's work did not end: %s", qUtf8Printable(e.text()));
    }
  });
}

OtherUser::~OtherUser() {
  oursDone_ = true;
  if (thread_.joinable()) thread_.join();
}

// Blocks until the work has run. A future gives its value once, so call this once.
QVariant OtherUser::took() { return tookFuture_.get(); }

void OtherUser::oursDone() { oursDone_ = true; }

bool OtherUser::finish() {
  oursDone_ = true;
  if (thread_.joinable()) thread_.join();
  // Read after the join, so it is final; CommitAtOnce and CommitAfterUs leave it false.
  return waited_;
}

}  // namespace testsupport
