/*
 * Drives the harvest delivery form: it fills the lists, follows the user's choices from one list
 * to the next, and stores, changes or removes rows of RACCOLTA. Owner, crop and variety decide the
 * places offered, places decide the farms, farms the plots, and the ticked plots the area. Two
 * grids accompany the form: the rows of the document or year, which load into the form when
 * selected, and the weights sent by the app, which can be copied into it. The flags fgVisualizza,
 * fgVisualizzaAPP and seguiRighe_ hold back repaints, reloads and row loading while code fills the
 * form. rigaForm_ and letto_ remember which row the form shows and the values it was read with, so
 * that a save can notice another user's change.
 */
#include "Raccolta.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbEdits.h"
#include "HarvestCombos.h"
#include "EditedRows.h"
#include "HarvestData.h"
#include "LandLists.h"
#include "LandSums.h"
#include "Messages.h"
#include "RaccoltaData.h"
#include "RaccoltaRows.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Widgets.h"
#include "Storage.h"
#include "TypedValue.h"
#include "VCLEdit.h"
#include "ui_Raccolta.h"

using plat::DbQuery;

using harvest::FillItems;

namespace {
// The id is read out of the item's text, so the lists' entries must keep the form that reg::ItemId
// understands.
int Chosen(const QComboBox* cb) { return reg::ItemId(cb->currentText()); }
// Zero or a negative id stands for no choice and falls back to the first entry.
void SelectId(QComboBox* cb, int id) {
  reg::SelectItemById(cb, id);
  if (id <= 0) cb->setCurrentIndex(0);
}
// The four-digit codes of the ticked items, comma separated.
QString TickedIds(const plat::CheckListBox* clb) {
  QStringList ids;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) ids << harvest::Id4(reg::ItemId(clb->itemText(i)));
  return ids.join(",");
}
// Compares numbers, not text: a stored "0003,0012" ticks the items with ids 3 and 12, leading
// zeros and blanks around a code notwithstanding. Items not named in the list are unticked, so an
// empty string clears them all.
void TickIds(plat::CheckListBox* clb, const QString& ids) {
  const QStringList list = ids.split(',', Qt::SkipEmptyParts);
  for (int i = 0; i < clb->count(); ++i) {
    const int id = reg::ItemId(clb->itemText(i));
    bool on = false;
    for (const QString& s : list) on = on || s.trimmed().toInt() == id;
    clb->setChecked(i, on);
  }
}
// A figure as typed, with its decimal comma and no thousands points, as the
// form's readers take it; the text itself when it is not one.
QString typedFigure(const QLineEdit* e) {
  // ReadLimitedEdit clears up three cases that keep the raw text: an edit without a column limit,
  // a text the column refuses, and an empty figure.
  bool limited = false;
  const plat::TypedText typed = plat::ReadLimitedEdit(e, &limited);
  if (!limited || !typed.refusal.isEmpty() || typed.value.isNull()) return e->text();
  return plat::FieldEditText(typed.value).replace('.', ',');
}
// A stored figure as its edit shows it: two decimals at least, no more than
// its column's (not the binary digits of the double it is handed over as),
// and no thousands points, so that it reads back as it is.
QString figureText(const QVariant& value, const char* column) {
  // The scale stays -1 when the column is not a decimal one or its description cannot be read; the
  // text is then formatted without a column scale.
  int scale = -1;
  RecordEditor::Guard([&] {
    const plat::ColumnSpec spec = MDBData->FDConnection.columnSpecs("RACCOLTA").value(column);
    if (spec.kind == plat::ColumnSpec::Decimal) scale = spec.scale;
  });
  const QString text = plat::FieldEditText(value, scale);
  // An empty figure stays empty instead of being padded into something that looks like a value.
  return text.isEmpty() ? text : plat::PadDecimals(text, 2, ",");
}
void TickAll(plat::CheckListBox* clb, bool on) {
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, on);
}
// What the user can have typed, chosen or ticked on the form, control by control.
QStringList FormFields(const QWidget* form) {
  // The result is a snapshot to be compared as a whole: FormShow takes one when the form is ready
  // and CancelQuery holds a second one against it. Its order is that of findChildren, so both must
  // be taken on the same set of widgets.
  QStringList v;
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    // The order of the tests matters. Combo boxes and date edits are recorded as themselves, and
    // the line edits inside them are passed over further down, so that one entry is not counted
    // twice. Read-only edits are left out because the user cannot type in them.
    if (auto* cb = qobject_cast<const QComboBox*>(w))
      v << cb->currentText();
    else if (auto* d = qobject_cast<const QDateTimeEdit*>(w))
      v << d->dateTime().toString(Qt::ISODate);
    else if (auto* e = qobject_cast<const QLineEdit*>(w); e && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parent()) &&
                                                           !qobject_cast<QAbstractSpinBox*>(e->parent()))
      v << e->text();
    else if (auto* clb = qobject_cast<const plat::CheckListBox*>(w))
      for (int i = 0; i < clb->count(); ++i) v << clb->itemText(i) + (clb->Checked(i) ? "+" : "-");
    else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
      v << (b->isChecked() ? "+" : "-");
  }
  return v;
}
}  // namespace

