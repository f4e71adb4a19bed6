/*
 * Takes a sales document from the database to a checked XML file, and from there to the mail that
 * delivers it. LeggiDocumento gathers the data, creaFatturaElettronica builds, checks and writes
 * the file, and creaFE adds the preconditions and stores the file name on the document. InviaASDI
 * drives the sending: confirm, create, mail, leave a note on disk, record the date, archive a
 * copy. That order matters, because a mail cannot be taken back while the later steps can fail;
 * the note lets the next attempt ask before mailing again. StampaDocumentoModuloSDI opens the file
 * for viewing.
 */
#include "FatturaPAData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariant>

#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DocumentRows.h"
#include "FatturaPACheck.h"
#include "AccountSql.h"
#include "AtomicWork.h"
#include "Installation.h"
#include "Messages.h"
#include "Options.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "Storage.h"

using plat::DbQuery;

namespace fe {

namespace {

// Null becomes an empty string, so the blank tests further on treat null and empty columns alike.
QString valueTOStrCheckNull(const plat::DbField& v) { return v.isNull() ? QString() : v.asString(); }

QString Text(DbQuery& q, const char* field) { return valueTOStrCheckNull(q.FieldByName(field)); }

// The queries name :ACCOUNT but the maps passed in do not carry it; supplying it is left to
// accsql::Prepare.
void Read(DbQuery& q, const QString& sql, const QVariantMap& params) {
  accsql::Prepare(q, sql, params);
  q.Open();
}

QString FilePath(const QString& nf) { return CartellaFatture() + nf; }

}  // namespace

// Creates the folder if needed on every call. The result ends in a slash, which FilePath relies on
// when it appends the name.
QString CartellaFatture() {
  const QString dir = ProgramFolder() + "/FattureElettroniche/";
  QDir().mkpath(dir);
  return dir;
}

// Returns false only when the company is not found. A missing customer leaves a blank Cessionario,
// which ValoriMancanti then reports to the user. A document without rows also returns true, with
// no lines and the header fields left as they were, so callers should pass a fresh Documento.
bool LeggiDocumento(const QString& nDocInterno, int idAziEmi, Documento& d) {
  DbQuery az;
  Read(az, "SELECT * FROM AZIENDA WHERE ID = :ID AND ACCOUNT = :ACCOUNT",
                    {{"ID", idAziEmi}});
  if (az.IsEmpty()) return false;
  // Filled by position: the order has to follow the declaration of Cedente, and since the members
  // are all QString the compiler would not notice a swap.
  d.cedente = {Text(az, "PARTITA_IVA"),    Text(az, "CODICE_FISCALE"),  Text(az, "NOME"),
               Text(az, "REGIME_FISCALE"), Text(az, "INDIRIZZO"),       Text(az, "CAP"),
               Text(az, "LOCALITA"),       Text(az, "PROVINCIA"),       Text(az, "REA_PROVINCIA"),
               Text(az, "REA_NUMERO"),     Text(az, "CAPITALE_SOCIALE"), Text(az, "UNIPERSONALE")};

  DbQuery rows;
  Read(rows, "SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI ORDER BY ID",
                      {{"NDI", nDocInterno}});
  d.linee.clear();
  d.numeroDocInterno = nDocInterno;
  int cliFor = 0, pagamento = 0;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // Each row repeats the document's header, and the first row by ID supplies it. The empty list
    // is the sign of that first row, so the append has to stay at the end of the loop.
    if (d.linee.isEmpty()) {
      d.tipoDoc = Text(rows, "TIPO_DOC");
      d.data = rows.FieldByName("DATA_DOC").asDate();
      d.numero = rows.FieldByName("NUMERO_DOC").asInteger();
      d.totale = rows.FieldByName("TOTALE_DOCUMENTO").asFloat();
      cliFor = rows.FieldByName("CLI_FOR").asInteger();
      pagamento = rows.FieldByName("PAGAMENTO").asInteger();
    }
    Linea l;
    // The code comes from the first of these three columns that holds one; the later ones are then
    // ignored.
    for (const char* code : {"FITO", "FERTI", "ARTICOLO"})
      if (l.codiceArticolo.isEmpty() && !rows.FieldByName(code).isNull()) l.codiceArticolo = Text(rows, code);
    l.descrizione = Text(rows, "DESCRIZIONE_ART");
    l.um = Text(rows, "UM");
    l.quantita = rows.FieldByName("QUANTITA_ART").asFloat();
    l.prezzo = rows.FieldByName("PREZZO_ART").asFloat();
    l.importo = rows.FieldByName("IMPORTO_ART").asFloat();
    l.aliquota = rows.FieldByName("ALIQUOTA_IVA_ART").asFloat();
    d.linee.append(l);
  }

