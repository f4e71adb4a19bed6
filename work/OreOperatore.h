#pragma once
// Hours editor of employees (ORE_OPERATORI) and contractors (LAVORAZIONI):
// the entry panel on the left, the period's rows and totals on the right.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "OreData.h"

namespace Ui {
class TfrmOreOperatore;
}
class QKeyEvent;
class QLineEdit;
namespace ore {
class HoursListModel;
class HoursPieces;
struct HoursRow;
}  // namespace ore

class TfrmOreOperatore : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString fromFORM MEMBER fromFORM)
  Q_PROPERTY(QString raggruppa READ raggruppa WRITE setRaggruppa)

 public:
  explicit TfrmOreOperatore(QWidget* parent = nullptr);
  ~TfrmOreOperatore() override;

  QString fromFORM;  // "RISORSE UMANE" or "TERZISTI"; read when shown
  QString aziendaCheEsegueID;
  QString aziendaDoveID;

  QString raggruppa() const;
  void setRaggruppa(const QString& code);

  // Entry panel actions, also behind the window keys.
  void InsMod(const QString& action);
  void CopiaOreStandard();
  // The list and the month's totals for the filters. readAgain: the rows
  // may have changed; otherwise a filter the rows held cover is applied to
  // them without a read.
  void FiltraGrid(bool readAgain = true);
  void AggiornaDatiDaGrid();
  void Cancella();
  // Correction of one time cell ("IN", "OUT", "IN 2", "OUT 2") of a list row.
  void CorreggiOra(int row, int col);
  void SetDettagli(bool on);
  // A standard time (0-5 as the options) typed in the standard panel; stores all six.
  bool SetStandard(int i, const QString& text);
  int currentId() const;
  // The milliseconds of the list's first piece and of each later one, read
  // between the window's events (negative: every row at once), and the
  // fewest rows a piece holds: a shorter list is read at once.
  static void SetListPieces(int firstMs, int nextMs, int leastRows);
  bool listReading() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool contractors() const { return fromFORM == "TERZISTI"; }
  void Prepare();
  void ChooseOperatore();
  void ChooseTipoLavo();
  void ChooseAziendaDove();
  void PlaceTicked(int index);
  void FillPlots();
  bool formatDigit(QLineEdit* edit, QKeyEvent* k);  // every key in a time edit
  void editExit(QLineEdit* edit);                   // leaving a time edit
  void LeaveTime(QLineEdit* edit);
  // A time edit holding no time of day: the person is told, the text stays.
  void TellImpossible(QLineEdit* edit);
  void calcola();
  void DayLabels();
  void Clear();
  void MoveDay(int days);
  void SetMonth(int month);
  void ShowStandard(bool on);
  void LeaveStandard(QLineEdit* edit);
  void calcolaTotMese(const ore::HoursFilter& f);
  void Paint();
  QString loadStd(int i) const;
  // The record shown on a list row, whatever order the list is in.
  const ore::HoursRow* rowAt(int viewRow) const;
  // A title click: ascending, descending on a second click of the same title.
  void SortBy(int col);
  // The list's read is over: the totals once every row is in.
  void listEnded(bool whole);

  std::unique_ptr<Ui::TfrmOreOperatore> ui;
  bool prepared_ = false;
  bool filling_ = false;
  bool listing_ = false;  // the list is being refilled or repositioned
  // Per window: a new window starts with nothing chosen and no details.
  QString operatoreID;
  QString tipoLavoID;
  bool fgVisualizzaDett = false;
  QString std_[6];
  ore::HoursListModel* list_ = nullptr;
  // What the rows list_ holds were read for; none before the first read.
  std::optional<ore::HoursFilter> held_;
  // The list read a piece at a time between the window's events; the filter
  // the list shows.
  ore::HoursPieces* pieces_ = nullptr;
  ore::HoursFilter shownFor_;
  int sortCol_ = -1;
  QPair<QLineEdit*, QString> told_;  // the last impossible time told, and where
  bool sortDesc_ = false;
};
