/*
 * Runs the dialog that builds one supplier order line by line. riga() gathers the controls into a
 * RigaOrdine, which the order functions store; filtraOrdine() then reopens the grid's query and
 * calcola() redoes the totals, so the screen follows the database. Header edits go through
 * updateMoviProdotti(), which rewrites the stored lines at once. One internal number links the
 * lines of an order, and it must be set before the first show when an order is modified. A new
 * order carries a provisional negative number until done() asks for the real one.
 */
#include "OrdineFitoFerti.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Messages.h"
#include "Modules.h"
#include "OrdiniData.h"
#include "OrdiniRules.h"
#include "PrintDocGest.h"
#include "QdcTrattProg.h"
#include "RecordEditor.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "QdcFilter.h"
#include "Report.h"
#include "Widgets.h"
#include "ui_OrdineFitoFerti.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// The id is the code part of the item, so "12-Rame" gives 12. Blank or non-numeric text gives 0,
// which callers read as no choice.
int idDi(const QComboBox* cb) {
  bool ok = false;
  const int id = QdcItemCode(cb->currentText()).toInt(&ok);
  return ok ? id : 0;
}

// Takes everything after the first dash, so a name with dashes of its own stays whole:
// "12-Rame-Zolfo" gives "Rame-Zolfo".
QString nomeDi(const QComboBox* cb) { return cb->currentText().section('-', 1); }

QVariant idONull(const QComboBox* cb) {
  const int id = idDi(cb);
  return id > 0 ? QVariant(id) : QVariant();
}

}  // namespace

