#include "TerData.h"

#include <cmath>

#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "HoursRows.h"
#include "MagArtData.h"
#include "TotaliDocumento.h"
#include "TreatmentRows.h"

using plat::DbQuery;

namespace conta {

namespace {
QList<int> Ids(const QString& sql, const QVariantMap& p) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriConParametri(q, sql, p);
  QList<int> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).asInteger();
  return ids;
}
void Segna(const QString& sql, const QList<int>& ids, const QVariantMap& p) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  for (auto it = p.begin(); it != p.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  for (int id : ids) {
    q.ParamByName("ID").setAsInteger(id);
    q.ExecSQL();
  }
}
}  // namespace

QString CreaFatturaTer(const TestaFatturaTer& t, const QList<RigaConteggio>& righe, const TerFilter& filtro,
                       const QDateTime& adesso) {
  TerFilter f = filtro;
  f.stato = TerStato::NonFatturati;
  AtomicWork work;
  // The rows counted, read before anything is written.
  QVariantMap po, pt, pe;
  const QList<int> ore = Ids(OreIdsSQL(f, po), po);
  const QList<int> tratt = f.prodotti ? Ids(TrattamentiIdsSQL(f, pt), pt) : QList<int>{};
  const QList<int> eventi = f.articoli ? Ids(EventiIdsSQL(f, pe), pe) : QList<int>{};

  const int r = getUniqueID();
  const QString ndi = QString::number(r);
  const int n = GetNDocContabile("FATTURA", QString(), t.aziendaChe, t.data);
  QList<LineaFattura> linee;
  QList<totdoc::Riga> importi;
  for (const RigaConteggio& riga : righe) {
    linee << LineaDaRiga(riga, f.dettagliata);
    importi.append({linee.last().aliquota, linee.last().importo});
  }
  // The totals every other reader of a document shows.
  const totdoc::Totali tot = totdoc::Calcola(importi);
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(
      "INSERT INTO DOCUMENTI_GEST (ACCOUNT, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, ANNO, AZIENDA,"
      " CLI_FOR, PAGAMENTO, CAUSALE, UM, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO, NOTE,"
      " PERC_SCONTO, SCONTO_EURO, ARTICOLO, QUANTITA_ART, PREZZO_ART, IMPORTO_ART, ALIQUOTA_IVA_ART, IMPOSTA_ART,"
      " IMPORTO_E_IMPOSTA_ART, DESCRIZIONE_ART, AZIONE) VALUES (:ACCOUNT, 'FATTURA', :N, :NDI, :DATA, :ANNO,"
      " :AZIENDA, :CLI_FOR, :PAGAMENTO, 904, 'QTA', :TIMP, :TIVA, :TTOT, :NOTE, :PERC, :SCONTO, :ART, :QTA, :PREZZO,"
      " :IMPORTO, :ALIQ, :IMPOSTA, :TOTALE, :DESCR, :AZIONE)");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("N").setAsInteger(n);
  q.ParamByName("NDI").setAsString(ndi);
  q.ParamByName("DATA").setAsDate(t.data);
  q.ParamByName("ANNO").setAsInteger(t.data.year());
  q.ParamByName("AZIENDA").setAsInteger(t.aziendaChe);
  q.ParamByName("CLI_FOR").setAsInteger(t.cliente);
  q.ParamByName("PAGAMENTO").setAsInteger(t.pagamento);
  q.ParamByName("TIMP").setAsFloat(tot.imponibile);
  q.ParamByName("TIVA").setAsFloat(tot.imposta);
  q.ParamByName("TTOT").setAsFloat(tot.totale);
  q.ParamByName("NOTE").setValue(t.note.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.note));
  const QVariant nullD(QMetaType::fromType<double>());
  q.ParamByName("PERC").setValue(t.percSconto != 0 ? QVariant(t.percSconto) : nullD);
  q.ParamByName("SCONTO").setValue(t.percSconto != 0 && t.scontoEuro != 0 ? QVariant(t.scontoEuro) : nullD);
  for (const LineaFattura& l : linee) {
    q.ParamByName("ART").setAsInteger(l.articolo);
    q.ParamByName("QTA").setAsFloat(l.quantita);
    q.ParamByName("PREZZO").setAsFloat(l.prezzo);
    q.ParamByName("IMPORTO").setAsFloat(l.importo);
    q.ParamByName("ALIQ").setAsFloat(l.aliquota);
    q.ParamByName("IMPOSTA").setAsFloat(l.imposta);
    q.ParamByName("TOTALE").setAsFloat(l.totale);
    q.ParamByName("DESCR").setAsString(l.descrizione);
    q.ParamByName("AZIONE").setValue(l.azione.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                        : QVariant(l.azione));
    q.ExecSQL();
  }
  // Exactly the rows counted, never rows an earlier invoice marked.
  hours::MarkBilled(ore, r);
  trows::MarkDoneBilled(tratt, r);
  Segna("UPDATE EVENTO SET NUMERO_DOC_INTERNO = :NDI, TP_IMPORTATO = :TP WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
        " AND COALESCE(NUMERO_DOC_INTERNO, '') = ''",
        eventi, {{"NDI", ndi}, {"TP", adesso.toString("dd.MM.yyyy hh:mm")}});
  work.commit();
  return ndi;
}

}  // namespace conta
