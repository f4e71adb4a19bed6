/*
 * Holds the decisions of the equipment editor as plain functions and carries out the transfer of a
 * machine to another company. The checks return text that is empty when nothing is missing, so a
 * caller can test and show the same value. A transfer runs from the dialogue, which gathers and
 * validates the answers, into a plain record and then to the database step, which writes through
 * the caller's query and reads the stored source through the shared MDBData->SQL. The caller's
 * query must stand on the source row when the dialogue starts, because the source ID is taken from
 * there.
 */
#include "AttrezzaturaRules.h"

#include <QFile>
#include <QSqlQuery>

#include "AlertTypes.h"
#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "Storage.h"

using plat::DbError;
using plat::DbQuery;

// The match is exact and case-sensitive; an empty kind gives false.
bool SprayerBoxShown(const QString& kind) {
  // The weed-control boom needs tank data too, so its box is shown as well.
  static const QStringList kinds = {"ATOMIZZATORE", "BARRA DISERBO", "BOTTE DISERBO", "IRRORATRICE"};
  return kinds.contains(kind);
}

// IRRORATRICE is absent here although its box is shown: its tank data can be entered but does not
// block confirmation.
bool SprayerDataRequired(const QString& kind) {
  static const QStringList kinds = {"ATOMIZZATORE", "BARRA DISERBO", "BOTTE DISERBO"};
  return kinds.contains(kind);
}

// A field of blanks counts as missing. Capacity and volume are checked for emptiness alone, not
// for being numbers, and just for the kinds that require them.
QString AttrezzaturaMissing(const AttrezzaturaRecord& r) {
  QString s;
  if (r.descrizione.trimmed().isEmpty()) s += "- Descrizione\r\n";
  if (r.azienda.trimmed().isEmpty()) s += "- Azienda\r\n";
  if (r.account.trimmed().isEmpty()) s += "- Account\r\n";
  if (r.tipo.trimmed().isEmpty()) s += "- Tipo di Attrezzatura\r\n";
  if (SprayerDataRequired(r.tipo)) {
    if (r.capacita.trimmed().isEmpty()) s += QString::fromUtf8("- Capacità Serbatoio\r\n");
    if (r.volume.trimmed().isEmpty()) s += "- Volume Acqua HA\r\n";
  }
  return s;
}

// Counts calendar days, not years: 31/01/2024 plus 365 gives 30/01/2025, since 2024 is a leap
// year. Without a valid last inspection the result is an invalid date, which callers must test
// for.
QDate NextInspection(const QDate& last, int periodDays) {
  if (!last.isValid()) return {};
  return last.addDays(periodDays);
}

// An empty flag depends on the moment: at opening it gives the "No Iva" captions, after choosing a
// company the "Ivato" ones. The sale caption is also worded differently in the two cases.
IvaCaptions PrezzoCaptions(const QString& recuperoIva, bool atShow) {
  if (atShow) {
    if (recuperoIva == "FALSE") return {"Costo Ivato", "Prz.Vendita Ivato"};
    return {"Costo No Iva", "Prz.Vendita No Iva"};
  }
  if (recuperoIva.isEmpty() || recuperoIva == "FALSE") return {"Costo Ivato", "Vendita+Iva"};
  return {"Costo No Iva", "Vendita No Iva"};
}

const MachineDeadline* MachineDeadlineOf(int alertType) {
  // Static, so the pointer handed out stays valid after the return.
  static const MachineDeadline table[] = {{alerttypes::kRevisione, "DATA_PROSSIMA_REV", nullptr},
                                          {alerttypes::kBollo, "DATA_SCAD_BOLLO", "IMPORTO_BOLLO"},
                                          {alerttypes::kAssicurazione, "DATA_SCAD_ASS", "IMPORTO_ASS"},
                                          {alerttypes::kGaranzia, "DATA_SCADENZA_GARANZIA", nullptr}};
  for (const MachineDeadline& d : table)
    if (d.type == alertType) return &d;
  return nullptr;
}

bool ApplyDocumentDeadline(DbQuery& machine, int alertType, const QDate& due, const QVariant& amount) {
  const MachineDeadline* d = MachineDeadlineOf(alertType);
  if (!d || !due.isValid()) return false;
  reg::SetField(machine, d->dateColumn, due);
  // A missing or blank amount leaves the amount already on the machine untouched, while the due
  // date is still replaced.
  if (d->amountColumn && !amount.isNull() && !amount.toString().trimmed().isEmpty())
    reg::SetField(machine, d->amountColumn, amount.toDouble());
  return true;
}

bool IsValidDate(const QString& text, const QString& msg) {
  // The calendar is checked too: 31/02/2024 has the right shape but is refused.
  const QDate d = QDate::fromString(text.trimmed(), "dd/MM/yyyy");
  if (text.trimmed().isEmpty() || !d.isValid()) {
    if (!msg.isEmpty()) plat::ShowMessage(msg);
    return false;
  }
  return true;
}

