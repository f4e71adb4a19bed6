// Every template of Reports/ laid out over rows whose values fill their cells:
// nothing printed over anything else or past its box, and the headings on
// every page of a long print.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <cmath>

#include "PageCheck.h"
#include "Report.h"
#include "ReportEngine.h"

using namespace plat::rpt;

namespace {

bool IsNumberFormat(const QString& f) { return !f.isEmpty() && (f.contains('0') || f.contains('#')); }
bool IsDateFormat(const QString& f) { return f.contains("yy") || f.contains("dd") || f.contains("hh"); }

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
  FillSource(int rows, QHash<QString, FieldUse> uses) : rows_(rows), uses_(std::move(uses)) {}
  int rowCount() const override { return rows_; }
  int column(const QString& name) override {
    const QString n = name.toUpper();
    if (!names_.contains(n)) names_ << n;
    return names_.indexOf(n);
  }
  QVariant value(int row, int col) const override {
    const FieldUse u = uses_.value(names_.value(col));
    // Groups break every 25 rows.
    if (u.group) return QString("Gruppo %1").arg(row / 25 + 1);
    if (IsDateFormat(u.format)) return QDateTime(QDate(2026, 12, 28), QTime(23, 58));
    const double w = u.width < 0 ? -1 : u.width;
    const QFontMetricsF fm(u.font, MetricsDevice());
    if (IsNumberFormat(u.format)) {
      // 8,88 / 88,88 / 888,88 ... as long as the formatted value fits.
      double v = 8.88;
      while (v < 1e9 && (w < 0 || fm.horizontalAdvance(plat::FormatReportValue(v * 10 + 8, u.format)) <= w))
        v = v * 10 + 8;
      // A summed field leaves room for its totals.
      return w < 0 ? 1234.5 : u.summed ? std::floor(v / 1000) + 0.88 : v;
    }
    if (w < 0) return QString("Testo di prova");
    static const QStringList words = {"Vigneto", "Sangiovese", "Trattamento", "PERONOSPORA", "Ossicloruro",
                                      "Podere", "Nord", "rame", "zolfo", "bagnabile"};
    QString s;
    // Forty letters stand for the longest name a column holds on one line.
    const double limit = u.wraps ? 3 * w : std::min(w, fm.horizontalAdvance(QString(40, 'e')));
    for (int i = row % words.size();; ++i) {
      const QString next = s.isEmpty() ? words[i % words.size()] : s + " " + words[i % words.size()];
      if (fm.horizontalAdvance(next) > limit) break;
      s = next;
    }
    return s.isEmpty() ? QString("W") : s;
  }
  bool reopen(const QList<QPair<QString, QVariant>>&, QString*) override { return true; }
  bool active() const override { return true; }

 private:
  int rows_;
  QHash<QString, FieldUse> uses_;
  QStringList names_;
};

void Collect(const Band& b, QHash<QString, QHash<QString, FieldUse>>& out, const QString& pipe) {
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

// Column headings in the bands that head the rows (page header, title, the
// report's group headers): texts without fields standing in a row of at least
// three; a lone text of the title, as a block of the company's data, prints once.
QStringList Headings(const Template& t) {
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

TEST(ReportTemplates, RowsThatFillTheirCellsPrintApartAndUnderHeadings) {
  const QDir dir(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = dir.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  QStringList rendered;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::shared_ptr<Template> t;
    try {
      t = ParseTemplate(QString::fromUtf8(f.readAll()), f.fileName());
    } catch (const ParseError& e) {
      ADD_FAILURE() << e.text.toStdString();
      continue;
    }
    QHash<QString, QHash<QString, FieldUse>> uses;
    const QString mainPipe = t->main.pipeline.toUpper();
    for (const Group& g : t->main.groups) uses[mainPipe][g.field.toUpper()].group = true;
    Band top;
    top.present = true;
    top.items = t->main.detail.items + t->main.title.items + t->main.summary.items + t->pageHeader.items +
                t->pageFooter.items;
    top.subreports = t->main.detail.subreports;
    for (const auto& b : {&t->main.title, &t->main.summary})
      top.subreports.insert(top.subreports.end(), b->subreports.begin(), b->subreports.end());
    for (const Group& g : t->main.groups) top.items += g.header.items + g.footer.items;
    Collect(top, uses, mainPipe);

    std::vector<std::unique_ptr<FillSource>> sources;
    PipelineSet set;
    for (const QString& p : t->pipelines) {
      const QString key = p.toUpper();
      sources.push_back(std::make_unique<FillSource>(key == mainPipe ? 60 : 4, uses.value(key)));
      set.sources.insert(key, sources.back().get());
    }
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const QStringList faults = testsupport::LayoutFaults(doc) + testsupport::MissingHeadings(doc, Headings(*t));
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
    rendered << QString("%1 (%2 pag.)").arg(name).arg(doc.pages.size());
  }
  std::printf("Modelli provati: %s\n", qPrintable(rendered.join(", ")));
  EXPECT_EQ(rendered.size(), files.size());
}

}  // namespace
