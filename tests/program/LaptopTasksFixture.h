#pragma once
// The everyday tasks of a farm office, done on the program of the
// demonstration installation as a person does them on a laptop (a 1366x768
// screen, windows where the program puts them): only controls shown whole on
// the screen and not covered are clicked, text is typed into the control that
// has the focus, the program's own question boxes are answered by a click.
// Each window reached is grabbed; the database is read from a connection of
// its own: exactly the intended rows change, nothing of account 200.
// SOLVARTA_TEST_SCREENS=<folder> keeps the grabs as pictures.
// The person, the script of a task and the fixture they share.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedBarSeries>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "AppSetup.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "HttpStub.h"
#include "Installation.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "ReportPreview.h"
#include "Schema.h"
#include "Season.h"
#include "Storage.h"
#include "Styles.h"
#include "Subsystems.h"
#include "TestData.h"
#include "VCLCFP.h"
#include "Widgets.h"

namespace laptop_tasks_test {

using testsupport::kSeasonMark;

inline QString Where(QWidget* w) {
  return QString(w->window()->metaObject()->className()) + " / " +
         (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
}

// What the hand and the keyboard do, on what the screen shows.
class Person {
 public:
  // Whether a person sees w whole on the screen, not covered by another
  // control, in the visible part of its window; a control in a scrolling area
  // is first scrolled into view, as a person does.
  static bool Reachable(QWidget* w, QString* why) {
    if (!w->isVisible() || !w->isEnabled()) return *why = "non visibile o non abilitato", false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
    QCoreApplication::processEvents();
    const QRect screen = w->screen()->availableGeometry();
    const QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!screen.contains(shown))
      return *why = QString("a %1,%2 %3x%4 fuori dallo schermo %5x%6")
                        .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                        .arg(screen.width()).arg(screen.height()),
             false;
    QWidget* window = w->window();
    if (!window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
      return *why = "fuori dalla sua finestra", false;
    QWidget* hit = window->childAt(w->mapTo(window, w->rect().center()));
    if (!hit) hit = window;
    if (hit != w && !w->isAncestorOf(hit))
      return *why = "coperto da " + (hit ? Where(hit) : QString("nulla")), false;
    return true;
  }

  // A left click at a point of w (its centre when none), as the window system
  // delivers it: to what is there, giving the focus as a click does.
  static void Click(QWidget* w, QPoint at = {-1, -1}) {
    QString why;
    EXPECT_TRUE(Reachable(w, &why)) << Where(w).toStdString() << ": " << why.toStdString();
    if (at.x() < 0) at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
  }

  // The tab's caption clicked.
  static void ClickTab(QTabWidget* tabs, const QString& caption) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        Click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
        EXPECT_EQ(tabs->currentIndex(), i) << caption.toStdString();
        return;
      }
    ADD_FAILURE() << "nessuna scheda " << caption.toStdString();
  }

  // Keys typed into the control that has the focus.
  static void Type(const QString& text) {
    if (QWidget* to = Focus()) QTest::keyClicks(to, text);
    QCoreApplication::processEvents();
  }
  static void Press(Qt::Key key) {
    if (QWidget* to = Focus()) QTest::keyClick(to, key);
    QCoreApplication::processEvents();
  }
  static QWidget* Focus() {
    // The window manager gives the window under a closed dialog back its activation.
    QWidget* top = QApplication::activeModalWidget();
    if (!QApplication::activePopupWidget() && top && !top->isActiveWindow()) {
      top->activateWindow();
      QCoreApplication::processEvents();
    }
    QWidget* f = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                   : QApplication::focusWidget();
    EXPECT_NE(f, nullptr) << "nessun controllo ha il fuoco";
    return f;
  }

  // A list opened by a click, the first letters of the item typed, Enter.
  static void Choose(QComboBox* cb, const QString& typed, const QString& expected) {
    Click(cb);
    ASSERT_TRUE(cb->view()->isVisible()) << Where(cb).toStdString() << ": la lista non si apre";
    QString why;
    EXPECT_TRUE(Reachable(cb->view(), &why)) << Where(cb).toStdString() << " (lista): " << why.toStdString();
    Type(typed);
    Press(Qt::Key_Return);
    EXPECT_FALSE(cb->view()->isVisible());
    EXPECT_EQ(cb->currentText(), expected) << Where(cb).toStdString();
  }

