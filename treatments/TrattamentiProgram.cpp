#include "TrattamentiProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QStyleOptionComboBox>
#include <cmath>
#include <optional>
#include <tuple>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "Contrast.h"
#include "ControlliFito.h"
#include "DBData.h"
#include "EditedRows.h"
#include "Dosaggi.h"
#include "FaseFenologica.h"
#include "Giacenza.h"
#include "Guard.h"
#include "IdList.h"
#include "Marks.h"
#include "LandLists.h"
#include "LandSums.h"
#include "Messages.h"
#include "Modules.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TreatmentData.h"
#include "TreatmentRecords.h"
#include "TreatmentRows.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "WebLookups.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

using plat::DbQuery;
using reg::ItemId;
using reg::ItemName;
using reg::SelectItemById;

namespace {

// The style in use, with every tick box and choice circle framed so that an
// unticked one shows on any background: the dark styles draw its edge nearly
// in the colour around it.
class CaselleVisibili : public QProxyStyle {
 public:
  explicit CaselleVisibili(QObject* owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(owner);
  }
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    QProxyStyle::drawPrimitive(pe, o, p, w);
    if (pe != PE_IndicatorCheckBox && pe != PE_IndicatorItemViewItemCheck && pe != PE_IndicatorRadioButton) return;
    // A box of a list lies on the list's field, the others on the window.
    const QColor intorno = o->palette.color(pe == PE_IndicatorItemViewItemCheck ? QPalette::Base : QPalette::Window);
    const QColor dentro = o->palette.color(QPalette::Base);
    // Well above 3:1, so that the smoothed edge of a circle still reads.
    QColor bordo = plat::LegibleOn(o->palette.color(QPalette::Mid), intorno, 4.5);
    bordo = plat::LegibleOn(bordo, dentro, 4.5);
    p->save();
    p->setPen(QPen(bordo, 1));
    p->setBrush(Qt::NoBrush);
    if (pe == PE_IndicatorRadioButton) {
      p->setRenderHint(QPainter::Antialiasing, true);
      p->setPen(QPen(bordo, 1.5));
      p->drawEllipse(QRectF(o->rect).adjusted(0.75, 0.75, -0.75, -0.75));
    } else {
      p->setRenderHint(QPainter::Antialiasing, false);
      p->drawRect(o->rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
  }
};

// "10.000": whole number with the thousands point.
QString fmtIntero(double v) {
  QLocale it(QLocale::Italian, QLocale::Italy);
  return it.toString(static_cast<qlonglong>(std::llround(v)));
}

QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }

QString fotoProgramma(const QString& file) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + file);
}

const QString kUltimoInserimento = "ULTIMO INSERIMENTO:";
const QString kModificaNonEffettuata = "MODIFICA TRATTAMENTO NON EFFETTUATA";

}  // namespace

