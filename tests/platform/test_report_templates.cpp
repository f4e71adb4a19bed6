// Every template of Reports/ laid out over rows whose values fill their cells:
// titled by its name, nothing printed over anything else or past its box, and
// a text measured again when it is shown another way.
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

}  // namespace
