/*
 * Lists document lines narrowed by the filters above the grid, and opens, inserts or prints
 * documents from them. A changed filter leads to FiltraDoc, which turns the controls into a
 * DocSelezione, that into a condition, and that into a new statement on SQLDoc. The detail labels
 * follow the current row of SQLDoc, while the warehouse panel asks for that row's product through
 * a callback when it is refreshed. apertura clears the loaded flag, so the next tsMoviProdShow
 * loads the list again; later showings only refresh the panel.
 */
#include "QdcDocumenti.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "IndexStatistics.h"
#include "Messages.h"
#include "Modules.h"
#include "PrintDocGest.h"
#include "QdcMagPanel.h"
#include "QdcTrattProg.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_QdcDocumenti.h"

using plat::DbNavigator;
using plat::DbQuery;

QColor MagQColor(MagColore c);

namespace {

const QStringList kTipiDoc = {"",    "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR",
                              "DDT", "DDT FOR", "PROFORMA",    "CARICO MAG",   "SCARICO MAG"};
// The date format the program reads and shows; Qt's Italian short format has
// a two-digit year, in which "01/01/2026" is no date.
const QString kFormatoData = "dd/MM/yyyy";

}  // namespace

QdcDocumenti::QdcDocumenti(DbQuery* aziende, DbQuery* ledger, DbQuery* prodotti, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::QdcDocumenti>()) {
  ui->setupUi(this);
  plat::WrapRow(ui->layFiltriDoc);
  plat::WrapRow(ui->layNavDoc);
  SQLDoc.setObjectName("SQLDoc");
  // A season of lines lists its first ones at once.
  SQLDoc.setReadInPieces(true);
  mag = new QdcMagPanel("Doc", aziende, ledger, this);
  ui->layMagDoc->addWidget(mag);
  // TIPO decides whether the identifier comes from FITO or FERTI. With no current line the two
  // strings are left untouched, so the panel must start them with its own defaults.
  mag->prodotto = [this](QString* tipo, QString* id) {
    if (!SQLDoc.Active() || SQLDoc.IsEmpty()) return;
    *tipo = SQLDoc.FieldByName("TIPO").asString();
    *id = SQLDoc.FieldByName(MagIsFito(*tipo) ? "FITO" : "FERTI").asString();
  };
  stampaDoc = [](const QString& nDoc) { PrintDocGest(nDoc, {}, {}, "FALSE", "FALSE"); };
  ui->cbAziendaDoc->setKeyField("ID");
  ui->cbAziendaDoc->setListField("NOME_BREVE");
  if (aziende) ui->cbAziendaDoc->setListSource(aziende);
  ui->cbFitoFertiDoc->setKeyField("ID");
  ui->cbFitoFertiDoc->setListField("DESCRIZIONE");
  if (prodotti) ui->cbFitoFertiDoc->setListSource(prodotti);
  ui->cbFitoOFertiDoc->addItems({"", "FITO", "FERTI"});
  ui->cbTipoDocDoc->addItems(kTipiDoc);
  const QStringList colonne{"NOME_ART", "TIPO", "AZIONE", "NOME_AZ", "TIPO_DOC", "DATA_DOC", "NUMERO_DOC",
                            "NOME_CLIFOR", "UM", "QUANTITA_ART", "IMPORTO_E_IMPOSTA_ART"};
  // A season's lines hold what the grid paints and the detail shows; the rest
  // of a line is read by its key when an action asks for it.
  SQLDoc.setHeldColumns(colonne + QStringList{"COLORE", "TOTALE_DOCUMENTO"});
  ui->dbgDoc->setDataSource(&SQLDoc);
  // Titles pair with the columns by position, eleven of each. paintDoc chooses colours by these
  // titles, so renaming one here also changes the colouring.
  ui->dbgDoc->setColumns(colonne, {"Prodotto", "Tipo", "Azione", "Azienda", "Tipo Documento", "Data", "N. Doc",
                                   "Cli - For", "UM", "Q.ta", "€ con Iva"});
  ui->dbgDoc->setNameColumns({"NOME_ART"});
  ui->dbgDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgDoc->setOnDrawColumnCell([this](plat::GridCell& c) { paintDoc(c); });
  ui->dbNavDoc->setDataSource(&SQLDoc);
  ui->dbNavDoc->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                   DbNavigator::nbLast, DbNavigator::nbInsert, DbNavigator::nbEdit,
                                   DbNavigator::nbRefresh});
  ui->dbNavDoc->setBeforeAction([this](DbNavigator::Btn b) { return dbNavDocBeforeAction(b); });
  // Two signals are needed: one for a move to another row, the other for a list that was reloaded
  // or emptied.
  connect(&SQLDoc, &DbQuery::currentChanged, this, [this] { mostraDettaglio(); });
  connect(&SQLDoc, &DbQuery::dataReset, this, [this] { mostraDettaglio(); });
  // Mouse selection refreshes the panel here; the arrow keys do it in eventFilter.
  connect(ui->dbgDoc, &QAbstractItemView::clicked, this, [this] { VisualizzaMovMagFitoFertiCS(); });
  connect(ui->dbgDoc, &QAbstractItemView::doubleClicked, this, [this] { stampaDocumento(); });
  ui->dbgDoc->installEventFilter(this);
  connect(ui->cbAziendaDoc, &plat::DbLookupCombo::keyValueChanged, this, [this] { FiltraDoc(); });
  connect(ui->cbFitoFertiDoc, &plat::DbLookupCombo::keyValueChanged, this, [this] { FiltraDoc(); });
  for (QComboBox* cb : {ui->cbFitoOFertiDoc, ui->cbTipoDocDoc, static_cast<QComboBox*>(ui->cbNDocDoc)})
    connect(cb, &QComboBox::activated, this, [this] { FiltraDoc(); });
  // A typed number stays in the edit field and is not added to the list, which holds only numbers
  // that were read.
  ui->cbNDocDoc->setInsertPolicy(QComboBox::NoInsert);
  ui->cbNDocDoc->numeri = [this] { return numeriDoc(); };
  // A number typed filters when it is confirmed, as one picked does.
  connect(ui->cbNDocDoc->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the field merely loses the focus. Comparing with the number
    // last filtered avoids running the same query again.
    if (ui->cbNDocDoc->currentText().trimmed() != nDocFiltrato_) FiltraDoc();
  });
  for (plat::DatePicker* d : {ui->dtpDaDataDoc, ui->dtpADataDoc}) {
    connect(d, &plat::DatePicker::closeUp, this, [this] { FiltraDoc(); });
    connect(d, &QDateTimeEdit::editingFinished, this, [this] { FiltraDoc(); });
  }
  // These two need the event filter for Shift+Esc, which clears them.
  for (QWidget* cb : {static_cast<QWidget*>(ui->cbAziendaDoc), static_cast<QWidget*>(ui->cbFitoFertiDoc)})
    cb->installEventFilter(this);
  connect(ui->imgResetDoc, &plat::ImageBox::clicked, this, &QdcDocumenti::ResetMP);
  connect(ui->imgStampaDoc, &plat::ImageBox::clicked, this, &QdcDocumenti::stampaDocumento);
  for (QWidget* img : {static_cast<QWidget*>(ui->imgResetDoc), static_cast<QWidget*>(ui->imgStampaDoc)}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
  const QDate oggi = QDate::currentDate();
  ui->dtpDaDataDoc->setDate(DocResetDaData(oggi, kFormatoData));
  ui->dtpADataDoc->setDate(oggi);
}

