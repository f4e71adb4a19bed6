// The tab "Documenti": list, filters, totals, colours, deletion, prints and
// the courtesy copy by mail.
#include <algorithm>
#include <tuple>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include "AccountSql.h"
#include "CFP.h"
#include "ContaArticoli.h"
#include "ContaMagazzino.h"
#include "ContaData.h"
#include "ContaListeData.h"
#include "ContaToday.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Mail_Form.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "Modules.h"
#include "PrintDocGest.h"
#include "Report.h"
#include "Storage.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_MainContabilita.h"

using plat::DbNavigator;

namespace {
// A null date gives an empty string, so the questions, subjects and mail bodies built from it show
// nothing in place of an invalid date. Otherwise the day comes out as 05/03/2024 for 5 March 2024.
QString DateText(const QVariant& v) {
  if (v.isNull()) return {};
  return v.toDate().toString("dd/MM/yyyy");
}
}  // namespace

// Builds the tab once: fills the fixed combos, describes the grid, connects the signals and
// creates the print menu. It reads nothing from the database; openDocumenti sets the period and
// filtraSQLDoc reads the list.
void TfrmMainContabilita::setupDocumenti() {
  ui->cbTipoDoc->addItem(QString());
  ui->cbTipoDoc->addItems(conta::TipiDocumento());
  ui->cbMeseDOC->addItems(conta::MonthItems());
  // Shown while the period is not a month of the list.
  ui->cbMeseDOC->setPlaceholderText("Mese");
  ui->cbAnnoDOC->addItems(conta::YearItems(ContaToday().year()));
  ui->tsTipoDoc->setCheckable(true);
  ui->tsTipoDoc->setOn(true);

  // filtraSQLDoc asks for these sums by the same names to fill the totals, so a name changed here
  // must change there too.
  for (const auto& [name, expr] : std::initializer_list<std::pair<const char*, const char*>>{
           {"SUM_TOTALE_IMPONIBILE_DOC", "SUM(TOTALE_IMPONIBILE_DOC)"},
           {"SUM_TOTALE_IMPOSTA_DOC", "SUM(TOTALE_IMPOSTA_DOC)"},
           {"SUM_TOTALE_DOCUMENTO", "SUM(TOTALE_DOCUMENTO)"},
           {"SUM_TOT_PAGATO", "SUM(TOT_PAGATO)"},
           {"SUM_TOT_RESIDUO", "SUM(TOT_RESIDUO)"}})
    SQLDoc.addAggregate(name, expr);
  conta::DarkGrid(ui->dbgDoc);
  ui->dbgDoc->setDataSource(&SQLDoc);
  // Two other places depend on this call: the widths set below address columns by position, and
  // dbgDocDrawColumnCell chooses colours by comparing these titles literally.
  ui->dbgDoc->setColumns({"NOME_AZ", "TIPO_DOC", "DATA_DOC", "NUMERO_DOC", "NOME_CLIFOR", "TOTALE_IMPONIBILE_DOC",
                          "TOTALE_IMPOSTA_DOC", "TOTALE_DOCUMENTO", "INVIATO_PDF", "INVIATO_XML", "TOT_PAGATO",
                          "TOT_RESIDUO", "ATR"},
                         {"Azienda", "Tipo Documento", "Data", "N. Doc", "Cli - For", "Imponibile", "Imposta",
                          "Totale", "PDF", "XML", "Pagato", "Residuo", "ATR"});
  for (const char* f : {"TOTALE_IMPONIBILE_DOC", "TOTALE_IMPOSTA_DOC", "TOTALE_DOCUMENTO", "TOT_PAGATO", "TOT_RESIDUO"})
    ui->dbgDoc->setDisplayFormat(f, "#,0.00");
  // The send marks are instants: the whole date and time must read.
  const int istante = ui->dbgDoc->fontMetrics().horizontalAdvance("00/00/0000 00:00:00") + 16;
  // Counting from zero in the list above, 8 is INVIATO_PDF and 9 is INVIATO_XML; a column inserted
  // before them shifts both numbers. The max only ever widens a column.
  for (int c : {8, 9}) ui->dbgDoc->setColumnWidthOf(c, std::max(ui->dbgDoc->columnWidthOf(c), istante));
  // Before sending, the XML column names the file written.
  ui->dbgDoc->setColumnWidthOf(
      9, std::max(ui->dbgDoc->columnWidthOf(9), ui->dbgDoc->fontMetrics().horizontalAdvance("IT01234567890_M0000.xml") + 16));
  ui->dbgDoc->setOnDrawColumnCell([this](plat::GridCell& c) { dbgDocDrawColumnCell(c); });
  ui->dbNavDoc->setDataSource(&SQLDoc);
  // The window asks its own question before deleting.
  ui->dbNavDoc->setConfirmDelete(false);
  // For insert, edit and delete the handler does the whole work itself and answers false, so the
  // navigator is not left to change the joined list on its own.
  ui->dbNavDoc->setBeforeAction([this](DbNavigator::Btn b) { return dbNavDocBeforeAction(b); });

  // activated comes only from a choice made by the user, not from setCurrentIndex. That lets
  // openDocumenti and imgResetDOCClick set several combos without a query for each.
  for (QComboBox* cb : {ui->cbTipoDoc, ui->cbAziendaDOC, ui->cbCausaliDOC, ui->cbCliForDOC})
    connect(cb, &QComboBox::activated, this, [this] { filtraSQLDoc(); });
  for (plat::DatePicker* d : {ui->dtpDaDataDOC, ui->dtpADataDOC})
    connect(d, &plat::DatePicker::closeUp, this, [this] { filtraSQLDoc(); });
  // Month and year do not filter by themselves: cbMeseDOCSelect first turns them into the two
  // dates, which are what the filter reads.
  for (QComboBox* cb : {ui->cbMeseDOC, ui->cbAnnoDOC})
    connect(cb, &QComboBox::activated, this, [this] { cbMeseDOCSelect(); });
  connect(ui->tsTipoDoc, &QAbstractButton::clicked, this, [this] { tsTipoDocClick(); });
  connect(ui->imgResetDOC, &QToolButton::clicked, this, [this] { imgResetDOCClick(); });
  // The icons and the notes belong to the current line, so they follow every move in the list.
  connect(&SQLDoc, &plat::DbQuery::currentChanged, this, [this] { visualizzaSDI(); });
  connect(ui->dbgDoc, &QAbstractItemView::doubleClicked, this, [this] { miStampaDocumentoClick(); });
  connect(ui->imgMailDoc, &QToolButton::clicked, this, [this] { imgMailDocClick(); });

  pmStampaDoc = new QMenu(this);
  pmStampaDoc->setObjectName("pmStampaDoc");
  QAction* head = pmStampaDoc->addAction("STAMPA RIEPILOGO DOCUMENTI");
  head->setEnabled(false);
  pmStampaDoc->addAction("- Documento (Modulo di Cortesia)", this, [this] { miStampaDocumentoClick(); })
      ->setObjectName("miStampaDocumento");
  // The electronic invoice's own view comes with the electronic invoice.
  pmStampaDoc->addAction("- Documento (Modulo  Agenzia)", this, [this] { StampaDocumentoModuloSDIClick(); })
      ->setObjectName("StampaDocumentoModuloSDI");
  connect(ui->imgCreaFE, &QToolButton::clicked, this, &TfrmMainContabilita::imgCreaFEClick);
  connect(ui->imgInviaASDI, &QToolButton::clicked, this, [this] { imgInviaASDIClick(); });
  pmStampaDoc->addAction("- Riepilogo Documenti", this, [this] { MenuItem7Click(); })->setObjectName("MenuItem7");
  connect(ui->imgStampaDoc, &QToolButton::clicked, this,
          [this] { plat::PopupAt(pmStampaDoc, ui->imgStampaDoc); });
}