TfrmRaccolta::TfrmRaccolta(QWidget* parent)
    : RecordEditor(parent, nullptr),
      ui(new Ui::TfrmRaccolta),
      righe_(&MDBData->FDConnection, nullptr),
      qta_(MDBData->Q("SQLQta")) {
  ui->setupUi(this);
  // Names of companies, places and kinds read whole whichever is chosen.
  plat::KeepItemsWhole({ui->cbDestinatarioRaccolto});
  setWindowState(FormSize);
  // These members point at the widgets setupUi has just created, so they cannot be used before
  // this point.
  cbAziProprietaria = ui->cbAziProprietaria, cbAziCheRaccoglie = ui->cbAziCheRaccoglie;
  cbAziCheTrasporta = ui->cbAziCheTrasporta, cbDestinatarioRaccolto = ui->cbDestinatarioRaccolto;
  cbTipoColtura = ui->cbTipoColtura, cbVarietaColtura = ui->cbVarietaColtura, cbDisciplinare = ui->cbDisciplinare;
  cbTipoRaccolta = ui->cbTipoRaccolta, eAnno = ui->eAnno, eNDoc = ui->eNDoc, eOraConsegna = ui->eOraConsegna;
  cbTipoRaccolta->clear();
  // The empty first entry lets the kind of harvest stand unchosen.
  cbTipoRaccolta->addItems(QStringList{""} + harvest::kTipiRaccolta);
  eQli = ui->eQli, eBabo = ui->eBabo, eNote = ui->eNote, eRaggruppa = ui->eRaggruppa, eQliTOT = ui->eQliTOT;
  eAvgBabo = ui->eAvgBabo, dtpDataRaccolto = ui->dtpDataRaccolto, dtpDataConsegna = ui->dtpDataConsegna;
  clbLuoghi = ui->clbLuoghi, clbPoderi = ui->clbPoderi, clbAppezza = ui->clbAppezza;
  lbSuperficie = ui->lbSuperficie, lbUltimoInsMod = ui->lbUltimoInsMod, lbTipoRaccolta = ui->lbTipoRaccolta;
  lbInfoAPP = ui->lbInfoAPP, gbLuoghi = ui->gbLuoghi, gbDocumento = ui->gbDocumento, gbCaricaImg = ui->gbCaricaImg;
  btInserisci = ui->btInserisci, btModifica = ui->btModifica, btNuovoDoc = ui->btNuovoDoc, Button4 = ui->Button4;
  btCarica = ui->btCarica, btApriPdf = ui->btApriPdf, btEliminaPdf = ui->btEliminaPdf, btDoc = ui->btDoc;
  rbDoc = ui->rbDoc, rbTot = ui->rbTot, dbgRaccolta = ui->dbgRaccolta, dbgQta = ui->dbgQta;
  tsFiltraAPP = ui->tsFiltraAPP;
  // Hidden but in use: its text is the code that groups the rows of one document. refreshRighe
  // filters by it, form() stores it, and the document's file is named from it when the rows list
  // is empty.
  eRaggruppa->setVisible(false);
  // The crop's picture takes the same room whichever crop, or none, is chosen.
  ui->imgColtura->setFixedSize(48, 48);
  ui->imgColtura->setScaledContents(true);
  // The lists share the head's width in equal parts, whatever their entries.
  for (int col : {1, 3, 5}) ui->lyHead->setColumnStretch(col, 1);
  for (QComboBox* cb : {cbAziProprietaria, cbAziCheRaccoglie, cbAziCheTrasporta, cbTipoColtura, cbVarietaColtura,
                        cbDisciplinare, cbTipoRaccolta}) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(12);
  }
  // A variety, and the rules it brings or not, leave the head's columns as they were.
  plat::SteadyCombos({cbVarietaColtura}, 12, false);
  // A specification shows its name and its year whole.
  plat::SteadyCombos({cbDisciplinare}, plat::kComboShortChars, false);
  plat::KeepPlaces({cbVarietaColtura, ui->lbVarieta, ui->lbDisciplinare, cbDisciplinare, ui->lbAnno, eAnno, gbLuoghi,
                    gbDocumento, gbCaricaImg, dbgQta});
  rbDoc->setChecked(true);
  for (QLineEdit* e : {eQliTOT, eAvgBabo}) reg::InstallFloatKeyFilter(e);
  // Each edit keeps what is typed and says what its column holds; the save
  // refuses, by the edit's label, what the column cannot take as typed. The
  // figures are written without thousands points: a typed point is the
  // decimal one.
  for (const auto& [edit, column] : {std::pair{eQli, "QLI_CONSEGNATI"}, std::pair{eBabo, "GRADI_BABO"},
                                     std::pair{eNote, "NOTE"}, std::pair{eNDoc, "NUMERO_DOC"},
                                     std::pair{eOraConsegna, "ORA_DOC"}})
    plat::LimitToColumn(edit, MDBData->FDConnection, "RACCOLTA", column);

  // The statement set here is replaced at each refreshRighe, according to rbDoc. The two
  // aggregates are declared once and read back by name there to fill the totals.
  righe_.setSQL(harvest::RigheRaccoltaSQL(false));
  righe_.addAggregate("SUM_QLI_CONSEGNATI", "SUM(QLI_CONSEGNATI)");
  righe_.addAggregate("AVG_GRADI_BABO", "AVG(GRADI_BABO)");
  dbgRaccolta->setDataSource(&righe_);
  dbgRaccolta->setColumns({"NOME_FILE_DOC", "NOME_DESTINATARIO", "DATA_DOC", "NUMERO_DOC", "GRADI_BABO",
                           "QLI_CONSEGNATI", "NOME_VARIETA", "NOME_LUOGO"},
                          {"Doc", "Destinatario", "Data Doc.", "N. Doc", "Babo", "Q.li", "Varietà", "Luogo"});
  dbgQta->setDataSource(&qta_);
  dbgQta->setColumns({"DATA", "ORA", "NOME_LUOGO", "NOME", "QUANTITA", "NOTE"},
                     {"Data", "Ora", "Luogo", "Operatore", "Qta Kg", "Note"});
  // Colours have to be set before DefaultDrawColumnCell, which paints the cell with them. An
  // invalid colour from weightColor leaves the cell in the style's own colours.
  dbgQta->setOnDrawColumnCell([this](plat::GridCell& cell) {
    const QColor c = weightColor(cell.row);
    if (c.isValid()) cell.option.backgroundBrush = c;
    if (c == QColor(Qt::red)) cell.fontColor = Qt::white;
    // The dark styles write light text: on yellow it would not read.
    if (c == QColor(Qt::yellow)) cell.fontColor = Qt::black;
    cell.DefaultDrawColumnCell();
  });
  // The grid moves the rows list first (its own connection comes earlier).
  connect(dbgRaccolta->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // Reopening or repositioning the list also changes its current row. The flag tells those moves
    // from the user's own, which alone may overwrite what is in the form.
    if (seguiRighe_) caricaRiga();
  });
  // Selecting the current row again raises no currentRowChanged, hence the comparison with
  // rigaForm_. A click on the first column, the document's, opens the file as well, after the row
  // has been loaded.
  connect(dbgRaccolta, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    // A click on the row already current but not in the form loads it too.
    if (seguiRighe_ && !righe_.IsEmpty() && righe_.FieldByName("ID").asInteger() != rigaForm_) caricaRiga();
    if (i.column() == 0) ApriPdf();
  });
  connect(dbgQta, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    dbgQtaDblClick(dbgQta->model()->headerData(i.column(), Qt::Horizontal).toString());
  });

  // A new owner makes the ticked places meaningless, so the place lists are rebuilt first;
  // visibility comes last because it looks at the resulting ticks and rows.
  connect(cbAziProprietaria, &QComboBox::activated, this, [this] {
    aziendaDoveID = QString::number(Chosen(cbAziProprietaria));
    fillLuoghi();
    refreshRighe();
    visibility();
  });
  connect(cbAziCheRaccoglie, &QComboBox::activated, this,
          [this] { aziendaCheEsegueID = QString::number(Chosen(cbAziCheRaccoglie)); });
  connect(cbAziCheTrasporta, &QComboBox::activated, this, &TfrmRaccolta::disciplinareChanged);
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmRaccolta::tipoColturaChanged);
  // true stands for a choice by the user, who needs the places refilled. fillFromRow passes false
  // because it fills and ticks them itself.
  connect(cbVarietaColtura, &QComboBox::activated, this, [this] { varietaChanged(true); });
  connect(cbDisciplinare, &QComboBox::activated, this, &TfrmRaccolta::disciplinareChanged);
  connect(cbTipoRaccolta, &QComboBox::activated, this,
          [this] { lbTipoRaccolta->setText(cbTipoRaccolta->currentText() + " " + reg::ItemName(cbTipoColtura->currentText())); });
  connect(clbLuoghi, &plat::CheckListBox::clickCheck, this, &TfrmRaccolta::clbLuoghiClick);
  connect(clbPoderi, &plat::CheckListBox::clickCheck, this, &TfrmRaccolta::clbPoderiClick);
  connect(clbAppezza, &plat::CheckListBox::clickCheck, this, &TfrmRaccolta::clbAppezzaClick);
  // The delivery date follows the harvest date when the latter is picked, and both are set before
  // the weights are filtered by them. Picking the delivery date leaves the harvest date alone.
  connect(dtpDataRaccolto, &plat::DatePicker::closeUp, this, [this] {
    dtpDataConsegna->setDate(dtpDataRaccolto->date());
    refreshAPP();
  });
  connect(dtpDataConsegna, &plat::DatePicker::closeUp, this, [this] { refreshAPP(); });
  connect(cbDestinatarioRaccolto, &QComboBox::activated, this, [this] { refreshAPP(); });
  // Forced, so that the weights follow the switch even while fgVisualizzaAPP is down.
  connect(tsFiltraAPP, &plat::ToggleSwitch::clicked, this, [this] {
    ui->lbFiltraAPP->setText(tsFiltraAPP->isOn() ? "Filtra Info APP" : "Tutte Info APP");
    refreshAPP(true);
    visibility();
  });
  connect(btInserisci, &QPushButton::clicked, this, [this] { Salva("INSERIMENTO"); });
  connect(btModifica, &QPushButton::clicked, this, [this] { Salva("MODIFICA"); });
  connect(btNuovoDoc, &QPushButton::clicked, this, &TfrmRaccolta::NuovoDocumento);
  connect(btCarica, &QPushButton::clicked, this, &TfrmRaccolta::Carica);
  connect(btApriPdf, &QPushButton::clicked, this, &TfrmRaccolta::ApriPdf);
  connect(btEliminaPdf, &QPushButton::clicked, this, [this] {
    if (plat::MessageDlg("Sei sicuro di voler eliminare il documento selezionato?", plat::MsgType::Confirmation,
                         plat::mbYesNo) == plat::mbYes)
      QFile::remove(docFileName("pdf"));
  });
  connect(Button4, &QPushButton::clicked, this, [this] {
    if (righe_.IsEmpty()) return;
    if (plat::MessageDlg("Sei SICURO di voler cancellare questo inserimento ? ", plat::MsgType::Confirmation,
                         plat::mbYesNo) != plat::mbYes)
      return;
    const int id = righe_.FieldByName("ID").asInteger();
    // The values the list shows go along with the id, so that Remove can refuse a row changed by
    // someone else in the meantime.
    const QVariantMap read = editedrows::Shown(righe_, "RACCOLTA");
    const bool ok = RecordEditor::Guard([&] { raccoltarows::Remove(id, read); });
    // The form no longer stands on a stored row: with rigaForm_ at 0, Salva refuses a "MODIFICA"
    // instead of writing to the deleted id.
    if (ok && id == rigaForm_) rigaForm_ = 0;
    // Refused or not, the rows list shows the document as it is now.
    refreshRighe();
  });
  connect(btDoc, &QPushButton::clicked, this, [this] {
    // isHidden looks at the box's own state; isVisible would also be false when a parent is not
    // shown.
    const bool show = ui->gbRighe->isHidden();
    ui->gbRighe->setVisible(show);
    btDoc->setText(show ? "-  DOCUMENTI" : "+  DOCUMENTI");
  });
  for (QRadioButton* rb : {rbDoc, rbTot}) connect(rb, &QRadioButton::clicked, this, &TfrmRaccolta::refreshRighe);
  // Each of these buttons ticks or clears a whole list and then runs the same step as a single
  // click, so the lists below it and the area follow.
  connect(ui->rbLuoghiT, &QRadioButton::clicked, this, [this] { TickAll(clbLuoghi, true); afterLuogo(); });
  connect(ui->rbLuoghiN, &QRadioButton::clicked, this, [this] { TickAll(clbLuoghi, false); afterLuogo(); });
  connect(ui->rbPoderiT, &QRadioButton::clicked, this, [this] { TickAll(clbPoderi, true); afterPodere(); });
  connect(ui->rbPoderiN, &QRadioButton::clicked, this, [this] { TickAll(clbPoderi, false); afterPodere(); });
  connect(ui->rbAppezzaT, &QRadioButton::clicked, this, [this] { TickAll(clbAppezza, true); afterAppezza(); });
  connect(ui->rbAppezzaN, &QRadioButton::clicked, this, [this] { TickAll(clbAppezza, false); afterAppezza(); });
}

