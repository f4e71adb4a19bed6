#include "MainQDC.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "Storage.h"
#include "Widgets.h"
#include "ui_MainQDC.h"

using plat::ImageBox;

const char* const kAvvisoModelli =
    "Per applicare le modifiche che hai Fatto al \r\nMODELLO DI TRATTAMENTO anche ai Trattamenti \r\n"
    "Programmati GIA' CREATI, premi il pulsante APPLICA A TP";

QString RegisterIconPath(const QString& code, const QString& style) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + code + "_" + style + ".png");
}

namespace {

void showIcon(ImageBox* img, const QString& style) {
  const QString path = RegisterIconPath(img->property("iconCode").toString(), style);
  img->loadFromFile(path);
  img->setProperty("pictureFile", path);
}

}  // namespace

TfrmMainQDC::TfrmMainQDC(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmMainQDC>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  pmStampaTratta = new QMenu(this);
  pmStampaTratta->setObjectName("pmStampaTratta");
  pmUtilityTR = new QMenu(this);
  pmUtilityTR->setObjectName("pmUtilityTR");
  tmrAlertBt = new QTimer(this);
  tmrAlertBt->setObjectName("tmrAlertBt");
  tmrAlertBt->setInterval(1000);
  connect(tmrAlertBt, &QTimer::timeout, this, &TfrmMainQDC::tmrAlertBtTimer);
  connect(ui->imgAlert, &ImageBox::clicked, this, &TfrmMainQDC::imgAlertClick);
  for (ImageBox* img : findChildren<ImageBox*>()) {
    if (img->property("iconCode").toString().isEmpty()) continue;
    hoverIcons_ << img;
    img->installEventFilter(this);
    showIcon(img, StileIcone);
  }
}

TfrmMainQDC::~TfrmMainQDC() = default;

void TfrmMainQDC::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TfrmMainQDC::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

void TfrmMainQDC::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

void TfrmMainQDC::FormShow() {
  TB = 291;
  HB = 60;
  TNB = 265;
  HNB = 86;
  modoBuffer = "TUTTI";
  oldDataMagRapido = QDate(2000, 1, 1);
  oldModelloMagRapido = -1;
  fgVerificaQDCAttiva = false;
  // The shared lists the tabs read; those of subsystems still to come are skipped.
  if (MDBData) {
    for (const char* name : {"SQLTipoColtura", "SQLMoviProd", "SQLTrattamenti_Program", "SQLTrattamenti",
                             "SQLFItofarmaci", "SQLFitoTC", "SQLTipoTratta", "SQLFertilizzanti",
                             "SQLLuoghiColtivati", "SQLDocumentiContabili"}) {
      if (!MDBData->hasQuery(name)) continue;
      try {
        CustomOpenQuery(MDBData->Q(name));
      } catch (const plat::DbError& err) {
        plat::ShowMessage("Errore " + err.text());
      }
    }
  }
  fginiFito = fginiFerti = fginiCarico = fginiTP = fginiPF = fginiTratta = fginiLC = fginiAC = false;
  // Export to an associated account is for supervisors only.
  ui->btEsportaFito->setVisible(!SupervisorID.isEmpty());
  ui->btEsportaTrattamento->setVisible(!SupervisorID.isEmpty());
  ui->pgQDC->setCurrentWidget(ui->tsTrattaApp);
}

void TfrmMainQDC::FormResize() { FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState; }

bool TfrmMainQDC::FormCloseQuery() {
  for (QStringList* l : {&TPListTP, &TPListOR, &TPListTRATTA, &TPListTRATTASINT, &slVerificaQDC, &slVerificaQDCInfo,
                         &slEvTrattamentoAPP, &slEvScaricoAPP})
    l->clear();
  tmrAlertBt->stop();
  return true;
}

void TfrmMainQDC::tmrAlertBtTimer() { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); }

void TfrmMainQDC::imgAlertClick() { plat::ShowMessage(kAvvisoModelli); }

void TfrmMainQDC::iconMouseUp(ImageBox* icon, Qt::MouseButton button, const QPoint& globalPos) {
  // Menus open on the left button only, up and to the left of the cursor.
  if (button != Qt::LeftButton) return;
  if (icon == ui->imgStampaTratta)
    popupMenu(pmStampaTratta, globalPos - QPoint(200, 200));
  else if (icon == ui->imgUtilityTR)
    popupMenu(pmUtilityTR, globalPos - QPoint(250, 250));
}

bool TfrmMainQDC::eventFilter(QObject* watched, QEvent* e) {
  auto* icon = qobject_cast<ImageBox*>(watched);
  if (icon && hoverIcons_.contains(icon)) {
    switch (e->type()) {
      case QEvent::Enter:
        showIcon(icon, StileIconeSEL);
        break;
      case QEvent::Leave:
        showIcon(icon, StileIcone);
        break;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (icon->rect().contains(me->position().toPoint()))
          iconMouseUp(icon, me->button(), me->globalPosition().toPoint());
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, e);
}
