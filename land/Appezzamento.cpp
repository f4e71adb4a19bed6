/*
 * Runs the dialog that edits one plot, held in the shared SQLAppezzamento query that q_ refers to.
 * The constructor ties the widgets to fields and lists, FormShow sets defaults or loads what
 * belongs to the plot, and the handlers of the choices write derived values back into q_. Saving
 * goes through store, called by BeforeAccept and riallineZoom inside an AtomicWork, after which
 * showStored drops the pending edit and reads the row again. The company, place and estate lists
 * are shared with other windows, and FiltraTerreni puts a filter on the estates that the
 * destructor lifts.
 */
#include "Appezzamento.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QSizePolicy>

#include <utility>

#include "AccountSql.h"
#include "AlertTypes.h"
#include "Alerts.h"
#include "AppezzamentoRows.h"
#include "AppezzamentoRules.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "EditedRows.h"
#include "LandCodes.h"
#include "MappaAppezzamento.h"
#include "LandWindowsData.h"
#include "Messages.h"
#include "PodereRules.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "WebLookups.h"
#include "ui_Appezzamento.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {

// An unknown or empty name gives an invalid QColor, which callers test with isValid before
// painting.
QColor colorOf(const QString& name) {
  static const QHash<QString, QColor> map = {
      {"clGreen", QColor(0, 128, 0)},    {"clLime", QColor(0, 255, 0)},     {"clOlive", QColor(128, 128, 0)},
      {"clYellow", QColor(255, 255, 0)}, {"clRed", QColor(255, 0, 0)},      {"clMaroon", QColor(128, 0, 0)},
      {"clBlue", QColor(0, 0, 255)},     {"clNavy", QColor(0, 0, 128)},     {"clAqua", QColor(0, 255, 255)},
      {"clTeal", QColor(0, 128, 128)},   {"clPurple", QColor(128, 0, 128)}, {"clFuchsia", QColor(255, 0, 255)},
      {"clGray", QColor(128, 128, 128)}, {"clSilver", QColor(192, 192, 192)}};
  return map.value(name);
}

// True while q holds a record being inserted or changed; code that must not write to a record
// merely shown asks this first.
bool editing(DbQuery& q) { return q.state() == DbQuery::dsInsert || q.state() == DbQuery::dsEdit; }

}  // namespace

