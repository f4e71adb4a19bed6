// The screen check on small windows, each made with one fault (or its
// harmless twin): what it reports, on which control, and what it lets pass.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QSpinBox>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QDir>
#include <QImage>
#include <functional>

#include "ElidedLabel.h"
#include "LegibleItems.h"
#include "ScreenCheck.h"
#include "ScreenFit.h"
#include "Styles.h"

namespace {

// Paints the cell's background and nothing of its text.
class BlankDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The index is ignored, so the model still holds "VALORE 0" while the pixels show an empty cell.
  // That difference between what the model has and what is painted is what the check must notice.
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex&) const override {
    p->fillRect(o.rect, o.palette.base());
  }
};

// Builds a grid of two rows in which each cell of row r reads "VALORE r", so a fault on the first
// row quotes "VALORE 0". The number of titles times columnWidth, against the fixed width of 600,
// decides whether the grid has room to spare: two columns of 50 leave about 500 free, while
// fourteen of 45 ask for 630. The view is returned so that a case can change its header, delegate
// or position.
QTableView* Table(QWidget* w, const QStringList& titles, int columnWidth) {
  auto* v = new QTableView(w);
  v->setObjectName("dbgProva");
  auto* m = new QStandardItemModel(2, int(titles.size()), v);
  m->setHorizontalHeaderLabels(titles);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < titles.size(); ++c) m->setItem(r, c, new QStandardItem(QString("VALORE %1").arg(r)));
  v->setModel(m);
  v->setGeometry(0, 0, 600, 200);
  // Widths can be set only once the model is attached, because before that the header has no
  // columns to resize.
  for (int c = 0; c < titles.size(); ++c) v->setColumnWidth(c, columnWidth);
  return v;
}

// Draws two lines, each from (0, 10) to (5, peak), on a value axis that runs from 0 to 100. The
// first peak is 80 and always fits; the second is the caller's, so 130 leaves the axis and 60
// stays within it. The label colour matters only to the case about legibility.
QChartView* Chart(QWidget* w, bool legend, double secondSeriesPeak, const QColor& labels = Qt::black) {
  auto* view = new QChartView(w);
  view->setObjectName("dbcProva");
  view->setGeometry(0, 0, 500, 300);
  QChart* c = view->chart();
  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  x->setRange(0, 10);
  y->setRange(0, 100);
  y->setLabelsColor(labels);
  x->setLabelsColor(labels);
  c->addAxis(x, Qt::AlignBottom);
  c->addAxis(y, Qt::AlignLeft);
  for (double peak : {80.0, secondSeriesPeak}) {
    auto* s = new QLineSeries;
    // The peak becomes part of the name, so 130.0 gives "picco 130", the text that the expected
    // reason quotes.
    s->setName(QString("picco %1").arg(peak));
    s->append(0, 10);
    s->append(5, peak);
    c->addSeries(s);
    // A series can be attached to an axis only when both already belong to the chart, hence the
    // axes added before the loop and addSeries before these two calls.
    s->attachAxis(x);
    s->attachAxis(y);
  }
  c->legend()->setVisible(legend);
  return view;
}

// A donut whose thin slice has no label; the legend shows only the entries
// of the slices without a label, or none at all.
QChartView* Donut(QWidget* w, bool thinInLegend) {
  auto* view = new QChartView(w);
  view->setObjectName("dbcTorta");
  view->setGeometry(0, 0, 400, 300);
  auto* pie = new QPieSeries;
  pie->append("COSTI", 90);
  pie->append("RICAVI", 9);
  pie->append("DELTA", 1);
  view->chart()->addSeries(pie);
  // Of the values 90, 9 and 1 only the last is not above 5, so COSTI and RICAVI carry labels and
  // DELTA does not.
  for (QPieSlice* sl : pie->slices()) sl->setLabelVisible(sl->value() > 5);
  // The legend creates its markers when the series joins the chart, so they are asked for after
  // addSeries. There is one per slice in slice order, which makes index 2 the thin DELTA slice.
  const QList<QLegendMarker*> markers = view->chart()->legend()->markers(pie);
  for (int i = 0; i < markers.size(); ++i) markers[i]->setVisible(thinInLegend && i == 2);
  return view;
}

// A list box showing the name "0001-STAZIONE METEO POGGIO" closed, with
// room for all of it but its last four letters.
void StationCombo(QWidget* w) {
  auto* c = new QComboBox(w);
  c->setObjectName("cbStazione");
  const QString name = "0001-STAZIONE METEO POGGIO";
  c->addItem(name);
  const QFontMetrics fm = c->fontMetrics();
  // The width of "GGIO" is taken as the whole name's advance less that of "0001-STAZIONE METEO
  // PO", in the box's own font, so the same letters are lost whatever font the machine has.
  const int lacking = fm.horizontalAdvance(name) - fm.horizontalAdvance(name.left(name.size() - 4));
  // The size hint counts the frame and the arrow as well as the longest entry, so it must be read
  // after addItem. Taking the missing width from it shortens the room for the text and nothing
  // else.
  c->setGeometry(10, 10, c->sizeHint().width() - lacking, 26);
}

