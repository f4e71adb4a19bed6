// The place, company, row-piece and wire-order windows, offscreen on copies
// of the template databases, with the loopback web host for map pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextEdit>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include "Azienda.h"
#include "Contrast.h"
#include "Filare.h"
#include "LandFixture.h"
#include "Marks.h"
#include "Luogo.h"
#include "Options.h"
#include "OrdinaMateriali.h"
#include "PaintCheck.h"
#include "Styles.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;

namespace {

QByteArray png() {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

class LandEditorsTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + b, .account = account, .code = "AZ0001", .name = "AZ",
                                      .shortName = "AZ", .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "COLLE", .shortName = "COL",
                                    .code = "LU0001", .more = {{"ZOOM", 18}}});
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO0001", .name = "P", .company = 1 + b,
                                     .place = 1 + b});
      for (int plot : {11, 12})
        seed::Add(main(), seed::Plot{.id = plot + b, .account = account, .code = "AP0001", .name = "A",
                                     .company = 1 + b, .estate = 1 + b, .place = 1 + b,
                                     .more = {{"DISTANZA_VITI", 110}, {"DISTANZA_FILARI", 280}, {"DISTANZA_PALI", 440}}});
    }
    // Account 200's rows name place 1 too: no copy may reach them.
    seed::Add(main(), seed::Estate{.id = 90, .account = 200, .code = "PO", .name = "X", .company = 51, .place = 1});
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "AP", .name = "X", .company = 51, .estate = 90,
                                 .place = 1});
  }
  template <class W>
  static W* child(QWidget* f, const char* name) {
    W* w = f->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  DbQuery& luoghi() {
    DbQuery& q = data->Q("SQLLuogo");
    q.Close();
    CustomOpenQuery(q);
    return q;
  }
  // A contractor firm of account 100, with its app user when given.
  void AddContractor(const QVariant& appUser) {
    seed::Add(main(), seed::Company{.id = 5, .code = "AZ0005", .name = "TERZISTA SRL", .shortName = "TERZ",
                                    .kind = "TERZISTA", .appUser = appUser, .vat = "00743110157",
                                    .taxCode = "00743110157", .email = "terz@example.it",
                                    .more = {{"PEC", "terz@pec.it"}, {"CODICE_SDI", "0000000"},
                                             {"COD_NAZIONALE_COMUNE", "Z999"}, {"RECUPERO_IVA_ACQ", "FALSE"}}});
  }
  // The first piece of plot 11's first row.
  void AddRowPiece(const QVariantMap& more) {
    seed::Add(main(), seed::RowPiece{.id = 1, .plot = 11, .sub = "1", .code = "000", .name = "1,1", .master = 1,
                                     .more = more});
  }
  int OtherAccountTouched() {
    return Count("PODERE", "ACCOUNT = 200 AND (LAT IS NOT NULL OR ZOOM IS NOT NULL OR INDIRIZZO IS NOT NULL)") +
           Count("APPEZZAMENTO", "ACCOUNT = 200 AND (LAT IS NOT NULL OR ZOOM IS NOT NULL OR INDIRIZZO IS NOT NULL)");
  }
};

// ------------------------------------------------------------ places

TEST_F(LandEditorsTest, ANewPlaceGetsItsCodeZoomAccountAndNoPictureGroup) {
  DbQuery& q = luoghi();
  q.Insert();
  TfrmLuogo f;
  f.show();
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "LU0002");
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 18);
  EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(f.gbImg->isHidden());
  EXPECT_FALSE(f.lbImgDopo->isHidden());
  // Pasting a position on the new place fills it; nothing else is written.
  f.eCoord->setText("41.90, 12.49");
  f.Button3Click();
  EXPECT_DOUBLE_EQ(q.FieldByName("LAT").asFloat(), 41.9);
  EXPECT_EQ(q.state(), DbQuery::dsInsert);
  EXPECT_TRUE(f.gbImg->isHidden());
  // The pictures wait for a stored place.
  f.btCaricaImgClick();
  EXPECT_EQ(msgs.last(), "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
  EXPECT_TRUE(stub.log().isEmpty());
  q.Cancel();
}

