#include "OreOperatore.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QTimer>

#include "AccountSql.h"
#include "CFP.h"
#include "Options.h"
#include "CFPText.h"
#include "DBData.h"
#include "LandLists.h"
#include "LegibleItems.h"
#include "Messages.h"
#include "OreData.h"
#include "OreRules.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_OreOperatore.h"

using plat::DbQuery;

namespace {

enum Col { cChi, cData, cTipo, cOreGG, cCheck, cIn, cOut, cIn2, cOut2, cIn3, cOut3, cCosto, cRetri, cPersone, cOreTot };
const QStringList kCaptions = {"Operatore", "Data", "Tipo", "ORE GG", "Check", "IN", "OUT", "IN 2",
                               "OUT 2", "IN 3", "OUT 3", "Costo gg", "Retr. gg", "N.Persone", "Ore Tot"};
const QStringList kTimeEdits = {"eIN", "eOUT", "eIN2", "eOUT2", "eINMattSTD", "eOUTMattSDR", "eINPomSTD", "eOUTPomSDR"};
const QStringList kOrigins = {" Tutti", " UF  Da Ufficio", " UX  Corretta da Uff.", " AP  Da APP",
                              " MA  Manuale da APP", " XXX  Mancante"};

QList<int> CheckedIds(const plat::CheckListBox* clb) {
  QList<int> ids;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) ids << clb->itemText(i).section('-', 0, 0).trimmed().toInt();
  return ids;
}

QString IdList(const QList<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return s.join(',');
}

void CheckFromIds(plat::CheckListBox* clb, const QString& ids) {
  QList<int> want;
  for (const QString& s : ids.split(',', Qt::SkipEmptyParts)) want << s.trimmed().toInt();
  for (int i = 0; i < clb->count(); ++i)
    clb->setChecked(i, want.contains(clb->itemText(i).section('-', 0, 0).trimmed().toInt()));
}

QString TimeText(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString("hh:mm"); }

// A title click orders by the value behind the cell (dates, times, amounts,
// counts), not by the text shown; an empty value comes first.
constexpr int kSortRole = Qt::UserRole + 1;
// On the first cell of a list row: its index in rows_, which sorting does not change.
constexpr int kRowRole = Qt::UserRole + 2;

class ValueItem : public QTableWidgetItem {
 public:
  ValueItem(const QString& text, const QVariant& key) : QTableWidgetItem(text) { setData(kSortRole, key); }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
      return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    const QPartialOrdering c = QVariant::compare(a, b);
    if (c == QPartialOrdering::Unordered) return text() < other.text();
    return c == QPartialOrdering::Less;
  }
};

QVariant TimeKey(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toTime()); }
QVariant NumberKey(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); }
// "h:mm" of all persons may pass 24 hours ("120:00").
QVariant AllMinutesKey(const QString& t) {
  bool okH = false, okM = false;
  const int h = t.section(':', 0, 0).toInt(&okH), m = t.section(':', 1, 1).toInt(&okM);
  return okH && okM ? QVariant(h * 60 + m) : QVariant();
}

void SelectData(QComboBox* cb, const QVariant& id) {
  cb->setCurrentIndex(id.isNull() ? -1 : cb->findData(id.toInt()));
}

}  // namespace

