/*
 * Builds the state the delivery editor's tests start from: three plots spread over two places and
 * three estates, with the deliveries query reopened on top of them. The helpers then drive the
 * editor the way a user's hand would, by item text for combos and by tick and signal for check
 * lists. SetUp has to finish before a test makes a TfrmRaccolta.
 */
#pragma once
// The delivery editor's tests: the harvest installation with the editor opened as a person opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <functional>
#include <tuple>

#include "HarvestFixture.h"
#include "Raccolta.h"
#include "ScreenCheck.h"
#include "PaintCheck.h"
#include "Seed.h"
#include "Styles.h"
#include "Storage.h"

using harvesttest::Choose;
using harvesttest::HarvestTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

class RaccoltaEditorTest : public HarvestTest {
 protected:
  void SetUp() override {
    HarvestTest::SetUp();
    // A second place (3) with its estate and plot, and a second estate in the first place.
    seed::Add(main(), seed::Place{.id = 3, .account = 100, .name = "LUOGO TRE", .shortName = "L3"});
    seed::Add(main(), seed::Estate{.id = 9003, .account = 100, .code = "P3", .name = "PODERE TRE", .company = 9001,
        .place = 3});
    seed::Add(main(), seed::Estate{.id = 9002, .account = 100, .code = "P2", .name = "PODERE DUE", .company = 9001,
        .place = 9001});
    Plot(9001, 10000, 2015);
    Plot(9002, 2500, 2015);
    // Plot takes no estate, so the plot is created first and moved to its estate afterwards; 9003
    // changes place as well.
    Exec(main(), "UPDATE APPEZZAMENTO SET PODERE = 9002 WHERE ID = 9002");
    Plot(9003, 4000, 2015);
    Exec(main(), "UPDATE APPEZZAMENTO SET PODERE = 9003, LUOGO = 3 WHERE ID = 9003");
    // Closed before the open, so that the query is run afresh with the rows added above.
    DbQuery& r = data->Q("SQLRaccolta");
    r.Close();
    CustomOpenQuery(r);
  }
  // Matches on the four-digit prefix, so id 3 is looked for as "0003". Gives -1 when no item
  // matches; check it before using it as an index.
  static int Find(plat::CheckListBox* clb, int id) {
    for (int i = 0; i < clb->count(); ++i)
      if (clb->itemText(i).startsWith(harvest::Id4(id))) return i;
    return -1;
  }
  // The tick is flipped before the signal goes out, so a slot that reads the list finds the new
  // state.
  static void Click(plat::CheckListBox* clb, int index) {
    clb->setChecked(index, !clb->Checked(index));
    emit clb->clickCheck(index);
  }
  static QList<bool> Ticks(plat::CheckListBox* clb) {
    QList<bool> t;
    for (int i = 0; i < clb->count(); ++i) t << clb->Checked(i);
    return t;
  }
  // Owner, firms, crop and variety chosen.
  void Head(TfrmRaccolta& f) {
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(Choose(f.cbAziProprietaria, harvest::Id4(9001) + "-PROVA"));
    ASSERT_TRUE(Choose(f.cbAziCheRaccoglie, harvest::Id4(9001) + "-D0"));
    ASSERT_TRUE(Choose(f.cbDestinatarioRaccolto, harvest::Id4(9003) + "-DITTA 2"));
    ASSERT_TRUE(Choose(f.cbTipoColtura, harvest::Id4(9001) + "-VITE PROVA"));
    ASSERT_TRUE(Choose(f.cbVarietaColtura, harvest::Id4(9001) + "-PROVA N."));
    ASSERT_TRUE(Choose(f.cbDisciplinare, harvest::Id4(9001) + "- DOC PROVA 2024"));
    ASSERT_TRUE(Choose(f.cbTipoRaccolta, "MANUALE"));
  }
};


}  // namespace
