// The alerts window over two accounts: state texts and colours, statistics,
// filters, suspension, the record an alert comes from, the hand-made alert
// editor, deletion and the deadlines print.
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
#include "StorageQueries.h"
#include "WebFixture.h"
#include "Widgets.h"

using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

const QDate T = QDate::currentDate();

// A left click at a point of a control, as the mouse gives it.
void LeftClick(QWidget* w, const QPoint& at) {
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
    workDir = QDir::currentPath();
    const QString icons = programFolder + "/ProgramImages/IconeProgramma";
    QDir().mkpath(icons);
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
    addAlert(2, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Revisione trattore", T.addDays(15), "TRUE", 0, 1);
    addAlert(3, 100, 5, 1201, "BOLLO", "ALERT", 999, "Bollo auto", T.addDays(16), "TRUE", {}, {});
    addAlert(4, 100, 7, 1200, "PROMEMORIA", "ALERT", 999, "Assicurazione", T.addDays(-1), "TRUE", {}, {});
    addAlert(5, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Vecchio", T.addDays(3), "FALSE", {}, {});
    addAlert(900, 200, 6, 1300, "ALTRUI", "ALERT", 999, "Altro account", T, "TRUE", {}, {});
  }
  void TearDown() override {
    w.reset();
    SetModuleOpener("TfrmOperatori", nullptr);
    QDir::setCurrent(workDir);
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty()) << msgs.dialogAnswers.size() << " answers left";
    WebTest::TearDown();
  }
  void addAlert(int id, int account, int farm, int type, const QString& typeName, const QString& from, int fromId,
                const QString& desc, const QDate& due, const QString& active, const QVariant& mail,
                const QVariant& msg) {
    Exec(main(),
         "INSERT INTO ALERT (ID, ACCOUNT, AZIENDA, ID_TIPO_ALERT, TIPO_ALERT, FROM_TABLE, FROM_ID, DESCRIZIONE,"
         " DATA_SCADENZA, ATTIVO, INVIATO_MAIL, INVIATO_MSG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, account, farm, type, typeName, from, fromId, desc, due, active, mail, msg});
  }
  void open() {
    w = std::make_unique<TfrmMainAlert>();
    w->show();
  }
  // The period wide enough for every test row, whatever the day of the year.
  void widen() {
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
    cb->hidePopup();
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
  }
  QList<QPair<QString, double>> bars(QChartView* view) {
    QList<QPair<QString, double>> out;
    auto* s = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
    auto* x = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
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
    plat::GridCell cell = grid->cellAt(list().RecNo() - 1, column);
    grid->runDrawHook(cell);
    return cell.fontColor;
  }
  bool locate(const QString& desc) { return list().Locate("DESCRIZIONE", desc); }
  QVariant col(const QString& column, int id) {
    return Scalar(main(), "SELECT " + column + " FROM ALERT WHERE ID = ?", {id});
  }
  static void WithModal(const std::function<void(QDialog*)>& script, const std::function<void()>& open) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      ran = true;
      script(d);
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    open();
    EXPECT_TRUE(ran);
  }
  QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  std::unique_ptr<TfrmMainAlert> w;
  QString workDir;
};

