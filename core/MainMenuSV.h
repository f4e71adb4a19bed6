#pragma once
// The program's main window: the column of module icons, the home panels
// (filled by the home-panel functions), the information box with the
// connection label, the version, the help menu and the report shortcut.
// Its start-up half (connections, account, the second half of the
// initialisation) and the session's end are declared here too.
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <memory>

#include "HomePanels.h"
#include "PanelReader.h"
#include "Startup.h"

class QAction;
class QChartView;
class QTextEdit;
class QComboBox;
class QMenu;
class QTimer;
namespace plat {
class ImageBox;
class ToggleSwitch;
}

class TfrmMainMenuSV : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMainMenuSV(QWidget* parent = nullptr);
  ~TfrmMainMenuSV() override;

  // ---- controls
  QWidget* GridPanel1;                 // the icon column
  QList<plat::ImageBox*> moduleIcons;  // imgMod100 ... imgMod112, tag = module number
  plat::ImageBox* imgMod(int number) const;
  QGroupBox* gbInfo;
  QLabel* lbServer;
  QLabel* lbVersion;
  plat::ImageBox* imgMod200;              // help
  plat::ImageBox* imgPersonalizzaStampe;  // report templates
  QGroupBox* gbMeteo;
  QComboBox* cbAnnoSTAT;
  // Home panels; the eight with a tag 1..8 are laid out as a grid.
  QGroupBox *gbSuperfici, *gbAlertTratta, *gbRaccolto, *gbScadenze, *gbLavorazioni, *gbMonitoraggi, *gbCostiRicavi,
      *gbBilancio, *gbComunicazioni;
  plat::ImageBox *Image9, *Image11, *Image12;  // report shortcuts of the harvest, costs and monitoring panels
  // Contents of the home panels and of the weather line.
  QChartView *dbcSuperfici, *dbcRaccolto, *dbcAlertScadenze, *dbcMonitoraggi, *dbcCostiRicavi, *dbcBilancio;
  QLabel *lbAnnoSuperfici, *lbAnnoRaccolto, *lbAnnoCosti, *lbAnnoBilancio;
  QTextEdit *reAlertTratta, *reLavorazioni, *reMsg, *reHint;
  QLabel* Panel_Hint;
  plat::ImageBox *imgAlertTratta, *imgAlertScadenze, *imgRefreshLavo, *imgRefreshTRAPP, *imgAttivaAnimazione;
  plat::ToggleSwitch* tsPrevReali;
  QLabel* lbMeteoMain;
  // The rows behind the bars, for the charts' hints.
  QList<ChartBar> barsScadenze, barsRaccolto, barsMonitoraggi;
  QMenu* pmHelp;
  QAction *miIP, *miAnyDesk, *miSupremo, *miTVQ09, *miTVQ15, *MANUALESOLVARTA1;
  QTimer *tmrAlertScadenze, *tmrAlertTratta, *tmrHintChart;

  bool fgAnimazione = true;
  bool fgHintChart = true;
  int oldFormW = 0;
  int oldFormH = 0;

  // ---- handlers
  void FormShow();
  void FormResize();
  bool FormCloseQuery();
  // state "ON": the hovered picture, "OFF": the normal one.
  void ShowSEL(plat::ImageBox* icon, const QString& state);
  void imgModClick(int tag);
  // A mouse release on the icon column outside any visible icon.
  void GridPanel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void imgMod200MouseUp(Qt::MouseButton button, const QPoint& globalPos);
  void pmHelpPopup();
  void miAssistenzaClick(QAction* item);
  void MANUALESOLVARTA1Click();
  void imgPersonalizzaStampeClick();
  // Normal pictures of every icon and the human-resources icon's visibility,
  // after the style letters are read and after the settings window.
  void LoadIconPictures();
  // After the settings window: style letters, pictures, weather, animation, statistics.
  void ReloadAfterSettings();

  // ---- home-panel hooks (the panels are filled by their own functions)
  void UpdateMeteo();
  void posizionaStatistiche();
  void attivaSTATISTICHE();
  void refreshAlertScadenze();
  void refreshAlertTratta();
  void refreshMsg();
  void refreshLavorazioni();
  void refreshRaccolto();
  void refreshBilancio();
  // Waits for the panels being read at the start or the year's change, and
  // paints them.
  void finishPanels();
  bool panelsReading() const { return panelReader->reading(); }
  // Where the panel of slot 1..8 goes: the panels fill the window under the
  // band of the weather line and the information box.
  QRect slotRect(int slot) const;
  // Gap kept between the panels and the window's right and bottom edges.
  static constexpr int kEdge = 4;
  // The six charts' animations, with hints held back for 5 seconds.
  void playAnimations();
  // The hint of the deadline bar index (-1: none).
  void showDeadlineHint(int index);

  // ---- start-up
  // Connects the accounts database, obtains the account and connects its main
  // database; false when the program must end.
  bool TryConnection(const QString& supervisor);
  // Shows a new login dialog modally; true when it closed with OK.
  bool Login();
  // Municipalities, demonstration and storage databases, schema upgrade,
  // report module, styles and shared queries; false when the program must end.
  bool FormInitialization();

  // The account's row as TryConnection read it.
  AccountRow accountRow;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildModuleIcons(QWidget* central);
  void buildHelpMenu();
  // Hover, hint and click over the module icons and their column.
  bool moduleIconEvent(QObject* watched, QEvent* e);
  void createHomePanelBoxes(QWidget* central);
  void connectBarHint(QChartView* view, const QList<ChartBar>* bars);
  // Each panel painted from what its reading returned.
  void paintScadenze(const QList<ChartBar>& bars);
  void paintSuperfici(const QList<ChartBar>& slices);
  void paintMsg(const QList<MsgRow>& rows);
  void paintAlertTratta(const QList<AlertTrattaRow>& rows, const QDate& today);
  void paintLavorazioni(const QList<LavorazioneRow>& rows);
  void paintCosti(const QList<CostiRow>& costs);
  void paintBilancio(const BalanceSums& sums, bool planned);
  void paintMonitoraggi(const QList<ChartBar>& bars);
  void paintRaccolto(const QList<ChartBar>& bars);
  std::unique_ptr<PanelReader> panelReader = std::make_unique<PanelReader>(this);
  void layoutFixedParts();
  // Every shown panel at the place of its slot.
  void layoutHomePanels();
  QRect homePanelsArea() const;
  void buildHomePanels();
  // Wheel and double click over the panels' texts and the deadline chart.
  bool homePanelEvent(QObject* watched, QEvent* e);
  int selectedYear() const;
};

