// The register tab and the models tab on a database of two accounts.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "ChartLook.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Report.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

class QdcTabTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    RegisterRegister();
    CoreTest::SetUp();
    AccountUtente = 100;
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A" + QString::number(acc),
          .name = "AZ " + QString::number(acc), .shortName = "AZ" + QString::number(acc), .colour = "clRed"});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE " + QString::number(acc),
          .treatments = "TRUE"});
      for (int l : {12, 112}) {
        seed::Add(main(), seed::Place{.id = l + o, .account = acc, .name = "LUOGO " + QString::number(l + o),
            .shortName = "L" + QString::number(l + o)});
        seed::Add(main(), seed::Estate{.id = l + o, .account = acc, .code = "P", .name = "P", .company = 1 + o,
            .place = l + o});
        seed::Add(main(), seed::Plot{.id = l + o, .account = acc, .code = "X", .name = "AP", .company = 1 + o,
            .estate = l + o, .place = l + o, .cropType = 3 + o, .area = l * 100.0});
      }
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO " + QString::number(acc),
          .registration = 1});
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "UREA " + QString::number(acc)});
    }
    int fc = 1;
    for (const char* avv : {"PERONOSPORA", "MAL DELL'ESCA"})
      for (int acc : {100, 200})
        seed::Add(main(), seed::ProductRule{.id = fc++, .account = acc, .more = {{"AVVERSITA", avv}}});
    const QDate d = QDate::currentDate();
    // The window opens on this year up to tomorrow: on 1 January the other day is tomorrow.
    altro = d.dayOfYear() > 1 ? d.addDays(-1) : d.addDays(1);
    // account 100: three rows in two groups; account 200: one row.
    addRow(100, d, 5, {}, "0012", "TR;A;0001", "PERONOSPORA");
    addRow(100, d, {}, 12, "0112", "TR;A;0001", "FERTILIZZANTE");
    addRow(100, altro, 5, {}, "0012,0112", "TR;B;0001", "MAL DELL'ESCA");
    addRow(200, d, 55, {}, "0012", "TR;C;0001", "PERONOSPORA");
  }
  void addRow(int acc, const QDate& d, const QVariant& fito, const QVariant& ferti, const QString& luoghi,
              const QString& gruppo, const QString& avv) {
    const int o = acc == 100 ? 0 : 50;
    seed::AddDone(main(), acc, {{"DATA", d}, {"DATA_QDC", d}, {"AZIENDA_ID", 1 + o}, {"TIPO_COLTURA", 3 + o},
        {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti}, {"LUOGHI_IDS", luoghi}, {"TP_T_RAGGRUPPAMENTO", gruppo},
        {"AVVERSITA", avv}, {"NOME_PRODOTTO", fito.isNull() ? "UREA" : "ZOLFO LIQUIDO EXTRA"}, {"SUPERFICIE", 100},
        {"COSTO_TOTALE", 10}, {"QTA_HA", 2}, {"PERC_FITO_EROGATA", 0}, {"NOME_OPERATORE", "MARIO"},
        {"OPERATORI_IDS", "0007"}});
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Opens the window on the register tab.
  void openRegister(TfrmMainQDC& w) {
    w.show();
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsTrattamenti"));
  }
  plat::DbQuery& det() { return data->Q("SQLTrattamenti"); }
  QDate altro;  // the day of group B
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
};

TEST_F(QdcTabTest, ListsOnlyTheAccountsRowsInBothViews) {
  TfrmMainQDC w;
  openRegister(w);
  EXPECT_TRUE(w.FiltraTRATT);
  child<QPushButton>(w, "btFitoDETT")->click();  // to the detail view
  EXPECT_EQ(det().RecordCount(), 3);
  // Grouped: one line per group and date.
  ASSERT_EQ(w.SQLTrattaSINT.RecordCount(), 2);
  ASSERT_TRUE(w.SQLTrattaSINT.Locate("TP_T_RAGGRUPPAMENTO", "TR;A;0001"));
  EXPECT_EQ(w.SQLTrattaSINT.FieldByName("SUPERFICIE").asFloat(), 200.0);
  EXPECT_EQ(w.SQLTrattaSINT.FieldByName("COSTO_TR").asFloat(), 20.0);
  EXPECT_EQ(w.SQLTrattaSINT.FieldByName("NOME_OPERATORE").asString(), "MARIO");
  EXPECT_EQ(w.SQLTrattaSINT.FieldByName("PRODOTTI").asString().split(',').size(), 2);
  EXPECT_TRUE(w.SQLTrattaSINT.FieldByName("PRODOTTI").asString().contains("ZOLFO LIQU"));
  // Product choice list: both kinds of the account only, keys apart.
  QStringList items;
  for (w.SQLFitoFerti.First(); !w.SQLFitoFerti.Eof(); w.SQLFitoFerti.Next())
    items << w.SQLFitoFerti.FieldByName("ID").asString() + " " + w.SQLFitoFerti.FieldByName("DESCRIZIONE").asString();
  EXPECT_EQ(items, (QStringList{"10012 UREA 100 (FE)", "5 ZOLFO 100 (FI)"}));
  // Combos of account 100 only.
  auto* luoghi = child<QComboBox>(w, "cbLuogoTratt");
  EXPECT_EQ(luoghi->count(), 3);  // empty item and two places
  EXPECT_EQ(child<QComboBox>(w, "cbColturaTrat")->itemText(1), "0003-VITE 100");
  // DOSE_HA_MX with no percentage is empty, not an error.
  EXPECT_TRUE(det().FieldByName("DOSE_HA_MX").isNull());
}

