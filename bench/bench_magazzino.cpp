// Product warehouse benchmark: the stock print over every product and the
// ledger of one product, each against plain grouped SUM queries over the same
// document lines, treatments and app withdrawals; then the register window
// opened through its module opener on its "Fitofarmaci" tab, the products
// with their stock painted and one product's ledger shown, against a plain
// read of the same product rows with those sums. Product 1 gets a ledger of
// its own, this year's movements of every kind, and the ledger the window
// shows for it is measured against a plain read of the window's statement.
// Last, the "Documenti Carico - Scarico" tab over ROWS document lines of this
// year, each of its own number (a tenth for ACCOUNT 200): its opening, from
// the click on its caption to the list painted, against a forward-only read
// of the tab's own statement, alternated; the memory it holds per listed row
// and what stays held once the window is closed.
//   bench_magazzino [PRODUCTS] [ROWS] [LEDGER]   products of ACCOUNT 100 (default 1000),
//                                       rows of each source (default 100000),
//                                       product 1's movements of each kind this
//                                       year (default 10000); ACCOUNT 200 gets a
//                                       tenth of the first two
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "DBReport.h"
#include "LandQueries.h"
#include "LargePages.h"
#include "Magazzino.h"
#include "MagazzinoRules.h"
#include "MainMenuSV.h"
#include "MainQDC.h"
#include "Modules.h"
#include "RegisterRegister.h"
#include "TreatmentQueries.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "Schema.h"
#include "BenchSupport.h"
#include "QdcDocumenti.h"

using plat::DbConnection;
using plat::DbError;

namespace {

constexpr int kRuns = 5;
using bench::exec;
double timeBest(const std::function<void()>& body) { return bench::timeBest(body, kRuns); }
volatile double g_sink = 0;

const char* kFill = R"(
EXECUTE BLOCK (P INTEGER = ?, N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < P) DO
  BEGIN
    INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO, COSTO, GIACENZA_INIZIALE)
    VALUES (:BASE + :I + 1, :ACC, :BASE + :I + 1, 'C', 'PRODOTTO ' || :I, 'KG', 2.5, 100);
    I = I + 1;
  END
  I = 0;
  WHILE (I < N) DO
  BEGIN
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, UM, QUANTITA_ART, FITO)
    VALUES (:BASE * 10 + :I + 1, :ACC, :BASE + 1 + MOD(:I, 2), 'CARICO MAG',
        IIF(MOD(:I, 5) = 0, '- SCARICO', IIF(MOD(:I, 7) = 0, 'NON MOVIMENTA', '+ CARICO')),
        DATEADD(MOD(:I, 700) DAY TO DATE '2023-01-01'), 'KG', 3, :BASE + MOD(:I, :P) + 1);
    INSERT INTO TRATTAMENTI (ID, ACCOUNT, DATA, UM, QTA_TOT, FITOFARMACO, AZIENDA_ID, AZIENDA_CHE_SCARICA)
    VALUES (:BASE * 10 + :I + 1, :ACC, DATEADD(MOD(:I, 700) DAY TO DATE '2023-01-01'), 'KG', 1, :BASE + MOD(:I, :P) + 1,
        :BASE + 1, :BASE + 1 + MOD(:I, 2));
    INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, UTENTE, DATA_EVENTO, QUANTITA, FITOFARMACO, TP_IMPORTATO)
    VALUES (:BASE * 10 + :I + 1, :ACC, 701, :BASE + 1 + MOD(:I, 2),
        DATEADD(MOD(:I, 700) DAY TO TIMESTAMP '2023-01-01 10:00:00'), 0.5, :BASE + MOD(:I, :P) + 1,
        IIF(MOD(:I, 3) = 0, 'X', NULL));
    I = I + 1;
  END
END
)";

