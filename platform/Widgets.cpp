#include "Widgets.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ControlCaption.h"
#include "Messages.h"
#include "ScreenFit.h"
#include "TypedValue.h"

namespace plat {

// ---------------------------------------------------------------- date picker

// The earliest date stands for "no date" and shows as a blank.
static const QDate kBlank(1800, 1, 1);

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat("dd/MM/yyyy");
  setMinimumDate(kBlank);
  setSpecialValueText(" ");
  QDateEdit::setDate(QDate::currentDate());
  told_ = QDateEdit::date();
  // The popup sets the date before it closes; tell afterwards.
  connect(calendarWidget(), &QCalendarWidget::clicked, this, [this] { tell(); }, Qt::QueuedConnection);
  connect(calendarWidget(), &QCalendarWidget::activated, this, [this] { tell(); }, Qt::QueuedConnection);
  // A date typed and left is chosen as much as one picked in the calendar.
  connect(this, &QDateEdit::editingFinished, this, [this] {
    if (QDateEdit::date() != told_) tell();
  });
}

void DatePicker::tell() {
  told_ = QDateEdit::date();
  emit closeUp();
}

bool DatePicker::isBlank() const { return QDateEdit::date() == blankDate(); }

QString DatePicker::format() const { return isBlank() ? QString() : displayFormat(); }

void DatePicker::setFormat(const QString& format) {
  if (format.isEmpty() || format == "''") {
    QDateEdit::setDate(blankDate());
    told_ = QDateEdit::date();
    return;
  }
  setDisplayFormat(format);
  if (isBlank()) QDateEdit::setDate(QDate::currentDate());
  told_ = QDateEdit::date();
}

QDate DatePicker::date() const {
  if (impossible()) return typedOver_ == blankDate() ? QDate() : typedOver_;
  return isBlank() ? QDate() : QDateEdit::date();
}

void DatePicker::setDate(const QDate& d) {
  typing_ = false;
  QDateEdit::setDate(d.isValid() && d > kBlank ? d : blankDate());
  told_ = QDateEdit::date();
}

// Where a numeric format's digits stand ("dd/MM/yyyy": 0 1 3 4 6 7 8 9);
// none for a format with names or unpadded parts, which Qt's own typing keeps.
static QList<int> DigitPlaces(const QString& format) {
  static const QRegularExpression numeric("^(dd|MM|yyyy|[/.\\- ])+$");
  if (!numeric.match(format).hasMatch() || !format.contains("dd") || !format.contains("MM") ||
      !format.contains("yyyy"))
    return {};
  QList<int> r;
  for (int i = 0; i < format.size(); ++i)
    if (format[i] == 'd' || format[i] == 'M' || format[i] == 'y') r << i;
  return r;
}

void DatePicker::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && t.size() == 1 && !DigitPlaces(displayFormat()).isEmpty()) {
    if (t[0].isDigit()) return typeDigit(t[0]);
    if (t[0] == '/' || t[0] == '-' || t[0] == '.') return nextPart();
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) refuseImpossible();
  if (!t.isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) typing_ = false;
  QDateEdit::keyPressEvent(e);
}

// The digit takes the place at or after the cursor, the rest of the text as
// it stands: Qt's own typing would fit the day to the month shown meanwhile.
void DatePicker::typeDigit(QChar digit) {
  const QList<int> places = DigitPlaces(displayFormat());
  QLineEdit* edit = lineEdit();
  QString text = edit->text();
  if (!typing_) {
    typing_ = true;
    typedOver_ = QDateEdit::date();
  }
  // A blank field is typed over today.
  if (text.size() != displayFormat().size()) text = QDate::currentDate().toString(displayFormat());
  const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const auto at = std::find_if(places.begin(), places.end(), [&](int p) { return p >= from; });
  if (at == places.end()) return;
  text[*at] = digit;
  showTyped(text, at + 1 == places.end() ? text.size() : *(at + 1));
}

