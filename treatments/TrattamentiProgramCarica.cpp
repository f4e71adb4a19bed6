// The treatment editor opening: its lists filled, then a new treatment of
// today or a stored one shown as it was saved.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <cmath>

#include "CFPText.h"
#include "Guard.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TrattAzienda.h"
#include "TrattEsecutore.h"
#include "TrattLuoghi.h"
#include "TrattQuantita.h"
#include "TrattamentiLayout.h"
#include "TrattamentiProgram.h"
#include "TreatmentData.h"
#include "ui_TrattamentiProgram.h"

using reg::ItemName;
using reg::SelectItemById;

void TfrmTrattamentiProgram::FormShow() {
  loading_ = true;
  comeLetto_ = false;
  percEsatta_.reset();
  nomeLetto_.clear();
  CalcVege = true;
  fgCalcola = false;
  qtaFitoInizialeModifica = 0;
  picker_->setBufferMode("TUTTI");
  prodotti_->leggiFertilizzanti();
  if (programmato()) {
    azienda_->elencaModelli(true);
    ui->lbModello->hide();
    ui->cbModello->hide();
    ui->gbAzienda->setTitle("MODELLO DI TRATTAMENTO");
    ui->lbCondizioni->hide();
    ui->cbCondizioni->hide();
    ui->gbMagazzino->hide();
  } else {
    azienda_->elencaAziende();
    azienda_->elencaModelli(false);
  }
  fillColture(false);
  if (frmSTATO == "INSERIMENTO") {
    ui->lbUltimaAzione->setText(kUltimoInserimento);
    ui->dtpData->setDate(QDate::currentDate());
    VegePerc = VegePercOfDate(QDate::currentDate());
    UpdateFromRb(VegePerc);
    areaMq = 10000;
    filariM = 3100;
    mostraArea();
    filtraFito();
  } else {
    ui->lbUltimaAzione->setText(kModificaNonEffettuata);
    caricaRecord();
  }
  mostraGiorno();
  notaVegetazione();
  creaCodRaggruppamento();
  // A stored planned row keeps the name the app lists it under.
  if (!nomeLetto_.isEmpty()) ui->lbNomeAPP->setText(nomeLetto_);
  aggiornaLabelMagFito();
  aggiornaLBProdotti();
  fgCalcola = true;
  loading_ = false;
  VerificaInfo(false);
  visualizzaComponenti();
  tlayout::Rimisura(this);
}

void TfrmTrattamentiProgram::caricaRecord() {
  const bool fatto = !programmato();
  const auto t = tdata::TrattamentoDaMostrare(fatto, IDTratta.toInt());
  if (!t) return;
  letto_ = t->letto;
  const treatmentrows::DoneTreatment& r = t->riga;
  ui->lbCodRaggruppamento->setText(r.raggruppamento.value_or(QString()));
  idColtura = r.tipoColtura.value_or(0);
  SelectItemById(ui->cbColtura, idColtura);
  colturaDesc = ItemName(ui->cbColtura->currentText());
  azienda_->fotoColtura(idColtura);
  ui->dtpData->setDate(r.data.value_or(QDate()));
  ui->eNote2->setText(r.note2.value_or(QString()));
  if (!r.condizioniClima.value_or(QString()).isEmpty()) ui->cbCondizioni->setCurrentText(*r.condizioniClima);
  cbCondizioniSelect();
  if (fatto && r.aziendaId) {
    idAzienda = *r.aziendaId;
    SelectItemById(ui->cbAzienda, idAzienda);
    leggiMarchi(azienda_->azienda(idAzienda));
    if (r.aziendaCheEsegue) {
      SelectItemById(ui->cbAzCheEsegueTratt, *r.aziendaCheEsegue);
      cbAzCheEsegueTrattSelect();
      SelectItemById(ui->cbAttrezza, r.attrezzatura.value_or(0));
    }
    listaPoderi();
    luoghi_->spuntaPoderi(r.poderiIds.value_or(QString()));
    clbPoderiClickCheck();
    luoghi_->spuntaAppezzamenti(r.appezzamentiIds.value_or(QString()));
    luoghi_->sceltaArea(r.tipoSuperficie.value_or(QString()));
    luoghi_->mostraConteggio();
    esecutore_->spuntaOperatori(r.operatoriIds.value_or(QString()));
    SelectItemById(ui->cbModello, r.tipoTrattamento.value_or(0));
  } else if (!fatto) {
    SelectItemById(ui->cbAzienda, r.tipoTrattamento.value_or(0));
    leggiMarchi(azienda_->modello(r.tipoTrattamento.value_or(0)));
    UpdatePlantationAreaMODELLO();
  }
  azienda_->mostraMarchi(aziendaBIO, aziendaSQNPI);
  // Product after the company: the list depends on crop and date. A plant
  // protection product is chosen with its crop's adversities listed, so that
  // the adversity it was stored with is there to keep.
  const bool ferti = fitoFerti == "FERTI" || !r.fitofarmaco;
  fitoFerti = ferti ? "FERTI" : "FITO";
  (ferti ? ui->rbFerti : ui->rbFito)->setChecked(true);
  ui->cbAvversitaPROD->clear();
  if (ferti) {
    aggiornaLBProdotti();
  } else {
    prodotti_->avversita(idColtura);
    filtraFito();
  }
  const QString avversita = r.avversita.value_or(QString());
  prodotti_->scegli(ferti ? r.fertilizzante.value_or(0) : r.fitofarmaco.value_or(0), avversita);
  cbProdottoClick();
  if (!ferti) prodotti_->scegliAvversita(avversita);
  if (fatto && r.aziendaCheScarica)
    ui->cbProdottiDaTerzista->setChecked(*r.aziendaCheScarica == r.aziendaCheEsegue.value_or(0));
  setVerdetto(r.note.value_or(QString()));
  // The stage is stored as text; a stage not stored is full vegetation.
  VegePerc = r.vegetazione ? r.vegetazione->trimmed().toInt() : 100;
  quantita_->stadio(VegePerc);
  const double perc = r.percFitoErogata.value_or(0);
  setBars(ValoreBarra(perc), ValoreBarra(r.acquaHaErogata.value_or(0)), ValoreBarra(r.velocita.value_or(0)));
  // A percentage a typed quantity gave is kept with its decimals.
  if (perc >= kBarraMin && perc <= kBarraMax && perc != std::round(perc)) percEsatta_ = perc;
  // What the row holds is what shows, and what a save keeps, until a choice
  // the area or the quantities follow from is changed.
  if (r.superficie) areaMq = *r.superficie;
  if (r.lunghezzaFilari) filariM = *r.lunghezzaFilari;
  mostraArea();
  quantitaLette_ = {r.qtaTot.value_or(0), r.qtaHa.value_or(0), r.costoTotale.value_or(0)};
  comeLetto_ = true;
  nomeLetto_ = fatto ? QString() : r.nome.value_or(QString());
  costoTOT = r.costoTotale.value_or(0);
  if (fatto) {
    qtaFitoInizialeModifica = r.qtaTot.value_or(0);
    ui->mmR->clear();
    ui->btMaxCaricabile->hide();
  }
  getQtaProdDisponibile();
  fgCalcola = true;
  calcola();
  fgCalcola = false;
}