TEST_F(MainAlertTest, OpensOnTheActiveAlertsOfThisYearWithTheirStateAndColours) {
  open();
  EXPECT_EQ(child<plat::DatePicker>("dtpDaData")->date(), QDate(T.year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>("dtpAData")->date(), QDate(T.year(), 12, 31));
  EXPECT_EQ(child<QComboBox>("rgAttivo")->currentText(), "Attivi");
  EXPECT_EQ(child<QComboBox>("rgScadenza")->currentText(), "Tutti");
  EXPECT_FALSE(child<QSpinBox>("seGG")->isEnabled());
  auto* tabs = child<QTabWidget>("pgAlert");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Alert");
  EXPECT_EQ(tabs->tabText(1), "Tipo Alert");
  EXPECT_EQ(tabs->tabText(2), "Configura Alert Sensori");
  widen();
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore"}));

  auto* grid = child<plat::DbGrid>("DBGAlert");
  const int delta = grid->columnByField("DESC_DELTA_SCADENZA2").index();
  const int mail = grid->columnByField("INVIATO_MAIL").index();
  const int msg = grid->columnByField("INVIATO_MSG").index();
  const int farm = grid->columnByField("NOME_AZ").index();
  const struct {
    const char* desc;
    const char* state;
    QColor colour;
  } cases[] = {{"Patentino BIANCHI", "Scade Oggi ", Qt::cyan},
               {"Revisione trattore", "In Scad. fra gg 15", Qt::yellow},
               {"Bollo auto", "Scade fra gg 16", QColor(0, 128, 0)},
               {"Assicurazione", "Scaduto da gg 1", Qt::red}};
  for (const auto& c : cases) {
    ASSERT_TRUE(locate(c.desc)) << c.desc;
    EXPECT_EQ(list().FieldByName("DESC_DELTA_SCADENZA2").asString(), c.state) << c.desc;
    EXPECT_EQ(painted(delta), c.colour) << c.desc;
  }
  ASSERT_TRUE(locate("Patentino BIANCHI"));
  EXPECT_EQ(painted(mail), QColor(0, 255, 0));
  EXPECT_EQ(painted(msg), QColor(Qt::red));
  EXPECT_EQ(painted(farm), QColor(Qt::red));  // the farm's own colour
  ASSERT_TRUE(locate("Bollo auto"));
  EXPECT_FALSE(painted(mail).isValid());
}

// The up/down arrows beside an edit keep its height however tall the page
// lays out, and a click on the upper arrow still steps the value.
TEST_F(MainAlertTest, TheSpinArrowsOnTheTypeAndSensorPagesKeepTheHeightOfTheirEdit) {
  open();
  w->resize(1600, 1000);
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    int tab;
    const char* spin;
    const char* edit;
  } cases[] = {{1, "SpinGGPrima", "eGGPrima"},
               {1, "SpinGGUltimo", "eGGUltimo"},
               {2, "SpinMinore", "eMinore"},
               {2, "SpinMaggiore", "eMaggiore"},
               {2, "SpinNAvvisi", "eNAvvisi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    auto* spin = child<plat::SpinButton>(c.spin);
    auto* edit = child<QLineEdit>(c.edit);
    ASSERT_TRUE(spin->isVisible() && edit->isVisible());
    EXPECT_NEAR(spin->height(), edit->height(), 2);
    const int spinMiddle = spin->mapTo(w.get(), spin->rect().center()).y();
    EXPECT_NEAR(spinMiddle, edit->mapTo(w.get(), edit->rect().center()).y(), 2);
    if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
      w->grab().save(QString("%1/alert-%2.png").arg(keep).arg(c.tab));
  }

  LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
  auto* up = child<plat::SpinButton>("SpinGGPrima")->findChild<QToolButton*>("btUp");
  const int before = child<QLineEdit>("eGGPrima")->text().toInt();
  LeftClick(up, up->rect().center());
  EXPECT_EQ(child<QLineEdit>("eGGPrima")->text().toInt(), before + 10);
  child<QPushButton>("btAnnullaTA")->click();
}

// However tall the window, each caption stays beside its field and the
// fields keep together in the top part of their panel.
TEST_F(MainAlertTest, OnTheTypeAndSensorPagesCaptionsStayBesideTheirFieldsAtTheTop) {
  open();
  w->resize(1600, 1000);
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    int tab;
    const char* caption;
    const char* field;
  } cases[] = {{1, "label_2", "eNomeTA"},       {1, "label_3", "cbTabellaTA"},     {1, "label_4", "eGGPrima"},
               {1, "label_5", "eGGUltimo"},     {2, "label_6", "eNomeSens"},       {2, "label_8", "eMinore"},
               {2, "label_11", "dtpADataSens"}, {2, "label_13", "eNAvvisi"},       {2, "label_14", "tsAttivo"},
               {2, "label_15", "tsAttivo"}};
  auto inWindow = [this](QWidget* c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    auto* caption = child<QWidget>(c.caption);
    auto* field = child<QWidget>(c.field);
    ASSERT_TRUE(caption->isVisible() && field->isVisible());
    const QRect a = inWindow(caption), b = inWindow(field);
    const int dy = std::max(0, std::max(a.top(), b.top()) - std::min(a.bottom(), b.bottom()));
    const int dx = std::max(0, std::max(a.left(), b.left()) - std::min(a.right(), b.right()));
    EXPECT_LE(dy, 12) << c.caption;
    EXPECT_LE(dx, 24) << c.caption;
    const QRect page = inWindow(tabs->currentWidget());
    EXPECT_LT(b.bottom(), page.top() + page.height() / 2) << c.field;
  }
}

