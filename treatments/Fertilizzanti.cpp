/*
 * Edits one fertiliser in a dialog whose controls are bound to the current record of a shared data
 * set. The constructor wires the controls, FormShow fills defaults and lists, and the handlers
 * write choices and recomputed N, P, K and VAT figures straight into the record's fields. On
 * confirmation MissingInfo collects the values to be checked, and BeforeAccept compares the cost
 * with the one kept at opening to decide whether treatments may be re-costed.
 */
#include "Fertilizzanti.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "ProductCards.h"
#include "RegistryEdit.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "ui_Fertilizzanti.h"
#include "Widgets.h"

using plat::DbQuery;
using namespace reg;

TfrmFertilizzanti::TfrmFertilizzanti(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLFertilizzanti")),
      SQLFornitori(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmFertilizzanti),
      q_(*record()) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cblFornitore});
  setWindowState(FormSize);
  // The member pointers hold nothing usable until these assignments, so the binding and the
  // connections have to come after them.
  eDescrizione = ui->eDescrizione, eAzoto = ui->eAzoto, eFosforo = ui->eFosforo, ePotassio = ui->ePotassio;
  N_Qta = ui->N_Qta, P_Qta = ui->P_Qta, K_Qta = ui->K_Qta, eNPK = ui->eNPK, eMicro = ui->eMicro;
  eDurata = ui->eDurata, eDoseMin = ui->eDoseMin, eDoseMax = ui->eDoseMax, eDoseHL = ui->eDoseHL;
  eRame = ui->eRame, eCosto = ui->eCosto, eCostoeIva = ui->eCostoeIva, eRicarico = ui->eRicarico;
  eGiacenza = ui->eGiacenza, eNote = ui->eNote, eID = ui->eID, eAccount = ui->eAccount;
  eProduttore = ui->eProduttore, eTipo = ui->eTipo, eConAto = ui->eConAto, eBio = ui->eBio, eIva = ui->eIva;
  eUM = ui->eUM, cbProduttore = ui->cbProduttore, cbTipo = ui->cbTipo, cbUM = ui->cbUM, cbIva = ui->cbIva;
  // Adding items to an empty combo selects the first one; the index goes back to -1 so that it
  // does not look like a stored choice.
  for (auto [cb, items] : {std::pair{cbTipo, &kTipiFertilizzante}, {cbUM, &kUnitaProdotto}}) {
    cb->clear();
    cb->addItems(*items);
    cb->setCurrentIndex(-1);
  }
  cblFornitore = ui->cblFornitore, tsBio = ui->tsBio, tsConAto = ui->tsConAto;
  for (plat::DbEdit* e : {N_Qta, P_Qta, K_Qta, eCostoeIva}) e->setMinimumDecimals(2);
  btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;

  // Producer, type, unit, VAT and the two switches have a bound edit here as well as a combo or
  // switch, whose handlers write the same field.
  BindEdits(q_, {{eDescrizione, "DESCRIZIONE"}, {eAzoto, "AZOTO_PERC"}, {eFosforo, "FOSFORO_PERC"},
                 {ePotassio, "POTASSIO_PERC"}, {N_Qta, "AZOTO_QTA_UM"}, {P_Qta, "FOSFORO_QTA_UM"},
                 {K_Qta, "POTASSIO_QTA_UM"}, {eNPK, "COMPOSIZIONE_NPK"}, {eMicro, "MICRO_ELEMENTI_UNO_DESC"},
                 {eDurata, "DURATA_MESI"}, {eDoseMin, "DOSE_HA_MIN"}, {eDoseMax, "DOSE_HA_MAX"},
                 {eDoseHL, "DOSE_HL_MAX"}, {eRame, "GRAMMI_RAME_PER_100G_PRODOTTO"}, {eCosto, "COSTO"},
                 {eCostoeIva, "COSTO_CON_IVA"}, {eRicarico, "PERC_RICARICO"}, {eGiacenza, "GIACENZA_INIZIALE"},
                 {eNote, "NOTE"}, {eID, "ID"}, {eAccount, "ACCOUNT"}, {eProduttore, "PRODUTTORE"},
                 {eTipo, "TIPO_FERTILIZZANTE"}, {eConAto, "CON_ATOMIZZATORE"}, {eBio, "BIO_CONSENTITO"},
                 {eIva, "ALIVA"}, {eUM, "UM"}});
  ForceUpperCase(eDescrizione);
  accsql::Prepare(SQLFornitori, FornitoriSQL());
  cblFornitore->setListSource(&SQLFornitori);
  cblFornitore->setKeyField("ID");
  cblFornitore->setListField("DENOMINAZIONE");
  cblFornitore->setDataSource(&q_);
  cblFornitore->setDataField("FORNITORE");

  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only on a choice made by the user, so filling the list or resetting its index
  // from code writes nothing to the record.
  connect(cbProduttore, &QComboBox::activated, this, [this] { writeChoice("PRODUTTORE", cbProduttore->currentText()); });
  if (cbProduttore->lineEdit())
    connect(cbProduttore->lineEdit(), &QLineEdit::editingFinished, this, [this] {
      // editingFinished also fires when the focus merely leaves, so an unchanged producer is not
      // written again.
      if (cbProduttore->currentText().trimmed() != FieldText(q_, "PRODUTTORE"))
        writeChoice("PRODUTTORE", cbProduttore->currentText());
    });
  connect(cbTipo, &QComboBox::activated, this, [this] { writeChoice("TIPO_FERTILIZZANTE", cbTipo->currentText()); });
  connect(cbUM, &QComboBox::activated, this, [this] { writeChoice("UM", cbUM->currentText()); });
  connect(cbIva, &QComboBox::activated, this, [this] {
    // VAT is stored as a number, unlike the other combos, which go through writeChoice as text.
    // The cost with VAT is then recomputed at once.
    Guard([&] { SetField(q_, "ALIVA", cbIva->currentText().toDouble()); });
    calcolaCostoIva();
  });
  connect(tsBio, &plat::ToggleSwitch::clicked, this, &TfrmFertilizzanti::tsBioClick);
  connect(tsConAto, &plat::ToggleSwitch::clicked, this, &TfrmFertilizzanti::tsConAtoClick);
  for (plat::DbEdit* e : {eAzoto, eFosforo, ePotassio})
    connect(e, &QLineEdit::editingFinished, this, &TfrmFertilizzanti::compilaNPK);
  for (plat::DbEdit* e : {eCosto, eRicarico})
    connect(e, &QLineEdit::editingFinished, this, &TfrmFertilizzanti::calcolaCostoIva);
}