// q_ is the same query the base class receives, so both see one record and one state. The
// municipality, supplier and crop lists are queries of this window's own, with the municipalities
// on a separate connection, so moving their cursors does not disturb other windows.
TfrmAppezzamento::TfrmAppezzamento(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLAppezzamento")),
      ui(new Ui::TfrmAppezzamento),
      q_(*record()),
      comuni_(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      clifor_(&MDBData->FDConnection, &MDBData->FDTransaction),
      crops_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  // Where the screen has room the window opens wide enough for whole names
  // (an estate's, a supplier's), asked before the form is measured; the
  // least width stays the one of SteadyCombos below.
  for (auto [cb, chars] : {std::pair<QComboBox*, int>{ui->DBCAziendaNome, 20}, {ui->DBCLuogoNome, 20},
                           {ui->DBCPodereNome, 20}, {ui->cbFornitore, 32}}) {
    // With this policy the width follows the character count set on the next line instead of the
    // longest item loaded; the count has no effect under the default policy.
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(chars);
    cb->setSizePolicy(QSizePolicy::Preferred, cb->sizePolicy().verticalPolicy());
  }
  // The width the rent's rows leave goes to the supplier's name.
  ui->layout_gbAffittoAcquisto->setColumnStretch(1, 1);
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->pnlBottom});
  setWindowState(FormSize);
  // The members are shortcuts to widgets that setupUi has created. They must be set before
  // KeepPlaces, SteadyCombos, BindEdits and the connections below, which all use them.
  eCodice = ui->eCodice, eSub = ui->eSub, eDescrizione = ui->eDescrizione, eIndirizzo = ui->eIndirizzo;
  eCAP = ui->eCAP, eProvincia = ui->eProvincia, eCodNazComune = ui->eCodNazComune, eFogli = ui->eFogli;
  eMappali = ui->eMappali, eNote = ui->eNote, eAccount = ui->eAccount, eID = ui->eID;
  eSuperficieCAT = ui->eSuperficieCAT, eSuperficieCOL = ui->eSuperficieCOL;
  eSuperficieBuffer = ui->eSuperficieBuffer, eSuperficieDisegnata = ui->eSuperficieDisegnata;
  eDistViti = ui->eDistViti, eDistFilari = ui->eDistFilari, eDistPali = ui->eDistPali, ePortata = ui->ePortata;
  eAnnoImpianto = ui->eAnnoImpianto, eImporto = ui->eImporto, eCostoAcquisto = ui->eCostoAcquisto;
  eOneri = ui->eOneri, eCostoImpianto = ui->eCostoImpianto, eAmmortamento = ui->eAmmortamento;
  ePrezzoVendita = ui->ePrezzoVendita, eLAT = ui->eLAT, eLNG = ui->eLNG, eZoom = ui->eZoom;
  DBCAziendaNome = ui->DBCAziendaNome, DBCLuogoNome = ui->DBCLuogoNome, DBCPodereNome = ui->DBCPodereNome;
  cbComune = ui->cbComune, cbTipoColtura = ui->cbTipoColtura, cbFornitore = ui->cbFornitore;
  cbVarietaColtura = ui->cbVarietaColtura, clbColore = ui->clbColore;
  cbFormaAllevamento = ui->cbFormaAllevamento, cbFormaIrrigazione = ui->cbFormaIrrigazione;
  cbTipoPossesso = ui->cbTipoPossesso, cbPeriodicita = ui->cbPeriodicita;
  dtpDataFineImpianto = ui->dtpDataFineImpianto, dtpDataPrimoPag = ui->dtpDataPrimoPag;
  dtpDataScadContratto = ui->dtpDataScadContratto, dtpDataVendita = ui->dtpDataVendita;
  SpinButton1 = ui->SpinButton1, SpinButton2 = ui->SpinButton2, SpinButton3 = ui->SpinButton3;
  SpinButtonZoom = ui->SpinButtonZoom, gbDistanze = ui->gbDistanze, gbForma = ui->gbForma;
  gbAffittoAcquisto = ui->gbAffittoAcquisto, gbImg = ui->gbImg, lbLuogo = ui->lbLuogo, lbPodere = ui->lbPodere;
  lbOmogeneo = ui->lbOmogeneo, lbImporto = ui->lbImporto, lbFornitore = ui->lbFornitore;
  lbScadenza = ui->lbScadenza, lbPrimoPag = ui->lbPrimoPag, lbVendita = ui->lbVendita;
  lbCostoAcquisto = ui->lbCostoAcquisto, lbOneri = ui->lbOneri, lbInfoMAP = ui->lbInfoMAP;
  lbImgDopo = ui->lbImgDopo, lbImgDopo2 = ui->lbImgDopo2, lbFineImpianto = ui->lbFineImpianto;
  imgApp = ui->imgApp, imgColtura = ui->imgColtura, pnlColore = ui->pnlColore, btCaricaImg = ui->btCaricaImg, Button4 = ui->Button4;
  btLinkSitoComune = ui->btLinkSitoComune;
  // What a choice shows keeps its place while hidden: the form neither grows nor shifts.
  plat::KeepPlaces({gbDistanze, gbForma, lbOmogeneo, lbCostoAcquisto, eCostoAcquisto, lbOneri, eOneri, gbImg, lbImgDopo,
                    lbImgDopo2, DBCLuogoNome, lbLuogo, DBCPodereNome, lbPodere, btLinkSitoComune});
  plat::SteadyCombos({DBCAziendaNome, DBCLuogoNome, DBCPodereNome, cbComune, cbTipoColtura, cbVarietaColtura, cbFornitore},
                     12);

  // The notes are the plot's own.
  BindEdits(q_, {{eCodice, "CODICE"}, {eSub, "SUB"}, {eDescrizione, "NOME"}, {eIndirizzo, "INDIRIZZO"},
                 {eCAP, "CAP"}, {eProvincia, "PROVINCIA"}, {eCodNazComune, "COD_NAZIONALE_COMUNE"},
                 {eFogli, "FOGLI"}, {eMappali, "MAPPALI"}, {eNote, "NOTE"}, {eAccount, "ACCOUNT"}, {eID, "ID"},
                 {eSuperficieCAT, "SUPERFICIE_CAT"}, {eSuperficieCOL, "SUPERFICIE_VITATA"},
                 {eSuperficieBuffer, "SUPERFICIE_BUFFER"}, {eSuperficieDisegnata, "SUPERFICIE_DISEGNATA"},
                 {eDistViti, "DISTANZA_VITI"}, {eDistFilari, "DISTANZA_FILARI"}, {eDistPali, "DISTANZA_PALI"},
                 {ePortata, "METRI_CUBI_ORA"}, {eAnnoImpianto, "ANNO_IMPIANTO"}, {eImporto, "IMPORTO_A_PAGARE"},
                 {eCostoAcquisto, "COSTO_ACQUISTO"}, {eOneri, "ONERI_ACCESSORI_ACQ"},
                 {eCostoImpianto, "COSTO_IMPIANTO"}, {eAmmortamento, "AMMORTAMENTO_ANNO"},
                 {ePrezzoVendita, "PREZZO_VENDITA"}, {eLAT, "LAT"}, {eLNG, "LNG"}, {eZoom, "ZOOM"}});
  ForceUpperCase(eDescrizione);
  ForceUpperCase(eIndirizzo);
  for (plat::DbEdit* e : {eSuperficieCAT, eSuperficieCOL, eSuperficieBuffer, eSuperficieDisegnata})
    e->setDisplayFormat("###,###,###");

  // Ties a combo to two queries: the rows and their shown names come from list, while the key of
  // the chosen row goes to the given field of q_.
  auto lookup = [this](plat::DbLookupCombo* cb, DbQuery* list, const char* key, const char* shown,
                       const char* field) {
    cb->setListSource(list);
    cb->setKeyField(key);
    cb->setListField(shown);
    cb->setDataSource(&q_);
    cb->setDataField(field);
  };
  // The look-up lists as they are stored now.
  for (const char* name : {"SQLAzienda", "SQLLuogo", "SQLPodere"})
    Guard([&] {
      DbQuery& list = MDBData->Q(name);
      // A list with unsaved changes is left open, because closing it would drop them; the others
      // are closed so that they are read afresh.
      if (!list.modified()) list.Close();
      CustomOpenQuery(list);
    });
  lookup(DBCAziendaNome, &MDBData->Q("SQLAzienda"), "ID", "NOME_BREVE", "AZIENDA");
  lookup(DBCLuogoNome, &MDBData->Q("SQLLuogo"), "ID", "NOME", "LUOGO");
  lookup(DBCPodereNome, &MDBData->Q("SQLPodere"), "ID", "NOME", "PODERE");
  Guard([&] { OpenComuni(comuni_); });
  BindComuneCombo(cbComune, comuni_, q_, "LOCALITA");
  // The SQL has to be in place before the query is opened, and the combo is tied to it afterwards;
  // the suppliers below follow the same order.
  accsql::Prepare(crops_, CropTypesSQL());
  Guard([&] { CustomOpenQuery(crops_); });
  lookup(cbTipoColtura, &crops_, "ID", "NOME", "TIPO_COLTURA");
  accsql::Prepare(clifor_, SuppliersSQL());
  Guard([&] { CustomOpenQuery(clifor_); });
  lookup(cbFornitore, &clifor_, "ID", "DENOMINAZIONE", "FORNITORE");
  // Unlike the look-ups, these combos store the item's text itself, so changing a wording in one
  // of the lists also changes what new records hold.
  auto items = [this](plat::DbComboBox* cb, const QStringList& list, const char* field) {
    cb->setItems(list);
    cb->setDataSource(&q_);
    cb->setDataField(field);
  };
  // The blank first item lets the user empty the field again. The colours further down have no
  // blank item.
  items(cbFormaAllevamento, QStringList{""} + FormeAllevamento(), "FORMA_ALLEVAMENTO");
  items(cbFormaIrrigazione, QStringList{""} + Irrigazioni(), "IRRIGAZIONE");
  items(cbTipoPossesso, QStringList{""} + PossessiTerreno(), "TIPO_POSSESSO");
  items(cbPeriodicita, QStringList{""} + PeriodicitaPagamento(), "PERIODICITA_PAGAMENTO");
  items(clbColore, ColoriAppezzamento(), "COLORE_APZ");

  // Button2 confirms and Button1 cancels, which their names do not tell.
  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // Qt emits activated only when the user picks an item, not when code sets the index. Filling the
  // combos therefore does not run these handlers, and code that changes a choice has to call the
  // follow-up work itself.
  connect(DBCAziendaNome, &QComboBox::activated, this, [this] {
    StartEditing();
    FiltraTerreni();
  });
  // The place's data is copied first; then the estates are filtered by the place now on the
  // record.
  connect(DBCLuogoNome, &QComboBox::activated, this, [this] {
    DBCLuogoNomeClick();
    FiltraTerreni();
  });
  connect(DBCPodereNome, &QComboBox::activated, this, [this] {
    FiltraTerreni();
    DBCPodereNomeCloseUp();
  });
  connect(cbComune, &QComboBox::activated, this, [this] { Guard([&] { fillMunicipality(); }); });
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmAppezzamento::cbTipoColturaChange);
  connect(cbVarietaColtura, &QComboBox::activated, this, &TfrmAppezzamento::cbVarietaColturaChange);
  connect(cbTipoPossesso, &QComboBox::activated, this, &TfrmAppezzamento::setPossessionLabels);
  connect(clbColore, &QComboBox::activated, this, &TfrmAppezzamento::clbColoreChange);
  connect(dtpDataFineImpianto, &plat::DatePicker::clicked, this, [this] { DTPFormatData(dtpDataFineImpianto); });
  connect(dtpDataFineImpianto, &plat::DatePicker::closeUp, this, &TfrmAppezzamento::dtpDataFineImpiantoCloseUp);
  // These three dates share one handler. The planting date has its own above, because it also sets
  // the planting year.
  for (plat::DatePicker* d : {dtpDataPrimoPag, dtpDataScadContratto, dtpDataVendita}) {
    connect(d, &plat::DatePicker::clicked, this, [d] { DTPFormatData(d); });
    connect(d, &plat::DatePicker::closeUp, this, [this, d] { dtpCloseUp(d); });
  }
  // A QLabel has no double-click signal, so the labels' events go through eventFilter, where a
  // double click empties the date beside them.
  for (QLabel* l : {lbPrimoPag, lbScadenza, lbVendita, lbFineImpianto}) l->installEventFilter(this);
  for (auto [sb, field] : {std::pair{SpinButton1, "DISTANZA_VITI"}, std::pair{SpinButton2, "DISTANZA_FILARI"},
                           std::pair{SpinButton3, "DISTANZA_PALI"}}) {
    // Each lambda keeps its own QString, so the field name does not depend on the loop variable.
    const QString f = field;
    connect(sb, &plat::SpinButton::upClick, this, [this, f] { spacingStep(f, true); });
    connect(sb, &plat::SpinButton::downClick, this, [this, f] { spacingStep(f, false); });
  }
  connect(SpinButtonZoom, &plat::SpinButton::upClick, this, [this] { zoomStep(true); });
  connect(SpinButtonZoom, &plat::SpinButton::downClick, this, [this] { zoomStep(false); });
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmAppezzamento::btCaricaImgClick);
  connect(Button4, &QPushButton::clicked, this, &TfrmAppezzamento::Button4Click);
  connect(btLinkSitoComune, &QPushButton::clicked, this,
          [this] { openComuneSite(FieldText(q_, "COD_NAZIONALE_COMUNE")); });
}

