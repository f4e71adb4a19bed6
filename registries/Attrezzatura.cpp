/*
 * Edits one machine: its data, dates, pictures, documents and costs. The constructor ties the
 * widgets to the SQLAttrezzature query, which must already stand on a row or in insert when
 * FormShow fills in defaults, reserves the id and decides what is visible. Picking a date puts the
 * row in editing, writes its field and, for a deadline, updates the alert and reads the documents
 * again. The dates_ and labels_ tables drive this, linking each picker to its column, label and
 * alert type. On closing, MissingInfo supplies the checks; BeforeAccept stores the row when no
 * grid opened the window.
 */
#include "Attrezzatura.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "AlertTypes.h"
#include "AccountSql.h"
#include "Alerts.h"
#include "AttrezzaturaRules.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentiSel.h"
#include "Messages.h"
#include "PrintDocGest.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "TipoLavo.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_Attrezzatura.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// The editor works on the query held by MDBData, not on a copy, so its changes are seen by
// whatever else uses that query. q_ refers to the base class's record, which is ready because the
// base is built first.
TfrmAttrezzatura::TfrmAttrezzatura(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLAttrezzature")),
      SQLAziProprietaria(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmAttrezzatura),
      q_(*record()),
      aziende_(&MDBData->FDConnection, &MDBData->FDTransaction),
      fornitori_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->layout_buttons});
  setObjectName("frmAttrezzatura");
  // The record's lists keep their widths whatever entry they show.
  plat::SteadyCombos({ui->cbTipoAttrezzatura, ui->dbAziendaNome, ui->cbTipoPossesso, ui->cbAziProprietaria,
                      ui->DBLookupComboBox2, ui->cbTipoLavo},
                     12);
  setWindowState(FormSize);
  // "Annulla" on an unchanged row still runs the checks.
  setCloseRules({.checkUnchanged = true});

  // These members are shortcuts to the widgets made by setupUi and can be set only after it. They
  // own nothing: the form's widget tree does.
  eDescrizione = ui->eDescrizione, eTarga = ui->eTarga, eggProxRevisione = ui->eggProxRevisione;
  eCapacita = ui->eCapacita, eVolume = ui->eVolume, eId = ui->eId, eCodice = ui->eCodice;
  dbAziendaNome = ui->dbAziendaNome, cbAziProprietaria = ui->cbAziProprietaria;
  DBLookupComboBox2 = ui->DBLookupComboBox2, dbAziendaNome2 = ui->dbAziendaNome2;
  cbTipoAttrezzatura = ui->cbTipoAttrezzatura, cbTipoPossesso = ui->cbTipoPossesso, cbTipoLavo = ui->cbTipoLavo;
  cbTipoPossesso2 = ui->cbTipoPossesso2, tsTrattrice = ui->tsTrattrice, tsDocMan = ui->tsDocMan;
  dtpDataAcq = ui->dtpDataAcq, dtpDataImma = ui->dtpDataImma, dtpDataVendita = ui->dtpDataVendita;
  dtpDataURev = ui->dtpDataURev, dtpDataUM = ui->dtpDataUM, dtpDataPrRev = ui->dtpDataPrRev;
  dtpDataScadG = ui->dtpDataScadG, dtpScadAss = ui->dtpScadAss, dtpScadBollo = ui->dtpScadBollo;
  gbAtomizza = ui->gbAtomizza, gbCaricaConsulta = ui->gbCaricaConsulta, gbPassaAtr = ui->gbPassaAtr;
  gbImg = ui->gbImg, lbDocMan = ui->lbDocMan, lbPrezzoAcq = ui->lbPrezzoAcq, lbPrezzoVen = ui->lbPrezzoVen;
  // The price captions follow the company's VAT: each keeps the width of its
  // longest, so that choosing a company moves no field.
  for (QLabel* l : {lbPrezzoAcq, lbPrezzoVen}) {
    // The label itself is used for measuring: it takes the captions of three VAT values, each at
    // opening and after a choice, six in all. Its own text is put back before the widest becomes
    // the minimum width.
    const QString was = l->text();
    int widest = 0;
    for (const QString& vat : {QString("FALSE"), QString("TRUE"), QString()})
      for (bool atShow : {true, false}) {
        const IvaCaptions c = PrezzoCaptions(vat, atShow);
        l->setText(l == lbPrezzoAcq ? c.costo : c.vendita);
        widest = std::max(widest, l->sizeHint().width());
      }
    l->setText(was);
    l->setMinimumWidth(widest);
  }
  imgRec = ui->imgRec, imgRec2 = ui->imgRec2, Label57 = ui->Label57, Label9 = ui->Label9, Label15 = ui->Label15;
  Label16 = ui->Label16, Label32 = ui->Label32, lbGaranzia = ui->lbGaranzia, lbRevisione = ui->lbRevisione;
  lbScadAss = ui->lbScadAss, lbScadBollo = ui->lbScadBollo, rb1 = ui->rb1, rb2 = ui->rb2;
  btCaricaImg = ui->btCaricaImg, Button3 = ui->Button3, Button11 = ui->Button11, Button2 = ui->Button2;
  Button1 = ui->Button1;

  BindEdits(q_, {{eDescrizione, "DESCRIZIONE"}, {ui->DBEdit1, "MARCA"}, {ui->DBEdit2, "MODELLO"},
                 {eTarga, "TARGA"}, {ui->DBEdit4, "MATRICOLA"}, {ui->DBEdit10, "NOTE"},
                 {ui->DBEdit5, "PREZZO_ACQUISTO"}, {ui->DBEdit6, "PREZZO_VENDITA"},
                 {eggProxRevisione, "PERIODICITA_REV"}, {ui->eNAttRev, "N_ATTESTATO_REV"},
                 {ui->eCertRev, "CERTIFICATORE_REV"}, {ui->eImpoAssicurazione, "IMPORTO_ASS"},
                 {ui->eImpoBollo, "IMPORTO_BOLLO"}, {ui->DBEdit3, "ORE_KM_ACQ"}, {ui->DBEdit12, "ORE_KM_ORA"},
                 {ui->DBEdit14, "ORE_KM_ULTIMA_MAN"}, {ui->DBEdit13, "INTERVALLO_MAN"}, {eCapacita, "CAPACITA_LT"},
                 {eVolume, "VOLUME_ACQUA_LT_HA"}, {ui->DBEdit7, "PERC_CORREZIONE_FITO"},
                 {ui->DBEdit15, "MINUTI_PREPARAZIONE"}, {ui->eVelocita, "VELOCITA"}, {ui->DBEdit8, "USER_40"},
                 {ui->DBEdit9, "PWD_40"}, {ui->eDataAcq, "DATA_ACQUISTO"}, {ui->eDataImma, "DATA_IMMATRICOLAZIONE"},
                 {ui->eDataVendita, "DATA_VENDITA"}, {ui->eDataURev, "DATA_ULTIMA_REV"},
                 {ui->eDataPrRev, "DATA_PROSSIMA_REV"}, {ui->eDataUM, "DATA_ULTIMA_MAN"},
                 {ui->eScadBollo, "DATA_SCAD_BOLLO"}, {ui->eScadAss, "DATA_SCAD_ASS"},
                 {ui->eDataScadG, "DATA_SCADENZA_GARANZIA"}, {ui->eTipoAttrezzatura, "TIPO_ATTREZZATURA"},
                 {ui->eTipoPossesso, "TIPO_POSSESSO"}, {ui->eTipoLavo, "TIPO_LAVORAZIONE"},
                 {ui->eTrattrice, "SOGG_A_TRATTRICE"}, {eId, "ID"}, {eCodice, "CODICE"}, {ui->eAccount, "ACCOUNT"},
                 {ui->eFormatoFile, "FORMATO_FILE"}, {ui->eFormatoFile2, "FORMATO_FILE2"}});
  // Hidden but still bound: the user works with pickers, lists and a switch, while code can read a
  // field's text through these edits, as eggProxRevisioneExit does with eDataURev.
  for (QWidget* w : QList<QWidget*>{ui->eDataAcq, ui->eDataImma, ui->eDataVendita, ui->eDataURev, ui->eDataPrRev,
                                    ui->eDataUM, ui->eScadBollo, ui->eScadAss, ui->eDataScadG, ui->eTipoAttrezzatura,
                                    ui->eTipoPossesso, ui->eTipoLavo, ui->eTrattrice, eId, eCodice, ui->eAccount,
                                    ui->eFormatoFile, ui->eFormatoFile2})
    w->setVisible(false);
  // Whatever is typed stays in the edit: the save refuses what is no number.
  for (plat::DbEdit* e : {ui->DBEdit5, ui->DBEdit6, ui->eImpoAssicurazione, ui->eImpoBollo, eCapacita, eVolume,
                          ui->DBEdit7, ui->eVelocita})
    InstallDecimalComma(e);
  // The note stands alone in its box: the box's title is its caption.
  q_.setFieldCaption("NOTE", ui->gbNote->title());
  // The speed's caption is two lines, one label each: a refusal reads both.
  q_.setFieldCaption("VELOCITA", ui->label_14->text() + " " + ui->label_15->text());
  ForceUpperCase(eDescrizione);
  ForceUpperCase(eTarga);

  // Companies and suppliers of the account.
  aziende_.setSQL(regdata::AziendeProprieSQL(true));
  SQLAziProprietaria.setSQL(regdata::AziendeSQL());
  fornitori_.setSQL(regdata::FornitoriSQL());
  // Each list has its own Guard, so a failure in reading the companies does not keep the suppliers
  // from being read. SQLAziProprietaria is left for FormShow to open.
  for (DbQuery* l : {&aziende_, &fornitori_})
    Guard([&] { accsql::Reopen(*l); });
  for (plat::DbLookupCombo* cb : {dbAziendaNome, dbAziendaNome2}) {
    cb->setListSource(&aziende_);
    cb->setListField("NOME_BREVE");
  }
  // Of the two combos sharing the company list only this one is bound to the record.
  // dbAziendaNome2 stays unbound because it picks the target for Button11Click and must not alter
  // the machine's company.
  dbAziendaNome->setDataSource(&q_);
  dbAziendaNome->setDataField("AZIENDA");
  cbAziProprietaria->setListSource(&SQLAziProprietaria);
  cbAziProprietaria->setListField("NOME_BREVE");
  cbAziProprietaria->setDataSource(&q_);
  cbAziProprietaria->setDataField("CONCESSO_IN_USO_A");
  DBLookupComboBox2->setListSource(&fornitori_);
  DBLookupComboBox2->setListField("DENOMINAZIONE");
  DBLookupComboBox2->setDataSource(&q_);
  DBLookupComboBox2->setDataField("FORNITORE");

  cbTipoAttrezzatura->addItems(TipiAttrezzatura().mid(1));
  cbTipoPossesso->addItems(TipiPossesso());
  cbTipoPossesso2->addItems(TipiCessione());
  cbTipoLavo->addItems({"", "MANUALE", "MECCANICA", "GENERICA"});
  // Adding items to an empty combo selects the first of them; this undoes it, so no kind looks
  // chosen before FormShow reads the record.
  for (QComboBox* cb : {cbTipoAttrezzatura, cbTipoPossesso, cbTipoPossesso2, cbTipoLavo}) cb->setCurrentIndex(-1);

  // Documents and costs of the machine.
  DbQuery& docs = MDBData->Q("SQLSelDoc");
  // The cast needs the group box to have a QGridLayout in the form. The navigator and the two
  // grids take rows 1 to 3 and leave row 0 to the form.
  auto* box = qobject_cast<QGridLayout*>(gbCaricaConsulta->layout());
  DBNavDoc = new plat::DbNavigator(gbCaricaConsulta);
  DBNavDoc->setObjectName("DBNavDoc");
  dbgSelDoc = new plat::DbGrid(gbCaricaConsulta);
  dbgSelDoc->setObjectName("dbgSelDoc");
  dbgManu = new plat::DbGrid(gbCaricaConsulta);
  dbgManu->setObjectName("dbgManu");
  box->addWidget(DBNavDoc, 1, 0, 1, 2);
  box->addWidget(dbgSelDoc, 2, 0, 1, 2);
  box->addWidget(dbgManu, 3, 0, 1, 2);
  // The two grids take turns in the same box: attivaDocumenti and attivaManutenzioni show one and
  // hide the other.
  dbgManu->setVisible(false);
  dbgSelDoc->setDataSource(&docs);
  dbgSelDoc->setColumns({"TIPO_DOCUMENTO", "DATA_SCADENZA", "IMPORTO", "NOTE", "FORMATO_FILE"},
                        {"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"});
  SetColorGrid(dbgSelDoc, "DATA_SCADENZA", "DEADLINE", "DOCUMENTI");
  DBNavDoc->setDataSource(&docs);
  DBNavDoc->setVisibleButtons({plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit});
  // Deletion is done here, together with the document's alert, and false stops the navigator from
  // deleting the row itself. Insert and edit return true and are left to the navigator; the
  // clicked handler then opens the window.
  DBNavDoc->setBeforeAction([&docs](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbDelete) {
      eliminaDocumentoeAlert(docs);
      return false;
    }
    return true;
  });
  connect(DBNavDoc, &plat::DbNavigator::clicked, this, [this](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbInsert && b != plat::DbNavigator::nbEdit) return;
    const QPoint at = gbCaricaConsulta->mapToGlobal(QPoint(0, 0));
    OpenDocumentiSel(this, at.x(), at.y(), "ATTREZZATURE", text("DESCRIZIONE") + " " + text("TARGA"),
                     text("AZIENDA").toInt(), text("ID").toInt());
    // Runs once OpenDocumentiSel has returned, to carry the document's due date into the machine's
    // fields and pickers.
    documentReturned();
  });
  // The capture refers to the query itself, which belongs to MDBData, and not to this
  // constructor's local name, so it stays good after the constructor ends. The row number serves
  // as a range check; the document shown is the query's current one.
  auto openDoc = [&docs](int row) {
    if (row < 0 || row >= docs.RecordCount()) return;
    RecordEditor::Guard([&] { ShowDoc(docs, nullptr, docs.FieldByName("FORMATO_FILE").asString()); });
  };
  connect(dbgSelDoc, &QAbstractItemView::doubleClicked, this, [openDoc](const QModelIndex& i) { openDoc(i.row()); });
  connect(dbgSelDoc, &QAbstractItemView::clicked, this, [openDoc](const QModelIndex& i) {
    // Column 4 is the fifth in the list given to setColumns, "Doc". A single click opens the
    // document there and nowhere else, so moving that column means changing this number.
    if (i.column() == 4) openDoc(i.row());
  });
  DbQuery& manu = MDBData->Q("SQLManu");
  dbgManu->setDataSource(&manu);
  dbgManu->setColumns({"NOME_BREVE", "DATA_DOC", "NUMERO_DOC", "TOT_MANUTENZIONI"},
                      {"Fornitore", "Data Doc.", "N.Doc", "Importo"});
  connect(dbgManu, &QAbstractItemView::doubleClicked, this, [&manu](const QModelIndex& i) {
    if (i.row() < 0 || i.row() >= manu.RecordCount()) return;
    RecordEditor::Guard([&] {
      // The number is taken from the row that was clicked, by index, without relying on which
      // record is current.
      const QString ndi = plat::FieldEditText(manu.valueAt(i.row(), manu.fieldIndex("NUMERO_DOC_INTERNO")));
      // A cost without an internal document number has nothing to open, so the double click does
      // nothing.
      if (!ndi.trimmed().isEmpty()) PrintDocGest(ndi, QString(), QString(), "TRUE", "FALSE");
    });
  });

  // The one place where a picker is matched with its field. column() searches it to write or clear
  // a date, documentReturned to find the picker of a column, so a new date must be added here.
  dates_ = {{dtpDataAcq, "DATA_ACQUISTO"},       {dtpDataImma, "DATA_IMMATRICOLAZIONE"},
            {dtpDataVendita, "DATA_VENDITA"},    {dtpDataURev, "DATA_ULTIMA_REV"},
            {dtpDataUM, "DATA_ULTIMA_MAN"},      {dtpDataPrRev, "DATA_PROSSIMA_REV"},
            {dtpDataScadG, "DATA_SCADENZA_GARANZIA"}, {dtpScadAss, "DATA_SCAD_ASS"},
            {dtpScadBollo, "DATA_SCAD_BOLLO"}};
  for (auto& [picker, col] : dates_) {
    // Each lambda keeps its own copy of the pointer, so every picker's signals act on that picker
    // after the loop has moved on.
    plat::DatePicker* p = picker;
    connect(p, &plat::DatePicker::clicked, this, [p] { DTPFormatData(p); });
    connect(p, &plat::DatePicker::closeUp, this, [this, p] { dateCloseUp(p); });
  }
  // The third value is the alert type. 0 marks a plain date without an alert; the warranty,
  // inspection, insurance and road tax dates carry one.
  labels_ = {{Label57, dtpDataAcq, 0},         {Label9, dtpDataImma, 0},
             {Label15, dtpDataVendita, 0},     {Label16, dtpDataURev, 0},
             {Label32, dtpDataUM, 0},          {lbGaranzia, dtpDataScadG, alerttypes::kGaranzia},
             {lbRevisione, dtpDataPrRev, alerttypes::kRevisione}, {lbScadAss, dtpScadAss, alerttypes::kAssicurazione},
             {lbScadBollo, dtpScadBollo, alerttypes::kBollo}};
  // QLabel has no double click signal, so eventFilter catches the event for these labels and
  // clears their date.
  for (auto& [l, p, t] : labels_) l->installEventFilter(this);

  // The documents box, built here, comes in its place before the pictures.
  QList<QWidget*> nav;
  for (auto b : {plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit})
    if (QWidget* w = DBNavDoc->button(b)) nav << w;
  SetTabChain(QList<QWidget*>{cbTipoAttrezzatura, eDescrizione, dbAziendaNome, cbTipoPossesso, cbAziProprietaria,
                              ui->DBEdit1, ui->DBEdit2, eTarga, ui->DBEdit4, DBLookupComboBox2, cbTipoLavo, tsTrattrice,
                              ui->eVelocita, ui->DBEdit8, ui->DBEdit9, dtpDataAcq, ui->DBEdit5, dtpDataImma,
                              dtpDataScadG, dtpDataVendita, ui->DBEdit6, dtpDataURev, eggProxRevisione, dtpDataPrRev,
                              ui->eNAttRev, ui->eCertRev, dtpScadAss, ui->eImpoAssicurazione, dtpScadBollo,
                              ui->eImpoBollo, ui->DBEdit3, ui->DBEdit12, ui->DBEdit14, ui->DBEdit13, dtpDataUM,
                              eCapacita, eVolume, ui->DBEdit7, ui->DBEdit15, ui->DBEdit10, tsDocMan} +
              nav +
              QList<QWidget*>{dbgSelDoc, dbgManu, rb1, rb2, btCaricaImg, Button3, dbAziendaNome2, cbTipoPossesso2,
                              Button11, Button2, Button1});

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from a choice made by the user and not from setCurrentIndex, so
  // filling the combos in FormShow does not put the row in editing.
  connect(cbTipoAttrezzatura, &QComboBox::activated, this, &TfrmAttrezzatura::cbTipoAttrezzaturaSelect);
  connect(cbTipoPossesso, &QComboBox::activated, this, &TfrmAttrezzatura::cbTipoPossessoSelect);
  connect(cbTipoLavo, &QComboBox::activated, this, &TfrmAttrezzatura::cbTipoLavoSelect);
  connect(tsTrattrice, &plat::ToggleSwitch::clicked, this, &TfrmAttrezzatura::tsTrattriceClick);
  connect(tsDocMan, &plat::ToggleSwitch::clicked, this, &TfrmAttrezzatura::tsDocManClick);
  connect(dbAziendaNome, &QComboBox::activated, this, &TfrmAttrezzatura::dbCodAziendaCloseUp);
  connect(eggProxRevisione, &QLineEdit::editingFinished, this, &TfrmAttrezzatura::eggProxRevisioneExit);
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmAttrezzatura::btCaricaImgClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmAttrezzatura::Button3Click);
  connect(Button11, &QPushButton::clicked, this, &TfrmAttrezzatura::Button11Click);
}

