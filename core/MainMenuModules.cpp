// The main window's column of module icons, what a click on each opens and
// refreshes, the protected human-resources icon, the help menu and the
// report templates' shortcut.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <exception>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "Guard.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "Options.h"
#include "Report.h"
#include "Storage.h"
#include "Styles.h"
#include "WebLookups.h"
#include "Widgets.h"

namespace {

// The tag does double duty: it identifies the icon and is the number in its picture's file name.
// The window is the class name handed to OpenModule.
struct ModuleIcon {
  int tag;
  const char* hint;
  const char* window;
};

// The order here is the order of the icons from top to bottom. Tags must be unique, because the
// lookup stops at the first match, and 102 must stay, because LoadIconPictures uses its icon
// without a null check.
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

// The pointer leads into the static table, so it stays valid for the whole run; an unknown tag
// gives null.
const ModuleIcon* moduleOf(int tag) {
  for (const ModuleIcon& m : kModules)
    if (m.tag == tag) return &m;
  return nullptr;
}

// A null object or one without the property gives 0, which is no module's tag.
int tagOf(const QObject* o) { return o ? o->property("tag").toInt() : 0; }

// The name and style are joined with an underscore: "118" with style "A" gives "118_A.png" in the
// icon folder.
QString iconPath(const QString& name, const QString& style) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + name + "_" + style + ".png");
}

void showPicture(plat::ImageBox* box, const QString& path) {
  box->loadFromFile(path);
  // The program's palette: the box hears of a new style only later.
  box->setImage(ReadableInLight(box->image(), QApplication::palette(box).color(QPalette::Window)));
  // Keeps the path readable from the box, whose image may by now be a recoloured one.
  box->setProperty("pictureFile", path);
}

}  // namespace

// An unknown tag gives an empty name, which imgModClick takes as nothing to open.
QString ModuleWindowOf(int tag) {
  const ModuleIcon* m = moduleOf(tag);
  return m ? QString::fromLatin1(m->window) : QString();
}

QString ModuleHintOf(int tag) {
  const ModuleIcon* m = moduleOf(tag);
  // Hints are read as UTF-8 because they hold accented letters, as in "Contabilità"; the window
  // names are plain ASCII.
  return m ? QString::fromUtf8(m->hint) : QString();
}

QString IconPicturePath(int number, const QString& style) { return iconPath(QString::number(number), style); }

void TfrmMainMenuSV::buildModuleIcons(QWidget* central) {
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
    // The icon's mouse and tooltip events are watched from the main window and dealt with in
    // moduleIconEvent.
    img->installEventFilter(this);
    grid->addWidget(img, row, 0);
    // Equal stretch shares the panel's height evenly among the rows.
    grid->setRowStretch(row, 1);
    moduleIcons.append(img);
    ++row;
  }
  GridPanel1->installEventFilter(this);
}

void TfrmMainMenuSV::buildHelpMenu() {
  pmHelp = new QMenu(this);
  pmHelp->setObjectName("pmHelp");
  // A placeholder until pmHelpPopup writes the real address.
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
  // The address is read anew at each opening, so a changed network shows without a restart.
  connect(pmHelp, &QMenu::aboutToShow, this, &TfrmMainMenuSV::pmHelpPopup);
  // One handler serves the four entries; the action is captured by value, so each connection keeps
  // its own.
  for (QAction* a : {miAnyDesk, miSupremo, miTVQ09, miTVQ15})
    connect(a, &QAction::triggered, this, [this, a] { miAssistenzaClick(a); });
  connect(MANUALESOLVARTA1, &QAction::triggered, this, &TfrmMainMenuSV::MANUALESOLVARTA1Click);
}

// Icon 200 stands outside the table and the moduleIcons list, so it is answered separately; any
// other unknown number gives null.
plat::ImageBox* TfrmMainMenuSV::imgMod(int number) const {
  for (plat::ImageBox* img : moduleIcons)
    if (tagOf(img) == number) return img;
  return number == 200 ? imgMod200 : nullptr;
}

// True means the event is used up here; false lets it go on to the widget. Enter and Leave change
// the picture but still pass on.
bool TfrmMainMenuSV::moduleIconEvent(QObject* watched, QEvent* e) {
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
        // Shows the hint for one second; returning true keeps Qt from showing its own tooltip as
        // well.
        QToolTip::showText(he->globalPos(), icon->toolTip(), icon, {}, 1000);
        return true;
      }
      // Taking the press keeps it from travelling on to the panel behind the icon.
      case QEvent::MouseButtonPress:
        return true;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Icon 200 gets every release and tests the button itself. A module opens only on a left
        // release still inside its icon, so dragging off before letting go cancels the click.
        if (icon == imgMod200)
          imgMod200MouseUp(me->button(), me->globalPosition().toPoint());
        else if (me->button() == Qt::LeftButton && icon->rect().contains(me->position().toPoint()))
          imgModClick(tagOf(icon));
        return true;
      }
      default:
        break;
    }
    return false;
  }
  // Reached only for clicks on the panel itself, such as the empty cell of a hidden icon.
  if (watched == GridPanel1) {
    if (e->type() == QEvent::MouseButtonPress) return true;
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      GridPanel1MouseUp(me->button(), me->modifiers());
      return true;
    }
  }
  return false;
}