// Product 1's year: document loads and unloads, treatments and app
// withdrawals on every day up to today, in three units, so that the ledger's
// rows (one per day, kind and unit) are many.
const char* kLedger = R"(
EXECUTE BLOCK (N INTEGER = ?, GIORNI INTEGER = ?, DAL DATE = ?)
AS
DECLARE I INTEGER = 0;
DECLARE UM VARCHAR(16);
BEGIN
  WHILE (I < N) DO
  BEGIN
    UM = IIF(MOD(I / GIORNI, 3) = 0, 'KG', IIF(MOD(I / GIORNI, 3) = 1, 'L', 'G'));
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, UM, QUANTITA_ART, FITO)
    VALUES (50000000 + :I, 100, 1 + MOD(:I, 2), 'CARICO MAG', IIF(MOD(:I, 2) = 0, '+ CARICO', '- SCARICO'),
        DATEADD(MOD(:I, :GIORNI) DAY TO :DAL), :UM, 3, 1);
    INSERT INTO TRATTAMENTI (ID, ACCOUNT, DATA, UM, QTA_TOT, FITOFARMACO, AZIENDA_ID, AZIENDA_CHE_SCARICA)
    VALUES (50000000 + :I, 100, DATEADD(MOD(:I, :GIORNI) DAY TO :DAL), :UM, 1, 1, 1, 1 + MOD(:I, 2));
    INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, UTENTE, DATA_EVENTO, QUANTITA, FITOFARMACO)
    VALUES (50000000 + :I, 100, 701, 1 + MOD(:I, 2), DATEADD(MOD(:I, :GIORNI) DAY TO CAST(:DAL AS TIMESTAMP)), 0.5, 1);
    I = I + 1;
  END
END
)";

// Document lines of this year, one number each, as the documents tab lists them.
const char* kDocumenti = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, P INTEGER = ?, GIORNI INTEGER = ?, DAL DATE = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA,
        CLI_FOR, AZIONE, UM, QUANTITA_ART, PREZZO_ART, IMPORTO_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART,
        TOTALE_DOCUMENTO, FITO)
    VALUES (70000000 + :BASE + :I, :ACC, EXTRACT(YEAR FROM :DAL), IIF(MOD(:I, 3) = 0, 'FATTURA FOR', 'DDT FOR'),
        :I + 1, 'D' || (:BASE + :I), DATEADD(MOD(:I, :GIORNI) DAY TO :DAL), :BASE + 1 + MOD(:I, 2), :BASE + 1,
        '+ CARICO', 'KG', 3, 12.5, 37.5, 8.25, 45.75, 45.75, :BASE + MOD(:I, :P) + 1);
    I = I + 1;
  END
END
)";

void fillDocumenti(DbConnection& c, int account, int n, int base, int products) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) VALUES (?, ?, 'F', ?, ?, 'FOR')",
       {base + 1, account, "FORNITORE " + QString::number(account), "FORN" + QString::number(account)});
  const QDate oggi = QDate::currentDate();
  QSqlQuery q(d);
  if (!q.prepare(kDocumenti)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, n);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, products);
  q.bindValue(4, oggi.dayOfYear());
  q.bindValue(5, QDate(oggi.year(), 1, 1));
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

void fillLedger(DbConnection& c, int n) {
  if (n <= 0) return;
  QSqlDatabase d = c.db();
  d.transaction();
  const QDate oggi = QDate::currentDate();
  QSqlQuery q(d);
  if (!q.prepare(kLedger)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, n);
  q.bindValue(1, oggi.dayOfYear());
  q.bindValue(2, QDate(oggi.year(), 1, 1));
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// The floor of a list: the window's own statement read forward, its named
// values bound in place of each mark.
int rawNamed(DbConnection& conn, const QString& sql, const QVariantMap& v) {
  static const QRegularExpression mark(":([A-Z_][A-Z0-9_]*)");
  QString positional;
  QVariantList values;
  int from = 0;
  for (auto it = mark.globalMatch(sql); it.hasNext();) {
    const auto m = it.next();
    positional += sql.mid(from, m.capturedStart() - from) + "?";
    values << v.value(m.captured(1));
    from = int(m.capturedEnd());
  }
  return bench::rawRead(conn, positional + sql.mid(from), values);
}

void fill(DbConnection& c, int account, int products, int rows, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int k : {1, 2}) {
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZ', 'AZ')",
         {base + k, account});
    exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME, AZIENDA) VALUES (?, ?, 'U', ?)", {base + k, account, base + k});
  }
  // Every product allowed on two crops: the tab lists one row per product and crop.
  for (int k : {1, 2})
    exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, TRATTAMENTI) VALUES (?, ?, ?, 'TRUE')",
         {base + k, account, "COLTURA " + QString::number(k)});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, products);
  q.bindValue(1, rows);
  q.bindValue(2, account);
  q.bindValue(3, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  exec(c, "INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TIPO_COLTURA, AVVERSITA, DOSE_HA_MAX)"
          " SELECT p.ID * 2 + k.ID - ?, p.ACCOUNT, p.NUMERO_REGISTRAZIONE, k.ID, 'PERONOSPORA', 3"
          " FROM FITOFARMACI p JOIN TIPO_COLTURA k ON k.ACCOUNT = p.ACCOUNT WHERE p.ACCOUNT = ?",
       {base, account});
  d.commit();
}

