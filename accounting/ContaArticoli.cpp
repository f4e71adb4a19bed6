/*
 * Runs the articles list and its editor on one data set taken from MDBData. The constructor wires
 * the controls and apertura loads the first list. filtraArt rebuilds the query from the filter
 * controls and reopens the set; copiaArticolo copies the current row into the edits and keeps the
 * row as read in letto_. That field decides what a save does: empty means a new article, filled
 * means a change to the one read. A successful save renews letto_, the categories and the list
 * before articoloSalvato is emitted.
 */
#include "ContaArticoli.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "AccountSql.h"
#include "ArticoliData.h"
#include "ArticoliRows.h"
#include "ArticoliRules.h"
#include "CFP.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "TypedValue.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_ContaArticoli.h"
#include "Widgets.h"

using plat::DbNavigator;

ContaArticoli::ContaArticoli(QWidget* parent)
    : QWidget(parent), SQLArticoli(MDBData->Q("SQLArticoli")), ui(new Ui::ContaArticoli) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbCategoriaARTFiltro});
  ui->cbIva->addItems({"04", "10", "22"});
  // Filling an empty combo selects its first item, so the choice is taken back and no rate looks
  // chosen.
  ui->cbIva->setCurrentIndex(-1);
  ui->cbUM->addItems(QStringList{""} + conta::UnitaArticolo());
  // Each edit takes every key and says what its column holds; the save
  // refuses, by the edit's label, what the column cannot take as typed. A
  // point is a decimal point, as the figures are shown without grouping.
  for (const auto& [edit, column] :
       {std::pair{ui->ePrezzoArt, "PREZZO"}, std::pair{ui->eCostoArt, "COSTO"},
        std::pair{ui->eGiacenzaIniziale, "GIACENZA_INIZIALE"}, std::pair{ui->eCodiceArt, "CODICE"},
        std::pair{ui->eDescArt, "DESCRIZIONE"}, std::pair{ui->eNoteART, "NOTE"},
        std::pair{ui->cbCategoriaART->lineEdit(), "CATEGORIA"}})
    plat::LimitToColumn(edit, MDBData->FDConnection, "ARTICOLI", column);

  SQLArticoli.setKeyField("ID");
  conta::DarkGrid(ui->dbgArticoli);
  ui->dbgArticoli->setDataSource(&SQLArticoli);
  ui->dbgArticoli->setColumns({"CODICE", "DESCRIZIONE", "UM", "GIACENZA_ATTUALE", "VALORE_MAG", "ALIQUOTA_IVA",
                               "COSTO", "PREZZO", "CATEGORIA", "MAGAZZINO_ABILITATO", "GIACENZA_INIZIALE",
                               "ATR_ABILITATA", "APP_ABILITATA"},
                              {"Codice", "Descrizione", "UM", "Giacenza", "Mag. al Costo", "% IVA", "Costo", "Prezzo",
                               "Categoria", "Magazzino", "Mag. Ini.", "ATR", "APP"});
  for (const char* f : {"GIACENZA_ATTUALE", "VALORE_MAG", "COSTO", "PREZZO", "GIACENZA_INIZIALE"})
    ui->dbgArticoli->setDisplayFormat(f, "#,0.00");
  // Changes go through the edits and the save button, which checks them; the grid only shows and
  // selects.
  ui->dbgArticoli->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgArticoli->setOnDrawColumnCell([this](plat::GridCell& c) { dbgArticoliDrawColumnCell(c); });
  connect(ui->dbgArticoli, &QAbstractItemView::clicked, this, [this] { copiaArticolo(); });
  ui->dbgArticoli->installEventFilter(this);
  KeepColumnsProportion(ui->dbgArticoli);

  ui->dbNavArticoli->setDataSource(&SQLArticoli);
  ui->dbNavArticoli->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                        DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbRefresh});
  ui->dbNavArticoli->setBeforeAction([this](DbNavigator::Btn b) { return dbNavArticoliBeforeAction(b); });

  conta::HoverIcon(ui->imgResetART, "116");
  connect(ui->btNuovoArt, &QPushButton::clicked, this, [this] { btNuovoArtClick(); });
  connect(ui->btInserisciArticolo, &QPushButton::clicked, this, [this] { btInserisciArticoloClick(); });
  connect(ui->Button3, &QPushButton::clicked, this, [this] { modificaCaricoScarico(); });
  connect(ui->imgResetART, &QToolButton::clicked, this, [this] { imgResetARTClick(); });
  // setChecked does not raise clicked, so copiaArticolo and btNuovoArtClick call cbAbilitaMagClick
  // themselves.
  for (QCheckBox* c : {ui->cbAbilitaMag, ui->cbAbilitaAtr, ui->cbVediSuAppArt})
    connect(c, &QCheckBox::clicked, this, [this] { cbAbilitaMagClick(); });
  for (QCheckBox* c : {ui->cbConMagAbilitato, ui->cbAtrArt, ui->cbVisibileSuAppArt})
    connect(c, &QCheckBox::clicked, this, [this] { filtraArt(); });
  connect(ui->cbCategoriaARTFiltro, &QComboBox::activated, this, [this] { filtraArt(); });
  connect(ui->eDescARTF, &QLineEdit::editingFinished, this, [this] {
    if (ui->eDescARTF->text().isEmpty())
      imgResetARTClick();
    else
      filtraArt();
  });
  ui->eDescARTF->installEventFilter(this);
}

