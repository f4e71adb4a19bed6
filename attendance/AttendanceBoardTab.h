#pragma once
// The "Localizza" tab of the attendance windows: a board of the places with
// who clocked in or passed there on the chosen day.
#include <QList>
#include <QWidget>

#include "AttendanceRules.h"

namespace Ui {
class AttendanceBoardTab;
}

class AttendanceBoardTab : public QWidget {
  Q_OBJECT
 public:
  AttendanceBoardTab(bool employees, QWidget* parent);
  ~AttendanceBoardTab() override;
  void Presenze();
  void Passaggi();
  void eseguiLOC();
  QWidget* board() const;

 private:
  void clearBoard();
  void buildBoard(const QList<att::BoardCard>& cards, bool presence);
  Ui::AttendanceBoardTab* ui;
  bool employees_;
};
