#pragma once
// Windows open whole on the screen they appear on: never larger than its free
// area (less the window manager's frame), their title bar inside it, centred.
#include <QList>
#include <QMargins>
#include <QRect>

class QApplication;
class QComboBox;
class QObject;
class QScrollArea;
class QWidget;

namespace plat {

// The least a window manager's frame takes: a title bar above the window.
inline constexpr int kTitleBarHeight = 30;

// The frame the window manager draws round window: the frame it has, or the
// one another window shows, or thin borders; at least a title bar.
QMargins FrameOf(const QWidget* window);

// The screen's free area (without panels and docks) where window opens.
QRect ScreenArea(const QWidget* window);

// Shrinks window to the screen's free area less its frame (not below its
// minimum) and moves its frame inside that area; centred on its parent window,
// or on the screen, unless the program placed it and it is already inside.
void FitToScreen(QWidget* window);

// Every window and dialog of app is fitted each time it is shown, and when
// the program makes it larger.
void InstallScreenFit(QApplication* app);

// A form taller than a small screen scrolls down inside its window: what
// w's layout holds goes into a scroll area that takes its place, but for the
// items of keep (a row of buttons, or buttons of the form's layout, which then
// stand in a row at the right), which stay below it, always in view. On a
// screen with room nothing scrolls and the form looks as before.
QScrollArea* ScrollForm(QWidget* w, const QList<QObject*>& keep = {});

// Combo boxes whose natural width is their widest item's, up to
// kComboWholeChars, while their least width stays the window's: a window with
// room opens wide enough for whole names, one without keeps its lists
// narrower. Once painted, a list keeps that width: filled again, it moves
// none of its neighbours.
inline constexpr const char* kComboNaturalWidth = "plat_comboNaturalWidth";
void SizeByItems(const QList<QComboBox*>& combos);

// A window that fills its lists as it shows widens, once they are filled, to
// what its rows then ask, where the screen has room.
void FitToFilledRows(QWidget* window);

// Sections a choice shows or hides keep their place while hidden: the window
// does not grow when they appear, and nothing already in sight moves.
void KeepPlaces(const QList<QWidget*>& sections);

// Lists at least chars characters wide, never as wide as the entry they show:
// a choice moves none of their neighbours (a longer entry is cut short in the
// box, whole in the open list). byLayout: as wide as their layout gives them,
// up to their widest entry when they first show, so that a window with room
// opens wide enough for whole names and a list filled again moves nothing.
void SteadyCombos(const QList<QComboBox*>& combos, int chars, bool byLayout = true);

}  // namespace plat
