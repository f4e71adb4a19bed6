/*
 * Keeps the row descriptions of FITOFARMACI and FITO_COLTURA and carries out the writes that go
 * through them. Each table has one shared description tying columns to struct members; assigning
 * values by column name, inserting, updating, removing and the writes of the account's data sets
 * all use it, so a column added there reaches them together. A data set must be handed to its Own
 * function before it posts. Rules of the common list take another path: their edited columns are
 * worked out by comparing the data set's values with those read, then written by a statement built
 * here.
 */
#include "FitofarmaciRows.h"

#include <QSqlError>
#include <QSqlQuery>

#include "AlertRows.h"
#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"
#include "RowCheck.h"

namespace fitofarmacirows {

namespace {

using Products = rowtable::Table<ProductRow>;

// Built on the first call and shared afterwards, so no other static object has to exist before it.
// The column names listed here are the keys that Assign accepts, so the list of columns copied in
// Prodotti.cpp must stay within them.
const Products& ProductTable() {
  using P = ProductRow;
  // Members held as QVariant carry Kind::Number, because their C++ type alone does not say that
  // the column is numeric; a new QVariant figure needs the same mark.
  static const Products t("FITOFARMACI", {"ID", &P::id},
                          {
                              {"CODICE", &P::codice, "Codice"},
                              {"NUMERO_REGISTRAZIONE", &P::numeroRegistrazione, "Numero registrazione"},
                              {"DESCRIZIONE", &P::descrizione, "Descrizione"},
                              {"PRODUTTORE", &P::produttore, "Produttore"},
                              {"PRINCIPIO_ATTIVO", &P::principioAttivo, "Principio attivo"},
                              {"GR_PER_100G_DI_PRODOTTO", &P::grPer100g, "gr. x 100 gr Prodotto"},
                              {"GRAMMI_RAME_PER_100G_PRODOTTO", &P::grammiRame, rowtable::Kind::Number, "Rame"},
                              {"ATTIVITA", &P::attivita, "Attività"},
                              {"STATO_AMMINISTRATIVO", &P::statoAmministrativo, "Stato"},
                              {"SCADENZA_AUTORIZZAZIONE", &P::scadenzaAutorizzazione},
                              {"DATA_REVOCA", &P::dataRevoca},
                              {"DATA_SMALTIMENTO_SCORTE", &P::dataSmaltimentoScorte},
                              {"BIO_CONSENTITO", &P::bioConsentito},
                              {"SQNPI_CONSENTITO", &P::sqnpiConsentito},
                              {"INDICAZIONI_DI_PERICOLO", &P::indicazioniDiPericolo},
                              {"INDICAZIONI_DI_PERICOLO_H", &P::indicazioniDiPericoloH, "Indicazioni di pericolo"},
                              {"FASCE_DI_RISPETTO", &P::fasceDiRispetto, "Fasce di rispetto"},
                              {"M_DA_CORPI_IDRICI", &P::mDaCorpiIdrici, "Metri da corpi idrici"},
                              {"ETICHETTA", &P::etichetta},
                              {"APPROVATO_DA_CONSORZIO", &P::approvatoDaConsorzio},
                              {"NON_APPROVATO_DA_CONSORZIO", &P::nonApprovatoDaConsorzio},
                              {"AVVERSITA", &P::avversita, "Avversità"},
                              {"AVVERSITA_COLLATERALI", &P::avversitaCollaterali, "Avversità collaterali"},
                              {"UM_FITO", &P::umFito, "Unità di misura"},
                              {"FORNITORE", &P::fornitore},
                              {"COSTO", &P::costo, rowtable::Kind::Number, "Costo"},
                              {"ALIVA", &P::aliva, "Iva"},
                              {"COSTO_CON_IVA", &P::costoConIva, rowtable::Kind::Number, "Costo con Iva"},
                              {"PERC_RICARICO", &P::percRicarico, rowtable::Kind::Number, "Ricarico"},
                              {"GIACENZA_INIZIALE", &P::giacenzaIniziale, rowtable::Kind::Number, "Giacenza iniziale"},
                          },
                          "GEN_FITOFARMACI_ID");
  return t;
}

using Rules = rowtable::Table<RuleRow>;

// A rule names its crop twice: TIPO_COLTURA is the account's own crop type, TIPO_COLTURA_ID_COMUNE
// the matching one of the common list. Removal here goes by the first, the lookup of common rules
// in Prodotti.cpp by the second.
const Rules& RuleTable() {
  using R = RuleRow;
  static const Rules t("FITO_COLTURA", {"ID", &R::id},
                       {
                           {"FITO_NREG", &R::fitoNreg, "Numero registrazione"},
                           {"TIPO_COLTURA", &R::tipoColtura},
                           {"TIPO_COLTURA_ID_COMUNE", &R::tipoColturaIdComune},
                           {"INTERVALLO_SICUREZZA", &R::intervalloSicurezza, "Tempo di Sicurezza"},
                           {"TEMPO_DI_RIENTRO", &R::tempoDiRientro, "Tempo di Rientro"},
                           {"TEMPO_DI_COPERTURA", &R::tempoDiCopertura, "Tempo di Copertura"},
                           {"DOSE_HA_MIN", &R::doseHaMin, rowtable::Kind::Number, "Dose Minima HA"},
                           {"DOSE_HA_MAX", &R::doseHaMax, rowtable::Kind::Number, "Dose Massima HA"},
                           {"DOSE_HL_MAX", &R::doseHlMax, rowtable::Kind::Number, "Dose Massima HL"},
                           {"QTA_MAX_ANNO_HA", &R::qtaMaxAnnoHa, rowtable::Kind::Number, "Quantità massima annua HA"},
                           {"N_MAX_INTERVENTI_ANNO", &R::nMaxInterventiAnno, "Numero massimo di interventi"},
                           {"MAX_CONSECUTIVI", &R::maxConsecutivi, "Massimo consecutivi"},
                           {"FINO_A_FASE", &R::finoAFase, "Fino a fase"},
                           {"DOPO_FASE", &R::dopoFase, "Dopo fase"},
                           {"FASE_DIVIETO", &R::faseDivieto, "Fase di divieto"},
                           {"NOTE_LIMITI_USO", &R::noteLimitiUso, "Note limiti d'uso"},
                           {"FASCE_DI_RISPETTO", &R::fasceDiRispetto, "Fasce di rispetto"},
                           {"AVVERSITA", &R::avversita, "Avversità"},
                           {"AVVERSITA_COLLATERALI", &R::avversitaCollaterali, "Avversità collaterali"},
                           {"UM_FITO", &R::umFito, "Unità di misura"},
                           {"INDICAZIONI_DI_PERICOLO_H", &R::indicazioniDiPericoloH, "Indicazioni di pericolo"},
                           {"M_DA_CORPI_IDRICI", &R::mDaCorpiIdrici, "Metri da corpi idrici"},
                           {"FASE_UTILIZZO", &R::faseUtilizzo},
                           {"MOA", &R::moa},
                           {"UTILIZZO", &R::utilizzo},
                           {"GRUPPO_CHIMICO", &R::gruppoChimico},
                           {"NOTE", &R::note},
                       },
                       "GEN_FITO_COLTURA_ID");
  return t;
}

// The row id of on's account (a new one when 0 or gone) with the values given.
template <class Row, class Table>
void CopyIn(const Table& t, const rowtable::On& on, int id, const QVariantMap& values) {
  // Starting from the stored row is what keeps the columns missing from values: the update then
  // writes back what was already there.
  Row r;
  if (id > 0)
    if (std::optional<Row> stored = t.find(id, on)) r = *stored;
  t.assign(r, values);
  // Decides between update and insert. With id 40 still stored, r.id is 40 and the row is updated;
  // with 40 gone, r was never filled, r.id becomes 0 and a new row is inserted.
  r.id = id > 0 && r.id == id ? id : 0;
  if (r.id == 0)
    t.insert(r, on);
  else
    t.update(r, {}, {}, on);
}

// What another user may have changed in the common list's rule since the
// data set read it: the columns the person edited, written only when the
// stored rule is still the one read.
void WriteCommonRule(plat::DbQuery& q) {
  // The table name comes from the shared description, but the connection and transaction are those
  // of the data set, which works on the common list's database.
  const QString table = RuleTable().name();
  plat::DbConnection& conn = *q.connection();
  const bool nuovo = q.state() == plat::DbQuery::dsInsert;
  const QVariantMap shown = editedrows::Shown(q, table);
  const QVariantMap read = nuovo ? QVariantMap() : editedrows::Read(q, table);
  QStringList cols;
  for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
    if (it.key() == "ID") continue;
    const QVariant was = read.value(it.key());
    // Nullness is compared before the values, so NULL changed to 0 counts as an edit while NULL
    // left as NULL does not. A new rule takes every column except ID, which is bound separately
    // below.
    if (nuovo || was.isNull() != it.value().isNull() || (!was.isNull() && was != it.value())) cols << it.key();
  }
  // An edited rule with no real change stops here, before any work is opened or any row checked.
  if (!nuovo && cols.isEmpty()) return;
  plat::CheckedWrite work(conn, q.transaction());
  QVariant id = shown.value("ID");
  plat::DbQuery s(&conn, q.transaction());
  if (nuovo) {
    // The common list's own numbering, asked of its database.
    QSqlQuery g(conn.db());
    // RDB$DATABASE holds a single row, so the generator advances exactly once. Generators stand
    // outside transactions: if the insert then fails, the number is lost and leaves a gap, which
    // does no harm.
    if (!g.exec("SELECT GEN_ID(GEN_FITO_COLTURA_ID, 1) FROM RDB$DATABASE") || !g.next())
      throw plat::DbError(g.lastError().text());
    id = g.value(0).toInt();
    s.setSQL("INSERT INTO FITO_COLTURA (ID, " + cols.join(", ") + ") VALUES (:ID, :" + cols.join(", :") + ")");
  } else {
    // Has to come before the UPDATE, whose WHERE looks at the ID alone and would overwrite another
    // user's change without noticing. The whole map of values read is passed, not just the edited
    // columns.
    plat::CheckRowUnchanged(conn, table, "ID", id, QVariant(), read);
    QStringList sets;
    for (const QString& c : cols) sets << c + " = :" + c;
    s.setSQL("UPDATE FITO_COLTURA SET " + sets.join(", ") + " WHERE ID = :ID");
  }
  // Each parameter bears the name of its column, so this loop serves the INSERT and the UPDATE
  // alike.
  for (const QString& c : cols) s.ParamByName(c).setValue(shown.value(c));
  s.ParamByName("ID").setValue(id);
  s.ExecSQL();
  // The row can still disappear between the check and the UPDATE. No row affected is then reported
  // as a deletion, and the exception leaves before the commit.
  if (!nuovo && s.RowsAffected() != 1) throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
  work.commit();
  // The data set learns its new identifier only after the commit, so a failed write does not leave
  // it showing the number of a rule that was never stored.
  if (nuovo) q.FieldByName("ID").setValue(id);
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {ProductTable().described(), RuleTable().described()}; }

void Assign(ProductRow& row, const QVariantMap& byColumn) { ProductTable().assign(row, byColumn); }
void Assign(RuleRow& row, const QVariantMap& byColumn) { RuleTable().assign(row, byColumn); }

void Write(ProductRow& row, const QVariantMap* read) { rowtable::WriteKeyedAsRead(ProductTable(), row, read); }

void Write(RuleRow& row, const QVariantMap* read) { rowtable::WriteKeyedAsRead(RuleTable(), row, read); }

// A new product or rule takes the generator's next number.
void OwnProducts(plat::DbQuery& q) {
  q.setUpdateTable(ProductTable().name());
  rowtable::OwnKeyedAsRead(q, ProductTable());
}

void OwnRules(plat::DbQuery& q) {
  q.setUpdateTable(RuleTable().name());
  rowtable::OwnKeyedAsRead(q, RuleTable());
}

void OwnCommonRules(plat::DbQuery& q) {
  q.setUpdateTable(RuleTable().name());
  q.setOwnerWrites(true);
  // The writer holds a reference to q and is kept by q itself, so the data set must stay where it
  // is for as long as it can post.
  q.setOwnerWriter([&q] { WriteCommonRule(q); });
}

// The row is a copy and its id is cleared, so a row that already carries an identifier is still
// stored as a new one. Nothing is committed here: the caller does that, as CopiaFitoDaComune does
// once for product and rule.
int Insert(ProductRow row) {
  row.id = 0;
  ProductTable().insert(row);
  return row.id;
}

int Insert(RuleRow row) {
  row.id = 0;
  RuleTable().insert(row);
  return row.id;
}

// Unlike the inserts, this opens and commits its own work. The cost is checked first, so a refused
// value never reaches the statement.
int SetCost(int id, double costo) {
  const auto& t = ProductTable();
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), t.name(), "COSTO", costo, "Costo");
  AtomicWork work;
  // The condition is appended to the text setSql builds, hence its leading AND. The count returned
  // lets the caller see that an id matched nothing, as 0.
  const int n = rowtable::Exec({}, t.setSql({"COSTO"}, " AND ID = :ID"), {{"COSTO", costo}, {"ID", id}});
  work.commit();
  return n;
}