  DbQuery cf;
  Read(cf, "SELECT * FROM ANACLIFOR WHERE ID = :ID AND ACCOUNT = :ACCOUNT",
                    {{"ID", cliFor}});
  // Cleared first, so that a reused Documento does not keep the previous customer when none is
  // found.
  d.cessionario = {};
  if (!cf.IsEmpty())
    d.cessionario = {Text(cf, "PARTITA_IVA"), Text(cf, "CODICE_FISCALE"), Text(cf, "DENOMINAZIONE"),
                     Text(cf, "INDIRIZZO"),   Text(cf, "CAP"),            Text(cf, "LOCALITA"),
                     Text(cf, "PROVINCIA"),   Text(cf, "CODICE_SDI"),     Text(cf, "PEC"),
                     Text(cf, "BANCA"),       Text(cf, "IBAN")};

  DbQuery pag;
  Read(pag, "SELECT NRATE, DESCRIZIONE FROM PAGAMENTI WHERE ID = :ID AND ACCOUNT = :ACCOUNT",
                     {{"ID", pagamento}});
  // Fields are read by position in the SELECT. Without payment terms nRate is 0 and the
  // description empty, which ModalitaPagamento turns into "MP05".
  d.nRate = pag.IsEmpty() ? 0 : pag.Fields(0).asInteger();
  d.descrizionePagamento = pag.IsEmpty() ? QString() : pag.Fields(1).asString();

  DbQuery scad;
  Read(scad, "SELECT DATA_SCADENZA, IMPORTO_RATA FROM SCADENZIARIO"
                      " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI ORDER BY ID",
                      {{"NDI", nDocInterno}});
  // If the schedule has no rows the list stays empty, and the XML is written without its payment
  // block.
  d.rate.clear();
  for (scad.First(); !scad.Eof(); scad.Next()) d.rate.append({scad.Fields(0).asDate(), scad.Fields(1).asFloat()});
  return true;
}

// Returns true only once the file is on disk under nomefilexml. Each failure after reading has
// already been shown to the user, so callers need not add a message; a missing company is the
// silent case.
bool creaFatturaElettronica(const QString& nDocInterno, int idAziEmi, const QString& nomefilexml) {
  Documento d;
  if (!LeggiDocumento(nDocInterno, idAziEmi, d)) return false;
  const QString missing = ValoriMancanti(d);
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return false;
  }
  // Has to come before the XML is built, so that the checks see the text that will really be
  // written.
  ConvertiTesti(d);
  const QByteArray xml = FatturaElettronicaXml(d);
  // The check runs on the very bytes that are saved below, not on the document they came from.
  const QStringList errori = ErroriFile(xml);
  if (!errori.isEmpty()) {
    // An older file of this name would be taken for this one by the agency form.
    QFile::remove(FilePath(nomefilexml));
    plat::ShowMessage(TestoFileRifiutato(errori));
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // a previous file of this name whole.
  QSaveFile f(FilePath(nomefilexml));
  if (!f.open(QIODevice::WriteOnly) || f.write(xml) < 0 || !f.commit()) {
    plat::ShowMessage("Errore nella scrittura del file " + f.fileName() + "\r\n" + f.errorString());
    return false;
  }
  return true;
}

