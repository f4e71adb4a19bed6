// The delivery editor: document codes, single choices over the land, the
// copy of an app weight, saving, the row chosen in the rows list, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <functional>
#include <tuple>

#include "HarvestFixture.h"
#include "Raccolta.h"
#include "ScreenCheck.h"
#include "PaintCheck.h"
#include "Seed.h"
#include "Styles.h"
#include "Storage.h"

using harvesttest::Choose;
using harvesttest::HarvestTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

class RaccoltaEditorTest : public HarvestTest {
 protected:
  void SetUp() override {
    HarvestTest::SetUp();
    // A second place (3) with its estate and plot, and a second estate in the first place.
    seed::Add(main(), seed::Place{.id = 3, .account = 100, .name = "LUOGO TRE", .shortName = "L3"});
    seed::Add(main(), seed::Estate{.id = 9003, .account = 100, .code = "P3", .name = "PODERE TRE", .company = 9001,
        .place = 3});
    seed::Add(main(), seed::Estate{.id = 9002, .account = 100, .code = "P2", .name = "PODERE DUE", .company = 9001,
        .place = 9001});
    Plot(9001, 10000, 2015);
    Plot(9002, 2500, 2015);
    Exec(main(), "UPDATE APPEZZAMENTO SET PODERE = 9002 WHERE ID = 9002");
    Plot(9003, 4000, 2015);
    Exec(main(), "UPDATE APPEZZAMENTO SET PODERE = 9003, LUOGO = 3 WHERE ID = 9003");
    DbQuery& r = data->Q("SQLRaccolta");
    r.Close();
    CustomOpenQuery(r);
  }
  static int Find(plat::CheckListBox* clb, int id) {
    for (int i = 0; i < clb->count(); ++i)
      if (clb->itemText(i).startsWith(harvest::Id4(id))) return i;
    return -1;
  }
  static void Click(plat::CheckListBox* clb, int index) {
    clb->setChecked(index, !clb->Checked(index));
    emit clb->clickCheck(index);
  }
  static QList<bool> Ticks(plat::CheckListBox* clb) {
    QList<bool> t;
    for (int i = 0; i < clb->count(); ++i) t << clb->Checked(i);
    return t;
  }
  // Owner, firms, crop and variety chosen.
  void Head(TfrmRaccolta& f) {
    ASSERT_TRUE(Choose(f.cbAziProprietaria, harvest::Id4(9001) + "-PROVA"));
    ASSERT_TRUE(Choose(f.cbAziCheRaccoglie, harvest::Id4(9001) + "-D0"));
    ASSERT_TRUE(Choose(f.cbDestinatarioRaccolto, harvest::Id4(9003) + "-DITTA 2"));
    ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
    ASSERT_TRUE(Choose(f.cbVarietaColtura, harvest::Id4(9001) + "-PROVA N."));
    ASSERT_TRUE(Choose(f.cbDisciplinare, harvest::Id4(9001) + "- DOC PROVA 2024"));
    ASSERT_TRUE(Choose(f.cbTipoRaccolta, "MANUALE"));
  }
};

