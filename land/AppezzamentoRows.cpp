#include "AppezzamentoRows.h"

#include "AtomicWork.h"
#include "EditedRows.h"

namespace plotrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

#define COL(n, k) rowtable::Column<PlotRow>(#n, &PlotRow::n, Kind::k)
#define TXT(n, label) rowtable::Column<PlotRow>(#n, &PlotRow::n, Kind::Text, label)

const Table<PlotRow>& TheTable() {
  static const Table<PlotRow> t(
      "APPEZZAMENTO", COL(ID, Integer),
      {TXT(CODICE, "Codice"), TXT(SUB, "Sub"), TXT(NOME, "Descrizione"), COL(AZIENDA, Integer),
       COL(LUOGO, Integer), COL(PODERE, Integer), COL(TIPO_COLTURA, Integer), COL(VARIETA_COLTURA, Integer),
       TXT(FORMA_ALLEVAMENTO, "Forma di allevamento"), TXT(IRRIGAZIONE, "Irrigazione"),
       COL(DISTANZA_VITI, Number), COL(DISTANZA_FILARI, Number), COL(DISTANZA_PALI, Number),
       TXT(FOGLI, "Fogli"), TXT(MAPPALI, "Mappali"), COL(SUPERFICIE_CAT, Number), COL(SUPERFICIE_VITATA, Number),
       COL(SUPERFICIE_BUFFER, Number), COL(SUPERFICIE_DISEGNATA, Number), COL(SUPERFICIE_CAT_VITATA, Number),
       COL(DATA_FINE_IMPIANTO, Date), COL(ANNO_IMPIANTO, Integer), COL(LAT, Number), COL(LNG, Number),
       COL(ZOOM, Integer), TXT(INDIRIZZO, "Indirizzo"), TXT(CAP, "CAP"), TXT(LOCALITA, "Località"),
       TXT(PROVINCIA, "Provincia"), TXT(COD_NAZIONALE_COMUNE, "Comune"), TXT(NOTE, "Note"),
       COL(DATA_INSERIMENTO, Date), TXT(TIPO_POSSESSO, "Possesso"), COL(IMPORTO_A_PAGARE, Number),
       COL(FORNITORE, Integer), COL(DATA_PRIMO_PAG, Date), TXT(PERIODICITA_PAGAMENTO, "Periodicità"),
       COL(DATA_SCAD_CONTR_MUTUO, Date), COL(DATA_VENDITA, Date), COL(COSTO_ACQUISTO, Number),
       COL(ONERI_ACCESSORI_ACQ, Number), COL(COSTO_IMPIANTO, Number), COL(AMMORTAMENTO_ANNO, Number),
       COL(PREZZO_VENDITA, Number), TXT(PODERE_OMOGENEO, "Podere omogeneo"), TXT(COLORE_APZ, "Colore"),
       COL(METRI_CUBI_ORA, Number), TXT(RAGGRUPPAMENTO_PC, "Raggruppamento")},
      "GEN_APPEZZAMENTO_ID");
  return t;
}

#undef COL
#undef TXT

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
    if (read) edited::Unchanged(t.name(), row.ID.toInt(), *read);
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

}  // namespace plotrows
