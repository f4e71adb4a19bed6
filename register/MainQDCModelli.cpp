// The models tab of the register window: treatment models with their places,
// crop, flags and surface.
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "IdList.h"
#include "LandLists.h"
#include "MainQDC.h"
#include "Messages.h"
#include "QdcModelli.h"
#include "QdcRules.h"
#include "QdcTrattProg.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_MainQDC.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

namespace {
// CaricaModelliNeiCB puts this entry at index 0 of both model combos, ahead of the models read
// from the table.
const char* const kTuttiTP = "TUTTI TR PROGR.";
}  // namespace

// Wires the models tab to the SQLTipoTratta query. The lambdas below hold that query by reference,
// so it must outlive the grid and the navigator. When the query does not exist, only the event
// filter and the length limit of the name box are set, and no handler is connected.
void TfrmMainQDC::setupModelsTab() {
  ui->eNomeModelli->installEventFilter(this);
  ui->eNomeModelli->setMaxLength(128);
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  ui->dbgModelli->setDataSource(&q);
  ui->dbgModelli->setColumns({"NOME", "NOME_COLTURA", "CONV", "BIO", "SQNPI", "SUPERFICIE"},
                             {"Descrizione", "Coltura", "CONV.", "BIO", "SQNPI", "Superficie"});
  ui->dbgModelli->setDisplayFormat("SUPERFICIE", "###,###,###");
  // The grid's own sorting is off because the title click is handled below by OrderColumn, on the
  // query and only while it is open.
  ui->dbgModelli->setSortOnTitleClick(false);
  connect(ui->dbgModelli, &DbGrid::titleClick, this, [&q](plat::DbGridColumn c) {
    if (q.Active()) OrderColumn(q, c);
  });
  ui->dbgModelli->setOnDrawColumnCell([](plat::GridCell& cell) {
    const QString t = cell.column.title();
    auto flag = [&cell](const char* f) { return cell.hasField(f) ? cell.value(f).toString() : QString(); };
    int icon = -1;
    // The three titles exclude each other, so at most one test picks an icon. CONV. has no field
    // test of its own: it depends on both flags being empty. A row with BIO "TRUE" and SQNPI empty
    // gets icon 2 under BIO and none under CONV.
    if (t == "BIO" && flag("BIO") == "TRUE") icon = 2;
    if (t == "SQNPI" && flag("SQNPI") == "TRUE") icon = 8;
    if (t == "CONV." && flag("BIO").isEmpty() && flag("SQNPI").isEmpty()) icon = 3;
    if (icon >= 0) {
      cell.icon = GridIcon(icon);
      cell.iconIndex = icon;
      // The picture says it: square in the middle of the cell, not drawn over the flag's "TRUE".
      const QRect r = cell.rect();
      // The shorter side keeps the picture square. A cell 60 wide and 20 high starting at x 0 has
      // its centre at 29, so the picture is 20 by 20 and starts at x 19.
      const int side = std::min(r.width(), r.height());
      cell.iconRect = QRect(r.center().x() - side / 2, r.top(), side, side);
    }
    // The text goes even when no icon was chosen, so a flag that is off shows a blank cell. This
    // has to come before the default drawing, which uses the option.
    if (t == "BIO" || t == "SQNPI" || t == "CONV.") cell.option.text.clear();
    cell.DefaultDrawColumnCell();
  });
  connect(ui->dbgModelli, &QAbstractItemView::clicked, this, &TfrmMainQDC::visualizzaModelli);
  // Moving to another row redraws the tab. The flag is raised while the handlers below post or
  // refresh, so that a row change signalled by their own save does not redraw the widgets halfway
  // through.
  connect(&q, &DbQuery::currentChanged, this, [this] {
    if (!fillingModel_) visualizzaModelli();
  });
  ui->eNomeModelli->setDataSource(&q);
  ui->eNomeModelli->setDataField("NOME");
  ui->DBNavTipoAlert->setDataSource(&q);
  ui->DBNavTipoAlert->setVisibleButtons({DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit,
                                         DbNavigator::nbPost, DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The navigator does not ask, because DBNavTipoAlertBeforeAction puts its own question before
  // deleting.
  ui->DBNavTipoAlert->setConfirmDelete(false);
  ui->DBNavTipoAlert->setBeforeAction([this](DbNavigator::Btn b) { return DBNavTipoAlertBeforeAction(b); });
  connect(ui->DBNavTipoAlert, &DbNavigator::clicked, this, [this, &q](DbNavigator::Btn b) {
    // Only an insert that really left the query in insert state is prepared; any other button, or
    // an insert that did not take place, changes nothing here.
    if (b != DbNavigator::nbInsert || q.state() != DbQuery::dsInsert) return;
    q.FieldByName("ACCOUNT").setValue(AccountUtente);
    clbCheckAllNone(ui->clbLuoghi, false, false);
    ui->lbNModelli->setText("0");
    ui->dbgModelli->setFocus();
  });
  connect(ui->clbLuoghi, &plat::CheckListBox::clickCheck, this, &TfrmMainQDC::clbLuoghiClickCheck);
  connect(ui->cbColturaModelli, &QComboBox::activated, this, &TfrmMainQDC::cbColturaModelliSelect);
  connect(ui->btBIO, &QPushButton::clicked, this, &TfrmMainQDC::btBIOClick);
  connect(ui->btSQNPI, &QPushButton::clicked, this, &TfrmMainQDC::btSQNPIClick);
  connect(ui->rbTModelli, &QRadioButton::clicked, this, &TfrmMainQDC::rbTModelliClick);
  connect(ui->rbNModelli, &QRadioButton::clicked, this, &TfrmMainQDC::rbNModelliClick);
  connect(ui->btApplicaATP, &QPushButton::clicked, this, &TfrmMainQDC::btApplicaATPClick);
}

void TfrmMainQDC::tsModelliShow() {
  // The lists are filled on the first show only. The flag is raised after the query is known to
  // exist, so a show that comes too early leaves the work to a later one.
  if (fginiModelli || !MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  fginiModelli = true;
  Guard([&] {
    FillListBoxItems(ui->clbLuoghi, "LUOGO", {}, {}, {}, {});
    // The crop types that receive treatments.
    FillCB3Fields(ui->cbColturaModelli, "TIPO_COLTURA", "ID", "NOME", {}, "TRATTAMENTI = 'TRUE'", {});
    CaricaModelliNeiCB();
    visualizzaModelli();
  });
}

// Refills the places for one crop; a null crop passes an empty filter. Both callers tick the
// model's stored places again afterwards.
void TfrmMainQDC::listaLuoghiModello(const QVariant& tipoColtura) {
  const QString tc = tipoColtura.isNull() ? QString() : QString::number(tipoColtura.toInt());
  FillListBoxItems(ui->clbLuoghi, "LUOGO", {}, {}, {}, tc);
}

void TfrmMainQDC::mostraColturaModello(const QVariant& tipoColtura) {
  // A null or empty crop means the model is for all crops, so the picture and the combo selection
  // are cleared.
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

void TfrmMainQDC::visualizzaModelli() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active()) return;
  if (q.state() != DbQuery::dsBrowse) {
    CaricaModelliNeiCB();
    return;
  }
  // With no rows the fields are not read: the empty place list and null crop lead to the unticked,
  // all-crops display.
  const bool empty = q.IsEmpty();
  const QString ids = empty ? QString() : q.FieldByName("LUOGHI_IDS").asString();
  const QVariant tc = empty ? QVariant() : q.FieldByName("TIPO_COLTURA").value();
  if (!ids.trimmed().isEmpty()) {
    listaLuoghiModello(tc);
    // A database error while ticking is swallowed so that the count, surface, crop and flags below
    // are still shown. Other exceptions pass through.
    try {
      Check_CLB_fromSTR(ui->clbLuoghi, QString(ids).remove('"'));
    } catch (const DbError&) {
    }
    // The count comes from the stored ids, not from the ticks on screen, and an id stored twice
    // counts once because the parsed list is a set. The surface is likewise the stored value.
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
  // Conventional is not stored: it is shown when neither flag is on. The other two icons are
  // independent and can appear together.
  ui->imgConvAzi->setVisible(!ModelFlagOn(sqnpi) && !ModelFlagOn(bio));
}

// Checks the current row before a post and shows one message at a time, missing data first. It
// changes nothing in the row, so after a false result the edit stays open for the user to correct.
bool TfrmMainQDC::modelloValido() {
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

void TfrmMainQDC::clbLuoghiClickCheck() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  // An empty table in browse state has no row to edit. An empty table in insert state passes,
  // since the new row can receive places.
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  Guard([&] {
    if (q.state() == DbQuery::dsBrowse) q.Edit();
    int n = 0;
    QString codes;
    get_N_IDS(true, ui->clbLuoghi, nullptr, n, codes);
    const QSet<int> ids = ParseIdList(codes);
    // A set has no fixed order, so the ids are sorted before storing: ticks 12, 3 and 7 are
    // written as 3, 7, 12, and the same choice gives the same list each time.
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    const double area = ModelloSuperficie(codes, q.FieldByName("TIPO_COLTURA").value());
    q.FieldByName("LUOGHI_IDS").setValue(FormatIdList4(sorted));
    q.FieldByName("SUPERFICIE").setValue(area);
    ui->lbNModelli->setText(QString::number(n));
    ui->lbMqModelli->setText(plat::QueryModel::displayText(area, "###,###,##0"));
    // When the row is not valid, the new places and surface stay in the open edit and nothing is
    // posted, so the notice does not start either.
    if (!modelloValido()) return;
    fillingModel_ = true;
    q.Post();
    fillingModel_ = false;
    CaricaModelliNeiCB();
    tmrAlertBt->start();
  }, "Errore ", [&] {
    fillingModel_ = false;
  });
}

void TfrmMainQDC::cbColturaModelliSelect() {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  Guard([&] {
    if (q.state() == DbQuery::dsBrowse) q.Edit();
    const QString code = QdcItemCode(ui->cbColturaModelli->currentText());
    QVariant tc;
    bool ok = false;
    const int v = code.toInt(&ok);
    // A combo text whose code is not a number leaves the variant null, which is stored as no crop
    // and shown as all crops.
    if (ok) tc = v;
    q.FieldByName("TIPO_COLTURA").setValue(tc);
    // The list is rebuilt for the new crop first, then the row's stored places are ticked in it.
    listaLuoghiModello(tc);
    try {
      Check_CLB_fromSTR(ui->clbLuoghi, q.FieldByName("LUOGHI_IDS").asString().remove('"'));
    } catch (const DbError&) {
    }
    mostraColturaModello(tc);
    if (!modelloValido()) return;
    fillingModel_ = true;
    q.Post();
    q.Refresh();
    fillingModel_ = false;
  }, "Errore ", [&] {
    fillingModel_ = false;
  });
}

void TfrmMainQDC::CaricaModelliNeiCB() {
  if (!MDBData || !MDBData->hasQuery("SQLTipoTratta")) return;
  CustomOpenQuery(MDBData->Q("SQLTipoTratta"));
  QComboBox* op = ui->cbModelloOP;
  FillCB3Fields(op, "TIPO_TRATTAMENTO", "ID", "NOME", {}, {}, {});
  // A leading blank entry is dropped before the all-models entry goes in: blank, A, B becomes the
  // all-models entry, A, B.
  if (op->count() > 0 && op->itemText(0).isEmpty()) op->removeItem(0);
  op->insertItem(0, kTuttiTP);
  op->setCurrentIndex(0);
  // The second combo copies the first instead of reading the table again, so both hold the same
  // entries in the same order. Each reload also puts both selections back to index 0.
  QStringList items;
  for (int i = 0; i < op->count(); ++i) items << op->itemText(i);
  ui->cbModelloTP->clear();
  ui->cbModelloTP->addItems(items);
  ui->cbModelloTP->setCurrentIndex(0);
}

// Flips one flag in the row and leaves it unposted. The navigator's post saves it, and so does the
// next valid place tick or crop choice, because those post the whole row.
void TfrmMainQDC::toggleModelFlag(const QString& field) {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (!q.Active() || (q.IsEmpty() && q.state() == DbQuery::dsBrowse)) return;
  if (q.state() == DbQuery::dsBrowse) q.Edit();
  q.FieldByName(field).setValue(ToggleModelFlag(q.FieldByName(field).asString()));
  const QString sqnpi = q.FieldByName("SQNPI").asString();
  const QString bio = q.FieldByName("BIO").asString();
  ui->imgSQNPAzi->setVisible(ModelFlagOn(sqnpi));
  ui->imgBioAzi->setVisible(ModelFlagOn(bio));
  ui->imgConvAzi->setVisible(!ModelFlagOn(sqnpi) && !ModelFlagOn(bio));
}

void TfrmMainQDC::btBIOClick() { toggleModelFlag("BIO"); }

void TfrmMainQDC::btSQNPIClick() { toggleModelFlag("SQNPI"); }

void TfrmMainQDC::rbTModelliClick() {
  clbCheckAllNone(ui->clbLuoghi, true, true);
  tmrAlertBt->start();
}

void TfrmMainQDC::rbNModelliClick() {
  clbCheckAllNone(ui->clbLuoghi, false, true);
  tmrAlertBt->start();
}

void TfrmMainQDC::btApplicaATPClick() {
  if (MDBData && MDBData->hasQuery("SQLTipoTratta")) {
    DbQuery& q = MDBData->Q("SQLTipoTratta");
    // Only a row in browse state is applied, so values still being edited are not passed on. The
    // surface is read back from the label.
    if (q.Active() && !q.IsEmpty() && q.state() == DbQuery::dsBrowse)
      ChiediPerAggiornareTP(q.FieldByName("ID").asInteger(), q.FieldByName("NOME").asString(),
                            SuperficieDaEtichetta(ui->lbMqModelli->text()));
  }
  // The notice ends whether or not a model was applied above.
  tmrAlertBt->stop();
  ui->imgAlert->hide();
}

// The result tells the navigator whether to go on with its own action. A post needs a valid row
// unless nothing is being edited; buttons other than post and delete pass.
bool TfrmMainQDC::DBNavTipoAlertBeforeAction(int button) {
  DbQuery& q = MDBData->Q("SQLTipoTratta");
  if (button == DbNavigator::nbPost) return q.state() == DbQuery::dsBrowse || modelloValido();
  if (button != DbNavigator::nbDelete) return true;
  if (!q.Active() || q.IsEmpty()) return false;
  const QString id = q.FieldByName("ID").asString();
  // A model whose id is still used by TRATTAMENTI or TRATTAMENTI_PROG is not deleted, and the
  // question is not asked.
  if (idBusy("TRATTAMENTI,TRATTAMENTI_PROG,,", "TIPO_TRATTAMENTO,TIPO_TRATTAMENTO,,", id)) return false;
  if (plat::MessageDlg("Vuoi Veramente cancellare il Modello Selezionato?", plat::MsgType::Confirmation,
                       plat::mbYesNo) == plat::mbYes) {
    reg::DeleteCurrentRow(q);
    CaricaModelliNeiCB();
    visualizzaModelli();
  }
  // Delete returns false even after a confirmed deletion: the row is already gone, and letting the
  // navigator go on would delete the next one as well.
  return false;
}