TfrmOrdineFitoFerti::TfrmOrdineFitoFerti(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmOrdineFitoFerti>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  for (DbQuery* q : {&SQLOrdine, &SQLInfo, &SQLTP}) q->setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  SQLOrdine.setSQL(OrdineRigheSQL());
  SQLInfo.setSQL(OrdineFabbisogniSQL());
  SQLTP.setSQL(OrdineUtilizziSQL());
  ui->dbgOrdine->setDataSource(&SQLOrdine);
  ui->dbgOrdine->setColumns({"NOME_PRODOTTO", "UM", "QUANTITA_ART", "PREZZO_ART", "IMPORTO_ART"},
                            {"Prodotto", "UM", "Q.ta", "€ UM", "Importo"});
  ui->dbgInfo2->setDataSource(&SQLInfo);
  ui->dbgInfo2->setColumns({"NOME_AZIENDA", "UM", "COSTO_CONFEZIONE", "QTA_PRODOTTO", "CONFEZIONE_DA"},
                           {"Prodotto", "UM", "Magazzino", "Necessaria", "Differenza"});
  ui->dbgInfo2->setOnDrawColumnCell([](plat::GridCell& cell) {
    // White is the start for each cell; the difference turns red below zero and green from zero
    // up, while a NULL difference stays white.
    cell.fontColor = Qt::white;
    const QVariant d = cell.value("CONFEZIONE_DA");
    if (cell.column.title() == "Differenza" && !d.isNull())
      cell.fontColor = d.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::green);
  });
  ui->dbgTP->setDataSource(&SQLTP);
  ui->dbgTP->setColumns({"NOME", "QTA_TOT"}, {"Utilizzi", "Q.ta"});
  for (plat::DbGrid* g : {ui->dbgOrdine, ui->dbgInfo2, ui->dbgTP}) {
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  ui->cbTipoDoc->addItems({"FATTURA", "FATTURA FOR", "DDT", "NOTA CREDITO", "PROFORMA", "ORDINE A FOR", "NOTA CREDITO FOR"});

  connect(ui->btInserisciModifica, &QPushButton::clicked, this, &TfrmOrdineFitoFerti::btInserisciModificaClick);
  connect(ui->Button1, &QPushButton::clicked, this, &TfrmOrdineFitoFerti::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TfrmOrdineFitoFerti::Button2Click);
  connect(ui->imgStCS, &plat::ImageBox::clicked, this, &TfrmOrdineFitoFerti::imgStCSClick);
  connect(ui->Button3, &QPushButton::clicked, this, [this] {
    if (const ModuleFactory make = GetModuleFactory("TfrmFitoColtura")) {
      std::unique_ptr<QDialog> card(make(this));
      card->setProperty("frmSTATO", "INSERIMENTO");
      card->setWindowTitle("**INSERIMENTO** FITOFARMACO");
      card->exec();
    }
    FillIdCombo(ui->cbProdotto, OrdineListaSQL(OrdineLista::Prodotti),
                {}, {.code = true, .keepChoice = true});
  });
  connect(ui->Button5, &QPushButton::clicked, this, [this] {
    if (const ModuleFactory make = GetModuleFactory("TfrmFertilizzanti")) {
      DbQuery& q = MDBData->Q("SQLFertilizzanti");
      CustomOpenQuery(q);
      q.Insert();
      OpenForm(make, nullptr, this);
    }
    FillIdCombo(ui->cbFertilizzante,
                OrdineListaSQL(OrdineLista::Fertilizzanti), {},
                {.code = true, .keepChoice = true});
  });
  // activated follows the user's own choice and not setCurrentIndex, so these handlers stay quiet
  // when the code fills or resets a combo. In the same way editingFinished does not follow
  // setText.
  connect(ui->cbProdotto, &QComboBox::activated, this, [this] { cbProdottoCloseUp(true); });
  connect(ui->cbFertilizzante, &QComboBox::activated, this, [this] { cbProdottoCloseUp(false); });
  connect(ui->cbAzienda, &QComboBox::activated, this, &TfrmOrdineFitoFerti::cbAziendaClick);
  connect(ui->cbFornitore, &QComboBox::activated, this, &TfrmOrdineFitoFerti::cbFornitoreClick);
  connect(ui->cbOperatore, &QComboBox::activated, this, &TfrmOrdineFitoFerti::cbOperatoreSelect);
  connect(ui->cbPagamento, &QComboBox::activated, this, &TfrmOrdineFitoFerti::updateMoviProdotti);
  connect(ui->dtpDataDoc, &QDateEdit::editingFinished, this, &TfrmOrdineFitoFerti::updateMoviProdotti);
  connect(ui->eNote, &QLineEdit::editingFinished, this, &TfrmOrdineFitoFerti::updateMoviProdotti);
  connect(ui->eQta, &QLineEdit::editingFinished, this, &TfrmOrdineFitoFerti::eQtaExit);
  connect(ui->ePrezzoUM, &QLineEdit::editingFinished, this, &TfrmOrdineFitoFerti::eQtaExit);
  connect(ui->dbgOrdine, &QAbstractItemView::doubleClicked, this, &TfrmOrdineFitoFerti::dbgOrdineDblClick);
  connect(ui->dbgInfo2, &QAbstractItemView::doubleClicked, this, &TfrmOrdineFitoFerti::dbgInfo2DblClick);
  connect(ui->dbgInfo2, &QAbstractItemView::clicked, this, &TfrmOrdineFitoFerti::visualizzaTPProdotto);
  for (QLineEdit* e : {ui->eQta, ui->ePrezzoUM, ui->eNote}) e->installEventFilter(this);
  ui->dbgInfo2->installEventFilter(this);
  MostraIcona(ui->imgStCS, StileIcone);
}

TfrmOrdineFitoFerti::~TfrmOrdineFitoFerti() = default;

void TfrmOrdineFitoFerti::setNDocInterno(const QString& ndi) { ui->eNDocInterno->setText(ndi); }
QString TfrmOrdineFitoFerti::nDocInterno() const { return ui->eNDocInterno->text(); }

bool TfrmOrdineFitoFerti::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    if (watched == ui->eQta || watched == ui->ePrezzoUM) {
      if (t.size() == 1 && t[0].isPrint()) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // FiltroNumero judges the typed character against the text so far: a null answer drops the
        // key, a different character is inserted in its place, and the same character goes on to
        // the edit as usual.
        const QChar c = FiltroNumero(edit->text(), t[0]);
        if (c.isNull()) return true;
        if (c != t[0]) {
          edit->insert(QString(c));
          return true;
        }
      }
    } else if (watched == ui->eNote) {
      if (t.size() == 1 && VerificaCaratteri(t[0]).isNull()) return true;
    }
  } else if (e->type() == QEvent::KeyRelease && watched == ui->dbgInfo2) {
    // Read on release, once the press has moved the grid, so the uses shown belong to the row the
    // user landed on.
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) visualizzaTPProdotto();
  }
  return QDialog::eventFilter(watched, e);
}

