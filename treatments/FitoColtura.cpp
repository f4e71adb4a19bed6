/*
 * Lets the user tie a plant product to a crop type of the account, with its doses, intervals,
 * limits, price and supplier. In insert mode the card is filled by copying a row of the ministry's
 * list; otherwise it is loaded from the account's stored product and rule. The two account queries
 * stay open after loading, and the save writes through them as long as registration number and
 * crop still match. Saving checks the card first, commits the product, then the account's rule,
 * and then, for permitted users, the rule shared through the common crop type. Unsaved changes are
 * tracked only by the text of one label, which the closing question reads.
 */
#include "FitoColtura.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <tuple>

#include "AccountSql.h"
#include "CFP.h"
#include "ControlCaption.h"
#include "DBData.h"
#include "FitofarmaciRows.h"
#include "Marks.h"
#include "Messages.h"
#include "ProductCards.h"
#include "Prodotti.h"
#include "RegistryEdit.h"
#include "RowCheck.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "WebLookups.h"
#include "ui_FitoColtura.h"

using plat::DbQuery;
using namespace reg;

namespace {

// Copies the current row into a map keyed by upper-case column name, so look-ups by upper-case
// literals work whatever case the database reports. A closed or empty query gives an empty map; a
// column missing from it then reads as a null value, which textOf turns into empty text.
QVariantMap rowOf(DbQuery& q) {
  QVariantMap m;
  if (!q.Active() || q.IsEmpty()) return m;
  for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.fieldNames().at(i).toUpper(), q.Fields(i).value());
  return m;
}

// Gives a database value the form the edits show and the save reads back: dates as day/month/year,
// fractions with a decimal comma, null as empty text.
QString textOf(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString("dd/MM/yyyy");
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    // Four decimals, then trailing zeros go only while a point is left: 2.5 becomes "2.5000",
    // "2.5", then "2,5"; 10 becomes "10.0000", "10.", then "10", and the zero of the ten survives
    // because the point is gone by then.
    QString t = QString::number(v.toDouble(), 'f', 4);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
    return t.replace('.', ',');
  }
  return v.toString().trimmed();
}

// An empty text is null; a number that is not a number is 0.
QVariant number(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(stof(t)); }
// A limited edit's figure as typed (the save refused it first when its column
// cannot take it); null when empty.
QVariant typed(const QLineEdit* e) {
  bool limited = false;
  const plat::TypedText t = plat::ReadLimitedEdit(e, &limited);
  return limited ? t.value : number(e->text());
}
// A text that is no date gives null, the same as an empty one.
QVariant dateOf(const QString& t) {
  const auto d = DataDaTesto(t);
  return d ? QVariant(*d) : QVariant();
}

// The name after the "-" of a chosen item.
QString nameOf(const QComboBox* cb) { return cb->currentIndex() >= 0 ? ItemName(cb->currentText()).trimmed() : QString(); }

// Looks for the name inside the items because the columns store the bare name while phase items
// read "id-name": "Fioritura" finds "3-Fioritura". The first item containing it wins, with case
// respected. An empty or unknown name leaves nothing chosen.
void selectContaining(QComboBox* cb, const QString& name) {
  cb->setCurrentIndex(-1);
  if (name.trimmed().isEmpty()) return;
  for (int i = 0; i < cb->count(); ++i)
    if (cb->itemText(i).contains(name.trimmed())) {
      cb->setCurrentIndex(i);
      return;
    }
}

// Filling an empty combo makes Qt choose its first item, so the index goes back to -1; otherwise a
// save would store a choice nobody made. Signals are blocked so that the refill does not look like
// a selection.
void setItems(QComboBox* cb, const QStringList& items) {
  const QSignalBlocker block(cb);
  cb->clear();
  cb->addItems(items);
  cb->setCurrentIndex(-1);
}

// Posts the pending row and commits it at once, so each call is a unit of its own and later
// failures do not undo it. On a database error the pending edit is cancelled and the transaction
// rolled back before the error goes on to the caller, which has to be inside a Guard or a try.
void post(DbQuery& q, plat::DbTransaction& tr) {
  if (!tr.Active()) tr.StartTransaction();
  try {
    q.Post();
    tr.Commit();
  } catch (const plat::DbError&) {
    if (q.modified()) q.Cancel();
    if (tr.Active()) tr.Rollback();
    throw;
  }
}

}  // namespace

