// The place, company, row-piece and wire-order windows, offscreen on copies
// of the template databases, with the loopback web host for map pictures.
#include "LandEditorsFixture.h"

namespace {

using landeditors::LandEditorsTest;
using landeditors::png;

// ------------------------------------------------------------ places

TEST_F(LandEditorsTest, ANewPlaceGetsItsCodeZoomAccountAndNoPictureGroup) {
  DbQuery& q = luoghi();
  q.Insert();
  // The row is already in insert state when the window is built, because the editor works on the
  // query's current row and takes no row of its own. The defaults are read back from the query
  // after show(), so they have to be in the row by then.
  TfrmLuogo f;
  f.show();
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "LU0002");
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 18);
  EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(f.gbImg->isHidden());
  EXPECT_FALSE(f.lbImgDopo->isHidden());
  // Pasting a position on the new place fills it; nothing else is written.
  f.eCoord->setText("41.90, 12.49");
  // The slot is called directly, with no click event. The row staying in dsInsert shows that the
  // paste fills fields in memory and does not post a place that is still incomplete.
  f.Button3Click();
  EXPECT_DOUBLE_EQ(q.FieldByName("LAT").asFloat(), 41.9);
  EXPECT_EQ(q.state(), DbQuery::dsInsert);
  EXPECT_TRUE(f.gbImg->isHidden());
  // The pictures wait for a stored place.
  f.btCaricaImgClick();
  EXPECT_EQ(msgs.last(), "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
  // An empty request log shows the refusal comes before any contact with the web host, not after a
  // failed download.
  EXPECT_TRUE(stub.log().isEmpty());
  // Drops the inserted row, so the query is not left in insert state after the test.
  q.Cancel();
}

