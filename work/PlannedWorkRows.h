#pragma once
// The one writer of LAVORAZIONI_PROG, the planned operations. The planning
// windows fill rows (or column values by name) and hand them over; a value
// its column cannot hold is refused before anything is written.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plannedworkrows {

using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct PlannedRow {
  Int id;  // null: the table's trigger numbers it
  QDate dataEsecPrevista;
  Int ggPrev, azienda, aziendaCheEsegue, tipoLavo, tipoColtura;
  QString luoghiIds, poderiIds, appezzamentiIds, operatoreIds, attrezzaturaIds, trattriceIds;
  Int operatori;
  QString tuttiApz, raggruppamento;
  QDate dataIns, dataFine;
  Int trattrice, attrezzatura, poderi;
  QString nomePoderi;
  Int luoghi, appezzamenti, prodotti;
  QString prodottiIds;
  QVariant superficie, lunghezzaFilari;  // exact as carried from the land (scaled decimals)
  QString note;
};

std::vector<rowtable::Described> Tables();

// A row from column values by name, or those values set on a row (an unknown
// name is an error of the caller).
PlannedRow FromColumns(const QVariantMap& cols);
void SetColumns(PlannedRow& r, const QVariantMap& cols);

// The account's rows of a planned operation (one a day), by ID.
std::vector<PlannedRow> ReadGroup(const QString& raggruppamento);

// In the caller's work: a new row (the database numbers it), or every column
// of the stored row with the row's ID (the rows changed, 0: not there).
void Insert(const PlannedRow& r);
int Update(const PlannedRow& r);
// The operation's rows deleted; how many.
int RemoveGroup(const QString& raggruppamento);
// The operation's days set to these rows (one a day), in one work: a day
// already stored keeps its row, its ID and the stored columns named in keep;
// a new day is a new row taking the kept columns from the first stored row;
// a stored day no longer among them is deleted.
void SetGroupDays(const QString& raggruppamento, const std::vector<PlannedRow>& rows, const QStringList& keep = {});
// Rows deleted by ID (a planned line without a group code); how many.
int RemoveRows(const QList<int>& ids);

}  // namespace plannedworkrows
