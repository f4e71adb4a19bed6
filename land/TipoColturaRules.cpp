// The rules of crop types: plants and support objects per hectare, the layout
// switched off, the defaults of a new crop type and the close checks.
#include <climits>
#include <cmath>

#include "CFP.h"
#include "CFPText.h"
#include "RegistryEdit.h"
#include "TipoColtura.h"

using namespace reg;
using plat::DbQuery;

namespace {

// Compared with QString::size(), so it counts UTF-16 units, not bytes.
constexpr int kNomeMax = 128;
// Spacings in centimetres: the spin buttons stop at 10000.
constexpr double kSpacingMin = 1;
// Both limits are themselves accepted by InvalidCropTypeValues.
constexpr double kSpacingMax = 10000;

}  // namespace

// ---------------------------------------------------------------- rules

bool LayoutOn(DbQuery& q) { return FieldText(q, "HA_SESTO_IMP").toUpper() != "FALSE"; }

std::optional<int> PerHectare(double aCm, double bCm) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is rejected
  // together with zero and negative spacings.
  if (!(aCm > 0) || !(bCm > 0)) return std::nullopt;
  // A hectare is 10^8 square centimetres: 110 × 290 cm gives 100,000,000 / 31,900 = 3134.8,
  // returned as 3135.
  const double n = 1e8 / (aCm * bCm);
  // Tiny spacings can make the quotient infinite or too large; the margin of 1 keeps the rounded
  // value within int, where the conversion would otherwise be undefined.
  if (!std::isfinite(n) || n > double(INT_MAX) - 1) return std::nullopt;
  return int(RoundHalfEven(n, 0));
}

// Takes a raw grid count for each kind first and subtracts afterwards. With rows at 290 cm, kind 1
// every 500 cm gives 690 and kind 2 every 250 cm gives 1379, so kind 2 is reported as 1379 - 690 =
// 689.
LayoutCounts ComputeLayoutCounts(const PlantingLayout& layout) {
  LayoutCounts r;
  if (!layout.plantSpacing || !layout.rowSpacing) return r;
  const std::optional<int> plants = PerHectare(*layout.plantSpacing, *layout.rowSpacing);
  if (!plants) return r;
  r.computed = true;
  r.plants = plants;
  std::array<int, 3> c{0, 0, 0};
  // Keeps a kind that is not set (empty result) apart from one whose count came out as 0.
  std::array<bool, 3> set{false, false, false};
  for (int k = 0; k < 3; ++k) {
    // A skipped kind leaves its raw count at 0 and so takes nothing away from the kinds after it.
    if (layout.objects[k].trimmed().isEmpty() || !layout.objectSpacing[k]) continue;
    // Objects stand along the rows, so their grid is row spacing by object spacing; the plant
    // spacing plays no part.
    const std::optional<int> n = PerHectare(*layout.rowSpacing, *layout.objectSpacing[k]);
    if (!n) continue;
    c[k] = *n;
    set[k] = true;
  }
  const std::array<int, 3> counts{c[0], c[1] - c[0], c[2] - *plants - c[0] - c[1]};
  for (int k = 0; k < 3; ++k)
    if (set[k]) r.objects[k] = std::max(0, counts[k]);
  return r;
}

PlantingLayout LayoutOf(DbQuery& q) {
  PlantingLayout l;
  l.plantSpacing = FieldNumber(q, "DISTANZA_PIANTE");
  l.rowSpacing = FieldNumber(q, "DISTANZA_FILARI");
  for (int k = 0; k < 3; ++k) {
    const QString n = QString::number(k + 1);
    l.objects[k] = FieldText(q, "DESCRIZIONE" + n);
    l.objectSpacing[k] = FieldNumber(q, "DISTANZA" + n);
  }
  return l;
}

void ApplyLayoutCounts(DbQuery& q) {
  if (!LayoutOn(q)) return;
  const LayoutCounts c = ComputeLayoutCounts(LayoutOf(q));
  // With no result the count fields keep what they hold.
  if (!c.computed) return;
  SetField(q, "N_PIANTE_HA", CountOrNull(c.plants));
  // A kind without object or spacing has no count: a stale one would be read as true.
  for (int k = 0; k < 3; ++k) SetField(q, "N_DESC" + QString::number(k + 1), CountOrNull(c.objects[k]));
}

