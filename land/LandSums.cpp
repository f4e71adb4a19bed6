/*
 * Answers two questions about the account's land with one aggregate statement each: the surface of
 * chosen plots, and the metres of vine row that go with a given surface. Both functions turn the
 * caller's text filters into SQL conditions and bound values, gathered in a Conditions that
 * prepares the query. When no usable figure comes back they return the default passed in as text,
 * so a caller cannot tell that default from a real result.
 */
#include "LandSums.h"

#include <QStringList>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

using plat::DbQuery;

namespace {

// Every identifier is bound; a part that is not a number selects nothing.
QList<int> numbers(const QString& commaList) {
  // "3, '7',x" gives 3, 7 and -1, while "," gives an empty list because blank parts are skipped.
  QList<int> out;
  for (const QString& part : commaList.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.trimmed().remove('"').remove('\'').toInt(&ok);
    out << (ok ? v : -1);
  }
  return out;
}

// The text and its values grow together: a placeholder added to sql needs its entry in values,
// since prepare binds from that list.
struct Conditions {
  QString sql;
  QList<QPair<QString, int>> values;

  // An empty list has to match no row: dropping the condition would widen the sum, and IN () is
  // not valid SQL. Lists of one statement need different prefixes, as two identifiers under "AZ"
  // become :AZ0 and :AZ1.
  void inList(const QString& column, const QString& prefix, const QList<int>& ids) {
    if (ids.isEmpty()) {
      sql += " AND 1 = 0";
      return;
    }
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
      names << ":" + prefix + QString::number(i);
      values.append({prefix + QString::number(i), ids[i]});
    }
    sql += " AND " + column + " IN (" + names.join(", ") + ")";
  }
  void prepare(DbQuery& q, const QString& select) const {
    accsql::Prepare(q, select + sql);
    for (const auto& [name, v] : values) q.ParamByName(name).setAsInteger(v);
  }
};

bool anyCrop(const QString& tipoColtura) {
  const QString t = tipoColtura.trimmed();
  return t.isEmpty() || t == "0";
}

// Unreadable text becomes -1, not 0, which anyCrop takes to mean no crop filter.
int cropId(const QString& tipoColtura) {
  bool ok = false;
  const int v = tipoColtura.trimmed().toInt(&ok);
  return ok ? v : -1;
}

}  // namespace

double getArea(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0,
               const std::optional<QList<int>>& plots, const QString& tipoSuperficie) {
  const double fallback = stof(ResHA_0);
  if (plots && plots->isEmpty()) return fallback;

  Conditions c;
  c.sql = " WHERE a.ACCOUNT = :ACCOUNT";
  if (!Azienda.trimmed().isEmpty()) c.inList("a.AZIENDA", "AZ", numbers(Azienda));
  if (plots) c.inList("a.ID", "AP", *plots);
  const bool crop = !anyCrop(TipoColtura);
  if (crop) {
    c.sql += " AND a.TIPO_COLTURA = :TC";
    c.values.append({"TC", cropId(TipoColtura)});
  }
  // The crop type's area basis comes with the sums: one statement.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  c.prepare(q,
            "SELECT SUM(a.SUPERFICIE_CAT) AS CAT, SUM(a.SUPERFICIE_VITATA) AS VIT, SUM(a.SUPERFICIE_BUFFER) AS BUF,"
            " MAX(t.SUPERFICIE_CAT_VIT_NO) AS BASE FROM APPEZZAMENTO a"
            " LEFT JOIN TIPO_COLTURA t ON t.ID = a.TIPO_COLTURA AND t.ACCOUNT = a.ACCOUNT");
  q.Open();
  if (q.IsEmpty()) return fallback;

  // Under a crop filter the joined rows share one crop type, so MAX just picks its single value;
  // without the filter BASE may mix types and is ignored.
  const bool catastale = crop && q.FieldByName("BASE").asString().trimmed() == "CATASTALE";
  const QString kind = tipoSuperficie.trimmed();
  QString first = "VIT";
  if (catastale)
    first = "CAT";
  else if (kind == "BUFFER")
    first = "BUF";
  const plat::DbField sum = q.FieldByName(first);
  // A SUM over no rows still returns one row holding null, so this test catches an empty
  // selection. The cut to int also sends sums below one square metre, such as 0.8, to the default.
  if (sum.isNull() || int(sum.asFloat()) <= 0) return fallback;
  if (!catastale && kind == "NO BUFFER" && !q.FieldByName("BUF").isNull())
    return sum.asFloat() - q.FieldByName("BUF").asFloat();
  return sum.asFloat();
}

double getFilariLength(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0, double AreaSel) {
  const double fallback = stof(ResHA_0);
  Conditions c;
  if (!Azienda.trimmed().isEmpty()) c.inList("AZIENDA", "AZ", numbers(Azienda));
  if (!anyCrop(TipoColtura)) {
    c.sql += " AND TIPO_COLTURA = :TC";
    c.values.append({"TC", cropId(TipoColtura)});
  }
  // Sub-rows without area must not divide by zero.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The ratio of the two sums, so long pieces weigh more than short ones: 2500 m over 10000 square
  // metres is 0.25, and an AreaSel of 4000 then gives 1000 m.
  c.prepare(q,
            "SELECT CAST(SUM(LUNGHEZZA) AS DOUBLE PRECISION) / NULLIF(SUM(AREA), 0) AS RATIO FROM SUBFILARE"
            " WHERE ACCOUNT = :ACCOUNT");
  q.Open();
  if (q.IsEmpty() || q.FieldByName("RATIO").isNull()) return fallback;
  const double ratio = q.FieldByName("RATIO").asFloat();
  return ratio > 0 ? ratio * AreaSel : fallback;
}
