#include "AppezzamentoRows.h"

#include "AtomicWork.h"
#include "EditedRows.h"
#include "RowColumns.h"

namespace appezzamentorows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<PlotRow>& TheTable() {
  static const Table<PlotRow> t(
      "APPEZZAMENTO", ROW_COL(PlotRow, ID, Integer),
      {ROW_TXT(PlotRow, CODICE, "Codice"), ROW_TXT(PlotRow, SUB, "Sub"), ROW_TXT(PlotRow, NOME, "Descrizione"),
       ROW_COL(PlotRow, AZIENDA, Integer), ROW_COL(PlotRow, LUOGO, Integer), ROW_COL(PlotRow, PODERE, Integer),
       ROW_COL(PlotRow, TIPO_COLTURA, Integer), ROW_COL(PlotRow, VARIETA_COLTURA, Integer),
       ROW_TXT(PlotRow, FORMA_ALLEVAMENTO, "Forma di allevamento"), ROW_TXT(PlotRow, IRRIGAZIONE, "Irrigazione"),
       ROW_COL(PlotRow, DISTANZA_VITI, Number), ROW_COL(PlotRow, DISTANZA_FILARI, Number),
       ROW_COL(PlotRow, DISTANZA_PALI, Number), ROW_TXT(PlotRow, FOGLI, "Fogli"), ROW_TXT(PlotRow, MAPPALI, "Mappali"),
       ROW_COL(PlotRow, SUPERFICIE_CAT, Number), ROW_COL(PlotRow, SUPERFICIE_VITATA, Number),
       ROW_COL(PlotRow, SUPERFICIE_BUFFER, Number), ROW_COL(PlotRow, SUPERFICIE_DISEGNATA, Number),
       ROW_COL(PlotRow, SUPERFICIE_CAT_VITATA, Number), ROW_COL(PlotRow, DATA_FINE_IMPIANTO, Date),
       ROW_COL(PlotRow, ANNO_IMPIANTO, Integer), ROW_COL(PlotRow, LAT, Number), ROW_COL(PlotRow, LNG, Number),
       ROW_COL(PlotRow, ZOOM, Integer), ROW_TXT(PlotRow, INDIRIZZO, "Indirizzo"), ROW_TXT(PlotRow, CAP, "CAP"),
       ROW_TXT(PlotRow, LOCALITA, "Località"), ROW_TXT(PlotRow, PROVINCIA, "Provincia"),
       ROW_TXT(PlotRow, COD_NAZIONALE_COMUNE, "Comune"), ROW_TXT(PlotRow, NOTE, "Note"),
       ROW_COL(PlotRow, DATA_INSERIMENTO, Date), ROW_TXT(PlotRow, TIPO_POSSESSO, "Possesso"),
       ROW_COL(PlotRow, IMPORTO_A_PAGARE, Number), ROW_COL(PlotRow, FORNITORE, Integer),
       ROW_COL(PlotRow, DATA_PRIMO_PAG, Date), ROW_TXT(PlotRow, PERIODICITA_PAGAMENTO, "Periodicità"),
       ROW_COL(PlotRow, DATA_SCAD_CONTR_MUTUO, Date), ROW_COL(PlotRow, DATA_VENDITA, Date),
       ROW_COL(PlotRow, COSTO_ACQUISTO, Number), ROW_COL(PlotRow, ONERI_ACCESSORI_ACQ, Number),
       ROW_COL(PlotRow, COSTO_IMPIANTO, Number), ROW_COL(PlotRow, AMMORTAMENTO_ANNO, Number),
       ROW_COL(PlotRow, PREZZO_VENDITA, Number), ROW_TXT(PlotRow, PODERE_OMOGENEO, "Podere omogeneo"),
       ROW_TXT(PlotRow, COLORE_APZ, "Colore"), ROW_COL(PlotRow, METRI_CUBI_ORA, Number),
       ROW_TXT(PlotRow, RAGGRUPPAMENTO_PC, "Raggruppamento")},
      "GEN_APPEZZAMENTO_ID");
  return t;
}

int setWhere(const QVariantMap& cols, const QString& column, const QVariant& equals) {
  if (cols.isEmpty()) return 0;
  QVariantMap p = cols;
  p.insert("WHERE_", equals);
  return rowtable::Exec({}, TheTable().setSql(cols.keys(), " AND " + column + " = :WHERE_"), p);
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

PlotRow FromColumns(const QVariantMap& cols) {
  PlotRow r;
  TheTable().assign(r, cols);
  return r;
}

std::optional<PlotRow> Read(int id) { return TheTable().find(id); }

void Write(PlotRow& row, const QVariantMap* read) {
  const auto& t = TheTable();
  t.check(row);
  AtomicWork work;
  PlotRow written = row;
  if (Table<PlotRow>::isNew(row.ID)) {
    written.ID = QVariant();
    t.insert(written);
  } else {
    if (read) editedrows::Unchanged(t.name(), row.ID.toInt(), *read);
    if (t.update(row) != 1) throw plat::DbError("Appezzamento " + row.ID.toString() + " non trovato");
  }
  work.commit();
  row.ID = written.ID;
}

QVariant Insert(const QVariantMap& cols) {
  PlotRow r = FromColumns(cols);
  r.ID = QVariant();
  TheTable().insert(r);
  return r.ID;
}

int Remove(int id) { return TheTable().remove(" AND ID = :ID", {{"ID", id}}); }

int SetOnPlot(const QVariant& id, const QVariantMap& cols) { return setWhere(cols, "ID", id); }
int SetOnEstate(int podere, const QVariantMap& cols) { return setWhere(cols, "PODERE", podere); }
int SetOnPlace(int luogo, const QVariantMap& cols) { return setWhere(cols, "LUOGO", luogo); }

struct PlanSync::Statements {
  Table<PlotRow>::Updater surfaces{TheTable(),
                                   {"FOGLI", "MAPPALI", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_CAT_VITATA"}};
  Table<PlotRow>::Updater sold{TheTable(), {"DATA_VENDITA"}, " AND SUPERFICIE_CAT_VITATA = :SUPERFICIE_"};
};

PlanSync::PlanSync() : s_(std::make_unique<Statements>()) {}
PlanSync::~PlanSync() = default;

void PlanSync::surfaces(const QVariant& id, const QString& fogli, const QString& mappali, const QVariant& superficie) {
  s_->surfaces.update({fogli, mappali, superficie, superficie, superficie, id});
}

void PlanSync::sold(const QVariant& id, const QDate& day, const QVariant& superficie) {
  s_->sold.update({day, id, superficie});
}

}  // namespace appezzamentorows
