// Every template of Reports/ printed to a PDF and read back word by word, on
// the demonstration installation's values and on texts as long as their
// columns: clean, whole, within their cells, and the same when streamed.
#include "ReportTemplatesFixture.h"

using namespace plat::rpt;
using namespace report_templates_test;

namespace {

// The values of the demonstration installation by column name, from the
// table of the demo account that has most of a pipeline's fields, else from
// every table that has the column; the longest first. A field no table has (a
// query's own alias) prints empty.
class DemoValues {
 public:
  explicit DemoValues(plat::DbConnection& c) : c_(c) {}

  // Answers from tables_ after the first call. The name is matched exactly against the system
  // tables, so it must come in the case the database stores; DemoSource::column upper-cases it
  // first.
  QStringList tablesOf(const QString& field) {
    auto it = tables_.find(field);
    if (it != tables_.end()) return *it;
    QSqlQuery q(c_.db());
    // The self-join keeps just the tables that also have an ACCOUNT column, because of() filters
    // on it. TRIM takes off the padding of the system table's fixed-width names, which would
    // otherwise end up in the hash keys and in the SQL built from them.
    q.prepare(
        "SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$RELATION_FIELDS a"
        " ON a.RDB$RELATION_NAME = f.RDB$RELATION_NAME AND a.RDB$FIELD_NAME = 'ACCOUNT'"
        " WHERE f.RDB$FIELD_NAME = ?");
    q.addBindValue(field);
    q.exec();
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    // An empty list is stored too, so a field that no table has costs one query and not one per
    // template.
    return *tables_.insert(field, names);
  }

  // The table that has most of the fields.
  QString tableOf(const QStringList& fields) {
    // Counts, for each table, how many of the fields it has.
    QHash<QString, int> hits;
    for (const QString& f : fields)
      for (const QString& t : tablesOf(f)) ++hits[t];
    QString best;
    // QHash iterates in no fixed order, so a tie goes to the name first in the alphabet: with 5
    // fields each, table A wins over table B in whatever order they come. With no hits the result
    // is empty, and of() then reads from all the tables that have the field.
    for (auto it = hits.cbegin(); it != hits.cend(); ++it)
      if (best.isEmpty() || it.value() > hits.value(best) || (it.value() == hits.value(best) && it.key() < best))
        best = it.key();
    return best;
  }

  // Reads up to 500 non-null values from each table chosen, drops duplicates and keeps the 40
  // longest. The result is empty when no table has the field or no row holds a value.
  QVariantList of(const QString& field, const QString& table) {
    const QStringList all = tablesOf(field);
    const QStringList from = all.contains(table) ? QStringList{table} : all;
    // The key names the tables read as well as the field: the same field asked for with another
    // preferred table may have other values and must not get these.
    const QString key = field + "@" + from.join(",");
    auto it = values_.find(key);
    if (it != values_.end()) return *it;
    QVariantList values;
    for (const QString& t : from) {
      QSqlQuery q(c_.db());
      // Field and table names cannot be bound as parameters, so they are put into the text; the
      // account is bound.
      q.prepare(QString("SELECT FIRST 500 %1 FROM %2 WHERE ACCOUNT = ? AND %1 IS NOT NULL").arg(field, t));
      q.addBindValue(db::kDemoAccount);
      if (!q.exec()) continue;
      while (q.next()) {
        QVariant v = q.value(0);
        // Bytes become text before the duplicate check, so the list and the report get strings.
        if (v.typeId() == QMetaType::QByteArray) v = QString::fromUtf8(v.toByteArray());
        if (!values.contains(v)) values << v;
      }
    }
    // Longest first, so that even a pipeline of 4 rows prints the texts most likely to overflow a
    // cell. The sort is stable: values of equal length stay in the order they were read.
    std::stable_sort(values.begin(), values.end(),
                     [](const QVariant& a, const QVariant& b) { return a.toString().size() > b.toString().size(); });
    return *values_.insert(key, values.mid(0, 40));
  }

