#include "MainMenuSV.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

#include "CFP.h"
#include "DBReport.h"
#include "Guard.h"
#include "Options.h"
#include "DBData.h"
#include "AccountsDBVersion.h"
#include "DBVersion.h"
#include "Installation.h"
#include "LocalSettings.h"
#include "Login.h"
#include "Messages.h"
#include "Modules.h"
#include "Report.h"
#include "ReportEditor.h"
#include "SplashScreen.h"
#include "Storage.h"
#include "Styles.h"
#include "WebLookups.h"
#include "Widgets.h"

using plat::DbError;

TfrmMainMenuSV* frmMainMenuSV = nullptr;

namespace {
QStringList& startupQueries() {
  // The alerts, the companies with their land totals and the products with
  // their stock are read by the windows that show them, not at every start.
  static QStringList names = {"SQLOpzioni", "SQLOperatori", "SQLAttrezzature", "SQLFItofarmaci", "SQLTipoAlert"};
  return names;
}
}  // namespace

const QStringList& StartupQueries() { return startupQueries(); }

void AddStartupQueries(const QStringList& names) {
  for (const QString& n : names)
    if (!startupQueries().contains(n)) startupQueries().append(n);
}

// ---------------------------------------------------------------- rules

namespace {

struct ModuleIcon {
  int tag;
  const char* hint;
  const char* window;
};

const ModuleIcon kModules[] = {
    {100, "Anagrafiche", "TfrmAnagrafiche"},
    {101, "Archivio Terreni", "TfrmMainMenuTerreni"},
    {102, "Risorse Umane", "TfrmMainRisorseUmane"},
    {103, "Lavorazioni", "TfrmOperativita"},
    {104, "Quaderno di Campagna", "TfrmMainQDC"},
    {105, "Meteo", "TfrmMeteo"},
    {106, "Controllo Visivo", "TfrmControlloVisivo"},
    {107, "Segnalazioni da APP", "TfrmSegnalazioniAPP"},
    {108, "Alert", "TfrmMainAlert"},
    {109, "Raccolta - Disciplinari", "TfrmMainRaccolta"},
    {110, "Terzisti", "TfrmTerzisti"},
    {111, "Contabilità Aziendale", "TfrmMainContabilita"},
    {112, "Impostazioni", "TfrmImpostazioni"},
};

const ModuleIcon* moduleOf(int tag) {
  for (const ModuleIcon& m : kModules)
    if (m.tag == tag) return &m;
  return nullptr;
}

int tagOf(const QObject* o) { return o ? o->property("tag").toInt() : 0; }

QString iconPath(const QString& name, const QString& style) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + name + "_" + style + ".png");
}

void showPicture(plat::ImageBox* box, const QString& path) {
  box->loadFromFile(path);
  box->setProperty("pictureFile", path);
}

}  // namespace

QString ModuleWindowOf(int tag) {
  const ModuleIcon* m = moduleOf(tag);
  return m ? QString::fromLatin1(m->window) : QString();
}

QString ModuleHintOf(int tag) {
  const ModuleIcon* m = moduleOf(tag);
  return m ? QString::fromUtf8(m->hint) : QString();
}

QString IconPicturePath(int number, const QString& style) { return iconPath(QString::number(number), style); }

const QStringList& MainMenuFolders() {
  static const QStringList folders = {"DataHardware", "DataHardware/ImagesTLC", "DataHardware/MeteoFiles",
                                      "db",           "EtichetteMinisteriali",  "SchedeSicurezza",
                                      "Tmp",          "Images_DB",              "Images_DB/ACCOUNT",
                                      "FattureElettroniche"};
  return folders;
}

void CreateMainMenuFolders() {
  const QDir base(ProgramFolder());
  // A folder that cannot be made is simply missing later.
  for (const QString& f : MainMenuFolders())
    if (!base.exists(f)) base.mkpath(f);
}