TfrmAttrezzatura::~TfrmAttrezzatura() = default;

// The insert state is tested as well because a first row being inserted may not count yet, leaving
// the query empty while there is a record to edit.
bool TfrmAttrezzatura::hasRow() const { return q_.Active() && (!q_.IsEmpty() || q_.state() == DbQuery::dsInsert); }

// Without a row the result is an empty text, which toInt() turns into 0; callers need no test of
// their own before reading a field.
QString TfrmAttrezzatura::text(const char* field) const { return hasRow() ? FieldText(q_, field) : QString(); }

// ---------------------------------------------------------------- show

void TfrmAttrezzatura::FormShow() {
  Guard([&] {
    accsql::Reopen(SQLAziProprietaria);
  });
  // The owners' list, read now, may ask for more than the window opened with.
  plat::FitToFilledRows(this);
  const bool inserting = q_.state() == DbQuery::dsInsert;
  if (inserting) {
    Guard([&] {
      CustomCommitTransaction(MDBData->FDTransaction);
      // Defaults go only into blank fields, so values already placed in the new row before the
      // window opened are kept.
      if (FieldBlank(q_, "FORMATO_FILE")) q_.FieldByName("FORMATO_FILE").setValue(".jpeg");
      if (FieldBlank(q_, "FORMATO_FILE2")) q_.FieldByName("FORMATO_FILE2").setValue(".jpeg");
      if (FieldBlank(q_, "SOGG_A_TRATTRICE")) q_.FieldByName("SOGG_A_TRATTRICE").setValue("FALSE");
      // The id is reserved now: two users never share one, nor its pictures and alerts.
      if (FieldBlank(q_, "ID") || q_.FieldByName("ID").asInteger() <= 0) {
        // An id of 0 or below counts as not assigned; a positive one is kept and takes no new
        // number from the generator.
        q_.FieldByName("ID").setValue(regdata::NuovoId("GEN_ATTREZZATURE_ID"));
      }
    });
    // Documents, costs and the copy to another company are for a machine already stored, so a new
    // one does not show them.
    for (QWidget* w : QList<QWidget*>{gbCaricaConsulta, gbPassaAtr, lbDocMan, tsDocMan}) w->setVisible(false);
  } else if (hasRow()) {
    gbCaricaConsulta->setVisible(true);
    gbPassaAtr->setVisible(true);
    const int az = text("AZIENDA").toInt(), id = text("ID").toInt();
    // The field keeps the format with its dot, as ".jpeg", while the loader is given it without:
    // "jpeg".
    loadImgDB(imgRec, AccountUtente, "ATTREZZATURE", az, id, QString(text("FORMATO_FILE")).remove('.'), "IMG1");
    loadImgDB(imgRec2, AccountUtente, "ATTREZZATURE", az, id, QString(text("FORMATO_FILE2")).remove('.'), "IMG2");
    // Stays false if the reading fails, and the switch between documents and costs is then hidden,
    // as it is for a machine without costs.
    bool costs = false;
    Guard([&] { costs = attivaManutenzioni(); });
    lbDocMan->setVisible(costs);
    tsDocMan->setVisible(costs);
  }
  if (text("AZIENDA").toInt() > 0) setCaptions(dbAziendaNome->listValue("RECUPERO_IVA_ACQ").toString(), true);
  VisualizzaComponenti();
  // Comes after attivaManutenzioni, which may have brought the cost grid forward, so the window
  // opens on the documents even when there are costs.
  attivaDocumenti();
  eDescrizione->setFocus();
  const QString id = text("ID");
  // The pictures are filed under the id, so their box waits for a real one. A minus sign marks an
  // id not assigned yet; btCaricaImgClick applies the same test.
  gbImg->setVisible(!id.isEmpty() && !id.contains('-'));
  DBEdit_TO_ALL(this);
  // Exact choices: one kind's name may be part of another's.
  for (auto [cb, field] : {std::pair{cbTipoAttrezzatura, "TIPO_ATTREZZATURA"},
                           std::pair{cbTipoPossesso, "TIPO_POSSESSO"}, std::pair{cbTipoLavo, "TIPO_LAVORAZIONE"}}) {
    const QSignalBlocker block(cb);
    // A value that is not in the list gives -1 and leaves the combo empty, so no wrong kind is
    // shown in its place.
    cb->setCurrentIndex(cb->findText(text(field)));
  }
}

