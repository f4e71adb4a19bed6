/*
 * Shows the planned treatments in a grid bound to one query held by MDBData, and lets the user
 * filter, colour, edit, delete and switch them on or off for the app. The filter controls are
 * gathered by selezione(), which feeds both the filter of the list and the bulk update, so the two
 * follow the same choices. FiltraTP is the shared switch: code that changes the controls turns it
 * off, puts back the former value and then filters at most once. Callbacks to the rest of the
 * program are optional and tested before each call. Database work runs inside Guard, and the list
 * is read again after a change.
 */
#include "QdcTrattProg.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>

#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "EditedRows.h"
#include "EventRows.h"
#include "Eventi.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcProgData.h"
#include "QdcRules.h"
#include "RigheLette.h"
#include "Storage.h"
#include "TreatmentRows.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcTrattProg.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

namespace {
const char* const kQuery = "SQLTrattamenti_Program";
}  // namespace

// ---------------------------------------------------------------- helpers

void MostraIcona(QWidget* img, const QString& style) {
  // Anything that is not an ImageBox is ignored, so eventFilter can pass on whatever widget it
  // watches. The file name joins the iconCode property and the style: code "12" with style "A"
  // loads 12_A.png.
  auto* box = qobject_cast<plat::ImageBox*>(img);
  if (!box) return;
  const QString path = QDir(ProgramFolder())
                           .filePath("ProgramImages/IconeProgramma/" + img->property("iconCode").toString() + "_" +
                                     style + ".png");
  box->loadFromFile(path);
  box->setProperty("pictureFile", path);
}

// Puts a blank entry at index 0, so the user can take a filter off again, and leaves nothing
// selected. With items X and Y, X is at index 1 and Y at 2; the blank entry and index -1 both read
// back as empty text. The former blocking state is restored, so a caller that had already blocked
// the signals keeps them blocked.
void RiempiCombo(QComboBox* cb, const QStringList& items) {
  const bool was = cb->blockSignals(true);
  cb->clear();
  cb->addItem(QString());
  cb->addItems(items);
  cb->setCurrentIndex(-1);
  cb->blockSignals(was);
}

// Reads the list again, or opens it when it is still closed. It does nothing without a database or
// without the query, so callers need no test of their own.
void RefreshTrattProg() {
  if (!MDBData || !MDBData->hasQuery(kQuery)) return;
  DbQuery& q = MDBData->Q(kQuery);
  if (q.Active())
    q.Refresh();
  else
    CustomOpenQuery(q);
}

// ---------------------------------------------------------------- window part