namespace {

constexpr int kAltezzaFoto = 48;
const QSize kFoto(2 * kAltezzaFoto, kAltezzaFoto);

// Stored pictures come in any size; the editor keeps a thumbnail's place for them.
void RiduciFoto(QLabel* l) {
  const QPixmap p = l->pixmap();
  if (!p.isNull() && (p.height() > kFoto.height() || p.width() > kFoto.width()))
    l->setPixmap(p.scaled(kFoto, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Riserva(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

// The titles of the checks whose result came out red.
QStringList NonSuperati(const QList<RigaReport>& righe) {
  QStringList out;
  QString titolo;
  for (const RigaReport& r : righe) {
    if (r.tipo == RigaReport::Titolo) titolo = r.testo;
    if (r.tipo == RigaReport::Esito && !r.verde && !out.contains(titolo)) out << titolo;
  }
  return out;
}

struct InfoCampo {
  const char* etichetta;
  const char* campo;
  const char* nome;
};

const InfoCampo kInfoFito[] = {
    {"Avversità Collaterali", "AVVERSITA_COLLATERALI", "eAvversitaColl"},
    {"CUx100g", "GRAMMI_RAME_PER_100G_PRODOTTO", "eCu100gr"},
    {"Principio Attivo", "PRINCIPIO_ATTIVO", "ePrincipioAttivo"},
    {"Rientro", "TEMPO_DI_RIENTRO", "eRientro"},
    {"Cop.ra", "TEMPO_DI_COPERTURA", "eCopertura"},
    {"Sic.za", "INTERVALLO_SICUREZZA", "eSicurezza"},
    {"UM", "UM_FITO", "eUMFito"},
    {"Max HA", "DOSE_HA_MAX", "eMaxQtaHa"},
    {"Min HA", "DOSE_HA_MIN", "eMinQtaHa"},
    {"Fasce di Rispetto", "FASCE_DI_RISPETTO", "eFasce"},
    {"Limitazioni d'Uso", "NOTE_LIMITI_USO", "eLimitiUso"},
    {"Max T/A", "N_MAX_INTERVENTI_ANNO", "eMaxTA"},
    {"Costo", "COSTO", "eCosto"},
    {"Avversità", "AVVERSITA", "eAvversitaInfo"}};

const InfoCampo kInfoFerti[] = {
    {"Composizione N P K", "COMPOSIZIONE_NPK", "eNPK"},
    {"Azoto (N) %", "AZOTO_PERC", "eAzotoPerc"},
    {"Azoto (N) Qta x UM", "AZOTO_QTA_UM", "eAzotoQta"},
    {"Fosforo (P) %", "FOSFORO_PERC", "eFosforoPerc"},
    {"Fosforo (P) Qta x UM", "FOSFORO_QTA_UM", "eFosforoQta"},
    {"Potassio (K) %", "POTASSIO_PERC", "ePotassioPerc"},
    {"Potassio (K) Qta x UM", "POTASSIO_QTA_UM", "ePotassioQta"},
    {"Min HA", "DOSE_HA_MIN", "eMinQtaHaFerti"},
    {"Max HA", "DOSE_HA_MAX", "eMaxQtaHaFerti"},
    {"UM", "UM_FITO", "eUMFerti"},
    {"Micro Elementi Descrizione", "MICRO_ELEMENTI_UNO_DESC", "eMicroElementi"},
    {"Produttore", "PRODUTTORE", "eProduttoreFerti"},
    {"Costo UM €", "COSTO", "eCostoFerti"},
    {"CUx100g", "GRAMMI_RAME_PER_100G_PRODOTTO", "eCu100grFerti"}};

// Read-only fields, one label-field pair a row.
template <size_t N>
QWidget* CampiInfo(const InfoCampo (&campi)[N], QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < N; ++i) {
    const int riga = int(i), col = 0;
    g->addWidget(new QLabel(QString::fromUtf8(campi[i].etichetta), w), riga, col);
    auto* e = new QLineEdit(w);
    e->setObjectName(campi[i].nome);
    e->setReadOnly(true);
    g->addWidget(e, riga, col + 1);
  }
  return w;
}

}  // namespace

TfrmTrattamentiProgram::TfrmTrattamentiProgram(QWidget* parent)
    : RecordEditor(parent),
      SQLFitoT(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLFertiT(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLVisualizzaGiaInseriti(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmTrattamentiProgram) {
  ui->setupUi(this);
  setWindowState(FormSize);
  auto* caselle = new CaselleVisibili(this);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) b->setStyle(caselle);
  for (plat::CheckListBox* l : findChildren<plat::CheckListBox*>()) l->setStyle(caselle);
  ui->cbCondizioni->addItems(kCondizioniClima);
  ui->cbConsorzio->addItems({"", "1037-CONEGLIANO VALDOBBIADENE", "1059-ASOLO MONTELLO"});
  ui->clbControlli->addItems({});
  for (const QString& t : kControlliItems) ui->clbControlli->Add(t, Qt::Checked);
  ui->dtpData->setDisplayFormat("dddd d MMMM yyyy");
  ui->rbTutti->setChecked(true);
  ui->rbFito->setChecked(true);
  ui->rbTuttiBuffer->setChecked(true);
  ui->rbTuttiBuffer->setToolTip("Tutta la Superficie - BUFFER e NON BUFFER");
  ui->gbFiltro->hide();
  ui->gbGiaInseriti->hide();
  ui->gbInfoFito->hide();
  infoFito_ = CampiInfo(kInfoFito, ui->gbInfoFito);
  infoFito_->setObjectName("wInfoFito");
  infoFerti_ = CampiInfo(kInfoFerti, ui->gbInfoFito);
  infoFerti_->setObjectName("wInfoFerti");
  ui->vl_gbInfoFito->addWidget(infoFito_);
  ui->vl_gbInfoFito->addWidget(infoFerti_);
  ui->vl_gbInfoFito->addStretch(1);
  infoFerti_->hide();
  ui->cbProdottiDaTerzista->hide();
  ui->lbBio->hide();
  ui->lbSqnpi->hide();
  for (QLabel* l : {ui->lbBio, ui->lbBioAzi}) {
    l->setPixmap(QPixmap::fromImage(marks::Bio()).scaledToHeight(24, Qt::SmoothTransformation));
    l->setToolTip("BIO");
  }
  for (QLabel* l : {ui->lbSqnpi, ui->lbSqnpiAzi}) {
    l->setPixmap(QPixmap::fromImage(marks::Sqnpi()).scaledToHeight(24, Qt::SmoothTransformation));
    l->setToolTip("SQNPI");
  }
  ui->lbBioAzi->hide();
  ui->lbSqnpiAzi->hide();
  ui->mmR->setStyleSheet("background-color: black;");
  ui->eNote2->setMaxLength(kNote2Max);
  for (QLineEdit* e : {ui->ePercFito, ui->ePercAcqua, ui->ePercVelo, ui->eMaxQtaFito, ui->eFitoQtaHA, ui->eUM,
                       ui->eQtaMag, ui->eDelta})
    e->setReadOnly(true);
  for (QScrollBar* s : {ui->sbFitoQta, ui->sbLtAcquaHA, ui->sbVelocita}) {
    s->setRange(kBarraMin, kBarraMax);
    s->setValue(kBarraMax);
  }

  picker_ = new plat::PlotPicker(this, {ui->clbPoderi, ui->clbAppezza, ui->lbNumAppezza, ui->gbBuffer},
                                 [this](const QList<int>& poderi) {
                                   FillListBoxItems(ui->clbAppezza, "APPEZZAMENTO", QString::number(idAzienda),
                                                    FormatIdListPlain(poderi), "",
                                                    idColtura > 0 ? QString::number(idColtura) : QString());
                                   clbCheckAllNone(ui->clbAppezza, true, false);
                                 });
  picker_->setBufferMode("TUTTI");
  connect(ui->cbAzienda, &QComboBox::activated, this, [this] { Guard([this] { cbAziendaSelect(); }); });
  connect(ui->cbModello, &QComboBox::activated, this, [this] { Guard([this] { cbModelloSelect(); }); });
  connect(ui->cbColtura, &QComboBox::activated, this, [this] { Guard([this] { cbColturaSelect(); }); });
  connect(ui->clbPoderi, &plat::CheckListBox::clickCheck, this, [this] { Guard([this] { clbPoderiClickCheck(); }); });
  connect(ui->clbAppezza, &plat::CheckListBox::clickCheck, this,
          [this] { Guard([this] { clbAppezzaClickCheck(); }); });
  connect(ui->rbPodereT, &QRadioButton::clicked, this, [this] {
    clbCheckAllNone(ui->clbPoderi, true, false);
    Guard([this] { clbPoderiClickCheck(); });
    ui->rbPodereT->setChecked(true);
  });
  connect(ui->rbPodereN, &QRadioButton::clicked, this, [this] {
    clbCheckAllNone(ui->clbPoderi, false, false);
    Guard([this] { clbPoderiClickCheck(); });
    ui->rbPodereN->setChecked(true);
  });
  connect(ui->rbAppezzaT, &QRadioButton::clicked, this, [this] {
    clbCheckAllNone(ui->clbAppezza, true, false);
    Guard([this] { rbBufferClick(picker_->bufferMode()); });
  });
  connect(ui->rbAppezzaN, &QRadioButton::clicked, this, [this] {
    clbCheckAllNone(ui->clbAppezza, false, false);
    Guard([this] { clbAppezzaClickCheck(); });
  });
  connect(ui->rbBuffer, &QRadioButton::clicked, this, [this] { Guard([this] { rbBufferClick("BUFFER"); }); });
  connect(ui->rbNoBuffer, &QRadioButton::clicked, this, [this] { Guard([this] { rbBufferClick("NO BUFFER"); }); });
  connect(ui->rbTuttiBuffer, &QRadioButton::clicked, this, [this] { Guard([this] { rbBufferClick("TUTTI"); }); });
  connect(ui->cbAzCheEsegueTratt, &QComboBox::activated, this,
          [this] { Guard([this] { cbAzCheEsegueTrattSelect(); }); });
  connect(ui->clbOperatori, &plat::CheckListBox::clickCheck, this, [this] { VerificaInfo(false); });
  connect(ui->cbCondizioni, &QComboBox::activated, this, [this] { cbCondizioniSelect(); });
  connect(ui->dtpData, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) Guard([this] { dtpDataCloseUp(); });
  });
  connect(ui->rbFito, &QRadioButton::clicked, this, [this] { Guard([this] { rbFitoClick(); }); });
  connect(ui->rbFerti, &QRadioButton::clicked, this, [this] { Guard([this] { rbFitoClick(); }); });
  // The filter opens in the product box's place and gives it back on closing.
  connect(ui->btCercaProd, &QPushButton::clicked, this, [this] {
    ui->gbProdotto->hide();
    ui->gbFiltro->show();
  });
  connect(ui->Button1, &QPushButton::clicked, this, [this] {
    ui->gbFiltro->hide();
    visualizzaComponenti();
  });
  for (QRadioButton* rb : {ui->rbBio, ui->rbConv, ui->rbTutti, ui->rbSQNPI})
    connect(rb, &QRadioButton::clicked, this, [this] { Guard([this] { filtraFito(); }); });
  connect(ui->cbAvversitaPROD, &QComboBox::activated, this, [this] { Guard([this] { filtraFito(); }); });
  connect(ui->cbConsorzio, &QComboBox::activated, this, [this] { Guard([this] { filtraFito(); }); });
  connect(ui->cbCercaFito, &QLineEdit::editingFinished, this, [this] {
    Guard([this] { ui->cbCercaFito->text().trimmed().isEmpty() ? btResetClick() : filtraFito(); });
  });
  connect(ui->btReset, &QPushButton::clicked, this, [this] { Guard([this] { btResetClick(); }); });
  connect(ui->cbProdotto, &QComboBox::activated, this, [this] { Guard([this] { cbProdottoClick(); }); });
  const QList<std::pair<QRadioButton*, int>> vite = {
      {ui->rbVite20, 20}, {ui->rbVite40, 40}, {ui->rbVite60, 60}, {ui->rbVite80, 80}, {ui->rbVite100, 100}};
  for (const auto& [rb, perc] : vite)
    connect(rb, &QRadioButton::clicked, this, [this, perc] { Guard([this, perc] { UpdateFromRb(perc); }); });
  for (QScrollBar* s : {ui->sbFitoQta, ui->sbLtAcquaHA, ui->sbVelocita})
    connect(s, &QScrollBar::valueChanged, this, [this] {
      if (!loading_) Guard([this] { calcola(); });
    });
  connect(ui->eFitoQtaTOT, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.contains('.')) {
      const int pos = ui->eFitoQtaTOT->cursorPosition();
      ui->eFitoQtaTOT->setText(QString(t).replace('.', ','));
      ui->eFitoQtaTOT->setCursorPosition(pos);
    }
  });
  ui->eFitoQtaTOT->installEventFilter(this);
  connect(ui->eFitoQtaTOT, &QLineEdit::editingFinished, this, [this] { Guard([this] { eFitoQtaTOTExit(); }); });
  connect(ui->btMaxCaricabile, &QPushButton::clicked, this, [this] { Guard([this] { btMaxCaricabileClick(); }); });
  connect(ui->cbProdottiDaTerzista, &QCheckBox::clicked, this, [this] {
    Guard([this] {
      getQtaProdDisponibile();
      calcola();
    });
  });
  connect(ui->btControlla, &QPushButton::clicked, this, [this] { Guard([this] { btControllaClick(); }); });
  connect(ui->rbTControlli, &QRadioButton::clicked, this, [this] { clbCheckAllNone(ui->clbControlli, true, false); });
  connect(ui->rbNControlli, &QRadioButton::clicked, this, [this] { clbCheckAllNone(ui->clbControlli, false, false); });
  connect(ui->mmR, &QTextEdit::textChanged, this, [this] {
    ui->mmR->moveCursor(QTextCursor::End);
    ui->mmR->ensureCursorVisible();
  });
  connect(ui->eNote2, &QLineEdit::textEdited, this, [this](const QString& t) {
    QString f;
    for (QChar c : t.toUpper())
      if (VerificaCaratteri(c) != QChar(0)) f += c;
    if (f != t) ui->eNote2->setText(f.left(27));
  });
  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btGiaInseriti, &QPushButton::clicked, this, [this] { Guard([this] { btGiaInseritiClick(); }); });
  connect(ui->btInfoFito, &QPushButton::clicked, this, [this] { btInfoFitoClick(); });
  connect(ui->btControlli, &QPushButton::clicked, this, [this] { btControlliClick(); });
  connect(ui->btInfoCTRL, &QPushButton::clicked, this, [this] { btInfoCTRLClick(); });
  connect(ui->btInserisciModifica, &QPushButton::clicked, this, [this] { btInserisciModificaClick(); });
  // The warning picture, when clicked, says what is still missing.
  ui->imgAlert->setPixmap(QPixmap(fotoProgramma("KO.png")).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  ui->imgAlert->setCursor(Qt::PointingHandCursor);
  ui->imgAlert->installEventFilter(this);
  ui->imgPDF->installEventFilter(this);
  ui->gbControlli->hide();
  ui->gbReport->hide();
  ui->dbgGiaInseriti->setDataSource(&SQLVisualizzaGiaInseriti);
  ui->dbgGiaInseriti->setColumns({"DATA", "PRODOTTO", "MODELLO", "PERC_FITO_EROGATA", "QTA_HA", "UM"},
                                 {"Data", "Prodotto", "Modello", "%", "Q.ta", "UM"});
  ui->dbgGiaInseriti->setSortOnTitleClick(false);
  connect(ui->dbgGiaInseriti, &plat::DbGrid::titleClick, this, [this](plat::DbGridColumn col) {
    if (SQLVisualizzaGiaInseriti.Active()) OrderColumn(SQLVisualizzaGiaInseriti, col);
  });
  ui->imgPDF->setToolTip("ETICHETTA MINISTERIALE");
  ui->dbgGiaInseriti->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.column.title() == "Prodotto" && cell.hasField("TIPO"))
      cell.fontColor = cell.value("TIPO").toString() == "FERTI" ? QColor(0, 128, 0) : QColor(255, 0, 0);
  });
  tmrAlertBt.setInterval(1000);
  connect(&tmrAlertBt, &QTimer::timeout, this, [this] { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); });
  ui->imgPDF->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(24, 24));
  ui->imgPDF->setCursor(Qt::PointingHandCursor);
  ui->imgPDF->hide();
  mostraVerdetto(false);

  // A choice made by hand, not a filter of the lists: from then on closing
  // without saving asks first.
  auto tocca = [this] {
    if (!loading_) toccato_ = true;
  };
  auto nelFiltro = [this](QWidget* w) { return ui->gbFiltro->isAncestorOf(w); };
  for (QComboBox* cb : findChildren<QComboBox*>())
    if (!nelFiltro(cb)) connect(cb, &QComboBox::activated, this, tocca);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (!nelFiltro(b) && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)))
      connect(b, &QAbstractButton::clicked, this, tocca);
  for (plat::CheckListBox* l : findChildren<plat::CheckListBox*>()) connect(l, &plat::CheckListBox::clickCheck, this, tocca);
  for (QLineEdit* e : {ui->eFitoQtaTOT, ui->eNote2}) connect(e, &QLineEdit::textEdited, this, tocca);
  for (QScrollBar* sb : {ui->sbFitoQta, ui->sbLtAcquaHA, ui->sbVelocita}) connect(sb, &QScrollBar::actionTriggered, this, tocca);
  connect(ui->dtpData, &QDateEdit::dateChanged, this, tocca);
  fissaLayout();
}

