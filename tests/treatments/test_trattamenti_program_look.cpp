// The treatment editor as a person sees it: pictures and marks, the dark
// styles, the check report's wrapping and a layout that stays put.
#include "TrattamentiProgramFixture.h"

using namespace trattamenti_program_test;

namespace {

// The program folder set to folder, with a picture for crop type 3; the
// picture is returned to be stored for companies too.
QImage CropPictureUnder(const QString& folder) {
  SetProgramFolder(folder);
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::darkGreen);
  QDir().mkpath(folder + "/Images_DB/COLTURA");
  EXPECT_TRUE(png.save(folder + "/Images_DB/COLTURA/tc_3.png", "PNG"));
  return png;
}

TEST_F(EditorTest, CompanyAndCropShowTheirPicturesAndTheCompanysMarks) {
  const QImage png = CropPictureUnder(dir.filePath("programma"));
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png', BIO = 'TRUE', SQNPI = 'FALSE' WHERE ID = 1");
  Exec(main(), "UPDATE AZIENDA SET BIO = 'FALSE', SQNPI = 'TRUE' WHERE ID = 2");
  ASSERT_TRUE(png.save(getFileNameEPathImgDB(100, "AZIENDA", 1, 1, "png", "IMG1"), "PNG"));
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  auto* bio = c<QLabel>(w, "lbBioAzi");
  auto* sqnpi = c<QLabel>(w, "lbSqnpiAzi");
  const struct {
    const char* azienda;
    bool foto, bio, sqnpi;
  } casi[] = {{"0001-", true, true, false}, {"0002-", false, false, true}};
  for (const auto& k : casi) {
    choose(c<QComboBox>(w, "cbAzienda"), k.azienda);
    EXPECT_EQ(!c<QLabel>(w, "imgAzienda")->pixmap().isNull(), k.foto) << k.azienda;
    EXPECT_EQ(bio->isVisible(), k.bio) << k.azienda;
    EXPECT_EQ(sqnpi->isVisible(), k.sqnpi) << k.azienda;
  }
  EXPECT_FALSE(bio->pixmap().isNull());
  EXPECT_FALSE(sqnpi->pixmap().isNull());
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_FALSE(c<QLabel>(w, "imgColtura")->pixmap().isNull());
  closeWithoutQuestion(w);
  SetProgramFolder({});
}

// A stored row opened for a change shows the pictures and marks of its own
// company (done) or model (planned) and crop, with nothing chosen by hand.
TEST_F(EditorTest, AStoredRowShowsItsCompanyAndCropPicturesAndMarks) {
  const QImage png = CropPictureUnder(dir.filePath("programma"));
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png', BIO = 'TRUE', SQNPI = 'TRUE' WHERE ID = 1");
  ASSERT_TRUE(png.save(getFileNameEPathImgDB(100, "AZIENDA", 1, 1, "png", "IMG1"), "PNG"));
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png' WHERE ID = 2");
  ASSERT_TRUE(png.save(getFileNameEPathImgDB(100, "AZIENDA", 2, 2, "png", "IMG1"), "PNG"));
  // Account 200's model of the same id must not lend its marks.
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET BIO = 'FALSE', SQNPI = 'TRUE' WHERE ID = 3");
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET BIO = 'TRUE', SQNPI = 'FALSE' WHERE ID = 53");
  treatmentrows::DoneTreatment done = Done90();
  done.aziendaCheScarica.reset();
  done.attrezzatura.reset();
  done.vegetazione.reset();
  done.condizioniClima.reset();
  done.tipoTrattamento.reset();
  AddDone(done);
  treatmentrows::PlannedTreatment planned;
  planned.data = QDate::currentDate();
  planned.tipoTrattamento = 3;
  planned.tipoColtura = 3;
  planned.fitofarmaco = 5;
  planned.percFitoErogata = 50;
  planned.qtaTot = 1;
  planned.qtaHa = 1;
  planned.nome = "APP";
  AddPlanned(planned);
  const struct {
    const char* chi;
    const char* id;
    bool fotoAzienda, fotoEsecutore, bio, sqnpi;
  } casi[] = {{"EFFETTUATO", "90", true, true, true, true}, {"PROGRAMMATO", "70", false, false, false, true}};
  for (const auto& k : casi) {
    TfrmTrattamentiProgram w;
    open(w, k.chi, "MODIFICA", k.id);
    EXPECT_EQ(!c<QLabel>(w, "imgAzienda")->pixmap().isNull(), k.fotoAzienda) << k.chi;
    EXPECT_EQ(!c<QLabel>(w, "imgAzCT")->pixmap().isNull(), k.fotoEsecutore) << k.chi;
    EXPECT_FALSE(c<QLabel>(w, "imgColtura")->pixmap().isNull()) << k.chi;
    EXPECT_EQ(c<QLabel>(w, "lbBioAzi")->isVisible(), k.bio) << k.chi;
    EXPECT_EQ(c<QLabel>(w, "lbSqnpiAzi")->isVisible(), k.sqnpi) << k.chi;
    EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "MODIFICA TRATTAMENTO NON EFFETTUATA") << k.chi;
    closeWithoutQuestion(w);
  }
  SetProgramFolder({});
}