QdcTrattProg::QdcTrattProg(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcTrattProg>()) {
  ui->setupUi(this);
  plat::WrapRow(ui->layFiltriTP);
  DbGrid* g = ui->dbgTrattProgram;
  // Without the database the window is still built, with grid and edits unbound; dati() then
  // returns null and the slots that need the list leave early.
  if (MDBData && MDBData->hasQuery(kQuery)) {
    DbQuery* q = &MDBData->Q(kQuery);
    g->setDataSource(q);
    ui->DBNavTP->setDataSource(q);
    const std::pair<plat::DbEdit*, const char*> edits[] = {
        {ui->eMeseTP, "MESE"},         {ui->eDataTP, "DATA"}, {ui->eDescFitoTP, "DESCRIZIONE_FITO"},
        {ui->eTipoTP, "TIPO"},         {ui->eDoseMaxTP, "DOSE_HA_MX"}, {ui->eUmTP, "UM_FITO"},
        {ui->ePercTP, "PERC_FITO_EROGATA"}, {ui->eQtaHaTP, "QTA_HA"}};
    for (const auto& [e, f] : edits) {
      e->setDataSource(q);
      e->setDataField(f);
    }
  }
  // Fields and titles are two parallel lists matched by position, so a column must be added or
  // moved in both. The title also reaches ColorGridFITO through paintCell, so changing a caption
  // can change how the column is coloured.
  g->setColumns({"DATA", "MODELLO_TP", "MESE", "TIPO", "DESCRIZIONE_FITO", "AVVERSITA", "SUPERFICIE", "COSTO_TOTALE",
                 "UM", "QTA_HA", "QTA_TOT", "TEMPO_DI_COPERTURA", "NOME_COLTURA", "ATTIVO"},
                {"Data Prev.", "Modello", "Mese", "Tipo", "Nome Comm.", "Avversita", "Area mq.", "Costo €", "UM",
                 "Q.ta HA", "Q.ta TOT", "Cop.", "Coltura", "VEDI APP"});
  g->setNameColumns({"MODELLO_TP", "DESCRIZIONE_FITO"});
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid's own sorting is off because the title click below orders the query itself through
  // OrderColumn.
  g->setSortOnTitleClick(false);
  connect(g, &DbGrid::titleClick, this, [this](plat::DbGridColumn c) {
    if (dati() && dati()->Active()) OrderColumn(*dati(), c);
  });
  g->setOnDrawColumnCell([this](plat::GridCell& cell) { paintCell(cell); });
  connect(g, &QAbstractItemView::doubleClicked, this, [this] { dbgTrattProgramDblClick(); });
  ui->DBNavTP->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                  DbNavigator::nbLast, DbNavigator::nbInsert, DbNavigator::nbDelete,
                                  DbNavigator::nbEdit, DbNavigator::nbRefresh});
  // The navigator must not ask as well: cancellaRiga puts its own questions, with product, farm
  // and date.
  ui->DBNavTP->setConfirmDelete(false);
  ui->DBNavTP->setBeforeAction([this](DbNavigator::Btn b) { return DBNavTPBeforeAction(b); });

  ui->cbFitoFertiTP->setKeyField("ID");
  ui->cbFitoFertiTP->setListField("DESCRIZIONE");
  // This signal also follows changes made by code, such as the key -1 set by the reset, hence the
  // test of FiltraTP. The combos below use activated, which Qt emits only on a choice by the user.
  connect(ui->cbFitoFertiTP, &plat::DbLookupCombo::keyValueChanged, this, [this] {
    if (FiltraTP) FiltraTrattProg();
  });
  for (QComboBox* cb : {ui->cbMeseTP, ui->cbAnnoTP, ui->cbAvversitaTP, ui->cbPrincipioAttTP, ui->cbColturaTP})
    connect(cb, &QComboBox::activated, this, [this] { FiltraTrattProg(); });
  // On means the app buttons act on the current row, off that they act on whatever the filter
  // controls describe. It is set before the connect, so the caption handler does not run for this
  // first value.
  ui->tsTuttiOSel->setOn(true);
  connect(ui->tsTuttiOSel, &QAbstractButton::toggled, this,
          [this](bool on) { ui->tsTuttiOSel->setText(on ? "Selezionato" : "Come Filtro"); });
  connect(ui->btAttivaSuAPP, &QPushButton::clicked, this, [this] { modificaStatoSuAPP("TRUE"); });
  connect(ui->Button18, &QPushButton::clicked, this, [this] { modificaStatoSuAPP("FALSE"); });
  connect(ui->btInsTrattamentoDaTP, &QPushButton::clicked, this, [this] {
    if (confermaProgrammato) confermaProgrammato();
  });
  connect(ui->imgResetTP, &plat::ImageBox::clicked, this, &QdcTrattProg::imgResetTPClick);
  connect(ui->imgEvidenziaTP, &plat::ImageBox::clicked, this, &QdcTrattProg::imgEvidenziaTPClick);
  connect(ui->imgUtTP, &plat::ImageBox::clicked, this, [this] {
    if (menuUtilita) menuUtilita(plat::MenuPoint(ui->imgUtTP));
  });
  for (QWidget* img : {static_cast<QWidget*>(ui->imgResetTP), static_cast<QWidget*>(ui->imgEvidenziaTP),
                       static_cast<QWidget*>(ui->imgUtTP)}) {
    img->installEventFilter(this);
    MostraIcona(img, StileIcone);
  }
}

QdcTrattProg::~QdcTrattProg() = default;

// Swaps the icon while the mouse is over it. The event is not consumed: the base class result is
// returned, so clicks still reach the image.
bool QdcTrattProg::eventFilter(QObject* watched, QEvent* e) {
  if (auto* w = qobject_cast<QWidget*>(watched)) {
    if (e->type() == QEvent::Enter) MostraIcona(w, StileIconeSEL);
    if (e->type() == QEvent::Leave) MostraIcona(w, StileIcone);
  }
  return QWidget::eventFilter(watched, e);
}

// Looks the query up at each call instead of keeping a pointer; null when the database or the
// query is absent, so callers must test it.
DbQuery* QdcTrattProg::dati() const {
  return MDBData && MDBData->hasQuery(kQuery) ? &MDBData->Q(kQuery) : nullptr;
}

