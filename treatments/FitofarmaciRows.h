#pragma once
// The one writer of FITOFARMACI, the account's plant-protection products, and
// of FITO_COLTURA, each product's rules for a crop type (the account's, and
// the common list's that an account allowed to maintain it changes). The
// product card hands over what a person edits through its data sets; the copy
// from the common list, the daily realignment with it, the cost a document
// line brings, the deletion from the register and the copy into an associated
// account come here too.
// The common list's rule keeps its own statement: it is written in the common
// list's database, only the columns the person changed.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace fitofarmacirows {

using Int = std::optional<int>;
using Num = std::optional<double>;

// A null text is stored as NULL; an invalid date as NULL.
struct ProductRow {
  int id = 0;  // 0: not stored yet
  QString codice;
  Int numeroRegistrazione;
  QString descrizione, produttore, principioAttivo, grPer100g;
  QVariant grammiRame;  // exact as typed (a scaled decimal), as the figures below
  QString attivita, statoAmministrativo;
  QDate scadenzaAutorizzazione, dataRevoca, dataSmaltimentoScorte;
  QString bioConsentito, sqnpiConsentito, indicazioniDiPericolo, indicazioniDiPericoloH, fasceDiRispetto;
  Int mDaCorpiIdrici, etichetta;
  QString approvatoDaConsorzio, nonApprovatoDaConsorzio, avversita, avversitaCollaterali, umFito;
  Int fornitore;
  QVariant costo;
  Num aliva;
  QVariant costoConIva, percRicarico, giacenzaIniziale;
};

// A product's rule for a crop type of the account.
struct RuleRow {
  int id = 0;  // 0: not stored yet
  Int fitoNreg, tipoColtura, tipoColturaIdComune;
  QString intervalloSicurezza;
  Int tempoDiRientro, tempoDiCopertura;
  QVariant doseHaMin, doseHaMax, doseHlMax, qtaMaxAnnoHa;  // exact as typed (scaled decimals)
  Int nMaxInterventiAnno, maxConsecutivi;
  QString finoAFase, dopoFase, faseDivieto, noteLimitiUso, fasceDiRispetto, avversita, avversitaCollaterali, umFito,
      indicazioniDiPericoloH;
  Int mDaCorpiIdrici;
  QString faseUtilizzo, moa, utilizzo, gruppoChimico, note;
};

std::vector<rowtable::Described> Tables();

// Values by column name onto a row; an unknown name is an error.
void Assign(ProductRow& row, const QVariantMap& byColumn);
void Assign(RuleRow& row, const QVariantMap& byColumn);

// Inserts the row (id 0, which then holds the new identifier) or rewrites the
// stored one with every column. read: the columns as the editor read them; a
// row stored otherwise since is not rewritten (plat::RowChanged).
void Write(ProductRow& row, const QVariantMap* read = nullptr);
void Write(RuleRow& row, const QVariantMap* read = nullptr);

// A data set on FITOFARMACI, or on FITO_COLTURA, of the session's main
// database (every column selected) whose posts this file writes: a new row
// takes its identifier, an edited one is rewritten when no other user changed
// it since it was read.
void OwnProducts(plat::DbQuery& q);
void OwnRules(plat::DbQuery& q);
// The same for a data set on the common list's rules (every column selected,
// on its own connection): a new rule is written whole, an edited one in the
// columns edited, in the data set's transaction when it is open.
void OwnCommonRules(plat::DbQuery& q);

// In the caller's work: a product of the common list and a rule become the
// account's, each checked before it is written; the new row's identifier.
int Insert(ProductRow row);
int Insert(RuleRow row);

// The product's cost as a document line sets it; the rows changed.
int SetCost(int id, double costo);

// In the caller's work: the columns named (one at least) set on the account's
// products one after another, on one statement prepared once.
class ColumnSetter {
 public:
  explicit ColumnSetter(const QStringList& columns);
  // The product's columns, values in their order, each checked first; the rows changed.
  int set(int id, const QVariantList& values);

 private:
  QStringList columns_;
  rowtable::Table<ProductRow>::Updater up_;
};

// In the caller's work: the account's product of a registration number with
// every rule and alert of it, or only its rule for one crop type; how many
// product and rule rows went.
int RemoveProduct(int nreg);
int RemoveRule(int nreg, int tipoColtura);

// On an associated account's main database (on: its connection, transaction
// and account), in the caller's transaction there: the row id (0: a new one)
// takes the values by column; the columns not given keep what is stored.
void CopyTo(const rowtable::On& on, int id, const QVariantMap& product);
void CopyRuleTo(const rowtable::On& on, int id, const QVariantMap& rule);

}  // namespace fitofarmacirows