TfrmFertilizzanti::~TfrmFertilizzanti() = default;

void TfrmFertilizzanti::FormShow() {
  Guard([&] {
    if (q_.modified()) {
      auto setIfBlank = [&](const char* f, const QVariant& v) {
        if (FieldBlank(q_, f)) q_.FieldByName(f).setValue(v);
      };
      // Initial stock and composition are filled only where blank, so values already there
      // survive. The four defaults below are set without that test, but only on a new record.
      setIfBlank("GIACENZA_INIZIALE", 0);
      setIfBlank("COMPOSIZIONE_NPK", "0 - 0 - 0");
      if (q_.state() == DbQuery::dsInsert) {
        q_.FieldByName("BIO_CONSENTITO").setValue("TRUE");
        q_.FieldByName("CON_ATOMIZZATORE").setValue("TRUE");
        q_.FieldByName("PERC_RICARICO").setValue(10);
        q_.FieldByName("ALIVA").setValue(10);
      }
    }
    CustomOpenQuery(SQLFornitori);
    cbProduttore->clear();
    FillCBTipo(cbProduttore, "FERTILIZZANTI", "PRODUTTORE");
    cbProduttore->setCurrentIndex(-1);
  });
  DBEdit_TO_ALL(this);
  // Kept as the edit's own text because BeforeAccept compares it with the same edit's text later.
  // A new record has no earlier cost, hence the null text.
  costoIniziale_ = q_.state() == DbQuery::dsInsert ? QString() : eCosto->text();
}

