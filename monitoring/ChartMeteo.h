#pragma once
// The station charts (temperature and humidity; rain and leaf wetness) over
// the summaries of a station's series, and the daily values per place of
// CHART_METEO loaded from the station's daily file.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "Modules.h"

class QChartView;
class QCheckBox;
class QLabel;
class QRadioButton;

// The shared queries SQLTemperatura, SQLUmidita, SQLPioggia, SQLFoglia, SQLAnaMeteo.
void RegisterChartMeteoQueries();

// ---- rules, plain values
// The text of one chart query: value column VALUE_MAX, VALUE_MIN or
// VALUE_AVG (any other: VALUE_AVG), measure word ("temperature", ...).
// Period, station and dates are the parameters :PERIODO ("H", "D"),
// :STAZIONE (".01004."), :DA_DATA and :A_DATA.
QString ChartMeteoSQL(const QString& valueColumn, const QString& measure);

// One sensor of a daily file: the name stored, its unit and the 1-based
// columns of the average, minimum and maximum.
struct DailySensor {
  const char* sensore;
  const char* um;
  int avg, min, max;
};
extern const DailySensor kDailySensors[8];
// The day a line of the daily file stands for (invalid for a header or a bad line).
QDate DailyLineDay(const QString& line);
// A cell of the daily file as a number: null when empty, "--" or not a number.
QVariant DailyCellValue(const QString& cell);
// The ids and the ORA text carried by the daily file's name: fields 2 to 5
// (company, place, farm, plot; null when not numbers) and the twelfth field,
// or the last when there are fewer.
struct DailyFileName {
  QVariant azienda, luogo, podere, appezzamento;
  QString ora;
};
DailyFileName ParseDailyFileName(const QString& name);
// The first line of each day in the file (its index in lines), read once for any range.
QHash<QDate, int> DailyLineIndex(const QStringList& lines);
// A cell no station can give (beyond a billion): "SENSORE minima|massima|media \"text\":
// fuori scala"; empty for a plausible cell or no reading.
QString DailyCellProblem(const DailySensor& sensor, int column, const QString& cell);
// One message for the days left out of the daily file: file, lines and cells.
QString DailySkippedMessage(const QString& file, const QStringList& problems);

// ---- charts and the table
// Fills the charts of the station idTLCF between the two dates (both included).
void attivaChartMeteo(QRadioButton* rbOra, QRadioButton* rbGiorno, QRadioButton* rbMax, QRadioButton* rbMin,
                      QRadioButton* rbAVG, const QString& idTLCF, const QDate& daData, const QDate& aData,
                      QCheckBox* cbTemperatura, QCheckBox* cbUmidita, QCheckBox* cbFoglia, QCheckBox* cbPioggia,
                      QChartView* dbcTempUmidita, QChartView* dbcPioggiaFoglia);
void attivaChartMeteo(const StationChartControls& c);

// Adds the days of [daData, AData) missing in CHART_METEO for station
// idStazione, read from the daily file of the place's first weather station
// (the file named by its FILE_METEO, fetched from the account's storage).
void updateChartMeteo(int idLuogo, int idStazione, const QDate& daData, const QDate& AData, QLabel* lbtoUPD);
