#include "Operatori.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "AccountSql.h"
#include "Alerts.h"
#include "AppLogin.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DocumentiSel.h"
#include "Guard.h"
#include "Messages.h"
#include "OperatoriRules.h"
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

const char* kIcons = "ProgramImages/IconeProgramma/";
const int kAlertPatentino = 1016;
const int kAlertContratto = 1055;

void setIcon(QLabel* l, const QString& file) {
  if (!l) return;
  const QString path = QDir(ProgramFolder()).filePath(QString(kIcons) + file);
  l->setPixmap(QFileInfo::exists(path) ? QPixmap(path) : QPixmap());
  l->setProperty("icon", file);
}

}  // namespace

TfrmOperatori::TfrmOperatori(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLOperatori")),
      ui(new Ui::TfrmOperatori),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      aziende_(&MDBData->FDConnection, &MDBData->FDTransaction),
      luoghi_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  init();
}

TfrmOperatori::~TfrmOperatori() = default;

QList<QLineEdit*> TfrmOperatori::hourEdits() const { return {eLUN, eMAR, eMER, eGIO, eVEN, eSAB, eDOM}; }

void TfrmOperatori::init() {
  ui->setupUi(this);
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

  BindEdits(q_, {{eDescrizione, "COGNOME"},
                 {eNome, "NOME"},
                 {eIndirizzo, "INDIRIZZO"},
                 {eCAP, "CAP"},
                 {ui->eComune, "LOCALITA"},
                 {eProvincia, "PROVINCIA"},
                 {eTelefono, "TELEFONO"},
                 {eMail, "EMAIL"},
                 {ui->DBEdit16, "CODICE_FISCALE"},
                 {ui->DBEdit24, "BANCA"},
                 {ui->DBEdit26, "FILIALE"},
                 {ui->DBEdit2, "IBAN"},
                 {ui->DBEdit4, "PATENTI"},
                 {ui->DBEdit8, "LIVELLO"},
                 {ui->DBEdit10, "NOTE"},
                 {ui->DBEdit7, "N_PATENTINO_FITO"},
                 {eCostoOra, "COSTO_ORA"},
                 {eRetriOra, "RETRIBUZIONE_ORA"},
                 {ePrezzoOra, "PREZZO_ORA"},
                 {eAccount, "ACCOUNT"},
                 {eID, "ID"},
                 {ui->eFormatoFile, "FORMATO_FILE"},
                 {ui->eTipoOperatore, "TIPO_OPERATORE"},
                 {ui->eMansione, "MANSIONE"},
                 {ui->eNazione, "PAESE_NASCITA"},
                 {eIDUtenteAPP, "ID_UTENTE_ACC_APP"},
                 {eComunediNascita, "LOCALITA_NASCITA"},
                 {eProvinciaNascita, "PROVINCIA_NASCITA"},
                 {ui->eDataAssunzione, "DATA_ASS_CONTRATTO"},
                 {ui->eDataScadContratto, "DATA_SCAD_ASS_CONTRATTO"},
                 {ui->eDataNascita, "DATA_NASCITA"},
                 {ui->eDataFineRapporto, "DATA_FINE_RAPPORTO"},
                 {ui->eDataRilascioPatFito, "DATA_PATENTINO_FITO"},
                 {ui->eScadPatFito, "DATA_SCAD_PAT_FITO"},
                 {ui->edbLUN, "LUN"},
                 {ui->edbMAR, "MAR"},
                 {ui->edbMER, "MER"},
                 {ui->edbGIO, "GIO"},
                 {ui->edbVEN, "VEN"},
                 {ui->edbSAB, "SAB"},
                 {ui->edbDOM, "DOM"}});
  ForceUpperCase(ui->DBEdit4);
  ForceUpperCase(ui->DBEdit16);
  ForceLowerCase(eMail);
  ForceLowerCase(ui->DBEdit24);
  ForceLowerCase(ui->DBEdit26);
  for (auto* e : {eCostoOra, eRetriOra, ePrezzoOra}) InstallFloatKeyFilter(e);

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
  for (auto [cb, field] : {std::pair{DBCAziendaNome, "AZIENDA"}, std::pair{DBLookupComboBox1, "STABILIMENTO"}}) {
    cb->setKeyField("ID");
    cb->setListField("NOME_BREVE");
    cb->setDataSource(&q_);
    cb->setDataField(field);
  }

  cbTipoOperatore->addItem(QString());
  cbTipoOperatore->addItems(TipiOperatore());
  cbMansione->addItem(QString());
  cbMansione->addItems(Mansioni());
  cbNazione->addItems(Nazioni());
  for (QComboBox* cb : {cbTipoOperatore, cbMansione, cbNazione}) cb->setCurrentIndex(-1);

  // Documents of the operator.
  DbQuery& docs = MDBData->Q("SQLSelDoc");
  dbgSelDoc = new plat::DbGrid(gbCaricaConsulta);
  dbgSelDoc->setObjectName("dbgSelDoc");
  DBNavDoc = new plat::DbNavigator(gbCaricaConsulta);
  DBNavDoc->setObjectName("DBNavDoc");
  auto* docLayout = qobject_cast<QGridLayout*>(gbCaricaConsulta->layout());
  docLayout->addWidget(DBNavDoc, 0, 0);
  docLayout->addWidget(dbgSelDoc, 1, 0);
  dbgSelDoc->setDataSource(&docs);
  dbgSelDoc->setColumns({"TIPO_DOCUMENTO", "DATA_SCADENZA", "IMPORTO", "NOTE", "FORMATO_FILE"},
                        {"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"});
  SetColorGrid(dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  auto openDoc = [&docs](int row) {
    if (row < 0 || row >= docs.RecordCount()) return;
    Guard([&] {
      docs.setRecNo(row + 1);
      ShowDoc(docs, nullptr, docs.FieldByName("FORMATO_FILE").asString());
    });
  };
  connect(dbgSelDoc, &QAbstractItemView::doubleClicked, this, [openDoc](const QModelIndex& i) { openDoc(i.row()); });
  connect(dbgSelDoc, &QAbstractItemView::clicked, this, [openDoc](const QModelIndex& i) {
    if (i.column() == 4) openDoc(i.row());
  });
  DBNavDoc->setDataSource(&docs);
  DBNavDoc->setVisibleButtons({plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit});
  DBNavDoc->setBeforeAction([this, &docs](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbDelete) {
      eliminaDocumentoeAlert(docs);
      return false;
    }
    return true;
  });
  connect(DBNavDoc, &plat::DbNavigator::clicked, this, [this, &docs](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbInsert && b != plat::DbNavigator::nbEdit) return;
    const QPoint at = gbCaricaConsulta->mapToGlobal(QPoint(-80, 0));
    OpenDocumentiSel(this, at.x(), at.y(), "OPERATORI", text("COGNOME") + " " + text("NOME"),
                     DBCAziendaNome->keyValue().toInt(), q_.FieldByName("ID").asInteger());
    // A licence document's due date becomes the licence expiry.
    Guard([&] {
      if (!docs.Active() || docs.IsEmpty()) return;
      if (docs.FieldByName("ID_TIPO_ALERT").asInteger() != kAlertPatentino) return;
      const QDate due = docs.FieldByName("DATA_SCADENZA").value().toDate();
      if (!due.isValid()) return;
      DTPFormatData(dtpScadPatFito);
      dtpScadPatFito->setDate(due);
      SetField(q_, "DATA_SCAD_PAT_FITO", due);
    });
  });

  for (auto* d : {dtpDataAttivaAPP, dtpDataSospAPP}) d->setDisplayFormat("dd/MM/yyyy");
  dates_ = {{dtpDataAssunzione, "DATA_ASS_CONTRATTO"},      {dtpDataScadContratto, "DATA_SCAD_ASS_CONTRATTO"},
            {dtpDataNascita, "DATA_NASCITA"},               {dtpDataFineRapporto, "DATA_FINE_RAPPORTO"},
            {dtpDataRilascioPatFito, "DATA_PATENTINO_FITO"}, {dtpScadPatFito, "DATA_SCAD_PAT_FITO"}};
  for (auto& [picker, column] : dates_) {
    plat::DatePicker* p = picker;
    connect(p, &plat::DatePicker::clicked, this, [p] { DTPFormatData(p); });
    connect(p, &plat::DatePicker::closeUp, this, [this, p] { dateCloseUp(p); });
  }
  for (QLabel* l : {ui->lbDataAssunzione, ui->lbDataScadContratto, ui->lbDataNascita, ui->Label3, ui->Label21,
                    ui->lbScadFito, ui->lbDataAttivaAPP, ui->lbDataSospAPP, ui->lbAbilitaMeteo, ui->lbAbilitaAlert})
    l->installEventFilter(this);

  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbTipoOperatore, &QComboBox::activated, this, &TfrmOperatori::cbTipoOperatoreSelect);
  connect(cbMansione, &QComboBox::activated, this, &TfrmOperatori::cbMansioneSelect);
  connect(cbNazione, &QComboBox::activated, this, &TfrmOperatori::cbNazioneSelect);
  connect(cbComuneNascita, &QComboBox::activated, this, &TfrmOperatori::cbComuneNascitaSelect);
  connect(cbComune, &QComboBox::activated, this, [this] { aggiornaInfoComune(this, q_); });
  connect(DBCAziendaNome, &QComboBox::activated, this, &TfrmOperatori::aziendaOrStabilimentoClick);
  connect(DBLookupComboBox1, &QComboBox::activated, this, &TfrmOperatori::aziendaOrStabilimentoClick);
  for (QLineEdit* e : hourEdits()) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { oreExit(e); });
  }
  connect(btStandard8, &QPushButton::clicked, this, [this] { btStandardClick("08:00"); });
  connect(Button4, &QPushButton::clicked, this, [this] { btStandardClick("04:00"); });
  connect(Button5, &QPushButton::clicked, this, &TfrmOperatori::Button5Click);
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmOperatori::btCaricaImgClick);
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
  connect(dtpDataAttivaAPP, &plat::DatePicker::closeUp, this,
          [this] { eDataAttivaAPP->setText(DataTesto(dtpDataAttivaAPP->date())); });
  connect(dtpDataSospAPP, &plat::DatePicker::closeUp, this, &TfrmOperatori::dtpDataSospAPPCloseUp);

  eORETOT->setFocusPolicy(Qt::NoFocus);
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

