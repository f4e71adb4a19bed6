#include "TrattamentiLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <optional>

#include "Contrast.h"
#include "Marks.h"
#include "PlotPicker.h"
#include "Storage.h"
#include "TrattamentiRules.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

namespace tlayout {

namespace {

// The style in use, with every tick box and choice circle framed so that an
// unticked one shows on any background: the dark styles draw its edge nearly
// in the colour around it.
class CaselleVisibiliStile : public QProxyStyle {
 public:
  explicit CaselleVisibiliStile(QObject* owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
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

constexpr int kAltezzaFoto = 48;
const QSize kFoto(2 * kAltezzaFoto, kAltezzaFoto);

void Riserva(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

}  // namespace

void CaselleVisibili(QWidget* finestra) {
  auto* caselle = new CaselleVisibiliStile(finestra);
  for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) b->setStyle(caselle);
  for (plat::CheckListBox* l : finestra->findChildren<plat::CheckListBox*>()) l->setStyle(caselle);
}

void Fissa(Ui::TfrmTrattamentiProgram* ui, QWidget* finestra) {
  QStyle* stile = finestra->style();
  // A combo is as wide as its column whatever its items: a minimum of its own,
  // set before it is styled, keeps a long item from widening the column.
  QStyleOptionComboBox opt;
  opt.initFrom(ui->cbProdotto);
  const QFontMetrics fc = ui->cbProdotto->fontMetrics();
  const int combo = stile
                        ->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                           QSize(12 * fc.horizontalAdvance(QLatin1Char('X')), fc.height()), ui->cbProdotto)
                        .width();
  for (QComboBox* cb : ui->wForm->findChildren<QComboBox*>()) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(12);
    cb->setMinimumWidth(combo);
  }
  finestra->ensurePolished();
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
           ui->picker->bufferBox(), ui->gbInfoFito, ui->gbGiaInseriti, ui->gbControlli, ui->gbReport, ui->lbBio, ui->lbSqnpi,
           ui->imgPDF, ui->lbBioAzi, ui->lbSqnpiAzi, ui->btMaxCaricabile, ui->imgAlert, ui->imgOK, ui->lbOK, ui->imgMag,
           ui->lbSuperficieMQ, ui->lbFilariML, ui->lbNomeAPP, ui->lbCodRaggruppamento, ui->btControlla, ui->lbProdotto,
           ui->btCercaProd, ui->cbProdottiDaTerzista, ui->gbFiltro})
    Riserva(w);
  // Texts that follow the choices keep to the width of their column.
  for (QLabel* l : std::initializer_list<QLabel*>{ui->lbSuperficieMQ, ui->lbFilariML, ui->lbNomeAPP, ui->lbCodRaggruppamento, ui->lbMese,
                    ui->lbProdottiTrovati, ui->lbProdottiTrovati2, ui->lbMagFito, ui->lbMagFito2, ui->picker->countLabel(),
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
  const int margine = stile->pixelMetric(QStyle::PM_LayoutLeftMargin);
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
  for (plat::CheckListBox* l : {ui->picker->estateList(), ui->picker->plotList(), ui->clbOperatori, ui->clbControlli})
    l->setMinimumHeight(3 * l->fontMetrics().height() + 2 * l->frameWidth());
  ui->mmR->setMinimumHeight(3 * ui->mmR->fontMetrics().height());
  ui->dbgGiaInseriti->setMinimumHeight(4 * ui->dbgGiaInseriti->fontMetrics().height());
}

void SenzaEsecuzione(Ui::TfrmTrattamentiProgram* ui) {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->gbPoderi, ui->gbAzCheEsegue, ui->gbOperatori, ui->gbMagazzino}) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(false);
    w->setSizePolicy(p);
    w->hide();
  }
  ui->col0->addStretch(1);
  ui->col1->addStretch(1);
}

// Nothing moves as the missing lines go.
void RigheMancanti(Ui::TfrmTrattamentiProgram* ui, bool programmato) {
  const int righe = programmato ? 5 : 10;
  ui->lbMancanti->setMinimumHeight(righe * ui->lbMancanti->fontMetrics().lineSpacing());
}

// Qt keeps what it measured of a hidden box before its contents were styled
// and filled.
void Rimisura(QWidget* finestra) {
  for (QLayout* l : finestra->findChildren<QLayout*>()) l->invalidate();
  for (QWidget* w : finestra->findChildren<QWidget*>()) w->updateGeometry();
  finestra->layout()->activate();
}

// Shown, the window is fitted to the screen's free area and centred as every
// window is.
void DimensioneNaturale(Ui::TfrmTrattamentiProgram* ui, QWidget* finestra) {
  const QMargins m = finestra->layout()->contentsMargins();
  const int spazio = finestra->layout()->spacing();
  const QSize form = ui->wForm->minimumSizeHint();
  const int barra = ui->saForm->verticalScrollBar()->sizeHint().width();
  const int righe = 6 * finestra->fontMetrics().height();
  finestra->resize(m.left() + form.width() + barra + spazio + ui->wAzioni->width() + m.right(),
         m.top() + std::max(form.height(), ui->wAzioni->minimumSizeHint().height()) + righe + m.bottom());
}

// Stored pictures come in any size; the editor keeps a thumbnail's place for them.
void RiduciFoto(QLabel* l) {
  const QPixmap p = l->pixmap();
  if (!p.isNull() && (p.height() > kFoto.height() || p.width() > kFoto.width()))
    l->setPixmap(p.scaled(kFoto, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Marchi(QLabel* bio, QLabel* sqnpi) {
  bio->setPixmap(QPixmap::fromImage(marks::Bio()).scaledToHeight(24, Qt::SmoothTransformation));
  bio->setToolTip("BIO");
  sqnpi->setPixmap(QPixmap::fromImage(marks::Sqnpi()).scaledToHeight(24, Qt::SmoothTransformation));
  sqnpi->setToolTip("SQNPI");
}

QString FotoProgramma(const QString& file) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + file);
}

void Foto(QLabel* l, const QString& file) {
  l->setProperty("image", file);
  l->setPixmap(file.isEmpty() ? QPixmap() : QPixmap(file));
}

}  // namespace tlayout
