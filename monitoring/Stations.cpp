/*
 * Names, fetches and reads the files of weather stations and cameras, and looks up sensor
 * averages. A device id leads to its HARDWARE row, the row to a file name, and the name plus the
 * hub's DDNS to a download from the weather bridge into a local folder. ParseDavis turns a station
 * page into eight value texts. fgDemoStation switches the device reads to the demonstration
 * connection and account 100, so a new device read has to follow that flag too.
 */
#include "Stations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Installation.h"
#include "Messages.h"
#include "Storage.h"

using plat::DbQuery;

// DavisValues returns its results in this order and the wind is taken from index 2, so moving an
// entry changes both. Each text must match the page's label cell exactly.
const char* const kDavisRows[8] = {"Outdoor Temperature",     "Outdoor Humidity", "Wind Speed (averaged)",
                                   "Rain",                    "Outdoor Dew Point", "Soil Moisture [0 - 200]",
                                   "Soil Temperature",        "Leaf Wetness [0 - 15]"};

namespace {

// A relative path, so it depends on the program's working directory.
const QString kMeteoFolder = QStringLiteral("DataHardware/MeteoFiles/");

// Pads to five digits and adds the dot: 12 gives "00012.".
QString five(int v) { return QStringLiteral("%1.").arg(v, 5, 10, QLatin1Char('0')); }

// The cells of a row ("a;b;c;") back as a list of three.
QStringList cellsOf(const QString& clean) {
  QStringList c = clean.split(';');
  // The closing ";" leaves an empty last piece, which is dropped; an empty cell in the middle
  // stays, so "a;;c;" still gives three.
  if (!c.isEmpty() && c.last().isEmpty()) c.removeLast();
  return c;
}

// A bridge number ("2.5", "2,5", " 3 ") read the same on every machine; 0 when it is none.
double bridgeNumber(QString t) {
  // The comma becomes a point first, so "2,5" reads as 2.5, while "1,234.5" turns into "1.234.5"
  // and reads as 0.
  t = t.trimmed().replace(',', '.');
  bool ok = false;
  const double d = QLocale::c().toDouble(t, &ok);
  return ok ? d : 0;
}

struct Device {
  bool found = false;
  int account = 0;
  int id = 0, azienda = 0, luogo = 0, podere = 0, appezzamento = 0, hub = 0;
  QString tipo, motorizzata, descrizione;
};

// The device row: of the demonstration account in demonstration mode.
Device device(int id) {
  Device d;
  const bool demo = fgDemoStation;
  // Connection and account switch on the same flag, here and in PrepareMainOrDemo; changing one
  // alone would look up the id in the wrong account.
  DbQuery q(demo ? &MDBData->FDConnectionDEMO : &MDBData->FDConnection, nullptr);
  PrepareMainOrDemo(q, demo,
                    "SELECT ID, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, HDW_DI_RIF, TIPO_HDW, TLC_MOTORIZZATA, DESCRIZIONE"
                    " FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                    {{"ID", id}});
  d.account = demo ? 100 : AccountUtente;
  q.Open();
  // found stays false here, and callers test it before using the other fields, which are still 0
  // or empty apart from the account.
  if (q.IsEmpty()) return d;
  d.found = true;
  d.id = q.FieldByName("ID").asInteger();
  d.azienda = q.FieldByName("AZIENDA").asInteger();
  d.luogo = q.FieldByName("LUOGO").asInteger();
  d.podere = q.FieldByName("PODERE").asInteger();
  d.appezzamento = q.FieldByName("APPEZZAMENTO").asInteger();
  d.hub = q.FieldByName("HDW_DI_RIF").asInteger();
  d.tipo = q.FieldByName("TIPO_HDW").asString();
  d.motorizzata = q.FieldByName("TLC_MOTORIZZATA").asString();
  d.descrizione = q.FieldByName("DESCRIZIONE").asString();
  return d;
}

QString hubDdns(const Device& dev) {
  DbQuery q(fgDemoStation ? &MDBData->FDConnectionDEMO : &MDBData->FDConnection, nullptr);
  PrepareMainOrDemo(q, fgDemoStation, "SELECT DDNS FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                    {{"ID", dev.hub}});
  q.Open();
  // A hub that is not found gives an empty name, not an error.
  return q.IsEmpty() ? QString() : q.FieldByName("DDNS").asString().trimmed();
}

int idOf(const QString& text, bool* ok) { return text.trimmed().toInt(ok); }

}  // namespace

void PrepareMainOrDemo(DbQuery& q, bool demo, const QString& sql, const QVariantMap& params) {
  if (!demo) return accsql::Prepare(q, sql, params);
  q.setSQL(sql);
  // The account is fixed at 100, so params must not carry an ACCOUNT of its own: the loop below
  // would overwrite this one.
  q.ParamByName("ACCOUNT").setAsInteger(100);
  for (auto it = params.cbegin(); it != params.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
}

// ---------------------------------------------------------------- rules

QString StationFileName(int account, int azienda, int luogo, int podere, int appezzamento, int id,
                        const QString& tipoHdw, const QString& modo) {
  // Account 100, azienda 1, luogo 12, podere 0, appezzamento 0 and id 7 give
  // "00100.00001.00012.00000.00000.00007."; a TELECAMERA then ends in "0000.jpeg".
  QString n = five(account) + five(azienda) + five(luogo) + five(podere) + five(appezzamento) + five(id);
  // The name is left ending in a dot for the caller to complete, as GetDownloadDavisFileHTTP does
  // with "00DN.jpeg".
  if (modo == "TLCMOTO") return n;
  n += "0000.";
  if (tipoHdw == "TELECAMERA")
    n += "jpeg";
  else if (tipoHdw == "STAZIONE METEO")
    n += "html";
  else if (tipoHdw == "HUB")
    n += "csv";
  return n;
}

QString GetValuesDavis(const QString& ATag, const QString& FText, const QString& Modo) {
  // The label has to fill the first cell of a row exactly, so "Rain" does not match a longer label
  // that contains it.
  const QString start = "<tr><td>" + ATag + "</td>";
  const int at = FText.indexOf(start);
  if (ATag.isEmpty() || at < 0) return {};
  QString row = FText.mid(at + start.size());
  const int end = row.indexOf("</td></tr>");
  if (end >= 0) row.truncate(end);
  // This must go before the cells are joined: the entity holds a ";", which cellsOf would take as
  // the end of a cell.
  row.remove("&deg;");
  QString out;
  // Three cells come out whatever the row holds: "<td>21<\/td><td>18<\/td><td>25" gives
  // "21;18;25;", and missing cells become empty ones. The last cell has no closing tag, since the
  // truncation above removed it, so it takes the rest of the row.
  for (int i = 0; i < 3; ++i) {
    const int td = row.indexOf("<td>");
    if (td >= 0) row.remove(0, td + 4);
    const int close = row.indexOf("</td>");
    out += (close >= 0 ? row.left(close) : row) + ";";
    if (close >= 0) row.remove(0, close);
    else row.clear();
  }
  return Modo == "CLEAN" ? out : ATag + "\r\n" + out;
}

QString DavisWindKmh(const QString& FText, const QString& Modo) {
  const QString label = QString::fromLatin1(kDavisRows[2]);
  const QString clean = GetValuesDavis(label, FText, "CLEAN");
  if (clean.isEmpty()) return {};
  const QStringList cells = cellsOf(clean);
  // A first cell with dashes is handed back unconverted; bridgeNumber would read it as 0 and show
  // it as a calm wind.
  if (!cells.isEmpty() && cells.first().contains("--")) return clean;
  QString out;
  for (QString c : cells) {
    c.remove("m/s");
    // Metres per second to kilometres per hour: "2.5 m/s" becomes 9 and is written "9 Km/h;".
    const double kmh = bridgeNumber(c) * 3.6;
    // Fifteen significant digits hide the binary rounding of the product, so 3.7 shows as 13.32.
    out += QLocale::c().toString(kmh, 'g', 15) + " Km/h;";
  }
  return Modo == "CLEAN" ? out : label + "\r\n" + out;
}

QStringList DavisValues(const QString& FText, const QString& Modo) {
  QStringList res;
  // A label missing from the page gives an empty text in its place, so the list keeps eight
  // entries and their positions.
  for (int i = 0; i < 8; ++i)
    res << (i == 2 ? DavisWindKmh(FText, Modo) : GetValuesDavis(QString::fromLatin1(kDavisRows[i]), FText, Modo));
  return res;
}

QString getImgSensValue(const QString& sensName, const QString& value) {
  // The tests run from the lowest limit up and the first match wins. Humidity 30 gives UMIDITA0
  // and 31 gives UMIDITA1, but temperature and battery use "below", so 10 already gives TEMP_MAX
  // and 108.png.
  const double v = stof(value);
  QString f;
  if (sensName == "temperature")
    f = v < 10 ? "TEMP_MIN.png" : "TEMP_MAX.png";
  else if (sensName == "humidity")
    f = v <= 30 ? "UMIDITA0.png" : v <= 60 ? "UMIDITA1.png" : "UMIDITA2.png";
  else if (sensName == "windspeed")
    f = v <= 5 ? "VENTO0.png" : v <= 10 ? "VENTO1.png" : "VENTO2.png";
  else if (sensName == "wetness")
    f = v <= 10 ? "bagnatura1.png" : v <= 50 ? "bagnatura2.png" : "bagnatura3.png";
  else if (sensName == "rain")
    f = v <= 0.2 ? "MMPREC0.png" : v <= 0.5 ? "MMPREC1.png" : v <= 0.8 ? "MMPREC2.png" : "MMPREC3.png";
  else if (sensName == "battery")
    f = v < 10 ? "108_KO.png" : "108.png";
  else
    f = "_na.png";
  return "ProgramImages/IconeMeteo/" + f;
}

QString SensValueText(double avg, const QString& udm, const QDateTime& when) {
  // Three parts split by ";": the average with one decimal, the average with two decimals and its
  // unit, and the time of the reading.
  return ftosNdec(avg, 1) + ";" + ftosNdec(avg, 2) + " " + udm + ";" + when.toString("dd/MM/yyyy hh:mm:ss");
}

// ---------------------------------------------------------------- database and bridge

QString getBuildFileNameStation(const QString& HdwID, const QString& modo) {
  bool ok = false;
  const int id = idOf(HdwID, &ok);
  // An id that is not a number ends here, before any query.
  if (!ok) return {};
  const Device d = device(id);
  if (!d.found) return {};
  return StationFileName(d.account, d.azienda, d.luogo, d.podere, d.appezzamento, d.id, d.tipo, modo);
}

QString GetDownloadDavisFileHTTP(const QString& HdwID, const QString& fileToSearch) {
  bool ok = false;
  const int id = idOf(HdwID, &ok);
  if (!ok) return {};
  const Device d = device(id);
  if (!d.found) return {};
  // A name passed in wins. Otherwise it is built from the device, and a motorised camera, marked
  // by the exact text "TRUE", gets its own ending.
  QString name = fileToSearch;
  if (name.isEmpty())
    name = d.motorizzata == "TRUE" ? getBuildFileNameStation(HdwID, "TLCMOTO") + "00DN.jpeg"
                                   : getBuildFileNameStation(HdwID, {});
  // The name becomes a local file: no folder parts from a record.
  if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..")) return {};
  // Trailing slashes go because the address adds its own: "host//" and "host" both end up with one
  // before the DDNS.
  QString base = Installation().weatherBridgeUrl;
  while (base.endsWith('/')) base.chop(1);
  const QString url = base + "/" + hubDdns(d) + "/public/html/" + name;
  const plat::HttpResult r = WebHttp().Get(url);
  if (!r.ok) {
    plat::ShowMessage("File di riferimento non presente \r\n" + d.descrizione);
    return {};
  }
  // A failed request shows the message above, while an empty answer returns silently and leaves an
  // earlier local file untouched.
  if (r.body.isEmpty()) return {};
  QDir().mkpath(kMeteoFolder);
  const QString path = kMeteoFolder + name;
  QFile f(path);
  // A short write counts as a failure and returns no path. On success f closes as the function
  // returns, so the caller can open the file at once.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.body) != r.body.size()) return {};
  return path;
}

void ParseDavis(const QString& FName, const QString& Modo, QStringList& slRes) {
  QFile f(FName);
  // A file that cannot be opened is read as empty text, so eight empty entries are still added.
  // They are appended to whatever slRes already holds.
  const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  slRes << DavisValues(text, Modo);
}

void getTLCofLocation(const QString& nomecomp, const QString& TipoHdw, int IDTerreno, QStringList& sl) {
  Q_UNUSED(nomecomp);
  const QVariantMap params = {{"LUOGO", IDTerreno}, {"TIPO_HDW", TipoHdw}};
  if (!fgDemoStation) {
    getFieldsWhereToSL("ID, DESCRIZIONE", "HARDWARE", " AND LUOGO = :LUOGO AND TIPO_HDW = :TIPO_HDW", sl, params);
    return;
  }
  // The list is replaced, not extended; its entries have the form "ID;DESCRIZIONE".
  sl.clear();
  DbQuery q(&MDBData->FDConnectionDEMO, nullptr);
  q.setSQL("SELECT ID, DESCRIZIONE FROM HARDWARE WHERE ACCOUNT = 100 AND LUOGO = :LUOGO AND TIPO_HDW = :TIPO_HDW");
  q.ParamByName("LUOGO").setValue(IDTerreno);
  q.ParamByName("TIPO_HDW").setValue(TipoHdw);
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    sl << q.FieldByName("ID").asString() + ";" + q.FieldByName("DESCRIZIONE").asString();
}

QString getMeteoSensValue(const QString& seriesID, const QString& sensName, const QString& periodo,
                          const QString& data) {
  QStringList ids;
  // "12, x,15" keeps 12 and 15; if no number is left, the function returns empty below, since an
  // empty IN () is not valid SQL.
  for (const QString& s : seriesID.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = s.trimmed().toInt(&ok);
    if (ok) ids << QString::number(id);  // only numbers reach the text
  }
  if (ids.isEmpty() || sensName.isEmpty()) return {};
  QString sql =
      "SELECT ds.DATE_MIN, a.UDM, ds.VALUE_AVG FROM DATA_SERIES a JOIN DATA_SUMMARY ds ON a.ID = ds.SERIES"
      " WHERE a.ACCOUNT = :ACCOUNT AND ds.ACCOUNT = :ACCOUNT AND ds.PERIOD = :PERIODO AND ds.SERIES IN (" +
      ids.join(',') + ") AND POSITION(:SENS IN a.NOME) > 0";
  QDate day;
  if (!data.isEmpty()) {
    day = QDate::fromString(data, "dd.MM.yyyy");
    // A date that cannot be read gives no value instead of falling back to the latest one.
    if (!day.isValid()) return {};
    sql += " AND CAST(ds.DATE_MIN AS DATE) = :GIORNO";
  } else if (sensName != "battery") {
    // Without a day, readings older than two hours are ignored, except for the battery, whose
    // latest value counts whatever its age.
    sql += " AND ds.DATE_MIN > DATEADD(-2 HOUR TO CURRENT_TIMESTAMP)";
  }
  // Newest first, because only the first row is read below.
  sql += " ORDER BY ds.DATE_MIN DESC";
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, sql);
  q.ParamByName("PERIODO").setValue(periodo);
  q.ParamByName("SENS").setValue(sensName);
  // :GIORNO is in the text only when a day was given, so it is bound under the same condition.
  if (day.isValid()) q.ParamByName("GIORNO").setValue(day);
  q.Open();
  if (q.IsEmpty()) return {};
  return SensValueText(q.FieldByName("VALUE_AVG").asFloat(), q.FieldByName("UDM").asString(),
                       q.FieldByName("DATE_MIN").asDateTime());
}
