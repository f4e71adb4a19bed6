#pragma once
// The work editor: one field operation over a period with the free operators,
// machines and tractors, the places, estates and plots, and the chart of what
// is booked around the dates. The window holds the choices of the operation
// and their order; its resource pickers, places and chart are parts of their
// own (LavoResources, LavoPlaces, LavoChartArea).
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "LavorazioneRules.h"

struct LavoChoice;
class LavoChartArea;
class LavoPlaces;
class LavoResources;
class QTimer;
namespace Ui {
class TfrmLavorazione;
}

class TfrmLavorazione : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString frmSTATO MEMBER frmSTATO)
  Q_PROPERTY(bool fgLavo MEMBER fgLavo)
  Q_PROPERTY(bool fgLavoPROG MEMBER fgLavoPROG)
  Q_PROPERTY(QString IDAziendaDaSelezionare MEMBER IDAziendaDaSelezionare)
  Q_PROPERTY(QString TipoColturaDaSelezionare MEMBER TipoColturaDaSelezionare)
  Q_PROPERTY(QString LuoghiDaInserire MEMBER LuoghiDaInserire)
  Q_PROPERTY(QString raggruppamento READ raggruppamento WRITE setRaggruppamento)
 public:
  explicit TfrmLavorazione(QWidget* parent = nullptr);
  ~TfrmLavorazione() override;

  QString frmSTATO = "INSERIMENTO LAVO PROG";
  bool fgLavo = false;
  bool fgLavoPROG = true;
  QString IDAziendaDaSelezionare;
  QString TipoColturaDaSelezionare;
  QString LuoghiDaInserire;
  int ggLavo = 1;

  QString raggruppamento() const;
  void setRaggruppamento(const QString& code);

  // Runs once when shown; tests call it directly.
  void Start();
  void ShowInsertStuff();
  // The missing items; with msg they are also shown. True when nothing is missing.
  bool CheckInsertStuff(bool msg);
  void FillCBResourcesFree();
  void FillAppezzamenti();
  void FiltraChart();
  void btInserisciLavorazioneClick();
  void btRisorse7ggClick();
  void datesChanged();
  // The close question of an unsaved complete insertion; false keeps the window open.
  bool CanClose();

  void tipoLavoChanged();
  void azCheChanged();
  void azDoveChanged();
  void colturaChanged();
  void annoChanged();
  void atrChosen();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  QString writeTable() const;
  QString workTable() const;
  QString ownGroup() const;  // the code whose rows book nothing against the work read
  bool loadOperation();
  void restoreModeTexts();
  LavoChoice choice() const;

  bool started_ = false;
  // The operation's rows as this window read them (none for a new one): its
  // save refuses rows another user stored since.
  QList<QVariantMap> letti_;
  // Where the operation opened was done: what the plots decide stays while they stay.
  std::optional<lavorazione::LavoLand> opened_;
  lavorazione::LavoLand land() const;
  bool fgPrimoGiro = false;
  bool loading_ = false;
  int TipoLavID = -1;
  QString LavManOMec, tipoAttrezzatura, tipoLavoName;
  bool fgVisualizzaTrattrice = false, fgVisualizzaAtr = false, richProdotto = false;
  int AziPerCuiSiTratta = -1, TipoColtura = -1;
  int nOp = 0, nAtr = 0, nTr = 0;
  QString statusText, buttonCaption;
  Ui::TfrmLavorazione* ui;
  LavoResources* res_;
  LavoPlaces* places_;
  LavoChartArea* chart_;
  QTimer* tmrAlert;
};
