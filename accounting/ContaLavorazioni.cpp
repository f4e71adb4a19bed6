/*
 * Counts the work done in a period, shows it with its totals, and turns the result into an
 * invoice, a printed summary or a mail. The widgets hold the filters, filtro() copies them into
 * one value, and imgRefreshTERClick opens SQLConteggio from it; the grid, totals, invoice rows and
 * summary report all read that one query. Invoice, summary and mail therefore count again before
 * using it, while the detailed report works from the filter alone. The constructor only prepares
 * the widgets: apertura() must run to fill the combos and set the period.
 */
#include "ContaLavorazioni.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <optional>
#include <tuple>

#include "CFP.h"
#include "CFPText.h"
#include "ContaListeData.h"
#include "ContaRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "MagArtData.h"
#include "Mail_Form.h"
#include "ContaToday.h"
#include "Messages.h"
#include "Report.h"
#include "RegistryEdit.h"
#include "Scadenziario.h"
#include "ScadenziarioRows.h"
#include "Storage.h"
#include "TerData.h"
#include "TerStampe.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ContaLavorazioni.h"

// SQLConteggio uses the connection and transaction of MDBData, which must exist before this widget
// is created.
ContaLavorazioni::ContaLavorazioni(QWidget* parent)
    : QWidget(parent), SQLConteggio(&MDBData->FDConnection, &MDBData->FDTransaction), ui(new Ui::ContaLavorazioni) {
  ui->setupUi(this);
  // Filters and commands continue on a further line where the window is narrow.
  plat::WrapRow(ui->layAziendeTER);
  plat::WrapRow(ui->layPeriodoTER);
  plat::WrapRow(ui->layComandiTER);
  ui->cbMeseTER->addItems(conta::MonthItems());
  ui->cbAnnoTER->addItems(conta::YearItems(ContaToday().year() + 1));
  // All four switches start on, which filtro() reads as operator prices, products and articles
  // included, and a detailed count.
  for (plat::ToggleSwitch* t : {ui->tsOpLavoTER, ui->tsProdottiTER, ui->tsArticoliTER, ui->tsSintDett}) {
    t->setCheckable(true);
    t->setOn(true);
  }
  // The text of this field becomes a number in filtro(), so typing is limited to what a decimal
  // number can contain.
  reg::InstallFloatKeyFilter(ui->eScontoPercTER);
  // The panel stays hidden until cbFatturareATERClick has read the terms of a customer.
  ui->pnCreaFattura->hide();

  // Each name carries its own expression: mid(4) drops the four characters of "SUM_", so
  // SUM_IMPORTO becomes SUM(IMPORTO). A name without that prefix would lose the start of its
  // field.
  for (const char* s : {"SUM_IMPORTO", "SUM_SCONTO_EURO", "SUM_IMPONIBILE", "SUM_IMPOSTA", "SUM_IMP_E_IVA"})
    SQLConteggio.addAggregate(s, QString("SUM(%1)").arg(QString(s).mid(4)));
  conta::DarkGrid(ui->dbgConteggio);
  ui->dbgConteggio->setDataSource(&SQLConteggio);
  // dbgConteggioDrawColumnCell compares these titles, so changing one here also affects the
  // colours.
  ui->dbgConteggio->setColumns({"NOME_AZ_CHE", "NOME_AZ_DOVE", "ANNO_MESE", "NOME_LUOGO", "MAN_MEC", "DESCRIZIONE",
                                "QTA", "PREZZO", "IMPONIBILE", "ALIVA"},
                               {"Azienda CHE", "Azienda DOVE", "Mese", "Luogo", "TL", "Lavorazione", "Q.ta", "€",
                                "Importo", "% Iva"});
  for (const char* f : {"PREZZO", "IMPONIBILE"}) ui->dbgConteggio->setDisplayFormat(f, "#,0.00");
  ui->dbgConteggio->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgConteggio->setOnDrawColumnCell([this](plat::GridCell& c) { dbgConteggioDrawColumnCell(c); });
  KeepColumnsProportion(ui->dbgConteggio);

  conta::HoverIcon(ui->imgRefreshTER, "118");
  conta::HoverIcon(ui->imgResetTER, "116");
  connect(ui->imgRefreshTER, &QToolButton::clicked, this, [this] { imgRefreshTERClick(); });
  connect(ui->imgResetTER, &QToolButton::clicked, this, [this] { imgResetTERClick(); });
  connect(ui->imgCreFattTER, &QToolButton::clicked, this, [this] { imgCreFattTERClick(); });
  // Only a choice by the user emits activated, so meseOggi() has to set the dates itself after
  // moving these two combos.
  for (QComboBox* cb : {ui->cbMeseTER, ui->cbAnnoTER})
    connect(cb, &QComboBox::activated, this, [this] { cbMeseTERSelect(); });
  connect(ui->cbFatturareATER, &QComboBox::activated, this, [this] { cbFatturareATERClick(); });
  for (QRadioButton* rb : {ui->rbNonFatturatiTER, ui->rbFatturatiTER, ui->rbTuttiFatturatiENONFattTER})
    connect(rb, &QRadioButton::clicked, this, [this] { rbNonFatturatiTERClick(); });
  for (QComboBox* cb : {ui->cbAziendaCHETer, ui->cbAziendaDOVETer, ui->cbFatturareATER, ui->cbPagamento})
    conta::ClearOnShiftEsc(cb);
  // Unlike the combos' activated, dateChanged also comes from setDate. Any code that moves the
  // first date thus runs mostraMese() as a side effect, which matters for the order in
  // cbMeseTERSelect.
  connect(ui->dtpDaDataTER, &QDateEdit::dateChanged, this, [this] { mostraMese(); });
  connect(ui->dtpDataFatturaTER, &QDateEdit::dateChanged, this, [this] { mostraMese(); });

  conta::HoverIcon(ui->imgMailRO, "115");
  conta::HoverIcon(ui->imgStampaTER, "Stampa");
  connect(ui->imgMailRO, &QToolButton::clicked, this, [this] { imgMailROClick(); });
  pmStampaTER = new QMenu(this);
  pmStampaTER->setObjectName("pmStampaTER");
  pmStampaTER->addAction("STAMPA RIEPILOGO DOCUMENTI")->setEnabled(false);
  pmStampaTER->addAction("- Riepilogo Lavorazioni", this, [this] { miRiepilogoLavorazioniClick(); })
      ->setObjectName("miRiepilogoLavorazioni");
  pmStampaTER
      ->addAction("- Riepilogo Lavorazioni con Dettaglio Lavori", this,
                  [this] { RiepilogoLavorazioniconDettaglioLavori1Click(); })
      ->setObjectName("RiepilogoLavorazioniconDettaglioLavori1");
  connect(ui->imgStampaTER, &QToolButton::clicked, this,
          [this] { plat::PopupAt(pmStampaTER, ui->imgStampaTER); });
}

