// Work types: the speed, hours and row-length rules, the editor on the
// shared query, and the list that opens it.
#include <QApplication>
#include <QKeyEvent>
#include <QTime>
#include <QToolButton>
#include <functional>

#include "RegistriesFixture.h"
#include "Seed.h"
#include "TipoLavo.h"
#include "WorkSeed.h"

using plat::DbQuery;
using regtest::Exec;

namespace {

// The three functions solve one relation for a different unknown: metres = hours x km/h x 1000. So
// 3100 m at 2 km/h takes 1.55 hours, or 01:33, and feeding 01:33 back gives the same speed and
// length.
TEST(TipoLavoRules, HoursSpeedAndRowLength) {
  EXPECT_EQ(TipoLavoTime(3100, 2), "01:33");
  EXPECT_DOUBLE_EQ(TipoLavoSpeed(3100, TipoLavoHours("01:33")), 2.0);
  EXPECT_DOUBLE_EQ(TipoLavoRowLength(TipoLavoHours("02:00"), 1.5), 3000);
  EXPECT_DOUBLE_EQ(TipoLavoRowLength(TipoLavoHours("01:33"), 2), 3100);
  // Nothing divides by zero: the other value becomes 0.
  EXPECT_EQ(TipoLavoTime(3100, 0), "00:00");
  EXPECT_DOUBLE_EQ(TipoLavoSpeed(3100, 0), 0);
  // A time of day cannot hold 31 hours.
  EXPECT_EQ(TipoLavoTime(3100, 0.1), "");
  // Just inside the limit: 3100 / 130 is about 23.846 hours, which is 23 hours and 50.8 minutes,
  // rounded to the nearest minute.
  EXPECT_EQ(TipoLavoTime(3100, 0.13), "23:51");
}

// An exact half goes to whichever neighbour is even, so it can move either way: 3000.5 goes down
// to 3000 and 3001.5 up to 3002. Anything beyond the half rounds up as usual, as 2002.6 does to
// 2003.
TEST(TipoLavoRules, RowLengthHalvesGoToTheEvenMetre) {
  struct Case {
    const char* hours;
    double speed;
    double metres;
  } cases[] = {
      {"00:30", 6.001, 3000},   // 3000.5
      {"00:30", 6.003, 3002},   // 3001.5
      {"01:00", 2.0005, 2000},  // 2000.5
      {"01:00", 2.0025, 2002},  // 2002.5 goes down to the even metre
      {"01:00", 2.0026, 2003},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TipoLavoRowLength(TipoLavoHours(c.hours), c.speed), c.metres) << c.hours << " " << c.speed;
}

// Speed moves by 0.5 and hours by 0.1. The upper limit is checked on the starting value, not on
// the result: 29.8 may step past 30 to 30.3, while a start at 30 or above lands on 30. Hours do
// the same around 10. Going down stops at 0, so 0.3 does not become -0.2.
TEST(TipoLavoRules, SpinSteps) {
  struct Case {
    double (*step)(double, bool);
    double from;
    bool up;
    double to;
  } cases[] = {
      {StepVelo, 29.8, true, 30.3}, {StepVelo, 30, true, 30}, {StepVelo, 31, true, 30},
      {StepVelo, 0.3, false, 0},    {StepVelo, 0, false, 0},  {StepVelo, 2, false, 1.5},
      {StepOre, 9.95, true, 10.05}, {StepOre, 10, true, 10},  {StepOre, 0.05, false, 0},
      {StepOre, 1.5, false, 1.4},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.step(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

// Most of the refused ids sit right beside accepted ones, such as 99 and 124 or 949 and 953, to
// catch a limit moved by one.
TEST(TipoLavoRules, FixedWorkTypes) {
  for (int id : {100, 101, 105, 120, 122, 123, 950, 951, 952}) EXPECT_TRUE(IsFixedTipoLavo(id)) << id;
  for (int id : {1, 99, 124, 949, 953, 1000}) EXPECT_FALSE(IsFixedTipoLavo(id)) << id;
}

TEST(TipoLavoRules, MissingLinesOfTheRecord) {
  // A record with nothing missing, from which each case takes something away. The equipment and
  // product types count only while their flags are on, so both flags start on.
  TipoLavoRecord full;
  full.nome = "POTATURA";
  full.tipoLavorazione = "MECCANICA";
  full.tipoAttrezzatura = "TRINCIA";
  full.tipoProdotto = "FITOFARMACO";
  full.soggATrattrice = "TRUE";
  full.richAttrezza = full.richProdotto = true;
  full.aliva = 22;
  full.costoOra = full.prezzoOra = full.prezzoHA = 0;  // zero is a value
  full.velocita = 5;
  full.oreHA = "00:37";
  const struct {
    const char* what;
    std::function<void(TipoLavoRecord&)> change;
    QString lines;
  } cases[] = {
      {"complete", [](TipoLavoRecord&) {}, ""},
      {"no equipment asked", [](TipoLavoRecord& r) { r.richAttrezza = false, r.tipoAttrezzatura.clear(); }, ""},
      {"no product asked", [](TipoLavoRecord& r) { r.richProdotto = false, r.tipoProdotto.clear(); }, ""},
      {"equipment asked", [](TipoLavoRecord& r) { r.tipoAttrezzatura.clear(); }, "- Tipo Attrezzatura\r\n"},
      {"product asked", [](TipoLavoRecord& r) { r.tipoProdotto.clear(); }, "- Tipo Prodotto\r\n"},
      {"no VAT", [](TipoLavoRecord& r) { r.aliva.reset(); }, "- Aliquota Iva\r\n"},
      {"no time", [](TipoLavoRecord& r) { r.oreHA.clear(); }, "- Tempo Stimato\r\n"},
      {"nothing",
       [](TipoLavoRecord& r) {
         // A new record has no cost or prices, and these are listed as missing, whereas the zeros
         // above are not: unset and zero must stay distinct. The two flags are turned on again so
         // that the conditional lines appear too.
         r = TipoLavoRecord();
         r.richAttrezza = r.richProdotto = true;
       },
       "- Descrizione\r\n- Aliquota Iva\r\n- Tipo Lavorazione\r\n- Tipo Attrezzatura\r\n- Necessita Trattrice\r\n"
       "- Tipo Prodotto\r\n- Tempo Stimato\r\n- Velocità Stimata\r\n- Costo Ora\r\n- Prezzo Ora\r\n- Prezzo HA\r\n"},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy, so the order of the table does not matter.
    TipoLavoRecord r = full;
    c.change(r);
    EXPECT_EQ(TipoLavoMissing(r), c.lines) << c.what;
  }
}

// Tests put rows in through main() and work on the query the window itself edits. Through q they
// can check the record while the window is open, and with Value and Count what has reached the
// table.
class TipoLavoTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    q = &data->Q("SQLTipoLavo");
  }

  // Speed and hours default to an invalid QVariant, which leaves the row without them.
  void AddTipoLavo(int id, int account, const QString& nome, const QString& codice, const QVariant& velo = {},
                   const QVariant& ore = {}) {
    seed::Add(main(), seed::WorkType{.id = id, .account = account, .code = codice, .name = nome, .kind = "MECCANICA",
        .tractor = "TRUE", .pricePerHour = 40, .pricePerHa = 50, .more = {{"RICH_ATTREZZA", "TRUE"},
        {"RICH_PRODOTTO", "FALSE"}, {"RICH_INS_QTA", "FALSE"}, {"ALIVA", 22}, {"COSTO_HA_STIMATO", 30},
        {"VELO_HA_STIMATA", velo}, {"ORE_HA", ore}}});
  }
  // The query is closed and opened again so that it sees rows added through the other connection;
  // add them before calling this. A negative id leaves the position alone. A failed ASSERT here
  // ends only this helper, and the test goes on.
  void Open(int id = -1) {
    q->Close();
    CustomOpenQuery(*q);
    if (id >= 0) { ASSERT_TRUE(q->Locate("ID", id)); }
  }
  QVariant Field(const char* f) { return q->FieldByName(f).value(); }

  DbQuery* q = nullptr;
};

TEST_F(TipoLavoTest, NewWorkTypeDefaultsThenManualWork) {
  // The foreign row holds a higher number under the same prefix, so the code given below shows
  // whether numbering looks at the current account alone.
  AddTipoLavo(5000, 200, "ALTRO ACCOUNT", "MAN0005");
  Open();
  // The query must already be inserting when the window opens, because the window then writes the
  // defaults into that new record.
  q->Insert();
  TfrmTipoLavo f;
  f.show();

  EXPECT_EQ(Field("ACCOUNT").toInt(), 100);
  for (const char* c : {"COSTO_HA_STIMATO", "PREZZO_ORA", "PREZZO_HA"}) EXPECT_DOUBLE_EQ(Field(c).toDouble(), 10) << c;
  EXPECT_DOUBLE_EQ(Field("ALIVA").toDouble(), 10);
  EXPECT_EQ(f.cbIva->currentText(), "10");
  // The edit shows text while LungFilari holds the number the calculations use; the two must
  // agree.
  EXPECT_EQ(f.eLunghezzaFilari->text(), "3100");
  EXPECT_DOUBLE_EQ(f.LungFilari, 3100);
  EXPECT_TRUE(f.tsRichTrattrice->isOn());
  EXPECT_TRUE(f.tsRichAttrezzatura->isOn());
  EXPECT_FALSE(f.tsRichProd->isOn());
  EXPECT_FALSE(f.tsRaccolta->isOn());
  EXPECT_FALSE(f.cbTipoAttrezza->isHidden());
  EXPECT_TRUE(f.cbTipoProd->isHidden());

  // Manual work needs no tractor or equipment, so the choice turns both switches off, hides the
  // equipment type and writes the flags as the text FALSE. It also gives the record its code.
  regtest::RegistriesTest::Choose(f.cbTipoLavo, "MANUALE");
  EXPECT_FALSE(f.tsRichTrattrice->isOn());
  EXPECT_FALSE(f.tsRichAttrezzatura->isOn());
  EXPECT_TRUE(f.cbTipoAttrezza->isHidden());
  EXPECT_TRUE(f.lbTipoAttrezza->isHidden());
  EXPECT_EQ(Field("SOGG_A_TRATTRICE").toString(), "FALSE");
  EXPECT_EQ(Field("RICH_ATTREZZA").toString(), "FALSE");
  // Account 200's MAN0005 does not count.
  EXPECT_EQ(Field("CODICE").toString(), "MAN0001");

  // Four steps of speed: 2 km/h on 3100 m of row is 1.55 hours.
  for (int i = 0; i < 4; ++i) f.SpinVelo->clickUp();
  // The speed starts from nothing and rises by 0.5 a click, reaching 2.0 after four.
  EXPECT_DOUBLE_EQ(Field("VELO_HA_STIMATA").toDouble(), 2.0);
  EXPECT_EQ(f.dbOre->text(), "01:33");

  // Lower case typed in the name reaches the record in capitals.
  Type(f.eDescrizione, "potatura");
  EXPECT_EQ(Field("NOME").toString(), "POTATURA");
  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
  q->Refresh();  // as the opener does
  EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 100 AND CODICE = 'MAN0001' AND NOME = 'POTATURA'"), 1);
  EXPECT_EQ(Value("SELECT ORE_HA FROM TIPOLAVO WHERE CODICE = 'MAN0001'").toTime(), QTime(1, 33));
}

// The code is not shown: one taken meanwhile by another user is replaced at
// the save, without a word.
TEST_F(TipoLavoTest, ACodeTakenMeanwhileIsReplaced) {
  Open();
  q->Insert();
  TfrmTipoLavo f;
  f.show();
  Type(f.eDescrizione, "RACCOLTA");
  Choose(f.cbTipoLavo, "MANUALE");
  // One step is enough for the save: 0.5 km/h over 3100 m gives 6.2 hours, so neither speed nor
  // time is missing.
  f.SpinVelo->clickUp();
  EXPECT_EQ(Field("CODICE").toString(), "MAN0001");
  // The other row goes in after the window has chosen its code and before the save, which is the
  // moment when two users can collide.
  AddTipoLavo(5100, 100, "ALTRA POSTAZIONE", "MAN0001");
  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  q->Refresh();  // as the opener does
  EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 100 AND CODICE = 'MAN0002' AND NOME = 'RACCOLTA'"), 1);
  // The record in the query carries the new code as well, not only the stored row.
  EXPECT_EQ(Field("CODICE").toString(), "MAN0002");
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
}

TEST_F(TipoLavoTest, BrowsingComputesTheRowLength) {
  // The row length is worked out from the stored speed and hours when the window opens: 2 hours at
  // 1.5 km/h make 3000 m. The second row has no speed, so nothing can be worked out for it.
  AddTipoLavo(5001, 100, "VENDEMMIA", "MEC0001", 1.5, QTime(2, 0));
  AddTipoLavo(5002, 100, "SENZA VELOCITA", "MEC0002", {}, QTime(2, 0));
  Open(5001);
  {
    TfrmTipoLavo f;
    f.show();
    EXPECT_EQ(f.eLunghezzaFilari->text(), "3000");
    EXPECT_EQ(f.dbOre->text(), "02:00");
    EXPECT_EQ(f.cbIva->currentText(), "22");
    EXPECT_EQ(f.cbTipoLavo->currentText(), "MECCANICA");
    // Filling the controls must not start an edit, or merely looking at a work type would leave a
    // change pending.
    EXPECT_EQ(q->state(), DbQuery::dsBrowse);
    f.btConferma->click();  // a browsing record closes without checks
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  // The first window is gone by now, its block having ended, so the shared query is not closed
  // under an open window.
  Open(5002);
  TfrmTipoLavo f;
  f.show();
  // Without a speed the length falls back to 3070, not to 0 and not to the 3100 of a new work
  // type.
  EXPECT_EQ(f.eLunghezzaFilari->text(), "3070");
}

TEST_F(TipoLavoTest, SpinButtonsStepAndRecompute) {
  // Six minutes are 0.1 hours, so at 29.8 km/h the row length is 2980 m. The speed is chosen just
  // under 30 to try the limit.
  AddTipoLavo(5003, 100, "TRINCIATURA", "MEC0003", 29.8, QTime(0, 6));
  Open(5003);
  TfrmTipoLavo f;
  f.show();
  const double L = f.LungFilari;  // 0.1 h at 29.8 km/h
  EXPECT_DOUBLE_EQ(L, 2980);

  f.SpinVelo->clickUp();
  // The record was only being browsed; the first click puts it in edit before writing the speed.
  EXPECT_EQ(q->state(), DbQuery::dsEdit);
  EXPECT_DOUBLE_EQ(Field("VELO_HA_STIMATA").toDouble(), 30.3);
  // Changing the speed keeps the row length and recomputes the hours.
  EXPECT_EQ(f.dbOre->text(), TipoLavoTime(L, 30.3));
  f.SpinVelo->clickUp();
  EXPECT_DOUBLE_EQ(Field("VELO_HA_STIMATA").toDouble(), 30);

  // Hours: 09:57 is 9.95 hours, one step gives 10.05, then no further.
  q->FieldByName("ORE_HA").setValue(QTime(9, 57));
  f.SpinOre->clickUp();
  // 10.05 hours are 10 hours and 3 minutes. Changing the hours works the other way round from the
  // speed spin: the row length stays and the speed is recomputed.
  EXPECT_EQ(f.dbOre->text(), "10:03");
  EXPECT_DOUBLE_EQ(Field("VELO_HA_STIMATA").toDouble(), TipoLavoSpeed(L, 10.05));
  f.SpinOre->clickUp();
  EXPECT_EQ(f.dbOre->text(), "10:00");

  // The price per hectare moves alone.
  f.SpinPrezzoHA->clickUp();
  // The step is 0.5, from 50 to 50.5, and the hourly price keeps its 40.
  EXPECT_DOUBLE_EQ(Field("PREZZO_HA").toDouble(), 50.5);
  EXPECT_DOUBLE_EQ(Field("PREZZO_ORA").toDouble(), 40);

  // The row length steps by 100 and the hours follow it.
  f.SpinFilari->clickUp();
  // The length goes from 2980 to 3080. This time the speed is what stays, and the hours are
  // recomputed from it.
  EXPECT_EQ(f.eLunghezzaFilari->text(), "3080");
  EXPECT_DOUBLE_EQ(f.LungFilari, 3080);
  EXPECT_EQ(f.dbOre->text(), TipoLavoTime(3080, Field("VELO_HA_STIMATA").toDouble()));

  // Speed down to nothing: never negative, and the hours become 0.
  q->FieldByName("VELO_HA_STIMATA").setValue(0.3);
  // 0.3 less a step of 0.5 would fall below zero and stops at 0. The time then reads 00:00 instead
  // of dividing by that speed.
  f.SpinVelo->clickDown();
  EXPECT_DOUBLE_EQ(Field("VELO_HA_STIMATA").toDouble(), 0);
  EXPECT_EQ(f.dbOre->text(), "00:00");
}

TEST_F(TipoLavoTest, MissingInformationKeepsTheWindowOpen) {
  Open();
  q->Insert();
  TfrmTipoLavo f;
  f.show();
  msgs.dialogAnswers = {plat::mbOK};
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  ASSERT_EQ(Shown().size(), 1);
  // VAT, cost and prices are not listed because the window has already written their defaults. The
  // equipment type is, because its switch starts on.
  EXPECT_EQ(Shown()[0],
            QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Tipo Lavorazione\r\n"
                              "- Tipo Attrezzatura\r\n- Tempo Stimato\r\n- Velocità Stimata\r\n"));
  EXPECT_EQ(msgs.log[0].type, plat::MsgType::Error);
  EXPECT_EQ(msgs.log[0].buttons, plat::mbOKCancel);

  // Products used without a product type.
  msgs.clear();
  // Turning the products on shows their type and makes it required, so its line joins the list
  // right after the equipment's.
  f.tsRichProd->click();
  EXPECT_FALSE(f.cbTipoProd->isHidden());
  msgs.dialogAnswers = {plat::mbOK};
  f.btConferma->click();
  EXPECT_TRUE(Shown()[0].contains("- Tipo Attrezzatura\r\n- Tipo Prodotto\r\n")) << Shown()[0].toStdString();
  EXPECT_EQ(Count("TIPOLAVO"), 0);
}

TEST_F(TipoLavoTest, CancelAsksAndLeavesTheDatabaseAlone) {
  AddTipoLavo(5004, 100, "ERPICATURA", "MEC0004", 4, QTime(0, 47));
  Open(5004);
  q->Edit();
  TfrmTipoLavo f;
  f.show();
  Type(f.eDescrizione, "X");
  // A typed text and a spin step are both pending, so the cancel has two kinds of change to undo.
  f.SpinPrezzoOra->clickUp();

  msgs.dialogAnswers = {plat::mbNo};
  f.btAnnulla->click();
  EXPECT_EQ(Shown(), QStringList{"Vuoi DAVVERO ANNULLARE le modifiche effettuate?"});
  EXPECT_TRUE(f.isVisible());
  // Answering No keeps the edit going as well as the window.
  EXPECT_EQ(q->state(), DbQuery::dsEdit);

  msgs.dialogAnswers = {plat::mbYes};
  f.btAnnulla->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
  // The record has gone back to its stored name, and the SELECT below checks the table too. The
  // cast to INTEGER gives the price as 40, without decimals to compare.
  EXPECT_EQ(Field("NOME").toString(), "ERPICATURA");
  EXPECT_EQ(Value("SELECT NOME || '|' || CAST(PREZZO_ORA AS INTEGER) FROM TIPOLAVO WHERE ID = 5004").toString(),
            "ERPICATURA|40");
}

// A work type opened and left alone, new (with the defaults the window
// writes) or existing, closes on Esc without the cancel question.
TEST_F(TipoLavoTest, UntouchedEscClosesUnasked) {
  AddTipoLavo(5004, 100, "ERPICATURA", "MEC0004", 4, QTime(0, 47));
  // The new record is the harder case: the window has written defaults into it, yet they must not
  // count as the user's changes.
  for (const bool nuovo : {false, true}) {
    SCOPED_TRACE(nuovo ? "new" : "existing");
    msgs.clear();
    Open(5004);
    if (nuovo)
      q->Insert();
    else
      q->Edit();
    TfrmTipoLavo f;
    f.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_FALSE(f.isVisible());
    // Closing also ends the pending insert or edit, leaving the shared query ready for its next
    // user. The count below shows that the new record left no row behind.
    EXPECT_EQ(q->state(), DbQuery::dsBrowse);
    EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 100"), 1);
    EXPECT_EQ(Value("SELECT NOME || '|' || CAST(PREZZO_ORA AS INTEGER) FROM TIPOLAVO WHERE ID = 5004").toString(),
              "ERPICATURA|40");
  }
}

// One new record goes through all these refusals in turn. Each step puts a valid value back before
// the next, so that a save is refused for its own reason only, and the table must still be empty
// at the end.
TEST_F(TipoLavoTest, BadInputIsRefusedWithAMessage) {
  Open();
  q->Insert();
  TfrmTipoLavo f;
  f.show();

  // Every key typed is kept: letters stay in the edit, not in the record; a
  // point is a decimal point.
  f.dbCosto->clear();
  Type(f.dbCosto, "a1b.5x");
  EXPECT_EQ(f.dbCosto->text(), "a1b.5x");
  // Without its letters the text would read 1.5, so this rules out a quiet clean-up of what was
  // typed.
  EXPECT_NE(Field("COSTO_HA_STIMATO"), QVariant(1.5));
  f.dbCosto->clear();
  Type(f.dbCosto, "1.5");
  EXPECT_DOUBLE_EQ(Field("COSTO_HA_STIMATO").toDouble(), 1.5);
  // The row length edit behaves differently from the price edits: the letter does not even appear.
  Type(f.eLunghezzaFilari, "z");
  EXPECT_EQ(f.eLunghezzaFilari->text(), "3100");

  // A paste that is not a number stays as pasted, the record keeps its price
  // and the save names the field.
  Paste(f.dbPrezzoOra, "12abc");
  EXPECT_DOUBLE_EQ(Field("PREZZO_ORA").toDouble(), 10);
  EXPECT_EQ(f.dbPrezzoOra->text(), "12abc");
  msgs.clear();
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  // The description is still empty here, yet only the invalid value is reported: bad values are
  // told before missing ones.
  EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Prezzo Ora: richiede un "
                                                   "numero (è stato scritto «12abc»)\r\n")});
  Paste(f.dbPrezzoOra, "10");
  msgs.clear();

  // A row length pasted with letters goes back to the last one.
  Paste(f.eLunghezzaFilari, "31x0");
  // The pasted length is checked when the edit is left, and falls back to the last good one, 3100.
  Leave(f.eLunghezzaFilari);
  EXPECT_EQ(Shown(), QStringList{"'31x0' non è un valore valido"});
  EXPECT_EQ(f.eLunghezzaFilari->text(), "3100");

  // A speed so low the time would pass 24 hours leaves no time.
  msgs.clear();
  f.dbVelo->clear();
  // The comma is taken as a decimal point too. At 0.1 km/h, 3100 m would take 31 hours, so the
  // user is told and the hours are emptied.
  Type(f.dbVelo, "0,1");
  Leave(f.dbVelo);
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Field("ORE_HA").isNull());

  // A 300-character name is not cut: the window says how long it may be.
  msgs.clear();
  Paste(f.eDescrizione, QString(300, 'A'));
  regtest::RegistriesTest::Choose(f.cbTipoLavo, "GENERICA");
  f.dbVelo->clear();
  // The speed is made usable again, which also brings the time back to 01:33. Only the name's
  // length is then left to refuse.
  Type(f.dbVelo, "2");
  Leave(f.dbVelo);
  EXPECT_EQ(f.dbOre->text(), "01:33");
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown(), QStringList{"Attenzione, ci sono dei valori non validi \r\n- Descrizione: massimo 128 caratteri\r\n"});

  // A price the column cannot hold stays as typed: its edit says the range
  // and the save refuses it by the field's caption.
  msgs.clear();
  Paste(f.eDescrizione, "SFALCIO");
  // The value is 1 followed by 15 zeros, over ten times the upper limit that the message gives.
  Paste(f.dbPrezzoHA, "1000000000000000");
  EXPECT_EQ(f.dbPrezzoHA->text(), "1000000000000000");
  EXPECT_TRUE(f.dbPrezzoHA->toolTip().contains("Ammessi numeri da")) << f.dbPrezzoHA->toolTip().toStdString();
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(
                         "Attenzione, ci sono dei valori non validi \r\n- Prezzo HA: accetta numeri da "
                         "-99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo 4 decimali (è stato "
                         "scritto 1000000000000000)\r\n")});
  EXPECT_EQ(Count("TIPOLAVO"), 0);
}