void QdcTrattProg::tsTrattamentiProgShow() {
  if (!MDBData) return;
  // The list is shared with the simulator: coming back shows this tab's
  // filter again, which "Come Filtro" also writes by.
  if (shown_) return FiltraTrattProg();
  shown_ = true;
  // First show only, and the order matters: the product source, the models and the combos must be
  // filled before the reset, which looks for the "all" entry among the models and then runs the
  // first filter.
  if (SQLFitoFerti) ui->cbFitoFertiTP->setListSource(SQLFitoFerti);
  if (caricaModelli) caricaModelli();
  UpdateCBTreatmentProg();
  imgResetTPClick();
}

// Refills the combos without filtering. FiltraTP is restored after Guard, so a failed read does
// not leave filtering switched off.
void QdcTrattProg::UpdateCBTreatmentProg() {
  if (!MDBData) return;
  const bool was = FiltraTP;
  FiltraTP = false;
  Guard([&] {
    // These three lists are read before any combo is cleared, so an error in them leaves the old
    // entries in place. They are kept in variables because copiaCombo hands the same lists on.
    const QStringList mesi = qdcprog::Mesi();
    const QStringList anni = qdcprog::Anni();
    const QStringList colture = qdcprog::Colture();
    RiempiCombo(ui->cbMeseTP, mesi);
    RiempiCombo(ui->cbAnnoTP, anni);
    RiempiCombo(ui->cbColturaTP, colture);
    RiempiCombo(ui->cbAvversitaTP, qdcprog::Avversita());
    RiempiCombo(ui->cbPrincipioAttTP, qdcprog::Principi());
    if (copiaCombo) copiaCombo(mesi, anni, colture);
    if (cbModelloTP && cbModelloTP->count() > 0) cbModelloTP->setCurrentIndex(0);
    if (caricaModelli) caricaModelli();
  });
  FiltraTP = was;
}

TpSelezione QdcTrattProg::selezione() const {
  TpSelezione s;
  if (cbModelloTP) s.modello = cbModelloTP->currentText();
  s.mese = ui->cbMeseTP->currentText();
  const QVariant key = ui->cbFitoFertiTP->keyValue();
  // A null key and -1 both mean no product chosen; the product fields of the selection then keep
  // their defaults.
  if (!key.isNull() && key.toInt() != -1) {
    s.prodottoKey = key.toInt();
    s.prodottoText = ui->cbFitoFertiTP->currentText();
  }
  s.avversita = ui->cbAvversitaTP->currentText();
  s.principioAttivo = ui->cbPrincipioAttTP->currentText();
  s.coltura = ui->cbColturaTP->currentText();
  s.anno = ui->cbAnnoTP->currentText();
  return s;
}

// The single way to apply the filter controls to the list; it does nothing while FiltraTP is off.
// The old filter is taken off first, so an empty selection ends with the whole list.
void QdcTrattProg::FiltraTrattProg() {
  if (!FiltraTP) return;
  DbQuery* q = dati();
  if (!q) return;
  Guard([&] {
    CustomOpenQuery(*q);
    q->setFiltered(false);
    const TpSelezione s = selezione();
    if (TpHasFilter(s)) {
      q->setFilter(TpFilter(s));
      q->setFiltered(true);
    }
    q->Refresh();
  });
  repaintGrid();
  if (aggiornaAltri) aggiornaAltri();
}

void QdcTrattProg::repaintGrid() { ui->dbgTrattProgram->viewport()->update(); }

// Copies positions, not texts, so both pairs of combos must hold the same entries in the same
// order. An index beyond the end clears the choice: 5 in a combo of 3 entries becomes -1. The list
// is not filtered here; that is left to the caller.
void QdcTrattProg::copiaAnnoMese(int annoIndex, int meseIndex) {
  const bool was = FiltraTP;
  FiltraTP = false;
  ui->cbAnnoTP->setCurrentIndex(annoIndex < ui->cbAnnoTP->count() ? annoIndex : -1);
  ui->cbMeseTP->setCurrentIndex(meseIndex < ui->cbMeseTP->count() ? meseIndex : -1);
  FiltraTP = was;
}

// Clears every filter with FiltraTP off, so the steps do not each run the list, then filters once
// at the end. If the caller had already switched FiltraTP off, that last call does nothing either.
void QdcTrattProg::imgResetTPClick() {
  const bool was = FiltraTP;
  FiltraTP = false;
  for (QComboBox* cb : {ui->cbMeseTP, ui->cbAnnoTP, ui->cbAvversitaTP, ui->cbPrincipioAttTP, ui->cbColturaTP})
    cb->setCurrentIndex(-1);
  if (resetSimulatore) resetSimulatore();
  if (cbModelloTP) {
    // When the entry is missing findText gives -1, which leaves the model combo without a choice.
    const int i = cbModelloTP->findText(kTuttiTrProgr);
    cbModelloTP->setCurrentIndex(i);
  }
  ui->cbFitoFertiTP->setKeyValue(-1);
  FiltraTP = was;
  FiltraTrattProg();
}

