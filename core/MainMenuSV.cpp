#include "MainMenuSV.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>

#include "CFP.h"
#include "DBData.h"
#include "Guard.h"
#include "Options.h"
#include "Widgets.h"

// The module icons and the help menu live in MainMenuModules.cpp, the home
// panels in MainMenuPanels*.cpp, the start and end of the session in
// MainMenuSession.cpp.

TfrmMainMenuSV* frmMainMenuSV = nullptr;

bool AnimazioneFromOption(const QVariant& option) { return option.isNull() || option.toString() == "SI"; }

QString VersionLabelText(const QString& fileVersion, const QString& browser) { return fileVersion + " - " + browser; }

// ---------------------------------------------------------------- the window

TfrmMainMenuSV::TfrmMainMenuSV(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMainMenuSV");
  setWindowState(Qt::WindowNoState);
  resize(1110, 601);
  // The home panels are placed by hand for this size; below it they overlap.
  setMinimumSize(1110, 601);
  auto* central = new QWidget(this);
  central->setObjectName("pnlMain");
  setCentralWidget(central);

  buildModuleIcons(central);

  gbMeteo = new QGroupBox(central);
  gbMeteo->setObjectName("gbMeteo");
  auto* meteo = new QHBoxLayout(gbMeteo);
  auto* lbAnnoSTAT = new QLabel("STATISTICHE  ANNO", gbMeteo);
  lbAnnoSTAT->setObjectName("lbAnnoSTAT");
  cbAnnoSTAT = new QComboBox(gbMeteo);
  cbAnnoSTAT->setObjectName("cbAnnoSTAT");
  // Up to the current year, so the statistics of this year can be chosen.
  for (int y = 2019; y <= std::max(2025, QDate::currentDate().year()); ++y) cbAnnoSTAT->addItem(QString::number(y));
  meteo->addWidget(lbAnnoSTAT);
  meteo->addWidget(cbAnnoSTAT);
  meteo->addStretch();

  gbInfo = new QGroupBox(central);
  gbInfo->setObjectName("gbInfo");
  auto* info = new QGridLayout(gbInfo);
  lbServer = new QLabel(gbInfo);
  lbServer->setObjectName("lbServer");
  lbVersion = new QLabel(gbInfo);
  lbVersion->setObjectName("lbVersion");
  imgMod200 = new plat::ImageBox(gbInfo);
  imgMod200->setObjectName("imgMod200");
  imgMod200->setProperty("tag", 200);
  imgMod200->setFixedSize(36, 36);
  imgMod200->setCursor(Qt::PointingHandCursor);
  imgMod200->installEventFilter(this);
  imgPersonalizzaStampe = new plat::ImageBox(gbInfo);
  imgPersonalizzaStampe->setObjectName("imgPersonalizzaStampe");
  imgPersonalizzaStampe->setToolTip("PERSONALIZZA STAMPE");
  imgPersonalizzaStampe->setFixedSize(36, 36);
  imgPersonalizzaStampe->setCursor(Qt::PointingHandCursor);
  connect(imgPersonalizzaStampe, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::imgPersonalizzaStampeClick);
  info->setContentsMargins(8, 4, 8, 4);
  info->setColumnStretch(0, 1);
  info->addWidget(lbServer, 0, 0);
  info->addWidget(lbVersion, 1, 0);
  info->addWidget(imgPersonalizzaStampe, 0, 1, 2, 1);
  info->addWidget(imgMod200, 0, 2, 2, 1);

  createHomePanelBoxes(central);

  buildHelpMenu();

  auto timer = [this](const char* name, int ms) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
  };
  tmrAlertScadenze = timer("tmrAlertScadenze", 1500);
  tmrAlertTratta = timer("tmrAlertTratta", 1500);
  tmrHintChart = timer("tmrHintChart", 5000);

  buildHomePanels();

  layoutFixedParts();
  layoutHomePanels();
  LoadIconPictures();
}

TfrmMainMenuSV::~TfrmMainMenuSV() {
  panelReader->cancel();
  if (frmMainMenuSV == this) frmMainMenuSV = nullptr;
}

void TfrmMainMenuSV::layoutFixedParts() {
  const int w = width(), h = height();
  GridPanel1->setGeometry(2, 4, 42, std::max(0, h - 8));
  const int infoW = 300;
  if (gbMeteo->isHidden()) {
    // Without the weather line (no place chosen) the information box is the
    // band alone, a strip as tall as what it shows: beside a box of the
    // weather's height the panels left an empty band over three columns.
    gbInfo->setGeometry(48, 2, std::max(0, w - 48 - kEdge), gbInfo->sizeHint().height());
    return;
  }
  gbMeteo->setGeometry(48, 2, std::max(0, w - 48 - infoW - 8), 100);
  gbInfo->setGeometry(std::max(48, w - infoW - kEdge), 2, infoW, 100);
}

void TfrmMainMenuSV::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TfrmMainMenuSV::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
}

void TfrmMainMenuSV::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

bool TfrmMainMenuSV::eventFilter(QObject* watched, QEvent* e) {
  if (moduleIconEvent(watched, e) || homePanelEvent(watched, e)) return true;
  return QMainWindow::eventFilter(watched, e);
}

void TfrmMainMenuSV::FormShow() {
  const int idx = cbAnnoSTAT->findText(QString::number(QDate::currentDate().year()));
  if (idx >= 0) cbAnnoSTAT->setCurrentIndex(idx);
  if (MDBData && MDBData->FDConnection.Connected()) {
    Guard([&] { EnsureAccountRow(AccountUtente); });
  }
  CreateMainMenuFolders();
  if (!MainMenuCaption.isEmpty()) setWindowTitle(MainMenuCaption);
  UpdateMeteo();
  fgAnimazione = AnimazioneFromOption(ReadOption("Animazione"));
  webNavigator = "EDGE";
  lbVersion->setText(VersionLabelText(FileVersion(QCoreApplication::applicationFilePath()), webNavigator));
  posizionaStatistiche();
  attivaSTATISTICHE();
  imgPersonalizzaStampe->setVisible(GetComputerNetName() == "DEV");
}

void TfrmMainMenuSV::FormResize() {
  // Any change of size, the height alone too, lays the panels out again:
  // otherwise a taller window showed an empty band under them, a shorter one
  // cut them.
  layoutFixedParts();
  layoutHomePanels();
}