// The ministry's list works on the COMUNI connection; the suppliers, the account's product and its
// rule work on the main one. The two have separate transactions, so no single commit covers both.
TfrmFitoColtura::TfrmFitoColtura(QWidget* parent)
    : RecordEditor(parent),
      SQLFitoMinistero(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI),
      SQLFornitori(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmFitoColtura),
      prodotto_(&MDBData->FDConnection, &MDBData->FDTransaction),
      regola_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  fitofarmacirows::OwnProducts(prodotto_);
  fitofarmacirows::OwnRules(regola_);
  setWindowState(FormSize);
  cbTipoColtura = ui->cbTipoColtura, cbAvversita = ui->cbAvversita, cbAvversitaColl = ui->cbAvversitaColl;
  cbUM = ui->cbUM, cbIndPericolo = ui->cbIndPericolo, cbFinoAFase = ui->cbFinoAFase, cbDopoFase = ui->cbDopoFase;
  // The units come from kUnitaProdotto alone, with none chosen at first: the save treats an
  // unchosen unit as "leave the stored one".
  cbUM->clear();
  cbUM->addItems(kUnitaProdotto);
  cbUM->setCurrentIndex(-1);
  cbFaseDivieto = ui->cbFaseDivieto, cbIva = ui->cbIva, cbPrincipioAttivo = ui->cbPrincipioAttivo;
  cbAttivita = ui->cbAttivita, cbConsorzio = ui->cbConsorzio;
  gbFitoColtura = ui->gbFitoColtura, gbFitoMinistero = ui->gbFitoMinistero;
  eNReg = ui->eNReg, eDescrizione = ui->eDescrizione, eProduttore = ui->eProduttore;
  ePrincipioAttivo = ui->ePrincipioAttivo, eGr100 = ui->eGr100, eRame = ui->eRame, eAttivita = ui->eAttivita;
  eStato = ui->eStato, eScadAut = ui->eScadAut, eDataRevoca = ui->eDataRevoca, eSmaltimento = ui->eSmaltimento;
  eEtichetta = ui->eEtichetta, eFasce = ui->eFasce, eMetri = ui->eMetri, eRientro = ui->eRientro;
  eCopertura = ui->eCopertura, eCarenza = ui->eCarenza, eDoseMin = ui->eDoseMin, eDoseMax = ui->eDoseMax;
  eDoseHL = ui->eDoseHL, eNMax = ui->eNMax, eMaxConsec = ui->eMaxConsec, eNoteLimiti = ui->eNoteLimiti;
  eIndPericoloH = ui->eIndPericoloH, eCosto = ui->eCosto, eCostoIva = ui->eCostoIva, eRicarico = ui->eRicarico;
  eGiacenza = ui->eGiacenza, eCerca = ui->eCerca;
  SpinMetri = ui->SpinMetri, SpinRientro = ui->SpinRientro, SpinCopertura = ui->SpinCopertura;
  SpinCarenza = ui->SpinCarenza, SpinNMax = ui->SpinNMax, SpinMaxConsec = ui->SpinMaxConsec;
  cblFornitore = ui->cblFornitore, imgBio = ui->imgBio, imgSQNPI = ui->imgSQNPI, imgPDF = ui->imgPDF;
  imgTipoColtura = ui->imgTipoColtura, lbInsMod = ui->lbInsMod, lbCosto = ui->lbCosto;
  btCopia = ui->btCopia, btInsMod = ui->btInsMod, btInserisciH = ui->btInserisciH, btEliminaH = ui->btEliminaH;
  btResetFiltro = ui->btResetFiltro, rbTutti = ui->rbTutti, rbBio = ui->rbBio, rbConv = ui->rbConv;
  rbSQNPI = ui->rbSQNPI, chkRitirati = ui->chkRitirati, dbgMinistero = ui->dbgMinistero;

  // Both boxes stay hidden until cbTipoColturaSelect receives a crop type with an id above 0.
  gbFitoColtura->hide();
  gbFitoMinistero->hide();
  imgBio->setImage(marks::Bio());
  imgSQNPI->setImage(marks::Sqnpi());
  imgBio->setToolTip("BIO");
  imgSQNPI->setToolTip("SQNPI");
  imgBio->hide();
  imgSQNPI->hide();
  // What a crop or product shows later keeps its place while hidden.
  plat::KeepPlaces({gbFitoColtura, gbFitoMinistero, btCopia, imgBio, imgSQNPI});
  // On a small screen the product and the ministry's list scroll.
  plat::ScrollForm(this);
  // Each edit takes what is typed and says what its column holds; the save
  // refuses, by the edit's label, what the column cannot take as typed.
  for (const auto& [edit, table, column] :
       {std::tuple{eFasce, "FITO_COLTURA", "FASCE_DI_RISPETTO"}, {eRientro, "FITO_COLTURA", "TEMPO_DI_RIENTRO"},
        {eCopertura, "FITO_COLTURA", "TEMPO_DI_COPERTURA"}, {eCarenza, "FITO_COLTURA", "INTERVALLO_SICUREZZA"},
        {eDoseMin, "FITO_COLTURA", "DOSE_HA_MIN"}, {eDoseMax, "FITO_COLTURA", "DOSE_HA_MAX"},
        {eDoseHL, "FITO_COLTURA", "DOSE_HL_MAX"}, {eNMax, "FITO_COLTURA", "N_MAX_INTERVENTI_ANNO"},
        {eMaxConsec, "FITO_COLTURA", "MAX_CONSECUTIVI"}, {eNoteLimiti, "FITO_COLTURA", "NOTE_LIMITI_USO"},
        {eMetri, "FITOFARMACI", "M_DA_CORPI_IDRICI"}, {eIndPericoloH, "FITOFARMACI", "INDICAZIONI_DI_PERICOLO_H"},
        {eCosto, "FITOFARMACI", "COSTO"}, {eRicarico, "FITOFARMACI", "PERC_RICARICO"},
        {eGiacenza, "FITOFARMACI", "GIACENZA_INIZIALE"}})
    plat::LimitToColumn(edit, MDBData->FDConnection, table, column);
  ForceUpperCase(eCerca);

  dbgMinistero->setDataSource(&SQLFitoMinistero);
  dbgMinistero->setColumns({"NUMERO_REGISTRAZIONE", "DESCRIZIONE", "SCADENZA_AUTORIZZAZIONE", "PRODUTTORE", "ATTIVITA",
                            "SQNPI_CONSENTITO", "BIO_CONSENTITO", "PRINCIPIO_ATTIVO", "GR_PER_100G_DI_PRODOTTO",
                            "INDICAZIONI_DI_PERICOLO"},
                           {"N.Reg.", "Prodotto", "Data Scadenza", "Produttore", "Avversità", "SQNPI", "BIO",
                            "Sostanze Attive", "gr. x 100 gr Prodotto", "Indicazioni di Pericolo"});
  // Products no longer usable today are red.
  dbgMinistero->setOnDrawColumnCell([](plat::GridCell& cell) {
    // A field the row does not have gives an invalid date instead of a failed look-up.
    auto date = [&cell](const char* f) { return cell.hasField(f) ? cell.value(f).toDate() : QDate(); };
    if (!FitoComuneUtilizzabile(date("SCADENZA_AUTORIZZAZIONE"), date("DATA_DECORRENZA_REVOCA"),
                                date("DATA_SMALTIMENTO_SCORTE"), QDate::currentDate()))
      cell.fontColor = Qt::red;
    // Drawn after the colour is set, so that the text takes it.
    cell.DefaultDrawColumnCell();
  });

  // Only prepared here; FormShow opens it.
  accsql::Prepare(SQLFornitori, FornitoriSQL());
  cblFornitore->setListSource(&SQLFornitori);
  cblFornitore->setKeyField("ID");
  cblFornitore->setListField("DENOMINAZIONE");

  // The activated signal comes from the user's choice only, not from setCurrentIndex. Code that
  // selects an item itself has to call the handler too, as FormShow does for the crop type.
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmFitoColtura::cbTipoColturaSelect);
  connect(btCopia, &QPushButton::clicked, this, &TfrmFitoColtura::btCopiaClick);
  connect(dbgMinistero, &QAbstractItemView::doubleClicked, this, &TfrmFitoColtura::btCopiaClick);
  connect(btInsMod, &QPushButton::clicked, this, &TfrmFitoColtura::btInsModClick);
  // Closing as the window's close box does: unsaved changes ask first.
  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(btResetFiltro, &QPushButton::clicked, this, &TfrmFitoColtura::btResetFiltroClick);
  connect(chkRitirati, &QCheckBox::clicked, this, &TfrmFitoColtura::chkRitiratiClick);
  connect(btInserisciH, &QPushButton::clicked, this, &TfrmFitoColtura::btInserisciHClick);
  connect(btEliminaH, &QPushButton::clicked, this, &TfrmFitoColtura::btEliminaHClick);
  connect(cbUM, &QComboBox::activated, this, &TfrmFitoColtura::cbUMSelect);
  connect(cbIva, &QComboBox::activated, this, &TfrmFitoColtura::calcolaCostoIva);
  // The card's cost with VAT is derived from cost and rate, so leaving the cost or the markup, or
  // choosing a rate, works it out again.
  for (QLineEdit* e : {eCosto, eRicarico}) connect(e, &QLineEdit::editingFinished, this, &TfrmFitoColtura::calcolaCostoIva);
  for (QComboBox* cb : {cbPrincipioAttivo, cbAttivita, cbConsorzio})
    connect(cb, &QComboBox::activated, this, &TfrmFitoColtura::applicaFiltro);
  for (QRadioButton* rb : {rbTutti, rbBio, rbConv, rbSQNPI})
    connect(rb, &QRadioButton::clicked, this, &TfrmFitoColtura::applicaFiltro);
  connect(eCerca, &QLineEdit::returnPressed, this, &TfrmFitoColtura::applicaFiltro);
  connect(eCerca, &QLineEdit::editingFinished, this, &TfrmFitoColtura::applicaFiltro);
  // The arrows change the text from code, without a click on the edit that the event filter could
  // see, so each handler marks the card as changed itself.
  for (auto [sb, e] : {std::pair{SpinMetri, eMetri}, std::pair{SpinRientro, eRientro},
                       std::pair{SpinCopertura, eCopertura}, std::pair{SpinCarenza, eCarenza},
                       std::pair{SpinNMax, eNMax}, std::pair{SpinMaxConsec, eMaxConsec}}) {
    connect(sb, &plat::SpinButton::upClick, this, [this, e] {
      SpinB_UPEdit(e, 1);
      segnaModificato();
    });
    connect(sb, &plat::SpinButton::downClick, this, [this, e] {
      SpinB_DOWNEdit(e, 1);
      // Stepping down to an empty interval writes 0, because zero days is a statement while an
      // empty field is a missing value.
      if (e == eCarenza && e->text().trimmed().isEmpty()) e->setText("0");
      segnaModificato();
    });
  }
  // A click on a card field or the supplier choice marks the card changed.
  for (QWidget* w : gbFitoColtura->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) w->installEventFilter(this);
  // Neither an edit nor a combo, so the loop above passes it by; it needs the filter for its
  // double click.
  imgPDF->installEventFilter(this);
  eCerca->installEventFilter(this);
}

