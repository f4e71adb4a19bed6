#pragma once
// The screen preview of a print. Only the pages near the one in view are laid
// out and held, so a print of thousands of pages previews in the memory of a
// few; a page far away is laid out again from the start when asked for.
#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace plat {

namespace rpt {
struct Op;
}

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  using Page = std::vector<rpt::Op>;
  struct Source {
    int pages = 0;
    QPageLayout layout;
    QString title;
    // Pages first..first+count-1 (1-based) into *out; false with *error set on a data fault.
    std::function<bool(int first, int count, std::vector<Page>* out, QString* error)> pagesFrom;
    std::function<bool()> print;  // asks for the printer and prints every page
  };

  ReportPreview(Source source, QWidget* parent = nullptr);
  ~ReportPreview() override;

  int pageCount() const { return src_.pages; }
  int currentPage() const { return current_; }
  int heldPages() const { return int(held_.size()); }
  void showPage(int number);
  // The page in view as painted (white paper, the zoom in use).
  const QImage& pageImage() const { return image_; }
  // The texts of the page in view, one a line, in the order they are painted.
  QString pageText();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  const Page* page(int number);
  double zoomDpi() const;
  void render();
  void updateControls();

  // Paints the page in view again only when the page or the zoom has changed.
  double shownDpi_ = 0;
  int shownPage_ = 0;
  Source src_;
  std::vector<Page> held_;
  int heldFirst_ = 0;  // page number of held_[0]
  int current_ = 0;
  QImage image_;
  QScrollArea* scroll_ = nullptr;
  QLabel* paper_ = nullptr;
  QToolButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
  QSpinBox* number_ = nullptr;
  QLabel* of_ = nullptr;
  QComboBox* zoom_ = nullptr;
};

}  // namespace plat
