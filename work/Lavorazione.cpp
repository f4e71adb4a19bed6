#include "Lavorazione.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "GanttChart.h"
#include "GanttData.h"
#include "Guard.h"
#include "HoursRows.h"
#include "PlannedWorkRows.h"
#include "LandLists.h"
#include "LandSums.h"
#include "LavoData.h"
#include "LavoDelete.h"
#include "LavorazioneRules.h"
#include "Messages.h"
#include "Operativita.h"
#include "RisorseLibere.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_Lavorazione.h"

using plat::DbQuery;

namespace {

enum { kOp = 0, kAtr = 1, kTr = 2 };

// What the window shows of an operation's rows (the field order its loading reads).
const QStringList kShownColumns = {"TIPOLAVO",         "DATA_ESEC_PREVISTA", "GG_PREV",       "AZIENDA_CHE_ESEGUE",
                                   "AZIENDA",          "TIPO_COLTURA",       "OPERATORE_IDS", "ATTREZZATURA_IDS",
                                   "TRATTRICE_IDS",    "LUOGHI_IDS",         "PODERI_IDS",    "APPEZZAMENTI_IDS",
                                   "NOTE"};

// "0012-NAME" → 12; nothing chosen → -1.
int IdOfText(const QString& t) {
  bool ok = false;
  const int id = t.section('-', 0, 0).trimmed().toInt(&ok);
  return ok && !t.trimmed().isEmpty() ? id : -1;
}
int IdOf(const QComboBox* cb) { return cb->currentIndex() < 0 ? -1 : IdOfText(cb->currentText()); }
QString Id4(int id) { return QString("%1").arg(id, 4, 10, QLatin1Char('0')); }

void SelectId(QComboBox* cb, int id) {
  for (int i = 0; i < cb->count(); ++i)
    if (IdOfText(cb->itemText(i)) == id) {
      cb->setCurrentIndex(i);
      return;
    }
  cb->setCurrentIndex(cb->count() ? 0 : -1);
}

QString Thousands(double v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(qint64(qRound64(v))); }


QList<int> IdsOfItems(const QStringList& items) {
  QList<int> ids;
  for (const QString& t : items) ids << IdOfText(t);
  return ids;
}

QString IdsCsv(const QList<int>& ids) {
  QStringList t;
  for (int id : ids) t << QString::number(id);
  return t.join(',');
}

}  // namespace

