#include "DisciplinareRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace discrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

#define KEY(R) rowtable::Column<R>("ID", &R::id, Kind::Integer)
#define COL(R, n, k) rowtable::Column<R>(#n, &R::n, Kind::k)
#define TXT(R, n, label) rowtable::Column<R>(#n, &R::n, Kind::Text, label)

const Table<DisciplinareRow>& Disciplinari() {
  using R = DisciplinareRow;
  static const Table<R> t(
      "DISCIPLINARE", KEY(R),
      {TXT(R, NOME, "Descrizione"), COL(R, TIPO_COLTURA, Integer), COL(R, VARIETA_COLTURA, Integer),
       COL(R, ANNO_DISCIPLINARE, Integer), TXT(R, DENOMINAZIONE, "Den. Base"),
       TXT(R, CONSORZIO, "Consorzio di Riferimento"), COL(R, RESA_QLI_HA_ANNO, Number),
       COL(R, RESA_QLI_HA_ANNO1, Number), COL(R, RESA_QLI_HA_ANNO2, Number), COL(R, EURO_QLE, Number),
       TXT(R, DENOMINAZIONE_SUPERO, "Den. Supero"), TXT(R, CONSORZIO_SUPERO, "Consorzio Supero"),
       COL(R, RESA_QLI_HA_ANNO_SUPERO, Number), COL(R, RESA_QLI_HA_ANNO1_SUPERO, Number),
       COL(R, RESA_QLI_HA_ANNO2_SUPERO, Number), COL(R, EURO_QLE_SUPERO, Number), COL(R, RESA_QLI_HA_TOTALE, Number),
       COL(R, RESA_QLI_HA_TOTALE_ANNO1, Number), COL(R, EURO_AVG_QLE_HA, Number),
       TXT(R, DENOMINAZIONE_RISERVA, "Den. Riserva"), TXT(R, CONSORZIO_RISERVA, "Consorzio Riserva"),
       COL(R, RESA_QLI_HA_ANNO_RISERVA, Number), COL(R, QLI_HA_ANNO1_RISERVA, Number),
       COL(R, QLI_HA_ANNO2_RISERVA, Number), COL(R, QLI_HA_ANNO_RISERVA, Number), COL(R, EURO_QLE_RISERVA, Number),
       TXT(R, DENOMINAZIONE_SUPERO_RIS, "Den. Supero Riserva"),
       TXT(R, CONSORZIO_SUPERO_RIS, "Consorzio Supero Riserva"), COL(R, RESA_QLI_HA_ANNO_SUPERO_RIS, Number),
       COL(R, RESA_QLI_HA_ANNO1_SUPERO_RIS, Number), COL(R, RESA_QLI_HA_ANNO2_SUPERO_RIS, Number),
       COL(R, EURO_QLE_SUPERO_RIS, Number)},
      "GEN_DISCIPLINARE_ID");
  return t;
}

const Table<VariantRow>& Variants() {
  using R = VariantRow;
  static const Table<R> t(
      "DISCIPLINARE_VAR", KEY(R),
      {COL(R, AZIENDA, Integer), COL(R, DISCIPLINARE, Integer), COL(R, ANNO_DISCIPLINARE, Integer),
       COL(R, TIPO_COLTURA, Integer), COL(R, VARIETA_COLTURA, Integer), TXT(R, CONSORZIO, "Consorzio"),
       TXT(R, DENOMINAZIONE, "Denominazione"), TXT(R, CONSORZIO_SUPERO, "Consorzio Supero"),
       TXT(R, DENOMINAZIONE_SUPERO, "Denominazione Supero"), TXT(R, ENTE, "Ente che ha effettuato la Verifica"), TXT(R, N_VERBALE, "N. Verbale"),
       TXT(R, PROTOCOLLO_VERBALE, "Protocollo"), COL(R, DATA_VERIFICA, Date), COL(R, DATA_VERBALE, Date),
       TXT(R, LUOGHI_IDS, "Luoghi"), TXT(R, PODERI_IDS, "Poderi"), TXT(R, APPEZZAMENTI_IDS, "Appezzamenti"),
       COL(R, SUPERFICIE, Number), COL(R, QLI_HA_VERBALE, Number), COL(R, QLI_HA_VERBALE_SUPERO, Number),
       COL(R, QLI_HA_VERBALE_TOT, Number), COL(R, QLI_SEL_VERBALE_TOT, Number), COL(R, QLI_DIFFERENZA_TOT, Number),
       TXT(R, NOTE, "Note")},
      "GEN_DISCIPLINA_VAR_ID");
  return t;
}

#undef KEY
#undef COL
#undef TXT

}  // namespace

std::vector<rowtable::Described> Tables() { return {Disciplinari().described(), Variants().described()}; }

int InsertDisciplinare(const QVariantMap& cols) { return rowtable::InsertColumns(Disciplinari(), cols); }
void RemoveDisciplinare(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Disciplinari(), id, read); }
void OwnDisciplinari(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Disciplinari()); }

void RemoveVariant(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Variants(), id, read); }
void OwnVariants(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Variants()); }

}  // namespace discrows
