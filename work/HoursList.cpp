/*
 * Reads the hours from the database day by day, keeps them in memory, and filters, totals and
 * sorts them there for the list. The reader turns each result row into a record and hands over
 * whole days, so a long read can be taken in pieces. The model owns the records and a separate
 * list of indices that says which are shown and in what order; filtering and sorting touch only
 * the indices. A narrower filter can therefore be answered from the records already held, provided
 * that Holds confirms they cover it.
 */
#include "HoursList.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "AccountSql.h"
#include "CFPText.h"
#include "DbConnection.h"
#include "OreRules.h"
#include "ReadProgress.h"

namespace ore {

namespace {

// Looked up by column number in headerData, so the order has to match the column constants and the
// sort keys in applySort.
const QStringList kCaptions = {"Operatore", "Data", "Tipo", "ORE GG", "Check", "IN", "OUT", "IN 2",
                               "OUT 2", "IN 3", "OUT 3", "Costo gg", "Retr. gg", "N.Persone", "Ore Tot"};

QString TimeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }
// NaN stands for a null amount throughout, so that a real 0 still shows.
QString MoneyText(double v) { return std::isnan(v) ? QString() : ftos(v); }

// "h:mm" of all persons may pass 24 hours ("120:00"); NaN when not a time.
double AllMinutes(const QString& t) {
  // "120:00" gives 7200. A text without a colon has an empty second section, which fails to
  // convert and gives NaN.
  bool okH = false, okM = false;
  const int h = t.section(':', 0, 0).toInt(&okH), m = t.section(':', 1, 1).toInt(&okM);
  return okH && okM ? h * 60 + m : qQNaN();
}

double TimeKey(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() : qQNaN(); }

}  // namespace

namespace {
// These values index at_, which take() fills in the order of kNames: a column added here must be
// added there at the same position.
enum {
  ID, NOME_OPE, DATA, TIPOLAVO, ORE_GIORNO_TOT, NOTE, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORA_IN3, ORA_OUT3,
  COSTO_GG, RETRIBUZIONE_GG, OPERATORI, ORE_GIORNO_ALL_TOT_S, CHI, AZIENDA_CHE_ESEGUE, AZIENDA, COSTO_ORA,
  RETRIBUZIONE_ORA, GRUPPO, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, AZ_CHE_NOME_BREVE, NOME_LUOGHI, LISTED,
  TOT_ORE, TOT_1, TOT_2
};
const QStringList kNames = {
    "ID", "NOME_OPE", "DATA", "TIPOLAVO", "ORE_GIORNO_TOT", "NOTE", "ORA_IN", "ORA_OUT", "ORA_IN2",
    "ORA_OUT2", "ORA_IN3", "ORA_OUT3", "COSTO_GG", "RETRIBUZIONE_GG", "OPERATORI", "ORE_GIORNO_ALL_TOT_S",
    "CHI", "AZIENDA_CHE_ESEGUE", "AZIENDA", "COSTO_ORA", "RETRIBUZIONE_ORA", "GRUPPO", "LUOGHI_IDS",
    "PODERI_IDS", "APPEZZAMENTI_IDS", "AZ_CHE_NOME_BREVE", "NOME_LUOGHI", "LISTED", "TOT_ORE", "TOT_1", "TOT_2"};
}  // namespace

// The statement runs at construction and the rows are fetched later by read(). contractors_ is
// kept because the order within a day depends on it.
HoursReader::HoursReader(const HoursFilter& f, bool everyRow, bool watched) : contractors_(f.contractors) {
  const HoursListQuery s = HoursListStatement(f, everyRow);
  q_ = std::make_unique<accsql::Statement>(s.sql);
  q_->setWatched(watched);
  q_->run(s.params);
}

// Defined where accsql::Statement is a complete type, which unique_ptr needs in order to delete
// it.
HoursReader::~HoursReader() = default;

