#include "PrintDocGest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "Report.h"
#include "Storage.h"
#include "TotaliDocumento.h"

using plat::DbQuery;

QString DescrizioneScadenze(const QList<RataDoc>& rate) {
  QString s;
  for (int i = 0; i < rate.size(); ++i) {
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
    if (a.aliquota != 0)
      s += QString("%1").arg(qlonglong(std::llround(a.aliquota)), 2, 10, QChar('0')) + "%   IMPONIBILE" + amounts;
    else
      s += "ESENTE IVA " + amounts;
    s += "\n\n";
  }
  return s;
}

QString TemplateDocGest(const QString& tipoDoc) {
  return tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO FOR" ? QStringLiteral("DocumentoContabileFor.rtm")
                                                                    : QStringLiteral("DocumentoContabile.rtm");
}

QString DocGestSQL(bool oneDocument, int ivaLen, int logoLen, int scadenzeLen) {
  // Every line prints: the row's ID keeps two equal lines apart. Company,
  // counterpart, payment and reason are optional on a document, so they are
  // outer joins. The three prepared texts are bound values, their columns no
  // wider than they need (every row carries them).
  QString sql = QString(
      " SELECT"
      "        a.ANNO"
      "      , COALESCE(CAST(:PREFISSO_TITOLO AS VARCHAR(40)), '') || COALESCE(a.TIPO_DOC, '') || '  nr.  '"
      "        || COALESCE(CAST(a.NUMERO_DOC AS VARCHAR(12)), '') || '  del  '"
      "        || COALESCE(EXTRACT(DAY FROM a.DATA_DOC) || '.' || EXTRACT(MONTH FROM a.DATA_DOC) || '.'"
      "        || EXTRACT(YEAR FROM a.DATA_DOC), '') AS AZ_NR_DATA_DOC"
      "      , a.DATA_EVASIONE"
      "      , CAST(:CAST_IVA AS VARCHAR(%1)) AS CAST_IVA"
      "      , a.AZIENDA"
      "      , CAST(:AZ_NOME_IMG AS VARCHAR(%2)) AS AZ_NOME_IMG"
      "      , az.NOME_BREVE AS AZ_NOME_BREVE"
      "      , az.NOME AS AZ_NOME_FISCALE"
      "      , COALESCE(az.INDIRIZZO, '') || ' - ' || COALESCE(az.CAP, '') || ' - ' || COALESCE(az.LOCALITA, '')"
      "        || ' - (' || COALESCE(az.PROVINCIA, '') || ')' AS AZ_INDIRIZZO"
      "      , 'P.IVA ' || COALESCE(az.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(az.CODICE_FISCALE, '') AS AZ_PI_CF"
      "      , 'PEC ' || COALESCE(az.PEC, '') || ' - SDI   ' || COALESCE(az.CODICE_SDI, '') AS AZ_PEC_SDI"
      "      , 'MAIL  ' || COALESCE(az.EMAIL, '') || ' - TEL ' || COALESCE(az.TELEFONO, '') AS AZ_MAIL_TEL"
      "      , az.BANCA"
      "      , az.FILIALE"
      "      , az.IBAN"
      "      , a.CLI_FOR"
      "      , cf.NOME_BREVE AS CF_NOME_BREVE"
      "      , cf.DENOMINAZIONE AS CF_NOME_FISCALE"
      "      , COALESCE(cf.INDIRIZZO, '') || ' - ' || COALESCE(cf.CAP, '') || ' - ' || COALESCE(cf.LOCALITA, '')"
      "        || ' - (' || COALESCE(cf.PROVINCIA, '') || ')' AS CF_INDIRIZZO"
      "      , 'P.IVA ' || COALESCE(cf.PARTITA_IVA, '') || ' - C.F. ' || COALESCE(cf.CODICE_FISCALE, '') AS CF_PI_CF"
      "      , 'PEC  ' || COALESCE(a.PEC, '') || ' - SDI   ' || COALESCE(a.CODICE_SDI, '') AS CF_PEC_SDI"
      "      , 'MAIL ' || COALESCE(cf.EMAIL, '') || ' - TEL ' || COALESCE(cf.TELEFONO, '') AS CF_MAIL_TEL"
      "      , a.PAGAMENTO"
      "      , pg.DESCRIZIONE AS NOME_PAG"
      "      , CAST(:DESCRIZIONE_SCADENZE AS VARCHAR(%3)) AS DESCRIZIONE_SCADENZE"
      "      , a.CAUSALE"
      "      , ca.DESCRIZIONE AS NOME_CAUSALE"
      "      , art.CODICE AS COD_ART"
      "      , CASE WHEN a.FITO IS NOT NULL THEN fi.DESCRIZIONE"
      "             WHEN a.FERTI IS NOT NULL THEN fe.DESCRIZIONE"
      "             WHEN a.DESCRIZIONE_ART IS NOT NULL THEN a.DESCRIZIONE_ART"
      "             ELSE art.DESCRIZIONE END AS NOME_PRODOTTO"
      "      , CASE WHEN a.INVIATO_PDF IS NOT NULL THEN 'INVIATO IL' ELSE 'NON INVIATO' END AS NOTE2"
      "      , a.UM"
      "      , a.QUANTITA_ART"
      "      , a.PREZZO_ART"
      "      , a.IMPORTO_ART"
      "      , a.IMPOSTA_ART"
      "      , a.IMPORTO_E_IMPOSTA_ART"
      "      , a.ALIQUOTA_IVA_ART"
      "      , atr.TIPO_ATTREZZATURA || ' - ' || atr.DESCRIZIONE"
      "        || CASE WHEN COALESCE(atr.TARGA, '') <> '' THEN ' - ' || atr.TARGA ELSE '' END AS ATR_DESCRIZIONE"
      "      , a.TOTALE_IMPONIBILE_DOC"
      "      , a.TOTALE_IMPOSTA_DOC"
      "      , a.TOTALE_DOCUMENTO"
      "      , a.INVIATO_PDF"
      "      , a.INVIATO_XML"
      "      , a.NOME_FILE"
      "      , a.NOTE"
      "      , a.NOTE2 AS NOTE2_1"
      "      , a.RIFERIMENTO"
      "      , a.DESCRIZIONE_ART"
      "      , CASE WHEN a.PERC_SCONTO IS NOT NULL AND a.PERC_SCONTO <> 0"
      "             THEN 'SCONTO APPLICATO  ' || CAST(CAST(a.PERC_SCONTO AS DECIMAL(18, 2)) AS VARCHAR(24))"
      "                  || '%   PER ' || COALESCE(CAST(CAST(a.SCONTO_EURO AS DECIMAL(18, 2)) AS VARCHAR(24)), '0.00')"
      "                  || ' €'"
      "             ELSE '' END AS SCONTO"
      "      , a.TIPO_DOC"
      "      , a.NUMERO_DOC"
      "      , a.DATA_DOC"
      "      , a.NUMERO_DOC_INTERNO"
      "      , a.ID AS ID_RIGA"
      " FROM DOCUMENTI_GEST a"
      " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN PAGAMENTI pg ON pg.ID = a.PAGAMENTO AND pg.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN CAUSALI ca ON ca.ID = a.CAUSALE AND ca.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ARTICOLI art ON art.ID = a.ARTICOLO AND art.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN FITOFARMACI fi ON fi.ID = a.FITO AND fi.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTI AND fe.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
      "  WHERE a.ACCOUNT  = :ACCOUNT")
                    .arg(std::max(1, ivaLen))
                    .arg(std::max(1, logoLen))
                    .arg(std::max(1, scadenzeLen));
  if (oneDocument) sql += "    AND a.NUMERO_DOC_INTERNO = :NDOC_INTERNO";
  sql += " ORDER BY a.AZIENDA, a.TIPO_DOC, a.NUMERO_DOC_INTERNO, NOME_PRODOTTO, ID_RIGA ";
  return sql;
}

