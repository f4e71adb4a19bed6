// The platform's other controls offscreen: check lists, date pickers,
// switches, bounded combos, elided labels and Enter as Tab.
#include <QFormLayout>
#include <QTest>
#include <QCalendarWidget>

#include "WidgetsFixture.h"

using namespace widgets_test;

namespace {

TEST(CheckList, TickedGreyedAndDisabledItems) {
  CheckListBox clb;
  clb.resize(200, 200);
  clb.show();
  clb.Add("0001-A");
  clb.Add("0002-B", Qt::PartiallyChecked);
  clb.addItem("0003-C");  // the plain call gets a tick too
  clb.setItemEnabled(2, false);
  QApplication::processEvents();
  QList<int> clicks;
  QObject::connect(&clb, &CheckListBox::clickCheck, [&](int i) { clicks << i; });

  auto clickTick = [&](int row) {
    QStyleOptionViewItem opt;
    opt.initFrom(&clb);
    opt.rect = clb.visualItemRect(clb.item(row));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect r = clb.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &clb);
    click(clb.viewport(), r.center());
  };
  clickTick(0);
  clickTick(1);
  clickTick(2);
  EXPECT_EQ(clb.State(0), Qt::Checked);
  EXPECT_EQ(clb.State(1), Qt::Checked);  // a greyed item ticks
  EXPECT_EQ(clb.State(2), Qt::Unchecked);  // a disabled one does not
  EXPECT_EQ(clicks, (QList<int>{0, 1}));

  clb.setChecked(2, true);  // code reaches a disabled item, silently
  EXPECT_TRUE(clb.Checked(2));
  EXPECT_EQ(clicks.size(), 2);
  EXPECT_EQ(clb.checkedCount(), 3);
  EXPECT_EQ(clb.Items(), (QStringList{"0001-A", "0002-B", "0003-C"}));
}

// A date typed and left is told as one picked in the calendar, once; a date
// set by code, or a field left as it was, tells nothing.
TEST(Controls, DatePickerTellsADateTypedAndLeft) {
  DatePicker dtp;
  dtp.setDate(QDate(2026, 12, 16));
  QList<QDate> told;
  QObject::connect(&dtp, &DatePicker::closeUp, [&] { told << dtp.date(); });
  auto leave = [&] {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&dtp, &out);
  };
  dtp.setDate(QDate(2025, 3, 1));
  leave();
  EXPECT_TRUE(told.isEmpty());
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&dtp, &in);
  for (const QChar c : QString("15062030")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&dtp, &key);
  }
  leave();
  leave();
  EXPECT_EQ(told, QList<QDate>{QDate(2030, 6, 15)});
}

// A date is taken as typed, digit by digit over the one shown: never fitted
// to the month shown meanwhile. One the calendar lacks is told by the field's
// caption as it is left, and the date typed over stays.
TEST(Controls, DatePickerTakesADateAsTypedOrTellsItIsNone) {
  struct Case {
    QDate shown;  // null: a blank field
    QString keys;
    QDate left;   // null: blank
    QString told;
  };
  const Case cases[] = {
      {QDate(2025, 3, 15), "29022024", QDate(2024, 2, 29), ""},
      {QDate(2025, 4, 15), "31122099", QDate(2099, 12, 31), ""},
      {QDate(2025, 3, 15), "1/3/2026", QDate(2026, 3, 1), ""},
      {QDate(), "05062026", QDate(2026, 6, 5), ""},
      {QDate(2025, 3, 15), "31022025", QDate(2025, 3, 15),
       "Il campo Data Consegna richiede una data del calendario, come 31/12/2026 (è stato scritto «31/02/2025»): "
       "resta il 15/03/2025."},
      {QDate(), "31042026", QDate(), "Il campo Data Consegna richiede una data del calendario"},
      {QDate(2024, 2, 29), "31022025", QDate(2024, 2, 29), "Il campo Data Consegna richiede una data del calendario"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    ScriptedMessages msgs;
    SetMessages(&msgs);
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* dtp = new DatePicker(&form);
    layout->addRow("Data Consegna:", dtp);
    dtp->setDate(c.shown);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dtp, &in);
    for (const QChar k : c.keys) {
      QKeyEvent key(QEvent::KeyPress, k.isDigit() ? Qt::Key_0 + k.digitValue() : Qt::Key_Slash, Qt::NoModifier, QString(k));
      QCoreApplication::sendEvent(dtp, &key);
    }
    // Before it is left (a save from a button that takes no focus): the
    // date typed over, and why the text is none.
    if (!c.told.isEmpty()) {
      EXPECT_EQ(dtp->date(), c.shown);
      EXPECT_FALSE(dtp->refusal().isEmpty());
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dtp, &out);
    EXPECT_EQ(dtp->date(), c.left);
    EXPECT_EQ(dtp->text().trimmed(), c.left.isValid() ? c.left.toString("dd/MM/yyyy") : QString());
    const QString shown = msgs.texts().join(" | ");
    if (c.told.isEmpty()) EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    else EXPECT_TRUE(shown.startsWith(c.told)) << shown.toStdString();
    SetMessages(nullptr);
  }
}

