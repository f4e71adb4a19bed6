/*
 * Runs the editor of one company row, together with the checks on its data and the app login that
 * may belong to it. The constructor binds the widgets to the query's fields, FormShow fills in
 * defaults and the state not covered by the bindings, and the handlers then write each choice into
 * the row through StartEditing and Guard. MissingInfo and InvalidValues give the base class the
 * lines that describe bad data, and BeforeAccept stores the login and links it to the row. Most
 * changes wait in the row until it is saved, but the colour of a stored company is posted at once.
 * The flag byCode_ tells changes made by the code to the login switch from the user's own.
 */
#include "Azienda.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMouseEvent>

#include "AppLogin.h"
#include "CFP.h"
#include "Contrast.h"
#include "DBData.h"
#include "LandWindowsData.h"
#include "Marks.h"
#include "Messages.h"
#include "Options.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "WebLookups.h"
#include "ui_Azienda.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// ---------------------------------------------------------------- rules

AziendaRecord ReadAzienda(DbQuery& q) {
  // Copies into plain texts the fields that AziendaMissing looks at, so that the check itself
  // needs no query. A field added to the check has to be read here too.
  AziendaRecord r;
  r.codice = FieldText(q, "CODICE");
  r.nome = FieldText(q, "NOME");
  r.account = FieldText(q, "ACCOUNT");
  r.nomeBreve = FieldText(q, "NOME_BREVE");
  r.tipoAzienda = FieldText(q, "TIPO_AZIENDA");
  r.recIvaAcq = FieldText(q, "RECUPERO_IVA_ACQ");
  r.codComune = FieldText(q, "COD_NAZIONALE_COMUNE");
  r.pec = FieldText(q, "PEC");
  r.email = FieldText(q, "EMAIL");
  r.piva = FieldText(q, "PARTITA_IVA");
  r.cf = FieldText(q, "CODICE_FISCALE");
  r.sdi = FieldText(q, "CODICE_SDI");
  return r;
}

// Returns one line per problem and an empty text when nothing is wrong. The mail addresses, tax
// codes and SDI code have two different lines, one for a missing value and one for a wrong one,
// and the if/else pairs keep both from appearing for the same field.
QString AziendaMissing(const AziendaRecord& r) {
  QString lines;
  auto add = [&](bool bad, const QString& line) {
    if (bad) lines += line + "\r\n";
  };
  add(r.codice.isEmpty(), "- Codice");
  add(r.nome.isEmpty(), "- Descrizione");
  add(r.account.isEmpty(), "- Account");
  add(r.nomeBreve.isEmpty(), "- Nome Breve");
  add(r.tipoAzienda.isEmpty(), "- Tipo Azienda");
  add(r.recIvaAcq.isEmpty(), "- Recupero IVA su Acquisti");
  add(r.codComune.isEmpty(), "- Comune");
  // The form of an address is tested just by the presence of "@": "a@b" passes and "ab" gets the
  // error line.
  if (r.pec.isEmpty())
    add(true, "- PEC");
  else
    add(!r.pec.contains('@'), "- PEC Errata");
  if (r.email.isEmpty())
    add(true, "- Mail");
  else
    add(!r.email.contains('@'), "- Mail Errata");
  if (r.piva.isEmpty())
    add(true, "- Partita IVA");
  else
    add(!CheckPIVA(r.piva), "- Partita IVA ERRATA");
  if (r.cf.isEmpty())
    add(true, "- Codice Fiscale - CUAA");
  else
    add(!CheckCF(r.cf), "- Codice Fiscale - CUAA ERRATO");
  // Exactly 7 characters are wanted. The "0000000" that FormShow proposes for a blank code
  // therefore passes.
  if (r.sdi.isEmpty())
    add(true, "- Codice SDI");
  else
    add(r.sdi.size() != 7, "- Codice SDI Non Valido");
  return lines;
}

// Each item has to begin with its four-character code: cbRegimeFiscaleSelect stores those four
// characters, and FormShow finds the item again by searching for them. The order of the items can
// change without touching stored data.
const QStringList& RegimiFiscali() {
  static const QStringList items = {
      "RF01  Ordinario",
      "RF02  Contribuenti minimi (art.1, c.96-117, L. 244/07)",
      "RF03  Nuove iniziative produttive (art.13, L. 388/00)",
      "RF04  Agricoltura e attività connesse e pesca (artt.34 e 34-bis, DPR 633/72)",
      "RF05  Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)",
      "RF06  Commercio fiammiferi (art.74, c.1, DPR 633/72)",
      "RF07  Editoria (art.74, c.1, DPR 633/72)",
      "RF08  Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)",
      "RF09  Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)",
      "RF10  Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72 (art.74, c.6, DPR "
      "633/72)",
      "RF11  Agenzie viaggi e turismo (art.74-ter, DPR 633/72)",
      "RF12  Agriturismo (art.5, c.2, L. 413/91)",
      "RF13  Vendite a domicilio (art.25-bis, c.6, DPR 600/73)",
      "RF14  Rivendita beni usati, oggetti d'arte, d'antiquariato o da collezione (art.36, DL 41/95)",
      "RF15  Agenzie di vendite all'asta di oggetti d'arte, antiquariato o da collezione (art.40-bis, DL 41/95)",
      "RF16  IVA per cassa P.A. (art.6, c.5, DPR 633/72)",
      "RF17  IVA per cassa (art. 32-bis, DL 83/2012)",
      "RF18  Altro",
      "RF19  Regime forfettario (art.1, c.54-89, L. 190/2014)"};
  return items;
}

