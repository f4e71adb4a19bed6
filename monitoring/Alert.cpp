/*
 * Edits one alert entered by hand, using the current row of SQLAlert as a scratch area. FormShow
 * fills the controls and keeps a snapshot of an existing alert in read_; the handlers then put the
 * user's choices into the row's fields. On confirming, BeforeAccept passes those values to
 * alertrows for the actual write and cancels the data set's own pending edit. Cancelling simply
 * drops that edit.
 */
#include "Alert.h"

#include <QDateTime>
#include <QEvent>

#include "AccountSql.h"
#include "AlertData.h"
#include "AlertRows.h"
#include "AlertRules.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "RegistryEdit.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "ui_Alert.h"

using plat::DbQuery;

TfrmAlert::TfrmAlert(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLAlert")), ui(std::make_unique<Ui::frmAlert>()), q_(*record()) {
  ui->setupUi(this);
  setObjectName("frmAlert");
  eDescrizione = ui->eDescrizione, cbAzienda = ui->cbAzienda, mNote = ui->mNote, cbTipoAlert = ui->cbTipoAlert;
  dtpDataScadenza = ui->dtpDataScadenza, lbDataScadenza = ui->lbDataScadenza, lbGG = ui->lbGG;
  tsAttivo = ui->tsAttivo, btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;

  // This query belongs to the window, so it gets its connection here, before its SQL is prepared;
  // FormShow opens it.
  SQLAziende.setConnection(&MDBData->FDConnection, nullptr);
  accsql::Prepare(SQLAziende, AlertAziendeSQL());
  eDescrizione->setDataSource(&q_);
  eDescrizione->setDataField("DESCRIZIONE");
  mNote->setDataSource(&q_);
  mNote->setDataField("NOTE");
  cbAzienda->setListSource(&SQLAziende);
  cbAzienda->setListField("NOME");
  cbAzienda->setDataSource(&q_);
  cbAzienda->setDataField("AZIENDA");
  // The switch only shows the state: suspending is the list's business.
  tsAttivo->setEnabled(false);
  // QLabel has no double-click signal, so eventFilter picks the event up.
  lbDataScadenza->installEventFilter(this);

  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbTipoAlert, &QComboBox::activated, this, &TfrmAlert::cbTipoAlertSelect);
  connect(dtpDataScadenza, &plat::DatePicker::clicked, this, &TfrmAlert::dtpDataScadenzaClick);
  connect(dtpDataScadenza, &plat::DatePicker::closeUp, this, &TfrmAlert::dtpDataScadenzaCloseUp);
}

TfrmAlert::~TfrmAlert() = default;

void TfrmAlert::FormShow() {
  CustomOpenQuery(SQLAziende);
  const IdComboItems types{.code = true, .blank = false};
  FillIdCombo(cbTipoAlert, AlertTipiManualiSQL(), {}, types);
  const bool editing = q_.state() == DbQuery::dsEdit;
  // Taken before the defaults below are written, so it holds the alert as it was found. For a new
  // alert read_ stays empty.
  if (q_.state() != DbQuery::dsInsert && !q_.IsEmpty()) read_ = editedrows::Shown(q_, "ALERT");
  // Defaults go only into a record that already has pending changes, and only into blank fields;
  // merely opening an unchanged alert does not modify it.
  if (q_.modified()) {
    auto setIfBlank = [&](const char* f, const QVariant& v) {
      if (reg::FieldBlank(q_, f)) q_.FieldByName(f).setValue(v);
    };
    setIfBlank("ATTIVO", "TRUE");
    setIfBlank("FROM_TABLE", "ALERT");
    setIfBlank("DATA_INSERIMENTO", QDateTime::currentDateTime());
    setIfBlank("FROM_ID", 999);
  }
  // The due date is fixed while an existing alert is in edit state; lbDataScadenzaDblClick relies
  // on this same enabled state.
  dtpDataScadenza->setEnabled(!editing);
  if (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert) {
    const plat::DbField tipo = q_.FieldByName("ID_TIPO_ALERT");
    if (!tipo.isNull()) reg::SelectItemById(cbTipoAlert, tipo.asInteger());
    dtpDataScadenza->setDate(q_.FieldByName("DATA_SCADENZA").asDate());
    tsAttivo->setOn(q_.FieldByName("ATTIVO").asString() == "TRUE");
  }
  DBEdit_TO_ALL(this);
  showGG();
}

