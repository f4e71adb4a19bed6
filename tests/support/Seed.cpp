/*
 * Inserts test records, one table row per call, and hands back the row's ID. Each Add overload
 * maps a struct's fields to the columns of one table through a chain on Row, which gathers column
 * and value pairs and turns them into a single INSERT when add() runs. Columns without a field in
 * the struct come in through its map, more. The returned ID can then fill a field of rows added
 * later, so parents go in before the rows that name them. A statement the database refuses ends in
 * a plat::DbError.
 */
#include "Seed.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <utility>
#include <vector>

namespace seed {

namespace {

// Columns to write: a value that is not valid (a V left as it was) is left
// out, so the column keeps the database's default.
class Row {
 public:
  // An id of 0 means that the database picks the number: ID is then left out of the INSERT and its
  // value is learnt from RETURNING. Any other id is written as it is.
  Row(QString table, int id) : table_(std::move(table)) {
    if (id != 0) set("ID", id);
  }
  // Only an invalid QVariant is skipped; an empty string, a zero or false is valid and gets
  // written. Nothing looks for a column set before, so naming one twice would list it twice in the
  // INSERT.
  Row& set(const char* column, const QVariant& v) {
    if (v.isValid()) cols_.emplace_back(QString::fromLatin1(column), v);
    return *this;
  }
  // Taking an int makes the value always valid, so ACCOUNT is written even when it is 0, unlike
  // the id in the constructor.
  Row& account(int a) { return set("ACCOUNT", a); }
  // Entries of more are appended without the validity test of set(), so an invalid QVariant there
  // is bound as NULL instead of leaving the column to its default. Its keys must not repeat a
  // column already set.
  int add(plat::DbConnection& c, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) cols_.emplace_back(it.key(), it.value());
    QStringList names, marks;
    for (const auto& [n, v] : cols_) {
      names << n;
      marks << "?";
    }
    // A Row for LUOGO with ID, ACCOUNT and NOME gives "INSERT INTO LUOGO (ID, ACCOUNT, NOME)
    // VALUES (?, ?, ?) RETURNING ID". Table and column names can't be bound as parameters, so they
    // go into the text unquoted and must be plain identifiers.
    const QString sql = "INSERT INTO " + table_ + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") +
                        ") RETURNING ID";
    QSqlQuery q(c.db());
    if (!q.prepare(sql)) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
    // The marks are bound by position, so this must walk cols_ in the same order as the loop that
    // built the names.
    for (int i = 0; i < int(cols_.size()); ++i) q.bindValue(i, cols_[i].second);
    if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
    // RETURNING makes the INSERT yield a row, which has to be fetched before its value can be
    // read; 0 means that no row came back.
    return q.next() ? q.value(0).toInt() : 0;
  }

 private:
  QString table_;
  std::vector<std::pair<QString, QVariant>> cols_;
};

}  // namespace

