#pragma once
// The clockings tab of the attendance windows: its filter and list. Its
// widgets stay in the window's form.
#include <QObject>

namespace Ui {
class TfrmAttendance;
}
namespace att {
class ClockingsModel;
}

class AttendanceEventsTab : public QObject {
  Q_OBJECT
 public:
  AttendanceEventsTab(Ui::TfrmAttendance* form, bool employees, QObject* parent);
  void filtraEventi();
  void imgResetEventiClick();
  // Wires the filter to the list; after the window has filled its pickers.
  void connectFilter();

 private:
  Ui::TfrmAttendance* ui;
  bool employees_;
  att::ClockingsModel* clockings_;
};
