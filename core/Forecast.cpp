/*
 * Fetches a five-day forecast as JSON and spreads one day of it over the labels and pictures of a
 * form. GetJSonResponse yields the object; GetWeatherForecast then runs the wanted kinds, each
 * finding its components by a fixed name plus the panel suffix pnl. Moon, sun and temperature read
 * arrays with one entry per day, while the other kinds read the first "daypart" object, where a
 * day takes two neighbouring entries. Values travel as text, with "-" standing for a null entry,
 * and the class functions turn them into picture names. A value that cannot be read throws, and
 * the dispatcher turns that into a message for its kind alone.
 */
#include "Forecast.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "Installation.h"
#include "Messages.h"
#include "Storage.h"
#include "Widgets.h"

namespace {

// Compact form puts no spaces around the commas, so the text can be split into clean fields. A
// value that is not an array becomes "[]".
QString arrayText(const QJsonValue& v) { return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)); }

// Value of a day array at a 1-based position; nullopt when the key is missing.
std::optional<QString> dayValue(const QJsonObject& o, const QString& key, int pos) {
  // A missing key and a null entry differ: the first gives nullopt and the caller leaves its
  // components as they are, the second gives "-", which is shown.
  if (!o.contains(key)) return std::nullopt;
  return FormatJsonStr(arrayText(o.value(key)), pos);
}

// The plain notation with a decimal point is tried first, the Italian one only if that fails:
// "3.5" and "3,5" both give 3.5, and "1.234" is read as a fraction, not as a thousand. With
// zeroWhenBad unreadable text counts as 0, otherwise it throws.
double number(const QString& v, bool zeroWhenBad) {
  bool ok = false;
  QString t = v.trimmed();
  double d = t.toDouble(&ok);
  if (!ok) d = QLocale(QLocale::Italian).toDouble(t, &ok);
  if (!ok) {
    if (zeroWhenBad) return 0;
    throw std::runtime_error(("'" + v + "' is not a valid floating point value").toStdString());
  }
  return d;
}

// Exceptions stop here, so one kind with bad data does not keep the following kinds from being
// shown.
void runKind(const char* name, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    plat::ShowMessage(QString::fromLatin1(name) + " exception \r\n" + QString::fromUtf8(e.what()));
  }
}

// One labelled value in the day part (p = 0) and the night part (p = 1).
void pairKind(int index, const QJsonObject& dp, const QString& key, QWidget* form, const QString& pnl,
              const QString& lbDay, const QString& imgDay, const QString& lbNight, const QString& imgNight,
              const QString& unit, const std::function<QString(const QString&, bool)>& cls,
              const QString& lbName, const QString& imgName, const QString& periodo) {
  // Works in two modes. Without lbName and imgName it fills the stock day and night components,
  // adding pnl to their names. With either name given it fills just those, taken as they are, from
  // the part periodo selects: "MATTINO" reads position index, "POMERIGGIO" index + 1.
  for (int p = 0; p < 2; ++p) {
    const std::optional<QString> v = dayValue(dp, key, index + p);
    if (!v) return;
    const bool named = !lbName.isEmpty() || !imgName.isEmpty();
    if (named && periodo != (p == 0 ? "MATTINO" : "POMERIGGIO")) continue;
    // The class is worked out before anything is written, so a value that throws leaves this
    // part's label and picture untouched. A "-" never reaches cls.
    const QString klass = *v == "-" ? QString("na") : cls(*v, p == 1);
    UpdateLbCaption(named ? lbName : (p == 0 ? lbDay : lbNight) + pnl, *v == "-" ? QString("-") : *v + unit, form);
    LoadImgMeteo(klass + ".png", named ? imgName : (p == 0 ? imgDay : imgNight) + pnl, form);
  }
}

}  // namespace

// ---------------------------------------------------------------- rules

int DayPartIndex(int day) { return day >= 2 && day <= 6 ? 2 * day - 1 : day; }

// Takes the entry at a 1-based position out of an array's text. From ["A",null,"C"] position 2
// gives "-"; a position below 1 is read as 1, one beyond the end gives the last entry. Splitting
// an empty text still yields one empty field, so last() has something to return. The split is on
// every comma, so it does not suit entries that contain commas themselves.
QString FormatJsonStr(const QString& JStr, int Day) {
  QString s = JStr;
  s.remove('[').remove(']').remove('"');
  s.replace("null", "-");
  const QStringList f = s.split(',');
  if (Day < 1) Day = 1;
  return Day <= f.size() ? f[Day - 1] : f.last();
}

