/*
 * Describes the DISCIPLINARE and DISCIPLINARE_VAR tables once, as lists that tie each column to a
 * member of a row struct, and passes those descriptions to the generic rowtable functions. The
 * public functions hold no logic of their own: they pick the table and forward their arguments. A
 * column added to a row struct therefore takes effect in these operations only after it has an
 * entry in the matching list.
 */
#include "DisciplinareRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace disciplinarerows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// The table is a local static, built on the first call and shared by later ones. This avoids
// depending on the order in which globals of different source files are initialised, and the
// returned reference stays valid until the program ends.
const Table<DisciplinareRow>& Disciplinari() {
  using R = DisciplinareRow;
  // Each entry pairs a column name with the member that holds it, so a wrong pairing of two
  // members of the same type would still compile and swap their values. Some entries add a
  // caption, others are marked Kind::Number, and plain ids and years have neither. The names are
  // not regular: RESA_QLI_HA_ANNO_RISERVA and QLI_HA_ANNO_RISERVA are two separate columns with
  // their own members, so copy names exactly instead of deriving them.
  static const Table<R> t("DISCIPLINARE", {"ID", &R::id},
                          {
                              {"NOME", &R::nome, "Descrizione"},
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"VARIETA_COLTURA", &R::varietaColtura},
                              {"ANNO_DISCIPLINARE", &R::annoDisciplinare},
                              {"DENOMINAZIONE", &R::denominazione, "Den. Base"},
                              {"CONSORZIO", &R::consorzio, "Consorzio di Riferimento"},
                              {"RESA_QLI_HA_ANNO", &R::resaQliHaAnno, Kind::Number},
                              {"RESA_QLI_HA_ANNO1", &R::resaQliHaAnno1, Kind::Number},
                              {"RESA_QLI_HA_ANNO2", &R::resaQliHaAnno2, Kind::Number},
                              {"EURO_QLE", &R::euroQle, Kind::Number},
                              {"DENOMINAZIONE_SUPERO", &R::denominazioneSupero, "Den. Supero"},
                              {"CONSORZIO_SUPERO", &R::consorzioSupero, "Consorzio Supero"},
                              {"RESA_QLI_HA_ANNO_SUPERO", &R::resaQliHaAnnoSupero, Kind::Number},
                              {"RESA_QLI_HA_ANNO1_SUPERO", &R::resaQliHaAnno1Supero, Kind::Number},
                              {"RESA_QLI_HA_ANNO2_SUPERO", &R::resaQliHaAnno2Supero, Kind::Number},
                              {"EURO_QLE_SUPERO", &R::euroQleSupero, Kind::Number},
                              {"RESA_QLI_HA_TOTALE", &R::resaQliHaTotale, Kind::Number},
                              {"RESA_QLI_HA_TOTALE_ANNO1", &R::resaQliHaTotaleAnno1, Kind::Number},
                              {"EURO_AVG_QLE_HA", &R::euroAvgQleHa, Kind::Number},
                              {"DENOMINAZIONE_RISERVA", &R::denominazioneRiserva, "Den. Riserva"},
                              {"CONSORZIO_RISERVA", &R::consorzioRiserva, "Consorzio Riserva"},
                              {"RESA_QLI_HA_ANNO_RISERVA", &R::resaQliHaAnnoRiserva, Kind::Number},
                              {"QLI_HA_ANNO1_RISERVA", &R::qliHaAnno1Riserva, Kind::Number},
                              {"QLI_HA_ANNO2_RISERVA", &R::qliHaAnno2Riserva, Kind::Number},
                              {"QLI_HA_ANNO_RISERVA", &R::qliHaAnnoRiserva, Kind::Number},
                              {"EURO_QLE_RISERVA", &R::euroQleRiserva, Kind::Number},
                              {"DENOMINAZIONE_SUPERO_RIS", &R::denominazioneSuperoRis, "Den. Supero Riserva"},
                              {"CONSORZIO_SUPERO_RIS", &R::consorzioSuperoRis, "Consorzio Supero Riserva"},
                              {"RESA_QLI_HA_ANNO_SUPERO_RIS", &R::resaQliHaAnnoSuperoRis, Kind::Number},
                              {"RESA_QLI_HA_ANNO1_SUPERO_RIS", &R::resaQliHaAnno1SuperoRis, Kind::Number},
                              {"RESA_QLI_HA_ANNO2_SUPERO_RIS", &R::resaQliHaAnno2SuperoRis, Kind::Number},
                              {"EURO_QLE_SUPERO_RIS", &R::euroQleSuperoRis, Kind::Number},
                          },
                          "GEN_DISCIPLINARE_ID");
  return t;
}

