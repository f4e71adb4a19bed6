/*
 * Shows the warehouse movements in a grid, with filters, a balance panel for the current article
 * and two prints. Each filter control ends in filtraMagazzino, which turns the filter into a
 * statement, reopens SQLMagazzino and then refreshes the panel through visSaldiMagART. The prints
 * fill queries owned by the report module, which have to be open before the report is handed to
 * the stampa callback. Database work runs inside Guard, whose false result means that the work
 * failed.
 */
#include "ContaMagazzino.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "CFP.h"
#include "ContaListeData.h"
#include "CFPText.h"
#include "ContaRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "Guard.h"
#include "MagArtData.h"
#include "ContaToday.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "Report.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ContaMagazzino.h"

using plat::DbNavigator;

// SQLStampaProd and SQLGiacProd are references to queries of MDBReport, which therefore has to
// outlive this tab. articoli is only borrowed: it is not deleted here, and it may be null or
// closed.
ContaMagazzino::ContaMagazzino(plat::DbQuery* articoli, QWidget* parent)
    : QWidget(parent),
      SQLMagazzino(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLStampaProd(MDBReport->Q("SQLStampaProd")),
      SQLGiacProd(MDBReport->Q("SQLGiacProd")),
      articoli_(articoli),
      ui(new Ui::ContaMagazzino) {
  ui->setupUi(this);
  stampa = [this](plat::Report& r, const QString&) { r.Preview(this); };
  ui->cbTipoDocMag->addItems({"", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT", "DDT FOR",
                              "PROFORMA", "CARICO MAG", "SCARICO MAG"});
  ui->cbMeseMag->addItems(conta::MonthItems());
  // Shown while the period is not a month of the list.
  ui->cbMeseMag->setPlaceholderText("Mese");
  ui->cbAnnoMag->addItems(conta::YearItems(ContaToday().year()));
  for (QComboBox* cb : {ui->cbMeseMag, ui->cbAnnoMag}) cb->setCurrentIndex(-1);
  ui->tsVediDettaglioMag->setCheckable(true);
  // The switch works in reverse for the balance panel: while it is on, visSaldiMagART keeps the
  // panel hidden, so the tab starts with the grid alone.
  ui->tsVediDettaglioMag->setOn(true);
  ui->gbRiepilogoArtMag->hide();

  SQLMagazzino.addAggregate("SUM_CARICO", "SUM(CARICO)");
  SQLMagazzino.addAggregate("SUM_SCARICO", "SUM(SCARICO)");
  conta::DarkGrid(ui->dbgMag);
  ui->dbgMag->setDataSource(&SQLMagazzino);
  ui->dbgMag->setColumns({"COD_ART", "NOME_ART", "UM", "CARICO", "SCARICO", "NOME_AZ", "NOME_CLIFOR", "TIPO_DOC",
                          "NUMERO_DOC", "DATA_DOC"},
                         {"Codice", "Descrizione", "UM", "CARICO +", "SCARICO -", "Azienda", "Cliente - Fornitore",
                          "Tipo Documento", "N.Doc", "Data Doc"});
  ui->dbgMag->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgMag->setOnDrawColumnCell([this](plat::GridCell& c) { DBGrid1DrawColumnCell(c); });
  connect(ui->dbgMag, &QAbstractItemView::clicked, this, [this] { visSaldiMagART(); });
  connect(ui->dbgMag, &QAbstractItemView::doubleClicked, this, [this] { dbgMagDblClick(); });
  // Mouse clicks reach visSaldiMagART through the signal above; the event filter does the same for
  // the arrow keys.
  ui->dbgMag->installEventFilter(this);
  KeepColumnsProportion(ui->dbgMag);
  ui->dbNavMag->setDataSource(&SQLMagazzino);
  ui->dbNavMag->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                   DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                   DbNavigator::nbRefresh});

  // The activated signal comes only from a choice made by the user. Code that sets these boxes,
  // such as apertura and the reset, therefore runs the query once by calling filtraMagazzino
  // itself at its end.
  for (QComboBox* cb : {ui->cbTipoDocMag, ui->cbAziendaMag, ui->cbArticoloMag, ui->cbCliForMag})
    connect(cb, &QComboBox::activated, this, [this] { filtraMagazzino(); });
  for (QComboBox* cb : {ui->cbAziendaMag, ui->cbArticoloMag, ui->cbCliForMag}) conta::ClearOnShiftEsc(cb);
  for (QComboBox* cb : {ui->cbMeseMag, ui->cbAnnoMag})
    connect(cb, &QComboBox::activated, this, [this] { cbMeseMagSelect(); });
  for (plat::DatePicker* d : {ui->dtpDaDataMag, ui->dtpADataMag})
    connect(d, &QDateEdit::editingFinished, this, [this] { filtraMagazzino(); });
  connect(ui->tsVediDettaglioMag, &QAbstractButton::clicked, this, [this] { visSaldiMagART(); });
  connect(ui->imgResetMag, &QToolButton::clicked, this, [this] { imgResetMagClick(); });

  pmStampaMag = new QMenu(this);
  pmStampaMag->setObjectName("pmStampaMag");
  pmStampaMag->addAction("ARTICOLO SELEZIONATO")->setEnabled(false);
  // This entry prints the article of the current grid row, not the one chosen in the filter box;
  // the entry for all articles passes 0 instead.
  pmStampaMag->addAction("- Dettaglio Movimenti", this, [this] {
    if (SQLMagazzino.Active() && !SQLMagazzino.IsEmpty()) stampaMag(SQLMagazzino.FieldByName("ID_ART").asInteger());
  })->setObjectName("miStampaDettaglioFitoSEL");
  pmStampaMag->addAction("TUTTI GLI ARTICOLI")->setEnabled(false);
  pmStampaMag->addAction("- Dettaglio Movimenti", this, [this] { stampaMag(0); })
      ->setObjectName("miStampaDettaglioFitoTUTTI");
  pmStampaMag->addAction("- Giacenze di Magazzino", this, [this] { miStampaGiacenzeFitoClick(); })
      ->setObjectName("miStampaGiacenzeFito");
  conta::HoverIcon(ui->imgStampaMag, "Stampa");
  conta::HoverIcon(ui->imgResetMag, "116");
  connect(ui->imgStampaMag, &QToolButton::clicked, this,
          [this] { plat::PopupAt(pmStampaMag, ui->imgStampaMag); });
}

