/*
 * Gives the fixed day when valid, otherwise the system's date.
 */
#include "ContaToday.h"

namespace {
QDate g_today;
}

QDate ContaToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixContaToday(const QDate& day) { g_today = day; }
