#include "FitofarmaciRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace fitorows {

namespace {

using Products = rowtable::Table<ProductRow>;

const Products& ProductTable() {
  using P = ProductRow;
  static const Products t("FITOFARMACI", {"ID", &P::id},
                          {
                              {"CODICE", &P::codice, "Codice"},
                              {"NUMERO_REGISTRAZIONE", &P::numeroRegistrazione, "Numero registrazione"},
                              {"DESCRIZIONE", &P::descrizione, "Descrizione"},
                              {"PRODUTTORE", &P::produttore, "Produttore"},
                              {"PRINCIPIO_ATTIVO", &P::principioAttivo, "Principio attivo"},
                              {"GR_PER_100G_DI_PRODOTTO", &P::grPer100g, "gr. x 100 gr Prodotto"},
                              {"GRAMMI_RAME_PER_100G_PRODOTTO", &P::grammiRame, "Rame"},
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
                              {"COSTO", &P::costo, "Costo"},
                              {"ALIVA", &P::aliva, "Iva"},
                              {"COSTO_CON_IVA", &P::costoConIva, "Costo con Iva"},
                              {"PERC_RICARICO", &P::percRicarico, "Ricarico"},
                              {"GIACENZA_INIZIALE", &P::giacenzaIniziale, "Giacenza iniziale"},
                          },
                          "GEN_FITOFARMACI_ID");
  return t;
}

// Inserted (its identifier then set) or rewritten, checked first, in the
// caller's work; read: as the editor read the stored row.
template <class Row, class Table>
void WriteIn(const Table& t, Row& row, const QVariantMap* read, const rowtable::On& on = {}) {
  t.check(row, on);
  if (Table::isNew(row.id)) {
    Row written = row;
    written.id = 0;
    t.insert(written, on);
    row.id = written.id;
    return;
  }
  if (read) edited::Unchanged(t.name(), row.id, *read);
  if (t.update(row, {}, {}, on) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
}

// The row id of on's account (a new one when 0 or gone) with the values given.
template <class Row, class Table>
void CopyIn(const Table& t, const rowtable::On& on, int id, const QVariantMap& values) {
  Row r;
  if (id > 0)
    if (std::optional<Row> stored = t.find(id, on)) r = *stored;
  t.assign(r, values);
  r.id = id > 0 && r.id == id ? id : 0;
  if (r.id == 0)
    t.insert(r, on);
  else
    t.update(r, {}, {}, on);
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {ProductTable().described()}; }

void Assign(ProductRow& row, const QVariantMap& byColumn) { ProductTable().assign(row, byColumn); }

void Write(ProductRow& row, const QVariantMap* read) {
  AtomicWork work;
  WriteIn(ProductTable(), row, read);
  work.commit();
}

void OwnProducts(plat::DbQuery& q) {
  q.setUpdateTable(ProductTable().name());
  rowtable::OwnDataSet<ProductRow>(q, ProductTable(), [](ProductRow& r, const QVariantMap* read) {
    if (!read) r.id = 0;  // a new product takes the generator's next number
    Write(r, read);
  });
}

int Insert(ProductRow row) {
  row.id = 0;
  ProductTable().insert(row);
  return row.id;
}

int SetCost(int id, double costo) {
  const auto& t = ProductTable();
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), t.name(), "COSTO", costo, "Costo");
  AtomicWork work;
  const int n = rowtable::Exec({}, t.setSql({"COSTO"}, " AND ID = :ID"), {{"COSTO", costo}, {"ID", id}});
  work.commit();
  return n;
}

ColumnSetter::ColumnSetter(const QStringList& columns) : columns_(columns), up_(ProductTable(), columns) {}

int ColumnSetter::set(int id, const QVariantList& values) {
  plat::DbConnection& conn = rowtable::detail::ConnectionOf({});
  for (qsizetype i = 0; i < columns_.size(); ++i)
    rowtable::detail::Check(conn, ProductTable().name(), columns_[i], values.value(i), {});
  return up_.update(QVariantList(values) << id);
}

int RemoveProduct(int nreg) {
  return ProductTable().remove(" AND NUMERO_REGISTRAZIONE = :NREG", {{"NREG", nreg}});
}

void CopyTo(const rowtable::On& on, int id, const QVariantMap& product) {
  CopyIn<ProductRow>(ProductTable(), on, id, product);
}

}  // namespace fitorows
