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
  e->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &press);
  }
}

class LandOwnersTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + b, .account = account, .code = "AZ0001", .name = "AZ",
                                      .shortName = "AZ", .kind = "PROPRIA"});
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
    int id;
    const char* edit;  // where the person types the new name
    const char* column;
    std::function<QDialog*(QWidget*)> make;
  };

  static std::vector<Editor> Editors() {
    return {
        {"estate", "PODERE", "SQLPodere", 2, "eDescrizione", "NOME", [](QWidget* o) { return new TfrmPodere(o); }},
    };
  }

  // The row located in the editor's list, its name typed and OK pressed.
  void TypeAndSave(const Editor& e, const QString& typed, const std::function<void()>& meanwhile = {}) {
    DbQuery& q = data->Q(e.dataSet);
    q.Close();
    CustomOpenQuery(q);
    ASSERT_TRUE(q.Locate("ID", e.id));
    plat::DbGrid grid;
    grid.setDataSource(&q);
    WithModal(
        [&](QDialog* d) {
          auto* edit = d->findChild<QLineEdit*>(e.edit);
          ASSERT_NE(edit, nullptr);
          TypeOver(edit, typed);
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
    TypeAndSave(e, "NUOVO NOME");
    const QStringList changed = Changed(before, Committed(e.table));
    ASSERT_EQ(changed.size(), 1) << changed.join('\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith("ID=" + QString::number(e.id) + "|ACCOUNT=100|")) << changed[0].toStdString();
    EXPECT_TRUE(changed[0].contains("|" + QString(e.column) + "=NUOVO NOME|")) << changed[0].toStdString();
    EXPECT_EQ(Shown().filter("Errore").join('\n').toStdString(), "");
  }
}

TEST_F(LandOwnersTest, AnotherUsersChangeInBetweenIsKeptAndTheEditRefused) {
  for (const Editor& e : Editors()) {
    SCOPED_TRACE(e.name);
    const QString sql = "UPDATE " + QString(e.table) + " SET " + e.column + " = 'ALTRO UTENTE' WHERE ID = ?";
    TypeAndSave(e, "MIO NOME", [&] { Exec(other(), sql, {e.id}); });
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().toStdString(),
              plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving).toStdString());
    EXPECT_EQ(Scalar(other(), "SELECT " + QString(e.column) + " FROM " + e.table + " WHERE ACCOUNT = 100 AND ID = ?",
                     {e.id})
                  .toString(),
              "ALTRO UTENTE");
    EXPECT_EQ(Scalar(other(), "SELECT COUNT(*) FROM " + QString(e.table) + " WHERE ACCOUNT = 200 AND " + e.column +
                                  " IN ('MIO NOME', 'ALTRO UTENTE')")
                  .toInt(),
              0);
    msgs.clear();
  }
}

}  // namespace