 private:
  plat::DbConnection& c_;
  QHash<QString, QStringList> tables_;
  QHash<QString, QVariantList> values_;
};

// A pipeline of a fixed number of rows, whose columns are made the first time the layout asks for
// them by name and filled from the DemoValues that all the templates share.
class DemoSource : public Source {
 public:
  // The initialisers run in the order the members are declared: uses has been moved from by the
  // time table_ is worked out, so the keys are taken from uses_. Moving table_ above uses_ in the
  // class would read a member not yet built.
  DemoSource(int rows, DemoValues& values, QHash<QString, FieldUse> uses)
      : rows_(rows), values_(values), uses_(std::move(uses)), table_(values.tableOf(uses_.keys())) {}
  int rowCount() const override { return rows_; }
  // Adds a name on first sight, so it never answers that a column is missing: an unknown field
  // becomes a column with no values. The index returned stays good because names are only ever
  // appended.
  int column(const QString& name) override {
    const QString n = name.toUpper();
    if (!names_.contains(n)) {
      names_ << n;
      columns_ << values_.of(n, table_);
    }
    return names_.indexOf(n);
  }
  // Rows beyond the values start over: with 40 values, row 40 prints the first again. A group
  // field moves on only every 25 rows, so 60 rows give the first value to rows 0-24, the second to
  // 25-49 and the third to 50-59. A column with no values, or an index not handed out by column(),
  // gives a null value.
  QVariant value(int row, int col) const override {
    const QVariantList& vs = columns_.value(col);
    if (vs.isEmpty()) return {};
    // Groups break every 25 rows, as in the filled rows.
    if (uses_.value(names_.value(col)).group) return vs[(row / 25) % vs.size()];
    return vs[row % vs.size()];
  }
  // The parameters are ignored: a reopened pipeline gives the same rows whatever it is opened for.
  bool reopen(const QList<QPair<QString, QVariant>>&, QString*) override { return true; }
  bool active() const override { return true; }

 private:
  int rows_;
  // Not owned: the DemoValues must outlive the source.
  DemoValues& values_;
  QHash<QString, FieldUse> uses_;
  QString table_;
  // Runs in parallel with columns_: the same index is the name in one and its values in the other,
  // so both must grow together.
  QStringList names_;
  QList<QVariantList> columns_;
};

// The pages painted to a PDF as the program writes it, read back word by word.
std::vector<std::vector<testsupport::PdfWord>> Printed(const Document& doc, const QString& pdf, QString* error) {
  {
    // The writer lives in a block of its own so that it is gone, and the file complete, before
    // PdfWords opens it.
    QPdfWriter w(pdf);
    // One device unit is one layout unit, the same scale that Paint is given; with no margins the
    // origin is the corner of the paper.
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
  // Runs once for the suite, as the tests share one demo installation and one connection. The data
  // folder has to exist before the template database is copied into it.
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    const QString data = dir->filePath("data");
    QDir().mkpath(data);
    testsupport::CopyTemplate(*dir, "comuni.fdb", "data/COMUNI.FDB");
    const QString ini = dir->filePath("config/solvarta.ini");
    db::MakeDemo(data, ini);
    // Filled in only to get the path of the demo database from the data folder.
    InstallConfig cfg;
    cfg.dataFolder = data;
    conn = new plat::DbConnection("demo");
    testsupport::ConnectLocal(*conn, cfg.demoMainDbPath());
  }
  // The connection goes first: its database file lies in the folder that the second delete
  // removes.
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
  // Without this a wrong or empty folder would give no templates, and the loop would pass having
  // checked nothing.
  ASSERT_GT(files.size(), 60);
  // One for the whole test, so templates that share fields share the queries already made.
  DemoValues demo(*conn);
  // PDF_KEEP names a folder that keeps the PDFs to look at.
  const QString keep = qEnvironmentVariable("PDF_KEEP");
  QStringList rendered;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    std::shared_ptr<Template> t;
    // A template that cannot be parsed is recorded as a failure and the loop goes on, so one run
    // names all of them.
    try {
      t = Load(reports.filePath(name));
    } catch (const ParseError& e) {
      ADD_FAILURE() << e.text.toStdString();
      continue;
    }
    ASSERT_TRUE(t);
    const QString mainPipe = t->main.pipeline.toUpper();
    // Uses by pipeline and then by field; the pipeline is looked up below by its upper-case name.
    const QHash<QString, QHash<QString, FieldUse>> uses = Uses(*t);
    for (const bool full : {false, true}) {
      const QString run = full ? "testi pieni" : "dati demo";
      SCOPED_TRACE(run.toStdString());
      // The sources are owned here, while the set holds bare pointers to them, so this list must
      // live until the layout is done.
      std::vector<std::unique_ptr<Source>> sources;
      PipelineSet set;
      for (const QString& p : t->pipelines) {
        const QString key = p.toUpper();
        // With groups breaking every 25 rows, 60 rows give the main pipeline three groups, the
        // last one short.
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
      // Without PDF_KEEP each print overwrites the one before. With it, the two runs of a template
      // get different names.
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
  // Two prints to a template: one skipped for a parse error leaves the count two short.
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
  // Two pages are the same when they have the same words in the same order and boxes. Where both
  // have a time such as 10:59 and 11:00, neither text nor box is compared, since other digits may
  // take another width.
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
    // The same sources feed both layouts, so the second must be able to read them again from the
    // start.
    const auto rows = FillAtFullWidth(*t);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, rows->set, doc, &err)) << err.toStdString();
    const auto whole = Printed(doc, dir->filePath("intera.pdf"), &err);
    ASSERT_FALSE(whole.empty()) << err.toStdString();

    const QString streamedPdf = dir->filePath("a-pagine.pdf");
    // Starts at a number no layout can give, so a count never written fails the comparison below.
    int pages = -1;
    {
      QPdfWriter w(streamedPdf);
      w.setResolution(int(kUnitsPerInch));
      w.setPageLayout(QPageLayout(t->pageSize, t->orientation, QMarginsF(0, 0, 0, 0)));
      // Declared after the writer, so it is destroyed before it. finish() has to come before the
      // block ends, because the file is read back just after.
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
      // A document of 3 pages expects 1, 2, 3: a page skipped, repeated or out of order shows
      // here, before the words are compared.
      std::vector<int> expected(doc.pages.size());
      std::iota(expected.begin(), expected.end(), 1);
      EXPECT_EQ(numbers, expected);
    }
    EXPECT_EQ(pages, int(doc.pages.size()));
    const auto streamed = testsupport::PdfWords(streamedPdf, &err);
    // The loop below indexes both lists by the same page number, so the sizes must agree first.
    ASSERT_EQ(streamed.size(), whole.size()) << err.toStdString();
    for (size_t p = 0; p < whole.size(); ++p) EXPECT_TRUE(same(whole[p], streamed[p])) << "pagina " << p + 1;
    if (doc.pages.size() > 1) ++multiPage;
  }
  // On a single page, streaming hardly differs from the whole document; this makes sure that
  // enough templates run over several.
  EXPECT_GT(multiPage, 20);
}

