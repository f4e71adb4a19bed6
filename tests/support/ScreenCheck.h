#pragma once
// What a person sees of a window: faults found on its painted picture and on
// the texts its controls show, not on the data behind them.
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace testsupport {

struct ScreenFault {
  QString window;  // class of the top-level window
  QString widget;  // objectName of the control (its class when unnamed)
  QString reason;
  QString line() const { return window + " / " + widget + ": " + reason; }
  bool operator==(const ScreenFault&) const = default;
};

// The most room a window has: the free area of the screen it is on (the
// test programs' screen is set by SOLVARTA_TEST_SCREEN) less a title bar.
QSize WindowRoom(const QWidget* w);

// Checks w's window after its pending events and layouts, and reports:
// grid cells with text that paint only their background (from one grab of
// the window, unless grab is false); controls that no longer repaint;
// buttons and clickable pictures with neither caption nor picture; numbers
// with binary noise; English texts of Qt (Yes, Cancel, day and month names);
// labels, captions, column titles and cell texts cut (titles and cells
// while their grid has room to widen the column, room a stretched column
// holds empty included; value labels elided while the window, not at its
// minimum, has room on the screen; a name cut in a list box, shown or the
// widest it offers once chosen, or in a field that only shows it, while its
// window could widen or its row leaves that room empty);
// visible sibling controls overlapping; controls reaching outside their
// window's visible area (not brought into view by a scroll area, which
// scrolls only where its bar is not always off); a window
// whose minimum size exceeds the room on its screen, or that opens larger
// than that room or with its frame (its title bar) outside the screen; charts with a series outside its axes' range, axis or legend
// texts under 3:1 contrast, several series with neither legend nor labels.
// On the grab: texts under 4.5:1 against what is painted behind them (grid
// cells' texts included, on the selected row as on the others), check and
// radio boxes and the frames of fields, combo boxes, spin boxes and date
// fields under 3:1 (enabled controls only, while one of the program's styles
// is in force).
QList<ScreenFault> ScreenFaults(QWidget* w, bool grab = true);

// Whether windows are painted now with one of the program's styles: the name
// of the last one applied stays behind when Qt's own look is put back by hand.
bool ProgramStyleInForce();

// Checks w's window at its minimum size (without a grab), then gives it back its size.
QList<ScreenFault> ScreenFaultsAtMinimumSize(QWidget* w);

// Where each named control of w shows in w while it shows, after w's pending events.
QMap<QString, QRect> ControlPlaces(QWidget* w);
// The controls in both `before` and `now` whose place differs, joined by
// ", " ("" when none moved); with cornersOnly a control only resized stays.
QString MovedControls(const QMap<QString, QRect>& before, const QMap<QString, QRect>& now, bool cornersOnly = false);

// A step a person takes on a window, named for the test's trace.
using Step = std::pair<const char*, std::function<void()>>;
// Takes the steps on w one after the other: after each, w keeps `size` and
// no control in sight moves (cornersOnly as MovedControls); `after` checks
// more on the controls' places. Stops at a fatal failure.
void ExpectStepsMoveNothing(QWidget* w, QSize size, const QList<Step>& steps, bool cornersOnly = false,
                            const std::function<void(const QMap<QString, QRect>&)>& after = {});

// Numbers shown with more decimals than any stored scale gives ("0,30000000000000004").
bool HasFloatNoise(const QString& text);
// Qt's own English captions and day or month names.
bool IsEnglishText(const QString& text);

}  // namespace testsupport
