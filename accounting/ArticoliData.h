#pragma once
// What the articles tab writes to the main database, each step whole and
// restricted to the current account. Database errors reach the caller as
// plat::DbError.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>

namespace conta {

struct ArticoloDati {
  QString codice, descrizione, note;
  double prezzo = 0, costo = 0, giacenzaIniziale = 0;
  QString um;
  QString iva;        // as the list shows it: "04", "10", "22"
  QString categoria;  // empty: none
  bool magazzino = true, atr = false, app = false;
};

// Changes the account's article with this code, else the one with this
// description, else inserts a new one; returns its ID. letto: the article as
// the tab showed it; when that is the article changed and another user
// changed it since, nothing is written (plat::RowChanged).
int SalvaArticolo(const ArticoloDati& a, const QVariantMap* letto = nullptr);

// The categories the account's articles name, each once.
QStringList CategorieArticoli();

// Rewrites AZIONE of the article's document lines: loads and unloads by the
// document type when movimenta, "NON MOVIMENTA" on every line otherwise.
void AllineaCaricoScarico(int articolo, bool movimenta);

// Deletes the article when no document line or app event names it and it is
// not reserved; otherwise shows the reason and returns false.
bool ArticoloCancellabile(int articolo);

}  // namespace conta
