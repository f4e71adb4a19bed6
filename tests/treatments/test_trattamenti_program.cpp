// The treatment editor on a copied database with two accounts: lists, product
// filter, quantities, loading a done row, the check report and closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDateEdit>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <QMap>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "CFP.h"
#include "CFPText.h"
#include "Contrast.h"
#include "LockWait.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "Styles.h"
#include "TestData.h"
#include "TrattamentiProgram.h"
#include "TreatmentsFixture.h"
#include "Widgets.h"

namespace {

using treattest::Exec;

class EditorTest : public treattest::TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AccountUtente = 100;
    const QDate oggi = QDate::currentDate();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      auto azienda = [&](int id, const QString& nome) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A" + QString::number(id + o), .name = nome,
            .shortName = nome, .more = {{"SCARICA_FITO", "FALSE"}}});
      };
      azienda(1, acc == 100 ? "CANTINA" : "CANTINA 200");
      azienda(2, acc == 100 ? "TERZI" : "TERZI 200");
      azienda(3, "Az Generica");
      AddCrop(3 + o, acc, acc == 100 ? "VITE" : "VITE 200");
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "FALSE", .common = 2000});
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "LUOGO", .shortName = "L"});
      seed::Add(main(), seed::Estate{.id = 12 + o, .account = acc, .code = "P", .name = "PODERE", .company = 1 + o,
          .place = 12 + o});
      seed::Add(main(), seed::Plot{.id = 12 + o, .account = acc, .code = "X", .name = "APPEZZA", .company = 1 + o,
          .estate = 12 + o, .place = 12 + o, .cropType = 3 + o, .area = 10000});
      auto prodotto = [&](int id, int nreg, const QString& desc, const QVariant& smaltimento, int tc) {
        seed::Add(main(), seed::Product{.id = id + o, .account = acc, .code = QString::number(nreg), .name = desc,
            .registration = nreg, .unit = "KG", .cost = 2,
            .more = {{"DATA_SMALTIMENTO_SCORTE", smaltimento}, {"APPROVATO_DA_CONSORZIO", nreg == 100 ? "1037" : ""}}});
        seed::Add(main(), seed::ProductRule{.account = acc, .registration = nreg, .cropType = tc,
            .more = {{"TIPO_COLTURA_ID_COMUNE", 1169}, {"DOSE_HA_MAX", 5}, {"UM_FITO", "KG"}}});
      };
      prodotto(5, 100, acc == 100 ? "ZOLFO DELL'ORTO" : "ZOLFO 200", {}, 3 + o);
      prodotto(6, 101, "RAME SCADUTO", QDate(2000, 1, 1), 3 + o);
      prodotto(7, 102, "UNIVERSALE", oggi.addYears(1), 999);
      auto operatore = [&](int id, const QString& nome, const QVariant& scad, const QVariant& fine) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = 2 + o, .surname = "ROSSI", .name = nome,
            .kind = "DIP INDETERMINATO", .more = {{"DATA_SCAD_PAT_FITO", scad}, {"DATA_FINE_RAPPORTO", fine}}});
      };
      operatore(7, "MARIO", oggi, {});
      operatore(8, "SCADUTO", oggi.addDays(-1), {});
      operatore(9, "USCITO", oggi.addYears(1), oggi.addDays(-10));
      auto attrezzo = [&](int id, const QString& desc, const QString& tipo, const QVariant& venduto) {
        seed::Add(main(), seed::Equipment{.id = id + o, .account = acc, .company = 2 + o, .code = "C" + QString::number(id),
            .name = desc, .kind = tipo, .more = {{"DATA_VENDITA", venduto}}});
      };
      attrezzo(20, "ATOMIZZATORE A", "ATOMIZZATORE", {});
      attrezzo(21, "TRATTORE", "TRATTRICE", {});
      attrezzo(22, "VENDUTO", "ATOMIZZATORE", oggi.addDays(-5));
      seed::Add(main(), seed::TreatmentType{.id = 3 + o, .account = acc, .name = acc == 100 ? "MODELLO A" : "MODELLO 200"});
    }
  }

  // The done row 90 of account 100 the editing tests open: today, company 1,
  // crop 3, product 5 on estate 12, done and unloaded by company 2.
  trows::DoneTreatment Done90() const {
    trows::DoneTreatment t;
    t.data = QDate::currentDate();
    t.aziendaId = 1;
    t.tipoColtura = 3;
    t.fitofarmaco = 5;
    t.aziendaCheEsegue = 2;
    t.aziendaCheScarica = 2;
    t.attrezzatura = 20;
    t.poderiIds = "0012";
    t.appezzamentiIds = "12";
    t.operatoriIds = "0007";
    t.percFitoErogata = 80;
    t.qtaTot = 1;
    t.qtaHa = 1;
    t.vegetazione = "60";
    t.note = "CTR OK - QTA OK";
    t.condizioniClima = "COPERTO";
    t.tipoTrattamento = 3;
    return t;
  }
  void AddDone(const trows::DoneTreatment& t, int id = 90) { seed::Add(main(), seed::Treatment{.id = id, .row = t}); }
  void AddPlanned(const trows::PlannedTreatment& t, int id = 70) {
    seed::Add(main(), seed::PlannedTreatment{.id = id, .row = t});
  }

  template <class T>
  T* c(TfrmTrattamentiProgram& w, const char* name) {
    T* x = w.findChild<T*>(name);
    EXPECT_NE(x, nullptr) << name;
    return x;
  }
  QStringList items(QComboBox* cb) {
    QStringList l;
    for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
    return l;
  }
  QStringList items(plat::CheckListBox* clb, bool soloSpuntati = false) {
    QStringList l;
    for (int i = 0; i < clb->count(); ++i)
      if (!soloSpuntati || clb->Checked(i)) l << clb->itemText(i);
    return l;
  }
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
  void open(TfrmTrattamentiProgram& w, const QString& chi, const QString& stato = "INSERIMENTO",
            const QString& id = "-1") {
    w.setProperty("daCHI", chi);
    w.setProperty("frmSTATO", stato);
    w.setProperty("IDTratta", id);
    w.show();
  }
  // Closes, leaving whatever was chosen (yes to the question when it comes).
  void closeWithoutQuestion(TfrmTrattamentiProgram& w) {
    msgs.dialogAnswers << plat::mbYes;
    w.reject();
    msgs.dialogAnswers.clear();
  }
};

