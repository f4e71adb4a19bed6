/*
 * Reads what the treatment editor and the confirmation of planned treatments need from the
 * database: estates, plots, product cards, stored rows and the texts of the choice lists. Data
 * comes by two ways: short reads go through accsql::Rows and accsql::Scalar, the others prepare a
 * DbQuery, bind its parameters, open it and step through it. The functions ending in SQL only
 * build statement text, so whoever runs one must bind its placeholders; :ACCOUNT is not bound here
 * but left to accsql. For a confirmation, the groups from Gruppi and the items from Voce are the
 * input of Confermati, which looks up what is already stored for each pair. Nothing here writes to
 * the database.
 */
#include "TreatmentData.h"

#include <QSet>
#include <QStringList>

#include "AccountSql.h"
#include "ConfermaDati.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "IdLists.h"
#include "TrattamentiRules.h"

using plat::DbQuery;

namespace tdata {

namespace {

// Pads to four digits: 12 gives "0012". Longer numbers are not cut, so 12345 stays "12345". The
// list items and the place comparison in Confermati both rely on this form.
QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }
// A null column counts as 0, so it adds nothing to a sum.
double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
// A null column gives a default-made Text instead of one built from the string a null converts to.
treatmentrows::Text testo(const QVariant& v) { return v.isNull() ? treatmentrows::Text() : treatmentrows::Text(v.toString()); }

}  // namespace

// Returns one entry for each id passed, in the same order. An id with no row in PODERE still gets
// an entry, with its place left as the type starts it.
QList<tplan::Podere> Poderi(const QList<int>& poderi, const QList<int>& appezzamentiSpuntati) {
  const QSet<int> spuntati(appezzamentiSpuntati.begin(), appezzamentiSpuntati.end());
  QList<tplan::Podere> out;
  for (int id : poderi) {
    tplan::Podere p;
    p.id = id;
    // The place is joined with LEFT JOIN, so an estate whose place is null or has no LUOGO row is
    // still found; only the place's name is then null.
    const auto luogo = accsql::Rows(
        "SELECT p.LUOGO, l.NOME_BREVE FROM PODERE p LEFT JOIN LUOGO l ON l.ACCOUNT = p.ACCOUNT AND l.ID = p.LUOGO"
        " WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID",
        {{"ID", id}});
    if (!luogo.empty()) {
      // A null place leaves p.luogo untouched, where toInt() would have turned it into 0.
      if (!luogo[0].value("LUOGO").isNull()) p.luogo = luogo[0].value("LUOGO").toInt();
      p.nomeLuogo = testo(luogo[0].value("NOME_BREVE"));
    }
    // With no plot ticked the plots are not queried at all. Otherwise all the estate's plots are
    // read and only the ticked ones kept, so a ticked plot of an estate outside the list is
    // ignored.
    if (!spuntati.isEmpty())
      for (const accsql::Row& a : accsql::Rows("SELECT ID, SUPERFICIE_VITATA, SUPERFICIE_BUFFER FROM APPEZZAMENTO"
                                               " WHERE ACCOUNT = :ACCOUNT AND PODERE = :PODERE ORDER BY ID",
                                               {{"PODERE", id}}))
        if (spuntati.contains(a.value("ID").toInt()))
          p.appezzamenti << tplan::Appezzamento{a.value("ID").toInt(), num(a.value("SUPERFICIE_VITATA")),
                                                num(a.value("SUPERFICIE_BUFFER"))};
    out << p;
  }
  return out;
}

