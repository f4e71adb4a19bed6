#pragma once
// The models tab of the register window: treatment models with their places,
// crop, flags and surface, and the notice that models changed.
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui { class QdcModelliTab; }

class QdcModelliTab : public QWidget {
  Q_OBJECT
 public:
  explicit QdcModelliTab(QWidget* parent = nullptr);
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
  // The blinking notice: shown or hidden in turn, or hidden.
  void lampeggiaAvviso();
  void nascondiAvviso();

 signals:
  // The models were read again: the planned treatments' and simulator's
  // choices, the "all" entry first.
  void modelliCaricati(const QStringList& voci);
  void avvisoCliccato();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void toggleModelFlag(const QString& field);
  void listaLuoghiModello(const QVariant& tipoColtura);
  void mostraColturaModello(const QVariant& tipoColtura);
  bool modelloValido();
  bool fillingModel_ = false;
  std::unique_ptr<Ui::QdcModelliTab> ui;
};