TfrmOreOperatore::TfrmOreOperatore(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmOreOperatore) {
  ui->setupUi(this);
  setObjectName("frmOreOperatore");
  ui->eRaggruppa->setVisible(false);
  ui->dbg->setColumnCount(kCaptions.size());
  ui->dbg->setHorizontalHeaderLabels(kCaptions);
  ui->dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->dbg->setSelectionMode(QAbstractItemView::SingleSelection);
  plat::MakeLegible(ui->dbg);
  ui->dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbg->setColumnHidden(cIn3, true);
  ui->dbg->setColumnHidden(cOut3, true);
  ui->dbg->setColumnHidden(cCheck, true);
  ui->dbg->horizontalHeader()->setSectionsClickable(true);
  KeepGridColumnsFitted(ui->dbg);
  for (int m = 1; m <= 12; ++m) ui->cbMese->addItem(QStringLiteral("%1").arg(m, 2, 10, QChar('0')));
  ui->cbTipoOre->addItems({"Tutte", "LAV", "FER", "CAS", "MAL"});
  ui->cbOrigine->addItems(kOrigins);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  connect(ui->cbOperatore, &QComboBox::activated, this, [this] { ChooseOperatore(); });
  connect(ui->cbTipoLavo, &QComboBox::activated, this, [this] { ChooseTipoLavo(); });
  connect(ui->cbAziendaDove, &QComboBox::activated, this, [this] { ChooseAziendaDove(); });
  connect(ui->clbLuoghi, &plat::CheckListBox::clickCheck, this, [this](int i) { PlaceTicked(i); });
  connect(ui->clbPoderi, &plat::CheckListBox::clickCheck, this, [this] { FillPlots(); });
  auto tickAll = [](plat::CheckListBox* clb, bool on) {
    for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, on);
  };
  connect(ui->btPoderiT, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbPoderi, true); FillPlots(); });
  connect(ui->btPoderiN, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbPoderi, false); FillPlots(); });
  connect(ui->btAppezzaT, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbAppezza, true); });
  connect(ui->btAppezzaN, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbAppezza, false); });
  connect(ui->btInserisci, &QPushButton::clicked, this, [this] { InsMod("Inserisci"); });
  connect(ui->btModifica, &QPushButton::clicked, this, [this] {
    if (plat::MessageDlg("Vuoi MODIFICARE il record selezionato", plat::MsgType::Confirmation, plat::mbYesNo) ==
        plat::mbYes)
      InsMod("Modifica");
  });
  connect(ui->btCancella, &QPushButton::clicked, this, [this] { Cancella(); });
  connect(ui->btClear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(ui->btVediStandard, &QPushButton::clicked, this, [this] { ShowStandard(!ui->eINMattSTD->isVisible()); });
  connect(ui->btCopiaStd, &QPushButton::clicked, this, [this] { CopiaOreStandard(); });
  connect(ui->btGiornoMeno, &QPushButton::clicked, this, [this] { MoveDay(-1); });
  connect(ui->btGiornoPiu, &QPushButton::clicked, this, [this] { MoveDay(1); });
  connect(ui->dtpData, &QDateEdit::dateChanged, this, [this] { DayLabels(); });
  connect(ui->btDettagli, &QPushButton::clicked, this, [this] { SetDettagli(!fgVisualizzaDett); });
  connect(ui->seNPersone, &QSpinBox::valueChanged, this, [this] { Paint(); });
  connect(ui->seMinori, &QSpinBox::valueChanged, this, [this] { Paint(); });
  connect(ui->seMaggiori, &QSpinBox::valueChanged, this, [this] { Paint(); });
  auto refilter = [this] {
    if (filling_ || !prepared_) return;
    FiltraGrid();
    AggiornaDatiDaGrid();
  };
  connect(ui->dtpDa, &QDateEdit::dateChanged, this, refilter);
  connect(ui->dtpA, &QDateEdit::dateChanged, this, refilter);
  connect(ui->cbTutti, &QCheckBox::toggled, this, refilter);
  connect(ui->cbOrigine, &QComboBox::activated, this, refilter);
  connect(ui->cbTipoOre, &QComboBox::activated, this, [=, this] {
    ui->lbOreMeseAll->setText(ore::HourKindTotalCaption(ui->cbTipoOre->currentText()));
    refilter();
  });
  connect(ui->cbMese, &QComboBox::activated, this, [this](int i) { SetMonth(i + 1); });
  // Keys, clicks and any other move of the current row load that row: MODIFICA acts on the row shown.
  connect(ui->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            if (!filling_ && !listing_ && now.isValid() && now.row() != before.row()) AggiornaDatiDaGrid();
          });
  connect(ui->dbg, &QTableWidget::cellClicked, this, [this] { AggiornaDatiDaGrid(); });
  connect(ui->dbg, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { CorreggiOra(r, c); });
  connect(ui->dbg->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
}

TfrmOreOperatore::~TfrmOreOperatore() = default;

QString TfrmOreOperatore::raggruppa() const { return ui->eRaggruppa->text(); }
void TfrmOreOperatore::setRaggruppa(const QString& code) { ui->eRaggruppa->setText(code); }

void TfrmOreOperatore::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!prepared_) Prepare();
}

QString TfrmOreOperatore::loadStd(int i) const {
  const QString v = ReadOption(ore::kStdOptions[i]).toString();
  return v.isEmpty() ? OptionDefault(ore::kStdOptions[i]).toString() : v;
}