ContaMagazzino::~ContaMagazzino() = default;

bool ContaMagazzino::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->dbgMag && e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Acting on the release and not on the press means that the grid has already moved to the new
    // row, so the panel reads the right article.
    if (key == Qt::Key_Up || key == Qt::Key_Down) visSaldiMagART();
  }
  return QWidget::eventFilter(watched, e);
}

// Refills the article filter from the articles tab's query and keeps the user's choice. The choice
// is remembered by ID, because rows can move between two fills; an article no longer in the list
// leaves the box without a choice.
void ContaMagazzino::fillArticoli() {
  const int scelto = conta::ComboId(ui->cbArticoloMag);
  ui->cbArticoloMag->clear();
  ui->cbArticoloMag->addItem(QString(), 0);
  if (!articoli_ || !articoli_->Active()) return;
  const int id = articoli_->fieldIndex("ID"), desc = articoli_->fieldIndex("DESCRIZIONE");
  for (int r = 0; r < articoli_->RecordCount(); ++r)
    ui->cbArticoloMag->addItem(articoli_->valueAt(r, desc).toString(), articoli_->valueAt(r, id).toInt());
  const int i = ui->cbArticoloMag->findData(scelto);
  ui->cbArticoloMag->setCurrentIndex(scelto > 0 && i >= 0 ? i : -1);
}

