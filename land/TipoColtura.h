#pragma once
// The crop type editor, and the rules of its planting layout: plants and
// support objects per hectare, the layout switched off, the defaults of a new
// crop type and the checks made when the editor closes.
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "DbEdits.h"
#include "RecordEditor.h"
#include "Widgets.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace Ui {
class TfrmTipoColtura;
}

// ---- rules

// Items per hectare of a grid of a × b centimetres: 10^8 / (a × b) rounded to
// the nearest whole number, halves to the even neighbour. Empty when a
// spacing is not positive or the count does not fit an integer.
std::optional<int> PerHectare(double aCm, double bCm);

// A layout: plant and row spacings and the three kinds of support objects
// along the rows with their spacings (centimetres; empty when not given).
struct PlantingLayout {
  std::optional<double> plantSpacing;
  std::optional<double> rowSpacing;
  std::array<QString, 3> objects;
  std::array<std::optional<double>, 3> objectSpacing;
};

// What a layout gives: nothing when a spacing is missing; else the plants per
// hectare and, for each kind that is set (object and spacing), its count.
// Kind 1 counts its objects; kind 2 those not already at a kind-1 place;
// kind 3 those beyond the plants and the first two kinds. A count below zero
// (a kind sparser than the one it is taken from) is 0.
struct LayoutCounts {
  bool computed = false;
  std::optional<int> plants;
  std::array<std::optional<int>, 3> objects;
};
LayoutCounts ComputeLayoutCounts(const PlantingLayout& layout);

// The layout is on unless HA_SESTO_IMP is "FALSE".
bool LayoutOn(plat::DbQuery& q);
// The layout of the current crop type of q, and its counts written into
// N_PIANTE_HA and N_DESC1..3; nothing when HA_SESTO_IMP is "FALSE" or a
// spacing is missing. q must be in Insert or Edit.
PlantingLayout LayoutOf(plat::DbQuery& q);
void ApplyLayoutCounts(plat::DbQuery& q);
// The layout switched off: "FALSE", "NO SESTO", spacings, objects and counts emptied.
void ClearLayout(plat::DbQuery& q);
// A new crop type: current account, "RETTANGOLO" 110 × 290 cm, area basis
// "COLTIVATA", layout and treatments on, counts computed.
void SetNewCropTypeDefaults(plat::DbQuery& q);

// What the close checks read of a crop type.
struct CropTypeRecord {
  QString nome, superficie, tipoImpianto, sestoImp;
  bool hasAccount = false;
  PlantingLayout layout;
};
CropTypeRecord ReadCropType(plat::DbQuery& q);
// The missing-information lines of the close check, each ending "\r\n";
// empty when nothing is missing.
QString MissingCropTypeInfo(const CropTypeRecord& r, bool commonCropChosen, bool areaBasisChosen);
// Values the database would refuse or that make no sense: a name too long, a
// spacing not above 0 or above 1 km, a name the account already uses
// (sameNameCount: the account's other crop types of that name).
QString InvalidCropTypeValues(const CropTypeRecord& r, int sameNameCount);

// ---- the editor, on the current record of SQLTipoColtura
class TfrmTipoColtura : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmTipoColtura(QWidget* parent = nullptr);
  ~TfrmTipoColtura() override;

  // Conferma: closes when the checks pass.
  void Button2Click() { accept(); }
  // Annulla: asks before dropping pending changes.
  void Button1Click() { reject(); }

  void tsSestoClick();
  void cbTipoImpiantoSelect();
  void cbDescSelect(int k);  // k 1..3
  void cbTipoSuperficieSelect();
  void tsTrattaClick();
  void DistanceChanged(plat::DbEdit* edit);  // left or stepped
  void SpinStep(plat::DbEdit* edit, bool up);
  void btCaricaImgClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;

 private:
  void UpdateControls();
  int StoredId();

  plat::DbQuery& q_;
  std::unique_ptr<Ui::TfrmTipoColtura> ui;

  plat::DbEdit* eDescrizione;
  plat::ToggleSwitch* tsSesto;
  plat::DbEdit* eSesto;
  QGroupBox* gbTipoImpianto;
  QComboBox* cbTipoImpianto;
  plat::DbEdit* eTipoImpianto;
  plat::DbEdit* eDistPiante;
  plat::SpinButton* sbDistPiante;
  plat::DbEdit* eDistFilari;
  plat::SpinButton* sbFilari;
  plat::DbEdit* eNPiante;
  std::array<QGroupBox*, 3> gbDesc;
  std::array<QComboBox*, 3> cbDesc;
  std::array<plat::DbEdit*, 3> eDesc;
  std::array<plat::DbEdit*, 3> eDist;
  std::array<plat::SpinButton*, 3> sb;
  std::array<plat::DbEdit*, 3> eNDesc;
  QComboBox* cbTipoSuperficie;
  plat::DbEdit* eTipoSuperficie;
  plat::ToggleSwitch* tsTratta;
  plat::DbEdit* eTratta;
  plat::DbLookupCombo* cbTipoColturaCOM;
  QLabel* imgColtura;
  QPushButton* btCaricaImg;
  QPushButton* Button2;
  QPushButton* Button1;
};