// Returns the short name of another company that already holds the value, or an empty text when
// there is no clash. A blank value, or a field other than the two tax codes, is not looked up.
QString DuplicateCompany(const QString& field, const QString& value, const QString& tipoAzienda, int id,
                         const QString& nomeBreve) {
  const QString v = value.trimmed();
  if (v.isEmpty() || (field != "CODICE_FISCALE" && field != "PARTITA_IVA")) return {};
  // One value set in the options may be shared by several companies; it is compared after trimming
  // on both sides.
  const QString exempt = ReadOption("CodiceFiscaleEsente").toString().trimmed();
  if (!exempt.isEmpty() && v == exempt) return {};
  if (!FitsColumn("AZIENDA", field, v)) return {};  // no company can hold it
  for (const QString& name : CompaniesHolding(field, v, tipoAzienda, id)) {
    const QString other = name.trimmed();
    // Companies with the same short name as the edited one are passed over, so they can share a
    // tax code. A clashing company whose own name is blank comes back as a single space, because
    // an empty result would tell the caller there is no clash.
    if (other != nomeBreve.trimmed()) return other.isEmpty() ? QStringLiteral(" ") : other;
  }
  return {};
}

// ---------------------------------------------------------------- the editor

namespace {
const char* kIcons = "ProgramImages/IconeProgramma/";

constexpr int kNomeBreveChars = 8;

// The flag icons are 48 pixels high; a badge stands in line with them.
constexpr int kBadgeHeight = 40;

// A missing file clears the picture instead of leaving the previous one, which would show the
// wrong state. The "icon" property records the requested file name in either case.
void setIcon(QLabel* l, const QString& file) {
  if (!l) return;
  const QString path = QDir(ProgramFolder()).filePath(QString(kIcons) + file);
  l->setPixmap(QFileInfo::exists(path) ? QPixmap(path) : QPixmap());
  l->setProperty("icon", file);
}

// The stored colour name and the name the user reads.
const std::pair<const char*, const char*> kColours[] = {
    {"clWindowText", "Predefinito"}, {"clBlack", "Nero"},      {"clMaroon", "Bordeaux"},   {"clGreen", "Verde"},
    {"clOlive", "Oliva"},            {"clNavy", "Blu Notte"},  {"clPurple", "Viola"},      {"clTeal", "Verde Acqua"},
    {"clGray", "Grigio"},            {"clRed", "Rosso"},       {"clLime", "Verde Chiaro"}, {"clBlue", "Blu"},
    {"clFuchsia", "Fucsia"},         {"clAqua", "Azzurro"},    {"clWebOrange", "Arancione"}};
}  // namespace

// The short form works on the shared SQLAzienda query and gives new rows the type "PROPRIA".
TfrmAzienda::TfrmAzienda(QWidget* parent) : TfrmAzienda(parent, nullptr, "PROPRIA") {}

// A null query falls back to SQLAzienda. The base class is built first, so record() can be used
// for the members. The kind kept in daCHI becomes TIPO_AZIENDA when the row has none, and
// duplicateCheck uses it in the same case.
TfrmAzienda::TfrmAzienda(QWidget* parent, DbQuery* q, const QString& kind)
    : RecordEditor(parent, q ? q : &MDBData->Q("SQLAzienda")),
      qAzi(record()),
      daCHI(kind),
      ui(new Ui::TfrmAzienda),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI) {
  init();
}

TfrmAzienda::~TfrmAzienda() = default;

