/*
 * Stores the instalments of PIANO_FINANZIARIO and changes them by direct statements. Table() pairs
 * columns with RataRow fields, and its column list serves the update and insert of WriteInstalment
 * and the deletes. MarkPaid, SetPaymentDate and MoveDueDates write their own updates, restricted
 * to :ACCOUNT, which they leave out of the parameters they pass and so rely on rowtable::Exec to
 * bind. A schedule is known by NUMERO_DOC_INTERNO, a single instalment by ID.
 */
#include "PianoFinanziarioRows.h"

#include <QByteArray>
#include <QStringList>

namespace pianofinanziariorows {

namespace {

const rowtable::Table<RataRow>& Table() {
  using R = RataRow;
  static const rowtable::Table<R> t("PIANO_FINANZIARIO", {"ID", &R::id},
                                    {
                                        {"DESCRIZIONE", &R::descrizione, "Descrizione"},
                                        {"AZIENDA", &R::azienda},
                                        {"ATTREZZATURA", &R::attrezzatura},
                                        {"PODERE", &R::podere},
                                        {"TIPO_SCADENZA", &R::tipoScadenza},
                                        {"TIPO_INSERIMENTO", &R::tipoInserimento},
                                        {"TIPO_DOC", &R::tipoDoc},
                                        {"NUMERO_DOC", &R::numeroDoc},
                                        {"DATA_DOC", &R::dataDoc},
                                        {"NUMERO_DOC_INTERNO", &R::numeroDocInterno},
                                        {"CLI_FOR", &R::cliFor},
                                        {"TASSO_INTERESSE_ANNO", &R::tassoInteresseAnno},
                                        {"DURATA_ANNI", &R::durataAnni},
                                        {"NUMERO_PAGAMENTI_ANNO", &R::numeroPagamentiAnno},
                                        {"PERIODICITA", &R::periodicita},
                                        {"DES_RATA", &R::desRata},
                                        {"DATA_INIZIO_PAGAMENTO", &R::dataInizioPagamento},
                                        {"DATA_FINE", &R::dataFine},
                                        {"DATA_SCADENZA", &R::dataScadenza},
                                        {"DATA_PAGAMENTO", &R::dataPagamento},
                                        {"IMPORTO_RATA", &R::importoRata},
                                        {"RATA_MAX_IMP", &R::rataMaxImp},
                                        {"NUMERO_RATE_TOTALI", &R::numeroRateTotali},
                                        {"NUMERO_RATA", &R::numeroRata},
                                        {"IMPORTO_INIZIALE", &R::importoIniziale},
                                        {"RATA_CAPITALE", &R::rataCapitale},
                                        {"RATA_INTERESSI", &R::rataInteressi},
                                        {"IMPORTO_RESIDUO", &R::importoResiduo},
                                        {"CAPITALE_CUMULATIVO", &R::capitaleCumulativo},
                                        {"INTERESSE_CUMULATIVO", &R::interesseCumulativo},
                                        {"RATA_FINALE", &R::rataFinale},
                                        {"NOTE", &R::note, "Note"},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void WriteInstalment(const QVariantMap& values) {
  const QStringList cols = values.keys();
  // A name that is no column is refused here, before anything is written.
  const QString same = " AND NUMERO_DOC_INTERNO = :NUMERO_DOC_INTERNO AND NUMERO_RATA = :NUMERO_RATA";
  // The update goes first and its result decides: above zero the instalment was already stored and
  // the work is done, otherwise the insert below adds it. Both key values must be in the map,
  // since it binds the WHERE clause as well as the new values.
  if (rowtable::Exec({}, Table().setSql(cols, same), values) > 0) return;
  QByteArray written;
  // One mark per table column, in the order of names(): with NUMERO_DOC_INTERNO, NUMERO_RATA and
  // IMPORTO_RATA given, those three get '1' and the rest '0'.
  for (const QString& c : Table().names()) written += cols.contains(c) ? '1' : '0';
  rowtable::Exec({}, Table().insertSql(written), values);
}

int RemoveInstalment(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

int RemoveSchedule(const QString& ndi) {
  return Table().remove(" AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
}

int RemoveRent(const QString& ndi) {
  // The TIPO_INSERIMENTO test spares a loan or lease stored under the same number.
  return Table().remove(" AND TIPO_INSERIMENTO = 'AFFITTI PASSIVI' AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
}

int MarkPaid(bool pagata, const QString& ndi, const QDate& finoA, int azienda, const QString& tipo) {
  QVariantMap params;
  QString cond;
  // A filter adds its condition and its parameter together, so a skipped one leaves no unbound
  // placeholder. With none set, the update covers the whole account.
  if (!ndi.isEmpty()) {
    cond += " AND NUMERO_DOC_INTERNO = :NDI";
    params["NDI"] = ndi;
  }
  if (finoA.isValid()) {
    cond += " AND DATA_SCADENZA <= :FINO_A";
    params["FINO_A"] = finoA;
  }
  if (azienda > 0) {
    cond += " AND AZIENDA = :AZ";
    params["AZ"] = azienda;
  }
  if (!tipo.isEmpty()) {
    cond += " AND TIPO_INSERIMENTO = :TIPO";
    params["TIPO"] = tipo;
  }
  // Paying copies the row's own due date: an instalment due on 31 March is stored as paid on 31
  // March, whatever the day of the call.
  return rowtable::Exec({},
                        QString("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = ") +
                            (pagata ? "DATA_SCADENZA" : "NULL") + " WHERE ACCOUNT = :ACCOUNT" + cond,
                        params);
}

void SetPaymentDate(int id, const QVariant& date) {
  rowtable::Exec({}, "UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                 {{"D", date}, {"ID", id}});
}

int MoveDueDates(const QString& ndi, int mesi, const QDate& da) {
  // DATEADD clamps to the month's end: one month from 31 January gives 28 or 29 February, and
  // moving back by one month then gives 28 or 29 January, not the 31st. The :DA test looks at the
  // due dates as they were before the move.
  return rowtable::Exec(
      {},
      "UPDATE PIANO_FINANZIARIO a SET a.DATA_SCADENZA = DATEADD(CAST(:MESI AS INTEGER) MONTH TO a.DATA_SCADENZA)"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_SCADENZA >= :DA AND a.NUMERO_DOC_INTERNO = :NDI",
      {{"MESI", mesi}, {"DA", da}, {"NDI", ndi}});
}

}  // namespace pianofinanziariorows
