/*
 * Computes the figures and texts of the land statistics for one account. The global chart turns
 * the user's choices into bound conditions, sums the rows and the plots in two separate queries
 * and numbers the results as bars; the estate chart groups by estate name in the database. The
 * surfaces report runs no query: it walks lines already read and closes a block of totals whenever
 * the locality or the company changes, so its input must come grouped by company and, within it,
 * by locality.
 */
#include "StatisticheTerreni.h"

#include <QHash>
#include <QVariant>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"

namespace terreni {

namespace {

QString piece(const QString& label, const QString& none, const QString& name) {
  return name.isEmpty() ? none : "   " + label + " :   " + name;
}

// The column name also serves as the parameter name. A condition without a key sets no limit,
// which is how "all" is expressed.
struct Cond {
  QString column;
  std::optional<int> key;
};

// Every chosen key as a bound condition, after the account's.
QString where(const QList<Cond>& conds) {
  // Each piece starts with AND, so the statement it is added to must already end in a WHERE
  // clause. With only LUOGO chosen the result is " AND LUOGO = :LUOGO".
  QString w;
  for (const Cond& c : conds)
    if (c.key) w += " AND " + c.column + " = :" + c.column;
  return w;
}

// Must be given the same list as where(), so that each placeholder written there finds its value.
QVariantMap values(const QList<Cond>& conds) {
  QVariantMap v;
  for (const Cond& c : conds)
    if (c.key) v.insert(c.column, *c.key);
  return v;
}

// Sums of the account's rows: always one row.
accsql::Row sums(int account, const QString& sql, const QList<Cond>& conds) {
  return accsql::Rows(MDBData->FDConnection, MDBData->FDTransaction, account, sql + where(conds), values(conds))
      .at(0);
}

// SUM over no rows gives NULL, shown as 0. Halves are rounded away from zero: 2.5 becomes 3.
double whole(const QVariant& v) { return v.isNull() ? 0.0 : double(std::llround(v.toDouble())); }

QString F(double x) { return FormatWhole(x); }

}  // namespace

QString ChartSubtitle(const ChoiceNames& n) {
  return piece("LUOGO", "   LUOGO :   TUTTI", n.luogo) + piece("AZIENDA", "   AZIENDE :   TUTTE", n.azienda) +
         piece("PODERE", "   PODERE :   TUTTI", n.podere) +
         piece("APPEZZAMENTO", "   APPEZZAMENTO :   TUTTI", n.appezzamento) +
         piece("COLTURA", "   COLTURA :   TUTTE", n.coltura);
}

QList<ChartBar> GlobalBars(int account, const Choices& c) {
  const QList<Cond> common = {{"LUOGO", c.luogo}, {"AZIENDA", c.azienda}, {"PODERE", c.podere},
                              {"TIPO_COLTURA", c.coltura}};
  // The chosen plot is matched on APPEZZAMENTO in the rows table but on ID in the plots table, so
  // the two queries need separate lists.
  const QList<Cond> rowConds = common + QList<Cond>{{"APPEZZAMENTO", c.appezzamento}};
  const QList<Cond> plotConds = common + QList<Cond>{{"ID", c.appezzamento}};
  // Rows are counted by adding up MASTER, which the series creation sets to 1, and not by counting
  // records.
  const accsql::Row rows = sums(account,
                                "SELECT SUM(MASTER) AS N3, SUM(LUNGHEZZA) AS N4, SUM(PIANTE) AS N5,"
                                " SUM(TESTATE) AS N6, SUM(PALI) AS N7, SUM(TONDINI) AS N8 FROM SUBFILARE"
                                " WHERE ACCOUNT = :ACCOUNT",
                                rowConds);
  const accsql::Row plots = sums(account,
                                 "SELECT SUM(SUPERFICIE_CAT) AS N1, SUM(SUPERFICIE_VITATA) AS N2 FROM APPEZZAMENTO"
                                 " WHERE ACCOUNT = :ACCOUNT",
                                 plotConds);
  // The order matters: kGlobalRightFrom puts the bars from index 2 on the right axis, so the two
  // surfaces must stay first.
  const QList<QPair<QString, QVariant>> bySum = {
      {"SUP_CAT", plots.value("N1")}, {"SUP_VIT", plots.value("N2")}, {"N_FILARI", rows.value("N3")},
      {"M_FILARI", rows.value("N4")}, {"N_PIANTE", rows.value("N5")}, {"N_TESTATE", rows.value("N6")},
      {"N_PALI", rows.value("N7")},   {"N_TONDINI", rows.value("N8")}};
  QList<ChartBar> bars;
  for (const auto& [name, v] : bySum) bars.append({int(bars.size()) + 1, name, whole(v), {}});
  return bars;
}

QString GlobalBarCaption(const QString& name) {
  static const QHash<QString, QString> captions = {
      {"SUP_CAT", "Catastale m²"}, {"SUP_VIT", "Coltivata m²"}, {"N_FILARI", "N. filari"},
      {"M_FILARI", "Filari m"},    {"N_PIANTE", "N. piante"},    {"N_TESTATE", "N. testate"},
      {"N_PALI", "N. pali"},       {"N_TONDINI", "N. tondini"}};
  // A name without a caption is returned unchanged.
  return captions.value(name, name);
}

QList<ChartBar> EstateBars(int account, bool superfici) {
  // SUBFILARE is joined only for the lengths: in the surface query it would repeat a plot once per
  // row, and 500 m² with 10 rows would count as 5000. Estates with the same name share a bar, and
  // the inner joins leave out an estate without plots.
  const std::vector<accsql::Row> rows = accsql::Rows(
      MDBData->FDConnection, MDBData->FDTransaction, account,
      superfici ? QString("SELECT po.NOME, SUM(a.SUPERFICIE_VITATA) AS N_EVENTI FROM APPEZZAMENTO a"
                               " JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                               " WHERE a.ACCOUNT = :ACCOUNT GROUP BY po.NOME ORDER BY po.NOME")
                     : QString("SELECT po.NOME, SUM(sf.LUNGHEZZA) AS N_EVENTI FROM APPEZZAMENTO a"
                               " JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                               " JOIN SUBFILARE sf ON sf.APPEZZAMENTO = a.ID AND sf.ACCOUNT = a.ACCOUNT"
                               " WHERE a.ACCOUNT = :ACCOUNT GROUP BY po.NOME ORDER BY po.NOME"));
  QList<ChartBar> bars;
  for (const accsql::Row& r : rows)
    bars.append({int(bars.size()) + 1, r.value("NOME").toString(), whole(r.value("N_EVENTI")), {}});
  return bars;
}

QString SupComunaleText(const QList<SupRow>& rows) {
  const QString line = "_______________________";
  QString t;
  QString curA, curM;
  // The first headings are written before the loop, which writes new ones only on a change.
  // Without lines the report holds just the final totals, at 0.
  if (!rows.isEmpty()) {
    curA = rows.first().azienda;
    curM = rows.first().comune;
    t = "SUP.CE AZIENDALE PER COMUNE   \r\n   \r\n" + curA.toUpper() + "\r\n" + line + "    \r\n    \r\n " + curM +
        "\r\n";
  }
  // Three levels of sums, cadastral and cultivated: locality (cm, vm), company (ca, va) and whole
  // report (ct, vt).
  double cm = 0, vm = 0, ca = 0, va = 0, ct = 0, vt = 0;
  auto locality = [&] { return " Catastale : " + F(cm) + "\r\n Coltivata : " + F(vm) + "\r\n\r\n"; };
  for (const SupRow& r : rows) {
    // Only a new locality within the same company; a change of company is left to the next test,
    // so the two never both apply to one line.
    if (r.comune != curM && r.azienda == curA) {
      t += locality() + " " + r.comune + "\r\n";
      cm = vm = 0;
    }
    // Closes the last locality and then the company, even if the locality name stays the same. For
    // A/X 10, A/Y 5, B/Y 7 the third line writes Y 5 and company total 15 before B's heading.
    if (r.azienda != curA) {
      t += locality() + "TOTALI AZIENDA  \r\n Catastale : " + F(ca) + "\r\n Coltivata : " + F(va) + "\r\n\r\n\r\n\r\n" +
           r.azienda.toUpper() + "\r\n" + line + "\r\n\r\n " + r.comune + "\r\n";
      cm = vm = ca = va = 0;
    }
    curM = r.comune;
    curA = r.azienda;
    // Added after the tests above, so the totals they print do not yet include the current line.
    cm += r.supcat;
    ca += r.supcat;
    ct += r.supcat;
    vm += r.supvit;
    va += r.supvit;
    vt += r.supvit;
  }
  if (cm > 0)
    t += locality() + "TOTALI AZIENDA  \r\n Catastale :  " + F(ca) + "\r\n Coltivata :  " + F(va);
  t += "\r\n\r\n" + line + "\r\n" + line + "\r\n\r\nTOTALI AZIENDE  \r\n Catastale :  " + F(ct) + "\r\n Coltivata :  " +
       F(vt);
  return t;
}

}  // namespace terreni
