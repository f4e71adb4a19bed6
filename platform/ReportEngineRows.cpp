// Reading a section's rows: its pipeline's source, the columns its bands ask
// for, where its groups start and end, and the calculated items' values.
#include <QRegularExpression>
#include <QTime>

#include "DbQuery.h"
#include "ReportEngine.h"
#include "ReportEngineLayout.h"
#include "ReportSources.h"

namespace plat::rpt {

namespace {

// Hours kept as text "h:mm" (a crew's day, all persons together).
QRegularExpressionMatch HoursText(const QVariant& v) {
  // Hours may have any number of digits, minutes need two and stop at 59: "31:30" and "7:05"
  // match, "7:5" and "7:60" do not.
  static const QRegularExpression hm("^\\s*(\\d+):([0-5]\\d)\\s*$");
  // The empty match returned here has no match, so only strings are ever read as hours.
  if (v.typeId() != QMetaType::QString) return {};
  return hm.match(v.toString());
}

// A calculated item's running value over the rows it is given.
struct CalcAcc {
  // Rows when the item has no field, otherwise values that are not null; Avg divides by it.
  qlonglong count = 0;
  // Holds seconds for times and hours, plain numbers otherwise.
  double sum = 0;
  QVariant best;
  // Times of day or hours "h:mm" summed are a duration: hours past 24 are kept ("31:30").
  bool times = false;
  // A calculation without a field counts rows.
  void add(const Item& it, bool hasField, const QVariant& v) {
    if (!hasField) {
      ++count;
      return;
    }
    // Nulls do not weigh on an average: 4, null and 8 give 12 / 2 = 6.
    if (v.isNull()) return;
    ++count;
    if (it.fn == CalcFn::Sum && v.typeId() == QMetaType::QTime) {
      times = true;
      sum += QTime(0, 0).secsTo(v.toTime());
    } else if (const auto hm = HoursText(v); it.fn == CalcFn::Sum && hm.hasMatch()) {
      times = true;
      // In seconds like the times above: "31:30" adds 111600 + 1800 = 113400.
      sum += hm.captured(1).toLongLong() * 3600 + hm.captured(2).toInt() * 60;
    } else if (it.fn == CalcFn::Sum || it.fn == CalcFn::Avg) {
      sum += v.toDouble();
    } else if (it.fn == CalcFn::Min || it.fn == CalcFn::Max) {
      const auto ord = QVariant::compare(v, best);
      // The first value is taken whatever its comparison with the still null best gave.
      if (best.isNull() || (it.fn == CalcFn::Min ? ord == QPartialOrdering::Less : ord == QPartialOrdering::Greater))
        best = v;
    }
  }
  QVariant result(CalcFn fn) const {
    switch (fn) {
      case CalcFn::Count: return count;
      case CalcFn::Sum:
        if (times) {
          // Seconds left over are dropped: 113400 is 1890 minutes, printed "31:30".
          const qlonglong minutes = qRound64(sum) / 60;
          return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
        }
        return sum;
      // Without values an average is null, which also avoids dividing by zero, while a sum is 0.
      case CalcFn::Avg: return count ? QVariant(sum / count) : QVariant();
      default: return best;
    }
  }
};

bool sameValue(const QVariant& a, const QVariant& b) {
  const bool na = a.isNull(), nb = b.isNull();
  // Rows that both have null belong to one group; null next to a value starts a new one.
  if (na || nb) return na == nb;
  return a == b;
}

// The column a calculated item reads, -1 when it counts rows.
int calcColumn(const Item& it, const Ctx& c) { return it.field.isEmpty() ? -1 : c.cols.value(it.field.toUpper(), -1); }

}  // namespace

// The calculated items laid out with the main rows, summed on the way
// through a source that cannot go back for them.
struct Rows::Running {
  const Item* it;
  CalcAcc acc;
  // First row of the range being summed; together with the item it is the key of the total in
  // totals_.
  int from = 0;
};

// Takes a source already met, then one supplied ready-made, then wraps a query, a streamed one
// before a plain one; a sample is the last resort if allowed. The result is remembered, so a name
// gives the same pointer each time, which openSub relies on when it compares sources.
Source* Rows::source(const QString& name) {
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
  // owned_ keeps the object alive as long as Rows, so the plain pointers in sources_ and in a Ctx
  // stay valid.
  owned_.push_back(std::move(s));
  sources_.insert(key, raw);
  return raw;
}

void Rows::open(Ctx& c, const Section& s, Ctx* parent) {
  c.sec = &s;
  c.parent = parent;
  // A new number per opening keeps calc from reusing a sub-report's values from an earlier master
  // row.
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
    // Keys are upper case because Ctx::value and calcColumn look fields up that way.
    c.cols.insert(f.toUpper(), col);
  }
  const int G = s.groups.size();
  if (forward && firstPass_ && firstPass_->done) {
    // The count's layout has read it through already, in the same snapshot.
    c.n = firstPass_->n;
    c.change = firstPass_->change;
    // Totals are keyed by the item's address, so both layouts must work on the same Template
    // object.
    totals_ = firstPass_->totals;
    setGroupRanges(c, G);
    return;
  }
  std::vector<Running> running;
  if (forward) running = runningCalcs(s);
  c.change.clear();
  c.n = 0;
  for (int i = 0; c.src->reach(i); ++i) {
    c.n = i + 1;
    // The first row opens each group, hence level 0 without comparing.
    const int level = i == 0 ? 0 : changeAt(c, i);
    c.change.push_back(level);
    for (Running& r : running) {
      const int L = r.it->level;
      // A change at the item's level or further out ends its range, so the total is stored before
      // row i is added to a new one. Items with a negative level run on to the end.
      if (L >= 0 && L < G && i > 0 && level <= L) {
        totals_.insert({r.it, r.from}, r.acc.result(r.it->fn));
        r.acc = {};
        r.from = i;
      }
      const int col = calcColumn(*r.it, c);
      r.acc.add(*r.it, col >= 0, col >= 0 ? c.src->value(i, col) : QVariant());
    }
  }
  if (forward) {
    for (Running& r : running)
      if (c.n > 0 && r.it->level < G) totals_.insert({r.it, r.from}, r.acc.result(r.it->fn));
    c.src->rewind();
    if (firstPass_) *firstPass_ = {true, c.n, c.change, totals_};
  }
  setGroupRanges(c, G);
}

