/*
 * Runs the fertiliser tab of the register window: a grid on the shared SQLFertilizzanti query, its
 * filters and navigator, a print menu and the stock ledger panel mag. The grid's current row
 * drives the rest: the panel asks for it through the prodotto callback, and the print of one
 * product, the edit and the deletion take it from the same query. apertura prepares the tab, and
 * the first tsFertilizzantiShow after it opens the list.
 */
#include "QdcFerti.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "CFP.h"
#include "DBData.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Guard.h"
#include "MagazzinoRules.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcMagPanel.h"
#include "QdcTabsData.h"
#include "QdcTrattProg.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcFerti.h"

using plat::DbNavigator;
using plat::DbQuery;

QdcFerti::QdcFerti(DbQuery* aziende, DbQuery* ledger, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::QdcFerti>()) {
  ui->setupUi(this);
  mag = new QdcMagPanel("Ferti", aziende, ledger, this);
  ui->layMagFerti->addWidget(mag);
  // The panel calls this whenever it needs the product, so it follows the grid without being told.
  // A closed or empty list gives an empty id.
  mag->prodotto = [this](QString* tipo, QString* id) {
    *tipo = "FERTI";
    DbQuery* q = dati();
    *id = q && q->Active() && !q->IsEmpty() ? q->FieldByName("ID").asString() : QString();
  };
  popupMenu = [](QMenu* m, const QPoint& p) { m->exec(p); };
  if (DbQuery* q = dati()) {
    ui->dbgFerti->setDataSource(q);
    ui->dbgFerti->setColumns({"BIO_CONSENTITO", "ID", "DESCRIZIONE", "COMPOSIZIONE_NPK", "AZOTO_PERC", "FOSFORO_PERC",
                              "POTASSIO_PERC", "MICRO_ELEMENTI_UNO_DESC", "UM", "DOSE_HA_MAX", "COSTO", "GIACENZA"},
                             {"Bio", "Doc", "Nome Commerciale", "NPK", "N %", "P %", "K %", "Microelementi", "UM",
                              "Max Ha", "€ UM", "Giacenza"});
    ui->dbgFerti->setNameColumns({"DESCRIZIONE"});
    SetColorGrid(ui->dbgFerti, "", "", "FERTILIZZANTI");
    ui->DBNavFerti->setDataSource(q);
    ui->DBNavFerti->setVisibleButtons(
        {DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast, DbNavigator::nbInsert,
         DbNavigator::nbDelete, DbNavigator::nbEdit, DbNavigator::nbRefresh});
    ui->DBNavFerti->setBeforeAction([this](DbNavigator::Btn b) { return DBNavFertiBeforeAction(b); });
    connect(ui->dbgFerti, &QAbstractItemView::doubleClicked, this, [this] { apriFertilizzante(); });
    connect(ui->dbgFerti, &QAbstractItemView::clicked, this, [this] { VisualizzaMovMagFerti(); });
    ui->dbgFerti->installEventFilter(this);
  }
  // clicked is sent for the user's clicks and not for setChecked, so imgResetFertiClick can move
  // the radio without filtering twice.
  for (QRadioButton* rb : {ui->rbBioFerti, ui->rbConvFerti, ui->rbTuttiFerti})
    connect(rb, &QRadioButton::clicked, this, [this] { FiltraFerti(); });
  connect(ui->eDescFerti, &QLineEdit::returnPressed, this, [this] { FiltraFerti(); });
  // Leaving the box empty counts as a full reset, which also puts the radio back to all the
  // fertilisers.
  connect(ui->eDescFerti, &QLineEdit::editingFinished, this, [this] {
    if (ui->eDescFerti->text().isEmpty())
      imgResetFertiClick();
    else
      FiltraFerti();
  });
  ui->eDescFerti->installEventFilter(this);
  connect(ui->imgResetFerti, &plat::ImageBox::clicked, this, &QdcFerti::imgResetFertiClick);

  pmStampaFerti = new QMenu(this);
  pmStampaFerti->setObjectName("pmStampaFerti");
  auto titolo = [this](const QString& t) { pmStampaFerti->addAction(t)->setEnabled(false); };
  auto voce = [this](const char* name, const QString& t, std::function<void()> f) {
    QAction* a = pmStampaFerti->addAction(t);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, f);
  };
  titolo("FERTILIZZANTE SELEZIONATO");
  voce("miDettaglioFertiSel", "- Dettaglio Movimenti", [this] {
    DbQuery* q = dati();
    if (q && q->Active() && !q->IsEmpty()) mag->stampaMagFERTI(q->FieldByName("ID").asString());
  });
  titolo("TUTTI I FERTILIZZANTI");
  voce("miStampaGiacenzaFERTI", "- Giacenze di Magazzino", [this] { mag->stampaGiacenze(false); });
  voce("miDettaglioFertiTutti", "- Dettaglio Movimenti", [this] { mag->stampaMagFERTI({}); });
  voce("miVerificaCarichiFerti", "- Verifica Carichi Fito - Ferti", [this] { mag->VerificaCarichiFitoFerti(); });
  connect(ui->imgStampaFerti, &plat::ImageBox::clicked, this, [this] {
    modoStampa = "FERTI";
    popupMenu(pmStampaFerti, plat::MenuPoint(ui->imgStampaFerti));
  });
  for (QWidget* img : {static_cast<QWidget*>(ui->imgResetFerti), static_cast<QWidget*>(ui->imgStampaFerti)}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
}

