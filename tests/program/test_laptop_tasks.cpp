// The everyday tasks of a farm office, done on the program of the
// demonstration installation as a person does them on a laptop (a 1366x768
// screen, windows where the program puts them): only controls shown whole on
// the screen and not covered are clicked, text is typed into the control that
// has the focus, the program's own question boxes are answered by a click.
// Each window reached is grabbed; the database is read from a connection of
// its own: exactly the intended rows change, nothing of account 200.
// SOLVARTA_TEST_SCREENS=<folder> keeps the grabs as pictures.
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

namespace {

using testsupport::kSeasonMark;

QString Where(QWidget* w) {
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
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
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
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out.insert(q.record().fieldName(i), q.value(i));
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

// Risorse Umane, "Gestisci Ore Operatore": an operator's day of two shifts,
// entered with the keyboard, then seen in the list and its totals.
TEST_F(EverydayTasksLaptop, EnterADayOfHoursForAnOperator) {
  const int mario = Value("SELECT ID FROM OPERATORI WHERE ACCOUNT = 100 AND NOME = 'MARIO' AND COGNOME = 'ROSSI'").toInt();
  const int potatura = Id("TIPOLAVO", "NOME", "POTATURA SECCA");
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  ASSERT_GT(mario * potatura * poggio, 0);
  const QString before100 = Rows("ORE_OPERATORI", 100), before200 = Rows("ORE_OPERATORI", 200);
  const QString other200 = Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200);
  const int maxId = Value("SELECT MAX(ID) FROM ORE_OPERATORI").toInt();

  Script script;
  script.When("TfrmMainRisorseUmane", [&](QWidget* ru) {
    OnScreen(ru);
    auto* tabs = C<QTabWidget>(ru, "pcRisorseUmane");
    Person::ClickTab(tabs, "Entrate Uscite");
    Grab(ru, "ru-entrate-uscite");
    script.When("TfrmOreOperatore", [&](QWidget* ed) {
      OnScreen(ed);
      // The hours list and the place lists say what they are.
      for (const char* heading : {"lbLuoghi", "lbPoderi", "lbAppezza"}) EXPECT_TRUE(C<QLabel>(ed, heading)->isVisible());
      EXPECT_EQ(C<QDateEdit>(ed, "dtpData")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
      Person::Choose(C<QComboBox>(ed, "cbOperatore"), "MARIO", "MARIO ROSSI");
      Person::Choose(C<QComboBox>(ed, "cbTipoLavo"), "POTATURA", "POTATURA SECCA");
      Person::Choose(C<QComboBox>(ed, "cbAziendaDove"), "POGGIO", "POGGIOAL");
      auto* places = C<QListWidget>(ed, "clbLuoghi");
      ASSERT_GE(places->count(), 1);
      Person::Tick(places, 0);
      EXPECT_GT(C<QListWidget>(ed, "clbAppezza")->count(), 0);
      // Two shifts, Enter after each time: the computed hours take no keys.
      Person::Click(C<QLineEdit>(ed, "eIN"));
      for (const char* t : {"0630", "1230", "1330", "1600"}) {
        Person::Type(t);
        Person::Press(Qt::Key_Return);
      }
      EXPECT_EQ(C<QLineEdit>(ed, "eOre")->text(), "06:00");
      EXPECT_EQ(C<QLineEdit>(ed, "eOre2")->text(), "02:30");
      EXPECT_EQ(C<QLineEdit>(ed, "eOreTotGG")->text(), "08:30");
      EXPECT_EQ(C<QLabel>(ed, "lbValori")->text(), "Costo GG 187,00  Retrib. GG 119,00");
      Grab(ed, "ore-prima-di-inserire");
      Person::Click(C<QPushButton>(ed, "btInserisci"));
      auto* list = C<QTableView>(ed, "dbg");
      bool listed = false;
      for (int r = 0; r < list->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->model()->columnCount(); ++c) cells << list->model()->index(r, c).data().toString();
        if (cells.contains("06:30") && cells.contains("16:00")) {
          listed = true;
          EXPECT_TRUE(cells.contains("08:30")) << cells.join(" ").toStdString();
        }
      }
      EXPECT_TRUE(listed);
      Grab(ed, "ore-inserite");
      Person::Press(Qt::Key_Escape);
    });
    Person::Click(C<QPushButton>(ru, "btInsOre"));
    // The list of Risorse Umane shows the day as every other day.
    auto* hours = C<QTableView>(ru, "dbg1");
    int found = -1;
    for (int r = 0; r < hours->model()->rowCount(); ++r)
      if (hours->model()->index(r, 3).data().toString() == "06:30") found = r;
    ASSERT_GE(found, 0);
    for (int c = 0; c < hours->model()->columnCount(); ++c)
      if (hours->model()->headerData(c, Qt::Horizontal).toString() == "Ore TOT")
        EXPECT_EQ(hours->model()->index(found, c).data().toString(), "08:30");
    // The totals chart marks the hours as the total reads, the amounts at two decimals.
    const QString tot = C<QLineEdit>(ru, "eOreMese")->text();
    QStringList marks;
    for (QGraphicsItem* i : C<QChartView>(ru, "dbcTotali")->chart()->childItems())
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->objectName() == "barMark" && t->isVisible())
        marks << t->toPlainText();
    EXPECT_TRUE(marks.contains(tot)) << marks.join(" ").toStdString() << " / " << tot.toStdString();
    EXPECT_TRUE(marks.contains(C<QLineEdit>(ru, "eCostoTotMese")->text())) << marks.join(" ").toStdString();
    Grab(ru, "ru-con-il-giorno");
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(102));

  // One row more for account 100, the day as typed; nothing else.
  EXPECT_EQ(Changed(before100, Rows("ORE_OPERATORI", 100, "ID > " + QString::number(maxId))), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ID > ?", {maxId}).toInt(), 1);
  const QVariantMap r =
      Row("SELECT ACCOUNT, OPERATORE, TIPOLAVO, AZIENDA, DATA, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORE_GIORNO_TOT,"
          " ORE_GIORNO_ALL_TOT_S, COSTO_GG, RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT, NOTE"
          " FROM ORE_OPERATORI WHERE ID > ?",
          {maxId});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["OPERATORE"].toInt(), mario);
  EXPECT_EQ(r["TIPOLAVO"].toInt(), potatura);
  EXPECT_EQ(r["AZIENDA"].toInt(), poggio);
  EXPECT_EQ(r["DATA"].toDate(), QDate::currentDate());
  EXPECT_EQ(r["ORA_IN"].toTime(), QTime(6, 30));
  EXPECT_EQ(r["ORA_OUT"].toTime(), QTime(12, 30));
  EXPECT_EQ(r["ORA_IN2"].toTime(), QTime(13, 30));
  EXPECT_EQ(r["ORA_OUT2"].toTime(), QTime(16, 0));
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(8, 30));
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "8:30");
  EXPECT_DOUBLE_EQ(r["COSTO_GG"].toDouble(), 187);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG"].toDouble(), 119);
  EXPECT_DOUBLE_EQ(r["COSTO_GG_ALL_TOT"].toDouble(), 187);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG_ALL_TOT"].toDouble(), 119);
  EXPECT_EQ(r["NOTE"].toString(), "EUF|UUF");
  EXPECT_EQ(Changed(before200, Rows("ORE_OPERATORI", 200)), "");
  EXPECT_EQ(Changed(other200, Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200)), "");
}