// The look the program starts with, for one test: a style, Italian dates and
// combos bounded as in the program; the test's own look comes back after.
class ComeIlProgramma {
 public:
  ComeIlProgramma() : palette_(QApplication::palette()), style_(QApplication::style()->name()), locale_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    plat::InstallComboBound(qApp);
  }
  ~ComeIlProgramma() {
    delete qApp->findChild<QObject*>("plat_ComboBound", Qt::FindDirectChildrenOnly);
    QLocale::setDefault(locale_);
    QApplication::setPalette(palette_);
    QApplication::setStyle(style_);
  }

 private:
  QPalette palette_;
  QString style_;
  QLocale locale_;
};

// The stock figures keep the stock rule's green and red, light enough to read
// on the dark style's fields.
TEST_F(EditorTest, TheStockFiguresReadOnTheDarkStyle) {
  ComeIlProgramma programma;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  // 5 kg are needed: the stock is green while there is some, the difference while it is above 0.
  const struct {
    double carico;
    bool magazzino, differenza;
  } casi[] = {{27.25, true, true}, {1, true, false}, {0, false, false}};
  for (const auto& k : casi) {
    SCOPED_TRACE(k.carico);
    Exec(main(), "DELETE FROM DOCUMENTI_GEST");
    if (k.carico > 0) AddDoc(100, 1, "+ CARICO", QDate::currentDate().addDays(-1), k.carico, 5);
    TfrmTrattamentiProgram w;
    open(w, "EFFETTUATO");
    choose(c<QComboBox>(w, "cbAzienda"), "0001-");
    choose(c<QComboBox>(w, "cbColtura"), "0003-");
    choose(c<QComboBox>(w, "cbProdotto"), "0005-");
    c<QRadioButton>(w, "rbVite100")->click();
    for (auto [nome, verde] : {std::pair{"eQtaMag", k.magazzino}, {"eDelta", k.differenza}}) {
      auto* e = c<QLineEdit>(w, nome);
      const QColor testo = e->palette().color(QPalette::Text), fondo = e->palette().color(QPalette::Base);
      EXPECT_GE(plat::ContrastRatio(testo, fondo), 4.5) << nome << " " << testo.name().toStdString();
      EXPECT_EQ(testo.green() > testo.red(), verde) << nome << " " << testo.name().toStdString();
      // What shows on the field is its text in that colour.
      const QImage img = testsupport::Painted(e);
      EXPECT_GE(testsupport::PaintedContrast(img, e->rect().adjusted(3, 3, -3, -3)), 4.5) << nome;
    }
    closeWithoutQuestion(w);
  }
}

// Pixels of area reading at 3:1 or more against the background colour.
int Reading(const QImage& img, const QRect& area, const QColor& fondo) {
  int n = 0;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += plat::ContrastRatio(img.pixelColor(x, y), fondo) >= 3.0;
  return n;
}

