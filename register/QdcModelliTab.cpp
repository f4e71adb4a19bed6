/*
 * Edits the treatment models, each with a name, crop, places, surface and two flags, directly on
 * the SQLTipoTratta query of MDBData. visualizzaModelli copies the current row into the controls.
 * The handlers work the other way: they put the row in edit and write its fields, and those for
 * places and crop also post it if modelloValido agrees. fillingModel_ is raised around these posts
 * so that the query's row signal does not refill the controls halfway. CaricaModelliNeiCB sends
 * the model names to the owner.
 */
#include "QdcModelliTab.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Guard.h"
#include "IdLists.h"
#include "LandLists.h"
#include "Messages.h"
#include "ModelliRows.h"
#include "QdcModelli.h"
#include "QdcRules.h"
#include "QdcTrattProg.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcModelliTab.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

namespace {
// Heads the list sent by modelliCaricati, ahead of the names read from the table.
const char* const kTuttiTP = "TUTTI TR PROGR.";
}  // namespace

QdcModelliTab::QdcModelliTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcModelliTab>()) {
  ui->setupUi(this);
  connect(ui->imgAlert, &plat::ImageBox::clicked, this, &QdcModelliTab::avvisoCliccato);
  ui->eNomeModelli->installEventFilter(this);
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  ui->dbgModelli->setDataSource(&q);
  ui->dbgModelli->setColumns({"NOME", "NOME_COLTURA", "CONV", "BIO", "SQNPI", "SUPERFICIE"},
                             {"Descrizione", "Coltura", "CONV.", "BIO", "SQNPI", "Superficie"});
  ui->dbgModelli->setDisplayFormat("SUPERFICIE", "###,###,###");
  // The grid's own sorting is off because the title click below orders the query itself.
  ui->dbgModelli->setSortOnTitleClick(false);
  connect(ui->dbgModelli, &DbGrid::titleClick, this, [&q](plat::DbGridColumn c) {
    if (q.Active()) OrderColumn(q, c);
  });
  ui->dbgModelli->setOnDrawColumnCell([](plat::GridCell& cell) {
    const QString t = cell.column.title();
    auto flag = [&cell](const char* f) { return cell.hasField(f) ? cell.value(f).toString() : QString(); };
    int icon = -1;
    if (t == "BIO" && flag("BIO") == "TRUE") icon = 2;
    if (t == "SQNPI" && flag("SQNPI") == "TRUE") icon = 8;
    // This picture depends on the other two flags: it appears when both are empty. The three tests
    // name different titles, so a cell gets one icon at most.
    if (t == "CONV." && flag("BIO").isEmpty() && flag("SQNPI").isEmpty()) icon = 3;
    if (icon >= 0) {
      cell.icon = GridIcon(icon);
      cell.iconIndex = icon;
      // The picture says it: square in the middle of the cell, not drawn over the flag's "TRUE".
      const QRect r = cell.rect();
      const int side = std::min(r.width(), r.height());
      // A cell 60 wide and 20 high starting at x 0 has its centre at 29, so the 20 pixel square
      // starts at 19.
      cell.iconRect = QRect(r.center().x() - side / 2, r.top(), side, side);
    }
    if (t == "BIO" || t == "SQNPI" || t == "CONV.") cell.option.text.clear();
    cell.DefaultDrawColumnCell();
  });
  // A click refills the controls even when the row stays the same, a case the currentChanged
  // connection below does not cover.
  connect(ui->dbgModelli, &QAbstractItemView::clicked, this, &QdcModelliTab::visualizzaModelli);
  connect(&q, &DbQuery::currentChanged, this, [this] {
    if (!fillingModel_) visualizzaModelli();
  });
  ui->eNomeModelli->setDataSource(&q);
  ui->eNomeModelli->setDataField("NOME");
  ui->DBNavTipoAlert->setDataSource(&q);
  ui->DBNavTipoAlert->setVisibleButtons({DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit,
                                         DbNavigator::nbPost, DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // DBNavTipoAlertBeforeAction asks its own question, so the navigator's would be a second one.
  ui->DBNavTipoAlert->setConfirmDelete(false);
  ui->DBNavTipoAlert->setBeforeAction([this](DbNavigator::Btn b) { return DBNavTipoAlertBeforeAction(b); });
  connect(ui->DBNavTipoAlert, &DbNavigator::clicked, this, [this, &q](DbNavigator::Btn b) {
    // The insertion may not have started, so the state is tested too. Ticks and count still belong
    // to the previously shown model and are cleared for the new row.
    if (b != DbNavigator::nbInsert || q.state() != DbQuery::dsInsert) return;
    clbCheckAllNone(ui->clbLuoghi, false, false);
    ui->lbNModelli->setText("0");
    ui->dbgModelli->setFocus();
  });
  connect(ui->clbLuoghi, &plat::CheckListBox::clickCheck, this, &QdcModelliTab::clbLuoghiClickCheck);
  connect(ui->cbColturaModelli, &QComboBox::activated, this, &QdcModelliTab::cbColturaModelliSelect);
  connect(ui->btBIO, &QPushButton::clicked, this, &QdcModelliTab::btBIOClick);
  connect(ui->btSQNPI, &QPushButton::clicked, this, &QdcModelliTab::btSQNPIClick);
  connect(ui->rbTModelli, &QRadioButton::clicked, this, &QdcModelliTab::rbTModelliClick);
  connect(ui->rbNModelli, &QRadioButton::clicked, this, &QdcModelliTab::rbNModelliClick);
  connect(ui->btApplicaATP, &QPushButton::clicked, this, &QdcModelliTab::btApplicaATPClick);
}

void QdcModelliTab::tsModelliShow() {
  if (fginiModelli || !MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  // Set before filling, so later showings keep the lists as they are, even after a failure.
  fginiModelli = true;
  Guard([&] {
    FillListBoxItems(ui->clbLuoghi, "LUOGO", {}, {}, {}, {});
    // The crop types that receive treatments.
    FillCB3Fields(ui->cbColturaModelli, "TIPO_COLTURA", "ID", "NOME", {}, "TRATTAMENTI = 'TRUE'", {});
    // This opens the query, so it must come before visualizzaModelli, which does nothing while the
    // query is closed.
    CaricaModelliNeiCB();
    visualizzaModelli();
  });
}

void QdcModelliTab::listaLuoghiModello(const QVariant& tipoColtura) {
  // No crop becomes empty text, the same value tsModelliShow passes, so the places are not
  // narrowed by crop.
  const QString tc = tipoColtura.isNull() ? QString() : QString::number(tipoColtura.toInt());
  FillListBoxItems(ui->clbLuoghi, "LUOGO", {}, {}, {}, tc);
}

void QdcModelliTab::mostraColturaModello(const QVariant& tipoColtura) {
  if (tipoColtura.isNull() || tipoColtura.toString().isEmpty()) {
    ui->imgColturaModelli->clear();
    ui->cbColturaModelli->setCurrentIndex(-1);
    ui->lbColturaModelli->setText("TUTTE LE COLTURE");
    return;
  }
  SelectItemsFromCB(ui->cbColturaModelli, IdCode(tipoColtura) + "-");
  loadImgNAME(ui->imgColturaModelli, {}, QString::number(tipoColtura.toInt()), "TC");
  ui->lbColturaModelli->setText("COLTURA DEL MODELLO");
}

void QdcModelliTab::visualizzaModelli() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active()) return;
  // During an edit or insertion the controls hold choices not yet posted; refilling them from the
  // row would lose these, so only the model names are reloaded.
  if (q.state() != DbQuery::dsBrowse) {
    CaricaModelliNeiCB();
    return;
  }
  // An empty table is treated as a model without places, crop or flags, so the code below clears
  // the controls without a separate path.
  const bool empty = q.IsEmpty();
  const QString ids = empty ? QString() : q.FieldByName("LUOGHI_IDS").asString();
  const QVariant tc = empty ? QVariant() : q.FieldByName("TIPO_COLTURA").value();
  if (!ids.trimmed().isEmpty()) {
    // The place list is rebuilt for the crop first, because rebuilding it after the ticks would
    // discard them.
    listaLuoghiModello(tc);
    try {
      Check_CLB_fromSTR(ui->clbLuoghi, QString(ids).remove('"'));
    } catch (const DbError&) {
    }
    // The count comes from the stored ids and not from the ticks, so a place missing from the list
    // box is still counted.
    ui->lbNModelli->setText(QString::number(ParseIdList(ids).size()));
    ui->lbMqModelli->setText(plat::QueryModel::displayText(q.FieldByName("SUPERFICIE").asFloat(), "###,###,##0"));
  } else {
    // A model without places: nothing ticked, nothing to store.
    clbCheckAllNone(ui->clbLuoghi, false, false);
    ui->lbNModelli->setText("0");
    ui->lbMqModelli->setText("0");
  }
  mostraColturaModello(tc);
  const QString sqnpi = empty ? QString() : q.FieldByName("SQNPI").asString();
  const QString bio = empty ? QString() : q.FieldByName("BIO").asString();
  ui->imgSQNPAzi->setVisible(ModelFlagOn(sqnpi));
  ui->imgBioAzi->setVisible(ModelFlagOn(bio));
  // The third picture shows exactly when both flags are off, so it never appears beside the
  // others.
  ui->imgConvAzi->setVisible(!ModelFlagOn(sqnpi) && !ModelFlagOn(bio));
}

QdcModelliTab::~QdcModelliTab() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  // The query belongs to MDBData, so an edit left open would remain there after the tab is gone.
  // Errors are caught because an exception leaving a destructor would end the program.
  try {
    if (q.modified()) q.Cancel();
  } catch (const DbError&) {
  }
}

