/*
 * Handles loans, leasing, single deadlines and rents payable: an entry panel where a plan is typed
 * and previewed, and a list of the stored plans with their instalments. The panel's controls call
 * visualizzaML, which decides what is shown, and calcolaTotaleML, which derives the missing
 * amount. creaMutuo collects the panel through input, computes the plan and either previews it or
 * writes it and reloads the list. copiaMutuo goes the other way and fills the panel from the
 * selected row. enDocIntML links the two: empty means a new plan, filled means a change to that
 * stored one.
 */
#include "ContaMutui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include "CFP.h"
#include "ContaListeData.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Guard.h"
#include "ContaToday.h"
#include "Messages.h"
#include "MutuiData.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "ScreenFit.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ContaMutui.h"

using plat::DbError;
using plat::DbNavigator;

namespace {
// The mouse wheel scrolls a text box one line per notch.
class OneLineWheel : public QObject {
 public:
  using QObject::QObject;
  // The filter sits on the text box's viewport, which receives the wheel events, so the box itself
  // is the parent of the watched object. Qt reports 120 units per notch: 240 gives 2 notches and
  // moves the bar up by two line heights. Returning true stops the box from scrolling a second
  // time by its own step.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Wheel) return false;
    auto* edit = qobject_cast<QTextEdit*>(o->parent());
    if (!edit) return false;
    const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->value() - notches * edit->fontMetrics().lineSpacing());
    return true;
  }
};

// These texts are compared both with the captions of the type boxes and with the stored
// TIPO_INSERIMENTO, so a change of spelling would break the match with existing rows.
const QString kAffitti = QStringLiteral("AFFITTI PASSIVI");
const QString kUnaRata = QStringLiteral("IMPORTO 1 RATA");

QVariant idOrNull(const QComboBox* cb) {
  const int id = conta::ComboId(cb);
  return id > 0 ? QVariant(id) : QVariant();
}
// Index 0 stands for no choice, so a null ID and one no longer in the list both end there.
void selectId(QComboBox* cb, const QVariant& id) {
  const int i = id.isNull() ? -1 : cb->findData(id.toInt());
  cb->setCurrentIndex(i > 0 ? i : 0);
}
// A null stays an empty box and does not turn into a zero, which would read as a typed value.
QString numText(const QVariant& v) { return v.isNull() ? QString() : ftos(v); }
}  // namespace

