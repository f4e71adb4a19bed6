/*
 * Runs the window in which a document's head and lines are edited, all tied together by the
 * internal number in eNDocInterno. FormShow loads or starts a document; after that a change to the
 * head generally goes through updateDoc, which writes it to the stored lines, and visualizzaCOMP,
 * which shows the panels the data allows. filtraSQLDoc reads the lines again and derives totals
 * and instalment preview from them. Confirming or closing gives a new document its final number
 * and writes the instalments. The flags loading_ and fgUpdateDoc hold back head writes while the
 * form itself fills or empties its fields.
 */
#include "CaricaDocumentiContabili.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <tuple>

#include "AccountSql.h"
#include "ArticoliRules.h"
#include "CFP.h"
#include "ContaData.h"
#include "ContaListeData.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DocumentRows.h"
#include "ContaToday.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "RegistryEdit.h"
#include "Scadenziario.h"
#include "ScadenziarioRows.h"
#include "VCLFill.h"
#include "DocumentEditorHelpers.h"
#include "EditedRows.h"
#include "TotaliDocumento.h"
#include "Widgets.h"
#include "ui_CaricaDocumentiContabili.h"

using docgest::Tipo;
using namespace docgest::ed;

namespace {
// CancelQuery takes this text in lbInsMod as the sign that nothing has been changed yet; a written
// head replaces it.
const char* kNessuna = ".....";


// The VAT summary scrolls one line per notch; a double click on the
// equipment label clears it.
class ViewFilter : public QObject {
 public:
  ViewFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> fn) : QObject(parent), fn_(std::move(fn)) {}
  // The function's result is the filter's: true stops the event there, false lets the watched
  // widget handle it too.
  bool eventFilter(QObject* o, QEvent* e) override { return fn_(o, e); }

 private:
  std::function<bool(QObject*, QEvent*)> fn_;
};
}  // namespace

