/*
 * Works out the rows a treatment save will store from values already collected, without touching
 * the database itself. One path takes a single product and makes a done row per estate or one
 * planned row; the other crosses groups of plots with the products of a planned treatment. Both
 * return SaveRows, where a filled rifiuto comes with no rows, so a save is refused as a whole. An
 * edited row starts as a copy of the stored one, is filled from the editor and, when its places
 * and quantities were left alone, gets the read values back last.
 */
#include "TreatmentPlan.h"

#include <cmath>

#include "IdLists.h"
#include "TrattamentiRules.h"

namespace tplan {

namespace {

// Four is the least width, not a limit: 7 gives "0007" while 12345 keeps its five digits.
QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }
treatmentrows::Text testoONull(const QString& s) { return s.isEmpty() ? treatmentrows::Text() : treatmentrows::Text(s); }

const QString kDuplicato = QString::fromUtf8("Trattamento già inserito\r\nInserimento impossibile.");

// A value off the editor's bars or lists stops the save, with nothing written.
SaveRows nonAmmessi(const QString& righe) {
  // Returns a fresh SaveRows, so rows already built for earlier estates are dropped with the
  // refused one.
  return SaveRows{"Errore nell'Inserimento Trattamenti Programmati:\r\nValori non ammessi:\r\n" + righe, {}, {}};
}

// The columns a stored row keeps while nothing they follow from was changed.
void tieniLetti(treatmentrows::TreatmentBase& r, const treatmentrows::TreatmentBase& letto) {
  // Must run after riempi. On a done row left on its places the loop works with an empty estate,
  // so the area just written is 0 and the quantities were worked out from it; these assignments
  // put the stored figures back.
  r.superficie = letto.superficie;
  r.tipoSuperficie = letto.tipoSuperficie;
  r.lunghezzaFilari = letto.lunghezzaFilari;
  r.percFitoErogata = letto.percFitoErogata;
  r.qtaTot = letto.qtaTot;
  r.qtaHa = letto.qtaHa;
  r.doseHaMax = letto.doseHaMax;
  r.costoFitoUm = letto.costoFitoUm;
  r.costoTotale = letto.costoTotale;
  r.grRame = letto.grRame;
  r.acquaHaErogata = letto.acquaHaErogata;
  r.velocita = letto.velocita;
  r.vegetazione = letto.vegetazione;
  r.um = letto.um;
  r.principioAttivo = letto.principioAttivo;
}

void tieniLetti(treatmentrows::DoneTreatment& r, const treatmentrows::DoneTreatment& letto) {
  // The cast picks the overload for the shared columns; without it the call would resolve to this
  // same function and never end.
  tieniLetti(static_cast<treatmentrows::TreatmentBase&>(r), letto);
  r.prezzoTotale = letto.prezzoTotale;
  r.percRicarico = letto.percRicarico;
  r.aliva = letto.aliva;
  r.nomeProdotto = letto.nomeProdotto;
  r.luoghiIds = letto.luoghiIds;
  r.nomeLuoghi = letto.nomeLuoghi;
  r.poderiIds = letto.poderiIds;
  r.appezzamentiIds = letto.appezzamentiIds;
  r.tuttiApz = letto.tuttiApz;
}

}  // namespace

namespace {
// What riempi sets on either table.
const QStringList kImpostatiComuni = {
    "DATA", "TP_T_RAGGRUPPAMENTO", "AZIENDA", "TIPO_TRATTAMENTO", "FITOFARMACO", "FERTILIZZANTE", "AVVERSITA", "UM",
    "QTA_TOT", "QTA_HA", "DOSE_HA_MAX", "SUPERFICIE", "PERC_FITO_EROGATA", "ACQUA_HA_EROGATA", "VEGETAZIONE",
    "TIPO_COLTURA", "NOTE", "NOTE2", "COSTO_TOTALE", "MESE", "LUNGHEZZA_FILARI", "VELOCITA", "TIPO_SUPERFICIE",
    "COSTO_FITO_UM", "PRINCIPIO_ATTIVO", "GR_RAME", "CTRL_RICHIESTI", "CTRL_NON_RICHIESTI", "CTRL_NON_VALUTABILI"};
}  // namespace