TEST(Controls, DatePickerBlankSwitchSpinAndImage) {
  DatePicker dtp;
  EXPECT_EQ(dtp.date(), QDate::currentDate());
  EXPECT_EQ(dtp.format(), "dd/MM/yyyy");
  dtp.setFormat("");
  EXPECT_TRUE(dtp.isBlank());
  EXPECT_FALSE(dtp.date().isValid());
  EXPECT_EQ(dtp.text().trimmed(), "");
  dtp.setDate(QDate(2026, 4, 30));
  EXPECT_FALSE(dtp.isBlank());
  EXPECT_EQ(dtp.text(), "30/04/2026");
  dtp.setDate(QDate());
  EXPECT_TRUE(dtp.isBlank());

  ToggleSwitch ts;
  int toggles = 0;
  QObject::connect(&ts, &ToggleSwitch::toggled, [&] { ++toggles; });
  ts.setOn(true);
  EXPECT_TRUE(ts.isOn());
  ts.click();
  EXPECT_FALSE(ts.isOn());
  EXPECT_EQ(toggles, 2);

  SpinButton spin;
  int ups = 0, downs = 0;
  QObject::connect(&spin, &SpinButton::upClick, [&] { ++ups; });
  QObject::connect(&spin, &SpinButton::downClick, [&] { ++downs; });
  spin.clickUp();
  spin.clickUp();
  spin.clickDown();
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(downs, 1);

  QTemporaryDir tmp;
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(tmp.filePath("a.png")));
  ASSERT_TRUE(img.save(tmp.filePath("b.jpg")));
  QFile bad(tmp.filePath("c.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<html>not a picture</html>");
  bad.close();
  ImageBox box;
  EXPECT_TRUE(box.loadFromFile(tmp.filePath("a.png")));
  EXPECT_EQ(box.image().size(), QSize(40, 30));
  EXPECT_TRUE(box.loadFromFile(tmp.filePath("b.jpg")));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_FALSE(box.loadFromFile(tmp.filePath("c.png")));
  EXPECT_TRUE(box.isEmpty());
  EXPECT_FALSE(box.loadFromFile(tmp.filePath("missing.png")));
}

const QString kLongName = "VIGNETI DI MONTALCINO E PODERE IL POGGIO DELLA TENUTA DI GREVE IN CHIANTI";