void TfrmOreOperatore::Prepare() {
  filling_ = true;
  const bool terz = contractors();
  QString tipi = "SELECT a.ID, a.NOME FROM TIPOLAVO a WHERE a.ACCOUNT = :ACCOUNT";
  if (terz) tipi += " AND NOT (a.ID = 950 OR a.ID = 951 OR a.ID = 952 OR a.ID = 101 OR a.ID = 105 OR a.ID = 120)";
  // The empty item stands for no record: its data is null, not an id.
  const IdComboItems items{.blankData = QVariant()};
  FillIdCombo(ui->cbTipoLavo, tipi + " ORDER BY a.NOME", {}, items);
  FillIdCombo(ui->cbOperatore,
              terz ? "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = "
                     "'TERZISTA' ORDER BY NOME_BREVE"
                   : "SELECT ID, TRIM(COALESCE(NOME, '') || ' ' || COALESCE(COGNOME, '')) FROM "
                     "OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY 2",
              {}, items);
  FillIdCombo(ui->cbAziendaDove,
              "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND "
              "(TIPO_AZIENDA IS NULL OR TIPO_AZIENDA <> 'TERZISTA') ORDER BY NOME_BREVE",
              {}, items);
  ui->lbOperatore->setText(terz ? "AZIENDA TERZISTA" : "OPERATORE");
  ui->lbCostoH->setText(terz ? "Prz Ha" : "Costo h");
  ui->lbRetriH->setText(terz ? "Prz Ora" : "Retri h");
  ui->cbTutti->setText(terz ? "Tutti i Terzisti" : "Tutti gli Operatori");
  ui->dbg->horizontalHeaderItem(cChi)->setText(terz ? "Terzista" : "Operatore");
  ui->lbDipendente->setVisible(!terz);
  ui->cbTipoOre->setVisible(!terz);
  const QDate today = QDate::currentDate();
  ui->dtpData->setDate(today);
  ui->dtpDa->setDate(QDate(today.year(), today.month(), 1));
  ui->dtpA->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
  ui->cbMese->setCurrentIndex(today.month() - 1);
  for (int i = 0; i < 6; ++i) std_[i] = loadStd(i);
  ShowStandard(false);
  ui->clbLuoghi->clear();
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  SetDettagli(false);
  DayLabels();
  filling_ = false;
  prepared_ = true;
}

void TfrmOreOperatore::ChooseOperatore() {
  const QVariant id = ui->cbOperatore->currentData();
  operatoreID = id.isNull() ? QString() : id.toString();
  filling_ = true;
  if (operatoreID.isEmpty()) {
    ui->cbTutti->setChecked(true);
    ui->cbAziendaDove->setCurrentIndex(0);
    if (!contractors()) {
      ui->eCostoH->clear();
      ui->eRetriH->clear();
    }
    aziendaCheEsegueID.clear();
    ui->eAzCheEsegue->clear();
    ui->clbLuoghi->clear();
    ui->clbPoderi->clear();
    ui->clbAppezza->clear();
  } else if (!contractors()) {
    ui->cbTutti->setChecked(false);
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
                    "SELECT o.COSTO_ORA, o.RETRIBUZIONE_ORA, o.AZIENDA, z.NOME_BREVE FROM OPERATORI o LEFT JOIN AZIENDA z "
                    "ON z.ID = o.AZIENDA AND z.ACCOUNT = o.ACCOUNT WHERE o.ACCOUNT = :ACCOUNT AND o.ID = :ID",
                    {{"ID", operatoreID.toInt()}});
    q.Open();
    if (!q.Eof()) {
      ui->eCostoH->setText(q.Fields(0).isNull() ? QString() : ftos(q.Fields(0).asFloat()));
      ui->eRetriH->setText(q.Fields(1).isNull() ? QString() : ftos(q.Fields(1).asFloat()));
      aziendaCheEsegueID = q.Fields(2).isNull() ? QString() : q.Fields(2).asString();
      ui->eAzCheEsegue->setText(q.Fields(3).asString());
    }
  } else {
    ui->cbTutti->setChecked(false);
    aziendaCheEsegueID = operatoreID;
    ui->eAzCheEsegue->setText(ui->cbOperatore->currentText());
  }
  filling_ = false;
  calcola();
  FiltraGrid();
}

