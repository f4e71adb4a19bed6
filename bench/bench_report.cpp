// Report benchmark: a management document of 500 lines printed to PDF with
// PrintDocGest (query, template, layout, PDF), and the screen preview of a
// 50-page report (50 documents of the account, one per page) laid out and
// rendered. Runs offscreen; the templates are those of Reports/ (the working
// folder's, or the ones the build copies beside the program).
//   bench_report [RUNS]   default 5
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DocQueries.h"
#include "LargePages.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "Report.h"
#include "ReportPreview.h"
#include "Schema.h"
#include "Storage.h"

namespace {

double ms(qint64 ns) { return ns / 1e6; }

// Takes the vector by value because sorting reorders it, leaving the caller's timings untouched.
// An even count averages the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. The vector
// must not be empty; main guarantees that by clamping runs to at least 1.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The exception carries the statement itself, so main's handler prints which SQL failed.
void exec(QSqlQuery& q, const QString& sql) {
  if (!q.exec(sql)) throw plat::DbError(sql);
}

// nDocs documents of `lines` lines each, numbered from 1, in one transaction.
void addDocuments(TMDBData& d, const QString& prefix, int nDocs, int lines) {
  d.FDTransaction.StartTransaction();
  QSqlQuery q(d.FDConnection.db());
  // Prepared once and executed for each line; only the thirteen placeholders change between rows.
  q.prepare(
      "INSERT INTO DOCUMENTI_GEST (ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA, CLI_FOR,"
      " PAGAMENTO, CAUSALE, DESCRIZIONE_ART, UM, QUANTITA_ART, PREZZO_ART, IMPORTO_ART, IMPOSTA_ART,"
      " IMPORTO_E_IMPOSTA_ART, ALIQUOTA_IVA_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO)"
      " VALUES (100, 2026, 'FATTURA', ?, ?, ?, 1, 1, 1, 1, ?, 'PZ', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int doc = 1; doc <= nDocs; ++doc) {
    for (int i = 1; i <= lines; ++i) {
      const double qta = 1 + i % 7, prezzo = 2.5 + i % 13, aliquota = i % 5 == 0 ? 4 : 22;
      const double imp = qta * prezzo, iva = imp * aliquota / 100;
      // Bound by position, so the order here must follow the placeholders above. The last three,
      // the document totals, are constants and not the sum of the lines.
      const QVariantList v = {doc, QString("%1-%2").arg(prefix).arg(doc), QDate(2026, 3, 5),
                              QString("Articolo di prova numero %1 con una descrizione di media lunghezza").arg(i),
                              qta, prezzo, imp, iva, imp + iva, aliquota, 1000.0, 200.0, 1200.0};
      for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
      if (!q.exec()) throw plat::DbError("insert");
    }
  }
  d.FDTransaction.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // atoi returns 0 for text that is not a number, so such an argument means one run.
  const int runs = std::max(1, argc > 1 ? atoi(argv[1]) : 5);
  // The templates are loaded below by a path relative to the working folder, so that folder has to
  // be one that contains Reports.
  if (!QDir("Reports").exists()) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("..");
    if (QDir(beside).exists("Reports")) QDir::setCurrent(beside);
  }
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);

  // Declared before data, so it is destroyed after it and the folder outlives the object connected
  // to the database inside.
  QTemporaryDir tmp;
  const QString path = tmp.filePath("main.fdb");
  TMDBData data;
  MDBData = &data;
  TMDBReport reports(&data);
  MDBReport = &reports;
  TMCFP cfp;
  MCFP = &cfp;
  // The same account number that every inserted row carries.
  AccountUtente = 100;
  SetProgramFolder(tmp.path());
  try {
    db::CreateMainDb(path);
    data.FDConnection.setParam("Database", path);
    data.FDConnection.setParam("Protocol", "Local");
    data.FDConnection.setParam("Server", "");
    data.FDConnection.Connect();
    QSqlQuery q(data.FDConnection.db());
    // These four rows all have ID 1, which the documents store as company, customer, payment and
    // reason.
    exec(q, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (1, 100, 'AZ0001', 'AZIENDA PROVA', 'PROVA')");
    exec(q, "INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, TIPO) VALUES (1, 100, 'CLI1', 'CLIENTE', 'CLI')");
    exec(q, "INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE) VALUES (1, 100, 'BONIFICO')");
    exec(q, "INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (1, 100, 'VENDITA')");
    // Prefix BIG and document 1 make the number BIG-1, the one passed to PrintDocGest below.
    addDocuments(data, "BIG", 1, 500);
  } catch (const plat::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }

  // 500 lines to PDF through the whole print function.
  std::vector<double> pdfTimes;
  int pages = 0;
  for (int r = 0; r < runs; ++r) {
    const QString pdf = tmp.filePath(QString("big_%1.pdf").arg(r));
    QElapsedTimer t;
    t.start();
    PrintDocGest("BIG-1", {}, pdf, "FALSE", "FALSE");
    pdfTimes.push_back(ms(t.nsecsElapsed()));
    // Success is judged by the file's existence, after the time has been taken.
    if (!QFile::exists(pdf)) {
      std::fprintf(stderr, "PDF non scritto: %s\n", qPrintable(msgs.texts().join(" | ")));
      return 1;
    }
  }
  {
    QElapsedTimer t;
    t.start();
    // No SQL or parameter is set here: this step relies on how the runs above left the query.
    plat::DbQuery& big = reports.Q("SQLDocGest");
    big.Refresh();
    const double tq = ms(t.nsecsElapsed());
    plat::Report r;
    r.LoadTemplate("Reports\\DocumentoContabile.rtm");
    r.SetPipeline("dbpDocGest", &big);
    // Restarted after the template is loaded and bound, so the layout figure covers Prepare alone.
    t.restart();
    r.Prepare();
    const double tl = ms(t.nsecsElapsed());
    pages = r.PageCount();
    t.restart();
    r.PrintToPdf(tmp.filePath("again.pdf"));
    const double tp = ms(t.nsecsElapsed());
    std::printf("PrintDocGest, 500 lines to PDF (%d pages): median %8.1f ms, best %8.1f ms over %d runs\n", pages,
                median(pdfTimes), *std::min_element(pdfTimes.begin(), pdfTimes.end()), runs);
    std::printf("  of which the query %.1f ms, the layout %.1f ms, layout and PDF %.1f ms\n", tq, tl, tp);
  }

  // A 50-page report on screen: 50 documents, one page each.
  try {
    QSqlQuery q(data.FDConnection.db());
    // Removes the 500-line document, leaving only the 50 short ones for the preview.
    exec(q, "DELETE FROM DOCUMENTI_GEST");
    addDocuments(data, "P", 50, 12);
  } catch (const plat::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }
  plat::DbQuery& q = reports.Q("SQLDocGest");
  std::vector<double> layoutTimes, renderTimes;
  for (int r = 0; r < runs; ++r) {
    // Each run sets the query up afresh, and the timer starts just before Open, so the query's
    // execution is counted.
    q.Close();
    q.setSQL(DocGestSQL(false));
    q.ParamByName("ACCOUNT").setAsInteger(100);
    QElapsedTimer t;
    t.start();
    q.Open();
    plat::Report rep;
    rep.LoadTemplate("Reports\\DocumentoContabile.rtm");
    rep.SetPipeline("dbpDocGest", &q);
    std::unique_ptr<plat::ReportPreview> dlg(rep.CreatePreview());
    if (!dlg) {
      std::fprintf(stderr, "anteprima non creata: %s\n", qPrintable(msgs.texts().join(" | ")));
      return 1;
    }
    layoutTimes.push_back(ms(t.nsecsElapsed()));
    for (int p = 1; p <= dlg->pageCount(); ++p) dlg->showPage(p);
    // The timer was not restarted after the layout, so this figure includes query and layout as
    // well as rendering.
    renderTimes.push_back(ms(t.nsecsElapsed()));
    pages = dlg->pageCount();
  }
  std::printf("Preview of %d pages: query + layout %8.1f ms, with all pages rendered %8.1f ms (medians of %d runs)\n",
              pages, median(layoutTimes), median(renderTimes), runs);
  // The globals point at locals of main, so they are cleared before those are destroyed.
  plat::SetMessages(nullptr);
  MCFP = nullptr;
  MDBReport = nullptr;
  MDBData = nullptr;
  return 0;
}
