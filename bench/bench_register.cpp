// Register list benchmark: the detail view (SQLTrattamenti with its joins and
// computed columns), a filter on company + place + period, and the grouped
// view, each against a raw forward-only QSqlQuery reading the same rows; the
// register window opened through its module opener, its grouped list and
// then its detail view painted, against the reads of what each shows.
// Then the printed register: every row made one company's, QDC rebuilt for a
// year and for all years, and "Qdc.rtm" rendered to PDF, against a raw read
// of the same source rows.
//   bench_register [ROWS]   done treatments of ACCOUNT 100, default 100000;
//                           ACCOUNT 200 gets as many, none of which may be read
//   BENCH_PRINT_ONLY=1      leaves out the lists and the window
//   BENCH_WINDOW_ONLY=1     only the window, for work on it
// The register of every row is printed last, with its time against the
// rebuild of the same rows, the memory the process holds before it and its
// peak while printing, and its pages; then the same rows are printed again,
// written page by page, shown in the preview up to the last page, and with
// every page kept until the end (as the engine did), to compare time and peak
// in one process.
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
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
#include "LargePages.h"
#include "Messages.h"
#include "QdcFilter.h"
#include "QdcStampa.h"
#include "QueryModel.h"
#include "Report.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "Schema.h"
#include "BenchSupport.h"
#include "TreatmentQueries.h"
#include "DBReport.h"
#include "LandQueries.h"
#include "MainMenuSV.h"
#include "MainQDC.h"
#include "Modules.h"
#include "RegisterRegister.h"

using plat::DbConnection;
using plat::DbError;
using plat::DbQuery;

namespace {

using bench::exec;
using bench::timeBest;
using bench::line;

volatile qint64 g_sink = 0;

// Peak resident memory of the process so far, in MB.
double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// Pages of a PDF as the PDF writer numbers its page objects.
int pdfPages(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  static const QRegularExpression page("/Type\\s*/Page(?![A-Za-z])");
  int n = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next()) ++n;
  return n;
}

using bench::statusKb;
long rssKb() { return statusKb("VmRSS:"); }

// From here on the peak is the print's: what earlier steps freed goes back
// to the system and the kernel's high-water mark starts again.
void restartPeak() {
  malloc_trim(0);
  QFile f("/proc/self/clear_refs");
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
double peakSinceRestartMb() { return statusKb("VmHWM:") / 1024.0; }

// The grouped view's rows as the server made them before the grouping moved
// to the client: one sort per distinct list and group.
const char* kServerGrouping =
    "SELECT a.DATA, a.TP_T_RAGGRUPPAMENTO, SUM(a.SUPERFICIE) AS SUPERFICIE, SUM(a.COSTO_TOTALE) AS COSTO_TR,"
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
    " WHERE a.ACCOUNT = :ACCOUNT"
    " GROUP BY a.DATA, a.DATA_QDC, a.MESE, a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE, tc.NOME,"
    " a.TIPO_TRATTAMENTO, m.NOME, a.TP_T_RAGGRUPPAMENTO ORDER BY a.DATA DESC";

const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE FERT SMALLINT;
BEGIN
  WHILE (I < N) DO
  BEGIN
    FERT = IIF(MOD(I, 5) = 4, 1, 0);
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, TP_T_RAGGRUPPAMENTO, TIPO_TRATTAMENTO, TIPO_COLTURA,
        AZIENDA_ID, AZIENDA, LUOGHI_IDS, NOME_LUOGHI, OPERATORI_IDS, NOME_OPERATORE, FITOFARMACO, FERTILIZZANTE,
        NOME_PRODOTTO, QTA_HA, PERC_FITO_EROGATA, QTA_TOT, SUPERFICIE, COSTO_TOTALE, AVVERSITA)
    VALUES (:ACC, DATE '2019-01-01' + MOD(:I / 4, 2555), DATE '2019-01-01' + MOD(:I / 4, 2555),
        'TR;' || LPAD(:I / 4, 9, '0') || ';' || LPAD(MOD(:I / 4, 12) + 1, 4, '0'),
        MOD(:I / 4, 12) + 1, MOD(:I / 4, 5) + 1, MOD(:I / 4, 7) + 1, 'AZ ' || (MOD(:I / 4, 7) + 1),
        LPAD(MOD(:I, 40) + 1, 4, '0') || ',' || LPAD(MOD(:I * 7, 40) + 1, 4, '0'), 'VIGNA ' || MOD(:I, 40),
        LPAD(MOD(:I, 25) + 1, 4, '0'), 'OPERATORE ' || MOD(:I, 25),
        IIF(:FERT = 1, NULL, MOD(:I * 3, 180) + 1), IIF(:FERT = 1, MOD(:I, 40) + 1, NULL),
        'PRODOTTO ' || MOD(:I * 3, 180), 2.5, IIF(MOD(:I, 9) = 0, 0, 80), 12.5, 5000 + MOD(:I, 900), 30.5,
        DECODE(MOD(:I, 6), 0, 'PERONOSPORA', 1, 'OIDIO', 2, 'BOTRITE', 3, 'TIGNOLETTA', 4, 'CICALINA',
               'MAL DELL''ESCA'));
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int idBase) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int i = 1; i <= 7; ++i)
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, COLORE) VALUES (?, ?, ?, ?, ?, 'clRed')",
         {idBase + i, account, "A" + QString::number(i), "AZIENDA " + QString::number(i), "AZ" + QString::number(i)});
  for (int i = 1; i <= 5; ++i)
    exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, TRATTAMENTI) VALUES (?, ?, ?, 'TRUE')",
         {idBase + i, account, "COLTURA " + QString::number(i)});
  for (int i = 1; i <= 180; ++i)
    exec(c, "INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO)"
            " VALUES (?, ?, ?, ?, ?, 'KG')",
         {idBase + i, account, i, QString::number(i), "PRODOTTO " + QString::number(i)});
  for (int i = 1; i <= 40; ++i)
    exec(c, "INSERT INTO FERTILIZZANTI (ID, ACCOUNT, DESCRIZIONE, UM) VALUES (?, ?, ?, 'KG')",
         {idBase + i, account, "CONCIME " + QString::number(i)});
  QSqlQuery q(d);
  q.prepare(kFill);
  q.bindValue(0, rows);
  q.bindValue(1, account);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

