// The record an alert comes from opened by a double click, the hand-made
// alert editor, deletion and the deadlines print.
#include "MainAlertFixture.h"

using namespace main_alert_test;

namespace {

// Drives the alerts list as a user would, through double clicks, the navigator's buttons and the
// print, then checks the stored rows, the messages and the text of the PDF. Extra rows are seeded
// before open(), and the tests that work on a row call locate() first, because the actions go to
// the current one. Where an editor comes up, WithModal gets two callbacks: the second raises the
// dialog, the first works on it while it is up. Answers to message boxes are queued in
// msgs.dialogAnswers before the action that asks, since nothing could supply them while the box
// waits.
TEST_F(MainAlertTest, ADoubleClickOpensTheRecordTheAlertComesFrom) {
  QList<int> opened;
  // The opener reads the query's ID at the moment it is called, so finding 8 in the list proves
  // that SQLOperatori already stood on the alert's record when the module was asked for.
  SetModuleOpener("TfrmOperatori", [&](QWidget*) { opened << data->Q("SQLOperatori").FieldByName("ID").asInteger(); });
  open();
  widen();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  ASSERT_TRUE(locate("Patentino BIANCHI"));
  emit grid->doubleClicked(grid->currentIndex());
  EXPECT_EQ(opened, QList<int>{8});

  // A hand-made alert opens its editor on the row.
  ASSERT_TRUE(locate("Bollo auto"));
  QString shown;
  // The text is copied into shown while the editor is up, so the check after WithModal doesn't
  // depend on the dialog still existing.
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        shown = e->eDescrizione->text();
        EXPECT_FALSE(e->tsAttivo->isEnabled());
      },
      [&] { emit grid->doubleClicked(grid->currentIndex()); });
  EXPECT_EQ(shown, "Bollo auto");
  // Still one entry: the hand-made alert went to its own editor and not through the operators'
  // opener.
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(MainAlertTest, ADeviceAlertOpensTheDevicesEditorOnItsRow) {
  // Two devices, so that the row matters: the alert points to 4, and a query left on the first
  // device would give ST3.
  for (int id : {3, 4})
    seed::Add(main(), seed::Device{.id = id, .account = 100, .company = 5, .code = "ST" + QString::number(id),
        .kind = "STAZIONE"});
  seed::Add(main(), seed::AlertType{.id = 1070, .account = 100, .name = "SIM", .table = "HARDWARE",
      .daysBefore = 10});
  addAlert(6, 100, 5, 1070, "SIM", "HARDWARE", 4, "Scadenza SIM", T, "TRUE", {}, {});
  QString shown;
  // CODICE is read when the factory runs, which shows the row chosen before the dialog exists. The
  // zero timer rejects the dialog as soon as an event loop runs, so a modal call returns by
  // itself.
  SetModuleFactory("TfrmHardware", [&](QWidget* owner) -> QDialog* {
    shown = data->Q("SQLHardware").FieldByName("CODICE").asString();
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, &QDialog::reject);
    return d;
  });
  open();
  widen();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  ASSERT_TRUE(locate("Scadenza SIM"));
  emit grid->doubleClicked(grid->currentIndex());
  // The lambda holds a reference to the local shown, so it must not stay registered after this
  // test.
  SetModuleFactory("TfrmHardware", nullptr);
  EXPECT_EQ(shown, "ST4");
}

// A record that cannot be opened is said, not silently skipped: one deleted
// since, or one whose editor this program did not register.
TEST_F(MainAlertTest, ARecordThatCannotBeOpenedIsSaid) {
  QList<int> opened;
  SetModuleOpener("TfrmOperatori", [&](QWidget*) { opened << 1; });
  // The two ways to fail: operator 77 has no record although an opener is registered, and PODERE
  // gets no opener here.
  const struct {
    const char* from;
    int fromId;
    const char* description;
  } cases[] = {{"OPERATORI", 77, "Patentino cancellato"}, {"PODERE", 3, "Contratto podere"}};
  int id = 10;
  for (const auto& c : cases)
    addAlert(++id, 100, 5, 1016, "SCADENZA PATENTINO", c.from, c.fromId, c.description, T, "TRUE", {}, {});
  open();
  widen();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // Emptied for each case, because the check compares the whole list and wants exactly one
    // message.
    msgs.clear();
    ASSERT_TRUE(locate(c.description));
    emit grid->doubleClicked(grid->currentIndex());
    EXPECT_EQ(msgs.texts(), QStringList{alerts::OpenerMissing(c.from, c.fromId)});
  }
  // The opener must not run for the lost operator, or it would show whatever record the query
  // happened to be on.
  EXPECT_TRUE(opened.isEmpty());
}

