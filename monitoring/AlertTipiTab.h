#pragma once
// The alerts window's tab "Tipo Alert": the account's alert types on the
// shared SQLTipoAlert, their reference table and when and how each notice goes.
#include <QWidget>
#include <memory>

#include "DbQuery.h"

class QCheckBox;

namespace Ui {
class AlertTipiTab;
}

class AlertTipiTab : public QWidget {
  Q_OBJECT
 public:
  explicit AlertTipiTab(QWidget* parent = nullptr);
  ~AlertTipiTab() override;

  // Shows the current type: system types lock name and table; type 900 shows the sensor options.
  void setModificabileTA();
  // A notice option ticked or unticked by the user: "TRUE" or null into its column.
  void modificaCheckTipoAlert(QCheckBox* box, const char* field);
  void conferma();
  void annulla();
  void filtra();
  bool nonModificare = false;

 private:
  bool editing() const;
  void startEditing();
  std::unique_ptr<Ui::AlertTipiTab> ui;
  plat::DbQuery& q_;
};