TEST_F(RaccoltaEditorTest, NewDocumentsTakeTheAccountsNextCode) {
  Delivery(200, {.raggruppamento = "R000005"});
  TfrmRaccolta f;
  f.show();
  EXPECT_EQ(f.eRaggruppa->text(), "R000001");
  EXPECT_EQ(f.lbUltimoInsMod->text(), "ULTIMO INSERIMENTO:");
  EXPECT_EQ(f.dtpDataRaccolto->date(), QDate::currentDate());
  // The app toggle is off: document panel and weights show before any plot.
  EXPECT_FALSE(f.gbDocumento->isHidden());
  EXPECT_FALSE(f.dbgQta->isHidden());
  Head(f);
  const int l = Find(f.clbLuoghi, 3);
  ASSERT_GE(l, 0);
  Click(f.clbLuoghi, l);
  f.eNDoc->setText("A1");
  f.eQli->setText("12,5");
  ASSERT_TRUE(f.Salva("INSERIMENTO")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT LUOGHI_IDS FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "0003");
  EXPECT_EQ(Value("SELECT RAGGRUPPAMENTO FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "R000001");
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultimo INS: PROVA -> ")) << f.lbUltimoInsMod->text().toStdString();
  EXPECT_TRUE(f.lbUltimoInsMod->text().contains("N. A1  Q.li 12,5 DITTA 2"));

  f.NuovoDocumento();
  EXPECT_EQ(f.eRaggruppa->text(), "R000002");
  EXPECT_EQ(f.eNDoc->text(), "");
  EXPECT_EQ(f.eQli->text(), "");
  EXPECT_EQ(f.cbAziProprietaria->currentText(), harvest::Id4(9001) + "-PROVA");
  EXPECT_TRUE(f.clbLuoghi->Checked(l));
  // After a save the window closes without asking.
  f.reject();
  EXPECT_FALSE(f.isVisible());
}

TEST_F(RaccoltaEditorTest, PlacesAndEstatesAreSingleChoicesPlotsMultiple) {
  TfrmRaccolta f;
  f.show();
  Head(f);
  const int l1 = Find(f.clbLuoghi, 9001), l3 = Find(f.clbLuoghi, 3);
  ASSERT_GE(l1, 0);
  ASSERT_GE(l3, 0);
  Click(f.clbLuoghi, l1);
  EXPECT_EQ(f.clbPoderi->count(), 2);
  EXPECT_EQ(Ticks(f.clbPoderi), (QList<bool>{true, true}));
  EXPECT_EQ(f.clbAppezza->count(), 2);
  EXPECT_EQ(f.lbSuperficie->text(), "12.500");
  Click(f.clbLuoghi, l3);
  EXPECT_FALSE(f.clbLuoghi->Checked(l1));
  EXPECT_TRUE(f.clbLuoghi->Checked(l3));
  EXPECT_EQ(f.lbSuperficie->text(), "4.000");

  Click(f.clbLuoghi, l3);  // unticked: nothing below
  Click(f.clbLuoghi, l1);
  const int p2 = Find(f.clbPoderi, 9002);
  ASSERT_GE(p2, 0);
  Click(f.clbPoderi, p2);  // a ticked estate clicked: none stays
  EXPECT_EQ(f.clbPoderi->checkedCount(), 0);
  EXPECT_EQ(f.lbSuperficie->text(), "0");
  Click(f.clbPoderi, p2);
  EXPECT_EQ(f.clbPoderi->checkedCount(), 1);
  EXPECT_EQ(f.lbSuperficie->text(), "2.500");

  Click(f.clbLuoghi, l1);
  Click(f.clbLuoghi, l1);  // both estates again, both plots
  ASSERT_EQ(f.clbAppezza->count(), 2);
  Click(f.clbAppezza, 0);
  EXPECT_EQ(f.clbAppezza->checkedCount(), 1);
  Click(f.clbAppezza, 0);
  EXPECT_EQ(f.clbAppezza->checkedCount(), 2);
  EXPECT_EQ(f.lbSuperficie->text(), "12.500");
  msgs.dialogAnswers << plat::mbYes;
}

TEST_F(RaccoltaEditorTest, MissingDataDuplicatesAndDocumentRewrite) {
  TfrmRaccolta f;
  f.show();
  msgs.dialogAnswers << plat::mbOK;
  EXPECT_FALSE(f.Salva("INSERIMENTO"));
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda Proprietaria\r\n"));
  EXPECT_TRUE(msgs.last().endsWith("- In Quali Appezzamenti hai Raccolto\r\n"));
  Head(f);
  Click(f.clbLuoghi, Find(f.clbLuoghi, 9001));
  f.eNDoc->setText("15");
  f.eQli->setText("10");
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  EXPECT_FALSE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(msgs.last(), "Documento e peso  già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica '");
  f.eQli->setText("11");
  f.dtpDataConsegna->setDate(QDate::currentDate().addDays(-2));
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DATA_DOC = ?", {QDate::currentDate().addDays(-2)}), 2);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND AZIENDA_CHE_TRASPORTA IS NULL"), 2);
  EXPECT_EQ(f.righe().RecordCount(), 2);
  EXPECT_EQ(f.eQliTOT->text(), "21,00");

  // Quintals that are not a number: refused by their label, nothing stored,
  // the caption kept.
  const QString before = f.lbUltimoInsMod->text();
  f.eQli->setText("1,2,3");
  msgs.dialogAnswers << plat::mbOK;
  EXPECT_FALSE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Q.li: richiede un numero "
                                           "(è stato scritto «1,2,3»)\r\n"));
  EXPECT_EQ(f.lbUltimoInsMod->text(), before);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 2);
}

