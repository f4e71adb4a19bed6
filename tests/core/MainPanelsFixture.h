#pragma once
// The main window's home tests: the program's and the weather's pictures, the
// forecast service on the loopback stub, the account's options and rows.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "Installation.h"
#include "MainMenuSV.h"
#include "Seed.h"
#include "SeedRows.h"
#include "WebFixture.h"

namespace main_panels_test {

using testsupport::Exec;

class MainPanelsTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    for (const char* folder : {"IconeProgramma", "IconeMeteo"}) {
      const QString to = programFolder + "/ProgramImages/" + folder;
      QDir().mkpath(to);
      QDirIterator it(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/") + folder, {"*.png"});
      while (it.hasNext()) {
        const QString f = it.next();
        QFile::copy(f, to + "/" + QFileInfo(f).fileName());
      }
    }
    Installation().weatherServiceUrl = "http://" + stub.host();
    Installation().weatherApiKey = "fedcba9876543210fedcba9876543210";
    QFile f(QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/core/data/forecast_5day.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    reply = f.readAll();
  }
  // A day's cost alone, with no rate: a row the hours' writer would price to null.
  void dayCost(int id, int account, const QDate& day, const QVariant& cost) {
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, DATA, COSTO_GG) VALUES (?, ?, ?, ?)", {id, account, day, cost});
  }
  // An active alert of the account, due today.
  void alert(int id, int account, const QString& kind, const QString& desc) {
    seed::AddAlert(main(), account, {{"ID", id}, {"TIPO_ALERT", kind}, {"DESCRIZIONE", desc},
        {"DATA_SCADENZA", QDate::currentDate()}, {"ATTIVO", "TRUE"}});
  }
  void option(const QString& name, const QString& value, int account = 100) {
    seed::Add(main(), seed::Option{.id = ++id, .account = account, .name = name, .value = value});
  }
  // Places ALFA, BETA, GAMMA of account 100 in turn, each with a plot of the given area.
  void places(const QList<int>& areas) {
    for (int i = 0; i < areas.size(); ++i) {
      const QString name = QStringList{"ALFA", "BETA", "GAMMA"}[i];
      seed::Add(main(), seed::Place{.id = ++placeId, .account = 100, .name = name, .shortName = name});
      seed::Add(main(), seed::Plot{.id = placeId, .account = 100, .code = "C", .name = "N", .company = 1, .estate = 1,
          .place = placeId, .area = areas[i]});
    }
  }
  // Place 501, whose estate gives the weather line its address, chosen for
  // tomorrow's forecast; the service answers with the five days.
  void tomorrowAt(const QString& name, const QString& shortName, const QString& address, const QString& town) {
    seed::Add(main(), seed::Place{.id = 501, .account = 100, .name = name, .shortName = shortName});
    seed::Add(main(), seed::Estate{.id = 1, .account = 100, .code = "P", .name = "P", .company = 1, .place = 501,
        .more = {{"INDIRIZZO", address}, {"LOCALITA", town}}});
    option("LuogoMeteoDefLuogo", "501");
    option("GGMeteo", "DOMANI");
    stub.setFile("/v3/wx/forecast/daily/5day", reply);
  }
  QString label(TfrmMainMenuSV& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }
  int id = 7000;
  int placeId = 500;
  QByteArray reply;
};

}  // namespace main_panels_test