TfrmAppezzamento::~TfrmAppezzamento() {
  // The shared estate list is left whole for the other windows.
  Guard([] { MDBData->Q("SQLPodere").setFiltered(false); });
}

// Returns 0 for a closed or empty query and for a blank field, so callers test for a value above
// 0. The const_cast is there because the query is read through non-const calls; nothing is
// written.
int TfrmAppezzamento::keyOf(const char* field) const {
  auto& q = const_cast<DbQuery&>(q_);
  if (!q.Active() || q.IsEmpty()) return 0;
  return FieldNumber(q, field).value_or(0);
}

// 0 as long as the record has no ID. Pictures and alerts refer to the plot by this number and are
// skipped or hidden without it.
int TfrmAppezzamento::plotId() const { return keyOf("ID"); }

// The sale date is the fallback for any picker not named above it. A further picker needs its own
// line here, or its date would be written to DATA_VENDITA.
QString TfrmAppezzamento::fieldOf(plat::DatePicker* dtp) const {
  if (dtp == dtpDataPrimoPag) return "DATA_PRIMO_PAG";
  if (dtp == dtpDataScadContratto) return "DATA_SCAD_CONTR_MUTUO";
  if (dtp == dtpDataFineImpianto) return "DATA_FINE_IMPIANTO";
  return "DATA_VENDITA";
}