// Two years' specifications of one name read apart in the list; the delivery
// is booked on the year chosen.
TEST_F(RaccoltaEditorTest, SpecificationsOfOneNameReadApartByTheirYear) {
  for (auto [id, year] : {std::pair{9102, 2025}, std::pair{9103, 2026}})
    seed::Add(main(), seed::Disciplinare{.id = id, .account = 100, .name = "SANGIOVESE IGT COLLI", .cropType = 9001,
        .variety = 9001, .year = year, .yield = 100, .price = 10});
  DbQuery& d = data->Q("SQLDisciplinare");
  d.Close();
  CustomOpenQuery(d);
  TfrmRaccolta f;
  f.show();
  Head(f);
  QStringList items;
  for (int i = 1; i < f.cbDisciplinare->count(); ++i) items << f.cbDisciplinare->itemText(i);
  EXPECT_EQ(items, QStringList({harvest::Id4(9001) + "- DOC PROVA 2024",
                                harvest::Id4(9103) + "- SANGIOVESE IGT COLLI 2026",
                                harvest::Id4(9102) + "- SANGIOVESE IGT COLLI 2025"}));
  ASSERT_TRUE(Choose(f.cbDisciplinare, harvest::Id4(9103) + "- SANGIOVESE IGT COLLI 2026"));
  EXPECT_EQ(f.eAnno->text(), "2026");
  Click(f.clbLuoghi, Find(f.clbLuoghi, 9001));
  f.eNDoc->setText("15");
  f.eQli->setText("10");
  ASSERT_TRUE(f.Salva("INSERIMENTO")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DISCIPLINARE = 9103"), 1);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DISCIPLINARE = 9102"), 0);
}

TEST_F(RaccoltaEditorTest, DoubleClickOnTheWeightCopiesIt) {
  seed::Add(main(), seed::Event{.id = 9001, .account = 100, .type = 905, .place = 3,
      .at = QDateTime(QDate(QDate::currentDate().year(), 9, 10), QTime(8, 15)), .work = 105, .quantity = 1250});
  TfrmRaccolta f;
  f.show();
  Head(f);
  DbQuery& q = data->Q("SQLQta");
  ASSERT_EQ(q.RecordCount(), 1);  // the toggle is off: the year's weights
  f.dbgQtaDblClick("Operatore");
  EXPECT_EQ(f.eQli->text(), "");
  f.dbgQtaDblClick("Qta Kg");
  const QDate d(QDate::currentDate().year(), 9, 10);
  EXPECT_EQ(f.eQli->text(), "12,50");
  EXPECT_EQ(f.eOraConsegna->text(), "08:15");
  EXPECT_EQ(f.dtpDataRaccolto->date(), d);
  EXPECT_EQ(f.dtpDataConsegna->date(), d);
  EXPECT_TRUE(f.clbLuoghi->Checked(Find(f.clbLuoghi, 3)));
  EXPECT_EQ(f.weightColor(0), QColor());

  // Saved as a delivery of that day and place it turns yellow; cancelled, red.
  f.eNDoc->setText("7");
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(f.weightColor(0), QColor(Qt::yellow));
  {
    // On the dark style, whose texts are light, its text still reads on the yellow.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->name();
    ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
    // The current row paints its selection: the colour shows on the others.
    f.dbgQta->selectionModel()->clearSelection();
    QApplication::processEvents();
    const QImage shot = testsupport::Painted(f.dbgQta->viewport());
    const QRect area = f.dbgQta->visualRect(f.dbgQta->model()->index(0, 0)).adjusted(1, 1, -1, -1);
    EXPECT_EQ(testsupport::BackgroundOf(shot, area), QColor(Qt::yellow));
    EXPECT_GE(testsupport::PaintedContrast(shot, area), 3.0);
    QApplication::setPalette(palette);
    QApplication::setStyle(style);
  }
  Exec(main(), "UPDATE EVENTO SET DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ID = 9001");
  f.refreshAPP(true);
  EXPECT_EQ(f.weightColor(0), QColor(Qt::red));

  // With the app toggle on and no place ticked the list is empty.
  f.tsFiltraAPP->setOn(true);
  Click(f.clbLuoghi, Find(f.clbLuoghi, 3));
  f.refreshAPP(true);
  EXPECT_EQ(q.RecordCount(), 0);
}