// b is the day of a 29-day cycle with the full moon on day 14. Day 5 is "Crescente", 14 - 5 = 9
// days to the full moon and 29 - 5 = 24 to the new one. Day 20 is "Calante": the next full moon
// falls in the following cycle, at 29 + 14 = 43, so 43 - 20 = 23 days, with 9 to the new moon. On
// day 14 itself the text gives the next full moon, 29 days on.
MoonText MoonTexts(int b) {
  MoonText m;
  int c;
  if (b == 14) {
    m.phase = "Luna Piena";
    c = 0;
  } else if (b > 14) {
    m.phase = "Calante";
    c = 43 - b;
  } else {
    m.phase = "Crescente";
    c = 14 - b;
  }
  m.toFull = b == 14 ? QString("tra 29 gg") : "tra " + QString::number(c) + " gg";
  m.toNew = b != 0 ? "tra " + QString::number(29 - b) + " gg" : QString("tra 29 gg");
  return m;
}

// Upper bounds belong to the lower class: 5 is VENTO0, 10 is VENTO1. Unreadable text throws.
QString WindClass(const QString& v) {
  if (v == "-") return "na";
  const double n = number(v, false);
  return n <= 5 ? "VENTO0" : n <= 10 ? "VENTO1" : "VENTO2";
}

// Unlike the wind, unreadable text counts as 0 here and ends in PRECIP0. The bounds 10, 40 and 60
// are inclusive.
QString PrecipClass(const QString& v) {
  if (v == "-") return "na";
  const double n = number(v, true);
  return n <= 10 ? "PRECIP0" : n <= 40 ? "PRECIP1" : n <= 60 ? "PRECIP2" : "PRECIP3";
}

// The night part has its own, much lower bounds and no fourth class: 0.3 is MMPREC1 by day but
// MMPREC2 at night.
QString RainClass(const QString& v, bool nightPart) {
  if (v == "-") return "na";
  const double n = number(v, true);
  if (nightPart) return n <= 0.04 ? "MMPREC0" : n <= 0.08 ? "MMPREC1" : "MMPREC2";
  return n <= 0.2 ? "MMPREC0" : n <= 0.5 ? "MMPREC1" : n <= 0.8 ? "MMPREC2" : "MMPREC3";
}

// Bounds are inclusive, so 60 is still UMIDITA1; unreadable text throws.
QString HumidityClass(const QString& v) {
  if (v == "-") return "na";
  const double n = number(v, false);
  return n <= 30 ? "UMIDITA0" : n <= 60 ? "UMIDITA1" : "UMIDITA2";
}

// The picture files are named with at least two digits: code "4" gives "04.png", "31" gives
// "31.png". Text that is not a whole number throws.
QString ForecastIconFile(const QString& iconCode) {
  if (iconCode == "-") return "na.png";
  bool ok = false;
  const int n = iconCode.trimmed().toInt(&ok);
  if (!ok) throw std::runtime_error(("'" + iconCode + "' is not a valid integer value").toStdString());
  return QString("%1.png").arg(n, 2, 10, QChar('0'));
}

// ---------------------------------------------------------------- components

void LoadImgMeteo(const QString& FName, const QString& CompName, QWidget* Form) {
  if (!Form) return;
  const QString path = QDir(ProgramFolder()).filePath("ProgramImages/IconeMeteo/" + FName);
  // With no such file the component keeps the picture it had.
  if (!QFile::exists(path)) return;
  // Only the first component of that name is changed, whereas UpdateLbCaption sets every label of
  // the name. The path is also kept on the component as the "pictureFile" property.
  for (plat::ImageBox* img : Form->findChildren<plat::ImageBox*>(CompName)) {
    img->loadFromFile(path);
    img->setProperty("pictureFile", path);
    img->update();
    return;
  }
}

void UpdateLbCaption(const QString& CompName, const QString& Caption, QWidget* Form) {
  if (!Form) return;
  for (QLabel* lb : Form->findChildren<QLabel*>(CompName)) {
    lb->setText(Caption);
    lb->update();
  }
}

// ---------------------------------------------------------------- the service

QString ForecastUrl(const QString& baseUrl, double lat, double lng, const QString& apiKey) {
  // The C locale writes a decimal point whatever the system's settings: a decimal comma would be
  // mistaken for the one between latitude and longitude. 45.5 is sent as 45.5000000.
  const QLocale c = QLocale::c();
  const QString geocode = c.toString(lat, 'f', 7) + "," + c.toString(lng, 'f', 7);
  QString base = baseUrl;
  while (base.endsWith('/')) base.chop(1);
  return base + "/v3/wx/forecast/daily/5day?geocode=" + geocode + "&format=json&units=m&language=it-IT&apiKey=" +
         apiKey;
}

