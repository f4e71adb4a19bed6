#pragma once
// Today as the accounting window and its tabs see it; tests fix it.
#include <QDate>

QDate ContaToday();
void FixContaToday(const QDate& day);  // null: the clock's
