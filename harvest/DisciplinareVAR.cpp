/*
 * Edits one inspection variant: the farm and the disciplinare fill three cascading checklists
 * (places, estates, plots), the ticked plots give a surface, and the surface with the granted
 * quintals gives yields, euro and their differences from the disciplinare. A change of ticks
 * enters the cascade at its own level and runs down through luoghiChanged, poderiChanged and
 * getSuperficie to calcola2, which updates the record's totals, the unbound figures and the
 * visibility. While FormShow restores the stored ticks, opening_ holds the calculations back, and
 * a single pass follows. BeforeAccept finally copies into the record what lives only in the
 * widgets, such as the ticked IDs and the surface.
 */
#include "DisciplinareVAR.h"

#include <QDate>
#include <QGridLayout>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "HarvestRules.h"
#include "LandLists.h"
#include "LandSums.h"
#include "RaccoltaData.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_DisciplinareVAR.h"

using plat::DbQuery;
using namespace reg;

namespace {
// Joins the ticked items' IDs with commas, in list order. Nothing ticked gives an empty string,
// which the callers test as "no selection". The same text is stored in the *_IDS columns and read
// back by TickIds.
QString TickedIds(const plat::CheckListBox* clb) {
  QStringList ids;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) ids << harvest::Id4(ItemId(clb->itemText(i)));
  return ids.join(",");
}
void TickAll(plat::CheckListBox* clb, bool on) {
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, on);
}
// Sets every item, so one whose ID is not in the text is unticked as well. A stored ID that the
// list no longer offers has no item to tick and drops out of the selection.
void TickIds(plat::CheckListBox* clb, const QString& ids) {
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, harvest::IdsContain(ids, ItemId(clb->itemText(i))));
}
// Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity is
// lifted for the moment of the change and then restored.
void ClearRadios(QRadioButton* t, QRadioButton* n) {
  for (QRadioButton* r : {t, n}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}
}  // namespace

