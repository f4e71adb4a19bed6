/*
 * Prints management documents by filling one shared query and handing it to a report template. For
 * a single document the instalments, VAT summary, type and logo are read first by small queries of
 * their own, turned into plain texts and passed to the main query as parameters. The formatting
 * functions touch no database, so they can be called with any values.
 */
#include "PrintDocGest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DocQueries.h"
#include "Messages.h"
#include "Report.h"
#include "Storage.h"
#include "TotaliDocumento.h"

using plat::DbQuery;

QString DescrizioneScadenze(const QList<RataDoc>& rate) {
  QString s;
  for (int i = 0; i < rate.size(); ++i) {
    // The separator follows the last instalment too: three instalments give two on the first row,
    // then the third on a new row, ending in a tab. No instalments give an empty text.
    s += rate[i].data.toString("dd/MM/yyyy") + ":   € " + ftos(rate[i].importo);
    s += (i % 2 == 0) ? QStringLiteral("\t") : QStringLiteral("\n\n\n");
  }
  return s;
}

QString RiepilogoIva(const QList<AliquotaDoc>& aliquote) {
  QString s;
  for (const AliquotaDoc& a : aliquote) {
    const QString amounts = "\t" + FormatSx(ftos(a.imponibile), 10) + "    IVA" + "\t" + FormatSx(ftos(a.imposta), 10) +
                            "  TOT" + "\t" + FormatSx(ftos(a.totale), 10);
    // Only a rate of exactly 0 is exempt. Others print as whole numbers of at least two digits: 4
    // gives "04%", 22 gives "22%".
    if (a.aliquota != 0)
      s += QString("%1").arg(qlonglong(std::llround(a.aliquota)), 2, 10, QChar('0')) + "%   IMPONIBILE" + amounts;
    else
      s += "ESENTE IVA " + amounts;
    s += "\n\n";
  }
  return s;
}

QString TemplateDocGest(const QString& tipoDoc) {
  // The match is exact; any other type, the empty one included, takes the general template.
  return tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO FOR" ? QStringLiteral("DocumentoContabileFor.rtm")
                                                                    : QStringLiteral("DocumentoContabile.rtm");
}

namespace {

QList<RataDoc> readRate(const QString& nDoc) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The order by ID decides which instalments DescrizioneScadenze puts side by side.
  accsql::Prepare(q,
                  " SELECT a.DATA_SCADENZA,  a.IMPORTO_RATA FROM SCADENZIARIO a"
                  "    WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :NDOC_INTERNO ORDER BY a.ID",
                  {{"NDOC_INTERNO", nDoc}});
  q.Open();
  QList<RataDoc> r;
  for (q.First(); !q.Eof(); q.Next())
    r.append({q.FieldByName("DATA_SCADENZA").asDate(), q.FieldByName("IMPORTO_RATA").asFloat()});
  return r;
}

QList<AliquotaDoc> readAliquote(const QString& nDoc) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  " SELECT a.ALIQUOTA_IVA_ART, a.IMPORTO_ART FROM DOCUMENTI_GEST a"
                  " WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :NDOC_INTERNO",
                  {{"NDOC_INTERNO", nDoc}});
  q.Open();
  QList<totdoc::Riga> righe;
  for (q.First(); !q.Eof(); q.Next())
    righe.append({q.FieldByName("ALIQUOTA_IVA_ART").asFloat(), q.FieldByName("IMPORTO_ART").asFloat()});
  // The summary the editor and the electronic invoice show, not the sum of each line's VAT.
  QList<AliquotaDoc> r;
  // The total is derived here: a taxable 100 with a tax of 22 gives 122.
  for (const totdoc::Aliquota& a : totdoc::Calcola(righe).aliquote)
    r.append({a.aliquota, a.imponibile, a.imposta, a.imponibile + a.imposta});
  return r;
}

// Type and logo of a document: the company's cached picture for documents the
// company issues, the program's icon when it has none; no logo on documents
// received from suppliers.
void readTipoELogo(const QString& nDoc, QString& tipoDoc, QString& logo) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  " SELECT DISTINCT"
                  "      a.TIPO_DOC"
                  "    , a.AZIENDA"
                  "    , az.FORMATO_FILE"
                  " FROM DOCUMENTI_GEST a"
                  " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                  " WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :NDOC_INTERNO",
                  {{"NDOC_INTERNO", nDoc}});
  q.Open();
  // DISTINCT folds lines that share type and company into one row; only the first row is used. A
  // number without lines leaves both type and logo empty.
  tipoDoc = q.IsEmpty() ? QString() : q.FieldByName("TIPO_DOC").asString();
  logo.clear();
  // Looser than TemplateDocGest: any type containing "FOR" goes without a logo.
  if (q.IsEmpty() || tipoDoc.contains("FOR")) return;
  if (!q.FieldByName("AZIENDA").isNull()) {
    const int az = q.FieldByName("AZIENDA").asInteger();
    const QString cached =
        getFileNameEPathImgDB(AccountUtente, "AZIENDA", az, az, q.FieldByName("FORMATO_FILE").asString(), "IMG1");
    // A path alone is not enough: when the file is not on disk the program's icon is used.
    if (!cached.isEmpty() && QFile::exists(cached)) logo = cached;
  }
  if (logo.isEmpty()) logo = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Solvarta.png");
}

}  // namespace

void PrintDocGest(const QString& NDocInterno, const QString& TemplateDoc, const QString& nomefile,
                  const QString& anteprima, const QString& stampaDiverifica) {
  CustomCommitTransaction(MDBData->FDTransaction);

  QString scadenze, riepilogoIva, logo, templateName = TemplateDoc;
  // With a number, TemplateDoc is ignored and the template follows the document's type. Without
  // one, TemplateDoc is kept and the three texts stay empty.
  const bool one = !NDocInterno.isEmpty();
  if (one) {
    scadenze = DescrizioneScadenze(readRate(NDocInterno));
    QString tipoDoc;
    readTipoELogo(NDocInterno, tipoDoc, logo);
    templateName = TemplateDocGest(tipoDoc);
    riepilogoIva = RiepilogoIva(readAliquote(NDocInterno));
  }

  DbQuery& q = MDBReport->Q("SQLDocGest");
  q.Close();
  // The statement depends on the lengths of the three texts, so they must be complete before it is
  // prepared.
  accsql::Prepare(q, DocGestSQL(one, riepilogoIva.size(), logo.size(), scadenze.size()));
  q.ParamByName("PREFISSO_TITOLO")
      .setAsString(stampaDiverifica == "TRUE" ? QStringLiteral("*** STAMPA DI VERIFICA ***  ") + " " : QString());
  q.ParamByName("CAST_IVA").setAsString(riepilogoIva);
  q.ParamByName("AZ_NOME_IMG").setAsString(logo);
  q.ParamByName("DESCRIZIONE_SCADENZE").setAsString(scadenze);
  // Bound only for a single document, the same condition DocGestSQL was given.
  if (one) q.ParamByName("NDOC_INTERNO").setAsString(NDocInterno);
  q.Open();
  if (q.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }

  plat::Report& ppDocGest = MDBReport->report("ppDocGest");
  // Without its template nothing is previewed or written.
  if (!MDBReport->LoadTemplate("ppDocGest", templateName)) return;
  if (anteprima == "TRUE") ppDocGest.Preview(QApplication::activeWindow());
  // Independent of the preview: one call can do both. The "FILTRO" test is case-sensitive and
  // covers the whole path.
  if (!nomefile.isEmpty() && !nomefile.contains("FILTRO")) ppDocGest.PrintToPdf(nomefile);
}
