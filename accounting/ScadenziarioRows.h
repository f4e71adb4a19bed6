#pragma once
// The one writer of SCADENZIARIO, the instalments of the accounting
// documents: a row with every column once. The documents' editors and the
// instalment list hand their values over; a value its column cannot hold is
// refused before anything is written.
// Keeps its own statements: a document's rows are replaced together, and an
// instalment's edit writes only its amount and note.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace scadenziariorows {

using Int = std::optional<int>;

struct RataRow {
  int id = 0;  // 0: not stored yet
  Int azienda{}, anno{};
  QString tipoDoc{}, tipoScadenza{};
  Int numeroDoc{};
  QString numeroDocInterno{};
  QDate dataDoc{};
  Int cliFor{}, pagamento{};
  QString desRata{};
  QDate dataScadenza{}, dataPagamento{};
  std::optional<double> importoRata;
  QString numeroRata{}, note{};

  bool operator==(const RataRow&) const = default;
};

std::vector<rowtable::Described> Tables();

std::vector<RataRow> ReadDocument(const QString& ndi);

// The document's instalments replaced by these, in the caller's work.
void ReplaceDocument(const QString& ndi, std::vector<RataRow>& rows);
int RemoveDocument(const QString& ndi);

// What the document's head gives its instalments: the date (and its year),
// and the farm, number and party when given.
int SetDocumentHead(const QString& ndi, const QDate& data, Int azienda, Int numeroDoc, Int cliFor);

// column: "DATA_SCADENZA" or "DATA_PAGAMENTO"; an invalid date clears it.
void SetDate(int id, const QString& column, const QDate& date);

// The amount and note of one instalment as the list edits them. read: the
// row as the list showed it; one changed since is not rewritten (plat::RowChanged).
void SetAmountAndNote(int id, const QVariant& importo, const QVariant& note, const QVariantMap* read = nullptr);

}  // namespace scadenziariorows

// Rebuilds the instalments of the document with that internal number from its
// total, date and payment term, replacing the old ones (paid ones too) in one
// transaction: on a failure the old instalments stay and the result is false.
bool CaricaScadenziario(const QString& NDocInterno);
