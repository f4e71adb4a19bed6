/*
 * Builds and runs the dialog that edits one operator's row, and opens it. The constructor wires
 * widgets, lookup lists and the documents grid once; FormShow then fills them from the row, since
 * the combos, hour edits and app panel are not all bound to columns. From there the slots write
 * the user's choices to the shared query q_, calling StartEditing first where they change a field.
 * The two deadline dates also go to the alerts, which share the documents list with the grid. On
 * confirmation MissingInfo gathers the values to check, and BeforeAccept saves the app login
 * before it posts the row.
 */
#include "Operatori.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "AlertTypes.h"
#include "AccountSql.h"
#include "Alerts.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DocumentiSel.h"
#include "Guard.h"
#include "Messages.h"
#include "OperatoriRules.h"
#include "OperatoriSalva.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_Operatori.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {

// The record's edits and the columns they show.
struct Campo {
  const char* edit;
  const char* colonna;
};
// init finds these edits by object name, so a name here has to match the form exactly. A column
// may have a second control as well: LOCALITA is bound both to eComune and to the cbComune combo,
// DATA_NASCITA is shown by an edit and set by a picker.
const Campo kCampi[] = {
    {"eDescrizione", "COGNOME"}, {"eNome", "NOME"}, {"eIndirizzo", "INDIRIZZO"}, {"eCAP", "CAP"},
    {"eComune", "LOCALITA"}, {"eProvincia", "PROVINCIA"}, {"eTelefono", "TELEFONO"}, {"eMail", "EMAIL"},
    {"DBEdit16", "CODICE_FISCALE"}, {"DBEdit24", "BANCA"}, {"DBEdit26", "FILIALE"}, {"DBEdit2", "IBAN"},
    {"DBEdit4", "PATENTI"}, {"DBEdit8", "LIVELLO"}, {"DBEdit10", "NOTE"}, {"DBEdit7", "N_PATENTINO_FITO"},
    {"eCostoOra", "COSTO_ORA"}, {"eRetriOra", "RETRIBUZIONE_ORA"}, {"ePrezzoOra", "PREZZO_ORA"},
    {"eAccount", "ACCOUNT"}, {"eID", "ID"}, {"eFormatoFile", "FORMATO_FILE"}, {"eTipoOperatore", "TIPO_OPERATORE"},
    {"eMansione", "MANSIONE"}, {"eNazione", "PAESE_NASCITA"}, {"eIDUtenteAPP", "ID_UTENTE_ACC_APP"},
    {"eComunediNascita", "LOCALITA_NASCITA"}, {"eProvinciaNascita", "PROVINCIA_NASCITA"},
    {"eDataAssunzione", "DATA_ASS_CONTRATTO"}, {"eDataScadContratto", "DATA_SCAD_ASS_CONTRATTO"},
    {"eDataNascita", "DATA_NASCITA"}, {"eDataFineRapporto", "DATA_FINE_RAPPORTO"},
    {"eDataRilascioPatFito", "DATA_PATENTINO_FITO"}, {"eScadPatFito", "DATA_SCAD_PAT_FITO"},
    {"edbLUN", "LUN"}, {"edbMAR", "MAR"}, {"edbMER", "MER"}, {"edbGIO", "GIO"}, {"edbVEN", "VEN"},
    {"edbSAB", "SAB"}, {"edbDOM", "DOM"}};

// The record's date pickers, the label whose double click empties each, and
// its column.
struct Data {
  const char* picker;
  const char* etichetta;
  const char* colonna;
};
// The names are looked up on the form in init. Some labels have generic names there, such as
// Label3 for the end of employment, so renaming a label in the form means changing it here too.
const Data kDate[] = {{"dtpDataAssunzione", "lbDataAssunzione", "DATA_ASS_CONTRATTO"},
                      {"dtpDataScadContratto", "lbDataScadContratto", "DATA_SCAD_ASS_CONTRATTO"},
                      {"dtpDataNascita", "lbDataNascita", "DATA_NASCITA"},
                      {"dtpDataFineRapporto", "Label3", "DATA_FINE_RAPPORTO"},
                      {"dtpDataRilascioPatFito", "Label21", "DATA_PATENTINO_FITO"},
                      {"dtpScadPatFito", "lbScadFito", "DATA_SCAD_PAT_FITO"}};

}  // namespace

// q_ refers to the record held by the base class, which is built first. The municipalities have
// their own connection and transaction, while companies and places share the main one.
TfrmOperatori::TfrmOperatori(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLOperatori")),
      ui(new Ui::TfrmOperatori),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      aziende_(&MDBData->FDConnection, &MDBData->FDTransaction),
      luoghi_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  init();
}

