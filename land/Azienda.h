#pragma once
// The company editor TfrmAzienda on the current row of SQLAzienda (own
// farms) or SQLAziendeTERZISTE (contractor firms): registry and fiscal data,
// flags, colour, picture, and a contractor firm's login to the mobile app.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"
#include "Widgets.h"

class QGroupBox;

namespace Ui {
class TfrmAzienda;
}

// ---- rules
struct AziendaRecord {
  QString codice, nome, account, nomeBreve, tipoAzienda, recIvaAcq, codComune, pec, email, piva, cf, sdi;
};
AziendaRecord ReadAzienda(plat::DbQuery& q);
// The close check lines, in the order shown.
QString AziendaMissing(const AziendaRecord& r);
// The FatturaPA tax regimes, "RF01  Ordinario" ...
const QStringList& RegimiFiscali();
// The other company of the same kind holding value in field (CODICE_FISCALE or
// PARTITA_IVA) under another short name: its short name, else empty. The
// configured exempt number never counts.
QString DuplicateCompany(const QString& field, const QString& value, const QString& tipoAzienda, int id,
                         const QString& nomeBreve);

class TfrmAzienda : public RecordEditor {
  Q_OBJECT
 public:
  // qAzi: SQLAzienda or SQLAziendeTERZISTE; daCHI: the kind of a new row.
  TfrmAzienda(QWidget* parent, plat::DbQuery* qAzi, const QString& daCHI);
  explicit TfrmAzienda(QWidget* parent = nullptr);
  ~TfrmAzienda() override;

  plat::DbQuery* qAzi;
  QString daCHI;

  plat::DbEdit *eCodice, *eDescrizione, *eNomeBreve, *eIndirizzo, *eCAP, *eProvincia, *eTelefono, *eMail, *ePEC,
      *ePiva, *eCF, *eSDI, *eAccount, *eID, *eTipoAz, *eColore, *eFormatoFile, *eDataInserimento, *eIDUtenteAPP,
      *eAttiva, *eBio, *eSQNPI, *eRecIvaAcq, *eScaricaFITO, *eRegimeFiscale;
  plat::DbLookupCombo* cbComune;
  plat::ToggleSwitch *tsAttiva, *tsBio, *tsSQNPI, *tsRecIvaAcq, *tsScaricaFITO, *tsUnipersonale, *tsAttivoUtenteApp;
  QComboBox *cbRegimeFiscale, *clbColore;
  QLabel *pnlColore, *imgRec;
  QPushButton *btCaricaImg, *btLinkSitoComune, *btAbilitaAPP;
  QGroupBox *gbAPP, *pnlInfo;
  QLineEdit *eUtenteAPP, *ePwdAPP, *eAttivoAPP, *eDataAttivaAPP, *eDataSospAPP;
  plat::DatePicker *dtpDataAttivaAPP, *dtpDataSospAPP;

 public slots:
  void cbComuneChange();
  void flagClick(plat::ToggleSwitch* ts, const QString& field);
  void cbRegimeFiscaleSelect(int index);
  void clbColoreSelect(int index);
  void eCFExit();
  void ePivaExit();
  void btCaricaImgClick();
  void btAbilitaAPPClick();
  void eUtenteAPPEnter();
  void eUtenteAPPExit();
  void ePwdAPPExit();
  void dtpDataSospAPPCloseUp();
  void lbDataSospDblClick();
  void tsAttivoUtenteAppClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void init();
  void setAppActive(bool on);
  void applySuspensionRule();
  void paintColour();
  void storeColour(const QString& colour);
  void duplicateCheck(plat::DbEdit* edit, const QString& field, const QString& label);
  std::unique_ptr<Ui::TfrmAzienda> ui;
  plat::DbQuery& q_;
  plat::DbQuery comuni_;
  QString userOnEnter_;
  bool byCode_ = false;  // the window itself moves the app switch
};

// Opens the editor on the current row (or a new one) of the company query,
// with the app-login controls of its kind, then refreshes the grid.
void OpenAzienda(QWidget* owner, plat::DbGrid* grid, plat::DbQuery& qAzi, const QString& daCHI);
