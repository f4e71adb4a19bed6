/*
 * Gives the shared attendance window its employees' form through one constructor flag.
 */
#pragma once
// The employees' attendance window.
#include "AttendanceWindow.h"

class TfrmMainRisorseUmane : public TfrmAttendance {
  Q_OBJECT
 public:
  explicit TfrmMainRisorseUmane(QWidget* parent = nullptr) : TfrmAttendance(parent, true) {}
};