// Defined here and not in the header because the unique_ptr needs the complete Ui class to delete
// it, and that type is known only where ui_Operatori.h is included.
TfrmOperatori::~TfrmOperatori() = default;

// Monday to Sunday. FormShow pairs position i with entry i of GiorniSettimana(), so the order must
// stay the same as in that list.
QList<QLineEdit*> TfrmOperatori::hourEdits() const { return {eLUN, eMAR, eMER, eGIO, eVEN, eSAB, eDOM}; }

// Runs once from the constructor, and its order matters: setupUi creates the widgets, the member
// pointers are then copied from ui, and only after that can the bindings, hourEdits() and the
// signal connections use them. The tab chain comes last because it also needs the grid and
// navigator made here.
void TfrmOperatori::init() {
  ui->setupUi(this);
  // The kinds of operator and their tasks show whole where the screen has room.
  for (QComboBox* cb : {ui->cbTipoOperatore, ui->cbMansione}) {
    // With this policy the width follows the minimum length set on the next line, 20 characters,
    // and not the longest entry in the list.
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(20);
  }
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->layout_buttons});
  setObjectName("frmOperatori");
  plat::KeepPlaces({ui->lbComuneNascita, ui->cbComuneNascita, ui->lbProvinciaNascita, ui->eProvinciaNascita,
                    ui->eComunediNascita});
  // The record's lists keep their widths whatever entry they show.
  plat::SteadyCombos({ui->cbTipoOperatore, ui->cbMansione, ui->DBCAziendaNome, ui->DBLookupComboBox1, ui->cbComune,
                      ui->cbNazione, ui->cbComuneNascita},
                     12, false);
  setWindowState(FormSize);
  // The app login is written on "Conferma" also when the row is unchanged.
  CloseRules rules;
  rules.checkUnchanged = true;
  setCloseRules(rules);

  // These members have no initial value in the class, so nothing above this point may use them.
  // The other methods work through them instead of going through ui.
  eDescrizione = ui->eDescrizione, eNome = ui->eNome, eIndirizzo = ui->eIndirizzo, eCAP = ui->eCAP;
  eProvincia = ui->eProvincia, eTelefono = ui->eTelefono, eMail = ui->eMail, eCostoOra = ui->eCostoOra;
  eRetriOra = ui->eRetriOra, ePrezzoOra = ui->ePrezzoOra, eID = ui->eID, eAccount = ui->eAccount;
  eIDUtenteAPP = ui->eIDUtenteAPP, eComunediNascita = ui->eComunediNascita, eProvinciaNascita = ui->eProvinciaNascita;
  DBCAziendaNome = ui->DBCAziendaNome, DBLookupComboBox1 = ui->DBLookupComboBox1, cbComune = ui->cbComune;
  cbComuneNascita = ui->cbComuneNascita, cbTipoOperatore = ui->cbTipoOperatore, cbMansione = ui->cbMansione;
  cbNazione = ui->cbNazione;
  dtpDataAssunzione = ui->dtpDataAssunzione, dtpDataScadContratto = ui->dtpDataScadContratto;
  dtpDataNascita = ui->dtpDataNascita, dtpDataFineRapporto = ui->dtpDataFineRapporto;
  dtpDataRilascioPatFito = ui->dtpDataRilascioPatFito, dtpScadPatFito = ui->dtpScadPatFito;
  dtpDataAttivaAPP = ui->dtpDataAttivaAPP, dtpDataSospAPP = ui->dtpDataSospAPP;
  eLUN = ui->eLUN, eMAR = ui->eMAR, eMER = ui->eMER, eGIO = ui->eGIO, eVEN = ui->eVEN, eSAB = ui->eSAB;
  eDOM = ui->eDOM, eORETOT = ui->eORETOT;
  btStandard8 = ui->btStandard8, Button4 = ui->Button4, Button5 = ui->Button5, btCaricaImg = ui->btCaricaImg;
  btAbilitaAPP = ui->btAbilitaAPP, gbCaricaConsulta = ui->gbCaricaConsulta, gbAPP = ui->gbAPP;
  imgRec = ui->imgRec, lbInfo = ui->lbInfo, lbComuneNascita = ui->lbComuneNascita;
  lbProvinciaNascita = ui->lbProvinciaNascita, lbAttivoAPP = ui->lbAttivoAPP;
  eUtenteAPP = ui->eUtenteAPP, ePwdAPP = ui->ePwdAPP, eAttivoUtenteApp = ui->eAttivoUtenteApp;
  eDataAttivaAPP = ui->eDataAttivaAPP, eDataSospAPP = ui->eDataSospAPP, eAbilitaMeteo = ui->eAbilitaMeteo;
  eAbilitaAlert = ui->eAbilitaAlert, tsAttivoUtenteApp = ui->tsAttivoUtenteApp, tsAbilitaMeteo = ui->tsAbilitaMeteo;
  tsAbilitaAlert = ui->tsAbilitaAlert;

  for (const Campo& c : kCampi) BindEdits(q_, {{findChild<plat::DbEdit*>(c.edit), c.colonna}});
  ForceUpperCase(ui->DBEdit4);
  ForceUpperCase(ui->DBEdit16);
  ForceLowerCase(eMail);
  ForceLowerCase(ui->DBEdit24);
  ForceLowerCase(ui->DBEdit26);

  // Municipalities, the account's own companies and its places as plants.
  Guard([&] { OpenComuni(comuni_); });
  BindComuneCombo(cbComune, comuni_, q_, "LOCALITA");
  BindComuneCombo(cbComuneNascita, comuni_, q_, "LOCALITA_NASCITA");
  aziende_.setSQL(regdata::AziendeProprieSQL());
  luoghi_.setSQL(regdata::LuoghiSQL());
  for (DbQuery* l : {&aziende_, &luoghi_})
    Guard([&] { accsql::Reopen(*l); });
  DBCAziendaNome->setListSource(&aziende_);
  DBLookupComboBox1->setListSource(&luoghi_);
  // The user sees NOME_BREVE, but the key tied to the record's AZIENDA and STABILIMENTO is the ID.
  // That is why other methods ask DBCAziendaNome for keyValue() and not for its text.
  for (auto [cb, field] : {std::pair{DBCAziendaNome, "AZIENDA"}, std::pair{DBLookupComboBox1, "STABILIMENTO"}}) {
    cb->setKeyField("ID");
    cb->setListField("NOME_BREVE");
    cb->setDataSource(&q_);
    cb->setDataField(field);
  }

  // The empty first entry lets the user withdraw a choice; the select slots pass its text through
  // TextOrNull before writing it.
  cbTipoOperatore->addItem(QString());
  cbTipoOperatore->addItems(TipiOperatore());
  cbMansione->addItem(QString());
  cbMansione->addItems(Mansioni());
  cbNazione->addItems(Nazioni());
  // Adding items to an empty combo selects the first one, so the selection is removed here until
  // FormShow sets the one that matches the row.
  for (QComboBox* cb : {cbTipoOperatore, cbMansione, cbNazione}) cb->setCurrentIndex(-1);

  // Documents of the operator.
  DbQuery& docs = MDBData->Q("SQLSelDoc");
  dbgSelDoc = new plat::DbGrid(gbCaricaConsulta);
  dbgSelDoc->setObjectName("dbgSelDoc");
  DBNavDoc = new plat::DbNavigator(gbCaricaConsulta);
  DBNavDoc->setObjectName("DBNavDoc");
  // The form has to give this box a QGridLayout, because the result of the cast is used directly
  // on the next two lines.
  auto* docLayout = qobject_cast<QGridLayout*>(gbCaricaConsulta->layout());
  docLayout->addWidget(DBNavDoc, 0, 0);
  docLayout->addWidget(dbgSelDoc, 1, 0);
  dbgSelDoc->setDataSource(&docs);
  // The position of the columns counts: the click handler below recognises FORMATO_FILE, headed
  // "Doc", by its index 4.
  dbgSelDoc->setColumns({"TIPO_DOCUMENTO", "DATA_SCADENZA", "IMPORTO", "NOTE", "FORMATO_FILE"},
                        {"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"});
  SetColorGrid(dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  // Grid rows count from 0 and records from 1, so row 0 moves the query to record 1. The range
  // check comes first, as an index of -1 or one past the last record must not move the query.
  auto openDoc = [&docs](int row) {
    if (row < 0 || row >= docs.RecordCount()) return;
    Guard([&] {
      docs.setRecNo(row + 1);
      ShowDoc(docs, nullptr, docs.FieldByName("FORMATO_FILE").asString());
    });
  };
  connect(dbgSelDoc, &QAbstractItemView::doubleClicked, this, [openDoc](const QModelIndex& i) { openDoc(i.row()); });
  connect(dbgSelDoc, &QAbstractItemView::clicked, this, [openDoc](const QModelIndex& i) {
    // A single click opens the document only from the "Doc" column, the fifth; elsewhere in the
    // row a single click just selects and a double click is needed.
    if (i.column() == 4) openDoc(i.row());
  });
  DBNavDoc->setDataSource(&docs);
  DBNavDoc->setVisibleButtons({plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit});
  // Deleting is handed to eliminaDocumentoeAlert, which deals with the alert along with the
  // document, and false is returned so that the navigator does not go on with its own delete.
  // Insert and edit return true and are handled by the clicked connection below.
  DBNavDoc->setBeforeAction([this, &docs](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbDelete) {
      eliminaDocumentoeAlert(docs);
      return false;
    }
    return true;
  });
  connect(DBNavDoc, &plat::DbNavigator::clicked, this, [this, &docs](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbInsert && b != plat::DbNavigator::nbEdit) return;
    // Screen position 80 pixels to the left of the documents box, level with its top edge.
    const QPoint at = gbCaricaConsulta->mapToGlobal(QPoint(-80, 0));
    // The documents are tied to their owner by table name and ID, the same pair that refreshDocs
    // uses to read them back. With no company chosen the key is null and toInt() gives 0.
    OpenDocumentiSel(this, at.x(), at.y(), "OPERATORI", text("COGNOME") + " " + text("NOME"),
                     DBCAziendaNome->keyValue().toInt(), q_.FieldByName("ID").asInteger());
    // A licence document's due date becomes the licence expiry.
    Guard([&] {
      // Works on the row that docs stands on when the documents window returns. Another document
      // type, or a licence without a valid due date, leaves the expiry untouched.
      if (!docs.Active() || docs.IsEmpty()) return;
      if (docs.FieldByName("ID_TIPO_ALERT").asInteger() != alerttypes::kPatentino) return;
      const QDate due = docs.FieldByName("DATA_SCADENZA").value().toDate();
      if (!due.isValid()) return;
      // The format is set before the date because dateLabelDblClick blanks a picker by emptying
      // its format.
      DTPFormatData(dtpScadPatFito);
      dtpScadPatFito->setDate(due);
      SetField(q_, "DATA_SCAD_PAT_FITO", due);
    });
  });

  for (auto* d : {dtpDataAttivaAPP, dtpDataSospAPP}) d->setDisplayFormat("dd/MM/yyyy");
  // Turns the name table into dates_, through which columnOf finds a picker's column and
  // eventFilter finds the picker that belongs to a label. The labels get an event filter because
  // QLabel has no double-click signal.
  for (const Data& d : kDate) {
    auto* p = findChild<plat::DatePicker*>(d.picker);
    QLabel* l = findChild<QLabel*>(d.etichetta);
    dates_.append({p, l, d.colonna});
    connect(p, &plat::DatePicker::clicked, this, [p] { DTPFormatData(p); });
    connect(p, &plat::DatePicker::closeUp, this, [this, p] { dateCloseUp(p); });
    l->installEventFilter(this);
  }
  // These four belong to the app login and not to columns of the operator's row, so they stay out
  // of dates_ and eventFilter tests them one by one.
  for (QLabel* l : {ui->lbDataAttivaAPP, ui->lbDataSospAPP, ui->lbAbilitaMeteo, ui->lbAbilitaAlert})
    l->installEventFilter(this);

  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // activated is emitted when the user picks an entry, not when code sets the index, so filling
  // the combos in FormShow does not write to the row.
  connect(cbTipoOperatore, &QComboBox::activated, this, &TfrmOperatori::cbTipoOperatoreSelect);
  connect(cbMansione, &QComboBox::activated, this, &TfrmOperatori::cbMansioneSelect);
  connect(cbNazione, &QComboBox::activated, this, &TfrmOperatori::cbNazioneSelect);
  connect(cbComuneNascita, &QComboBox::activated, this, &TfrmOperatori::cbComuneNascitaSelect);
  connect(cbComune, &QComboBox::activated, this, [this] { aggiornaInfoComune(this, q_); });
  connect(DBCAziendaNome, &QComboBox::activated, this, &TfrmOperatori::aziendaOrStabilimentoClick);
  connect(DBLookupComboBox1, &QComboBox::activated, this, &TfrmOperatori::aziendaOrStabilimentoClick);
  // An hour edit needs both hooks: the event filter sees a key before the edit does and can
  // swallow it, and editingFinished handles the value once the user leaves or presses Enter.
  for (QLineEdit* e : hourEdits()) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { oreExit(e); });
  }
  connect(btStandard8, &QPushButton::clicked, this, [this] { btStandardClick("08:00"); });
  connect(Button4, &QPushButton::clicked, this, [this] { btStandardClick("04:00"); });
  connect(Button5, &QPushButton::clicked, this, &TfrmOperatori::Button5Click);
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmOperatori::btCaricaImgClick);
  // The filter catches the focus coming in, where amountEnter runs, and editingFinished calls
  // amountExit, so the two work as a pair around a change of amount.
  for (plat::DbEdit* e : {eCostoOra, eRetriOra, ePrezzoOra}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { amountExit(e); });
  }
  connect(eMail, &QLineEdit::editingFinished, this, &TfrmOperatori::eMailExit);
  connect(eComunediNascita, &QLineEdit::editingFinished, this, &TfrmOperatori::eMailExit);

  connect(btAbilitaAPP, &QPushButton::clicked, this, &TfrmOperatori::btAbilitaAPPClick);
  eUtenteAPP->installEventFilter(this);
  connect(eUtenteAPP, &QLineEdit::editingFinished, this, &TfrmOperatori::eUtenteAPPExit);
  connect(ePwdAPP, &QLineEdit::editingFinished, this, &TfrmOperatori::ePwdAPPExit);
  connect(tsAttivoUtenteApp, &plat::ToggleSwitch::clicked, this, &TfrmOperatori::tsAttivoUtenteAppClick);
  for (plat::ToggleSwitch* ts : {tsAbilitaMeteo, tsAbilitaAlert})
    connect(ts, &plat::ToggleSwitch::clicked, this, [this, ts] { notificationClick(ts); });
  for (plat::DatePicker* p : {dtpDataAttivaAPP, dtpDataSospAPP})
    connect(p, &plat::DatePicker::clicked, this, [p] { DTPFormatData(p); });
  // The activation date only has to reach its text edit. The suspension date has a slot of its own
  // because it also decides whether the login is active.
  connect(dtpDataAttivaAPP, &plat::DatePicker::closeUp, this,
          [this] { eDataAttivaAPP->setText(DataTesto(dtpDataAttivaAPP->date())); });
  connect(dtpDataSospAPP, &plat::DatePicker::closeUp, this, &TfrmOperatori::dtpDataSospAPPCloseUp);

  // The total is worked out from the seven days, so the user has no reason to stop in it.
  eORETOT->setFocusPolicy(Qt::NoFocus);
  // A navigator button may be absent, so null ones are left out of the tab chain. The rest sit
  // between the notes edit and the documents grid.
  QList<QWidget*> nav;
  for (auto b : {plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit})
    if (QWidget* w = DBNavDoc->button(b)) nav << w;
  SetTabChain(QList<QWidget*>{eDescrizione, eNome, DBCAziendaNome, cbTipoOperatore, cbMansione, DBLookupComboBox1, ui->DBEdit8,
               ui->DBEdit16, ui->DBEdit4, eIndirizzo, cbComune, eCAP, eTelefono, eMail, cbNazione, cbComuneNascita,
               eComunediNascita, dtpDataNascita, ui->DBEdit24, ui->DBEdit26, ui->DBEdit2, dtpDataAssunzione,
               dtpDataScadContratto, dtpDataFineRapporto, ui->DBEdit7, dtpDataRilascioPatFito, dtpScadPatFito,
               eCostoOra, eRetriOra, ePrezzoOra, eLUN, eMAR, eMER, eGIO, eVEN, eSAB, eDOM, btStandard8, Button4,
               Button5, ui->DBEdit10} +
              nav +
              QList<QWidget*>{dbgSelDoc, btCaricaImg, btAbilitaAPP, eUtenteAPP, ePwdAPP, tsAttivoUtenteApp,
                              dtpDataAttivaAPP, dtpDataSospAPP, tsAbilitaMeteo, tsAbilitaAlert, ui->Button2,
                              ui->Button1});
}