void TfrmOrdineFitoFerti::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can get more than one show event; filling it again would throw away what the user has
  // entered.
  if (shown_) return;
  shown_ = true;
  RecordEditor::Guard([this] { FormShow(); });
}

void TfrmOrdineFitoFerti::FormShow() {
  // Holds updateMoviProdotti() off while the controls are filled, since half-loaded header data
  // must not be written back to the lines.
  caricando_ = true;
  fgPresentiFito = false;
  FillIdCombo(ui->cbAzienda, OrdineListaSQL(OrdineLista::Aziende), {},
              {.code = true, .keepChoice = true});
  FillIdCombo(ui->cbFornitore,
              OrdineListaSQL(OrdineLista::Fornitori), {},
              {.code = true, .keepChoice = true});
  FillIdCombo(ui->cbPagamento, OrdineListaSQL(OrdineLista::Pagamenti),
              {}, {.code = true, .keepChoice = true});
  FillIdCombo(ui->cbProdotto, OrdineListaSQL(OrdineLista::Prodotti),
              {}, {.code = true, .keepChoice = true});
  FillIdCombo(ui->cbFertilizzante,
              OrdineListaSQL(OrdineLista::Fertilizzanti), {},
              {.code = true, .keepChoice = true});
  accsql::Reopen(SQLInfo);
  ui->lbInfo->setText(SQLInfo.IsEmpty() ? QString() : SQLInfo.FieldByName("NOTE").asString());
  ui->cbTipoDoc->setCurrentText(kOrdineAFor);
  // Also true for "INSERIMENTO DA ORDINI", which starts a new order as well; the info boxes
  // further down compare the whole text and stay hidden in that state.
  const bool nuovo = frmSTATO.contains("INSERIMENTO");
  if (nuovo) {
    ui->dtpDataDoc->setDate(QDate::currentDate());
    // The unique number serves as internal number and, with a minus sign, as provisional document
    // number: 4711 gives "-4711", which riga() reads as -4711. done() puts the final number in its
    // place.
    const QString ndi = QString::number(getUniqueID());
    ui->eNDocInterno->setText(ndi);
    ui->eNDoc->setText("-" + ndi);
  } else {
    if (const auto t = TestataOrdine(nDocInterno())) {
      ui->cbTipoDoc->setCurrentText(t->value("TIPO_DOC").toString());
      selezionaId(ui->cbAzienda, t->value("AZIENDA"));
      selezionaId(ui->cbFornitore, t->value("CLI_FOR"));
      selezionaId(ui->cbPagamento, t->value("PAGAMENTO"));
      ui->dtpDataDoc->setDate(t->value("DATA_DOC").toDate());
      ui->eNDoc->setText(t->value("NUMERO_DOC").toString());
      ui->eNote->setText(t->value("NOTE").toString());
      if (!t->value("OPERATORE").isNull()) {
        // The operators depend on company and date, so both must be set before this list is filled
        // and the stored operator looked up in it.
        riempiOperatori();
        selezionaId(ui->cbOperatore, t->value("OPERATORE"));
        ui->eNumPat->setText(t->value("N_PATENTINO_FITO").toString());
        ui->eDataPat->setText(t->value("DATA_PATENTINO_FITO").isNull()
                                  ? QString()
                                  : t->value("DATA_PATENTINO_FITO").toDate().toString("dd/MM/yyyy"));
      }
    }
  }
  ui->gbInfo->setVisible(frmSTATO == "INSERIMENTO");
  ui->gbInfo2->setVisible(frmSTATO == "INSERIMENTO");
  caricando_ = false;
  filtraOrdine();
}