TEST_F(EditorTest, DoneInsertListsOnlyTheAccountsChoices) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  EXPECT_EQ(w.IDTratta, "-1");
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  EXPECT_EQ(items(c<QComboBox>(w, "cbAzienda")), (QStringList{"0001-CANTINA", "0002-TERZI"}));
  EXPECT_EQ(items(c<QComboBox>(w, "cbColtura")), QStringList{"0003-VITE"});
  EXPECT_EQ(items(c<QComboBox>(w, "cbModello")), QStringList{"0003-MODELLO A"});
  EXPECT_EQ(c<QComboBox>(w, "cbCondizioni")->currentText(), "SOLEGGIATO");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "10.000");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO TERZISTA");
  EXPECT_TRUE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbPoderi"), true), QStringList{"0012-PODERE"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza"), true), QStringList{"0012-APPEZZA"});
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "10.000");
  // Crop rule or crop 999; the expired one is not offered, a null disposal date is.
  EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), "2 PRODOTTI TROVATI");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), (QStringList{"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}));

  // A firm without licensed operators.
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0001-");
  EXPECT_EQ(msgs.last(), "ATTENZIONE\r\nL'Azienda CANTINA\r\nNon ha nessun Operatore \r\nCon Patentino Fitosanitario.");
  EXPECT_TRUE(c<QGroupBox>(w, "gbOperatori")->isHidden());
  msgs.clear();
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbOperatori")), QStringList{"0007-MARIO ROSSI"});
  EXPECT_EQ(items(c<QComboBox>(w, "cbAttrezza")), QStringList{"0020-ATOMIZZATORE A"});
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO DI TERZI");
  EXPECT_EQ(c<QLabel>(w, "lbMagFito2")->text(), "MAG. FITO DI TERZI");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, CompanyThatUnloadsItsOwnStock) {
  Exec(main(), "UPDATE AZIENDA SET SCARICA_FITO = 'TRUE' WHERE ID = 1");
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  EXPECT_FALSE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO DI CANTINA");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, ProductFilterBindsTheTypedTexts) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  struct {
    const char* cerca;
    const char* consorzio;
    QStringList attesi;
  } casi[] = {
      {"DELL'", "", {"0005-100-ZOLFO DELL'ORTO"}},
      {"%", "", {}},
      {"", "1037-CONEGLIANO VALDOBBIADENE", {"0005-100-ZOLFO DELL'ORTO"}},
      {"", "1059-ASOLO MONTELLO", {}},
      {"", "", {"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}},
  };
  for (const auto& k : casi) {
    c<QLineEdit>(w, "cbCercaFito")->setText(k.cerca);
    c<QComboBox>(w, "cbConsorzio")->setCurrentText(k.consorzio);
    w.filtraFito();
    EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), k.attesi) << k.cerca << k.consorzio;
    EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), QString::number(k.attesi.size()) + " PRODOTTI TROVATI");
  }
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, PlannedQuantitiesOfOneHectare) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  EXPECT_EQ(items(c<QComboBox>(w, "cbAzienda")), QStringList{"0003-MODELLO A"});
  EXPECT_EQ(c<QGroupBox>(w, "gbAzienda")->title(), "MODELLO DI TRATTAMENTO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QRadioButton>(w, "rbVite60")->click();
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 60);
  EXPECT_EQ(c<QScrollBar>(w, "sbVelocita")->value(), 100);
  auto* tot = c<QLineEdit>(w, "eFitoQtaTOT");
  EXPECT_EQ(tot->text(), "3,00");
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaHA")->text(), "3,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 6);
  EXPECT_EQ(w.KgDisponibiliQuestoProd, 0);  // planned: no stock

  w.eFitoQtaTOTEnter();
  tot->setText("6");
  w.eFitoQtaTOTExit();
  EXPECT_EQ(msgs.last(),
            "La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE\r\nModifica ANNULLATO.");
  EXPECT_EQ(tot->text(), "3,00");
  w.eFitoQtaTOTEnter();
  tot->setText("4");
  w.eFitoQtaTOTExit();
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 80);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaHA")->text(), "4,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 8);  // follows the typed quantity
  w.eFitoQtaTOTEnter();
  tot->setText("");
  w.eFitoQtaTOTExit();
  EXPECT_EQ(msgs.last(), "Quantità NON VALIDA \r\nModifica ANNULLATO.");
  EXPECT_EQ(tot->text(), "4,00");
  closeWithoutQuestion(w);
}