// The grouped list is made on the client from the treatment rows: the same
// rows, sums, cuts and order as the server's grouping gives.
TEST_F(QdcTabTest, GroupedListMatchesTheServersGrouping) {
  const QDate d = QDate::currentDate();
  struct Row {
    QDate data;
    const char* gruppo;
    QVariant operatore, luoghi, nomeLuoghi, avversita, prodotto, superficie, costo;
  };
  const QVariant null;
  const QString lungo = "VIGNETO CON UN NOME MOLTO LUNGO ";
  const std::vector<Row> rows = {
      // duplicates listed once, sorted; a null cost left out of the sum
      {d, "TR;G;0001", "MARIO", "0112", "VIGNA B", "PERONOSPORA", "ZOLFO BAGNABILE", 100.1234, 10.5},
      {d, "TR;G;0001", "ANNA", "0012", "VIGNA A", "OIDIO", "RAME", 0.0001, null},
      {d, "TR;G;0001", "MARIO", "0012", null, "PERONOSPORA", "ZOLFO BAGNABILE", 50, 2.25},
      // nothing to list: every list empty, no surface, no cost
      {altro, "TR;N;0001", null, null, null, null, null, null, null},
      // one group name on two days: two rows
      {d, "TR;D;0001", "LUCA", "0012", "VIGNA A", "BOTRITE", "UREA", 1, 1},
      {altro, "TR;D;0001", "LUCA", "0012", "VIGNA A", "BOTRITE", "UREA", 1, 1},
  };
  auto insert = [&](const Row& r, const QString& nomeLuoghi) {
    seed::AddDone(main(), 100, {{"DATA", r.data}, {"DATA_QDC", r.data}, {"MESE", "X"}, {"AZIENDA_ID", 1},
        {"TIPO_COLTURA", 3}, {"TP_T_RAGGRUPPAMENTO", r.gruppo}, {"NOME_OPERATORE", r.operatore},
        {"OPERATORI_IDS", r.operatore.isNull() ? null : QVariant("0007")}, {"LUOGHI_IDS", r.luoghi},
        {"NOME_LUOGHI", nomeLuoghi.isNull() ? r.nomeLuoghi : QVariant(nomeLuoghi)}, {"AVVERSITA", r.avversita},
        {"NOME_PRODOTTO", r.prodotto}, {"SUPERFICIE", r.superficie}, {"COSTO_TOTALE", r.costo}});
  };
  for (const Row& r : rows) insert(r, {});
  // Twelve long place names: the list is cut at 260 characters.
  for (int i = 0; i < 12; ++i)
    insert({d, "TR;L;0001", "MARIO", QString("%1").arg(i, 4, 10, QChar('0')), {}, "OIDIO", "RAME", 1, 1},
           lungo + QString::number(10 + i));

  // Key parts at their edges: no kind apart from kind 0, no day apart from any day.
  struct KeyRow {
    QVariant data;
    QVariant tipo;
  };
  for (const KeyRow& k : std::vector<KeyRow>{{d, null}, {d, 0}, {d, 0}, {null, null}, {null, null}})
    seed::AddDone(main(), 100, {{"DATA", k.data}, {"DATA_QDC", k.data}, {"MESE", "X"}, {"AZIENDA_ID", 1},
        {"TIPO_COLTURA", 3}, {"TIPO_TRATTAMENTO", k.tipo}, {"TP_T_RAGGRUPPAMENTO", "TR;K;0001"},
        {"NOME_OPERATORE", "MARIO"}, {"SUPERFICIE", 1}, {"COSTO_TOTALE", 1}});

  TfrmMainQDC w;
  openRegister(w);
  plat::DbQuery& g = w.SQLTrattaSINT;
  g.setFiltered(false);

  QSqlQuery ref(main().db());
  ASSERT_TRUE(ref.prepare(
      "SELECT a.DATA, a.DATA_QDC, CAST(CASE EXTRACT(MONTH FROM a.DATA) WHEN 1 THEN 'GEN' WHEN 2 THEN 'FEB'"
      " WHEN 3 THEN 'MAR' WHEN 4 THEN 'APR' WHEN 5 THEN 'MAG' WHEN 6 THEN 'GIU' WHEN 7 THEN 'LUG' WHEN 8 THEN 'AGO'"
      " WHEN 9 THEN 'SET' WHEN 10 THEN 'OTT' WHEN 11 THEN 'NOV' WHEN 12 THEN 'DIC' END AS VARCHAR(3)) AS MESE,"
      " a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE, tc.NOME AS NOME_COLTURA, a.TIPO_TRATTAMENTO,"
      " m.NOME AS NOME_TIPO_TRATTA, a.TP_T_RAGGRUPPAMENTO, SUM(a.SUPERFICIE) AS SUPERFICIE,"
      " SUM(a.COSTO_TOTALE) AS COSTO_TR,"
      " CAST(SUBSTRING(LIST(DISTINCT a.NOME_OPERATORE, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_OPERATORE,"
      " CAST(SUBSTRING(LIST(DISTINCT a.LUOGHI_IDS, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS LUOGHI_IDS,"
      " CAST(SUBSTRING(LIST(DISTINCT a.NOME_LUOGHI, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_LUOGHI,"
      " CAST(SUBSTRING(LIST(DISTINCT a.AVVERSITA, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS AVVERSITA,"
      " CAST(SUBSTRING(LIST(DISTINCT TRIM(SUBSTRING(a.NOME_PRODOTTO FROM 1 FOR 10)), ',') FROM 1 FOR 260)"
      " AS VARCHAR(260)) AS PRODOTTI,"
      " CAST(SUBSTRING(LIST(DISTINCT a.LUOGHI_IDS, ',') FROM 1 FOR 4000) AS VARCHAR(4000)) AS LUOGHI_IDS_TUTTI,"
      " CAST(SUBSTRING(LIST(DISTINCT a.OPERATORI_IDS, ',') FROM 1 FOR 4000) AS VARCHAR(4000)) AS OPERATORI_IDS"
      " FROM TRATTAMENTI a"
      " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_ID AND az.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = a.TIPO_TRATTAMENTO AND m.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = 100"
      " GROUP BY a.DATA, a.DATA_QDC, a.MESE, a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE, tc.NOME,"
      " a.TIPO_TRATTAMENTO, m.NOME, a.TP_T_RAGGRUPPAMENTO"
      " ORDER BY a.DATA DESC, a.TIPO_TRATTAMENTO, a.TP_T_RAGGRUPPAMENTO"));
  ASSERT_TRUE(ref.exec()) << ref.lastError().text().toStdString();
  const QStringList cols = {"DATA", "DATA_QDC", "MESE", "TIPO_COLTURA", "AZIENDA_ID", "NOME_BREVE", "COLORE",
                            "NOME_COLTURA", "TIPO_TRATTAMENTO", "NOME_TIPO_TRATTA", "TP_T_RAGGRUPPAMENTO",
                            "SUPERFICIE", "COSTO_TR", "NOME_OPERATORE", "LUOGHI_IDS", "NOME_LUOGHI", "AVVERSITA",
                            "PRODOTTI", "LUOGHI_IDS_TUTTI", "OPERATORI_IDS"};
  EXPECT_EQ(g.fieldNames(), cols);
  int r = 0;
  for (; ref.next(); ++r) {
    ASSERT_LT(r, g.RecordCount());
    for (int c = 0; c < cols.size(); ++c) {
      SCOPED_TRACE(QString("row %1 %2").arg(r).arg(cols[c]).toStdString());
      const QVariant mine = g.valueAt(r, g.fieldIndex(cols[c])), theirs = ref.value(c);
      ASSERT_EQ(mine.isNull(), theirs.isNull()) << theirs.toString().toStdString();
      if (cols[c] == "SUPERFICIE" || cols[c] == "COSTO_TR")
        EXPECT_DOUBLE_EQ(mine.toDouble(), theirs.toDouble());
      else
        EXPECT_EQ(mine.toString(), theirs.toString());
    }
  }
  EXPECT_EQ(r, g.RecordCount());
  // The cut falls inside the long names, as the server's did.
  ASSERT_TRUE(g.Locate("TP_T_RAGGRUPPAMENTO", "TR;L;0001"));
  EXPECT_EQ(g.FieldByName("NOME_LUOGHI").asString().size(), 260);
  EXPECT_EQ(g.FieldByName("LUOGHI_IDS_TUTTI").asString().split(',').size(), 12);
}