// Reads the first row by ID, the same one LeggiDocumento takes its header from. The left joins
// keep the document found even when company or customer is missing; their names are then empty. A
// document counts as sent as soon as INVIATO_XML is not null.
Testata LeggiTestata(const QString& nDocInterno) {
  Testata t;
  DbQuery q;
  Read(q, "SELECT FIRST 1 d.TIPO_DOC, d.ANNO, d.AZIENDA, d.NUMERO_DOC, d.DATA_DOC, d.INVIATO_XML,"
                   " a.NOME_BREVE, a.PARTITA_IVA, a.REGIME_FISCALE, c.NOME_BREVE AS NOME_CLIFOR"
                   " FROM DOCUMENTI_GEST d"
                   " LEFT JOIN AZIENDA a ON a.ID = d.AZIENDA AND a.ACCOUNT = d.ACCOUNT"
                   " LEFT JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
                   " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID",
                   {{"NDI", nDocInterno}});
  if (q.IsEmpty()) return t;
  t.found = true;
  t.tipoDoc = Text(q, "TIPO_DOC");
  t.anno = Text(q, "ANNO");
  t.azienda = q.FieldByName("AZIENDA").asInteger();
  t.numero = q.FieldByName("NUMERO_DOC").asInteger();
  t.data = q.FieldByName("DATA_DOC").asDate();
  t.inviato = !q.FieldByName("INVIATO_XML").isNull();
  t.nomeAzienda = Text(q, "NOME_BREVE");
  t.partitaIva = Text(q, "PARTITA_IVA");
  t.regimeFiscale = Text(q, "REGIME_FISCALE");
  t.nomeCliFor = Text(q, "NOME_CLIFOR");
  return t;
}

// Returns the file name, or an empty string when no file was made. A document already sent is
// refused, so this path does not overwrite the file that was mailed.
QString creaFE(const QString& nDocInterno) {
  const Testata t = LeggiTestata(nDocInterno);
  if (!t.found) return {};
  if (t.regimeFiscale.trimmed().isEmpty()) {
    plat::ShowMessage(
        "REGIME FISCALE non Presente nell'Anagrafica\r\ndell'Azienda che EMETTE la FATTURA.\r\nPer proseguire andare "
        "in ANAGRAFICA AZIENDA\r\ned inserire il dato mancante .");
    return {};
  }
  if (t.inviato) {
    plat::ShowMessage("Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
    return {};
  }
  const QString nf = getNomeFileSDI(t.tipoDoc, t.anno, t.partitaIva, t.numero);
  // No file, no name: nothing must be mailed in its place.
  if (!creaFatturaElettronica(nDocInterno, t.azienda, nf)) return {};
  // Runs only after the file exists. If storing the name fails, the user is told, but the name is
  // still returned and the sending can go on.
  RegistraNomeFile(nDocInterno, nf);
  return nf;
}

// For showing to the user: native separators and no doubled slashes. File access goes through
// FilePath.
QString PercorsoFile(const QString& nf) { return QDir::toNativeSeparators(QDir::cleanPath(FilePath(nf))); }

void RegistraNomeFile(const QString& nDocInterno, const QString& nf) {
  QString error;
  try {
    AtomicWork work;
    std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(nDocInterno);
    bool changed = false;
    // The name is set on every row of the document, as the header values are repeated on each.
    // Rows that already have it do not count as a change, and with no change at all nothing is
    // written.
    for (documentrows::DocumentRow& r : rows)
      if (r.nomeFile != nf) {
        r.nomeFile = nf;
        changed = true;
      }
    if (!changed) return;
    documentrows::Write(rows);
    work.commit();
  } catch (const plat::DbError& e) {
    // The text is kept and shown after the block, when work has gone out of scope, so no dialog
    // waits inside the transaction.
    error = e.text();
  }
  // The file stands; only the list will not show it.
  if (!error.isEmpty())
    plat::ShowMessage("Il file " + PercorsoFile(nf) + " è stato scritto,\r\nma il documento non lo ricorda:\r\n" +
                      error);
}

// Reports through two channels: missing collects a line for each blank option, error holds a port
// that is present but unusable. Both have to be empty before the returned settings are used.
plat::SmtpSettings PecSettings(QString* missing, QString* error) {
  const std::pair<const char*, const char*> options[] = {
      {"PEC_Host", "- Host"},         {"PEC_Port", "- Porta"},       {"PEC_MailDest", "- Mail Destinatario"},
      {"PEC_MailMitt", "- Mail Mittente"}, {"PEC_Username", "- Username"}, {"PEC_passwd", "- Password"}};
  QHash<QString, QString> v;
  for (auto [name, line] : options) {
    v[name] = ReadOption(name).toString().trimmed();
    if (v[name].isEmpty()) *missing += QString(line) + "\r\n";
  }
  plat::SmtpSettings s;
  s.host = v["PEC_Host"];
  bool ok = false;
  s.port = v["PEC_Port"].toInt(&ok);
  // A blank port is already listed as missing and is not reported twice. "abc" fails the
  // conversion, 0 and 70000 fail the range.
  if (!v["PEC_Port"].isEmpty() && (!ok || s.port <= 0 || s.port > 65535))
    *error = "Porta della casella PEC non valida: " + v["PEC_Port"];
  // The password never travels in clear: any port but 465 must offer STARTTLS.
  s.security = s.port == 465 ? plat::SmtpSecurity::ImplicitTls : plat::SmtpSecurity::StartTls;
  s.user = v["PEC_Username"];
  // Read again without trimming, because blanks at either end may belong to the password.
  s.password = ReadOption("PEC_passwd").toString();
  s.caBundle = Installation().caBundle;
  return s;
}

// Mails the file already on disk under nf, so creaFE has to have succeeded first. True means that
// Send reported success; each failure is shown here.
bool InviaFE(const QString& nf, int numero) {
  QString missing, error;
  const plat::SmtpSettings s = PecSettings(&missing, &error);
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return false;
  }
  if (!error.isEmpty()) {
    plat::ShowMessage("Errore " + error);
    return false;
  }
  plat::MailMessage m;
  m.fromName = m.fromAddress = ReadOption("PEC_MailMitt").toString().trimmed();
  m.to = {ReadOption("PEC_MailDest").toString().trimmed()};
  m.subject = "Invio fattura elettronica";
  m.body = "Si allega la fattura elettronica " + nf;
  m.attachments = {FilePath(nf)};
  QString err;
  if (plat::CurlSmtp(s).Send(m, &err)) return true;
  plat::ShowMessage("Il file della Fattura " + QString::number(numero) + " NON è stato inviato." + "\r\n" +
                    "Errore Riscontrato nell'invio:" + "\r\n" + err);
  return false;
}