// The quantities were a column of bare numbers: each value needs the caption
// on its left that says what it is.
TEST_F(EditorTest, EveryQuantityShowsItsCaption) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QRadioButton>(w, "rbVite60")->click();
  QApplication::processEvents();
  auto* box = c<QGroupBox>(w, "gbQuantita");
  ASSERT_TRUE(box->isVisible());
  struct Row {
    const char* widget;
    const char* caption;
  };
  const Row rows[] = {{"sbFitoQta", "% Prodotto"},   {"ePercFito", "% Prodotto"},    {"sbLtAcquaHA", "% Acqua"},
                      {"ePercAcqua", "% Acqua"},     {"sbVelocita", "% Velocità"},   {"ePercVelo", "% Velocità"},
                      {"eMaxQtaFito", "Dose Max Ha"}, {"eFitoQtaTOT", "Quantità Totale"}, {"eFitoQtaHA", "Quantità Ha"},
                      {"eUM", "Unità di M."},        {"lbCostoTOT", "Costo Totale €"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.widget);
    QWidget* v = c<QWidget>(w, r.widget);
    ASSERT_TRUE(v->isVisible());
    const QRect g(v->mapTo(box, QPoint(0, 0)), v->size());
    QString caption;
    for (QLabel* l : box->findChildren<QLabel*>()) {
      const QRect lg(l->mapTo(box, QPoint(0, 0)), l->size());
      if (l != v && l->isVisible() && lg.right() < g.left() && lg.center().y() >= g.top() &&
          lg.center().y() <= g.bottom())
        caption = l->text();
    }
    EXPECT_EQ(caption, r.caption);
  }
  EXPECT_EQ(c<QLineEdit>(w, "ePercFito")->text(), "60");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, PlannedCheckReport) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QPushButton>(w, "btControlla")->click();
  EXPECT_EQ(msgs.last(),
            "Ci sono alcune informazioni mancanti\r\n - Azienda Dove Fare il Trattamento\r\nVerifica NON Possibile");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  c<QPushButton>(w, "btControlla")->click();
  EXPECT_TRUE(c<QLabel>(w, "lbOK")->text().endsWith("QTA NV")) << c<QLabel>(w, "lbOK")->text().toStdString();
  // The crop has no stored phases either: 106 too.
  EXPECT_EQ(w.ctrNONValutabili.toStdString(), "100,106,107,108,109,");
  EXPECT_TRUE(w.ctrRichiesti.contains("106,107,108,109,"));
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, EditRestoresTheDoneRow) {
  AddDone(Done90());
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "MODIFICA TRATTAMENTO NON EFFETTUATA");
  EXPECT_EQ(c<QComboBox>(w, "cbAzienda")->currentText(), "0001-CANTINA");
  EXPECT_EQ(c<QComboBox>(w, "cbColtura")->currentText(), "0003-VITE");
  EXPECT_EQ(c<QComboBox>(w, "cbAzCheEsegueTratt")->currentText(), "0002-TERZI");
  EXPECT_EQ(c<QComboBox>(w, "cbAttrezza")->currentText(), "0020-ATOMIZZATORE A");
  EXPECT_EQ(c<QComboBox>(w, "cbModello")->currentText(), "0003-MODELLO A");
  EXPECT_EQ(c<QComboBox>(w, "cbCondizioni")->currentText(), "COPERTO");
  EXPECT_EQ(c<QComboBox>(w, "cbProdotto")->currentText(), "0005-100-ZOLFO DELL'ORTO");
  EXPECT_TRUE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbPoderi"), true), QStringList{"0012-PODERE"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza"), true), QStringList{"0012-APPEZZA"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbOperatori"), true), QStringList{"0007-MARIO ROSSI"});
  // Recomputed from the stored percentage with today's dose and area.
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 80);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "4,00");
  EXPECT_TRUE(c<QRadioButton>(w, "rbVite60")->isChecked());
  EXPECT_DOUBLE_EQ(w.qtaFitoInizialeModifica, 1);
  EXPECT_EQ(w.fitoFerti, "FITO");
  // Everything is there: the save is offered.
  EXPECT_TRUE(w.VerificaInfo(false));
  EXPECT_TRUE(c<QPushButton>(w, "btInserisciModifica")->isVisibleTo(&w));
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, GreatestLoadableQuantityFromTheWarehouse) {
  const QDate ieri = QDate::currentDate().addDays(-1);
  AddDoc(100, 1, "+ CARICO", ieri, 3, 5);
  AddDoc(200, 51, "+ CARICO", ieri, 50, 55);
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 3);
  w.btMaxCaricabileClick();
  EXPECT_EQ(c<QLineEdit>(w, "eDelta")->text(), "0");
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 60);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "3,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 6);
  AddDoc(100, 1, "+ CARICO", ieri, 5, 5);
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");  // stock read again
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 8);
  w.btMaxCaricabileClick();
  EXPECT_EQ(c<QLineEdit>(w, "eDelta")->text(), "3,00");
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 100);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "5,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 10);
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, DateSetsTheGrowthStageAndTheBars) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  struct {
    QDate d;
    const char* rb;
    int bar;
  } casi[] = {{{2025, 3, 10}, "rbVite20", 20}, {{2025, 5, 14}, "rbVite60", 60}, {{2025, 5, 15}, "rbVite80", 80},
              {{2025, 7, 1}, "rbVite100", 100}};
  for (const auto& k : casi) {
    c<QScrollBar>(w, "sbVelocita")->setValue(50);
    c<plat::DatePicker>(w, "dtpData")->setDate(k.d);
    EXPECT_TRUE(c<QRadioButton>(w, k.rb)->isChecked()) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), k.bar) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbLtAcquaHA")->value(), k.bar) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbVelocita")->value(), 100) << k.rb;
  }
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, ModelAreaFromItsPlaces) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 25000, SUPERFICIE_BUFFER = 1200 WHERE ID = 12");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 99000, SUPERFICIE_BUFFER = 9900 WHERE ID = 62");
  seed::Add(main(), seed::TreatmentType{.id = 4, .name = "ZONA BUFFER", .more = {{"LUOGHI_IDS", "\"0012\""}}});
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = '0012,0062' WHERE ID = 3");
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "25.000");  // place 62 is account 200's
  choose(c<QComboBox>(w, "cbAzienda"), "0004-");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "1.200");
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), "TP;" + QDate::currentDate().toString("yyyy-MM-dd") + ";0004");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, SwitchingToFertilisersResetsTheVerdict) {
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1, .more = {{"DOSE_HA_MAX", 10}}});
  seed::Add(main(), seed::Fertiliser{.id = 80, .account = 200, .name = "UREA 200", .unit = "KG", .cost = 1,
      .more = {{"DOSE_HA_MAX", 10}}});
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QLabel>(w, "lbOK")->setText("CTR KO - QTA NV");
  c<QRadioButton>(w, "rbFerti")->click();
  EXPECT_EQ(c<QLabel>(w, "lbOK")->text(), "CTR OK - QTA OK");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), QStringList{"0030-UREA"});
  EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), "1 PRODOTTI TROVATI");
  EXPECT_FALSE(c<QPushButton>(w, "btControlla")->isVisibleTo(&w));
  choose(c<QComboBox>(w, "cbProdotto"), "0030-");
  EXPECT_EQ(c<QLabel>(w, "lbProdotto")->text(), "UREA");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, InfoShowsTheChosenProductsFieldsOfItsKind) {
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'ZOLFO', GRAMMI_RAME_PER_100G_PRODOTTO = 12.5 WHERE ID = 5");
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'ALTRO' WHERE ID = 55");
  Exec(main(), "UPDATE FITO_COLTURA SET TEMPO_DI_RIENTRO = 2, AVVERSITA = 'OIDIO' WHERE ACCOUNT = 100 AND FITO_NREG = 100");
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1.5,
      .more = {{"DOSE_HA_MAX", 10}, {"AZOTO_PERC", 46}, {"PRODUTTORE", "CONCIMI SPA"}}});
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  auto* info = c<QGroupBox>(w, "gbInfoFito");
  struct Campo {
    const char* nome;
    QString atteso;
  };
  // "+ INFO FITO" opens the box on the product's own fields, the other kind's hidden.
  const auto mostra = [&](const QString& titolo, const char* nascosto, std::initializer_list<Campo> campi) {
    EXPECT_FALSE(info->isVisible());
    c<QPushButton>(w, "btInfoFito")->click();
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(info->title(), titolo);
    EXPECT_FALSE(c<QWidget>(w, nascosto)->isVisible());
    for (const auto& f : campi) EXPECT_EQ(c<QLineEdit>(w, f.nome)->text(), f.atteso) << f.nome;
  };
  mostra("SPECIFICHE FITOFARMACO", "wInfoFerti",
         {{"ePrincipioAttivo", "ZOLFO"}, {"eCu100gr", "12,50"}, {"eRientro", "2"}, {"eMaxQtaHa", "5,0000"},
          {"eUMFito", "KG"}, {"eAvversitaInfo", "OIDIO"}, {"eMinQtaHa", ""}});
  EXPECT_TRUE(c<QLineEdit>(w, "eCosto")->isReadOnly());

  c<QRadioButton>(w, "rbFerti")->click();
  EXPECT_FALSE(info->isVisible());
  choose(c<QComboBox>(w, "cbProdotto"), "0030-");
  mostra("SPECIFICHE FERTILIZZANTE", "wInfoFito",
         {{"eAzotoPerc", "46,0000"}, {"eMaxQtaHaFerti", "10,0000"}, {"eProduttoreFerti", "CONCIMI SPA"},
          {"eUMFerti", "KG"}, {"eFosforoPerc", ""}});
  closeWithoutQuestion(w);
}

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
  trows::DoneTreatment done = Done90();
  done.aziendaCheScarica.reset();
  done.attrezzatura.reset();
  done.vegetazione.reset();
  done.condizioniClima.reset();
  done.tipoTrattamento.reset();
  AddDone(done);
  trows::PlannedTreatment planned;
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

