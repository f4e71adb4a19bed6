#pragma once
// The estate editor TfrmPodere on the current row of SQLPodere: name, place
// and company, address and municipality taken from the place, the rent or
// purchase block with its expiry alert, the homogeneous split over the plots,
// the panels of its plots and documents, and its map picture.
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
class TfrmPodere;
}

class TfrmPodere : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmPodere(QWidget* parent = nullptr);
  ~TfrmPodere() override;

  plat::DbEdit *eCodice, *eDescrizione, *eIndirizzo, *eCAP, *eProvincia, *eCodNazComune, *eMetriBuffer, *eNote,
      *eAccount, *eID, *eLAT, *eLNG, *eZoom, *eImporto, *eCostoAcquisto, *eOneri, *eCostoImpianto, *eAmmortamento,
      *ePrezzoVendita;
  plat::DbLookupCombo *DBCAziendaNome, *DBCLocalitaNome, *cbComune, *cbFornitore;
  plat::DbComboBox *cbTipoPossesso, *cbPeriodicita;
  plat::DatePicker *dtpDataPrimoPag, *dtpDataScadContratto, *dtpDataVendita;
  plat::ToggleSwitch* tsPodereOmogeneo;
  QGroupBox *gbAffittoAcquisto, *gbImg, *pnlApz, *pnlDoc;
  QPushButton *btSplitImporti, *btApz, *btDoc, *btCaricaImg, *btLinkSitoComune;
  QLabel *lbImporto, *lbFornitore, *lbScadenza, *lbPrimoPag, *lbVendita, *lbCostoAcquisto, *lbOneri, *lbInfo,
      *lbDoc, *lbImgDopo, *imgPodere;
  plat::DbGrid *dbgAppPod, *dbgDoc;
  plat::DbNavigator* navDoc;

  // Whether a change of the block waits to be spread over the plots.
  bool importiModificati() const { return changed_; }

 public slots:
  void DBCLocalitaNomeClick();
  void tsPodereOmogeneoClick();
  void btSplitImportiClick();
  // A date picker closed on a date: the estate is edited and the block changed.
  void dtpCloseUp(plat::DatePicker* dtp);
  // Double click on a date's label: the date emptied (the expiry offers to drop its alert).
  void clearDate(plat::DatePicker* dtp);
  void btApzClick();
  void btDocClick();
  void btCaricaImgClick();
  // The documents navigator: insert and edit open the documents window,
  // delete takes the document's alerts too.
  bool navDocBefore(plat::DbNavigator::Btn b);

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int podereId() const;
  // The rent check; its box shown when something is missing.
  bool verificainfoAffitto();
  void setPossessionLabels();
  void showPictureGroup();
  void fillMunicipality();
  QString fieldOf(plat::DatePicker* dtp) const;
  std::unique_ptr<Ui::TfrmPodere> ui;
  plat::DbQuery& q_;
  void refreshDocs();
  plat::DbQuery comuni_, clifor_, SQLAppPod;
  plat::DbQuery& SQLSelDoc;
  bool changed_ = false;
  bool showing_ = false;
};

// Opens the estate editor on SQLPodere's current (or new) row.
void OpenPodere(QWidget* owner, plat::DbGrid* grid);
