// The schedules list of the loans tab: filters, balances, details, payments, date shifts,
// deletion, colours and prints.
#include "ContaMutui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include "AccountSql.h"
#include "CFP.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ContaToday.h"
#include "Messages.h"
#include "MutuiData.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_ContaMutui.h"

using plat::DbError;
using plat::DbNavigator;

// Rebuilds the list from the four filter widgets. MutuiSintSQL fills params while it returns the
// text, so the two belong to the same Prepare. The reopened query forgets which line was selected:
// a caller that wants to stay on a schedule must keep its number and Locate it afterwards, as
// Button1Click and btSpostaDateMLClick do.
void TContaMutui::filtraMutuiSintML() {
  conta::FiltroML f;
  f.azienda = conta::ComboId(ui->cbAziendaFML);
  f.creditoDebito = ui->cbCreditoDebitoFML->currentText();
  f.tipo = ui->cbTipoMLF->currentText();
  f.saldi = ui->cbVediSaldiML->isChecked();
  QVariantMap params;
  const QString sql = conta::MutuiSintSQL(f, params);
  if (!Guard([&] {
    SQLMutuiSint.Close();
    accsql::Prepare(SQLMutuiSint, sql, params);
    SQLMutuiSint.Open();
  })) return;
  // Reached only when the query has opened. The summary goes first because it walks the cursor and
  // puts it back; copiaMutuo then works from the restored line.
  riepilogo();
  copiaMutuo();
}

// Builds the coloured summary box from the rows already in SQLMutuiSint, without a query of its
// own, so the totals cover exactly the filtered list. It has three outcomes: no rows, totals, or a
// hint to choose debit or credit.
void TContaMutui::riepilogo() {
  ui->reInfoML->clear();
  QStringList html;
  auto line = [&html](const QString& text, const char* colour = "yellow") {
    // Escaping comes before the tab replacement, otherwise the ampersand of the tab entity would
    // itself be escaped and show as text. The two-argument arg fills both places in one pass, so a
    // percent sign followed by a digit in the text is not taken for a placeholder.
    html << QString("<div style=\"color:%1\">%2</div>").arg(colour, text.toHtmlEscaped().replace("\t", "&#9;"));
  };
  if (SQLMutuiSint.IsEmpty()) {
    line("&nbsp;");
    // The helper escapes its text, so the entity passed above would be printed literally. The
    // entry just added is replaced with raw markup to get a truly blank line.
    html.last() = "<div>&nbsp;</div>";
    line("NESSUN CAPITALE IN SOSPESO");
  } else if (!ui->cbCreditoDebitoFML->currentText().isEmpty()) {
    // The totals need a choice of debit or credit, since one sum over both sides would mix money
    // owed with money due. Indexes 0 to 2 are capital (initial, paid, residual) and 3 to 5 the
    // same for instalments; the names in cols and the lines printed below rely on that order.
    double s[6] = {0, 0, 0, 0, 0, 0};
    const char* cols[6] = {"IMPORTO_INIZIALE_CAPITALE", "IMPORTO_PAGATO_CAPITALE", "IMPORTO_RESIDUO_CAPITALE",
                           "IMPORTO_INIZIALE_RATA",     "IMPORTO_PAGATO_RATA",     "IMPORTO_RESIDUO_RATA"};
    // The loop leaves the query at its end, so the record number is kept and restored. Without it
    // the grid and the copiaMutuo that follows would lose the current schedule.
    const int rec = SQLMutuiSint.RecNo();
    for (SQLMutuiSint.First(); !SQLMutuiSint.Eof(); SQLMutuiSint.Next())
      for (int i = 0; i < 6; ++i) s[i] += SQLMutuiSint.FieldByName(cols[i]).asFloat();
    SQLMutuiSint.setRecNo(rec);
    line("**  RIEPILOGO CAPITALE **");
    line(conta::RigaRiepilogoML(" - C.INIZIALE", s[0], true));
    line(conta::RigaRiepilogoML(" - C.PAGATO..", s[1], true), "lime");
    line(conta::RigaRiepilogoML(" - C.NON PAG.", s[2], true), "red");
    html << "<div>&nbsp;</div>"
         << "<div>&nbsp;</div>";
    line("**  RIEPILOGO RATE **");
    line(conta::RigaRiepilogoML(" - R.INIZIALE", s[3], false));
    line(conta::RigaRiepilogoML(" - R.PAGATO..", s[4], false), "lime");
    line(conta::RigaRiepilogoML(" - R.NON PAG.", s[5], false), "red");
  } else {
    line("PER VISUALIZZARE IL RIEPILOGO");
    line("DEL CAPITALE PAGATO E NON");
    line("SELEZIONA DEBITO O CREDITO");
  }
  // The pre style keeps the tabs and repeated spaces that align the amounts, which HTML would
  // otherwise collapse into one space.
  ui->reInfoML->setHtml("<body style=\"background:black; white-space:pre\">" + html.join("") + "</body>");
}