// Locate moves the cursor of crops_, so read further crop fields only after a Locate of your own.
// Empty when no crop is chosen or the crop is not in the list.
QString TfrmAppezzamento::cropBasis() const {
  auto& crops = const_cast<DbQuery&>(crops_);
  const int crop = keyOf("TIPO_COLTURA");
  if (crop <= 0 || !crops.Active() || !crops.Locate("ID", crop)) return {};
  return crops.FieldByName("SUPERFICIE_CAT_VIT_NO").asString().trimmed();
}

// A new record gets its defaults here, an existing one its varieties, documents and picture. What
// depends on both cases, such as dates, crop groups, labels and filters, follows after the branch
// and reads the values just set.
void TfrmAppezzamento::FormShow() {
  Guard([&] {
    const bool inserting = q_.state() == DbQuery::dsInsert;
    if (inserting) {
      // 18 lies inside the 15 to 20 range that zoomStep works in. Zoom, code and colour are set
      // only if blank, so values already on the new record survive, while the surfaces and the
      // planting date are overwritten.
      if (FieldBlank(q_, "ZOOM")) q_.FieldByName("ZOOM").setValue(18);
      // This code is only a proposal: store checks it again at save, since another record may have
      // taken it in the meantime.
      if (FieldBlank(q_, "CODICE")) q_.FieldByName("CODICE").setValue(GetCodice("APPEZZAMENTO", "AP", "CODICE"));
      for (const char* f : {"SUPERFICIE_CAT", "SUPERFICIE_VITATA", "SUPERFICIE_BUFFER"})
        q_.FieldByName(f).setValue(0);
      q_.FieldByName("DATA_FINE_IMPIANTO").setValue(QDate(2000, 1, 1));
      // Kept equal to the year of the date above; the handlers of that date also change the two
      // together.
      q_.FieldByName("ANNO_IMPIANTO").setValue(2000);
      // Must come after the code is set. store relies on this equality to tell that the sub-plot
      // still follows the code.
      q_.FieldByName("SUB").setValue(q_.FieldByName("CODICE").value());
      if (FieldBlank(q_, "COLORE_APZ")) q_.FieldByName("COLORE_APZ").setValue("clGreen");
      // Spacing and training form stay hidden until a crop is known; the crop test further down
      // shows them if the record already carries one.
      showCropGroups(false);
      gbAffittoAcquisto->setEnabled(false);
    } else {
      fillVarieties();
      // The plot's documents, for whoever shows them while the editor is open.
      DbQuery& docs = MDBData->Q("SQLSelDoc");
      // The query is closed before its parameters change, so that opening it runs with the new
      // plot.
      docs.Close();
      docs.ParamByName("FROM_TABLE").setAsString("APPEZZAMENTO");
      docs.ParamByName("FROM_ID").setAsInteger(plotId());
      CustomOpenQuery(docs);
      setBlockReadOnly(FieldIsTrue(q_, "PODERE_OMOGENEO"));
      if (plotId() > 0)
        loadImgDB(imgApp, AccountUtente, "APPEZZAMENTO", keyOf("AZIENDA"), plotId(), "png", "IMG1");
    }
    // A null date gets an empty display format instead of a date, the same state clearDate leaves
    // behind.
    for (plat::DatePicker* d : {dtpDataFineImpianto, dtpDataPrimoPag, dtpDataScadContratto, dtpDataVendita}) {
      const QVariant v = q_.FieldByName(fieldOf(d)).value();
      if (v.isNull())
        d->setFormat(QString());
      else
        d->setDate(v.toDate());
    }
    if (keyOf("TIPO_COLTURA") > 0) loadImgNAME(imgColtura, {}, QString::number(keyOf("TIPO_COLTURA")), "TC");
    // Only the text "FALSE" hides the groups; a blank HA_SESTO_IMP counts as having a planting
    // layout. If the crop is not found, an existing plot shows the groups and a new one keeps them
    // hidden.
    if (keyOf("TIPO_COLTURA") > 0 && crops_.Locate("ID", keyOf("TIPO_COLTURA")))
      showCropGroups(crops_.FieldByName("HA_SESTO_IMP").asString().trimmed() != "FALSE");
    else if (!inserting)
      showCropGroups(true);
  });
  // These steps read the record as the block above left it, so they have to stay after it.
  setPossessionLabels();
  FiltraTerreni();
  showPictureGroup();
  const QColor c = colorOf(FieldText(q_, "COLORE_APZ"));
  if (c.isValid()) pnlColore->setStyleSheet("background-color: " + c.name());
}

void TfrmAppezzamento::showCropGroups(bool on) {
  gbDistanze->setVisible(on);
  gbForma->setVisible(on);
}

// Locks the rent and purchase fields when their data comes from a homogeneous estate.
void TfrmAppezzamento::setBlockReadOnly(bool homogeneous) {
  // The group itself has to be enabled: Qt disables every child of a disabled parent, and a new
  // plot starts with the group disabled.
  gbAffittoAcquisto->setEnabled(true);
  gbAffittoAcquisto->setTitle(homogeneous ? "AFFITTO  -  ACQUISTO  DA PODERE OMOGENEO" : "AFFITTO  -  ACQUISTO");
  lbOmogeneo->setVisible(homogeneous);
  // findChildren also returns nested widgets. Labels are left out, so they stay readable and their
  // double click still reaches eventFilter.
  for (QWidget* w : gbAffittoAcquisto->findChildren<QWidget*>())
    if (w != lbOmogeneo && !qobject_cast<QLabel*>(w)) w->setEnabled(!homogeneous);
}