// A note of 1 000 characters, a product name of its column's 128, a treatment
// with no weather: the register prints each within its cell and loses no word.
TEST_F(ReportPdf, RegisterPrintsLongNotesAndNamesWholeAndWithinTheirCells) {
  // Makes numbered words until one more would pass the limit. "nota000" takes 7 characters and
  // each further word 8 with its space, so 125 words make 999 of the 1 000. As no two words are
  // alike, a lost one can be named.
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
    // Exactly once per row: fewer means that a word was cut or broken, more that it was printed
    // twice.
    for (const QString& w : note + product)
      if (printed.value(w) != rows) lost << QString("%1 (%2 volte)").arg(w).arg(printed.value(w));
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
  }
}

// Names as long as their columns hold (and a plain place name longer than its
// cell): each prints within its cell, on as many lines as it takes, whole.
TEST_F(ReportPdf, NamesAsLongAsTheirColumnsPrintWholeAndWithinTheirCells) {
  // Numbered words again, here joined into one text: a limit of 16 gives "az000 az001", 11
  // characters, as a third word would make 17.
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
    // The number is the case's place in the array, which works because the loop takes the cases by
    // reference: a copy would have another address.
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
        // All 4 rows hold the same value, so they form a single group and the name is due twice,
        // not once a row.
        const int times = it.key() == c.group ? 2 : rows;  // one group: its header and footer
        // A minimum and not an exact count, since a plain word such as "DI" may also stand
        // elsewhere on the page.
        if (printed.value(w) < times) lost << QString("%1 (%2 volte)").arg(w).arg(printed.value(w));
      }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
  }
}

