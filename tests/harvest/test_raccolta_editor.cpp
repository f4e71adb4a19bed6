// The delivery editor: document codes, single choices over the land, the
// copy of an app weight, saving and closing.
#include "RaccoltaEditorFixture.h"

namespace {

// Walks through a first document and the start of a second. The R000005 of account 200 must not
// move the numbering of account 100, which begins at R000001.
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
  // The place is looked up after Head has made the choices above it, since the list of places
  // follows from them.
  const int l = Find(f.clbLuoghi, 3);
  ASSERT_GE(l, 0);
  Click(f.clbLuoghi, l);
  f.eNDoc->setText("A1");
  f.eQli->setText("12,5");
  ASSERT_TRUE(f.Salva("INSERIMENTO")) << msgs.texts().join("|").toStdString();
  // Place 3 is stored as four digits, 0003, the form in which the lists of ids are kept.
  EXPECT_EQ(Value("SELECT LUOGHI_IDS FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "0003");
  EXPECT_EQ(Value("SELECT RAGGRUPPAMENTO FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "R000001");
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultimo INS: PROVA -> ")) << f.lbUltimoInsMod->text().toStdString();
  EXPECT_TRUE(f.lbUltimoInsMod->text().contains("N. A1  Q.li 12,5 DITTA 2"));

  // A new document takes the next code and empties number and quintals, but keeps the company and
  // the ticked place, so a series of deliveries needs little typing.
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

// Traces the area label through the clicks. The place has 12.500 in all and its estate 9002 has
// 2.500 of it, so each figure tells which ticks are in force. The dot parts the thousands.
TEST_F(RaccoltaEditorTest, PlacesAndEstatesAreSingleChoicesPlotsMultiple) {
  TfrmRaccolta f;
  f.show();
  Head(f);
  const int l1 = Find(f.clbLuoghi, 9001), l3 = Find(f.clbLuoghi, 3);
  ASSERT_GE(l1, 0);
  ASSERT_GE(l3, 0);
  Click(f.clbLuoghi, l1);
  EXPECT_EQ(f.clbPoderi->count(), 2);
  // Ticking a place ticks both its estates, and through them both plots.
  EXPECT_EQ(Ticks(f.clbPoderi), (QList<bool>{true, true}));
  EXPECT_EQ(f.clbAppezza->count(), 2);
  EXPECT_EQ(f.lbSuperficie->text(), "12.500");
  Click(f.clbLuoghi, l3);
  // Ticking the second place unticks the first, so the area falls to 4.000 and does not add up to
  // 16.500.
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
  // With no estate ticked, the click ticks just this one, and the area is its 2.500 alone.
  Click(f.clbPoderi, p2);
  EXPECT_EQ(f.clbPoderi->checkedCount(), 1);
  EXPECT_EQ(f.lbSuperficie->text(), "2.500");

  // Unticking and ticking the place again rebuilds the lists below it with everything ticked, the
  // starting point for the plots.
  Click(f.clbLuoghi, l1);
  Click(f.clbLuoghi, l1);  // both estates again, both plots
  ASSERT_EQ(f.clbAppezza->count(), 2);
  // Plots toggle one by one: the first click leaves 1 of 2 ticked, the second brings back 2, and
  // the other plot never changes.
  Click(f.clbAppezza, 0);
  EXPECT_EQ(f.clbAppezza->checkedCount(), 1);
  Click(f.clbAppezza, 0);
  EXPECT_EQ(f.clbAppezza->checkedCount(), 2);
  EXPECT_EQ(f.lbSuperficie->text(), "12.500");
  msgs.dialogAnswers << plat::mbYes;
}

// One editor is taken from an empty form to two stored rows, and then to a value it must refuse
// without touching them.
TEST_F(RaccoltaEditorTest, MissingDataDuplicatesAndDocumentRewrite) {
  TfrmRaccolta f;
  f.show();
  msgs.dialogAnswers << plat::mbOK;
  EXPECT_FALSE(f.Salva("INSERIMENTO"));
  // The message lists the missing fields in order; checking its first and last entries shows that
  // the check does not stop at the first gap.
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda Proprietaria\r\n"));
  EXPECT_TRUE(msgs.last().endsWith("- In Quali Appezzamenti hai Raccolto\r\n"));
  Head(f);
  Click(f.clbLuoghi, Find(f.clbLuoghi, 9001));
  f.eNDoc->setText("15");
  f.eQli->setText("10");
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  // The same number with the same weight counts as a duplicate. With 11 quintals in place of 10
  // the same number is accepted, as a second row of the document.
  EXPECT_FALSE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(msgs.last(), "Documento e peso  già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica '");
  f.eQli->setText("11");
  // The delivery date belongs to the document, not to the row: saving the second row with a date
  // two days back rewrites the first one too, so 2 rows carry it.
  f.dtpDataConsegna->setDate(QDate::currentDate().addDays(-2));
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DATA_DOC = ?", {QDate::currentDate().addDays(-2)}), 2);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND AZIENDA_CHE_TRASPORTA IS NULL"), 2);
  EXPECT_EQ(f.righe().RecordCount(), 2);
  // The total covers the rows of the document: 10 + 11 gives 21,00.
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
  // The two differ only in id and year, so without the year their entries would share the same
  // name.
  for (auto [id, year] : {std::pair{9102, 2025}, std::pair{9103, 2026}})
    seed::Add(main(), seed::Disciplinare{.id = id, .account = 100, .name = "SANGIOVESE IGT COLLI", .cropType = 9001,
        .variety = 9001, .year = year, .yield = 100, .price = 10});
  DbQuery& d = data->Q("SQLDisciplinare");
  // The query is opened again because the two specifications were added behind it, and the
  // editor's list is filled from what it holds.
  d.Close();
  CustomOpenQuery(d);
  TfrmRaccolta f;
  f.show();
  Head(f);
  QStringList items;
  // Starts from 1, leaving out the combo's first entry. Within one name the newer year comes
  // first, so 9103 stands before 9102.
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
  // Two counts, because a save that found the specification by its name could have booked the
  // other year.
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DISCIPLINARE = 9103"), 1);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND DISCIPLINARE = 9102"), 0);
}

// Follows one app weight from the list into a delivery, and then through the colours its row
// takes.
TEST_F(RaccoltaEditorTest, DoubleClickOnTheWeightCopiesIt) {
  seed::Add(main(), seed::Event{.id = 9001, .account = 100, .type = 905, .place = 3,
      .at = QDateTime(QDate(QDate::currentDate().year(), 9, 10), QTime(8, 15)), .work = 105, .quantity = 1250});
  TfrmRaccolta f;
  f.show();
  Head(f);
  DbQuery& q = data->Q("SQLQta");
  ASSERT_EQ(q.RecordCount(), 1);  // the toggle is off: the year's weights
  // The handler gets the title of the column clicked, and only the weight column copies; the
  // operator column leaves the quintals empty.
  f.dbgQtaDblClick("Operatore");
  EXPECT_EQ(f.eQli->text(), "");
  f.dbgQtaDblClick("Qta Kg");
  const QDate d(QDate::currentDate().year(), 9, 10);
  // Kilograms become quintals, 100 to one: 1250 kg are written as 12,50. Hour, both dates and
  // place come from the same event.
  EXPECT_EQ(f.eQli->text(), "12,50");
  EXPECT_EQ(f.eOraConsegna->text(), "08:15");
  EXPECT_EQ(f.dtpDataRaccolto->date(), d);
  EXPECT_EQ(f.dtpDataConsegna->date(), d);
  EXPECT_TRUE(f.clbLuoghi->Checked(Find(f.clbLuoghi, 3)));
  // An invalid QColor means that the row has no colour of its own.
  EXPECT_EQ(f.weightColor(0), QColor());

  // Saved as a delivery of that day and place it turns yellow; cancelled, red.
  f.eNDoc->setText("7");
  ASSERT_TRUE(f.Salva("INSERIMENTO"));
  EXPECT_EQ(f.weightColor(0), QColor(Qt::yellow));
  {
    // On the dark style, whose texts are light, its text still reads on the yellow.
    const QPalette palette = QApplication::palette();
    // Palette and style belong to the whole application, so both are noted here and put back at
    // the end of the block for the tests that follow.
    const QString style = QApplication::style()->name();
    ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
    // The current row paints its selection: the colour shows on the others.
    f.dbgQta->selectionModel()->clearSelection();
    QApplication::processEvents();
    const QImage shot = testsupport::Painted(f.dbgQta->viewport());
    // The cell is shrunk by one pixel on each side, so that the grid lines are not taken for its
    // background.
    const QRect area = f.dbgQta->visualRect(f.dbgQta->model()->index(0, 0)).adjusted(1, 1, -1, -1);
    EXPECT_EQ(testsupport::BackgroundOf(shot, area), QColor(Qt::yellow));
    EXPECT_GE(testsupport::PaintedContrast(shot, area), 3.0);
    QApplication::setPalette(palette);
    QApplication::setStyle(style);
  }
  // The event is cancelled directly in the table, so the list has to be refreshed to see it. Red
  // then wins over yellow, although the delivery is still stored.
  Exec(main(), "UPDATE EVENTO SET DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ID = 9001");
  f.refreshAPP(true);
  EXPECT_EQ(f.weightColor(0), QColor(Qt::red));

  // With the app toggle on and no place ticked the list is empty.
  f.tsFiltraAPP->setOn(true);
  // Copying the weight had ticked place 3, so this click unticks it and leaves no place chosen.
  Click(f.clbLuoghi, Find(f.clbLuoghi, 3));
  f.refreshAPP(true);
  EXPECT_EQ(q.RecordCount(), 0);
}

// The chosen crop type's picture is shown; a crop type without one shows none.
TEST_F(RaccoltaEditorTest, TheCropPictureFollowsTheCropType) {
  // The second crop type has no picture file, the case in which the label must be emptied.
  seed::Add(main(), seed::CropType{.id = 9002, .account = 100, .name = "OLIVO PROVA"});
  QDir().mkpath(programFolder + "/Images_DB/COLTURA");
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::darkGreen);
  // The picture is found by its file name, which ends in the crop type's id, so it is saved as
  // tc_9001 before that type is chosen.
  ASSERT_TRUE(png.save(programFolder + "/Images_DB/COLTURA/tc_9001.png", "PNG"));
  TfrmRaccolta f;
  f.show();
  auto* img = f.findChild<QLabel*>("imgColtura");
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
  EXPECT_FALSE(img->pixmap().isNull());
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9002) + "-OLIVO PROVA"));
  // Checked after a type that had a picture: the label must drop it, not keep showing the previous
  // crop.
  EXPECT_TRUE(img->pixmap().isNull());
}