HoursRow HoursReader::take() {
  const accsql::Statement& q = *q_;
  if (at_.empty()) {
    // Columns found by name once: the statement's order may change.
    QStringList names = q.columnNames();
    for (QString& n : names) n = n.toUpper();
    for (const QString& n : kNames) {
      // If a name occurs twice in the result, the last column is taken. A missing one ends the
      // read with an exception, since every later lookup relies on at_ being complete.
      const int i = names.lastIndexOf(n);
      if (i < 0) throw plat::DbError("Colonna mancante nell'elenco ore: " + n);
      at_.push_back(i);
    }
  }
  // Equal texts share one buffer through the pool, which saves memory when names and notes repeat
  // over many rows; the shared strings outlive the reader. A null stays a null string, distinct
  // from an empty one, and ShownColumns relies on that.
  auto text = [&](int col) {
    const QVariant v = q.value(at_[col]);
    if (v.isNull()) return QString();
    QString t = v.toString();
    auto hit = pool_.constFind(t);
    if (hit == pool_.cend()) hit = pool_.insert(t, t);
    return *hit;
  };
  auto number = [&](int col) {
    const QVariant v = q.value(at_[col]);
    return v.isNull() ? HoursRow::kNull : v.toInt();
  };
  auto money = [&](int col) {
    const QVariant v = q.value(at_[col]);
    return v.isNull() ? qQNaN() : v.toDouble();
  };
  auto time = [&](int col) { return q.value(at_[col]).toTime(); };
  // DECIMAL(8,2) handed over as a double: its hundredths, exact.
  auto hundredths = [&](int col) {
    const QVariant v = q.value(at_[col]);
    // Rounding is needed because 0.29 * 100 is slightly below 29 as a double, and a plain cast
    // would give 28. As whole numbers the amounts can be summed without drift; a null counts as 0.
    return v.isNull() ? qint64(0) : qint64(std::llround(v.toDouble() * 100));
  };
  HoursRow r;
  r.id = q.value(at_[ID]).toInt();
  r.nome = text(NOME_OPE);
  r.data = q.value(at_[DATA]).toDate();
  r.tipoLavo = number(TIPOLAVO);
  r.oreTot = time(ORE_GIORNO_TOT);
  r.note = text(NOTE);
  r.in = time(ORA_IN);
  r.out = time(ORA_OUT);
  r.in2 = time(ORA_IN2);
  r.out2 = time(ORA_OUT2);
  r.in3 = time(ORA_IN3);
  r.out3 = time(ORA_OUT3);
  r.costoGG = money(COSTO_GG);
  r.retrGG = money(RETRIBUZIONE_GG);
  r.operatori = number(OPERATORI);
  r.allTot = text(ORE_GIORNO_ALL_TOT_S);
  r.chi = number(CHI);
  r.azCheEsegue = number(AZIENDA_CHE_ESEGUE);
  r.azienda = number(AZIENDA);
  r.costoOra = money(COSTO_ORA);
  r.retrOra = money(RETRIBUZIONE_ORA);
  r.gruppo = text(GRUPPO);
  r.luoghiIds = text(LUOGHI_IDS);
  r.poderiIds = text(PODERI_IDS);
  r.appezzamentiIds = text(APPEZZAMENTI_IDS);
  r.azNome = text(AZ_CHE_NOME_BREVE);
  r.luoghi = text(NOME_LUOGHI);
  // Only whether the column is null matters, not its value.
  r.listed = !q.value(at_[LISTED]).isNull();
  r.allMinutes = SpanMinutes(q.value(at_[TOT_ORE]).toString());
  r.allFirst = hundredths(TOT_1);
  r.allSecond = hundredths(TOT_2);
  return r;
}

// Sorts the collected day and moves it to the end of out. With no day collected it does nothing,
// so read() may call it after an empty result.
void HoursReader::handDay(std::vector<HoursRow>& out) {
  OrderWithinDays(day_, contractors_);
  out.insert(out.end(), std::make_move_iterator(day_.begin()), std::make_move_iterator(day_.end()));
  day_.clear();
}

bool HoursReader::read(std::vector<HoursRow>& out, int ms, plat::ReadWatch* watch, int leastRows) {
  // The statement is dropped once all rows are read, so further calls add nothing and report the
  // end again.
  if (!q_) return true;
  QElapsedTimer clock;
  clock.start();
  // Counted from what out already holds, so rows of earlier pieces do not count towards this one.
  const size_t least = out.size() + size_t(std::max(0, leastRows));
  while (q_->next()) {
    HoursRow r = take();
    // The rows come by day, latest first: a day is handed over whole, in the
    // list's order, once the next day's first row is in; at least one day
    // each time, so that a piece of no time still moves on.
    const bool newDay = !day_.empty() && r.data != day_.front().data;
    if (newDay) handDay(out);
    day_.push_back(std::move(r));
    // Told once the row is held: a read stopped here goes on from the next row.
    if (watch) watch->tick(++read_);
    // A pause is possible only right after a whole day has gone out, with enough rows and the time
    // used up; a negative ms reads to the end. False means more rows remain, and the row just read
    // stays in day_ for the next call.
    if (newDay && ms >= 0 && out.size() >= least && clock.elapsed() >= ms) return false;
  }
  // No later row follows the last day to push it out, so it is handed over here.
  handDay(out);
  q_.reset();
  return true;
}