TfrmRaccolta::~TfrmRaccolta() = default;

// Prepares the form each time it is shown. The flags go down first, the lists are filled, then the
// form takes either the current row of SQLRaccolta or the defaults of a new document. Only after
// that are the grids loaded and the flags raised again.
void TfrmRaccolta::FormShow() {
  fgVisualizza = false;
  seguiRighe_ = false;
  DbQuery& disc = MDBData->Q("SQLDisciplinare");
  // disciplinareChanged takes the year from this query and only while it is active, so it is
  // opened here with its filter off. A query reporting modified() is left untouched.
  if (!disc.modified()) {
    disc.setFiltered(false);
    if (!disc.Active()) CustomOpenQuery(disc);
  }
  if (!qta_.Active()) CustomOpenQuery(qta_);
  FillItems(cbAziProprietaria, harvest::AziendeSQL());
  FillItems(cbAziCheRaccoglie, harvest::AnaclifoBreviSQL());
  FillItems(cbAziCheTrasporta, harvest::AnaclifoBreviSQL());
  FillItems(cbDestinatarioRaccolto, harvest::DestinatariSQL());
  FillItems(cbTipoColtura, harvest::TipiColturaSQL());
  // The kind of harvest and crop shown beside the lists keeps the width of the
  // longest it can show (up to a list's width), not of what it shows now, so
  // that a choice moves nothing.
  const QString shown = lbTipoRaccolta->text();
  // Tries each kind of harvest with each crop in the label itself, so that the width is measured
  // in the label's own font; the text it showed is put back afterwards.
  int widest = 0;
  for (const QString& tipo : harvest::kTipiRaccolta)
    for (int i = 0; i < cbTipoColtura->count(); ++i) {
      lbTipoRaccolta->setText(tipo + " " + reg::ItemName(cbTipoColtura->itemText(i)));
      widest = std::max(widest, lbTipoRaccolta->sizeHint().width());
    }
  lbTipoRaccolta->setText(shown);
  lbTipoRaccolta->setMinimumWidth(std::min(widest, cbTipoColtura->sizeHint().width()));
  cbVarietaColtura->setVisible(false);
  ui->lbVarieta->setVisible(false);
  if (frmSTATO == "MODIFICA") {
    DbQuery& r = MDBData->Q("SQLRaccolta");
    // The row's id goes into rigaForm_ before refreshRighe below, which uses it to place the list
    // on the same row.
    if (r.Active() && !r.IsEmpty()) {
      fillFromRow(r);
      rigaForm_ = r.FieldByName("ID").asInteger();
    }
    // CancelQuery compares the label with this text and with "ULTIMO INSERIMENTO:" to tell that
    // nothing was saved. Changing either text means changing it there too.
    lbUltimoInsMod->setText("NESSUNA MODIFICA EFFETTUATA");
  } else {
    dtpDataRaccolto->setDate(QDate::currentDate());
    dtpDataConsegna->setDate(QDate::currentDate());
    // The code is set before refreshRighe, which lists the rows carrying it; docNuovo_ marks it as
    // not yet stored.
    eRaggruppa->setText(harvest::NewDocCode());
    docNuovo_ = true;
    lbUltimoInsMod->setText("ULTIMO INSERIMENTO:");
  }
  refreshRighe();  // stands on the row the window was opened on
  refreshAPP(true);
  fgVisualizza = true;
  fgVisualizzaAPP = true;
  visibility();
  // Raised only now, so that opening the list above did not load a row over the defaults of a new
  // document.
  seguiRighe_ = true;
  // Taken after every fill, so that what FormShow itself wrote does not count as the user's
  // change.
  formAtShow_ = FormFields(this);
}