// One row of a table of cases. build receives an empty window that has its size but is not shown
// yet, and adds the controls to it. widget is compared exactly with the name in the report, which
// is the class name, such as "QComboBox", for a control that was given no object name.
struct Case {
  const char* what;
  std::function<void(QWidget*)> build;
  const char* widget;  // the control reported
  const char* reason;  // the start of its reason; empty: nothing reported
};

// Each row gets a window of its own, and only the reports on the row's control are looked at. A
// row that expects a fault needs the first of those reports to start with its reason; a row that
// expects none fails on any report for that control, but not on reports for others.
TEST(ScreenCheck, EachFaultIsReportedOnItsControlAndItsTwinPasses) {
  const Case cases[] = {
      {"label narrower than its text",
       [](QWidget* w) {
         auto* l = new QLabel("SCEGLI IL COLORE DEL MARKER", w);
         l->setObjectName("lbPalette");
         l->setGeometry(10, 10, 60, 20);
       },
       "lbPalette", "testo tagliato \"SCEGLI IL COLORE DEL MARKER\""},
      {"value label elided in a window with room to show it whole",
       [](QWidget* w) {
         auto* l = new plat::ElidedLabel("AGRISERVIZI DEL CHIANTI", w);
         l->setObjectName("lbProdotto");
         l->setGeometry(10, 10, 60, 20);
       },
       "lbProdotto", "testo tagliato \"AGRISERVIZI DEL CHIANTI\""},
      {"value label elided in a window as wide as the screen",
       [](QWidget* w) {
         // With the window within 20 pixels of the widest it may be, widening it could not show
         // the value whole, so the same label of 60 pixels that was reported in the 800 pixel
         // window now passes.
         w->resize(testsupport::WindowRoom(w).width() - 20, 400);
         auto* l = new plat::ElidedLabel("AGRISERVIZI DEL CHIANTI", w);
         l->setObjectName("lbProdotto");
         l->setGeometry(10, 10, 60, 20);
       },
       "lbProdotto", ""},
      {"plain label cut in a window as wide as the screen",
       [](QWidget* w) {
         w->resize(testsupport::WindowRoom(w).width() - 20, 400);
         // A plain QLabel clips its text without an ellipsis, so the full width of the window is
         // no excuse here: same text, size and window as the case before, opposite result.
         auto* l = new QLabel("AGRISERVIZI DEL CHIANTI", w);
         l->setObjectName("lbProdotto");
         l->setGeometry(10, 10, 60, 20);
       },
       "lbProdotto", "testo tagliato \"AGRISERVIZI DEL CHIANTI\""},
      {"label whose lines end in spaces, wide enough",
       [](QWidget* w) {
         auto* l = new QLabel("SCEGLI IL COLORE \nDEL MARKER ", w);
         l->setObjectName("lbPalette");
         // Sized from its own hint, so the label fits its text in whatever font is in use, and a
         // report could come only from the spaces at the line ends.
         l->setGeometry(10, 10, l->sizeHint().width(), l->sizeHint().height());
       },
       "lbPalette", ""},
      {"label that ends its text with an ellipsis and shows it whole as its tip",
       [](QWidget* w) {
         // The window has room to spare, as in the first elided case, yet this one passes: kSlot
         // is what sets the label apart from one that is expected to show its value whole.
         auto* l = new plat::ElidedLabel("TENUTA DI GREVE - VIA DI PANZANO 24", w, plat::ElidedLabel::kSlot);
         l->setObjectName("lbMeteoMain");
         l->setGeometry(10, 10, 60, 20);
       },
       "lbMeteoMain", ""},
      {"button narrower than its caption",
       [](QWidget* w) {
         auto* b = new QPushButton("ELIMINA TUTTO", w);
         b->setObjectName("btElimina");
         b->setGeometry(10, 10, 40, 30);
       },
       "btElimina", "testo tagliato \"ELIMINA TUTTO\""},
      {"column title cut while the grid has room",
       [](QWidget* w) { Table(w, {"Quante Segnalazioni", "Id"}, 50); }, "dbgProva",
       "titolo di colonna tagliato \"Quante Segnalazioni\""},
      {"column title cut in a grid with no room left",
       [](QWidget* w) { Table(w, {"Quante Segnalazioni", "Id"}, 300); }, "dbgProva", ""},
      {"cell text cut while the grid has room", [](QWidget* w) { Table(w, {"N"}, 40); }, "dbgProva",
       "testo di cella tagliato \"VALORE 0\""},
      {"cell text cut in a grid with no room left",
       [](QWidget* w) { Table(w, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"}, 45); },
       "dbgProva", ""},
      {"cell text cut beside a last column stretched over the grid's empty room",
       [](QWidget* w) { Table(w, {"Operatore", "Ore"}, 40)->horizontalHeader()->setStretchLastSection(true); },
       "dbgProva", "testo di cella tagliato \"VALORE 0\""},
      {"long list box entry cut in a window with room to show it whole", StationCombo,
       "cbStazione", "scelta tagliato \"0001-STAZIONE METEO POGGIO\""},
      {"list box showing nothing yet, whose entry would be cut once chosen",
       [](QWidget* w) {
         StationCombo(w);
         auto* c = w->findChild<QComboBox*>("cbStazione");
         // Inserting ahead of the current entry leaves the station current, now at index 1, so the
         // choice has to be moved to 0 by hand. The box keeps the narrow width StationCombo gave
         // it, and the fault is reported with the wording for an entry in the list, not for the
         // one chosen.
         c->insertItem(0, "");
         c->setCurrentIndex(0);
       },
       "cbStazione", "testo della voce tagliato \"0001-STAZIONE METEO POGGIO\""},
      {"long list box entry cut in a window as wide as the screen, nothing empty beside it",
       [](QWidget* w) {
         w->resize(testsupport::WindowRoom(w).width() - 20, 400);
         StationCombo(w);
       },
       "cbStazione", ""},
      {"field that only shows a name, narrower than it, in a window with room",
       [](QWidget* w) {
         auto* e = new QLineEdit("CONSORZIO VINI DELLE COLLINE", w);
         e->setObjectName("eConsorzio");
         // This flag is the whole difference from the next case, where the same text in the same
         // 150 pixels passes because the user can move through a field that takes typing.
         e->setReadOnly(true);
         e->setGeometry(10, 10, 150, 24);
       },
       "eConsorzio", "testo del campo tagliato \"CONSORZIO VINI DELLE COLLINE\""},
      {"field being typed in, narrower than its text",
       [](QWidget* w) {
         auto* e = new QLineEdit("CONSORZIO VINI DELLE COLLINE", w);
         e->setObjectName("eConsorzio");
         e->setGeometry(10, 10, 150, 24);
       },
       "eConsorzio", ""},
      {"field showing a name past forty letters, its first twenty whole",
       [](QWidget* w) {
         auto* e = new QLineEdit("CONSORZIO VINI DELLE COLLINE SENESI E DEL CHIANTI CLASSICO", w);
         e->setObjectName("eConsorzio");
         e->setReadOnly(true);
         // The text is 58 characters long, spaces included, and its first twenty are "CONSORZIO
         // VINI DELLE". The width of 220 pixels is chosen to show at least those, which is enough
         // for a name past forty.
         e->setGeometry(10, 10, 220, 24);
       },
       "eConsorzio", ""},
      {"grid cells that paint no text",
       [](QWidget* w) { Table(w, {"Nome"}, 200)->setItemDelegate(new BlankDelegate(w)); }, "dbgProva",
       "cella senza testo (riga 0, \"Nome\": \"VALORE 0\")"},
      {"grid whose rows a scroll area keeps below its view, the titles in sight",
       [](QWidget* w) {
         auto* area = new QScrollArea(w);
         area->setGeometry(0, 0, 600, 100);
         auto* form = new QWidget;
         form->resize(580, 400);
         // The scroll area is 100 pixels high and the grid starts at 70, so only its top 30 pixels
         // are in view: the titles show and the rows lie below. Cells that are out of sight must
         // not be taken for cells that paint no text.
         Table(form, {"Nome"}, 200)->setGeometry(0, 70, 580, 200);
         area->setWidget(form);
       },
       "dbgProva", ""},
      {"two buttons one over the other",
       [](QWidget* w) {
         auto* a = new QPushButton("GESTIONE", w);
         a->setObjectName("btGestione");
         a->setGeometry(10, 10, 120, 30);
         auto* b = new QPushButton("ELIMINA", w);
         b->setObjectName("btElimina");
         // The first button covers x 10 to 130 and y 10 to 40, this one x 60 to 180 and y 20 to
         // 50, so they share an area of 70 by 20. The report is expected on the first and names
         // the second.
         b->setGeometry(60, 20, 120, 30);
       },
       "btGestione", "sovrapposto a btElimina"},
      {"a button parked outside its window over another",
       [](QWidget* w) {
         for (const char* n : {"wbPrimo", "wbSecondo"}) {
           auto* b = new QPushButton("X", w);
           b->setObjectName(n);
           // Both buttons take the same place and end at x -100 and y -200, wholly outside the
           // window. Neither the overlap nor the position may be reported on the first.
           b->setGeometry(-500, -500, 400, 300);
         }
       },
       "wbPrimo", ""},
      {"a control left with its updates off",
       [](QWidget* w) {
         auto* l = new QLabel("TESTO", w);
         l->setObjectName("lbFermo");
         l->setGeometry(10, 10, 100, 20);
         l->setUpdatesEnabled(false);
       },
       "lbFermo", "non si ridisegna"},
      {"a series beyond its axis", [](QWidget* w) { Chart(w, true, 130); }, "dbcProva",
       "serie \"picco 130\" fuori dall'asse"},
      {"two series with no legend", [](QWidget* w) { Chart(w, false, 60); }, "dbcProva",
       "2 serie senza legenda né etichette"},
      {"axis labels dark on the dark chart",
       [](QWidget* w) {
         QChartView* v = Chart(w, true, 60, QColor("#303030"));
         v->chart()->setBackgroundBrush(QColor("#202020"));
         // With white legend text the legend stays readable on the dark background, which leaves
         // the axis labels as the dark text of this chart.
         v->chart()->legend()->setLabelColor(Qt::white);
       },
       "dbcProva", "etichette dell'asse poco leggibile"},
      {"two series in range, named by the legend, legible", [](QWidget* w) { Chart(w, true, 60); }, "dbcProva", ""},
      {"a thin slice with neither label nor legend entry", [](QWidget* w) { Donut(w, false); }, "dbcTorta",
       "3 serie senza legenda né etichette"},
      {"a thin slice named by its legend entry, the others by their labels", [](QWidget* w) { Donut(w, true); },
       "dbcTorta", ""},
      {"a button reaching past its window's edge",
       [](QWidget* w) {
         auto* b = new QPushButton("+ DETTAGLI", w);
         b->setObjectName("btFitoDETT");
         // The window is already 800 wide when build runs, so the button spans x 760 to 880 and
         // its last 80 pixels fall outside.
         b->setGeometry(w->width() - 40, 10, 120, 30);
       },
       "btFitoDETT", "fuori dall'area visibile della finestra"},
      {"a button in a scroll area, past its view",
       [](QWidget* w) {
         auto* area = new QScrollArea(w);
         area->setGeometry(0, 0, 300, 200);
         auto* form = new QWidget;
         form->resize(600, 600);
         auto* b = new QPushButton("+ DETTAGLI", form);
         b->setObjectName("btFitoDETT");
         // At 400, 400 the button is wholly outside the 300 by 200 view, but the form is 600 by
         // 600 and the bars appear as needed, so scrolling can reach it.
         b->setGeometry(400, 400, 120, 30);
         area->setWidget(form);
       },
       "btFitoDETT", ""},
      {"a window whose minimum is wider than the screen",
       [](QWidget* w) {
         // The window itself is the control at fault here, so it takes a name of its own in place
         // of "frmProva" for the report to be matched on.
         w->setObjectName("frmLargo");
         w->setMinimumWidth(1816);
       },
       "frmLargo", "misura minima 1816×"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.setObjectName("frmProva");
    // The size comes before build, as some builders read the window's width or replace its size,
    // and show comes after, so that the window opens with its controls in place.
    w.resize(800, 400);
    c.build(&w);
    w.show();
    QStringList reasons;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w)) {
      // The report gives the window by its class, not by the object name set above.
      EXPECT_EQ(f.window, "QWidget");
      if (f.widget == c.widget) reasons << f.reason;
    }
    if (*c.reason == 0) {
      // Comparing the joined text instead of testing for an empty list makes a failure print what
      // was reported.
      EXPECT_EQ(reasons.join(" | ").toStdString(), "");
    } else {
      // This has to be a fatal assertion, since the next line reads the first element. It also
      // ends the whole test, so the cases after a missing report are not run.
      ASSERT_FALSE(reasons.isEmpty());
      // The expected texts hold characters outside ASCII, such as "×" and "é", so they are read as
      // UTF-8. Only the start is compared because the reason may go on with measured details.
      EXPECT_TRUE(reasons[0].startsWith(QString::fromUtf8(c.reason))) << reasons[0].toStdString();
    }
  }
}

// A scroll area brings what it holds into view only in a direction it
// scrolls: with that bar always off, a control past its edge is never seen.
TEST(ScreenCheck, AScrollAreaReachesOnlyWhereItsBarMayShow) {
  // Hides the outer Case inside this test. way is the direction in question, bar the policy of the
  // scroll bar along it, and pastEdge tells whether the last button lies beyond the view.
  struct Case {
    const char* what;
    Qt::Orientation way;
    Qt::ScrollBarPolicy bar;
    bool pastEdge;
    const char* reason;  // empty: nothing reported
  };
  const char* cut = "fuori dall'area visibile della finestra";
  const Case cases[] = {
      {"across, bar off, past the edge", Qt::Horizontal, Qt::ScrollBarAlwaysOff, true, cut},
      {"across, bar off, inside", Qt::Horizontal, Qt::ScrollBarAlwaysOff, false, ""},
      {"across, bar as needed, past the edge", Qt::Horizontal, Qt::ScrollBarAsNeeded, true, ""},
      {"across, bar on, past the edge", Qt::Horizontal, Qt::ScrollBarAlwaysOn, true, ""},
      {"down, bar off, past the edge", Qt::Vertical, Qt::ScrollBarAlwaysOff, true, cut},
      {"down, bar off, inside", Qt::Vertical, Qt::ScrollBarAlwaysOff, false, ""},
      {"down, bar as needed, past the edge", Qt::Vertical, Qt::ScrollBarAsNeeded, true, ""},
      {"down, bar on, past the edge", Qt::Vertical, Qt::ScrollBarAlwaysOn, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.resize(800, 400);
    auto* area = new QScrollArea(&w);
    area->setObjectName("scrPannello");
    area->setGeometry(10, 10, 300, 200);
    // The bar across the other way stays as needed: only one direction is in question.
    if (c.way == Qt::Horizontal)
      area->setHorizontalScrollBarPolicy(c.bar);
    else
      area->setVerticalScrollBarPolicy(c.bar);
    // A panel whose layout asks more room than the area has, as a form
    // of many fields does; the area sizes it to its minimum.
    auto* panel = new QWidget;
    // Both layouts are cast to their common base because the conditional needs one type, and
    // insertWidget below belongs to QBoxLayout.
    auto* lay = c.way == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(panel))
                                        : static_cast<QBoxLayout*>(new QVBoxLayout(panel));
    auto* first = new QPushButton("PRIMO", panel);
    first->setObjectName("btPrimo");
    first->setMinimumSize(120, 40);
    lay->addWidget(first);
    auto* filler = new QLabel(panel);
    // 400 pixels along the tested direction exceed the area's 300 by 200 either way, while 10
    // across it never call for the other bar.
    filler->setMinimumSize(c.way == Qt::Horizontal ? QSize(400, 10) : QSize(10, 400));
    lay->addWidget(filler);
    auto* last = new QPushButton("ULTIMO", panel);
    last->setObjectName("btUltimo");
    last->setMinimumSize(120, 40);
    // Position 2 puts the button after the filler and position 1 before it. Across, it then starts
    // beyond 120 + 400 = 520 pixels, past the 300 of the area, or the two buttons take 240 plus
    // margins and fit. Down, the same sums are 440 against 200, and 80.
    lay->insertWidget(c.pastEdge ? 2 : 1, last);
    // The area fits the panel to its view but never below the minimum its layout asks, so the
    // panel stays larger than the view and the filler cannot be squeezed away.
    area->setWidgetResizable(true);
    area->setWidget(panel);
    w.show();
    QStringList reasons;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w, false))
      if (f.widget == "btUltimo" || f.widget == "btPrimo") reasons << f.widget + ": " + f.reason;
    // Both buttons were collected, so a report on "btPrimo", which is in view in each case, fails
    // the test as well.
    if (*c.reason == 0) {
      EXPECT_EQ(reasons.join(" | ").toStdString(), "");
    } else {
      ASSERT_EQ(reasons.size(), 1) << reasons.join(" | ").toStdString();
      EXPECT_TRUE(reasons[0].startsWith("btUltimo: " + QString::fromUtf8(c.reason))) << reasons[0].toStdString();
      // The end of the reason must name the scroll area and the direction it does not scroll, so
      // that the reader knows which bar keeps the button out of reach.
      EXPECT_TRUE(reasons[0].endsWith(QString::fromUtf8(c.way == Qt::Horizontal
                                                            ? "in scrPannello che non scorre in orizzontale"
                                                            : "in scrPannello che non scorre in verticale")))
          << reasons[0].toStdString();
    }
  }
}