// Collects the distinct group keys in row order, skipping empty ones, and gives them colours: rows
// A, empty, B, A yield the keys A and B. If the query lacks the column the loop does not run and
// the colours come from an empty key list.
void ColoraGruppi(const DbQuery& q, QHash<QString, QColor>& colori) {
  QStringList keys;
  const int col = q.fieldIndex("TP_T_RAGGRUPPAMENTO");
  for (int r = 0; col >= 0 && r < q.RecordCount(); ++r) {
    const QString k = q.valueAt(r, col).toString();
    if (!k.isEmpty() && !keys.contains(k)) keys << k;
  }
  colori = QdcGroupColors(keys, [] { return getcolor(); });
}

void QdcTrattProg::imgEvidenziaTPClick() {
  DbQuery* q = dati();
  if (!q || !q->Active() || !colori) return;
  ColoraGruppi(*q, *colori);
  repaintGrid();
  if (aggiornaAltri) aggiornaAltri();
}

// Colours a cell by the rules of ColorGridFITO; a field the grid lacks is passed as a null value.
// An invalid background keeps the brush the grid had set. The default drawing at the end must run
// in every case, or cells of an empty list would stay unpainted.
void QdcTrattProg::paintCell(plat::GridCell& cell) {
  DbQuery* q = cell.query();
  if (q && !q->IsEmpty() && colori) {
    const QdcCellStyle st = ColorGridFITO(
        cell.column.title(), [&cell](const QString& f) { return cell.hasField(f) ? cell.value(f) : QVariant(); },
        *colori);
    cell.fontColor = st.font;
    if (st.background.isValid()) cell.option.backgroundBrush = st.background;
  }
  cell.DefaultDrawColumnCell();
}

// Returning false stops the navigator's own insert, edit or delete, which the editor window and
// cancellaRiga replace. The other buttons go through.
bool QdcTrattProg::DBNavTPBeforeAction(int button) {
  if (button == DbNavigator::nbInsert || button == DbNavigator::nbEdit) {
    apriEditor(button == DbNavigator::nbEdit);
    return false;
  }
  if (button == DbNavigator::nbDelete) {
    cancellaRiga();
    return false;
  }
  return true;
}

void QdcTrattProg::dbgTrattProgramDblClick() { apriEditor(true); }

// Opens the editor as a modal dialog, for a new row or the current one. The dialog receives its
// input as dynamic properties, so their names are a contract with it and they must be set before
// exec. A new row is marked by the ID "-1".
void QdcTrattProg::apriEditor(bool modifica) {
  const ModuleFactory make = GetModuleFactory("TfrmTrattamentiProgram");
  DbQuery* q = dati();
  if (!make || !q) return;
  if (modifica && (!q->Active() || q->IsEmpty())) return;
  Guard([&] {
    std::unique_ptr<QDialog> editor(make(window()));
    editor->setProperty("daCHI", "PROGRAMMATO");
    editor->setProperty("frmSTATO", modifica ? "MODIFICA" : "INSERIMENTO");
    if (modifica) {
      editor->setProperty("IDTratta", q->FieldByName("ID").asString());
      // A row without FITOFARMACO is opened as a fertiliser.
      editor->setProperty("fitoFerti", q->FieldByName("FITOFARMACO").isNull() ? "FERTI" : "FITO");
      editor->setProperty("dataOrigTP", q->FieldByName("DATA").asDate());
      editor->setProperty("idOrigTipoTaratta", q->FieldByName("TIPO_TRATTAMENTO").asInteger());
    } else {
      editor->setProperty("IDTratta", "-1");
    }
    editor->setWindowTitle(modifica ? "MODIFICA DA ** TRATTAMENTI PROGRAMMATI **"
                                    : "INSERIMENTO DA ** TRATTAMENTI PROGRAMMATI **");
    editor->exec();
    // The editor is destroyed before the list is read again, which happens whatever way the user
    // closed it.
    editor.reset();
    RefreshTrattProg();
  });
  repaintGrid();
}