// Loads the list's current row into the form. Both display flags are down meanwhile, since each
// list that fillFromRow fills would otherwise repaint the form with half of the row in it; one
// refresh at the end does for all.
void TfrmRaccolta::caricaRiga() {
  if (!righe_.Active() || righe_.IsEmpty()) return;
  fgVisualizza = false;
  fgVisualizzaAPP = false;
  fillFromRow(righe_);
  rigaForm_ = righe_.FieldByName("ID").asInteger();
  fgVisualizza = true;
  fgVisualizzaAPP = true;
  refreshAPP();
  visibility();
}

// Moves the list without loading the row into the form. The flag is restored to its former value
// rather than set to true, because refreshRighe calls this while it holds the flag down. An id of
// 0 leaves the list where it is.
void TfrmRaccolta::posizionaRighe(int id) {
  const bool segui = seguiRighe_;
  seguiRighe_ = false;
  if (id > 0 && righe_.Active()) righe_.Locate("ID", id);
  seguiRighe_ = segui;
}

// Copies a row into the form in order of dependence: each list is filled by the choice before it,
// so an id can be selected or ticked only after its parent has been set. Works on both SQLRaccolta
// and the form's own rows list.
void TfrmRaccolta::fillFromRow(DbQuery& r) {
  // The values as read are kept for Salva, which passes them on with a change so that a row
  // altered since then is refused.
  letto_ = editedrows::Shown(r, "RACCOLTA");
  auto i = [&](const char* f) { return r.FieldByName(f).asInteger(); };
  SelectId(cbAziProprietaria, i("AZIENDA_PROPRIETARIA"));
  SelectId(cbAziCheRaccoglie, i("AZIENDA_CHE_ESEGUE"));
  SelectId(cbAziCheTrasporta, r.FieldByName("AZIENDA_CHE_TRASPORTA").isNull() ? 0 : i("AZIENDA_CHE_TRASPORTA"));
  SelectId(cbDestinatarioRaccolto, i("DESTINATARIO_PRODOTTO"));
  SelectId(cbTipoColtura, i("TIPO_COLTURA"));
  // Fills the varieties of the crop just selected; before this call the variety's id would find no
  // entry. varietaChanged does the same for the specifications two lines on.
  tipoColturaChanged();
  SelectId(cbVarietaColtura, i("VARIETA_COLTURA"));
  varietaChanged(false);
  SelectId(cbDisciplinare, i("DISCIPLINARE"));
  eAnno->setText(r.FieldByName("ANNO_DISCIPLINARE").asString());
  dtpDataRaccolto->setDate(r.FieldByName("DATA_RACCOLTO").asDate());
  eNDoc->setText(r.FieldByName("NUMERO_DOC").asString().trimmed());
  dtpDataConsegna->setDate(r.FieldByName("DATA_DOC").asDate());
  eOraConsegna->setText(r.FieldByName("ORA_DOC").asString().trimmed());
  eQli->setText(figureText(r.FieldByName("QLI_CONSEGNATI").value(), "QLI_CONSEGNATI"));
  eBabo->setText(figureText(r.FieldByName("GRADI_BABO").value(), "GRADI_BABO"));
  aziendaDoveID = QString::number(i("AZIENDA_PROPRIETARIA"));
  aziendaCheEsegueID = QString::number(i("AZIENDA_CHE_ESEGUE"));
  // Needs owner, crop and variety in place. It leaves the places unticked, and the stored ones are
  // ticked next. afterLuogo and afterPodere then tick everything below, which the stored farms and
  // plots narrow down in turn.
  fillLuoghi();
  TickIds(clbLuoghi, r.FieldByName("LUOGHI_IDS").asString());
  afterLuogo();
  TickIds(clbPoderi, r.FieldByName("PODERI_IDS").asString());
  afterPodere();
  TickIds(clbAppezza, r.FieldByName("APPEZZAMENTI_IDS").asString());
  // The stored area replaces the one afterPodere worked out for all plots. The ticking of the
  // stored plots just above does not recompute it, so the form shows the figure saved with the
  // row.
  lbSuperficie->setText(r.FieldByName("SUPERFICIE").isNull() ? "0"
                                                             : harvest::FormatInt(r.FieldByName("SUPERFICIE").asFloat()));
  // A kind not in the list gives index -1, which leaves the box with nothing chosen.
  cbTipoRaccolta->setCurrentIndex(cbTipoRaccolta->findText(r.FieldByName("TIPO_RACCOLTA").asString().trimmed()));
  eRaggruppa->setText(r.FieldByName("RAGGRUPPAMENTO").asString().trimmed());
  docNuovo_ = false;
  eNote->setText(r.FieldByName("NOTE").asString().trimmed());
}

