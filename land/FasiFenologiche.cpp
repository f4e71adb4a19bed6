#include "FasiFenologiche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "AtomicWork.h"
#include "CFP.h"
#include "Coltura.h"
#include "DBData.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLFill.h"
#include "ui_FasiFenologiche.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

namespace {

constexpr int kNomeMax = 128;
const QString kSaveQuestion = QStringLiteral("Vuoi SALVARE le Fasi Fenologiche Inserite/Modificate? ");

QString ddmm(const QDate& d) { return d.toString("dd/MM/yyyy").left(5); }

}  // namespace

// ---------------------------------------------------------------- rules

PhaseCalendar::PhaseCalendar(int y) : year(y) {
  for (PhasePanel& p : panels) {
    p.da = firstDay();
    p.a = lastDay();
  }
}

QDate PhaseDay(int year, const QString& text, bool isEnd) {
  const QString t = text.trimmed();
  if (t.size() != 5 || t[2] != '/') return {};
  bool okD = false, okM = false;
  const int d = t.left(2).toInt(&okD), m = t.mid(3, 2).toInt(&okM);
  if (!okD || !okM) return {};
  if (d == 29 && m == 2 && !QDate::isLeapYear(year)) return isEnd ? QDate(year, 2, 28) : QDate(year, 3, 1);
  const QDate r(year, m, d);
  return r.isValid() ? r : QDate();
}

PhaseCalendar CalendarFromRows(int year, const QList<PhaseRow>& rows) {
  PhaseCalendar c(year);
  for (int i = 0; i < rows.size() && i < kPhasePanels; ++i) {
    PhasePanel& p = c.panels[i];
    p.shown = true;
    p.nome = rows[i].nome;
    const QDate da = PhaseDay(year, rows[i].da, false), a = PhaseDay(year, rows[i].a, true);
    p.da = da.isValid() ? da : c.firstDay();
    p.a = a.isValid() ? a : c.lastDay();
  }
  return c;
}

EndChange ChangePhaseEnd(PhaseCalendar& c, int n, const QDate& newEnd) {
  if (n < 1 || n > kPhasePanels) return EndChange::OutsideYear;
  PhasePanel& p = c.panel(n);
  if (p.nome.trimmed().isEmpty()) return EndChange::NoDescription;
  if (!newEnd.isValid() || newEnd.year() != c.year) return EndChange::OutsideYear;
  if (newEnd <= p.da) return EndChange::BeforeStart;
  if (n < kPhasePanels) {
    const PhasePanel& next = c.panel(n + 1);
    if (next.shown && next.a != c.lastDay() && newEnd >= next.a) return EndChange::AfterNextEnd;
  }
  p.a = newEnd;
  if (newEnd == c.lastDay()) {
    // Phase n now closes the year: a later phase would overlap it.
    DeletePhasesAfter(c, n);
  } else if (n < kPhasePanels) {
    PhasePanel& next = c.panel(n + 1);
    next.shown = true;
    next.da = newEnd.addDays(1);
  }
  return EndChange::Accepted;
}

QString EndChangeMessage(EndChange result) {
  switch (result) {
    case EndChange::Accepted: return {};
    case EndChange::NoDescription: return "Non è Stata inserita NESSUNA DESCRIZIONE \r\nImpossibile proseguire.";
    case EndChange::BeforeStart:
      return "La data inserita è INFERIORE di \"DA DATA\" della Fase Corrente\r\nModifica non Possibile.";
    case EndChange::AfterNextEnd:
      return "La data inserita è SUPERIORE di \"A DATA\" della Fase Successiva\r\nModifica non Possibile.";
    case EndChange::OutsideYear:
      return "La data inserita non è dell'anno " + QString::number(QDate::currentDate().year()) +
             "\r\nModifica non Possibile.";
  }
  return {};
}

void DeletePhasesAfter(PhaseCalendar& c, int k) {
  if (k < 1 || k >= kPhasePanels) return;
  c.panel(k).a = c.lastDay();
  for (int j = k + 1; j <= kPhasePanels; ++j) {
    PhasePanel& p = c.panel(j);
    p.shown = false;
    p.da = c.firstDay();
    p.a = c.lastDay();
  }
}

