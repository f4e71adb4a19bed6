#pragma once
// The one guard of every slot that touches the database: an error becomes
// "Errore " + text (or the caller's own prefix) and never leaves the event
// loop. It is implemented in platform, because the navigator and the
// application's event hook sit below core and need it too.
#include "Messages.h"

using plat::Guard;

// The guard of a function that yields a value: what fn returns, or fallback
// once its error has been shown.
template <class T, class F>
T GuardOr(T fallback, F&& fn, const QString& prefix = QStringLiteral("Errore ")) {
  Guard([&] { fallback = fn(); }, prefix);
  return fallback;
}
