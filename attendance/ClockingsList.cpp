/*
 * Reads the clockings of a period and lists them in a table. ClockingsReader loads the account's
 * small tables into hashes, then runs one statement on EVENTO without joins and turns each result
 * into compact rows, held in held_ until a day, or the whole list, can be sorted and handed over.
 * ClockingsModel leaves those rows where they are in rows_ and shows them through order_, a list
 * of indexes that sorting rearranges. setEmployees() must agree with the filter the rows were read
 * with, since it sets the columns and the colour rules.
 */
#include "ClockingsList.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <numeric>

#include "AccountSql.h"
#include "AttendanceRules.h"
#include "PersonName.h"
#include "ReadProgress.h"
#include "VCLGrid.h"

namespace att {

namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// NULL becomes kNull (INT_MIN), so a stored 0 stays distinct from no value.
int Id(const QVariant& v) { return v.isNull() ? ClockingRow::kNull : v.toInt(); }

using Who = ClockingsReader::Who;

// A NULL name is kept as a null QString, which name() later treats as no value.
void ReadNames(QHash<int, QString>& out, const QString& sql) {
  for (const accsql::Row& r : accsql::Rows(sql)) out.insert(r.value("ID").toInt(), Text(r.value("NOME")));
}

// The name kept for key, nullptr when none is.
const QString* NameIn(const QHash<int, QString>& names, int key) {
  // The pointer aims into the hash itself, so it holds only until the hash is next changed.
  const auto it = names.constFind(key);
  return it != names.cend() ? &*it : nullptr;
}

}  // namespace

ClockingsQuery ClockingsStatement(const EventsFilter& f) {
  ClockingsQuery st;
  // take() and read() fetch these columns by position, from 0 for ID to 10 for TIPO_LAVORAZIONE: a
  // column added or moved here must be followed there.
  st.sql =
      "SELECT a.ID, a.UTENTE, a.TIPO_EVENTO, a.DATA_EVENTO, a.DATA_LAVORAZIONE, "
      "IIF(a.DATA_ELIMINAZIONE IS NULL, 0, 1), IIF(a.LAT IS NULL, 0, 1), a.MOLTIPLICATORE, a.NOTE, a.LUOGO, "
      "a.TIPO_LAVORAZIONE FROM EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO IN (900, 901) "
      "AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :A";
  // Any other validity adds no condition: valid and cancelled clockings both come, told apart by
  // column 5.
  if (f.validity == Validity::SoloValidi) st.sql += " AND a.DATA_ELIMINAZIONE IS NULL";
  if (f.validity == Validity::SoloAnnullati) st.sql += " AND a.DATA_ELIMINAZIONE IS NOT NULL";
  // DA is included and A is not: a period of 1 to 31 March asks from 1 March 00:00 to before 1
  // April 00:00, so a clocking at 23:59:59 on the 31st still counts.
  st.params = {{"DA", QDateTime(f.from, QTime(0, 0))}, {"A", QDateTime(f.to.addDays(1), QTime(0, 0))}};
  if (f.luogo > 0) {
    st.sql += " AND a.LUOGO = :LU";
    st.params.insert("LU", f.luogo);
  }
  // Latest first, as the descending index by day gives them: the latest
  // day's rows come at once, without the period sorted first.
  st.sql += " ORDER BY a.ACCOUNT DESC, a.DATA_EVENTO DESC";
  return st;
}