extern TfrmMainMenuSV* frmMainMenuSV;

// Ends the session as the main window's close does, whatever was open when
// the program was told to end: the windows hidden, the topmost first, the
// panels' reading stopped, every data set closed, what was not committed
// rolled back, then each database detached once, in a fixed order. Nothing an
// open editor holds is saved.
void EndSession();

// The shared queries opened at start, in order (those declared by the
// subsystems built so far).
const QStringList& StartupQueries();
// A subsystem's shared queries opened at start, after the core's own.
void AddStartupQueries(const QStringList& names);

// ---- the window's rules, plain values in and out
// The window class each module icon opens (imgMod100 "TfrmAnagrafiche" ...).
QString ModuleWindowOf(int tag);
// The icon's hint ("Anagrafiche" ...).
QString ModuleHintOf(int tag);
// ProgramImages/IconeProgramma/<number>_<style>.png under the program's folder.
QString IconPicturePath(int number, const QString& style);
// The folders the window makes sure exist, in order, relative to the program's folder.
const QStringList& MainMenuFolders();
void CreateMainMenuFolders();
// Inserts the account's row in the main database's ACCOUNT table when missing,
// and the system's alert types the account lacks.
void EnsureAccountRow(int account);
// The place of slot 1..8 in a grid of four columns and two rows filling area,
// 13 pixels between the panels.
QRect HomePanelGridRect(int slot, const QRect& area);
// fgAnimazione from the option Animazione: unset or "SI".
bool AnimazioneFromOption(const QVariant& option);
// The text of lbVersion.
QString VersionLabelText(const QString& fileVersion, const QString& browser);
