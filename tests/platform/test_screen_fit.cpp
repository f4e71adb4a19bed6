// Windows on the test run's screen (1600x1000, and 1366x768 for the suites
// named "...Screen"): where they open, rows that continue on a further line,
// forms that scroll. Sizes are taken from the screen, so each case holds on both.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "FlowLayout.h"
#include "ScreenFit.h"
#include "Widgets.h"

namespace {

QRect Area(const QWidget* w) { return plat::ScreenArea(w); }

// The most a window's own area may be: the free area less its frame.
QSize Room(const QWidget* w) { return Area(w).size().shrunkBy(plat::FrameOf(w)); }

// Where a person sees a control of its window.
QRect InWindow(const QWidget* c) { return {c->mapTo(c->window(), QPoint(0, 0)), c->size()}; }

void Show(QWidget* w) {
  w->show();
  QCoreApplication::processEvents();
}

struct Placement {
  const char* what;
  std::function<void(QWidget* parent, QWidget* w)> before;  // before w is shown
  std::function<QString(QWidget* parent, QWidget* w)> fault;  // what is wrong once it is, or ""
};

QString Inside(QWidget* w) {
  return Area(w).contains(w->frameGeometry()) ? QString()
                                              : QString("cornice %1,%2 %3x%4 fuori dallo schermo")
                                                    .arg(w->frameGeometry().x())
                                                    .arg(w->frameGeometry().y())
                                                    .arg(w->frameGeometry().width())
                                                    .arg(w->frameGeometry().height());
}

// Centred as the frame was reckoned before the window manager drew it: a
// title bar at least, which the test's screen may draw thinner.
QString Centred(const QPoint& centre, QWidget* w) {
  const QPoint d = w->frameGeometry().center() - centre;
  return std::abs(d.x()) <= 2 && std::abs(d.y()) <= plat::kTitleBarHeight / 2 + 2 ? Inside(w)
                                                       : QString("centro spostato di %1,%2").arg(d.x()).arg(d.y());
}

TEST(FitToTheScreen, EveryWindowOpensWholeInsideTheScreensFreeArea) {
  const Placement cases[] = {
      {"larger than the screen: as large as the room, centred",
       [](QWidget*, QWidget* w) { w->resize(Area(w).size() + QSize(300, 300)); },
       [](QWidget*, QWidget* w) {
         return w->size() == Room(w) ? Centred(Area(w).center(), w) : QString("misura %1x%2").arg(w->width()).arg(w->height());
       }},
      {"small and placed by nobody: centred on the screen", [](QWidget*, QWidget* w) { w->resize(400, 300); },
       [](QWidget*, QWidget* w) { return w->size() == QSize(400, 300) ? Centred(Area(w).center(), w) : "misura cambiata"; }},
      {"taller than the screen at its minimum: its title bar stays on the screen",
       [](QWidget*, QWidget* w) { w->setMinimumHeight(Area(w).height() + 100); },
       [](QWidget*, QWidget* w) {
         return w->frameGeometry().top() == Area(w).top() ? QString() : QString("cornice a y=%1").arg(w->frameGeometry().top());
       }},
      {"placed by the program inside the screen: stays there",
       [](QWidget*, QWidget* w) {
         w->resize(400, 300);
         w->move(Area(w).topLeft() + QPoint(50, 60));
       },
       [](QWidget*, QWidget* w) {
         return w->frameGeometry().topLeft() == Area(w).topLeft() + QPoint(50, 60) ? QString() : "spostata";
       }},
      {"placed by the program above the screen: brought inside",
       [](QWidget*, QWidget* w) {
         w->resize(400, 300);
         w->move(Area(w).left() + 50, Area(w).top() - 200);
       },
       [](QWidget*, QWidget* w) { return Inside(w); }},
      {"a dialog: centred on its window",
       [](QWidget* parent, QWidget* w) {
         parent->resize(500, 400);
         parent->move(Area(parent).topLeft() + QPoint(20, 40));
         Show(parent);
         w->setParent(parent, Qt::Dialog);
         w->resize(200, 100);
       },
       [](QWidget* parent, QWidget* w) { return Centred(parent->frameGeometry().center(), w); }},
      {"a dialog of a window near the screen's corner: inside the screen",
       [](QWidget* parent, QWidget* w) {
         parent->resize(300, 200);
         parent->move(Area(parent).topLeft());
         Show(parent);
         w->setParent(parent, Qt::Dialog);
         w->resize(700, 600);
       },
       [](QWidget*, QWidget* w) { return Inside(w); }},
      {"grown by the program once shown: back to the room",
       [](QWidget*, QWidget* w) {
         w->resize(400, 300);
         Show(w);
         w->resize(Area(w).size() + QSize(200, 200));
       },
       [](QWidget*, QWidget* w) { return w->size() == Room(w) ? Inside(w) : QString("misura %1x%2").arg(w->width()).arg(w->height()); }},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    auto* w = new QWidget;
    c.before(&parent, w);
    Show(w);
    EXPECT_EQ(c.fault(&parent, w).toStdString(), "");
    if (!w->parent()) delete w;
  }
}

// A row of four filters and a button, the row continuing on further lines.
QWidget* FilterRow(QBoxLayout** row) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  *row = new QHBoxLayout;
  l->addLayout(*row);
  for (const char* name : {"Azienda", "Coltura", "Prodotto", "Operatore"}) {
    auto* label = new QLabel(name, w);
    label->setObjectName(QString("lb") + name);
    auto* cb = new QComboBox(w);
    cb->setObjectName(QString("cb") + name);
    cb->setMinimumWidth(200);
    (*row)->addWidget(label);
    (*row)->addWidget(cb);
  }
  auto* reset = new QPushButton("RESET FILTRO", w);
  reset->setObjectName("btReset");
  (*row)->addWidget(reset);
  (*row)->addStretch();
  l->addStretch();
  return w;
}