void TfrmAzienda::init() {
  ui->setupUi(this);
  setWindowState(FormSize);
  // "No" to the cancel question saves after the checks; the app login is
  // written on "Conferma" also when the company row itself is unchanged.
  CloseRules rules;
  rules.keepChangesOnNo = true;
  rules.checkUnchanged = true;
  setCloseRules(rules);
  // These members point at the widgets made by setupUi, so they can be set just after it. The
  // bindings below, the handlers and OpenAzienda work through them.
  eCodice = ui->eCodice, eDescrizione = ui->eDescrizione, eNomeBreve = ui->eNomeBreve, eIndirizzo = ui->eIndirizzo;
  eCAP = ui->eCAP, eProvincia = ui->eProvincia, eTelefono = ui->eTelefono, eMail = ui->eMail, ePEC = ui->ePEC;
  ePiva = ui->ePiva, eCF = ui->eCF, eSDI = ui->eSDI, eAccount = ui->eAccount, eID = ui->eID, eTipoAz = ui->eTipoAz;
  eColore = ui->eColore, eFormatoFile = ui->eFormatoFile, eDataInserimento = ui->eDataInserimento;
  eIDUtenteAPP = ui->eIDUtenteAPP, eAttiva = ui->eAttiva, eBio = ui->eBio, eSQNPI = ui->eSQNPI;
  eRecIvaAcq = ui->eRecIvaAcq, eScaricaFITO = ui->eScaricaFITO, eRegimeFiscale = ui->eRegimeFiscale;
  cbComune = ui->cbComune, tsAttiva = ui->tsAttiva, tsBio = ui->tsBio, tsSQNPI = ui->tsSQNPI;
  tsRecIvaAcq = ui->tsRecIvaAcq, tsScaricaFITO = ui->tsScaricaFITO, tsUnipersonale = ui->tsUnipersonale;
  tsAttivoUtenteApp = ui->tsAttivoUtenteApp, cbRegimeFiscale = ui->cbRegimeFiscale, clbColore = ui->clbColore;
  pnlColore = ui->pnlColore, imgRec = ui->imgRec, btCaricaImg = ui->btCaricaImg;
  btLinkSitoComune = ui->btLinkSitoComune, btAbilitaAPP = ui->btAbilitaAPP, gbAPP = ui->gbAPP, pnlInfo = ui->pnlInfo;
  eUtenteAPP = ui->eUtenteAPP, ePwdAPP = ui->ePwdAPP, eAttivoAPP = ui->eAttivoAPP;
  eDataAttivaAPP = ui->eDataAttivaAPP, eDataSospAPP = ui->eDataSospAPP;
  dtpDataAttivaAPP = ui->dtpDataAttivaAPP, dtpDataSospAPP = ui->dtpDataSospAPP;

  // LOCALITA and UNIPERSONALE have no edit in this list: the first goes through the cbComune
  // combo, the second is read in FormShow and written by flagClick.
  BindEdits(q_, {{eCodice, "CODICE"}, {eDescrizione, "NOME"}, {eNomeBreve, "NOME_BREVE"}, {eIndirizzo, "INDIRIZZO"},
                 {eCAP, "CAP"}, {eProvincia, "PROVINCIA"}, {eTelefono, "TELEFONO"}, {eMail, "EMAIL"}, {ePEC, "PEC"},
                 {ePiva, "PARTITA_IVA"}, {eCF, "CODICE_FISCALE"}, {eSDI, "CODICE_SDI"}, {eAccount, "ACCOUNT"},
                 {eID, "ID"}, {eTipoAz, "TIPO_AZIENDA"}, {eColore, "COLORE"}, {eFormatoFile, "FORMATO_FILE"},
                 {eDataInserimento, "DATA_INSERIMENTO"}, {eIDUtenteAPP, "ID_UTENTE_ACC_APP"}, {eAttiva, "ATTIVA"},
                 {eBio, "BIO"}, {eSQNPI, "SQNPI"}, {eRecIvaAcq, "RECUPERO_IVA_ACQ"}, {eScaricaFITO, "SCARICA_FITO"},
                 {eRegimeFiscale, "REGIME_FISCALE"}});
  ForceUpperCase(eNomeBreve);
  ForceUpperCase(eCF);
  ForceUpperCase(eSDI);
  // The right-hand column is the narrowest of the form: its short values still show whole.
  const std::pair<QLineEdit*, const char*> shortFields[] = {
      {eTipoAz, "CONTOTERZI"}, {eTelefono, "0000 0000000"}, {eSDI, "0000000"}, {eAccount, "00000"}};
  // The sample text is measured in the edit's own font, so the width follows the user's font size;
  // the extra 16 pixels leave room around the text.
  for (auto [e, longest] : shortFields) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(longest) + 16);
  ForceLowerCase(eMail);
  ForceLowerCase(ePEC);
  // The app login's edits say what their columns hold; the save refuses, by
  // their labels, what the columns cannot take as typed.
  plat::LimitToColumn(eUtenteAPP, MDBData->FDConnection, "UTENTE", "EMAIL");
  plat::LimitToColumn(ePwdAPP, MDBData->FDConnection, "UTENTE", "PASSWD");
  Guard([&] { OpenComuni(comuni_); });
  BindComuneCombo(cbComune, comuni_, q_, "LOCALITA");
  cbRegimeFiscale->addItems(RegimiFiscali());
  // Filling a combo selects its first item, so the selection is taken away again; otherwise a
  // company without a tax regime would seem to have RF01.
  cbRegimeFiscale->setCurrentIndex(-1);
  // The list shows the Italian name and keeps the stored name as item data, which clbColoreSelect
  // writes to the row and paintColour searches for.
  for (const auto& [stored, shown] : kColours) clbColore->addItem(shown, QString(stored));
  clbColore->setCurrentIndex(-1);
  for (auto* d : {dtpDataAttivaAPP, dtpDataSospAPP}) d->setDisplayFormat("dd/MM/yyyy");
  // The organic and integrated-production badges, as high as the flag icons beside them.
  for (auto [badge, mark] : {std::pair{ui->imgBio, marks::Bio()}, std::pair{ui->imgSQNPI, marks::Sqnpi()}}) {
    badge->setText(QString());
    badge->setPixmap(QPixmap::fromImage(mark).scaledToHeight(kBadgeHeight, Qt::SmoothTransformation));
  }

  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling the
  // combos by code writes nothing to the row. The same holds for the two other combos connected
  // below.
  connect(cbComune, &QComboBox::activated, this, &TfrmAzienda::cbComuneChange);
  cbComune->installEventFilter(this);
  connect(btLinkSitoComune, &QPushButton::clicked, this,
          [this] { openComuneSite(FieldText(q_, "COD_NAZIONALE_COMUNE")); });
  // One handler serves the six switches. The loop's names are copied into sw and f because a
  // lambda could not capture structured bindings before C++20, and each connection needs its own
  // switch and field name.
  for (auto [ts, field] : {std::pair{tsAttiva, "ATTIVA"}, std::pair{tsScaricaFITO, "SCARICA_FITO"},
                           std::pair{tsRecIvaAcq, "RECUPERO_IVA_ACQ"}, std::pair{tsBio, "BIO"},
                           std::pair{tsSQNPI, "SQNPI"}, std::pair{tsUnipersonale, "UNIPERSONALE"}}) {
    plat::ToggleSwitch* sw = ts;
    const QString f = field;
    connect(sw, &plat::ToggleSwitch::clicked, this, [this, sw, f] { flagClick(sw, f); });
  }
  connect(cbRegimeFiscale, &QComboBox::activated, this, &TfrmAzienda::cbRegimeFiscaleSelect);
  connect(clbColore, &QComboBox::activated, this, &TfrmAzienda::clbColoreSelect);
  connect(eCF, &QLineEdit::editingFinished, this, &TfrmAzienda::eCFExit);
  connect(ePiva, &QLineEdit::editingFinished, this, &TfrmAzienda::ePivaExit);
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmAzienda::btCaricaImgClick);
  connect(btAbilitaAPP, &QPushButton::clicked, this, &TfrmAzienda::btAbilitaAPPClick);
  eUtenteAPP->installEventFilter(this);
  connect(eUtenteAPP, &QLineEdit::editingFinished, this, &TfrmAzienda::eUtenteAPPExit);
  connect(ePwdAPP, &QLineEdit::editingFinished, this, &TfrmAzienda::ePwdAPPExit);
  connect(dtpDataSospAPP, &plat::DatePicker::clicked, this, [this] {
    if (dtpDataSospAPP->isBlank()) DTPFormatData(dtpDataSospAPP);
  });
  connect(dtpDataSospAPP, &plat::DatePicker::closeUp, this, &TfrmAzienda::dtpDataSospAPPCloseUp);
  // The edit beside the picker repeats its date as text; BeforeAccept reads the picker, not this
  // text.
  connect(dtpDataAttivaAPP, &plat::DatePicker::closeUp, this,
          [this] { eDataAttivaAPP->setText(dtpDataAttivaAPP->date().toString("dd/MM/yyyy")); });
  ui->lbDataSosp->installEventFilter(this);
  connect(tsAttivoUtenteApp, &plat::ToggleSwitch::clicked, this, &TfrmAzienda::tsAttivoUtenteAppClick);
}

