/*
 * Runs the plant protection product tab: the list with its filters, the card, the deletion, the
 * stock panel and the print menu. The constructor wires the controls, apertura prepares a new
 * opening, and tsFitoShow opens the list and fills the filter boxes the first time the tab is
 * shown. Filter controls lead to FiltraFito, which rebuilds the filter from selezione. The list's
 * query is shared data reached through dati, which may give null, and methods that need rows call
 * ensureOpen first and then check that it is open.
 */
#include "QdcFito.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "CFP.h"
#include "DBData.h"
#include "DbGrid.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "Magazzino.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcMagPanel.h"
#include "QdcTabsData.h"
#include "QdcTrattProg.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "WebLookups.h"
#include "Widgets.h"
#include "ui_QdcFito.h"

using plat::DbNavigator;
using plat::DbQuery;

QdcFito::QdcFito(DbQuery* aziende, DbQuery* ledger, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::QdcFito>()) {
  ui->setupUi(this);
  // Filters continue on a second line where the window is narrow.
  plat::WrapRow(ui->layFiltriFito);
  ui->Button22->setVisible(false);
  mag = new QdcMagPanel("Fito", aziende, ledger, this);
  ui->layMagFito->addWidget(mag);
  // Reads the list's current record at the moment of the call, so the panel follows the cursor.
  // The identifier is empty when the list is closed or has no rows.
  mag->prodotto = [this](QString* tipo, QString* id) {
    *tipo = "FITO";
    DbQuery* q = dati();
    *id = q && q->Active() && !q->IsEmpty() ? q->FieldByName("ID").asString() : QString();
  };
  // The print icon calls this through the member at each click, so assigning another function
  // later takes effect.
  popupMenu = [](QMenu* m, const QPoint& p) { m->exec(p); };
  if (DbQuery* q = dati()) {
    // Fields and titles are paired by position. The title "Doc" is also what DBGFitoDblClick looks
    // for, so it cannot be changed here alone.
    ui->DBGFito->setDataSource(q);
    // The icon columns come first; the painter draws their icons.
    ui->DBGFito->setColumns({"BIO_CONSENTITO", "SQNPI_CONSENTITO", "ETICHETTA", "NOME_COLTURA", "DESCRIZIONE",
                             "AVVERSITA_COLTURA", "UTILIZZO", "PRINCIPIO_ATTIVO", "UM_FITO", "DOSE_HA_MAX", "COSTO",
                             "SCADENZA_AUTORIZZAZIONE", "GIACENZA", "AVV_COLLATERALI_COLTURA"},
                            {"Bio", "SQNPI", "Doc", "Coltura", "Nome Commerciale", "Avversita", "UC",
                             "Principio Attivo", "UM", "Max Ha", "€ UM", "Scad.Aut.", "Giacenza", "Avv.Collaterali"});
    // Counting from 0, this is the last column, Avv.Collaterali; a column inserted before it
    // shifts the number.
    ui->DBGFito->setColumnVisibleOf(13, false);
    // An adversity reads whole like the name: the grid scrolls sideways anyway.
    ui->DBGFito->setNameColumns({"DESCRIZIONE", "AVVERSITA_COLTURA"});
    SetColorGrid(ui->DBGFito, "", "", "FITOFARMACI");
    ui->DBNavFito->setDataSource(q);
    ui->DBNavFito->setVisibleButtons(
        {DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast, DbNavigator::nbInsert,
         DbNavigator::nbDelete, DbNavigator::nbEdit, DbNavigator::nbRefresh});
    ui->DBNavFito->setBeforeAction([this](DbNavigator::Btn b) { return DBNavFitoBeforeAction(b); });
    connect(ui->DBGFito, &QAbstractItemView::doubleClicked, this, &QdcFito::DBGFitoDblClick);
    // Clicks are covered here; moving with the arrow keys raises no click and is handled in
    // eventFilter.
    connect(ui->DBGFito, &QAbstractItemView::clicked, this, [this] { VisualizzaMovMagFito(); });
    ui->DBGFito->installEventFilter(this);
  }
  for (QComboBox* cb : {ui->cbColturaFito, ui->cbPrincipioA, ui->cbAvversita, ui->cbAvversitaColl}) {
    // activated comes from the user's choice and not from setCurrentIndex, so imgResetFitoClick
    // can clear the boxes without filtering once per box.
    connect(cb, &QComboBox::activated, this, [this] { FiltraFito(); });
    cb->installEventFilter(this);
  }
  // clicked is not raised by setChecked either, and it comes once per choice, whereas toggled
  // would also fire for the button being switched off.
  for (QRadioButton* rb : {ui->rbBioFito, ui->rbConvFito, ui->rbSqnpiFito, ui->rbTuttiFito})
    connect(rb, &QRadioButton::clicked, this, [this] { FiltraFito(); });
  connect(ui->eDesc, &QLineEdit::returnPressed, this, [this] { FiltraFito(); });
  // Covers leaving the field without pressing Enter.
  connect(ui->eDesc, &QLineEdit::editingFinished, this, [this] { FiltraFito(); });
  ui->eDesc->installEventFilter(this);
  connect(ui->imgResetFito, &plat::ImageBox::clicked, this, &QdcFito::imgResetFitoClick);
  connect(ui->Button22, &QPushButton::clicked, this, &QdcFito::Button22Click);

  pmStampaFito = new QMenu(this);
  pmStampaFito->setObjectName("pmStampaFito");
  // Headings are menu entries that cannot be chosen.
  auto titolo = [this](const QString& t) { pmStampaFito->addAction(t)->setEnabled(false); };
  auto voce = [this](const char* name, const QString& t, std::function<void()> f) {
    QAction* a = pmStampaFito->addAction(t);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, f);
  };
  titolo("FITOFARMACO SELEZIONATO");
  voce("miDettaglioFitoSel", "- Dettaglio Movimenti", [this] {
    // The list may still be closed, as it is opened on first need.
    ensureOpen();
    DbQuery* q = dati();
    if (q && q->Active() && !q->IsEmpty()) mag->stampaMagFITO(q->FieldByName("ID").asString());
  });
  titolo("TUTTI I FITOFARMACI");
  voce("miStampaGiacenzeFito", "- Giacenze di Magazzino", [this] { mag->stampaGiacenze(true); });
  // An empty identifier stands in for the selected product.
  voce("miDettaglioFitoTutti", "- Dettaglio Movimenti", [this] { mag->stampaMagFITO({}); });
  voce("miVerificaCarichiFito", "- Verifica Carichi Fito - Ferti", [this] { mag->VerificaCarichiFitoFerti(); });
  connect(ui->imgStampaFito, &plat::ImageBox::clicked, this,
          [this] { popupMenu(pmStampaFito, plat::MenuPoint(ui->imgStampaFito)); });
  for (QWidget* img : {static_cast<QWidget*>(ui->imgResetFito), static_cast<QWidget*>(ui->imgStampaFito)}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
}