// Reads the possession type from the record, so it has to be called again whenever TIPO_POSSESSO
// changes. Purchase cost and charges show only for types that LabelsForPossession marks as a
// purchase.
void TfrmAppezzamento::setPossessionLabels() {
  const PossessionLabels l = LabelsForPossession(FieldText(q_, "TIPO_POSSESSO"));
  lbImporto->setText(l.importo);
  lbFornitore->setText(l.fornitore);
  lbScadenza->setText(l.scadenza);
  // The casts give the mixed labels and edits one common type, which the braced list needs.
  for (QWidget* w : {static_cast<QWidget*>(lbCostoAcquisto), static_cast<QWidget*>(eCostoAcquisto),
                     static_cast<QWidget*>(lbOneri), static_cast<QWidget*>(eOneri)})
    w->setVisible(l.acquisto);
}

// The picture group needs a plot with an ID and both coordinates; otherwise the two labels take
// its place.
void TfrmAppezzamento::showPictureGroup() {
  const bool ok = plotId() > 0 && !FieldBlank(q_, "LAT") && !FieldBlank(q_, "LNG");
  gbImg->setVisible(ok);
  lbImgDopo->setVisible(!ok);
  lbImgDopo2->setVisible(!ok);
}

// Shows the choices step by step: a place can be picked only with a company, an estate only with
// both. The keys come from q_, so it has to run after they change.
void TfrmAppezzamento::FiltraTerreni() {
  const int azienda = keyOf("AZIENDA"), luogo = keyOf("LUOGO");
  DBCLuogoNome->setVisible(azienda > 0);
  lbLuogo->setVisible(azienda > 0);
  DBCPodereNome->setVisible(azienda > 0 && luogo > 0);
  lbPodere->setVisible(azienda > 0 && luogo > 0);
  Guard([&] {
    DbQuery& poderi = MDBData->Q("SQLPodere");
    // The old filter is lifted first, so without a company and a place the list is left whole.
    poderi.setFiltered(false);
    if (azienda > 0 && luogo > 0) {
      poderi.setFilter(EstatesOfFilter(azienda, luogo));
      poderi.setFiltered(true);
    } else if (editing(q_) && !FieldBlank(q_, "PODERE")) {
      SetField(q_, "PODERE", QVariant());
    }
  });
}

// Copies postal code, province, national code and coordinates of the chosen municipality into the
// plot.
void TfrmAppezzamento::fillMunicipality() {
  StartEditing();
  const QString comune = FieldText(q_, "LOCALITA");
  // These start out null, so a municipality that is not found empties the five fields below, and
  // then LOCALITA as well. No data of a previously chosen municipality is left behind.
  QVariant cap, prov, cod, lat, lng;
  const bool found = !comune.isEmpty() && comuni_.Active() && comuni_.Locate("DENOMINAZIONE", comune);
  if (found) {
    cap = comuni_.FieldByName("CAP").value();
    prov = comuni_.FieldByName("SIGLA_PROV").value();
    cod = comuni_.FieldByName("COD_NAZIONALE").value();
    lat = comuni_.FieldByName("LAT").value();
    lng = comuni_.FieldByName("LNG").value();
  }
  SetField(q_, "CAP", cap);
  SetField(q_, "PROVINCIA", prov);
  SetField(q_, "COD_NAZIONALE_COMUNE", cod);
  if (!found) SetField(q_, "LOCALITA", QVariant());
  SetField(q_, "LAT", lat);
  SetField(q_, "LNG", lng);
  btLinkSitoComune->setVisible(found);
}

// Brings the chosen place's address data into the plot. It leaves at once if the record is not in
// edit, or if the key is blank or not in the list. Locate moves the cursor of the shared SQLLuogo
// query.
void TfrmAppezzamento::DBCLuogoNomeClick() {
  if (!editing(q_)) return;
  DbQuery& luoghi = MDBData->Q("SQLLuogo");
  const QVariant key = DBCLuogoNome->keyValue();
  if (key.isNull() || !luoghi.Locate("ID", key)) return;
  Guard([&] {
    for (const char* f : {"LAT", "LNG", "ZOOM", "INDIRIZZO", "LOCALITA"})
      SetField(q_, f, luoghi.FieldByName(f).value());
    cbComune->setKeyValue(luoghi.FieldByName("LOCALITA").value());
    // Called directly, because setting the combo's key from code is not a user's choice and the
    // handler of cbComune must not be counted on.
    fillMunicipality();
  });
  // The coordinates may have appeared or gone, and the picture group depends on them.
  showPictureGroup();
}

// The flag is read from the estate's row in the list, because the plot's own PODERE_OMOGENEO,
// which FormShow uses, may still describe the estate chosen before.
void TfrmAppezzamento::DBCPodereNomeCloseUp() {
  const QVariant v = DBCPodereNome->listValue("PODERE_OMOGENEO");
  gbAffittoAcquisto->setEnabled(true);
  setBlockReadOnly(v.toString().trimmed() == "TRUE");
}

// Lists the varieties of the current crop, or all of them when no crop is set, then selects the
// one on the record. Only the combo changes; VARIETA_COLTURA in q_ is not written.
void TfrmAppezzamento::fillVarieties() {
  const int crop = keyOf("TIPO_COLTURA");
  cbVarietaColtura->clear();
  Guard([&] {
    if (crop > 0)
      Fill_CB_CLB_3Fields(nullptr, cbVarietaColtura, "VARIETA_COLTURA", "ID", "NOME_VARIETA", "NOME_CLONE",
                          CropVarietiesWhere(), "", "", {{"TC", crop}});
    else
      Fill_CB_CLB_3Fields(nullptr, cbVarietaColtura, "VARIETA_COLTURA", "ID", "NOME_VARIETA", "NOME_CLONE", "",
                          "", "");
  });
  const int varieta = keyOf("VARIETA_COLTURA");
  // Nothing is selected at first, so a variety missing from the list shows as blank rather than as
  // the first item. The item's text carries the identifier, which ItemId reads back.
  cbVarietaColtura->setCurrentIndex(-1);
  for (int i = 0; i < cbVarietaColtura->count(); ++i)
    if (varieta > 0 && ItemId(cbVarietaColtura->itemText(i)) == varieta) cbVarietaColtura->setCurrentIndex(i);
}