void Rows::openSub(Ctx& c, const Section& s, Ctx& master, int row) {
  Source* src = source(s.pipeline);
  // The whole chain of parents is checked, since reopening a source that an outer walk is still
  // reading would change its rows under it.
  for (Ctx* a = &master; a; a = a->parent)
    if (a->src == src)
      throw LayoutError{QString("la sotto-stampa %1 legge la pipeline \"%2\" della stampa che la contiene")
                            .arg(s.where, s.pipeline)};
  if (!s.params.isEmpty()) {
    QList<QPair<QString, QVariant>> values;
    // Master fields are read at the given row; with row -1 the parameters get empty values.
    for (const auto& p : s.params) values.append({p.first, master.value(row, p.second)});
    QString err;
    if (!src->reopen(values, &err))
      throw LayoutError{QString("la pipeline \"%1\" non si apre: %2").arg(s.pipeline, err)};
  }
  open(c, s, &master);
}

// Ranges are half open, the end being one past the last row. With one group and change {0, 1, 0},
// the starts are 0, 0, 2 and the ends 2, 2, 3.
void Rows::setGroupRanges(Ctx& c, int G) {
  c.gStart.assign(G, std::vector<int>(c.n));
  c.gEnd.assign(G, std::vector<int>(c.n));
  for (int g = 0; g < G; ++g) {
    // A change further out also ends the inner groups, hence <=. Starts are copied from the row
    // before, ends from the row after, so the second loop runs backwards.
    for (int i = 0; i < c.n; ++i) c.gStart[g][i] = (i == 0 || c.change[i] <= g) ? i : c.gStart[g][i - 1];
    for (int i = c.n - 1; i >= 0; --i) c.gEnd[g][i] = (i == c.n - 1 || c.change[i + 1] <= g) ? i + 1 : c.gEnd[g][i + 1];
  }
}

int Rows::changeAt(const Ctx& c, int i) {
  const QList<Group>& groups = c.sec->groups;
  for (int g = 0; g < groups.size(); ++g)
    if (!sameValue(c.value(i, groups[g].field), c.value(i - 1, groups[g].field))) return g;
  // No field differs: one past the innermost level, so walk closes and opens nothing.
  return int(groups.size());
}

std::vector<Rows::Running> Rows::runningCalcs(const Section& s) const {
  std::vector<Running> out;
  auto add = [&](const Band& b) {
    if (!b.present) return false;
    for (const Item& it : b.items)
      if (it.kind == ItemKind::Calc) out.push_back({&it, {}, 0});
    // False lets AnyBand go on to the next band instead of stopping at this one.
    return false;
  };
  AnyBand(s, add);
  // Page header and footer belong to the template, not the section, but their items are summed
  // over the main rows too.
  add(t_.pageHeader);
  add(t_.pageFooter);
  return out;
}

QVariant Rows::calc(const Item& it, const Ctx& c, int row) {
  int from = 0, to = c.n;
  if (it.level >= 0) {
    if (row < 0 || row >= c.n || it.level >= int(c.gStart.size())) {
      // No group to read: an empty range gives 0 for Count and Sum and null for the others.
      from = to = 0;
    } else {
      from = c.gStart[it.level][row];
      to = c.gEnd[it.level][row];
    }
  }
  // These totals were gathered in open. An empty range has none and falls through to calcRange,
  // which then reads no row.
  if (c.src && c.src->forwardOnly() && from < to) return totals_.value({&it, from});
  // A header repeated on every page of a long group would sum it again on each.
  CalcMemo& memo = calcs_[&it];
  // A fresh memo has serial 0, which no opened Ctx has, as open counts from 1.
  if (memo.serial == c.serial && memo.from == from && memo.to == to) return memo.value;
  memo = {c.serial, from, to, calcRange(it, c, from, to)};
  return memo.value;
}

QVariant Rows::calcRange(const Item& it, const Ctx& c, int from, int to) {
  const int col = calcColumn(it, c);
  CalcAcc acc;
  for (int r = from; r < to; ++r) acc.add(it, col >= 0, col >= 0 ? c.src->value(r, col) : QVariant());
  return acc.result(it.fn);
}

}  // namespace plat::rpt
