/*
 * Builds the rules and small helpers behind editing a plot, with no state of its own: checks,
 * derived values, filter text and the fixed lists offered to the user. PlotMissing works on a
 * filled record and returns text, while the surface, zoom and creation functions write through
 * landregistryrows. A new plot without an estate goes through CreaLuogoPodere, which makes the
 * place first when there is none, because the estate row carries the place's id. Database errors
 * met there come back as text in the result.
 */
#include "AppezzamentoRules.h"

#include "CFP.h"
#include "Codes.h"
#include "LandCodes.h"
#include "LandRegistryRows.h"

using plat::DbError;

QString EstatesOfFilter(int azienda, int luogo) {
  // For company 3 and place 12 the text is "AZIENDA = 3 AND LUOGO = 12"; both values are numbers,
  // so no quoting is needed.
  return "AZIENDA = " + QString::number(azienda) + " AND LUOGO = " + QString::number(luogo);
}

int AnnoImpianto(const QDate& fineImpianto) {
  // 31 July 2020 gives 2020 and 1 August 2020 gives 2021. An invalid QDate has month and year 0,
  // so it gives 0.
  return fineImpianto.month() <= 7 ? fineImpianto.year() : fineImpianto.year() + 1;
}

// The result is in the unit of the argument: plants 80 apart put the posts 320 apart.
int PaliDaViti(int distanzaViti) { return distanzaViti * 4; }

// Returns one line for each gap, ready to be shown, and an empty text when the record is complete.
// Texts made of blanks count as missing, and so do ids of 0 or less.
QString PlotMissing(const PlotRecord& r) {
  QString lines;
  if (r.account.trimmed().isEmpty()) lines += "- Account\r\n";
  if (r.codice.trimmed().isEmpty()) lines += "- Codice\r\n";
  if (r.nome.trimmed().isEmpty()) lines += "- Descrizione\r\n";
  if (r.azienda <= 0) lines += "- Azienda\r\n";
  if (r.codNazComune.trimmed().isEmpty()) lines += "- Comune\r\n";
  if (r.tipoColtura <= 0) lines += "- Tipo Coltura\r\n";
  if (r.varieta.trimmed().isEmpty()) lines += "- Varietà Coltura\r\n";
  // The optional tells "not given" from zero: a surface of 0 passes here.
  if (!r.superficieCat) lines += "- Superficie Catastale\r\n";
  // The planting end is asked for just when something is cultivated, so an empty or zero
  // cultivated surface does not need the date.
  if (r.superficieCol && *r.superficieCol > 0 && !r.fineImpianto.isValid()) lines += "- Fine Impianto\r\n";
  if (r.tipoColtura > 0 && r.basis.trimmed() == "COLTIVATA" && !r.superficieCol) lines += "- Superficie Coltivata\r\n";
  return lines;
}

void AggiornaSuperficieAziende() { landregistryrows::SumOwnCompaniesSurfaces(); }

// An id of 0 or less means the plot has no such row, and that half is skipped.
void ZoomPodereLuogo(int podere, int luogo, int zoom) {
  if (podere > 0) landregistryrows::SetOnEstate(podere, {{"ZOOM", zoom}});
  if (luogo > 0) landregistryrows::SetOnPlace(luogo, {{"ZOOM", zoom}});
}

namespace {

// Blank text is stored as NULL; other text is passed on as typed, outer spaces included.
QVariant textOrNull(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }

}  // namespace