// The second list has to match what EditorRows assigns on a done row: riempi covers
// kImpostatiComuni, the done branch the names added here. A column that starts or stops being
// assigned there must change list here too.
const CopiedColumns& ColonneModificaFatto() {
  static const CopiedColumns c{
      "TRATTAMENTI",
      // The key, the hours, the order's supplier and date, the invoice and the
      // sending marks; the sprayer unless one is chosen for a product.
      {"ID", "ORE_LAVORO", "FORNITORE", "DATA_ORDINE", "ATTREZZATURA", "NDOC_INT_TER", "INVIATO_MAIL",
       "INVIATO_MSG"},
      // DATA_QDC follows a new date and stays while the date does.
      kImpostatiComuni + QStringList{"DATA_QDC", "AZIENDA_ID", "LUOGHI_IDS", "NOME_LUOGHI", "PODERI_IDS",
                                     "APPEZZAMENTI_IDS", "TUTTI_APZ", "AZIENDA_CHE_ESEGUE", "OPERATORI_IDS",
                                     "NOME_OPERATORE", "CONDIZIONI_CLIMA", "AZIENDA_CHE_SCARICA", "NOME_PRODOTTO",
                                     "PERC_RICARICO", "ALIVA", "FITO_FERTI", "PREZZO_TOTALE", "NOME"}};
  return c;
}

// Same rule for the planned branch of EditorRows, which adds the name, the active mark and the
// three sheet names to what riempi sets.
const CopiedColumns& ColonneModificaProgrammato() {
  static const CopiedColumns c{
      "TRATTAMENTI_PROG",
      // A planned row has no estate of its own: what a confirmation or an
      // order wrote there stays.
      {"ID", "AZIENDA_ID", "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS", "TUTTI_APZ", "OPERATORI_IDS", "ORE_LAVORO",
       "CONDIZIONI_CLIMA", "AZIENDA_CHE_ESEGUE", "AZIENDA_CHE_SCARICA", "FORNITORE", "DATA_ORDINE"},
      kImpostatiComuni + QStringList{"NOME", "ATTIVO", "PDF_HA_ATR", "PDF_ATR_HA", "PDF_QTA_LUOGO"}};
  return c;
}

// The numbers are positions in kTipiSuperficie, so reordering that list would change the text
// stored for each area.
QString TipoSuperficie(Area a) {
  return kTipiSuperficie.value(a == Area::Buffer ? 1 : a == Area::NonBuffer ? 2 : 0);
}

// Rounds halves away from zero: 0.1 + 0.2, which a double holds as slightly more than 0.3, comes
// back as 0.3.
double Dec4(double v) { return std::round(v * 10000.0) / 10000.0; }

double AreaTrattata(Area a, double vitata, double buffer) {
  // With 1000.5 of vine and 200.25 of buffer, the total is 1000.5, the buffer 200.25 and the rest
  // 800.25.
  return Dec4(a == Area::Buffer ? buffer : a == Area::NonBuffer ? vitata - buffer : vitata);
}

