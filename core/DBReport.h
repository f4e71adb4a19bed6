#pragma once
// The report module: the shared reports, each over the data pipelines of its
// own queries on the main connection. A print loads its template into one of
// the reports, sets and opens the queries behind its pipelines and prints.
#include <QHash>
#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "DbQuery.h"
#include "QueryDecls.h"
#include "Report.h"
#include "ReportDesigner.h"

class TMDBData;

// The name of the report template being loaded ("Scadenze per Data Scadenza.rtm").
inline QString TemplateFilename;

class TMDBReport : public QObject {
  Q_OBJECT
 public:
  explicit TMDBReport(TMDBData* data, QObject* parent = nullptr);
  ~TMDBReport() override;

  TMDBData* data() const { return data_; }

  // Both throw plat::DbError for a name the module does not hold.
  plat::Report& report(const QString& name);  // "ppOre"
  plat::DbQuery& Q(const QString& name);      // "SQLOre"
  bool hasQuery(const QString& name) const { return queries_.contains(name.toUpper()); }
  QStringList reportNames() const;
  QStringList queryNames() const;
  QStringList pipelineNames() const;
  // The query behind a pipeline ("dbpOre" -> "SQLOre").
  QString queryOfPipeline(const QString& pipeline) const { return pipelines_.value(pipeline.toUpper()); }
  // The pipeline a report is bound to and the template it is designed with.
  QString pipelineOf(const QString& report) const;
  QString designTemplate(const QString& report) const;

  // Sets TemplateFilename, loads "Reports\" + it into the report and hands
  // the report the module's pipelines its template reads.
  bool LoadTemplate(const QString& report, const QString& templateName);

  // Loads a template file into the designer's report with the module's
  // pipelines it reads. A broken template is said and still opens in the designer.
  bool LoadDesignerTemplate(const QString& file);

  // Closes every report query.
  void CloseAll();

  // The end-user designer, on ppDisciplinare until given another report.
  plat::ReportDesigner ppDesigner;

 private:
  bool loadInto(plat::Report& r, const QString& path);

  TMDBData* data_;
  std::map<QString, std::unique_ptr<plat::Report>> reports_;
  QHash<QString, std::shared_ptr<plat::DbQuery>> queries_;
  QHash<QString, QString> pipelines_;  // upper-case pipeline -> query name
  QHash<QString, QString> pipelineNames_;  // upper-case pipeline -> its spelling
};

extern TMDBReport* MDBReport;
