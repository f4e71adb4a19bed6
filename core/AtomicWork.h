#pragma once
// Several statements on the main database that stand or fall together. When
// the main transaction is idle it is started and ended here; when a caller
// already has work pending in it, a savepoint of our own undoes only ours on
// failure, and success releases the savepoint: the caller's transaction stays
// open and is committed or rolled back by its owner alone.
#include <QSqlQuery>

#include "DBData.h"

class AtomicWork {
 public:
  AtomicWork() : tr_(MDBData->FDTransaction) {
    if (tr_.Active()) {
      // One name per level: nested work must not replace an outer savepoint.
      static unsigned counter = 0;
      savepoint_ = QStringLiteral("SOLV_ATOMIC_WORK_%1").arg(++counter);
      exec("SAVEPOINT " + savepoint_);
    } else {
      tr_.StartTransaction();
    }
  }
  ~AtomicWork() {
    if (!done_) undo();
  }
  AtomicWork(const AtomicWork&) = delete;
  AtomicWork& operator=(const AtomicWork&) = delete;

  // Whether this work owns the transaction (and so ends it).
  bool outermost() const { return savepoint_.isEmpty(); }

  void commit() {
    if (outermost()) {
      done_ = true;
      tr_.Commit();
    } else {
      exec("RELEASE SAVEPOINT " + savepoint_);
      done_ = true;
    }
  }
  void undo() noexcept {
    done_ = true;
    try {
      if (!outermost()) {
        // The caller may have ended its transaction meanwhile: nothing to undo then.
        if (tr_.Active()) exec("ROLLBACK TO SAVEPOINT " + savepoint_);
      } else {
        tr_.Rollback();
      }
    } catch (...) {
    }
  }

 private:
  void exec(const QString& sql) {
    QSqlQuery q(MDBData->FDConnection.db());
    if (!q.exec(sql)) throw plat::DbError(sql);
  }
  plat::DbTransaction& tr_;
  QString savepoint_;
  bool done_ = false;
};