TfrmLavorazione::TfrmLavorazione(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmLavorazione) {
  ui->setupUi(this);
  setObjectName("frmLavorazione");
  cbTipoLavo = ui->cbTipoLavo;
  cbAzCHE = ui->cbAzCHE;
  cbAzDove = ui->cbAzDove;
  cbColtura = ui->cbColtura;
  cbAnnoImp = ui->cbAnnoImp;
  dtpDaData = ui->dtpDaData;
  dtpAData = ui->dtpAData;
  eGG = ui->eGG;
  eRaggruppamento = ui->eRaggruppamento;
  eNote = ui->eNote;
  lbData = ui->lbData;
  lbInfo = ui->lbInfo;
  lbSuperficie = ui->lbSuperficie;
  lbFilari = ui->lbFilari;
  lbMsgApz = ui->lbMsgApz;
  imgAlert = ui->imgAlert;
  lbChartInfo = ui->lbChartInfo;
  gbAzCHE = ui->gbAzCHE;
  gbAzDove = ui->gbAzDove;
  gbColtura = ui->gbColtura;
  gbDove = ui->gbDove;
  clbLuoghi = ui->clbLuoghi;
  clbPoderi = ui->clbPoderi;
  clbAppezzamenti = ui->clbAppezzamenti;
  cbRes[kOp] = ui->cbOperatore;
  cbRes[kAtr] = ui->cbAttrezzatura;
  cbRes[kTr] = ui->cbTrattrice;
  clbRes[kOp] = ui->clbOperatori;
  clbRes[kAtr] = ui->clbAttrezzature;
  clbRes[kTr] = ui->clbTrattrici;
  swRes[kOp] = ui->swOperatori;
  swRes[kAtr] = ui->swAttrezzature;
  swRes[kTr] = ui->swTrattrici;
  gbRes[kOp] = ui->gbOperatore;
  gbRes[kAtr] = ui->gbAttrezzatura;
  gbRes[kTr] = ui->gbTrattrice;
  imgRes[kOp] = ui->imgOperatore;
  imgRes[kAtr] = ui->imgAttrezzatura;
  imgRes[kTr] = ui->imgTrattrice;
  // What a choice shows keeps its place while hidden, and the lists keep one
  // width whatever they hold: filling the work in moves nothing in sight.
  plat::KeepPlaces({gbAzCHE, gbAzDove, gbColtura, gbDove, ui->gbOperatore, ui->gbAttrezzatura, ui->gbTrattrice, ui->imgBio,
                    ui->imgSqnpi, ui->lbNote, ui->eNote, ui->btCheckInfo, ui->imgAlert, ui->lbMsgApz, ui->btRisorse7gg});
  // The chart's line about the period wraps in the width it is given instead of widening its column.
  ui->lbChartInfo->setWordWrap(true);
  ui->lbChartInfo->setSizePolicy(QSizePolicy::Ignored, ui->lbChartInfo->sizePolicy().verticalPolicy());
  for (QComboBox* cb : {ui->cbAzCHE, ui->cbAzDove, ui->cbColtura, ui->cbAnnoImp, ui->cbOperatore, ui->cbAttrezzatura,
                        ui->cbTrattrice}) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(12);
  }
  QPushButton* allRes[3] = {ui->btclbOperatoriT, ui->btclbAttrezzatureT, ui->btclbTrattriciT};
  QPushButton* noneRes[3] = {ui->btclbOperatoriN, ui->btclbAttrezzatureN, ui->btclbTrattriciN};
  btInserisciLavorazione = ui->btInserisciLavorazione;
  btCheckInfo = ui->btCheckInfo;
  btRisorse7gg = ui->btRisorse7gg;
  btChiudi = ui->btChiudi;
  btLibere = ui->btLibere;
  btImpegnate = ui->btImpegnate;
  chkLavorazioni = ui->chkLavorazioni;
  chkOperatori = ui->chkOperatori;
  chkOpConLavo = ui->chkOpConLavo;
  chkAttrezzatura = ui->chkAttrezzatura;
  chkTrattrici = ui->chkTrattrici;
  rbAzChe = ui->rbAzChe;
  rbAzDove = ui->rbAzDove;
  dbc = ui->dbc;
  dbc->setVisible(false);
  ui->imgBio->setVisible(false);
  ui->imgSqnpi->setVisible(false);
  for (int k = 0; k < 3; ++k) {
    clbRes[k]->setVisible(false);
    allRes[k]->setVisible(false);
    noneRes[k]->setVisible(false);
    plat::CheckListBox* clb = clbRes[k];
    connect(allRes[k], &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, true);
    });
    connect(noneRes[k], &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, false);
    });
  }
  const QList<std::tuple<plat::CheckListBox*, QPushButton*, QPushButton*>> places = {
      {clbLuoghi, ui->btLuoghiT, ui->btLuoghiN},
      {clbPoderi, ui->btPoderiT, ui->btPoderiN},
      {clbAppezzamenti, ui->btApzT, ui->btApzN}};
  for (const auto& [clb, bt, bn] : places) {
    connect(bt, &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, true);
    });
    connect(bn, &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, false);
    });
  }
  tmrAlert = new QTimer(this);
  tmrAlert->setInterval(1000);
  connect(tmrAlert, &QTimer::timeout, this, [this] { imgAlert->setVisible(!imgAlert->isVisible()); });

  connect(cbTipoLavo, qOverload<int>(&QComboBox::activated), this, [this] { tipoLavoChanged(); });
  connect(cbAzCHE, qOverload<int>(&QComboBox::activated), this, [this] { azCheChanged(); });
  connect(cbAzDove, qOverload<int>(&QComboBox::activated), this, [this] { azDoveChanged(); });
  connect(cbColtura, qOverload<int>(&QComboBox::activated), this, [this] { colturaChanged(); });
  connect(cbAnnoImp, qOverload<int>(&QComboBox::activated), this, [this] { annoChanged(); });
  connect(dtpDaData, &QDateEdit::editingFinished, this, [this] { datesChanged(); });
  connect(dtpAData, &QDateEdit::editingFinished, this, [this] { datesChanged(); });
  connect(clbLuoghi, &QListWidget::itemChanged, this, [this] { luoghiChanged(); });
  connect(clbPoderi, &QListWidget::itemChanged, this, [this] { poderiChanged(); });
  connect(clbAppezzamenti, &QListWidget::itemChanged, this, [this] {
    setAreaAndFilariLength();
    ShowInsertStuff();
  });
  for (int k = 0; k < 3; ++k) {
    connect(swRes[k], &QCheckBox::clicked, this, [this, k] { switchChanged(k); });
    connect(cbRes[k], qOverload<int>(&QComboBox::activated), this, [this, k] {
      if (k == kAtr) atrChosen();
      ShowInsertStuff();
    });
    connect(clbRes[k], &QListWidget::itemChanged, this, [this, k] {
      if (k == kAtr) atrChosen();
      ShowInsertStuff();
    });
  }
  connect(btInserisciLavorazione, &QPushButton::clicked, this, &TfrmLavorazione::btInserisciLavorazioneClick);
  connect(btCheckInfo, &QPushButton::clicked, this, [this] { CheckInsertStuff(true); });
  connect(btRisorse7gg, &QPushButton::clicked, this, &TfrmLavorazione::btRisorse7ggClick);
  connect(btChiudi, &QPushButton::clicked, this, &TfrmLavorazione::reject);
  for (QPushButton* b : {btLibere, btImpegnate}) connect(b, &QPushButton::clicked, this, [this] { FiltraChart(); });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{chkLavorazioni, chkOpConLavo, chkAttrezzatura,
                                                                    chkTrattrici, rbAzChe, rbAzDove})
    connect(b, &QAbstractButton::clicked, this, [this] { FiltraChart(); });
  connect(chkOperatori, &QCheckBox::clicked, this, [this] {
    if (!chkOperatori->isChecked()) chkOpConLavo->setChecked(false);
    chkOpConLavo->setEnabled(chkOperatori->isChecked());
    FiltraChart();
  });
}

TfrmLavorazione::~TfrmLavorazione() { delete ui; }