ColumnSetter::ColumnSetter(const QStringList& columns) : columns_(columns), up_(ProductTable(), columns) {}

// Expects one value per column, in the constructor's order. For columns COSTO and ALIVA with
// values 12.5 and 4 on product 7, the statement receives 12.5, 4, 7: the id goes last, so a
// missing value would shift it into a column's place.
int ColumnSetter::set(int id, const QVariantList& values) {
  plat::DbConnection& conn = rowtable::detail::ConnectionOf({});
  for (qsizetype i = 0; i < columns_.size(); ++i)
    rowtable::detail::Check(conn, ProductTable().name(), columns_[i], values.value(i), {});
  return up_.update(QVariantList(values) << id);
}

// Alerts are tied to the product's row id, not to its registration number, so the ids have to be
// read while the product rows still exist.
int RemoveProduct(int nreg) {
  // Its alerts go with it: left, the alert list would warn of a product no longer there.
  for (const ProductRow& p : ProductTable().read(" AND NUMERO_REGISTRAZIONE = :NREG", {{"NREG", nreg}}))
    alertrows::RemoveOfRecord(ProductTable().name(), p.id);
  // Alerts are not counted: one product with three rules returns 4.
  return RuleTable().remove(" AND FITO_NREG = :NREG", {{"NREG", nreg}}) +
         ProductTable().remove(" AND NUMERO_REGISTRAZIONE = :NREG", {{"NREG", nreg}});
}

// Matches the account's own crop type, and leaves the product in place even when its last rule
// goes.
int RemoveRule(int nreg, int tipoColtura) {
  return RuleTable().remove(" AND FITO_NREG = :NREG AND TIPO_COLTURA = :TC", {{"NREG", nreg}, {"TC", tipoColtura}});
}

void CopyTo(const rowtable::On& on, int id, const QVariantMap& product) {
  CopyIn<ProductRow>(ProductTable(), on, id, product);
}

void CopyRuleTo(const rowtable::On& on, int id, const QVariantMap& rule) { CopyIn<RuleRow>(RuleTable(), on, id, rule); }

}  // namespace fitofarmacirows