// Defined in this file because Ui::ContaLavorazioni is a complete type only here, after its
// generated header.
ContaLavorazioni::~ContaLavorazioni() = default;

// Puts the month and year combos on today and the two dates on the period they describe. If the
// current month or year is not in its list, findText gives -1 and the combo shows no choice; the
// dates move only if MonthPeriod accepts the pair.
void ContaLavorazioni::meseOggi() {
  const QDate oggi = ContaToday();
  ui->cbMeseTER->setCurrentIndex(ui->cbMeseTER->findText(conta::MonthItemOf(oggi)));
  ui->cbAnnoTER->setCurrentIndex(ui->cbAnnoTER->findText(QString::number(oggi.year())));
  QDate da, a;
  if (conta::MonthPeriod(ui->cbMeseTER->currentText(), ui->cbAnnoTER->currentText(), da, a)) {
    ui->dtpDaDataTER->setDate(da);
    ui->dtpADataTER->setDate(a);
  }
}

// Fills the lists from the database and brings the filters to their starting state. It does not
// run the count, which waits for a command. If a list cannot be read, the period and the date of
// the invoice are still set.
void ContaLavorazioni::apertura() {
  Guard([&] {
    FillIdCombo(ui->cbAziendaCHETer, conta::ListaAziendeSQL(false, conta::OrdineAziende::Nome));
    FillIdCombo(ui->cbAziendaDOVETer, conta::ListaAziendeSQL(true, conta::OrdineAziende::Nome));
    FillIdCombo(ui->cbFatturareATER, conta::ListaCliForSQL());
    FillIdCombo(ui->cbPagamento, conta::ListaPagamentiSQL());
  });
  // Comes after the filling, so that no company, customer or payment is preselected and the user
  // has to choose.
  for (QComboBox* cb : {ui->cbAziendaCHETer, ui->cbAziendaDOVETer, ui->cbFatturareATER, ui->cbPagamento})
    cb->setCurrentIndex(-1);
  ui->dtpDataFatturaTER->setDate(ContaToday());
  meseOggi();
  // Called explicitly because dateChanged is not emitted when setDate receives the date already
  // shown, and the label would then stay unwritten.
  mostraMese();
  // Called as a plain method here, to bring the invoice button in line with the radio button that
  // starts selected.
  rbNonFatturatiTERClick();
}

