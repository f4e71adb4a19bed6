#pragma once
// Alert types and sensor alert rules as plain values.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace alerts {

// The system's own types: name and reference table are fixed.
bool IsSystemType(int id);
// The system's types and the others below the account's own are never deleted.
bool CanDeleteType(int id);
// The "- ..." lines of what a type misses.
QString TipoAlertMissing(const QString& nome, bool hasId, const QString& tabella, bool hasGgPrima);
// The picture of a rule ("101.png" …), empty outside 900–907.
QString SensorPicture(int id);
// "15/04" of a date; the date of "15/04" in a year (invalid when it does not read).
QString GgMese(const QDate& d);
QDate GgMeseDate(const QString& ggMese, int year);
// The most notices a day a rule may send.
inline constexpr int kMaxAvvisiGiorno = 24;
// The notices a day after a step: up stops at kMaxAvvisiGiorno, down at 0.
int StepNotices(int value, bool up);
// What a rule looks at: the current value or the day's average.
extern const QStringList kValoriSensore;  // "CORRENTE", "MEDIA GG"
// Column widths that share a grid's room: each column gets at least `least`
// (its title whole); while room allows, what its texts need (`want`) and the
// rest spread in proportion, so the widths fill the room exactly; with less
// room the texts are cut in proportion, and below the titles' sum every
// column keeps its title's width.
std::vector<int> ShareColumnWidths(const std::vector<int>& least, const std::vector<int>& want, int room);

}  // namespace alerts