void EnsureAccountRow(int account) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT ID FROM ACCOUNT WHERE ID = :ID");
  q.ParamByName("ID").setAsInteger(account);
  q.Open();
  const bool found = !q.IsEmpty();
  q.Close();
  if (found) return;
  const QString n = QString::number(account);
  q.setSQL("INSERT INTO ACCOUNT (ID, CODICE, NOME, PASSWD) VALUES (:ID, :CODICE, :NOME, :PASSWD)");
  q.ParamByName("ID").setAsInteger(account);
  q.ParamByName("CODICE").setAsString(n);
  q.ParamByName("NOME").setAsString(n);
  q.ParamByName("PASSWD").setAsString(n);
  q.ExecSQL();
  CustomCommitTransaction(MDBData->FDTransaction);
}

QRect HomePanelGridRect(int slot, const QRect& area) {
  if (slot < 1 || slot > 8) return {};
  constexpr int gap = 13;
  const int w = int(RoundHalfEven((area.width() - 3 * gap) / 4.0, 0));
  const int h = int(RoundHalfEven((area.height() - gap) / 2.0, 0));
  const int top = slot <= 4 ? area.top() : area.top() + h + gap;
  const int col = (slot - 1) % 4;
  return QRect(area.left() + col * (w + gap), top, w, h);
}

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

  // The icon column: one cell per module, a hidden icon leaves its cell empty.
  GridPanel1 = new QWidget(central);
  GridPanel1->setObjectName("GridPanel1");
  auto* grid = new QGridLayout(GridPanel1);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int row = 0;
  for (const ModuleIcon& m : kModules) {
    auto* img = new plat::ImageBox(GridPanel1);
    img->setObjectName(QString("imgMod%1").arg(m.tag));
    img->setProperty("tag", m.tag);
    img->setToolTip(QString::fromUtf8(m.hint));
    img->setCursor(Qt::PointingHandCursor);
    img->installEventFilter(this);
    grid->addWidget(img, row, 0);
    grid->setRowStretch(row, 1);
    moduleIcons.append(img);
    ++row;
  }
  GridPanel1->installEventFilter(this);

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

  // The home panels; their contents come from the home-panel functions.
  struct Panel {
    QGroupBox** box;
    const char* name;
    const char* title;
    int tag;
  };
  const Panel panels[] = {{&gbSuperfici, "gbSuperfici", "SUPERFICI", 1},
                          {&gbAlertTratta, "gbAlertTratta", "ALERT TRATTAMENTI", 2},
                          {&gbRaccolto, "gbRaccolto", "RACCOLTO", 3},
                          {&gbScadenze, "gbScadenze", "SCADENZE", 4},
                          {&gbLavorazioni, "gbLavorazioni", "LAVORAZIONI", 5},
                          {&gbMonitoraggi, "gbMonitoraggi", "MONITORAGGI", 6},
                          {&gbCostiRicavi, "gbCostiRicavi", "COSTI", 7},
                          {&gbBilancio, "gbBilancio", "BILANCIO", 8},
                          {&gbComunicazioni, "gbComunicazioni", "COMUNICAZIONI", 0}};
  for (const Panel& p : panels) {
    auto* gb = new QGroupBox(QString::fromLatin1(p.title), central);
    gb->setObjectName(QString::fromLatin1(p.name));
    if (p.tag > 0) gb->setProperty("tag", p.tag);
    *p.box = gb;
  }
  gbComunicazioni->hide();
  auto reportShortcut = [this](QGroupBox* gb, const char* name) {
    auto* lay = new QVBoxLayout(gb);
    auto* img = new plat::ImageBox(gb);
    img->setObjectName(QString::fromLatin1(name));
    img->setToolTip("PERSONALIZZA STAMPE");
    img->setFixedSize(20, 20);
    img->setCursor(Qt::PointingHandCursor);
    connect(img, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::imgPersonalizzaStampeClick);
    lay->addWidget(img, 0, Qt::AlignRight | Qt::AlignTop);
    lay->addStretch();
    return img;
  };
  Image9 = reportShortcut(gbRaccolto, "Image9");
  Image11 = reportShortcut(gbCostiRicavi, "Image11");
  Image12 = reportShortcut(gbMonitoraggi, "Image12");

  pmHelp = new QMenu(this);
  pmHelp->setObjectName("pmHelp");
  miIP = pmHelp->addAction("0.0.0.0");
  miIP->setObjectName("miIP");
  pmHelp->addSeparator();
  miAnyDesk = pmHelp->addAction("AnyDesk");
  miAnyDesk->setObjectName("miAnyDesk");
  miSupremo = pmHelp->addAction("Supremo");
  miSupremo->setObjectName("miSupremo");
  miTVQ09 = pmHelp->addAction("TeamViewerQS9");
  miTVQ09->setObjectName("miTVQ09");
  miTVQ15 = pmHelp->addAction("TeamViewerQS15");
  miTVQ15->setObjectName("miTVQ15");
  pmHelp->addSeparator();
  MANUALESOLVARTA1 = pmHelp->addAction("Manuale del Programma");
  MANUALESOLVARTA1->setObjectName("MANUALESOLVARTA1");
  connect(pmHelp, &QMenu::aboutToShow, this, &TfrmMainMenuSV::pmHelpPopup);
  for (QAction* a : {miAnyDesk, miSupremo, miTVQ09, miTVQ15})
    connect(a, &QAction::triggered, this, [this, a] { miAssistenzaClick(a); });
  connect(MANUALESOLVARTA1, &QAction::triggered, this, &TfrmMainMenuSV::MANUALESOLVARTA1Click);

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

