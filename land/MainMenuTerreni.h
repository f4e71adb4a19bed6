#pragma once
// The land browser: companies, places, estates and plots of the account on
// the shared queries, narrowed by the filter combos, with the summary, the
// selection sum, the editors of every level and guarded deletions.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <QPushButton>
#include <QVariantMap>
#include <memory>

#include "DbGrid.h"
#include "MainMenuTerreniRules.h"

class QChartView;
class QMenu;

namespace Ui {
class TfrmMainMenuTerreni;
}
namespace plat {
class DbQuery;
class DbLookupCombo;
}  // namespace plat

class TfrmMainMenuTerreni : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainMenuTerreni(QWidget* parent = nullptr);
  ~TfrmMainMenuTerreni() override;

  QString btMultiCaption;
  bool multiSelPC = false;
  bool fgChart = false;

  // The current choices of the combos.
  terreni::Choices choices() const;

  void showCB(const QString& tabName);
  // The row pieces' tab to the front, its list read if it was not.
  void showRowPieces();
  void imgResetFiltroClick();
  void cbFilterByLuogoAziendaClick();
  void cbFilterByPodereClick();
  void cbFilterByAppezzamentoClick();
  void cbColturaClick();
  void riepilogo();
  void multiSelectRow(plat::DbGrid* grid, QLabel* label);
  void AttivaDisattivaSelezioneMultipla(QPushButton* button, plat::DbGrid* grid, QLabel* label);
  void openFormAzienda();
  void OpenFormLuogo();
  // Asks for the vineyard register and imports it.
  void imgImportaPCClick();
  void btCreaAppezzamentiPCClick();
  // The plan tab: filter from the combos, one new colour per group, the
  // pictures of the current row, the selection mode.
  void FiltraPC();
  void imgEvidenziaPCClick();
  void UpdateImgPC();
  void imgSelezioneMultiPCClick();

  // Statistics: the eight totals under the combos, or one bar per estate.
  void AttivaChartGlobale();
  void attivaChart();
  QChartView* dbcStatistiche = nullptr;
  // The print menu's entries.
  // The list of plots; to the preview, or to pdfFile when one is given.
  void IncidenzaHA2Click(const QString& pdfFile = {});
  void SuperficieAziendaleperComune1Click();
  void RiepilogoFiltro1Click();
  QMenu* pmStampa = nullptr;

  // Sorted group keys and one colour per key, in the same order.
  QStringList slPCRag;
  QList<QColor> AColors;

  // The navigators' delete buttons; true when the record went.
  bool deleteAzienda();
  bool deleteLuogo();
  bool deletePodere();
  bool deleteAppezzamento();

 public:
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void sumOnRelease(plat::DbGrid* grid, QLabel* label);
  QHash<QObject*, std::pair<plat::DbGrid*, QLabel*>> sumViews_;

 private:
  void setupGrids();
  void setupNavigators();
  void setupRowViews();
  void setupFilters();
  void applyFilter(const QStringList& queries, const QString& text);
  void filtersOff(const QStringList& queries);
  void loadPictures(const QString& tabName);
  void tabChanged(int index);
  void showCombos(const QString& tabName);
  void setupPlan();
  void setupStatistics();
  void showResetIcon(const QString& style);
  bool onPlanTab() const;
  // The row pieces' list, read when first needed, under a busy cursor.
  void openRowPieces();
  // Whether the current tab shows the summary of the filters.
  bool summaryShown() const;
  // The summary of the filters, whichever tab is shown.
  void showSummary();
  // A filter chosen while the chart or the cultivation plan is shown applies there.
  bool filteredElsewhere();
  // The plot list's current row as it stood when it became current.
  void notePlotRead();

  std::unique_ptr<Ui::TfrmMainMenuTerreni> ui;
  bool busy_ = false;  // combos cleared by the handlers themselves
  bool keepFilters_ = false;  // a tab brought to the front by a filter
  int lastTab_ = -1;
  bool summaryStale_ = false;  // filtered while no tab showed the summary
  plat::DbGrid* DBGFilari = nullptr;
  std::unique_ptr<plat::DbQuery> comuniAcc_;  // municipalities of the account's plan
  QList<plat::DbQuery*> readHere_;  // lists this window opened, closed again with it
  // The list holds a few columns of each plot: the others as read when the
  // plot became current, for the delete to compare with what is stored then.
  QVariantMap plotRead_;
};
