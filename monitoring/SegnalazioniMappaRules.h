#pragma once
// Rules of the reports window's map, statistics and prints, on plain values:
// the web map's address and the gesture that shows it, the map summary of the
// last 100 days, the counts per type with their title, the month period and
// the print statements.
#include <QDate>
#include <QString>
#include <QStringList>

#include "SegnalazioniRules.h"

// "https://host/account/100/maps/luoghi/0012?events=true&event_type=0991&event_status=closed".
// luogoItem and tipoItem are combo items "0012-NAME"; the codes are their
// texts before "-"; an empty tipoItem leaves the type out.
QString MappaURL(const QString& host, int account, const QString& luogoItem, const QString& tipoItem,
                 StatoSegnalazione stato);
// The text before "-" of a combo item ("0012"); empty when there is none.
QString CodiceOfItem(const QString& item);
// Whether a mouse button released over the window's title shows or hides the
// map's address line: the right one, with the left held and Shift, Alt and
// Ctrl pressed.
bool MostraIndirizzoMappa(Qt::MouseButton released, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers);

// Counts per place and type of the place's reports of the 100 days up to
// today that have a position (LAT above 0).
SqlWithParams MappaSommarioSQL(int luogo, int tipo, StatoSegnalazione stato, const QDate& today);

// Counts per type name (NOME, N_EVENTI), numbered 1, 2, 3 ... in name order (PROG).
SqlWithParams StatisticheSQL(const FiltroSegnalazioni& f);
// The chart's two title lines.
QString StatisticheTitolo(const QDate& da, const QDate& a, const QString& luogo, const QString& tipo,
                          StatoSegnalazione stato, double superficieVitata);

// "01- GENNAIO" .. "12- DICEMBRE".
QStringList MesiChart();
// The current year down to 2020.
QStringList AnniChart(int currentYear);
// First and last day of the month item in the year item; false when either is not usable.
bool PeriodoMese(const QString& meseItem, const QString& annoItem, QDate& da, QDate& a);

// The print modes "LUOGO", "FILARE", "SEGNALAZIONE", "SINTETICO": their
// template ("Reports\\..."; empty for an unknown mode) and statement.
QString StampaTemplate(const QString& modo);
SqlWithParams StampaSQL(const QString& modo, const FiltroSegnalazioni& f);