TEST_F(EditorTest, BufferChoiceOfTheDoneArea) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 20000, SUPERFICIE_BUFFER = 5000 WHERE ID = 12");
  seed::Add(main(), seed::Plot{.id = 13, .code = "Y", .name = "SENZA", .company = 1, .estate = 12, .place = 12,
      .cropType = 3, .area = 8000});
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_TRUE(w.picker_->anyBuffer());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza")).size(), 2);
  struct {
    const char* rb;
    const char* area;
  } casi[] = {{"rbBuffer", "5.000"}, {"rbNoBuffer", "8.000"}, {"rbTuttiBuffer", "28.000"}};
  for (const auto& k : casi) {
    c<QRadioButton>(w, k.rb)->click();
    EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), k.area) << k.rb;
  }
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, NoteTakesUpperCaseAndAtMost27Characters) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  auto* note = c<QLineEdit>(w, "eNote2");
  EXPECT_EQ(note->maxLength(), 27);
  note->setText("nota breve");
  emit note->textEdited(note->text());
  EXPECT_EQ(note->text(), "NOTA BREVE");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, TwoCropsOfOneCommonCropListEachProductOnce) {
  AddCrop(9, 100, "VITE BIS");
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), (QStringList{"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}));
  choose(c<QComboBox>(w, "cbColtura"), "0009-");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), QStringList{"0007-102-UNIVERSALE"});
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, EditRestoresAPlannedRowWithItsModel) {
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = '0012' WHERE ID = 3");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 20000 WHERE ID = 12");
  trows::PlannedTreatment planned;
  planned.data = QDate(2025, 7, 1);
  planned.tipoTrattamento = 3;
  planned.tipoColtura = 3;
  planned.fertilizzante = 30;
  planned.percFitoErogata = 50;
  planned.qtaTot = 1;
  planned.qtaHa = 1;
  planned.nome = "APP";
  planned.note = "CTR KO - QTA NV";
  AddPlanned(planned);
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1, .more = {{"DOSE_HA_MAX", 10}}});
  TfrmTrattamentiProgram w;
  w.setProperty("fitoFerti", "FERTI");
  open(w, "PROGRAMMATO", "MODIFICA", "70");
  EXPECT_EQ(c<QComboBox>(w, "cbAzienda")->currentText(), "0003-MODELLO A");
  EXPECT_EQ(c<QComboBox>(w, "cbProdotto")->currentText(), "0030-UREA");
  EXPECT_TRUE(c<QRadioButton>(w, "rbFerti")->isChecked());
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "20.000");
  // 50 % of 10 per hectare on two hectares.
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "10,00");
  EXPECT_EQ(c<QLabel>(w, "lbOK")->text(), "CTR KO - QTA NV");
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), "TP;2025-07-01;0003");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, RowsAlreadyInTheGroupOfTheAccount) {
  const QString key = "TR;" + QDate::currentDate().toString("yyyy-MM-dd") + ";0003";
  for (auto [acc, model, product] : {std::tuple{100, 3, 5}, {200, 53, 55}}) {
    trows::DoneTreatment t;
    t.data = QDate::currentDate();
    t.raggruppamento = key;
    t.tipoTrattamento = model;
    t.fitofarmaco = product;
    t.qtaHa = 2;
    seed::Add(main(), seed::Treatment{.account = acc, .row = t});
  }
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbModello"), "0003-");
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), key);
  c<QPushButton>(w, "btGiaInseriti")->click();
  EXPECT_EQ(c<QPushButton>(w, "btGiaInseriti")->text(), "-  GIA INSERITI");
  ASSERT_EQ(w.SQLVisualizzaGiaInseriti.RecordCount(), 1);
  EXPECT_EQ(w.SQLVisualizzaGiaInseriti.FieldByName("PRODOTTO").asString(), "ZOLFO DELL'ORTO");
  EXPECT_EQ(w.SQLVisualizzaGiaInseriti.FieldByName("TIPO").asString(), "FITO");
  closeWithoutQuestion(w);
}

