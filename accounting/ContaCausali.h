#pragma once
// The tab "Causali": the reasons documents carry. The system's own reasons
// (ids below 999) are neither changed nor deleted here, nor is a reason that
// documents use.
#include <QWidget>

#include "DbQuery.h"
#include "Widgets.h"

namespace Ui {
class ContaCausali;
}

class ContaCausali : public QWidget {
  Q_OBJECT
 public:
  explicit ContaCausali(QWidget* parent = nullptr);
  ~ContaCausali() override;

  plat::DbQuery& SQLCausali;  // the data module's

  void FormShow();
  void btInserisciCausaleClick();
  void btModificaCausaleClick();
  void dbgCausaliDblClick();
  // false: the navigator's own action is cancelled.
  bool dbNavCausaliBeforeAction(int button);

 private:
  Ui::ContaCausali* ui;
  bool descrizioneValida(const QString& desc);
  void afterWrite();
};