namespace {

// The note sits beside the XML with ".inviata" added to the name. It exists from the moment the
// mail has left until the sending is recorded in the database.
QString SentNotePath(const QString& nf) { return FilePath(nf) + ".inviata"; }

QString AlreadyMailedQuestion(int numero, const QDateTime& when) {
  return "La Fattura " + QString::number(numero) + " è già stata INVIATA all'Agenzia delle Entrate" +
         (when.isValid() ? " il " + when.toString("dd/MM/yyyy HH:mm") : QString()) +
         ",\r\nma l'invio non è stato registrato.\r\n\r\n"
         "SI: registrala come inviata senza inviarla di nuovo\r\n"
         "NO: inviala DI NUOVO\r\nANNULLA: non fare nulla";
}

// An unreadable or damaged note gives an invalid time and the question then omits the date. The
// question is asked all the same, since the note's existence is what counts.
QDateTime SentNoteTime(const QString& note) {
  QFile f(note);
  return f.open(QIODevice::ReadOnly) ? QDateTime::fromString(QString::fromUtf8(f.readAll()).trimmed(), Qt::ISODate)
                                     : QDateTime();
}

// Records the sending; the note beside the file goes once the record is committed.
bool MarkSent(const QString& nDocInterno, int numero, const QString& note, const QString& nf) {
  // An empty nf means that nothing was mailed now and an earlier sending is only being recorded;
  // it changes the wording of both messages.
  QString error;
  try {
    AtomicWork work;
    std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(nDocInterno);
    // The column gets today's date at midnight, on every row of the document; the exact time is
    // kept only in the note.
    for (documentrows::DocumentRow& r : rows) r.inviatoXml = QDateTime(QDate::currentDate(), QTime(0, 0));
    documentrows::Write(rows);
    work.commit();
  } catch (const plat::DbError& e) {
    error = e.text();
  }
  if (!error.isEmpty()) {
    plat::ShowMessage("La Fattura " + QString::number(numero) +
                      (nf.isEmpty() ? QString(" NON è stata registrata come inviata")
                                    : QString(" è stata INVIATA all'Agenzia delle Entrate, ma l'invio NON è stato registrato")) +
                      ":\r\n" + error + "\r\nAl prossimo invio verrà chiesto se registrarla senza inviarla di nuovo.");
    return false;
  }
  // Reached only after the commit. Had the write failed, the note would remain and the next
  // InviaASDI would ask about it.
  QFile::remove(note);
  if (nf.isEmpty()) plat::ShowMessage("La Fattura " + QString::number(numero) + " è stata registrata come inviata.");
  return true;
}

}  // namespace

