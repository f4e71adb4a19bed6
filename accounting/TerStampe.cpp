#include "TerStampe.h"

#include <QStringList>

#include "CFPText.h"
#include "Guard.h"
#include "MagArtData.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Messages.h"
#include "Report.h"

namespace conta {

namespace {
QString MeseSQL(const QString& day) {
  static const char* names[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",   "MAGGIO",   "GIUGNO",
                                "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE",  "NOVEMBRE", "DICEMBRE"};
  // TRIM: a CASE of literals is padded to its longest one.
  QString s = "TRIM(CASE EXTRACT(MONTH FROM " + day + ")";
  for (int m = 0; m < 12; ++m) s += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(names[m]);
  return s + " END)";
}
QString DataBreve(const QDate& d) { return d.toString("dd/MM/yyyy"); }
}  // namespace

QString OreTerSQL(const TerFilter& f, QVariantMap& params) {
  QString sql =
      "SELECT a.*, b.NOME AS NOME_OPE, b.COGNOME, tl.NOME AS LAVORAZIONE, UPPER(az.NOME_BREVE) AS NOME_AZ,"
      " UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, " +
      MeseSQL("a.DATA") +
      " AS MESE, EXTRACT(YEAR FROM a.DATA) AS ANNO,"
      " TRIM(CASE a.TIPOLAVO WHEN 950 THEN 'CASSA INT' WHEN 951 THEN 'MALATTIA' WHEN 952 THEN 'FERIE'"
      " ELSE 'LAVORO' END) AS TIPO_ORE, CAST(:TITOLO AS VARCHAR(200)) AS TITOLO"
      " FROM ORE_OPERATORI a JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN AZIENDA azche ON azche.ID = a.AZIENDA_CHE_ESEGUE AND azche.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPOLAVO NOT IN (950, 951, 952) AND a.DATA >= :DA AND a.DATA <= :A";
  params["DA"] = f.da;
  params["A"] = f.a;
  if (f.aziendaChe > 0) {
    sql += " AND a.AZIENDA_CHE_ESEGUE = :AZCHE";
    params["AZCHE"] = f.aziendaChe;
  }
  if (f.aziendaDove > 0) {
    sql += " AND a.AZIENDA = :AZDOVE";
    params["AZDOVE"] = f.aziendaDove;
  }
  return sql + " ORDER BY a.OPERATORE, a.DATA, a.ORA_IN";
}

QString TitoloOreTer(const QString& aziendaChe, const QString& aziendaDove, const QDate& da, const QDate& a) {
  return "Azienda CHE: " + (aziendaChe.isEmpty() ? QString("Tutte") : aziendaChe) +
         "    Azienda DOVE: " + (aziendaDove.isEmpty() ? QString("Tutte") : aziendaDove) + "    da Data " +
         DataBreve(da) + "    a Data " + DataBreve(a);
}

QString MailTerMancante(bool cliente, bool righe) {
  QString m;
  if (!cliente) m += "- Devi scegliere a chi inviare la mail in FATTURARE A\r\n";
  if (!righe) m += "- Nessun Lavoro Effettuato nel Periodo\r\n";
  return m;
}

QString PdfRiepilogoLavori(int account) { return QString("Tmp/(%1) - Riepilogo Lavori.pdf").arg(account); }

QString OggettoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe) {
  return "Lavorazioni per Vs Conto  da Data " + dtos(da) + "  a Data  " + dtos(a) + "  Fornitore " + aziendaChe;
}

QString CorpoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe) {
  return "In allegato troverete il Riepilogo delle  \r\n\r\nLavorazioni Effettuate per Vs Conto. \r\n\r\n  da Data " +
         dtos(da) + "\r\n" + "  a Data  " + dtos(a) + "\r\n" + "\r\n" + "  Fornitore " + aziendaChe + "\r\n" +
         "\r\n" + "Cordiali Saluti";
}

EsitoStampa StampaOreTer(const TerFilter& f, const QString& titolo, const QString& pdf) {
  return GuardOr(EsitoStampa::Fallita, [&] {
    QVariantMap p;
    p["TITOLO"] = titolo;
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    ApriConParametri(q, OreTerSQL(f, p), p);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun record Rilevato");
      return EsitoStampa::NessunaRiga;
    }
    plat::Report r;
    if (!r.LoadTemplate("Reports\\OreEsteso.rtm")) return EsitoStampa::Fallita;
    r.SetPipeline("dbpOre", &q);
    const bool ok = pdf.isEmpty() ? r.Preview() : r.PrintToPdf(pdf);
    return ok ? EsitoStampa::Stampata : EsitoStampa::Fallita;
  });
}

}  // namespace conta