// Takes a copy of the filters as they are now. Callers that count and then act take it once, so
// SQL, question and invoice use the same period and companies even if a widget changes later.
conta::TerFilter ContaLavorazioni::filtro() const {
  conta::TerFilter f;
  f.aziendaChe = conta::ComboId(ui->cbAziendaCHETer);
  f.aziendaDove = conta::ComboId(ui->cbAziendaDOVETer);
  f.da = ui->dtpDaDataTER->date();
  f.a = ui->dtpADataTER->date();
  f.prezzoOperatore = ui->tsOpLavoTER->isOn();
  f.prodotti = ui->tsProdottiTER->isOn();
  f.articoli = ui->tsArticoliTER->isOn();
  f.dettagliata = ui->tsSintDett->isOn();
  // Not yet invoiced is the fallback: it results whenever neither of the other two buttons is
  // checked.
  f.stato = ui->rbFatturatiTER->isChecked()                ? conta::TerStato::Fatturati
            : ui->rbTuttiFatturatiENONFattTER->isChecked() ? conta::TerStato::Tutti
                                                           : conta::TerStato::NonFatturati;
  f.sconto = stof(ui->eScontoPercTER->text());
  return f;
}

// Runs the count with the current filters and rewrites the totals and the note. It is also the
// first step of the invoice, the summary and the mail, so these never work on a list older than
// the filters.
void ContaLavorazioni::imgRefreshTERClick() {
  QVariantMap p;
  const conta::TerFilter f = filtro();
  const QString sql = conta::ConteggioSQL(f, p);
  // Painting is suspended while the query closes and opens again. It is switched back on after
  // Guard, which returns here on an error too, so that a failed count does not leave the grid
  // frozen.
  ui->dbgConteggio->setUpdatesEnabled(false);
  Guard([&] { conta::ApriConParametri(SQLConteggio, sql, p); });
  ui->dbgConteggio->setUpdatesEnabled(true);
  ui->dbgConteggio->viewport()->update();
  // After a failed count the query is not open and has no aggregates to ask for; the totals then
  // show 0.
  auto somma = [this](const char* s) {
    return SQLConteggio.Active() ? ftos(SQLConteggio.aggregateValue(s)) : QString("0");
  };
  ui->eImportoTER->setText(somma("SUM_IMPORTO"));
  ui->eScontoETER->setText(somma("SUM_SCONTO_EURO"));
  ui->eImponibileTER->setText(somma("SUM_IMPONIBILE"));
  ui->eImpostaTER->setText(somma("SUM_IMPOSTA"));
  ui->eTotTER->setText(somma("SUM_IMP_E_IVA"));
  // Each count writes the note anew from the period, replacing what the field contained.
  ui->eNote->setText(conta::NotaTer(f.da, f.a));
}