TEST_F(LandEditorsTest, APastedPositionIsCopiedWithTheZoomToEveryEstateAndPlotWithoutAQuestion) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  f.eCoord->setText("41.90, 12.49");
  f.Button3Click();
  EXPECT_EQ(Count("LUOGO", "ID = 1 AND LAT = 41.9 AND LNG = 12.49"), 1);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND LAT = 41.9 AND LNG = 12.49 AND ZOOM = 18"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND LAT = 41.9 AND LNG = 12.49 AND ZOOM = 18"), 2);
  EXPECT_EQ(OtherAccountTouched(), 0);
  EXPECT_FALSE(f.gbImg->isHidden());

  // The zoom buttons stop at 20 and 15, each step copied.
  for (int i = 0; i < 4; ++i) f.SpinButton6->clickUp();
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 20);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND ZOOM = 20"), 2);
  for (int i = 0; i < 8; ++i) f.SpinButton6->clickDown();
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 15);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND ZOOM = 15"), 1);

  // A text still holding "Incolla" empties the point.
  f.eCoord->setText("Incolla_Posizione_Rilevata_da_Maps");
  f.Button3Click();
  EXPECT_TRUE(q.FieldByName("LAT").value().isNull());
  EXPECT_TRUE(q.FieldByName("LNG").value().isNull());
  EXPECT_EQ(OtherAccountTouched(), 0);
  q.Cancel();
}

// A latitude typed to the last digit its column holds reaches the place, its
// estates and its plots as typed, though the place reads it back rounded.
TEST_F(LandEditorsTest, ATypedLatitudeGoesToEveryEstateAndPlotAsTyped) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  QApplication::setActiveWindow(&f);
  f.eLAT->setFocus();
  f.eLAT->selectAll();
  for (const QChar ch : QString("99999999999,9999999")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(f.eLAT, &key);
  }
  f.eLAT->clearFocus();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  for (const char* table : {"LUOGO", "PODERE", "APPEZZAMENTO"})
    EXPECT_EQ(Count(table, "ACCOUNT = 100 AND (LAT IS NULL OR CAST(LAT AS VARCHAR(30)) <> '99999999999.9999999')"), 0)
        << table;
  EXPECT_EQ(OtherAccountTouched(), 0);
}

// The paste box shows its whole invitation, at the editor's opening size
// and at its smallest, beside the button that reads it.
TEST_F(LandEditorsTest, ThePasteBoxShowsItsWholeInvitation) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  for (const QSize size : {f.size(), f.minimumSizeHint()}) {
    f.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.eCoord->text(), "Incolla_Posizione_Rilevata_da_Maps");
    const int room = f.eCoord->width() - 2 * f.eCoord->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    EXPECT_GE(room, f.eCoord->fontMetrics().horizontalAdvance(f.eCoord->text())) << size.width();
    const QRect box = f.eCoord->geometry(), button = f.Button3->geometry();
    EXPECT_FALSE(box.intersects(button));
    EXPECT_EQ(box.center().y(), button.center().y());
  }
  q.Cancel();
}

TEST_F(LandEditorsTest, TheDropDownMunicipalityAsksTwiceAndCopiesBoundValuesTheKeyboardAsksNothing) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  q.Edit();
  q.FieldByName("INDIRIZZO").setValue("VIA DELL'ORTO 3");
  const int i = f.cbComune->findText("ZZ PROVA");
  ASSERT_GE(i, 0);
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes};
  f.cbComune->setCurrentIndex(i);
  emit f.cbComune->activated(i);
  const QStringList shown = msgs.texts();
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown[shown.size() - 2], "Vuoi CAMBIARE le Informazioni anche ai PODERI collegati?");
  EXPECT_EQ(shown.last(), "Vuoi CAMBIARE le Informazioni anche agli APPEZZAMENTI collegati?");
  EXPECT_EQ(q.FieldByName("CAP").asString(), "00100");
  EXPECT_EQ(q.FieldByName("COD_NAZIONALE_COMUNE").asString(), "Z999");
  const QString copied = "ACCOUNT = 100 AND INDIRIZZO = 'VIA DELL''ORTO 3' AND LOCALITA = 'ZZ PROVA' AND CAP = '00100'"
                         " AND PROVINCIA = 'RM' AND COD_NAZIONALE_COMUNE = 'Z999' AND LAT = 41.8 AND ZOOM = 18";
  EXPECT_EQ(Count("PODERE", copied), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", copied), 2);
  EXPECT_EQ(OtherAccountTouched(), 0);
  q.Cancel();

  // By keyboard: the row is filled, nothing is asked or copied.
  Exec(main(), "UPDATE PODERE SET LOCALITA = NULL");
  msgs.clear();
  q.Edit();
  f.cbComune->setKeyValue("ZZ PROVA");
  f.cbComuneChange(false);
  EXPECT_EQ(q.FieldByName("PROVINCIA").asString(), "RM");
  EXPECT_NEAR(q.FieldByName("LNG").asFloat(), 12.4, 1e-9);
  EXPECT_TRUE(msgs.texts().isEmpty());
  EXPECT_EQ(Count("PODERE", "LOCALITA IS NOT NULL"), 0);
  q.Cancel();
}

