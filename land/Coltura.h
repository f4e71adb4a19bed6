#pragma once
// The variety editor: a variety of one of the account's crop types, chosen
// from the common list of varieties of that crop type's reference crop, with
// its national code and optional clone.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "DbEdits.h"

class QComboBox;
class QPushButton;

// ---- rules (the municipalities database's common lists)

// The reference crop of one of the account's crop types; 0 when it has none.
int CommonCropOf(int tipoColtura);
// The national code of a variety of a reference crop, as the common list
// writes it; empty when the list has no code for it.
QString NationalCodeOf(int commonCrop, const QString& varietyName);

// The missing-information lines of the close check, each ending "\r\n".
QString MissingVarietyInfo(plat::DbQuery& q);
// A text too long for its column, or the same variety and clone already in
// the crop type.
QString InvalidVarietyValues(plat::DbQuery& q);

// ---- the editor, on the current record of SQLVarietaColt
class TfrmColtura : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmColtura(QWidget* parent = nullptr);

  void FormShow();
  void cbTipoColturaSelect();
  void cbVarietaColturaSelect();
  void cbCloneSelect();
  void Button2Click();  // Conferma
  void Button1Click();  // Annulla

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void FillVarieties(int tipoColtura);
  void FillClones(const QString& varietyName);
  void ShowCurrentChoices();
  bool CloseChecks();
  plat::DbEdit* Edit(const QString& field, const QString& name);

  plat::DbQuery& q_;
  bool shown_ = false;
  bool closing_ = false;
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