ContaArticoli::~ContaArticoli() = default;

bool ContaArticoli::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ui->eDescARTF && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Taking the key here keeps the edit from emitting editingFinished for it and querying a
      // second time.
      filtraArt();
      return true;
    }
    // Delete drops the text whole through the reset, not one character, and the event still goes
    // on to the edit.
    if (key == Qt::Key_Delete) imgResetARTClick();
  }
  if (watched == ui->dbgArticoli && e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Acts on release, when the key press has already moved the row, so the row copied is the new
    // one.
    if (key == Qt::Key_Up || key == Qt::Key_Down) copiaArticolo();
  }
  return QWidget::eventFilter(watched, e);
}

void ContaArticoli::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // The reset reopens the query, so without this test hiding a tab whose list was never opened
  // would load it.
  if (SQLArticoli.Active()) imgResetARTClick();
}

// The categories come first because filtraArt reads the filter combo that fillCategorie resets.
// copiaArticolo returns early on a closed or empty set, so the stock box's visibility is set by a
// call of its own.
void ContaArticoli::apertura() {
  Guard([&] {
    fillCategorie();
    filtraArt();
  });
  copiaArticolo();
  cbAbilitaMagClick();
}

void ContaArticoli::fillCategorie() {
  const QStringList categorie = conta::CategorieArticoli();
  for (QComboBox* cb : {ui->cbCategoriaART, ui->cbCategoriaARTFiltro}) {
    // With none stored the lists keep what they offered; none is chosen.
    if (!categorie.isEmpty()) {
      const QSignalBlocker block(cb);
      cb->clear();
      cb->addItems(QStringList{QString()} + categorie);
      cb->setCurrentIndex(-1);
      if (cb->isEditable()) cb->clearEditText();
    }
    cb->setCurrentIndex(-1);
  }
}

conta::ArtFilter ContaArticoli::filtro() const {
  conta::ArtFilter f;
  f.categoria = ui->cbCategoriaARTFiltro->currentText();
  f.conMagazzino = ui->cbConMagAbilitato->isChecked();
  f.visibileApp = ui->cbVisibileSuAppArt->isChecked();
  f.conAtr = ui->cbAtrArt->isChecked();
  f.descrizione = ui->eDescARTF->text();
  return f;
}

void ContaArticoli::filtraArt() {
  QVariantMap params;
  const QString sql = conta::ArticoliSQL(filtro(), params);
  // Painting stops while the set is closed and reopened; it resumes after Guard, so a failed query
  // does not leave the grid frozen.
  ui->dbgArticoli->setUpdatesEnabled(false);
  Guard([&] {
    SQLArticoli.Close();
    accsql::Prepare(SQLArticoli, sql);
    for (auto it = params.begin(); it != params.end(); ++it) SQLArticoli.ParamByName(it.key()).setValue(it.value());
    CustomOpenQuery(SQLArticoli);
  });
  ui->dbgArticoli->setUpdatesEnabled(true);
  ui->dbgArticoli->viewport()->update();
}

namespace {
// For display only, with grouping: 12345.5 reads "12.345,50". The save does not read back the
// stock shown this way.
QString Numero(const QVariant& v) {
  return v.isNull() ? QString() : QLocale(QLocale::Italian).toString(v.toDouble(), 'f', 2);
}
// A figure to type over: at least two decimals, every stored one kept, no grouping.
QString NumeroEditabile(const QVariant& v) { return plat::PadDecimals(plat::FieldEditText(v), 2, ","); }
}  // namespace

