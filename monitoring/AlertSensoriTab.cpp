/*
 * Shows the sensor rules in a grid and edits the current one through a side panel. Moving to
 * another row fills the panel by loadImgSensori(); a change in the panel goes through set(), which
 * puts the row in edit state and writes the field. conferma() posts and reloads, annulla() drops
 * the change, and both refill the panel. nonModificare is raised while the panel is being filled,
 * so that the check boxes and radio buttons do not write back what was just read.
 */
#include "AlertSensoriTab.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QPixmap>

#include "AccountSql.h"
#include "Contrast.h"
#include "AlertTypeRules.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "SensorRows.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_AlertSensoriTab.h"

using plat::DbNavigator;
using plat::DbQuery;

namespace {
QPixmap Picture(const QString& folder, const QString& name) {
  return QPixmap(ProgramFolder() + "/ProgramImages/" + folder + "/" + name);
}
}  // namespace

AlertSensoriTab::AlertSensoriTab(QWidget* parent)
    : QWidget(parent), ui(new Ui::AlertSensoriTab), q_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  q_.setSQL(sensorrows::RulesSQL());
  q_.setUpdateTable("SENSORI");
  q_.setOwnerWrites(true);
  // Builds the row to store from the columns of RuleColumns() as they stand in q_, and hands it to
  // WriteRule with the values editedrows::Read gives for SENSORI. An editable column missing from
  // RuleColumns() would not be copied into the rule here.
  q_.setOwnerWriter([this] {
    sensorrows::SensorRow rule;
    rule.id = q_.FieldByName("ID").asInteger();
    QVariantMap shown;
    for (const QString& c : sensorrows::RuleColumns()) shown.insert(c, q_.FieldByName(c).value());
    sensorrows::Assign(rule, shown);
    const QVariantMap read = editedrows::Read(q_, "SENSORI");
    sensorrows::WriteRule(rule, &read);
  });
  ui->dbgSensori->setDataSource(&q_);
  ui->dbgSensori->setColumns({"NOME", "UM", "MIN_VALUE_ALERT", "MAX_VALUE_ALERT", "ATTUALE_O_AVG", "SEND_CALL",
                              "DA_GG_MESE", "A_GG_MESE", "N_AVVISI_GG_ALERT", "ATTIVO"},
                             {"Sensore", "UM", "Minore di", "Maggiore di", "Valore di Rif.", "Chiamata Tel.", "Da Data",
                              "A Data", "N. Max Avvisi al GG", "Attivo"});
  ui->dbgSensori->setOnDrawColumnCell([](plat::GridCell& cell) {
    const QString f = cell.column.fieldName();
    const QColor lime(0, 255, 0);
    if (f == "ATTUALE_O_AVG") cell.fontColor = cell.text() == "CORRENTE" ? lime : QColor(0, 255, 255);
    if (f == "SEND_CALL" || f == "ATTIVO") cell.fontColor = cell.value(f).toString() == "TRUE" ? lime : QColor(Qt::red);
    cell.DefaultDrawColumnCell();
  });
  // The columns share the grid's width, so that none is reached by scrolling sideways.
  connect(&q_, &DbQuery::dataReset, this, &AlertSensoriTab::shareColumns);
  // The viewport is watched, not the grid, because its width is the room the columns share.
  ui->dbgSensori->viewport()->installEventFilter(this);
  ui->dbNavSensori->setDataSource(&q_);
  ui->dbNavSensori->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                       DbNavigator::nbLast, DbNavigator::nbEdit, DbNavigator::nbPost,
                                       DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The rules are written by their owner: the navigator's post, and its
  // refresh of an edited rule, go through conferma().
  ui->dbNavSensori->setBeforeAction([this](DbNavigator::Btn b) {
    // conferma() does the whole job, so false stops the navigator from acting as well. A refresh
    // with nothing being edited is left to the navigator.
    if (b == DbNavigator::nbPost || (b == DbNavigator::nbRefresh && editing())) {
      conferma();
      return false;
    }
    return true;
  });
  // While a row is being edited the panel is left alone, otherwise a reload could replace what the
  // user is entering.
  connect(&q_, &DbQuery::currentChanged, this, [this] {
    if (!editing()) loadImgSensori();
  });
  reg::BindEdits(q_, {{ui->eNomeSens, "NOME"},
                      {ui->eUMSens, "UM"},
                      {ui->eMinore, "MIN_VALUE_ALERT"},
                      {ui->eMaggiore, "MAX_VALUE_ALERT"},
                      {ui->eNAvvisi, "N_AVVISI_GG_ALERT"}});
  for (plat::DatePicker* d : {ui->dtpDaDataSens, ui->dtpADataSens}) d->setDisplayFormat("dd/MM/yyyy");
  // Switching between the two buttons toggles both, so both handlers run. They agree: choosing the
  // average calls this one with false and the next with true, and each writes item 1, MEDIA GG.
  connect(ui->rbCorrente, &QRadioButton::toggled, this, [this](bool on) {
    if (!nonModificare) set("ATTUALE_O_AVG", alerts::kValoriSensore.value(on ? 0 : 1));
  });
  connect(ui->rbMedia, &QRadioButton::toggled, this, [this](bool on) {
    if (!nonModificare) set("ATTUALE_O_AVG", alerts::kValoriSensore.value(on ? 1 : 0));
  });
  connect(ui->cbChiamataSens, &QCheckBox::toggled, this, [this](bool on) {
    if (!nonModificare) set("SEND_CALL", on ? "TRUE" : "FALSE");
  });
  connect(ui->tsAttivo, &QAbstractButton::toggled, this, [this](bool on) {
    if (nonModificare) return;
    set("ATTIVO", on ? "TRUE" : "FALSE");
    showAttivo(on);
  });
  // Written when the calendar closes, so the setDate() calls of loadImgSensori() need no
  // nonModificare test here. Only day and month are stored; the year shown is not kept.
  connect(ui->dtpDaDataSens, &plat::DatePicker::closeUp, this,
          [this] { set("DA_GG_MESE", alerts::GgMese(ui->dtpDaDataSens->date())); });
  connect(ui->dtpADataSens, &plat::DatePicker::closeUp, this,
          [this] { set("A_GG_MESE", alerts::GgMese(ui->dtpADataSens->date())); });
  const std::pair<plat::DbEdit*, plat::SpinButton*> spins[] = {{ui->eMinore, ui->SpinMinore},
                                                               {ui->eMaggiore, ui->SpinMaggiore}};
  // The lambdas copy the edit pointer, since the array and the loop variables are gone when a
  // button is clicked.
  for (auto [edit, spin] : spins) {
    connect(spin, &plat::SpinButton::upClick, this, [this, edit] { RecordEditor::Guard([&] { SpinB_UP(edit, q_, 1); }); });
    connect(spin, &plat::SpinButton::downClick, this, [this, edit] { RecordEditor::Guard([&] { SpinB_DOWN(edit, q_, 1); }); });
  }
  // A blank field counts as 0. The closed or empty list is tested first because the current value
  // is read before set() makes its own check.
  auto notices = [this](bool up) {
    if (!q_.Active() || q_.IsEmpty()) return;
    set("N_AVVISI_GG_ALERT", alerts::StepNotices(reg::FieldNumber(q_, "N_AVVISI_GG_ALERT").value_or(0), up));
  };
  connect(ui->SpinNAvvisi, &plat::SpinButton::upClick, this, [notices] { notices(true); });
  connect(ui->SpinNAvvisi, &plat::SpinButton::downClick, this, [notices] { notices(false); });
  connect(ui->btConfermaSens, &QPushButton::clicked, this, &AlertSensoriTab::conferma);
  connect(ui->btAnnullaSens, &QPushButton::clicked, this, &AlertSensoriTab::annulla);
  // Opened after all the connections are made, so that signals raised by the opening find their
  // handlers.
  RecordEditor::Guard([&] { accsql::Reopen(q_); });
}

