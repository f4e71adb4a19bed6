#include "PlannedWorkRows.h"

#include "AtomicWork.h"
#include "RowColumns.h"

namespace plannedworkrows {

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

void SetGroupDays(const QString& raggruppamento, const std::vector<PlannedRow>& rows, const QStringList& keep) {
  AtomicWork work;
  const Table<PlannedRow>& t = TheTable();
  std::vector<PlannedRow> stored = ReadGroup(raggruppamento);
  QVariantMap kept;
  if (!stored.empty()) {
    const QVariantMap first = t.values(stored.front());
    for (const QString& k : keep) kept.insert(k, first.value(k));
  }
  std::vector<bool> used(stored.size(), false);
  Table<PlannedRow>::Inserter in(t);
  for (const PlannedRow& r : rows) {
    QVariantMap cols = t.values(r);
    cols.remove("ID");
    size_t i = 0;
    while (i < stored.size() && (used[i] || stored[i].DATA_ESEC_PREVISTA.toDate() != r.DATA_ESEC_PREVISTA.toDate())) ++i;
    if (i < stored.size()) {
      // The day's own row: its key and what is kept stay.
      used[i] = true;
      for (const QString& k : keep) cols.remove(k);
      t.assign(stored[i], cols);
      t.update(stored[i]);
    } else {
      PlannedRow n = r;
      n.ID = QVariant();
      t.assign(n, kept);
      in.insert(n);
    }
  }
  QList<int> gone;
  for (size_t i = 0; i < stored.size(); ++i)
    if (!used[i]) gone << stored[i].ID.toInt();
  RemoveRows(gone);
  work.commit();
}

int RemoveRows(const QList<int>& ids) {
  int n = 0;
  for (int id : ids) n += TheTable().remove(" AND ID = :ID", {{"ID", id}});
  return n;
}

}  // namespace plannedworkrows