void ContaArticoli::copiaArticolo() {
  if (!SQLArticoli.Active() || SQLArticoli.IsEmpty()) return;
  const int id = SQLArticoli.FieldByName("ID").asInteger();
  // Taken from the same row as the edits: the save hands it to SalvaArticolo as the state the
  // changes started from.
  letto_ = articolirows::Read(SQLArticoli);
  ui->eCodiceArt->setText(SQLArticoli.FieldByName("CODICE").asString());
  ui->eDescArt->setText(SQLArticoli.FieldByName("DESCRIZIONE").asString());
  // Reserved articles keep their code and description.
  ui->eCodiceArt->setReadOnly(id < 999);
  // 998 is still locked, 999 is free; the lock stays until another row is copied or
  // btNuovoArtClick lifts it.
  ui->eDescArt->setReadOnly(id < 999);
  ui->ePrezzoArt->setText(NumeroEditabile(SQLArticoli.FieldByName("PREZZO").value()));
  ui->eCostoArt->setText(NumeroEditabile(SQLArticoli.FieldByName("COSTO").value()));
  ui->eGiacenzaIniziale->setText(NumeroEditabile(SQLArticoli.FieldByName("GIACENZA_INIZIALE").value()));
  ui->eGiacenzaAttuale->setText(Numero(SQLArticoli.FieldByName("GIACENZA_ATTUALE").value()));
  ui->eNoteART->setText(SQLArticoli.FieldByName("NOTE").asString());
  const QString um = SQLArticoli.FieldByName("UM").asString();
  if (!um.isEmpty()) SelectItemsFromCB(ui->cbUM, um);
  const QVariant iva = SQLArticoli.FieldByName("ALIQUOTA_IVA").value();
  if (!iva.isNull()) SelectItemsFromCB(ui->cbIva, QString::number(iva.toDouble()));
  const QString cat = SQLArticoli.FieldByName("CATEGORIA").asString();
  if (cat.isEmpty()) {
    ui->cbCategoriaART->setCurrentIndex(-1);
    ui->cbCategoriaART->setEditText({});
  } else {
    SelectItemsFromCB(ui->cbCategoriaART, cat);
  }
  // The flags are stored as text; null or anything other than exactly "TRUE" shows unchecked.
  ui->cbAbilitaMag->setChecked(SQLArticoli.FieldByName("ABILITA_MAGAZZINO").asString() == "TRUE");
  ui->cbAbilitaAtr->setChecked(SQLArticoli.FieldByName("ABILITA_ATR").asString() == "TRUE");
  ui->cbVediSuAppArt->setChecked(SQLArticoli.FieldByName("VEDI_SU_APP").asString() == "TRUE");
  cbAbilitaMagClick();
}

void ContaArticoli::btNuovoArtClick() {
  // With no row remembered the next save passes nullptr and adds an article, even though the list
  // still stands on a row.
  letto_.clear();
  for (QLineEdit* e : {ui->eCodiceArt, ui->eDescArt}) {
    e->clear();
    e->setReadOnly(false);
  }
  for (QComboBox* cb : {ui->cbIva, ui->cbUM, ui->cbCategoriaART}) cb->setCurrentIndex(-1);
  ui->cbCategoriaART->setEditText({});
  for (QLineEdit* e : {ui->ePrezzoArt, ui->eCostoArt, ui->eGiacenzaIniziale, ui->eGiacenzaAttuale, ui->eNoteART})
    e->clear();
  ui->cbAbilitaMag->setChecked(true);
  ui->cbAbilitaAtr->setChecked(false);
  ui->cbVediSuAppArt->setChecked(false);
  cbAbilitaMagClick();
}

