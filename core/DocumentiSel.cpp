/*
 * Edits one DOCUMENTI row on the shared SQLSelDoc, puts its file in storage and keeps its alerts
 * in step with its due dates. OpenDocumentiSel fills a row in insert and names the owning table in
 * lbTable, from which FormShow derives the kinds offered and whether the instalment date shows.
 * The handlers then write each choice straight into the row. The identifier is settled at the
 * first need, by an upload or by BeforeAccept, and the file, the row and the alerts share it from
 * then on.
 */
#include "DocumentiSel.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "AccountSql.h"
#include "AlertTypes.h"
#include "Alerts.h"
#include "CFP.h"
#include "DBData.h"
#include "DocQueries.h"
#include "DocumentiRows.h"
#include "Guard.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_DocumentiSel.h"

using plat::DbError;
using plat::DbQuery;

namespace {

const char* kSeparatore = "  -  ";

}  // namespace

// ---------------------------------------------------------------- rules

QString DescrizioneConFornitore(const QString& descrizione, const QString& fornitore) {
  // Cuts at the first separator, so repeated choices replace the supplier instead of piling up:
  // "Polizza  -  Alfa" with "Beta" becomes "Polizza  -  Beta", and with an empty name "Polizza".
  // The separator has two spaces on each side, so a plain "Polizza - furto" is kept whole.
  const int at = descrizione.indexOf(kSeparatore);
  const QString base = at < 0 ? descrizione : descrizione.left(at);
  return fornitore.isEmpty() ? base : base + kSeparatore + fornitore;
}

// An empty result means nothing is missing. azienda is looked at only when conAzienda is set,
// which lets MissingInfo pass an empty value.
QString DocumentoMancanti(const QString& tipo, const QString& descrizione, const QVariant& azienda, bool conAzienda) {
  QString s;
  if (tipo.isEmpty()) s += "- Tipo Documento\r\n";
  if (descrizione.isEmpty()) s += "- Descrizione\r\n";
  if (conAzienda && azienda.isNull()) s += "- Azienda di Riferimento\r\n";
  return s;
}

bool TipoConRata(int idTipoAlert) { return alerttypes::HasRata(idTipoAlert); }

// Writing the number into the row makes the call repeatable: if a new row gets 57 at the upload,
// the call made on accept finds 57 and reserves nothing. Outside insert the row's own value is
// returned as it is.
int IdDocumentoRiga(DbQuery& q) {
  const int id = q.FieldByName("ID").asInteger();
  if (q.state() != DbQuery::dsInsert || id > 0) return id;
  const int reserved = documentirows::ReserveId();
  q.FieldByName("ID").setValue(reserved);
  return reserved;
}

// A document has up to two alerts, told apart by tipo, "DOCUMENTO" and "RATA", and the deletions
// below must use the same words. The amount is counted once: 500 with both dates gives 0 on the
// document and 500 on the instalment, while 500 with only the document's date goes to the
// document. Run it when the row's fields are final, since it reads them all from q.
void ScriviAlertDocumento(DbQuery& q, const QString& fromTable, int idDocumento) {
  const QDate scadenza = q.FieldByName("DATA_SCADENZA").asDate();
  const QDate rata = q.FieldByName("DATA_SCADENZA_RATA").asDate();
  const QString fornitore = q.FieldByName("FORNITORE").isNull() ? QString() : q.FieldByName("FORNITORE").asString();
  const double importo = q.FieldByName("IMPORTO").isNull() ? 0 : q.FieldByName("IMPORTO").asFloat();
  const double importoRata = rata.isValid() ? importo : 0;
  const double importoDoc = rata.isValid() ? 0 : importo;
  const QString descrizione = q.FieldByName("DESCRIZIONE").asString();
  const QString note = q.FieldByName("NOTE").asString();
  const int fromId = q.FieldByName("FROM_ID").asInteger();
  const int tipo = q.FieldByName("ID_TIPO_ALERT").asInteger();
  const QVariant azienda = q.FieldByName("AZIENDA").value();
  DatiAlert a{.Descrizione = descrizione,
              .FromTable = fromTable,
              .note = note,
              .FromId = fromId,
              .IDDocumento = idDocumento,
              .IDTipoAlert = tipo,
              .Azienda = azienda,
              .idFornitore = fornitore};
  if (scadenza.isValid()) {
    a.DataScadenza = scadenza, a.Importo = importoDoc, a.tipo = "DOCUMENTO";
    InserisciAggiornaAlert(a);
  }
  if (rata.isValid()) {
    // Reuses the structure filled above, so date, amount and tipo must all be set again here; the
    // remaining fields are common to both alerts.
    a.DataScadenza = rata, a.Importo = importoRata, a.tipo = "RATA";
    InserisciAggiornaAlert(a);
  }
  // A cleared date must not leave its alert ringing on the old one.
  if (!scadenza.isValid()) EliminaAlertDocumento(idDocumento, "DOCUMENTO");
  if (!rata.isValid()) EliminaAlertDocumento(idDocumento, "RATA");
}

