#pragma once
// The device editor TfrmHardware2 on the current row of SQLHardware: a weather
// station built from its model (sensors, connection, camera), its code and
// live-picture name, serial numbers, LoRaWAN codes, SIM and battery deadlines
// and position.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmHardware2;
}

class TfrmHardware2 : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmHardware2(QWidget* parent = nullptr);
  ~TfrmHardware2() override;

  // Opened without a grid that stores the row afterwards: "Conferma" stores it.
  bool storeOnConfirm = false;

  plat::DbEdit *eDescrizione, *eCodice, *eFileImg, *eId, *eDDNS, *ePeriodCambio, *eLat, *eLng;
  plat::DbLookupCombo *cbAzienda, *cbLuogo;
  QComboBox *cbModello, *cbConnessione;
  plat::ToggleSwitch *tsAttiva, *tsTlc, *tsRemoto;
  plat::DatePicker *dtpDataInst, *dtpSimScadenza, *dtpUltimoCambioBat;
  QGroupBox *gbVisteTLC, *gbSensori;
  QLabel *imgModello, *imgConnessione, *lbSimScadenza, *Label1, *Label2;
  QLineEdit* eCoord;
  QPushButton *Button3, *Button4, *Button5, *btConferma, *btAnnulla;
  QList<QCheckBox*> sensorBoxes;  // in the order of Sensors()

  void setSensori();
  void creaCodice();
  // A sensor box changed: its code added to or removed from ACCE_ONBOARD.
  void setAcceOnBoard(QCheckBox* box, const QString& code);

 public slots:
  void cbModelloSelect();
  void cbConnessioneSelect();
  void cbLuogoClick();
  void sensorClick(QCheckBox* box);
  void tsAttivaClick();
  void tsTlcClick();
  void tsRemotoClick();
  void dateCloseUp(plat::DatePicker* picker);
  void dateLabelDblClick(QLabel* label);
  void ePeriodCambioExit();
  void Button3Click();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool hasRow() const;
  QString text(const char* field) const;
  void showSwitch(plat::ToggleSwitch* ts);
  void showSensor(int i);
  void setSwitch(plat::ToggleSwitch* ts, bool on);
  void upsertAlert(int type, const QDate& date);
  void loadImg(QLabel* l, const QString& file, const QString& folder = "Hardware");
  void loadImgModello(const QString& model);
  void loadImgConnessione(const QString& connection);
  std::unique_ptr<Ui::TfrmHardware2> ui;
  plat::DbQuery& q_;
  plat::DbQuery aziende_, luoghi_;
};

// The instance created at start-up; no code shows it.
extern TfrmHardware2* frmHardware2;

// Opens the editor on the current (or new) row of SQLHardware; the grid's
// refresh stores it, without a grid "Conferma" does.
void OpenHardware2(QWidget* owner, plat::DbGrid* grid);