// The save button is there from the start; what it still needs is written beside it.
TEST_F(EditorTest, TheSaveButtonSaysWhatIsMissing) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  auto* salva = c<QPushButton>(w, "btInserisciModifica");
  auto* mancano = c<QLabel>(w, "lbMancanti");
  EXPECT_FALSE(w.VerificaInfo(false));
  EXPECT_TRUE(salva->isVisible() && salva->isEnabled());
  EXPECT_TRUE(c<QLabel>(w, "imgAlert")->isVisibleTo(&w));
  EXPECT_TRUE(mancano->text().startsWith("Per salvare mancano:\n- Coltura da Trattare\n- Quale Fitofarmaco\n"))
      << mancano->text().toStdString();
  msgs.dialogAnswers << plat::mbOK;
  salva->click();
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Coltura da Trattare\r\n"));
  EXPECT_EQ(Count("TRATTAMENTI"), 0);
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_FALSE(mancano->text().contains("Coltura")) << mancano->text().toStdString();
  closeWithoutQuestion(w);
}

// A window closed as it opened asks nothing; once something was chosen by
// hand, leaving without saving asks first.
TEST_F(EditorTest, ClosingAsksOnlyAfterAChoice) {
  trows::DoneTreatment done;
  done.data = QDate::currentDate();
  done.aziendaId = 1;
  done.tipoColtura = 3;
  done.fitofarmaco = 5;
  done.poderiIds = "0012";
  done.appezzamentiIds = "12";
  done.percFitoErogata = 80;
  done.qtaTot = 1;
  done.qtaHa = 1;
  AddDone(done);
  const struct {
    const char* stato;
    const char* id;
  } casi[] = {{"INSERIMENTO", "-1"}, {"MODIFICA", "90"}};
  for (const auto& k : casi) {
    SCOPED_TRACE(k.stato);
    {
      TfrmTrattamentiProgram w;
      open(w, "EFFETTUATO", k.stato, k.id);
      msgs.clear();
      w.reject();
      EXPECT_FALSE(w.isVisible());
      EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
    }
    TfrmTrattamentiProgram w;
    open(w, "EFFETTUATO", k.stato, k.id);
    choose(c<QComboBox>(w, "cbCondizioni"), "COPERTO");
    msgs.dialogAnswers << plat::mbNo;
    w.reject();
    EXPECT_EQ(msgs.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
    EXPECT_TRUE(w.isVisible());
    msgs.dialogAnswers << plat::mbYes;
    w.reject();
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_EQ(Count("TRATTAMENTI"), 1);
}

// An executing firm whose operators' licences ran out is told so, with their
// names and dates, not that it has no licensed operator at all.
TEST_F(EditorTest, AFirmWhoseLicencesRanOutNamesThem) {
  const QDate scaduto(2026, 5, 31);
  seed::Add(main(), seed::Operator{.id = 30, .company = 1, .surname = "ROSSI", .name = "MARIO", .kind = "DIP",
      .more = {{"DATA_SCAD_PAT_FITO", QDate::currentDate().addDays(-1)}}});
  // Account 200's operator of a company with the same number is not ours.
  seed::Add(main(), seed::Operator{.id = 31, .account = 200, .company = 1, .surname = "NERI", .name = "ALTRO",
      .kind = "DIP", .more = {{"DATA_SCAD_PAT_FITO", scaduto}}});
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0001-");
  EXPECT_EQ(msgs.last(), "ATTENZIONE\r\nL'Azienda CANTINA\r\nnon ha nessun Operatore con Patentino Fitosanitario valido:\r\n"
                         "MARIO ROSSI: patentino scaduto il " + QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"));
  EXPECT_TRUE(c<QGroupBox>(w, "gbOperatori")->isHidden());
  closeWithoutQuestion(w);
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

// ---- saving

class SaveTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Company 1 of account 100: estates 12 (1 ha), 13 (2 ha), 14 (1 ha plus a plot without area).
    for (int id : {13, 14}) {
      seed::Add(main(), seed::Place{.id = id, .name = "LUOGO", .shortName = "L" + QString::number(id)});
      seed::Add(main(), seed::Estate{.id = id, .code = "P", .name = "PODERE " + QString::number(id), .company = 1,
          .place = id});
    }
    auto plot = [&](int id, int podere, double area) {
      seed::Add(main(), seed::Plot{.id = id, .code = "X", .name = "APZ " + QString::number(id), .company = 1,
          .estate = podere, .place = podere, .cropType = 3, .area = area});
    };
    plot(13, 13, 20000);
    plot(14, 14, 10000);
    plot(15, 14, 0);
    Exec(main(), "UPDATE FITO_COLTURA SET DOSE_HA_MAX = 10 WHERE ACCOUNT = 100 AND FITO_NREG = 100");
    Exec(main(), "UPDATE FITOFARMACI SET PERC_RICARICO = 10 WHERE ACCOUNT = 100 AND ID = 5");
  }
  // A done treatment of company 1 on all its estates with the licensed operator.
  void compose(TfrmTrattamentiProgram& w, const QString& prodotto = "0005-") {
    open(w, "EFFETTUATO");
    choose(c<QComboBox>(w, "cbAzienda"), "0001-");
    choose(c<QComboBox>(w, "cbColtura"), "0003-");
    choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
    c<plat::CheckListBox>(w, "clbOperatori")->setChecked(0, true);
    choose(c<QComboBox>(w, "cbModello"), "0003-");
    choose(c<QComboBox>(w, "cbProdotto"), prodotto);
    c<QRadioButton>(w, "rbVite100")->click();
  }
  // After a save the window closes without asking.
  void closeSaved(TfrmTrattamentiProgram& w) {
    const QString t = c<QLabel>(w, "lbUltimaAzione")->text();
    if (t == "ULTIMO INSERIMENTO:" || t == "MODIFICA TRATTAMENTO NON EFFETTUATA") msgs.dialogAnswers << plat::mbYes;
    w.reject();
  }
  // Saves answering Yes to the question of failed checks when it comes.
  void save(TfrmTrattamentiProgram& w, int risposta = plat::mbYes) {
    msgs.clear();
    msgs.dialogAnswers << risposta;
    w.btInserisciModificaClick();
    if (!msgs.dialogAnswers.isEmpty()) msgs.dialogAnswers.clear();
  }
  // Rows as "a|b|c" lines joined by newlines.
  std::string rows(const QString& sql, int account = 100) {
    QSqlQuery q(main().db());
    q.prepare(sql);
    q.addBindValue(account);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
      out << r.join('|');
    }
    return out.join('\n').toStdString();
  }
};

TEST_F(SaveTest, DoneTreatmentSharedOverThreeEstates) {
  // Not duplicates: estate 112 of the same company, and account 200's own row.
  AddTreatment(100, QDate::currentDate(), 1, 5, 1);
  Exec(main(), "UPDATE TRATTAMENTI SET TIPO_COLTURA = 3, PODERI_IDS = '0112'");
  trows::DoneTreatment other;
  other.data = QDate::currentDate();
  other.aziendaId = 1;
  other.tipoColtura = 3;
  other.fitofarmaco = 5;
  other.poderiIds = "0012";
  seed::Add(main(), seed::Treatment{.account = 200, .row = other});
  TfrmTrattamentiProgram w;
  compose(w);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "40,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 80);
  const QString key = c<QLabel>(w, "lbCodRaggruppamento")->text();
  ASSERT_TRUE(key.startsWith("TR;"));
  save(w);
  EXPECT_EQ(msgs.last(), "INSERITO ZOLFO DELL'ORTO\r\nINSERIMENTO CONCLUSO");
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(),
            "ULTIMO INS: ZOLFO DELL'ORTO - " + dtos(QDate::currentDate()) + " -  CANTINA");
  EXPECT_EQ(w.IDTratta, "-1");
  EXPECT_EQ(rows("SELECT PODERI_IDS, QTA_TOT, QTA_HA, SUPERFICIE, COSTO_TOTALE, PREZZO_TOTALE, TUTTI_APZ,"
                 " LUOGHI_IDS, NOME_LUOGHI, AZIENDA, NOME_PRODOTTO, FITO_FERTI, AZIENDA_CHE_SCARICA, OPERATORI_IDS"
                 " FROM TRATTAMENTI WHERE ACCOUNT = ? AND TP_T_RAGGRUPPAMENTO IS NOT NULL ORDER BY PODERI_IDS"),
            "0012|10|10|10000|20|22|TUTTI-4-4|0012|L|CANTINA|ZOLFO DELL'ORTO|FITO|2|0007\n"
            "0013|20|10|20000|40|44|TUTTI-4-4|0013|L13|CANTINA|ZOLFO DELL'ORTO|FITO|2|0007\n"
            "0014|10|10|10000|20|22|TUTTI-4-4|0014|L14|CANTINA|ZOLFO DELL'ORTO|FITO|2|0007");
  EXPECT_EQ(Count("TRATTAMENTI", "TP_T_RAGGRUPPAMENTO = ? AND DATA_QDC = DATA", {key}), 3);
  EXPECT_EQ(Count("TRATTAMENTI", "ACCOUNT = 200"), 1);

  // The same save again: refused, nothing more stored.
  save(w);
  EXPECT_EQ(msgs.last(), "Trattamento già inserito\r\nInserimento impossibile.");
  EXPECT_EQ(Count("TRATTAMENTI", "ACCOUNT = 100"), 4);

  // Choices are kept: the next product joins the same key; one plot fewer.
  auto* apz = c<plat::CheckListBox>(w, "clbAppezza");
  for (int i = 0; i < apz->count(); ++i)
    if (apz->itemText(i).startsWith("0015-")) apz->setChecked(i, false);
  w.clbAppezzaClickCheck();
  choose(c<QComboBox>(w, "cbProdotto"), "0007-");
  save(w);
  EXPECT_EQ(msgs.last(), "INSERITO UNIVERSALE\r\nINSERIMENTO CONCLUSO");
  EXPECT_EQ(rows("SELECT DISTINCT TUTTI_APZ, TP_T_RAGGRUPPAMENTO FROM TRATTAMENTI WHERE ACCOUNT = ? AND FITOFARMACO = 7"),
            "PARZIALE-3-4|" + key.toStdString());
  closeSaved(w);
}