TEST_F(LandEditorsTest, MapPicturesArePlotsThenEstatesThenThePlace) {
  Exec(main(), "UPDATE LUOGO SET LAT = 41.9, LNG = 12.49");
  seed::Add(main(), seed::Place{.id = 2, .name = "VUOTO", .shortName = "VUO", .code = "LU0002", .lat = 41, .lng = 12});
  for (const char* t : {"/account/100/images/appezzamenti/11", "/account/100/images/appezzamenti/12",
                        "/account/100/images/poderi/1", "/account/100/images/luoghi/1", "/account/100/images/luoghi/2"})
    stub.setFile(t, png());
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  {
    TfrmLuogo f;
    f.show();
    f.btCaricaImgClick();
    EXPECT_EQ(f.lbInfoMAP->text(), "CARICO IMG COMPLETATO");
  }
  auto gets = [&] {
    QStringList g;
    for (const QString& l : stub.log())
      if (l.startsWith("GET ")) g << l.mid(4);
    return g;
  };
  EXPECT_EQ(gets(), (QStringList{"/account/100/images/appezzamenti/11", "/account/100/images/appezzamenti/12",
                                 "/account/100/images/poderi/1", "/account/100/images/luoghi/1"}));
  EXPECT_EQ(msgs.last(), "Importazione Maps effettuata con successo.");
  stub.clearRequests();
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmLuogo g;
  g.show();
  g.btCaricaImgClick();
  EXPECT_EQ(gets(), (QStringList{"/account/100/images/luoghi/2"}));
}

TEST_F(LandEditorsTest, TheRowsPanelShowsTheSeriesAndCreatesOnlyInThisAccount) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  f.btFilariClick();
  EXPECT_EQ(f.btFilari->text(), "-  FILARI");
  EXPECT_EQ(f.lbFilariFoot->text(), "Nessun Filare Inserito");
  f.btInsModFilariClick();
  EXPECT_FALSE(f.gbInsModFilari->isHidden());
  f.eDaN->setText("1");
  f.eAN->setText("20");
  f.eDaNaNChange();
  EXPECT_EQ(f.eNFilari->text(), "20");
  msgs.inputs = {"100"};
  msgs.dialogAnswers = {plat::mbYes};
  f.Button6Click();
  // 100 m times a fixed 2.9 m, whatever the plot's rows 2.8 m apart.
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND LUOGO = 1 AND APPEZZAMENTO = 11 AND AREA = 290"), 20);
  EXPECT_EQ(f.lbProg->text(), "20/20");
  ASSERT_EQ(f.filariChart.series.size(), 1);
  EXPECT_EQ(f.eDaN->text(), "101");
  EXPECT_EQ(f.eAN->text(), "120");
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 200"), 0);
}

// ------------------------------------------------------------ companies

TEST_F(LandEditorsTest, ANewCompanyGetsItsDefaultsAndTheChecksListWhatIsWrong) {
  // The account's first code, whatever codes account 200 holds.
  Exec(main(), "DELETE FROM AZIENDA WHERE ACCOUNT = 100");
  Exec(main(), "UPDATE AZIENDA SET CODICE = 'AZ0007' WHERE ACCOUNT = 200");
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  EXPECT_EQ(q.RecordCount(), 0);
  q.Insert();
  TfrmAzienda f(nullptr, &q, "TERZISTA");
  f.show();
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "AZ0001");
  EXPECT_EQ(q.FieldByName("COLORE").asString(), "clWindowText");
  EXPECT_EQ(q.FieldByName("CODICE_SDI").asString(), "0000000");
  EXPECT_EQ(q.FieldByName("ATTIVA").asString(), "TRUE");
  EXPECT_EQ(q.FieldByName("SCARICA_FITO").asString(), "TRUE");
  EXPECT_EQ(q.FieldByName("RECUPERO_IVA_ACQ").asString(), "FALSE");
  EXPECT_EQ(q.FieldByName("FORMATO_FILE").asString(), ".jpeg");
  EXPECT_EQ(q.FieldByName("DATA_INSERIMENTO").value().toDate(), QDate::currentDate());
  EXPECT_EQ(q.FieldByName("TIPO_AZIENDA").asString(), "TERZISTA");
  EXPECT_TRUE(f.btCaricaImg->isHidden());
  f.btCaricaImgClick();
  EXPECT_EQ(msgs.last(), "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");

  // The sole-shareholder switch is stored like the others.
  f.tsUnipersonale->click();
  EXPECT_EQ(q.FieldByName("UNIPERSONALE").asString(), "TRUE");

  q.FieldByName("NOME").setValue("TERZISTA SRL");
  q.FieldByName("NOME_BREVE").setValue("TERZ");
  q.FieldByName("COD_NAZIONALE_COMUNE").setValue("Z999");
  q.FieldByName("PEC").setValue("pec.it");
  q.FieldByName("EMAIL").setValue("terz@example.it");
  q.FieldByName("PARTITA_IVA").setValue("00743110157");
  q.FieldByName("CODICE_FISCALE").setValue("00743110157");
  q.FieldByName("CODICE_SDI").setValue("000000");
  // "No" to the cancel question runs the checks (their box: OK).
  msgs.dialogAnswers = {plat::mbNo, plat::mbOK};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(msgs.last().endsWith("- PEC Errata\r\n- Codice SDI Non Valido\r\n")) << msgs.last().toStdString();
  q.FieldByName("PEC").setValue("terz@pec.it");
  q.FieldByName("CODICE_SDI").setValue("ABCDEFG");
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
  q.Post();
  EXPECT_EQ(Count("AZIENDA", "ACCOUNT = 100 AND TIPO_AZIENDA = 'TERZISTA' AND UNIPERSONALE = 'TRUE'"), 1);
}

