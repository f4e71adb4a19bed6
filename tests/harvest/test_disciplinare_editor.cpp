// The production-disciplinare editor on the shared list: totals, simulation, steps,
// the required values and what is stored.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "Disciplinare.h"
#include "HarvestFixture.h"
#include "Widgets.h"

using harvesttest::Choose;
using harvesttest::HarvestTest;
using harvesttest::Type;
using plat::DbQuery;
using testsupport::Exec;

namespace {

// The test and the window share one query, SQLDisciplinare. A test opens the list, puts the query
// on a new or an existing record, and only then creates the window, which works on that current
// record. What the window types can therefore be read back through Field before anything is
// stored.
class DisciplinareEditorTest : public HarvestTest {
 protected:
  DbQuery& Q() { return data->Q("SQLDisciplinare"); }
  // Call it after the Exec statements of a test: the list is read again here, so changes made by
  // SQL show up in it.
  void OpenList() {
    Q().Close();
    CustomOpenQuery(Q());
  }
  // Reads the current record as it stands in the query, edits not yet stored included.
  QVariant Field(const char* f) { return Q().FieldByName(f).value(); }
};

TEST_F(DisciplinareEditorTest, TotalsFollowTheEditsAndTheRowIsStored) {
  Plot(9001, 10000, 2020);  // full yields
  Plot(9002, 5000, 2023);   // first year
  Plot(9003, 8, 2020);      // too small to count
  // The simulation looks for a stored disciplinare of the chosen variety and year. The record
  // being inserted is not stored yet, so the seeded one is moved to 2024, the year chosen below.
  Exec(main(), "UPDATE DISCIPLINARE SET ANNO_DISCIPLINARE = 2024 WHERE ID = 9001");
  OpenList();
  Q().Insert();
  TfrmDisciplinare f;
  f.show();
  EXPECT_EQ(Field("ACCOUNT").toInt(), 100);
  EXPECT_EQ(Field("ANNO_DISCIPLINARE").toInt(), QDate::currentDate().year());
  EXPECT_TRUE(f.cbVarietaColtura->isHidden());
  // A year outside the combo's items stays in the record only.
  EXPECT_EQ(f.cbAnno->currentIndex(), f.cbAnno->findText(QString::number(QDate::currentDate().year())));

  ASSERT_TRUE(Choose(f.cbAnno, "2024"));
  // The variety combo stays hidden until a crop is chosen, so the crop has to come first.
  ASSERT_TRUE(Choose(f.cbTipoColtura, "VITE PROVA"));
  EXPECT_FALSE(f.cbVarietaColtura->isHidden());
  ASSERT_TRUE(Choose(f.cbVarietaColtura, "PROVA N."));
  Type(f.eDescrizione, "doc prova");
  Type(f.eConsorzio, "CONSORZIO");
  ASSERT_TRUE(Choose(f.cbDenConsBase, "DOC"));
  Type(f.eResaAnno, "12");
  // On this new record, typing the yearly yield fills the ANNO2 yield too.
  EXPECT_DOUBLE_EQ(Field("RESA_QLI_HA_ANNO2").toDouble(), 12);
  Type(f.eResaAnno1, "8");
  Type(f.eEuroQle, "100");
  Type(f.eResaSupero, "3");
  Type(f.eResaSupero1, "2");
  Type(f.eEuroQleSupero, "50");
  // Base 12 x 100 = 1.200 and excess 3 x 50 = 150 per hectare. The yields add up to 15, and the
  // average price is 1350 / 15 = 90.
  EXPECT_EQ(f.eEuroHaBase->text(), "1.200");
  EXPECT_EQ(f.eEuroHaSupero->text(), "150");
  EXPECT_EQ(f.eResaTotale->text(), "15,00");
  EXPECT_DOUBLE_EQ(Field("RESA_QLI_HA_TOTALE").toDouble(), 15);
  EXPECT_DOUBLE_EQ(Field("EURO_AVG_QLE_HA").toDouble(), 90);
  // The simulation runs over the stored disciplinare of the variety and
  // year with the yields on screen: 1 ha at 12+3, 0,5 ha at 8+2.
  EXPECT_EQ(f.eSimQliBase->text(), "16");
  // Excess: 3 x 1 + 2 x 0,5 = 4, next to a base of 12 x 1 + 8 x 0,5 = 16. The euros are 16 x 100 +
  // 4 x 50 = 1.800.
  EXPECT_EQ(f.eSimQliSupero->text(), "4");
  EXPECT_EQ(f.eSimQliTot->text(), "20");
  EXPECT_EQ(f.eSimEuroTot->text(), "1.800");
  EXPECT_EQ(f.eSimDenBase->text(), "DOC");

  // A step of 10 on the base yield.
  f.findChild<plat::SpinButton*>("SpinResaAnno")->clickUp();
  // 12 + 10 = 22, and the total follows at once: 22 + 3 = 25, the figure the stored row is checked
  // for below.
  EXPECT_DOUBLE_EQ(Field("RESA_QLI_HA_ANNO").toDouble(), 22);
  EXPECT_EQ(f.eResaTotale->text(), "25,00");

  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted) << msgs.texts().join("|").toStdString();
  Q().Refresh();
  // The name was typed in small letters and is stored in capitals.
  EXPECT_EQ(Count("DISCIPLINARE", "ACCOUNT = 100 AND NOME = 'DOC PROVA' AND RESA_QLI_HA_TOTALE = 25"), 1);
}

