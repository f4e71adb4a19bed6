/*
 * Lists order lines from the data module's SQLGestDoc query in a grid, filters them, and prints,
 * mails, edits or deletes the order of the current row. tsOrdiniProdShow opens the query on the
 * first showing, and the other actions test that it is active before using it. Filter controls all
 * lead to FiltraOrdini, while changes to the data end in aggiorna, which reads the list again.
 * Because grid, edits, navigator and summary report share that one query, its current row and
 * filter decide what each of them shows or acts on.
 */
#include "QdcOrdini.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextEdit>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "FlowLayout.h"
#include "Mail_Form.h"
#include "Messages.h"
#include "OrdineFitoFerti.h"
#include "OrdiniData.h"
#include "OrdiniRules.h"
#include "PrintDocGest.h"
#include "QdcFilter.h"
#include "QdcRules.h"
#include "RigheLette.h"
#include "QdcTrattProg.h"
#include "RecordEditor.h"
#include "Report.h"
#include "Storage.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcOrdini.h"

using plat::DbQuery;

namespace {

// Gives -1 when the item's code does not parse, since a failed toInt alone would return 0 and look
// like a real code.
int codice(const QComboBox* cb) {
  bool ok = false;
  const int id = QdcItemCode(cb->currentText()).toInt(&ok);
  return ok ? id : -1;
}

}  // namespace

// SQLGestDoc is a reference bound through MDBData, so the data module must exist before this tab
// is built and must outlive it.
QdcOrdini::QdcOrdini(QWidget* parent)
    : QWidget(parent), SQLGestDoc(MDBData->Q("SQLGestDoc")), ui(std::make_unique<Ui::QdcOrdini>()) {
  ui->setupUi(this);
  plat::WrapRow(ui->layFiltriORD);
  // Both defaults are modal: the caller goes on only when the form has closed. A replacement must
  // also finish before returning, because the form is a local of the caller.
  mostraEditor = [](TfrmOrdineFitoFerti& f) { f.exec(); };
  mostraMail = [](TfrmMAIL& m) { m.exec(); };
  stampa = [this](plat::Report& r) { r.Preview(this); };
  // popup returns at once, so the menu has to outlive the call; pmStampaRO does, being a child of
  // this widget.
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  plat::DbGrid* g = ui->dbgOrdini;
  g->setDataSource(&SQLGestDoc);
  g->setColumns({"NOME_BREVE_AZ", "DATA_DOC", "NUMERO_DOC", "NOME_CLIFOR", "NOME_PRODOTTO", "UM", "QUANTITA_ART",
                 "INVIATO_PDF", "NOTE"},
                {"Azienda", "Data Ordine", "N.Doc", "Fornitore", "Prodotto", "UM", "Qta ", "Inviato Ordine", "Note"});
  g->setDisplayFormat("INVIATO_PDF", "dd.MM.yyyy");
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid's own sorting is off because the title click below orders the query itself through
  // OrderColumn.
  g->setSortOnTitleClick(false);
  connect(g, &plat::DbGrid::titleClick, this, [this](plat::DbGridColumn c) {
    if (SQLGestDoc.Active()) OrderColumn(SQLGestDoc, c);
  });
  g->setOnDrawColumnCell([this](plat::GridCell& cell) { paintCell(cell); });
  connect(g, &QAbstractItemView::doubleClicked, this, &QdcOrdini::stampaOrdine);
  const std::pair<plat::DbEdit*, const char*> edits[] = {
      {ui->eAziendaORD, "NOME_BREVE_AZ"}, {ui->eFornitoreORD, "NOME_CLIFOR"}, {ui->eProdottoORD, "NOME_PRODOTTO"}};
  for (const auto& [e, f] : edits) {
    e->setDataSource(&SQLGestDoc);
    e->setDataField(f);
  }
  ui->dbNavOrdini->setDataSource(&SQLGestDoc);
  ui->dbNavOrdini->setBeforeAction([this](plat::DbNavigator::Btn b) { return dbNavOrdiniBeforeAction(b); });

  // Both activated and clicked fire for the user's action only. Code that sets these controls, as
  // imgResetROClick does, must call FiltraOrdini itself.
  for (QComboBox* cb : {ui->cbAziendaORD, ui->cbProdottoORD, ui->cbFornitoreORD})
    connect(cb, &QComboBox::activated, this, &QdcOrdini::FiltraOrdini);
  for (QRadioButton* rb : {ui->rbTuttiORD, ui->rbInviatiORD, ui->rbNonInviatiORD})
    connect(rb, &QRadioButton::clicked, this, &QdcOrdini::FiltraOrdini);
  connect(ui->imgResetRO, &plat::ImageBox::clicked, this, &QdcOrdini::imgResetROClick);
  connect(ui->imgEvidenziaORD, &plat::ImageBox::clicked, this, &QdcOrdini::imgEvidenziaORDClick);
  connect(ui->imgMailRO, &plat::ImageBox::clicked, this, &QdcOrdini::imgMailROClick);
  pmStampaRO = new QMenu(this);
  pmStampaRO->setObjectName("pmStampaRO");
  QAction* a = pmStampaRO->addAction("- Ordine Selezionato");
  a->setObjectName("miOrdineSelezionato");
  connect(a, &QAction::triggered, this, &QdcOrdini::stampaOrdine);
  a = pmStampaRO->addAction("- Riepilogo Ordini");
  a->setObjectName("miRiepilogoOrdini");
  connect(a, &QAction::triggered, this, &QdcOrdini::stampaRiepilogo);
  connect(ui->imgStampaRO, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmStampaRO, plat::MenuPoint(ui->imgStampaRO)); });
  for (plat::ImageBox* img : {ui->imgMailRO, ui->imgResetRO, ui->imgEvidenziaORD, ui->imgStampaRO}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
}