// The chosen crop type's picture is shown; a crop type without one shows none.
TEST_F(RaccoltaEditorTest, TheCropPictureFollowsTheCropType) {
  seed::Add(main(), seed::CropType{.id = 9002, .account = 100, .name = "OLIVO PROVA"});
  QDir().mkpath(programFolder + "/Images_DB/COLTURA");
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::darkGreen);
  ASSERT_TRUE(png.save(programFolder + "/Images_DB/COLTURA/tc_9001.png", "PNG"));
  TfrmRaccolta f;
  f.show();
  auto* img = f.findChild<QLabel*>("imgColtura");
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
  EXPECT_FALSE(img->pixmap().isNull());
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9002) + "-OLIVO PROVA"));
  EXPECT_TRUE(img->pixmap().isNull());
}

// Opened, new or on a stored delivery, and closed with nothing typed or
// chosen: no question; after a change and no save the question stays.
TEST_F(RaccoltaEditorTest, AnUntouchedEditorClosesUnasked) {
  int id = 0;
  ASSERT_EQ(harvest::SaveDelivery(Form("R000004", "10"), id), "");
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", id));
  for (const QString stato : {"INSERIMENTO", "MODIFICA"}) {
    SCOPED_TRACE(stato.toStdString());
    msgs.clear();
    TfrmRaccolta f;
    f.frmSTATO = stato;
    f.show();
    f.reject();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_FALSE(f.isVisible());
  }
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  f.eQli->setText("25");
  msgs.dialogAnswers << plat::mbNo;
  f.reject();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {id}).toDouble(), 10);
}

