#pragma once
// The product warehouse on the current account's main database: the movement
// ledger of one product, the movement, stock, load-check and availability
// prints' statements, the product deletions, the municipal limits and the
// realignments (products with the common list, old movements at the end of
// 2020). Each ledger and print is one statement; every value is bound.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <QString>
#include <QVariant>

#include "DbQuery.h"

// ---- ledger of one product for year anno up to the day of fino; azienda
// empty for every warehouse. Columns DATA_DOC, AZIONE, UM, QTA; newest first.
QString LedgerSQL(bool fito, bool perAzienda);
void movimentiMag(plat::DbQuery& q, bool fito, const QString& id, const QString& azienda, int anno,
                  const QDateTime& fino);
inline void movimentiMagFITO(plat::DbQuery& q, const QString& id, const QString& azienda, int anno,
                             const QDateTime& fino) {
  movimentiMag(q, true, id, azienda, anno, fino);
}
inline void movimentiMagFERTI(plat::DbQuery& q, const QString& id, const QString& azienda, int anno,
                              const QDateTime& fino) {
  movimentiMag(q, false, id, azienda, anno, fino);
}

// ---- prints: each opens q (on the main database) and says whether it has rows.
// Movement detail of every product of the kind, or of product id.
QString MovimentiStampaSQL(bool fito, bool unProdotto, bool perAzienda);
bool apriStampaMovimenti(plat::DbQuery& q, bool fito, const QString& id, const QString& azienda, int anno,
                         const QDateTime& fino);
// Stock of every product of the kind at the day of fino.
QString GiacenzeSQL(bool fito, bool perAzienda);
bool apriGiacenze(plat::DbQuery& q, bool fito, const QString& azienda, const QDateTime& fino);
// Document lines with a product up to the date (company and year when above 0).
QString VerificaCarichiSQL(bool perAzienda, bool perAnno);
bool apriVerificaCarichi(plat::DbQuery& q, int azienda, int anno, const QDateTime& fino);
// Planned treatments of the period against the old movements: tuttiMag for
// every warehouse, else the warehouse of azienda (aziendaNome its name).
QString DisponibilitaSQL(bool tuttiMag);
bool apriDisponibilita(plat::DbQuery& q, bool tuttiMag, int azienda, const QString& aziendaNome, const QDate& da,
                       const QDate& a);
// The message when the availability print lacks its warehouse; empty when it may run.
QString DisponibilitaMancanti(const QString& modo, int azienda);

// ---- deletions of the product lists
// The rows of a registration number as the list of products with their
// rules read them: the product's rows and its rules (their TIPO_COLTURA too).
struct FitoLetti {
  QList<QVariantMap> prodotti, regole;
};
FitoLetti FitoDallaLista(plat::DbQuery& lista, int nreg);
// "YES": the product's rule for one crop type; "ALL": every rule and product
// row of the account with its registration number. False (with the message)
// when the product is used. letti: what the list showed; a row another user
// changed, deleted or added since refuses the delete (plat::RowChanged).
bool cancellaFito(int idProdotto, int nreg, int tipoColtura, bool tutte, const FitoLetti* letti = nullptr);

// ---- municipal limits (municipalities database, shared by every account)
// Enters or confirms the pair; false when nothing was written.
bool inserisciLimite(plat::DbQuery& limiti, const QString& codComune, int indPericolo, const QString& sigla);
// Deletes the list's current row when the current account entered it.
bool cancellaLimite(plat::DbQuery& limiti);
QString LimitiSQL();

// ---- realignment of the account's products with the common list, once a day
// Shows its progress and result through mostra; returns false when it did not run.
bool RiallineaFITOdaMAIN(const std::function<void(const QString&)>& mostra);

// ---- old movements: counter-rows on 31 December 2020 of every row before 2021
// Refused (false, with a message) when counter-rows already exist.
bool riallineaMoviProdotti();
