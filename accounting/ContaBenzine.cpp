/*
 * Runs the tab where a farm's yearly fuel allowance per product is listed, edited, saved and
 * deleted, with the purchase documents of the current row beside it. SQLBenzine drives the rest:
 * reaching a row copies it into the editor, and that copy reopens SQLDocBA for the row while the
 * documents switch is on. A save looks the allowance up by year, farm and product, edits or
 * inserts it, commits and reopens the list. Deletion is taken over from the navigator and goes
 * through benzinerows. FormShow must run before the tab is used, since the constructor prepares
 * the list without opening it.
 */
#include "ContaBenzine.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "BenzineRows.h"
#include "CFP.h"
#include "ContaAnagRules.h"
#include "ContaListeData.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "EditedRows.h"
#include "Guard.h"
#include "ContaToday.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "RegistryEdit.h"
#include "TypedValue.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ContaBenzine.h"

using plat::DbNavigator;

namespace {
// Keys that move along the list copy the row they reach.
class ArrowUpFilter : public QObject {
 public:
  // The parent owns the filter, so it lives as long as the tab whose method f calls.
  ArrowUpFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The release is awaited because the grid moves its current row on the press; by now f_ reads
    // the row just reached, not the one left.
    if (e->type() == QEvent::KeyRelease) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Up || k == Qt::Key_Down) f_();
    }
    // The key is only observed: returning true would keep it from the grid.
    return false;
  }

 private:
  std::function<void()> f_;
};
}  // namespace