// Rebuilds the variety list for the chosen crop, or empties and hides it when there is none. The
// varieties are new entries, so a caller that wants one selected has to do so afterwards.
void TfrmRaccolta::tipoColturaChanged() {
  const int tc = Chosen(cbTipoColtura);
  cbVarietaColtura->setVisible(tc > 0);
  ui->lbVarieta->setVisible(tc > 0);
  if (tc > 0)
    FillItems(cbVarietaColtura, harvest::VarietaDiColturaSQL(), {{"P0", tc}});
  else
    cbVarietaColtura->clear();
  // Cleared first, so that the former crop's picture does not stay when no crop is chosen.
  ui->imgColtura->clear();
  if (tc > 0) loadImgNAME(ui->imgColtura, {}, QString::number(tc), "TC");
  visibility();
}

void TfrmRaccolta::varietaChanged(bool fill) {
  const int v = Chosen(cbVarietaColtura);
  FillItems(cbDisciplinare, harvest::DisciplinariDiVarietaSQL(), {{"P0", v}}, "- ");
  // One entry or none counts as no specification for the variety. In that case the place lists are
  // emptied, so no plot stays ticked, and the user is told why.
  if (cbDisciplinare->count() > 1) {
    visibility();
    lbTipoRaccolta->setText(cbTipoRaccolta->currentText() + " " + reg::ItemName(cbTipoColtura->currentText()));
    if (fill) {
      fillLuoghi();
      refreshRighe();
    }
  } else {
    clbLuoghi->clear();
    clbPoderi->clear();
    clbAppezza->clear();
    plat::ShowMessage("Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
  }
}

// Shows the year of the chosen specification, or nothing when there is none or it is not found.
// The year is written before refreshRighe because that reads it back from eAnno as the list's
// year.
void TfrmRaccolta::disciplinareChanged() {
  const int id = Chosen(cbDisciplinare);
  DbQuery& disc = MDBData->Q("SQLDisciplinare");
  const QVariant anno = id > 0 && disc.Active() ? disc.Lookup("ID", {id}, "ANNO_DISCIPLINARE") : QVariant();
  eAnno->setText(anno.isNull() ? QString() : anno.toString());
  visibility();
  refreshRighe();
}

// Starts the place choice over: the three lists are emptied, and places are read only when both
// owner and crop are chosen. Crop and variety travel in one argument, so crop 3 with variety 12 is
// passed as "3|12". Nothing is ticked, hence the area of 0.
void TfrmRaccolta::fillLuoghi() {
  clbLuoghi->clear();
  clbPoderi->clear();
  clbAppezza->clear();
  const int az = Chosen(cbAziProprietaria), tc = Chosen(cbTipoColtura);
  if (az > 0 && tc > 0)
    FillListBoxItems(clbLuoghi, "LUOGO", QString::number(az), "", "",
                     QString::number(tc) + "|" + QString::number(Chosen(cbVarietaColtura)));
  TickAll(clbLuoghi, false);
  lbSuperficie->setText("0");
}

void TfrmRaccolta::clbLuoghiClick(int index) {
  const auto ticks = [](plat::CheckListBox* c) {
    std::vector<bool> t;
    for (int i = 0; i < c->count(); ++i) t.push_back(c->Checked(i));
    return t;
  };
  // MonoCheck receives the ticks as they stand after the click, with the clicked position, and its
  // answer is written back over the whole list. It is indexed without a check, so it must be as
  // long as the list.
  const std::vector<bool> kept = harvest::MonoCheck(ticks(clbLuoghi), index);
  for (int i = 0; i < clbLuoghi->count(); ++i) clbLuoghi->setChecked(i, kept[i]);
  afterLuogo();
  refreshAPP();
}

void TfrmRaccolta::afterLuogo() {
  // Qt does not let the checked button of an auto-exclusive group be unchecked by code.
  // Exclusivity is therefore lifted while both are cleared, so that neither "all" nor "none" stays
  // lit when the ticks may no longer match it.
  ui->rbLuoghiT->setAutoExclusive(false), ui->rbLuoghiT->setChecked(false), ui->rbLuoghiN->setAutoExclusive(false);
  ui->rbLuoghiN->setChecked(false), ui->rbLuoghiT->setAutoExclusive(true), ui->rbLuoghiN->setAutoExclusive(true);
  clbPoderi->clear();
  clbAppezza->clear();
  const QString luogo = TickedIds(clbLuoghi);
  if (luogo.isEmpty()) {
    lbSuperficie->setText("0");
  } else {
    FillListBoxItems(clbPoderi, "PODERE", QString::number(Chosen(cbAziProprietaria)), luogo, "",
                     QString::number(Chosen(cbTipoColtura)) + "|" + QString::number(Chosen(cbVarietaColtura)));
    // Choosing a place takes all its farms, and afterPodere in turn all their plots; the user
    // unticks what was not harvested. With no place ticked the chain stops and the area is 0.
    TickAll(clbPoderi, true);
    afterPodere();
  }
  visibility();
}

void TfrmRaccolta::clbPoderiClick(int index) {
  std::vector<bool> t;
  for (int i = 0; i < clbPoderi->count(); ++i) t.push_back(clbPoderi->Checked(i));
  const std::vector<bool> kept = harvest::MonoCheck(t, index);
  for (int i = 0; i < clbPoderi->count(); ++i) clbPoderi->setChecked(i, kept[i]);
  afterPodere();
}

// The middle step of the chain: rebuilds the plots from the ticked farms and ticks them all.
// Earlier choices among the plots are lost whenever the farms change.
void TfrmRaccolta::afterPodere() {
  clbAppezza->clear();
  const QString poderi = TickedIds(clbPoderi);
  if (poderi.isEmpty()) {
    lbSuperficie->setText("0");
  } else {
    FillListBoxItems(clbAppezza, "APPEZZAMENTO", QString::number(Chosen(cbAziProprietaria)), poderi, "",
                     QString::number(Chosen(cbTipoColtura)) + "|" + QString::number(Chosen(cbVarietaColtura)));
    TickAll(clbAppezza, true);
    afterAppezza();
  }
  visibility();
}

void TfrmRaccolta::clbAppezzaClick(int) { afterAppezza(); }

// The last step of the chain: the area is worked out again from the plots ticked now, and is 0
// without an owner. form() later reads it back from the label, so the label must hold a plain
// figure.
void TfrmRaccolta::afterAppezza() {
  QList<int> plots;
  for (int i = 0; i < clbAppezza->count(); ++i)
    if (clbAppezza->Checked(i)) plots << reg::ItemId(clbAppezza->itemText(i));
  const int az = Chosen(cbAziProprietaria);
  const double area =
      az > 0 ? getArea(QString::number(Chosen(cbTipoColtura)), QString::number(az), "0", plots, QString()) : 0;
  lbSuperficie->setText(harvest::FormatInt(area));
  visibility();
}

// Derives what is shown from the present choices alone, so it can be called after any change and
// in any order. While fgVisualizza is down it does nothing, and whoever lowered the flag has to
// call it after raising it.
void TfrmRaccolta::visibility() {
  if (!fgVisualizza) return;
  const bool varieta = Chosen(cbVarietaColtura) > 0;
  const bool owner = Chosen(cbAziProprietaria) > 0;
  const bool plot = !TickedIds(clbAppezza).isEmpty();
  for (QWidget* x : std::initializer_list<QWidget*>{ui->lbDisciplinare, cbDisciplinare, ui->lbAnno, eAnno})
    x->setVisible(varieta);
  gbLuoghi->setVisible(owner && varieta);
  // With the app filter off, the document box and the weights grid show even before any plot is
  // ticked; with it on, both wait for a plot, and the grid also for at least one weight.
  gbDocumento->setVisible((plot && owner && varieta) || !tsFiltraAPP->isOn());
  gbCaricaImg->setVisible(righe_.Active() && !righe_.IsEmpty());
  const bool grid = (plot && qta_.Active() && !qta_.IsEmpty()) || !tsFiltraAPP->isOn();
  dbgQta->setVisible(grid);
  lbInfoAPP->setText(grid ? "INFORMAZIONI DA APP" : "NESSUNA INFORMAZIONE DA APP");
}

// Reads the app's weights again and narrows them to the form's dates and place, or to the current
// year when the filter is off. Without force it respects fgVisualizzaAPP, which is down while a
// row is being copied into the form.
void TfrmRaccolta::refreshAPP(bool force) {
  if (!fgVisualizzaAPP && !force) return;
  RecordEditor::Guard([&] {
    // Closed and reopened rather than just filtered again, so that weights arrived since the last
    // reading appear too.
    qta_.setFiltered(false);
    qta_.Close();
    CustomOpenQuery(qta_);
    QString f;
    if (tsFiltraAPP->isOn()) {
      // No place ticked: no weight belongs to the form yet.
      const int luogo = reg::ItemId(TickedIds(clbLuoghi));
      f = luogo > 0 ? harvest::AppFilterText({dtpDataRaccolto->date(), dtpDataConsegna->date(), luogo}) : "FALSE";
    } else {
      // From the first of January to the last of December of the current year, whatever the dates
      // in the form, and for every place.
      const int y = QDate::currentDate().year();
      f = harvest::AppFilterText({QDate(y, 1, 1), QDate(y, 12, 31)});
    }
    qta_.setFilter(f);
    qta_.setFiltered(!f.isEmpty());
  });
  visibility();
}

// Reopens the rows list and its totals: the rows of the form's document with rbDoc, otherwise the
// wider list for the year. seguiRighe_ is down throughout, so the form keeps what the user has
// typed even though the list's current row changes.
void TfrmRaccolta::refreshRighe() {
  const bool segui = seguiRighe_;
  seguiRighe_ = false;
  RecordEditor::Guard([&] {
    const bool doc = rbDoc->isChecked();
    accsql::Prepare(righe_, harvest::RigheRaccoltaSQL(doc));
    // The year is that of the chosen specification; an empty box means the current year.
    righe_.ParamByName("ANNO").setAsInteger(eAnno->text().trimmed().isEmpty() ? QDate::currentDate().year()
                                                                             : eAnno->text().toInt());
    // The code is a parameter of the by-document statement only, so it is set just in that case.
    if (doc) righe_.ParamByName("RAG").setAsString(eRaggruppa->text());
    righe_.Open();
    eQliTOT->setText(ftos(righe_.aggregateValue("SUM_QLI_CONSEGNATI")));
    eAvgBabo->setText(ftos(righe_.aggregateValue("AVG_GRADI_BABO")));
  });
  // Reopened, the list stays on the row of the form.
  posizionaRighe(rigaForm_);
  seguiRighe_ = segui;
  visibility();
}

// Gathers the whole form into one plain value, so that the checks and the save in Salva work on
// the same data, whatever happens to the widgets meanwhile. Lists give their ids, 0 or less where
// Salva's checks find no choice, and the two figures go through typedFigure.
harvest::RaccoltaForm TfrmRaccolta::form() const {
  harvest::RaccoltaForm f;
  f.proprietaria = Chosen(cbAziProprietaria);
  f.cheEsegue = Chosen(cbAziCheRaccoglie);
  f.trasporta = Chosen(cbAziCheTrasporta);
  f.destinatario = Chosen(cbDestinatarioRaccolto);
  f.disciplinare = Chosen(cbDisciplinare);
  f.annoDisciplinare = eAnno->text().toInt();
  f.tipoColtura = Chosen(cbTipoColtura);
  f.varieta = Chosen(cbVarietaColtura);
  f.tipoRaccolta = cbTipoRaccolta->currentText();
  f.numeroDoc = eNDoc->text();
  f.ora = eOraConsegna->text();
  f.qli = typedFigure(eQli);
  f.babo = typedFigure(eBabo);
  f.note = eNote->text();
  f.raggruppamento = eRaggruppa->text();
  f.nuovoDocumento = docNuovo_;
  f.dataRaccolto = dtpDataRaccolto->date();
  f.dataDoc = dtpDataConsegna->date();
  f.luoghiIds = TickedIds(clbLuoghi);
  f.poderiIds = TickedIds(clbPoderi);
  f.appezzamentiIds = TickedIds(clbAppezza);
  // Taken from the label: what is stored is the area the user sees, in the rounding FormatInt gave
  // it.
  f.superficie = stof(lbSuperficie->text());
  f.anyPlot = !f.appezzamentiIds.isEmpty();
  return f;
}

// Checks, stores and then brings form and list in line with the stored row. Returns true only when
// the row was written; each refusal shows its reason and leaves before the save. mode is
// "MODIFICA" for a change, and anything else is treated as an insertion.
bool TfrmRaccolta::Salva(const QString& mode) {
  // What the limited edits' columns cannot take as typed, by their labels.
  if (reg::RejectInvalidEdits(this)) return false;
  const harvest::RaccoltaForm f = form();
  const QString missing = harvest::RaccoltaMissing(f);
  if (!missing.isEmpty()) {
    plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + missing, plat::MsgType::Error,
                     plat::mbOKCancel);
    return false;
  }
  const QString invalid = harvest::RaccoltaNonAmmessa(f);
  if (!invalid.isEmpty()) {
    reg::ShowInvalidValues(invalid);
    return false;
  }
  const QString summary = harvest::RaccoltaSummary(reg::ItemName(cbAziProprietaria->currentText()),
                                                   dtpDataConsegna->date(), f.numeroDoc, f.qli,
                                                   reg::ItemName(cbDestinatarioRaccolto->currentText()));
  // 0 on the way into SaveDelivery for a new row, the form's own row for a change. From the save
  // on, it is the id the lists and the form are placed on.
  int rowId = 0;
  if (mode == "MODIFICA") {
    if (rigaForm_ <= 0) {
      plat::ShowMessage("Nessuna riga da modificare: seleziona la riga nell'elenco dei documenti");
      return false;
    }
    rowId = rigaForm_;
  } else {
    DbQuery& list = MDBData->Q("SQLRaccolta");
    // Checked for insertions only: a change would naturally resemble the row it is changing.
    if (harvest::IsDuplicateDelivery(list, f)) {
      plat::ShowMessage("Documento e peso  già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica '");
      return false;
    }
  }
  QString err;
  try {
    // Only a change passes the values the row was read with; a new row has nothing to be compared
    // with.
    err = harvest::SaveDelivery(f, rowId, mode == "MODIFICA" ? &letto_ : nullptr);
  } catch (const plat::RowChanged& refused) {
    // The list and the form show the row as it is now, to change again.
    refreshRighe();
    // Called explicitly because refreshRighe keeps the form untouched. It also renews letto_, so
    // the next attempt is compared with the row as it is now; what the user had typed is replaced.
    caricaRiga();
    plat::ShowMessage(refused.text());
    return false;
  }
  if (!err.isEmpty()) {
    plat::ShowMessage(mode + ": " + "Errore  inserimento RACCOLTO " + "\r\n" + err);
    return false;
  }
  // This also replaces the opening text CancelQuery looks for, so the form can then be closed
  // without a question.
  lbUltimoInsMod->setText((mode == "MODIFICA" ? "Ultima MOD: " : "Ultimo INS: ") + summary);
  // The row is already stored at this point, so trouble in refreshing the shared list is handled
  // on its own and does not turn the save into a failure.
  RecordEditor::Guard([&] {
    DbQuery& list = MDBData->Q("SQLRaccolta");
    if (list.Active() && !list.modified()) {
      list.Refresh();
      list.Locate("ID", rowId);
    }
  });
  rigaForm_ = rowId;
  // Read back from the database, so that a second change in a row is compared with what has just
  // been stored and not with the values from before it.
  RecordEditor::Guard([&] { letto_ = editedrows::Stored("RACCOLTA", rowId); });
  if (docNuovo_ && mode != "MODIFICA") {
    // The document's further rows join the code its first row was stored with.
    if (const QString code = letto_.value("RAGGRUPPAMENTO").toString().trimmed(); !code.isEmpty())
      eRaggruppa->setText(code);
    docNuovo_ = false;
  }
  // Comes after rigaForm_ and the code have been updated: the first places the list on the saved
  // row, the second selects the document's rows.
  refreshRighe();
  return true;
}