// The names and users_ must be complete before the first read(): take() decides from them which
// clockings are listed and under whom.
ClockingsReader::ClockingsReader(const EventsFilter& f, bool watched) : f_(f) {
  const bool emp = f.employees;
  ClockingNames& n = names_;
  // The small tables once, in memory: joined on the server they made the
  // list several times as slow as reading the clockings.
  for (const accsql::Row& r : accsql::Rows("SELECT ID, NOME_BREVE, COLORE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"))
    n.companies.insert(r.value("ID").toInt(), {Text(r.value("NOME_BREVE")), CompanyColour(r.value("COLORE"))});
  ReadNames(n.events, "SELECT ID, NOME FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT");
  ReadNames(n.places, "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
  ReadNames(n.works, "SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT");
  // Only the contractors' columns show these firms. LIST gives a text blob, so it is cast to a
  // plain VARCHAR, and cut to 260 characters first because a longer text would not fit the cast.
  if (!emp)
    ReadNames(n.wherePlace,
              "SELECT p.LUOGO AS ID, CAST(SUBSTRING(LIST(DISTINCT z2.NOME_BREVE, ', ') FROM 1 FOR 260) AS VARCHAR(260)) "
              "AS NOME FROM PODERE p JOIN AZIENDA z2 ON z2.ID = p.AZIENDA AND z2.ACCOUNT = p.ACCOUNT "
              "WHERE p.ACCOUNT = :ACCOUNT AND p.LUOGO IS NOT NULL GROUP BY p.LUOGO");
  // Equal names share one entry of people: the names A, B, A get the indexes 0, 1, 0. A NULL name
  // gets -1, which name() checks before it indexes the list.
  QHash<QString, int> personOf;
  auto person = [&](const QVariant& v) {
    if (v.isNull()) return -1;
    const QString name = v.toString();
    auto it = personOf.constFind(name);
    if (it == personOf.cend()) {
      it = personOf.insert(name, int(n.people.size()));
      n.people << name;
    }
    return *it;
  };
  // An ID that is not among the account's companies counts as no company. This relies on
  // n.companies having been filled above.
  const auto company = [&](const QVariant& v) {
    const int id = Id(v);
    return n.companies.contains(id) ? id : ClockingRow::kNull;
  };
  // An app user may be linked to several operators, and each adds its own Who. Users of another
  // type stay out of users_, so take() drops their clockings.
  if (emp) {
    for (const accsql::Row& r : accsql::Rows(
             "SELECT op.ID_UTENTE_ACC_APP AS UTENTE, op.ID, " + PersonNameSql("op") + " AS NOME, op.AZIENDA "
             "FROM OPERATORI op JOIN UTENTE ut ON ut.ID = op.ID_UTENTE_ACC_APP AND ut.ACCOUNT = op.ACCOUNT "
             "WHERE op.ACCOUNT = :ACCOUNT AND ut.TIPO_UTENTE = 'OPERATORE'"))
      users_[r.value("UTENTE").toInt()].push_back({person(r.value("NOME")), company(r.value("AZIENDA")),
                                                   r.value("ID").toInt()});
  } else {
    // The LEFT JOIN keeps a contractor user that no firm is linked to, with kNull as its company.
    for (const accsql::Row& r : accsql::Rows(
             "SELECT ut.ID AS UTENTE, ut.NOME, az.ID AS AZIENDA FROM UTENTE ut "
             "LEFT JOIN AZIENDA az ON az.ID_UTENTE_ACC_APP = ut.ID AND az.ACCOUNT = ut.ACCOUNT "
             "WHERE ut.ACCOUNT = :ACCOUNT AND ut.TIPO_UTENTE = 'AZIENDA'"))
      users_[r.value("UTENTE").toInt()].push_back({person(r.value("NOME")), company(r.value("AZIENDA"))});
  }
  const ClockingsQuery st = ClockingsStatement(f);
  // The statement stays open between calls of read(); a null q_ means that the rows have all been
  // read.
  q_ = std::make_unique<accsql::Statement>(st.sql);
  q_->setWatched(watched);
  q_->run(st.params);
}

// Defined here because the header only forward-declares accsql::Statement, and unique_ptr needs
// the full type to delete it.
ClockingsReader::~ClockingsReader() = default;

// Adds one row for each Who of the statement's current clocking, so a user with two operators
// gives two rows with the same ID, and an unknown user gives none.
void ClockingsReader::take(std::vector<ClockingRow>& into) {
  const auto who = users_.constFind(q_->value(1).toInt());
  if (who == users_.cend()) return;
  const int work = Id(q_->value(10));
  // A contractor's clocking lists only with a work type of the account.
  if (!f_.employees && !names_.works.contains(work)) return;
  for (const Who& w : *who) {
    // The company and the operator are filtered here because the statement knows only the user.
    // With a company chosen, a Who without one (kNull) never matches.
    if (f_.azienda > 0 && w.company != f_.azienda) continue;
    if (f_.employees && f_.operatore > 0 && w.operatorId != f_.operatore) continue;
    ClockingRow& r = into.emplace_back();
    r.id = q_->value(0).toInt();
    r.user = q_->value(1).toInt();
    r.kind = q_->value(2).toInt();
    const QDateTime when = q_->value(3).toDateTime();
    r.day = when.date();
    r.time = when.time();
    r.worked = q_->value(4).toDateTime();
    r.cancelled = q_->value(5).toInt() != 0;
    r.automatic = q_->value(6).toInt() != 0;
    r.persons = Id(q_->value(7));
    const QVariant note = q_->value(8);
    if (!note.isNull()) {
      const QString t = note.toString();
      auto hit = notes_.constFind(t);
      // The row takes the hash's copy rather than t, so that rows with the same note share one
      // buffer through QString's implicit sharing.
      if (hit == notes_.cend()) hit = notes_.insert(t, t);
      r.note = *hit;
    }
    r.place = Id(q_->value(9));
    r.work = work;
    r.person = w.person;
    r.company = w.company;
  }
}

// Sorts only held_ and adds it at the end of out. The whole list comes out in order only if held_
// contains complete days for employees, or the complete list for contractors.
void ClockingsReader::handOver(std::vector<ClockingRow>& out) {
  const bool emp = f_.employees;
  const auto byList = [emp](const ClockingRow& a, const ClockingRow& b) {
    if (emp) {
      if (a.day != b.day) return a.day > b.day;
      if (a.company != b.company) return a.company < b.company;  // no company first
      if (a.user != b.user) return a.user < b.user;
      if (a.time != b.time) return a.time > b.time;
      if (a.place != b.place) return a.place < b.place;
      return a.id < b.id;
    }
    if (a.user != b.user) return a.user < b.user;
    if (a.day != b.day) return a.day > b.day;
    if (a.time != b.time) return a.time > b.time;
    return a.id < b.id;
  };
  // Two operators of one user can give rows equal in every key, ID included; the stable sort
  // leaves them in the order take() added them.
  std::stable_sort(held_.begin(), held_.end(), byList);
  out.insert(out.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
  held_.clear();
}

// Returns false when it stopped with rows still to come, true once all are read; further calls
// then add nothing. A negative ms reads to the end in one call.
bool ClockingsReader::read(std::vector<ClockingRow>& out, int ms, plat::ReadWatch* watch, int leastRows) {
  if (!q_) return true;
  QElapsedTimer clock;
  clock.start();
  // leastRows counts the rows added by this call, since out may already contain some.
  const size_t least = out.size() + size_t(std::max(0, leastRows));
  // The employees' list is by day, latest first, as the statement reads
  // them: a day is handed over whole, in the list's order, once the next
  // day's first row is in. The contractors' list is by person: whole only.
  const bool byDay = f_.employees && ms >= 0;
  while (q_->next()) {
    const QDate day = q_->value(3).toDateTime().date();
    // An empty held_ means that no clocking read since the last hand-over was listed, so there is
    // nothing to hand over.
    const bool newDay = !held_.empty() && day != heldDay_;
    // This must come before take(), or the new day's first row would go out with the day before.
    if (newDay && byDay) handOver(out);
    heldDay_ = day;
    take(held_);
    // Told once the row is held: a read stopped here goes on from the next row.
    if (watch) watch->tick(++read_);
    // Both conditions must be met, and only a change of day tests them. With ms 50 and leastRows
    // 20, a day that brings the total to 12 does not stop the read even after 50 ms; one that
    // brings it to 25 does. The new day's first row is already in held_ and waits for the next
    // call.
    if (newDay && byDay && out.size() >= least && clock.elapsed() >= ms) return false;
  }
  // No later row follows the last day to push it out, so it is handed over here.
  handOver(out);
  q_.reset();
  return true;
}

Clockings LoadClockings(const EventsFilter& f) {
  ClockingsReader reader(f);
  Clockings out;
  // With the default ms of -1 one call reads everything, so the result needs no check.
  reader.read(out.rows);
  out.names = reader.names();
  return out;
}

ClockingsModel::ClockingsModel(QObject* parent) : plat::SortedRowsModel(parent) { setEmployees(true); }

// fields_ and titles_ go in step, entry i of each for column i: column 3 is fDate with "Data" for
// employees, fPlace with "Località" for contractors.
void ClockingsModel::setEmployees(bool on) {
  beginResetModel();
  employees_ = on;
  if (on) {
    fields_ = {fImp, fCompany, fPerson, fDate, fTime, fKind, fPlace, fWork, fSource, fPersons, fNote};
    titles_ = {"Imp", "Azienda", "Operatore", "Data", "Ora", "Entrata - Uscita", "Luogo",
               "Lavorazione", "Fonte", "N.Persone", "Note"};
  } else {
    fields_ = {fImp, fCompany, fWhere, fPlace, fWork, fDate, fTime, fKind, fSource, fPersons, fWorked, fNote};
    titles_ = {"Imp", "Az. Che", "Az. Dove", "Località", "Lavorazione", "Data", "Ora",
               "Entrata - Uscita", "Fonte", "N.Persone", "Effettuato", "Note"};
  }
  endResetModel();
}

// Rows and names are replaced together, because the rows carry only keys and indexes into these
// names.
void ClockingsModel::setRows(Clockings list) {
  beginResetModel();
  rows_ = std::move(list.rows);
  names_ = std::move(list.names);
  order_.resize(rows_.size());
  // Starts from the order the rows were read in, which is shown as it is when no column is chosen
  // and otherwise decides between equal values.
  std::iota(order_.begin(), order_.end(), 0);
  applySort();
  endResetModel();
}

// The rows must come from the same reader as the names given to setRows(): person is an index into
// that reader's people.
void ClockingsModel::appendRows(std::vector<ClockingRow> more) {
  if (more.empty()) return;
  const int from = int(rows_.size());
  rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  if (sortCol_ >= 0) {
    // A chosen order places them among the others.
    emit layoutAboutToBeChanged();
    for (int i = from; i < int(rows_.size()); ++i) order_.push_back(i);
    applySort();
    emit layoutChanged();
    return;
  }
  // The last row is inclusive: 20 rows added to 100 are announced as 100 to 119. rowCount() counts
  // order_, so order_ may grow only between the begin and end calls, even though rows_ has already
  // grown.
  beginInsertRows({}, from, int(rows_.size()) - 1);
  for (int i = from; i < int(rows_.size()); ++i) order_.push_back(i);
  endInsertRows();
}

int ClockingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order_.size()); }

int ClockingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(fields_.size());
}

// Gives a pointer so that sorting compares names without copying them. A null string counts as no
// value, while an empty one that is not null is still a value.
const QString* ClockingsModel::name(const ClockingRow& r, Field f) const {
  const QString* s = nullptr;
  switch (f) {
    case fCompany: {
      const auto it = names_.companies.constFind(r.company);
      if (it != names_.companies.cend()) s = &it->name;
      break;
    }
    case fPerson:
      if (r.person >= 0) s = &names_.people[r.person];
      break;
    case fWhere: s = NameIn(names_.wherePlace, r.place); break;
    case fPlace: s = NameIn(names_.places, r.place); break;
    case fWork: s = NameIn(names_.works, r.work); break;
    case fKind: s = NameIn(names_.events, r.kind); break;
    case fNote: s = &r.note; break;
    default: break;
  }
  return s && !s->isNull() ? s : nullptr;
}

QString ClockingsModel::text(const ClockingRow& r, Field f) const {
  switch (f) {
    case fImp: return {};
    case fDate: return r.day.toString(QStringLiteral("dd/MM/yyyy"));
    case fTime: return r.time.toString(QStringLiteral("hh:mm"));
    case fSource: return r.automatic ? QStringLiteral("AUT") : QStringLiteral("MAN");
    case fPersons: return r.persons == ClockingRow::kNull ? QString() : QString::number(r.persons);
    case fWorked: return r.worked.isNull() ? QString() : r.worked.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    default: {
      const QString* s = name(r, f);
      return s ? *s : QString();
    }
  }
}