bool TfrmOperatori::hasRow() const { return q_.Active() && (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert); }

QString TfrmOperatori::text(const char* field) const { return hasRow() ? FieldText(q_, field) : QString(); }

// ---------------------------------------------------------------- show

void TfrmOperatori::FormShow() {
  changeDtSospAPP = true;
  frmStatoINIZIALE = q_.state() == DbQuery::dsInsert ? "INSERIMENTO"
                     : q_.state() == DbQuery::dsEdit ? "MODIFICA"
                                                      : "BROWSE";
  const bool inserting = frmStatoINIZIALE == "INSERIMENTO";
  if (inserting) {
    Guard([&] {
      if (FieldBlank(q_, "FORMATO_FILE")) q_.FieldByName("FORMATO_FILE").setValue(".jpeg");
      // The id is reserved now, so that pictures, documents and alerts of two
      // users never share one.
      if (FieldBlank(q_, "ID") || q_.FieldByName("ID").asInteger() <= 0) {
        q_.FieldByName("ID").setValue(regdata::NuovoId("GEN_OPERATORI_ID"));
      }
    });
  }
  gbCaricaConsulta->setVisible(!inserting);
  const bool hasUser = hasRow() && !FieldBlank(q_, "ID_UTENTE_ACC_APP");
  const QString id = text("ID");
  btAbilitaAPP->setVisible(!hasUser && !id.isEmpty());
  gbAPP->setVisible(hasUser);
  btCaricaImg->setVisible(!id.isEmpty() && !id.contains('-'));
  if (!id.isEmpty() && !id.contains('-')) {
    QString ext = text("FORMATO_FILE");
    ext.remove('.');
    loadImgDB(imgRec, AccountUtente, "OPERATORI", text("AZIENDA").toInt(), id.toInt(), ext, "IMG1");
  }
  DBEdit_TO_ALL(this);
  // Exact choices: one kind's name may hold another's.
  for (auto [cb, field] : {std::pair{cbTipoOperatore, "TIPO_OPERATORE"}, std::pair{cbMansione, "MANSIONE"},
                           std::pair{cbNazione, "PAESE_NASCITA"}}) {
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(cb->findText(text(field)));
  }
  showBirthPlace(text("PAESE_NASCITA"));
  const QStringList days = GiorniSettimana();
  for (int i = 0; i < 7; ++i) hourEdits()[i]->setText(hasRow() ? OraTesto(q_.FieldByName(days[i]).value()) : QString());
  updateTotal();
  if (!inserting && hasUser) loadAppPanel();
  changeDtSospAPP = false;
  refreshDocs();
  // The smallest window still shows the address whole.
  WideEnoughForText(eMail);
  eDescrizione->setFocus();
}

