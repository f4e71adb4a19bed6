#pragma once
// The templates of Reports/ over rows made up to fill their cells: the
// sources that fill each field at full width or give chosen values, and the
// column headings a long print repeats on every page.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QSet>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <numeric>

#include "Installation.h"
#include "PageCheck.h"
#include "Report.h"
#include "ReportEngine.h"
#include "Schema.h"
#include "TestData.h"

namespace report_templates_test {

using namespace plat::rpt;

inline bool IsNumberFormat(const QString& f) { return !f.isEmpty() && (f.contains('0') || f.contains('#')); }
inline bool IsDateFormat(const QString& f) { return f.contains("yy") || f.contains("dd") || f.contains("hh"); }

// Per field of a pipeline: the narrowest cell it prints in alone, its format,
// whether any of its cells wraps.
struct FieldUse {
  double width = -1;  // -1: only inside longer texts
  QString format;
  QFont font;
  bool wraps = false;
  bool group = false;
  bool summed = false;
};

// Rows made up to fill each cell: a text as wide as its narrowest single-line
// cell (three times that when it wraps), a number of as many digits as fit.
class FillSource : public Source {
 public:
  // over > 1: every value that many times longer than its cell holds.
  FillSource(int rows, QHash<QString, FieldUse> uses, int over = 1)
      : rows_(rows), uses_(std::move(uses)), over_(over) {}
  int rowCount() const override { return rows_; }
  int column(const QString& name) override {
    const QString n = name.toUpper();
    if (!names_.contains(n)) names_ << n;
    return names_.indexOf(n);
  }
  QVariant value(int row, int col) const override {
    const FieldUse u = uses_.value(names_.value(col));
    const QFontMetricsF fm(u.font, MetricsDevice());
    // Groups break every 25 rows.
    const QString group = QString("Gruppo %1").arg(row / 25 + 1);
    if (u.group) return over_ > 1 ? group + " " + words(row, fm, over_ * Mm(40)) : group;
    if (IsDateFormat(u.format)) return QDateTime(QDate(2026, 12, 28), QTime(23, 58));
    const double w = u.width < 0 ? -1 : u.width;
    if (IsNumberFormat(u.format)) {
      // 8,88 / 88,88 / 888,88 ... as long as the formatted value fits.
      double v = 8.88;
      while (v < 1e9 && (w < 0 || fm.horizontalAdvance(plat::FormatReportValue(v * 10 + 8, u.format)) <= w))
        v = v * 10 + 8;
      if (over_ > 1) return v * std::pow(10.0, over_);
      // A summed field leaves room for its totals.
      return w < 0 ? 1234.5 : u.summed ? std::floor(v / 1000) + 0.88 : v;
    }
    if (w < 0) return over_ > 1 ? words(row, fm, over_ * Mm(40)) : QString("Testo di prova");
    // Forty letters stand for the longest name a column holds on one line.
    const double full = u.wraps ? 3 * w : std::min(w, fm.horizontalAdvance(QString(40, 'e')));
    return words(row, fm, over_ > 1 ? over_ * (u.wraps ? 3 * w : w) : full);
  }
  bool reopen(const QList<QPair<QString, QVariant>>&, QString*) override { return true; }
  bool active() const override { return true; }

 private:
  int rows_;
  QHash<QString, FieldUse> uses_;
  int over_;
  QStringList names_;