// Prepares the widgets and connects the signals, but loads no document: state and internal number
// are set from outside after construction, and FormShow reads them.
TfrmCaricaDocumentiContabili::TfrmCaricaDocumentiContabili(QWidget* parent)
    : RecordEditor(parent), SQLDoc(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmCaricaDocumentiContabili) {
  ui->setupUi(this);
  setWindowState(FormSize);
  // The blank first entry makes index 0 mean no choice; the search in FormShow therefore starts at
  // 1, and a confirmation resets the combo to 0.
  ui->cbTipoDoc->addItem(QString());
  ui->cbTipoDoc->addItems(docgest::TipiEditor());
  ui->cbUM->addItems(QStringList{""} + conta::UnitaArticolo());
  ui->cbIva->addItems({"04", "10", "22", "ESENTE"});
  ui->cbIva->setCurrentIndex(-1);
  ui->cbUM->setEnabled(false);
  ui->eNDoc->setEnabled(false);
  ui->eNDocInterno->setEnabled(false);
  // The edits a line or the head is written from take every key and say
  // what their column holds; the save refuses, by their labels, what the
  // column cannot take as typed. Figures are shown with grouped thousands.
  for (const auto& [edit, column, grouped] :
       {std::tuple{ui->eNDoc, "NUMERO_DOC", false}, std::tuple{ui->eNumeroDDT, "DDT_RIF", false},
        std::tuple{ui->eNote, "NOTE", false}, std::tuple{ui->ePrezzo, "PREZZO_ART", true},
        std::tuple{ui->eQta, "QUANTITA_ART", true}, std::tuple{ui->eScontoPerc, "PERC_SCONTO", true}})
    plat::LimitToColumn(edit, MDBData->FDConnection, "DOCUMENTI_GEST", column, grouped);
  for (QLineEdit* e : {ui->eConfDa, ui->ePrezzoConf, ui->eNConf}) reg::InstallFloatKeyFilter(e);
  for (QLineEdit* e : {ui->ePrezzo, ui->eScontoPerc, ui->eQta, ui->eConfDa, ui->ePrezzoConf, ui->eNConf}) {
    // A click selects the whole figure, so typing replaces it.
    e->installEventFilter(new ViewFilter(e, [e](QObject*, QEvent* ev) {
      // The selection is put off to the next turn of the event loop, after the edit has handled
      // the release itself; done at once, it could be undone by that handling. Text already
      // selected by dragging is left as it is.
      if (ev->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton &&
          !e->hasSelectedText())
        QTimer::singleShot(0, e, [e] { e->selectAll(); });
      return false;
    }));
  }
  ui->gbInfoCliFor->setVisible(false);
  ui->gbConfezioni->setVisible(false);
  ui->btConfermaDoc->setVisible(false);
  conta::HoverIcon(ui->imgStampaDoc, "Stampa");

  conta::DarkGrid(ui->dbgDoc);
  ui->dbgDoc->setDataSource(&SQLDoc);
  ui->dbgDoc->setColumns({"DESCRIZIONE_ART", "TIPO_ART", "UM", "QUANTITA_ART", "PREZZO_ART", "IMPORTO_ART",
                          "PERC_SCONTO", "ALIQUOTA_IVA_ART", "DDT_RIF", "NOME_ATR"},
                         {"Descrizione", "Tipo", "UM", "Qta", "Prezzo", "Importo", "Sconto %", "Iva%", "DDT Rif.",
                          "Attrezzatura di Riferimento"});
  ui->dbgDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->dbgDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgDoc->setOnDrawColumnCell([this](plat::GridCell& c) { dbgDocDrawColumnCell(c); });

  // Turns a member function without arguments into a slot that runs inside Guard, so the handlers
  // connected through it are all run the same way.
  auto guarded = [this](void (TfrmCaricaDocumentiContabili::*fn)()) {
    return [this, fn] { Guard([&] { (this->*fn)(); }); };
  };
  // activated comes only from a choice by the user, not from setCurrentIndex. FormShow and the
  // confirmation can therefore set these combos without starting the handlers.
  connect(ui->cbTipoDoc, &QComboBox::activated, this, guarded(&TfrmCaricaDocumentiContabili::cbTipoDocSelect));
  connect(ui->cbAzienda, &QComboBox::activated, this, guarded(&TfrmCaricaDocumentiContabili::cbAziendaClick));
  connect(ui->cbCausali, &QComboBox::activated, this, [this] {
    Guard([&] {
      updateDoc();
      visualizzaCOMP();
    });
  });
  connect(ui->cbFornitore, &QComboBox::activated, this, guarded(&TfrmCaricaDocumentiContabili::cbFornitoreClick));
  connect(ui->cbPagamento, &QComboBox::activated, this, [this] {
    Guard([&] {
      updateDoc();
      mostraScadenziario();
    });
  });
  connect(ui->dtpDataDoc, &QDateEdit::dateChanged, this, [this] {
    // Unlike activated, dateChanged is also emitted when the code calls setDate. Without this
    // test, loading or emptying the form would write a half-filled head.
    if (loading_) return;
    Guard([&] {
      updateDoc();
      mostraScadenziario();
      visualizzaCOMP();
    });
  });
  connect(ui->dtpDataDDT, &plat::DatePicker::closeUp, this, [this] {
    Guard([&] {
      updateDoc();
      visualizzaCOMP();
    });
  });
  connect(ui->eNDoc, &QLineEdit::editingFinished, this, [this] {
    Guard([&] {
      updateDoc();
      // The flag must be renewed before visualizzaCOMP, which hides the panels when the number is
      // already taken.
      fgGiaInserito = docGiaInserito();
      visualizzaCOMP();
    });
  });
  connect(ui->eNote, &QLineEdit::editingFinished, this, guarded(&TfrmCaricaDocumentiContabili::updateDoc));
  connect(ui->eNumeroDDT, &QLineEdit::editingFinished, this, [this] {
    Guard([&] {
      ddtGiaInserito();
      visualizzaCOMP();
    });
  });
  connect(ui->btInfoCliFor, &QPushButton::clicked, this, guarded(&TfrmCaricaDocumentiContabili::btInfoCliForClick));
  connect(ui->btConfermaDoc, &QPushButton::clicked, this,
          guarded(&TfrmCaricaDocumentiContabili::btConfermaDocClick));
  connect(ui->btTogliTUTTO, &QPushButton::clicked, this, guarded(&TfrmCaricaDocumentiContabili::btTogliTUTTOClick));
  connect(ui->imgStampaDoc, &QToolButton::clicked, this, guarded(&TfrmCaricaDocumentiContabili::imgStampaDocClick));

  for (QRadioButton* rb : {ui->rbFito, ui->rbFerti, ui->rbArticoli})
    connect(rb, &QRadioButton::clicked, this, guarded(&TfrmCaricaDocumentiContabili::posizionaPannelli));
  connect(ui->cbFitofarmaco, &QComboBox::activated, this, [this] { Guard([&] { completaArtFitoFerti(Tipo::Fito); }); });
  connect(ui->cbFertilizzante, &QComboBox::activated, this,
          [this] { Guard([&] { completaArtFitoFerti(Tipo::Ferti); }); });
  connect(ui->cbArticolo, &QComboBox::activated, this,
          [this] { Guard([&] { completaArtFitoFerti(Tipo::Articolo); }); });
  connect(ui->cbAttrezzatura, &QComboBox::activated, this, [this] {
    const bool on = ui->cbAttrezzatura->currentIndex() > 0;
    ui->mmATR->setPlainText(on ? ui->cbAttrezzatura->currentText() : QString());
    ui->mmATR->setVisible(on);
  });
  connect(ui->cbOperatore, &QComboBox::activated, this, guarded(&TfrmCaricaDocumentiContabili::cbOperatoreSelect));
  for (QLineEdit* e : {ui->ePrezzo, ui->eQta, ui->eScontoPerc})
    connect(e, &QLineEdit::editingFinished, this, guarded(&TfrmCaricaDocumentiContabili::ePrezzoExit));
  for (QLineEdit* e : {ui->eConfDa, ui->ePrezzoConf, ui->eNConf}) {
    // textEdited follows typing only, not setText, so figures the program puts in these edits do
    // not start the calculation through this signal.
    connect(e, &QLineEdit::textEdited, this, guarded(&TfrmCaricaDocumentiContabili::ricalcolaDaConfezioni));
    connect(e, &QLineEdit::editingFinished, this, guarded(&TfrmCaricaDocumentiContabili::ricalcolaDaConfezioni));
  }
  connect(ui->btVisConfezioni, &QPushButton::clicked, this,
          guarded(&TfrmCaricaDocumentiContabili::btVisConfezioniClick));
  connect(ui->btINSERISCI, &QPushButton::clicked, this, [this] { Guard([&] { insMod("INSERIMENTO"); }); });
  connect(ui->btModifica, &QPushButton::clicked, this, [this] { Guard([&] { insMod("MODIFICA"); }); });
  connect(ui->Button3, &QPushButton::clicked, this, guarded(&TfrmCaricaDocumentiContabili::Button3Click));
  connect(ui->btNuovoFito, &QPushButton::clicked, this, [this] { Guard([&] { apriFito(false); }); });
  connect(ui->btModificaFito, &QPushButton::clicked, this, [this] { Guard([&] { apriFito(true); }); });
  connect(ui->btNuovoFerti, &QPushButton::clicked, this, [this] { Guard([&] { apriFerti(false); }); });
  connect(ui->btModificaFerti, &QPushButton::clicked, this, [this] { Guard([&] { apriFerti(true); }); });
  connect(ui->dbgDoc, &QAbstractItemView::doubleClicked, this,
          guarded(&TfrmCaricaDocumentiContabili::dbgDocDblClick));

  ui->lbAttrezzatura->installEventFilter(new ViewFilter(this, [this](QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      ui->cbAttrezzatura->setCurrentIndex(0);
      ui->mmATR->clear();
      ui->mmATR->setVisible(false);
    }
    return false;
  }));
  ui->mmIva->viewport()->installEventFilter(new ViewFilter(this, [this](QObject*, QEvent* e) {
    if (e->type() != QEvent::Wheel) return false;
    auto* w = static_cast<QWheelEvent*>(e);
    // An upward turn gives a positive delta and takes the bar from 5 to 4, a downward one from 5
    // to 6. Returning true keeps the text edit's own scrolling from being added.
    QScrollBar* bar = ui->mmIva->verticalScrollBar();
    bar->setValue(bar->value() + (w->angleDelta().y() > 0 ? -1 : 1));
    return true;
  }));
}

