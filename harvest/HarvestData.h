#pragma once
// Shared queries of the harvest window and the database work of its editors:
// saving a delivery row with its document, deleting documents and
// disciplinari, correcting, cancelling and reactivating app weights, and
// the plots the yield simulation runs over.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <vector>

#include "Codes.h"
#include "CopiedColumns.h"
#include "HarvestRules.h"

namespace plat {
class DbQuery;
}

void RegisterHarvestQueries();

namespace harvest {

// The next free document code of the current account.
QString NewDocCode();
// The kind of the document codes ("R00" and four digits).
const codes::Kind& DocCodes();

// Duplicate of an insert: the same owner, harvester, harvest date, type,
// disciplinare, number and quintals already in the list q.
bool IsDuplicateDelivery(plat::DbQuery& q, const RaccoltaForm& f);

// Writes one row (a new one when rowId <= 0, else that row) and rewrites the
// document-level columns on every row of the document, in one transaction.
// Empty on success (rowId then holds the row); else the error text, nothing stored.
// The first row of a new document keeps its code unless another user took it
// meanwhile: it then takes the next one (never joins that user's document).
// read: the row as the editor read it; a row another user stored since is not
// overwritten (plat::RowChanged is thrown, nothing stored).
QString SaveDelivery(const RaccoltaForm& f, int& rowId, const QVariantMap* read = nullptr);

// Deletes every row of the account's document; false with the error shown.
// read: the document's rows as the list read them (null: not compared); a
// document another user changed since is kept and the user told.
bool DeleteDocument(const QString& raggruppamento, const QList<QVariantMap>* read = nullptr);
// The rows of the data set whose column holds value, each by the columns of
// table it has: every row read, those its filter hides too.
QList<QVariantMap> RowsRead(const plat::DbQuery& q, const QString& table, const QString& column,
                            const QVariant& value);

// The current disciplinare of q unless deliveries or inspection variants
// use it ("ID movimentato..."); true when deleted.
bool DeleteDisciplinare(plat::DbQuery& q);

// App weights: the changes are committed at once.
void SetWeight(int eventoId, double kg, double oldKg);
void ToggleWeight(int eventoId);

// The plot groups of the variety for the yield simulation.
std::vector<SimGroup> SimulationGroups(int varieta, int anno);

// Opens the document file of a delivery code from the cache, fetching it from
// storage when missing; "Documento NON TROVATO" when it is nowhere.
void OpenDocumentFile(const QString& raggruppamento);

// The delivery columns the documents' print shows or sums (carried), and those
// it leaves; its statement for a filter, grouped by every column it shows.
const CopiedColumns& DocRaccoltoColumns();
QString DocRaccoltoSql(const RaccoltaFilter& f);

// Restricts SQLDocRaccolto to the deliveries of the filter and opens it.
void OpenDocRaccolto(const RaccoltaFilter& f);

}  // namespace harvest