TfrmFitoColtura::~TfrmFitoColtura() = default;

// The order of the tests matters: the label image and the search box are dealt with first, so that
// using them does not mark the card as changed. What remains are the card's edits and combos,
// where a mouse press counts as a change even if the value stays the same.
bool TfrmFitoColtura::eventFilter(QObject* watched, QEvent* e) {
  if (watched == imgPDF && e->type() == QEvent::MouseButtonDblClick) {
    imgPDFDblClick();
    return true;
  }
  if (watched == eCerca) {
    // Del empties the search and shows the list again.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
      // Clearing from code does not emit editingFinished, so the filter is applied by hand.
      // Returning true keeps the key from the edit.
      eCerca->clear();
      applicaFiltro();
      return true;
    }
    return RecordEditor::eventFilter(watched, e);
  }
  if (e->type() == QEvent::MouseButtonPress && watched != imgPDF) segnaModificato();
  return RecordEditor::eventFilter(watched, e);
}

// This exact text is the flag for unsaved changes: CancelQuery compares the label with the same
// literal, so both must be changed together. Clearing the label or writing another text there
// drops the flag.
void TfrmFitoColtura::segnaModificato() { lbInsMod->setText("Modificato Fito"); }

// The id at the head of the chosen item, or 0 when none is chosen; callers take 0 as "no crop".
int TfrmFitoColtura::tipoColturaScelto() const {
  return cbTipoColtura->currentIndex() >= 0 ? ItemId(cbTipoColtura->currentText()) : 0;
}

// Null means that the crop type has no common one; the copy then finds no shared rule and the save
// writes none.
QVariant TfrmFitoColtura::colturaComune(int tipoColtura) const {
  return ColturaComune(tipoColtura);
}

