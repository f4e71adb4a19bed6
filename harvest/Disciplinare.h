#pragma once
// The disciplinare di produzione editor on the current row of SQLDisciplinare:
// live totals, the yield simulation over all farms and the required values.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbQuery.h"
#include "HarvestRules.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmDisciplinare;
}

class TfrmDisciplinare : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmDisciplinare(QWidget* parent = nullptr);
  ~TfrmDisciplinare() override;

  plat::DbEdit *eDescrizione, *eAccount, *eAnnoDisciplinare, *eTipoColtura, *eVarietaColtura;
  QComboBox *cbAnno, *cbTipoColtura, *cbVarietaColtura, *cbDenConsBase, *cbDenConsSupero;
  QLabel* lbVarietaColtura;
  plat::DbEdit *eConsorzio, *eDenominazione, *eResaAnno, *eResaAnno1, *eResaAnno2, *eEuroQle;
  plat::DbEdit *eConsorzioSupero, *eDenominazioneSupero, *eResaSupero, *eResaSupero1, *eResaSupero2, *eEuroQleSupero;
  plat::DbEdit *eResaTotale, *eResaTotale1, *eMediaEuro;
  QLineEdit *eEuroHaBase, *eEuroHaSupero, *eResaTotale2, *eEuroHaTot;
  QLineEdit *eSimDenBase, *eSimQliBase, *eSimEuroBase, *eSimDenSupero, *eSimQliSupero, *eSimEuroSupero;
  QLineEdit *eSimQliTot, *eSimEuroTot;
  QPushButton *btAnnulla, *btConferma;

  // The live totals and the simulation from the edits on screen.
  void calcola();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  QString CancelQuestion() const override;

 private:
  void loadVarieta(bool keep);
  void cbAnnoSelect(int index);
  void cbTipoColturaSelect(int index);
  void cbVarietaColturaSelect(int index);
  void leaveYield();
  void setNumber(const char* field, double v);

  std::unique_ptr<Ui::TfrmDisciplinare> ui;
  plat::DbQuery& q_;
};
