/*
 * Fills a test database with alerts due from yesterday to 16 days ahead, then lets a test open the
 * alerts window on it, work its controls and read back what it shows. SetUp registers the queries,
 * starts the base fixture and only then adds the rows. The window does not exist until a test
 * calls open(), and the helpers that look for widgets need it. Others read the window's query or
 * the database directly, so a test can compare what is shown with what is stored. TearDown
 * destroys the window before the base fixture goes.
 */
#pragma once
// The alerts window over two accounts: the fixture with companies, alert types,
// operators and alerts of both, and a left click as the mouse gives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <memory>

#include "Alert.h"
#include "AlertData.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "MainAlert.h"
#include "Modules.h"
#include "Seed.h"
#include "SeedRows.h"
#include "StorageQueries.h"
#include "WebFixture.h"
#include "Widgets.h"

using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace main_alert_test {

// Taken once when the program starts, so the seeded due dates and the period set by widen() count
// from the same day.
inline const QDate T = QDate::currentDate();

// A left click at a point of a control, as the mouse gives it.
inline void LeftClick(QWidget* w, const QPoint& at) {
  // Qt reports the buttons held after the event: the left one is down after the press, and none
  // after the release.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

class MainAlertTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    RegisterStorageQueries();
    RegisterQueryDecls({{.name = "SQLOperatori",
                         .sql = "SELECT * FROM OPERATORI WHERE ACCOUNT = :ACCOUNT",
                         .updateTable = "OPERATORI"},
                        {.name = "SQLHardware",
                         .sql = "SELECT * FROM HARDWARE WHERE ACCOUNT = :ACCOUNT ORDER BY ID",
                         .updateTable = "HARDWARE"}});
    WebTest::SetUp();
    AccountUtente = 100;
    // Kept so that TearDown can go back to it if the folder changes during a test.
    workDir = QDir::currentPath();
    const QString icons = programFolder + "/ProgramImages/IconeProgramma";
    QDir().mkpath(icons);
    // The icons come from the source tree and go where the program looks for its own, so picture()
    // has real files to name.
    for (const char* f : {"OK.png", "KO.png"})
      QFile::copy(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeProgramma/") + f, icons + "/" + f);
    seed::Add(main(), seed::Company{.id = 5, .account = 100, .code = "AZ5", .name = "CENTO", .shortName = "CENTO",
        .colour = "clRed"});
    seed::Add(main(), seed::Company{.id = 7, .account = 100, .code = "AZ7", .name = "SECONDA",
        .shortName = "SECONDA"});
    seed::Add(main(), seed::Company{.id = 6, .account = 200, .code = "AZ6", .name = "DUECENTO",
        .shortName = "DUECENTO"});
    const seed::AlertType types[] = {{1016, 100, "SCADENZA PATENTINO", "OPERATORI", 10},
                                     {1200, 100, "PROMEMORIA", "ALERT", 10},
                                     {1201, 100, "BOLLO", "ALERT", 30},
                                     {1300, 200, "ALTRUI", "ALERT", 10}};
    for (const auto& t : types) seed::Add(main(), t);
    seed::Add(main(), seed::Operator{.id = 7, .account = 100, .company = 5, .surname = "ROSSI", .name = "MARIO",
        .kind = "DIP INDETERMINATO"});
    seed::Add(main(), seed::Operator{.id = 8, .account = 100, .company = 5, .surname = "BIANCHI", .name = "ANNA",
        .kind = "DIP INDETERMINATO"});
    // id, account, farm, type, type name, from, from id, description, due, active, mail, msg
    addAlert(1, 100, 5, 1016, "SCADENZA PATENTINO", "OPERATORI", 8, "Patentino BIANCHI", T, "TRUE", 1, 0);
    // The last two arguments are the mail and message marks. An empty {} leaves them without a
    // value, which is not the same as the 0 given here.
    addAlert(2, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Revisione trattore", T.addDays(15), "TRUE", 0, 1);
    addAlert(3, 100, 5, 1201, "BOLLO", "ALERT", 999, "Bollo auto", T.addDays(16), "TRUE", {}, {});
    addAlert(4, 100, 7, 1200, "PROMEMORIA", "ALERT", 999, "Assicurazione", T.addDays(-1), "TRUE", {}, {});
    addAlert(5, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Vecchio", T.addDays(3), "FALSE", {}, {});
    // Due today and active like alert 1, so only its account can keep it out of the list.
    addAlert(900, 200, 6, 1300, "ALTRUI", "ALERT", 999, "Altro account", T, "TRUE", {}, {});
  }
  void TearDown() override {
    // The window goes first, while the data it uses is still there.
    w.reset();
    SetModuleOpener("TfrmOperatori", nullptr);
    QDir::setCurrent(workDir);
    // An answer left over means that a question the test expected was never asked.
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty()) << msgs.dialogAnswers.size() << " answers left";
    WebTest::TearDown();
  }
  void addAlert(int id, int account, int farm, int type, const QString& typeName, const QString& from, int fromId,
                const QString& desc, const QDate& due, const QString& active, const QVariant& mail,
                const QVariant& msg) {
    seed::AddAlert(main(), account, {{"ID", id}, {"AZIENDA", farm}, {"ID_TIPO_ALERT", type}, {"TIPO_ALERT", typeName},
        {"FROM_TABLE", from}, {"FROM_ID", fromId}, {"DESCRIZIONE", desc}, {"DATA_SCADENZA", due}, {"ATTIVO", active},
        {"INVIATO_MAIL", mail}, {"INVIATO_MSG", msg}});
  }
  void open() {
    w = std::make_unique<TfrmMainAlert>();
    w->show();
  }
  // The period wide enough for every test row, whatever the day of the year.
  void widen() {
    // Alerts run from one day back to 16 days ahead, well inside 60 days on either side.
    child<plat::DatePicker>("dtpDaData")->setDate(T.addDays(-60));
    child<plat::DatePicker>("dtpAData")->setDate(T.addDays(60));
  }
  template <class W>
  W* child(const char* name) {
    W* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  DbQuery& list() { return data->Q("SQLAlert"); }
  // Reads the rows by index, without moving the current one, and sorts them so that a comparison
  // does not depend on the list's order.
  QStringList descriptions() {
    QStringList out;
    DbQuery& q = list();
    for (int r = 0; r < q.RecordCount(); ++r) out << q.valueAt(r, q.fieldIndex("DESCRIZIONE")).toString();
    out.sort();
    return out;
  }
  void choose(const char* combo, const QString& text) {
    auto* cb = child<QComboBox>(combo);
    // Opened by a click, as a person picks from it.
    LeftClick(cb, cb->rect().center());
    // The popup is closed before the entry is set, or it would stay open over the window.
    cb->hidePopup();
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
  }
  QList<QPair<QString, double>> bars(QChartView* view) {
    QList<QPair<QString, double>> out;
    auto* s = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
    auto* x = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    // A chart without bars gives an empty list, so a test can compare that too.
    if (!s || !x || s->barSets().isEmpty()) return out;
    for (int i = 0; i < s->barSets()[0]->count(); ++i) out.append({x->categories().value(i), s->barSets()[0]->at(i)});
    return out;
  }
  QString picture(const char* name) {
    return QFileInfo(child<plat::ImageBox>(name)->property("pictureFile").toString()).fileName();
  }
  // The font colour of the current row's cell in a column.
  QColor painted(int column) {
    auto* grid = child<plat::DbGrid>("DBGAlert");
    // RecNo counts from 1 and grid rows from 0, so record 1 is row 0. Call locate() first to
    // choose the row.
    plat::GridCell cell = grid->cellAt(list().RecNo() - 1, column);
    grid->runDrawHook(cell);
    return cell.fontColor;
  }
  bool locate(const QString& desc) { return list().Locate("DESCRIZIONE", desc); }
  QVariant col(const QString& column, int id) {
    // A column name cannot be a bound parameter, so it is joined into the text; the id is bound.
    return Scalar(main(), "SELECT " + column + " FROM ALERT WHERE ID = ?", {id});
  }
  static void WithModal(const std::function<void(QDialog*)>& script, const std::function<void()>& open) {
    bool ran = false;
    // Queued before open(), which blocks while the dialog is up; the timer then fires inside the
    // dialog's own loop.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      ran = true;
      script(d);
      // A dialog the script left open is closed here, or open() would never return.
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    open();
    // Fails when no dialog appeared and the script did not run.
    EXPECT_TRUE(ran);
  }
  QString pdfText(const QString& pdf) {
    QProcess p;
    // The final "-" sends the text to standard output. If the tool cannot start, the result is
    // empty.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  std::unique_ptr<TfrmMainAlert> w;
  QString workDir;
};

}  // namespace main_alert_test
