// The rules of work types: speed, hours per hectare and row length, spin
// steps, required data, the system's own work types and the deletion.
#include <QTime>
#include <cmath>

#include "EditedRows.h"
#include "CFP.h"
#include "CFPText.h"
#include "InUse.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "TipoLavo.h"
#include "TipoLavoRows.h"
#include "VCLEdit.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// ---------------------------------------------------------------- rules

bool IsFixedTipoLavo(int id) { return (id >= 100 && id <= 123) || (id >= 950 && id <= 952); }

// Hours and minutes are read separately and an unreadable part counts as 0, so "02:xx" still gives
// 2 hours.
double TipoLavoHours(const QString& hhmm) {
  // In whole minutes, so that "01:33" is exactly 93 / 60 and not a float near it.
  const QString t = hhmm.trimmed();
  if (t.isEmpty()) return 0;
  bool okH = false, okM = false;
  const int h = CsvCol(t, ":", 1).trimmed().toInt(&okH);
  const int m = CsvCol(t, ":", 2).trimmed().toInt(&okM);
  return ((okH ? h : 0) * 60 + (okM ? m : 0)) / 60.0;
}

// A quarter of an hour at 8.33 km/h is 2082.5 metres and gives 2082, the even neighbour.
double TipoLavoRowLength(double hours, double speedKmh) {
  // The product first to its sixth decimal, so that a half reads as a half.
  return RoundHalfEven(RoundHalfAwayFromZero(hours * speedKmh * 1000.0, 6), 0);
}

double TipoLavoSpeed(double rowLength, double hours) {
  if (hours <= 0) return 0;
  // Metres become kilometres before the division: 3100 metres in 1.65 hours are 1.8788, stored as
  // 1.88. Because of this rounding, the length derived when the record is opened again can differ
  // slightly, here 1.65 * 1.88 * 1000 = 3102.
  return RoundHalfAwayFromZero(rowLength / 1000.0 / hours, 2);
}

QString TipoLavoTime(double rowLength, double speedKmh) {
  if (speedKmh <= 0 || rowLength <= 0) return "00:00";
  const double hours = rowLength / 1000.0 / speedKmh;
  // Compared in rounded minutes, as the text will show them: 23.995 hours is 1439.7 minutes,
  // rounds to 1440 and is refused although it lies just under a day.
  if (std::llround(hours * 60.0) >= 24 * 60) return {};
  return SingleToTimeString(float(hours));
}

double StepVelo(double speed, bool up) {
  if (up) return speed >= 30 ? 30 : RoundHalfAwayFromZero(speed + 0.5, 4);
  // A speed below one step ends at 0: 0.3 - 0.5 would be -0.2.
  return speed <= 0 ? 0 : std::max(0.0, RoundHalfAwayFromZero(speed - 0.5, 4));
}

double StepOre(double hours, bool up) {
  // Binary fractions cannot hold 0.1 exactly, and 0.1 + 0.2 comes out slightly above 0.3. Rounding
  // to four decimals keeps repeated clicks from piling up such remainders.
  if (up) return hours >= 10 ? 10 : RoundHalfAwayFromZero(hours + 0.1, 4);
  return hours <= 0 ? 0 : std::max(0.0, RoundHalfAwayFromZero(hours - 0.1, 4));
}

namespace {

// Takes the time as a QTime or as text with seconds: "01:33:00" gives "01:33". NULL and any other
// text form give an empty string, which TipoLavoMissing counts as no time.
QString hhmmOf(const QVariant& v) {
  if (v.isNull()) return {};
  const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), "hh:mm:ss");
  return t.isValid() ? t.toString("hh:mm") : QString();
}

}  // namespace

// Reads the current row, with changes not yet posted. The figures are optional so that a missing
// price stays distinct from a price of 0, which TipoLavoMissing accepts.
TipoLavoRecord ReadTipoLavo(DbQuery& q) {
  TipoLavoRecord r;
  r.nome = FieldText(q, "NOME");
  r.tipoLavorazione = FieldText(q, "TIPO_LAVORAZIONE");
  r.tipoAttrezzatura = FieldText(q, "TIPO_ATTREZZATURA");
  r.tipoProdotto = FieldText(q, "TIPO_PRODOTTO");
  r.soggATrattrice = FieldText(q, "SOGG_A_TRATTRICE");
  r.richAttrezza = FieldIsTrue(q, "RICH_ATTREZZA");
  r.richProdotto = FieldIsTrue(q, "RICH_PRODOTTO");
  r.aliva = FieldNumber(q, "ALIVA");
  r.costoOra = FieldNumber(q, "COSTO_HA_STIMATO");
  r.prezzoOra = FieldNumber(q, "PREZZO_ORA");
  r.prezzoHA = FieldNumber(q, "PREZZO_HA");
  r.velocita = FieldNumber(q, "VELO_HA_STIMATA");
  r.oreHA = hhmmOf(q.FieldByName("ORE_HA").value());
  return r;
}

