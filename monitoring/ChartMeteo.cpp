/*
 * Draws a station's stored summaries as line and bar charts, and copies missing days from the
 * station's daily file into CHART_METEO. For the charts, attivaChartMeteo builds the SQL of each
 * ticked box, opens it on a shared query, then empties the views and refills them from the rows;
 * axes come last because they attach to series already in the chart. For the daily values,
 * updateChartMeteo fetches the file, indexes its lines by day, checks a day's cells and then
 * inserts one row per sensor. The plain functions between the two parts parse names, lines and
 * cells and touch neither database nor window.
 */
#include "ChartMeteo.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QRadioButton>
#include <QValueAxis>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "ChartLook.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "Stations.h"
#include "Storage.h"

using plat::DbQuery;

// The numbers follow the struct's order: average, minimum, maximum. They count from 1, so
// TEMPERATURA reads cells[2], cells[3] and cells[4]. VENTO takes average and minimum from column
// 15, and PIOGGIA uses column 18 for the three values.
const DailySensor kDailySensors[8] = {{"TEMPERATURA", "C", 3, 4, 5},
                                      {"UMIDITA", "%", 6, 7, 8},
                                      {"VENTO", "Km/h", 15, 15, 16},
                                      {"PIOGGIA", "mm", 18, 18, 18},
                                      {"PUNTO DI RUGIADA", "C", 9, 10, 11},
                                      {"UMIDITA TERRENO", "[0-200]", 25, 26, 27},
                                      {"TEMPERATURA TERR", "C", 22, 23, 24},
                                      {"BAGNATURA FOGLIA", "[0 - 15]", 19, 20, 21}};

namespace {

// The four chart queries, in the order the boxes are read.
struct Measure {
  // Name under which the query is registered and later found through MDBData->Q.
  const char* query;
  // Looked for in the series names, and the only measure text that ChartMeteoSQL lets into its
  // SQL.
  const char* word;
  const char* title;
};
// The positions count: attivaChartMeteo pairs them with its boxes array, sends 0 and 1 to the
// first chart and draws 3 as bars. A reordering here must be repeated there.
const Measure kMeasures[4] = {{"SQLTemperatura", "temperature", "Temperatura"},
                              {"SQLUmidita", "humidity", "Umidità"},
                              {"SQLFoglia", "wetness", "Bagnatura Fogliare"},
                              {"SQLPioggia", "rain", "Pioggia"}};

// A control the caller does not have is passed as null and counts as not chosen.
bool checked(const QRadioButton* rb) { return rb && rb->isChecked(); }
bool ticked(const QCheckBox* cb) { return cb && cb->isChecked(); }

void clearChart(QChart* chart) {
  chart->removeAllSeries();
  // axes() returns a list of its own, so removing axes does not disturb the loop. removeAxis gives
  // ownership back to the caller, hence the delete; removeAllSeries has already deleted the
  // series.
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
}

// Rewinds the query first, so it does not matter where an earlier reader left it. The x values are
// milliseconds since the epoch, the unit QDateTimeAxis works in.
void addSeries(QChart* chart, const QString& title, DbQuery& q) {
  auto* s = new QLineSeries;
  s->setName(title);
  for (q.First(); !q.Eof(); q.Next()) {
    // A missing reading adds no point, so the line joins its neighbours instead of dropping to 0.
    if (q.FieldByName("VALORE").isNull()) continue;
    s->append(double(q.FieldByName("DATE_MIN").asDateTime().toMSecsSinceEpoch()), q.FieldByName("VALORE").asFloat());
  }
  chart->addSeries(s);
}

// Rain falls in amounts per period: a bar per reading, centred on its time.
void addRainBars(QChart* chart, const QString& title, DbQuery& q, bool daily) {
  // Half a bar's width in milliseconds, 0.35 of the period: 8.4 hours for a day, 21 minutes for an
  // hour. A bar thus covers 70% of its period and leaves a gap before the next.
  const double half = (daily ? 24 : 1) * 3600 * 1000.0 * 0.35;
  auto* top = new QLineSeries;
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName("VALORE").isNull()) continue;
    const double t = double(q.FieldByName("DATE_MIN").asDateTime().toMSecsSinceEpoch());
    // Four points draw one bar: up from zero, across the top and back down. Ending at zero keeps
    // the outline flat until the next bar.
    const double v = q.FieldByName("VALORE").asFloat();
    *top << QPointF(t - half, 0) << QPointF(t - half, v) << QPointF(t + half, v) << QPointF(t + half, 0);
  }
  auto* s = new QAreaSeries(top);
  // Parenting the outline to the area ties their lifetimes, so the removeAllSeries in clearChart
  // frees both.
  top->setParent(s);
  s->setName(title);
  s->setColor(QColor(70, 140, 230));
  s->setBorderColor(QColor(40, 100, 190));
  chart->addSeries(s);
}

// Call it after the series are in the chart, since a series can be attached only to an axis of its
// own chart. A chart without series gets no axes.
void addAxes(QChart* chart, bool daily) {
  if (chart->series().isEmpty()) return;
  auto* x = new QDateTimeAxis;
  x->setFormat(daily ? "dd/MM" : "dd/MM hh:mm");
  chart->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  // One series needs no legend; it appears from the second on.
  chart->legend()->setVisible(chart->series().size() > 1);
}

// An unreadable file gives the same empty text as an empty one, in which no day is found.
QString fileText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Text such as "12a" or an empty part gives null rather than 0, so a missing id is not stored as
// id 0.
QVariant intOrNull(const QString& t) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  return ok ? QVariant(v) : QVariant();
}

}  // namespace

// The chart texts registered here use the average; attivaChartMeteo prepares them again with the
// column the user chose.
void RegisterChartMeteoQueries() {
  std::vector<QueryDecl> decls;
  for (const Measure& m : kMeasures)
    decls.push_back({.name = m.query, .sql = ChartMeteoSQL("VALUE_AVG", m.word)});
  // Read only: the daily values are stored by this file's own statements.
  decls.push_back({.name = "SQLAnaMeteo", .sql = "SELECT * FROM CHART_METEO WHERE ACCOUNT = :ACCOUNT"});
  RegisterQueryDecls(decls);
}

// ---------------------------------------------------------------- rules

QString ChartMeteoSQL(const QString& valueColumn, const QString& measure) {
  // A column name cannot be a bound parameter and is joined into the text, so just these three
  // names are let through.
  static const QStringList columns = {"VALUE_MAX", "VALUE_MIN", "VALUE_AVG"};
  const QString col = columns.contains(valueColumn) ? valueColumn : QStringLiteral("VALUE_AVG");
  QString word;
  for (const Measure& m : kMeasures)
    if (measure == m.word) word = m.word;  // only our own words reach the text
  QString sql = "SELECT a.DATE_MIN, CAST(a.DATE_MIN AS DATE) AS DATA, CAST(a.DATE_MIN AS TIME) AS ORA, a." + col +
                " AS VALORE FROM DATA_SUMMARY a JOIN DATA_SERIES ds ON a.SERIES = ds.ID"
                " WHERE a.ACCOUNT = :ACCOUNT AND ds.ACCOUNT = :ACCOUNT AND a.PERIOD = :PERIODO"
                " AND POSITION(:STAZIONE IN ds.NOME) > 0"
                " AND CAST(a.DATE_MIN AS DATE) >= :DA_DATA AND CAST(a.DATE_MIN AS DATE) <= :A_DATA";
  // The leading dot ties the word to the start of a dotted name part. With an unknown measure the
  // condition is left out and the station's series are not narrowed.
  if (!word.isEmpty()) sql += " AND POSITION('." + word + "' IN ds.NOME) > 0";
  return sql + " ORDER BY a.DATE_MIN";
}

// Reads fixed positions: year at 0, month at 5, day at 8. The separators are not checked, so
// yyyy-MM-dd and yyyy/MM/dd both work. A month of 13 passes the number tests but makes an invalid
// QDate.
QDate DailyLineDay(const QString& line) {
  if (line.contains("ORA")) return {};
  const QString first = line.section(',', 0, 0).trimmed();
  if (first.size() < 10) return {};
  bool y = false, m = false, d = false;
  const int year = first.mid(0, 4).toInt(&y), month = first.mid(5, 2).toInt(&m), day = first.mid(8, 2).toInt(&d);
  if (!y || !m || !d) return {};
  return QDate(year, month, day);
}