// The spin box is kept out of the text while it is typed (it would fit the
// day to the month); a whole date is taken at once.
void DatePicker::showTyped(const QString& text, int cursor) {
  QLineEdit* edit = lineEdit();
  {
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  const QDate d = QDate::fromString(text, displayFormat());
  if (d.isValid() && d >= minimumDate() && d <= maximumDate() && d != QDateEdit::date()) {
    QDateEdit::setDate(d);
    const QSignalBlocker quiet(edit);
    edit->setCursorPosition(cursor);
  }
}

// A separator ends the part being typed: one digit typed alone is the part's
// last ("1/" is the first of the month).
void DatePicker::nextPart() {
  const QList<int> places = DigitPlaces(displayFormat());
  QLineEdit* edit = lineEdit();
  QString text = edit->text();
  const int at = edit->cursorPosition();
  if (text.size() != displayFormat().size()) return;
  int next = at;
  while (next < text.size() && places.contains(next)) ++next;  // the end of this part
  const int start = [&] {
    int s = at;
    while (s > 0 && places.contains(s - 1)) --s;
    return s;
  }();
  if (typing_ && at - start == 1 && next - start == 2) {
    text[start + 1] = text[start];
    text[start] = '0';
  }
  while (next < text.size() && !places.contains(next)) ++next;
  showTyped(text, next);
}

// While a date is typed the text stands as typed: Qt's own check would fit
// the day to the month.
QValidator::State DatePicker::validate(QString& input, int& pos) const {
  if (input.size() != displayFormat().size() || DigitPlaces(displayFormat()).isEmpty())
    return QDateEdit::validate(input, pos);
  const QDate d = QDate::fromString(input, displayFormat());
  if (d.isValid() && d >= minimumDate() && d <= maximumDate()) return QValidator::Acceptable;
  return typing_ ? QValidator::Intermediate : QDateEdit::validate(input, pos);
}

// A whole numeric date is read as it reads: Qt's reading part by part takes
// 29/02 in a year without it and a click in the field made 28/02 of it.
QDateTime DatePicker::dateTimeFromText(const QString& text) const {
  if (!DigitPlaces(displayFormat()).isEmpty()) {
    const QDate d = QDate::fromString(text, displayFormat());
    // In the edit's own time spec: a local midnight is the day before in UTC
    // east of Greenwich (Rome), and the edit would take that day.
    if (d.isValid()) return QDateTime(d, QTime(0, 0), timeSpec());
  }
  return QDateEdit::dateTimeFromText(text);
}

void DatePicker::fixup(QString& input) const {
  if (!typing_ || DigitPlaces(displayFormat()).isEmpty()) QDateEdit::fixup(input);
}

bool DatePicker::impossible() const {
  if (!typing_ || DigitPlaces(displayFormat()).isEmpty()) return false;
  return !QDate::fromString(lineEdit()->text(), displayFormat()).isValid();
}

QString DatePicker::refusal() const {
  if (!impossible()) return {};
  return ReadTypedText(lineEdit()->text(), QMetaType::QDate, ColumnSpec()).refusal;
}

// Told once, as the field is left: the date typed over comes back, so
// nothing the calendar lacks is kept or fitted to a day the person did not type.
void DatePicker::refuseImpossible() {
  const QString why = refusal();
  typing_ = false;
  if (why.isEmpty()) return;
  const QDate kept = typedOver_;
  QDateEdit::setDate(kept);
  lineEdit()->setText(kept == blankDate() ? specialValueText() : kept.toString(displayFormat()));
  const QString caption = ControlCaption(this);
  MessageDlg((caption.isEmpty() ? QString("La data ") : "Il campo " + caption + " ") + why + ": " +
                 (kept == blankDate() ? QString("resta vuoto") : "resta il " + kept.toString("dd/MM/yyyy")) + ".",
             MsgType::Error, mbOK);
}

void DatePicker::focusOutEvent(QFocusEvent* e) {
  refuseImpossible();
  QDateEdit::focusOutEvent(e);
}

void DatePicker::mousePressEvent(QMouseEvent* e) {
  emit clicked();
  if (calendarPopup() && e->button() == Qt::LeftButton) {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QPoint at = e->position().toPoint();
    // Qt reads a press beside the calendar's arrow as its step-down button:
    // the date would lose a day to a click meant to type in it.
    if (style()->hitTestComplexControl(QStyle::CC_ComboBox, &opt, at, this) != QStyle::SC_ComboBoxArrow) {
      setFocus(Qt::MouseFocusReason);
      lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(lineEdit()->mapFrom(this, at)));
      e->accept();
      return;
    }
  }
  QDateEdit::mousePressEvent(e);
}

// ---------------------------------------------------------------- switch

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

