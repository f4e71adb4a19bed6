#include "RegistryRows.h"

#include "AtomicWork.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"

namespace regrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

#define KEY(R) rowtable::Column<R>("ID", &R::id, Kind::Integer)
#define COL(R, n, k) rowtable::Column<R>(#n, &R::n, Kind::k)
#define TXT(R, n, label) rowtable::Column<R>(#n, &R::n, Kind::Text, label)

const Table<OperatoreRow>& Operatori() {
  using R = OperatoreRow;
  static const Table<R> t(
      "OPERATORI", KEY(R),
      {COL(R, AZIENDA, Integer), COL(R, STABILIMENTO, Integer), TXT(R, COGNOME, "Cognome"), TXT(R, NOME, "Nome"),
       TXT(R, TIPO_OPERATORE, "Tipo Operatore"), TXT(R, MANSIONE, "Mansione"), TXT(R, LIVELLO, "Livello"),
       COL(R, FORNITORE, Integer), TXT(R, INDIRIZZO, "Indirizzo"), TXT(R, CAP, "CAP"),
       TXT(R, LOCALITA, "Località"), TXT(R, PROVINCIA, "Provincia"), TXT(R, TELEFONO, "Telefono"),
       TXT(R, EMAIL, "Email"), TXT(R, CODICE_FISCALE, "Codice Fiscale"), TXT(R, BANCA, "Banca"),
       TXT(R, FILIALE, "Filiale"), TXT(R, IBAN, "IBAN"), COL(R, DATA_NASCITA, Date),
       TXT(R, PAESE_NASCITA, "Paese di nascita"), TXT(R, LOCALITA_NASCITA, "Località di nascita"),
       TXT(R, PROVINCIA_NASCITA, "Provincia di nascita"), COL(R, DATA_ASS_CONTRATTO, Date),
       COL(R, DATA_SCAD_ASS_CONTRATTO, Date), COL(R, DATA_FINE_RAPPORTO, Date), TXT(R, PATENTI, "Patenti"),
       TXT(R, N_PATENTINO_FITO, "N. Patentino"), COL(R, DATA_PATENTINO_FITO, Date),
       COL(R, DATA_SCAD_PAT_FITO, Date), COL(R, COSTO_ORA, Number), COL(R, RETRIBUZIONE_ORA, Number),
       COL(R, PREZZO_ORA, Number), COL(R, LUN, Time), COL(R, MAR, Time), COL(R, MER, Time), COL(R, GIO, Time),
       COL(R, VEN, Time), COL(R, SAB, Time), COL(R, DOM, Time), TXT(R, NOTE, "Note"), COL(R, FORMATO_FILE, Text),
       COL(R, ID_UTENTE_ACC_APP, Integer)});
  return t;
}

const Table<AttrezzaturaRow>& Attrezzature() {
  using R = AttrezzaturaRow;
  static const Table<R> t(
      "ATTREZZATURE", KEY(R),
      {COL(R, AZIENDA, Integer), TXT(R, CODICE, "Codice"), TXT(R, DESCRIZIONE, "Descrizione"),
       TXT(R, TIPO_ATTREZZATURA, "Tipo di Attrezzatura"), TXT(R, MARCA, "Marca"), TXT(R, MODELLO, "Modello"),
       TXT(R, MATRICOLA, "Matricola"), TXT(R, TARGA, "Targa"), TXT(R, TIPO_POSSESSO, "Tipo Possesso"),
       COL(R, CONCESSO_IN_USO_A, Integer), COL(R, FORNITORE, Integer), COL(R, DATA_ACQUISTO, Date),
       COL(R, PREZZO_ACQUISTO, Number), COL(R, DATA_IMMATRICOLAZIONE, Date), COL(R, DATA_SCADENZA_GARANZIA, Date),
       COL(R, DATA_VENDITA, Date), COL(R, PREZZO_VENDITA, Number), COL(R, DATA_ULTIMA_REV, Date),
       COL(R, PERIODICITA_REV, Integer), COL(R, DATA_PROSSIMA_REV, Date), TXT(R, N_ATTESTATO_REV, "N. Attestato"),
       TXT(R, CERTIFICATORE_REV, "Certificatore"), COL(R, DATA_SCAD_BOLLO, Date), COL(R, IMPORTO_BOLLO, Number),
       COL(R, DATA_SCAD_ASS, Date), COL(R, IMPORTO_ASS, Number), COL(R, ORE_KM_ACQ, Integer),
       COL(R, ORE_KM_ORA, Integer), COL(R, ORE_KM_ULTIMA_MAN, Integer), COL(R, INTERVALLO_MAN, Integer),
       COL(R, DATA_ULTIMA_MAN, Date), COL(R, CAPACITA_LT, Number), COL(R, VOLUME_ACQUA_LT_HA, Number),
       COL(R, PERC_CORREZIONE_FITO, Number), COL(R, MINUTI_PREPARAZIONE, Integer), COL(R, VELOCITA, Number),
       COL(R, SOGG_A_TRATTRICE, Text), TXT(R, TIPO_LAVORAZIONE, "Tipo Lavorazione"), COL(R, COSTO_ORA, Number),
       COL(R, PREZZO_ORA, Number), TXT(R, NOTE, "Note"), COL(R, FORMATO_FILE, Text), COL(R, FORMATO_FILE2, Text),
       TXT(R, USER_40, "Utente"), TXT(R, PWD_40, "Password")});
  return t;
}

