// Saving a treatment: the rows of a group, refusals that store nothing,
// the questions first, changes, locks and the stock given back.
#include "TrattamentiProgramFixture.h"

using namespace trattamenti_program_test;

namespace {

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
    const int columns = q.record().count();
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < columns; ++i) r << q.value(i).toString();
      out << r.join('|');
    }
    return out.join('\n').toStdString();
  }
};

TEST_F(SaveTest, DoneTreatmentSharedOverThreeEstates) {
  // Not duplicates: estate 112 of the same company, and account 200's own row.
  AddTreatment(100, QDate::currentDate(), 1, 5, 1);
  Exec(main(), "UPDATE TRATTAMENTI SET TIPO_COLTURA = 3, PODERI_IDS = '0112'");
  treatmentrows::DoneTreatment other;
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
  treatmentrows::DoneTreatment done = Done90();
  done.raggruppamento = "TR;X";
  AddDone(done);
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  save(w);
  EXPECT_EQ(msgs.last(), "MODIFICATO ZOLFO DELL'ORTO\r\nMODIFICA CONCLUSA");
  EXPECT_TRUE(c<QLabel>(w, "lbUltimaAzione")->text().startsWith("ULTIMA MOD: ZOLFO DELL'ORTO - "));
  EXPECT_EQ(w.IDTratta, "90");
  EXPECT_EQ(Count("TRATTAMENTI"), 1);
  // Nothing touched: the places as the row holds them.
  EXPECT_EQ(rows("SELECT PODERI_IDS, COALESCE(TUTTI_APZ, '-') FROM TRATTAMENTI WHERE ACCOUNT = ?"), "0012|-");

  // Several estates ticked: refused instead of rewriting the row per estate.
  auto* pod = c<plat::CheckListBox>(w, "clbPoderi");
  for (int i = 0; i < pod->count(); ++i) pod->setChecked(i, true);
  w.clbPoderiClickCheck();
  save(w);
  EXPECT_TRUE(msgs.last().startsWith("In MODIFICA il Trattamento riguarda un solo Podere")) << msgs.last().toStdString();
  EXPECT_EQ(rows("SELECT PODERI_IDS FROM TRATTAMENTI WHERE ACCOUNT = ?"), "0012");
  // Its own estate alone: the row is written on what is ticked.
  for (int i = 0; i < pod->count(); ++i) pod->setChecked(i, pod->itemText(i).startsWith("0012-"));
  w.clbPoderiClickCheck();
  save(w);
  EXPECT_EQ(msgs.last(), "MODIFICATO ZOLFO DELL'ORTO\r\nMODIFICA CONCLUSA");
  EXPECT_EQ(rows("SELECT PODERI_IDS, SUPERFICIE, TUTTI_APZ FROM TRATTAMENTI WHERE ACCOUNT = ?"),
            "0012|10000|PARZIALE-1-4");
  closeSaved(w);
}

// A done row of 1 kg unloading company 2, whose warehouse received 10 kg.
TEST_F(SaveTest, ChangedQuantityIsWhatTheStockAddsBackAfterTheSave) {
  AddDoc(100, 2, "+ CARICO", QDate::currentDate().addDays(-1), 10, 5);
  treatmentrows::DoneTreatment done = Done90();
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

// The day is typed digit by digit over the one shown, as every date field
// takes it: the weekday shows beside it and the rules of a new day follow (the
// growth stage, the group key); a day the calendar lacks, saved before the
// field is left, is refused by the field's caption and stores nothing.
TEST_F(SaveTest, ADayIsTypedAsDigitsAndOneTheCalendarLacksIsRefusedByItsCaption) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  auto* day = c<plat::DatePicker>(w, "dtpData");
  auto type = [day](const char* digits) {
    day->setFocus();
    day->findChild<QLineEdit*>()->setCursorPosition(0);
    for (const QChar ch : QString::fromLatin1(digits)) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(day, &key);
    }
  };
  auto leave = [day] {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(day, &out);
  };
  const struct {
    const char* typed;
    QDate day;
    const char* shown;
    const char* stage;
  } cases[] = {
      {"14052025", {2025, 5, 14}, "MERCOLEDÌ 14 MAGGIO 2025", "rbVite60"},
      {"15052025", {2025, 5, 15}, "GIOVEDÌ 15 MAGGIO 2025", "rbVite80"},
      {"29022024", {2024, 2, 29}, "GIOVEDÌ 29 FEBBRAIO 2024", "rbVite20"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    type(k.typed);
    leave();
    EXPECT_EQ(day->date(), k.day);
    EXPECT_EQ(day->text(), k.day.toString("dd/MM/yyyy"));
    EXPECT_EQ(c<QLabel>(w, "lbMese")->text(), QString::fromUtf8(k.shown));
    EXPECT_TRUE(c<QRadioButton>(w, k.stage)->isChecked());
    EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), "TP;" + k.day.toString("yyyy-MM-dd") + ";0003");
  }
  const QString why = QString::fromUtf8("richiede una data del calendario, come 31/12/2026 (è stato scritto «31/02/2025»)");
  type("31022025");
  msgs.clear();
  w.btInserisciModificaClick();
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono dei valori non validi \r\n- Data: " + why + "\r\n");
  EXPECT_EQ(Count("TRATTAMENTI_PROG"), 0);
  leave();
  EXPECT_EQ(msgs.last(), "Il campo Data " + why + ": resta il 29/02/2024.");
  EXPECT_EQ(day->date(), QDate(2024, 2, 29));
  closeWithoutQuestion(w);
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
  treatmentrows::DoneTreatment done = Done90();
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
