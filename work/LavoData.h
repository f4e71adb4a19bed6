#pragma once
// Field work of the current account on the main database: the done-work list
// from its four sources, the planned-work list, writing and deleting a
// planned work, the area of the chosen estates, the places a planned work
// covers, the lines of the work prints, and the work editor's operation with
// what it reads by id.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "LavoRules.h"

namespace lavo {

// Ids: 0 when not chosen.
struct DoneFilter {
  QDate from, to;
  int aziendaDove = 0, aziendaChe = 0, tipoLavo = 0, luogo = 0;
  bool registro = false;  // "Registo": only work types kept in the register
};
struct DoneLine {
  int azienda = 0, aziendaChe = 0, tipoLavo = 0;
  QString nomeAzDove, coloreAzDove, nomeAzChe, coloreAzChe, nomeLavo, nomeLuoghi, fonte, tipoLavorazione;
  QDate data;
  double costo = 0;
  qint64 sourceId = 0;  // row id of its source: equal rows stay distinct
};
// Newest day first, then by work type.
QList<DoneLine> SQLLavoUnion(const DoneFilter& f);
double SumCost(const QList<DoneLine>& lines);

struct PlanFilter {
  QDate from, to;
  int tipoLavo = 0, aziendaChe = 0, aziendaDove = 0;
  QString placeKind{};  // "Luogo", "Podere", "Appezzamento" or empty
  int placeId = 0;
};
// One line per planned work (group code).
struct PlanLine {
  QString raggruppamento, note, tuttiApz, nomePoderi, nomeOperatore, nomeLavo, nomeAzChe, nomeAzDove, coloreAzChe,
      coloreAzDove, nomeAtr, nomeTrattrice, luoghiIds, poderiIds, appezzamentiIds, operatoreIds, attrezzaturaIds,
      trattriceIds;
  QDate dataInizio, dataFine;
  int ggPrev = 0, azienda = 0, aziendaChe = 0, tipoLavo = 0, tipoColtura = 0;
  qint64 superficie = 0;
  QList<QVariantMap> read;  // every column of each of its day rows, as the list read them
};
// Lines whose days touch the period, the latest day first. Id lists are
// matched element by element; a multi-id row shows the names of its first ids.
QList<PlanLine> LoadPlannedWork(const PlanFilter& f);

// A planned work as the planning window writes it.
struct PlanWork : PlanChosen {
  QString code;
  int aziendaChe = 0, tipoLavo = 0;
  QString tuttiApz, nomePoderi, note;
  qint64 superficie = 0, lunghezzaFilari = 0;
};
// Sets the days of the group in one transaction; the error text, empty on
// success (the old days stay on failure). read: the group's days as the
// window read them (none for a new work); days another user stored since are
// not replaced. opened: the choices the window showed when it opened the
// work: what they decide and the window does not show stays as stored. A new
// work keeps its code unless another user took it meanwhile, then takes the
// next one: *stored is the code it was saved with.
QString SavePlannedWork(const PlanWork& w, const QList<QVariantMap>* read = nullptr,
                        const PlanChosen* opened = nullptr, QString* stored = nullptr);
// Every day row of the line's planned work, as the list read them; a group
// another user changed, added a day to or deleted since is not deleted
// (plat::RowChanged).
void DeletePlannedGroup(const QString& code, const QList<QVariantMap>& read);

struct Area {
  qint64 surface = 0, rowLength = 0;
};
Area PlantationArea(int tipoColtura, const QList<int>& poderi);

// Names of places ("Luoghi"), estates ("Poderi") or plots ("Appezzamenti")
// covered (included) or not covered by a planned line.
QStringList InclExclNames(const QString& kind, bool included, const PlanLine& line);

// Booked resources of the period: one bar per day row.
struct BookedBar {
  int level = 0;
  QDate start, end;
  QString label;
};
// kind "OPERATORE" (needs the executing company), "ATTREZZATURA", "TRATTRICE".
QList<BookedBar> BookedResources(const QString& kind, int aziendaChe, const QDate& from, const QDate& to);
QString NoBookedText(const QString& kind);

// The work windows' lists (parameter ACCOUNT): ID and caption. The account's
// companies by short name, or the one company ID; its own companies.
QString AziendeSQL();
QString AziendaSQL();
QString AziendeProprieSQL();
// Work types by name: all, those a work entry offers, those a resource plan
// offers, those the planned works name.
QString TipiLavoSQL();
QString TipiLavoLavorazioneSQL();
QString TipiLavoProgrammaSQL();
QString TipiLavoProgrammatiSQL();
// The crop types of the plots of the company AZ.
QString ColtureAziendaSQL();
// Places by short name.
QString LuoghiSQL();
// The company AZIENDA's operators still employed, with three letters of the
// surname; the implements not sold other than tractors; the tractors not sold.
QString OperatoriAttiviSQL();
QString AttrezziSQL();
QString TrattriciSQL();
// The work types' table: ID, name, kind, tractor, implement, speed, hours,
// cost, prices, VAT and colour, by name; of the kind KIND when ofKind.
QString TipiLavoTabellaSQL(bool ofKind);

// What a work type asks of a work entry.
struct WorkTypeTraits {
  QString manOMec, tipoAttrezzatura, nome;
  bool trattrice = false, attrezza = false, prodotto = false;
};
std::optional<WorkTypeTraits> TipoLavoTraits(int id);
// The planting years of the company's plots not sold, in order.
QStringList AnniImpianto(int azienda);
// The days of a work group (R) in table, their columns then ID, by ID.
QString GroupDaysSQL(const QString& table, const QStringList& columns);
// The product rows of a planned work group, every column, as stored now.
QList<QVariantMap> ReadPlannedProducts(const QString& code);
// The product rows of a planned work group, in one transaction; rows another
// user changed, added or deleted since they were read refuse it
// (plat::RowChanged) and stay.
void DeletePlannedProducts(const QString& code, const QList<QVariantMap>& read);

// What the work editor reads of the rows it names.
// The company's operators, employed or not.
int OperatorCount(int azienda);
// The schemes a company works under ("TRUE" in BIO, in SQNPI); none for a
// company the account does not have.
struct CompanySchemes {
  bool bio = false, sqnpi = false;
};
CompanySchemes SchemesOf(int azienda);
// A piece of equipment's capacity in litres; 0 when not given.
double CapacitaLt(int attrezzatura);
// The company's plots of a crop type, sold ones included.
int PlotCount(int azienda, int tipoColtura);
// The day rows of a work group in LAVORAZIONI or LAVORAZIONI_PROG.
int GroupRowCount(const QString& table, const QString& code);
// An operator's surname or a piece of equipment's description; empty when
// there is none.
QString ResourceName(bool operatore, int id);

// The work editor's operation: a group of day rows in LAVORAZIONI (done) or
// LAVORAZIONI_PROG (planned).
struct WorkGroup {
  int tipoLavo = 0, gg = 1, aziendaChe = 0, aziendaDove = 0, tipoColtura = 0;  // gg at least 1
  QDate from;
  QString operatori, attrezzature, trattrici, luoghi, poderi, appezzamenti, note;  // id lists as stored
  double superficie = 0, lunghezzaFilari = 0;
  QList<QVariantMap> read;  // the shown columns of every day row, as read
};
// Its first day row; nothing for an empty code or a group without rows.
std::optional<WorkGroup> LoadWorkGroup(bool done, const QString& code);
// The shown columns of the group's day rows as stored now.
QList<QVariantMap> StoredWorkGroup(bool done, const QString& code);
// Writes the columns on every day row of the group, or a new row when it has
// none, in one transaction; true when rows were there. read: the rows as the
// editor read them (none for a new operation): rows another user stored since
// are refused with plat::RowChanged. A new operation keeps code unless
// another user took it meanwhile: code is then the next one, it was saved with.
bool SaveWorkGroup(bool done, QString& code, QVariantMap cols, const QList<QVariantMap>& read);

}  // namespace lavo
