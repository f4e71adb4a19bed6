/*
 * Maps the rows of PIANO_COLTURALE and holds the SQL that writes them. An import goes through
 * UnitWriter, which updates or inserts one unit per call and stamps it; DeactivateOthers relies on
 * that stamp to switch off the company's units the import did not bring, and LinkGroup ties a
 * group's units to place, estate and plot. Edits and deletions from the list take another path,
 * through rowtable and the column map built in Plan(). The import's columns and that map are
 * separate lists, so a new column has to be considered in both.
 */
#include "PianoColturaleRows.h"

#include "AccountSql.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace pianocolturalerows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// Built on the first call and then kept, so Tables, RemoveUnit and OwnPlan share one description.
// The four columns marked Kind::Number are the ones PlanRow holds as QVariant to keep the typed
// decimal exact; a new decimal column needs both the QVariant and the mark.
const Table<PlanRow>& Plan() {
  static const Table<PlanRow> t("PIANO_COLTURALE", {"ID", &PlanRow::id},
                                {
                                    {"CODICE", &PlanRow::codice},
                                    {"RAGGRUPPAMENTO", &PlanRow::raggruppamento},
                                    {"CODICE_FISCALE", &PlanRow::codiceFiscale},
                                    {"COD_NAZIONALE_COMUNE", &PlanRow::codNazionaleComune},
                                    {"NOME_COMUNE", &PlanRow::nomeComune},
                                    {"SIGLA_PROV", &PlanRow::siglaProv},
                                    {"NOME", &PlanRow::nome},
                                    {"AZIENDA", &PlanRow::azienda},
                                    {"LUOGO", &PlanRow::luogo},
                                    {"PODERE", &PlanRow::podere},
                                    {"APPEZZAMENTO", &PlanRow::appezzamento},
                                    {"COD_ISTAT", &PlanRow::codIstat},
                                    {"REF_AGGIORNAMENTO_SOFT", &PlanRow::refAggiornamentoSoft},
                                    {"PROGRESSIVO_UNITA_VITATE", &PlanRow::progressivoUnitaVitate},
                                    {"CODICE_VARIAZIONE_UV", &PlanRow::codiceVariazioneUv},
                                    {"SEZIONE", &PlanRow::sezione},
                                    {"FOGLIO", &PlanRow::foglio},
                                    {"PARTICELLA", &PlanRow::particella},
                                    {"SUB", &PlanRow::sub},
                                    {"SUPERFICIE_CATASTALE", &PlanRow::superficieCatastale, Kind::Number},
                                    {"CONDUZIONE", &PlanRow::conduzione},
                                    {"SESTO_IMPIANTO", &PlanRow::sestoImpianto},
                                    {"DISTANZA_VITI", &PlanRow::distanzaViti, Kind::Number},
                                    {"DISTANZA_FILARI", &PlanRow::distanzaFilari, Kind::Number},
                                    {"CEPPI", &PlanRow::ceppi},
                                    {"ANNO_IMPIANTO", &PlanRow::annoImpianto},
                                    {"DATA_IMPIANTO", &PlanRow::dataImpianto},
                                    {"FORMA_ALLEVAMENTO", &PlanRow::formaAllevamento},
                                    {"IRRIGAZIONE", &PlanRow::irrigazione},
                                    {"SPECIALIZZAZIONE", &PlanRow::specializzazione},
                                    {"DESTINAZIONE_PRODUTTIVA", &PlanRow::destinazioneProduttiva},
                                    {"SUPERFICIE_VITATA", &PlanRow::superficieVitata, Kind::Number},
                                    {"TIPO_COLTURA", &PlanRow::tipoColtura},
                                    {"VARIETA_COLTURA", &PlanRow::varietaColtura},
                                    {"ID_NAZIONALE_COLTURA", &PlanRow::idNazionaleColtura},
                                    {"VARIETA_NAZIONALE_COLTURA", &PlanRow::varietaNazionaleColtura},
                                    {"RISTRUTTURAZIONE", &PlanRow::ristrutturazione},
                                    {"RISERVE", &PlanRow::riserve},
                                    {"ATTIVO", &PlanRow::attivo},
                                },
                                "GEN_PIANO_COLTURALE_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Plan().described()}; }

// LUOGO, PODERE and APPEZZAMENTO are absent, so rewriting a stored unit leaves the links set by
// LinkGroup as they are. The order is a contract with the caller: the 32 values go in by position,
// and moving a name here without moving its value would put data in the wrong column.
const QStringList& UnitWriter::Columns() {
  static const QStringList c = {"RAGGRUPPAMENTO", "NOME", "AZIENDA", "CODICE_FISCALE", "COD_NAZIONALE_COMUNE",
                                "NOME_COMUNE", "SIGLA_PROV", "COD_ISTAT", "PROGRESSIVO_UNITA_VITATE",
                                "CODICE_VARIAZIONE_UV", "SEZIONE", "FOGLIO", "PARTICELLA", "SUB",
                                "SUPERFICIE_CATASTALE", "CONDUZIONE", "SESTO_IMPIANTO", "DISTANZA_VITI",
                                "DISTANZA_FILARI", "CEPPI", "ANNO_IMPIANTO", "DATA_IMPIANTO", "FORMA_ALLEVAMENTO",
                                "IRRIGAZIONE", "SPECIALIZZAZIONE", "DESTINAZIONE_PRODUTTIVA", "SUPERFICIE_VITATA",
                                "TIPO_COLTURA", "VARIETA_COLTURA", "VARIETA_NAZIONALE_COLTURA", "RISTRUTTURAZIONE",
                                "RISERVE"};
  return c;
}

UnitWriter::UnitWriter() {
  const QStringList& cols = Columns();
  QStringList sets;
  // Each placeholder takes its column's own name: NOME becomes "NOME = :NOME".
  for (const QString& c : cols) sets << c + " = :" + c;
  // The same values by position in both: the columns, the stamp, the national
  // crop and the code.
  update_ = std::make_unique<accsql::Statement>(
      "UPDATE PIANO_COLTURALE SET " + sets.join(", ") +
      ", REF_AGGIORNAMENTO_SOFT = :REF, ID_NAZIONALE_COLTURA = :ID_NAZ, ATTIVO = 'TRUE'"
      " WHERE ACCOUNT = :ACCOUNT AND CODICE = :CODICE");
  // :ACCOUNT comes first here and near the end in the update, yet it is not among the 35 values
  // write receives. The other placeholders must keep the same order in both texts, or one list of
  // values could not serve both.
  insert_ = std::make_unique<accsql::Statement>("INSERT INTO PIANO_COLTURALE (ACCOUNT, " + cols.join(", ") +
                                                ", REF_AGGIORNAMENTO_SOFT, ID_NAZIONALE_COLTURA, CODICE, ATTIVO)"
                                                " VALUES (:ACCOUNT, :" + cols.join(", :") +
                                                ", :REF, :ID_NAZ, :CODICE, 'TRUE')");
}

// Defined here because the header only forward-declares accsql::Statement, and unique_ptr needs
// the complete type to delete it.
UnitWriter::~UnitWriter() = default;

// The caller says whether the code is already stored; nothing here looks it up.
void UnitWriter::write(bool stored, const QVariantList& values) {
  (stored ? update_ : insert_)->runPositional(values);
}

// IS DISTINCT FROM also matches rows whose stamp is null; a plain <> would yield unknown for them
// and leave them active. A unit switched off here becomes active again when a later import writes
// it.
int DeactivateOthers(int azienda, const QString& stamp) {
  return accsql::Exec("UPDATE PIANO_COLTURALE SET ATTIVO = 'FALSE' WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA"
                      " AND REF_AGGIORNAMENTO_SOFT IS DISTINCT FROM :REF",
                      {{"AZIENDA", azienda}, {"REF", stamp}});
}

// ATTIVO is not tested, so inactive units of the group are linked too. Units with a null
// RAGGRUPPAMENTO match no key.
int LinkGroup(int azienda, const QString& raggruppamento, const QVariant& luogo, const QVariant& podere,
              const QVariant& appezzamento) {
  return accsql::Exec("UPDATE PIANO_COLTURALE SET LUOGO = :L, PODERE = :E, APPEZZAMENTO = :A"
                      " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :Z AND RAGGRUPPAMENTO = :KEY",
                      {{"L", luogo}, {"E", podere}, {"A", appezzamento}, {"Z", azienda}, {"KEY", raggruppamento}});
}

void RemoveUnit(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Plan(), id, read); }

void OwnPlan(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Plan()); }

}  // namespace pianocolturalerows
