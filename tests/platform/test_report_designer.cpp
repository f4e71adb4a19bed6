// The report designer driven with the mouse and the keyboard: what it places,
// undoes and saves is what then prints; edits that would not print are refused.
#include <functional>

#include "ReportFixture.h"

using namespace report_test;

namespace {

// Types into a number box as a person does: the old value selected, the new
// one typed, Enter.
void TypeNumber(QDoubleSpinBox* box, const QString& value) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, value);
  QTest::keyClick(box, Qt::Key_Enter);
}

void TypeText(QLineEdit* edit, const QString& value) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, value);
  QTest::keyClick(edit, Qt::Key_Enter);
}

void PickField(QListWidget* list, const QString& name) {
  const auto found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->scrollToItem(found[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  ASSERT_EQ(list->currentItem(), found[0]);
}

int BandOf(const TfrmReportDesigner& ed, const rpt::JsonPath& path) {
  for (int i = 0; i < ed.bands().size(); ++i)
    if (ed.bands()[i].path == path) return i;
  return -1;
}

QJsonObject FileJson(const QString& file) {
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The op of page that shows text, from the detail band or not.
const rpt::Op* OpWith(const std::vector<rpt::Op>& page, const QString& text, bool detail) {
  for (const rpt::Op& op : page)
    if (op.kind == rpt::Op::Text && op.layout && op.layout->text() == text && op.detail == detail) return &op;
  return nullptr;
}

TEST_F(ReportTest, DesignerPlacesEditsAddsUndoesAndSavesWhatThenPrints) {
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  const QJsonObject first = FileJson(tplPath);
  TfrmReportDesigner ed(tplPath, &report);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  DesignCanvas* canvas = ed.canvas;
  const int detail = BandOf(ed, {"detail"}), title = BandOf(ed, {"title"});
  ASSERT_GE(detail, 0);
  const double s = canvas->pxPerMm();
  auto centre = [&](int band, int item) { return canvas->itemRect(band, item).center().toPoint(); };
  auto item = [&](int band, int index) { return ed.itemJson(band, index); };

  // QUANTITA, the second field of the detail: clicked, dragged 4 mm right, one
  // step more with the arrow key, one step narrower with Shift.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(detail, 1));
  ASSERT_EQ(ed.selectedBand(), detail);
  ASSERT_EQ(ed.selectedItem(), 1);
  EXPECT_TRUE(ed.lbElemento->text().startsWith("Campo")) << ed.lbElemento->text().toStdString();
  const QPoint from = centre(detail, 1), to = from + QPoint(qRound(4 * s), 0);
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas, to);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  EXPECT_EQ(item(detail, 1)["x"].toDouble(), 104);
  QTest::keyClick(canvas, Qt::Key_Right);
  QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(item(detail, 1)["x"].toDouble(), 104.5);
  EXPECT_EQ(item(detail, 1)["w"].toDouble(), 29.5);
  EXPECT_EQ(ed.spX->value(), 104.5);

  // DESCRIZIONE made narrower in the panel, to make room.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->itemRect(detail, 0).topLeft().toPoint() + QPoint(5, 3));
  ASSERT_EQ(ed.selectedItem(), 0);
  TypeNumber(ed.spW, "60");
  EXPECT_EQ(item(detail, 0)["w"].toDouble(), 60);

  // A field of the pipeline added to the detail and placed in the room made.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->captionRect(detail).center().toPoint());
  ASSERT_EQ(ed.selectedItem(), -1);
  PickField(ed.lstCampi, "TIPO_DOC");
  ed.btAggiungiCampo->click();
  ASSERT_EQ(ed.selectedItem(), 3);
  EXPECT_EQ(item(detail, 3)["field"].toString(), "TIPO_DOC");
  TypeNumber(ed.spX, "65");
  EXPECT_EQ(item(detail, 3)["x"].toDouble(), 65);

  // The group footer made taller by the strip below it, dragged down 3 mm.
  const int footer = BandOf(ed, {"groups", 0, "footer"});
  const QPoint strip = canvas->gripRect(footer).center().toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, strip);
  QTest::mouseMove(canvas, strip + QPoint(0, qRound(3 * s)));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, strip + QPoint(0, qRound(3 * s)));
  EXPECT_EQ(ed.root()["groups"][0]["footer"]["height"].toDouble(), 10);
  EXPECT_EQ(ed.spAltezza->value(), 10);
  // Each document on a page of its own.
  ASSERT_TRUE(ed.chNuovaPagina->isEnabled());
  QTest::mouseClick(ed.chNuovaPagina, Qt::LeftButton);
  EXPECT_EQ(ed.root()["groups"][0]["newPage"], true);

  // The document's count of rows, taken from its footer to its header in the panel's list.
  const int header = BandOf(ed, {"groups", 0, "header"});
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(footer, 1));
  ASSERT_EQ(ed.selectedBand(), footer);
  ASSERT_EQ(item(footer, 1)["function"].toString(), "count");
  ed.cbFasciaElemento->showPopup();
  QAbstractItemView* bandList = ed.cbFasciaElemento->view();
  QTest::mouseClick(bandList->viewport(), Qt::LeftButton, {},
                    bandList->visualRect(bandList->model()->index(header, 0)).center());
  ASSERT_EQ(ed.selectedBand(), header);
  EXPECT_EQ(item(header, 3)["function"].toString(), "count");
  EXPECT_EQ(ed.root()["groups"][0]["footer"]["items"].toArray().size(), 3);
  TypeNumber(ed.spY, "8");  // below the heading's line
  EXPECT_EQ(item(header, 3)["y"].toDouble(), 8);

  // The title's text and font, in the panel.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(title, 0));
  ASSERT_EQ(ed.selectedBand(), title);
  TypeText(ed.edTesto, "Riepilogo modificato");
  TypeNumber(ed.spDimensione, "16");
  QTest::mouseClick(ed.chCorsivo, Qt::LeftButton);
  EXPECT_EQ(item(title, 0)["text"].toString(), "Riepilogo modificato");
  EXPECT_EQ(item(title, 0)["font"].toObject(), QJsonObject({{"size", 16}, {"bold", true}, {"italic", true}}));

  // A group on DATA_DOC comes inside the document's group, undone, done again and removed.
  PickField(ed.lstCampi, "DATA_DOC");
  ed.btAggiungiGruppo->click();
  ASSERT_EQ(ed.root()["groups"].toArray().size(), 2);
  EXPECT_EQ(ed.bands()[ed.selectedBand()].caption, "Intestazione gruppo: DATA_DOC");
  ed.btAnnulla->click();
  EXPECT_EQ(ed.root()["groups"].toArray().size(), 1);
  ed.btRipeti->click();
  EXPECT_EQ(ed.root()["groups"].toArray().size(), 2);
  ASSERT_EQ(ed.bands()[ed.selectedBand()].caption, "Intestazione gruppo: DATA_DOC");
  ed.btRimuoviGruppo->click();
  ASSERT_EQ(ed.root()["groups"].toArray().size(), 1);
  EXPECT_EQ(ed.root()["groups"][0]["field"], "NUMERO_DOC_INTERNO");

  EXPECT_TRUE(ed.isModified());
  ed.btSalva->click();
  EXPECT_FALSE(ed.isModified());
  EXPECT_EQ(FileJson(tplPath), ed.root());

  // The engine prints the saved template as it was shown.
  Report saved;
  ASSERT_TRUE(saved.LoadTemplate(tplPath));
  saved.SetPipeline("dbpDocGest", &lines);
  saved.SetPipeline("dbpTotQta", &qty);
  ASSERT_TRUE(saved.Prepare());
  ASSERT_EQ(saved.LaidOut()->pages.size(), 2u);
  const std::vector<rpt::Op>& page = saved.LaidOut()->pages.at(0);
  EXPECT_FALSE(OpWith(page, "Rame ossicloruro", true));
  EXPECT_TRUE(OpWith(saved.LaidOut()->pages.at(1), "Rame ossicloruro", true));
  const rpt::Op* qta = OpWith(page, "2,000", true);
  ASSERT_TRUE(qta);
  EXPECT_NEAR(qta->rect.left(), rpt::Mm(15 + 104.5), 0.5);
  EXPECT_NEAR(qta->rect.width(), rpt::Mm(29.5), 0.5);
  const rpt::Op* tipo = OpWith(page, "FATTURA", true);
  ASSERT_TRUE(tipo);
  EXPECT_NEAR(tipo->rect.left(), rpt::Mm(15 + 65), 0.5);
  const rpt::Op* rows = OpWith(page, "3", false);  // the first document's rows, counted in its header
  ASSERT_TRUE(rows);
  EXPECT_NEAR(rows->rect.left(), rpt::Mm(15 + 60), 0.5);
  const rpt::Op* heading = OpWith(page, "Riepilogo modificato", false);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->font.pixelSize(), qRound(rpt::Pt(16)));
  EXPECT_TRUE(heading->font.italic());
  EXPECT_TRUE(testsupport::LayoutFaults(*saved.LaidOut()).isEmpty())
      << testsupport::LayoutFaults(*saved.LaidOut()).join("\n").toStdString();
  ASSERT_TRUE(saved.PrintToPdf(dir.filePath("designed.pdf")));
  const QStringList pdf = PdfText(dir.filePath("designed.pdf")).split('\n');
  EXPECT_GE(LineWith(pdf, {"Trasporto", "FATTURA", "1,000", "250,00"}), 0) << pdf.join('\n').toStdString();
  EXPECT_GE(LineWith(pdf, {"Riepilogo modificato"}), 0);
  // In the PDF: the moved quantity ends at its box's new right edge, the new
  // field starts where it was placed, on the row of its line.
  QString error;
  const auto words = testsupport::PdfWords(dir.filePath("designed.pdf"), &error);
  ASSERT_FALSE(words.empty()) << error.toStdString();
  const double ptPerMm = 72 / 25.4;
  auto word = [&](const QString& text, double left, double right) -> const testsupport::PdfWord* {
    for (const auto& w : words[0])
      if (w.text == text && w.box.left() >= (left - 0.5) * ptPerMm && w.box.right() <= (right + 0.5) * ptPerMm)
        return &w;
    return nullptr;
  };
  const auto* quantity = word("2,000", 15 + 104.5, 15 + 134);
  ASSERT_TRUE(quantity);
  EXPECT_NEAR(quantity->box.right(), (15 + 134) * ptPerMm, 1.5);
  const auto* kind = word("FATTURA", 15 + 65, 15 + 95);
  const auto* line = word("Concime", 15, 15 + 60);
  ASSERT_TRUE(kind && line);
  EXPECT_NEAR(kind->box.left(), (15 + 65) * ptPerMm, 1.5);
  EXPECT_NEAR(kind->box.top(), line->box.top(), 1);

  // Undone to the end, the first layout is back; done again, the saved one.
  while (ed.btAnnulla->isEnabled()) ed.btAnnulla->click();
  EXPECT_EQ(ed.root(), first);
  while (ed.btRipeti->isEnabled()) ed.btRipeti->click();
  EXPECT_EQ(ed.root(), FileJson(tplPath));
  EXPECT_FALSE(ed.isModified());

  // The preview shows the template over the lent rows.
  ASSERT_NO_FATAL_FAILURE(previewOnce(ed, ed.btAnteprima));

  // Closing with a change not saved asks; "No" leaves the file as saved.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(detail, 2));
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_EQ(ed.root()["detail"].toObject()["items"].toArray().size(), 3);
  msgs.dialogAnswers = {mbNo};
  ed.btChiudi->click();
  EXPECT_TRUE(msgs.last().contains("Salvare le modifiche?"));
  EXPECT_FALSE(ed.isVisible());
  EXPECT_EQ(FileJson(tplPath)["detail"].toObject()["items"].toArray().size(), 4);
}