void TfrmOreOperatore::ChooseTipoLavo() {
  const QVariant id = ui->cbTipoLavo->currentData();
  tipoLavoID = id.isNull() ? QString() : id.toString();
  if (contractors()) {
    ui->eCostoH->clear();
    ui->eRetriH->clear();
    if (!tipoLavoID.isEmpty()) {
      DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
      accsql::Prepare(q, "SELECT PREZZO_HA, PREZZO_ORA FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                      {{"ID", tipoLavoID.toInt()}});
      q.Open();
      if (!q.Eof()) {
        ui->eCostoH->setText(QLocale(QLocale::Italian).toString(q.Fields(0).asFloat()));
        ui->eRetriH->setText(QLocale(QLocale::Italian).toString(q.Fields(1).asFloat()));
      }
    }
    calcola();
  }
}

void TfrmOreOperatore::ChooseAziendaDove() {
  const QVariant id = ui->cbAziendaDove->currentData();
  aziendaDoveID = id.isNull() ? QString() : id.toString();
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  ui->clbLuoghi->clear();
  if (!aziendaDoveID.isEmpty()) FillListBoxItems(ui->clbLuoghi, "LUOGO", aziendaDoveID, QString(), "NO CHECK", QString());
}

void TfrmOreOperatore::PlaceTicked(int index) {
  // One place only.
  if (index >= 0 && ui->clbLuoghi->Checked(index))
    for (int i = 0; i < ui->clbLuoghi->count(); ++i)
      if (i != index) ui->clbLuoghi->setChecked(i, false);
  ui->clbAppezza->clear();
  ui->clbPoderi->clear();
  const QList<int> places = CheckedIds(ui->clbLuoghi);
  if (places.isEmpty()) return;
  FillListBoxItems(ui->clbPoderi, "PODERE", aziendaDoveID, IdList(places), QString(), QString());
  FillPlots();
}

void TfrmOreOperatore::FillPlots() {
  ui->clbAppezza->clear();
  const QList<int> estates = CheckedIds(ui->clbPoderi);
  if (estates.isEmpty()) return;
  FillListBoxItems(ui->clbAppezza, "APPEZZAMENTO", aziendaDoveID, IdList(estates), QString(), QString());
}

bool TfrmOreOperatore::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // The window's keys, before any control.
    if (t == "+" || t == "-" || t == "*" || t == "/") {
      if (t == "+") MoveDay(1);
      else if (t == "-") MoveDay(-1);
      else if (t == "*") InsMod("Inserisci");
      else CopiaOreStandard();
      return true;
    }
    if (k->key() == Qt::Key_Delete && (o == ui->dbg || o == ui->dbg->viewport())) {
      Cancella();
      return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && kTimeEdits.contains(edit->objectName())) return formatDigit(edit, k);
  } else if (e->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && kTimeEdits.contains(edit->objectName())) editExit(edit);
  }
  return QDialog::eventFilter(o, e);
}

bool TfrmOreOperatore::formatDigit(QLineEdit* edit, QKeyEvent* k) {
  if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
    return true;
  }
  const QString t = k->text();
  QChar ch = k->key() == Qt::Key_Backspace ? QChar('\b') : (t.isEmpty() ? QChar() : t.at(0));
  if (ch.isNull()) return true;
  const bool all = !edit->text().isEmpty() && edit->selectedText() == edit->text();
  const ore::KeyResult r = ore::TypeTimeKey(edit->text(), all, ch);
  edit->setText(r.text);
  if (r.moveNext) focusNextPrevChild(true);
  return true;
}

void TfrmOreOperatore::editExit(QLineEdit* edit) {
  if (edit->objectName().endsWith("STD") || edit->objectName().endsWith("SDR"))
    LeaveStandard(edit);
  else
    LeaveTime(edit);
}

void TfrmOreOperatore::LeaveTime(QLineEdit* edit) {
  const bool second = edit->objectName().endsWith('2');
  QLineEdit* in = second ? ui->eIN2 : ui->eIN;
  QLineEdit* out = second ? ui->eOUT2 : ui->eOUT;
  QLineEdit* hours = second ? ui->eOre2 : ui->eOre;
  const ore::PairResult r = ore::LeavePairTime(in->text(), out->text(), edit == in);
  in->setText(r.in);
  out->setText(r.out);
  hours->setText(r.hours);
  if (!r.message.isEmpty()) plat::ShowMessage(r.message);
  if (r.refocus) QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
  calcola();
}

void TfrmOreOperatore::calcola() {
  const ore::DayTotal d = ore::DayTotalOf(ui->eOre->text(), ui->eOre2->text());
  ui->eOreTotGG->setText(d.text);
  ui->lbValori->setText(d.ok ? ore::DayValuesLine(!contractors(), ui->eCostoH->text(), ui->eRetriH->text(), d.minutes)
                             : QString(ore::kDayTooLong));
}

void TfrmOreOperatore::DayLabels() {
  const QLocale it(QLocale::Italian);
  const QDate d = ui->dtpData->date();
  ui->lbGiorno->setText(it.dayName(d.dayOfWeek()).toUpper());
  ui->lbMeseAnno->setText(it.monthName(d.month()).toUpper() + "  " + QString::number(d.year()));
}