// The short name is typed whole and refused at the save past 8 characters,
// by its label, with what was typed kept; a longer one already stored is left
// alone while it is not typed again.
TEST_F(LandEditorsTest, AShortNamePastEightCharactersTypedIsRefusedAtTheSaveByItsLabel) {
  AddContractor({});
  Exec(main(), "UPDATE AZIENDA SET NOME_BREVE = 'TERZISTA GRANDE' WHERE ID = 5");
  const struct {
    const char* typed;  // nothing: the stored name left as it is
    const char* refusal;
  } cases[] = {{nullptr, ""},
               {"TERZISTA", ""},
               {"TERZISTAX", "- Nome Breve: massimo 8 caratteri"},
               {"TERZISTI RIUNITI", "- Nome Breve: massimo 8 caratteri"},
               // Past the column too: its one line.
               {"TERZISTI RIUNITI SRL", "- Nome Breve: massimo 16 caratteri"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(stored)");
    DbQuery& q = data->Q("SQLAziendeTERZISTE");
    q.Close();
    CustomOpenQuery(q);
    ASSERT_TRUE(q.Locate("ID", 5));
    q.Edit();
    TfrmAzienda f(nullptr, &q, "TERZISTA");
    f.show();
    if (c.typed) {
      f.eNomeBreve->setFocus();
      f.eNomeBreve->selectAll();
      for (const QChar ch : QString::fromLatin1(c.typed)) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(f.eNomeBreve, &key);
      }
      EXPECT_EQ(f.eNomeBreve->text(), QString::fromLatin1(c.typed));
    }
    msgs.clear();
    const bool refused = *c.refusal;
    child<QPushButton>(&f, "Button2")->click();
    if (refused) {
      EXPECT_EQ(msgs.texts(),
                QStringList{"Attenzione, ci sono dei valori non validi \r\n" + QString::fromLatin1(c.refusal) + "\r\n"});
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.eNomeBreve->text(), QString::fromLatin1(c.typed));
    } else {
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
      EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    q.Cancel();
  }
}

