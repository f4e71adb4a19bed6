#pragma once
// The device register window TfrmHardware on the current row of SQLHardware:
// hubs, weather stations and cameras with their hub, company, place, estate
// and plot, network login, SIM, battery, sensors, camera views, documents and
// picture, and the icons of the devices connected to a hub.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmHardware;
}

class TfrmHardware : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmHardware(QWidget* parent = nullptr);
  ~TfrmHardware() override;

  plat::DbEdit *eCodice, *eDescrizione, *eId, *eLat, *eLng, *ePeriodCambio, *eDDNS, *eNomeFileGen;
  QComboBox *cbTipoHdw, *cbModello, *cbHdwRiferimento, *cbLocalita;
  plat::DbLookupCombo *cbFilterByAzienda, *cbFornitore, *cbFilterByPodere, *cbFilterByAppezzamento, *cbAtrdiRif;
  plat::ToggleSwitch *tsAttivo, *tsMotorizzata;
  plat::DatePicker *dtpDataAcq, *dtpSimScadenza, *dtpUltimoCambioBat;
  QGroupBox *gbIP, *gbSIM, *gbPosizione, *gbAccessori, *gbBatteria, *gbPnlOnBoard, *gbVisteTLC, *gbCaricaConsulta,
      *gbImg;
  QLabel *lbModello, *lbHdwRif, *lbAzienda, *lbAttivo, *lbLat, *lbLng, *Label57, *lbSimScadenza, *Label14, *imgHdw;
  QRadioButton *rbLive, *rbGiorno, *rbMese, *rbAnno;
  QComboBox *cbEstensione, *cbOra, *cbPosizione, *cbTipoFile;
  QPlainTextEdit* mMemo;
  QPushButton *btCaricaDaFile, *btCreaNomeFile, *btCreaPaccoFile, *btClearMemo, *btConferma, *btAnnulla;
  QList<QCheckBox*> sensorBoxes;  // the seven of RegisterSensorCodes()
  plat::DbGrid* dbgSelDoc;
  plat::DbNavigator* DBNavDoc;

  void VisualizzaComponenti();
  void FillHdwdiRiferimento();
  void FiltraTerreni(const QString& level);
  void setAcceOnBoard(QCheckBox* box, const QString& code);

 public slots:
  void cbTipoHdwSelect();
  void cbHdwRiferimentoSelect();
  void cbFilterByAziendaClick();
  void cbLocalitaSelect();
  void cbFilterByPodereClick();
  void eDescrizioneExit();
  void cbModelloSelect();
  void sensorClick(QCheckBox* box);
  void tsAttivoClick();
  void tsMotorizzataClick();
  void dateCloseUp(plat::DatePicker* picker);
  void dateLabelDblClick(QLabel* label);
  void ePeriodCambioExit();
  void btCaricaDaFileClick();
  void btCreaNomeFileClick();
  void btCreaPaccoFileClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool hasRow() const;
  QString text(const char* field) const;
  void fillPlaces(int azienda);
  void showSensor(int i);
  void upsertAlert(int type, const QDate& date);
  void refreshDocs();
  void documentReturned();
  std::unique_ptr<Ui::TfrmHardware> ui;
  plat::DbQuery& q_;
  plat::DbQuery aziende_, fornitori_, poderi_, appezzamenti_;
  QString OrigDesc;
};

// Opens the register window on the current row of SQLHardware; "Conferma"
// stores the row, as no grid refresh follows.
void OpenHardware(QWidget* owner);