void TfrmOreOperatore::MoveDay(int days) { ui->dtpData->setDate(ui->dtpData->date().addDays(days)); }

void TfrmOreOperatore::SetMonth(int month) {
  const int y = QDate::currentDate().year();
  filling_ = true;
  ui->dtpDa->setDate(QDate(y, month, 1));
  ui->dtpA->setDate(QDate(y, month, QDate(y, month, 1).daysInMonth()));
  filling_ = false;
  FiltraGrid();
  AggiornaDatiDaGrid();
}

void TfrmOreOperatore::Clear() {
  for (QLineEdit* e : {ui->eIN, ui->eOUT, ui->eOre, ui->eIN2, ui->eOUT2, ui->eOre2, ui->eOreTotGG}) e->clear();
  ui->lbValori->clear();
}

void TfrmOreOperatore::CopiaOreStandard() {
  const QString missing = ore::StandardMissing(!operatoreID.isEmpty(), !tipoLavoID.isEmpty(), !aziendaDoveID.isEmpty(),
                                               ui->clbAppezza->checkedCount() > 0);
  if (!missing.isEmpty()) {
    plat::ShowMessage(missing);
    return;
  }
  ui->eIN->setText(std_[0]);
  ui->eOUT->setText(std_[1]);
  ui->eOre->setText(std_[2]);
  ui->eIN2->setText(std_[3]);
  ui->eOUT2->setText(std_[4]);
  ui->eOre2->setText(std_[5]);
  calcola();
}

void TfrmOreOperatore::InsMod(const QString& action) {
  const bool modify = action == "Modifica";
  const int id = modify ? currentId() : 0;
  if (modify && !id) return;
  ore::HoursEntry e;
  e.contractors = contractors();
  e.chi = operatoreID.toInt();
  e.tipoLavo = tipoLavoID.toInt();
  e.aziendaCheEsegue = aziendaCheEsegueID.toInt();
  e.aziendaDove = aziendaDoveID.toInt();
  e.day = ui->dtpData->date();
  e.in = ui->eIN->text();
  e.out = ui->eOUT->text();
  e.in2 = ui->eIN2->text();
  e.out2 = ui->eOUT2->text();
  e.persons = ui->seNPersone->value();
  e.rate1 = ui->eCostoH->text();
  e.rate2 = ui->eRetriH->text();
  e.raggruppa = ui->eRaggruppa->text();
  e.luoghi = CheckedIds(ui->clbLuoghi);
  e.poderi = CheckedIds(ui->clbPoderi);
  e.appezzamenti = CheckedIds(ui->clbAppezza);
  const QString msg = ore::SaveHours(e, id);
  if (!msg.isEmpty()) {
    plat::ShowMessage(msg);
    return;
  }
  if (ui->cbAutoClear->isChecked()) Clear();
  if (ui->cbAutoInc->isChecked()) MoveDay(1);
  FiltraGrid();
  listing_ = true;
  // After a modify the same record stays current, wherever the order puts it.
  if (modify)
    for (int r = 0; r < ui->dbg->rowCount(); ++r)
      if (const QVariantMap* m = rowAt(r); m && m->value("ID").toInt() == id) ui->dbg->selectRow(r);
  listing_ = false;
  ui->eIN->setFocus();
  DayLabels();
}

int TfrmOreOperatore::currentId() const {
  const QVariantMap* m = rowAt(ui->dbg->currentRow());
  return m ? m->value("ID").toInt() : 0;
}

const QVariantMap* TfrmOreOperatore::rowAt(int viewRow) const {
  const QTableWidgetItem* it = viewRow >= 0 ? ui->dbg->item(viewRow, cChi) : nullptr;
  const int i = it ? it->data(kRowRole).toInt() : -1;
  return i >= 0 && i < rows_.size() ? &rows_[i] : nullptr;
}

void TfrmOreOperatore::SortBy(int col) {
  if (col < 0 || col >= ui->dbg->columnCount()) return;
  sortDesc_ = col == sortCol_ && !sortDesc_;
  sortCol_ = col;
  const Qt::SortOrder order = sortDesc_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  ui->dbg->horizontalHeader()->setSortIndicatorShown(true);
  ui->dbg->horizontalHeader()->setSortIndicator(col, order);
  listing_ = true;
  ui->dbg->sortItems(col, order);
  listing_ = false;
}

