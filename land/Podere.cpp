/*
 * Runs the estate dialog on the current row of the shared SQLPodere query, which the edits, combos
 * and handlers all read and write through q_. The constructor binds the widgets and opens the
 * look-up lists; FormShow then fills what is not bound, such as the dates, the switch and the
 * picture. Two flags steer the handlers: showing_ mutes the switch while code sets it, and
 * changed_ records that the rent or purchase block was touched and not yet spread over the plots.
 * Spreading needs the estate posted first, because SplitPodereOmogeneo reads it from the database;
 * BeforeAccept offers it once more when the dialog is accepted.
 */
#include "Podere.h"

#include <QEvent>
#include <QLocale>

#include "AccountSql.h"
#include "AlertTypes.h"
#include "Alerts.h"
#include "CFP.h"
#include "DocumentiSel.h"
#include "DBData.h"
#include "LandQueries.h"
#include "LandWindowsData.h"
#include "Messages.h"
#include "PodereRules.h"
#include "ReadTogether.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "WebLookups.h"
#include "ui_Podere.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {
// Heads the box of verificainfoAffitto, with the missing items on the lines below it.
const char* kMissing = "Attenzione, ci sono delle informazioni mancanti \r\n";
// Shown when a split or a clear returns an empty text in place of the list of changed plots.
const char* kNoPlot = "Nessun Appezzamento Collegato";
}  // namespace

