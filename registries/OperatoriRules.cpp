/*
 * Turns the operator editor's typed texts into checked, completed and storable values, and
 * re-prices hours already recorded. While a key is typed TastoOra shapes the text; on leaving the
 * edit CompletaOra fills it up, OraValida judges it and OraValore makes the value to store, with
 * OraTesto as the way back. These text rules keep no state, so they can be called in isolation.
 * The re-costing functions at the end work on the shared connection of MDBData and select rows by
 * operator and an inclusive date range.
 */
#include "OperatoriRules.h"

#include <cmath>

#include <QTime>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DayAmount.h"
#include "HoursRows.h"

using plat::DbQuery;

namespace {

// The whole trimmed text must be an integer: " 8" gives 8, while "8a" and an empty text give 0.
int numberOr0(const QString& t) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Minutes of an "hh:mm" text; a bare number is hours.
int minutesOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  const int colon = t.indexOf(':');
  if (colon < 0) return numberOr0(t) * 60;
  // "07:30" gives 7 * 60 + 30 = 450 and ":30" gives 30, because an empty hour part counts as 0.
  // Without a colon "8" gives 480.
  return numberOr0(t.left(colon)) * 60 + numberOr0(t.mid(colon + 1));
}

}  // namespace

bool OraValida(const QString& text) {
  const QString t = text.trimmed();
  const int colon = t.indexOf(':');
  if (colon < 0) {
    bool ok = false;
    const double n = t.toDouble(&ok);
    // A text that is no number passes here, since it counts as 0; only a number outside 0 to 24 is
    // refused, such as "25".
    return !ok || (n >= 0 && n <= 24);
  }
  const int h = numberOr0(t.left(colon));
  const int m = numberOr0(t.mid(colon + 1));
  // Hour 24 is accepted with no minutes only: "24:00" passes, "24:01" does not.
  return h >= 0 && m >= 0 && m <= 59 && (h < 24 || (h == 24 && m == 0));
}

QString OraRifiuto(const QString& text) {
  if (OraValida(text)) return {};
  return QString::fromUtf8("richiede un'ora da 00:00 a 24:00 (è stato scritto «%1»)").arg(text.trimmed());
}

// The length of the trimmed text alone picks the completion; nothing is validated here. "123"
// becomes "12300", which OraValida then refuses as a number above 24. Callers therefore complete
// first and check afterwards.
QString CompletaOra(const QString& text) {
  const QString t = text.trimmed();
  const bool colon = t.contains(':');
  switch (t.size()) {
    case 1:
      return colon ? t : "0" + t + ":00";
    case 2:
      return colon ? t : t + ":00";
    case 3:
      return t + "00";
    case 4:
      return t + "0";
    default:
      return t;
  }
}

QString TotaleOre(const QStringList& days) {
  int minutes = 0;
  for (const QString& d : days)
    if (!d.trimmed().isEmpty()) minutes += minutesOf(d);
  // Adding up in minutes carries them into hours: five days of "08:00" and one of "04:30" make
  // 2670 minutes, shown as "44:30". The precision in the format keeps two digits, so 2405 reads
  // "40:05".
  return QString::asprintf("%d:%.2d", minutes / 60, minutes % 60);
}

// The result starts with the text unchanged, no action and passThrough false, so each early return
// that sets nothing more swallows the key.
OraTasto TastoOra(const QString& text, bool allSelected, const QString& key, bool shift) {
  OraTasto r;
  r.text = text;
  if (key == "\r") {
    r.action = shift ? OraTasto::Previous : OraTasto::Next;
    return r;
  }
  static const QString allowed = "0123456789\b\t.:";
  // A key outside the list, or one that carries no character at all, is swallowed.
  if (key.size() != 1 || !allowed.contains(key)) return r;
  const QString k = key == "." ? QStringLiteral(":") : key;
  // With everything selected the edit handles the key itself, so that the character replaces the
  // selection; appending to the old text below would keep it.
  if (allSelected || k == "\b" || k == "\t") {
    r.passThrough = true;
    r.key = k;
    return r;
  }
  // A colon needs an hour before it and may stand only once.
  if (k == ":" && (text.isEmpty() || text.contains(':'))) return r;
  // Five characters are a full "hh:mm", and the key typed now is dropped in both cases. After
  // "12:30" the focus moves on; after "99:99" the text is cleared to be typed afresh.
  if (text.size() >= 5) {
    if (OraValida(text))
      r.action = OraTasto::Next;
    else
      r.text.clear();
    return r;
  }
  // The colon is put in by itself: "12" and then "3" gives "12:3". A one-digit hour closed by a
  // colon gets its zero, so "8" and then ":" gives "08:".
  if (k != ":" && text.size() == 2 && !text.contains(':'))
    r.text = text + ":" + k;
  else if (k == ":" && text.size() == 1)
    r.text = "0" + text + ":";
  else
    r.text = text + k;
  return r;
}

