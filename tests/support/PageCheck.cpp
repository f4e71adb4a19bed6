/*
 * Finds print faults at two stages: on the engine's laid-out pages, and on the words pdftotext
 * reads back from the PDF. LayoutFaults, MissingHeadings and BrokenHeadings need only the
 * document; PdfFaults compares the document with the result of PdfWords, page by page. Each check
 * returns readable lines, and an empty list means it found nothing.
 */
#include "PageCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>

#include "ReportEngine.h"

namespace testsupport {

using namespace plat::rpt;

namespace {

// A tenth of a millimetre: glyph boxes that merely touch are not a fault.
const double kSlack = Mm(0.1);

// op points into the document's pages, so an Ink must not outlive the document; it also tells
// which boxes belong to the same text.
struct Ink {
  QRectF rect;
  const Op* op;
};

QString Shown(const Op& op) {
  QString t = op.text.simplified();
  // At most 40 characters come out: 37 of the text and three dots.
  return t.size() > 40 ? t.left(37) + "..." : t;
}

// The text as printed: a text cut to its box shows only its start.
QString Printed(const Op& op) {
  if (op.kind == Op::Rich && op.doc) return op.doc->toPlainText();
  if (op.kind == Op::Text && op.layout) return op.layout->text().replace(QChar::LineSeparator, '\n');
  return op.text;
}

// The boxes of the printed lines of a text, on the page.
QList<QRectF> InkOf(const Op& op) {
  QList<QRectF> out;
  if (op.kind == Op::Rich && op.doc) {
    const QSizeF s = op.doc->documentLayout()->documentSize();
    // A rich text counts as one box, no wider than its content wants, so a short text in a wide
    // frame does not seem to cover what stands beside it.
    if (!op.doc->toPlainText().trimmed().isEmpty())
      out << QRectF(op.origin, QSizeF(std::min(op.doc->idealWidth(), s.width()), s.height()));
  } else if (op.kind == Op::Text && op.layout) {
    const QString text = op.layout->text();
    for (int i = 0; i < op.layout->lineCount(); ++i) {
      const QTextLine l = op.layout->lineAt(i);
      // A blank line prints nothing, so it can neither overlap another text nor leave the page.
      if (text.mid(l.textStart(), l.textLength()).trimmed().isEmpty()) continue;
      // The natural rectangle covers the text itself, not the full line width, and is relative to
      // the layout until moved by origin.
      out << l.naturalTextRect().translated(op.origin);
    }
  }
  return out;
}

}  // namespace

QStringList LayoutFaults(const Document& doc) {
  QStringList faults;
  QSizeF mm = doc.pageSize.size(QPageSize::Millimeter);
  // The size is taken as portrait: A4 is 210 by 297 mm and becomes 297 by 210 in landscape. The
  // margins are used as they stand and not turned.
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
      // One fault per text: leaving the printable area hides the lesser fault of leaving its own
      // box.
      if (outside) faults << page + QString("\"%1\" esce dall'area stampabile").arg(Shown(op));
      else if (past) faults << page + QString("\"%1\" esce dal suo riquadro").arg(Shown(op));
    }
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j) {
        // Lines of one text may touch or overlap each other; only different texts are compared.
        if (inks[i].op == inks[j].op) continue;
        // Both boxes shrink by the slack on each side, so two texts must overlap by more than 0.2
        // mm to count.
        const QRectF a = inks[i].rect.adjusted(kSlack, kSlack, -kSlack, -kSlack);
        if (a.intersects(inks[j].rect.adjusted(kSlack, kSlack, -kSlack, -kSlack)))
          faults << page + QString("\"%1\" sopra \"%2\"").arg(Shown(*inks[i].op), Shown(*inks[j].op));
      }
  }
  // Two texts that collide on several lines give the same message several times.
  faults.removeDuplicates();
  return faults;
}

QStringList MissingHeadings(const Document& doc, const QStringList& headings) {
  QStringList missing;
  // A print of one page is exempt, as is, below, a page without detail rows.
  if (doc.pages.size() < 2) return missing;
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    bool rows = false;
    QStringList texts;
    for (const Op& op : doc.pages[p]) {
      rows = rows || op.detail;
      // The printed form is compared as a whole with the heading, so a heading cut to its box
      // counts as missing.
      texts << Printed(op);
    }
    if (!rows) continue;
    for (const QString& h : headings)
      if (!texts.contains(h)) missing << QString("pag. %1: manca \"%2\"").arg(p + 1).arg(h);
  }
  return missing;
}