TEST_F(ReportTest, DesignerRefusesAnEditThatWouldNotPrintAndTakesAFieldByName) {
  TfrmReportDesigner ed(tplPath);
  ed.show();
  // A brace left open is no text the engine prints.
  QTest::mouseClick(ed.canvas, Qt::LeftButton, {}, ed.canvas->itemRect(BandOf(ed, {"title"}), 0).center().toPoint());
  const QJsonObject before = ed.root();
  TypeText(ed.edTesto, "Totale {IMPORTO");
  EXPECT_TRUE(msgs.last().startsWith("Modifica non possibile: ")) << msgs.last().toStdString();
  EXPECT_EQ(ed.root(), before);
  EXPECT_EQ(ed.edTesto->text(), "Riepilogo documenti di prova");
  EXPECT_FALSE(ed.isModified());
  msgs.clear();

  // No query lent: a field not in the list is named by hand, into the chosen band.
  ed.lstCampi->setCurrentItem(nullptr);
  msgs.inputs = {"NOTE"};
  ed.btAggiungiCampo->click();
  EXPECT_EQ(msgs.last(), "Aggiungi campo|Nome del campo:");
  const int title = BandOf(ed, {"title"});
  ASSERT_EQ(ed.selectedBand(), title);
  EXPECT_EQ(ed.itemJson(title, ed.selectedItem())["field"].toString(), "NOTE");
  EXPECT_TRUE(ed.isModified());
}

