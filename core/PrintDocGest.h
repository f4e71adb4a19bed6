#pragma once
// Print of management documents (invoices, credit notes, delivery notes ...):
// one query over the document's lines with its company, counterpart, payment,
// instalments and VAT summary, printed with "DocumentoContabile.rtm" or, for
// documents received from suppliers, "DocumentoContabileFor.rtm".
#include <QDate>
#include <QList>
#include <QString>

// NDocInterno: the document's internal number; empty prints every document of
// the account with TemplateDoc. nomefile: a PDF to write, unless empty or
// containing "FILTRO". anteprima "TRUE": the screen preview (printing goes
// from there). stampaDiverifica "TRUE": the title says it is a verification
// copy. Shows "Nessun Record Trovato" when there is nothing to print; a
// database error reaches the caller as plat::DbError.
void PrintDocGest(const QString& NDocInterno, const QString& TemplateDoc, const QString& nomefile,
                  const QString& anteprima, const QString& stampaDiverifica);

// ---- the pieces of the print, plain values in and out
struct RataDoc {
  QDate data;
  double importo = 0;
};
// "date:   € amount" per instalment; a tab after the 1st, 3rd ... and three
// line breaks after the 2nd, 4th ...
QString DescrizioneScadenze(const QList<RataDoc>& rate);

struct AliquotaDoc {
  double aliquota = 0;
  double imponibile = 0, imposta = 0, totale = 0;
};
// One line per VAT rate (exempt: "ESENTE IVA "), amounts padded with points
// to 10 characters, each line followed by two line breaks.
QString RiepilogoIva(const QList<AliquotaDoc>& aliquote);

// "DocumentoContabileFor.rtm" for "FATTURA FOR" and "NOTA CREDITO FOR".
QString TemplateDocGest(const QString& tipoDoc);
