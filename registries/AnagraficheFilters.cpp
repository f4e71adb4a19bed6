// The registry hub's list filters, the operators' summary and the prints.
#include "Anagrafiche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

#include "AccountSql.h"
#include "AnagraficheData.h"
#include "AnagraficheHub.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "DocumentiSel.h"
#include "Messages.h"
#include "Modules.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_Anagrafiche.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

using hub::HasRows;
using hub::KeyOf;
using hub::Q;
using hub::SetFilterOn;

// ---------------------------------------------------------------- filters

anag::Stato TfrmAnagrafiche::statoOperatori() const {
  // Whatever is not one of the two narrower choices counts as all, including the case of no button
  // checked.
  if (ui->rbAttiveOPE->isChecked()) return anag::Stato::Attivi;
  if (ui->rbNONAttiveOPE->isChecked()) return anag::Stato::NonAttivi;
  return anag::Stato::Tutti;
}

anag::Stato TfrmAnagrafiche::statoAttrezzature() const {
  if (ui->rbAttiveATR->isChecked()) return anag::Stato::Attivi;
  if (ui->rbNonAttiveATR->isChecked()) return anag::Stato::NonAttivi;
  return anag::Stato::Tutti;
}

// The one source of the machines' criteria, used by both the grid filter and the equipment summary
// print, so that the two agree. Blanks around the combo texts are trimmed away.
QString TfrmAnagrafiche::filtroAttrezzature() const {
  return anag::AttrezzatureFilterText(KeyOf(ui->cbFilterByAziendaATR), ui->cbTipoATR->currentText().trimmed(),
                                      ui->cbTipoPossesso->currentText().trimmed(), statoAttrezzature());
}

// Called to set up the combos and connect each control to its filter. The lists get their sources
// and null keys before the signals are connected, so this preparation starts no filtering.
void TfrmAnagrafiche::setupFilters() {
  auto lookup = [](plat::DbLookupCombo* cb, const char* query, const char* field) {
    cb->setListSource(&Q(query));
    cb->setListField(field);
    // A null key makes KeyOf return nothing, which means no restriction.
    cb->setKeyValue(QVariant());
  };
  lookup(ui->cbFilterByAziendaOPE, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbStabilimento, "SQLLuogo", "NOME");
  lookup(ui->cbFilterByAziendaATR, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbFilterByAziendaHDW, "SQLAzienda", "NOME_BREVE");
  lookup(ui->cbAtr40, kSQLAtr40, "DESCRIZIONE");

  // busy_ is read when the signal arrives, not when it is connected. The reset methods raise it
  // while they change several controls, so that the list is not filtered once for each half-reset
  // state.
  auto ope = [this] {
    if (!busy_) FiltraOperatori();
  };
  connect(ui->cbFilterByAziendaOPE, &plat::DbLookupCombo::keyValueChanged, this, ope);
  connect(ui->cbStabilimento, &plat::DbLookupCombo::keyValueChanged, this, ope);
  connect(ui->cbTipoOPE, &QComboBox::currentTextChanged, this, ope);
  // Switching a radio button emits toggled twice, off for the old one and on for the new. Going
  // from rbTutteOPE to rbAttiveOPE therefore filters once, on the second signal.
  for (QRadioButton* rb : {ui->rbTutteOPE, ui->rbAttiveOPE, ui->rbNONAttiveOPE})
    connect(rb, &QRadioButton::toggled, this, [this, ope](bool on) {
      if (on) ope();
    });
  connect(ui->imgResetOPE, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetOPEClick);

  auto atr = [this] {
    if (!busy_) FiltraAttrezzature();
  };
  connect(ui->cbFilterByAziendaATR, &plat::DbLookupCombo::keyValueChanged, this, atr);
  connect(ui->cbTipoATR, &QComboBox::currentTextChanged, this, atr);
  connect(ui->cbTipoPossesso, &QComboBox::currentTextChanged, this, atr);
  for (QRadioButton* rb : {ui->rbTutteATR, ui->rbAttiveATR, ui->rbNonAttiveATR})
    connect(rb, &QRadioButton::toggled, this, [atr](bool on) {
      if (on) atr();
    });
  connect(ui->imgResetAtr, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetAtrClick);

  reg::ForceUpperCase(ui->eDescCliFor);
  ui->eDescCliFor->installEventFilter(this);
  // The filter is applied when editing ends, by Enter or by leaving the box, and not at each
  // letter. There is no busy_ test, as no reset here touches this box.
  connect(ui->eDescCliFor, &QLineEdit::editingFinished, this, &TfrmAnagrafiche::FiltraCliFor);

  connect(ui->cbTipoLav, &QComboBox::currentTextChanged, this, [this] {
    if (!busy_) FiltraTipoLavo();
  });
  connect(ui->imgResetLavo, &plat::ImageBox::clicked, this, &TfrmAnagrafiche::imgResetLavoClick);

  auto hdw = [this] {
    if (!busy_) FiltraHardware();
  };
  connect(ui->cbFilterByAziendaHDW, &plat::DbLookupCombo::keyValueChanged, this, hdw);
  connect(ui->cbLuogoHdw, &QComboBox::currentTextChanged, this, hdw);
  for (QRadioButton* rb : {ui->rbTuttiHDW, ui->rbAttiviHDW, ui->rbNONAttiviHDW})
    connect(rb, &QRadioButton::toggled, this, [hdw](bool on) {
      if (on) hdw();
    });

  // Prints and the summary.
  auto* pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  // A disabled entry, serving as the menu's heading.
  pmStampa->addAction("STAMPA OPERATORI")->setEnabled(false);
  pmStampa->addAction("- Anagrafica Operatori", this, [this] { StampaAnagraficaOperatori(); });
  pmStampa->addAction("- Credenziali UTENTE APP", this, [this] { StampaCredenziali(); });
  // The menu opens just below the icon: its point is the icon's bottom left corner in screen
  // coordinates.
  connect(ui->imgStampa, &plat::ImageBox::clicked, this,
          [this, pmStampa] { pmStampa->popup(ui->imgStampa->mapToGlobal(QPoint(0, ui->imgStampa->height()))); });
  connect(ui->imgStampaATR, &plat::ImageBox::clicked, this, [this] { StampaRiepilogoATR(); });
  connect(ui->imgStampaCliFor, &plat::ImageBox::clicked, this, [this] { StampaCliFor(); });
  connect(ui->btRiepilogoOPE, &QPushButton::clicked, this, &TfrmAnagrafiche::btRiepilogoOPEClick);
  // These boxes only bring the operator's picture up to date; they do not filter the list.
  // cbtuttiOp is also read when the operators are printed.
  for (QCheckBox* cb : {ui->cbtuttiOp, ui->cbTutteAz})
    connect(cb, &QCheckBox::toggled, this, [this] { UpdateImgOperatore(); });
}

