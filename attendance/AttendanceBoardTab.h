#pragma once
// The "Localizza" tab of the attendance windows: a board of the places with
// who clocked in or passed there on the chosen day. Its widgets stay in the
// window's form.
#include <QList>
#include <QObject>

#include "AttendanceRules.h"

namespace Ui {
class TfrmAttendance;
}
class QWidget;

class AttendanceBoardTab : public QObject {
  Q_OBJECT
 public:
  AttendanceBoardTab(Ui::TfrmAttendance* form, bool employees, QObject* parent);
  void Presenze();
  void Passaggi();
  void eseguiLOC();
  QWidget* board() const;

 private:
  void clearBoard();
  void buildBoard(const QList<att::BoardCard>& cards, bool presence);
  Ui::TfrmAttendance* ui;
  bool employees_;
};