// Values as the windows print them: words wider than their column, an e-mail
// address, a flag, quantities and hours summed. Every word prints whole on
// every row and within its cell, a flag as "Sì", a total under its column.
TEST_F(ReportPdf, LongWordsAddressesFlagsAndTotalsPrintWholeAndInPlace) {
  // The members with a default may be left out of a case, and their checks are then skipped.
  struct Case {
    const char* templ;
    QHash<QString, QVariant> given;
    QStringList whole;     // each a word of its own on every row
    QString gone{};            // printed nowhere
    QString total{}, value{};  // a total and a row's value: one edge in common
  };
  const int rows = 4;
  const Case cases[] = {
      {"Qdc.rtm",
       {{"FASE_FENOLOGICA", "GERMOGLIAMENTO"}, {"PRINCIPIO_ATTIVO", "PHOSPHONATES"}},
       {"GERMOGLIAMENTO", "PHOSPHONATES"}},
      {"Qdc.rtm", {{"FASE_FENOLOGICA", "ALLEGAGIONE"}, {"AVVERSITA", "PERONOSPORA"}}, {"ALLEGAGIONE", "PERONOSPORA"}},
      {"QdcFertilizzanti.rtm", {{"FASE_FENOLOGICA", "GERMOGLIAMENTO"}}, {"GERMOGLIAMENTO"}},
      {"ClientiFornitori.rtm",
       {{"EMAIL", "conferimenti@cantsoc.example.com"}},
       {"conferimenti@cantsoc.example.com"}},
      {"Scadenze per Data Scadenza.rtm", {{"ATTIVO", true}}, {"S\u00ec"}, "TRUE"},
      {"DocumentiRaccolta.rtm", {{"PESO_QLI", 12.5}}, {}, {}, "50,00", "12,50"},
      {"DocumentiRaccoltaConDisciplinare.rtm", {{"PESO_QLI", 12.5}}, {}, {}, "50,00", "12,50"},
      {"DocRaccoltaConDisciplinareeNote.rtm", {{"PESO_QLI", 12.5}}, {}, {}, "50,00", "12,50"},
      {"OreDettaglio.rtm",
       {{"ORE_GIORNO_TOT", QTime(8, 30)}, {"ORE_GIORNO_ALL_TOT_S", "8:30"}, {"OPERATORE", 7}},
       {},
       {},
       "34:00",
       "08:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    const std::shared_ptr<Template> t = Load(SOLVARTA_SOURCE_DIR "/Reports/" + QString(c.templ));
    ASSERT_TRUE(t);
    std::vector<std::unique_ptr<Source>> sources;
    const PipelineSet set = GivenOnMain(*t, rows, c.given, sources);
    Document doc;
    QString err;
    ASSERT_TRUE(LayOut(*t, set, doc, &err)) << err.toStdString();
    const QString keep = qEnvironmentVariable("PDF_KEEP");
    const QString pdf = keep.isEmpty() ? dir->filePath("valori.pdf")
                                       : QDir(keep).filePath(QString("valori-%1.pdf").arg(&c - cases));
    const auto words = Printed(doc, pdf, &err);
    ASSERT_FALSE(words.empty()) << err.toStdString();
    const QStringList faults = testsupport::PdfFaults(doc, words, Headings(*t));
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 12).join("\n").toStdString();
    // Keeps the boxes and not just a count, as the totals are checked by position.
    QHash<QString, QList<QRectF>> printed;
    for (const auto& page : words)
      for (const testsupport::PdfWord& w : page) printed[w.text] << w.box;
    // Looked up by its full text, so a word broken over two lines is not found.
    for (const QString& w : c.whole) EXPECT_GE(printed.value(w).size(), rows) << w.toStdString();
    if (!c.gone.isEmpty()) { EXPECT_FALSE(printed.contains(c.gone)); }
    if (c.total.isEmpty()) continue;
    // The total is the sum of the 4 rows: 4 x 12,50 = 50,00, and 4 x 8:30 = 34:00, which must run
    // past 24 hours and not start again from zero. It must appear once, or the box taken below
    // could belong to something else.
    ASSERT_EQ(printed.value(c.total).size(), 1) << c.total.toStdString();
    ASSERT_EQ(printed.value(c.value).size(), rows) << c.value.toStdString();
    const QRectF total = printed.value(c.total).first(), value = printed.value(c.value).first();
    // Either edge will do, to within one unit: a column aligned left shares the left edge with its
    // total, one aligned right the right edge, while the widths of the two texts differ.
    EXPECT_TRUE(std::abs(total.left() - value.left()) < 1 || std::abs(total.right() - value.right()) < 1)
        << "totale " << total.left() << "-" << total.right() << ", colonna " << value.left() << "-" << value.right();
  }
}

}  // namespace
