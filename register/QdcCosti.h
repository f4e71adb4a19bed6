#pragma once
// What the treatments of a period cost, in four printed layouts, and the
// alignment of the stored costs of done or planned treatments with the
// current prices of the product cards.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
namespace plat {
class DbQuery;
class Report;
}

// Layouts of the cost prints.
enum class CostiLayout { Dettaglio, Sintetico, Totali, Reale };

struct CostiRichiesta {
  CostiLayout layout = CostiLayout::Dettaglio;
  QDate da, a;
  QVariant azienda;  // null or not positive: every company
};

// The template a layout prints with.
QString CostiTemplate(CostiLayout layout);
// The statement of a layout (parameters ACCOUNT, DA, A, AZ with a company,
// TITOLO for the unloads).
QString CostiSQL(CostiLayout layout, bool conAzienda);
// Sets q to the layout's rows, closed; sets and opens it (throws plat::DbError).
void PreparaCosti(plat::DbQuery& q, const CostiRichiesta& r);
void ApriCosti(plat::DbQuery& q, const CostiRichiesta& r);
// Prints the rows, read forward, through stampa (screen preview by default).
// False when nothing was printed (the reason already shown).
bool StampaCosti(const CostiRichiesta& r, const std::function<void(plat::Report&)>& stampa);

// ---------------------------------------------------------------- prices

// Title of the utility menu when it is opened from the planned tab.
inline constexpr const char* kTitoloPrezziProgrammati = "** AGGIORNA PREZZI TRATTAMENTI PR.**";
// The target the menu title names: "TRATTAMENTI PROGRAMMATI" or "TRATTAMENTI".
QString PrezziTarget(const QString& titolo);
// A date typed by the user (dd/MM/yyyy); invalid when it is none.
QDate DataUtente(const QString& testo);

// Writes the product and fertiliser prices into the target's rows of the
// period in one transaction: soloMancanti touches only rows without a total
// cost. Returns the rows touched; throws plat::DbError (nothing changed then).
int AggiornaPrezzi(bool programmati, bool soloMancanti, const QDate& da, const QDate& a);
// The whole command with its questions: modo "MANCANTI" or "TUTTI", titolo
// the menu title. Runs refresh after a successful update.
void AggiornaPrezziTP_TR(const QString& modo, const QString& titolo, const std::function<void()>& refresh = {});
