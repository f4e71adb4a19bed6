#pragma once
// The one writer of ALERT. Alerts are raised on behalf of every subsystem
// (the dates of records, the due dates of documents) and go with the records
// and documents core deletes, so their rows live here, below every subsystem;
// the alert list and its editor hand their values over. Each column once; a
// value its column cannot hold is refused before anything is written.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace alertrows {

using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct AlertRow {
  int id = 0;  // 0: not stored yet
  Int azienda, idTipoAlert;
  QString tipoAlert, descrizione, fromTable;
  Int fromId, idDocumento;
  QString tipoScadenza;
  QDateTime dataInserimento;
  QDate dataScadenza;
  Int oreKmScadenza;
  QString descDeltaScadenza;
  QDate dataSospensione;
  Int rinviatoPerGg;
  QString attivo, note;
  std::optional<double> importo;
  Int fornitore, inviatoMail, inviatoMsg;

  bool operator==(const AlertRow&) const = default;
};

std::vector<rowtable::Described> Tables();

// The session's account's alert; none when the identifier is not one of them.
std::optional<AlertRow> Read(int id);
// Values by column name onto the row (the key too); an unknown name is an error.
void Assign(AlertRow& row, const QVariantMap& byColumn);
// Inserts the row (id 0, which then holds the new identifier) or rewrites the
// stored one with every column. read: the columns as the editor read them; a
// row stored otherwise since is not rewritten (plat::RowChanged).
void Write(AlertRow& row, const QVariantMap* read = nullptr);

// What a record or a document raises: its alert is found by the record (a
// date alert, or no document) or by the document and its kind, and rewritten,
// else a new active one is made. Only the supplier, document and kind given
// replace the stored ones.
struct Raised {
  QString descrizione, fromTable, note;
  QDate scadenza;
  int fromId = 0;
  int idDocumento = 0;
  int idTipoAlert = 0;
  int azienda = 0;
  double importo = 0;  // none below zero
  QString tipoScadenza;
  Int fornitore;
  bool dateAlert = false;  // found by its record even with a document
};
void Raise(const Raised& r);

// Alerts leaving; each returns how many went.
int Remove(int id);
// One alert, refused (plat::RowChanged) if another user changed or deleted
// it since it was read; committed.
void RemoveAsRead(int id, const QVariantMap& read);
// The document's alerts of one kind ("DOCUMENTO", "RATA"); no kind: all of them.
int RemoveOfDocument(int idDocumento, const std::optional<QString>& tipoScadenza);
// A record's alerts of one type.
int RemoveOfType(const QString& fromTable, int fromId, int idTipoAlert);
// A record's date alert of a type and the alerts of its linked document (0: none).
int RemoveOfDate(const QString& fromTable, int fromId, int idTipoAlert, int idDocumento);
// Every alert of a record and of the documents attached to it.
int RemoveOfRecord(const QString& fromTable, int fromId);

// Suspended (from the day) or active again. read: as the list showed it.
void SetActive(int id, bool active, const QDate& day, const QVariantMap* read = nullptr);

}  // namespace alertrows
