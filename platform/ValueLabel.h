#pragma once
// A label that shows a value of the data (a name, a description) rather than
// a caption of the window.
#include <QLabel>

namespace plat {

// Asks for its whole text, as any label does; where its window has no room
// for it, it may shrink to kComboShortChars characters and then shows its
// text elided, the whole of it in its tooltip. text() stays the whole text.
class ValueLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
  // The text drawn is cut, with its ellipsis.
  bool isElided() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool plainLine() const;
  QRect textRect() const;
};

}  // namespace plat