plat::ImageBox* TfrmMainMenuSV::imgMod(int number) const {
  for (plat::ImageBox* img : moduleIcons)
    if (tagOf(img) == number) return img;
  return number == 200 ? imgMod200 : nullptr;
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

QRect TfrmMainMenuSV::homePanelsArea() const {
  const int top = gbInfo->geometry().bottom() + 1 + 5;
  return QRect(QPoint(48, top), QPoint(width() - 1 - kEdge, height() - 1 - kEdge));
}

QRect TfrmMainMenuSV::slotRect(int slot) const { return HomePanelGridRect(slot, homePanelsArea()); }

void TfrmMainMenuSV::layoutHomePanels() {
  // A panel placed by the layout options keeps its slot.
  for (QGroupBox* gb : centralWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    const int slot = gb->property("slot").isValid() ? gb->property("slot").toInt() : tagOf(gb);
    if (slot > 0) gb->setGeometry(slotRect(slot));
  }
  oldFormW = width();
  oldFormH = height();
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
  auto* icon = qobject_cast<plat::ImageBox*>(watched);
  const bool isIcon = icon && (icon == imgMod200 || moduleIcons.contains(icon));
  if (isIcon) {
    switch (e->type()) {
      case QEvent::Enter:
        ShowSEL(icon, "ON");
        break;
      case QEvent::Leave:
        ShowSEL(icon, "OFF");
        break;
      case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        QToolTip::showText(he->globalPos(), icon->toolTip(), icon, {}, 1000);
        return true;
      }
      case QEvent::MouseButtonPress:
        return true;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (icon == imgMod200)
          imgMod200MouseUp(me->button(), me->globalPosition().toPoint());
        else if (me->button() == Qt::LeftButton && icon->rect().contains(me->position().toPoint()))
          imgModClick(tagOf(icon));
        return true;
      }
      default:
        break;
    }
  } else if (homePanelEvent(watched, e)) {
    return true;
  } else if (watched == GridPanel1) {
    if (e->type() == QEvent::MouseButtonPress) return true;
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      GridPanel1MouseUp(me->button(), me->modifiers());
      return true;
    }
  }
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

void EndSession() {
  for (int i = 0; i < 64; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    modal->hide();
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != frmMainMenuSV && w->isVisible()) w->hide();
  if (frmMainMenuSV) {
    frmMainMenuSV->FormCloseQuery();
    frmMainMenuSV->hide();
  }
  if (MDBData) MDBData->DisconnectAll();
}

bool TfrmMainMenuSV::FormCloseQuery() {
  panelReader->cancel();
  if (MDBData) MDBData->DisconnectAll();
  return true;
}

