#pragma once
// The harvest and disciplinari window: disciplinare list and filter,
// delivery documents (list, filter, delete, prints), the app's harvest
// weights (filter, correction, cancel and reactivate) and the filter
// controls of the other tabs.
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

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
  QToolButton *imgResetCHART, *imgAttiva;
  plat::ToggleSwitch* tsQliEur;
  QChartView* dbcRaccolto;
  QLabel* lbHintCHART;
  // "Disciplinare Variazioni"
  plat::DbNavigator* dbNavDisciplinareVAR;
  // "Curve di Maturazione"
  QComboBox *cbLuogoMaturazione, *cbTipoColturaMaturazione, *cbVarietaColturaMaturazione, *cbTipoValoreMaturazione;
  QLineEdit *eValoreMaturazione, *eNoteMaturazione;
  plat::DatePicker* dtpDataMaturazione;
  QLabel* imgColturaMaturazione;
  QPushButton* Button1;
  QToolButton *imgRefreshMaturazione, *imgResetMaturazione;
  QCheckBox *cbZuccheri, *cbAcidita, *cbMalico, *cbTartarico;
  plat::DbGrid* dbgMaturazione;
  plat::DbNavigator* dbNavMaturazione;
  QChartView* dbcMaturazione;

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

  // Yield checks: mode "CHART" or "STAMPA" per estate, "NORMALE" or "CON
  // VARIAZIONI" synthetic; prints to pdf when given, else in preview. A quiet
  // check says nothing when it finds no data.
  void ReseSuDisciplinare(const QString& mode, const QString& pdf = {}, bool quiet = false);
  void ReseSintetico(const QString& mode, const QString& pdf = {});
  // Per-plot prints: mode "APPEZZAMENTO" or "PODERE"; and the disciplinare print.
  void StampaReseConVAR(const QString& mode, const QString& pdf = {});
  void StampaDaDisciplinare(const QString& pdf = {});
  // Copies the current ("SELEZIONATO") or the filtered ("TUTTI") disciplinari into a year.
  void DuplicaDisciplinare(const QString& mode);
  // Maturation: save the entry, list filter, chart, reset.
  void salvaMaturazione();
  void filtraMaturazione();
  void imgRefreshMaturazioneClick();
  void resetMaturazione();
  plat::DbQuery& maturazione() { return SQLMaturazione; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fillNumeriDoc(int destinatario);
  // The disciplinare editor on the current row; the list then stays on that row.
  void apriDisciplinare();
  // Runs reopen, then puts q back on the row (by ID) it stood on before.
  static void keepRow(plat::DbQuery& q, const std::function<void()>& reopen);
  void fillLuoghi(QComboBox* cb, int azienda);
  void showPeso();
  void setupRese();
  void setupMaturazione();
  void tipoColturaMaturazioneChanged();
  void stampa(const QString& templateName, const QString& pipeline, plat::DbQuery& q, const QString& pdf);
  void drawYieldChart(double producibili, double prodotti);

  std::unique_ptr<Ui::TfrmMainRaccolta> ui;
  plat::DbQuery& disc_;
  plat::DbQuery& rac_;
  plat::DbQuery& qta_;
  plat::DbQuery SQLMaturazione;
  std::vector<QString> chartNames_;
  double chartProducibili_ = 0, chartProdotti_ = 0;
  double oldPesoRAC = 0;
  bool filling_ = false;
};