std::vector<HoursRow> LoadHoursRows(const HoursFilter& f, bool everyRow) {
  std::vector<HoursRow> rows;
  HoursReader(f, everyRow).read(rows);
  // Gives back the spare capacity left from growing, as the rows may be held for long.
  rows.shrink_to_fit();
  return rows;
}

// The rows must already be grouped by day: each run of equal dates is sorted by itself and the
// days keep their order. Contractors' rows go by id. Others go by person, rows without one first,
// and within a person by entry time, latest first: 07:00, none, 13:00 becomes 13:00, 07:00, none.
void OrderWithinDays(std::vector<HoursRow>& rows, bool contractors) {
  auto before = [contractors](const HoursRow& a, const HoursRow& b) {
    if (contractors) return a.id < b.id;
    if (a.chi != b.chi) return a.chi < b.chi;  // kNull is the least
    if (a.in.isValid() != b.in.isValid()) return a.in.isValid();
    return a.in > b.in;
  };
  for (auto day = rows.begin(); day != rows.end();) {
    const auto next = std::find_if(day, rows.end(), [&](const HoursRow& r) { return r.data != day->data; });
    std::stable_sort(day, next, before);
    day = next;
  }
}

bool Matches(const HoursRow& r, const HoursFilter& f, bool origin) {
  if (f.chi > 0 && r.chi != f.chi) return false;
  // Both ends of the range belong to it, and a row without a valid date never matches.
  if (!r.data.isValid() || r.data < f.from || r.data > f.to) return false;
  // Contractors' rows have no hour kind.
  if (!f.contractors && !OfHourKind(f.kind, r.tipoLavo == HoursRow::kNull ? std::nullopt : std::optional(r.tipoLavo)))
    return false;
  // With origin false the note is not looked at, which is how TotalsOf counts rows whatever their
  // origin. The search in the note is case-sensitive.
  return !origin || f.origin.isEmpty() || r.note.contains(f.origin);
}

// Keeps contractors, person and dates and empties kind and origin, which Holds demands of held
// rows. The two dropped conditions can then be applied in memory through Matches.
HoursFilter ReadFilter(const HoursFilter& f) { return {f.contractors, f.chi, f.from, f.to, {}, {}}; }

// True when the held rows include all those the wanted filter could pick. Rows of all persons for
// days 1 to 31 cover person 5 for days 10 to 20; rows of person 5 do not cover a filter for all
// persons, as its chi is not 5.
bool Holds(const HoursFilter& held, const HoursFilter& wanted) {
  return held.contractors == wanted.contractors && held.kind.isEmpty() && held.origin.isEmpty() &&
         (held.chi <= 0 || held.chi == wanted.chi) && held.from.isValid() && held.to.isValid() &&
         wanted.from.isValid() && wanted.to.isValid() && held.from <= wanted.from && wanted.to <= held.to;
}

HoursTotals TotalsOf(const std::vector<HoursRow>& rows, const HoursFilter& f) {
  qint64 minutes = 0, first = 0, second = 0;
  for (const HoursRow& r : rows) {
    if (!Matches(r, f, false)) continue;
    minutes += r.allMinutes;
    first += r.allFirst;
    second += r.allSecond;
  }
  // Divided only after summing: 725 and 50 hundredths give 775, that is 7.75.
  return {int(minutes), first / 100.0, second / 100.0};
}