// ---------------------------------------------------------------- the window

TfrmDocumentiSel::TfrmDocumentiSel(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLSelDoc")), ui(new Ui::TfrmDocumentiSel) {
  // The widgets exist only after this call, so the member pointers below are taken from ui
  // afterwards.
  ui->setupUi(this);
  setCloseRules({.checkUnchanged = true});
  DbQuery& q = SQLSelDoc();
  // The document is saved by its owner.
  documentirows::Own(q);
  lbTitolo = ui->lbTitolo, lbTable = ui->lbTable, cbTipoDoc = ui->cbTipoDoc, lbScadDoc = ui->lbScadDoc;
  dtpDataScadDocumento = ui->dtpDataScadDocumento, lbScadRata = ui->lbScadRata;
  dtpDataScadRata = ui->dtpDataScadRata, cbFornitore = ui->cbFornitore, eImporto = ui->eImporto;
  eNote = ui->eNote, eDescrizione = ui->eDescrizione, eFormatoFile = ui->eFormatoFile;
  btCaricaDoc = ui->btCaricaDoc, Button2 = ui->Button2, Button1 = ui->Button1;
  QFont f = lbTitolo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  lbTitolo->setFont(f);
  // A QLabel has no double-click signal, so eventFilter catches the event for these two labels and
  // clears their date.
  lbScadDoc->installEventFilter(this);
  lbScadRata->installEventFilter(this);
  reg::BindEdits(q, {{eDescrizione, "DESCRIZIONE"}, {eImporto, "IMPORTO"}, {eNote, "NOTE"},
                     {eFormatoFile, "FORMATO_FILE"}});

  // The supplier list is only prepared here and is opened by FormShow. The combo is bound to
  // FORNITORE, so the key goes to the row through that binding and cbFornitoreSelect has only the
  // description to adjust.
  SQLFornitori.setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(SQLFornitori, FornitoriDocumentoSQL());
  cbFornitore->setKeyField("ID");
  cbFornitore->setListField("NOME_BREVE");
  cbFornitore->setListSource(&SQLFornitori);
  cbFornitore->setDataSource(&q);
  cbFornitore->setDataField("FORNITORE");

  connect(cbTipoDoc, &QComboBox::activated, this, &TfrmDocumentiSel::cbTipoDocSelect);
  connect(cbFornitore, &QComboBox::activated, this, &TfrmDocumentiSel::cbFornitoreSelect);
  connect(dtpDataScadDocumento, &plat::DatePicker::clicked, this, [this] { DTPFormatData(dtpDataScadDocumento); });
  connect(dtpDataScadRata, &plat::DatePicker::clicked, this, [this] { DTPFormatData(dtpDataScadRata); });
  connect(dtpDataScadDocumento, &plat::DatePicker::closeUp, this, &TfrmDocumentiSel::dtpDataScadDocumentoCloseUp);
  connect(dtpDataScadRata, &plat::DatePicker::closeUp, this, &TfrmDocumentiSel::dtpDataScadRataCloseUp);
  connect(btCaricaDoc, &QPushButton::clicked, this, &TfrmDocumentiSel::btCaricaDocClick);
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ui_DocumentiSel.h is included, because unique_ptr needs the complete Ui type
// to delete it.
TfrmDocumentiSel::~TfrmDocumentiSel() = default;

DbQuery& TfrmDocumentiSel::SQLSelDoc() const { return MDBData->Q("SQLSelDoc"); }

// The event still goes on to the base class, so clearing a date does not swallow the double click.
bool TfrmDocumentiSel::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == lbScadDoc) lbScadDocDblClick();
    if (o == lbScadRata) lbScadRataDblClick();
  }
  return QDialog::eventFilter(o, e);
}

void TfrmDocumentiSel::showInstalmentDate(bool on) {
  lbScadRata->setVisible(on);
  dtpDataScadRata->setVisible(on);
}

