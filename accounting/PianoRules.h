#pragma once
// Rules of loans, leases, rents and the financial plan as functions of plain
// values: instalment counts, due dates, amortisation, the texts of the entry
// panel, and the monthly and per-instalment sums of the plan.
#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace conta {

// ---- kinds and periodicity
QStringList TipiML();         // the six kinds of schedule
QStringList PeriodicitaML();  // "Mensile" .. "Annua"
// Instalments per year of a periodicity; 0 when there is none.
int RateAnno(const QString& periodicita);
// Months between two instalments: 12 / k rounded half to even.
int MesiPeriodo(int k);

// Due date of instalment j (0 the first, on start itself) of a schedule
// starting on start: j periods later, the day of start (clamped to the month)
// or the month's last day with fineMese.
QDate getDataRata(const QDate& start, int j, int k, bool fineMese);

// A typed amount, rate or count ("1.234,50", "6", "12"): false when the text
// is not a number. Empty text reads 0 and is accepted.
bool LeggiNumero(const QString& text, double& value);
bool LeggiIntero(const QString& text, int& value);

// French amortisation: the constant instalment of capital c over n periods at
// ratePerc yearly with k periods a year; c / n without a rate.
double RataMutuo(double c, double ratePerc, int k, int n);

// What the panel holds, as plain values (empty texts for empty edits).
struct InputML {
  QString tipo;           // kind
  QString creditoDebito;  // "CREDITO", "DEBITO" or empty
  QString totale, tasso, anni, rateAnno, nRate, rata, riscatto, importoUnico;
  bool piuUnaRata = false, fineMese = false;
  QDate inizio, dataUnica;
};

// The derived amount the panel shows (calcolaTotaleML): for "MUTUO" the
// instalment, for the other kinds the total. Empty when nothing is derived.
QString DerivatoML(const InputML& in);

// "Informazioni Mancanti \r\n" + the missing lines, or empty.
QString MancantiML(const InputML& in);
// The first field that is filled but is not a number, as a message; empty
// when every number reads.
QString NumeroNonValidoML(const InputML& in);

struct RataML {
  int numero = 0;  // 1..N
  QString des;     // "001/012"
  QDate scadenza;
  double importo = 0, capitale = 0, interessi = 0, residuo = 0;
};

struct PianoML {
  QString tipoScadenza;  // "DEBITO" or "CREDITO"
  int n = 0, k = 1;
  double totale = 0, rataMax = 0;
  QVariant rataFinale;  // buy-out, or the first amount of a pre-amortisation
  QDate inizio, fine;
  QList<RataML> rate;
};

// The instalments of every kind but the rents; inputs already checked.
PianoML CalcolaPianoML(const InputML& in);
// The preview lines of such a schedule.
QStringList AnteprimaML(const InputML& in, const PianoML& p);

// "001/012"
QString DesRata(int j, int n);

// The question before storing: new, looking like a stored one, or modified.
enum class Domanda { Nuovo, Doppione, Modifica };
QString DomandaML(Domanda d, const QString& tipo, const QString& azienda, const QString& descr, const QString& cliFor,
                  double importo, const QDate& inizio);

// ---- schedules list
// Font of the kind column: lime, aqua, fuchsia, red, green; white otherwise.
QColor ColoreTipoML(const QString& tipo);
// A schedule whose end date is today or earlier is over.
bool PianoConcluso(const QDate& dataFine, const QDate& today);
// One line of the summary: label, the sum dotted to 15 characters, an arrow.
QString RigaRiepilogoML(const QString& label, double sum, bool capitale);

// ---- rents
// Whole calendar years (or months) from the first payment to the contract end.
int AnniInteri(const QDate& from, const QDate& to);
int MesiInteri(const QDate& from, const QDate& to);
// The number of rents from the first payment to the contract end, both paid.
int NumeroAffitti(const QDate& primoPag, const QDate& fine, bool annuale);
QString DescrizioneAffitto(const QString& fornitore, const QString& podere);

// The rented plots of one farm, holding, supplier and contract, summed.
struct GruppoAffitto {
  int azienda = 0, podere = 0;
  QVariant fornitore;  // null without a supplier
  QString nomeFornitore, nomePodere;
  QDate primoPag, fine;
  QString periodicita;  // "ANNUALE" or another payment periodicity
  double rata = 0;
};
// A group without first payment or contract end has no rent to date.
bool AffittoDatato(const GruppoAffitto& g);
// The rents of a group: N rents of the summed amount from the first payment.
PianoML PianoAffitto(const GruppoAffitto& g);

// ---- financial plan
struct RataPF {
  QDate scadenza;
  double importo = 0;
  bool credito = false;
};

struct RigaChartPF {
  int anno = 0, mese = 0;
  QString descrizione;
  double crediti = 0, debiti = 0, delta = 0, deltaProg = 0;
};

// Monthly rows: the opening row for the month before d0, then one per month
// of mesi (year, month pairs of the calendar dates from d0 to d1, ascending).
// No month gives no row. rate are the unpaid instalments, in any order.
QList<RigaChartPF> ChartPF(QList<RataPF> rate, double liquidita, const QDate& d0, const QList<QPair<int, int>>& mesi);

// "PIANO FINANZIARIO      AZIENDA X      SALDO AL dd.mm.yyyy € n"
QString TitoloPF(const QString& azienda, const QDate& d1, double saldo);

}  // namespace conta
