#include "ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Messages.h"
#include "ReportEngine.h"

namespace plat {

namespace {

// Pages laid out at once around the one asked for: paging back and forth
// near it costs nothing, and memory stays that of a few pages.
constexpr int kHeld = 8;

enum Zoom { FitWidth, FitPage };  // then the fixed percentages

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QToolButton* navButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

ReportPreview::ReportPreview(Source source, QWidget* parent) : QDialog(parent), src_(std::move(source)) {
  setWindowTitle("Anteprima di stampa - " + src_.title);
  auto* top = new QHBoxLayout;
  first_ = navButton(this, "btPrimaPagina", QStyle::SP_MediaSkipBackward, "Prima pagina");
  prev_ = navButton(this, "btPaginaPrecedente", QStyle::SP_ArrowLeft, "Pagina precedente");
  next_ = navButton(this, "btPaginaSuccessiva", QStyle::SP_ArrowRight, "Pagina successiva");
  last_ = navButton(this, "btUltimaPagina", QStyle::SP_MediaSkipForward, "Ultima pagina");
  number_ = new QSpinBox(this);
  number_->setObjectName("sePagina");
  number_->setRange(1, std::max(1, src_.pages));
  number_->setKeyboardTracking(false);
  of_ = new QLabel(QString("di %1").arg(src_.pages), this);
  of_->setObjectName("lbPagine");
  zoom_ = new QComboBox(this);
  zoom_->setObjectName("cbZoom");
  zoom_->addItem("Larghezza pagina", 0);
  zoom_->addItem("Pagina intera", 0);
  for (int pc : {50, 75, 100, 125, 150, 200}) zoom_->addItem(QString("%1%").arg(pc), pc);
  auto* print = new QPushButton("Stampa", this);
  print->setObjectName("btStampa");
  print->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  print->setEnabled(bool(src_.print));
  auto* close = new QPushButton("Chiudi", this);
  close->setObjectName("btChiudi");
  // Enter in the page number goes to that page: it must not press a button.
  print->setAutoDefault(false);
  close->setAutoDefault(false);
  top->addWidget(first_);
  top->addWidget(prev_);
  top->addWidget(new QLabel("Pagina", this));
  top->addWidget(number_);
  top->addWidget(of_);
  top->addWidget(next_);
  top->addWidget(last_);
  top->addSpacing(16);
  top->addWidget(new QLabel("Zoom", this));
  top->addWidget(zoom_);
  top->addStretch(1);
  top->addWidget(print);
  top->addWidget(close);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("saPagina");
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  paper_ = new QLabel;
  paper_->setObjectName("imgPagina");
  scroll_->setWidget(paper_);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(scroll_, 1);

  connect(first_, &QToolButton::clicked, this, [this] { showPage(1); });
  connect(prev_, &QToolButton::clicked, this, [this] { showPage(current_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { showPage(current_ + 1); });
  connect(last_, &QToolButton::clicked, this, [this] { showPage(src_.pages); });
  connect(number_, &QSpinBox::valueChanged, this, [this](int n) { showPage(n); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { render(); });
  connect(print, &QPushButton::clicked, this, [this] {
    if (src_.print) src_.print();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  const QRect avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1600, 1000);
  resize(std::min(900, avail.width() - 40), std::min(1000, avail.height() - 40));
  showPage(1);
}

ReportPreview::~ReportPreview() = default;

const ReportPreview::Page* ReportPreview::page(int number) {
  if (number < 1 || number > src_.pages) return nullptr;
  if (number < heldFirst_ || number >= heldFirst_ + int(held_.size())) {
    held_.clear();
    heldFirst_ = 0;
    // One back, so that "previous" from here is at hand too.
    const int from = std::max(1, number - 1);
    std::vector<Page> pages;
    QString error;
    WaitCursor wait;
    if (!src_.pagesFrom || !src_.pagesFrom(from, kHeld, &pages, &error)) {
      if (!error.isEmpty()) ShowMessage(error);
      return nullptr;
    }
    held_ = std::move(pages);
    heldFirst_ = from;
  }
  const int at = number - heldFirst_;
  return at < int(held_.size()) ? &held_[size_t(at)] : nullptr;
}

double ReportPreview::zoomDpi() const {
  const QSizeF inches = src_.layout.fullRect(QPageLayout::Inch).size();
  const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  const QSize room = scroll_->viewport()->size() - QSize(24, 24);
  switch (zoom_->currentIndex()) {
    case FitWidth:
      return std::max(20.0, room.width() / inches.width());
    case FitPage:
      return std::max(20.0, std::min(room.width() / inches.width(), room.height() / inches.height()));
    default:
      return screenDpi * zoom_->currentData().toInt() / 100.0;
  }
}

void ReportPreview::render() {
  const Page* ops = page(current_);
  const double dpi = zoomDpi();
  const QSizeF inches = src_.layout.fullRect(QPageLayout::Inch).size();
  const qreal ratio = devicePixelRatioF();
  const QSize px(int(inches.width() * dpi * ratio + 0.5), int(inches.height() * dpi * ratio + 0.5));
  image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(ratio);
  image_.fill(Qt::white);
  if (ops) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    rpt::PaintPage(p, *ops, dpi / rpt::kUnitsPerInch);
  }
  paper_->setPixmap(QPixmap::fromImage(image_));
  paper_->resize(paper_->sizeHint());
}

void ReportPreview::showPage(int number) {
  number = std::clamp(number, 1, std::max(1, src_.pages));
  if (number == current_ && !image_.isNull()) return;
  current_ = number;
  render();
  scroll_->verticalScrollBar()->setValue(0);
  updateControls();
}

void ReportPreview::updateControls() {
  first_->setEnabled(current_ > 1);
  prev_->setEnabled(current_ > 1);
  next_->setEnabled(current_ < src_.pages);
  last_->setEnabled(current_ < src_.pages);
  const QSignalBlocker quiet(number_);
  number_->setValue(current_);
}

void ReportPreview::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown:
      showPage(current_ + 1);
      return;
    case Qt::Key_PageUp:
      showPage(current_ - 1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return;
    case Qt::Key_Home:
      if (e->modifiers() & Qt::ControlModifier) return showPage(1);
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) return showPage(src_.pages);
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}

void ReportPreview::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The fitted zooms follow the window; the fixed ones keep their size.
  if (zoom_->currentIndex() <= FitPage && current_ > 0) render();
}

}  // namespace plat
