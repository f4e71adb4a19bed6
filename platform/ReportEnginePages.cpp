// Putting bands on pages: the walk through a section's rows and groups, a new
// page when a band does not fit, the page header and footer and the group
// headers repeated on each page, the page numbers filled in.
#include "ReportEngine.h"
#include "ReportEngineLayout.h"
#include "ReportSources.h"

namespace plat::rpt {

// Fills pages from top to bottom. run sets the limits of the body, opens the main rows and starts
// the first page; walk then sends title, group, detail and summary bands through band. That method
// breaks the page when a band does not fit, places it and goes down into its sub-reports, which
// walk their own Ctx but share y_ and page_. finishPage adds the footer and hands the page on as
// the mode asks. Page numbers are filled in after the walk for kept pages, and page by page when
// streaming.
void Layouter::run() {
  QSizeF mm = t_.pageSize.size(QPageSize::Millimeter);
  // QPageSize knows no orientation, so the sides are swapped before anything is derived from them.
  if (t_.orientation == QPageLayout::Landscape) mm.transpose();
  pageH_ = Mm(mm.height());
  top_ = Mm(t_.margins.top());
  bottom_ = pageH_ - Mm(t_.margins.bottom());
  bodyBottom_ = bottom_ - StaticHeight(t_.pageFooter);
  if (bodyBottom_ - top_ - StaticHeight(t_.pageHeader) < Mm(5))
    throw LayoutError{"intestazione e piè di pagina non lasciano spazio sulla pagina"};

  Ctx c;
  rows_.open(c, t_.main, nullptr);
  c.x = Mm(t_.margins.left());
  c.width = Mm(mm.width() - t_.margins.left() - t_.margins.right());
  if (pipes_.skipEmpty && c.src && c.n == 0) return;  // no page
  main_ = &c;
  // Set before startPage, whose page header reads it; -1 means no row, for which Ctx::value gives
  // an empty value.
  nextRow_ = c.n > 0 ? 0 : -1;
  startPage();
  walk(c);
  finishPage();
  main_ = nullptr;

  if (mode_ == Mode::Keep)
    for (size_t p = 0; p < keep->pages.size(); ++p) fillPageVars(keep->pages[p], int(p) + 1, keep->pages.size());
}

void Layouter::walk(Ctx& c) {
  const Section& s = *c.sec;
  const int G = s.groups.size();
  const bool forward = c.src && c.src->forwardOnly();
  band(s.title, c, c.n > 0 ? 0 : -1);
  for (int i = 0; i < c.n; ++i) {
    // The groups come from the first reading; a row that now starts another level shows that the
    // data changed in between.
    if (forward && i > 0 && Rows::changeAt(c, i) != c.change[i]) throw LayoutError{StreamSource::changed()};
    const int level = c.change[i];
    // Footers close from the innermost level outwards with the ended group's last row, then
    // headers open inwards with row i. With three groups and level 1: footers 2 and 1, headers 1
    // and 2.
    if (i > 0)
      for (int g = G - 1; g >= level; --g) {
        band(s.groups[g].footer, c, i - 1);
        closeGroups(c, g);
      }
    for (int g = level; g < G; ++g) {
      if (s.groups[g].newPage && i > 0 && bodyUsed_) {
        // The new page's header has to show the group that starts, not the one just ended.
        if (&c == main_) nextRow_ = i;
        newPage();
      }
      band(s.groups[g].header, c, i);
      if (s.groups[g].repeat) {
        c.src->hold(i);
        // Only after the header is placed: a page break inside band would otherwise print it
        // twice.
        repeats_.push_back({&c, g, i});
      }
    }
    band(s.detail, c, i);
  }
  if (c.n > 0)
    for (int g = G - 1; g >= 0; --g) {
      band(s.groups[g].footer, c, c.n - 1);
      closeGroups(c, g);
    }
  closeGroups(c, 0);
  if (forward && c.src->reach(c.n)) throw LayoutError{StreamSource::changed()};
  band(s.summary, c, c.n > 0 ? c.n - 1 : -1);
}

// Groups of c from `level` inwards have ended: their headers repeat no more.
void Layouter::closeGroups(const Ctx& c, int level) {
  // Stops at groups of another Ctx: a sub-report pushes its own on top and must leave its master's
  // repeating.
  while (!repeats_.empty() && repeats_.back().c == &c && repeats_.back().level >= level) {
    c.src->release(repeats_.back().row);
    repeats_.pop_back();
  }
}

void Layouter::band(const Band& b, Ctx& c, int row) {
  if (!b.present) return;
  std::vector<Op> ops;
  const double h = bands_.prepare(b, c, row, ops);
  // Set before a break, for the new page's header. lastRow_ changes only after placing, so the
  // closing page's footer still reads the last row on it.
  if (&c == main_) nextRow_ = row;
  // A band too tall even for an unused page stays there, since another page would hold it no
  // better.
  if (y_ + h > bodyBottom_ + 0.5 && bodyUsed_) newPage();
  if (&c == main_ && &b == &c.sec->detail)
    for (Op& op : ops) op.detail = true;
  place(ops, c.x, y_);
  y_ += h;
  bodyUsed_ = true;
  if (&c == main_ && row != lastRow_ && c.src) {
    // The page footer reads it, maybe after the cursor has moved far on.
    if (row >= 0) c.src->hold(row);
    if (lastRow_ >= 0) c.src->release(lastRow_);
    lastRow_ = row;
  }
  for (const auto& sub : b.subreports) subreport(*sub, c, row);
}

void Layouter::subreport(const Section& s, Ctx& master, int row) {
  Ctx c;
  rows_.openSub(c, s, master, row);
  c.x = master.x + Mm(s.x);
  c.width = master.width - Mm(s.x);
  walk(c);
}

void Layouter::newPage() {
  finishPage();
  startPage();
}

void Layouter::startPage() {
  ++pageNo_;
  y_ = top_;
  bodyUsed_ = false;
  if (t_.pageHeader.present) stack(t_.pageHeader, *main_, nextRow_);
  for (const Repeat& r : repeats_) stack(r.c->sec->groups[r.level].header, *r.c, r.row);
}

// Leaves bodyUsed_ false, so repeated headers alone never cause a further break.
void Layouter::stack(const Band& b, Ctx& c, int row) {
  std::vector<Op> ops;
  const double h = bands_.prepare(b, c, row, ops);
  place(ops, c.x, y_);
  y_ += h;
}

void Layouter::finishPage() {
  if (t_.pageFooter.present) {
    std::vector<Op> ops;
    const int row = lastRow_ >= 0 ? lastRow_ : nextRow_;
    bands_.prepare(t_.pageFooter, *main_, row, ops);
    // Uses the same static height that run took off the body, whatever height prepare returns.
    place(ops, main_->x, bottom_ - StaticHeight(t_.pageFooter));
  }
  if (mode_ == Mode::Keep) {
    keep->pages.push_back(std::move(page_));
  } else if (mode_ == Mode::Stream) {
    fillPageVars(page_, pageNo_, total);
    if (!(*sink)(page_, pageNo_)) throw Stop{};
  }
  // A moved-from vector has no specified content, so it is cleared before the next page.
  page_.clear();
}

void Layouter::fillPageVars(std::vector<Op>& page, int number, qsizetype count) {
  for (Op& op : page)
    if (op.pageVars) {
      op.text.replace(kPageMark, QString::number(number));
      if (count >= 0) op.text.replace(kPagesMark, QString::number(count));
      op.pageVars = false;
      // The marks were measured as "99", so the real numbers need a new layout.
      LayOutText(op);
    }
}

void Layouter::place(std::vector<Op>& ops, double x, double y) {
  if (mode_ == Mode::Count) return;
  for (Op& op : ops) {
    MoveOp(op, x, y);
    page_.push_back(std::move(op));
  }
}

}  // namespace plat::rpt
