#pragma once
// The one writer of ARTICOLI, the account's articles. The articles tab hands
// over what a person typed, a document line the price or cost it brings, the
// list's navigator the article it deletes; another user's change since the
// tab read an article is never overwritten.
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace articolirows {

using Num = std::optional<double>;

// A null text is stored as NULL.
struct ArticleRow {
  int id = 0;  // 0: not stored yet
  QString codice, descrizione, um;
  Num prezzo, costo, aliquotaIva;
  QString categoria;
  Num giacenzaIniziale;
  QString abilitaMagazzino, note, codiceFor, descrizioneFor, abilitaAtr, vediSuApp;
};

std::vector<rowtable::Described> Tables();

std::optional<ArticleRow> Find(int id);

// A new article, checked first; its identifier, set on the row, is the
// generator's next one, past the identifiers the system keeps for itself.
void Insert(ArticleRow& row);
// The stored article rewritten with every column, checked first. read: the
// columns as the editor read them; an article stored otherwise since is not
// rewritten (plat::RowChanged).
void Update(const ArticleRow& row, const QVariantMap* read = nullptr);

// The price or the cost (column "PREZZO" or "COSTO") a document line sets,
// checked first; the rows changed.
int SetPrice(int id, const QString& column, double value);

// The article as an editor read it: the data set's current one, or the
// stored one (for an editor that stays open after its own save); the
// columns by name, empty when there is none.
QVariantMap Read(plat::DbQuery& q);
QVariantMap Stored(int id);

// The account's article deleted, unless another user changed it since read.
void Remove(int id, const QVariantMap& read);
// The data set's current article deleted as Remove does, with the values the
// data set read.
void RemoveCurrent(plat::DbQuery& q);

}  // namespace articolirows
