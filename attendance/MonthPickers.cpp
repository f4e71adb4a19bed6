/*
 * Turns a day into the month and year pickers' choices, and those choices back into a period.
 */
#include "MonthPickers.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>

#include "AttendanceRules.h"

namespace att {

void SelectMonth(QComboBox* month, QComboBox* year, const QDate& day) {
  month->setCurrentIndex(day.month() - 1);
  // A year not in the list gives -1, which leaves no year selected.
  year->setCurrentIndex(year->findText(QString::number(day.year())));
}

void MonthChosen(QComboBox* month, QComboBox* year, QDateEdit* from, QDateEdit* to) {
  const int m = MonthOfItem(month->currentText());
  const int y = year->currentText().toInt();
  if (m == 0 || y == 0) return;
  const Period p = MonthPeriod(y, m);
  from->setDate(p.from);
  to->setDate(p.to);
}

}  // namespace att
