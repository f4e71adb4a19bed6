// The accounting window offscreen on a copied template: opening, the
// documents list with its filters, sums, colours, deletion and courtesy mail,
// the payment-term editor, and the instalments tab, over two accounts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "DocumentRows.h"
#include "ReportPreview.h"
#include "AccountingFixture.h"
#include "ContaArticoli.h"
#include "ContaMagazzino.h"
#include "ContaRules.h"
#include "DbGrid.h"
#include "Mail_Form.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "Styles.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "Widgets.h"

using plat::DbNavigator;

namespace {

class ContabilitaTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    addDoc(100, "1001", "FATTURA", 12, {2024, 3, 5}, 1000, 4, 3, true);
    addDoc(100, "1002", "FATTURA FOR", 7, {2024, 3, 10}, 200, 5);
    addDoc(100, "1003", "DDT", 3, {2024, 3, 1}, 50);
    addDoc(100, "1004", "CARICO MAG", 1, {2024, 2, 1}, 10);
    addDoc(100, "1005", "NOTA CREDITO", 2, {2024, 4, 2}, 100, 5);
    addDoc(100, "1006", "PROFORMA", 4, {2024, 5, 2}, 20);
    addDoc(100, "1007", "ORDINE A FOR", 5, {2024, 5, 3}, 30);
    addDoc(100, "1008", "NOTA CREDITO FOR", 6, {2024, 6, 3}, 60);
    addDoc(100, "1009", "SCARICO MAG", 8, {2024, 6, 4}, 5);
    addDoc(200, "1001", "FATTURA", 12, {2024, 3, 5}, 777, 4);
    for (const char* ndi : {"1001", "1002", "1005"}) ASSERT_TRUE(CaricaScadenziario(ndi));
    AccountUtente = 200;
    ASSERT_TRUE(CaricaScadenziario("1001"));
    AccountUtente = 100;
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-04-30' WHERE ACCOUNT = 200");
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-03-10' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1002'");
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-04-30' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
         " AND NUMERO_RATA = 'Rata 1/3'");
    // What the invoice of work for other firms marked as billed.
    for (int acc : {100, 200}) {
      Exec("INSERT INTO ORE_OPERATORI (ACCOUNT, NDOC_INT_TER) VALUES (?, 1001)", {acc});
      Exec("INSERT INTO TRATTAMENTI (ACCOUNT, NDOC_INT_TER) VALUES (?, 1001)", {acc});
      seed::Add(main(), seed::Event{.account = acc, .more = {{"NUMERO_DOC_INTERNO", "1001"},
          {"TP_IMPORTATO", "05.03.2024 10:00"}}});
    }
  }
  void TearDown() override {
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // tabs: the tabs the user then brings forward, in turn.
  std::unique_ptr<TfrmMainContabilita> Open(std::initializer_list<const char*> tabs = {}) {
    auto w = std::make_unique<TfrmMainContabilita>();
    w->show();
    for (const char* tab : tabs) Show(w.get(), tab);
    return w;
  }
  static void Show(QWidget* w, const char* tab) {
    w->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w->findChild<QWidget*>(tab));
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Pick(QComboBox* cb, const QString& text) {
    cb->setCurrentIndex(cb->findText(text));
    emit cb->activated(cb->currentIndex());
  }
  // A left click at a point of a control, as the mouse gives it.
  static void LeftClick(QWidget* w, const QPoint& at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static QStringList Items(QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
  }
  static QSet<QString> Types(plat::DbQuery& q) {
    QSet<QString> out;
    for (int r = 0; r < q.RecordCount(); ++r) out << q.valueAt(r, q.fieldIndex("TIPO_DOC")).toString();
    return out;
  }
  static plat::GridCell Cell(plat::DbGrid* g, int row, const QString& title) {
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->Columns(i).title() == title) {
        plat::GridCell c = g->cellAt(row, i);
        g->runDrawHook(c);
        return c;
      }
    ADD_FAILURE() << "column " << title.toStdString();
    return {};
  }
  QVariant Doc(const QString& ndi, const QString& field, int account = 100) {
    return Value("SELECT FIRST 1 " + field + " FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?",
                 {account, ndi});
  }
};

TEST_F(ContabilitaTest, OpensOnLoansWithThisYearAndMonthsSetThePeriod) {
  auto w = Open();
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  QStringList names, captions;
  for (int i = 0; i < pc->count(); ++i) {
    names << pc->widget(i)->objectName();
    captions << pc->tabText(i);
  }
  EXPECT_EQ(names, (QStringList{"TabSheet1", "tsCausali", "tsCliFor", "Articoli", "tsBenzineAgricole", "tsMagazzino",
                                "tsDocumenti", "tsCTerzi", "tsScadenziario", "tsMutuiLeasing", "TabSheet2"}));
  EXPECT_EQ(captions, (QStringList{"Pagamenti", "Causali", "Clienti e Fornitori", "Articoli", "Benzine Agricole",
                                   "Movimenti di Magazzino", "Documenti", "Lavorazioni", "Scadenziario",
                                   "Mutui - Leasing - Scadenze", "Piano Finanziario"}));
  EXPECT_EQ(pc->currentWidget()->objectName(), "tsMutuiLeasing");
  const QStringList years{"2024", "2023", "2022", "2021", "2020"};
  struct Tab {
    const char *tab, *month, *year, *from, *to;
  } tabs[] = {{"tsDocumenti", "cbMeseDOC", "cbAnnoDOC", "dtpDaDataDOC", "dtpADataDOC"},
              {"tsScadenziario", "cbMeseScad", "cbAnnoScad", "dtpDaDataScad", "dtpADataScad"}};
  for (const Tab& t : tabs) {
    EXPECT_EQ(Items(C<QComboBox>(w.get(), t.year)), years) << t.year;
    EXPECT_EQ(C<QComboBox>(w.get(), t.year)->currentText(), "2024");
    // The period is the year: no month shows as chosen beside it.
    EXPECT_EQ(C<QComboBox>(w.get(), t.month)->currentIndex(), -1);
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.from)->date(), QDate(2024, 1, 1));
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.to)->date(), QDate(2024, 12, 31));
    Show(w.get(), t.tab);
    Pick(C<QComboBox>(w.get(), t.month), "02- FEBBRAIO");
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.from)->date(), QDate(2024, 2, 1));
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.to)->date(), QDate(2024, 2, 29));
  }
  // February holds the load only, which the default list leaves out.
  EXPECT_EQ(w->SQLDoc.RecordCount(), 0);
  Show(w.get(), "tsDocumenti");
  C<QToolButton>(w.get(), "imgResetDOC")->click();
  EXPECT_EQ(C<plat::DatePicker>(w.get(), "dtpDaDataDOC")->date(), QDate(2024, 1, 1));
  EXPECT_EQ(C<QComboBox>(w.get(), "cbMeseDOC")->currentIndex(), -1);
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

