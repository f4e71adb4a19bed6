#pragma once
// What a person sees on a statistics page: a tab clicked on its caption, the
// bars of its chart inside the axes, and captions standing by their fields.
#include <QString>

class QChartView;
class QTabWidget;
class QWidget;

namespace testsupport {

// Presses and releases the mouse on the caption of page's tab, then lets the window lay out.
void ClickTab(QTabWidget* tabs, QWidget* page);

// Bars of a visible chart drawn with a height inside its value axis (stacked
// sets summed per category); -1 when any bar lies outside the axis.
int BarsInView(const QChartView* view);

// Pixels from the foot of caption to the head of the field it names, both as
// laid out in their window; a large figure is a caption floating away.
int CaptionGap(const QWidget* caption, const QWidget* field);

}  // namespace testsupport
