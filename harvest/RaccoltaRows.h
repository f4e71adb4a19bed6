#pragma once
// The one writer of RACCOLTA: a delivery row with every column once. The
// harvest editor fills a row and hands it over; the columns of the delivery
// document (who harvests and carries, recipient, dates, number, time, kind,
// note) are the same on every row of the document, and writing a row gives
// them to the others. A value its column cannot hold is refused, by the name
// the editor shows, before anything is written.
// Bulk writer: a row's save rewrites the document's other rows in its work.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "CopiedColumns.h"
#include "RowTable.h"

namespace raccoltarows {

using Int = std::optional<int>;

// A null text is stored as NULL, an empty one as ''; an invalid date as NULL.
struct DeliveryRow {
  int id = 0;  // 0: not stored yet
  Int aziendaProprietaria{}, aziendaCheEsegue{}, aziendaCheTrasporta{}, destinatarioProdotto{};
  Int disciplinare{}, annoDisciplinare{}, tipoColtura{}, varietaColtura{};
  QDate dataRaccolto{};
  QString numeroDoc{};
  QDate dataDoc{};
  QString oraDoc{};
  QVariant qliConsegnati{}, gradiBabo{};  // exact as typed (a scaled decimal)
  QString luoghiIds{}, poderiIds{}, appezzamentiIds{};
  std::optional<double> superficie{};  // square metres
  QString tipoRaccolta{}, note{};
  QString raggruppamento{};  // the document's code
  QString nomeFileDoc{};

  bool operator==(const DeliveryRow&) const = default;
};

std::vector<rowtable::Described> Tables();

// The columns a write gives to every row of the row's document (carried) and
// those each row keeps as its own (dropped).
const CopiedColumns& DocumentColumns();

// The row's members from its columns by name, and back.
void Assign(DeliveryRow& row, const QVariantMap& byColumn);
QVariantMap ColumnValues(const DeliveryRow& row);

// The session's account's row; none when the identifier is not one of them.
std::optional<DeliveryRow> Read(int id);

// Stores the row (id 0: a new one, whose id is set) and gives its document
// columns to every row of its document, in one transaction. read: the row as
// the editor read it; a row stored otherwise since is not rewritten
// (plat::RowChanged). Throws plat::DbError with nothing written.
void Write(DeliveryRow& row, const QVariantMap* read = nullptr);

// The account's row, unless another user changed or deleted it since it was
// read (plat::RowChanged).
void Remove(int id, const QVariantMap& read);
// Every row of the account's document; read: the document's rows as the list
// read them, none of them changed, deleted or joined by another since
// (plat::RowChanged); null: not compared.
int RemoveDocument(const QString& raggruppamento, const QList<QVariantMap>* read = nullptr);
// The file of the delivery document, once it is in storage.
int SetDocumentFile(int id, const QString& nomeFile);

}  // namespace raccoltarows
