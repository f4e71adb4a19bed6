/*
 * Turns a planned treatment into done ones: the user picks plots, company, operators and weather,
 * and one click builds the rows and stores them. Choices run as a cascade: the company fills the
 * estates, the estates fill the plots, and the plots give the area and row length. The handlers of
 * these choices end in VerificaInfo, which shows the confirm button only when nothing is missing.
 * The opener must set the crop, the model and the product lists before the form appears, because
 * FormShow reads the first two to choose what to offer and the confirmation reads all of them.
 */
#include "ConfermaTRProgrammato.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <cmath>
#include <tuple>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "ConfermaDati.h"
#include "DBData.h"
#include "Guard.h"
#include "IdLists.h"
#include "LandLists.h"
#include "LandSums.h"
#include "Marks.h"
#include "Messages.h"
#include "Modules.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "TreatmentData.h"
#include "TreatmentRows.h"
#include "TrattamentiRules.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_ConfermaTRProgrammato.h"

using plat::DbQuery;
using reg::ItemId;
using reg::ItemName;

namespace {

// Pads to four digits: 7 becomes "0007", while 12345 stays whole. The lists show such a code, a
// dash and a name, and ItemId and ItemName later take the two back out of the item's text, so the
// layout must stay the same.
QString code4(int id) { return QString("%1").arg(id, 4, 10, QChar('0')); }
// CancelQuery compares the last-action label with this text to tell that nothing has been stored
// yet.
const QString kUltimoInserimento = "ULTIMO INSERIMENTO:";

// {3, 12} gives "3,12"; an empty list gives an empty text.
QString listaInteri(const QList<int>& ids) {
  QStringList l;
  for (int i : ids) l << QString::number(i);
  return l.join(',');
}

}  // namespace

namespace {

// When FotoClima names no picture the label is cleared, so the icon of the previous condition does
// not stay on show.
void MostraClima(QLabel* img, const QString& condizioni) {
  const QString f = FotoClima(condizioni);
  img->setPixmap(f.isEmpty() ? QPixmap() : QPixmap(QDir(ProgramFolder()).filePath("ProgramImages/IconeMeteo/" + f)));
}

}  // namespace