// q_ is the very query handed to RecordEditor, not a copy. The municipality, supplier and plot
// queries belong to this form, the first on its own connection, while SQLSelDoc is a reference to
// the shared documents query, so its parameters and position are visible to other users of
// MDBData.
TfrmPodere::TfrmPodere(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLPodere")),
      ui(new Ui::TfrmPodere),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      clifor_(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLAppPod(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLSelDoc(MDBData->Q("SQLSelDoc")) {
  ui->setupUi(this);
  setWindowState(FormSize);
  // The public pointers are only shortcuts to the widgets setupUi has just created; they are unset
  // before this point and own nothing.
  eCodice = ui->eCodice, eDescrizione = ui->eDescrizione, eIndirizzo = ui->eIndirizzo, eCAP = ui->eCAP;
  eProvincia = ui->eProvincia, eCodNazComune = ui->eCodNazComune, eMetriBuffer = ui->eMetriBuffer;
  eNote = ui->eNote, eAccount = ui->eAccount, eID = ui->eID, eLAT = ui->eLAT, eLNG = ui->eLNG, eZoom = ui->eZoom;
  eImporto = ui->eImporto, eCostoAcquisto = ui->eCostoAcquisto, eOneri = ui->eOneri;
  eCostoImpianto = ui->eCostoImpianto, eAmmortamento = ui->eAmmortamento, ePrezzoVendita = ui->ePrezzoVendita;
  DBCAziendaNome = ui->DBCAziendaNome, DBCLocalitaNome = ui->DBCLocalitaNome, cbComune = ui->cbComune;
  cbFornitore = ui->cbFornitore, cbTipoPossesso = ui->cbTipoPossesso, cbPeriodicita = ui->cbPeriodicita;
  dtpDataPrimoPag = ui->dtpDataPrimoPag, dtpDataScadContratto = ui->dtpDataScadContratto;
  dtpDataVendita = ui->dtpDataVendita, tsPodereOmogeneo = ui->tsPodereOmogeneo;
  gbAffittoAcquisto = ui->gbAffittoAcquisto, gbImg = ui->gbImg, pnlApz = ui->pnlApz, pnlDoc = ui->pnlDoc;
  btSplitImporti = ui->btSplitImporti, btApz = ui->btApz, btDoc = ui->btDoc, btCaricaImg = ui->btCaricaImg;
  btLinkSitoComune = ui->btLinkSitoComune;
  lbImporto = ui->lbImporto, lbFornitore = ui->lbFornitore, lbScadenza = ui->lbScadenza;
  lbPrimoPag = ui->lbPrimoPag, lbVendita = ui->lbVendita, lbCostoAcquisto = ui->lbCostoAcquisto;
  lbOneri = ui->lbOneri, lbInfo = ui->lbInfo, lbDoc = ui->lbDoc, lbImgDopo = ui->lbImgDopo;
  imgPodere = ui->imgPodere, dbgAppPod = ui->dbgAppPod, dbgDoc = ui->dbgDoc, navDoc = ui->navDoc;

  BindEdits(q_, {{eCodice, "CODICE"}, {eDescrizione, "NOME"}, {eIndirizzo, "INDIRIZZO"}, {eCAP, "CAP"},
                 {eProvincia, "PROVINCIA"}, {eCodNazComune, "COD_NAZIONALE_COMUNE"},
                 {eMetriBuffer, "M_DA_CORPI_IDRICI"}, {eNote, "NOTE"}, {eAccount, "ACCOUNT"}, {eID, "ID"},
                 {eLAT, "LAT"}, {eLNG, "LNG"}, {eZoom, "ZOOM"}, {eImporto, "IMPORTO_A_PAGARE"},
                 {eCostoAcquisto, "COSTO_ACQUISTO"}, {eOneri, "ONERI_ACCESSORI_ACQ"},
                 {eCostoImpianto, "COSTO_IMPIANTO"}, {eAmmortamento, "AMMORTAMENTO_ANNO"},
                 {ePrezzoVendita, "PREZZO_VENDITA"}});
  ForceUpperCase(eDescrizione);
  ForceUpperCase(eIndirizzo);
  // textEdited fires for typing but not when code sets the text, so loading a record into these
  // six amounts does not mark the block as changed.
  for (QLineEdit* e : {static_cast<QLineEdit*>(eImporto), static_cast<QLineEdit*>(eCostoAcquisto),
                       static_cast<QLineEdit*>(eOneri), static_cast<QLineEdit*>(eCostoImpianto),
                       static_cast<QLineEdit*>(eAmmortamento), static_cast<QLineEdit*>(ePrezzoVendita)})
    connect(e, &QLineEdit::textEdited, this, [this] { changed_ = true; });

  // Ties a combo both ways: it lists the rows of one query by the column shown, and stores the
  // chosen row's key in a field of the estate.
  auto lookup = [this](plat::DbLookupCombo* cb, DbQuery* list, const char* key, const char* shown,
                       const char* field) {
    cb->setListSource(list);
    cb->setKeyField(key);
    cb->setListField(shown);
    cb->setDataSource(&q_);
    cb->setDataField(field);
  };
  // The look-up lists as they are stored now.
  const ReadTogether lists;
  // Each list has its own Guard, so trouble with one does not keep the other from being opened.
  for (const char* name : {"SQLAzienda", "SQLLuogo"})
    Guard([&] {
      // These lists are shared. One with a pending change is not closed, since rereading it would
      // put that change at stake; any other is closed first so that it is read afresh.
      DbQuery& list = MDBData->Q(name);
      if (!list.modified()) list.Close();
      CustomOpenQuery(list);
    });
  lookup(DBCAziendaNome, &MDBData->Q("SQLAzienda"), "ID", "NOME_BREVE", "AZIENDA");
  lookup(DBCLocalitaNome, &MDBData->Q("SQLLuogo"), "ID", "NOME", "LUOGO");
  Guard([&] { OpenComuni(comuni_); });
  BindComuneCombo(cbComune, comuni_, q_, "LOCALITA");
  accsql::Prepare(clifor_, SuppliersSQL());
  Guard([&] { CustomOpenQuery(clifor_); });
  lookup(cbFornitore, &clifor_, "ID", "DENOMINAZIONE", "FORNITORE");
  // The empty first item lets the user take back a choice; the same holds for the payment period
  // below.
  cbTipoPossesso->setItems(QStringList{""} + PossessiTerreno());
  cbTipoPossesso->setDataSource(&q_);
  cbTipoPossesso->setDataField("TIPO_POSSESSO");
  cbPeriodicita->setItems(QStringList{""} + PeriodicitaPagamento());
  cbPeriodicita->setDataSource(&q_);
  cbPeriodicita->setDataField("PERIODICITA_PAGAMENTO");

  // Only prepared here: btApzClick sets the estate and opens it each time the panel is shown, so
  // the plots are read when they are needed.
  accsql::Prepare(SQLAppPod, EstatePlotsSQL());
  dbgAppPod->setDataSource(&SQLAppPod);
  dbgAppPod->setColumns({"NOME", "TIPO_POSSESSO", "SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER",
                         "ANNO_IMPIANTO", "NOME_AZIENDA", "NOME_COLTURA"},
                        {"Appezzamento", "Possesso", "Sup. Cat.", "Sup. Col.", "Sup. Buf.", "Anno Imp.", "Azienda",
                         "Coltura"});
  ShowSurfaces(dbgAppPod);
  dbgDoc->setDataSource(&SQLSelDoc);
  navDoc->setDataSource(&SQLSelDoc);
  navDoc->setVisibleButtons({plat::DbNavigator::nbFirst, plat::DbNavigator::nbPrior, plat::DbNavigator::nbNext,
                             plat::DbNavigator::nbLast, plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete,
                             plat::DbNavigator::nbEdit, plat::DbNavigator::nbRefresh});
  // navDocBefore carries out insert, edit and delete itself and answers false for them; it answers
  // true for moves and refresh, which stay with the navigator.
  navDoc->setBeforeAction([this](plat::DbNavigator::Btn b) { return navDocBefore(b); });
  dbgDoc->setColumns({"DESCRIZIONE", "DATA_SCADENZA", "FORMATO_FILE"}, {"Descrizione", "Scadenza", "Formato"});
  SetColorGrid(dbgDoc, "DATA_SCADENZA", "DEADLINE", "PODERE");
  pnlApz->hide();
  pnlDoc->hide();

  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // activated comes only from a choice by the user, so showing a stored record does not overwrite
  // its address with that of the place.
  connect(DBCLocalitaNome, &QComboBox::activated, this, &TfrmPodere::DBCLocalitaNomeClick);
  // toggled also fires when code changes the switch, which is why the handler tests showing_.
  connect(tsPodereOmogeneo, &QAbstractButton::toggled, this, &TfrmPodere::tsPodereOmogeneoClick);
  connect(btSplitImporti, &QPushButton::clicked, this, &TfrmPodere::btSplitImportiClick);
  connect(btApz, &QPushButton::clicked, this, &TfrmPodere::btApzClick);
  connect(btDoc, &QPushButton::clicked, this, &TfrmPodere::btDocClick);
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmPodere::btCaricaImgClick);
  connect(btLinkSitoComune, &QPushButton::clicked, this,
          [this] { openComuneSite(FieldText(q_, "COD_NAZIONALE_COMUNE")); });
  // These three belong to the rent or purchase block as much as the amounts do, so a choice marks
  // it changed. The labels are set from the field TIPO_POSSESSO, not from the combo's text.
  for (QComboBox* cb : {static_cast<QComboBox*>(cbTipoPossesso), static_cast<QComboBox*>(cbPeriodicita),
                        static_cast<QComboBox*>(cbFornitore)})
    connect(cb, &QComboBox::activated, this, [this] {
      changed_ = true;
      setPossessionLabels();
    });
  for (plat::DatePicker* d : {dtpDataPrimoPag, dtpDataScadContratto, dtpDataVendita}) {
    connect(d, &plat::DatePicker::clicked, this, [d] { DTPFormatData(d); });
    connect(d, &plat::DatePicker::closeUp, this, [this, d] { dtpCloseUp(d); });
  }
  // QLabel has no double-click signal, so the three date labels are watched through eventFilter.
  for (QLabel* l : {lbPrimoPag, lbScadenza, lbVendita}) l->installEventFilter(this);
  connect(dbgDoc, &QAbstractItemView::doubleClicked, this, [this] {
    if (SQLSelDoc.Active() && !SQLSelDoc.IsEmpty())
      Guard([&] { ShowDoc(SQLSelDoc, nullptr, SQLSelDoc.FieldByName("FORMATO_FILE").asString()); });
  });
}

TfrmPodere::~TfrmPodere() = default;

// 0 stands for no row at all. Callers test for a value above 0 before using the id for alerts or
// pictures. The const_cast is there because FieldByName is not callable on a const query.
int TfrmPodere::podereId() const {
  if (!q_.Active() || q_.IsEmpty()) return 0;
  return const_cast<DbQuery&>(q_).FieldByName("ID").asInteger();
}

// Any picker other than the first two is taken for the sale date, so a fourth picker would need
// its own line here.
QString TfrmPodere::fieldOf(plat::DatePicker* dtp) const {
  if (dtp == dtpDataPrimoPag) return "DATA_PRIMO_PAG";
  if (dtp == dtpDataScadContratto) return "DATA_SCAD_CONTR_MUTUO";
  return "DATA_VENDITA";
}

// Sets the state the data binding does not cover. changed_ starts false for each showing, and
// showing_ stays true until the end so that setting the switch neither writes the field nor asks
// about clearing the plots.
void TfrmPodere::FormShow() {
  changed_ = false;
  showing_ = true;
  Guard([&] {
    // On a new estate only blank fields get a default, so values already placed in the row
    // survive, and a code is asked of GetCodice only when none is there. The documents button is
    // hidden because documents are looked up by the estate's id.
    if (q_.state() == DbQuery::dsInsert) {
      if (FieldBlank(q_, "PODERE_OMOGENEO")) q_.FieldByName("PODERE_OMOGENEO").setValue("FALSE");
      if (FieldBlank(q_, "ZOOM")) q_.FieldByName("ZOOM").setValue(18);
      if (FieldBlank(q_, "CODICE")) q_.FieldByName("CODICE").setValue(GetCodice("PODERE", "PO", "CODICE"));
      btDoc->hide();
    }
    // The flag is accepted in two spellings, "TRUE" and "1"; anything else, blank included, counts
    // as off.
    const bool omogeneo = FieldText(q_, "PODERE_OMOGENEO") == "TRUE" || FieldText(q_, "PODERE_OMOGENEO") == "1";
    tsPodereOmogeneo->setOn(omogeneo);
    gbAffittoAcquisto->setVisible(omogeneo);
    for (plat::DatePicker* d : {dtpDataPrimoPag, dtpDataScadContratto, dtpDataVendita}) {
      // An empty format makes the picker show nothing for a null date; clearDate uses the same
      // means.
      const QVariant v = q_.FieldByName(fieldOf(d)).value();
      if (v.isNull())
        d->setFormat(QString());
      else
        d->setDate(v.toDate());
    }
    if (podereId() > 0)
      loadImgDB(imgPodere, AccountUtente, "PODERE", FieldNumber(q_, "AZIENDA").value_or(0), podereId(), "png",
                "IMG1");
  });
  setPossessionLabels();
  showPictureGroup();
  btLinkSitoComune->setVisible(!FieldText(q_, "LOCALITA").isEmpty());
  // Must be reset before the user can act: while it is true, tsPodereOmogeneoClick returns at
  // once.
  showing_ = false;
}

// Only the purchase cost and its charges come and go with the kind of possession. Hiding them
// leaves their stored values untouched.
void TfrmPodere::setPossessionLabels() {
  const PossessionLabels l = LabelsForPossession(FieldText(q_, "TIPO_POSSESSO"));
  lbImporto->setText(l.importo);
  lbFornitore->setText(l.fornitore);
  lbScadenza->setText(l.scadenza);
  for (QWidget* w : {static_cast<QWidget*>(lbCostoAcquisto), static_cast<QWidget*>(eCostoAcquisto),
                     static_cast<QWidget*>(lbOneri), static_cast<QWidget*>(eOneri)})
    w->setVisible(l.acquisto);
}

// The picture needs a stored estate and both coordinates; otherwise the label lbImgDopo takes the
// group's place.
void TfrmPodere::showPictureGroup() {
  const bool ok = podereId() > 0 && !FieldBlank(q_, "LAT") && !FieldBlank(q_, "LNG");
  gbImg->setVisible(ok);
  lbImgDopo->setVisible(!ok);
}

// Derives postcode, province and national code from LOCALITA. The three values start null, so an
// empty or unknown municipality clears the fields and none keeps the data of the previous one. The
// Active test matters because the list is opened under Guard and may not be open.
void TfrmPodere::fillMunicipality() {
  const QString comune = FieldText(q_, "LOCALITA");
  QVariant cap, prov, cod;
  if (!comune.isEmpty() && comuni_.Active() && comuni_.Locate("DENOMINAZIONE", comune)) {
    cap = comuni_.FieldByName("CAP").value();
    prov = comuni_.FieldByName("SIGLA_PROV").value();
    cod = comuni_.FieldByName("COD_NAZIONALE").value();
  }
  SetField(q_, "CAP", cap);
  SetField(q_, "PROVINCIA", prov);
  SetField(q_, "COD_NAZIONALE_COMUNE", cod);
  btLinkSitoComune->setVisible(!comune.isEmpty());
}

// Copies position and address from the chosen place, and does nothing unless the estate is being
// inserted or edited. Locate moves the current row of the shared SQLLuogo, from which the fields
// are then read.
void TfrmPodere::DBCLocalitaNomeClick() {
  if (q_.state() != DbQuery::dsInsert && q_.state() != DbQuery::dsEdit) return;
  DbQuery& luoghi = MDBData->Q("SQLLuogo");
  const QVariant key = DBCLocalitaNome->keyValue();
  if (key.isNull() || !luoghi.Locate("ID", key)) return;
  Guard([&] {
    for (const char* f : {"LAT", "LNG", "ZOOM", "INDIRIZZO", "LOCALITA"})
      SetField(q_, f, luoghi.FieldByName(f).value());
    // Has to follow the loop, since it reads the LOCALITA just copied.
    fillMunicipality();
  });
  // The coordinates may have appeared or gone with the new place.
  showPictureGroup();
}

// RentMissing returns lines only for a rented estate, so other kinds of possession pass at once.
// The box offers OK and Cancel, but either one yields false.
bool TfrmPodere::verificainfoAffitto() {
  RentTerms t;
  t.tipoPossesso = FieldText(q_, "TIPO_POSSESSO");
  t.periodicita = q_.FieldByName("PERIODICITA_PAGAMENTO").asString();
  t.importo = FieldNumber(q_, "IMPORTO_A_PAGARE");
  t.primoPagamento = q_.FieldByName("DATA_PRIMO_PAG").value().toDate();
  t.scadenza = q_.FieldByName("DATA_SCAD_CONTR_MUTUO").value().toDate();
  const QString lines = RentMissing(t);
  if (lines.isEmpty()) return true;
  plat::MessageDlg(kMissing + lines, plat::MsgType::Error, plat::mbOKCancel);
  return false;
}

// Switching on only marks the estate and shows the block; the plots stay as they are until a
// split. Switching off asks first, then empties the block on the linked plots, which is committed
// here and does not wait for the dialog to be accepted.
void TfrmPodere::tsPodereOmogeneoClick() {
  if (showing_) return;
  if (tsPodereOmogeneo->isChecked()) {
    Guard([&] { SetField(q_, "PODERE_OMOGENEO", "TRUE"); });
    gbAffittoAcquisto->show();
    return;
  }
  const QString question = "Vuoi DAVVERO AZZERARE gli importi \r\ndi ACQUISTO e AFFITTO negli APPEZZAMENTI "
                           "Collegati?\r\n\r\n" + getNomiPoderi(podereId());
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) {
    // The user said no, so the switch goes back on. showing_ covers the call, because toggled
    // fires again and would otherwise run this handler a second time.
    showing_ = true;
    tsPodereOmogeneo->setOn(true);
    showing_ = false;
    return;
  }
  Guard([&] { SetField(q_, "PODERE_OMOGENEO", "FALSE"); });
  gbAffittoAcquisto->hide();
  const QString r = ClearPodereOmogeneo(QString::number(podereId()));
  plat::ShowMessage(r.isEmpty() ? kNoPlot : r);
}

// Runs check, question, post and split in that order; a no or a failure at any step leaves
// changed_ as it was, so BeforeAccept can still offer the split.
void TfrmPodere::btSplitImportiClick() {
  if (!verificainfoAffitto()) return;
  const QString question = "Vuoi DAVVERO DISTRIBUIRE gli importi \r\ndi ACQUISTO e AFFITTO negli APPEZZAMENTI "
                           "Collegati?\r\n\r\n" + getNomiPoderi(podereId());
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  QString r;
  // The estate's pending block is stored first: the split reads it from the database.
  if (!Guard([&] {
        q_.Post();
        r = SplitPodereOmogeneo(QString::number(podereId()));
      }))
    return;
  plat::ShowMessage(r.isEmpty() ? kNoPlot : r);
  // The plots now match the block, so accepting the dialog will not ask again.
  changed_ = false;
}

void TfrmPodere::dtpCloseUp(plat::DatePicker* dtp) {
  Guard([&] {
    SetField(q_, fieldOf(dtp), dtp->date());
    changed_ = true;
    // Only the contract expiry has an alert, and the alert refers to the estate by id, so none is
    // written while the estate has no id above 0.
    if (dtp == dtpDataScadContratto && podereId() > 0)
      InserisciAggiornaAlert({.Descrizione = FieldText(q_, "NOME"),
                              .FromTable = "PODERE",
                              .DataScadenza = dtp->date(),
                              .FromId = podereId(),
                              .IDTipoAlert = alerttypes::kContrattoPodere,
                              .Azienda = q_.FieldByName("AZIENDA").value()});
  });
}

void TfrmPodere::clearDate(plat::DatePicker* dtp) {
  Guard([&] {
    // Comes before the field is emptied, because the test asks whether there was an expiry date.
    // The answer of EliminaAlertScadenza is not used: the date is emptied either way.
    if (dtp == dtpDataScadContratto && podereId() > 0 && !FieldBlank(q_, fieldOf(dtp)))
      EliminaAlertScadenza("PODERE", podereId(), alerttypes::kContrattoPodere);
    SetField(q_, fieldOf(dtp), QVariant());
    dtp->setFormat(QString());
    changed_ = true;
  });
}

// The event is still passed to the base class, so the labels keep their ordinary handling.
bool TfrmPodere::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == lbPrimoPag) clearDate(dtpDataPrimoPag);
    if (o == lbScadenza) clearDate(dtpDataScadContratto);
    if (o == lbVendita) clearDate(dtpDataVendita);
  }
  return RecordEditor::eventFilter(o, e);
}