const QStringList& GiorniSettimana() {
  // The names are used as column names and the order as an index by writeHour, so neither can
  // change on its own.
  static const QStringList days = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
  return days;
}

QStringList OrarioStandard(const QStringList& week, const QString& value) {
  // A shorter week is padded with empty days first, because the loop below assigns by index and
  // needs the first five entries to exist.
  QStringList r = week;
  while (r.size() < 7) r << QString();
  for (int i = 0; i < 5; ++i) r[i] = value;
  return r;
}

QString OperatoreMissing(const OperatoreRecord& r) {
  QString lines;
  auto add = [&](const QString& v, const char* line) {
    // Only blank texts are reported: an amount of "0" counts as filled in.
    if (v.trimmed().isEmpty()) lines += QString::fromUtf8(line) + "\r\n";
  };
  add(r.cognome, "- Cognome");
  add(r.nome, "- Nome");
  add(r.azienda, "- Azienda");
  add(r.account, "- Account");
  add(r.tipoOperatore, "- Tipo di Operatore");
  add(r.costoOra, "- Costo Ora");
  add(r.retribuzioneOra, "- Retribuzione Ora");
  add(r.prezzoOra, "- Prezzo Ora");
  return lines;
}

const QStringList& TipiOperatore() {
  static const QStringList items = {"DIP INDETERMINATO", "DIP DETERMINATO", "DIP A CHIAMATA",
                                    "DIP VOUCHER",       "TERZISTA",        "TITOLARE",
                                    "COLLABORATORE FAM.", "INTERINALE",     "ALTRO"};
  return items;
}

const QStringList& Mansioni() {
  static const QStringList items = {"TRATTORISTA",     "OPERATORE GEN.",  "IMP. AGRICOLO",  "IMP. AMM.TIVO",
                                    "IMP. CONTABILE",  "IMP. ENOLOGO",    "ADD. SEGRETERIA", "ADD. VINIFICAZ.",
                                    "ADD. PULIZIE",    "CONS. AGROTEC.",  "CANTINIERE",     "ENOLOGO",
                                    "ANALISTA",        "ALTRO"};
  return items;
}