// An unticked box or choice shows its edge on the dark styles as on the light
// one: its edge's pixels read at 3:1 against what is around it, on the window
// (a check box, a choice) and on a list's field (an operator).
TEST_F(EditorTest, AnUntickedBoxOrChoiceShowsItsEdgeInEveryStyle) {
  ComeIlProgramma programma;
  for (const char* stile : {"Carbon", "Onyx Blue", "Light"}) {
    SCOPED_TRACE(stile);
    ASSERT_TRUE(ApplyVisualStyle(stile));
    TfrmTrattamentiProgram w;
    open(w, "EFFETTUATO");
    w.resize(1347, 733);
    choose(c<QComboBox>(w, "cbAzienda"), "0001-");
    choose(c<QComboBox>(w, "cbColtura"), "0003-");
    choose(c<QComboBox>(w, "cbProdotto"), "0005-");
    choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
    QApplication::processEvents();

    // A check box shows three of its sides' worth, a choice circle about
    // two thirds of its edge.
    const struct {
      const char* nome;
      QStyle::SubElement dove;
      double lati;
    } pulsanti[] = {{"rbCloud", QStyle::SE_CheckBoxIndicator, 3}, {"rbVite80", QStyle::SE_RadioButtonIndicator, 2}};
    for (const auto& k : pulsanti) {
      SCOPED_TRACE(k.nome);
      auto* b = c<QAbstractButton>(w, k.nome);
      ASSERT_TRUE(b->isVisible());
      ASSERT_FALSE(b->isChecked());
      QStyleOptionButton ob;
      ob.initFrom(b);
      ob.rect = b->rect();
      const QRect casella = b->style()->subElementRect(k.dove, &ob, b);
      const QImage img = testsupport::Painted(b);
      EXPECT_GE(Reading(img, casella.adjusted(-1, -1, 1, 1), testsupport::BackgroundOf(img)), k.lati * casella.width());
    }

    auto* operatori = c<plat::CheckListBox>(w, "clbOperatori");
    ASSERT_GT(operatori->count(), 0);
    ASSERT_TRUE(operatori->isVisible());
    ASSERT_FALSE(operatori->Checked(0));
    QStyleOptionViewItem ov;
    ov.initFrom(operatori);
    ov.rect = operatori->visualItemRect(operatori->item(0));
    ov.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    ov.text = operatori->item(0)->text();
    ov.checkState = Qt::Unchecked;
    const QRect voce = operatori->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &ov, operatori);
    const QImage lista = testsupport::Painted(operatori->viewport());
    EXPECT_GE(Reading(lista, voce.adjusted(-1, -1, 1, 1), operatori->palette().color(QPalette::Base)),
              3 * voce.width());
    closeWithoutQuestion(w);
  }
}

// The check report wraps between words in its narrow column: every line
// that continues a paragraph starts after a space.
TEST_F(EditorTest, TheCheckReportWrapsBetweenWords) {
  ComeIlProgramma programma;
  ASSERT_TRUE(ApplyVisualStyle("Carbon"));
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  w.resize(QSize(1366, 768).shrunkBy(plat::FrameOf(&w)));
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QPushButton>(w, "btControlla")->click();
  QApplication::processEvents();
  auto* mmR = c<QTextEdit>(w, "mmR");
  ASSERT_TRUE(mmR->isVisible());
  int continuate = 0;
  QStringList spezzate;
  for (QTextBlock b = mmR->document()->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* l = b.layout();
    const QString t = b.text();
    for (int i = 1; i < l->lineCount(); ++i) {
      const int inizio = l->lineAt(i).textStart();
      ++continuate;
      if (inizio > 0 && !t.at(inizio - 1).isSpace() && !t.at(inizio - 1).isPunct())
        spezzate << t.mid(std::max(0, inizio - 12), 24);
    }
  }
  EXPECT_GT(continuate, 0);
  EXPECT_EQ(spezzate.join(" | ").toStdString(), "");
  if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
    w.grab().save(keep + "/trattamento-controlli-Carbon-1366.png");
  closeWithoutQuestion(w);
}

