#pragma once
// The statements of the alert list: statistics, filter lists, the deletion
// of one hand-made alert and the deadlines print. Every one reads the
// current account only, with bound values.
#include <QDate>
#include <QString>
#include <QStringList>

#include "AlertRules.h"
#include "Codes.h"

class QWidget;

// The active alerts due up to :FINO, as FROM_TABLE, TIPO_ALERT and
// DATA_SCADENZA, for alerts::StatCounter. Parameters ACCOUNT and FINO.
QString AlertStatSQL();
// The types that have alerts, as ID, NOME and NOME_TIPO (the filter item).
QString AlertTipoFiltroSQL();
// The types of the hand-made alerts, as ID and NOME.
QString AlertTipiManualiSQL();
// The account's companies: ID and NOME by name for an alert's choice, ID and
// NOME_BREVE by short name for the list's filter.
QString AlertAziendeSQL();
QString AlertAziendeFiltroSQL();
// The id of a new alert type: the generator's next value set past every
// type of the database (ids are shared by every account), never below the
// system's own.
int NuovoIdTipoAlert();
// Their kind, for the declaration of every code the program makes.
const codes::Kind& TipiAlertIds();
// The distinct descriptions of the account's alerts.
QStringList AlertDescrizioni(int account);
// One alert of the current account, unless another user changed or deleted
// it since the list read it (read); committed.
void EliminaAlertRiga(int id, const QVariantMap& read);

// The deadlines print's statement: the conditions of cond, ordered by the
// due date or by the alert date (due date less the type's notice days).
QString AlertPrintSQL(const alerts::AlertCondition& cond, bool perDataAlert);
// Prints the alerts the filter shows; "Nessun record Rilevato" when none.
// With pdfFile the print goes there, else to the preview.
void StampaScadenziario(const alerts::AlertFilter& f, bool perDataAlert, const QDate& today, const QString& pdfFile,
                        QWidget* parent);