// A query can still count as empty while its first row is being inserted, so the insert state is
// accepted as a row too.
bool TfrmOperatori::hasRow() const { return q_.Active() && (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert); }

// Gives an empty text when there is no row, so callers need no check of their own, but they cannot
// tell a missing row from a blank column.
QString TfrmOperatori::text(const char* field) const { return hasRow() ? FieldText(q_, field) : QString(); }

// ---------------------------------------------------------------- show

void TfrmOperatori::FormShow() {
  // Raised while the window fills itself, so that tsAttivoUtenteAppClick ignores movements of the
  // switch that the user did not make.
  changeDtSospAPP = true;
  // Taken before anything below can change the query's state. The value stays for the life of the
  // window even if the row enters edit mode later.
  frmStatoINIZIALE = q_.state() == DbQuery::dsInsert ? "INSERIMENTO"
                     : q_.state() == DbQuery::dsEdit ? "MODIFICA"
                                                      : "BROWSE";
  const bool inserting = frmStatoINIZIALE == "INSERIMENTO";
  // Has to run before the ID and the other fields are read below, so that whatever it puts in the
  // new row is what the window shows.
  if (inserting) Guard([&] { PreparaNuovoOperatore(q_); });
  gbCaricaConsulta->setVisible(!inserting);
  // The linked login decides between two exclusive views: with one, the app panel is shown;
  // without one, the button that enables it, provided the row has an ID. With neither login nor ID
  // both stay hidden.
  const bool hasUser = hasRow() && !FieldBlank(q_, "ID_UTENTE_ACC_APP");
  const QString id = text("ID");
  btAbilitaAPP->setVisible(!hasUser && !id.isEmpty());
  gbAPP->setVisible(hasUser);
  // An ID with a minus sign is treated like no ID for pictures: "12" shows the button and loads
  // the image, "-1" does neither. btCaricaImgClick applies the same rule.
  btCaricaImg->setVisible(!id.isEmpty() && !id.contains('-'));
  if (!id.isEmpty() && !id.contains('-')) {
    // btCaricaImgClick stores the extension with its dot while loadImgDB is given it without, so
    // ".jpg" becomes "jpg".
    QString ext = text("FORMATO_FILE");
    ext.remove('.');
    loadImgDB(imgRec, AccountUtente, "OPERATORI", text("AZIENDA").toInt(), id.toInt(), ext, "IMG1");
  }
  DBEdit_TO_ALL(this);
  // Exact choices: one kind's name may hold another's.
  for (auto [cb, field] : {std::pair{cbTipoOperatore, "TIPO_OPERATORE"}, std::pair{cbMansione, "MANSIONE"},
                           std::pair{cbNazione, "PAESE_NASCITA"}}) {
    // findText returns -1 for a value that is not in the list, which leaves the combo without a
    // selection. An empty value finds the blank first entry of the kind and task lists.
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(cb->findText(text(field)));
  }
  showBirthPlace(text("PAESE_NASCITA"));
  // The amounts as read: a question comes only for the one that differs from
  // them, whatever order the focus leaves and enters the edits in.
  for (plat::DbEdit* a : {eCostoOra, eRetriOra, ePrezzoOra}) amountEnter(a);
  // The day names serve as the column names of the row, and entry i must match edit i of
  // hourEdits(). The total is computed after the loop, once the seven texts are in place.
  const QStringList days = GiorniSettimana();
  for (int i = 0; i < 7; ++i) hourEdits()[i]->setText(hasRow() ? OraTesto(q_.FieldByName(days[i]).value()) : QString());
  updateTotal();
  // Only a row linked to a login has something to load, as loadAppPanel looks the user up by
  // ID_UTENTE_ACC_APP.
  if (!inserting && hasUser) loadAppPanel();
  changeDtSospAPP = false;
  refreshDocs();
  // The smallest window still shows the address whole.
  WideEnoughForText(eMail);
  eDescrizione->setFocus();
}

