#pragma once
// What the register window's tabs share: the last filter run, the checks'
// results, the highlighted groups, and the print hooks tests replace.
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "QdcFilter.h"

class QDialog;
namespace plat {
class Report;
}

// The register row whose group the chart shows, from the list in sight.
struct QdcRigaGrafico {
  QString raggruppamento;    // TP_T_RAGGRUPPAMENTO, empty without a row
  QVariant tipo;             // TIPO_TRATTAMENTO
  QString prodotti;          // PRODOTTI of the grouped view...
  bool conProdotti = false;  // ...when its rows have them
  bool sintetico = false;    // the grouped view is the one shown
};
// What the register's chart choices ask for.
enum class QdcSceltaGrafico { LuoghiTrattati, LuoghiNonTrattati, Operatori };

struct QdcRegistroStato {
  bool FiltraTRATT = false;
  bool fginiTratta = false;
  bool fgVerificaQDCAttiva = false;
  // The database has the index the register's lists walk latest first: they
  // are then read in pieces, else whole as the engine would have to sort.
  bool trattamentiIndicizzati = false;
  // The register selection of the last filter run, for the bulk actions,
  // the printed register and the checks (QdcWhere gives its bound condition).
  QdcSelection strFiltroTRATTA;
  // Group keys highlighted and check results; sorted lists are kept sorted.
  QStringList TPListTRATTA, TPListTRATTASINT;
  QStringList slVerificaQDC, slVerificaQDCInfo;
  // Highlight colour of each group key listed by either register view.
  QHash<QString, QColor> AColors;
  QString oldTrattamentoQDC;
  // Not empty: the printed register goes to this PDF file instead of the preview.
  QString pdfQDC;
  // Shows the checks' pop-up modally; tests replace it.
  std::function<void(QDialog*)> showInfo;
  // Prints a loaded report of the cost prints and the warning sign; tests replace it.
  std::function<void(plat::Report&)> stampaFitoAppo;
};