QdcFito::~QdcFito() = default;

// Looked up at each call instead of being kept, so a missing data module or query gives null and
// callers must test for it.
DbQuery* QdcFito::dati() const {
  return MDBData && MDBData->hasQuery("SQLFitoCON_TC") ? &MDBData->Q("SQLFitoCON_TC") : nullptr;
}

void QdcFito::apertura() {
  // Makes the next tsFitoShow fill the filter boxes again.
  fginiFito = false;
  mag->impostaOggi();
  // The list and its stock wait for the tab; whether it would show a row is
  // all the day's realignment needs to know.
  const bool prodotti = MDBData && GuardOr(false, [] { return QdcProdottiConRegole(); });
  // A failed check counts as no products, and the realignment is then skipped. Its progress is
  // written to the label.
  if (prodotti) RiallineaFITOdaMAIN([this](const QString& t) { ui->lbProg->setText(t); });
}

// Does nothing without a query or when it is already open. Opening can fail, so callers test
// Active() again afterwards.
void QdcFito::ensureOpen() {
  if (DbQuery* q = dati(); q && !q->Active()) Guard([&] { CustomOpenQuery(*q); });
}

void QdcFito::tsFitoShow() {
  if (!fginiFito && MDBData) {
    // Set before the work starts: the boxes are filled once per opening, even if filling them
    // fails.
    fginiFito = true;
    ensureOpen();
    Guard([&] {
      FillCBTipo(ui->cbPrincipioA, "FITOFARMACI", "PRINCIPIO_ATTIVO");
      FillCBTipo(ui->cbAvversita, "FITO_COLTURA", "AVVERSITA");
      FillCBTipo(ui->cbAvversitaColl, "FITO_COLTURA", "AVVERSITA_COLLATERALI");
      FillCB3Fields(ui->cbColturaFito, "TIPO_COLTURA", "ID", "NOME", {},
                    QdcColtureConRegoleWhere(), {},
                    {{"ACC", AccountUtente}});
    });
  }
  if (mag->acceso()) VisualizzaMovMagFito();
}

FitoSelezione QdcFito::selezione() const {
  FitoSelezione s;
  s.tipoColtura = MagItemId(ui->cbColturaFito->currentText());
  s.principioAttivo = ui->cbPrincipioA->currentText();
  s.avversita = ui->cbAvversita->currentText();
  s.avversitaColl = ui->cbAvversitaColl->currentText();
  s.descrizione = ui->eDesc->text();
  // Tutti is the answer when none of the other three buttons is checked.
  s.radio = ui->rbBioFito->isChecked()      ? MagRadio::Bio
            : ui->rbConvFito->isChecked()   ? MagRadio::Convenzionali
            : ui->rbSqnpiFito->isChecked()  ? MagRadio::Sqnpi
                                            : MagRadio::Tutti;
  return s;
}

void QdcFito::FiltraFito() {
  DbQuery* q = dati();
  if (!q) return;
  const FitoSelezione s = selezione();
  Guard([&] {
    // The old filter goes off before the new text is set. With nothing selected it simply stays
    // off, and the whole list shows.
    q->setFiltered(false);
    if (FitoHasFilter(s)) {
      q->setFilter(FitoFilter(s));
      q->setFiltered(true);
    }
  });
  ui->DBGFito->viewport()->update();
  // The former record may be filtered out, so the cursor goes to the first row.
  if (q->Active()) q->First();
}

