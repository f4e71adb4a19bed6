// The rules of counterparties: the close checks, the duplicate searches, the
// colours of the invoice and instalment grids and the deletion from a list.
#include <optional>

#include "EditedRows.h"
#include "CFP.h"
#include "AccountSql.h"
#include "CliFor.h"
#include "DBData.h"
#include "InUse.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "RegistryRows.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {

// The short name of the first other counterparty of the account that the
// condition finds; nothing when there is none.
std::optional<QString> firstOther(const QString& condition, const QVariantMap& params) {
  // A query of its own, so the search does not move the row the editor or a list stands on.
  DbQuery q(&MDBData->FDConnection, nullptr);
  // The condition is pasted between WHERE and ORDER BY, so it must begin with " AND ". Params must
  // hold ID and every name used in the condition. With several matches the alphabetically first
  // short name is returned.
  accsql::Prepare(q, "SELECT FIRST 1 NOME_BREVE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID <> :ID" + condition +
                     " ORDER BY NOME_BREVE");
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
  // No row gives nullopt, while a row whose NOME_BREVE is NULL gives a text. Callers need the two
  // kept apart to know a holder exists.
  if (q.IsEmpty()) return std::nullopt;
  return q.Fields(0).asString();
}

QColor white() { return StringToColor("clWhite"); }

// The company's own colour from the row's COLORE. A blank, "clWindowText" in either case or a name
// that gives no valid colour falls back to white, the grids' default font colour.
QColor companyColor(plat::GridCell& cell) {
  const QString c = cell.value("COLORE").toString().trimmed();
  if (c.isEmpty() || c.compare("clWindowText", Qt::CaseInsensitive) == 0) return white();
  const QColor col = StringToColor(c);
  return col.isValid() ? col : white();
}

}  // namespace

// ---------------------------------------------------------------- rules

const QStringList& NazioniCliFor() {
  // Built once at the first call and returned by reference. "Italia" has to stay first: the editor
  // selects index 0 for a new row while it writes "Italia" to the field.
  static const QStringList names = {
      "Italia", "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Antigua-Barbuda", "Arabia Saudita",
      "Argentina", "Armenia", "Australia", "Austria", "Azerbaigian", "Bahamas", "Bahrein", "Bangladesh", "Barbados",
      "Belgio", "Belize", "Benin", "Bhutan", "Bielorussia", "Bolivia", "Bosnia Erzegov.", "Botswana", "Brasile",
      "Brunei", "Bulgaria", "Burkina Faso", "Burundi", "Cambogia", "Camerun", "Canada", "Capo Verde", "Centrafrica",
      "Ciad", "Cile", "Cina", "Cipro", "Colombia", "Comore", "Congo", "Congo (RD)", "Corea del Nord",
      "Corea del Sud", "Costa d'Avorio", "Costa Rica", "Croazia", "Cuba", "Danimarca", "Dominica", "Ecuador",
      "Egitto", "El Salvador", "Emirati Arabi", "Eritrea", "Estonia", "Eswatini", "Etiopia", "Figi", "Filippine",
      "Finlandia", "Francia", "Gabon", "Gambia", "Georgia", "Germania", "Ghana", "Giamaica", "Giappone", "Gibuti",
      "Giordania", "Grecia", "Grenada", "Guatemala", "Guinea", "Guinea Equator.", "Guinea-Bissau", "Guyana", "Haiti",
      "Honduras", "India", "Indonesia", "Iran", "Iraq", "Irlanda", "Islanda", "Isole Marshall", "Isole Salomone",
      "Israele", "Kazakistan", "Kenya", "Kirghizistan", "Kiribati", "Kosovo", "Kuwait", "Laos", "Lesotho",
      "Lettonia", "Libano", "Liberia", "Libia", "Liechtenstein", "Lituania", "Lussemburgo", "Macedonia Nord",
      "Madagascar", "Malawi", "Malaysia", "Maldive", "Mali", "Malta", "Marocco", "Mauritania", "Mauritius",
      "Messico", "Micronesia", "Moldavia", "Monaco", "Mongolia", "Montenegro", "Mozambico", "Myanmar", "Namibia",
      "Nauru", "Nepal", "Nicaragua", "Niger", "Nigeria", "Norvegia", "Nuova Zelanda", "Oman", "Paesi Bassi",
      "Pakistan", "Palau", "Palestina", "Panama", "Papua N. Guinea", "Paraguay", "Perù", "Polonia", "Portogallo",
      "Qatar", "Regno Unito", "Rep. Dominicana", "Repubblica Ceca", "Romania", "Ruanda", "Russia",
      "S. Kitts e Nevis", "Saint Lucia", "Saint Vincent", "Samoa", "San Marino", "São Tomé", "Senegal", "Serbia",
      "Seychelles", "Sierra Leone", "Singapore", "Siria", "Slovacchia", "Slovenia", "Somalia", "Spagna",
      "Sri Lanka", "Stati Uniti", "Sudafrica", "Sudan", "Sudan del Sud", "Suriname", "Svezia", "Svizzera",
      "Tagikistan", "Taiwan", "Tanzania", "Thailandia", "Timor Est", "Togo", "Tonga", "Trinidad-Tobago", "Tunisia",
      "Turchia", "Turkmenistan", "Tuvalu", "Ucraina", "Uganda", "Ungheria", "Uruguay", "Uzbekistan", "Vanuatu",
      "Vaticano", "Venezuela", "Vietnam", "Yemen", "Zambia", "Zimbabwe"};
  return names;
}

