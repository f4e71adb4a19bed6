/*
 * Turns the texts typed for a loan, lease or other payment into a dated schedule, does the same
 * for rents from contract dates, and sums instalments by month for the financial plan. The
 * functions keep no state and touch no database. MancantiML and NumeroNonValidoML should pass
 * before CalcolaPianoML runs, because the calculation reads unreadable text as 0; its PianoML then
 * goes to AnteprimaML for display. The calculated schedules and the rents share getDataRata for
 * due dates and DesRata for labels.
 */
#include "PianoRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "CFPText.h"

namespace conta {

namespace {
const QString kMutuo = QStringLiteral("MUTUO");
const QString kLeasing = QStringLiteral("LEASING");
const QString kImportoRate = QStringLiteral("IMPORTO + RATE");
const QString kUnaRata = QStringLiteral("IMPORTO 1 RATA");
const QString kPreAmm = QStringLiteral("PRE AMM.TO");

// LeggiNumero leaves v alone when it refuses the text, so a bad number comes back as 0, just like
// an empty one.
double num(const QString& s) {
  double v = 0;
  LeggiNumero(s, v);
  return v;
}
int intero(const QString& s) {
  int v = 0;
  LeggiIntero(s, v);
  return v;
}
QString shortDate(const QDate& d) { return d.toString("dd/MM/yyyy"); }
QString col(double v) { return FormatSx(ftos(v), 12); }
// The residual with every digit, as the column keeps it; the last
// instalment's binary remainder is no "-0,00".
double residuoRata(double r) { return std::abs(r) < 0.00005 ? 0.0 : r; }
}  // namespace

QStringList TipiML() { return {kMutuo, kLeasing, kImportoRate, kUnaRata, kPreAmm, "AFFITTI PASSIVI"}; }
QStringList PeriodicitaML() { return {"Mensile", "Bimestrale", "Trimestrale", "Semestrale", "Annua"}; }

int RateAnno(const QString& periodicita) {
  static const QList<QPair<QString, int>> map{
      {"Mensile", 12}, {"Bimestrale", 6}, {"Trimestrale", 4}, {"Semestrale", 2}, {"Annua", 1}};
  for (const auto& [p, k] : map)
    if (p == periodicita) return k;
  return 0;
}

int MesiPeriodo(int k) {
  if (k <= 0) return 12;
  // For example, k = 5 gives 2.4 and so 2 months, while k = 8 gives 1.5, which rounds to the even
  // 2.
  return int(std::nearbyint(12.0 / k));  // default rounding mode: halves to even
}

QDate getDataRata(const QDate& start, int j, int k, bool fineMese) {
  if (!start.isValid()) return {};
  if (j == 0) return start;                             // the first instalment falls on the start date
  // Counted from start and not from the previous instalment, so a clamped day does not stick:
  // monthly from 31 January gives 28 or 29 February, then 31 March again.
  const QDate d = start.addMonths(MesiPeriodo(k) * j);  // day clamped to the month
  return fineMese ? QDate(d.year(), d.month(), d.daysInMonth()) : d;
}

// On refusal value keeps what the caller had in it. A lone euro sign counts as empty text and
// reads 0.
bool LeggiNumero(const QString& text, double& value) {
  QString t = text.trimmed();
  t.remove(QChar(0x20AC));
  t = t.trimmed();
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  // Italian form: "." groups thousands, "," separates the decimals.
  static const QRegularExpression re(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)");
  // Dots must stand before groups of three digits: "1.234" reads 1234 and "1234,5" reads 1234.5,
  // but "1.5" is refused instead of being taken for 15.
  if (!re.match(t).hasMatch()) return false;
  // The grouping dots go before the comma becomes a point, or the decimal point would be removed
  // with them: "1.234,50" becomes "1234,50", then "1234.50".
  t.remove('.');
  t.replace(',', '.');
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  value = d;
  return true;
}

bool LeggiIntero(const QString& text, int& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  // No grouping is accepted here, so "1.000" is refused, as is a value too large for int. A
  // negative number passes; NumeroNonValidoML turns it away for years and counts.
  const int v = t.toInt(&ok);
  if (!ok) return false;
  value = v;
  return true;
}

double RataMutuo(double c, double ratePerc, int k, int n) {
  if (n <= 0) return 0;
  if (k <= 0) k = 1;
  const double i = ratePerc / k / 100.0;
  // A zero rate would divide zero by zero: the capital is then split evenly.
  if (i == 0) return c / n;
  // With c = 1200, 12 percent yearly, k = 12 and n = 12, i is 0.01 and the instalment 12 / (1 -
  // 1.01^-12), about 106.62.
  return c * i / (1 - std::pow(1 + i, -n));
}

QString DerivatoML(const InputML& in) {
  if (in.tipo == kUnaRata || in.tipo.isEmpty() || in.tipo == "AFFITTI PASSIVI") return {};
  const int n = intero(in.nRate);
  const int k = intero(in.rateAnno);
  if (in.tipo == kMutuo) {
    if (in.totale.trimmed().isEmpty() || k == 0 || n == 0 || in.anni.trimmed().isEmpty()) return {};
    // The extra instalment enters the division as it does in CalcolaPianoML, so the amount shown
    // matches the schedule.
    const int n1 = in.piuUnaRata ? n + 1 : n;
    const double c = num(in.totale);
    if (in.tasso.trimmed().isEmpty()) return ftos(c / n1);
    return ftos(RataMutuo(c, num(in.tasso), k, n1));
  }
  const double rata = num(in.rata);
  // Here riscatto is the first instalment and replaces one rata: 500 first, then 100 over 12
  // instalments, gives 500 + 11 * 100 = 1600.
  if (in.tipo == kPreAmm && !in.riscatto.trimmed().isEmpty()) return ftos(num(in.riscatto) + (n - 1) * rata);
  return ftos(rata * n);
}

QString MancantiML(const InputML& in) {
  QStringList m;
  auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
  if (in.tipo == kUnaRata) {
    if (empty(in.importoUnico)) m << "- Importo";
    if (empty(in.creditoDebito)) m << "- Se è un CREDITO o un DEBITO";
    if (!in.dataUnica.isValid()) m << "- Data Scadenza";
  } else {
    if (empty(in.totale)) m << "- Importo Totale";
    if (in.tipo == kMutuo && empty(in.tasso)) m << "- Percentuale Interesse Annuo";
    if (empty(in.anni)) m << "- Durata in Anni";
    // A count of "0" is treated as missing, since it would give a schedule without instalments.
    if (empty(in.nRate) || in.nRate.trimmed() == "0") m << "- Numero rate TOTALI";
    if (empty(in.rateAnno)) m << "- Numero rate ANNO (Periodicità)";
    if (in.tipo == kImportoRate && empty(in.creditoDebito)) m << "- Se è un CREDITO o un DEBITO";
    if (!in.inizio.isValid()) m << "- Data Inizio";
  }
  if (m.isEmpty()) return {};
  return "Informazioni Mancanti \r\n" + m.join("\r\n") + "\r\n";
}

// Empty fields pass, because they read as 0; MancantiML is what reports the required ones. Amounts
// may be negative, years and counts may not.
QString NumeroNonValidoML(const InputML& in) {
  double d;
  int i;
  const QList<QPair<QString, QString>> numeri{{"Importo Totale", in.totale},
                                              {"Interessi %", in.tasso},
                                              {"Importo Rata", in.rata},
                                              {"Ultima Rata / Prima Rata", in.riscatto},
                                              {"Importo", in.importoUnico}};
  for (const auto& [label, text] : numeri)
    if (!LeggiNumero(text, d)) return "Il valore di \"" + label + "\" non è un numero: " + text.trimmed();
  for (const auto& [label, text] : QList<QPair<QString, QString>>{{"Anni", in.anni}, {"N.Rate", in.nRate}})
    if (!LeggiIntero(text, i) || i < 0)
      return "Il valore di \"" + label + "\" non è un numero intero: " + text.trimmed();
  return {};
}

// Zeros pad to three digits and longer numbers are not cut, so 1 of 12 is "001/012" and 1000 stays
// "1000".
QString DesRata(int j, int n) { return QString("%1/%2").arg(j, 3, 10, QChar('0')).arg(n, 3, 10, QChar('0')); }

PianoML CalcolaPianoML(const InputML& in) {
  PianoML p;
  p.k = intero(in.rateAnno);
  // Without a periodicity the schedule is yearly, which also keeps the division by k below from
  // dividing by zero.
  if (p.k <= 0) p.k = 1;
  if (in.tipo == kUnaRata) {
    const double c = num(in.importoUnico);
    p.tipoScadenza = in.creditoDebito;
    p.n = 1;
    p.totale = p.rataMax = c;
    p.inizio = p.fine = in.dataUnica;
    // A single payment is all capital and leaves no residual; its one date is start, end and due
    // date.
    p.rate << RataML{1, DesRata(1, 1), in.dataUnica, c, c, 0, 0};
    return p;
  }
  p.inizio = in.inizio;
  p.totale = num(in.totale);
  double residuo = p.totale;
  if (in.tipo == kMutuo) {
    p.tipoScadenza = "DEBITO";
    p.n = intero(in.nRate) + (in.piuUnaRata ? 1 : 0);
    // This must stay the same periodic rate RataMutuo uses, or the capital shares would not add up
    // to the loan and the last residual would miss zero.
    const double i = num(in.tasso) / p.k / 100.0;
    const double r = RataMutuo(p.totale, num(in.tasso), p.k, p.n);
    p.rataMax = r;
    for (int j = 1; j <= p.n; ++j) {
      // Interest falls on what is still owed and the rest of the instalment repays capital. For
      // 1200 at 1 percent a month over 12 months, the first 106.62 splits into 12 of interest and
      // 94.62 of capital, leaving 1105.38.
      const double interessi = residuo * i;
      const double capitale = r - interessi;
      residuo -= capitale;
      p.rate << RataML{j,         DesRata(j, p.n), getDataRata(p.inizio, j - 1, p.k, in.fineMese), r, capitale,
                       interessi, residuoRata(residuo)};
    }
  } else {
    p.tipoScadenza = in.tipo == kImportoRate ? in.creditoDebito : QStringLiteral("DEBITO");
    p.n = intero(in.nRate);
    const double rata = num(in.rata);
    const bool riscatto = !in.riscatto.trimmed().isEmpty();
    p.rataMax = rata;
    // For "IMPORTO + RATE", or with riscatto empty, rataFinale stays a null variant, which tells
    // "none" from an amount of 0.
    if ((in.tipo == kLeasing || in.tipo == kPreAmm) && riscatto) p.rataFinale = num(in.riscatto);
    for (int j = 1; j <= p.n; ++j) {
      const double importo = in.tipo == kPreAmm && j == 1 && riscatto ? num(in.riscatto) : rata;
      // The residual is the typed total less what has been paid so far, interest included, so it
      // reaches zero when the instalments add up to that total.
      residuo -= importo;
      const bool interessi = in.tipo == kPreAmm;
      // A pre-amortisation instalment goes wholly to interest; for the other kinds of this branch
      // it is wholly capital.
      p.rate << RataML{j,       DesRata(j, p.n),         getDataRata(p.inizio, j - 1, p.k, in.fineMese),
                       importo, interessi ? 0 : importo, interessi ? importo : 0,
                       residuoRata(residuo)};
    }
  }
  // Index n lies one period past the last instalment, which has index n - 1: 12 monthly
  // instalments from 15 January 2024 end on 15 December, and fine is 15 January 2025.
  p.fine = getDataRata(p.inizio, p.n, p.k, in.fineMese);
  return p;
}

QStringList AnteprimaML(const InputML& in, const PianoML& p) {
  QStringList out;
  if (in.tipo == kUnaRata) {
    out << "Data Scad\tImporto"
        << "";
    out << shortDate(in.dataUnica) + "\t" + in.importoUnico + "\t" + in.creditoDebito;
    return out;
  }
  out << p.tipoScadenza;
  if (in.tipo == kMutuo) {
    out << "N.Rata\t\tData Scad\t\tCap Residuo\t\tRata\t\t\tQuota Cap\t\tQuota Int"
        << "";
    for (const RataML& r : p.rate)
      out << r.des + "\t\t" + shortDate(r.scadenza) + "\t\t" + col(r.residuo) + "\t\t" + col(r.importo) + "\t\t" +
                 col(r.capitale) + "\t\t" + col(r.interessi);
    return out;
  }
  out << "N.Rata\t\tData Scad\t\tRata\t\t\tResiduo"
      << "";
  for (const RataML& r : p.rate)
    out << r.des + "\t\t" + shortDate(r.scadenza) + "\t\t" + col(r.importo) + "\t\t" + col(r.residuo);
  // The buy-out is no element of rate; it gets a line of its own, dated like the last instalment
  // and outside the residual column.
  if (in.tipo == kLeasing && !in.riscatto.trimmed().isEmpty() && !p.rate.isEmpty())
    out << "RISCATTO\t" + shortDate(p.rate.last().scadenza) + "\t\t" + FormatSx(in.riscatto.trimmed(), 12);
  return out;
}

QString DomandaML(Domanda d, const QString& tipo, const QString& azienda, const QString& descr, const QString& cliFor,
                  double importo, const QDate& inizio) {
  const QString head = d == Domanda::Nuovo      ? "VUOI INSERIRE QUESTO ** "
                       : d == Domanda::Doppione ? "SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** "
                                                : "VUOI MODIFICARE QUESTO ** ";
  const QStringList righe{"\tAzienda     \t" + azienda, "\tDescrizione \t" + descr, "\tCli - For   \t" + cliFor,
                          "\tImporto     \t" + ftos(importo), "\tData Inizio \t" + dtos(inizio)};
  QString t = head + tipo + " **                    " + "\r\n\r\n" + righe.join("\r\n");
  if (d == Domanda::Doppione) t += "\r\nVUOI INSERIRLO COMUNQUE ?";
  return t;
}

QColor ColoreTipoML(const QString& tipo) {
  if (tipo == kMutuo) return QColor(0, 255, 0);
  if (tipo == kLeasing) return QColor(0, 255, 255);
  if (tipo == kImportoRate) return QColor(255, 0, 255);
  if (tipo == kUnaRata) return QColor(255, 0, 0);
  if (tipo == "AFFITTI PASSIVI") return QColor(0, 128, 0);
  return QColor(Qt::white);
}

bool PianoConcluso(const QDate& dataFine, const QDate& today) { return dataFine.isValid() && dataFine <= today; }

QString RigaRiepilogoML(const QString& label, double sum, bool capitale) {
  return label + "\t" + FormatSx(ftos(sum), 15) +
         (capitale ? QStringLiteral("   \u2193") : QStringLiteral("   \u2191"));
}

int AnniInteri(const QDate& from, const QDate& to) {
  if (!from.isValid() || !to.isValid() || to < from) return 0;
  int y = to.year() - from.year();
  // The last year counts once its anniversary is reached: 1 March 2020 to 28 February 2023 is 2
  // years, a day later 3.
  if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day())) --y;
  return std::max(0, y);
}

