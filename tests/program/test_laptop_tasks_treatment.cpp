// A treatment recorded in the register on a laptop as a person does.
#include "LaptopTasksFixture.h"

using namespace laptop_tasks_test;

namespace {

// Quaderno di Campagna, "+ DETTAGLI", "+": a done treatment recorded on one
// plot, checked and saved. The editor stays where it opened while it is
// filled, its check and save buttons in sight.
TEST_F(EverydayTasksLaptop, RecordATreatmentInTheRegister) {
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  const int agriserv = Id("AZIENDA", "NOME_BREVE", "AGRISERV");
  const int vite = Id("TIPO_COLTURA", "NOME", "VITE");
  const int sangiovese = Id("APPEZZAMENTO", "NOME", "VIGNA SANGIOVESE");
  const int rameok = Id("FITOFARMACI", "DESCRIZIONE", "RAMEOK 20 WG EXTRA");
  const int modello = Id("TIPO_TRATTAMENTO", "NOME", "VIGNETI POGGIO");
  const int gialli = Value("SELECT ID FROM OPERATORI WHERE ACCOUNT = 100 AND COGNOME = 'GIALLI'").toInt();
  ASSERT_GT(poggio * agriserv * vite * sangiovese * rameok * modello * gialli, 0);
  // The count serves twice: as the expected length of the plot list, and as the total written in
  // TUTTI_APZ.
  const int piante = Value("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND AZIENDA = ? AND TIPO_COLTURA = ?",
                           {poggio, vite})
                         .toInt();
  const QString before100 = Rows("TRATTAMENTI", 100), before200 = Rows("TRATTAMENTI", 200);
  const QString other200 = Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200) + Rows("APPEZZAMENTO", 200);
  // Rows above this identifier are taken as the ones the test added.
  const int maxId = Value("SELECT MAX(ID) FROM TRATTAMENTI WHERE ACCOUNT = 100").toInt();
  // No list of the editor shows the other account's names.
  auto nessunAltroAccount = [](QWidget* w) {
    // The search goes through the whole widget tree, so lists on hidden pages are read as well.
    // EXPECT lets it go on after a hit and report each offending list.
    for (QComboBox* cb : w->findChildren<QComboBox*>())
      for (int i = 0; i < cb->count(); ++i) EXPECT_FALSE(cb->itemText(i).contains(kSeasonMark)) << Where(cb).toStdString();
    for (QListWidget* l : w->findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i)
        EXPECT_FALSE(l->item(i)->text().contains(kSeasonMark)) << Where(l).toStdString();
  };

