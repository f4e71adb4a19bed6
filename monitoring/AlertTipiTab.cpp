/*
 * Edits the alert types in a grid, a navigator and a panel that work on one query, SQLTipoAlert,
 * owned by MDBData and used elsewhere too. Every change of row or reload runs setModificabileTA(),
 * which fills the panel and locks what a system type may not change. User changes start an edit
 * and write the field; conferma() checks and commits, annulla() cancels. nonModificare keeps the
 * check boxes from writing while the panel is filled. Because the query outlives the tab, its
 * state on opening and closing matters.
 */
#include "AlertTipiTab.h"

#include <QHeaderView>
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>

#include "AlertData.h"
#include "AlertTypes.h"
#include "AlertTypeRules.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "TipoAlertRows.h"
#include "VCLEdit.h"
#include "FirstShown.h"
#include "ui_AlertTipiTab.h"

using plat::DbNavigator;
using plat::DbQuery;

AlertTipiTab::AlertTipiTab(QWidget* parent)
    : QWidget(parent), ui(new Ui::AlertTipiTab), q_(MDBData->Q("SQLTipoAlert")) {
  ui->setupUi(this);
  tipoalertrows::Own(q_);
  ui->dbgTipoAlert->setDataSource(&q_);
  ui->dbgTipoAlert->setColumns({"NOME", "GG_PRIMA", "SEND_MAIL1", "SEND_MSG1", "GG_ULTIMO_ALERT", "SEND_MAIL2",
                                "SEND_MSG2", "SEND_CALL", "TABELLA"},
                               {"Descrizione", "1° Avviso GG", "1° Mail", "1° Msg", "2° Avviso GG", "2° Mail",
                                "2° Msg", "Chiamata", "Tabella di Riferimento"});
  ui->dbgTipoAlert->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.column.fieldName() == "GG_PRIMA") cell.fontColor = QColor(0, 255, 0);
    if (cell.column.fieldName() == "GG_ULTIMO_ALERT") cell.fontColor = Qt::red;
    cell.DefaultDrawColumnCell();
  });
  // Names are the longest texts of the list: their column shows each whole,
  // however narrow the tab; the flags after them scroll if they must.
  auto fitNames = [this] {
    plat::DbGrid* g = ui->dbgTipoAlert;
    // The index is looked up by field name and is negative when the grid has no such column, hence
    // the test before setting a width.
    const int c = g->columnByField("NOME").index();
    if (c >= 0)
      g->setColumnWidthOf(c, std::max(static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c),
                                      g->horizontalHeader()->sectionSizeHint(c)));
  };
  connect(&q_, &DbQuery::dataReset, this, fitNames);
  plat::WhenFirstShown(ui->dbgTipoAlert, fitNames);
  ui->dbNavTipoAlert->setDataSource(&q_);
  ui->dbNavTipoAlert->setBeforeAction([this](DbNavigator::Btn b) {
    // Only the deletion of an existing row is handled here; true lets any other action go ahead.
    // From here on every path returns false, so the navigator never deletes by itself.
    if (b != DbNavigator::nbDelete || !q_.Active() || q_.IsEmpty()) return true;
    if (!alerts::CanDeleteType(q_.FieldByName("ID").asInteger())) {
      plat::ShowMessage("ID non cancellabile");
      return false;
    }
    // The types are their owner's to delete, once the navigator's question is answered yes.
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // Noted before Cancel(), which ends the insert state. A row still being inserted has no stored
    // record, so dropping it is the whole deletion.
    const bool nuovo = q_.state() == DbQuery::dsInsert;
    // Unsaved changes are dropped before the removal, which then works on the values as they were
    // read.
    if (q_.modified()) q_.Cancel();
    if (nuovo) return false;
    // Refused or not, the list shows the type as it is now: deleted again, it compares with that.
    RecordEditor::Guard([&] { tipoalertrows::RemoveCurrent(q_); });
    RecordEditor::Guard([&] { q_.Refresh(); });
    return false;
  });
  connect(ui->dbNavTipoAlert, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    RecordEditor::Guard([&] {
      switch (b) {
        case DbNavigator::nbInsert: {
          // Cleared here because setModificabileTA() leaves the list as it is when TABELLA is
          // empty, and a new type would show the table of the previous one.
          ui->cbTabellaTA->setCurrentIndex(-1);
          // The id must be set before setModificabileTA(), which decides by it whether the name is
          // enabled; a disabled field would not take the focus.
          reg::SetField(q_, "ID", NuovoIdTipoAlert());
          setModificabileTA();
          ui->eNomeTA->setFocus();
          break;
        }
        case DbNavigator::nbEdit:
          setModificabileTA();
          if (ui->eNomeTA->isEnabled()) ui->eNomeTA->setFocus();
          break;
        case DbNavigator::nbPost:
          CustomCommit(q_);
          break;
        default:
          break;
      }
    });
  });
  reg::BindEdits(q_, {{ui->eNomeTA, "NOME"}, {ui->eGGPrima, "GG_PRIMA"}, {ui->eGGUltimo, "GG_ULTIMO_ALERT"}});
  // SEND_MAIL2 and SEND_MSG2 have two boxes each, one of them for the sensor options. Both write
  // the same column, so setModificabileTA() must set both.
  const std::pair<QCheckBox*, const char*> boxes[] = {
      {ui->cbMail1, "SEND_MAIL1"},    {ui->cbMsg1, "SEND_MSG1"},      {ui->cbMail2, "SEND_MAIL2"},
      {ui->cbMsg2, "SEND_MSG2"},      {ui->cbChiamata, "SEND_CALL"},  {ui->cbMailSens, "SEND_MAIL2"},
      {ui->cbMsgSens, "SEND_MSG2"}};
  for (auto [box, field] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, box, field] { modificaCheckTipoAlert(box, field); });
  // activated comes only from the user's choice, not from setCurrentIndex(), so showing a type
  // does not write its table back.
  connect(ui->cbTabellaTA, &QComboBox::activated, this, [this] {
    RecordEditor::Guard([&] {
      startEditing();
      reg::SetField(q_, "TABELLA", ui->cbTabellaTA->currentText());
    });
  });
  connect(ui->cbRiferimento, &QComboBox::activated, this, &AlertTipiTab::filtra);
  connect(ui->SpinGGPrima, &plat::SpinButton::upClick, this, [this] { RecordEditor::Guard([&] { SpinB_UP(ui->eGGPrima, q_, 10); }); });
  connect(ui->SpinGGPrima, &plat::SpinButton::downClick, this, [this] { RecordEditor::Guard([&] { SpinB_DOWN(ui->eGGPrima, q_, 10); }); });
  connect(ui->SpinGGUltimo, &plat::SpinButton::upClick, this, [this] { RecordEditor::Guard([&] { SpinB_UP(ui->eGGUltimo, q_, 1); }); });
  connect(ui->SpinGGUltimo, &plat::SpinButton::downClick, this, [this] { RecordEditor::Guard([&] { SpinB_DOWN(ui->eGGUltimo, q_, 1); }); });
  connect(ui->btConfermaTA, &QPushButton::clicked, this, &AlertTipiTab::conferma);
  connect(ui->btAnnullaTA, &QPushButton::clicked, this, &AlertTipiTab::annulla);
  // The panel always shows the current type.
  connect(&q_, &DbQuery::currentChanged, this, &AlertTipiTab::setModificabileTA);
  connect(&q_, &DbQuery::dataReset, this, &AlertTipiTab::setModificabileTA);
  RecordEditor::Guard([&] {
    // The shared query may already be open; it is then used as it stands, with its current row.
    if (!q_.Active()) CustomOpenQuery(q_);
  });
  // An already open query gives no signal at this point, so the panel is filled by hand.
  setModificabileTA();
}