// Contabilità, Documenti, "+": an invoice of one line confirmed, then
// previewed from the editor and from the list, where it is the current one.
TEST_F(EverydayTasksLaptop, MakeAnInvoiceAndPreviewIt) {
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  const int enoteca = Id("ANACLIFOR", "DENOMINAZIONE", "ENOTECA IL BICCHIERE SNC");
  const int olio = Id("ARTICOLI", "DESCRIZIONE", "OLIO EXTRAVERGINE DI OLIVA");
  ASSERT_GT(poggio * enoteca * olio, 0);
  const QDate today = QDate::currentDate();
  const int numero = Value("SELECT COALESCE(MAX(NUMERO_DOC), 0) + 1 FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                           " AND TIPO_DOC = 'FATTURA' AND AZIENDA = ? AND ANNO = ? AND NUMERO_DOC > 0"
                           " AND (SESSIONALE IS NULL OR SESSIONALE = '')",
                           {poggio, today.year()})
                         .toInt();
  const QString docs100 = Rows("DOCUMENTI_GEST", 100), scad100 = Rows("SCADENZIARIO", 100);
  const QString all200 = Rows("DOCUMENTI_GEST", 200) + Rows("SCADENZIARIO", 200) + Rows("ARTICOLI", 200);
  const QString articoli = Rows("ARTICOLI", 100);
  const QString data = today.toString("dd/MM/yyyy");
  QString ndi;
  // What the preview shows: the report's rows.
  auto previewed = [&](QWidget* preview, const QString& name) {
    OnScreen(preview);
    auto* p = static_cast<plat::ReportPreview*>(preview);
    EXPECT_EQ(p->pageCount(), 1);
    EXPECT_FALSE(p->pageImage().isNull());
    plat::DbQuery& rep = MDBReport->Q("SQLDocGest");
    EXPECT_EQ(rep.FieldByName("NUMERO_DOC_INTERNO").asString(), ndi);
    EXPECT_EQ(rep.FieldByName("AZ_NR_DATA_DOC").asString(),
              QString("FATTURA  nr.  %1  del  %2").arg(numero).arg(today.toString("d.M.yyyy")));
    Grab(preview, name);
    Person::Press(Qt::Key_Escape);
  };

  Script script;
  script.When("TfrmMainContabilita", [&](QWidget* conta) {
    OnScreen(conta);
    Person::ClickTab(C<QTabWidget>(conta, "PageControl1"), "Documenti");
    // The period is the year: no month is shown as if it were the filter.
    EXPECT_EQ(C<QComboBox>(conta, "cbMeseDOC")->currentText(), "");
    Grab(conta, "documenti");
    script.When("TfrmCaricaDocumentiContabili", [&](QWidget* ed) {
      OnScreen(ed);
      ndi = C<QLineEdit>(ed, "eNDocInterno")->text();
      Person::Choose(C<QComboBox>(ed, "cbTipoDoc"), "FATTURA", "FATTURA");
      Person::Choose(C<QComboBox>(ed, "cbAzienda"), "POGGIO", "POGGIOAL");
      // The number it will get, not the provisional "-" one the rows hold meanwhile.
      EXPECT_FALSE(C<QLineEdit>(ed, "eNDoc")->isVisible());
      EXPECT_EQ(C<QLabel>(ed, "lbNDocAllaConferma")->text(), QString("%1 (alla conferma)").arg(numero));
      Person::Choose(C<QComboBox>(ed, "cbFornitore"), "ENOTECA", "ENOTECA IL BICCHIERE SNC");
      Person::Click(C<QRadioButton>(ed, "rbArticoli"));
      Person::Choose(C<QComboBox>(ed, "cbArticolo"), "OLIO", "OLIO EXTRAVERGINE DI OLIVA");
      Person::Click(C<QLineEdit>(ed, "eQta"));
      C<QLineEdit>(ed, "eQta")->selectAll();
      Person::Type("10");
      Person::Press(Qt::Key_Tab);
      Person::Click(C<QPushButton>(ed, "btINSERISCI"));
      EXPECT_EQ(C<QLineEdit>(ed, "eImponibile")->text(), "140,00");
      EXPECT_EQ(C<QLineEdit>(ed, "eImposta")->text(), "5,60");
      EXPECT_EQ(C<QLineEdit>(ed, "eTotale")->text(), "145,60");
      EXPECT_TRUE(C<QPlainTextEdit>(ed, "reScadenze")->toPlainText().endsWith(data))
          << C<QPlainTextEdit>(ed, "reScadenze")->toPlainText().toStdString();
      Grab(ed, "fattura-prima-della-conferma");
      script.Answer("Vuoi inserire un nuovo Documento ?", "Sì");
      Person::Click(C<QPushButton>(ed, "btConfermaDoc"));
      EXPECT_NE(C<QLineEdit>(ed, "eNDocInterno")->text(), ndi);  // a fresh document
      Grab(ed, "dopo-la-conferma");
      // STAMPA previews the invoice just confirmed, with its number.
      script.When("plat::ReportPreview", [&](QWidget* p) { previewed(p, "anteprima-dall-editor"); });
      Person::Click(C<QToolButton>(ed, "imgStampaDoc"));
      Person::Press(Qt::Key_Escape);
    });
    Person::Click(C<plat::DbNavigator>(conta, "dbNavDoc")->button(plat::DbNavigator::nbInsert));
    // The new invoice is the current row of the list.
    auto* grid = C<plat::DbGrid>(conta, "dbgDoc");
    const QModelIndex current = grid->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(grid->model()->index(current.row(), 3).data().toString(), QString::number(numero));
    EXPECT_EQ(grid->model()->index(current.row(), 2).data().toString(), data);
    Grab(conta, "documenti-con-la-fattura");
    // And the courtesy copy of the list's print menu is that invoice.
    script.When("plat::ReportPreview", [&](QWidget* p) { previewed(p, "anteprima-dalla-lista"); });
    Person::Click(C<QToolButton>(conta, "imgStampaDoc"));
    QMenu* menu = conta->findChild<QMenu*>("pmStampaDoc");
    ASSERT_TRUE(menu && menu->isVisible());
    for (QAction* a : menu->actions())
      if (a->objectName() == "miStampaDocumento") Person::Click(menu, menu->actionGeometry(a).center());
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(111));

  // One document more for account 100, of one line, numbered, with its
  // instalments; nothing else of the account, nothing of account 200.
  ASSERT_FALSE(ndi.isEmpty());
  const QString mine = "COALESCE(NUMERO_DOC_INTERNO, '') = '" + ndi + "'";
  EXPECT_EQ(Changed(docs100, Rows("DOCUMENTI_GEST", 100, mine)), "");
  EXPECT_EQ(Changed(scad100, Rows("SCADENZIARIO", 100, mine)), "");
  EXPECT_EQ(Changed(articoli, Rows("ARTICOLI", 100)), "");
  EXPECT_EQ(Changed(all200, Rows("DOCUMENTI_GEST", 200) + Rows("SCADENZIARIO", 200) + Rows("ARTICOLI", 200)), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);
  const QVariantMap r =
      Row("SELECT ACCOUNT, TIPO_DOC, NUMERO_DOC, ANNO, DATA_DOC, AZIENDA, CLI_FOR, ARTICOLO, QUANTITA_ART, PREZZO_ART,"
          " IMPORTO_ART, IMPOSTA_ART, ALIQUOTA_IVA_ART, TOTALE_DOCUMENTO FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?",
          {ndi});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["TIPO_DOC"].toString(), "FATTURA");
  EXPECT_EQ(r["NUMERO_DOC"].toInt(), numero);
  EXPECT_EQ(r["ANNO"].toInt(), today.year());
  EXPECT_EQ(r["DATA_DOC"].toDate(), today);
  EXPECT_EQ(r["AZIENDA"].toInt(), poggio);
  EXPECT_EQ(r["CLI_FOR"].toInt(), enoteca);
  EXPECT_EQ(r["ARTICOLO"].toInt(), olio);
  EXPECT_DOUBLE_EQ(r["QUANTITA_ART"].toDouble(), 10);
  EXPECT_DOUBLE_EQ(r["PREZZO_ART"].toDouble(), 14);
  EXPECT_DOUBLE_EQ(r["IMPORTO_ART"].toDouble(), 140);
  EXPECT_DOUBLE_EQ(r["IMPOSTA_ART"].toDouble(), 5.6);
  EXPECT_DOUBLE_EQ(r["ALIQUOTA_IVA_ART"].toDouble(), 4);
  EXPECT_DOUBLE_EQ(r["TOTALE_DOCUMENTO"].toDouble(), 145.6);
  EXPECT_NEAR(Value("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?", {ndi})
                  .toDouble(),
              145.6, 0.005);
}

