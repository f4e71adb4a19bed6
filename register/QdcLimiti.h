#pragma once
// The "Limiti  Comunali" tab of the register window: the hazard statements
// municipalities forbid, kept in the municipalities database for every
// account; each row may be deleted only by the account that entered it.
#include <QWidget>
#include <memory>

#include "DbQuery.h"

namespace Ui { class QdcLimiti; }

class QdcLimiti : public QWidget {
  Q_OBJECT
 public:
  explicit QdcLimiti(QWidget* parent = nullptr);
  ~QdcLimiti() override;

  // Municipalities by name with their codes, for both municipality choices.
  plat::DbQuery SQLComuniLC;
  bool fginiLC = false;

  void tsLimitiComunaliShow();
  void Button2Click();
  void Button13Click();
  void FiltraLimitiComunali();
  void imgResetLCClick();
  void cbComuneClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  plat::DbQuery* limiti() const;
  std::unique_ptr<Ui::QdcLimiti> ui;
};
