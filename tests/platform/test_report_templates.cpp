// Every template of Reports/ laid out over rows whose values fill their cells:
// nothing printed over anything else or past its box, and the headings on
// every page of a long print.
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

// Per pipeline of a template, the fields it reads and how.
QHash<QString, QHash<QString, FieldUse>> Uses(const Template& t) {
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
std::unique_ptr<FullWidthRows> FillAtFullWidth(const Template& t) {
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

// A preview's and a PDF's title is what the document is, in Italian, not the
// template's file name; a template without a name keeps its file's.
TEST(ReportTemplates, EveryTemplateIsTitledByItsName) {
  const QDir dir(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = dir.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  QSet<QString> titles;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::shared_ptr<Template> t = ParseTemplate(QString::fromUtf8(f.readAll()), f.fileName());
    const QString title = DocumentTitle(*t);
    EXPECT_FALSE(t->name.isEmpty());
    EXPECT_EQ(title, t->name);
    EXPECT_FALSE(title.contains('_') || title.contains(QRegularExpression("[a-z][A-Z]"))) << title.toStdString();
    titles.insert(title);
  }
  EXPECT_GT(titles.size(), 60);  // hardly two alike
  EXPECT_EQ(DocumentTitle(*ParseTemplate(R"({"page": {"size": "A4"}})", "Reports/SenzaNome.rtm")), "SenzaNome");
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
    const auto rows = FillAtFullWidth(*t);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, rows->set, doc, &err)) << err.toStdString();
    const QStringList faults = testsupport::LayoutFaults(doc) + testsupport::MissingHeadings(doc, Headings(*t)) +
                               testsupport::BrokenHeadings(doc, Headings(*t));
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
    rendered << QString("%1 (%2 pag.)").arg(name).arg(doc.pages.size());
  }
  std::printf("Modelli provati: %s\n", qPrintable(rendered.join(", ")));
  EXPECT_EQ(rendered.size(), files.size());
}

// Values three times longer than their cells: each is cut to its box, never
// printed over its neighbour or past the page.
TEST(ReportTemplates, ValuesLongerThanTheirCellsStayInTheirBoxes) {
  const QDir dir(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = dir.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::shared_ptr<Template> t = ParseTemplate(QString::fromUtf8(f.readAll()), f.fileName());
    const QString mainPipe = t->main.pipeline.toUpper();
    const QHash<QString, QHash<QString, FieldUse>> uses = Uses(*t);
    std::vector<std::unique_ptr<FillSource>> sources;
    PipelineSet set;
    for (const QString& p : t->pipelines) {
      const QString key = p.toUpper();
      sources.push_back(std::make_unique<FillSource>(key == mainPipe ? 30 : 3, uses.value(key), 3));
      set.sources.insert(key, sources.back().get());
    }
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const QStringList faults = testsupport::LayoutFaults(doc);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " " << faults.mid(0, 8).join("\n").toStdString();
  }
}

// The values of the demonstration installation by column name, from the
// table of the demo account that has most of a pipeline's fields, else from
// every table that has the column; the longest first. A field no table has (a
// query's own alias) prints empty.
class DemoValues {
 public:
  explicit DemoValues(plat::DbConnection& c) : c_(c) {}

  QStringList tablesOf(const QString& field) {
    auto it = tables_.find(field);
    if (it != tables_.end()) return *it;
    QSqlQuery q(c_.db());
    q.prepare(
        "SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$RELATION_FIELDS a"
        " ON a.RDB$RELATION_NAME = f.RDB$RELATION_NAME AND a.RDB$FIELD_NAME = 'ACCOUNT'"
        " WHERE f.RDB$FIELD_NAME = ?");
    q.addBindValue(field);
    q.exec();
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return *tables_.insert(field, names);
  }