// Every column but the work type follows the contractors' rules, so a change there shows in both
// lists.
QColor ClockingsModel::dbgEventiDrawColumnCell(const ClockingRow& r, Field f) const {
  if (f != fWork) return dbgTerziDrawColumnCell(r, f);
  const QString* s = name(r, f);
  return s ? WorkNameColour(*s) : QColor();
}

QColor ClockingsModel::dbgTerziDrawColumnCell(const ClockingRow& r, Field f) const {
  switch (f) {
    case fCompany: {
      const auto it = names_.companies.constFind(r.company);
      return it == names_.companies.cend() ? CompanyColour(QVariant()) : it->colour;
    }
    case fKind: return EventKindColour(r.kind);
    case fSource: return SourceColour(text(r, f));
    case fPersons: return r.persons == ClockingRow::kNull ? QColor() : PersonsColour(r.persons);
    default: return {};
  }
}

QVariant ClockingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(order_.size()) || index.column() >= int(fields_.size())) return {};
  // The view's row is a position in order_, not in rows_: with order_ 2, 0, 1 the first line shows
  // rows_[2].
  const ClockingRow& r = rows_[order_[index.row()]];
  const Field f = fields_[index.column()];
  switch (role) {
    case Qt::DisplayRole: return text(r, f);
    case Qt::DecorationRole: return f == fImp ? QVariant(GridIcon(ImportedIcon(!r.worked.isNull()))) : QVariant();
    case Qt::UserRole: return f == fImp ? QVariant(ImportedIcon(!r.worked.isNull())) : QVariant();
    case Qt::UserRole + 1: return f == fImp ? QVariant(r.id) : QVariant();
    case Qt::ForegroundRole:
      return Brush(employees_ ? dbgEventiDrawColumnCell(r, f) : dbgTerziDrawColumnCell(r, f));
  }
  return {};
}

