#pragma once
// The reports sent from the app: the report types with their marker colour
// and follow-up, the reports one by one with resolving and reopening, and
// the counts per place and type, the web map of a place with its recent
// reports, the counts per type as a chart, and the prints of the lists.
#include <QDialog>
#include <QString>
#include <memory>

#include "DbQuery.h"
#include "SegnalazioniRules.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QWebEngineView;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
namespace plat {
class DatePicker;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNavigator;
class SpinButton;
}  // namespace plat
namespace Ui {
class TfrmSegnalazioniAPP;
}

class TfrmSegnalazioniAPP : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSegnalazioniAPP(QWidget* parent = nullptr);
  ~TfrmSegnalazioniAPP() override;

  // Data sets of the window.
  plat::DbQuery SQLSegnalazioni, SQLTipoEvento, SQLTipoEventoSucc, SQLSintetico, SQLLuoghiEventi, SQLUtentiAPP;

  void FormShow();
  void FiltraSegnalazioni();
  // "GRANDE": the synthetic list; any other mode the map page's summary.
  void FiltraSegnalazioniSINT(const QString& modo);
  void VisualizzaMappa();
  void KeepWebBrowserInvisible();
  void attivaChart();
  // "LUOGO", "FILARE", "SEGNALAZIONE", "SINTETICO"; with pdf the print goes
  // to that file instead of the preview. False when nothing was printed.
  bool Stampa(const QString& modo, const QString& pdf = {});
  void cbLocalitaChartClick();
  void PeriodoChartSelect();
  void btSelezionatoClick();
  void btFiltratiClick();
  void btCancellaSuccClick();
  void eNomeEventoExit();
  void GiorniRitardo(bool up);
  void ColoreClick(const QString& hint);
  void ResetFiltro();
  void ResetFiltroSint();

  FiltroSegnalazioni filtroAnalitico() const;
  FiltroSegnalazioni filtroSintetico() const;

  // The controls of the form.
  QTabWidget* pcSegnalazioni = nullptr;
  // Types page
  plat::DbGrid* dbgTipoEvento = nullptr;
  plat::DbNavigator* navTipoEvento = nullptr;
  plat::DbEdit *eNomeEvento = nullptr, *eGiorniRitardo = nullptr;
  plat::DbLookupCombo* cbEventoSuccessivo = nullptr;
  plat::SpinButton* sbGiorniRitardo = nullptr;
  QPushButton* btCancellaEventoSucc = nullptr;
  // Analytic page
  plat::DatePicker *dtpDaData = nullptr, *dtpAData = nullptr, *dtpData = nullptr;
  plat::DbLookupCombo *cbChiSegnala = nullptr, *cbLocalita = nullptr;
  QComboBox* cbSegnalazioneES = nullptr;
  QRadioButton *rbTutte = nullptr, *rbRisolte = nullptr, *rbNonRisolte = nullptr;
  QRadioButton *rbChiudi = nullptr, *rbApri = nullptr;
  QPushButton *btSelezionato = nullptr, *btFiltrati = nullptr, *btResetFiltro = nullptr;
  plat::DbGrid* dbgSegnalazioni = nullptr;
  plat::DbNavigator* navSegnalazioni = nullptr;
  // Synthetic page
  plat::DatePicker *dtpDaDataSint = nullptr, *dtpADataSint = nullptr;
  plat::DbLookupCombo* cbLocalitaSint = nullptr;
  QComboBox* cbSegnalazioneSint = nullptr;
  QRadioButton *rbTutteSint = nullptr, *rbRisolteSint = nullptr, *rbNonRisolteSint = nullptr;
  QPushButton* btResetFiltroSint = nullptr;
  plat::DbGrid* dbgSintetico = nullptr;
  plat::DbNavigator* navSintetico = nullptr;
  QPushButton *imgStampaSint = nullptr, *imgStampaES = nullptr;
  QMenu* pmStampa = nullptr;
  // Map page
  plat::DbQuery SQLMappa;
  QLabel* imgLuogo = nullptr;
  QComboBox *cbLuogo = nullptr, *cbSegnalazioniMap = nullptr;
  QRadioButton *rbRisolteMap = nullptr, *rbNonRisolteMap = nullptr, *rbTutteMap = nullptr;
  plat::DbGrid* dbgMappa = nullptr;
  QWebEngineView *wbEdge = nullptr, *wbExplorer = nullptr;
  QLineEdit* eURL = nullptr;  // the hidden address line of the title panel
  // Statistics page
  plat::DbQuery SQLStatistiche;
  plat::DbQuery& SQLStampaES;  // the report module's query of the event prints
  plat::DatePicker *dtpDaDataChart = nullptr, *dtpADataChart = nullptr;
  QComboBox *cbAnnoChart = nullptr, *cbMeseChart = nullptr, *cbTipoChart = nullptr;
  plat::DbLookupCombo* cbLocalitaChart = nullptr;
  QRadioButton *rbRisolteChart = nullptr, *rbNonRisolteChart = nullptr, *rbTutteChart = nullptr;
  QChartView* dbcStatistiche = nullptr;
  QLabel* lbStatoChart = nullptr;
  QString titoloChart() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setUpTipoEvento();
  void setUpElenchi();
  void setUpLocalizza();
  void setUpStatistiche();
  void fillMapAndChartBoxes();
  void fillTipoChart();
  bool eventFilter(QObject* o, QEvent* e) override;
  void fillTypeBoxes();
  void refreshTipi();
  // The values set on the current type and handed to its owner; false when
  // there is none or the owner refused them (the edit is then undone).
  bool setOnType(const QVariantMap& values);
  // The place's map and its summary.
  void mostraLuogo();
  std::unique_ptr<Ui::TfrmSegnalazioniAPP> ui;
  bool shown_ = false;
  bool filling_ = false;
};
