#pragma once
// Checks of a report's pages: what a reader would see as a fault of the print,
// found on the engine's laid-out pages and on the words of the PDF painted
// from them.
#include <QRectF>
#include <QStringList>
#include <vector>

namespace plat::rpt {
struct Document;
}

namespace testsupport {

// Texts printed over each other, running past their own box, or leaving the
// page's printable area; one line per fault, naming page and texts.
QStringList LayoutFaults(const plat::rpt::Document& doc);

// Pages of a print of more than one page that show detail rows without every
// one of `headings` (each a whole text of the page).
QStringList MissingHeadings(const plat::rpt::Document& doc, const QStringList& headings);

// Headings printed cut to their box or with a word broken across two lines.
QStringList BrokenHeadings(const plat::rpt::Document& doc, const QStringList& headings);

// The words of a PDF with their boxes in points, page by page, as
// `pdftotext -bbox` reads them; empty with *error set when it cannot.
struct PdfWord {
  QString text;
  QRectF box;
};
std::vector<std::vector<PdfWord>> PdfWords(const QString& pdf, QString* error);

// What a reader of the PDF painted from doc would see as faults: words over
// each other, words past the printable area or outside the box of the text
// they belong to, pages with rows that lack a word of `headings`.
QStringList PdfFaults(const plat::rpt::Document& doc, const std::vector<std::vector<PdfWord>>& words,
                      const QStringList& headings);

}  // namespace testsupport