void TfrmAttrezzatura::setCaptions(const QString& recuperoIva, bool atShow) {
  const IvaCaptions c = PrezzoCaptions(recuperoIva, atShow);
  lbPrezzoAcq->setText(c.costo);
  lbPrezzoVen->setText(c.vendita);
}

void TfrmAttrezzatura::VisualizzaComponenti() { gbAtomizza->setVisible(SprayerBoxShown(text("TIPO_ATTREZZATURA"))); }

void TfrmAttrezzatura::attivaDocumenti() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    docs.Close();
    docs.ParamByName("FROM_TABLE").setAsString("ATTREZZATURE");
    // A record without an id asks for documents of id 0.
    docs.ParamByName("FROM_ID").setAsInteger(text("ID").toInt());
    accsql::Reopen(docs);
  });
  // Set after the Guard block, so the documents side is shown even when reading fails.
  dbgSelDoc->setVisible(true);
  DBNavDoc->setVisible(true);
  dbgManu->setVisible(false);
}

bool TfrmAttrezzatura::attivaManutenzioni() {
  // The result decides what is visible: with at least one cost the cost grid replaces the
  // documents and their navigator, with none the documents stay.
  const bool any = OpenManutenzioni(MDBData->Q("SQLManu"), text("ID").toInt());
  dbgSelDoc->setVisible(!any);
  DBNavDoc->setVisible(!any);
  dbgManu->setVisible(any);
  return any;
}