// Closes the shared query first, since it may still be open for another owner, then sets the table
// and ID that select this operator's documents. With no row it passes 0 instead of reading a
// field.
void TfrmOperatori::refreshDocs() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    docs.Close();
    docs.ParamByName("FROM_TABLE").setAsString("OPERATORI");
    docs.ParamByName("FROM_ID").setAsInteger(hasRow() ? q_.FieldByName("ID").asInteger() : 0);
    accsql::Reopen(docs);
  });
}

// The combo and the free edit both stand for LOCALITA_NASCITA, so at most one is visible: an
// Italian birthplace is picked from the list and has a province, a foreign one is typed and has
// none. The label goes with either.
void TfrmOperatori::showBirthPlace(const QString& paese) {
  const NascitaVista v = VistaNascita(paese);
  lbComuneNascita->setVisible(v != NascitaVista::Nessuna);
  cbComuneNascita->setVisible(v == NascitaVista::Italia);
  lbProvinciaNascita->setVisible(v == NascitaVista::Italia);
  eProvinciaNascita->setVisible(v == NascitaVista::Italia);
  eComunediNascita->setVisible(v == NascitaVista::Estero);
}

// ---------------------------------------------------------------- combos

void TfrmOperatori::cbTipoOperatoreSelect(int index) {
  // Nothing is written without a chosen entry or when the row cannot be put in edit mode.
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("TIPO_OPERATORE").setValue(TextOrNull(cbTipoOperatore->itemText(index))); });
}