// Brings the tab to its starting state. A failure while filling the farm and customer lists does
// not stop the rest. A month or year caption that is not in its box gives index -1, so no choice.
// The dates are set by code, which does not fire editingFinished, so the query runs only once, at
// the end.
void ContaMagazzino::apertura(const QString& meseItem, const QString& annoItem) {
  Guard([&] {
    FillIdCombo(ui->cbAziendaMag, conta::ListaAziendeSQL(true, conta::OrdineAziende::Nome));
    FillIdCombo(ui->cbCliForMag, conta::ListaCliForSQL());
    for (QComboBox* cb : {ui->cbAziendaMag, ui->cbCliForMag}) cb->setCurrentIndex(-1);
  });
  fillArticoli();
  ui->cbMeseMag->setCurrentIndex(ui->cbMeseMag->findText(meseItem));
  ui->cbAnnoMag->setCurrentIndex(ui->cbAnnoMag->findText(annoItem));
  const int anno = ContaToday().year();
  ui->dtpDaDataMag->setDate(QDate(anno, 1, 1));
  ui->dtpADataMag->setDate(QDate(anno, 12, 31));
  filtraMagazzino();
}

conta::MagArtFilter ContaMagazzino::filtro() const {
  conta::MagArtFilter f;
  f.tipoDoc = ui->cbTipoDocMag->currentText();
  f.azienda = conta::ComboId(ui->cbAziendaMag);
  f.articolo = conta::ComboId(ui->cbArticoloMag);
  f.cliFor = conta::ComboId(ui->cbCliForMag);
  f.da = ui->dtpDaDataMag->date();
  f.a = ui->dtpADataMag->date();
  return f;
}

void ContaMagazzino::filtraMagazzino() {
  QVariantMap params;
  const QString sql = conta::MovimentiArtSQL(filtro(), params);
  // Painting is off while the query is reopened, so that the grid is not drawn half loaded. It is
  // switched on again outside Guard, so that a failed statement does not leave the grid frozen.
  ui->dbgMag->setUpdatesEnabled(false);
  Guard([&] { conta::ApriConParametri(SQLMagazzino, sql, params); });
  ui->dbgMag->setUpdatesEnabled(true);
  ui->dbgMag->viewport()->update();
  visSaldiMagART();
}

// Refreshes the balance panel for the current row, or hides it when there is no row or the switch
// is on. The totals depend only on article, farm and dates, so with a document type or customer
// filter they can differ from the sum of the rows listed.
void ContaMagazzino::visSaldiMagART() {
  if (!SQLMagazzino.Active() || SQLMagazzino.IsEmpty() || ui->tsVediDettaglioMag->isOn()) {
    ui->gbRiepilogoArtMag->hide();
    return;
  }
  if (!Guard([&] {
    const conta::SaldoArt s =
        conta::SaldoArticolo(SQLMagazzino.FieldByName("ID_ART").asInteger(),
                             SQLMagazzino.FieldByName("AZIENDA").asInteger(), ui->dtpDaDataMag->date(),
                             ui->dtpADataMag->date());
    const double ini = SQLMagazzino.FieldByName("GIACENZA_INIZIALE").asFloat();
    // Unloads and app withdrawals arrive as positive amounts and are subtracted here: 100 at the
    // start, 50 loaded, 30 unloaded and 5 from the app give 115. The panel shows the last two with
    // the sign turned, as -30 and -5.
    const double giac = ini + s.carico - s.scarico - s.daApp;
    ui->eCodArtMag->setText(SQLMagazzino.FieldByName("COD_ART").asString());
    ui->eNomeArtMag->setText(SQLMagazzino.FieldByName("NOME_ART").asString());
    ui->eUMArtMag->setText(SQLMagazzino.FieldByName("UM").asString());
    ui->eGiacenzaIniArtMag->setText(ftos(ini));
    ui->eCaricoArtMag->setText(ftos(s.carico));
    ui->eScaricoArtMag->setText(ftos(-s.scarico));
    ui->eDaAppNonImportati->setText(ftos(-s.daApp));
    ui->eGiacenzaAttualeArtMag->setText(ftos(giac));
    QPalette p = ui->eGiacenzaAttualeArtMag->palette();
    p.setColor(QPalette::Text, conta::ColoreGiacenzaArt(giac));
    ui->eGiacenzaAttualeArtMag->setPalette(p);
  })) return;
  ui->gbRiepilogoArtMag->show();
}