// The company's code and short name are written in its colour: on the dark style a dark red must still read.
TEST_F(LandEditorsTest, TheCompanyColourOnItsCodeReadsOnTheDarkStyle) {
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .colour = "clMaroon"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  {
    TfrmAzienda f(nullptr, &q, "PROPRIA");
    f.show();
    for (QWidget* e : {static_cast<QWidget*>(f.eCodice), static_cast<QWidget*>(f.eNomeBreve)}) {
      const QString css = e->styleSheet();
      ASSERT_TRUE(css.startsWith("color: #")) << css.toStdString();
      const QColor text(css.mid(7, 7));
      EXPECT_GE(plat::ContrastRatio(text, e->palette().color(QPalette::Base)), 3.0) << css.toStdString();
      EXPECT_GT(text.red(), text.green()) << "still the company's red";
    }
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

// The colour list reads in Italian; the row keeps the colour's stored name.
TEST_F(LandEditorsTest, TheColourListShowsItalianNamesAndStoresTheColour) {
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .colour = "clMaroon"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  q.Edit();
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  auto* combo = f.findChild<QComboBox*>("clbColore");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Bordeaux");
  for (int i = 0; i < combo->count(); ++i) EXPECT_FALSE(combo->itemText(i).startsWith("cl")) << i;
  combo->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(combo->currentText(), "Verde");
  EXPECT_EQ(q.FieldByName("COLORE").asString(), "clGreen");
  q.Cancel();
}

// The organic and integrated-production badges follow the row at opening and
// the switches after; a colour chosen is stored at once for every user, while
// the company's other changes wait for "Conferma" and go with "Annulla".
TEST_F(LandEditorsTest, TheCompanyBadgesFollowTheRowAndItsColourIsStoredAtOnce) {
  for (int account : {100, 200})
    seed::Add(main(), seed::Company{.id = account == 100 ? 2 : 52, .account = account, .code = "AZ0002", .name = "MIA",
                                    .shortName = "MIA", .kind = "PROPRIA", .colour = "clMaroon",
                                    .more = {{"BIO", "FALSE"}, {"SQNPI", "TRUE"}}});
  Exec(main(), "UPDATE AZIENDA SET BIO = 'TRUE', SQNPI = 'FALSE' WHERE ID = 1");
  plat::DbConnection other("altro-pc");
  ConnectLocal(other, main().param("Database"));
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT COLORE || '|' || BIO || '|' || SQNPI || '|' || NOME FROM AZIENDA WHERE ID = ?", {id})
        .toString();
  };
  auto badge = [](QLabel* l, const QImage& mark) {
    const QImage shown = l->pixmap().toImage();
    return l->text().isEmpty() && !shown.isNull() &&
           shown == QPixmap::fromImage(mark).scaledToHeight(shown.height(), Qt::SmoothTransformation).toImage();
  };
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  {
    ASSERT_TRUE(q.Locate("ID", 1));
    TfrmAzienda f(nullptr, &q, "PROPRIA");
    f.show();
    EXPECT_TRUE(f.findChild<QLabel*>("imgBio")->isVisibleTo(&f));
    EXPECT_FALSE(f.findChild<QLabel*>("imgSQNPI")->isVisibleTo(&f));
  }
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  auto* bio = f.findChild<QLabel*>("imgBio");
  auto* sqnpi = f.findChild<QLabel*>("imgSQNPI");
  EXPECT_FALSE(bio->isVisibleTo(&f));
  EXPECT_TRUE(sqnpi->isVisibleTo(&f));
  EXPECT_TRUE(badge(sqnpi, marks::Sqnpi()));
  EXPECT_TRUE(badge(bio, marks::Bio()));
  f.tsBio->click();
  EXPECT_TRUE(bio->isVisibleTo(&f));
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");

  auto* combo = f.findChild<QComboBox*>("clbColore");
  combo->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(combo->currentText(), "Verde");
  EXPECT_EQ(stored(2), "clGreen|FALSE|TRUE|MIA");
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");  // still pending
  EXPECT_TRUE(q.modified());

  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_TRUE(msgs.last().startsWith("Vuoi DAVVERO ANNULLARE"));
  EXPECT_EQ(stored(2), "clGreen|FALSE|TRUE|MIA");
  EXPECT_EQ(stored(52), "clMaroon|FALSE|TRUE|MIA");
  other.Disconnect();
}

// The narrow right-hand fields still show their whole value at the editor's size.
TEST_F(LandEditorsTest, TheCompanysShortFieldsShowTheirWholeValue) {
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .more = {{"TELEFONO", "0577 000001"}, {"CODICE_SDI", "0000000"}}});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  QApplication::processEvents();
  const struct {
    const char* edit;
    const char* text;
  } cases[] = {{"eTipoAz", "PROPRIA"}, {"eTelefono", "0577 000001"}, {"eSDI", "0000000"}, {"eAccount", "100"}};
  for (const auto& c : cases) {
    auto* e = f.findChild<QLineEdit*>(c.edit);
    ASSERT_NE(e, nullptr) << c.edit;
    EXPECT_EQ(e->text(), c.text);
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room) << c.edit;
  }
}