TEST_F(SaveTest, DuplicateOnALaterEstateStoresNothing) {
  AddTreatment(100, QDate::currentDate(), 1, 5, 1);
  Exec(main(), "UPDATE TRATTAMENTI SET TIPO_COLTURA = 3, PODERI_IDS = '14'");
  TfrmTrattamentiProgram w;
  compose(w);
  save(w);
  EXPECT_EQ(msgs.last(), "Trattamento già inserito\r\nInserimento impossibile.");
  EXPECT_EQ(Count("TRATTAMENTI"), 1);
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  closeSaved(w);
}

TEST_F(SaveTest, RefusedRowRollsBackTheWholeSave) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_I22_NO 'podere bloccato'");
  Exec(main(), "CREATE TRIGGER SOLV_TEST_I22_TR FOR TRATTAMENTI BEFORE INSERT AS BEGIN"
               " IF (NEW.PODERI_IDS = '0014') THEN EXCEPTION SOLV_TEST_I22_NO; END");
  TfrmTrattamentiProgram w;
  compose(w);
  save(w);
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Trattamenti Programmati:\r\n")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("INSERIMENTO CONCLUSO"));
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  EXPECT_EQ(Count("TRATTAMENTI"), 0);
  // A later save on the two free estates stores only them.
  c<plat::CheckListBox>(w, "clbPoderi")->setChecked(2, false);
  w.clbPoderiClickCheck();
  save(w);
  EXPECT_EQ(msgs.last(), "INSERITO ZOLFO DELL'ORTO\r\nINSERIMENTO CONCLUSO");
  EXPECT_EQ(rows("SELECT PODERI_IDS FROM TRATTAMENTI WHERE ACCOUNT = ? ORDER BY 1"), "0012\n0013");
  closeSaved(w);
}

