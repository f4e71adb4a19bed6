/*
 * Shows the stock movements of one product for a chosen company, year and end date, and prints
 * movements, stock and a check of loads with the same choices. Turning the switch on, or changing
 * one of the three choices, runs Visualizza, which asks the owner's prodotto callback for the
 * product and refills the ledger query received at construction. While the switch is off no
 * movements are read. The prints ignore the switch: each opens its query, stops with a message if
 * there are no rows, and passes the report to the stampa callback.
 */
#include "QdcMagPanel.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Magazzino.h"
#include "MagazzinoRules.h"
#include "Messages.h"
#include "Report.h"
#include "Widgets.h"
#include "ui_QdcMagPanel.h"

using plat::DbQuery;

QColor MagQColor(MagColore c) {
  switch (c) {
    case MagColore::Verde:
      return QColor(0, 128, 0);
    case MagColore::Rosso:
      return Qt::red;
    case MagColore::Ciano:
      return Qt::cyan;
    case MagColore::Lime:
      return QColor(0, 255, 0);
    case MagColore::Giallo:
      return Qt::yellow;
    case MagColore::Bianco:
      return Qt::white;
    // None leaves the switch and returns an invalid colour, which ColorGridCS reads as keeping the
    // cell's usual colour.
    case MagColore::None:
      break;
  }
  return {};
}

void ColorGridCS(plat::GridCell& cell) {
  DbQuery* q = cell.grid ? cell.grid->dataSource() : nullptr;
  if (q && q->Active() && cell.row >= 0) {
    // A query lacking either field is tolerated: the action is then empty text and the quantity an
    // invalid value.
    const int ca = q->fieldIndex("AZIONE"), cq = q->fieldIndex("QTA");
    const QString azione = ca >= 0 ? q->valueAt(cell.row, ca).toString() : QString();
    const QVariant qta = cq >= 0 ? q->valueAt(cell.row, cq) : QVariant();
    // The column is identified to LedgerColore by its title, so the titles set in the constructor
    // are part of the colour rule and not just labels.
    const QColor c = MagQColor(LedgerColore(cell.column.title(), azione, qta));
    if (c.isValid()) cell.fontColor = c;
  }
  cell.DefaultDrawColumnCell();
}

QdcMagPanel::QdcMagPanel(const QString& suffix, DbQuery* aziende, DbQuery* ledger, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::QdcMagPanel>()), ledger_(ledger) {
  ui->setupUi(this);
  setObjectName("pnlMag" + suffix);
  // Several panels can live in one window, so each control's name gets the suffix: "seAnno"
  // becomes "seAnnoFito".
  for (QWidget* w : std::initializer_list<QWidget*>{ui->tsVediMag, ui->seAnno, ui->cbAziendaMag, ui->dtpFinoAData,
                                                    ui->dbgMoviMag, ui->lbFinoAData})
    w->setObjectName(w->objectName() + suffix);
  // The documents tab names its header group after the documents.
  const QString gb = suffix == "Doc" ? "CS" : suffix;
  // With "Doc" these two become "gbMagCS" and "lbAziMagCS", while the other controls still end in
  // "Doc".
  ui->gbMag->setObjectName("gbMag" + gb);
  ui->lbAziMag->setObjectName("lbAziMag" + gb);
  ui->cbAziendaMag->setKeyField("ID");
  ui->cbAziendaMag->setListField("NOME_BREVE");
  if (aziende) ui->cbAziendaMag->setListSource(aziende);
  ui->cbAziendaMag->installEventFilter(this);
  ui->dbgMoviMag->setDataSource(ledger_);
  ui->dbgMoviMag->setColumns({"DATA_DOC", "AZIONE", "UM", "QTA"}, {"Data", "Movimentazione", "UM", "Q.ta"});
  ui->dbgMoviMag->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgMoviMag->setOnDrawColumnCell(ColorGridCS);
  stampa = [this](plat::Report& r, const QString&) { r.Preview(this); };
  // Defaults and the hidden state are set before the signals are connected, so building the panel
  // reads no ledger.
  impostaOggi();
  mostra(false);
  connect(ui->tsVediMag, &QAbstractButton::toggled, this, [this](bool on) {
    ui->tsVediMag->setText(on ? "Nascondi Mag" : "Vedi Mag.");
    // The ledger is filled before it becomes visible; switching off only hides it.
    if (on) Visualizza();
    mostra(on);
  });
  connect(ui->cbAziendaMag, &plat::DbLookupCombo::keyValueChanged, this, [this] { Visualizza(); });
  connect(ui->seAnno, &QSpinBox::valueChanged, this, [this] { Visualizza(); });
  connect(ui->dtpFinoAData, &QDateTimeEdit::dateChanged, this, [this] { Visualizza(); });
}

QdcMagPanel::~QdcMagPanel() = default;

plat::ToggleSwitch* QdcMagPanel::tsVediMag() const { return ui->tsVediMag; }
QSpinBox* QdcMagPanel::seAnno() const { return ui->seAnno; }
plat::DbLookupCombo* QdcMagPanel::cbAziendaMag() const { return ui->cbAziendaMag; }
plat::DatePicker* QdcMagPanel::dtpFinoAData() const { return ui->dtpFinoAData; }
plat::DbGrid* QdcMagPanel::dbgMoviMag() const { return ui->dbgMoviMag; }
QLabel* QdcMagPanel::lbAziMag() const { return ui->lbAziMag; }

void QdcMagPanel::impostaOggi() {
  if (DbQuery* a = ui->cbAziendaMag->listSource(); a && MDBData) {
    Guard([&] { CustomOpenQuery(*a); });
  }
  // Blocked so that setting year and date does not refresh the ledger twice; a caller that wants
  // it refreshed must call Visualizza.
  const QSignalBlocker b1(ui->seAnno), b2(ui->dtpFinoAData);
  ui->seAnno->setValue(QDate::currentDate().year());
  ui->dtpFinoAData->setDate(QDate::currentDate());
}