TfrmConfermaTRProgrammato::TfrmConfermaTRProgrammato(QWidget* parent)
    : RecordEditor(parent),
      SQLGiaInseriti(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmConfermaTRProgrammato) {
  ui->setupUi(this);
  ui->dbgGiaInseriti->setDataSource(&SQLGiaInseriti);
  ui->dbgGiaInseriti->setColumns({"DATA", "PRODOTTO", "AVVERSITA", "AZIENDA", "PERC_FITO_EROGATA", "QTA_HA", "UM"},
                                 {"Data", "Fitofarmaco", QString::fromUtf8("Avversità"), "Azi", "%", "Q.ta", "UM"});
  connect(ui->btGiaInseriti, &QPushButton::clicked, this, [this] { Guard([this] { btGiaInseritiClick(); }); });
  setWindowState(FormSize);
  ui->cbCondizioni->addItems(kCondizioniClima);
  ui->cbCondizioni->setCurrentIndex(0);
  ui->dtpData->setDisplayFormat("dddd d MMMM yyyy");
  ui->eNote2->setMaxLength(27);
  for (QWidget* x : std::initializer_list<QWidget*>{ui->lbBio, ui->lbSqnpi, ui->cbProdottiDaTerzista, ui->gbPoderi,
                                                     ui->gbOperatori, ui->btInserisciModifica, ui->gbGiaInseriti,
                                                     ui->gbAzCheEsegue})
    x->hide();
  // On a laptop's screen the form scrolls; the buttons and the last action
  // stay below it, always in view.
  ui->glMain->removeWidget(ui->lbUltimaAzione);
  ui->glBar->addWidget(ui->lbUltimaAzione, 1, 0, 1, ui->glBar->columnCount());
  modulo_ = plat::ScrollForm(this, {ui->glBar});
  // What a choice shows later has its room from the start: nothing in sight moves.
  picker_ = ui->picker;
  plat::KeepPlaces({ui->gbPoderi, ui->gbAzCheEsegue, ui->gbOperatori, picker_->bufferBox(), ui->lbBio, ui->lbSqnpi,
                    ui->btInserisciModifica, ui->imgAlert});
  // The picker calls this to fill its plots. It reads idAzienda and idColtura at the moment of the
  // call, so both must be set before fillPlots runs. With no company chosen an empty text is
  // passed in its place, as happens when the estates come from the model's places.
  picker_->setPlotSource([this](const QList<int>& poderi) {
    FillListBoxItems(picker_->plotList(), "APPEZZAMENTO", idAzienda > 0 ? QString::number(idAzienda) : QString(),
                     FormatIdListPlain(poderi), "", idColtura);
    clbCheckAllNone(picker_->plotList(), true, false);
  });
  picker_->setBufferMode("TUTTI");
  picker_->setPlotRoom(68, 118, 46, 136);
  // QComboBox sends activated only for a choice made by the user. Filling the combos or setting
  // their index in FormShow does not run these handlers, which is why FormShow calls the follow-up
  // steps itself.
  connect(ui->cbAzienda, &QComboBox::activated, this, [this] { Guard([this] { cbAziendaSelect(); }); });
  connect(picker_, &plat::PlotPicker::estatesTicked, this, [this] { Guard([this] { clbPoderiClickCheck(); }); });
  connect(picker_, &plat::PlotPicker::plotsTicked, this, [this] { Guard([this] { clbAppezzaClickCheck(); }); });
  connect(picker_, &plat::PlotPicker::bufferChosen, this,
          [this](const QString& modo) { Guard([this, modo] { rbBufferClick(modo); }); });
  connect(ui->cbAzCheEsegueTratt, &QComboBox::activated, this,
          [this] { Guard([this] { cbAzCheEsegueTrattSelect(); }); });
  connect(ui->clbOperatori, &plat::CheckListBox::clickCheck, this, [this] { VerificaInfo(false); });
  connect(ui->cbCondizioni, &QComboBox::activated, this, [this] { cbCondizioniSelect(); });
  // The first condition was selected in code, which sends no activated signal, so its picture is
  // drawn here.
  MostraClima(ui->imgClima, ui->cbCondizioni->currentText());
  ui->lbBio->setPixmap(QPixmap::fromImage(marks::Bio()).scaledToHeight(24, Qt::SmoothTransformation));
  ui->lbSqnpi->setPixmap(QPixmap::fromImage(marks::Sqnpi()).scaledToHeight(24, Qt::SmoothTransformation));
  ui->lbBio->setToolTip("BIO");
  ui->lbSqnpi->setToolTip("SQNPI");
  // Unlike activated, dateChanged is also sent when code sets a different date, so the opener's
  // setData already runs this.
  connect(ui->dtpData, &QDateEdit::dateChanged, this, [this] {
    ui->lbMese->setText(getMeseNome(ui->dtpData->date().month()));
    VerificaInfo(false);
  });
  connect(ui->eNote2, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText does not send textEdited, so this cannot call itself again. Upper case can lengthen
    // a text ("ß" becomes "SS"), hence the cut to 27 after the conversion.
    if (t != t.toUpper()) ui->eNote2->setText(t.toUpper().left(27));
  });
  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btInserisciModifica, &QPushButton::clicked, this, [this] { btInserisciModificaClick(); });
  // The warning picture, when clicked, says what is still missing.
  ui->imgAlert->setPixmap(QPixmap(QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/KO.png"))
                              .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  ui->imgAlert->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
  ui->imgAlert->installEventFilter(this);
  tmrAlertBt.setInterval(1000);
  // Blinks the warning once a second; VerificaInfo starts and stops the timer.
  connect(&tmrAlertBt, &QTimer::timeout, this, [this] { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); });
}

