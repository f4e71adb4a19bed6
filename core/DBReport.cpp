/*
 * Holds the shared reports and their queries and joins the two when a template is loaded. Two
 * fixed tables drive it: one gives each report its pipeline and design template, the other gives
 * each pipeline its query. The constructor builds queries and reports once; loading a template
 * then asks it which pipelines it reads and connects those the module knows. The queries borrow
 * the data module's main connection and transaction, so this module must be destroyed before that
 * one closes, which the closing hook sees to. All name lookups ignore case.
 */
#include "DBReport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "DBData.h"

TMDBReport* MDBReport = nullptr;

namespace {

// One row ties a report to its pipeline and template. Several reports may share a pipeline:
// ppDocRaccolto and ppRese both use dbpRese, so both print from SQLRese and cannot hold different
// data at the same time.
struct ReportDecl {
  const char* report;
  const char* pipeline;  // the one the report is bound to
  const char* design;    // the template it is designed with
};

// Reports with their pipeline and design template.
const ReportDecl kReports[] = {
    {"ppProdotti", "dbpProdotti", "Prod1.rtm"},
    {"ppDisciplinare", "dbpReseDiscAppo", "ReseDisciplinarePodere.rtm"},
    {"ppQDC", "dbpQDC", "QdcRame.rtm"},
    {"ppReseDiscAppo", "dbpReseDiscAppo", "ReseDisciplinareAppezza.rtm"},
    {"ppDocRaccolto", "dbpRese", "ReseVerificaSINT.rtm"},
    {"ppRese", "dbpRese", "ReseVerifica.rtm"},
    {"ppLavorazioni", "dbpLavorazioni", "LavorazioniProg.rtm"},
    {"ppOre", "dbpOre", "OreDettaglio.rtm"},
    {"ppDocGest", "dbpDocGest", "DocumentoContabileFor.rtm"},
    {"ppStampaES", "dbpStampaES", "SegnalazioniAPP_Evento.rtm"},
    {"ppFitoAppo", "dbpFitoAppo", "VerificaOrdineTerzista.rtm"},
    {"ppOreTerzi", "dbpOreTerzi", "OreEstesoTerzi.rtm"},
    {"ppStampaProd", "dbpStampaProd", "MovimentazioneProdotti.rtm"},
    {"ppGiacProd", "dbpGiacProd", "GiacenzaProdotti.rtm"},
    {"ppCliFor", "dbpCliFor", "ClientiFornitori.rtm"},
    {"ppSuperfici", "dbpSuperfici", "Superfici.rtm"},
    {"ppProdLuogo", "dbpProdLuogo", "ProdottoLuogo.rtm"},
    {"ppAnaOpe", "dbpAnaOPE", "RiepilogoOperatori.rtm"},
};

// Every pipeline over its query; dbpRame has no report of its own.
const std::pair<const char*, const char*> kPipelines[] = {
    {"dbpProdotti", "SQLProdotti"},
    {"dbpDisciplinare", "SQLDisciplinareAppo"},
    // The templates name the same pipeline after its query as well.
    {"dbpDisciplinareAppo", "SQLDisciplinareAppo"},
    {"dbpQDC", "SQLQDC"},
    {"dbpPoderiQDC", "SQLPoderIQDC"},
    {"dbpOpeQDC", "SQLOpeQDC"},
    {"dbpReseDiscAppo", "SQLReseDiscAppo"},
    {"dbpDocRaccolto", "SQLDocRaccolto"},
    {"dbpRese", "SQLRese"},
    {"dbpLavorazioni", "SQLLavorazioni"},
    {"dbpOre", "SQLOre"},
    {"dbpDocGest", "SQLDocGest"},
    {"dbpDocGestTotQta", "SQLDocGestTotQta"},
    {"dbpStampaES", "SQLStampaES"},
    {"dbpFitoAppo", "SQLFitoAppo"},
    {"dbpOreTerzi", "SQLOreTerzi"},
    {"dbpStampaProd", "SQLStampaProd"},
    {"dbpGiacProd", "SQLGiacProd"},
    {"dbpCliFor", "SQLCliFor"},
    {"dbpSuperfici", "SQLSuperfici"},
    {"dbpProdLuogo", "SQLProdLuogo"},
    {"dbpAnaOPE", "SQLAnaOpe"},
    {"dbpRame", "SQLRame"},
};

// The texts a print does not replace, and a first text for the others: the
// printing subsystems give theirs when they register.
void declareDefaults() {
  // The declarations go into a list that outlives the module, so a second module in the same
  // process must not register them again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterReportQueryDecls({
      {.name = "SQLProdotti",
       .sql = "SELECT p.*, COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS NOME_PRODOTTO FROM MOVI_PRODOTTI p"
              " LEFT JOIN FITOFARMACI f ON f.ID = p.PRODOTTO AND f.ACCOUNT = p.ACCOUNT"
              " LEFT JOIN FERTILIZZANTI fe ON fe.ID = p.FERTILIZZANTE AND fe.ACCOUNT = p.ACCOUNT"
              " WHERE p.ACCOUNT = :ACCOUNT AND p.RAGGRUPPA_DOC = :RAGGRUPPAMENTO ORDER BY p.ID"},
      {.name = "SQLDisciplinareAppo"},
      {.name = "SQLQDC"},
      {.name = "SQLPoderIQDC"},
      {.name = "SQLOpeQDC"},
      {.name = "SQLReseDiscAppo"},
      {.name = "SQLDocRaccolto"},
      {.name = "SQLRese"},
      {.name = "SQLLavorazioni"},
      {.name = "SQLOre"},
      {.name = "SQLDocGest"},
      // Product totals of one document.
      {.name = "SQLDocGestTotQta",
       .sql = "SELECT a.UM, COALESCE(a.DESCRIZIONE_ART, f.DESCRIZIONE, fe.DESCRIZIONE) AS NOME_PRODOTTO,"
              " SUM(a.QUANTITA_ART) AS QUANTITA FROM DOCUMENTI_GEST a"
              " LEFT JOIN FITOFARMACI f ON f.ID = a.FITO AND f.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTI AND fe.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :NDOCINTERNO"
              " GROUP BY a.UM, COALESCE(a.DESCRIZIONE_ART, f.DESCRIZIONE, fe.DESCRIZIONE) ORDER BY 2"},
      {.name = "SQLStampaES"},
      {.name = "SQLFitoAppo"},
      {.name = "SQLOreTerzi"},
      {.name = "SQLStampaProd"},
      {.name = "SQLGiacProd"},
      {.name = "SQLCliFor",
       .sql = "SELECT * FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY TIPO, DENOMINAZIONE, ID"},
      {.name = "SQLSuperfici"},
      {.name = "SQLProdLuogo"},
      {.name = "SQLAnaOpe"},
      {.name = "SQLRame"},
  });
}

}  // namespace

