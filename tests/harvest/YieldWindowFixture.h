/*
 * Prepares the yield tabs' tests: the yield queries are registered, the stored disciplinari get
 * known yields and prices, and two plots are planted in 2020. The working directory is moved to
 * the source tree for the length of a test and put back afterwards.
 */
#pragma once
// The harvest window's yield tabs on a copied database: the fixture shared
// by their tests.
#include "DBReport.h"
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QTabWidget>
#include <QValueAxis>
#include <QLineSeries>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <tuple>

#include "ChartLook.h"
#include "Disciplinare.h"
#include "DisciplinareVAR.h"
#include "HarvestFixture.h"
#include "MainRaccolta.h"
#include "Seed.h"
#include "SeedHarvest.h"
#include "StatsPageCheck.h"
#include "RegistryEdit.h"
#include "RowCheck.h"
#include "Storage.h"
#include "YieldData.h"

namespace yield_window_test {

using harvesttest::Choose;
using harvesttest::HarvestTest;
using plat::DbQuery;
using testsupport::Exec;

class YieldWindowTest : public HarvestTest {
 protected:
  void SetUp() override {
    RegisterYieldQueries();
    HarvestTest::SetUp();
    // The working directory belongs to the whole process: without the restore in TearDown, later
    // tests would run from the source tree.
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    // No WHERE: each disciplinare row gets the same figures.
    Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_TOTALE = 120, EURO_QLE = 10, EURO_QLE_SUPERO = 5,"
                 " EURO_AVG_QLE_HA = 9, RESA_QLI_HA_TOTALE_ANNO1 = 60");
    Plot(1, 3000, 2020);
    Plot(2, 2000, 2020);
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    HarvestTest::TearDown();
  }
  // Sets the given state instead of flipping it, and signals even when nothing changed.
  static void Tick(plat::CheckListBox* clb, int i, bool on) {
    clb->setChecked(i, on);
    emit clb->clickCheck(i);
  }
  // Selects by key, not by text. Setting the index from code does not emit activated, so it is
  // emitted by hand; the ASSERT stops before an index of -1 would clear the combo.
  static void Pick(plat::DbLookupCombo* cb, int id) {
    const int i = cb->findData(id);
    ASSERT_GE(i, 0) << id;
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  QString workDir;
};

}  // namespace yield_window_test
