// Painting laid-out pages on a printer, a PDF writer or the preview.
#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include "ReportEngine.h"

namespace plat::rpt {

// Draws laid-out pages on a paged device. PagePainter opens its QPainter only at the first page
// within the range, because the device starts with a page of its own and newPage is needed from
// the second on. PaintPage draws one page's ops in their stored order, later ones over earlier
// ones, and Paint sends a kept document through add and then finish. Once begin or newPage has
// failed, failed_ makes further calls of add and finish return false.
PagePainter::PagePainter(QPagedPaintDevice& device, double dpi, int fromPage, int toPage)
    : device_(device), scale_(dpi / kUnitsPerInch), from_(fromPage), to_(toPage) {}

PagePainter::~PagePainter() = default;

bool PagePainter::begin() {
  started_ = true;
  p_ = std::make_unique<QPainter>();
  if (!p_->begin(&device_)) {
    failed_ = true;
    return false;
  }
  p_->setRenderHint(QPainter::Antialiasing);
  p_->setRenderHint(QPainter::TextAntialiasing);
  p_->setRenderHint(QPainter::SmoothPixmapTransform);
  return true;
}

bool PagePainter::add(const std::vector<Op>& page, int number) {
  if (failed_) return false;
  // A limit of 0 leaves that end open. A skipped page returns true, as false would make Paint give
  // up.
  if ((from_ > 0 && number < from_) || (to_ > 0 && number > to_)) return true;
  if (!started_) {
    if (!begin()) return false;
  } else if (!device_.newPage()) {
    failed_ = true;
    return false;
  }
  PaintPage(*p_, page, scale_);
  return true;
}

bool PagePainter::finish() {
  if (failed_) return false;
  // No page in the range: the device is still written, empty.
  if (!started_ && !begin()) return false;
  return p_->end();
}

void PaintPage(QPainter& p, const std::vector<Op>& page, double scale) {
  p.save();
  // Ops stay in layout units: at 1200 to the inch, a 600 dpi device has scale 0.5 and 240 units
  // become 120 dots.
  p.scale(scale, scale);
  for (const Op& op : page) {
    switch (op.kind) {
      case Op::Text:
        p.setPen(op.color);
        op.layout->draw(&p, op.origin);
        break;
      case Op::Rich: {
        p.save();
        // A document draws from its own 0,0, so the painter is moved to the text's origin and
        // restored for the next op.
        p.translate(op.origin);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, op.color);
        op.doc->documentLayout()->draw(&p, ctx);
        p.restore();
        break;
      }
      case Op::Line:
        // Qt draws a pen of width 0 as a hairline, so a line without width is left out here, and a
        // rectangle below gets no pen.
        if (op.penWidth > 0) {
          p.setPen(QPen(op.color, op.penWidth, Qt::SolidLine, Qt::FlatCap));
          p.drawLine(op.line);
        }
        break;
      case Op::Rect:
        p.setPen(op.penWidth > 0 ? QPen(op.color, op.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                 : QPen(Qt::NoPen));
        p.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
        p.drawRect(op.rect);
        p.setBrush(Qt::NoBrush);
        break;
      case Op::Image:
        p.drawImage(op.rect, op.image);
        break;
    }
  }
  p.restore();
}

bool Paint(const Document& doc, QPagedPaintDevice& device, double dpi, int fromPage, int toPage) {
  PagePainter painter(device, dpi, fromPage, toPage);
  for (size_t i = 0; i < doc.pages.size(); ++i)
    if (!painter.add(doc.pages[i], int(i) + 1)) return false;
  return painter.finish();
}

}  // namespace plat::rpt