TfrmCaricaDocumentiContabili::~TfrmCaricaDocumentiContabili() { delete ui; }

void TfrmCaricaDocumentiContabili::resizeEvent(QResizeEvent* e) {
  RecordEditor::resizeEvent(e);
  // The next editor opens as this one was left.
  if (isVisible()) FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

QString TfrmCaricaDocumentiContabili::NDocInterno() const { return ui->eNDocInterno->text(); }
void TfrmCaricaDocumentiContabili::setNDocInterno(const QString& ndi) { ui->eNDocInterno->setText(ndi); }

QString TfrmCaricaDocumentiContabili::tipo() const { return ui->cbTipoDoc->currentText(); }

// A snapshot of the head as the widgets show it now, with combo choices as identifiers. Nothing is
// checked here, so updateDoc calls testaRifiutata before using it.
docgest::Testa TfrmCaricaDocumentiContabili::testa() const {
  docgest::Testa t;
  t.ndi = ui->eNDocInterno->text();
  t.tipo = tipo();
  t.numero = ui->eNDoc->text();
  t.azienda = conta::ComboId(ui->cbAzienda);
  t.causale = conta::ComboId(ui->cbCausali);
  t.cliFor = conta::ComboId(ui->cbFornitore);
  t.pagamento = conta::ComboId(ui->cbPagamento);
  t.data = ui->dtpDataDoc->date();
  t.note = ui->eNote->text();
  t.ddtRif = ui->eNumeroDDT->text();
  t.dataDdtRif = ui->dtpDataDDT->date();
  return t;
}

Tipo TfrmCaricaDocumentiContabili::tipoCorrente() const {
  // A chosen item outranks the radio buttons, which count only when all three combos are blank.
  // With cbArticolo on its third entry and rbFito checked the answer is still Articolo.
  // itemCorrente relies on this to read the identifier from the matching combo.
  if (ui->cbArticolo->currentIndex() > 0) return Tipo::Articolo;
  if (ui->cbFertilizzante->currentIndex() > 0) return Tipo::Ferti;
  if (ui->cbFitofarmaco->currentIndex() > 0) return Tipo::Fito;
  return ui->rbArticoli->isChecked() ? Tipo::Articolo : ui->rbFerti->isChecked() ? Tipo::Ferti : Tipo::Fito;
}

int TfrmCaricaDocumentiContabili::itemCorrente() const {
  switch (tipoCorrente()) {
    case Tipo::Articolo:
      return conta::ComboId(ui->cbArticolo);
    case Tipo::Ferti:
      return conta::ComboId(ui->cbFertilizzante);
    default:
      return conta::ComboId(ui->cbFitofarmaco);
  }
}

// ---------------------------------------------------------------- opening

void TfrmCaricaDocumentiContabili::FormShow() {
  fgUpdateDoc = true;
  fgBlankProd = true;
  // Stays set until the fields are filled, so that the dates set below do not reach updateDoc
  // through dateChanged.
  loading_ = true;
  // The head is read before the combos are filled because the list of companies needs the
  // document's own; 0 is passed when there is none.
  const std::optional<docgest::TestaLetta> t =
      frmSTATO == "MODIFICA" ? docgest::LeggiTesta(ui->eNDocInterno->text()) : std::nullopt;
  // A document stored under another company keeps it.
  FillIdCombo(ui->cbAzienda, conta::ListaAziendeDocumentoSQL(),
              {{"AZIENDA_DOC", t && !t->azienda.isNull() ? t->azienda.toInt() : 0}});
  FillIdCombo(ui->cbCausali, conta::ListaCausaliSQL());
  FillIdCombo(ui->cbFornitore, conta::ListaCliForSQL());
  FillIdCombo(ui->cbPagamento, conta::ListaPagamentiSQL());
  FillIdCombo(ui->cbFitofarmaco, conta::ListaFitofarmaciSQL());
  FillIdCombo(ui->cbFertilizzante, conta::ListaFertilizzantiSQL());
  FillIdCombo(ui->cbArticolo, conta::ListaArticoliSQL());
  ui->cbAttrezzatura->clear();
  ui->cbOperatore->clear();
  const QDate today = ContaToday();
  if (frmSTATO == "MODIFICA") {
    if (t) {
      // The first entry that contains the stored text is taken, so the order of the entries
      // matters where one name is part of another, as "DDT" is of "DDT FOR".
      for (int i = 1; i < ui->cbTipoDoc->count(); ++i)
        if (ui->cbTipoDoc->itemText(i).contains(t->tipo)) {
          ui->cbTipoDoc->setCurrentIndex(i);
          break;
        }
      SelectId(ui->cbAzienda, t->azienda);
      SelectId(ui->cbFornitore, t->cliFor);
      SelectId(ui->cbPagamento, t->pagamento);
      ui->dtpDataDoc->setDate(t->data);
      ui->eNDoc->setText(t->numero);
      // Kept so that docGiaInserito does not look for a number that an existing document already
      // had when it was opened.
      oldNDoc = ui->eNDoc->text();
      SelectId(ui->cbCausali, t->causale);
      ui->eNote->setText(t->note);
      if (t->conDdtRif) {
        ui->eNumeroDDT->setText(t->ddtRif);
        ui->dtpDataDDT->setDate(t->dataDdtRif);
      } else {
        ui->dtpDataDDT->setDate(today);
      }
    }
    // These two lists depend on the company and on the document date, so they are filled only
    // after both have been set above.
    fillAttrezzature();
    fillOperatori();
    ui->cbTipoDoc->setEnabled(false);
    applicaTipo(docgest::InfoTipo(tipo(), true));
    fillInfoCliFor();
  } else {
    // Whatever the state was, if not "MODIFICA" it becomes "INSERIMENTO", and a new internal
    // number replaces any set before the window was shown.
    frmSTATO = "INSERIMENTO";
    ui->dtpDataDoc->setDate(today);
    ui->dtpDataDDT->setDate(today);
    ui->eNDocInterno->setText(QString::number(getUniqueID()));
    applicaTipo(docgest::InfoTipo(QString()));
  }
  loading_ = false;
  mostraPannelli();
  filtraSQLDoc();
  // Taken once the document is loaded: CancelQuery compares the form with these values to decide
  // whether the instalments must be made again.
  leggiScadenze();
  visualizzaCOMP();
}

void TfrmCaricaDocumentiContabili::applicaTipo(const docgest::TipoInfo& t) {
  ui->lbCaricoScarico->setText(t.etichetta);
  const QColor c = t.colore == conta::Tinta::White ? QColor(Qt::white) : conta::ColoreTinta(t.colore);
  ui->lbCaricoScarico->setStyleSheet(QString("color: %1; background-color: rgb(40,40,40)").arg(c.name()));
  ui->lbPrezzo->setText(t.captionPrezzo);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbScontoPerc, ui->eScontoPerc, ui->lbPrezzoScontato,
                                                    ui->ePrezzoScontato})
    w->setVisible(t.sconto);
  // Clears a percentage left by an earlier type whose discount was visible, as the edit keeps its
  // text while hidden.
  if (!t.sconto) ui->eScontoPerc->setText("0");
}