SaveRows EditorRows(const Editor& in) {
  SaveRows rows;
  // Only the stored row of the kind being saved counts; a planned row left in the editor's values
  // does not turn a done save into an edit.
  const bool modifica = in.fatto ? in.fattoLetto.has_value() : in.programmatoLetto.has_value();
  // A stored row whose places were not changed is written once, on its places.
  const bool suiLuoghiLetti = modifica && in.comeLetto;
  // Without this the loop would run zero times and return neither rows nor a reason.
  if (in.fatto && !suiLuoghiLetti && in.poderi.isEmpty()) {
    rows.rifiuto = "Nessun Podere scelto:\r\nspunta almeno un Podere da trattare.";
    return rows;
  }
  if (in.fatto && modifica && !suiLuoghiLetti && in.poderi.size() != 1) {
    // One stored row belongs to one estate: rewriting it per estate would lose all but the last.
    rows.rifiuto = "In MODIFICA il Trattamento riguarda un solo Podere:\r\nlascia spuntato solo il suo Podere.";
    return rows;
  }
  // Counts the ticked plots of the whole save, not of one estate, so each done row of the save
  // carries the same text.
  const QString tuttiApz = in.fatto ? TestoTuttiApz(in.appezzamentiSpuntati, in.appezzamentiColtura) : QString();
  const QString raggruppamento = CodRaggruppamento(!in.fatto, in.data, in.modello);
  // A planned treatment is one pass on the model, with no estate.
  const QList<Podere> poderi = in.fatto && !suiLuoghiLetti ? in.poderi : QList<Podere>{Podere{}};
  for (const Podere& podere : poderi) {
    // A planned row is worked out on the whole area shown; a done row replaces this with the area
    // of its own estate's ticked plots.
    double areaPodere = in.areaMostrata;
    QList<int> apz;
    if (in.fatto) {
      double v = 0, b = 0;
      for (const Appezzamento& a : podere.appezzamenti) {
        apz << a.id;
        // Rounded at each addition, so both sums are already at four decimals when AreaTrattata
        // subtracts one from the other.
        v = Dec4(v + a.vitata);
        b = Dec4(b + a.buffer);
      }
      areaPodere = AreaTrattata(in.area, v, b);
    }
    // A planned row is refused by any stored candidate, a done one only by a candidate that names
    // its estate. With estates 3 and 5 ticked and 5 already stored, nothing is saved for 3 either.
    if (!modifica)
      for (const Esistente& e : in.esistenti)
        if (!in.fatto || ContienePodere(e.poderiIds, podere.id)) return SaveRows{kDuplicato, {}, {}};
    QuoteRigaIn qi;
    qi.qtaTotale = in.qtaTotale;
    qi.areaMostrata = in.areaMostrata;
    qi.areaPodere = areaPodere;
    qi.programmato = !in.fatto;
    qi.costoTotale = in.costoTotale;
    qi.ricarico = in.ricarico;
    qi.filari = in.filariMostrati;
    qi.rame100g = in.rame100g;
    const QuoteRigaOut o = QuoteRiga(qi);
    // Shared columns of either table (kImpostatiComuni); an edited row keeps what the editor does not set.
    auto riempi = [&](treatmentrows::TreatmentBase& r) {
      r.data = in.data;
      r.raggruppamento = raggruppamento;
      r.azienda = in.nomeAzienda;
      r.tipoTrattamento = in.modello > 0 ? treatmentrows::Int(in.modello) : std::nullopt;
      // Exactly one of the two product columns is filled and the other is cleared, also on an
      // edited row that changes kind. ChiaveDi tells the kinds apart by whether fitofarmaco is
      // set.
      r.fitofarmaco = in.fito ? treatmentrows::Int(in.prodotto) : std::nullopt;
      r.fertilizzante = in.fito ? std::nullopt : treatmentrows::Int(in.prodotto);
      r.avversita = in.fito ? in.avversita : QString("FERTILIZZANTE");
      r.um = in.um;
      r.qtaTot = o.qtaTot;
      r.qtaHa = o.qtaHa;
      r.doseHaMax = in.doseMax;
      r.superficie = areaPodere;
      r.percFitoErogata = in.percFito;
      r.acquaHaErogata = in.acqua;
      r.vegetazione = QString::number(in.vegetazione);
      r.tipoColtura = in.coltura;
      r.note = in.verdetto;
      r.note2 = testoONull(in.note2);
      r.costoTotale = o.costo;
      r.mese = in.mese;
      r.lunghezzaFilari = o.filari;
      r.velocita = in.velocita;
      r.tipoSuperficie = TipoSuperficie(in.area);
      r.costoFitoUm = in.costoUnitario;
      r.principioAttivo = in.fito ? testoONull(in.principioAttivo) : std::nullopt;
      r.grRame = Dec4(o.grRame);
      r.ctrlRichiesti = in.fito ? testoONull(in.ctrlRichiesti) : std::nullopt;
      r.ctrlNonRichiesti = in.fito ? testoONull(in.ctrlNonRichiesti) : std::nullopt;
      r.ctrlNonValutabili = in.fito ? testoONull(in.ctrlNonValutabili) : std::nullopt;
    };
    if (in.fatto) {
      // The copy brings the stored identifier, so the row is rewritten and the columns not
      // assigned below survive; a new row starts with id 0 and is inserted.
      treatmentrows::DoneTreatment r = in.fattoLetto.value_or(treatmentrows::DoneTreatment{});
      riempi(r);
      // The register's own date stays while the treatment's date does.
      if (!modifica || in.fattoLetto->data != in.data) r.dataQdc = in.data;
      r.aziendaId = in.azienda;
      r.luoghiIds = podere.luogo ? treatmentrows::Text(code4(*podere.luogo)) : treatmentrows::Text();
      r.nomeLuoghi = podere.nomeLuogo;
      r.poderiIds = code4(podere.id);
      r.appezzamentiIds = FormatIdList4(apz);
      r.tuttiApz = tuttiApz;
      r.aziendaCheEsegue = in.aziendaCheEsegue > 0 ? treatmentrows::Int(in.aziendaCheEsegue) : std::nullopt;
      r.operatoriIds = FormatIdList4(in.operatori);
      r.nomeOperatore = in.nomiOperatori;
      r.condizioniClima = in.condizioniClima;
      // The stock is taken from the contractor only when it brings the products and is actually
      // chosen. For company 3 and contractor 8 the result is 8 with the flag set, 3 without it,
      // and 3 when no contractor is given.
      r.aziendaCheScarica =
          in.prodottiDaTerzista && in.aziendaCheEsegue > 0 ? in.aziendaCheEsegue : in.azienda;
      r.nomeProdotto = in.descrizione;
      r.percRicarico = in.ricarico;
      r.aliva = in.aliva;
      r.fitoFerti = QString(in.fito ? "FITO" : "FERTI");
      r.prezzoTotale = Dec4(o.prezzo);
      r.nome = QString();
      // Only a sprayer chosen for a plant protection product is written.
      if (in.fito && in.attrezzatura) r.attrezzatura = in.attrezzatura;
      // Comes after every assignment, so that the read values win, and before the check, so that
      // the check sees the row as it will be stored.
      if (suiLuoghiLetti) tieniLetti(r, *in.fattoLetto);
      if (const QString no = treatmentrows::ValoriNonAmmessi(r); !no.isEmpty()) return nonAmmessi(no);
      rows.done.push_back(r);
    } else {
      treatmentrows::PlannedTreatment r = in.programmatoLetto.value_or(treatmentrows::PlannedTreatment{});
      riempi(r);
      // value() gives an empty string for a missing entry, so a shorter list leaves the remaining
      // sheet names empty.
      r.pdfHaAtr = in.fogliDosaggi.value(0);
      r.pdfAtrHa = in.fogliDosaggi.value(1);
      r.pdfQtaLuogo = in.fogliDosaggi.value(2);
      r.nome = in.nomeApp;
      r.attivo = QString("TRUE");
      // Restores only the shared columns; the name, the active mark and the sheet names stay as
      // just set.
      if (suiLuoghiLetti) tieniLetti(r, *in.programmatoLetto);
      if (const QString no = treatmentrows::ValoriNonAmmessi(r); !no.isEmpty()) return nonAmmessi(no);
      rows.planned.push_back(r);
    }
  }
  return rows;
}