TEST_F(LandEditorsTest, ATaxCodeOfAnotherCompanyIsEmptiedUnlessSameShortNameOrExempt) {
  Exec(main(), "UPDATE AZIENDA SET CODICE_FISCALE = 'RSSMRA80A01H501U', NOME_BREVE = 'ALTRA' WHERE ID = 1");
  Exec(main(), "UPDATE AZIENDA SET CODICE_FISCALE = 'VRDLGI80A01H501X' WHERE ID = 51");
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  struct Case {
    const char* what;
    QString value, shortName, exempt, shown;
  };
  const Case cases[] = {
      {"another company's code", "RSSMRA80A01H501U", "MIA", "",
       "Codice Fiscale - CUAA RSSMRA80A01H501U già inserita per azienda: \r\nALTRA"},
      {"the same short name", "RSSMRA80A01H501U", "ALTRA", "", ""},
      {"the exempt number", "RSSMRA80A01H501U", "MIA", "RSSMRA80A01H501U", ""},
      {"another account's code", "VRDLGI80A01H501X", "MIA", "", ""},
      // Wider than the column: no company can hold it, and the lookup is not refused.
      {"a code too long", "RSSMRA80A01H501URSSMRA80A01H501U", "MIA", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.clear();
    WriteOption("CodiceFiscaleEsente", c.exempt);
    q.Edit();
    q.FieldByName("NOME_BREVE").setValue(c.shortName);
    f.eCF->setText(c.value);
    emit f.eCF->editingFinished();
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(msgs.texts().isEmpty());
      EXPECT_EQ(f.eCF->text(), c.value);
    } else {
      EXPECT_EQ(msgs.last(), c.shown);
      EXPECT_EQ(f.eCF->text(), "");
      EXPECT_TRUE(q.FieldByName("CODICE_FISCALE").value().isNull());
    }
    q.Cancel();
  }
}

TEST_F(LandEditorsTest, AContractorFirmGetsItsAppLoginAndASecondSaveEditsIt) {
  AddContractor({});
  // A name another account's user holds.
  seed::Add(data->FDConnACCOUNTDB, seed::User{.id = 700, .email = "usato@example.it"});
  seed::Add(data->FDConnACCOUNTDB, seed::Permission{.account = 200, .user = 700});
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 1);
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        EXPECT_FALSE(f->btAbilitaAPP->isHidden());
        EXPECT_TRUE(f->gbAPP->isHidden());
        f->btAbilitaAPP->click();
        EXPECT_FALSE(f->gbAPP->isHidden());
        EXPECT_EQ(f->eUtenteAPP->text(), "terz@example.it");
        EXPECT_EQ(f->eAttivoAPP->text(), "1");
        f->eUtenteAPPEnter();
        f->eUtenteAPP->setText("usato@example.it");
        f->eUtenteAPPExit();
        EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nusato@example.it\r\n già in USO.\r\n");
        EXPECT_EQ(f->eUtenteAPP->text(), "");
        f->eUtenteAPP->setText("terz@example.it");
        f->ePwdAPP->setText("1234567");
        f->ePwdAPPExit();
        EXPECT_EQ(f->ePwdAPP->text(), "");
        EXPECT_TRUE(msgs.last().startsWith("La lunghezza minima della password è di 8 caratteri."));
        f->ePwdAPP->setText("12345678");
        f->ePwdAPPExit();
        EXPECT_EQ(f->ePwdAPP->text(), "12345678");
        // Suspended today: inactive; tomorrow: active.
        f->dtpDataSospAPP->setDate(QDate::currentDate());
        f->dtpDataSospAPPCloseUp();
        EXPECT_EQ(f->eAttivoAPP->text(), "0");
        f->dtpDataSospAPP->setDate(QDate::currentDate().addDays(1));
        f->dtpDataSospAPPCloseUp();
        EXPECT_EQ(f->eAttivoAPP->text(), "1");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  if (q.modified()) q.Post();
  const int id = Value("SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ID = 5").toInt();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Count("UTENTE", "ID = " + QString::number(id) + " AND TIPO_UTENTE = 'AZIENDA' AND ATTIVO = 1"), 1);
  EXPECT_EQ(Count("PERMESSO", "ACCOUNT = 100 AND UTENTE = " + QString::number(id)), 1);
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ?",
                                {id})
                .toInt(),
            1);

  // Opened again: the panel shows the login; a new password edits the same rows.
  q.Refresh();
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        EXPECT_FALSE(f->gbAPP->isHidden());
        EXPECT_EQ(f->eUtenteAPP->text(), "terz@example.it");
        f->ePwdAPP->setText("nuova-password");
        q.Edit();
        child<QPushButton>(d, "Button2")->click();
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  if (q.modified()) q.Post();
  EXPECT_EQ(Count("UTENTE"), 1);
  EXPECT_EQ(Count("PERMESSO"), 1);
  EXPECT_EQ(Value("SELECT PASSWD FROM UTENTE").toString(), "nuova-password");
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM UTENTE").toInt(), 2);
  // Account 200's companies never appear here.
  DbQuery& own = data->Q("SQLAzienda");
  CustomOpenQuery(own);
  EXPECT_FALSE(own.Locate("ID", 51));
}

