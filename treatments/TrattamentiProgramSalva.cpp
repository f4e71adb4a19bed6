// The treatment editor's save: what the window holds becomes the values the
// save works from, its rows are written in one transaction, and closing asks
// first while nothing was stored.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "CFPText.h"
#include "ControlCaption.h"
#include "DBData.h"
#include "DbEdits.h"
#include "Dosaggi.h"
#include "EditedRows.h"
#include "Guard.h"
#include "Messages.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "Session.h"
#include "TrattEsecutore.h"
#include "TrattamentiProgram.h"
#include "TreatmentData.h"
#include "TreatmentRows.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

using plat::DbQuery;
using reg::ItemId;
using reg::ItemName;

tplan::Editor TfrmTrattamentiProgram::valoriSalvataggio(const Prodotto& p) {
  tplan::Editor e;
  e.fatto = !programmato();
  e.comeLetto = comeLetto_;
  e.fito = ui->rbFito->isChecked();
  e.data = ui->dtpData->date();
  e.mese = getMeseNome(e.data.month());
  e.modello = ItemId((e.fatto ? ui->cbModello : ui->cbAzienda)->currentText());
  e.nomeAzienda = ItemName(ui->cbAzienda->currentText());
  e.azienda = idAzienda;
  e.coltura = idColtura;
  const QString area = ui->picker->bufferChoice();
  e.area = area == "BUFFER" ? tplan::Area::Buffer : area == "NO BUFFER" ? tplan::Area::NonBuffer : tplan::Area::Totale;
  e.areaMostrata = areaMq;
  e.filariMostrati = filariM;
  e.prodotto = p.id;
  e.descrizione = p.descrizione;
  e.um = p.um;
  e.avversita = ui->cbAvversitaPROD->currentText();
  e.doseMax = p.doseMax;
  e.costoUnitario = p.costo;
  e.qtaTotale = qtaTotCalc;
  e.costoTotale = costoTOT;
  e.percFito = percFitoCalc;
  e.acqua = ui->sbLtAcquaHA->value();
  e.velocita = ui->sbVelocita->value();
  e.vegetazione = VegePerc;
  e.verdetto = verdetto;
  e.ctrlRichiesti = ctrRichiesti;
  e.ctrlNonRichiesti = ctrNONRichiesti;
  e.ctrlNonValutabili = ctrNONValutabili;
  e.note2 = ui->eNote2->text();
  // Card values of the product.
  if (DbQuery* card = prodotti_->scheda(p)) {
    auto numero = [&](const char* f) { return card->FieldByName(f).isNull() ? 0.0 : card->FieldByName(f).asFloat(); };
    e.ricarico = numero("PERC_RICARICO");
    e.rame100g = numero("GRAMMI_RAME_PER_100G_PRODOTTO");
    if (card->fieldIndex("ALIVA") >= 0 && !card->FieldByName("ALIVA").isNull()) e.aliva = card->FieldByName("ALIVA").asFloat();
    if (e.fito) e.principioAttivo = card->FieldByName("PRINCIPIO_ATTIVO").asString();
  }
  if (e.fatto) {
    const QList<int> appezza = spuntati("APPEZZAMENTI");
    e.poderi = tdata::Poderi(spuntati("PODERI"), appezza);
    e.appezzamentiSpuntati = appezza.size();
    e.appezzamentiColtura = tdata::AppezzamentiColtura(idAzienda, idColtura);
    e.operatori = esecutore_->operatori();
    e.nomiOperatori = esecutore_->nomiOperatori();
    e.condizioniClima = ui->cbCondizioni->currentText();
    e.aziendaCheEsegue = idAziendaCT;
    e.prodottiDaTerzista = ui->cbProdottiDaTerzista->isChecked();
    if (const auto attrezzatura = esecutore_->attrezzatura()) e.attrezzatura = *attrezzatura;
  } else {
    // The name shown (a stored row's own, until a choice composes it again).
    e.nomeApp = ui->lbNomeAPP->text().trimmed().isEmpty() ? nomeApp() : ui->lbNomeAPP->text().toUpper();
    e.fogliDosaggi = getBuildnameDosaggiPDF(AccountUtente, e.data, e.modello).split('|');
  }
  const int id = IDTratta.toInt();
  if (id >= 1) {
    if (e.fatto) e.fattoLetto = treatmentrows::ReadDone(id);
    else e.programmatoLetto = treatmentrows::ReadPlanned(id);
    if (!e.fattoLetto && !e.programmatoLetto) throw plat::DbError("Trattamento " + IDTratta + " non trovato");
  } else {
    e.esistenti = tdata::Esistenti(e.fatto, e.data, e.fatto ? idAzienda : e.modello, idColtura, e.fito, p.id);
  }
  return e;
}

void TfrmTrattamentiProgram::btInserisciModificaClick() {
  // A day the calendar lacks, typed and not yet left, is refused by its caption.
  if (const QString why = ui->dtpData->refusal(); !why.isEmpty()) {
    reg::ShowInvalidValues("- " + plat::ControlCaption(ui->dtpData) + ": " + why + "\r\n");
    return;
  }
  if (!VerificaInfo(true)) return;
  const Prodotto* p = prodotto();
  if (!p) return;
  const bool fatto = !programmato();
  if (ui->rbFito->isChecked()) {
    btControllaClick();
    if (verdetto.contains("KO") &&
        plat::MessageDlg("I Controlli Effettuati sul FITOFARMACO\r\nNON SONO ANDATI A BUON FINE\r\nVuoi Inserirlo comunque?",
                         plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return;
  }
  const bool modifica = IDTratta.toInt() >= 1;
  const QString errore = "Errore nell'Inserimento Trattamenti Programmati:\r\n";
  tplan::Editor valori;
  try {
    valori = valoriSalvataggio(*p);
  } catch (const std::exception& e) {
    plat::ShowMessage(errore + QString::fromUtf8(e.what()));
    return;
  }
  tplan::SaveRows rows = tplan::EditorRows(valori);
  if (!rows.rifiuto.isEmpty()) {
    plat::ShowMessage(rows.rifiuto);
    return;
  }
  try {
    treatmentrows::WriteAll(rows.done, rows.planned, modifica ? &letto_ : nullptr);
  } catch (const treatmentrows::CommitRefused& e) {
    plat::ShowMessage("Errore nell'Inserimento Trattamenti Programmati 2:\r\n" + e.text());
    return;
  } catch (const plat::RowChanged& e) {
    plat::ShowMessage(e.text());
    return;
  } catch (const std::exception& e) {
    // Nothing of this save is kept: the transaction was rolled back.
    plat::ShowMessage(errore + QString::fromUtf8(e.what()));
    return;
  }
  // Work pending when the save began left only a savepoint above: the save
  // is the user's confirmation, so the whole transaction is committed.
  if (!plat::Guard([&] { if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit(); },
             "Errore nell'Inserimento Trattamenti Programmati 2:\r\n"))
    return;
  const QString table = fatto ? "TRATTAMENTI" : "TRATTAMENTI_PROG";
  // A further save from this window compares with what it wrote.
  if (modifica) letto_ = editedrows::Stored(table, IDTratta.toInt());
  // The stock adds back what the row holds now, not what it held when opened.
  if (modifica && fatto) qtaFitoInizialeModifica = rows.done.back().qtaTot.value_or(0);
  // The sheets the app fetches, for the group just saved.
  if (!fatto && ui->rbCloud->isChecked())
    caricaDosaggiTP(valori.data, valori.modello, valori.areaMostrata, dataOrigTP, idOrigTipoTaratta);
  const QString riga = p->descrizione + " - " + dtos(valori.data) + " -  " + valori.nomeAzienda;
  if (!modifica) {
    plat::ShowMessage("INSERITO " + p->descrizione + "\r\n" + "INSERIMENTO CONCLUSO");
    ui->lbUltimaAzione->setText("ULTIMO INS: " + riga);
    IDTratta = "-1";
  } else {
    plat::ShowMessage("MODIFICATO " + p->descrizione + "\r\n" + "MODIFICA CONCLUSA");
    ui->lbUltimaAzione->setText("ULTIMA MOD: " + riga);
  }
  FiltraGiaInseriti();
  getQtaProdDisponibile();
  calcola();
}

bool TfrmTrattamentiProgram::CancelQuery() {
  // Nothing chosen by hand: nothing to lose.
  if (!toccato_) return true;
  const QString t = ui->lbUltimaAzione->text();
  if (t != kUltimoInserimento && t != kModificaNonEffettuata) return true;
  return plat::MessageDlg(QString::fromUtf8("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"),
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}

