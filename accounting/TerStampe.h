#pragma once
// Prints and mail of the work-for-other-farms summary: the hours behind it
// in detail, the texts of the mail and the name of its PDF.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "AttendancePrints.h"
#include "TerRules.h"

namespace conta {

// Every hours row of the period, doer and farm worked for (when chosen),
// invoiced or not, absences excluded; ordered by operator, day and entry.
att::PrintStatement OreTer(const TerFilter& f, const QString& titolo);
// The detailed print's title; an empty name reads "Tutte".
QString TitoloOreTer(const QString& aziendaChe, const QString& aziendaDove, const QDate& da, const QDate& a);

// What stops the mail, each item followed by "\r\n"; empty when it can go.
QString MailTerMancante(bool cliente, bool righe);
QString PdfRiepilogoLavori(int account);
QString OggettoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe);
QString CorpoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe);

enum class EsitoStampa { NessunaRiga, Stampata, Fallita };
// The detailed hours print in the report module's hours report; pdf empty previews. No rows:
// "Nessun record Rilevato". A database error is shown and gives Fallita.
EsitoStampa StampaOreTer(const TerFilter& f, const QString& titolo, const QString& pdf);

}  // namespace conta