QdcOrdini::~QdcOrdini() = default;

// Swaps the icon while the mouse is over an image, then hands the event on, so that clicks still
// reach the image.
bool QdcOrdini::eventFilter(QObject* watched, QEvent* e) {
  if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  return QWidget::eventFilter(watched, e);
}

void QdcOrdini::tsOrdiniProdShow() {
  if (shown_ || !MDBData) return;
  // Set before the reading, so a failed read is not tried again at each showing; aggiorna clears
  // it to allow another attempt.
  shown_ = true;
  RecordEditor::Guard([this] {
    const QDate oggi = QDate::currentDate();
    // The dates must be in place before FiltraOrdini reads them. On 10 March the range runs from 1
    // January to 11 March.
    ui->dtpDaDataORD->setDate(QDate(oggi.year(), 1, 1));
    ui->dtpADataORD->setDate(oggi.addDays(1));
    ui->cbAziendaORD->clear();
    ui->cbAziendaORD->addItem(QString());
    if (aziende) ui->cbAziendaORD->addItems(aziende());
    FillIdCombo(ui->cbProdottoORD,
OrdiniProdottiSQL(), {}, {.code = true});
    FillIdCombo(ui->cbFornitoreORD,
OrdiniFornitoriSQL(), {}, {.code = true});
    SQLGestDoc.Close();
    SQLGestDoc.ParamByName("TIPODOC").setAsString(kOrdineAFor);
    accsql::Reopen(SQLGestDoc);
    FiltraOrdini();
  });
}

// Builds the whole filter from the current state of every control, so any of them can call it
// without passing what changed.
void QdcOrdini::FiltraOrdini() {
  if (!SQLGestDoc.Active()) return;
  FiltroOrdini f;
  f.da = ui->dtpDaDataORD->date();
  f.a = ui->dtpADataORD->date();
  f.azienda = codice(ui->cbAziendaORD);
  f.prodotto = codice(ui->cbProdottoORD);
  f.fornitore = codice(ui->cbFornitoreORD);
  // 1 keeps sent orders, 2 those not sent, and 0 applies when neither button is checked.
  f.inviati = ui->rbInviatiORD->isChecked() ? 1 : ui->rbNonInviatiORD->isChecked() ? 2 : 0;
  RecordEditor::Guard([&] {
    // The filter is switched off while its text changes and on again afterwards, so the new text
    // takes effect in one step.
    SQLGestDoc.setFiltered(false);
    SQLGestDoc.setFilter(FiltroOrdiniTesto(f));
    SQLGestDoc.setFiltered(true);
  });
}