// Inserts twice: first an alert confirmed empty, then completed and stored, and after that one
// that is cancelled.
TEST_F(MainAlertTest, ANewAlertIsCheckedAndStoredWithItsDefaults) {
  open();
  auto* nav = child<plat::DbNavigator>("navAlert");
  const QString missing =
      "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Azienda\r\n- Tipo Alert\r\n"
      "- Data Scadenza\r\n";
  // One answer is enough, as only the first Conferma finds something missing.
  msgs.dialogAnswers << plat::mbOK;
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        QStringList items;
        for (int i = 0; i < e->cbTipoAlert->count(); ++i) items << e->cbTipoAlert->itemText(i);
        // The items read id-name. BOLLO stands before PROMEMORIA though 1201 is the higher id, so
        // the order is not by id.
        EXPECT_EQ(items, (QStringList{"1201-BOLLO", "1200-PROMEMORIA"}));
        // These values are there before anything is typed, so they come from the insert itself.
        DbQuery& q = list();
        EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
        EXPECT_EQ(q.FieldByName("ATTIVO").asString(), "TRUE");
        EXPECT_EQ(q.FieldByName("FROM_TABLE").asString(), "ALERT");
        EXPECT_EQ(q.FieldByName("FROM_ID").asInteger(), 999);
        EXPECT_TRUE(q.FieldByName("DATA_INSERIMENTO").asDateTime().isValid());
        e->btConferma->click();
        // A refused confirmation must leave the editor open, with the new row still being edited.
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(msgs.last(), missing);

        e->eDescrizione->setText("Cambio olio");
        e->cbAzienda->setCurrentIndex(e->cbAzienda->findText("SECONDA"));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it to make the window take the company.
        emit e->cbAzienda->activated(e->cbAzienda->currentIndex());
        e->cbTipoAlertSelect(e->cbTipoAlert->findText("1200-PROMEMORIA"));
        e->dtpDataScadenza->setDate(T.addDays(5));
        // Setting the date in code doesn't close a calendar, so the handler is called directly.
        // With T + 5 the label has to read 5 gg.
        e->dtpDataScadenzaCloseUp();
        EXPECT_EQ(e->lbGG->text(), "5 gg");
        e->btConferma->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { nav->BtnClick(plat::DbNavigator::nbInsert); });
  // The new row's id isn't known beforehand, so it is looked up by its description.
  const QVariant id = Scalar(main(), "SELECT ID FROM ALERT WHERE DESCRIZIONE = 'Cambio olio'");
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(col("ACCOUNT", id.toInt()).toInt(), 100);
  EXPECT_EQ(col("AZIENDA", id.toInt()).toInt(), 7);
  EXPECT_EQ(col("ID_TIPO_ALERT", id.toInt()).toInt(), 1200);
  // The type's name is stored beside its id, without the "1200-" that the combo shows.
  EXPECT_EQ(col("TIPO_ALERT", id.toInt()).toString(), "PROMEMORIA");
  EXPECT_EQ(col("DATA_SCADENZA", id.toInt()).toDate(), T.addDays(5));
  EXPECT_EQ(col("FROM_ID", id.toInt()).toInt(), 999);

  // Annulla leaves nothing behind.
  const int before = Scalar(main(), "SELECT COUNT(*) FROM ALERT").toInt();
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        e->eDescrizione->setText("Da scartare");
        e->btAnnulla->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { nav->BtnClick(plat::DbNavigator::nbInsert); });
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ALERT").toInt(), before);
  // A row left half inserted would keep the query modified even though the count in the table is
  // right.
  EXPECT_FALSE(list().modified());
}

// The date is cleared in the row being edited, so this checks both that the confirmation refuses
// it and that cancelling brings the stored date back.
TEST_F(MainAlertTest, ClearingTheDueDateKeepsTheEditorOpenAndAnnullaLeavesTheRow) {
  open();
  widen();
  ASSERT_TRUE(locate("Bollo auto"));
  msgs.dialogAnswers << plat::mbOK;
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->dtpDataScadenza->date(), T.addDays(16));
        EXPECT_EQ(e->cbTipoAlert->currentText(), "1201-BOLLO");
        e->lbDataScadenzaDblClick();
        // The double click empties the field at once, before any confirmation.
        EXPECT_TRUE(list().FieldByName("DATA_SCADENZA").isNull());
        e->btConferma->click();
        EXPECT_TRUE(e->isVisible());
        // The other required fields were filled already, so the date is the only line listed.
        EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Data Scadenza\r\n");
        e->btAnnulla->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbEdit); });
  // Read from the table, not from the list: the cleared date never reached row 3.
  EXPECT_EQ(col("DATA_SCADENZA", 3).toDate(), T.addDays(16));
  EXPECT_FALSE(list().modified());
}

