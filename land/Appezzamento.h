#pragma once
// The plot editor TfrmAppezzamento on the current row of SQLAppezzamento:
// company, place and estate (made automatically when missing), municipality,
// cadastral data, surfaces, crop type and variety, planting year, training
// form and spacings, colour, map point and zoom, the rent or purchase block
// (read-only when it comes from a homogeneous estate), and the outline map.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmAppezzamento;
}

class TfrmAppezzamento : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmAppezzamento(QWidget* parent = nullptr);
  ~TfrmAppezzamento() override;

  plat::DbEdit *eCodice, *eSub, *eDescrizione, *eIndirizzo, *eCAP, *eProvincia, *eCodNazComune, *eFogli, *eMappali,
      *eNote, *eAccount, *eID, *eSuperficieCAT, *eSuperficieCOL, *eSuperficieBuffer, *eSuperficieDisegnata,
      *eDistViti, *eDistFilari, *eDistPali, *ePortata, *eAnnoImpianto, *eImporto, *eCostoAcquisto, *eOneri,
      *eCostoImpianto, *eAmmortamento, *ePrezzoVendita, *eLAT, *eLNG, *eZoom;
  plat::DbLookupCombo *DBCAziendaNome, *DBCLuogoNome, *DBCPodereNome, *cbComune, *cbTipoColtura, *cbFornitore;
  QComboBox* cbVarietaColtura;
  plat::DbComboBox *clbColore, *cbFormaAllevamento, *cbFormaIrrigazione, *cbTipoPossesso, *cbPeriodicita;
  plat::DatePicker *dtpDataFineImpianto, *dtpDataPrimoPag, *dtpDataScadContratto, *dtpDataVendita;
  plat::SpinButton *SpinButton1, *SpinButton2, *SpinButton3, *SpinButtonZoom;
  QGroupBox *gbDistanze, *gbForma, *gbAffittoAcquisto, *gbImg;
  QLabel *lbLuogo, *lbPodere, *lbOmogeneo, *lbImporto, *lbFornitore, *lbScadenza, *lbPrimoPag, *lbVendita,
      *lbCostoAcquisto, *lbOneri, *lbInfoMAP, *lbImgDopo, *lbImgDopo2, *lbFineImpianto, *imgApp, *imgColtura;
  QFrame* pnlColore;
  QPushButton *btCaricaImg, *Button4, *btLinkSitoComune;

 public slots:
  // After the company, place or estate is clicked: which look-ups show and which estates list.
  void FiltraTerreni();
  void DBCLuogoNomeClick();
  void DBCPodereNomeCloseUp();
  void cbTipoColturaChange();
  void cbVarietaColturaChange();
  void dtpDataFineImpiantoCloseUp();
  void dtpCloseUp(plat::DatePicker* dtp);
  void clearDate(plat::DatePicker* dtp);
  // One 5 cm step of a spacing; the plant spacing also sets the posts.
  void spacingStep(const QString& field, bool up);
  void zoomStep(bool up);
  // Stores the plot and gives its zoom to its estate and place.
  void riallineZoom();
  void clbColoreChange();
  void btCaricaImgClick();
  void Button4Click();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int plotId() const;
  // The plot as the editor shows it, handed to its owner in the caller's
  // work; its ID (none when nothing was pending).
  // A new plot takes its code here (the one shown, or the next when another
  // user took it meanwhile): the code stored in *code.
  QVariant store(QString* code = nullptr);
  // The list on the plot as stored, the edit done.
  void showStored(const QVariant& id);
  int keyOf(const char* field) const;
  void setBlockReadOnly(bool homogeneous);
  void setPossessionLabels();
  void showPictureGroup();
  void showCropGroups(bool on);
  void fillVarieties();
  void fillMunicipality();
  QString cropBasis() const;
  QString fieldOf(plat::DatePicker* dtp) const;
  std::unique_ptr<Ui::TfrmAppezzamento> ui;
  plat::DbQuery& q_;
  plat::DbQuery comuni_, clifor_, crops_;
};

void OpenAppezzamento(QWidget* owner, plat::DbGrid* grid);
