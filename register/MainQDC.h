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
#include "QdcRegistroStato.h"

class QMenu;
class QTimer;
class QdcModelliTab;
class QdcTrattamentiTab;
class QdcGraficoTab;
class QdcVerificaTab;
class QdcCostiTab;
class QdcTrattProg;
class QdcSimulatore;
class QdcTrattApp;
class QdcCopertura;
class QdcFito;
class QdcFerti;
class QdcDocumenti;
class QdcLimiti;
class QdcOrdini;
namespace plat {
class ImageBox;
class DbGrid;
}
namespace Ui { class frmMainQDC; }

// The notice shown by a click on the blinking models icon.
extern const char* const kAvvisoModelli;

// The shared state is the window's own: its tabs are handed it.
class TfrmMainQDC : public QDialog, public QdcRegistroStato {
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
  bool fginiFito = false, fginiFerti = false, fginiCarico = false, fginiTP = false, fginiPF = false,
       fginiLC = false, fginiAC = false;
  int TB = 0, HB = 0, TNB = 0, HNB = 0;
  QString modoBuffer;
  QDate oldDataMagRapido;
  int oldModelloMagRapido = 0;
  QStringList TPListTP, TPListOR, slEvTrattamentoAPP, slEvScaricoAPP;

  // The window's own queries.
  plat::DbQuery SQLFitoFerti;
  plat::DbQuery SQLTrattaSINT;
  plat::DbQuery SQLAziendeQDC;

  // ---- register tab: its own widget, with its chart and its printed
  // register and checks placed on it; the cost prints go with the coverage tab.
  QdcTrattamentiTab* trattamenti = nullptr;
  QdcGraficoTab* grafico = nullptr;
  QdcVerificaTab* verifica = nullptr;
  QdcCostiTab* costi = nullptr;
  void tsTrattamentiShow();
  void UpdateCBTreatments(bool rileggi = true);
  void FiltraTrattamenti(bool rileggi = true);
  void cbFitoFertiTrattaClick();
  void imgResetTRClick();
  void imgEvidenziaQDCMouseUp();
  bool DBNavTrattamentiBeforeAction(int button);
  void CambioDataTrattamento(const QString& modo);
  void ELIMINATRATTAMENTIcomedaFILTRO1Click();
  void btInsTrattamentoDaTPClick();
  void QDCCellClick(int column, plat::DbGrid* grid);
  // The field warning sign of the simulator list's planned row, from its menu entry.
  void miStampaCartelloClick();
  void StampaCartello();
  // Utility menu of the register and of the planned treatments: the date
  // entries show for the register's detail view only.
  void pmUtilityTRPopup();

  // ---- models tab: its own widget.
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

  // ---- coverage tab: its own widget
  QdcCopertura* copertura = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void iconMouseUp(plat::ImageBox* icon, Qt::MouseButton button);
  void setupRegisterTabs();
  void setupProductTabs();
  void setupPlannedTabs();
  std::unique_ptr<Ui::frmMainQDC> ui;
  QList<plat::ImageBox*> hoverIcons_;
};

// The picture of an icon: "ProgramImages/IconeProgramma/" + code + "_" + style + ".png".
QString RegisterIconPath(const QString& code, const QString& style);