  // The tick of item i of a check list clicked.
  static void Tick(QListWidget* list, int i) {
    ASSERT_LT(i, list->count()) << Where(list).toStdString();
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(list->item(i));
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = list->item(i)->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    Click(list->viewport(), box.center());
  }
};

// The steps of a task run as their windows show: a step waits for the modal
// window of its class, runs on it, and closes it if it is still open. A
// question box of the program no step waits for fails the test and is
// answered No; a window that never shows fails it after a while.
class Script {
 public:
  Script() {
    timer_.setInterval(25);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  ~Script() { EXPECT_TRUE(steps_.isEmpty()) << "finestre mai aperte: " << steps_.first().cls; }

  void When(const char* cls, std::function<void(QWidget*)> step) { steps_.append({cls, std::move(step)}); }

  // The question box's text, then the button with the caption clicked.
  void Answer(const QString& question, const QString& button) {
    When("QMessageBox", [question, button](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      EXPECT_EQ(box->text(), question);
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == button) return Person::Click(b);
      ADD_FAILURE() << "nessun pulsante " << button.toStdString() << " in " << question.toStdString();
    });
  }

 private:
  struct Step {
    const char* cls;
    std::function<void(QWidget*)> run;
  };
  void tick() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible() || m->property("laptopSeen").toBool()) {
      if (!steps_.isEmpty() && waited_.isValid() && waited_.elapsed() > 30000) {
        ADD_FAILURE() << steps_.first().cls << " non si è aperta";
        steps_.clear();
        if (m) m->close();
      }
      return;
    }
    m->setProperty("laptopSeen", true);
    if (!steps_.isEmpty() && m->inherits(steps_.first().cls)) {
      Step s = steps_.takeFirst();
      waited_.restart();
      QPointer<QWidget> w(m);
      // Outside the timer's call: the step may open windows of its own.
      QTimer::singleShot(0, m, [s, w] {
        s.run(w);
        if (w && w->isVisible()) w->close();
      });
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(m)) {
      ADD_FAILURE() << "domanda inattesa: " << box->text().toStdString();
      QTimer::singleShot(0, box, [box] { box->done(QMessageBox::No); });
    }
  }
  QTimer timer_;
  QList<Step> steps_;
  QElapsedTimer waited_;
};