AlertTipiTab::~AlertTipiTab() {
  // The list is shared: a change left unsaved (refused, or never confirmed)
  // goes with the window instead of reaching its next opening.
  if (editing()) q_.Cancel();
}

bool AlertTipiTab::editing() const {
  return q_.state() == DbQuery::dsEdit || q_.state() == DbQuery::dsInsert;
}

void AlertTipiTab::startEditing() {
  // Does nothing on a closed or empty list, and leaves a row being edited or inserted in its
  // state.
  if (q_.Active() && !editing() && !q_.IsEmpty()) q_.Edit();
}

void AlertTipiTab::setModificabileTA() {
  const bool rows = q_.Active() && !q_.IsEmpty();
  // With no row the id is 0 and the panel is shown with every box unticked.
  const int id = rows ? q_.FieldByName("ID").asInteger() : 0;
  const bool system = alerts::IsSystemType(id);
  ui->lbSoloGG->setVisible(system);
  ui->cbTabellaTA->setEnabled(!system);
  ui->eNomeTA->setEnabled(!system);
  const QString tabella = rows ? q_.FieldByName("TABELLA").asString() : QString();
  for (int i = 0; i < ui->cbTabellaTA->count(); ++i)
    if (!tabella.isEmpty() && ui->cbTabellaTA->itemText(i).contains(tabella)) {
      ui->cbTabellaTA->setCurrentIndex(i);
      break;
    }
  // Raised around the setChecked() calls, whose toggled signals would otherwise reach
  // modificaCheckTipoAlert() and start an edit on a row that was only displayed.
  nonModificare = true;
  // Only the text TRUE ticks a box, so the null stored for an unticked option reads back as
  // unticked.
  auto isTrue = [&](const char* f) { return rows && q_.FieldByName(f).asString() == "TRUE"; };
  ui->cbMail1->setChecked(isTrue("SEND_MAIL1"));
  ui->cbMsg1->setChecked(isTrue("SEND_MSG1"));
  ui->cbMail2->setChecked(isTrue("SEND_MAIL2"));
  ui->cbMailSens->setChecked(isTrue("SEND_MAIL2"));
  ui->cbMsg2->setChecked(isTrue("SEND_MSG2"));
  ui->cbMsgSens->setChecked(isTrue("SEND_MSG2"));
  ui->cbChiamata->setChecked(isTrue("SEND_CALL"));
  // The two groups exclude each other: the sensor type shows its own options, any other id, 0
  // included, the ordinary notices.
  ui->gbAvvisiTA->setVisible(id != alerttypes::kSensori);
  ui->gbSensoreTA->setVisible(id == alerttypes::kSensori);
  nonModificare = false;
}