// Hand-made alerts share one FROM_ID, so a delete that went by origin instead of by ID would take
// the others too.
TEST_F(MainAlertTest, DeletingAHandMadeAlertRemovesThatRowOnly) {
  open();
  widen();
  choose("rgAttivo", "Tutti");
  ASSERT_TRUE(locate("Bollo auto"));
  msgs.dialogAnswers << plat::mbYes;
  child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_TRUE(msgs.last().startsWith("Cancellando \r\nl'ALERT\r\n"));
  // A null ID means that the row is gone from the table.
  EXPECT_TRUE(col("ID", 3).isNull());
  // The other hand-made alerts (same FROM_ID 999) and account 200's stay.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'ALERT'").toInt(), 4);
  // The list on screen has to follow the table, without another open().
  EXPECT_FALSE(descriptions().contains("Bollo auto"));
  EXPECT_EQ(descriptions().size(), 4);

  // "No" keeps the row.
  ASSERT_TRUE(locate("Vecchio"));
  msgs.dialogAnswers << plat::mbNo;
  child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_FALSE(col("ID", 5).isNull());
}

// The same alert is printed twice, grouped once by notice date and once by due date. It is due on
// 5 January 2025, inside the chosen period, yet the first print puts it under December: the period
// applies to the due date and only the grouping uses the notice date.
TEST_F(MainAlertTest, PrintByAlertDateGroupsUnderTheNoticeMonth) {
  addAlert(10, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Rinnovo gennaio", QDate(2025, 1, 5), "TRUE", {}, {});
  // Same dates in the other account, so only the account can keep it off the page.
  addAlert(901, 200, 6, 1300, "ALTRUI", "ALERT", 999, "Segreto altrui", QDate(2025, 1, 5), "TRUE", {}, {});
  open();
  child<plat::DatePicker>("dtpDaData")->setDate(QDate(2025, 1, 1));
  child<plat::DatePicker>("dtpAData")->setDate(QDate(2025, 1, 31));
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("scadenze_alert.pdf");
  w->stampaAlert("ALERT", pdf);
  ASSERT_TRUE(QFile::exists(pdf)) << msgs.texts().join("|").toStdString();
  QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("DICEMBRE 2024")) << text.toStdString();
  // Text read back from a PDF can gain a space, so both spacings are accepted.
  EXPECT_TRUE(text.contains("STAMPA SCADENZIARIO PER ** DATA ALERT **") ||
              text.contains("STAMPA SCADENZIARIO PER  ** DATA ALERT **"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("AZIENDA: TUTTE") && text.contains("ALERT ATTIVI")) << text.toStdString();
  EXPECT_TRUE(text.contains("Rinnovo gennaio"));
  EXPECT_FALSE(text.contains("Segreto altrui"));
  // The active flag reads as a person says it.
  EXPECT_TRUE(text.contains("S\u00ec")) << text.toStdString();
  EXPECT_FALSE(text.contains("TRUE"));

  const QString pdf2 = dir.filePath("scadenze_scad.pdf");
  // By due date the same alert moves to January, and no December heading may remain.
  w->stampaAlert("SCADENZA", pdf2);
  text = pdfText(pdf2);
  EXPECT_TRUE(text.contains("GENNAIO 2025")) << text.toStdString();
  EXPECT_FALSE(text.contains("DICEMBRE"));

  // Nothing in the period.
  child<plat::DatePicker>("dtpDaData")->setDate(QDate(2020, 1, 1));
  child<plat::DatePicker>("dtpAData")->setDate(QDate(2020, 1, 31));
  msgs.clear();
  const QString none = dir.filePath("nessuno.pdf");
  w->stampaAlert("SCADENZA", none);
  EXPECT_EQ(msgs.last(), "Nessun record Rilevato");
  // An empty period must not leave a file behind, only the message.
  EXPECT_FALSE(QFile::exists(none));
}

TEST_F(MainAlertTest, APrintedDescriptionIsAValueNotSql) {
  // Pasted into a statement as it is, the quote would end the text and 'a'='a' would hold for each
  // row, so other alerts would be listed too.
  addAlert(11, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "x' OR 'a'='a", T, "TRUE", {}, {});
  open();
  widen();
  choose("cbFilterByDescrizione", "x' OR 'a'='a");
  EXPECT_EQ(descriptions(), (QStringList{"x' OR 'a'='a"}));
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("scadenze_quote.pdf");
  w->stampaAlert("SCADENZA", pdf);
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("x' OR 'a'='a")) << text.toStdString();
  // Bollo auto would be on the page if the description had widened the condition.
  EXPECT_FALSE(text.contains("Bollo auto"));
}

}  // namespace
