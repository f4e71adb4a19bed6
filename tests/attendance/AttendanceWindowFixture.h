/*
 * Seeds firms, users, operators, hours and clockings in two accounts around one fixed day, and
 * gives tests short ways to read and operate the window's grids. Ids in account 200 are mostly
 * shifted by 1000, and its clockings fall on the same day and place as those of account 100, so a
 * missing account filter shows up as extra rows. The grid helpers come in two sets with the same
 * names, one for item tables and one for views over a model, and the static type of the pointer
 * decides which is called. TearDown resets the date, the module factory and the form size, which
 * are shared by the whole process.
 */
#pragma once
// The attendance windows offscreen on a copied template with clockings of
// both accounts: the fixture and helpers shared by the window tests.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QHash>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

#include "AttendanceData.h"
#include "AttendanceToday.h"
#include "AttendanceWindow.h"
#include "ClockingsList.h"
#include "DbQuery.h"
#include "Azienda.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentRows.h"
#include "LegibleItems.h"
#include "MainRisorseUmane.h"
#include "PaintCheck.h"
#include "Messages.h"
#include "Modules.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Storage.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"
#include "VCLGrid.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace attendance_window_test {

// The one day the seeded data turns on: today for the window, the date of the clockings and the
// last day of one operator's employment.
inline const QDate kDay(2028, 2, 10);

class AttendanceWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    FixAttendanceToday(kDay);
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      // The app user is stored as passed, so the caller adds the account shift itself, as TERZOAPP
      // does with 41 + o.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user});
      };
      auto user = [&](int id, const char* name, const char* kind) {
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = name, .kind = kind});
      };
      // The users' names differ between the accounts, so a list that mixes them shows a name that
      // does not belong.
      user(40, acc == 100 ? "Squadra uno" : "Estraneo", "OPERATORE");
      user(41, acc == 100 ? "Terzo app" : "Terzo altrui", "AZIENDA");
      firm(3, acc == 100 ? "CASA" : "CASA200", "PROPRIA", QVariant());
      firm(30, acc == 100 ? "TERZO" : "TERZO200", "TERZISTA", QVariant());
      firm(31, "TERZOAPP", "TERZISTA", 41 + o);
      firm(32, "TERZOBLOCCATO", "TERZISTA", QVariant());
      auto op = [&](int id, const char* surname, const char* type, QVariant end, QVariant app, int stab) {
        // A plant of 0 means none and is stored as null; any other value is shifted with the
        // account, so 7 becomes 1007 in account 200.
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = 3 + o, .surname = surname, .name = "N",
            .kind = type, .appUser = app,
            .more = {{"DATA_FINE_RAPPORTO", end}, {"STABILIMENTO", stab ? QVariant(stab + o) : QVariant()}}});
      };
      op(1, "ROSSI", "DIP DETERMINATO", QVariant(), 40 + o, 7);
      // The two end dates sit on either side of the limit: BIANCHI ends on the fixed day itself,
      // NERI the day before. Moving either one would lose the edge case.
      op(3, "BIANCHI", "DIP INDETERMINATO", kDay, QVariant(), 0);
      op(13, "NERI", "L'ALTRO", kDay.addDays(-1), QVariant(), 0);
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO"});
      seed::Add(main(), seed::WorkType{.id = 952 + o, .account = acc, .code = "F", .name = "FERIE", .kind = "X",
          .tractor = "NO"});
      // Places and estates exist for account 100 alone. Place 9 has no estate, and estate 12 has
      // the same number as place 12 but belongs to place 7, so code that confused the two kinds of
      // id would pick the wrong place.
      if (acc == 100) {
        seed::Add(main(), seed::Place{.id = 7, .name = "Cascina", .shortName = "C"});
        seed::Add(main(), seed::Place{.id = 12, .name = "Vigneto della collina alta", .shortName = "V"});
        seed::Add(main(), seed::Place{.id = 9, .name = "Senza poderi", .shortName = "S"});
        seed::Add(main(), seed::Estate{.id = 12, .code = "P", .name = "P", .company = 3, .place = 7});
      }
      // ROSSI has 8 hours on the fixed day and, in the next row, half an hour of FERIE the day
      // before, so a filter on one day must find one row and not two.
      workseed::Hours(acc, {{"ID", 500 + o}, {"OPERATORE", 1 + o}, {"DATA", kDay}, {"TIPOLAVO", 110 + o},
          {"ORE_GIORNO_TOT", QTime(8, 0)}, {"NOTE", "EAP|XXX"}, {"AZIENDA_CHE_ESEGUE", 3 + o}, {"AZIENDA", 30 + o}});
      workseed::Hours(acc, {{"ID", 501 + o}, {"OPERATORE", 1 + o}, {"DATA", kDay.addDays(-1)}, {"TIPOLAVO", 952 + o},
          {"ORE_GIORNO_TOT", QTime(0, 30)}, {"AZIENDA_CHE_ESEGUE", 3 + o}, {"AZIENDA", 3 + o}});
    }
    // Clockings of account 100 on the day; 200's at the same place and day.
    auto ev = [&](int id, int acc, int user, int kind, int place, QTime t, QVariant lat, QVariant cancelled,
                  QVariant work = QVariant(), QVariant done = QVariant()) {
      // The date is always the fixed day and the caller gives the time. Work type and work day are
      // null unless passed, which covers clockings that say nothing about them.
      seed::Add(main(), seed::Event{.id = id, .account = acc, .user = user, .type = kind, .place = place,
                                    .at = QDateTime(kDay, t), .work = work, .multiplier = 1, .deleted = cancelled,
                                    .lat = lat, .workDay = done});
    };
    ev(1, 100, 40, 900, 7, QTime(7, 30), 45.1, QVariant(), 952, kDay);
    // This clocking has no latitude, unlike the others in the list.
    ev(2, 100, 40, 901, 12, QTime(12, 10), QVariant(), QVariant());
    // Cancelled an hour after it was made: the row is still stored, with the cancellation time as
    // its mark.
    ev(3, 100, 40, 900, 12, QTime(15, 0), 45.1, QDateTime(kDay, QTime(16, 0)));
    // This clocking and the next share user, place and time and differ only in kind, so the time
    // alone cannot put them in order.
    ev(4, 100, 40, 701, 9, QTime(18, 0), 45.1, QVariant());
    ev(5, 100, 40, 991, 9, QTime(18, 0), 45.1, QVariant());
    ev(6, 100, 41, 900, 7, QTime(8, 0), 45.1, QVariant(), 110);
    ev(7, 100, 41, 901, 7, QTime(9, 0), 45.1, QVariant());  // no work type
    ev(8, 200, 1040, 900, 7, QTime(19, 0), 45.1, QVariant(), 1110);
    // Both clockings of account 200 are at 19:00, later than those of account 100. Without the
    // account filter they would be taken as the latest of the day.
    ev(9, 200, 1041, 901, 7, QTime(19, 0), 45.1, QVariant(), 1110);
  }
  void TearDown() override {
    // An invalid date removes the fixed day. This and the two resets below matter because the
    // values would otherwise carry over into the next test.
    FixAttendanceToday(QDate());
    SetModuleFactory("TfrmOreOperatore", nullptr);
    FormSize = Qt::WindowNoState;
    CoreTest::TearDown();
  }
  // Finds a child widget by object name. A wrong name is reported as a failure with the name in
  // it, but the test goes on and gets null, so the failure is in the log before any crash on the
  // pointer.
  template <class T>
  static T* C(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  // Expects a filled table: a cell without an item is a null pointer here.
  static QStringList Column(QTableWidget* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, col)->text();
    return out;
  }
  // Looks a column up by its visible title, so tests do not depend on the column order. Gives -1
  // when no title matches, which must not be used as an index.
  static int Col(QTableWidget* g, const QString& title) {
    for (int c = 0; c < g->columnCount(); ++c)
      if (g->horizontalHeaderItem(c)->text() == title) return c;
    return -1;
  }
  // Takes the first row whose first column has this text; with duplicates the later ones cannot be
  // reached this way. False means that nothing matched and the current row is unchanged.
  static bool SelectRow(QTableWidget* g, const QString& text) {
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0)->text() == text) {
        g->setCurrentCell(r, 0);
        return true;
      }
    return false;
  }
  // The hours list is a view over its own model.
  static int Rows(QTableView* g) { return g->model()->rowCount(); }
  static QString Text(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
  // A cell without a colour of its own gives the colour of a default brush, which is black, so
  // black does not prove that the model set it.
  static QColor Fg(QTableView* g, int r, int c) {
    return g->model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
  }
  // The record's key is kept in the first column under the user role. A row without one gives 0.
  static int Id(QTableView* g, int r) { return g->model()->index(r, 0).data(Qt::UserRole).toInt(); }
  static QStringList Column(QTableView* g, int col) {
    QStringList out;
    for (int r = 0; r < Rows(g); ++r) out << Text(g, r, col);
    return out;
  }
  static int Col(QTableView* g, const QString& title) {
    for (int c = 0; c < g->model()->columnCount(); ++c)
      if (g->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  }
  // As a click on the row does.
  static void ClickRow(QTableView* g, int r) {
    // Moves the current index and selects the whole row in one step, so handlers of either change
    // see the new row.
    g->selectionModel()->setCurrentIndex(g->model()->index(r, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static bool SelectRow(QTableView* g, const QString& text) {
    for (int r = 0; r < Rows(g); ++r)
      if (Text(g, r, 0) == text) {
        ClickRow(g, r);
        return true;
      }
    return false;
  }
  // A null or non-numeric result turns into 0, so a count of 0 alone does not prove that the query
  // selected what was meant.
  int Count(const QString& sql) { return Scalar(main(), sql).toInt(); }
  // As a person picks a company in the list: the window reacts to the choice.
  static void PickCompany(QComboBox* az, int id) {
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand. An id that is not in the list gives index -1 and clears
    // the choice.
    az->setCurrentIndex(az->findData(id));
    emit az->activated(az->currentIndex());
  }
};

// A click on a column title, as the mouse gives it.
inline void ClickTitle(QTableView* g, int column) {
  QHeaderView* h = g->horizontalHeader();
  // The middle of the title, away from the borders where a press would start a resize. The
  // position is relative to the viewport and so allows for horizontal scrolling.
  const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
  // The header counts a click when press and release arrive on the same section, so both are sent;
  // on release no button is held any more.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // Mouse events for a scroll area are handled through its viewport, so they go there and not to
    // the header itself.
    QApplication::sendEvent(h->viewport(), &e);
  }
}

}  // namespace attendance_window_test