void TfrmTrattamentiProgram::fissaLayout() {
  // A combo is as wide as its column whatever its items: a minimum of its own,
  // set before it is styled, keeps a long item from widening the column.
  QStyleOptionComboBox opt;
  opt.initFrom(ui->cbProdotto);
  const QFontMetrics fc = ui->cbProdotto->fontMetrics();
  const int combo = style()
                        ->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                           QSize(12 * fc.horizontalAdvance(QLatin1Char('X')), fc.height()), ui->cbProdotto)
                        .width();
  for (QComboBox* cb : ui->wForm->findChildren<QComboBox*>()) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(12);
    cb->setMinimumWidth(combo);
  }
  ensurePolished();
  auto politica = [](QWidget* w, std::optional<QSizePolicy::Policy> h, std::optional<QSizePolicy::Policy> v) {
    QSizePolicy p = w->sizePolicy();
    if (h) p.setHorizontalPolicy(*h);
    if (v) p.setVerticalPolicy(*v);
    w->setSizePolicy(p);
  };
  // Every place is kept while empty: what a later choice shows fills its own
  // place and pushes nothing.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->gbPoderi, ui->gbAzCheEsegue, ui->gbOperatori, ui->gbProdotto, ui->gbQuantita, ui->gbMagazzino,
           ui->gbBuffer, ui->gbInfoFito, ui->gbGiaInseriti, ui->gbControlli, ui->gbReport, ui->lbBio, ui->lbSqnpi,
           ui->imgPDF, ui->lbBioAzi, ui->lbSqnpiAzi, ui->btMaxCaricabile, ui->imgAlert, ui->imgOK, ui->lbOK, ui->imgMag,
           ui->lbSuperficieMQ, ui->lbFilariML, ui->lbNomeAPP, ui->lbCodRaggruppamento, ui->btControlla, ui->lbProdotto,
           ui->btCercaProd, ui->cbProdottiDaTerzista, ui->gbFiltro})
    Riserva(w);
  // Texts that follow the choices keep to the width of their column.
  for (QLabel* l : std::initializer_list<QLabel*>{ui->lbSuperficieMQ, ui->lbFilariML, ui->lbNomeAPP, ui->lbCodRaggruppamento, ui->lbMese,
                    ui->lbProdottiTrovati, ui->lbProdottiTrovati2, ui->lbMagFito, ui->lbMagFito2, ui->lbNumAppezza,
                    ui->lbCostoTOT, ui->lbProdotto, ui->lbOK, ui->lbVegeData, ui->lbMancanti, ui->lbUltimaAzione})
    politica(l, QSizePolicy::Ignored, {});
  politica(ui->gbGiaInseriti, QSizePolicy::Ignored, {});
  // A line of text is one line high whether it holds a text yet or not, and a
  // combo as high as styled, whatever re-measures it once filled.
  for (QLabel* l : ui->wForm->findChildren<QLabel*>())
    if (l->pixmap().isNull() && !l->wordWrap()) l->setFixedHeight(l->fontMetrics().height());
  for (QComboBox* cb : ui->wForm->findChildren<QComboBox*>()) cb->setFixedHeight(cb->sizeHint().height());
  // Wrapped lines only beside the form: a wrapped line inside it would make
  // the form as tall as it would like to be, not as the window is.
  for (QLabel* l : {ui->lbMancanti, ui->lbUltimaAzione}) {
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  ui->lbUltimaAzione->setMinimumHeight(2 * ui->lbUltimaAzione->fontMetrics().lineSpacing());
  // Pictures keep their place whether shown or not.
  for (QLabel* l : {ui->imgAzienda, ui->imgColtura, ui->imgAzCT}) {
    l->setFixedSize(kFoto);
    l->setAlignment(Qt::AlignCenter);
  }
  for (auto [l, lato] : {std::pair{ui->imgClima, 32}, {ui->imgMag, 32}, {ui->imgOK, 24}, {ui->imgAlert, 24}}) {
    l->setFixedSize(lato, lato);
    l->setScaledContents(true);
  }
  ui->imgPDF->setFixedSize(24, 24);
  for (QLabel* l : {ui->lbBio, ui->lbSqnpi, ui->lbBioAzi, ui->lbSqnpiAzi}) l->setFixedSize(l->pixmap().size());

  // Three columns of one width, as wide as what each holds needs; the column
  // of actions as wide as its longest check.
  const int margine = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  int colonna = 0;
  for (QGroupBox* g : ui->wForm->findChildren<QGroupBox*>())
    colonna = std::max(colonna, QFontMetrics(g->font()).horizontalAdvance(g->title()) + 3 * margine);
  for (QWidget* c : {ui->wCol0, ui->wCol1, ui->wCol2}) colonna = std::max(colonna, c->minimumSizeHint().width());
  // The app's name has at most 27 characters, beside its caption.
  colonna = std::max(colonna, ui->lbNomeAPPT->sizeHint().width() + 27 * ui->lbNomeAPP->fontMetrics().averageCharWidth() +
                                  4 * margine);
  for (QWidget* c : {ui->wCol0, ui->wCol1, ui->wCol2}) {
    c->setMinimumWidth(colonna);
    ui->hlForm->setStretchFactor(c, 1);
  }
  int azioni = 0;
  for (const QString& t : kControlliItems) azioni = std::max(azioni, ui->clbControlli->fontMetrics().horizontalAdvance(t));
  azioni += ui->clbControlli->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 5 * margine +
            ui->clbControlli->verticalScrollBar()->sizeHint().width();
  for (QPushButton* b : ui->wAzioni->findChildren<QPushButton*>())
    azioni = std::max(azioni, 2 * b->sizeHint().width() + ui->glPannelli->horizontalSpacing());
  ui->wAzioni->setFixedWidth(azioni);

  // Boxes of fixed content keep their height; the lists take what is left.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->gbAzienda, ui->gbColtura, ui->gbData, ui->wProdotto,
                                                    ui->gbAzCheEsegue, ui->gbPerc, ui->gbQuantita, ui->gbMagazzino})
    politica(w, {}, QSizePolicy::Fixed);
  ui->col0->setStretchFactor(ui->gbPoderi, 1);
  ui->col1->setStretchFactor(ui->gbOperatori, 1);
  ui->col2->setStretchFactor(ui->wDettagli, 1);
  ui->vlAzioni->setStretchFactor(ui->wControlli, 1);
  for (plat::CheckListBox* l : {ui->clbPoderi, ui->clbAppezza, ui->clbOperatori, ui->clbControlli})
    l->setMinimumHeight(3 * l->fontMetrics().height() + 2 * l->frameWidth());
  ui->mmR->setMinimumHeight(3 * ui->mmR->fontMetrics().height());
  ui->dbgGiaInseriti->setMinimumHeight(4 * ui->dbgGiaInseriti->fontMetrics().height());
}

void TfrmTrattamentiProgram::setVisible(bool visible) {
  if (visible && !aperta_) {
    aperta_ = true;
    // A planned treatment has no estates, executing firm, operators or stock:
    // their places go to the rest.
    if (programmato()) {
      for (QWidget* w : std::initializer_list<QWidget*>{ui->gbPoderi, ui->gbAzCheEsegue, ui->gbOperatori, ui->gbMagazzino}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(false);
        w->setSizePolicy(p);
        w->hide();
      }
      ui->col0->addStretch(1);
      ui->col1->addStretch(1);
    }
    // Room for every line of what may be missing, so that nothing moves as they go.
    const int righe = programmato() ? 5 : 10;
    ui->lbMancanti->setMinimumHeight(righe * ui->lbMancanti->fontMetrics().lineSpacing());
    rimisura();
    if (!(windowState() & Qt::WindowMaximized)) dimensioneNaturale();
  }
  RecordEditor::setVisible(visible);
}

// Boxes still hidden measure as they will show: Qt keeps what it measured of
// a hidden box before its contents were styled and filled.
void TfrmTrattamentiProgram::rimisura() {
  for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
  for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
  layout()->activate();
}

// The natural size: the form whole beside the column of actions, its lists a
// few lines longer than their least. Shown, the window is fitted to the
// screen's free area and centred as every window is.
void TfrmTrattamentiProgram::dimensioneNaturale() {
  const QMargins m = layout()->contentsMargins();
  const int spazio = layout()->spacing();
  const QSize form = ui->wForm->minimumSizeHint();
  const int barra = ui->saForm->verticalScrollBar()->sizeHint().width();
  const int righe = 6 * fontMetrics().height();
  resize(m.left() + form.width() + barra + spazio + ui->wAzioni->width() + m.right(),
         m.top() + std::max(form.height(), ui->wAzioni->minimumSizeHint().height()) + righe + m.bottom());
}

TfrmTrattamentiProgram::~TfrmTrattamentiProgram() = default;

void TfrmTrattamentiProgram::setImg(QLabel* l, const QString& file) {
  l->setProperty("image", file);
  l->setPixmap(file.isEmpty() ? QPixmap() : QPixmap(file));
}

// ---------------------------------------------------------------- set-up

void TfrmTrattamentiProgram::fillAziende() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, tdata::AziendeSQL());
  q.Open();
  ui->cbAzienda->clear();
  ui->cbAzCheEsegueTratt->clear();
  for (; !q.Eof(); q.Next()) {
    const QString item = code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("NOME_BREVE").asString();
    ui->cbAzienda->addItem(item);
    ui->cbAzCheEsegueTratt->addItem(item);
  }
  ui->cbAzienda->setCurrentIndex(-1);
  ui->cbAzCheEsegueTratt->setCurrentIndex(-1);
}

void TfrmTrattamentiProgram::fillModelli() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, tdata::ModelliSQL());
  q.Open();
  QComboBox* cb = programmato() ? ui->cbAzienda : ui->cbModello;
  cb->clear();
  for (; !q.Eof(); q.Next())
    cb->addItem(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("NOME").asString());
  cb->setCurrentIndex(-1);
}

void TfrmTrattamentiProgram::fillColture(bool soloAzienda) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, tdata::ColtureSQL(soloAzienda));
  if (soloAzienda) q.ParamByName("AZIENDA").setAsInteger(idAzienda);
  q.Open();
  ui->cbColtura->clear();
  for (; !q.Eof(); q.Next())
    ui->cbColtura->addItem(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("NOME").asString());
  ui->cbColtura->setCurrentIndex(-1);
  if (idColtura > 0) SelectItemById(ui->cbColtura, idColtura);
  if (ui->cbColtura->currentIndex() < 0) idColtura = 0, colturaDesc.clear();
}