// q_ and disc_ are references to MDBData's shared queries, so the row edited here is the current
// row of SQLDisciplinaVAR and any filter or reopening of disc_ is felt by its other users. Only
// aziende_ belongs to the form.
TfrmDisciplinareVAR::TfrmDisciplinareVAR(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLDisciplinaVAR")),
      ui(new Ui::TfrmDisciplinareVAR),
      q_(*record()),
      disc_(MDBData->Q("SQLDisciplinare")),
      aziende_(&MDBData->FDConnection, nullptr) {
  ui->setupUi(this);
  // On a small screen the form scrolls; its buttons stay in view.
  plat::ScrollForm(this, {ui->lyButtons});
  // A consortium's name is long, a denomination short ("IGT"): the name takes
  // the room, and the yields' side takes some of the lands' lists' empty width.
  for (QGridLayout* g : {ui->lyResaBase, ui->lyResaSupero}) {
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 1);
  }
  ui->lyBody->setStretch(0, 3);
  ui->lyBody->setStretch(1, 2);
  setWindowState(FormSize);
  // The public members are aliases of the widgets made by setupUi, which Qt's parent ownership
  // destroys; they must not be deleted through these pointers.
  cbFilterByAziendaMP = ui->cbFilterByAziendaMP, cbDisciplinare = ui->cbDisciplinare, eAnno = ui->eAnno;
  eEnte = ui->eEnte, eNVerbale = ui->eNVerbale, eProtocollo = ui->eProtocollo, eNote = ui->eNote;
  eConsorzio = ui->eConsorzio, eDenominazione = ui->eDenominazione, eQliHaVerbale = ui->eQliHaVerbale;
  eConsorzioSupero = ui->eConsorzioSupero, eDenominazioneSupero = ui->eDenominazioneSupero;
  eQliHaVerbaleSupero = ui->eQliHaVerbaleSupero, eQliHaConcessiTot = ui->eQliHaConcessiTot;
  eQliSelConcessiTot = ui->eQliSelConcessiTot, eQliSelDiff = ui->eQliSelDiff;
  eTipoColtura = ui->eTipoColtura, eVarietaColtura = ui->eVarietaColtura, eEuroQle = ui->eEuroQle;
  eEuroQleSupero = ui->eEuroQleSupero, eEuroHaConcessi = ui->eEuroHaConcessi;
  eEuroHaConcessiSupero = ui->eEuroHaConcessiSupero, eEuroHaConcessiTot = ui->eEuroHaConcessiTot;
  eEuroSelConcessiTot = ui->eEuroSelConcessiTot, eQliHaDisci = ui->eQliHaDisci, eEuroHaDisci = ui->eEuroHaDisci;
  eQliSelDisci = ui->eQliSelDisci, eEuroSelDisci = ui->eEuroSelDisci, eQliHaDiff = ui->eQliHaDiff;
  eEuroHaDiff = ui->eEuroHaDiff, eEuroSelDiff = ui->eEuroSelDiff;
  clbLuoghi = ui->clbLuoghi, clbPoderi = ui->clbPoderi, clbAppezza = ui->clbAppezza, lbSuperficie = ui->lbSuperficie;
  // The list matches the widgets that VisualizzaComponenti hides and shows; the two should be kept
  // in step.
  plat::KeepPlaces({ui->gbDisciplinare, ui->gbTerreni, ui->gbEnte, ui->gbResaBase, ui->gbResaSupero, ui->gbResaConcessiTOT,
                    ui->gbResaDisciTOT, ui->gbResaDiff, ui->gbCaricaImg, ui->btApriPdf});
  dtpDataVerifica = ui->dtpDataVerifica, dtpDataVerbale = ui->dtpDataVerbale;
  gbDisciplinare = ui->gbDisciplinare, gbTerreni = ui->gbTerreni, gbEnte = ui->gbEnte, gbResaBase = ui->gbResaBase;
  gbResaSupero = ui->gbResaSupero, gbResaConcessiTOT = ui->gbResaConcessiTOT, gbResaDisciTOT = ui->gbResaDisciTOT;
  gbResaDiff = ui->gbResaDiff, gbCaricaImg = ui->gbCaricaImg;
  btCarica = ui->btCarica, btApriPdf = ui->btApriPdf, btAnnulla = ui->btAnnulla, btConferma = ui->btConferma;

  // Only these edits are tied to a column. The crop names are filled by fillLuoghi, and the euro
  // and comparison figures by calcola2.
  BindEdits(q_, {{eAnno, "ANNO_DISCIPLINARE"}, {eEnte, "ENTE"}, {eNVerbale, "N_VERBALE"},
                 {eProtocollo, "PROTOCOLLO_VERBALE"}, {eNote, "NOTE"}, {eConsorzio, "CONSORZIO"},
                 {eDenominazione, "DENOMINAZIONE"}, {eQliHaVerbale, "QLI_HA_VERBALE"},
                 {eConsorzioSupero, "CONSORZIO_SUPERO"}, {eDenominazioneSupero, "DENOMINAZIONE_SUPERO"},
                 {eQliHaVerbaleSupero, "QLI_HA_VERBALE_SUPERO"}, {eQliHaConcessiTot, "QLI_HA_VERBALE_TOT"},
                 {eQliSelConcessiTot, "QLI_SEL_VERBALE_TOT"}, {eQliSelDiff, "QLI_DIFFERENZA_TOT"}});
  for (QLineEdit* e : {static_cast<QLineEdit*>(eEnte), static_cast<QLineEdit*>(eNVerbale),
                       static_cast<QLineEdit*>(eProtocollo)})
    ForceUpperCase(e);
  for (plat::DatePicker* d : {dtpDataVerifica, dtpDataVerbale}) d->setDisplayFormat("dd/MM/yyyy");

  // The farms are read once for the life of the form, while the disciplinari are read again at
  // every FormShow.
  accsql::Prepare(aziende_, harvest::AziendeSQL());
  Guard([&] { aziende_.Open(); });
  cbFilterByAziendaMP->setListSource(&aziende_);
  cbFilterByAziendaMP->setKeyField("ID");
  cbFilterByAziendaMP->setListField("NOME_BREVE");
  cbFilterByAziendaMP->setDataSource(&q_);
  cbFilterByAziendaMP->setDataField("AZIENDA");
  cbDisciplinare->setListSource(&disc_);
  cbDisciplinare->setKeyField("ID");
  cbDisciplinare->setListField("NOME");
  cbDisciplinare->setDataSource(&q_);
  cbDisciplinare->setDataField("DISCIPLINARE");

  // QComboBox::activated comes only from the user, so the setKeyValue calls of FormShow do not
  // pass here. It also comes when the same farm is picked again, which empties the ticks just the
  // same.
  connect(cbFilterByAziendaMP, &QComboBox::activated, this, [this] {
    fillLuoghi();
    calcola2();
  });
  connect(cbDisciplinare, &QComboBox::activated, this, &TfrmDisciplinareVAR::disciplinareChosen);
  // A tick changes the land the variant is stored on: the row is edited from then on.
  auto edit = [this] { Guard([&] { StartEditing(); }); };
  // In these handlers edit() has to come first: calcola2, at the end of the cascade, writes the
  // totals only if the row is already modified or in edit.
  connect(clbLuoghi, &plat::CheckListBox::clickCheck, this, [this, edit] { edit(), luoghiChanged(); });
  connect(clbPoderi, &plat::CheckListBox::clickCheck, this, [this, edit] { edit(), poderiChanged(); });
  connect(clbAppezza, &plat::CheckListBox::clickCheck, this, [this, edit] { edit(), getSuperficie(); });
  // TickAll does not start the cascade, so each button calls the step of its own level afterwards.
  // The clicked signal is not raised by setChecked, so ClearRadios cannot set these handlers off
  // again.
  const std::pair<QRadioButton*, std::function<void(bool)>> radios[] = {
      {ui->rbLuoghiT, [this, edit](bool) { edit(), TickAll(clbLuoghi, true), luoghiChanged(); }},
      {ui->rbLuoghiN, [this, edit](bool) { edit(), TickAll(clbLuoghi, false), luoghiChanged(); }},
      {ui->rbPoderiT, [this, edit](bool) { edit(), TickAll(clbPoderi, true), poderiChanged(); }},
      {ui->rbPoderiN, [this, edit](bool) { edit(), TickAll(clbPoderi, false), poderiChanged(); }},
      {ui->rbAppezzaT, [this, edit](bool) { edit(), TickAll(clbAppezza, true), getSuperficie(); }},
      {ui->rbAppezzaN, [this, edit](bool) { edit(), TickAll(clbAppezza, false), getSuperficie(); }}};
  for (const auto& [rb, fn] : radios) connect(rb, &QRadioButton::clicked, this, fn);

  for (plat::DbEdit* e : {eQliHaVerbale, eQliHaVerbaleSupero})
    connect(e, &QLineEdit::editingFinished, this, &TfrmDisciplinareVAR::calcola2);
  for (plat::DbEdit* e : {eDenominazione, eDenominazioneSupero})
    connect(e, &QLineEdit::editingFinished, this, &TfrmDisciplinareVAR::calcola2);
  const std::pair<plat::DbEdit*, plat::SpinButton*> spins[] = {{eQliHaVerbale, ui->SpinQliHaVerbale},
                                                               {eQliHaVerbaleSupero, ui->SpinQliHaVerbaleSupero}};
  // In this loop edit is the DbEdit beside the spin button and hides the lambda of the same name
  // used above.
  for (auto [edit, spin] : spins) {
    connect(spin, &plat::SpinButton::upClick, this, [this, edit] {
      Guard([&] { SpinB_UP(edit, q_, 10); });
      calcola2();
    });
    connect(spin, &plat::SpinButton::downClick, this, [this, edit] {
      Guard([&] { SpinB_DOWN(edit, q_, 10); });
      calcola2();
    });
  }
  // The date pickers are not among the bound edits: a chosen date reaches the row through setValue
  // when the calendar closes.
  const std::pair<plat::DatePicker*, const char*> dates[] = {{dtpDataVerifica, "DATA_VERIFICA"},
                                                             {dtpDataVerbale, "DATA_VERBALE"}};
  for (auto [picker, field] : dates)
    connect(picker, &plat::DatePicker::closeUp, this, [this, picker, field] { setValue(field, picker->date()); });
  connect(btCarica, &QPushButton::clicked, this, &TfrmDisciplinareVAR::Carica);
  connect(btApriPdf, &QPushButton::clicked, this, &TfrmDisciplinareVAR::ApriPdf);
  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ui_DisciplinareVAR.h is included, because unique_ptr needs the complete Ui
// class to delete it and the header only declares it.
TfrmDisciplinareVAR::~TfrmDisciplinareVAR() = default;

// A combo without a choice gives 0, so callers test for a value greater than 0. This reads the
// combo and not the AZIENDA column.
int TfrmDisciplinareVAR::azienda() const { return cbFilterByAziendaMP->keyValue().toInt(); }
int TfrmDisciplinareVAR::disciplinare() const { return cbDisciplinare->keyValue().toInt(); }

// Looks the column up in the disciplinari list by the chosen ID. With no choice or a closed list
// the result is a null QVariant, which callers turn into 0 or an empty text, so they need no test
// of their own.
QVariant TfrmDisciplinareVAR::discValue(const char* field) const {
  const int id = disciplinare();
  return id > 0 && disc_.Active() ? disc_.Lookup("ID", {id}, field) : QVariant();
}

// Puts the row in edit if it is not yet, and writes nothing when StartEditing declines.
void TfrmDisciplinareVAR::setValue(const char* field, const QVariant& v) {
  Guard([&] {
    if (StartEditing()) SetField(q_, field, v);
  });
}

// Restores the three levels from the top down. Each Changed step refills the next list and ticks
// all of it, then TickIds cuts the ticks back to the stored ones. If a place has plots 3, 5 and 8
// and the row stores 3 and 5, poderiChanged ticks all three and the last TickIds unticks 8.
// Ticking a list before its parent step would be lost in the refill.
void TfrmDisciplinareVAR::FormShow() {
  opening_ = true;
  Guard([&] {
    // The whole list of the account: the variant may name any year's disciplinare.
    disc_.setFiltered(false);
    // Closed first so that the list is read afresh, with disciplinari added or changed since the
    // last opening.
    disc_.Close();
    CustomOpenQuery(disc_);
    if (q_.state() == DbQuery::dsInsert) {
      dtpDataVerifica->setDate(QDate::currentDate());
      dtpDataVerbale->setDate(QDate::currentDate());
    } else {
      // A stored variant is edited from its first change, so that one left untouched closes at once.
      const QVariant v = q_.FieldByName("DATA_VERIFICA").value(), c = q_.FieldByName("DATA_VERBALE").value();
      dtpDataVerifica->setDate(v.isNull() ? QDate::currentDate() : v.toDate());
      dtpDataVerbale->setDate(c.isNull() ? QDate::currentDate() : c.toDate());
    }
    // Both keys must be set before fillLuoghi, which takes the farm and the crop from the combos.
    cbFilterByAziendaMP->setKeyValue(q_.FieldByName("AZIENDA").value());
    cbDisciplinare->setKeyValue(q_.FieldByName("DISCIPLINARE").value());
    fillLuoghi();
    TickIds(clbLuoghi, FieldText(q_, "LUOGHI_IDS"));
    luoghiChanged();
    TickIds(clbPoderi, FieldText(q_, "PODERI_IDS"));
    poderiChanged();
    TickIds(clbAppezza, FieldText(q_, "APPEZZAMENTI_IDS"));
  });
  // Stands after the Guard, which turns a failure into a false result, so calculations resume even
  // when a step above fails. The getSuperficie that follows is the one pass the restoring steps
  // skipped.
  opening_ = false;
  getSuperficie();
}

// Since fillLuoghi leaves no plot ticked, the calcola2 that follows also blanks the granted
// quintals: they have to be entered again for the new disciplinare's land.
void TfrmDisciplinareVAR::disciplinareChosen() {
  setValue("ANNO_DISCIPLINARE", discValue("ANNO_DISCIPLINARE"));
  // The places follow the disciplinare's crop type and variety.
  fillLuoghi();
  calcola2();
}

// Lists the farm's places for the disciplinare's crop, all unticked, and empties the lower lists
// and the surface itself because it does not run the cascade. The crop travels as "type|variety":
// type 3 with variety 12 is "3|12", and without a variety "3|". Without a farm or a crop type the
// list stays empty.
void TfrmDisciplinareVAR::fillLuoghi() {
  clbLuoghi->clear();
  clbPoderi->clear();
  clbAppezza->clear();
  lbSuperficie->setText("..");
  superficie_ = 0;
  const int az = azienda();
  const QString tc = discValue("TIPO_COLTURA").toString(), var = discValue("VARIETA_COLTURA").toString();
  Guard([&] {
    // A blank code is passed as a null value, since toInt would make it 0.
    const auto [tipo, varieta] = harvest::NomiColturaVarieta(tc.isEmpty() ? QVariant() : QVariant(tc.toInt()),
                                                             var.isEmpty() ? QVariant() : QVariant(var.toInt()));
    eTipoColtura->setText(tipo);
    eVarietaColtura->setText(varieta);
  });
  if (az > 0 && !tc.isEmpty())
    Guard([&] { FillListBoxItems(clbLuoghi, "LUOGO", QString::number(az), "", "", tc + "|" + var); });
  TickAll(clbLuoghi, false);
}

// Rebuilds the estates of the ticked places and ticks them all, so a place brings its whole land
// until the user narrows it; earlier choices among estates and plots are lost. With no place
// ticked the cascade stops here, so the surface is reset and calcola2 called directly.
void TfrmDisciplinareVAR::luoghiChanged() {
  // Runs after a click on "T" or "N" too: those buttons act as commands and do not stay checked,
  // since a later single tick would make them untrue.
  if (!opening_) ClearRadios(ui->rbLuoghiT, ui->rbLuoghiN);
  clbPoderi->clear();
  clbAppezza->clear();
  const QString luoghi = TickedIds(clbLuoghi);
  if (luoghi.isEmpty()) {
    lbSuperficie->setText("..");
    superficie_ = 0;
    calcola2();
    return;
  }
  const QString crop = discValue("TIPO_COLTURA").toString() + "|" + discValue("VARIETA_COLTURA").toString();
  Guard([&] { FillListBoxItems(clbPoderi, "PODERE", QString::number(azienda()), luoghi, "", crop); });
  TickAll(clbPoderi, true);
  poderiChanged();
}

// Does for the plots what luoghiChanged does for the estates. On the normal path it leaves the
// recalculation to getSuperficie, so a tick on a place still ends in one calcola2.
void TfrmDisciplinareVAR::poderiChanged() {
  if (!opening_) ClearRadios(ui->rbPoderiT, ui->rbPoderiN);
  clbAppezza->clear();
  const QString poderi = TickedIds(clbPoderi);
  if (poderi.isEmpty()) {
    lbSuperficie->setText("..");
    superficie_ = 0;
    calcola2();
    return;
  }
  const QString crop = discValue("TIPO_COLTURA").toString() + "|" + discValue("VARIETA_COLTURA").toString();
  Guard([&] { FillListBoxItems(clbAppezza, "APPEZZAMENTO", QString::number(azienda()), poderi, "", crop); });
  TickAll(clbAppezza, true);
  getSuperficie();
}

// Ignored while FormShow is restoring, when the ticks are still provisional. Afterwards it is the
// usual way into calcola2, which takes the surface from superficie_.
void TfrmDisciplinareVAR::getSuperficie() {
  if (opening_) return;
  ClearRadios(ui->rbAppezzaT, ui->rbAppezzaN);
  QList<int> plots;
  for (int i = 0; i < clbAppezza->count(); ++i)
    if (clbAppezza->Checked(i)) plots << ItemId(clbAppezza->itemText(i));
  // Reset before the query, so that a failed getArea leaves 0 and not the surface of the previous
  // selection.
  superficie_ = 0;
  if (!plots.isEmpty())
    Guard([&] {
      superficie_ = getArea(discValue("TIPO_COLTURA").toString(), QString::number(azienda()), "0", plots, QString());
    });
  lbSuperficie->setText(plots.isEmpty() ? QString("..") : harvest::FormatInt(superficie_));
  const QString caption = "SUPERFICIE SELEZIONATA MQ. " + (plots.isEmpty() ? QString() : harvest::FormatInt(superficie_));
  for (QGroupBox* g : {ui->gbResaConcessiTOTSel, ui->gbResaDisciTOTSel, ui->gbResaDiffSel}) g->setTitle(caption);
  calcola2();
}

// Recalculates from the current record, disciplinare and surface, and can be called again at will:
// columns are compared before they are written. On a stored row nobody has touched, the totals are
// only worked out and shown, not written.
void TfrmDisciplinareVAR::calcola2() {
  if (opening_) return;
  const bool disc = disciplinare() > 0;
  const bool anyPlot = !TickedIds(clbAppezza).isEmpty();
  // Without a disciplinare or a plot there is nothing to grant.
  if ((!disc || !anyPlot) && !FieldBlank(q_, "QLI_HA_VERBALE")) setValue("QLI_HA_VERBALE", QVariant());
  // Missing inputs count as 0. The grant is read after the step above, so quintals just blanked
  // already enter this pass as 0.
  harvest::VarInput in;
  in.totale = discValue("RESA_QLI_HA_TOTALE").toDouble();
  in.avgEuro = discValue("EURO_AVG_QLE_HA").toDouble();
  in.euroBase = discValue("EURO_QLE").toDouble();
  in.euroSupero = discValue("EURO_QLE_SUPERO").toDouble();
  in.superficie = superficie_;
  in.concessaBase = FieldNumber(q_, "QLI_HA_VERBALE").value_or(0);
  in.concessaSupero = FieldNumber(q_, "QLI_HA_VERBALE_SUPERO").value_or(0);
  const harvest::VarValues v = harvest::CalcolaVariazione(in);
  // Writing here regardless would put a stored variant in edit merely because it was opened.
  if (q_.modified() || q_.state() == DbQuery::dsEdit) {
    Guard([&] {
      // While a disciplinare is chosen its consortium and denomination names win: a different text
      // typed in these fields is replaced at the next recalculation.
      for (const char* f : {"CONSORZIO", "CONSORZIO_SUPERO", "DENOMINAZIONE", "DENOMINAZIONE_SUPERO"})
        if (disc && FieldText(q_, f) != discValue(f).toString()) SetField(q_, f, discValue(f));
      // An empty optional differs from 0, so a null total is filled even when the result is 0.
      auto num = [&](const char* f, double x) {
        if (FieldNumber(q_, f) != std::optional<double>(x)) SetField(q_, f, x);
      };
      num("QLI_HA_VERBALE_TOT", v.qliHaTot);
      num("QLI_SEL_VERBALE_TOT", v.qliSelTot);
      num("QLI_DIFFERENZA_TOT", v.diffQliSel);
    });
  }
  // The three granted totals are missing from these lines because their edits are bound to the
  // columns written above.
  eEuroQle->setText(harvest::Format1(in.euroBase));
  eEuroQleSupero->setText(harvest::Format1(in.euroSupero));
  eEuroHaConcessi->setText(harvest::Format1(v.eurHaBase));
  eEuroHaConcessiSupero->setText(harvest::Format1(v.eurHaSupero));
  eEuroHaConcessiTot->setText(harvest::Format1(v.eurHaTot));
  eEuroSelConcessiTot->setText(harvest::Format1(v.eurSelTot));
  eQliHaDisci->setText(harvest::Format1(v.discQliHa));
  eEuroHaDisci->setText(harvest::Format1(v.discEurHa));
  eQliSelDisci->setText(harvest::Format1(v.discQliSel));
  eEuroSelDisci->setText(harvest::Format1(v.discEurSel));
  eQliHaDiff->setText(harvest::Format1(v.diffQliHa));
  eEuroHaDiff->setText(harvest::Format1(v.diffEurHa));
  eEuroSelDiff->setText(harvest::Format1(v.diffEurSel));
  VisualizzaComponenti();
}

// Opens the form in stages: a farm shows the disciplinare box, a disciplinare the lands and the
// report, a ticked plot the base yield, and a granted yield the remaining result boxes. The last
// test is on blank, so a grant of 0 still shows them.
void TfrmDisciplinareVAR::VisualizzaComponenti() {
  const bool az = azienda() > 0, disc = disciplinare() > 0;
  const bool anyPlot = !TickedIds(clbAppezza).isEmpty();
  const bool granted = !FieldBlank(q_, "QLI_HA_VERBALE");
  gbDisciplinare->setVisible(az);
  gbTerreni->setVisible(az && disc);
  gbEnte->setVisible(az && disc);
  gbResaBase->setVisible(anyPlot);
  for (QWidget* g : {gbResaSupero, gbResaConcessiTOT, gbResaDisciTOT, gbResaDiff}) g->setVisible(granted);
  gbCaricaImg->setVisible(disc);
  if (disc) {
    // Runs at every recalculation: as long as the PDF is not on disk, the storage is asked for it
    // again each time. The open button appears only once the file is there.
    const QString nf = pdfFile();
    if (!QFile::exists(nf)) getFileFromSTORAGE(QFileInfo(nf).fileName().toLower(), nf, "DISCIPLINARE_VAR");
    btApriPdf->setVisible(QFile::exists(nf));
  }
}

QString TfrmDisciplinareVAR::pdfFile() const {
  return getFileNameEPathImgDB(AccountUtente, "DISCIPLINARE_VAR", 0, disciplinare(), "pdf", "IMG1");
}

// An empty path means that the dialog was cancelled. The row itself is not touched, because the
// PDF is found by its name; the final VisualizzaComponenti is what brings up the open button.
void TfrmDisciplinareVAR::Carica() {
  if (disciplinare() <= 0) return;
  const QString src = plat::Msg().OpenFileDialog("Carica", "File PDF|*.pdf", "Images_DB\\");
  if (src.isEmpty()) return;
  CustomMoveFile(src, pdfFile());
  VisualizzaComponenti();
}

// The file is tested again after the storage request, which may not have delivered it.
void TfrmDisciplinareVAR::ApriPdf() {
  const QString nf = pdfFile();
  if (!QFile::exists(nf)) getFileFromSTORAGE(QFileInfo(nf).fileName().toLower(), nf, "DISCIPLINARE_VAR");
  if (QFile::exists(nf))
    OpenPDFFile(nf);
  else
    plat::ShowMessage("Documento NON TROVATO");
}

// A variant without ticked plots is reported here as lacking its quintals, since calcola2 blanks
// them in that case.
QString TfrmDisciplinareVAR::MissingInfo() {
  return harvest::VariazioneMissing(!FieldBlank(q_, "ACCOUNT"), !FieldBlank(q_, "QLI_HA_VERBALE"),
                                    !FieldBlank(q_, "DISCIPLINARE"));
}

// Keeps only the lines about the three worked totals, recognised by their opening "- label:", and
// drops those on other columns. The labels are therefore both the text shown and the key of the
// filter.
QString TfrmDisciplinareVAR::InvalidValues() {
  // A total worked out from the granted quintals that its column cannot hold
  // is told by the fields it comes from.
  static const QHash<QString, QString> worked = {
      {"QLI_HA_VERBALE_TOT", "Q.li per ettaro concessi in tutto (Consentita Q.li della base più quella del supero)"},
      {"QLI_SEL_VERBALE_TOT", "Q.li concessi sulla superficie selezionata (da Consentita Q.li)"},
      {"QLI_DIFFERENZA_TOT", "Q.li di differenza dal disciplinare (da Consentita Q.li)"}};
  QString lines;
  for (const QString& line : InvalidValueLines(q_, worked).split("\r\n", Qt::SkipEmptyParts))
    for (const QString& label : worked)
      if (line.startsWith("- " + label + ":")) lines += line + "\r\n";
  return lines;
}

// Recalculates first so that the stored totals match the land and the grant being saved. An empty
// selection goes through TextOrNull, and the surface is the one of the last getSuperficie. It does
// not refuse the save: the result is true in every case.
bool TfrmDisciplinareVAR::BeforeAccept() {
  calcola2();
  setValue("LUOGHI_IDS", TextOrNull(TickedIds(clbLuoghi)));
  setValue("PODERI_IDS", TextOrNull(TickedIds(clbPoderi)));
  setValue("APPEZZAMENTI_IDS", TextOrNull(TickedIds(clbAppezza)));
  setValue("TIPO_COLTURA", discValue("TIPO_COLTURA"));
  setValue("SUPERFICIE", superficie_);
  return true;
}
