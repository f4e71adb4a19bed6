#pragma once
// The harvest and specifications window: specification list and filter,
// delivery documents (list, filter, delete, prints), the app's harvest
// weights (filter, correction, cancel and reactivate) and the filter
// controls of the other tabs.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "DbGrid.h"
#include "DbQuery.h"
#include "HarvestRules.h"
#include "Widgets.h"

namespace Ui {
class TfrmMainRaccolta;
}

class TfrmMainRaccolta : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainRaccolta(QWidget* parent = nullptr);
  ~TfrmMainRaccolta() override;

  QTabWidget* pcRaccolta;
  // "Disciplinare - Prezzi"
  plat::DbGrid* dbgDisciplinare;
  plat::DbNavigator* dbNavDisciplinare;
  QComboBox *cbAnnoDisc, *cbTipoColtura, *cbVarietaColtura, *cbDisciplinareDisc, *cbAziendaDisc, *cbAnnoStDisc;
  QToolButton *imgResetDIS, *imgUtility, *imgStampaSuRac, *imgStampaDaDisc;
  plat::DbGrid* dbgDisciplinareVAR;
  // "Informazioni da APP"
  plat::DatePicker *dtpDaAPP, *dtpAAPP;
  QComboBox *cbAziendaAPP, *cbLuogoAPP;
  QRadioButton *rbTutti, *rbAnnullati, *rbNonAnnullati;
  QToolButton* imgResetAPP;
  plat::DbGrid* dbgQta;
  plat::DbNavigator* dbNavQta;
  QLabel* lbInfoAPP;
  QLineEdit* ePesoRAC;
  QPushButton* btAttivaDisattiva;
  // "Raccolto"
  plat::DatePicker *dtpDaRAC, *dtpARAC;
  QComboBox *cbAziendaRAC, *cbDisciplinareRAC, *cbDestinatarioRAC, *cbNumeroDocRAC;
  QToolButton *imgResetRAC, *imgStampaRac;
  plat::DbGrid* dbgRaccolta;
  plat::DbNavigator* dbNavRaccolta;
  QLabel* lbRiepRAC;
  // "Statistiche"
  QComboBox *cbAnnoCHART, *cbTipoColturaCHART, *cbVarietaCHART, *cbDisciplinareCHART, *cbAziendaCHART, *cbLuogoChart;
  QToolButton* imgResetCHART;

  void FiltraDisciplinare();
  void FiltraRaccolta();
  void filtrainfoAPP();
  // The filter of the delivery list as set by its controls.
  harvest::RaccoltaFilter raccoltaFilter() const;
  // Prints the documents the list selects with a template of Reports; to a
  // PDF file when pdf is given, else in preview.
  void StampaDocRaccolto(const QString& templateName, const QString& pdf = {});
  // Asks, then deletes the whole document of the current delivery row.
  void EliminaDocumento();
  // The weight edit: entered, left.
  void ePesoRACEnter();
  void ePesoRACExit();
  // Cancels or reactivates the current app weight after the question.
  void AttivaDisattiva();
  // Opens the delivery editor (frmStato "INSERIMENTO" or "MODIFICA").
  void ApriRaccolta(const QString& frmStato);
  void ResetRaccolta();
  void ResetAPP();
  void ResetDisciplinare();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fillNumeriDoc(int destinatario);
  void fillLuoghi(QComboBox* cb, int azienda);
  void showPeso();

  std::unique_ptr<Ui::TfrmMainRaccolta> ui;
  plat::DbQuery& disc_;
  plat::DbQuery& rac_;
  plat::DbQuery& qta_;
  double oldPesoRAC_ = 0;
  bool filling_ = false;
};
