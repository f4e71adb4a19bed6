#include "StatisticheTerreni.h"

#include <QVariant>
#include <cmath>

#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"

namespace terreni {

namespace {

QString piece(const QString& label, const QString& none, const QString& name) {
  return name.isEmpty() ? none : "   " + label + " :   " + name;
}

struct Cond {
  QString column;
  std::optional<int> key;
};

// Every chosen key as a bound condition, after the account's.
QString where(const QList<Cond>& conds) {
  QString w;
  for (const Cond& c : conds)
    if (c.key) w += " AND " + c.column + " = :" + c.column;
  return w;
}

void bind(plat::DbQuery& q, int account, const QList<Cond>& conds) {
  q.ParamByName("ACCOUNT").setAsInteger(account);
  for (const Cond& c : conds)
    if (c.key) q.ParamByName(c.column).setAsInteger(*c.key);
}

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
  const QList<Cond> rowConds = common + QList<Cond>{{"APPEZZAMENTO", c.appezzamento}};
  const QList<Cond> plotConds = common + QList<Cond>{{"ID", c.appezzamento}};
  plat::DbQuery rows(&MDBData->FDConnection, &MDBData->FDTransaction);
  rows.setSQL("SELECT SUM(MASTER) AS N3, SUM(LUNGHEZZA) AS N4, SUM(PIANTE) AS N5, SUM(TESTATE) AS N6,"
              " SUM(PALI) AS N7, SUM(TONDINI) AS N8 FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT" + where(rowConds));
  bind(rows, account, rowConds);
  rows.Open();
  plat::DbQuery plots(&MDBData->FDConnection, &MDBData->FDTransaction);
  plots.setSQL("SELECT SUM(SUPERFICIE_CAT) AS N1, SUM(SUPERFICIE_VITATA) AS N2 FROM APPEZZAMENTO"
               " WHERE ACCOUNT = :ACCOUNT" + where(plotConds));
  bind(plots, account, plotConds);
  plots.Open();
  const QList<QPair<QString, QVariant>> values = {
      {"SUP_CAT", plots.FieldByName("N1").value()},   {"SUP_VIT", plots.FieldByName("N2").value()},
      {"N_FILARI", rows.FieldByName("N3").value()},   {"M_FILARI", rows.FieldByName("N4").value()},
      {"N_PIANTE", rows.FieldByName("N5").value()},   {"N_TESTATE", rows.FieldByName("N6").value()},
      {"N_PALI", rows.FieldByName("N7").value()},     {"N_TONDINI", rows.FieldByName("N8").value()}};
  QList<ChartBar> bars;
  for (const auto& [name, v] : values) bars.append({int(bars.size()) + 1, name, whole(v), {}});
  return bars;
}

QList<ChartBar> EstateBars(int account, bool superfici) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(superfici ? QString("SELECT po.NOME, SUM(a.SUPERFICIE_VITATA) AS N_EVENTI FROM APPEZZAMENTO a"
                               " JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                               " WHERE a.ACCOUNT = :ACCOUNT GROUP BY po.NOME ORDER BY po.NOME")
                     : QString("SELECT po.NOME, SUM(sf.LUNGHEZZA) AS N_EVENTI FROM APPEZZAMENTO a"
                               " JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
                               " JOIN SUBFILARE sf ON sf.APPEZZAMENTO = a.ID AND sf.ACCOUNT = a.ACCOUNT"
                               " WHERE a.ACCOUNT = :ACCOUNT GROUP BY po.NOME ORDER BY po.NOME"));
  q.ParamByName("ACCOUNT").setAsInteger(account);
  q.Open();
  QList<ChartBar> bars;
  for (q.First(); !q.Eof(); q.Next())
    bars.append({int(bars.size()) + 1, q.FieldByName("NOME").asString(), whole(q.FieldByName("N_EVENTI").value()), {}});
  return bars;
}

QString SupComunaleText(const QList<SupRow>& rows) {
  const QString line = "_______________________";
  QString t;
  QString curA, curM;
  if (!rows.isEmpty()) {
    curA = rows.first().azienda;
    curM = rows.first().comune;
    t = "SUP.CE AZIENDALE PER COMUNE   \r\n   \r\n" + curA.toUpper() + "\r\n" + line + "    \r\n    \r\n " + curM +
        "\r\n";
  }
  double cm = 0, vm = 0, ca = 0, va = 0, ct = 0, vt = 0;
  auto locality = [&] { return " Catastale : " + F(cm) + "\r\n Coltivata : " + F(vm) + "\r\n\r\n"; };
  for (const SupRow& r : rows) {
    if (r.comune != curM && r.azienda == curA) {
      t += locality() + " " + r.comune + "\r\n";
      cm = vm = 0;
    }
    if (r.azienda != curA) {
      t += locality() + "TOTALI AZIENDA  \r\n Catastale : " + F(ca) + "\r\n Coltivata : " + F(va) + "\r\n\r\n\r\n\r\n" +
           r.azienda.toUpper() + "\r\n" + line + "\r\n\r\n " + r.comune + "\r\n";
      cm = vm = ca = va = 0;
    }
    curM = r.comune;
    curA = r.azienda;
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