TfrmConfermaTRProgrammato::~TfrmConfermaTRProgrammato() = default;

// The event still goes on to the base class, so the click is observed and not swallowed.
bool TfrmConfermaTRProgrammato::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->imgAlert && e->type() == QEvent::MouseButtonRelease) VerificaInfo(true);
  return RecordEditor::eventFilter(o, e);
}

// The summary, the model's name and the date have no fields of their own: the widgets hold them.
// VerificaInfo and the confirmation read the same widgets, so what the opener sets is what gets
// checked.
void TfrmConfermaTRProgrammato::setRiepilogo(const QString& t) { ui->mmRiepProgrammati->setPlainText(t); }
QString TfrmConfermaTRProgrammato::riepilogo() const { return ui->mmRiepProgrammati->toPlainText(); }
void TfrmConfermaTRProgrammato::setModello(const QString& t) { ui->lbModello->setText(t); }
QString TfrmConfermaTRProgrammato::modello() const { return ui->lbModello->text(); }
void TfrmConfermaTRProgrammato::setData(const QDate& d) { ui->dtpData->setDate(d); }
QDate TfrmConfermaTRProgrammato::data() const { return ui->dtpData->date(); }

// Returns the ids of the ticked items in list order, read from their texts. The cast is not
// checked at run time: the list passed must really be a CheckListBox.
QList<int> TfrmConfermaTRProgrammato::spuntati(QListWidget* l) const {
  auto* clb = static_cast<plat::CheckListBox*>(l);
  QList<int> ids;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) ids << ItemId(clb->itemText(i));
  return ids;
}

