#pragma once
// Data of the treatments reported by the app: the two lists, the state and
// import marks, the reconciliation into FITO_APPO and the import into the
// register. Every statement is bound and restricted to the current account;
// errors reach the caller as plat::DbError unless said otherwise.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <QVariantMap>

#include "CopiedColumns.h"

struct AppFiltro {
  QDate da, a;
  int azienda = 0;    // 0: any
  int utente = 0;     // 0: any
  int luogo = 0;      // 0: any (treatments only)
  int importati = 0;  // 0 all, 1 imported, 2 not imported
};

// Treatments list: order "UTENTE" for the print, empty otherwise. IMPORTAZIONE
// is "SI" for imported lines, "PARZIALE" for lines not imported of a group
// already in the register (late check-ins), "NO" otherwise.
QString AppEventiSQL(const AppFiltro& f, const QString& ordine, QVariantMap& params);
// Withdrawals list: order "AZIENDA" for the print, empty otherwise.
QString AppScarichiSQL(const AppFiltro& f, const QString& ordine, QVariantMap& params);
// The filter's choice lists (ID and name): the places with an estate, the
// account's active app users (by their own account or by its access rows),
// each of the company when azienda > 0; the companies.
QString AppLuoghiSQL(int azienda, QVariantMap& params);
QString AppUtentiSQL(int azienda, QVariantMap& params);
QString AppAziendeSQL();
// The account's active users, by their own account or by its access rows.
QString AppUtentiAttiviSQL();
// The withdrawals (701, not imported, not cancelled) of a product (:PROD, a
// fertiliser when ferti) in the planned rows of a group (:KEY), with their
// user, product and unit.
QString AppScarichiProdottoSQL(bool ferti);

// 702 "Chiuso da PC" for the line; committed.
void AppImpostaConcluso(int utente, int trattamentoProgrammato);
// Deletes the 702 events of the planned row; committed. Returns how many.
// letti: those events as the list read them (AppConclusioni); another
// user's change since refuses the delete (plat::RowChanged).
int AppImpostaInCorso(int trattamentoProgrammato, const QList<QVariantMap>* letti = nullptr);
// The account's 702 events, read with the list; of one planned row.
QList<QVariantMap> AppConclusioni();
QList<QVariantMap> AppConclusioniDel(const QList<QVariantMap>& conclusioni, int trattamentoProgrammato);
// Manual marks, committed together; return the events changed.
int AppRendiImportato(const QString& tpRaggruppamento, const QDateTime& quando);
int AppRendiNonImportato(const QString& numeroDocInterno);

// Day of the earliest event of the treatment (not imported, not cancelled);
// null when there is none.
QDate AppDataTrattamento(const QString& tpRaggruppamento);

// Rebuilds the account's FITO_APPO rows for the planned group; false after a
// refusal message.
bool controllaCaricaScarichiAPP(const QString& tpRaggruppamento, const QDate& data);

// Companies (UTENTE.AZIENDA) of the users of the treatment's presence events.
QList<QPair<int, QString>> AppAziendeCoinvolte(const QString& tpRaggruppamento);

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

// Register rows an import would add now: one per estate of the places not yet
// imported and per FITO_APPO row, less those of an estate and product the
// group already has in the register.
int AppRigheMancanti(const QString& tpRaggruppamento);

// What a register row of the import takes beside its FITO_APPO row: the
// treatment, the estate and the product's card (DESCRIZIONE, AVVERSITA, COSTO,
// PERC_RICARICO, ALIVA, PRINCIPIO_ATTIVO, RAME).
struct AppRigaDaImportare {
  QDate data;
  QString nomeAtr, raggruppamento;
  int modello = 0;
  QVariant azienda, nomeAzienda, aziendaCheScarica;
  int luogo = 0, podere = 0;
  QString nomeLuogo;
  QList<int> appezzamenti;
  double areaMq = 0;
  QVariantMap prodotto;
};
// The FITO_APPO columns the import carries into the register and those it leaves.
const CopiedColumns& AppColonneImportate();
// The register row of one estate and FITO_APPO row (fa), both by column name.
QVariantMap AppRigaDelRegistro(const QVariantMap& fa, const AppRigaDaImportare& in);

struct AppEsitoImport {
  bool ok = false;
  QString errore;  // message of the failed step
  int righe = 0;   // register rows written
  int eventi = 0;  // events stamped
};
// Writes one register row per estate and FITO_APPO row that the register
// lacks (see AppRigheMancanti) and stamps the events, all or nothing; refused
// when nothing is missing. Two imports of one group at once: the group's
// planned rows are held until the commit, so the second one fails and says so.
// progress(done, total) per estate and product; false from it stops the
// import with nothing kept.
AppEsitoImport AppImporta(const QString& tpRaggruppamento, const QDate& data, const QString& nomeAtr,
                          int aziendaCheScarica, const QDateTime& quando,
                          const std::function<bool(int, int)>& progress = {});
// The same on a connection of its own; a transaction already started there is
// taken over and ended.
AppEsitoImport AppImporta(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& tpRaggruppamento,
                          const QDate& data, const QString& nomeAtr, int aziendaCheScarica, const QDateTime& quando,
                          const std::function<bool(int, int)>& progress = {});

// A bar of the app chart: label, position 1, 2, 3 ... and 10 when the bar shows.
struct AppBarra {
  QString nome;
  int prog = 0;
  QVariant costo;
};
// Places with a plot above 10 m2 not sold by oggi, by short name; 10 where a
// valid presence of the planned row with the line's internal number (or none) was.
QList<AppBarra> AppChartLuoghi(int trattamentoProgrammato, const QString& numeroDocInterno, const QDate& oggi);
// Operators still employed at oggi, by name; 10 for those whose app user was there.
QList<AppBarra> AppChartOperatori(int trattamentoProgrammato, const QString& numeroDocInterno, const QDate& oggi);

// The twin chart of the register list for one treatment group (its key):
// the same place bars, 10 where a register row of the group names the place
// (with nonTrattati, where none does); the same operator bars, 10 for the
// operators a register row of the group names. Identifiers match whole.
QList<AppBarra> RegChartLuoghi(const QString& tpRaggruppamento, bool nonTrattati, const QDate& oggi);
QList<AppBarra> RegChartOperatori(const QString& tpRaggruppamento, const QDate& oggi);
// The name of a treatment model; empty when there is none.
QString NomeTipoTrattamento(const QVariant& id);
// The adversities the crops list, as the server's SELECT DISTINCT gives them.
QStringList AvversitaColture();