QSize ToggleSwitch::sizeHint() const {
  const int h = fontMetrics().height() + 6;
  const int textW = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 8;
  return {h * 2 + 6 + textW, h + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = height() - 4;
  const QRectF track(2, 2, h * 2, h);
  const QPalette& pal = palette();
  const bool on = isChecked();
  // Off is a base-coloured track with a rim and the knob on the left, so that
  // it reads as "off" on any background, not as a missing control.
  QColor fill = on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
  QColor rim = on ? pal.color(QPalette::Highlight).darker(130) : pal.color(QPalette::Dark);
  if (!isEnabled()) {
    fill = fill.lighter(130);
    rim = rim.lighter(150);
  }
  p.setPen(QPen(rim, 1.5));
  p.setBrush(fill);
  p.drawRoundedRect(track, h / 2.0, h / 2.0);
  const qreal d = h - 6;
  const QRectF knob(on ? track.right() - d - 3 : track.left() + 3, track.top() + 3, d, d);
  // The off knob takes the text colour of the track's base: a Dark knob
  // vanishes into the dark themes' base.
  p.setPen(Qt::NoPen);
  p.setBrush(on ? pal.color(QPalette::Base) : pal.color(QPalette::Text));
  p.drawEllipse(knob);
  if (hasFocus()) {
    // The keyboard focus: a ring around the whole track.
    p.setPen(QPen(pal.color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), h / 2.0 + 1.5, h / 2.0 + 1.5);
  }
  if (!text().isEmpty()) {
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRectF(track.right() + 8, 0, width() - track.right() - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
  }
}

// ---------------------------------------------------------------- check list

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
  // Items added through the plain QListWidget calls get their tick too.
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    byCode_ = true;
    for (int i = first; i <= last; ++i) {
      QListWidgetItem* it = item(i);
      if (!it) continue;
      if (!(it->flags() & Qt::ItemIsUserCheckable)) it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      if (!it->data(Qt::CheckStateRole).isValid()) it->setCheckState(Qt::Unchecked);
    }
    byCode_ = false;
  });
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
    if (!byCode_) emit clickCheck(row(it));
  });
}

int CheckListBox::Add(const QString& text, Qt::CheckState state) {
  byCode_ = true;
  auto* it = new QListWidgetItem(text);
  it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
  it->setCheckState(state);
  addItem(it);
  byCode_ = false;
  return count() - 1;
}

QStringList CheckListBox::Items() const {
  QStringList r;
  for (int i = 0; i < count(); ++i) r << item(i)->text();
  return r;
}

QString CheckListBox::itemText(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->text() : QString();
}

bool CheckListBox::Checked(int index) const { return State(index) == Qt::Checked; }

void CheckListBox::setChecked(int index, bool on) { setState(index, on ? Qt::Checked : Qt::Unchecked); }

Qt::CheckState CheckListBox::State(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->checkState() : Qt::Unchecked;
}

void CheckListBox::setState(int index, Qt::CheckState state) {
  QListWidgetItem* it = item(index);
  if (!it || it->checkState() == state) return;
  byCode_ = true;
  it->setCheckState(state);
  byCode_ = false;
}

bool CheckListBox::ItemEnabled(int index) const {
  const QListWidgetItem* it = item(index);
  return it && (it->flags() & Qt::ItemIsEnabled);
}

void CheckListBox::setItemEnabled(int index, bool on) {
  QListWidgetItem* it = item(index);
  if (!it) return;
  byCode_ = true;
  it->setFlags(on ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
  byCode_ = false;
}

int CheckListBox::checkedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i)
    if (Checked(i)) ++n;
  return n;
}

// ---------------------------------------------------------------- spin buttons

SpinButton::SpinButton(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  // No layout: a layout would hand the buttons every pixel of the row and
  // stretch the arrows far past the edit they step.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  up_->setObjectName("btUp");
  down_->setObjectName("btDown");
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(up_, &QToolButton::clicked, this, &SpinButton::upClick);
  connect(down_, &QToolButton::clicked, this, &SpinButton::downClick);
}

QSize SpinButton::sizeHint() const {
  if (!hint_.isValid()) {
    QLineEdit probe;
    probe.setFont(font());
    hint_ = {up_->sizeHint().width(), probe.sizeHint().height()};
  }
  return hint_;
}

void SpinButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

void SpinButton::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    hint_ = {};
    updateGeometry();
  }
}

void SpinButton::clickUp() { up_->click(); }
void SpinButton::clickDown() { down_->click(); }

// ---------------------------------------------------------------- image

ImageBox::ImageBox(QWidget* parent) : QFrame(parent) { setMinimumSize(16, 16); }

bool ImageBox::loadFromFile(const QString& path) {
  QImageReader r(path);
  r.setAutoTransform(true);
  QImage img = r.read();
  setImage(img);
  return !img.isNull();
}