// Follows a new crop through the form: varieties, picture, visible groups and default distances.
// It stops if the record cannot be put into edit.
void TfrmAppezzamento::cbTipoColturaChange() {
  if (!StartEditing()) return;
  const int crop = keyOf("TIPO_COLTURA");
  Guard([&] {
    if (crop <= 0) {
      showCropGroups(false);
      cbVarietaColtura->clear();
      return;
    }
    fillVarieties();
    loadImgNAME(imgColtura, {}, QString::number(crop), "TC");
    if (!crops_.Locate("ID", crop)) return;
    const bool sesto = crops_.FieldByName("HA_SESTO_IMP").asString().trimmed() != "FALSE";
    showCropGroups(sesto);
    // A crop with a planting layout overwrites the plot's distances with its own defaults,
    // DISTANZA1 serving for the poles. Without a layout the five fields are emptied, so that no
    // values stay stored behind hidden groups.
    if (sesto) {
      SetField(q_, "DISTANZA_VITI", crops_.FieldByName("DISTANZA_PIANTE").value());
      SetField(q_, "DISTANZA_FILARI", crops_.FieldByName("DISTANZA_FILARI").value());
      SetField(q_, "DISTANZA_PALI", crops_.FieldByName("DISTANZA1").value());
    } else {
      for (const char* f : {"FORMA_ALLEVAMENTO", "IRRIGAZIONE", "DISTANZA_VITI", "DISTANZA_FILARI", "DISTANZA_PALI"})
        SetField(q_, f, QVariant());
    }
  });
}

// This combo is not tied to a field, so the choice is written here; text without an identifier
// stores null rather than 0.
void TfrmAppezzamento::cbVarietaColturaChange() {
  const int id = ItemId(cbVarietaColtura->currentText());
  Guard([&] { SetField(q_, "VARIETA_COLTURA", id > 0 ? QVariant(id) : QVariant()); });
}

// Writes date and year together; the year is derived from the date and would otherwise keep the
// old value.
void TfrmAppezzamento::dtpDataFineImpiantoCloseUp() {
  const QDate d = dtpDataFineImpianto->date();
  Guard([&] {
    SetField(q_, "DATA_FINE_IMPIANTO", d);
    SetField(q_, "ANNO_IMPIANTO", AnnoImpianto(d));
  });
}

void TfrmAppezzamento::dtpCloseUp(plat::DatePicker* dtp) {
  Guard([&] {
    SetField(q_, fieldOf(dtp), dtp->date());
    // The contract's expiry also feeds an alert. The alert points to the plot by ID, so a plot
    // without one gets none here.
    if (dtp == dtpDataScadContratto && plotId() > 0)
      InserisciAggiornaAlert({.Descrizione = FieldText(q_, "NOME"),
                              .FromTable = "APPEZZAMENTO",
                              .DataScadenza = dtp->date(),
                              .FromId = plotId(),
                              .IDTipoAlert = alerttypes::kContrattoAppezzamento,
                              .Azienda = q_.FieldByName("AZIENDA").value()});
  });
}

// Empties one date and whatever hangs on it: the alert for the contract's expiry, the planting
// year for the planting date.
void TfrmAppezzamento::clearDate(plat::DatePicker* dtp) {
  Guard([&] {
    // This has to come before the field is emptied: the test looks for a stored date, and after
    // the SetField below it would never find one.
    if (dtp == dtpDataScadContratto && plotId() > 0 && !FieldBlank(q_, fieldOf(dtp)))
      EliminaAlertScadenza("APPEZZAMENTO", plotId(), alerttypes::kContrattoAppezzamento);
    SetField(q_, fieldOf(dtp), QVariant());
    if (dtp == dtpDataFineImpianto) SetField(q_, "ANNO_IMPIANTO", QVariant());
    dtp->setFormat(QString());
  });
}

// The event is passed on to the base class after the date is cleared, so the usual handling of the
// labels and the base's own filtering still run.
bool TfrmAppezzamento::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == lbPrimoPag) clearDate(dtpDataPrimoPag);
    if (o == lbScadenza) clearDate(dtpDataScadContratto);
    if (o == lbVendita) clearDate(dtpDataVendita);
    if (o == lbFineImpianto) clearDate(dtpDataFineImpianto);
  }
  return RecordEditor::eventFilter(o, e);
}

// Moves a distance by 5 and stops at 0: 80 goes up to 85, 12 down to 7, 3 down to 0. A blank
// distance counts as 0.
void TfrmAppezzamento::spacingStep(const QString& field, bool up) {
  if (!StartEditing()) return;
  Guard([&] {
    const double v = FieldNumber(q_, field).value_or(0);
    const double n = up ? v + 5 : (v >= 5 ? v - 5 : 0);
    SetField(q_, field, n);
    // The pole distance is derived from the vine distance, so each step of the latter replaces it,
    // even if it was typed by hand. The other two distances change alone.
    if (field == "DISTANZA_VITI") SetField(q_, "DISTANZA_PALI", PaliDaViti(int(n)));
  });
}