int MesiInteri(const QDate& from, const QDate& to) {
  if (!from.isValid() || !to.isValid() || to < from) return 0;
  int m = (to.year() - from.year()) * 12 + to.month() - from.month();
  // Days are compared as numbers, so 31 January to 28 February counts as no whole month.
  if (to.day() < from.day()) --m;
  return std::max(0, m);
}

int NumeroAffitti(const QDate& primoPag, const QDate& fine, bool annuale) {
  // Adding one counts the first payment itself: monthly from 1 January to 31 December is 11 whole
  // months and so 12 rents. Invalid or reversed dates still give 1, so AffittoDatato has to be
  // asked first.
  return (annuale ? AnniInteri(primoPag, fine) : MesiInteri(primoPag, fine)) + 1;
}

QString DescrizioneAffitto(const QString& fornitore, const QString& podere) {
  return "AFFITTO - " + (fornitore.isEmpty() ? QStringLiteral("No For") : fornitore) + " - " + podere;
}

bool AffittoDatato(const GruppoAffitto& g) { return g.primoPag.isValid() && g.fine.isValid(); }

PianoML PianoAffitto(const GruppoAffitto& g) {
  PianoML p;
  // Any periodicity other than "ANNUALE", empty included, is scheduled monthly.
  const bool annuale = g.periodicita.trimmed().toUpper() == "ANNUALE";
  p.k = annuale ? 1 : 12;
  p.n = NumeroAffitti(g.primoPag, g.fine, annuale);
  p.tipoScadenza = "DEBITO";
  p.totale = p.n * g.rata;
  p.rataMax = g.rata;
  p.inizio = g.primoPag;
  // The end is the contract's own date, not one period past the last rent as in CalcolaPianoML.
  p.fine = g.fine;
  double residuo = p.totale;
  for (int j = 1; j <= p.n; ++j) {
    residuo -= g.rata;
    p.rate << RataML{j, DesRata(j, p.n), getDataRata(g.primoPag, j - 1, p.k, false), g.rata, g.rata, 0, residuoRata(residuo)};
  }
  return p;
}