// Gives a record as a map under database column names, with an invalid QVariant for each missing
// value. The same field has another name for contractors: costoGG goes out as PREZZO_HA_GG there
// and as COSTO_GG otherwise, so readers of the map have to know which kind they hold.
QVariantMap ShownColumns(const HoursRow& r, bool contractors) {
  auto number = [](int v) { return v == HoursRow::kNull ? QVariant() : QVariant(v); };
  auto money = [](double v) { return std::isnan(v) ? QVariant() : QVariant(v); };
  auto time = [](const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(); };
  // Tests for null rather than empty, so an empty text from the database stays a text.
  auto text = [](const QString& t) { return t.isNull() ? QVariant() : QVariant(t); };
  QVariantMap m{{"ID", r.id},
                {"TIPOLAVO", number(r.tipoLavo)},
                {"ORE_GIORNO_TOT", time(r.oreTot)},
                {"NOTE", text(r.note)},
                {"ORA_IN", time(r.in)},
                {"ORA_OUT", time(r.out)},
                {"ORA_IN2", time(r.in2)},
                {"ORA_OUT2", time(r.out2)},
                {"OPERATORI", number(r.operatori)},
                {"ORE_GIORNO_ALL_TOT_S", text(r.allTot)},
                {"AZIENDA_CHE_ESEGUE", number(r.azCheEsegue)},
                {"AZIENDA", number(r.azienda)},
                {"LUOGHI_IDS", text(r.luoghiIds)},
                {"PODERI_IDS", text(r.poderiIds)},
                {"APPEZZAMENTI_IDS", text(r.appezzamentiIds)},
                {"NOME_LUOGHI", text(r.luoghi)}};
  if (contractors) {
    // Neither the person nor the third pair of times is given for contractors.
    m.insert(QVariantMap{{"DATA_ESEC_PREVISTA", r.data.isValid() ? QVariant(r.data) : QVariant()},
              {"PREZZO_HA_GG", money(r.costoGG)},
              {"PREZZO_ORA_GG", money(r.retrGG)},
              {"PREZZO_HA", money(r.costoOra)},
              {"PREZZO_ORA", money(r.retrOra)},
              {"RAGGRUPPAMENTO", text(r.gruppo)}});
  } else {
    m.insert(QVariantMap{{"OPERATORE", number(r.chi)},
              {"DATA", r.data.isValid() ? QVariant(r.data) : QVariant()},
              {"ORA_IN3", time(r.in3)},
              {"ORA_OUT3", time(r.out3)},
              {"COSTO_GG", money(r.costoGG)},
              {"RETRIBUZIONE_GG", money(r.retrGG)},
              {"COSTO_ORA", money(r.costoOra)},
              {"RETRIBUZIONE_ORA", money(r.retrOra)},
              {"LAVO_RAGGRUPPAMENTO", text(r.gruppo)}});
  }
  return m;
}

HoursListModel::HoursListModel(QObject* parent) : HeldHoursModel(parent) {}

void HoursListModel::setContractors(bool on) {
  contractors_ = on;
  // The flag changes the first column's caption, and below it the text of the type column, so the
  // view has to be told of both.
  emit headerDataChanged(Qt::Horizontal, cChi, cChi);
  if (!rows_.empty()) emit dataChanged(index(0, cTipo), index(rowCount() - 1, cTipo));
}

// Shows all rows, in the order given unless a sort column is chosen. The indices must be rebuilt
// together with the rows, since the old ones point into the replaced vector.
void HeldHoursModel::setRows(std::vector<HoursRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  order_.resize(rows_.size());
  std::iota(order_.begin(), order_.end(), 0);
  applySort();
  endResetModel();
}

// Hidden rows only lose their index and stay in rows_, so a later call can bring them back without
// a new read. The indices are collected in ascending order, which gives the reading order when no
// column is sorted.
void HeldHoursModel::setShown(const std::function<bool(const HoursRow&)>& keep) {
  beginResetModel();
  order_.clear();
  for (int i = 0; i < int(rows_.size()); ++i)
    if (keep(rows_[i])) order_.push_back(i);
  applySort();
  endResetModel();
}

