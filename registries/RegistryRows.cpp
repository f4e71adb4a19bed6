#include "RegistryRows.h"

#include <QByteArray>

#include "AtomicWork.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "RowColumns.h"

namespace registryrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<OperatoreRow>& Operatori() {
  using R = OperatoreRow;
  static const Table<R> t(
      "OPERATORI", ROW_KEY(R),
      {ROW_COL(R, AZIENDA, Integer), ROW_COL(R, STABILIMENTO, Integer), ROW_TXT(R, COGNOME, "Cognome"),
       ROW_TXT(R, NOME, "Nome"), ROW_TXT(R, TIPO_OPERATORE, "Tipo Operatore"), ROW_TXT(R, MANSIONE, "Mansione"),
       ROW_TXT(R, LIVELLO, "Livello"), ROW_COL(R, FORNITORE, Integer), ROW_TXT(R, INDIRIZZO, "Indirizzo"),
       ROW_TXT(R, CAP, "CAP"), ROW_TXT(R, LOCALITA, "Località"), ROW_TXT(R, PROVINCIA, "Provincia"),
       ROW_TXT(R, TELEFONO, "Telefono"), ROW_TXT(R, EMAIL, "Email"), ROW_TXT(R, CODICE_FISCALE, "Codice Fiscale"),
       ROW_TXT(R, BANCA, "Banca"), ROW_TXT(R, FILIALE, "Filiale"), ROW_TXT(R, IBAN, "IBAN"),
       ROW_COL(R, DATA_NASCITA, Date), ROW_TXT(R, PAESE_NASCITA, "Paese di nascita"),
       ROW_TXT(R, LOCALITA_NASCITA, "Località di nascita"), ROW_TXT(R, PROVINCIA_NASCITA, "Provincia di nascita"),
       ROW_COL(R, DATA_ASS_CONTRATTO, Date), ROW_COL(R, DATA_SCAD_ASS_CONTRATTO, Date),
       ROW_COL(R, DATA_FINE_RAPPORTO, Date), ROW_TXT(R, PATENTI, "Patenti"),
       ROW_TXT(R, N_PATENTINO_FITO, "N. Patentino"), ROW_COL(R, DATA_PATENTINO_FITO, Date),
       ROW_COL(R, DATA_SCAD_PAT_FITO, Date), ROW_COL(R, COSTO_ORA, Number), ROW_COL(R, RETRIBUZIONE_ORA, Number),
       ROW_COL(R, PREZZO_ORA, Number), ROW_COL(R, LUN, Time), ROW_COL(R, MAR, Time), ROW_COL(R, MER, Time),
       ROW_COL(R, GIO, Time), ROW_COL(R, VEN, Time), ROW_COL(R, SAB, Time), ROW_COL(R, DOM, Time),
       ROW_TXT(R, NOTE, "Note"), ROW_COL(R, FORMATO_FILE, Text), ROW_COL(R, ID_UTENTE_ACC_APP, Integer)});
  return t;
}