QList<PhaseRow> PhaseRowsToSave(const PhaseCalendar& c) {
  QList<PhaseRow> rows;
  for (int k = 1; k <= kPhasePanels; ++k) {
    const PhasePanel& p = c.panel(k);
    if (p.shown) rows.append({k, p.nome.trimmed(), ddmm(p.da), ddmm(p.a)});
  }
  return rows;
}

QString InvalidPhaseRows(int tipoColtura, const QList<PhaseRow>& rows) {
  QString s;
  if (tipoColtura <= 0) s += "- Tipo Coltura\r\n";
  for (const PhaseRow& r : rows) {
    s += TooLongLine(r.nome, kNomeMax, "Fase " + QString::number(r.ordinamento));
    if (!PhaseDay(2020, r.da, false).isValid() || !PhaseDay(2020, r.a, true).isValid())
      s += "- Fase " + QString::number(r.ordinamento) + ": date non valide\r\n";
  }
  return s;
}

QList<PhaseRow> LoadPhaseRows(int tipoColtura) {
  QList<PhaseRow> rows;
  if (tipoColtura <= 0) return rows;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(
      "SELECT ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE FROM FASI_FENOLOGICHE"
      " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC ORDER BY ORDINAMENTO, ID");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("TC").setAsInteger(tipoColtura);
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    rows.append({q.Fields(0).asInteger(), q.Fields(1).asString(), q.Fields(2).asString(), q.Fields(3).asString()});
  // By the start read in the leap year 2020, as the shared list orders them;
  // sorted here so that one malformed day cannot make the whole read fail.
  std::stable_sort(rows.begin(), rows.end(), [](const PhaseRow& x, const PhaseRow& y) {
    const QDate a = PhaseDay(2020, x.da, false), b = PhaseDay(2020, y.da, false);
    if (a.isValid() != b.isValid()) return a.isValid();
    return a < b;
  });
  return rows;
}

QString SavePhaseRows(int tipoColtura, const QList<PhaseRow>& rows) {
  try {
    AtomicWork work;
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL("DELETE FROM FASI_FENOLOGICHE WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC");
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.ParamByName("TC").setAsInteger(tipoColtura);
    q.ExecSQL();
    q.setSQL(
        "INSERT INTO FASI_FENOLOGICHE (ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
        " VALUES (:ACCOUNT, :TC, :ORD, :NOME, :DA, :A)");
    for (const PhaseRow& r : rows) {
      q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
      q.ParamByName("TC").setAsInteger(tipoColtura);
      q.ParamByName("ORD").setAsInteger(r.ordinamento);
      q.ParamByName("NOME").setValue(r.nome.isEmpty() ? QVariant() : QVariant(r.nome));
      q.ParamByName("DA").setAsString(r.da);
      q.ParamByName("A").setAsString(r.a);
      q.ExecSQL();
    }
    work.commit();
  } catch (const DbError& e) {
    return e.text();
  }
  return {};
}

// ---------------------------------------------------------------- the window

TfrmFasiFenologiche::TfrmFasiFenologiche(QWidget* parent)
    : RecordEditor(parent), ui(new Ui::TfrmFasiFenologiche) {
  ui->setupUi(this);
  lbTitolo = ui->lbTitolo, cbTipoColtura = ui->cbTipoColtura, imgColtura = ui->imgColtura;
  cbCaricaImgComune = ui->cbCaricaImgComune, lbUltimoInsMod = ui->lbUltimoInsMod, btInsMod = ui->btInsMod;
  lbTitolo->installEventFilter(this);
  // The ten panels are alike: found by their numbered names.
  for (int i = 0; i < kPhasePanels; ++i) {
    const QString n = QString::number(i + 1);
    pnlF[i] = findChild<QFrame*>("pnlF" + n);
    eF[i] = findChild<QLineEdit*>("eF" + n);
    dtpDaDataF[i] = findChild<plat::DatePicker*>("dtpDaDataF" + n);
    dtpADataF[i] = findChild<plat::DatePicker*>("dtpADataF" + n);
    imgF[i] = findChild<QLabel*>("imgF" + n);
    btLoadImgF[i] = findChild<QPushButton*>("btLoadImgF" + n);
    btEliminaF[i] = i > 0 ? findChild<QPushButton*>("btEliminaF" + n) : nullptr;
  }

  for (int i = 0; i < kPhasePanels; ++i) {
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
  connect(eF[0], &QLineEdit::editingFinished, this, &TfrmFasiFenologiche::UpdateSalva);
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmFasiFenologiche::cbTipoColturaSelect);
  connect(btInsMod, &QPushButton::clicked, this, &TfrmFasiFenologiche::btInsModClick);
}