// The type and sensor lists show each description and title whole.
TEST_F(MainAlertTest, TheTypeAndSensorListsShowTheirTextsWhole) {
  seed::Add(main(), seed::AlertType{.id = 1202, .account = 100, .name = "ASSICURAZIONE RESPONSABILITA CIVILE",
      .table = "ALERT", .daysBefore = 30});
  open();
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    QSize size;
    int tab;
    const char* grid;
    const char* field;
  } cases[] = {{{1600, 1000}, 1, "dbgTipoAlert", "NOME"},
               {{1600, 1000}, 2, "dbgSensori", "SEND_CALL"},
               {{1200, 813}, 1, "dbgTipoAlert", "NOME"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.size.width()));
    w->resize(c.size);
    QCoreApplication::processEvents();
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* grid = child<plat::DbGrid>(c.grid);
    const int col = grid->columnByField(c.field).index();
    ASSERT_GE(col, 0);
    EXPECT_GE(grid->columnWidth(col), grid->horizontalHeader()->sectionSizeHint(col));
    EXPECT_GE(grid->columnWidth(col), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(col));
  }
}

// At the window's opening size the alerts list takes most of the tab, the
// charts the rest, and each alert's type and description read whole.
TEST_F(MainAlertTest, TheAlertsListHasTheRoomForItsNames) {
  open();
  w->resize(1200, 813);
  QApplication::processEvents();
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  EXPECT_GT(grid->width(), w->width() / 2);
  for (const char* field : {"NOME_ALERT", "DESCRIZIONE"}) {
    const int col = grid->columnByField(field).index();
    EXPECT_GE(grid->columnWidth(col), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(col)) << field;
  }
}