// What depends on the owning table is done here and not in the constructor, because the opener
// sets lbTable only after the window is built. FromTable must be read before the kinds, the
// registry query and the instalment date are chosen.
void TfrmDocumentiSel::FormShow() {
  DbQuery& q = SQLSelDoc();
  if (MDBData->hasQuery("SQLTipoAlert")) CustomOpenQuery(MDBData->Q("SQLTipoAlert"));
  // Closed first so that the list is read again at each showing.
  SQLFornitori.Close();
  CustomOpenQuery(SQLFornitori);

  FromTable = lbTable->text();
  {
    // Nothing is chosen yet, and without a kind the list stays empty.
    const QSignalBlocker block(cbTipoDoc);
    FillIdCombo(cbTipoDoc, TipiDocumentoSQL(), {{"TABELLA", FromTable}}, {.code = true});
    if (cbTipoDoc->count() < 2) cbTipoDoc->clear();
    cbTipoDoc->setCurrentIndex(-1);
  }

  static const QHash<QString, QString> registries = {{"OPERATORI", "SQLOperatori"},
                                                      {"ATTREZZATURE", "SQLAttrezzature"},
                                                      {"PODERE", "SQLPodere"},
                                                      {"HARDWARE", "SQLHardware"}};
  // A table outside the map gives an empty name, and SQLForImg is then null, as it is when the
  // registry query is not declared.
  const QString reg = registries.value(FromTable);
  SQLForImg = !reg.isEmpty() && MDBData->hasQuery(reg) ? &MDBData->Q(reg) : nullptr;
  const int tipo = q.FieldByName("ID_TIPO_ALERT").asInteger();
  // Operators and hardware start without an instalment date, equipment shows it only for the types
  // TipoConRata accepts, and every other table shows it.
  if (FromTable == "OPERATORI" || FromTable == "HARDWARE")
    showInstalmentDate(false);
  else if (FromTable == "ATTREZZATURE")
    showInstalmentDate(TipoConRata(tipo));
  else
    showInstalmentDate(true);
  FromID = q.FieldByName("FROM_ID").asString();

  // The item of the row's own type, by its identifier.
  reg::SelectItemById(cbTipoDoc, tipo);

  for (auto [dtp, column] : {std::pair{dtpDataScadDocumento, "DATA_SCADENZA"},
                             std::pair{dtpDataScadRata, "DATA_SCADENZA_RATA"}}) {
    const QDate d = q.FieldByName(column).asDate();
    if (d.isValid()) {
      dtp->setFormat("dd/MM/yyyy");
      dtp->setDate(d);
    } else {
      // An empty format marks a missing date in this window. The picker's own date is not touched,
      // so the column, not the picker, tells whether there is one.
      dtp->setFormat("");
    }
  }
}

void TfrmDocumentiSel::cbTipoDocSelect() {
  DbQuery& q = SQLSelDoc();
  q.Edit();
  const QString item = cbTipoDoc->currentText();
  const int id = reg::ItemId(item);
  // An item without a positive identifier stores NULL, not 0, as the alert type, while its name is
  // still written.
  q.FieldByName("ID_TIPO_ALERT").setValue(id > 0 ? QVariant(id) : QVariant());
  q.FieldByName("TIPO_DOCUMENTO").setValue(reg::ItemName(item));
  // Only turns the instalment date on. Moving to a type without one leaves the fields visible,
  // with any date already in the row.
  if (TipoConRata(id)) showInstalmentDate(true);
}