// Colours are measured as a person sees them, under one of the program's
// styles, and only while it is the one in force: after a test that puts Qt's
// own look back by hand (the program still naming its style), Qt's pale
// boxes are not reported as the program's.
TEST(ScreenCheck, ColoursAreMeasuredOnlyUnderTheProgramsStyleInForce) {
  // The style is kept by name, not by pointer, because setting another one deletes the style
  // object the application owned.
  const QString qtStyle = QApplication::style()->name();
  const QPalette qtPalette = QApplication::palette();
  // The rows run in order on one application and nothing is put back between them, so the row that
  // needs Qt's untouched look must stay first. The last row applies the program's style and then
  // undoes it, which is not the same state as never having applied it.
  const struct {
    const char* look;
    bool programStyle, putBack;
    const char* faults;
  } cases[] = {
      {"Qt's own", false, false, ""},
      {"the program's style", true, false, "lbGrigio: testo poco leggibile"},
      {"the program's style, then Qt's own put back by hand", true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.look);
    if (c.programStyle) { ASSERT_TRUE(ApplyVisualStyle("Onyx Blue")); }
    if (c.putBack) {
      QApplication::setStyle(qtStyle);
      QApplication::setPalette(qtPalette);
    }
    QWidget w;
    w.resize(400, 200);
    auto* grey = new QLabel("NOTE DEL CAMPO", &w);
    grey->setObjectName("lbGrigio");
    // The label's own style sheet keeps it the same grey under each look, so whether it is
    // reported depends on the look in force and not on its colour.
    grey->setStyleSheet("color: #808080");
    grey->setGeometry(10, 10, 200, 24);
    auto* box = new QCheckBox("ATTIVO", &w);
    box->setObjectName("cbAttivo");
    box->setGeometry(10, 50, 200, 24);
    w.show();
    QStringList faults;
    // Reasons about colour contain " poco ", which leaves out cut text and the like. section keeps
    // what comes before the first " (", dropping the measured details, so the result can be
    // compared whole; that also proves the check box is not reported.
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w))
      if (f.reason.contains(" poco ")) faults << f.widget + ": " + f.reason.section(" (", 0, 0);
    EXPECT_EQ(faults.join(" | ").toStdString(), c.faults);
  }
  QApplication::setStyle(qtStyle);
  QApplication::setPalette(qtPalette);
}