// Filled in as a person does, a done and a planned treatment, in a window as
// large as a 1366×768 screen and a 1600×1000 one leave inside the window
// manager's frame, in two styles: the window keeps its size, whatever is in
// sight stays where it is while the rest appears in places kept for it, and
// "CONTROLLA" and the save button are in sight all along.
TEST_F(EditorTest, FillingInMovesNothingAndKeepsCheckAndSaveInSight) {
  AddDoc(100, 1, "+ CARICO", QDate::currentDate().addDays(-1), 30, 5);
  ComeIlProgramma programma;
  for (const char* modo : {"EFFETTUATO", "PROGRAMMATO"})
  for (const char* stile : {"Onyx Blue", "Carbon"})
    for (const QSize monitor : {QSize(1366, 768), QSize(1600, 1000)}) {
      SCOPED_TRACE(std::string(modo) + " " + stile + " " + std::to_string(monitor.width()));
      ASSERT_TRUE(ApplyVisualStyle(stile));
      TfrmTrattamentiProgram w;
      open(w, modo);
      const QSize schermo = monitor.shrunkBy(plat::FrameOf(&w));
      const QSize minima = w.minimumSizeHint().expandedTo(w.minimumSize());
      EXPECT_LE(minima.width(), QSize(1366, 768).shrunkBy(plat::FrameOf(&w)).width());
      EXPECT_LE(minima.height(), QSize(1366, 768).shrunkBy(plat::FrameOf(&w)).height());
      // Maximised, the window manager gives the window the screen.
      w.resize(schermo);
      QApplication::processEvents();
      ASSERT_EQ(w.size(), schermo);
      const bool fatto = QString(modo) == "EFFETTUATO";
      QList<testsupport::Step> passi = {
          {"azienda o modello", [&] { choose(c<QComboBox>(w, "cbAzienda"), fatto ? "0001-" : "0003-"); }},
          {"coltura", [&] { choose(c<QComboBox>(w, "cbColtura"), "0003-"); }},
          {"prodotto", [&] { choose(c<QComboBox>(w, "cbProdotto"), "0005-"); }}};
      if (fatto)
        passi += {{"esecutore", [&] { choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-"); }},
                  {"operatore", [&] { c<plat::CheckListBox>(w, "clbOperatori")->item(0)->setCheckState(Qt::Checked); }},
                  {"modello", [&] { choose(c<QComboBox>(w, "cbModello"), "0003-"); }}};
      passi += {{"controlla", [&] { c<QPushButton>(w, "btControlla")->click(); }},
                {"+ controlli", [&] { c<QPushButton>(w, "btControlli")->click(); }},
                {"+ info fito", [&] { c<QPushButton>(w, "btInfoFito")->click(); }},
                {"+ gia inseriti", [&] { c<QPushButton>(w, "btGiaInseriti")->click(); }},
                {"filtra", [&] { c<QPushButton>(w, "btCercaProd")->click(); }},
                {"chiudi filtro", [&] { c<QPushButton>(w, "Button1")->click(); }}};
      ASSERT_NO_FATAL_FAILURE(testsupport::ExpectStepsMoveNothing(&w, schermo, passi, false, [&](const auto& dopo) {
        for (const char* nome : {"btControlla", "btInserisciModifica"}) {
          ASSERT_TRUE(dopo.contains(nome)) << nome;
          EXPECT_TRUE(w.rect().contains(dopo[nome])) << nome;
        }
      }));
      // Filled in, everything it shows reads whole.
      QStringList guasti;
      for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w)) guasti << f.line();
      EXPECT_EQ(guasti.join("\n").toStdString(), "");
      if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
        w.grab().save(QString("%1/trattamento-%2-%3-%4.png").arg(keep, modo, QString(stile).remove(' ')).arg(monitor.width()));
      closeWithoutQuestion(w);
    }
}

}  // namespace
