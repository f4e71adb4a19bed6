#pragma once
// The equipment editor TfrmAttrezzatura on the current row of SQLAttrezzature:
// identity, kind, ownership, purchase and sale, inspection, insurance, road
// tax, warranty, maintenance counters and sprayer data; below, the machine's
// documents and costs, two pictures and its copy to another company.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmAttrezzatura;
}

class TfrmAttrezzatura : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmAttrezzatura(QWidget* parent = nullptr);
  ~TfrmAttrezzatura() override;

  // Opened without a grid that stores the row afterwards: "Conferma" stores it.
  bool storeOnConfirm = false;

  plat::DbEdit *eDescrizione, *eTarga, *eggProxRevisione, *eCapacita, *eVolume, *eId, *eCodice;
  plat::DbLookupCombo *dbAziendaNome, *cbAziProprietaria, *DBLookupComboBox2, *dbAziendaNome2;
  QComboBox *cbTipoAttrezzatura, *cbTipoPossesso, *cbTipoLavo, *cbTipoPossesso2;
  plat::ToggleSwitch *tsTrattrice, *tsDocMan;
  plat::DatePicker *dtpDataAcq, *dtpDataImma, *dtpDataVendita, *dtpDataURev, *dtpDataUM, *dtpDataPrRev, *dtpDataScadG,
      *dtpScadAss, *dtpScadBollo;
  QGroupBox *gbAtomizza, *gbCaricaConsulta, *gbPassaAtr, *gbImg;
  QLabel *lbDocMan, *lbPrezzoAcq, *lbPrezzoVen, *imgRec, *imgRec2;
  QLabel *Label57, *Label9, *Label15, *Label16, *Label32, *lbGaranzia, *lbRevisione, *lbScadAss, *lbScadBollo;
  QRadioButton *rb1, *rb2;
  QPushButton *btCaricaImg, *Button3, *Button11, *Button2, *Button1;
  plat::DbGrid *dbgSelDoc, *dbgManu;
  plat::DbNavigator* DBNavDoc;

  // The window's own list of the account's companies.
  plat::DbQuery SQLAziProprietaria;

  void VisualizzaComponenti();
  void attivaDocumenti();
  bool attivaManutenzioni();

 public slots:
  void cbTipoAttrezzaturaSelect(int index);
  void cbTipoPossessoSelect(int index);
  void cbTipoLavoSelect(int index);
  void tsTrattriceClick();
  void dbCodAziendaCloseUp();
  void eggProxRevisioneExit();
  void dateCloseUp(plat::DatePicker* picker);
  void dateLabelDblClick(QLabel* label);
  void tsDocManClick();
  void btCaricaImgClick();
  void Button3Click();
  void Button11Click();
  // After the documents window: a deadline document writes its machine date.
  void documentReturned();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool BeforeAccept() override;
  bool CancelQuery() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool hasRow() const;
  QString text(const char* field) const;
  QString column(plat::DatePicker* p) const;
  void upsertAlert(int type, const QDate& date);
  void setCaptions(const QString& recuperoIva, bool atShow);
  QString slot() const { return rb2->isChecked() ? "IMG2" : "IMG1"; }
  std::unique_ptr<Ui::TfrmAttrezzatura> ui;
  plat::DbQuery& q_;
  plat::DbQuery aziende_, fornitori_;
  QList<std::pair<plat::DatePicker*, QString>> dates_;
  QList<std::tuple<QLabel*, plat::DatePicker*, int>> labels_;
};

// Opens the editor on the current (or new) row of SQLAttrezzature; the grid's
// refresh stores it, without a grid "Conferma" does.
void OpenAttrezzatura(QWidget* owner, plat::DbGrid* grid);
