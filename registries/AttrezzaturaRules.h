#pragma once
// The rules of the equipment editor as functions of plain values, and the
// database work behind its deadlines, costs, pictures and transfer.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "DbQuery.h"

// The sprayer box: kinds that carry tank and water data.
bool SprayerBoxShown(const QString& kind);
// Kinds that cannot be confirmed without capacity and water volume.
bool SprayerDataRequired(const QString& kind);

// What the confirmation checks read of a machine.
struct AttrezzaturaRecord {
  QString descrizione, azienda, account, tipo, capacita, volume;
};
// The "- ..." lines of what is missing, each ended by "\r\n".
QString AttrezzaturaMissing(const AttrezzaturaRecord& r);

// The next inspection: the last one plus the period in days.
QDate NextInspection(const QDate& last, int periodDays);

// The captions of purchase cost and sale price for the company's
// RECUPERO_IVA_ACQ; atShow: the window opening, otherwise a company chosen.
struct IvaCaptions {
  QString costo, vendita;
};
IvaCaptions PrezzoCaptions(const QString& recuperoIva, bool atShow);

// The machine columns a document of an alert type fills: its due date and,
// for road tax and insurance, its amount. Null for other types.
struct MachineDeadline {
  int type;
  const char* dateColumn;
  const char* amountColumn;  // null: none
};
const MachineDeadline* MachineDeadlineOf(int alertType);

// Writes a document's due date (and amount) into the machine row, putting it
// into editing first. False, changing nothing, for other types or without a
// due date. Throws plat::DbError.
bool ApplyDocumentDeadline(plat::DbQuery& machine, int alertType, const QDate& due, const QVariant& amount);

// A text in the date format dd/MM/yyyy; otherwise msg is shown (when given).
bool IsValidDate(const QString& text, const QString& msg);

// The cached picture of a slot removed: the first existing file of the slot's
// cache name with "jpg", "jpeg", "png". The name of the removed file, empty
// when none existed.
QString TogliImgAttrezzatura(int account, int azienda, int id, const QString& slot);

// ---- copy or transfer to another company
const QStringList& TipiPossesso();   // PROPRIETA, COMODATO, PRESTITO, NOLEGGIO
const QStringList& TipiCessione();   // VENDITA, COMODATO, PRESTITO, NOLEGGIO
// The "- ..." lines of what the copy box lacks.
QString CopiaMissing(const QString& cedente, const QString& cessionario, const QString& tipoCessione);

struct CopiaAttrezzatura {
  int sourceId = 0;
  int targetAzienda = 0;
  QString targetName;   // the company as the lookup shows it
  QString tipo;         // VENDITA, COMODATO, PRESTITO, NOLEGGIO
  QDate data;           // the transfer date
  std::optional<double> prezzo;  // the sale price (VENDITA)
};
// The copy itself, on the shared query positioned on the source row: the
// sale values, the source's pending changes and the new row are stored in one
// transaction; on failure everything is undone and the query re-read. The
// messages of success and failure are shown; the query ends on the source row.
bool EseguiCopiaAttrezzatura(plat::DbQuery& q, const CopiaAttrezzatura& c);
// The whole dialogue of "Copia - Sposta": checks, questions, copy.
bool CopiaSpostaAttrezzatura(plat::DbQuery& q, const QString& cedente, int targetAzienda, const QString& cessionario,
                             const QString& tipoCessione);

// The cost documents booked to a machine (SQLManu) opened for it; true when
// there is one.
bool OpenManutenzioni(plat::DbQuery& manu, int idAtr);
