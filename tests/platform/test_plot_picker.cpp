// The estates-and-plots picker: its "all" and "none" choices, the buffer
// choice it signals and shows, and where its count stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "PlotPicker.h"
#include "Widgets.h"

namespace {

using plat::CheckListBox;
using plat::PlotPicker;

// Finds a radio button by its object name, so the tests can click it as a person would and watch
// the picker's signals through spies. A wrong name is reported but still returns null, and the
// callers use the pointer at once.
QRadioButton* Radio(PlotPicker& p, const char* name) {
  auto* rb = p.findChild<QRadioButton*>(name);
  EXPECT_NE(rb, nullptr) << name;
  return rb;
}

TEST(PlotPicker, AllAndNoneTickTheListsAndSaySo) {
  PlotPicker p;
  p.estateList()->Add("0001-NORD", Qt::Checked);
  p.estateList()->Add("0002-SUD");
  p.plotList()->Add("0011-AP11", Qt::Checked);
  p.plotList()->Add("0012-AP12 *B* ", Qt::Checked);
  // Disabled while ticked, so the checks below can tell whether "none" touches it.
  p.plotList()->setItemEnabled(0, false);  // left out by the buffer choice
  p.setBufferMode("BUFFER");
  QSignalSpy estates(&p, &PlotPicker::estatesTicked), plots(&p, &PlotPicker::plotsTicked),
      buffer(&p, &PlotPicker::bufferChosen);

  Radio(p, "rbPodereN")->click();
  EXPECT_EQ(p.estates(), QList<int>{});
  Radio(p, "rbPodereT")->click();
  // The numbers come from the start of the row texts: "0001-NORD" gives 1 and "0002-SUD" gives 2.
  EXPECT_EQ(p.estates(), (QList<int>{1, 2}));
  // One signal for each click, not one for each row changed.
  EXPECT_EQ(estates.count(), 2);
  EXPECT_TRUE(Radio(p, "rbPodereT")->isChecked());

  // "None" leaves a disabled plot as it is; "all" hands over to the buffer choice in use.
  Radio(p, "rbAppezzaN")->click();
  EXPECT_EQ(p.plots(), QList<int>{11});
  EXPECT_EQ(plots.count(), 1);
  Radio(p, "rbAppezzaT")->click();
  EXPECT_EQ(p.plots(), (QList<int>{11, 12}));
  // Must be an ASSERT, because takeFirst() on an empty spy is not allowed.
  ASSERT_EQ(buffer.count(), 1);
  EXPECT_EQ(buffer.takeFirst().at(0).toString(), "BUFFER");
  // Still the one signal from "none": with radios, "all" emits bufferChosen in place of
  // plotsTicked.
  EXPECT_EQ(plots.count(), 1);
}

TEST(PlotPicker, BufferChoiceSignalledAndShown) {
  PlotPicker p;
  QSignalSpy buffer(&p, &PlotPicker::bufferChosen);
  // The mode is the word signalled and the choice is what bufferChoice() returns. They differ for
  // "TUTTI", whose choice is an empty string.
  const struct {
    const char* radio;
    const char* mode;
    const char* choice;
  } cases[] = {{"rbBuffer", "BUFFER", "BUFFER"}, {"rbNoBuffer", "NO BUFFER", "NO BUFFER"}, {"rbTuttiBuffer", "TUTTI", ""}};
  EXPECT_EQ(p.bufferChoice(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    Radio(p, c.radio)->click();
    ASSERT_EQ(buffer.count(), 1);
    // Taking the signal out empties the spy, so each round, and the check after the second loop,
    // starts from zero.
    EXPECT_EQ(buffer.takeFirst().at(0).toString(), c.mode);
    EXPECT_EQ(p.bufferChoice(), c.choice);
  }
  for (const auto& c : cases) {
    p.showBufferChoice(c.mode);
    EXPECT_TRUE(Radio(p, c.radio)->isChecked()) << c.radio;
  }
  EXPECT_EQ(buffer.count(), 0);  // shown, not chosen by a person
}

TEST(PlotPicker, PlotsOfTheTickedEstatesOnly) {
  PlotPicker p;
  QList<QList<int>> asked;
  // The source only adds rows. The picker empties the list before asking, which is why "0099-OLD"
  // is gone after the first fill.
  p.setPlotSource([&](const QList<int>& estates) {
    asked << estates;
    p.plotList()->Add("0031-AP31", Qt::Checked);
  });
  p.plotList()->Add("0099-OLD");
  p.estateList()->Add("0003-EST");
  p.estateList()->Add("0004-OVEST", Qt::Checked);
  p.fillPlots();
  EXPECT_EQ(p.plotList()->Items(), QStringList{"0031-AP31"});
  p.estateList()->setChecked(1, false);
  p.fillPlots();
  EXPECT_EQ(p.plotList()->count(), 0);
  // One call, for estate 4 alone. With no estate ticked the second fill empties the list without
  // asking the source.
  EXPECT_EQ(asked, QList<QList<int>>{{4}});
}

TEST(PlotPicker, CountBesideTheCaptionOrTheBufferChoice) {
  PlotPicker p;
  auto* grid = p.findChild<QGridLayout*>("glPicker");
  ASSERT_NE(grid, nullptr);
  // Gives row, column, row span and column span, in that order.
  auto cell = [&](QWidget* w) {
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
    return QList<int>{row, column, rows, columns};
  };
  EXPECT_EQ(cell(p.countLabel()), (QList<int>{2, 3, 1, 1}));
  EXPECT_EQ(cell(p.bufferBox()), (QList<int>{4, 0, 1, 4}));
  p.setProperty("countBesideBuffer", true);
  EXPECT_EQ(cell(p.countLabel()), (QList<int>{4, 0, 1, 1}));
  // The count takes column 0 of row 4, so the buffer box starts one column later and spans two.
  EXPECT_EQ(cell(p.bufferBox()), (QList<int>{4, 1, 1, 2}));
  EXPECT_EQ(cell(p.plotList()), (QList<int>{3, 0, 1, 3}));
  // The first placement is switched off before the second is switched on, so only one is in force.
  p.setProperty("countBesideBuffer", false);
  p.setProperty("countBelowBuffer", true);
  EXPECT_EQ(cell(p.countLabel()), (QList<int>{5, 0, 1, 1}));
  EXPECT_EQ(cell(p.bufferBox()), (QList<int>{4, 0, 1, 3}));
  EXPECT_EQ(cell(p.plotList()), (QList<int>{3, 0, 1, 3}));
}

// Push buttons in the radios' places: "none" of the estates stays pressed
// until the estates change; "all" of the plots ticks every one, the buffer
// choice as it stands, and only counts.
TEST(PlotPicker, AllNoneButtonsInsteadOfRadios) {
  PlotPicker p;
  p.setProperty("allNoneButtons", true);
  // isVisible() is true only once the parent is shown too, so the checks on the buttons need this.
  p.show();
  auto* grid = p.findChild<QGridLayout*>("glPicker");
  auto button = [&](const char* name) {
    auto* b = p.findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  const struct {
    const char* button;
    const char* radio;
    int row, column;
  } places[] = {{"btTPoderi", "rbPodereT", 0, 1}, {"btNPoderi", "rbPodereN", 0, 2},
                {"btTAppezza", "rbAppezzaT", 2, 1}, {"btNAppezza", "rbAppezzaN", 2, 2}};
  for (const auto& c : places) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(grid->itemAtPosition(c.row, c.column)->widget(), button(c.button));
    EXPECT_TRUE(button(c.button)->isVisible());
    EXPECT_FALSE(Radio(p, c.radio)->isVisible());
  }

  p.estateList()->Add("0001-NORD", Qt::Checked);
  p.estateList()->Add("0002-SUD", Qt::Checked);
  // Unticked and about to be disabled, so that "all" ticking it further down can be seen.
  p.plotList()->Add("0011-AP11");
  p.plotList()->Add("0012-AP12 *B* ", Qt::Checked);
  p.plotList()->setItemEnabled(0, false);  // left out by the buffer choice
  p.setBufferMode("BUFFER");
  QSignalSpy estates(&p, &PlotPicker::estatesTicked), plots(&p, &PlotPicker::plotsTicked),
      buffer(&p, &PlotPicker::bufferChosen);

  QPushButton* none = button("btNPoderi");
  none->click();
  EXPECT_EQ(p.estates(), QList<int>{});
  EXPECT_TRUE(none->isChecked());
  p.estateList()->setChecked(1, true);
  // Emitted by hand to stand for a person's click on the row; this is what releases "none".
  emit p.estateList()->clickCheck(1);
  EXPECT_FALSE(none->isChecked());
  none->click();
  button("btTPoderi")->click();
  EXPECT_EQ(p.estates(), (QList<int>{1, 2}));
  EXPECT_FALSE(none->isChecked());
  none->click();
  p.estateList()->clear();
  EXPECT_FALSE(none->isChecked());
  // Three clicks on "none", one on "all" and one row click make five; clearing the list releases
  // the button but adds no signal.
  EXPECT_EQ(estates.count(), 5);

  button("btTAppezza")->click();
  // Plot 11 is ticked although disabled. These buttons do not hand over to the buffer choice,
  // hence no bufferChosen at the end.
  EXPECT_EQ(p.plots(), (QList<int>{11, 12}));
  EXPECT_EQ(p.countLabel()->text(), "2");
  button("btNAppezza")->click();
  EXPECT_EQ(p.plots(), QList<int>{11});  // disabled: kept as it is
  EXPECT_EQ(p.countLabel()->text(), "1");
  EXPECT_EQ(plots.count(), 2);
  EXPECT_EQ(buffer.count(), 0);
}

}  // namespace