// The detail rows are read when the detail view is first shown, under the
// filter already chosen, and so hold what was written meanwhile.
TEST_F(QdcTabTest, DetailRowsAreReadWhenTheDetailViewIsShown) {
  TfrmMainQDC w;
  openRegister(w);
  EXPECT_TRUE(w.SQLTrattaSINT.Active());
  EXPECT_FALSE(det().Active());
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  addRow(100, QDate::currentDate(), 5, {}, "0012", "TR;E;0001", "OIDIO");
  EXPECT_EQ(child<QComboBox>(w, "cbAvversitaTrat")->count(), 0);
  child<QPushButton>(w, "btFitoDETT")->click();
  ASSERT_TRUE(det().Active());
  // Its own filters come with it: the account's adversities only.
  QStringList avversita;
  for (int i = 0; i < child<QComboBox>(w, "cbAvversitaTrat")->count(); ++i)
    avversita << child<QComboBox>(w, "cbAvversitaTrat")->itemText(i);
  EXPECT_EQ(avversita, (QStringList{"", "MAL DELL'ESCA", "PERONOSPORA"}));
  QStringList gruppi;
  for (int r = 0; r < det().RecordCount(); ++r)
    gruppi << det().valueAt(r, det().fieldIndex("TP_T_RAGGRUPPAMENTO")).toString();
  gruppi.sort();
  EXPECT_EQ(gruppi, (QStringList{"TR;A;0001", "TR;B;0001", "TR;E;0001"}));  // not 0112 alone, not account 200's
  auto* nav = child<plat::DbNavigator>(w, "DBNavTrattamenti");
  EXPECT_EQ(nav->dataSource(), &det());
  EXPECT_TRUE(nav->button(plat::DbNavigator::nbInsert)->isVisible());
  EXPECT_EQ(child<plat::DbGrid>(w, "dbgTrattamenti")->model()->rowCount(), 3);
}

