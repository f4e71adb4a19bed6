// Confirming a planned treatment as done on a copied database with two accounts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "CFP.h"
#include "Storage.h"
#include "ConfermaDati.h"
#include "ConfermaTRProgrammato.h"
#include "TreatmentsFixture.h"
#include "Widgets.h"

namespace {

using treattest::Exec;

// Sets up, for each account, a planned group of three rows to be confirmed over two places. The
// window under test is opened on the group read by LeggiGruppoProgrammato, and its result is
// checked through rows, which prints stored rows as text. The seeded areas, dose, cost and markup
// are the inputs of the amounts the tests expect.
class ConfermaTest : public treattest::TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AccountUtente = 100;
    for (int acc : {100, 200}) {
      // Account 200 gets the same data with ids raised by 50, so planned row 70 has its twin in
      // 120.
      const int o = acc == 100 ? 0 : 50;
      for (int id : {1, 2})
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A" + QString::number(id + o),
            .name = id == 1 ? "CANTINA" : "TERZI", .shortName = id == 1 ? "CANTINA" : "TERZI",
            .more = {{"SCARICA_FITO", "TRUE"}}});
      AddCrop(3 + o, acc, "VITE");
      for (int id : {12, 13}) {
        seed::Add(main(), seed::Place{.id = id + o, .account = acc, .name = "LUOGO", .shortName = "L" + QString::number(id)});
        seed::Add(main(), seed::Estate{.id = id + o, .account = acc, .code = "P", .name = "PODERE " + QString::number(id),
            .company = 1 + o, .place = id + o});
      }
      // The estate's id is used as the place's id as well, since estates and places are seeded in
      // pairs.
      auto plot = [&](int id, int podere, double area) {
        seed::Add(main(), seed::Plot{.id = id + o, .account = acc, .code = "X", .name = "APZ", .company = 1 + o,
            .estate = podere + o, .place = podere + o, .cropType = 3 + o, .area = area});
      };
      // Place 12 holds two plots, 10000 + 15000 = 25000 square metres, and place 13 a single one
      // of 5000. The different sizes give each place its own quantities.
      plot(12, 12, 10000);
      plot(14, 12, 15000);
      plot(13, 13, 5000);
      seed::Add(main(), seed::Operator{.id = 7 + o, .account = acc, .company = 2 + o, .surname = "ROSSI", .name = "MARIO",
          .kind = "DIP INDETERMINATO", .more = {{"DATA_SCAD_PAT_FITO", QDate::currentDate().addYears(1)}}});
      AddProduct(5 + o, acc, 100 + o, "RAMEOK 20 WG EXTRA");
      AddProduct(6 + o, acc, 101 + o, "ZOLFO");
      AddFertiliser(8 + o, acc, "CONCIME");
      // Only this product has a 10 percent markup, so its price differs from its cost while the
      // other product's price equals it.
      Exec(main(), "UPDATE FITOFARMACI SET PERC_RICARICO = 10 WHERE ID = ?", {5 + o});
      seed::Add(main(), seed::TreatmentType{.id = 3 + o, .account = acc, .name = "MODELLO A"});
      // This model names a place, as a quoted id padded to four digits: "0013" for account 100 and
      // "0063" for account 200. The other model names none.
      seed::Add(main(), seed::TreatmentType{.id = 4 + o, .account = acc, .name = "MODELLO L",
          .more = {{"LUOGHI_IDS", "\"" + QString("%1").arg(13 + o, 4, 10, QChar('0')) + "\""}}});
      // The three rows share date, model and grouping key. The key is the same text in both
      // accounts, so reading a group by key alone would mix them. A dose of 3 per hectare at a
      // cost of 2 feeds the expected totals.
      auto planned = [&](int id, treatmentrows::Int fito, treatmentrows::Int ferti) {
        treatmentrows::PlannedTreatment t;
        t.data = QDate(2021, 6, 15);
        t.tipoTrattamento = 3 + o;
        t.tipoColtura = 3 + o;
        t.fitofarmaco = fito;
        t.fertilizzante = ferti;
        t.qtaHa = 3;
        t.costoFitoUm = 2;
        t.raggruppamento = "TP;2021-06-15;0003";
        t.note = "CTR KO - QTA NV";
        t.ctrlRichiesti = "101,";
        t.velocita = 0;
        t.grRame = 0;
        t.superficie = 10000;
        t.avversita = "PERONOSPORA";
        seed::Add(main(), seed::PlannedTreatment{.id = id + o, .account = acc, .row = t});
      };
      // Two rows carry a plant protection product and the third only a fertiliser; a row has one
      // or the other.
      planned(70, 5 + o, {});
      planned(71, 6 + o, {});
      planned(72, std::nullopt, 8 + o);
    }
  }
  // Returns one line per row with the fields joined by bars, and a null shows as empty text. A
  // query that fails is recorded as a failure and yields an empty text, so the comparison after it
  // fails as well.
  std::string rows(const QString& sql) {
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec(sql));
    QStringList out;
    const int columns = q.record().count();
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < columns; ++i) r << q.value(i).toString();
      out << r.join('|');
    }
    return out.join('\n').toStdString();
  }
  // Records a failure and returns null when no child has that name and type; the test goes on, so
  // the pointer is not to be used after a miss.
  template <class T>
  T* c(QWidget& w, const char* name) {
    T* x = w.findChild<T*>(name);
    EXPECT_NE(x, nullptr) << name;
    return x;
  }
  // Sets the first entry that begins with start, then emits activated by hand, because Qt sends
  // that signal only for a user's choice and changing the index in code does not.
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
  // Hands the group over as window properties, all set before show so that the window has them
  // when it opens.
  void open(TfrmConfermaTRProgrammato& w, const GruppoProgrammato& g) {
    w.setProperty("idColtura", g.idColtura);
    w.setProperty("idTipoTratta", g.idTipoTratta);
    w.setProperty("idsFITO", g.idsFITO);
    w.setProperty("idsFERTI", g.idsFERTI);
    w.setProperty("iFito", g.iFito);
    w.setProperty("iFerti", g.iFerti);
    w.setProperty("riepilogo", g.riepilogo);
    w.setProperty("modello", g.modello);
    w.setProperty("data", g.data);
    w.show();
  }
};