// At 20 a step up does nothing, and at 15 a step down does nothing. A step that is taken saves the
// whole plot at once through riallineZoom, not just the zoom.
void TfrmAppezzamento::zoomStep(bool up) {
  const int zoom = keyOf("ZOOM");
  if (up ? zoom >= 20 : zoom <= 15) return;
  if (!StartEditing()) return;
  Guard([&] { SetField(q_, "ZOOM", zoom + (up ? 1 : -1)); });
  riallineZoom();
}

// Writes the record in q_ to the database and returns its id, or a null value when no edit is
// open. It does not commit: the caller owns the AtomicWork and, for a new plot, must have called
// codes::Hold first. The code finally used comes back through code.
QVariant TfrmAppezzamento::store(QString* code) {
  if (!editing(q_)) return {};
  const bool inserting = q_.state() == DbQuery::dsInsert;
  if (inserting) {
    const QString shown = FieldText(q_, "CODICE");
    // A code typed by the person is stored as typed.
    const QString taken = codes::TakenAtSave("APPEZZAMENTO", shown)
                              ? codes::Keep(landcodes::Plot(), landcodes::Plot().prefix, shown)
                              : shown;
    // The new code is put back into q_ before the row is built from it, so the stored plot and its
    // sub-plot carry the final code.
    if (taken != shown) {
      // The sub-plot named after the code follows it.
      if (FieldText(q_, "SUB") == shown) q_.FieldByName("SUB").setValue(taken);
      q_.FieldByName("CODICE").setValue(taken);
    }
    if (code) *code = taken;
  }
  appezzamentorows::PlotRow row = appezzamentorows::FromColumns(editedrows::Shown(q_, "APPEZZAMENTO"));
  // An update also hands over the values as they were read, while an insert has none and passes
  // null.
  const QVariantMap read = inserting ? QVariantMap() : editedrows::Read(q_, "APPEZZAMENTO");
  appezzamentorows::Write(row, inserting ? nullptr : &read);
  // Read after Write, since a new plot has no id of its own before that.
  return row.id;
}

// Puts the stored row on show. A null id means that nothing was stored, and the form is left
// alone.
void TfrmAppezzamento::showStored(const QVariant& id) {
  if (id.isNull()) return;
  // The row was written past q_, whose own edit is still pending. It is cancelled so that it is
  // not stored a second time, and Refresh then fetches the saved values. Call this only after the
  // commit, or a failed save would cost the user the typed input.
  if (q_.modified()) q_.Cancel();
  q_.Refresh();
  q_.Locate("ID", id);
}

// Saves the plot and hands its zoom on to its estate and place in one transaction, so the three do
// not drift apart. With no edit open, store writes nothing but the zoom is still passed on.
void TfrmAppezzamento::riallineZoom() {
  const bool inserting = q_.state() == DbQuery::dsInsert;
  const QString shown = inserting ? FieldText(q_, "CODICE") : QString();
  QString taken = shown;
  // The user is told of a changed code only if the whole block went through; after a failure no
  // code has been used.
  if (Guard([&] {
        AtomicWork work;
        // The hold comes before store looks for a free code, and lasts as long as the work it is
        // tied to.
        if (inserting) codes::Hold(work);
        const QVariant id = store(&taken);
        ZoomPodereLuogo(keyOf("PODERE"), keyOf("LUOGO"), keyOf("ZOOM"));
        work.commit();
        showStored(id);
      }))
    codes::TellTaken(shown, taken);
}

// A name that colorOf does not know leaves the panel as it was.
void TfrmAppezzamento::clbColoreChange() {
  const QColor c = colorOf(FieldText(q_, "COLORE_APZ"));
  if (c.isValid()) pnlColore->setStyleSheet("background-color: " + c.name());
}

void TfrmAppezzamento::btCaricaImgClick() {
  // Saving comes first, so that the pictures are fetched for the stored coordinates and zoom and a
  // new plot has its ID. The keys below are read afterwards for that reason.
  riallineZoom();
  const QString azienda = QString::number(keyOf("AZIENDA"));
  lbInfoMAP->setText("CARICO IMG APPEZZAMENTO..");
  Guard([&] { loadImgDaMaps("APPEZZAMENTO", azienda, QString::number(plotId()), false); });
  // The picture just fetched is read back from the database, which is where the form shows it
  // from.
  Guard([&] { loadImgDB(imgApp, AccountUtente, "APPEZZAMENTO", azienda.toInt(), plotId(), "png", "IMG1"); });
  lbInfoMAP->setText("CARICO IMG PODERE..");
  Guard([&] { loadImgDaMaps("PODERE", azienda, QString::number(keyOf("PODERE")), false); });
  lbInfoMAP->setText("CARICO IMG LUOGO..");
  // A place is not tied to one company here, so 0 is passed for it.
  Guard([&] { loadImgDaMaps("LUOGO", "0", QString::number(keyOf("LUOGO")), false); });
  lbInfoMAP->setText("CARICO IMG COMPLETATO");
  plat::ShowMessage("Aggiornamento Completato");
}

void TfrmAppezzamento::Button4Click() {
  OpenMappaAppezzamento(this, plotId(), 0);
  Guard([&] {
    loadImgDB(imgApp, AccountUtente, "APPEZZAMENTO", keyOf("AZIENDA"), plotId(), "png", "IMG1");
    // The map may have changed the stored plot. The record is read again only if no edit is open,
    // so unsaved input is not disturbed.
    if (!editing(q_)) q_.Refresh();
  });
}

