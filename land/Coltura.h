#pragma once
// The variety editor: a variety of one of the account's crop types, chosen
// from the common list of varieties of that crop type's reference crop, with
// its national code and optional clone.
#include <QString>
#include <QStringList>
#include <memory>

#include "DbEdits.h"
#include "RecordEditor.h"

class QComboBox;
class QPushButton;
namespace Ui {
class TfrmColtura;
}

// ---- rules (the municipalities database's common lists)

// What the close checks read of a variety.
struct VarietyRecord {
  bool hasAccount = false;
  int tipoColtura = 0;  // 0: none
  QString nome, clone, codiceNazionale;
};
VarietyRecord ReadVariety(plat::DbQuery& q);
// The missing-information lines of the close check, each ending "\r\n".
QString MissingVarietyInfo(const VarietyRecord& r);
// A text too long for its column, or the same variety and clone already in
// the crop type (sameCount: the other rows of the crop type with them).
QString InvalidVarietyValues(const VarietyRecord& r, int sameCount);
// Whether the values can be looked up for the same variety: no text too long.
bool VarietyTextsFit(const VarietyRecord& r);

// ---- the editor, on the current record of SQLVarietaColt
class TfrmColtura : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmColtura(QWidget* parent = nullptr);
  ~TfrmColtura() override;

  void cbTipoColturaSelect();
  void cbVarietaColturaSelect();
  void cbCloneSelect();
  void Button2Click() { accept(); }  // Conferma
  void Button1Click() { reject(); }  // Annulla

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;

 private:
  void FillVarieties(int tipoColtura);
  void FillClones(const QString& varietyName);
  void ShowCurrentChoices();

  plat::DbQuery& q_;
  std::unique_ptr<Ui::TfrmColtura> ui;
  int commonCrop_ = 0;

  QComboBox* cbTipoColtura;
  plat::DbEdit* eTipoColturaID;  // hidden: TIPO_COLTURA
  QComboBox* cbVarietaColtura;
  plat::DbEdit* eVarietaColtura;
  plat::DbEdit* eCodNazionale;
  QComboBox* cbClone;
  plat::DbEdit* eClone;
  plat::DbEdit* eAccountColtura;
  QPushButton* Button2;
  QPushButton* Button1;
};
