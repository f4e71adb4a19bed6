/*
 * Fills a check list with the places, estates or plots that hold plots passing the filters. The
 * level picks the SELECT and the column InValue applies to, each filter adds a condition with its
 * bound values, and one loop turns the rows into items. A filter text that yields no usable number
 * adds AND FALSE, so a bad filter empties the list instead of widening it.
 */
#include "LandLists.h"

#include <QLabel>
#include <QVariantMap>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "VCLFill.h"

namespace {

// Reads the number before the first "-" of each part, without quotes, spaces or repeats:
// "0012-ROSSI, '7', 12" gives 12 and 7. "-5" has nothing before its dash and is dropped.
QList<int> parseIds(const QString& text) {
  QList<int> out;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    QString p = part.trimmed();
    p.remove('"');
    p.remove('\'');
    bool ok = false;
    const int v = p.section('-', 0, 0).trimmed().toInt(&ok);
    if (ok && !out.contains(v)) out << v;
  }
  return out;
}

// " AND col IN (:P0, :P1 ...)"; an empty list of a non-empty text matches nothing.
QString inCondition(const QString& col, const QString& text, const QString& prefix, QVariantMap& params) {
  // Blank text means no filter. With prefix "AZ", "3,8" gives " AND col IN (:AZ0, :AZ1)" with AZ0
  // = 3 and AZ1 = 8; each call on the same params needs its own prefix, or one list would
  // overwrite the other's values.
  if (text.trimmed().isEmpty()) return {};
  const QList<int> ids = parseIds(text);
  if (ids.isEmpty()) return " AND FALSE";
  QStringList marks;
  for (int i = 0; i < ids.size(); ++i) {
    const QString name = prefix + QString::number(i);
    marks << ":" + name;
    params.insert(name, ids[i]);
  }
  return " AND " + col + " IN (" + marks.join(", ") + ")";
}

const char* const kBufferMark = " *B* ";

}  // namespace

void FillListBoxItems(plat::CheckListBox* clb, const QString& LuPoAp, const QString& idAzienda,
                      const QString& InValue, const QString& AnnoImp, const QString& TipoColtura) {
  if (!clb) return;
  QString select;
  QString parentCol;
  const QString level = LuPoAp.trimmed().toUpper();
  if (level == "LUOGO") {
    // The null third column stands where plots have their buffer surface, so the reading loop can
    // use the same three fields at each level.
    select = "SELECT DISTINCT b.ID, b.NOME, CAST(NULL AS DECIMAL(18,4)) FROM APPEZZAMENTO a"
             " JOIN LUOGO b ON b.ID = a.LUOGO AND b.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT";
    parentCol = "a.LUOGO";
  } else if (level == "PODERE") {
    select = "SELECT DISTINCT b.ID, b.NOME, CAST(NULL AS DECIMAL(18,4)) FROM APPEZZAMENTO a"
             " JOIN PODERE b ON b.ID = a.PODERE AND b.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT";
    parentCol = "b.LUOGO";
  } else if (level == "APPEZZAMENTO") {
    select = "SELECT DISTINCT a.ID, a.NOME, a.SUPERFICIE_BUFFER FROM APPEZZAMENTO a WHERE a.ACCOUNT = :ACCOUNT";
    parentCol = "a.PODERE";
  } else {
    return;
  }
  QVariantMap params;
  QString where = inCondition("a.AZIENDA", idAzienda, "AZ", params);
  const bool noCheck = AnnoImp == "NO CHECK";
  if (!noCheck && !AnnoImp.trimmed().isEmpty()) {
    bool ok = false;
    const int anno = AnnoImp.trimmed().toInt(&ok);
    if (ok) {
      where += " AND a.ANNO_IMPIANTO = :ANNO";
      params.insert("ANNO", anno);
    } else {
      where += " AND FALSE";
    }
  }
  where += inCondition(parentCol, InValue, "PV", params);
  if (!TipoColtura.trimmed().isEmpty()) {
    // The crop, or "crop|variety"; a part that is not a number matches nothing.
    const QStringList parts = TipoColtura.split('|');
    bool ok = false;
    const int tc = parts.value(0).trimmed().toInt(&ok);
    // The :TC condition is still added after AND FALSE, so TC must be bound even when the number
    // could not be read.
    if (!ok) where += " AND FALSE";
    where += " AND a.TIPO_COLTURA = :TC";
    params.insert("TC", tc);
    if (parts.size() > 1) {
      bool okV = false;
      const int var = parts.value(1).trimmed().toInt(&okV);
      if (!okV) where += " AND FALSE";
      where += " AND a.VARIETA_COLTURA = :VAR";
      params.insert("VAR", var);
    }
  }

  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, select + where, params);
  q.Open();
  // Cleared only after the query has opened: an exception before this point leaves the old items
  // in place.
  clb->clear();
  for (q.First(); !q.Eof(); q.Next()) {
    QString item = IdCode(q.Fields(0).value()) + "-" + q.Fields(1).asString();
    if (!q.Fields(2).isNull() && q.Fields(2).asFloat() > 0) item += kBufferMark;
    clb->Add(item, noCheck ? Qt::Unchecked : Qt::Checked);
  }
  q.Close();
}