// ---------------------------------------------------------------- editing

void TfrmAttrezzatura::cbTipoAttrezzaturaSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  const QString kind = cbTipoAttrezzatura->itemText(index);
  Guard([&] {
    // The code is worked out only while inserting, from the first three letters of the kind:
    // "TRATTRICE" gives the prefix "TRA". A machine already stored keeps its code when its kind
    // changes.
    if (q_.state() == DbQuery::dsInsert) q_.FieldByName("CODICE").setValue(GetCodice("ATTREZZATURE", kind.left(3), "CODICE"));
    q_.FieldByName("TIPO_ATTREZZATURA").setValue(TextOrNull(kind));
  });
  // The sprayer box depends on the field just written, so it is refreshed after the write and not
  // before.
  VisualizzaComponenti();
}

void TfrmAttrezzatura::cbTipoPossessoSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("TIPO_POSSESSO").setValue(TextOrNull(cbTipoPossesso->itemText(index))); });
  VisualizzaComponenti();
}

void TfrmAttrezzatura::cbTipoLavoSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName("TIPO_LAVORAZIONE").setValue(TextOrNull(cbTipoLavo->itemText(index))); });
}

void TfrmAttrezzatura::tsTrattriceClick() {
  if (!StartEditing()) return;
  Guard([&] { q_.FieldByName("SOGG_A_TRATTRICE").setValue(tsTrattrice->isOn() ? "TRUE" : "FALSE"); });
}

