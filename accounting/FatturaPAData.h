#pragma once
// The electronic invoice of a management document: reading it from the
// account's database, writing its file under "FattureElettroniche", sending
// it by certified mail and keeping a copy in the account's storage.
#include <QString>

#include "FatturaPA.h"
#include "Smtp.h"

namespace fe {

// The folder beside the program where the files are written (created when missing).
QString CartellaFatture();

// The document's values for the file. False when the issuing farm is not
// one of the account's (nothing read then).
bool LeggiDocumento(const QString& nDocInterno, int idAziEmi, Documento& d);

// Writes the file; false when the farm is not found, a value the format
// requires is missing, or the file would fail the schema or the exchange
// system's arithmetic (the message names each field, and no file is left).
bool creaFatturaElettronica(const QString& nDocInterno, int idAziEmi, const QString& nomefilexml);

// The head of a document of the current account, from its first row.
struct Testata {
  bool found = false;
  QString tipoDoc, anno, nomeAzienda, nomeCliFor, partitaIva, regimeFiscale;
  int azienda = 0, numero = 0;
  QDate data;
  bool inviato = false;  // INVIATO_XML set
};
Testata LeggiTestata(const QString& nDocInterno);

// The file of the document: checks the farm's tax regime and the sent mark
// (with their messages) and writes it; the name written, or empty.
QString creaFE(const QString& nDocInterno);
// The full path of an electronic invoice file, as the person reads it.
QString PercorsoFile(const QString& nf);
// Every line of the document keeps the name of its file, for the list to show.
void RegistraNomeFile(const QString& nDocInterno, const QString& nf);

// The six PEC options as SMTP settings; the "- ..." lines of the missing ones.
// Port 465 is implicit TLS; any other port must offer STARTTLS.
plat::SmtpSettings PecSettings(QString* missing, QString* error);

// Mails the file from the account's PEC mailbox; false with the message shown.
bool InviaFE(const QString& nf, int numero);

// The whole sending of a document after the user's question: file, mail,
// sent mark (as soon as the mail is accepted), copy in storage. True when
// the document is now marked sent.
bool InviaASDI(const QString& nDocInterno);

// The agency form: the file written anew for an unsent document, or the
// stored copy for a sent one (an unstored local copy is uploaded again), then
// opened; "Non trovo il file di Riferimento." when there is none.
void StampaDocumentoModuloSDI(const QString& nDocInterno);

}  // namespace fe