// Sets the period to the current year without reading the list; the caller still has to run
// filtraSQLDoc. If the year is not among the combo's items, findText gives -1 and no year is
// shown, while the dates still hold.
void TfrmMainContabilita::openDocumenti() {
  const QDate today = ContaToday();
  ui->dtpDaDataDOC->setDate(QDate(today.year(), 1, 1));
  ui->dtpADataDOC->setDate(QDate(today.year(), 12, 31));
  // The period is the whole year: no month is shown as chosen.
  ui->cbMeseDOC->setCurrentIndex(-1);
  ui->cbAnnoDOC->setCurrentIndex(ui->cbAnnoDOC->findText(QString::number(today.year())));
}

// Reads the list again with the filters on screen and rewrites the totals. current is the
// NUMERO_DOC_INTERNO to stand on afterwards; when empty, the document current before the read is
// looked for again. Nothing happens while tabRead refuses the tab, so other code may call this
// freely.
void TfrmMainContabilita::filtraSQLDoc(const QString& current) {
  if (!tabRead(ui->tsDocumenti)) return;
  conta::DocFilter f;
  f.tipo = ui->cbTipoDoc->currentText();
  f.tutti = ui->tsTipoDoc->isOn();
  f.azienda = conta::ComboId(ui->cbAziendaDOC);
  f.causale = conta::ComboId(ui->cbCausaliDOC);
  f.cliFor = conta::ComboId(ui->cbCliForDOC);
  f.from = ui->dtpDaDataDOC->date();
  f.to = ui->dtpADataDOC->date();
  QVariantMap params;
  const QString sql = conta::DocListSQL(f, params);
  // Must be taken before Close, because the value comes from the open query. A null keep, from a
  // closed or empty list, skips the Locate. After a deletion keep names a document that is gone,
  // and Locate simply does not find it.
  const QVariant keep = !current.isEmpty()                    ? QVariant(current)
                        : SQLDoc.Active() && !SQLDoc.IsEmpty() ? SQLDoc.FieldByName("NUMERO_DOC_INTERNO").value()
                                                               : QVariant();
  // When the read fails the method stops here, so the labels below are not rewritten from a query
  // that did not open.
  if (!Guard([&] {
    SQLDoc.Close();
    accsql::Prepare(SQLDoc, sql, params);
    SQLDoc.Open();
    if (!keep.isNull()) SQLDoc.Locate("NUMERO_DOC_INTERNO", keep);
  })) return;
  ui->lbNDoc->setText(QString::number(SQLDoc.RecordCount()));
  ui->lbImponibile->setText(ftos(SQLDoc.aggregateValue("SUM_TOTALE_IMPONIBILE_DOC")));
  ui->lbImposta->setText(ftos(SQLDoc.aggregateValue("SUM_TOTALE_IMPOSTA_DOC")));
  ui->lbTotale->setText(ftos(SQLDoc.aggregateValue("SUM_TOTALE_DOCUMENTO")));
  ui->lbPagato->setText(ftos(SQLDoc.aggregateValue("SUM_TOT_PAGATO")));
  ui->lbDifferenza->setText(ftos(SQLDoc.aggregateValue("SUM_TOT_RESIDUO")));
  // Called directly as well as through currentChanged, so that a list which comes back empty also
  // clears the notes and updates the icons.
  visualizzaSDI();
}