void TfrmAnagrafiche::FiltraOperatori() {
  DbQuery& q = Q("SQLOperatori");
  const QString f = anag::OperatoriFilterText(statoOperatori(), KeyOf(ui->cbFilterByAziendaOPE),
                                              KeyOf(ui->cbStabilimento), ui->cbTipoOPE->currentText(),
                                              QDate::currentDate());
  RecordEditor::Guard([&] {
    // The text "TRUE ", trailing space included, means that no criterion was chosen, and the
    // filter is then switched off. A change to that start text in OperatoriFilterText must be made
    // here too.
    SetFilterOn(q, f, f != "TRUE ");
    // Back to the first row that passes the filter, before the picture is updated for the current
    // row.
    q.First();
  });
  ui->DBGOperatori->viewport()->update();
  UpdateImgOperatore();
}

// Clears the controls under busy_ and then switches the filter off directly, without building a
// filter text.
void TfrmAnagrafiche::imgResetOPEClick() {
  busy_ = true;
  ui->cbFilterByAziendaOPE->setKeyValue(QVariant());
  ui->cbStabilimento->setKeyValue(QVariant());
  ui->cbTipoOPE->setCurrentIndex(-1);
  // Text typed by hand may match no entry, with the index already at -1; setting the index alone
  // would then leave it in the box.
  ui->cbTipoOPE->setEditText({});
  ui->rbTutteOPE->setChecked(true);
  busy_ = false;
  RecordEditor::Guard([] { Q("SQLOperatori").setFiltered(false); });
  ui->DBGOperatori->viewport()->update();
}

void TfrmAnagrafiche::FiltraAttrezzature() {
  DbQuery& q = Q(kSQLAttrezzature);
  const QString f = filtroAttrezzature();
  // With nothing but the common start text there is no criterion, so the filter goes off.
  RecordEditor::Guard([&] { SetFilterOn(q, f, f != anag::kAttrezzatureStart); });
  ui->DBGAttrezzatura->viewport()->update();
}

void TfrmAnagrafiche::imgResetAtrClick() {
  busy_ = true;
  ui->cbFilterByAziendaATR->setKeyValue(QVariant());
  ui->cbTipoATR->setCurrentIndex(-1);
  // This combo returns to its first entry, where the type combo is left with none selected.
  ui->cbTipoPossesso->setCurrentIndex(0);
  ui->rbTutteATR->setChecked(true);
  busy_ = false;
  // One filtering for all the changes above, which busy_ kept from filtering one by one.
  FiltraAttrezzature();
}

void TfrmAnagrafiche::FiltraCliFor() {
  const QString f = anag::CliForFilterText(ui->eDescCliFor->text());
  // An empty text switches the filter off and shows the whole list again.
  RecordEditor::Guard([&] { SetFilterOn(Q("SQLCliFor"), f, !f.isEmpty()); });
  ui->DBGCliFor->viewport()->update();
}

