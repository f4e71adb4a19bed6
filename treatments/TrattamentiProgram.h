#pragma once
// The treatment editor TfrmTrattamentiProgram: one product of a planned
// treatment (TRATTAMENTI_PROG) or of a done one (TRATTAMENTI). The opener
// sets daCHI, frmSTATO, IDTratta and fitoFerti (also as Qt properties) and
// the caption, then shows it modally.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "DbQuery.h"
#include "PlotPicker.h"
#include "RecordEditor.h"
#include "TrattProdotti.h"
#include "TrattamentiRules.h"
#include "TreatmentData.h"
#include "TreatmentPlan.h"

namespace Ui {
class TfrmTrattamentiProgram;
}
// The window's areas.
class TrattAzienda;
class TrattEsecutore;
class TrattLuoghi;
class TrattPannelli;
class TrattQuantita;
class TrattVerifica;

class TfrmTrattamentiProgram : public RecordEditor {
  Q_OBJECT
  Q_PROPERTY(QString daCHI MEMBER daCHI)
  Q_PROPERTY(QString frmSTATO MEMBER frmSTATO)
  Q_PROPERTY(QString IDTratta MEMBER IDTratta)
  Q_PROPERTY(QString fitoFerti MEMBER fitoFerti)
  Q_PROPERTY(QDate dataOrigTP MEMBER dataOrigTP)
  Q_PROPERTY(int idOrigTipoTaratta MEMBER idOrigTipoTaratta)
 public:
  explicit TfrmTrattamentiProgram(QWidget* parent = nullptr);
  ~TfrmTrattamentiProgram() override;

  QString daCHI = "EFFETTUATO";  // or "PROGRAMMATO"
  QString frmSTATO = "INSERIMENTO";
  QString IDTratta = "-1";
  QString fitoFerti = "FITO";
  QDate dataOrigTP;
  int idOrigTipoTaratta = 0;

  using Prodotto = ProdottoTratt;
  // The rows already stored in the group shown.
  plat::DbQuery SQLVisualizzaGiaInseriti;

  // State of the editor.
  int idFito = 0, idAzienda = 0, idAziendaCT = 0, idColtura = 0;
  QString colturaDesc;
  int VegePerc = 100;
  bool CalcVege = true, fgCalcola = false;
  double qtaOrig = 0, costoTOT = 0, KgTotQuestoProdRichiesti = 0, KgDisponibiliQuestoProd = 0,
         qtaFitoInizialeModifica = 0;
  double areaMq = 10000, filariM = 3100;
  QString ctrRichiesti, ctrNONRichiesti, ctrNONValutabili;
  // What the last computation (bars, typed or greatest loadable quantity) gave:
  // the save stores these, not the fields' text.
  double qtaTotCalc = 0, percFitoCalc = 0;
  // A stored treatment opened for change shows and keeps the area, rows and
  // quantities it holds until a choice they follow from is changed.
  bool comeLetto() const { return comeLetto_; }
  QString verdetto;
  // The estates and plots chosen, with the buffer choice.
  plat::PlotPicker* picker_ = nullptr;
  bool aziendaBIO = false, aziendaSQNPI = false;

  bool programmato() const { return daCHI == "PROGRAMMATO"; }
  // A choice made by hand since the window opened.
  bool toccato() const { return toccato_; }

  // Handlers.
  void cbAziendaSelect();
  void cbModelloSelect();
  void cbColturaSelect();
  void clbPoderiClickCheck();
  void clbAppezzaClickCheck();
  void rbBufferClick(const QString& modo);
  void cbAzCheEsegueTrattSelect();
  void dtpDataCloseUp();
  // The day typed in full beside its field: the weekday a person plans by.
  void mostraGiorno();
  void rbFitoClick();
  void filtraFito();
  void aggiornaLBProdotti();
  void cbProdottoClick();
  void UpdateFromRb(int perc);
  void calcola();
  void UpdatePlantationArea();
  void UpdatePlantationAreaMODELLO();
  void eFitoQtaTOTEnter();
  void eFitoQtaTOTExit();
  void btMaxCaricabileClick();
  void getQtaProdDisponibile();
  void aggiornaLabelMagFito();
  void btControllaClick();
  bool VerificaInfo(bool mostra);
  void visualizzaComponenti();
  void btResetClick();
  void cbCondizioniSelect();
  // Group key, grid title and app name after a change of model, date or product.
  void creaCodRaggruppamento();
  void setNomeTrattamentoAPP();
  // The name the app lists a planned row under; empty without model or product.
  QString nomeApp() const;
  void FiltraGiaInseriti();
  void btGiaInseritiClick();
  void btInfoFitoClick();
  void mostraInfoProdotto();
  void btControlliClick();
  void btInfoCTRLClick();
  // Stores the product composed: one row per ticked estate (done) or one
  // planned row, all in one transaction.
  void btInserisciModificaClick();

  const Prodotto* prodotto() const;

  void setVisible(bool visible) override;

 protected:
  void FormShow() override;
  bool CancelQuery() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fillColture(bool soloAzienda);
  void listaPoderi();
  void mostraArea();
  void caricaRecord();
  // The marks follow the company in done mode and the model in planned mode.
  void leggiMarchi(const tdata::Marchi& m);
  void setVerdetto(const QString& note);
  void setBars(int prod, int acqua, int velo);
  CalcoloIn calcoloIn() const;
  QList<int> spuntati(const QString& which) const;
  void notaVegetazione();
  // A choice the area or the quantities follow from was made by hand.
  void cambiato();
  // What the save needs, from the window and the reads made before planning.
  tplan::Editor valoriSalvataggio(const Prodotto& p);

  // What the last action line says before anything is stored.
  static inline const QString kUltimoInserimento = "ULTIMO INSERIMENTO:";
  static inline const QString kModificaNonEffettuata = "MODIFICA TRATTAMENTO NON EFFETTUATA";
  // The stored row as this window read it: its save refuses a row another
  // user stored since.
  QVariantMap letto_;
  std::unique_ptr<Ui::TfrmTrattamentiProgram> ui;
  // The product with its list and filter; the panels below the form.
  TrattProdotti* prodotti_ = nullptr;
  TrattPannelli* pannelli_ = nullptr;
  TrattQuantita* quantita_ = nullptr;
  TrattVerifica* verifica_ = nullptr;
  TrattLuoghi* luoghi_ = nullptr;
  TrattEsecutore* esecutore_ = nullptr;
  TrattAzienda* azienda_ = nullptr;
  bool loading_ = false;
  bool comeLetto_ = false;
  QuantitaLette quantitaLette_;
  // A percentage with decimals (stored, typed or greatest loadable): kept
  // while the bar is not moved.
  std::optional<double> percEsatta_;
  QString nomeLetto_;  // the stored app name of a planned row
  bool toccato_ = false;
  bool aperta_ = false;
};

// Registers the editor's factory ("TfrmTrattamentiProgram").
void RegisterTrattamentiProgram();