// Starts another document with the same choices: number, hour and figures are cleared, while
// owner, crop, places and dates stay for the next delivery. rigaForm_ at 0 detaches the form from
// the former row, and the new code has to be set before refreshRighe lists by it.
void TfrmRaccolta::NuovoDocumento() {
  for (QLineEdit* e : {eNDoc, eOraConsegna, eBabo, eQli}) e->clear();
  rigaForm_ = 0;
  eRaggruppa->setText(harvest::NewDocCode());
  docNuovo_ = true;
  refreshRighe();
  visibility();
}

void TfrmRaccolta::dbgQtaDblClick(const QString& columnTitle) {
  // The comparison is with the title given to the column in the constructor; renaming it there
  // would stop the double click from working.
  if (columnTitle != "Qta Kg" || !qta_.Active() || qta_.IsEmpty()) return;
  const int luogo = qta_.FieldByName("LUOGO").asInteger();
  // The app's weights are in kilograms and the form's in quintals: 1250 kg becomes 12.5.
  eQli->setText(figureText(qta_.FieldByName("QUANTITA").asFloat() / 100.0, "QLI_CONSEGNATI"));
  eOraConsegna->setText(qta_.FieldByName("ORA").asString());
  dtpDataRaccolto->setDate(qta_.FieldByName("DATA").asDate());
  dtpDataConsegna->setDate(qta_.FieldByName("DATA").asDate());
  const bool app = fgVisualizzaAPP;
  fgVisualizzaAPP = false;  // the weight list stays as it is while the form follows it
  // Ticks the weight's place and unticks the others; afterLuogo then takes all its farms and
  // plots. If the place is not in the list, nothing is ticked and the lists below stay empty.
  for (int i = 0; i < clbLuoghi->count(); ++i) clbLuoghi->setChecked(i, reg::ItemId(clbLuoghi->itemText(i)) == luogo);
  afterLuogo();
  fgVisualizzaAPP = app;
}

