#pragma once
// The phenological calendar of a crop type: up to ten named phases, each a
// range of day and month, contiguous over the year; the window that keeps
// them contiguous while their ends change, and the save that replaces the
// stored calendar.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>

#include "RecordEditor.h"
#include "Widgets.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmFasiFenologiche;
}

// ---- rules

inline constexpr int kPhasePanels = 10;

struct PhasePanel {
  bool shown = false;
  int id = 0;  // the stored phase it shows; 0 for a new one
  QString nome;
  QDate da;
  QDate a;
};

// Ten panels over one year; all hidden, each from 01/01 to 31/12.
struct PhaseCalendar {
  explicit PhaseCalendar(int year = QDate::currentDate().year());
  int year;
  std::array<PhasePanel, kPhasePanels> panels;
  PhasePanel& panel(int n) { return panels[n - 1]; }  // n 1..10
  const PhasePanel& panel(int n) const { return panels[n - 1]; }
  QDate firstDay() const { return QDate(year, 1, 1); }
  QDate lastDay() const { return QDate(year, 12, 31); }
};

// A stored phase: its name and its first and last day as "dd/mm".
struct PhaseRow {
  int ordinamento = 0;
  QString nome;
  QString da;
  QString a;
  int id = 0;  // the stored row; 0 for a new one
  bool operator==(const PhaseRow&) const = default;
};

// "dd/mm" as a day of the year; 29/02 of a year without it is the last day
// of February for an end and the first of March for a start. Null when the
// text is not a day of the year.
QDate PhaseDay(int year, const QString& ddmm, bool isEnd);

// The calendar of stored phases, in the order given: phase i fills panel i;
// phases beyond the tenth have no panel.
PhaseCalendar CalendarFromRows(int year, const QList<PhaseRow>& rows);

// Changing the end of phase n (1..10) to newEnd. On any outcome but Accepted
// the calendar is left as it was (the picker goes back to the old end).
enum class EndChange { Accepted, NoDescription, BeforeStart, AfterNextEnd, OutsideYear };
EndChange ChangePhaseEnd(PhaseCalendar& c, int n, const QDate& newEnd);
QString EndChangeMessage(EndChange result);

// "Elimina" on panel k: phase k closes the year, the later phases are
// dropped (hidden, 01/01 to 31/12). Nothing on panel 10.
void DeletePhasesAfter(PhaseCalendar& c, int k);

// The rows a save writes: one per shown panel, ORDINAMENTO the panel's number.
QList<PhaseRow> PhaseRowsToSave(const PhaseCalendar& c);
// What a save would refuse, as lines; empty when the rows can be written.
QString InvalidPhaseRows(int tipoColtura, const QList<PhaseRow>& rows);

// The stored phases of one of the account's crop types, by their start day;
// read, when given, takes them as stored (ID and every column) for the save.
QList<PhaseRow> LoadPhaseRows(int tipoColtura, QList<QVariantMap>* read = nullptr);
// Makes the stored calendar of the crop type the rows, in one transaction: a
// row with an id is written in place, a new one added, a stored one left out
// deleted; on failure the previous calendar stays. Empty on success, else the
// database's error text. Throws plat::RowChanged, writing nothing, when the
// stored phases are no longer read (another user saved or deleted them).
QString SavePhaseRows(int tipoColtura, const QList<QVariantMap>& read, const QList<PhaseRow>& rows);

// ---- the window
class TfrmFasiFenologiche : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmFasiFenologiche(QWidget* parent = nullptr);
  ~TfrmFasiFenologiche() override;

  QString frmSTATO;      // "INSERIMENTO" or "MODIFICA"
  QString idColturaSTR;  // the crop type whose calendar is on screen

  void cbTipoColturaSelect();
  void dtpADataCloseUp(int n);  // n 1..10
  void btEliminaClick(int k);   // k 2..10
  void btLoadImgClick(int k);   // k 1..10
  void btInsModClick();
  // Saves the calendar on screen; false when refused or failed.
  bool SaveCalendar();

  const PhaseCalendar& calendar() const { return cal_; }

 protected:
  void FormShow() override;
  // Closing asks whether to save the calendar on screen.
  bool CancelQuery() override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadCalendar(int tipoColtura);
  void ShowCalendar();
  void UpdateSalva();
  bool AskAndSave();
  // Whether the calendar on screen differs from the one loaded or saved last.
  bool unsaved() const;

  std::unique_ptr<Ui::TfrmFasiFenologiche> ui;
  PhaseCalendar cal_;
  QList<QVariantMap> read_;  // the crop type's phases as stored when loaded or saved
  QList<PhaseRow> saved_;    // what a save of the calendar as loaded or saved would write
  QString loadedItem_;  // the crop item the calendar on screen was loaded for
  bool showingCalendar_ = false;

  QLabel* lbTitolo;
  QComboBox* cbTipoColtura;
  QLabel* imgColtura;
  QPushButton* btInsMod;
  QLabel* lbUltimoInsMod;
  QCheckBox* cbCaricaImgComune;
  std::array<QFrame*, kPhasePanels> pnlF;
  std::array<QLineEdit*, kPhasePanels> eF;
  std::array<plat::DatePicker*, kPhasePanels> dtpDaDataF;
  std::array<plat::DatePicker*, kPhasePanels> dtpADataF;
  std::array<QLabel*, kPhasePanels> imgF;
  std::array<QPushButton*, kPhasePanels> btLoadImgF;
  std::array<QPushButton*, kPhasePanels> btEliminaF;  // [0] unused
};