void TfrmMainMenuSV::ShowSEL(plat::ImageBox* icon, const QString& state) {
  if (!icon) return;
  showPicture(icon, IconPicturePath(tagOf(icon), state == "ON" ? StileIconeSEL : StileIcone));
}

void TfrmMainMenuSV::LoadIconPictures() {
  for (plat::ImageBox* img : moduleIcons) showPicture(img, IconPicturePath(tagOf(img), StileIcone));
  showPicture(imgMod200, IconPicturePath(200, StileIcone));
  for (plat::ImageBox* img : {imgPersonalizzaStampe, Image9, Image11, Image12})
    showPicture(img, iconPath("Stampa", StileIcone));
  // The home panels' own icons: refresh, scroll, the charts' animation.
  for (plat::ImageBox* img : {imgRefreshLavo, imgRefreshTRAPP}) showPicture(img, iconPath("118", StileIcone));
  showPicture(imgAttivaAnimazione, iconPath("ANIM", StileIcone));
  for (const char* up : {"Image7", "Image14", "Image16"})
    if (auto* img = findChild<plat::ImageBox*>(up)) showPicture(img, iconPath("SU", StileIcone));
  for (const char* down : {"Image13", "Image15", "Image17"})
    if (auto* img = findChild<plat::ImageBox*>(down)) showPicture(img, iconPath("GIU", StileIcone));
  const QVariant visible = MDBData && MDBData->FDConnection.Connected() ? ReadOption("VisibleRisorseUmane")
                                                                        : OptionDefault("VisibleRisorseUmane");
  imgMod(102)->setVisible(visible.toString() == "ON");
}

void TfrmMainMenuSV::imgModClick(int tag) {
  const QString window = ModuleWindowOf(tag);
  if (window.isEmpty()) return;
  bool disponibile = true;
  Guard([&] {
    if (!OpenModule(window, this)) {
      plat::ShowMessage("Funzione non ancora disponibile");
      disponibile = false;
    }
  });
  if (!disponibile) return;
  switch (tag) {
    case 100: case 101: case 102: case 108:
      refreshAlertScadenze();
      break;
    case 104:
      refreshAlertTratta();
      break;
    case 112:
      ReloadAfterSettings();
      break;
    default:
      break;
  }
}

void TfrmMainMenuSV::ReloadAfterSettings() {
  StileIcone = StyleLetter(ReadOption("StileIcone"), OptionDefault("StileIcone").toString());
  StileIconeSEL = StyleLetter(ReadOption("StileIconeSEL"), OptionDefault("StileIconeSEL").toString());
  LoadIconPictures();
  UpdateMeteo();
  fgAnimazione = AnimazioneFromOption(ReadOption("Animazione"));
  posizionaStatistiche();
  attivaSTATISTICHE();
}

void TfrmMainMenuSV::GridPanel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const QVariant visible = MCFP->GetOptionFromDatabase("VisibleRisorseUmane");  // unset: nothing to do
  if (visible.isNull()) return;
  if (visible.toString() == "ON") {
    imgMod(102)->setVisible(true);
    return;
  }
  if (button != Qt::LeftButton || (modifiers & ~Qt::KeypadModifier) != (Qt::ControlModifier | Qt::AltModifier)) return;
  QString typed;
  if (!plat::InputQuery("Password di Accesso", "Digitare la Password di Accesso ", typed)) return;
  const QVariant pwd = ReadOption("PWDRisorseUmane");
  if (pwd.isNull()) return;
  if (typed != pwd.toString()) {
    plat::ShowMessage("Password Errata");
    return;
  }
  Guard([&] {
    if (!OpenModule(ModuleWindowOf(102), this)) plat::ShowMessage("Funzione non ancora disponibile");
  });
}

void TfrmMainMenuSV::imgMod200MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
  if (button != Qt::LeftButton) return;
  pmHelp->popup(globalPos - QPoint(200, 50));
}

void TfrmMainMenuSV::pmHelpPopup() {
  QString ip;
  try {
    ip = GetIP();
  } catch (const std::exception&) {
    ip.clear();
  }
  miIP->setText(ip.isEmpty() ? QStringLiteral("0.0.0.0") : ip);
}