// Runs `check` on the window opened through its opener, then closes it.
void OpenedByItsOpener(const std::function<void(TfrmMainContabilita*)>& check) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TfrmMainContabilita*>(QApplication::activeModalWidget());
    if (w) {
      ran = true;
      check(w);
      w->close();
    }
  });
  ASSERT_TRUE(OpenModule("TfrmMainContabilita", nullptr));
  EXPECT_TRUE(ran);
}

bool GridShows(plat::DbGrid* g, const QString& text) {
  const QAbstractItemModel* m = g->model();
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c)
      if (!g->isColumnHidden(c) && m->index(r, c).data().toString() == text) return true;
  return false;
}

// The window opens on the loans and reads no other tab's lists: each list is
// read when its tab first comes forward, and its grid shows the rows then.
TEST_F(ContabilitaTest, EachTabReadsItsListWhenFirstBroughtForward) {
  seed::Add(main(), seed::Article{.id = 9901, .account = 100, .code = "CONC", .name = "CONCIME", .unit = "KG"});
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    struct Tab {
      const char *tab, *grid;
      plat::DbQuery* list;
      QString shown;
    } tabs[] = {{"TabSheet1", "dbgPagamenti", &data->Q("SQLPagamenti"), "BB 30 60 90 FM"},
                {"tsCausali", "dbgCausali", &data->Q("SQLCausali"), "VENDITA"},
                {"Articoli", "dbgArticoli", &data->Q("SQLArticoli"), "CONCIME"},
                {"tsDocumenti", "dbgDoc", &w->SQLDoc, "NOTA CREDITO"},
                {"tsScadenziario", "dbgScad", &w->SQLScadenziario, "Rata 2/3"}};
    for (const Tab& t : tabs) EXPECT_FALSE(t.list->Active()) << t.tab;
    for (const char* cb : {"cbAziendaDOC", "cbCausaliDOC", "cbCliForDOC", "cbAziendaScad", "cbCausaleScad",
                           "cbCliForScad"})
      EXPECT_EQ(C<QComboBox>(w, cb)->count(), 0) << cb;
    // An instalment paid before the documents are read: they show it when read.
    Show(w, "tsScadenziario");
    plat::DbQuery& q = w->SQLScadenziario;
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO;NUMERO_RATA", {"1001", "Rata 2/3"}));
    msgs.dialogAnswers = {plat::mbYes};
    C<QPushButton>(w, "btPagata")->click();
    EXPECT_FALSE(w->SQLDoc.Active());
    for (const Tab& t : tabs) {
      Show(w, t.tab);
      ASSERT_TRUE(t.list->Active()) << t.tab;
      EXPECT_TRUE(GridShows(C<plat::DbGrid>(w, t.grid), t.shown)) << t.tab;
    }
    ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
    EXPECT_NEAR(w->SQLDoc.FieldByName("TOT_PAGATO").asFloat(), 666.60, 1e-6);
    // One statement fills both tabs' filters.
    for (auto [doc, scad] : {std::pair{"cbAziendaDOC", "cbAziendaScad"}, {"cbCausaliDOC", "cbCausaleScad"},
                             {"cbCliForDOC", "cbCliForScad"}}) {
      EXPECT_EQ(Items(C<QComboBox>(w, doc)), Items(C<QComboBox>(w, scad))) << doc;
      EXPECT_EQ(C<QComboBox>(w, doc)->count(), 2) << doc;
    }
  });
}

// The instalment list is the data module's and stays open after the window
// closes: opened again, the window shows the instalments as they are now.
TEST_F(ContabilitaTest, OpenedAgainTheInstalmentsTabShowsTodaysRows) {
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    Show(w, "tsScadenziario");
    EXPECT_TRUE(GridShows(C<plat::DbGrid>(w, "dbgScad"), "Rata 2/3"));
  });
  Exec("UPDATE SCADENZIARIO SET NUMERO_RATA = 'Rata 9/9' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
       " AND NUMERO_RATA = 'Rata 2/3'");
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    Show(w, "tsScadenziario");
    auto* grid = C<plat::DbGrid>(w, "dbgScad");
    EXPECT_TRUE(GridShows(grid, "Rata 9/9"));
    EXPECT_FALSE(GridShows(grid, "Rata 2/3"));
  });
}

