#pragma once
// The registry hub TfrmAnagrafiche: companies, operators, customers and
// suppliers, equipment, crops (with varieties, phases and adversities), work
// types and devices of the account on tabs over the shared queries, with the
// list filters, the deletion rules, the pictures of the current record, the
// machine's documents and maintenance panel, the prints, the operators'
// summary and the machinery portal.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "AnagraficheRules.h"

class QLabel;
class QWebEngineView;

namespace Ui {
class TfrmAnagrafiche;
}
namespace plat {
class DbGrid;
class DbQuery;
}  // namespace plat

class TfrmAnagrafiche : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAnagrafiche(QWidget* parent = nullptr);
  ~TfrmAnagrafiche() override;

  // ---- filters
  void FiltraOperatori();
  void imgResetOPEClick();
  void FiltraAttrezzature();
  void imgResetAtrClick();
  void FiltraCliFor();
  void FiltraTipoLavo();
  void imgResetLavoClick();
  void FiltraHardware();
  // The current choices of the operators and equipment tabs.
  anag::Stato statoOperatori() const;
  anag::Stato statoAttrezzature() const;
  QString filtroAttrezzature() const;

  // ---- summary and prints (an empty pdf previews)
  void btRiepilogoOPEClick();
  void StampaAnagraficaOperatori(const QString& pdf = {});
  void StampaCredenziali(const QString& pdf = {});
  void StampaRiepilogoATR(const QString& pdf = {});
  void StampaCliFor(const QString& pdf = {});

  // ---- pictures of the current record
  void UpdateImgAzienda();
  void UpdateImgOperatore();
  void UpdateImgATR();
  void RefreshTipoColtura();
  void UpdateImgFasi();
  void UpdateImgHardware();

  // ---- equipment documents and maintenance panel
  void btVediDocManuClick();
  void tsDocManClick();
  // After the documents window: a due date of the document into the machine.
  void TrasferisciScadenza();

  // ---- portal
  void cbAtr40Select();
  QWebEngineView* portalBrowser() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void setupGrids();
  void setupNavigators();
  void setupFilters();
  void setupPanel();
  void setupPortal();
  void tabShown(int index);
  void onGridMove(plat::DbGrid* grid, std::function<void()> refresh);
  void openEditor(const QString& factory, plat::DbGrid* grid);
  void openInPosition(const QString& factory, plat::DbQuery& q, QWidget* near);
  void openModuleOn(const QString& module, plat::DbQuery& q);
  void openFase(bool inserimento);
  void openCliFor(bool inserimento);
  void OpenTipoLavo(bool inserimento);
  void openAzienda();
  void showProgramPicture(QLabel* label, const QString& file);
  void hidePortal();
  // What the portal tab lacks, said where the choice is: no machine with a
  // portal login, or no portal configured.
  void showPortalHint();
  // The portal is asked twice: the first answer sets its session, the second shows the page.
  bool portalAskAgain_ = false;
  void vediDocManu(bool manutenzioni);

  std::unique_ptr<Ui::TfrmAnagrafiche> ui;
  // First visits of the tabs since the window was last shown.
  bool fginiAzi = false, fginiope = false, fginiCLiFor = false, fginiATR = false, fginiColtura = false,
       fginiTL = false, fginiHDW = false;
  QList<plat::DbGrid*> sizedGrids_;
  QHash<QObject*, std::function<void()>> moves_;
  bool busy_ = false;
  // The machine whose documents or maintenance the panel shows; 0 before "VEDI".
  int panelMachine_ = 0;
  // Once shown (or with "VEDI LIVE"), the panel and its total follow the current machine.
  void followMachine();
};

void OpenAnagrafiche(QWidget* parent);