  // The table that has most of the fields.
  QString tableOf(const QStringList& fields) {
    QHash<QString, int> hits;
    for (const QString& f : fields)
      for (const QString& t : tablesOf(f)) ++hits[t];
    QString best;
    for (auto it = hits.cbegin(); it != hits.cend(); ++it)
      if (best.isEmpty() || it.value() > hits.value(best) || (it.value() == hits.value(best) && it.key() < best))
        best = it.key();
    return best;
  }

  QVariantList of(const QString& field, const QString& table) {
    const QStringList all = tablesOf(field);
    const QStringList from = all.contains(table) ? QStringList{table} : all;
    const QString key = field + "@" + from.join(",");
    auto it = values_.find(key);
    if (it != values_.end()) return *it;
    QVariantList values;
    for (const QString& t : from) {
      QSqlQuery q(c_.db());
      q.prepare(QString("SELECT FIRST 500 %1 FROM %2 WHERE ACCOUNT = ? AND %1 IS NOT NULL").arg(field, t));
      q.addBindValue(db::kDemoAccount);
      if (!q.exec()) continue;
      while (q.next()) {
        QVariant v = q.value(0);
        if (v.typeId() == QMetaType::QByteArray) v = QString::fromUtf8(v.toByteArray());
        if (!values.contains(v)) values << v;
      }
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const QVariant& a, const QVariant& b) { return a.toString().size() > b.toString().size(); });
    return *values_.insert(key, values.mid(0, 40));
  }

 private:
  plat::DbConnection& c_;
  QHash<QString, QStringList> tables_;
  QHash<QString, QVariantList> values_;
};

class DemoSource : public Source {
 public:
  DemoSource(int rows, DemoValues& values, QHash<QString, FieldUse> uses)
      : rows_(rows), values_(values), uses_(std::move(uses)), table_(values.tableOf(uses_.keys())) {}
  int rowCount() const override { return rows_; }
  int column(const QString& name) override {
    const QString n = name.toUpper();
    if (!names_.contains(n)) {
      names_ << n;
      columns_ << values_.of(n, table_);
    }
    return names_.indexOf(n);
  }
  QVariant value(int row, int col) const override {
    const QVariantList& vs = columns_.value(col);
    if (vs.isEmpty()) return {};
    // Groups break every 25 rows, as in the filled rows.
    if (uses_.value(names_.value(col)).group) return vs[(row / 25) % vs.size()];
    return vs[row % vs.size()];
  }
  bool reopen(const QList<QPair<QString, QVariant>>&, QString*) override { return true; }
  bool active() const override { return true; }

 private:
  int rows_;
  DemoValues& values_;
  QHash<QString, FieldUse> uses_;
  QString table_;
  QStringList names_;
  QList<QVariantList> columns_;
};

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
PipelineSet GivenOnMain(const Template& t, int rows, const QHash<QString, QVariant>& given,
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

std::shared_ptr<Template> Load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  return ParseTemplate(QString::fromUtf8(f.readAll()), f.fileName());
}

