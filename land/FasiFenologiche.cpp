/*
 * Shows and edits one crop type's calendar, held in cal_ and drawn on ten panels. Names go into
 * cal_ as they are typed; end dates and deletions change it through the rule functions, and
 * ShowCalendar then redraws the panels. idColturaSTR tells whose calendar is on screen, and while
 * it is empty nothing can be saved. LoadCalendar sets cal_ together with read_, the stored rows
 * that a save checks against, and saved_, which unsaved() compares with. SaveCalendar checks,
 * writes and loads again.
 */
#include "FasiFenologiche.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "CFP.h"
#include "Coltura.h"
#include "DBData.h"
#include "LandWindowsData.h"
#include "RegistryEdit.h"
#include "RowCheck.h"
#include "ScreenFit.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_FasiFenologiche.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

namespace {

const QString kSaveQuestion = QStringLiteral("Vuoi SALVARE le Fasi Fenologiche Inserite/Modificate? ");

}  // namespace

// ---------------------------------------------------------------- the window

TfrmFasiFenologiche::TfrmFasiFenologiche(QWidget* parent)
    : RecordEditor(parent), ui(new Ui::TfrmFasiFenologiche) {
  ui->setupUi(this);
  lbTitolo = ui->lbTitolo, cbTipoColtura = ui->cbTipoColtura, imgColtura = ui->imgColtura;
  cbCaricaImgComune = ui->cbCaricaImgComune, lbUltimoInsMod = ui->lbUltimoInsMod, btInsMod = ui->btInsMod;
  lbTitolo->installEventFilter(this);
  // The ten panels are alike: found by their numbered names.
  for (int i = 0; i < kPhasePanels; ++i) {
    // Widget names and handler arguments count from 1, the arrays from 0: i = 2 finds pnlF3 and
    // calls the handlers with 3.
    const QString n = QString::number(i + 1);
    pnlF[i] = findChild<QFrame*>("pnlF" + n);
    eF[i] = findChild<QLineEdit*>("eF" + n);
    dtpDaDataF[i] = findChild<plat::DatePicker*>("dtpDaDataF" + n);
    dtpADataF[i] = findChild<plat::DatePicker*>("dtpADataF" + n);
    imgF[i] = findChild<QLabel*>("imgF" + n);
    btLoadImgF[i] = findChild<QPushButton*>("btLoadImgF" + n);
    // The first phase has no delete button; the null entry is tested before it is connected.
    btEliminaF[i] = i > 0 ? findChild<QPushButton*>("btEliminaF" + n) : nullptr;
    // Text set by ShowCalendar comes from cal_ already and is not written back. The first name
    // also decides whether the save button shows.
    connect(eF[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
      if (showingCalendar_) return;
      cal_.panels[i].nome = t;
      if (i == 0) UpdateSalva();
    });
    connect(dtpADataF[i], &plat::DatePicker::closeUp, this, [this, i] { dtpADataCloseUp(i + 1); });
    connect(dtpADataF[i], &QDateEdit::editingFinished, this, [this, i] { dtpADataCloseUp(i + 1); });
    connect(btLoadImgF[i], &QPushButton::clicked, this, [this, i] { btLoadImgClick(i + 1); });
    if (btEliminaF[i]) connect(btEliminaF[i], &QPushButton::clicked, this, [this, i] { btEliminaClick(i + 1); });
  }
  // Phases and buttons shown as the calendar fills keep their places while hidden.
  QList<QWidget*> later = {cbCaricaImgComune, btInsMod};
  for (QFrame* p : pnlF) later << p;
  plat::KeepPlaces(later);
  connect(eF[0], &QLineEdit::editingFinished, this, &TfrmFasiFenologiche::UpdateSalva);
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmFasiFenologiche::cbTipoColturaSelect);
  connect(btInsMod, &QPushButton::clicked, this, &TfrmFasiFenologiche::btInsModClick);
}

TfrmFasiFenologiche::~TfrmFasiFenologiche() = default;