// Returns true when the document ends up recorded as sent, even if only the archive copy failed.
// False does not prove that no mail left: the recording after it may have failed.
bool InviaASDI(const QString& nDocInterno) {
  const Testata t = LeggiTestata(nDocInterno);
  if (!t.found) return false;
  const QString q = "VUOI INVIARE LA FATTURA ALL'AGENZIA DELLE ENTRATE?" + QString(48, ' ') +
                    "\r\n\r\n\tAzienda CHE EMETTE     \t" + t.nomeAzienda + "\r\n" + "\t" + "Azienda CHE RICEVE     " +
                    "\t" + t.nomeCliFor + "\r\n" + "\t" + "Tipo       " + "\t\t\t" + t.tipoDoc + "\r\n" + "\t" +
                    "Numero     " + "\t\t" + QString::number(t.numero) + "\r\n" + "\t" + "Data       " + "\t\t\t" +
                    t.data.toString("dd/MM/yyyy");
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  if (t.inviato) {
    plat::ShowMessage("Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
    return false;
  }
  // Same function and same values as in creaFE, so the note looked for here is the one an earlier
  // sending left.
  const QString nf0 = getNomeFileSDI(t.tipoDoc, t.anno, t.partitaIva, t.numero);
  // A mail that left but was never recorded: sent again only if the user says so.
  const QString note = SentNotePath(nf0);
  if (QFile::exists(note)) {
    const int a = plat::MessageDlg(AlreadyMailedQuestion(t.numero, SentNoteTime(note)), plat::MsgType::Confirmation,
                                   plat::mbYesNoCancel);
    // Closing the dialog without an answer counts as cancelling; only an explicit NO goes on to
    // mail the invoice again.
    if (a == plat::mbCancel || a == plat::mbNone) return false;
    if (a == plat::mbYes) return MarkSent(nDocInterno, t.numero, note, QString());
  }
  const QString nf = creaFE(nDocInterno);
  if (nf.isEmpty() || !InviaFE(nf, t.numero)) return false;
  {
    // Written before anything else can fail: the local disk keeps the fact that the mail left.
    QFile f(SentNotePath(nf));
    // If the note cannot be written the work goes on, as the mail has already left. An older note
    // is overwritten, so the time shown is that of the latest sending.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8());
  }
  // The mail is out but not recorded: false is returned and the note stays for the next attempt.
  if (!MarkSent(nDocInterno, t.numero, SentNotePath(nf), nf)) return false;
  // Archiving comes last because it can be made up later; its failure is told to the user but does
  // not undo the sending.
  if (!loadFileToSTORAGE(FilePath(nf))) {
    plat::ShowMessage("Il file della Fattura " + QString::number(t.numero) +
                      " è stato inviato, ma la copia non è stata salvata nell'archivio:\r\n"
                      "verrà salvata alla prossima apertura del Modulo Agenzia.");
    return true;
  }
  plat::ShowMessage("Il file della Fattura " + QString::number(t.numero) + " è stato inviato con successo");
  return true;
}

void StampaDocumentoModuloSDI(const QString& nDocInterno) {
  const Testata t = LeggiTestata(nDocInterno);
  if (!t.found) return;
  const QString nf = getNomeFileSDI(t.tipoDoc, t.anno, t.partitaIva, t.numero);
  const QString local = FilePath(nf);
  // An unsent document is generated again so that the view follows the current data. A sent one is
  // fetched from the storage instead, so that the user sees the stored copy.
  if (!t.inviato) {
    // The result is not needed: whether there is something to open is decided by the file's
    // existence below.
    creaFE(nDocInterno);
  } else if (!getFileFromSTORAGE(nf, local, QString()) && QFile::exists(local)) {
    // Sent, but the copy never reached the storage: send it now.
    loadFileToSTORAGE(local);
  }
  if (QFile::exists(local))
    ShellOpenFile(local);
  else
    plat::ShowMessage("Non trovo il file di Riferimento.");
}

}  // namespace fe