// The lists are filled first, because choosing the stored crop by id needs its item to be there.
// Insert mode then opens the ministry's list and proposes a markup and a VAT rate of 10; edit mode
// loads crop, product and rule in that order.
void TfrmFitoColtura::FormShow() {
  Guard([&] {
    CustomOpenQuery(SQLFornitori);
    setItems(cbTipoColtura, TipiColturaTrattati());
    setItems(cbIndPericolo, CodiciPericolo());
  });
  if (inserimento()) {
    Guard([&] {
      apriMinistero();
      FillCBTipoFitoMAIN(cbPrincipioAttivo, "FITOFARMACI", "PRINCIPIO_ATTIVO");
      FillCBTipoFitoMAIN(cbAttivita, "FITOFARMACI", "ATTIVITA");
      // Filling may leave an item chosen, which would narrow the list at the next filtering.
      cbPrincipioAttivo->setCurrentIndex(-1);
      cbAttivita->setCurrentIndex(-1);
    });
    eRicarico->setText("10");
    cbIva->setCurrentIndex(cbIva->findText("10"));
  } else {
    SelectItemById(cbTipoColtura, colturaID);
    // Selecting from code does not emit activated, so the handler is called here; it loads the
    // phases and shows the card.
    cbTipoColturaSelect(cbTipoColtura->currentIndex());
    Guard([&] {
      apriProdotto(FitoNReg);
      // Without a stored product nothing is loaded and the card stays as it was.
      if (prodotto_.IsEmpty()) return;
      // The product comes before the rule, because loading the rule may replace or empty fields
      // that the product has filled.
      caricaProdotto(rowOf(prodotto_), true);
      apriRegola(FitoNReg, ColturaComuneID, colturaID);
      const QVariantMap rule = rowOf(regola_);
      caricaRegola(regola_.IsEmpty() ? nullptr : &rule, true);
    });
    // The cost as loaded is what the save compares with to decide whether to offer new prices for
    // past treatments. The label is cleared last, so that the card starts without unsaved changes.
    costoCaricato_ = eCosto->text();
    lbInsMod->clear();
  }
}

// The query is left open on purpose: the save edits the very row the card was filled from. The
// number is noted only after a successful opening, and the save reads again when it differs from
// the one on the card.
void TfrmFitoColtura::apriProdotto(int nreg) {
  prodotto_.Close();
  accsql::Prepare(prodotto_, FitoProdottoSQL());
  prodotto_.ParamByName("NREG").setAsInteger(nreg);
  prodotto_.Open();
  prodottoNreg_ = nreg;
}

// Opens the account's rule for product and crop. A comune of 0 stands for "no common crop type",
// which is what the save passes when colturaComune gives null. Both comune parameters must get the
// same value.
void TfrmFitoColtura::apriRegola(int nreg, int comune, int tipoColtura) {
  regola_.Close();
  accsql::Prepare(regola_, FitoRegolaSQL());
  regola_.ParamByName("NREG").setAsInteger(nreg);
  regola_.ParamByName("COMUNE").setAsInteger(comune);
  regola_.ParamByName("COMUNE2").setAsInteger(comune);
  regola_.ParamByName("TC").setAsInteger(tipoColtura);
  regola_.Open();
  // The save compares these three, in this order, with the card's current values; a difference
  // makes it read the rule again instead of writing over that of another crop.
  regolaChiave_ = {nreg, comune, tipoColtura};
}

// Showing withdrawn products changes the query itself, not just its filter, so the list is closed
// and opened again and the user's filter is put back on it.
void TfrmFitoColtura::apriMinistero() {
  SQLFitoMinistero.Close();
  SQLFitoMinistero.setSQL(FitoMinisteroSQL(chkRitirati->isChecked()));
  // The parameter is looked for first, as the text of the query depends on the check box.
  if (SQLFitoMinistero.hasParam("OGGI")) SQLFitoMinistero.ParamByName("OGGI").setAsDate(QDate::currentDate());
  SQLFitoMinistero.Open();
  applicaFiltro();
}

void TfrmFitoColtura::chkRitiratiClick() { Guard([&] { apriMinistero(); }); }

void TfrmFitoColtura::applicaFiltro() {
  // Edit mode does not open the list in FormShow, yet the search box can still emit its signals.
  if (!SQLFitoMinistero.Active()) return;
  FitoMinisteroFiltro f;
  f.descrizione = eCerca->text();
  f.principioAttivo = cbPrincipioAttivo->currentText();
  f.attivita = cbAttivita->currentText();
  f.consorzio = cbConsorzio->currentText();
  f.tipo = rbBio->isChecked() ? "BIO" : rbConv->isChecked() ? "CONV." : rbSQNPI->isChecked() ? "SQNPI" : "Tutti";
  const QString expr = FitoMinisteroFilter(f);
  Guard([&] {
    // Switched off before anything else: with no criteria this alone brings all rows back, and a
    // new expression is set while no filter is active.
    SQLFitoMinistero.setFiltered(false);
    if (expr.isEmpty()) return;
    SQLFitoMinistero.setFilter(expr);
    SQLFitoMinistero.setFiltered(true);
  });
}

void TfrmFitoColtura::btResetFiltroClick() {
  eCerca->clear();
  cbPrincipioAttivo->setCurrentIndex(-1);
  cbAttivita->setCurrentIndex(-1);
  cbConsorzio->setCurrentIndex(-1);
  // Neither setChecked nor setCurrentIndex emits the signals that filter, so the list is filtered
  // once, below, after all criteria are reset.
  rbTutti->setChecked(true);
  applicaFiltro();
}

// Refills the three phase combos and the two adversity combos for a crop, leaving each without a
// choice; 0 empties them. Stored choices must therefore be selected after this call, as
// caricaRegola does.
void TfrmFitoColtura::caricaFasi(int tipoColtura) {
  struct Fase {
    QString item;
    int mese, giorno;
  };
  QList<Fase> fasi;
  QStringList avversita;
  if (tipoColtura > 0) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q, FasiFenologicheSQL());
    q.ParamByName("TC").setAsInteger(tipoColtura);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString da = q.FieldByName("DA_GG_MESE").asString();
      // The start is a day/month text, so the month is its second part: "15/03" gives month 3, day
      // 15. A part that is missing or no number counts as 0, which puts a phase without a date
      // first.
      fasi << Fase{IdCode(q.FieldByName("ID").value()) + "-" + q.FieldByName("NOME").asString().trimmed(),
                   CsvCol(da, "/", 2).toInt(), CsvCol(da, "/", 1).toInt()};
    }
    // Sorted by month and then day: "15/03" comes before "01/04", which a comparison of the texts
    // would reverse. Phases starting on the same day keep the order of the query.
    std::stable_sort(fasi.begin(), fasi.end(),
                     [](const Fase& a, const Fase& b) { return std::pair(a.mese, a.giorno) < std::pair(b.mese, b.giorno); });
    avversita = AvversitaDellaColtura(tipoColtura);
  }
  QStringList items;
  for (const Fase& f : fasi) items << f.item;
  for (QComboBox* cb : {cbFinoAFase, cbDopoFase, cbFaseDivieto}) setItems(cb, items);
  for (QComboBox* cb : {cbAvversita, cbAvversitaColl}) setItems(cb, avversita);
}