// The plots panel and the rent block take turns: opening the panel hides the block, and closing it
// brings the block back only if the switch is on. isHidden looks at the panel's own flag, so it
// does not depend on whether its parents are on screen.
void TfrmPodere::btApzClick() {
  const bool show = pnlApz->isHidden();
  pnlApz->setVisible(show);
  gbAffittoAcquisto->setVisible(!show && tsPodereOmogeneo->isChecked());
  btApz->setText(show ? "-  APPEZZAMENTI" : "+  APPEZZAMENTI");
  if (!show) return;
  Guard([&] {
    SQLAppPod.Close();
    SQLAppPod.ParamByName("PODERE").setAsInteger(podereId());
    CustomOpenQuery(SQLAppPod);
    double cat = 0, col = 0, buf = 0;
    for (SQLAppPod.First(); !SQLAppPod.Eof(); SQLAppPod.Next()) {
      cat += SQLAppPod.FieldByName("SUPERFICIE_CAT").asFloat();
      col += SQLAppPod.FieldByName("SUPERFICIE_VITATA").asFloat();
      buf += SQLAppPod.FieldByName("SUPERFICIE_BUFFER").asFloat();
    }
    // The sums left the query past its last row; this puts the grid back on the first.
    SQLAppPod.First();
    const QLocale it(QLocale::Italian);
    // Areas are rounded to whole square metres with Italian grouping: 12345 is written 12.345.
    lbInfo->setText(QString::number(SQLAppPod.RecordCount()) + " App. " + "   Cat. mq " + it.toString(cat, 'f', 0) +
                    "   Col. mq " + it.toString(col, 'f', 0) + "   Buf. mq " + it.toString(buf, 'f', 0));
  });
}