// The stock movements and the work for other firms are read when their tab is
// clicked, not while the window opens on the loans; then account 100's only.
TEST_F(ContabilitaTest, StockMovementsAndWorkForOthersAreReadWhenTheirTabIsClicked) {
  for (int acc : {100, 200}) {
    const int o = off(acc);
    seed::Add(main(), seed::Article{.id = 2000 + o, .account = acc, .code = "CONC",
        .name = acc == 100 ? "CONCIME" : "CONCIME 200", .unit = "KG", .more = {{"ABILITA_MAGAZZINO", "TRUE"}}});
    testsupport::AsAccount as(acc);
    docrows::DocumentRow r{.anno = 2024, .tipoDoc = "FATTURA FOR", .numeroDoc = 1, .numeroDocInterno = "M1",
                           .dataDoc = {2024, 3, 4}, .azienda = 1 + o, .cliFor = 2 + o, .azione = "+ CARICO"};
    r.articolo = 2000 + o;
    r.um = "KG";
    r.quantitaArt = 5;
    docrows::Write(r);
  }
  auto w = Open();
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  auto* mag = w->findChild<ContaMagazzino*>();
  ASSERT_NE(mag, nullptr);
  auto* grid = C<plat::DbGrid>(w.get(), "dbgMag");
  auto* clienti = C<QComboBox>(w.get(), "cbFatturareATER");
  const auto click = [&](const char* tab) {
    const int i = pc->indexOf(C<QWidget>(w.get(), tab));
    LeftClick(pc->tabBar(), pc->tabBar()->tabRect(i).center());
    ASSERT_EQ(pc->currentIndex(), i) << tab;
  };
  EXPECT_FALSE(mag->SQLMagazzino.Active());
  EXPECT_EQ(clienti->count(), 0);
  click("tsScadenziario");
  EXPECT_FALSE(mag->SQLMagazzino.Active());
  EXPECT_EQ(clienti->count(), 0);

  click("tsMagazzino");
  ASSERT_TRUE(mag->SQLMagazzino.Active());
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1)).toString(), "CONCIME");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbMeseMag")->currentIndex(), -1);
  EXPECT_EQ(clienti->count(), 0);

  click("tsCTerzi");
  EXPECT_EQ(Items(clienti), (QStringList{"", "ENOTECA ROSSI"}));
  // Coming back reads nothing again: a filter chosen stays.
  Pick(C<QComboBox>(w.get(), "cbTipoDocMag"), "FATTURA");
  EXPECT_EQ(grid->model()->rowCount(), 0);
  click("tsMagazzino");
  EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(ContabilitaTest, TypesBySwitchAndChoice) {
  auto w = Open({"tsDocumenti"});
  EXPECT_EQ(Types(w->SQLDoc),
            (QSet<QString>{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT", "PROFORMA"}));
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);  // the three-line invoice is one row
  C<plat::ToggleSwitch>(w.get(), "tsTipoDoc")->click();
  EXPECT_EQ(Types(w->SQLDoc), (QSet<QString>{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"}));
  EXPECT_EQ(Items(C<QComboBox>(w.get(), "cbTipoDoc")),
            (QStringList{"", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"}));
  C<plat::ToggleSwitch>(w.get(), "tsTipoDoc")->click();
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "CARICO MAG");
  EXPECT_EQ(Types(w->SQLDoc), QSet<QString>{"CARICO MAG"});
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "");
  auto* cf = C<QComboBox>(w.get(), "cbCliForDOC");
  EXPECT_EQ(Items(cf), (QStringList{"", "ENOTECA ROSSI"}));
  Pick(C<QComboBox>(w.get(), "cbAziendaDOC"), "COLLE");
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);
}

TEST_F(ContabilitaTest, PaidOpenMachinesAndTotals) {
  auto w = Open({"tsDocumenti"});
  plat::DbQuery& q = w->SQLDoc;
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  struct Case {
    const char* ndi;
    QVariant pagato, residuo;
    const char* atr;
    QColor residuoColor;
  } cases[] = {
      {"1001", 333.30, 666.70, "SI", QColor(255, 0, 0)},
      {"1002", 200.0, 0.0, "NO", QColor(0, 128, 0)},
      {"1005", 0.0, 100.0, "NO", QColor(255, 0, 0)},
      {"1003", QVariant(), QVariant(), "NO", QColor(255, 255, 255)},
      {"1006", QVariant(), QVariant(), "NO", QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO", c.ndi)) << c.ndi;
    const plat::DbField p = q.FieldByName("TOT_PAGATO"), r = q.FieldByName("TOT_RESIDUO");
    EXPECT_EQ(p.isNull(), c.pagato.isNull()) << c.ndi;
    EXPECT_EQ(r.isNull(), c.residuo.isNull()) << c.ndi;
    EXPECT_NEAR(p.asFloat(), c.pagato.toDouble(), 1e-6) << c.ndi;
    EXPECT_NEAR(r.asFloat(), c.residuo.toDouble(), 1e-6) << c.ndi;
    EXPECT_EQ(q.FieldByName("ATR").asString(), c.atr) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Residuo").fontColor, c.residuoColor) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "ATR").fontColor,
              QString(c.atr) == "SI" ? QColor(0, 128, 0) : QColor(255, 0, 0))
        << c.ndi;
  }
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDoc")->text(), "6");
  EXPECT_EQ(C<QLabel>(w.get(), "lbTotale")->text(), "1.430,00");  // account 200's 777 left out
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagato")->text(), "533,30");
  EXPECT_EQ(C<QLabel>(w.get(), "lbDifferenza")->text(), "826,70");
  EXPECT_EQ(C<QLabel>(w.get(), "lbImponibile")->text(), ftos(1430 / 1.22 + 0 * 0));
}

TEST_F(ContabilitaTest, TypeColoursAndElectronicInvoiceIcons) {
  auto w = Open({"tsDocumenti"});
  plat::DbQuery& q = w->SQLDoc;
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  struct Case {
    const char* ndi;
    QColor colour;
    bool icons;
  } cases[] = {
      {"1001", QColor(0, 128, 0), true},    {"1008", QColor(0, 128, 0), false},
      {"1002", QColor(255, 0, 0), false},   {"1005", QColor(255, 0, 0), true},
      {"1003", QColor(255, 255, 0), false}, {"1006", QColor(255, 255, 0), false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO", c.ndi)) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Tipo Documento").fontColor, c.colour) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Totale").fontColor, c.colour) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Azienda").fontColor, QColor(Qt::red)) << c.ndi;
    EXPECT_EQ(!C<QToolButton>(w.get(), "imgCreaFE")->isHidden(), c.icons) << c.ndi;
    EXPECT_EQ(!C<QToolButton>(w.get(), "imgInviaASDI")->isHidden(), c.icons) << c.ndi;
  }
}

TEST_F(ContabilitaTest, DeletionAsksThenTakesRowsInstalmentsAndMarksTogether) {
  auto w = Open({"Articoli", "tsScadenziario", "tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  auto* nav = C<DbNavigator>(w.get(), "dbNavDoc");
  const QString question = conta::DomandaCancellaDocumento({"FATTURA", "12", "05/03/2024", "ROSSI", "COLLE"});
  EXPECT_TRUE(question.startsWith("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO"));
  msgs.dialogAnswers = {plat::mbNo};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), question);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '1001'").toInt(), 4);

  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  // The articles list is read again after a document change (stock moves).
  seed::Add(main(), seed::Article{.id = 9901, .account = 100, .code = "NUOVO", .name = "ARTICOLO NUOVO",
      .unit = "QTA", .more = {{"ALIQUOTA_IVA", 22}}});
  auto* articoli = w->findChild<ContaArticoli*>();
  ASSERT_NE(articoli, nullptr);
  EXPECT_FALSE(articoli->SQLArticoli.Locate("ID", 9901));
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_TRUE(articoli->SQLArticoli.Locate("ID", 9901));
  for (int acc : {100, 200}) {
    const int left = acc == 100 ? 0 : 1;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = '1001'", {acc})
                  .toInt(),
              left);
    EXPECT_EQ(rate("1001", acc), acc == 100 ? 0 : 3);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = ? AND NDOC_INT_TER = 1001", {acc}).toInt(),
              left);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = ? AND NDOC_INT_TER = 1001", {acc}).toInt(), left);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = '1001'"
                    " AND TP_IMPORTATO IS NOT NULL", {acc}).toInt(),
              left);
  }
  EXPECT_EQ(rate("1002"), 2);
  EXPECT_EQ(w->SQLDoc.RecordCount(), 5);
  EXPECT_FALSE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  EXPECT_EQ(w->SQLScadenziario.RecordCount(), 4);
}