CliForRecord ReadCliFor(DbQuery& q) {
  CliForRecord r;
  r.codice = FieldText(q, "CODICE");
  r.denominazione = FieldText(q, "DENOMINAZIONE");
  r.tipo = FieldText(q, "TIPO");
  r.email = FieldText(q, "EMAIL");
  r.pec = FieldText(q, "PEC");
  r.codiceSDI = FieldText(q, "CODICE_SDI");
  r.localita = FieldText(q, "LOCALITA");
  // Only the presence of an account matters to the checks, so the record holds a flag and not the
  // number.
  r.hasAccount = !FieldBlank(q, "ACCOUNT");
  return r;
}

// With type "PRI", code, description, town and account filled and no payment term shown, the
// result is the single line "- Tipo Pagamento". Any other type must also have e-mail, PEC and SDI
// code; an empty type is not "PRI", so it asks for them too. An empty result means nothing is
// missing.
QString CliForMissing(const CliForRecord& r, bool paymentShown) {
  QString lines;
  auto need = [&](bool missing, const char* line) {
    if (missing) lines += QString::fromUtf8(line) + "\r\n";
  };
  need(r.codice.isEmpty(), "- Codice");
  need(r.denominazione.isEmpty(), "- Descrizione");
  need(r.tipo.isEmpty(), "- Tipo");
  if (r.tipo != "PRI") {
    need(r.email.isEmpty(), "- EMail");
    need(r.pec.isEmpty(), "- PEC");
    need(r.codiceSDI.isEmpty(), "- Codice SDI");
  }
  need(!r.hasAccount, "- Account");
  need(r.localita.isEmpty(), "- Località");
  need(!paymentShown, "- Tipo Pagamento");
  return lines;
}

QString CliForDuplicateOwner(const QString& column, const QString& value, int ownId, const QString& ownShortName) {
  // A column name cannot be a bound parameter, so it goes into the SQL text and passes CheckIdent
  // first; the value itself is bound.
  const QString col = plat::CheckIdent(column);
  // Rows with the same short name are left out: if "ALFA" is being edited, a second "ALFA" with
  // this number is no duplicate but "BETA" is. COALESCE keeps holders with a NULL short name in
  // the search, since NULL <> 'ALFA' is not true in SQL.
  const auto owner = firstOther(" AND " + col + " = :VALORE AND COALESCE(NOME_BREVE, '') <> :NOME_BREVE",
                                {{"ID", ownId}, {"VALORE", value}, {"NOME_BREVE", ownShortName}});
  // Turns a holder without a short name into an empty, non-null text, because callers read a null
  // text as "no holder".
  return owner ? (owner->isNull() ? QString("") : *owner) : QString();
}

