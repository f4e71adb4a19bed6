#pragma once
// Today as the work window and the windows it opens see it; tests fix it.
#include <QDate>

QDate OperativitaToday();
void FixOperativitaToday(const QDate& day);  // null: the clock's