// The ingredient list of the detail view, made from the rows just read, is
// the server's SELECT DISTINCT: treatments with a product of this account,
// in the server's order, each ingredient once whatever blanks follow it.
TEST_F(QdcTabTest, DetailIngredientsAreTheAccountsProductTreatmentsOnes) {
  Exec(main(), "UPDATE TRATTAMENTI SET PRINCIPIO_ATTIVO = ? WHERE ACCOUNT = 100 AND FITOFARMACO IS NULL", {"UREA N"});
  Exec(main(), "UPDATE TRATTAMENTI SET PRINCIPIO_ATTIVO = ? WHERE ACCOUNT = 200", {"ALTRO ACCOUNT"});
  Exec(main(), "UPDATE TRATTAMENTI SET PRINCIPIO_ATTIVO = ? WHERE TP_T_RAGGRUPPAMENTO = ? AND FITOFARMACO IS NOT NULL",
       {"ZOLFO", "TR;A;0001"});
  addRow(100, altro, 7, {}, "0012", "TR;F;0001", "OIDIO");
  addRow(100, altro, 8, {}, "0012", "TR;G;0001", "OIDIO");
  Exec(main(), "UPDATE TRATTAMENTI SET PRINCIPIO_ATTIVO = ? WHERE TP_T_RAGGRUPPAMENTO = ?", {"ZOLFO  ", "TR;F;0001"});
  Exec(main(), "UPDATE TRATTAMENTI SET PRINCIPIO_ATTIVO = ? WHERE TP_T_RAGGRUPPAMENTO = ?", {"RAME", "TR;G;0001"});
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  QComboBox* cb = child<QComboBox>(w, "cbPrincipioAttTrat");
  QStringList principi;
  for (int i = 0; i < cb->count(); ++i) principi << cb->itemText(i).trimmed();
  EXPECT_EQ(principi, (QStringList{"", "RAME", "ZOLFO"}));
  EXPECT_EQ(cb->currentIndex(), -1);
}

// Closing the window lets the grouped rows go; the next opening reads them again.
TEST_F(QdcTabTest, GroupedListIsReadAgainAtTheNextOpening) {
  TfrmMainQDC w;
  openRegister(w);
  EXPECT_EQ(w.SQLTrattaSINT.RecordCount(), 2);
  w.close();
  EXPECT_FALSE(w.SQLTrattaSINT.Active());
  addRow(100, QDate::currentDate(), 5, {}, "0012", "TR;E;0001", "OIDIO");
  openRegister(w);
  EXPECT_EQ(w.SQLTrattaSINT.RecordCount(), 3);
  EXPECT_TRUE(w.SQLTrattaSINT.Locate("TP_T_RAGGRUPPAMENTO", "TR;E;0001"));
  EXPECT_FALSE(w.SQLTrattaSINT.Locate("TP_T_RAGGRUPPAMENTO", "TR;C;0001"));  // account 200's
}

