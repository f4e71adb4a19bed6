// Land browser benchmark. The window's first opening, as a person opens it
// from the menu and brings the plots forward, painted, against a plain
// forward-only read of its plot and row-piece lists' own statements,
// alternated in one process; the memory it holds per listed row while open
// and what stays after it is closed. Then a filter change on the lists with
// the summary's totals, against one raw SUM query of the same estate.
//   bench_terreni [PLOTS] [PAIRS] [PIECES]   plots of ACCOUNT 100 (default 100000) with PIECES
//                                            row pieces each (default 5); ACCOUNT 200 gets as
//                                            many, none of which may be listed; PAIRS
//                                            alternated openings (default 5)
#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "LandQueries.h"
#include "LargePages.h"
#include "MainMenuTerreniRules.h"
#include "ReadTogether.h"
#include "RegisterLand.h"
#include "Schema.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;

constexpr int kRuns = 5;
double timeBest(const std::function<void()>& body) { return bench::timeBest(body, kRuns); }
constexpr int kEstates = 200;
volatile double g_sink = 0;
const char* kMark = "ALTRO ACCOUNT ";

const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, MARK VARCHAR(32) = ?, P INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE K INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA,
        SUPERFICIE_CAT, TIPO_POSSESSO, IMPORTO_A_PAGARE)
    VALUES (:BASE + :I + 1, :ACC, 'AP', :MARK || 'PLOT ' || :I, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1,
        :BASE + 1, 1000 + MOD(:I, 7), 1200, IIF(MOD(:I, 3) = 0, 'AFFITTO', 'PROPRIETA'), 50);
    K = 0;
    WHILE (K < :P) DO
    BEGIN
      INSERT INTO SUBFILARE (ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA, NF_LUOGO, NF_APPEZZAMENTO,
          SUB, CODICE, NOME, MASTER, LUNGHEZZA, PIANTE)
      VALUES (:ACC, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1, :BASE + :I + 1, :BASE + 1, :I * 5 + :K,
          :K, 'A', '000', 'F', IIF(:K = 0, 1, 0), 100, 80);
      K = K + 1;
    END
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int plots, int pieces, int base, const QString& mark) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'A', ?, 'AZ',"
          " 'PROPRIA')", {base + 1, account, mark + "AZIENDA"});
  exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'L', ?, 'L')",
       {base + 1, account, mark + "LUOGO"});
  exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME) VALUES (?, ?, 'VITE')", {base + 1, account});
  for (int i = 1; i <= kEstates; ++i)
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', ?, ?, ?)",
         {base + i, account, mark + "PODERE " + QString::number(i), base + 1, base + 1});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, plots);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, mark);
  q.bindValue(4, pieces);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// Bytes the heap has handed out and not taken back.
qint64 heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return qint64(m.uordblks) + qint64(m.hblkhd);
}