Chiave ChiaveDi(const Gruppo& g, const treatmentrows::PlannedTreatment& p) {
  const bool fito = p.fitofarmaco.has_value();
  // The flag keeps apart a plant protection product and a fertiliser with the same identifier:
  // product 12 in place 7 of company 3 gives {3, 7, true, 12} or {3, 7, false, 12}. A row with
  // neither product gets 0.
  return {g.azienda, g.luogo, fito, fito ? *p.fitofarmaco : p.fertilizzante.value_or(0)};
}

SaveRows ConfirmationRows(const GroupConfirmation& in) {
  SaveRows rows;
  if (in.gruppi.isEmpty()) {
    rows.rifiuto = "Nessun record Trovato.";
    return rows;
  }
  // Two groups and three products give six rows: the three products of the first group, then those
  // of the second.
  for (const Gruppo& g : in.gruppi) {
    treatmentrows::DoneDetails c;
    c.data = in.data;
    c.mese = in.mese;
    c.azienda = g.azienda;
    c.nomeAzienda = g.nomeAzienda;
    c.luogo = g.luogo;
    c.nomeLuogo = g.nomeLuogo;
    c.poderi = g.poderi;
    c.appezzamenti = g.appezzamenti;
    c.operatori = in.operatori;
    c.nomiOperatori = in.nomiOperatori;
    // Counted within the group, against the crop's plots of that company and place, unlike the
    // editor's count over the whole save.
    c.tuttiApz = TestoTuttiApz(g.appezzamenti.size(), g.appezzamentiColtura);
    c.condizioniClima = in.condizioniClima;
    c.aziendaCheEsegue = in.aziendaCheEsegue;
    c.prodottiDaTerzista = in.prodottiDaTerzista;
    c.tipoColtura = in.coltura;
    c.tipoSuperficie = TipoSuperficie(in.area);
    c.superficie = AreaTrattata(in.area, g.vitata, g.buffer);
    c.areaMostrata = in.areaMostrata;
    c.filariMostrati = in.filariMostrati;
    c.note2 = in.note2;
    c.attrezzatura = in.attrezzatura;
    for (const Voce& v : in.voci) {
      // The details are reused for each product of the group, so whatever depends on the product
      // must be assigned again on each pass or it would carry over from the previous one.
      c.nomeProdotto = v.nomeProdotto;
      c.percRicarico = v.percRicarico;
      c.aliva = v.aliva;
      // A row from an earlier confirmation is handed over as the starting point, so confirming
      // again rewrites it; otherwise an empty row with id 0 leads to an insert.
      const auto stored = in.esistenti.find(ChiaveDi(g, v.programmato));
      treatmentrows::DoneTreatment r = treatmentrows::PlannedToDone(
          v.programmato, c, stored == in.esistenti.end() ? treatmentrows::DoneTreatment{} : stored->second);
      // Empty values stay empty instead of becoming 0.
      for (treatmentrows::Num* x : {&r.prezzoTotale, &r.grRame, &r.oreLavoro})
        if (*x) *x = Dec4(**x);
      rows.done.push_back(r);
    }
  }
  return rows;
}

}  // namespace tplan