// Setting the pickers does not start a read, since only their closeUp is connected; the list is
// therefore read once, at the end, even when both dates change.
void TfrmMainContabilita::cbMeseDOCSelect() {
  QDate from, to;
  // A year without a month (or the reverse) keeps the period.
  if (conta::MonthPeriod(ui->cbMeseDOC->currentText(), ui->cbAnnoDOC->currentText(), from, to)) {
    ui->dtpDaDataDOC->setDate(from);
    ui->dtpADataDOC->setDate(to);
  }
  filtraSQLDoc();
}

// The switch decides which types the combo offers. Refilling it drops the type chosen before,
// which might not exist in the new set, and leaves the blank one, so the list is then limited only
// by the switch, passed on as DocFilter::tutti, and by the other filters.
void TfrmMainContabilita::tsTipoDocClick() {
  ui->cbTipoDoc->clear();
  ui->cbTipoDoc->addItem(QString());
  ui->cbTipoDoc->addItems(conta::TipiDocSwitch(ui->tsTipoDoc->isOn()));
  filtraSQLDoc();
}

// Index 0 of the type combo is the blank entry put there by setupDocumenti. The period returns to
// 1 January to 31 December of the current year, and the type switch keeps its position. All the
// widgets are set first, so one read is enough.
void TfrmMainContabilita::imgResetDOCClick() {
  for (QComboBox* cb : {ui->cbTipoDoc, ui->cbAziendaDOC, ui->cbCausaliDOC, ui->cbCliForDOC}) cb->setCurrentIndex(0);
  ui->cbMeseDOC->setCurrentIndex(-1);
  ui->cbAnnoDOC->setCurrentIndex(-1);
  const int y = ContaToday().year();
  ui->dtpDaDataDOC->setDate(QDate(y, 1, 1));
  ui->dtpADataDOC->setDate(QDate(y, 12, 31));
  filtraSQLDoc();
}

// SQLDoc fields are read only when there is a current row; otherwise the type and the notes are
// empty strings.
void TfrmMainContabilita::visualizzaSDI() {
  const bool rows = SQLDoc.Active() && !SQLDoc.IsEmpty();
  const QString tipo = rows ? SQLDoc.FieldByName("TIPO_DOC").asString() : QString();
  const bool show = conta::MostraIconeSDI(rows, tipo);
  ui->imgCreaFE->setVisible(show);
  ui->imgInviaASDI->setVisible(show);
  ui->mNoteDoc->setPlainText(rows ? SQLDoc.FieldByName("NOTE").asString() : QString());
}