TMDBReport::TMDBReport(TMDBData* data, QObject* parent) : QObject(parent), data_(data) {
  declareDefaults();
  // The lambda captures nothing, as a plain function pointer requires, and looks at MDBReport when
  // the data module closes. Only a report module built on the closing data module is deleted; one
  // on other connections stays.
  TMDBData::closingHook = [](TMDBData* closing) {
    if (MDBReport && MDBReport->data() == closing) delete MDBReport;
  };
  for (const QueryDecl& d : RegisteredReportQueryDecls()) {
    auto q = std::make_shared<plat::DbQuery>(&data->FDConnection, &data->FDTransaction);
    q->setObjectName(d.name);
    // A declaration without SQL leaves the query without a text: the print must set one before
    // opening it.
    if (!d.sql.isEmpty()) q->setSQL(d.sql);
    q->setUpdateTable(d.updateTable);
    q->setGeneratorName(d.generator);
    // The account is bound again at each read, so a query kept across a change of account reads
    // the new account's rows.
    q->setBeforeRead(BindSessionAccount);
    for (const plat::AggregateDecl& a : d.aggregates) q->addAggregate(a.name, a.expression);
    if (!d.indexFieldNames.isEmpty()) q->setIndexFieldNames(d.indexFieldNames);
    queries_.insert(d.name.toUpper(), q);
  }
  // Upper-case keys let a template spell a pipeline as it likes: "DBPORE" and "dbpOre" both lead
  // to SQLOre.
  for (const auto& [pipe, query] : kPipelines) {
    pipelines_.insert(QString(pipe).toUpper(), query);
    pipelineNames_.insert(QString(pipe).toUpper(), pipe);
  }
  // Reports are held by pointer and the map is not changed after this, so a reference from
  // report() stays good as long as the module lives.
  for (const ReportDecl& r : kReports) reports_[QString(r.report).toUpper()] = std::make_unique<plat::Report>();
  // This must follow the loop above: report() throws for a name not yet in the map.
  ppDesigner.report = &report("ppDisciplinare");
  ppDesigner.iniFile =
      QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath("ReportBuilder.ini");
}