void TContaMutui::imgResetFMLClick() {
  ui->cbAziendaFML->setCurrentIndex(0);
  ui->cbCreditoDebitoFML->setCurrentIndex(0);
  ui->cbTipoMLF->setCurrentIndex(0);
  ui->cbVediSaldiML->setChecked(false);
  // Unticking the box from code does not emit clicked, so its handler is called directly to hide
  // the balance columns before the list is read again.
  cbVediSaldiMLClick();
  filtraMutuiSintML();
}

// Adapts the list to the balances option without reading any data. Columns 1 and 2 shrink from 108
// and 219 to 70 and 135, which frees 122 pixels for columns 8 and 9. The indexes are positions in
// the grid, so moving a column means changing them here.
void TContaMutui::cbVediSaldiMLClick() {
  const bool on = ui->cbVediSaldiML->isChecked();
  ui->cbCreditoDebitoFML->setVisible(on);
  ui->lbCreditoDebitoFML->setVisible(on);
  // The summary shows only while the details are closed, so dettagli_ has a say here too.
  ui->reInfoML->setVisible(on && !dettagli_);
  ui->dbgML->setColumnWidthOf(1, on ? 70 : 108);
  ui->dbgML->setColumnWidthOf(2, on ? 135 : 219);
  ui->dbgML->setColumnVisibleOf(8, on);
  ui->dbgML->setColumnVisibleOf(9, on);
}

// Loads the instalments of the schedule under the list's cursor, so the cursor must be placed
// before the call. It returns false when the query fails, and callers then leave their own state
// alone.
bool TContaMutui::apriDettaglio() {
  if (!Guard([&] {
    SQLMutuoDett.Close();
    accsql::Prepare(SQLMutuoDett, conta::MutuoDettSQL(),
                    {{"NDI", SQLMutuiSint.Active() && !SQLMutuiSint.IsEmpty()
                                 ? SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString()
                                 : QString()}});
    SQLMutuoDett.Open();
  })) return false;
  return true;
}

// Opens or closes the details. The flag and the button text change only after the query has
// opened, so a failure leaves the closed state consistent.
void TContaMutui::btDettagliMLClick() {
  if (!dettagli_) {
    if (!apriDettaglio()) return;
    const int year = ContaToday().year();
    // Stops on the first row, in query order, that falls due in the current year. With rows due in
    // 2023, 2024 and 2025 and a date in 2024, the 2024 row becomes current; if no row matches, the
    // loop reaches the end and the cursor goes back to the first.
    for (SQLMutuoDett.First(); !SQLMutuoDett.Eof(); SQLMutuoDett.Next())
      if (SQLMutuoDett.FieldByName("DATA_SCADENZA").asDate().year() == year) break;
    if (SQLMutuoDett.Eof()) SQLMutuoDett.First();
    dettagli_ = true;
    ui->btDettagliML->setText("-  DETTAGLI");
  } else {
    dettagli_ = false;
    ui->btDettagliML->setText("+  DETTAGLI");
  }
  mostraLista();
}

// Fits captions and inputs to the chosen scope. The date field has two meanings, a limit for
// instalments up to a date and the payment date for a single one, and is hidden when the scope is
// every instalment.
void TContaMutui::rbRateFinoaDataMLClick() {
  if (ui->rbRateFinoaDataML->isChecked()) {
    ui->lbDataPagML->setText("Fino a Data");
    ui->lbInfoML->setText("REGISTRA LE RATE FINO A DATA, COME..");
    ui->dtpDataPagML->show();
  } else if (ui->rbRateTutteML->isChecked()) {
    ui->lbInfoML->setText("REGISTRA TUTTE LE RATE, COME..");
    ui->dtpDataPagML->hide();
  } else {
    ui->lbDataPagML->setText("Data Pagamento");
    ui->lbInfoML->setText("REGISTRA LA RATA SELEZIONATA COME..");
    ui->dtpDataPagML->show();
  }
  // isVisibleTo answers as if the tab were on screen. Plain isVisible would be false while the tab
  // is hidden, and the label would vanish although its date field is wanted.
  ui->lbDataPagML->setVisible(ui->dtpDataPagML->isVisibleTo(this));
  ui->cbTipoMLFM->show();
  ui->lbTipoMLFM->show();
  const bool az = !ui->rbrataSelML->isChecked();
  ui->cbAziendaMLFM->setVisible(az);
  ui->lbAziendaMLFM->setVisible(az);
  ui->btSpostaDateML->setVisible(ui->rbDocSelML->isChecked());
}