TContaMutui::TContaMutui(QWidget* parent)
    : QWidget(parent),
      SQLMutuiSint(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLMutuoDett(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TContaMutui) {
  ui->setupUi(this);
  // The entry panel's sections scroll on a short screen.
  plat::ScrollForm(ui->Panel5);
  const QStringList tipi = conta::TipiML();
  ui->cbTipoML->addItems(QStringList{""} + tipi);
  ui->cbTipoMLF->addItems(QStringList{""} + tipi);
  ui->cbTipoMLFM->addItems(QStringList{""} + tipi);
  for (QComboBox* cb : {ui->cbCreditoDebitoML, ui->cbCreditoDebitoFML}) cb->addItems({"", "CREDITO", "DEBITO"});
  // Set before the first load, so the list opens on debts only.
  ui->cbCreditoDebitoFML->setCurrentText("DEBITO");
  ui->cbTipoDocML->addItems({"", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "ALTRO"});
  ui->cbPeriodicitaML->addItems(QStringList{""} + conta::PeriodicitaML());
  for (QLineEdit* e : {ui->eImportoTotML, ui->ePercIntML, ui->eRiscattoML, ui->eImportoRataML, ui->eImportoScadUnicaML})
    reg::InstallFloatKeyFilter(e);
  // The payments per year follow from the periodicity, so Tab skips the box although a click can
  // still enter it.
  ui->eNRateAnnoML->setFocusPolicy(Qt::ClickFocus);
  ui->eDurataAnniML->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,3}"), this));
  for (QComboBox* cb :
       {ui->cbAziendaML, ui->cbCliForML, ui->cbAtrML, ui->cbPodereML, ui->cbAziendaFML, ui->cbAziendaMLFM})
    conta::ClearOnShiftEsc(cb);
  const QDate today = ContaToday();
  for (plat::DatePicker* d : {ui->dtpDataDocML, ui->dtpDataInizioML, ui->dtpDataScadUnicaML, ui->dtpDataPagML})
    d->setDate(today);

  // list and instalments
  conta::DarkGrid(ui->dbgML);
  ui->dbgML->setDataSource(&SQLMutuiSint);
  ui->dbgML->setColumns(
      {"NOME_AZ", "NOME_CLIFOR", "DESCRIZIONE", "IMPORTO_INIZIALE", "TASSO_INTERESSE_ANNO", "DATA_FINE", "DURATA_ANNI",
       "IMPORTO_RATA", "IMPORTO_PAGATO_RATA", "IMPORTO_RESIDUO_RATA", "TIPO_INSERIMENTO"},
      {"Azienda", "Cli - For", "Descrizione", "Euro", "% Int.", "Data Fine", "N.Anni", "€ Rata", "Pagato Rata",
       "Da Pag. Rata", "Tipo Scadenza"});
  for (const char* f : {"IMPORTO_INIZIALE", "IMPORTO_RATA", "IMPORTO_PAGATO_RATA", "IMPORTO_RESIDUO_RATA"})
    ui->dbgML->setDisplayFormat(f, "#,0.00");
  ui->dbgML->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgML->setOnDrawColumnCell([this](plat::GridCell& c) { dbgMLDrawColumnCell(c); });
  ui->dbgML->setSortOnTitleClick(true);
  conta::DarkGrid(ui->dbgDettML);
  ui->dbgDettML->setDataSource(&SQLMutuoDett);
  ui->dbgDettML->setColumns({"ANNO_MESE", "DATA_SCADENZA", "DES_RATA", "IMPORTO_RATA", "TASSO_INTERESSE_ANNO",
                             "IMPORTO_RESIDUO", "DATA_PAGAMENTO"},
                            {"Anno Mese", "Data Rata", "Rata", "€ Rata", "% Int.", "€ Residuo", "Pagata"});
  for (const char* f : {"IMPORTO_RATA", "IMPORTO_RESIDUO"}) ui->dbgDettML->setDisplayFormat(f, "#,0.00");
  ui->dbgDettML->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgDettML->setOnDrawColumnCell([this](plat::GridCell& c) { dbgDettMLDrawColumnCell(c); });
  ui->dbgDettML->setSortOnTitleClick(true);
  ui->dbNavML->setDataSource(&SQLMutuiSint);
  ui->dbNavML->setVisibleButtons(
      {DbNavigator::nbDelete, DbNavigator::nbPost, DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The navigator asks no question of its own; its buttons first pass through dbNavMLBeforeAction,
  // whose answer is handed back to it.
  ui->dbNavML->setConfirmDelete(false);
  ui->dbNavML->setBeforeAction([this](DbNavigator::Btn b) { return dbNavMLBeforeAction(b); });
  for (auto [b, code] : std::initializer_list<std::pair<QToolButton*, const char*>>{
           {ui->imgFiltraML, "118"}, {ui->imgResetFML, "116"}, {ui->imgStampaML, "Stampa"}})
    conta::HoverIcon(b, code);

  for (QTextEdit* t : {ui->mmAmmortamento, ui->reInfoML}) t->viewport()->installEventFilter(new OneLineWheel(t));
  ui->dbgDettML->hide();
  ui->gbPagamentiML->hide();
  ui->mmAmmortamento->hide();
  ui->cbTipoMLFM->hide();
  ui->lbTipoMLFM->hide();
  ui->cbAziendaMLFM->hide();
  ui->lbAziendaMLFM->hide();
  cbVediSaldiMLClick();

  // entry panel
  connect(ui->cbTipoML, &QComboBox::activated, this, [this] { cbTipoMLSelect(); });
  for (QComboBox* cb : {ui->cbTipoMLF, ui->cbTipoMLFM})
    connect(cb, &QComboBox::activated, this, [this] { cbTipoMLSelect(); });
  connect(ui->eDescML, &QLineEdit::editingFinished, this, [this] { visualizzaML(); });
  connect(ui->cbCliForML, &QComboBox::activated, this, [this] { visualizzaML(); });
  connect(ui->cbCreditoDebitoML, &QComboBox::activated, this, [this] { visualizzaML(); });
  // For rents another farm changes nothing in the panel's layout, so an open preview and the
  // button captions are left alone.
  connect(ui->cbAziendaML, &QComboBox::activated, this, [this] {
    if (ui->cbTipoML->currentText() != kAffitti) visualizzaML();
  });
  connect(ui->cbPeriodicitaML, &QComboBox::activated, this, [this] { cbPeriodicitaMLSelect(); });
  connect(ui->eDurataAnniML, &QLineEdit::editingFinished, this, [this] { eDurataAnniMLExit(); });
  connect(ui->cbPiuUnaRataML, &QCheckBox::clicked, this, [this] { eDurataAnniMLExit(); });
  // Unlike activated, clicked and editingFinished, these two signals also fire when code sets the
  // value. That is why fgRicalcolaML exists: copiaMutuo lowers it while it fills the panel.
  connect(ui->seNRateML, &QSpinBox::valueChanged, this, [this] { calcolaTotaleML(); });
  connect(ui->eNRateAnnoML, &QLineEdit::textChanged, this, [this] { calcolaTotaleML(); });
  for (QLineEdit* e : {ui->eImportoRataML, ui->eImportoTotML, ui->ePercIntML, ui->eRiscattoML})
    connect(e, &QLineEdit::editingFinished, this, [this] { calcolaTotaleML(); });
  // Choosing a holding clears the equipment, and the other way round.
  connect(ui->cbAtrML, &QComboBox::activated, this, [this] {
    if (ui->cbAtrML->currentIndex() > 0) ui->cbPodereML->setCurrentIndex(0);
  });
  connect(ui->cbPodereML, &QComboBox::activated, this, [this] {
    if (ui->cbPodereML->currentIndex() > 0) ui->cbAtrML->setCurrentIndex(0);
  });
  // The caption is the state: NASCONDI means that the preview is open. visualizzaML tests the same
  // text, so the wording has to stay equal here, there and in mostraAnteprima.
  connect(ui->btVisualizzaML, &QPushButton::clicked, this, [this] {
    if (ui->btVisualizzaML->text() == "NASCONDI")
      mostraLista();
    else
      creaMutuo("VISUALIZZA");
  });
  connect(ui->btInserisciML, &QPushButton::clicked, this, [this] { creaMutuo("INSERISCI"); });
  connect(ui->btNuovoML, &QPushButton::clicked, this, [this] { btNuovoMLClick(); });

  // list
  connect(ui->imgFiltraML, &QToolButton::clicked, this, [this] { filtraMutuiSintML(); });
  connect(ui->imgResetFML, &QToolButton::clicked, this, [this] { imgResetFMLClick(); });
  connect(ui->cbVediSaldiML, &QCheckBox::clicked, this, [this] { cbVediSaldiMLClick(); });
  connect(ui->btDettagliML, &QPushButton::clicked, this, [this] { btDettagliMLClick(); });
  for (QRadioButton* rb : {ui->rbrataSelML, ui->rbRateFinoaDataML, ui->rbRateTutteML, ui->rbDocSelML, ui->rbTuttiDocML})
    connect(rb, &QRadioButton::clicked, this, [this] { rbRateFinoaDataMLClick(); });
  connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ui->btSpostaDateML, &QPushButton::clicked, this, [this] { btSpostaDateMLClick(); });
  connect(ui->dbgML, &QAbstractItemView::clicked, this, [this] { copiaMutuo(); });
  // Follows the keyboard through the list. The focus check keeps a reload of the query, which also
  // moves the current row, from overwriting what is being typed in the panel.
  connect(&SQLMutuiSint, &plat::DbQuery::currentChanged, this, [this] {
    if (ui->dbgML->hasFocus()) copiaMutuo();
  });
  auto* menu = new QMenu("STAMPA RIEPILOGO MUTUI - LEASING", this);
  menu->addAction("- Mutui Selezionati", this, [this] { miMutuiClick(); });
  menu->addAction("- Dettagliato Mutuo Selezionato", this, [this] { miDettMutuoSelClick(); });
  connect(ui->imgStampaML, &QToolButton::clicked, this, [this, menu] { plat::PopupAt(menu, ui->imgStampaML); });
}

TContaMutui::~TContaMutui() { delete ui; }

// The lists are loaded on the first showing only, so a tab that is not opened costs no queries.
void TContaMutui::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!opened_) Apri();
}

