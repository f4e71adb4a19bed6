// The land editors hand their rows to the registry's owner: typed and saved,
// exactly the edited row changes as another connection reads it, and a change
// another user committed since the editor read the row is kept, the edit
// refused with the owner's message.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "Azienda.h"
#include "DbGrid.h"
#include "Filare.h"
#include "LandFixture.h"
#include "LandListWindow.h"
#include "Luogo.h"
#include "Podere.h"
#include "RowCheck.h"
#include "VCLEdit.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Typed key by key over the edit's whole text, as a person replaces it.
void TypeOver(QLineEdit* e, const QString& text) {
  // With the whole text selected, the first key replaces it and the following ones append.
  e->selectAll();
  for (const QChar c : text) {
    // The key code is 0 because QLineEdit inserts the text carried by the event; the code would
    // matter only for shortcuts and control keys.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &press);
  }
}

// Each editor is driven through the same steps: TypeAndSave() opens it on a located row, types and
// presses OK, and the tests compare the committed rows before and after.
class LandOwnersTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    testsupport::ConnectLocal(data->FDConnACCOUNTDB, testsupport::CopyTemplate(dir, "accounts.fdb"));
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      // Account 200 holds the same records with ids 50 higher. Codes and names are equal in both
      // accounts, so an update that searched by them would touch a second row and be caught.
      const int b = account == 100 ? 0 : 50;
      for (int company : {1, 2})
        seed::Add(main(), seed::Company{.id = company + b, .account = account, .code = "AZ000" + QString::number(company),
                                        .name = "AZ" + QString::number(company), .shortName = "AZ", .kind = "PROPRIA",
                                        .vat = company == 1 ? "00743110157" : "01234560157",
                                        .taxCode = company == 1 ? "00743110157" : "01234560157",
                                        .email = "az@example.it",
                                        .more = {{"PEC", "az@pec.it"}, {"CODICE_SDI", "0000000"},
                                                 {"COD_NAZIONALE_COMUNE", "Z999"}, {"RECUPERO_IVA_ACQ", "FALSE"}}});
      for (int place : {1, 2})
        seed::Add(main(), seed::Place{.id = place + b, .account = account, .name = "COLLE" + QString::number(place),
                                      .shortName = "COL", .code = "LU000" + QString::number(place),
                                      .town = "ZZ PROVA",
                                      .more = {{"ZOOM", 18}, {"COD_NAZIONALE_COMUNE", "Z999"}}});
      for (int estate : {1, 2})
        seed::Add(main(), seed::Estate{.id = estate + b, .account = account, .code = "PO000" + QString::number(estate),
                                       .name = "PODERE" + QString::number(estate), .company = 1 + b, .place = 1 + b,
                                       .more = {{"PODERE_OMOGENEO", "FALSE"}, {"COD_NAZIONALE_COMUNE", "Z999"}}});
      seed::Add(main(), seed::Plot{.id = 11 + b, .account = account, .code = "AP0001", .name = "A",
                                   .company = 1 + b, .estate = 1 + b, .place = 1 + b,
                                   .more = {{"DISTANZA_VITI", 110}, {"DISTANZA_FILARI", 280}, {"DISTANZA_PALI", 440}}});
      // There are two pieces on one plot and only the second is edited, so an update by plot and
      // not by id would change both.
      for (int piece : {1, 2})
        seed::Add(main(), seed::RowPiece{.id = piece + b, .account = account, .company = 1 + b, .place = 1 + b,
                                         .estate = 1 + b, .plot = 11 + b, .row = piece, .plotRow = piece,
                                         .sub = QString::number(piece), .code = "000",
                                         .name = QString::number(piece) + ",1", .master = 1,
                                         .length = 100, .area = 280,
                                         .more = {{"PIANTE", 90}, {"TESTATE", 2}, {"PALI", 23}, {"TONDINI", 0}}});
    }
  }

  // An editor the window opens on the located row of its grid.
  struct Editor {
    const char* name;
    const char* table;
    const char* dataSet;
    // The id of the edited row in account 100, which is also used to recognise it in the
    // comparison.
    int id;
    bool editedFirst;  // the window puts the row in editing before it opens the editor
    // The object name by which the field is found inside the open dialog; column is where its text
    // ends up in the table.
    const char* edit;  // where the person types
    const char* column;
    // What the person types; what the person types while another user stores otherStored.
    const char *typed, *typedMeanwhile, *otherStored;
    // Builds the dialog for the owner widget it is given. OpenForm() calls it, so the editor is
    // opened the way the window does it.
    std::function<QDialog*(QWidget*)> make;
  };

  // The rows edited all have id 2, leaving record 1 as the neighbour that must not change. The row
  // piece types digits because its field is a plant count; 92, 93 and 77 all differ from the
  // stored 90, so each outcome can be told apart.
  static std::vector<Editor> Editors() {
    return {
        {"company", "AZIENDA", "SQLAzienda", 2, false, "eDescrizione", "NOME", "NUOVO NOME", "MIO NOME",
         "ALTRO UTENTE",
         [](QWidget* o) { return new TfrmAzienda(o, &MDBData->Q("SQLAzienda"), "PROPRIA"); }},
        {"estate", "PODERE", "SQLPodere", 2, false, "eDescrizione", "NOME", "NUOVO NOME", "MIO NOME", "ALTRO UTENTE",
         [](QWidget* o) { return new TfrmPodere(o); }},
        {"place", "LUOGO", "SQLLuogo", 2, false, "eDescrizione", "NOME", "NUOVO NOME", "MIO NOME", "ALTRO UTENTE",
         [](QWidget* o) { return new TfrmLuogo(o); }},
        {"row piece", "SUBFILARE", "SQLSubfilare", 2, true, "eNViti", "PIANTE", "92", "93", "77",
         [](QWidget* o) { return new TfrmFilare(o); }},
    };
  }

  // The row located in the editor's list, a value typed and OK pressed.
  void TypeAndSave(const Editor& e, const QString& typed, const std::function<void()>& meanwhile = {}) {
    DbQuery& q = data->Q(e.dataSet);
    // The shared query is closed and opened again so that the editor starts from what is stored
    // now and not from rows read by an earlier run.
    q.Close();
    CustomOpenQuery(q);
    ASSERT_TRUE(q.Locate("ID", e.id));
    if (e.editedFirst) q.Edit();
    plat::DbGrid grid;
    grid.setDataSource(&q);
    // The dialog is modal and blocks its caller, so the typing is handed over as the first
    // function and runs while the second one is still waiting inside OpenForm().
    WithModal(
        [&](QDialog* d) {
          auto* edit = d->findChild<QLineEdit*>(e.edit);
          ASSERT_NE(edit, nullptr);
          TypeOver(edit, typed);
          // The keys are sent straight to the field, which does not end its editing, so the signal
          // is emitted by hand. The row piece recalculates its figures on it.
          emit edit->editingFinished();
          // The order matters: the editor has already read the row and OK has not been pressed, so
          // a change committed here falls exactly between reading and saving.
          if (meanwhile) meanwhile();
          d->findChild<QPushButton*>("Button2")->click();
        },
        [&] { OpenForm(e.make, &grid, nullptr); });
  }
};

