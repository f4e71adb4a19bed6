// What the home panels and the weather line read, and when: at the start and
// at a change of year on readers of their own, each refresh on the session's
// connection.
#include <QComboBox>
#include <QJsonObject>
#include <QLocale>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Forecast.h"
#include "Guard.h"
#include "HomePanels.h"
#include "IndexStatistics.h"
#include "Installation.h"
#include "MainMenuSV.h"
#include "Options.h"
#include "Widgets.h"

int TfrmMainMenuSV::selectedYear() const { return cbAnnoSTAT->currentText().toInt(); }

// ---------------------------------------------------------------- statistics

namespace {
bool connected() { return MDBData && MDBData->FDConnection.Connected(); }

// The plots' areas, read by the first panel that needs them on its reader;
// the panels needing them on other readers wait for that read.
class SharedPlotAreas {
 public:
  SharedPlotAreas(int account, int year) : account_(account), year_(year) {}
  const PlotAreas* get() {
    std::unique_lock lock(mutex_);
    if (!started_) {
      started_ = true;
      lock.unlock();
      std::exception_ptr error;
      PlotAreas areas;
      try {
        areas = LoadPlotAreas(account_, year_);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      areas_ = std::move(areas);
      error_ = error;
      done_ = true;
      ready_.notify_all();
    } else {
      ready_.wait(lock, [this] { return done_; });
    }
    if (error_) std::rethrow_exception(error_);
    return &areas_;
  }

 private:
  const int account_, year_;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false, done_ = false;
  PlotAreas areas_;
  std::exception_ptr error_;
};
void commitMain() {
  if (MDBData->FDTransaction.Active()) CustomCommitTransaction(MDBData->FDTransaction);
}
}  // namespace

void TfrmMainMenuSV::attivaSTATISTICHE() {
  const QString yearText = cbAnnoSTAT->currentText();
  for (QLabel* l : {lbAnnoSuperfici, lbAnnoRaccolto, lbAnnoCosti, lbAnnoBilancio}) l->setText(yearText);
  auto animate = [this] {
    if (fgAnimazione)
      playAnimations();
    else
      fgHintChart = true;
  };
  if (!connected()) return animate();
  // The readings see what this session wrote before.
  if (!Guard([] { commitMain(); })) return animate();
  const int acc = AccountUtente;
  const int year = selectedYear();
  const bool planned = tsPrevReali->isChecked();
  const QDate today = QDate::currentDate();
  const QDateTime now = QDateTime::currentDateTime();
  // The readers take the panels in this order: those that read a season's
  // rows first, so that no reader is left with one of them at the end.
  auto plots = std::make_shared<SharedPlotAreas>(acc, year > 0 ? year : today.year());
  std::vector<PanelReader::Reading> readings;
  readings.push_back([=, this] {
    return [this, bars = LoadScadenze(acc, today)] { paintScadenze(bars); };
  });
  readings.push_back([=, this] { return [this, bars = LoadMonitoraggi(acc)] { paintMonitoraggi(bars); }; });
  readings.push_back([=, this] {
    return [this, rows = LoadLavorazioni(acc, today, plots->get())] { paintLavorazioni(rows); };
  });
  if (year > 0) {
    readings.push_back([=, this] {
      return [this, read = LoadHarvestAndBalance(acc, year, planned, plots->get()), planned] {
        paintBilancio(read.sums, planned);
        paintRaccolto(read.bars);
      };
    });
    readings.push_back([=, this] {
      return [this, slices = LoadSuperfici(acc, year, plots->get())] { paintSuperfici(slices); };
    });
    readings.push_back([=, this] { return [this, rows = LoadCostiRicavi(acc, year)] { paintCosti(rows); }; });
  }
  readings.push_back([=, this] {
    return [this, rows = LoadAlertTratta(acc, today), today] { paintAlertTratta(rows, today); };
  });
  readings.push_back([=, this] { return [this, rows = LoadMsg(acc, now)] { paintMsg(rows); }; });
  // Once a session, after the panels, while the person starts working.
  static bool statisticsTaken = false;
  if (!statisticsTaken) {
    statisticsTaken = true;
    readings.push_back([] {
      RefreshIndexStatistics(PanelDatabase());
      return PanelReader::Paint();
    });
  }
  panelReader->start(MDBData->FDConnection, std::move(readings), animate);
}

void TfrmMainMenuSV::finishPanels() { panelReader->finish(); }

// Each refresh below reads its panel on the session's connection, after
// the panels still being read elsewhere have painted: an older reading must
// not paint over it.

void TfrmMainMenuSV::refreshAlertTratta() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    const QDate today = QDate::currentDate();
    paintAlertTratta(LoadAlertTratta(AccountUtente, today), today);
  });
}