// Puts dates and combos back to their starting values; the choice between sent and unsent orders
// stays as it is.
void QdcOrdini::imgResetROClick() {
  const QDate oggi = QDate::currentDate();
  ui->dtpDaDataORD->setDate(QDate(oggi.year(), 1, 1));
  ui->dtpADataORD->setDate(oggi.addDays(1));
  for (QComboBox* cb : {ui->cbAziendaORD, ui->cbProdottoORD, ui->cbFornitoreORD}) cb->setCurrentIndex(0);
  FiltraOrdini();
}

void QdcOrdini::imgEvidenziaORDClick() {
  if (!SQLGestDoc.Active()) return;
  QStringList keys;
  const int col = SQLGestDoc.fieldIndex("NUMERO_DOC");
  // Gathers each document number once, so lines of one order share a colour: 7, 7, 8 gives the
  // keys 7 and 8. A missing field gives col -1 and the loop does not run.
  for (int r = 0; col >= 0 && r < SQLGestDoc.RecordCount(); ++r) {
    const QString k = SQLGestDoc.valueAt(r, col).toString();
    if (!k.isEmpty() && !keys.contains(k)) keys << k;
  }
  coloriOR = QdcGroupColors(keys, [] { return getcolor(); });
  SQLGestDoc.First();
  ui->dbgOrdini->viewport()->update();
}

void QdcOrdini::paintCell(plat::GridCell& cell) {
  cell.fontColor = Qt::white;
  // The column is recognised by its title, which must stay equal to the one given to setColumns.
  const bool inviato = cell.column.title() == "Inviato Ordine";
  if (inviato && cell.hasField("INVIATO_PDF") && !cell.value("INVIATO_PDF").isNull()) cell.fontColor = Qt::green;
  const QString n = cell.hasField("NUMERO_DOC") ? cell.value("NUMERO_DOC").toString() : QString();
  if (coloriOR.contains(n)) {
    cell.option.backgroundBrush = coloriOR.value(n);
    // Black text reads better on a group colour, but the sent column keeps its green or white so
    // that the mark stays visible. The drawing comes last because it uses the brush and font
    // colour set here.
    if (!inviato) cell.fontColor = Qt::black;
  }
  cell.DefaultDrawColumnCell();
}

void QdcOrdini::stampaOrdine() {
  if (!SQLGestDoc.Active() || SQLGestDoc.IsEmpty()) {
    plat::ShowMessage("Nessun Ordine Inserito");
    return;
  }
  RecordEditor::Guard([this] {
    PrintDocGest(SQLGestDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "OrdineFitofarmaciUnicaFT.rtm", QString(),
                 "TRUE", "FALSE");
  });
}