// Brings the form in line with the row, in steps: the linked login, the defaults, then icons,
// colour, picture and lists. The defaults come before the icons because these are chosen from the
// field values, for instance ATTIVA set to "TRUE" a moment earlier.
void TfrmAzienda::FormShow() {
  const bool open = q_.Active() && !q_.IsEmpty();
  // A row being inserted, or one without a linked user, has no login to load, and the login's
  // widgets stay as they are.
  if (open && q_.state() != DbQuery::dsInsert && !FieldBlank(q_, "ID_UTENTE_ACC_APP")) {
    Guard([&] {
      DbQuery& u = MDBData->Q("SQLUtenti");
      u.Close();
      CustomOpenQuery(u);
      if (u.Locate("ID", q_.FieldByName("ID_UTENTE_ACC_APP").asInteger())) {
        // While the flag is set, tsAttivoUtenteAppClick returns at once, so loading the dates
        // cannot be taken for the user switching the login on or off.
        byCode_ = true;
        eAttivoAPP->setText(u.FieldByName("ATTIVO").asString());
        dtpDataAttivaAPP->setDate(u.FieldByName("DATA_ATTIVAZIONE_APP").value().toDate());
        eDataAttivaAPP->setText(dtpDataAttivaAPP->date().toString("dd/MM/yyyy"));
        dtpDataSospAPP->setDate(u.FieldByName("DATA_SOSPENSIONE_APP").value().toDate());
        eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : dtpDataSospAPP->date().toString("dd/MM/yyyy"));
        eUtenteAPP->setText(u.FieldByName("UTENTE_APP").asString());
        ePwdAPP->setText(u.FieldByName("PASSWD").asString());
        byCode_ = false;
        // The state shown in the end comes from the suspension date and replaces the ATTIVO text
        // loaded above. The call sets and clears byCode_ by itself, so it can stand after the
        // reset.
        applySuspensionRule();
      }
    });
  }
  // Defaults go into a row that already counts as modified, and there into blank fields alone.
  // Opening an unchanged stored company thus leaves its row untouched.
  if (open && q_.modified()) {
    Guard([&] {
      auto setIfBlank = [&](const char* f, const QVariant& v) {
        if (FieldBlank(q_, f)) q_.FieldByName(f).setValue(v);
      };
      setIfBlank("TIPO_AZIENDA", daCHI);
      // Not done through setIfBlank, whose argument is worked out before the test: GetCodice would
      // then be called even for a company that has its code.
      if (FieldBlank(q_, "CODICE")) q_.FieldByName("CODICE").setValue(GetCodice("AZIENDA", "AZ", "CODICE"));
      setIfBlank("COLORE", "clWindowText");
      setIfBlank("CODICE_SDI", "0000000");
      setIfBlank("RECUPERO_IVA_ACQ", "FALSE");
      setIfBlank("DATA_INSERIMENTO", QDate::currentDate());
      setIfBlank("ATTIVA", "TRUE");
      setIfBlank("SCARICA_FITO", "TRUE");
      setIfBlank("FORMATO_FILE", ".jpeg");
    });
  }
  // Any text other than "FALSE" counts as on, while a blank field counts as off. Without an open
  // row every flag is off.
  auto on = [&](const char* f) { return open && !FieldBlank(q_, f) && FieldText(q_, f) != "FALSE"; };
  setIcon(ui->imgAttiva, on("ATTIVA") ? "Ok.png" : "Ko.png");
  setIcon(ui->imgScaricaFITO, on("SCARICA_FITO") ? "FITO_ON.png" : "FITO_OFF.png");
  setIcon(ui->imgRecIvaAcq, on("RECUPERO_IVA_ACQ") ? "IVA_ON.png" : "IVA_OFF.png");
  paintColour();
  const QString id = open ? FieldText(q_, "ID") : QString();
  // The company's picture is found by its ID, so the button needs a real one: an empty ID, or one
  // with a minus sign such as "-1", hides it.
  btCaricaImg->setVisible(!id.isEmpty() && !id.contains('-'));
  if (!id.isEmpty() && !id.contains('-')) {
    QString ext = FieldText(q_, "FORMATO_FILE");
    // The field holds the extension with its dot, the picture functions take it without: ".jpeg"
    // becomes "jpeg".
    ext.remove('.');
    loadImgDB(imgRec, AccountUtente, "AZIENDA", id.toInt(), id.toInt(), ext, "IMG1");
  }
  btLinkSitoComune->setVisible(open && !FieldBlank(q_, "LOCALITA"));
  DBEdit_TO_ALL(this);
  // The badges follow the switches and not the fields, so these lines have to stay after the call
  // that goes over the whole form.
  ui->imgBio->setVisible(tsBio->isOn());
  ui->imgSQNPI->setVisible(tsSQNPI->isOn());
  // The sole-shareholder flag is stored like the others.
  tsUnipersonale->setOn(open && FieldIsTrue(q_, "UNIPERSONALE"));
  // The row holds just the code: "RF04" selects the item that begins with "RF04". The first match
  // ends the search, and a code not in the list leaves the combo empty.
  const QString rf = open ? FieldText(q_, "REGIME_FISCALE") : QString();
  cbRegimeFiscale->setCurrentIndex(-1);
  if (!rf.isEmpty())
    for (int i = 0; i < cbRegimeFiscale->count(); ++i)
      if (cbRegimeFiscale->itemText(i).contains(rf)) {
        cbRegimeFiscale->setCurrentIndex(i);
        break;
      }
}