// Empties the counts itself, because ApplyLayoutCounts returns at once when the layout is off. The
// old spacings are not kept anywhere, so switching the layout on again does not bring them back.
void ClearLayout(DbQuery& q) {
  SetField(q, "HA_SESTO_IMP", "FALSE");
  SetField(q, "TIPO_IMPIANTO", "NO SESTO");
  for (const char* f : {"DISTANZA_FILARI", "DISTANZA_PIANTE", "N_PIANTE_HA", "DESCRIZIONE1", "DESCRIZIONE2",
                        "DESCRIZIONE3", "DISTANZA1", "DISTANZA2", "DISTANZA3", "N_DESC1", "N_DESC2", "N_DESC3"})
    SetField(q, QString::fromLatin1(f), QVariant());
}

void SetNewCropTypeDefaults(DbQuery& q) {
  SetField(q, "TIPO_IMPIANTO", "RETTANGOLO");
  SetField(q, "DISTANZA_FILARI", 290.0);
  SetField(q, "DISTANZA_PIANTE", 110.0);
  SetField(q, "SUPERFICIE_CAT_VIT_NO", "COLTIVATA");
  SetField(q, "HA_SESTO_IMP", "TRUE");
  SetField(q, "TRATTAMENTI", "TRUE");
  // Must come last: it reads the spacings and the layout flag written above, and stores 3135
  // plants per hectare for 110 × 290 cm.
  ApplyLayoutCounts(q);
}

CropTypeRecord ReadCropType(DbQuery& q) {
  CropTypeRecord r;
  r.nome = FieldText(q, "NOME");
  r.superficie = FieldText(q, "SUPERFICIE_CAT_VIT_NO");
  r.tipoImpianto = FieldText(q, "TIPO_IMPIANTO");
  r.sestoImp = FieldText(q, "HA_SESTO_IMP");
  r.hasAccount = !q.FieldByName("ACCOUNT").isNull();
  r.layout = LayoutOf(q);
  return r;
}

QString MissingCropTypeInfo(const CropTypeRecord& r, bool commonCropChosen, bool areaBasisChosen) {
  QString s;
  if (!commonCropChosen) s += "- Tipo di Coltura Comune\r\n";
  if (!areaBasisChosen) s += "- Tipo di Superficie\r\n";
  if (r.nome.isEmpty()) s += "- Descrizione\r\n";
  if (r.superficie.isEmpty()) s += "- Tipo Superficie\r\n";
  if (!r.hasAccount) s += "- Account\r\n";
  // Only an explicit "TRUE" makes the layout fields compulsory. An empty flag requires none of
  // them, although LayoutOn treats it as on.
  if (r.sestoImp.toUpper() == "TRUE") {
    if (r.tipoImpianto.isEmpty()) s += "- Tipo di Impianto\r\n";
    if (!r.layout.rowSpacing) s += "- Distanza tra Filari\r\n";
    if (!r.layout.plantSpacing) s += "- Distanza tra le Piante\r\n";
  }
  return s;
}

QString InvalidCropTypeValues(const CropTypeRecord& r, int sameNameCount) {
  QString s = TooLongLine(r.nome, kNomeMax, "Descrizione");
  // The layout's spacings by the captions beside their edits.
  const std::pair<const char*, std::optional<double>> spacings[] = {
      {"cm tra Piante", r.layout.plantSpacing}, {"cm tra Filari", r.layout.rowSpacing},
      {"Distanza 1", r.layout.objectSpacing[0]}, {"Distanza 2", r.layout.objectSpacing[1]},
      {"Distanza 3", r.layout.objectSpacing[2]}};
  // Spacings not given are passed over here; MissingCropTypeInfo asks for the plant and row
  // spacings. 0.5 is reported, while 1 and 10000 pass.
  for (const auto& [label, d] : spacings)
    if (d && !(*d >= kSpacingMin && *d <= kSpacingMax))
      s += "- " + QString::fromLatin1(label) + ": da 1 a 10000 cm\r\n";
  // A name that is too long already has its own line from TooLongLine, so the duplicate line is
  // added only for one that fits.
  if (!r.nome.isEmpty() && r.nome.size() <= kNomeMax && sameNameCount > 0)
    s += "- Descrizione: esiste già un Tipo Coltura \"" + r.nome + "\"\r\n";
  return s;
}
