/*
 * Declares the queries behind the disciplinari, their variants, the deliveries and the weighings,
 * and carries out the saves and deletions that start from them. The SQL here only reads: changes
 * go through disciplinarerows, raccoltarows and eventrows, and where the caller supplies the
 * values as first read, these are passed along so that another user's change can be noticed. The
 * delivery print is built from a single table of columns, kDocMostrati, which feeds its select
 * list, its grouping and its column declaration. DocRaccoltoSql and OpenDocRaccolto work as a
 * pair, one writing the filter's parameters and the other binding them.
 */
#include "HarvestData.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVariant>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBReport.h"
#include "EditedRows.h"
#include "EventRows.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DisciplinareRows.h"
#include "Guard.h"
#include "Messages.h"
#include "RaccoltaRows.h"
#include "Storage.h"

using plat::DbQuery;

namespace {
// Takes the first ID of a comma list as an integer: in "0007,0012" the comma is at 5, LEFT keeps 4
// characters and the cast gives 7. Without a comma the whole text is used. An empty text becomes
// null, which matches no row, so an inner join on it leaves the delivery out. It is a macro so
// that the pieces join into one string literal at compile time.
#define FIRST_ID(col)                                                                                  \
  "CAST(NULLIF(TRIM(IIF(POSITION(',' IN " col ") > 0, LEFT(" col ", POSITION(',' IN " col ") - 1), " col \
  ")), '') AS INTEGER)"
// The carrier is optional: an inner join would hide every delivery without one.
const char* kRaccoltaSql =
    "SELECT r.*, d.NOME AS NOME_DISCIPLINARE, a.COLORE, a.NOME_BREVE AS NOME_AZ_PROP,"
    " e.NOME_BREVE AS NOME_AZ_ESEG, COALESCE(t.NOME_BREVE, '') AS NOME_AZ_TRASP,"
    " x.NOME_BREVE AS NOME_AZ_DESTIN, l.NOME AS NOME_LUOGO, p.NOME AS NOME_PODERE, v.NOME_VARIETA"
    " FROM RACCOLTA r"
    " JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
    " JOIN AZIENDA a ON a.ID = r.AZIENDA_PROPRIETARIA AND a.ACCOUNT = r.ACCOUNT"
    " JOIN ANACLIFOR e ON e.ID = r.AZIENDA_CHE_ESEGUE AND e.ACCOUNT = r.ACCOUNT"
    " LEFT JOIN ANACLIFOR t ON t.ID = r.AZIENDA_CHE_TRASPORTA AND t.ACCOUNT = r.ACCOUNT"
    " JOIN ANACLIFOR x ON x.ID = r.DESTINATARIO_PRODOTTO AND x.ACCOUNT = r.ACCOUNT"
    // The first identifier of the lists: several estates may stay ticked.
    " JOIN LUOGO l ON l.ID = " FIRST_ID("r.LUOGHI_IDS") " AND l.ACCOUNT = r.ACCOUNT"
    " JOIN PODERE p ON p.ID = " FIRST_ID("r.PODERI_IDS") " AND p.ACCOUNT = r.ACCOUNT"
    " JOIN VARIETA_COLTURA v ON v.ID = r.VARIETA_COLTURA AND v.ACCOUNT = r.ACCOUNT"
    " WHERE r.ACCOUNT = :ACCOUNT";

// Weighings with a positive quantity. Cancelled ones are not filtered out, only shown with their
// DATA_ELIMINAZIONE, so that ToggleWeight can bring them back. The quantity is in kilograms and a
// quintal is 100 of them: 12500 gives 125. The time cast to text is cut to five characters, such
// as 14:35. User, operator and place are left joins, so a weighing lacking one of them is still
// listed.
const char* kQtaSql =
    "SELECT e.ID, CAST(e.DATA_EVENTO AS DATE) AS DATA,"
    " SUBSTRING(CAST(CAST(e.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5) AS ORA,"
    " e.TIPO_EVENTO, e.UTENTE, TRIM(COALESCE(o.NOME, '') || ' ' || SUBSTRING(COALESCE(o.COGNOME, '') FROM 1 FOR 3)) AS NOME,"
    " e.LUOGO, l.NOME_BREVE AS NOME_LUOGO, e.NOTE, e.QUANTITA, e.QUANTITA / 100 AS QUANTITA_QLI,"
    " e.DATA_ELIMINAZIONE, e.DATA_EVENTO"
    " FROM EVENTO e"
    " LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
    " LEFT JOIN OPERATORI o ON o.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP AND o.ACCOUNT = e.ACCOUNT"
    "  AND u.ID_UTENTE_ACC_APP IS NOT NULL"
    " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT"
    " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 905 AND e.TIPO_LAVORAZIONE = 105 AND e.QUANTITA > 0";

// Variants with their farm and the disciplinare's quintals and euro on the variant's surface.
const char* kDisciplinaVarSql =
    "SELECT v.*, a.NOME_BREVE AS AZ_NOME, d.RESA_QLI_HA_TOTALE AS RESA_QLI_HA_NORMALE_TOTALE,"
    " CAST(d.RESA_QLI_HA_TOTALE * v.SUPERFICIE / 10000 AS DECIMAL(18,2)) AS QLI_SEL_NORMALE_TOT,"
    " CAST(v.QLI_SEL_VERBALE_TOT - d.RESA_QLI_HA_TOTALE * v.SUPERFICIE / 10000 AS DECIMAL(18,2)) AS DIFF_QLI_TOT,"
    // Three scaled decimals multiplied exceed 64 bits on a hectare's figures: in floating point.
    " CAST(CAST(d.EURO_AVG_QLE_HA AS DOUBLE PRECISION) * v.QLI_HA_VERBALE_TOT * v.SUPERFICIE / 10000"
    "  AS DECIMAL(18,2)) AS EURO_SEL_RIDOTTO_TOT,"
    " CAST(CAST(d.EURO_AVG_QLE_HA AS DOUBLE PRECISION) * d.RESA_QLI_HA_TOTALE * v.SUPERFICIE / 10000"
    "  AS DECIMAL(18,2)) AS EURO_SEL_NORMALE_TOT,"
    " CAST(CAST(d.EURO_AVG_QLE_HA AS DOUBLE PRECISION) * v.QLI_HA_VERBALE_TOT * v.SUPERFICIE / 10000"
    "  - CAST(d.EURO_AVG_QLE_HA AS DOUBLE PRECISION) * d.RESA_QLI_HA_TOTALE * v.SUPERFICIE / 10000"
    "  AS DECIMAL(18,2)) AS DIFF_EURO_TOT"
    " FROM DISCIPLINARE_VAR v"
    " LEFT JOIN AZIENDA a ON a.ID = v.AZIENDA AND a.ACCOUNT = v.ACCOUNT"
    " LEFT JOIN DISCIPLINARE d ON d.ID = v.DISCIPLINARE AND d.ACCOUNT = v.ACCOUNT"
    " WHERE v.ACCOUNT = :ACCOUNT";

// What a line of the documents' print shows, each also what it is grouped
// by: the delivery's columns (r.) and the names they lead to.
struct Mostrato {
  // The alias in front matters: docStampati takes the entries beginning with "r." as columns of
  // RACCOLTA, and the others count as names looked up in joined tables.
  const char* espressione;
  const char* nome = nullptr;  // when not the column's own
};
// An entry added here enters both the select list and the grouping, so it can split lines that are
// printed as one today.
const Mostrato kDocMostrati[] = {{"r.DESTINATARIO_PRODOTTO"}, {"x.NOME_BREVE"}, {"r.DISCIPLINARE"},
                                 {"d.NOME", "NOME_DISCIPLINARE"}, {"r.NUMERO_DOC"},    {"r.DATA_DOC"},
                                 {"r.ORA_DOC"},             {"r.GRADI_BABO"},  {"r.NOTE"}};

// Cuts the two characters of the alias: "r.NOTE" becomes "NOTE", while "x.NOME_BREVE" is passed
// over.
QStringList docStampati() {
  QStringList out;
  for (const Mostrato& m : kDocMostrati)
    if (QString(m.espressione).startsWith("r.")) out << QString(m.espressione).mid(2);
  return out;
}

}  // namespace