// Counts all the plots a company has with this crop, ticked or not; with a place given, only those
// in that place.
int AppezzamentiColtura(int azienda, int coltura, std::optional<int> luogo) {
  QVariantMap params{{"AZ", azienda}, {"TC", coltura}};
  // The value is added under the same condition as the ":LU" text below, so that statement and
  // parameters always match.
  if (luogo) params["LU"] = *luogo;
  return accsql::Scalar(QString("SELECT COUNT(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                                " AND TIPO_COLTURA = :TC") + (luogo ? " AND LUOGO = :LU" : ""),
                        params)
      .toInt();
}

// Finds stored rows with the same date, crop and product. The meaning of aziendaOModello follows
// fatto: a company id for done rows, a model id for planned ones. Only done rows read PODERI_IDS;
// for planned ones a constant takes that column's name, so that both cases are read by the same
// loop.
QList<tplan::Esistente> Esistenti(bool fatto, const QDate& data, int aziendaOModello, int coltura, bool fito,
                                  int prodotto) {
  QList<tplan::Esistente> out;
  for (const accsql::Row& r : accsql::Rows(
           "SELECT ID, " + QString(fatto ? "PODERI_IDS" : "'' AS PODERI_IDS") + " FROM " +
               (fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG") + " WHERE ACCOUNT = :ACCOUNT AND DATA = :DATA AND " +
               (fatto ? "AZIENDA_ID" : "TIPO_TRATTAMENTO") + " = :CHI AND TIPO_COLTURA = :TC AND " +
               (fito ? "FITOFARMACO" : "FERTILIZZANTE") + " = :PROD",
           {{"DATA", data}, {"CHI", aziendaOModello}, {"TC", coltura}, {"PROD", prodotto}}))
    out << tplan::Esistente{r.value("ID").toInt(), r.value("PODERI_IDS").toString()};
  return out;
}

// Splits the ticked plots by company and place. Plots are not filtered by crop: coltura serves
// only to count, for each group, how many plots the company has with it in that place. The map's
// key order makes the result sorted by company, then place.
QList<tplan::Gruppo> Gruppi(const QList<int>& appezzamenti, const QList<int>& poderi, int coltura) {
  const QSet<int> spuntati(appezzamenti.begin(), appezzamenti.end());
  const QSet<int> poderiSpuntati(poderi.begin(), poderi.end());
  std::map<std::pair<int, int>, tplan::Gruppo> gruppi;
  // Nothing ticked means no groups, and saves reading every plot of the account.
  if (spuntati.isEmpty()) return {};
  for (const accsql::Row& a : accsql::Rows("SELECT ID, AZIENDA, LUOGO, PODERE, SUPERFICIE_VITATA, SUPERFICIE_BUFFER"
                                           " FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID")) {
    const int id = a.value("ID").toInt();
    if (!spuntati.contains(id)) continue;
    // operator[] creates the group at its first plot; later plots with the same company and place
    // add to it.
    tplan::Gruppo& g = gruppi[{a.value("AZIENDA").toInt(), a.value("LUOGO").toInt()}];
    g.appezzamenti << id;
    const int podere = a.value("PODERE").toInt();
    // An estate enters the group once, and only if it is ticked too. The plot itself is already
    // in, so its area counts even when its estate is not listed.
    if (poderiSpuntati.contains(podere) && !g.poderi.contains(podere)) g.poderi << podere;
    // Dec4 is applied after each addition, not just to the final sum, so the running total is held
    // in that form throughout.
    g.vitata = tplan::Dec4(g.vitata + num(a.value("SUPERFICIE_VITATA")));
    g.buffer = tplan::Dec4(g.buffer + num(a.value("SUPERFICIE_BUFFER")));
  }
  QList<tplan::Gruppo> out;
  for (auto& [chiave, g] : gruppi) {
    // Company and place are copied from the key only now, before the queries below that read them
    // from g.
    g.azienda = chiave.first;
    g.luogo = chiave.second;
    // Estates were added in the order of their plots' ids; sorting makes the list independent of
    // that.
    std::sort(g.poderi.begin(), g.poderi.end());
    g.appezzamentiColtura = AppezzamentiColtura(g.azienda, coltura, g.luogo);
    g.nomeAzienda = testo(accsql::Scalar("SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                         {{"ID", g.azienda}}));
    g.nomeLuogo = testo(accsql::Scalar("SELECT NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                       {{"ID", g.luogo}}));
    out << g;
  }
  return out;
}

// Joins a planned row with the card of its product. Only a missing planned row gives nullopt; when
// the card is missing, the item is returned without name, mark-up and ALIVA.
std::optional<tplan::Voce> Voce(int idProgrammato, bool fito, int prodotto) {
  const std::optional<treatmentrows::PlannedTreatment> tp = treatmentrows::ReadPlanned(idProgrammato);
  if (!tp) return std::nullopt;
  tplan::Voce v;
  v.programmato = *tp;
  const auto card = accsql::Rows(QString("SELECT DESCRIZIONE, PERC_RICARICO, ALIVA FROM ") +
                                     (fito ? "FITOFARMACI" : "FERTILIZZANTI") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                 {{"ID", prodotto}});
  if (!card.empty()) {
    v.nomeProdotto = testo(card[0].value("DESCRIZIONE"));
    v.percRicarico = num(card[0].value("PERC_RICARICO"));
    // Unlike the mark-up, where null becomes 0, a null ALIVA is not assigned, so it is not turned
    // into a rate of 0.
    if (!card[0].value("ALIVA").isNull()) v.aliva = card[0].value("ALIVA").toDouble();
  }
  return v;
}

// Looks up, for each group and planned item, the done treatment already stored. A key absent from
// the result means that none was found for that pair.
std::map<tplan::Chiave, treatmentrows::DoneTreatment> Confermati(const QDate& data, int modello, int coltura,
                                                         const QList<tplan::Gruppo>& gruppi,
                                                         const QList<tplan::Voce>& voci) {
  std::map<tplan::Chiave, treatmentrows::DoneTreatment> out;
  for (const tplan::Gruppo& g : gruppi)
    for (const tplan::Voce& v : voci) {
      const tplan::Chiave k = tplan::ChiaveDi(g, v.programmato);
      // Element 2 of the key tells plant protection product from fertilizer and element 3 is the
      // product's id; together they choose the column and the value to compare.
      const bool fito = std::get<2>(k);
      // LUOGHI_IDS is compared as a whole text: for place 12 it must be exactly "0012", so a row
      // stored for "0012,0014" does not match.
      const QVariant id = accsql::Scalar(
          QString("SELECT FIRST 1 ID FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA = :DATA AND AZIENDA_ID = :AZ"
                  " AND TIPO_TRATTAMENTO = :MOD AND LUOGHI_IDS = :LU AND TIPO_COLTURA = :TC AND ") +
              (fito ? "FITOFARMACO" : "FERTILIZZANTE") + " = :PROD",
          {{"DATA", data}, {"AZ", g.azienda}, {"MOD", modello}, {"LU", code4(g.luogo)}, {"TC", coltura},
           {"PROD", std::get<3>(k)}});
      if (id.isNull()) continue;
      // The id alone is not enough: the key is set only if the full row can be read as well.
      if (const auto stored = treatmentrows::ReadDone(id.toInt())) out[k] = *stored;
    }
  return out;
}

namespace {

// Comma-separated numbers for an IN list: 3 and 7 give "3,7". As the items are ints, the text can
// go into a statement without placeholders.
QString listaInteri(const QList<int>& ids) {
  QStringList l;
  for (int i : ids) l << QString::number(i);
  return l.join(',');
}

}  // namespace

// Leaves out companies with "GENER" anywhere in the name, in upper or lower case. COALESCE keeps
// those without a name: NULL NOT LIKE is unknown in SQL, and the row would be dropped.
QString AziendeSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"
         " AND UPPER(COALESCE(NOME_BREVE, '')) NOT LIKE '%GENER%' ORDER BY NOME_BREVE, ID";
}

QString ModelliSQL() { return "SELECT ID, NOME FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME, ID"; }

// With diAzienda the statement holds an :AZIENDA placeholder that must be bound; without it there
// is none. EXISTS, unlike a join, lists a crop once however many plots grow it.
QString ColtureSQL(bool diAzienda) {
  QString sql = "SELECT tc.ID, tc.NOME FROM TIPO_COLTURA tc WHERE tc.ACCOUNT = :ACCOUNT AND tc.TRATTAMENTI = 'TRUE'";
  if (diAzienda)
    sql += " AND EXISTS (SELECT 1 FROM APPEZZAMENTO z WHERE z.ACCOUNT = tc.ACCOUNT AND z.TIPO_COLTURA = tc.ID"
           " AND z.AZIENDA = :AZIENDA)";
  return sql + " ORDER BY tc.NOME, tc.ID";
}

// UM is returned a second time as UM_FITO, the name the unit has in FitoRegoleSQL, so the unit can
// be read by one field name from either list.
QString FertilizzantiSQL() {
  return "SELECT f.*, f.UM AS UM_FITO FROM FERTILIZZANTI f WHERE f.ACCOUNT = :ACCOUNT ORDER BY f.DESCRIZIONE, f.ID";
}

QString TrattamentoSQL(bool fatto) {
  return QString("SELECT * FROM ") + (fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG") +
         " WHERE ACCOUNT = :ACCOUNT AND ID = :ID";
}

// One row for each pair of product and crop rule, matched by registration number: a product with
// rules for two crops comes twice, one with no rule not at all. The text in where is added after
// the account condition, so it must be blank or start with " AND", as SqlFiltro::where does, and
// its own placeholders are to be bound by the caller. It may use the aliases a, b and tc.
QString FitoRegoleSQL(const QString& where) {
  return "SELECT a.ACCOUNT, a.ID, a.CODICE, a.DESCRIZIONE, a.FORNITORE, a.COSTO, a.PRODUTTORE, a.NUMERO_REGISTRAZIONE,"
         " a.BIO_CONSENTITO, a.SQNPI_CONSENTITO, a.PRINCIPIO_ATTIVO, a.STATO_AMMINISTRATIVO, a.DATA_REVOCA,"
         " a.SCADENZA_AUTORIZZAZIONE, a.DATA_SMALTIMENTO_SCORTE, a.INDICAZIONI_DI_PERICOLO, a.ETICHETTA,"
         " a.APPROVATO_DA_CONSORZIO, a.NON_APPROVATO_DA_CONSORZIO, a.PERC_RICARICO, a.ALIVA,"
         " a.GRAMMI_RAME_PER_100G_PRODOTTO, tc.NOME AS NOME_COLTURA, b.ID AS ID_REGOLA, b.FITO_NREG, b.TIPO_COLTURA,"
         " b.TIPO_COLTURA_ID_COMUNE, b.INTERVALLO_SICUREZZA, b.TEMPO_DI_RIENTRO, b.TEMPO_DI_COPERTURA, b.AVVERSITA,"
         " b.AVVERSITA_COLLATERALI, b.NOTE_LIMITI_USO, b.FASCE_DI_RISPETTO, b.DOSE_HA_MIN, b.DOSE_HA_MAX,"
         " b.DOSE_HL_MAX, b.N_MAX_INTERVENTI_ANNO, b.QTA_MAX_ANNO_HA, b.UTILIZZO, b.MAX_CONSECUTIVI, b.FINO_A_FASE,"
         " b.DOPO_FASE, b.FASE_DIVIETO, b.UM_FITO"
         " FROM FITOFARMACI a JOIN FITO_COLTURA b ON b.ACCOUNT = a.ACCOUNT AND b.FITO_NREG = a.NUMERO_REGISTRAZIONE"
         // Joined by the rule's own crop: two crops sharing a common crop must not
         // list each product twice.
         " LEFT JOIN TIPO_COLTURA tc ON tc.ACCOUNT = a.ACCOUNT AND tc.ID = b.TIPO_COLTURA"
         " WHERE a.ACCOUNT = :ACCOUNT" +
         where + "      ORDER BY a.DESCRIZIONE ";
}

QString AvversitaColturaSQL() {
  return "SELECT DISTINCT AVVERSITA FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC"
         " AND AVVERSITA IS NOT NULL ORDER BY AVVERSITA";
}

// A licence still counts on the day it expires, because of >=. An operator with any
// end-of-employment date is left out, even one still to come.
QString OperatoriPatentinoSQL() {
  return "SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
         " AND DATA_SCAD_PAT_FITO >= :OGGI AND DATA_FINE_RAPPORTO IS NULL ORDER BY COGNOME, NOME, ID";
}

// The counterpart of OperatoriPatentinoSQL, with < in place of >=, so no operator is in both
// lists. One with a null expiry date is in neither, since a comparison with null is not true.
QString OperatoriPatentinoScadutoSQL() {
  return "SELECT NOME, COGNOME, DATA_SCAD_PAT_FITO FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
         " AND DATA_SCAD_PAT_FITO < :OGGI AND DATA_FINE_RAPPORTO IS NULL ORDER BY COGNOME, NOME, ID";
}

// Only equipment of the three listed types, and only while it has no sale date.
QString IrroratriciSQL() {
  return "SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
         " AND TIPO_ATTREZZATURA IN ('ATOMIZZATORE', 'SPANDICONCIME', 'BOTTE DISERBO')"
         " AND DATA_VENDITA IS NULL ORDER BY DESCRIZIONE, ID";
}

// Products already entered under one group key. The table name becomes part of the statement, so
// it must be a name fixed in code, never typed text. A row has its product in one of two columns,
// hence the two LEFT JOINs and COALESCE. DISTINCT shows once the rows that differ only in columns
// not selected, such as the same product and dose stored for several estates. ORDER BY 3 sorts by
// PRODOTTO.
QString GiaInseritiSQL(const QString& table) {
  return "SELECT DISTINCT t.DATA, CASE WHEN t.FITOFARMACO IS NULL THEN 'FERTI' ELSE 'FITO' END AS TIPO,"
         " COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS PRODOTTO, COALESCE(f.UM_FITO, fe.UM) AS UM, m.NOME AS MODELLO,"
         " t.QTA_HA, t.PERC_FITO_EROGATA FROM " + table + " t"
         " LEFT JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT"
         " LEFT JOIN FERTILIZZANTI fe ON fe.ID = t.FERTILIZZANTE AND fe.ACCOUNT = t.ACCOUNT"
         " LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = t.TIPO_TRATTAMENTO AND m.ACCOUNT = t.ACCOUNT"
         " WHERE t.ACCOUNT = :ACCOUNT AND t.TP_T_RAGGRUPPAMENTO = :GRUPPO ORDER BY 3";
}

// Done treatments from :DA to :A, both days included, newest first. The inner join on FITOFARMACI
// leaves out fertilizer rows, whose FITOFARMACO is null.
QString GiaInseritiPeriodoSQL() {
  return "SELECT t.ID, t.DATA, t.MESE, t.AZIENDA_ID, t.AZIENDA, f.DESCRIZIONE AS PRODOTTO, f.UM_FITO AS UM, t.QTA_HA,"
         " t.QTA_TOT, t.PERC_FITO_EROGATA, t.AVVERSITA FROM TRATTAMENTI t"
         " JOIN FITOFARMACI f ON f.ACCOUNT = t.ACCOUNT AND f.ID = t.FITOFARMACO"
         " WHERE t.ACCOUNT = :ACCOUNT AND t.DATA >= :DA AND t.DATA <= :A AND t.TIPO_COLTURA = :TC"
         " ORDER BY t.DATA DESC, t.ID DESC";
}

namespace {

// "0001-" and the named fields joined by a space, one item a row.
QStringList Voci(DbQuery& q, std::initializer_list<const char*> campi) {
  QStringList out;
  for (q.Open(); !q.Eof(); q.Next()) {
    QStringList nome;
    for (const char* c : campi) nome << q.FieldByName(c).asString();
    out << code4(q.FieldByName("ID").asInteger()) + "-" + nome.join(' ');
  }
  return out;
}

}  // namespace

QStringList VociAziende() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, AziendeSQL());
  return Voci(q, {"NOME_BREVE"});
}

QStringList VociModelli() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, ModelliSQL());
  return Voci(q, {"NOME"});
}

// The same test on azienda decides both the condition in the text and the binding, so :AZIENDA is
// bound only when it is there.
QStringList VociColture(std::optional<int> azienda) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, ColtureSQL(azienda.has_value()));
  if (azienda) q.ParamByName("AZIENDA").setAsInteger(*azienda);
  return Voci(q, {"NOME"});
}