TEST_F(TipoLavoTest, AnotherAccountsRowsNeverShow) {
  // Both accounts use the same code, so a row that slipped through could not be noticed by its
  // code, only by the counts and the id.
  AddTipoLavo(5010, 100, "MIA", "MEC0001");
  AddTipoLavo(5011, 200, "SUA", "MEC0001");
  Open();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_FALSE(q->Locate("ID", 5011));

  std::unique_ptr<regtest::HubList> list(new regtest::HubList("dbgTipoLavo", "DBNavTipoLavo"));
  EXPECT_EQ(list->grid->model()->rowCount(), 1);

  // A new row from the list carries the current account.
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmTipoLavo*>(d);
        ASSERT_NE(f, nullptr);
        Type(f->eDescrizione, "SFALCIO");
        Choose(f->cbTipoLavo, "MECCANICA");
        Choose(f->cbTipoAttrezza, "TRINCIA");
        // One speed step also fills the time, and both are required by the save.
        f->SpinVelo->clickUp();
        f->btConferma->click();
      },
      [&] { list->navigator->BtnClick(plat::DbNavigator::nbInsert); });
  // MEC0001 is taken in this account, so the new row gets the next number.
  EXPECT_EQ(Count("TIPOLAVO", "NOME = 'SFALCIO' AND ACCOUNT = 100 AND CODICE = 'MEC0002' AND TIPO_ATTREZZATURA = 'TRINCIA'"), 1);
  EXPECT_EQ(list->grid->model()->rowCount(), 2);
  EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 200"), 1);

  // Reopening it shows TRINCIA, not a longer name that contains it.
  ASSERT_TRUE(q->Locate("NOME", "SFALCIO"));
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmTipoLavo*>(d);
        EXPECT_EQ(f->cbTipoAttrezza->currentText(), "TRINCIA");
        // The answer is ready in case the cancel asks; this window is opened only to read the
        // equipment type.
        msgs.dialogAnswers = {plat::mbYes};
        f->btAnnulla->click();
      },
      [&] { list->navigator->BtnClick(plat::DbNavigator::nbEdit); });
}