// One row of a small sheet: a name in a one-line cell, a note in a two-line box,
// a description that grows and a total below it, an amount beside them.
// A text already measured is reused only when it is shown the same way: the
// same words in another box, font, wrap or alignment are measured for it.
TEST(ReportTemplates, TheSameTextShownAnotherWayIsMeasuredForThatWay) {
  const QString words = "Eseguito al mattino con vento debole, vegetazione asciutta";
  auto op = [&](const QString& text) {
    Op o;
    o.text = text;
    o.font = QFont("DejaVu Sans");
    o.font.setPixelSize(int(Pt(7)));
    o.rect = QRectF(0, 0, Mm(120), Mm(3));
    o.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    o.grows = true;
    return o;
  };
  struct Case {
    const char* what;
    std::function<void(Op&)> change;
  };
  const Case cases[] = {
      {"narrower box", [](Op& o) { o.rect.setWidth(Mm(20)); }},
      {"box that does not grow", [](Op& o) { o.rect.setWidth(Mm(20)), o.grows = false; }},
      {"taller box", [](Op& o) { o.rect.setWidth(Mm(20)), o.grows = false, o.rect.setHeight(Mm(30)); }},
      {"no wrap", [](Op& o) { o.rect.setWidth(Mm(20)), o.option.setWrapMode(QTextOption::NoWrap); }},
      {"larger font", [](Op& o) { o.font.setPixelSize(int(Pt(40))); }},
      {"right aligned", [](Op& o) { o.option.setAlignment(Qt::AlignRight); }},
  };
  auto shown = [](const Op& o) {
    QStringList lines;
    for (int i = 0; i < o.layout->lineCount(); ++i) {
      const QTextLine l = o.layout->lineAt(i);
      lines << QString("%1@%2").arg(o.layout->text().mid(l.textStart(), l.textLength())).arg(qRound(l.naturalTextRect().left()));
    }
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = words + " (" + c.what + ")";
    Op first = op(text), again = op(text), other = op(text), alone = op(text + " ");
    c.change(other);
    c.change(alone);
    LayOutText(first);
    LayOutText(again);
    LayOutText(other);
    LayOutText(alone);
    EXPECT_EQ(again.layout, first.layout);
    EXPECT_NE(shown(other), shown(first));
    // As measured on its own: a trailing blank changes no line but the last one's end.
    QStringList expected = shown(alone);
    QStringList got = shown(other);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got.mid(0, got.size() - 1), expected.mid(0, expected.size() - 1));
    EXPECT_EQ(other.textHeight, alone.textHeight);
  }
}

TEST(ReportTemplates, ALongValueIsCutToItsBoxAndAGrowingTextPushesDownWhatIsBelow) {
  const QString sheet = R"({
 "page": {"size": "A4", "margins": 10}, "font": {"family": "DejaVu Sans", "size": 9},
 "pipeline": "dbpRighe",
 "detail": {"items": [
  {"type": "field", "field": "NOME", "x": 0, "y": 0, "w": 30},
  {"type": "field", "field": "IMPORTO", "x": 31, "y": 0, "w": 20, "align": "right"},
  {"type": "field", "field": "NOTE", "x": 52, "y": 0, "w": 40, "h": 8, "wrap": true},
  {"type": "field", "field": "DESCR", "x": 0, "y": 9, "w": 90, "stretch": true},
  {"type": "text", "text": "Totale riga", "x": 0, "y": 14, "w": 40},
  {"type": "text", "text": "a lato", "x": 150, "y": 14, "w": 30}
 ]}})";
  const std::shared_ptr<Template> t = ParseTemplate(sheet, "foglio.rtm");
  const QString longName = "AZIENDA AGRICOLA TENUTA DI MONTALCINO E POGGIO ALTO";
  const QString longNote = QString("nota ").repeated(40).trimmed();
  const QString longDescr = QString("descrizione ").repeated(40).trimmed();
  struct Case {
    QString name, note, descr;
    bool nameCut, noteCut;
  } cases[] = {
      {"VIGNETI", "breve", "corta", false, false},
      {longName, longNote, longDescr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    std::vector<std::unique_ptr<Source>> sources;
    const PipelineSet set =
        GivenOnMain(*t, 1, {{"NOME", c.name}, {"IMPORTO", "1.234,56"}, {"NOTE", c.note}, {"DESCR", c.descr}}, sources);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList faults = testsupport::LayoutFaults(doc);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    QHash<QString, const Op*> ops;
    for (const Op& op : doc.pages[0]) ops.insert(op.text, &op);
    auto printed = [&](const QString& value) {
      const Op* op = ops.value(value);
      return op && op->layout ? op->layout->text().replace(QChar::LineSeparator, '\n') : QString();
    };
    const QString name = printed(c.name), note = printed(c.note);
    const QChar ellipsis(0x2026);
    if (c.nameCut) {
      EXPECT_TRUE(name.endsWith(ellipsis)) << name.toStdString();
      EXPECT_TRUE(c.name.startsWith(name.chopped(1))) << name.toStdString();
      EXPECT_GT(name.size(), 5);
    } else {
      EXPECT_EQ(name, c.name);
    }
    EXPECT_EQ(printed("1.234,56"), "1.234,56");
    if (c.noteCut) {
      EXPECT_TRUE(note.endsWith(ellipsis)) << note.toStdString();
      EXPECT_EQ(ops.value(c.note)->layout->lineCount(), 2);
    } else {
      EXPECT_EQ(note, c.note);
    }
    // The description prints whole; the total below it follows its last line,
    // the text beside keeps its place.
    const Op* descr = ops.value(c.descr);
    const Op* total = ops.value("Totale riga");
    const Op* aside = ops.value("a lato");
    ASSERT_TRUE(descr && total && aside);
    EXPECT_EQ(printed(c.descr), c.descr);
    EXPECT_GE(total->rect.top(), descr->rect.bottom() - Mm(0.1));
    EXPECT_NEAR(aside->rect.top() - descr->rect.top(), Mm(5), 1);
  }
}

