// Every style the program offers, as a person sees it: texts, fields' frames
// and chosen rows readable, a record's colours kept in their hue, lists of
// choices opening below their field.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include "Contrast.h"
#include "LegibleItems.h"
#include "ScreenCheck.h"
#include "Styles.h"

namespace {

// Puts back the look the test found: Qt's own or one of the program's.
struct KeepLook {
  const QString program = testsupport::ProgramStyleInForce() ? CurrentVisualStyle() : QString();
  const QString qt = QApplication::style()->name();
  const QPalette palette = QApplication::palette();
  ~KeepLook() {
    if (!program.isEmpty()) {
      ApplyVisualStyle(program);
      return;
    }
    if (!qt.isEmpty()) QApplication::setStyle(qt);
    QApplication::setPalette(palette);
  }
};

// The colours records ask for in the lists: a debt's red, a fertiliser's
// green, the yellow and bright green of a state, a company's red.
const QColor kRecordColours[] = {QColor("#ff0000"), QColor("#008000"), QColor(Qt::yellow), QColor("#00ff00"),
                                 QColor("#ff1111"), QColor("#800000"), QColor("#000080")};

TEST(Styles, EveryStyleReadsAtItsContrastsAndKeepsARecordsHue) {
  KeepLook keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(name));
    const QPalette p = QApplication::palette();
    const struct {
      QPalette::ColorRole text, behind;
    } pairs[] = {{QPalette::Text, QPalette::Base},          {QPalette::Text, QPalette::AlternateBase},
                 {QPalette::WindowText, QPalette::Window},  {QPalette::ButtonText, QPalette::Button},
                 {QPalette::HighlightedText, QPalette::Highlight}};
    for (const auto& pr : pairs)
      EXPECT_GE(plat::ContrastRatio(p.color(pr.text), p.color(pr.behind)), 4.5) << pr.text << " on " << pr.behind;
    for (QPalette::ColorRole behind : {QPalette::Base, QPalette::AlternateBase, QPalette::Highlight})
      for (const QColor& wanted : kRecordColours) {
        const QColor shown = plat::LegibleText(wanted, p.color(behind));
        EXPECT_GE(plat::ContrastRatio(shown, p.color(behind)), 4.5)
            << wanted.name().toStdString() << " on " << p.color(behind).name().toStdString();
        // A red stays a red: lighter or darker, never another hue.
        if (shown != QColor(Qt::white) && shown != QColor(Qt::black)) {
          EXPECT_NEAR(shown.hslHue(), wanted.hslHue(), 3) << wanted.name().toStdString() << " became "
                                                          << shown.name().toStdString();
        }
      }
  }
}

// The home's yellow cost line, the settings' yellow and orange example and
// the pale module icons are drawn for dark panels: in the light style they
// read on its white at their ratio, in the same hue; elsewhere they stay.
TEST(Styles, PanelColoursAndIconsReadInTheLightStyle) {
  KeepLook keep;
  const QColor white(Qt::white), grey("#f5f5f5");
  QImage icon(3, 1, QImage::Format_ARGB32);
  icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
  icon.setPixel(1, 0, qRgba(190, 190, 190, 255));
  icon.setPixel(2, 0, qRgba(190, 190, 190, 128));  // an anti-aliased edge
  const struct {
    QColor colour, behind;
    double ratio;
  } cases[] = {{QColor(Qt::yellow), white, 3.0}, {QColor(255, 255, 0), white, 4.5}, {QColor(255, 140, 0), white, 4.5}};
  for (const QString style : {"Light", "Onyx Blue", "Silver"}) {
    SCOPED_TRACE(style.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(style));
    const bool light = style == "Light";
    for (const auto& c : cases) {
      const QColor shown = ReadableInLight(c.colour, c.behind, c.ratio);
      if (!light) {
        EXPECT_EQ(shown, c.colour);
        continue;
      }
      EXPECT_GE(plat::ContrastRatio(shown, c.behind), c.ratio) << c.colour.name().toStdString();
      EXPECT_NEAR(shown.hslHue(), c.colour.hslHue(), 3) << shown.name().toStdString();
    }
    const QImage shown = ReadableInLight(icon, grey);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 128);
    if (light)
      EXPECT_GE(plat::ContrastRatio(QColor(shown.pixel(1, 0)), grey), 3.0);
    else
      EXPECT_EQ(shown.pixel(1, 0), icon.pixel(1, 0));
  }
}

// A small window with every kind of field and a list with a chosen row whose
// cells carry records' colours, grabbed in each style: the screen check finds
// no text, box or frame a person cannot tell from what lies behind it.
TEST(Styles, EveryFieldAndTheChosenRowReadInEveryStyle) {
  KeepLook keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(name));
    QWidget w;
    w.resize(520, 300);
    auto* edit = new QLineEdit("ROSSI", &w);
    edit->setGeometry(10, 10, 150, 26);
    auto* combo = new QComboBox(&w);
    combo->setObjectName("cbOperatore");
    combo->addItems({"MARIO ROSSI", "PAOLO GIALLI"});
    combo->setGeometry(170, 10, 160, 26);
    auto* editable = new QComboBox(&w);
    editable->setObjectName("cbLocalita");
    editable->setEditable(true);
    editable->addItems({"GREVE", "PANZANO"});
    editable->setGeometry(340, 10, 160, 26);
    auto* spin = new QSpinBox(&w);
    spin->setObjectName("seOre");
    spin->setGeometry(10, 46, 100, 26);
    auto* date = new QDateEdit(QDate(2026, 5, 4), &w);
    date->setObjectName("deDal");
    date->setGeometry(120, 46, 130, 26);
    auto* popupDate = new QDateEdit(QDate(2026, 5, 4), &w);
    popupDate->setObjectName("deAl");
    popupDate->setCalendarPopup(true);
    popupDate->setGeometry(260, 46, 130, 26);
    auto* box = new QCheckBox("ATTIVO", &w);
    box->setGeometry(400, 46, 100, 26);
    auto* grid = new QTableView(&w);
    grid->setObjectName("dbgProva");
    auto* m = new QStandardItemModel(3, int(std::size(kRecordColours)), grid);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < m->columnCount(); ++c) {
        auto* it = new QStandardItem("SALDO");
        it->setForeground(kRecordColours[c]);
        m->setItem(r, c, it);
      }
    grid->setModel(m);
    plat::MakeLegible(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setGeometry(10, 86, 500, 200);
    for (int c = 0; c < m->columnCount(); ++c) grid->setColumnWidth(c, 66);
    w.show();
    grid->selectRow(1);
    QStringList faults;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w))
      if (f.reason.contains(" poco ")) faults << f.widget + ": " + f.reason;
    EXPECT_EQ(faults.join("\n").toStdString(), "");
  }
}

// A list of choices with an entry already chosen opens below its field, in
// every style: its entries never come to lie under the pointer that opened it.
TEST(Styles, AListOfChoicesOpensBelowItsField) {
  KeepLook keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(name));
    QWidget w;
    w.resize(300, 120);
    w.move(40, 40);
    auto* combo = new QComboBox(&w);
    for (const char* n : {"LUCA BIANCHI", "PAOLO GIALLI", "MARIO ROSSI", "ANNA VERDI", "PIERO NERI"}) combo->addItem(n);
    combo->setCurrentIndex(2);
    combo->setGeometry(10, 10, 200, 26);
    w.show();
    QApplication::processEvents();
    combo->showPopup();
    QApplication::processEvents();
    const QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_GE(popup->geometry().top(), combo->mapToGlobal(combo->rect().bottomLeft()).y());
    combo->hidePopup();
  }
}

}  // namespace