const Table<AttrezzaturaRow>& Attrezzature() {
  using R = AttrezzaturaRow;
  static const Table<R> t(
      "ATTREZZATURE", ROW_KEY(R),
      {ROW_COL(R, AZIENDA, Integer), ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, DESCRIZIONE, "Descrizione"),
       ROW_TXT(R, TIPO_ATTREZZATURA, "Tipo di Attrezzatura"), ROW_TXT(R, MARCA, "Marca"),
       ROW_TXT(R, MODELLO, "Modello"), ROW_TXT(R, MATRICOLA, "Matricola"), ROW_TXT(R, TARGA, "Targa"),
       ROW_TXT(R, TIPO_POSSESSO, "Tipo Possesso"), ROW_COL(R, CONCESSO_IN_USO_A, Integer),
       ROW_COL(R, FORNITORE, Integer), ROW_COL(R, DATA_ACQUISTO, Date), ROW_COL(R, PREZZO_ACQUISTO, Number),
       ROW_COL(R, DATA_IMMATRICOLAZIONE, Date), ROW_COL(R, DATA_SCADENZA_GARANZIA, Date),
       ROW_COL(R, DATA_VENDITA, Date), ROW_COL(R, PREZZO_VENDITA, Number), ROW_COL(R, DATA_ULTIMA_REV, Date),
       ROW_COL(R, PERIODICITA_REV, Integer), ROW_COL(R, DATA_PROSSIMA_REV, Date),
       ROW_TXT(R, N_ATTESTATO_REV, "N. Attestato"), ROW_TXT(R, CERTIFICATORE_REV, "Certificatore"),
       ROW_COL(R, DATA_SCAD_BOLLO, Date), ROW_COL(R, IMPORTO_BOLLO, Number), ROW_COL(R, DATA_SCAD_ASS, Date),
       ROW_COL(R, IMPORTO_ASS, Number), ROW_COL(R, ORE_KM_ACQ, Integer), ROW_COL(R, ORE_KM_ORA, Integer),
       ROW_COL(R, ORE_KM_ULTIMA_MAN, Integer), ROW_COL(R, INTERVALLO_MAN, Integer), ROW_COL(R, DATA_ULTIMA_MAN, Date),
       ROW_COL(R, CAPACITA_LT, Number), ROW_COL(R, VOLUME_ACQUA_LT_HA, Number),
       ROW_COL(R, PERC_CORREZIONE_FITO, Number), ROW_COL(R, MINUTI_PREPARAZIONE, Integer), ROW_COL(R, VELOCITA, Number),
       ROW_COL(R, SOGG_A_TRATTRICE, Text), ROW_TXT(R, TIPO_LAVORAZIONE, "Tipo Lavorazione"),
       ROW_COL(R, COSTO_ORA, Number), ROW_COL(R, PREZZO_ORA, Number), ROW_TXT(R, NOTE, "Note"),
       ROW_COL(R, FORMATO_FILE, Text), ROW_COL(R, FORMATO_FILE2, Text), ROW_TXT(R, USER_40, "Utente"),
       ROW_TXT(R, PWD_40, "Password")});
  return t;
}

const Table<CliForRow>& CliFor() {
  using R = CliForRow;
  static const Table<R> t(
      "ANACLIFOR", ROW_KEY(R),
      {ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, DENOMINAZIONE, "Denominazione"), ROW_TXT(R, NOME_BREVE, "Nome Breve"),
       ROW_TXT(R, TIPO, "Tipo"), ROW_TXT(R, INDIRIZZO, "Indirizzo"), ROW_TXT(R, CAP, "CAP"),
       ROW_TXT(R, LOCALITA, "Località"), ROW_TXT(R, PROVINCIA, "Provincia"), ROW_TXT(R, PARTITA_IVA, "Partita IVA"),
       ROW_TXT(R, CODICE_FISCALE, "Codice Fiscale"), ROW_COL(R, ATTIVO, Text),
       ROW_TXT(R, DENOMINAZIONE_DD, "Denominazione destinazione"), ROW_TXT(R, INDIRIZZO_DD, "Indirizzo destinazione"),
       ROW_TXT(R, CAP_DD, "CAP destinazione"), ROW_TXT(R, LOCALITA_DD, "Località destinazione"),
       ROW_TXT(R, PROVINCIA_DD, "Provincia destinazione"), ROW_TXT(R, REFERENTE, "Referente"),
       ROW_TXT(R, TELEFONO, "Telefono"), ROW_TXT(R, CELL, "Cellulare"), ROW_TXT(R, EMAIL, "Email"),
       ROW_TXT(R, PEC, "PEC"), ROW_TXT(R, CODICE_SDI, "Codice SDI"), ROW_TXT(R, NOTE, "Note"),
       ROW_COL(R, PAGAMENTO, Integer), ROW_TXT(R, BANCA, "Banca"), ROW_TXT(R, FILIALE, "Filiale"),
       ROW_TXT(R, IBAN, "IBAN"), ROW_COL(R, PERC_SCONTO, Number), ROW_TXT(R, NAZIONE, "Nazione")});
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
  QByteArray present;
  for (const QString& c : t.names()) present += cols.contains(c) ? '1' : '0';
  rowtable::Exec({}, t.insertSql(present), Only(t.values(written), cols));
  work.commit();
  row.id = written.id;
}

template <class Row>
void UpdateRow(const Table<Row>& t, const Row& row, const QVariantMap& read) {
  t.check(row);
  AtomicWork work;
  editedrows::Unchanged(t.name(), row.id.toInt(), read);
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
      t.assign(r, editedrows::Shown(q, t.name()));
      InsertRow(t, r, generator);
      q.FieldByName("ID").setValue(r.id);
      return;
    }
    // A column the data set does not select keeps its stored value.
    t.assign(r, editedrows::Stored(t.name(), q.FieldByName("ID").asInteger()));
    t.assign(r, editedrows::Shown(q, t.name()));
    UpdateRow(t, r, editedrows::Read(q, t.name()));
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

}  // namespace registryrows
