/*
 * Finds the operators or machines that are free between two days. It first reads the work rows
 * that touch the period and gathers the IDs booked in them, then lists the resources of the chosen
 * table whose ID is not among those. FillFreeResources picks the table, columns and extra
 * conditions for a kind and leaves the work to FillCBCBLWithResourcesFreeLav, which fills the
 * controls and FreeRes and returns the number found.
 */
#include "RisorseLibere.h"

#include <QComboBox>
#include <QStringList>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "LavoRules.h"
#include "Widgets.h"

using plat::DbQuery;

int FillCBCBLWithResourcesFreeLav(const QString& Table, const QString& FieldToCheck, const QString& fieldDesc,
                                  const QString& Azienda, const QString& FActive, const QString& ANDExpression,
                                  const QDate& daData, const QDate& aData, QComboBox* cb, plat::CheckListBox* clb,
                                  bool Fill, const QString& TableTo, QString& FreeRes,
                                  const QVariantMap& andParams, const QString& ownGroup) {
  bool okAz = false;
  const int azienda = Azienda.trimmed().toInt(&okAz);
  // A company text that is empty, not a number or not above 0 drops the company filter from both
  // queries, which then cover the whole account.
  const bool byCompany = okAz && azienda > 0;
  const QString field = plat::CheckIdent(FieldToCheck);
  DbQuery busy(&MDBData->FDConnection, &MDBData->FDTransaction);
  // Only planned work keeps the last day of its group.
  const QString lastDay = TableTo.compare("LAVORAZIONI_PROG", Qt::CaseInsensitive) == 0 ? "DATA_FINE" : "CAST(NULL AS DATE)";
  QVariantMap busyParams{{"DA", daData}, {"A", aData}};
  if (byCompany) busyParams.insert("AZIENDA", azienda);
  // The group being edited is left out, so that a work does not block its own resources. IS
  // DISTINCT FROM also keeps rows whose group is null, which a plain <> would lose.
  if (!ownGroup.isEmpty()) busyParams.insert("OWN", ownGroup);
  // Table and column names cannot be bound as parameters, so they pass through CheckIdent, while
  // values are bound. A row touches the period if it starts by the last day and its start plus
  // GG_PREV lies after the first: a start on 3 May with 2 days reaches to 5 May, so it counts for
  // a period from 4 May but not for one from 5 May.
  accsql::Prepare(busy,
                  "SELECT " + field + ", DATA_ESEC_PREVISTA, GG_PREV, " + lastDay + " FROM " +
                      plat::CheckIdent(TableTo) + " WHERE ACCOUNT = :ACCOUNT AND " + field + " IS NOT NULL AND " +
                      field + " <> ''" + (byCompany ? " AND AZIENDA_CHE_ESEGUE = :AZIENDA" : "") +
                      (ownGroup.isEmpty() ? "" : " AND RAGGRUPPAMENTO IS DISTINCT FROM :OWN") +
                      " AND DATA_ESEC_PREVISTA <= :A AND DATEADD(DAY, COALESCE(GG_PREV, 0), DATA_ESEC_PREVISTA) > :DA",
                  busyParams);
  busy.Open();
  QList<lavo::Booking> rows;
  for (busy.First(); !busy.Eof(); busy.Next())
    rows << lavo::Booking{busy.Fields(0).asString(), busy.Fields(1).asDate(), busy.Fields(2).asInteger(),
                          busy.Fields(3).asDate()};
  // The booking column holds ID lists as text, so the IDs are taken apart here and not matched in
  // SQL.
  const QSet<int> taken = lavo::BusyIds(rows, daData, aData);

  const QString desc = plat::CheckIdent(fieldDesc);
  QString sql = "SELECT ID, " + desc + " FROM " + plat::CheckIdent(Table) + " WHERE ACCOUNT = :ACCOUNT";
  if (byCompany) sql += " AND AZIENDA = :AZIENDA";
  // Goes into the statement as written, so it must begin with AND and take its values through
  // andParams.
  if (!ANDExpression.trimmed().isEmpty()) sql += " " + ANDExpression;
  // FActive names an end date, such as the day of sale; only rows where it is null are listed.
  if (!FActive.trimmed().isEmpty()) sql += " AND " + plat::CheckIdent(FActive) + " IS NULL";
  sql += " ORDER BY " + desc;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QVariantMap params;
  if (byCompany) params.insert("AZIENDA", azienda);
  params.insert(andParams);
  accsql::Prepare(q, sql, params);
  q.Open();
  QStringList names, items;
  for (q.First(); !q.Eof(); q.Next()) {
    const int id = q.Fields(0).asInteger();
    if (taken.contains(id)) continue;
    names << q.Fields(1).asString();
    // The ID is padded to four digits before the dash: 7 with Rossi gives 0007-Rossi. Longer IDs
    // are not cut.
    items << QStringLiteral("%1-%2").arg(id, 4, 10, QChar('0')).arg(q.Fields(1).asString());
  }
  // Without Fill the entries are added after those already there.
  if (Fill) {
    if (cb) cb->clear();
    if (clb) clb->clear();
  }
  if (!items.isEmpty()) {
    // The combo box gets a blank entry ahead of the names, but only when something is free.
    if (cb) cb->addItem(QString());
    for (const QString& it : items) {
      if (cb) cb->addItem(it);
      if (clb) clb->Add(it);
    }
  }
  // FreeRes holds either the names or a message, so the returned count is what tells whether
  // anything is free.
  FreeRes = names.isEmpty() ? lavo::NoFreeText(FieldToCheck) : names.join(',');
  return int(names.size());
}

int FillFreeResources(FreeKind kind, const QString& Azienda, const QString& tipoAttrezzatura,
                      const QString& tipoLavorazione, const QDate& daData, const QDate& aData, QComboBox* cb,
                      plat::CheckListBox* clb, bool Fill, const QString& TableTo, QString& FreeRes,
                      const QString& ownGroup) {
  switch (kind) {
    case FreeKind::Operators:
      return FillCBCBLWithResourcesFreeLav("OPERATORI", "OPERATORE_IDS", "COGNOME", Azienda, "DATA_FINE_RAPPORTO", "",
                                           daData, aData, cb, clb, Fill, TableTo, FreeRes, {}, ownGroup);
    case FreeKind::Implements:
      return FillCBCBLWithResourcesFreeLav(
          "ATTREZZATURE", "ATTREZZATURA_IDS", "DESCRIZIONE", Azienda, "DATA_VENDITA",
          " AND TIPO_ATTREZZATURA = :TIPO_ATR AND TIPO_LAVORAZIONE = :TIPO_LAV", daData, aData, cb, clb, Fill, TableTo,
          FreeRes, {{"TIPO_ATR", tipoAttrezzatura}, {"TIPO_LAV", tipoLavorazione}}, ownGroup);
    // Tractors share the table with the implements and are told apart by their fixed type, so
    // tipoAttrezzatura is not used here.
    case FreeKind::Tractors:
      return FillCBCBLWithResourcesFreeLav("ATTREZZATURE", "TRATTRICE_IDS", "DESCRIZIONE", Azienda, "DATA_VENDITA",
                                           " AND TIPO_ATTREZZATURA = 'TRATTORE' AND TIPO_LAVORAZIONE = :TIPO_LAV",
                                           daData, aData, cb, clb, Fill, TableTo, FreeRes,
                                           {{"TIPO_LAV", tipoLavorazione}}, ownGroup);
  }
  // Reached only with a value outside the cases above; the controls and FreeRes are then left as
  // they were.
  return 0;
}
