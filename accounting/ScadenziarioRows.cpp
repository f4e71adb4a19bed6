/*
 * Reads, replaces and edits the instalments of accounting documents through one shared description
 * of their table, and computes them anew from a document. CaricaScadenziario reads the document
 * and its payment term, has CalcolaRate split the total, and passes the resulting rows to
 * ReplaceDocument. Replacing and list edits run inside an AtomicWork, which needs its commit as
 * the last step. SetDocumentHead and SetDate skip the row description and update their columns
 * directly.
 */
#include "ScadenziarioRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "Messages.h"
#include "Scadenziario.h"

namespace scadenziariorows {

namespace {

// Built on the first call and shared by every function here. Each column is tied to its RataRow
// member, so a new member reaches the database only once it is listed here.
const rowtable::Table<RataRow>& Table() {
  using R = RataRow;
  static const rowtable::Table<R> t("SCADENZIARIO", {"ID", &R::id},
                                    {
                                        {"AZIENDA", &R::azienda},
                                        {"ANNO", &R::anno},
                                        {"TIPO_DOC", &R::tipoDoc},
                                        {"TIPO_SCADENZA", &R::tipoScadenza},
                                        {"NUMERO_DOC", &R::numeroDoc},
                                        {"NUMERO_DOC_INTERNO", &R::numeroDocInterno},
                                        {"DATA_DOC", &R::dataDoc},
                                        {"CLI_FOR", &R::cliFor},
                                        {"PAGAMENTO", &R::pagamento},
                                        {"DES_RATA", &R::desRata},
                                        {"DATA_SCADENZA", &R::dataScadenza},
                                        {"DATA_PAGAMENTO", &R::dataPagamento},
                                        {"IMPORTO_RATA", &R::importoRata, "Importo Rata"},
                                        {"NUMERO_RATA", &R::numeroRata},
                                        {"NOTE", &R::note, "Note"},
                                    },
                                    "GEN_SCADENZIARIO_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

std::vector<RataRow> ReadDocument(const QString& ndi) {
  return Table().read(" AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
}

int RemoveDocument(const QString& ndi) {
  return Table().remove(" AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
}

// Rows may come straight from ReadDocument or be newly built. They are changed in place, and an
// empty vector just removes the document's instalments.
void ReplaceDocument(const QString& ndi, std::vector<RataRow>& rows) {
  // All rows are checked before the delete, so a value refused here leaves the stored instalments
  // as they were.
  for (const RataRow& r : rows) Table().check(r);
  AtomicWork work;
  RemoveDocument(ndi);
  for (RataRow& r : rows) {
    // A row read earlier still carries its old id, but that row has just been deleted. Zero marks
    // it as not stored yet, and the number passed in replaces whatever the row held.
    r.id = 0;
    r.numeroDocInterno = ndi;
    Table().insert(r);
  }
  work.commit();
}

int SetDocumentHead(const QString& ndi, const QDate& data, Int azienda, Int numeroDoc, Int cliFor) {
  // The date and year are always written together. An empty azienda, numeroDoc or cliFor adds no
  // assignment, so that column keeps its stored value instead of becoming null.
  QString sets = "DATA_DOC = :DATA, ANNO = :ANNO";
  QVariantMap ps{{"DATA", data}, {"ANNO", data.year()}, {"NDI", ndi}};
  if (azienda) {
    sets += ", AZIENDA = :AZ";
    ps["AZ"] = *azienda;
  }
  if (numeroDoc) {
    sets += ", NUMERO_DOC = :NUM";
    ps["NUM"] = *numeroDoc;
  }
  if (cliFor) {
    sets += ", CLI_FOR = :CF";
    ps["CF"] = *cliFor;
  }
  return rowtable::Exec({}, "UPDATE SCADENZIARIO SET " + sets + " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                        ps);
}

// Any column text other than "DATA_SCADENZA" selects DATA_PAGAMENTO. The name is joined into the
// statement because SQL parameters can stand for values but not for column names.
void SetDate(int id, const QString& column, const QDate& date) {
  // Only our two column names reach the statement.
  const QString col = column == "DATA_SCADENZA" ? "DATA_SCADENZA" : "DATA_PAGAMENTO";
  rowtable::Exec({}, "UPDATE SCADENZIARIO SET " + col + " = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                 {{"D", date.isValid() ? QVariant(date) : rowtable::TypedNull(rowtable::Kind::Date)}, {"ID", id}});
}

void SetAmountAndNote(int id, const QVariant& importo, const QVariant& note, const QVariantMap* read) {
  AtomicWork work;
  // The comparison runs in the same work as the update. With a null read it is skipped, and the
  // last edit wins.
  if (read) editedrows::Unchanged(Table().name(), id, *read);
  std::optional<RataRow> r = Table().find(id);
  // The row can be deleted while the list still shows it; the caller then gets RowChanged instead
  // of an update that touches nothing.
  if (!r) throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
  // The row was just read again, so every field except these two goes into the update with its
  // stored value.
  Table().assign(*r, {{"IMPORTO_RATA", importo}, {"NOTE", note}});
  Table().update(*r);
  work.commit();
}

}  // namespace scadenziariorows

bool CaricaScadenziario(const QString& NDocInterno) {
  using namespace scad;
  // Heads the error message. It changes just before the final commit, so the text tells a failure
  // while reading or replacing from one while committing.
  QString stage = "Anomalia insert in SQLScadenze:\r\n";
  try {
    AtomicWork work;
    plat::DbQuery doc(&MDBData->FDConnection, &MDBData->FDTransaction);
    // A document can have several rows that repeat its head, so the one with the lowest ID is
    // enough. The left join keeps the document even when its payment term is not found.
    accsql::Prepare(doc,
                    "SELECT FIRST 1 d.AZIENDA, d.TIPO_DOC, d.NUMERO_DOC, d.DATA_DOC, d.CLI_FOR, d.PAGAMENTO,"
                    " d.TOTALE_DOCUMENTO, p.FINE_MESE, p.PERC_ACCONTO, p.PERC_CONSEGNA, p.PERC_30GG, p.PERC_60GG,"
                    " p.PERC_90GG, p.PERC_120GG"
                    " FROM DOCUMENTI_GEST d"
                    " LEFT JOIN PAGAMENTI p ON p.ID = d.PAGAMENTO AND p.ACCOUNT = d.ACCOUNT"
                    " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID",
                    {{"NDI", NDocInterno}});
    doc.Open();
    QList<Rata> rate;
    QString tipo;
    if (!doc.IsEmpty()) {
      tipo = doc.FieldByName("TIPO_DOC").asString();
      // For a missing document or a type without instalments, rate stays empty and the replacement
      // below only removes the old rows.
      if (HasInstalments(tipo)) {
        TermShares shares;
        // The shares are filled by position, so these names must stay in the order CalcolaRate
        // expects.
        const char* cols[6] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
        for (int i = 0; i < 6; ++i) shares[i] = doc.FieldByName(cols[i]).value();
        rate = CalcolaRate(ToFixed4(doc.FieldByName("TOTALE_DOCUMENTO").asFloat()), doc.FieldByName("DATA_DOC").asDate(),
                           shares, doc.FieldByName("FINE_MESE").asString() == "S");
      }
    }
    // Keeps a null column as an empty value, where a plain integer read could not tell it from a
    // real number.
    auto optInt = [&](const char* f) {
      const plat::DbField v = doc.FieldByName(f);
      return v.isNull() ? scadenziariorows::Int() : scadenziariorows::Int(v.asInteger());
    };
    std::vector<scadenziariorows::RataRow> rows;
    const int n = int(rate.size());
    for (int k = 0; k < n; ++k) {
      scadenziariorows::RataRow r;
      r.azienda = optInt("AZIENDA");
      r.anno = doc.FieldByName("DATA_DOC").asDate().year();
      r.tipoDoc = tipo;
      r.tipoScadenza = TipoScadenza(tipo);
      r.numeroDoc = optInt("NUMERO_DOC");
      r.dataDoc = doc.FieldByName("DATA_DOC").asDate();
      r.cliFor = optInt("CLI_FOR");
      r.pagamento = optInt("PAGAMENTO");
      r.desRata = rate[k].label;
      r.dataScadenza = rate[k].due;
      r.importoRata = FromFixed4(rate[k].amount4);
      // Numbered from one: with three instalments the first reads "Rata 1/3" and the last "Rata
      // 3/3".
      r.numeroRata = QString("Rata %1/%2").arg(k + 1).arg(n);
      rows.push_back(r);
    }
    scadenziariorows::ReplaceDocument(NDocInterno, rows);
    stage = "Anomalia Post in SQLScadenze: \r\n";
    work.commit();
    return true;
  } catch (const plat::DbError& err) {
    // Unwinding has already destroyed the uncommitted work, so nothing is held open while the
    // message waits for an answer. Exceptions of other kinds pass on to the caller.
    plat::ShowMessage(stage + err.text());
    return false;
  }
}
