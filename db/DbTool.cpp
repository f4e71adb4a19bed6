// Makes databases from the schema scripts:
//   solvarta-db templates DIR         template files for the tests
//   solvarta-db demo DATADIR INIPATH  the demonstration installation (idempotent)
//   solvarta-db main|accounts|comuni|storage FILE
//   solvarta-db fitofarmaci COMUNI_FDB MINISTRY_CSV   the ministry's product register
//   solvarta-db fito-coltura COMUNI_FDB RULES_CSV     the common per-crop rules
#include <QCoreApplication>
#include <QTextStream>

#include "DbConnection.h"
#include "FitoLoader.h"
#include "Schema.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  const QStringList a = app.arguments();
  if (a.size() < 3) {
    err << "uso: solvarta-db templates DIR | demo DATADIR INIPATH | main|accounts|comuni|storage FILE"
           " | fitofarmaci|fito-coltura COMUNI_FDB FILE_CSV\n";
    return 2;
  }
  try {
    const QString cmd = a[1];
    if (cmd == "templates") {
      db::MakeTemplates(a[2]);
      out << "template creati in " << a[2] << "\n";
    } else if (cmd == "demo" && a.size() >= 4) {
      const db::DemoResult r = db::MakeDemo(a[2], a[3]);
      for (const QString& f : r.created) out << "creato " << f << "\n";
      if (r.created.isEmpty()) out << "installazione dimostrativa già presente\n";
    } else if (cmd == "main") {
      db::CreateMainDb(a[2]);
    } else if (cmd == "accounts") {
      db::CreateAccountsDb(a[2]);
    } else if (cmd == "comuni") {
      db::CreateComuniDb(a[2]);
      db::LoadSampleProducts(a[2]);
    } else if ((cmd == "fitofarmaci" || cmd == "fito-coltura") && a.size() >= 4) {
      plat::DbConnection c("solvarta_db_loader");
      c.setParam("Database", a[2]);
      c.setParam("Protocol", "Local");
      c.Connect();
      const db::LoadResult r =
          cmd == "fitofarmaci" ? db::LoadFitofarmaciFile(c, a[3]) : db::LoadFitoColturaFile(c, a[3]);
      out << "righe inserite " << r.inserted << ", aggiornate " << r.updated << "\n";
    } else if (cmd == "storage") {
      db::CreateStorageDb(a[2]);
    } else {
      err << "comando sconosciuto: " << cmd << "\n";
      return 2;
    }
  } catch (const plat::DbError& e) {
    err << "Errore " << e.text() << "\n";
    return 1;
  }
  return 0;
}
