/*
 * Holds the missing-field checks, price arithmetic, SQL texts and small lookups behind the
 * product, fertiliser and adversity cards. The text and price functions work on plain values and
 * touch no database; those ending in SQL just return a statement whose parameters the caller
 * binds, while the lookups run their query at once on the connections of MDBData. Treatments are
 * rewritten along one path: OffriRicosto asks the user, RicostaTrattamenti handles planned and
 * done rows, and ricosta wraps each update in a transaction.
 */
#include "ProductCards.h"

#include <functional>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Messages.h"
#include "TreatmentRows.h"
#include "VCLEdit.h"
#include "VCLFill.h"

namespace {

// Appends the line only when the item is missing, so a text that stays empty means the card is
// complete. The literals hold accented letters in UTF-8, hence the conversion.
void need(QString& lines, bool missing, const char* line, bool newline = true) {
  if (missing) lines += QString::fromUtf8(line) + (newline ? "\r\n" : "");
}

// A field holding only spaces counts as not filled.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

QString FitoColturaMissing(const FitoColturaValues& v) {
  QString lines;
  need(lines, blank(v.nReg), "- Numero registrazione");
  need(lines, blank(v.descrizione), "- Descrizione");
  need(lines, blank(v.avversita), "- Avversità");
  need(lines, blank(v.rientro), "- Tempo di Rientro");
  need(lines, blank(v.copertura), "- Tempo di Copertura");
  need(lines, blank(v.sicurezza), "- Tempo di Sicurezza");
  need(lines, blank(v.tipoColtura), "- Tipo di Coltura");
  need(lines, blank(v.doseHaMax), "- Dose Massima HA");
  // The last three lines are written without a line break, as users know them.
  need(lines, blank(v.ricarico), "- % Ricarico Vendita", false);
  // With all three missing the text ends in "- % Ricarico Vendita- Aliquota Iva- Unità di misura",
  // on a single line.
  need(lines, blank(v.iva), "- Aliquota Iva", false);
  need(lines, blank(v.um), "- Unità di misura", false);
  return lines;
}

QString CostoConIva(const QString& costo, const QString& iva) {
  // A blank VAT rate gives an empty text rather than being read as 0. Cost 10 with VAT 22 gives 22
  // * 10 / 100 + 10 = 12.2.
  if (blank(costo) || blank(iva)) return {};
  const double c = stof(costo), i = stof(iva);
  return ftos(RoundHalfAwayFromZero(i * c / 100 + c, 2));
}

// The mark-up is a percentage of the cost: 10 with "15" gives 10 + 10 * 15 / 100 = 11.5. Both
// branches round, so the price is to the cent even without a mark-up.
double PrezzoVendita(double costo, const QString& ricarico) {
  const QString r = ricarico.trimmed();
  if (r.isEmpty() || stof(r) == 0) return RoundHalfAwayFromZero(costo, 2);
  return RoundHalfAwayFromZero(costo + costo * stof(r) / 100, 2);
}

QString ChiAggiornaAppend(const QString& trail, int account, const QDate& day) {
  // The bar and the semicolon delimit the number: account 1 on 5 March 2024 looks for
  // "|1;05/03/2024", which does not match an entry of account 11.
  const QString mark = "|" + QString::number(account) + ";" + day.toString("dd/MM/yyyy");
  return trail.contains(mark) ? trail : trail + mark;
}

// Each filled element adds a clause that starts with " AND ", and the final " TRUE" gives the
// first one its left operand: BIO alone yields " TRUE AND BIO_CONSENTITO = 'TRUE'". A tipo other
// than the three tested, such as "Tutti", adds nothing.
QString FitoMinisteroFilter(const FitoMinisteroFiltro& f) {
  QString expr;
  if (!blank(f.descrizione)) expr += " AND DESCRIZIONE LIKE " + FilterQuote("%" + f.descrizione.trimmed().toUpper() + "%");
  if (!blank(f.principioAttivo)) expr += " AND PRINCIPIO_ATTIVO = " + FilterQuote(f.principioAttivo);
  if (!blank(f.attivita)) expr += " AND ATTIVITA = " + FilterQuote(f.attivita);
  if (f.tipo == "BIO") expr += " AND BIO_CONSENTITO = 'TRUE'";
  if (f.tipo == "SQNPI") expr += " AND SQNPI_CONSENTITO = 'TRUE'";
  if (f.tipo == "CONV.") expr += " AND BIO_CONSENTITO = 'FALSE'";
  // Only the part of the combo item before its first hyphen is searched: "12 - NAME" becomes the
  // pattern "%12%".
  if (!blank(f.consorzio))
    expr += " AND APPROVATO_DA_CONSORZIO LIKE " + FilterQuote("%" + f.consorzio.section('-', 0, 0).trimmed() + "%");
  return expr.isEmpty() ? QString() : " TRUE" + expr;
}

QString GiaInseritoQuestion(const QString& prodotto, const QStringList& colture, const QString& coltura) {
  QString names;
  for (const QString& c : colture) names += c.toUpper() + "\r\n";
  return "Il Prodotto " + prodotto + "\r\n" + QString::fromUtf8("è già stato inserito per le seguenti COLTURE") +
         "\r\n" + "\r\n" + names + "\r\n" + "\r\n" + "Vuoi impostare l'inserimento anche per la coltura " +
         coltura.toUpper() + ".";
}

const QStringList kUnitaProdotto = {"KG", "LT"};
const QStringList kTipiFertilizzante = {"FOGLIARE", "FERTIRRIGAZIONE", "ORGANICO", "ALTRO"};

// Every line ends with a break here, unlike the last three of FitoColturaMissing.
QString FertilizzanteMissing(const FertilizzanteValues& v) {
  QString lines;
  need(lines, blank(v.descrizione), "- Descrizione");
  need(lines, blank(v.tipo), "- Tipo Fertilizzante");
  need(lines, blank(v.conAtomizzatore), "- Con Atomizzatore");
  need(lines, blank(v.npk), "- Composizione NPK");
  need(lines, blank(v.ricarico), "- % Ricarico Vendita");
  need(lines, blank(v.iva), "- Aliquota Iva");
  need(lines, blank(v.doseHaMax), "- Dose Massima HA");
  need(lines, blank(v.um), "- Unità di misura");
  return lines;
}

// The three places are kept even when a nutrient is blank: "20", "" and "10" give "20 - 0 - 10".
QString NpkComposition(const QString& n, const QString& p, const QString& k) {
  auto part = [](const QString& s) { return blank(s) ? QString("0") : s.trimmed(); };
  return part(n) + " - " + part(p) + " - " + part(k);
}

// 15 percent gives 0.15. Two decimals are kept, so a percentage of 0.4 comes out as 0.
double NpkQtaUm(const QString& perc) { return RoundHalfAwayFromZero(stof(perc) / 100, 2); }

QString AvversitaMissing(const QString& account, const QString& tipoColtura, const QString& nome) {
  QString lines;
  need(lines, blank(account), "- Account");
  need(lines, blank(tipoColtura), "- Tipo Coltura");
  need(lines, blank(nome), "- Avversità Coltura");
  return lines;
}

std::optional<QDate> DataDaTesto(const QString& text) {
  const QString t = text.trimmed();
  // The padded form is tried first, then the one with single digits, so "5/3/2024" is accepted
  // too. A day such as 31/02/2024 is invalid in both and ends in nullopt.
  for (const char* fmt : {"dd/MM/yyyy", "d/M/yyyy"}) {
    const QDate d = QDate::fromString(t, fmt);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

bool CostoCambiato(const QString& prima, const QString& dopo) {
  // Filling or emptying the cost counts as a change even when the other text is "0". Two filled
  // texts are compared as numbers to four decimals, so the same value written differently is no
  // change.
  if (blank(prima) != blank(dopo)) return true;
  return RoundHalfAwayFromZero(stof(prima), 4) != RoundHalfAwayFromZero(stof(dopo), 4);
}

namespace {

// One statement in its own transaction; false, with the message, on failure.
bool ricosta(const std::function<void()>& statement, const QString& errore) {
  plat::DbTransaction& tr = MDBData->FDTransaction;
  try {
    if (!tr.Active()) tr.StartTransaction();
    statement();
    tr.Commit();
    return true;
  } catch (const plat::DbError& e) {
    // A failing rollback is swallowed so that the message below still reports the error that
    // caused it.
    try {
      if (tr.Active()) tr.Rollback();
    } catch (const plat::DbError&) {
    }
    plat::ShowMessage(errore + e.text());
    return false;
  }
}

}  // namespace

// Both updates run before their results are combined, so a failure on the planned rows does not
// keep the done ones from being updated. False can therefore mean that one of the two tables has
// changed.
bool RicostaTrattamenti(ProductKind kind, int productId, double costo, const QString& ricarico, const QDate& da,
                        const QDate& a) {
  const bool fito = kind == ProductKind::Fito;
  const bool prog = ricosta([&] { treatmentrows::RecostPlanned(fito, productId, costo, da, a); },
                            "Errore modifica TRATTAMENTI PROGRAMMATI\r\n");
  const bool done = ricosta([&] { treatmentrows::RecostDone(fito, productId, costo, PrezzoVendita(costo, ricarico), da, a); },
                            "Errore modifica TRATTAMENTI\r\n");
  return prog && done;
}

// Every refusal, cancelled prompt or unreadable date returns before the first write, so the
// treatments are touched only once both dates are known. False covers these cases as well as a
// failed update.
bool OffriRicosto(ProductKind kind, int productId, double costo, const QString& ricarico, const QDate& oggi) {
  const QString name = kind == ProductKind::Fito ? "FITOFARMACO" : "FERTILIZZANTE";
  if (productId <= 0 || !idBusyFitoFertiArt(QString::number(productId), name, false)) return false;
  if (plat::MessageDlg("Hai Modificato il Prezzo del " + name + "\r\n" +
                           "Vuoi modificare i valori dei TRATTAMENTI INSERITI ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  // The variable brings the default into the prompt and the user's answer out of it.
  QString da = QDate(oggi.year(), 1, 1).toString("dd/MM/yyyy");
  if (!plat::InputQuery("Modifica TRATTAMENTI", "Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?", da))
    return false;
  const auto dataDa = DataDaTesto(da);
  if (!dataDa) {
    plat::ShowMessage("Data NON VALIDA " + da);
    return false;
  }
  QString a = QDate(oggi.year(), 12, 31).toString("dd/MM/yyyy");
  if (!plat::InputQuery("Modifica TRATTAMENTI", "Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?", a))
    return false;
  const auto dataA = DataDaTesto(a);
  if (!dataA) {
    plat::ShowMessage("Data NON VALIDA " + a);
    return false;
  }
  if (!RicostaTrattamenti(kind, productId, costo, ricarico, *dataDa, *dataA)) return false;
  plat::ShowMessage("Modifica eseguita correttamente");
  return true;
}

QString FitoProdottoSQL() {
  return "SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE = :NREG ORDER BY ID";
}

QString FornitoriSQL() {
  return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE";
}

// COMUNE2 opens the second way to match: at 0 a rule is also found by the account's own crop TC,
// at any other value only by the common crop COMUNE.
QString FitoRegolaSQL() {
  return "SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :NREG"
         " AND (TIPO_COLTURA_ID_COMUNE = :COMUNE OR (:COMUNE2 = 0 AND TIPO_COLTURA = :TC)) ORDER BY ID";
}

// There is no filter on ACCOUNT here, unlike FitoRegolaSQL, because the rule is shared.
QString FitoRegolaComuneSQL() {
  return "SELECT * FROM FITO_COLTURA WHERE FITO_NREG = :NREG AND TIPO_COLTURA_ID_COMUNE = :COMUNE ORDER BY ID";
}

QString FitoMinisteroSQL(bool ritirati) {
  QString sql = "SELECT * FROM FITOFARMACI";
  // A product stays listed while its authorisation runs past OGGI and its revocation is absent,
  // still to come, or followed by a stock disposal date still to come. The comparisons are strict,
  // so one expiring on OGGI itself is left out. With ritirati the statement has no OGGI parameter
  // to bind.
  if (!ritirati)
    sql += " WHERE SCADENZA_AUTORIZZAZIONE > :OGGI AND (DATA_DECORRENZA_REVOCA IS NULL"
           " OR DATA_DECORRENZA_REVOCA > :OGGI OR DATA_SMALTIMENTO_SCORTE > :OGGI)";
  return sql + " ORDER BY DESCRIZIONE, NUMERO_REGISTRAZIONE";
}

// An unknown crop type gives an invalid QVariant, which isNull also reports as null.
QVariant ColturaComune(int tipoColtura) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(tipoColtura);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).value();
}

// The codes come from the COMUNI connection with its own transaction, not from the account's
// database connection.
QStringList CodiciPericolo() {
  QStringList codes;
  plat::DbQuery h(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  h.setSQL("SELECT DISTINCT CODICE FROM INDICAZIONI_PERICOLO WHERE CODICE IS NOT NULL ORDER BY CODICE");
  h.Open();
  for (h.First(); !h.Eof(); h.Next()) codes << h.Fields(0).asString().trimmed();
  return codes;
}

QStringList TipiColturaTrattati() {
  QStringList items;
  for (const accsql::Row& r : accsql::Rows("SELECT DISTINCT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT"
                                           " AND TRATTAMENTI = 'TRUE' ORDER BY NOME"))
    items << IdCode(r.value("ID")) + "-" + r.value("NOME").toString();
  return items;
}

// No ORDER BY is given, so a caller must not rely on the order of the stages.
QString FasiFenologicheSQL() {
  return "SELECT ID, NOME, DA_GG_MESE FROM FASI_FENOLOGICHE WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC";
}

QStringList AvversitaDellaColtura(int tipoColtura) {
  plat::DbQuery a(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(a,
      "SELECT DISTINCT NOME FROM AVVERSITA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC AND NOME IS NOT NULL"
      " ORDER BY NOME");
  a.ParamByName("TC").setAsInteger(tipoColtura);
  a.Open();
  QStringList avversita;
  for (a.First(); !a.Eof(); a.Next()) avversita << a.Fields(0).asString().trimmed();
  return avversita;
}

// The join wants both the crop and its common crop to agree. A rule whose common crop is NULL, or
// differs from the one the crop type has now, is therefore not listed, since NULL equals nothing
// in SQL.
QStringList ColtureConProdotto(int nreg) {
  plat::DbQuery c(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(c, "SELECT DISTINCT tc.NOME FROM FITO_COLTURA a JOIN TIPO_COLTURA tc ON tc.ACCOUNT = a.ACCOUNT"
                     " AND a.TIPO_COLTURA = tc.ID AND a.TIPO_COLTURA_ID_COMUNE = tc.ID_TIPO_COLTURA_COMUNE"
                     " WHERE a.ACCOUNT = :ACCOUNT AND a.FITO_NREG = :NREG ORDER BY tc.NOME");
  c.ParamByName("NREG").setAsInteger(nreg);
  c.Open();
  QStringList colture;
  for (c.First(); !c.Eof(); c.Next()) colture << c.Fields(0).asString().trimmed();
  return colture;
}

// The answer is no unless proved otherwise: a closed account connection, an unknown account or a
// flag other than "TRUE" all give false, and the first does so without running a query.
bool AbilitatoModNet(int account) {
  plat::DbConnection& acc = MDBData->FDConnACCOUNTDB;
  if (!acc.Connected()) return false;
  plat::DbQuery q(&acc, nullptr);
  q.setSQL("SELECT ABILITATO_MODNET FROM ACCOUNT WHERE COD_ACCOUNT = :ACC");
  q.ParamByName("ACC").setAsInteger(account);
  q.Open();
  return !q.IsEmpty() && q.Fields(0).asString().trimmed() == "TRUE";
}

// The LEFT JOIN keeps an adversity whose crop type has no matching row, with NOME_COLTURA then
// NULL. The ID settles the order of equal names.
QString AvversitaGiaInseriteSQL() {
  return "SELECT a.ID, a.NOME, tc.NOME AS NOME_COLTURA FROM AVVERSITA a"
         " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_COLTURA = :TIPOCOLTURAID ORDER BY a.NOME, a.ID";
}