// What would not print as drawn is refused with the reason, and leaves the
// template, the undo stack and the file as they were: a field its section's
// pipeline lacks (the sub-report's query, not open, opened by the designer
// itself), an item dragged or typed off the page or below its band, a band
// dragged or typed flat.
TEST_F(ReportTest, DesignerRefusesWhatWouldNotPrintAsDrawn) {
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  ASSERT_FALSE(qty.Active());
  {
    TfrmReportDesigner ed(tplPath, &report);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    DesignCanvas* canvas = ed.canvas;
    const double s = canvas->pxPerMm();
    const int detail = BandOf(ed, {"detail"}), title = BandOf(ed, {"title"});
    const int footer = BandOf(ed, {"groups", 0, "footer"});
    const int sub = BandOf(ed, {"groups", 0, "footer", "subreports", 0, "detail"});
    ASSERT_TRUE(detail >= 0 && title >= 0 && footer >= 0 && sub >= 0);
    auto click = [&](QPointF at) {
      ed.scrollPage->ensureVisible(int(at.x()), int(at.y()));
      QTest::mouseClick(canvas, Qt::LeftButton, {}, at.toPoint());
    };
    auto pick = [&](int band, int item) {
      click(canvas->itemRect(band, item).center());
      ASSERT_EQ(ed.selectedItem(), item);
    };
    auto drag = [&](QPointF from, QPoint by) {
      ed.scrollPage->ensureVisible(int(from.x()), int(from.y()));
      QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
      QTest::mouseMove(canvas, from.toPoint() + by / 2);
      QTest::mouseMove(canvas, from.toPoint() + by);
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, from.toPoint() + by);
    };
    auto typeField = [&](const QString& name) {
      ASSERT_TRUE(ed.cbCampo->isEnabled());
      TypeText(ed.cbCampo->lineEdit(), name);
    };
    const QString offPage = "il campo \"[QUANTITA]\" in \"Dettaglio\" esce dalla pagina: la fascia è larga 180 mm";
    const QString flat = "la fascia \"Piè gruppo: NUMERO_DOC_INTERNO\" non può avere altezza zero";
    struct Case {
      const char* what;
      std::function<void()> edit;
      QString said;
    } cases[] = {
        {"campo che la query non ha", [&] { pick(detail, 0); typeField("NON_ESISTE"); },
         "il campo \"NON_ESISTE\" non esiste nella pipeline \"dbpDocGest\""},
        {"campo della stampa principale nella sotto-stampa", [&] { pick(sub, 1); typeField("IMPORTO"); },
         "il campo \"IMPORTO\" non esiste nella pipeline \"dbpTotQta\""},
        {"campo aggiunto a mano",
         [&] {
           click(canvas->captionRect(detail).center());
           ed.lstCampi->setCurrentItem(nullptr);
           msgs.inputs = {"NOTE"};
           ed.btAggiungiCampo->click();
         },
         "il campo \"NOTE\" non esiste nella pipeline \"dbpDocGest\""},
        {"trascinato oltre la pagina",
         [&] {
           pick(detail, 1);
           drag(canvas->itemRect(detail, 1).center(), QPoint(qRound(70 * s), 0));
         },
         offPage},
        {"X 214 scritta", [&] { pick(detail, 1); TypeNumber(ed.spX, "214"); }, offPage},
        {"sotto la fascia", [&] { pick(title, 0); TypeNumber(ed.spY, "11"); },
         "il testo \"Riepilogo documenti di prova\" in \"Titolo\" esce dalla fascia: la fascia è alta 12 mm"},
        {"fascia trascinata a zero", [&] { drag(canvas->gripRect(footer).center(), QPoint(0, -qRound(12 * s))); },
         flat},
        {"altezza zero scritta",
         [&] {
           click(canvas->captionRect(footer).center());
           ASSERT_EQ(ed.selectedBand(), footer);
           TypeNumber(ed.spAltezza, "0");
         },
         flat},
    };
    const QJsonObject before = ed.root();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      msgs.clear();
      c.edit();
      EXPECT_EQ(msgs.last(), "Modifica non possibile: " + c.said + ".");
      EXPECT_EQ(ed.root(), before);
      EXPECT_FALSE(ed.isModified());
      EXPECT_FALSE(ed.btAnnulla->isEnabled());
    }
    EXPECT_EQ(FileJson(tplPath), before);
    // The lent pipelines' own columns are taken: the sub-report's list is its query's.
    click(canvas->captionRect(sub).center());
    QStringList listed;
    for (int i = 0; i < ed.lstCampi->count(); ++i) listed << ed.lstCampi->item(i)->text();
    EXPECT_EQ(listed, QStringList({"PRODOTTO", "QTA"}));
  }
  // The query the designer opened goes back closed.
  EXPECT_FALSE(qty.Active());
}