// Stored rows opened from the list and confirmed untouched: a flag stored as
// NULL shows off (its type hidden) and nothing of the row changes.
TEST_F(TipoLavoTest, AStoredRowConfirmedUntouchedStaysAsItWas) {
  // Flags not named in a row's map are not written by the test. The last two fields say which type
  // boxes the window must then show.
  const struct {
    int id;
    const char* kind;
    QVariantMap flags;
    bool equipmentShown, productShown;
  } rows[] = {
      // As the system's own rows of a new installation: only the flags they need.
      {5030, "MANUALE", {{"SOGG_A_TRATTRICE", "FALSE"}, {"RICH_INS_QTA", "TRUE"}, {"REGISTRO_LAVO", "TRUE"}}, false,
       false},
      {5031, "GENERICA", {{"SOGG_A_TRATTRICE", "FALSE"}, {"RICH_PRODOTTO", "TRUE"}, {"TIPO_PRODOTTO", "FITOFARMACO"}},
       false, true},
      {5032, "MECCANICA", {{"SOGG_A_TRATTRICE", "TRUE"}, {"RICH_ATTREZZA", "TRUE"},
       {"TIPO_ATTREZZATURA", "TRINCIA"}, {"RICH_PRODOTTO", "FALSE"}}, true, false},
  };
  for (const auto& r : rows) {
    QVariantMap more = r.flags;
    // The tractor flag goes in through its own seed field below, so it is taken out of the extra
    // columns to avoid giving it twice.
    more.remove("SOGG_A_TRATTRICE");
    // These values leave nothing missing at the save. They also agree with each other: 1.55 hours
    // at 2 km/h are 3100 m.
    more.insert({{"ALIVA", 22}, {"COSTO_HA_STIMATO", 15}, {"VELO_HA_STIMATA", 2}, {"ORE_HA", QTime(1, 33)}});
    seed::Add(main(), seed::WorkType{.id = r.id, .code = "X" + QString::number(r.id), .name = "TIPO " +
        QString::number(r.id), .kind = r.kind, .tractor = r.flags.value("SOGG_A_TRATTRICE").toString(),
        .pricePerHour = 25, .pricePerHa = 900, .more = more});
  }
  AddTipoLavo(5033, 200, "ALTRO ACCOUNT", "MAN0001");
  // The picture of the table is taken after all rows are in and before the list opens. It covers
  // both accounts and every column, so a rewritten flag or a rounded number would show in the
  // final comparison.
  const QStringList before = Committed("SELECT * FROM TIPOLAVO ORDER BY ID");
  std::unique_ptr<regtest::HubList> list(new regtest::HubList("dbgTipoLavo", "DBNavTipoLavo"));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(q->Locate("ID", r.id));
    WithModal(
        [&](QDialog* d) {
          auto* f = qobject_cast<TfrmTipoLavo*>(d);
          EXPECT_EQ(f->tsRichAttrezzatura->isOn(), r.equipmentShown);
          EXPECT_EQ(f->cbTipoAttrezza->isVisible(), r.equipmentShown);
          EXPECT_EQ(f->tsRichProd->isOn(), r.productShown);
          EXPECT_EQ(f->cbTipoProd->isVisible(), r.productShown);
          // A flag absent from the map gives an invalid value, which is not equal to TRUE, so the
          // switch is expected off.
          EXPECT_EQ(f->tsRaccolta->isOn(), r.flags.value("RICH_INS_QTA") == "TRUE");
          f->btConferma->click();
          EXPECT_EQ(f->result(), QDialog::Accepted);
        },
        [&] { list->navigator->BtnClick(plat::DbNavigator::nbEdit); });
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
  }
  EXPECT_EQ(Committed("SELECT * FROM TIPOLAVO ORDER BY ID").join('\n').toStdString(), before.join('\n').toStdString());
}

