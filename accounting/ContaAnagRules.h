#pragma once
// Rules of the fuel allowances, reasons and customers tabs, on plain values:
// the products and their articles, the allowance editor's checks, the list
// statements, the reserved reasons and the colours of the lists.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace conta {

// ---- fuel allowances
// "GASOLIO AGRICOLO", "GASOLIO AGR. SERRE", "BENZINA AGRICOLA".
QStringList ProdottiBenzina();
int ArticoloBenzina(const QString& prodotto);  // 910, 911, 912; 0 for any other text
QString ProdottoBenzina(int articolo);         // empty for other articles
// The years an allowance may be given for: next year down to 2020.
QStringList AnniAssegnazione(int currentYear);

struct AssegnazioneInput {
  int azienda = 0;  // none when not above 0
  QString prodotto, anno, um, qta;
};
// "- Azienda di Riferimento\r\n" ... for what is missing; empty when complete.
QString MancantiAssegnazione(const AssegnazioneInput& in);
// The typed quantity ("12,5" or "12.5"); 0 when it is not a number.
double QtaAssegnata(const QString& text);
// "Attenzione, ci sono delle informazioni mancanti \r\n" + the list.
QString MancantiBox(const QString& mancanti);

// The account's allowances with what was bought against each (every
// document line of the article, farm and year, whatever its type).
QString BenzineSQL();
// The document lines of an allowance (:account, :articolo, :anno, :azienda).
QString DocBenzineSQL();
// Text colour of "Qta Rimanente": invalid for null, green above 0, red otherwise.
QColor RimanenteColor(const QVariant& rimanente);

// ---- reasons
// Ids below this are the system's own reasons (900 supplier side, 901
// customer side, 902 orders of the treatments register, 904 work for others).
inline constexpr int kPrimaCausaleModificabile = 999;
inline bool CausaleModificabile(int id) { return id >= kPrimaCausaleModificabile; }

// ---- customers and suppliers
// The list with invoiced totals and open balance; :ANNO is the year of
// FATTURATO_ANNO.
QString CliForSQL();
// The account's registry for the print, by type and name.
QString CliForStampaSQL();
// In-memory filter on the name, upper case, any character taken literally;
// empty for an empty text.
QString CliForNameFilter(const QString& text);
QColor TipoCliForColor(const QString& tipo);  // CLI green, FOR red, TER yellow, others aqua
QColor SaldoColor(const QVariant& saldo);     // green at exactly 0, red otherwise

}  // namespace conta
