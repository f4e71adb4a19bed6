// The fertiliser card on the shared list of the account's fertilisers, and
// the stock on hand that list computes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <memory>

#include "CFP.h"
#include "Fertilizzanti.h"
#include "TestData.h"
#include "TreatmentsFixture.h"
#include "VCLEdit.h"

namespace {

using namespace treattest;

// Drives the fertiliser card and the list it edits. The card works on the current row of the
// shared query list(), so a test opens the list, puts it in insert or edit with Append or Edit,
// and only then creates the card. What the card writes can be read from that row before the save,
// and from the database after Confirm. Messages go through msgs, whose replies are set before the
// call that asks. stored() reads the table over a second connection, as another user would find
// it.
class FertiCard : public TreatmentsTest {
 protected:
  plat::DbQuery& list() { return data->Q("SQLFertilizzanti"); }
  void open() {
    CustomOpenQuery(list());
  }
  // The second connection is open on the same database file, so it is dropped before the base
  // fixture takes its own side down.
  void TearDown() override {
    other.reset();
    TreatmentsTest::TearDown();
  }
  // Every fertiliser of the database as another user reads it, by id.
  QMap<int, QString> stored() {
    // Opened at the first call and kept until TearDown. Being a connection of its own, it finds
    // committed values and not what the card still holds pending.
    if (!other) {
      other = std::make_unique<plat::DbConnection>("altro-pc-fertilizzanti");
      testsupport::ConnectLocal(*other, mainPath);
    }
    QSqlQuery q(other->db());
    EXPECT_TRUE(q.exec("SELECT * FROM FERTILIZZANTI"));
    QMap<int, QString> out;
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList line;
      // A null becomes "-" so that it differs from empty text. Joining all columns means a change
      // in any one of them makes two readings of the row differ.
      for (int i = 0; i < rec.count(); ++i) line << (q.value(i).isNull() ? "-" : q.value(i).toString());
      out.insert(q.value(rec.indexOf("ID")).toInt(), line.join('|'));
    }
    return out;
  }
  std::unique_ptr<plat::DbConnection> other;
  // A fertiliser of account 100 with every required field.
  void AddComplete(int id, double costo) {
    seed::Add(main(), seed::Fertiliser{.id = id, .name = "CONCIME", .unit = "KG", .cost = costo,
        .more = {{"TIPO_FERTILIZZANTE", "FOGLIARE"}, {"CON_ATOMIZZATORE", "TRUE"}, {"COMPOSIZIONE_NPK", "0 - 0 - 0"},
                 {"PERC_RICARICO", 20}, {"ALIVA", 10}, {"DOSE_HA_MAX", 3}}});
  }
};

