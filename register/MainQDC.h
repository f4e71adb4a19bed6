#pragma once
// The treatments register window: its top caption, the eleven tabs, the state
// the tabs share, the hover icons and the blinking notice of the models tab.
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;
class QTimer;
namespace plat { class ImageBox; }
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
  QString strFiltroTRATTA;
  int TB = 0, HB = 0, TNB = 0, HNB = 0;
  QString modoBuffer;
  QDate oldDataMagRapido;
  int oldModelloMagRapido = 0;
  // Group keys highlighted and check results; sorted lists are kept sorted.
  QStringList TPListTP, TPListOR, TPListTRATTA, TPListTRATTASINT;
  QStringList slVerificaQDC, slVerificaQDCInfo, slEvTrattamentoAPP, slEvScaricoAPP;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void iconMouseUp(plat::ImageBox* icon, Qt::MouseButton button, const QPoint& globalPos);
  std::unique_ptr<Ui::frmMainQDC> ui;
  QList<plat::ImageBox*> hoverIcons_;
};

// The picture of an icon: "ProgramImages/IconeProgramma/" + code + "_" + style + ".png".
QString RegisterIconPath(const QString& code, const QString& style);
