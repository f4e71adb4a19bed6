#pragma once
// What the loans tab and the financial plan read from and write to the main
// database, each write whole and restricted to the current account. Database
// errors reach the caller as plat::DbError.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "ContaData.h"
#include "PianoRules.h"

namespace plat {
class DbQuery;
}  // namespace plat

namespace conta {

// The head every row of a schedule repeats.
struct TestaML {
  int azienda = 0;
  QVariant attrezzatura, podere, cliFor;  // null when not chosen
  QString descrizione, tipoInserimento, tipoDoc, periodicita;
  QVariant numeroDoc, dataDoc;  // null without a document number
  QVariant tasso, anni;         // null when empty
};

// Whether a stored instalment of the account has this farm, total, start and
// counterparty.
bool MutuoGiaInserito(int azienda, double importoIniziale, const QDate& inizio, const QVariant& cliFor);
// Paid instalments of a schedule numbered above n.
int RatePagateOltre(const QString& ndi, int n);
// Writes instalments 1..N of a schedule (their payment dates kept) and
// removes those above N, all or nothing.
void ScriviPianoML(const QString& ndi, const TestaML& t, const PianoML& p);

// Rented plots of the account (of one farm when azienda > 0), grouped.
QList<GruppoAffitto> LeggiAffitti(int azienda);
// Writes the groups' rents in place of the account's (of one farm when
// azienda > 0) in one transaction: a rent whose rows already hold what it
// would write keeps them, with their payments; the others are written anew.
// Returns the groups' internal numbers.
QStringList RigeneraAffitti(int azienda, const QList<GruppoAffitto>& gruppi);

// ---- list
struct FiltroML {
  int azienda = 0;              // 0: every farm
  QString creditoDebito, tipo;  // empty: any
  bool saldi = false;           // the balance sums
};
QString MutuiSintSQL(const FiltroML& f, QVariantMap& params);
QString MutuoDettSQL();  // parameters ACCOUNT and NDI

// ESEGUI over several instalments: paid on their due dates, or unpaid.
struct PagaML {
  bool pagata = true;
  QString ndi;      // empty: every schedule
  QDate finoA;      // null: no date limit
  int azienda = 0;  // 0: every farm
  QString tipo;     // empty: every kind
};
void SegnaRateML(const PagaML& p);
void SegnaRataML(int id, const QVariant& dataPagamento);
// Moves the schedule's due dates from `da` on by `mesi` months.
void SpostaDateML(const QString& ndi, int mesi, const QDate& da);
// Every instalment of the schedule, paid ones too, as the loans list read
// them: a schedule another user changed since is kept (plat::RowChanged).
void EliminaPianoML(const QString& ndi, const GruppoLetto& letto);

// ---- financial plan
// Unpaid instalments of both tables due up to d1 (of one farm when azienda > 0).
QList<RataPF> RateNonPagatePF(int azienda, const QDate& d1);
// Year and month of the calendar dates from d0 to d1.
QList<QPair<int, int>> MesiCalendario(const QDate& d0, const QDate& d1);

// The table: the two opening rows (when the calendar has the period) and one
// row per unpaid instalment due from D0 to D1 with the running balance of its
// day, newest first. Parameters ACCOUNT, D0, D1, L (opening liquidity),
// TITOLO and, with a farm, AZ.
QString PFTabellaSQL(int azienda);

// Opens q on the chart's rows in their order, each with the chart's title:
// the data set the month print reads.
void ApriRigheChartPF(plat::DbQuery& q, const QList<RigaChartPF>& righe, const QString& titolo);

// Opening liquidity: the farm's stored value, or the farms' sum with none.
double LiquiditaPF(int azienda);
void SalvaLiquiditaPF(int azienda, double value);

}  // namespace conta