void TfrmAttrezzatura::dbCodAziendaCloseUp() {
  // The combo is bound to AZIENDA, so nothing is written here; what changes is the wording of the
  // two price captions, which depends on the chosen company's VAT setting.
  setCaptions(dbAziendaNome->listValue("RECUPERO_IVA_ACQ").toString(), false);
}

void TfrmAttrezzatura::eggProxRevisioneExit() {
  // The bound edit, and not the picker, tells whether there is a last inspection. With either
  // value missing, the next date already recorded is left alone.
  if (ui->eDataURev->text().trimmed().isEmpty() || eggProxRevisione->text().trimmed().isEmpty()) return;
  // A period that is no whole number is the save's to refuse: no date is worked out of it.
  bool whole = false;
  const int days = eggProxRevisione->text().trimmed().toInt(&whole);
  if (!whole) return;
  const QDate next = NextInspection(dtpDataURev->date(), days);
  if (!next.isValid() || !StartEditing()) return;
  // A cleared picker has an empty format and would show nothing, so the format is restored before
  // the date is set.
  dtpDataPrRev->setFormat("dd/MM/yyyy");
  dtpDataPrRev->setDate(next);
  // If the field refuses the date the method ends here, so no alert is made for a deadline the
  // record does not hold.
  if (!Guard([&] { q_.FieldByName("DATA_PROSSIMA_REV").setValue(next); })) return;
  // The worked-out date is a deadline like a picked one.
  upsertAlert(alerttypes::kRevisione, next);
}