// Outer quotes are removed before the tests, so a quoted empty cell is null too. A decimal comma
// becomes a point and the C locale reads it whatever the system's settings: "7,5" gives 7.5.
QVariant DailyCellValue(const QString& cell) {
  QString t = cell.trimmed();
  if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"')) t = t.mid(1, t.size() - 2).trimmed();
  if (t.isEmpty() || t.contains("--")) return {};
  t.replace(',', '.');
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  return ok ? QVariant(v) : QVariant();
}

// value() returns an empty string past the end, so a short name gives null ids. For "a.5.7.9.12.b"
// the ids are 5, 7, 9 and 12, and ora is "b", the last field. split() returns at least one field,
// so last() has something to return.
DailyFileName ParseDailyFileName(const QString& name) {
  const QStringList f = name.split('.');
  DailyFileName r;
  r.azienda = intOrNull(f.value(1));
  r.luogo = intOrNull(f.value(2));
  r.podere = intOrNull(f.value(3));
  r.appezzamento = intOrNull(f.value(4));
  r.ora = f.size() >= 12 ? f[11] : f.last();
  return r;
}

QHash<QDate, int> DailyLineIndex(const QStringList& lines) {
  QHash<QDate, int> out;
  for (int i = 0; i < lines.size(); ++i) {
    const QDate d = DailyLineDay(lines[i]);
    // With a header, day A, day A again and day B, the result is A at 1 and B at 3.
    if (d.isValid() && !out.contains(d)) out.insert(d, i);
  }
  return out;
}

QString DailyCellProblem(const DailySensor& sensor, int column, const QString& cell) {
  const QVariant v = DailyCellValue(cell);
  if (v.isNull() || std::abs(v.toDouble()) < 1e9) return {};
  // The minimum is tested first, as in the loop of updateChartMeteo, so a column shared by several
  // values, like 18 for rain, is called "minima".
  const char* which = column == sensor.min ? "minima" : column == sensor.max ? "massima" : "media";
  QString shown = cell.trimmed();
  if (shown.size() > 24) shown = shown.left(24) + "...";
  return QString("%1 %2 \"%3\": fuori scala").arg(QString::fromUtf8(sensor.sensore), which, shown);
}

// Lists the first five problems and counts the rest: eight give five lines and "e altri 3".
QString DailySkippedMessage(const QString& file, const QStringList& problems) {
  QString t = QString::fromUtf8("File meteo %1: giorni NON caricati per valori non plausibili:").arg(file);
  for (int i = 0; i < problems.size() && i < 5; ++i) t += "\r\n" + problems[i];
  if (problems.size() > 5) t += QString("\r\n... e altri %1.").arg(problems.size() - 5);
  return t;
}

// ---------------------------------------------------------------- charts

void attivaChartMeteo(QRadioButton* rbOra, QRadioButton* rbGiorno, QRadioButton* rbMax, QRadioButton* rbMin,
                      QRadioButton* rbAVG, const QString& idTLCF, const QDate& daData, const QDate& aData,
                      QCheckBox* cbTemperatura, QCheckBox* cbUmidita, QCheckBox* cbFoglia, QCheckBox* cbPioggia,
                      QChartView* dbcTempUmidita, QChartView* dbcPioggiaFoglia) {
  // Daily needs the day button on and the hour button off; any other state reads hourly summaries.
  const QString periodo = checked(rbGiorno) && !checked(rbOra) ? "D" : "H";
  const QString col = checked(rbMax) ? "VALUE_MAX" : checked(rbMin) ? "VALUE_MIN" : "VALUE_AVG";
  Q_UNUSED(rbAVG);  // the average is also what is left when no value is chosen
  const bool boxes[4] = {ticked(cbTemperatura), ticked(cbUmidita), ticked(cbFoglia), ticked(cbPioggia)};
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    // The queries are shared, so they are closed even for unticked boxes; otherwise rows of an
    // earlier choice would stay open.
    DbQuery& q = MDBData->Q(kMeasures[i].query);
    q.Close();
    if (!boxes[i]) continue;
    accsql::Prepare(q, ChartMeteoSQL(col, kMeasures[i].word));
    q.ParamByName("PERIODO").setValue(periodo);
    // The dots delimit the code, so station 01004 does not match inside a longer number such as
    // 101004.
    q.ParamByName("STAZIONE").setValue("." + idTLCF + ".");
    q.ParamByName("DA_DATA").setValue(daData);
    q.ParamByName("A_DATA").setValue(aData);
    q.Open();
    total += q.RecordCount();
  }
  if (dbcTempUmidita) clearChart(dbcTempUmidita->chart());
  if (dbcPioggiaFoglia) clearChart(dbcPioggiaFoglia->chart());
  // With no rows at all, the first view stays as an empty chart and the second is hidden.
  if (total == 0) {
    if (dbcTempUmidita) dbcTempUmidita->setVisible(true);
    if (dbcPioggiaFoglia) dbcPioggiaFoglia->setVisible(false);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if (!boxes[i]) continue;
    // Temperature and humidity go to the first view, wetness and rain to the second, or to the
    // first as well when there is no second.
    QChartView* view = i == 0 || i == 1 || !dbcPioggiaFoglia ? dbcTempUmidita : dbcPioggiaFoglia;
    if (!view) continue;
    if (i == 3)
      addRainBars(view->chart(), kMeasures[i].title, MDBData->Q(kMeasures[i].query), periodo == "D");
    else
      addSeries(view->chart(), kMeasures[i].title, MDBData->Q(kMeasures[i].query));
  }
  for (QChartView* v : {dbcTempUmidita, dbcPioggiaFoglia}) {
    if (!v) continue;
    addAxes(v->chart(), periodo == "D");
    FinishChart(v);
    v->setVisible(true);
  }
}

