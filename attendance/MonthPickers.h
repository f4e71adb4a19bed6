#pragma once
// The month and year pickers of the attendance windows' filters.
class QComboBox;
class QDate;
class QDateEdit;

namespace att {
// The pair set on a day's month.
void SelectMonth(QComboBox* month, QComboBox* year, const QDate& day);
// The period pickers set on the month the pair shows; untouched when it shows none.
void MonthChosen(QComboBox* month, QComboBox* year, QDateEdit* from, QDateEdit* to);
}  // namespace att