QString TfrmAttrezzatura::column(plat::DatePicker* p) const {
  for (const auto& [picker, col] : dates_)
    if (picker == p) return col;
  // An unknown picker gives an empty name, which dateCloseUp takes as a reason to do nothing.
  return {};
}

void TfrmAttrezzatura::dateCloseUp(plat::DatePicker* picker) {
  const QString col = column(picker);
  if (col.isEmpty() || picker->isBlank() || !StartEditing()) return;
  const QDate d = picker->date();
  if (!Guard([&] { q_.FieldByName(col).setValue(d); })) return;
  // The registration date stands in for the last inspection when none is recorded. An inspection
  // already entered is never overwritten, and the next one is not worked out here.
  if (picker == dtpDataImma && FieldBlank(q_, "DATA_ULTIMA_REV")) {
    dtpDataURev->setFormat("dd/MM/yyyy");
    dtpDataURev->setDate(d);
    Guard([&] { q_.FieldByName("DATA_ULTIMA_REV").setValue(d); });
  }
  for (const auto& [l, p, type] : labels_)
    if (p == picker && type) upsertAlert(type, d);
}

void TfrmAttrezzatura::upsertAlert(int type, const QDate& date) {
  // The alert is tied to the machine by its id. FormShow reserves one at insertion, so a deadline
  // can be recorded before the new machine is stored.
  if (!date.isValid() || text("ID").isEmpty()) return;
  Guard([&] {
    InserisciAggiornaAlert({.Descrizione = text("DESCRIZIONE") + " " + text("TARGA"),
                            .FromTable = "ATTREZZATURE",
                            .DataScadenza = date,
                            .FromId = text("ID").toInt(),
                            .IDTipoAlert = type,
                            .Azienda = dbAziendaNome->keyValue()});
    // The documents of the same type take the new date too, so that they and the alert agree; the
    // list is then read again to show it.
    updateDocumentiAlert("ATTREZZATURE", text("ID"), type, date);
  });
  attivaDocumenti();
}