// The disciplinari and the variants name the function that takes over their posts. The deliveries
// and the weighings name none: they are changed through SaveDelivery, DeleteDocument, SetWeight
// and ToggleWeight.
void RegisterHarvestQueries() {
  RegisterQueryDecls({
      {.name = "SQLDisciplinare", .sql = "SELECT * FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT",
       .updateTable = "DISCIPLINARE", .ownerWrites = true, .generator = "GEN_DISCIPLINARE_ID",
       .indexFieldNames = "ANNO_DISCIPLINARE:D;NOME", .own = disciplinarerows::OwnDisciplinari},
      {.name = "SQLDisciplinaVAR", .sql = kDisciplinaVarSql, .updateTable = "DISCIPLINARE_VAR", .ownerWrites = true,
       .generator = "GEN_DISCIPLINA_VAR_ID", .own = disciplinarerows::OwnVariants},
      {.name = "SQLRaccolta", .sql = kRaccoltaSql, .updateTable = "RACCOLTA", .ownerWrites = true, .generator = "GEN_RACCOLTA_ID",
       .aggregates = {{"SUM_QLI_CONSEGNATI", "SUM(QLI_CONSEGNATI)"}, {"AVG_GRADI_BABO", "AVG(GRADI_BABO)"}},
       .indexFieldNames = "DATA_DOC:D;NUMERO_DOC:D"},
      {.name = "SQLQta", .sql = kQtaSql, .updateTable = "EVENTO", .ownerWrites = true,
       .indexFieldNames = "DATA_EVENTO:D"},
  });
  // Declared with an empty filter, which gives the print's columns without its optional
  // conditions; OpenDocRaccolto prepares the text again with the user's filter.
  RegisterReportQueryDecls({{.name = "SQLDocRaccolto", .sql = harvest::DocRaccoltoSql({})}});
}

