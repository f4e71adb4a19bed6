/*
 * Reuses the attendance window unchanged, fixing its second constructor argument to false.
 */
#pragma once
// The contractors' attendance window.
#include "AttendanceWindow.h"

class TfrmTerzisti : public TfrmAttendance {
  Q_OBJECT
 public:
  explicit TfrmTerzisti(QWidget* parent = nullptr) : TfrmAttendance(parent, false) {}
};
