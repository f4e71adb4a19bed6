// The accounting lists' dark grid, in a dark and in a light style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "Contrast.h"
#include "ContaWidgets.h"
#include "DbGrid.h"
#include "ScreenCheck.h"
#include "Styles.h"

namespace {

// In a dark style the lists stand dark for their white and coloured texts;
// in a light one a dark island would stand apart from every other list, so
// the grid keeps the style's colours.
TEST(ContaGrids, DarkOnlyInADarkStyle) {
  const QString before = testsupport::ProgramStyleInForce() ? CurrentVisualStyle() : QString();
  const QString qtStyle = QApplication::style()->name();
  const QPalette qtPalette = QApplication::palette();
  const struct {
    const char* style;
    bool dark;
  } cases[] = {{"Onyx Blue", true}, {"Carbon", true}, {"Light", false}, {"Windows", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(ApplyVisualStyle(c.style));
    plat::DbGrid grid;
    conta::DarkGrid(&grid);
    const QPalette p = grid.palette();
    EXPECT_EQ(p.color(QPalette::Base).lightness() < 128, c.dark) << p.color(QPalette::Base).name().toStdString();
    if (!c.dark) { EXPECT_EQ(p.color(QPalette::Base), QApplication::palette().color(QPalette::Base)); }
    EXPECT_GE(plat::ContrastRatio(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5);
  }
  if (!before.isEmpty()) {
    ApplyVisualStyle(before);
  } else {
    if (!qtStyle.isEmpty()) QApplication::setStyle(qtStyle);
    QApplication::setPalette(qtPalette);
  }
}

}  // namespace