// Checks the current row before a post, showing a message for the first kind of problem found. On
// false the caller must not post; the row stays in edit with its values, ready to be corrected.
// MDBData must exist.
bool QdcModelliTab::modelloValido() {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  const QString missing = ModelMissingLines(q.FieldByName("NOME").asString());
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return false;
  }
  const QString invalid = reg::InvalidValueLines(q, {{"NOME", "Descrizione"}});
  if (!invalid.isEmpty()) {
    reg::ShowInvalidValues(invalid);
    return false;
  }
  return true;
}

void QdcModelliTab::clbLuoghiClickCheck() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  // An empty table has no row to edit, unless a new one is being inserted.
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  Guard([&] {
    if (q.state() == DbQuery::dsBrowse) q.Edit();
    int n = 0;
    QString codes;
    get_N_IDS(true, ui->clbLuoghi, nullptr, n, codes);
    const QSet<int> ids = ParseIdList(codes);
    // A set has no fixed order, so the ids are sorted to make the same ticks store the same text.
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    // The surface is worked out from the ticked places and the row's crop, then written along with
    // the ids so that the two agree.
    const double area = ModelloSuperficie(codes, q.FieldByName("TIPO_COLTURA").value());
    q.FieldByName("LUOGHI_IDS").setValue(FormatIdList4(sorted));
    q.FieldByName("SUPERFICIE").setValue(area);
    ui->lbNModelli->setText(QString::number(n));
    ui->lbMqModelli->setText(plat::QueryModel::displayText(area, "###,###,##0"));
    // An incomplete model keeps its ticks and stays in edit; no names are reloaded and no alert is
    // raised.
    if (!modelloValido()) return;
    // Post can announce the current row again, which would run visualizzaModelli and rebuild the
    // very list being clicked.
    fillingModel_ = true;
    q.Post();
    fillingModel_ = false;
    CaricaModelliNeiCB();
    if (avvisoModello) avvisoModello();
  }, "Errore ", [&] {
    // A failed Post jumps over the line that lowers the flag; left up, it would stop the controls
    // from following later row changes.
    fillingModel_ = false;
  });
}