// At the window's opening size the sensor rules' columns share the grid's
// width: every title whole, every column in view without scrolling sideways.
TEST_F(MainAlertTest, TheSensorRulesColumnsFitTheGridAtTheOpeningSize) {
  const char* names[] = {"TEMPERATURA ARIA",  "UMIDITA' RELATIVA", "BAGNATURA FOGLIARE", "PIOGGIA",
                         "VELOCITA' DEL VENTO", "TEMPERATURA SUOLO", "UMIDITA' SUOLO",    "RADIAZIONE SOLARE"};
  for (int acc : {100, 200})
    for (int id = 900; id <= 907; ++id)
      Exec(main(),
           "INSERT INTO SENSORI (ID, ACCOUNT, NOME, UM, MIN_VALUE_ALERT, MAX_VALUE_ALERT, ATTUALE_O_AVG,"
           " N_AVVISI_GG_ALERT, DA_GG_MESE, A_GG_MESE, SEND_CALL, ATTIVO) VALUES (?, ?, ?, 'mm', 1.5, 38,"
           " 'MEDIA GG', 3, '01/03', '30/09', 'TRUE', 'TRUE')",
           {id, acc, acc == 100 ? QString(names[id - 900]) : "ALTRO ACCOUNT " + QString::number(id)});
  open();
  QApplication::processEvents();
  auto* tabs = child<QTabWidget>("pgAlert");
  LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(2).center());
  QApplication::processEvents();
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("dbgSensori");
  ASSERT_TRUE(grid->isVisible());
  ASSERT_EQ(grid->model()->rowCount(), 8);
  const QString png = qEnvironmentVariable("SOLVARTA_GRAB_DIR");
  if (!png.isEmpty()) w->grab().save(png + "/alert_sensori.png");
  QHeaderView* h = grid->horizontalHeader();
  const int room = grid->viewport()->width();
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    EXPECT_GE(grid->columnWidth(c), h->sectionSizeHint(c));
    EXPECT_GE(h->sectionViewportPosition(c), 0);
    EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), room);
  }
  const int name = grid->columnByField("NOME").index();
  EXPECT_GE(grid->columnWidth(name), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(name));
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MainAlertTest, StatisticsCountTheActiveAlertsOfTheAccountOnly) {
  open();
  // Today's alert counts as expired; the suspended one and account 200's never count.
  EXPECT_EQ(bars(w->chartScaduti), (QList<QPair<QString, double>>{{"PROME", 1}, {"SCADE", 1}}));
  EXPECT_EQ(bars(w->chartScad15), (QList<QPair<QString, double>>{{"PROME", 1}}));
  EXPECT_FALSE(w->chartScaduti->isHidden());
  EXPECT_EQ(picture("imgStatScaduti"), "KO.png");
  EXPECT_EQ(picture("imgStat15"), "KO.png");

  // An account without alerts: both pictures OK and no charts.
  w.reset();
  AccountUtente = 300;
  open();
  EXPECT_EQ(picture("imgStatScaduti"), "OK.png");
  EXPECT_EQ(picture("imgStat15"), "OK.png");
  EXPECT_TRUE(w->chartScaduti->isHidden());
  EXPECT_TRUE(w->chartScad15->isHidden());
  EXPECT_TRUE(list().IsEmpty());
}

TEST_F(MainAlertTest, ClosedItLetsGoOfItsListAndEveryOpeningReadsItAfresh) {
  open();
  widen();
  EXPECT_EQ(list().RecordCount(), 4);
  w.reset();
  EXPECT_FALSE(list().Active());
  // An alert written while the window was closed is listed, whether the list
  // was closed or left open by some other work.
  for (const bool leftOpen : {false, true}) {
    SCOPED_TRACE(leftOpen);
    if (leftOpen) {
      list().ParamByName("ACCOUNT").setAsInteger(100);
      list().Open();
    }
    const QString desc = leftOpen ? "Scritta a lista aperta" : "Scritta a lista chiusa";
    addAlert(leftOpen ? 21 : 20, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, desc, T, "TRUE", {}, {});
    open();
    EXPECT_TRUE(locate(desc));
    EXPECT_EQ(list().filter(), alerts::AlertFilterText(w->currentFilter(), T));
    w.reset();
  }
  // A record still being edited is left to the work that edits it.
  open();
  list().Edit();
  w.reset();
  EXPECT_TRUE(list().modified());
  list().Cancel();
}

TEST_F(MainAlertTest, ABarUnderTheMouseTellsTheWholeNameOfItsCutCaption) {
  open();
  w->resize(1600, 1000);
  QApplication::processEvents();
  QChartView* view = w->chartScaduti;
  ASSERT_TRUE(view->isVisible());
  auto* s = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
  ASSERT_NE(s, nullptr);
  const struct {
    int bar;
    const char* name;
  } cases[] = {{0, "PROMEMORIA"}, {1, "SCADENZA PATENTINO"}};
  for (const auto& c : cases) {
    // Half way up the bar, where a person points at it.
    const QPointF inScene = view->chart()->mapToPosition(QPointF(c.bar, 0.5), s);
    const QPoint at = view->mapFromScene(inScene);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QApplication::processEvents();
    EXPECT_EQ(QToolTip::text(), c.name) << c.bar;
  }
}

