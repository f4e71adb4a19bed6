#pragma once
// A one-line label that may be narrower than its text: it then ends the text
// with "…" and gives the whole of it as its tip. text() stays the whole text.
#include <QLabel>

namespace plat {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  // How far it may shrink. A value of the data (a name, a description) asks
  // for its whole text and shrinks to kComboShortChars characters where its
  // window has no room; a text in a slot of the window's own size shrinks to
  // its first characters, the slot deciding its width.
  enum Shrink { kValue, kSlot };
  explicit ElidedLabel(QWidget* parent = nullptr, Shrink shrink = kValue);
  explicit ElidedLabel(const QString& text, QWidget* parent = nullptr, Shrink shrink = kValue);

  Shrink shrink() const { return shrink_; }
  // The text drawn is cut, with its ellipsis.
  bool isElided() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool plainLine() const;
  QRect textRect() const;
  void updateTip();

  Shrink shrink_;
  QString tipShown_;  // the tip this label set; a tip set by its window is left alone
};

}  // namespace plat
