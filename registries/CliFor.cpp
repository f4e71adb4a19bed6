/*
 * Edits one counterparty on the current row of the shared query SQLCliFor and lists its documents
 * and instalments from two queries of its own. The constructor binds the controls to columns, and
 * FormShow then fills in a new row's defaults or loads the two lists by the counterparty's ID.
 * Type and country combos are not bound, so FormShow sets them from the row and their slots write
 * the choice back. Leaving the tax code or VAT edit searches for another holder at once, while
 * missing values, the discount range and a code already taken are checked by the overrides at the
 * end. Database work mostly runs inside Guard, whose false result stops the step that depends on
 * it.
 */
#include "CliFor.h"

#include "AccountSql.h"
#include "CFP.h"
#include "ControlCaption.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_CliFor.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// ---------------------------------------------------------------- the editor

TfrmCliFor::TfrmCliFor(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLCliFor")),
      SQLDoc(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLScadenziario(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmCliFor),
      q_(*record()) {
  ui->setupUi(this);
  setCloseRules({.keepChangesOnNo = true});
  setWindowState(FormSize);
  SQLDoc.setSQL(regdata::DocumentiCliForSQL());
  SQLScadenziario.setSQL(regdata::ScadenzeCliForSQL());

  // These members are plain copies of the pointers that setupUi created, so they have to be taken
  // after it and before anything below uses them.
  eCodice = ui->eCodice, eDenominazione = ui->eDenominazione, eNomeBreve = ui->eNomeBreve;
  cbTipo = ui->cbTipo, eTipo = ui->eTipo, eIndirizzo = ui->eIndirizzo;
  cbNazione = ui->cbNazione, eNazione = ui->eNazione, lbLocalita = ui->lbLocalita;
  cbComune = ui->cbComune, eComune = ui->eComune, lbCAP = ui->lbCAP, eCAP = ui->eCAP;
  lbProvincia = ui->lbProvincia, eProvincia = ui->eProvincia, ePiva = ui->ePiva, eCF = ui->eCF;
  eAttivo = ui->eAttivo, eDenominazioneDD = ui->eDenominazioneDD, eIndirizzoDD = ui->eIndirizzoDD;
  eCAPDD = ui->eCAPDD, eLocalitaDD = ui->eLocalitaDD, eProvinciaDD = ui->eProvinciaDD;
  eReferente = ui->eReferente, eTelefono = ui->eTelefono, eCell = ui->eCell, eEmail = ui->eEmail;
  ePEC = ui->ePEC, eCodiceSDI = ui->eCodiceSDI, mNote = ui->mNote, cbPagamento = ui->cbPagamento;
  eBanca = ui->eBanca, eFiliale = ui->eFiliale, eIBAN = ui->eIBAN, eSconto = ui->eSconto;
  pgRiepiolgo = ui->pgRiepiolgo, dbgDoc = ui->dbgDoc, dbgScad = ui->dbgScad;
  btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;

  BindEdits(q_, {{eCodice, "CODICE"}, {eDenominazione, "DENOMINAZIONE"}, {eNomeBreve, "NOME_BREVE"},
                 {eTipo, "TIPO"}, {eIndirizzo, "INDIRIZZO"}, {eNazione, "NAZIONE"}, {eComune, "LOCALITA"},
                 {eCAP, "CAP"}, {eProvincia, "PROVINCIA"}, {ePiva, "PARTITA_IVA"}, {eCF, "CODICE_FISCALE"},
                 {eAttivo, "ATTIVO"}, {eDenominazioneDD, "DENOMINAZIONE_DD"}, {eIndirizzoDD, "INDIRIZZO_DD"},
                 {eCAPDD, "CAP_DD"}, {eLocalitaDD, "LOCALITA_DD"}, {eProvinciaDD, "PROVINCIA_DD"},
                 {eReferente, "REFERENTE"}, {eTelefono, "TELEFONO"}, {eCell, "CELL"}, {eEmail, "EMAIL"},
                 {ePEC, "PEC"}, {eCodiceSDI, "CODICE_SDI"}, {eBanca, "BANCA"}, {eFiliale, "FILIALE"},
                 {eIBAN, "IBAN"}, {eSconto, "PERC_SCONTO"}});
  mNote->setDataSource(&q_);
  mNote->setDataField("NOTE");
  cbNazione->addItems(NazioniCliFor());
  // Adding items to an empty combo selects the first one; -1 undoes that, so no country shows
  // until FormShow picks one from the row.
  cbNazione->setCurrentIndex(-1);
  cbComune->setKeyField("DENOMINAZIONE");
  cbComune->setListField("DENOMINAZIONE");
  // Without this query the combo has no list source, a case cbNazioneSelect tests for before it
  // relies on the combo's index.
  if (MDBData->hasQuery("SQLComuni_IT")) {
    // Read at the first window that lists them, not at start-up.
    plat::DbQuery& comuni = MDBData->Q("SQLComuni_IT");
    // With the municipalities' connection down the query stays closed but is still attached, so
    // the window opens with an empty list.
    if (!comuni.Active() && MDBData->FDConnectionCOMUNI.Connected()) {
      Guard([&] { comuni.Open(); });
    }
    cbComune->setListSource(&comuni);
  }
  // cbComune and eComune are both bound to LOCALITA; showNazione shows one or the other, so the
  // same column serves Italian and foreign towns.
  cbComune->setDataSource(&q_);
  cbComune->setDataField("LOCALITA");
  cbPagamento->setKeyField("ID");
  cbPagamento->setListField("DESCRIZIONE");
  if (MDBData->hasQuery("SQLPagamenti")) cbPagamento->setListSource(&MDBData->Q("SQLPagamenti"));
  cbPagamento->setDataSource(&q_);
  cbPagamento->setDataField("PAGAMENTO");
  for (QLineEdit* e : {static_cast<QLineEdit*>(eCodice), static_cast<QLineEdit*>(eDenominazione),
                       static_cast<QLineEdit*>(eNomeBreve)})
    ForceUpperCase(e);
  ForceLowerCase(eEmail);
  ForceLowerCase(ePEC);

  dbgDoc->setDataSource(&SQLDoc);
  dbgDoc->setColumns({"NOME_AZ", "DATA_DOC", "NUMERO_DOC", "TIPO_DOC", "TOTALE_DOCUMENTO", "TOT_PAGATO", "TOT_RESIDUO"},
                     {"Azienda", "Data Doc", "N. Doc.", "Tipo Doc", "Totale", "Pagato", "Residuo"});
  dbgDoc->setOnDrawColumnCell(PaintDocCell);
  dbgScad->setDataSource(&SQLScadenziario);
  dbgScad->setColumns(
      {"NOME_AZ", "DATA_DOC", "NUMERO_DOC", "NUMERO_RATA", "DATA_SCADENZA", "DATA_PAGAMENTO", "IMPORTO_RATA"},
      {"Azienda", "Data Doc.", "N. Doc", "N. Rata", "Scadenza", "Pagata", QString::fromUtf8("€ Rata")});
  dbgScad->setOnDrawColumnCell(PaintScadCell);

  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the selections
  // FormShow makes do not run these slots and write to the row.
  connect(cbTipo, &QComboBox::activated, this, &TfrmCliFor::cbTipoSelect);
  connect(cbNazione, &QComboBox::activated, this, &TfrmCliFor::cbNazioneSelect);
  connect(cbComune, &QComboBox::activated, this, &TfrmCliFor::cbComuneChange);
  connect(eCF, &QLineEdit::editingFinished, this, &TfrmCliFor::eCFExit);
  connect(ePiva, &QLineEdit::editingFinished, this, &TfrmCliFor::ePivaExit);
  connect(dbgDoc, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { previewDocument(SQLDoc, i.row()); });
  connect(dbgScad, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { previewDocument(SQLScadenziario, i.row()); });
}

// Defaulted here and not in the header because unique_ptr needs the complete Ui::TfrmCliFor to
// delete it, and ui_CliFor.h is included in this file.
TfrmCliFor::~TfrmCliFor() = default;

void TfrmCliFor::previewDocument(DbQuery& list, int row) {
  const int col = list.fieldIndex("NUMERO_DOC_INTERNO");
  // Serves both lists. A row outside the query, a query without the internal number column or a
  // blank number ends the double click without a preview.
  if (row < 0 || row >= list.RecordCount() || col < 0) return;
  const QString ndi = plat::FieldEditText(list.valueAt(row, col)).trimmed();
  if (ndi.isEmpty()) return;
  Guard([&] {
    PrintDocGest(ndi, QString(), QString(), "TRUE", "FALSE");
  });
}

void TfrmCliFor::FormShow() {
  Guard([&] {
    if (MDBData->hasQuery("SQLPagamenti")) {
      DbQuery& pag = MDBData->Q("SQLPagamenti");
      // Closed and opened again so the combo lists the payment terms as they stand now, not as
      // they were when some earlier window read them.
      pag.Close();
      CustomOpenQuery(pag);
    }
    // A new row has no documents, so the summary pages are hidden. Its code is provisional, drawn
    // with "TMP", until cbTipoSelect draws one for the chosen type.
    if (q_.state() == DbQuery::dsInsert) {
      pgRiepiolgo->setVisible(false);
      cbNazione->setCurrentIndex(0);
      if (q_.fieldIndex("NAZIONE") >= 0 && FieldBlank(q_, "NAZIONE")) q_.FieldByName("NAZIONE").setValue("Italia");
      q_.FieldByName("CODICE_SDI").setValue("0000000");
      q_.FieldByName("CODICE").setValue(GetCodice("ANACLIFOR", "TMP", "CODICE"));
    } else if (!q_.IsEmpty()) {
      for (DbQuery* d : {&SQLDoc, &SQLScadenziario}) {
        d->Close();
        // The parameter has to be set while the query is closed and before Reopen; otherwise the
        // lists would show the previous counterparty's rows.
        d->ParamByName("IDCLIFOR").setAsInteger(q_.FieldByName("ID").asInteger());
        accsql::Reopen(*d);
      }
      pgRiepiolgo->setVisible(true);
    }
    // A new counterparty's defaults: a stored one opened for change keeps
    // what it holds, so that confirming it untouched writes it back as it was.
    if (q_.state() == DbQuery::dsInsert) {
      if (FieldBlank(q_, "ATTIVO")) q_.FieldByName("ATTIVO").setValue("TRUE");
      if (FieldBlank(q_, "PERC_SCONTO")) q_.FieldByName("PERC_SCONTO").setValue(0.0);
    }
    if (!q_.IsEmpty()) {
      SelectItemsFromCB(cbTipo, q_.FieldByName("TIPO").value());
      const QString nazione = q_.fieldIndex("NAZIONE") >= 0 ? q_.FieldByName("NAZIONE").asString() : "Italia";
      // MatchFixedString ignores case here. A country not in the list leaves the combo as it was,
      // but showNazione still gets the stored text and shows the free town edit.
      const int i = cbNazione->findText(nazione, Qt::MatchFixedString);
      if (i >= 0) cbNazione->setCurrentIndex(i);
      showNazione(nazione);
    }
  });
  // The smallest window still shows the addresses and the documents' columns whole.
  for (QLineEdit* e : {static_cast<QLineEdit*>(eEmail), static_cast<QLineEdit*>(ePEC)}) WideEnoughForText(e);
  for (plat::DbGrid* g : {dbgDoc, dbgScad}) WideEnoughForColumns(g);
}

// Writes the chosen type and, for a new row, replaces the code with one drawn from the type's
// first three letters: "PRI" passes whole, a longer name is cut. A stored counterparty keeps its
// code when its type changes.
void TfrmCliFor::cbTipoSelect(int index) {
  if (!StartEditing()) return;
  const QString tipo = index >= 0 ? cbTipo->itemText(index) : QString();
  Guard([&] {
    q_.FieldByName("TIPO").setValue(tipo.isEmpty() ? QVariant() : QVariant(tipo));
    if (q_.state() == DbQuery::dsInsert && !tipo.isEmpty())
      q_.FieldByName("CODICE").setValue(GetCodice("ANACLIFOR", tipo.left(3), "CODICE"));
  });
}

void TfrmCliFor::cbNazioneSelect(int index) {
  if (!StartEditing()) return;
  const QString nazione = index >= 0 ? cbNazione->itemText(index) : QString();
  Guard([&] {
    if (q_.fieldIndex("NAZIONE") >= 0)
      q_.FieldByName("NAZIONE").setValue(nazione.isEmpty() ? QVariant() : QVariant(nazione));
    // A choice other than "Italia", an empty one included, drops town and province, since both
    // belong to an Italian municipality. The edits are cleared along with the fields so that no
    // old text stays on screen.
    if (nazione != "Italia") {
      cbComune->setKeyValue(QVariant());
      q_.FieldByName("LOCALITA").clear();
      q_.FieldByName("PROVINCIA").clear();
      eComune->clear();
      eProvincia->clear();
    } else if (cbComune->listSource() && cbComune->listSource()->Active() && cbComune->currentIndex() < 0) {
      // A foreign town left in the record is no Italian municipality.
      q_.FieldByName("LOCALITA").clear();
    }
  });
  // Outside Guard on purpose of order: the visible fields follow the combo even when writing the
  // row failed.
  showNazione(nazione);
}

// "Italia" shows the municipality combo with postcode and province, "Francia" shows the free town
// edit alone, and an empty country hides the town label and all of these.
void TfrmCliFor::showNazione(const QString& nazione) {
  const bool none = nazione.isEmpty();
  const bool italia = nazione == "Italia";
  lbLocalita->setVisible(!none);
  cbComune->setVisible(italia);
  eComune->setVisible(!none && !italia);
  for (QWidget* w : {static_cast<QWidget*>(lbProvincia), static_cast<QWidget*>(eProvincia),
                     static_cast<QWidget*>(lbCAP), static_cast<QWidget*>(eCAP)})
    w->setVisible(italia);
}

void TfrmCliFor::cbComuneChange() { aggiornaInfoComune(this, q_); }

// Shared by the tax code and VAT edits. Looks for another counterparty with the typed value, names
// it and empties the field; column is also the name searched in the table.
void TfrmCliFor::duplicateCheck(plat::DbEdit* edit, const QString& column, const QString& what) {
  if (!q_.Active() || q_.IsEmpty()) return;
  const QString value = edit->text().trimmed();
  if (value.isEmpty()) return;
  QString owner;
  if (!Guard([&] {
    // The short name comes from the edit, not the row, so one just typed already counts in the
    // comparison.
    owner = CliForDuplicateOwner(column, value, q_.FieldByName("ID").asInteger(), eNomeBreve->text());
  })) return;
  // Null means no holder. An empty but non-null text is a holder without a short name, so isEmpty
  // here would let that duplicate through.
  if (owner.isNull()) return;
  plat::ShowMessage(what + value + " già inserita per Cli For: " + "\r\n" + owner);
  if (!StartEditing()) return;
  q_.FieldByName(column).clear();
  edit->clear();
}

void TfrmCliFor::eCFExit() { duplicateCheck(eCF, "CODICE_FISCALE", "Codice Fiscale - CUAA "); }

void TfrmCliFor::ePivaExit() { duplicateCheck(ePiva, "PARTITA_IVA", "Partita Iva "); }

QString TfrmCliFor::MissingInfo() {
  // The payment term counts as present when the combo has both a selected line and a non-null key;
  // the record's other values are read from the row.
  return CliForMissing(ReadCliFor(q_), cbPagamento->currentIndex() >= 0 && !cbPagamento->keyValue().isNull());
}

QString TfrmCliFor::InvalidValues() {
  // Each field named by the caption its edit shows.
  return InvalidValueLines(q_, {}) +
         CliForDiscountRefusal(q_.FieldByName("PERC_SCONTO").value(), plat::ControlCaption(eSconto));
}

// Refuses to close while another counterparty of the account has this code. Unlike duplicateCheck
// it leaves the code in place for the user to change.
bool TfrmCliFor::BeforeAccept() {
  const QString code = q_.FieldByName("CODICE").asString().trimmed();
  const QString owner = CliForCodeOwner(code, q_.FieldByName("ID").asInteger());
  if (owner.isNull()) return true;
  plat::ShowMessage("Codice " + code + " già inserito per Cli For: " + "\r\n" + owner);
  return false;
}