// Red marks a weight with an elimination date and is decided first, so it wins over a match.
// Yellow marks a weight that a delivery in SQLRaccolta already accounts for by date, place and
// quantity. An invalid colour means neither. It runs for each cell drawn and may go through the
// whole delivery list, so it should stay cheap.
QColor TfrmRaccolta::weightColor(int visibleRow) const {
  const int col = qta_.fieldIndex("DATA_ELIMINAZIONE");
  if (col >= 0 && !qta_.valueAt(visibleRow, col).isNull()) return QColor(Qt::red);
  DbQuery& list = MDBData->Q("SQLRaccolta");
  if (!list.Active()) return {};
  const QDate d = qta_.valueAt(visibleRow, qta_.fieldIndex("DATA")).toDate();
  const int luogo = qta_.valueAt(visibleRow, qta_.fieldIndex("LUOGO")).toInt();
  const double kg = qta_.valueAt(visibleRow, qta_.fieldIndex("QUANTITA")).toDouble();
  for (int i = 0; i < list.RecordCount(); ++i)
    if (harvest::WeightMatchesDelivery(d, luogo, kg, list.valueAt(i, list.fieldIndex("DATA_RACCOLTO")).toDate(),
                                       list.valueAt(i, list.fieldIndex("LUOGHI_IDS")).toString(),
                                       list.valueAt(i, list.fieldIndex("QLI_CONSEGNATI")).toDouble()))
      return QColor(Qt::yellow);
  return {};
}