void TfrmOrdineFitoFerti::selezionaId(QComboBox* cb, const QVariant& id) {
  if (id.isNull()) {
    cb->setCurrentIndex(0);
    return;
  }
  // The dash belongs to the comparison: without it a code 12 would also match an item such as
  // "123-Zolfo". An id that is not listed falls back to entry 0, which this form uses as no
  // choice.
  const QString code = IdCode(id) + "-";
  for (int i = 0; i < cb->count(); ++i)
    if (cb->itemText(i).startsWith(code)) {
      cb->setCurrentIndex(i);
      return;
    }
  cb->setCurrentIndex(0);
}

void TfrmOrdineFitoFerti::riempiOperatori() {
  FillIdCombo(ui->cbOperatore,
              OrdineOperatoriSQL(),
              {{"AZ", idDi(ui->cbAzienda)}, {"D", ui->dtpDataDoc->date()}}, {.code = true, .keepChoice = true});
}

// The plant protection combo wins when both combos have a choice. The handlers therefore reset the
// other combo to entry 0, or a leftover choice would send the line to the wrong product.
RigaOrdine TfrmOrdineFitoFerti::riga() const {
  RigaOrdine r;
  r.ndi = nDocInterno();
  r.numeroDoc = ui->eNDoc->text().toInt();
  r.data = ui->dtpDataDoc->date();
  r.azienda = idDi(ui->cbAzienda);
  r.fornitore = idONull(ui->cbFornitore);
  r.pagamento = idONull(ui->cbPagamento);
  r.operatore = idONull(ui->cbOperatore);
  r.note = ui->eNote->text();
  r.fito = idDi(ui->cbProdotto) > 0;
  r.prodotto = r.fito ? idDi(ui->cbProdotto) : idDi(ui->cbFertilizzante);
  r.um = ui->lbUM->text();
  r.qta = stof(ui->eQta->text());
  r.prezzo = stof(ui->ePrezzoUM->text());
  return r;
}

// Checks the data before a line is saved and tells the user what is missing. Stored lines can
// raise fgPresentiFito here but not lower it, because the caller may already have set it for a
// product that is not stored yet.
bool TfrmOrdineFitoFerti::VerificaInfo() {
  bool conFito = false;
  RigheOrdine(nDocInterno(), &conFito);
  if (conFito) fgPresentiFito = true;
  OrdineInfo i;
  i.azienda = idDi(ui->cbAzienda) > 0;
  i.tipoDoc = !ui->cbTipoDoc->currentText().isEmpty();
  i.fornitore = idDi(ui->cbFornitore) > 0;
  i.numeroDoc = ui->eNDoc->text();
  i.quantita = ui->eQta->text();
  i.conFito = fgPresentiFito;
  i.operatore = idDi(ui->cbOperatore) > 0;
  i.numPatentino = ui->eNumPat->text();
  i.dataPatentino = ui->eDataPat->text();
  i.prodotto = idDi(ui->cbProdotto) > 0 || idDi(ui->cbFertilizzante) > 0;
  const QString m = MancantiOrdine(i, true);
  if (m.isEmpty()) return true;
  plat::MessageDlg(MessaggioMancanti(m), plat::MsgType::Error, plat::mbOK | plat::mbCancel);
  return false;
}

void TfrmOrdineFitoFerti::btInserisciModificaClick() {
  RecordEditor::Guard([this] {
    // Set before the check, since the stored lines do not yet include the product being added and
    // VerificaInfo() would judge the order without it.
    if (idDi(ui->cbProdotto) > 0) fgPresentiFito = true;
    if (!VerificaInfo()) return;
    const RigaOrdine r = riga();
    SalvaRigaOrdine(r);
    filtraOrdine();
    const QString nome = r.fito ? nomeDi(ui->cbProdotto) : nomeDi(ui->cbFertilizzante);
    // done() reads this label too: while it shows "....." no final number is given, so a saved
    // line has to replace that text.
    ui->lbInsMod->setText((frmSTATO == "MODIFICA" ? "Ultima MODIFICA " : "Ultimo INSERIMENTO ") + nome);
  });
}

