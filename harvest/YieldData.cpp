/*
 * Works out what the planted plots may yield under each disciplinare, sets it against the
 * deliveries, and fills the working rows that prints and chart read. ReseSuDisciplinare and
 * ReseSintetico both empty and refill RESE for the account, so each run replaces the other's rows,
 * and ReseChart, ReseEuroTotals and the SQLRese query see the latest run. ReseConVariazioni fills
 * its own rows plot by plot. The arithmetic is left to helpers such as ProducibiliPodere and
 * PerPlotRow; the code here gathers their input and stores their results. The rest serves ripeness
 * samples and copies disciplinari into another year.
 */
#include "YieldData.h"

#include <QHash>
#include <QMap>
#include <QVariant>
#include <map>
#include <tuple>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DisciplinareRows.h"
#include "MaturazioneRows.h"
#include "ReseAppoRows.h"

using plat::DbQuery;

namespace {

// The euro columns are computed at reading time from the disciplinare's present EURO_AVG_QLE_HA,
// so a price changed after the fill shows at the next read. DELTA_EURO repeats both products
// because a select list cannot use its own aliases. The inner join drops rows whose disciplinare
// no longer exists.
const char* kReseSql =
    "SELECT r.*, d.CONSORZIO, d.CONSORZIO_SUPERO, d.DENOMINAZIONE, d.DENOMINAZIONE_SUPERO, d.RESA_QLI_HA_ANNO,"
    " d.RESA_QLI_HA_ANNO_SUPERO, d.RESA_QLI_HA_ANNO1, d.RESA_QLI_HA_ANNO1_SUPERO,"
    " d.EURO_AVG_QLE_HA * r.QLI_PRODUCIBILI AS EURO_PRODUCIBILI_ANNO,"
    " d.EURO_AVG_QLE_HA * r.QLI_PRODOTTI AS EURO_PRODOTTI_ANNO,"
    " d.EURO_AVG_QLE_HA * r.QLI_PRODOTTI - d.EURO_AVG_QLE_HA * r.QLI_PRODUCIBILI AS DELTA_EURO"
    " FROM RESE r JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
    " WHERE r.ACCOUNT = :ACCOUNT ORDER BY r.AZIENDA, r.DISCIPLINARE, r.NOME_PODERE";

// The area in floating point: area × yield × price in exact decimals overflows on a
// plot of a few hectares.
const char* kDisciplinareAppoSql =
    "SELECT a.NOME_BREVE, d.NOME AS NOME_DISCIPLINARE, p.NOME AS NOME_PODERE, ap.NOME AS NOME_APPEZZAMENTO,"
    " ap.ANNO_IMPIANTO, d.DENOMINAZIONE, d.DENOMINAZIONE_SUPERO, d.RESA_QLI_HA_ANNO, d.RESA_QLI_HA_ANNO1,"
    " d.RESA_QLI_HA_ANNO2, d.RESA_QLI_HA_ANNO_SUPERO, d.RESA_QLI_HA_ANNO1_SUPERO, d.RESA_QLI_HA_ANNO2_SUPERO,"
    " d.EURO_QLE, d.EURO_QLE_SUPERO, d.ANNO_DISCIPLINARE,"
    " d.RESA_QLI_HA_ANNO + d.RESA_QLI_HA_ANNO_SUPERO AS RESA_TOT_ANNO,"
    " d.RESA_QLI_HA_ANNO1 + d.RESA_QLI_HA_ANNO1_SUPERO AS RESA_TOT_ANNO1,"
    " d.RESA_QLI_HA_ANNO2 + d.RESA_QLI_HA_ANNO2_SUPERO AS RESA_TOT_ANNO2,"
    " d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO AS DIFF_ANNO, ap.SUPERFICIE_VITATA AS SUP_VIT_PODERE,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1, d.RESA_QLI_HA_ANNO1, d.RESA_QLI_HA_ANNO)"
    "  / 10000 AS QLI_PODEREBASE,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1, d.RESA_QLI_HA_ANNO1_SUPERO,"
    "  d.RESA_QLI_HA_ANNO_SUPERO) / 10000 AS QLI_PODERESUPE,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1, d.RESA_QLI_HA_ANNO1, d.RESA_QLI_HA_ANNO)"
    "  / 10000 * d.EURO_QLE AS EURO_PODEREBASE,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1, d.RESA_QLI_HA_ANNO1_SUPERO,"
    "  d.RESA_QLI_HA_ANNO_SUPERO) / 10000 * d.EURO_QLE_SUPERO AS EURO_PODERESUPE,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1, d.RESA_QLI_HA_ANNO1 + d.RESA_QLI_HA_ANNO1_SUPERO,"
    "  d.RESA_QLI_HA_ANNO + d.RESA_QLI_HA_ANNO_SUPERO) / 10000 AS QLI_PODERE_TOTALI,"
    " CAST(ap.SUPERFICIE_VITATA AS DOUBLE PRECISION)"
    "  * IIF(d.ANNO_DISCIPLINARE - ap.ANNO_IMPIANTO = 1,"
    "  d.RESA_QLI_HA_ANNO1 * d.EURO_QLE + d.RESA_QLI_HA_ANNO1_SUPERO * d.EURO_QLE_SUPERO,"
    "  d.RESA_QLI_HA_ANNO * d.EURO_QLE + d.RESA_QLI_HA_ANNO_SUPERO * d.EURO_QLE_SUPERO) / 10000 AS EURO_PODERE_TOTALI"
    " FROM APPEZZAMENTO ap"
    " JOIN PODERE p ON p.ID = ap.PODERE AND p.ACCOUNT = ap.ACCOUNT"
    " JOIN AZIENDA a ON a.ID = ap.AZIENDA AND a.ACCOUNT = ap.ACCOUNT"
    " JOIN DISCIPLINARE d ON d.VARIETA_COLTURA = ap.VARIETA_COLTURA AND d.ACCOUNT = ap.ACCOUNT"
    "  AND d.ANNO_DISCIPLINARE = :ANNO"
    " WHERE ap.ACCOUNT = :ACCOUNT AND ap.SUPERFICIE_VITATA > 10"
    " ORDER BY d.NOME, d.ANNO_DISCIPLINARE, a.NOME_BREVE, p.NOME, ap.NOME";

// Conditions of the filter on a disciplinare d (and a plot's farm a_col).
QString FilterSql(const harvest::YieldFilter& f, const QString& farmCol, bool withLuogo, const QString& luogoCol = {}) {
  // A condition is added for a value above 0, the same test PrepareFiltered uses for binding, so
  // text and parameters agree when both get the same filter. The query must give DISCIPLINARE the
  // alias d. With anno 2020 and varieta 7 and the rest 0 the result is " AND d.ANNO_DISCIPLINARE =
  // :ANNO AND d.VARIETA_COLTURA = :VAR"; with all at 0 it is empty.
  QString s;
  if (f.azienda > 0) s += " AND " + farmCol + " = :AZ";
  if (withLuogo && f.luogo > 0) s += " AND " + luogoCol + " = :LUO";
  if (f.anno > 0) s += " AND d.ANNO_DISCIPLINARE = :ANNO";
  if (f.tipoColtura > 0) s += " AND d.TIPO_COLTURA = :TC";
  if (f.varieta > 0) s += " AND d.VARIETA_COLTURA = :VAR";
  if (f.disciplinare > 0) s += " AND d.ID = :DISC";
  return s;
}

void PrepareFiltered(DbQuery& q, const QString& sql, const harvest::YieldFilter& f) {
  accsql::Prepare(q, sql);
  auto bind = [&](const char* p, int v) {
    // A filter may hold a value the statement has no parameter for: ReseConVariazioni passes a
    // place although its text is built without :LUO. Without hasParam that bind would look for a
    // missing parameter.
    if (v > 0 && q.hasParam(p)) q.ParamByName(p).setAsInteger(v);
  };
  bind("AZ", f.azienda);
  bind("LUO", f.luogo);
  bind("ANNO", f.anno);
  bind("TC", f.tipoColtura);
  bind("VAR", f.varieta);
  bind("DISC", f.disciplinare);
}

QVariant Upper(const QVariant& v) { return v.isNull() ? v : QVariant(v.toString().trimmed().toUpper()); }
// Trimmed before the cut, so leading blanks do not use up the n characters. A null stays null
// instead of turning into an empty text.
QVariant Cut(const QVariant& v, int n) { return v.isNull() ? v : QVariant(v.toString().trimmed().left(n)); }
QString TextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// Keeps a missing number apart from a real 0, which toInt alone would not.
std::optional<int> IntOf(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
// Two decimals, halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double R2(double v) { return RoundHalfAwayFromZero(v, 2); }

// Planted plots of the account with a planting year: the groups the checks count.
struct PlotAge {
  // anno is the year of planting, not an age: the age depends on the year of the disciplinare the
  // plot is measured against. ReseSintetico also puts 0 here for a plot without a planting year.
  int azienda = 0, podere = 0, varieta = 0, anno = 0;
  double area = 0;
};
// Plots without a planting year are left out, so they add no area in ReseSuDisciplinare.
// ReseSintetico wants them and therefore runs its own query instead of this one.
std::vector<PlotAge> PlantedPlots() {
  std::vector<PlotAge> out;
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q,
                  "SELECT AZIENDA, PODERE, VARIETA_COLTURA, ANNO_IMPIANTO, SUPERFICIE_VITATA FROM APPEZZAMENTO"
                  " WHERE ACCOUNT = :ACCOUNT AND SUPERFICIE_VITATA > 0 AND ANNO_IMPIANTO IS NOT NULL");
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({q.Fields(0).asInteger(), q.Fields(1).asInteger(), q.Fields(2).asInteger(), q.Fields(3).asInteger(),
                   q.Fields(4).asFloat()});
  return out;
}

// The account's yields emptied before a print fills them again.
void ClearRese() {
  // Called after the caller has opened its AtomicWork, so that a fill that fails halfway also
  // takes back this deletion. Called outside one, the old rows would be gone before the new ones
  // are certain.
  DbQuery d(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(d, "DELETE FROM RESE WHERE ACCOUNT = :ACCOUNT");
  d.ExecSQL();
}

// One yield row of the account: the named columns, values bound in the same order.
void InsertRese(const QStringList& cols, const QVariantList& values) {
  // values needs at least as many entries as cols, since both are read with the same index. The
  // names go into the SQL text and must be fixed column names. For ID and AZIENDA the statement
  // reads INSERT INTO RESE (ACCOUNT, ID, AZIENDA) VALUES (:ACCOUNT, :P0, :P1).
  QStringList marks;
  QVariantMap params;
  for (int i = 0; i < cols.size(); ++i) {
    marks << ":P" + QString::number(i);
    params.insert("P" + QString::number(i), values[i]);
  }
  accsql::Exec("INSERT INTO RESE (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, " + marks.join(", ") + ")",
               params);
}

}  // namespace

// SQLDisciplinareAppo needs :ANNO bound besides the account; the other two take the account alone.
// The first two show what the latest fill left, while SQLDisciplinareAppo works straight from
// plots and disciplinari and needs no fill before it.
void RegisterYieldQueries() {
  RegisterReportQueryDecls({
      {.name = "SQLRese", .sql = kReseSql},
      {.name = "SQLReseDiscAppo",
       .sql = "SELECT * FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :ACCOUNT"
              " ORDER BY TIPO_COLTURA, ANNO_DISCIPLINARE, AZIENDA, DISCIPLINARE, PODERE, APPEZZAMENTO"},
      {.name = "SQLDisciplinareAppo", .sql = kDisciplinareAppoSql},
  });
}

namespace harvest {

// Reads the estates with their disciplinari, sums the deliveries by the same two keys, and loads
// the planted plots; then it rewrites RESE in one transaction. Each record of the first query
// becomes one row holding what may be produced, what was delivered and the difference. The result
// carries the number of rows and the two quintal sums.
EstateCheck ReseSuDisciplinare(const YieldFilter& f) {
  EstateCheck out;
  // The estates and disciplinari whose plots carry the disciplinare's variety.
  DbQuery pairs(&MDBData->FDConnection, nullptr);
  // DISTINCT folds the plots together: three plots of one farm, estate and variety give one record
  // per disciplinare, and their areas are added up later from plots. The joins are inner, so an
  // estate without a known place or farm does not appear.
  PrepareFiltered(
      pairs,
      "SELECT DISTINCT p.ID AS PODERE, p.NOME AS NOME_PODERE, p.LUOGO, l.NOME_BREVE AS NOME_LUOGO, ap.AZIENDA,"
      " a.NOME_BREVE AS NOME_AZIENDA, d.ID AS DISCIPLINARE, d.NOME AS NOME_DISCIPLINARE, d.ANNO_DISCIPLINARE,"
      " d.VARIETA_COLTURA, d.RESA_QLI_HA_TOTALE, d.RESA_QLI_HA_TOTALE_ANNO1"
      " FROM PODERE p"
      " JOIN APPEZZAMENTO ap ON ap.PODERE = p.ID AND ap.ACCOUNT = p.ACCOUNT"
      " JOIN DISCIPLINARE d ON d.VARIETA_COLTURA = ap.VARIETA_COLTURA AND d.ACCOUNT = p.ACCOUNT"
      " JOIN AZIENDA a ON a.ID = ap.AZIENDA AND a.ACCOUNT = p.ACCOUNT"
      " JOIN LUOGO l ON l.ID = p.LUOGO AND l.ACCOUNT = p.ACCOUNT"
      " WHERE p.ACCOUNT = :ACCOUNT" +
          FilterSql(f, "p.AZIENDA", true, "p.LUOGO") + " ORDER BY p.ID, d.ID",
      f);
  pairs.Open();

  // Deliveries per estate (the row's one estate code, read as a number) and disciplinare.
  QHash<QPair<int, int>, double> delivered;
  {
    DbQuery r(&MDBData->FDConnection, nullptr);
    accsql::Prepare(r, "SELECT PODERI_IDS, DISCIPLINARE, QLI_CONSEGNATI FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT");
    r.Open();
    for (r.First(); !r.Eof(); r.Next()) {
      bool ok = false;
      // The first code of the comma-separated text decides: "12" and " 12 " both go to estate 12.
      // An empty or non-numeric text gives ok = false, and the delivery is counted for no estate.
      // value(0) returns an empty text rather than failing when there is no element.
      const int podere = r.Fields(0).asString().split(',').value(0).trimmed().toInt(&ok);
      // operator[] starts a new pair at 0, so several deliveries of one estate and disciplinare
      // add up: 40 and 25.5 quintals give 65.5.
      if (ok) delivered[{podere, r.Fields(1).asInteger()}] += r.Fields(2).asFloat();
    }
  }
  const std::vector<PlotAge> plots = PlantedPlots();

  // The deliveries and plots are already in memory here. From this point the deletion and the
  // inserts stand or fall together; an exception before commit leaves the rows of the previous
  // run.
  AtomicWork work;
  ClearRese();
  int n = 0;
  for (pairs.First(); !pairs.Eof(); pairs.Next()) {
    const int podere = pairs.FieldByName("PODERE").asInteger();
    const int disc = pairs.FieldByName("DISCIPLINARE").asInteger();
    const int varieta = pairs.FieldByName("VARIETA_COLTURA").asInteger();
    const int anno = pairs.FieldByName("ANNO_DISCIPLINARE").asInteger();
    std::vector<AgeArea> groups;
    // Collects area and age of the estate's plots of this variety. A plot planted in 2019 has age
    // 1 under a 2020 disciplinare; one planted in 2021 has -1, which is passed on as it is.
    // ProducibiliPodere receives the ages with the full and the first-year yield per hectare and
    // splits the surface between them.
    for (const PlotAge& p : plots)
      if (p.podere == podere && p.varieta == varieta) groups.push_back({p.area, anno - p.anno});
    const EstateYield y = ProducibiliPodere(groups, pairs.FieldByName("RESA_QLI_HA_TOTALE").asFloat(),
                                            pairs.FieldByName("RESA_QLI_HA_TOTALE_ANNO1").asFloat());
    // An estate with no delivery still gets its row: with 120 quintals producible and none
    // delivered, prodotti is 0 and DELTA is -120.
    const double prodotti = delivered.value({podere, disc}, 0);
    // The identifiers run 10, 20, 30, which is why the number of rows is taken as n / 10 at the
    // end. Changing the step here means changing that division too.
    n += 10;
    // Names and values are matched by position alone. A value added or moved in one list without
    // the other would land in the wrong column, perhaps with no error when the types fit.
    InsertRese({"ID", "AZIENDA", "NOME_AZIENDA", "DISCIPLINARE", "NOME_DISCIPLINARE", "ANNO_DISCIPLINARE",
                "VARIETA_COLTURA", "LUOGO", "NOME_LUOGO", "PODERE", "NOME_PODERE", "QLI_PRODUCIBILI", "QLI_PRODOTTI",
                "DELTA", "VARIAZIONE_PERC", "MQ_RESA60", "MQ_RESA100", "MQ_TOTALI"},
               {n, pairs.FieldByName("AZIENDA").value(),
                Cut(Upper(pairs.FieldByName("NOME_AZIENDA").value()), 24), disc,
                Cut(pairs.FieldByName("NOME_DISCIPLINARE").value(), 24), anno, varieta,
                pairs.FieldByName("LUOGO").value(), Cut(pairs.FieldByName("NOME_LUOGO").value(), 24), podere,
                Cut(pairs.FieldByName("NOME_PODERE").value(), 24), y.producibili, prodotti, prodotti - y.producibili,
                VariazionePerc(prodotti, y.producibili), y.mq60, y.mq100, y.mqTotali});
    out.producibili += y.producibili;
    out.prodotti += prodotti;
  }
  work.commit();
  out.rows = n / 10;
  return out;
}

// Follows the same course as ReseSuDisciplinare, but with a row per farm and disciplinare, split
// into base and supero quantities, their euro value and the effect of the variants. Deliveries
// play no part: QLI_PRODUCIBILI, QLI_PRODOTTI and DELTA are written as 0, so ReseEuroTotals gives
// 0 for both sums after this run.
int ReseSintetico(const YieldFilter& f) {
  DbQuery pairs(&MDBData->FDConnection, nullptr);
  // Place and disciplinare are set to 0 in the filter, so a choice of either does not narrow this
  // print. The same reduced filter goes to FilterSql and to the binding; they have to be kept
  // alike.
  PrepareFiltered(
      pairs,
      "SELECT DISTINCT ap.AZIENDA, a.NOME_BREVE AS NOME_AZIENDA, d.ID AS DISCIPLINARE, d.NOME AS NOME_DISCIPLINARE,"
      " d.ANNO_DISCIPLINARE, d.VARIETA_COLTURA, d.RESA_QLI_HA_ANNO, d.RESA_QLI_HA_ANNO_SUPERO, d.RESA_QLI_HA_ANNO1,"
      " d.RESA_QLI_HA_ANNO1_SUPERO, d.EURO_QLE, d.EURO_QLE_SUPERO"
      " FROM APPEZZAMENTO ap"
      " JOIN DISCIPLINARE d ON d.VARIETA_COLTURA = ap.VARIETA_COLTURA AND d.ACCOUNT = ap.ACCOUNT"
      " JOIN AZIENDA a ON a.ID = ap.AZIENDA AND a.ACCOUNT = ap.ACCOUNT"
      " WHERE ap.ACCOUNT = :ACCOUNT" +
          FilterSql({f.anno, f.azienda, 0, f.tipoColtura, f.varieta, 0}, "ap.AZIENDA", false) +
          " ORDER BY ap.AZIENDA, d.ID",
      {f.anno, f.azienda, 0, f.tipoColtura, f.varieta, 0});
  pairs.Open();

  // The variants' surface and quintal difference per disciplinare and farm.
  QHash<QPair<int, int>, QPair<double, double>> variants;
  {
    DbQuery v(&MDBData->FDConnection, nullptr);
    // Summed in SQL to one record for each pair, so the plain assignment below does not overwrite
    // an earlier sum.
    accsql::Prepare(v,
                    "SELECT DISCIPLINARE, AZIENDA, SUM(SUPERFICIE), SUM(QLI_DIFFERENZA_TOT) FROM DISCIPLINARE_VAR"
                    " WHERE ACCOUNT = :ACCOUNT GROUP BY DISCIPLINARE, AZIENDA");
    v.Open();
    for (v.First(); !v.Eof(); v.Next())
      variants[{v.Fields(0).asInteger(), v.Fields(1).asInteger()}] = {v.Fields(2).asFloat(), v.Fields(3).asFloat()};
  }
  std::vector<PlotAge> plots;
  {
    DbQuery q(&MDBData->FDConnection, nullptr);
    // Unlike PlantedPlots, this keeps the plots without a planting year and marks them with 0, so
    // that their surface still counts.
    accsql::Prepare(
        q,
        "SELECT AZIENDA, PODERE, VARIETA_COLTURA, COALESCE(ANNO_IMPIANTO, 0), SUPERFICIE_VITATA FROM APPEZZAMENTO"
        " WHERE ACCOUNT = :ACCOUNT AND SUPERFICIE_VITATA > 0");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      plots.push_back({q.Fields(0).asInteger(), q.Fields(1).asInteger(), q.Fields(2).asInteger(),
                       q.Fields(3).asInteger(), q.Fields(4).asFloat()});
  }

  AtomicWork work;
  ClearRese();
  int n = 0;
  for (pairs.First(); !pairs.Eof(); pairs.Next()) {
    const int azienda = pairs.FieldByName("AZIENDA").asInteger();
    const int disc = pairs.FieldByName("DISCIPLINARE").asInteger();
    const int varieta = pairs.FieldByName("VARIETA_COLTURA").asInteger();
    const int anno = pairs.FieldByName("ANNO_DISCIPLINARE").asInteger();
    std::vector<AgeArea> groups;
    // The mark 0 must not enter the subtraction: under a 2020 disciplinare it would give an age of
    // 2020 years. Such a plot gets age 0 instead, while one planted in 2019 gets 1.
    for (const PlotAge& p : plots)
      if (p.azienda == azienda && p.varieta == varieta) groups.push_back({p.area, p.anno > 0 ? anno - p.anno : 0});
    // Filled by position: each base yield is followed by its supero, first for the normal year and
    // then for year 1, with the two prices last. These are all floating-point values, so a swapped
    // pair would compile unnoticed.
    SintSpec spec{pairs.FieldByName("RESA_QLI_HA_ANNO").asFloat(), pairs.FieldByName("RESA_QLI_HA_ANNO_SUPERO").asFloat(),
                  pairs.FieldByName("RESA_QLI_HA_ANNO1").asFloat(), pairs.FieldByName("RESA_QLI_HA_ANNO1_SUPERO").asFloat(),
                  pairs.FieldByName("EURO_QLE").asFloat(), pairs.FieldByName("EURO_QLE_SUPERO").asFloat()};
    // A farm without variants for this disciplinare gets surface 0 and difference 0, and the row
    // is computed all the same.
    const auto var = variants.value({disc, azienda}, {0, 0});
    const SintRow r = ReseSinteticoRow(groups, spec, var.first, var.second);
    ++n;
    // As in ReseSuDisciplinare the order of the values must follow the names. An empty note is
    // stored as NULL through an empty QVariant.
    InsertRese({"ID", "AZIENDA", "NOME_AZIENDA", "DISCIPLINARE", "NOME_DISCIPLINARE", "ANNO_DISCIPLINARE",
                "VARIETA_COLTURA", "QLI_PRODUCIBILI", "QLI_PRODOTTI", "DELTA", "MQ_RESA60", "MQ_RESA100", "MQ_TOTALI",
                "QLI_RESA60_BASE", "QLI_RESA100_BASE", "QLI_RESA_BASE_TOT", "QLI_RESA60_SUPERO", "QLI_RESA100_SUPERO",
                "QLI_RESA_SUPE_TOT", "QLI_RESA_DISCI_TOT", "EUR_QLE_BASE", "EUR_QLE_SUPERO", "EUR_TOT_BASE",
                "EUR_TOT_SUPERO", "EUR_TOTALI", "SUPERFICIE_VARIAZIONE", "SUPERFICIE_DOPO_VAR", "QLI_VARIAZIONE",
                "QLI_RESA_DISCI_DOPO_VAR", "EUR_TOTALI_VARIAZIONE", "EUR_DELTA", "NOTE"},
               {n, azienda, Cut(Upper(pairs.FieldByName("NOME_AZIENDA").value()), 24), disc,
                Cut(pairs.FieldByName("NOME_DISCIPLINARE").value(), 24), anno, varieta, 0, 0, 0, r.mq60, r.mq100,
                r.mqTotali, r.qli60Base, r.qli100Base, r.qliBaseTot, r.qli60Supero, r.qli100Supero, r.qliSuperoTot,
                r.qliDisciTot, r.eurQleBase, r.eurQleSupero, r.eurTotBase, r.eurTotSupero, r.eurTotali,
                r.superficieVariazione, r.superficieDopoVar, r.qliVariazione, r.qliDisciDopoVar,
                r.eurTotaliVariazione, r.eurDelta, r.note.isEmpty() ? QVariant() : QVariant(r.note)});
  }
  work.commit();
  return n;
}

// Reads RESE as the last fill left it, so it should be called after ReseSuDisciplinare, which
// fills the places and quintals the bars need. The quintals come from the stored rows, the price
// from the disciplinare as it stands now.
std::vector<ChartBar> ReseChart() {
  std::vector<ChartBar> out;
  DbQuery SQLReseCHART(&MDBData->FDConnection, nullptr);
  // Places with more than 10 m² planted over all their plots; the bars are
  // numbered here, in the order returned.
  accsql::Prepare(SQLReseCHART,
                  "SELECT r.NOME_LUOGO || ' ' || SUBSTRING(d.NOME FROM 1 FOR 2) AS LABEL, d.NOME, r.QLI_PRODUCIBILI,"
                  " r.QLI_PRODOTTI, d.EURO_AVG_QLE_HA"
                  " FROM RESE r JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
                  " WHERE r.ACCOUNT = :ACCOUNT AND (SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap"
                  "  WHERE ap.ACCOUNT = r.ACCOUNT AND ap.LUOGO = r.LUOGO) > 10"
                  " GROUP BY r.NOME_LUOGO, d.NOME, r.QLI_PRODUCIBILI, r.QLI_PRODOTTI, d.EURO_AVG_QLE_HA"
                  " ORDER BY r.NOME_LUOGO, d.NOME");
  SQLReseCHART.Open();
  for (SQLReseCHART.First(); !SQLReseCHART.Eof(); SQLReseCHART.Next()) {
    ChartBar b;
    // The label joins the place and the first two letters of the disciplinare: "Colle" and
    // "Dolcetto" give "Colle Do". The full name is kept beside it in b.disciplinare.
    b.label = SQLReseCHART.Fields(0).asString().trimmed();
    b.disciplinare = SQLReseCHART.Fields(1).asString().trimmed();
    b.qliProducibili = SQLReseCHART.Fields(2).asFloat();
    b.qliProdotti = SQLReseCHART.Fields(3).asFloat();
    b.deltaQli = b.qliProdotti - b.qliProducibili;
    // One average price values both quantities. With 80 euro, 100 quintals producible and 90
    // delivered, the bar shows 8000 and 7200 euro, with differences of -10 quintals and -800 euro.
    const double avg = SQLReseCHART.Fields(4).asFloat();
    b.eurProducibili = avg * b.qliProducibili;
    b.eurProdotti = avg * b.qliProdotti;
    b.deltaEur = b.eurProdotti - b.eurProducibili;
    out.push_back(b);
  }
  return out;
}

// Uses the same price and the same join as SQLRese, so the sums fit that print's euro columns. It
// too depends on an earlier fill of RESE.
void ReseEuroTotals(double& producibili, double& prodotti) {
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q,
                  "SELECT SUM(r.QLI_PRODUCIBILI * d.EURO_AVG_QLE_HA), SUM(r.QLI_PRODOTTI * d.EURO_AVG_QLE_HA)"
                  " FROM RESE r JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
                  " WHERE r.ACCOUNT = :ACCOUNT");
  q.Open();
  // A sum without GROUP BY returns one record even when RESE is empty, so the fields are read
  // without testing for the end.
  producibili = q.Fields(0).asFloat();
  prodotti = q.Fields(1).asFloat();
}

// Writes one row for each planted plot and each disciplinare of its variety, with the values of
// the disciplinare, of the variant if one applies, and the difference. The filter's place is not
// applied here. Crop and variety names come through left joins, so a plot whose crop record is
// missing is still printed.
PlotPrint ReseConVariazioni(const YieldFilter& f) {
  PlotPrint out;
  DbQuery plots(&MDBData->FDConnection, nullptr);
  PrepareFiltered(
      plots,
      "SELECT ap.ID, ap.NOME, ap.MAPPALI, ap.ANNO_IMPIANTO, ap.SUPERFICIE_VITATA, ap.TIPO_COLTURA,"
      " ap.VARIETA_COLTURA, p.NOME AS NOME_PODERE, a.NOME_BREVE, t.NOME AS NOME_COLTURA, v.NOME_VARIETA,"
      " d.ID AS DISC_ID, d.NOME AS NOME_DISCIPLINARE, d.ANNO_DISCIPLINARE, d.DENOMINAZIONE, d.DENOMINAZIONE_SUPERO,"
      " d.EURO_QLE, d.EURO_QLE_SUPERO, d.RESA_QLI_HA_ANNO, d.RESA_QLI_HA_ANNO_SUPERO, d.RESA_QLI_HA_ANNO1,"
      " d.RESA_QLI_HA_ANNO1_SUPERO"
      " FROM APPEZZAMENTO ap"
      " JOIN PODERE p ON p.ID = ap.PODERE AND p.ACCOUNT = ap.ACCOUNT"
      " JOIN AZIENDA a ON a.ID = ap.AZIENDA AND a.ACCOUNT = ap.ACCOUNT"
      " LEFT JOIN TIPO_COLTURA t ON t.ID = ap.TIPO_COLTURA AND t.ACCOUNT = ap.ACCOUNT"
      " LEFT JOIN VARIETA_COLTURA v ON v.ID = ap.VARIETA_COLTURA AND v.ACCOUNT = ap.ACCOUNT"
      " JOIN DISCIPLINARE d ON d.VARIETA_COLTURA = ap.VARIETA_COLTURA AND d.ACCOUNT = ap.ACCOUNT"
      " WHERE ap.ACCOUNT = :ACCOUNT AND ap.SUPERFICIE_VITATA > 0" +
          FilterSql(f, "ap.AZIENDA", false) + " ORDER BY d.NOME, d.ANNO_DISCIPLINARE, a.NOME_BREVE, p.NOME, ap.NOME",
      f);
  plots.Open();

  // Variants are grouped by disciplinare. Their plot codes stay one text as stored; PerPlotRow
  // gets it together with the plot's id to tell which variant concerns the plot.
  std::map<int, std::vector<PlotVariant>> variants;
  {
    DbQuery v(&MDBData->FDConnection, nullptr);
    accsql::Prepare(
        v, "SELECT ID, DISCIPLINARE, APPEZZAMENTI_IDS, QLI_HA_VERBALE FROM DISCIPLINARE_VAR WHERE ACCOUNT = :ACCOUNT");
    v.Open();
    for (v.First(); !v.Eof(); v.Next())
      variants[v.Fields(1).asInteger()].push_back({v.Fields(0).asInteger(), v.Fields(2).asString(), v.Fields(3).asFloat()});
  }

  // Emptying and refilling share this transaction, so a failed run leaves the previous print's
  // rows in place.
  AtomicWork work;
  reseapporows::Clear();
  reseapporows::Writer rows;
  int n = 0;
  for (plots.First(); !plots.Eof(); plots.Next()) {
    auto fl = [&](const char* c) { return plots.FieldByName(c).asFloat(); };
    const int annoDisc = plots.FieldByName("ANNO_DISCIPLINARE").asInteger();
    // Whole years between planting and the disciplinare's year. The number chooses the yield
    // inside PerPlotRow and is also stored as nAnniImp.
    const int age = annoDisc - plots.FieldByName("ANNO_IMPIANTO").asInteger();
    const double s = fl("SUPERFICIE_VITATA");
    const PlotSpec spec{fl("RESA_QLI_HA_ANNO"), fl("RESA_QLI_HA_ANNO_SUPERO"), fl("RESA_QLI_HA_ANNO1"),
                        fl("RESA_QLI_HA_ANNO1_SUPERO"), fl("EURO_QLE"), fl("EURO_QLE_SUPERO")};
    // find is used rather than operator[], which would add an empty entry for each disciplinare
    // without variants; those plots are computed with an empty list.
    const auto it = variants.find(plots.FieldByName("DISC_ID").asInteger());
    const PlotRow r = PerPlotRow(s, age, spec, plots.FieldByName("ID").asInteger(),
                                 it == variants.end() ? std::vector<PlotVariant>{} : it->second);
    // Once one plot has a variant this stays true for the whole print, whatever the later plots
    // bring.
    out.variantListed = out.variantListed || r.variant;
    ++n;
    reseapporows::ReseAppoRow w;
    w.id = n;
    w.azienda = TextOf(Cut(Upper(plots.FieldByName("NOME_BREVE").value()), 16));
    w.podere = TextOf(Cut(plots.FieldByName("NOME_PODERE").value(), 128));
    w.appezzamento = TextOf(Cut(plots.FieldByName("NOME").value(), 128));
    w.mappali = TextOf(plots.FieldByName("MAPPALI").value());
    w.annoImpianto = IntOf(plots.FieldByName("ANNO_IMPIANTO").value());
    w.nAnniImp = age;
    // Rounded for storing alone: PerPlotRow has already worked with the full surface, and the
    // rates and prices of spec below are treated alike. A surface of 1234.567 is stored as
    // 1234.57.
    w.superficie = R2(s);
    w.disciplinare = TextOf(Cut(plots.FieldByName("NOME_DISCIPLINARE").value(), 128));
    w.annoDisciplinare = QString::number(annoDisc);
    w.tipoColtura = IntOf(plots.FieldByName("TIPO_COLTURA").value());
    w.varietaColtura = IntOf(plots.FieldByName("VARIETA_COLTURA").value());
    w.nomeColtura = TextOf(Cut(plots.FieldByName("NOME_COLTURA").value(), 64));
    w.nomeVarieta = TextOf(Cut(plots.FieldByName("NOME_VARIETA").value(), 64));
    w.denominazione = TextOf(plots.FieldByName("DENOMINAZIONE").value());
    w.denominazioneSupe = TextOf(plots.FieldByName("DENOMINAZIONE_SUPERO").value());
    w.eurQleDiscBase = R2(spec.euroQle);
    w.eurQleDiscSupe = R2(spec.euroQleSupero);
    w.qliHaDiscBase = R2(spec.resaAnno);
    w.qliHaDiscSupe = R2(spec.resaAnnoSupero);
    w.qliHaAnno1DiscBase = R2(spec.resaAnno1);
    w.qliHaAnno1DiscSupe = R2(spec.resaAnno1Supero);
    w.qliAppDiscBase = r.qliBase;
    w.eurAppDiscBase = r.eurBase;
    w.qliAppDiscSupe = r.qliSupe;
    w.eurAppDiscSupe = r.eurSupe;
    w.qliAppDiscTot = r.qliTot;
    w.eurAppDiscTot = r.eurTot;
    w.qliHaVerbBase = r.verbHaBase;
    w.qliAppVerbBase = r.verbBase;
    w.eurAppVerbBase = r.verbEurBase;
    w.qliHaVerbSupe = r.verbHaSupe;
    w.qliAppVerbSupe = r.verbSupe;
    w.eurAppVerbSupe = r.verbEurSupe;
    w.qliAppVerbTot = r.verbTot;
    w.eurAppVerbTot = r.verbEurTot;
    w.qliAppDelta = r.deltaQli;
    w.eurAppDelta = r.deltaEur;
    w.eurAvgQle = r.avg;
    w.qliProducibiliBase = r.prodBase;
    w.eurProducibiliBase = r.prodEurBase;
    w.qliProducibiliSupero = r.prodSupe;
    w.eurProducibiliSupero = r.prodEurSupe;
    w.qliProducibiliTot = r.prodTot;
    w.eurProducibiliTot = r.prodEurTot;
    if (!r.note.isEmpty()) w.note = r.note;
    try {
      rows.insert(w);
    } catch (const plat::DbError& e) {
      // The database message alone would not tell which plot failed, so the estate's name is
      // added. The throw also leaves the loop before commit, and the whole print is given up
      // rather than stored without this row.
      throw PlotRowError(e.text(), plots.FieldByName("NOME_PODERE").asString());
    }
  }
  work.commit();
  out.rows = n;
  return out;
}

// The caller binds DAL and AL in every case, and LUO, TC, VAR and FAT just where the matching
// condition is set. Both end dates are included. The left joins keep samples whose place, crop or
// variety is null or unknown, with an empty name.
QString MaturazioneSQL(const MaturazioneConditions& c) {
  QString sql =
      "SELECT m.*, l.NOME_BREVE AS NOME_LUOGO, t.NOME AS NOME_TIPO_COLTURA, v.NOME_VARIETA AS NOME_VARIETA_COLTURA"
      " FROM MATURAZIONE m"
      " LEFT JOIN LUOGO l ON l.ID = m.LUOGO AND l.ACCOUNT = m.ACCOUNT"
      " LEFT JOIN TIPO_COLTURA t ON t.ID = m.TIPO_COLTURA AND t.ACCOUNT = m.ACCOUNT"
      " LEFT JOIN VARIETA_COLTURA v ON v.ID = m.VARIETA_COLTURA AND v.ACCOUNT = m.ACCOUNT"
      " WHERE m.ACCOUNT = :ACCOUNT AND m.DATA_PRELIEVO >= :DAL AND m.DATA_PRELIEVO <= :AL";
  if (c.luogo) sql += " AND m.LUOGO = :LUO";
  if (c.tipoColtura) sql += " AND m.TIPO_COLTURA = :TC";
  if (c.varieta) sql += " AND m.VARIETA_COLTURA = :VAR";
  if (c.fattore) sql += " AND m.FATTORE = :FAT";
  return sql + " ORDER BY m.FATTORE, m.DATA_PRELIEVO";
}

QString MaturazioneLuoghiSQL() { return "SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY 2"; }

QString MaturazioneColtureSQL() { return "SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY 2"; }

// Joining with || gives NULL as soon as one side is NULL, hence the COALESCE on both names.
// "Barbera" without a clone gives "Barbera ", which TRIM shortens to "Barbera"; with clone "C1" it
// gives "Barbera C1". ORDER BY 2 sorts by this joined text.
QString MaturazioneVarietaSQL() {
  return "SELECT ID, TRIM(COALESCE(NOME_VARIETA, '') || ' ' || COALESCE(NOME_CLONE, '')) FROM VARIETA_COLTURA"
         " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :P0 ORDER BY 2";
}

// Returns an empty text on success and otherwise the message to show. The value is parsed first,
// so a non-numeric one is refused before the database is touched. The unit is derived from the
// factor, not taken from the entry, and a note of blanks alone is treated as no note.
QString SalvaMaturazione(const MaturazioneEntry& e) {
  const auto valore = MaturazioneValore(e.valore);
  if (!valore) return "Valore non numerico: " + e.valore;
  maturazionerows::SampleRow r;
  r.dataPrelievo = e.data;
  r.fattore = e.fattore;
  r.um = MaturazioneUM(e.fattore);
  r.valore = *valore;
  r.luogo = e.luogo;
  r.tipoColtura = e.tipoColtura;
  r.varietaColtura = e.varieta;
  if (!e.note.trimmed().isEmpty()) r.note = e.note.trimmed();
  try {
    maturazionerows::Store(r);
    return {};
  } catch (const plat::DbError& err) {
    return err.text();
  }
}

// Gives one point per sampling day, in date order, averaging the day's samples: values of 10 and
// 12 on the same date become one point at 11. A place, crop or variety of 0 means no restriction,
// so the average then spans all of them.
std::vector<MaturazionePoint> CurvaMaturazione(int anno, int luogo, int tipoColtura, int varieta,
                                              const QString& fattore) {
  std::vector<MaturazionePoint> out;
  DbQuery q(&MDBData->FDConnection, nullptr);
  QString sql = "SELECT DATA_PRELIEVO, AVG(VALORE) FROM MATURAZIONE WHERE ACCOUNT = :ACCOUNT"
                " AND DATA_PRELIEVO >= :DAL AND DATA_PRELIEVO <= :AL AND FATTORE = :FAT";
  if (luogo > 0) sql += " AND LUOGO = :LUO";
  if (tipoColtura > 0) sql += " AND TIPO_COLTURA = :TC";
  if (varieta > 0) sql += " AND VARIETA_COLTURA = :VAR";
  accsql::Prepare(q, sql + " GROUP BY DATA_PRELIEVO ORDER BY DATA_PRELIEVO");
  q.ParamByName("DAL").setValue(QDate(anno, 1, 1));
  q.ParamByName("AL").setValue(QDate(anno, 12, 31));
  q.ParamByName("FAT").setAsString(fattore);
  // These tests repeat those that built the text. A condition changed in one place and not in the
  // other would leave a parameter unbound or bind one that does not exist.
  if (luogo > 0) q.ParamByName("LUO").setAsInteger(luogo);
  if (tipoColtura > 0) q.ParamByName("TC").setAsInteger(tipoColtura);
  if (varieta > 0) q.ParamByName("VAR").setAsInteger(varieta);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) out.push_back({q.Fields(0).asDate(), q.Fields(1).asFloat()});
  return out;
}