TEST_F(QdcTabTest, FiltersAndSavedSelection) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();  // to the detail view
  EXPECT_EQ(child<QPushButton>(w, "btFitoDETT")->text(), "-  DETTAGLI");
  w.fgVerificaQDCAttiva = true;
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  EXPECT_FALSE(w.fgVerificaQDCAttiva);
  EXPECT_EQ(child<QLabel>(w, "lbVerificaMAG")->text(), "...");
  EXPECT_EQ(det().RecordCount(), 2);  // 0012 and "0012,0112", never 0112 alone
  EXPECT_EQ(w.SQLTrattaSINT.RecordCount(), 2);
  // The saved selection runs on the server with bound values.
  auto count = [&] {
    const SqlCondition c = QdcWhere(w.strFiltroTRATTA);
    plat::DbQuery q(&main(), nullptr);
    q.setSQL("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT" + c.text);
    q.ParamByName("ACCOUNT").setAsInteger(100);
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    return q.Fields(0).asInteger();
  };
  EXPECT_EQ(count(), 2);
  choose(child<QComboBox>(w, "cbAvversitaTrat"), "MAL DELL'ESCA");
  EXPECT_EQ(det().RecordCount(), 1);
  EXPECT_EQ(count(), 1);
  // Fertiliser 10012 keeps the FERTILIZZANTE 12 row, in the saved selection too.
  w.imgResetTRClick();
  EXPECT_EQ(det().RecordCount(), 3);
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiTratta");
  prod->setKeyValue(10012);
  w.cbFitoFertiTrattaClick();
  EXPECT_EQ(det().RecordCount(), 1);
  EXPECT_EQ(det().FieldByName("FERTILIZZANTE").asInteger(), 12);
  EXPECT_EQ(count(), 1);
  // Reset: the period of this year, nothing else.
  w.imgResetTRClick();
  EXPECT_TRUE(prod->keyValue().isNull());
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataTratt")->date(), QDate(QDate::currentDate().year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataTrat")->date(), QDate::currentDate().addDays(1));
  EXPECT_EQ(det().RecordCount(), 3);
  EXPECT_EQ(count(), 3);
  // A period whose start is after its end shows nothing, quietly.
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate::currentDate().addDays(5));
  w.cbFitoFertiTrattaClick();
  EXPECT_EQ(det().RecordCount(), 0);
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(QdcTabTest, ViewSwitchAndHighlighting) {
  TfrmMainQDC w;
  openRegister(w);
  auto* bt = child<QPushButton>(w, "btFitoDETT");
  auto* nav = child<plat::DbNavigator>(w, "DBNavTrattamenti");
  EXPECT_EQ(bt->text(), "+  DETTAGLI");
  EXPECT_FALSE(nav->button(plat::DbNavigator::nbInsert)->isVisible());
  // The detail view's own filters are not offered on the grouped view it opens on.
  for (const char* f : {"cbAvversitaTrat", "lbAvversitaTrat", "cbPrincipioAttTrat", "lbPrincipioAttTrat"})
    EXPECT_FALSE(child<QWidget>(w, f)->isVisible()) << f;
  bt->click();
  EXPECT_EQ(bt->text(), "-  DETTAGLI");
  EXPECT_TRUE(nav->button(plat::DbNavigator::nbInsert)->isVisible());
  EXPECT_TRUE(child<QComboBox>(w, "cbPrincipioAttTrat")->isVisible());
  EXPECT_FALSE(child<QLabel>(w, "lbModTratta")->isVisible());
  choose(child<QComboBox>(w, "cbAvversitaTrat"), "PERONOSPORA");
  EXPECT_EQ(det().RecordCount(), 1);
  bt->click();
  EXPECT_EQ(bt->text(), "+  DETTAGLI");
  for (auto b : {plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit})
    EXPECT_FALSE(nav->button(b)->isVisible());
  EXPECT_FALSE(child<QComboBox>(w, "cbAvversitaTrat")->isVisible());
  EXPECT_EQ(child<QComboBox>(w, "cbAvversitaTrat")->currentText(), "");
  EXPECT_EQ(child<QLabel>(w, "lbModTratta")->text(),
            "Per Inserire - Modificare i Trattamenti PREMI IL PULSANTE     + DETTAGLI");
  w.imgEvidenziaQDCMouseUp();
  EXPECT_EQ(w.TPListTRATTASINT, (QStringList{"TR;A;0001", "TR;B;0001"}));
  EXPECT_EQ(w.AColors.size(), 2);
  for (const QColor& c : w.AColors)
    for (int ch : {c.red(), c.green(), c.blue()}) EXPECT_GE(ch, 155);
  // Both grids paint every listed group.
  for (const char* g : {"dbgTrattaSINT", "dbgTrattamenti"}) {
    auto* grid = child<plat::DbGrid>(w, g);
    plat::GridCell cell = grid->cellAt(0, 2);
    grid->runDrawHook(cell);
    EXPECT_TRUE(cell.option.backgroundBrush.color().isValid()) << g;
    EXPECT_EQ(cell.fontColor, QColor(Qt::black)) << g;
  }
}

TEST_F(QdcTabTest, ModelsPlacesSurfaceAndDeletion) {
  seed::Add(main(), seed::TreatmentType{.id = 1, .name = "VIGNETO"});
  seed::Add(main(), seed::TreatmentType{.id = 2, .name = "ZZ LIBERO"});
  seed::Add(main(), seed::TreatmentType{.id = 51, .account = 200, .name = "ALTRO"});
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsModelli"));
  plat::DbQuery& q = data->Q("SQLTipoTratta");
  EXPECT_EQ(q.RecordCount(), 2);
  auto* op = child<QComboBox>(w, "cbModelloOP");
  EXPECT_EQ(op->currentText(), "TUTTI TR PROGR.");
  EXPECT_EQ(op->count(), 3);
  EXPECT_EQ(child<QComboBox>(w, "cbModelloTP")->currentText(), "TUTTI TR PROGR.");
  auto* clb = child<plat::CheckListBox>(w, "clbLuoghi");
  ASSERT_EQ(clb->count(), 2);
  ASSERT_TRUE(q.Locate("ID", 1));
  w.visualizzaModelli();
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, clb->itemText(i).startsWith("0012"));
  emit clb->clickCheck(0);
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ID = 1").toString(), "0012");
  EXPECT_EQ(Scalar(main(), "SELECT SUPERFICIE FROM TIPO_TRATTAMENTO WHERE ID = 1").toDouble(), 1200.0);
  EXPECT_TRUE(w.tmrAlertBt->isActive());
  child<QAbstractButton>(w, "btApplicaATP")->click();
  EXPECT_FALSE(w.tmrAlertBt->isActive());
  // Unticking every place stores nothing and 0.
  child<QAbstractButton>(w, "rbNModelli")->click();
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ID = 1").toString(), "");
  EXPECT_EQ(Scalar(main(), "SELECT SUPERFICIE FROM TIPO_TRATTAMENTO WHERE ID = 1").toDouble(), 0.0);
  // BIO twice gives a conventional model back.
  w.btBIOClick();
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");
  w.btBIOClick();
  EXPECT_EQ(q.FieldByName("BIO").asString(), "");
  q.Cancel();
  // "-" cannot be typed in the name.
  auto* nome = child<plat::DbEdit>(w, "eNomeModelli");
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
  nome->setFocus();
  QCoreApplication::sendEvent(nome, &minus);
  EXPECT_FALSE(nome->text().contains('-'));
  // A model in use is not deleted.
  seed::AddDone(main(), 100, {{"DATA", QDate::currentDate()}, {"TIPO_TRATTAMENTO", 1}});
  ASSERT_TRUE(q.Locate("ID", 1));
  auto* nav = child<plat::DbNavigator>(w, "DBNavTipoAlert");
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ID = 1").toInt(), 1);
  // An unused one is, after the question; account 200's model stays.
  ASSERT_TRUE(q.Locate("ID", 2));
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Vuoi Veramente cancellare il Modello Selezionato?");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ID = 2").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = 200").toInt(), 1);
  // A model without a name, or with one too long, is refused on post.
  nav->BtnClick(plat::DbNavigator::nbInsert);
  ASSERT_EQ(q.state(), plat::DbQuery::dsInsert);
  EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
  msgs.dialogAnswers << plat::mbOK;
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_TRUE(msgs.last().contains("- Descrizione"));
  q.FieldByName("NOME").setValue(QString(200, 'A'));
  msgs.dialogAnswers << plat::mbOK;
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_TRUE(msgs.last().contains("valori non validi"));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = 100").toInt(), 1);
  q.Cancel();
}