// Carries a header edit to the stored lines. It runs after each single edit, so an unfinished
// header is passed over in silence where VerificaInfo() would show a message. fgPresentiFito is
// replaced by what the stored lines say, so it drops back to false once the last plant protection
// line is gone.
void TfrmOrdineFitoFerti::updateMoviProdotti() {
  if (caricando_ || !shown_) return;
  RecordEditor::Guard([this] {
    bool conFito = false;
    const int righe = RigheOrdine(nDocInterno(), &conFito);
    fgPresentiFito = conFito;
    OrdineInfo i;
    i.azienda = idDi(ui->cbAzienda) > 0;
    i.tipoDoc = !ui->cbTipoDoc->currentText().isEmpty();
    i.fornitore = idDi(ui->cbFornitore) > 0;
    i.numeroDoc = ui->eNDoc->text();
    i.conFito = conFito;
    i.operatore = idDi(ui->cbOperatore) > 0;
    i.numPatentino = ui->eNumPat->text();
    i.dataPatentino = ui->eDataPat->text();
    // Incomplete data or no line yet: nothing to write, nothing to say.
    if (!MancantiOrdine(i, false).isEmpty() || righe == 0) return;
    AggiornaTestataOrdine(riga());
    filtraOrdine();
  });
}

// The query is closed first so that the new internal number takes effect on reopening. calcola()
// has to follow, because its sums come from the open query.
void TfrmOrdineFitoFerti::filtraOrdine() {
  if (ui->eNDoc->text().isEmpty()) return;
  SQLOrdine.Close();
  SQLOrdine.ParamByName("NDI").setAsString(nDocInterno());
  accsql::Reopen(SQLOrdine);
  calcola();
}

// Walks the query's own cursor and then returns to the first line, so a row selected before the
// call does not stay current. Rounding to two decimals happens once, on the sums.
void TfrmOrdineFitoFerti::calcola() {
  int n = 0;
  double imp = 0, tot = 0;
  for (SQLOrdine.First(); !SQLOrdine.Eof(); SQLOrdine.Next()) {
    ++n;
    imp += SQLOrdine.FieldByName("IMPORTO_ART").asFloat();
    tot += SQLOrdine.FieldByName("IMPORTO_E_IMPOSTA_ART").asFloat();
  }
  SQLOrdine.First();
  ui->lbInfoOrdine->setText(InfoOrdine(n, imp));
  ui->eTotFitoDoc->setText(ftos(RoundHalfAwayFromZero(imp, 2)));
  ui->eTotFitoDocConIVA->setText(ftos(RoundHalfAwayFromZero(tot, 2)));
}

// Shows where the selected product is used in this year's plan. At most one of the two ids is
// above zero, and the query ignores an id of 0: product 12 runs with FITO 12 and FERTI 0,
// fertiliser 7 with FITO 0 and FERTI 7.
void TfrmOrdineFitoFerti::visualizzaTPProdotto() {
  RecordEditor::Guard([this] {
    if (!SQLInfo.Active() || SQLInfo.IsEmpty()) return;
    const int fito = SQLInfo.FieldByName("PRODOTTO").isNull() ? 0 : SQLInfo.FieldByName("PRODOTTO").asInteger();
    const int ferti = fito > 0 || SQLInfo.FieldByName("FERTILIZZANTE").isNull()
                          ? 0
                          : SQLInfo.FieldByName("FERTILIZZANTE").asInteger();
    SQLTP.Close();
    SQLTP.ParamByName("ANNO").setAsInteger(QDate::currentDate().year());
    SQLTP.ParamByName("FITO").setAsInteger(fito);
    SQLTP.ParamByName("FERTI").setAsInteger(ferti);
    accsql::Reopen(SQLTP);
    int n = 0;
    double somma = 0;
    for (SQLTP.First(); !SQLTP.Eof(); SQLTP.Next()) {
      ++n;
      somma += SQLTP.FieldByName("QTA_TOT").isNull() ? 0 : SQLTP.FieldByName("QTA_TOT").asFloat();
    }
    SQLTP.First();
    ui->lbInfoTP->setText("n. " + QString::number(n) + " qta Tot " + ftos(somma));
  });
}

void TfrmOrdineFitoFerti::Button1Click() {
  if (!SQLOrdine.Active() || SQLOrdine.IsEmpty()) return;
  // The rows are copied as the user sees them before the delete, so that they can be compared with
  // what is stored now.
  const QList<QVariantMap> letti = editedrows::ShownRows(SQLOrdine, "DOCUMENTI_GEST");
  RecordEditor::Guard([&] {
    CancellaRigaOrdine(nDocInterno(), SQLOrdine.FieldByName("FITO_FERTI").asString() == "FITO",
                       SQLOrdine.FieldByName("ID_PRODOTTO").asInteger(), &letti);
  });
  // Gone, or as another user left it.
  RecordEditor::Guard([this] { filtraOrdine(); });
}