// The flag is raised before the loading, so a failure is not repeated at each later showing. The
// type selection comes first to put the panel in its starting layout, then recalculation is
// allowed and the list is read.
void TContaMutui::Apri() {
  opened_ = true;
  Guard([&] {
    for (QComboBox* cb : {ui->cbAziendaML, ui->cbAziendaFML, ui->cbAziendaMLFM})
      FillIdCombo(cb, conta::ListaAziendeSQL());
    FillIdCombo(ui->cbCliForML, conta::ListaCliForSQL());
    FillIdCombo(ui->cbAtrML, conta::ListaAttrezzatureSQL());
    FillIdCombo(ui->cbPodereML, conta::ListaPoderiSQL());
  });
  cbTipoMLSelect();
  fgRicalcolaML = true;
  filtraMutuiSintML();
}

// Gathers the panel as typed: numbers stay texts here, so that the checks can name a bad one and
// tell an empty box from a zero.
conta::InputML TContaMutui::input() const {
  conta::InputML in;
  in.tipo = ui->cbTipoML->currentText();
  in.creditoDebito = ui->cbCreditoDebitoML->currentText();
  in.totale = ui->eImportoTotML->text();
  in.tasso = ui->ePercIntML->text();
  in.anni = ui->eDurataAnniML->text();
  in.rateAnno = ui->eNRateAnnoML->text();
  in.nRate = QString::number(ui->seNRateML->value());
  in.rata = ui->eImportoRataML->text();
  in.riscatto = ui->eRiscattoML->text();
  in.importoUnico = ui->eImportoScadUnicaML->text();
  in.piuUnaRata = ui->cbPiuUnaRataML->isChecked();
  in.fineMese = ui->cbFineMeseML->isChecked();
  in.inizio = ui->dtpDataInizioML->date();
  in.dataUnica = ui->dtpDataScadUnicaML->date();
  return in;
}