TEST_F(MainAlertTest, EveryFilterChoiceRefiltersAtOnce) {
  open();
  widen();
  const struct {
    const char* scadenza;
    const char* stato;
    QStringList rows;
    bool days;
  } cases[] = {
      {"Scaduti", "Attivi", {"Assicurazione", "Patentino BIANCHI"}, false},
      {"NON Scaduti", "Attivi", {"Bollo auto", "Revisione trattore"}, false},
      {"In Scad. tra gg", "Attivi", {"Patentino BIANCHI", "Revisione trattore"}, true},
      {"In Scad. tra gg", "Tutti", {"Patentino BIANCHI", "Revisione trattore", "Vecchio"}, true},
      {"Tutti", "NON Attivi", {"Vecchio"}, false},
      {"Tutti", "Tutti", {"Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore", "Vecchio"}, false},
  };
  for (const auto& c : cases) {
    choose("rgScadenza", c.scadenza);
    choose("rgAttivo", c.stato);
    EXPECT_EQ(descriptions(), c.rows) << c.scadenza << " / " << c.stato;
    EXPECT_EQ(child<QSpinBox>("seGG")->isEnabled(), c.days) << c.scadenza;
  }
  choose("rgScadenza", "In Scad. tra gg");
  choose("rgAttivo", "Attivi");
  child<QSpinBox>("seGG")->setValue(16);
  EXPECT_EQ(descriptions(), (QStringList{"Bollo auto", "Patentino BIANCHI", "Revisione trattore"}));

  // The type list: the account's types that have alerts, with their table.
  auto* tipo = child<plat::DbLookupCombo>("cbFilterByTipoAlert");
  QStringList items;
  for (int i = 0; i < tipo->count(); ++i) items << tipo->itemText(i);
  items.removeAll(QString());
  EXPECT_EQ(items, (QStringList{"BOLLO (ALER)", "PROMEMORIA (ALER)", "SCADENZA PATENTINO (OPER)"}));
  choose("rgScadenza", "Tutti");
  tipo->setKeyValue(1200);
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione", "Revisione trattore"}));
  child<plat::DbLookupCombo>("cbFilterByAzienda")->setKeyValue(7);
  EXPECT_EQ(descriptions(), (QStringList{"Assicurazione"}));
  child<QPushButton>("btResetFiltro")->click();
  EXPECT_EQ(child<QComboBox>("rgAttivo")->currentText(), "Tutti");
  EXPECT_EQ(descriptions().size(), 5);
  // The description list holds the account's own only; the choice is exact.
  auto* desc = child<QComboBox>("cbFilterByDescrizione");
  EXPECT_EQ(desc->findText("Altro account"), -1);
  choose("cbFilterByDescrizione", "Bollo auto");
  EXPECT_EQ(descriptions(), (QStringList{"Bollo auto"}));
}