void TfrmOrdineFitoFerti::Button2Click() {
  const QString q = DomandaCancellaOrdine(ui->cbTipoDoc->currentText(), ui->eNDoc->text(), ui->dtpDataDoc->date(),
                                          nomeDi(ui->cbFornitore), nomeDi(ui->cbAzienda));
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes) return;
  const QList<QVariantMap> letti = SQLOrdine.Active() ? editedrows::ShownRows(SQLOrdine, "DOCUMENTI_GEST") : QList<QVariantMap>();
  RecordEditor::Guard([&] { CancellaOrdine(nDocInterno(), SQLOrdine.Active() ? &letti : nullptr); });
  RecordEditor::Guard([this] { filtraOrdine(); });
}

void TfrmOrdineFitoFerti::imgStCSClick() {
  RecordEditor::Guard([this] {
    PrintDocGest(nDocInterno(), "OrdineFitofarmaciUnicaFT.rtm", QString(), "TRUE",
                 OrdineProvvisorio(ui->eNDoc->text()) ? "TRUE" : "FALSE");
  });
}

// Puts the selected line back into the input controls. Saving then changes that line, because
// SalvaRigaOrdine() first looks for the product in the order. Setting the combos from code does
// not run cbProdottoCloseUp(), so the line's own price is not replaced by the product's cost.
void TfrmOrdineFitoFerti::dbgOrdineDblClick() {
  if (!SQLOrdine.Active() || SQLOrdine.IsEmpty()) return;
  const bool fito = SQLOrdine.FieldByName("FITO_FERTI").asString() == "FITO";
  selezionaId(fito ? ui->cbProdotto : ui->cbFertilizzante, SQLOrdine.FieldByName("ID_PRODOTTO").value());
  (fito ? ui->cbFertilizzante : ui->cbProdotto)->setCurrentIndex(0);
  ui->ePrezzoUM->setText(ftos(SQLOrdine.FieldByName("PREZZO_ART").value()));
  ui->eQta->setText(ftos(SQLOrdine.FieldByName("QUANTITA_ART").value()));
  ui->eImporto->setText(ftos(SQLOrdine.FieldByName("IMPORTO_ART").value()));
  ui->lbUM->setText(SQLOrdine.FieldByName("UM").asString());
}

void TfrmOrdineFitoFerti::dbgInfo2DblClick() {
  if (!SQLInfo.Active() || SQLInfo.IsEmpty()) return;
  // Stock minus need, as CreaOrdini() stored it: 15 in stock and 40 needed give -25, shown in red.
  // A NULL counts as lacking for the colour but as 0 for the proposed quantity.
  const QVariant diff = SQLInfo.FieldByName("CONFEZIONE_DA").value();
  const bool manca = diff.isNull() || diff.toDouble() < 0;
  ui->lbDifferenza->setStyleSheet(manca ? "color: red" : "color: green");
  const bool fito = !SQLInfo.FieldByName("PRODOTTO").isNull();
  selezionaId(fito ? ui->cbProdotto : ui->cbFertilizzante,
              SQLInfo.FieldByName(fito ? "PRODOTTO" : "FERTILIZZANTE").value());
  (fito ? ui->cbFertilizzante : ui->cbProdotto)->setCurrentIndex(0);
  ui->eMagazzino->setText(ftos(SQLInfo.FieldByName("COSTO_CONFEZIONE").value()));
  ui->eNecessario->setText(ftos(SQLInfo.FieldByName("QTA_PRODOTTO").value()));
  ui->eDifferenza->setText(ftos(diff));
  const double proposta = QtaProposta(diff.isNull() ? 0 : diff.toDouble());
  ui->eQta->setText(proposta > 0 ? plat::FormatNumber(proposta, "0.####") : "0");
  ui->ePrezzoUM->setText(ftos(SQLInfo.FieldByName("COSTO_UM").value()));
  ui->lbUM->setText(SQLInfo.FieldByName("UM").asString());
  ui->lbUMInfo->setText(SQLInfo.FieldByName("UM").asString());
  // The fields were filled with setText, which does not emit editingFinished, so the amount has to
  // be worked out by a direct call.
  eQtaExit();
}