void attivaChartMeteo(const StationChartControls& c) {
  attivaChartMeteo(c.rbOra, c.rbGiorno, c.rbMax, c.rbMin, c.rbAVG, c.idTLCF, c.daData, c.aData, c.cbTemperatura,
                   c.cbUmidita, c.cbFoglia, c.cbPioggia, c.dbcTempUmidita, c.dbcPioggiaFoglia);
}

// ---------------------------------------------------------------- daily values

void updateChartMeteo(int idLuogo, int idStazione, const QDate& daData, const QDate& AData, QLabel* lbtoUPD) {
  auto show = [lbtoUPD](const QString& t) {
    if (lbtoUPD) lbtoUPD->setText(t);
  };
  QStringList stations;
  getTLCofLocation({}, "STAZIONE METEO", idLuogo, stations);
  if (stations.isEmpty()) return;
  // An entry is a text with fields split by ';', the id being the first.
  const int first = stations.first().section(';', 0, 0).toInt();

  // In demonstration mode the stations and their files are the demonstration account's.
  const bool demo = fgDemoStation;
  // The demonstration connection serves just this lookup; the reads and inserts on CHART_METEO
  // below use the main one.
  DbQuery hw(demo ? &MDBData->FDConnectionDEMO : &MDBData->FDConnection, nullptr);
  PrepareMainOrDemo(hw, demo, "SELECT FILE_METEO FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                    {{"ID", first}});
  hw.Open();
  const QString name = hw.IsEmpty() ? QString() : hw.FieldByName("FILE_METEO").asString().trimmed();
  // The name is also the local file's: no folder parts from a record.
  if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..")) return;
  const QString local = "DataHardware/MeteoFiles/" + name;
  QDir().mkpath("DataHardware/MeteoFiles");
  getFileFromSTORAGE(name, local, demo ? "DEMO STATION" : QString());
  // Empty lines kept, so that a message names the line of the file.
  const QStringList lines = fileText(local).split(QRegularExpression("\r\n|\n|\r"));
  if (lines.isEmpty()) return;

  const DailyFileName fn = ParseDailyFileName(name);
  // Tested before the first insert, because the same ora goes into every row of the file.
  if (fn.ora.size() > 32) {
    plat::ShowMessage(QString::fromUtf8("File meteo %1: il campo ORA del nome è più lungo di 32 caratteri.\r\n"
                                        "Nessun giorno caricato.")
                          .arg(name));
    return;
  }
  // Read once, as the plot comes from the file's name and is the same for the whole run. It stays
  // null when the name has no plot or the plot is not found.
  QVariant coltura;
  DbQuery q(&MDBData->FDConnection, nullptr);
  if (!fn.appezzamento.isNull()) {
    accsql::Prepare(q, "SELECT TIPO_COLTURA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ID").setValue(fn.appezzamento);
    q.Open();
    if (!q.IsEmpty()) coltura = q.FieldByName("TIPO_COLTURA").value();
  }

  // The days already loaded for the station, in one read.
  QSet<QDate> loaded;
  {
    DbQuery have(&MDBData->FDConnection, nullptr);
    // The range leaves out AData, like the loop below. One row is enough for a day to count as
    // loaded.
    accsql::Prepare(have,
                    "SELECT DISTINCT DATA FROM CHART_METEO WHERE ACCOUNT = :ACCOUNT AND STAZIONE_ID = :STAZIONE"
                    " AND DATA >= :DA AND DATA < :A");
    have.ParamByName("STAZIONE").setValue(idStazione);
    have.ParamByName("DA").setValue(daData);
    have.ParamByName("A").setValue(AData);
    have.Open();
    for (have.First(); !have.Eof(); have.Next()) loaded.insert(have.FieldByName("DATA").asDate());
  }
  // Prepared once; the loop just changes the parameter values.
  DbQuery ins(&MDBData->FDConnection, nullptr);
  accsql::Prepare(ins,
                  "INSERT INTO CHART_METEO (ACCOUNT, DATA, ORA, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA,"
                  " STAZIONE_ID, SENSORE, UM, MIN_VALUE, MAX_VALUE, AVG_VALUE) VALUES (:ACCOUNT, :DATA, :ORA, :AZIENDA,"
                  " :LUOGO, :PODERE, :APPEZZAMENTO, :TIPO_COLTURA, :STAZIONE, :SENSORE, :UM, :MIN_VALUE, :MAX_VALUE,"
                  " :AVG_VALUE)");

  const QHash<QDate, int> byDay = DailyLineIndex(lines);
  QStringList skipped;
  // From the 1st to the 4th gives 3 days, the 4th left out. Equal or reversed dates give zero or
  // less and the loop does not run.
  const qint64 days = daData.daysTo(AData);
  for (qint64 i = 0; i < days; ++i) {
    const QDate day = daData.addDays(i);
    const QString dayText = "gg " + day.toString("dd/MM/yyyy");
    show(dayText);
    const auto at = byDay.constFind(day);
    if (at == byDay.cend() || loaded.contains(day)) {
      show(dayText + " S. 0");
      continue;
    }
    const QString& line = lines[*at];
    const QStringList cells = line.split(',');
    // A reading no station gives leaves the whole day out, said once at the end.
    QString problem;
    // The cells of the eight sensors are checked before the first insert, so a rejected day leaves
    // no rows behind. The first problem found is kept. A short line yields empty cells, which
    // count as no reading.
    for (const DailySensor& sens : kDailySensors)
      for (int c : {sens.min, sens.max, sens.avg})
        if (problem.isEmpty()) problem = DailyCellProblem(sens, c, cells.value(c - 1));
    if (!problem.isEmpty()) {
      // The index counts from 0 and the message from 1.
      skipped << QString("riga %1 (%2): %3").arg(*at + 1).arg(day.toString("dd/MM/yyyy"), problem);
      continue;
    }
    for (int s = 0; s < 8; ++s) {
      const DailySensor& sens = kDailySensors[s];
      show(dayText + " S. " + QString::number(s + 1));
      Guard([&] {
        // The keys are the parameter names of the INSERT above, so the two lists must change
        // together. ACCOUNT is not among them, as with the other statements given to
        // accsql::Prepare. A missing reading goes in as null, not as 0.
        const QVariantMap values = {{"DATA", day},
                                    {"ORA", fn.ora},
                                    {"AZIENDA", fn.azienda},
                                    {"LUOGO", fn.luogo},
                                    {"PODERE", fn.podere},
                                    {"APPEZZAMENTO", fn.appezzamento},
                                    {"TIPO_COLTURA", coltura},
                                    {"STAZIONE", idStazione},
                                    {"SENSORE", QString::fromUtf8(sens.sensore)},
                                    {"UM", QString::fromUtf8(sens.um)},
                                    {"MIN_VALUE", DailyCellValue(cells.value(sens.min - 1))},
                                    {"MAX_VALUE", DailyCellValue(cells.value(sens.max - 1))},
                                    {"AVG_VALUE", DailyCellValue(cells.value(sens.avg - 1))}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) ins.ParamByName(it.key()).setValue(it.value());
        ins.ExecSQL();
      });
    }
  }
  if (!skipped.isEmpty()) plat::ShowMessage(DailySkippedMessage(name, skipped));
}
