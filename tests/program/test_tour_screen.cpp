// The tour's windows as a person sees them, on the screen of each size and
// with each font the run gives: texts, pictures and numbers readable (a
// chosen row in every grid), in the default, a dark and a light style,
// choices that keep an editor whole, names at their columns' full width.
#include "TourFixture.h"

#include "DbGrid.h"
#include "MainQDC.h"
#include "Widgets.h"

namespace tour_test {

namespace {

// A person picks a row before reading it: every grid that lets one be chosen
// shows a chosen row among those the check reads (its first in sight, unless
// one is chosen already), without moving the record it stands on.
void ChooseARowInEveryGrid(QWidget* window) {
  for (QTableView* v : window->findChildren<QTableView*>()) {
    if (!v->isVisible() || !v->model() || !v->selectionModel() || v->selectionMode() == QAbstractItemView::NoSelection)
      continue;
    const int first = v->rowAt(0);
    if (first < 0 || v->selectionModel()->hasSelection()) continue;
    v->selectionModel()->select(v->model()->index(first, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

}  // namespace

// What each window paints, as a person sees it: the main window, every module
// with each of its tabs, and what a double click on each list's first row
// opens, at the size each opens with and at its minimum size. Returns the
// faults not in known, by window and control, and prints the windows visited.
QStringList Tour::screenTour(const QStringList& known) {
  QList<testsupport::ScreenFault> faults;
  QStringList windows;
  auto check = [&](QWidget* w) {
    ChooseARowInEveryGrid(w->window());
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(w) + testsupport::ScreenFaultsAtMinimumSize(w))
      if (!faults.contains(f)) faults << f;
  };
  // A person looks at the home once its panels are read: a panel painted
  // while it is checked has its legend laid out only a moment later.
  QElapsedTimer reading;
  reading.start();
  while (frmMainMenuSV->panelsReading() && reading.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  check(frmMainMenuSV);
  windows << frmMainMenuSV->metaObject()->className();
  onWindow = [&](QWidget* w) {
    windows << w->metaObject()->className();
    check(w);
  };
  for (int tag = 100; tag <= 112; ++tag) {
    const QString window = ModuleWindowOf(tag);
    QStringList tabs, clicked;
    auto onPage = [&](QWidget* page) {
      check(page);
      if (page->window()->metaObject()->className() == window) DoubleClickFirstRows(page, clicked);
    };
    openModule(tag, tabs, onPage);
    windows << "  " + window + " [" + tabs.join(", ") + "]";
    stayedOpen.clear();
  }
  onWindow = {};
  QStringList shown;
  for (const testsupport::ScreenFault& f : faults) {
    const QString line = f.line();
    if (!known.contains(line.section('"', 0, 0).section(" (", 0, 0).trimmed())) shown << line;
  }
  std::cout << "Finestre visitate:\n  " << windows.join("\n  ").toStdString() << std::endl;
  return shown;
}

}  // namespace tour_test

using namespace tour_test;

namespace {

// Faults seen and left to work under way elsewhere; each entry is
// "window / control: reason" up to its first quote or parenthesis.
// Temporary: emptied as that work is merged.
const QStringList kKnownScreenFaults = {
    // With the larger font of the fonts run, at 1366 px, the land browser's
    // row of filters stands at the screen's width: the municipality's list
    // lacks 3 px for "Greve in Chianti" once chosen (whole in its open list).
    "TfrmMainMenuTerreni / cbFiltraComune: testo della voce tagliato",
};

// The screen tests run on the screen of each size and with each font the
// test run gives (a suite named "...Screen"), on the same installation.
class TourScreen : public Tour {};

TEST_F(TourScreen, EveryWindowShowsItsTextsPicturesAndNumbersReadably) {
  EXPECT_EQ(screenTour(kKnownScreenFaults).join("\n").toStdString(), "");
}

// The same windows in a dark style of another hue and in a light one:
// texts, boxes, frames and chosen rows read on their backgrounds as they do
// on the default one.
TEST_F(TourScreen, InADarkAndALightStyleEveryWindowReadsAsInTheDefaultOne) {
  for (const char* style : {"Carbon", "Light"}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(ApplyVisualStyle(style));
    const QStringList faults = screenTour(kKnownScreenFaults);
    ApplyVisualStyle("Onyx Blue");
    EXPECT_EQ(faults.join("\n").toStdString(), "");
  }
}

// Where each named control of window shows, while it shows. Controls of the
// same name (the arrows of each spin button) are told apart by their order.
QMap<QString, QRect> Places(QWidget* window) {
  QMap<QString, QRect> out;
  QHash<QString, int> seen;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (c->objectName().isEmpty() || c->objectName().startsWith("qt_") || c->window() != window) continue;
    const int n = seen[c->objectName()]++;
    if (c->isVisible())
      out[n ? c->objectName() + "#" + QString::number(n + 1) : c->objectName()] =
          QRect(c->mapTo(window, QPoint(0, 0)), c->size());
  }
  return out;
}

// Every choice an editor offers, made as a person does (a radio button
// clicked, a few entries of each list picked), one after the other: after
// each, the window keeps its size and its place inside the screen, what was
// in sight stays where it was, and a choice that shows or hides a section
// leaves the window passing the screen check. Returns what failed.
QStringList ChooseEverything(QWidget* window) {
  QStringList out;
  const QString win = window->metaObject()->className();
  const QSize size = window->size();
  QMap<QString, QRect> before = Places(window);
  auto after = [&](const QString& choice) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!window->isVisible()) return false;
    const QMap<QString, QRect> now = Places(window);
    if (window->size() != size)
      out << QString("%1 / %2: la finestra passa da %3×%4 a %5×%6")
                 .arg(win, choice).arg(size.width()).arg(size.height()).arg(window->width()).arg(window->height());
    else if (!plat::ScreenArea(window).contains(window->frameGeometry()))
      out << QString("%1 / %2: la finestra esce dallo schermo").arg(win, choice);
    QStringList moved;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (before.contains(it.key()) && before[it.key()].topLeft() != it.value().topLeft()) {
        const QPoint by = it.value().topLeft() - before[it.key()].topLeft();
        moved << QString("%1 (%2, %3)").arg(it.key()).arg(by.x()).arg(by.y());
      }
    if (!moved.isEmpty()) out << QString("%1 / %2: si spostano %3").arg(win, choice, moved.join(", "));
    if (now.keys() != before.keys())
      for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(window, false))
        if (!kKnownScreenFaults.contains(f.line().section('"', 0, 0).section(" (", 0, 0).trimmed()))
          out << f.line() + " (dopo " + choice + ")";
    before = now;
    return true;
  };
  for (QComboBox* c : window->findChildren<QComboBox*>()) {
    if (!c->isVisible() || !c->isEnabled() || c->window() != window) continue;
    for (int i = 1; i < std::min(c->count(), 4); ++i) {
      c->setCurrentIndex(i);
      emit c->activated(i);
      if (!after(c->objectName() + " = " + c->itemText(i))) return out;
    }
  }
  for (QRadioButton* r : window->findChildren<QRadioButton*>()) {
    if (!r->isVisible() || !r->isEnabled() || r->window() != window || r->isChecked()) continue;
    r->click();
    if (!after(r->objectName())) return out;
  }
  for (QCheckBox* k : window->findChildren<QCheckBox*>()) {
    if (!k->isVisible() || !k->isEnabled() || k->window() != window) continue;
    k->click();
    if (!after(k->objectName())) return out;
  }
  return out;
}

// What a double click on each list's first row opens, on a laptop's screen
// as on a larger one: every choice it offers keeps it whole where it is.
TEST_F(TourScreen, EveryChoiceInAnEditorKeepsItsSizeAndWhatIsInSight) {
  QStringList faults, walked;
  onWindow = [&](QWidget* w) {
    const QString cls = w->metaObject()->className();
    // Editors only: a module window's choices are its filters, a preview's
    // zoom lays its page out again.
    if (!qobject_cast<QDialog*>(w) || cls == ModuleWindowOf(currentTag) || cls == "plat::ReportPreview") return;
    walked << cls;
    for (const QString& f : ChooseEverything(w))
      if (!faults.contains(f)) faults << f;
  };
  for (currentTag = 100; currentTag <= 112; ++currentTag) {
    const QString window = ModuleWindowOf(currentTag);
    QStringList tabs, clicked;
    openModule(currentTag, tabs, [&](QWidget* page) {
      if (page->window()->metaObject()->className() == window) DoubleClickFirstRows(page, clicked);
    });
    stayedOpen.clear();
  }
  onWindow = {};
  walked.removeDuplicates();
  std::cout << "Finestre provate: " << walked.join(", ").toStdString() << std::endl;
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

// The confirmation of a planned treatment, opened from the register as a
// person does: whole on the screen, and its buttons in view and not covered
// once a company, the firm that does the work and its operator are chosen.
TEST_F(TourScreen, ConfirmingAPlannedTreatmentKeepsItsButtonsInView) {
  TfrmMainQDC w;
  w.show();
  w.findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w.findChild<QWidget*>("tsTrattamentiProg"));
  auto* grid = w.findChild<plat::DbGrid*>("dbgTrattProgram");
  ASSERT_TRUE(grid && grid->model() && grid->model()->rowCount() > 0);
  grid->setCurrentIndex(grid->model()->index(0, 1));
  QStringList faults;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    opened = true;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(d)) faults << f.line();
    auto choose = [](QComboBox* cb, int i) {
      cb->setCurrentIndex(i);
      emit cb->activated(i);
    };
    auto* azienda = d->findChild<QComboBox*>("cbAzienda");
    if (azienda->isVisible() && azienda->count() > 0) choose(azienda, 0);
    auto* esegue = d->findChild<QComboBox*>("cbAzCheEsegueTratt");
    auto* operatori = d->findChild<plat::CheckListBox*>("clbOperatori");
    for (int i = 1; i < esegue->count() && operatori->count() == 0; ++i) choose(esegue, i);
    ASSERT_GT(operatori->count(), 0);
    operatori->setChecked(0, true);
    emit operatori->clickCheck(0);
    QCoreApplication::processEvents();
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(d)) faults << f.line() + " (scelti)";
    const QRect screen = plat::ScreenArea(d);
    if (!screen.contains(d->frameGeometry())) faults << "la finestra esce dallo schermo";
    for (const char* name : {"btChiudi", "btInserisciModifica", "btGiaInseriti"}) {
      auto* b = d->findChild<QPushButton*>(name);
      const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
      if (!b->isVisible() || !screen.contains(r) || b->visibleRegion().boundingRect() != b->rect())
        faults << QString(name) + ": fuori vista";
    }
    d->reject();
  });
  w.findChild<QPushButton*>("btInsTrattamentoDaTP")->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