TEST_F(RaccoltaEditorTest, VarietyWithoutDisciplinariAndClosingQuestion) {
  seed::Add(main(), seed::Variety{.id = 9002, .account = 100, .name = "SENZA", .cropType = 9001});
  TfrmRaccolta f;
  f.show();
  ASSERT_TRUE(Choose(f.cbAziProprietaria, harvest::Id4(9001) + "-PROVA"));
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
  ASSERT_TRUE(Choose(f.cbVarietaColtura, harvest::Id4(9002) + "-SENZA"));
  EXPECT_EQ(msgs.last(), "Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
  EXPECT_EQ(f.clbLuoghi->count(), 0);
  msgs.dialogAnswers << plat::mbNo;
  f.reject();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
  msgs.dialogAnswers << plat::mbYes;
  f.reject();
  EXPECT_FALSE(f.isVisible());
}

// The editor on the screen of the run (a suite named "...Screen").
class RaccoltaEditorScreen : public RaccoltaEditorTest {};

// Filled in as a person does, a variety with its rules and one without: each
// choice shows what follows in a place kept for it, so the window keeps its
// size and nothing in sight moves.
TEST_F(RaccoltaEditorScreen, ChoosingCropAndVarietyKeepsTheWindowAndWhatIsInSight) {
  seed::Add(main(), seed::Variety{.id = 9002, .account = 100, .name = "SENZA", .cropType = 9001});
  TfrmRaccolta f;
  f.show();
  const QSize size = f.size();
  const QList<testsupport::Step> steps = {
      {"proprietaria", [&] { Choose(f.cbAziProprietaria, harvest::Id4(9001) + "-PROVA"); }},
      {"raccoglie", [&] { Choose(f.cbAziCheRaccoglie, harvest::Id4(9001) + "-D0"); }},
      {"coltura", [&] { Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"); }},
      {"varieta", [&] { Choose(f.cbVarietaColtura, harvest::Id4(9001) + "-PROVA N."); }},
      {"disciplinare", [&] { Choose(f.cbDisciplinare, harvest::Id4(9001) + "- DOC PROVA 2024"); }},
      {"tipo raccolta", [&] { Choose(f.cbTipoRaccolta, "MANUALE"); }},
      {"varieta senza disciplinare", [&] { Choose(f.cbVarietaColtura, harvest::Id4(9002) + "-SENZA"); }},
  };
  testsupport::ExpectStepsMoveNothing(&f, size, steps, true);
  msgs.dialogAnswers << plat::mbYes;
  f.reject();
}

}  // namespace

namespace {

TEST_F(RaccoltaEditorTest, DocumentFileIsStoredUnderTheDocumentNumberAndFetchedWhenMissing) {
  int id = 0;
  ASSERT_EQ(harvest::SaveDelivery(Form("R000012"), id), "");
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", id));
  const QString source = dir.filePath("bolla.PDF");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 bolla " + QByteArray(200, 'x'));
  }
  const QString cached = getFileNameEPathImgDB(100, "RACCOLTA", 0, 12, "pdf", "IMG1");
  const QString name = QFileInfo(cached).fileName().toLower();

  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  EXPECT_EQ(f.eRaggruppa->text(), "R000012");
  // A failed upload records nothing.
  stub.fail("*", testsupport::HttpStub::Failure::Status, 500);
  msgs.files = {source};
  f.Carica();
  EXPECT_TRUE(Value("SELECT NOME_FILE_DOC FROM RACCOLTA WHERE ID = ?", {id}).isNull());
  stub.clearFailures();
  QFile::remove(cached);
  msgs.files = {source};
  f.Carica();
  EXPECT_TRUE(QFile::exists(cached)) << cached.toStdString();
  EXPECT_TRUE(stub.hasFile(storageTarget(name)));
  EXPECT_EQ(Value("SELECT NOME_FILE_DOC FROM RACCOLTA WHERE ID = ?", {id}).toString(), name);

  // Not cached: fetched from storage, then opened.
  QFile::remove(cached);
  f.ApriPdf();
  EXPECT_TRUE(QFile::exists(cached));
  ASSERT_EQ(opened.size(), 1);
  // Nowhere: the message.
  QFile::remove(cached);
  stub.fail("*", testsupport::HttpStub::Failure::Status, 404);
  f.ApriPdf();
  EXPECT_EQ(msgs.last(), "Documento NON TROVATO");
  f.lbUltimoInsMod->setText("Ultima MOD: x");
}

}  // namespace

namespace {

TEST_F(RaccoltaEditorTest, ChangingARowOfAnOpenedDocument) {
  int first = 0, second = 0;
  harvest::RaccoltaForm row = Form("R000004", "10");
  row.appezzamentiIds = harvest::Id4(9001);
  ASSERT_EQ(harvest::SaveDelivery(row, first), "");
  row.qli = "20";
  ASSERT_EQ(harvest::SaveDelivery(row, second), "");
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", second));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  EXPECT_EQ(f.lbUltimoInsMod->text(), "NESSUNA MODIFICA EFFETTUATA");
  EXPECT_EQ(f.eQli->text(), "20,00");
  EXPECT_EQ(f.eNDoc->text(), "15");
  EXPECT_EQ(f.cbDisciplinare->currentText(), harvest::Id4(9001) + "- DOC PROVA 2024");
  EXPECT_EQ(f.eAnno->text(), "2024");
  EXPECT_EQ(f.righe().RecordCount(), 2);
  EXPECT_EQ(f.righe().FieldByName("ID").asInteger(), second);
  f.eQli->setText("25");
  f.eNDoc->setText("16");
  ASSERT_TRUE(f.Salva("MODIFICA")) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultima MOD: PROVA -> "));
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {second}).toDouble(), 25);
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {first}).toDouble(), 10);
  EXPECT_EQ(Count("RACCOLTA", "RAGGRUPPAMENTO = 'R000004' AND NUMERO_DOC = '16'"), 2);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 2);
}

// A row saved again as it was opened stays as stored, a note it never had
// included: no column of its document's rows changes.
TEST_F(RaccoltaEditorTest, ARowSavedAgainUnchangedStaysAsStored) {
  int id = 0;
  harvest::RaccoltaForm row = Form("R000004", "10");
  row.appezzamentiIds = harvest::Id4(9001);
  ASSERT_EQ(harvest::SaveDelivery(row, id), "");
  Exec(main(), "UPDATE RACCOLTA SET NOTE = NULL WHERE ID = ?", {id});
  auto stored = [&] {
    QSqlQuery q(main().db());
    main().db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM RACCOLTA WHERE ID = " + QString::number(id)));
    QStringList cols;
    const QSqlRecord rec = q.record();
    if (q.next())
      for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
    main().db().commit();
    return cols.join('|').toStdString();
  };
  const std::string before = stored();
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", id));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  f.btModifica->click();
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultima MOD: ")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(stored(), before);
}

}  // namespace