void TfrmOperatori::cbMansioneSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("MANSIONE").setValue(TextOrNull(cbMansione->itemText(index))); });
}

// Unlike the two slots above, a negative index is accepted here and means no country.
void TfrmOperatori::cbNazioneSelect(int index) {
  if (!StartEditing()) return;
  const QString paese = index < 0 ? QString() : cbNazione->itemText(index);
  Guard([&] {
    // The province and the listed municipality make sense only for Italy. Going from one foreign
    // country to another also empties the place typed for the first.
    if (VistaNascita(paese) != NascitaVista::Italia) {
      const QSignalBlocker block(cbComuneNascita);
      q_.FieldByName("LOCALITA_NASCITA").clear();
      q_.FieldByName("PROVINCIA_NASCITA").clear();
      cbComuneNascita->setCurrentIndex(-1);
      eComunediNascita->clear();
      eProvinciaNascita->clear();
    }
    q_.FieldByName("PAESE_NASCITA").setValue(TextOrNull(paese));
  });
  showBirthPlace(paese);
}

void TfrmOperatori::cbComuneNascitaSelect() {
  // Read before StartEditing, so that the user's choice is kept whatever the start of editing does
  // to the bound combo. Only the province is written here, because the place itself is bound to
  // the combo in init.
  const QVariant key = cbComuneNascita->keyValue();
  if (!StartEditing()) return;
  Guard([&] {
    if (key.isNull())
      q_.FieldByName("PROVINCIA_NASCITA").clear();
    else
      q_.FieldByName("PROVINCIA_NASCITA").setValue(cbComuneNascita->listValue("SIGLA_PROV"));
  });
}