const Table<CliForRow>& CliFor() {
  using R = CliForRow;
  static const Table<R> t(
      "ANACLIFOR", KEY(R),
      {TXT(R, CODICE, "Codice"), TXT(R, DENOMINAZIONE, "Denominazione"), TXT(R, NOME_BREVE, "Nome Breve"),
       TXT(R, TIPO, "Tipo"), TXT(R, INDIRIZZO, "Indirizzo"), TXT(R, CAP, "CAP"), TXT(R, LOCALITA, "Località"),
       TXT(R, PROVINCIA, "Provincia"), TXT(R, PARTITA_IVA, "Partita IVA"), TXT(R, CODICE_FISCALE, "Codice Fiscale"),
       COL(R, ATTIVO, Text), TXT(R, DENOMINAZIONE_DD, "Denominazione destinazione"),
       TXT(R, INDIRIZZO_DD, "Indirizzo destinazione"), TXT(R, CAP_DD, "CAP destinazione"),
       TXT(R, LOCALITA_DD, "Località destinazione"), TXT(R, PROVINCIA_DD, "Provincia destinazione"),
       TXT(R, REFERENTE, "Referente"), TXT(R, TELEFONO, "Telefono"), TXT(R, CELL, "Cellulare"),
       TXT(R, EMAIL, "Email"), TXT(R, PEC, "PEC"), TXT(R, CODICE_SDI, "Codice SDI"), TXT(R, NOTE, "Note"),
       COL(R, PAGAMENTO, Integer), TXT(R, BANCA, "Banca"), TXT(R, FILIALE, "Filiale"), TXT(R, IBAN, "IBAN"),
       COL(R, PERC_SCONTO, Number), TXT(R, NAZIONE, "Nazione")});
  return t;
}

// The table's columns the connected database has: one not yet upgraded
// lacks those the upgrade adds.
template <class Row>
QStringList Present(const Table<Row>& t) {
  const QStringList& have = MDBData->FDConnection.tableColumns(t.name());
  QStringList out;
  for (const QString& c : t.names())
    if (have.contains(c)) out << c;
  return out;
}

QVariantMap Only(const QVariantMap& values, const QStringList& columns) {
  QVariantMap out;
  for (const QString& c : columns) out.insert(c, values.value(c));
  return out;
}

template <class Row>
void InsertRow(const Table<Row>& t, Row& row, const char* generator) {
  t.check(row);
  AtomicWork work;
  Row written = row;
  if (Table<Row>::isNew(written.id)) written.id = rowtable::detail::NextId({}, generator);
  const QStringList cols = Present(t);
  rowtable::Exec({},
                 "INSERT INTO " + t.name() + " (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, :" +
                     cols.join(", :") + ")",
                 Only(t.values(written), cols));
  work.commit();
  row.id = written.id;
}

template <class Row>
void UpdateRow(const Table<Row>& t, const Row& row, const QVariantMap& read) {
  t.check(row);
  AtomicWork work;
  edited::Unchanged(t.name(), row.id.toInt(), read);
  QStringList cols = Present(t);
  cols.removeAll("ID");
  const QString sql = t.setSql(cols, " AND ID = :ID");
  if (rowtable::Exec({}, sql, Only(t.values(row), cols << "ID")) != 1)
    throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
  work.commit();
}

// The data set keeps the edits; its post hands the row over here.
template <class Row>
void OwnBy(plat::DbQuery& q, const Table<Row>& t, const char* generator) {
  q.setOwnerWrites(true);
  q.setOwnerWriter([&q, &t, generator] {
    Row r;
    if (q.state() == plat::DbQuery::dsInsert) {
      t.assign(r, edited::Shown(q, t.name()));
      InsertRow(t, r, generator);
      q.FieldByName("ID").setValue(r.id);
      return;
    }
    // A column the data set does not select keeps its stored value.
    t.assign(r, edited::Stored(t.name(), q.FieldByName("ID").asInteger()));
    t.assign(r, edited::Shown(q, t.name()));
    UpdateRow(t, r, edited::Read(q, t.name()));
  });
}

}  // namespace

std::vector<rowtable::Described> Tables() {
  return {Operatori().described(), Attrezzature().described(), CliFor().described()};
}

void OwnOperatori(plat::DbQuery& q) { OwnBy(q, Operatori(), "GEN_OPERATORI_ID"); }
void OwnAttrezzature(plat::DbQuery& q) { OwnBy(q, Attrezzature(), "GEN_ATTREZZATURE_ID"); }
void OwnCliFor(plat::DbQuery& q) { OwnBy(q, CliFor(), "GEN_ANACLIFOR_ID"); }

int RemoveOperatore(int id) { return Operatori().remove(" AND ID = :ID", {{"ID", id}}); }
int RemoveAttrezzatura(int id) { return Attrezzature().remove(" AND ID = :ID", {{"ID", id}}); }
int RemoveCliFor(int id) { return CliFor().remove(" AND ID = :ID", {{"ID", id}}); }

}  // namespace regrows