// ---- plan

QList<RigaChartPF> ChartPF(QList<RataPF> rate, double l, const QDate& d0, const QList<QPair<int, int>>& mesi) {
  QList<RigaChartPF> out;
  if (mesi.isEmpty()) return out;
  // The binary search in before() needs the dates ascending. Sorting works on the function's own
  // copy, so the caller's list keeps its order.
  std::sort(rate.begin(), rate.end(), [](const RataPF& a, const RataPF& b) { return a.scadenza < b.scadenza; });
  // Cumulative credits and debits in date order.
  QList<QDate> day;
  QList<double> cc, dd;
  double c = 0, d = 0;
  for (const RataPF& r : rate) {
    (r.credito ? c : d) += r.importo;
    day << r.scadenza;
    cc << c;
    dd << d;
  }
  // Gives the credits and debits due strictly before x: lower_bound finds the first instalment on
  // or after x, and the running sums one place earlier hold the answer, or 0 when there is none.
  auto before = [&](const QDate& x, double& cr, double& de) {
    const qsizetype i = std::lower_bound(day.begin(), day.end(), x) - day.begin();
    cr = i == 0 ? 0 : cc[i - 1];
    de = i == 0 ? 0 : dd[i - 1];
  };
  double c0, p0;
  before(d0, c0, p0);
  const QDate prev = QDate(d0.year(), d0.month(), 1).addMonths(-1);
  // The opening row counts the liquidity l among the credits.
  out << RigaChartPF{prev.year(), prev.month(), "Saldo Ini.", l + c0, p0, l + c0 - p0, l + c0 - p0};
  for (const auto& [y, m] : mesi) {
    const QDate first(y, m, 1);
    double ca, pa, cb, pb;
    before(first, ca, pa);
    before(first.addMonths(1), cb, pb);
    // A month is the difference of two running sums, and the progressive balance comes from l and
    // those sums, not from adding up deltas. With l = 1000, a credit of 500 and a debit of 200 in
    // the first month and nothing earlier, delta is 300 and deltaProg 1300.
    RigaChartPF r{y, m, QString::number(m) + "  " + QString::number(y), cb - ca, pb - pa, 0, l + cb - pb};
    r.delta = r.crediti - r.debiti;
    out << r;
  }
  return out;
}

QString TitoloPF(const QString& azienda, const QDate& d1, double saldo) {
  return "PIANO FINANZIARIO" +
         (azienda.isEmpty() ? QStringLiteral("      DI TUTTE LE AZIENDE") : "      AZIENDA " + azienda.toUpper()) +
         "      SALDO AL " + dtos(d1) + " € " + ftos(saldo);
}

}  // namespace conta
