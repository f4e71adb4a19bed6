#pragma once
// The first tab of the attendance windows: the operators (or contractor
// firms) with their filters, photo and editors.
#include <QList>
#include <QVariantMap>
#include <QWidget>

#include "AttendanceRules.h"

namespace Ui {
class AttendanceOperatorsTab;
}
class QTableWidget;

class AttendanceOperatorsTab : public QWidget {
  Q_OBJECT
 public:
  AttendanceOperatorsTab(bool employees, QWidget* parent);
  ~AttendanceOperatorsTab() override;
  // The pickers read from the database.
  void fillPickers();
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
  QTableWidget* grid() const;
  att::OperatorFilter operatorFilter() const;
  // The print box stands between the buttons and the operator's box.
  void addPrintBox(QWidget* box);

 signals:
  // A person (firm) listed became the current one; empty: the list has none.
  void operatoreMostrato(const QVariantMap& row);

 private:
  void showOperatore(const QVariantMap& row);  // the box of the current operator
  Ui::AttendanceOperatorsTab* ui;
  bool employees_;
  QList<QVariantMap> people_;       // rows of the tab, unfiltered
  bool byCompanyAndState_ = false;  // the print box's pickers filtered the list last
};