void TfrmCaricaDocumentiContabili::fillAttrezzature() {
  ui->cbAttrezzatura->clear();
  const int az = conta::ComboId(ui->cbAzienda);
  // Without a company the combo stays completely empty, without even the blank entry. With one,
  // index 0 is blank, and a text reads type, description and, when present, plate, joined by " -
  // ".
  if (az <= 0) return;
  ui->cbAttrezzatura->addItem(QString(), 0);
  for (const docgest::Attrezzatura& a : docgest::AttrezzatureProprie(az, ContaToday())) {
    QString text = a.tipo + " - " + a.descrizione;
    if (!a.targa.isEmpty()) text += " - " + a.targa;
    ui->cbAttrezzatura->addItem(text, a.id);
  }
}

void TfrmCaricaDocumentiContabili::fillOperatori() {
  ui->cbOperatore->clear();
  ui->cbOperatore->addItem(QString(), 0);
  for (const docgest::Operatore& o : docgest::OperatoriAbilitati(ui->dtpDataDoc->date(), ContaToday()))
    ui->cbOperatore->addItem(IdCode(o.id) + "-" + o.nome + " " + o.cognome, o.id.toInt());
}

void TfrmCaricaDocumentiContabili::fillInfoCliFor() {
  const QStringList cols{"INDIRIZZO", "LOCALITA", "PROVINCIA", "TELEFONO", "CELL",
                         "REFERENTE", "EMAIL",    "PEC",       "PARTITA_IVA", "CODICE_SDI"};
  const QVariantMap card = Card("ANACLIFOR", cols, conta::ComboId(ui->cbFornitore));
  QStringList lines;
  for (const QString& c : cols) lines << c + ": " + card.value(c).toString();
  // With no card the box is emptied; otherwise it would list ten labels with nothing after them.
  ui->mmInfoCliFor->setPlainText(card.isEmpty() ? QString() : lines.join("\n"));
}

