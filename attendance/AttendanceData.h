#pragma once
// Reads and use checks of the attendance windows on the current account.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "AttendanceRules.h"

namespace plat {
class DbQuery;
}

namespace att {

// Clock events (900/901, not cancelled) of a day by app users of the kind
// 'OPERATORE' or 'AZIENDA'.
QList<ClockEvent> LoadDayEvents(const QDate& day, const QString& userKind);
// Place name of the account's LUOGO; empty when missing.
QString PlaceName(int place);

// The clockings (900/901 only) of the clockings tab and of its print. The
// print's statement's columns: ID, TIPO_EVENTO, DATA_EVENTO, DATA_LAVORAZIONE, CANCELLED, NOME_EVENTO,
// NOME_UTENTE, NOME_AZ, COLORE_AZ, NOME_LUOGO, NOME_LAVORO, FONTE, MOLTIPLICATORE, NOTE,
// LUOGO, AZIENDA. Employees: users of kind 'OPERATORE' through their operator;
// contractors: users of kind 'AZIENDA' through their firm, clockings with a work type only.
struct EventsFilter {
  bool employees = true;
  Validity validity = Validity::Tutti;
  int azienda = 0;   // 0: any
  int operatore = 0; // employees only
  int luogo = 0;
  QDate from, to;
};
// The print's statement set in q, closed; opened. byPerson: per person, newest first within each.
void PrepareEventsList(plat::DbQuery& q, const EventsFilter& f, bool byPerson);
void OpenEventsList(plat::DbQuery& q, const EventsFilter& f, bool byPerson);
// Places with at least one estate, of the company when above 0: "0007-NAME".
QStringList PlacesWithEstates(int azienda);

// True, with "ID movimentato.\r\nEliminazione Impossibile.", when a contractor
// firm is named by work, hours, app users or documents.
bool FirmInUse(int id);

// Deletion from the first tab; nothing is deleted unless the answer is Yes
// and the record is free. True when the row was removed. listed: the row as
// the list read it (any of its columns; those of the table are compared):
// one another user changed or deleted since is kept and the user told.
bool DeleteOperatore(int id, const QVariantMap& listed = {});
bool DeleteTerzista(int id, const QVariantMap& listed = {});
// The pickers' lists (parameter ACCOUNT; AZIENDA for the operators of one
// employer): ID and caption, by caption.
QString FirmsSQL(bool contractorsOnly);
QString PlacesSQL();
QString OperatorsSQL(bool ofFirm);
// One ID per operator kind, with the kind; withBlank: operators without a kind too.
QString OperatorKindsSQL(bool withBlank = true);
// The work types, by name.
QString WorkTypesSQL();
// The condition on OPERATORI of the statistics' operator picker (parameter AZ).
QString OperatorsOfFirmWhere();
// The first tab's rows: the account's operators with employer, plant and app
// user, or its contractor firms with their app user.
QList<QVariantMap> LoadPeople(bool employees);

inline const char* kAbilitatoAPP = "Record non Cancellabile xchè abilitato APP.";

}  // namespace att