int Add(plat::DbConnection& c, const Company& r) {
  // The chain works on a temporary Row that lives until the end of this statement, so add() has to
  // close the same expression; a reference kept from set() would dangle.
  return Row("AZIENDA", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("NOME", r.name)
      .set("NOME_BREVE", r.shortName)
      .set("TIPO_AZIENDA", r.kind)
      .set("COLORE", r.colour)
      .set("ID_UTENTE_ACC_APP", r.appUser)
      .set("PARTITA_IVA", r.vat)
      .set("CODICE_FISCALE", r.taxCode)
      .set("EMAIL", r.email)
      .add(c, r.more);
}

// An empty short name is replaced by the first 16 characters of the name: "Podere San Martino"
// gives "Podere San Marti", while a shorter name is taken whole. NOME_BREVE is therefore written
// in either case.
int Add(plat::DbConnection& c, const Place& r) {
  return Row("LUOGO", r.id)
      .account(r.account)
      .set("NOME", r.name)
      .set("NOME_BREVE", r.shortName.isEmpty() ? r.name.left(16) : r.shortName)
      .set("CODICE", r.code)
      .set("LAT", r.lat)
      .set("LNG", r.lng)
      .set("LOCALITA", r.town)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Estate& r) {
  return Row("PODERE", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("NOME", r.name)
      .set("AZIENDA", r.company)
      .set("LUOGO", r.place)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Plot& r) {
  return Row("APPEZZAMENTO", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("NOME", r.name)
      .set("AZIENDA", r.company)
      .set("PODERE", r.estate)
      .set("LUOGO", r.place)
      .set("TIPO_COLTURA", r.cropType)
      .set("VARIETA_COLTURA", r.variety)
      .set("SUPERFICIE_VITATA", r.area)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const CropType& r) {
  return Row("TIPO_COLTURA", r.id)
      .account(r.account)
      .set("NOME", r.name)
      .set("TRATTAMENTI", r.treatments)
      .set("ID_TIPO_COLTURA_COMUNE", r.common)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Variety& r) {
  return Row("VARIETA_COLTURA", r.id)
      .account(r.account)
      .set("NOME_VARIETA", r.name)
      .set("TIPO_COLTURA", r.cropType)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Product& r) {
  return Row("FITOFARMACI", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("DESCRIZIONE", r.name)
      .set("NUMERO_REGISTRAZIONE", r.registration)
      .set("UM_FITO", r.unit)
      .set("COSTO", r.cost)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Fertiliser& r) {
  return Row("FERTILIZZANTI", r.id)
      .account(r.account)
      .set("DESCRIZIONE", r.name)
      .set("UM", r.unit)
      .set("COSTO", r.cost)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Operator& r) {
  return Row("OPERATORI", r.id)
      .account(r.account)
      .set("AZIENDA", r.company)
      .set("COGNOME", r.surname)
      .set("NOME", r.name)
      .set("TIPO_OPERATORE", r.kind)
      .set("ID_UTENTE_ACC_APP", r.appUser)
      .set("COSTO_ORA", r.costPerHour)
      .set("RETRIBUZIONE_ORA", r.payPerHour)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const WorkType& r) {
  return Row("TIPOLAVO", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("NOME", r.name)
      .set("TIPO_LAVORAZIONE", r.kind)
      .set("SOGG_A_TRATTRICE", r.tractor)
      .set("PREZZO_ORA", r.pricePerHour)
      .set("PREZZO_HA", r.pricePerHa)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Party& r) {
  return Row("ANACLIFOR", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("DENOMINAZIONE", r.name)
      .set("TIPO", r.kind)
      .set("NOME_BREVE", r.shortName)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Equipment& r) {
  return Row("ATTREZZATURE", r.id)
      .account(r.account)
      .set("AZIENDA", r.company)
      .set("CODICE", r.code)
      .set("DESCRIZIONE", r.name)
      .set("TIPO_ATTREZZATURA", r.kind)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const TreatmentType& r) {
  return Row("TIPO_TRATTAMENTO", r.id).account(r.account).set("NOME", r.name).add(c, r.more);
}

int Add(plat::DbConnection& c, const Article& r) {
  return Row("ARTICOLI", r.id)
      .account(r.account)
      .set("CODICE", r.code)
      .set("DESCRIZIONE", r.name)
      .set("UM", r.unit)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Device& r) {
  return Row("HARDWARE", r.id)
      .account(r.account)
      .set("AZIENDA", r.company)
      .set("CODICE", r.code)
      .set("TIPO_HDW", r.kind)
      .set("DESCRIZIONE", r.name)
      .set("LUOGO", r.place)
      .add(c, r.more);
}

// ACCOUNT goes through set() directly, not through the int parameter of account(). PASSWD is
// stored just as given, so the caller must supply it in the form the column is to hold.
int Add(plat::DbConnection& c, const User& r) {
  return Row("UTENTE", r.id)
      .set("ACCOUNT", r.account)
      .set("NOME", r.name)
      .set("EMAIL", r.email)
      .set("TIPO_UTENTE", r.kind)
      .set("AZIENDA", r.company)
      .set("PASSWD", r.password)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Permission& r) {
  return Row("PERMESSO", r.id)
      .account(r.account)
      .set("UTENTE", r.user)
      .set("ATTIVO", r.active)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const AlertType& r) {
  // The test's type stands in for the system's one the upgrade gave the account.
  if (r.id != 0) {
    // The old row has to go first, or the INSERT below would meet the same account and ID. Both
    // are matched, so another account's type with that ID stays. Finding nothing to delete is no
    // error. With id 0 there is no number to clash with, and this step is skipped.
    QSqlQuery q(c.db());
    q.prepare("DELETE FROM TIPO_ALERT WHERE ACCOUNT = ? AND ID = ?");
    q.addBindValue(r.account);
    q.addBindValue(r.id);
    if (!q.exec()) throw plat::DbError(q.lastError().databaseText());
  }
  return Row("TIPO_ALERT", r.id)
      .account(r.account)
      .set("NOME", r.name)
      .set("TABELLA", r.table)
      .set("GG_PRIMA", r.daysBefore)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Payment& r) {
  return Row("PAGAMENTI", r.id)
      .account(r.account)
      .set("DESCRIZIONE", r.name)
      .set("NRATE", r.instalments)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Reason& r) {
  return Row("CAUSALI", r.id).account(r.account).set("DESCRIZIONE", r.name).add(c, r.more);
}

int Add(plat::DbConnection& c, const Disciplinare& r) {
  return Row("DISCIPLINARE", r.id)
      .account(r.account)
      .set("NOME", r.name)
      .set("TIPO_COLTURA", r.cropType)
      .set("VARIETA_COLTURA", r.variety)
      .set("ANNO_DISCIPLINARE", r.year)
      .set("RESA_QLI_HA_ANNO", r.yield)
      .set("EURO_QLE", r.price)
      .add(c, r.more);
}

// The rule takes a registration, as Product does, and not the ID that adding a product returns.
int Add(plat::DbConnection& c, const ProductRule& r) {
  return Row("FITO_COLTURA", r.id)
      .account(r.account)
      .set("FITO_NREG", r.registration)
      .set("TIPO_COLTURA", r.cropType)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Phase& r) {
  return Row("FASI_FENOLOGICHE", r.id)
      .account(r.account)
      .set("TIPO_COLTURA", r.cropType)
      .set("ORDINAMENTO", r.order)
      .set("NOME", r.name)
      .set("DA_GG_MESE", r.from)
      .set("A_GG_MESE", r.to)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Adversity& r) {
  return Row("AVVERSITA", r.id)
      .account(r.account)
      .set("TIPO_COLTURA", r.cropType)
      .set("NOME", r.name)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Option& r) {
  return Row("OPZIONI", r.id)
      .account(r.account)
      .set("PARAM_NAME", r.name)
      .set("PARAM_VALUE", r.value)
      .set("PC_NAME", r.pc)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const EventType& r) {
  return Row("TIPO_EVENTO", r.id).account(r.account).set("NOME", r.name).set("COLOR", r.colour).add(c, r.more);
}

int Add(plat::DbConnection& c, const Event& r) {
  return Row("EVENTO", r.id)
      .account(r.account)
      .set("UTENTE", r.user)
      .set("TIPO_EVENTO", r.type)
      .set("LUOGO", r.place)
      .set("DATA_EVENTO", r.at)
      .set("TIPO_LAVORAZIONE", r.work)
      .set("QUANTITA", r.quantity)
      .set("MOLTIPLICATORE", r.multiplier)
      .set("DATA_ELIMINAZIONE", r.deleted)
      .set("LAT", r.lat)
      .set("NOTE", r.note)
      .set("DATA_LAVORAZIONE", r.workDay)
      .set("FITOFARMACO", r.product)
      .set("FERTILIZZANTE", r.fertiliser)
      .set("TRATTAMENTO_PROGRAMMATO", r.planned)
      .add(c, r.more);
}

// The struct holds two row values: row goes to NF_LUOGO and plotRow to NF_APPEZZAMENTO, so
// swapping them would still insert without a complaint from this code.
int Add(plat::DbConnection& c, const RowPiece& r) {
  return Row("SUBFILARE", r.id)
      .account(r.account)
      .set("AZIENDA", r.company)
      .set("LUOGO", r.place)
      .set("PODERE", r.estate)
      .set("APPEZZAMENTO", r.plot)
      .set("NF_LUOGO", r.row)
      .set("NF_APPEZZAMENTO", r.plotRow)
      .set("SUB", r.sub)
      .set("CODICE", r.code)
      .set("NOME", r.name)
      .set("MASTER", r.master)
      .set("TIPO_COLTURA", r.cropType)
      .set("LUNGHEZZA", r.length)
      .set("AREA", r.area)
      .add(c, r.more);
}

// The owner is given as a table name plus a record ID, so the two fields have to be set together,
// and the owner added first if its ID comes from the database.
int Add(plat::DbConnection& c, const Attachment& r) {
  return Row("DOCUMENTI", r.id)
      .account(r.account)
      .set("AZIENDA", r.company)
      .set("FROM_TABLE", r.table)
      .set("FROM_ID", r.record)
      .set("TIPO_DOCUMENTO", r.kind)
      .set("FORMATO_FILE", r.format)
      .add(c, r.more);
}

int Add(plat::DbConnection& c, const Series& r) {
  return Row("DATA_SERIES", r.id).account(r.account).set("NOME", r.name).set("UDM", r.unit).add(c, r.more);
}

// Can be called again for the same account: one that exists is left untouched and its ID returned,
// in which case code, name and more are ignored. The row is the account itself, hence no ACCOUNT
// column.
int Add(plat::DbConnection& c, const MainAccount& r) {
  QSqlQuery q(c.db());
  q.prepare("SELECT COUNT(*) FROM ACCOUNT WHERE ID = ?");
  q.bindValue(0, r.id);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText());
  if (q.next() && q.value(0).toInt() > 0) return r.id;
  return Row("ACCOUNT", r.id).set("CODICE", r.code).set("NOME", r.name).add(c, r.more);
}

// Adds to a table named at run time, with columns taken from a map instead of a struct. ACCOUNT is
// always set, so the column list is not empty even if everything in the map is dropped.
int AddColumns(plat::DbConnection& c, const QString& table, int id, int account, const QVariantMap& columns) {
  Row row(table, id);
  row.account(account);
  QVariantMap rest;
  // add() would append the map unfiltered, so nulls are dropped here to keep the defaults, and ID
  // and ACCOUNT because the parameters decide them and they would be listed twice. With id 0 and
  // account 1, {ID: 7, ACCOUNT: 2, NOME: "x"} writes just ACCOUNT 1 and NOME "x". The keys are
  // compared case-sensitively, so they must be in upper case.
  for (auto it = columns.begin(); it != columns.end(); ++it)
    if (!it.value().isNull() && it.key() != "ID" && it.key() != "ACCOUNT") rest.insert(it.key(), it.value());
  return row.add(c, rest);
}

}  // namespace seed
