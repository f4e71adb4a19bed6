#include "PageCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

#include "ReportEngine.h"

namespace testsupport {

using namespace plat::rpt;

namespace {

// A tenth of a millimetre: glyph boxes that merely touch are not a fault.
const double kSlack = Mm(0.1);

struct Ink {
  QRectF rect;
  const Op* op;
};

QString Shown(const Op& op) {
  QString t = op.text.simplified();
  return t.size() > 40 ? t.left(37) + "..." : t;
}

// The boxes of the printed lines of a text, on the page.
QList<QRectF> InkOf(const Op& op) {
  QList<QRectF> out;
  if (op.kind == Op::Rich && op.doc) {
    const QSizeF s = op.doc->documentLayout()->documentSize();
    if (!op.doc->toPlainText().trimmed().isEmpty())
      out << QRectF(op.origin, QSizeF(std::min(op.doc->idealWidth(), s.width()), s.height()));
  } else if (op.kind == Op::Text && op.layout) {
    const QString text = op.layout->text();
    for (int i = 0; i < op.layout->lineCount(); ++i) {
      const QTextLine l = op.layout->lineAt(i);
      if (text.mid(l.textStart(), l.textLength()).trimmed().isEmpty()) continue;
      out << l.naturalTextRect().translated(op.origin);
    }
  }
  return out;
}

}  // namespace

QStringList LayoutFaults(const Document& doc) {
  QStringList faults;
  QSizeF mm = doc.pageSize.size(QPageSize::Millimeter);
  if (doc.orientation == QPageLayout::Landscape) mm.transpose();
  const QRectF printable(Mm(doc.margins.left()), Mm(doc.margins.top()),
                         Mm(mm.width() - doc.margins.left() - doc.margins.right()),
                         Mm(mm.height() - doc.margins.top() - doc.margins.bottom()));
  const QRectF area = printable.adjusted(-kSlack, -kSlack, kSlack, kSlack);
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const QString page = QString("pag. %1: ").arg(p + 1);
    std::vector<Ink> inks;
    for (const Op& op : doc.pages[p]) {
      const QRectF box = op.rect.adjusted(-kSlack, -kSlack, kSlack, kSlack);
      bool outside = false, past = false;
      for (const QRectF& r : InkOf(op)) {
        inks.push_back({r, &op});
        outside = outside || !area.contains(r);
        past = past || !box.contains(r);
      }
      if (outside) faults << page + QString("\"%1\" esce dall'area stampabile").arg(Shown(op));
      else if (past) faults << page + QString("\"%1\" esce dal suo riquadro").arg(Shown(op));
    }
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j) {
        if (inks[i].op == inks[j].op) continue;
        const QRectF a = inks[i].rect.adjusted(kSlack, kSlack, -kSlack, -kSlack);
        if (a.intersects(inks[j].rect.adjusted(kSlack, kSlack, -kSlack, -kSlack)))
          faults << page + QString("\"%1\" sopra \"%2\"").arg(Shown(*inks[i].op), Shown(*inks[j].op));
      }
  }
  faults.removeDuplicates();
  return faults;
}

QStringList MissingHeadings(const Document& doc, const QStringList& headings) {
  QStringList missing;
  if (doc.pages.size() < 2) return missing;
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    bool rows = false;
    QStringList texts;
    for (const Op& op : doc.pages[p]) {
      rows = rows || op.detail;
      texts << op.text;
    }
    if (!rows) continue;
    for (const QString& h : headings)
      if (!texts.contains(h)) missing << QString("pag. %1: manca \"%2\"").arg(p + 1).arg(h);
  }
  return missing;
}

}  // namespace testsupport