void TfrmTrattamentiProgram::FormShow() {
  loading_ = true;
  CalcVege = true;
  fgCalcola = false;
  qtaFitoInizialeModifica = 0;
  picker_->setBufferMode("TUTTI");
  accsql::Prepare(SQLFertiT, tdata::FertilizzantiSQL());
  SQLFertiT.Open();
  if (programmato()) {
    fillModelli();
    ui->lbModello->hide();
    ui->cbModello->hide();
    ui->gbAzienda->setTitle("MODELLO DI TRATTAMENTO");
    ui->lbCondizioni->hide();
    ui->cbCondizioni->hide();
    ui->gbMagazzino->hide();
  } else {
    fillAziende();
    fillModelli();
  }
  fillColture(false);
  if (frmSTATO == "INSERIMENTO") {
    ui->lbUltimaAzione->setText(kUltimoInserimento);
    ui->dtpData->setDate(QDate::currentDate());
    VegePerc = VegePercOfDate(QDate::currentDate());
    UpdateFromRb(VegePerc);
    areaMq = 10000;
    filariM = 3100;
    mostraArea();
    filtraFito();
  } else {
    ui->lbUltimaAzione->setText(kModificaNonEffettuata);
    caricaRecord();
  }
  ui->lbMese->setText(getMeseNome(ui->dtpData->date().month()));
  notaVegetazione();
  creaCodRaggruppamento();
  aggiornaLabelMagFito();
  aggiornaLBProdotti();
  fgCalcola = true;
  loading_ = false;
  VerificaInfo(false);
  visualizzaComponenti();
  rimisura();
}

void TfrmTrattamentiProgram::caricaRecord() {
  const bool fatto = !programmato();
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, tdata::TrattamentoSQL(fatto));
  q.ParamByName("ID").setAsInteger(IDTratta.toInt());
  q.Open();
  if (q.IsEmpty()) return;
  letto_ = edited::Shown(q, fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG");
  auto num = [&q](const char* f) { return q.FieldByName(f).isNull() ? 0.0 : q.FieldByName(f).asFloat(); };
  ui->lbCodRaggruppamento->setText(q.FieldByName("TP_T_RAGGRUPPAMENTO").asString());
  idColtura = q.FieldByName("TIPO_COLTURA").asInteger();
  SelectItemById(ui->cbColtura, idColtura);
  colturaDesc = ItemName(ui->cbColtura->currentText());
  mostraFotoColtura();
  ui->dtpData->setDate(q.FieldByName("DATA").asDate());
  ui->eNote2->setText(q.FieldByName("NOTE2").asString());
  const QString clima = q.FieldByName("CONDIZIONI_CLIMA").asString();
  if (!clima.isEmpty()) ui->cbCondizioni->setCurrentText(clima);
  cbCondizioniSelect();
  if (fatto && !q.FieldByName("AZIENDA_ID").isNull()) {
    idAzienda = q.FieldByName("AZIENDA_ID").asInteger();
    SelectItemById(ui->cbAzienda, idAzienda);
    leggiMarchi("AZIENDA", idAzienda);
    Guard([&] { loadRecordImg(ui->imgAzienda, "AZIENDA", idAzienda); });
    RiduciFoto(ui->imgAzienda);
    if (!q.FieldByName("AZIENDA_CHE_ESEGUE").isNull()) {
      SelectItemById(ui->cbAzCheEsegueTratt, q.FieldByName("AZIENDA_CHE_ESEGUE").asInteger());
      cbAzCheEsegueTrattSelect();
      SelectItemById(ui->cbAttrezza, q.FieldByName("ATTREZZATURA").asInteger());
    }
    listaPoderi();
    Check_CLB_fromSTR(ui->clbPoderi, q.FieldByName("PODERI_IDS").asString());
    clbPoderiClickCheck();
    const QSet<int> appezza = ParseIdList(q.FieldByName("APPEZZAMENTI_IDS").asString());
    for (int i = 0; i < ui->clbAppezza->count(); ++i)
      ui->clbAppezza->setChecked(i, appezza.contains(ItemId(ui->clbAppezza->itemText(i))));
    const QSet<int> operatori = ParseIdList(q.FieldByName("OPERATORI_IDS").asString());
    for (int i = 0; i < ui->clbOperatori->count(); ++i)
      ui->clbOperatori->setChecked(i, operatori.contains(ItemId(ui->clbOperatori->itemText(i))));
    SelectItemById(ui->cbModello, q.FieldByName("TIPO_TRATTAMENTO").asInteger());
  } else if (!fatto) {
    SelectItemById(ui->cbAzienda, q.FieldByName("TIPO_TRATTAMENTO").asInteger());
    leggiMarchi("TIPO_TRATTAMENTO", q.FieldByName("TIPO_TRATTAMENTO").asInteger());
    ui->imgAzienda->clear();
    ui->lbNomeAPP->setText(q.FieldByName("NOME").asString());
    UpdatePlantationAreaMODELLO();
  }
  ui->lbBioAzi->setVisible(aziendaBIO);
  ui->lbSqnpiAzi->setVisible(aziendaSQNPI);
  // Product after the company: the list depends on crop and date.
  const bool ferti = fitoFerti == "FERTI" || q.FieldByName("FITOFARMACO").isNull();
  fitoFerti = ferti ? "FERTI" : "FITO";
  (ferti ? ui->rbFerti : ui->rbFito)->setChecked(true);
  if (ferti)
    aggiornaLBProdotti();
  else
    filtraFito();
  const int prod = q.FieldByName(ferti ? "FERTILIZZANTE" : "FITOFARMACO").asInteger();
  for (int i = 0; i < prodotti.size(); ++i)
    if (prodotti[i].id == prod) ui->cbProdotto->setCurrentIndex(i);
  cbProdottoClick();
  if (fatto && !q.FieldByName("AZIENDA_CHE_SCARICA").isNull())
    ui->cbProdottiDaTerzista->setChecked(q.FieldByName("AZIENDA_CHE_SCARICA").asInteger() ==
                                         q.FieldByName("AZIENDA_CHE_ESEGUE").asInteger());
  setVerdetto(q.FieldByName("NOTE").asString());
  VegePerc = q.FieldByName("VEGETAZIONE").isNull() ? 100 : q.FieldByName("VEGETAZIONE").asInteger();
  for (auto [rb, p] : {std::pair{ui->rbVite20, 20}, {ui->rbVite40, 40}, {ui->rbVite60, 60}, {ui->rbVite80, 80},
                       {ui->rbVite100, 100}})
    if (p == VegePerc) rb->setChecked(true);
  setBars(ValoreBarra(num("PERC_FITO_EROGATA")), ValoreBarra(num("ACQUA_HA_EROGATA")), ValoreBarra(num("VELOCITA")));
  ui->eFitoQtaTOT->setText(Fmt2(num("QTA_TOT")));
  ui->eFitoQtaHA->setText(ftos(num("QTA_HA")));
  costoTOT = num("COSTO_TOTALE");
  if (fatto) {
    qtaFitoInizialeModifica = num("QTA_TOT");
    ui->mmR->clear();
    ui->btMaxCaricabile->hide();
  }
  getQtaProdDisponibile();
  fgCalcola = true;
  calcola();
  fgCalcola = false;
}

void TfrmTrattamentiProgram::setVerdetto(const QString& note) {
  if (note.isEmpty()) return;
  verdetto = note;
  ui->lbOK->setText(note);
  mostraVerdetto(ui->rbFito->isChecked());
  setImg(ui->imgOK, fotoProgramma(note.contains("CTR KO") ? "Ko.png" : "Ok.png"));
  setImg(ui->imgMag, fotoProgramma(note.contains("QTA KO")   ? "Ko.png"
                                   : note.contains("QTA OK") ? "Ok.png"
                                                             : "PGiallo.png"));
}

void TfrmTrattamentiProgram::setBars(int prod, int acqua, int velo) {
  const bool was = loading_;
  loading_ = true;
  ui->sbFitoQta->setValue(ValoreBarra(prod));
  ui->sbLtAcquaHA->setValue(ValoreBarra(acqua));
  ui->sbVelocita->setValue(ValoreBarra(velo));
  loading_ = was;
}

// ---------------------------------------------------------------- selections

void TfrmTrattamentiProgram::cbAziendaSelect() {
  ui->mmR->clear();
  verdetto = "CTR OK - QTA OK";
  ui->lbOK->setText(verdetto);
  mostraVerdetto(false);
  if (!programmato()) {
    idAzienda = ItemId(ui->cbAzienda->currentText());
    leggiMarchi("AZIENDA", idAzienda);
    Guard([&] { loadRecordImg(ui->imgAzienda, "AZIENDA", idAzienda); });
    RiduciFoto(ui->imgAzienda);
    fillColture(true);
    if (idColtura > 0) {
      listaPoderi();
    } else {
      ui->clbPoderi->clear();
      ui->clbAppezza->clear();
    }
    aggiornaLabelMagFito();
    getQtaProdDisponibile();
  } else {
    idAzienda = 0;
    leggiMarchi("TIPO_TRATTAMENTO", ItemId(ui->cbAzienda->currentText()));
    ui->imgAzienda->clear();
    if (frmSTATO == "INSERIMENTO" && !loading_) {
      fillColture(false);
      cbColturaSelect();
    }
    ui->clbPoderi->clear();
    ui->clbAppezza->clear();
    areaMq = 10000;
    filariM = 3100;
    KgDisponibiliQuestoProd = 0;
    UpdatePlantationAreaMODELLO();
  }
  ui->lbBioAzi->setVisible(aziendaBIO);
  ui->lbSqnpiAzi->setVisible(aziendaSQNPI);
  creaCodRaggruppamento();
  calcola();
  VerificaInfo(false);
  visualizzaComponenti();
}

// The marks follow the company in done mode and the model in planned mode.
void TfrmTrattamentiProgram::leggiMarchi(const char* tabella, int id) {
  const tdata::Marchi m = tdata::MarchiDi(tabella, id);
  aziendaBIO = m.bio;
  aziendaSQNPI = m.sqnpi;
}

void TfrmTrattamentiProgram::mostraFotoColtura() {
  ui->imgColtura->clear();
  if (idColtura > 0) Guard([&] { loadImgNAME(ui->imgColtura, {}, QString::number(idColtura), "TC"); });
  RiduciFoto(ui->imgColtura);
}