void TfrmOperatori::refreshDocs() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    docs.Close();
    docs.ParamByName("FROM_TABLE").setAsString("OPERATORI");
    docs.ParamByName("FROM_ID").setAsInteger(hasRow() ? q_.FieldByName("ID").asInteger() : 0);
    accsql::Reopen(docs);
  });
}

void TfrmOperatori::loadAppPanel() {
  Guard([&] {
    regdata::UtenteApp u;
    if (!regdata::LeggiUtenteApp(q_.FieldByName("ID_UTENTE_ACC_APP").asInteger(), u)) return;
    eAttivoUtenteApp->setText(u.attivo);
    dtpDataAttivaAPP->setDate(u.attivazione);
    eDataAttivaAPP->setText(dtpDataAttivaAPP->isBlank() ? QString() : DataTesto(dtpDataAttivaAPP->date()));
    dtpDataSospAPP->setDate(u.sospensione);
    eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : DataTesto(dtpDataSospAPP->date()));
    eUtenteAPP->setText(u.utente);
    ePwdAPP->setText(u.password);
    // The stored enabling days stay as they are.
    for (auto [ts, e, d] : {std::tuple{tsAbilitaMeteo, eAbilitaMeteo, u.abilitaMeteo},
                            std::tuple{tsAbilitaAlert, eAbilitaAlert, u.abilitaAlert}}) {
      ts->setOn(d.isValid());
      e->setText(DataTesto(d));
    }
    applySuspensionRule();
  });
}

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
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("TIPO_OPERATORE").setValue(TextOrNull(cbTipoOperatore->itemText(index))); });
}

