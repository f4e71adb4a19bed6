#pragma once
// Work types: the editor TfrmTipoLavo on the current row of the shared query
// SQLTipoLavo, and the rules it applies (speed, hours per hectare and row
// length; spin steps; required data; the system's own work types).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "DbEdits.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmTipoLavo;
}

// ---- rules

// The system's own work types (100 to 123, 950 to 952): never deleted nor renamed.
bool IsFixedTipoLavo(int id);

// Hours per hectare of an "hh:mm" text; 0 when empty or unreadable.
double TipoLavoHours(const QString& hhmm);
// Metres of row per hectare from hours and speed, halves to the even metre.
double TipoLavoRowLength(double hours, double speedKmh);
// Speed in km/h for the hours, to the cent; 0 for no hours.
double TipoLavoSpeed(double rowLength, double hours);
// Hours for the speed as "hh:mm"; "00:00" for no speed. Empty when the time
// would reach 24 hours (a time of day cannot hold it).
QString TipoLavoTime(double rowLength, double speedKmh);
// One step of the spin buttons: speed by 0.5 up to 30, hours by 0.1 up to
// 10; neither goes below 0.
double StepVelo(double speed, bool up);
double StepOre(double hours, bool up);

// What the rules read of a work type.
struct TipoLavoRecord {
  QString nome, tipoLavorazione, tipoAttrezzatura, tipoProdotto, soggATrattrice;
  bool richAttrezza = false, richProdotto = false;
  std::optional<double> aliva, costoOra, prezzoOra, prezzoHA, velocita;
  QString oreHA;  // "hh:mm"; empty when none
};
TipoLavoRecord ReadTipoLavo(plat::DbQuery& q);

// The lines of "- ..." missing from the record, in the order shown.
QString TipoLavoMissing(const TipoLavoRecord& r);

// Deletion from a list: refused for the system's rows and for work types
// that a work or planned work uses; otherwise one question, then the row.
bool DeleteTipoLavo(plat::DbQuery& q);

// The equipment types offered, after an empty item.
const QStringList& TipiAttrezzatura();

// ---- the editor

class TfrmTipoLavo : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmTipoLavo(QWidget* parent = nullptr);
  ~TfrmTipoLavo() override;

  plat::DbEdit* eDescrizione;
  QComboBox* cbTipoLavo;
  plat::DbEdit* eTipoLavo;
  plat::ToggleSwitch* tsRichTrattrice;
  plat::DbEdit* eRichTrattrice;
  plat::ToggleSwitch* tsRichAttrezzatura;
  plat::DbEdit* eRichAttrezzatura;
  QLabel* lbTipoAttrezza;
  QComboBox* cbTipoAttrezza;
  plat::DbEdit* eTipoAttrezza;
  plat::ToggleSwitch* tsRichProd;
  plat::DbEdit* eRichProd;
  QLabel* lbTipoProd;
  QComboBox* cbTipoProd;
  plat::DbEdit* eTipoProd;
  plat::ToggleSwitch* tsRaccolta;
  plat::DbEdit* eRaccolta;
  plat::ToggleSwitch* tsRegistro;
  plat::DbEdit* eRegistro;
  QComboBox* cbIva;
  plat::DbEdit* eIva;
  plat::DbEdit* dbCosto;
  plat::SpinButton* SpinCosto;
  plat::DbEdit* dbPrezzoOra;
  plat::SpinButton* SpinPrezzoOra;
  plat::DbEdit* dbPrezzoHA;
  plat::SpinButton* SpinPrezzoHA;
  plat::DbEdit* dbVelo;
  plat::SpinButton* SpinVelo;
  QLineEdit* dbOre;  // read-only, "hh:mm" of ORE_HA
  plat::SpinButton* SpinOre;
  QLineEdit* eLunghezzaFilari;
  plat::SpinButton* SpinFilari;
  QPushButton* btConferma;
  QPushButton* btAnnulla;

  // Metres of row per hectare the speed and hours are computed with.
  double LungFilari = 3100;

 public slots:
  void cbTipoLavoSelect(int index);
  void tsRichTrattriceClick();
  void tsRichAttrezzaturaClick();
  void tsRichProdClick();
  void tsRaccoltaClick();
  void tsRegistroClick();
  void cbIvaSelect(int index);
  void cbTipoAttrezzaSelect(int index);
  void cbTipoProdSelect(int index);
  void eLunghezzaFilariExit();
  // The speed and time rule, for the control whose name says what changed.
  void calcolaVelOre(const QString& sender);

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;

 private:
  void setFlag(const QString& field, bool on);
  // A type no longer asked for: emptied in the record and in its combo.
  void clearType(const char* field, QComboBox* cb);
  void showAttrezza(bool on);
  void showProd(bool on);
  void showOre();
  void spinOre(bool up);
  void spinVelo(bool up);
  void spinFilari(bool up);

  std::unique_ptr<Ui::TfrmTipoLavo> ui;
  plat::DbQuery& q_;
};