// Prepares the form in one of two ways. When the model has places, the company box is hidden and
// the estates of all companies in those places are offered, with those lying there ticked.
// Otherwise the user starts by choosing a company, and cbAziendaSelect fills the estates.
void TfrmConfermaTRProgrammato::FormShow() {
  ui->lbMese->setText(getMeseNome(ui->dtpData->date().month()));
  ui->lbColtura->setText(tdata::NomeColtura(idColtura.toInt()));
  const QSet<int> luoghi = tdata::LuoghiModello(idTipoTratta.toInt());

  DbQuery a(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(a, tdata::AziendeSQL());
  a.Open();
  QStringList aziende;
  for (; !a.Eof(); a.Next()) aziende << code4(a.FieldByName("ID").asInteger()) + "-" + a.FieldByName("NOME_BREVE").asString();
  ui->cbAzCheEsegueTratt->clear();
  ui->cbAzCheEsegueTratt->addItem("");
  ui->cbAzCheEsegueTratt->addItems(aziende);
  // Adding items to an empty combo selects the first one, so the selection is cleared by hand.
  // Both -1 and the blank first item give an empty currentText, which the other methods read as no
  // company.
  ui->cbAzCheEsegueTratt->setCurrentIndex(-1);
  ui->cbAzienda->clear();
  if (!luoghi.isEmpty()) {
    QList<int> sorted(luoghi.begin(), luoghi.end());
    // A QSet has no fixed order; sorting makes the list of places the same at each opening.
    std::sort(sorted.begin(), sorted.end());
    QList<int> ids;
    for (const auto& [id, nome] : tdata::AziendeDeiLuoghi(sorted)) {
      ids << id;
      ui->cbAzienda->addItem(code4(id) + "-" + nome);
    }
    ui->cbAzienda->setCurrentIndex(-1);
    ui->gbAzienda->hide();
    FillListBoxItems(picker_->estateList(), "PODERE", listaInteri(ids), QString(), "NO CHECK", idColtura);
    // Tick the estates lying in the model's places.
    const QSet<int> nei = tdata::PoderiDeiLuoghi(sorted);
    for (int i = 0; i < picker_->estateList()->count(); ++i)
      picker_->estateList()->setChecked(i, nei.contains(ItemId(picker_->estateList()->itemText(i))));
    ui->gbPoderi->show();
    // Fills the plots from the ticks just set, then brings the area and the checks up to date.
    clbPoderiClickCheck();
  } else {
    ui->cbAzienda->addItems(aziende);
    ui->cbAzienda->setCurrentIndex(-1);
    ui->gbAzienda->show();
  }
  ui->gbAzCheEsegue->show();
  regolaMagazzino();
  UpdatePlantationArea();
  VerificaInfo(false);
}

void TfrmConfermaTRProgrammato::cbCondizioniSelect() {
  MostraClima(ui->imgClima, ui->cbCondizioni->currentText());
  VerificaInfo(false);
}

// Restarts the cascade from the company. Estates are offered only when both crop and company are
// known; otherwise their ticks are cleared and the box hidden. In both cases clbPoderiClickCheck
// must follow, or the plots and the area would still be those of the previous company.
void TfrmConfermaTRProgrammato::cbAziendaSelect() {
  idAzienda = ui->cbAzienda->currentIndex() < 0 ? 0 : ItemId(ui->cbAzienda->currentText());
  const tdata::Marchi marchi = tdata::MarchiDi("AZIENDA", idAzienda);
  ui->lbBio->setVisible(marchi.bio);
  ui->lbSqnpi->setVisible(marchi.sqnpi);
  Guard([&] { loadRecordImg(ui->imgAzienda, "AZIENDA", idAzienda); });
  if (idColtura.toInt() > 0 && idAzienda > 0) {
    FillListBoxItems(picker_->estateList(), "PODERE", QString::number(idAzienda), QString(), "", idColtura);
    clbCheckAllNone(picker_->estateList(), true, false);
    ui->gbPoderi->show();
  } else {
    clbCheckAllNone(picker_->estateList(), false, false);
    ui->gbPoderi->hide();
  }
  clbPoderiClickCheck();
  ui->gbAzCheEsegue->setVisible(idAzienda > 0);
  regolaMagazzino();
  VerificaInfo(false);
}

// The order matters: the plots are filled from the ticked estates first, then arranged by
// setItemsAPZ, and only then counted and measured.
void TfrmConfermaTRProgrammato::clbPoderiClickCheck() {
  picker_->fillPlots();
  picker_->setItemsAPZ();
  clbAppezzaClickCheck();
}

// The estates have not changed, so the plots are not loaded again; only the buffer mode is applied
// and the totals redone.
void TfrmConfermaTRProgrammato::rbBufferClick(const QString& modo) {
  picker_->setBufferMode(modo);
  picker_->setItemsAPZ();
  clbAppezzaClickCheck();
}

void TfrmConfermaTRProgrammato::clbAppezzaClickCheck() {
  picker_->showCount();
  UpdatePlantationArea();
  VerificaInfo(false);
}

// The row length is worked out from the area just found, so the area comes first. Both are kept
// unrounded in the fields, which the confirmation passes on; rounding is for display only, so
// 12345.6 is shown as "12.346".
void TfrmConfermaTRProgrammato::UpdatePlantationArea() {
  const QString modo = picker_->bufferChoice();
  const QString az = idAzienda > 0 ? QString::number(idAzienda) : QString();
  areaMq = getArea(idColtura, az, "0", spuntati(picker_->plotList()), modo);
  filariM = getFilariLength(idColtura, az, "3100", areaMq);
  QLocale it(QLocale::Italian, QLocale::Italy);
  ui->eSuperficie->setText(it.toString(static_cast<qlonglong>(std::llround(areaMq))));
  ui->eFilari->setText(it.toString(static_cast<qlonglong>(std::llround(filariM))));
}

// Reloads what depends on the company carrying out the work. Operators and sprayers are cleared
// first, so choosing the blank item leaves none of the previous company's behind.
void TfrmConfermaTRProgrammato::cbAzCheEsegueTrattSelect() {
  const int ct = ui->cbAzCheEsegueTratt->currentText().isEmpty() ? 0 : ItemId(ui->cbAzCheEsegueTratt->currentText());
  ui->clbOperatori->clear();
  ui->cbAttrezza->clear();
  if (ct > 0) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q, tdata::OperatoriPatentinoSQL());
    q.ParamByName("AZ").setAsInteger(ct);
    q.ParamByName("OGGI").setAsDate(QDate::currentDate());
    q.Open();
    for (; !q.Eof(); q.Next())
      ui->clbOperatori->Add(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("NOME").asString() + " " +
                            q.FieldByName("COGNOME").asString());
    // Without operators the box stays hidden and nothing can be ticked, so VerificaInfo keeps the
    // confirm button away until another company is chosen.
    if (ui->clbOperatori->count() == 0)
      plat::MessageDlg("ATTENZIONE\r\nL'Azienda " + ItemName(ui->cbAzCheEsegueTratt->currentText()) + "\r\n" +
                           "Non ha nessun Operatore " + "\r\n" + "Con Patentino Fitosanitario.",
                       plat::MsgType::Error, plat::mbOK);
    ui->gbOperatori->setVisible(ui->clbOperatori->count() > 0);
    accsql::Prepare(q, tdata::IrroratriciSQL());
    q.ParamByName("AZ").setAsInteger(ct);
    q.Open();
    for (; !q.Eof(); q.Next())
      ui->cbAttrezza->addItem(code4(q.FieldByName("ID").asInteger()) + "-" + q.FieldByName("DESCRIZIONE").asString());
    // No sprayer is selected for the user. It is optional: VerificaInfo does not ask for it, and
    // the confirmation passes it on only when one is selected.
    ui->cbAttrezza->setCurrentIndex(-1);
  } else {
    ui->gbOperatori->hide();
  }
  regolaMagazzino();
  VerificaInfo(false);
}

