#pragma once
// Today as the attendance windows see it; tests fix it.
#include <QDate>

QDate AttendanceToday();
void FixAttendanceToday(const QDate& day);  // null: the clock's