TEST_F(ContabilitaTest, AFailedStepOfTheDeletionLeavesTheDocumentWhole) {
  Exec("CREATE EXCEPTION E_I35_EVENTO 'evento bloccato'");
  Exec("CREATE TRIGGER T_I35_EVENTO FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_I35_EVENTO; END");
  auto w = Open({"tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  msgs.dialogAnswers = {plat::mbYes};
  C<DbNavigator>(w.get(), "dbNavDoc")->BtnClick(DbNavigator::nbDelete);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'").toInt(), 3);
  EXPECT_EQ(rate("1001"), 3);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND NDOC_INT_TER = 1001").toInt(), 1);
  EXPECT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
}

TEST_F(ContabilitaTest, SentDocumentIsNeitherEditedNorDeleted) {
  Exec("UPDATE DOCUMENTI_GEST SET INVIATO_XML = '2024-03-06 10:00:00' WHERE NUMERO_DOC_INTERNO = '1001'");
  auto w = Open({"tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  for (auto b : {DbNavigator::nbEdit, DbNavigator::nbDelete}) {
    msgs.clear();
    C<DbNavigator>(w.get(), "dbNavDoc")->BtnClick(b);
    EXPECT_EQ(msgs.texts(), QStringList{"Documento già inviato \r\nall'AGENZIA delle ENTRATE."});
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'").toInt(), 3);
  EXPECT_EQ(rate("1001"), 3);
  EXPECT_EQ(w->SQLDoc.state(), plat::DbQuery::dsBrowse);
  // The "XML" cell reads the whole instant of the sending.
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  const int col = 9;
  ASSERT_EQ(g->model()->headerData(col, Qt::Horizontal).toString(), "XML");
  QString sent;
  for (int r = 0; r < g->model()->rowCount() && sent.isEmpty(); ++r)
    sent = g->model()->index(r, col).data().toString();
  EXPECT_EQ(sent, "06/03/2024 10:00:00");
  EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(sent) + 8);
}

TEST_F(ContabilitaTest, CourtesyCopyIsPrintedMailedAndMarked) {
  auto w = Open({"tsDocumenti"});
  const QString pdf = QDir(prog).filePath("Tmp/(100) - fattura di Cortesia.pdf");
  struct Seen {
    bool opened = false;
    QString from, to, subject, body, attachment;
  } seen;
  bool send = true;
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<TfrmMAIL*>(QApplication::activeModalWidget());
      ASSERT_NE(m, nullptr);
      seen = {true, m->eMittente->text(), m->eDestinatario->text(), m->eOggetto->text(), m->reCorpo->toPlainText(),
              m->eAllegato->text()};
      EXPECT_TRUE(QFile::exists(pdf));
      inviataMAIL = send;
      m->reject();
    });
  };
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  watch();
  w->imgMailDocClick();
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(seen.subject, "FATTURA PDF di cortesia  n. 12 del 05/03/2024 Fornitore AGRICOLA COLLE");
  EXPECT_EQ(seen.from, "info@colle.it");
  EXPECT_EQ(seen.to, "ordini@rossi.it");
  EXPECT_EQ(seen.attachment, pdf);
  EXPECT_TRUE(seen.body.contains("In allegato la FATTURA di cortesia n. 12 del 05/03/2024."));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
                  " AND INVIATO_PDF = '2024-03-15 00:00:00'").toInt(),
            3);
  EXPECT_TRUE(Doc("1001", "INVIATO_PDF", 200).isNull());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();

  // Already sent: the question; No sends nothing.
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  Exec("UPDATE DOCUMENTI_GEST SET INVIATO_PDF = '2024-03-14 00:00:00' WHERE ACCOUNT = 100");
  w->filtraSQLDoc();
  seen = {};
  msgs.dialogAnswers = {plat::mbNo};
  w->imgMailDocClick();
  EXPECT_FALSE(seen.opened);
  EXPECT_TRUE(msgs.last().startsWith("IL DOCUMENTO  \r\n\r\n\tTipo Documento\tFATTURA\r\n"));
  EXPECT_TRUE(msgs.last().endsWith("E' GIA' STATO INVIATO\r\n\r\nVUOI INVIARLO COMUNQUE?"));
  // Yes, but the mail is not sent: the mark stays as it was.
  msgs.dialogAnswers = {plat::mbYes};
  send = false;
  watch();
  w->imgMailDocClick();
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(Doc("1001", "INVIATO_PDF").toDateTime(), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
}