// Last of the tour, as it changes the demonstration data: every name and
// description of the account at its column's full width, and the same check.
TEST_F(TourScreen, WithNamesAtTheirColumnsFullWidthNothingOverlapsOrDisappears) {
  struct Column {
    QString table, field;
    int length;
  };
  QList<Column> columns;
  QSqlQuery meta(MDBData->FDConnection.db());
  ASSERT_TRUE(meta.exec(
      "SELECT TRIM(r.RDB$RELATION_NAME), TRIM(r.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH"
      " FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
      " JOIN RDB$RELATION_FIELDS a ON a.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND a.RDB$FIELD_NAME = 'ACCOUNT'"
      " JOIN RDB$RELATIONS t ON t.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND t.RDB$VIEW_BLR IS NULL"
      " WHERE f.RDB$FIELD_TYPE = 37 AND r.RDB$FIELD_NAME IN ('NOME', 'NOME_BREVE', 'DESCRIZIONE', 'RAGIONE_SOCIALE',"
      " 'LOCALITA', 'COGNOME', 'NOTE')"))
      << meta.lastError().text().toStdString();
  while (meta.next()) columns.append({meta.value(0).toString(), meta.value(1).toString(), meta.value(2).toInt()});
  ASSERT_GT(columns.size(), 10);
  int filled = 0;
  for (const Column& c : columns) {
    // The start of each value stays, so names stay apart and recognisable.
    const QString sql = QString("UPDATE %1 SET %2 = RPAD(%2 || ' ', %3, 'VIGNETI DI MONTALCINO E PODERE ')"
                                " WHERE ACCOUNT = :ACCOUNT AND %2 IS NOT NULL")
                            .arg(c.table, c.field)
                            .arg(c.length);
    try {
      filled += accsql::Exec(sql);
    } catch (const std::exception&) {
      // A table whose rules refuse the long value keeps its own.
    }
  }
  ASSERT_GT(filled, 20);
  CustomCommitTransaction(MDBData->FDTransaction);
  EXPECT_EQ(screenTour(kKnownScreenFaults).join("\n").toStdString(), "");
}

}  // namespace