// Choosing another crop reloads phases and adversities, so their choices are lost, while the other
// fields keep what they hold. The ministry's list and the copy button appear in insert mode only.
void TfrmFitoColtura::cbTipoColturaSelect(int index) {
  const int tc = index >= 0 ? ItemId(cbTipoColtura->itemText(index)) : 0;
  Guard([&] { caricaFasi(tc); });
  gbFitoColtura->setVisible(tc > 0);
  gbFitoMinistero->setVisible(tc > 0 && inserimento());
  btCopia->setVisible(inserimento());
  // Guarded apart from the phases, so trouble with the picture does not touch what is already
  // loaded.
  if (tc > 0) Guard([&] { loadImgNAME(imgTipoColtura, {}, QString::number(tc), "TC"); });
}

// Fills the card from a product row of either source: the account's own, or the ministry's when
// account is false.
void TfrmFitoColtura::caricaProdotto(const QVariantMap& row, bool account) {
  auto t = [&row](const char* f) { return textOf(row.value(f)); };
  eNReg->setText(t("NUMERO_REGISTRAZIONE"));
  etichetta_ = t("ETICHETTA");
  eEtichetta->setText(etichetta_);
  eDescrizione->setText(t("DESCRIZIONE"));
  ePrincipioAttivo->setText(t("PRINCIPIO_ATTIVO"));
  eGr100->setText(t("GR_PER_100G_DI_PRODOTTO"));
  eRame->setText(t("GRAMMI_RAME_PER_100G_PRODOTTO"));
  eProduttore->setText(t("PRODUTTORE"));
  eAttivita->setText(t("ATTIVITA"));
  eStato->setText(t("STATO_AMMINISTRATIVO"));
  eScadAut->setText(t("SCADENZA_AUTORIZZAZIONE"));
  // The two sources name the revocation date differently.
  eDataRevoca->setText(account ? t("DATA_REVOCA") : t("DATA_DECORRENZA_REVOCA"));
  eSmaltimento->setText(t("DATA_SMALTIMENTO_SCORTE"));
  // These four have no control on the card. They wait in members until the save inserts a new
  // product row, where they are copied.
  approvato_ = t("APPROVATO_DA_CONSORZIO");
  nonApprovato_ = t("NON_APPROVATO_DA_CONSORZIO");
  avversitaProd_ = t("AVVERSITA");
  avversitaCollProd_ = t("AVVERSITA_COLLATERALI");
  eFasce->setText(t("FASCE_DI_RISPETTO"));
  eMetri->setText(t("M_DA_CORPI_IDRICI"));
  eIndPericoloH->setText(t("INDICAZIONI_DI_PERICOLO_H"));
  const QString um = t("UM_FITO");
  lbCosto->setText(um.isEmpty() ? "Costo € UM" : "Costo € al " + um);
  // A unit that is not in the list gives -1, so nothing is chosen and the save leaves the stored
  // unit alone.
  cbUM->setCurrentIndex(cbUM->findText(um));
  bio = t("BIO_CONSENTITO") == "TRUE";
  sqnpi = t("SQNPI_CONSENTITO") == "TRUE";
  imgBio->setVisible(bio);
  imgSQNPI->setVisible(sqnpi);
  // The rest belongs to the account. Stopping here lets a copy from the ministry keep the cost,
  // supplier, stock, markup and VAT already on the card, including the proposed 10s.
  if (!account) return;
  eCosto->setText(t("COSTO"));
  const QString iva = t("ALIVA");
  // The rates in the combo have two digits, so a stored 4 is looked up as "04" and 10 as "10".
  // Without a rate nothing is chosen.
  const int ivaIdx = iva.isEmpty() ? -1 : cbIva->findText(QString::number(int(stof(iva))).rightJustified(2, '0'));
  cbIva->setCurrentIndex(ivaIdx);
  eCostoIva->setText(row.value("COSTO_CON_IVA").isNull() ? QString() : ftos(row.value("COSTO_CON_IVA")));
  cblFornitore->setKeyValue(row.value("FORNITORE"));
  eRicarico->setText(t("PERC_RICARICO"));
  eGiacenza->setText(t("GIACENZA_INIZIALE"));
}

// Also empties the buffer strip, the metres from water, the hazard codes and the unit, which
// caricaProdotto fills as well: when no rule is found, those values of the product go too.
void TfrmFitoColtura::svuotaRegola() {
  for (QLineEdit* e : {eCarenza, eRientro, eCopertura, eNoteLimiti, eDoseMin, eDoseMax, eDoseHL, eNMax, eMaxConsec,
                       eFasce, eMetri, eIndPericoloH})
    e->clear();
  for (QComboBox* cb : {cbUM, cbAvversita, cbAvversitaColl, cbFinoAFase, cbDopoFase, cbFaseDivieto})
    cb->setCurrentIndex(-1);
  lbCosto->setText("Costo € UM");
}