namespace {

QList<RataDoc> readRate(const QString& nDoc) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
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
  tipoDoc = q.IsEmpty() ? QString() : q.FieldByName("TIPO_DOC").asString();
  logo.clear();
  if (q.IsEmpty() || tipoDoc.contains("FOR")) return;
  if (!q.FieldByName("AZIENDA").isNull()) {
    const int az = q.FieldByName("AZIENDA").asInteger();
    const QString cached =
        getFileNameEPathImgDB(AccountUtente, "AZIENDA", az, az, q.FieldByName("FORMATO_FILE").asString(), "IMG1");
    if (!cached.isEmpty() && QFile::exists(cached)) logo = cached;
  }
  if (logo.isEmpty()) logo = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Solvarta.png");
}

}  // namespace

void PrintDocGest(const QString& NDocInterno, const QString& TemplateDoc, const QString& nomefile,
                  const QString& anteprima, const QString& stampaDiverifica) {
  CustomCommitTransaction(MDBData->FDTransaction);

  QString scadenze, riepilogoIva, logo, templateName = TemplateDoc;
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
  accsql::Prepare(q, DocGestSQL(one, riepilogoIva.size(), logo.size(), scadenze.size()));
  q.ParamByName("PREFISSO_TITOLO")
      .setAsString(stampaDiverifica == "TRUE" ? QStringLiteral("*** STAMPA DI VERIFICA ***  ") + " " : QString());
  q.ParamByName("CAST_IVA").setAsString(riepilogoIva);
  q.ParamByName("AZ_NOME_IMG").setAsString(logo);
  q.ParamByName("DESCRIZIONE_SCADENZE").setAsString(scadenze);
  if (one) q.ParamByName("NDOC_INTERNO").setAsString(NDocInterno);
  q.Open();
  if (q.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }

  plat::Report& ppDocGest = MDBReport->report("ppDocGest");
  if (!MDBReport->LoadTemplate("ppDocGest", templateName)) return;
  if (anteprima == "TRUE") ppDocGest.Preview(QApplication::activeWindow());
  if (!nomefile.isEmpty() && !nomefile.contains("FILTRO")) ppDocGest.PrintToPdf(nomefile);
}