// Shows the colour stored in the row on the two edits, the sample panel and the combo. With an
// empty or unreadable colour name it returns early and the widgets keep the look they had.
void TfrmAzienda::paintColour() {
  const QString name = q_.Active() && !q_.IsEmpty() ? FieldText(q_, "COLORE") : QString();
  if (name.isEmpty()) return;
  bool ok = false;
  const QColor c = StringToColor(name, &ok);
  if (!ok) return;
  // The company's colour, made to read on the edit's own background.
  for (QWidget* e : {static_cast<QWidget*>(eCodice), static_cast<QWidget*>(eNomeBreve)})
    e->setStyleSheet("color: " + plat::LegibleOn(c, e->palette().color(QPalette::Base)).name() + ";");
  // The panel shows the colour exactly as stored; the adjustment for legibility concerns just the
  // text of the two edits.
  pnlColore->setStyleSheet("background-color: " + c.name() + ";");
  const int i = clbColore->findData(name);
  // A colour that is valid but not in the list is still painted, and the combo keeps its
  // selection.
  if (i >= 0) clbColore->setCurrentIndex(i);
}

// Runs on a choice in the list and also when the combo loses the focus, through eventFilter, so it
// has to bear being called again with the same town.
void TfrmAzienda::cbComuneChange() {
  if (!q_.Active() || q_.IsEmpty() || !StartEditing()) return;
  Guard([&] {
    const QVariant key = cbComune->keyValue();
    btLinkSitoComune->setVisible(!key.isNull());
    // No town matched: the fields keep their values and just the link to the town's site is
    // hidden.
    if (key.isNull()) return;
    // The five fields come from the same row of the town list and are written together, so that
    // postcode, province, phone prefix and national code agree with the town.
    q_.FieldByName("LOCALITA").setValue(key);
    q_.FieldByName("CAP").setValue(cbComune->listValue("CAP"));
    q_.FieldByName("PROVINCIA").setValue(cbComune->listValue("SIGLA_PROV"));
    q_.FieldByName("PREFISSO_TEL").setValue(cbComune->listValue("PREFISSO_TEL"));
    q_.FieldByName("COD_NAZIONALE_COMUNE").setValue(cbComune->listValue("COD_NAZIONALE"));
  });
}