// The statement reads DISCIPLINARE alone, so farm and place are passed as 0. That is also why the
// farm column may be an empty text: with azienda 0 its condition is not written. The ids can be
// handed to DuplicaDisciplinari.
QList<int> DisciplinariFiltrati(const YieldFilter& f) {
  QList<int> ids;
  DbQuery q(&MDBData->FDConnection, nullptr);
  PrepareFiltered(q,
                  "SELECT d.ID FROM DISCIPLINARE d WHERE d.ACCOUNT = :ACCOUNT" +
                      FilterSql({f.anno, 0, 0, f.tipoColtura, f.varieta, f.disciplinare}, "", false) + " ORDER BY d.ID",
                  {f.anno, 0, 0, f.tipoColtura, f.varieta, f.disciplinare});
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).asInteger();
  return ids;
}

namespace {
// One copy of a disciplinare into another year; the caller commits.
void InserisciDisciplinare(DbQuery& src, int anno) {
  // A column missing from this list is not carried into the copy, so a new one in DISCIPLINARE has
  // to be added here. ID is left out on purpose, being the source row's own; name and year are set
  // separately below.
  static const QStringList kCopied = {
      "DENOMINAZIONE", "CONSORZIO", "RESA_QLI_HA_TOTALE", "RESA_QLI_HA_TOTALE_ANNO1", "RESA_QLI_HA_ANNO",
      "RESA_QLI_HA_ANNO1", "RESA_QLI_HA_ANNO2", "EURO_QLE", "DENOMINAZIONE_SUPERO", "CONSORZIO_SUPERO",
      "RESA_QLI_HA_ANNO_SUPERO", "RESA_QLI_HA_ANNO1_SUPERO", "RESA_QLI_HA_ANNO2_SUPERO", "EURO_QLE_SUPERO",
      "DENOMINAZIONE_RISERVA", "CONSORZIO_RISERVA", "RESA_QLI_HA_ANNO_RISERVA", "QLI_HA_ANNO1_RISERVA",
      "QLI_HA_ANNO2_RISERVA", "QLI_HA_ANNO_RISERVA", "EURO_QLE_RISERVA", "DENOMINAZIONE_SUPERO_RIS",
      "CONSORZIO_SUPERO_RIS", "RESA_QLI_HA_ANNO_SUPERO_RIS", "RESA_QLI_HA_ANNO1_SUPERO_RIS",
      "RESA_QLI_HA_ANNO2_SUPERO_RIS", "EURO_QLE_SUPERO_RIS", "EURO_AVG_QLE_HA", "VARIETA_COLTURA", "TIPO_COLTURA"};
  // src must already stand on the record to copy. The new name is derived from the old one
  // together with the old and the new year.
  QVariantMap cols = {{"ANNO_DISCIPLINARE", anno},
                      {"NOME", NomeCopiaDisciplinare(src.FieldByName("NOME").asString(),
                                                     src.FieldByName("ANNO_DISCIPLINARE").asInteger(), anno)}};
  for (const QString& c : kCopied) cols.insert(c, src.FieldByName(c).value());
  disciplinarerows::InsertDisciplinare(cols);
}
}  // namespace