// Under the program's style: the frames of combo boxes, spin boxes and date
// fields and the texts of grid cells, the chosen row's included, are
// measured as the line edits' are; a faint frame or a colour that does not
// read is reported, the style's own and a colour made legible pass.
TEST(ScreenCheck, CombosSpinBoxesDateFieldsAndGridCellsAreMeasured) {
  // Reads the style and palette as it is created, so it must be declared before ApplyVisualStyle.
  // The destructor puts them back on each way out of the test, including the early return of a
  // failed ASSERT, and runs after the windows of the loop are gone.
  struct PutBackQtsLook {
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    ~PutBackQtsLook() {
      QApplication::setStyle(style);
      QApplication::setPalette(palette);
    }
  } putBack;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  const char* faint = "border: 1px solid #3d4858";
  // Builds a grid of three equal cells. An invalid colour leaves the text in the style's own,
  // legible passes the view to MakeLegible, chosen is the selected row or negative for none, and
  // selection replaces the background of the chosen row.
  auto grid = [](QWidget* w, const QColor& colour, bool legible, int chosen, const char* selection = nullptr) {
    auto* v = new QTableView(w);
    v->setObjectName("dbgProva");
    auto* m = new QStandardItemModel(3, 1, v);
    for (int r = 0; r < 3; ++r) {
      auto* it = new QStandardItem("SALDO CLIENTE");
      if (colour.isValid()) it->setForeground(colour);
      m->setItem(r, 0, it);
    }
    v->setModel(m);
    // The items hold the same red with or without this call. Without it the case expects a report
    // on row 0; with it the red must pass, on the selected row too.
    if (legible) plat::MakeLegible(v);
    if (selection) v->setStyleSheet(QString("QTableView { selection-background-color: %1; }").arg(selection));
    v->setGeometry(10, 10, 400, 150);
    v->setColumnWidth(0, 200);
    // Whole rows are selected, so the cell measured as chosen is painted in the selection colours.
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (chosen >= 0) v->selectRow(chosen);
    else v->setCurrentIndex({});
  };
  const Case cases[] = {
      {"a combo box as the style frames it",
       [](QWidget* w) { (new QComboBox(w))->setGeometry(10, 10, 160, 26); }, "QComboBox", ""},
      {"a combo box with a faint frame",
       [&](QWidget* w) {
         auto* c = new QComboBox(w);
         // The control gets no object name, so the case looks for it under its class. The other
         // two faint frames work the same way.
         c->setStyleSheet(QString("QComboBox { %1; }").arg(faint));
         c->setGeometry(10, 10, 160, 26);
       },
       "QComboBox", "cornice del campo poco visibile"},
      {"a spin box as the style frames it", [](QWidget* w) { (new QSpinBox(w))->setGeometry(10, 10, 100, 26); },
       "QSpinBox", ""},
      {"a spin box with a faint frame",
       [&](QWidget* w) {
         auto* sb = new QSpinBox(w);
         sb->setStyleSheet(QString("QSpinBox { %1; }").arg(faint));
         sb->setGeometry(10, 10, 100, 26);
       },
       "QSpinBox", "cornice del campo poco visibile"},
      {"a date field with its calendar, as the style frames it",
       [](QWidget* w) {
         auto* d = new QDateEdit(QDate(2026, 5, 4), w);
         d->setCalendarPopup(true);
         d->setGeometry(10, 10, 130, 26);
       },
       "QDateEdit", ""},
      {"a date field with a faint frame",
       [&](QWidget* w) {
         auto* d = new QDateEdit(QDate(2026, 5, 4), w);
         d->setStyleSheet(QString("QDateEdit { %1; }").arg(faint));
         d->setGeometry(10, 10, 130, 26);
       },
       "QDateEdit", "cornice del campo poco visibile"},
      {"the chosen row in the style's colours", [&](QWidget* w) { grid(w, {}, false, 1); }, "dbgProva", ""},
      {"pure red painted as asked on the grid",
       [&](QWidget* w) { grid(w, QColor("#ff0000"), false, -1); }, "dbgProva", "testo di cella poco leggibile (riga 0"},
      {"white on a pale selection",
       [&](QWidget* w) { grid(w, {}, false, 0, "#7aa7e6"); }, "dbgProva",
       "testo di cella poco leggibile nella riga scelta (riga 0"},
      {"pure red made legible, the chosen row included",
       [&](QWidget* w) { grid(w, QColor("#ff0000"), true, 0); }, "dbgProva", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.resize(500, 200);
    c.build(&w);
    w.show();
    QStringList reasons;
    // Frames are reported as "poco visibile" and texts as "poco leggibile", so " poco " keeps both
    // and drops faults that are not about colour.
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w))
      if (f.widget == c.widget && f.reason.contains(" poco ")) reasons << f.reason;
    if (*c.reason == 0) {
      EXPECT_EQ(reasons.join(" | ").toStdString(), "");
    } else {
      ASSERT_FALSE(reasons.isEmpty());
      EXPECT_TRUE(reasons[0].startsWith(QString::fromUtf8(c.reason))) << reasons[0].toStdString();
    }
  }
}

