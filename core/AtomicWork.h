#pragma once
// Several statements on the main database that stand or fall together. When
// the main transaction is idle it is started and ended here; when a caller
// already has work pending in it, a savepoint undoes only ours on failure.
#include <QSqlQuery>

#include "DBData.h"

class AtomicWork {
 public:
  AtomicWork() : tr_(MDBData->FDTransaction) {
    if (tr_.Active()) {
      savepoint_ = true;
      exec("SAVEPOINT SOLV_ATOMIC_WORK");
    } else {
      tr_.StartTransaction();
    }
  }
  ~AtomicWork() {
    if (!done_) undo();
  }
  AtomicWork(const AtomicWork&) = delete;
  AtomicWork& operator=(const AtomicWork&) = delete;

  void commit() {
    done_ = true;
    tr_.Commit();
  }
  void undo() noexcept {
    done_ = true;
    try {
      if (savepoint_)
        exec("ROLLBACK TO SAVEPOINT SOLV_ATOMIC_WORK");
      else
        tr_.Rollback();
    } catch (...) {
    }
  }

 private:
  void exec(const char* sql) {
    QSqlQuery q(MDBData->FDConnection.db());
    if (!q.exec(QString::fromLatin1(sql))) throw plat::DbError(QString::fromLatin1(sql));
  }
  plat::DbTransaction& tr_;
  bool savepoint_ = false;
  bool done_ = false;
};