// ---------------------------------------------------------------- entry panel

void TContaMutui::cbTipoMLSelect() {
  const QString tipo = ui->cbTipoML->currentText();
  ui->cbPodereML->setCurrentIndex(0);
  ui->cbAtrML->setCurrentIndex(0);
  for (QLineEdit* e : {ui->eImportoScadUnicaML, ui->eImportoTotML, ui->eImportoRataML, ui->ePercIntML, ui->eRiscattoML,
                       ui->eNRateAnnoML, ui->eDurataAnniML})
    e->clear();
  ui->cbPeriodicitaML->setCurrentIndex(0);
  ui->cbCreditoDebitoML->setCurrentIndex(0);
  const bool affitti = tipo == kAffitti;
  if (tipo == "PRE AMM.TO" || tipo == kUnaRata || tipo == "IMPORTO + RATE") {
    ui->cbCreditoDebitoML->setVisible(tipo != "PRE AMM.TO");
    ui->seNRateML->show();
    ui->cbPiuUnaRataML->hide();
  } else if (!affitti) {
    ui->cbCreditoDebitoML->hide();
    ui->seNRateML->hide();
    ui->cbPiuUnaRataML->show();
  }
  // isVisibleTo tells whether the box would show once the tab does; isVisible would be false for
  // everything while the tab itself is hidden, and the labels would disappear with it.
  ui->lbCreditoDebitoML->setVisible(ui->cbCreditoDebitoML->isVisibleTo(this));
  ui->lbNRateML->setVisible(ui->seNRateML->isVisibleTo(this));
  if (affitti) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui->gbInfoML, ui->gbValoriML, ui->gbValoriUnicaRataML,
                                                      ui->eDescML, ui->lbDescML, ui->cbCliForML, ui->lbCliForML,
                                                      ui->cbCreditoDebitoML, ui->lbCreditoDebitoML})
      w->hide();
    ui->btVisualizzaML->show();
    ui->btInserisciML->show();
    ui->mmAmmortamento->hide();
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{ui->eDescML, ui->lbDescML, ui->cbCliForML, ui->lbCliForML})
    w->show();
  ui->btVisualizzaML->hide();
  ui->btInserisciML->hide();
  visualizzaML();
}