void TfrmAnagrafiche::FiltraTipoLavo() {
  const QString f = anag::TipoLavoFilterText(ui->cbTipoLav->currentText().trimmed());
  RecordEditor::Guard([&] { SetFilterOn(Q("SQLTipoLavo"), f, !f.isEmpty()); });
  ui->dbgTipoLavo->viewport()->update();
}

void TfrmAnagrafiche::imgResetLavoClick() {
  busy_ = true;
  ui->cbTipoLav->setCurrentIndex(-1);
  busy_ = false;
  FiltraTipoLavo();
}

void TfrmAnagrafiche::FiltraHardware() {
  const anag::Stato stato = ui->rbAttiviHDW->isChecked()      ? anag::Stato::Attivi
                            : ui->rbNONAttiviHDW->isChecked() ? anag::Stato::NonAttivi
                                                              : anag::Stato::Tutti;
  const QString f = anag::HardwareFilterText(KeyOf(ui->cbFilterByAziendaHDW), ui->cbLuogoHdw->currentText(), stato);
  // Always switched on, unlike the other lists: the text from HardwareFilterText is applied even
  // when no company, place or state is chosen.
  RecordEditor::Guard([&] { SetFilterOn(Q(kSQLHardware), f, true); });
  ui->dbgHdw->viewport()->update();
  UpdateImgHardware();
}

// ---------------------------------------------------------------- summary and prints

void TfrmAnagrafiche::btRiepilogoOPEClick() {
  // Emptied first, so that a database error leaves a blank box and not the previous summary. Of
  // the operators' filters only company and state count here, not the plant or the type.
  ui->reAlertOpe->clear();
  try {
    const QStringList lines =
        anag::BuildOperatorSummary(KeyOf(ui->cbFilterByAziendaOPE), statoOperatori(), QDate::currentDate());
    // Tab stops measured on the names themselves: the dotted counts line up
    // right after the longest one and never go down to the next line.
    const QFontMetricsF fm(ui->reAlertOpe->document()->defaultFont());
    qreal longest = 0;
    // Only lines starting with a tab carry a name, found between the first and the second tab:
    // "\tABC\t...2" gives "ABC". The other lines do not widen the column.
    for (const QString& l : lines)
      if (l.startsWith('\t')) longest = std::max(longest, fm.horizontalAdvance(l.section('\t', 1, 1)));
    const qreal first = fm.horizontalAdvance("    ");
    ui->reAlertOpe->setLineWrapMode(QTextEdit::NoWrap);
    ui->reAlertOpe->setPlainText(lines.join("\n"));
    // On every paragraph: the plain text replaces the document's own settings.
    QTextBlockFormat tabs;
    // The second stop lies one space beyond the longest name. With 12 pixels for the indent, 80
    // for the name and 3 for the space, the counts start at 95.
    tabs.setTabPositions({QTextOption::Tab(first, QTextOption::LeftTab),
                          QTextOption::Tab(first + longest + fm.horizontalAdvance(" "), QTextOption::LeftTab)});
    QTextCursor all(ui->reAlertOpe->document());
    all.select(QTextCursor::Document);
    // Merging sets just the tab stops and keeps the other properties of each paragraph.
    all.mergeBlockFormat(tabs);
  } catch (const DbError& e) {
    plat::ShowMessage(e.text());
  }
}

void TfrmAnagrafiche::StampaAnagraficaOperatori(const QString& pdf) {
  DbQuery& ope = Q("SQLOperatori");
  anag::OperatorPrintChoice c;
  c.stato = statoOperatori();
  c.azienda = KeyOf(ui->cbFilterByAziendaOPE);
  c.stabilimento = KeyOf(ui->cbStabilimento);
  c.tipo = ui->cbTipoOPE->currentText();
  c.tutti = ui->cbtuttiOp->isChecked();
  // 0 stands for no current operator, when the list is closed or empty.
  c.selectedId = HasRows(ope) ? ope.FieldByName("ID").asInteger() : 0;
  anag::PrintOperatori(c, QDate::currentDate(), pdf);
}

void TfrmAnagrafiche::StampaCredenziali(const QString& pdf) {
  DbQuery& ope = Q("SQLOperatori");
  anag::PrintCredenziali(HasRows(ope) ? ope.FieldByName("ID").asInteger() : 0, pdf);
}

// The filter text is built afresh from the controls at the moment of printing, not taken from the
// grid's query.
void TfrmAnagrafiche::StampaRiepilogoATR(const QString& pdf) { anag::PrintRiepilogoATR(filtroAttrezzature(), pdf); }

void TfrmAnagrafiche::StampaCliFor(const QString& pdf) { anag::PrintCliFor(pdf); }