const QStringList& Nazioni() {
  // Built and sorted once, at the first call. "Italia" stays out of the sort and is put in front
  // afterwards, and the locale's comparison decides where accented names go, so the order in which
  // the names are written here does not matter.
  static const QStringList items = [] {
    QStringList others = {
        "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Arabia Saudita", "Argentina", "Armenia",
        "Australia", "Austria", "Azerbaigian", "Bangladesh", "Belgio", "Bielorussia", "Bolivia",
        "Bosnia ed Erzegovina", "Brasile", "Bulgaria", "Burkina Faso", "Camerun", "Canada", "Ciad", "Cile", "Cina",
        "Cipro", "Colombia", "Corea del Sud", "Costa d'Avorio", "Costa Rica", "Croazia", "Cuba", "Danimarca",
        "Ecuador", "Egitto", "El Salvador", "Emirati Arabi Uniti", "Eritrea", "Estonia", "Etiopia", "Filippine",
        "Finlandia", "Francia", "Gambia", "Georgia", "Germania", "Ghana", "Giappone", "Giordania", "Grecia",
        "Guatemala", "Guinea", "Honduras", "India", "Indonesia", "Iran", "Iraq", "Irlanda", "Islanda", "Israele",
        "Kazakistan", "Kenya", "Kosovo", "Lettonia", "Libano", "Liberia", "Libia", "Liechtenstein", "Lituania",
        "Lussemburgo", "Macedonia del Nord", "Madagascar", "Malesia", "Mali", "Malta", "Marocco", "Mauritania",
        "Messico", "Moldavia", "Monaco", "Mongolia", "Montenegro", "Mozambico", "Nepal", "Nicaragua", "Niger",
        "Nigeria", "Norvegia", "Nuova Zelanda", "Paesi Bassi", "Pakistan", "Palestina", "Panama", "Paraguay",
        "Perù", "Polonia", "Portogallo", "Regno Unito", "Repubblica Ceca", "Repubblica Dominicana", "Romania",
        "Russia", "San Marino", "Senegal", "Serbia", "Sierra Leone", "Singapore", "Siria", "Slovacchia",
        "Slovenia", "Somalia", "Spagna", "Sri Lanka", "Stati Uniti d'America", "Sudafrica", "Sudan", "Svezia",
        "Svizzera", "Tagikistan", "Thailandia", "Togo", "Tunisia", "Turchia", "Ucraina", "Uganda", "Ungheria",
        "Uruguay", "Uzbekistan", "Città del Vaticano", "Venezuela", "Vietnam", "Yemen", "Zambia", "Zimbabwe"};
    std::sort(others.begin(), others.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return QStringList{"Italia"} + others;
  }();
  return items;
}

NascitaVista VistaNascita(const QString& paese) {
  if (paese.trimmed().isEmpty()) return NascitaVista::Nessuna;
  return paese.trimmed().compare("Italia", Qt::CaseInsensitive) == 0 ? NascitaVista::Italia : NascitaVista::Estero;
}

// Going to the first of the month before stepping back avoids a day the earlier month lacks: 31
// March becomes 1 March, then 1 February. In January the step leads to December of the year
// before.
QDate InizioRicalcolo(const QDate& today) { return QDate(today.year(), today.month(), 1).addMonths(-1); }

double ImportoGiorno(const QString& hours, double hourly) {
  // The new hourly amount is written in cents: the day is priced on that.
  return DayAmount(minutesOf(hours), std::llround(hourly * 100) / 100.0);
}

int OreOperatoreNelPeriodo(int operatore, const QDate& from, const QDate& to) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // Both dates belong to the period. RicalcolaOreOperatore filters by the same operator and dates,
  // so this count stands for the rows it will go through; the two conditions must be changed
  // together.
  accsql::Prepare(q, "SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND OPERATORE = :OPERATORE"
                     " AND DATA >= :DA AND DATA <= :A");
  q.ParamByName("OPERATORE").setAsInteger(operatore);
  q.ParamByName("DA").setAsDate(from);
  q.ParamByName("A").setAsDate(to);
  q.Open();
  return q.Fields(0).value().toInt();
}

int RicalcolaOreOperatore(int operatore, bool costo, double hourly, const QDate& from, const QDate& to) {
  // The new hourly amount is written in cents; the writer prices the day and
  // the crew's amounts on it, so every total read from them follows.
  const double rate = std::llround(hourly * 100) / 100.0;
  AtomicWork work;
  int n = 0;
  // Each row is a copy: the new rate is set on it and reaches the database through Update, whose
  // results add up to the returned count. An exception leaves the loop before the commit below.
  for (hoursrows::EmployeeRow r : hoursrows::ReadEmployees(" AND OPERATORE = :OPERATORE AND DATA >= :DA AND DATA <= :A",
                                                   {{"OPERATORE", operatore}, {"DA", from}, {"A", to}})) {
    (costo ? r.costoOra : r.retribuzioneOra) = rate;
    n += hoursrows::Update(r);
  }
  work.commit();
  return n;
}

QString OraTesto(const QVariant& stored) {
  if (stored.isNull()) return {};
  // A value that is not a QTime is read from its first five characters, so "08:30:00" gives
  // "08:30"; what cannot be read as a time gives an empty text.
  const QTime t = stored.typeId() == QMetaType::QTime ? stored.toTime()
                                                      : QTime::fromString(stored.toString().left(5), "hh:mm");
  return t.isValid() ? t.toString("hh:mm") : QString();
}

QVariant OraValore(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const int colon = t.indexOf(':');
  const int h = (colon < 0 ? t : t.left(colon)).toInt();
  const int m = colon < 0 ? 0 : t.mid(colon + 1).toInt();
  // 24:00 is a whole day, the most a TIME holds is 23:59.
  if (h >= 24) return QTime(23, 59);
  return QTime(h, m);
}

QString DataTesto(const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }
