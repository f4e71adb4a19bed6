#pragma once
// A supervisor's copy of crop types, products with their per-crop rules and
// planned treatments into the main database of an associated account.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "CopiedColumns.h"
#include "TreatmentRows.h"

class QLabel;
namespace plat {
class DbQuery;
}

struct AccountAssociato {
  int account = 0;
  QString nome;
};

// The lines the target prompt lists: "number-name" of every associated
// account other than the current one.
QStringList EsportaElenco(const QList<AccountAssociato>& associati, int corrente);
// The account typed as target when it is one of the listed ones, else 0
// (letters, spaces, the current account or any unlisted account).
int EsportaAccountScelto(const QString& digitato, const QList<AccountAssociato>& associati, int corrente);
// The problems that stop "Esporta Trattamento" (empty when none): modello is
// the model combo's text ("0001 - BIO"), empty when none is chosen.
QString EsportaProblemiTrattamento(const QString& modello, int righeProgrammate);

// The planned row's columns the copy carries into the target and those it
// leaves to the target's own row.
const CopiedColumns& EsportaColonneProgrammato();
// The target's row (destinazione, empty for a new one) with the carried
// columns of the source; the product and the crop are the target's keys for
// the source's ones.
treatmentrows::PlannedTreatment EsportaProgrammato(const treatmentrows::PlannedTreatment& fonte, treatmentrows::PlannedTreatment destinazione,
                                           const std::function<int(int)>& fitoDestinazione,
                                           const std::function<treatmentrows::Int(int)>& colturaDestinazione);

// Asks the target among the supervisor's associated accounts and connects
// FDConnection2 to its main database. The target account, 0 when the copy
// must not go on (the reason already shown).
int checkAssociazioniesportaFITO();
// Each step copies into the connected target in one transaction of its own:
// all of the step or nothing. progress shows the row being copied.
bool esportaCOLTURE(QLabel* progress, int target);
bool esportaFITO(QLabel* progress, int target);
// The rows of the planned list as it is filtered now.
bool esportaTrProg(QLabel* progress, int target, plat::DbQuery& programmati);

// The two commands of the register window.
void EsportaFito(QLabel* progress);
void EsportaTrattamento(QLabel* progress, const QString& modello, plat::DbQuery& programmati);
