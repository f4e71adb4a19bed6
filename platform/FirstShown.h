#pragma once
// Work a page does only once someone looks at it: a statistics page reads and
// draws its chart the first time its tab comes forward, not while its window opens.
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace plat {

// Runs fn once, after the first time w is shown. It runs from the event loop, so
// that the window's own opening work (its lists filled) is done and the page is laid out.
inline void WhenFirstShown(QWidget* w, std::function<void()> fn) {
  struct Once : QObject {
    std::function<void()> fn;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show) {
        o->removeEventFilter(this);
        QTimer::singleShot(0, static_cast<QWidget*>(o), std::move(fn));
        deleteLater();
      }
      return false;
    }
  };
  auto* once = new Once;
  once->setParent(w);
  once->fn = std::move(fn);
  w->installEventFilter(once);
}

}  // namespace plat