QString TfrmLavorazione::raggruppamento() const { return eRaggruppamento->text(); }
void TfrmLavorazione::setRaggruppamento(const QString& code) { eRaggruppamento->setText(code); }

QString TfrmLavorazione::writeTable() const { return fgLavo ? "LAVORAZIONI" : "LAVORAZIONI_PROG"; }
QString TfrmLavorazione::workTable() const { return LavorazioneModeOf(frmSTATO).workTable; }

void TfrmLavorazione::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!started_) Start();
}

void TfrmLavorazione::Start() {
  started_ = true;
  fgPrimoGiro = true;
  TipoLavID = -1;
  FillIdCombo(cbAzCHE, lavo::AziendeSQL(), {}, {.code = true});
  bool okAz = false;
  const int only = IDAziendaDaSelezionare.trimmed().toInt(&okAz);
  if (okAz)
    FillIdCombo(cbAzDove, lavo::AziendaSQL(), {{"ID", only}}, {.code = true});
  else
    FillIdCombo(cbAzDove, lavo::AziendeSQL(), {}, {.code = true});
  FillIdCombo(cbTipoLavo, lavo::TipiLavoLavorazioneSQL(), {}, {.code = true});
  const QDate tomorrow = OperativitaToday().addDays(1);
  dtpDaData->setDate(tomorrow);
  dtpAData->setDate(tomorrow);
  ggLavo = 1;
  eGG->setText("1");
  const LavorazioneMode m = LavorazioneModeOf(frmSTATO);
  lbData->setText(m.dateLabel);
  statusText = m.status;
  buttonCaption = m.buttonCaption;
  restoreModeTexts();
  if (m.insert) {
    eRaggruppamento->setText(GetCodice(writeTable(), "L00", "RAGGRUPPAMENTO"));
    if (!m.tipoLavoPreset.isEmpty()) {
      for (int i = 1; i < cbTipoLavo->count(); ++i) {
        if (cbTipoLavo->itemText(i).section('-', 1) != m.tipoLavoPreset) continue;
        cbTipoLavo->setCurrentIndex(i);
        tipoLavoChanged();
        break;
      }
    }
  } else if (!loadOperation()) {
    cbTipoLavo->setEnabled(false);
  }
  fgPrimoGiro = false;
  ShowInsertStuff();
  if (!m.insert && TipoLavID > 0) CheckInsertStuff(true);
}

void TfrmLavorazione::restoreModeTexts() {
  lbInfo->setText(statusText);
  btInserisciLavorazione->setText(buttonCaption);
}

QStringList TfrmLavorazione::checkedItems(plat::CheckListBox* clb) const {
  QStringList out;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) out << clb->itemText(i);
  return out;
}

int TfrmLavorazione::resourceCount(int k) const {
  if (swRes[k]->isChecked()) return clbRes[k]->checkedCount();
  return IdOf(cbRes[k]) > 0 ? 1 : 0;
}

QList<int> TfrmLavorazione::resourceIds(int k) const {
  if (swRes[k]->isChecked()) return IdsOfItems(checkedItems(clbRes[k]));
  const int id = IdOf(cbRes[k]);
  return id > 0 ? QList<int>{id} : QList<int>{};
}

void TfrmLavorazione::ShowInsertStuff() {
  nOp = resourceCount(kOp);
  nAtr = fgVisualizzaAtr ? resourceCount(kAtr) : 0;
  nTr = fgVisualizzaTrattrice ? resourceCount(kTr) : 0;
  const bool tipo = TipoLavID > 0, che = IdOf(cbAzCHE) > 0, dove = IdOf(cbAzDove) > 0;
  const bool coltura = IdOf(cbColtura) > 0;
  gbAzCHE->setVisible(tipo);
  gbAzDove->setVisible(tipo && che);
  gbColtura->setVisible(che && dove);
  gbDove->setVisible(gbColtura->isVisibleTo(this) && coltura);
  const bool base = coltura && che && dove;
  LavoChoice c;
  c.azChe = che;
  c.azDove = dove;
  c.coltura = coltura;
  c.needsAtr = fgVisualizzaAtr;
  c.needsTr = fgVisualizzaTrattrice;
  c.nOp = nOp;
  c.nAtr = nAtr;
  const bool shown[3] = {base, fgVisualizzaAtr && nOp > 0 && base, ShowTractorPicker(c)};
  QPushButton* allRes[3] = {ui->btclbOperatoriT, ui->btclbAttrezzatureT, ui->btclbTrattriciT};
  QPushButton* noneRes[3] = {ui->btclbOperatoriN, ui->btclbAttrezzatureN, ui->btclbTrattriciN};
  const char* tables[3] = {"OPERATORI", "ATTREZZATURE", "ATTREZZATURE"};
  for (int k = 0; k < 3; ++k) {
    const bool list = swRes[k]->isChecked();
    // A hidden section hides what it holds; what it holds keeps its own
    // state, so that the place kept for the section is the one it takes.
    gbRes[k]->setVisible(shown[k]);
    cbRes[k]->setVisible(!list);
    imgRes[k]->setVisible(!list);
    clbRes[k]->setVisible(list);
    allRes[k]->setVisible(list);
    noneRes[k]->setVisible(list);
    if (!shown[k]) {
      cbRes[k]->setCurrentIndex(cbRes[k]->count() ? 0 : -1);
      const QSignalBlocker block(clbRes[k]);
      for (int i = 0; i < clbRes[k]->count(); ++i) clbRes[k]->setChecked(i, false);
    }
    loadRecordImg(imgRes[k], tables[k], shown[k] && !list ? IdOf(cbRes[k]) : -1);
  }
  if (!che) ui->imgAzCHE->clear();
  if (!dove) {
    ui->imgAzDove->clear();
    ui->imgBio->setVisible(false);
    ui->imgSqnpi->setVisible(false);
  }
  if (!coltura) ui->imgColtura->clear();
  if (!che || !dove) {
    lbSuperficie->setText("0");
    lbFilari->setText("0");
  }
  btRisorse7gg->setVisible(tipo && che);
  nOp = resourceCount(kOp);
  nAtr = fgVisualizzaAtr ? resourceCount(kAtr) : 0;
  nTr = fgVisualizzaTrattrice ? resourceCount(kTr) : 0;
  CheckInsertStuff(false);
}