TEST(RowsOnASmallScreen, ARowOfFiltersStaysOneLineWhereItFitsAndWrapsWhereNot) {
  QBoxLayout* row = nullptr;
  std::unique_ptr<QWidget> w(FilterRow(&row));
  plat::WrapRow(row);
  Show(w.get());
  const QStringList names = {"Azienda", "Coltura", "Prodotto", "Operatore"};
  // The widest filter, not the whole row, is how narrow the window may be.
  EXPECT_LT(w->minimumSizeHint().width(), 400);
  struct Width {
    int width;
    bool wraps;
  };
  for (const Width& c : {Width{std::min(1300, Room(w.get()).width()), false}, Width{520, true}}) {
    SCOPED_TRACE(c.width);
    w->resize(c.width, 300);
    QCoreApplication::processEvents();
    QSet<int> tops;
    for (const QString& n : names) {
      const QRect label = InWindow(w->findChild<QLabel*>("lb" + n)), combo = InWindow(w->findChild<QComboBox*>("cb" + n));
      // On the combo's line, just before it.
      EXPECT_EQ(label.center().y(), combo.center().y()) << n.toStdString();
      EXPECT_LT(label.right(), combo.left()) << n.toStdString();
      EXPECT_LE(combo.right(), w->width()) << n.toStdString();
      tops << combo.top();
    }
    const QRect reset = InWindow(w->findChild<QPushButton*>("btReset"));
    EXPECT_LE(reset.right(), w->width());
    tops << reset.top();
    EXPECT_EQ(tops.size() > 1, c.wraps);
  }
}

// A date on the row's short last line keeps its own width instead of taking
// the whole line.
TEST(RowsOnASmallScreen, ADateOnAShortLineKeepsItsWidth) {
  QBoxLayout* row = nullptr;
  std::unique_ptr<QWidget> w(FilterRow(&row));
  auto* label = new QLabel("A Data", w.get());
  auto* date = new QDateEdit(w.get());
  row->insertWidget(row->count() - 1, label);
  row->insertWidget(row->count() - 1, date);
  plat::WrapRow(row);
  Show(w.get());
  w->resize(520, 300);
  QCoreApplication::processEvents();
  EXPECT_GT(InWindow(date).top(), InWindow(w->findChild<QComboBox*>("cbAzienda")).top());
  EXPECT_LE(date->width(), date->sizeHint().width());
}