QdcDocumenti::~QdcDocumenti() = default;

void QdcDocumenti::apertura() {
  // Makes the next showing of the tab load its data anew.
  fginiCarico = false;
  mag->impostaOggi();
}

DocSelezione QdcDocumenti::selezione() const {
  DocSelezione s;
  s.azienda = ui->cbAziendaDoc->keyValue();
  const QVariant k = ui->cbFitoFertiDoc->keyValue();
  if (!k.isNull()) {
    // Key and text are filled together, so a product text is not passed on without its key.
    s.prodottoKey = k.toInt();
    s.prodottoText = ui->cbFitoFertiDoc->currentText();
  }
  s.tipo = ui->cbFitoOFertiDoc->currentText();
  s.tipoDoc = ui->cbTipoDocDoc->currentText();
  s.nDoc = ui->cbNDocDoc->currentText();
  s.da = ui->dtpDaDataDoc->date();
  s.a = ui->dtpADataDoc->date();
  return s;
}

void QdcDocumenti::FiltraDoc() {
  if (!MDBData) return;
  const DocSelezione s = selezione();
  // Remembered before the query runs, so the check on the number field compares with what this run
  // filters by.
  nDocFiltrato_ = s.nDoc.trimmed();
  const SqlCondition c = DocWhere(s);
  // The grid is not repainted while its query is closed and reopened. Guard keeps an error inside,
  // so updates are switched on again after a failed query too.
  ui->dbgDoc->setUpdatesEnabled(false);
  Guard([&] {
    SQLDoc.Close();
    if (!SQLDoc.connection()) SQLDoc.setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
    // The indexes are looked up once and the answer is kept. If the lookup throws, nothing is
    // stored and the next filter asks again.
    if (!indicizzato_) indicizzato_ = HasIndexes(MDBData->FDConnection, kDocListIndexes);
    accsql::Prepare(SQLDoc, DocListSQL(c, *indicizzato_));
    // The condition's values can be bound only after Prepare, which sets the statement that names
    // them.
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) SQLDoc.ParamByName(it.key()).setValue(it.value());
    CustomOpenQuery(SQLDoc);
  });
  ui->dbgDoc->setUpdatesEnabled(true);
}

