#pragma once
// Rows of filters and buttons that continue on a further line when the window
// is narrower than the row, instead of widening the window past the screen.
#include <QLayout>
#include <QList>

class QBoxLayout;
class QGridLayout;

namespace plat {

// Lays its items left to right, as many to a line as the width takes; the
// items of a line stand centred on it, and the ones that expand share what is
// left of its width. On a wide window it looks as a row.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  void addLayout(QLayout* layout);
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), true); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  // Where items of different heights stand on their line: centred, or on its bottom.
  void setLineAlignment(Qt::Alignment a) { lineAlignment_ = a; }

 private:
  int place(const QRect& rect, bool measureOnly) const;
  QList<QLayoutItem*> items_;
  Qt::Alignment lineAlignment_ = Qt::AlignVCenter;
};

// Puts row's items in a FlowLayout in the row's place: as the row's widget's
// own layout, or in a widget standing where row stood in its parent layout.
// A label stays on the line of the control after it; spacers and stretches go.
// Returns the widget that holds the flow.
QWidget* WrapRow(QBoxLayout* row);

// The same for a grid of a few rows, titles over their controls: each column
// is one item of the flow, standing on the line's bottom.
QWidget* WrapColumns(QGridLayout* grid);

}  // namespace plat