// A window opening past the screen's free area: larger than it, or with its
// title bar above it. Shown as the program shows it, and then set there.
TEST(ScreenCheck, AWindowOpeningPastTheScreenIsReported) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> place;
    const char* reason;
  };
  // Each place acts on a window of 600 by 400 that is already shown. The second adds 60 to the
  // height available and leaves the width, hence "600×" in its reason; the third moves the window
  // 100 above the free area while keeping it inside on the left.
  const Case cases[] = {
      {"as it opens", [](QWidget*) {}, ""},
      {"taller than the screen's room",
       [](QWidget* w) { w->resize(600, testsupport::WindowRoom(w).height() + 60); }, "si apre a 600×"},
      {"its title bar above the screen",
       [](QWidget* w) { w->move(plat::ScreenArea(w).left() + 10, plat::ScreenArea(w).top() - 100); },
       "si apre fuori dallo schermo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.setObjectName("frmProva");
    w.resize(600, 400);
    w.show();
    // Without the program's fitting, which would bring it back.
    delete qApp->findChild<QObject*>("plat_ScreenFit", Qt::FindDirectChildrenOnly);
    c.place(&w);
    // Lets the move or resize reach the window before it is measured.
    QCoreApplication::processEvents();
    QStringList reasons;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w, false))
      if (f.widget == "frmProva") reasons << f.reason;
    // The fitting is put back before the assertions, because a failed ASSERT leaves the test at
    // once and later tests would run without it.
    plat::InstallScreenFit(qApp);
    if (*c.reason == 0) {
      EXPECT_EQ(reasons.join(" | ").toStdString(), "");
    } else {
      ASSERT_EQ(reasons.size(), 1) << reasons.join(" | ").toStdString();
      EXPECT_TRUE(reasons[0].startsWith(QString::fromUtf8(c.reason))) << reasons[0].toStdString();
    }
  }
}