// Turns the counted rows into an invoice. It counts again, checks that everything needed is there,
// asks for confirmation, copies the rows, creates the invoice and its instalments, and counts once
// more.
void ContaLavorazioni::imgCreFattTERClick() {
  imgRefreshTERClick();
  const conta::TerFilter f = filtro();
  // Both companies are optional as filters but required here. An id above 0 means a real choice,
  // and the count must have at least one row; the returned text lists what is absent, and empty
  // means nothing is.
  const QString mancante = conta::FatturaTerMancante(
      conta::ComboId(ui->cbPagamento) > 0, f.aziendaChe > 0, f.aziendaDove > 0,
      conta::ComboId(ui->cbFatturareATER) > 0, SQLConteggio.Active() && !SQLConteggio.IsEmpty());
  if (!mancante.isEmpty()) {
    plat::MessageDlg(QString("Attenzione, ci sono delle informazioni mancanti \r\n") + mancante,
                     plat::MsgType::Error, plat::mbOKCancel);
    return;
  }
  // Read once, so the date in the question is the date written in the invoice.
  const QDate dataFattura = ui->dtpDataFatturaTER->date();
  if (plat::MessageDlg(conta::DomandaFatturaTer(ui->cbAziendaCHETer->currentText(),
                                                ui->cbFatturareATER->currentText(), f.da, f.a, dataFattura),
                       plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbNo)
    return;
  // The rows are copied by index with valueAt, which leaves the grid's current line where it is,
  // and CreaFatturaTer receives plain values that no longer depend on the query.
  QList<conta::RigaConteggio> righe;
  for (int r = 0; r < SQLConteggio.RecordCount(); ++r) {
    auto v = [&](const char* field) { return SQLConteggio.valueAt(r, SQLConteggio.fieldIndex(field)); };
    conta::RigaConteggio x;
    x.nomeLuogo = v("NOME_LUOGO").toString();
    x.descrizione = v("DESCRIZIONE").toString();
    x.manMec = v("MAN_MEC").toString();
    x.annoMese = v("ANNO_MESE").toString();
    x.idArticolo = v("ID_ARTICOLO").toInt();
    x.qtaArticolo = v("QTA_ARTICOLO").toDouble();
    x.aliva = v("ALIVA").toDouble();
    x.imponibile = v("IMPONIBILE").toDouble();
    x.imposta = v("IMPOSTA").toDouble();
    x.impEIva = v("IMP_E_IVA").toDouble();
    righe << x;
  }
  conta::TestaFatturaTer t;
  t.aziendaChe = f.aziendaChe;
  t.cliente = conta::ComboId(ui->cbFatturareATER);
  t.pagamento = conta::ComboId(ui->cbPagamento);
  t.data = dataFattura;
  t.note = ui->eNote->text();
  t.percSconto = f.sconto;
  // The discount in euro is the total over all counted rows, while percSconto above is the
  // percentage typed in the field; the head of the invoice carries both.
  t.scontoEuro = SQLConteggio.aggregateValue("SUM_SCONTO_EURO").toDouble();
  QString ndi;
  // ndi is assigned only if the creation succeeds. On an error the method ends here, with no
  // instalments, no label and no signal.
  if (!Guard([&] { ndi = conta::CreaFatturaTer(t, righe, f, QDateTime::currentDateTime()); })) return;
  // Needs the number just returned, so it cannot come before the creation.
  CaricaScadenziario(ndi);
  // Written before the final count, because eTotTER still holds the total that was invoiced; the
  // count below rewrites it.
  ui->lbInfoTER->setText("ULTIMO INSERIMENTO:  Emette " + ui->cbAziendaCHETer->currentText() + "    Lavorato per " +
                         ui->cbAziendaDOVETer->currentText() + "    Fatturato a  " +
                         ui->cbFatturareATER->currentText() + "    da Data  " + f.da.toString("dd.MM.yyyy") +
                         "    a Data  " + f.a.toString("dd.MM.yyyy") + "    €  " + ui->eTotTER->text());
  emit fatturaCreata();
  imgRefreshTERClick();
}

// setCurrentIndex does not run cbFatturareATERClick, so the panel of the customer cleared here has
// to be hidden by hand. The radio buttons keep their choice, and the count at the end uses it.
void ContaLavorazioni::imgResetTERClick() {
  for (QComboBox* cb : {ui->cbPagamento, ui->cbAziendaCHETer, ui->cbAziendaDOVETer, ui->cbFatturareATER})
    cb->setCurrentIndex(-1);
  ui->pnCreaFattura->hide();
  for (plat::ToggleSwitch* t : {ui->tsOpLavoTER, ui->tsProdottiTER, ui->tsSintDett}) t->setOn(true);
  meseOggi();
  mostraMese();
  imgRefreshTERClick();
}

// Moves the period to the chosen month without counting again; the list changes at the next
// refresh. While month and year do not form a period, the dates stay as they are.
void ContaLavorazioni::cbMeseTERSelect() {
  QDate da, a;
  if (!conta::MonthPeriod(ui->cbMeseTER->currentText(), ui->cbAnnoTER->currentText(), da, a)) return;
  ui->dtpDaDataTER->setDate(da);
  ui->dtpADataTER->setDate(a);
  // Must follow the two setDate calls: changing the first date runs mostraMese(), which writes
  // today's month into this same label and would overwrite the chosen one.
  ui->lbMeseAnno->setText(QLocale().monthName(da.month()).toUpper() + "  " + QString::number(da.year()));
}

// Writes the current month, whatever the filter dates are. With an Italian locale a day in March
// 2024 gives "MARZO  2024".
void ContaLavorazioni::mostraMese() {
  const QDate oggi = ContaToday();
  ui->lbMeseAnno->setText(QLocale().monthName(oggi.month()).toUpper() + "  " + QString::number(oggi.year()));
}

// Loads the customer's payment, discount and address into the invoice panel, and shows the panel
// only when they have been read.
void ContaLavorazioni::cbFatturareATERClick() {
  // Zeroed before the read, so a customer without a discount of its own does not inherit the
  // percentage of the one chosen before.
  ui->eScontoPercTER->setText("0");
  const int id = conta::ComboId(ui->cbFatturareATER);
  if (id == 0) {
    ui->cbPagamento->setCurrentIndex(-1);
    ui->pnCreaFattura->hide();
    return;
  }
  // The return inside the lambda leaves only the lambda, and Guard still reports success. This
  // flag is what tells a customer that was not found from one whose terms were loaded.
  bool fatto = false;
  if (!Guard([&] {
    const std::optional<conta::CondizioniCliente> c = conta::LeggiCondizioniCliente(id);
    if (!c) return;
    const int i = ui->cbPagamento->findData(c->pagamento.toInt());
    // A null payment turns into 0 through toInt and could match an entry by chance, hence the
    // separate null test. Position 0 and the -1 of a failed search both mean no payment selected.
    ui->cbPagamento->setCurrentIndex(c->pagamento.isNull() || i < 1 ? -1 : i);
    if (!c->percSconto.isNull()) ui->eScontoPercTER->setText(ftos(c->percSconto));
    ui->eIndirizzoTER->setText(c->indirizzo);
    ui->eCapTER->setText(c->cap);
    ui->eProvinciaTER->setText(c->provincia);
    ui->eLocalitaTER->setText(c->localita);
    fatto = true;
  }) || !fatto)
    return;
  ui->pnCreaFattura->show();
}

// Only the list of work not yet invoiced offers the invoice button; under "invoiced" and "all" the
// rows may already belong to an invoice.
void ContaLavorazioni::rbNonFatturatiTERClick() { ui->imgCreFattTER->setVisible(ui->rbNonFatturatiTER->isChecked()); }

// The two outputs are independent: stampa equal to the text "TRUE" opens the preview, and a
// non-empty pdf writes the file. An empty count or a template that does not load produces neither,
// so a caller that needs the file must check that it exists.
void ContaLavorazioni::stampaRiepilogoLavoTER(const QString& pdf, const QString& stampa) {
  if (!SQLConteggio.Active() || SQLConteggio.IsEmpty()) {
    plat::ShowMessage("Nessun Record Trovato");
    return;
  }
  plat::Report ppConteggio;
  if (!ppConteggio.LoadTemplate("Reports\\VerificaLavorazioniTER.rtm")) return;
  ppConteggio.SetPipeline("dbpConteggio", &SQLConteggio);
  if (stampa == "TRUE") ppConteggio.Preview(this);
  if (!pdf.isEmpty()) ppConteggio.PrintToPdf(pdf);
}

void ContaLavorazioni::miRiepilogoLavorazioniClick() {
  imgRefreshTERClick();
  stampaRiepilogoLavoTER("", "TRUE");
}

// Passes the filter on directly, with no count before it, since SQLConteggio is not involved. A
// company that is not chosen goes into the title as an empty name, so whatever text the combo
// shows is not printed.
void ContaLavorazioni::RiepilogoLavorazioniconDettaglioLavori1Click() {
  const conta::TerFilter f = filtro();
  conta::StampaOreTer(f,
                      conta::TitoloOreTer(f.aziendaChe > 0 ? ui->cbAziendaCHETer->currentText() : QString(),
                                          f.aziendaDove > 0 ? ui->cbAziendaDOVETer->currentText() : QString(), f.da,
                                          f.a),
                      "");
}

// Follows the pattern of the documents tab's mail, with the summary of the count as attachment. A
// customer is required because the mail goes to that address; the emitting company is optional.
void ContaLavorazioni::imgMailROClick() {
  imgRefreshTERClick();
  const conta::TerFilter f = filtro();
  const int cliente = conta::ComboId(ui->cbFatturareATER);
  const QString mancante = conta::MailTerMancante(cliente > 0, SQLConteggio.Active() && !SQLConteggio.IsEmpty());
  if (!mancante.isEmpty()) {
    plat::ShowMessage("Invio Impossibile :\r\n\r\n" + mancante);
    return;
  }
  QString emailChe, nomeChe, emailCliente;
  if (!Guard([&] {
    // Without an emitting company the address and name stay empty: the form keeps its own sender,
    // and the subject and body are built with an empty name.
    if (f.aziendaChe > 0) std::tie(emailChe, nomeChe) = conta::EmailNomeBreveAzienda(f.aziendaChe);
    emailCliente = conta::EmailCliFor(cliente);
  })) return;
  const QString pdf = QDir(ProgramFolder()).filePath(conta::PdfRiepilogoLavori(AccountUtente));
  QDir().mkpath(QFileInfo(pdf).absolutePath());
  // Removed first so that the file found after the print can only be the one just written, not the
  // summary of an earlier period.
  QFile::remove(pdf);
  stampaRiepilogoLavoTER(pdf, "FALSE");
  // The print has said why there is no file.
  if (!QFile::exists(pdf)) return;
  TfrmMAIL frmMAIL(this);
  if (!emailChe.isEmpty()) frmMAIL.eMittente->setText(emailChe);
  if (!emailCliente.isEmpty()) frmMAIL.eDestinatario->setText(emailCliente);
  frmMAIL.eOggetto->setText(conta::OggettoMailTer(f.da, f.a, nomeChe));
  frmMAIL.reCorpo->setPlainText(conta::CorpoMailTer(f.da, f.a, nomeChe));
  frmMAIL.eAllegato->setText(pdf);
  frmMAIL.exec();
}

// Only the two company columns carry a colour of their own, each from its own field.
// ColoreConteggio decides from title, text and that colour, and an invalid answer means white.
void ContaLavorazioni::dbgConteggioDrawColumnCell(plat::GridCell& cell) {
  const QString t = cell.column.title();
  QString colore;
  if (t == "Azienda CHE") colore = cell.value("COLORE_AZ_CHE").toString();
  if (t == "Azienda DOVE") colore = cell.value("COLORE_AZ_DOVE").toString();
  const QColor c = conta::ColoreConteggio(t, cell.text(), colore);
  cell.fontColor = c.isValid() ? c : QColor(255, 255, 255);
}