// Dragged over its neighbour a field shows the overlap while it moves, and is
// put there all the same; the sign goes when it is dropped.
TEST_F(ReportTest, DesignerShowsAnOverlapWhileDraggingAndKeepsItAllowed) {
  report.SetPipeline("dbpDocGest", &lines);
  struct Case {
    const char* what;
    double dxMm;  // QUANTITA stands at 100..130 mm, DESCRIZIONE at 0..95, IMPORTO at 140..180
    QList<int> overlapping;
    QString said;
  } cases[] = {
      {"sopra IMPORTO", 30, {2, 1}, "Sovrapposto a: [IMPORTO]"},
      {"accanto, senza toccare", -4, {}, ""},
      {"sopra DESCRIZIONE", -10, {0, 1}, "Sovrapposto a: [DESCRIZIONE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmReportDesigner ed(tplPath, &report);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    const int detail = BandOf(ed, {"detail"});
    const QPoint from = ed.canvas->itemRect(detail, 1).center().toPoint();
    const QPoint to = from + QPoint(qRound(c.dxMm * ed.canvas->pxPerMm()), 0);
    QTest::mousePress(ed.canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(ed.canvas, (from + to) / 2);
    QTest::mouseMove(ed.canvas, to);
    EXPECT_EQ(ed.overlapping(), c.overlapping);
    EXPECT_EQ(ed.lbStato->text(), c.said);
    QTest::mouseRelease(ed.canvas, Qt::LeftButton, {}, to);
    EXPECT_EQ(ed.itemJson(detail, 1)["x"].toDouble(), 100 + c.dxMm);
    EXPECT_TRUE(ed.overlapping().isEmpty());
    EXPECT_EQ(ed.lbStato->text(), "");
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

// "Salva" says it saved; a change not saved marks the title, undone back to
// what was saved it unmarks it.
TEST_F(ReportTest, SavingSaysSoAndTheTitleMarksWhatIsNotSaved) {
  TfrmReportDesigner ed(tplPath, &report);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  const QString title = "ReportBuilder - documenti.rtm";
  EXPECT_EQ(ed.windowTitle(), title);
  const int detail = BandOf(ed, {"detail"});
  QTest::mouseClick(ed.canvas, Qt::LeftButton, {}, ed.canvas->itemRect(detail, 1).center().toPoint());
  QTest::keyClick(ed.canvas, Qt::Key_Right);
  EXPECT_EQ(ed.windowTitle(), title + "*");
  EXPECT_EQ(ed.lbStato->text(), "");
  ed.btSalva->click();
  EXPECT_EQ(ed.lbStato->text(), "Salvato");
  EXPECT_EQ(ed.windowTitle(), title);
  EXPECT_EQ(rpt::JsonAt(FileJson(tplPath), {"detail", "items", 1, "x"}).toDouble(), 100.5);
  QTest::keyClick(ed.canvas, Qt::Key_Right);
  EXPECT_EQ(ed.windowTitle(), title + "*");
  EXPECT_EQ(ed.lbStato->text(), "");
  ed.btAnnulla->click();
  EXPECT_EQ(ed.windowTitle(), title);
  ed.btAnnulla->click();
  EXPECT_EQ(ed.windowTitle(), title + "*");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(ReportTest, TheDesignerOpensATemplateThatDoesNotParseAsTextToBeMended) {
  const QString broken = dir.filePath("rotto.rtm");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{ \"detail\": ");
  f.close();
  struct Case {
    QString file;
    const char* window;
  } cases[] = {{tplPath, "plat::TfrmReportDesigner"}, {broken, "plat::TfrmReportEditor"}};
  for (const Case& c : cases) {
    Report r;
    r.LoadTemplate(c.file);
    msgs.clear();
    ReportDesigner designer;
    designer.report = &r;
    designer.iniFile = dir.filePath("designer.ini");
    QString shown, title;
    QTimer::singleShot(0, [&] {
      if (QDialog* w = designer.form()) {
        shown = w->metaObject()->className();
        title = w->windowTitle();
        w->done(QDialog::Rejected);
      }
    });
    designer.ShowModal();
    EXPECT_EQ(shown, c.window) << c.file.toStdString();
    EXPECT_EQ(title, "ReportBuilder - " + QFileInfo(c.file).fileName());
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

TEST(ReportDesignerScreen, TheDesignerFitsTheScreenWithItsPanel) {
  ScriptedMessages msgs;
  SetMessages(&msgs);
  TfrmReportDesigner ed(kSource);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  QCoreApplication::processEvents();
  const auto faults = testsupport::ScreenFaults(&ed);
  QStringList lines;
  for (const auto& f : faults) lines << f.line();
  EXPECT_TRUE(faults.isEmpty()) << lines.join("\n").toStdString();
  lines.clear();
  for (const auto& f : testsupport::ScreenFaultsAtMinimumSize(&ed)) lines << f.line();
  EXPECT_TRUE(lines.isEmpty()) << lines.join("\n").toStdString();
  // The page keeps most of the width; the panel all of its controls, scrolling.
  EXPECT_GT(ed.scrollPage->width(), ed.width() / 2);
  EXPECT_TRUE(ed.lstCampi->isVisibleTo(&ed));
  SetMessages(nullptr);
}

// Band names of one long word (a grouping field, a sub-report's query) on a
// laptop: the panel keeps to the room beside the page, every control of it in
// sight and the names whole, at the window's size and at its least.
TEST(ReportDesignerScreen, ThePanelKeepsItsControlsInSightWithLongBandNames) {
  ScriptedMessages msgs;
  SetMessages(&msgs);
  QTemporaryDir dir;
  const QString field = "NUMERO_PROGRESSIVO_DEL_DOCUMENTO_INTERNO_DI_MAGAZZINO";
  const QString pipeline = "dbpQuantitaTotaliPerProdottoDelDocumentoDiMagazzino";
  QJsonObject root = FileJson(kSource);
  root = rpt::JsonWith(root, {"groups", 0, "field"}, field);
  root = rpt::JsonWith(root, {"groups", 0, "footer", "subreports", 0, "pipeline"}, pipeline);
  root = rpt::JsonWith(root, {"groups", 0, "footer", "subreports", 0, "detail", "items", 0, "field"},
                       "DESCRIZIONE_DEL_PRODOTTO_COME_DA_ANAGRAFICA_DEL_FORNITORE");
  const QString file = dir.filePath("nomi_lunghi.rtm");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QJsonDocument(root).toJson());
  f.close();

  TfrmReportDesigner ed(file);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  auto* scrollPanel = ed.findChild<QScrollArea*>("scrollPanel");
  ASSERT_TRUE(scrollPanel && scrollPanel->widget());
  QWidget* panel = scrollPanel->widget();
  struct Case {
    rpt::JsonPath band;
    int item;
    QString caption;
  } cases[] = {
      {{"groups", 0, "header"}, 1, "Intestazione gruppo: " + field},
      {{"groups", 0, "footer", "subreports", 0, "detail"}, 0, "Sotto-stampa " + pipeline + " - Dettaglio"},
  };
  // A new name is laid out from the label up to the scroll area, a round of events a level.
  auto settle = [] {
    for (int level = 0; level < 4; ++level) QCoreApplication::processEvents();
  };
  const QSize size = ed.size();
  for (const QSize& at : {size, ed.minimumSizeHint().expandedTo(ed.minimumSize())}) {
    ed.resize(at);
    for (const Case& c : cases) {
      const std::string what = QString("%1 a %2×%3").arg(c.caption).arg(at.width()).arg(at.height()).toStdString();
      const int band = BandOf(ed, c.band);
      ASSERT_GE(band, 0) << what;
      settle();
      const QPoint centre = ed.canvas->itemRect(band, c.item).center().toPoint();
      ed.scrollPage->ensureVisible(centre.x(), centre.y());
      QTest::mouseClick(ed.canvas, Qt::LeftButton, {}, centre);
      ASSERT_EQ(ed.selectedBand(), band) << what;
      ASSERT_EQ(ed.selectedItem(), c.item) << what;
      settle();
      EXPECT_EQ(ed.lbFascia->text(), c.caption) << what;
      EXPECT_TRUE(ed.lbElemento->text().endsWith(" in " + c.caption)) << what;
      // The panel scrolls down only: across, all of it shows.
      const QRect view = scrollPanel->viewport()->rect();
      EXPECT_LE(panel->width(), view.width()) << what;
      for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(panel)) continue;
        const QRect place(w->mapTo(scrollPanel->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(place.left() >= view.left() && place.right() <= view.right())
            << what << ": " << qPrintable(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName())
            << " da " << place.left() << " a " << place.right() << ", visibili da " << view.left() << " a "
            << view.right();
      }
      // Narrower than it asks, or lower than its lines, a label cuts the name.
      for (QLabel* l : {ed.lbElemento, ed.lbFascia}) {
        EXPECT_LE(l->minimumSizeHint().width(), l->width()) << what << ": " << l->objectName().toStdString();
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << what << ": " << l->objectName().toStdString();
      }
    }
    if (at == size) {
      QStringList lines;
      for (const auto& fault : testsupport::ScreenFaults(&ed)) lines << fault.line();
      EXPECT_TRUE(lines.isEmpty()) << lines.join("\n").toStdString();
    }
  }
  EXPECT_FALSE(ed.isModified());
  SetMessages(nullptr);
}

}  // namespace