// The middle estate's row holds more plots than its column can: the save check
// refuses it after the first estate's row went in, and another connection
// sees nothing of the group, the other rows as they were.
TEST_F(SaveTest, ValueRefusedOnTheMiddleEstateWritesNoneOfTheGroup) {
  for (int id = 1000; id <= 1800; ++id)
    seed::Add(main(), seed::Plot{.id = id, .code = "X", .name = "APZ", .company = 1, .estate = 13, .place = 13,
        .cropType = 3, .area = 10});
  AddTreatment(100, QDate::currentDate().addDays(-3), 1, 5, 1);
  AddTreatment(200, QDate::currentDate(), 2, 55, 51);
  const QString righe = "SELECT LIST(ACCOUNT || ':' || ID || ':' || QTA_TOT || ':' || DATA, ' ') FROM TRATTAMENTI";
  const QString prima = Value(righe).toString();
  plat::DbConnection other("editor_middle_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  TfrmTrattamentiProgram w;
  compose(w);
  ASSERT_EQ(c<plat::CheckListBox>(w, "clbPoderi")->checkedCount(), 3);
  save(w);
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Trattamenti Programmati:\r\n")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("INSERIMENTO CONCLUSO"));
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  EXPECT_TRUE(msgs.last().contains("APPEZZAMENTI_IDS")) << msgs.last().toStdString();
  EXPECT_EQ(testsupport::Scalar(other, righe).toString().toStdString(), prima.toStdString());
  EXPECT_EQ(Value(righe).toString().toStdString(), prima.toStdString());  // nor is any of it pending on the window's own connection
  closeSaved(w);
  other.Disconnect();
}

// Messages that look at the window when a question comes.
class AllaDomanda : public plat::ScriptedMessages {
 public:
  std::function<void()> guarda;
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    if (guarda) guarda();
    return ScriptedMessages::MessageDlg(text, type, buttons);
  }
};

TEST_F(SaveTest, FailedChecksAskBeforeStoring) {
  TfrmTrattamentiProgram w;
  compose(w);
  // When asked, the verdict and the report, ending on what did not pass, are in sight.
  AllaDomanda domanda;
  QString visto;
  domanda.guarda = [&] {
    auto* mmR = c<QTextEdit>(w, "mmR");
    const QString fine = mmR->toPlainText().section("NON SUPERATI:", 1);
    visto = QString("%1|%2|%3").arg(c<QLabel>(w, "lbOK")->isVisible() ? c<QLabel>(w, "lbOK")->text() : "-",
                                     mmR->isVisible() ? "report" : "-", fine.trimmed());
  };
  domanda.dialogAnswers << plat::mbNo;
  plat::SetMessages(&domanda);
  w.btInserisciModificaClick();
  plat::SetMessages(&msgs);
  // No stock was loaded: the stock check is the one that fails.
  EXPECT_EQ(visto.toStdString(), "CTR KO - QTA KO|report|100 - Quantità a MAGAZZINO");
  EXPECT_EQ(Count("TRATTAMENTI"), 0);
  save(w, plat::mbNo);
  const bool chiesto = msgs.texts().join('\n').contains(
      "I Controlli Effettuati sul FITOFARMACO\r\nNON SONO ANDATI A BUON FINE\r\nVuoi Inserirlo comunque?");
  if (chiesto) {
    EXPECT_EQ(Count("TRATTAMENTI"), 0);
    save(w, plat::mbYes);
    EXPECT_EQ(Value("SELECT FIRST 1 SUBSTRING(NOTE FROM 1 FOR 9) FROM TRATTAMENTI").toString(), "CTR KO - ");
    EXPECT_FALSE(Value("SELECT FIRST 1 CTRL_RICHIESTI FROM TRATTAMENTI").isNull());
  }
  EXPECT_TRUE(chiesto) << msgs.texts().join('\n').toStdString();
  closeSaved(w);
}

TEST_F(SaveTest, EditChangesOnlyItsRowWithoutDuplicateTest) {
  trows::DoneTreatment done = Done90();
  done.raggruppamento = "TR;X";
  AddDone(done);
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  save(w);
  EXPECT_EQ(msgs.last(), "MODIFICATO ZOLFO DELL'ORTO\r\nMODIFICA CONCLUSA");
  EXPECT_TRUE(c<QLabel>(w, "lbUltimaAzione")->text().startsWith("ULTIMA MOD: ZOLFO DELL'ORTO - "));
  EXPECT_EQ(w.IDTratta, "90");
  EXPECT_EQ(Count("TRATTAMENTI"), 1);
  EXPECT_EQ(rows("SELECT PODERI_IDS, SUPERFICIE, TUTTI_APZ FROM TRATTAMENTI WHERE ACCOUNT = ?"),
            "0012|10000|PARZIALE-1-4");

  // Several estates ticked: refused instead of rewriting the row per estate.
  auto* pod = c<plat::CheckListBox>(w, "clbPoderi");
  for (int i = 0; i < pod->count(); ++i) pod->setChecked(i, true);
  w.clbPoderiClickCheck();
  save(w);
  EXPECT_TRUE(msgs.last().startsWith("In MODIFICA il Trattamento riguarda un solo Podere")) << msgs.last().toStdString();
  EXPECT_EQ(rows("SELECT PODERI_IDS FROM TRATTAMENTI WHERE ACCOUNT = ?"), "0012");
  closeSaved(w);
}

// A done row of 1 kg unloading company 2, whose warehouse received 10 kg.
TEST_F(SaveTest, ChangedQuantityIsWhatTheStockAddsBackAfterTheSave) {
  AddDoc(100, 2, "+ CARICO", QDate::currentDate().addDays(-1), 10, 5);
  trows::DoneTreatment done = Done90();
  done.percFitoErogata = 10;
  done.raggruppamento = "TR;X";
  AddDone(done);
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 10);  // 9 left plus the row's own 1
  auto* qta = c<QLineEdit>(w, "eFitoQtaTOT");
  QFocusEvent entra(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(qta, &entra);
  qta->selectAll();
  QKeyEvent otto(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, "8");
  QCoreApplication::sendEvent(qta, &otto);
  QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(qta, &invio);
  ASSERT_EQ(qta->text(), "8");
  save(w);
  ASSERT_EQ(msgs.last(), "MODIFICATO ZOLFO DELL'ORTO\r\nMODIFICA CONCLUSA") << msgs.last().toStdString();
  EXPECT_DOUBLE_EQ(Value("SELECT QTA_TOT FROM TRATTAMENTI WHERE ID = 90").toDouble(), 8);
  // 2 kg left in the warehouse plus the 8 the row holds now.
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 10);
  EXPECT_EQ(c<QLineEdit>(w, "eQtaMag")->text(), "10,00");
  auto* controlli = c<plat::CheckListBox>(w, "clbControlli");
  controlli->setChecked(0, true);
  c<QPushButton>(w, "btControlla")->click();
  EXPECT_TRUE(c<QLabel>(w, "lbOK")->text().contains("QTA OK")) << c<QLabel>(w, "lbOK")->text().toStdString();
  closeSaved(w);
}

