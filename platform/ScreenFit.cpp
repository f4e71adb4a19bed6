#include "ScreenFit.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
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
// It scrolls down only: the form's width, and its vertical bar, it keeps.
class FormScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(extra(), 2 * frameWidth());
  }
  QSize minimumSizeHint() const override {
    const QSize least = QScrollArea::minimumSizeHint();
    if (!widget()) return least;
    return {widget()->minimumSizeHint().width() + extra(), least.height()};
  }

 protected:
  bool event(QEvent* e) override {
    // The form's controls changed what it needs (a longer name in a list).
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::event(e);
  }
  // The wheel scrolls the form: a list or a number it passes over keeps its
  // value unless it has the focus.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Wheel && o->isWidgetType() && !static_cast<QWidget*>(o)->hasFocus()) {
      // Scrolled here: handed on, the wheel would come back to the control.
      const auto* wheel = static_cast<QWheelEvent*>(e);
      QScrollBar* bar = verticalScrollBar();
      bar->setValue(bar->value() -
                    wheel->angleDelta().y() * QApplication::wheelScrollLines() * bar->singleStep() / 120);
      return true;
    }
    return QScrollArea::eventFilter(o, e);
  }

 private:
  int extra() const {
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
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
    bool form = false;
    for (const QScrollArea* a : window->findChildren<QScrollArea*>()) form = form || a->property("plat_formScroll").toBool();
    if (form) size.setHeight(std::max(size.height(), std::min(hint.height(), room.height())));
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

void FitToFilledRows(QWidget* window) {
  window = window->window();
  auto fit = [window] {
    if (!window->isVisible() || Maximised(window) || window->isMinimized()) return;
    const QRect area = ScreenArea(window);
    const QSize room = area.size().shrunkBy(FrameOf(window));
    const int width = std::min(window->sizeHint().width(), room.width());
    if (width <= window->width()) return;
    const int centre = window->frameGeometry().center().x();
    window->resize(width, window->height());
    const int frame = window->frameGeometry().width();
    QPoint at = window->frameGeometry().topLeft();
    at.setX(std::max(area.left(), std::min(centre - frame / 2, area.right() + 1 - frame)));
    at.setY(std::max(area.top(), at.y()));
    window->move(at);
  };
  // At once, so that the window is never painted at its former width, and
  // once more after the layouts have taken in what a queued fill adds.
  if (QLayout* l = window->layout()) l->activate();
  fit();
  QTimer::singleShot(0, window, fit);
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
  // Made inside w's window, so that the controls moved into them keep their
  // places in the order Tab takes.
  auto* area = new FormScroll(w);
  auto* body = new QWidget(area->viewport());
  body->setObjectName(w->objectName() + "_modulo");
  // Moves the layout, and the controls it holds, from w to body.
  body->setLayout(form);
  area->setProperty("plat_formScroll", true);
  area->setObjectName(w->objectName() + "_scorre");
  area->setFrameShape(QFrame::NoFrame);
  // Tab goes from the form's last control to the buttons, not to the area.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setWidget(body);
  for (QWidget* c : body->findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)) {
      c->setFocusPolicy(c->focusPolicy() == Qt::WheelFocus ? Qt::StrongFocus : c->focusPolicy());
      c->installEventFilter(area);
    }
  // What is behind the form shows through, as before (a group box's own shade).
  area->viewport()->setAutoFillBackground(false);
  body->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(margins.left(), 0, margins.right(), kept.isEmpty() ? 0 : margins.bottom());
  outer->setSpacing(form->spacing() >= 0 ? form->spacing() : 6);
  outer->addWidget(area, 1);
  form->setContentsMargins(0, margins.top(), 0, kept.isEmpty() ? margins.bottom() : 0);
  // Buttons kept one by one stand in a row at the right, as dialog buttons do.
  QHBoxLayout* buttons = nullptr;
  for (QObject* o : kept) {
    if (auto* l = qobject_cast<QLayout*>(o)) {
      outer->addLayout(l);
      continue;
    }
    if (!buttons) {
      buttons = new QHBoxLayout;
      buttons->addStretch();
      outer->addLayout(buttons);
    }
    buttons->addWidget(static_cast<QWidget*>(o));
  }
  return area;
}

void SteadyCombos(const QList<QComboBox*>& combos, int chars, bool byLayout) {
  for (QComboBox* cb : combos) {
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    opt.editable = cb->isEditable();
    const QFontMetrics fm = cb->fontMetrics();
    const QSize text(chars * fm.horizontalAdvance(QLatin1Char('X')), fm.height());
    // An explicit minimum: the width no longer follows the entry shown.
    cb->setMinimumWidth(cb->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, cb).width());
    // Its wish: the entries held when it first shows, kept after.
    if (byLayout) SizeByItems({cb});
  }
}

void KeepPlaces(const QList<QWidget*>& sections) {
  for (QWidget* w : sections) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
  }
}

}  // namespace plat