QString CliForCodeOwner(const QString& code, int ownId) {
  // Codes have no exception for an equal short name: any other row of the account with this code
  // is reported.
  const auto owner = firstOther(" AND CODICE = :CODICE", {{"ID", ownId}, {"CODICE", code}});
  return owner ? (owner->isNull() ? QString("") : *owner) : QString();
}

// Both ends are allowed: 0 and 100 give no line, 100.5 and -1 do. A null discount means none was
// entered and gives no line, and neither does a value that does not convert to a number.
QString CliForDiscountRefusal(const QVariant& percent, const QString& caption) {
  if (percent.isNull()) return {};
  bool ok = false;
  const double p = percent.toDouble(&ok);
  if (!ok || (p >= 0 && p <= 100)) return {};
  return "- " + caption + ": ammessi numeri da 0 a 100\r\n";
}

// Invoices issued and suppliers' credit notes are green, suppliers' invoices and credit notes
// issued are red. The match is exact after trimming, case included; other types, blank ones too,
// are yellow.
QColor DocTypeColor(const QString& tipoDoc) {
  const QString t = tipoDoc.trimmed();
  if (t == "FATTURA" || t == "NOTA CREDITO FOR") return StringToColor("clGreen");
  if (t == "FATTURA FOR" || t == "NOTA CREDITO") return StringToColor("clRed");
  return StringToColor("clYellow");
}

// Chooses the colour by the column's heading, so these texts must equal those passed to setColumns
// in the editor. A heading changed there alone would turn its column white.
void PaintDocCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  QColor c = white();
  if (title == "Azienda") {
    c = companyColor(cell);
  } else if (title == "Pagato") {
    c = StringToColor("clGreen");
  } else if (title == "Residuo") {
    const QVariant r = cell.value("TOT_RESIDUO");
    // Red while something is left to pay: 0.01 is red; 0, a negative rest and a null one are
    // green.
    c = !r.isNull() && r.toDouble() > 0 ? StringToColor("clRed") : StringToColor("clGreen");
  } else if (title == "Tipo Doc" || title == "Totale") {
    c = DocTypeColor(cell.value("TIPO_DOC").toString());
  }
  cell.fontColor = c;
  cell.DefaultDrawColumnCell();
}

// Also keyed by heading, and the instalment grid spells some differently: "Data Doc." has a final
// dot and "N. Doc" has none. The amount is red until the row has a payment date, then green.
void PaintScadCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  QColor c = white();
  if (title == "Azienda")
    c = companyColor(cell);
  else if (title == QString::fromUtf8("€ Rata"))
    c = cell.value("DATA_PAGAMENTO").isNull() ? StringToColor("clRed") : StringToColor("clGreen");
  else if (title == "Data Doc." || title == "N. Doc")
    c = DocTypeColor(cell.value("TIPO_DOC").toString());
  cell.fontColor = c;
  cell.DefaultDrawColumnCell();
}

bool DeleteCliFor(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  // Taken before the deletion and copied into the lambda, which therefore does not depend on the
  // query's current row.
  const int id = q.FieldByName("ID").asInteger();
  // Reserved rows are turned away here, before DeleteRecord looks for documents in use or asks
  // anything.
  if (!checkModificabile(id)) return false;
  const bool done =
      inuse::DeleteRecord({"ANACLIFOR", id, "Il Cliente Fornitore " + q.FieldByName("DENOMINAZIONE").asString(), {},
                           editedrows::Shown(q, "ANACLIFOR"), [id] { registryrows::RemoveCliFor(id); }});
  // The list is read again only after a real deletion; a refusal leaves it, and its current row,
  // untouched.
  if (done) RereadAfterDelete(q);
  return done;
}