TEST_F(FertiCard, ANewCardStartsWithItsDefaults) {
  open();
  // The defaults go into the row the list stands on, so the row must be in insert state before the
  // card is created and shown.
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  EXPECT_EQ(list().FieldByName("COMPOSIZIONE_NPK").asString(), "0 - 0 - 0");
  EXPECT_EQ(list().FieldByName("BIO_CONSENTITO").asString(), "TRUE");
  EXPECT_EQ(list().FieldByName("CON_ATOMIZZATORE").asString(), "TRUE");
  EXPECT_DOUBLE_EQ(list().FieldByName("PERC_RICARICO").asFloat(), 10);
  EXPECT_DOUBLE_EQ(list().FieldByName("ALIVA").asFloat(), 10);
  EXPECT_EQ(list().FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(f.tsBio->isOn());
  EXPECT_TRUE(f.tsConAto->isOn());
  EXPECT_EQ(f.cbIva->currentText(), "10");
  // Drops the appended row, so the list is not left with a pending insert.
  list().Cancel();
}

TEST_F(FertiCard, NutrientsAndCostWithVat) {
  open();
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  f.eAzoto->setText("15");
  // An emptied nutrient counts as 0, both in the composition text and in its quantity per unit.
  f.eFosforo->clear();
  f.ePotassio->setText("30");
  f.compilaNPK();
  EXPECT_EQ(list().FieldByName("COMPOSIZIONE_NPK").asString(), "15 - 0 - 30");
  // The quantity per unit is the percentage divided by 100: 15 gives 0.15 and 30 gives 0.30.
  EXPECT_DOUBLE_EQ(list().FieldByName("AZOTO_QTA_UM").asFloat(), 0.15);
  EXPECT_DOUBLE_EQ(list().FieldByName("FOSFORO_QTA_UM").asFloat(), 0);
  EXPECT_DOUBLE_EQ(list().FieldByName("POTASSIO_QTA_UM").asFloat(), 0.30);
  // Quantities per unit read with two decimals, as the card writes them.
  EXPECT_EQ(f.N_Qta->text(), "0,15");
  EXPECT_EQ(f.P_Qta->text(), "0,00");
  EXPECT_EQ(f.K_Qta->text(), "0,30");
  f.eCosto->setText("12,50");
  f.cbIva->setCurrentIndex(f.cbIva->findText("22"));
  // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal is
  // sent by hand to make the card take the new rate.
  emit f.cbIva->activated(f.cbIva->currentIndex());
  // 12.50 with 22 percent added is 12.50 * 1.22 = 15.25.
  EXPECT_DOUBLE_EQ(list().FieldByName("COSTO_CON_IVA").asFloat(), 15.25);
  EXPECT_EQ(f.eCostoeIva->text(), "15,25");
  EXPECT_DOUBLE_EQ(list().FieldByName("ALIVA").asFloat(), 22);
  list().Cancel();
}

TEST_F(FertiCard, TheSupplierIsChosenAmongTheAccountsOnly) {
  seed::Add(main(), seed::Party{.id = 7, .account = 100, .code = "F1", .name = "AGRARIA NOSTRA", .kind = "FOR"});
  // Both suppliers carry the code F1, so only the account separates them.
  seed::Add(main(), seed::Party{.id = 8, .account = 200, .code = "F1", .name = "AGRARIA ALTRUI", .kind = "FOR"});
  open();
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  const int i = f.cblFornitore->findText("AGRARIA NOSTRA");
  ASSERT_GE(i, 0);
  EXPECT_LT(f.cblFornitore->findText("AGRARIA ALTRUI"), 0);
  f.cblFornitore->setCurrentIndex(i);
  emit f.cblFornitore->activated(i);
  // The box shows names, but the row stores the party's id.
  EXPECT_EQ(list().FieldByName("FORNITORE").asInteger(), 7);
  list().Cancel();
}

TEST_F(FertiCard, MissingLinesInOrderAndCancelAsks) {
  open();
  list().Append();
  {
    TfrmFertilizzanti f;
    f.show();
    // The reply has to be in place before Confirm, because the message is answered while that call
    // is still running.
    msgs.dialogAnswers = {plat::mbOK};
    f.Confirm();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(msgs.last(),
              QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"
                                "- Tipo Fertilizzante\r\n- Dose Massima HA\r\n- Unità di misura\r\n"));
    // Something typed: leaving asks.
    f.eDescrizione->setText("UREA");
    // "No" must keep the card open with its text. "Yes" closes it and gives up the appended row,
    // which the checks after the block confirm.
    msgs.dialogAnswers = {plat::mbNo};
    f.Cancel();
    EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate al FERTILIZZANTE?");
    EXPECT_TRUE(f.isVisible());
    msgs.dialogAnswers = {plat::mbYes};
    f.Cancel();
    EXPECT_FALSE(f.isVisible());
  }
  // The query outlives the card, so a cancelled card must bring it back to browsing for the next
  // one to start cleanly from.
  EXPECT_EQ(list().state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Count("FERTILIZZANTI"), 0);
}

TEST_F(FertiCard, ASavedPriceChangeRecostsTheTreatments) {
  const int year = QDate::currentDate().year();
  AddComplete(30, 10);
  // The treatment in April and the planned one in September both use fertiliser 30, so the new
  // price has to reach two tables.
  AddTreatment(100, QDate(year, 4, 1), 5, {}, 1, 30);
  AddPlannedTreatment(100, QDate(year, 9, 1), 5, std::nullopt, 30);
  open();
  ASSERT_TRUE(list().Locate("ID", 30));
  list().Edit();
  TfrmFertilizzanti f;
  f.show();
  f.eCosto->setText("12");
  msgs.dialogAnswers = {plat::mbYes};
  // These answer the two prompts for the period to re-cost. The whole year takes in both rows
  // seeded above.
  msgs.inputs = {QDate(year, 1, 1).toString("dd/MM/yyyy"), QDate(year, 12, 31).toString("dd/MM/yyyy")};
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Modifica eseguita correttamente");
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FERTILIZZANTI WHERE ID = 30").toDouble(), 12);
  // The quantity 5 at the new cost of 12 gives 60.
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI WHERE FERTILIZZANTE = 30").toDouble(), 60);
  // The price adds the 20 percent mark-up set by AddComplete: 60 * 1.20 = 72. VAT plays no part in
  // it.
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO_TOTALE FROM TRATTAMENTI WHERE FERTILIZZANTE = 30").toDouble(), 72);
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE FERTILIZZANTE = 30").toDouble(), 60);
}