// A combo of long names keeps to a bounded width; one of short names shows
// them whole; either way its list opens wide enough for every item.
TEST(ComboBound, LongItemsAreBoundedShortOnesNotAndTheListShowsThemWhole) {
  InstallComboBound(qApp);
  InstallComboBound(qApp);  // once is enough
  struct Case {
    const char* what;
    QStringList items;
    bool filledBeforeShow;
    bool measuredBeforeBound;  // polished empty, filled, then sized by its layout
    bool shrinks;
  };
  const Case cases[] = {
      {"long names filled by the window's query", {"TUTTI", kLongName}, false, false, true},
      {"long names there from the start", {kLongName, "TUTTI"}, true, false, true},
      {"long names measured before they are bounded", {kLongName, "TUTTI"}, true, true, true},
      {"short names", {"2026", "2025"}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    auto* cb = new QComboBox(&w);
    lay->addWidget(cb);
    if (c.measuredBeforeBound) cb->ensurePolished();
    if (c.filledBeforeShow) cb->addItems(c.items);
    if (c.measuredBeforeBound) lay->activate();
    w.show();
    QApplication::processEvents();
    if (!c.filledBeforeShow) cb->addItems(c.items);
    int widest = 0;
    for (const QString& t : c.items) widest = std::max(widest, cb->fontMetrics().horizontalAdvance(t));
    QApplication::processEvents();
    EXPECT_EQ(w.sizeHint().width() < widest, c.shrinks) << w.sizeHint().width() << " " << widest;
    EXPECT_EQ(w.minimumSizeHint().width() < widest, c.shrinks) << w.minimumSizeHint().width() << " " << widest;
    w.resize(w.minimumSizeHint());
    cb->showPopup();
    QApplication::processEvents();
    EXPECT_GE(cb->view()->viewport()->width(), widest);
    cb->hidePopup();
  }
}

// However its window is squeezed, a combo of short items shows the chosen
// one whole and keeps the length its window gave it.
TEST(ComboBound, ShortItemsStayWholeAtTheWindowsMinimum) {
  InstallComboBound(qApp);
  struct Case {
    const char* what;
    int designed;  // the window's own minimum contents length
    QStringList items;
    bool filledAfterShow;  // measured empty first
    QString chosen;        // chosen after the window is shown
    bool allWhole = false;  // every item kept whole, not only the chosen one
  };
  const Case cases[] = {
      {"years with room for four digits", 4, {"2025", "2026"}, false, "2026"},
      {"short names filled after the window opened", 0, {"TUTTI", "PODERE IL POGGIO"}, true, "PODERE IL POGGIO"},
      {"a longer name chosen later", 0, {"SI", "PODERE IL POGGIO"}, false, "PODERE IL POGGIO"},
      {"every item kept whole, filled after the window opened, the short one chosen", 0,
       {"TUTTI", "0001-STAZIONE METEO POGGIO"}, true, "TUTTI", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    auto* cb = new QComboBox(&w);
    cb->setMinimumContentsLength(c.designed);
    if (c.allWhole) KeepItemsWhole({cb});
    lay->addWidget(cb);
    auto* wide = new QLineEdit(&w);
    wide->setMinimumWidth(50);
    lay->addWidget(wide, 1);
    if (!c.filledAfterShow) cb->addItems(c.items);
    w.show();
    QApplication::processEvents();
    if (c.filledAfterShow) cb->addItems(c.items);
    cb->setCurrentText(c.chosen);
    QApplication::processEvents();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
    EXPECT_EQ(cb->currentText(), c.chosen);
    EXPECT_GE(field.width(), cb->fontMetrics().horizontalAdvance(c.allWhole ? c.items.last() : c.chosen)) << cb->width();
    EXPECT_GE(field.width(), c.designed * cb->fontMetrics().horizontalAdvance(QLatin1Char('X'))) << cb->width();
  }
}

// A value label asks for its whole text; squeezed, it elides it and its
// tooltip gives the whole; text() is always the whole text.
TEST(ElidedLabel, AValueElidedOnlyWhenSqueezedWithTheWholeTextInItsTooltip) {
  struct Case {
    const char* what;
    QString text;
    bool squeezed;
    bool elided;
  };
  const Case cases[] = {
      {"long name, room for it", kLongName, false, false},
      {"long name, window at its minimum", kLongName, true, true},
      {"short name, window at its minimum", "PODERE IL POGGIO", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    lay->addWidget(new QLabel("Prodotto", &w));
    auto* v = new ElidedLabel(&w);
    v->setText(c.text);
    lay->addWidget(v);
    w.show();
    w.resize(c.squeezed ? w.minimumSizeHint() : w.sizeHint());
    QApplication::processEvents();
    EXPECT_EQ(v->isElided(), c.elided);
    EXPECT_EQ(v->width() < v->fontMetrics().horizontalAdvance(c.text), c.elided) << v->width();
    EXPECT_EQ(v->text(), c.text);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), v->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(v, &tip);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.elided ? c.text : QString());
    QToolTip::hideText();
  }
}

TEST(EnterAsTab, EnterInAnEditMovesOnMemoKeepsIt) {
  InstallEnterAsTab(qApp);
  InstallEnterAsTab(qApp);  // once is enough
  QWidget w;
  auto* lay = new QVBoxLayout(&w);
  auto* e1 = new QLineEdit(&w);
  auto* e2 = new DbEdit(&w);
  auto* e3 = new QLineEdit(&w);
  auto* memo = new QPlainTextEdit(&w);
  for (QWidget* c : {static_cast<QWidget*>(e1), static_cast<QWidget*>(e2), static_cast<QWidget*>(e3),
                     static_cast<QWidget*>(memo)})
    lay->addWidget(c);
  w.show();
  QApplication::setActiveWindow(&w);
  e1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), e1);

  pressKey(e1, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), e2);
  pressKey(e2, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), e3);

  memo->setFocus();
  QApplication::processEvents();
  pressKey(memo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  EXPECT_EQ(memo->toPlainText(), "\n");
}

