/*
 * Shows the quantities of a treatment and signals what a person changes, computing almost nothing
 * itself. A bar moved by hand emits barreMosse, and the resulting figures come back through
 * mostra. mostraDigitata and mostraMassimo go the other way: there a quantity sets the product
 * bar, moved through barre, which silences the signal so that no new computation starts.
 */
#include "TrattQuantita.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "CFPText.h"
#include "Contrast.h"
#include "TrattamentiLayout.h"
#include "ui_TrattamentiProgram.h"

TrattQuantita::TrattQuantita(Ui::TfrmTrattamentiProgram* ui, QObject* parent) : QObject(parent), ui(ui) {
  for (QLineEdit* e : {ui->ePercFito, ui->ePercAcqua, ui->ePercVelo, ui->eMaxQtaFito, ui->eFitoQtaHA, ui->eUM,
                       ui->eQtaMag, ui->eDelta})
    e->setReadOnly(true);
  for (QScrollBar* s : {ui->sbFitoQta, ui->sbLtAcquaHA, ui->sbVelocita}) {
    s->setRange(kBarraMin, kBarraMax);
    // Set before the connection below, so building the form emits nothing.
    s->setValue(kBarraMax);
    connect(s, &QScrollBar::valueChanged, this, [this] {
      if (!muove_) emit barreMosse();
    });
  }
  const QList<std::pair<QRadioButton*, int>> vite = {
      {ui->rbVite20, 20}, {ui->rbVite40, 40}, {ui->rbVite60, 60}, {ui->rbVite80, 80}, {ui->rbVite100, 100}};
  for (const auto& [rb, perc] : vite)
    connect(rb, &QRadioButton::clicked, this, [this, perc] { emit stadioScelto(perc); });
  // A decimal point typed is the decimal comma.
  connect(ui->eFitoQtaTOT, &QLineEdit::textEdited, this, [ui](const QString& t) {
    // textEdited comes only from typing, so setText does not call this again. It does send the
    // cursor to the end, hence the position saved: one character replaces one, so "12.5" becomes
    // "12,5" with the cursor where it was.
    if (t.contains('.')) {
      const int pos = ui->eFitoQtaTOT->cursorPosition();
      ui->eFitoQtaTOT->setText(QString(t).replace('.', ','));
      ui->eFitoQtaTOT->setCursorPosition(pos);
    }
  });
}

void TrattQuantita::barre(int prod, int acqua, int velo) {
  // The former value is put back rather than false, so that a call made while the bars are already
  // silenced does not end the silence early.
  const bool era = muove_;
  muove_ = true;
  ui->sbFitoQta->setValue(ValoreBarra(prod));
  ui->sbLtAcquaHA->setValue(ValoreBarra(acqua));
  ui->sbVelocita->setValue(ValoreBarra(velo));
  muove_ = era;
}

// A percentage other than these five leaves the choice as it is. setChecked emits no clicked, so
// stadioScelto is not sent.
void TrattQuantita::stadio(int perc) {
  for (auto [rb, p] : {std::pair{ui->rbVite20, 20}, {ui->rbVite40, 40}, {ui->rbVite60, 60}, {ui->rbVite80, 80},
                       {ui->rbVite100, 100}})
    if (p == perc) rb->setChecked(true);
}

void TrattQuantita::notaVegetazione(const QDate& d) {
  ui->lbVegeData->setText(QString("Proposta dalla data (%1): %2 %").arg(getMeseNome(d.month())).arg(VegePercOfDate(d)));
}

void TrattQuantita::mostra(const CalcoloOut& o, double perc, bool conMagazzino) {
  // The bar's whole percentage, or the one with decimals a quantity gave.
  ui->ePercFito->setText(perc == std::round(perc) ? QString::number(std::lround(perc)) : ftos(perc));
  ui->eQtaMag->setText(o.stockText);
  ui->eDelta->setText(o.deltaText);
  // Without stock the two texts are still written, but colours, picture and button stay as they
  // were.
  if (conMagazzino) {
    coloraMagazzino(o.stockVerde, o.deltaOk);
    tlayout::Foto(ui->imgMag, tlayout::FotoProgramma(o.deltaOk ? "Ok.png" : "Ko.png"));
    ui->btMaxCaricabile->setVisible(o.maxCaricabile);
  }
  ui->eFitoQtaTOT->setText(o.totText);
  ui->eFitoQtaHA->setText(o.haText);
  ui->lbCostoTOT->setText(ftos(o.costo));
  // Water and speed are read from the bars, which must already stand where the computation took
  // them.
  ui->ePercAcqua->setText(QString::number(ui->sbLtAcquaHA->value()));
  ui->ePercVelo->setText(QString::number(ui->sbVelocita->value()));
}

void TrattQuantita::svuota() {
  for (QLineEdit* e : {ui->eFitoQtaTOT, ui->eFitoQtaHA, ui->ePercFito, ui->ePercAcqua, ui->ePercVelo}) e->clear();
}

// The total is not rewritten, since the person is typing in that field.
void TrattQuantita::mostraDigitata(const QtaDigitataOut& o) {
  ui->eFitoQtaHA->setText(o.haText);
  ui->ePercFito->setText(o.percText);
  // Moved in silence: barreMosse would ask for a computation from the bar's whole steps and
  // replace the total typed.
  barre(o.bar, ui->sbLtAcquaHA->value(), ui->sbVelocita->value());
  ui->lbCostoTOT->setText(ftos(o.costo));
  ui->eDelta->setText(Fmt2(o.delta));
  tlayout::Foto(ui->imgMag, tlayout::FotoProgramma(o.deltaOk ? "Ok.png" : "Ko.png"));
}

void TrattQuantita::mostraMassimo(const MaxCaricabileOut& o, double areaMq) {
  ui->eDelta->setText(o.deltaText);
  barre(o.bar, ui->sbLtAcquaHA->value(), ui->sbVelocita->value());
  ui->ePercFito->setText(o.percText);
  ui->eFitoQtaTOT->setText(o.totText);
  // Square metres to hectares: 50 on 25000 gives 50 / 2.5 = 20 per hectare. An area of 0 gives 0
  // instead of a division by zero.
  ui->eFitoQtaHA->setText(ftos(areaMq > 0 ? o.qta / (areaMq / 10000.0) : 0));
  ui->lbCostoTOT->setText(ftos(o.costo));
  tlayout::Foto(ui->imgMag, tlayout::FotoProgramma("Ok.png"));
  ui->btMaxCaricabile->hide();
  coloraMagazzino(true, true);
}

void TrattQuantita::coloraMagazzino(bool stockVerde, bool deltaVerde) {
  // Made light enough to read on the field.
  for (auto [e, verde] : {std::pair{ui->eQtaMag, stockVerde}, {ui->eDelta, deltaVerde}}) {
    // Starts from the field's own palette, so only the text colour changes and the contrast is
    // measured on its real background.
    QPalette p = e->palette();
    p.setColor(QPalette::Text, plat::LegibleOn(verde ? QColor(0, 128, 0) : QColor(255, 0, 0), p.color(QPalette::Base), 4.5));
    e->setPalette(p);
  }
}