void QdcOrdini::stampaRiepilogo() {
  if (!SQLGestDoc.Active() || SQLGestDoc.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report r;
  if (!r.LoadTemplate("Reports\\OrdineFitofarmaciRiepilogo.rtm")) return;
  // The report runs over the list's own query, so it follows the filter in force. The grid is
  // disabled meanwhile to keep clicks from moving the shared current row.
  r.SetPipeline("dbpOrdini", &SQLGestDoc);
  ui->dbgOrdini->setEnabled(false);
  stampa(r);
  ui->dbgOrdini->setEnabled(true);
}

// Copies the order's fields first, prints the order to a PDF, opens the mail form with it
// attached, and marks the order as sent if the mail went out. The copies keep the later steps
// independent of the query's current row.
void QdcOrdini::imgMailROClick() {
  if (!SQLGestDoc.Active() || SQLGestDoc.IsEmpty()) return;
  QString ndi, numero, data, aziendeOrd, emailAz, emailCf;
  if (!RecordEditor::Guard([&] {
        ndi = SQLGestDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
        numero = SQLGestDoc.FieldByName("NUMERO_DOC").asString();
        data = SQLGestDoc.FieldByName("DATA_DOC").asDate().toString("dd/MM/yyyy");
        emailAz = SQLGestDoc.FieldByName("EMAIL_AZI").asString();
        emailCf = SQLGestDoc.FieldByName("EMAIL_CLIFOR").asString();
        aziendeOrd = AziendeOrdine(SQLGestDoc.FieldByName("NUMERO_DOC").value(),
                                   SQLGestDoc.FieldByName("TIPO_DOC").asString(),
                                   SQLGestDoc.FieldByName("RIFERIMENTO").asString());
      }))
    return;
  const QString pdf = QDir(ProgramFolder()).filePath(PdfOrdine(AccountUtente));
  QDir().mkpath(QFileInfo(pdf).absolutePath());
  // The path depends on the account, not on the order. Without this removal a file left by an
  // earlier order would pass the exists test below and be attached to the wrong mail.
  QFile::remove(pdf);
  if (!RecordEditor::Guard([&] { PrintDocGest(ndi, QString(), pdf, "FALSE", "FALSE"); })) return;
  // The print has said why there is no file.
  if (!QFile::exists(pdf)) return;
  // Cleared before the form opens, so that a true value afterwards can only come from this mail
  // and not from an earlier one.
  inviataMAIL = false;
  {
    TfrmMAIL frmMAIL(this);
    // An empty address leaves whatever the form already holds in that box.
    if (!emailAz.isEmpty()) frmMAIL.eMittente->setText(emailAz);
    if (!emailCf.isEmpty()) frmMAIL.eDestinatario->setText(emailCf);
    frmMAIL.eOggetto->setText(OggettoMailOrdine(numero, data, aziendeOrd));
    frmMAIL.reCorpo->setPlainText(CorpoMailOrdine(numero, data, aziendeOrd));
    frmMAIL.eAllegato->setText(pdf);
    mostraMail(frmMAIL);
  }
  // The mark only for a mail that went out.
  if (inviataMAIL) RecordEditor::Guard([&] { SegnaOrdineInviato(ndi, QDate::currentDate()); });
  aggiorna();
}

// For "MODIFICA" the order of the current row is loaded before the form is shown; with no row
// nothing opens. Other states open the form without a document number.
void QdcOrdini::apriEditor(const QString& stato) {
  TfrmOrdineFitoFerti f(this);
  f.frmSTATO = stato;
  if (stato == "MODIFICA") {
    if (!SQLGestDoc.Active() || SQLGestDoc.IsEmpty()) return;
    f.setWindowTitle("MODIFICA DOCUMENTO");
    f.setNDocInterno(SQLGestDoc.FieldByName("NUMERO_DOC_INTERNO").asString());
  }
  mostraEditor(f);
  aggiorna();
}

// Returning false tells the navigator that the action was dealt with here. Delete, insert and edit
// concern a whole order, not the single grid line, so they never reach its default handling.
bool QdcOrdini::dbNavOrdiniBeforeAction(plat::DbNavigator::Btn b) {
  using N = plat::DbNavigator;
  if (b == N::nbDelete) {
    if (!SQLGestDoc.Active() || SQLGestDoc.IsEmpty()) return false;
    const QString q = DomandaCancellaOrdineLista(SQLGestDoc.FieldByName("TIPO_DOC").asString(),
                                                 SQLGestDoc.FieldByName("NUMERO_DOC").asString(),
                                                 SQLGestDoc.FieldByName("DATA_DOC").asDate().toString("dd/MM/yyyy"));
    if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) == plat::mbYes) {
      const QString ndi = SQLGestDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
      // Every line of the order as the list read it, shown or not.
      const QList<QVariantMap> letti = righelette::DelGruppo(SQLGestDoc, "DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", ndi);
      RecordEditor::Guard([&] { CancellaOrdine(ndi, &letti); });
      aggiorna();
    }
    return false;
  }
  if (b == N::nbInsert || b == N::nbEdit) {
    apriEditor(b == N::nbInsert ? "INSERIMENTO DA ORDINI" : "MODIFICA");
    return false;
  }
  return true;
}

void QdcOrdini::aggiorna() {
  RecordEditor::Guard([this] {
    if (!SQLGestDoc.Active()) {
      // tsOrdiniProdShow returns at once while shown_ is true, so it is cleared to have the query
      // opened and the choices filled again.
      shown_ = false;
      tsOrdiniProdShow();
      return;
    }
    SQLGestDoc.Refresh();
  });
  ui->dbgOrdini->viewport()->update();
}