// The group is asked for by its second row, 71, yet all three come back: any member leads to the
// whole. Each entry pairs the product's id with its planned row's, so "5|70,6|71" is product 5
// from row 70 and product 6 from row 71. In the summary the long name is cut to 15 characters,
// "RAMEOK 20 WG EX".
TEST_F(ConfermaTest, OpenerReadsThePlannedGroupOfTheAccount) {
  const GruppoProgrammato g = LeggiGruppoProgrammato(71);
  ASSERT_TRUE(g.trovato);
  EXPECT_EQ(g.iFito, 2);
  EXPECT_EQ(g.iFerti, 1);
  EXPECT_EQ(g.idsFITO.toStdString(), "5|70,6|71");
  EXPECT_EQ(g.idsFERTI.toStdString(), "8|72");
  EXPECT_EQ(g.riepilogo.toStdString(), "0005- FI -  RAMEOK 20 WG EX\n0006- FI -  ZOLFO\n0008- FE -  CONCIME");
  EXPECT_EQ(g.data, QDate(2021, 6, 15));
  EXPECT_EQ(g.modello.toStdString(), "MODELLO A");
  EXPECT_FALSE(LeggiGruppoProgrammato(120).trovato);  // account 200's row
}

// Checks that a picture appears when there is one and, just as much, that it goes away when the
// next choice has none.
TEST_F(ConfermaTest, WeatherAndCompanyShowTheirPicturesAndMarks) {
  const QString folder = dir.filePath("programma");
  SetProgramFolder(folder);
  QDir().mkpath(folder + "/ProgramImages/IconeMeteo");
  // Just two weather pictures are copied, so that a condition whose picture is absent can be tried
  // further down.
  for (const char* f : {"36.png", "28.png"})
    ASSERT_TRUE(QFile::copy(QString(SOLVARTA_SOURCE_DIR) + "/ProgramImages/IconeMeteo/" + f,
                            folder + "/ProgramImages/IconeMeteo/" + f));
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::darkGreen);
  // The company's stored format has to match the extension of the image written next, as the
  // format is part of the file's name.
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png', BIO = 'TRUE', SQNPI = 'TRUE' WHERE ID = 1");
  ASSERT_TRUE(png.save(getFileNameEPathImgDB(100, "AZIENDA", 1, 1, "png", "IMG1"), "PNG"));
  TfrmConfermaTRProgrammato w;
  open(w, LeggiGruppoProgrammato(70));
  auto* clima = c<QLabel>(w, "imgClima");
  EXPECT_FALSE(clima->pixmap().isNull());  // "SOLEGGIATO" at opening
  // The cache key identifies a pixmap's contents, so a different key shows that the picture was
  // really replaced.
  const qint64 soleggiato = clima->pixmap().cacheKey();
  choose(c<QComboBox>(w, "cbCondizioni"), "COPERTO");
  EXPECT_FALSE(clima->pixmap().isNull());
  EXPECT_NE(clima->pixmap().cacheKey(), soleggiato);
  choose(c<QComboBox>(w, "cbCondizioni"), "NUVOLOSO");  // its picture is not in this folder
  EXPECT_TRUE(clima->pixmap().isNull());
  EXPECT_FALSE(c<QLabel>(w, "lbBio")->isVisible());
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  EXPECT_FALSE(c<QLabel>(w, "imgAzienda")->pixmap().isNull());
  for (const char* m : {"lbBio", "lbSqnpi"}) {
    EXPECT_TRUE(c<QLabel>(w, m)->isVisible()) << m;
    EXPECT_FALSE(c<QLabel>(w, m)->pixmap().isNull()) << m;
  }
  // Company 2 has neither image nor marks, so what company 1 showed must be cleared.
  choose(c<QComboBox>(w, "cbAzienda"), "0002-");
  EXPECT_TRUE(c<QLabel>(w, "imgAzienda")->pixmap().isNull());
  EXPECT_FALSE(c<QLabel>(w, "lbBio")->isVisible());
  // The program folder is global to the process, so it is reset for the tests that follow.
  SetProgramFolder({});
}