void TfrmAttrezzatura::dateLabelDblClick(QLabel* label) {
  for (const auto& [l, picker, type] : labels_) {
    if (l != label) continue;
    // The deadlines first lose their alert and its document, when the user agrees.
    if (type && !eliminaDocumentoeAlertdtpDATA("ATTREZZATURE", text("ID"), type, dbgSelDoc)) return;
    // For a plain date the type is 0, so the question above is skipped and the date is cleared at
    // once.
    if (!StartEditing()) return;
    // The empty format is what makes the picker look blank; the field is cleared separately below.
    picker->setFormat(QString());
    const QString col = column(picker);
    Guard([&] { q_.FieldByName(col).clear(); });
    if (type) attivaDocumenti();
  }
}

bool TfrmAttrezzatura::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick)
    for (const auto& [l, p, t] : labels_)
      if (o == l) {
        dateLabelDblClick(l);
        // The double click is consumed here. Events of other kinds or from other widgets go on to
        // the base class.
        return true;
      }
  return RecordEditor::eventFilter(o, e);
}

void TfrmAttrezzatura::documentReturned() {
  Guard([&] {
    DbQuery& docs = MDBData->Q("SQLSelDoc");
    if (!docs.Active() || docs.IsEmpty()) return;
    const int type = docs.FieldByName("ID_TIPO_ALERT").asInteger();
    const QDate due = docs.FieldByName("DATA_SCADENZA").value().toDate();
    const MachineDeadline* d = MachineDeadlineOf(type);
    // Nothing happens for a document whose type has no date column on the machine, or that has no
    // due date.
    if (!d || !due.isValid()) return;
    ApplyDocumentDeadline(q_, type, due, docs.FieldByName("IMPORTO").value());
    // The picker is found by column name, so the names in dates_ must be spelled as in the
    // deadline table. The format is set before the date because the picker may have been blank.
    for (const auto& [p, col] : dates_)
      if (col == d->dateColumn) {
        DTPFormatData(p);
        p->setDate(due);
      }
  });
}

