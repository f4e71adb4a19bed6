#pragma once
// Rules of the work editor as functions of plain values: the texts of each
// mode, the period, which resource pickers open, what is still missing before
// an insert, the plot coverage text, the next group code, the id lists and
// items, the columns written, the chart's texts and the week of free resources.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Captions of a mode (frmSTATO).
struct LavorazioneMode {
  bool insert = false;      // false: an existing operation is edited
  QString workTable;        // table searched for busy resources
  QString buttonCaption;
  QString status;
  QString dateLabel;
  QString tipoLavoPreset;   // "TRATTAMENTO", "CONCIMAZIONE" or empty
};
LavorazioneMode LavorazioneModeOf(const QString& frmSTATO);

// The period of an operation; a first date after the last is "Data incongruente"
// and both dates become today.
struct Periodo {
  bool ok = true;
  QDate da, a;
  int gg = 1;
};
Periodo CheckPeriodo(const QDate& da, const QDate& a, const QDate& today);
// "Data incongruente", with the dates refused by the captions of their fields.
QString PeriodoIncongruente(const QString& daCaption, const QDate& da, const QString& aCaption, const QDate& a);

// What the pickers hold, for the checks.
struct LavoChoice {
  bool azChe = false, azDove = false, coltura = false, tipoLavo = false;
  bool needsAtr = false, needsTr = false;
  int nOp = 0, nAtr = 0, nTr = 0;
  int plots = 0;  // ticked plots
};
// The missing items, each followed by "\r\n"; empty when the insert may go.
QString MissingItems(const LavoChoice& c);
// The tractor picker opens when a tractor is needed, an operator is chosen
// and the equipment is chosen or not needed.
bool ShowTractorPicker(const LavoChoice& c);
// "TUTTI-5-5", "PARZIALE-3-5"; nothing when more are ticked than there are.
std::optional<QString> TuttiApz(int ticked, int total);
// "L000012" → "L000013".
QString NextGroupCode(const QString& code);
// Comma list of four-digit ids ("0003,0007") and back (whatever follows "-"
// in an item, blanks and non-numbers are dropped).
QString IdsText(const QList<int>& ids);
QList<int> IdsOf(const QString& list);
// Pieces of equipment whose capacities are not all the same, for a type that
// needs products.
bool CapacitaDiverse(bool richProdotto, const QList<double>& capacita);
// The summary shown when some needed resource has nothing free.
// periodo: the period checked, by the captions of its fields (PeriodoCampi).
QString RisorseNonDisponibili(const QDate& da, int nOp, bool needsAtr, int nAtr, bool needsTr, int nTr,
                              const QString& periodo = {});
// "DA DATA 29/02/2024 - A DATA 22/12/2026": the period by its fields' captions.
QString PeriodoCampi(const QString& daCaption, const QDate& da, const QString& aCaption, const QDate& a);

namespace lavorazione {

// The items of the editor's combos and lists: "0012-NAME" → 12; an empty or
// non-numeric code → -1.
int IdOfItem(const QString& item);
QList<int> IdsOfItems(const QStringList& items);
QString ResourceItem(int id, const QString& name);
// "3,7": plain ids, as the place lists are filled with.
QString IdsCsv(const QList<int>& ids);
// 27000.4 → "27.000".
QString Thousands(double v);

// An operation as the editor writes it.
struct LavoEntry {
  QString code, tuttiApz, note;
  int aziendaChe = 0, aziendaDove = 0, tipoColtura = 0, tipoLavo = 0, gg = 1;
  QDate inserted, from;
  QList<int> operatori, attrezzature, trattrici, luoghi, poderi, appezzamenti;
  double superficie = 0, lunghezzaFilari = 0;
};
// Its columns by name; an empty note is left out, so that the one written
// before stays.
QVariantMap LavoColumns(const LavoEntry& e);

// Where an operation is done: the company, the crop and the plots ticked.
struct LavoLand {
  int aziendaDove = 0, tipoColtura = 0;
  QList<int> plots;
};
// The stored columns a save of an opened operation keeps as they are: the day
// it was entered always; whether all the plots are worked, the area and the
// row length while company, crop and plots stay as opened (the same plots
// in any order). A column stored empty is never kept: the save fills it.
QStringList KeptWorkColumns(const LavoLand& opened, const LavoLand& now, const QVariantMap& stored);

// The chart's kind of rows: "PROGRAMMATE-CON_LAVO-AZ_DOVE" ...
QString ChartKind(bool programmate, bool conLavo, bool azDove);
// What the chart's place says when no work falls in the period.
QString NoWorkText(bool programmate, const QDate& da, const QDate& a);

// The resources free on one day: counts and comma lists of names.
struct FreeOnDay {
  QDate day;
  int nOp = 0, nAtr = 0, nTr = 0;
  QString op, atr, tr;
};
// The seven days' summary from first; equipment and tractors not needed say so.
QString RisorseSettimana(const QDate& first, const QString& tipoLavo, const QString& azienda, bool needsAtr,
                         bool needsTr, const QList<FreeOnDay>& days);

}  // namespace lavorazione
