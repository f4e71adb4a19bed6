/*
 * Turns the planned or done work into stored chart rows, and feeds the chart from those rows
 * rather than from the work itself. The filter call queries the work, builds bars with levels,
 * replaces the account's CHART_APPO rows and sets the chart's title and axis. The bars reach the
 * chart only when the series are refreshed afterwards, which reads the stored rows again, so
 * ticking a series needs no new query of the work tables. Filling the place-name box is separate
 * from this path and only serves the filter's choices.
 */
#include "GanttData.h"

#include <QComboBox>
#include <QSet>
#include <QVariant>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "ChartRows.h"
#include "DBData.h"
#include "DbQuery.h"
#include "GanttChart.h"
#include "RowTable.h"
#include "VCLFill.h"

using plat::DbQuery;

namespace {

// The query has to select the id first and the name second; for a repeated id the last name read
// stays.
QHash<int, QString> Names(const QString& sql) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, sql);
  q.Open();
  QHash<int, QString> out;
  for (q.First(); !q.Eof(); q.Next()) out.insert(q.Fields(0).asInteger(), q.Fields(1).asString());
  return out;
}

// Table and column become part of the SQL text, so they have to be fixed names from the code; only
// the id is bound. Without an id or a matching row the result is a null string, which ChartTitle
// shows as "TUTTE".
QString NameOf(const QString& table, const QString& column, int id) {
  if (id <= 0) return {};
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT " + column + " FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).asString();
}

// An unlisted kind gives an empty column name, which switches the place filter off. It also means
// that only these three names can enter the SQL.
QString ListColumn(const QString& kind) {
  if (kind == "Luogo") return "LUOGHI_IDS";
  if (kind == "Podere") return "PODERI_IDS";
  if (kind == "Appezzamento") return "APPEZZAMENTI_IDS";
  return {};
}

}  // namespace

