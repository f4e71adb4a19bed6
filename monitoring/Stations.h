#pragma once
// The devices of the places (stations, cameras, hubs): the local name of a
// device's data file, the pages the weather bridge publishes for each hub,
// the values read out of them, the latest summarised values of the station
// series and the icon of a value. Free functions without state.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace plat {
class DbQuery;
}

// ---- rules, plain values
// Six five-digit fields each followed by "."; the normal form adds "0000." and
// the extension of the device type, "TLCMOTO" ends after the device's dot.
QString StationFileName(int account, int azienda, int luogo, int podere, int appezzamento, int id,
                        const QString& tipoHdw, const QString& modo);
// Row value text of the row labelled ATag in the page FText: the first three
// cells each followed by ";", with the label and a line break in front unless
// Modo is "CLEAN". Empty when the page has no such row.
QString GetValuesDavis(const QString& ATag, const QString& FText, const QString& Modo);
// The wind row of a page in km/h ("3.6 Km/h;9 Km/h;0 Km/h;"), whatever the
// machine's locale; a first cell holding "--" gives the cells as they are.
QString DavisWindKmh(const QString& FText, const QString& Modo);
// The eight row value texts of a page, in the order of kDavisRows.
QStringList DavisValues(const QString& FText, const QString& Modo);
extern const char* const kDavisRows[8];
// Path of the icon of a sensor's value ("ProgramImages/IconeMeteo/TEMP_MIN.png").
QString getImgSensValue(const QString& sensName, const QString& value);
// "1.2;3,4 C;dd/MM/yyyy hh:mm:ss": one and two decimals (Italian) and the unit.
QString SensValueText(double avg, const QString& udm, const QDateTime& when);

// ---- on the database and the bridge
// A device statement naming :ACCOUNT: in demonstration mode account 100 is
// bound (the query is on the demonstration database), otherwise the session's.
void PrepareMainOrDemo(plat::DbQuery& q, bool demo, const QString& sql, const QVariantMap& params);
// Empty for an empty or unknown id.
QString getBuildFileNameStation(const QString& HdwID, const QString& modo);
// Downloads the page fileToSearch (or the device's own file) of the device's
// hub into "DataHardware/MeteoFiles/"; the local path, or empty.
QString GetDownloadDavisFileHTTP(const QString& HdwID, const QString& fileToSearch);
// Appends the eight row value texts of the page saved in FName.
void ParseDavis(const QString& FName, const QString& Modo, QStringList& slRes);
// "ID;DESCRIZIONE" of the account's devices of type TipoHdw on place IDTerreno.
void getTLCofLocation(const QString& nomecomp, const QString& TipoHdw, int IDTerreno, QStringList& sl);
// The sensor value text of the first summary of the series (comma list of
// ids) whose name holds sensName; data "dd.mm.yyyy" picks a day, empty means
// current (the last two hours, any age for "battery"). Empty when none.
QString getMeteoSensValue(const QString& seriesID, const QString& sensName, const QString& periodo,
                          const QString& data);