class EverydayTasksLaptop : public ::testing::Test {
 protected:
  static bool OnALaptop() { return QGuiApplication::primaryScreen()->size() == QSize(1366, 768); }
  static void SetUpTestSuite() {
    // Elsewhere the tests are skipped: nothing is set up.
    if (!OnALaptop()) return;
    SetupUserInterface(*qApp);
    ApplyVisualStyle("Onyx Blue");
    dir = new QTemporaryDir;
    const QString data = dir->filePath("data");
    QDir().mkpath(data);
    testsupport::CopyTemplate(*dir, "comuni.fdb", "data/COMUNI.FDB");
    const QString ini = dir->filePath("config/solvarta.ini");
    db::MakeDemo(data, ini);
    mainDb = data + "/db_clienti/100/100-main.fdb";
    // Account 200's rows, which nothing here may show or change.
    {
      plat::DbConnection c("laptop-season");
      testsupport::ConnectLocal(c, mainDb);
      testsupport::FillSeason(c, 20);
    }
    qputenv("SOLVARTA_CONFIG", ini.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir->filePath("xdg").toLocal8Bit());
    InstallConfig& cfg = Installation();
    cfg.httpConnectTimeout = 1;
    cfg.httpTimeout = 2;
    SetProgramFolder(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
    QDir::setCurrent(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
    SetShellOpener([](const QUrl&) { return true; });
    RegisterSubsystems();
    frmMainMenuSV = new TfrmMainMenuSV;
    MDBData = new TMDBData;
    SupervisorID = "7";
    StartupArgs = {"--supervisor=7", "--account=100"};
    connected = frmMainMenuSV->TryConnection(SupervisorID);
    if (!connected) return;
    stub = new testsupport::HttpStub;
    URL_Nome = stub->host();
    cfg.storageScheme = "http";
    cfg.uploadScheme = "http";
    MCFP = new TMCFP;
    frmVCLCFP = new TfrmVCLCFP;
    MakeSessionWindows();
    frmMainMenuSV->FormInitialization();
    frmMainMenuSV->show();
    QCoreApplication::processEvents();
  }
  static void TearDownTestSuite() {
    if (!OnALaptop()) return;
    FreeSessionWindows();
    delete frmVCLCFP;
    frmVCLCFP = nullptr;
    delete frmMainMenuSV;
    frmMainMenuSV = nullptr;
    delete MCFP;
    MCFP = nullptr;
    delete MDBData;
    MDBData = nullptr;
    delete stub;
    stub = nullptr;
    delete dir;
  }
  void SetUp() override {
    if (!OnALaptop())
      GTEST_SKIP() << "runs on a 1366x768 screen: QT_QPA_PLATFORM=offscreen:configfile=tests/support/laptop-screen.json";
    ASSERT_TRUE(connected);
    second = std::make_unique<plat::DbConnection>("laptop-check");
    testsupport::ConnectLocal(*second, mainDb);
  }
  void TearDown() override { second.reset(); }

  QVariant Value(const QString& sql, const QVariantList& values = {}) {
    return testsupport::Scalar(*second, sql, values);
  }
  int Id(const QString& table, const QString& column, const QString& value) {
    return Value("SELECT FIRST 1 ID FROM " + table + " WHERE ACCOUNT = 100 AND " + column + " = ? ORDER BY ID", {value})
        .toInt();
  }
  // Every row of the table as text, for one account, but those the condition leaves out.
  QString Rows(const QString& table, int account, const QString& leaveOut = "1 = 0") {
    QSqlQuery q(second->db());
    q.prepare("SELECT * FROM " + table + " WHERE ACCOUNT = ? AND NOT (" + leaveOut + ") ORDER BY ID");
    q.addBindValue(account);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList out;
    const int columns = q.record().count();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < columns; ++i) row << q.value(i).toString();
      out << row.join('|');
    }
    return out.join('\n');
  }
  // The lines of one text that the other lacks, both ways: what changed.
  static std::string Changed(const QString& before, const QString& after) {
    const QStringList b = before.split('\n'), a = after.split('\n');
    QStringList out;
    for (const QString& l : b)
      if (!a.contains(l)) out << "- " + l;
    for (const QString& l : a)
      if (!b.contains(l)) out << "+ " + l;
    return out.join('\n').toStdString();
  }
  // The first row the statement gives, by column name.
  QVariantMap Row(const QString& sql, const QVariantList& values) {
    QSqlQuery q(second->db());
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QVariantMap out;
    const QSqlRecord rec = q.record();
    if (q.next())
      for (int i = 0; i < rec.count(); ++i) out.insert(rec.fieldName(i), q.value(i));
    return out;
  }

  // The window as painted, kept when asked for; its lists never show account 200's rows.
  void Grab(QWidget* w, const QString& name) {
    // As the event loop would before painting: what a chart replaced is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QImage img = w->grab().toImage();
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    const QString keep = qEnvironmentVariable("SOLVARTA_TEST_SCREENS");
    if (!keep.isEmpty()) {
      QDir().mkpath(keep);
      img.save(QDir(keep).filePath(QString("%1-%2.png").arg(++grabs, 2, 10, QChar('0')).arg(name)));
    }
    for (QTableView* g : w->findChildren<QTableView*>()) {
      if (!g->isVisible() || !g->model()) continue;
      for (int r = 0; r < g->model()->rowCount(); ++r)
        for (int c = 0; c < g->model()->columnCount(); ++c)
          EXPECT_FALSE(g->model()->index(r, c).data().toString().contains(kSeasonMark)) << Where(g).toStdString();
    }
  }
  // The window opens inside the screen, its title bar too.
  static void OnScreen(QWidget* w) {
    const QRect room = w->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(w->frameGeometry()))
        << Where(w).toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height() << "+"
        << w->frameGeometry().x() << "+" << w->frameGeometry().y();
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  static inline QTemporaryDir* dir = nullptr;
  static inline QString mainDb;
  static inline bool connected = false;
  static inline testsupport::HttpStub* stub = nullptr;
  static inline int grabs = 0;
  std::unique_ptr<plat::DbConnection> second;
};

}  // namespace laptop_tasks_test
