#pragma once
// Where a layout's rows come from: a query's rows as the caller opened them,
// a query's statement read forward, or one row of field names for the editor.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QDataStream>
#include <QTemporaryFile>
#include <QVariant>
#include <deque>
#include <memory>

#include "ReportModel.h"

namespace plat {
class DbRowReader;
}

namespace plat::rpt {

// A fault in the data or the template found while laying out.
struct LayoutError {
  QString text;
};

class QuerySource : public Source {
 public:
  // A print lays out every row: the rest of a read in pieces is read first.
  explicit QuerySource(DbQuery* q);
  int rowCount() const override;
  int column(const QString& name) override;
  QVariant value(int row, int col) const override;
  bool active() const override;
  bool reopen(const QList<QPair<QString, QVariant>>& params, QString* error) override;

 private:
  DbQuery* q_;
  bool opened_ = false;
  QList<QPair<QString, QVariant>> last_;
};

// One row whose fields read as their own names: the editor's preview
// without data.
class SampleSource : public Source {
 public:
  int rowCount() const override { return 1; }
  int column(const QString& name) override;
  QVariant value(int, int col) const override { return "[" + names_.value(col) + "]"; }
  bool active() const override { return true; }
  bool reopen(const QList<QPair<QString, QVariant>>&, QString*) override { return true; }

 private:
  QStringList names_;
};

// A streamed query's rows as its statement gave them the first time, kept in
// a file as they are read: the later readings of one print read them back
// from there, never running the statement again.
class RowSpool {
 public:
  RowSpool();
  ~RowSpool();
  bool complete() const { return complete_; }
  const QStringList& names() const { return names_; }
  // Writing: from the first row again; throws LayoutError when the file fails.
  void start(const QStringList& names);
  void append(const QVariantList& row);
  void finish();
  // Reading a complete spool from its first row.
  void rewind();
  bool next(QVariantList& row);

 private:
  QTemporaryFile file_;
  QDataStream stream_;
  QStringList names_;
  qint64 rows_ = 0, read_ = 0;
  bool complete_ = false;
};

class RowSpools {
 public:
  RowSpool* of(const DbQuery* q);

 private:
  QHash<const DbQuery*, std::shared_ptr<RowSpool>> spools_;
};

// A query's rows read forward from its statement. Of the rows behind the
// last one read it keeps a few and those held, so that a print of any length
// holds about a page's rows. With a spool the statement runs once: the first
// reading fills the spool, any later one reads from it.
class StreamSource : public Source {
 public:
  StreamSource(DbQuery* q, const QString& name, RowSpool* spool = nullptr);
  ~StreamSource() override;
  int rowCount() const override { return last_ + 1; }
  int column(const QString& name) override { return names_.indexOf(name.toUpper()); }
  // Reading a row ahead moves the cursor.
  QVariant value(int row, int col) const override;
  bool active() const override { return true; }
  bool reopen(const QList<QPair<QString, QVariant>>&, QString* error) override;
  bool forwardOnly() const override { return true; }
  void rewind() override;
  bool reach(int row) override;
  void hold(int row) override;
  void release(int row) override;

  // The message of rows that differ between two readings of one print.
  static QString changed();

 private:
  static constexpr size_t kRing = 4;
  const QVariantList* kept(int row) const;

  DbQuery* q_;
  QString name_;
  RowSpool* spool_;
  bool fromSpool_ = false;
  QStringList names_;
  std::unique_ptr<DbRowReader> reader_;
  std::deque<QVariantList> ring_;  // the last rows read, the last at the back
  struct Held {
    int refs = 0;
    QVariantList row;
  };
  QHash<int, Held> held_;
  int last_ = -1;
  bool ended_ = false;
};

}  // namespace plat::rpt