// Confirms the group once to insert and once more to edit. Three products over two places make six
// rows, each with the quantities of its own place.
TEST_F(ConfermaTest, ConfirmsPerPlaceAndEditsOnTheSecondRun) {
  TfrmConfermaTRProgrammato w;
  open(w, LeggiGruppoProgrammato(70));
  EXPECT_FALSE(c<QGroupBox>(w, "gbAzienda")->isHidden());
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  // The only operator is seeded under company 2, so that company is chosen before the first entry
  // of the operators' list is ticked.
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  c<plat::CheckListBox>(w, "clbOperatori")->setChecked(0, true);
  ASSERT_TRUE(w.VerificaInfo(false));
  // Cleared so that the last message read below can only come from the insertion.
  msgs.clear();
  w.btInserisciModificaClick();
  EXPECT_EQ(msgs.last().toStdString(), "INSERITO il Trattamento \r\nInserimento Concluso");
  // For place 12 the dose of 3 over 25000 square metres, 2.5 hectares, gives 7.5; at 2 each the
  // cost is 15, and with the 10 percent markup of product 5 the price is 16.50, shown as 1650
  // cents. Place 13 has half a hectare: 1.5, then 3, then 330 cents. Prices are compared as whole
  // cents to keep fractions out of the text.
  EXPECT_EQ(rows("SELECT LUOGHI_IDS, COALESCE(FITOFARMACO, FERTILIZZANTE), QTA_TOT, COSTO_TOTALE, CAST(PREZZO_TOTALE * 100 AS INTEGER) AS PREZZO_CENT,"
                 " SUPERFICIE, TUTTI_APZ, PODERI_IDS, APPEZZAMENTI_IDS, TP_T_RAGGRUPPAMENTO, NOTE, CTRL_RICHIESTI,"
                 " ORE_LAVORO, AVVERSITA, FITO_FERTI, AZIENDA_CHE_SCARICA FROM TRATTAMENTI ORDER BY 1, 2"),
            "0012|5|7.5|15|1650|25000|TUTTI-2-2|0012|0012,0014|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|PERONOSPORA|FITO|1\n"
            "0012|6|7.5|15|1500|25000|TUTTI-2-2|0012|0012,0014|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|PERONOSPORA|FITO|1\n"
            "0012|8|7.5|15|1500|25000|TUTTI-2-2|0012|0012,0014|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|FERTILIZZANTE|FERTI|1\n"
            "0013|5|1.5|3|330|5000|TUTTI-1-1|0013|0013|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|PERONOSPORA|FITO|1\n"
            "0013|6|1.5|3|300|5000|TUTTI-1-1|0013|0013|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|PERONOSPORA|FITO|1\n"
            "0013|8|1.5|3|300|5000|TUTTI-1-1|0013|0013|TP;2021-06-15;0003|CTR KO - QTA NV|101,|0|FERTILIZZANTE|FERTI|1");
  EXPECT_EQ(Count("TRATTAMENTI", "ACCOUNT = 100"), 6);

  // Again for the same date, company, place, crop and products: the rows are edited.
  w.btInserisciModificaClick();
  EXPECT_EQ(msgs.last().toStdString(), "MODIFICATO il Trattamento  \r\nModifica Conclusa");
  EXPECT_EQ(Count("TRATTAMENTI"), 6);
  EXPECT_EQ(Count("TRATTAMENTI_PROG"), 6);  // the planned rows stay
  // The done rows of the year and crop with a plant protection product.
  w.btGiaInseritiClick();
  EXPECT_FALSE(c<QGroupBox>(w, "gbGiaInseriti")->isHidden());
  // Two products in two places make four; the two fertiliser rows are not in this list.
  EXPECT_EQ(w.SQLGiaInseriti.RecordCount(), 4);
  // Everything has been saved, so no answer is scripted and a question on closing would fail the
  // test.
  w.reject();
}

