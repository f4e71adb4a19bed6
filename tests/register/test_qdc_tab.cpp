// The register tab on a database of two accounts: its grouped and detail
// lists, filters and views.
#include "QdcTabFixture.h"

using namespace qdc_tab_test;

namespace {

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

}  // namespace
