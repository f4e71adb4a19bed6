#pragma once
// The designer's page: a template's bands at scale, each item drawn where it
// prints; items are picked, dragged and resized with the mouse and moved with
// the arrow keys, a band's height dragged by the strip below it; each band's
// name stands in a strip above it.
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace plat {

class TfrmReportDesigner;

class DesignCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit DesignCanvas(TfrmReportDesigner* designer);

  double pxPerMm() const { return scale_; }
  void setPxPerMm(double s);
  // Where band i's items stand on the canvas, its name's strip above it and
  // the grip below it that sets its height.
  QRectF bandRect(int band) const;
  QRectF captionRect(int band) const;
  QRectF gripRect(int band) const;
  // The item's box on the canvas.
  QRectF itemRect(int band, int item) const;
  void relayout();  // after the template changed

  QSize sizeHint() const override;

  // Grey round the page, px.
  static constexpr double kPad = 20;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  enum class Drag { None, Move, Resize, BandHeight };
  void startDrag(Drag how, QPointF at, int band, int item);
  double shownHeightMm(int band) const;

  TfrmReportDesigner* d_;
  double scale_ = 96 / 25.4;
  QList<double> tops_;  // per band, in px
  QSizeF pageMm_;
  double height_ = 0;
  Drag drag_ = Drag::None;
  QPointF pressAt_;
  QJsonObject pressRoot_, pressItem_;
  QRectF pressBox_;
  double pressHeight_ = 0;
};

}  // namespace plat