bool filterChartLavoProg2(GanttChart* chart, const QString& Azienda, const QString& tipolavo, const QDate& daData,
                          const QDate& aData, const QString& Coltura, const QString& FTerreni,
                          const QString& FTerreniValue, const QString& TipoChart) {
  const gantt::ChartType type = gantt::ParseChartType(TipoChart);
  const int azienda = gantt::IdOfText(Azienda), tipo = gantt::IdOfText(tipolavo), coltura = gantt::IdOfText(Coltura);
  const QString listCol = ListColumn(FTerreni);
  const int place = listCol.isEmpty() ? 0 : gantt::IdOfText(FTerreniValue);
  // The same column serves the join and the company filter, so the filter applies to the company
  // in the role the chart type names.
  const QString azCol = type.azDove ? "AZIENDA" : "AZIENDA_CHE_ESEGUE";

  // Source rows; the place lists are matched id by id here, not as text.
  QString sql = QString("SELECT az.NOME_BREVE, tl.NOME, a.TIPO_COLTURA, a.DATA_ESEC_PREVISTA, a.OPERATORE_IDS, "
                        "a.OPERATORI, a.ATTREZZATURA_IDS, a.TRATTRICE_IDS, a.GG_PREV") +
                (place > 0 ? ", a." + listCol : QString()) + " FROM " +
                (type.eseguite ? "LAVORAZIONI" : "LAVORAZIONI_PROG") +
                " a JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
                " JOIN AZIENDA az ON az.ID = a." + azCol + " AND az.ACCOUNT = a.ACCOUNT"
                " WHERE a.ACCOUNT = :ACCOUNT AND (a.DATA_ESEC_PREVISTA >= :DA"
                " OR DATEADD(a.GG_PREV DAY TO a.DATA_ESEC_PREVISTA) >= :A)";
  if (azienda > 0) sql += " AND a." + azCol + " = :AZ";
  if (tipo > 0) sql += " AND a.TIPOLAVO = :TIPO";
  if (coltura > 0) sql += " AND a.TIPO_COLTURA = :COLTURA";
  sql += " ORDER BY a.DATA_ESEC_PREVISTA, tl.NOME, a.ID";
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QVariantMap params{{"DA", daData}, {"A", aData}};
  // Each value is bound under the same test that added its clause above; the two groups of tests
  // have to change together.
  if (azienda > 0) params.insert("AZ", azienda);
  if (tipo > 0) params.insert("TIPO", tipo);
  if (coltura > 0) params.insert("COLTURA", coltura);
  accsql::Prepare(q, sql, params);
  q.Open();
  QList<gantt::SourceRow> rows;
  QSet<QString> seen;  // the rows are distinct on the columns read
  for (q.First(); !q.Eof(); q.Next()) {
    // Column 9 is selected only when place is set, so the test on place must come first.
    if (place > 0 && !gantt::ListHolds(q.Fields(9).asString(), place)) continue;
    QStringList key;
    // The control characters keep different rows apart: \x01 tells a null from an empty text, and
    // \x02 keeps "ab","c" from joining to the same key as "a","bc". The row's id is not part of
    // the key, so two works alike in all nine columns give one source row.
    for (int i = 0; i < 9; ++i) key << (q.Fields(i).isNull() ? QString("\x01") : q.Fields(i).asString());
    if (!seen.contains(key.join('\x02'))) {
      seen.insert(key.join('\x02'));
      // The values follow the field order of gantt::SourceRow, where the number of operators
      // (column 5) comes before their ids (column 4).
      rows.append({q.Fields(1).asString(), q.Fields(3).asDate(), q.Fields(5).value(), q.Fields(4).asString(),
                   q.Fields(6).asString(), q.Fields(7).asString()});
    }
  }

  QList<gantt::Bar> bars;
  if (!rows.isEmpty()) {
    bars = gantt::BuildBars(rows, Names("SELECT ID, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"),
                            Names("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"), type.conLavo);
    // Levels have to be set before the bars are copied below, as the stored rows carry them.
    gantt::reorderSL(bars);
  }
  {
    // The account's rows are replaced at once; ids come from the table's generator.
    std::vector<chartrows::ChartRow> chart;
    for (const gantt::Bar& b : bars) {
      chartrows::ChartRow c;
      c.nomech = rowtable::Fitted({}, "CHART_APPO", "NOMECH", b.nomech);
      c.dataInizio = b.start;
      c.dataFine = b.end;
      c.operatori = rowtable::Fitted({}, "CHART_APPO", "OPERATORI", b.operatori);
      c.attrezzatura = rowtable::Fitted({}, "CHART_APPO", "ATTREZZATURA", b.attrezzatura);
      c.trattrici = rowtable::Fitted({}, "CHART_APPO", "TRATTRICI", b.trattrici);
      c.levelch = b.level;
      c.levelchOp = b.levelOp;
      c.levelchAtr = b.levelAtr;
      c.levelchTr = b.levelTr;
      chart.push_back(c);
    }
    chartrows::Replace(chart);
  }
  // Tested only after the replacement: when nothing matches, an empty set has been handed over in
  // place of the earlier rows, while the chart keeps its title and range.
  if (rows.isEmpty()) return false;
  if (chart) {
    chart->setVisible(true);
    chart->setTitleText(gantt::ChartTitle(type.eseguite, daData, aData, NameOf("AZIENDA", "NOME_BREVE", azienda),
                                          NameOf("TIPO_COLTURA", "NOME", coltura)));
    // The axis takes the widened range, while the title above shows the dates as they were given.
    const gantt::Range r = gantt::AxisRange(daData, aData);
    chart->setAxisRange(r.from, r.to);
    // The operators' bars carry their text only with conLavo, when the label also names the work
    // type.
    chart->setMarksVisible(gantt::kOperatori, type.conLavo);
  }
  return true;
}

