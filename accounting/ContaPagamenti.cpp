// The tab "Pagamenti": payment terms built from shares and choices, stored,
// copied into the editor and deleted when nothing refers to them.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CFP.h"
#include "ContaData.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Guard.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "PagamentiRows.h"
#include "Scadenziario.h"
#include "ui_MainContabilita.h"

using plat::DbNavigator;

namespace {
// Index i means the same share here, in PAG_BOXES and in PAG_EDITS: 0 deposit, 1 on delivery, then
// 30, 60, 90 and 120 days. Changing the order in one place would store shares under the wrong
// term.
const char* const kPercCols[6] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
}

#define PAG_BOXES {ui->cbAcconto, ui->cbConsegna, ui->cb30, ui->cb60, ui->cb90, ui->cb120}
// The edit numbers run one step off the days: ePRata1 is the share on delivery and ePRata2 the one
// at 30 days.
#define PAG_EDITS {ui->ePRAcconto, ui->ePRata1, ui->ePRata2, ui->ePRata3, ui->ePRata4, ui->ePRata5}

// Returns the shares as typed, in the common order. Empty text is kept, because it means no share,
// which differs from zero.
conta::Edits TfrmMainContabilita::percEdits() const {
  conta::Edits e;
  const QLineEdit* edits[6] = PAG_EDITS;
  for (int i = 0; i < 6; ++i) e[i] = edits[i]->text();
  return e;
}

// Wires the tab once. Three hidden edits hold the description, the number of instalments and the
// end-of-month mark; labels mirror the first two through textChanged, so code elsewhere just sets
// the edits.
void TfrmMainContabilita::setupPagamenti() {
  ui->eDescrizione->hide();
  ui->eNRate->hide();
  ui->eFineMese->hide();
  // An empty description would leave a bare yellow patch on screen.
  connect(ui->eDescrizione, &QLineEdit::textChanged, this, [this](const QString& t) {
    ui->lbDescrizione->setText(t);
    ui->lbDescrizione->setVisible(!t.isEmpty());
  });
  // textChanged fires only on a change, so the starting state has to be applied by hand.
  ui->lbDescrizione->setVisible(!ui->eDescrizione->text().isEmpty());
  // The yellow does not follow the style, so neither may the text on it.
  ui->lbDescrizione->setStyleSheet("background-color: rgb(255,255,0); color: black;");
  connect(ui->eNRate, &QLineEdit::textChanged, this, [this](const QString& t) { ui->lbNRate->setText(t + " RATE"); });
  // clicked is emitted by the user's action but not by setChecked. AggiornaPagamento and
  // Button2Click can therefore set the radio buttons without a new description being built for
  // each.
  for (QRadioButton* rb : {ui->rbBonifico, ui->rbAssegno, ui->rbRicevuta, ui->rbContanti, ui->rbFineMese,
                           ui->rbDataFattura, ui->rbConsegna})
    connect(rb, &QRadioButton::clicked, this, [this] { CreaDescrizione(); });
  QCheckBox* boxes[6] = PAG_BOXES;
  QLineEdit* edits[6] = PAG_EDITS;
  for (int i = 0; i < 6; ++i) {
    QLineEdit* edit = edits[i];
    connect(boxes[i], &QCheckBox::clicked, this, [this, edit](bool on) {
      // The share is emptied before the recount, since calcolaPercRata also counts filled edits.
      // With three ticked and one removed, leftover text would keep the count at 3 instead of 2.
      if (!on) edit->clear();
      calcolaPercRata();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] { calcolaPercRata(); });
  }
  // Leaving the group of the shares checks their sum.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old && ui->GroupBox2->isAncestorOf(old) && !(now && ui->GroupBox2->isAncestorOf(now))) VerificaPercentuale();
  });
  connect(ui->btInserisciPagamento, &QPushButton::clicked, this, [this] { btInserisciPagamentoClick(); });
  connect(ui->Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(ui->cbImpostaPercManualmente, &QCheckBox::clicked, this, [this] { cbImpostaPercManualmenteClick(); });

  // Without the query the editor above still works, while the grid and the navigator stay
  // unconnected.
  if (!MDBData->hasQuery("SQLPagamenti")) return;
  plat::DbQuery& q = MDBData->Q("SQLPagamenti");
  pagamentirows::Own(q);
  ui->dbgPagamenti->setDataSource(&q);
  ui->dbgPagamenti->setColumns({"DESCRIZIONE", "NRATE", "PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG",
                                "PERC_90GG", "PERC_120GG", "FINE_MESE"},
                               {"Descrizione", "N Rate", "% Acc.", "% Cons.", "% 30 gg", "% 60 gg", "% 90 gg",
                                "% 120 gg", "Fine Mese"});
  for (const char* f : kPercCols) ui->dbgPagamenti->setDisplayFormat(f, "###.00");
  ui->dbgPagamenti->setColumnWidthOf(0, 380);
  // Cells cannot be edited in place; a double click copies the row into the editor instead.
  ui->dbgPagamenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(ui->dbgPagamenti, &QAbstractItemView::doubleClicked, this, [this] { AggiornaPagamento(); });
  ui->dbNavPagamenti->setDataSource(&q);
  ui->dbNavPagamenti->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                         DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbPost,
                                         DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The hook runs ahead of the navigator's own action and can cancel it. The handler below comes
  // after it, and commits a posted row.
  ui->dbNavPagamenti->setBeforeAction([this](DbNavigator::Btn b) { return dbNavPagamentiBeforeAction(b); });
  connect(ui->dbNavPagamenti, &DbNavigator::clicked, this, [](DbNavigator::Btn b) {
    if (b == DbNavigator::nbPost) CustomCommit(MDBData->Q("SQLPagamenti"));
  });
}