void TfrmMainMenuSV::miAssistenzaClick(QAction* item) {
  // The remote-assistance programs are Windows programs.
  plat::ShowMessage(item->text() + ": programma di assistenza remota per Windows, non disponibile su questo sistema.");
}

void TfrmMainMenuSV::MANUALESOLVARTA1Click() {
  const QString manual = QDir(ProgramFolder()).filePath("Assistenza/MANUALE SOLVARTA.pdf");
  if (!QFile::exists(manual)) {
    plat::ShowMessage("File del Manuale NON presente");
    return;
  }
  ShellOpenFile(manual);
}

void TfrmMainMenuSV::imgPersonalizzaStampeClick() {
  const QString workDir = QDir::currentPath();
  const QString folder = QFileInfo(plat::ResolveReportPath("Reports")).absoluteFilePath();
  const QString file = plat::Msg().OpenFileDialog("PERSONALIZZA STAMPE", "Report (*.rtm)", folder);
  if (!file.isEmpty() && MDBReport) {
    // A broken template is said, and opens all the same to be mended.
    MDBReport->LoadDesignerTemplate(file);
    MDBReport->ppDesigner.ShowModal(this);
  }
  QDir::setCurrent(workDir);
}

// The home panels' functions live in MainMenuPanels.cpp.

// ---------------------------------------------------------------- start-up

bool TfrmMainMenuSV::Login() {
  TfrmLogin dlg(this);
  return dlg.exec() == QDialog::Accepted;
}