// Writes the switch's state as the text "TRUE" or "FALSE", then updates the icon or badge that
// goes with the field. UNIPERSONALE has neither, so for it the value is all that changes.
void TfrmAzienda::flagClick(plat::ToggleSwitch* ts, const QString& field) {
  if (!StartEditing()) return;
  const bool on = ts->isOn();
  Guard([&] { q_.FieldByName(field).setValue(on ? "TRUE" : "FALSE"); });
  if (field == "ATTIVA") setIcon(ui->imgAttiva, on ? "Ok.png" : "Ko.png");
  if (field == "SCARICA_FITO") setIcon(ui->imgScaricaFITO, on ? "FITO_ON.png" : "FITO_OFF.png");
  if (field == "RECUPERO_IVA_ACQ") setIcon(ui->imgRecIvaAcq, on ? "IVA_ON.png" : "IVA_OFF.png");
  if (field == "BIO") ui->imgBio->setVisible(on);
  if (field == "SQNPI") ui->imgSQNPI->setVisible(on);
}

void TfrmAzienda::cbRegimeFiscaleSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  // The first four characters are the code: "RF01  Ordinario" is stored as "RF01".
  Guard([&] { q_.FieldByName("REGIME_FISCALE").setValue(cbRegimeFiscale->itemText(index).left(4)); });
}

void TfrmAzienda::clbColoreSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  const QString colour = clbColore->itemData(index).toString();
  Guard([&] {
    q_.FieldByName("COLORE").setValue(colour);
    // A company still being inserted has no stored row to update, so its colour waits in the row
    // with the rest. For a stored one the colour is posted alone, and a failure there throws past
    // the commit below.
    if (q_.state() == DbQuery::dsEdit) storeColour(colour);
    CustomCommitTransaction(MDBData->FDTransaction);
  });
  paintColour();
}

// A stored company takes its colour at once; the other changes of the row stay
// pending until "Conferma" and its checks, or "Annulla".
void TfrmAzienda::storeColour(const QString& colour) {
  // Two NULLs are equal and a NULL differs from any value; the values are compared just when both
  // are present.
  auto differs = [](const QVariant& a, const QVariant& b) { return a.isNull() != b.isNull() || (!a.isNull() && a != b); };
  // The values are saved before Cancel, which throws the pending changes away and brings back the
  // stored ones to compare with.
  QVariantList pending;
  for (int i = 0; i < q_.FieldCount(); ++i) pending << q_.Fields(i).value();
  q_.Cancel();
  QList<int> others;
  // Lists the fields the user had changed, leaving out the colour. If NOME and COLORE were
  // changed, the list holds NOME alone: the Post below writes the colour, and NOME returns to the
  // row as a pending change.
  for (int i = 0; i < q_.FieldCount(); ++i)
    if (q_.fieldNames()[i] != "COLORE" && differs(pending[i], q_.Fields(i).value())) others << i;
  auto putBack = [&] {
    q_.Edit();
    for (int i : others) q_.Fields(i).setValue(pending[i]);
  };
  q_.Edit();
  q_.FieldByName("COLORE").setValue(colour);
  try {
    q_.Post();
  } catch (...) {
    // Nothing stored: the row is left as the user had it.
    q_.Cancel();
    // After a failure the chosen colour is put back too, as one more pending change. The exception
    // is then passed on, so that the caller neither commits nor takes the colour as stored.
    others << q_.fieldIndex("COLORE");
    putBack();
    throw;
  }
  // The row returns to editing just when other changes wait; with none it stays as posted, with
  // nothing pending.
  if (!others.isEmpty()) putBack();
}

// Shared by the tax code and VAT number edits, and run when one of them is left. On a clash it
// names the other company and empties both the field and the edit, so the value cannot be saved by
// a later "Conferma".
void TfrmAzienda::duplicateCheck(plat::DbEdit* edit, const QString& field, const QString& label) {
  const QString v = edit->text().trimmed();
  if (v.isEmpty() || !q_.Active() || q_.IsEmpty()) return;
  QString other;
  // When the lookup itself fails the typed value is kept, since nothing is known about a clash.
  if (!Guard([&] {
        other = DuplicateCompany(field, v, FieldText(q_, "TIPO_AZIENDA").isEmpty() ? daCHI : FieldText(q_, "TIPO_AZIENDA"),
                                 q_.FieldByName("ID").asInteger(), FieldText(q_, "NOME_BREVE"));
      }))
    return;
  if (other.isEmpty()) return;
  plat::ShowMessage(label + v + " già inserita per azienda: " + "\r\n" + other.trimmed());
  if (StartEditing()) Guard([&] { q_.FieldByName(field).clear(); });
  edit->clear();
}

void TfrmAzienda::eCFExit() { duplicateCheck(eCF, "CODICE_FISCALE", "Codice Fiscale - CUAA "); }
void TfrmAzienda::ePivaExit() { duplicateCheck(ePiva, "PARTITA_IVA", "Partita Iva "); }