bool TfrmLavorazione::CheckInsertStuff(bool msg) {
  LavoChoice c;
  c.azChe = IdOf(cbAzCHE) > 0;
  c.azDove = IdOf(cbAzDove) > 0;
  c.coltura = IdOf(cbColtura) > 0;
  c.tipoLavo = TipoLavID > 0;
  c.needsAtr = fgVisualizzaAtr;
  c.needsTr = fgVisualizzaTrattrice;
  c.nOp = nOp;
  c.nAtr = nAtr;
  c.nTr = nTr;
  c.plots = clbAppezzamenti->checkedCount();
  const QString missing = MissingItems(c);
  const bool ok = missing.isEmpty();
  btInserisciLavorazione->setEnabled(ok);
  eNote->setVisible(ok);
  ui->lbNote->setVisible(ok);
  btCheckInfo->setVisible(!ok);
  imgAlert->setVisible(!ok);
  if (ok) {
    lbMsgApz->setVisible(true);
    tmrAlert->stop();
  } else {
    tmrAlert->start();
    if (msg)
      plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + missing, plat::MsgType::Error,
                       plat::mbOK | plat::mbCancel);
  }
  return ok;
}

void TfrmLavorazione::tipoLavoChanged() {
  const int id = IdOf(cbTipoLavo);
  if (id != TipoLavID) {
    cbAzCHE->setCurrentIndex(0);
    for (int k = 0; k < 3; ++k) {
      cbRes[k]->clear();
      clbRes[k]->clear();
    }
  }
  TipoLavID = id;
  LavManOMec.clear();
  tipoAttrezzatura.clear();
  tipoLavoName.clear();
  fgVisualizzaTrattrice = fgVisualizzaAtr = richProdotto = false;
  if (id > 0)
    if (const auto t = lavo::TipoLavoTraits(id)) {
      LavManOMec = t->manOMec;
      fgVisualizzaTrattrice = t->trattrice;
      fgVisualizzaAtr = t->attrezza;
      tipoAttrezzatura = t->tipoAttrezzatura;
      richProdotto = t->prodotto;
      tipoLavoName = t->nome;
    }
  if (!fgPrimoGiro) restoreModeTexts();
  ShowInsertStuff();
}