void TfrmTrattamentiProgram::cbModelloSelect() {
  creaCodRaggruppamento();
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::cbColturaSelect() {
  idColtura = ui->cbColtura->currentIndex() < 0 ? 0 : ItemId(ui->cbColtura->currentText());
  colturaDesc = ItemName(ui->cbColtura->currentText());
  mostraFotoColtura();
  if (!programmato() && idAzienda > 0) listaPoderi();
  if (programmato()) UpdatePlantationAreaMODELLO();
  ui->cbAvversitaPROD->clear();
  if (ui->rbFito->isChecked()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q, tdata::AvversitaColturaSQL());
    q.ParamByName("TC").setAsInteger(idColtura);
    q.Open();
    ui->cbAvversitaPROD->addItem("");
    for (; !q.Eof(); q.Next()) ui->cbAvversitaPROD->addItem(q.FieldByName("AVVERSITA").asString());
    filtraFito();
  } else {
    aggiornaLBProdotti();
  }
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::listaPoderi() {
  FillListBoxItems(ui->clbPoderi, "PODERE", QString::number(idAzienda), QString(), "",
                   idColtura > 0 ? QString::number(idColtura) : QString());
  clbCheckAllNone(ui->clbPoderi, true, false);
  clbPoderiClickCheck();
}

void TfrmTrattamentiProgram::clbPoderiClickCheck() {
  picker_->fillPlots();
  picker_->applyBuffer();
  clbAppezzaClickCheck();
}

void TfrmTrattamentiProgram::rbBufferClick(const QString& modo) {
  picker_->setBufferMode(modo);
  picker_->applyBuffer();
  clbAppezzaClickCheck();
}

void TfrmTrattamentiProgram::clbAppezzaClickCheck() {
  picker_->showCount();
  UpdatePlantationArea();
  VerificaInfo(false);
}

QList<int> TfrmTrattamentiProgram::spuntati(const QString& which) const {
  if (which == "PODERI") return picker_->estates();
  if (which == "OPERATORI") return plat::PlotPicker::Ticked(ui->clbOperatori);
  return picker_->plots();
}

void TfrmTrattamentiProgram::cbAzCheEsegueTrattSelect() {
  idAziendaCT = ui->cbAzCheEsegueTratt->currentIndex() < 0 ? 0 : ItemId(ui->cbAzCheEsegueTratt->currentText());
  ui->clbOperatori->clear();
  ui->cbAttrezza->clear();
  if (idAziendaCT > 0) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q, tdata::OperatoriPatentinoSQL());
    q.ParamByName("AZ").setAsInteger(idAziendaCT);
    q.ParamByName("OGGI").setAsDate(QDate::currentDate());
    q.Open();
    for (; !q.Eof(); q.Next())
      ui->clbOperatori->Add(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("NOME").asString() + " " +
                            q.FieldByName("COGNOME").asString());
    if (ui->clbOperatori->count() == 0) {
      ui->gbOperatori->hide();
      const QString azienda = ItemName(ui->cbAzCheEsegueTratt->currentText());
      // An operator whose licence ran out is named: a licence is to renew, not to get.
      accsql::Prepare(q, tdata::OperatoriPatentinoScadutoSQL());
      q.ParamByName("AZ").setAsInteger(idAziendaCT);
      q.ParamByName("OGGI").setAsDate(QDate::currentDate());
      q.Open();
      QStringList scaduti;
      for (; !q.Eof(); q.Next())
        scaduti << q.FieldByName("NOME").asString() + " " + q.FieldByName("COGNOME").asString() +
                       QString::fromUtf8(": patentino scaduto il ") +
                       q.FieldByName("DATA_SCAD_PAT_FITO").asDate().toString("dd/MM/yyyy");
      if (scaduti.isEmpty())
        plat::MessageDlg("ATTENZIONE\r\nL'Azienda " + azienda + "\r\n" + "Non ha nessun Operatore " + "\r\n" +
                             "Con Patentino Fitosanitario.",
                         plat::MsgType::Error, plat::mbOK);
      else
        plat::MessageDlg("ATTENZIONE\r\nL'Azienda " + azienda + "\r\n" +
                             "non ha nessun Operatore con Patentino Fitosanitario valido:\r\n" + scaduti.join("\r\n"),
                         plat::MsgType::Error, plat::mbOK);
    } else {
      ui->gbOperatori->show();
    }
    accsql::Prepare(q, tdata::IrroratriciSQL());
    q.ParamByName("AZ").setAsInteger(idAziendaCT);
    q.Open();
    for (; !q.Eof(); q.Next())
      ui->cbAttrezza->addItem(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("DESCRIZIONE").asString());
    ui->cbAttrezza->setCurrentIndex(-1);
  }
  ui->imgAzCT->clear();
  if (idAziendaCT > 0) Guard([&] { loadRecordImg(ui->imgAzCT, "AZIENDA", idAziendaCT); });
  RiduciFoto(ui->imgAzCT);
  aggiornaLabelMagFito();
  getQtaProdDisponibile();
  calcola();
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::cbCondizioniSelect() {
  const QString f = FotoClima(ui->cbCondizioni->currentText());
  setImg(ui->imgClima, f.isEmpty() ? QString() : QDir(ProgramFolder()).filePath("ProgramImages/IconeMeteo/" + f));
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::dtpDataCloseUp() {
  UpdateFromRb(VegePercOfDate(ui->dtpData->date()));
  notaVegetazione();
  ui->lbMese->setText(getMeseNome(ui->dtpData->date().month()));
  creaCodRaggruppamento();
  getQtaProdDisponibile();
  calcola();
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::creaCodRaggruppamento() {
  QComboBox* cb = programmato() ? ui->cbAzienda : ui->cbModello;
  const int modello = cb->currentIndex() < 0 ? 0 : ItemId(cb->currentText());
  ui->lbCodRaggruppamento->setText(CodRaggruppamento(programmato(), ui->dtpData->date(), modello));
  ui->gbGiaInseriti->setTitle("GIA' INSERITI IN  " + ItemName(cb->currentText()) + " " + dtos(ui->dtpData->date()));
  setNomeTrattamentoAPP();
  FiltraGiaInseriti();
}

QString TfrmTrattamentiProgram::nomeApp() const {
  const Prodotto* p = prodotto();
  if (!programmato() || ui->cbAzienda->currentIndex() < 0 || !p) return {};
  return NomeTrattamentoApp(ui->dtpData->date(), ItemName(ui->cbAzienda->currentText()), p->descrizione);
}

void TfrmTrattamentiProgram::setNomeTrattamentoAPP() { ui->lbNomeAPP->setText(nomeApp()); }

void TfrmTrattamentiProgram::FiltraGiaInseriti() {
  const QString key = ui->lbCodRaggruppamento->text();
  SQLVisualizzaGiaInseriti.Close();
  if (key.isEmpty() || key == "...") return;
  const QString table = programmato() ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
  accsql::Prepare(SQLVisualizzaGiaInseriti, tdata::GiaInseritiSQL(table));
  SQLVisualizzaGiaInseriti.ParamByName("GRUPPO").setAsString(key);
  SQLVisualizzaGiaInseriti.Open();
}

void TfrmTrattamentiProgram::btGiaInseritiClick() {
  const bool mostra = ui->btGiaInseriti->text() == "+  GIA INSERITI";
  ui->btGiaInseriti->setText(mostra ? "-  GIA INSERITI" : "+  GIA INSERITI");
  if (mostra) {
    ui->btInfoFito->setText("+  INFO FITO");
    ui->gbInfoFito->hide();
    FiltraGiaInseriti();
  }
  ui->gbGiaInseriti->setVisible(mostra);
}

void TfrmTrattamentiProgram::btInfoFitoClick() {
  const bool mostra = ui->btInfoFito->text() == "+  INFO FITO";
  ui->btInfoFito->setText(mostra ? "-  INFO FITO" : "+  INFO FITO");
  if (mostra) {
    ui->btGiaInseriti->setText("+  GIA INSERITI");
    ui->gbGiaInseriti->hide();
  }
  mostraInfoProdotto();
}

void TfrmTrattamentiProgram::mostraInfoProdotto() {
  const Prodotto* p = prodotto();
  const bool fito = ui->rbFito->isChecked();
  if (!p || ui->btInfoFito->text() != "-  INFO FITO") {
    ui->gbInfoFito->hide();
    return;
  }
  ui->gbInfoFito->setTitle(fito ? "SPECIFICHE FITOFARMACO" : "SPECIFICHE FERTILIZZANTE");
  DbQuery& q = fito ? SQLFitoT : SQLFertiT;
  if (!q.Active() || !q.Locate(fito ? "ID_REGOLA" : "ID", fito ? p->regola : p->id)) return;
  const bool trovato = q.Active() && q.Locate(fito ? "ID_REGOLA" : "ID", fito ? p->regola : p->id);
  infoFito_->setVisible(fito);
  infoFerti_->setVisible(!fito);
  for (const InfoCampo& c : fito ? kInfoFito : kInfoFerti) {
    auto* e = (fito ? infoFito_ : infoFerti_)->findChild<QLineEdit*>(c.nome);
    const int col = trovato ? q.fieldIndex(c.campo) : -1;
    if (col < 0 || q.Fields(col).isNull()) {
      e->clear();
      continue;
    }
    const int scala = q.fieldScale(col);
    e->setText(scala >= 0 ? ftosNdec(q.Fields(col).value(), scala) : q.Fields(col).asString());
    e->setCursorPosition(0);
  }
  ui->gbInfoFito->show();
}

void TfrmTrattamentiProgram::btControlliClick() {
  const bool mostra = ui->btControlli->text() == "+  CONTROLLI";
  ui->btControlli->setText(mostra ? "-  CONTROLLI" : "+  CONTROLLI");
  ui->gbControlli->setVisible(mostra);
  ui->gbReport->hide();
  if (mostra) ui->btInfoCTRL->setText("+  INFO CONTROLLI");
}

void TfrmTrattamentiProgram::btInfoCTRLClick() {
  const bool mostra = ui->btInfoCTRL->text() == "+  INFO CONTROLLI";
  ui->btInfoCTRL->setText(mostra ? "-  INFO CONTROLLI" : "+  INFO CONTROLLI");
  ui->gbReport->setVisible(mostra);
  ui->gbControlli->hide();
  if (mostra) ui->btControlli->setText("+  CONTROLLI");
}

void TfrmTrattamentiProgram::notaVegetazione() {
  const QDate d = ui->dtpData->date();
  ui->lbVegeData->setText(QString("Proposta dalla data (%1): %2 %").arg(getMeseNome(d.month())).arg(VegePercOfDate(d)));
}

void TfrmTrattamentiProgram::UpdateFromRb(int perc) {
  VegePerc = perc;
  for (auto [rb, p] : {std::pair{ui->rbVite20, 20}, {ui->rbVite40, 40}, {ui->rbVite60, 60}, {ui->rbVite80, 80},
                       {ui->rbVite100, 100}})
    if (p == perc) rb->setChecked(true);
  if (CalcVege) {
    setBars(perc, perc, 100);
    calcola();
  }
}

// ---------------------------------------------------------------- products

void TfrmTrattamentiProgram::rbFitoClick() {
  const bool fito = ui->rbFito->isChecked();
  fitoFerti = fito ? "FITO" : "FERTI";
  ui->mmR->clear();
  // A fertiliser must not inherit the verdict of the previous product.
  verdetto = "CTR OK - QTA OK";
  ui->lbOK->setText(verdetto);
  mostraVerdetto(false);
  ui->btControlla->setVisible(fito);
  ui->lbProdotto->setVisible(fito);
  ui->btCercaProd->setVisible(fito);
  ui->imgPDF->hide();
  ui->gbQuantita->hide();
  ui->btInfoFito->setText("+  INFO FITO");
  ui->gbInfoFito->hide();
  if (fito) {
    filtraFito();
  } else {
    ui->cbAvversitaPROD->setCurrentIndex(-1);
    aggiornaLBProdotti();
  }
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::filtraFito() {
  FiltroProdotti f;
  f.coltura = idColtura;
  f.data = ui->dtpData->date();
  f.tipo = ui->rbBio->isChecked() ? "BIO" : ui->rbConv->isChecked() ? "CONV." : ui->rbSQNPI->isChecked() ? "SQNPI" : "Tutti";
  f.cerca = ui->cbCercaFito->text();
  f.avversita = ui->cbAvversitaPROD->currentText();
  f.consorzio = ui->cbConsorzio->currentText();
  const SqlFiltro s = FiltroFitoT(f);
  accsql::Prepare(SQLFitoT, tdata::FitoRegoleSQL(s.where));
  for (int i = 0; i < s.params.size(); ++i) {
    const QVariant& v = s.params[i];
    auto& p = SQLFitoT.ParamByName("F" + QString::number(i));
    if (v.typeId() == QMetaType::QDate)
      p.setAsDate(v.toDate());
    else if (v.typeId() == QMetaType::Int)
      p.setAsInteger(v.toInt());
    else
      p.setAsString(v.toString());
  }
  SQLFitoT.Open();
  if (ui->rbFito->isChecked()) aggiornaLBProdotti();
}

void TfrmTrattamentiProgram::aggiornaLBProdotti() {
  prodotti.clear();
  const int prima = idFito;
  ui->cbProdotto->clear();
  if (ui->rbFito->isChecked()) {
    if (SQLFitoT.Active())
      for (SQLFitoT.First(); !SQLFitoT.Eof(); SQLFitoT.Next()) {
        Prodotto p;
        p.id = SQLFitoT.FieldByName("ID").asInteger();
        p.regola = SQLFitoT.FieldByName("ID_REGOLA").asInteger();
        p.descrizione = SQLFitoT.FieldByName("DESCRIZIONE").asString();
        p.testo = code4(p.id) + "-" + SQLFitoT.FieldByName("NUMERO_REGISTRAZIONE").asString() + "-" + p.descrizione;
        p.um = SQLFitoT.FieldByName("UM_FITO").asString();
        p.avversita = SQLFitoT.FieldByName("AVVERSITA").asString();
        p.bio = SQLFitoT.FieldByName("BIO_CONSENTITO").asString();
        p.sqnpi = SQLFitoT.FieldByName("SQNPI_CONSENTITO").asString();
        p.doseMax = SQLFitoT.FieldByName("DOSE_HA_MAX").asFloat();
        p.costo = SQLFitoT.FieldByName("COSTO").asFloat();
        prodotti << p;
      }
  } else {
    for (SQLFertiT.First(); !SQLFertiT.Eof(); SQLFertiT.Next()) {
      Prodotto p;
      p.id = SQLFertiT.FieldByName("ID").asInteger();
      p.descrizione = SQLFertiT.FieldByName("DESCRIZIONE").asString();
      p.testo = code4(p.id) + "-" + p.descrizione;
      p.um = SQLFertiT.FieldByName("UM").asString();
      p.bio = SQLFertiT.FieldByName("BIO_CONSENTITO").asString();
      p.doseMax = SQLFertiT.FieldByName("DOSE_HA_MAX").asFloat();
      p.costo = SQLFertiT.FieldByName("COSTO").asFloat();
      prodotti << p;
    }
  }
  for (const Prodotto& p : prodotti) ui->cbProdotto->addItem(p.testo);
  ui->cbProdotto->setCurrentIndex(-1);
  for (int i = 0; i < prodotti.size(); ++i)
    if (prodotti[i].id == prima && prima > 0) ui->cbProdotto->setCurrentIndex(i);
  if (ui->cbProdotto->currentIndex() < 0) idFito = 0;
  const QString n = QString::number(prodotti.size()) + " PRODOTTI TROVATI";
  ui->lbProdottiTrovati->setText(n);
  ui->lbProdottiTrovati2->setText(n);
}

const TfrmTrattamentiProgram::Prodotto* TfrmTrattamentiProgram::prodotto() const {
  const int i = ui->cbProdotto->currentIndex();
  return i >= 0 && i < prodotti.size() ? &prodotti[i] : nullptr;
}

void TfrmTrattamentiProgram::btResetClick() {
  ui->rbTutti->setChecked(true);
  ui->cbAvversitaPROD->setCurrentIndex(-1);
  ui->cbCercaFito->clear();
  ui->cbConsorzio->setCurrentIndex(0);
  ui->eFitoQtaTOT->clear();
  ui->eFitoQtaHA->clear();
  ui->gbQuantita->hide();
  filtraFito();
}

void TfrmTrattamentiProgram::cbProdottoClick() {
  const Prodotto* p = prodotto();
  idFito = p ? p->id : 0;
  ui->mmR->clear();
  verdetto = "CTR OK - QTA OK";
  ui->lbOK->setText(verdetto);
  mostraVerdetto(false);
  const bool fito = ui->rbFito->isChecked();
  ui->btControlla->setVisible(fito);
  ui->imgPDF->setVisible(fito && p);
  if (!p) {
    ui->eUM->clear();
    ui->eFitoQtaTOT->clear();
    ui->eFitoQtaHA->clear();
    ui->eMaxQtaFito->clear();
    ui->gbQuantita->hide();
    ui->gbMagazzino->hide();
    KgDisponibiliQuestoProd = 0;
    ui->lbProdotto->setText("...");
  } else {
    ui->lbProdotto->setText(EtichettaProdotto(p->testo, fito ? 3 : 2));
    if (fito) clbCheckAllNone(ui->clbControlli, true, false);
    ui->eMaxQtaFito->setText(ftos(p->doseMax));
    ui->lbBio->setVisible(p->bio == "TRUE");
    ui->lbSqnpi->setVisible(fito && p->sqnpi == "TRUE");
    ui->eUM->setText(p->um);
    ui->sbFitoQta->setPageStep(10);
    if (fito && !p->avversita.isEmpty()) ui->cbAvversitaPROD->setCurrentText(p->avversita);
    if (!loading_) setBars(VegePerc, VegePerc, 100);
    getQtaProdDisponibile();
    calcola();
  }
  mostraInfoProdotto();
  setNomeTrattamentoAPP();
  VerificaInfo(false);
  visualizzaComponenti();
}

// ---------------------------------------------------------------- quantities

CalcoloIn TfrmTrattamentiProgram::calcoloIn() const {
  const Prodotto* p = prodotto();
  CalcoloIn in;
  in.areaMq = areaMq;
  in.maxDose = p ? p->doseMax : 0;
  in.barPerc = ui->sbFitoQta->value();
  in.costoUnit = p ? p->costo : 0;
  in.stock = KgDisponibiliQuestoProd;
  return in;
}

void TfrmTrattamentiProgram::calcola() {
  if (!fgCalcola) return;
  if (!prodotto()) {
    costoTOT = 0;
    qtaTotCalc = 0;
    percFitoCalc = 0;
    for (QLineEdit* e : {ui->eFitoQtaTOT, ui->eFitoQtaHA, ui->ePercFito, ui->ePercAcqua, ui->ePercVelo}) e->clear();
    return;
  }
  const CalcoloOut o = Calcola(calcoloIn());
  percFitoCalc = ui->sbFitoQta->value();
  qtaTotCalc = o.qtaTot;
  ui->ePercFito->setText(QString::number(ui->sbFitoQta->value()));
  KgTotQuestoProdRichiesti = o.richiesti;
  ui->eQtaMag->setText(o.stockText);
  ui->eDelta->setText(o.deltaText);
  if (!programmato() && idAzienda > 0) {
    coloraMagazzino(o.stockVerde, o.deltaOk);
    setImg(ui->imgMag, fotoProgramma(o.deltaOk ? "Ok.png" : "Ko.png"));
    ui->btMaxCaricabile->setVisible(o.maxCaricabile);
  }
  ui->eFitoQtaTOT->setText(o.totText);
  ui->eFitoQtaHA->setText(o.haText);
  costoTOT = o.costo;
  ui->lbCostoTOT->setText(ftos(costoTOT));
  ui->ePercAcqua->setText(QString::number(ui->sbLtAcquaHA->value()));
  ui->ePercVelo->setText(QString::number(ui->sbVelocita->value()));
}

bool TfrmTrattamentiProgram::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->eFitoQtaTOT && e->type() == QEvent::FocusIn) eFitoQtaTOTEnter();
  if (o == ui->imgAlert && e->type() == QEvent::MouseButtonRelease) VerificaInfo(true);
  if (o == ui->imgPDF && e->type() == QEvent::MouseButtonRelease && idFito > 0 && ui->rbFito->isChecked())
    Guard([this] {
      if (SQLFitoT.Active() && SQLFitoT.Locate("ID", idFito)) openEtichettaMinisteriale(SQLFitoT.FieldByName("ETICHETTA").asString());
    });
  return RecordEditor::eventFilter(o, e);
}

void TfrmTrattamentiProgram::eFitoQtaTOTEnter() { qtaOrig = stof(ui->eFitoQtaTOT->text()); }

void TfrmTrattamentiProgram::eFitoQtaTOTExit() {
  if (!prodotto()) return;
  const QString typed = ui->eFitoQtaTOT->text();
  if (typed == Fmt2(qtaOrig)) return;
  const QtaDigitataOut o = QuantitaDigitata(typed, calcoloIn());
  if (!o.accettata) {
    ui->eFitoQtaTOT->setText(Fmt2(qtaOrig));
    plat::ShowMessage(o.messaggio);
    return;
  }
  ui->eFitoQtaHA->setText(o.haText);
  ui->ePercFito->setText(o.percText);
  setBars(o.bar, ui->sbLtAcquaHA->value(), ui->sbVelocita->value());
  qtaTotCalc = o.qtaTot;
  percFitoCalc = o.perc;
  KgTotQuestoProdRichiesti = o.qtaTot;
  costoTOT = o.costo;
  ui->lbCostoTOT->setText(ftos(costoTOT));
  ui->eDelta->setText(Fmt2(o.delta));
  ui->mmR->clear();
  setImg(ui->imgMag, fotoProgramma(o.deltaOk ? "Ok.png" : "Ko.png"));
  qtaOrig = o.qtaTot;
}

void TfrmTrattamentiProgram::btMaxCaricabileClick() {
  if (!prodotto()) return;
  const MaxCaricabileOut o = MassimoCaricabile(calcoloIn());
  ui->eDelta->setText(o.deltaText);
  setBars(o.bar, ui->sbLtAcquaHA->value(), ui->sbVelocita->value());
  ui->ePercFito->setText(o.percText);
  ui->eFitoQtaTOT->setText(o.totText);
  ui->eFitoQtaHA->setText(ftos(areaMq > 0 ? o.qta / (areaMq / 10000.0) : 0));
  qtaTotCalc = o.qta;
  percFitoCalc = o.perc;
  KgTotQuestoProdRichiesti = o.qta;
  costoTOT = o.costo;
  ui->lbCostoTOT->setText(ftos(costoTOT));
  ui->mmR->clear();
  setImg(ui->imgMag, fotoProgramma("Ok.png"));
  ui->btMaxCaricabile->hide();
  coloraMagazzino(true, true);
}

void TfrmTrattamentiProgram::getQtaProdDisponibile() {
  KgDisponibiliQuestoProd = 0;
  if (idFito <= 0 || programmato() || idAzienda <= 0) return;
  const int az = AziendaMagazzino(idAzienda, idAziendaCT, ui->cbProdottiDaTerzista->isChecked());
  KgDisponibiliQuestoProd =
      getQTAProdottoDisponibile(QDateTime(ui->dtpData->date(), QTime(0, 0)), ui->rbFito->isChecked() ? "FITO" : "FERTI",
                                idFito, QString::number(az), ui->cbProdottiDaTerzista->isChecked(), true);
  if (frmSTATO == "MODIFICA") KgDisponibiliQuestoProd += qtaFitoInizialeModifica;
}

void TfrmTrattamentiProgram::aggiornaLabelMagFito() {
  QString nome, scarica;
  if (!programmato() && idAzienda > 0) {
    std::tie(nome, scarica) = tdata::MagazzinoAzienda(idAzienda);
  }
  const MagazzinoOut m =
      RegolaMagazzino(nome, scarica, idAziendaCT > 0 ? ItemName(ui->cbAzCheEsegueTratt->currentText()) : QString());
  ui->cbProdottiDaTerzista->setChecked(m.prodottiDaTerzista);
  ui->lbMagFito->setText(m.label);
  ui->lbMagFito2->setText(m.label);
}

// ---------------------------------------------------------------- area

void TfrmTrattamentiProgram::mostraArea() {
  ui->lbSuperficieMQ->setText(fmtIntero(areaMq));
  ui->lbFilariML->setText(fmtIntero(filariM));
}

void TfrmTrattamentiProgram::UpdatePlantationArea() {
  if (programmato()) return;
  const QString modo = !picker_->anyBuffer() ? QString()
                       : ui->rbBuffer->isChecked()   ? "BUFFER"
                       : ui->rbNoBuffer->isChecked() ? "NO BUFFER"
                                                     : QString();
  const QList<int> plots = spuntati("APPEZZAMENTI");
  areaMq = getArea(QString::number(idColtura), QString::number(idAzienda), "0", plots, modo);
  filariM = getFilariLength(QString::number(idColtura), QString::number(idAzienda), "3100", areaMq);
  mostraArea();
  calcola();
}

void TfrmTrattamentiProgram::UpdatePlantationAreaMODELLO() {
  areaMq = 10000;
  filariM = 3100;
  const int modello = ItemId(ui->cbAzienda->currentText());
  if (modello > 0 && idColtura > 0)
    if (const auto s = tdata::Superfici(modello, idColtura)) {
      areaMq = AreaModello(s->nome, s->vitata, s->buffer);
      filariM = s->filari;
    }
  mostraArea();
  calcola();
}

// ---------------------------------------------------------------- checks

void TfrmTrattamentiProgram::btControllaClick() {
  ui->mmR->clear();
  QString mancanti;
  if (idFito <= 0) mancanti += " - Fitofarmaco";
  if (idColtura <= 0) mancanti += " - Coltura da Trattare";
  if (ui->cbAzienda->currentIndex() < 0) mancanti += " - Azienda Dove Fare il Trattamento";
  if (!mancanti.isEmpty()) {
    plat::ShowMessage("Ci sono alcune informazioni mancanti\r\n" + mancanti + "\r\n" + "Verifica NON Possibile");
    return;
  }
  const Prodotto* p = prodotto();
  const bool fatto = !programmato();
  const bool conAzienda = fatto && idAzienda > 0;
  const QString table = fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG";
  const int az = conAzienda ? idAzienda : 0;
  const QString azNome = conAzienda ? ItemName(ui->cbAzienda->currentText()) : ui->cbAzienda->currentText();
  const QString poderi = conAzienda ? FormatIdList4(spuntati("PODERI")) : QString();
  const QString appezza = conAzienda ? FormatIdListPlain(spuntati("APPEZZAMENTI")) : QString();
  const QDateTime data(ui->dtpData->date(), QTime(0, 0));
  ControlliIn in;
  in.programmato = programmato();
  in.azienda = conAzienda;
  in.aziendaTesto = ui->cbAzienda->currentText();
  in.coltura = idColtura > 0;
  in.colturaTesto = ui->cbColtura->currentText();
  in.fasiPresenti = !ReadFasi(idColtura).isEmpty();
  in.poderi = !poderi.isEmpty();
  in.appezzamenti = !appezza.isEmpty();
  in.aziendaSQNPI = aziendaSQNPI;
  in.sqnpiConsentito = p ? p->sqnpi : QString();
  in.um = p ? p->um : QString();
  in.richiesti = KgTotQuestoProdRichiesti;
  in.stock = KgDisponibiliQuestoProd;
  for (int i = 0; i < ui->clbControlli->count(); ++i)
    if (ui->clbControlli->Checked(i)) in.spuntati.insert(100 + i);
  const int regola = p ? p->regola : 0;
  in.esito = [&](int code) -> QString {
    switch (code) {
      case 101: return FitoAziBIO(idFito, aziendaBIO);
      case 102: return FitoAziSQNPI(idFito, aziendaSQNPI);
      case 103: return FitoAziSQNPIQuanteVOLTE(idFito, az, idColtura, poderi, table, azNome, data, aziendaSQNPI, "TR_PROG");
      case 104: return FitoAziN_MAX_INTERVENTI(regola, az, idColtura, poderi, table, azNome, data, "TR_PROG");
      case 105:
        return FitoAziN_MAX_INTERVENTI_CONSECUTIVI(regola, az, idColtura, poderi, table, azNome, data, "TR_PROG");
      case 106: return FitoAziFASE_FENOLOGICA(regola, 0, idColtura, data);
      case 107: return FitoAziLimitiCOMUNE(idFito, az, appezza);
      case 108: return FitoAziLimitiCORPI_IDRICI(idFito, az, poderi);
      case 109: return qtaAccumuloRAME(az, poderi, table, azNome, QString::number(idColtura), data);
      case 110: return FitoAziSQNPINumeroPA(idFito, az, idColtura, poderi, table, azNome, data, aziendaSQNPI, "TR_PROG");
      case 111:
        return FitoAziSQNPIProduttoriPA(idFito, az, idColtura, poderi, table, azNome, data, aziendaSQNPI, "TR_PROG");
      case 112: return ScadenzaRitiroFito(QString::number(idFito), data);
    }
    return {};
  };
  const ControlliOut o = EseguiControlli(in);
  ctrRichiesti = o.richiesti;
  ctrNONRichiesti = o.nonRichiesti;
  ctrNONValutabili = o.nonValutabili;
  // The report shows its end: what did not pass is written there too.
  QString html = ReportHtml(o.righe);
  const QStringList falliti = NonSuperati(o.righe);
  if (!falliti.isEmpty()) {
    html += "<span style=\"color:#ff0000;font-weight:bold\">NON SUPERATI:";
    for (const QString& f : falliti) html += "<br>" + f.toHtmlEscaped();
    html += "</span>";
  }
  ui->mmR->setHtml(html);
  verdetto = o.etichetta;
  ui->lbOK->setText(verdetto);
  setImg(ui->imgOK, fotoProgramma(o.imgOk));
  setImg(ui->imgMag, fotoProgramma(o.imgStock));
  ui->imgMag->setVisible(o.qta != "QTA NV");
  mostraVerdetto(true);
  mostraReport();
}

void TfrmTrattamentiProgram::mostraVerdetto(bool mostra) {
  ui->imgOK->setVisible(mostra);
  ui->lbOK->setVisible(mostra);
}

// What the checks found is in sight before anything is asked about it.
void TfrmTrattamentiProgram::mostraReport() {
  if (ui->btInfoCTRL->text() == "+  INFO CONTROLLI") btInfoCTRLClick();
}

// Green and red as the stock rule gives them, made light enough to read on the field.
void TfrmTrattamentiProgram::coloraMagazzino(bool stockVerde, bool deltaVerde) {
  for (auto [e, verde] : {std::pair{ui->eQtaMag, stockVerde}, {ui->eDelta, deltaVerde}}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, plat::LegibleOn(verde ? QColor(0, 128, 0) : QColor(255, 0, 0), p.color(QPalette::Base), 4.5));
    e->setPalette(p);
  }
}

