/*
 * Turns plain values into captions, addresses and keys, with no state or input and output of its
 * own. Unusable input gives a fallback, such as 0 or an empty text, instead of an error.
 */
#include "MeteoRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

QString ForecastDayCaption(int day, const QDate& today, const QLocale& locale) {
  const QDate d = today.addDays(day - 1);
  QString fmt = locale.dateFormat(QLocale::ShortFormat);
  // The test comes first because replacing "yy" inside "yyyy" would double it to eight letters.
  if (!fmt.contains("yyyy")) fmt.replace("yy", "yyyy");
  QString text = locale.dayName(d.dayOfWeek(), QLocale::LongFormat) + " " + locale.toString(d, fmt);
  if (day <= 1) text = "Oggi " + text;
  return locale.toUpper(text);
}

QString WeatherSiteSearchUrl(const QString& base, const QString& localita) {
  return base + "/search/search_localita/" + QString::fromLatin1(QUrl::toPercentEncoding(localita.trimmed())) +
         "/it";
}

int WeatherSiteId(const QByteArray& reply) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(reply, &err);
  if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty()) return 0;
  // A first element that is not an object yields an undefined value, which ends as 0 below.
  const QJsonValue v = doc.array().first().toObject().value("id_localita");
  // The id is accepted both as a JSON number and as text, so 123 and "123" give the same result.
  if (v.isDouble()) return v.toInt();
  bool ok = false;
  const int id = v.toString().trimmed().toInt(&ok);
  return ok ? id : 0;
}

QString WeatherSitePageUrl(const QString& base, int idLocalita) {
  return base + "/moduli_esterni/localita_7_giorni_orario/" + QString::number(idLocalita) +
         "/ffffff/333942/5e5e5e/333942/it";
}

QString WindMapUrl(const QString& base, const QString& lat, const QString& lng, const QString& defaultPoint) {
  // The comma separates latitude from longitude in the address, so "45,5" and "9,2" must become
  // "45.5,9.2".
  const QString la = QString(lat).replace(',', '.').trimmed();
  const QString ln = QString(lng).replace(',', '.').trimmed();
  const QString point = (la.isEmpty() || ln.isEmpty()) ? defaultPoint.trimmed() : la + "," + ln;
  return base + "/?" + point + ",8,m:eVBaguZ";
}

QString StationKeyOfItem(const QString& item) {
  bool ok = false;
  // Only the part before the first '-' counts, so dashes in the name do no harm.
  const int id = item.section('-', 0, 0).trimmed().toInt(&ok);
  if (!ok) return {};
  // Five is a minimum width: 123456 keeps all six digits.
  return QString("%1").arg(id, 5, 10, QChar('0'));
}
