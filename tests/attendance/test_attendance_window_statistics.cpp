// The statistics and prints tab of both attendance windows: the print box's
// operator pickers and the hours chart's axes.
#include "AttendanceWindowFixture.h"

using namespace attendance_window_test;

namespace {

TEST_F(AttendanceWindowTest, PrintBoxPickersNarrowTheOperatorsByContractExpiryAndType) {
  // Contract expiry differs from the end of employment on purpose: the pickers read the former.
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ?, NOME = 'Mario' WHERE ID = 1", {kDay.addDays(-1)});
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 3", {kDay});
  TfrmMainRisorseUmane w;
  w.findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(0);
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  auto* dove = C<QComboBox>(&w, "cbAziendaDoveOP");
  auto* lavo = C<QComboBox>(&w, "cbTipoLavoOP");
  auto pick = [](QComboBox* cb, int id) {
    cb->setCurrentIndex(std::max(0, cb->findData(id)));
    emit cb->activated(cb->currentIndex());
  };
  struct Case {
    const char* state;
    int company;      // upper filter
    const char* type; // upper filter
    QComboBox* picker;
    QStringList operators;
  };
  const Case cases[] = {
      {"rbAttiviOPE", 0, "", dove, {"BIANCHI", "NERI"}},  // expiry today or unset; NERI's ended job does not count
      {"rbNonAttiviOPE", 0, "", lavo, {"ROSSI"}},
      {"rbTuttiOPE", 0, "", dove, {"BIANCHI", "NERI", "ROSSI"}},
      {"rbTuttiOPE", 0, "DIP", dove, {}},  // exactly the type, not a part of it
      {"rbTuttiOPE", 0, "DIP DETERMINATO", lavo, {"ROSSI"}},
      {"rbTuttiOPE", 30, "", dove, {}},
      {"rbTuttiOPE", 3, "", lavo, {"BIANCHI", "NERI", "ROSSI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.type + " " + std::to_string(c.company));
    C<QRadioButton>(&w, c.state)->setChecked(true);
    pick(C<QComboBox>(&w, "cbFilterByAziendaOPE"), c.company);
    C<QComboBox>(&w, "cbTipoOPE")->setEditText(c.type);
    pick(c.picker, c.picker == dove ? 3 : 110);
    EXPECT_EQ(Column(g, 0), c.operators);
  }
  // The upper filters take over again at their next change.
  C<QComboBox>(&w, "cbTipoOPE")->setEditText("");
  C<QRadioButton>(&w, "rbAttiviOPE")->setChecked(true);
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));

  // lbOP and lbAZ: the current operator, or everyone when ticked.
  auto* lbOP = C<QLabel>(&w, "lbOP");
  auto* lbAZ = C<QLabel>(&w, "lbAZ");
  ASSERT_TRUE(SelectRow(g, "ROSSI"));
  EXPECT_EQ(lbOP->text(), "MARIO");
  EXPECT_EQ(lbAZ->text(), "CASA");
  auto* tutti = C<QCheckBox>(&w, "cbTuttiOperatori");
  auto* tutte = C<QCheckBox>(&w, "cbTutteAziende");
  tutti->click();
  tutte->click();
  EXPECT_EQ(lbOP->text(), "TUTTI");
  EXPECT_EQ(lbAZ->text(), "TUTTE");
  tutti->click();
  tutte->click();
  EXPECT_EQ(lbOP->text(), "MARIO");
  EXPECT_EQ(lbAZ->text(), "CASA");
  // No operators left: the labels keep their last text.
  pick(C<QComboBox>(&w, "cbFilterByAziendaOPE"), 30);
  EXPECT_EQ(g->rowCount(), 0);
  EXPECT_EQ(lbOP->text(), "MARIO");
  // The list's buttons are its navigator.
  EXPECT_NE(C<QWidget>(&w, "DBNavOperatori")->findChild<QPushButton*>("btElimina"), nullptr);

  TfrmTerzisti t;
  t.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
  EXPECT_EQ(t.findChild<QLabel*>("lbAZ"), nullptr);
  ASSERT_TRUE(SelectRow(C<QTableWidget>(&t, "DBGAziende"), "TERZOAPP"));
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TERZOAPP");
  auto* tutteTerzi = C<QCheckBox>(&t, "cbTuttiOperatori");
  tutteTerzi->click();
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TUTTI");
  tutteTerzi->click();
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TERZOAPP");
}

// 1304 € and a few hours on one euro axis: the hours' bar would not show.
TEST_F(AttendanceWindowTest, HoursTotalHasItsOwnAxisBesideTheEuroAmounts) {
  Exec(main(), "UPDATE ORE_OPERATORI SET COSTO_GG_ALL_TOT = 1304, RETRIBUZIONE_GG_ALL_TOT = 848,"
               " ORE_GIORNO_ALL_TOT_DT = '08:00' WHERE ID = 500");
  TfrmMainRisorseUmane w;
  w.calcolaTotMese();
  auto* view = C<QChartView>(&w, "dbcTotali");
  QHash<QString, QValueAxis*> axisOf;
  QHash<QString, double> valueOf;
  for (QAbstractSeries* s : view->chart()->series())
    for (QBarSet* set : static_cast<QAbstractBarSeries*>(s)->barSets())
      for (QAbstractAxis* a : s->attachedAxes())
        if (auto* v = qobject_cast<QValueAxis*>(a)) {
          axisOf.insert(set->label(), v);
          for (int i = 0; i < set->count(); ++i) valueOf[set->label()] += set->at(i);
        }
  ASSERT_EQ(axisOf.keys().size(), 3);
  EXPECT_DOUBLE_EQ(valueOf["COSTO"], 1304);
  EXPECT_EQ(axisOf["COSTO"], axisOf["RETRIBUZIONE"]);
  EXPECT_NE(axisOf["ORE"], axisOf["COSTO"]);
  for (const QString& name : axisOf.keys()) {
    EXPECT_LE(valueOf[name], axisOf[name]->max()) << name.toStdString();
    EXPECT_GE(valueOf[name], axisOf[name]->min()) << name.toStdString();
  }
  EXPECT_GT(valueOf["ORE"], (axisOf["ORE"]->max() - axisOf["ORE"]->min()) / 10) << "a bar that shows";
}

}  // namespace
