// The layout of both attendance windows on screen: column titles at the
// minimum size, shared column widths, icons under the mouse, fitting the screen.
#include "AttendanceWindowFixture.h"

using namespace attendance_window_test;

namespace {

// Squeezed to its minimum, the window's grids keep every column title whole.
TEST_F(AttendanceWindowTest, AtMinimumSizeTheGridsKeepTheirColumnTitlesWhole) {
  FormSize = Qt::WindowNoState;
  TfrmMainRisorseUmane w;
  w.show();
  QApplication::processEvents();
  struct Case {
    const char* tab;
    const char* grid;
  };
  for (const Case& c : {Case{"tsOperatori", "DBGOperatori"}, Case{"TabSheet2", "dbgEventi"}}) {
    SCOPED_TRACE(c.grid);
    w.resize(1500, 800);
    C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, c.tab));
    QApplication::processEvents();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    auto* g = C<QTableView>(&w, c.grid);
    ASSERT_TRUE(g->isVisible());
    const QHeaderView* h = g->horizontalHeader();
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int col = 0; col < g->model()->columnCount(); ++col) {
      const QString title = g->model()->headerData(col, Qt::Horizontal).toString();
      if (g->isColumnHidden(col) || title.isEmpty()) continue;
      EXPECT_GE(h->sectionSize(col), h->fontMetrics().horizontalAdvance(title) + margin) << title.toStdString();
    }
  }
}

TEST_F(AttendanceWindowTest, GridColumnsFollowTheWindowWidthAndTheStateIsShared) {
  FormSize = Qt::WindowNoState;
  TfrmMainRisorseUmane w;
  // The filters continue on a further line on a narrow window: from a width
  // where the events grid's columns are wider than their titles.
  const int base = std::max(w.minimumSizeHint().width(), 1250);
  // Shown first: a window opens as wide as its rows ask where the screen has room.
  w.show();
  w.resize(base, 700);
  QApplication::processEvents();
  auto* g = C<QTableView>(&w, "dbg1");
  const int before = g->width();
  QList<int> widths;
  for (int c = 0; c < g->model()->columnCount(); ++c) widths << g->columnWidth(c);
  // A change of a few pixels leaves the columns as they are.
  w.resize(base + 3, 700);
  QApplication::processEvents();
  EXPECT_EQ(g->columnWidth(0), widths[0]);
  w.resize(base + 600, 700);
  QApplication::processEvents();
  const int after = g->width();
  ASSERT_GT(after - before, 5);
  for (int c = 0; c < g->model()->columnCount(); ++c)
    EXPECT_EQ(g->columnWidth(c), g->isColumnHidden(c) ? widths[c] : int(std::nearbyint(double(widths[c]) * after / before)))
        << c;
  // The events grid, first shown after the window, follows the later resizes too.
  auto* ev = C<QTableView>(&w, "dbgEventi");
  const int evCol = ev->columnWidth(1);
  C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, "TabSheet2"));
  QApplication::processEvents();
  const int evBefore = ev->width();
  w.resize(base + 200, 700);
  QApplication::processEvents();
  EXPECT_EQ(ev->columnWidth(1), int(std::nearbyint(double(evCol) * ev->width() / evBefore)));
  // The window state is shared with the next window.
  w.showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(w.isMaximized());
  EXPECT_EQ(FormSize, Qt::WindowMaximized);
  {
    TfrmTerzisti t;
    EXPECT_TRUE(t.windowState() & Qt::WindowMaximized);
  }
  w.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(FormSize, Qt::WindowNoState);
}

TEST_F(AttendanceWindowTest, IconsChangePictureUnderTheMouse) {
  TfrmMainRisorseUmane w;
  TfrmTerzisti t;
  struct Icon {
    QWidget* window;
    const char* name;
    const char* prefix;
  };
  for (const Icon& i : {Icon{&w, "imgResetOPE", "116_"}, Icon{&w, "imgResetInOut", "116_"},
                        Icon{&w, "imgResetTIM", "116_"}, Icon{&w, "imgRefreshTRAPP", "118_"},
                        Icon{&w, "imgStampa", "Stampa_"}, Icon{&w, "imgStampaInOut", "Stampa_"},
                        Icon{&w, "imgEXC", "EXC_"}, Icon{&w, "imgEXCInOut", "EXC_"}, Icon{&t, "imgResetTA", "116_"},
                        Icon{&t, "imgRefreshTRAPP", "118_"}, Icon{&t, "imgStampa", "Stampa_"}}) {
    auto* b = C<QToolButton>(i.window, i.name);
    ASSERT_NE(b, nullptr);
    auto picture = [b] { return QFileInfo(b->property("pictureFile").toString()).fileName(); };
    EXPECT_EQ(picture(), i.prefix + StileIcone + ".png") << i.name;
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(picture(), i.prefix + StileIconeSEL + ".png") << i.name;
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(picture(), i.prefix + StileIcone + ".png") << i.name;
  }
  EXPECT_EQ(t.findChild<QToolButton*>("imgEXC"), nullptr);
}

// The screen is 1600 x 1000: the windows open within it and fit it, with every
// button and chart of every tab in view.
TEST_F(AttendanceWindowTest, WindowsFitA1600PixelScreenWithEveryControlInView) {
  for (bool employees : {true, false}) {
    std::unique_ptr<TfrmAttendance> w(employees ? static_cast<TfrmAttendance*>(new TfrmMainRisorseUmane)
                                                : static_cast<TfrmAttendance*>(new TfrmTerzisti));
    EXPECT_LE(w->minimumSizeHint().width(), 1600) << employees;
    EXPECT_LE(w->minimumSizeHint().height(), 1000) << employees;
    // As it opens, before anyone resizes it.
    w->show();
    QApplication::processEvents();
    EXPECT_LE(w->width(), 1600) << employees;
    EXPECT_LE(w->height(), 1000) << employees;
    w->resize(1600, 1000);
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      EXPECT_LE(w->width(), 1600) << employees << " " << tabs->tabText(i).toStdString();
      QList<QWidget*> controls;
      for (QAbstractButton* b : tabs->widget(i)->findChildren<QAbstractButton*>()) controls << b;
      for (QChartView* c : tabs->widget(i)->findChildren<QChartView*>()) controls << c;
      for (QWidget* c : controls) {
        if (!c->isVisible()) continue;
        const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << employees << " " << tabs->tabText(i).toStdString() << " "
                                           << c->objectName().toStdString();
      }
    }
  }
}

}  // namespace