TEST_F(ContabilitaTest, EmptyListsRefuseMailAndPrints) {
  auto w = Open({"tsDocumenti"});
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "DDT FOR");
  ASSERT_EQ(w->SQLDoc.RecordCount(), 0);
  w->imgMailDocClick();
  w->MenuItem7Click();
  EXPECT_TRUE(C<QToolButton>(w.get(), "imgCreaFE")->isHidden());
  Show(w.get(), "tsScadenziario");
  C<plat::DatePicker>(w.get(), "dtpDaDataScad")->setDate(QDate(2020, 1, 1));
  C<plat::DatePicker>(w.get(), "dtpADataScad")->setDate(QDate(2020, 1, 31));
  emit C<plat::DatePicker>(w.get(), "dtpADataScad")->closeUp();
  ASSERT_EQ(w->SQLScadenziario.RecordCount(), 0);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), ftos(QVariant()));
  EXPECT_TRUE(C<QGroupBox>(w.get(), "gbModificheRata")->isHidden());
  w->imgStampaScaClick();
  EXPECT_EQ(msgs.texts(), (QStringList{"Invio Impossibile :\r\n\r\n- Nessun Documento Rilevato\r\n",
                                       "Nessun Record Trovato", "Nessun Record Trovato"}));
}

TEST_F(ContabilitaTest, PrintsOfListedRowsOpenTheirPreview) {
  auto w = Open({"tsDocumenti"});
  QStringList seen;
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen << d->objectName();
      d->reject();
    });
  };
  watch();
  w->MenuItem7Click();
  Show(w.get(), "tsScadenziario");
  watch();
  w->imgStampaScaClick();
  EXPECT_EQ(seen.size(), 2);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(ContabilitaTest, TheOtherAccountSeesOnlyItsOwn) {
  AccountUtente = 200;
  auto w = Open({"TabSheet1", "tsScadenziario", "tsDocumenti"});
  ASSERT_EQ(w->SQLDoc.RecordCount(), 1);
  EXPECT_NEAR(w->SQLDoc.FieldByName("TOTALE_DOCUMENTO").asFloat(), 777, 1e-9);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagato")->text(), "777,00");
  EXPECT_EQ(w->SQLScadenziario.RecordCount(), 3);
  EXPECT_EQ(C<QLabel>(w.get(), "lbNonPagatoScad")->text(), "0,00");
  EXPECT_EQ(data->Q("SQLPagamenti").RecordCount(), 3);
  EXPECT_TRUE(data->Q("SQLPagamenti").Locate("DESCRIZIONE", "SOLO 200"));
  EXPECT_EQ(Items(C<QComboBox>(w.get(), "cbCliForDOC")), (QStringList{"", "CLIENTE 200"}));
}

