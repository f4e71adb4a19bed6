#pragma once
// The content of the camera evaluation window: a station camera's pictures of
// six views browsed by day and hour, played as a time-lapse, renamed, beside
// the day's weather and the place's work of the last 60 days. The window
// class holds it as its only child and fills its public fields.
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "CVisivoRules.h"

class QLabel;
class QLineEdit;
class QShowEvent;

namespace plat {
class ImageBox;
}
namespace Ui {
class CVisivoValutazioneView;
}

class CVisivoValutazioneView : public QWidget {
  Q_OBJECT
 public:
  explicit CVisivoValutazioneView(QWidget* parent = nullptr);
  ~CVisivoValutazioneView() override;

  // Set by the opener before showing.
  QLabel* lbLuogoD;
  QLabel* lbAziD;
  QLineEdit* eTLCID;
  QLineEdit* eStazioneMeteo;
  QLineEdit* eCompName;
  QString idStazione;

  void FormShow();
  void updateImg();
  void updateMeteo();
  void loadWorkList();
  // The date picker closed on d.
  void dtpDataVistaCloseUp(const QDate& d);
  void sbGiorniChange(int position);
  void selectView(int view);
  void showOne();
  void showSix();
  // Asks the view's new name and stores it on the device.
  void renameView(int view);
  void play();
  void stop();
  void btInserisciNuovaClick();

  int viewsShown() const { return views_; }
  QString lastPictureName() const { return lastName_; }
  QString caption() const;
  // The storage keys the last time-lapse went through.
  QStringList timeLapseShown() const { return timeLapseShown_; }
  // The single picture's bounds that a double-click restores.
  QRect homeBounds() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Loads one view into the single picture (target 0) or its grid picture; true when shown.
  bool loadView(int view, bool single);
  QString pictureName(const QString& mode, int hour, int view) const;
  QString fetch(const QString& name);
  void setCaption(const QString& text);
  // The wheel on the single picture: 1.1 up, 0.9 down (not below 20 pixels a side).
  void zoomPicture(bool enlarge, const QPoint& at);

  std::unique_ptr<Ui::CVisivoValutazioneView> ui;
  bool shown_ = false;
  int views_ = 6;
  int view_ = 1;
  QString viewName_;
  QString lastName_;
  DayScroll scroll_;
  bool stop_ = false;
  int stepMs_ = 1500;
  QStringList timeLapseShown_;
  QRect home_;
  QPoint dragFrom_;
  QTimer tmrLabel;
};