namespace harvest {

// Divides RACCOLTA's columns into those the print uses and those it leaves out. QLI_CONSEGNATI is
// added by hand because it is summed and not grouped, so it has no entry in kDocMostrati.
const CopiedColumns& DocRaccoltoColumns() {
  static const CopiedColumns c{
      "RACCOLTA", docStampati() + QStringList{"QLI_CONSEGNATI"},
      // The owner only filters the lines.
      {"ID", "AZIENDA_PROPRIETARIA", "AZIENDA_CHE_ESEGUE", "AZIENDA_CHE_TRASPORTA", "ANNO_DISCIPLINARE",
       "TIPO_COLTURA", "VARIETA_COLTURA", "DATA_RACCOLTO", "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS", "SUPERFICIE",
       "TIPO_RACCOLTA", "RAGGRUPPAMENTO", "NOME_FILE_DOC"}};
  return c;
}

// Builds the print's text with a condition only for the filters that are set. Rows alike in every
// shown column become one line: two of 30 and 20 quintals print as 50, but a different note on one
// of them keeps them apart.
QString DocRaccoltoSql(const RaccoltaFilter& f) {
  QStringList scelti, gruppo;
  for (const Mostrato& m : kDocMostrati) {
    scelti << (m.nome ? QString(m.espressione) + " AS " + m.nome : QString(m.espressione));
    gruppo << m.espressione;
  }
  QString sql = "SELECT " + scelti.join(", ") +
                ", SUM(r.QLI_CONSEGNATI) AS PESO_QLI"
                " FROM RACCOLTA r"
                " JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
                " LEFT JOIN ANACLIFOR x ON x.ID = r.DESTINATARIO_PRODOTTO AND x.ACCOUNT = r.ACCOUNT"
                " WHERE r.ACCOUNT = :ACCOUNT";
  // Both date limits are inclusive, and an invalid date leaves its side open. Each test from here
  // down has its twin in OpenDocRaccolto; changing only one would leave a parameter unbound or
  // bind one the text does not have.
  if (f.from.isValid()) sql += " AND r.DATA_DOC >= :DAL";
  if (f.to.isValid()) sql += " AND r.DATA_DOC <= :AL";
  if (f.azienda > 0) sql += " AND r.AZIENDA_PROPRIETARIA = :AZ";
  if (f.disciplinare > 0) sql += " AND r.DISCIPLINARE = :DISC";
  if (f.destinatario > 0) sql += " AND r.DESTINATARIO_PRODOTTO = :DEST";
  if (!f.numeroDoc.trimmed().isEmpty()) sql += " AND r.NUMERO_DOC = :NDOC";
  // Grouped by every column shown: a line is one document as printed.
  return sql + " GROUP BY " + gruppo.join(", ") + " ORDER BY r.DATA_DOC, r.NUMERO_DOC";
}

// The prefix is written out again in NewDocCode's query, so the two must change together.
const codes::Kind& DocCodes() {
  static const codes::Kind k{.name = "documento di consegna", .table = "RACCOLTA", .column = "RAGGRUPPAMENTO",
                             .prefix = "R00", .group = true};
  return k;
}

// Proposes the next code from those the account has stored. Nothing is reserved, so two users can
// be given the same proposal; SaveDelivery settles the code when a new document is written.
QString NewDocCode() {
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(
      q, "SELECT RAGGRUPPAMENTO FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT AND RAGGRUPPAMENTO STARTING WITH 'R00'");
  CustomOpenQuery(q);
  QStringList codes;
  for (q.First(); !q.Eof(); q.Next()) codes << q.Fields(0).asString();
  return NextDocCode(codes);
}

// Compares the form with the rows loaded in q, not with the whole table, so a delivery outside the
// data set is not found, and a closed one gives false. Texts are trimmed on both sides. Quintals
// match within 0.00005: 12.5 equals 12.50004 but not 12.5001. A row being edited is not skipped
// and would match itself.
bool IsDuplicateDelivery(DbQuery& q, const RaccoltaForm& f) {
  if (!q.Active()) return false;
  const double qli = stof(f.qli);
  for (int i = 0; i < q.RecordCount(); ++i) {
    auto v = [&](const char* c) { return q.valueAt(i, q.fieldIndex(c)); };
    if (v("ACCOUNT").toInt() == AccountUtente && v("AZIENDA_PROPRIETARIA").toInt() == f.proprietaria &&
        v("AZIENDA_CHE_ESEGUE").toInt() == f.cheEsegue && v("DATA_RACCOLTO").toDate() == f.dataRaccolto &&
        v("TIPO_RACCOLTA").toString().trimmed() == f.tipoRaccolta.trimmed() &&
        v("DISCIPLINARE").toInt() == f.disciplinare && v("NUMERO_DOC").toString().trimmed() == f.numeroDoc.trimmed() &&
        std::abs(v("QLI_CONSEGNATI").toDouble() - qli) < 0.00005)
      return true;
  }
  return false;
}

// Stores the form as a new row when rowId is 0 or less, and otherwise rewrites that row, checked
// against the values in read. The result is empty on success and the message to show on failure; a
// conflict with another user is the exception and leaves as plat::RowChanged.
QString SaveDelivery(const RaccoltaForm& f, int& rowId, const QVariantMap* read) {
  // Checked before anything else, so that the exact conversions below work on numbers already
  // accepted.
  if (const QString bad = RaccoltaBadNumbers(f); !bad.isEmpty()) return bad;
  try {
    raccoltarows::DeliveryRow r;
    if (rowId > 0) {
      // Columns the editor does not show (the document's file) keep their value.
      const std::optional<raccoltarows::DeliveryRow> stored = raccoltarows::Read(rowId);
      if (!stored) throw plat::DbError("riga " + QString::number(rowId) + " non trovata");
      r = *stored;
    }
    // The form uses 0 for "not chosen", which these columns hold as null. The owner and the
    // disciplinare are assigned without this step.
    auto positive = [](int v) { return v > 0 ? raccoltarows::Int(v) : std::nullopt; };
    // An empty text is stored as ''; left empty over a stored row's null, it stays null.
    auto text = [&](const QString& t, const QString& stored) {
      if (t.isEmpty() && rowId > 0 && stored.isNull()) return QString();
      return t.isNull() ? QString("") : t;
    };
    r.aziendaProprietaria = f.proprietaria;
    r.disciplinare = f.disciplinare;
    r.annoDisciplinare = positive(f.annoDisciplinare);
    r.tipoColtura = positive(f.tipoColtura);
    r.varietaColtura = positive(f.varieta);
    r.qliConsegnati = stofExact(f.qli);
    // A blank reading is stored as null and not as 0, which would be a measured value.
    r.gradiBabo = f.babo.trimmed().isEmpty() ? QVariant() : stofExact(f.babo);
    r.luoghiIds = f.luoghiIds;
    r.poderiIds = f.poderiIds;
    r.appezzamentiIds = f.appezzamentiIds;
    r.superficie = f.superficie;
    r.raggruppamento = f.raggruppamento;
    r.aziendaCheEsegue = positive(f.cheEsegue);
    r.aziendaCheTrasporta = positive(f.trasporta);
    r.destinatarioProdotto = positive(f.destinatario);
    r.dataRaccolto = f.dataRaccolto;
    r.dataDoc = f.dataDoc;
    r.numeroDoc = text(f.numeroDoc.trimmed(), r.numeroDoc);
    r.oraDoc = f.ora.trimmed().isEmpty() ? QString() : f.ora.trimmed();
    r.tipoRaccolta = text(f.tipoRaccolta.trimmed(), r.tipoRaccolta);
    r.note = text(f.note.trimmed(), r.note);
    r.id = rowId;
    // The code and the row belong to one unit of work: commit is reached only when both have
    // succeeded.
    AtomicWork work;
    // Only the first row of a new document has its code settled, under the hold taken just before
    // and within the same work as the write. A row added to an existing document keeps the code it
    // came with, which is what ties it to the others.
    if (f.nuovoDocumento && rowId <= 0) {
      codes::Hold(work);
      r.raggruppamento = codes::Keep(DocCodes(), DocCodes().prefix, r.raggruppamento);
    }
    raccoltarows::Write(r, rowId > 0 ? read : nullptr);
    work.commit();
    // Set only after the commit, so a failed save leaves the caller's rowId as it was and a new
    // delivery can be tried again as new.
    rowId = r.id;
    return {};
  } catch (const plat::RowChanged&) {
    // Caught ahead of the other handlers so that neither can reduce it to a message: the caller
    // has to tell a conflict from an ordinary failure.
    throw;
  } catch (const plat::DbError& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

// Works by the document's code and not by a row ID. The rows in read, such as RowsRead collects,
// are handed on for the comparison with what is stored. A failure gives false.
bool DeleteDocument(const QString& raggruppamento, const QList<QVariantMap>* read) {
  return GuardOr(false, [&] {
    raccoltarows::RemoveDocument(raggruppamento, read);
    return true;
  });
}

// Collects, as they were read, the rows whose column equals value. A closed or unconnected data
// set, or a column it does not have, gives an empty list, which looks the same as no match.
QList<QVariantMap> RowsRead(const DbQuery& q, const QString& table, const QString& column, const QVariant& value) {
  QList<QVariantMap> rows;
  if (!q.Active() || !q.connection()) return rows;
  const QStringList& tcols = q.connection()->tableColumns(table);
  const int at = q.fieldIndex(column);
  if (at < 0) return rows;
  for (int src = 0; src < q.sourceRowCount(); ++src) {
    if (q.sourceValueAt(src, at) != value) continue;
    QVariantMap r;
    for (int i = 0; i < q.FieldCount(); ++i) {
      // Names are upper-cased before the comparison. Joined names such as NOME_LUOGO are not
      // columns of the table and drop out, leaving only what can be compared with a stored row.
      const QString f = q.fieldNames().at(i).toUpper();
      if (f != "ACCOUNT" && tcols.contains(f)) r.insert(f, q.sourceValueAt(src, i));
    }
    rows << r;
  }
  return rows;
}

// Goes through existence, use, confirmation and removal in that order, so the user is asked only
// about a disciplinare that can be deleted. True means that it was removed; a refusal, a use or a
// failure gives false.
bool DeleteDisciplinare(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  const int id = q.FieldByName("ID").asInteger();
  // Deleted by another user since it was read: told so, before its use is
  // counted, and the list shows it gone.
  if (!Guard([&] {
        if (editedrows::Stored("DISCIPLINARE", id, {"ID"}).isEmpty())
          throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Deleting);
      })) {
    Guard([&] {
      q.Close();
      CustomOpenQuery(q);
    });
    return false;
  }
  // Counts deliveries and variants together: two of one and one of the other give 3, and anything
  // above 0 blocks the deletion. RDB$DATABASE is Firebird's one-row table, used here to return the
  // sum as a single row. ID appears twice in the text and is bound once by name.
  DbQuery c(&MDBData->FDConnection, nullptr);
  accsql::Prepare(c,
                  "SELECT (SELECT COUNT(*) FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT AND DISCIPLINARE = :ID)"
                  " + (SELECT COUNT(*) FROM DISCIPLINARE_VAR WHERE ACCOUNT = :ACCOUNT AND DISCIPLINARE = :ID)"
                  " FROM RDB$DATABASE");
  c.ParamByName("ID").setAsInteger(id);
  c.Open();
  if (c.Fields(0).asInteger() > 0) {
    plat::MessageDlg("ID movimentato.\r\nEliminazione Impossibile.", plat::MsgType::Error, plat::mbOK);
    return false;
  }
  if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return false;
  // The values as read are taken from q's current row, so this must come before q is closed below.
  const bool removed = Guard([&] { disciplinarerows::RemoveDisciplinare(id, editedrows::Read(q, "DISCIPLINARE")); });
  // Refused or not, the list shows the rules as they are now.
  Guard([&] {
    q.Close();
    CustomOpenQuery(q);
  });
  return removed;
}

namespace {
// The limit comes from the column's own definition, so the notes follow the table if its width
// changes.
int NoteLimit() { return MDBData->FDConnection.columnSpecs("EVENTO").value("NOTE").chars; }
// Reads the note from the database and not from the list on screen, so that an addition builds on
// the latest text. An event that is not found gives an empty note.
QString CurrentNote(int id) {
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, "SELECT NOTE, DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID AND ACCOUNT = :ACCOUNT");
  q.ParamByName("ID").setAsInteger(id);
  CustomOpenQuery(q);
  return q.IsEmpty() ? QString() : q.Fields(0).asString();
}
}  // namespace

// The previous weight is recorded in the note, and quantity and note are passed in a single call.
// The note is cut from the right to the column's width, so a long one loses its end.
void SetWeight(int eventoId, double kg, double oldKg) {
  eventrows::SetQuantity(eventoId, kg, CorrectedWeightNote(CurrentNote(eventoId).trimmed(), oldKg).left(NoteLimit()));
}

// A weighing is cancelled by its date and not deleted: a valid date is cleared, a missing one is
// set to now, and the note is extended to match. An event that no longer exists is passed over
// without a message.
void ToggleWeight(int eventoId) {
  const std::optional<eventrows::EventRow> e = eventrows::Read(eventoId);
  if (!e) return;
  const bool annullato = e->dataEliminazione.isValid();
  eventrows::SetCancelled(eventoId, annullato ? QDateTime() : QDateTime::currentDateTime(),
                          (annullato ? ReactivatedNote(e->note) : CancelledNote(e->note)).left(NoteLimit()));
}

// Sums the vine surface by farm, estate, planting year and disciplinare, and returns each sum with
// the age of the vines: year 2024 with planting in 2019 gives 5. Plots of 10 or less, or with no
// surface, are left out. The joins are inner, so a variety without a disciplinare for that year
// gives no groups at all.
std::vector<SimGroup> SimulationGroups(int varieta, int anno) {
  std::vector<SimGroup> out;
  DbQuery q(&MDBData->FDConnection, nullptr);
  // One join row per stored disciplinare of the variety and year, as the
  // groups of the simulation are counted.
  accsql::Prepare(
      q,
      "SELECT a.NOME_BREVE, p.NOME, ap.ANNO_IMPIANTO, d.ID, CAST(:ANNO AS INTEGER) - ap.ANNO_IMPIANTO AS DIFF_ANNO,"
      " SUM(ap.SUPERFICIE_VITATA) AS SUP_VIT_PODERE"
      " FROM APPEZZAMENTO ap"
      " JOIN PODERE p ON p.ID = ap.PODERE AND p.ACCOUNT = ap.ACCOUNT"
      " JOIN AZIENDA a ON a.ID = ap.AZIENDA AND a.ACCOUNT = ap.ACCOUNT"
      " JOIN DISCIPLINARE d ON d.VARIETA_COLTURA = ap.VARIETA_COLTURA AND d.ACCOUNT = ap.ACCOUNT"
      "  AND d.ANNO_DISCIPLINARE = :ANNO"
      " WHERE ap.ACCOUNT = :ACCOUNT AND ap.VARIETA_COLTURA = :VAR AND ap.SUPERFICIE_VITATA > 10"
      " GROUP BY a.NOME_BREVE, p.NOME, ap.ANNO_IMPIANTO, d.ID ORDER BY a.NOME_BREVE, p.NOME");
  q.ParamByName("VAR").setAsInteger(varieta);
  q.ParamByName("ANNO").setAsInteger(anno);
  CustomOpenQuery(q);
  // Without a planting year the age is the year itself, 2024 for 2024, so such plots count as very
  // old and not as newly planted.
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({q.FieldByName("SUP_VIT_PODERE").asFloat(),
                   q.FieldByName("ANNO_IMPIANTO").isNull() ? anno : q.FieldByName("DIFF_ANNO").asInteger()});
  return out;
}

// The file is named after the number in the document's code, so all rows of a document lead to the
// same PDF. The local copy is tried first, then the storage, and the second test tells whether it
// arrived.
void OpenDocumentFile(const QString& raggruppamento) {
  const QString nf = getFileNameEPathImgDB(AccountUtente, "RACCOLTA", 0, DocNumber(raggruppamento.trimmed()), "pdf", "IMG1");
  if (!QFile::exists(nf)) getFileFromSTORAGE(QFileInfo(nf).fileName().toLower(), nf, "RACCOLTA");
  if (QFile::exists(nf))
    ShellOpenFile(nf);
  else
    plat::ShowMessage("Documento NON TROVATO");
}

// Closed and prepared again each time because the text depends on which filters are set. The tests
// below repeat those of DocRaccoltoSql, so that exactly the parameters written there are bound.
// The query is left open for the report to read.
void OpenDocRaccolto(const RaccoltaFilter& f) {
  DbQuery& q = MDBReport->Q("SQLDocRaccolto");
  q.Close();
  accsql::Prepare(q, DocRaccoltoSql(f));
  if (f.from.isValid()) q.ParamByName("DAL").setAsDate(f.from);
  if (f.to.isValid()) q.ParamByName("AL").setAsDate(f.to);
  if (f.azienda > 0) q.ParamByName("AZ").setAsInteger(f.azienda);
  if (f.disciplinare > 0) q.ParamByName("DISC").setAsInteger(f.disciplinare);
  if (f.destinatario > 0) q.ParamByName("DEST").setAsInteger(f.destinatario);
  if (!f.numeroDoc.trimmed().isEmpty()) q.ParamByName("NDOC").setAsString(f.numeroDoc.trimmed());
  CustomOpenQuery(q);
}

}  // namespace harvest