// Adds a further piece of a read without resetting the model. The indices are worked out before
// the insertion, while more is still intact and rows_ has its old size: with 100 rows held, the
// third new one gets index 102. The insertion may move the vector, so pointers from rowAt must not
// be kept across this call.
void HeldHoursModel::appendRows(std::vector<HoursRow> more, const std::function<bool(const HoursRow&)>& keep) {
  std::vector<int> shown;
  for (int i = 0; i < int(more.size()); ++i)
    if (keep(more[i])) shown.push_back(int(rows_.size()) + i);
  rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  // Rows that are all hidden are held all the same; the view sees no change and needs no signal.
  if (shown.empty()) return;
  if (sortCol_ >= 0) {
    // A chosen order places them among the others.
    emit layoutAboutToBeChanged();
    order_.insert(order_.end(), shown.begin(), shown.end());
    applySort();
    emit layoutChanged();
    return;
  }
  const int first = int(order_.size());
  // The last position is inclusive: 3 rows added to 10 shown take 10 to 12. rowCount reads order_,
  // so that is the list which has to grow between the begin and end calls.
  beginInsertRows({}, first, first + int(shown.size()) - 1);
  order_.insert(order_.end(), shown.begin(), shown.end());
  endInsertRows();
}

void HoursListModel::setMarks(bool details, int lower, int upper) {
  // Called again whenever a row loads: only a real change repaints and refits the list.
  if (details == details_ && lower == lower_ && upper == upper_) return;
  details_ = details;
  lower_ = lower;
  upper_ = upper;
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::UserRole, Qt::ForegroundRole});
}

// Goes from the view's row to the record through order_, and gives null outside the shown rows.
// The pointer leads into rows_ and holds only until the rows change.
const HoursRow* HeldHoursModel::rowAt(int viewRow) const {
  return viewRow >= 0 && viewRow < int(order_.size()) ? &rows_[order_[viewRow]] : nullptr;
}

// Searches the shown rows one by one, so -1 can also mean that the row is held but filtered out.
int HeldHoursModel::rowOfId(int id) const {
  for (int r = 0; r < int(order_.size()); ++r)
    if (rows_[order_[r]].id == id) return r;
  return -1;
}

int HeldHoursModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order_.size()); }

int HoursListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Serves more than display: applySort orders the text columns by it and colour() derives the
// type's colour from it, so changed wording here affects both.
QString HoursListModel::text(const HoursRow& r, int col) const {
  switch (col) {
    case cChi: return r.nome;
    case cData:
      return it_.dayName(r.data.dayOfWeek(), QLocale::ShortFormat) + ' ' + QString::number(r.data.day()) + ' ' +
             it_.monthName(r.data.month());
    case cTipo: return contractors_ ? QStringLiteral("LAV") : HourKind(r.tipoLavo == HoursRow::kNull ? 0 : r.tipoLavo);
    case cOreGG: return TimeText(r.oreTot);
    case cCheck: return r.note;
    case cIn: return TimeText(r.in);
    case cOut: return TimeText(r.out);
    case cIn2: return TimeText(r.in2);
    case cOut2: return TimeText(r.out2);
    case cIn3: return TimeText(r.in3);
    case cOut3: return TimeText(r.out3);
    case cCosto: return MoneyText(r.costoGG);
    case cRetri: return MoneyText(r.retrGG);
    case cPersone: return r.operatori == HoursRow::kNull ? QString() : QString::number(r.operatori);
    case cOreTot: return AllPersonsShown(r.allTot);
  }
  return {};
}

QString HoursListModel::colour(const HoursRow& r, int col) const {
  if (!details_) return QStringLiteral("white");
  QString c;
  if (col == cCheck || col == cOreGG) c = NoteColor(r.note);
  if (col == cOreGG && r.oreTot.isValid()) {
    // On the hours column the mark from the limits takes precedence over the note's colour, which
    // stays when there is no mark.
    const QString mark = OreGGColor(r.oreTot, lower_, upper_);
    if (!mark.isEmpty()) c = mark;
  }
  if (col == cTipo) c = HourKindColor(text(r, cTipo));
  return c;
}

QVariant HoursListModel::data(const QModelIndex& index, int role) const {
  const HoursRow* r = index.isValid() ? rowAt(index.row()) : nullptr;
  if (!r) return {};
  switch (role) {
    case Qt::DisplayRole: return text(*r, index.column());
    case Qt::UserRole: return colour(*r, index.column());
    case Qt::ForegroundRole: {
      const QString c = colour(*r, index.column());
      // An empty colour name gives no value, which lets the view use its default text colour.
      return c.isEmpty() ? QVariant() : Brush(QColor(c));
    }
  }
  return {};
}

QVariant HoursListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
  if (section == cChi && contractors_) return QStringLiteral("Terzista");
  return kCaptions.value(section);
}