// Handles the delete button completely and returns false for it, so the navigator never deletes by
// itself. If the check for use fails with an error, the term is kept.
bool TfrmMainContabilita::dbNavPagamentiBeforeAction(int button) {
  if (button != DbNavigator::nbDelete) return true;
  plat::DbQuery& q = MDBData->Q("SQLPagamenti");
  if (!q.Active() || q.IsEmpty()) return false;
  // A term still chosen somewhere would leave documents without their term.
  bool usato = true;
  if (!Guard([&] { usato = conta::PagamentoUsato(q.FieldByName("ID").asInteger()); })) return false;
  if (usato) {
    plat::ShowMessage("ID movimentato.\r\nEliminazione Impossibile.");
    return false;
  }
  // The terms are their owner's to delete, once the navigator's question is answered yes.
  if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  pagamentirows::RemoveCurrent(q);
  q.Refresh();
  return false;
}

// Builds the description from payment type, shares and starting date. It does nothing while
// PuoiCreareDescrizione is off, which is how code that fills several widgets avoids descriptions
// made from half-set values. Bank transfer and delivery are the defaults when no other button is
// checked.
void TfrmMainContabilita::CreaDescrizione() {
  if (!PuoiCreareDescrizione) return;
  conta::TipoPag tipo = conta::TipoPag::Bonifico;
  if (ui->rbAssegno->isChecked()) tipo = conta::TipoPag::Assegno;
  if (ui->rbRicevuta->isChecked()) tipo = conta::TipoPag::Ricevuta;
  if (ui->rbContanti->isChecked()) tipo = conta::TipoPag::Contanti;
  conta::Base base = conta::Base::AllaConsegna;
  if (ui->rbFineMese->isChecked()) base = conta::Base::FineMese;
  if (ui->rbDataFattura->isChecked()) base = conta::Base::DataFattura;
  const conta::Descrizione d = conta::CreaDescrizione(tipo, percEdits(), base);
  // The builder may return another base than the one asked for. The radio button is then moved to
  // the invoice date, and since setChecked emits no clicked, this does not call the method again.
  if (d.base != base) ui->rbDataFattura->setChecked(true);
  ui->eFineMese->setText(d.fineMese);
  ui->eDescrizione->setText(d.testo);
}

// Counts the shares in use and splits the total equally among the ticked ones. A ticked row
// overwrites its share, whereas in manual mode the boxes are unticked, so typed values stay and
// only the count and the description change.
void TfrmMainContabilita::calcolaPercRata() {
  PuoiCreareDescrizione = false;
  QCheckBox* boxes[6] = PAG_BOXES;
  QLineEdit* edits[6] = PAG_EDITS;
  int n = 0;
  // A row counts once, whether ticked, filled or both. Deposit, 30 and 60 days ticked give 3, and
  // the three edits receive QuotaUguale(3).
  for (int i = 0; i < 6; ++i)
    if (boxes[i]->isChecked() || !edits[i]->text().isEmpty()) ++n;
  if (n > 0) {
    const QString q = conta::QuotaUguale(n);
    for (int i = 0; i < 6; ++i)
      if (boxes[i]->isChecked()) edits[i]->setText(q);
  }
  ui->eNRate->setText(QString::number(n));
  PuoiCreareDescrizione = true;
  // Runs after the flag is back on and the shares are final, otherwise the call would return at
  // once or describe old values.
  CreaDescrizione();
}

// An empty message means the shares are accepted. Used both on leaving the group and before
// storing, so a term cannot be stored past a failed check.
bool TfrmMainContabilita::VerificaPercentuale() {
  const QString msg = conta::VerificaPercentuale(percEdits());
  if (msg.isEmpty()) return true;
  plat::ShowMessage(msg);
  return false;
}