// A model typed in the tab lands on that model alone; once another user has
// stored a change to it since the tab read it, the save is refused with the
// owner's message and the other user's values stay.
TEST_F(QdcTabTest, AModelTypedIsSavedAloneAndAnotherUsersChangeIsKept) {
  seed::Add(main(), seed::TreatmentType{.id = 1, .name = "VIGNETO"});
  seed::Add(main(), seed::TreatmentType{.id = 51, .account = 200, .name = "ALTRO"});
  plat::DbConnection other("altro-pc-modelli");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](const QString& where) {
    return Scalar(other, "SELECT LIST(ID || '|' || NOME || '|' || COALESCE(COLORE, '-'), ';') FROM"
                         " (SELECT * FROM TIPO_TRATTAMENTO WHERE " + where + " ORDER BY ID)").toString();
  };
  const QString altrui = stored("ACCOUNT = 200");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsModelli"));
  plat::DbQuery& q = data->Q("SQLTipoTratta");
  auto* nav = child<plat::DbNavigator>(w, "DBNavTipoAlert");
  auto* nome = child<plat::DbEdit>(w, "eNomeModelli");

  nav->BtnClick(plat::DbNavigator::nbInsert);
  nome->setText("FRUTTETO");
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_EQ(q.state(), plat::DbQuery::dsBrowse);
  const int nuovo = q.FieldByName("ID").asInteger();
  EXPECT_EQ(stored("ACCOUNT = 100"), "1|VIGNETO|-;" + QString::number(nuovo) + "|FRUTTETO|-");

  const struct {
    const char* typed;
    const char* otherUser;  // stored by another user once the tab has read the model
    const char* message;    // empty: saved
    const char* after;
  } cases[] = {
      {"VIGNETO NUOVO", nullptr, "", "1|VIGNETO NUOVO|-"},
      {"VIGNETO TERZO", "UPDATE TIPO_TRATTAMENTO SET COLORE = 'clRed' WHERE ID = 1",
       "Modifica non salvata: un altro utente ha cambiato questo record", "1|VIGNETO NUOVO|clRed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", 1));
    msgs.log.clear();
    nome->setFocus();
    nome->selectAll();
    nome->insert(c.typed);  // as typed
    if (c.otherUser) Exec(other, c.otherUser);
    nav->BtnClick(plat::DbNavigator::nbPost);
    if (*c.message) {
      ASSERT_FALSE(msgs.log.isEmpty());
      EXPECT_TRUE(msgs.last().contains(c.message)) << msgs.last().toStdString();
      q.Cancel();
    } else {
      EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
    }
    EXPECT_EQ(stored("ID = 1"), c.after);
  }
  EXPECT_EQ(stored("ACCOUNT = 200"), altrui);
}

// ---- deleting and re-dating register rows

int Scalar100(plat::DbConnection& db, const QString& where) {
  return Scalar(db, "SELECT COUNT(*) FROM TRATTAMENTI WHERE " + where).toInt();
}

TEST_F(QdcTabTest, DeletingOneRowKeepsTheRestOfItsGroup) {
  // The row's own day, whatever the clock reads when the question comes.
  const QDate giorno = QDate::currentDate();
  addRow(100, giorno, 5, {}, "0112", "TR;A;0001", "PERONOSPORA");
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate(2000, 1, 1));
  w.cbFitoFertiTrattaClick();
  ASSERT_TRUE(det().Locate("TP_T_RAGGRUPPAMENTO", "TR;A;0001"));
  const int id = det().FieldByName("ID").asInteger();
  msgs.dialogAnswers << plat::mbNo;
  EXPECT_FALSE(w.DBNavTrattamentiBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler cancellare\r\nIL TRATTAMENTO\r\nProdotto "))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().endsWith("\r\nData " + giorno.toString("dd/MM/yyyy") + " ?"))
      << msgs.last().toStdString();
  EXPECT_EQ(Scalar100(main(), "TP_T_RAGGRUPPAMENTO = 'TR;A;0001'"), 3);
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_FALSE(w.DBNavTrattamentiBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_EQ(Scalar100(main(), "TP_T_RAGGRUPPAMENTO = 'TR;A;0001'"), 2);
  EXPECT_EQ(Scalar100(main(), "ID = " + QString::number(id)), 0);
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataTratt")->date(), QDate(QDate::currentDate().year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataTrat")->date(), QDate::currentDate().addDays(1));
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200"), 1);
}

