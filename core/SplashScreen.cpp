#include "SplashScreen.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplashScreen* frmSplashScreen = nullptr;

TfrmSplashScreen::TfrmSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmSplashScreen");
  auto* lay = new QVBoxLayout(this);
  auto* title = new QLabel("SOLVARTA", this);
  title->setObjectName("lbTitolo");
  title->setAlignment(Qt::AlignCenter);
  QFont f = title->font();
  f.setPointSize(f.pointSize() * 2);
  f.setBold(true);
  title->setFont(f);
  lbprogress = new QLabel(this);
  lbprogress->setObjectName("lbprogress");
  lbprogress->setAlignment(Qt::AlignCenter);
  lbprogress->setWordWrap(true);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  // Marquee: the bar runs on its own; the position is kept for the steps.
  ProgressBar->setRange(0, 0);
  ProgressBar->setTextVisible(false);
  lay->addStretch();
  lay->addWidget(title);
  lay->addWidget(lbprogress);
  lay->addWidget(ProgressBar);
  lay->addStretch();
  resize(480, 220);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

TfrmSplashScreen::~TfrmSplashScreen() {
  if (frmSplashScreen == this) frmSplashScreen = nullptr;
}

void TfrmSplashScreen::SetText(const QString& text) {
  lbprogress->setText(text);
  // A text that wraps needs its second line now: the event loop that would
  // lay it out is not running yet, or busy with the start.
  if (layout()) layout()->activate();
  repaint();
}

void TfrmSplashScreen::Step(const QString& text, int position) {
  SetText(text);
  this->position = position;
  ProgressBar->setValue(position);
  ProgressBar->repaint();
}

QStringList& SplashLog() {
  static QStringList log;
  return log;
}

void SplashStep(const QString& text, int position) {
  SplashLog() << text;
  if (frmSplashScreen) frmSplashScreen->Step(text, position);
}

void SplashText(const QString& text) {
  SplashLog() << text;
  if (frmSplashScreen) frmSplashScreen->SetText(text);
}