// Queries are closed while the data module's connection still exists. The global pointer is
// cleared here, so the closing hook can simply delete the module.
TMDBReport::~TMDBReport() {
  CloseAll();
  if (MDBReport == this) MDBReport = nullptr;
}

plat::Report& TMDBReport::report(const QString& name) {
  auto it = reports_.find(name.toUpper());
  if (it == reports_.end()) throw plat::DbError("Report condiviso non dichiarato: " + name);
  return *it->second;
}

// Unlike the data module's Q, this opens nothing: the caller sets the text and parameters and
// opens the query.
plat::DbQuery& TMDBReport::Q(const QString& name) {
  auto it = queries_.find(name.toUpper());
  if (it == queries_.end()) throw plat::DbError("Query di stampa non dichiarata: " + name);
  return **it;
}

QStringList TMDBReport::reportNames() const {
  QStringList r;
  for (const ReportDecl& d : kReports) r << d.report;
  return r;
}

// The names come from the objects because the map's keys are upper case; sorting makes the order
// steady, which a hash does not give.
QStringList TMDBReport::queryNames() const {
  QStringList r;
  for (const auto& q : queries_) r << q->objectName();
  r.sort();
  return r;
}

// Names come in table order, and two of them, dbpDisciplinare and dbpDisciplinareAppo, stand for
// the same query.
QStringList TMDBReport::pipelineNames() const {
  QStringList r;
  for (const auto& [pipe, query] : kPipelines) r << pipe;
  return r;
}

// An unknown report gives an empty string here, where report() would throw. "PPORE" gives
// "dbpOre".
QString TMDBReport::pipelineOf(const QString& report) const {
  for (const ReportDecl& d : kReports)
    if (report.compare(d.report, Qt::CaseInsensitive) == 0) return d.pipeline;
  return {};
}

// Same search as pipelineOf, with the same empty result for an unknown name: "ppqdc" gives
// "QdcRame.rtm".
QString TMDBReport::designTemplate(const QString& report) const {
  for (const ReportDecl& d : kReports)
    if (report.compare(d.report, Qt::CaseInsensitive) == 0) return d.design;
  return {};
}

bool TMDBReport::LoadTemplate(const QString& reportName, const QString& templateName) {
  // Set before loading, so the name is already there while the template is read, and it stays set
  // when the load fails.
  TemplateFilename = templateName;
  return loadInto(report(reportName), "Reports\\" + templateName);
}

bool TMDBReport::LoadDesignerTemplate(const QString& file) {
  // Only the file name is kept, while the load uses the full path: "C:/Modelli/Prod1.rtm" leaves
  // "Prod1.rtm" here.
  TemplateFilename = QFileInfo(file).fileName();
  return ppDesigner.report && loadInto(*ppDesigner.report, file);
}

bool TMDBReport::loadInto(plat::Report& r, const QString& path) {
  // The report is reused from print to print: without this, a pipeline of the previous template
  // would remain connected. After a failed load the report has none.
  r.ClearPipelines();
  if (!r.LoadTemplate(path)) return false;
  // The list is asked for after the load because it depends on the template. For dbpOre the table
  // gives SQLOre, and the report receives a pointer to that query, which this module keeps owning.
  for (const QString& pipe : r.RequiredPipelines()) {
    const QString query = queryOfPipeline(pipe);
    // A pipeline the module does not know is skipped without an error, leaving it for the caller
    // to supply.
    if (!query.isEmpty()) r.SetPipeline(pipe, &Q(query));
  }
  return true;
}

void TMDBReport::CloseAll() {
  for (auto& q : queries_) {
    // Pending edits are dropped before closing, as the data module does on disconnecting; nothing
    // is posted.
    if (q->modified()) q->Cancel();
    q->Close();
  }
}