const QStringList kLists = {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"};

// As at a session's first opening: none of the browser's lists is read yet.
void closeLists() {
  for (const QString& n : kLists)
    if (MDBData->Q(n).Active()) MDBData->Q(n).Close();
}

struct Opening {
  double ms = 0;
  int plots = 0, pieces = 0, foreign = 0;
  long openKb = 0;    // resident memory grown while the window is open
  long closedKb = 0;  // resident memory still grown after it closed
  qint64 closedHeap = 0;
};

// The browser through its menu opener, the plots tab clicked and painted.
Opening openWindow() {
  Opening o;
  closeLists();
  malloc_trim(0);
  const long rss0 = bench::rssKb();
  const qint64 heap0 = heapBytes();
  o.ms = bench::timeModule(
      "TfrmMainMenuTerreni",
      [](QWidget* w) {
        auto* tabs = w->findChild<QTabWidget*>("pgArchivi");
        tabs->setCurrentWidget(w->findChild<QWidget*>("tsAppezzamento"));
        QApplication::processEvents();
        g_sink = g_sink + w->grab().width();
      },
      [&](QWidget* w) {
        const QAbstractItemModel* g = w->findChild<QAbstractItemView*>("DBGAppezza")->model();
        o.plots = g->rowCount();
        o.pieces = w->findChild<QAbstractItemView*>("DBGFilari")->model()->rowCount();
        o.foreign = bench::gridRowsMarked(*g, kMark, 2);
        o.openKb = bench::rssKb() - rss0;
      });
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
  malloc_trim(0);
  o.closedKb = bench::rssKb() - rss0;
  o.closedHeap = heapBytes() - heap0;
  return o;
}

int run(int plots, int pairs, int pieces) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_terreni.fdb");
  db::CreateMainDb(path);
  RegisterLand();
  TMDBData data;
  MDBData = &data;
  TMCFP cfp;
  MCFP = &cfp;
  TMDBReport report(&data);
  MDBReport = &report;
  DbConnection& conn = MDBData->FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  UpdateDatabaseSchema();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, plots, pieces, 0, "");
  // Account 200's identifiers start above account 100's, whatever their number.
  fill(conn, 200, plots, pieces, plots + 1000, kMark);
  std::printf("insert %d + %d plots, %d row pieces each  %9.1f ms\n", plots, plots, pieces, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  plat::DbQuery& apz = MDBData->Q("SQLAppezzamento");
  plat::DbQuery& fil = MDBData->Q("SQLSubfilare");
  const QVariantMap acc{{"ACCOUNT", 100}};

  // The floor: the plot and row-piece lists' own statements, read forward only.
  int floorRows = 0;
  Opening last;
  std::vector<Opening> seen;
  std::vector<double> plotsAlone;
  const bench::Alternated a = bench::alternate(
      [&] {
        QElapsedTimer pt;
        pt.start();
        floorRows = bench::rawRead(conn, apz.SQL(), {}, acc);
        plotsAlone.push_back(pt.nsecsElapsed() / 1e6);
        floorRows += bench::rawRead(conn, fil.SQL(), {}, acc);
      },
      [&](long) {
        last = openWindow();
        seen.push_back(last);
        return last.ms;
      },
      pairs);
  a.print("browser opened, plots painted", floorRows);
  std::printf("%-40s the plots' statement alone: raw %.1f ms (median), opening / that %.2f\n", "",
              bench::medianOf(plotsAlone), a.win() / bench::medianOf(plotsAlone));
  // The companies', places' and estates' lists with their plot totals: read
  // together as the browser reads them (one read of the plots), and each alone.
  const auto readLists = [](bool together) {
    std::optional<ReadTogether> shared;
    if (together) shared.emplace();
    for (const char* n : {"SQLAzienda", "SQLLuogo", "SQLPodere"}) {
      MDBData->Q(n).Close();
      CustomOpenQuery(MDBData->Q(n));
    }
  };
  const double together = bench::timeBest([&] { readLists(true); }, 3);
  const double apart = bench::timeBest([&] { readLists(false); }, 3);
  std::printf("%-40s companies, places, estates with their totals: %.1f ms together, %.1f ms each alone\n", "",
              together, apart);
  closeLists();
  std::vector<double> perRow, closedKb, closedHeap;
  for (const Opening& o : seen) {
    perRow.push_back(o.plots + o.pieces > 0 ? o.openKb * 1024.0 / (o.plots + o.pieces) : 0);
    closedKb.push_back(o.closedKb);
    closedHeap.push_back(double(o.closedHeap) / 1024);
  }
  std::printf("%-40s plots %d, pieces %d listed; held while open %.0f bytes per listed row (median)\n", "",
              last.plots, last.pieces, bench::medianOf(perRow));
  std::printf("%-40s after close: resident %+.0f KB, heap %+.0f KB (medians)\n", "", bench::medianOf(closedKb),
              bench::medianOf(closedHeap));
  std::printf("account 200 rows listed: %d\n", last.foreign);

  CustomOpenQuery(apz);
  CustomOpenQuery(fil);
  int estate = 0;
  const double browser = timeBest([&] {
    terreni::Choices c;
    c.azienda = 1;
    c.podere = (estate++ % kEstates) + 1;
    const QString f = terreni::FilterPodere(c);
    for (plat::DbQuery* q : {&apz, &fil}) {
      q->setFilter(f);
      q->setFiltered(true);
    }
    terreni::SummaryData d;
    d.appezzamenti = apz.RecordCount();
    d.catastale = apz.aggregateValue("SUM_SUPERFICIE_CAT");
    d.coltivata = apz.aggregateValue("SUM_SUPERFICIE_VITATA");
    d.filari = fil.aggregateValue("SUM_MASTER");
    d.lunghezza = fil.aggregateValue("SUM_LUNGHEZZA_FILARE");
    d.piante = fil.aggregateValue("SUM_NUMERO_PIANTE");
    g_sink = g_sink + terreni::SummaryText(d).size();
  });
  estate = 0;
  const double raw = timeBest([&] {
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    q.prepare("SELECT SUM(SUPERFICIE_VITATA) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND PODERE = ?");
    q.bindValue(0, (estate++ % kEstates) + 1);
    if (!q.exec() || !q.next()) throw DbError(q.lastError().databaseText());
    g_sink = g_sink + q.value(0).toDouble();
  });
  std::printf("filter change + summary %9.2f ms   raw SUM %9.2f ms   ratio %6.2f\n", browser, raw,
              raw > 0 ? browser / raw : 0.0);
  closeLists();
  conn.Disconnect();
  const bool mismatch = last.plots != plots || last.foreign != 0;
  if (mismatch) {
    std::printf("window mismatch: %d plots listed of %d\n", last.plots, plots);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  const int pairs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  const int pieces = argc > 3 ? std::max(0, atoi(argv[3])) : 5;
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 1), pairs, pieces); });
}