// Plain texts without the code in front, as an adversity has no id here.
QStringList AvversitaColtura(int coltura) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, AvversitaColturaSQL());
  q.ParamByName("TC").setAsInteger(coltura);
  QStringList out;
  for (q.Open(); !q.Eof(); q.Next()) out << q.FieldByName("AVVERSITA").asString();
  return out;
}

QStringList VociOperatori(int azienda, const QDate& oggi) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, OperatoriPatentinoSQL());
  q.ParamByName("AZ").setAsInteger(azienda);
  q.ParamByName("OGGI").setAsDate(oggi);
  return Voci(q, {"NOME", "COGNOME"});
}

// Ready-made warning lines, one for each operator, with the expiry date as day/month/year.
QStringList OperatoriScaduti(int azienda, const QDate& oggi) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, OperatoriPatentinoScadutoSQL());
  q.ParamByName("AZ").setAsInteger(azienda);
  q.ParamByName("OGGI").setAsDate(oggi);
  QStringList out;
  for (q.Open(); !q.Eof(); q.Next())
    out << q.FieldByName("NOME").asString() + " " + q.FieldByName("COGNOME").asString() +
               QString::fromUtf8(": patentino scaduto il ") +
               q.FieldByName("DATA_SCAD_PAT_FITO").asDate().toString("dd/MM/yyyy");
  return out;
}

