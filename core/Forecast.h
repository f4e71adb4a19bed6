#pragma once
// The five-day daily forecast of one point from the outside forecast service,
// written into the labels and pictures of a forecast panel found by name in a
// window (the main window's weather line, the weather window's day panels).
#include <QJsonObject>
#include <QString>
#include <optional>

class QWidget;

// The request address: the service's base address from the installation, the
// point with 7 decimals and ".", metric units, Italian, the service key.
QString ForecastUrl(const QString& baseUrl, double lat, double lng, const QString& apiKey);
// The parsed reply, or nothing (request failed: message shown; not JSON: silent).
std::optional<QJsonObject> GetJSonResponse(double LAT, double LNG);

// Fills the panel pnl of Form for day Day (1 = today); WhichForecast "ALL" or
// one of MOON, SUN, TEMPERATURE, FORECAST, WIND, PRECIPCHANCE, MMRAIN, HUMIDITY.
QString GetWeatherForecast(int Day, const QString& WhichForecast, QWidget* Form, const QString& pnl,
                           const QJsonObject& json);

// The kinds one by one: moon and sun from the whole reply and the day number,
// forecast icons with narratives and rain from the day-part object and its index.
void GetWeatherForecastMOON(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl);
void GetWeatherForecastSUN(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl);
void GetWeatherForecastFORECAST(int Index, const QJsonObject& dayPart, QWidget* Form, const QString& pnl);
void GetWeatherForecastQPF(int Index, const QJsonObject& dayPart, QWidget* Form, const QString& pnl);

// Named-target forms (a dashboard tile): with lbCompName/imgCompName given only
// the value of Periodo ("MIN"/"MAX", "MATTINO"/"POMERIGGIO") is written there.
void GetWeatherForecastTEMPERATURE(int Day, const QJsonObject& json, QWidget* Form, const QString& pnl,
                                   const QString& lbCompName = {}, const QString& imgCompName = {},
                                   const QString& Periodo = {});
void GetWeatherForecastWIND(int Index, const QJsonObject& dayPart, QWidget* Form, const QString& pnl,
                            const QString& lbCompName = {}, const QString& imgCompName = {},
                            const QString& Periodo = {});
void GetWeatherForecastPRECIPCHANCE(int Index, const QJsonObject& dayPart, QWidget* Form, const QString& pnl,
                                    const QString& lbCompName = {}, const QString& imgCompName = {},
                                    const QString& Periodo = {});
void GetWeatherForecastHUMIDITY(int Index, const QJsonObject& dayPart, QWidget* Form, const QString& pnl,
                                const QString& lbCompName = {}, const QString& imgCompName = {},
                                const QString& Periodo = {});

// ---- rules, plain values
// Day d (1 = today) → 1-based entry of its day part; the night part follows.
int DayPartIndex(int day);
// Element Day (1-based, past the end: the last) of a JSON array text.
QString FormatJsonStr(const QString& JStr, int Day);
struct MoonText {
  QString phase;      // "Crescente", "Luna Piena", "Calante"
  QString toFull;     // "tra 14 gg"
  QString toNew;      // "tra 29 gg"
};
MoonText MoonTexts(int moonPhaseDay);
// Picture class names ("VENTO1", "na" ...) of a value text ("-" for none).
QString WindClass(const QString& v);
QString PrecipClass(const QString& v);
QString RainClass(const QString& v, bool nightPart);
QString HumidityClass(const QString& v);
QString ForecastIconFile(const QString& iconCode);  // "03.png", "na.png"

// Pictures and labels found by exact name among Form's children.
void LoadImgMeteo(const QString& FName, const QString& CompName, QWidget* Form);
void UpdateLbCaption(const QString& CompName, const QString& Caption, QWidget* Form);
