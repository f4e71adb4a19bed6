#pragma once
// Rules of the work editor as functions of plain values: the texts of each
// mode, the period, which resource pickers open, what is still missing before
// an insert, the plot coverage text, the next group code and the id lists.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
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
QString RisorseNonDisponibili(const QDate& da, int nOp, bool needsAtr, int nAtr, bool needsTr, int nTr);