const QueryDecl& decl(const QString& name) {
  for (const QueryDecl& d : RegisteredQueryDecls())
    if (d.name == name) return d;
  throw DbError("query " + name + " not declared");
}
QString declSql(const QString& name) { return decl(name).sql; }

// The register's lines read forward as the print reads them; then held, and
// printed with the pages kept (laid out whole, then painted) and streamed.
void comparePrints(const QdcRichiesta& r, const QString& pdf, int lines) {
  const QdcRicostruito fatto = RicostruisciQDC(r);
  restartPeak();
  const double empty = rssKb() / 1024.0;
  DbQuery qdc(&MDBData->FDConnection, &MDBData->FDTransaction);
  DbQuery poderi(&MDBData->FDConnection, &MDBData->FDTransaction);
  DbQuery ope(&MDBData->FDConnection, &MDBData->FDTransaction);
  qdc.setSQL(QdcSQLQDC());
  qdc.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  qdc.Open();
  poderi.setSQL(QdcSQLPoderi());
  poderi.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  poderi.ParamByName("AZIENDA").setAsInteger(fatto.azienda);
  poderi.Open();
  ope.setSQL(QdcSQLOperatori());
  ope.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  ope.ParamByName("AZIENDA").setValue(fatto.esegue);
  ope.Open();
  malloc_trim(0);
  const double held = rssKb() / 1024.0;
  std::printf("%-40s %.1f MB, %.1f KB per line\n", "the rows' own data", held - empty,
              lines > 0 ? (held - empty) * 1024.0 / lines : 0.0);
  plat::Report rep;
  if (!rep.LoadTemplate("Reports\\" + QdcTemplate(r.modo))) return;
  rep.SetPipeline("dbpQDC", &qdc);
  rep.SetPipeline("dbpPoderiQDC", &poderi);
  rep.SetPipeline("dbpOpeQDC", &ope);
  auto kept = [&] {
    if (!rep.Prepare()) return;
    const plat::rpt::Document& doc = *rep.LaidOut();
    QPdfWriter w(pdf);
    w.setResolution(int(plat::rpt::kUnitsPerInch));
    w.setPageLayout(QPageLayout(doc.pageSize, doc.orientation, QMarginsF(0, 0, 0, 0)));
    plat::rpt::Paint(doc, w, plat::rpt::kUnitsPerInch, 0, 0);
  };
  auto streamed = [&] { rep.PrintToPdf(pdf); };
  // As the register prints: its lines read forward by the print, not held.
  DbQuery forward(&MDBData->FDConnection, &MDBData->FDTransaction);
  forward.setSQL(QdcSQLQDC());
  forward.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  plat::Report fwd;
  if (!fwd.LoadTemplate("Reports\\" + QdcTemplate(r.modo))) return;
  fwd.StreamPipeline("dbpQDC", &forward);
  fwd.SetPipeline("dbpPoderiQDC", &poderi);
  fwd.SetPipeline("dbpOpeQDC", &ope);
  auto read = [&] { fwd.PrintToPdf(pdf); };
  // The preview as a user opens it, moved to the last page and closed.
  auto preview = [&] {
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget())) {
        d->showPage(d->pageCount());
        d->reject();
      }
    });
    rep.Preview();
  };
  struct Way {
    const char* what;
    std::function<void()> print;
    };
  // Streamed first: what the kept pages leave behind is not given back
  // whole, and would count in the peak of a print after them.
  Way ways[] = {{"Qdc.rtm, lines read forward", read},
                {"Qdc.rtm, page by page", streamed},
                {"Qdc.rtm preview, first and last page", preview},
                {"Qdc.rtm, every page kept", kept}};
  for (Way& w : ways) {
    restartPeak();
    const double start = rssKb() / 1024.0;
    QElapsedTimer t;
    t.start();
    w.print();
    const double ms = t.nsecsElapsed() / 1e6;
    const double peak = peakSinceRestartMb();
    std::printf("%-40s %9.1f ms   peak %7.1f MB (from %7.1f MB: %.1f KB per line)   pages %d\n", w.what, ms, peak,
                start, lines > 0 ? (peak - start) * 1024.0 / lines : 0.0, pdfPages(pdf));
    // BENCH_KEEP: each way's PDF beside the print's, to look at.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) QFile::copy(pdf, QString(pdf).replace(".pdf", QString("_%1.pdf").arg(&w - ways)));
  }
}