// The description list is read when a person first reaches for it, by the
// mouse, the keyboard or the wheel; the type list holds only types with alerts.
TEST_F(MainAlertTest, TheDescriptionListIsReadWhenFirstReached) {
  seed::Add(main(), seed::AlertType{.id = 1202, .account = 100, .name = "SENZA ALERT", .table = "ALERT",
      .daysBefore = 30});
  const QStringList all = {"", "Assicurazione", "Bollo auto", "Patentino BIANCHI", "Revisione trattore", "Vecchio"};
  const struct {
    const char* how;
    std::function<void(QComboBox*)> reach;
  } cases[] = {
      {"click", [](QComboBox* cb) { LeftClick(cb, cb->rect().center()); cb->hidePopup(); }},
      {"tab", [](QComboBox* cb) {
         QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
         QApplication::sendEvent(cb, &in);
       }},
      {"arrow key", [](QComboBox* cb) {
         QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
         QApplication::sendEvent(cb, &down);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    open();
    auto* desc = child<QComboBox>("cbFilterByDescrizione");
    EXPECT_EQ(desc->count(), 1);
    c.reach(desc);
    QStringList items;
    for (int i = 0; i < desc->count(); ++i) items << desc->itemText(i);
    EXPECT_EQ(items, all);
    auto* tipo = child<plat::DbLookupCombo>("cbFilterByTipoAlert");
    EXPECT_EQ(tipo->findText("SENZA ALERT (ALER)"), -1);
    EXPECT_GE(tipo->findText("BOLLO (ALER)"), 0);
    // Once read, the list follows a new alert's description.
    addAlert(12, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Nuova", T, "TRUE", {}, {});
    WithModal([](QDialog* d) { qobject_cast<TfrmAlert*>(d)->btAnnulla->click(); }, [&] { w->nuovoAlert(); });
    EXPECT_GE(desc->findText("Nuova"), 0);
    Exec(main(), "DELETE FROM ALERT WHERE ID = 12");
    w.reset();
  }
}

TEST_F(MainAlertTest, SuspendingAndReactivatingStoreTheStateAndRefreshTheStatistics) {
  open();
  widen();
  ASSERT_TRUE(locate("Revisione trattore"));
  child<QPushButton>("btDisattiva")->click();
  EXPECT_EQ(col("ATTIVO", 2).toString(), "FALSE");
  EXPECT_EQ(col("DATA_SOSPENSIONE", 2).toDate(), T);
  EXPECT_FALSE(descriptions().contains("Revisione trattore"));
  EXPECT_TRUE(bars(w->chartScad15).isEmpty());
  EXPECT_EQ(picture("imgStat15"), "OK.png");

  choose("rgAttivo", "NON Attivi");
  ASSERT_TRUE(locate("Revisione trattore"));
  child<QPushButton>("btRiattiva")->click();
  EXPECT_EQ(col("ATTIVO", 2).toString(), "TRUE");
  EXPECT_TRUE(col("DATA_SOSPENSIONE", 2).isNull());
  EXPECT_EQ(descriptions(), (QStringList{"Vecchio"}));
  EXPECT_EQ(picture("imgStat15"), "KO.png");
  EXPECT_EQ(col("ATTIVO", 900).toString(), "TRUE");
}

TEST_F(MainAlertTest, ADoubleClickOpensTheRecordTheAlertComesFrom) {
  QList<int> opened;
  SetModuleOpener("TfrmOperatori", [&](QWidget*) { opened << data->Q("SQLOperatori").FieldByName("ID").asInteger(); });
  open();
  widen();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  ASSERT_TRUE(locate("Patentino BIANCHI"));
  emit grid->doubleClicked(grid->currentIndex());
  EXPECT_EQ(opened, QList<int>{8});

  // A hand-made alert opens its editor on the row.
  ASSERT_TRUE(locate("Bollo auto"));
  QString shown;
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        shown = e->eDescrizione->text();
        EXPECT_FALSE(e->tsAttivo->isEnabled());
      },
      [&] { emit grid->doubleClicked(grid->currentIndex()); });
  EXPECT_EQ(shown, "Bollo auto");
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(MainAlertTest, ADeviceAlertOpensTheDevicesEditorOnItsRow) {
  for (int id : {3, 4})
    seed::Add(main(), seed::Device{.id = id, .account = 100, .company = 5, .code = "ST" + QString::number(id),
        .kind = "STAZIONE"});
  seed::Add(main(), seed::AlertType{.id = 1070, .account = 100, .name = "SIM", .table = "HARDWARE",
      .daysBefore = 10});
  addAlert(6, 100, 5, 1070, "SIM", "HARDWARE", 4, "Scadenza SIM", T, "TRUE", {}, {});
  QString shown;
  SetModuleFactory("TfrmHardware", [&](QWidget* owner) -> QDialog* {
    shown = data->Q("SQLHardware").FieldByName("CODICE").asString();
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, &QDialog::reject);
    return d;
  });
  open();
  widen();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  ASSERT_TRUE(locate("Scadenza SIM"));
  emit grid->doubleClicked(grid->currentIndex());
  SetModuleFactory("TfrmHardware", nullptr);
  EXPECT_EQ(shown, "ST4");
}

TEST_F(MainAlertTest, ANewAlertIsCheckedAndStoredWithItsDefaults) {
  open();
  auto* nav = child<plat::DbNavigator>("navAlert");
  const QString missing =
      "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Azienda\r\n- Tipo Alert\r\n"
      "- Data Scadenza\r\n";
  msgs.dialogAnswers << plat::mbOK;
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        QStringList items;
        for (int i = 0; i < e->cbTipoAlert->count(); ++i) items << e->cbTipoAlert->itemText(i);
        EXPECT_EQ(items, (QStringList{"1201-BOLLO", "1200-PROMEMORIA"}));
        DbQuery& q = list();
        EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
        EXPECT_EQ(q.FieldByName("ATTIVO").asString(), "TRUE");
        EXPECT_EQ(q.FieldByName("FROM_TABLE").asString(), "ALERT");
        EXPECT_EQ(q.FieldByName("FROM_ID").asInteger(), 999);
        EXPECT_TRUE(q.FieldByName("DATA_INSERIMENTO").asDateTime().isValid());
        e->btConferma->click();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(msgs.last(), missing);

        e->eDescrizione->setText("Cambio olio");
        e->cbAzienda->setCurrentIndex(e->cbAzienda->findText("SECONDA"));
        emit e->cbAzienda->activated(e->cbAzienda->currentIndex());
        e->cbTipoAlertSelect(e->cbTipoAlert->findText("1200-PROMEMORIA"));
        e->dtpDataScadenza->setDate(T.addDays(5));
        e->dtpDataScadenzaCloseUp();
        EXPECT_EQ(e->lbGG->text(), "5 gg");
        e->btConferma->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { nav->BtnClick(plat::DbNavigator::nbInsert); });
  const QVariant id = Scalar(main(), "SELECT ID FROM ALERT WHERE DESCRIZIONE = 'Cambio olio'");
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(col("ACCOUNT", id.toInt()).toInt(), 100);
  EXPECT_EQ(col("AZIENDA", id.toInt()).toInt(), 7);
  EXPECT_EQ(col("ID_TIPO_ALERT", id.toInt()).toInt(), 1200);
  EXPECT_EQ(col("TIPO_ALERT", id.toInt()).toString(), "PROMEMORIA");
  EXPECT_EQ(col("DATA_SCADENZA", id.toInt()).toDate(), T.addDays(5));
  EXPECT_EQ(col("FROM_ID", id.toInt()).toInt(), 999);

  // Annulla leaves nothing behind.
  const int before = Scalar(main(), "SELECT COUNT(*) FROM ALERT").toInt();
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        e->eDescrizione->setText("Da scartare");
        e->btAnnulla->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { nav->BtnClick(plat::DbNavigator::nbInsert); });
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ALERT").toInt(), before);
  EXPECT_FALSE(list().modified());
}