// An empty result means that nothing is missing. The tractor flag is kept as text because "FALSE"
// is a valid answer and only a blank is missing, and the two types are required only while their
// flags are on. A time of "00:00" also counts as given.
QString TipoLavoMissing(const TipoLavoRecord& r) {
  QString lines;
  auto need = [&](bool missing, const char* line) {
    if (missing) lines += QString::fromUtf8(line) + "\r\n";
  };
  need(r.nome.isEmpty(), "- Descrizione");
  need(!r.aliva, "- Aliquota Iva");
  need(r.tipoLavorazione.isEmpty(), "- Tipo Lavorazione");
  need(r.richAttrezza && r.tipoAttrezzatura.isEmpty(), "- Tipo Attrezzatura");
  need(r.soggATrattrice.isEmpty(), "- Necessita Trattrice");
  need(r.richProdotto && r.tipoProdotto.isEmpty(), "- Tipo Prodotto");
  need(r.oreHA.isEmpty(), "- Tempo Stimato");
  need(!r.velocita, "- Velocità Stimata");
  need(!r.costoOra, "- Costo Ora");
  need(!r.prezzoOra, "- Prezzo Ora");
  need(!r.prezzoHA, "- Prezzo HA");
  return lines;
}

bool DeleteTipoLavo(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  const int id = q.FieldByName("ID").asInteger();
  // Tested before anything is handed on, so the system's rows are refused whether they are in use
  // or not.
  if (IsFixedTipoLavo(id)) {
    plat::ShowMessage("RECORD NON MODIFICABILE");
    return false;
  }
  // The removal is passed as a function and not called here, with the id copied into it. The list
  // is read again only after a deletion that went through.
  const bool done = inuse::DeleteRecord(
      {"TIPOLAVO", id, "Il Tipo Lavorazione " + q.FieldByName("NOME").asString(), {}, editedrows::Shown(q, "TIPOLAVO"),
       [id] { tipolavorows::Remove(id); }});
  if (done) RereadAfterDelete(q);
  return done;
}

// Built at the first call and shared by reference afterwards. The chosen text itself is stored in
// TIPO_ATTREZZATURA, so an item renamed here is no longer found by FormShow for rows holding the
// old name.
const QStringList& TipiAttrezzatura() {
  static const QStringList items = {
      "",
      "ABBACCHIATORE", "ACCESSORI", "ANDANATORE", "ARATRO", "ATOMIZZATORE", "AUTOMEZZO", "BARRA DISERBO",
      "BOTTE DISERBO", "CARRO MISCELATORE", "CIMATRICE", "CIPPATRICE", "COCLEA", "DECESPUGLIATORE",
      "DEFOGLIATRICE", "ERPICE", "ESCAVATORE", "ESSICCATOIO", "ESTIRPATORE", "FALCIATRICE", "FRANGIZOLLE",
      "FRANTOIO", "FRESATRICE", "GENERICA", "IMPOLVERATRICE", "INTERCEPPO", "IRRIGATORE", "IRRORATRICE",
      "LEGATRICE", "MIETILEGATRICE", "MIETITREBBIATRICE", "MOTOCOLTIVATORE", "MULETTO", "MULINO",
      "RACCOGLI-IMBALLATRICE", "RIMORCHIO AGRICOLO", "ROTOPRESSA", "RULLO COMPATTATORE", "SARCHIATRICE",
      "SCARIFICATORE", "SCAVAPATATE", "SCAVA-RACCOGLIPATATE", "SEMINATRICE", "SGRANATRICE", "SPANDICONCIME",
      "SPANDILETAME", "SPANDIVOLTAFIENO", "SPOLLONATRICE", "TAGLIAERBA", "TRAPIANTATRICE", "TRATTORE",
      "TREBBIATRICE", "TRINCIA", "TRINCIAFORAGGI", "TRINCIASARMENTI", "TRINCIASTOCCHI-SARMENTI", "VANGATRICE",
      "VASCA VENDEMMIA", "VENDEMMIATRICE"};
  return items;
}
