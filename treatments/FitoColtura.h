#pragma once
// The product card TfrmFitoColtura: a plant-protection product of the account
// with its rule for one crop type, copied from the common list of authorised
// products and completed by the user; saving writes the account's product and
// rule (and the common rule for accounts allowed to maintain it).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantMap>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class TfrmFitoColtura;
}

class TfrmFitoColtura : public RecordEditor {
  Q_OBJECT
  // Set by the opener before showing (by name, as other subsystems open it).
  Q_PROPERTY(QString frmSTATO MEMBER frmSTATO)
  Q_PROPERTY(int FitoNReg MEMBER FitoNReg)
  Q_PROPERTY(int ColturaComuneID MEMBER ColturaComuneID)
  Q_PROPERTY(int colturaID MEMBER colturaID)
 public:
  explicit TfrmFitoColtura(QWidget* parent = nullptr);
  ~TfrmFitoColtura() override;

  // "INSERIMENTO" or "MODIFICA"; the product, the common crop type and the
  // account's crop type of the rule changed.
  QString frmSTATO = "INSERIMENTO";
  int FitoNReg = 0;
  int ColturaComuneID = 0;
  int colturaID = 0;

  QComboBox *cbTipoColtura, *cbAvversita, *cbAvversitaColl, *cbUM, *cbIndPericolo, *cbFinoAFase, *cbDopoFase,
      *cbFaseDivieto, *cbIva, *cbPrincipioAttivo, *cbAttivita, *cbConsorzio;
  QGroupBox *gbFitoColtura, *gbFitoMinistero;
  QLineEdit *eNReg, *eDescrizione, *eProduttore, *ePrincipioAttivo, *eGr100, *eRame, *eAttivita, *eStato, *eScadAut,
      *eDataRevoca, *eSmaltimento, *eEtichetta, *eFasce, *eMetri, *eRientro, *eCopertura, *eCarenza, *eDoseMin,
      *eDoseMax, *eDoseHL, *eNMax, *eMaxConsec, *eNoteLimiti, *eIndPericoloH, *eCosto, *eCostoIva, *eRicarico,
      *eGiacenza, *eCerca;
  plat::SpinButton *SpinMetri, *SpinRientro, *SpinCopertura, *SpinCarenza, *SpinNMax, *SpinMaxConsec;
  plat::DbLookupCombo* cblFornitore;
  plat::ImageBox *imgBio, *imgSQNPI, *imgPDF;
  QLabel* imgTipoColtura;
  QLabel *lbInsMod, *lbCosto;
  QPushButton *btCopia, *btInsMod, *btInserisciH, *btEliminaH, *btResetFiltro;
  QRadioButton *rbTutti, *rbBio, *rbConv, *rbSQNPI;
  QCheckBox* chkRitirati;
  plat::DbGrid* dbgMinistero;
  // The common list of authorised products.
  plat::DbQuery SQLFitoMinistero;
  // The suppliers offered.
  plat::DbQuery SQLFornitori;

  // Whether the product allows organic and integrated production (their marks shown).
  bool bio = false, sqnpi = false;

 public slots:
  void cbTipoColturaSelect(int index);
  void btCopiaClick();
  // Saves the card; false when nothing (or not everything) was stored.
  bool btInsModClick();
  void applicaFiltro();
  void btResetFiltroClick();
  void chkRitiratiClick();
  void btInserisciHClick();
  void btEliminaHClick();
  void cbUMSelect();
  void calcolaCostoIva();
  void imgPDFDblClick();
  // A click on a card field: the card has changes not saved.
  void segnaModificato();

 protected:
  void FormShow() override;
  bool CancelQuery() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool inserimento() const { return frmSTATO == "INSERIMENTO"; }
  int tipoColturaScelto() const;
  QVariant colturaComune(int tipoColtura) const;
  void apriMinistero();
  void caricaFasi(int tipoColtura);
  void caricaProdotto(const QVariantMap& row, bool account);
  void caricaRegola(const QVariantMap* rule, bool account);
  void svuotaRegola();
  bool salvaRegola(plat::DbQuery& q, bool account, int nreg, int tipoColtura, const QVariant& comune);
  bool abilitatoModNet() const;

  // The account's product of a registration number, and its rule for a crop
  // type (by the common crop type, else by the crop type itself), as read
  // when the card opened or last saved: their saves go to their owner.
  void apriProdotto(int nreg);
  void apriRegola(int nreg, int comune, int tipoColtura);

  std::unique_ptr<Ui::TfrmFitoColtura> ui;
  plat::DbQuery prodotto_, regola_;
  int prodottoNreg_ = 0;
  QVariantList regolaChiave_;
  QString etichetta_, approvato_, nonApprovato_, avversitaProd_, avversitaCollProd_;
  // The cost as last loaded or saved: a saved change re-costs the treatments.
  QString costoCaricato_;
};
