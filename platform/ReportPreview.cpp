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
#include <QStringList>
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

// Dark background shown around the paper, so that its edges show.
constexpr int kGap = 3;
// A page is never drawn smaller than this, whatever little room it has.
constexpr double kMinDpi = 20;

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
  paper_->setContentsMargins(kGap, kGap, kGap, kGap);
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

  // The fitted zooms follow the room the page has, whatever resized it: the
  // window's first showing, the user, the window manager maximising it.
  scroll_->installEventFilter(this);

  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  // Restored from maximised, the window is centred and within the screen.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 738);
  const QSize normal(std::min(900, avail.width() - 40), std::min(1000, avail.height() - 40));
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, normal, avail));
  setWindowState(Qt::WindowMaximized);
  // Laid out now, the page drawn before the first showing has the room of the window.
  layout()->activate();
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

QString ReportPreview::pageText() {
  QStringList out;
  if (const Page* p = page(current_))
    for (const rpt::Op& op : *p)
      if (op.kind == rpt::Op::Text || op.kind == rpt::Op::Rich) out << op.text;
  return out.join('\n');
}

double ReportPreview::zoomDpi() const {
  const QSizeF inches = src_.layout.fullRect(QPageLayout::Inch).size();
  if (zoom_->currentIndex() > FitPage) {
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    return screenDpi * zoom_->currentData().toInt() / 100.0;
  }
  // The room inside the scroll area's frame, taken from its own size: the
  // viewport may not have been laid out yet, and it narrows by the vertical
  // scroll bar only once the page is taller than the room.
  const QSize gap(2 * kGap, 2 * kGap);
  const QSize room = scroll_->maximumViewportSize() - gap;
  if (room.width() <= 0 || room.height() <= 0 || inches.isEmpty()) return kMinDpi;
  const double fitPage = std::min(room.width() / inches.width(), room.height() / inches.height());
  if (zoom_->currentIndex() == FitPage) return std::max(kMinDpi, fitPage);
  double dpi = room.width() / inches.width();
  if (inches.height() * dpi > room.height()) {
    const QScrollBar* bar = scroll_->verticalScrollBar();
    int barWidth = bar->sizeHint().width();
    if (scroll_->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, scroll_))
      barWidth += scroll_->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, scroll_);
    dpi = (room.width() - barWidth) / inches.width();
  }
  return std::max(kMinDpi, dpi);
}

void ReportPreview::render() {
  const double dpi = zoomDpi();
  if (current_ == shownPage_ && qFuzzyCompare(dpi, shownDpi_) && !image_.isNull()) return;
  const Page* ops = page(current_);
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
  shownPage_ = current_;
  shownDpi_ = dpi;
  // A new zoom keeps the same part of the page in view.
  QScrollBar* down = scroll_->verticalScrollBar();
  const double at = down->maximum() > 0 ? double(down->value()) / down->maximum() : 0;
  paper_->setPixmap(QPixmap::fromImage(image_));
  paper_->resize(paper_->sizeHint());
  down->setValue(int(at * down->maximum() + 0.5));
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

bool ReportPreview::eventFilter(QObject* watched, QEvent* e) {
  // The fitted zooms follow the room; the fixed ones keep their size.
  if (watched == scroll_ && e->type() == QEvent::Resize && zoom_->currentIndex() <= FitPage && current_ > 0)
    render();
  return QDialog::eventFilter(watched, e);
}

}  // namespace plat
