// The menus that print and utility icons open, on every tab of every module:
// a person who clicks an icon sees its menu open beside it.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "TourFixture.h"
#include "Widgets.h"

using namespace tour_test;

namespace {

// Pixels between two rectangles: 0 when they touch or overlap.
int Gap(const QRect& a, const QRect& b) {
  const int dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
  const int dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
  return std::max(dx, dy);
}

bool OpensAMenu(const QWidget* w) {
  const QString n = w->objectName();
  return (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const plat::ImageBox*>(w)) &&
         (n.startsWith("imgStampa") || n.startsWith("imgUt") || n.startsWith("imgEXC") || n == "imgMod200");
}

// Catches the first menu shown, with its place, and closes it.
struct MenuShown : QObject {
  QPointer<QMenu> menu;
  QRect place;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && !menu)
      if (auto* m = qobject_cast<QMenu*>(o); m && m->isWindow()) {
        menu = m;
        place = m->geometry();
        QTimer::singleShot(0, m, &QMenu::close);
      }
    return false;
  }
};

}  // namespace

TEST_F(Tour, EveryIconsMenuOpensAtTheIcon) {
  QStringList far, seen;
  auto tryIcons = [&](QWidget* root) {
    for (QWidget* icon : root->findChildren<QWidget*>()) {
      if (!OpensAMenu(icon) || !icon->isVisible() || !icon->isEnabled()) continue;
      const QString name = QString(icon->window()->metaObject()->className()) + "." + icon->objectName();
      if (seen.contains(name)) continue;
      auto whole = [&] {
        return icon->screen()->availableGeometry().contains(QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()));
      };
      // A window still being placed on a loaded machine: given a moment.
      QElapsedTimer placing;
      placing.start();
      while (!whole() && placing.elapsed() < 5000) QTest::qWait(20);
      // An icon the screen does not show whole has nowhere to open a menu beside it.
      if (!whole()) continue;
      auto placeNow = [&] { return QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()); };
      const QRect atClick = placeNow();
      // A menu is placed before it is shown; a tool button's menu holds the
      // click until it closes, so it is measured as it shows and closed then.
      MenuShown shown;
      qApp->installEventFilter(&shown);
      QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
      QElapsedTimer grace;
      grace.start();
      while (!shown.menu && grace.elapsed() < 1000) QTest::qWait(20);
      qApp->removeEventFilter(&shown);
      if (!shown.menu) continue;  // an icon that prints at once
      seen << name;
      // A tab still being laid out may move the icon after the click: the menu
      // is beside the icon where it was clicked or where it stands now.
      if (const int gap = std::min(Gap(shown.place, atClick), Gap(shown.place, placeNow())); gap > 4)
        far << QString("%1: %2 px").arg(name).arg(gap);
      QCoreApplication::processEvents();
    }
  };
  tryIcons(frmMainMenuSV);
  for (int tag = 100; tag <= 112; ++tag) {
    const QString window = ModuleWindowOf(tag);
    QStringList tabs;
    openModule(tag, tabs, [&](QWidget* page) {
      if (page->window()->metaObject()->className() == window) tryIcons(page->window());
    });
    stayedOpen.clear();
  }
  // The register's icon menus and the loans' print menu are among them.
  EXPECT_TRUE(seen.contains("TfrmMainQDC.imgUtilityTR")) << seen.join(", ").toStdString();
  EXPECT_TRUE(seen.contains("TfrmMainContabilita.imgStampaML")) << seen.join(", ").toStdString();
  EXPECT_EQ(far.join(" | ").toStdString(), "");
}