void TfrmDocumentiSel::writeDate(const char* column, plat::DatePicker* dtp) {
  DbQuery& q = SQLSelDoc();
  q.Edit();
  const QDate d = dtp->date();
  // The null value is built with the QDate type, so the column receives an empty date and not an
  // untyped value.
  q.FieldByName(column).setValue(d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
}

// Blanks the picker and the column together. The alert of the old date goes later, when
// ScriviAlertDocumento finds the column empty on accept.
void TfrmDocumentiSel::blankDate(const char* column, plat::DatePicker* dtp) {
  dtp->setFormat("");
  DbQuery& q = SQLSelDoc();
  q.Edit();
  q.FieldByName(column).setValue(QVariant(QMetaType(QMetaType::QDate)));
}

void TfrmDocumentiSel::dtpDataScadDocumentoCloseUp() { writeDate("DATA_SCADENZA", dtpDataScadDocumento); }
void TfrmDocumentiSel::dtpDataScadRataCloseUp() { writeDate("DATA_SCADENZA_RATA", dtpDataScadRata); }
void TfrmDocumentiSel::lbScadDocDblClick() { blankDate("DATA_SCADENZA", dtpDataScadDocumento); }
void TfrmDocumentiSel::lbScadRataDblClick() { blankDate("DATA_SCADENZA_RATA", dtpDataScadRata); }

void TfrmDocumentiSel::cbFornitoreSelect() {
  DbQuery& q = SQLSelDoc();
  q.Edit();
  // A null key is the empty first choice; the empty name then strips the supplier from the
  // description.
  const QString nome = cbFornitore->keyValue().isNull() ? QString() : cbFornitore->listValue("NOME_BREVE").toString();
  q.FieldByName("DESCRIZIONE").setValue(DescrizioneConFornitore(q.FieldByName("DESCRIZIONE").asString(), nome));
}

// Checks the row, asks for a file, then settles the identifier, because the storage path is built
// from it and from the company. That is why the company is required here and not on accept. Only
// the row's fields change: storing the row is left to the closing of the window.
bool TfrmDocumentiSel::btCaricaDocClick() {
  DbQuery& q = SQLSelDoc();
  const QString tipo = q.FieldByName("TIPO_DOCUMENTO").asString();
  const QString mancanti =
      DocumentoMancanti(tipo, q.FieldByName("DESCRIZIONE").asString(), q.FieldByName("AZIENDA").value(), true);
  if (!mancanti.isEmpty()) {
    reg::ShowMissingInfo(mancanti);
    return false;
  }
  const QString file = plat::Msg().OpenFileDialog(
      "CARICA DOCUMENTO", "Image Pdf (*.pdf *.PDF *.jpg *.jpeg *.jpe *.jfif *.png)",
      QDir(ProgramFolder()).filePath("Images_DB"));
  // Leaving the dialog without a file ends here, before an identifier is reserved or the row is
  // touched.
  if (file.isEmpty()) return false;

  bool ok = false;
  QString formato;
  try {
    const int id = IdDocumentoRiga(q);
    const QString cache = getFileNameEPathImgDB(AccountUtente, "DOCUMENTI", q.FieldByName("AZIENDA").asInteger(), id,
                                                QFileInfo(file).suffix(), "IMG1");
    // Taken from the storage path, not from the chosen file, so the column matches the name the
    // file is kept under; a path ending in "x.pdf" gives ".pdf".
    formato = "." + QFileInfo(cache).suffix();
    ok = CustomMoveFile(file, cache);
  } catch (const DbError&) {
    // A database error while the identifier or the path is worked out counts as a failed upload
    // and gets the same message.
    ok = false;
  }
  q.Edit();
  // A file the web host did not take is not a loaded document.
  if (ok) {
    plat::ShowMessage("Inserimento " + tipo + " Effettuato con Successo.");
    q.FieldByName("CARICATO_FILE").setValue("TRUE");
    q.FieldByName("FORMATO_FILE").setValue(formato);
  } else {
    plat::ShowMessage("Inserimento " + tipo + " NON Effettuato.");
    // FORMATO_FILE keeps its earlier value here; only the loaded flag is reset.
    q.FieldByName("CARICATO_FILE").setValue("FALSE");
  }
  return ok;
}

QString TfrmDocumentiSel::CancelQuestion() const {
  return "Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?";
}

QString TfrmDocumentiSel::MissingInfo() {
  DbQuery& q = SQLSelDoc();
  return DocumentoMancanti(q.FieldByName("TIPO_DOCUMENTO").asString(), q.FieldByName("DESCRIZIONE").asString(), {},
                           false);
}

bool TfrmDocumentiSel::BeforeAccept() {
  DbQuery& q = SQLSelDoc();
  // IdDocumentoRiga gives a new row its number even when no file was uploaded, so the alerts can
  // refer to a row still to be stored.
  ScriviAlertDocumento(q, FromTable, IdDocumentoRiga(q));
  return true;
}

// ---------------------------------------------------------------- opener

void OpenDocumentiSel(QWidget* Form, int left, int Top, const QString& Table, const QString& Descrizione,
                      int idAzienda, int fromID) {
  Guard([&] {
    DbQuery& q = MDBData->Q("SQLSelDoc");
    // Only a new row receives these values; an existing document keeps its company, description,
    // owner and insertion time.
    if (q.state() == DbQuery::dsInsert) {
      q.FieldByName("AZIENDA").setValue(idAzienda);
      q.FieldByName("DESCRIZIONE").setValue(Descrizione);
      q.FieldByName("DATA_INSERIMENTO").setValue(QDateTime::currentDateTime());
      q.FieldByName("FROM_TABLE").setValue(Table);
      q.FieldByName("FROM_ID").setValue(fromID);
      q.FieldByName("ANNO").setValue(QDate::currentDate().year());
    }
    OpenFormInPOSITION(
        [&Table](QWidget* owner) -> QDialog* {
          auto* w = new TfrmDocumentiSel(owner);
          // Must be set before the window is shown, because FormShow takes the owning table from
          // this label.
          w->lbTable->setText(Table);
          return w;
        },
        Form, left, Top, &q);
  });
}