TEST_F(LandEditorsTest, ALoginWhoseUserTheAccountsDatabaseLostIsLinkedByTheNewId) {
  AddContractor(900);
  seed::Add(main(), seed::User{.id = 900, .account = 100, .email = "terz@example.it", .password = "vecchia-pw",
                               .more = {{"UTENTE_APP", "terz@example.it"}, {"ID_UTENTE_ACC_APP", 900}}});
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        EXPECT_EQ(f->ePwdAPP->text(), "vecchia-pw");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  if (q.modified()) q.Post();
  const int id = Value("SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ID = 5").toInt();
  EXPECT_GT(id, 0);
  EXPECT_NE(id, 900);
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM UTENTE WHERE ID = ?", {id}).toInt(), 1);
  EXPECT_EQ(Count("UTENTE", "ID = " + QString::number(id) + " AND ID_UTENTE_ACC_APP = ID"), 1);
  EXPECT_EQ(Count("PERMESSO", "UTENTE = " + QString::number(id)), 1);
}

// ------------------------------------------------------------ row piece and wire order

TEST_F(LandEditorsTest, PlaceAndRowPieceStayOpenWithWhatIsMissing) {
  DbQuery& q = luoghi();
  q.Insert();
  {
    TfrmLuogo f;
    f.show();
    q.FieldByName("NOME_BREVE").setValue("X");
    msgs.dialogAnswers = {plat::mbOK};
    f.Confirm();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Comune\r\n");
  }
  q.Cancel();

  AddRowPiece({});
  DbQuery& rows = data->Q("SQLSubfilare");
  CustomOpenQuery(rows);
  ASSERT_TRUE(rows.Locate("ID", 1));
  rows.Edit();
  TfrmFilare f;
  f.show();
  rows.FieldByName("NOME").clear();
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n");
  // Annulla asks; no keeps the window.
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate?");
  rows.Cancel();
}

// A row piece opened and left alone closes on Annulla without the question.
TEST_F(LandEditorsTest, AnUntouchedRowPieceClosesUnasked) {
  AddRowPiece({});
  DbQuery& rows = data->Q("SQLSubfilare");
  CustomOpenQuery(rows);
  ASSERT_TRUE(rows.Locate("ID", 1));
  rows.Edit();
  TfrmFilare f;
  f.show();
  f.Cancel();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(rows.state(), DbQuery::dsBrowse);
}

TEST_F(LandEditorsTest, TheRowPieceIsRecomputedFromItsPlotWhenThePlantsAreLeft) {
  AddRowPiece({{"TESTATE", 2}});
  Exec(main(), "UPDATE APPEZZAMENTO SET DISTANZA_VITI = NULL WHERE ID = 12");
  DbQuery& q = data->Q("SQLSubfilare");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 1));
  q.Edit();
  TfrmFilare f;
  f.show();
  EXPECT_EQ(f.eDistFilari->text(), "280");
  f.eNViti->setText("92");
  emit f.eNViti->editingFinished();
  EXPECT_DOUBLE_EQ(q.FieldByName("LUNGHEZZA").asFloat(), 100.1);
  EXPECT_DOUBLE_EQ(q.FieldByName("AREA").asFloat(), 280.28);
  EXPECT_EQ(q.FieldByName("PALI").asInteger(), 20);
  EXPECT_EQ(q.FieldByName("TONDINI").asInteger(), 72);
  // A plot without plant spacing: the message, and nothing changes.
  q.FieldByName("APPEZZAMENTO").setValue(12);
  f.eNViti->setText("50");
  emit f.eNViti->editingFinished();
  EXPECT_EQ(msgs.last(), "Mancano le seguenti informazioni:\r\n\r\n- DISTANZA VITI\r\nINSERIMENTO IMPOSSIBILE.");
  EXPECT_DOUBLE_EQ(q.FieldByName("LUNGHEZZA").asFloat(), 100.1);
  q.Cancel();
}

