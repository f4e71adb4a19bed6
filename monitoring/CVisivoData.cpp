/*
 * Reads and writes the rows behind the camera evaluation window: recent work, view names, stored
 * pictures and weather. The reading functions return plain values, so no cursor outlives a call.
 * Work and view names switch to the demonstration connection when fgDemoStation is set; the
 * picture storage keeps one connection and changes only the account, and the weather stays on the
 * main one. RenameView is the one function that writes, and it commits at once.
 */
#include "CVisivoData.h"

#include <QVariant>

#include "AccountSql.h"
#include "CFP.h"
#include "CVisivoRules.h"
#include "DBData.h"
#include "DbQuery.h"
#include "HardwareRows.h"
#include "Stations.h"

using plat::DbQuery;

namespace {

// Connection and transaction follow the same flag, so a query must take both from these helpers,
// or it would pair one database with the other's transaction.
plat::DbConnection* mainOrDemo() { return fgDemoStation ? &MDBData->FDConnectionDEMO : &MDBData->FDConnection; }
plat::DbTransaction* mainOrDemoTr() { return fgDemoStation ? &MDBData->FDTransactionDEMO : &MDBData->FDTransaction; }
int accountOrDemo() { return fgDemoStation ? 100 : AccountUtente; }

// Whole elements of a place list, written as a plain number or with four digits.
QString placeInList(const QString& col) {
  // Spaces are dropped and commas put at both ends: "3, 12" becomes ",3,12,", where place 12 is
  // found as ",12," or ",0012,", while 112 does not match. A null list makes the test unknown and
  // drops the row. The caller binds both parameters; col enters the SQL as it stands, so pass a
  // fixed column name.
  const QString list = "(',' || REPLACE(CAST(" + col + " AS VARCHAR(2000)), ' ', '') || ',')";
  return "(POSITION(:LUOGO_NUDO IN " + list + ") > 0 OR POSITION(:LUOGO_LISTA IN " + list + ") > 0)";
}

}  // namespace

// UNION without ALL merges equal rows, so two entries with the same day, work name and kind come
// out as one. BETWEEN includes both ends: for 1 March 2024 the first day read is 1 January.
QList<CVisivoWork> WorkList60(int azienda, int luogo, const QDate& today) {
  DbQuery q(mainOrDemo(), mainOrDemoTr());
  PrepareMainOrDemo(
      q, fgDemoStation,
      "SELECT DATA, NOME, CHI FROM ("
      " SELECT o.DATA AS DATA, CAST(t.NOME AS VARCHAR(128)) AS NOME, CAST('OPE' AS VARCHAR(3)) AS CHI"
      " FROM ORE_OPERATORI o JOIN TIPOLAVO t ON t.ID = o.TIPOLAVO AND t.ACCOUNT = o.ACCOUNT"
      " WHERE o.ACCOUNT = :ACCOUNT AND o.AZIENDA = :AZIENDA AND o.TIPOLAVO <> 101 AND " +
      placeInList("o.LUOGHI_IDS") +
      " AND o.DATA BETWEEN :DA AND :A"
      " UNION"
      " SELECT l.DATA_ESEC_PREVISTA, CAST(t.NOME AS VARCHAR(128)), CAST('TER' AS VARCHAR(3))"
      " FROM LAVORAZIONI l JOIN TIPOLAVO t ON t.ID = l.TIPOLAVO AND t.ACCOUNT = l.ACCOUNT"
      " WHERE l.ACCOUNT = :ACCOUNT AND l.AZIENDA = :AZIENDA AND l.TIPOLAVO <> 101 AND " +
      placeInList("l.LUOGHI_IDS") +
      " AND l.DATA_ESEC_PREVISTA BETWEEN :DA AND :A"
      " UNION"
      " SELECT r.DATA, CAST('TRATTAMENTO' AS VARCHAR(128)), CAST('TRA' AS VARCHAR(3))"
      " FROM TRATTAMENTI r"
      " WHERE r.ACCOUNT = :ACCOUNT AND r.AZIENDA_ID = :AZIENDA AND " +
      placeInList("r.LUOGHI_IDS") +
      " AND r.DATA BETWEEN :DA AND :A"
      ") ORDER BY 1 DESC, 2",
      {{"AZIENDA", azienda},
       {"LUOGO_NUDO", "," + QString::number(luogo) + ","},
       {"LUOGO_LISTA", QString(",%1,").arg(luogo, 4, 10, QChar('0'))},
       {"DA", today.addDays(-60)},
       {"A", today}});
  q.Open();
  QList<CVisivoWork> out;
  for (q.First(); !q.Eof(); q.Next())
    out.append({q.Fields(0).value().toDate(), q.Fields(1).asString().trimmed(), q.Fields(2).asString().trimmed()});
  return out;
}

