// The tab "Scadenziario": the instalments with filters and totals, payments,
// date changes, highlight by document and the print.
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "AccountSql.h"
#include "CFP.h"
#include "ContaData.h"
#include "ContaToday.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Guard.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "ScadenziarioRows.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_MainContabilita.h"

// Wires the tab once: fills the fixed lists, binds grid and edits to SQLScadenziario, and connects
// the controls. Every filter control ends in filtraSQLScadenze, directly or, for month and year,
// through cbMeseScadSelect. No query is opened here.
void TfrmMainContabilita::setupScadenziario() {
  ui->cbTipoDocSCAD->addItems({"", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"});
  ui->cbMeseScad->addItems(conta::MonthItems());
  // Shown while the period is not a month of the list.
  ui->cbMeseScad->setPlaceholderText("Mese");
  // The year list is built around the current year; openScadenziario later looks that year up by
  // its text.
  ui->cbAnnoScad->addItems(conta::YearItems(ContaToday().year()));

  conta::DarkGrid(ui->dbgScad);
  ui->dbgScad->setDataSource(&SQLScadenziario);
  // The nine titles pair with the nine fields by position. They also serve as keys:
  // dbgScadDrawColumnCell compares "Azienda", "Importo Rata" and "Tipo Documento", so a title
  // changed only here loses its colour rule.
  ui->dbgScad->setColumns({"NOME_AZ", "TIPO_DOC", "DATA_DOC", "NUMERO_DOC", "NOME_CLIFOR", "NUMERO_RATA",
                           "DATA_SCADENZA", "DATA_PAGAMENTO", "IMPORTO_RATA"},
                          {"Azienda", "Tipo Documento", "Data Doc.", "N. Doc", "Cli - For", "N.Rata", "Scadenza",
                           "Pagata", "Importo Rata"});
  ui->dbgScad->setDisplayFormat("IMPORTO_RATA", "#,0.00");
  // Cells are not typed into; an instalment changes through the bound edits, the two buttons and
  // the date pickers.
  ui->dbgScad->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgScad->setOnDrawColumnCell([this](plat::GridCell& c) { dbgScadDrawColumnCell(c); });

  reg::BindEdits(SQLScadenziario, {{ui->eImportoRata, "IMPORTO_RATA"}, {ui->eNotePagamento, "NOTE"},
                                   {ui->eNomePag, "NOME_PAG"}});
  reg::InstallFloatKeyFilter(ui->eImportoRata);
  // The payment's name reads whole: the row leaves it the room of a long one.
  {
    const QFontMetrics fm = ui->eNomePag->fontMetrics();
    // Room for thirty average characters, two spaces and 8 pixels: with an average width of 7 and
    // a space of 4 that is 210 + 8 + 8 = 226.
    ui->eNomePag->setMinimumWidth(fm.averageCharWidth() * 30 + fm.horizontalAdvance(QLatin1Char(' ')) * 2 + 8);
  }
  for (plat::DbEdit* e : {ui->eImportoRata, ui->eNotePagamento})
    connect(e, &QLineEdit::editingFinished, this, [this] {
      // editingFinished also comes when the focus merely leaves the edit, so without this test
      // every pass through the field would write and refresh.
      if (!SQLScadenziario.modified()) return;
      if (!Guard([&] {
        const QVariantMap read = editedrows::Read(SQLScadenziario, "SCADENZIARIO");
        // The typed values are taken from the query's fields, so this call has to come before
        // Cancel, which drops them. Amount and note travel together, whichever of the two edits
        // was left.
        scadenziariorows::SetAmountAndNote(SQLScadenziario.FieldByName("ID").asInteger(),
                                   SQLScadenziario.FieldByName("IMPORTO_RATA").value(),
                                   SQLScadenziario.FieldByName("NOTE").value(), &read);
        // The values have already gone out through SetAmountAndNote, so the query's own pending
        // edit is dropped instead of being posted a second time.
        SQLScadenziario.Cancel();
      }, "Errore ", [&] {
        SQLScadenziario.Cancel();
      })) return;
      // Reached only after a successful write; on failure the lambda returns above and the list is
      // not read again.
      SQLScadenziario.Refresh();
    });

  // QComboBox::activated comes only from a user's choice. The setCurrentIndex calls in
  // openScadenziario and imgFiltroScadClick therefore do not start a query for each control.
  connect(ui->cbTipoDocSCAD, &QComboBox::activated, this, [this] { filtraSQLScadenze(); });
  for (QComboBox* cb : {ui->cbAziendaScad, ui->cbCausaleScad, ui->cbCliForScad})
    connect(cb, &QComboBox::activated, this, [this] { filtraSQLScadenze(); });
  for (QRadioButton* rb : {ui->rbTutteScad, ui->rbPagatiScad, ui->rbNONPagatiScad})
    connect(rb, &QRadioButton::clicked, this, [this] { filtraSQLScadenze(); });
  for (plat::DatePicker* d : {ui->dtpDaDataScad, ui->dtpADataScad})
    connect(d, &plat::DatePicker::closeUp, this, [this] { filtraSQLScadenze(); });
  for (QComboBox* cb : {ui->cbMeseScad, ui->cbAnnoScad})
    connect(cb, &QComboBox::activated, this, [this] { cbMeseScadSelect(); });
  connect(ui->imgFiltroScad, &QToolButton::clicked, this, [this] { imgFiltroScadClick(); });
  connect(ui->imgEvidenziaSCAD, &QToolButton::clicked, this, [this] { imgEvidenziaSCADMouseUp(); });
  connect(ui->imgStampaSca, &QToolButton::clicked, this, [this] { imgStampaScaClick(); });
  connect(ui->btPagata, &QPushButton::clicked, this, [this] { btPagataClick(); });
  connect(ui->btNonPagata, &QPushButton::clicked, this, [this] { btNonPagataClick(); });
  connect(ui->dtpDataPagamentoMOD, &plat::DatePicker::closeUp, this, [this] { dtpDataPagamentoMODCloseUp(); });
  connect(ui->dtpDataScadenzaMOD, &plat::DatePicker::closeUp, this, [this] { dtpDataScadenzaMODCloseUp(); });
  // Moving to another row reloads the pickers and labels, so that they describe the instalment the
  // buttons will change.
  connect(&SQLScadenziario, &plat::DbQuery::currentChanged, this, [this] { setDateinModifica(); });
}

// Sets the starting period, 1 January to 31 December of the current year, without running the
// filter: the caller has to do that.
void TfrmMainContabilita::openScadenziario() {
  const QDate today = ContaToday();
  ui->dtpDaDataScad->setDate(QDate(today.year(), 1, 1));
  ui->dtpADataScad->setDate(QDate(today.year(), 12, 31));
  ui->dtpDataPagamento->setDate(today);
  // The period is the whole year: no month is shown as chosen.
  ui->cbMeseScad->setCurrentIndex(-1);
  // findText gives -1 when the year is not listed, which leaves the year box without a choice.
  ui->cbAnnoScad->setCurrentIndex(ui->cbAnnoScad->findText(QString::number(today.year())));
}

// Rebuilds the list from the state of all the filter controls, then the two totals and the details
// of the current row. It can be called at any time, since it does nothing while tabRead refuses
// the tab.
void TfrmMainContabilita::filtraSQLScadenze() {
  if (!tabRead(ui->tsScadenziario)) return;
  conta::ScadFilter f;
  f.tipo = ui->cbTipoDocSCAD->currentText();
  f.azienda = conta::ComboId(ui->cbAziendaScad);
  f.causale = conta::ComboId(ui->cbCausaleScad);
  f.cliFor = conta::ComboId(ui->cbCliForScad);
  // "Tutte" is the fallback: it applies when neither of the other two buttons is checked.
  f.stato = ui->rbPagatiScad->isChecked()      ? conta::ScadFilter::Pagate
            : ui->rbNONPagatiScad->isChecked() ? conta::ScadFilter::NonPagate
                                                : conta::ScadFilter::Tutte;
  f.from = ui->dtpDaDataScad->date();
  f.to = ui->dtpADataScad->date();
  QVariantMap params;
  const QString sql = conta::ScadListSQL(f, params);
  if (!Guard([&] {
    // A half-typed amount or note is given up before closing, so changing a filter never stores
    // it.
    if (SQLScadenziario.modified()) SQLScadenziario.Cancel();
    SQLScadenziario.Close();
    accsql::Prepare(SQLScadenziario, sql, params);
    SQLScadenziario.Open();
  })) return;
  // The sums are aggregates of the query just opened, so they follow the filter. If opening fails,
  // the return above leaves the former figures in place.
  ui->lbPagatoScad->setText(ftos(SQLScadenziario.aggregateValue("SUM_PAGATO")));
  ui->lbNonPagatoScad->setText(ftos(SQLScadenziario.aggregateValue("SUM_NON_PAGATO")));
  // With no rows there is no instalment to change, so the editing group is hidden.
  ui->gbModificheRata->setVisible(!SQLScadenziario.IsEmpty());
  setDateinModifica();
}

void TfrmMainContabilita::cbMeseScadSelect() {
  QDate from, to;
  // When month and year do not make a period, the dates and the list stay as they are.
  if (!conta::MonthPeriod(ui->cbMeseScad->currentText(), ui->cbAnnoScad->currentText(), from, to)) return;
  ui->dtpDaDataScad->setDate(from);
  ui->dtpADataScad->setDate(to);
  filtraSQLScadenze();
}

// Returns every filter to its neutral value and the period to the whole current year. Changing the
// controls from code starts no query by itself, so the single call at the end reads the list once.
void TfrmMainContabilita::imgFiltroScadClick() {
  for (QComboBox* cb : {ui->cbTipoDocSCAD, ui->cbAziendaScad, ui->cbCausaleScad, ui->cbCliForScad})
    cb->setCurrentIndex(0);
  ui->rbTutteScad->setChecked(true);
  ui->cbMeseScad->setCurrentIndex(-1);
  ui->cbAnnoScad->setCurrentIndex(-1);
  const int y = ContaToday().year();
  ui->dtpDaDataScad->setDate(QDate(y, 1, 1));
  ui->dtpADataScad->setDate(QDate(y, 12, 31));
  filtraSQLScadenze();
}

// Copies the current instalment to the date pickers and the document labels. It runs on each row
// change and after each filtering; with the query closed or empty it puts today in the pickers and
// clears the labels.
void TfrmMainContabilita::setDateinModifica() {
  const QDate today = ContaToday();
  const bool rows = SQLScadenziario.Active() && !SQLScadenziario.IsEmpty();
  if (!rows) {
    for (plat::DatePicker* d : {ui->dtpDataPagamento, ui->dtpDataPagamentoMOD, ui->dtpDataScadenzaMOD})
      d->setDate(today);
    for (QLabel* l : {ui->lbTipoDocSel, ui->lbNumDocSel, ui->lbDataDocSel, ui->lbTotDocSel, ui->lbPagatoDocSel,
                      ui->lbNonPagatoDocSel})
      l->clear();
    return;
  }
  const QDate due = SQLScadenziario.FieldByName("DATA_SCADENZA").asDate();
  const plat::DbField paid = SQLScadenziario.FieldByName("DATA_PAGAMENTO");
  ui->dtpDataScadenzaMOD->setDate(due);
  // The day proposed for "Pagata" is the due date: an instalment due on 31 March is offered as
  // paid on 31 March until the user picks another day.
  ui->dtpDataPagamento->setDate(due);
  // An unpaid instalment has a null payment date, so the picker falls back to today.
  ui->dtpDataPagamentoMOD->setDate(paid.isNull() ? today : paid.asDate());
  ui->lbTipoDocSel->setText(SQLScadenziario.FieldByName("TIPO_DOC").asString());
  ui->lbNumDocSel->setText("N. " + SQLScadenziario.FieldByName("NUMERO_DOC").asString());
  ui->lbDataDocSel->setText(SQLScadenziario.FieldByName("DATA_DOC").asDate().toString("dd/MM/yyyy"));
  ui->lbTotDocSel->setText("Totale " + ftos(SQLScadenziario.FieldByName("TOTALE_DOCUMENTO").value()));
  ui->lbPagatoDocSel->setText("Pagato " + ftos(SQLScadenziario.FieldByName("PAGATO_DOC").value()));
  ui->lbNonPagatoDocSel->setText("Non Pagato " + ftos(SQLScadenziario.FieldByName("NON_PAGATO_DOC").value()));
}

namespace {
// Writes a date of the current instalment, then rebuilds both lists and
// returns to that instalment when it is still listed.
void SetRataDate(TfrmMainContabilita* w, const QString& field, const QVariant& date, bool refilter) {
  plat::DbQuery& q = w->SQLScadenziario;
  // The id is kept before anything else, because filtering reopens the query and loses the current
  // row.
  const int id = q.FieldByName("ID").asInteger();
  if (!Guard([&] {
    if (q.modified()) q.Cancel();
    conta::ImpostaDataRata(id, field, date);
  })) return;
  // A change of due date passes false: this query is refreshed, while the document list and the
  // filter are left alone.
  if (!refilter) {
    q.Refresh();
    return;
  }
  w->filtraSQLScadenze();
  w->filtraSQLDoc();
  // The instalment may have left the list: with the "not paid" filter on, one just marked as paid
  // is no longer found, and the first row becomes current.
  if (!q.Locate("ID", id)) q.First();
}
}  // namespace

void TfrmMainContabilita::btPagataClick() {
  if (!SQLScadenziario.Active() || SQLScadenziario.IsEmpty()) return;
  // Read before the question, so the day the user confirms is the day that is stored.
  const QDate day = ui->dtpDataPagamento->date();
  if (plat::MessageDlg(conta::DomandaPagata(day), plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  SetRataDate(this, "DATA_PAGAMENTO", day, true);
}

void TfrmMainContabilita::btNonPagataClick() {
  if (!SQLScadenziario.Active() || SQLScadenziario.IsEmpty()) return;
  if (plat::MessageDlg("Sei SICURO di Registrare come NON PAGATA \r\nLa Rata Selezionata?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  // A null date is what "not paid" means here; the grid then draws the amount in red.
  SetRataDate(this, "DATA_PAGAMENTO", QVariant(), true);
}

void TfrmMainContabilita::dtpDataPagamentoMODCloseUp() {
  if (!SQLScadenziario.Active() || SQLScadenziario.IsEmpty()) return;
  if (plat::MessageDlg("Sei SICURO di voler Modificare \r\nLa Data di PAGAMENTO?", plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  SetRataDate(this, "DATA_PAGAMENTO", ui->dtpDataPagamentoMOD->date(), true);
}

void TfrmMainContabilita::dtpDataScadenzaMODCloseUp() {
  if (!SQLScadenziario.Active() || SQLScadenziario.IsEmpty()) return;
  if (plat::MessageDlg("Sei SICURO di voler Modificare \r\nLa Data di SCADENZA?", plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  SetRataDate(this, "DATA_SCADENZA", ui->dtpDataScadenzaMOD->date(), false);
}

// Gives each document in the list a colour of its own, so that its instalments can be recognised
// as a group. Old keys and colours are cleared first, even when the query is closed.
void TfrmMainContabilita::imgEvidenziaSCADMouseUp() {
  TPListPAG.clear();
  AColorsOR.clear();
  plat::DbQuery& q = SQLScadenziario;
  if (!q.Active()) return;
  const int a = q.fieldIndex("AZIENDA"), t = q.fieldIndex("TIPO_DOC"), n = q.fieldIndex("NUMERO_DOC");
  for (int r = 0; r < q.RecordCount(); ++r) {
    // Rows are read by index without moving the current one. The key joins farm, type and number,
    // so three instalments of one invoice give one key and share one colour.
    const QString key = conta::ChiaveDocumento(q.valueAt(r, a), q.valueAt(r, t).toString(), q.valueAt(r, n));
    if (!TPListPAG.contains(key)) TPListPAG << key;
  }
  std::sort(TPListPAG.begin(), TPListPAG.end());
  for (const QString& key : TPListPAG) {
    const int c = getcolor();
    // getcolor packs red in the lowest byte, then green, then blue: 0x0080FF becomes red 255,
    // green 128, blue 0.
    AColorsOR.insert(key, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  q.First();
  ui->dbgScad->viewport()->update();
}

void TfrmMainContabilita::imgStampaScaClick() {
  if (!SQLScadenziario.Active() || SQLScadenziario.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\Scadenziario.rtm")) return;
  // The report prints from the list's own query, so it holds the rows the present filters let
  // through.
  rep.SetPipeline("dbpScadenze", &SQLScadenziario);
  rep.Preview(this);
}

// Picks the colours of one cell while the grid paints. The highlight sets the background and a
// black text first; the three titled columns then replace the text colour but keep the background.
void TfrmMainContabilita::dbgScadDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  // The key must be built exactly as in imgEvidenziaSCADMouseUp, or the lookup finds no colour.
  const QString key = conta::ChiaveDocumento(cell.value("AZIENDA"), cell.value("TIPO_DOC").toString(),
                                             cell.value("NUMERO_DOC"));
  const bool lit = AColorsOR.contains(key);
  cell.fontColor = lit ? QColor(Qt::black) : QColor(Qt::white);
  if (lit) cell.option.backgroundBrush = AColorsOR.value(key);
  if (title == "Azienda") {
    const QString c = cell.value("COLORE").toString();
    bool ok = false;
    const QColor col = StringToColor(c, &ok);
    // An empty colour, "clWindowText" or a text StringToColor cannot read gives white.
    cell.fontColor = (!c.isEmpty() && c != "clWindowText" && ok) ? col : QColor(Qt::white);
  } else if (title == "Importo Rata") {
    cell.fontColor = cell.value("DATA_PAGAMENTO").isNull() ? QColor(255, 0, 0) : QColor(0, 128, 0);
  } else if (title == "Tipo Documento") {
    cell.fontColor = conta::ColoreTinta(conta::TintaTipoDoc(cell.value("TIPO_DOC").toString()));
  }
  cell.DefaultDrawColumnCell();
}
