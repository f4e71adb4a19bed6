// Every template of Reports/ laid out over rows whose values fill their cells:
// titled by its name, nothing printed over anything else or past its box, and
// a text measured again when it is shown another way.
#include "ReportEngine.h"
#include "ReportEngineLayout.h"
#include "ReportTemplatesFixture.h"

using namespace plat::rpt;
using namespace report_templates_test;

namespace {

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

// A word wider than its column prints smaller, whole, before it is broken; an
// e-mail address or a code shrinks further and is never broken; words that fit
// keep their size and wrap between words.
TEST(ReportTemplates, AWordWiderThanItsColumnShrinksBeforeItBreaks) {
  const QString sheet = R"({
 "page": {"size": "A4", "margins": 10}, "font": {"family": "DejaVu Sans", "size": 7},
 "pipeline": "dbpRighe",
 "detail": {"items": [
  {"type": "field", "field": "FASE", "x": 0, "y": 0, "w": 17, "stretch": true},
  {"type": "field", "field": "EMAIL", "x": 20, "y": 0, "w": 30, "stretch": true}
 ]}})";
  const std::shared_ptr<Template> t = ParseTemplate(sheet, "foglio.rtm");
  const int px = qRound(Pt(7));
  struct Case {
    QString fase, email;
    QStringList faseLines;  // empty: broken inside a word
    QStringList emailLines;
    double faseMin, emailMin;  // the smallest share of the size a word prints at
  } cases[] = {
      {"in fiore", "uve@cantina.example", {"in fiore"}, {"uve@cantina.example"}, 1.0, 1.0},
      {"GERMOGLIAMENTO", "conferimenti@cantsoc.example.com", {"GERMOGLIAMENTO"}, {"conferimenti@cantsoc.example.com"},
       0.7, 0.5},
      {"inizio GERMOGLIAMENTO", "ritiro conferimenti@cantsoc.example.com",
       {"inizio", "GERMOGLIAMENTO"}, {"ritiro", "conferimenti@cantsoc.example.com"}, 0.7, 0.5},
      {"PRECOCISSIMAMENTEGERMOGLIANTEANTICIPATAMENTE", "IT02345678901234567890", {}, {"IT02345678901234567890"}, 0.7,
       0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fase.toStdString());
    std::vector<std::unique_ptr<Source>> sources;
    const PipelineSet set = GivenOnMain(*t, 1, {{"FASE", c.fase}, {"EMAIL", c.email}}, sources);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const QStringList faults = testsupport::LayoutFaults(doc);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    QHash<QString, const Op*> ops;
    for (const Op& op : doc.pages[0]) ops.insert(op.text, &op);
    auto check = [&](const QString& value, const QStringList& lines, double minShare) {
      const Op* op = ops.value(value);
      ASSERT_TRUE(op && op->layout);
      const QTextLayout& tl = *op->layout;
      QStringList got;
      for (int i = 0; i < tl.lineCount(); ++i) {
        got << tl.text().mid(tl.lineAt(i).textStart(), tl.lineAt(i).textLength()).trimmed();
        EXPECT_LE(tl.lineAt(i).naturalTextWidth(), op->rect.width() + 1) << got.last().toStdString();
      }
      if (lines.isEmpty()) {
        EXPECT_GT(got.size(), 1);
        EXPECT_EQ(got.join(""), value);
      } else {
        EXPECT_EQ(got, lines);
      }
      int smallest = px;
      for (const QTextLayout::FormatRange& r : tl.formats()) smallest = std::min(smallest, r.format.font().pixelSize());
      EXPECT_GE(smallest, int(px * minShare)) << value.toStdString();
      if (minShare == 1.0) EXPECT_TRUE(tl.formats().isEmpty());
      else EXPECT_LT(smallest, px);
    };
    check(c.fase, c.faseLines, c.faseMin);
    check(c.email, c.emailLines, c.emailMin);
  }
}

// Every text of every template stands inside its band: not past the page's
// printable width, not past the rules and shaded strips the report draws
// across its width, not below the band's height; and a number ending at the
// right of its column stands clear of the text that starts the next one.
TEST(ReportTemplates, EveryTextStandsInsideItsBandAndClearOfTheNextColumn) {
  const QDir dir(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = dir.entryList({"*.rtm"}, QDir::Files, QDir::Name);
  ASSERT_GT(files.size(), 60);
  constexpr double kTol = 0.01, kApart = 2.0;  // mm
  auto isText = [](const Item& it) {
    return it.kind == ItemKind::Text || it.kind == ItemKind::Field || it.kind == ItemKind::Calc;
  };
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const std::shared_ptr<Template> t = Load(dir.filePath(name));
    ASSERT_TRUE(t);
    const QSizeF paper = t->pageSize.size(QPageSize::Millimeter);
    const double pageW = (t->orientation == QPageLayout::Landscape ? paper.height() : paper.width()) -
                         t->margins.left() - t->margins.right();
    // Each band with the indent of its section.
    std::vector<std::pair<const Band*, double>> bands = {{&t->pageHeader, 0.0}, {&t->pageFooter, 0.0}};
    std::function<void(const Section&, double)> walk = [&](const Section& s, double x) {
      std::vector<const Band*> own = {&s.title, &s.detail, &s.summary};
      for (const Group& g : s.groups) own.insert(own.end(), {&g.header, &g.footer});
      for (const Band* b : own) {
        bands.push_back({b, x});
        for (const auto& sub : b->subreports) walk(*sub, x + sub->x);
      }
    };
    walk(t->main, 0);
    // The width the report rules across: strips and lines that start at its left edge.
    double ruled = -1;
    for (const auto& [b, x] : bands) {
      if (!b->present) continue;
      for (const Item& it : b->items) {
        if (it.kind == ItemKind::Rect && x + it.x <= 1) ruled = std::max(ruled, x + it.x + it.w);
        const double y1 = it.line.y1() / Mm(1), y2 = it.line.y2() / Mm(1);
        const double x1 = std::min(it.line.x1(), it.line.x2()) / Mm(1), x2 = std::max(it.line.x1(), it.line.x2()) / Mm(1);
        if (it.kind == ItemKind::Line && std::abs(y1 - y2) < kTol && x + x1 <= 1) ruled = std::max(ruled, x + x2);
      }
    }
    const double limit = ruled > 0 ? std::min(ruled, pageW) : pageW;
    QStringList faults;
    for (const auto& [b, x] : bands) {
      if (!b->present) continue;
      for (const Item& it : b->items) {
        if (!isText(it) || it.w < 0) continue;
        const double right = x + it.x + it.w;
        if (right > limit + kTol) faults << QString("%1 finisce a %2 mm, oltre %3").arg(it.where).arg(right).arg(limit);
        if (b->height >= 0 && !it.stretch && it.y + ItemHeight(it) / Mm(1) > b->height + kTol)
          faults << QString("%1 scende sotto la sua fascia").arg(it.where);
        if (!(it.align & Qt::AlignRight)) continue;
        for (const Item& next : b->items) {
          if (&next == &it || !isText(next) || !(next.align & Qt::AlignLeft) || std::abs(next.y - it.y) > 1) continue;
          const double gap = next.x - (it.x + it.w);
          if (gap > -kTol && gap < kApart - kTol)
            faults << QString("%1 a %2 mm da %3").arg(it.where).arg(gap).arg(next.where);
        }
      }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  }
}

}  // namespace