// Starts a line for the chosen product with its unit and cost, clearing the old figures first so
// nothing of the previous product is left. The "0" defaults stay when nothing is chosen, the
// product is not found, or its unit or cost is missing.
void TfrmOrdineFitoFerti::cbProdottoCloseUp(bool fito) {
  ui->eQta->clear();
  ui->ePrezzoUM->clear();
  ui->eImporto->clear();
  const int id = idDi(fito ? ui->cbProdotto : ui->cbFertilizzante);
  QString um = "0", prezzo = "0";
  if (id > 0) {
    RecordEditor::Guard([&] {
      const auto p = UmCostoProdotto(fito, id);
      if (!p) return;
      if (!p->first.isNull() && !p->first.toString().isEmpty()) um = p->first.toString();
      if (!p->second.isNull()) prezzo = ftos(p->second);
    });
    (fito ? ui->cbFertilizzante : ui->cbProdotto)->setCurrentIndex(0);
  }
  ui->lbUM->setText(um);
  ui->lbUMInfo->setText(um);
  ui->ePrezzoUM->setText(prezzo);
}

void TfrmOrdineFitoFerti::cbAziendaClick() {
  updateMoviProdotti();
  RecordEditor::Guard([this] { riempiOperatori(); });
}

// The supplier's payment is selected before the one call to updateMoviProdotti(), so both reach
// the stored lines together. No supplier resets the payment; a supplier that is not found leaves
// it as it is.
void TfrmOrdineFitoFerti::cbFornitoreClick() {
  const int id = idDi(ui->cbFornitore);
  if (id <= 0) {
    ui->cbPagamento->setCurrentIndex(0);
  } else {
    RecordEditor::Guard([&] {
      if (const auto pag = PagamentoFornitore(id)) selezionaId(ui->cbPagamento, *pag);
    });
  }
  updateMoviProdotti();
}

// The licence fields are cleared first, so a former operator's data cannot remain when the new one
// has none. They must be filled before updateMoviProdotti(), which hands them to the completeness
// check.
void TfrmOrdineFitoFerti::cbOperatoreSelect() {
  ui->eDataPat->clear();
  ui->eNumPat->clear();
  const int id = idDi(ui->cbOperatore);
  if (id > 0) {
    RecordEditor::Guard([&] {
      const auto pat = PatentinoOperatore(id);
      if (!pat) return;
      if (!pat->first.isNull()) ui->eDataPat->setText(pat->first.toDate().toString("dd/MM/yyyy"));
      ui->eNumPat->setText(pat->second.toString());
    });
  }
  updateMoviProdotti();
}

// A preview for the user: 2.5 at 1.25 makes 3.125, rounded to 3.13. The stored amount is computed
// anew by SalvaRigaOrdine() from quantity and price.
void TfrmOrdineFitoFerti::eQtaExit() {
  ui->eImporto->setText(ftos(RoundHalfAwayFromZero(stof(ui->eQta->text()) * stof(ui->ePrezzoUM->text()), 2)));
}

// Numbering needs a line saved in this window, a new order and lines that still exist. An order
// whose lines were all deleted again therefore takes no number.
void TfrmOrdineFitoFerti::done(int r) {
  RecordEditor::Guard([this] {
    // A new order with lines gets its number; an order being changed keeps it.
    if (ui->lbInsMod->text() != "....." && frmSTATO.contains("INSERIMENTO") && RigheOrdine(nDocInterno()) > 0) {
      const int n = NumeraOrdine(nDocInterno(), idDi(ui->cbAzienda), ui->dtpDataDoc->date());
      ui->eNDoc->setText(QString::number(n));
    }
  });
  // Comes after the numbering and before the dialog closes, so the new number is part of what is
  // committed.
  CustomCommitTransaction(MDBData->FDTransaction);
  QDialog::done(r);
}