// Any state but "ON" brings back the normal style; the picture is read from its file at each
// change.
void TfrmMainMenuSV::ShowSEL(plat::ImageBox* icon, const QString& state) {
  if (!icon) return;
  showPicture(icon, IconPicturePath(tagOf(icon), state == "ON" ? StileIconeSEL : StileIcone));
}

// Runs again after the settings change, so it must stay repeatable: it replaces pictures and
// creates no widgets.
void TfrmMainMenuSV::LoadIconPictures() {
  for (plat::ImageBox* img : moduleIcons) showPicture(img, IconPicturePath(tagOf(img), StileIcone));
  showPicture(imgMod200, IconPicturePath(200, StileIcone));
  for (plat::ImageBox* img : {imgPersonalizzaStampe, Image9, Image11, Image12})
    showPicture(img, iconPath("Stampa", StileIcone));
  // The home panels' own icons: refresh, scroll, the charts' animation.
  for (plat::ImageBox* img : {imgRefreshLavo, imgRefreshTRAPP}) showPicture(img, iconPath("118", StileIcone));
  showPicture(imgAttivaAnimazione, iconPath("ANIM", StileIcone));
  // These boxes are looked up by object name; one that isn't found is skipped.
  for (const char* up : {"Image7", "Image14", "Image16"})
    if (auto* img = findChild<plat::ImageBox*>(up)) showPicture(img, iconPath("SU", StileIcone));
  for (const char* down : {"Image13", "Image15", "Image17"})
    if (auto* img = findChild<plat::ImageBox*>(down)) showPicture(img, iconPath("GIU", StileIcone));
  // Without an open main database the option can't be read, so its default decides.
  const QVariant visible = MDBData && MDBData->FDConnection.Connected() ? ReadOption("VisibleRisorseUmane")
                                                                        : OptionDefault("VisibleRisorseUmane");
  // Anything but exactly "ON" hides the icon; the module then opens through the password in
  // GridPanel1MouseUp.
  imgMod(102)->setVisible(visible.toString() == "ON");
}

void TfrmMainMenuSV::imgModClick(int tag) {
  const QString window = ModuleWindowOf(tag);
  if (window.isEmpty()) return;
  // A return inside the lambda would leave only the lambda, so this flag carries the refusal out
  // and prevents the refreshes below.
  bool disponibile = true;
  Guard([&] {
    if (!OpenModule(window, this)) {
      plat::ShowMessage("Funzione non ancora disponibile");
      disponibile = false;
    }
  });
  if (!disponibile) return;
  // Only these modules touch the home window afterwards: four renew the deadlines, 104 the
  // treatment alerts, and 112 reloads everything that depends on the settings.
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

// The two styles must be read before LoadIconPictures, which builds the file names from them.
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
  // With the option "ON", any click on the panel brings the icon back and no password is asked.
  if (visible.toString() == "ON") {
    imgMod(102)->setVisible(true);
    return;
  }
  // Wants the left button with exactly Ctrl+Alt: adding Shift fails the test, while the keypad
  // flag is masked out and makes no difference.
  if (button != Qt::LeftButton || (modifiers & ~Qt::KeypadModifier) != (Qt::ControlModifier | Qt::AltModifier)) return;
  QString typed;
  if (!plat::InputQuery("Password di Accesso", "Digitare la Password di Accesso ", typed)) return;
  const QVariant pwd = ReadOption("PWDRisorseUmane");
  // With no stored password there is nothing to compare, so the module stays closed without a
  // message.
  if (pwd.isNull()) return;
  if (typed != pwd.toString()) {
    plat::ShowMessage("Password Errata");
    return;
  }
  // Opens the module but leaves the icon hidden, so the next entry asks for the password again.
  Guard([&] {
    if (!OpenModule(ModuleWindowOf(102), this)) plat::ShowMessage("Funzione non ancora disponibile");
  });
}

void TfrmMainMenuSV::imgMod200MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
  if (button != Qt::LeftButton) return;
  (void)globalPos;
  // The menu is anchored to the icon, wherever on it the button was released.
  plat::PopupAt(pmHelp, imgMod200);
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

// Shared by the four assistance entries: it starts nothing and names the chosen program from the
// entry's text.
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
  // The working directory is remembered here and set back at the end, whether a template was
  // edited or the choice was cancelled, so relative paths elsewhere keep their meaning.
  const QString workDir = QDir::currentPath();
  const QString folder = QFileInfo(plat::ResolveReportPath("Reports")).absoluteFilePath();
  const QString file = plat::Msg().OpenFileDialog("PERSONALIZZA STAMPE", "Report (*.rtm)", folder);
  // An empty name means the file choice was cancelled.
  if (!file.isEmpty() && MDBReport) {
    // A broken template is said, and opens all the same to be mended.
    MDBReport->LoadDesignerTemplate(file);
    MDBReport->ppDesigner.ShowModal(this);
  }
  QDir::setCurrent(workDir);
}