TEST_F(LandEditorsTest, APastedPositionIsCopiedWithTheZoomToEveryEstateAndPlotWithoutAQuestion) {
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  TfrmLuogo f;
  f.show();
  f.eCoord->setText("41.90, 12.49");
  f.Button3Click();
  // Confirm() is not called, yet the new point is already found in the table: on a stored place
  // the paste itself writes the row, unlike on the new place of the test before.
  EXPECT_EQ(Count("LUOGO", "ID = 1 AND LAT = 41.9 AND LNG = 12.49"), 1);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND LAT = 41.9 AND LNG = 12.49 AND ZOOM = 18"), 1);
  // The copied zoom is part of the condition, so a copy that moved the point but left out the zoom
  // would fail here.
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND LAT = 41.9 AND LNG = 12.49 AND ZOOM = 18"), 2);
  EXPECT_EQ(OtherAccountTouched(), 0);
  EXPECT_FALSE(f.gbImg->isHidden());

  // The zoom buttons stop at 20 and 15, each step copied.
  for (int i = 0; i < 4; ++i) f.SpinButton6->clickUp();
  // Four clicks up from 18 would give 22. The value stops at 20, so the last two clicks must
  // change nothing, and the plots hold the same 20.
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 20);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND ZOOM = 20"), 2);
  for (int i = 0; i < 8; ++i) f.SpinButton6->clickDown();
  // Eight clicks down from 20 would give 12. The value stops at 15 after five and the other three
  // are absorbed.
  EXPECT_EQ(q.FieldByName("ZOOM").asInteger(), 15);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND ZOOM = 15"), 1);

  // A text still holding "Incolla" empties the point.
  f.eCoord->setText("Incolla_Posizione_Rilevata_da_Maps");
  f.Button3Click();
  // The point must become NULL and not 0, since 0 is a valid coordinate.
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
  // Qt delivers focus changes only inside the active window. Without this line setFocus() and the
  // later clearFocus() would not send the field the focus events on which it takes its text.
  QApplication::setActiveWindow(&f);
  f.eLAT->setFocus();
  f.eLAT->selectAll();
  // The text has 11 digits before the comma and 7 after, 18 in total. A double near that size
  // moves in steps of about 0.000015, so it would turn the value into 100000000000. The copy
  // therefore cannot go through a floating-point read of the place.
  for (const QChar ch : QString("99999999999,9999999")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(f.eLAT, &key);
  }
  // Leaving the field is what ends the typing here; no button is pressed, and the values must be
  // in the three tables after it.
  f.eLAT->clearFocus();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  // The check counts rows that are wrong and expects none. NULL needs its own test, because in SQL
  // a comparison with NULL is not true and such a row would slip through uncounted. The cast to
  // text compares digit by digit, where a float would hide the rounding.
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
  // Both sizes are taken before the loop body first resizes the window, so the first really is the
  // opening size.
  for (const QSize size : {f.size(), f.minimumSizeHint()}) {
    f.resize(size);
    // Layouts are recalculated through posted events, so the geometry read below would be out of
    // date without this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.eCoord->text(), "Incolla_Posizione_Rilevata_da_Maps");
    // The width left for text is the box less its frame on both sides and 4 more pixels. With a
    // frame of 1 pixel, a box 260 wide leaves 254.
    const int room = f.eCoord->width() - 2 * f.eCoord->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    EXPECT_GE(room, f.eCoord->fontMetrics().horizontalAdvance(f.eCoord->text())) << size.width();
    const QRect box = f.eCoord->geometry(), button = f.Button3->geometry();
    EXPECT_FALSE(box.intersects(button));
    // Not overlapping is not enough, as the button could sit on another line; equal vertical
    // centres put both on the same one.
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
  // The apostrophe is deliberate. If the copy pasted the address into its SQL text, the statement
  // would break at this quote; bound as a parameter it arrives whole. The expected condition below
  // doubles it only because that one is literal SQL.
  q.FieldByName("INDIRIZZO").setValue("VIA DELL'ORTO 3");
  const int i = f.cbComune->findText("ZZ PROVA");
  ASSERT_GE(i, 0);
  // One answer is queued for each question, as nobody is there to press a button.
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes};
  f.cbComune->setCurrentIndex(i);
  // setCurrentIndex() changes the selection without emitting activated(), which Qt reserves for a
  // choice made by the user, so the signal is sent by hand to take the drop-down path.
  emit f.cbComune->activated(i);
  const QStringList shown = msgs.texts();
  ASSERT_GE(shown.size(), 2);
  // Only the last two messages are compared, which fixes the order: estates are asked about first,
  // then plots.
  EXPECT_EQ(shown[shown.size() - 2], "Vuoi CAMBIARE le Informazioni anche ai PODERI collegati?");
  EXPECT_EQ(shown.last(), "Vuoi CAMBIARE le Informazioni anche agli APPEZZAMENTI collegati?");
  EXPECT_EQ(q.FieldByName("CAP").asString(), "00100");
  EXPECT_EQ(q.FieldByName("COD_NAZIONALE_COMUNE").asString(), "Z999");
  const QString copied = "ACCOUNT = 100 AND INDIRIZZO = 'VIA DELL''ORTO 3' AND LOCALITA = 'ZZ PROVA' AND CAP = '00100'"
                         " AND PROVINCIA = 'RM' AND COD_NAZIONALE_COMUNE = 'Z999' AND LAT = 41.8 AND ZOOM = 18";
  // One estate and two plots must match the whole condition, so a single column missing from the
  // copy brings the count down. The address typed before the choice travels with the
  // municipality's own values.
  EXPECT_EQ(Count("PODERE", copied), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", copied), 2);
  EXPECT_EQ(OtherAccountTouched(), 0);
  // Cancelling undoes the pending edit of the place only. The estates keep what was copied, which
  // is why their town is blanked before the keyboard half.
  q.Cancel();

  // By keyboard: the row is filled, nothing is asked or copied.
  Exec(main(), "UPDATE PODERE SET LOCALITA = NULL");
  msgs.clear();
  q.Edit();
  f.cbComune->setKeyValue("ZZ PROVA");
  // The argument is the difference from the drop-down path: with false the place is filled from
  // the municipality, but no question follows.
  f.cbComuneChange(false);
  EXPECT_EQ(q.FieldByName("PROVINCIA").asString(), "RM");
  // 12.4 has no exact binary form, hence the tolerance.
  EXPECT_NEAR(q.FieldByName("LNG").asFloat(), 12.4, 1e-9);
  EXPECT_TRUE(msgs.texts().isEmpty());
  // The towns were set to NULL just before, so a single filled one would reveal a copy made
  // without asking.
  EXPECT_EQ(Count("PODERE", "LOCALITA IS NOT NULL"), 0);
  q.Cancel();
}