bool TfrmTrattamentiProgram::VerificaInfo(bool mostra) {
  InfoIn in;
  in.programmato = programmato();
  in.coltura = idColtura > 0;
  in.prodotto = idFito > 0;
  in.qtaTot = ui->eFitoQtaTOT->text();
  in.qtaHa = ui->eFitoQtaHA->text();
  in.appezzamenti = ui->clbAppezza->checkedCount() > 0;
  in.terzista = ui->cbAzCheEsegueTratt->currentIndex() >= 0;
  in.condizioni = ui->cbCondizioni->currentIndex() >= 0;
  in.operatori = ui->clbOperatori->checkedCount() > 0;
  in.modello = ui->cbModello->currentIndex() >= 0;
  const QString lines = VerificaInfoLines(in);
  const bool ok = lines.isEmpty();
  if (!ok && mostra)
    plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + lines, plat::MsgType::Error,
                     plat::mbOKCancel);
  ui->lbMancanti->setText(ok ? QString() : "Per salvare mancano:\n" + lines.split("\r\n", Qt::SkipEmptyParts).join('\n'));
  if (ok) {
    tmrAlertBt.stop();
    ui->imgAlert->hide();
  } else {
    ui->imgAlert->show();
    if (!tmrAlertBt.isActive()) tmrAlertBt.start();
  }
  return ok;
}

