#pragma once
// The treatments register window: its top caption, the eleven tabs, the state
// the tabs share, the hover icons and the blinking notice of the models tab.
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "QdcFilter.h"

class QChartView;
class QMenu;
class QRadioButton;
class QTimer;
class QdcModelliTab;
class QdcTrattProg;
class QdcSimulatore;
class QdcTrattApp;
class QdcCopertura;
class QdcFito;
class QdcFerti;
class QdcDocumenti;
class QdcLimiti;
class QdcOrdini;
enum class CostiLayout;
namespace plat {
class Report;
class ImageBox;
class DbGrid;
struct GridCell;
}
namespace Ui { class frmMainQDC; }

// The notice shown by a click on the blinking models icon.
extern const char* const kAvvisoModelli;

class TfrmMainQDC : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainQDC(QWidget* parent = nullptr);
  ~TfrmMainQDC() override;

  // Shows a popup menu at a screen point; tests replace it.
  std::function<void(QMenu*, const QPoint&)> popupMenu;

  QMenu* pmStampaTratta = nullptr;
  QMenu* pmUtilityTR = nullptr;
  QTimer* tmrAlertBt = nullptr;

  void FormShow();
  void FormResize();
  bool FormCloseQuery();
  void tmrAlertBtTimer();
  void imgAlertClick();

  // Window-wide state of the tabs.
  bool FiltraTRATT = false;
  bool fginiFito = false, fginiFerti = false, fginiCarico = false, fginiTP = false, fginiPF = false,
       fginiTratta = false, fginiLC = false, fginiAC = false;
  bool fgVerificaQDCAttiva = false;
  // The register selection of the last filter run, for the bulk actions,
  // the printed register and the checks (QdcWhere gives its bound condition).
  QdcSelection strFiltroTRATTA;
  int TB = 0, HB = 0, TNB = 0, HNB = 0;
  QString modoBuffer;
  QDate oldDataMagRapido;
  int oldModelloMagRapido = 0;
  // Group keys highlighted and check results; sorted lists are kept sorted.
  QStringList TPListTP, TPListOR, TPListTRATTA, TPListTRATTASINT;
  QStringList slVerificaQDC, slVerificaQDCInfo, slEvTrattamentoAPP, slEvScaricoAPP;
  // Highlight colour of each group key listed by either register view.
  QHash<QString, QColor> AColors;
  QString oldTrattamentoQDC;

  // The window's own queries.
  plat::DbQuery SQLFitoFerti;
  plat::DbQuery SQLTrattaSINT;
  plat::DbQuery SQLAziendeQDC;

  // ---- register tab
  void tsTrattamentiShow();
  void UpdateCBTreatments(bool rileggi = true);
  void FiltraTrattamenti(bool rileggi = true);
  void cbFitoFertiTrattaClick();
  void tsTipoDataTRClick();
  void imgResetTRClick();
  void btFitoDETTClick();
  void imgEvidenziaQDCMouseUp();
  // The selection the filter controls hold now.
  QdcSelection selezioneCorrente() const;
  void gridRowChanged(plat::DbGrid* grid);
  // The chart of the places (treated or not) or operators of the current row's treatment group.
  void btVediQDCClick();
  void mostraChartTR_Luoghi();
  void mostraChartTR_Operatori();
  QChartView* dbcQDC = nullptr;
  QRadioButton *rbLuoghiTrattQDC = nullptr, *rbLuoghiNonTrattQDC = nullptr, *rbOperatoriQDC = nullptr;

  // ---- models tab: its own class on the window's page.
  QdcModelliTab* modelli = nullptr;
  void tsModelliShow();
  void visualizzaModelli();
  void CaricaModelliNeiCB();
  void btBIOClick();

  // ---- planned treatments and needs simulator: each tab is its own widget,
  // both on the shared planned query and one colour list.
  QdcTrattProg* trattProg = nullptr;
  QdcSimulatore* simulatore = nullptr;
  QdcOrdini* ordini = nullptr;
  QHash<QString, QColor> coloriTP;
  // ---- treatments reported by the app: its own widget
  QdcTrattApp* trattApp = nullptr;

  // ---- product warehouse: each tab is its own widget; the three ledger panels
  // show one query.
  QdcFito* fito = nullptr;
  QdcFerti* ferti = nullptr;
  QdcDocumenti* documenti = nullptr;
  QdcLimiti* limiti = nullptr;
  plat::DbQuery SQLMoviMag;

  // ---- register tab: the treatment editor opens on the detail view's rows
  // Insert ("INSERIMENTO") or change ("MODIFICA") of the current detail row,
  // modal; then the detail list is refreshed.
  void apriTrattamento(bool modifica);
  // Navigator of the detail view: insert and edit open the editor; false
  // when the window handled the button.
  bool DBNavTrattamentiBeforeAction(int button);
  void dbgTrattamentiDblClick();
  // Utility menu of the register: dates of the rows shown or of the current
  // row ("DATA", "QDC", "DATA SEL", "QDC SEL"), deletion of the rows shown.
  void pmUtilityTRPopup();
  void CambioDataTrattamento(const QString& modo);
  void ELIMINATRATTAMENTIcomedaFILTRO1Click();
  // Confirms the planned group of the selected planned row as done.
  void btInsTrattamentoDaTPClick();

  // ---- register tab: printed register and checks (MainQDCVerifica.cpp)
  // "FITO", "FERTI" or "RAME" for the filter's company, period and crop.
  void stampaQDC(const QString& modo);
  // Not empty: the printed register goes to this PDF file instead of the preview.
  QString pdfQDC;
  void Button1Click();
  void btVerificaClick();
  void QDCCellClick(int column, plat::DbGrid* grid);
  // Shows the checks' pop-up modally; tests replace it.
  std::function<void(QDialog*)> showInfo;

  // ---- cost prints, price update, coverage tab, copy to an associated account (MainQDCCosti.cpp)
  QdcCopertura* copertura = nullptr;
  // Prints a loaded report of the cost prints and the warning sign; tests replace it.
  std::function<void(plat::Report&)> stampaFitoAppo;
  // The field warning sign of the simulator list's current planned row.
  void StampaCartello();
  void miStampaCartelloClick();
  // The cost prints over the register filter's period and company.
  void miDettaglioClick();
  void miSinteticoClick();
  void miTotaliClick();
  void miREALEClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void setupChartQDC();
  void iconMouseUp(plat::ImageBox* icon, Qt::MouseButton button, const QPoint& globalPos);
  void setupRegisterTab();
  // Reads the register's detail rows when they are not yet held.
  // True when it read the rows now.
  bool apriDettaglio();
  void riempiFiltriDettaglio(bool appenaLetti = false);
  void riempiFiltriDalleRighe();
  bool filtriDettaglio_ = false;
  void setupProductTabs();
  void setupPlannedTabs();
  void paintRegisterCell(plat::GridCell& cell);
  void setupStampaVerifiche();
  void setupCostiCopertura();
  void stampaCosti(CostiLayout layout);
  void mostraChartTR(bool operatori);
  void paintCheckCell(plat::GridCell& cell);
  void setCheckColumnVisible(bool on);
  std::unique_ptr<Ui::frmMainQDC> ui;
  QList<plat::ImageBox*> hoverIcons_;
};

// The picture of an icon: "ProgramImages/IconeProgramma/" + code + "_" + style + ".png".
QString RegisterIconPath(const QString& code, const QString& style);