TEST(Controls, SwitchShowsItsOffStateAndTheKeyboardFocus) {
  QWidget window;
  auto* lay = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* ts = new ToggleSwitch(&window);
  lay->addWidget(before);
  lay->addWidget(ts);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(ts->focusPolicy() & Qt::TabFocus);

  const QColor background = ts->palette().color(QPalette::Window);
  auto shot = [&] { return ts->grab().toImage(); };
  // Pixels clearly darker than the window: an "off" switch must not vanish into it.
  auto darkPixels = [&](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (QColor(img.pixel(x, y)).lightness() < background.lightness() - 60) ++n;
    return n;
  };
  ts->setOn(false);
  const QImage off = shot();
  ts->setOn(true);
  const QImage on = shot();
  EXPECT_NE(off, on);
  EXPECT_GT(darkPixels(off), 20);

  before->setFocus();
  QApplication::processEvents();
  const QImage unfocused = shot();
  // Tab reaches the switch, and the switch shows it has the focus.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(before, &tab);
  QApplication::processEvents();
  ASSERT_TRUE(ts->hasFocus());
  EXPECT_NE(shot(), unfocused);
  // Space switches it as a click does.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(ts, &space);
  QApplication::sendEvent(ts, &spaceUp);
  EXPECT_FALSE(ts->isOn());
}

// An off switch on a dark theme drew a dark knob on a dark track: a bare
// oval that reads as a missing control. In every style the knob must stand out.
TEST(Controls, OffSwitchShowsItsKnobInEveryStyle) {
  for (const QString& style : VisualStyleNames()) {
    SCOPED_TRACE(style.toStdString());
    ToggleSwitch ts;
    ts.setPalette(VisualStylePalette(style));
    ts.resize(ts.sizeHint());
    ts.setOn(false);
    const QImage img = ts.grab().toImage();
    const QColor track = ts.palette().color(QPalette::Base);
    int knob = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < std::min(img.width(), img.height() * 2); ++x)
        if (plat::ContrastRatio(QColor(img.pixel(x, y)), track) >= 3.0) ++knob;
    const int d = ts.height() - 10;
    EXPECT_GT(knob, d * d / 2);
  }
}

}  // namespace

// A click in the field, where a person clicks to type, leaves its date as it
// is (Qt stepped it a day down); the arrow still opens the calendar.
TEST(Controls, DatePickerClickedKeepsItsDateAndItsArrowOpensTheCalendar) {
  QWidget form;
  auto* layout = new QFormLayout(&form);
  auto* dtp = new DatePicker(&form);
  layout->addRow("Data:", dtp);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (const QDate d : {QDate(2024, 2, 29), QDate(2025, 3, 15)}) {
    dtp->setDate(d);
    for (const int x : {1, 4, dtp->width() / 3}) {
      QTest::mouseClick(dtp, Qt::LeftButton, {}, QPoint(x, dtp->height() / 2));
      EXPECT_EQ(dtp->date(), d) << x;
    }
  }
  QStyleOptionComboBox opt;
  opt.initFrom(dtp);
  opt.editable = true;
  opt.subControls = QStyle::SC_All;
  const QRect arrow = dtp->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, dtp);
  QTest::mouseClick(dtp, Qt::LeftButton, {}, arrow.center());
  EXPECT_TRUE(dtp->calendarWidget()->isVisible());
  dtp->calendarWidget()->window()->close();
}