// ---------------------------------------------------------------- head

void TfrmCaricaDocumentiContabili::cbTipoDocSelect() {
  const QString t = tipo();
  // A new type starts from the provisional number that docgest derives from the type and the
  // internal number; whatever eNDoc held is replaced.
  ui->eNDoc->setText(docgest::NumeroProvvisorio(t, ui->eNDocInterno->text()));
  const docgest::TipoInfo info = docgest::InfoTipo(t);
  applicaTipo(info);
  // A reason the account does not have leaves the choice as it is.
  if (info.causale > 0 && ui->cbCausali->findData(info.causale) > 0) SelectId(ui->cbCausali, info.causale);
  if (info.sconto && conta::ComboId(ui->cbFornitore) > 0)
    ui->eScontoPerc->setText(ftos(Card("ANACLIFOR", {"PERC_SCONTO"}, conta::ComboId(ui->cbFornitore))["PERC_SCONTO"]));
  // The result is needed by visualizzaCOMP below, which hides the lines and the party when the
  // number is already in use.
  fgGiaInserito = docGiaInserito();
  updateDoc();
  visualizzaCOMP();
}

void TfrmCaricaDocumentiContabili::cbAziendaClick() {
  fillAttrezzature();
  fillOperatori();
  updateDoc();
  fgGiaInserito = docGiaInserito();
  visualizzaCOMP();
}

void TfrmCaricaDocumentiContabili::scontoCliente() {
  // Three outcomes: no party leaves the edit empty, a party on a type without discount gives 0,
  // and otherwise the percentage on the party's card is used.
  const int cf = conta::ComboId(ui->cbFornitore);
  // A discount hidden on this type stays 0: it would be applied unseen.
  if (cf <= 0 || !docgest::InfoTipo(tipo(), frmSTATO == "MODIFICA").sconto) {
    ui->eScontoPerc->setText(cf > 0 ? "0" : QString());
    return;
  }
  ui->eScontoPerc->setText(ftos(Card("ANACLIFOR", {"PERC_SCONTO"}, cf).value("PERC_SCONTO")));
}

void TfrmCaricaDocumentiContabili::cbFornitoreClick() {
  const int cf = conta::ComboId(ui->cbFornitore);
  if (cf > 0) {
    // The party's usual payment and discount are proposed before updateDoc runs, so the head it
    // writes already carries that payment.
    SelectId(ui->cbPagamento, Card("ANACLIFOR", {"PAGAMENTO"}, cf).value("PAGAMENTO"));
    scontoCliente();
  } else {
    ui->cbPagamento->setCurrentIndex(0);
    ui->eScontoPerc->clear();
  }
  fillInfoCliFor();
  updateDoc();
  fgGiaInserito = docGiaInserito();
  visualizzaCOMP();
  // Comes after visualizzaCOMP, which may have put the payment back to blank; the preview must
  // follow the final choice.
  mostraScadenziario();
}

void TfrmCaricaDocumentiContabili::btInfoCliForClick() {
  const bool show = !ui->gbInfoCliFor->isVisible();
  ui->gbInfoCliFor->setVisible(show);
  ui->btInfoCliFor->setText(show ? "-  INFORMAZIONI  CLI FOR" : "+  INFORMAZIONI  CLI FOR");
}

bool TfrmCaricaDocumentiContabili::testaRifiutata() {
  // True means that at least one of these edits was refused. Both the head write and the
  // confirmation stop on it before anything is stored.
  return reg::RejectInvalidEdits(QList<QLineEdit*>{ui->eNDoc, ui->eNumeroDDT, ui->eNote});
}