void TfrmOperatori::cbMansioneSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("MANSIONE").setValue(TextOrNull(cbMansione->itemText(index))); });
}

void TfrmOperatori::cbNazioneSelect(int index) {
  if (!StartEditing()) return;
  const QString paese = index < 0 ? QString() : cbNazione->itemText(index);
  Guard([&] {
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
  const QVariant key = cbComuneNascita->keyValue();
  if (!StartEditing()) return;
  Guard([&] {
    if (key.isNull())
      q_.FieldByName("PROVINCIA_NASCITA").clear();
    else
      q_.FieldByName("PROVINCIA_NASCITA").setValue(cbComuneNascita->listValue("SIGLA_PROV"));
  });
}

void TfrmOperatori::aziendaOrStabilimentoClick() { upsertAlerts(); }

// ---------------------------------------------------------------- dates and alerts

QString TfrmOperatori::columnOf(plat::DatePicker* picker) const {
  for (const auto& [p, c] : dates_)
    if (p == picker) return c;
  return {};
}

void TfrmOperatori::dateCloseUp(plat::DatePicker* picker) {
  const QString column = columnOf(picker);
  if (column.isEmpty() || picker->isBlank() || !StartEditing()) return;
  const QDate d = picker->date();
  if (!Guard([&] { q_.FieldByName(column).setValue(d); })) return;
  if (picker == dtpScadPatFito) upsertAlert(kAlertPatentino, d);
  if (picker == dtpDataScadContratto) upsertAlert(kAlertContratto, d);
}

void TfrmOperatori::dateLabelDblClick(plat::DatePicker* picker) {
  const QString column = columnOf(picker);
  if (column.isEmpty() || !StartEditing()) return;
  picker->setFormat(QString());
  Guard([&] { q_.FieldByName(column).clear(); });
}

void TfrmOperatori::lbScadFitoDblClick() {
  if (!eliminaDocumentoeAlertdtpDATA("OPERATORI", text("ID"), kAlertPatentino, dbgSelDoc)) return;
  dateLabelDblClick(dtpScadPatFito);
  refreshDocs();
}

void TfrmOperatori::upsertAlert(int type, const QDate& date) {
  if (!date.isValid() || text("ID").isEmpty()) return;
  Guard([&] {
    InserisciAggiornaAlert(text("COGNOME") + " " + text("NOME"), "OPERATORI", QString(), date,
                           q_.FieldByName("ID").asInteger(), 0, type, DBCAziendaNome->keyValue(), 0, QString(),
                           QString());
    if (type == kAlertPatentino) updateDocumentiAlert("OPERATORI", text("ID"), type, date);
  });
  if (type == kAlertPatentino) refreshDocs();
}

void TfrmOperatori::upsertAlerts() {
  if (!dtpScadPatFito->isBlank()) upsertAlert(kAlertPatentino, dtpScadPatFito->date());
  if (!dtpDataScadContratto->isBlank()) upsertAlert(kAlertContratto, dtpDataScadContratto->date());
}

// ---------------------------------------------------------------- contract hours

void TfrmOperatori::updateTotal() {
  QStringList days;
  for (QLineEdit* e : hourEdits()) days << e->text();
  eORETOT->setText(TotaleOre(days));
}

void TfrmOperatori::writeHour(QLineEdit* edit) {
  const int i = hourEdits().indexOf(edit);
  if (i < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName(GiorniSettimana()[i]).setValue(OraValore(edit->text())); });
}

void TfrmOperatori::oreExit(QLineEdit* edit) {
  const QString done = CompletaOra(edit->text());
  if (!OraValida(done)) {
    edit->clear();
    edit->setFocus();
    return;
  }
  if (done != edit->text()) edit->setText(done);
  updateTotal();
  writeHour(edit);
}

void TfrmOperatori::btStandardClick(const QString& value) {
  QStringList week;
  for (QLineEdit* e : hourEdits()) week << e->text();
  week = OrarioStandard(week, value);
  for (int i = 0; i < 5; ++i) {
    hourEdits()[i]->setText(week[i]);
    writeHour(hourEdits()[i]);
  }
  updateTotal();
}

void TfrmOperatori::Button5Click() {
  for (QLineEdit* e : hourEdits()) {
    e->clear();
    writeHour(e);
  }
  updateTotal();
}

// ---------------------------------------------------------------- picture

void TfrmOperatori::btCaricaImgClick() {
  const QString id = text("ID");
  if (id.isEmpty() || id.contains('-') || text("AZIENDA").isEmpty()) {
    plat::ShowMessage("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
    return;
  }
  const QString file = plat::Msg().OpenFileDialog("Carica Img...", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("ProgramImages/Galleria/Operatori"));
  if (file.isEmpty()) return;
  const QString ext = QFileInfo(file).suffix().toLower();
  const int azienda = text("AZIENDA").toInt();
  const QString dest = getFileNameEPathImgDB(AccountUtente, "OPERATORI", azienda, id.toInt(), ext, "IMG1");
  if (!CustomMoveFile(file, dest, "210x210")) return;
  loadImgDB(imgRec, AccountUtente, "OPERATORI", azienda, id.toInt(), ext, "IMG1");
  if (StartEditing()) Guard([&] { q_.FieldByName("FORMATO_FILE").setValue("." + ext); });
}

// ---------------------------------------------------------------- re-costing

void TfrmOperatori::amountEnter(plat::DbEdit* edit) {
  const double v = stof(edit->text());
  if (edit == eCostoOra) oldCostoOra = v;
  if (edit == eRetriOra) oldRetriOra = v;
  if (edit == ePrezzoOra) oldPrezzoOra = v;
}

void TfrmOperatori::amountExit(plat::DbEdit* edit) {
  if (edit == ePrezzoOra) return;
  if (frmStatoINIZIALE == "INSERIMENTO" || text("ID").isEmpty()) return;
  const bool costo = edit == eCostoOra;
  double& old = costo ? oldCostoOra : oldRetriOra;
  const double now = stof(edit->text());
  if (std::llround(now * 100) == std::llround(old * 100)) return;
  old = now;
  const QString name = costo ? "Costo Orario" : "Retribuzione Orario";
  if (plat::MessageDlg("Hai Modificato il campo " + name + " dell'operarote" + "\r\n" +
                           "Vuoi modificare anche i valori delle ore già INSERITE ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  auto askDate = [&](const QString& prompt, const QDate& proposed, QDate& out) {
    QString value = proposed.toString("dd/MM/yyyy");
    if (!plat::InputQuery("Modifica " + name, prompt, value)) return false;
    out = plat::ParseDateText(value.trimmed());
    if (!out.isValid()) {
      plat::ShowMessage("Data NON VALIDA " + value);
      return false;
    }
    return true;
  };
  QDate from, to;
  if (!askDate("Da che Data Vuoi Aggiornare i valori delle ore già INSERITE ?",
               InizioRicalcolo(QDate::currentDate()), from))
    return;
  if (!askDate("Fino a che Data Vuoi Aggiornare i valori delle ore già INSERITE ?", QDate::currentDate(), to))
    return;
  const int operatore = q_.FieldByName("ID").asInteger();
  int rows = 0;
  if (!Guard([&] { rows = OreOperatoreNelPeriodo(operatore, from, to); })) return;
  if (rows == 0) {
    plat::ShowMessage("Nessun record Trovato");
    return;
  }
  int changed = 0;
  if (!plat::Guard([&] { changed = RicalcolaOreOperatore(operatore, costo, now, from, to); },
             "Errore modifica Ore Operatore\r\n"))
    return;
  lbInfo->setText(QString::number(changed) + " di " + QString::number(rows));
  plat::ShowMessage("Modifica eseguita correttamente");
}

// ---------------------------------------------------------------- app panel

void TfrmOperatori::eMailExit() {
  if (!eUtenteAPP->text().isEmpty() || text("EMAIL").isEmpty()) return;
  if (!StartEditing()) return;
  eUtenteAPP->setText(text("EMAIL"));
}

void TfrmOperatori::setAppActive(bool on) {
  changeDtSospAPP = true;
  tsAttivoUtenteApp->setOn(on);
  changeDtSospAPP = false;
  eAttivoUtenteApp->setText(on ? "1" : "0");
  lbAttivoAPP->setStyleSheet(on ? "color: green;" : "color: red;");
  setIcon(ui->imgAttivoAPP, on ? "Ok.png" : "Ko.png");
}

void TfrmOperatori::applySuspensionRule() {
  setAppActive(AppUserActive(dtpDataSospAPP->isBlank() ? QDate() : dtpDataSospAPP->date()));
}

void TfrmOperatori::btAbilitaAPPClick() {
  if (text("ID_UTENTE_ACC_APP").isEmpty()) {
    setAppActive(true);
    DTPFormatData(dtpDataAttivaAPP);
    dtpDataAttivaAPP->setDate(QDate::currentDate());
    eDataAttivaAPP->setText(DataTesto(QDate::currentDate()));
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
    eUtenteAPP->setText(text("EMAIL"));
  }
  gbAPP->setVisible(true);
}

void TfrmOperatori::eUtenteAPPEnter() { oldPwdUT = eUtenteAPP->text(); }

void TfrmOperatori::eUtenteAPPExit() { CheckAppUserName(eUtenteAPP, oldPwdUT); }

void TfrmOperatori::ePwdAPPExit() { CheckAppPassword(ePwdAPP); }

void TfrmOperatori::tsAttivoUtenteAppClick() {
  if (changeDtSospAPP) return;
  const bool on = tsAttivoUtenteApp->isOn();
  setAppActive(on);
  if (on) {
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
  } else {
    DTPFormatData(dtpDataSospAPP);
    dtpDataSospAPP->setDate(QDate::currentDate());
    eDataSospAPP->setText(DataTesto(QDate::currentDate()));
  }
}

void TfrmOperatori::notificationClick(plat::ToggleSwitch* ts) {
  QLineEdit* e = ts == tsAbilitaMeteo ? eAbilitaMeteo : eAbilitaAlert;
  e->setText(ts->isOn() ? DataTesto(QDate::currentDate()) : QString());
}

void TfrmOperatori::notificationLabelDblClick(plat::ToggleSwitch* ts) {
  StartEditing();
  ts->setOn(false);
  (ts == tsAbilitaMeteo ? eAbilitaMeteo : eAbilitaAlert)->clear();
}

void TfrmOperatori::lbDataAttivaAPPDblClick() {
  StartEditing();
  dtpDataAttivaAPP->clear();
  eDataAttivaAPP->clear();
}

void TfrmOperatori::lbDataSospAPPDblClick() {
  dtpDataSospAPP->clear();
  eDataSospAPP->clear();
  setAppActive(true);
}

void TfrmOperatori::dtpDataSospAPPCloseUp() {
  eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : DataTesto(dtpDataSospAPP->date()));
  applySuspensionRule();
}

// ---------------------------------------------------------------- events

bool TfrmOperatori::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == ui->lbDataAssunzione) dateLabelDblClick(dtpDataAssunzione);
    if (o == ui->lbDataScadContratto) dateLabelDblClick(dtpDataScadContratto);
    if (o == ui->lbDataNascita) dateLabelDblClick(dtpDataNascita);
    if (o == ui->Label3) dateLabelDblClick(dtpDataFineRapporto);
    if (o == ui->Label21) dateLabelDblClick(dtpDataRilascioPatFito);
    if (o == ui->lbScadFito) lbScadFitoDblClick();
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
    if (edit && hourEdits().contains(edit)) {
      auto* k = static_cast<QKeyEvent*>(e);
      QString key = k->text();
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) key = "\r";
      if (k->key() == Qt::Key_Backspace) key = "\b";
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return RecordEditor::eventFilter(o, e);
      const bool allSelected = !edit->text().isEmpty() && edit->selectedText() == edit->text();
      const OraTasto r = TastoOra(edit->text(), allSelected, key, k->modifiers() & Qt::ShiftModifier);
      if (r.passThrough) {
        if (r.key == key) return RecordEditor::eventFilter(o, e);
        QKeyEvent colon(QEvent::KeyPress, Qt::Key_Colon, k->modifiers(), r.key);
        edit->removeEventFilter(this);
        QCoreApplication::sendEvent(edit, &colon);
        edit->installEventFilter(this);
        return true;
      }
      if (r.text != edit->text()) {
        edit->setText(r.text);
        edit->setCursorPosition(r.text.size());
      }
      if (r.action == OraTasto::Next) focusNextChild();
      if (r.action == OraTasto::Previous) focusPreviousChild();
      return true;
    }
  }
  return RecordEditor::eventFilter(o, e);
}