ContaBenzine::ContaBenzine(QWidget* parent)
    : QWidget(parent),
      SQLBenzine(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLDocBA(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::ContaBenzine) {
  ui->setupUi(this);
  ui->cbProdottoBA->addItems(conta::ProdottiBenzina());
  // No product is preselected, so a new allowance cannot take the first one of the list by
  // oversight.
  ui->cbProdottoBA->setCurrentIndex(-1);
  ui->cbAnnoBA->addItems(conta::AnniAssegnazione(ContaToday().year()));
  ui->cbUMBA->addItems({"", "LT"});
  // Index 1 is "LT", the usual choice; the blank entry at index 0 stays selectable.
  ui->cbUMBA->setCurrentIndex(1);
  reg::InstallDigitKeyFilter(ui->eNumeroDocBA);
  // Each edit says what its column holds; the save refuses, by the edit's
  // label, what the column cannot take as typed.
  for (const auto& [edit, column] : {std::pair{ui->eQtaBA, "QTA_ASSEGNATA"}, std::pair{ui->eNumeroDocBA, "NUMERO_DOC"},
                                     std::pair{ui->eNoteBA, "NOTE"}})
    plat::LimitToColumn(edit, MDBData->FDConnection, "BENZINE", column);
  // Switched on before its handler is connected, so this call does not run apriDocBA while
  // SQLDocBA still has no SQL.
  ui->tsVediDocBA->setOn(true);
  connect(ui->tsVediDocBA, &QAbstractButton::toggled, this, [this](bool on) {
    ui->lbVediDocBA->setText(on ? "Vedi Documenti" : "Nascondi Documenti");
    if (on) apriDocBA();
  });

  accsql::Prepare(SQLBenzine, conta::BenzineSQL());
  SQLBenzine.setUpdateTable("BENZINE");
  SQLBenzine.setOwnerWrites(true);
  benzinerows::Own(SQLBenzine);
  SQLBenzine.setGeneratorName("GEN_BENZINE_ID");
  SQLBenzine.setRefreshAll(true);
  // Latest year first, then by farm name and product: the rows of 2025 stand above those of 2024.
  // FormShow's First() relies on this to start from the most recent year.
  SQLBenzine.setIndexFieldNames("ANNO:D;NOME_AZ;ARTICOLO");
  SQLDocBA.setSQL(conta::DocBenzineSQL());

  conta::DarkGrid(ui->dbgBA);
  ui->dbgBA->setDataSource(&SQLBenzine);
  ui->dbgBA->setEditable(true);
  ui->dbgBA->setColumns({"ANNO", "NOME_AZ", "NOME_ART", "UM", "QTA_ASSEGNATA", "QTA_ACQUISTATA", "QTA_RIMANENTE"},
                        {"ANNO", "Azienda", "Prodotto", "UM", "Qta Assegnata", "Qta Acquistata", "Qta Rimanente"});
  for (const char* f : {"QTA_ASSEGNATA", "QTA_ACQUISTATA", "QTA_RIMANENTE"}) ui->dbgBA->setDisplayFormat(f, "#,0.00");
  ui->dbgBA->setOnDrawColumnCell([this](plat::GridCell& c) { dbgBADrawColumnCell(c); });
  connect(ui->dbgBA, &QAbstractItemView::clicked, this, [this] { copiaBA(); });
  // The click handler above covers only the mouse; this filter does the same copy for the arrow
  // keys.
  ui->dbgBA->installEventFilter(new ArrowUpFilter(this, [this] { copiaBA(); }));
  ui->dbNavBA->setDataSource(&SQLBenzine);
  ui->dbNavBA->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                  DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbPost,
                                  DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The allowance goes to its owner, after the question the navigator asks of every deletion.
  ui->dbNavBA->setBeforeAction([this](DbNavigator::Btn b) {
    // Only the deletion is handled here; the other buttons go on to the navigator's own action.
    if (b != DbNavigator::nbDelete) return true;
    if (!SQLBenzine.Active() || SQLBenzine.IsEmpty() ||
        plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // The id and the values as read are taken before Cancel and Refresh, which may change the
    // current row, so that Remove gets the row the question was asked about.
    const int id = SQLBenzine.FieldByName("ID").asInteger();
    const QVariantMap read = editedrows::Read(SQLBenzine, "BENZINE");
    if (SQLBenzine.state() != plat::DbQuery::dsBrowse) SQLBenzine.Cancel();
    // Refused or not, the list shows the allowances as they are now.
    Guard([&] { benzinerows::Remove(id, read); });
    SQLBenzine.Refresh();
    copiaBA();
    // The deletion has already been dealt with above, so the navigator must not carry out its own.
    return false;
  });
  connect(ui->dbNavBA, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    // Post alone leaves the grid's edit uncommitted, so the commit follows it. Post and Cancel
    // leave the editor as it is, while a move or a refresh fills it again from the row now
    // current.
    if (b == DbNavigator::nbPost) CustomCommit(SQLBenzine);
    if (b != DbNavigator::nbPost && b != DbNavigator::nbCancel) copiaBA();
  });

  conta::DarkGrid(ui->dbgDocBA);
  ui->dbgDocBA->setDataSource(&SQLDocBA);
  ui->dbgDocBA->setColumns({"DATA_DOC", "NOME_BREVE", "QUANTITA_ART"}, {"Data", "Fornitore", "Qta"});
  ui->dbgDocBA->setDisplayFormat("QUANTITA_ART", "#,0.00");
  ui->dbgDocBA->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(ui->dbgDocBA, &QAbstractItemView::doubleClicked, this, [this] { dbgDocBADblClick(); });

  connect(ui->btNuovoBA, &QPushButton::clicked, this, [this] { btNuovoBAClick(); });
  connect(ui->btInserisciBA, &QPushButton::clicked, this, [this] { btInserisciBAClick(); });
}

ContaBenzine::~ContaBenzine() { delete ui; }

// The farms are loaded before copiaBA runs, because it finds the row's farm by its id in that
// combo. The date and year set here serve an empty list, where copiaBA returns at once; otherwise
// the first row replaces the year, and the date too if it has one.
void ContaBenzine::FormShow() {
  Guard([&] {
    FillIdCombo(ui->cbAziendaBA, conta::ListaAziendeSQL(true));
    SQLBenzine.Close();
    CustomOpenQuery(SQLBenzine);
  });
  ui->dtpDataDocBA->setDate(ContaToday());
  ui->cbAnnoBA->setCurrentIndex(ui->cbAnnoBA->findText(QString::number(ContaToday().year())));
  SQLBenzine.First();
  copiaBA();
}

void ContaBenzine::copiaBA() {
  if (!SQLBenzine.Active() || SQLBenzine.IsEmpty()) return;
  // A product the combo does not hold gives index -1, which shows as no choice rather than a wrong
  // one. The farm and the year below behave alike.
  ui->cbProdottoBA->setCurrentIndex(
      ui->cbProdottoBA->findText(conta::ProdottoBenzina(SQLBenzine.FieldByName("ARTICOLO").asInteger())));
  ui->cbAziendaBA->setCurrentIndex(ui->cbAziendaBA->findData(SQLBenzine.FieldByName("AZIENDA").asInteger()));
  ui->eNumeroDocBA->setText(SQLBenzine.FieldByName("NUMERO_DOC").asString());
  // A row without a date leaves the picker as it stands; the save writes the picker's date only
  // together with a document number.
  if (!SQLBenzine.FieldByName("DATA_DOC").isNull()) ui->dtpDataDocBA->setDate(SQLBenzine.FieldByName("DATA_DOC").asDate());
  ui->cbAnnoBA->setCurrentIndex(ui->cbAnnoBA->findText(SQLBenzine.FieldByName("ANNO").asString()));
  // Every digit as stored: a save leaves the figure as it was.
  ui->eQtaBA->setText(plat::FieldEditText(SQLBenzine.FieldByName("QTA_ASSEGNATA").value()));
  ui->eNoteBA->setText(SQLBenzine.FieldByName("NOTE").asString());
  ui->eNoteBA->setCursorPosition(0);  // a long note reads from its start
  if (ui->tsVediDocBA->isOn()) apriDocBA();
}

// Reopens the documents for the current allowance, matched on the same three values that identify
// it in the save: product, year and farm. The query is closed first so that the new parameters
// take effect on reopening.
void ContaBenzine::apriDocBA() {
  if (!SQLBenzine.Active() || SQLBenzine.IsEmpty()) return;
  Guard([&] {
    SQLDocBA.Close();
    SQLDocBA.ParamByName("articolo").setAsInteger(SQLBenzine.FieldByName("ARTICOLO").asInteger());
    SQLDocBA.ParamByName("anno").setAsInteger(SQLBenzine.FieldByName("ANNO").asInteger());
    SQLDocBA.ParamByName("azienda").setAsInteger(SQLBenzine.FieldByName("AZIENDA").asInteger());
    accsql::Reopen(SQLDocBA);
  });
  ui->dbgDocBA->viewport()->update();
}

// Only empties the editor and touches no row: whether the save inserts or edits depends on the
// year, farm and product entered afterwards.
void ContaBenzine::btNuovoBAClick() {
  ui->cbAziendaBA->setCurrentIndex(0);
  ui->cbProdottoBA->setCurrentIndex(-1);
  ui->eNumeroDocBA->clear();
  ui->eQtaBA->clear();
  ui->eNoteBA->clear();
  ui->dtpDataDocBA->setDate(ContaToday());
  ui->cbAnnoBA->setCurrentIndex(ui->cbAnnoBA->findText(QString::number(ContaToday().year())));
}

// Saves the editor as one allowance per year, farm and product. The inputs are checked before the
// list is touched, so a refusal leaves both the list and what was typed as they were.
void ContaBenzine::btInserisciBAClick() {
  if (reg::RejectInvalidEdits(this)) return;
  conta::AssegnazioneInput in;
  in.azienda = conta::ComboId(ui->cbAziendaBA);
  in.prodotto = ui->cbProdottoBA->currentText();
  in.anno = ui->cbAnnoBA->currentText();
  in.um = ui->cbUMBA->currentText();
  in.qta = ui->eQtaBA->text();
  const QString mancanti = conta::MancantiAssegnazione(in);
  if (!mancanti.isEmpty()) {
    plat::MessageDlg(conta::MancantiBox(mancanti), plat::MsgType::Error, plat::mbOKCancel);
    return;
  }
  const int articolo = conta::ArticoloBenzina(in.prodotto);
  const int anno = in.anno.toInt();
  const QString numero = ui->eNumeroDocBA->text().trimmed();
  const QString note = ui->eNoteBA->text().trimmed();
  if (!Guard([&] {
    // Locate must see the whole list: an allowance hidden by a filter would not be found and would
    // be inserted a second time.
    SQLBenzine.setFiltered(false);
    // With farm 3, one product and 2024 already at 500, saving 800 edits that row to 800; the same
    // entry for 2025 finds nothing and inserts a new row.
    if (SQLBenzine.Locate("ANNO;AZIENDA;ARTICOLO", {anno, in.azienda, articolo}))
      SQLBenzine.Edit();
    else
      SQLBenzine.Insert();
    SQLBenzine.FieldByName("AZIENDA").setValue(in.azienda);
    SQLBenzine.FieldByName("ARTICOLO").setValue(articolo);
    SQLBenzine.FieldByName("ANNO").setValue(anno);
    SQLBenzine.FieldByName("UM").setValue(in.um);
    SQLBenzine.FieldByName("QTA_ASSEGNATA").setValue(conta::QtaAssegnata(in.qta));
    // An empty number is stored as null, not as an empty text; the note below follows the same
    // rule.
    SQLBenzine.FieldByName("NUMERO_DOC").setValue(numero.isEmpty() ? QVariant() : QVariant(numero));
    // Without a document number the row keeps the date it had.
    if (!numero.isEmpty()) SQLBenzine.FieldByName("DATA_DOC").setValue(ui->dtpDataDocBA->date());
    SQLBenzine.FieldByName("NOTE").setValue(note.isEmpty() ? QVariant() : QVariant(note));
    SQLBenzine.Post();
  }, "Errore ", [&] {
    // A write that failed halfway must not leave the row pending in the list.
    if (SQLBenzine.modified()) SQLBenzine.Cancel();
  })) return;
  if (!CustomCommit(SQLBenzine)) return;
  Guard([&] {
    // The bought and remaining quantities come from the query, so the list is read again after the
    // commit. Reopening loses the position, hence the second Locate on the saved key.
    SQLBenzine.Close();
    CustomOpenQuery(SQLBenzine);
    SQLBenzine.Locate("ANNO;AZIENDA;ARTICOLO", {anno, in.azienda, articolo});
  });
  ui->dbgBA->viewport()->update();
  if (ui->tsVediDocBA->isOn()) apriDocBA();
}

void ContaBenzine::dbgDocBADblClick() {
  if (!SQLDocBA.Active() || SQLDocBA.IsEmpty()) return;
  const QString ndi = SQLDocBA.FieldByName("NUMERO_DOC_INTERNO").asString();
  Guard([&] {
    // The copy is shown before it goes to the printer.
    PrintDocGest(ndi, "", "", "TRUE", "TRUE");
  });
}

// Chooses the text colour by the column's title, so a title changed in the constructor's
// setColumns must be changed here too, or its column turns white.
void ContaBenzine::dbgBADrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  QColor c = Qt::white;
  if (title == "Azienda") {
    const QString colore = cell.value("COLORE_AZ").toString();
    bool ok = false;
    const QColor az = StringToColor(colore, &ok);
    // The farm's own colour is used only if it is set and readable. clWindowText, the system's
    // normal text colour, is left out because it is usually dark and this grid is dark too.
    if (!colore.isEmpty() && colore != "clWindowText" && ok) c = az;
  } else if (title == "Qta Assegnata") {
    c = QColor(0, 128, 0);
  } else if (title == "Qta Acquistata") {
    c = Qt::red;
  } else if (title == "Qta Rimanente") {
    // An invalid colour means the rule has none for this quantity, and the white stays.
    const QColor r = conta::RimanenteColor(cell.value("QTA_RIMANENTE"));
    if (r.isValid()) c = r;
  }
  // The colour has to be set before the default drawing, which is what puts the text on screen.
  cell.fontColor = c;
  cell.DefaultDrawColumnCell();
}