void TfrmFasiFenologiche::FormShow() {
  Guard([&] {
    // Only crop types marked for treatments are offered.
    FillCB3Fields(cbTipoColtura, "TIPO_COLTURA", "ID", "NOME", "", "TRATTAMENTI = 'TRUE'", "");
  });
  // Room for what a save writes in the label, so that the window does not
  // grow when it is written: a crop's name as long as its combo shows one;
  // a longer one ends in "…", whole in the label's tip.
  const QFontMetrics fm = lbUltimoInsMod->fontMetrics();
  int room = fm.horizontalAdvance(lbUltimoInsMod->text());
  for (int i = 0; i < cbTipoColtura->count(); ++i)
    for (const char* done : {"Ultima MOD: ", "Ultimo INS: "})
      room = std::max(room, fm.horizontalAdvance(done + cbTipoColtura->itemText(i)));
  const int most = fm.horizontalAdvance("Ultima MOD: ") + plat::kComboShortChars * fm.horizontalAdvance(QLatin1Char('X'));
  // Short names reserve just the width they need; the cap stops one very long name from widening
  // the window.
  lbUltimoInsMod->setMinimumWidth(std::min(room, most));
  cal_ = PhaseCalendar();
  const int id = idColturaSTR.trimmed().toInt();
  // The caller's id is taken and the member emptied, so that no calendar counts as loaded unless
  // LoadCalendar below sets it again.
  idColturaSTR.clear();
  SelectItemById(cbTipoColtura, frmSTATO == "MODIFICA" ? id : 0);
  // A crop type that is not among the combo's items cannot be selected, and its calendar is then
  // not loaded.
  if (frmSTATO == "MODIFICA" && cbTipoColtura->currentIndex() >= 0) {
    LoadCalendar(id);
    loadedItem_ = cbTipoColtura->currentText();
    loadImgNAME(imgColtura, {}, idColturaSTR, "TC");
  }
  if (FormSize == Qt::WindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
  ShowCalendar();
  UpdateSalva();
}

void TfrmFasiFenologiche::LoadCalendar(int tipoColtura) {
  // Emptied before the read, so that a failed one does not leave the previous crop type's phases
  // on screen.
  cal_ = PhaseCalendar();
  read_.clear();
  Guard([&] {
    // Stored phases have only day and month; the year is that of the blank calendar, the current
    // one.
    cal_ = CalendarFromRows(cal_.year, LoadPhaseRows(tipoColtura, &read_));
  });
  idColturaSTR = QString::number(tipoColtura);
  // A crop type without phases still gets its first panel, where the calendar is begun.
  cal_.panel(1).shown = true;
  // Taken after panel 1 is shown. Earlier, the row of that panel would be missing here, and an
  // untouched empty calendar would count as changed.
  saved_ = PhaseRowsToSave(cal_);
}

// Compares the rows a save would write, not a changed flag: a name typed and then put back leaves
// nothing to save.
bool TfrmFasiFenologiche::unsaved() const { return !idColturaSTR.isEmpty() && PhaseRowsToSave(cal_) != saved_; }

void TfrmFasiFenologiche::ShowCalendar() {
  showingCalendar_ = true;
  for (int i = 0; i < kPhasePanels; ++i) {
    const PhasePanel& p = cal_.panels[i];
    // Setting an equal text would still move the cursor to the end while the person types.
    if (eF[i]->text() != p.nome) eF[i]->setText(p.nome);
    {
      const QSignalBlocker b1(dtpDaDataF[i]), b2(dtpADataF[i]);
      dtpDaDataF[i]->setDate(p.da);
      dtpADataF[i]->setDate(p.a);
    }
    if (p.shown && !idColturaSTR.isEmpty())
      loadImgNAME(imgF[i], {}, idColturaSTR, "FF" + QString::number(i + 1));
    else
      imgF[i]->clear();
    pnlF[i]->setVisible(p.shown);
  }
  showingCalendar_ = false;
}

void TfrmFasiFenologiche::UpdateSalva() {
  // A name of spaces alone does not count.
  btInsMod->setVisible(!idColturaSTR.isEmpty() && !eF[0]->text().trimmed().isEmpty());
}

void TfrmFasiFenologiche::cbTipoColturaSelect() {
  // Answering No drops the changes and goes on to the chosen crop type; Yes goes on only if the
  // save succeeds.
  const QString chosen = cbTipoColtura->currentText();
  // Only a calendar changed since it was loaded or saved has something to save.
  if (unsaved() && plat::MessageDlg(kSaveQuestion, plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes &&
      !SaveCalendar()) {
    // The calendar that could not be stored stays on screen.
    SelectItemById(cbTipoColtura, idColturaSTR.toInt());
    return;
  }
  const int id = ItemId(chosen);
  if (id > 0) {
    LoadCalendar(id);
    // Set after the save above, whose messages name the old crop type through loadedItem_ while
    // the combo already shows the new one.
    loadedItem_ = chosen;
    loadImgNAME(imgColtura, {}, idColturaSTR, "TC");
  } else {
    cal_ = PhaseCalendar();
    // With no id, unsaved() is false and the save button stays hidden.
    idColturaSTR.clear();
    loadedItem_.clear();
    imgColtura->clear();
  }
  ShowCalendar();
  UpdateSalva();
}

void TfrmFasiFenologiche::dtpADataCloseUp(int n) {
  if (showingCalendar_ || n < 1 || n > kPhasePanels) return;
  const QDate newEnd = dtpADataF[n - 1]->date();
  // One change can arrive twice, from closeUp and then from editingFinished. By the second call
  // cal_ holds the accepted date, or the picker is back on the old one, so nothing is done or
  // reported again.
  if (newEnd == cal_.panel(n).a) return;
  const EndChange r = ChangePhaseEnd(cal_, n, newEnd);
  // A refused date goes back to the one before the change.
  ShowCalendar();
  // Told after the redraw, so the old date is already back behind the message.
  if (r != EndChange::Accepted) plat::ShowMessage(EndChangeMessage(r));
}

void TfrmFasiFenologiche::btEliminaClick(int k) {
  // Only cal_ changes here; the stored rows of the dropped phases are deleted by the next save.
  DeletePhasesAfter(cal_, k);
  ShowCalendar();
}

void TfrmFasiFenologiche::btLoadImgClick(int k) {
  if (idColturaSTR.isEmpty() || k < 1 || k > kPhasePanels) return;
  const QString file = plat::Msg().OpenFileDialog("Carica Immagine", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  GalleryChoiceFolder("FasiFenologiche"));
  if (file.isEmpty()) return;
  // The picture's name joins panel and crop type: panel 3 of crop type 12 gives "FF3_12".
  const QString prefix = "FF" + QString::number(k) + "_";
  // Stored at once, without waiting for the calendar to be saved.
  StoreGalleryPicture(file, "FASI_FENOLOGICHE", prefix + idColturaSTR, "113x96");
  if (cbCaricaImgComune->isChecked()) {
    // Stays 0 when the lookup fails, and then no common picture is written.
    int common = 0;
    Guard([&] {
      common = CommonCropOf(idColturaSTR.toInt());
    });
    if (common > 0) StoreGalleryPicture(file, "FASI_FENOLOGICHE", prefix + QString::number(common), "113x96");
  }
  loadImgNAME(imgF[k - 1], {}, idColturaSTR, "FF" + QString::number(k));
}

// Every false return leaves cal_ as the person edited it, to be corrected or saved again.
bool TfrmFasiFenologiche::SaveCalendar() {
  const int tipoColtura = idColturaSTR.toInt();
  if (tipoColtura <= 0) {
    plat::ShowMessage("Nessun Tipo Coltura scelto.\r\nImpossibile salvare le Fasi Fenologiche.");
    return false;
  }
  const QList<PhaseRow> rows = PhaseRowsToSave(cal_);
  const QString invalid = InvalidPhaseRows(tipoColtura, rows);
  if (!invalid.isEmpty()) {
    ShowInvalidValues(invalid);
    return false;
  }
  QString error;
  // Failures come in two ways: a thrown RowChanged when another user changed the phases, a
  // returned text for a database error.
  try {
    error = SavePhaseRows(tipoColtura, read_, rows);
  } catch (const plat::RowChanged& e) {
    // Another user's calendar stays; choosing the crop type again reads it.
    plat::ShowMessage(e.text());
    return false;
  }
  if (!error.isEmpty()) {
    plat::ShowMessage("Errore nell'Inserimento Fasi Fenologiche:\r\n" + error);
    return false;
  }
  // The calendar as now stored, with the identifiers of the phases added.
  LoadCalendar(tipoColtura);
  // LoadCalendar has renewed read_ and saved_ as well: a second save is checked against the rows
  // just written, and unsaved() is false again.
  ShowCalendar();
  // frmSTATO chooses only the wording here; the rows were written the same way in both cases.
  if (frmSTATO == "MODIFICA") {
    plat::ShowMessage("MODIFICATO FF " + loadedItem_ + "\r\n" + "Modifica Concluso");
    lbUltimoInsMod->setText("Ultima MOD: " + loadedItem_);
  } else {
    plat::ShowMessage("INSERITA FF " + loadedItem_ + "\r\n" + "Inserimento Concluso");
    lbUltimoInsMod->setText("Ultimo INS: " + loadedItem_);
  }
  return true;
}

void TfrmFasiFenologiche::btInsModClick() { SaveCalendar(); }

bool TfrmFasiFenologiche::AskAndSave() {
  // False stands both for No and for a save that was refused or failed.
  if (plat::MessageDlg(kSaveQuestion, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  return SaveCalendar();
}

bool TfrmFasiFenologiche::CancelQuery() {
  if (unsaved()) AskAndSave();
  // The question concerns the save alone; closing goes ahead whatever the answer.
  return true;
}

void TfrmFasiFenologiche::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // FormShow reads FormSize to open maximized again. Any state without the maximized flag is kept
  // as normal.
  if (e->type() == QEvent::WindowStateChange)
    FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
}

bool TfrmFasiFenologiche::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbTitolo && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    // Shows the common-picture box when the right button is released on the title with Shift, Alt
    // and Ctrl held and the left button still down. buttons() no longer includes the button just
    // released, so the left one is tested there.
    if (me->button() == Qt::RightButton && (me->modifiers() & all) == all && (me->buttons() & Qt::LeftButton))
      cbCaricaImgComune->setVisible(true);
  }
  return QDialog::eventFilter(watched, event);
}