TEST_F(LandOwnersTest, ASavedEditChangesExactlyItsRow) {
  for (const Editor& e : Editors()) {
    SCOPED_TRACE(e.name);
    const QStringList before = Committed(e.table);
    TypeAndSave(e, e.typed);
    const QStringList changed = Changed(before, Committed(e.table));
    // A second entry would mean that the save also reached a neighbour or the other account.
    ASSERT_EQ(changed.size(), 1) << changed.join('\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith("ID=" + QString::number(e.id) + "|ACCOUNT=100|")) << changed[0].toStdString();
    // The bars on both sides make the match exact: "|PIANTE=92|" is not found in "|PIANTE=920|",
    // nor "|NOME=" inside a longer column name.
    EXPECT_TRUE(changed[0].contains("|" + QString(e.column) + "=" + e.typed + "|")) << changed[0].toStdString();
    // Comparing the joined texts with an empty string prints any unexpected message when the check
    // fails.
    EXPECT_EQ(Shown().join('\n').toStdString(), "");
  }
}

TEST_F(LandOwnersTest, AnotherUsersChangeInBetweenIsKeptAndTheEditRefused) {
  for (const Editor& e : Editors()) {
    SCOPED_TRACE(e.name);
    const QStringList before = Committed(e.table);
    // Table and column names are joined into the text because SQL parameters can stand only for
    // values; the value and the id are bound.
    const QString sql = "UPDATE " + QString(e.table) + " SET " + e.column + " = ? WHERE ACCOUNT = 100 AND ID = ?";
    // The change goes through the other connection, so the editor's own query does not learn of it
    // before saving.
    TypeAndSave(e, e.typedMeanwhile, [&] { Exec(other(), sql, {e.otherStored, e.id}); });
    // The expected message comes from the same RowChanged::Text() the owner uses, so rewording it
    // does not break the test.
    EXPECT_EQ(Shown().join('\n').toStdString(),
              plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving).toStdString());
    // Only the other user's change stands.
    const QStringList changed = Changed(before, Committed(e.table));
    ASSERT_EQ(changed.size(), 1) << changed.join('\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith("ID=" + QString::number(e.id) + "|ACCOUNT=100|")) << changed[0].toStdString();
    // The surviving value must be the other user's. Together with the single changed row it shows
    // that the refused edit left nothing behind, not even partly.
    EXPECT_TRUE(changed[0].contains("|" + QString(e.column) + "=" + e.otherStored + "|")) << changed[0].toStdString();
    // The refusal message is removed, so the next editor is judged only by its own.
    msgs.clear();
  }
}

}  // namespace