void TfrmOreOperatore::FiltraGrid() {
  const bool terz = contractors();
  ore::HoursFilter f;
  f.contractors = terz;
  f.chi = !ui->cbTutti->isChecked() && !operatoreID.isEmpty() ? operatoreID.toInt() : 0;
  f.from = ui->dtpDa->date();
  f.to = ui->dtpA->date();
  f.kind = terz ? QString() : ui->cbTipoOre->currentText();
  const int origin = ui->cbOrigine->currentIndex();
  if (origin > 0) f.origin = kOrigins[origin].trimmed().section(' ', 0, 0);
  rows_ = ore::LoadHoursList(f);
  const QLocale it(QLocale::Italian);
  // Refilling moves the current row by itself; the panel is reloaded only where asked.
  listing_ = true;
  ui->dbg->setRowCount(rows_.size());
  {
  // A signal per cell would cost more than the cells: the view is told once, below.
  const QSignalBlocker quiet(ui->dbg->model());
  for (int r = 0; r < rows_.size(); ++r) {
    const QVariantMap& m = rows_[r];
    const QDate d = m.value("DATA").toDate();
    const QVariant money1 = m.value("COSTO_GG"), money2 = m.value("RETRIBUZIONE_GG");
    const QString allTot = m.value("ORE_GIORNO_ALL_TOT_S").toString();
    const QVariantList keys = {m.value("NOME_OPE"), d, terz ? QString("LAV") : ore::HourKind(m.value("TIPOLAVO").toInt()),
                               TimeKey(m.value("ORE_GIORNO_TOT")), m.value("NOTE"), TimeKey(m.value("ORA_IN")),
                               TimeKey(m.value("ORA_OUT")), TimeKey(m.value("ORA_IN2")), TimeKey(m.value("ORA_OUT2")),
                               TimeKey(m.value("ORA_IN3")), TimeKey(m.value("ORA_OUT3")), NumberKey(money1),
                               NumberKey(money2), NumberKey(m.value("OPERATORI")), AllMinutesKey(allTot)};
    const QStringList cells = {m.value("NOME_OPE").toString(),
                               it.dayName(d.dayOfWeek(), QLocale::ShortFormat) + " " + QString::number(d.day()) + " " +
                                   it.monthName(d.month()),
                               terz ? QString("LAV") : ore::HourKind(m.value("TIPOLAVO").toInt()),
                               TimeText(m.value("ORE_GIORNO_TOT")), m.value("NOTE").toString(),
                               TimeText(m.value("ORA_IN")), TimeText(m.value("ORA_OUT")), TimeText(m.value("ORA_IN2")),
                               TimeText(m.value("ORA_OUT2")), TimeText(m.value("ORA_IN3")),
                               TimeText(m.value("ORA_OUT3")),
                               money1.isNull() ? QString() : ftos(money1.toDouble()),
                               money2.isNull() ? QString() : ftos(money2.toDouble()),
                               m.value("OPERATORI").toString(), allTot};
    for (int c = 0; c < cells.size(); ++c) ui->dbg->setItem(r, c, new ValueItem(cells[c], keys[c]));
    ui->dbg->item(r, cChi)->setData(kRowRole, r);
  }
  Paint();
  }
  FitGridColumns(ui->dbg);
  ui->dbg->viewport()->update();
  // A list filled again keeps the order last chosen by a title click.
  if (sortCol_ >= 0) ui->dbg->sortItems(sortCol_, sortDesc_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  listing_ = false;
  calcolaTotMese();
}

void TfrmOreOperatore::Paint() {
  QHash<QString, QBrush> brushes;
  const QSignalBlocker quiet(ui->dbg->model());
  for (int r = 0; r < ui->dbg->rowCount(); ++r) {
    const QVariantMap* row = rowAt(r);
    if (!row) continue;
    const QVariantMap& m = *row;
    for (int c = 0; c < ui->dbg->columnCount(); ++c) {
      QTableWidgetItem* it = ui->dbg->item(r, c);
      if (!it) continue;
      QString colour;
      if (!fgVisualizzaDett) {
        colour = "white";
      } else {
        if (c == cCheck || c == cOreGG) colour = ore::NoteColor(m.value("NOTE").toString());
        if (c == cOreGG && !m.value("ORE_GIORNO_TOT").isNull()) {
          const QString mark =
              ore::OreGGColor(m.value("ORE_GIORNO_TOT").toTime(), ui->seMinori->value(), ui->seMaggiori->value());
          if (!mark.isEmpty()) colour = mark;
        }
        if (c == cTipo) colour = ore::HourKindColor(it->text());
      }
      it->setData(Qt::UserRole, colour);
      auto brush = brushes.constFind(colour);
      if (brush == brushes.cend()) brush = brushes.insert(colour, colour.isEmpty() ? QBrush() : QBrush(QColor(colour)));
      it->setForeground(*brush);
    }
  }
  ui->dbg->viewport()->update();
}

void TfrmOreOperatore::calcolaTotMese() {
  const bool oneChi = !ui->cbTutti->isChecked() && !operatoreID.isEmpty();
  const ore::HoursTotals t =
      ore::LoadHoursTotals(contractors(), oneChi ? operatoreID.toInt() : 0, ui->dtpDa->date(), ui->dtpA->date(),
                           contractors() ? QString() : ui->cbTipoOre->currentText());
  ui->eOreMeseAll->setText(ore::TotalHoursText(t.minutes));
  ui->eHaCostoTotMeseAll->setText(ftos(t.first));
  ui->eOraRetriTotMeseAll->setText(ftos(t.second));
}

void TfrmOreOperatore::AggiornaDatiDaGrid() {
  filling_ = true;
  if (rows_.isEmpty()) {
    ui->cbOperatore->setCurrentIndex(0);
    operatoreID.clear();
    tipoLavoID.clear();
    aziendaCheEsegueID.clear();
    aziendaDoveID.clear();
    ui->cbTipoLavo->setCurrentIndex(0);
    ui->cbAziendaDove->setCurrentIndex(0);
    ui->eCostoH->clear();
    ui->eRetriH->clear();
    ui->eAzCheEsegue->clear();
    ui->eRaggruppa->clear();
    ui->clbLuoghi->clear();
    ui->clbPoderi->clear();
    ui->clbAppezza->clear();
    ui->dtpData->setDate(ui->dtpDa->date());
    Clear();
    filling_ = false;
    return;
  }
  if (ui->dbg->currentRow() < 0) ui->dbg->setCurrentCell(0, 0);
  const QVariantMap* row = rowAt(ui->dbg->currentRow());
  if (!row) {
    filling_ = false;
    return;
  }
  const QVariantMap m = *row;
  operatoreID = m.value("CHI").toString();
  SelectData(ui->cbOperatore, m.value("CHI"));
  auto money = [](const QVariant& v) { return v.isNull() ? QString() : QLocale(QLocale::Italian).toString(v.toDouble()); };
  ui->eCostoH->setText(money(m.value("COSTO_ORA")));
  ui->eRetriH->setText(money(m.value("RETRIBUZIONE_ORA")));
  aziendaCheEsegueID = m.value("AZIENDA_CHE_ESEGUE").toString();
  ui->eAzCheEsegue->setText(m.value("AZ_CHE_NOME_BREVE").toString());
  ui->eRaggruppa->setText(m.value("GRUPPO").toString());
  ui->seNPersone->setValue(qMax(1, m.value("OPERATORI").toInt()));
  SelectData(ui->cbAziendaDove, m.value("AZIENDA"));
  ChooseAziendaDove();
  tipoLavoID = m.value("TIPOLAVO").toString();
  SelectData(ui->cbTipoLavo, m.value("TIPOLAVO"));
  CheckFromIds(ui->clbLuoghi, m.value("LUOGHI_IDS").toString());
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  if (!CheckedIds(ui->clbLuoghi).isEmpty())
    FillListBoxItems(ui->clbPoderi, "PODERE", aziendaDoveID, IdList(CheckedIds(ui->clbLuoghi)), QString(), QString());
  CheckFromIds(ui->clbPoderi, m.value("PODERI_IDS").toString());
  FillPlots();
  CheckFromIds(ui->clbAppezza, m.value("APPEZZAMENTI_IDS").toString());
  ui->dtpData->setDate(m.value("DATA").toDate());
  ui->eIN->setText(TimeText(m.value("ORA_IN")));
  ui->eOUT->setText(TimeText(m.value("ORA_OUT")));
  ui->eIN2->setText(TimeText(m.value("ORA_IN2")));
  ui->eOUT2->setText(TimeText(m.value("ORA_OUT2")));
  ui->eOre->setText(ore::PairHours(ui->eIN->text(), ui->eOUT->text()));
  ui->eOre2->setText(ore::PairHours(ui->eIN2->text(), ui->eOUT2->text()));
  DayLabels();
  calcola();
  filling_ = false;
}

void TfrmOreOperatore::CorreggiOra(int row, int col) {
  if (col != cIn && col != cOut && col != cIn2 && col != cOut2) return;
  if (!rowAt(row)) return;
  ui->dbg->setCurrentCell(row, col);
  QString v = ui->dbg->item(row, col) ? ui->dbg->item(row, col)->text() : QString();
  if (!plat::Msg().InputQuery("Modifica ORE", "Inserisci il nuovo Orario \r\n(es. 08.30 o 18:45)", v)) return;
  v = v.replace('.', ':').left(5);
  if (!ore::EntryValid(v) || (v.size() == 2 && v.contains(':'))) {
    plat::ShowMessage("Valore non Valido " + v);
    return;
  }
  AggiornaDatiDaGrid();
  QLineEdit* edit = col == cIn ? ui->eIN : col == cOut ? ui->eOUT : col == cIn2 ? ui->eIN2 : ui->eOUT2;
  const QString old = edit->text();
  edit->setText(v);
  const bool second = col == cIn2 || col == cOut2;
  QLineEdit* in = second ? ui->eIN2 : ui->eIN;
  QLineEdit* out = second ? ui->eOUT2 : ui->eOUT;
  const ore::PairResult r = ore::LeavePairTime(in->text(), out->text(), edit == in);
  if (!r.message.isEmpty() || r.refocus || (edit == in ? r.in : r.out).isEmpty()) {
    if (!r.message.isEmpty()) plat::ShowMessage(r.message);
    edit->setText(old);
    return;
  }
  in->setText(r.in);
  out->setText(r.out);
  (second ? ui->eOre2 : ui->eOre)->setText(r.hours);
  calcola();
  InsMod("Modifica");
}

void TfrmOreOperatore::Cancella() {
  const int id = currentId();
  if (!id) return;
  if (plat::MessageDlg("Vuoi ELIMINARE il record selezionato", plat::MsgType::Confirmation, plat::mbYesNo) !=
      plat::mbYes)
    return;
  ore::DeleteHours(contractors(), id);
  FiltraGrid();
  AggiornaDatiDaGrid();
  DayLabels();
}

void TfrmOreOperatore::SetDettagli(bool on) {
  fgVisualizzaDett = on;
  ui->dbg->setColumnHidden(cCheck, !on);
  if (on) ui->dbg->setColumnWidth(cCheck, 50);
  ui->lbMinori->setVisible(on);
  ui->seMinori->setVisible(on);
  ui->lbMaggiori->setVisible(on);
  ui->seMaggiori->setVisible(on);
  ui->cbOrigine->setVisible(on);
  ui->btDettagli->setText(on ? "-  DETTAGLI" : "+  DETTAGLI");
  Paint();
}

bool TfrmOreOperatore::SetStandard(int i, const QString& text) {
  if (i < 0 || i > 5) return false;
  const QString t = ore::CompleteTimeText(text);
  if (!ore::EntryValid(t)) return false;
  std_[i] = t;
  // The hours of the changed half follow its times.
  const int half = i < 3 ? 0 : 3;
  const QString h = ore::PairHours(std_[half], std_[half + 1]);
  if (!h.isEmpty() && i != half + 2) std_[half + 2] = h;
  for (int k = 0; k < 6; ++k) MCFP->SetOptionToDatabase(ore::kStdOptions[k], std_[k]);
  return true;
}

void TfrmOreOperatore::ShowStandard(bool on) {
  QLineEdit* edits[6] = {ui->eINMattSTD, ui->eOUTMattSDR, ui->eOreMatSTD, ui->eINPomSTD, ui->eOUTPomSDR, ui->eOrePomSTD};
  for (int i = 0; i < 6; ++i) {
    edits[i]->setText(std_[i]);
    edits[i]->setVisible(on);
  }
  ui->btVediStandard->setText(on ? "Nascondi Standard" : "Vedi Standard");
}

void TfrmOreOperatore::LeaveStandard(QLineEdit* edit) {
  QLineEdit* edits[6] = {ui->eINMattSTD, ui->eOUTMattSDR, ui->eOreMatSTD, ui->eINPomSTD, ui->eOUTPomSDR, ui->eOrePomSTD};
  for (int i = 0; i < 6; ++i) {
    if (edits[i] != edit) continue;
    const int half = i < 3 ? 0 : 3;
    const QString t = ore::CompleteTimeText(edit->text());
    const QString in = i == half ? t : std_[half], out = i == half ? std_[half + 1] : t;
    if (ore::EntryValid(t) && ore::ParseTime(out) < ore::ParseTime(in)) {
      plat::ShowMessage("Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA");
    } else if (t != std_[i]) {
      SetStandard(i, t);
    }
    break;
  }
  for (int i = 0; i < 6; ++i) edits[i]->setText(std_[i]);
}