// The pages painted to a PDF as the program writes it, read back word by word.
std::vector<std::vector<testsupport::PdfWord>> Printed(const Document& doc, const QString& pdf, QString* error) {
  {
    QPdfWriter w(pdf);
    w.setResolution(int(kUnitsPerInch));
    w.setPageLayout(QPageLayout(doc.pageSize, doc.orientation, QMarginsF(0, 0, 0, 0)));
    if (!Paint(doc, w, kUnitsPerInch, 0, 0)) {
      *error = "PDF non scritto";
      return {};
    }
  }
  return testsupport::PdfWords(pdf, error);
}

class ReportPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    const QString data = dir->filePath("data");
    QDir().mkpath(data);
    testsupport::CopyTemplate(*dir, "comuni.fdb", "data/COMUNI.FDB");
    const QString ini = dir->filePath("config/solvarta.ini");
    db::MakeDemo(data, ini);
    InstallConfig cfg;
    cfg.dataFolder = data;
    conn = new plat::DbConnection("demo");
    testsupport::ConnectLocal(*conn, cfg.demoMainDbPath());
  }
  static void TearDownTestSuite() {
    delete conn;
    delete dir;
  }
  static QTemporaryDir* dir;
  static plat::DbConnection* conn;
};
QTemporaryDir* ReportPdf::dir = nullptr;
plat::DbConnection* ReportPdf::conn = nullptr;

TEST_F(ReportPdf, EveryTemplateOnDemoDataAndOnFullTextsReadsCleanInItsPdf) {
  const QDir reports(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = reports.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  DemoValues demo(*conn);
  // PDF_KEEP names a folder that keeps the PDFs to look at.
  const QString keep = qEnvironmentVariable("PDF_KEEP");
  QStringList rendered;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    std::shared_ptr<Template> t;
    try {
      t = Load(reports.filePath(name));
    } catch (const ParseError& e) {
      ADD_FAILURE() << e.text.toStdString();
      continue;
    }
    ASSERT_TRUE(t);
    const QString mainPipe = t->main.pipeline.toUpper();
    const QHash<QString, QHash<QString, FieldUse>> uses = Uses(*t);
    for (const bool full : {false, true}) {
      const QString run = full ? "testi pieni" : "dati demo";
      SCOPED_TRACE(run.toStdString());
      std::vector<std::unique_ptr<Source>> sources;
      PipelineSet set;
      for (const QString& p : t->pipelines) {
        const QString key = p.toUpper();
        const int rows = key == mainPipe ? 60 : 4;
        if (full)
          sources.push_back(std::make_unique<FillSource>(rows, uses.value(key)));
        else
          sources.push_back(std::make_unique<DemoSource>(rows, demo, uses.value(key)));
        set.sources.insert(key, sources.back().get());
      }
      Document doc;
      QString err;
      ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
      const QString pdf = keep.isEmpty() ? dir->filePath("stampa.pdf")
                                         : QDir(keep).filePath(QFileInfo(name).completeBaseName() +
                                                               (full ? "-pieni.pdf" : "-demo.pdf"));
      const auto words = Printed(doc, pdf, &err);
      ASSERT_FALSE(words.empty()) << err.toStdString();
      const QStringList faults = testsupport::PdfFaults(doc, words, Headings(*t));
      EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
      rendered << QString("%1 %2 (%3 pag.)").arg(name, run).arg(doc.pages.size());
    }
  }
  std::printf("Modelli stampati in PDF: %s\n", qPrintable(rendered.join(", ")));
  EXPECT_EQ(rendered.size(), 2 * files.size());
}