TEST_F(DisciplinareEditorTest, ANewRecordOpensOnThisYearAndTheListReachesNextYear) {
  OpenList();
  Q().Insert();
  TfrmDisciplinare f;
  f.show();
  const int year = QDate::currentDate().year();
  EXPECT_EQ(f.cbAnno->currentText(), QString::number(year));
  EXPECT_EQ(f.cbAnno->itemText(f.cbAnno->count() - 1), QString::number(year + 1));
  // findText gives the first match, so finding next year at the last index shows that it is not
  // listed twice.
  EXPECT_EQ(f.cbAnno->findText(QString::number(year + 1)), f.cbAnno->count() - 1) << "one item per year";
  ASSERT_TRUE(Choose(f.cbAnno, QString::number(year + 1)));
  EXPECT_EQ(Field("ANNO_DISCIPLINARE").toInt(), year + 1);
}

TEST_F(DisciplinareEditorTest, MissingValuesKeepTheWindowOpen) {
  OpenList();
  Q().Insert();
  TfrmDisciplinare f;
  f.show();
  // The answer is queued before the click, because the message is raised and answered while
  // click() runs.
  msgs.dialogAnswers << plat::mbOK;
  f.btConferma->click();
  EXPECT_NE(f.result(), QDialog::Accepted);
  // Only the start and the end of the list are compared here; the line breaks and the blank after
  // "Tipo Coltura" are part of the text.
  EXPECT_TRUE(msgs.last().contains("- Descrizione\r\n- Consorzio\r\n- Denominazione\r\n- Resa Consorzio Base\r\n"))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().endsWith("- Tipo Coltura \r\n- Varietà Coltura\r\n"));
  // Cancelling asks for a confirmation, answered yes. The one row left is the seeded disciplinare,
  // so the insert left nothing behind.
  msgs.dialogAnswers << plat::mbYes;
  f.btAnnulla->click();
  EXPECT_EQ(Count("DISCIPLINARE", "ACCOUNT = 100"), 1);
}

// A denomination the lists do not hold opens blank and is not kept by a save:
// the confirmation names it, nothing is written until one of the list is chosen.
TEST_F(DisciplinareEditorTest, ADenominationOffTheListIsNamedAndNotKept) {
  // The other required values are filled in, so that the excess denomination alone can hold the
  // save back.
  Exec(main(), "UPDATE DISCIPLINARE SET CONSORZIO = 'CONSORZIO', DENOMINAZIONE = 'DOC', RESA_QLI_HA_ANNO1 = 60,"
               " RESA_QLI_HA_TOTALE = 100, DENOMINAZIONE_SUPERO = 'VINO' WHERE ID = 9001");
  OpenList();
  ASSERT_TRUE(Q().Locate("ID", 9001));
  Q().Edit();
  TfrmDisciplinare f;
  f.show();
  EXPECT_EQ(f.cbDenConsSupero->currentText(), "");
  msgs.dialogAnswers << plat::mbOK;
  f.btConferma->click();
  EXPECT_NE(f.result(), QDialog::Accepted);
  EXPECT_TRUE(msgs.last().contains("- Denominazione Supero: \"VINO\" non è tra i valori ammessi")) << msgs.last().toStdString();
  // The refusal leaves the stored value as it was, although the combo shows a blank.
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9001 AND DENOMINAZIONE_SUPERO = 'VINO'"), 1);
  // The same window is still open: choosing a listed value is enough for the second confirmation
  // to go through.
  ASSERT_TRUE(Choose(f.cbDenConsSupero, "NESSUNA"));
  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted) << msgs.texts().join("|").toStdString();
  Q().Refresh();
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9001 AND DENOMINAZIONE_SUPERO = 'NESSUNA'"), 1);
}

