#pragma once
// General controls of the windows: a date picker that can be blank, a toggle
// switch, a check list with ticked, greyed and disabled items, spin buttons,
// an image control, and the Enter-as-Tab behaviour of edit boxes.
#include <QAbstractButton>
#include <QDateEdit>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QMetaMethod>

class QApplication;
class QComboBox;
class QMenu;
class QToolButton;

namespace plat {

// A date picker whose format may be empty: it then shows nothing and its
// date() is null. Setting a date, or a non-empty format, shows it again.
// closeUp() tells a date the person chose: picked in the calendar, or typed
// and left; a date set by code is not told.
// A numeric date is typed digit by digit over the shown one and taken as
// typed: no day is moved to fit the month on the way (29/02/2024 typed over
// 15/03/2025 stays 29/02). A day the calendar lacks (31/02/2025) is told,
// naming the field's caption, when the field is left, and the date typed over
// comes back; until then refusal() says why and date() is that date.
class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget* parent = nullptr);

  QString format() const;               // "" while blank
  void setFormat(const QString& format);  // "" or "''" blanks it
  bool isBlank() const;
  QDate date() const;            // null while blank
  void setDate(const QDate& d);  // a null date blanks it
  void clear() override { setDate(QDate()); }
  // Why the text typed is no date; empty when it is one (or nothing was typed).
  QString refusal() const;

 signals:
  void closeUp();  // the person chose a date (calendar, or typed and left)
  void clicked();  // pressed, before the calendar opens

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  QDateTime dateTimeFromText(const QString& text) const override;

 private:
  QDate blankDate() const { return minimumDate(); }
  void tell();
  void typeDigit(QChar digit);
  void nextPart();
  void showTyped(const QString& text, int cursor);
  bool impossible() const;
  void refuseImpossible();
  QDate told_;  // the date last set or told: leaving the field unchanged tells nothing
  bool typing_ = false;
  QDate typedOver_;  // the date shown when typing began
};

// An on / off switch; toggled() on every change, clicked() on the user's.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ToggleSwitch(QWidget* parent = nullptr);
  bool isOn() const { return isChecked(); }
  void setOn(bool on) { setChecked(on); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// Every item carries a tick: unchecked, checked or greyed (partially
// checked); a disabled item keeps its tick against the user's clicks but not
// against code. clickCheck(index) tells that the user changed a tick (index
// -1 when code fires it for the whole list).
class CheckListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CheckListBox(QWidget* parent = nullptr);

  int Add(const QString& text, Qt::CheckState state = Qt::Unchecked);
  QStringList Items() const;
  QString itemText(int index) const;
  bool Checked(int index) const;
  void setChecked(int index, bool on);
  Qt::CheckState State(int index) const;
  void setState(int index, Qt::CheckState state);
  bool ItemEnabled(int index) const;
  void setItemEnabled(int index, bool on);
  int checkedCount() const;

 signals:
  void clickCheck(int index);

 private:
  bool byCode_ = false;
};

// Two small arrow buttons, as tall as a one-line edit in the same font
// whatever room its layout offers.
class SpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit SpinButton(QWidget* parent = nullptr);
  void clickUp();
  void clickDown();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void upClick();
  void downClick();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
  mutable QSize hint_;
};

// A picture (PNG, JPEG and the other formats Qt reads), stretched or kept in
// proportion inside the control.
class ImageBox : public QFrame {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent = nullptr);
  // False, and the control empty, when the file is missing or not a picture.
  bool loadFromFile(const QString& path);
  bool loadFromData(const QByteArray& data);
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  bool isEmpty() const { return image_.isNull(); }
  // Something answers a click on it: an empty one is an invisible button.
  bool clickable() const { return isSignalConnected(QMetaMethod::fromSignal(&ImageBox::clicked)); }
  void clear();
  void setStretch(bool on) { stretch_ = on; update(); }
  void setProportional(bool on) { proportional_ = on; update(); }
  void setCenter(bool on) { center_ = on; update(); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage image_;
  bool stretch_ = true;
  bool proportional_ = true;
  bool center_ = true;
};

// Enter in a plain edit box (a line edit, not a combo's or a spin box's)
// moves the focus on as Tab does, in every window of the application.
// Installing it twice has no further effect.
void InstallEnterAsTab(QApplication* app);

// Where a menu opened by a control appears: under it, its left edges lined up
// (Qt moves the menu above or aside when the screen ends first).
QPoint MenuPoint(const QWidget* control);
void PopupAt(QMenu* menu, const QWidget* control);
// A line edit with this property set to true keeps Enter for its dialog's default button.
inline constexpr const char* kEnterConfirms = "plat_enterConfirms";

// Characters a combo box of long items keeps when its window narrows.
inline constexpr int kComboShortChars = 30;
// In every window of the application, a combo box whose longest item is
// wider than kComboShortChars keeps to that width (its text then elided), so
// that long names cannot push a window past the screen; its list opens wide
// enough for whole items. Installing it twice has no further effect.
void InstallComboBound(QApplication* app);
// Combo boxes whose items, up to kComboWholeChars, all show whole once chosen:
// the box is as wide as its widest item, whichever is chosen now.
inline constexpr int kComboWholeChars = 36;
inline constexpr const char* kComboWholeItems = "plat_comboWholeItems";
void KeepItemsWhole(const QList<QComboBox*>& combos);

}  // namespace plat