TEST(RowsOnASmallScreen, TitlesStayOverTheirControlsWhenAGridWraps) {
  QWidget w;
  auto* l = new QVBoxLayout(&w);
  auto* grid = new QGridLayout;
  l->addLayout(grid);
  const QStringList names = {"Anno", "Disciplinare", "Azienda"};
  for (int c = 0; c < names.size(); ++c) {
    grid->addWidget(new QLabel(names[c], &w), 0, c);
    auto* cb = new QComboBox(&w);
    cb->setObjectName("cb" + names[c]);
    cb->setMinimumWidth(250);
    grid->addWidget(cb, 1, c);
  }
  plat::WrapColumns(grid);
  Show(&w);
  w.resize(300, 400);
  QCoreApplication::processEvents();
  int lastTop = -1;
  for (const QString& n : names) {
    const QRect cb = InWindow(w.findChild<QComboBox*>("cb" + n));
    const QLabel* title = nullptr;
    for (const QLabel* t : w.findChildren<QLabel*>())
      if (t->text() == n) title = t;
    ASSERT_NE(title, nullptr);
    EXPECT_LE(InWindow(title).bottom(), cb.top()) << n.toStdString();
    EXPECT_EQ(InWindow(title).left(), cb.left()) << n.toStdString();
    EXPECT_GT(cb.top(), lastTop) << n.toStdString();  // one column to a line
    lastTop = cb.top();
  }
}

TEST(FormsOnASmallScreen, ATallFormScrollsWithItsButtonsInViewAndAShortOneOpensWhole) {
  struct Case {
    const char* what;
    int extra;  // the form's height beyond the room
    bool scrolls;
  };
  for (const Case& c : {Case{"taller than the screen", 200, true}, Case{"short", -400, false}}) {
    SCOPED_TRACE(c.what);
    QDialog d;
    d.setObjectName("frmProva");
    auto* l = new QVBoxLayout(&d);
    auto* form = new QLabel("MODULO", &d);
    form->setMinimumSize(600, Room(&d).height() + c.extra);
    l->addWidget(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("Conferma", &d);
    buttons->addWidget(ok);
    buttons->addWidget(new QPushButton("Annulla", &d));
    l->addLayout(buttons);
    QScrollArea* area = plat::ScrollForm(&d, {buttons});
    Show(&d);
    EXPECT_LE(d.height(), Room(&d).height());
    EXPECT_TRUE(QRect(QPoint(0, 0), d.size()).contains(InWindow(ok)));
    EXPECT_FALSE(area->isAncestorOf(ok));
    EXPECT_TRUE(area->isAncestorOf(form));
    EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
    // Where the screen has room the whole form shows.
    if (!c.scrolls) { EXPECT_GE(form->height(), form->minimumHeight()); }
  }
}

}  // namespace

namespace {

// A window that reads its list as it shows, as the program's windows do.
class ReadsAsItShows : public QDialog {
 public:
  QStringList names;

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (auto* list = findChild<QComboBox*>(); list && list->count() == 0 && !names.isEmpty()) {
      list->addItems(names);
      plat::FitToFilledRows(this);
    }
  }
};

int FieldWidth(const QComboBox* cb) {
  QStyleOptionComboBox opt;
  opt.initFrom(cb);
  return cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb).width();
}

}  // namespace

// A steady list asks for its widest name while its least width stays its
// own: where the screen has room its window opens wide enough for the name,
// whether the list was read before the window showed or as it showed; once
// in sight, a longer name read later moves nothing.
TEST(ListsByTheirNames, AWindowWithRoomOpensWideEnoughForTheWidestNameAndKeepsItsListsSteady) {
  plat::InstallComboBound(qApp);
  plat::InstallScreenFit(qApp);
  const QStringList names = {"TUTTI", "CONSORZIO AGRARIO DELLE COLLINE SCRL"};
  for (const bool asItShows : {false, true}) {
    SCOPED_TRACE(asItShows ? "read as the window shows" : "read before it shows");
    ReadsAsItShows d;
    auto* l = new QHBoxLayout(&d);
    l->addWidget(new QLabel("Fornitore", &d));
    auto* list = new QComboBox(&d);
    l->addWidget(list);
    l->addWidget(new QLineEdit(&d));
    plat::SteadyCombos({list}, 10);
    if (asItShows)
      d.names = names;
    else
      list->addItems(names);
    Show(&d);
    QCoreApplication::processEvents();
    const int widest = list->fontMetrics().horizontalAdvance(names.last());
    EXPECT_GE(FieldWidth(list) - 2, widest) << d.width();
    EXPECT_LT(list->minimumWidth(), widest);
    EXPECT_LE(d.width(), Room(&d).width());
    const QRect before = InWindow(list);
    list->addItem(names.last() + " E FIGLI DI MONTALCINO");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(InWindow(list), before);
  }
}
