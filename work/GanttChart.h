#pragma once
// A Gantt chart drawn over Qt: bars from start to end date at integer levels,
// the label of each level on the left, a "dd/mm" date axis and the legend at
// the bottom. Shared by the windows that show work over days.
#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

#include "GanttRules.h"

class QPaintEvent;

class GanttChart : public QWidget {
  Q_OBJECT
 public:
  explicit GanttChart(QWidget* parent = nullptr);

  struct SeriesData {
    QString title;
    QColor colour;
    QList<gantt::SeriesBar> bars;
    bool active = false;
    bool marks = false;  // the label written on each bar
  };
  int seriesCount() const { return series_.size(); }
  const SeriesData& series(int i) const { return series_[i]; }
  void setSeriesBars(int i, const QList<gantt::SeriesBar>& bars);
  void setSeriesActive(int i, bool on);
  void setMarksVisible(int i, bool on);
  void setAxisRange(const QDate& from, const QDate& to);
  QDate axisFrom() const { return from_; }
  QDate axisTo() const { return to_; }
  // Kept with the chart; the title line itself is not drawn.
  void setTitleText(const QString& t) { title_ = t; }
  QString titleText() const { return title_; }
  // The date axis' labels as painted, each with the rect it takes.
  struct DateLabel {
    QString text;
    QRect rect;
  };
  QList<DateLabel> dateLabels() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QMap<int, QString> levelLabels() const;  // levels in use and their labels
  QRect plotRect(const QMap<int, QString>& labels) const;  // null when nothing is drawn
  QList<SeriesData> series_;
  QDate from_, to_;
  QString title_;
};
