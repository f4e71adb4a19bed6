#pragma once
// The weather window's rules as functions of plain values: the captions of
// the forecast day panels, the addresses of the weather site and of the wind
// map, and the station key of a station-list item.
#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

// "OGGI LUNEDÌ 13/05/2024" for day 1, "MARTEDÌ 14/05/2024" for day 2 ... in
// the locale's day names and short date, always with a four-digit year.
QString ForecastDayCaption(int day, const QDate& today, const QLocale& locale);

// The weather site's locality search; the locality is percent-encoded so that
// blanks, slashes and accents stay inside their path segment.
QString WeatherSiteSearchUrl(const QString& base, const QString& localita);
// id_localita of the first element of the search reply; 0 when the reply is
// not a JSON array or is empty.
int WeatherSiteId(const QByteArray& reply);
// The seven-day table of a locality.
QString WeatherSitePageUrl(const QString& base, int idLocalita);

// The wind map at zoom 8 on the place's point ("45,5" reads 45.5), or on
// defaultPoint ("lat,lng") when either coordinate is empty.
QString WindMapUrl(const QString& base, const QString& lat, const QString& lng, const QString& defaultPoint);

// The station key of a station-list item "0004-NAME" with five digits
// ("00004"); empty for an empty item or one without a number.
QString StationKeyOfItem(const QString& item);