QStringList VociIrroratrici(int azienda) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, IrroratriciSQL());
  q.ParamByName("AZ").setAsInteger(azienda);
  return Voci(q, {"DESCRIZIONE"});
}

// Reads a row both as shown values (letto) and as a typed record (riga); nullopt when the id is
// not found in the chosen table.
std::optional<TrattamentoMostrato> TrattamentoDaMostrare(bool fatto, int id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, TrattamentoSQL(fatto));
  q.ParamByName("ID").setAsInteger(id);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  TrattamentoMostrato t;
  // Must run while q is open on the row: it takes the columns from the query, and riga is then
  // filled from its result, not from a second read.
  t.letto = editedrows::Shown(q, fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG");
  if (fatto) {
    treatmentrows::Assign(t.riga, t.letto);
  } else {
    treatmentrows::PlannedTreatment p;
    treatmentrows::Assign(p, t.letto);
    // riga is of one type for both tables. A planned row is therefore read into its own type
    // first, and only the part shared through TreatmentBase is copied; the other members of riga
    // keep their initial values.
    static_cast<treatmentrows::TreatmentBase&>(t.riga) = p;
  }
  return t;
}

// A mark is set only when the column holds exactly "TRUE"; a missing row gives both as false. The
// table name goes into the statement, so it must come from code.
Marchi MarchiDi(const QString& tabella, int id) {
  DbQuery a(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(a, "SELECT BIO, SQNPI FROM " + tabella + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  a.ParamByName("ID").setAsInteger(id);
  a.Open();
  return {!a.IsEmpty() && a.FieldByName("BIO").asString() == "TRUE",
          !a.IsEmpty() && a.FieldByName("SQNPI").asString() == "TRUE"};
}

// Returns the short name, then SCARICA_FITO. An unknown company gives two empty strings, which the
// caller cannot tell from a company with both fields blank.
std::pair<QString, QString> MagazzinoAzienda(int azienda) {
  DbQuery a(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(a, "SELECT NOME_BREVE, SCARICA_FITO FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  a.ParamByName("ID").setAsInteger(azienda);
  a.Open();
  if (a.IsEmpty()) return {};
  return {a.FieldByName("NOME_BREVE").asString(), a.FieldByName("SCARICA_FITO").asString()};
}

QString NomeColtura(int id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(id);
  q.Open();
  return q.IsEmpty() ? QString() : q.FieldByName("NOME").asString();
}

namespace {
// NOME and LUOGHI_IDS of a model, opened on q.
void ApriModello(DbQuery& q, int modello) {
  accsql::Prepare(q, "SELECT NOME, LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(modello);
  q.Open();
}
}  // namespace

// Double quotes are removed before parsing, so a list stored with or without them reads alike. An
// unknown model gives the empty set, like one without places.
QSet<int> LuoghiModello(int modello) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriModello(q, modello);
  return q.IsEmpty() ? QSet<int>() : ParseIdList(q.FieldByName("LUOGHI_IDS").asString().remove('"'));
}

// Sums vine area, buffer area and row length over all the places of a model, for one crop. The
// result is nullopt when the model is unknown or has no places.
std::optional<SuperficiModello> Superfici(int modello, int coltura) {
  DbQuery m(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriModello(m, modello);
  const QSet<int> luoghi = m.IsEmpty() ? QSet<int>() : ParseIdList(m.FieldByName("LUOGHI_IDS").asString().remove('"'));
  // Needed before the IN lists are built: SQL does not accept an empty one.
  if (luoghi.isEmpty()) return std::nullopt;
  QStringList in;
  for (int l : luoghi) in << QString::number(l);  // whole numbers from the parser
  SuperficiModello out;
  out.nome = m.FieldByName("NOME").asString();
  DbQuery s(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(s, "SELECT SUM(SUPERFICIE_VITATA) AS A, SUM(SUPERFICIE_BUFFER) AS B FROM APPEZZAMENTO"
                     " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC AND LUOGO IN (" + in.join(',') + ")");
  s.ParamByName("TC").setAsInteger(coltura);
  s.Open();
  // No IsEmpty check is needed: a SUM without GROUP BY returns one row even when no plot matches.
  // Both values must be taken before s is prepared again for the row lengths.
  out.vitata = s.FieldByName("A").asFloat();
  out.buffer = s.FieldByName("B").asFloat();
  accsql::Prepare(s, "SELECT SUM(LUNGHEZZA) AS C FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC"
                     " AND LUOGO IN (" + in.join(',') + ")");
  // The second statement has its own :TC, so the crop is bound again after Prepare.
  s.ParamByName("TC").setAsInteger(coltura);
  s.Open();
  out.filari = s.FieldByName("C").asFloat();
  return out;
}

// Companies with at least one estate in the places, each pair once, ordered by company id. The
// list must hold at least one place, as it becomes the IN list.
QList<std::pair<int, QString>> AziendeDeiLuoghi(const QList<int>& luoghi) {
  DbQuery p(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(p,
      "SELECT DISTINCT p.AZIENDA, z.NOME_BREVE FROM PODERE p JOIN AZIENDA z ON z.ACCOUNT = p.ACCOUNT AND z.ID = p.AZIENDA"
      " WHERE p.ACCOUNT = :ACCOUNT AND p.LUOGO IN (" + listaInteri(luoghi) + ") ORDER BY 1");
  p.Open();
  QList<std::pair<int, QString>> out;
  for (; !p.Eof(); p.Next()) out.append({p.FieldByName("AZIENDA").asInteger(), p.FieldByName("NOME_BREVE").asString()});
  return out;
}

// Ids of the estates in the places; here too the list must not be empty.
QSet<int> PoderiDeiLuoghi(const QList<int>& luoghi) {
  DbQuery p(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(p, "SELECT ID FROM PODERE WHERE ACCOUNT = :ACCOUNT AND LUOGO IN (" + listaInteri(luoghi) + ")");
  p.Open();
  QSet<int> nei;
  for (; !p.Eof(); p.Next()) nei.insert(p.FieldByName("ID").asInteger());
  return nei;
}

}  // namespace tdata

// Starts from any one row of a planned group and gathers the whole group. The given row supplies
// date, model and crop; the second query then takes all planned rows with that date and model, the
// two values CodRaggruppamento also puts in its key. Crop is not a condition there, so idColtura
// is that of the starting row.
GruppoProgrammato LeggiGruppoProgrammato(int idTP) {
  GruppoProgrammato g;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT DATA, TIPO_TRATTAMENTO, TIPO_COLTURA FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(idTP);
  q.Open();
  // Returned before trovato is set to true, which is how the caller knows that the row does not
  // exist.
  if (q.IsEmpty()) return g;
  g.trovato = true;
  g.data = q.FieldByName("DATA").asDate();
  const int modello = q.FieldByName("TIPO_TRATTAMENTO").asInteger();
  g.idTipoTratta = QString::number(modello);
  g.idColtura = q.FieldByName("TIPO_COLTURA").asString();
  DbQuery r(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(r, "SELECT t.ID, t.FITOFARMACO, t.FERTILIZZANTE, f.DESCRIZIONE AS DF, fe.DESCRIZIONE AS DFE, m.NOME"
                     " FROM TRATTAMENTI_PROG t"
                     " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = t.ACCOUNT AND f.ID = t.FITOFARMACO"
                     " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = t.ACCOUNT AND fe.ID = t.FERTILIZZANTE"
                     " LEFT JOIN TIPO_TRATTAMENTO m ON m.ACCOUNT = t.ACCOUNT AND m.ID = t.TIPO_TRATTAMENTO"
                     " WHERE t.ACCOUNT = :ACCOUNT AND t.DATA = :DATA AND t.TIPO_TRATTAMENTO = :MOD ORDER BY t.ID");
  r.ParamByName("DATA").setAsDate(g.data);
  r.ParamByName("MOD").setAsInteger(modello);
  r.Open();
  QStringList fito, ferti, righe;
  for (; !r.Eof(); r.Next()) {
    // Set again on each pass with the same name, since all the rows share one model.
    g.modello = r.FieldByName("NOME").asString();
    const QString id = r.FieldByName("ID").asString();
    if (!r.FieldByName("FITOFARMACO").isNull()) {
      // Each entry is product id, "|", planned row id: product 12 in row 340 gives "12|340". The
      // entries are later joined by commas.
      fito << r.FieldByName("FITOFARMACO").asString() + "|" + id;
      // The summary keeps the order of the row ids, with both kinds mixed, while the id lists are
      // split by kind.
      righe << RigaRiepilogo(r.FieldByName("FITOFARMACO").asInteger(), true, r.FieldByName("DF").asString());
    } else if (!r.FieldByName("FERTILIZZANTE").isNull()) {
      // Reached only when FITOFARMACO is null. A row with neither product adds nothing to the
      // lists, the counts or the summary.
      ferti << r.FieldByName("FERTILIZZANTE").asString() + "|" + id;
      righe << RigaRiepilogo(r.FieldByName("FERTILIZZANTE").asInteger(), false, r.FieldByName("DFE").asString());
    }
  }
  g.idsFITO = fito.join(',');
  g.idsFERTI = ferti.join(',');
  g.iFito = fito.size();
  g.iFerti = ferti.size();
  g.riepilogo = righe.join('\n');
  return g;
}
