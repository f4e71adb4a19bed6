// Laying a template out into pages and painting the pages.
#include "ReportEngine.h"

#include <algorithm>
#include <numeric>

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSqlDatabase>
#include <QTextDocument>
#include <QTextLayout>

#include "DbQuery.h"
#include "Report.h"
#include "ReportSources.h"

namespace plat::rpt {

namespace {

// Stand-ins for the page number and count until the pages are counted.
const QChar kPageMark(0xE001);
const QChar kPagesMark(0xE002);

// What the first reading of a forward main source found: its rows' groups and
// the totals of its calculated items, per item and first row of the range.
struct FirstPass {
  bool done = false;
  int n = 0;
  std::vector<int> change;
  QHash<QPair<const Item*, int>, QVariant> totals;
};

// A calculated item's running value over the rows it is given.
struct CalcAcc {
  qlonglong count = 0;
  double sum = 0;
  QVariant best;
  // A calculation without a field counts rows.
  void add(const Item& it, bool hasField, const QVariant& v) {
    if (!hasField) {
      ++count;
      return;
    }
    if (v.isNull()) return;
    ++count;
    if (it.fn == CalcFn::Sum || it.fn == CalcFn::Avg) {
      sum += v.toDouble();
    } else if (it.fn == CalcFn::Min || it.fn == CalcFn::Max) {
      const auto ord = QVariant::compare(v, best);
      if (best.isNull() || (it.fn == CalcFn::Min ? ord == QPartialOrdering::Less : ord == QPartialOrdering::Greater))
        best = v;
    }
  }
  QVariant result(CalcFn fn) const {
    switch (fn) {
      case CalcFn::Count: return count;
      case CalcFn::Sum: return sum;
      case CalcFn::Avg: return count ? QVariant(sum / count) : QVariant();
      default: return best;
    }
  }
};

bool sameValue(const QVariant& a, const QVariant& b) {
  const bool na = a.isNull(), nb = b.isNull();
  if (na || nb) return na == nb;
  return a == b;
}

double fontLineHeight(const QFont& f) { return QFontMetricsF(f, MetricsDevice()).height(); }

// A text item's box in a band width wide: without w it runs to the band's
// right edge, without h it is one line tall.
QRectF TextBox(const Item& it, double width) {
  const double w = it.w >= 0 ? Mm(it.w) : std::max(0.0, width - Mm(it.x));
  const double h = it.h >= 0 ? Mm(it.h) : fontLineHeight(it.font);
  return QRectF(Mm(it.x), Mm(it.y), w, h);
}

void StyleText(const Item& it, Op& op) {
  op.kind = it.html ? Op::Rich : Op::Text;
  op.font = it.font;
  op.color = it.color;
  op.valign = it.valign;
  op.option.setAlignment(it.align);
  op.option.setWrapMode(it.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  op.option.setTabStopDistance(it.tab);
  op.grows = it.stretch;
}

// A line or rectangle item drawn as placed, the same printed and designed.
void ShapeOp(const Item& it, Op& op) {
  op.penWidth = it.penWidth;
  op.color = it.color;
  if (it.kind == ItemKind::Line) {
    op.kind = Op::Line;
    op.line = it.line;
    op.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
  } else {
    op.kind = Op::Rect;
    op.rect = QRectF(Mm(it.x), Mm(it.y), Mm(it.w), Mm(it.h));
    op.fill = it.fill;
  }
}

// A pipeline walked by a section, with its group boundaries.
struct Ctx {
  const Section* sec = nullptr;
  Source* src = nullptr;
  Ctx* parent = nullptr;
  int n = 0;
  QHash<QString, int> cols;
  std::vector<int> change;                      // per row: outermost group level that starts there
  std::vector<std::vector<int>> gStart, gEnd;  // per level, per row: the row range of its group
  int serial = 0;                               // which opening of its rows
  double x = 0, width = 0;

  QVariant value(int row, const QString& field) const {
    if (row < 0 || row >= n) return {};
    return src->value(row, cols.value(field.toUpper(), -1));
  }
};

class Layouter {
 public:
  // Keep: every page into a document. Count: pages counted, nothing kept or
  // measured that does not move a band. Stream: each page to the sink.
  enum class Mode { Keep, Count, Stream };

  Layouter(const Template& t, const PipelineSet& pipes, Mode mode, const QDateTime& printed)
      : t_(t), pipes_(pipes), mode_(mode), printed_(printed) {}

  Document* keep = nullptr;  // Keep
  FirstPass* firstPass = nullptr;  // shared by the layouts of one print over a forward source
  const PageSink* sink = nullptr;  // Stream
  int total = -1;  // Stream: the page count, when the template prints it
  int pages() const { return pageNo_; }

  struct Stop {};  // the sink refused a page

  void run() {
    QSizeF mm = t_.pageSize.size(QPageSize::Millimeter);
    if (t_.orientation == QPageLayout::Landscape) mm.transpose();
    pageH_ = Mm(mm.height());
    top_ = Mm(t_.margins.top());
    bottom_ = pageH_ - Mm(t_.margins.bottom());
    bodyBottom_ = bottom_ - staticHeight(t_.pageFooter);
    if (bodyBottom_ - top_ - staticHeight(t_.pageHeader) < Mm(5))
      throw LayoutError{"intestazione e piè di pagina non lasciano spazio sulla pagina"};

    Ctx c;
    open(c, t_.main, nullptr);
    c.x = Mm(t_.margins.left());
    c.width = Mm(mm.width() - t_.margins.left() - t_.margins.right());
    if (pipes_.skipEmpty && c.src && c.n == 0) return;  // no page
    main_ = &c;
    nextRow_ = c.n > 0 ? 0 : -1;
    startPage();
    walk(c);
    finishPage();
    main_ = nullptr;

    if (mode_ == Mode::Keep)
      for (size_t p = 0; p < keep->pages.size(); ++p) fillPageVars(keep->pages[p], int(p) + 1, keep->pages.size());
  }

 private:
  Source* source(const QString& name) {
    const QString key = name.toUpper();
    if (Source* s = sources_.value(key)) return s;
    if (Source* s = pipes_.sources.value(key)) {
      sources_.insert(key, s);
      return s;
    }
    DbQuery* q = pipes_.queries.value(key);
    std::unique_ptr<Source> s;
    if (DbQuery* f = pipes_.streamed.value(key))
      s = std::make_unique<StreamSource>(f, name, pipes_.spools ? pipes_.spools->of(f) : nullptr);
    else if (q) s = std::make_unique<QuerySource>(q);
    else if (pipes_.sampleMissing) s = std::make_unique<SampleSource>();
    else throw LayoutError{QString("la pipeline \"%1\" non è stata impostata").arg(name)};
    Source* raw = s.get();
    owned_.push_back(std::move(s));
    sources_.insert(key, raw);
    return raw;
  }

  // Binds a section to its rows: columns checked, groups found. A source read
  // forward is read through once here, for its groups and totals, and then
  // again by the walk.
  void open(Ctx& c, const Section& s, Ctx* parent) {
    c.sec = &s;
    c.parent = parent;
    c.serial = ++serial_;
    if (s.pipeline.isEmpty()) return;  // a page of labels only: no rows
    c.src = source(s.pipeline);
    const bool forward = c.src->forwardOnly();
    if (forward && parent)
      throw LayoutError{QString("la pipeline \"%1\" letta in avanti non può servire la sotto-stampa %2")
                            .arg(s.pipeline, s.where)};
    if (forward) c.src->rewind();
    if (!c.src->active()) throw LayoutError{QString("la pipeline \"%1\" non è aperta").arg(s.pipeline)};
    for (const QString& f : s.fields) {
      const int col = c.src->column(f);
      if (col < 0) throw LayoutError{QString("il campo \"%1\" non esiste nella pipeline \"%2\"").arg(f, s.pipeline)};
      c.cols.insert(f.toUpper(), col);
    }
    const int G = s.groups.size();
    if (forward && firstPass && firstPass->done) {
      // The count's layout has read it through already, in the same snapshot.
      c.n = firstPass->n;
      c.change = firstPass->change;
      totals_ = firstPass->totals;
      setGroupRanges(c, G);
      return;
    }
    std::vector<Running> running;
    if (forward) running = runningCalcs(s);
    c.change.clear();
    c.n = 0;
    for (int i = 0; c.src->reach(i); ++i) {
      c.n = i + 1;
      const int level = i == 0 ? 0 : changeAt(c, i);
      c.change.push_back(level);
      for (Running& r : running) {
        const int L = r.it->level;
        if (L >= 0 && L < G && i > 0 && level <= L) {
          totals_.insert({r.it, r.from}, r.acc.result(r.it->fn));
          r.acc = {};
          r.from = i;
        }
        const int col = r.it->field.isEmpty() ? -1 : c.cols.value(r.it->field.toUpper(), -1);
        r.acc.add(*r.it, col >= 0, col >= 0 ? c.src->value(i, col) : QVariant());
      }
    }
    if (forward) {
      for (Running& r : running)
        if (c.n > 0 && r.it->level < G) totals_.insert({r.it, r.from}, r.acc.result(r.it->fn));
      c.src->rewind();
      if (firstPass) *firstPass = {true, c.n, c.change, totals_};
    }
    setGroupRanges(c, G);
  }

  static void setGroupRanges(Ctx& c, int G) {
    c.gStart.assign(G, std::vector<int>(c.n));
    c.gEnd.assign(G, std::vector<int>(c.n));
    for (int g = 0; g < G; ++g) {
      for (int i = 0; i < c.n; ++i) c.gStart[g][i] = (i == 0 || c.change[i] <= g) ? i : c.gStart[g][i - 1];
      for (int i = c.n - 1; i >= 0; --i) c.gEnd[g][i] = (i == c.n - 1 || c.change[i + 1] <= g) ? i + 1 : c.gEnd[g][i + 1];
    }
  }

  // The outermost group level whose field differs from the row before.
  static int changeAt(const Ctx& c, int i) {
    const QList<Group>& groups = c.sec->groups;
    for (int g = 0; g < groups.size(); ++g)
      if (!sameValue(c.value(i, groups[g].field), c.value(i - 1, groups[g].field))) return g;
    return int(groups.size());
  }

  // The calculated items laid out with the main rows, summed on the way
  // through a source that cannot go back for them.
  struct Running {
    const Item* it;
    CalcAcc acc;
    int from = 0;
  };
  std::vector<Running> runningCalcs(const Section& s) const {
    std::vector<Running> out;
    auto add = [&](const Band& b) {
      if (!b.present) return;
      for (const Item& it : b.items)
        if (it.kind == ItemKind::Calc) out.push_back({&it, {}, 0});
    };
    add(s.title);
    add(s.detail);
    add(s.summary);
    for (const Group& g : s.groups) {
      add(g.header);
      add(g.footer);
    }
    add(t_.pageHeader);
    add(t_.pageFooter);
    return out;
  }

  void walk(Ctx& c) {
    const Section& s = *c.sec;
    const int G = s.groups.size();
    const bool forward = c.src && c.src->forwardOnly();
    band(s.title, c, c.n > 0 ? 0 : -1);
    for (int i = 0; i < c.n; ++i) {
      if (forward && i > 0 && changeAt(c, i) != c.change[i]) throw LayoutError{StreamSource::changed()};
      const int level = c.change[i];
      if (i > 0)
        for (int g = G - 1; g >= level; --g) {
          band(s.groups[g].footer, c, i - 1);
          closeGroups(c, g);
        }
      for (int g = level; g < G; ++g) {
        if (s.groups[g].newPage && i > 0 && bodyUsed_) {
          if (&c == main_) nextRow_ = i;
          newPage();
        }
        band(s.groups[g].header, c, i);
        if (s.groups[g].repeat) {
          c.src->hold(i);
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
  void closeGroups(const Ctx& c, int level) {
    while (!repeats_.empty() && repeats_.back().c == &c && repeats_.back().level >= level) {
      c.src->release(repeats_.back().row);
      repeats_.pop_back();
    }
  }

  void band(const Band& b, Ctx& c, int row) {
    if (!b.present) return;
    std::vector<Op> ops;
    const double h = prepare(b, c, row, ops);
    if (&c == main_) nextRow_ = row;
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

  void subreport(const Section& s, Ctx& master, int row) {
    Ctx c;
    Source* src = source(s.pipeline);
    for (Ctx* a = &master; a; a = a->parent)
      if (a->src == src)
        throw LayoutError{QString("la sotto-stampa %1 legge la pipeline \"%2\" della stampa che la contiene")
                              .arg(s.where, s.pipeline)};
    if (!s.params.isEmpty()) {
      QList<QPair<QString, QVariant>> values;
      for (const auto& p : s.params) values.append({p.first, master.value(row, p.second)});
      QString err;
      if (!src->reopen(values, &err))
        throw LayoutError{QString("la pipeline \"%1\" non si apre: %2").arg(s.pipeline, err)};
    }
    open(c, s, &master);
    c.x = master.x + Mm(s.x);
    c.width = master.width - Mm(s.x);
    walk(c);
  }

  void newPage() {
    finishPage();
    startPage();
  }

  void startPage() {
    ++pageNo_;
    y_ = top_;
    bodyUsed_ = false;
    if (t_.pageHeader.present) {
      std::vector<Op> ops;
      const double h = prepare(t_.pageHeader, *main_, nextRow_, ops);
      place(ops, main_->x, y_);
      y_ += h;
    }
    for (const Repeat& r : repeats_) {
      std::vector<Op> ops;
      const double h = prepare(r.c->sec->groups[r.level].header, *r.c, r.row, ops);
      place(ops, r.c->x, y_);
      y_ += h;
    }
  }

  void finishPage() {
    if (t_.pageFooter.present) {
      std::vector<Op> ops;
      const int row = lastRow_ >= 0 ? lastRow_ : nextRow_;
      prepare(t_.pageFooter, *main_, row, ops);
      place(ops, main_->x, bottom_ - staticHeight(t_.pageFooter));
    }
    if (mode_ == Mode::Keep) {
      keep->pages.push_back(std::move(page_));
    } else if (mode_ == Mode::Stream) {
      fillPageVars(page_, pageNo_, total);
      if (!(*sink)(page_, pageNo_)) throw Stop{};
    }
    page_.clear();
  }

  static void fillPageVars(std::vector<Op>& page, int number, qsizetype count) {
    for (Op& op : page)
      if (op.pageVars) {
        op.text.replace(kPageMark, QString::number(number));
        if (count >= 0) op.text.replace(kPagesMark, QString::number(count));
        op.pageVars = false;
        LayOutText(op);
      }
  }

  void place(std::vector<Op>& ops, double x, double y) {
    if (mode_ == Mode::Count) return;
    auto& page = page_;
    for (Op& op : ops) {
      op.rect.translate(x, y);
      op.line.translate(x, y);
      op.origin += QPointF(x, y);
      page.push_back(std::move(op));
    }
  }

  double staticHeight(const Band& b) const {
    if (!b.present) return 0;
    if (b.height >= 0) return Mm(b.height);
    double h = 0;
    for (const Item& it : b.items) {
      if (it.kind == ItemKind::Line) h = std::max(h, std::max(it.line.y1(), it.line.y2()));
      else h = std::max(h, Mm(it.y) + (it.h >= 0 ? Mm(it.h) : fontLineHeight(it.font)));
    }
    return h;
  }

  // The band's ops relative to its top-left corner, and its height.
  double prepare(const Band& b, Ctx& c, int row, std::vector<Op>& ops) {
    double h = b.height >= 0 ? Mm(b.height) : 0;
    const size_t first = ops.size();
    ops.reserve(first + b.items.size());  // an op copies, not moves, when the vector grows
    std::vector<double> grown;  // per op of this band: how much taller than its item
    for (const Item& it : b.items) {
      Op op;
      switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::Calc:
          textOp(it, c, row, op);
          break;
        case ItemKind::Line:
        case ItemKind::Rect:
          ShapeOp(it, op);
          break;
        case ItemKind::Image: {
          op.kind = Op::Image;
          op.rect = QRectF(Mm(it.x), Mm(it.y), Mm(it.w), Mm(it.h));
          op.image = image(it, c, row);
          if (!op.image.isNull() && it.keepAspect) {
            const QSizeF s = QSizeF(op.image.size()).scaled(op.rect.size(), Qt::KeepAspectRatio);
            op.rect.setSize(s);
          }
          break;
        }
      }
      if (b.height < 0 || it.stretch) h = std::max(h, op.rect.bottom());
      if (it.kind != ItemKind::Image || !op.image.isNull()) {
        grown.push_back(it.stretch ? std::max(0.0, op.rect.height() - (it.h >= 0 ? Mm(it.h) : fontLineHeight(it.font)))
                                   : 0.0);
        ops.push_back(std::move(op));
      }
    }
    return pushDown(ops, first, grown, h);
  }

  // What stands below a text that grew, across from it, moves down with it, so
  // that a long note never runs over the next line of a sign or a row.
  static double pushDown(std::vector<Op>& ops, size_t first, const std::vector<double>& grown, double h) {
    const size_t n = grown.size();
    if (std::all_of(grown.begin(), grown.end(), [](double g) { return g <= 0; })) return h;
    std::vector<QRectF> at(n);  // where the template put each op
    for (size_t i = 0; i < n; ++i) {
      const Op& op = ops[first + i];
      at[i] = QRectF(op.rect.topLeft(), QSizeF(op.rect.width(), op.rect.height() - grown[i]));
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return at[a].top() < at[b].top(); });
    std::vector<double> shift(n, 0.0);
    const double touch = Mm(0.1);
    for (size_t k = 0; k < n; ++k) {
      const size_t j = order[k];
      for (size_t m = 0; m < k; ++m) {
        const size_t i = order[m];
        if (grown[i] <= 0 || at[i].bottom() > at[j].top() + touch) continue;
        if (at[i].right() <= at[j].left() + touch || at[j].right() <= at[i].left() + touch) continue;
        shift[j] = std::max(shift[j], shift[i] + grown[i]);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      Op& op = ops[first + i];
      if (shift[i] <= 0) continue;
      op.rect.translate(0, shift[i]);
      op.line.translate(0, shift[i]);
      op.origin += QPointF(0, shift[i]);
      h = std::max(h, op.rect.bottom());
    }
    return h;
  }

  void textOp(const Item& it, Ctx& c, int row, Op& op) {
    op.rect = TextBox(it, c.width);
    // Counting: only a growing text can move what follows.
    if (mode_ == Mode::Count && !it.stretch) return;
    StyleText(it, op);
    if (it.kind == ItemKind::Calc) {
      op.text = FormatReportValue(calc(it, c, row), it.format);
    } else {
      for (const Piece& p : it.pieces) {
        switch (p.kind) {
          case Piece::Literal: op.text += p.text; break;
          case Piece::Field: {
            const QString v = FormatReportValue(c.value(row, p.text), p.format);
            op.text += it.html ? v.toHtmlEscaped() : v;
            break;
          }
          case Piece::Page: op.text += kPageMark; op.pageVars = true; break;
          case Piece::Pages: op.text += kPagesMark; op.pageVars = true; break;
          case Piece::Date: op.text += FormatReportValue(printed_.date(), p.format); break;
          case Piece::Time: op.text += FormatReportValue(printed_.time(), p.format); break;
        }
      }
    }
    LayOutText(op);
    if (it.stretch && op.textHeight > op.rect.height()) op.rect.setHeight(op.textHeight);
  }

  QVariant calc(const Item& it, const Ctx& c, int row) {
    int from = 0, to = c.n;
    if (it.level >= 0) {
      if (row < 0 || row >= c.n || it.level >= int(c.gStart.size())) {
        from = to = 0;
      } else {
        from = c.gStart[it.level][row];
        to = c.gEnd[it.level][row];
      }
    }
    if (c.src && c.src->forwardOnly() && from < to) return totals_.value({&it, from});
    // A header repeated on every page of a long group would sum it again on each.
    CalcMemo& memo = calcs_[&it];
    if (memo.serial == c.serial && memo.from == from && memo.to == to) return memo.value;
    memo = {c.serial, from, to, calcRange(it, c, from, to)};
    return memo.value;
  }

  static QVariant calcRange(const Item& it, const Ctx& c, int from, int to) {
    const int col = it.field.isEmpty() ? -1 : c.cols.value(it.field.toUpper(), -1);
    CalcAcc acc;
    for (int r = from; r < to; ++r) acc.add(it, col >= 0, col >= 0 ? c.src->value(r, col) : QVariant());
    return acc.result(it.fn);
  }

  QImage image(const Item& it, const Ctx& c, int row) {
    if (!it.file.isEmpty()) return imageFile(it.file);
    const QVariant v = c.value(row, it.field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray bytes = v.toByteArray();
      QImage img = QImage::fromData(bytes);
      if (!img.isNull()) return img;
      return imageFile(QString::fromUtf8(bytes));
    }
    return imageFile(v.toString());
  }

  // A missing picture prints as an empty box: a logo not yet downloaded
  // must not stop a document.
  QImage imageFile(const QString& name) {
    QString p = name.trimmed();
    p.replace('\\', '/');
    if (p.isEmpty()) return {};
    if (images_.contains(p)) return images_.value(p);
    QString found;
    if (QFileInfo(p).isAbsolute()) {
      found = p;
    } else {
      for (const QString& dir : {QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                 QFileInfo(t_.file).absolutePath()}) {
        const QString cand = QDir(dir).filePath(p);
        if (QFileInfo::exists(cand)) {
          found = cand;
          break;
        }
      }
    }
    QImage img = found.isEmpty() ? QImage() : QImage(found);
    images_.insert(p, img);
    return img;
  }

  const Template& t_;
  const PipelineSet& pipes_;
  const Mode mode_;
  const QDateTime printed_;
  std::vector<Op> page_;  // the page being made
  int pageNo_ = 0;
  std::vector<std::unique_ptr<Source>> owned_;
  QHash<QString, Source*> sources_;
  QHash<QString, QImage> images_;
  struct Repeat {
    Ctx* c;
    int level;
    int row;  // first row of the group
  };
  std::vector<Repeat> repeats_;  // open groups whose header repeats, outer first
  struct CalcMemo {
    int serial = 0, from = 0, to = 0;
    QVariant value;
  };
  QHash<const Item*, CalcMemo> calcs_;  // the last range each calculated item read
  QHash<QPair<const Item*, int>, QVariant> totals_;  // forward rows: per item and first row of its range
  int serial_ = 0;
  Ctx* main_ = nullptr;
  int nextRow_ = -1;  // main row of the band being placed: the page header reads it
  int lastRow_ = -1;  // main row of the last band placed: the page footer reads it
  double pageH_ = 0, top_ = 0, bottom_ = 0, bodyBottom_ = 0, y_ = 0;
  bool bodyUsed_ = false;
};

}  // namespace

ReadSnapshot::ReadSnapshot(const PipelineSet& pipes) {
  for (DbQuery* q : pipes.streamed) {
    if (!q || !q->connection() || !q->connection()->Connected()) continue;
    QSqlDatabase db = q->connection()->db();
    const auto same = [&](const QSqlDatabase& d) { return d.connectionName() == db.connectionName(); };
    if (std::any_of(dbs_.begin(), dbs_.end(), same)) continue;
    if (db.transaction()) dbs_.push_back(db);
  }
}

ReadSnapshot::~ReadSnapshot() {
  for (QSqlDatabase& db : dbs_) db.commit();
}

namespace {

PipelineSet Spooled(const PipelineSet& pipes) {
  PipelineSet set = pipes;
  if (!set.spools && !set.streamed.isEmpty()) set.spools = std::make_shared<RowSpools>();
  return set;
}

}  // namespace

QPaintDevice* MetricsDevice() {
  static QImage device = [] {
    QImage img(4, 4, QImage::Format_ARGB32);
    const int dpm = qRound(kUnitsPerInch / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  return &device;
}

namespace {

// Fonts are sized in layout units already; with a 1200 dpi device here Qt
// would scale the tab stops once more.
std::shared_ptr<QTextLayout> PlainLayout(const QString& text, const QFont& font, const QTextOption& option,
                                         double width) {
  auto tl = std::make_shared<QTextLayout>(text, font);
  tl->setTextOption(option);
  tl->setCacheEnabled(true);
  double y = 0;
  tl->beginLayout();
  for (;;) {
    QTextLine line = tl->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  tl->endLayout();
  return tl;
}

double LaidOutHeight(const QTextLayout& tl) {
  return tl.lineCount() ? tl.lineAt(tl.lineCount() - 1).rect().bottom() : 0;
}

// Rounding of glyph advances is no overflow.
constexpr double kFit = 0.5;

bool Overflows(const QTextLayout& tl, double width, double room) {
  if (room >= 0 && LaidOutHeight(tl) > room + kFit) return true;
  for (int i = 0; i < tl.lineCount(); ++i)
    if (tl.lineAt(i).naturalTextWidth() > width + kFit) return true;
  return false;
}

const QChar kEllipsis(0x2026);

QString ChopSpaces(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

// The longest start of text that fits one line of width with "…" after it.
QString Elided(const QString& text, const QFont& font, QTextOption option, double width) {
  option.setWrapMode(QTextOption::NoWrap);
  const auto fits = [&](const QString& t) {
    const auto tl = PlainLayout(t, font, option, width);
    return tl->lineCount() == 1 && tl->lineAt(0).naturalTextWidth() <= width + kFit;
  };
  if (fits(text)) return text;
  int lo = 0, hi = int(text.size());
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(ChopSpaces(text.left(mid)) + kEllipsis)) lo = mid;
    else hi = mid - 1;
  }
  return ChopSpaces(text.left(lo)) + kEllipsis;
}

// The lines of tl that its box holds, each cut to the box's width; the last
// one kept ends with "…" when lines are left out.
QString CutToBox(const QTextLayout& tl, const QFont& font, const QTextOption& option, double width, double room) {
  const QString text = tl.text();
  QStringList lines;
  for (int i = 0; i < tl.lineCount(); ++i) {
    const QTextLine l = tl.lineAt(i);
    if (i > 0 && room >= 0 && l.rect().bottom() > room + kFit) {
      if (!lines.last().endsWith(kEllipsis)) lines.last() = Elided(ChopSpaces(lines.last()) + kEllipsis, font, option, width);
      break;
    }
    QString part = text.mid(l.textStart(), l.textLength());
    // A wrapped line keeps its breaking space, a forced one its separator.
    if (part.endsWith(QChar::LineSeparator)) part.chop(1);
    lines << Elided(part, font, option, width);
  }
  return lines.join(QChar::LineSeparator);
}

// The lines of a register repeat the same names, notes and numbers: a text is
// measured once and its layout shared by the ops that show it alike (drawing
// leaves a layout as it is). Bounded, so that a long print stays flat.
struct MeasuredKey {
  QString text;
  QFont font;
  int align = 0, wrap = 0;
  double tab = 0, width = 0, room = 0;
  bool operator==(const MeasuredKey&) const = default;
};

size_t qHash(const MeasuredKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.font, k.align, k.wrap, k.tab, k.width, k.room);
}

using Measured = std::shared_ptr<QTextLayout>;

QCache<MeasuredKey, Measured>& MeasuredTexts() {
  thread_local QCache<MeasuredKey, Measured> cache(4000);
  // Layouts hold font engines, which must go before the application does.
  thread_local const bool cleared = (qAddPostRoutine([] { MeasuredTexts().clear(); }), true);
  Q_UNUSED(cleared);
  return cache;
}

}  // namespace

void LayOutText(Op& op) {
  QString shown = op.text;
  shown.replace(kPageMark, "99").replace(kPagesMark, "99");
  const double w = op.rect.width();
  if (op.kind == Op::Rich) {
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(MetricsDevice());
    doc->setDocumentMargin(0);
    doc->setDefaultFont(op.font);
    doc->setDefaultTextOption(op.option);
    doc->setHtml(shown);
    doc->setTextWidth(w);
    op.doc = doc;
    op.layout.reset();
    op.textHeight = doc->size().height();
  } else {
    shown.remove('\r');
    shown.replace('\n', QChar::LineSeparator);
    MeasuredKey key{shown, op.font, int(op.option.alignment()), int(op.option.wrapMode()),
                    op.option.tabStopDistance(), w, op.grows ? -1 : op.rect.height()};
    if (const Measured* known = MeasuredTexts().object(key)) {
      op.layout = *known;
    } else {
      auto tl = PlainLayout(shown, op.font, op.option, w);
      // Room of a box that does not grow: at least its first line.
      const double room = op.grows ? -1 : std::max(op.rect.height(), tl->lineCount() ? tl->lineAt(0).height() : 0.0);
      if (Overflows(*tl, w, room)) tl = PlainLayout(CutToBox(*tl, op.font, op.option, w, room), op.font, op.option, w);
      op.layout = tl;
      MeasuredTexts().insert(std::move(key), new Measured(std::move(tl)));
    }
    const auto& tl = op.layout;
    op.doc.reset();
    op.textHeight = LaidOutHeight(*tl);
  }
  double dy = 0;
  const double spare = op.rect.height() - op.textHeight;
  if (spare > 0) {
    if (op.valign & Qt::AlignVCenter) dy = spare / 2;
    else if (op.valign & Qt::AlignBottom) dy = spare;
  }
  op.origin = QPointF(op.rect.left(), op.rect.top() + dy);
}

Op DesignOp(const Item& it, const QString& shown, double width) {
  Op op;
  switch (it.kind) {
    case ItemKind::Text:
    case ItemKind::Field:
    case ItemKind::Calc:
      op.rect = TextBox(it, width);
      StyleText(it, op);
      // As designed: the box as placed, the text cut to it.
      op.grows = false;
      op.kind = Op::Text;
      op.text = shown;
      LayOutText(op);
      break;
    case ItemKind::Line:
    case ItemKind::Rect:
      ShapeOp(it, op);
      break;
    case ItemKind::Image:
      // The picture is data or a file found at print time: its box stands for it.
      op.kind = Op::Rect;
      op.rect = QRectF(Mm(it.x), Mm(it.y), Mm(it.w), Mm(it.h));
      op.penWidth = Mm(0.2);
      op.color = Qt::gray;
      op.fill = QColor(0xf0, 0xf0, 0xf0);
      break;
  }
  return op;
}

QString DocumentTitle(const Template& t) {
  return t.name.trimmed().isEmpty() ? QFileInfo(t.file).completeBaseName() : t.name.trimmed();
}

bool LayOut(const Template& t, const PipelineSet& pipes, Document& out, QString* error) {
  out.title = DocumentTitle(t);
  out.pageSize = t.pageSize;
  out.orientation = t.orientation;
  out.margins = t.margins;
  out.pages.clear();
  try {
    const PipelineSet set = Spooled(pipes);
    ReadSnapshot snapshot(set);
    Layouter l(t, set, Layouter::Mode::Keep, QDateTime::currentDateTime());
    l.keep = &out;
    l.run();
  } catch (const LayoutError& e) {
    *error = e.text;
    out.pages.clear();
    return false;
  }
  return true;
}

namespace {

bool readsPageCount(const Band& b) {
  for (const Item& it : b.items)
    for (const Piece& p : it.pieces)
      if (p.kind == Piece::Pages) return true;
  for (const auto& sub : b.subreports) {
    if (readsPageCount(sub->title) || readsPageCount(sub->detail) || readsPageCount(sub->summary)) return true;
    for (const Group& g : sub->groups)
      if (readsPageCount(g.header) || readsPageCount(g.footer)) return true;
  }
  return false;
}

bool readsPageCount(const Template& t) {
  const Section& s = t.main;
  if (readsPageCount(t.pageHeader) || readsPageCount(t.pageFooter) || readsPageCount(s.title) ||
      readsPageCount(s.detail) || readsPageCount(s.summary))
    return true;
  for (const Group& g : s.groups)
    if (readsPageCount(g.header) || readsPageCount(g.footer)) return true;
  return false;
}

}  // namespace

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
  const QDateTime printed = QDateTime::currentDateTime();
  try {
    const PipelineSet set = Spooled(pipes);
    ReadSnapshot snapshot(set);
    FirstPass first;
    int total = *pages;
    if (total < 0 && readsPageCount(t)) {
      Layouter count(t, set, Layouter::Mode::Count, printed);
      count.firstPass = &first;
      count.run();
      total = count.pages();
      if (total == 0) {
        *pages = 0;
        return StreamResult::Done;
      }
    }
    Layouter l(t, set, Layouter::Mode::Stream, printed);
    l.firstPass = &first;
    l.sink = &sink;
    l.total = total;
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

PagePainter::PagePainter(QPagedPaintDevice& device, double dpi, int fromPage, int toPage)
    : device_(device), scale_(dpi / kUnitsPerInch), from_(fromPage), to_(toPage) {}

PagePainter::~PagePainter() = default;

bool PagePainter::add(const std::vector<Op>& page, int number) {
  if (failed_) return false;
  if ((from_ > 0 && number < from_) || (to_ > 0 && number > to_)) return true;
  if (!started_) {
    started_ = true;
    p_ = std::make_unique<QPainter>();
    if (!p_->begin(&device_)) {
      failed_ = true;
      return false;
    }
    p_->setRenderHint(QPainter::Antialiasing);
    p_->setRenderHint(QPainter::TextAntialiasing);
    p_->setRenderHint(QPainter::SmoothPixmapTransform);
  } else if (!device_.newPage()) {
    failed_ = true;
    return false;
  }
  PaintPage(*p_, page, scale_);
  return true;
}

void PaintPage(QPainter& p, const std::vector<Op>& page, double scale) {
  p.save();
  p.scale(scale, scale);
  for (const Op& op : page) {
    switch (op.kind) {
      case Op::Text:
        p.setPen(op.color);
        op.layout->draw(&p, op.origin);
        break;
      case Op::Rich: {
        p.save();
        p.translate(op.origin);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, op.color);
        op.doc->documentLayout()->draw(&p, ctx);
        p.restore();
        break;
      }
      case Op::Line:
        if (op.penWidth > 0) {
          p.setPen(QPen(op.color, op.penWidth, Qt::SolidLine, Qt::FlatCap));
          p.drawLine(op.line);
        }
        break;
      case Op::Rect:
        p.setPen(op.penWidth > 0 ? QPen(op.color, op.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                 : QPen(Qt::NoPen));
        p.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
        p.drawRect(op.rect);
        p.setBrush(Qt::NoBrush);
        break;
      case Op::Image:
        p.drawImage(op.rect, op.image);
        break;
    }
  }
  p.restore();
}

bool PagePainter::finish() {
  if (failed_) return false;
  if (!started_) {
    // No page in the range: the device is still written, empty, as before.
    started_ = true;
    p_ = std::make_unique<QPainter>();
    if (!p_->begin(&device_)) return false;
  }
  return p_->end();
}

bool Paint(const Document& doc, QPagedPaintDevice& device, double dpi, int fromPage, int toPage) {
  PagePainter painter(device, dpi, fromPage, toPage);
  for (size_t i = 0; i < doc.pages.size(); ++i)
    if (!painter.add(doc.pages[i], int(i) + 1)) return false;
  return painter.finish();
}

}  // namespace plat::rpt