void AlertTipiTab::modificaCheckTipoAlert(QCheckBox* box, const char* field) {
  if (nonModificare) return;
  RecordEditor::Guard([&] {
    startEditing();
    // Unticked is stored as null, not as FALSE as the sensor rules do.
    reg::SetField(q_, field, box->isChecked() ? QVariant("TRUE") : QVariant());
  });
}

void AlertTipiTab::conferma() {
  if (!editing()) return;
  // Runs before the check for missing data, so that a text its field cannot accept is dealt with
  // first.
  if (reg::RejectInvalidEdits(this)) return;
  // The has... arguments are the negation of FieldBlank: true means the field is filled. An empty
  // answer means nothing is missing and the commit may go ahead.
  const QString missing = alerts::TipoAlertMissing(reg::FieldText(q_, "NOME"), !reg::FieldBlank(q_, "ID"),
                                                   reg::FieldText(q_, "TABELLA"), !reg::FieldBlank(q_, "GG_PRIMA"));
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return;
  }
  RecordEditor::Guard([&] { CustomCommit(q_); });
  ui->dbgTipoAlert->viewport()->update();
}

void AlertTipiTab::annulla() {
  if (editing()) q_.Cancel();
  setModificabileTA();
  ui->dbgTipoAlert->viewport()->update();
}

void AlertTipiTab::filtra() {
  const QString t = ui->cbRiferimento->currentText();
  RecordEditor::Guard([&] {
    // The old filter is switched off first. With an empty choice the work ends there and the whole
    // list shows; otherwise the new text is set before filtering is turned on again.
    q_.setFiltered(false);
    if (t.isEmpty()) return;
    q_.setFilter("TABELLA = " + FilterQuote(t));
    q_.setFiltered(true);
  });
}