// Nothing is written until both checks pass, first what the columns refuse and then the required
// values; a refusal leaves the edits as typed. If the save fails, the list is not reloaded and no
// signal goes out.
void ContaArticoli::btInserisciArticoloClick() {
  // What the limited edits' columns cannot take as typed, by their labels.
  if (reg::RejectInvalidEdits(this)) return;
  const QString mancante = conta::ArticoloMancante(ui->eCodiceArt->text(), ui->eDescArt->text(),
                                                   ui->cbIva->currentText(), ui->cbUM->currentText());
  if (!mancante.isEmpty()) {
    plat::MessageDlg(conta::kInfoMancanti + mancante, plat::MsgType::Error, plat::mbOKCancel);
    return;
  }
  conta::ArticoloDati a;
  a.codice = ui->eCodiceArt->text();
  a.descrizione = ui->eDescArt->text();
  a.note = ui->eNoteART->text();
  a.prezzo = conta::NumeroEdit(ui->ePrezzoArt->text());
  a.costo = conta::NumeroEdit(ui->eCostoArt->text());
  a.giacenzaIniziale = conta::NumeroEdit(ui->eGiacenzaIniziale->text());
  a.um = ui->cbUM->currentText();
  a.iva = ui->cbIva->currentText();
  a.categoria = ui->cbCategoriaART->currentText();
  a.magazzino = ui->cbAbilitaMag->isChecked();
  a.atr = ui->cbAbilitaAtr->isChecked();
  a.app = ui->cbVediSuAppArt->isChecked();
  const QString codice = a.codice.trimmed();
  if (!Guard([&] {
    const int id = conta::SalvaArticolo(a, letto_.isEmpty() ? nullptr : &letto_);
    // Read back under the saved id, so pressing the button again changes this article from its new
    // state instead of adding a second.
    letto_ = articolirows::Stored(id);
    // fillCategorie leaves both combos without a choice, so the editor's category is kept aside
    // and selected again. The filter combo is not, so the reload that follows is not limited by
    // category.
    const QString cat = ui->cbCategoriaART->currentText();
    fillCategorie();
    if (!cat.isEmpty()) SelectItemsFromCB(ui->cbCategoriaART, cat);
  })) return;
  filtraArt();
  // Reopening loses the position, and the save returns only an id; Locate finds the row that
  // carries the current stock.
  if (SQLArticoli.Active() && SQLArticoli.Locate("CODICE", codice))
    ui->eGiacenzaAttuale->setText(Numero(SQLArticoli.FieldByName("GIACENZA_ATTUALE").value()));
  else
    ui->eGiacenzaAttuale->setText("0");
  emit articoloSalvato();
}

void ContaArticoli::modificaCaricoScarico() {
  if (!SQLArticoli.Active() || SQLArticoli.IsEmpty()) return;
  const bool movimenta = ui->cbAbilitaMag->isChecked();
  if (plat::MessageDlg(conta::DomandaAllinea(movimenta, ui->eDescArt->text()), plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  if (!Guard([&] {
    conta::AllineaCaricoScarico(SQLArticoli.FieldByName("ID").asInteger(), movimenta);
  })) return;
  plat::ShowMessage("Modifica effettuata.");
}

// True lets the navigator carry on, false stops it. Moves and refresh pass; a delete is carried
// out here and then answered false, or the navigator would go on to delete as well.
bool ContaArticoli::dbNavArticoliBeforeAction(int button) {
  if (button != DbNavigator::nbDelete && button != DbNavigator::nbEdit) return true;
  if (!SQLArticoli.Active() || SQLArticoli.IsEmpty()) return false;
  const int id = SQLArticoli.FieldByName("ID").asInteger();
  if (button == DbNavigator::nbEdit) {
    if (id >= 999) return true;
    plat::ShowMessage("Record non Modificabile");
    return false;
  }
  // The article is its owner's to delete, once the navigator's question is answered yes.
  Guard([&] {
    // Tested before the question, so the user is not asked about an article that cannot be
    // deleted.
    if (!conta::ArticoloCancellabile(id)) return;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
    articolirows::RemoveCurrent(SQLArticoli);
    SQLArticoli.Refresh();
  });
  return false;
}

void ContaArticoli::imgResetARTClick() {
  ui->cbConMagAbilitato->setChecked(false);
  ui->cbCategoriaARTFiltro->setCurrentIndex(-1);
  ui->eDescARTF->clear();
  // The changes above raise neither clicked, activated nor editingFinished, so the list is queried
  // once, here.
  filtraArt();
}

void ContaArticoli::cbAbilitaMagClick() { ui->gbMagazzino->setVisible(ui->cbAbilitaMag->isChecked()); }

void ContaArticoli::dbgArticoliDrawColumnCell(plat::GridCell& cell) {
  // The rule goes by the column's title as shown, so the titles set in the constructor are part of
  // it; both stock figures come from the row being painted.
  const conta::ArtTinta t = conta::TintaArticolo(cell.column.title(), cell.text(), cell.value("GIACENZA_ATTUALE"),
                                                 cell.value("GIACENZA_INIZIALE"));
  cell.fontColor = conta::ColoreArtTinta(t);
}