// A PDF is written a page at a time, each page dropped once written: every
// template must read word for word, in the same places and with the same
// "page N of M", as the PDF painted from its whole laid-out document.
TEST_F(ReportPdf, EveryTemplateStreamedReadsAsItsWholeDocument) {
  const QDir reports(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = reports.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  // The clock may turn between the two prints.
  static const QRegularExpression clock("^\\d\\d:\\d\\d$");
  auto same = [](const std::vector<testsupport::PdfWord>& a, const std::vector<testsupport::PdfWord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].text.contains(clock) && b[i].text.contains(clock)) continue;
      if (a[i].text != b[i].text || a[i].box != b[i].box) return false;
    }
    return true;
  };
  int multiPage = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const std::shared_ptr<Template> t = Load(reports.filePath(name));
    ASSERT_TRUE(t);
    const auto rows = FillAtFullWidth(*t);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, rows->set, doc, &err)) << err.toStdString();
    const auto whole = Printed(doc, dir->filePath("intera.pdf"), &err);
    ASSERT_FALSE(whole.empty()) << err.toStdString();

    const QString streamedPdf = dir->filePath("a-pagine.pdf");
    int pages = -1;
    {
      QPdfWriter w(streamedPdf);
      w.setResolution(int(kUnitsPerInch));
      w.setPageLayout(QPageLayout(t->pageSize, t->orientation, QMarginsF(0, 0, 0, 0)));
      PagePainter painter(w, kUnitsPerInch, 0, 0);
      std::vector<int> numbers;
      const StreamResult r = LayOutPages(
          *t, rows->set,
          [&](std::vector<Op>& page, int number) {
            numbers.push_back(number);
            return painter.add(page, number);
          },
          &pages, &err);
      ASSERT_EQ(int(r), int(StreamResult::Done)) << err.toStdString();
      ASSERT_TRUE(painter.finish());
      std::vector<int> expected(doc.pages.size());
      std::iota(expected.begin(), expected.end(), 1);
      EXPECT_EQ(numbers, expected);
    }
    EXPECT_EQ(pages, int(doc.pages.size()));
    const auto streamed = testsupport::PdfWords(streamedPdf, &err);
    ASSERT_EQ(streamed.size(), whole.size()) << err.toStdString();
    for (size_t p = 0; p < whole.size(); ++p) EXPECT_TRUE(same(whole[p], streamed[p])) << "pagina " << p + 1;
    if (doc.pages.size() > 1) ++multiPage;
  }
  EXPECT_GT(multiPage, 20);
}