// At its minimum size a window shows what its layout squeezes: the label of
// fixed width in a row that cannot shrink past it is reported there only; a
// value label elided there, as its user narrowed the window, is not.
TEST(ScreenCheck, AtMinimumSizeTheWindowIsCheckedAsSqueezedAndGivenBackItsSize) {
  QWidget w;
  auto* l = new QVBoxLayout(&w);
  auto* title = new QLabel("RIEPILOGO DELLE LAVORAZIONI DI TUTTI I PODERI DELLA TENUTA", &w);
  title->setObjectName("lbRiepilogo");
  title->setMinimumWidth(10);
  // With the Ignored policy the layout disregards the width the text asks for, and the minimum of
  // 10 lets it shrink far below it. The title is whole at 800 pixels and cut when the window is at
  // its smallest.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* name = new plat::ElidedLabel("VIGNETI DI MONTALCINO E PODERE IL POGGIO DELLA TENUTA DI GREVE", &w);
  name->setObjectName("lbProdotto");
  auto* b = new QPushButton("OK", &w);
  // This button sets the floor for the window's width: 120 plus the margins, far less than either
  // text needs.
  b->setMinimumWidth(120);
  l->addWidget(title);
  l->addWidget(name);
  l->addWidget(b);
  w.resize(800, 200);
  w.show();
  // The starting point: at 800 pixels nothing is wrong, so what is found next comes from the
  // squeeze alone.
  EXPECT_TRUE(testsupport::ScreenFaults(&w, false).isEmpty());
  const QList<testsupport::ScreenFault> min = testsupport::ScreenFaultsAtMinimumSize(&w);
  // Proves that the value label really is too narrow at the minimum size. Without this, its
  // absence from the list could just mean that it fitted.
  EXPECT_LT(w.minimumSizeHint().width(), name->fontMetrics().horizontalAdvance(name->text()));
  ASSERT_EQ(min.size(), 1);
  EXPECT_EQ(min[0].widget, "lbRiepilogo");
  EXPECT_TRUE(min[0].reason.endsWith("(a misura minima)")) << min[0].reason.toStdString();
  EXPECT_EQ(w.size(), QSize(800, 200));
}

