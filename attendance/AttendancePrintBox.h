#pragma once
// The print box of the attendance windows' first tab, the print and export
// menus of the first two tabs and the events print: it builds the print
// selection from its own choices and from what the window gives it, and runs
// the prints.
#include <QGroupBox>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "AttendanceData.h"
#include "AttendancePrints.h"
#include "AttendanceRules.h"

namespace Ui {
class AttendancePrintBox;
}
class QMenu;

class AttendancePrintBox : public QGroupBox {
  Q_OBJECT
 public:
  // What the prints read elsewhere in the window, asked when a print runs:
  // those choices may change with no signal.
  struct Sources {
    std::function<att::OperatorFilter()> operatorFilter;            // the first tab's list filter
    std::function<att::EntrateUscitePrintChoice()> entrateUscite;  // the hours tab's choice
  };
  // Which tab the employees' prints take their selection from.
  enum class Tab { Operatori, EntrateUscite, Altra };

  AttendancePrintBox(bool employees, Sources sources, QWidget* parent = nullptr);
  ~AttendancePrintBox() override;

  // Employees: the selection of the active tab (empty on the others).
  att::PrintSelection loadVarStampaRisorseUmane() const;
  void StampaOre(const QString& key);
  void StampaOreAziende(const QString& key);
  void StampaDistibuzionesuPodere(const QString& key);
  void StampaIncidenza(const QString& key);
  void OreTotaliGiorno1Click();
  void EsportaExcel(const QString& mode);
  void cbMeseOPSelect();
  void AnagraficaOperatori1Click();
  void CredenzialiUTENTEAPP1Click();  // employees
  void CredenzialiUtenteAPP1Click();  // contractors
  // Whom the prints concern, in lbOP and lbAZ.
  void cbtuttiOpClick();
  void cbTutteAzClick();
  void cbtutteAzTERZIClick();
  att::Period periodoStampe() const;
  void setTab(Tab tab) { tab_ = tab; }

  QMenu* pmStampa() const { return pmStampa_; }
  QMenu* pmStampaInOut() const { return pmStampaInOut_; }
  QMenu* pmExcel() const { return pmExcel_; }

 public slots:
  // The first tab's current person (firm); empty: none.
  void operatoreMostrato(const QVariantMap& row);
  void Image1Click(const att::EventsFilter& f);  // the events print
  // The hours tab's icons open their menus under themselves.
  void stampaInOutChiesta(const QWidget* icon);
  void excelChiesto(const QWidget* icon);

 signals:
  void periodoStampeCambiato();
  // The company or work type picked: the first tab narrows its list.
  void aziendaDoveScelta();
  // How a print or export ended, for the window's status line.
  void esito(const QString& text);

 private:
  void build();
  void fillChoices();
  att::ContractorsSelection contractors() const;
  void ending(att::PrintOutcome o);

  Ui::AttendancePrintBox* ui;
  bool employees_;
  Sources sources_;
  Tab tab_ = Tab::Operatori;
  QVariantMap operatore_;  // the first tab's current row
  QMenu *pmStampa_ = nullptr, *pmStampaInOut_ = nullptr, *pmExcel_ = nullptr;
};

// Tests print to this PDF instead of the preview; empty: the preview.
void SetAttendancePrintTarget(const QString& pdf);
