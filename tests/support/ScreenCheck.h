#pragma once
// What a person sees of a window: faults found on its painted picture and on
// the texts its controls show, not on the data behind them.
#include <QList>
#include <QString>

class QWidget;

namespace testsupport {

struct ScreenFault {
  QString window;  // class of the top-level window
  QString widget;  // objectName of the control (its class when unnamed)
  QString reason;
  QString line() const { return window + " / " + widget + ": " + reason; }
  bool operator==(const ScreenFault&) const = default;
};

// Grabs w's window once, after its pending events and layouts, and reports:
// grid cells with text that paint only their background; buttons and
// clickable pictures with neither caption nor picture; numbers with binary
// noise; English texts of Qt (Yes, Cancel, day and month names).
QList<ScreenFault> ScreenFaults(QWidget* w);

// Numbers shown with more decimals than any stored scale gives ("0,30000000000000004").
bool HasFloatNoise(const QString& text);
// Qt's own English captions and day or month names.
bool IsEnglishText(const QString& text);

}  // namespace testsupport