bool QdcMagPanel::acceso() const { return ui->tsVediMag->isChecked(); }
void QdcMagPanel::setAcceso(bool on) { ui->tsVediMag->setChecked(on); }
int QdcMagPanel::anno() const { return ui->seAnno->value(); }
// The picker holds only a date, so the time of the call is added: 20 May asked for at 15:30 gives
// 20 May 15:30, and a later call gives a later limit.
QDateTime QdcMagPanel::finoA() const { return QDateTime(ui->dtpFinoAData->date(), QTime::currentTime()); }

int QdcMagPanel::azienda() const {
  const QString a = MagAzienda(ui->cbAziendaMag->keyValue());
  // Empty text from MagAzienda means no company and becomes -1, so callers need not parse it.
  return a.isEmpty() ? -1 : a.toInt();
}

QString QdcMagPanel::aziendaNome() const { return ui->cbAziendaMag->listValue("NOME_BREVE").toString(); }

void QdcMagPanel::mostra(bool on) {
  ui->gbMag->setVisible(on);
  ui->dbgMoviMag->setVisible(on);
  // Without the ledger only the switch stays: the list beside it takes the room.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->seAnno, ui->cbAziendaMag, ui->lbFinoAData, ui->dtpFinoAData})
    w->setVisible(on);
  setSizePolicy(on ? QSizePolicy::Preferred : QSizePolicy::Maximum, QSizePolicy::Preferred);
  // Without the ledger the switch row keeps to the top, not the middle.
  ui->spMag->changeSize(0, 0, QSizePolicy::Minimum, on ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  // A spacer's changed size takes effect only once its layout is invalidated.
  ui->layMag->invalidate();
}

void QdcMagPanel::Visualizza() {
  if (!acceso()) {
    ui->lbAziMag->setText("...");
    return;
  }
  // Set before the checks below, so the company name is updated even when there is no ledger to
  // fill.
  ui->lbAziMag->setText(aziendaNome().toUpper());
  QString tipo, id;
  // Without a callback both texts stay empty, and the ledger is asked for an empty product.
  if (prodotto) prodotto(&tipo, &id);
  if (!ledger_ || !MDBData) return;
  ui->dbgMoviMag->setUpdatesEnabled(false);
  Guard([&] {
    ui->gbMag->setTitle({});
    movimentiMag(*ledger_, MagIsFito(tipo), id, MagAzienda(ui->cbAziendaMag->keyValue()), anno(), finoA());
  });
  // Painting is turned back on outside the guarded block; at the end of the block an exception
  // would skip it and leave the grid frozen.
  ui->dbgMoviMag->setUpdatesEnabled(true);
}

bool QdcMagPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->cbAziendaMag && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Shift+Escape empties the company choice, refreshes the ledger and keeps the key from the
    // combo.
    if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
      ui->cbAziendaMag->setKeyValue(-1);
      Visualizza();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

namespace {

bool stampaReport(plat::DbQuery& q, const QString& nome, const QString& pipeline,
                  const std::function<void(plat::Report&, const QString&)>& stampa) {
  // The report lives only until this function returns, so stampa must finish with it during the
  // call and not keep the reference.
  plat::Report r;
  if (!r.LoadTemplate("Reports\\" + nome)) return false;
  r.SetPipeline(pipeline, &q);
  stampa(r, nome);
  return true;
}

// A print of the report module: its report over its own query.
bool stampaModulo(const QString& report, const QString& nome,
                  const std::function<void(plat::Report&, const QString&)>& stampa) {
  if (!MDBReport->LoadTemplate(report, nome)) return false;
  stampa(MDBReport->report(report), nome);
  return true;
}

}  // namespace

void QdcMagPanel::stampaMag(bool fito, const QString& id) {
  Guard([&] {
    DbQuery& SQLStampaProd = MDBReport->Q("SQLStampaProd");
    // The query has to be open before the report runs, since the report module's report reads its
    // rows from there. A false result means no rows, and no template is loaded.
    if (!apriStampaMovimenti(SQLStampaProd, fito, id, MagAzienda(ui->cbAziendaMag->keyValue()), anno(), finoA())) {
      plat::ShowMessage("Nessun Record Trovato.");
      return;
    }
    stampaModulo("ppStampaProd", "MovimentazioneProdotti.rtm", stampa);
  });
}

void QdcMagPanel::stampaGiacenze(bool fito) {
  Guard([&] {
    DbQuery& SQLGiacProd = MDBReport->Q("SQLGiacProd");
    // Stock is asked for up to a date only, so the year chosen in the panel has no part in it.
    if (!apriGiacenze(SQLGiacProd, fito, MagAzienda(ui->cbAziendaMag->keyValue()), finoA())) {
      plat::ShowMessage("Nessun Record Trovato.");
      return;
    }
    stampaModulo("ppGiacProd", "GiacenzaProdotti.rtm", stampa);
  });
}

void QdcMagPanel::VerificaCarichiFitoFerti() {
  Guard([&] {
    // This query belongs to the panel and not to the report module, hence the report built on the
    // spot by stampaReport. The company goes in as a number, -1 for none.
    if (!apriVerificaCarichi(SQLVerificaCarichi, azienda(), anno(), finoA())) {
      plat::ShowMessage("Nessun record Trovato");
      return;
    }
    stampaReport(SQLVerificaCarichi, "VerificaCarichiFitoFerti.rtm", "dbpVerificaCarichi", stampa);
  });
}
