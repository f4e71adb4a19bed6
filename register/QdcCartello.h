#pragma once
// The warning sign put up in the field before a planned treatment: its
// products with their active substances, the treatment date and when people
// may enter again.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace plat {
class Report;
}

// The product's name as printed, with its organic / integrated label.
QString CartelloNome(const QString& descrizione, const QString& bio, const QString& sqnpi);
// A list as the sign prints it: one item per line, a comma inside an item
// starts a new line, double quotes dropped.
QString CartelloRighe(const QStringList& voci);
// The day people may enter again: the treatment day plus the re-entry days
// rounded to whole days.
QDate CartelloRientro(const QDate& trattamento, double giorniRientro);
// The sign's rows: the account's FITO_APPO.
QString CartelloSQL();

// Prints the sign of a planned treatment (model and date of a planned row),
// with its questions. stampa prints the loaded report (screen preview when
// empty). False when nothing was printed.
bool StampaCartello(const QVariant& modello, const QDate& data, const std::function<void(plat::Report&)>& stampa = {});
// The same on the current row of the shared planned list.
bool StampaCartelloRigaCorrente(const std::function<void(plat::Report&)>& stampa = {});