// Gathers the record into plain values and lets PlotMissing judge them. Keys not chosen arrive as
// 0 and a blank planting date as an invalid QDate. The variety is taken from the combo's text, not
// from the field, so it must be filled in for the check to see it.
QString TfrmAppezzamento::MissingInfo() {
  PlotRecord r;
  r.account = FieldText(q_, "ACCOUNT");
  r.codice = FieldText(q_, "CODICE");
  r.nome = FieldText(q_, "NOME");
  r.codNazComune = FieldText(q_, "COD_NAZIONALE_COMUNE");
  r.varieta = cbVarietaColtura->currentText();
  r.basis = cropBasis();
  r.azienda = keyOf("AZIENDA");
  r.tipoColtura = keyOf("TIPO_COLTURA");
  r.superficieCat = FieldNumber(q_, "SUPERFICIE_CAT");
  r.superficieCol = FieldNumber(q_, "SUPERFICIE_VITATA");
  r.fineImpianto = q_.FieldByName("DATA_FINE_IMPIANTO").value().toDate();
  return PlotMissing(r);
}

// Saves the plot on confirmation and returns true only after the commit. A new plot without place
// or estate first gets them created, if the user agrees. Without an open edit, store does nothing,
// the company totals are still brought up to date and the result is true.
bool TfrmAppezzamento::BeforeAccept() {
  const bool inserting = q_.state() == DbQuery::dsInsert;
  const int luogo = keyOf("LUOGO"), podere = keyOf("PODERE");
  // Only new plots create anything. With place 7 chosen and no estate, the question names just the
  // estate and 7 is passed on to CreaLuogoPodere; with no place it names both.
  const bool create = inserting && (luogo <= 0 || podere <= 0);
  if (create) {
    QString what = "VUOI INSERIRE IN MODO AUTOMATICO\r\n";
    if (luogo <= 0) what += "- Luogo\r\n";
    what += "- Podere\r\n";
    // Any answer but Yes ends here, before anything is written.
    if (plat::MessageDlg(what, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  }
  // Place, estate, plot and company totals stand or fall together.
  bool ok = false;
  QString error;
  QVariant id;
  // Remembered before store can replace it, so the user can be told which code gave way to which.
  const QString shown = inserting ? FieldText(q_, "CODICE") : QString();
  QString taken = shown;
  Guard([&] {
    AtomicWork work;
    if (inserting) codes::Hold(work);
    if (create) {
      // The new place and estate take over the address, position, possession and cost data typed
      // for the plot.
      PlotSeed s;
      s.nome = FieldText(q_, "NOME");
      s.indirizzo = FieldText(q_, "INDIRIZZO");
      s.cap = FieldText(q_, "CAP");
      s.localita = FieldText(q_, "LOCALITA");
      s.provincia = FieldText(q_, "PROVINCIA");
      s.codNazComune = FieldText(q_, "COD_NAZIONALE_COMUNE");
      s.tipoPossesso = FieldText(q_, "TIPO_POSSESSO");
      s.periodicita = q_.FieldByName("PERIODICITA_PAGAMENTO").asString();
      s.lat = q_.FieldByName("LAT").value();
      s.lng = q_.FieldByName("LNG").value();
      s.zoom = q_.FieldByName("ZOOM").value();
      s.importo = q_.FieldByName("IMPORTO_A_PAGARE").value();
      s.fornitore = q_.FieldByName("FORNITORE").value();
      s.primoPag = q_.FieldByName("DATA_PRIMO_PAG").value();
      s.scadenza = q_.FieldByName("DATA_SCAD_CONTR_MUTUO").value();
      s.costoAcquisto = q_.FieldByName("COSTO_ACQUISTO").value();
      s.oneri = q_.FieldByName("ONERI_ACCESSORI_ACQ").value();
      s.costoImpianto = q_.FieldByName("COSTO_IMPIANTO").value();
      s.ammortamento = q_.FieldByName("AMMORTAMENTO_ANNO").value();
      s.azienda = keyOf("AZIENDA");
      const Created c = CreaLuogoPodere(s, luogo);
      // The message is only kept here and shown further down, when the work has ended, so no
      // transaction stays open while the user reads it.
      if (!c.error.isEmpty()) {
        error = c.error;
        return;  // the work rolls back
      }
      // Both keys must be on the record before store builds the row from it, or the plot would be
      // saved without its place and estate.
      q_.FieldByName("LUOGO").setValue(c.luogo);
      q_.FieldByName("PODERE").setValue(c.podere);
    }
    id = store(&taken);
    // Runs after store, so that the totals include the plot's new surfaces, and before the commit,
    // so that they are undone with it.
    AggiornaSuperficieAziende();
    work.commit();
    // Set after the commit, so every earlier way out of the block leaves it false.
    ok = true;
  });
  // Reloading stands apart from the save: a problem here does not turn a committed plot into a
  // failed one.
  if (ok) Guard([&] { showStored(id); });
  if (ok) codes::TellTaken(shown, taken);
  if (!error.isEmpty()) plat::ShowMessage(error);
  // The place the user had chosen is put back and the estate emptied, so a second attempt finds
  // the same starting point and asks again.
  if (!ok && create && inserting && q_.state() == DbQuery::dsInsert) {
    // The keys of rolled-back rows must not stay on the plot.
    Guard([&] {
      q_.FieldByName("LUOGO").setValue(luogo > 0 ? QVariant(luogo) : QVariant());
      q_.FieldByName("PODERE").setValue(QVariant());
    });
  }
  if (ok) {
    // A place or an estate may have been added and the company totals changed, so the shared lists
    // are read again, but only those that are open.
    for (const char* name : {"SQLAzienda", "SQLLuogo", "SQLPodere"})
      Guard([&] {
        if (MDBData->Q(name).Active()) MDBData->Q(name).Refresh();
      });
  }
  return ok;
}

void OpenAppezzamento(QWidget* owner, plat::DbGrid* grid) { OpenForm<TfrmAppezzamento>(grid, owner); }
