#include "PlannedWorkRows.h"

#include "AtomicWork.h"
#include "RowColumns.h"

namespace planrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<PlannedRow>& TheTable() {
  static const Table<PlannedRow> t(
      "LAVORAZIONI_PROG", ROW_COL(PlannedRow, ID, Integer),
      {ROW_COL(PlannedRow, DATA_ESEC_PREVISTA, Date), ROW_COL(PlannedRow, GG_PREV, Integer),
       ROW_COL(PlannedRow, AZIENDA, Integer), ROW_COL(PlannedRow, AZIENDA_CHE_ESEGUE, Integer),
       ROW_COL(PlannedRow, TIPOLAVO, Integer), ROW_COL(PlannedRow, TIPO_COLTURA, Integer),
       ROW_TXT(PlannedRow, LUOGHI_IDS, "Luoghi"), ROW_TXT(PlannedRow, PODERI_IDS, "Poderi"),
       ROW_TXT(PlannedRow, APPEZZAMENTI_IDS, "Appezzamenti"), ROW_TXT(PlannedRow, OPERATORE_IDS, "Operatori"),
       ROW_TXT(PlannedRow, ATTREZZATURA_IDS, "Attrezzature"), ROW_TXT(PlannedRow, TRATTRICE_IDS, "Trattrici"),
       ROW_COL(PlannedRow, OPERATORI, Integer), ROW_TXT(PlannedRow, TUTTI_APZ, "Tutti gli appezzamenti"),
       ROW_TXT(PlannedRow, RAGGRUPPAMENTO, "Raggruppamento"), ROW_COL(PlannedRow, DATA_INS, Date),
       ROW_COL(PlannedRow, DATA_FINE, Date), ROW_COL(PlannedRow, TRATTRICE, Integer),
       ROW_COL(PlannedRow, ATTREZZATURA, Integer), ROW_COL(PlannedRow, PODERI, Integer),
       ROW_TXT(PlannedRow, NOME_PODERI, "Poderi"), ROW_COL(PlannedRow, LUOGHI, Integer),
       ROW_COL(PlannedRow, APPEZZAMENTI, Integer), ROW_COL(PlannedRow, PRODOTTI, Integer),
       ROW_TXT(PlannedRow, PRODOTTI_IDS, "Prodotti"), ROW_COL(PlannedRow, SUPERFICIE, Number),
       ROW_COL(PlannedRow, LUNGHEZZA_FILARI, Number), ROW_TXT(PlannedRow, NOTE, "Note")});
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

PlannedRow FromColumns(const QVariantMap& cols) {
  PlannedRow r;
  SetColumns(r, cols);
  return r;
}

void SetColumns(PlannedRow& r, const QVariantMap& cols) { TheTable().assign(r, cols); }

std::vector<PlannedRow> ReadGroup(const QString& raggruppamento) {
  return TheTable().read(" AND RAGGRUPPAMENTO = :RAGGR", {{"RAGGR", raggruppamento}});
}

void Insert(const PlannedRow& r) {
  PlannedRow w = r;
  TheTable().insert(w);
}

int Update(const PlannedRow& r) { return TheTable().update(r); }

int RemoveGroup(const QString& raggruppamento) {
  return TheTable().remove(" AND RAGGRUPPAMENTO = :RAGGR", {{"RAGGR", raggruppamento}});
}

void ReplaceGroup(const QString& raggruppamento, const std::vector<PlannedRow>& rows) {
  AtomicWork work;
  RemoveGroup(raggruppamento);
  Table<PlannedRow>::Inserter in(TheTable());
  for (const PlannedRow& r : rows) in.insert(r);
  work.commit();
}

}  // namespace planrows
