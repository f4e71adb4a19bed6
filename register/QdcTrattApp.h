#pragma once
// The tab of the register window with the treatments reported by the app: the
// treatments (who worked where) and the products withdrawn, their state and
// import marks, the places or operators chart, the prints and the start of the
// import into the register.
#include <QList>
#include <QVariantMap>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "QdcAppData.h"

class QMenu;
namespace Ui { class QdcTrattApp; }

class QChartView;
// Draws one bar per row, each in its own colour, the bars without value empty;
// false (nothing drawn) when no row has a value.
bool DisegnaBarre(QChartView* view, const QList<AppBarra>& barre, const QString& titolo);
namespace plat {
class Report;
struct GridCell;
}

class QdcTrattApp : public QWidget {
  Q_OBJECT
 public:
  explicit QdcTrattApp(QWidget* parent = nullptr);
  ~QdcTrattApp() override;

  // Shows a popup menu at a screen point; tests replace it.
  std::function<void(QMenu*, const QPoint&)> popupMenu;
  // Prints a loaded report; tests replace it.
  std::function<void(plat::Report&, const QString& templateName)> stampa;
  // Opens the import window on FITO_APPO, modal; tests replace it.
  std::function<void()> apriImportazione;
  // Refreshes the register list after an import.
  std::function<void()> aggiornaRegistro;

  QMenu* pmUtilitaAPP = nullptr;
  plat::DbQuery SQLEventi;
  plat::DbQuery SQLScarico;
  // Treatment of the last selected line: group key + "|" + internal number ("0" when none).
  QString oldTrattamentoAPP;
  // Highlighted keys of each grid with their colours.
  QHash<QString, QColor> slEvTrattamentoAPP, slEvScaricoAPP;

  // Date range of the current month, lists filled, list run.
  void tsTrattaAppShow();
  void imgResetClick();
  void cbAziendaDETSelect();
  void cbMeseDETSelect();
  void filtraEventi(const QString& ordine = {});
  void filtraEventiAPP(const QString& ordine);
  void filtraScaricoAPP(const QString& ordine);
  void modoClick();
  void miImpostaConclusoClick();
  void miImpostaInCorsoClick();
  void ModificaStatoAPP(const QString& modo);
  void ImportaTrattaAPP();
  void imgEvidenziaClick();
  void imgStampaClick();
  void btChartClick();
  void mostraChartTP_Luoghi();
  void mostraChartTP_Operatori();
  void setoldTrattamentoAPP();
  // The selection the filter controls hold now.
  AppFiltro filtroCorrente() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void riempiLuoghi(int azienda);
  void riempiUtenti(int azienda);
  void nascondiGrafico();
  void mostraGrafico(const QList<AppBarra>& barre, const QString& titolo);
  void paintCell(plat::GridCell& cell, bool scarichi);
  bool filling_ = false;
  // The account's conclusions (702) read with the list: "IN CORSO" takes
  // off those the list showed, refused when another user changed them.
  QList<QVariantMap> conclusioniLette_;
  std::unique_ptr<Ui::QdcTrattApp> ui;
};
