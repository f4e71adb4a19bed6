// The main window's weather line: hidden without a place, the forecast of the
// chosen place served by the loopback stub, read whole at the window's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

#include "MainMenuSV.h"
#include "MainPanelsFixture.h"
#include "Seed.h"
#include "SeedRows.h"
#include "WebFixture.h"
#include "Widgets.h"

using testsupport::Exec;

namespace main_panels_test {

TEST_F(MainPanelsTest, WeatherHiddenWithoutAPlace) {
  TfrmMainMenuSV w;
  w.UpdateMeteo();
  EXPECT_FALSE(w.gbMeteo->isVisibleTo(&w));
  EXPECT_FALSE(w.cbAnnoSTAT->isVisibleTo(&w));
  EXPECT_FALSE(w.tsPrevReali->isVisibleTo(&w));
  EXPECT_TRUE(stub.log().isEmpty());
}

TEST_F(MainPanelsTest, TomorrowsForecastOfThePlace) {
  tomorrowAt("CASALE", "CAS", "VIA ROMA 1", "MONTALCINO");
  option("LuogoMeteoDefLAT", "43,0581234");
  option("LuogoMeteoDefLNG", "11.4891");
  TfrmMainMenuSV w;
  w.UpdateMeteo();
  EXPECT_TRUE(w.gbMeteo->isVisibleTo(&w));
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate tomorrow = QDate::currentDate().addDays(1);
  EXPECT_EQ(label(w, "lbMeteoMain"),
            ("Domani " + it.dayName(tomorrow.dayOfWeek()) + " " + it.toString(tomorrow, QLocale::ShortFormat)).toUpper() +
                "        CASALE - VIA ROMA 1 - MONTALCINO");
  ASSERT_EQ(stub.log().size(), 1);
  EXPECT_EQ(stub.log()[0],
            "GET /v3/wx/forecast/daily/5day?geocode=43.0581234,11.4891000&format=json&units=m&language=it-IT"
            "&apiKey=fedcba9876543210fedcba9876543210");
  EXPECT_EQ(label(w, "lbTempMin"), "15° C");
  EXPECT_EQ(label(w, "lbTempMax"), "25° C");
  EXPECT_EQ(label(w, "lbVentoMattina"), "12 Km/h");
  EXPECT_EQ(label(w, "lbUmiditaPom"), "80 %");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();

  // The service down: the message, the controls as they were.
  stub.fail("/v3/wx/forecast/daily/5day", testsupport::HttpStub::Failure::Status, 503);
  w.UpdateMeteo();
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Controllo Previsioni del tempo: impossibile connettersi\r\n"));
  EXPECT_EQ(label(w, "lbTempMin"), "15° C");
}

// A place without coordinates or forecast day: the point the installation
// configures, today's forecast, whether the options are missing or empty.
TEST_F(MainPanelsTest, WeatherOptionsNotSetTakeTheCatalogueDefaults) {
  seed::Add(main(), seed::Place{.id = 501, .account = 100, .name = "CASALE", .shortName = "CAS"});
  Installation().weatherDefaultLat = "44.1000000";
  Installation().weatherDefaultLng = "10.2500000";
  stub.setFile("/v3/wx/forecast/daily/5day", reply);
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate today = QDate::currentDate();
  const QString todayTitle =
      ("Oggi " + it.dayName(today.dayOfWeek()) + " " + it.toString(today, QLocale::ShortFormat)).toUpper();
  struct Case {
    const char* what;
    QStringList stored;  // name=value pairs besides the place
  };
  const QList<Case> cases = {{"nothing stored", {}},
                             {"empty texts", {"LuogoMeteoDefLAT=", "LuogoMeteoDefLNG=", "GGMeteo="}},
                             {"another account's", {"200:LuogoMeteoDefLAT=40,5", "200:GGMeteo=DOMANI"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM OPZIONI");
    option("LuogoMeteoDefLuogo", "501");
    for (const QString& pair : c.stored) {
      const int account = pair.startsWith("200:") ? 200 : 100;
      const QString p = account == 200 ? pair.mid(4) : pair;
      option(p.section('=', 0, 0), p.section('=', 1), account);
    }
    stub.clearRequests();
    TfrmMainMenuSV w;
    w.UpdateMeteo();
    EXPECT_TRUE(label(w, "lbMeteoMain").startsWith(todayTitle)) << label(w, "lbMeteoMain").toStdString();
    ASSERT_EQ(stub.log().size(), 1);
    EXPECT_TRUE(stub.log()[0].contains("geocode=44.1000000,10.2500000&")) << stub.log()[0].toStdString();
  }
}

// The weather line at the size the window opens with: the place with its
// address and every value read whole; a forecast text longer than its slot
// ends with "…" and shows the whole text as its tip.
TEST_F(MainPanelsTest, WeatherLineTextsReadWholeAtTheWindowsSize) {
  tomorrowAt("TENUTA DI GREVE", "TDG", "VIA DI PANZANO 24", "GREVE IN CHIANTI");
  TfrmMainMenuSV w;
  w.show();
  w.UpdateMeteo();
  QApplication::processEvents();
  ASSERT_TRUE(label(w, "lbMeteoMain").endsWith("TENUTA DI GREVE - VIA DI PANZANO 24 - GREVE IN CHIANTI"));
  ASSERT_EQ(label(w, "lbPrevDescMattino"), "Temporali, piogge forti a tratti. Massime 25.");
  int values = 0;
  for (QLabel* l : w.gbMeteo->findChildren<QLabel*>()) {
    const std::string name = l->objectName().toStdString();
    EXPECT_TRUE(l->isVisible()) << name;
    const bool whole = l->sizeHint().width() <= l->width();
    if (l->objectName().startsWith("lbPrevDesc")) {
      EXPECT_EQ(l->toolTip(), whole ? QString() : l->text()) << name;
      EXPECT_GE(l->width(), 150) << name;
    } else {
      EXPECT_TRUE(whole) << name << " " << l->width() << " < " << l->sizeHint().width();
      ++values;
    }
  }
  EXPECT_EQ(values, 17);  // the place, the statistics year and the fifteen values
}

}  // namespace main_panels_test