TfrmFasiFenologiche::~TfrmFasiFenologiche() = default;

void TfrmFasiFenologiche::FormShow() {
  Guard([&] {
    FillCB3Fields(cbTipoColtura, "TIPO_COLTURA", "ID", "NOME", "", "TRATTAMENTI = 'TRUE'", "");
  });
  cal_ = PhaseCalendar();
  const int id = idColturaSTR.trimmed().toInt();
  idColturaSTR.clear();
  SelectItemById(cbTipoColtura, frmSTATO == "MODIFICA" ? id : 0);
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
  cal_ = PhaseCalendar();
  Guard([&] {
    cal_ = CalendarFromRows(cal_.year, LoadPhaseRows(tipoColtura));
  });
  idColturaSTR = QString::number(tipoColtura);
  cal_.panel(1).shown = true;
}

void TfrmFasiFenologiche::ShowCalendar() {
  showingCalendar_ = true;
  for (int i = 0; i < kPhasePanels; ++i) {
    const PhasePanel& p = cal_.panels[i];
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
  btInsMod->setVisible(!idColturaSTR.isEmpty() && !eF[0]->text().trimmed().isEmpty());
}

void TfrmFasiFenologiche::cbTipoColturaSelect() {
  const QString chosen = cbTipoColtura->currentText();
  if (plat::MessageDlg(kSaveQuestion, plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes &&
      !idColturaSTR.isEmpty() && !SaveCalendar()) {
    // The calendar that could not be stored stays on screen.
    SelectItemById(cbTipoColtura, idColturaSTR.toInt());
    return;
  }
  const int id = ItemId(chosen);
  if (id > 0) {
    LoadCalendar(id);
    loadedItem_ = chosen;
    loadImgNAME(imgColtura, {}, idColturaSTR, "TC");
  } else {
    cal_ = PhaseCalendar();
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
  if (newEnd == cal_.panel(n).a) return;
  const EndChange r = ChangePhaseEnd(cal_, n, newEnd);
  // A refused date goes back to the one before the change.
  ShowCalendar();
  if (r != EndChange::Accepted) plat::ShowMessage(EndChangeMessage(r));
}

void TfrmFasiFenologiche::btEliminaClick(int k) {
  DeletePhasesAfter(cal_, k);
  ShowCalendar();
}

void TfrmFasiFenologiche::btLoadImgClick(int k) {
  if (idColturaSTR.isEmpty() || k < 1 || k > kPhasePanels) return;
  const QString file = plat::Msg().OpenFileDialog("Carica Immagine", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  GalleryChoiceFolder("FasiFenologiche"));
  if (file.isEmpty()) return;
  const QString prefix = "FF" + QString::number(k) + "_";
  StoreGalleryPicture(file, "FASI_FENOLOGICHE", prefix + idColturaSTR, "113x96");
  if (cbCaricaImgComune->isChecked()) {
    int common = 0;
    Guard([&] {
      common = CommonCropOf(idColturaSTR.toInt());
    });
    if (common > 0) StoreGalleryPicture(file, "FASI_FENOLOGICHE", prefix + QString::number(common), "113x96");
  }
  loadImgNAME(imgF[k - 1], {}, idColturaSTR, "FF" + QString::number(k));
}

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
  const QString error = SavePhaseRows(tipoColtura, rows);
  if (!error.isEmpty()) {
    plat::ShowMessage("Errore nell'Inserimento Fasi Fenologiche:\r\n" + error);
    return false;
  }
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
  if (plat::MessageDlg(kSaveQuestion, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  return SaveCalendar();
}

bool TfrmFasiFenologiche::CancelQuery() {
  AskAndSave();
  return true;
}

void TfrmFasiFenologiche::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange)
    FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
}

bool TfrmFasiFenologiche::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbTitolo && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    if (me->button() == Qt::RightButton && (me->modifiers() & all) == all && (me->buttons() & Qt::LeftButton))
      cbCaricaImgComune->setVisible(true);
  }
  return QDialog::eventFilter(watched, event);
}