void TfrmTrattamentiProgram::visualizzaComponenti() {
  const bool base = ui->cbAzienda->currentIndex() >= 0 && idColtura > 0;
  const bool prod = idFito > 0;
  if (base && !programmato()) {
    ui->gbPoderi->show();
    ui->gbAzCheEsegue->setVisible(prod);
    ui->gbOperatori->setVisible(prod && idAziendaCT > 0 && ui->clbOperatori->count() > 0);
  } else {
    ui->gbPoderi->hide();
    ui->gbAzCheEsegue->hide();
    ui->gbOperatori->hide();
  }
  ui->gbProdotto->setVisible(base && ui->gbFiltro->isHidden());
  for (QLabel* l : {ui->lbSuperficieMQ, ui->lbFilariML, ui->lbNomeAPP, ui->lbCodRaggruppamento}) l->setVisible(base);
  ui->gbQuantita->setVisible(base && prod);
  ui->gbMagazzino->setVisible(!programmato() && prod);
}

// ---------------------------------------------------------------- saving

tplan::Editor TfrmTrattamentiProgram::valoriSalvataggio(const Prodotto& p) {
  tplan::Editor e;
  e.fatto = !programmato();
  e.fito = ui->rbFito->isChecked();
  e.data = ui->dtpData->date();
  e.mese = getMeseNome(e.data.month());
  e.modello = ItemId((e.fatto ? ui->cbModello : ui->cbAzienda)->currentText());
  e.nomeAzienda = ItemName(ui->cbAzienda->currentText());
  e.azienda = idAzienda;
  e.coltura = idColtura;
  e.area = ui->rbBuffer->isChecked() ? tplan::Area::Buffer
           : ui->rbNoBuffer->isChecked() ? tplan::Area::NonBuffer
                                          : tplan::Area::Totale;
  e.areaMostrata = areaMq;
  e.filariMostrati = filariM;
  e.prodotto = p.id;
  e.descrizione = p.descrizione;
  e.um = p.um;
  e.avversita = ui->cbAvversitaPROD->currentText();
  e.doseMax = p.doseMax;
  e.costoUnitario = p.costo;
  e.qtaTotale = qtaTotCalc;
  e.costoTotale = costoTOT;
  e.percFito = percFitoCalc;
  e.acqua = ui->sbLtAcquaHA->value();
  e.velocita = ui->sbVelocita->value();
  e.vegetazione = VegePerc;
  e.verdetto = verdetto;
  e.ctrlRichiesti = ctrRichiesti;
  e.ctrlNonRichiesti = ctrNONRichiesti;
  e.ctrlNonValutabili = ctrNONValutabili;
  e.note2 = ui->eNote2->text();
  // Card values of the product.
  DbQuery& card = e.fito ? SQLFitoT : SQLFertiT;
  if (card.Active() && card.Locate(e.fito ? "ID_REGOLA" : "ID", e.fito ? p.regola : p.id)) {
    auto numero = [&](const char* f) { return card.FieldByName(f).isNull() ? 0.0 : card.FieldByName(f).asFloat(); };
    e.ricarico = numero("PERC_RICARICO");
    e.rame100g = numero("GRAMMI_RAME_PER_100G_PRODOTTO");
    if (card.fieldIndex("ALIVA") >= 0 && !card.FieldByName("ALIVA").isNull()) e.aliva = card.FieldByName("ALIVA").asFloat();
    if (e.fito) e.principioAttivo = card.FieldByName("PRINCIPIO_ATTIVO").asString();
  }
  if (e.fatto) {
    const QList<int> appezza = spuntati("APPEZZAMENTI");
    e.poderi = tdata::Poderi(spuntati("PODERI"), appezza);
    e.appezzamentiSpuntati = appezza.size();
    e.appezzamentiColtura = tdata::AppezzamentiColtura(idAzienda, idColtura);
    e.operatori = spuntati("OPERATORI");
    QStringList nomi;
    for (int i = 0; i < ui->clbOperatori->count(); ++i)
      if (ui->clbOperatori->Checked(i)) nomi << ItemName(ui->clbOperatori->itemText(i));
    e.nomiOperatori = nomi.join(",");
    e.condizioniClima = ui->cbCondizioni->currentText();
    e.aziendaCheEsegue = idAziendaCT;
    e.prodottiDaTerzista = ui->cbProdottiDaTerzista->isChecked();
    if (ui->cbAttrezza->currentIndex() >= 0) e.attrezzatura = ItemId(ui->cbAttrezza->currentText());
  } else {
    e.nomeApp = nomeApp();
    e.fogliDosaggi = getBuildnameDosaggiPDF(AccountUtente, e.data, e.modello).split('|');
  }
  const int id = IDTratta.toInt();
  if (id >= 1) {
    if (e.fatto) e.fattoLetto = trows::ReadDone(id);
    else e.programmatoLetto = trows::ReadPlanned(id);
    if (!e.fattoLetto && !e.programmatoLetto) throw plat::DbError("Trattamento " + IDTratta + " non trovato");
  } else {
    e.esistenti = tdata::Esistenti(e.fatto, e.data, e.fatto ? idAzienda : e.modello, idColtura, e.fito, p.id);
  }
  return e;
}

