#pragma once
// The one writer of LAVORAZIONI_PROG, the planned operations: a row is a
// value with every column once, named as the column. The planning windows
// fill rows (or column values by name) and hand them over; a value its column
// cannot hold is refused before anything is written.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "RowTable.h"

namespace plannedworkrows {

struct PlannedRow {
  QVariant ID, DATA_ESEC_PREVISTA, GG_PREV, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO, TIPO_COLTURA, LUOGHI_IDS,
      PODERI_IDS, APPEZZAMENTI_IDS, OPERATORE_IDS, ATTREZZATURA_IDS, TRATTRICE_IDS, OPERATORI, TUTTI_APZ,
      RAGGRUPPAMENTO, DATA_INS, DATA_FINE, TRATTRICE, ATTREZZATURA, PODERI, NOME_PODERI, LUOGHI, APPEZZAMENTI,
      PRODOTTI, PRODOTTI_IDS, SUPERFICIE, LUNGHEZZA_FILARI, NOTE;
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
