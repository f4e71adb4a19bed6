#pragma once
// The fertiliser card TfrmFertilizzanti, on the current record of the shared
// query SQLFertilizzanti (opened through OpenForm).
#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmFertilizzanti;
}

class TfrmFertilizzanti : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmFertilizzanti(QWidget* parent = nullptr);
  ~TfrmFertilizzanti() override;

  plat::DbEdit *eDescrizione, *eAzoto, *eFosforo, *ePotassio, *N_Qta, *P_Qta, *K_Qta, *eNPK, *eMicro, *eDurata;
  plat::DbEdit *eDoseMin, *eDoseMax, *eDoseHL, *eRame, *eCosto, *eCostoeIva, *eRicarico, *eGiacenza, *eNote;
  plat::DbEdit *eID, *eAccount, *eProduttore, *eTipo, *eConAto, *eBio, *eIva, *eUM;
  QComboBox *cbProduttore, *cbTipo, *cbUM, *cbIva;
  plat::DbLookupCombo* cblFornitore;
  plat::ToggleSwitch *tsBio, *tsConAto;
  QPushButton *btConferma, *btAnnulla;
  // The customers and suppliers offered.
  plat::DbQuery SQLFornitori;

 public slots:
  // N, P and K: quantities per unit and the composition, from the percentages as typed.
  void compilaNPK();
  // Cost with VAT from cost and VAT.
  void calcolaCostoIva();
  void tsBioClick();
  void tsConAtoClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  QString CancelQuestion() const override;

 private:
  void writeChoice(const char* field, const QString& text);

  std::unique_ptr<Ui::TfrmFertilizzanti> ui;
  plat::DbQuery& q_;
  // The cost as stored when the card opened: a saved change re-costs the treatments.
  QString costoIniziale_;
};