// Built on first use and shared, in the same way as Disciplinari().
const Table<VariantRow>& Variants() {
  using R = VariantRow;
  // DISCIPLINARE here is a column of the variant, not the table of that name. The last argument
  // reads GEN_DISCIPLINA_VAR_ID, which does not follow from the table name and has to be spelled
  // out.
  static const Table<R> t("DISCIPLINARE_VAR", {"ID", &R::id},
                          {
                              {"AZIENDA", &R::azienda},
                              {"DISCIPLINARE", &R::disciplinare},
                              {"ANNO_DISCIPLINARE", &R::annoDisciplinare},
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"VARIETA_COLTURA", &R::varietaColtura},
                              {"CONSORZIO", &R::consorzio, "Consorzio"},
                              {"DENOMINAZIONE", &R::denominazione, "Denominazione"},
                              {"CONSORZIO_SUPERO", &R::consorzioSupero, "Consorzio Supero"},
                              {"DENOMINAZIONE_SUPERO", &R::denominazioneSupero, "Denominazione Supero"},
                              {"ENTE", &R::ente, "Ente che ha effettuato la Verifica"},
                              {"N_VERBALE", &R::nVerbale, "N. Verbale"},
                              {"PROTOCOLLO_VERBALE", &R::protocolloVerbale, "Protocollo"},
                              {"DATA_VERIFICA", &R::dataVerifica},
                              {"DATA_VERBALE", &R::dataVerbale},
                              {"LUOGHI_IDS", &R::luoghiIds, "Luoghi"},
                              {"PODERI_IDS", &R::poderiIds, "Poderi"},
                              {"APPEZZAMENTI_IDS", &R::appezzamentiIds, "Appezzamenti"},
                              {"SUPERFICIE", &R::superficie, Kind::Number},
                              {"QLI_HA_VERBALE", &R::qliHaVerbale, Kind::Number},
                              {"QLI_HA_VERBALE_SUPERO", &R::qliHaVerbaleSupero, Kind::Number},
                              {"QLI_HA_VERBALE_TOT", &R::qliHaVerbaleTot, Kind::Number},
                              {"QLI_SEL_VERBALE_TOT", &R::qliSelVerbaleTot, Kind::Number},
                              {"QLI_DIFFERENZA_TOT", &R::qliDifferenzaTot, Kind::Number},
                              {"NOTE", &R::note, "Note"},
                          },
                          "GEN_DISCIPLINA_VAR_ID");
  return t;
}

}  // namespace

// Lists both descriptions, which also builds the two tables if nothing has used them yet. A
// further table of this namespace has to be added here as well to be included.
std::vector<rowtable::Described> Tables() { return {Disciplinari().described(), Variants().described()}; }

// The map is keyed by column name, so the caller gives values without filling a DisciplinareRow;
// the int is passed back as InsertColumns returns it.
int InsertDisciplinare(const QVariantMap& cols) { return rowtable::InsertColumns(Disciplinari(), cols); }
// Besides the id it takes the values the caller had read from the row, and RemoveAsRead receives
// both.
void RemoveDisciplinare(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Disciplinari(), id, read); }
// Acts on the caller's query itself, taken by reference. The static table it is given outlives the
// call.
void OwnDisciplinari(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Disciplinari()); }

// Same contract as RemoveDisciplinare, but the id is one of DISCIPLINARE_VAR: the two tables
// number their rows separately, so the ids must not be mixed.
void RemoveVariant(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Variants(), id, read); }
void OwnVariants(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Variants()); }

}  // namespace disciplinarerows
