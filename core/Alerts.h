#pragma once
// Alerts: dated deadlines of records and documents, written by the editors
// that own the dates and listed by the alert list and the home panels.
#include <QDate>
#include <QString>
#include <QVariant>

#include "DbQuery.h"

class QWidget;

// What a record or a document raises. Nothing is written without a type, a
// record or a company (null or below 1).
struct DatiAlert {
  QString Descrizione{}, FromTable{}, note{};
  QDate DataScadenza{};
  int FromId = 0;
  int IDDocumento = 0;  // a document's alert: found by the document and its kind
  int IDTipoAlert = 0;  // a name of AlertTypes.h, or one of the account's own types
  QVariant Azienda{};
  double Importo = 0;      // none below zero
  QString tipo{};          // the document's kind of deadline, "DOCUMENTO" or "RATA"
  QString idFornitore{};   // the supplier's identifier as text; empty: the stored one stays
};

// Creates or updates the alert of a record (or of a document and its kind).
void InserisciAggiornaAlert(const DatiAlert& a);

// Removes the alert of one kind ("DOCUMENTO", "RATA") of a document; commits.
void EliminaAlertDocumento(int IDDocumento, const QString& tipo);

// Moves the due date of the documents linked to a record's date alert; no commit.
void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data);

// Deletes the current document of ds and its alerts after confirmation.
void eliminaDocumentoeAlert(plat::DbQuery& ds);

// Deletes a record's date alert and its linked document after confirmation.
bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, const QString& FromId, int IDTipoAlert,
                                   QWidget* dbg = nullptr);
