#pragma once
// A one-line label that may be narrower than its text: it ends the text with
// "…" and shows the whole of it as its tip, only while it has no room.
#include <QLabel>

namespace plat {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
  // Whether the text is drawn whole at the present width.
  bool fits() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void updateTip();
  QString tipShown_;
};

}  // namespace plat