void TfrmMainContabilita::btInserisciPagamentoClick() {
  const QString missing = conta::PagamentoMancante(ui->eDescrizione->text(), ui->eNRate->text());
  // The shares are checked before the missing fields are reported, so the user sees one message at
  // a time.
  if (!VerificaPercentuale()) return;
  if (!missing.isEmpty()) {
    plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + missing, plat::MsgType::Error,
                     plat::mbOKCancel);
    return;
  }
  const QString des = ui->eDescrizione->text().trimmed();
  plat::DbQuery& q = MDBData->Q("SQLPagamenti");
  bool fatto = false;
  if (!Guard([&] {
    // The trimmed description identifies a term, so a second one with the same text is refused.
    // This return is not an error for Guard, hence the separate fatto flag.
    if (conta::ContaDescrizioniPagamento(des) > 0) {
      plat::ShowMessage("Tipo di pagamento già Esistente.");
      return;
    }
    CustomOpenQuery(q);
    const conta::Edits e = percEdits();
    q.Append();
    q.FieldByName("DESCRIZIONE").setValue(des);
    q.FieldByName("NRATE").setValue(ui->eNRate->text().toInt());
    q.FieldByName("FINE_MESE").setValue(ui->eFineMese->text());
    // An empty share is stored as a null of type double, not as zero, because AggiornaPagamento
    // ticks a box for every share that is not null. Filled ones go through fixed point and keep
    // four decimals, such as 33.3333.
    for (int i = 0; i < 6; ++i)
      q.FieldByName(kPercCols[i]).setValue(e[i].isEmpty() ? QVariant(QMetaType::fromType<double>())
                                                          : QVariant(scad::FromFixed4(scad::ToFixed4(stof(e[i])))));
    q.Post();
    fatto = true;
  }, "Errore ", [&] {
    // If an error strikes between Append and Post, the unfinished row is dropped so it does not
    // stay pending in the shared query.
    if (q.modified()) q.Cancel();
  }) || !fatto)
    return;
  if (CustomCommit(q)) q.Refresh();
}

// Switches between equal shares from the boxes and shares typed by hand. Either way the old values
// are wiped, and exactly one of the two sets of widgets is enabled. Setting them from code
// triggers no recalculation, so the count is cleared here too.
void TfrmMainContabilita::cbImpostaPercManualmenteClick() {
  const bool manual = ui->cbImpostaPercManualmente->isChecked();
  QCheckBox* boxes[6] = PAG_BOXES;
  QLineEdit* edits[6] = PAG_EDITS;
  for (int i = 0; i < 6; ++i) {
    boxes[i]->setChecked(false);
    boxes[i]->setEnabled(!manual);
    edits[i]->setEnabled(manual);
    edits[i]->clear();
  }
  ui->eNRate->clear();
}

void TfrmMainContabilita::Button2Click() {
  PuoiCreareDescrizione = false;
  ui->eDescrizione->clear();
  ui->rbBonifico->setChecked(true);
  ui->eNRate->clear();
  ui->cbImpostaPercManualmente->setChecked(false);
  // setChecked does not emit clicked, so the handler is called to clear the shares and enable the
  // boxes.
  cbImpostaPercManualmenteClick();
  // The hidden mark is set by hand to agree with the end-of-month button below, because
  // CreaDescrizione, which normally writes it, is switched off.
  ui->eFineMese->setText("S");
  ui->rbFineMese->setChecked(true);
  PuoiCreareDescrizione = true;
  ui->eDescrizione->clear();
}

// Copies the selected term into the editor. Type and base are read back from the description, and
// the flag stays off so the stored text is shown unchanged. Storing it again without altering the
// description is refused as a duplicate.
void TfrmMainContabilita::AggiornaPagamento() {
  plat::DbQuery& q = MDBData->Q("SQLPagamenti");
  if (!q.Active() || q.IsEmpty()) return;
  PuoiCreareDescrizione = false;
  const QString des = q.FieldByName("DESCRIZIONE").asString();
  ui->eDescrizione->setText(des);
  const conta::TermineLetto t = conta::LeggiDescrizione(des);
  switch (t.tipo) {
    case conta::TipoPag::Bonifico: ui->rbBonifico->setChecked(true); break;
    case conta::TipoPag::Assegno: ui->rbAssegno->setChecked(true); break;
    case conta::TipoPag::Ricevuta: ui->rbRicevuta->setChecked(true); break;
    case conta::TipoPag::Contanti: ui->rbContanti->setChecked(true); break;
  }
  switch (t.base) {
    case conta::Base::FineMese: ui->rbFineMese->setChecked(true); break;
    case conta::Base::DataFattura: ui->rbDataFattura->setChecked(true); break;
    case conta::Base::AllaConsegna: ui->rbConsegna->setChecked(true); break;
  }
  QCheckBox* boxes[6] = PAG_BOXES;
  QLineEdit* edits[6] = PAG_EDITS;
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    const plat::DbField f = q.FieldByName(kPercCols[i]);
    boxes[i]->setChecked(!f.isNull());
    // Single-precision shares read back as their four-decimal value.
    edits[i]->setText(f.isNull() ? QString() : ftos(scad::FromFixed4(scad::ToFixed4(f.asFloat()))));
    // The count comes from the shares present, not from the NRATE column: a term with only a
    // deposit and a 60-day share gives 2.
    if (!f.isNull()) ++n;
  }
  ui->eNRate->setText(QString::number(n));
  ui->eFineMese->setText(t.base == conta::Base::FineMese ? "S" : "N");
  PuoiCreareDescrizione = true;
}