TEST_F(FertiCard, ChangingOnlyTheMarkUpOrAnUnusedFertiliserAsksNothing) {
  AddComplete(30, 10);
  AddComplete(31, 10);
  AddTreatment(100, QDate::currentDate(), 5, {}, 1, 30);
  open();
  // Fertiliser 30 is in use but keeps its cost of 10 and only moves its mark-up from 20 to 35.
  // Fertiliser 31 goes from 10 to 15 but has no treatment. The question needs both a new cost and
  // a treatment to re-cost.
  struct Case {
    int id;
    QString costo, ricarico;
  } cases[] = {{30, "10", "35"}, {31, "15", "20"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(list().Locate("ID", c.id));
    list().Edit();
    TfrmFertilizzanti f;
    f.show();
    f.eCosto->setText(c.costo);
    f.eRicarico->setText(c.ricarico);
    f.Confirm();
    EXPECT_FALSE(f.isVisible());
    // Reads the rows again after the save, so the next Locate and Edit start from what is stored.
    list().Refresh();
  }
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FERTILIZZANTI WHERE ID = 31").toDouble(), 15);
  EXPECT_DOUBLE_EQ(Value("SELECT PERC_RICARICO FROM FERTILIZZANTI WHERE ID = 30").toDouble(), 35);
}

// The card run by its opener on the list's fertiliser, as a person edits it:
// what is typed lands on that fertiliser alone; once another user has stored
// a change to it since the list read it, the save is refused with the
// owner's message and the other user's values stay.
TEST_F(FertiCard, ASaveChangesTheFertiliserShownOnlyAndKeepsAnotherUsersChange) {
  AddComplete(30, 10);
  AddComplete(31, 10);
  AddFertiliser(40, 200, "ALTRUI", 7);
  open();
  stored();  // the other user's connection
  const struct {
    const char* name;
    std::function<void(TfrmFertilizzanti&)> type;
    const char* otherUser;  // stored by another user once the list has read the fertiliser
    const char* message;    // empty: saved
  } cases[] = {
      {"description typed", [](TfrmFertilizzanti& f) { f.eDescrizione->setText("UREA AGRICOLA"); }, nullptr, ""},
      {"description typed, another user changed it",
       [](TfrmFertilizzanti& f) { f.eDescrizione->setText("UREA SECONDA"); },
       "UPDATE FERTILIZZANTI SET NOTE = 'di altri' WHERE ID = 30",
       "Modifica non salvata: un altro utente ha cambiato questo record"},
      {"cost typed, another user changed it", [](TfrmFertilizzanti& f) { f.eCosto->setText("15"); },
       "UPDATE FERTILIZZANTI SET COSTO = 11 WHERE ID = 30",
       "Modifica non salvata: un altro utente ha cambiato questo record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the list up to date with what the previous case left. Without it, a later case could
    // be refused because of the earlier change and not its own.
    list().Refresh();
    ASSERT_TRUE(list().Locate("ID", 30));
    const QMap<int, QString> before = stored();
    // The order matters: the other user writes after the list has read the row and before the card
    // saves, so the list holds outdated values at the save.
    if (c.otherUser) Exec(*other, c.otherUser);
    // Taken after the other user's change, so a refused save must leave the table equal to this
    // reading and not to before.
    const QMap<int, QString> after = stored();
    msgs.clear();
    list().Edit();
    OpenFormInPOSITION(
        [&](QWidget* owner) -> QDialog* {
          auto* f = new TfrmFertilizzanti(owner);
          // The zero timer fires when the event loop next runs, with the card already put up by
          // its opener, so typing and confirming happen in an open card. Passing f as context
          // drops the shot if the card is destroyed first.
          QTimer::singleShot(0, f, [f, &c] {
            c.type(*f);
            f->Confirm();
            // Kept open by a refusal: closed without saving.
            if (f->isVisible()) f->QDialog::done(QDialog::Rejected);
          });
          return f;
        },
        nullptr, 0, 0, &list());
    const QMap<int, QString> now = stored();
    if (c.message[0]) {
      EXPECT_TRUE(msgs.texts().join('|').contains(QString::fromUtf8(c.message))) << msgs.texts().join('|').toStdString();
      EXPECT_EQ(now, after);
      continue;
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    // Collects the ids whose joined line differs. Fertiliser 31 of the same account and 40 of
    // account 200 must not turn up here.
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (before.value(it.key()) != it.value()) changed << QString::number(it.key());
    EXPECT_EQ(changed, QStringList{"30"});
    EXPECT_EQ(now.size(), before.size());
    EXPECT_EQ(Value("SELECT DESCRIZIONE FROM FERTILIZZANTI WHERE ID = 30").toString(), "UREA AGRICOLA");
  }
  EXPECT_EQ(list().state(), plat::DbQuery::dsBrowse);
}

// The largest figure each column holds is stored as typed, past the digits a
// double keeps, and shows again as typed once the nutrients are worked out.
TEST_F(FertiCard, TheLargestFigureOfEachColumnIsStoredAsTyped) {
  AddComplete(30, 10);
  open();
  ASSERT_TRUE(list().Locate("ID", 30));
  list().Edit();
  TfrmFertilizzanti f;
  f.show();
  // Each figure has 18 digits, 14 + 4 or 16 + 2, more than a double can hold exactly. Passing
  // through one on the way to the column would change the last digits. The typed form uses the
  // decimal comma, the stored form the database's point.
  const struct {
    plat::DbEdit* edit;
    const char* column;
    const char* typed;
    const char* stored;
  } cases[] = {
      {f.eAzoto, "AZOTO_PERC", "99999999999999,9999", "99999999999999.9999"},
      {f.eFosforo, "FOSFORO_PERC", "99999999999999,9999", "99999999999999.9999"},
      {f.eDoseMin, "DOSE_HA_MIN", "99999999999999,9999", "99999999999999.9999"},
      {f.eRicarico, "PERC_RICARICO", "99999999999999,9999", "99999999999999.9999"},
      {f.eRame, "GRAMMI_RAME_PER_100G_PRODOTTO", "9999999999999999,99", "9999999999999999.99"},
  };
  for (const auto& c : cases) {
    c.edit->selectAll();
    for (const QChar ch : QString::fromUtf8(c.typed)) {
      // Real key events go through the field's own key handling, which setText would skip. The
      // selection made above lets the first key replace the old value.
      QKeyEvent key(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Comma, Qt::NoModifier,
                    QString(ch));
      QApplication::sendEvent(c.edit, &key);
    }
    // Focus does not move in this loop, so the signal that Qt sends on leaving a field is emitted
    // by hand.
    emit c.edit->editingFinished();
  }
  // Checked in a second loop, once all the fields are filled, so that working out the nutrients
  // for a later field cannot have rewritten an earlier one unnoticed.
  for (const auto& c : cases) EXPECT_EQ(c.edit->text(), c.typed) << c.column;
  f.Confirm();
  EXPECT_FALSE(f.isVisible()) << msgs.texts().join('|').toStdString();
  EXPECT_TRUE(CustomCommit(list())) << msgs.texts().join('|').toStdString();
  // The cast makes the database write out the digits itself, so the reading does not pass through
  // a double either.
  for (const auto& c : cases)
    EXPECT_EQ(Value(QString("SELECT CAST(%1 AS VARCHAR(40)) FROM FERTILIZZANTI WHERE ID = 30").arg(c.column)).toString(),
              c.stored)
        << c.column;
  // A hundredth of the percentage, at two decimals.
  EXPECT_EQ(Value("SELECT CAST(AZOTO_QTA_UM AS VARCHAR(40)) FROM FERTILIZZANTI WHERE ID = 30").toString(),
            "1000000000000.0000");
}

TEST_F(FertiCard, StockOnHandAndOnlyTheAccountsFertilisers) {
  AddFertiliser(30, 100, "CONCIME", 100);
  AddFertiliser(40, 200, "ALTRUI", 7);
  const QDate d(2025, 3, 1);
  AddDoc(100, 1, "+ CARICO", d, 50, 0, 30);
  AddDoc(100, 1, "- SCARICO", d, 10, 0, 30);
  AddDoc(200, 1, "+ CARICO", d, 999, 0, 30);  // another account's document
  AddTreatment(100, d, 15, {}, 1, 30);
  AddUser(1, 100, 1);
  AddWithdrawal(100, 1, QDateTime(d, QTime(8, 0)), 4, {}, 30);
  // Stamped as imported just below, so it must not reduce the stock. If its 100 counted, the
  // result would fall from 121 to 21, and the cancelled withdrawal would do the same.
  const int imported = AddWithdrawal(100, 1, QDateTime(d, QTime(9, 0)), 100, {}, 30);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = 'TRUE' WHERE ID = ?", {imported});
  const int cancelled = AddWithdrawal(100, 1, QDateTime(d, QTime(10, 0)), 100, {}, 30);
  Exec(main(), "UPDATE EVENTO SET DATA_ELIMINAZIONE = ? WHERE ID = ?", {d, cancelled});
  open();
  // Fertiliser 40 belongs to account 200 and must not be listed.
  ASSERT_EQ(list().RecordCount(), 1);
  EXPECT_EQ(list().FieldByName("DESCRIZIONE").asString(), "CONCIME");
  // The initial 100, plus 50 loaded, minus 10 unloaded, 15 treated and 4 withdrawn makes 121. The
  // 999 of account 200's document, the imported withdrawal and the cancelled one are left out.
  EXPECT_DOUBLE_EQ(list().FieldByName("GIACENZA").asFloat(), 100 + 50 - 10 - 15 - 4);
}

}  // namespace