Created CreaLuogoPodere(const PlotSeed& s, int luogo) {
  Created c;
  c.luogo = luogo;
  // A place already chosen is used as it is, and its id is what the estate below points to.
  if (luogo <= 0) {
    try {
      c.luogo = landregistryrows::InsertPlace(
          {{"CODICE", codes::Next(landcodes::Place(), "LU")}, {"NOME", s.nome + " (LOC)"},
           {"NOME_BREVE", s.nome.left(8)}, {"LAT", s.lat}, {"LNG", s.lng}, {"ZOOM", s.zoom},
           {"INDIRIZZO", textOrNull(s.indirizzo)}, {"CAP", textOrNull(s.cap)}, {"LOCALITA", textOrNull(s.localita)},
           {"PROVINCIA", textOrNull(s.provincia)}, {"COD_NAZIONALE_COMUNE", textOrNull(s.codNazComune)}});
    } catch (const DbError& e) {
      c.error = "Errore inserimento LUOGO \r\n" + e.text();
      // Stops before the estate, which would otherwise be inserted without a valid place id.
      return c;
    }
  }
  try {
    c.podere = landregistryrows::InsertEstate(
        {{"AZIENDA", s.azienda}, {"LUOGO", c.luogo}, {"CODICE", codes::Next(landcodes::Estate(), "PO")},
         {"NOME", s.nome + " (POD)"}, {"PODERE_OMOGENEO", "FALSE"}, {"LAT", s.lat}, {"LNG", s.lng},
         {"ZOOM", s.zoom}, {"INDIRIZZO", textOrNull(s.indirizzo)}, {"CAP", textOrNull(s.cap)},
         {"LOCALITA", textOrNull(s.localita)}, {"PROVINCIA", textOrNull(s.provincia)},
         {"COD_NAZIONALE_COMUNE", textOrNull(s.codNazComune)}, {"TIPO_POSSESSO", textOrNull(s.tipoPossesso)},
         {"IMPORTO_A_PAGARE", s.importo}, {"FORNITORE", s.fornitore}, {"DATA_PRIMO_PAG", s.primoPag},
         {"PERIODICITA_PAGAMENTO", textOrNull(s.periodicita)}, {"DATA_SCAD_CONTR_MUTUO", s.scadenza},
         {"COSTO_ACQUISTO", s.costoAcquisto}, {"ONERI_ACCESSORI_ACQ", s.oneri}, {"COSTO_IMPIANTO", s.costoImpianto},
         {"AMMORTAMENTO_ANNO", s.ammortamento}});
  } catch (const DbError& e) {
    // The insert threw before its id was assigned, so podere is still 0 while luogo may already
    // hold the new place's id; the caller has to look at error before using either.
    c.error = "Errore inserimento PODERE \r\n" + e.text();
  }
  return c;
}

const QStringList& FormeAllevamento() {
  static const QStringList items = {
      "205 = Spalliera - Capovolto", "101 = Alberello - N.D.", "103 = Alberello - Guyot",
      "202 = Spalliera - Cordone speronato", "204 = Spalliera - Archetto", "206 = Spalliera - Cazenave",
      "208 = Spalliera - Casarsa", "210 = Spalliera - Miotto", "212 = Spalliera - G.D.C.",
      "214 = Spalliera - Maggiorino", "216 = Spalliera - Testucchio", "218 = Spalliera - Alberata",
      "301 = Orizzontale - N.D.", "303 = Orizzontale - Pergola", "305 = Orizzontale - Pergola Abbruzzese",
      "307 = Orizzontale - Pergola Trentina semplice", "309 = Orizzontale - Pergola discontinua",
      "311 = Orizzontale - Pergola mono/bilaterale inclinata Ver.", "102 = Alberello - Cordone speronato",
      "201 = Spalliera - N.D.", "203 = Spalliera - Guyot", "207 = Spalliera - Sylvoz",
      "209 = Spalliera - Cappuccina", "211 = Spalliera - Duplex", "213 = Spalliera - Cortina",
      "215 = Spalliera - Alberello Pugliese modificato o ottavi", "217 = Spalliera - Smart",
      "219 = Spalliera - Cordone libero", "302 = Orizzontale - Tendone",
      "304 = Orizzontale - Raggi o Belussi", "306 = Orizzontale - Pergola Veronese",
      "308 = Orizzontale - Pergola Trentina doppia", "310 = Orizzontale - Pergoletta Veronese"};
  return items;
}

const QStringList& Irrigazioni() {
  static const QStringList items = {"A GOCCIA", "A PIOGGIA", "SUB IRRIGAZIONE", "NESSUNA"};
  return items;
}

const QStringList& ColoriAppezzamento() {
  static const QStringList items = {
      "clGreen", "clLime", "clOlive", "clYellow", "clRed", "clMaroon", "clBlue", "clNavy", "clAqua",
      "clTeal", "clPurple", "clFuchsia", "clGray", "clSilver"};
  return items;
}