// Tells the user and answers true when the current document carries a sending mark. False also
// covers the case of no current document, so a caller that needs a row must check for one itself,
// as dbNavDocBeforeAction does.
bool TfrmMainContabilita::inviatoXML() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty() || SQLDoc.FieldByName("INVIATO_XML").isNull()) return false;
  plat::ShowMessage("Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
  return true;
}

// Reads again the lists that depend on documents: the documents, the instalments, the articles and
// the stock movements. ndi is the document to make current; empty keeps the present one.
void TfrmMainContabilita::refreshAfterDocAction(const QString& ndi) {
  filtraSQLDoc(ndi);
  filtraSQLScadenze();
  // Document lines move stock: the articles and the movements follow.
  if (articoli && tabRead(ui->Articoli)) articoli->filtraArt();
  refreshMagazzino();
}

// Insert, edit and delete end with false on every path, either because they were refused or
// because they were carried out here. Other buttons answer true and are left to the navigator.
bool TfrmMainContabilita::dbNavDocBeforeAction(int button) {
  const auto b = DbNavigator::Btn(button);
  if (b != DbNavigator::nbInsert && b != DbNavigator::nbEdit && b != DbNavigator::nbDelete) return true;
  const bool rows = SQLDoc.Active() && !SQLDoc.IsEmpty();
  // Insert needs no current line. For the other two the row check comes first, so the message in
  // inviatoXML appears only for a real document that was already sent.
  if ((b == DbNavigator::nbEdit || b == DbNavigator::nbDelete) && (!rows || inviatoXML())) return false;
  if (b == DbNavigator::nbDelete) {
    const QString ndi = SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
    if (ndi.isEmpty()) return false;
    // DocInfo is filled by position: type, number, date, customer or supplier, company. Swapping
    // two of these strings would still compile and put wrong data in the question.
    conta::DocInfo d{SQLDoc.FieldByName("TIPO_DOC").asString(), SQLDoc.FieldByName("NUMERO_DOC").asString(),
                     DateText(SQLDoc.FieldByName("DATA_DOC").value()), SQLDoc.FieldByName("NOME_CLIFOR").asString(),
                     SQLDoc.FieldByName("NOME_AZ").asString()};
    // Taken before the question, so it describes the rows the user was looking at. If another user
    // changes the document while the question is open, the row count or the sum of versions
    // differs and EliminaDocumento refuses.
    const conta::GruppoLetto letto = conta::GruppoLettoDa(SQLDoc);
    if (plat::MessageDlg(conta::DomandaCancellaDocumento(d), plat::MsgType::Confirmation, plat::mbYesNo) !=
        plat::mbYes)
      return false;
    // The outcome is not tested because the lists are read again below in either case: a refused
    // deletion then shows the document as it stands now.
    Guard([&] { conta::EliminaDocumento(ndi, letto); });
  } else if (auto factory = GetModuleFactory("TfrmCaricaDocumentiContabili")) {
    // The document editor belongs to its own files; it is opened by name.
    std::unique_ptr<QDialog> dlg(factory(this));
    const bool insert = b == DbNavigator::nbInsert;
    // The editor is known here only as a QDialog, so mode and document travel as dynamic
    // properties; their names must match those the editor reads.
    dlg->setProperty("frmSTATO", insert ? "INSERIMENTO" : "MODIFICA");
    dlg->setWindowTitle(insert ? "INSERIMENTO NUOVO DOCUMENTO" : "MODIFICA DOCUMENTO");
    if (!insert) dlg->setProperty("NDocInterno", SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString());
    // The result of exec is not used. The editor reports through documentoScritto; if that was not
    // set, the text is empty and the refresh keeps the current line.
    dlg->exec();
    // The document just written is the current one, ready to print.
    refreshAfterDocAction(dlg->property("documentoScritto").toString());
    return false;
  }
  // Reached after a deletion, done or refused, and also when no editor is registered under that
  // name.
  refreshAfterDocAction();
  return false;
}

// Serves both the menu entry and a double click on the grid. The empty third argument means no PDF
// path; imgMailDocClick passes one there.
void TfrmMainContabilita::miStampaDocumentoClick() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) return;
  Guard([&] {
    PrintDocGest(SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "", "", "TRUE", "FALSE");
  });
}

// The report runs over SQLDoc itself, so it prints the documents the filters currently show, not
// the whole archive.
void TfrmMainContabilita::MenuItem7Click() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\RiepilogoDocumenti.rtm")) return;
  rep.SetPipeline("dbpDocGest", &SQLDoc);
  rep.Preview(this);
}