void TfrmAttrezzatura::tsDocManClick() {
  if (tsDocMan->isOn()) {
    gbCaricaConsulta->setTitle("MANUTENZIONI EFFETTUATE");
    Guard([&] { attivaManutenzioni(); });
  } else {
    gbCaricaConsulta->setTitle("CARICA - CONSULTA  DOCUMENTI");
    // Going back to the documents reads them again instead of just showing the grid.
    attivaDocumenti();
  }
}

// ---------------------------------------------------------------- pictures

void TfrmAttrezzatura::btCaricaImgClick() {
  const QString id = text("ID");
  // The destination's name is built from company and id, so both must be settled before a picture
  // can be filed.
  if (text("AZIENDA").isEmpty() || id.isEmpty() || id.contains('-')) {
    plat::ShowMessage("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
    return;
  }
  const QString file = plat::Msg().OpenFileDialog("Carica Img...", "Immagini|*.jpg; *.jpeg; *.bmp;*.png",
                                                  QDir(ProgramFolder()).filePath("ProgramImages/Galleria/"));
  if (file.isEmpty()) return;
  const QString ext = QFileInfo(file).suffix().toLower();
  const int az = text("AZIENDA").toInt();
  const QString dest = getFileNameEPathImgDB(AccountUtente, "ATTREZZATURE", az, id.toInt(), ext, slot());
  // When the file cannot be moved the method ends here, with the picture on view and the format
  // field unchanged.
  if (!CustomMoveFile(file, dest, "210x150")) return;
  loadImgDB(slot() == "IMG1" ? imgRec : imgRec2, AccountUtente, "ATTREZZATURE", az, id.toInt(), ext, slot());
  // The extension is stored with its dot, like the ".jpeg" default, since FormShow removes the dot
  // on reading.
  if (StartEditing())
    Guard([&] { q_.FieldByName(slot() == "IMG1" ? "FORMATO_FILE" : "FORMATO_FILE2").setValue("." + ext); });
}

void TfrmAttrezzatura::Button3Click() {
  const QString removed = TogliImgAttrezzatura(AccountUtente, text("AZIENDA").toInt(), text("ID").toInt(), slot());
  // The picture is cleared only when a file was really removed; an empty answer leaves it on view.
  if (!removed.isEmpty()) (slot() == "IMG1" ? imgRec : imgRec2)->clear();
}

// ---------------------------------------------------------------- copy

void TfrmAttrezzatura::Button11Click() {
  const QVariant target = dbAziendaNome2->keyValue();
  // With no target company chosen, 0 is passed on in place of a key.
  CopiaSpostaAttrezzatura(q_, dbAziendaNome->currentText(), target.isNull() ? 0 : target.toInt(),
                          dbAziendaNome2->currentText(), cbTipoPossesso2->currentText());
  // A sale wrote the row's date behind the pickers' back.
  DBEdit_TO_DatePicker(this);
}

// ---------------------------------------------------------------- close

QString TfrmAttrezzatura::MissingInfo() {
  if (!hasRow()) return {};
  AttrezzaturaRecord r;
  r.descrizione = text("DESCRIZIONE");
  // The company comes from the combo's key, with null turned into an empty text, while the other
  // values are read from the row.
  r.azienda = dbAziendaNome->keyValue().isNull() ? QString() : dbAziendaNome->keyValue().toString();
  r.account = text("ACCOUNT");
  r.tipo = text("TIPO_ATTREZZATURA");
  r.capacita = text("CAPACITA_LT");
  r.volume = text("VOLUME_ACQUA_LT_HA");
  return AttrezzaturaMissing(r);
}

bool TfrmAttrezzatura::CancelQuery() {
  // A changed row goes through the base class. An unchanged one is checked here, and returning
  // false keeps the window open until what is missing has been filled in.
  if (q_.modified()) return RecordEditor::CancelQuery();
  // "Annulla" on a row left unchanged still runs the checks.
  const QString missing = MissingInfo();
  if (missing.isEmpty()) return true;
  ShowMissingInfo(missing);
  return false;
}

bool TfrmAttrezzatura::BeforeAccept() {
  // No grid refresh will store the row: store it here.
  if (storeOnConfirm && q_.modified())
    return Guard([&] {
      // Post must come before the commit, which would otherwise leave this row out. If either
      // fails, Guard returns false and the window is not accepted.
      q_.Post();
      CustomCommitTransaction(MDBData->FDTransaction);
    });
  return true;
}

void OpenAttrezzatura(QWidget* owner, plat::DbGrid* grid) {
  OpenForm(
      [grid](QWidget* o) -> QDialog* {
        auto* f = new TfrmAttrezzatura(o);
        // With no grid to refresh, nobody stores the row after the window closes, so BeforeAccept
        // is told to do it.
        f->storeOnConfirm = grid == nullptr;
        return f;
      },
      grid, owner);
}