void TfrmCaricaDocumentiContabili::updateDoc() {
  // loading_ covers the filling of the form, fgUpdateDoc the whole of a confirmation, from the
  // numbering to the fresh document.
  if (!fgUpdateDoc || loading_) return;
  if (testaRifiutata()) return;
  // The instalments keep what they were read with at opening, so that
  // closing sees the new date or total and makes them again.
  // The document as this window read it: another user's change is not overwritten.
  const docgest::Letti letti = editedrows::ShownRows(SQLDoc, "DOCUMENTI_GEST");
  // When the head is not written, the list is not read again and lbInsMod keeps its text, so
  // closing can still report that nothing was changed.
  if (!docgest::AggiornaTesta(testa(), &letti)) return;
  // The list must be read again after a write: the next call compares the stored rows with what
  // SQLDoc shows, and old values there would look like another user's change.
  filtraSQLDoc();
  ui->lbInsMod->setText("MODIFICATA TESTA DOCUMENTO");
}

void TfrmCaricaDocumentiContabili::visualizzaCOMP() {
  const QString t = tipo();
  // Only for supplier types is the number typed by a person, since it is the supplier's own; for
  // the others the program assigns it.
  ui->eNDoc->setEnabled(docgest::TipoFornitore(t));
  const bool party = conta::ComboId(ui->cbFornitore) > 0;
  // The panels appear in two steps. Type, reason, company and a number not already used open the
  // party and the lines; a chosen party then adds payment, totals and notes, and the DDT box where
  // the type has one. With everything but the party, the totals stay hidden.
  const bool ok = !t.isEmpty() && conta::ComboId(ui->cbCausali) > 0 && conta::ComboId(ui->cbAzienda) > 0 &&
                  !ui->eNDoc->text().isEmpty() && !fgGiaInserito;
  ui->gbCliFor->setVisible(ok);
  ui->gbArticoli->setVisible(ok);
  ui->btInfoCliFor->setVisible(ok && party);
  ui->gbPagamento->setVisible(ok && party);
  ui->gbTotali->setVisible(ok && party);
  ui->eNote->setVisible(ok && party);
  ui->lbNote->setVisible(ok && party);
  ui->gbDDT->setVisible(ok && party && docgest::InfoTipo(t).ddtRif);
  if (!ok) {
    // An incomplete head also loses its payment and discount, so they must be chosen again once it
    // is complete. Without a company the equipment list is emptied too.
    if (conta::ComboId(ui->cbAzienda) <= 0) ui->cbAttrezzatura->clear();
    ui->cbPagamento->setCurrentIndex(0);
    ui->eScontoPerc->setText("0");
  }
  mostraNumero();
}

void TfrmCaricaDocumentiContabili::mostraNumero() {
  // The rows keep the provisional "-" number until confirmation; a person is
  // shown the number the document will get, not that one.
  const bool provvisorio = frmSTATO == "INSERIMENTO" && !docgest::TipoFornitore(tipo()) &&
                           docgest::NumeroProvvisorioText(ui->eNDoc->text());
  // The edit is only hidden and still holds the provisional text, which testa() and the print
  // button go on reading.
  ui->eNDoc->setVisible(!provvisorio);
  ui->lbNDocAllaConferma->setVisible(provvisorio);
  if (provvisorio) {
    // The number the confirmation would give now: another user may still take it first.
    const int az = conta::ComboId(ui->cbAzienda);
    ui->lbNDocAllaConferma->setText(docgest::TestoNumeroAllaConferma(
        tipo().isEmpty() || az <= 0 ? 0 : documentrows::GetNDocContabile(tipo(), QString(), az, ui->dtpDataDoc->date())));
  }
}

bool TfrmCaricaDocumentiContabili::docGiaInserito() {
  // Looks for the same number from the same supplier in the year of the document date, passing the
  // internal number along to identify this document. A date in 2025 searches 2025 only. A number
  // unchanged since opening is not looked for. When one is found the person is told here, and the
  // callers store the result in fgGiaInserito.
  if (frmSTATO != "INSERIMENTO" && frmSTATO != "MODIFICA") return false;
  const QString t = tipo();
  if (!docgest::TipoFornitore(t)) return false;
  const int cf = conta::ComboId(ui->cbFornitore);
  const QString numero = ui->eNDoc->text().trimmed();
  // A number its column cannot take is refused by its label, not looked for.
  if (cf <= 0 || numero.isEmpty() || !plat::ReadLimitedEdit(ui->eNDoc).refusal.isEmpty()) return false;
  if (frmSTATO == "MODIFICA" && numero == oldNDoc) return false;
  const int anno = ui->dtpDataDoc->date().year();
  if (!docgest::DocGiaInserito(t, cf, anno, numero, ui->eNDocInterno->text())) return false;
  plat::ShowMessage(docgest::MsgDocGiaInserito(t, ui->cbFornitore->currentText(), numero, anno));
  return true;
}