TEST_F(MainAlertTest, ClearingTheDueDateKeepsTheEditorOpenAndAnnullaLeavesTheRow) {
  open();
  widen();
  ASSERT_TRUE(locate("Bollo auto"));
  msgs.dialogAnswers << plat::mbOK;
  WithModal(
      [&](QDialog* d) {
        auto* e = qobject_cast<TfrmAlert*>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->dtpDataScadenza->date(), T.addDays(16));
        EXPECT_EQ(e->cbTipoAlert->currentText(), "1201-BOLLO");
        e->lbDataScadenzaDblClick();
        EXPECT_TRUE(list().FieldByName("DATA_SCADENZA").isNull());
        e->btConferma->click();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Data Scadenza\r\n");
        e->btAnnulla->click();
        EXPECT_FALSE(e->isVisible());
      },
      [&] { child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbEdit); });
  EXPECT_EQ(col("DATA_SCADENZA", 3).toDate(), T.addDays(16));
  EXPECT_FALSE(list().modified());
}

TEST_F(MainAlertTest, DeletingAHandMadeAlertRemovesThatRowOnly) {
  open();
  widen();
  choose("rgAttivo", "Tutti");
  ASSERT_TRUE(locate("Bollo auto"));
  msgs.dialogAnswers << plat::mbYes;
  child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_TRUE(msgs.last().startsWith("Cancellando \r\nl'ALERT\r\n"));
  EXPECT_TRUE(col("ID", 3).isNull());
  // The other hand-made alerts (same FROM_ID 999) and account 200's stay.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'ALERT'").toInt(), 4);
  EXPECT_FALSE(descriptions().contains("Bollo auto"));
  EXPECT_EQ(descriptions().size(), 4);

  // "No" keeps the row.
  ASSERT_TRUE(locate("Vecchio"));
  msgs.dialogAnswers << plat::mbNo;
  child<plat::DbNavigator>("navAlert")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_FALSE(col("ID", 5).isNull());
}