// The field numbers below follow the column order of this SELECT. Levels are taken as stored and
// reorderSL is not run again, so they are those of the last filterChartLavoProg2.
QList<gantt::Bar> LoadChartBars() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q,
      "SELECT NOMECH, OPERATORI, ATTREZZATURA, TRATTRICI, DATA_INIZIO, DATA_FINE, LEVELCH, LEVELCH_OP, LEVELCH_ATR, "
      "LEVELCH_TR FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  q.Open();
  QList<gantt::Bar> out;
  for (q.First(); !q.Eof(); q.Next()) {
    gantt::Bar b;
    b.nomech = q.Fields(0).asString();
    b.operatori = q.Fields(1).asString();
    b.attrezzatura = q.Fields(2).asString();
    b.trattrici = q.Fields(3).asString();
    b.start = q.Fields(4).asDate();
    b.end = q.Fields(5).asDate();
    b.level = q.Fields(6).asInteger();
    b.levelOp = q.Fields(7).asInteger();
    b.levelAtr = q.Fields(8).asInteger();
    b.levelTr = q.Fields(9).asInteger();
    out << b;
  }
  return out;
}

// The chart must not be null here, unlike in filterChartLavoProg2, and checked must hold
// kSeriesCount entries, as the compiler does not verify the length.
bool RefreshGanttSeries(GanttChart* chart, const bool checked[gantt::kSeriesCount]) {
  const QList<gantt::Bar> bars = LoadChartBars();
  bool any = false;
  for (int i = 0; i < gantt::kSeriesCount; ++i) {
    // An unchecked series is given an empty list, so its former bars do not stay behind in the
    // chart.
    const QList<gantt::SeriesBar> s = checked[i] ? gantt::SeriesOf(bars, i) : QList<gantt::SeriesBar>();
    chart->setSeriesBars(i, s);
    chart->setSeriesActive(i, !s.isEmpty());
    any = any || !s.isEmpty();
  }
  return any;
}

void FiltraTerreni(QComboBox* cbTipoRaggrupamento, QComboBox* cbNomeTerreno, const QString& Azienda,
                   const QString& Coltura, const QString& Table) {
  // Cleared before the kind is looked at, so names of the former kind do not linger in a disabled
  // box.
  cbNomeTerreno->clear();
  const QString kind = cbTipoRaggrupamento->currentText().trimmed();
  if (kind.isEmpty()) {
    cbNomeTerreno->setEnabled(false);
    return;
  }
  cbNomeTerreno->setEnabled(true);
  const int azienda = gantt::IdOfText(Azienda), coltura = gantt::IdOfText(Coltura);
  QVariantMap params;
  // Both queries below add their company and crop conditions under these same tests, which is why
  // one set of values fits either of them.
  if (azienda > 0) params.insert("AZ", azienda);
  if (coltura > 0) params.insert("COLTURA", coltura);
  if (kind == "Appezzamento") {
    QString cond = "DATA_VENDITA IS NULL";
    if (azienda > 0) cond += " AND AZIENDA = :AZ";
    if (coltura > 0) cond += " AND TIPO_COLTURA = :COLTURA";
    FillCB3Fields(cbNomeTerreno, "APPEZZAMENTO", "ID", "NOME", {}, cond, {}, params);
    return;
  }
  // Places or estates that hold plots; only the plots table links them to
  // companies and crops, so no other table is taken from the caller.
  Q_UNUSED(Table);
  // Every kind other than "Podere" and "Appezzamento" ends here as LUOGO. The name serves twice:
  // as the table listed and as the plots' column that points to it (b.PODERE = a.ID).
  const QString table = kind == "Podere" ? "PODERE" : "LUOGO";
  const QString plots = "APPEZZAMENTO";
  // Opens with AND, unlike the plots' condition above, so it can only continue a WHERE clause
  // already begun.
  QString cond = " AND b.ACCOUNT = a.ACCOUNT AND b." + table + " = a.ID";
  if (azienda > 0) cond += " AND b.AZIENDA = :AZ";
  if (coltura > 0) cond += " AND b.TIPO_COLTURA = :COLTURA";
  FillCB2TableRes2Field(cbNomeTerreno, "a.ID", "a.NOME", table + " a", plots + " b", cond, {}, "NO AUTOSELECT",
                        params);
}