void QdcDocumenti::ResetMP() {
  ui->cbTipoDocDoc->setCurrentIndex(-1);
  ui->cbNDocDoc->setCurrentIndex(-1);
  ui->cbNDocDoc->clearEditText();
  const QDate oggi = QDate::currentDate();
  ui->dtpDaDataDoc->setDate(DocResetDaData(oggi, kFormatoData));
  ui->dtpADataDoc->setDate(oggi);
  {
    // Without the blockers each lookup combo would run FiltraDoc on its own; the single call at
    // the end covers all the changes. The plain combos listen to activated, which Qt sends only
    // for a user's choice, so they need no blocker.
    const QSignalBlocker b1(ui->cbAziendaDoc), b2(ui->cbFitoFertiDoc);
    ui->cbAziendaDoc->setKeyValue(-1);
    ui->cbFitoOFertiDoc->setCurrentIndex(-1);
    ui->cbFitoFertiDoc->setKeyValue(-1);
  }
  FiltraDoc();
}

// Only empties the list: showPopup fills it again when the user opens it.
void QdcDocumenti::riempiNDoc() {
  ui->cbNDocDoc->clear();
  ui->cbNDocDoc->setCurrentIndex(-1);
}

QStringList QdcDocumenti::numeriDoc() const {
  QStringList out;
  if (!MDBData) return out;
  DocSelezione s = selezione();
  // The chosen number is left out of the condition, so the list offers every number that fits the
  // other filters instead of just the current one.
  s.nDoc.clear();
  const SqlCondition c = DocWhere(s);
  Guard([&] {
    for (const accsql::Row& r : accsql::Rows(DocNumeriSQL(c), c.params)) out << r.value("NUMERO_DOC").toString();
  });
  return out;
}

void QdcNumeroDoc::showPopup() {
  if (numeri) {
    // clear() would lose what the user typed, so the text is saved and put back. A number that is
    // not in the new list gives index -1, and setEditText still restores it. The blocker keeps the
    // rebuilding from looking like a change by the user.
    const QString testo = currentText();
    const QSignalBlocker b(this);
    clear();
    addItems(numeri());
    setCurrentIndex(findText(testo));
    setEditText(testo);
  }
  QComboBox::showPopup();
}

void QdcDocumenti::tsMoviProdShow() {
  VisualizzaMovMagFitoFertiCS();
  if (fginiCarico || !MDBData) return;
  // Set before the queries run, so a load that fails is not repeated at each showing; apertura
  // allows it again.
  fginiCarico = true;
  if (MDBData->hasQuery("SQLMoviProd")) {
    Guard([&] { CustomOpenQuery(MDBData->Q("SQLMoviProd")); });
  }
  const QDate oggi = QDate::currentDate();
  ui->dtpDaDataDoc->setDate(DocResetDaData(oggi, kFormatoData));
  // The period here reaches ten days ahead: opened on 20 March, it lists lines dated up to 30
  // March. ResetMP brings the end back to today.
  ui->dtpADataDoc->setDate(oggi.addDays(10));
  riempiNDoc();
  FiltraDoc();
}

bool QdcDocumenti::inviatoXML() {
  // A line counts as sent as soon as INVIATO_XML holds a value. True also means that the message
  // has been shown, so a caller only has to stop.
  if (!SQLDoc.Active() || SQLDoc.IsEmpty() || SQLDoc.FieldByName("INVIATO_XML").isNull()) return false;
  plat::ShowMessage(kDocInviato);
  return true;
}

// Returning false stops the navigator's own action: editing and inserting happen in the document
// editor, never in the grid's query. The other buttons go on as usual.
bool QdcDocumenti::dbNavDocBeforeAction(int button) {
  if (button == DbNavigator::nbEdit) {
    // inviatoXML comes last because it shows a message, which should appear only when there is a
    // line to edit.
    if (!SQLDoc.Active() || SQLDoc.IsEmpty() || inviatoXML()) return false;
    apriDocumento(true);
    return false;
  }
  if (button == DbNavigator::nbInsert) {
    apriDocumento(false);
    return false;
  }
  return true;
}