// Quaderno di Campagna, "+ DETTAGLI", "+": a done treatment recorded on one
// plot, checked and saved. The editor stays where it opened while it is
// filled, its check and save buttons in sight.
TEST_F(EverydayTasksLaptop, RecordATreatmentInTheRegister) {
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  const int agriserv = Id("AZIENDA", "NOME_BREVE", "AGRISERV");
  const int vite = Id("TIPO_COLTURA", "NOME", "VITE");
  const int sangiovese = Id("APPEZZAMENTO", "NOME", "VIGNA SANGIOVESE");
  const int rameok = Id("FITOFARMACI", "DESCRIZIONE", "RAMEOK 20 WG EXTRA");
  const int modello = Id("TIPO_TRATTAMENTO", "NOME", "VIGNETI POGGIO");
  const int gialli = Value("SELECT ID FROM OPERATORI WHERE ACCOUNT = 100 AND COGNOME = 'GIALLI'").toInt();
  ASSERT_GT(poggio * agriserv * vite * sangiovese * rameok * modello * gialli, 0);
  const int piante = Value("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND AZIENDA = ? AND TIPO_COLTURA = ?",
                           {poggio, vite})
                         .toInt();
  const QString before100 = Rows("TRATTAMENTI", 100), before200 = Rows("TRATTAMENTI", 200);
  const QString other200 = Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200) + Rows("APPEZZAMENTO", 200);
  const int maxId = Value("SELECT MAX(ID) FROM TRATTAMENTI").toInt();
  // No list of the editor shows the other account's names.
  auto nessunAltroAccount = [](QWidget* w) {
    for (QComboBox* cb : w->findChildren<QComboBox*>())
      for (int i = 0; i < cb->count(); ++i) EXPECT_FALSE(cb->itemText(i).contains(kSeasonMark)) << Where(cb).toStdString();
    for (QListWidget* l : w->findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i)
        EXPECT_FALSE(l->item(i)->text().contains(kSeasonMark)) << Where(l).toStdString();
  };

  Script script;
  script.When("TfrmMainQDC", [&](QWidget* qdc) {
    OnScreen(qdc);
    Person::ClickTab(C<QTabWidget>(qdc, "pgQDC"), "QDC");
    Person::Click(C<QPushButton>(qdc, "btFitoDETT"));
    Grab(qdc, "quaderno-dettagli");
    script.When("TfrmTrattamentiProgram", [&](QWidget* ed) {
      OnScreen(ed);
      const QRect aperta = ed->frameGeometry();
      Grab(ed, "trattamento-nuovo");
      Person::Choose(C<QComboBox>(ed, "cbAzienda"), "0001", "0001-POGGIOAL");
      Person::Choose(C<QComboBox>(ed, "cbColtura"), "0001", "0001-VITE");
      // The company's plots of the crop come ticked: one is kept.
      auto* piani = C<QListWidget>(ed, "clbAppezza");
      ASSERT_EQ(piani->count(), piante);
      Person::Click(C<QRadioButton>(ed, "rbAppezzaN"));
      for (int i = 0; i < piani->count(); ++i)
        if (piani->item(i)->text().contains("VIGNA SANGIOVESE")) Person::Tick(piani, i);
      EXPECT_EQ(C<QLabel>(ed, "lbNumAppezza")->text(), "1");
      Person::Choose(C<QComboBox>(ed, "cbProdotto"), "0001", "0001-990001-RAMEOK 20 WG EXTRA");
      Person::Choose(C<QComboBox>(ed, "cbAzCheEsegueTratt"), "0003", "0003-AGRISERV");
      auto* operatori = C<QListWidget>(ed, "clbOperatori");
      ASSERT_EQ(operatori->count(), 1);
      Person::Tick(operatori, 0);
      Person::Choose(C<QComboBox>(ed, "cbModello"), "0001", "0001-VIGNETI POGGIO");
      EXPECT_EQ(C<QLabel>(ed, "lbMancanti")->text(), "");
      nessunAltroAccount(ed);
      Grab(ed, "trattamento-compilato");
      Person::Click(C<QPushButton>(ed, "btControlla"));
      Grab(ed, "trattamento-controllato");
      // Failed checks, which the verdict shows, are asked about before saving.
      const QString verdetto = C<QLabel>(ed, "lbOK")->text();
      EXPECT_TRUE(C<QLabel>(ed, "lbOK")->isVisible());
      if (verdetto.startsWith("CTR KO"))
        script.Answer("I Controlli Effettuati sul FITOFARMACO\r\nNON SONO ANDATI A BUON FINE\r\nVuoi Inserirlo comunque?",
                      "Sì");
      script.Answer("INSERITO RAMEOK 20 WG EXTRA\r\nINSERIMENTO CONCLUSO", "OK");
      Person::Click(C<QPushButton>(ed, "btInserisciModifica"));
      EXPECT_TRUE(C<QLabel>(ed, "lbUltimaAzione")->text().startsWith("ULTIMO INS: RAMEOK 20 WG EXTRA - "));
      Grab(ed, "trattamento-salvato");
      // Filled in, the window is where it opened, as large.
      EXPECT_EQ(ed->frameGeometry(), aperta);
      Person::Click(C<QPushButton>(ed, "btChiudi"));
      EXPECT_FALSE(ed->isVisible());
    });
    Person::Click(C<plat::DbNavigator>(qdc, "DBNavTrattamenti")->button(plat::DbNavigator::nbInsert));
    Grab(qdc, "quaderno-con-il-trattamento");
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(104));

  // One row more for account 100, the treatment as composed on its one plot;
  // nothing else of the account, nothing of account 200.
  EXPECT_EQ(Changed(before100, Rows("TRATTAMENTI", 100, "ID > " + QString::number(maxId))), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID > ?", {maxId}).toInt(), 1);
  const QVariantMap r = Row("SELECT t.ACCOUNT, t.AZIENDA_ID, t.TIPO_COLTURA, t.APPEZZAMENTI_IDS, t.TUTTI_APZ,"
                            " t.AZIENDA_CHE_ESEGUE, t.OPERATORI_IDS, t.FITOFARMACO, t.TIPO_TRATTAMENTO, t.DATA,"
                            " t.TP_T_RAGGRUPPAMENTO, t.CONDIZIONI_CLIMA, t.SUPERFICIE - a.SUPERFICIE_VITATA AS AREA,"
                            " t.QTA_TOT - ROUND(t.DOSE_HA_MAX * t.PERC_FITO_EROGATA / 100 * a.SUPERFICIE_VITATA / 10000, 2)"
                            " AS QTA FROM TRATTAMENTI t JOIN APPEZZAMENTO a ON a.ACCOUNT = t.ACCOUNT AND a.ID = ?"
                            " WHERE t.ID > ?",
                            {sangiovese, maxId});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["AZIENDA_ID"].toInt(), poggio);
  EXPECT_EQ(r["TIPO_COLTURA"].toInt(), vite);
  EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString().toInt(), sangiovese);
  EXPECT_EQ(r["TUTTI_APZ"].toString(), QString("PARZIALE-1-%1").arg(piante));
  EXPECT_EQ(r["AZIENDA_CHE_ESEGUE"].toInt(), agriserv);
  EXPECT_EQ(r["OPERATORI_IDS"].toString().toInt(), gialli);
  EXPECT_EQ(r["FITOFARMACO"].toInt(), rameok);
  EXPECT_EQ(r["TIPO_TRATTAMENTO"].toInt(), modello);
  EXPECT_EQ(r["DATA"].toDate(), QDate::currentDate());
  EXPECT_EQ(r["TP_T_RAGGRUPPAMENTO"].toString(),
            QString("TR;%1;%2").arg(QDate::currentDate().toString("yyyy-MM-dd")).arg(modello, 4, 10, QChar('0')));
  EXPECT_EQ(r["CONDIZIONI_CLIMA"].toString(), "SOLEGGIATO");
  EXPECT_DOUBLE_EQ(r["AREA"].toDouble(), 0);
  EXPECT_DOUBLE_EQ(r["QTA"].toDouble(), 0);
  EXPECT_EQ(Changed(before200, Rows("TRATTAMENTI", 200)), "");
  EXPECT_EQ(Changed(other200, Rows("DOCUMENTI_GEST", 200) + Rows("EVENTO", 200) + Rows("APPEZZAMENTO", 200)), "");
}

}  // namespace