bool ImageBox::loadFromData(const QByteArray& data) {
  QImage img;
  img.loadFromData(data);
  setImage(img);
  return !img.isNull();
}

void ImageBox::setImage(const QImage& image) {
  image_ = image;
  update();
}

void ImageBox::clear() { setImage(QImage()); }

void ImageBox::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect area = contentsRect();
  QSize size = image_.size();
  if (stretch_ || size.width() > area.width() || size.height() > area.height())
    size.scale(area.size(), proportional_ ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
  QRect target(area.topLeft(), size);
  if (center_) target.moveCenter(area.center());
  p.drawImage(target, image_);
}

void ImageBox::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (rect().contains(e->position().toPoint())) emit clicked();
}

// ---------------------------------------------------------------- Enter as Tab

namespace {

class EnterAsTab : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* le = qobject_cast<QLineEdit*>(o);
    if (!le) return false;
    // A field that ends a form (a password) lets Enter press the default button.
    if (le->property(kEnterConfirms).toBool()) return false;
    QWidget* parent = le->parentWidget();
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return false;
    if (le->completer() && le->completer()->popup() && le->completer()->popup()->isVisible()) return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(le, &tab);
    return true;
  }
};

// Items wider than the bound let the combo shrink to it; Qt then sizes it by
// the bound alone, and the layout gives it whatever room the window has.
void BoundCombo(QComboBox* cb) {
  const QFontMetrics fm = cb->fontMetrics();
  int widest = 0;
  for (int i = 0; i < cb->count(); ++i) {
    int w = fm.horizontalAdvance(cb->itemText(i));
    if (!cb->itemIcon(i).isNull()) w += cb->iconSize().width() + 4;
    widest = std::max(widest, w);
  }
  const bool whole = cb->property(kComboWholeItems).toBool();
  const bool natural = cb->property(kComboNaturalWidth).toBool();
  const int x = fm.horizontalAdvance(QLatin1Char('X'));
  const int bound = (whole || natural ? kComboWholeChars : kComboShortChars) * x;
  const bool longItems = widest > bound;
  if (natural) {
    // Its natural width in letters, which Qt measures by an X: wider than the
    // widest item, never narrower. Kept once the list is in sight.
    if (!cb->property("plat_comboSeen").toBool()) {
      const int letters = (std::min(widest, bound) + x - 1) / x;
      cb->setMinimumContentsLength(std::max(letters, 1));
      if (cb->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QEvent restyle(QEvent::StyleChange);
        QCoreApplication::sendEvent(cb, &restyle);
      }
    }
    QAbstractItemView* v = cb->view();
    const int frame = 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) + 8;
    v->setMinimumWidth(widest > bound ? widest + frame : 0);
    return;
  }
  // The window's own minimum (a year's four digits) stands under the bound.
  if (!cb->property("plat_comboContents").isValid()) cb->setProperty("plat_comboContents", cb->minimumContentsLength());
  const int designed = cb->property("plat_comboContents").toInt();
  cb->setMinimumContentsLength(longItems ? std::max(kComboShortChars, designed) : designed);
  // Asking for the longest item would open the window past the screen.
  if (!cb->property("plat_comboPolicy").isValid()) cb->setProperty("plat_comboPolicy", int(cb->sizeAdjustPolicy()));
  const auto policy = longItems ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                 : QComboBox::SizeAdjustPolicy(cb->property("plat_comboPolicy").toInt());
  if (policy != cb->sizeAdjustPolicy()) {
    cb->setSizeAdjustPolicy(policy);
    // Qt keeps the minimum hint it measured under the former policy; a style
    // change is what makes it measure again.
    QEvent restyle(QEvent::StyleChange);
    QCoreApplication::sendEvent(cb, &restyle);
  }
  // Qt keeps the minimum it measured first: an explicit one stands over it
  // (a minimum of the window's own is left alone).
  const int own = cb->property("plat_comboMinimum").toInt();
  if (cb->minimumWidth() == own) {
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    opt.editable = cb->isEditable();
    // Short items are never cut: the shown one and the designed length stay
    // whole, and every item where the window asked for it.
    int text = designed * fm.horizontalAdvance(QLatin1Char('X'));
    if (longItems) {
      text = std::max(text, bound);
    } else if (whole) {
      text = std::max(text, widest);
    } else if (cb->currentIndex() >= 0) {
      int current = fm.horizontalAdvance(cb->currentText());
      if (!cb->itemIcon(cb->currentIndex()).isNull()) current += cb->iconSize().width() + 4;
      text = std::max(text, current);
    }
    int w = text > 0 ? cb->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, fm.height()), cb).width() : 0;
    w = std::max(w, cb->property("plat_comboDesigned").toInt());
    cb->setMinimumWidth(w);
    cb->setProperty("plat_comboMinimum", w);
  }
  // The list is a window of its own: wide enough for whole items whatever the combo's width.
  QAbstractItemView* v = cb->view();
  const int frame = 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) + 8;
  v->setMinimumWidth(widest > bound ? widest + frame : 0);
}