// The file belongs to the document and not to the row: its name comes from the group code, so rows
// sharing RAGGRUPPAMENTO lead to the same file. The list's current row decides, and the form's
// code serves when the list is empty.
QString TfrmRaccolta::docFileName(const QString& ext) {
  const QString code = righe_.Active() && !righe_.IsEmpty() ? righe_.FieldByName("RAGGRUPPAMENTO").asString()
                                                            : eRaggruppa->text();
  return getFileNameEPathImgDB(AccountUtente, "RACCOLTA", 0, harvest::DocNumber(code.trimmed()), ext, "IMG1");
}

void TfrmRaccolta::Carica() {
  const QString src = plat::Msg().OpenFileDialog("Carica", "Immagini|*.jpg; *.jpeg; *.bmp;*.png;*.pdf", "Images_DB\\");
  if (src.isEmpty()) return;
  // The extension is taken in lower case from the chosen file, so the kind of file carries over
  // into the stored name.
  const QString target = docFileName(QFileInfo(src).suffix().toLower());
  // The name is recorded only once the file is in storage.
  if (!CustomMoveFile(src, target)) return;
  // With an empty list there is no row to record the name on: the file is in storage under the
  // form's code and the method ends here.
  const int id = righe_.Active() && !righe_.IsEmpty() ? righe_.FieldByName("ID").asInteger() : 0;
  if (id <= 0) return;
  RecordEditor::Guard([&] {
    raccoltarows::SetDocumentFile(id, QFileInfo(target).fileName().toLower());
  });
  refreshRighe();
  // refreshRighe returns the list to the form's row, which may be another one; this brings it back
  // to the row that received the file, without loading it into the form.
  posizionaRighe(id);
}

// Picks the code as docFileName does, the current row's before the form's, so the file opened is
// that of the row selected in the list.
void TfrmRaccolta::ApriPdf() {
  const QString code = righe_.Active() && !righe_.IsEmpty() ? righe_.FieldByName("RAGGRUPPAMENTO").asString()
                                                            : eRaggruppa->text();
  harvest::OpenDocumentFile(code);
}

// Answers whether the form may close. The conditions go from cheap to intrusive: something was
// saved, nothing differs from the opening snapshot, or the user agrees to leave. Loading another
// row from the list changes the fields too, so it can bring up the question without any typing.
bool TfrmRaccolta::CancelQuery() {
  const QString s = lbUltimoInsMod->text();
  // A form left as it opened loses nothing: no question.
  return (s != "ULTIMO INSERIMENTO:" && s != "NESSUNA MODIFICA EFFETTUATA") || FormFields(this) == formAtShow_ ||
         plat::MessageDlg("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?",
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}