// The grids on view when their tab opens keep their columns' share of their
// width when the window grows, and paint their rows when the tab comes back.
TEST_F(ContabilitaTest, TheGridsFollowTheWindowWidth) {
  auto w = Open();
  const QStringList faults = testsupport::GridsFollowTheWindow(
      w.get(), {"dbgPagamenti", "dbgCausali", "DBGCliFor", "dbgArticoli", "dbgMag", "dbgDoc", "dbgScad", "dbgML"},
      {1450, 800}, {1550, 900});  // from a width the window takes: its minimum is above 1400
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// ---- payment terms

class PagamentiTest : public ContabilitaTest {
 protected:
  QCheckBox* box(QWidget* w, int i) {
    const char* n[6] = {"cbAcconto", "cbConsegna", "cb30", "cb60", "cb90", "cb120"};
    return C<QCheckBox>(w, n[i]);
  }
  QLineEdit* edit(QWidget* w, int i) {
    const char* n[6] = {"ePRAcconto", "ePRata1", "ePRata2", "ePRata3", "ePRata4", "ePRata5"};
    return C<QLineEdit>(w, n[i]);
  }
  QString des(QWidget* w) { return C<QLabel>(w, "lbDescrizione")->text(); }
  void insert(QWidget* w) { C<QPushButton>(w, "btInserisciPagamento")->click(); }
};

TEST_F(PagamentiTest, BoxesSpreadEqualSharesAndTheCheckJudgesThem) {
  auto w = Open();
  struct Case {
    int n;
    const char* share;
    bool accepted;
  } cases[] = {{1, "100", true}, {2, "50", true}, {4, "25", true}, {5, "20", true}, {3, "33,33", true},
               {6, "16,67", false}};
  for (const Case& c : cases) {
    C<QPushButton>(w.get(), "Button2")->click();
    msgs.clear();
    for (int i = 0; i < c.n; ++i) box(w.get(), i)->click();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(edit(w.get(), i)->text(), i < c.n ? c.share : "") << c.n;
    EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), QString("%1 RATE").arg(c.n));
    EXPECT_EQ(w->VerificaPercentuale(), c.accepted) << c.n;
    EXPECT_EQ(msgs.texts(), c.accepted ? QStringList{}
                                       : QStringList{"La somma della % Rate ( 100,02 ) Non e 100.\r\nVERIFICA"});
  }
  // Unchecking spreads again over the others.
  C<QPushButton>(w.get(), "Button2")->click();
  for (int i : {0, 2, 3}) box(w.get(), i)->click();
  box(w.get(), 2)->click();
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(edit(w.get(), 0)->text(), "50");
  EXPECT_EQ(edit(w.get(), 2)->text(), "");
  EXPECT_EQ(edit(w.get(), 3)->text(), "50");
  EXPECT_EQ(des(w.get()), "BB 50% Acconto  - Rimanente :  60 FM");
  // No share at all.
  C<QPushButton>(w.get(), "Button2")->click();
  msgs.clear();
  insert(w.get());
  EXPECT_EQ(msgs.texts(), QStringList{"La somma della % Rate ( 0 ) Non e 100.\r\nVERIFICA"});
}

// Each share edit is captioned by its slot, right above it, so that a
// person setting shares by hand knows which one is which.
TEST_F(PagamentiTest, EachShareEditShowsItsSlotAboveIt) {
  auto w = Open();
  auto* tabs = C<QTabWidget>(w.get(), "PageControl1");
  tabs->setCurrentWidget(C<QWidget>(w.get(), "TabSheet1"));
  C<QCheckBox>(w.get(), "cbImpostaPercManualmente")->click();
  QCoreApplication::processEvents();
  const char* captions[6] = {"Acconto", "Consegna", "30 gg", "60 gg", "90 gg", "120 gg"};
  for (int i = 0; i < 6; ++i) {
    QLineEdit* e = edit(w.get(), i);
    EXPECT_TRUE(e->isEnabled()) << i;
    QLabel* caption = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == e) caption = l;
    ASSERT_NE(caption, nullptr) << captions[i];
    EXPECT_EQ(caption->text(), captions[i]);
    EXPECT_TRUE(caption->isVisible()) << captions[i];
    const QRect l(caption->mapTo(w.get(), QPoint(0, 0)), caption->size());
    const QRect r(e->mapTo(w.get(), QPoint(0, 0)), e->size());
    EXPECT_LE(l.bottom(), r.top()) << captions[i];
    EXPECT_TRUE(l.left() >= r.left() && l.left() < r.right()) << captions[i];
  }
  const auto faults = testsupport::ScreenFaults(w.get());
  for (const auto& f : faults) EXPECT_FALSE(f.widget.startsWith("lbPR")) << f.line().toStdString();
}

// On the dark style the description keeps its yellow and reads on it; with
// no description there is no yellow at all.
TEST_F(PagamentiTest, TheDescriptionReadsOnItsYellowOnTheDarkStyle) {
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  {
    auto w = Open();
    auto* tabs = C<QTabWidget>(w.get(), "PageControl1");
    tabs->setCurrentWidget(C<QWidget>(w.get(), "TabSheet1"));
    QLabel* label = C<QLabel>(w.get(), "lbDescrizione");
    auto yellowPixels = [&] {
      const QImage shot = testsupport::Painted(w.get());
      int n = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == QColor(255, 255, 0);
      return n;
    };
    for (const char* when : {"at opening", "after AZZERA CAMPI"}) {
      ASSERT_TRUE(des(w.get()).isEmpty()) << when;
      EXPECT_FALSE(label->isVisible()) << when;
      EXPECT_EQ(yellowPixels(), 0) << when;
      for (int i : {0, 2}) box(w.get(), i)->click();
      EXPECT_TRUE(label->isVisible()) << when;
      EXPECT_GT(yellowPixels(), 0) << when;
      C<QPushButton>(w.get(), "Button2")->click();
    }
    for (int i : {0, 2}) box(w.get(), i)->click();
    ASSERT_FALSE(des(w.get()).isEmpty());
    const QImage shot = testsupport::Painted(w.get());
    const QRect area(label->mapTo(w.get(), QPoint(0, 0)), label->size());
    EXPECT_EQ(testsupport::BackgroundOf(shot, area), QColor(255, 255, 0));
    EXPECT_GE(testsupport::PaintedContrast(shot, area), 3.0);
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

TEST_F(PagamentiTest, DescriptionsAreBuiltAndStored) {
  auto w = Open();
  const int before = Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100").toInt();
  for (int i : {0, 1, 2}) box(w.get(), i)->click();
  // The first boxes, without a day share, moved the basis to the invoice date.
  EXPECT_EQ(des(w.get()), "BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 DF");
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(des(w.get()), "BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 FM");
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT NRATE, FINE_MESE, PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, PERC_60GG FROM PAGAMENTI"
                     " WHERE ACCOUNT = 100 AND DESCRIZIONE = 'BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 FM'") &&
              q.next());
  EXPECT_EQ(q.value(0).toInt(), 3);
  EXPECT_EQ(q.value(1).toString(), "S");
  EXPECT_NEAR(q.value(2).toDouble(), 33.33, 1e-4);
  EXPECT_NEAR(q.value(4).toDouble(), 33.33, 1e-4);
  EXPECT_TRUE(q.value(5).isNull());
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Tipo di pagamento già Esistente.");

  // Cash, all as a down payment: no day share, so no basis and "N".
  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbContanti")->click();
  box(w.get(), 0)->click();
  EXPECT_EQ(des(w.get()), "Contanti 100% Acconto ");
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbDataFattura")->isChecked());
  insert(w.get());
  EXPECT_EQ(Value("SELECT FINE_MESE FROM PAGAMENTI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'Contanti 100% Acconto'"),
            QVariant("N"));

  // "Alla Consegna" with a 30-day share.
  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbRicevuta")->click();
  box(w.get(), 2)->click();
  C<QRadioButton>(w.get(), "rbConsegna")->click();
  EXPECT_EQ(des(w.get()), "RB 30");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eFineMese")->text(), "N");

  // Manual shares 50 + 49,5: no remainder token.
  C<QPushButton>(w.get(), "Button2")->click();
  C<QCheckBox>(w.get(), "cbImpostaPercManualmente")->click();
  EXPECT_FALSE(box(w.get(), 0)->isEnabled());
  EXPECT_TRUE(edit(w.get(), 0)->isEnabled());
  edit(w.get(), 0)->setText("50");
  emit edit(w.get(), 0)->editingFinished();
  edit(w.get(), 1)->setText("49,5");
  emit edit(w.get(), 1)->editingFinished();
  EXPECT_EQ(des(w.get()), "BB 50% Acconto  49,5% alla Consegna ");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), "2 RATE");
  // Leaving the group of the shares checks their sum.
  msgs.clear();
  emit qApp->focusChanged(edit(w.get(), 1), C<QPushButton>(w.get(), "Button2"));
  EXPECT_EQ(msgs.texts(), QStringList{"La somma della % Rate ( 99,5 ) Non e 100.\r\nVERIFICA"});
  emit qApp->focusChanged(edit(w.get(), 1), edit(w.get(), 2));
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100").toInt(), before + 2);
}

