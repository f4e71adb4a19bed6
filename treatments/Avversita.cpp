/*
 * Edits one adversity through fields bound to the record that RecordEditor holds, and lists beside
 * it the adversities already stored for the same crop type. When the form appears the combo is set
 * from the record; when the user picks a crop type, the choice is written back to the record. Both
 * paths end by reopening the side list for that crop type.
 */
#include "Avversita.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "ProductCards.h"
#include "RegistryEdit.h"
#include "VCLFill.h"
#include "ui_Avversita.h"

using plat::DbQuery;
using namespace reg;

TfrmAvversita::TfrmAvversita(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLAvversitaANA")),
      SQLGiaInserite(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmAvversita),
      q_(*record()) {
  ui->setupUi(this);
  eAvversita = ui->eAvversita, eAccountColtura = ui->eAccountColtura, eTipoColtura = ui->eTipoColtura;
  cbTipoColtura = ui->cbTipoColtura, dbgGiaInserite = ui->dbgGiaInserite;
  btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;
  BindEdits(q_, {{eAvversita, "NOME"}, {eAccountColtura, "ACCOUNT"}, {eTipoColtura, "TIPO_COLTURA"}});
  ForceUpperCase(eAvversita);
  SQLGiaInserite.setSQL(AvversitaGiaInseriteSQL());
  dbgGiaInserite->setDataSource(&SQLGiaInserite);
  dbgGiaInserite->setColumns({"NOME", "NOME_COLTURA"}, {"Descrizione", "Tipo Coltura"});
  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmAvversita::cbTipoColturaSelect);
}

// Defined here because unique_ptr needs the complete Ui type, which the header only declares.
TfrmAvversita::~TfrmAvversita() = default;

void TfrmAvversita::FormShow() {
  Guard([&] {
    FillCB3Fields(cbTipoColtura, "TIPO_COLTURA", "ID", "NOME", {}, {}, {});
    SelectItemById(cbTipoColtura, q_.Active() && !q_.IsEmpty() ? q_.FieldByName("TIPO_COLTURA").asInteger() : 0);
  });
  // With nothing selected the index is -1 and 0 is passed, which leaves the list closed.
  apriGiaInserite(cbTipoColtura->currentIndex() >= 0 ? ItemId(cbTipoColtura->currentText()) : 0);
}

void TfrmAvversita::apriGiaInserite(int tipoColtura) {
  Guard([&] {
    SQLGiaInserite.Close();
    // The list is closed before this test, so clearing the crop type does not leave the previous
    // one's rows in the grid.
    if (tipoColtura <= 0) return;
    SQLGiaInserite.ParamByName("TIPOCOLTURAID").setAsInteger(tipoColtura);
    accsql::Reopen(SQLGiaInserite);
  });
}

void TfrmAvversita::cbTipoColturaSelect(int index) {
  const int id = index >= 0 ? ItemId(cbTipoColtura->itemText(index)) : 0;
  // No choice goes into the field as an invalid QVariant, not as the number 0.
  Guard([&] { SetField(q_, "TIPO_COLTURA", id > 0 ? QVariant(id) : QVariant()); });
  apriGiaInserite(id);
}

QString TfrmAvversita::MissingInfo() {
  return AvversitaMissing(FieldText(q_, "ACCOUNT"), FieldText(q_, "TIPO_COLTURA"), FieldText(q_, "NOME"));
}

QString TfrmAvversita::CancelQuestion() const { return "Vuoi DAVVERO ANNULLARE  le modifiche?"; }
