/*
 * Maps the rows of APPEZZAMENTO to PlotRow values and back, through one table description that the
 * functions here share. Whole rows go through FromColumns, Read, Write and Insert, while the SetOn
 * functions build an update of just the columns they are given and never pass through a PlotRow.
 * PlanSync is the third path: two updates kept ready in one object and run again for each plot,
 * their values matched by position instead of by name.
 */
#include "AppezzamentoRows.h"

#include "OwnedDataSet.h"

namespace appezzamentorows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// Built on the first call and kept until the program ends, so the reference stays good for the
// updaters that are made from it.
const Table<PlotRow>& TheTable() {
  // Each column is tied to its member: text members carry a caption, QVariant members are marked
  // Kind::Number because their C++ type does not say they hold figures, and whole numbers and
  // dates need neither. A new column needs both a PlotRow member and an entry here.
  static const Table<PlotRow> t("APPEZZAMENTO", {"ID", &PlotRow::id},
                                {
                                    {"CODICE", &PlotRow::codice, "Codice"},
                                    {"SUB", &PlotRow::sub, "Sub"},
                                    {"NOME", &PlotRow::nome, "Descrizione"},
                                    {"AZIENDA", &PlotRow::azienda},
                                    {"LUOGO", &PlotRow::luogo},
                                    {"PODERE", &PlotRow::podere},
                                    {"TIPO_COLTURA", &PlotRow::tipoColtura},
                                    {"VARIETA_COLTURA", &PlotRow::varietaColtura},
                                    {"FORMA_ALLEVAMENTO", &PlotRow::formaAllevamento, "Forma di allevamento"},
                                    {"IRRIGAZIONE", &PlotRow::irrigazione, "Irrigazione"},
                                    {"DISTANZA_VITI", &PlotRow::distanzaViti, Kind::Number},
                                    {"DISTANZA_FILARI", &PlotRow::distanzaFilari, Kind::Number},
                                    {"DISTANZA_PALI", &PlotRow::distanzaPali, Kind::Number},
                                    {"FOGLI", &PlotRow::fogli, "Fogli"},
                                    {"MAPPALI", &PlotRow::mappali, "Mappali"},
                                    {"SUPERFICIE_CAT", &PlotRow::superficieCat, Kind::Number},
                                    {"SUPERFICIE_VITATA", &PlotRow::superficieVitata, Kind::Number},
                                    {"SUPERFICIE_BUFFER", &PlotRow::superficieBuffer, Kind::Number},
                                    {"SUPERFICIE_DISEGNATA", &PlotRow::superficieDisegnata, Kind::Number},
                                    {"SUPERFICIE_CAT_VITATA", &PlotRow::superficieCatVitata, Kind::Number},
                                    {"DATA_FINE_IMPIANTO", &PlotRow::dataFineImpianto},
                                    {"ANNO_IMPIANTO", &PlotRow::annoImpianto},
                                    {"LAT", &PlotRow::lat, Kind::Number},
                                    {"LNG", &PlotRow::lng, Kind::Number},
                                    {"ZOOM", &PlotRow::zoom},
                                    {"INDIRIZZO", &PlotRow::indirizzo, "Indirizzo"},
                                    {"CAP", &PlotRow::cap, "CAP"},
                                    {"LOCALITA", &PlotRow::localita, "Località"},
                                    {"PROVINCIA", &PlotRow::provincia, "Provincia"},
                                    {"COD_NAZIONALE_COMUNE", &PlotRow::codNazionaleComune, "Comune"},
                                    {"NOTE", &PlotRow::note, "Note"},
                                    {"DATA_INSERIMENTO", &PlotRow::dataInserimento},
                                    {"TIPO_POSSESSO", &PlotRow::tipoPossesso, "Possesso"},
                                    {"IMPORTO_A_PAGARE", &PlotRow::importoAPagare, Kind::Number},
                                    {"FORNITORE", &PlotRow::fornitore},
                                    {"DATA_PRIMO_PAG", &PlotRow::dataPrimoPag},
                                    {"PERIODICITA_PAGAMENTO", &PlotRow::periodicitaPagamento, "Periodicità"},
                                    {"DATA_SCAD_CONTR_MUTUO", &PlotRow::dataScadContrMutuo},
                                    {"DATA_VENDITA", &PlotRow::dataVendita},
                                    {"COSTO_ACQUISTO", &PlotRow::costoAcquisto, Kind::Number},
                                    {"ONERI_ACCESSORI_ACQ", &PlotRow::oneriAccessoriAcq, Kind::Number},
                                    {"COSTO_IMPIANTO", &PlotRow::costoImpianto, Kind::Number},
                                    {"AMMORTAMENTO_ANNO", &PlotRow::ammortamentoAnno, Kind::Number},
                                    {"PREZZO_VENDITA", &PlotRow::prezzoVendita, Kind::Number},
                                    {"PODERE_OMOGENEO", &PlotRow::podereOmogeneo, "Podere omogeneo"},
                                    {"COLORE_APZ", &PlotRow::coloreApz, "Colore"},
                                    {"METRI_CUBI_ORA", &PlotRow::metriCubiOra, Kind::Number},
                                    {"RAGGRUPPAMENTO_PC", &PlotRow::raggruppamentoPc, "Raggruppamento"},
                                },
                                "GEN_APPEZZAMENTO_ID");
  return t;
}