// The result depends on both the company treated and the one doing the work, so the handlers of
// both combos call this. The checkbox is hidden in the constructor, yet it carries the answer to
// btInserisciModificaClick. A company not yet chosen is passed as an empty name.
void TfrmConfermaTRProgrammato::regolaMagazzino() {
  QString nome, scarica;
  if (idAzienda > 0) std::tie(nome, scarica) = tdata::MagazzinoAzienda(idAzienda);
  const QString ct = ui->cbAzCheEsegueTratt->currentText();
  const MagazzinoOut m = RegolaMagazzino(nome, scarica, ct.isEmpty() ? QString() : ItemName(ct));
  ui->cbProdottiDaTerzista->setChecked(m.prodottiDaTerzista);
  ui->lbMagFito->setText(m.label);
}

// Collects what is missing and switches the form between ready and not ready. With mostra false it
// only updates the widgets, so it can run after each change; with true it also lists the gaps in a
// message. The return value is what lets the confirmation go on.
bool TfrmConfermaTRProgrammato::VerificaInfo(bool mostra) {
  QString l;
  if (idColtura.toInt() <= 0) l += "- Coltura da Trattare\r\n";
  if (ui->mmRiepProgrammati->toPlainText().trimmed().isEmpty()) l += "- Quale Fitofarmaco\r\n";
  // isVisibleTo tells whether the box would show once the form does. isVisible would be false
  // while the form itself is not yet on screen, and FormShow calls this too.
  if ((idAzienda > 0 || ui->gbPoderi->isVisibleTo(this)) && picker_->plotList()->checkedCount() == 0)
    l += "- Quali APPEZZAMENTI vuoi Trattare\r\n";
  if (ui->cbAzCheEsegueTratt->currentText().isEmpty()) l += "- Quale Azienda Effettua il Trattamento\r\n";
  if (ui->cbCondizioni->currentIndex() < 0) l += "- Condizioni Climatiche\r\n";
  if (ui->clbOperatori->checkedCount() == 0) l += "- Quale Operatore Effettua il Trattamento\r\n";
  const bool ok = l.isEmpty();
  if (!ok && mostra)
    plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + l, plat::MsgType::Error, plat::mbOKCancel);
  ui->btInserisciModifica->setVisible(ok);
  ui->lbNote->setVisible(ok);
  ui->eNote2->setVisible(ok);
  ui->imgAlert->setVisible(!ok);
  if (ok)
    tmrAlertBt.stop();
  else if (!tmrAlertBt.isActive())
    tmrAlertBt.start();
  return ok;
}