// The company key is passed on with the stored deadlines, so a new choice means saving them again.
// The combos are bound to the row, so their own fields need no writing here.
void TfrmOperatori::aziendaOrStabilimentoClick() { upsertAlerts(); }

// ---------------------------------------------------------------- dates and alerts

QString TfrmOperatori::columnOf(plat::DatePicker* picker) const {
  // A picker that is not in the list, such as the two of the app panel, gives an empty column, and
  // the callers then do nothing.
  for (const DateField& d : dates_)
    if (d.picker == picker) return d.column;
  return {};
}

void TfrmOperatori::dateCloseUp(plat::DatePicker* picker) {
  const QString column = columnOf(picker);
  // Closing the calendar on a blank picker does not empty the column; that is done by
  // double-clicking the label.
  if (column.isEmpty() || picker->isBlank() || !StartEditing()) return;
  const QDate d = picker->date();
  // If the field cannot be written the method stops, so no alert is saved for a date the row does
  // not hold. Only the licence and contract expiries have alerts.
  if (!Guard([&] { q_.FieldByName(column).setValue(d); })) return;
  if (picker == dtpScadPatFito) upsertAlert(alerttypes::kPatentino, d);
  if (picker == dtpDataScadContratto) upsertAlert(alerttypes::kContrattoOperatore, d);
}