// Works on order_ as the caller has just filled it; without a chosen column that order stays.
// Callers have to wrap it in a model reset or layout change, as it emits nothing itself.
void HoursListModel::applySort() {
  if (sortCol_ < 0 || rows_.empty()) return;
  static const HoursKey kKeys[kColumns] = {
      HoursKey::Text, HoursKey::Date,  HoursKey::Text, HoursKey::OreGG, HoursKey::Text,
      HoursKey::In,   HoursKey::Out,   HoursKey::In2,  HoursKey::Out2,  HoursKey::In3,
      HoursKey::Out3, HoursKey::Costo, HoursKey::Retri, HoursKey::Persone, HoursKey::AllTot};
  const int col = sortCol_;
  // Passing text() makes the text columns sort by what is shown, including the fixed "LAV" of
  // contractors' types.
  SortHoursRows(rows_, order_, kKeys[col], [&](const HoursRow& r) { return text(r, col); }, sortOrder_);
}

// Sorts the indices in order, never the records. Each record first gets one numeric key, found by
// its index in rows, so the many comparisons of the sort are between plain numbers.
void SortHoursRows(const std::vector<HoursRow>& rows, std::vector<int>& order, HoursKey key,
                   const std::function<QString(const HoursRow&)>& text, Qt::SortOrder sortOrder) {
  // One key per record: a number, NaN for an empty value.
  std::vector<double> k(rows.size(), qQNaN());
  if (key == HoursKey::Text) {
    // Each distinct text compared once.
    std::vector<QString> texts(rows.size());
    // Turns texts into ranks: for Rossi, Bianchi, Rossi the sorted distinct names are Bianchi 0
    // and Rossi 1, so the keys are 1, 0, 1. The costly locale-aware comparison thus runs only over
    // distinct texts.
    QHash<QString, int> rank;
    QStringList distinct;
    for (size_t i = 0; i < rows.size(); ++i) {
      texts[i] = text(rows[i]);
      // A null text gets no rank and keeps NaN, while an empty but non-null one is ranked like any
      // other. The 0 inserted is a placeholder until the distinct texts are sorted.
      if (!texts[i].isNull() && !rank.contains(texts[i])) {
        rank.insert(texts[i], 0);
        distinct << texts[i];
      }
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    for (int i = 0; i < distinct.size(); ++i) rank[distinct[i]] = i;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!texts[i].isNull()) k[i] = rank.value(texts[i]);
  } else {
    for (size_t i = 0; i < rows.size(); ++i) {
      const HoursRow& r = rows[i];
      switch (key) {
        case HoursKey::Text: break;
        case HoursKey::Date: k[i] = r.data.isValid() ? double(r.data.toJulianDay()) : qQNaN(); break;
        case HoursKey::OreGG: k[i] = TimeKey(r.oreTot); break;
        case HoursKey::In: k[i] = TimeKey(r.in); break;
        case HoursKey::Out: k[i] = TimeKey(r.out); break;
        case HoursKey::In2: k[i] = TimeKey(r.in2); break;
        case HoursKey::Out2: k[i] = TimeKey(r.out2); break;
        case HoursKey::In3: k[i] = TimeKey(r.in3); break;
        case HoursKey::Out3: k[i] = TimeKey(r.out3); break;
        case HoursKey::Costo: k[i] = r.costoGG; break;
        case HoursKey::Retri: k[i] = r.retrGG; break;
        case HoursKey::Persone: k[i] = r.operatori == HoursRow::kNull ? qQNaN() : r.operatori; break;
        // Compared as minutes, since as text "120:00" would come before "9:30", though it is 7200
        // against 570.
        case HoursKey::AllTot: k[i] = AllMinutes(r.allTot); break;
      }
    }
  }
  // NaN counts as less than any number and equal to another NaN, so empty values come first
  // ascending and last descending. A bare x < y would make NaN equal to everything, which breaks
  // the consistent ordering std::stable_sort requires.
  auto less = [&](int a, int b) {
    const double x = k[a], y = k[b];
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
    return x < y;
  };
  // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
  // their previous order in both directions.
  if (sortOrder == Qt::AscendingOrder)
    std::stable_sort(order.begin(), order.end(), less);
  else
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
}

}  // namespace ore