// The column name is pasted into the SQL, so it must stay a fixed name from the code; the values
// travel as parameters.
int setWhere(const QVariantMap& cols, const QString& column, const QVariant& equals) {
  // With no columns there would be nothing after SET, so no statement is run and no row counts as
  // changed.
  if (cols.isEmpty()) return 0;
  QVariantMap p = cols;
  // The key gets a parameter name of its own, so the filter column may also be among those set:
  // SetOnEstate(7, {PODERE: 9}) binds PODERE = 9 and WHERE_ = 7.
  p.insert("WHERE_", equals);
  return rowtable::Exec({}, TheTable().setSql(cols.keys(), " AND " + column + " = :WHERE_"), p);
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

// Columns absent from the map keep the PlotRow defaults: null, and 0 for the ID.
PlotRow FromColumns(const QVariantMap& cols) {
  PlotRow r;
  TheTable().assign(r, cols);
  return r;
}

std::optional<PlotRow> Read(int id) { return TheTable().find(id); }

void Write(PlotRow& row, const QVariantMap* read) {
  // The message is put together before the call, so it names the ID the row came in with, 0 for a
  // new one.
  rowtable::WriteKeyedAsRead(TheTable(), row, read, "Appezzamento " + QString::number(row.id) + " non trovato");
}

QVariant Insert(const QVariantMap& cols) {
  PlotRow r = FromColumns(cols);
  // Drops an ID that came with the columns, so the row is stored as new; insert then puts the
  // generated ID into r.
  r.id = 0;
  TheTable().insert(r);
  return r.id;
}

int Remove(int id) { return TheTable().remove(" AND ID = :ID", {{"ID", id}}); }

int SetOnPlot(const QVariant& id, const QVariantMap& cols) { return setWhere(cols, "ID", id); }
int SetOnEstate(int podere, const QVariantMap& cols) { return setWhere(cols, "PODERE", podere); }
int SetOnPlace(int luogo, const QVariantMap& cols) { return setWhere(cols, "LUOGO", luogo); }

struct PlanSync::Statements {
  // The order of this list is the order in which surfaces() must pass its values, with the plot's
  // ID after them.
  Table<PlotRow>::Updater surfaces{TheTable(),
                                   {"FOGLI", "MAPPALI", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_CAT_VITATA"}};
  // The extra condition comes after the key, so its value is the last one passed.
  Table<PlotRow>::Updater sold{TheTable(), {"DATA_VENDITA"}, " AND SUPERFICIE_CAT_VITATA = :SUPERFICIE_"};
};

PlanSync::PlanSync() : s_(std::make_unique<Statements>()) {}
// Defined here because unique_ptr can delete Statements only where the type is complete.
PlanSync::~PlanSync() = default;

void PlanSync::surfaces(const QVariant& id, const QString& fogli, const QString& mappali, const QVariant& superficie) {
  // The one figure fills three columns: 1.25 becomes the cadastral surface, the planted one and
  // the SUPERFICIE_CAT_VITATA that sold() later compares.
  s_->surfaces.update({fogli, mappali, superficie, superficie, superficie, id});
}

void PlanSync::sold(const QVariant& id, const QDate& day, const QVariant& superficie) {
  // If surfaces() stored 1.25 and the plot's SUPERFICIE_CAT_VITATA has since become 1.10, a call
  // with 1.25 matches no row and the sale date stays as it was. The caller is not told.
  s_->sold.update({day, id, superficie});
}

}  // namespace appezzamentorows
