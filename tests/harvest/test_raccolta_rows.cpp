// The delivery editor's rows list: the row chosen is the row shown and changed,
// values past their columns refused, figures and days as stored.
#include <memory>

#include "RaccoltaEditorFixture.h"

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
  // The editor as MODIFICA opens it on a stored row of the list; none when the list lacks the row.
  std::unique_ptr<TfrmRaccolta> OpenOn(int id) {
    DbQuery& r = data->Q("SQLRaccolta");
    r.Refresh();
    if (!r.Locate("ID", id)) return nullptr;
    auto f = std::make_unique<TfrmRaccolta>();
    f->frmSTATO = "MODIFICA";
    f->show();
    return f;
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
    const std::unique_ptr<TfrmRaccolta> form = OpenOn(sangiovese);
    ASSERT_TRUE(form);
    TfrmRaccolta& f = *form;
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
    const std::unique_ptr<TfrmRaccolta> form = OpenOn(merlot);
    ASSERT_TRUE(form);
    TfrmRaccolta& f = *form;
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

  const std::unique_ptr<TfrmRaccolta> form = OpenOn(merlot);
  ASSERT_TRUE(form);
  TfrmRaccolta& f = *form;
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
  const std::unique_ptr<TfrmRaccolta> form = OpenOn(merlot);
  ASSERT_TRUE(form);
  TfrmRaccolta& f = *form;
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
  const std::unique_ptr<TfrmRaccolta> form = OpenOn(merlot);
  ASSERT_TRUE(form);
  TfrmRaccolta& f = *form;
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
  const std::unique_ptr<TfrmRaccolta> form = OpenOn(merlot);
  ASSERT_TRUE(form);
  TfrmRaccolta& f = *form;
  f.NuovoDocumento();
  f.eQli->setText("99");
  f.eNDoc->setText("99");
  f.btModifica->click();
  EXPECT_EQ(msgs.last(), "Nessuna riga da modificare: seleziona la riga nell'elenco dei documenti");
  EXPECT_EQ(Count("RACCOLTA", "QLI_CONSEGNATI = 99 OR NUMERO_DOC = '99'"), 0);
  msgs.dialogAnswers << plat::mbYes;
}

}  // namespace
