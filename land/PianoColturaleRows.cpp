#include "PianoColturaleRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"
#include "RowColumns.h"

namespace pianocolturalerows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<PlanRow>& Plan() {
  static const Table<PlanRow> t(
      "PIANO_COLTURALE", rowtable::Column<PlanRow>("ID", &PlanRow::id, Kind::Integer),
      {ROW_COL(PlanRow, CODICE, Text), ROW_COL(PlanRow, RAGGRUPPAMENTO, Text), ROW_COL(PlanRow, CODICE_FISCALE, Text),
       ROW_COL(PlanRow, COD_NAZIONALE_COMUNE, Text), ROW_COL(PlanRow, NOME_COMUNE, Text),
       ROW_COL(PlanRow, SIGLA_PROV, Text), ROW_COL(PlanRow, NOME, Text), ROW_COL(PlanRow, AZIENDA, Integer),
       ROW_COL(PlanRow, LUOGO, Integer), ROW_COL(PlanRow, PODERE, Integer), ROW_COL(PlanRow, APPEZZAMENTO, Integer),
       ROW_COL(PlanRow, COD_ISTAT, Integer), ROW_COL(PlanRow, REF_AGGIORNAMENTO_SOFT, Text),
       ROW_COL(PlanRow, PROGRESSIVO_UNITA_VITATE, Integer), ROW_COL(PlanRow, CODICE_VARIAZIONE_UV, Integer),
       ROW_COL(PlanRow, SEZIONE, Text), ROW_COL(PlanRow, FOGLIO, Integer), ROW_COL(PlanRow, PARTICELLA, Text),
       ROW_COL(PlanRow, SUB, Text), ROW_COL(PlanRow, SUPERFICIE_CATASTALE, Number),
       ROW_COL(PlanRow, CONDUZIONE, Integer), ROW_COL(PlanRow, SESTO_IMPIANTO, Text),
       ROW_COL(PlanRow, DISTANZA_VITI, Number), ROW_COL(PlanRow, DISTANZA_FILARI, Number),
       ROW_COL(PlanRow, CEPPI, Integer), ROW_COL(PlanRow, ANNO_IMPIANTO, Integer),
       ROW_COL(PlanRow, DATA_IMPIANTO, Date), ROW_COL(PlanRow, FORMA_ALLEVAMENTO, Integer),
       ROW_COL(PlanRow, IRRIGAZIONE, Integer), ROW_COL(PlanRow, SPECIALIZZAZIONE, Integer),
       ROW_COL(PlanRow, DESTINAZIONE_PRODUTTIVA, Integer), ROW_COL(PlanRow, SUPERFICIE_VITATA, Number),
       ROW_COL(PlanRow, TIPO_COLTURA, Integer), ROW_COL(PlanRow, VARIETA_COLTURA, Integer),
       ROW_COL(PlanRow, ID_NAZIONALE_COLTURA, Integer), ROW_COL(PlanRow, VARIETA_NAZIONALE_COLTURA, Integer),
       ROW_COL(PlanRow, RISTRUTTURAZIONE, Text), ROW_COL(PlanRow, RISERVE, Text), ROW_COL(PlanRow, ATTIVO, Text)},
      "GEN_PIANO_COLTURALE_ID");
  return t;
}

// The row inserted (no ID: the generator's next) or rewritten whole when it
// is still what its editor read (plat::RowChanged otherwise).
void write(PlanRow& row, const QVariantMap* read) {
  const auto& t = Plan();
  t.check(row);
  AtomicWork work;
  PlanRow written = row;
  if (Table<PlanRow>::isNew(row.id)) {
    written.id = QVariant();
    t.insert(written);
  } else {
    if (read) editedrows::Unchanged(t.name(), row.id.toInt(), *read);
    if (t.update(row) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
  }
  work.commit();
  row.id = written.id;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Plan().described()}; }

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
  for (const QString& c : cols) sets << c + " = :" + c;
  // The same values by position in both: the columns, the stamp, the national
  // crop and the code.
  update_ = std::make_unique<accsql::Statement>(
      "UPDATE PIANO_COLTURALE SET " + sets.join(", ") +
      ", REF_AGGIORNAMENTO_SOFT = :REF, ID_NAZIONALE_COLTURA = :ID_NAZ, ATTIVO = 'TRUE'"
      " WHERE ACCOUNT = :ACCOUNT AND CODICE = :CODICE");
  insert_ = std::make_unique<accsql::Statement>("INSERT INTO PIANO_COLTURALE (ACCOUNT, " + cols.join(", ") +
                                                ", REF_AGGIORNAMENTO_SOFT, ID_NAZIONALE_COLTURA, CODICE, ATTIVO)"
                                                " VALUES (:ACCOUNT, :" + cols.join(", :") +
                                                ", :REF, :ID_NAZ, :CODICE, 'TRUE')");
}

UnitWriter::~UnitWriter() = default;

void UnitWriter::write(bool stored, const QVariantList& values) {
  (stored ? update_ : insert_)->runPositional(values);
}

int DeactivateOthers(int azienda, const QString& stamp) {
  return accsql::Exec("UPDATE PIANO_COLTURALE SET ATTIVO = 'FALSE' WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA"
                      " AND REF_AGGIORNAMENTO_SOFT IS DISTINCT FROM :REF",
                      {{"AZIENDA", azienda}, {"REF", stamp}});
}

int LinkGroup(int azienda, const QString& raggruppamento, const QVariant& luogo, const QVariant& podere,
              const QVariant& appezzamento) {
  return accsql::Exec("UPDATE PIANO_COLTURALE SET LUOGO = :L, PODERE = :E, APPEZZAMENTO = :A"
                      " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :Z AND RAGGRUPPAMENTO = :KEY",
                      {{"L", luogo}, {"E", podere}, {"A", appezzamento}, {"Z", azienda}, {"KEY", raggruppamento}});
}

void RemoveUnit(int id, const QVariantMap& read) {
  const auto& t = Plan();
  AtomicWork work;
  editedrows::Unchanged(t.name(), id, read, plat::RowChanged::Deleting);
  t.remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
}

void OwnPlan(plat::DbQuery& q) {
  rowtable::OwnDataSet<PlanRow>(q, Plan(), [](PlanRow& r, const QVariantMap* read) {
    if (!read) r.id = QVariant();
    write(r, read);
  });
}

}  // namespace pianocolturalerows
