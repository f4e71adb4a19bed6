// The report's preview and its editor: the printer's path, the pages laid
// out near the one in view, the zoom drawn, saving and asking before a loss.
#include "ReportFixture.h"

using namespace report_test;

namespace {

TEST_F(ReportTest, PrinterPathAndPreview) {
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  // A printer of another resolution gets the same pages, scaled.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printer.pdf"));
  ASSERT_TRUE(report.PrintTo(printer));
  const QString text = PdfText(dir.filePath("printer.pdf"));
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale documento", "1.500,25"}) >= 0) << text.toStdString();
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));

  std::unique_ptr<ReportPreview> dlg(report.CreatePreview());
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->pageCount(), 1);
}

// The preview lays out only the pages near the one in view, whichever way the
// user moves, and each page it shows is the page of the whole document.
TEST_F(ReportTest, PreviewHoldsOnlyThePagesNearTheOneInView) {
  AddRows(1000);
  lines.Refresh();
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  std::unique_ptr<ReportPreview> kept = KeptPreview();
  ASSERT_TRUE(kept);
  const int n = kept->pageCount();
  ASSERT_GE(n, 15);
  auto key = [](QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text), release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  };
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    d->findChild<QComboBox*>("cbZoom")->setCurrentText("50%");
    auto click = [d](const char* name) { return [d, name] { d->findChild<QToolButton*>(name)->click(); }; };
    auto* number = d->findChild<QSpinBox*>("sePagina");
    const struct {
      const char* what;
      std::function<void()> act;
      int page;
    } steps[] = {
        {"opens on the first page", [] {}, 1},
        {"next", click("btPaginaSuccessiva"), 2},
        {"page down", [&key, d] { key(d, Qt::Key_PageDown); }, 3},
        {"last", click("btUltimaPagina"), n},
        {"previous from the last", click("btPaginaPrecedente"), n - 1},
        {"a number typed", [&key, number] {
           number->selectAll();
           key(number, Qt::Key_9, "9");
           key(number, Qt::Key_Return);
         }, 9},
        {"first", click("btPrimaPagina"), 1},
        {"previous on the first stays", click("btPaginaPrecedente"), 1},
    };
    for (const auto& s : steps) {
      s.act();
      EXPECT_EQ(d->currentPage(), s.page) << s.what;
      EXPECT_LE(d->heldPages(), 8) << s.what;
      kept->showPage(s.page);
      EXPECT_TRUE(d->pageImage() == kept->pageImage()) << s.what;
    }
    d->reject();
  });
  EXPECT_TRUE(report.Preview());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// Where the paper shows in what the preview's scroll area paints: the
// bounding box of its white pixels, in the viewport's coordinates.
QRect PaperShown(const ReportPreview* d) {
  QWidget* view = d->findChild<QScrollArea*>("saPagina")->viewport();
  const QImage img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qRed(row[x]) == 255 && qGreen(row[x]) == 255 && qBlue(row[x]) == 255) box |= QRect(x, y, 1, 1);
  }
  return box;
}

