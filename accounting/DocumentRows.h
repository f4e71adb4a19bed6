#pragma once
// The one writer of DOCUMENTI_GEST: a row is a value with every column once,
// read and written on the current account's main database. Editors and
// importers fill rows and hand them over; nobody else writes the table.
// Values their column cannot hold are refused, naming the field, before
// anything is written; a set of rows stands or falls together. Database
// errors reach the caller as plat::DbError.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "Codes.h"
#include "RowTable.h"

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

namespace documentrows {

// A null text is stored as NULL, an empty one as ''; an invalid date as NULL.
struct DocumentRow {
  int id = 0;  // 0: not stored yet
  // Head, repeated on every line of the document.
  std::optional<int> anno{};
  QString tipoDoc{}, sessionale{};
  std::optional<int> numeroDoc{};
  QString numeroDocInterno{};
  QDate dataDoc{}, dataEvasione{};
  std::optional<int> azienda{}, cliFor{};
  QString pec{}, codiceSdi{};
  std::optional<int> pagamento{}, causale{};
  QString azione{};
  std::optional<double> totaleImponibileDoc{}, totaleImpostaDoc{}, totaleDocumento{};
  QDateTime inviatoPdf{}, inviatoXml{};
  QString nomeFile{}, note{}, note2{}, riferimento{};
  std::optional<double> percSconto{}, scontoEuro{};
  // Line.
  std::optional<int> articolo{}, fito{}, ferti{};
  QString descrizioneArt{}, um{};
  std::optional<double> quantitaArt{}, prezzoArt{}, importoArt{}, impostaArt{}, importoEImpostaArt{}, aliquotaIvaArt{};
  std::optional<int> attrezzatura{}, operatore{};
  QString ddtRif{};
  QDate dataDdtRif{};

  bool operator==(const DocumentRow&) const = default;
};

// The document's rows in the order they were written.
std::vector<DocumentRow> ReadDocument(const QString& ndi);
std::optional<DocumentRow> ReadRow(int id);
// Every row that moves the article.
std::vector<DocumentRow> ReadArticleRows(int articolo);

// Stores the row (id 0: a new one, whose id is set); a stored row must still
// belong to its document, else nothing is written. Returns the id.
int Write(DocumentRow& row);
// All the rows, or none of them.
void Write(std::vector<DocumentRow>& rows);
void Remove(const DocumentRow& row);
// Every row of the document; how many there were.
int RemoveDocument(const QString& ndi);

// The table as its one writer states it.
std::vector<rowtable::Described> Tables();
// The numbers of own documents: one more than the highest of the type, series,
// farm and year.
const codes::Kind& Numbers();

// The document totals set on every row.
void SetTotals(std::vector<DocumentRow>& rows, double imponibile, double imposta, double totale);

// The number an own document of this type, series (empty: the rows of no
// series), farm (0: every farm) and year of dataDocumento takes: one more
// than the highest. Within a write the account's row is held until the
// transaction ends, so that two users numbering at once wait for each other
// instead of taking the same number.
int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, int idAzienda,
                     const QDate& dataDocumento);
// The confirm step of a new document: its rows get the next number of the
// type, farm and year given. Returns the number.
int Number(const QString& ndi, const QString& tipoDoc, int azienda, int anno);
// The same, with type, farm and year as the document's rows have them, in a
// transaction of its own on that connection, read again when another user
// numbered for the farm meanwhile. Returns 0 when the document has no rows.
int ConfirmNumber(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi);

}  // namespace documentrows