TEST_F(TipoLavoTest, ListDeletionRules) {
  // Each row meets a different rule: 101 is a fixed work type, 5020 is used by a contractor's day,
  // 5021 is free but has a document, and 5022 is its twin in the other account.
  AddTipoLavo(101, 100, "TRATTAMENTO MECCANICO", "MEC0101");
  AddTipoLavo(5020, 100, "USATA", "MEC0020");
  AddTipoLavo(5021, 100, "LIBERA", "MEC0021");
  AddTipoLavo(5022, 200, "LIBERA", "MEC0021");
  workseed::ContractorDay(100, {{"ID", 1}, {"TIPOLAVO", 5020}});
  seed::Add(main(), seed::Attachment{.id = 77, .account = 100, .company = 0, .table = "TIPOLAVO", .record = 5021,
      .format = ".pdf"});
  std::unique_ptr<regtest::HubList> list(new regtest::HubList("dbgTipoLavo", "DBNavTipoLavo"));
  // The navigator deletes the current row, so the query must be placed on it first.
  auto del = [&](int id) {
    ASSERT_TRUE(q->Locate("ID", id));
    list->navigator->BtnClick(plat::DbNavigator::nbDelete);
  };

  del(101);
  EXPECT_EQ(Shown(), QStringList{"RECORD NON MODIFICABILE"});
  // The list is not cleared after the first refusal, hence last() for this one.
  del(5020);
  EXPECT_EQ(Shown().last(), "ID movimentato.\r\nEliminazione Impossibile.");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  del(5021);
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("Cancellando \r\nIL TIPO LAVORAZIONE LIBERA")) << Shown()[0].toStdString();
  // The first two deletions were refused and this one was declined, so all three rows of the
  // account are still there.
  EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 100"), 3);

  msgs.dialogAnswers = {plat::mbYes};
  del(5021);
  EXPECT_EQ(Count("TIPOLAVO", "ACCOUNT = 100"), 2);
  // The deleted work type takes its attached document with it.
  EXPECT_EQ(Count("DOCUMENTI", "ID = 77"), 0);
  EXPECT_EQ(Count("TIPOLAVO", "ID = 5022"), 1);  // the same name in account 200 stays
  EXPECT_FALSE(q->Locate("ID", 5021));

  // The system's own rows open with their names locked.
  ASSERT_TRUE(q->Locate("ID", 101));
  msgs.clear();
  WithModal(
      [&](QDialog* d) {
        EXPECT_TRUE(qobject_cast<TfrmTipoLavo*>(d)->eDescrizione->isReadOnly());
        d->reject();
      },
      [&] { list->navigator->BtnClick(plat::DbNavigator::nbEdit); });
  EXPECT_TRUE(Shown().isEmpty());  // nothing changed, nothing asked
  EXPECT_EQ(Value("SELECT NOME FROM TIPOLAVO WHERE ID = 101").toString(), "TRATTAMENTO MECCANICO");
}

