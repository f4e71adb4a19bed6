#pragma once
// Customers, suppliers, contractors: the editor TfrmCliFor on the current row
// of the shared query SQLCliFor, with the counterparty's invoices and
// instalments, and the rules it applies.
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "RecordEditor.h"

namespace Ui {
class TfrmCliFor;
}

// ---- rules

// Country names offered, "Italia" first; each fits the column (16 characters).
const QStringList& NazioniCliFor();

// What the close checks read of a counterparty.
struct CliForRecord {
  QString codice, denominazione, tipo, email, pec, codiceSDI, localita;
  bool hasAccount = false;
};
CliForRecord ReadCliFor(plat::DbQuery& q);
// The lines of "- ..." missing from the record, in the order shown.
// paymentShown: the payment-term combo shows a term.
QString CliForMissing(const CliForRecord& r, bool paymentShown);

// Another counterparty of the account, with another short name, that holds
// this value in column (PARTITA_IVA or CODICE_FISCALE): its short name, or
// a null text when there is none.
QString CliForDuplicateOwner(const QString& column, const QString& value, int ownId, const QString& ownShortName);
// Another counterparty of the account with this code: its short name, or a
// null text.
QString CliForCodeOwner(const QString& code, int ownId);

// The line refusing a usual discount outside 0 to 100 per cent, by the
// caption of its field; empty for one inside, or none.
QString CliForDiscountRefusal(const QVariant& percent, const QString& caption);

// Font colours of the invoice and instalment grids, by document type.
QColor DocTypeColor(const QString& tipoDoc);
void PaintDocCell(plat::GridCell& cell);
void PaintScadCell(plat::GridCell& cell);

// Deletion from a list: reserved rows only for account 100, refused while
// documents name the counterparty; otherwise one question, then the row.
bool DeleteCliFor(plat::DbQuery& q);

// ---- the editor

class TfrmCliFor : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmCliFor(QWidget* parent = nullptr);
  ~TfrmCliFor() override;

  plat::DbEdit* eCodice;
  plat::DbEdit* eDenominazione;
  plat::DbEdit* eNomeBreve;
  QComboBox* cbTipo;
  plat::DbEdit* eTipo;  // hidden
  plat::DbEdit* eIndirizzo;
  QComboBox* cbNazione;
  plat::DbEdit* eNazione;  // hidden
  QLabel* lbLocalita;
  plat::DbLookupCombo* cbComune;
  plat::DbEdit* eComune;
  QLabel* lbCAP;
  plat::DbEdit* eCAP;
  QLabel* lbProvincia;
  plat::DbEdit* eProvincia;
  plat::DbEdit* ePiva;
  plat::DbEdit* eCF;
  plat::DbEdit* eAttivo;  // hidden
  plat::DbEdit* eDenominazioneDD;
  plat::DbEdit* eIndirizzoDD;
  plat::DbEdit* eCAPDD;
  plat::DbEdit* eLocalitaDD;
  plat::DbEdit* eProvinciaDD;
  plat::DbEdit* eReferente;
  plat::DbEdit* eTelefono;
  plat::DbEdit* eCell;
  plat::DbEdit* eEmail;
  plat::DbEdit* ePEC;
  plat::DbEdit* eCodiceSDI;
  plat::DbMemo* mNote;
  plat::DbLookupCombo* cbPagamento;
  plat::DbEdit* eBanca;
  plat::DbEdit* eFiliale;
  plat::DbEdit* eIBAN;
  plat::DbEdit* eSconto;
  QTabWidget* pgRiepiolgo;
  plat::DbGrid* dbgDoc;
  plat::DbGrid* dbgScad;
  QPushButton* btConferma;
  QPushButton* btAnnulla;

  // The window's own queries: the counterparty's documents and instalments.
  plat::DbQuery SQLDoc;
  plat::DbQuery SQLScadenziario;

 public slots:
  void cbTipoSelect(int index);
  void cbNazioneSelect(int index);
  void cbComuneChange();
  void eCFExit();
  void ePivaExit();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  QString InvalidValues() override;
  bool BeforeAccept() override;

 private:
  void showNazione(const QString& nazione);
  void duplicateCheck(plat::DbEdit* edit, const QString& column, const QString& what);
  // The accounting document of a row, in the print preview.
  void previewDocument(plat::DbQuery& list, int row);

  std::unique_ptr<Ui::TfrmCliFor> ui;
  plat::DbQuery& q_;
};