TEST_F(QdcTabTest, UtilityDateItemsOnlyOnTheRegisterDetail) {
  TfrmMainQDC w;
  openRegister(w);
  QAction* titolo = w.pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo");
  ASSERT_NE(titolo, nullptr);
  auto visibili = [&] {
    QStringList l;
    for (QAction* a : w.pmUtilityTR->actions())
      if (a->isVisible() && !a->objectName().isEmpty() && a->objectName() != "miTP_TR_Titolo") l << a->objectName();
    return l.join(',').toStdString();
  };
  titolo->setText("** AGGIORNA PREZZI TRATTAMENTI **");
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,ELIMINATRATTAMENTIcomedaFILTRO1");  // grouped view
  child<QPushButton>(w, "btFitoDETT")->click();
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,miTIT1,miCambioDataTR,miCambioDataQDC,miPT1,miTIT2,miData1,miData2,ELIMINATRATTAMENTIcomedaFILTRO1");
  titolo->setText("** PROGRAMMATI **");
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,ELIMINATRATTAMENTIcomedaFILTRO1");
}

TEST_F(QdcTabTest, DateChangeReachesExactlyTheRowsShown) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  ASSERT_EQ(det().RecordCount(), 2);  // "0012" and "0012,0112", not "0112"
  const QString prompt = "Inserisci la DATA da Attribuire\r\nai Trattamenti Selezionati\r\nEs. 08/10/2021";
  // Bad input and Cancel change nothing.
  for (const char* risposta : {"31/02/2021", "08/10/2021' OR 1=1 --", "\x1b"}) {
    msgs.clear();
    msgs.inputs << risposta;
    w.CambioDataTrattamento("DATA");
    EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 0) << risposta;
    if (QString(risposta) != "\x1b")
      EXPECT_EQ(msgs.last().toStdString(), "Data NON VALIDA " + std::string(risposta));
    else
      EXPECT_TRUE(msgs.texts().join('\n').indexOf("Data NON VALIDA") < 0);
  }
  msgs.clear();
  msgs.inputs << "08/10/2021";
  w.CambioDataTrattamento("DATA");
  EXPECT_EQ(msgs.last().toStdString(), "Modifica Effettuata");
  EXPECT_TRUE(msgs.texts().join('\n').contains(prompt)) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 2);
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08' AND LUOGHI_IDS = '0112'"), 0);
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200 AND DATA = CURRENT_DATE"), 1);
}

TEST_F(QdcTabTest, RegisterDateAndOneRowDates) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  msgs.inputs << "01/09/2021";
  w.CambioDataTrattamento("QDC");
  EXPECT_TRUE(msgs.texts().join('\n').contains("Inserisci la DATA QDC (FINALE) da Attribuire\r\n"));
  EXPECT_EQ(Scalar100(main(), "DATA_QDC = '2021-09-01'"), 2);
  EXPECT_EQ(Scalar100(main(), "DATA_QDC = '2021-09-01' AND DATA = '2021-09-01'"), 0);
  // One row: the current one only, no message.
  w.imgResetTRClick();
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate(2000, 1, 1));
  w.cbFitoFertiTrattaClick();
  ASSERT_TRUE(det().RecordCount() >= 1);
  const int id = det().FieldByName("ID").asInteger();
  msgs.clear();
  msgs.inputs << "02/02/2022";
  w.CambioDataTrattamento("DATA SEL");
  EXPECT_EQ(Scalar100(main(), "DATA = '2022-02-02'"), 1);
  EXPECT_EQ(Scalar100(main(), "DATA = '2022-02-02' AND ID = " + QString::number(id)), 1);
  EXPECT_FALSE(msgs.texts().contains("Modifica Effettuata"));
}

TEST_F(QdcTabTest, BulkDeletionTakesTheProductFilterAndOnlyTheAccount) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiTratta");
  prod->setKeyValue(10012);
  w.cbFitoFertiTrattaClick();
  ASSERT_EQ(det().RecordCount(), 1);
  msgs.dialogAnswers << plat::mbNo;
  w.ELIMINATRATTAMENTIcomedaFILTRO1Click();
  EXPECT_EQ(msgs.last().toStdString(), "Sei SICURO di voler CANCELLARE\r\nTUTTI I TRATTAMENTI SELEZIONATI ?");
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 100"), 3);
  msgs.dialogAnswers << plat::mbYes;
  w.ELIMINATRATTAMENTIcomedaFILTRO1Click();
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 100"), 2);
  EXPECT_EQ(Scalar100(main(), "FERTILIZZANTE IS NOT NULL"), 0);
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200"), 1);
  EXPECT_EQ(det().RecordCount(), 0);
}

TEST_F(QdcTabTest, RefusedDateChangeLeavesEveryRow) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_I22_QDC 'data bloccata'");
  Exec(main(), "CREATE TRIGGER SOLV_TEST_I22_QDC_TR FOR TRATTAMENTI BEFORE UPDATE AS BEGIN"
               " IF (NEW.LUOGHI_IDS = '0012,0112') THEN EXCEPTION SOLV_TEST_I22_QDC; END");
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  msgs.inputs << "08/10/2021";
  w.CambioDataTrattamento("DATA");
  EXPECT_TRUE(msgs.last().startsWith("Modifica NON Effettuata\r\n")) << msgs.last().toStdString();
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 0);
}