void QdcModelliTab::cbColturaModelliSelect() {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  Guard([&] {
    if (q.state() == DbQuery::dsBrowse) q.Edit();
    const QString code = QdcItemCode(ui->cbColturaModelli->currentText());
    QVariant tc;
    bool ok = false;
    const int v = code.toInt(&ok);
    // A code such as "0007" becomes 7. Text that is no number leaves tc null, which
    // mostraColturaModello shows as all crops.
    if (ok) tc = v;
    q.FieldByName("TIPO_COLTURA").setValue(tc);
    listaLuoghiModello(tc);
    try {
      Check_CLB_fromSTR(ui->clbLuoghi, q.FieldByName("LUOGHI_IDS").asString().remove('"'));
    } catch (const DbError&) {
    }
    mostraColturaModello(tc);
    if (!modelloValido()) return;
    fillingModel_ = true;
    q.Post();
    // Refresh is kept under the flag as well, since rereading the rows can also signal a current
    // row.
    q.Refresh();
    fillingModel_ = false;
  }, "Errore ", [&] {
    fillingModel_ = false;
  });
}

void QdcModelliTab::CaricaModelliNeiCB() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  CustomOpenQuery(MDBData->Q("SQLTipoTratta"));
  // A combo that is never shown serves as a buffer, because FillCB3Fields writes into combos.
  QComboBox lista;
  FillCB3Fields(&lista, "TIPO_TRATTAMENTO", "ID", "NOME", {}, {}, {});
  QStringList items{kTuttiTP};
  // Only a blank first item is dropped: "", "A", "B" is sent as the fixed heading followed by "A"
  // and "B".
  for (int i = 0; i < lista.count(); ++i)
    if (i > 0 || !lista.itemText(i).isEmpty()) items << lista.itemText(i);
  emit modelliCaricati(items);
}

