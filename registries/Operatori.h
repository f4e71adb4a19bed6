#pragma once
// The operator editor TfrmOperatori on the current row of SQLOperatori:
// personal, bank and contract data, spraying licence, hourly amounts with the
// re-costing of recorded hours, contract hours, picture, documents and the
// operator's login to the mobile app.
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

class QKeyEvent;

namespace Ui {
class TfrmOperatori;
}

class TfrmOperatori : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmOperatori(QWidget* parent = nullptr);
  ~TfrmOperatori() override;

  // "INSERIMENTO", "MODIFICA" or "BROWSE", fixed when shown.
  QString frmStatoINIZIALE;
  // Opened without a grid that stores the row afterwards: "Conferma" stores it.
  bool storeOnConfirm = false;

  plat::DbEdit *eDescrizione, *eNome, *eIndirizzo, *eCAP, *eProvincia, *eTelefono, *eMail, *eCostoOra, *eRetriOra,
      *ePrezzoOra, *eID, *eAccount, *eIDUtenteAPP, *eComunediNascita, *eProvinciaNascita;
  plat::DbLookupCombo *DBCAziendaNome, *DBLookupComboBox1, *cbComune, *cbComuneNascita;
  QComboBox *cbTipoOperatore, *cbMansione, *cbNazione;
  plat::DatePicker *dtpDataAssunzione, *dtpDataScadContratto, *dtpDataNascita, *dtpDataFineRapporto,
      *dtpDataRilascioPatFito, *dtpScadPatFito, *dtpDataAttivaAPP, *dtpDataSospAPP;
  QLineEdit *eLUN, *eMAR, *eMER, *eGIO, *eVEN, *eSAB, *eDOM, *eORETOT;
  QPushButton *btStandard8, *Button4, *Button5, *btCaricaImg, *btAbilitaAPP;
  QGroupBox *gbCaricaConsulta, *gbAPP;
  QLabel *imgRec, *lbInfo, *lbComuneNascita, *lbProvinciaNascita, *lbAttivoAPP;
  QLineEdit *eUtenteAPP, *ePwdAPP, *eAttivoUtenteApp, *eDataAttivaAPP, *eDataSospAPP, *eAbilitaMeteo, *eAbilitaAlert;
  plat::ToggleSwitch *tsAttivoUtenteApp, *tsAbilitaMeteo, *tsAbilitaAlert;
  plat::DbGrid* dbgSelDoc;
  plat::DbNavigator* DBNavDoc;

  QList<QLineEdit*> hourEdits() const;

 public slots:
  void cbTipoOperatoreSelect(int index);
  void cbMansioneSelect(int index);
  void cbNazioneSelect(int index);
  void cbComuneNascitaSelect();
  void dateCloseUp(plat::DatePicker* picker);
  // A date label double-clicked: the date emptied.
  void dateLabelDblClick(plat::DatePicker* picker);
  void lbScadFitoDblClick();
  void aziendaOrStabilimentoClick();
  void oreExit(QLineEdit* edit);
  void btStandardClick(const QString& value);
  void Button5Click();
  void btCaricaImgClick();
  void amountEnter(plat::DbEdit* edit);
  void amountExit(plat::DbEdit* edit);
  void eMailExit();
  // The app panel.
  void btAbilitaAPPClick();
  void eUtenteAPPEnter();
  void eUtenteAPPExit();
  void ePwdAPPExit();
  void tsAttivoUtenteAppClick();
  void notificationClick(plat::ToggleSwitch* ts);
  void notificationLabelDblClick(plat::ToggleSwitch* ts);
  void lbDataAttivaAPPDblClick();
  void lbDataSospAPPDblClick();
  void dtpDataSospAPPCloseUp();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  bool BeforeAccept() override;
  QString CancelQuestion() const override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void init();
  bool hasRow() const;
  QString text(const char* field) const;
  void loadAppPanel();
  void setAppActive(bool on);
  void applySuspensionRule();
  void showBirthPlace(const QString& paese);
  void writeHour(QLineEdit* edit);
  void updateTotal();
  void upsertAlerts();
  void upsertAlert(int type, const QDate& date);
  void refreshDocs();
  void saveAppLogin();
  // A key typed in a contract-hour edit; false: the edit takes it as usual.
  bool hourKeyPress(QLineEdit* edit, QKeyEvent* k);
  QString columnOf(plat::DatePicker* picker) const;
  std::unique_ptr<Ui::TfrmOperatori> ui;
  plat::DbQuery& q_;
  plat::DbQuery comuni_, aziende_, luoghi_;
  double oldCostoOra = 0, oldRetriOra = 0, oldPrezzoOra = 0;
  QString oldPwdUT;
  bool changeDtSospAPP = false;  // the window itself moves the app switch
  struct DateField {
    plat::DatePicker* picker;
    QLabel* label;  // its double click empties the date
    QString column;
  };
  QList<DateField> dates_;
};

// Opens the editor on the current (or new) row of SQLOperatori, then the
// grid's refresh stores it; without a grid "Conferma" stores it.
void OpenOperatori(QWidget* owner, plat::DbGrid* grid);