// Must run after caricaProdotto. A null rule empties the card's rule fields. The account's rule
// leaves distances, hazard codes and unit as the product gave them, while the common rule (account
// false) puts its own in their place.
void TfrmFitoColtura::caricaRegola(const QVariantMap* rule, bool account) {
  if (!rule) {
    svuotaRegola();
    return;
  }
  auto t = [rule](const char* f) { return textOf(rule->value(f)); };
  eCarenza->setText(t("INTERVALLO_SICUREZZA"));
  eRientro->setText(t("TEMPO_DI_RIENTRO"));
  eCopertura->setText(t("TEMPO_DI_COPERTURA"));
  eNoteLimiti->setText(t("NOTE_LIMITI_USO"));
  eDoseMin->setText(t("DOSE_HA_MIN"));
  eDoseMax->setText(t("DOSE_HA_MAX"));
  eDoseHL->setText(t("DOSE_HL_MAX"));
  eNMax->setText(t("N_MAX_INTERVENTI_ANNO"));
  eMaxConsec->setText(t("MAX_CONSECUTIVI"));
  if (!account) {
    eFasce->setText(t("FASCE_DI_RISPETTO"));
    eMetri->setText(t("M_DA_CORPI_IDRICI"));
    eIndPericoloH->setText(t("INDICAZIONI_DI_PERICOLO_H"));
    const QString um = t("UM_FITO");
    // A common rule without a unit keeps the one copied from the product.
    if (!um.isEmpty()) {
      cbUM->setCurrentIndex(cbUM->findText(um));
      lbCosto->setText("Costo € al " + um);
    }
  }
  // Comes before the selections below, since it refills the combos and drops their choices.
  caricaFasi(tipoColturaScelto());
  selectContaining(cbAvversita, t("AVVERSITA"));
  selectContaining(cbAvversitaColl, t("AVVERSITA_COLLATERALI"));
  selectContaining(cbFinoAFase, t("FINO_A_FASE"));
  selectContaining(cbDopoFase, t("DOPO_FASE"));
  selectContaining(cbFaseDivieto, t("FASE_DIVIETO"));
}

