#pragma once
// Rules of vine rows as plain values: one row piece from its plants and its
// plot's spacings, the wire order by diameter, the series of row numbers of a
// place and the rows of a new series.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// ---- one row piece
struct FilarePieceInput {
  QString piante, distViti, distFilari, distPali;  // as the edits hold them; spacings in cm
  int testate = 0;
  bool operator==(const FilarePieceInput&) const = default;
};
struct FilarePiece {
  double lunghezza = 0, area = 0;
  int pali = 0, tondini = 0, testate = 0;
};
// "\r\n- NUMERO VITI" ... for each missing value; empty when none.
QString FilarePieceMissing(const FilarePieceInput& in);
// The whole message shown when values are missing.
QString FilarePieceMissingMessage(const QString& lines);
FilarePiece ComputeFilarePiece(const FilarePieceInput& in);

// ---- wire order
// Metres of wire per kg of a stainless wire diameter ("2.0"); 0 for any other text.
int WireMetersPerKg(const QString& diameter);
const QStringList& WireDiameters();  // with the empty item first
const QStringList& WireRollWeights();
struct WireLine {
  QString diameter, rollKg;
  QString rolls;  // as the line shows it
};
// Rolls of one line: metres / metres per kg / roll weight, to the cent. Empty
// without a roll weight or metres per kg.
std::optional<double> WireRolls(double metres, int metersPerKg, const QString& rollKg);
QString WireRollsText(double rolls);
// The summary: one line per diameter and roll weight with their rolls added up.
QString WireSummary(const QList<WireLine>& lines);

// ---- series of a place's row numbers
struct RowSeries {
  int first = 0, last = 0;
  QString name() const { return QString::number(first) + "-" + QString::number(last); }
  int count() const { return last - first + 1; }
};
// Numbers in ascending order; a number more than 5 above the previous one starts a new series.
QList<RowSeries> CutRowSeries(const QList<int>& numbers);
struct SeriesProposal {
  int from = 0, to = 0, count = 0;
};
// The next series proposed after the last one found.
SeriesProposal ProposeSeries(const RowSeries& last);

// ---- rows of a new series
struct SeriesPanel {
  QString daN, aN, nFilari, cmPiante, cmPali, nTeste;
};
// A decimal number typed the Italian way or with a point ("96.8" is 96,8).
std::optional<double> ReadDecimal(const QString& text);
// A whole number, or nothing.
std::optional<int> ReadWhole(const QString& text);

struct SeriesRow {
  int piante = 0, pali = 0, tondini = 0, testate = 0;
  double lunghezza = 0, area = 0;
};
// A created row's area is its length times this fixed row distance in metres,
// whatever distance its plot declares.
inline constexpr double kSeriesRowSpacingM = 2.9;
// Average values: the answer in metres (byMetres) or plants. The row length,
// rounded to the cent.
double AverageRowLength(double answer, bool byMetres, int plantCm);
// "- Lunghezza Filare Non sembra Corretta m. " + answer ... or empty.
QString AverageAnswerCheck(const QString& answer, double value, bool byMetres);
SeriesRow AverageSeriesRow(double length, int plantCm, int postCm, int heads);
// Real values: the answer in metres or plants for one row.
SeriesRow RealSeriesRow(double answer, bool byMetres, double plantCm, double postCm, int heads);
// Panel checks common to creation and deletion; each line ends with "\r\n".
QString SeriesPanelLines(const SeriesPanel& p, bool countRequired);