// Prints the current document to a PDF, opens the mail form filled in with it, and marks the
// document once the mail has gone. Each step that fails or is declined ends the method before the
// next one.
void TfrmMainContabilita::imgMailDocClick() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) {
    plat::ShowMessage("Invio Impossibile :\r\n\r\n- Nessun Documento Rilevato\r\n");
    return;
  }
  // Kept in local variables so that the print, the mail and the final mark all concern one
  // document, whatever becomes of the list's current line while the dialogs are open.
  const QString ndi = SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
  const QString tipo = SQLDoc.FieldByName("TIPO_DOC").asString();
  const QString numero = SQLDoc.FieldByName("NUMERO_DOC").asString();
  const QString data = DateText(SQLDoc.FieldByName("DATA_DOC").value());
  QString emailAz, nomeAz, emailCf;
  // Both addresses are read before anything is printed, so a database error leaves no file behind.
  if (!Guard([&] {
    std::tie(emailAz, nomeAz) = conta::EmailNomeAzienda(SQLDoc.FieldByName("AZIENDA").value());
    emailCf = conta::EmailCliFor(SQLDoc.FieldByName("CLI_FOR").value());
  })) return;
  // Only a document that already has a PDF mark needs the question; a first sending goes straight
  // on.
  if (!SQLDoc.FieldByName("INVIATO_PDF").isNull() &&
      plat::MessageDlg(conta::DomandaReinvioPdf(tipo, numero, data), plat::MsgType::Confirmation, plat::mbYesNo) !=
          plat::mbYes)
    return;
  const QString pdf = QDir(ProgramFolder()).filePath(conta::PdfCortesia(AccountUtente));
  QDir().mkpath(QFileInfo(pdf).absolutePath());
  // The existence check below is the only sign that the print succeeded. Without this removal, a
  // file left at the same path by an earlier document could pass it and be mailed.
  QFile::remove(pdf);
  if (!Guard([&] { PrintDocGest(ndi, "", pdf, "FALSE", "FALSE"); })) return;
  // The print has said why there is no file.
  if (!QFile::exists(pdf)) return;
  {
    TfrmMAIL frmMAIL(this);
    // An address that was not found leaves the form's own content in the field instead of blanking
    // it.
    if (!emailAz.isEmpty()) frmMAIL.eMittente->setText(emailAz);
    if (!emailCf.isEmpty()) frmMAIL.eDestinatario->setText(emailCf);
    frmMAIL.eOggetto->setText(conta::OggettoMailCortesia(tipo, numero, data, nomeAz));
    frmMAIL.reCorpo->setPlainText(conta::CorpoMailCortesia(tipo, numero, data));
    frmMAIL.eAllegato->setText(pdf);
    frmMAIL.exec();
  }
  // Closing the form is not enough for the mark: inviataMAIL must say that the mail was sent. At
  // this point the mail cannot be recalled, so an error in marking leaves the document without its
  // day, and the list is read again regardless.
  if (inviataMAIL) {
    Guard([&] { conta::SegnaInviatoPdf(ndi, ContaToday()); });
  }
  filtraSQLDoc();
}

// Sets colour and text by column title, starting from white for the dark grid, and only then has
// the cell drawn. A title changed in setupDocumenti loses its colour here without any error.
void TfrmMainContabilita::dbgDocDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  cell.fontColor = Qt::white;
  if (title == "Azienda") {
    const QString c = cell.value("COLORE").toString();
    bool ok = false;
    // The company's own colour is used only if it converts. An empty name, an unknown one or
    // clWindowText keeps the white set above.
    const QColor col = StringToColor(c, &ok);
    if (!c.isEmpty() && c != "clWindowText" && ok) cell.fontColor = col;
  } else if (title == "Pagato") {
    cell.fontColor = conta::ColoreTinta(conta::Tinta::Green);
  } else if (title == "Residuo") {
    // The tint comes from the field's value rather than from the formatted text, so the display
    // format does not affect it.
    cell.fontColor = conta::ColoreTinta(conta::TintaResiduo(cell.value("TOT_RESIDUO")));
  } else if (title == "ATR") {
    cell.fontColor =
        conta::ColoreTinta(cell.value("ATR").toString() == "SI" ? conta::Tinta::Green : conta::Tinta::Red);
  } else if (title == "Tipo Documento" || title == "Totale") {
    cell.fontColor = conta::ColoreTinta(conta::TintaTipoDoc(cell.value("TIPO_DOC").toString()));
  } else if (title == "XML" && cell.value("INVIATO_XML").isNull()) {
    // Written but not sent yet: the file's name, where the sending day will stand.
    cell.option.text = cell.value("NOME_FILE").toString();
  }
  // Has to stay last: it paints with the colour and the text chosen above.
  cell.DefaultDrawColumnCell();
}
