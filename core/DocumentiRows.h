#pragma once
// The one writer of DOCUMENTI, the documents attached to a record of any
// register (a machine's insurance, an operator's licence). They go with the
// records and alerts core deletes, so their rows live here, below every
// subsystem; the documents' editor and lists hand their rows over through
// their data set.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace documentirows {

using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct DocumentoRow {
  int id = 0;  // 0: not stored yet
  Int azienda;
  QString fromTable;
  Int fromId;
  QString fromCodice;
  Int idTipoAlert;
  QString tipoDocumento, descrizione;
  QDateTime dataInserimento;
  Int anno;
  QDate dataScadenza, dataScadenzaRata;
  std::optional<double> importo;
  Int fornitore;
  QString note, caricatoFile, formatoFile;
};

std::vector<rowtable::Described> Tables();

// A new document's identifier taken before it is stored (its file is named
// after it).
int ReserveId();
// Inserts the row when nuovo (with the identifier it holds, or a new one it
// then holds) or rewrites the stored one with every column. read: the
// columns as the editor read them; a row stored otherwise since is not
// rewritten (plat::RowChanged).
void Write(DocumentoRow& row, bool nuovo, const QVariantMap* read = nullptr);

// A data set on DOCUMENTI (every column selected) whose posts this file
// writes: a new row keeps its reserved identifier or takes one.
void Own(plat::DbQuery& q);

// The documents of a record, by identifier.
std::vector<DocumentoRow> OfRecord(const QString& fromTable, int fromId);
// The first document of a record's date of one alert type; 0: none.
int OfDate(const QString& fromTable, int fromId, int idTipoAlert);

// In the caller's work: documents leaving; each returns how many went.
// read: the document as the list showed it (plat::RowChanged when another
// user changed it since).
int Remove(int id, const QVariantMap* read = nullptr);
int RemoveOfRecord(const QString& fromTable, int fromId);

// The due date of a record's documents of one alert type; the rows changed.
int SetScadenza(const QString& fromTable, int fromId, int idTipoAlert, const QDate& scadenza);

}  // namespace documentirows
