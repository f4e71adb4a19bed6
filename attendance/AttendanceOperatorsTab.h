#pragma once
// The first tab of the attendance windows: the operators (or contractor
// firms) with their filters, photo and editors. Its widgets stay in the
// window's form.
#include <QList>
#include <QObject>
#include <QVariantMap>

#include "AttendanceRules.h"

namespace Ui {
class TfrmAttendance;
}
class QWidget;

class AttendanceOperatorsTab : public QObject {
  Q_OBJECT
 public:
  AttendanceOperatorsTab(Ui::TfrmAttendance* form, bool employees, QWidget* window);
  // Wires the filters and buttons to the list; after its first reading.
  void connectFilter();
  void filtraOperatori();
  void cbFilterByAziendaOPEClick();  // the tab's own filters
  void cbAziendaDoveOPClick();       // the print box's company and work-type pickers
  void imgResetOPEClick();
  void DBNavOperatoriBeforeAction();  // delete button
  void apriEditor(bool insert);       // double click, insert and edit buttons
  int currentId() const;
  QVariantMap currentRow() const;  // empty: no current row
  void updateImg();                // photo of the operator / logo of the firm

 private:
  void showOperatore(const QVariantMap& row);  // the box of the current operator
  att::OperatorFilter operatorFilter() const;
  Ui::TfrmAttendance* ui;
  bool employees_;
  QWidget* window_;  // owner of the editors and of the print box's labels
  QList<QVariantMap> people_;       // rows of the tab, unfiltered
  bool byCompanyAndState_ = false;  // the print box's pickers filtered the list last
};
