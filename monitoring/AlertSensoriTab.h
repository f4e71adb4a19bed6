#pragma once
// The alerts window's tab "Configura Alert Sensori": the account's sensor
// alert rules 900–907 (thresholds, period, check on the current or the
// day's average value, notices a day, phone call, in force).
#include <QWidget>
#include <memory>

#include "DbQuery.h"

namespace Ui {
class AlertSensoriTab;
}

class AlertSensoriTab : public QWidget {
  Q_OBJECT
 public:
  explicit AlertSensoriTab(QWidget* parent = nullptr);
  ~AlertSensoriTab() override;

  plat::DbQuery& regole() { return q_; }
  // The panel from the current rule; nothing with an empty list.
  void loadImgSensori();
  // Stores the rule being edited (its own account's row only).
  void conferma();
  void annulla();
  bool nonModificare = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void shareColumns();
  bool editing() const;
  bool startEditing();
  void set(const char* field, const QVariant& v);
  void showAttivo(bool on);
  std::unique_ptr<Ui::AlertSensoriTab> ui;
  plat::DbQuery q_;
};