// The printed register of one company: all rows of account 100 become
// company 3's, with places, operators and per-crop rules to name.
int stampa(DbConnection& c) {
  QSqlDatabase d = c.db();
  d.transaction();
  // Ordinary notes, as a register carries them.
  exec(c, "UPDATE TRATTAMENTI SET AZIENDA_ID = 3, AZIENDA_CHE_ESEGUE = 3, CONDIZIONI_CLIMA = 'SERENO',"
          " NOTE2 = 'Eseguito al mattino con vento debole, vegetazione asciutta; ugelli controllati prima'"
          " WHERE ACCOUNT = 100");
  for (int i = 1; i <= 40; ++i)
    exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (?, 100, ?, ?)",
         {i, "VIGNA " + QString::number(i), "V" + QString::number(i)});
  for (int i = 1; i <= 25; ++i)
    exec(c, "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, N_PATENTINO_FITO)"
            " VALUES (?, 100, 3, ?, 'MARIO', 'DIPENDENTE', ?)",
         {i, "ROSSI " + QString::number(i), "PAT" + QString::number(i)});
  for (int p = 1; p <= 180; ++p)
    for (int t = 1; t <= 5; ++t)
      exec(c, "INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TIPO_COLTURA, UM_FITO, AVVERSITA, DOSE_HA_MAX)"
              " VALUES (?, 100, ?, ?, 'KG', 'PERONOSPORA', 3)",
           {p * 10 + t, p, t});
  d.commit();
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  const QDir out(QDir::temp());
  struct Periodo {
    const char* what;
    QDate da, a;
  };
  const Periodo periodi[] = {{"QDC rebuild, one year", QDate(2019, 1, 1), QDate(2019, 12, 31)},
                             {"QDC rebuild, all years", QDate(2019, 1, 1), QDate(2025, 12, 31)}};
  QdcRichiesta r;
  r.modo = "FITO";
  r.azienda = 3;
  for (const Periodo& p : periodi) {
    r.da = p.da;
    r.a = p.a;
    const QVariantMap params{{"ACCOUNT", 100}, {"AZ", 3}, {"DA", p.da}, {"A", p.a}};
    int n = 0;
    const double raw = timeBest([&] { n = bench::rawRead(c, QdcSQLSorgente("FITO", false), {}, params); });
    int linee = 0;
    const double ms = timeBest([&] { linee = RicostruisciQDC(r).linee; });
    line(p.what, ms, raw, n);
    std::printf("%-40s lines %d\n", "", linee);
  }
  // Rebuild and print of one year.
  r.da = periodi[0].da;
  r.a = periodi[0].a;
  const QVariantMap params{{"ACCOUNT", 100}, {"AZ", 3}, {"DA", r.da}, {"A", r.a}};
  int n = 0;
  const double raw = timeBest([&] { n = bench::rawRead(c, QdcSQLSorgente("FITO", false), {}, params); });
  const QString pdf = out.filePath(QString("bench_register_qdc_%1.pdf").arg(QCoreApplication::applicationPid()));
  bool ok = true;
  const double ms = timeBest([&] { ok = StampaQDC(r, nullptr, pdf) && ok; });
  line("QDC rebuild + Qdc.rtm to PDF, one year", ms, raw, n);
  // Every row in one print, timed once: the peak is the process's, so the
  // figure before shows what the print adds.
  r.a = periodi[1].a;
  int all = 0;
  const double rebuildMs = timeBest([&] { all = RicostruisciQDC(r).linee; }, 1);
  restartPeak();
  const double before = rssKb() / 1024.0;
  QElapsedTimer t;
  t.start();
  ok = StampaQDC(r, nullptr, pdf) && ok;
  const double allMs = t.nsecsElapsed() / 1e6;
  const double peak = peakSinceRestartMb();
  std::printf("%-40s %9.1f ms   rebuild %9.1f ms   ratio %5.2f\n", "QDC rebuild + Qdc.rtm to PDF, all rows", allMs,
              rebuildMs, rebuildMs > 0 ? allMs / rebuildMs : 0.0);
  std::printf("%-40s peak %7.1f MB (held before %7.1f MB, %.1f KB per line)   pages %d   lines %d\n", "", peak,
              before, all > 0 ? (peak - before) * 1024.0 / all : 0.0, pdfPages(pdf), all);
  std::printf("%-40s process peak %7.1f MB\n", "", peakMb());
  if (ok) comparePrints(r, pdf, all);
  if (!qEnvironmentVariableIsSet("BENCH_KEEP")) QFile::remove(pdf);
  plat::SetMessages(nullptr);
  if (!ok || !msgs.log.isEmpty()) {
    std::printf("print failed: %s\n", qPrintable(msgs.texts().join(" | ")));
    return 1;
  }
  // Account 200 keeps its rows.
  QSqlQuery q(c.db());
  q.exec("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 200 AND AZIENDA_ID = 3");
  q.next();
  g_sink = g_sink + q.value(0).toInt();
  return 0;
}

