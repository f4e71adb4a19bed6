#pragma once
// The splash window shown while the program connects its databases.
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

class TfrmSplashScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplashScreen(QWidget* parent = nullptr);
  ~TfrmSplashScreen() override;

  QLabel* lbprogress;
  QProgressBar* ProgressBar;

  int position = 0;  // the step's position; the marquee bar does not show it

  void Step(const QString& text, int position);
  void SetText(const QString& text);
};

extern TfrmSplashScreen* frmSplashScreen;

// One step of the start-up: the text and the bar position, repainted at once
// because the message loop is not running yet. Nothing when there is no splash.
void SplashStep(const QString& text, int position);
// A text without moving the bar (connection failures that the start-up survives).
void SplashText(const QString& text);
// Every text of this run's splash steps, in order, also when no splash is shown
// (only the last stays on screen, so this is how the earlier ones can be read).
QStringList& SplashLog();