// Decides which groups, boxes and buttons fit the current input. An open preview is closed first,
// because it no longer matches the panel. The value groups appear only once farm, description,
// type and customer are given; IMPORTO + RATE and the single deadline also need credit or debit.
void TContaMutui::visualizzaML() {
  if (ui->btVisualizzaML->text() == "NASCONDI") mostraLista();
  ui->btVisualizzaML->setText("VISUALIZZA");
  // An internal document number in the panel means that a stored plan is being edited, so the same
  // button then offers a change.
  ui->btInserisciML->setText(ui->enDocIntML->text().isEmpty() ? "INSERISCI" : "MODIFICA");
  const QString tipo = ui->cbTipoML->currentText();
  if (tipo == kAffitti) return;
  const bool filled = conta::ComboId(ui->cbAziendaML) > 0 && !ui->eDescML->text().trimmed().isEmpty() &&
                      !tipo.isEmpty() && conta::ComboId(ui->cbCliForML) > 0;
  const bool cd = !ui->cbCreditoDebitoML->currentText().isEmpty();
  bool info = false, valori = false, unica = false;
  if (filled) {
    if (tipo == "MUTUO" || tipo == "LEASING" || tipo == "PRE AMM.TO") {
      info = valori = true;
    } else if (tipo == "IMPORTO + RATE" && cd) {
      info = valori = true;
    } else if (tipo == kUnaRata && cd) {
      info = unica = true;
    }
  }
  ui->gbInfoML->setVisible(info);
  ui->gbValoriML->setVisible(valori);
  ui->gbValoriUnicaRataML->setVisible(unica);
  ui->btVisualizzaML->setVisible(info);
  ui->btInserisciML->setVisible(info);
  if (tipo == kUnaRata)
    for (QWidget* w : std::initializer_list<QWidget*>{ui->cbAtrML, ui->lbAtrML, ui->cbPodereML, ui->lbPodereML})
      w->hide();
  if (!QStringList{"MUTUO", "LEASING", "IMPORTO + RATE", "PRE AMM.TO"}.contains(tipo)) return;
  const bool beni = tipo == "MUTUO" || tipo == "LEASING";
  for (QWidget* w : std::initializer_list<QWidget*>{ui->cbAtrML, ui->lbAtrML, ui->cbPodereML, ui->lbPodereML,
                                                    ui->ePercIntML, ui->lbPercIntML})
    w->setVisible(beni);
  const bool mutuo = tipo == "MUTUO";
  // For a MUTUO the total is typed and the instalment derived; for the other types it is the
  // reverse. calcolaTotaleML writes into the read-only box of this pair, so the two methods have
  // to agree.
  ui->eImportoTotML->setReadOnly(!mutuo);
  ui->eImportoRataML->setReadOnly(mutuo);
  // Tab passes over what the panel derives.
  for (QLineEdit* e : {ui->eImportoTotML, ui->eImportoRataML})
    e->setFocusPolicy(e->isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
  const bool riscatto = tipo == "LEASING" || tipo == "PRE AMM.TO";
  ui->eRiscattoML->setVisible(riscatto);
  ui->lbRiscattoML->setVisible(riscatto);
  // One box serves two purposes: a first instalment of a different amount for PRE AMM.TO, the
  // closing instalment for LEASING.
  ui->lbRiscattoML->setText(tipo == "PRE AMM.TO" ? "Prima Rate se <>" : "Ultima Rata");
  ui->seNRateML->setVisible(!mutuo);
  ui->lbNRateML->setVisible(!mutuo);
  ui->cbPiuUnaRataML->setVisible(mutuo);
}

// A periodicity without a known number of payments empties the box, which in turn brings the
// number of instalments to 0.
void TContaMutui::cbPeriodicitaMLSelect() {
  const int k = conta::RateAnno(ui->cbPeriodicitaML->currentText());
  ui->eNRateAnnoML->setText(k > 0 ? QString::number(k) : QString());
  eDurataAnniMLExit();
}

void TContaMutui::eDurataAnniMLExit() {
  int k = 0, anni = 0;
  const bool ok =
      conta::LeggiIntero(ui->eNRateAnnoML->text(), k) && conta::LeggiIntero(ui->eDurataAnniML->text(), anni);
  const bool filled = !ui->eNRateAnnoML->text().isEmpty() && !ui->eDurataAnniML->text().isEmpty();
  // 12 payments a year for 10 years give 120 instalments; an empty or unreadable box gives 0 and
  // not a product of leftovers.
  ui->seNRateML->setValue(ok && filled ? k * anni : 0);
  // Setting the spin box recalculates only if its value changes. This call covers the other cases,
  // such as a click on cbPiuUnaRataML, which leaves the count as it was.
  calcolaTotaleML();
}

// Derives the instalment of a MUTUO or the total of the other types. It stays silent on a bad
// number, because it also runs while the user is still typing; creaMutuo shows the message later.
// An empty result leaves the old text in place. Writing the result does not fire editingFinished,
// so it does not call itself again.
void TContaMutui::calcolaTotaleML() {
  if (!fgRicalcolaML) return;
  const conta::InputML in = input();
  if (in.tipo == kUnaRata || !conta::NumeroNonValidoML(in).isEmpty()) return;
  const QString d = conta::DerivatoML(in);
  if (d.isEmpty()) return;
  (in.tipo == "MUTUO" ? ui->eImportoRataML : ui->eImportoTotML)->setText(d);
}

void TContaMutui::mostraAnteprima(const QStringList& lines) {
  ui->mmAmmortamento->setPlainText(lines.join("\n"));
  ui->mmAmmortamento->moveCursor(QTextCursor::Start);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui->dbgML, ui->dbgDettML, ui->reInfoML, ui->gbFiltroML, ui->gbPagamentiML})
    w->hide();
  ui->mmAmmortamento->show();
  ui->btVisualizzaML->setText("NASCONDI");
}

// Undoes mostraAnteprima. dettagli_ remembers which of the two views was open before: the list
// with its filters and info box, or the instalments with the payment group.
void TContaMutui::mostraLista() {
  ui->mmAmmortamento->hide();
  ui->btVisualizzaML->setText("VISUALIZZA");
  ui->dbgML->setVisible(!dettagli_);
  ui->dbgDettML->setVisible(dettagli_);
  ui->gbFiltroML->setVisible(!dettagli_);
  ui->gbPagamentiML->setVisible(dettagli_);
  ui->reInfoML->setVisible(!dettagli_ && ui->cbVediSaldiML->isChecked());
}