void TfrmOperatori::dateLabelDblClick(plat::DatePicker* picker) {
  const QString column = columnOf(picker);
  if (column.isEmpty() || !StartEditing()) return;
  // An empty format blanks the picker; the column is a separate store and is cleared on the next
  // line.
  picker->setFormat(QString());
  Guard([&] { q_.FieldByName(column).clear(); });
}

void TfrmOperatori::lbScadFitoDblClick() {
  // The licence expiry has a document and an alert behind it, which have to go first. If that call
  // returns false the date stays as it was; otherwise the grid is read again at the end.
  if (!eliminaDocumentoeAlertdtpDATA("OPERATORI", text("ID"), alerttypes::kPatentino, dbgSelDoc)) return;
  dateLabelDblClick(dtpScadPatFito);
  refreshDocs();
}

// An alert needs an operator to point to, so a row without an ID is skipped. Only the licence type
// rereads the documents, as the contract deadline is not taken from that list.
void TfrmOperatori::upsertAlert(int type, const QDate& date) {
  if (!date.isValid() || text("ID").isEmpty()) return;
  Guard([&] { SalvaScadenzaOperatore(q_, type, date, DBCAziendaNome->keyValue()); });
  if (type == alerttypes::kPatentino) refreshDocs();
}

void TfrmOperatori::upsertAlerts() {
  if (!dtpScadPatFito->isBlank()) upsertAlert(alerttypes::kPatentino, dtpScadPatFito->date());
  if (!dtpDataScadContratto->isBlank()) upsertAlert(alerttypes::kContrattoOperatore, dtpDataScadContratto->date());
}