// Gathers the form's choices, loads what the database knows about plots and products, lets
// ConfirmationRows decide the rows, then writes them one at a time. A loading error or a refusal
// ends the work before anything is written.
void TfrmConfermaTRProgrammato::btInserisciModificaClick() {
  if (!VerificaInfo(true)) return;
  tplan::GroupConfirmation in;
  in.data = ui->dtpData->date();
  in.mese = getMeseNome(in.data.month());
  in.coltura = idColtura.toInt();
  const QString area = picker_->bufferChoice();
  // "BUFFER" and "NO BUFFER" have their own value; any other mode, such as "TUTTI", counts as the
  // whole area.
  in.area = area == "BUFFER" ? tplan::Area::Buffer : area == "NO BUFFER" ? tplan::Area::NonBuffer : tplan::Area::Totale;
  in.areaMostrata = areaMq;
  in.filariMostrati = filariM;
  in.operatori = spuntati(ui->clbOperatori);
  QStringList nomiOp;
  for (int i = 0; i < ui->clbOperatori->count(); ++i)
    if (ui->clbOperatori->Checked(i)) nomiOp << ItemName(ui->clbOperatori->itemText(i));
  in.nomiOperatori = nomiOp.join(',');
  in.condizioniClima = ui->cbCondizioni->currentText();
  in.aziendaCheEsegue = ItemId(ui->cbAzCheEsegueTratt->currentText());
  in.prodottiDaTerzista = ui->cbProdottiDaTerzista->isChecked();
  in.note2 = ui->eNote2->text();
  if (ui->cbAttrezza->currentIndex() >= 0) in.attrezzatura = ItemId(ui->cbAttrezza->currentText());
  bool ok = true;
  try {
    in.gruppi = tdata::Gruppi(spuntati(picker_->plotList()), spuntati(picker_->estateList()), in.coltura);
    for (const auto& [lista, fito] : {std::pair{idsFITO, true}, std::pair{idsFERTI, false}})
      for (const QString& voce : lista.split(',', Qt::SkipEmptyParts)) {
        // An entry has two numbers around a bar, passed on in reverse order: for "12|3" Voce
        // receives 3 first and 12 last. The flag tells which of the two lists the entry came from.
        const auto v = tdata::Voce(voce.section('|', 1, 1).toInt(), fito, voce.section('|', 0, 0).toInt());
        if (v) in.voci << *v;
        else plat::ShowMessage("Non trovo il Trattamento Programmato di Riferimento.");
      }
    // Comes last because the search uses the groups and entries loaded just above.
    in.esistenti = tdata::Confermati(in.data, idTipoTratta.toInt(), in.coltura, in.gruppi, in.voci);
  } catch (const std::exception& e) {
    plat::ShowMessage("Errore nell'Inserimento Trattamenti Programmati:\r\n" + QString::fromUtf8(e.what()));
    return;
  }
  tplan::SaveRows rows = tplan::ConfirmationRows(in);
  if (!rows.rifiuto.isEmpty()) {
    plat::ShowMessage(rows.rifiuto);
    return;
  }
  // Each row stands on its own: one refused leaves the others stored.
  bool inserito = true;
  // Used to turn a row's index into a group number for the progress text. With 3 entries, rows 0
  // to 2 show group 1 and row 3 shows group 2. The minimum of 1 avoids dividing by zero when there
  // are no entries.
  const int perGruppo = std::max<int>(1, in.voci.size());
  // WriteAll also takes planned rows; this form passes none.
  std::vector<treatmentrows::PlannedTreatment> nessuno;
  for (size_t i = 0; i < rows.done.size(); ++i) {
    ui->lbProgress->setText(QString::number(i / perGruppo + 1) + "/" + QString::number(in.gruppi.size()));
    std::vector<treatmentrows::DoneTreatment> riga{rows.done[i]};
    try {
      treatmentrows::WriteAll(riga, nessuno);
      // The id is read from rows.done and not from riga, the copy given to WriteAll, so it is
      // still the one from before the write. Zero means the row was new.
      inserito = rows.done[i].id == 0;
    } catch (const treatmentrows::CommitRefused& e) {
      plat::ShowMessage("Errore nell'Inserimento Trattamenti Programmati 2:\r\n" + e.text());
      ok = false;
    } catch (const std::exception& e) {
      plat::ShowMessage("Errore nell'Inserimento Trattamenti Programmati:\r\n" + QString::fromUtf8(e.what()));
      ok = false;
    }
  }
  if (!ok) return;
  const QString quando = dtos(ui->dtpData->date()) + " " + ui->cbAzienda->currentText();
  if (inserito) {
    plat::ShowMessage("INSERITO il Trattamento \r\nInserimento Concluso");
    ui->lbUltimaAzione->setText("Ultimo INS:  " + quando);
  } else {
    plat::ShowMessage("MODIFICATO il Trattamento  \r\nModifica Conclusa");
    ui->lbUltimaAzione->setText("Ultimo MOD:  " + quando);
  }
  // The list is queried again only if the user has already opened it.
  if (SQLGiaInseriti.Active()) FiltraGiaInseriti();
}

