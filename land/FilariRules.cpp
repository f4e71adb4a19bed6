/*
 * Works out figures for vine rows from typed text and plain numbers, with no database or window
 * involved. Text is read by number, ReadDecimal or ReadWhole, row lengths and areas are rounded
 * with to4, and computed counts of posts and stakes stop at zero. The wire functions lead from
 * metres per kg to rolls per line and then to a summary by group. The series functions cut row
 * numbers into series, propose the next one and compute its rows. Apart from constant tables,
 * nothing is kept between calls.
 */
#include "FilariRules.h"

#include <algorithm>
#include <QLocale>
#include <QMap>
#include <cmath>

#include "CFPText.h"

namespace {
QLocale it() { return QLocale(QLocale::Italian, QLocale::Italy); }

// Reads as the edit does: an Italian decimal, else a number with a point.
std::optional<double> number(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double v = it().toDouble(t, &ok);
  if (!ok) v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Also used before a floor or a rounding to whole numbers, to clear binary noise: a quotient of
// 17.99999999 becomes 18 and is not floored to 17.
double to4(double v) { return RoundHalfAwayFromZero(v, 4); }
}  // namespace

// ---------------------------------------------------------------- one row piece

QString FilarePieceMissing(const FilarePieceInput& in) {
  // A blank post spacing is not reported, because ComputeFilarePiece can do without it.
  QString lines;
  if (in.piante.trimmed().isEmpty()) lines += "\r\n- NUMERO VITI";
  if (in.distViti.trimmed().isEmpty()) lines += "\r\n- DISTANZA VITI";
  if (in.distFilari.trimmed().isEmpty()) lines += "\r\n- DISTANZA FILARI";
  return lines;
}

QString FilarePieceMissingMessage(const QString& lines) {
  return "Mancano le seguenti informazioni:\r\n" + lines + "\r\n" + "INSERIMENTO IMPOSSIBILE.";
}

// Example: 101 plants 90 cm apart have 100 gaps, so 90 m; rows 250 cm apart give an area of 225.
// With posts every 500 cm and 2 heads there are 18 - 2 = 16 posts and 101 - 16 = 85 stakes.
FilarePiece ComputeFilarePiece(const FilarePieceInput& in) {
  const int p = ReadWhole(in.piante).value_or(1);
  const double d = number(in.distViti).value_or(1);
  const double r = number(in.distFilari).value_or(1);
  const double s = number(in.distPali).value_or(0);
  FilarePiece out;
  out.lunghezza = to4((p - 1) * d / 100.0);
  out.area = to4(out.lunghezza * r / 100.0);
  // Without a post spacing, posts and stakes stay 0; the test also keeps the division below from a
  // zero divisor.
  if (s > 0) {
    // A short piece has fewer posts than heads: none, never a negative count.
    out.pali = std::max(0, int(std::floor(to4(out.lunghezza / (s / 100.0)))) - in.testate);
    out.tondini = std::max(0, p - out.pali);
  }
  out.testate = in.testate;
  return out;
}

// ---------------------------------------------------------------- wire order

int WireMetersPerKg(const QString& diameter) {
  // Keys are matched as text: "2.0" is found, while "2" and "2,0" give 0, for which WireRolls
  // returns nothing.
  static const QMap<QString, int> table = {{"1.6", 63}, {"1.8", 50}, {"2.0", 40}, {"2.2", 33}, {"2.4", 28},
                                           {"2.7", 22}, {"3.0", 18}, {"3.5", 13}, {"4.0", 10}};
  return table.value(diameter.trimmed(), 0);
}

const QStringList& WireDiameters() {
  // Each item but the empty one needs its entry in WireMetersPerKg, spelled the same way.
  static const QStringList d = {"", "1.6", "1.8", "2.0", "2.2", "2.4", "2.7", "3.0", "3.5", "4.0"};
  return d;
}

const QStringList& WireRollWeights() {
  static const QStringList w = {"", "25", "50"};
  return w;
}

std::optional<double> WireRolls(double metres, int metersPerKg, const QString& rollKg) {
  const int kg = rollKg.trimmed().toInt();
  if (kg <= 0 || metersPerKg <= 0) return std::nullopt;
  // 1500 m at 40 m per kg weigh 37.5 kg, which is 1.5 rolls of 25 kg.
  return RoundHalfAwayFromZero(metres / metersPerKg / kg, 2);
}

QString WireRollsText(double rolls) { return it().toString(rolls, 'f', 2); }

QString WireSummary(const QList<WireLine>& lines) {
  QStringList entries;
  for (const WireLine& l : lines)
    if (!l.diameter.trimmed().isEmpty()) entries << l.diameter.trimmed() + ";" + l.rollKg.trimmed() + ";" + l.rolls;
  // Sorting the joined texts, such as "2.0;25;1,50", brings equal diameters and weights together,
  // so one pass can add up each group.
  entries.sort();
  QString out;
  auto flush = [&](const QString& diam, const QString& kg, double total) {
    // A group without rolls orders nothing.
    if (total <= 0) return;
    // Rolls are ordered whole, with the exact total in brackets: 1.5 prints 2 and (1,50). The tiny
    // subtraction keeps noise just above 2 from ordering a third roll.
    out += " Diam. " + diam + " rotoli n. " + it().toString(std::ceil(total - 1e-9), 'f', 0) + " (" +
           it().toString(total, 'f', 2) + ")" + " da Kg " + kg + "    " + "\r\n";
  };
  QString diam, kg;
  double total = 0;
  bool open = false;
  for (const QString& e : entries) {
    const QString d = CsvCol(e, ";", 1), w = CsvCol(e, ";", 2);
    const double r = number(CsvCol(e, ";", 3)).value_or(0);
    if (open && (d != diam || w != kg)) {
      flush(diam, kg, total);
      total = 0;
    }
    diam = d, kg = w, open = true;
    total = RoundHalfAwayFromZero(total + r, 2);
  }
  // No later entry closes the last group, so it is written here.
  if (open) flush(diam, kg, total);
  return out;
}

// ---------------------------------------------------------------- series

QList<RowSeries> CutRowSeries(const QList<int>& numbers) {
  QList<RowSeries> out;
  if (numbers.isEmpty()) return out;
  RowSeries cur{numbers.first(), numbers.first()};
  for (int i = 1; i < numbers.size(); ++i) {
    const int n = numbers[i];
    // The gap is measured from the last number taken in: 1, 2, 3, 8, 20 gives 1-8 and 20-20, as 8
    // is exactly 5 above 3.
    if (n > cur.last + 5) {
      out << cur;
      cur = {n, n};
    } else {
      cur.last = std::max(cur.last, n);
    }
  }
  out << cur;
  return out;
}

// After 101-130 the proposal is 201-230 with 30 rows.
SeriesProposal ProposeSeries(const RowSeries& last) { return {last.first + 100, last.last + 100, last.count()}; }

std::optional<double> ReadDecimal(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The point is always taken as a decimal sign, so "1.500" is 1.5, and "1.234,5", left with two
  // commas, is refused.
  t.replace('.', ',');
  bool ok = false;
  const double v = it().toDouble(t, &ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<int> ReadWhole(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

double AverageRowLength(double answer, bool byMetres, int plantCm) {
  if (byMetres) return answer;
  // A row has one gap fewer than plants: 101 plants at 90 cm make 90 m.
  return RoundHalfAwayFromZero((answer - 1) * plantCm / 100.0, 2);
}

QString AverageAnswerCheck(const QString& answer, double value, bool byMetres) {
  if (value >= 5 && value <= 1000) return {};
  return (byMetres ? "- Lunghezza Filare Non sembra Corretta m. " : "- Numero Piante Non sembra Corretta m. ") +
         answer + "\r\n";
}

// Both spacings are divisors and must be above zero. With 90 m, plants at 90 cm, posts at 500 cm
// and 2 heads: 101 plants, 18 - 2 + 1 = 17 posts, 101 - 17 - 2 = 82 stakes.
SeriesRow AverageSeriesRow(double length, int plantCm, int postCm, int heads) {
  SeriesRow r;
  r.piante = int(RoundHalfEven(to4(length * 100.0 / plantCm), 0)) + 1;
  r.pali = std::max(0, int(RoundHalfEven(to4(length * 100.0 / postCm), 0)) - heads + 1);
  r.testate = heads;
  r.tondini = std::max(0, r.piante - r.pali - heads);
  r.lunghezza = to4(length);
  r.area = to4(length * kSeriesRowSpacingM);
  return r;
}

SeriesRow RealSeriesRow(double answer, bool byMetres, double plantCm, double postCm, int heads) {
  SeriesRow r;
  r.piante = byMetres ? int(RoundHalfEven(to4(answer * 100.0 / plantCm), 0)) + 1 : int(answer);
  // The length is taken again from the whole plants: an answer of 90.3 m at 90 cm gives 101 plants
  // and so 90 m.
  r.lunghezza = to4((r.piante - 1) * plantCm / 100.0);
  r.area = to4(r.lunghezza * kSeriesRowSpacingM);
  if (postCm > 0) {
    r.pali = std::max(0, int(RoundHalfEven(to4(r.lunghezza / (postCm / 100.0)), 0)) - heads);
    r.tondini = std::max(0, r.piante - r.pali - heads);
    r.testate = heads;
  }
  return r;
}

QString SeriesPanelLines(const SeriesPanel& p, bool countRequired) {
  QString lines;
  if (p.daN.trimmed().isEmpty()) lines += "- Da N.  Non Valorizzato \r\n";
  if (p.aN.trimmed().isEmpty()) lines += "- a N.  Non Valorizzato \r\n";
  const std::optional<int> n = ReadWhole(p.nFilari);
  // When the count is optional a blank passes, but anything typed must still be a whole number of
  // at least 1.
  if (countRequired ? (!n || *n < 1) : (!p.nFilari.trimmed().isEmpty() && (!n || *n < 1)))
    lines += "- Numero Filari NON Valido \r\n";
  return lines;
}