QStringList ViewNames(int device) {
  QStringList names;
  // The defaults go in first, so an unknown device and a null column both keep a usable name.
  for (int v = 1; v <= 6; ++v) names << DefaultViewName(v);
  DbQuery q(mainOrDemo(), mainOrDemoTr());
  PrepareMainOrDemo(
      q, fgDemoStation,
      "SELECT TLC_NOME_VISTA1, TLC_NOME_VISTA2, TLC_NOME_VISTA3, TLC_NOME_VISTA4, TLC_NOME_VISTA5, TLC_NOME_VISTA6"
      " FROM HARDWARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
      {{"ID", device}});
  q.Open();
  if (q.IsEmpty()) return names;
  for (int v = 0; v < 6; ++v)
    if (!q.Fields(v).value().isNull()) names[v] = q.Fields(v).asString();
  return names;
}

QString RenameView(int device, int view, const QString& text) {
  const QString column = ViewColumn(view);
  // A view outside 1..6 has no column and stops here, before anything is written.
  if (column.isEmpty()) return {};
  const QString name = ViewNameText(text);
  const int n = hardwarerows::RenameView(device, column, name);
  CustomCommitTransaction(MDBData->FDTransaction);
  return n > 0 ? name : QString();
}

// The SQL narrows by account and camera prefix; KeyOfCameraView then picks the view. Comparing the
// date part alone keeps pictures of the from day whatever their hour.
QList<StoredPicture> TimeLapsePictures(const QString& pictureName, const QDate& from) {
  const PictureKeyParts parts = TimeLapseKeyParts(pictureName);
  QList<StoredPicture> out;
  if (parts.prefix.isEmpty()) return out;
  DbQuery q(&MDBData->FDConnectionSTORAGE, &MDBData->FDTransactionSTORAGE);
  q.setSQL(
      "SELECT \"KEY\", COALESCE(UPDATED_AT, CREATED_AT) AS QUANDO FROM STORAGE"
      " WHERE ACCOUNT = :ACCOUNT AND \"KEY\" STARTING WITH :PREFISSO AND \"VALUE\" IS NOT NULL"
      " AND CAST(COALESCE(UPDATED_AT, CREATED_AT) AS DATE) >= :DA ORDER BY 2, 1");
  q.ParamByName("ACCOUNT").setValue(accountOrDemo());
  q.ParamByName("PREFISSO").setValue(parts.prefix);
  q.ParamByName("DA").setValue(from);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const QString key = q.Fields(0).asString().trimmed();
    // The view and format at the end; matched here so that no LIKE pattern is built from a name.
    if (KeyOfCameraView(key, parts)) out.append({key, q.Fields(1).value().toDateTime()});
  }
  return out;
}

QStringList DayWeather(int station, const QDate& day) {
  const QString id = QString("%1").arg(station, 5, 10, QChar('0'));
  QStringList series;
  // On the account's own series, as the summary values are read.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID FROM DATA_SERIES WHERE ACCOUNT = :ACCOUNT AND POSITION(:NOME IN NOME) > 0");
  // Station 42 is searched as ".00042."; the dots keep it from matching part of a longer field.
  q.ParamByName("NOME").setValue("." + id + ".");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) series << q.Fields(0).asString();
  QStringList out;
  const QString data = day.toString("dd.MM.yyyy");
  // updateMeteo pairs these four results with its labels by index, so the order must stay the same
  // there, and a missing value still takes its place as an empty text.
  for (const char* sens : {"temperature", "humidity", "windspeed", "rain"})
    out << (series.isEmpty() ? QString() : getMeteoSensValue(series.join(','), sens, "D", data));
  return out;
}