// Plain grouped sums over the same three sources, every row read.
void plainSums(DbConnection& conn, const QString& where, const QVariantList& v) {
  for (const char* sql : {"SELECT FITO, SUM(QUANTITA_ART) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 %1 GROUP BY FITO",
                          "SELECT FITOFARMACO, SUM(QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = 100 %1 GROUP BY FITOFARMACO",
                          "SELECT FITOFARMACO, SUM(QUANTITA) FROM EVENTO WHERE ACCOUNT = 100 %1 GROUP BY FITOFARMACO"}) {
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    QString w = where;
    if (QString(sql).contains("DOCUMENTI_GEST")) w.replace("FITOFARMACO", "FITO");
    q.prepare(QString(sql).arg(w));
    for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
    if (!q.exec()) throw DbError(q.lastError().databaseText());
    while (q.next()) g_sink = g_sink + q.value(1).toDouble();
  }
}

// The tab as a user opens it, as at a session's first opening (the shared
// lists closed but those of start-up, the tab's own list read again): the
// window through its module opener, "Fitofarmaci" chosen and painted, then
// the ledger panel switched on for the current product. Each against its
// floor, alternated; medians of the pairs.
int tab(DbConnection& conn) {
  const QString righe =
      "SELECT f.*, r.*, tc.NOME FROM FITOFARMACI f"
      " JOIN FITO_COLTURA r ON r.ACCOUNT = f.ACCOUNT AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE"
      " LEFT JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = r.ACCOUNT"
      " WHERE f.ACCOUNT = :ACCOUNT ORDER BY f.DESCRIZIONE, tc.NOME, r.ID";
  const QVariantMap acc{{"ACCOUNT", 100}};
  std::vector<double> wins, floors, winPairs, leds, ledFloors, ledPairs, agains, againPairs, sums, sumPairs;
  int shown = 0, ledgerRows = 0, floorRows = 0, foreign = 0, painted = 0;
  const QDate oggi = QDate::currentDate();
  // The panel's defaults: this year up to today, every warehouse.
  const QVariantMap ledgerValues{{"ACCOUNT", 100}, {"ID", 1}, {"INIZIO", MagInizioAnno(oggi.year())},
                                 {"FINE", oggi}, {"FINE_ANNO", MagFineAnno(oggi.year())}};
  const QString ledgerSql = LedgerSQL(true, false);
  for (int i = 0; i < 5; ++i) {
    for (const char* name : {"SQLTipoColtura", "SQLMoviProd", "SQLTrattamenti_Program", "SQLTrattamenti",
                                "SQLFItofarmaci", "SQLFitoTC", "SQLFitoCON_TC", "SQLTipoTratta", "SQLFertilizzanti",
                                "SQLLuoghiColtivati", "SQLDocumentiContabili"})
      if (MDBData->hasQuery(name)) MDBData->Q(name).Close();
    // The lists the program reads at start-up are open before any window;
    // the tab's own list is read in the timing, as the tab shows it.
    for (const QString& name : StartupQueries())
      if (name != "SQLFitoCON_TC" && MDBData->hasQuery(name)) CustomOpenQuery(MDBData->Q(name));
    double floor = 0;
    floor += bench::timeBest([&] { bench::rawRead(conn, righe, {}, acc); }, 1);
    floor += bench::timeBest([&] { plainSums(conn, "AND 1 = ?", {1}); }, 1);
    floors.push_back(floor);
    ledFloors.push_back(bench::timeBest([&] { floorRows = rawNamed(conn, ledgerSql, ledgerValues); }, 1));
    sums.push_back(bench::timeBest([&] { plainSums(conn, "AND FITOFARMACO = ?", {1}); }, 1));
    double win = 0, led = 0, again = 0;
    QElapsedTimer wt;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TfrmMainQDC*>(QApplication::activeModalWidget());
      if (!w) return;
      w->findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w->findChild<QWidget*>("tsFito"));
      g_sink = g_sink + w->grab().width();
      win = wt.nsecsElapsed() / 1e6;
      plat::DbQuery& q = MDBData->Q("SQLFitoCON_TC");
      shown = q.RecordCount();
      const int col = q.fieldIndex("ACCOUNT");
      for (int r = 0; r < q.RecordCount(); ++r) foreign += q.valueAt(r, col).toInt() != 100;
      q.Locate("ID", 1);
      auto* ts = w->findChild<QAbstractButton*>("tsVediMagFito");
      QWidget* grid = w->findChild<QWidget*>("dbgMoviMagFito");
      // The switch pressed, then what changed painted as the event loop
      // paints it on screen; the ledger grid must have been painted.
      auto mostra = [&] {
        QElapsedTimer lt;
        lt.start();
        ts->click();
        QApplication::processEvents();
        return lt.nsecsElapsed() / 1e6;
      };
      g_sink = g_sink + w->grab().width();
      struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
          n += e->type() == QEvent::Paint;
          return false;
        }
      } paints;
      qobject_cast<QAbstractScrollArea*>(grid)->viewport()->installEventFilter(&paints);
      led = mostra();
      painted += paints.n > 0;
      ledgerRows = w->SQLMoviMag.RecordCount();
      ts->click();
      QApplication::processEvents();
      again = mostra();
      // BENCH_GRAB names a PNG of the window with the ledger shown, to look at.
      if (i == 0 && qEnvironmentVariableIsSet("BENCH_GRAB")) w->grab().save(qEnvironmentVariable("BENCH_GRAB"));
      w->done(QDialog::Rejected);
    });
    wt.start();
    OpenModule("TfrmMainQDC", nullptr);
    wins.push_back(win);
    winPairs.push_back(win / floors.back());
    leds.push_back(led);
    ledPairs.push_back(led / ledFloors.back());
    agains.push_back(again);
    againPairs.push_back(again / ledFloors.back());
    sumPairs.push_back(led / sums.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("Fitofarmaci tab, %d rows painted %9.1f ms   floor %9.1f ms   median ratio of 5 pairs %6.2f\n", shown,
              median(wins), median(floors), median(winPairs));
  std::printf("product 1's ledger shown, %d rows (floor read %d) %9.1f ms   floor %9.1f ms   median ratio of 5 pairs %6.2f\n",
              ledgerRows, floorRows, median(leds), median(ledFloors), median(ledPairs));
  std::printf("  shown again in the same window %9.1f ms   median ratio of 5 pairs %6.2f\n", median(agains),
              median(againPairs));
  std::printf("  against the product's grouped SUM %9.1f ms   median ratio of 5 pairs %6.2f\n", median(sums),
              median(sumPairs));
  std::printf("  ledger grid painted by the event loop in %d of 5 showings\n", painted);
  // What a showing spends before the first row: the statement's prepare.
  const double prep = timeBest([&] {
    QSqlQuery p(conn.db());
    p.setForwardOnly(true);
    if (!p.prepare(QString(ledgerSql).replace(QRegularExpression(":[A-Z_][A-Z0-9_]*"), "?")))
      throw DbError(p.lastError().databaseText());
  });
  std::printf("  the ledger statement's prepare alone %9.1f ms\n", prep);
  std::printf("account 200 rows listed by the tab: %d\n", foreign);
  return foreign == 0 && shown > 0 && painted == 5 && ledgerRows == floorRows ? 0 : 1;
}