// (4) The window opened through its module opener as at a session's first
// opening (the shared lists closed but those of start-up), the register tab
// chosen and its first groups painted, then every group, against the grouped
// statement's read: the rows it shows. Then, in the same window, the detail
// view shown by its button, its first rows and every row, against the detail
// statement's read. Alternated, medians of the pairs.
int windowOpening(TMDBData& data, DbConnection& conn, const QString& detSql, const QVariantMap& acc) {
  const QStringList shared = {"SQLTipoColtura", "SQLMoviProd", "SQLTrattamenti_Program", "SQLTrattamenti",
                              "SQLFItofarmaci", "SQLFitoTC", "SQLFitoCON_TC", "SQLTipoTratta", "SQLFertilizzanti",
                              "SQLLuoghiColtivati", "SQLDocumentiContabili", "SQLLavoProd", "SQLLavo"};
  // The lists the program reads at start-up are open before any window.
  auto closeShared = [&] {
    for (const QString& name : shared)
      if (data.hasQuery(name)) data.Q(name).Close();
    for (const QString& name : StartupQueries())
      if (data.hasQuery(name)) CustomOpenQuery(data.Q(name));
  };
  bench::Alternated opening, every, detailView, detailEvery;
  int detailRows = 0, shownGroups = 0;
  for (int i = 0; i < 3; ++i) {
    closeShared();
    opening.raws.push_back(timeBest([&] { bench::rawRead(conn, QdcSintSQL(), {}, acc); }, 1));
    detailView.raws.push_back(timeBest([&] { bench::rawRead(conn, detSql, {}, acc); }, 1));
    double win = 0, all = 0, detail = 0, detailAll = 0;
    QElapsedTimer wt;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TfrmMainQDC*>(QApplication::activeModalWidget());
      if (!w) return;
      w->findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w->findChild<QWidget*>("tsTrattamenti"));
      g_sink = g_sink + w->grab().width();
      win = wt.nsecsElapsed() / 1e6;
      // The older days, read while the window answers, then painted.
      while (w->SQLTrattaSINT.readingRest()) QApplication::processEvents();
      g_sink = g_sink + w->grab().width();
      all = wt.nsecsElapsed() / 1e6;
      // The rows read, whatever part of them this year's filter shows.
      w->SQLTrattaSINT.setFiltered(false);
      shownGroups = w->SQLTrattaSINT.RecordCount();
      QElapsedTimer dt;
      dt.start();
      w->findChild<QPushButton*>("btFitoDETT")->click();
      g_sink = g_sink + w->grab().width();
      detail = dt.nsecsElapsed() / 1e6;
      DbQuery& det = data.Q("SQLTrattamenti");
      while (det.readingRest()) QApplication::processEvents();
      g_sink = g_sink + w->grab().width();
      detailAll = dt.nsecsElapsed() / 1e6;
      det.setFiltered(false);
      detailRows = det.Active() ? det.RecordCount() : -1;
      w->done(QDialog::Rejected);
    });
    wt.start();
    OpenModule("TfrmMainQDC", nullptr);
    opening.wins.push_back(win);
    opening.pairs.push_back(win / opening.raws.back());
    every.raws.push_back(opening.raws.back());
    every.wins.push_back(all);
    every.pairs.push_back(all / opening.raws.back());
    detailView.wins.push_back(detail);
    detailView.pairs.push_back(detail / detailView.raws.back());
    detailEvery.raws.push_back(detailView.raws.back());
    detailEvery.wins.push_back(detailAll);
    detailEvery.pairs.push_back(detailAll / detailView.raws.back());
  }
  // The lists the window's tabs read, each timed alone.
  for (const QString& name : shared) {
    if (!data.hasQuery(name)) continue;
    DbQuery& q = data.Q(name);
    q.Close();
    q.setFiltered(false);
    QElapsedTimer lt;
    lt.start();
    CustomOpenQuery(q);
    std::printf("  %-38s %9.1f ms   rows %d\n", qPrintable(name), lt.nsecsElapsed() / 1e6, q.RecordCount());
    q.Close();
  }
  opening.print("register window, first groups painted", shownGroups);
  every.print("every group in and painted", shownGroups);
  detailView.print("then the detail view, first rows painted", detailRows);
  detailEvery.print("every detail row in and painted", detailRows);
  return 0;
}