// Each failure has already been shown to the user when nullopt comes back, so the caller need not
// report it again.
std::optional<QJsonObject> GetJSonResponse(double LAT, double LNG) {
  const InstallConfig& cfg = Installation();
  const plat::HttpResult r = WebHttp().Get(ForecastUrl(cfg.weatherServiceUrl, LAT, LNG, cfg.weatherApiKey));
  if (!r.ok) {
    const QString err = r.error.isEmpty() ? "HTTP " + QString::number(r.status) : r.error;
    plat::ShowMessage("Controllo Previsioni del tempo: impossibile connettersi\r\n" + err);
    return std::nullopt;
  }
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(r.body, &pe);
  // Valid JSON whose top level is an array is refused as well, since the kinds look their values
  // up by key.
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    plat::ShowMessage("Controllo Previsioni del tempo: risposta del servizio non leggibile");
    return std::nullopt;
  }
  return doc.object();
}

// ---------------------------------------------------------------- the kinds

void GetWeatherForecastTEMPERATURE(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl,
                                   const QString& lbCompName, const QString& imgCompName, const QString& Periodo) {
  // With a component name given, only the part matching Periodo ("MIN" or "MAX") is shown, in that
  // component and without pnl.
  const bool named = !lbCompName.isEmpty() || !imgCompName.isEmpty();
  const struct {
    const char* key;
    const char* period;
    const char* lb;
    const char* img;
    const char* file;
  } parts[] = {{"temperatureMin", "MIN", "lbTempMin", "imgTempMin", "TEMP_MIN.png"},
               {"temperatureMax", "MAX", "lbTempMax", "imgTempMax", "TEMP_MAX.png"}};
  for (const auto& p : parts) {
    if (named && Periodo != p.period) continue;
    const std::optional<QString> v = dayValue(json, p.key, Day);
    // Minimum and maximum are separate keys, so a missing one does not stop the other. In pairKind
    // both halves share a key, and there its absence ends the work.
    if (!v) continue;
    LoadImgMeteo(p.file, named ? imgCompName : p.img + pnl, Form);
    UpdateLbCaption(named ? lbCompName : p.lb + pnl, *v == "-" ? QString("-") : *v + "° C", Form);
  }
}

// Index is a position among the day parts, as DayPartIndex gives it, not a day number; the same
// holds for the other kinds that take dp.
void GetWeatherForecastWIND(int Index, const QJsonObject& dp, QWidget* Form, const QString& pnl,
                            const QString& lb, const QString& img, const QString& Periodo) {
  pairKind(Index, dp, "windSpeed", Form, pnl, "lbVentoMattina", "imgVentoMattina", "lbVentoPom", "imgVentoPom",
           " Km/h", [](const QString& v, bool) { return WindClass(v); }, lb, img, Periodo);
}

void GetWeatherForecastPRECIPCHANCE(int Index, const QJsonObject& dp, QWidget* Form, const QString& pnl,
                                    const QString& lb, const QString& img, const QString& Periodo) {
  pairKind(Index, dp, "precipChance", Form, pnl, "lbPerPrecMat", "imgPerPrecMatt", "lbPerPrecPom", "imgPerPrecPom",
           " %", [](const QString& v, bool) { return PrecipClass(v); }, lb, img, Periodo);
}

void GetWeatherForecastHUMIDITY(int Index, const QJsonObject& dp, QWidget* Form, const QString& pnl,
                                const QString& lb, const QString& img, const QString& Periodo) {
  pairKind(Index, dp, "relativeHumidity", Form, pnl, "lbUmiditaMat", "imgUmiditaMat", "lbUmiditaPom",
           "imgUmiditaPom", " %", [](const QString& v, bool) { return HumidityClass(v); }, lb, img, Periodo);
}

void GetWeatherForecastMOON(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl) {
  LoadImgMeteo("N.png", "imgNMoon" + pnl, Form);
  LoadImgMeteo("F.png", "imgFMoon" + pnl, Form);
  // The service's code is itself the name of the picture file.
  if (const auto code = dayValue(json, "moonPhaseCode", Day)) LoadImgMeteo(*code + ".png", "ImgMoon" + pnl, Form);
  const auto day = dayValue(json, "moonPhaseDay", Day);
  if (!day) return;
  bool ok = false;
  // Text that is no whole number, "-" included, throws after the pictures are set but before any
  // of the three captions changes.
  const int b = day->trimmed().toInt(&ok);
  if (!ok) throw std::runtime_error(("'" + *day + "' is not a valid integer value").toStdString());
  const MoonText m = MoonTexts(b);
  UpdateLbCaption("lbCresceCala" + pnl, m.phase, Form);
  UpdateLbCaption("lbLunaPiena" + pnl, m.toFull, Form);
  UpdateLbCaption("lbNuovaLuna" + pnl, m.toNew, Form);
}

