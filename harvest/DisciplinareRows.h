#pragma once
// The one writer of the disciplinari di produzione (DISCIPLINARE) and of their
// inspection variants (DISCIPLINARE_VAR): a row is a value with every column
// once, named as the column. The editors hand their rows over through their
// data sets, whose post stores a new row (the
// generator's next ID) or rewrites the edited one whole when no other user
// changed it since it was read (plat::RowChanged otherwise). A value its
// column cannot hold is refused before anything is written.
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace disciplinarerows {

std::vector<rowtable::Described> Tables();

struct DisciplinareRow {
  QVariant id, NOME, TIPO_COLTURA, VARIETA_COLTURA, ANNO_DISCIPLINARE, DENOMINAZIONE, CONSORZIO, RESA_QLI_HA_ANNO,
      RESA_QLI_HA_ANNO1, RESA_QLI_HA_ANNO2, EURO_QLE, DENOMINAZIONE_SUPERO, CONSORZIO_SUPERO, RESA_QLI_HA_ANNO_SUPERO,
      RESA_QLI_HA_ANNO1_SUPERO, RESA_QLI_HA_ANNO2_SUPERO, EURO_QLE_SUPERO, RESA_QLI_HA_TOTALE,
      RESA_QLI_HA_TOTALE_ANNO1, EURO_AVG_QLE_HA, DENOMINAZIONE_RISERVA, CONSORZIO_RISERVA, RESA_QLI_HA_ANNO_RISERVA,
      QLI_HA_ANNO1_RISERVA, QLI_HA_ANNO2_RISERVA, QLI_HA_ANNO_RISERVA, EURO_QLE_RISERVA, DENOMINAZIONE_SUPERO_RIS,
      CONSORZIO_SUPERO_RIS, RESA_QLI_HA_ANNO_SUPERO_RIS, RESA_QLI_HA_ANNO1_SUPERO_RIS, RESA_QLI_HA_ANNO2_SUPERO_RIS,
      EURO_QLE_SUPERO_RIS;
};

// A new disciplinare with these columns (the others empty), alone or in the
// caller's work; its ID.
int InsertDisciplinare(const QVariantMap& cols);
// The disciplinare gone, unless another user changed it since read
// (plat::RowChanged).
void RemoveDisciplinare(int id, const QVariantMap& read);
// A data set on DISCIPLINARE whose posts go to this file.
void OwnDisciplinari(plat::DbQuery& q);

struct VariantRow {
  QVariant id, AZIENDA, DISCIPLINARE, ANNO_DISCIPLINARE, TIPO_COLTURA, VARIETA_COLTURA, CONSORZIO, DENOMINAZIONE,
      CONSORZIO_SUPERO, DENOMINAZIONE_SUPERO, ENTE, N_VERBALE, PROTOCOLLO_VERBALE, DATA_VERIFICA, DATA_VERBALE,
      LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, SUPERFICIE, QLI_HA_VERBALE, QLI_HA_VERBALE_SUPERO, QLI_HA_VERBALE_TOT,
      QLI_SEL_VERBALE_TOT, QLI_DIFFERENZA_TOT, NOTE;
};

// The variant gone, unless another user changed it since read
// (plat::RowChanged).
void RemoveVariant(int id, const QVariantMap& read);
// A data set on DISCIPLINARE_VAR whose posts go to this file.
void OwnVariants(plat::DbQuery& q);

}  // namespace disciplinarerows