class ComboBound : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // In sight, a list keeps its width; hidden (its window closed, its tab
    // left), it may take the one of what it holds next.
    if (e->type() == QEvent::Paint || e->type() == QEvent::Hide) {
      if (auto* cb = qobject_cast<QComboBox*>(o); cb && cb->property(kComboNaturalWidth).toBool())
        cb->setProperty("plat_comboSeen", e->type() == QEvent::Paint);
      return false;
    }
    if (e->type() != QEvent::Polish) return false;
    auto* cb = qobject_cast<QComboBox*>(o);
    if (!cb || cb->property("plat_comboBound").toBool()) return false;
    cb->setProperty("plat_comboBound", true);
    QAbstractItemModel* m = cb->model();
    // Once after a fill, not once per item: a list may hold thousands.
    auto again = [cb] {
      if (cb->property("plat_comboDue").toBool()) return;
      cb->setProperty("plat_comboDue", true);
      QMetaObject::invokeMethod(cb, [cb] {
        cb->setProperty("plat_comboDue", false);
        BoundCombo(cb);
      }, Qt::QueuedConnection);
    };
    // A long item bounds the combo at once: a layout measuring it before the
    // queued pass would size the window by it.
    connect(m, &QAbstractItemModel::rowsInserted, cb, [cb, again](const QModelIndex& parent, int first, int last) {
      // A list filled as its window opens asks at once for its natural
      // width, which the window may be measured by before the queued pass.
      if (!parent.isValid() && cb->property(kComboNaturalWidth).toBool() && !cb->property("plat_comboSeen").toBool()) {
        const QFontMetrics fm = cb->fontMetrics();
        const int has = cb->minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X'));
        for (int i = first; i <= last; ++i)
          if (fm.horizontalAdvance(cb->itemText(i)) > has) {
            BoundCombo(cb);
            break;
          }
      } else if (!parent.isValid() && cb->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
        const QFontMetrics fm = cb->fontMetrics();
        const int bound = kComboShortChars * fm.horizontalAdvance(QLatin1Char('X'));
        for (int i = first; i <= last; ++i)
          if (fm.horizontalAdvance(cb->itemText(i)) > bound) {
            BoundCombo(cb);
            break;
          }
      }
      again();
    });
    connect(cb, &QComboBox::currentIndexChanged, cb, again);
    connect(m, &QAbstractItemModel::rowsRemoved, cb, again);
    connect(m, &QAbstractItemModel::modelReset, cb, again);
    connect(m, &QAbstractItemModel::dataChanged, cb, again);
    BoundCombo(cb);
    return false;
  }
};

}  // namespace

void KeepItemsWhole(const QList<QComboBox*>& combos) {
  for (QComboBox* cb : combos) {
    cb->setProperty(kComboWholeItems, true);
    // The window's own minimum stays under the items' width.
    cb->setProperty("plat_comboDesigned", cb->minimumWidth());
    cb->setProperty("plat_comboMinimum", cb->minimumWidth());
    if (cb->property("plat_comboBound").toBool()) BoundCombo(cb);
  }
}

void SizeByItems(const QList<QComboBox*>& combos) {
  for (QComboBox* cb : combos) {
    cb->setProperty(kComboNaturalWidth, true);
    if (cb->property("plat_comboBound").toBool()) BoundCombo(cb);
  }
}

void InstallComboBound(QApplication* app) {
  static const QString name = QStringLiteral("plat_ComboBound");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* f = new ComboBound(app);
  f->setObjectName(name);
  app->installEventFilter(f);
}

QPoint MenuPoint(const QWidget* control) { return control->mapToGlobal(QPoint(0, control->height())); }

void PopupAt(QMenu* menu, const QWidget* control) { menu->popup(MenuPoint(control)); }

void InstallEnterAsTab(QApplication* app) {
  static const QString name = QStringLiteral("plat_EnterAsTab");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* f = new EnterAsTab(app);
  f->setObjectName(name);
  app->installEventFilter(f);
}

}  // namespace plat
