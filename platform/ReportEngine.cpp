// Laying a template out: the whole document kept, its pages counted, or each
// page handed on as it is made, every reading of one print in one snapshot.
#include "ReportEngine.h"

#include <QFileInfo>
#include <algorithm>

#include "DbQuery.h"
#include "ReportEngineLayout.h"
#include "ReportSources.h"

namespace plat::rpt {

// Pipelines may share a connection, so connections are compared by name and each gets one
// transaction at most. Where transaction() fails nothing is recorded, and the destructor will not
// commit a transaction it did not start.
ReadSnapshot::ReadSnapshot(const PipelineSet& pipes) {
  for (DbQuery* q : pipes.streamed) {
    if (!q || !q->connection() || !q->connection()->Connected()) continue;
    QSqlDatabase db = q->connection()->db();
    const auto same = [&](const QSqlDatabase& d) { return d.connectionName() == db.connectionName(); };
    if (std::any_of(dbs_.begin(), dbs_.end(), same)) continue;
    if (db.transaction()) dbs_.push_back(db);
  }
}

// Run on every way out of a print, a thrown LayoutError or Stop included.
ReadSnapshot::~ReadSnapshot() {
  for (QSqlDatabase& db : dbs_) db.commit();
}

QString DocumentTitle(const Template& t) {
  return t.name.trimmed().isEmpty() ? QFileInfo(t.file).completeBaseName() : t.name.trimmed();
}

namespace {

// The copy shares its spools through a shared_ptr. They are made only when there are streamed
// pipelines and the caller brought none.
PipelineSet Spooled(const PipelineSet& pipes) {
  PipelineSet set = pipes;
  if (!set.spools && !set.streamed.isEmpty()) set.spools = std::make_shared<RowSpools>();
  return set;
}

// Declared ahead because bands and sections call each other: a sub-report inside a band is itself
// a section.
bool ReadsPageCount(const Section& s);

bool ReadsPageCount(const Band& b) {
  for (const Item& it : b.items)
    for (const Piece& p : it.pieces)
      if (p.kind == Piece::Pages) return true;
  for (const auto& sub : b.subreports)
    if (ReadsPageCount(*sub)) return true;
  return false;
}

bool ReadsPageCount(const Section& s) {
  return AnyBand(s, [](const Band& b) { return ReadsPageCount(b); });
}

bool ReadsPageCount(const Template& t) {
  return ReadsPageCount(t.pageHeader) || ReadsPageCount(t.pageFooter) || ReadsPageCount(t.main);
}

}  // namespace

bool LayOut(const Template& t, const PipelineSet& pipes, Document& out, QString* error) {
  out.title = DocumentTitle(t);
  out.pageSize = t.pageSize;
  out.orientation = t.orientation;
  out.margins = t.margins;
  out.pages.clear();
  try {
    // The order of these locals matters: the layouter is destroyed first, then the snapshot
    // commits, and the pipelines go last.
    const PipelineSet set = Spooled(pipes);
    ReadSnapshot snapshot(set);
    Layouter l(t, set, Layouter::Mode::Keep, QDateTime::currentDateTime());
    l.keep = &out;
    l.run();
  } catch (const LayoutError& e) {
    *error = e.text;
    // Pages laid out before the fault are dropped, so the caller never holds half a document.
    out.pages.clear();
    return false;
  }
  return true;
}

bool CountPages(const Template& t, const PipelineSet& pipes, int* pages, QString* error) {
  try {
    const PipelineSet set = Spooled(pipes);
    ReadSnapshot snapshot(set);
    Layouter l(t, set, Layouter::Mode::Count, QDateTime::currentDateTime());
    l.run();
    *pages = l.pages();
  } catch (const LayoutError& e) {
    *error = e.text;
    return false;
  }
  return true;
}

StreamResult LayOutPages(const Template& t, const PipelineSet& pipes, const PageSink& sink, int* pages,
                         QString* error) {
  // Taken once for both passes, so the counting and the printing work with the same date and time.
  const QDateTime printed = QDateTime::currentDateTime();
  try {
    const PipelineSet set = Spooled(pipes);
    ReadSnapshot snapshot(set);
    FirstPass first;
    int total = *pages;
    // The extra pass runs only if the count is unknown and some band prints it. With *pages at 12
    // it is skipped and 12 is used; at -1 without a page count in the template, total stays -1.
    if (total < 0 && ReadsPageCount(t)) {
      Layouter count(t, set, Layouter::Mode::Count, printed, &first);
      count.run();
      total = count.pages();
      // An empty print ends here, before sink is ever called.
      if (total == 0) {
        *pages = 0;
        return StreamResult::Done;
      }
    }
    Layouter l(t, set, Layouter::Mode::Stream, printed, &first);
    l.sink = &sink;
    l.total = total;
    // Stop ends the run early but is not a fault: the pages made so far are reported and *error is
    // left alone.
    try {
      l.run();
    } catch (const Layouter::Stop&) {
      *pages = l.pages();
      return StreamResult::Stopped;
    }
    *pages = l.pages();
  } catch (const LayoutError& e) {
    *error = e.text;
    return StreamResult::DataFault;
  }
  return StreamResult::Done;
}

}  // namespace plat::rpt