void TfrmCaricaDocumentiContabili::ddtGiaInserito() {
  const QString t = tipo();
  // Only supplier invoices and credit notes refer to a supplier's DDT here. The outcome changes
  // the label alone; it does not block the document as fgGiaInserito does.
  if (t != "FATTURA FOR" && t != "NOTA CREDITO FOR") return;
  const QString n = ui->eNumeroDDT->text().trimmed();
  const bool found =
      !n.isEmpty() && docgest::DdtGiaInserito(conta::ComboId(ui->cbFornitore), ui->dtpDataDoc->date().year(), n);
  ui->lbOkkioMag->setText(docgest::TestoOkkioMag(n, found));
}

void TfrmCaricaDocumentiContabili::filtraSQLDoc() {
  const QString ndi = ui->eNDocInterno->text();
  // Without an internal number there is no document to read, and the grid and totals stay as they
  // are.
  if (ndi.isEmpty()) return;
  SQLDoc.Close();
  accsql::Prepare(SQLDoc, docgest::SQLDocRighe(), {{"NDI", ndi}});
  SQLDoc.Open();
  QList<totdoc::Riga> righe;
  for (SQLDoc.First(); !SQLDoc.Eof(); SQLDoc.Next())
    righe << totdoc::Riga{SQLDoc.FieldByName("ALIQUOTA_IVA_ART").asFloat(), SQLDoc.FieldByName("IMPORTO_ART").asFloat()};
  // The loop above has left the data set past its last row; this brings it back to the first line
  // for the grid.
  SQLDoc.First();
  const int n = SQLDoc.RecordCount();
  // The same totals the list, the print and the electronic invoice show.
  const totdoc::Totali t = totdoc::Calcola(righe);
  QList<docgest::RigaIva> perAliquota;
  for (const totdoc::Aliquota& a : t.aliquote) perAliquota << docgest::RigaIva{a.aliquota, a.imponibile, a.imposta};
  // Amounts at their two decimals, as the list and the print show them.
  ui->eImponibile->setText(ftos(n ? t.imponibile : 0));
  ui->eImposta->setText(ftos(n ? t.imposta : 0));
  ui->eTotale->setText(ftos(n ? t.totale : 0));
  ui->lbNart->setText(docgest::TestoNArt(n));
  ui->mmIva->setPlainText(docgest::RiepilogoIva(perAliquota));
  // Must follow the totals, because the preview takes the amount from the text of eTotale and
  // would otherwise use the previous one.
  mostraScadenziario();
  // A document without lines cannot be confirmed from here, and removing the last line hides the
  // button again.
  ui->btConfermaDoc->setVisible(n > 0);
  ui->dbgDoc->viewport()->update();
}

void TfrmCaricaDocumentiContabili::mostraScadenziario() {
  scad::TermShares shares;
  bool fineMese = false;
  const int pag = conta::ComboId(ui->cbPagamento);
  if (pag > 0) {
    const QStringList cols{"FINE_MESE",  "PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG",
                           "PERC_60GG", "PERC_90GG",    "PERC_120GG"};
    const QVariantMap p = Card("PAGAMENTI", cols, pag);
    fineMese = p.value("FINE_MESE").toString() == "S";
    // cols starts with FINE_MESE, so the shares are shifted by one: shares[0] takes PERC_ACCONTO
    // and shares[5] PERC_120GG. A column added to or moved in the list changes what each share
    // means.
    for (int i = 0; i < 6; ++i) shares[i] = p.value(cols[i + 1]);
  }
  ui->reScadenze->setPlainText(
      docgest::AnteprimaScadenze(tipo(), ui->eTotale->text(), ui->dtpDataDoc->date(), shares, fineMese).join("\n"));
}

void TfrmCaricaDocumentiContabili::leggiScadenze() {
  // Cleared first, so that the values of an earlier document do not survive when there is no
  // internal number.
  scadLette_ = {};
  const QString ndi = ui->eNDocInterno->text();
  if (ndi.isEmpty()) return;
  scadLette_ = docgest::LeggiScadenze(ndi);
}

void TfrmCaricaDocumentiContabili::numeraSeNuovo() {
  const QString ndi = ui->eNDocInterno->text();
  // Only a new document of a non-supplier type gets its number here; a supplier's keeps the one
  // typed. A result of 0 or less leaves the edit as it is.
  if (frmSTATO == "INSERIMENTO" && !docgest::TipoFornitore(tipo())) {
    const int n = docgest::NumeraDocumento(ndi);
    if (n > 0) ui->eNDoc->setText(QString::number(n));
  }
  // Runs for every document, numbered or not: a transaction still open is committed before the
  // callers go on to the instalments.
  if (MDBData->FDTransaction.Active()) CustomCommitTransaction(MDBData->FDTransaction);
}

