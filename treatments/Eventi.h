#pragma once
// The events the program itself adds for the treatments (withdrawals 701 and
// conclusions 702), the import stamp of a planned group and the detaching of
// the events of a deleted planned row, handed to the events' owner. Each call
// commits; errors reach the caller as plat::DbError.
#include <QDateTime>
#include <QString>

// 702 "Chiuso da PC" for the planned row; returns the new ID.
int InsertEventoConclusione(int utente, int trattamentoProgrammato);
// 701 withdrawal of a "FITO" or "FERTI" product; returns the new ID.
int InsertEventoPrelievo(int utente, int trattamentoProgrammato, const QString& fitoFerti, int prodottoId,
                         double quantita);

struct ImportStamp {
  QString stamp;   // "dd.mm.yyyy hh:nn"
  QString numero;  // NUMERO_DOC_INTERNO
  int events = 0;  // events stamped now
};
// Stamps the not yet imported events of the planned group (any code, also
// cancelled ones) with one stamp and one new internal number.
ImportStamp StampaEventiImportati(const QString& tpRaggruppamento, const QDateTime& when);

// The text appended to NOTE of an event detached from a deleted planned row.
QString NotaAnnullamento(const QDate& data, int tpId, const QString& prodotto, const QString& azienda);
// Detaches the events of the planned row; returns how many.
int StaccaEventiTP(int tpId, const QDate& oggi);