// The text is trimmed before storing, which matches the trimmed comparison made when the
// producer's edit is left.
void TfrmFertilizzanti::writeChoice(const char* field, const QString& text) {
  Guard([&] { SetField(q_, field, TextOrNull(text.trimmed())); });
}

void TfrmFertilizzanti::tsBioClick() {
  Guard([&] { SetField(q_, "BIO_CONSENTITO", tsBio->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmFertilizzanti::tsConAtoClick() {
  Guard([&] { SetField(q_, "CON_ATOMIZZATORE", tsConAto->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmFertilizzanti::compilaNPK() {
  if (!q_.Active() || q_.IsEmpty()) return;
  Guard([&] {
    // All of the figures are recomputed whichever percentage was edited. They come from the edits'
    // texts, so the result does not depend on the record having taken the typed value yet.
    SetField(q_, "AZOTO_QTA_UM", NpkQtaUm(eAzoto->text()));
    SetField(q_, "FOSFORO_QTA_UM", NpkQtaUm(eFosforo->text()));
    SetField(q_, "POTASSIO_QTA_UM", NpkQtaUm(ePotassio->text()));
    SetField(q_, "COMPOSIZIONE_NPK", NpkComposition(eAzoto->text(), eFosforo->text(), ePotassio->text()));
  });
}

void TfrmFertilizzanti::calcolaCostoIva() {
  if (!q_.Active() || q_.IsEmpty()) return;
  // The rate selected in the combo wins; with nothing selected (index -1) the text of the bound
  // edit is used.
  const QString iva = cbIva->currentIndex() >= 0 ? cbIva->currentText() : eIva->text();
  const QString t = CostoConIva(eCosto->text(), iva);
  // An empty result clears the field instead of storing a cost of 0.
  Guard([&] { SetField(q_, "COSTO_CON_IVA", t.isEmpty() ? QVariant() : QVariant(stof(t))); });
}

// Reads the record's fields and not the controls, so the check judges the values the record holds.
QString TfrmFertilizzanti::MissingInfo() {
  FertilizzanteValues v;
  v.descrizione = FieldText(q_, "DESCRIZIONE");
  v.tipo = FieldText(q_, "TIPO_FERTILIZZANTE");
  v.conAtomizzatore = FieldText(q_, "CON_ATOMIZZATORE");
  v.npk = FieldText(q_, "COMPOSIZIONE_NPK");
  v.ricarico = FieldText(q_, "PERC_RICARICO");
  v.iva = FieldText(q_, "ALIVA");
  v.doseHaMax = FieldText(q_, "DOSE_HA_MAX");
  v.um = FieldText(q_, "UM");
  return FertilizzanteMissing(v);
}

bool TfrmFertilizzanti::BeforeAccept() {
  // A changed price of a fertiliser in use: the card is stored first, then the
  // treatments may be re-costed with the stored price.
  if (q_.state() != DbQuery::dsEdit || !CostoCambiato(costoIniziale_, eCosto->text())) return true;
  // Identifier, cost and markup are read before the commit, so the re-costing does not depend on
  // where the data set or the controls stand after it.
  const int id = q_.FieldByName("ID").asInteger();
  const double costo = stof(eCosto->text());
  const QString ricarico = eRicarico->text();
  // Leaving here when the store fails keeps treatments from being re-costed with a price that was
  // not saved.
  if (!CustomCommit(q_)) return false;
  // The stored cost becomes the new reference, so confirming the card again without another change
  // does not offer the re-costing twice.
  costoIniziale_ = eCosto->text();
  OffriRicosto(ProductKind::Ferti, id, costo, ricarico);
  return true;
}

QString TfrmFertilizzanti::CancelQuestion() const {
  return "Vuoi DAVVERO ANNULLARE le modifiche effettuate al FERTILIZZANTE?";
}
