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

#include "ReportDesign.h"

namespace plat {

// The template the page shows, its chosen item and its edits, as the
// designer holds them: the page asks and hands its edits back.
class DesignPageSource {
 public:
  virtual const QJsonObject& root() const = 0;
  virtual const rpt::Template* parsed() const = 0;
  virtual const QList<rpt::DesignBand>& bands() const = 0;
  virtual const QList<int>& overlapping() const = 0;
  virtual void showOverlap(int band, int item) = 0;
  virtual int selectedBand() const = 0;
  virtual int selectedItem() const = 0;
  virtual void select(int band, int item) = 0;
  virtual rpt::JsonPath itemPath(int band, int item) const = 0;
  virtual QJsonObject itemJson(int band, int item) const = 0;
  virtual double bandWidthMm(int band) const = 0;
  virtual const rpt::Band* parsedBand(int band) const = 0;
  virtual const rpt::Item* parsedItem(int band, int item) const = 0;
  virtual QRectF itemBoxMm(int band, int item) const = 0;
  virtual bool apply(const QJsonObject& next, const QString& what) = 0;
  virtual bool showDragged(const QJsonObject& next) = 0;
  virtual void moveSelected(double dx, double dy) = 0;
  virtual void resizeSelected(double dw, double dh) = 0;
  virtual void deleteSelected() = 0;

 protected:
  ~DesignPageSource() = default;
};

class DesignCanvas : public QWidget {
  Q_OBJECT
 public:
  DesignCanvas(DesignPageSource* source, QWidget* parent);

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

  DesignPageSource* d_;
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