void TfrmAzienda::btCaricaImgClick() {
  const QString id = q_.Active() && !q_.IsEmpty() ? FieldText(q_, "ID") : QString();
  if (id.isEmpty() || id.contains('-')) {
    plat::ShowMessage("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
    return;
  }
  const QString file = plat::Msg().OpenFileDialog("Carica Img...", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("Images_DB"));
  if (file.isEmpty()) return;
  const QString ext = QFileInfo(file).suffix().toLower();
  const QString dest = getFileNameEPathImgDB(AccountUtente, "AZIENDA", id.toInt(), id.toInt(), ext, "IMG1");
  // The row is changed after the file is in place: if the move fails, FORMATO_FILE goes on
  // describing the picture already there.
  if (!CustomMoveFile(file, dest, "210x210")) return;
  loadImgDB(imgRec, AccountUtente, "AZIENDA", id.toInt(), id.toInt(), ext, "IMG1");
  // Stored in lower case with its dot, so "Logo.PNG" gives ".png"; FormShow takes the dot off
  // again.
  if (StartEditing()) Guard([&] { q_.FieldByName("FORMATO_FILE").setValue("." + ext); });
}

// Keeps the switch, the "1" or "0" text, the SI/NO label and the icon in step. BeforeAccept reads
// the text, so a change of state made on the switch alone would not reach the stored login.
void TfrmAzienda::setAppActive(bool on) {
  byCode_ = true;
  tsAttivoUtenteApp->setOn(on);
  byCode_ = false;
  eAttivoAPP->setText(on ? "1" : "0");
  ui->lbAttivoApp->setText(on ? "SI" : "NO");
  // Green or red, lightened as far as the panel of a dark style needs to read it.
  const QPalette& pal = ui->lbAttivoApp->palette();
  QColor colour = plat::LegibleOn(on ? QColor(0, 128, 0) : QColor(Qt::red), pal.color(QPalette::Window), 4.5);
  // The second pass starts from the result of the first, because the label has to read on the
  // palette's Light colour as well as on Window.
  colour = plat::LegibleOn(colour, pal.color(QPalette::Light), 4.5);
  ui->lbAttivoApp->setStyleSheet("color: " + colour.name() + ";");
  setIcon(ui->imgAttivoApp, on ? "Ok.png" : "Ko.png");
}

void TfrmAzienda::applySuspensionRule() { setAppActive(AppUserActive(dtpDataSospAPP->date())); }

void TfrmAzienda::btAbilitaAPPClick() {
  // Proposes values for a company without a login: active from today, no suspension, and the
  // company's mail as user name. Nothing is stored here; BeforeAccept does that, and it also needs
  // a password. For a company with a login the panel is just shown.
  if (FieldBlank(q_, "ID_UTENTE_ACC_APP")) {
    setAppActive(true);
    dtpDataAttivaAPP->setDate(QDate::currentDate());
    eDataAttivaAPP->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
    eUtenteAPP->setText(FieldText(q_, "EMAIL"));
  }
  gbAPP->setVisible(true);
}

// Keeps the name as it was before typing, which the check on leaving the edit receives along with
// the new one.
void TfrmAzienda::eUtenteAPPEnter() { userOnEnter_ = eUtenteAPP->text(); }

void TfrmAzienda::eUtenteAPPExit() { CheckAppUserName(eUtenteAPP, userOnEnter_); }

void TfrmAzienda::ePwdAPPExit() { CheckAppPassword(ePwdAPP); }

void TfrmAzienda::dtpDataSospAPPCloseUp() {
  eDataSospAPP->setText(dtpDataSospAPP->isBlank() ? QString() : dtpDataSospAPP->date().toString("dd/MM/yyyy"));
  // The active state is worked out again from the date just chosen, or from its absence, so a date
  // and a switch that disagree do not stay on the form.
  applySuspensionRule();
}

// Lifts a suspension: the date is cleared in both the picker and its text, then the login is shown
// as active.
void TfrmAzienda::lbDataSospDblClick() {
  dtpDataSospAPP->clear();
  eDataSospAPP->clear();
  setAppActive(true);
}

void TfrmAzienda::tsAttivoUtenteAppClick() {
  // Set while setAppActive moves the switch; without this test a change made by the code could
  // overwrite the suspension date.
  if (byCode_) return;
  const bool on = tsAttivoUtenteApp->isOn();
  setAppActive(on);
  // The date follows the switch: on clears the suspension, off suspends from today. BeforeAccept
  // passes both on, so they are changed together.
  if (on) {
    dtpDataSospAPP->clear();
    eDataSospAPP->clear();
  } else {
    dtpDataSospAPP->setDate(QDate::currentDate());
    eDataSospAPP->setText(QDate::currentDate().toString("dd/MM/yyyy"));
  }
}

bool TfrmAzienda::eventFilter(QObject* o, QEvent* e) {
  if (o == cbComune && e->type() == QEvent::FocusOut)
    cbComuneChange();
  else if (o == eUtenteAPP && e->type() == QEvent::FocusIn)
    eUtenteAPPEnter();
  else if (o == ui->lbDataSosp && e->type() == QEvent::MouseButtonDblClick)
    lbDataSospDblClick();
  // The events are just observed: the base class still gets each of them, and the focus and double
  // click keep their normal effect.
  return RecordEditor::eventFilter(o, e);
}

QString TfrmAzienda::MissingInfo() { return AziendaMissing(ReadAzienda(q_)); }

QString TfrmAzienda::InvalidValues() {
  static const QHash<QString, QString> labels = {
      {"NOME", "Descrizione"}, {"NOME_BREVE", "Nome Breve"}, {"INDIRIZZO", "Indirizzo"}, {"TELEFONO", "Telefono"},
      {"EMAIL", "Mail"},       {"PEC", "PEC"},               {"PARTITA_IVA", "Partita Iva"},
      {"CODICE_FISCALE", "Codice Fiscale - CUAA"}};
  QString lines = InvalidValueLines(q_, labels);
  // The short name stands in lists and combos at 8 characters: a longer one
  // typed is kept and said here, never cut while typed. One the column cannot
  // hold at all has its line above.
  const QString nomeBreve = FieldText(q_, "NOME_BREVE");
  // The limit of 8 characters is applied just to a name changed in this session, so a longer one
  // already stored does not hold up other edits. A changed "ABCDEFGHIJ", with 10 characters, gets
  // its line if the column can hold it.
  if (q_.isFieldModified(q_.fieldIndex("NOME_BREVE")) && FitsColumn("AZIENDA", "NOME_BREVE", nomeBreve))
    lines += TooLongLine(nomeBreve, kNomeBreveChars, "Nome Breve");
  return lines;
}

bool TfrmAzienda::BeforeAccept() {
  const bool hasId = !FieldBlank(q_, "ID_UTENTE_ACC_APP");
  // Without a linked login, a missing user name or password means that none is wanted, and the
  // company is accepted without one. With a linked login the data is passed on even if an edit is
  // empty.
  if (!hasId && (eUtenteAPP->text().trimmed().isEmpty() || ePwdAPP->text().isEmpty())) return true;
  AppLoginData d;
  d.userId = hasId ? q_.FieldByName("ID_UTENTE_ACC_APP").value() : QVariant();
  // A negative ID, as a row without a stored one may have, is passed as 0.
  d.companyId = std::max(0, q_.FieldByName("ID").asInteger());
  d.owner = FieldText(q_, "NOME");
  d.tipoUtente = "AZIENDA";
  d.userName = eUtenteAPP->text().trimmed();
  d.password = ePwdAPP->text();
  d.nome = d.nomeBreve = FieldText(q_, "NOME_BREVE");
  d.indirizzo = FieldText(q_, "INDIRIZZO");
  d.cap = FieldText(q_, "CAP");
  // The town is passed on when the combo has a row selected; otherwise it goes empty, whatever
  // text the field holds.
  d.localita = cbComune->keyValue().isNull() ? QString() : FieldText(q_, "LOCALITA");
  d.provincia = FieldText(q_, "PROVINCIA");
  d.telefono = FieldText(q_, "TELEFONO");
  d.attivo = eAttivoAPP->text() == "1";
  // A blank picker is passed as an invalid QDate, so that "no date" is not mistaken for a day.
  d.dataAttivazione = dtpDataAttivaAPP->isBlank() ? QDate() : dtpDataAttivaAPP->date();
  d.dataSospensione = dtpDataSospAPP->isBlank() ? QDate() : dtpDataSospAPP->date();
  const int id = aggiornaUtenteAPP(d);
  // The link is written when the login has a valid id that differs from the one in the row, as
  // happens with a first login. An unchanged id leaves the row unmodified.
  if (id > 0 && q_.FieldByName("ID_UTENTE_ACC_APP").asInteger() != id)
    Guard([&] { SetField(q_, "ID_UTENTE_ACC_APP", id); });
  // The company row is stored whatever became of the login.
  return true;
}

// Opens the editor on the caller's query, captured by reference, so the query has to outlive the
// form. The kind passed in also decides which panels are seen.
void OpenAzienda(QWidget* owner, plat::DbGrid* grid, DbQuery& qAzi, const QString& daCHI) {
  OpenForm(
      [&qAzi, daCHI](QWidget* o) -> QDialog* {
        auto* f = new TfrmAzienda(o, &qAzi, daCHI);
        const bool terzista = daCHI == "TERZISTA";
        const bool hasUser = qAzi.Active() && !qAzi.IsEmpty() && !FieldBlank(qAzi, "ID_UTENTE_ACC_APP");
        const bool hasId = qAzi.Active() && !qAzi.IsEmpty() && qAzi.state() != DbQuery::dsInsert;
        // For a contractor ("TERZISTA") the form offers the button when the stored company has no
        // login, and the login panel when it has one; a row being inserted shows neither unless it
        // already carries a user id. Other kinds get the information panel.
        f->btAbilitaAPP->setVisible(terzista && !hasUser && hasId);
        f->gbAPP->setVisible(terzista && hasUser);
        f->pnlInfo->setVisible(!terzista);
        return f;
      },
      grid, owner);
}