void ContaMagazzino::cbMeseMagSelect() {
  QDate da, a;
  // Without a usable month and year the dates stay as they are and nothing is reloaded.
  if (!conta::MonthPeriod(ui->cbMeseMag->currentText(), ui->cbAnnoMag->currentText(), da, a)) return;
  ui->dtpDaDataMag->setDate(da);
  ui->dtpADataMag->setDate(a);
  filtraMagazzino();
}

void ContaMagazzino::imgResetMagClick() {
  for (QComboBox* cb : {ui->cbTipoDocMag, ui->cbAziendaMag, ui->cbArticoloMag, ui->cbCliForMag, ui->cbMeseMag,
                        ui->cbAnnoMag})
    cb->setCurrentIndex(-1);
  const int anno = ContaToday().year();
  ui->dtpDaDataMag->setDate(QDate(anno, 1, 1));
  ui->dtpADataMag->setDate(QDate(anno, 12, 31));
  filtraMagazzino();
}

void ContaMagazzino::dbgMagDblClick() {
  if (!SQLMagazzino.Active() || SQLMagazzino.IsEmpty()) return;
  // A withdrawal has no document to print.
  const QString ndi = SQLMagazzino.FieldByName("NUMERO_DOC_INTERNO").asString();
  if (ndi.isEmpty()) return;
  Guard([&] { PrintDocGest(ndi, {}, {}, "FALSE", "TRUE"); });
}

namespace {
// Loads the layout and passes the report to the callback. The report's query must already be open;
// false means that the layout could not be loaded and nothing was printed.
bool Stampa(const QString& report, const QString& nome,
            const std::function<void(plat::Report&, const QString&)>& stampa) {
  if (!MDBReport->LoadTemplate(report, nome)) return false;
  stampa(MDBReport->report(report), nome);
  return true;
}
}  // namespace

// Prints the movements of one article, or of all with 0. Farm and dates come from the filters,
// while document type, customer and the article box are not taken into account.
void ContaMagazzino::stampaMag(int articolo) {
  Guard([&] {
    QVariantMap p;
    const QString sql = conta::StampaMovArtSQL(articolo, conta::ComboId(ui->cbAziendaMag), ui->dtpDaDataMag->date(),
                                               ui->dtpADataMag->date(), p);
    conta::ApriConParametri(SQLStampaProd, sql, p);
    if (SQLStampaProd.IsEmpty()) {
      plat::ShowMessage("Nessun Record Trovato.");
      return;
    }
    Stampa("ppStampaProd", "MovimentazioneProdotti.rtm", stampa);
  });
}

void ContaMagazzino::miStampaGiacenzeFitoClick() {
  Guard([&] {
    QVariantMap p;
    // Only an ID above 0 counts as a chosen farm; otherwise the heading names all farms. The stock
    // uses just the end date of the period, so the start date has no effect on this print.
    const int azienda = conta::ComboId(ui->cbAziendaMag);
    const QString nome = azienda > 0 ? ui->cbAziendaMag->currentText().toUpper() : QString(" TUTTE LE AZIENDE");
    const QString sql = conta::GiacenzeArtSQL(azienda, nome, ui->dtpADataMag->date(), p);
    conta::ApriConParametri(SQLGiacProd, sql, p);
    if (SQLGiacProd.IsEmpty()) {
      plat::ShowMessage("Nessun Record Trovato.");
      return;
    }
    Stampa("ppGiacProd", "GiacenzaProdotti.rtm", stampa);
  });
}

void ContaMagazzino::DBGrid1DrawColumnCell(plat::GridCell& cell) {
  const QColor c = conta::ColoreMagArt(cell.column.title(), cell.value("TIPO_DOC").toString(), cell.value("CARICO"),
                                       cell.value("SCARICO"), cell.value("COLORE").toString());
  // An invalid colour means that no rule applies to the cell; white then keeps the text readable
  // on the dark grid.
  cell.fontColor = c.isValid() ? c : QColor(255, 255, 255);
}