TEST_F(MainAlertTest, PrintByAlertDateGroupsUnderTheNoticeMonth) {
  addAlert(10, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "Rinnovo gennaio", QDate(2025, 1, 5), "TRUE", {}, {});
  addAlert(901, 200, 6, 1300, "ALTRUI", "ALERT", 999, "Segreto altrui", QDate(2025, 1, 5), "TRUE", {}, {});
  open();
  child<plat::DatePicker>("dtpDaData")->setDate(QDate(2025, 1, 1));
  child<plat::DatePicker>("dtpAData")->setDate(QDate(2025, 1, 31));
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("scadenze_alert.pdf");
  w->stampaAlert("ALERT", pdf);
  ASSERT_TRUE(QFile::exists(pdf)) << msgs.texts().join("|").toStdString();
  QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("DICEMBRE 2024")) << text.toStdString();
  EXPECT_TRUE(text.contains("STAMPA SCADENZIARIO PER ** DATA ALERT **") ||
              text.contains("STAMPA SCADENZIARIO PER  ** DATA ALERT **"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("AZIENDA: TUTTE") && text.contains("ALERT ATTIVI")) << text.toStdString();
  EXPECT_TRUE(text.contains("Rinnovo gennaio"));
  EXPECT_FALSE(text.contains("Segreto altrui"));

  const QString pdf2 = dir.filePath("scadenze_scad.pdf");
  w->stampaAlert("SCADENZA", pdf2);
  text = pdfText(pdf2);
  EXPECT_TRUE(text.contains("GENNAIO 2025")) << text.toStdString();
  EXPECT_FALSE(text.contains("DICEMBRE"));

  // Nothing in the period.
  child<plat::DatePicker>("dtpDaData")->setDate(QDate(2020, 1, 1));
  child<plat::DatePicker>("dtpAData")->setDate(QDate(2020, 1, 31));
  msgs.clear();
  const QString none = dir.filePath("nessuno.pdf");
  w->stampaAlert("SCADENZA", none);
  EXPECT_EQ(msgs.last(), "Nessun record Rilevato");
  EXPECT_FALSE(QFile::exists(none));
}

TEST_F(MainAlertTest, APrintedDescriptionIsAValueNotSql) {
  addAlert(11, 100, 5, 1200, "PROMEMORIA", "ALERT", 999, "x' OR 'a'='a", T, "TRUE", {}, {});
  open();
  widen();
  choose("cbFilterByDescrizione", "x' OR 'a'='a");
  EXPECT_EQ(descriptions(), (QStringList{"x' OR 'a'='a"}));
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("scadenze_quote.pdf");
  w->stampaAlert("SCADENZA", pdf);
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("x' OR 'a'='a")) << text.toStdString();
  EXPECT_FALSE(text.contains("Bollo auto"));
}

}  // namespace