void QdcTrattProg::cancellaRiga() {
  DbQuery* q = dati();
  if (!q || !q->Active() || q->IsEmpty()) return;
  const int id = q->FieldByName("ID").asInteger();
  // The row as shown is kept before the questions are asked, so the later checks compare with what
  // the user saw when deciding.
  const QVariantMap letto = editedrows::Shown(*q, "TRATTAMENTI_PROG");
  const QString prodotto = q->FieldByName("DESCRIZIONE_FITO").asString();
  const QString azienda = q->FieldByName("AZIENDA").asString();
  // The day as the user reads it, not the field's ISO text.
  if (plat::MessageDlg(TpDomandaCancella(prodotto, azienda, q->FieldByName("DATA").asDate().toString("dd/MM/yyyy")),
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  // Leaving the lambda by a plain return is no error for Guard, so this flag tells a "no" to the
  // second question from a finished deletion.
  bool fatto = false;
  if (!Guard([&] {
    // The app's events the question speaks of: they are detached as read.
    const QString delProgrammato = " AND TRATTAMENTO_PROGRAMMATO = :TP";
    const QVariantMap tp{{"TP", id}};
    const righelette::Righe eventi = righelette::Lette("EVENTO", delProgrammato, tp);
    if (!eventi.isEmpty() &&
        plat::MessageDlg(kTpAnnullaEventi, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return;
    // The row and the detaching of its events stand or fall together.
    AtomicWork work;
    // Both checks come before any write: a changed row or a changed set of events must stop the
    // work before the events are detached and the row is deleted.
    editedrows::Unchanged("TRATTAMENTI_PROG", id, letto, plat::RowChanged::Deleting);
    righelette::Invariate("EVENTO", delProgrammato, tp, eventi);
    eventrows::DetachFromPlanned(id, NotaAnnullamento(QDate::currentDate(), id, prodotto, azienda));
    treatmentrows::DeletePlanned(id, &letto);
    work.commit();
    fatto = true;
  }) || !fatto) {
    // A row another user changed or deleted shows as it is now.
    Guard([&] { q->Refresh(); });
    return;
  }
  if (dopoCancellazione) dopoCancellazione();
  // Clears the filters too, so after a deletion the list shows all models again.
  imgResetTPClick();
}

// Sets the app flag to "TRUE" or "FALSE", on the current row by its ID or on the rows matching the
// filter controls. The second way builds its condition from the controls at that moment and does
// not look at the grid, so it also runs when the list is empty or closed.
void QdcTrattProg::modificaStatoSuAPP(const QString& valore) {
  DbQuery* q = dati();
  if (!q || !MDBData) return;
  const bool selezionato = ui->tsTuttiOSel->isOn();
  if (selezionato && (!q->Active() || q->IsEmpty())) return;
  if (!Guard([&] {
    if (selezionato) {
      treatmentrows::SetPlannedActive(valore, q->FieldByName("ID").asInteger());
    } else {
      const SqlCondition c = TpWhere(selezione());
      treatmentrows::SetPlannedActiveWhere(valore, c.text, c.params);
    }
  })) return;
  FiltraTrattProg();
}

// ---------------------------------------------------------------- model surface

void ChiediPerAggiornareTP(int modelloId, const QString& modelloNome, double superficie) {
  if (!MDBData) return;
  // Stays false when the model has no planned treatments, and the user is then asked nothing.
  bool fatto = false;
  if (!Guard([&] {
    if (qdcprog::ProgrammatiDelModello(modelloId) <= 0) return;
    fatto = true;
  }) || !fatto)
    return;
  QString testo = dtos(QDate::currentDate());
  if (!plat::InputQuery("Modifica Trattamenti Programmati", "Da che Data Vuoi Aggiornare i Trattamenti Programmati?",
                        testo))
    return;
  // The text must be a real date in this form: 31/02/2025 is refused with the message, and nothing
  // is changed.
  const QDate da = QDate::fromString(testo.trimmed(), "dd/MM/yyyy");
  if (!da.isValid()) {
    plat::ShowMessage("Data NON VALIDA " + testo);
    return;
  }
  if (plat::MessageDlg(TpDomandaAggiorna(modelloNome, testo), plat::MsgType::Confirmation, plat::mbYesNo) !=
      plat::mbYes)
    return;
  // Whole square metres, as the models tab shows them.
  const qint64 mq = qRound64(superficie);
  // A failed update leaves here, so the closing message appears only after a successful one. The
  // refresh has its own Guard: if it fails, the update is still reported. The area arrives
  // rounded, 1234.5 as 1235.
  if (!Guard([&] { treatmentrows::SetPlannedModelArea(modelloId, da, mq); })) return;
  Guard([&] { RefreshTrattProg(); });
  plat::ShowMessage(TpAggiornati(modelloNome));
}