QdcFerti::~QdcFerti() = default;

// Looked up at each call and not stored. It gives null when the data module or the query is not
// there, so callers must test it.
DbQuery* QdcFerti::dati() const {
  return MDBData && MDBData->hasQuery("SQLFertilizzanti") ? &MDBData->Q("SQLFertilizzanti") : nullptr;
}

void QdcFerti::apertura() {
  fginiFerti = false;
  mag->impostaOggi();
}

void QdcFerti::tsFertilizzantiShow() {
  if (!fginiFerti) {
    // Set before the opening, so a list that fails to open is not tried again at every show, only
    // after apertura has cleared the flag.
    fginiFerti = true;
    if (DbQuery* q = dati()) {
      Guard([&] { CustomOpenQuery(*q); });
    }
  }
  if (mag->acceso()) VisualizzaMovMagFerti();
}

void QdcFerti::FiltraFerti() {
  DbQuery* q = dati();
  if (!q) return;
  const MagRadio r = ui->rbBioFerti->isChecked()    ? MagRadio::Bio
                     : ui->rbConvFerti->isChecked() ? MagRadio::Convenzionali
                                                    : MagRadio::Tutti;
  Guard([&] {
    // The filter is switched off before its text changes and on again only if there is something
    // to filter. With neither Bio nor Conv checked and no description the list stays whole.
    q->setFiltered(false);
    if (FertiHasFilter(r, ui->eDescFerti->text())) {
      q->setFilter(FertiFilter(r, ui->eDescFerti->text()));
      q->setFiltered(true);
    }
  });
  if (q->Active()) q->First();
}

void QdcFerti::imgResetFertiClick() {
  ui->eDescFerti->clear();
  ui->rbTuttiFerti->setChecked(true);
  FiltraFerti();
}

void QdcFerti::VisualizzaMovMagFerti() { mag->Visualizza(); }

void QdcFerti::apriFertilizzante() {
  const ModuleFactory make = GetModuleFactory("TfrmFertilizzanti");
  if (make) OpenForm(make, ui->dbgFerti, this);
}

// Returning false tells the navigator that the button was handled here; true leaves its own action
// to run.
bool QdcFerti::DBNavFertiBeforeAction(int button) {
  if (button == DbNavigator::nbDelete) {
    cancellaFerti();
    return false;
  }
  if (button != DbNavigator::nbInsert && button != DbNavigator::nbEdit) return true;
  DbQuery* q = dati();
  if (!q) return false;
  // Guard also succeeds when the lambda returns early, so fatto is what tells that a row is really
  // in insert or edit state. Edit on an empty list leaves it false and no editor opens.
  bool fatto = false;
  if (!Guard([&] {
    CustomOpenQuery(*q);
    if (button == DbNavigator::nbInsert)
      q->Append();
    else if (q->IsEmpty())
      return;
    else
      q->Edit();
    fatto = true;
  }) || !fatto)
    return false;
  apriFertilizzante();
  return false;
}

void QdcFerti::cancellaFerti() {
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty()) return;
  if (idBusyFitoFertiArt(q->FieldByName("ID").asString(), "FERTILIZZANTE", true)) return;
  // Read before the question, so the deletion receives the row as it was when the user was asked,
  // not as it may have become while the box was open.
  const QVariantMap letto = editedrows::Read(*q, "FERTILIZZANTI");
  if (plat::MessageDlg(kFertiDomandaCancella, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  // The deletion has a Guard of its own, so the refresh that follows runs even when it fails.
  Guard([&] { QdcCancellaFertilizzante(q->FieldByName("ID").asInteger(), &letto); });
  // Gone, or as another user left it.
  Guard([&] { q->Refresh(); });
}

bool QdcFerti::eventFilter(QObject* watched, QEvent* e) {
  // Delete in the description box clears the whole filter, not one character; returning true keeps
  // the key from the box.
  if (watched == ui->eDescFerti && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    imgResetFertiClick();
    return true;
  }
  // Handled on release because the key press has by then moved the current row, and the panel
  // reads the new one.
  if (watched == ui->dbgFerti && e->type() == QEvent::KeyRelease) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Up || k == Qt::Key_Down) VisualizzaMovMagFerti();
  }
  if (auto* w = qobject_cast<plat::ImageBox*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  return QWidget::eventFilter(watched, e);
}