// A stored piece whose figures were worked out another way (a place's series
// count stakes and area differently): left as it was and confirmed with the
// mouse, it keeps them; a plant count typed over it recomputes them.
TEST_F(LandEditorsTest, AStoredRowPieceKeepsItsFiguresUnlessItsPlantsChange) {
  const struct {
    const char* what;
    QString plants;  // typed; empty: passed through
    QString figures;
  } cases[] = {
      {"untouched", "", ""},
      {"92 plants", "92", "PIANTE=92|TESTATE=2|PALI=20|TONDINI=72|LUNGHEZZA=100.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM SUBFILARE");
    AddRowPiece({{"PIANTE", 100}, {"TESTATE", 2}, {"LUNGHEZZA", 120}, {"AREA", 348}, {"PALI", 25}, {"TONDINI", 65}});
    const QStringList before = Committed("SUBFILARE");
    DbQuery& q = data->Q("SQLSubfilare");
    q.Close();
    CustomOpenQuery(q);
    ASSERT_TRUE(q.Locate("ID", 1));
    q.Edit();
    {
      TfrmFilare f;
      f.show();
      QApplication::setActiveWindow(&f);
      QApplication::processEvents();
      if (!c.plants.isEmpty()) {
        f.eNViti->selectAll();
        for (const QChar ch : c.plants) {
          QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(f.eNViti, &key);
        }
      }
      auto* conferma = child<QPushButton>(&f, "Button2");
      conferma->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      conferma->click();
      EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    q.Refresh();  // as the opener does
    const QStringList after = Committed("SUBFILARE");
    const QStringList changed = Changed(before, after);
    if (c.plants.isEmpty()) {
      EXPECT_EQ(after, before);
    } else {
      ASSERT_EQ(changed.size(), 1);
      EXPECT_TRUE(changed[0].contains(c.figures) && changed[0].contains("AREA=280.28")) << changed[0].toStdString();
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  }
}

TEST_F(LandEditorsTest, TheWireOrderComputesEachLineAndSumsThem) {
  TfrmOrdinaMateriali f;
  f.show();
  EXPECT_EQ(f.cbRotolodaKg[6]->currentText(), "50");
  f.eMLunghezzaFilari->setText("3000");
  for (int line : {0, 1}) {
    f.cbDiametro[line]->setCurrentText("2.0");
    f.calcolaRotoli(line);
    EXPECT_EQ(f.eSviluppo[line]->text(), "40");
    EXPECT_EQ(f.eNRotoli[line]->text(), "1,50");
  }
  EXPECT_EQ(f.reRiepilogo->toPlainText(), " Diam. 2.0 rotoli n. 3 (3,00) da Kg 50    \n");
  // Metres that are not a number stop that line only.
  f.eMLunghezzaFilari->setText("tremila");
  f.cbDiametro[6]->setCurrentText("3.0");
  f.calcolaRotoli(6);
  EXPECT_TRUE(msgs.last().contains("tremila"));
  EXPECT_EQ(f.eNRotoli[6]->text(), "");
  EXPECT_EQ(f.eNRotoli[0]->text(), "1,50");
}

}  // namespace

// 40 rows in two series, shown on the dark style: the chart names both series
// and counts them on an axis of its own, the foot reads on its yellow.
TEST_F(LandEditorsTest, TheRowsChartHasRoomAndLabelsAndTheFootReadsOnItsYellow) {
  for (int n = 1; n <= 40; ++n)
    seed::Add(main(), seed::RowPiece{.plot = 11, .row = n + (n > 30 ? 70 : 0), .plotRow = n, .sub = "000",
                                     .code = QString::number(n), .name = n > 30 ? "101,110" : "1,30", .master = 1,
                                     .length = 100, .more = {{"PIANTE", 92}, {"TESTATE", 2}, {"PALI", 22}}});
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  {
    DbQuery& q = luoghi();
    ASSERT_TRUE(q.Locate("ID", 1));
    TfrmLuogo f;
    f.show();
    f.btFilari->click();
    const QImage shot = testsupport::Painted(&f);

    EXPECT_GE(f.dbcFilari->height(), 200);
    QChart* chart = f.dbcFilari->chart();
    auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    auto* counts = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(names && counts);
    EXPECT_EQ(names->categories(), (QStringList{"1-30", "101-110"}));
    EXPECT_TRUE(names->labelsVisible() && counts->labelsVisible());
    EXPECT_GE(counts->max(), 30);
    EXPECT_EQ(counts->min(), 0);
    const QColor behind = testsupport::BackgroundOf(shot, QRect(f.dbcFilari->mapTo(&f, QPoint(0, 0)), f.dbcFilari->size()));
    for (QAbstractAxis* a : {static_cast<QAbstractAxis*>(names), static_cast<QAbstractAxis*>(counts)}) {
      EXPECT_GE(plat::ContrastRatio(a->labelsColor(), behind), 3.0);
      EXPECT_GE(plat::ContrastRatio(a->titleBrush().color(), behind), 3.0);
    }

    EXPECT_EQ(f.lbFilariFoot->text().left(10), "Tot. n. 40");
    const QRect foot(f.lbFilariFoot->mapTo(&f, QPoint(0, 0)), f.lbFilariFoot->size());
    EXPECT_EQ(testsupport::BackgroundOf(shot, foot), QColor(Qt::yellow));
    EXPECT_GE(testsupport::PaintedContrast(shot, foot), 3.0);
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}