TEST_F(PagamentiTest, MissingItemsDuplicatesAndTheOtherAccount) {
  seed::Add(main(), seed::Payment{.account = 100, .name = "AB 60 FM  ", .instalments = 1});
  seed::Add(main(), seed::Payment{.account = 200, .name = "RB 30 DF", .instalments = 1});
  auto w = Open();
  C<QPushButton>(w.get(), "Button2")->click();
  edit(w.get(), 0)->setText("100");
  msgs.dialogAnswers = {plat::mbOK};
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Rate\r\n");

  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbAssegno")->click();
  box(w.get(), 3)->click();
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(des(w.get()), "AB 60 FM");
  msgs.clear();
  insert(w.get());
  EXPECT_EQ(msgs.texts(), QStringList{"Tipo di pagamento già Esistente."});

  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbRicevuta")->click();
  C<QRadioButton>(w.get(), "rbDataFattura")->click();
  box(w.get(), 2)->click();
  msgs.clear();
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE DESCRIZIONE = 'RB 30 DF'").toInt(), 2);
}

TEST_F(PagamentiTest, ATermIsLoadedRefusedUntilChangedAndDeletedOnlyWhenUnused) {
  auto w = Open({"TabSheet1"});
  plat::DbQuery& q = data->Q("SQLPagamenti");
  EXPECT_EQ(q.RecordCount(), 3);  // account 200's terms are not listed
  ASSERT_TRUE(q.Locate("ID", 5));
  auto* grid = C<plat::DbGrid>(w.get(), "dbgPagamenti");
  emit grid->doubleClicked(grid->model()->index(q.RecNo() - 1, 0));
  EXPECT_EQ(edit(w.get(), 0)->text(), "30,00");
  EXPECT_EQ(edit(w.get(), 1)->text(), "70,00");
  EXPECT_TRUE(box(w.get(), 0)->isChecked());
  EXPECT_FALSE(box(w.get(), 2)->isChecked());
  EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), "2 RATE");
  EXPECT_EQ(des(w.get()), "BB 30% Acconto  70% alla Consegna");
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbConsegna")->isChecked());
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Tipo di pagamento già Esistente.");
  C<QRadioButton>(w.get(), "rbAssegno")->click();
  msgs.clear();
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100 AND DESCRIZIONE STARTING WITH 'AB 30,00%'")
                .toInt(),
            1);

  auto* nav = C<DbNavigator>(w.get(), "dbNavPagamenti");
  ASSERT_TRUE(q.Locate("ID", 4));  // chosen by an invoice
  msgs.clear();
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  Exec("UPDATE ANACLIFOR SET PAGAMENTO = 6 WHERE ID = 2");
  ASSERT_TRUE(q.Locate("ID", 6));  // chosen by a customer
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  Exec("UPDATE ANACLIFOR SET PAGAMENTO = NULL WHERE ID = 2");
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ID IN (4, 6, 1004, 1006)").toInt(), 3);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 200").toInt(), 3);
}

// ---- instalments

