#include "DisciplinareRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"
#include "RowColumns.h"

namespace disciplinarerows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<DisciplinareRow>& Disciplinari() {
  using R = DisciplinareRow;
  static const Table<R> t(
      "DISCIPLINARE", ROW_KEY(R),
      {ROW_TXT(R, NOME, "Descrizione"), ROW_COL(R, TIPO_COLTURA, Integer), ROW_COL(R, VARIETA_COLTURA, Integer),
       ROW_COL(R, ANNO_DISCIPLINARE, Integer), ROW_TXT(R, DENOMINAZIONE, "Den. Base"),
       ROW_TXT(R, CONSORZIO, "Consorzio di Riferimento"), ROW_COL(R, RESA_QLI_HA_ANNO, Number),
       ROW_COL(R, RESA_QLI_HA_ANNO1, Number), ROW_COL(R, RESA_QLI_HA_ANNO2, Number), ROW_COL(R, EURO_QLE, Number),
       ROW_TXT(R, DENOMINAZIONE_SUPERO, "Den. Supero"), ROW_TXT(R, CONSORZIO_SUPERO, "Consorzio Supero"),
       ROW_COL(R, RESA_QLI_HA_ANNO_SUPERO, Number), ROW_COL(R, RESA_QLI_HA_ANNO1_SUPERO, Number),
       ROW_COL(R, RESA_QLI_HA_ANNO2_SUPERO, Number), ROW_COL(R, EURO_QLE_SUPERO, Number),
       ROW_COL(R, RESA_QLI_HA_TOTALE, Number), ROW_COL(R, RESA_QLI_HA_TOTALE_ANNO1, Number),
       ROW_COL(R, EURO_AVG_QLE_HA, Number), ROW_TXT(R, DENOMINAZIONE_RISERVA, "Den. Riserva"),
       ROW_TXT(R, CONSORZIO_RISERVA, "Consorzio Riserva"), ROW_COL(R, RESA_QLI_HA_ANNO_RISERVA, Number),
       ROW_COL(R, QLI_HA_ANNO1_RISERVA, Number), ROW_COL(R, QLI_HA_ANNO2_RISERVA, Number),
       ROW_COL(R, QLI_HA_ANNO_RISERVA, Number), ROW_COL(R, EURO_QLE_RISERVA, Number),
       ROW_TXT(R, DENOMINAZIONE_SUPERO_RIS, "Den. Supero Riserva"),
       ROW_TXT(R, CONSORZIO_SUPERO_RIS, "Consorzio Supero Riserva"), ROW_COL(R, RESA_QLI_HA_ANNO_SUPERO_RIS, Number),
       ROW_COL(R, RESA_QLI_HA_ANNO1_SUPERO_RIS, Number), ROW_COL(R, RESA_QLI_HA_ANNO2_SUPERO_RIS, Number),
       ROW_COL(R, EURO_QLE_SUPERO_RIS, Number)},
      "GEN_DISCIPLINARE_ID");
  return t;
}

const Table<VariantRow>& Variants() {
  using R = VariantRow;
  static const Table<R> t(
      "DISCIPLINARE_VAR", ROW_KEY(R),
      {ROW_COL(R, AZIENDA, Integer), ROW_COL(R, DISCIPLINARE, Integer), ROW_COL(R, ANNO_DISCIPLINARE, Integer),
       ROW_COL(R, TIPO_COLTURA, Integer), ROW_COL(R, VARIETA_COLTURA, Integer), ROW_TXT(R, CONSORZIO, "Consorzio"),
       ROW_TXT(R, DENOMINAZIONE, "Denominazione"), ROW_TXT(R, CONSORZIO_SUPERO, "Consorzio Supero"),
       ROW_TXT(R, DENOMINAZIONE_SUPERO, "Denominazione Supero"), ROW_TXT(R, ENTE, "Ente che ha effettuato la Verifica"),
       ROW_TXT(R, N_VERBALE, "N. Verbale"), ROW_TXT(R, PROTOCOLLO_VERBALE, "Protocollo"),
       ROW_COL(R, DATA_VERIFICA, Date), ROW_COL(R, DATA_VERBALE, Date), ROW_TXT(R, LUOGHI_IDS, "Luoghi"),
       ROW_TXT(R, PODERI_IDS, "Poderi"), ROW_TXT(R, APPEZZAMENTI_IDS, "Appezzamenti"), ROW_COL(R, SUPERFICIE, Number),
       ROW_COL(R, QLI_HA_VERBALE, Number), ROW_COL(R, QLI_HA_VERBALE_SUPERO, Number),
       ROW_COL(R, QLI_HA_VERBALE_TOT, Number), ROW_COL(R, QLI_SEL_VERBALE_TOT, Number),
       ROW_COL(R, QLI_DIFFERENZA_TOT, Number), ROW_TXT(R, NOTE, "Note")},
      "GEN_DISCIPLINA_VAR_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Disciplinari().described(), Variants().described()}; }

int InsertDisciplinare(const QVariantMap& cols) { return rowtable::InsertColumns(Disciplinari(), cols); }
void RemoveDisciplinare(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Disciplinari(), id, read); }
void OwnDisciplinari(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Disciplinari()); }

void RemoveVariant(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Variants(), id, read); }
void OwnVariants(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Variants()); }

}  // namespace disciplinarerows