void TfrmMainMenuSV::refreshLavorazioni() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintLavorazioni(LoadLavorazioni(AccountUtente, QDate::currentDate()));
  });
}

void TfrmMainMenuSV::refreshMsg() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintMsg(LoadMsg(AccountUtente, QDateTime::currentDateTime()));
  });
}

void TfrmMainMenuSV::refreshAlertScadenze() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintScadenze(LoadScadenze(AccountUtente, QDate::currentDate()));
  });
}

void TfrmMainMenuSV::refreshRaccolto() {
  if (!connected() || selectedYear() <= 0) return;
  finishPanels();
  Guard([&] { paintRaccolto(LoadRaccolta(AccountUtente, selectedYear(), tsPrevReali->isChecked())); });
}

void TfrmMainMenuSV::refreshBilancio() {
  if (!connected() || selectedYear() <= 0) return;
  finishPanels();
  const bool planned = tsPrevReali->isChecked();
  Guard([&] { paintBilancio(LoadBalanceSums(AccountUtente, selectedYear(), planned), planned); });
}

// ---------------------------------------------------------------- weather

void TfrmMainMenuSV::UpdateMeteo() {
  if (!connected() || !MCFP) return;
  const QVariant place = MCFP->GetOptionFromDatabase("LuogoMeteoDefLuogo");
  if (gbMeteo->isHidden() != place.isNull()) {
    // The band above the panels changes height with it.
    gbMeteo->setHidden(place.isNull());
    layoutFixedParts();
    layoutHomePanels();
  }
  if (place.isNull()) return;
  auto coordinate = [](const QVariant& v, const QString& fallback) {
    QString t = v.isNull() || v.toString().trimmed().isEmpty() ? fallback : v.toString().trimmed();
    bool ok = false;
    double d = t.replace(',', '.').toDouble(&ok);
    if (!ok) d = QString(fallback).replace(',', '.').toDouble();
    return d;
  };
  const double lat =
      coordinate(MCFP->GetOptionFromDatabase("LuogoMeteoDefLAT"), OptionDefault("LuogoMeteoDefLAT").toString());
  const double lng =
      coordinate(MCFP->GetOptionFromDatabase("LuogoMeteoDefLNG"), OptionDefault("LuogoMeteoDefLNG").toString());
  const bool today = ReadOption("GGMeteo").toString() != "DOMANI";
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate d = today ? QDate::currentDate() : QDate::currentDate().addDays(1);
  const QString title = QString(today ? "Oggi " : "Domani ") + it.dayName(d.dayOfWeek(), QLocale::LongFormat) + " " +
                        it.toString(d, QLocale::ShortFormat);
  QString placeText = "..";
  Guard([&] {
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(
        q,
        "SELECT a.NOME, b.INDIRIZZO, b.LOCALITA FROM LUOGO a, PODERE b WHERE a.ID = b.LUOGO AND a.ACCOUNT = :ACCOUNT "
        "AND b.ACCOUNT = a.ACCOUNT AND a.ID = :ID ORDER BY b.ID",
        {{"ID", place.toInt()}});
    q.Open();
    if (!q.IsEmpty())
      placeText = q.Fields(0).asString() + " - " + q.Fields(1).asString() + " - " + q.Fields(2).asString();
  });
  lbMeteoMain->setText(title.toUpper() + "        " + placeText);
  // Without a configured service there is nothing to ask.
  if (Installation().weatherServiceUrl.isEmpty()) return;
  if (const std::optional<QJsonObject> json = GetJSonResponse(lat, lng))
    GetWeatherForecast(today ? 1 : 2, "ALL", this, "", *json);
}
