#pragma once
// Checks of a report's laid-out pages: what a reader would see as a fault of
// the print, found on the engine's pages rather than guessed from a PDF.
#include <QStringList>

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

}  // namespace testsupport