// The documents tab: the window opened through its opener, then the tab's
// caption clicked and the list painted, timed against a forward-only read of
// the tab's statement with the filters it opens with; alternated, medians of
// the pairs. The memory grown while the tab opened is what it holds for its
// rows; what is still grown once the window is closed stays behind.
int documenti(DbConnection& conn, int products, int rows) {
  fillDocumenti(conn, 100, rows, 0, products);
  fillDocumenti(conn, 200, std::max(1, rows / 10), 1000000, std::max(1, products / 10));
  const QDate oggi = QDate::currentDate();
  DocSelezione sel;
  sel.da = DocResetDaData(oggi, "dd/MM/yyyy");
  sel.a = oggi.addDays(10);
  const SqlCondition c = DocWhere(sel);
  QVariantMap values = c.params;
  values.insert("ACCOUNT", 100);
  const QString sql = DocListSQL(c);
  int floorRows = 0, listed = 0, foreign = 0, numeri = -1;
  std::vector<double> bytesPerRow, keptKb, opens, openPairs;
  bench::Alternated tab, every;
  for (int i = 0; i < 5; ++i) {
    tab.raws.push_back(bench::timeBest([&] { floorRows = rawNamed(conn, sql, values); }, 1));
    malloc_trim(0);
    const long before = bench::rssKb();
    double ms = -1, whole = -1, all = -1;
    QElapsedTimer wt;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TfrmMainQDC*>(QApplication::activeModalWidget());
      if (!w) return;
      g_sink = g_sink + w->grab().width();
      QApplication::processEvents();
      malloc_trim(0);
      const long open = bench::rssKb();
      QElapsedTimer t;
      t.start();
      w->findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w->findChild<QWidget*>("tsMoviProd"));
      g_sink = g_sink + w->grab().width();
      ms = t.nsecsElapsed() / 1e6;
      whole = wt.nsecsElapsed() / 1e6;
      auto* docs = w->findChild<QdcDocumenti*>("documenti");
      // The rest of the lines, read while the window answers, then painted.
      while (docs->SQLDoc.readingRest()) QApplication::processEvents();
      g_sink = g_sink + w->grab().width();
      all = t.nsecsElapsed() / 1e6;
      listed = docs->SQLDoc.RecordCount();
      foreign = bench::rowsMarked(docs->SQLDoc, "NOME_CLIFOR", "FORN200");
      numeri = w->findChild<QComboBox*>("cbNDocDoc")->count();
      malloc_trim(0);
      bytesPerRow.push_back(listed > 0 ? (bench::rssKb() - open) * 1024.0 / listed : 0.0);
      w->done(QDialog::Rejected);
    });
    wt.start();
    OpenModule("TfrmMainQDC", nullptr);
    QApplication::processEvents();
    malloc_trim(0);
    keptKb.push_back(bench::rssKb() - before);
    tab.wins.push_back(ms);
    tab.pairs.push_back(ms / tab.raws.back());
    every.raws.push_back(tab.raws.back());
    every.wins.push_back(all);
    every.pairs.push_back(all / tab.raws.back());
    opens.push_back(whole);
    openPairs.push_back(whole / tab.raws.back());
  }
  // What the tab's opening spent before on every number of the account, read
  // into the number filter's list, and the memory that list held.
  std::vector<double> combo, comboKb;
  int voci = 0;
  for (int i = 0; i < 5; ++i) {
    malloc_trim(0);
    const long before = bench::rssKb();
    auto* cb = new QComboBox;
    QElapsedTimer t;
    t.start();
    FillCBTipo(cb, "DOCUMENTI_GEST", "NUMERO_DOC");
    combo.push_back(t.nsecsElapsed() / 1e6);
    voci = cb->count();
    malloc_trim(0);
    comboKb.push_back(bench::rssKb() - before);
    delete cb;
  }
  tab.print("documents tab, first lines painted", listed);
  every.print("documents tab, every line in and painted", listed);
  std::printf("%-40s window opened on it %9.1f ms   median ratio of the pairs %5.2f (%.2f to %.2f)\n", "",
              bench::medianOf(opens), bench::medianOf(openPairs),
              *std::min_element(openPairs.begin(), openPairs.end()),
              *std::max_element(openPairs.begin(), openPairs.end()));
  std::printf("%-40s held %.0f bytes per listed row (median of 5)\n", "", bench::medianOf(bytesPerRow));
  std::printf("%-40s still held after the window closed %.0f KB (median of 5)\n", "", bench::medianOf(keptKb));
  std::printf("%-40s document numbers read at opening %d, account 200 rows listed %d, floor rows %d\n", "", numeri,
              foreign, floorRows);
  std::printf("%-40s (every number of the account in a combo, as the opening read them before: %d items %9.1f ms,"
              " %.0f bytes per listed row)\n", "", voci, bench::medianOf(combo),
              listed > 0 ? bench::medianOf(comboKb) * 1024.0 / listed : 0.0);
  return listed == floorRows && foreign == 0 && numeri == 0 ? 0 : 1;
}