namespace {
AccountRow readAccountRow(plat::DbQuery& q) {
  AccountRow r;
  auto s = [&](const char* f) { return q.FieldByName(f).asString(); };
  r.codAccount = q.FieldByName("COD_ACCOUNT").asInteger();
  r.nomeBreve = s("NOME_BREVE");
  r.protocol = q.FieldByName("PROTOCOL").isNull() ? QVariant() : QVariant(s("PROTOCOL"));
  r.mainServer = s("DB_MAIN_SERVER");
  r.mainPath = s("DB_MAIN_PATH");
  r.mainUser = s("DB_MAIN_USERNAME");
  r.mainPassword = s("DB_MAIN_PASSWORD");
  r.storageServer = s("DB_STORAGE_SERVER");
  r.storagePath = s("DB_STORAGE_PATH");
  r.storageUser = s("DB_STORAGE_USERNAME");
  r.storagePassword = s("DB_STORAGE_PASSWORD");
  r.port = s("PORTA_SERVER_DB");
  r.url = s("URL");
  return r;
}

// The supervisor's short name; empty when the identifier names no supervisor
// (or is not a number the table can compare).
QString supervisorName(TMDBData& d, const QString& supervisor) {
  plat::DbQuery& q = d.Q("SQLSupervisor");
  try {
    q.Close();
    q.ParamByName("SUPERVISOR_ID").setAsString(supervisor);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("NOME_BREVE").asString();
  } catch (const DbError&) {
    q.Close();
    return QString();
  }
}

struct CursorGuard {
  CursorGuard() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~CursorGuard() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

bool TfrmMainMenuSV::TryConnection(const QString& supervisor) {
  panelReader->cancel();
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();
  const bool supervisorMode = !supervisor.isEmpty();

  SplashStep("Connetto DB Account...", 10);
  QString accountsError;
  SetFixedConnection(d.FDConnACCOUNTDB, cfg, cfg.accountsDbPath());
  if (!d.FDConnACCOUNTDB.TryConnect(&accountsError))
    SplashText("Fallita connessione al DB Account: " + accountsError);

  if (supervisorMode) {
    const CommandLine cl = ParseCommandLine(StartupArgs);
    if (!cl.accountError.isEmpty()) {
      plat::ShowMessage(cl.accountError);
      return false;
    }
    if (cl.accountGiven) AccountUtente = cl.account;
  } else {
    try {
      if (!Login()) return false;
    } catch (const std::exception&) {
      // The start-up goes on with the account the dialog left behind.
    }
  }

  plat::DbQuery& acc = d.Q("SQLAccountsDB");
  try {
    acc.Close();
    CustomOpenQuery(acc);
  } catch (const DbError& e) {
    // Nothing can be checked without the accounts database.
    plat::ShowMessage("Fallita connessione al DB Account: " + (accountsError.isEmpty() ? e.text() : accountsError));
    return false;
  }
  if (AccountUtente < 1) {
    plat::ShowMessage("Account non valorizzato");
    return false;
  }
  if (!acc.Locate("COD_ACCOUNT", AccountUtente)) {
    plat::ShowMessage("Account non valido");
    return false;
  }
  if (acc.FieldByName("ATTIVO").asString() != "TRUE") {
    plat::ShowMessage("Account non ATTIVO");
    return false;
  }
  accountRow = readAccountRow(acc);
  lbServer->setText(LbServerText(accountRow.protocol, accountRow.mainServer, accountRow.storageServer));

  const QString supName = supervisorMode ? supervisorName(d, supervisor) : QString();
  MainMenuCaption = MainMenuCaptionFor(supervisorMode, supName, AccountUtente, accountRow.nomeBreve);
  setWindowTitle(MainMenuCaption);
  URL_Nome = accountRow.url;

  SetMainConnection(d.FDConnection, accountRow, cfg);
  if (const QString missing = MissingDatabaseMessage(d.FDConnection); !missing.isEmpty()) {
    plat::ShowMessage(missing);
    return false;
  }
  QString err;
  if (!d.FDConnection.TryConnect(&err)) {
    plat::ShowMessage("Fallita connessione  DB: \r\n" + err);
    return false;
  }
  return true;
}

void TfrmMainMenuSV::FormInitialization() {
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();

  AccountUtente = EffectiveAccount(cfg.devMarker(), AccountUtente);
  EnsureBrowserEmulation();

  CursorGuard cursor;
  SplashStep("Connetto DB Comuni...", 75);
  QString err;
  SetFixedConnection(d.FDConnectionCOMUNI, cfg, cfg.comuniDbPath());
  if (!d.FDConnectionCOMUNI.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionCOMUNI: " + err);

  fgDemoStation = false;
  bool hubsKnown = true;
  int hubs = 0;
  Guard([&] {
    hubs = int(getValueFieldsWhere("COUNT", "ID", "HARDWARE", " AND TIPO_HDW = :TIPO_HDW", {{"TIPO_HDW", "HUB"}}));
  }, "Errore ", [&] {
    // Without the count the account's own station cannot be ruled out.
    hubsKnown = false;
  });
  if (hubsKnown && UseDemoStation(hubs, ReadOption("StazioneDemo"))) {
    SetFixedConnection(d.FDConnectionDEMO, cfg, cfg.demoMainDbPath());
    if (!d.FDConnectionDEMO.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionDEMO: " + err);
    fgDemoStation = true;
  }

  SetStorageConnection(d.FDConnectionSTORAGE, accountRow, cfg, fgDemoStation);
  if (!d.FDConnectionSTORAGE.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionSTORAGE: " + err);

  UpdateAccountsDatabaseSchema();
  Guard([&] { UpdateDatabaseSchema(); });

  // Its queries run on this data module's main connection.
  if (MDBReport && MDBReport->data() != MDBData) delete MDBReport;
  if (!MDBReport) MDBReport = new TMDBReport(MDBData);

  SplashStep("Passo Account e Stili...", 80);
  StileIcone = StyleLetter(ReadOption("StileIcone"), OptionDefault("StileIcone").toString());
  StileIconeSEL = StyleLetter(ReadOption("StileIconeSEL"), OptionDefault("StileIconeSEL").toString());
  LoadIconPictures();

  // The municipalities are read by the windows that list them, the shared
  // lists at their first use.
  SplashStep("Apro Query...", 90);
  d.deferOpen(StartupQueries());

  SplashStep("Apro Main...", 100);
  if (frmSplashScreen) {
    frmSplashScreen->hide();
    delete frmSplashScreen;
  }

  const QVariant style = ReadOption("StileForm");
  if (!style.isNull() && style.toString() != "Onyx Blue") ApplyVisualStyle(style.toString());
}