void TfrmCaricaDocumentiContabili::btConfermaDocClick() {
  if (testaRifiutata()) return;
  if (plat::MessageDlg("Vuoi inserire un nuovo Documento ?", plat::MsgType::Confirmation, plat::mbYesNo) !=
      plat::mbYes)
    return;
  // Head writes stay off until the last line of this method, so emptying the fields cannot blank
  // the head of the document just saved.
  fgUpdateDoc = false;
  const QString ndi = ui->eNDocInterno->text();
  if (docgest::ContaRighe(ndi) > 0) {
    // The numbering comes first: it puts the final number into eNDoc, which the message below
    // quotes.
    numeraSeNuovo();
    CaricaScadenziario(ndi);
    documentoScritto_ = confermato_ = ndi;
    // The form empties next: the person is told which document it was.
    plat::ShowMessage(docgest::MsgDocumentoSalvato(tipo(), ui->eNDoc->text(), ui->dtpDataDoc->date()));
  }
  // A fresh document.
  loading_ = true;
  frmSTATO = "INSERIMENTO";
  ui->cbFornitore->setCurrentIndex(0);
  ui->cbCausali->setCurrentIndex(0);
  ui->cbAzienda->setCurrentIndex(0);
  ui->eNDoc->clear();
  oldNDoc.clear();
  ui->dtpDataDoc->setDate(ContaToday());
  ui->dtpDataDDT->setDate(ContaToday());
  ui->eNumeroDDT->clear();
  ui->eNote->clear();
  ui->cbTipoDoc->setCurrentIndex(0);
  ui->cbTipoDoc->setEnabled(true);
  // From here on lines belong to a different document. The internal number must change before
  // filtraSQLDoc, which then finds no lines, sets the totals to 0 and hides the confirm button.
  ui->eNDocInterno->setText(QString::number(getUniqueID()));
  ui->cbOperatore->setCurrentIndex(0);
  ui->eNumPat->clear();
  ui->eDataPat->clear();
  fgGiaInserito = false;
  loading_ = false;
  filtraSQLDoc();
  leggiScadenze();
  visualizzaCOMP();
  applicaTipo(docgest::InfoTipo(QString()));
  fgUpdateDoc = true;
}

void TfrmCaricaDocumentiContabili::btTogliTUTTOClick() {
  const QString ndi = ui->eNDocInterno->text();
  const QString q = docgest::DomandaElimina(tipo(), ui->eNDoc->text(), ui->dtpDataDoc->date(),
                                            ui->cbFornitore->currentText(), ui->cbAzienda->currentText());
  if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  if (ndi.isEmpty()) return;
  // The rows as the grid shows them go with the request, so the deletion can be checked against
  // what the person was looking at.
  const docgest::Letti letti = editedrows::ShownRows(SQLDoc, "DOCUMENTI_GEST");
  // Refused or not, the form shows the document as it is now.
  Guard([&] { conta::EliminaDocumento(ndi, &letti); });
  // The comparison values are taken again so that closing measures the form against the
  // instalments stored now.
  leggiScadenze();
  filtraSQLDoc();
}

void TfrmCaricaDocumentiContabili::imgStampaDocClick() {
  const QString ndi = ui->eNDocInterno->text();
  // Right after a confirmation the form is a fresh, empty document: the
  // print is of the one just confirmed, numbered.
  if (!confermato_.isEmpty() && docgest::ContaRighe(ndi) == 0) {
    PrintDocGest(confermato_, "", "", "TRUE", "FALSE");
    return;
  }
  // confermato_ stays set after a confirmation, but once the new document has a line this branch
  // prints the form's own document. The last argument is "TRUE" while the number is still
  // provisional.
  PrintDocGest(ndi, "", "", "TRUE", docgest::NumeroProvvisorioText(ui->eNDoc->text()) ? "TRUE" : "FALSE");
}

bool TfrmCaricaDocumentiContabili::CancelQuery() {
  // The result says whether the window may close. With no change recorded the person decides, and
  // nothing is numbered or written on that path.
  if (ui->lbInsMod->text() == kNessuna)
    return plat::MessageDlg("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?",
                            plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
  const QString ndi = ui->eNDocInterno->text();
  if (docgest::ContaRighe(ndi) > 0) {
    // Closing completes a document much as confirming does: if it has lines, a new one gets its
    // final number before the instalments are looked at.
    numeraSeNuovo();
    documentoScritto_ = ndi;
  }
  // Instalments not found at opening are made now. Existing ones are replaced, after a warning,
  // only when date, payment or total differ from the values read then; a changed note alone leaves
  // them untouched. Both totals go through ToFixed4, so tiny floating-point differences do not
  // count as a change.
  if (!scadLette_.found) {
    CaricaScadenziario(ndi);
  } else if (scadLette_.data != ui->dtpDataDoc->date() || scadLette_.pagamento != conta::ComboId(ui->cbPagamento) ||
             scad::ToFixed4(scadLette_.totale) != scad::ToFixed4(stof(ui->eTotale->text()))) {
    plat::ShowMessage(
        "Sono stati cambiati i termini di Pagamento.\r\nLo scadenziario Verrà reinserito.\r\nATTENZIONE: Eventuali "
        "pagamenti già effettuati\r\nDovranno essere REGISTRATI NUOVAMENTE");
    CaricaScadenziario(ndi);
  }
  return true;
}