namespace {

using harvesttest::ClickCell;
using harvesttest::PressKey;

// A document of two rows of other varieties: Sangiovese 62 q on estate 9001,
// Merlot 44 q on estate 9002; account 200 has a row under the same code.
class RaccoltaRowsTest : public RaccoltaEditorTest {
 protected:
  void SetUp() override {
    RaccoltaEditorTest::SetUp();
    for (const auto& [id, nome, podere] : {std::tuple{9004, "SANGIOVESE", 9001}, std::tuple{9005, "MERLOT", 9002}}) {
      seed::Add(main(), seed::Variety{.id = id, .account = 100, .name = nome, .cropType = 9001});
      seed::Add(main(), seed::Disciplinare{.id = id, .account = 100, .name = QString("DOC ") + nome, .cropType = 9001,
          .variety = id, .year = 2024, .yield = 100, .price = 10});
      seed::Add(main(), seed::Plot{.id = id + 7, .account = 100, .code = "AP", .name = nome, .company = 9001,
          .estate = podere, .place = 9001, .cropType = 9001, .variety = id, .area = 5000,
          .more = {{"ANNO_IMPIANTO", 2015}}});
    }
    sangiovese = Row("62", 9004, 9001);
    merlot = Row("44", 9005, 9002);
    altrui = Delivery(200, {.numeroDoc = "X", .qliConsegnati = 44, .raggruppamento = "R000004"});
  }
  int Row(const QString& qli, int varieta, int podere) {
    harvest::RaccoltaForm f = Form("R000004", qli);
    f.varieta = f.disciplinare = varieta;
    f.poderiIds = harvest::Id4(podere);
    f.appezzamentiIds = harvest::Id4(varieta + 7);
    f.superficie = 5000;
    int id = 0;
    EXPECT_EQ(harvest::SaveDelivery(f, id), "");
    return id;
  }
  // A row as another computer reads it.
  static QStringList Stored(plat::DbConnection& c, int id) {
    QSqlQuery q(c.db());
    q.prepare("SELECT ACCOUNT, QLI_CONSEGNATI, VARIETA_COLTURA, DISCIPLINARE, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS,"
              " SUPERFICIE, GRADI_BABO, NUMERO_DOC, RAGGRUPPAMENTO FROM RACCOLTA WHERE ID = ?");
    q.addBindValue(id);
    QStringList r;
    if (q.exec() && q.next()) {
      const int columns = q.record().count();
      for (int i = 0; i < columns; ++i) r << q.value(i).toString().trimmed();
    }
    return r;
  }
  int sangiovese = 0, merlot = 0, altrui = 0;
};

// Moving to the Merlot row by mouse or key loads it; MODIFICA changes that row alone.
TEST_F(RaccoltaRowsTest, TheRowSelectedIsTheRowShownAndTheRowChanged) {
  struct Move {
    const char* name;
    std::function<void(TfrmRaccolta&)> toSecond, toFirst;
  };
  const std::vector<Move> moves = {
      {"mouse", [](TfrmRaccolta& f) { ClickCell(f.dbgRaccolta, 1, 1); },
       [](TfrmRaccolta& f) { ClickCell(f.dbgRaccolta, 0, 3); }},
      {"keys", [](TfrmRaccolta& f) { PressKey(f.dbgRaccolta, Qt::Key_Down); },
       [](TfrmRaccolta& f) { PressKey(f.dbgRaccolta, Qt::Key_Up); }},
  };
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    Exec(main(), "UPDATE RACCOLTA SET QLI_CONSEGNATI = 44 WHERE ID = ?", {merlot});
    const QStringList s0 = Stored(other, sangiovese), m0 = Stored(other, merlot), a0 = Stored(other, altrui);
    DbQuery& r = data->Q("SQLRaccolta");
    r.Refresh();
    ASSERT_TRUE(r.Locate("ID", sangiovese));
    TfrmRaccolta f;
    f.frmSTATO = "MODIFICA";
    f.show();
    ASSERT_EQ(f.righe().RecordCount(), 2);
    EXPECT_EQ(f.eQli->text(), "62,00");

    m.toSecond(f);
    EXPECT_EQ(f.righe().FieldByName("ID").asInteger(), merlot);
    EXPECT_EQ(f.eQli->text(), "44,00");
    EXPECT_EQ(f.cbVarietaColtura->currentText(), harvest::Id4(9005) + "-MERLOT");
    EXPECT_EQ(f.cbDisciplinare->currentText(), harvest::Id4(9005) + "- DOC MERLOT 2024");
    ASSERT_EQ(f.clbAppezza->count(), 1);
    EXPECT_TRUE(f.clbAppezza->itemText(0).startsWith(harvest::Id4(9012)));

    harvesttest::Type(f.eQli, "45");
    f.btModifica->click();
    QStringList expected = m0;
    expected[1] = "45";
    EXPECT_EQ(Stored(other, merlot), expected);
    EXPECT_EQ(Stored(other, sangiovese), s0);
    EXPECT_EQ(Stored(other, altrui), a0);
    EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(), 2);
    // The list stays on the changed row and shows it.
    EXPECT_EQ(f.righe().FieldByName("ID").asInteger(), merlot);
    EXPECT_EQ(f.righe().FieldByName("QLI_CONSEGNATI").asFloat(), 45);
    EXPECT_EQ(f.eQliTOT->text(), "107,00");