// Days from today to the due date: "10 gg" for ten days ahead, "-3 gg" for three days past, plain
// "gg" without a valid date.
void TfrmAlert::showGG() {
  const QDate d = dtpDataScadenza->date();
  lbGG->setText(d.isValid() ? QString::number(QDate::currentDate().daysTo(d)) + " gg" : QString("gg"));
}

// The item text carries both ID and name, and both are stored so that the row's type name stays in
// step with its ID.
void TfrmAlert::cbTipoAlertSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  Guard([&] {
    const QString item = cbTipoAlert->itemText(index);
    q_.FieldByName("ID_TIPO_ALERT").setValue(reg::ItemId(item));
    q_.FieldByName("TIPO_ALERT").setValue(reg::ItemName(item));
  });
}

// Prepares a blank picker but writes no date; DATA_SCADENZA gets its value in
// dtpDataScadenzaCloseUp.
void TfrmAlert::dtpDataScadenzaClick() {
  if (!StartEditing()) return;
  if (dtpDataScadenza->isBlank()) DTPFormatData(dtpDataScadenza);
}

void TfrmAlert::dtpDataScadenzaCloseUp() {
  if (!StartEditing()) return;
  Guard([&] { q_.FieldByName("DATA_SCADENZA").setValue(dtpDataScadenza->date()); });
  showGG();
}

// Removes the due date. Field and picker are cleared separately, because the picker is not bound
// to the data set.
void TfrmAlert::lbDataScadenzaDblClick() {
  if (!dtpDataScadenza->isEnabled() || !StartEditing()) return;
  Guard([&] { q_.FieldByName("DATA_SCADENZA").clear(); });
  dtpDataScadenza->clear();
  showGG();
}

bool TfrmAlert::eventFilter(QObject* o, QEvent* e) {
  if (o == lbDataScadenza && e->type() == QEvent::MouseButtonDblClick) {
    lbDataScadenzaDblClick();
    // Returning true ends the handling of the double click here; other events go on to the base
    // class.
    return true;
  }
  return RecordEditor::eventFilter(o, e);
}

QString TfrmAlert::MissingInfo() {
  alerts::AlertRecord r;
  r.descrizione = reg::FieldText(q_, "DESCRIZIONE");
  r.account = q_.FieldByName("ACCOUNT").value();
  r.azienda = q_.FieldByName("AZIENDA").value();
  r.tipo = q_.FieldByName("ID_TIPO_ALERT").value();
  r.scadenza = q_.FieldByName("DATA_SCADENZA").asDate();
  return alerts::AlertMissing(r);
}

bool TfrmAlert::BeforeAccept() {
  // The list's data set only holds what was typed: the alert is written by its owner.
  const bool nuovo = q_.state() == DbQuery::dsInsert;
  // An existing alert starts from the row as stored now, and the shown values are laid over it, so
  // columns outside the data set keep their current content. If the row has been deleted
  // meanwhile, the exception stops the save.
  alertrows::AlertRow r;
  if (!nuovo) {
    const std::optional<alertrows::AlertRow> stored = alertrows::Read(q_.FieldByName("ID").asInteger());
    if (!stored) throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
    r = *stored;
  }
  alertrows::Assign(r, editedrows::Shown(q_, "ALERT"));
  // For an existing alert Write also receives the values the user started from; a new one has
  // none, hence the null pointer.
  alertrows::Write(r, nuovo ? nullptr : &read_);
  // Only after Write has returned: if it throws, the typed values are still in the data set.
  q_.Cancel();
  return true;
}

bool TfrmAlert::CancelQuery() {
  // Annulla drops the changes without asking.
  if (q_.modified()) q_.Cancel();
  return true;
}