// Copies the given disciplinari into the year anno and returns how many were made. Ids unknown to
// the account are passed over, and so are those whose crop and variety already have a disciplinare
// in that year. One transaction covers the run: an error on the last id also undoes the copies
// before it.
int DuplicaDisciplinari(const QList<int>& ids, int anno) {
  AtomicWork work;
  int copies = 0;
  for (int id : ids) {
    DbQuery src(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(src, "SELECT * FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    src.ParamByName("ID").setAsInteger(id);
    src.Open();
    if (src.IsEmpty()) continue;
    // Read inside the transaction: copies made earlier in this run count too.
    DbQuery dup(&MDBData->FDConnection, &MDBData->FDTransaction);
    // IS NOT DISTINCT FROM treats two nulls as equal; with a plain = a disciplinare without a
    // variety would never be found and would be copied again at each run. If two ids share crop
    // and variety, the first is copied, the second then counts 1 and is skipped. Copying into the
    // source's own year finds the source itself and makes nothing.
    accsql::Prepare(dup,
                    "SELECT COUNT(*) FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ANNO_DISCIPLINARE = :ANNO"
                    " AND TIPO_COLTURA IS NOT DISTINCT FROM :TC AND VARIETA_COLTURA IS NOT DISTINCT FROM :VAR");
    dup.ParamByName("ANNO").setAsInteger(anno);
    dup.ParamByName("TC").setValue(src.FieldByName("TIPO_COLTURA").value());
    dup.ParamByName("VAR").setValue(src.FieldByName("VARIETA_COLTURA").value());
    dup.Open();
    if (dup.Fields(0).asInteger() > 0) continue;
    InserisciDisciplinare(src, anno);
    ++copies;
  }
  work.commit();
  return copies;
}

}  // namespace harvest