TEST_F(LandEditorsTest, MapPicturesArePlotsThenEstatesThenThePlace) {
  Exec(main(), "UPDATE LUOGO SET LAT = 41.9, LNG = 12.49");
  // Place 2 is given no estate and no plot, so its own picture is the only one it can ask for.
  seed::Add(main(), seed::Place{.id = 2, .name = "VUOTO", .shortName = "VUO", .code = "LU0002", .lat = 41, .lng = 12});
  for (const char* t : {"/account/100/images/appezzamenti/11", "/account/100/images/appezzamenti/12",
                        "/account/100/images/poderi/1", "/account/100/images/luoghi/1", "/account/100/images/luoghi/2"})
    stub.setFile(t, png());
  // Pictures exist on the host for both places, so a request for the wrong place would succeed and
  // show up in the log as an extra entry.
  DbQuery& q = luoghi();
  ASSERT_TRUE(q.Locate("ID", 1));
  {
    TfrmLuogo f;
    f.show();
    f.btCaricaImgClick();
    EXPECT_EQ(f.lbInfoMAP->text(), "CARICO IMG COMPLETATO");
  }
  // Keeps the GET requests in the order they arrived and cuts the four characters "GET ", leaving
  // the path. Comparing whole lists below therefore checks the order as well as the set.
  auto gets = [&] {
    QStringList g;
    for (const QString& l : stub.log())
      if (l.startsWith("GET ")) g << l.mid(4);
    return g;
  };
  EXPECT_EQ(gets(), (QStringList{"/account/100/images/appezzamenti/11", "/account/100/images/appezzamenti/12",
                                 "/account/100/images/poderi/1", "/account/100/images/luoghi/1"}));
  EXPECT_EQ(msgs.last(), "Importazione Maps effettuata con successo.");
  // The log accumulates, so it is emptied before the second place is tried.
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
  // Both ends count: 20 - 1 + 1 gives 20 rows.
  EXPECT_EQ(f.eNFilari->text(), "20");
  // The queued input answers the request for the row length in metres and the queued button
  // answers the confirmation. Both must be in place before Button6Click(), which asks while it
  // runs.
  msgs.inputs = {"100"};
  msgs.dialogAnswers = {plat::mbYes};
  f.Button6Click();
  // 100 m times a fixed 2.9 m, whatever the plot's rows 2.8 m apart.
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND LUOGO = 1 AND APPEZZAMENTO = 11 AND AREA = 290"), 20);
  EXPECT_EQ(f.lbProg->text(), "20/20");
  ASSERT_EQ(f.filariChart.series.size(), 1);
  // After the insertion the window proposes the next series: it starts at the next hundred and
  // keeps the same span, so 1 to 20 is followed by 101 to 120.
  EXPECT_EQ(f.eDaN->text(), "101");
  EXPECT_EQ(f.eAN->text(), "120");
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 200"), 0);
}

// ------------------------------------------------------------ row piece and wire order

