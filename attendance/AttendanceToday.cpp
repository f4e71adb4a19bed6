/*
 * Returns the fixed day while it is valid, otherwise the system's current date.
 */
#include "AttendanceToday.h"

namespace {
QDate g_today;
}

QDate AttendanceToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixAttendanceToday(const QDate& day) { g_today = day; }