// Lets the window system's geometry and resize events reach the window.
void Settle() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// A real template previewed the way the program does it, in a window of a
// laptop's and of a desktop's size: the zoom named in the combo is the zoom
// drawn at opening, after a resize and once maximised.
TEST_F(ReportTest, PreviewDrawsThePageAtTheZoomItNamesAtOpeningAndAfterAResize) {
  Exec(conn, "CREATE TABLE CLIFOR (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, TIPO VARCHAR(20), "
             "DENOMINAZIONE VARCHAR(100), LOCALITA VARCHAR(60), PROVINCIA VARCHAR(2), PARTITA_IVA VARCHAR(16), "
             "TELEFONO VARCHAR(20), EMAIL VARCHAR(80))");
  for (int i = 1; i <= 90; ++i)
    Exec(conn, "INSERT INTO CLIFOR VALUES (?, 100, ?, ?, 'MONTALCINO', 'SI', '01234567890', '0577 123456', ?)",
         {i, i % 3 ? "CLIENTE" : "FORNITORE", QString("AZIENDA AGRICOLA %1").arg(i, 2, 10, QChar('0')),
          QString("posta%1@esempio.it").arg(i)});
  DbQuery clifor(&conn, &trans);
  clifor.setSQL("SELECT TIPO, DENOMINAZIONE, LOCALITA, PROVINCIA, PARTITA_IVA, TELEFONO, EMAIL FROM CLIFOR "
                "WHERE ACCOUNT = :ACCOUNT ORDER BY TIPO, DENOMINAZIONE");
  clifor.ParamByName("ACCOUNT").setAsInteger(100);
  clifor.Open();
  Report r;
  ASSERT_TRUE(r.LoadTemplate(ResolveReportPath(SOLVARTA_SOURCE_DIR "/Reports/ClientiFornitori.rtm")));
  r.SetPipeline("dbpCliFor", &clifor);

  QWidget owner;
  owner.show();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    Settle();
    auto* zoom = d->findChild<QComboBox*>("cbZoom");
    auto* scroll = d->findChild<QScrollArea*>("saPagina");
    const double a4 = 210 / 25.4;  // inches
    const double dpi = d->logicalDpiX();

    // Opens maximised, on the page width, over the whole screen's room.
    EXPECT_TRUE(d->isMaximized());
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry())) << d->frameGeometry().width();
    EXPECT_EQ(zoom->currentText(), "Larghezza pagina");
    const QRect opened = PaperShown(d);
    EXPECT_NEAR(opened.width(), scroll->viewport()->width(), 8) << "viewport " << scroll->viewport()->width();
    EXPECT_GT(opened.width(), d->width() - 60);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    const struct {
      const char* zoom;
      double width;  // of the paper at that percentage; 0: fitted
    } zooms[] = {{"Larghezza pagina", 0}, {"Pagina intera", 0}, {"50%", a4 * dpi / 2}, {"100%", a4 * dpi},
                 {"150%", a4 * dpi * 1.5}};
    // A window of a laptop's size, one of a desktop's, then maximised.
    const QSize sizes[] = {{1366, 768}, {1600, 1000}, {}};
    for (const auto& z : zooms) {
      zoom->setCurrentText(z.zoom);
      for (const QSize& size : sizes) {
        if (size.isEmpty()) {
          d->showMaximized();
        } else {
          d->showNormal();
          d->resize(size);
        }
        Settle();
        const QRect paper = PaperShown(d);
        const QSize view = scroll->viewport()->size();
        const std::string where = std::string(z.zoom) + (size.isEmpty() ? " maximised " : " window ") +
                                  std::to_string(d->width()) + "x" + std::to_string(d->height()) + ": paper " +
                                  std::to_string(paper.width()) + "x" + std::to_string(paper.height()) + " in " +
                                  std::to_string(view.width()) + "x" + std::to_string(view.height());
        if (z.width > 0) {
          // Wider than the room, it is cut at the viewport's edge and scrolls sideways.
          const bool cut = z.width > view.width();
          EXPECT_NEAR(paper.width(), cut ? view.width() : z.width, cut ? 8 : 2) << where;
          EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), cut) << where;
          continue;
        }
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << where;
        if (std::string(z.zoom) == "Larghezza pagina") {
          EXPECT_NEAR(paper.width(), view.width(), 8) << where;
          EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << where;  // the page goes on below
        } else {
          // The whole page in view, as large as the room lets it be.
          EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(paper)) << where;
          EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << where;
          EXPECT_NEAR(double(paper.height()) / paper.width(), 297.0 / 210, 0.02) << where;
          EXPECT_TRUE(std::abs(paper.height() - view.height()) <= 8 || std::abs(paper.width() - view.width()) <= 8)
              << where;
        }
      }
    }
    d->reject();
  });
  EXPECT_TRUE(r.Preview(&owner));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(ReportTest, EditorSavesPreviewsAndAsksBeforeLosingChanges) {
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  TfrmReportEditor ed(tplPath, &report);
  auto* mem = ed.findChild<QPlainTextEdit*>("memTemplate");
  auto* anteprima = ed.findChild<QPushButton*>("btAnteprima");
  auto* salva = ed.findChild<QPushButton*>("btSalva");
  ASSERT_TRUE(mem && anteprima && salva);
  QFile f(tplPath);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(mem->toPlainText(), QString::fromUtf8(f.readAll()));
  f.close();

  // The preview renders the text being edited, not the file.
  mem->setPlainText(mem->toPlainText().replace("ELENCO DOCUMENTI", "ELENCO MODIFICATO"));
  ASSERT_NO_FATAL_FAILURE(previewOnce(ed, anteprima));

  salva->click();
  Report saved;
  ASSERT_TRUE(saved.LoadTemplate(tplPath));
  saved.SetPipeline("dbpDocGest", &lines);
  saved.SetPipeline("dbpTotQta", &qty);
  ASSERT_TRUE(saved.PrintToPdf(dir.filePath("saved.pdf")));
  EXPECT_TRUE(PdfText(dir.filePath("saved.pdf")).contains("ELENCO MODIFICATO"));

  // A broken text: the preview says why and opens nothing; Save keeps the text and warns.
  mem->setPlainText("{ \"detail\": ");
  anteprima->click();
  EXPECT_EQ(ed.findChildren<ReportPreview*>().size(), 0);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Modello di stampa non valido: " + tplPath));
  salva->click();
  EXPECT_TRUE(msgs.last().contains("Modello salvato, ma non valido"));

  // Closing with unsaved changes asks; "No" closes without writing.
  mem->selectAll();
  mem->insertPlainText("{}");
  msgs.dialogAnswers = {mbNo};
  ed.findChild<QPushButton*>("btChiudi")->click();
  EXPECT_TRUE(msgs.last().contains("Salvare le modifiche?"));
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(QString::fromUtf8(f.readAll()), "{ \"detail\": ");
}

TEST_F(ReportTest, EditorPreviewWithoutDataShowsFieldNames) {
  TfrmReportEditor ed(tplPath);
  Report r;
  r.SetSampleMissingPipelines(true);
  ASSERT_TRUE(r.LoadTemplate(tplPath));
  ASSERT_TRUE(r.PrintToPdf(dir.filePath("sample.pdf")));
  const QString text = PdfText(dir.filePath("sample.pdf"));
  EXPECT_TRUE(text.contains("[DESCRIZIONE]")) << text.toStdString();
  EXPECT_TRUE(text.contains("[PRODOTTO]"));
  ed.findChild<QPushButton*>("btAnteprima")->click();
  EXPECT_EQ(ed.findChildren<ReportPreview*>().size(), 1);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

}  // namespace