// ---------------------------------------------------------------- picture

void TfrmOperatori::btCaricaImgClick() {
  const QString id = text("ID");
  // The company and the ID are both part of what getFileNameEPathImgDB builds the destination
  // from, so without them there is nowhere to put the picture.
  if (id.isEmpty() || id.contains('-') || text("AZIENDA").isEmpty()) {
    plat::ShowMessage("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
    return;
  }
  const QString file = plat::Msg().OpenFileDialog("Carica Img...", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("ProgramImages/Galleria/Operatori"));
  if (file.isEmpty()) return;
  // Lower case and without the dot: "Foto.JPG" gives "jpg", and the row then receives ".jpg", the
  // form that FormShow strips again.
  const QString ext = QFileInfo(file).suffix().toLower();
  const int azienda = text("AZIENDA").toInt();
  const QString dest = getFileNameEPathImgDB(AccountUtente, "OPERATORI", azienda, id.toInt(), ext, "IMG1");
  // The file goes first. If that fails, the picture shown and FORMATO_FILE keep their old values,
  // so the row does not name a format that has no file.
  if (!CustomMoveFile(file, dest, "210x210")) return;
  loadImgDB(imgRec, AccountUtente, "OPERATORI", azienda, id.toInt(), ext, "IMG1");
  if (StartEditing()) Guard([&] { q_.FieldByName("FORMATO_FILE").setValue("." + ext); });
}


// ---------------------------------------------------------------- events

bool TfrmOperatori::eventFilter(QObject* o, QEvent* e) {
  // Handles events for which the widgets have no signal. Double clicks and focus changes are acted
  // on and still passed to the base class; only a key that hourKeyPress has dealt with is
  // swallowed by returning true.
  if (e->type() == QEvent::MouseButtonDblClick) {
    for (const DateField& d : dates_) {
      if (o != d.label) continue;
      if (d.picker == dtpScadPatFito)
        lbScadFitoDblClick();
      else
        dateLabelDblClick(d.picker);
    }
    if (o == ui->lbDataAttivaAPP) lbDataAttivaAPPDblClick();
    if (o == ui->lbDataSospAPP) lbDataSospAPPDblClick();
    if (o == ui->lbAbilitaMeteo) notificationLabelDblClick(tsAbilitaMeteo);
    if (o == ui->lbAbilitaAlert) notificationLabelDblClick(tsAbilitaAlert);
  } else if (e->type() == QEvent::FocusIn) {
    if (o == eUtenteAPP) eUtenteAPPEnter();
    for (plat::DbEdit* a : {eCostoOra, eRetriOra, ePrezzoOra})
      if (o == a) amountEnter(a);
  } else if (e->type() == QEvent::KeyPress) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && hourEdits().contains(edit) && hourKeyPress(edit, static_cast<QKeyEvent*>(e))) return true;
  }
  return RecordEditor::eventFilter(o, e);
}

// ---------------------------------------------------------------- close

QString TfrmOperatori::MissingInfo() {
  // With no row there is nothing to check, and the empty answer means nothing is missing. The
  // company is read from the combo's key, the other values from the row.
  if (!hasRow()) return {};
  OperatoreRecord r;
  r.cognome = text("COGNOME");
  r.nome = text("NOME");
  r.azienda = DBCAziendaNome->keyValue().isNull() ? QString() : DBCAziendaNome->keyValue().toString();
  r.account = text("ACCOUNT");
  r.tipoOperatore = text("TIPO_OPERATORE");
  r.costoOra = text("COSTO_ORA");
  r.retribuzioneOra = text("RETRIBUZIONE_ORA");
  r.prezzoOra = text("PREZZO_ORA");
  return OperatoreMissing(r);
}

QString TfrmOperatori::CancelQuestion() const {
  return "Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?";
}

bool TfrmOperatori::BeforeAccept() {
  // Comes before the Post because it is given q_, so a change it makes to the row is stored with
  // the rest.
  saveAppLogin();
  // No grid refresh will store the row: store it here.
  if (storeOnConfirm && q_.modified()) return Guard([&] { q_.Post(); });
  return true;
}

void OpenOperatori(QWidget* owner, plat::DbGrid* grid) {
  OpenForm(
      [grid](QWidget* o) -> QDialog* {
        auto* f = new TfrmOperatori(o);
        // Set before OpenForm gets the form, because BeforeAccept relies on it: with a grid the
        // later refresh stores the row, and a null grid makes the window post it itself.
        f->storeOnConfirm = grid == nullptr;
        return f;
      },
      grid, owner);
}
