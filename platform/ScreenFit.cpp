#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace plat {

namespace {

QMargins MarginsOf(const QWidget* w) {
  const QRect f = w->frameGeometry(), g = w->geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

bool IsPlainWindow(const QWidget* w) {
  const Qt::WindowType t = w->windowType();
  return w->isWindow() && (t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet);
}

bool Maximised(const QWidget* w) { return w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen); }

// Until the window manager has framed a window its frame is unknown: another
// window's frame tells what this one will get.
QMargins KnownFrame(const QWidget* window) {
  if (window->testAttribute(Qt::WA_WState_Created) && !MarginsOf(window).isNull()) return MarginsOf(window);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && IsPlainWindow(w) && !Maximised(w) && !MarginsOf(w).isNull())
      return MarginsOf(w);
  return {};
}

// Asks for the room of its whole form, which a plain scroll area caps at a
// few lines: where the screen has room the window opens with nothing to scroll.
class FormScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const int f = 2 * frameWidth();
    return widget()->sizeHint() + QSize(f, f);
  }
};

class ScreenFitFilter : public QObject {
 public:
  using QObject::QObject;

 private:
  bool busy_ = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Shown, or grown by the program (its layout's minimum grew, or a size it
    // set): a size the window manager gives comes as a spontaneous event.
    const bool shown = e->type() == QEvent::Show;
    if ((shown || e->type() == QEvent::Resize) && !e->spontaneous() && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (IsPlainWindow(w) && (shown || (w->isVisible() && !busy_))) {
        busy_ = true;
        FitToScreen(w);
        busy_ = false;
      }
    }
    return false;
  }
};

}  // namespace

QMargins FrameOf(const QWidget* window) {
  QMargins m = KnownFrame(window);
  // No window framed yet: thin borders, as most window managers draw.
  if (m.isNull()) m = QMargins(4, 0, 4, 4);
  m.setTop(std::max(m.top(), kTitleBarHeight));
  return m;
}

QRect ScreenArea(const QWidget* window) {
  const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* s = parent && parent->isVisible() ? parent->screen() : window->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

void FitToScreen(QWidget* window) {
  window = window->window();
  const QRect area = ScreenArea(window);
  // A maximised window is the window manager's to size.
  if (area.isEmpty() || Maximised(window) || window->isMinimized()) return;
  const QMargins m = FrameOf(window);
  const QSize room = area.size().shrunkBy(m);
  QSize size = window->size();
  // The first time, as wide as its rows ask where the screen has room: rows
  // that would continue on a further line stay on one, as on a wide screen.
  if (!window->property("plat_screenFitted").toBool()) {
    window->setProperty("plat_screenFitted", true);
    const QSize hint = window->sizeHint();
    size.setWidth(std::max(size.width(), std::min(hint.width(), room.width())));
    // A form that scrolls on a small screen opens whole where there is room.
    if (window->findChild<FormScroll*>()) size.setHeight(std::max(size.height(), std::min(hint.height(), room.height())));
  }
  size = size.boundedTo(room).expandedTo(window->minimumSize());
  const QSize frame = size.grownBy(m);
  const QRect now(window->pos(), frame);
  QPoint at = now.topLeft();
  if (!window->testAttribute(Qt::WA_Moved) || !area.contains(now)) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QPoint centre = parent && parent->isVisible() && !parent->isMinimized() ? parent->frameGeometry().center()
                                                                                   : area.center();
    at = centre - QPoint(frame.width() / 2, frame.height() / 2);
  }
  // Inside the area; a frame larger than the area keeps its title bar and left edge on screen.
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
  if (size != window->size()) window->resize(size);
  // Moved, a dialog is no longer placed by Qt, which does not know the frame yet.
  window->move(at);
}

void InstallScreenFit(QApplication* app) {
  static const QString name = QStringLiteral("plat_ScreenFit");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* f = new ScreenFitFilter(app);
  f->setObjectName(name);
  app->installEventFilter(f);
}

QScrollArea* ScrollForm(QWidget* w, const QList<QObject*>& keep) {
  QLayout* form = w->layout();
  if (!form) return nullptr;
  const QMargins margins = form->contentsMargins();
  QList<QObject*> kept;
  for (QObject* o : keep) {
    if (auto* l = qobject_cast<QLayout*>(o)) {
      form->removeItem(l);
      l->setParent(nullptr);
    } else if (auto* c = qobject_cast<QWidget*>(o)) {
      form->removeWidget(c);
    } else {
      continue;
    }
    kept << o;
  }
  auto* body = new QWidget;
  body->setObjectName(w->objectName() + "_modulo");
  // Moves the layout, and the controls it holds, from w to body.
  body->setLayout(form);
  auto* area = new FormScroll;
  area->setObjectName(w->objectName() + "_scorre");
  area->setFrameShape(QFrame::NoFrame);
  // Tab goes from the form's last control to the buttons, not to the area.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setWidget(body);
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(margins.left(), 0, margins.right(), kept.isEmpty() ? 0 : margins.bottom());
  outer->setSpacing(form->spacing() >= 0 ? form->spacing() : 6);
  outer->addWidget(area, 1);
  form->setContentsMargins(0, margins.top(), 0, kept.isEmpty() ? margins.bottom() : 0);
  for (QObject* o : kept) {
    if (auto* l = qobject_cast<QLayout*>(o))
      outer->addLayout(l);
    else
      outer->addWidget(static_cast<QWidget*>(o));
  }
  return area;
}

}  // namespace plat