// Rearranges order_ alone, starting from its present order, so equal values stay as they were
// listed before.
void ClockingsModel::applySort() {
  if (sortCol_ < 0 || sortCol_ >= columnCount() || rows_.empty()) return;
  const Field f = fields_[sortCol_];
  // -1, 0, 1 with an empty value first.
  std::function<int(const ClockingRow&, const ClockingRow&)> cmp;
  const auto three = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  const auto nullable = [three](bool na, bool nb, auto a, auto b) {
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    return three(a, b);
  };
  switch (f) {
    case fImp:
      cmp = [three](const ClockingRow& a, const ClockingRow& b) { return three(!a.worked.isNull(), !b.worked.isNull()); };
      break;
    case fDate: cmp = [three](const ClockingRow& a, const ClockingRow& b) { return three(a.day, b.day); }; break;
    case fTime: cmp = [three](const ClockingRow& a, const ClockingRow& b) { return three(a.time, b.time); }; break;
    case fSource:
      // Negated so that AUT comes before MAN, as their texts would sort.
      cmp = [three](const ClockingRow& a, const ClockingRow& b) { return three(!a.automatic, !b.automatic); };
      break;
    case fPersons:
      cmp = [nullable](const ClockingRow& a, const ClockingRow& b) {
        return nullable(a.persons == ClockingRow::kNull, b.persons == ClockingRow::kNull, a.persons, b.persons);
      };
      break;
    case fWorked:
      cmp = [nullable](const ClockingRow& a, const ClockingRow& b) {
        return nullable(a.worked.isNull(), b.worked.isNull(), a.worked, b.worked);
      };
      break;
    default:
      cmp = [this, f](const ClockingRow& a, const ClockingRow& b) {
        const QString *x = name(a, f), *y = name(b, f);
        // At least one side has no value here, so equal pointers mean that both are null and the
        // rows tie.
        if (!x || !y) return x == y ? 0 : (!x ? -1 : 1);
        return x->compare(*y);
      };
  }
  const bool descending = sortOrder_ == Qt::DescendingOrder;
  std::stable_sort(order_.begin(), order_.end(), [&](int ia, int ib) {
    const int c = cmp(rows_[ia], rows_[ib]);
    // Descending turns the comparison round instead of reversing the result, so equal values keep
    // their order both ways and empty ones go last. The comparison must stay strict, as
    // stable_sort requires.
    return descending ? c > 0 : c < 0;
  });
}

}  // namespace att