AlertSensoriTab::~AlertSensoriTab() = default;

bool AlertSensoriTab::eventFilter(QObject* o, QEvent* e) {
  // The event is only observed: it still goes on to the base class and the grid.
  if (o == ui->dbgSensori->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) shareColumns();
  return QWidget::eventFilter(o, e);
}

void AlertSensoriTab::shareColumns() {
  plat::DbGrid* g = ui->dbgSensori;
  QHeaderView* h = g->horizontalHeader();
  // The three vectors run in parallel and hold visible columns only. columns keeps the real index
  // of each, needed to put the computed widths back in the right place.
  std::vector<int> columns, least, want;
  for (int c = 0; c < h->count(); ++c) {
    if (g->isColumnHidden(c)) continue;
    columns.push_back(c);
    least.push_back(h->sectionSizeHint(c));
    // The cast is needed to call it from here: QTableView redeclares sizeHintForColumn as
    // protected, while in QAbstractItemView it is public.
    want.push_back(static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c));
  }
  const std::vector<int> widths = alerts::ShareColumnWidths(least, want, g->viewport()->width());
  for (size_t i = 0; i < columns.size(); ++i) g->setColumnWidth(columns[i], widths[i]);
}

bool AlertSensoriTab::editing() const { return q_.state() == DbQuery::dsEdit || q_.state() == DbQuery::dsInsert; }

