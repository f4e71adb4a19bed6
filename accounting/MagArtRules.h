#pragma once
// Rules of the article warehouse movements tab on plain values: the movement
// list, the movement and stock prints' statements (every value bound, the
// account as :ACCOUNT), and the grid's text colours.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace conta {

struct MagArtFilter {
  QString tipoDoc;  // empty: any; never applied to app withdrawals
  int azienda = 0, articolo = 0, cliFor = 0;  // 0: any (customer never applied to withdrawals)
  QDate da, a;  // both days included
};
// Document lines that load or unload an article with warehouse, and the app
// withdrawals no document has taken over, one row per user's farm, day,
// estate farm and article; ordered by article, type, date.
QString MovimentiArtSQL(const MagArtFilter& f, QVariantMap& params);

// Movement print: initial stock, opening balance before da, loads, unloads
// and open withdrawals of the period; articolo / azienda 0 for all.
QString StampaMovArtSQL(int articolo, int azienda, const QDate& da, const QDate& a, QVariantMap& params);
// Stock print at the day a; azienda 0 for every farm; nomeAzienda heads the print.
QString GiacenzeArtSQL(int azienda, const QString& nomeAzienda, const QDate& a, QVariantMap& params);

// Text colour of a movements grid cell by its column title; invalid: white.
QColor ColoreMagArt(const QString& titolo, const QString& tipoDoc, const QVariant& carico, const QVariant& scarico,
                    const QString& coloreAzienda);

// Colour of the current stock in the balance panel.
QColor ColoreGiacenzaArt(double giacenza);

}  // namespace conta