// ---------------------------------------------------------------- close

QString TfrmOperatori::MissingInfo() {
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
  const bool hasId = !FieldBlank(q_, "ID_UTENTE_ACC_APP");
  if (hasId || (!eUtenteAPP->text().trimmed().isEmpty() && !ePwdAPP->text().isEmpty())) {
    AppLoginData d;
    d.userId = hasId ? q_.FieldByName("ID_UTENTE_ACC_APP").value() : QVariant();
    d.companyId = DBCAziendaNome->keyValue().isNull() ? 0 : DBCAziendaNome->keyValue().toInt();
    d.owner = text("COGNOME");
    d.tipoUtente = "OPERATORE";
    d.operatorFields = true;
    d.userName = eUtenteAPP->text().trimmed();
    d.password = ePwdAPP->text();
    d.nome = d.nomeBreve = text("NOME");
    d.indirizzo = text("INDIRIZZO");
    d.cap = text("CAP");
    d.localita = text("LOCALITA");
    d.provincia = text("PROVINCIA");
    d.telefono = text("TELEFONO");
    d.attivo = eAttivoUtenteApp->text() != "0" && !eAttivoUtenteApp->text().isEmpty();
    d.dataAttivazione = plat::ParseDateText(eDataAttivaAPP->text());
    d.dataSospensione = plat::ParseDateText(eDataSospAPP->text());
    d.abilitaMeteo = plat::ParseDateText(eAbilitaMeteo->text());
    d.abilitaAlert = plat::ParseDateText(eAbilitaAlert->text());
    const int id = aggiornaUtenteAPP(d);
    if (id > 0 && q_.FieldByName("ID_UTENTE_ACC_APP").asInteger() != id)
      Guard([&] { SetField(q_, "ID_UTENTE_ACC_APP", id); });
  }
  // No grid refresh will store the row: store it here.
  if (storeOnConfirm && q_.modified()) return Guard([&] { q_.Post(); });
  return true;
}

void OpenOperatori(QWidget* owner, plat::DbGrid* grid) {
  OpenForm(
      [grid](QWidget* o) -> QDialog* {
        auto* f = new TfrmOperatori(o);
        f->storeOnConfirm = grid == nullptr;
        return f;
      },
      grid, owner);
}