bool AlertSensoriTab::startEditing() {
  // With no row there is nothing to edit; false tells set() to write nothing.
  if (!q_.Active() || q_.IsEmpty()) return false;
  // A row already in edit or insert state keeps that state and its earlier changes.
  if (!editing()) q_.Edit();
  return true;
}

// The panel's toggles, dates and notice buttons all write through here, so a first change opens
// the edit by itself. The repaint makes the grid show the new value before it is stored.
void AlertSensoriTab::set(const char* field, const QVariant& v) {
  RecordEditor::Guard([&] {
    if (startEditing()) reg::SetField(q_, field, v);
  });
  ui->dbgSensori->viewport()->update();
}

void AlertSensoriTab::showAttivo(bool on) {
  ui->imgAttivo->setPixmap(Picture("IconeProgramma", on ? "Ok.png" : "Ko.png"));
  // Green or red as light as the tab's panel (lighter than the window on a dark style) needs.
  const QPalette& pal = ui->lbAttivo->palette();
  const QColor behind = pal.color(pal.color(QPalette::Window).lightness() < 128 ? QPalette::Light : QPalette::Window);
  ui->lbAttivo->setStyleSheet("color: " + plat::LegibleOn(on ? QColor(0, 255, 0) : QColor(255, 0, 0), behind, 4.5).name());
}

void AlertSensoriTab::loadImgSensori() {
  // With no current rule the panel keeps what it last showed.
  if (!q_.Active() || q_.IsEmpty()) return;
  ui->imgSensore->setPixmap(Picture("Hardware", alerts::SensorPicture(q_.FieldByName("ID").asInteger())));
  // The setters below emit toggled like a click does. Without this flag, merely moving to a row
  // would put it in edit state and write to it.
  nonModificare = true;
  const int year = QDate::currentDate().year();
  // The column holds only dd/MM, so the current year is added to make a date the picker can show.
  ui->dtpDaDataSens->setDate(alerts::GgMeseDate(q_.FieldByName("DA_GG_MESE").asString(), year));
  ui->dtpADataSens->setDate(alerts::GgMeseDate(q_.FieldByName("A_GG_MESE").asString(), year));
  const bool corrente = q_.FieldByName("ATTUALE_O_AVG").asString() == "CORRENTE";
  ui->rbCorrente->setChecked(corrente);
  // Any value other than CORRENTE, an empty one included, shows as the average.
  ui->rbMedia->setChecked(!corrente);
  ui->cbChiamataSens->setChecked(q_.FieldByName("SEND_CALL").asString() == "TRUE");
  const bool attivo = q_.FieldByName("ATTIVO").asString() == "TRUE";
  ui->tsAttivo->setOn(attivo);
  showAttivo(attivo);
  nonModificare = false;
}

void AlertSensoriTab::conferma() {
  if (!editing()) return;
  RecordEditor::Guard([&] {
    // Kept before the reload, which may leave another row current; Locate() then returns to the
    // rule just stored. If Post() throws, neither Refresh() nor Locate() runs.
    const int id = q_.FieldByName("ID").asInteger();
    q_.Post();
    q_.Refresh();
    q_.Locate("ID", id);
  });
  loadImgSensori();
  ui->dbgSensori->viewport()->update();
}

void AlertSensoriTab::annulla() {
  // Cancelling comes first, so that the panel is refilled from the values before the edit.
  if (editing()) q_.Cancel();
  loadImgSensori();
  ui->dbgSensori->viewport()->update();
}