TEST_F(ContabilitaTest, InstalmentsArePaidUnpaidAndRedated) {
  auto w = Open({"tsDocumenti", "tsScadenziario"});
  plat::DbQuery& q = w->SQLScadenziario;
  EXPECT_EQ(q.RecordCount(), 7);  // account 200's are not listed
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), "533,30");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNonPagatoScad")->text(), "766,70");
  EXPECT_EQ(q.FieldByName("MESE").asString().isEmpty(), false);

  C<QRadioButton>(w.get(), "rbNONPagatiScad")->click();
  ASSERT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), "0,00");
  ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO;NUMERO_RATA", {"1001", "Rata 2/3"}));
  const int id = q.FieldByName("ID").asInteger();
  C<plat::DatePicker>(w.get(), "dtpDataPagamento")->setDate(QDate(2024, 3, 15));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btPagata")->click();
  EXPECT_EQ(msgs.last(), "Sei SICURO di Registrare come PAGATA \r\nIn data 15/03/2024\r\nLa Rata Selezionata?");
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 3, 15));
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_FALSE(q.Locate("ID", id));
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  EXPECT_NEAR(w->SQLDoc.FieldByName("TOT_PAGATO").asFloat(), 666.60, 1e-6);

  C<QRadioButton>(w.get(), "rbTutteScad")->click();
  ASSERT_TRUE(q.Locate("ID", id));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btNonPagata")->click();
  EXPECT_EQ(msgs.last(), "Sei SICURO di Registrare come NON PAGATA \r\nLa Rata Selezionata?");
  EXPECT_TRUE(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).isNull());
  EXPECT_EQ(q.FieldByName("ID").asInteger(), id);

  msgs.dialogAnswers = {plat::mbYes};
  C<plat::DatePicker>(w.get(), "dtpDataScadenzaMOD")->setDate(QDate(2024, 6, 1));
  emit C<plat::DatePicker>(w.get(), "dtpDataScadenzaMOD")->closeUp();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler Modificare \r\nLa Data di SCADENZA?");
  EXPECT_EQ(Value("SELECT DATA_SCADENZA FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 6, 1));

  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->setDate(QDate(2024, 5, 20));
  emit C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->closeUp();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler Modificare \r\nLa Data di PAGAMENTO?");
  EXPECT_TRUE(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).isNull());
  C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->setDate(QDate(2024, 5, 20));
  emit C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->closeUp();
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 5, 20));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = 200 AND DATA_PAGAMENTO IS NULL").toInt(), 0);
}

TEST_F(ContabilitaTest, AmountTakesDigitsAndCommaAndHighlightGroupsDocuments) {
  auto w = Open({"tsScadenziario"});
  auto* e = C<QLineEdit>(w.get(), "eImportoRata");
  e->clear();
  for (QChar c : QString("12.5a-")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &k);
  }
  EXPECT_EQ(e->text(), "12,5");
  // The amount and the note are written to the instalment on leaving them.
  const int id = w->SQLScadenziario.FieldByName("ID").asInteger();
  emit e->editingFinished();
  auto* note = C<QLineEdit>(w.get(), "eNotePagamento");
  for (QChar c : QString("bonifico ricevuto")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(note, &k);
  }
  emit note->editingFinished();
  EXPECT_NEAR(Value("SELECT IMPORTO_RATA FROM SCADENZIARIO WHERE ID = ?", {id}).toDouble(), 12.5, 1e-9);
  EXPECT_EQ(Value("SELECT NOTE FROM SCADENZIARIO WHERE ID = ?", {id}).toString(), "bonifico ricevuto");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNomePag")->text(), w->SQLScadenziario.FieldByName("NOME_PAG").asString());

  C<QToolButton>(w.get(), "imgEvidenziaSCAD")->click();
  EXPECT_EQ(w->TPListPAG.size(), 3);
  plat::DbQuery& q = w->SQLScadenziario;
  auto* g = C<plat::DbGrid>(w.get(), "dbgScad");
  QHash<QString, QColor> byDoc;
  for (int r = 0; r < q.RecordCount(); ++r) {
    const QString ndi = q.valueAt(r, q.fieldIndex("NUMERO_DOC_INTERNO")).toString();
    const plat::GridCell c = Cell(g, r, "N.Rata");
    const QColor bg = c.option.backgroundBrush.color();
    EXPECT_GE(bg.red(), 155);
    if (byDoc.contains(ndi)) EXPECT_EQ(byDoc[ndi], bg) << ndi.toStdString();
    byDoc[ndi] = bg;
    EXPECT_EQ(c.fontColor, QColor(Qt::black));
    const bool paid = !q.valueAt(r, q.fieldIndex("DATA_PAGAMENTO")).isNull();
    EXPECT_EQ(Cell(g, r, "Importo Rata").fontColor, paid ? QColor(0, 128, 0) : QColor(255, 0, 0));
  }
  EXPECT_EQ(byDoc.size(), 3);
}

TEST_F(ContabilitaTest, IconsFollowTheMouseAndShiftEscClearsALookup) {
  auto w = Open({"tsDocumenti"});
  auto* b = C<QToolButton>(w.get(), "imgStampaDoc");
  EXPECT_TRUE(b->property("pictureFile").toString().endsWith("/Stampa_" + StileIcone + ".png"));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(b, &enter);
  EXPECT_TRUE(b->property("pictureFile").toString().endsWith("/Stampa_" + StileIconeSEL + ".png"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(C<QToolButton>(w.get(), "imgResetDOC"), &enter);
  QApplication::sendEvent(C<QToolButton>(w.get(), "imgResetDOC"), &leave);
  EXPECT_TRUE(C<QToolButton>(w.get(), "imgResetDOC")->property("pictureFile").toString().endsWith("/116_" + StileIcone + ".png"));

  Show(w.get(), "tsScadenziario");
  auto* cf = C<QComboBox>(w.get(), "cbCliForScad");
  cf->setCurrentIndex(1);
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(cf, &plain);
  EXPECT_EQ(cf->currentIndex(), 1);
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QApplication::sendEvent(cf, &shifted);
  EXPECT_EQ(cf->currentIndex(), 0);
}

}  // namespace