QString TogliImgAttrezzatura(int account, int azienda, int id, const QString& slot) {
  // The search ends at the first hit, so one call removes at most one file, with jpg tried before
  // jpeg and png.
  for (const char* ext : {"jpg", "jpeg", "png"}) {
    const QString f = getFileNameEPathImgDB(account, "ATTREZZATURE", azienda, id, ext, slot);
    if (!f.isEmpty() && QFile::exists(f)) {
      QFile::remove(f);
      return f;
    }
  }
  return {};
}

const QStringList& TipiPossesso() {
  static const QStringList items = {"PROPRIETA", "COMODATO", "PRESTITO", "NOLEGGIO"};
  return items;
}

const QStringList& TipiCessione() {
  static const QStringList items = {"VENDITA", "COMODATO", "PRESTITO", "NOLEGGIO"};
  return items;
}

QString CopiaMissing(const QString& cedente, const QString& cessionario, const QString& tipoCessione) {
  QString s;
  if (cedente.trimmed().isEmpty()) s += "- Azienda CEDENTE\r\n";
  if (cessionario.trimmed().isEmpty()) s += "- Azienda A CUI SI CEDE\r\n";
  if (tipoCessione.trimmed().isEmpty()) s += "- Tipo di Cessione\r\n";
  return s;
}

namespace {

// Columns the new row takes from the source as they stand.
const QStringList& copiedColumns() {
  // ID is left out because the new row must not take the source's key. The sale columns and
  // PREZZO_ACQUISTO are included, so a VENDITA has to correct them after this list has been
  // applied.
  static const QStringList cols = {
      "DATA_IMMATRICOLAZIONE", "DATA_SCADENZA_GARANZIA", "PREZZO_ACQUISTO", "CAPACITA_LT", "VOLUME_ACQUA_LT_HA",
      "DATA_ULTIMA_REV", "DATA_PROSSIMA_REV", "PERIODICITA_REV", "N_ATTESTATO_REV", "CERTIFICATORE_REV",
      "DATA_SCAD_BOLLO", "IMPORTO_BOLLO", "DATA_SCAD_ASS", "IMPORTO_ASS", "DATA_ULTIMA_MAN", "ORE_KM_ACQ",
      "ORE_KM_ULTIMA_MAN", "INTERVALLO_MAN", "ORE_KM_ORA", "NOTE", "TARGA", "DATA_VENDITA", "PREZZO_VENDITA",
      "MATRICOLA", "VELOCITA", "SOGG_A_TRATTRICE", "TIPO_LAVORAZIONE", "COSTO_ORA", "MINUTI_PREPARAZIONE",
      "PREZZO_ORA", "FORMATO_FILE", "FORMATO_FILE2", "PERC_CORREZIONE_FITO"};
  return cols;
}

// Back to the rows the database holds, on the source machine.
void reread(DbQuery& q, int sourceId) {
  // Pending edits are cancelled before closing, and the row is located again because reopening
  // does not keep the position. An error here is swallowed so that the caller can still report why
  // the copy failed.
  try {
    if (q.modified()) q.Cancel();
    q.Close();
    CustomOpenQuery(q);
    q.Locate("ID", sourceId);
  } catch (const DbError&) {
  }
}

}  // namespace