    m.toFirst(f);
    EXPECT_EQ(f.eQli->text(), "62,00");
    EXPECT_EQ(f.cbVarietaColtura->currentText(), harvest::Id4(9004) + "-SANGIOVESE");
    EXPECT_EQ(f.lbUltimoInsMod->text().left(12), "Ultima MOD: ");
  }
  other.Disconnect();
}

// What a column cannot hold is refused by the name of its edit before anything
// is written, the edit keeping what was typed; the largest quantity goes in whole.
TEST_F(RaccoltaRowsTest, ValuesPastTheirColumnsAreRefusedByNameAndWriteNothing) {
  plat::DbConnection other("altro-pc-limiti");
  testsupport::ConnectLocal(other, mainPath);
  // The document's rows as another computer reads them, quantities exact.
  auto document = [&] {
    QSqlQuery q(other.db());
    q.exec("SELECT ID, CAST(QLI_CONSEGNATI AS VARCHAR(30)), NOTE, NUMERO_DOC FROM RACCOLTA ORDER BY ID");
    QStringList rows;
    while (q.next()) rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString()}.join(";");
    return rows;
  };
  const QStringList before = document();
  const QString box = QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n");
  const QString qli = QString::fromUtf8("- Q.li: accetta numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, "
                                        "con al massimo 4 decimali (è stato scritto ");
  struct Case {
    const char* name;
    QLineEdit* TfrmRaccolta::*edit;
    QString typed;
    QString refusal;
  } cases[] = {
      {"note of 10 000 characters", &TfrmRaccolta::eNote, QString(10000, 'N'),
       box + QString::fromUtf8("- Note: accetta al massimo 240 caratteri (ne sono stati scritti 10000)\r\n")},
      {"quantity past the column", &TfrmRaccolta::eQli, "99999999999999999999,9999",
       box + qli + "99999999999999999999,9999)\r\n"},
      {"quantity past the column's decimals", &TfrmRaccolta::eQli, "44,12345", box + qli + "44,12345)\r\n"},
      {"letters in the quantity", &TfrmRaccolta::eQli, "12a",
       box + QString::fromUtf8("- Q.li: richiede un numero (è stato scritto «12a»)\r\n")},
      {"letters in the Babo degrees", &TfrmRaccolta::eBabo, "2O",
       box + QString::fromUtf8("- Gradi Babo: richiede un numero (è stato scritto «2O»)\r\n")},
      {"hour past its column", &TfrmRaccolta::eOraConsegna, "10:300",
       box + QString::fromUtf8("- Ora: accetta al massimo 5 caratteri (ne sono stati scritti 6)\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbQuery& r = data->Q("SQLRaccolta");
    r.Refresh();
    ASSERT_TRUE(r.Locate("ID", merlot));
    TfrmRaccolta f;
    f.frmSTATO = "MODIFICA";
    f.show();
    msgs.clear();
    (f.*c.edit)->clear();
    harvesttest::Type(f.*c.edit, c.typed);
    EXPECT_EQ((f.*c.edit)->text(), c.typed);
    msgs.dialogAnswers << plat::mbOK;
    f.btModifica->click();
    EXPECT_EQ(msgs.last(), c.refusal);
    EXPECT_EQ((f.*c.edit)->text(), c.typed);
    EXPECT_EQ(document(), before);
    msgs.dialogAnswers << plat::mbYes;
  }

  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", merlot));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  EXPECT_EQ(f.eQli->toolTip(), QString::fromUtf8("Ammessi numeri da -99.999.999.999.999,9999 a "
                                                 "99.999.999.999.999,9999, con al massimo 4 decimali"));
  f.eQli->clear();
  harvesttest::Type(f.eQli, "99999999999999,9999");
  f.btModifica->click();
  QStringList after = before;
  for (QString& row : after)
    if (row.startsWith(QString::number(merlot) + ";")) row.replace(";44.0000;", ";99999999999999.9999;");
  EXPECT_EQ(document(), after);
  msgs.dialogAnswers << plat::mbYes;

  // A typed point is the decimal one, as in every figure the form shows.
  f.eQli->clear();
  harvesttest::Type(f.eQli, "44.5");
  f.btModifica->click();
  for (QString& row : after)
    if (row.startsWith(QString::number(merlot) + ";")) row.replace(";99999999999999.9999;", ";44.5000;");
  EXPECT_EQ(document(), after);
}