// Marks instalments as paid or unpaid, either the selected one or a whole group after a question,
// then reloads list and details around the same position.
void TContaMutui::Button1Click() {
  const bool pagata = ui->rbPagatoML->isChecked();
  // The early returns inside the lambda, for an empty detail or a refused question, are not errors
  // and Guard does not report them. This flag tells real work from those exits, so nothing is
  // reloaded for them.
  bool fatto = false;
  if (!Guard([&] {
    if (ui->rbrataSelML->isChecked()) {
      if (!SQLMutuoDett.Active() || SQLMutuoDett.IsEmpty()) return;
      // A null date is what marks an instalment as unpaid; the drawing code of the details reads
      // it the same way.
      conta::SegnaRataML(SQLMutuoDett.FieldByName("ID").asInteger(),
                         pagata ? QVariant(ui->dtpDataPagML->date()) : QVariant());
    } else {
      const bool finoA = ui->rbRateFinoaDataML->isChecked();
      const bool docSel = ui->rbDocSelML->isChecked();
      const QString tipo = ui->cbTipoMLFM->currentText();
      const QString q =
          "VUOI REGISTRARE COME " + QString(pagata ? "PAGATO" : "NON PAGATO") + "?  " + QString(39, ' ') +
          (finoA ? "TUTTE LE SCADENZE FINO A DATA " + dtos(ui->dtpDataPagML->date()) + "?"
                 : QString("TUTTE LE SCADENZE ?")) +
          "\r\n\r\n\tTipo           \t" + (tipo.isEmpty() ? "TUTTI I TIPI DI IMPORTO" : tipo) +
          "\r\n\tAzienda        \t" +
          (conta::ComboId(ui->cbAziendaMLFM) > 0 ? ui->cbAziendaMLFM->currentText() : QString("TUTTE LE AZIENDE")) +
          "\r\n\r\n" + (docSel ? "DOCUMENTO SELEZIONATO" : "TUTTI I DOCUMENTI");
      // The question repeats type, company and scope because the group update follows this panel's
      // own choices, not the filters of the list, and can touch schedules that are not on screen.
      if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
      conta::PagaML p;
      p.pagata = pagata;
      if (docSel) {
        if (!SQLMutuoDett.Active() || SQLMutuoDett.IsEmpty()) return;
        p.ndi = SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString();
      }
      if (finoA) p.finoA = ui->dtpDataPagML->date();
      p.azienda = conta::ComboId(ui->cbAziendaMLFM);
      p.tipo = tipo;
      conta::SegnaRateML(p);
    }
    fatto = true;
  }) || !fatto)
    return;
  // Both positions are taken before the refresh, which reopens the list. Zero means there was no
  // detail row to go back to.
  const int rec = SQLMutuoDett.Active() ? SQLMutuoDett.RecNo() : 0;
  const QString ndi = SQLMutuiSint.Active() && !SQLMutuiSint.IsEmpty()
                          ? SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString()
                          : QString();
  filtraMutuiSintML();
  // The refresh loaded the first line into the panel: back to the schedule listed.
  if (!ndi.isEmpty() && SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", ndi)) copiaMutuo();
  if (apriDettaglio() && rec > 0) SQLMutuoDett.setRecNo(rec);
}

// Shifts the due dates of the schedule open in the details by a number of months, starting from a
// given date. Each prompt can be cancelled, and nothing is written before the final confirmation.
void TContaMutui::btSpostaDateMLClick() {
  if (!SQLMutuoDett.Active() || SQLMutuoDett.IsEmpty()) return;
  QString mesiText = "12";
  if (!plat::InputQuery("Spostamento Rate",
                        "Di quanti MESI vuoi spostare le RATE \r\n(Es. 12 per Aumentare - 12 per Diminuire", mesiText))
    return;
  bool ok = false;
  // A negative number moves the dates earlier, so -12 brings them back a year. Text that is not a
  // whole number is refused here.
  const int mesi = mesiText.trimmed().toInt(&ok);
  if (!ok) {
    plat::ShowMessage("Numero non valido.");
    return;
  }
  QString dataText = SQLMutuoDett.FieldByName("DATA_SCADENZA").asDate().toString("dd/MM/yyyy");
  if (!plat::InputQuery("Spostamento Rate", "Da quale DATA (Inclusa) vuoi spostare le RATE \r\n(Es. 01/12/2022",
                        dataText))
    return;
  QDate da = QDate::fromString(dataText.trimmed(), "dd/MM/yyyy");
  // Second attempt for dates typed without leading zeros: 1/3/2025 is not accepted by the first
  // pattern but is by this one.
  if (!da.isValid()) da = QDate::fromString(dataText.trimmed(), "d/M/yyyy");
  if (!da.isValid()) {
    plat::ShowMessage("Data non valida.");
    return;
  }
  const QString q = "VUOI SPOSTARE LE RATE ?                    \r\n\r\n\tDi MESI \t" + QString::number(mesi) +
                    "\r\n\tDa Data \t" + dtos(da);
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  // Read before the update and the refresh, because the number is needed afterwards to find the
  // schedule again in the reopened list.
  const QString ndi = SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString();
  if (!Guard([&] { conta::SpostaDateML(ndi, mesi, da); })) return;
  // The list reads the schedule as moved: a deletion that follows compares it with that.
  filtraMutuiSintML();
  if (SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", ndi)) copiaMutuo();
  apriDettaglio();
  plat::ShowMessage("Spostamento Completato");
}

// Takes over the navigator's delete button and returns false for it on every path, since the
// deletion is done here and the built-in one must not run as well. Other buttons pass through.
bool TContaMutui::dbNavMLBeforeAction(int button) {
  if (button != DbNavigator::nbDelete) return true;
  if (!SQLMutuiSint.Active() || SQLMutuiSint.IsEmpty()) return false;
  const QString descr = SQLMutuiSint.FieldByName("DESCRIZIONE").asString();
  if (plat::MessageDlg("SEI SICURO DI VOLER ELIMINARE " + descr + "?", plat::MsgType::Confirmation, plat::mbYesNo) !=
      plat::mbYes)
    return false;
  // Captures the group as the list last read it, so that EliminaPianoML can compare it with what
  // is stored now.
  const conta::GruppoLetto letto = conta::GruppoLettoDa(SQLMutuiSint);
  // Refused or not, the list shows the schedules as they are now.
  Guard([&] { conta::EliminaPianoML(SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString(), letto); });
  filtraMutuiSintML();
  return false;
}

// Prints the list as currently filtered, because the report is fed by the open query itself.
void TContaMutui::miMutuiClick() {
  if (!SQLMutuiSint.Active() || SQLMutuiSint.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\RiepilogoMutui.rtm")) return;
  rep.SetPipeline("dbpMutuiSint", &SQLMutuiSint);
  rep.Preview(this);
}

void TContaMutui::miDettMutuoSelClick() {
  // The details are reopened first, so the print follows the list's current line even if the
  // details panel was never opened or belongs to another schedule.
  if (!apriDettaglio()) return;
  if (SQLMutuoDett.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\MutuoDettaglio.rtm")) return;
  rep.SetPipeline("dbpMutuoDett", &SQLMutuoDett);
  rep.Preview(this);
}

// Colours are chosen by column title, so renaming a title in the grid silently drops its colour. A
// cell with no matching rule stays white.
void TContaMutui::dbgMLDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  cell.fontColor = QColor(Qt::white);
  const QDate fine = cell.value("DATA_FINE").toDate();
  if (title == "Euro" || title == "€ Rata") {
    const QString ts = cell.value("TIPO_SCADENZA").toString();
    if (ts == "CREDITO") cell.fontColor = QColor(0, 255, 0);
    if (ts == "DEBITO") cell.fontColor = QColor(255, 0, 0);
  } else if (title == "Azienda") {
    const QString c = cell.value("COLORE_AZ").toString();
    bool ok = false;
    const QColor col = StringToColor(c, &ok);
    // An empty, default or unreadable colour leaves the company name white.
    if (!c.isEmpty() && c != "clWindowText" && ok) cell.fontColor = col;
  } else if (title == "Pagato Rata") {
    cell.fontColor = QColor(0, 255, 0);
  } else if (title == "Data Fine") {
    // Red means the schedule still runs. An end date equal to today, already past or missing gives
    // green.
    cell.fontColor = fine.isValid() && fine > ContaToday() ? QColor(255, 0, 0) : QColor(0, 255, 0);
  } else if (title == "Da Pag. Rata") {
    cell.fontColor = cell.value("IMPORTO_RESIDUO_RATA").toDouble() == 0 ? QColor(0, 255, 0) : QColor(255, 0, 0);
  } else if (title == "Tipo Scadenza") {
    cell.fontColor = conta::ColoreTipoML(cell.value("TIPO_INSERIMENTO").toString());
  }
  // Outside the title checks, so the strike-through runs across the whole line of a concluded
  // schedule.
  if (conta::PianoConcluso(fine, ContaToday())) cell.option.font.setStrikeOut(true);
  cell.DefaultDrawColumnCell();
}

// Red marks an instalment without a payment date and green one that has it, so the colours follow
// what Button1Click writes.
void TContaMutui::dbgDettMLDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  cell.fontColor = QColor(Qt::white);
  if (title == "Rata" || title == "€ Rata" || title == "Pagata")
    cell.fontColor = cell.value("DATA_PAGAMENTO").isNull() ? QColor(255, 0, 0) : QColor(0, 255, 0);
  else if (title == "€ Residuo")
    cell.fontColor = QColor(0, 255, 255);
  cell.DefaultDrawColumnCell();
}