void GetWeatherForecastSUN(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl) {
  LoadImgMeteo("SUNRISE.png", "imgSunrise" + pnl, Form);
  LoadImgMeteo("SUNSET.png", "imgSunset" + pnl, Form);
  // Characters 11 to 15 of a local time written YYYY-MM-DDTHH:MM are its HH:MM. A "-" is shorter
  // than that and leaves the caption empty.
  if (const auto v = dayValue(json, "sunriseTimeLocal", Day)) UpdateLbCaption("lbSunRise" + pnl, v->mid(11, 5), Form);
  if (const auto v = dayValue(json, "sunsetTimeLocal", Day)) UpdateLbCaption("lbSunSet" + pnl, v->mid(11, 5), Form);
}

void GetWeatherForecastFORECAST(int index, const QJsonObject& dp, QWidget* Form, const QString& pnl) {
  // Both halves are read from one array, the day's at index and the night's right after it.
  if (const auto v = dayValue(dp, "iconCode", index)) LoadImgMeteo(ForecastIconFile(*v), "imgPrevMattino" + pnl, Form);
  if (const auto v = dayValue(dp, "iconCode", index + 1)) LoadImgMeteo(ForecastIconFile(*v), "imgPrevPom" + pnl, Form);
  if (!dp.contains("narrative")) return;
  // Narratives hold commas: read them as whole strings.
  const QJsonArray n = dp.value("narrative").toArray();
  auto text = [&](int i) {
    if (n.isEmpty()) return QString("-");
    // Here positions count from 0, hence the index - 1 and index passed below: for index 5 the
    // entries are 4 and 5. One outside the array is moved to its nearest end, as FormatJsonStr
    // does.
    const QJsonValue v = n.at(std::clamp(i, 0, int(n.size()) - 1));
    return v.isNull() ? QString("-") : v.toString();
  };
  UpdateLbCaption("lbPrevDescMattino" + pnl, text(index - 1), Form);
  UpdateLbCaption("lbPrevDescPom" + pnl, text(index), Form);
}

void GetWeatherForecastQPF(int index, const QJsonObject& dp, QWidget* Form, const QString& pnl) {
  pairKind(index, dp, "qpf", Form, pnl, "lbMMPioggiaMat", "imgMMPioggiaMat", "lbMMPioggiaPom", "imgMMPioggiaPom",
           " mm", [](const QString& v, bool night) { return RainClass(QString(v).replace(',', '.'), night); }, {}, {},
           {});
}

// The returned text is empty on every path; results show only on the form and in messages.
QString GetWeatherForecast(int Day, const QString& WhichForecast, QWidget* Form, const QString& pnl,
                           const QJsonObject& json) {
  auto wants = [&](const char* k) { return WhichForecast == "ALL" || WhichForecast == QLatin1String(k); };
  if (wants("MOON")) runKind("MOON", [&] { GetWeatherForecastMOON(Day, json, Form, pnl); });
  if (wants("SUN")) runKind("SUN", [&] { GetWeatherForecastSUN(Day, json, Form, pnl); });
  if (wants("TEMPERATURE")) runKind("TEMPERATURE", [&] { GetWeatherForecastTEMPERATURE(Day, json, Form, pnl); });
  // The kinds above do not need this object and are already shown when it is missing. The check
  // runs whatever was asked for, so a request for "MOON" alone also brings the message.
  const QJsonArray parts = json.value("daypart").toArray();
  if (parts.isEmpty() || !parts.at(0).isObject()) {
    plat::ShowMessage("Controllo Previsioni del tempo2: impossibile connettersi");
    return {};
  }
  const QJsonObject dp = parts.at(0).toObject();
  // Day 1 starts at position 1, day 3 at 2 * 3 - 1 = 5 with its night at 6, and day 6 at 11.
  const int index = DayPartIndex(Day);
  if (wants("FORECAST")) runKind("FORECAST", [&] { GetWeatherForecastFORECAST(index, dp, Form, pnl); });
  if (wants("WIND")) runKind("WIND", [&] { GetWeatherForecastWIND(index, dp, Form, pnl); });
  if (wants("PRECIPCHANCE")) runKind("PRECIPCHANCE", [&] { GetWeatherForecastPRECIPCHANCE(index, dp, Form, pnl); });
  // Asked for as "MMRAIN", but an error message names it "QPF", the key it reads.
  if (wants("MMRAIN")) runKind("QPF", [&] { GetWeatherForecastQPF(index, dp, Form, pnl); });
  if (wants("HUMIDITY")) runKind("HUMIDITY", [&] { GetWeatherForecastHUMIDITY(index, dp, Form, pnl); });
  return {};
}