// Opened, new or on a stored delivery, and closed with nothing typed or
// chosen: no question; after a change and no save the question stays.
TEST_F(RaccoltaEditorTest, AnUntouchedEditorClosesUnasked) {
  int id = 0;
  ASSERT_EQ(harvest::SaveDelivery(Form("R000004", "10"), id), "");
  DbQuery& r = data->Q("SQLRaccolta");
  // The list is read again and set on the new row, because in the MODIFICA state the editor opens
  // on the list's current delivery.
  r.Refresh();
  ASSERT_TRUE(r.Locate("ID", id));
  for (const QString stato : {"INSERIMENTO", "MODIFICA"}) {
    SCOPED_TRACE(stato.toStdString());
    msgs.clear();
    TfrmRaccolta f;
    // Set before show, so the form opens already in that state. Filling in its fields must not
    // count as a change made by the user.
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
  // Answering no keeps the editor open with its text, and the stored 10 quintals stay, since
  // nothing was saved.
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {id}).toDouble(), 10);
}

// The new variety has no specification, so choosing it brings a message and leaves the list of
// places empty.
TEST_F(RaccoltaEditorTest, VarietyWithoutDisciplinariAndClosingQuestion) {
  seed::Add(main(), seed::Variety{.id = 9002, .account = 100, .name = "SENZA", .cropType = 9001});
  TfrmRaccolta f;
  f.show();
  ASSERT_TRUE(Choose(f.cbAziProprietaria, harvest::Id4(9001) + "-PROVA"));
  ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
  ASSERT_TRUE(Choose(f.cbVarietaColtura, harvest::Id4(9002) + "-SENZA"));
  EXPECT_EQ(msgs.last(), "Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
  EXPECT_EQ(f.clbLuoghi->count(), 0);
  // No keeps the window open and yes closes it. The choices made above are enough for the
  // question, although nothing was typed.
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
  // Taken once the window is shown, as the size every step is measured against.
  const QSize size = f.size();
  // The order matters: variety depends on the crop and the specification on the variety. The last
  // step goes back to a variety without one, so that what had been filled in empties again.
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
  // The steps left choices unsaved, so closing asks its question.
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
  // The extension is in capitals on purpose: the file must still be stored under the lower-case
  // name built below.
  const QString source = dir.filePath("bolla.PDF");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 bolla " + QByteArray(200, 'x'));
  }
  // The path is built from the number in the code, so R000012 gives 12. The name recorded in the
  // database and used in storage is the file name in lower case.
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
  // The file name is written only after a good upload. Otherwise the row would point at a file
  // that storage does not have.
  EXPECT_TRUE(Value("SELECT NOME_FILE_DOC FROM RACCOLTA WHERE ID = ?", {id}).isNull());
  stub.clearFailures();
  // Removes any copy left by the failed attempt, so that finding the file afterwards is the work
  // of the second upload.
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
  // One entry shows that the document was opened once fetched, and not just copied back.
  ASSERT_EQ(opened.size(), 1);
  // Nowhere: the message.
  QFile::remove(cached);
  // With the local copy removed and storage answering 404 there is no source left, which is the
  // case for the message.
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
  // The same form is saved twice with another weight, which makes two rows of one document.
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
  // Of the document's two rows the editor stands on the one opened, so the change that follows
  // goes to it and not to the first.
  EXPECT_EQ(f.righe().FieldByName("ID").asInteger(), second);
  // Two kinds of change in one save: quintals belong to the row, the number to the document. So 25
  // reaches only the second row, while both rows get number 16.
  f.eQli->setText("25");
  f.eNDoc->setText("16");
  ASSERT_TRUE(f.Salva("MODIFICA")) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultima MOD: PROVA -> "));
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {second}).toDouble(), 25);
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {first}).toDouble(), 10);
  EXPECT_EQ(Count("RACCOLTA", "RAGGRUPPAMENTO = 'R000004' AND NUMERO_DOC = '16'"), 2);
  // Still two rows, so the change updated them and added none.
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 2);
}

// A row saved again as it was opened stays as stored, a note it never had
// included: no column of its document's rows changes.
TEST_F(RaccoltaEditorTest, ARowSavedAgainUnchangedStaysAsStored) {
  int id = 0;
  harvest::RaccoltaForm row = Form("R000004", "10");
  row.appezzamentiIds = harvest::Id4(9001);
  ASSERT_EQ(harvest::SaveDelivery(row, id), "");
  // The note is made null after the save. The editor shows it as an empty field, and saving must
  // not turn it into an empty text.
  Exec(main(), "UPDATE RACCOLTA SET NOTE = NULL WHERE ID = ?", {id});
  // Puts every column of the row into one text, with nulls written out so that they differ from
  // empty values. Each call has its own transaction, so the second reading sees what the editor
  // has committed meanwhile.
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
  // Makes sure that a save took place; had it been refused, the comparison below would pass
  // without testing anything.
  EXPECT_TRUE(f.lbUltimoInsMod->text().startsWith("Ultima MOD: ")) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(stored(), before);
}

}  // namespace

