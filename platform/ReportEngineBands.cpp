// A band for one row: its texts filled from the row, its pictures found, its
// shapes placed, and what stands below a text that grew moved down.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "Report.h"
#include "ReportEngine.h"
#include "ReportEngineLayout.h"

namespace plat::rpt {

double Bands::prepare(const Band& b, Ctx& c, int row, std::vector<Op>& ops) {
  double h = b.height >= 0 ? Mm(b.height) : 0;
  const size_t first = ops.size();
  ops.reserve(first + b.items.size());  // an op copies, not moves, when the vector grows
  std::vector<double> grown;  // per op of this band: how much taller than its item
  for (const Item& it : b.items) {
    Op op;
    switch (it.kind) {
      case ItemKind::Text:
      case ItemKind::Field:
      case ItemKind::Calc:
        textOp(it, c, row, op);
        break;
      case ItemKind::Line:
      case ItemKind::Rect:
        ShapeOp(it, op);
        break;
      case ItemKind::Image: {
        op.kind = Op::Image;
        op.rect = ItemBox(it);
        op.image = image(it, c, row);
        if (!op.image.isNull() && it.keepAspect) {
          const QSizeF s = QSizeF(op.image.size()).scaled(op.rect.size(), Qt::KeepAspectRatio);
          op.rect.setSize(s);
        }
        break;
      }
    }
    if (b.height < 0 || it.stretch) h = std::max(h, op.rect.bottom());
    if (it.kind != ItemKind::Image || !op.image.isNull()) {
      grown.push_back(it.stretch ? std::max(0.0, op.rect.height() - ItemHeight(it)) : 0.0);
      ops.push_back(std::move(op));
    }
  }
  return PushDown(ops, first, grown, h);
}

void Bands::textOp(const Item& it, Ctx& c, int row, Op& op) {
  op.rect = TextBox(it, c.width);
  // Counting: only a growing text can move what follows.
  if (counting_ && !it.stretch) return;
  StyleText(it, op);
  if (it.kind == ItemKind::Calc) {
    op.text = FormatReportValue(rows_.calc(it, c, row), it.format);
  } else {
    for (const Piece& p : it.pieces) {
      switch (p.kind) {
        case Piece::Literal: op.text += p.text; break;
        case Piece::Field: {
          const QString v = FormatReportValue(c.value(row, p.text), p.format);
          op.text += it.html ? v.toHtmlEscaped() : v;
          break;
        }
        case Piece::Page: op.text += kPageMark; op.pageVars = true; break;
        case Piece::Pages: op.text += kPagesMark; op.pageVars = true; break;
        case Piece::Date: op.text += FormatReportValue(printed_.date(), p.format); break;
        case Piece::Time: op.text += FormatReportValue(printed_.time(), p.format); break;
      }
    }
  }
  LayOutText(op);
  if (it.stretch && op.textHeight > op.rect.height()) op.rect.setHeight(op.textHeight);
}

QImage Bands::image(const Item& it, const Ctx& c, int row) {
  if (!it.file.isEmpty()) return imageFile(it.file);
  const QVariant v = c.value(row, it.field);
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = v.toByteArray();
    QImage img = QImage::fromData(bytes);
    if (!img.isNull()) return img;
    return imageFile(QString::fromUtf8(bytes));
  }
  return imageFile(v.toString());
}

// A missing picture prints as an empty box: a logo not yet downloaded
// must not stop a document.
QImage Bands::imageFile(const QString& name) {
  QString p = name.trimmed();
  p.replace('\\', '/');
  if (p.isEmpty()) return {};
  if (images_.contains(p)) return images_.value(p);
  QString found;
  if (QFileInfo(p).isAbsolute()) {
    found = p;
  } else {
    for (const QString& dir : {QDir::currentPath(), QCoreApplication::applicationDirPath(),
                               QFileInfo(t_.file).absolutePath()}) {
      const QString cand = QDir(dir).filePath(p);
      if (QFileInfo::exists(cand)) {
        found = cand;
        break;
      }
    }
  }
  QImage img = found.isEmpty() ? QImage() : QImage(found);
  images_.insert(p, img);
  return img;
}

}  // namespace plat::rpt
