#include "PlannedWorkRows.h"

#include "AtomicWork.h"

namespace planrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

#define COL(n, k) rowtable::Column<PlannedRow>(#n, &PlannedRow::n, Kind::k)
#define TXT(n, label) rowtable::Column<PlannedRow>(#n, &PlannedRow::n, Kind::Text, label)

const Table<PlannedRow>& TheTable() {
  static const Table<PlannedRow> t(
      "LAVORAZIONI_PROG", COL(ID, Integer),
      {COL(DATA_ESEC_PREVISTA, Date), COL(GG_PREV, Integer), COL(AZIENDA, Integer), COL(AZIENDA_CHE_ESEGUE, Integer),
       COL(TIPOLAVO, Integer), COL(TIPO_COLTURA, Integer), TXT(LUOGHI_IDS, "Luoghi"), TXT(PODERI_IDS, "Poderi"),
       TXT(APPEZZAMENTI_IDS, "Appezzamenti"), TXT(OPERATORE_IDS, "Operatori"), TXT(ATTREZZATURA_IDS, "Attrezzature"),
       TXT(TRATTRICE_IDS, "Trattrici"), COL(OPERATORI, Integer), TXT(TUTTI_APZ, "Tutti gli appezzamenti"),
       TXT(RAGGRUPPAMENTO, "Raggruppamento"), COL(DATA_INS, Date), COL(DATA_FINE, Date), COL(TRATTRICE, Integer),
       COL(ATTREZZATURA, Integer), COL(PODERI, Integer), TXT(NOME_PODERI, "Poderi"), COL(LUOGHI, Integer),
       COL(APPEZZAMENTI, Integer), COL(PRODOTTI, Integer), TXT(PRODOTTI_IDS, "Prodotti"), COL(SUPERFICIE, Number),
       COL(LUNGHEZZA_FILARI, Number), TXT(NOTE, "Note")});
  return t;
}

#undef COL
#undef TXT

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
