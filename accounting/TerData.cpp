#include "TerData.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DocumentRows.h"
#include "EventRows.h"
#include "HoursRows.h"
#include "TotaliDocumento.h"
#include "TreatmentRows.h"

namespace conta {

namespace {
QList<int> Ids(const QString& sql, const QVariantMap& p) {
  QList<int> ids;
  for (const accsql::Row& r : accsql::Rows(sql, p)) ids << r.first().toInt();
  return ids;
}
}  // namespace

QString CreaFatturaTer(const TestaFatturaTer& t, const QList<RigaConteggio>& righe, const TerFilter& filtro,
                       const QDateTime& adesso) {
  TerFilter f = filtro;
  f.stato = TerStato::NonFatturati;
  AtomicWork work;
  // The invoice's number is taken below: the account is held from the start,
  // so that another user's numbering meanwhile only makes this work begin again.
  codes::Hold(work);
  // The rows counted, read before anything is written.
  QVariantMap po, pt, pe;
  const QList<int> ore = Ids(OreIdsSQL(f, po), po);
  const QList<int> tratt = f.prodotti ? Ids(TrattamentiIdsSQL(f, pt), pt) : QList<int>{};
  const QList<int> eventi = f.articoli ? Ids(EventiIdsSQL(f, pe), pe) : QList<int>{};

  const int r = getUniqueID();
  const QString ndi = QString::number(r);
  QList<LineaFattura> linee;
  QList<totdoc::Riga> importi;
  for (const RigaConteggio& riga : righe) {
    linee << LineaDaRiga(riga, f.dettagliata);
    importi.append({linee.last().aliquota, linee.last().importo});
  }
  // The totals every other reader of a document shows.
  const totdoc::Totali tot = totdoc::Calcola(importi);
  documentrows::DocumentRow head;
  head.tipoDoc = "FATTURA";
  head.numeroDoc = documentrows::GetNDocContabile("FATTURA", QString(), t.aziendaChe, t.data);
  head.numeroDocInterno = ndi;
  head.dataDoc = t.data;
  head.anno = t.data.year();
  head.azienda = t.aziendaChe;
  head.cliFor = t.cliente;
  head.pagamento = t.pagamento;
  head.causale = 904;
  head.um = "QTA";
  head.totaleImponibileDoc = tot.imponibile;
  head.totaleImpostaDoc = tot.imposta;
  head.totaleDocumento = tot.totale;
  head.note = t.note.isEmpty() ? QString() : t.note;
  if (t.percSconto != 0) {
    head.percSconto = t.percSconto;
    if (t.scontoEuro != 0) head.scontoEuro = t.scontoEuro;
  }
  std::vector<documentrows::DocumentRow> rows;
  for (const LineaFattura& l : linee) {
    documentrows::DocumentRow r = head;
    r.articolo = l.articolo;
    r.quantitaArt = l.quantita;
    r.prezzoArt = l.prezzo;
    r.importoArt = l.importo;
    r.aliquotaIvaArt = l.aliquota;
    r.impostaArt = l.imposta;
    r.importoEImpostaArt = l.totale;
    r.descrizioneArt = l.descrizione.isNull() ? QString("") : l.descrizione;
    r.azione = l.azione.isEmpty() ? QString() : l.azione;
    rows.push_back(r);
  }
  documentrows::Write(rows);
  // Exactly the rows counted, never rows an earlier invoice marked.
  hoursrows::MarkBilled(ore, r);
  treatmentrows::MarkDoneBilled(tratt, r);
  eventrows::StampInvoiced(eventi, ndi, adesso);
  work.commit();
  return ndi;
}

}  // namespace conta