// The picture the check keeps of w (SCREENCHECK_DIR): what it judged.
QImage CheckedPicture(QWidget* w) {
  QTemporaryDir dir;
  qputenv("SCREENCHECK_DIR", dir.path().toLocal8Bit());
  // The faults are dropped, as only the picture saved along the way is wanted. The variable is set
  // for this one call and removed right after.
  testsupport::ScreenFaults(w);
  qunsetenv("SCREENCHECK_DIR");
  const QStringList files = QDir(dir.path()).entryList({"*.png"});
  // Anything but exactly one picture gives a null image, which the caller must test for. The file
  // is read here, before the temporary folder is deleted on return.
  return files.size() == 1 ? QImage(dir.filePath(files[0])) : QImage();
}

// Counts the pixels of area for which is holds. A QRect's right and bottom are its last pixels,
// hence the inclusive bounds: QRect(440, 0, 60, 300) covers x 440 to 499 and y 0 to 299. The area
// must lie inside the image.
int PixelsOf(const QImage& img, const QRect& area, const std::function<bool(QColor)>& is) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += is(img.pixelColor(x, y)) ? 1 : 0;
  return n;
}

// A chart is judged as it ends up on screen: a bar still growing is seen at
// its full height, and the axis a refresh took away is no longer painted.
TEST(ScreenCheck, ChartsAreGrabbedAsTheyEndNotWhileTheyChange) {
  QWidget w;
  w.resize(500, 300);
  auto* view = new QChartView(&w);
  view->setGeometry(0, 0, 500, 300);
  QChart* c = view->chart();
  auto fill = [&](Qt::Alignment valueSide) {
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
      // removeAllSeries deletes the series but leaves the axes, and removeAxis hands the axis back
      // to the caller, who has to delete it.
      c->removeAxis(a);
      delete a;
    }
    auto* set = new QBarSet("COSTO");
    set->setColor(Qt::red);
    // Fill and border are the same pure red, so an exact colour match counts the bar to its edge.
    set->setBorderColor(Qt::red);
    *set << 100;
    auto* bars = new QBarSeries;
    bars->append(set);
    c->addSeries(bars);
    auto* y = new QValueAxis;
    // The only value is 100 and the axis ends there, so a finished bar takes the full height of
    // the plot.
    y->setRange(0, 100);
    c->addAxis(y, valueSide);
    bars->attachAxis(y);
  };
  // The legend would add a red marker and dark text of its own to the pixels counted below.
  c->legend()->hide();
  // The first fill puts the value axis on the right and is shown and painted without animation, so
  // there is a real axis on screen for the refresh to take away.
  fill(Qt::AlignRight);
  w.show();
  QCoreApplication::processEvents();
  // Refreshed with its values on the other side, and animated as the home panels are.
  c->setAnimationOptions(QChart::SeriesAnimations);
  fill(Qt::AlignLeft);

  // No events are processed between the second fill and this call, so the animation has only just
  // been started when the check takes its picture.
  const QImage seen = CheckedPicture(&w);
  ASSERT_FALSE(seen.isNull());
  const int red = PixelsOf(seen, seen.rect(), [](QColor p) { return p == QColor(Qt::red); });
  // At full height the bar takes about 45000 pixels; growing, it starts from none.
  EXPECT_GT(red, 30000) << "bar still growing";
  // The strip is the last 60 pixels on the right, where the first axis had its labels. The new
  // axis is on the left, so a dark pixel here can only be left over from the old one.
  const int rightText = PixelsOf(seen, QRect(440, 0, 60, 300), [](QColor p) { return p.lightness() < 128; });
  EXPECT_EQ(rightText, 0) << "removed axis still painted";
}

}  // namespace