// The trigger refuses an insert for place 13 alone, so place 12 goes in and the next place fails.
// A row inserted blank and filled in later would slip past the trigger, and its other place value
// would then show in the DISTINCT list.
TEST_F(ConfermaTest, RefusedRowIsNotStoredHalfFilled) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_I22_CONF 'luogo bloccato'");
  Exec(main(), "CREATE TRIGGER SOLV_TEST_I22_CONF_TR FOR TRATTAMENTI BEFORE INSERT AS BEGIN"
               " IF (NEW.LUOGHI_IDS = '0013') THEN EXCEPTION SOLV_TEST_I22_CONF; END");
  TfrmConfermaTRProgrammato w;
  open(w, LeggiGruppoProgrammato(70));
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  c<plat::CheckListBox>(w, "clbOperatori")->setChecked(0, true);
  msgs.clear();
  w.btInserisciModificaClick();
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Trattamenti Programmati:\r\n")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("Inserimento Concluso"));
  EXPECT_EQ(rows("SELECT DISTINCT LUOGHI_IDS FROM TRATTAMENTI"), "0012");
  // The window still holds unsaved choices, so closing asks; TearDown checks that this answer was
  // used.
  msgs.dialogAnswers << plat::mbYes;
  w.reject();
}

// Moves the planned rows to the model that names place 13. The company box is then hidden, the
// estate of that place is ticked without any choice by the user, and the area is that of its
// single plot, 5000.
TEST_F(ConfermaTest, ModelWithPlacesTicksTheirEstates) {
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET TIPO_TRATTAMENTO = 4 WHERE ACCOUNT = 100");
  TfrmConfermaTRProgrammato w;
  open(w, LeggiGruppoProgrammato(70));
  EXPECT_TRUE(c<QGroupBox>(w, "gbAzienda")->isHidden());
  auto* pod = c<plat::CheckListBox>(w, "clbPoderi");
  QStringList ticked;
  for (int i = 0; i < pod->count(); ++i)
    if (pod->Checked(i)) ticked << pod->itemText(i);
  EXPECT_EQ(ticked.join(',').toStdString(), "0013-PODERE 13");
  EXPECT_EQ(w.areaMq, 5000);
  msgs.dialogAnswers << plat::mbYes;
  w.reject();
}

// The database refuses the commit of one place's rows: the second message; the other place's rows stay.
TEST_F(ConfermaTest, RefusedCommitIsToldAndKeepsOnlyTheCommittedPlace) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_CONF_NO_COMMIT 'commit rifiutato'");
  // The trigger fires at commit, not at insert: the rows of place 13 are accepted one by one and
  // only the end of their transaction fails. That takes the window down a different error path
  // from a refused insert, told apart by the "2" in the message.
  Exec(main(), "CREATE TRIGGER SOLV_TEST_CONF_NO_COMMIT_TR ON TRANSACTION COMMIT AS BEGIN"
               " IF (EXISTS (SELECT 1 FROM TRATTAMENTI WHERE LUOGHI_IDS = '0013'))"
               " THEN EXCEPTION SOLV_TEST_CONF_NO_COMMIT; END");
  // A separate connection sees committed rows only, so rows pending on the program's connection
  // cannot be mistaken for stored ones.
  plat::DbConnection other("conferma_commit_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  TfrmConfermaTRProgrammato w;
  open(w, LeggiGruppoProgrammato(70));
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  c<plat::CheckListBox>(w, "clbOperatori")->setChecked(0, true);
  msgs.clear();
  c<QPushButton>(w, "btInserisciModifica")->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Trattamenti Programmati 2:\r\n")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("Inserimento Concluso"));
  EXPECT_EQ(testsupport::Scalar(other, "SELECT LIST(DISTINCT LUOGHI_IDS) FROM TRATTAMENTI").toString(), "0012");
  // The three products of place 12, committed before place 13 was tried.
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100").toInt(), 3);
  msgs.dialogAnswers << plat::mbYes;
  w.reject();
  other.Disconnect();
}

}  // namespace