void TfrmPodere::btDocClick() {
  const bool show = pnlDoc->isHidden();
  pnlDoc->setVisible(show);
  btDoc->setText(show ? "-  DOCUMENTI" : "+  DOCUMENTI");
  if (!show) return;
  refreshDocs();
}

// A document row still modified is cancelled, not posted, before the list is reread for this
// estate.
void TfrmPodere::refreshDocs() {
  Guard([&] {
    if (SQLSelDoc.modified()) SQLSelDoc.Cancel();
    SQLSelDoc.Close();
    SQLSelDoc.ParamByName("FROM_TABLE").setAsString("PODERE");
    SQLSelDoc.ParamByName("FROM_ID").setAsInteger(podereId());
    CustomOpenQuery(SQLSelDoc);
    lbDoc->setText("Documenti riscontrati n. " + QString::number(SQLSelDoc.RecordCount()));
  });
}

// Edit without a current row stops early, while delete without one only rereads the list. For
// insert the new row is opened before the window, which works on the shared SQLSelDoc. The reread
// at the end picks up whatever the window or the deletion changed.
bool TfrmPodere::navDocBefore(plat::DbNavigator::Btn b) {
  using N = plat::DbNavigator;
  if (b != N::nbInsert && b != N::nbEdit && b != N::nbDelete) return true;
  if (b == N::nbDelete) {
    if (SQLSelDoc.Active() && !SQLSelDoc.IsEmpty()) Guard([&] { eliminaDocumentoeAlert(SQLSelDoc); });
  } else {
    if (b == N::nbEdit && (!SQLSelDoc.Active() || SQLSelDoc.IsEmpty())) return false;
    if (b == N::nbInsert && !Guard([&] { SQLSelDoc.Insert(); })) return false;
    OpenDocumentiSel(this, pnlDoc->x(), pnlDoc->y(), "PODERE", FieldText(q_, "NOME"),
                     FieldNumber(q_, "AZIENDA").value_or(0), podereId());
  }
  refreshDocs();
  return false;
}