// Copies the current row of the ministry's list onto the card, together with the common rule for
// the crop if there is one. Nothing is stored until the save. It does nothing without a crop or a
// row.
void TfrmFitoColtura::btCopiaClick() {
  const int tc = tipoColturaScelto();
  if (tc <= 0 || !SQLFitoMinistero.Active() || SQLFitoMinistero.IsEmpty()) return;
  Guard([&] {
    const QVariantMap prod = rowOf(SQLFitoMinistero);
    const int nreg = prod.value("NUMERO_REGISTRAZIONE").toInt();
    const QStringList colture = ColtureConProdotto(nreg);
    // A product already used on some crops needs a yes first; any other answer leaves the card
    // untouched.
    if (!colture.isEmpty() &&
        plat::MessageDlg(GiaInseritoQuestion(textOf(prod.value("DESCRIZIONE")), colture,
                                             ItemName(cbTipoColtura->currentText()).trimmed()),
                         plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return;
    caricaProdotto(prod, false);
    const QVariant comune = colturaComune(tc);
    // Stays empty when the crop has no common type or the product no rule for it; caricaRegola
    // then clears the old rule values, so none remain from a product copied earlier.
    std::optional<QVariantMap> rule;
    if (!comune.isNull()) {
      DbQuery r(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
      r.setSQL(FitoRegolaComuneSQL());
      r.ParamByName("NREG").setAsInteger(nreg);
      r.ParamByName("COMUNE").setAsInteger(comune.toInt());
      r.Open();
      if (!r.IsEmpty()) rule = rowOf(r);
    }
    caricaRegola(rule ? &*rule : nullptr, false);
    segnaModificato();
  });
}

// Adds the chosen code to the list separated by semicolons. Parts are trimmed before comparing, so
// "H301; H315" plus "H319" becomes "H301;H315;H319", while adding "H315" again changes nothing and
// does not mark the card.
void TfrmFitoColtura::btInserisciHClick() {
  const QString code = cbIndPericolo->currentText().trimmed();
  if (code.isEmpty()) return;
  QStringList codes = eIndPericoloH->text().split(';', Qt::SkipEmptyParts);
  for (QString& c : codes) c = c.trimmed();
  if (codes.contains(code)) return;
  codes << code;
  eIndPericoloH->setText(codes.join(';'));
  segnaModificato();
}

void TfrmFitoColtura::btEliminaHClick() {
  const QString code = cbIndPericolo->currentText().trimmed();
  QStringList codes = eIndPericoloH->text().split(';', Qt::SkipEmptyParts);
  for (QString& c : codes) c = c.trimmed();
  // Removes repeated copies as well; when the code is not there, neither the text nor the mark of
  // changes is touched.
  if (codes.removeAll(code) == 0) return;
  eIndPericoloH->setText(codes.join(';'));
  segnaModificato();
}

// Runs on the user's choice only; the loading methods choose the unit from code and so set this
// caption themselves.
void TfrmFitoColtura::cbUMSelect() {
  const QString um = cbUM->currentIndex() >= 0 ? cbUM->currentText() : QString();
  lbCosto->setText(um.isEmpty() ? "Costo € UM" : "Costo € al " + um);
}

void TfrmFitoColtura::calcolaCostoIva() {
  eCostoIva->setText(CostoConIva(eCosto->text(), cbIva->currentIndex() >= 0 ? cbIva->currentText() : QString()));
}

// While the ministry's list is shown, the label opened is that of its current row, which may
// differ from the product on the card; otherwise it is the card's own.
void TfrmFitoColtura::imgPDFDblClick() {
  if (gbFitoMinistero->isVisible() && SQLFitoMinistero.Active() && !SQLFitoMinistero.IsEmpty())
    openEtichettaMinisteriale(textOf(SQLFitoMinistero.FieldByName("ETICHETTA").value()));
  else
    openEtichettaMinisteriale(etichetta_);
}

bool TfrmFitoColtura::abilitatoModNet() const {
  return AbilitatoModNet(AccountUtente);
}

// Puts the card's values into the first row of q, or into a new one if q is empty, without
// posting: the caller must call post. The account's rule also gets its crop type; the common rule
// gets a note of who updated it instead.
bool TfrmFitoColtura::salvaRegola(DbQuery& q, bool account, int nreg, int tipoColtura, const QVariant& comune) {
  if (q.IsEmpty())
    q.Insert();
  else
    q.Edit();
  auto set = [&q](const char* f, const QVariant& v) { q.FieldByName(f).setValue(v); };
  if (account) set("TIPO_COLTURA", tipoColtura);
  set("TIPO_COLTURA_ID_COMUNE", comune);
  // An unchosen unit keeps the stored one.
  if (cbUM->currentIndex() >= 0) set("UM_FITO", cbUM->currentText());
  set("FITO_NREG", nreg);
  set("INTERVALLO_SICUREZZA", TextOrNull(eCarenza->text().trimmed()));
  set("TEMPO_DI_RIENTRO", typed(eRientro));
  set("TEMPO_DI_COPERTURA", typed(eCopertura));
  set("NOTE_LIMITI_USO", TextOrNull(eNoteLimiti->text().trimmed()));
  set("FASCE_DI_RISPETTO", TextOrNull(eFasce->text().trimmed()));
  set("DOSE_HA_MIN", typed(eDoseMin));
  set("DOSE_HA_MAX", typed(eDoseMax));
  set("DOSE_HL_MAX", typed(eDoseHL));
  set("N_MAX_INTERVENTI_ANNO", typed(eNMax));
  set("QTA_MAX_ANNO_HA", typed(eDoseMax));
  set("MAX_CONSECUTIVI", typed(eMaxConsec));
  // A phase left unchosen keeps the stored limit.
  if (!nameOf(cbFinoAFase).isEmpty()) set("FINO_A_FASE", nameOf(cbFinoAFase));
  if (!nameOf(cbDopoFase).isEmpty()) set("DOPO_FASE", nameOf(cbDopoFase));
  if (!nameOf(cbFaseDivieto).isEmpty()) set("FASE_DIVIETO", nameOf(cbFaseDivieto));
  // An unchosen main adversity keeps the stored one, whereas an unchosen collateral one is stored
  // as null.
  if (cbAvversita->currentIndex() >= 0) set("AVVERSITA", TextOrNull(cbAvversita->currentText().trimmed()));
  set("AVVERSITA_COLLATERALI",
      TextOrNull(cbAvversitaColl->currentIndex() >= 0 ? cbAvversitaColl->currentText().trimmed() : QString()));
  // Starts from the text already in the row, so earlier entries are passed on with the new user
  // and day.
  if (!account)
    set("CHI_AGGIORNA", ChiAggiornaAppend(textOf(q.FieldByName("CHI_AGGIORNA").value()), AccountUtente,
                                          QDate::currentDate()));
  return true;
}

// Runs all checks before the first write, then stores the product, the account's rule and the
// common rule, each with its own commit. It gives false whenever something is refused or fails;
// the mark of unsaved changes then stays, and closing still asks.
bool TfrmFitoColtura::btInsModClick() {
  // Comes first because the typed() calls further down rely on the edits having been accepted
  // here.
  if (RejectInvalidEdits(this)) return false;
  // The days before harvest are kept as a text of days.
  const QString carenza = eCarenza->text().trimmed();
  // "21" passes, while "7,5", "-3" or "21 gg" are refused. An empty interval is left to the check
  // for missing values.
  if (!carenza.isEmpty() && !std::all_of(carenza.begin(), carenza.end(), [](QChar c) { return c.isDigit(); })) {
    ShowInvalidValues("- " + plat::ControlCaption(eCarenza) + ": solo giorni, in cifre\r\n");
    return false;
  }
  FitoColturaValues v;
  v.nReg = eNReg->text();
  v.descrizione = eDescrizione->text();
  v.avversita = cbAvversita->currentIndex() >= 0 ? cbAvversita->currentText() : QString();
  v.rientro = eRientro->text();
  v.copertura = eCopertura->text();
  v.sicurezza = eCarenza->text();
  v.tipoColtura = cbTipoColtura->currentIndex() >= 0 ? cbTipoColtura->currentText() : QString();
  v.doseHaMax = eDoseMax->text();
  v.ricarico = eRicarico->text();
  v.iva = cbIva->currentIndex() >= 0 ? cbIva->currentText() : QString();
  v.um = cbUM->currentIndex() >= 0 ? cbUM->currentText() : QString();
  const QString missing = FitoColturaMissing(v);
  if (!missing.isEmpty()) {
    ShowMissingInfo(missing);
    return false;
  }
  // Worked out again, since loading or copying may have set cost or rate from code, without the
  // signals that refresh it.
  calcolaCostoIva();
  // The cost with VAT is the cost's: a cost whose VAT its column cannot hold is the cost refused.
  const plat::TypedText conIva =
      plat::ReadTypedText(eCostoIva->text(), QMetaType::Double,
                          MDBData->FDConnection.columnSpecs("FITOFARMACI").value("COSTO_CON_IVA"), true);
  if (!conIva.refusal.isEmpty()) {
    ShowInvalidValues("- " + plat::ControlCaption(eCosto) + ": con l'IVA diventa " + eCostoIva->text() + ", " +
                      conIva.refusal + "\r\n");
    return false;
  }
  const int nreg = int(stof(eNReg->text()));
  const int tc = tipoColturaScelto();
  int productId = 0;
  // The product: one row per registration number of the account.
  const bool productSaved = Guard([&] {
    // The product as the card read it; another registration number is read now.
    if (!prodotto_.Active() || prodottoNreg_ != nreg) apriProdotto(nreg);
    DbQuery& p = prodotto_;
    auto set = [&p](const char* f, const QVariant& val) { p.FieldByName(f).setValue(val); };
    const QVariant fornitore = cblFornitore->currentIndex() >= 0 ? cblFornitore->keyValue() : QVariant();
    const QVariant iva = number(cbIva->currentText());
    // For a product already stored only the supplier, cost, VAT and unit are written here, plus
    // the fields common to both branches below; its description, dates and other registry data
    // stay as they are. An unchosen supplier or unit keeps the stored one.
    if (!p.IsEmpty()) {
      p.Edit();
      if (!fornitore.isNull()) set("FORNITORE", fornitore);
      set("COSTO", typed(eCosto));
      set("ALIVA", iva);
      if (cbUM->currentIndex() >= 0) set("UM_FITO", cbUM->currentText());
    } else {
      // A new product takes the registry data from the card and from the members filled by
      // caricaProdotto, with the registration number as its code too.
      p.Insert();
      set("CODICE", QString::number(nreg));
      set("DESCRIZIONE", TextOrNull(eDescrizione->text().trimmed()));
      set("FORNITORE", fornitore);
      set("COSTO", typed(eCosto));
      set("ALIVA", iva);
      set("PRODUTTORE", TextOrNull(eProduttore->text().trimmed()));
      set("NUMERO_REGISTRAZIONE", nreg);
      set("BIO_CONSENTITO", bio ? "TRUE" : "FALSE");
      set("SQNPI_CONSENTITO", sqnpi ? "TRUE" : "FALSE");
      set("UM_FITO", TextOrNull(v.um));
      set("PRINCIPIO_ATTIVO", TextOrNull(ePrincipioAttivo->text().trimmed()));
      set("STATO_AMMINISTRATIVO", TextOrNull(eStato->text().trimmed()));
      set("DATA_REVOCA", dateOf(eDataRevoca->text()));
      set("SCADENZA_AUTORIZZAZIONE", dateOf(eScadAut->text()));
      set("DATA_SMALTIMENTO_SCORTE", dateOf(eSmaltimento->text()));
      set("ATTIVITA", TextOrNull(eAttivita->text().trimmed()));
      set("GR_PER_100G_DI_PRODOTTO", TextOrNull(eGr100->text().trimmed()));
      set("GRAMMI_RAME_PER_100G_PRODOTTO", number(eRame->text()));
      set("ETICHETTA", etichetta_.isEmpty() ? QVariant() : QVariant(etichetta_.toInt()));
      set("APPROVATO_DA_CONSORZIO", TextOrNull(approvato_));
      set("NON_APPROVATO_DA_CONSORZIO", TextOrNull(nonApprovato_));
      set("AVVERSITA", TextOrNull(avversitaProd_));
      set("AVVERSITA_COLLATERALI", TextOrNull(avversitaCollProd_));
    }
    set("PERC_RICARICO", typed(eRicarico));
    set("GIACENZA_INIZIALE", eGiacenza->text().trimmed().isEmpty() ? QVariant(0) : typed(eGiacenza));
    set("COSTO_CON_IVA", number(eCostoIva->text()));
    set("INDICAZIONI_DI_PERICOLO_H", TextOrNull(eIndPericoloH->text().trimmed()));
    set("FASCE_DI_RISPETTO", TextOrNull(eFasce->text().trimmed()));
    set("M_DA_CORPI_IDRICI", typed(eMetri));
    // Committed before the rules are touched, so the product stays stored even if a rule fails
    // later.
    post(p, MDBData->FDTransaction);
    // Read after the post, when the row has been written; the offer of new prices below needs it.
    productId = p.FieldByName("ID").asInteger();
  });
  if (!productSaved) return false;

  const QVariant comune = colturaComune(tc);
  bool rulesSaved = true;
  // Another user's change to a rule is told in the owner's words.
  QString refused = "Operazione NON Completata.";
  // A try of its own instead of Guard, so that a row changed by someone else can be reported in
  // different words from other database errors.
  try {
    // A crop type without a common crop type is matched by itself; the rule
    // the card read stands unless the product or the crop type changed.
    if (!regola_.Active() || regolaChiave_ != QVariantList{nreg, comune.toInt(), tc})
      apriRegola(nreg, comune.toInt(), tc);
    salvaRegola(regola_, true, nreg, tc, comune);
    post(regola_, MDBData->FDTransaction);
    // The common rule is written only when the crop has a common type and this user may change it.
    // It goes through the other connection with its own commit, after the account's rule, which
    // stays stored if this part fails.
    if (!comune.isNull() && abilitatoModNet()) {
      DbQuery c(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
      c.setSQL(FitoRegolaComuneSQL());
      fitofarmacirows::OwnCommonRules(c);
      c.ParamByName("NREG").setAsInteger(nreg);
      c.ParamByName("COMUNE").setAsInteger(comune.toInt());
      c.Open();
      salvaRegola(c, false, nreg, tc, comune);
      post(c, MDBData->FDTransactionCOMUNI);
    }
  } catch (const plat::RowChanged& e) {
    // Stands before the general handler, so that this error's own text replaces the default
    // message.
    rulesSaved = false;
    refused = e.text();
  } catch (const plat::DbError&) {
    rulesSaved = false;
  }
  if (!rulesSaved) {
    plat::ShowMessage(refused);
    return false;
  }
  const QString done = inserimento() ? "INSERITO FITO" : "MODIFICATO FITO";
  plat::ShowMessage(done + ".");
  // Writing over the label also drops the mark of unsaved changes.
  lbInsMod->setText(done);
  // A new price of a product in use re-prices its treatments, now that it is stored.
  if (!inserimento() && CostoCambiato(costoCaricato_, eCosto->text()))
    OffriRicosto(ProductKind::Fito, productId, stof(eCosto->text()), eRicarico->text());
  // The cost just stored becomes the new base, so saving again at the same price does not repeat
  // the offer.
  costoCaricato_ = eCosto->text();
  return true;
}

// Allows closing unless the label still carries the text set by segnaModificato; in that case only
// a yes lets the changes go.
bool TfrmFitoColtura::CancelQuery() {
  if (lbInsMod->text() != "Modificato Fito") return true;
  return plat::MessageDlg("Le modifiche al Fitofarmaco\r\nNON SONO STATE SALVATE\r\nVuoi uscire comunque?",
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}