TEST_F(LandEditorsTest, PlaceAndRowPieceStayOpenWithWhatIsMissing) {
  DbQuery& q = luoghi();
  q.Insert();
  {
    TfrmLuogo f;
    f.show();
    // With the short name filled, the message must leave it out and name just the description and
    // the municipality.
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
  // The name is cleared after the window is shown, so the check in Confirm() has to read the
  // current row and not what was there at opening.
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
  // The row is already in editing before the window opens. The question on Annulla must therefore
  // depend on a real change and not on the query's state.
  rows.Edit();
  TfrmFilare f;
  f.show();
  f.Cancel();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(f.isVisible());
  // Closing must also end the editing started above, or the row would stay in edit state with no
  // window on it.
  EXPECT_EQ(rows.state(), DbQuery::dsBrowse);
}

TEST_F(LandEditorsTest, TheRowPieceIsRecomputedFromItsPlotWhenThePlantsAreLeft) {
  AddRowPiece({{"TESTATE", 2}});
  // Plot 12 loses its plant spacing here for the second half of the test, where the piece is moved
  // onto it.
  Exec(main(), "UPDATE APPEZZAMENTO SET DISTANZA_VITI = NULL WHERE ID = 12");
  DbQuery& q = data->Q("SQLSubfilare");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 1));
  q.Edit();
  TfrmFilare f;
  f.show();
  EXPECT_EQ(f.eDistFilari->text(), "280");
  f.eNViti->setText("92");
  // setText() does not emit editingFinished(), so leaving the field is imitated by hand.
  emit f.eNViti->editingFinished();
  // 92 plants have 91 gaps between them, and 91 × 1.1 m is 100.1 m. With rows 280 cm apart the
  // area is 100.1 × 2.8 = 280.28. Stakes and rods together make up the plants: 20 + 72 = 92.
  EXPECT_DOUBLE_EQ(q.FieldByName("LUNGHEZZA").asFloat(), 100.1);
  EXPECT_DOUBLE_EQ(q.FieldByName("AREA").asFloat(), 280.28);
  EXPECT_EQ(q.FieldByName("PALI").asInteger(), 20);
  EXPECT_EQ(q.FieldByName("TONDINI").asInteger(), 72);
  // A plot without plant spacing: the message, and nothing changes.
  q.FieldByName("APPEZZAMENTO").setValue(12);
  f.eNViti->setText("50");
  emit f.eNViti->editingFinished();
  EXPECT_EQ(msgs.last(), "Mancano le seguenti informazioni:\r\n\r\n- DISTANZA VITI\r\nINSERIMENTO IMPOSSIBILE.");
  // The length still belongs to 92 plants although 50 was typed, so the missing spacing is
  // detected before any figure is written.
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
    // Both cases start from the same stored piece, since the second would otherwise inherit what
    // the first one saved.
    Exec(main(), "DELETE FROM SUBFILARE");
    // These figures do not follow from the plot: 120 × 2.9 is 348, while rows 2.8 m apart would
    // give 336. A recalculation nobody asked for would thus change the row and be noticed.
    AddRowPiece({{"PIANTE", 100}, {"TESTATE", 2}, {"LUNGHEZZA", 120}, {"AREA", 348}, {"PALI", 25}, {"TONDINI", 65}});
    const QStringList before = Committed("SUBFILARE");
    DbQuery& q = data->Q("SQLSubfilare");
    // The query may still be open from the previous case with a row that has since been deleted,
    // so it is closed and read again.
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
      // click() does not move the focus as a real mouse press does. Moving it first lets the field
      // that had it finish its editing before the confirmation, which is the moment an unwanted
      // recalculation could happen.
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
      // The area is searched for separately because it does not stand next to the other figures in
      // the row's text.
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
    // One roll is 40 × 50 = 2000 m, so 3000 m need 1.50 rolls. The quantity is shown with a
    // decimal comma, while the diameter keeps its point.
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
  // Rows 1 to 30 keep their number and form the series "1,30". From 31 on 70 is added, so 31
  // becomes 101 and 40 becomes 110, the series "101,110".
  for (int n = 1; n <= 40; ++n)
    seed::Add(main(), seed::RowPiece{.plot = 11, .row = n + (n > 30 ? 70 : 0), .plotRow = n, .sub = "000",
                                     .code = QString::number(n), .name = n > 30 ? "101,110" : "1,30", .master = 1,
                                     .length = 100, .more = {{"PIANTE", 92}, {"TESTATE", 2}, {"PALI", 22}}});
  // Palette and style belong to the whole application, so both are remembered here and put back at
  // the end, or later tests would run on the dark style.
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
    // The names stand on the vertical axis and the counts on the horizontal one, so the bars run
    // sideways. An axis of another type gives a null pointer and stops the test before it is used.
    auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    auto* counts = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(names && counts);
    EXPECT_EQ(names->categories(), (QStringList{"1-30", "101-110"}));
    EXPECT_TRUE(names->labelsVisible() && counts->labelsVisible());
    // The longer series has 30 rows, so a smaller maximum would cut its bar; starting at 0 keeps
    // bar lengths proportional to the counts.
    EXPECT_GE(counts->max(), 30);
    EXPECT_EQ(counts->min(), 0);
    // The background is taken from the painted picture, which shows what the style really drew.
    // mapTo() turns the chart's position into window coordinates, the ones the picture uses.
    const QColor behind = testsupport::BackgroundOf(shot, QRect(f.dbcFilari->mapTo(&f, QPoint(0, 0)), f.dbcFilari->size()));
    for (QAbstractAxis* a : {static_cast<QAbstractAxis*>(names), static_cast<QAbstractAxis*>(counts)}) {
      EXPECT_GE(plat::ContrastRatio(a->labelsColor(), behind), 3.0);
      EXPECT_GE(plat::ContrastRatio(a->titleBrush().color(), behind), 3.0);
    }

    // "Tot. n. 40" is exactly 10 characters; whatever follows it in the foot is not checked.
    EXPECT_EQ(f.lbFilariFoot->text().left(10), "Tot. n. 40");
    const QRect foot(f.lbFilariFoot->mapTo(&f, QPoint(0, 0)), f.lbFilariFoot->size());
    EXPECT_EQ(testsupport::BackgroundOf(shot, foot), QColor(Qt::yellow));
    EXPECT_GE(testsupport::PaintedContrast(shot, foot), 3.0);
  }
  // The window is already destroyed at the end of the inner block, so the style changes back with
  // no editor open on it.
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}