TEST_F(TipoLavoTest, TabFollowsTheLayoutAndTheChoicesShown) {
  Open();
  q->Insert();
  TfrmTipoLavo f;
  f.show();
  const QStringList head = {"eDescrizione", "cbTipoLavo", "tsRichTrattrice", "tsRichAttrezzatura"};
  const QStringList tail = {"tsRaccolta", "tsRegistro",       "cbIva", "dbCosto", "dbPrezzoOra", "dbPrezzoHA",
                            "eLunghezzaFilari", "dbVelo", "dbOre", "btConferma", "btAnnulla"};
  const struct {
    // The steps build on each other in the same window: the third chain still lacks the equipment
    // type because the second step chose manual work. A type box belongs to the chain only while
    // it is shown, right after its switch.
    std::function<void()> step;
    QStringList chain;
  } steps[] = {
      {[] {}, head + QStringList{"cbTipoAttrezza", "tsRichProd"} + tail},
      {[&] { regtest::RegistriesTest::Choose(f.cbTipoLavo, "MANUALE"); }, head + QStringList{"tsRichProd"} + tail},
      {[&] { f.tsRichProd->click(); }, head + QStringList{"tsRichProd", "cbTipoProd"} + tail},
  };
  int n = 0;
  for (const auto& s : steps) {
    // The step's number goes into any failure message, as the comparison alone would not tell
    // which chain was wrong.
    SCOPED_TRACE(n++);
    s.step();
    EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, f.eDescrizione)), testsupport::Joined(s.chain));
  }
  // Ends the insert the test started, so that no new record stays pending on the shared query.
  q->Cancel();
}

}  // namespace