void TfrmLavorazione::azCheChanged() {
  const int az = IdOf(cbAzCHE);
  if (az > 0 && lavo::OperatorCount(az) <= 0) {
    plat::ShowMessage("L'Azienda " + cbAzCHE->currentText().section('-', 1) + "\r\nNon ha NESSUN operatore ATTIVO. ");
    cbAzCHE->setCurrentIndex(0);
    ShowInsertStuff();
    return;
  }
  if (!fgPrimoGiro && !lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  FillCBResourcesFree();
  ShowInsertStuff();
  loadRecordImg(ui->imgAzCHE, "AZIENDA", IdOf(cbAzCHE));
  FiltraChart();
}

void TfrmLavorazione::azDoveChanged() {
  FillCBResourcesFree();
  clbLuoghi->clear();
  clbPoderi->clear();
  clbAppezzamenti->clear();
  lbSuperficie->setText("0");
  lbFilari->setText("0");
  AziPerCuiSiTratta = IdOf(cbAzDove);
  loadRecordImg(ui->imgAzDove, "AZIENDA", AziPerCuiSiTratta);
  const lavo::CompanySchemes schemes =
      AziPerCuiSiTratta > 0 ? lavo::SchemesOf(AziPerCuiSiTratta) : lavo::CompanySchemes{};
  ui->imgBio->setVisible(schemes.bio);
  ui->imgSqnpi->setVisible(schemes.sqnpi);
  cbColtura->clear();
  cbAnnoImp->clear();
  if (AziPerCuiSiTratta > 0) {
    FillIdCombo(cbColtura, lavo::ColtureAziendaSQL(), {{"AZ", AziPerCuiSiTratta}}, {.code = true});
    cbAnnoImp->addItem(QString());
    cbAnnoImp->addItems(lavo::AnniImpianto(AziPerCuiSiTratta));
    bool ok = false;
    const int preset = TipoColturaDaSelezionare.trimmed().toInt(&ok);
    if (ok) {
      SelectId(cbColtura, preset);
      colturaChanged();
      return;
    }
    FillAppezzamenti();
  }
  if (!fgPrimoGiro && !lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  ShowInsertStuff();
  if (rbAzDove->isChecked()) FiltraChart();
}

void TfrmLavorazione::colturaChanged() {
  TipoColtura = IdOf(cbColtura);
  ui->imgColtura->clear();
  if (TipoColtura > 0) loadImgNAME(ui->imgColtura, {}, QString::number(TipoColtura), "TC");
  FillAppezzamenti();
  FillCBResourcesFree();
  ShowInsertStuff();
}

void TfrmLavorazione::annoChanged() {
  FillAppezzamenti();
  ShowInsertStuff();
}

void TfrmLavorazione::FillAppezzamenti() {
  const QSignalBlocker b1(clbLuoghi), b2(clbPoderi), b3(clbAppezzamenti);
  clbLuoghi->clear();
  clbPoderi->clear();
  clbAppezzamenti->clear();
  lbMsgApz->setVisible(false);
  const int dove = IdOf(cbAzDove), coltura = IdOf(cbColtura);
  if (dove > 0 && coltura > 0) {
    FillListBoxItems(clbLuoghi, "LUOGO", QString::number(dove), "", cbAnnoImp->currentText(),
                     QString::number(coltura));
    if (frmSTATO == "INSERIMENTO LAVO PROG" &&
        windowTitle() == "Inserimento Lavorazione PROGRAMMATA da Controllo Visivo") {
      const QList<int> wanted = IdsOf(LuoghiDaInserire);
      for (int i = 0; i < clbLuoghi->count(); ++i)
        clbLuoghi->setChecked(i, wanted.contains(IdOfText(clbLuoghi->itemText(i))));
    }
  }
  fillEstatesAndPlots();
}

void TfrmLavorazione::fillEstatesAndPlots() {
  const QSignalBlocker b2(clbPoderi), b3(clbAppezzamenti);
  const QString az = QString::number(IdOf(cbAzDove)), coltura = QString::number(IdOf(cbColtura));
  const QString anno = cbAnnoImp->currentText();
  clbPoderi->clear();
  clbAppezzamenti->clear();
  const QList<int> luoghi = IdsOfItems(checkedItems(clbLuoghi));
  if (!luoghi.isEmpty()) FillListBoxItems(clbPoderi, "PODERE", az, IdsCsv(luoghi), anno, coltura);
  const QList<int> poderi = IdsOfItems(checkedItems(clbPoderi));
  if (!poderi.isEmpty()) FillListBoxItems(clbAppezzamenti, "APPEZZAMENTO", az, IdsCsv(poderi), anno, coltura);
  setAreaAndFilariLength();
}

void TfrmLavorazione::luoghiChanged() {
  fillEstatesAndPlots();
  ShowInsertStuff();
}

void TfrmLavorazione::poderiChanged() {
  const QSignalBlocker b3(clbAppezzamenti);
  clbAppezzamenti->clear();
  const QList<int> poderi = IdsOfItems(checkedItems(clbPoderi));
  if (!poderi.isEmpty())
    FillListBoxItems(clbAppezzamenti, "APPEZZAMENTO", QString::number(IdOf(cbAzDove)), IdsCsv(poderi),
                     cbAnnoImp->currentText(), QString::number(IdOf(cbColtura)));
  setAreaAndFilariLength();
  ShowInsertStuff();
}

void TfrmLavorazione::setAreaAndFilariLength() {
  const QList<int> plots = IdsOfItems(checkedItems(clbAppezzamenti));
  if (plots.isEmpty()) {
    lbSuperficie->setText("0");
    lbFilari->setText("0");
    lbMsgApz->setText("NESSUN APPEZZAMENTO SELEZIONATO ");
    return;
  }
  const QString coltura = QString::number(IdOf(cbColtura)), az = QString::number(IdOf(cbAzDove));
  const double area = getArea(coltura, az, "0", plots, "");
  const double len = getFilariLength(coltura, az, "0", area);
  lbSuperficie->setText(Thousands(area));
  lbFilari->setText(Thousands(len));
  lbMsgApz->setText(QString::number(plots.size()) + " APPEZZAMENTI SELEZIONATI");
}

void TfrmLavorazione::FillCBResourcesFree() {
  const int che = IdOf(cbAzCHE);
  if (che <= 0 || IdOf(cbAzDove) <= 0) return;
  if (fgPrimoGiro && !LavorazioneModeOf(frmSTATO).insert) return;
  const QString az = QString::number(che);
  const QDate da = dtpDaData->date(), a = dtpAData->date();
  QString free;
  nOp = FillFreeResources(FreeKind::Operators, az, {}, {}, da, a, cbRes[kOp], clbRes[kOp], true, workTable(), free);
  nAtr = 0;
  nTr = 0;
  if (fgVisualizzaAtr)
    nAtr = FillFreeResources(FreeKind::Implements, az, tipoAttrezzatura, LavManOMec, da, a, cbRes[kAtr], clbRes[kAtr],
                             true, workTable(), free);
  if (fgVisualizzaTrattrice)
    nTr = FillFreeResources(FreeKind::Tractors, az, {}, LavManOMec, da, a, cbRes[kTr], clbRes[kTr], true, workTable(),
                            free);
  // While an operation is loaded its own resources look booked: they are added after.
  if (!loading_ && (nOp == 0 || (fgVisualizzaAtr && nAtr == 0) || (fgVisualizzaTrattrice && nTr == 0))) {
    plat::ShowMessage(RisorseNonDisponibili(da, nOp, fgVisualizzaAtr, nAtr, fgVisualizzaTrattrice, nTr));
    cbAzDove->setCurrentIndex(0);
    clbLuoghi->clear();
    clbPoderi->clear();
    clbAppezzamenti->clear();
    cbColtura->clear();
  }
}

void TfrmLavorazione::switchChanged(int k) {
  const bool on = swRes[k]->isChecked();
  // Operators and tractors go together.
  if (k == kOp || k == kTr) {
    const int other = k == kOp ? kTr : kOp;
    swRes[other]->setChecked(on);
  }
  for (int j = 0; j < 3; ++j) {
    if (swRes[j]->isChecked()) {
      cbRes[j]->setCurrentIndex(cbRes[j]->count() ? 0 : -1);
    } else {
      for (int i = 0; i < clbRes[j]->count(); ++i) clbRes[j]->setChecked(i, false);
    }
  }
  ShowInsertStuff();
}

void TfrmLavorazione::atrChosen() {
  swRes[kTr]->setChecked(swRes[kOp]->isChecked());
  const QList<int> ids = resourceIds(kAtr);
  if (!richProdotto || ids.size() < 2) return;
  QList<double> caps;
  for (int id : ids)
    caps << lavo::CapacitaLt(id);
  if (CapacitaDiverse(richProdotto, caps))
    plat::ShowMessage("Le Attrezzature selezionate\r\nHanno CAPACITA' DIVERSE.\r\nSi consiglia di effettuare\r\n"
                      "INSERIMENTI LAVORAZIONE DISTINTI");
}

void TfrmLavorazione::datesChanged() {
  const Periodo p = CheckPeriodo(dtpDaData->date(), dtpAData->date(), OperativitaToday());
  if (!p.ok) {
    plat::ShowMessage("Data incongruente");
    dtpDaData->setDate(p.da);
    dtpAData->setDate(p.a);
  }
  ggLavo = p.gg;
  eGG->setText(QString::number(ggLavo));
  if (!lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  FillCBResourcesFree();
  ShowInsertStuff();
}

void TfrmLavorazione::btInserisciLavorazioneClick() {
  const QStringList plots = checkedItems(clbAppezzamenti);
  const int total = lavo::PlotCount(IdOf(cbAzDove), IdOf(cbColtura));
  const std::optional<QString> tutti = TuttiApz(int(plots.size()), total);
  if (!tutti) {
    plat::ShowMessage("TUTTI o PARZIALE non CORRETTO ");
    return;
  }
  if (plots.isEmpty()) {
    plat::ShowMessage("NON hai INSERITO quali APPEZZAMENTI vuoi Lavorare");
    return;
  }
  const QString code = eRaggruppamento->text();
  const QList<int> luoghi = IdsOfItems(checkedItems(clbLuoghi)), poderi = IdsOfItems(checkedItems(clbPoderi));
  const QList<int> apz = IdsOfItems(plots);
  const QList<int> ops = resourceIds(kOp);
  const QList<int> atr = fgVisualizzaAtr ? resourceIds(kAtr) : QList<int>{};
  const QList<int> tr = fgVisualizzaTrattrice ? resourceIds(kTr) : QList<int>{};
  const QString table = writeTable();
  bool updated = false;
  try {
    AtomicWork work;
    edited::GroupUnchanged(table, "RAGGRUPPAMENTO", code, letti_);
    updated = lavo::GroupRowCount(table, code) > 0;
    QVariantMap cols{{"RAGGRUPPAMENTO", code},
                     {"AZIENDA_CHE_ESEGUE", IdOf(cbAzCHE)},
                     {"AZIENDA", IdOf(cbAzDove)},
                     {"DATA_INS", QDateTime::currentDateTime().date()},
                     {"DATA_ESEC_PREVISTA", dtpDaData->date()},
                     {"GG_PREV", ggLavo},
                     {"TIPO_COLTURA", IdOf(cbColtura)},
                     {"TIPOLAVO", TipoLavID},
                     {"OPERATORI", int(ops.size())},
                     {"OPERATORE_IDS", IdsText(ops)},
                     {"TRATTRICE", int(tr.size())},
                     {"TRATTRICE_IDS", IdsText(tr)},
                     {"ATTREZZATURA", int(atr.size())},
                     {"ATTREZZATURA_IDS", IdsText(atr)},
                     {"LUOGHI", int(luoghi.size())},
                     {"LUOGHI_IDS", IdsText(luoghi)},
                     {"PODERI", int(poderi.size())},
                     {"PODERI_IDS", IdsText(poderi)},
                     {"APPEZZAMENTI", int(apz.size())},
                     {"APPEZZAMENTI_IDS", IdsText(apz)},
                     {"PRODOTTI", 0},
                     {"PRODOTTI_IDS", "0"},
                     {"TUTTI_APZ", *tutti},
                     {"SUPERFICIE", QLocale(QLocale::Italian).toDouble(lbSuperficie->text())},
                     {"LUNGHEZZA_FILARI", QLocale(QLocale::Italian).toDouble(lbFilari->text())}};
    // An empty note leaves the one written before.
    if (!eNote->text().trimmed().isEmpty()) cols.insert("NOTE", eNote->text());
    if (fgLavo) {
      auto rows = hours::ReadContractorGroup(code);
      if (rows.empty()) hours::Insert(hours::ContractorFromColumns(cols));
      for (hours::ContractorRow& r : rows) {
        hours::SetColumns(r, cols);
        hours::Update(r);
      }
      work.commit();
    } else {
      auto rows = planrows::ReadGroup(code);
      if (rows.empty()) planrows::Insert(planrows::FromColumns(cols));
      for (planrows::PlannedRow& r : rows) {
        planrows::SetColumns(r, cols);
        planrows::Update(r);
      }
      work.commit();
    }
  } catch (const plat::RowChanged& ex) {
    plat::ShowMessage(ex.text());
    return;
  } catch (const std::exception& ex) {
    // A failed write is reported alone: no success text, the code stays.
    plat::ShowMessage("Errore nell'Inserimento Lavorazioni:\r\n" + QString::fromUtf8(ex.what()) +
                      "\r\nAppezzamento: " + plots.first().section('-', 1));
    return;
  }
  // A further save compares with what this one wrote; a new operation has none.
  letti_.clear();
  if (updated) {
    Guard([&] { letti_ = edited::StoredRows(table, "RAGGRUPPAMENTO", code, kShownColumns); });
    lbInfo->setText("MODIFICHE APPLICATE");
    plat::ShowMessage("MODIFICATA la Lavorazione  " + code + "\r\nInserimento Concluso");
    return;
  }
  plat::ShowMessage("INSERITA la Lavorazione  " + code + "\r\nInserimento Concluso");
  btInserisciLavorazione->setEnabled(false);
  lbInfo->setText("LAVORAZIONE INSERITA");
  eRaggruppamento->setText(NextGroupCode(code));
  cbAzCHE->setCurrentIndex(0);
  ShowInsertStuff();
}

void TfrmLavorazione::btRisorse7ggClick() {
  const int che = IdOf(cbAzCHE);
  if (TipoLavID <= 0 || che <= 0) return;
  const QDate first = dtpDaData->date();
  QString t = "RISORSE DISPONIBILI DA DATA " + first.toString("dd.MM.yyyy") + " A DATA " +
              first.addDays(6).toString("dd.MM.yyyy") + "\r\nPER " + tipoLavoName + " - AZIENDA  " +
              cbAzCHE->currentText().section('-', 1) + "\r\n";
  const QLocale it(QLocale::Italian, QLocale::Italy);
  for (int d = 0; d < 7; ++d) {
    const QDate day = first.addDays(d);
    QString names;
    t += "\r\n" + it.toString(day, "dddd d MMMM yyyy").toUpper() + "\r\n";
    const QString az = QString::number(che);
    const int n = FillFreeResources(FreeKind::Operators, az, {}, {}, day, day, nullptr, nullptr, false, workTable(),
                                    names);
    t += "  - " + QString::number(n) + " Operatori   : " + names + "\r\n";
    if (fgVisualizzaAtr) {
      const int a = FillFreeResources(FreeKind::Implements, az, tipoAttrezzatura, LavManOMec, day, day, nullptr,
                                      nullptr, false, workTable(), names);
      t += "  - " + QString::number(a) + " Attrezzature: " + names + "\r\n";
    } else {
      t += "  - 0 Attrezzature: NON RICHIESTA\r\n";
    }
    if (fgVisualizzaTrattrice) {
      const int r = FillFreeResources(FreeKind::Tractors, az, {}, LavManOMec, day, day, nullptr, nullptr, false,
                                      workTable(), names);
      t += "  - " + QString::number(r) + " Trattrici   : " + names + "\r\n";
    } else {
      t += "  - 0 Trattrici   : NON RICHIESTA\r\n";
    }
  }
  plat::ShowMessage(t);
}

void TfrmLavorazione::FiltraChart() {
  const bool prog = frmSTATO.contains("PROG");
  const int az = rbAzDove->isChecked() ? IdOf(cbAzDove) : IdOf(cbAzCHE);
  const QString kind = QString(prog ? "PROGRAMMATE" : "ESEGUITE") +
                       (chkOpConLavo->isChecked() ? "-CON_LAVO" : "-NO_LAVO") +
                       (rbAzDove->isChecked() ? "-AZ_DOVE" : "-AZ_CHE");
  const QDate da = dtpDaData->date().addDays(-2), a = dtpAData->date().addDays(10);
  const bool found = filterChartLavoProg2(dbc, az > 0 ? QString::number(az) : QString(), "", da, a, "", "", "", kind);
  if (!found) {
    dbc->setVisible(false);
    lbChartInfo->setText(QString(prog ? "NESSUNA LAVORAZIONE PROGRAMMATA  da Data " : "NESSUNA LAVORAZIONE EFFETTUATA   da Data ") +
                         da.toString("dd/MM/yyyy") + " a Data " + a.toString("dd/MM/yyyy"));
    return;
  }
  const bool checked[gantt::kSeriesCount] = {chkLavorazioni->isChecked(), chkOperatori->isChecked(),
                                             chkTrattrici->isChecked(), chkAttrezzatura->isChecked()};
  lbChartInfo->clear();
  dbc->setVisible(RefreshGanttSeries(dbc, checked));
}

bool TfrmLavorazione::loadOperation() {
  const QString code = eRaggruppamento->text().trimmed();
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, lavo::GroupDaysSQL(writeTable(), kShownColumns), {{"R", code}});
  if (!code.isEmpty()) q.Open();
  if (code.isEmpty() || q.Eof()) {
    plat::ShowMessage("Raggruppamento NULLO");
    return false;
  }
  letti_ = edited::ShownRows(q, writeTable());
  const int tipo = q.Fields(0).asInteger();
  const QDate da = q.Fields(1).asDate();
  const int gg = std::max(1, q.Fields(2).asInteger());
  const int che = q.Fields(3).asInteger(), dove = q.Fields(4).asInteger(), coltura = q.Fields(5).asInteger();
  const QString resIds[3] = {q.Fields(6).asString(), q.Fields(7).asString(), q.Fields(8).asString()};
  const QList<int> luoghi = IdsOf(q.Fields(9).asString()), poderi = IdsOf(q.Fields(10).asString());
  const QList<int> apz = IdsOf(q.Fields(11).asString());
  const QString note = q.Fields(12).asString();
  q.Close();
  SelectId(cbTipoLavo, tipo);
  tipoLavoChanged();
  dtpDaData->setDate(da);
  dtpAData->setDate(da.addDays(gg - 1));
  ggLavo = gg;
  eGG->setText(QString::number(gg));
  SelectId(cbAzCHE, che);
  SelectId(cbAzDove, dove);
  azDoveChanged();
  SelectId(cbColtura, coltura);
  TipoColtura = coltura;
  // The resources of this operation are offered with the free ones.
  fgPrimoGiro = false;
  loading_ = true;
  FillCBResourcesFree();
  loading_ = false;
  fgPrimoGiro = true;
  const QString az = QString::number(che);
  auto ensure = [&](int k, const QList<int>& ids) {
    for (int id : ids) {
      bool present = false;
      for (int i = 0; i < cbRes[k]->count(); ++i) present = present || IdOfText(cbRes[k]->itemText(i)) == id;
      if (present) continue;
      const QString name = lavo::ResourceName(k == kOp, id);
      if (cbRes[k]->count() == 0) cbRes[k]->addItem(QString());
      cbRes[k]->addItem(Id4(id) + "-" + name);
      clbRes[k]->Add(Id4(id) + "-" + name);
    }
  };
  for (int k = 0; k < 3; ++k) {
    const QList<int> ids = IdsOf(resIds[k]);
    if (ids.isEmpty()) continue;
    ensure(k, ids);
    if (ids.size() > 1) {
      // A list of several ids goes to the resource's list.
      swRes[k]->setChecked(true);
      for (int i = 0; i < clbRes[k]->count(); ++i)
        clbRes[k]->setChecked(i, ids.contains(IdOfText(clbRes[k]->itemText(i))));
    } else {
      SelectId(cbRes[k], ids.first());
    }
  }
  {
    const QSignalBlocker b1(clbLuoghi), b2(clbPoderi), b3(clbAppezzamenti);
    clbLuoghi->clear();
    FillListBoxItems(clbLuoghi, "LUOGO", QString::number(dove), "", "", QString::number(coltura));
    for (int i = 0; i < clbLuoghi->count(); ++i) clbLuoghi->setChecked(i, luoghi.contains(IdOfText(clbLuoghi->itemText(i))));
    clbPoderi->clear();
    if (!luoghi.isEmpty())
      FillListBoxItems(clbPoderi, "PODERE", QString::number(dove), IdsCsv(luoghi), "", QString::number(coltura));
    for (int i = 0; i < clbPoderi->count(); ++i) clbPoderi->setChecked(i, poderi.contains(IdOfText(clbPoderi->itemText(i))));
    clbAppezzamenti->clear();
    if (!poderi.isEmpty())
      FillListBoxItems(clbAppezzamenti, "APPEZZAMENTO", QString::number(dove), IdsCsv(poderi), "",
                       QString::number(coltura));
    for (int i = 0; i < clbAppezzamenti->count(); ++i)
      clbAppezzamenti->setChecked(i, apz.contains(IdOfText(clbAppezzamenti->itemText(i))));
  }
  setAreaAndFilariLength();
  if (!note.isEmpty()) eNote->setText(note);
  Q_UNUSED(az);
  return true;
}

bool TfrmLavorazione::CanClose() {
  const LavorazioneMode m = LavorazioneModeOf(frmSTATO);
  if (!m.insert || !btInserisciLavorazione->isEnabled()) return true;
  const QString code = eRaggruppamento->text();
  if (lavo::GroupRowCount(writeTable(), code) > 0) return true;
  const int r = plat::MessageDlg(
      "Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI DI QUESTA LAVORAZIONE?\r\n- Ore dipendenti\r\n"
      "- Quantità pFrodotti\r\n- Raccolta",
      plat::MsgType::Confirmation, plat::mbYesNo);
  if (r != plat::mbYes) return false;
  if (fgLavo) {
    // A refusal has told why; the entry is abandoned all the same.
    deleteLavorazioneAndConnected(code);
  } else {
    lavo::DeletePlannedProducts(code);
  }
  return true;
}

void TfrmLavorazione::reject() {
  if (CanClose()) QDialog::reject();
}