void QdcModelliTab::toggleModelFlag(const QString& field) {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  // The flag is changed in the edited row but not posted here. The pictures are set by hand
  // because visualizzaModelli does not redraw them during an edit.
  if (q.state() == DbQuery::dsBrowse) q.Edit();
  q.FieldByName(field).setValue(ToggleModelFlag(q.FieldByName(field).asString()));
  const QString sqnpi = q.FieldByName("SQNPI").asString();
  const QString bio = q.FieldByName("BIO").asString();
  ui->imgSQNPAzi->setVisible(ModelFlagOn(sqnpi));
  ui->imgBioAzi->setVisible(ModelFlagOn(bio));
  ui->imgConvAzi->setVisible(!ModelFlagOn(sqnpi) && !ModelFlagOn(bio));
}

void QdcModelliTab::btBIOClick() { toggleModelFlag("BIO"); }

void QdcModelliTab::btSQNPIClick() { toggleModelFlag("SQNPI"); }

void QdcModelliTab::rbTModelliClick() {
  clbCheckAllNone(ui->clbLuoghi, true, true);
  if (avvisoModello) avvisoModello();
}

void QdcModelliTab::rbNModelliClick() {
  clbCheckAllNone(ui->clbLuoghi, false, true);
  if (avvisoModello) avvisoModello();
}

void QdcModelliTab::btApplicaATPClick() {
  if (MDBData && MDBData->hasQuery("SQLTipoTratta")) {
    DbQuery& q = MDBData->Q("SQLTipoTratta");
    // Only a posted row is offered for updating, so an edit in progress is skipped. The surface is
    // read back from the label, as the user sees it.
    if (q.Active() && !q.IsEmpty() && q.state() == DbQuery::dsBrowse)
      ChiediPerAggiornareTP(q.FieldByName("ID").asInteger(), q.FieldByName("NOME").asString(),
                            SuperficieDaEtichetta(ui->lbMqModelli->text()));
  }
  // Called in all cases, so the owner's alert ends even when there was no model to apply.
  if (fineAvviso) fineAvviso();
}

bool QdcModelliTab::DBNavTipoAlertBeforeAction(int button) {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  // Posting in browse state has nothing to check and is let through; otherwise the model must be
  // valid.
  if (button == DbNavigator::nbPost) return q.state() == DbQuery::dsBrowse || modelloValido();
  if (button != DbNavigator::nbDelete) return true;
  // From here on the result is false whatever happens, because the deletion is done here and the
  // navigator must not do its own.
  if (!q.Active() || q.IsEmpty()) return false;
  const QString id = q.FieldByName("ID").asString();
  // The two lists run in parallel, table by table with the field that holds the model, so a model
  // used by treatments is refused before the question is asked.
  if (idBusy("TRATTAMENTI,TRATTAMENTI_PROG,,", "TIPO_TRATTAMENTO,TIPO_TRATTAMENTO,,", id)) return false;
  // The model as the list shows it: renamed or gone since, it stays.
  const QVariantMap letto = editedrows::Read(q, "TIPO_TRATTAMENTO");
  if (plat::MessageDlg("Vuoi Veramente cancellare il Modello Selezionato?", plat::MsgType::Confirmation,
                       plat::mbYesNo) == plat::mbYes) {
    const int modello = q.FieldByName("ID").asInteger();
    Guard([&] {
      AtomicWork work;
      editedrows::Unchanged("TIPO_TRATTAMENTO", modello, letto, plat::RowChanged::Deleting);
      modellirows::Remove(modello);
      // The commit comes last, so an exception from the comparison or the removal skips it.
      work.commit();
    }, "Errore ");
    // The removal does not go through q, so q must reread its rows before the controls are filled
    // from the current one.
    reg::RereadAfterDelete(q);
    CaricaModelliNeiCB();
    visualizzaModelli();
  }
  return false;
}

// Each call flips the picture once, so the blinking comes from the owner calling repeatedly.
void QdcModelliTab::lampeggiaAvviso() { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); }

void QdcModelliTab::nascondiAvviso() { ui->imgAlert->hide(); }

bool QdcModelliTab::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->eNomeModelli && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    // Only single printable characters that ModelNameKey turns down are swallowed; keys such as
    // Backspace and the arrows pass through.
    if (t.size() == 1 && t[0].isPrint() && ModelNameKey(t[0]).isNull()) return true;
  }
  return QWidget::eventFilter(watched, e);
}