// A note of 1 000 characters, a product name of its column's 128, a treatment
// with no weather: the register prints each within its cell and loses no word.
TEST_F(ReportPdf, RegisterPrintsLongNotesAndNamesWholeAndWithinTheirCells) {
  auto tokens = [](const QString& stem, int chars) {
    QStringList out;
    while ((out.join(' ') + " " + stem + "000").size() <= chars) out << stem + QString("%1").arg(out.size(), 3, 10, QChar('0'));
    return out;
  };
  const QStringList note = tokens("nota", 1000), product = tokens("rame", 128);
  ASSERT_GT(note.join(' ').size(), 990);
  ASSERT_GT(product.join(' ').size(), 120);
  const int rows = 4;
  for (const char* name : {"Qdc.rtm", "QdcFertilizzanti.rtm", "QdcRame.rtm"}) {
    SCOPED_TRACE(name);
    const std::shared_ptr<Template> t = Load(SOLVARTA_SOURCE_DIR "/Reports/" + QString(name));
    ASSERT_TRUE(t);
    std::vector<std::unique_ptr<Source>> sources;
    const PipelineSet set = GivenOnMain(*t, rows,
                                        {{"OPERATORE_IDS", note.join(' ')},
                                         {"PRODOTTO", product.join(' ')},
                                         {"CONDIZIONI_CLIMA", QVariant()}},
                                        sources);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const auto words = Printed(doc, dir->filePath("registro.pdf"), &err);
    ASSERT_FALSE(words.empty()) << err.toStdString();
    const QStringList faults = testsupport::PdfFaults(doc, words, Headings(*t));
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
    QHash<QString, int> printed;
    for (const auto& page : words)
      for (const testsupport::PdfWord& w : page) ++printed[w.text];
    QStringList lost;
    for (const QString& w : note + product)
      if (printed.value(w) != rows) lost << QString("%1 (%2 volte)").arg(w).arg(printed.value(w));
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
  }
}

// Names as long as their columns hold (and a plain place name longer than its
// cell): each prints within its cell, on as many lines as it takes, whole.
TEST_F(ReportPdf, NamesAsLongAsTheirColumnsPrintWholeAndWithinTheirCells) {
  auto tokens = [](const QString& stem, int chars) {
    QStringList out;
    while ((out.join(' ') + " " + stem + "000").size() <= chars) out << stem + QString("%1").arg(out.size(), 3, 10, QChar('0'));
    return out.join(' ');
  };
  struct Case {
    const char* templ;
    QHash<QString, QString> names;  // by field
    QString group;                  // printed in the group's header and footer
  };
  const Case cases[] = {
      {"Superfici.rtm", {{"NOME_LUOGO", "VIGNETI DI MONTALCINO"}, {"NOME_AZIENDA", "CANTINA ROSSI SS"}}, ""},
      {"Superfici.rtm",
       {{"NOME_AZIENDA", tokens("az", 16)},
        {"NOME_LUOGO", tokens("luogo", 128)},
        {"NOME_PODERE", tokens("podere", 128)},
        {"NOME_APZ", tokens("apz", 128)},
        {"NOME_VARIETA", tokens("varieta", 128)},
        {"FOGLI", tokens("fg", 64)},
        {"NOME_COLTURA", tokens("coltura", 128)}},
       "NOME_COLTURA"},
  };
  const int rows = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.value("NOME_LUOGO").toStdString());
    const std::shared_ptr<Template> t = Load(SOLVARTA_SOURCE_DIR "/Reports/" + QString(c.templ));
    ASSERT_TRUE(t);
    QHash<QString, QVariant> given;
    for (auto it = c.names.cbegin(); it != c.names.cend(); ++it) given.insert(it.key(), it.value());
    std::vector<std::unique_ptr<Source>> sources;
    const PipelineSet set = GivenOnMain(*t, rows, given, sources);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const QString keep = qEnvironmentVariable("PDF_KEEP");
    const QString pdf = keep.isEmpty() ? dir->filePath("nomi.pdf")
                                       : QDir(keep).filePath(QString("nomi-%1.pdf").arg(&c - cases));
    const auto words = Printed(doc, pdf, &err);
    ASSERT_FALSE(words.empty()) << err.toStdString();
    const QStringList faults = testsupport::PdfFaults(doc, words, Headings(*t));
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
    QHash<QString, int> printed;
    for (const auto& page : words)
      for (const testsupport::PdfWord& w : page) ++printed[w.text];
    QStringList lost;
    for (auto it = c.names.cbegin(); it != c.names.cend(); ++it)
      for (const QString& w : it.value().split(' ')) {
        const int times = it.key() == c.group ? 2 : rows;  // one group: its header and footer
        if (printed.value(w) < times) lost << QString("%1 (%2 volte)").arg(w).arg(printed.value(w));
      }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
  }
}

}  // namespace