void QdcDocumenti::apriDocumento(bool modifica) {
  const QString titolo = modifica ? "MODIFICA DOCUMENTO" : "INSERIMENTO NUOVO DOCUMENTO";
  const ModuleFactory make = GetModuleFactory("TfrmCaricaDocumentiContabili");
  Guard([&] {
    std::unique_ptr<QDialog> editor;
    if (make) {
      // The unique_ptr destroys the editor when the block ends, also after an exception, rather
      // than leaving it to live as long as this parent.
      editor.reset(make(this));
      // The editor learns its task through these properties, so they must be set before exec. The
      // document number is passed only for a change, taken from the current line.
      editor->setProperty("frmSTATO", modifica ? "MODIFICA" : "INSERIMENTO");
      if (modifica) editor->setProperty("NDocInterno", SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString());
    } else {
      // The accounting subsystem has not given its editor yet.
      editor = std::make_unique<QDialog>(this);
      BuildModulePlaceholder(editor.get(), titolo);
    }
    editor->setWindowTitle(titolo);
    editor->exec();
  });
  // Runs however the editor was closed, even after an error. ResetMP clears the filters and reads
  // the list again, so the current selection is lost.
  riempiNDoc();
  ResetMP();
}

void QdcDocumenti::stampaDocumento() {
  if (!SQLDoc.Active() || SQLDoc.IsEmpty()) {
    plat::ShowMessage(kDocNessuno);
    return;
  }
  // A row is one line of a document, but the internal number it carries prints the document as a
  // whole.
  Guard([&] { stampaDoc(SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString()); });
}

void QdcDocumenti::VisualizzaMovMagFitoFertiCS() { mag->Visualizza(); }

void QdcDocumenti::mostraDettaglio() {
  // Without a current row the labels are emptied, so they do not keep showing the previous line.
  const bool riga = SQLDoc.Active() && !SQLDoc.IsEmpty();
  auto v = [&](const char* f) { return riga ? SQLDoc.FieldByName(f).asString() : QString(); };
  ui->lbTipoDocV->setText(v("TIPO_DOC"));
  ui->lbNDocV->setText(v("NUMERO_DOC"));
  ui->lbDataDocV->setText(riga ? SQLDoc.FieldByName("DATA_DOC").asDate().toString("dd/MM/yyyy") : QString());
  ui->lbProdDocV->setText(v("NOME_ART"));
  ui->lbTipoProdDocV->setText(v("TIPO"));
  ui->lbTotDocV->setText(riga ? ftos(SQLDoc.FieldByName("TOTALE_DOCUMENTO").value()) : QString());
}

void QdcDocumenti::paintDoc(plat::GridCell& cell) {
  if (SQLDoc.Active() && cell.row >= 0) {
    auto val = [&](const char* f) {
      // Values come from the row being painted, not from the query's current record, so painting
      // does not move the cursor. A column that is not found reads as empty text.
      const int i = SQLDoc.fieldIndex(f);
      return i >= 0 ? SQLDoc.valueAt(cell.row, i).toString() : QString();
    };
    const QString titolo = cell.column.title();
    const MagColore c = DocColore(titolo, val("AZIONE"), val("TIPO_DOC"), val("TIPO"));
    if (c != MagColore::None) cell.fontColor = MagQColor(c);
    if (titolo == "Azienda") {
      const QString colore = val("COLORE");
      // A colour stored as "clRed" becomes "Red", which QColor knows by name, while "#FF0000"
      // passes unchanged. An unknown name leaves the colour chosen above, and clWindowText means
      // no colour of its own.
      if (!colore.isEmpty() && colore != "clWindowText") {
        const QColor q(colore.startsWith("cl") ? colore.mid(2) : colore);
        if (q.isValid()) cell.fontColor = q;
      }
    }
  }
  // Called last and for every cell, since the drawing uses the font colour set above.
  cell.DefaultDrawColumnCell();
}

bool QdcDocumenti::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
      if (auto* cb = qobject_cast<plat::DbLookupCombo*>(watched)) {
        // The filter is run here explicitly, and returning true keeps the Esc key from reaching
        // the combo or its window.
        cb->setKeyValue(-1);
        FiltraDoc();
        return true;
      }
    }
  }
  if (watched == ui->dbgDoc && e->type() == QEvent::KeyRelease) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    // Acts on the release because the grid has moved its current row on the press; the panel then
    // reads the new row.
    if (k == Qt::Key_Up || k == Qt::Key_Down) VisualizzaMovMagFitoFertiCS();
  }
  if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  // Hover and arrow events are not consumed, so the widgets still handle them in their usual way.
  return QWidget::eventFilter(watched, e);
}