// Previews or stores the plan in the panel. Bad numbers are reported before missing fields, and
// the plan is computed only when both checks pass. The preview returns before any database access.
void TContaMutui::creaMutuo(const QString& mode) {
  const conta::InputML in = input();
  if (in.tipo == kAffitti) {
    creaAffitti(mode);
    return;
  }
  const bool inserisci = mode == "INSERISCI";
  if (const QString bad = conta::NumeroNonValidoML(in); !bad.isEmpty()) {
    plat::ShowMessage(bad);
    return;
  }
  if (const QString m = conta::MancantiML(in); !m.isEmpty()) {
    plat::ShowMessage(m);
    return;
  }
  const conta::PianoML piano = conta::CalcolaPianoML(in);
  if (!inserisci) {
    // A single arg fills both places, since QString replaces each occurrence of the marker: 120
    // gives "120 di 120".
    ui->lbProgML->setText(QString("%1 di %1").arg(piano.n));
    mostraAnteprima(conta::AnteprimaML(in, piano));
    return;
  }
  const QString descr = ui->eDescML->text().trimmed();
  QString ndi = ui->enDocIntML->text().trimmed();
  const bool modifica = !ndi.isEmpty();
  const int azienda = conta::ComboId(ui->cbAziendaML);
  const QVariant cliFor = idOrNull(ui->cbCliForML);
  // Guard also succeeds when the user answers no and the block returns early; this flag is raised
  // only after the plan has been written, so a refusal does not end in a success message.
  bool fatto = false;
  if (!Guard([&] {
    conta::Domanda d = conta::Domanda::Modifica;
    // A plan with the same farm, total, start and customer only changes the question; the user can
    // still store it a second time. A change to a stored plan skips this search.
    if (!modifica)
      d = conta::MutuoGiaInserito(azienda, piano.totale, piano.inizio, cliFor) ? conta::Domanda::Doppione
                                                                               : conta::Domanda::Nuovo;
    const QString q = conta::DomandaML(d, in.tipo, ui->cbAziendaML->currentText(), descr, ui->cbCliForML->currentText(),
                                       piano.totale, piano.inizio);
    if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
    if (modifica) {
      // A shorter plan drops the instalments past its new end. With 100 instalments now and 3 paid
      // ones beyond them, the user is asked again before those payments are lost.
      const int pagate = conta::RatePagateOltre(ndi, piano.n);
      if (pagate > 0 &&
          plat::MessageDlg(QString("LE RATE OLTRE LA N. %1 VERRANNO ELIMINATE, MA %2 RISULTANO GIA' PAGATE.\r\n"
                                   "VUOI PROCEDERE COMUNQUE ?")
                               .arg(piano.n)
                               .arg(pagate),
                           plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
        return;
    } else {
      // The number is drawn only after the confirmation, so a refused entry does not use one up.
      ndi = QString::number(getUniqueID());
    }
    conta::TestaML t;
    t.azienda = azienda;
    t.cliFor = cliFor;
    t.descrizione = descr;
    t.tipoInserimento = in.tipo;
    t.periodicita = ui->cbPeriodicitaML->currentText();
    // A single deadline has the equipment and estate boxes hidden, so whatever they still hold
    // must not be stored.
    if (in.tipo != kUnaRata) {
      t.attrezzatura = idOrNull(ui->cbAtrML);
      t.podere = idOrNull(ui->cbPodereML);
    }
    t.tipoDoc = ui->cbTipoDocML->currentText();
    // The document date counts only together with a number: the date box always holds some date,
    // so without this check today's would be stored for a plan that has no document. A number that
    // is not an integer stops the whole writing.
    if (!ui->eNDocML->text().trimmed().isEmpty()) {
      int n = 0;
      if (!conta::LeggiIntero(ui->eNDocML->text(), n)) {
        plat::ShowMessage("Il numero del documento non è un numero intero: " + ui->eNDocML->text().trimmed());
        return;
      }
      t.numeroDoc = n;
      t.dataDoc = ui->dtpDataDocML->date();
    }
    double v = 0;
    // An empty rate or duration is left unset, so it is not mistaken for a typed zero.
    if (!in.tasso.trimmed().isEmpty() && conta::LeggiNumero(in.tasso, v)) t.tasso = v;
    int anni = 0;
    if (!in.anni.trimmed().isEmpty() && conta::LeggiIntero(in.anni, anni)) t.anni = anni;
    conta::ScriviPianoML(ndi, t, piano);
    fatto = true;
  }) || !fatto)
    return;
  ui->lbProgML->setText(QString("%1 di %1").arg(piano.n));
  // The list is reloaded and the panel filled again from the stored row. The active filter may
  // exclude that row, in which case Locate fails; setting the number afterwards still ties the
  // panel to the plan, so the next press changes it and does not insert it twice.
  filtraMutuiSintML();
  if (SQLMutuiSint.Active() && SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", ndi)) copiaMutuo();
  ui->enDocIntML->setText(ndi);
  ui->btInserisciML->setText("MODIFICA");
  if (modifica) {
    plat::ShowMessage("Modifica a " + descr + " Conclusa.");
    ui->lbProgML->setText("MOD. " + descr.left(15) + " OK");
  } else {
    plat::ShowMessage("Inserimento di " + descr + " Concluso.");
    ui->lbProgML->setText("INS. " + descr.left(15) + " OK");
  }
}

// Previews or rebuilds the rent plans of one farm, or of all when none is chosen. Only the rebuild
// asks first, because it writes. Rents are split before that into those that can be dated and
// those that are merely reported to the user.
void TContaMutui::creaAffitti(const QString& mode) {
  const bool inserisci = mode == "INSERISCI";
  const int azienda = conta::ComboId(ui->cbAziendaML);
  if (inserisci) {
    const QString q =
        (azienda > 0 ? "VUOI INSERIRE - MODIFICARE GLI AFFITTI DELL'AZIENDA ** " + ui->cbAziendaML->currentText() + " ?"
                     : QString("VUOI INSERIRE - MODIFICARE GLI AFFITTI DI TUTTE LE AZIENDE ?")) +
        "\r\n\r\nNOTA:I pagamenti già effettuati verranno azzerati\r\ne dovranno essere registrati "
        "Nuovamente";
    if (plat::MessageDlg(q, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  }
  QList<conta::GruppoAffitto> gruppi;
  QStringList ndis, senzaDate;
  if (!Guard([&] {
    for (const conta::GruppoAffitto& g : conta::LeggiAffitti(azienda)) {
      if (conta::AffittoDatato(g))
        gruppi << g;
      else
        senzaDate << "- " + conta::DescrizioneAffitto(g.nomeFornitore, g.nomePodere);
    }
    if (inserisci) ndis = conta::RigeneraAffitti(azienda, gruppi);
  })) return;
  // Rents without first payment or contract end cannot be dated: said, not written.
  if (!senzaDate.isEmpty())
    plat::ShowMessage("Affitti senza Data Primo Pagamento o Data Scadenza Contratto, non inseriti:\r\n" +
                      senzaDate.join("\r\n"));
  if (gruppi.isEmpty()) {
    // The rebuild has run even when no rent could be dated, so the list is read again before the
    // message.
    if (inserisci) filtraMutuiSintML();
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  if (!inserisci) {
    QStringList lines{"DEBITO", "N.Rata\t\tData Scad\t\tRata\t\t\tResiduo"};
    for (const conta::GruppoAffitto& g : gruppi) {
      const conta::PianoML p = conta::PianoAffitto(g);
      lines << "" << conta::DescrizioneAffitto(g.nomeFornitore, g.nomePodere) << "Importo Totale " + ftos(p.totale)
            << "";
      for (const conta::RataML& r : p.rate)
        lines << r.des + "\t\t" + r.scadenza.toString("dd/MM/yyyy") + "\t\t" + FormatSx(ftos(r.importo), 12) + "\t\t" +
                     FormatSx(ftos(r.residuo), 12);
    }
    mostraAnteprima(lines);
    return;
  }
  filtraMutuiSintML();
  // Many plans may have been written, but the panel holds one number, so it takes the last. This
  // needs a list with at least one entry; the case without dated rents has already returned above.
  ui->enDocIntML->setText(ndis.last());
  plat::ShowMessage("Inserimento AFFITTI PASSIVI Concluso.");
  ui->lbProgML->setText("INS. Affitti Passivi OK");
}

// Empties the panel for a new plan. Clearing enDocIntML is what turns the next save into an
// insertion, and the boxes that copiaMutuo locked are opened again.
void TContaMutui::btNuovoMLClick() {
  for (QComboBox* cb : {ui->cbAziendaML, ui->cbCliForML, ui->cbTipoML, ui->cbCreditoDebitoML, ui->cbTipoDocML,
                        ui->cbAtrML, ui->cbPodereML, ui->cbPeriodicitaML})
    cb->setCurrentIndex(0);
  for (QLineEdit* e : {ui->eDescML, ui->eNDocML, ui->enDocIntML, ui->ePercIntML, ui->eDurataAnniML, ui->eNRateAnnoML,
                       ui->eImportoTotML, ui->eRiscattoML, ui->eImportoRataML, ui->eImportoScadUnicaML})
    e->clear();
  ui->seNRateML->setValue(0);
  ui->dtpDataDocML->setDate(ContaToday());
  ui->dtpDataInizioML->setDate(ContaToday());
  ui->cbPiuUnaRataML->setChecked(false);
  ui->cbFineMeseML->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->cbTipoML, ui->cbPeriodicitaML, ui->eDurataAnniML, ui->seNRateML,
                                                    ui->cbPiuUnaRataML})
    w->setEnabled(true);
  visualizzaML();
}

// Copies the selected plan into the panel for viewing or changing. Recalculation is off until the
// end, because setting the count and the payments per year would otherwise overwrite the stored
// amounts from a half-filled panel. A return added in between would have to raise the flag again.
void TContaMutui::copiaMutuo() {
  if (!SQLMutuiSint.Active() || SQLMutuiSint.IsEmpty()) return;
  fgRicalcolaML = false;
  auto f = [this](const char* name) { return SQLMutuiSint.FieldByName(name).value(); };
  selectId(ui->cbAziendaML, f("AZIENDA"));
  ui->eDescML->setText(f("DESCRIZIONE").toString());
  // The type and the boxes that set the number of instalments are locked for a stored plan;
  // btNuovoMLClick frees them.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->cbTipoML, ui->cbPeriodicitaML, ui->eDurataAnniML, ui->seNRateML,
                                                    ui->cbPiuUnaRataML})
    w->setEnabled(false);
  ui->cbFineMeseML->setChecked(false);
  ui->cbPiuUnaRataML->setChecked(false);
  const QString tipo = f("TIPO_INSERIMENTO").toString();
  // The extra instalment is recognised from the numbers: 10 years of 12 payments make 120, so a
  // stored total of 121 ticks the box. The count set further down then shows 121 - 1 = 120, the
  // same value that eDurataAnniMLExit would give.
  if (tipo == "MUTUO" &&
      f("DURATA_ANNI").toInt() * f("NUMERO_PAGAMENTI_ANNO").toInt() != f("NUMERO_RATE_TOTALI").toInt())
    ui->cbPiuUnaRataML->setChecked(true);
  const QDate inizio = f("DATA_INIZIO_PAGAMENTO").toDate();
  // The end-of-month choice is worked out from the start date: 30 June ticks the box, 30 January
  // does not.
  if (inizio.isValid() && inizio.day() == inizio.daysInMonth()) ui->cbFineMeseML->setChecked(true);
  ui->cbTipoML->setCurrentText(tipo);
  // Setting the type by code does not fire activated, so cbTipoMLSelect does not run and cannot
  // clear the fields being filled; the visibility it would have set is therefore handled here.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->eDescML, ui->lbDescML, ui->cbCliForML, ui->lbCliForML})
    w->setVisible(tipo != kAffitti);
  ui->cbCreditoDebitoML->setCurrentText(f("TIPO_SCADENZA").toString());
  ui->cbTipoDocML->setCurrentText(f("TIPO_DOC").toString());
  selectId(ui->cbAtrML, f("ATTREZZATURA"));
  selectId(ui->cbPodereML, f("PODERE"));
  ui->eNDocML->setText(f("NUMERO_DOC").isNull() ? QString() : f("NUMERO_DOC").toString());
  // A plan without a document shows today's date, which is harmless while the number box is empty,
  // since creaMutuo then ignores it.
  ui->dtpDataDocML->setDate(f("DATA_DOC").isNull() ? ContaToday() : f("DATA_DOC").toDate());
  ui->enDocIntML->setText(f("NUMERO_DOC_INTERNO").toString().trimmed());
  selectId(ui->cbCliForML, f("CLI_FOR"));
  ui->ePercIntML->setText(numText(f("TASSO_INTERESSE_ANNO")));
  ui->eDurataAnniML->setText(f("DURATA_ANNI").isNull() ? QString() : f("DURATA_ANNI").toString());
  ui->eNRateAnnoML->setText(f("NUMERO_PAGAMENTI_ANNO").toString());
  ui->seNRateML->setValue(f("NUMERO_RATE_TOTALI").toInt() - (ui->cbPiuUnaRataML->isChecked() ? 1 : 0));
  ui->cbPeriodicitaML->setCurrentText(f("PERIODICITA").toString());
  ui->dtpDataInizioML->setDate(inizio);
  // The same amount goes into both boxes, as the type decides which of them is visible.
  ui->eImportoRataML->setText(numText(f("IMPORTO_RATA")));
  ui->eImportoScadUnicaML->setText(numText(f("IMPORTO_RATA")));
  // A single deadline is stored with its date as the start.
  if (tipo == kUnaRata) ui->dtpDataScadUnicaML->setDate(inizio);
  ui->eImportoTotML->setText(numText(f("IMPORTO_INIZIALE")));
  ui->eRiscattoML->setText(numText(f("RATA_FINALE")));
  // Comes after all the fields, because it reads farm, description, type, customer and document
  // number to choose what to show.
  visualizzaML();
  fgRicalcolaML = true;
}

// ---------------------------------------------------------------- list