// Figures as large as their columns, past what a double holds, come back into
// their edits as stored, and the row is saved again with them and a new day.
TEST_F(RaccoltaRowsTest, FiguresAsLargeAsTheirColumnsOpenAndSaveAsStored) {
  Exec(main(),
       "UPDATE RACCOLTA SET QLI_CONSEGNATI = 99999999999999.9999, GRADI_BABO = -99999999999999.9990 WHERE ID = ?",
       {merlot});
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", merlot));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  EXPECT_EQ(f.eQli->text(), "99999999999999,9999");
  EXPECT_EQ(f.eBabo->text(), "-99999999999999,999");
  f.dtpDataConsegna->setDate(QDate(2024, 2, 29));
  msgs.clear();
  f.btModifica->click();
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultima MOD: ")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT CAST(QLI_CONSEGNATI AS VARCHAR(30)) || ';' || CAST(GRADI_BABO AS VARCHAR(30)) || ';' ||"
                  " DATA_DOC FROM RACCOLTA WHERE ID = ?",
                  {merlot})
                .toString(),
            "99999999999999.9999;-99999999999999.9990;2024-02-29");
}

// A day the calendar lacks, typed over the harvest day and saved before the
// field is left, is refused by the label beside it and writes nothing.
TEST_F(RaccoltaRowsTest, AnImpossibleHarvestDayIsRefusedByItsLabel) {
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", merlot));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  const QString day = "SELECT DATA_RACCOLTO FROM RACCOLTA WHERE ID = ?";
  const QVariant before = Value(day, {merlot});
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(f.dtpDataRaccolto, &in);
  for (const QChar k : QString("31022025")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + k.digitValue(), Qt::NoModifier, QString(k));
    QCoreApplication::sendEvent(f.dtpDataRaccolto, &key);
  }
  msgs.clear();
  msgs.dialogAnswers << plat::mbOK;
  f.btModifica->click();
  EXPECT_TRUE(msgs.texts().join("|").contains("- Data Raccolta: ")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value(day, {merlot}), before);
  msgs.dialogAnswers << plat::mbYes;
}

// A new document has no stored row in the form: MODIFICA says so and writes nothing.
TEST_F(RaccoltaRowsTest, ModifyWithoutARowInTheFormWritesNothing) {
  DbQuery& r = data->Q("SQLRaccolta");
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", merlot));
  TfrmRaccolta f;
  f.frmSTATO = "MODIFICA";
  f.show();
  f.NuovoDocumento();
  f.eQli->setText("99");
  f.eNDoc->setText("99");
  f.btModifica->click();
  EXPECT_EQ(msgs.last(), "Nessuna riga da modificare: seleziona la riga nell'elenco dei documenti");
  EXPECT_EQ(Count("RACCOLTA", "QLI_CONSEGNATI = 99 OR NUMERO_DOC = '99'"), 0);
  msgs.dialogAnswers << plat::mbYes;
}

}  // namespace