void TfrmPodere::btCaricaImgClick() {
  const QString azienda = FieldText(q_, "AZIENDA");
  Guard([&] {
    loadImgDaMaps("PODERE", azienda, QString::number(podereId()), true);
    // The same read as in FormShow, so the picture on screen is the one stored for the estate.
    loadImgDB(imgPodere, AccountUtente, "PODERE", azienda.toInt(), podereId(), "png", "IMG1");
  });
}

// A null place or company becomes 0, which PodereMissing reports as missing: no LUOGO gives the
// line "- Località".
QString TfrmPodere::MissingInfo() {
  EstateRecord r;
  r.nome = FieldText(q_, "NOME");
  r.codice = FieldText(q_, "CODICE");
  r.account = FieldText(q_, "ACCOUNT");
  r.codNazComune = FieldText(q_, "COD_NAZIONALE_COMUNE");
  r.luogo = FieldNumber(q_, "LUOGO").value_or(0);
  r.azienda = FieldNumber(q_, "AZIENDA").value_or(0);
  return PodereMissing(r);
}

// Asks only when the block changed since the last split. Answering no returns true and leaves the
// plots alone; answering yes makes the rent check and the split binding, and a failure in either
// returns false with changed_ still set.
bool TfrmPodere::BeforeAccept() {
  if (!changed_) return true;
  const QString question = "Vuoi MODIFICARE le informazioni \r\n di ACQUISTO e AFFITTO agli APPEZZAMENTI "
                           "Collegati?\r\n\r\n" + getNomiPoderi(podereId());
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return true;
  if (!verificainfoAffitto()) return false;
  QString r;
  if (!Guard([&] {
        q_.Post();
        r = SplitPodereOmogeneo(QString::number(podereId()));
      }))
    return false;
  plat::ShowMessage(r.isEmpty() ? kNoPlot : r);
  changed_ = false;
  return true;
}

void OpenPodere(QWidget* owner, plat::DbGrid* grid) { OpenForm<TfrmPodere>(grid, owner); }
