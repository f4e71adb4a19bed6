/*
 * Gives today's date, or the fixed day when one is set.
 */
#include "OperativitaToday.h"

namespace {
QDate g_today;
}

QDate OperativitaToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixOperativitaToday(const QDate& day) { g_today = day; }
