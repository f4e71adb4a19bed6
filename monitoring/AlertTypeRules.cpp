/*
 * Holds the rules of alert types and sensor alerts as plain functions, with no query or widget,
 * for the two configuration tabs to call. Each works only from its arguments and fixed constants.
 */
#include "AlertTypeRules.h"

#include <QStringList>
#include <algorithm>

#include "AlertTypes.h"

namespace alerts {

bool IsSystemType(int id) { return alerttypes::IsSystem(id); }

// Wider than the system test: any id below the first account type is refused.
bool CanDeleteType(int id) { return id >= alerttypes::kPrimoTipoAccount; }

QString TipoAlertMissing(const QString& nome, bool hasId, const QString& tabella, bool hasGgPrima) {
  QString s;
  if (nome.trimmed().isEmpty()) s += "- Descrizione\r\n";
  if (!hasId) s += "- ID\r\n";
  if (tabella.trimmed().isEmpty()) s += "- Tabella di Riferimento\r\n";
  if (!hasGgPrima) s += "- Quanti giorni Prima\r\n";
  return s;
}

QString SensorPicture(int id) {
  static const char* pictures[] = {"101.png", "103.png", "104.png", "102.png",
                                   "107.png", "105.png", "106.png", "108.png"};
  // The id picks the array slot: 902 takes index 2, 104.png. Outside 900 to 907 the name is empty.
  return id >= 900 && id <= 907 ? QString(pictures[id - 900]) : QString();
}

QString GgMese(const QDate& d) {
  const QStringList parts = d.toString("dd/MM/yyyy").split('/');
  // An invalid date gives just "/", since value() returns an empty text for a missing part.
  return parts.value(0) + "/" + parts.value(1);
}

QDate GgMeseDate(const QString& ggMese, int year) {
  return QDate::fromString(ggMese.trimmed() + "/" + QString::number(year), "dd/MM/yyyy");
}

// The order matters: the sensor tab takes item 0 for the current value and item 1 for the average.
const QStringList kValoriSensore = {"CORRENTE", "MEDIA GG"};

int StepNotices(int value, bool up) {
  // A value already above the maximum is kept, not lowered.
  if (up) return value >= kMaxAvvisiGiorno ? value : value + 1;
  return std::max(0, value - 1);
}

// With least {40, 60} and want {50, 100}, room 300 gives {100, 200}, in proportion to need; room
// 130 gives {46, 84}, the 30 spare pixels shared by what each lacks; room 90 gives the least
// widths, wider than the room.
std::vector<int> ShareColumnWidths(const std::vector<int>& least, const std::vector<int>& want, int room) {
  std::vector<int> out(least.size());
  // Sums and products are 64-bit so that multiplying widths does not overflow int.
  qint64 sumLeast = 0, sumNeed = 0;
  for (size_t i = 0; i < least.size(); ++i) {
    sumLeast += least[i];
    sumNeed += std::max(least[i], i < want.size() ? want[i] : 0);
  }
  qint64 given = 0;
  for (size_t i = 0; i < least.size(); ++i) {
    const int need = std::max(least[i], i < want.size() ? want[i] : 0);
    if (sumNeed <= room)
      out[i] = need + int((room - sumNeed) * need / std::max<qint64>(sumNeed, 1));
    else if (sumLeast < room)
      out[i] = least[i] + int((room - sumLeast) * (need - least[i]) / (sumNeed - sumLeast));
    else
      out[i] = least[i];
    given += out[i];
  }
  // What the rounding left goes to the last column, so the room is filled exactly.
  if (!out.empty() && sumLeast < room && given < room) out.back() += int(room - given);
  return out;
}

}  // namespace alerts