void QdcFito::imgResetFitoClick() {
  for (QComboBox* cb : {ui->cbColturaFito, ui->cbPrincipioA, ui->cbAvversita, ui->cbAvversitaColl})
    cb->setCurrentIndex(-1);
  ui->eDesc->clear();
  ui->rbTuttiFito->setChecked(true);
  // The changes above do not filter by themselves; this single call applies them together.
  FiltraFito();
}

void QdcFito::VisualizzaMovMagFito() { mag->Visualizza(); }

// Changing needs a current record, whose keys are handed to the card as properties before it is
// shown; inserting needs none of them.
void QdcFito::apriFitoColtura(const QString& stato) {
  const ModuleFactory make = GetModuleFactory("TfrmFitoColtura");
  ensureOpen();
  DbQuery* q = dati();
  if (!make || !q) return;
  const bool modifica = stato == "MODIFICA";
  if (modifica && (!q->Active() || q->IsEmpty())) return;
  Guard([&] {
    std::unique_ptr<QDialog> card(make(this));
    card->setProperty("frmSTATO", stato);
    card->setWindowTitle(modifica ? "**MODIFICA** FITOFARMACO" : "**INSERIMENTO** FITOFARMACO");
    if (modifica) {
      card->setProperty("FitoNReg", q->FieldByName("FITO_NREG").asInteger());
      card->setProperty("ColturaComuneID", q->FieldByName("TIPO_COLTURA_ID_COMUNE").asInteger());
      card->setProperty("colturaID", q->FieldByName("TIPO_COLTURA").asInteger());
    }
    card->exec();
    // The card is destroyed before the list is read again. The refresh follows whatever way the
    // card was closed.
    card.reset();
    q->Refresh();
  });
}

// Insert, edit and delete are carried out here and return false, leaving the navigator nothing to
// do. The other buttons return true and keep their own action.
bool QdcFito::DBNavFitoBeforeAction(int button) {
  switch (button) {
    case DbNavigator::nbInsert:
      apriFitoColtura("INSERIMENTO");
      return false;
    case DbNavigator::nbEdit:
      apriFitoColtura("MODIFICA");
      return false;
    case DbNavigator::nbDelete:
      cancellaFito();
      return false;
    default:
      return true;
  }
}

void QdcFito::cancellaFito() {
  ensureOpen();
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty()) return;
  const int nreg = q->FieldByName("NUMERO_REGISTRAZIONE").asInteger();
  // Taken from the list before the question is asked, so the deletion is given what the user was
  // looking at.
  const FitoLetti letti = FitoDallaLista(*q, nreg);
  const int r = plat::MessageDlg(
      FitoDomandaCancella(q->FieldByName("DESCRIZIONE").asString(), q->FieldByName("NOME_COLTURA").asString()),
      plat::MsgType::Confirmation, plat::mbYes | plat::mbAbort | plat::mbAll);
  // Abort, or closing the question, leaves without deleting.
  if (r != plat::mbYes && r != plat::mbAll) return;
  // The leading :: reaches the free function of the same name; without it the method would be
  // found instead. The refresh has its own Guard so that it still runs when the deletion fails.
  Guard([&] {
    ::cancellaFito(q->FieldByName("ID").asInteger(), nreg, q->FieldByName("TIPO_COLTURA").asInteger(),
                   r == plat::mbAll, &letti);
  });
  // Gone, or as another user left it.
  Guard([&] { q->Refresh(); });
}

void QdcFito::DBGFitoDblClick(const QModelIndex& index) {
  ensureOpen();
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty()) return;
  // In the label column a double click opens the label, or tells that there is none, and never the
  // card.
  if (plat::DbGridColumn(ui->DBGFito, index.column()).title() == "Doc") {
    if (q->FieldByName("ETICHETTA").isNull()) {
      plat::ShowMessage(kEtichettaNonDisponibile);
      return;
    }
    openEtichettaMinisteriale(q->FieldByName("ETICHETTA").asString());
    return;
  }
  apriFitoColtura("MODIFICA");
}

void QdcFito::Button22Click() { riallineaMoviProdotti(); }

bool QdcFito::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Delete &&
        (watched == ui->eDesc || qobject_cast<QComboBox*>(watched))) {
      // Delete in a filter control clears the whole set of filters. Returning true keeps the key
      // from also erasing a character.
      imgResetFitoClick();
      return true;
    }
  }
  // On release the grid has already moved to the new row; on press the panel would still read the
  // old one.
  if (watched == ui->DBGFito && e->type() == QEvent::KeyRelease) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Up || k == Qt::Key_Down) VisualizzaMovMagFito();
  }
  if (watched == ui->eDesc && e->type() == QEvent::FocusOut && ui->eDesc->text().isEmpty()) imgResetFitoClick();
  // Swaps the icon under the mouse and lets the event continue to the base class.
  if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  return QWidget::eventFilter(watched, e);
}