  Script script;
  script.When("TfrmMainQDC", [&](QWidget* qdc) {
    OnScreen(qdc);
    Person::ClickTab(C<QTabWidget>(qdc, "pgQDC"), "QDC");
    Person::Click(C<QPushButton>(qdc, "btFitoDETT"));
    Grab(qdc, "quaderno-dettagli");
    script.When("TfrmTrattamentiProgram", [&](QWidget* ed) {
      OnScreen(ed);
      // The frame is taken before anything is filled in, to be compared after saving.
      const QRect aperta = ed->frameGeometry();
      Grab(ed, "trattamento-nuovo");
      Person::Choose(C<QComboBox>(ed, "cbAzienda"), "0001", "0001-POGGIOAL");
      Person::Choose(C<QComboBox>(ed, "cbColtura"), "0001", "0001-VITE");
      // The company's plots of the crop come ticked: one is kept.
      auto* piani = C<QListWidget>(ed, "clbAppezza");
      ASSERT_EQ(piani->count(), piante);
      // The plots come ticked, so this choice has to clear them before one is ticked by name. The
      // 1 in lbNumAppezza confirms both steps.
      Person::Click(C<QRadioButton>(ed, "rbAppezzaN"));
      for (int i = 0; i < piani->count(); ++i)
        if (piani->item(i)->text().contains("VIGNA SANGIOVESE")) Person::Tick(piani, i);
      EXPECT_EQ(C<QLabel>(ed, "lbNumAppezza")->text(), "1");
      Person::Choose(C<QComboBox>(ed, "cbProdotto"), "0001", "0001-990001-RAMEOK 20 WG EXTRA");
      Person::Choose(C<QComboBox>(ed, "cbAzCheEsegueTratt"), "0003", "0003-AGRISERV");
      auto* operatori = C<QListWidget>(ed, "clbOperatori");
      // The operators are read after the executing company is chosen. With exactly one listed,
      // index 0 is unambiguous, and the saved OPERATORI_IDS later shows it was GIALLI.
      ASSERT_EQ(operatori->count(), 1);
      Person::Tick(operatori, 0);
      Person::Choose(C<QComboBox>(ed, "cbModello"), "0001", "0001-VIGNETI POGGIO");
      EXPECT_EQ(C<QLabel>(ed, "lbMancanti")->text(), "");
      // The lists are searched now because the choices above have filled those that depend on
      // them.
      nessunAltroAccount(ed);
      Grab(ed, "trattamento-compilato");
      Person::Click(C<QPushButton>(ed, "btControlla"));
      Grab(ed, "trattamento-controllato");
      // Failed checks, which the verdict shows, are asked about before saving.
      const QString verdetto = C<QLabel>(ed, "lbOK")->text();
      EXPECT_TRUE(C<QLabel>(ed, "lbOK")->isVisible());
      if (verdetto.startsWith("CTR KO"))
        script.Answer("I Controlli Effettuati sul FITOFARMACO\r\nNON SONO ANDATI A BUON FINE\r\nVuoi Inserirlo comunque?",
                      "Sì");
      script.Answer("INSERITO RAMEOK 20 WG EXTRA\r\nINSERIMENTO CONCLUSO", "OK");
      Person::Click(C<QPushButton>(ed, "btInserisciModifica"));
      EXPECT_TRUE(C<QLabel>(ed, "lbUltimaAzione")->text().startsWith("ULTIMO INS: RAMEOK 20 WG EXTRA - "));
      Grab(ed, "trattamento-salvato");
      // Filled in, the window is where it opened, as large.
      EXPECT_EQ(ed->frameGeometry(), aperta);
      // Saving leaves the editor open, so it is closed with its own button, and the click on the
      // navigator below can be followed by a look at the list.
      Person::Click(C<QPushButton>(ed, "btChiudi"));
      EXPECT_FALSE(ed->isVisible());
    });
    Person::Click(C<plat::DbNavigator>(qdc, "DBNavTrattamenti")->button(plat::DbNavigator::nbInsert));
    Grab(qdc, "quaderno-con-il-trattamento");
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(104));

  // One row more for account 100, the treatment as composed on its one plot;
  // nothing else of the account, nothing of account 200.
  EXPECT_EQ(Changed(before100, Rows("TRATTAMENTI", 100, "ID > " + QString::number(maxId))), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND ID > ?", {maxId}).toInt(), 1);
  // AREA and QTA are differences between the stored figure and the one worked out from the plot,
  // so both must be zero. With a dose of 2, 50 percent and an area of 5000, the quantity is 2 x 50
  // / 100 x 5000 / 10000 = 0.5. The join also matches the account, so the area comes from this
  // account's plot.
  const QVariantMap r = Row("SELECT t.ACCOUNT, t.AZIENDA_ID, t.TIPO_COLTURA, t.APPEZZAMENTI_IDS, t.TUTTI_APZ,"
                            " t.AZIENDA_CHE_ESEGUE, t.OPERATORI_IDS, t.FITOFARMACO, t.TIPO_TRATTAMENTO, t.DATA,"
                            " t.TP_T_RAGGRUPPAMENTO, t.CONDIZIONI_CLIMA, t.SUPERFICIE - a.SUPERFICIE_VITATA AS AREA,"
                            " t.QTA_TOT - ROUND(t.DOSE_HA_MAX * t.PERC_FITO_EROGATA / 100 * a.SUPERFICIE_VITATA / 10000, 2)"
                            " AS QTA FROM TRATTAMENTI t JOIN APPEZZAMENTO a ON a.ACCOUNT = t.ACCOUNT AND a.ID = ?"
                            " WHERE t.ACCOUNT = 100 AND t.ID > ?",
                            {sangiovese, maxId});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["AZIENDA_ID"].toInt(), poggio);
  EXPECT_EQ(r["TIPO_COLTURA"].toInt(), vite);
  // The column holds text. A list of several identifiers would not convert and would give 0, so
  // equality also proves there is just one.
  EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString().toInt(), sangiovese);
  // One plot out of all those listed: with three plots the text would be PARZIALE-1-3.
  EXPECT_EQ(r["TUTTI_APZ"].toString(), QString("PARZIALE-1-%1").arg(piante));
  EXPECT_EQ(r["AZIENDA_CHE_ESEGUE"].toInt(), agriserv);
  EXPECT_EQ(r["OPERATORI_IDS"].toString().toInt(), gialli);
  EXPECT_EQ(r["FITOFARMACO"].toInt(), rameok);
  EXPECT_EQ(r["TIPO_TRATTAMENTO"].toInt(), modello);
  EXPECT_EQ(r["DATA"].toDate(), QDate::currentDate());
  // The model's identifier is padded to four digits, so 12 is written 0012 after the ISO date.
  EXPECT_EQ(r["TP_T_RAGGRUPPAMENTO"].toString(),
            QString("TR;%1;%2").arg(QDate::currentDate().toString("yyyy-MM-dd")).arg(modello, 4, 10, QChar('0')));
  EXPECT_EQ(r["CONDIZIONI_CLIMA"].toString(), "SOLEGGIATO");
  EXPECT_DOUBLE_EQ(r["AREA"].toDouble(), 0);
  EXPECT_DOUBLE_EQ(r["QTA"].toDouble(), 0);
  EXPECT_EQ(Changed(before200, Rows("TRATTAMENTI", 200)), "");
  EXPECT_EQ(Changed(other200, Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200) + Rows("APPEZZAMENTO", 200)), "");
}

}  // namespace