bool EseguiCopiaAttrezzatura(DbQuery& q, const CopiaAttrezzatura& c) {
  // Tells the handler how far the work got, which selects the error message.
  enum { Before, Inserting } step = Before;
  QString failure;
  bool failed = false;
  try {
    // Declared inside the try so that its scope ends before the handler runs and the rows are read
    // again.
    AtomicWork work;
    // Just a sale marks the source row; a loan or rental leaves the seller's sale columns as they
    // are. A sale without a price stores null.
    if (c.tipo == "VENDITA") {
      reg::SetField(q, "DATA_VENDITA", c.data);
      reg::SetField(q, "PREZZO_VENDITA", c.prezzo ? QVariant(*c.prezzo) : QVariant());
    }
    // The source's pending changes are stored with the copy.
    if (q.modified()) q.Post();
    // Read after the Post, so the copy starts from the values just stored. A second query is
    // needed because Insert moves q off the source row.
    DbQuery& src = MDBData->SQL;
    src.Close();
    accsql::Prepare(src, "SELECT * FROM ATTREZZATURE WHERE ID = :id AND ACCOUNT = :ACCOUNT");
    src.ParamByName("id").setAsInteger(c.sourceId);
    src.Open();
    if (src.IsEmpty()) throw DbError("Attrezzatura non trovata");
    step = Inserting;
    q.Insert();
    q.FieldByName("AZIENDA").setValue(c.targetAzienda);
    for (const char* f : {"ACCOUNT", "CODICE", "DESCRIZIONE", "TIPO_ATTREZZATURA", "MARCA", "MODELLO"})
      q.FieldByName(f).setValue(src.FieldByName(f).value());
    if (c.tipo == "VENDITA") {
      q.FieldByName("TIPO_POSSESSO").setValue("PROPRIETA");
      q.FieldByName("DATA_ACQUISTO").setValue(c.data);
    } else {
      q.FieldByName("TIPO_POSSESSO").setValue(c.tipo);
      q.FieldByName("DATA_ACQUISTO").setValue(src.FieldByName("DATA_ACQUISTO").value());
    }
    for (const QString& f : copiedColumns()) q.FieldByName(f).setValue(src.FieldByName(f).value());
    if (c.tipo == "VENDITA") {
      // The buyer's machine is bought at the agreed price, not sold: the sale just stored is the seller's.
      q.FieldByName("DATA_VENDITA").clear();
      q.FieldByName("PREZZO_VENDITA").clear();
      // Example: a machine bought at 10000 and sold at 6000 keeps 10000 as purchase price and gets
      // 6000 as sale price on the seller's row; the buyer's row gets 6000 as purchase price and no
      // sale. Without a price the copied purchase price remains.
      if (c.prezzo) q.FieldByName("PREZZO_ACQUISTO").setValue(*c.prezzo);
    }
    src.Close();
    q.Post();
    work.commit();
    // Work of the window still pending around the copy is stored with it.
    if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
  } catch (const DbError& e) {
    failure = e.text();
    failed = true;
  }
  if (!failed) {
    // After the Post q stands on the new row, so it is brought back to the source.
    q.Locate("ID", c.sourceId);
    plat::ShowMessage("Copia Effettuata con Successo.");
    return true;
  }
  // Nothing of the copy is kept: the source as stored, no pending row.
  reread(q, c.sourceId);
  // The constraint's name in the error text identifies a machine the target company already has.
  // It is looked for just while inserting, since earlier steps concern the source row.
  if (step == Inserting && failure.contains("UNQ_ATTREZZATURE_ACCOUNT_AZ_C"))
    plat::MessageDlg("Attrezzatura già in CARICO all'Azienda " + c.targetName + "\r\n" + "COPIA non Effettuata.",
                     plat::MsgType::Error, plat::mbOK);
  else if (step == Inserting)
    plat::MessageDlg("ERRORE Copia Sposta : \r\n" + failure, plat::MsgType::Error, plat::mbOK);
  else
    plat::MessageDlg("Copia non effettuata\r\n" + failure, plat::MsgType::Error, plat::mbOK);
  plat::ShowMessage("Copia NON Effettuata.");
  return false;
}

bool CopiaSpostaAttrezzatura(DbQuery& q, const QString& cedente, int targetAzienda, const QString& cessionario,
                             const QString& tipoCessione) {
  const QString missing = CopiaMissing(cedente, cessionario, tipoCessione);
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return false;
  }
  // The companies are compared by their shown names, not by their ids.
  if (cedente == cessionario) {
    plat::MessageDlg("Attenzione,Non puoi passare l'Attrezzatura alla stessa azienda \r\n", plat::MsgType::Error,
                     plat::mbOK);
    return false;
  }
  QString data = QDate::currentDate().toString("dd/MM/yyyy");
  if (!plat::InputQuery("Copia Attrezzatura", "In che DATA è stato fatto il passaggio? \r\nEs. 01/01/2020", data))
    return false;
  // The check has already shown its message, so the dialogue simply ends.
  if (!IsValidDate(data, "Data NON Valida")) return false;
  CopiaAttrezzatura c;
  c.sourceId = q.FieldByName("ID").asInteger();
  c.targetAzienda = targetAzienda;
  c.targetName = cessionario;
  c.tipo = tipoCessione;
  c.data = QDate::fromString(data.trimmed(), "dd/MM/yyyy");
  if (tipoCessione == "VENDITA") {
    QString prezzo;
    if (!plat::InputQuery("Copia Attrezzatura", "A che Prezzo hai Venduto/Acquistato? \r\nl'Attrezzatura", prezzo))
      return false;
    // A price that is not a number stops the copy before anything changes.
    QString t = prezzo.trimmed();
    // A comma marks Italian notation: "1.234,50" loses its dot and becomes "1234.50". Text without
    // a comma is parsed as it stands, so "1234.50" gives the same number.
    if (t.contains(',')) {
      t.remove('.');
      t.replace(',', '.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty text also ends here, so a VENDITA coming from this dialogue always carries a price.
    if (!ok) {
      plat::MessageDlg("Copia non effettuata\r\n'" + prezzo + "' non è un valore numerico valido",
                       plat::MsgType::Error, plat::mbOK);
      plat::ShowMessage("Copia NON Effettuata.");
      return false;
    }
    c.prezzo = v;
  }
  return EseguiCopiaAttrezzatura(q, c);
}

// Closed before the machine id changes, so that reopening runs with the new id. The query is left
// open on the result for the caller, even when it is empty.
bool OpenManutenzioni(DbQuery& manu, int idAtr) {
  manu.Close();
  manu.ParamByName("idAtr").setAsInteger(idAtr);
  accsql::Reopen(manu);
  return !manu.IsEmpty();
}