// The totals are the record's figures summed: a typed point is the decimal
// one, the first-year total follows its own yields, and a total its column
// cannot hold is refused by the yields it comes from, nothing written.
TEST_F(DisciplinareEditorTest, TotalsSumTheTypedFiguresOrAreRefusedByTheirYields) {
  // The stored totals agree with the yields before any edit: 100 + 3 = 103 and, for the first
  // year, 60 + 2 = 62.
  Exec(main(), "UPDATE DISCIPLINARE SET CONSORZIO = 'CONSORZIO', DENOMINAZIONE = 'DOC', RESA_QLI_HA_ANNO1 = 60,"
               " RESA_QLI_HA_ANNO_SUPERO = 3, RESA_QLI_HA_ANNO1_SUPERO = 2, RESA_QLI_HA_TOTALE = 103,"
               " RESA_QLI_HA_TOTALE_ANNO1 = 62 WHERE ID = 9001");
  // Each case types one yield and looks at the total it feeds: 12.5 + 3 = 15.5 and 8.25 + 2 =
  // 10.25. In the last one the added 3 carries the sum to fifteen digits before the decimal sign,
  // more than the total's column takes.
  const struct {
    const char* edit;
    const char* typed;
    const char* total;   // the column the total is stored in
    const char* stored;  // as stored; empty: refused
  } cases[] = {
      {"eResaAnno", "12.5", "RESA_QLI_HA_TOTALE", "15.5"},
      {"eResaAnno1", "8,25", "RESA_QLI_HA_TOTALE_ANNO1", "10.25"},
      {"eResaAnno", "99999999999999,9999", "RESA_QLI_HA_TOTALE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Read as text, so that before and after are compared digit by digit. The cases share one row:
    // the last one starts from the 15.5 stored by the first.
    const QString before = Value(QString("SELECT CAST(%1 AS VARCHAR(30)) FROM DISCIPLINARE WHERE ID = 9001").arg(c.total)).toString();
    OpenList();
    ASSERT_TRUE(Q().Locate("ID", 9001));
    Q().Edit();
    TfrmDisciplinare f;
    f.show();
    Type(f.findChild<QLineEdit*>(c.edit), c.typed);
    // Cleared after typing, so that what is checked below comes from the confirmation alone.
    msgs.clear();
    if (!*c.stored) msgs.dialogAnswers << plat::mbOK;
    f.btConferma->click();
    if (*c.stored) Q().Refresh();
    const QString now = Value(QString("SELECT CAST(%1 AS VARCHAR(30)) FROM DISCIPLINARE WHERE ID = 9001").arg(c.total)).toString();
    if (*c.stored) {
      EXPECT_EQ(f.result(), QDialog::Accepted) << msgs.texts().join("|").toStdString();
      // Compared as numbers, because the text of the column can carry trailing zeros.
      EXPECT_EQ(now.toDouble(), QString(c.stored).toDouble()) << now.toStdString();
    } else {
      EXPECT_NE(f.result(), QDialog::Accepted);
      EXPECT_TRUE(msgs.last().contains("- Resa TOT HA (Resa Anno Q.li della base più quella del supero): ammessi numeri"))
          << msgs.last().toStdString();
      EXPECT_EQ(now, before);
      // A refused window still holds an open edit; cancelling drops it after one more question.
      msgs.dialogAnswers << plat::mbYes;
      f.btAnnulla->click();
    }
  }
}

TEST_F(DisciplinareEditorTest, EverySpinStepsItsValueByTen) {
  // All start at 5, so a step up gives 15 and a step down brings 5 back. The base yield and price
  // keep their seeded 100 and 10.
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO1 = 5, RESA_QLI_HA_ANNO2 = 5, EURO_QLE_SUPERO = 5,"
               " RESA_QLI_HA_ANNO_SUPERO = 5, RESA_QLI_HA_ANNO1_SUPERO = 5, RESA_QLI_HA_ANNO2_SUPERO = 5 WHERE ID = 9001");
  OpenList();
  ASSERT_TRUE(Q().Locate("ID", 9001));
  // The query is only placed on the row here, without the Edit() the other tests call first.
  TfrmDisciplinare f;
  f.show();
  struct Case {
    const char* spin;
    const char* field;
    double up, down;
  } cases[] = {{"SpinResaAnno", "RESA_QLI_HA_ANNO", 110, 100},
               {"SpinResaAnno1", "RESA_QLI_HA_ANNO1", 15, 5},
               {"SpinResaAnno2", "RESA_QLI_HA_ANNO2", 15, 5},
               {"SpinEuroQle", "EURO_QLE", 20, 10},
               {"SpinResaSupero", "RESA_QLI_HA_ANNO_SUPERO", 15, 5},
               {"SpinResaSupero1", "RESA_QLI_HA_ANNO1_SUPERO", 15, 5},
               {"SpinResaSupero2", "RESA_QLI_HA_ANNO2_SUPERO", 15, 5},
               {"SpinEuroQleSupero", "EURO_QLE_SUPERO", 15, 5}};
  for (const Case& c : cases) {
    // Found by object name: renaming a spin button in the window makes this null.
    auto* spin = f.findChild<plat::SpinButton*>(c.spin);
    ASSERT_NE(spin, nullptr) << c.spin;
    spin->clickUp();
    EXPECT_DOUBLE_EQ(Field(c.field).toDouble(), c.up) << c.spin;
    spin->clickDown();
    EXPECT_DOUBLE_EQ(Field(c.field).toDouble(), c.down) << c.spin;
  }
  // Every step was undone, so the total is 100 + 5 again.
  EXPECT_EQ(f.eResaTotale->text(), "105,00");
  msgs.dialogAnswers << plat::mbYes;
  f.btAnnulla->click();
  EXPECT_EQ(Q().state(), DbQuery::dsBrowse);
  // The steps changed the record on screen only; after the cancel the table still holds the seeded
  // yield.
  EXPECT_DOUBLE_EQ(Value("SELECT RESA_QLI_HA_ANNO FROM DISCIPLINARE WHERE ID = 9001").toDouble(), 100);
}

}  // namespace
