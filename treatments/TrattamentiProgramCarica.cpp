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
  ui->lbMese->setText(getMeseNome(ui->dtpData->date().month()));
  notaVegetazione();
  creaCodRaggruppamento();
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
  ui->lbCodRaggruppamento->setText(t->gruppo);
  idColtura = t->coltura;
  SelectItemById(ui->cbColtura, idColtura);
  colturaDesc = ItemName(ui->cbColtura->currentText());
  azienda_->fotoColtura(idColtura);
  ui->dtpData->setDate(t->data);
  ui->eNote2->setText(t->note2);
  if (!t->clima.isEmpty()) ui->cbCondizioni->setCurrentText(t->clima);
  cbCondizioniSelect();
  if (fatto && t->azienda) {
    idAzienda = *t->azienda;
    SelectItemById(ui->cbAzienda, idAzienda);
    leggiMarchi(azienda_->azienda(idAzienda));
    if (t->aziendaEsegue) {
      SelectItemById(ui->cbAzCheEsegueTratt, *t->aziendaEsegue);
      cbAzCheEsegueTrattSelect();
      SelectItemById(ui->cbAttrezza, t->attrezzatura);
    }
    listaPoderi();
    luoghi_->spuntaPoderi(t->poderi);
    clbPoderiClickCheck();
    luoghi_->spuntaAppezzamenti(t->appezzamenti);
    esecutore_->spuntaOperatori(t->operatori);
    SelectItemById(ui->cbModello, t->modello);
  } else if (!fatto) {
    SelectItemById(ui->cbAzienda, t->modello);
    leggiMarchi(azienda_->modello(t->modello));
    ui->lbNomeAPP->setText(t->nomeApp);
    UpdatePlantationAreaMODELLO();
  }
  azienda_->mostraMarchi(aziendaBIO, aziendaSQNPI);
  // Product after the company: the list depends on crop and date.
  const bool ferti = fitoFerti == "FERTI" || !t->fito;
  fitoFerti = ferti ? "FERTI" : "FITO";
  (ferti ? ui->rbFerti : ui->rbFito)->setChecked(true);
  if (ferti)
    aggiornaLBProdotti();
  else
    filtraFito();
  prodotti_->scegli(ferti ? t->fertilizzante : t->fitofarmaco);
  cbProdottoClick();
  if (fatto && t->aziendaScarica)
    ui->cbProdottiDaTerzista->setChecked(*t->aziendaScarica == t->aziendaEsegue.value_or(0));
  setVerdetto(t->note);
  VegePerc = t->vegetazione.value_or(100);
  quantita_->stadio(VegePerc);
  setBars(ValoreBarra(t->percFito), ValoreBarra(t->acqua), ValoreBarra(t->velocita));
  ui->eFitoQtaTOT->setText(Fmt2(t->qtaTot));
  ui->eFitoQtaHA->setText(ftos(t->qtaHa));
  costoTOT = t->costo;
  if (fatto) {
    qtaFitoInizialeModifica = t->qtaTot;
    ui->mmR->clear();
    ui->btMaxCaricabile->hide();
  }
  getQtaProdDisponibile();
  fgCalcola = true;
  calcola();
  fgCalcola = false;
}
