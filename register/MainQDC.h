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

class QMenu;
class QTimer;
class QdcTrattProg;
class QdcSimulatore;
namespace plat {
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
  void UpdateCBTreatments();
  void FiltraTrattamenti();
  void cbFitoFertiTrattaClick();
  void tsTipoDataTRClick();
  void imgResetTRClick();
  void btFitoDETTClick();
  void imgEvidenziaQDCMouseUp();
  // The selection the filter controls hold now.
  QdcSelection selezioneCorrente() const;
  void gridRowChanged(plat::DbGrid* grid);

  // ---- models tab
  void visualizzaModelli();
  void clbLuoghiClickCheck();
  void cbColturaModelliSelect();
  void CaricaModelliNeiCB();
  void btBIOClick();
  void btSQNPIClick();
  void rbTModelliClick();
  void rbNModelliClick();
  void btApplicaATPClick();
  // Before a models navigator button: false when the window handled it.
  bool DBNavTipoAlertBeforeAction(int button);

  // ---- planned treatments and needs simulator: each tab is its own widget,
  // both on the shared planned query and one colour list.
  QdcTrattProg* trattProg = nullptr;
  QdcSimulatore* simulatore = nullptr;
  QHash<QString, QColor> coloriTP;

  // ---- product tabs: the cards open on the lists, the navigators never insert nor edit themselves
  // The product card, modal: "INSERIMENTO", or "MODIFICA" of the list's row; then the list is refreshed.
  void apriFitoColtura(const QString& stato);
  // The fertiliser card on the list's current (or new) record.
  void apriFertilizzante();
  bool DBNavFitoBeforeAction(int button);
  bool DBNavFertiBeforeAction(int button);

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

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void iconMouseUp(plat::ImageBox* icon, Qt::MouseButton button, const QPoint& globalPos);
  void setupRegisterTab();
  void setupModelsTab();
  void setupProductTabs();
  void setupPlannedTabs();
  void paintRegisterCell(plat::GridCell& cell);
  void setupStampaVerifiche();
  void paintCheckCell(plat::GridCell& cell);
  void setCheckColumnVisible(bool on);
  void toggleModelFlag(const QString& field);
  void listaLuoghiModello(const QVariant& tipoColtura);
  void mostraColturaModello(const QVariant& tipoColtura);
  bool modelloValido();
  bool fillingModel_ = false;
  std::unique_ptr<Ui::frmMainQDC> ui;
  QList<plat::ImageBox*> hoverIcons_;
};

// The picture of an icon: "ProgramImages/IconeProgramma/" + code + "_" + style + ".png".
QString RegisterIconPath(const QString& code, const QString& style);