int run(int products, int rows, int movimenti) {
  QTemporaryDir dir;
  // BENCH_KEEP leaves the database behind, to look at plans afterwards.
  if (qEnvironmentVariableIsSet("BENCH_KEEP")) dir.setAutoRemove(false);
  const QString path = dir.filePath("bench_magazzino.fdb");
  if (!dir.autoRemove()) std::printf("database: %s\n", qPrintable(path));
  db::CreateMainDb(path);
  // The window's shared lists are declared before the data module is made.
  RegisterLandQueries();
  RegisterTreatments();
  RegisterRegister();
  MDBData = new TMDBData;
  MDBReport = new TMDBReport(MDBData);
  MCFP = new TMCFP;
  DbConnection& conn = MDBData->FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The schema as the program's start leaves it: the documents' list reads
  // along the index the upgrade adds.
  AccountUtente = 100;
  UpdateDatabaseSchema();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, products, rows, 0);
  fill(conn, 200, std::max(1, products / 10), std::max(1, rows / 10), 1000000);
  fillLedger(conn, movimenti);
  std::printf("insert %d products, %d lines + treatments + withdrawals (and a tenth for account 200),"
              " product 1: %d of each this year  %9.1f ms\n", products, rows, movimenti, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  const QDateTime fino(QDate(2024, 12, 31), QTime(12, 0));

  plat::DbQuery stock;
  int n = 0;
  const double giacenze = timeBest([&] {
    stock.Close();
    apriGiacenze(stock, true, {}, fino);
    n = stock.RecordCount();
    g_sink = g_sink + stock.FieldByName("GIACENZA_ATTUALE").asFloat();
  });
  const double giacenzeAz = timeBest([&] {
    stock.Close();
    apriGiacenze(stock, true, "1", fino);
    g_sink = g_sink + stock.FieldByName("GIACENZA_ATTUALE").asFloat();
  });
  const double raw = timeBest([&] { plainSums(conn, "AND 1 = ?", {1}); });
  std::printf("stock print %d rows %9.2f ms (one company %9.2f ms)   plain grouped SUM %9.2f ms   ratio %6.2f\n", n,
              giacenze, giacenzeAz, raw, raw > 0 ? giacenze / raw : 0.0);

  int prodotto = 0;
  plat::DbQuery ledger;
  const double mov = timeBest([&] {
    movimentiMag(ledger, true, QString::number(prodotto++ % products + 1), {}, 2024, fino);
    g_sink = g_sink + ledger.RecordCount();
  });
  prodotto = 0;
  const double rawOne = timeBest([&] { plainSums(conn, "AND FITOFARMACO = ?", {prodotto++ % products + 1}); });
  std::printf("ledger of one product %d rows %9.2f ms   plain grouped SUM of the product %9.2f ms   ratio %6.2f\n",
              ledger.RecordCount(), mov, rawOne, rawOne > 0 ? mov / rawOne : 0.0);
  stock.Close();
  ledger.Close();
  // The day's realignment from the municipalities database has run, as after
  // a session's first opening: each opening times the tab alone.
  MCFP->SetOptionToDatabase("UltimoAggFito",
                            QDateTime::currentDateTime().toString(QLocale().dateTimeFormat(QLocale::ShortFormat)));
  int rc = tab(conn);
  rc |= documenti(conn, products, rows);
  conn.Disconnect();
  delete MCFP;
  MCFP = nullptr;
  delete MDBReport;
  MDBReport = nullptr;
  delete MDBData;
  MDBData = nullptr;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  const int products = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
  const int movimenti = argc > 3 ? std::max(0, atoi(argv[3])) : 10000;
  try {
    return run(products, rows, movimenti);
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}
