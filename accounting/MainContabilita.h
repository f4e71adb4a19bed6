#pragma once
// The accounting window: eleven tabs; this window fills the payment terms,
// the documents list and the instalment schedule, the other tabs are filled
// by their own files as they come.
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

#include "ContaRules.h"
#include "DbQuery.h"

namespace Ui {
class TfrmMainContabilita;
}
namespace plat {
struct GridCell;
}  // namespace plat
class QMenu;
class ContaArticoli;
class ContaMagazzino;
class ContaLavorazioni;

class TfrmMainContabilita : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainContabilita(QWidget* parent = nullptr);
  ~TfrmMainContabilita() override;

  // Window state shared with the payment-term editor.
  bool PuoiCreareDescrizione = false;

  // ---- documents (ContaDocumenti.cpp)
  plat::DbQuery SQLDoc;
  // current: the internal number of the document to make current; empty keeps the current one.
  void filtraSQLDoc(const QString& current = {});
  void cbMeseDOCSelect();
  void tsTipoDocClick();
  void imgResetDOCClick();
  void visualizzaSDI();
  bool inviatoXML();
  bool dbNavDocBeforeAction(int button);  // false: the navigator's own action is cancelled
  void MenuItem7Click();                  // summary print
  void miStampaDocumentoClick();
  void imgMailDocClick();
  void dbgDocDrawColumnCell(plat::GridCell& cell);
  // Electronic invoice of the current document: file, sending, agency form.
  QString creaFE();
  void imgCreaFEClick();
  void imgInviaASDIClick();
  void StampaDocumentoModuloSDIClick();

  // ---- payment terms (ContaPagamenti.cpp)
  void CreaDescrizione();
  void calcolaPercRata();
  bool VerificaPercentuale();
  void btInserisciPagamentoClick();
  void cbImpostaPercManualmenteClick();
  void Button2Click();
  void AggiornaPagamento();
  bool dbNavPagamentiBeforeAction(int button);

  // ---- instalments (ContaScadenziario.cpp)
  plat::DbQuery& SQLScadenziario;  // the data module's
  void filtraSQLScadenze();
  void cbMeseScadSelect();
  void imgFiltroScadClick();
  void setDateinModifica();
  void btPagataClick();
  void btNonPagataClick();
  void dtpDataPagamentoMODCloseUp();
  void dtpDataScadenzaMODCloseUp();
  void imgEvidenziaSCADMouseUp();
  void imgStampaScaClick();
  void dbgScadDrawColumnCell(plat::GridCell& cell);
  QStringList TPListPAG;          // documents highlighted, sorted
  QHash<QString, QColor> AColorsOR;  // their backgrounds

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Ui::TfrmMainContabilita* ui;
  void FormShow();
  void setupDocumenti();
  void setupPagamenti();
  void setupScadenziario();
  void openDocumenti();
  void openScadenziario();
  void refreshAfterDocAction(const QString& current = {});
  conta::Edits percEdits() const;
  bool shown_ = false;
  // Tabs whose lists are read when first brought forward, with their reader.
  // A list refiltered before its tab is read waits for that first reading.
  QHash<QWidget*, std::function<void()>> laterTabs_;
  void readLaterTab(QWidget* tab);
  bool tabRead(QWidget* tab) const { return !laterTabs_.contains(tab); }
  // The documents and instalments tabs share their company, reason and
  // customer filters' items.
  bool filtersFilled_ = false;
  void fillFilterCombos();
  // The warehouse movements follow a change only once their tab has read them.
  void refreshMagazzino();
  QMenu* pmStampaDoc = nullptr;
  ContaArticoli* articoli = nullptr;
  ContaMagazzino* magazzino = nullptr;
  ContaLavorazioni* lavorazioni = nullptr;
};