  static QString words(int row, const QFontMetricsF& fm, double limit) {
    static const QStringList words = {"Vigneto", "Sangiovese", "Trattamento", "PERONOSPORA", "Ossicloruro",
                                      "Podere", "Nord", "rame", "zolfo", "bagnabile"};
    QString s;
    for (int i = row % words.size();; ++i) {
      const QString next = s.isEmpty() ? words[i % words.size()] : s + " " + words[i % words.size()];
      if (fm.horizontalAdvance(next) > limit) break;
      s = next;
    }
    return s.isEmpty() ? QString("W") : s;
  }
};

inline void Collect(const Band& b, QHash<QString, QHash<QString, FieldUse>>& out, const QString& pipe) {
  if (!b.present) return;
  for (const Item& it : b.items) {
    if (it.kind != ItemKind::Field && it.kind != ItemKind::Text && it.kind != ItemKind::Calc) continue;
    QStringList fields;
    for (const Piece& p : it.pieces)
      if (p.kind == Piece::Field) fields << p.text.toUpper();
    const bool alone = it.kind == ItemKind::Field || (it.pieces.size() == 1 && fields.size() == 1);
    for (const QString& f : fields) {
      FieldUse& u = out[pipe][f];
      const Piece* piece = nullptr;
      for (const Piece& p : it.pieces)
        if (p.kind == Piece::Field && p.text.toUpper() == f) piece = &p;
      if (!piece->format.isEmpty()) u.format = piece->format;
      if (alone && it.w >= 0) {
        const double w = Mm(it.w);
        if (u.width < 0 || (!it.wrap && w < u.width) || (u.wraps && !it.wrap)) {
          u.width = w;
          u.font = it.font;
          u.wraps = it.wrap;
        }
      } else if (u.width < 0) {
        u.font = it.font;
      }
    }
    if (it.kind == ItemKind::Calc && !it.field.isEmpty()) {
      FieldUse& u = out[pipe][it.field.toUpper()];
      if (u.format.isEmpty()) u.format = it.format.isEmpty() ? "0" : it.format;
      u.summed = true;
    }
  }
  for (const auto& s : b.subreports) {
    for (const Group& g : s->groups) out[s->pipeline.toUpper()][g.field.toUpper()].group = true;
    Collect(s->title, out, s->pipeline.toUpper());
    Collect(s->detail, out, s->pipeline.toUpper());
    Collect(s->summary, out, s->pipeline.toUpper());
    for (const Group& g : s->groups) {
      Collect(g.header, out, s->pipeline.toUpper());
      Collect(g.footer, out, s->pipeline.toUpper());
    }
  }
}

// Per pipeline of a template, the fields it reads and how.
inline QHash<QString, QHash<QString, FieldUse>> Uses(const Template& t) {
  QHash<QString, QHash<QString, FieldUse>> uses;
  const QString mainPipe = t.main.pipeline.toUpper();
  for (const Group& g : t.main.groups) uses[mainPipe][g.field.toUpper()].group = true;
  Band top;
  top.present = true;
  top.items = t.main.detail.items + t.main.title.items + t.main.summary.items + t.pageHeader.items +
              t.pageFooter.items;
  top.subreports = t.main.detail.subreports;
  for (const auto& b : {&t.main.title, &t.main.summary})
    top.subreports.insert(top.subreports.end(), b->subreports.begin(), b->subreports.end());
  for (const Group& g : t.main.groups) top.items += g.header.items + g.footer.items;
  Collect(top, uses, mainPipe);
  return uses;
}

// Every pipeline of a template over rows that fill its fields at full width:
// 60 rows for the main one, 4 for the others.
struct FullWidthRows {
  std::vector<std::unique_ptr<FillSource>> sources;
  PipelineSet set;
};
inline std::unique_ptr<FullWidthRows> FillAtFullWidth(const Template& t) {
  auto rows = std::make_unique<FullWidthRows>();
  const QString mainPipe = t.main.pipeline.toUpper();
  const QHash<QString, QHash<QString, FieldUse>> uses = Uses(t);
  for (const QString& p : t.pipelines) {
    const QString key = p.toUpper();
    rows->sources.push_back(std::make_unique<FillSource>(key == mainPipe ? 60 : 4, uses.value(key)));
    rows->set.sources.insert(key, rows->sources.back().get());
  }
  return rows;
}

// Column headings in the bands that head the rows (page header, title, the
// report's group headers): texts without fields standing in a row of at least
// three; a lone text of the title, as a block of the company's data, prints once.
inline QStringList Headings(const Template& t) {
  QStringList out;
  QList<const Band*> bands = {&t.pageHeader, &t.main.title};
  for (const Group& g : t.main.groups) bands << &g.header;
  for (const Band* b : bands) {
    if (!b->present) continue;
    QHash<double, QStringList> rows;
    for (const Item& it : b->items) {
      if (it.kind != ItemKind::Text || it.pieces.size() != 1 || it.pieces[0].kind != Piece::Literal) continue;
      if (!it.pieces[0].text.trimmed().isEmpty()) rows[it.y] << it.pieces[0].text;
    }
    for (const QStringList& row : rows)
      if (row.size() >= 3) out << row;
  }
  return out;
}

// Some fields of a pipeline given, the others filled.
class GivenSource : public FillSource {
 public:
  GivenSource(int rows, QHash<QString, FieldUse> uses, QHash<QString, QVariant> given)
      : FillSource(rows, std::move(uses)), given_(std::move(given)) {}
  int column(const QString& name) override {
    const int c = FillSource::column(name);
    while (byCol_.size() <= c) byCol_ << QString();
    byCol_[c] = name.toUpper();
    return c;
  }
  QVariant value(int row, int col) const override {
    const QString n = byCol_.value(col);
    return given_.contains(n) ? given_.value(n) : FillSource::value(row, col);
  }

 private:
  QHash<QString, QVariant> given_;
  QStringList byCol_;
};

// The template's pipelines: its main one gives these values on every row,
// the others four filled rows; sources keeps them alive.
inline PipelineSet GivenOnMain(const Template& t, int rows, const QHash<QString, QVariant>& given,
                        std::vector<std::unique_ptr<Source>>& sources) {
  const QHash<QString, QHash<QString, FieldUse>> uses = Uses(t);
  const QString mainPipe = t.main.pipeline.toUpper();
  PipelineSet set;
  for (const QString& p : t.pipelines) {
    const QString key = p.toUpper();
    if (key == mainPipe)
      sources.push_back(std::make_unique<GivenSource>(rows, uses.value(key), given));
    else
      sources.push_back(std::make_unique<FillSource>(4, uses.value(key)));
    set.sources.insert(key, sources.back().get());
  }
  return set;
}

inline std::shared_ptr<Template> Load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  return ParseTemplate(QString::fromUtf8(f.readAll()), f.fileName());
}

}  // namespace report_templates_test
