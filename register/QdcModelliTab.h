#pragma once
// The models tab of the register window: treatment models with their places,
// crop, flags and surface. Its widgets stay in the window's form.
#include <QObject>
#include <QVariant>
#include <functional>

namespace Ui { class frmMainQDC; }

class QdcModelliTab : public QObject {
  Q_OBJECT
 public:
  QdcModelliTab(Ui::frmMainQDC* ui, QObject* parent);
  // A model's change still pending (refused at its save) goes with the window.
  ~QdcModelliTab() override;

  // A model's places changed: the window blinks its notice until the
  // planned treatments are brought up to date.
  std::function<void()> avvisoModello;
  // The planned treatments were brought up to date: the notice stops.
  std::function<void()> fineAvviso;

  // Its models, places and crop types, read when the tab is first shown.
  void tsModelliShow();
  bool fginiModelli = false;
  void visualizzaModelli();
  void clbLuoghiClickCheck();
  void cbColturaModelliSelect();
  void CaricaModelliNeiCB();
  void btBIOClick();
  void btSQNPIClick();
  void rbTModelliClick();
  void rbNModelliClick();
  void btApplicaATPClick();
  // Before a models navigator button: false when the tab handled it.
  bool DBNavTipoAlertBeforeAction(int button);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void toggleModelFlag(const QString& field);
  void listaLuoghiModello(const QVariant& tipoColtura);
  void mostraColturaModello(const QVariant& tipoColtura);
  bool modelloValido();
  bool fillingModel_ = false;
  Ui::frmMainQDC* ui;
};