void TfrmTrattamentiProgram::btInserisciModificaClick() {
  if (!VerificaInfo(true)) return;
  const Prodotto* p = prodotto();
  if (!p) return;
  const bool fatto = !programmato();
  if (ui->rbFito->isChecked()) {
    btControllaClick();
    if (verdetto.contains("KO") &&
        plat::MessageDlg("I Controlli Effettuati sul FITOFARMACO\r\nNON SONO ANDATI A BUON FINE\r\nVuoi Inserirlo comunque?",
                         plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return;
  }
  const bool modifica = IDTratta.toInt() >= 1;
  const QString errore = "Errore nell'Inserimento Trattamenti Programmati:\r\n";
  tplan::Editor valori;
  try {
    valori = valoriSalvataggio(*p);
  } catch (const std::exception& e) {
    plat::ShowMessage(errore + QString::fromUtf8(e.what()));
    return;
  }
  tplan::Piano piano = tplan::PianoEditor(valori);
  if (!piano.rifiuto.isEmpty()) {
    plat::ShowMessage(piano.rifiuto);
    return;
  }
  try {
    trows::WriteAll(piano.fatti, piano.programmati, modifica ? &letto_ : nullptr);
  } catch (const trows::CommitRefused& e) {
    plat::ShowMessage("Errore nell'Inserimento Trattamenti Programmati 2:\r\n" + e.text());
    return;
  } catch (const plat::RowChanged& e) {
    plat::ShowMessage(e.text());
    return;
  } catch (const std::exception& e) {
    // Nothing of this save is kept: the transaction was rolled back.
    plat::ShowMessage(errore + QString::fromUtf8(e.what()));
    return;
  }
  // Work pending when the save began left only a savepoint above: the save
  // is the user's confirmation, so the whole transaction is committed.
  if (!plat::Guard([&] { if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit(); },
             "Errore nell'Inserimento Trattamenti Programmati 2:\r\n"))
    return;
  const QString table = fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG";
  // A further save from this window compares with what it wrote.
  if (modifica) letto_ = edited::Stored(table, IDTratta.toInt());
  // The stock adds back what the row holds now, not what it held when opened.
  if (modifica && fatto) qtaFitoInizialeModifica = piano.fatti.back().qtaTot.value_or(0);
  // The sheets the app fetches, for the group just saved.
  if (!fatto && ui->rbCloud->isChecked())
    caricaDosaggiTP(valori.data, valori.modello, valori.areaMostrata, dataOrigTP, idOrigTipoTaratta);
  const QString riga = p->descrizione + " - " + dtos(valori.data) + " -  " + valori.nomeAzienda;
  if (!modifica) {
    plat::ShowMessage("INSERITO " + p->descrizione + "\r\n" + "INSERIMENTO CONCLUSO");
    ui->lbUltimaAzione->setText("ULTIMO INS: " + riga);
    IDTratta = "-1";
  } else {
    plat::ShowMessage("MODIFICATO " + p->descrizione + "\r\n" + "MODIFICA CONCLUSA");
    ui->lbUltimaAzione->setText("ULTIMA MOD: " + riga);
  }
  FiltraGiaInseriti();
  getQtaProdDisponibile();
  calcola();
}

bool TfrmTrattamentiProgram::CancelQuery() {
  // Nothing chosen by hand: nothing to lose.
  if (!toccato_) return true;
  const QString t = ui->lbUltimaAzione->text();
  if (t != kUltimoInserimento && t != kModificaNonEffettuata) return true;
  return plat::MessageDlg(QString::fromUtf8("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"),
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}

void RegisterTrattamentiProgram() {
  SetModuleFactory("TfrmTrattamentiProgram",
                   [](QWidget* owner) -> QDialog* { return new TfrmTrattamentiProgram(owner); });
}
