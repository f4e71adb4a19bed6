#pragma once
// The inspection variant editor on the current row of SQLDisciplinaVAR: the
// farm, the disciplinare, the inspected plots, the report's references and
// PDF, and the granted yields beside the disciplinare's.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "DbEdits.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"
#include "YieldRules.h"

namespace Ui {
class TfrmDisciplinareVAR;
}

class TfrmDisciplinareVAR : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmDisciplinareVAR(QWidget* parent = nullptr);
  ~TfrmDisciplinareVAR() override;

  plat::DbLookupCombo *cbFilterByAziendaMP, *cbDisciplinare;
  plat::DbEdit *eAnno, *eEnte, *eNVerbale, *eProtocollo, *eNote;
  plat::DbEdit *eConsorzio, *eDenominazione, *eQliHaVerbale, *eConsorzioSupero, *eDenominazioneSupero,
      *eQliHaVerbaleSupero;
  plat::DbEdit *eQliHaConcessiTot, *eQliSelConcessiTot, *eQliSelDiff;
  QLineEdit *eTipoColtura, *eVarietaColtura, *eEuroQle, *eEuroQleSupero, *eEuroHaConcessi, *eEuroHaConcessiSupero;
  QLineEdit *eEuroHaConcessiTot, *eEuroSelConcessiTot, *eQliHaDisci, *eEuroHaDisci, *eQliSelDisci, *eEuroSelDisci;
  QLineEdit *eQliHaDiff, *eEuroHaDiff, *eEuroSelDiff;
  plat::CheckListBox *clbLuoghi, *clbPoderi, *clbAppezza;
  QLabel* lbSuperficie;
  plat::DatePicker *dtpDataVerifica, *dtpDataVerbale;
  QWidget *gbDisciplinare, *gbTerreni, *gbEnte, *gbResaBase, *gbResaSupero, *gbResaConcessiTOT, *gbResaDisciTOT,
      *gbResaDiff, *gbCaricaImg;
  QPushButton *btCarica, *btApriPdf, *btAnnulla, *btConferma;

  // The surface of the ticked plots, then the values.
  void getSuperficie();
  // The values and the visibility from the record and the disciplinare.
  void calcola2();
  void VisualizzaComponenti();
  // The land lists, as a tick or a "T"/"N" leaves them.
  void luoghiChanged();
  void poderiChanged();
  double superficie() const { return superficie_; }
  // The cache file of the report's PDF, shared by the disciplinare's variants.
  QString pdfFile() const;
  void Carica();
  void ApriPdf();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  bool BeforeAccept() override;

 private:
  void fillLuoghi();
  void disciplinareChosen();
  int azienda() const;
  int disciplinare() const;
  QVariant discValue(const char* field) const;
  void setValue(const char* field, const QVariant& v);

  std::unique_ptr<Ui::TfrmDisciplinareVAR> ui;
  plat::DbQuery& q_;
  plat::DbQuery& disc_;
  plat::DbQuery aziende_;
  double superficie_ = 0;
  bool opening_ = false;
};
