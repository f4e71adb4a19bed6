// The register's detail view opens the treatment editor by name: navigator
// insert and edit, double click; its own data set never goes into editing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "RegisterWindowQueries.h"
#include "CFP.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Modules.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "SeedTreatments.h"
#include "TreatmentQueries.h"

namespace {

using testsupport::Exec;

class QdcEditorOpenTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    AccountUtente = 100;
    const QDate d = QDate::currentDate();
    // The window opens on this year up to tomorrow: on 1 January the other day is tomorrow.
    const QDate altro = d.dayOfYear() > 1 ? d.addDays(-1) : d.addDays(1);
    // Row 41 carries a FITOFARMACO and row 42 a FERTILIZZANTE, so the editor must be told FITO for
    // one and FERTI for the other. Row 43 belongs to account 200 and must stay out of the list.
    seed::AddDone(main(), 100, {{"ID", 41}, {"DATA", d}, {"DATA_QDC", d}, {"FITOFARMACO", 5}});
    seed::AddDone(main(), 100, {{"ID", 42}, {"DATA", altro}, {"DATA_QDC", altro}, {"FERTILIZZANTE", 12}});
    seed::AddDone(main(), 200, {{"ID", 43}, {"DATA", d}, {"DATA_QDC", d}, {"FITOFARMACO", 5}});
    saved = GetModuleFactory("TfrmTrattamentiProgram");
    // Stand-in editor: notes how it was opened and closes at once.
    SetModuleFactory("TfrmTrattamentiProgram", [this](QWidget* owner) -> QDialog* {
      auto* e = new QDialog(owner);
      // The factory has to return the dialog before the window can set properties on it, so they
      // are read from a zero timer, which fires once events are processed again. The reject then
      // closes the dialog without any user.
      QTimer::singleShot(0, e, [this, e] {
        opened << QStringList{e->property("daCHI").toString(), e->property("frmSTATO").toString(),
                              e->property("IDTratta").toString(), e->property("fitoFerti").toString(),
                              e->windowTitle()}
                      .join('|');
        e->reject();
      });
      return e;
    });
  }
  void TearDown() override {
    SetModuleFactory("TfrmTrattamentiProgram", saved);
    CoreTest::TearDown();
  }
  ModuleFactory saved;
  QStringList opened;
};

TEST_F(QdcEditorOpenTest, InsertEditAndDoubleClickOpenTheEditor) {
  TfrmMainQDC w;
  w.show();
  w.findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w.findChild<QWidget*>("tsTrattamenti"));
  auto* nav = w.findChild<plat::DbNavigator*>("DBNavTrattamenti");
  auto* grid = w.findChild<plat::DbGrid*>("dbgTrattamenti");
  w.findChild<QPushButton*>("btFitoDETT")->click();
  plat::DbQuery& q = *grid->dataSource();
  ASSERT_EQ(q.RecordCount(), 2);  // account 100 only
  nav->BtnClick(plat::DbNavigator::nbInsert);
  ASSERT_TRUE(q.Locate("ID", 41));
  nav->BtnClick(plat::DbNavigator::nbEdit);
  ASSERT_TRUE(q.Locate("ID", 42));
  emit grid->doubleClicked(grid->currentIndex());
  // A new treatment is opened with id -1 and an empty kind; the other two entries take id and kind
  // from the row Locate made current.
  EXPECT_EQ(opened, (QStringList{"EFFETTUATO|INSERIMENTO|-1||INSERIMENTO DA ** TRATTAMENTI **",
                                 "EFFETTUATO|MODIFICA|41|FITO|MODIFICA DA ** TRATTAMENTI **",
                                 "EFFETTUATO|MODIFICA|42|FERTI|MODIFICA DA ** TRATTAMENTI **"}));
  EXPECT_EQ(q.state(), plat::DbQuery::dsBrowse);
}

}  // namespace