int run(int rows) {
  QTemporaryDir dir;
  // BENCH_KEEP leaves the database behind, to look at plans afterwards.
  if (qEnvironmentVariableIsSet("BENCH_KEEP")) dir.setAutoRemove(false);
  const QString path = dir.filePath("bench_register.fdb");
  if (!dir.autoRemove()) std::printf("database: %s\n", qPrintable(path));
  db::CreateMainDb(path);
  // The window's shared lists are declared before the data module is made.
  RegisterLandQueries();
  RegisterTreatments();
  RegisterRegister();
  TMDBData data;
  MDBData = &data;
  TMDBReport reports(&data);
  MDBReport = &reports;
  TMCFP cfp;
  MCFP = &cfp;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The schema as an installation has it once the program has started.
  UpdateDatabaseSchema();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0);
  fill(conn, 200, rows, 1000);
  // Account 200's rows carry a name of their own: a list that shows it read them.
  conn.db().transaction();
  exec(conn, "UPDATE TRATTAMENTI SET NOME_OPERATORE = 'ALTRO ACCOUNT' WHERE ACCOUNT = 200");
  conn.db().commit();
  std::printf("insert %d + %d rows                       %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  // BENCH_PRINT_ONLY: only the printed register, for work on the print.
  if (qEnvironmentVariableIsSet("BENCH_PRINT_ONLY")) return stampa(conn);
  const QString detSql = declSql("SQLTrattamenti");
  const QVariantMap acc{{"ACCOUNT", 100}};
  if (qEnvironmentVariableIsSet("BENCH_WINDOW_ONLY")) return windowOpening(data, conn, detSql, acc);

  // (1) the detail view: first screen and last row.
  int n = 0;
  const double raw = timeBest([&] { n = bench::rawRead(conn, detSql, {}, acc); });
  const double first = timeBest([&] {
    DbQuery q(&conn, nullptr);
    q.setSQL(detSql);
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
    plat::QueryModel m(&q);
    for (int r = 0; r < std::min(50, m.rowCount()); ++r)
      for (int c = 0; c < m.columnCount(); ++c) g_sink = g_sink + m.data(m.index(r, c)).toString().size();
  });
  line("detail view, first screen", first, raw, n);
  DbQuery det(&conn, nullptr);
  const double last = timeBest([&] {
    det.Close();
    det.setSQL(detSql);
    det.ParamByName("ACCOUNT").setAsInteger(100);
    det.Open();
    det.Last();
    g_sink = g_sink + det.RecNo();
  });
  line("detail view, last row", last, raw, det.RecordCount());

  // (2) company + place + period, client side, against the server reading those rows.
  QdcSelection s;
  s.azienda = 3;
  s.luogo = "0012-VIGNA";
  s.da = QDate(2020, 1, 1);
  s.a = QDate(2023, 12, 31);
  s.dettaglio = true;
  const SqlCondition w = QdcWhere(s);
  QVariantMap wp = w.params;
  wp.insert("ACCOUNT", 100);
  const QString filteredSql =
      "SELECT * FROM (" + detSql.left(detSql.lastIndexOf(" ORDER BY")) + ") x WHERE TRUE" + w.text;
  int nf = 0;
  const double rawF = timeBest([&] { nf = bench::rawRead(conn, filteredSql, {}, wp); });
  const QString filter = QdcDetailFilter(s);
  const double filt = timeBest([&] {
    det.setFiltered(false);
    det.setFilter(filter);
    det.setFiltered(true);
    g_sink = g_sink + det.RecordCount();
  });
  line("filter company + place + period", filt, rawF, det.RecordCount());
  if (det.RecordCount() != nf) {
    std::printf("filter mismatch: %d client rows, %d server rows\n", det.RecordCount(), nf);
    return 1;
  }

  // (3) the grouped view: its statement read as is is the floor; the rows
  // are grouped on the client and the first screen painted. The two are
  // alternated, the ratio the median of the pairs': the machine's other work
  // weighs on both alike.
  int ng = 0;
  int groups = 0, foreign = 0;
  const long rssBefore = rssKb();
  DbQuery held(&conn, nullptr);
  bench::Alternated grouped;
  for (int i = 0; i < 5; ++i) {
    grouped.raws.push_back(timeBest([&] { ng = bench::rawRead(conn, QdcSintSQL(), {}, acc); }, 1));
    grouped.wins.push_back(timeBest([&] {
      held.Close();
      held.setSQL(QdcSintSQL());
      held.setRowFolder(QdcSintFolder());
      held.ParamByName("ACCOUNT").setAsInteger(100);
      held.Open();
      plat::QueryModel m(&held);
      for (int r = 0; r < std::min(50, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c) g_sink = g_sink + m.data(m.index(r, c)).toString().size();
      groups = held.RecordCount();
    }, 1));
    grouped.pairs.push_back(grouped.wins.back() / grouped.raws.back());
  }
  const double rawG = grouped.raw();
  const long rssAfter = rssKb();
  foreign = bench::rowsMarked(held, "NOME_OPERATORE", "ALTRO ACCOUNT");
  grouped.print("grouped view, open and paint", groups);
  std::printf("%-40s %d treatments in %d groups, kept %.0f bytes per treatment\n", "", ng, groups,
              ng > 0 ? (rssAfter - rssBefore) * 1024.0 / ng : 0.0);
  // The same groups made by the server, as the list did before.
  int ns = 0;
  const double server = timeBest([&] { ns = bench::rawRead(conn, kServerGrouping, {}, acc); }, 1);
  line("grouped by the server (LIST DISTINCT)", server, rawG, ns);
  std::printf("account 200 rows fetched by the grouped view: %d\n", foreign);
  if (foreign != 0 || ns != groups) {
    std::printf("grouped view mismatch: %d groups, %d by the server\n", groups, ns);
    return 1;
  }
  held.Close();

  if (const int r = windowOpening(data, conn, detSql, acc)) return r;
  return stampa(conn);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  // The templates of Reports/, beside the build folder when run from bench/.
  if (!QDir("Reports").exists()) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("..");
    if (QDir(beside).exists("Reports")) QDir::setCurrent(beside);
  }
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
  try {
    return run(rows);
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}
