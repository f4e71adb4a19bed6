#pragma once
// The pieces of the screen check its source files share: what a person sees
// of a control, the texts cut, the charts' values and names, the contrast.
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class QAbstractAxis;
class QAbstractButton;
class QAbstractSeries;
class QChart;
class QChartView;
class QComboBox;
class QFontMetrics;
class QImage;
class QLabel;
class QWidget;

namespace testsupport::screen_check {

QRgb MostCommon(const QImage& img, const QRect& r);
bool Visible(const QWidget* w, const QWidget* window);
bool PartOfQtControl(const QWidget* w);

// Texts as drawn: the caption without its shortcut mark, the widest line,
// and what a label, a button or a list box leaves out.
QString Caption(QString t);
int TextWidth(const QFontMetrics& fm, const QString& t);
QString Cut(const QString& what, const QString& text, int need, int has);
QString LabelCut(const QLabel* l, int* lacking);
QString ButtonCut(const QAbstractButton* b);
// The current entry of a closed list box cut; *lacking: the pixels it lacks.
QString ComboCut(const QComboBox* c, int* lacking);
// The same for text t shown closed, named what in the reason.
QString ComboCut(const QComboBox* c, const QString& t, const QString& what, int* lacking);

// Charts: the colour behind them, their axes' ranges, the values and names of their series.
QColor Behind(const QChartView* v);
bool Range(const QAbstractAxis* a, double* lo, double* hi);
QList<double> ValuesOn(const QAbstractSeries* s, Qt::Orientation o);
bool Named(const QChart* c, const QList<QAbstractSeries*>& shown);
int Shown(const QList<QAbstractSeries*>& shown);
void SettleCharts(QWidget* window);

void Contrast(QWidget* window, const QImage& img, const std::function<void(const QWidget*, const QString&)>& fault);

}  // namespace testsupport::screen_check