// Work left pending in the main transaction does not hide the save from others.
TEST_F(SaveTest, SaveInsideAnOpenTransactionIsSeenByOtherConnections) {
  plat::DbConnection other("editor_save_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto seen = [&](const QString& where) {
    return testsupport::Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND " + where).toInt();
  };
  TfrmTrattamentiProgram w;
  compose(w);
  data->FDTransaction.StartTransaction();
  save(w);
  ASSERT_EQ(msgs.last(), "INSERITO ZOLFO DELL'ORTO\r\nINSERIMENTO CONCLUSO");
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(seen("FITOFARMACO = 5"), 3);
  closeSaved(w);
  other.Disconnect();
}

TEST_F(SaveTest, PlannedRowOnItsModel) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  c<QDateEdit>(w, "dtpData")->setDate(QDate(2021, 6, 15));
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  save(w);
  EXPECT_EQ(msgs.last(), "INSERITO ZOLFO DELL'ORTO\r\nINSERIMENTO CONCLUSO");
  EXPECT_EQ(rows("SELECT TP_T_RAGGRUPPAMENTO, AZIENDA, NOME, ATTIVO, PDF_HA_ATR, PDF_ATR_HA, PDF_QTA_LUOGO, QTA_TOT,"
                 " SUPERFICIE, TIPO_TRATTAMENTO FROM TRATTAMENTI_PROG WHERE ACCOUNT = ?"),
            ("TP;2021-06-15;0003|MODELLO A|" + c<QLabel>(w, "lbNomeAPP")->text().toUpper() +
             "|TRUE|0100.2021.06.15.0003.ha_atr.pdf|0100.2021.06.15.0003.atr_ha.pdf|"
             "0100.2021.06.15.0003.qta_lu.pdf|10|10000|3").toStdString());
  EXPECT_FALSE(c<QLabel>(w, "lbNomeAPP")->text().isEmpty());
  save(w);
  EXPECT_EQ(msgs.last(), "Trattamento già inserito\r\nInserimento impossibile.");
  EXPECT_EQ(Count("TRATTAMENTI_PROG"), 1);
  closeSaved(w);
}

// Planned as a person does: model, crop, date and product chosen, the button pressed.
TEST_F(SaveTest, PlannedRowIsNamedForTheAppByItsProduct) {
  plat::DbConnection other("editor_app_name_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  c<QDateEdit>(w, "dtpData")->setDate(QDate(2021, 12, 13));
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  EXPECT_EQ(c<QLabel>(w, "lbNomeAPP")->text(), "13/12  MOD  ZOLFO DELL'ORTO");
  msgs.clear();
  c<QPushButton>(w, "btInserisciModifica")->click();
  ASSERT_EQ(msgs.last(), "INSERITO ZOLFO DELL'ORTO\r\nINSERIMENTO CONCLUSO");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT LIST(NOME || '|' || TP_T_RAGGRUPPAMENTO) FROM TRATTAMENTI_PROG"
                                       " WHERE ACCOUNT = 100")
                .toString(),
            "13/12  MOD  ZOLFO DELL'ORTO|TP;2021-12-13;0003");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 200").toInt(), 0);
  closeSaved(w);
  other.Disconnect();
}

// Another user holds the treatment being changed: a message within the lock
// wait, the row as it was, the window still usable.
TEST_F(SaveTest, EditOfATreatmentAnotherUserHoldsWritesNothing) {
  trows::DoneTreatment done = Done90();
  done.raggruppamento = "TR;X";
  AddDone(done);
  plat::SetLockWaitSeconds(1);
  plat::DbConnection other("editor_lock_holder");
  testsupport::ConnectLocal(other, main().param("Database"));
  plat::DbTransaction held(&other);
  held.StartTransaction();
  QSqlQuery(other.db()).exec("UPDATE TRATTAMENTI SET NOTE = NOTE WHERE ID = 90");
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  c<QLineEdit>(w, "eNote2")->setText("CAMBIATA");
  QElapsedTimer t;
  t.start();
  save(w);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(msgs.last().contains("Dati in uso da un altro utente: nulla è stato salvato")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("MODIFICA CONCLUSA"));
  held.Rollback();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT LIST(ID || ':' || COALESCE(NOTE2, '-')) FROM TRATTAMENTI").toString(),
            "90:-");
  // Once the other user lets go, the same press saves.
  save(w);
  EXPECT_EQ(msgs.last(), "MODIFICATO ZOLFO DELL'ORTO\r\nMODIFICA CONCLUSA");
  plat::SetLockWaitSeconds(10);
  closeSaved(w);
  other.Disconnect();
}

// The database refuses the commit: the second message, and nothing stored.
TEST_F(SaveTest, RefusedCommitIsToldAndStoresNothing) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_NO_COMMIT 'commit rifiutato'");
  Exec(main(), "CREATE TRIGGER SOLV_TEST_NO_COMMIT_TR ON TRANSACTION COMMIT AS BEGIN"
               " IF (EXISTS (SELECT 1 FROM TRATTAMENTI_PROG WHERE NOTE2 = 'NO COMMIT'))"
               " THEN EXCEPTION SOLV_TEST_NO_COMMIT; END");
  plat::DbConnection other("editor_commit_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QLineEdit>(w, "eNote2")->setText("NO COMMIT");
  msgs.clear();
  c<QPushButton>(w, "btInserisciModifica")->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Trattamenti Programmati 2:\r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("commit rifiutato")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().join('\n').contains("INSERIMENTO CONCLUSO"));
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI_PROG").toInt(), 0);
  closeSaved(w);
  other.Disconnect();
}

}  // namespace