QStringList BrokenHeadings(const Document& doc, const QStringList& headings) {
  QStringList faults;
  for (size_t p = 0; p < doc.pages.size(); ++p)
    for (const Op& op : doc.pages[p]) {
      if (op.kind != Op::Text || !op.layout || !headings.contains(op.text)) continue;
      const QString page = QString("pag. %1: ").arg(p + 1);
      const QString text = op.layout->text();
      if (Printed(op) != op.text) faults << page + QString("\"%1\" tagliato").arg(op.text);
      for (int i = 1; i < op.layout->lineCount(); ++i) {
        const int at = op.layout->lineAt(i).textStart();
        // A break is bad when neither character around it is a space or separator. "Quantity"
        // broken after "Quan" has n and t there and is reported; "Unit price" broken before
        // "price" has a space and is not.
        if (at > 0 && !text[at - 1].isSpace() && text[at - 1] != QChar::LineSeparator && !text[at].isSpace())
          faults << page + QString("\"%1\" spezzato a metà parola").arg(op.text);
      }
    }
  faults.removeDuplicates();
  return faults;
}

std::vector<std::vector<PdfWord>> PdfWords(const QString& pdf, QString* error) {
  std::vector<std::vector<PdfWord>> pages;
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  // A program that cannot start, runs past 60 seconds, crashes or returns an error code ends here
  // with *error set, so error must not be null.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *error = "pdftotext: " + p.errorString() + " " + QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  // Matches come in document order, either a page's opening tag or a whole word, so each word
  // belongs to the last page opened.
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == "<page ") {
      // A page without words still gets its entry, which keeps the indexes in step with the
      // document's pages.
      pages.emplace_back();
      continue;
    }
    QString text = m.captured(5);
    // The ampersand goes last: "&amp;lt;" must become "&lt;", and replacing it first would turn it
    // into "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
    const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
    if (!pages.empty()) pages.back().push_back({text, QRectF(a, b)});
  }
  return pages;
}

QStringList PdfFaults(const Document& doc, const std::vector<std::vector<PdfWord>>& words,
                      const QStringList& headings) {
  QStringList faults;
  // The pages are compared by index below, so a different count ends the check with that one
  // fault.
  if (words.size() != doc.pages.size())
    return {QString("il PDF ha %1 pagine, la stampa %2").arg(words.size()).arg(doc.pages.size())};
  // Engine units to points; a word's box is its font's height, which may
  // pass the line's box by a little.
  const double toPt = 72.0 / kUnitsPerInch;
  // 0.3 mm in points, about 0.85.
  const double slack = 0.3 * 72 / 25.4;
  QSizeF mm = doc.pageSize.size(QPageSize::Millimeter);
  if (doc.orientation == QPageLayout::Landscape) mm.transpose();
  const double pt = 72 / 25.4;
  const QRectF area = QRectF(doc.margins.left() * pt, doc.margins.top() * pt,
                             (mm.width() - doc.margins.left() - doc.margins.right()) * pt,
                             (mm.height() - doc.margins.top() - doc.margins.bottom()) * pt)
                          .adjusted(-slack, -slack, slack, slack);
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const QString page = QString("pag. %1: ").arg(p + 1);
    struct Box {
      QRectF rect;
      QString text;
    };
    std::vector<Box> boxes;
    bool rows = false;
    for (const Op& op : doc.pages[p]) {
      rows = rows || op.detail;
      if (op.kind == Op::Text || op.kind == Op::Rich) {
        const QRectF r(op.rect.x() * toPt, op.rect.y() * toPt, op.rect.width() * toPt, op.rect.height() * toPt);
        boxes.push_back({r.adjusted(-slack, -slack, slack, slack), Printed(op)});
      }
    }
    const std::vector<PdfWord>& ws = words[p];
    QStringList seen;
    for (size_t i = 0; i < ws.size(); ++i) {
      const PdfWord& w = ws[i];
      seen << w.text;
      if (!area.contains(w.box)) {
        faults << page + QString("\"%1\" esce dall'area stampabile").arg(w.text);
        // A word off the printable area is reported once and not tested for its box as well.
        continue;
      }
      bool owned = false;
      // Position and text must both agree with one box: a word that runs over into a neighbour's
      // box is not owned by it unless that text holds the same word.
      for (const Box& b : boxes) owned = owned || (b.rect.contains(w.box) && b.text.contains(w.text));
      if (!owned) faults << page + QString("\"%1\" esce dal suo riquadro").arg(w.text);
      const QRectF a = w.box.adjusted(slack, slack, -slack, -slack);
      for (size_t j = i + 1; j < ws.size(); ++j)
        if (a.intersects(ws[j].box.adjusted(slack, slack, -slack, -slack)))
          faults << page + QString("\"%1\" sopra \"%2\"").arg(w.text, ws[j].text);
    }
    if (!rows || doc.pages.size() < 2) continue;
    for (const QString& h : headings)
      for (const QString& word : h.split(' ', Qt::SkipEmptyParts))
        if (!seen.contains(word)) {
          faults << page + QString("manca \"%1\"").arg(h);
          // The PDF gives single words, so a heading of two words needs both somewhere on the
          // page; the first one missing is enough to report it.
          break;
        }
  }
  faults.removeDuplicates();
  return faults;
}

}  // namespace testsupport
