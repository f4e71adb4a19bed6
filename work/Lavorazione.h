#pragma once
// The work editor: one field operation over a period with the free operators,
// machines and tractors, the places, estates and plots, and the chart of what
// is booked around the dates.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class GanttChart;
namespace plat {
class CheckListBox;
}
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
  void setAreaAndFilariLength();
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
  void luoghiChanged();
  void poderiChanged();
  void switchChanged(int kind);
  void atrChosen();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  QString writeTable() const;
  QString workTable() const;
  bool loadOperation();
  void restoreModeTexts();
  QStringList checkedItems(plat::CheckListBox* clb) const;
  void fillEstatesAndPlots();
  int resourceCount(int kind) const;
  QList<int> resourceIds(int kind) const;

  bool started_ = false;
  // The operation's rows as this window read them (none for a new one): its
  // save refuses rows another user stored since.
  QList<QVariantMap> letti_;
  bool fgPrimoGiro = false;
  bool loading_ = false;
  int TipoLavID = -1;
  QString LavManOMec, tipoAttrezzatura, tipoLavoName;
  bool fgVisualizzaTrattrice = false, fgVisualizzaAtr = false, richProdotto = false;
  int AziPerCuiSiTratta = -1, TipoColtura = -1;
  int nOp = 0, nAtr = 0, nTr = 0;
  QString statusText, buttonCaption;
  Ui::TfrmLavorazione* ui;
  // Short names of the children the handlers use.
  QComboBox *cbTipoLavo, *cbAzCHE, *cbAzDove, *cbColtura, *cbAnnoImp;
  QDateEdit *dtpDaData, *dtpAData;
  QLineEdit *eGG, *eRaggruppamento, *eNote;
  QLabel *lbData, *lbInfo, *lbSuperficie, *lbFilari, *lbMsgApz, *imgAlert, *lbChartInfo;
  QGroupBox *gbAzCHE, *gbAzDove, *gbColtura, *gbDove;
  plat::CheckListBox *clbLuoghi, *clbPoderi, *clbAppezzamenti;
  QComboBox* cbRes[3];  // operators, equipment, tractors
  plat::CheckListBox* clbRes[3];
  QCheckBox* swRes[3];
  QGroupBox* gbRes[3];
  QLabel* imgRes[3];
  QPushButton *btInserisciLavorazione, *btCheckInfo, *btRisorse7gg, *btChiudi, *btLibere, *btImpegnate;
  QCheckBox *chkLavorazioni, *chkOperatori, *chkOpConLavo, *chkAttrezzatura, *chkTrattrici;
  QRadioButton *rbAzChe, *rbAzDove;
  GanttChart* dbc;
  QTimer* tmrAlert;
};
