#pragma once
// The print box of the attendance windows' first tab, the print and export
// menus of the first two tabs and the events print: it reads the window's
// controls, builds the print selection and runs the prints.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "AttendancePrints.h"
#include "AttendanceRules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QToolButton;
class QWidget;
class AttendanceOperatorsTab;

class AttendancePrintBox : public QObject {
  Q_OBJECT
 public:
  // window: where the box and the icons are placed and the tabs' filters read;
  // operators: the first tab, whose current person the prints concern.
  AttendancePrintBox(QWidget* window, bool employees, AttendanceOperatorsTab* operators);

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
  void Image1Click();                 // events print
  // Whom the prints concern, in lbOP and lbAZ.
  void cbtuttiOpClick();
  void cbTutteAzClick();
  void cbtutteAzTERZIClick();
  void operatoreMostrato(const QVariantMap& row);  // the first tab's current person
  att::Period periodoStampe() const;

  QMenu* pmStampa() const { return pmStampa_; }
  QMenu* pmStampaInOut() const { return pmStampaInOut_; }
  QMenu* pmExcel() const { return pmExcel_; }

 signals:
  void periodoStampeCambiato();

 private:
  void build();
  void fillChoices();
  att::ContractorsSelection contractors() const;
  void ending(att::PrintOutcome o);
  template <class W>
  W* child(const char* name) const;

  QWidget* w_;
  bool employees_;
  AttendanceOperatorsTab* operators_;
  QCheckBox *cbTuttiOperatori_ = nullptr, *cbTutteAziende_ = nullptr;
  QComboBox *cbAziendaDove_ = nullptr, *cbTipoLavo_ = nullptr, *cbEscludiMansione_ = nullptr, *cbMeseOP_ = nullptr,
            *cbAnnoOP_ = nullptr;
  QDateEdit *dtpDaDataOre_ = nullptr, *dtpADataOre_ = nullptr;
  QMenu *pmStampa_ = nullptr, *pmStampaInOut_ = nullptr, *pmExcel_ = nullptr;
};

// Tests print to this PDF instead of the preview; empty: the preview.
void SetAttendancePrintTarget(const QString& pdf);