TEST_F(QdcTabTest, ConfirmationNeedsAPlannedRow) {
  TfrmMainQDC w;
  openRegister(w);
  w.btInsTrattamentoDaTPClick();
  EXPECT_EQ(child<QLabel>(w, "lbStatusPresenze")->text().toStdString(), "NESSUN TRATTAMENTO SELEZIONATO");
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(QdcTabTest, CostPrintsAndPriceUpdateFromTheMenus) {
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  TfrmMainQDC w;
  openRegister(w);
  int stampe = 0;
  w.stampaFitoAppo = [&](plat::Report&) { ++stampe; };
  for (const char* voce : {"miDettaglio", "miSintetico", "miTotali", "miREALE"})
    w.pmStampaTratta->findChild<QAction*>(voce)->trigger();
  QDir::setCurrent(cwd);
  EXPECT_EQ(stampe, 4);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();

  // From the planned tab's title the planned rows are priced, the done ones are not.
  Exec(main(), "UPDATE FITOFARMACI SET COSTO = 3 WHERE ID IN (5, 55)");
  for (int acc : {100, 200})
    seed::AddPlanned(main(), acc, {{"DATA", QDate(2024, 5, 1)}, {"FITOFARMACO", acc == 100 ? 5 : 55}, {"QTA_TOT", 4}});
  w.pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText("** AGGIORNA PREZZI TRATTAMENTI PR.**");
  w.pmUtilityTRPopup();
  QAction* tutti = w.pmUtilityTR->findChild<QAction*>("miPrzTutti");
  ASSERT_TRUE(tutti->isVisible());
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"01/01/2024", "31/12/2024"};
  tutti->trigger();
  EXPECT_EQ(msgs.last(), "Allineamento prezzi Completato");
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100").toDouble(), 12);
  EXPECT_TRUE(Scalar(main(), "SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 200").isNull());
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI WHERE COSTO_TOTALE <> 10").toInt(), 0);
}

TEST_F(QdcTabTest, CoverageTabTakesItsPeriodFromTheLastTreatment) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsAnalisiCopertura"));
  const QDate ultimo = std::max(QDate::currentDate(), altro);
  EXPECT_EQ(child<QDateEdit>(w, "dtpDaDataChart")->date(), ultimo.addDays(-5));
  EXPECT_EQ(child<QDateEdit>(w, "dtpADataChart")->date(), ultimo.addDays(10));
  // No product of the rows has a coverage rule.
  emit child<plat::ImageBox>(w, "imgRefreshCop")->clicked();
  EXPECT_EQ(msgs.last(), "Non ho trovato nessun Trattamento con questi parametri.");
}

TEST_F(QdcTabTest, ChartOfTheRowsGroupPlacesAndOperators) {
  {
    TfrmMainQDC w;
    openRegister(w);
    child<QPushButton>(w, "btVediQDC")->click();
    EXPECT_EQ(child<QLabel>(w, "lbInfoStQDC")->text(), "NON TROVO IL RAGGRUPPAMENTO");
    EXPECT_FALSE(child<QWidget>(w, "dbcQDC")->isVisible());
  }
  seed::Add(main(), seed::TreatmentType{.id = 4, .name = "ESCA"});
  Exec(main(), "UPDATE TRATTAMENTI SET TP_T_RAGGRUPPAMENTO = 'TR;2026-06-04;0004', TIPO_TRATTAMENTO = 4"
               " WHERE ACCOUNT = 100 AND TP_T_RAGGRUPPAMENTO = 'TR;A;0001'");
  Exec(main(), "UPDATE TRATTAMENTI SET LUOGHI_IDS = '0012' WHERE ACCOUNT = 100 AND TP_T_RAGGRUPPAMENTO LIKE 'TR;2%'");
  TfrmMainQDC w;
  openRegister(w);
  auto* bt = child<QPushButton>(w, "btVediQDC");
  auto* chart = child<QChartView>(w, "dbcQDC");
  ASSERT_TRUE(w.SQLTrattaSINT.Locate("TP_T_RAGGRUPPAMENTO", "TR;2026-06-04;0004"));
  bt->click();
  EXPECT_EQ(bt->text(), "NASCONDI");
  ASSERT_TRUE(chart->isVisible());
  EXPECT_TRUE(ShownChartTitle(chart->chart()).startsWith("TERRENI TRATTATI CON: ESCA DEL 04.06.2026"))
      << chart->chart()->title().toStdString();
  EXPECT_TRUE(ShownChartTitle(chart->chart()).contains("           PRODOTTI: "));
  bt->click();
  EXPECT_EQ(bt->text(), "VISUALIZZA");
  EXPECT_FALSE(chart->isVisible());
  // The other place of the account was not treated by the group.
  child<QRadioButton>(w, "rbLuoghiNonTrattQDC")->click();
  bt->click();
  EXPECT_TRUE(ShownChartTitle(chart->chart()).startsWith("TERRENI  NON  TRATTATI CON: ESCA DEL 04.06.2026"));
  // Choosing another chart hides the one shown.
  child<QRadioButton>(w, "rbOperatoriQDC")->click();
  EXPECT_FALSE(chart->isVisible());
  EXPECT_EQ(bt->text(), "VISUALIZZA");
  // No operator of the account took part.
  bt->click();
  EXPECT_FALSE(chart->isVisible());
  EXPECT_EQ(child<QLabel>(w, "lbInfoStQDC")->text(), "NESSUN TRATTAMENTO SELEZIONATO.");
}

}  // namespace