// The button's caption is the only record of whether the list is open, so the text compared here
// and the one set below must be the same to the letter. If they differed, the list would no longer
// open again after being closed.
void TfrmConfermaTRProgrammato::btGiaInseritiClick() {
  const bool mostra = ui->btGiaInseriti->text() == "+  GIA INSERITI";
  ui->btGiaInseriti->setText(mostra ? "-  GIA INSERITI" : "+  GIA INSERITI");
  if (mostra) FiltraGiaInseriti();
  ui->gbGiaInseriti->setVisible(mostra);
  if (mostra && modulo_) {
    // Showing a widget only posts a layout request. Handling it now gives the box its final place
    // before scrolling; otherwise the scroll would go by the old geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    modulo_->ensureWidgetVisible(ui->gbGiaInseriti);
  }
}

// Covers the whole calendar year of the date on the form: for a day in May 2023, from 1 January to
// 31 December 2023.
void TfrmConfermaTRProgrammato::FiltraGiaInseriti() {
  const int anno = ui->dtpData->date().year();
  SQLGiaInseriti.Close();
  accsql::Prepare(SQLGiaInseriti, tdata::GiaInseritiPeriodoSQL());
  SQLGiaInseriti.ParamByName("DA").setAsDate(QDate(anno, 1, 1));
  SQLGiaInseriti.ParamByName("A").setAsDate(QDate(anno, 12, 31));
  SQLGiaInseriti.ParamByName("TC").setAsInteger(idColtura.toInt());
  SQLGiaInseriti.Open();
}

// The last-action label serves as the state: a completed confirmation replaces its text with
// "Ultimo INS" or "Ultimo MOD" and the date, and leaving then needs no question. Rewording the
// label means changing the texts compared here as well.
bool TfrmConfermaTRProgrammato::CancelQuery() {
  const QString t = ui->lbUltimaAzione->text();
  if (t != kUltimoInserimento && t != "MODIFICA TRATTAMENTO NON EFFETTUATA") return true;
  return plat::MessageDlg(QString::fromUtf8("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"),
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}

// Ties the class name to a function that builds the form, so it can be opened by name. It must
// have run before the name is first asked for.
void RegisterConfermaTRProgrammato() {
  SetModuleFactory("TfrmConfermaTRProgrammato",
                   [](QWidget* owner) -> QDialog* { return new TfrmConfermaTRProgrammato(owner); });
}
