#pragma once
// Alerts: dated deadlines of records and documents, written by the editors
// that own the dates and listed by the alert list and the home panels.
#include <QDate>
#include <QString>
#include <QVariant>

#include "DbQuery.h"

class QWidget;

// The date alerts: always found by their record, and deleted with the linked document.
bool IsDateAlertType(int IDTipoAlert);

// Creates or updates the alert of a record (or of a document and its kind).
void InserisciAggiornaAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                            const QDate& DataScadenza, int FromId, int IDDocumento, int IDTipoAlert,
                            const QVariant& Azienda, double Importo, const QString& tipo, const QString& idFornitore);

// Removes the alert of one kind ("DOCUMENTO", "RATA") of a document; commits.
void EliminaAlertDocumento(int IDDocumento, const QString& tipo);

// Moves the due date of the documents linked to a record's date alert; no commit.
void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data);

// Deletes the current document of ds and its alerts after confirmation.
void eliminaDocumentoeAlert(plat::DbQuery& ds);

// Deletes a record's date alert and its linked document after confirmation.
bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, const QString& FromId, int IDTipoAlert,
                                   QWidget* dbg = nullptr);
