/*
 * Fills the computed columns of company, place and estate lists that are already read: plot
 * counts, surfaces, rents and row piece figures. One grouped statement yields groups by company
 * and estate, which are folded by the key a list needs and written into its rows by ID. Two static
 * holders let lists read under the same ReadTogether number share work: the groups, and the row
 * pieces' list, which NoteRowPieces must register before FillCompanies can use it. Sums stay in
 * whole ten-thousandths until Shown turns them into doubles.
 */
#include "LandTotals.h"

#include <QPointer>
#include <QVariant>
#include <cmath>

#include "AccountSql.h"
#include "DbQuery.h"
#include "ReadTogether.h"

using plat::DbQuery;

namespace landtotals {

namespace {

// Has to match the four decimals of the sums' text, because decimal reaches the same scale just by
// dropping the point.
constexpr double kScale = 10000.0;

// By company and estate, summed on the stored decimals and handed over as
// their text, whole to the last of their four decimals (a product by 10 000
// would overflow long before the column does); each estate's place joined
// after the grouping.
const char* kGroups =
    "SELECT g.AZIENDA, g.PODERE, p.LUOGO, g.N, g.VIT, g.AFF FROM"
    " (SELECT AZIENDA, PODERE, COUNT(*) AS N, CAST(SUM(SUPERFICIE_VITATA) AS VARCHAR(32)) AS VIT,"
    " CAST(SUM(IIF(TIPO_POSSESSO = 'AFFITTO', IMPORTO_A_PAGARE, NULL)) AS VARCHAR(32)) AS AFF"
    " FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT GROUP BY AZIENDA, PODERE) g"
    " LEFT JOIN PODERE p ON p.ID = g.PODERE AND p.ACCOUNT = :ACCOUNT";

const char* kPieces =
    "SELECT AZIENDA, SUM(MASTER), CAST(SUM(LUNGHEZZA) AS VARCHAR(32)) FROM SUBFILARE"
    " WHERE ACCOUNT = :ACCOUNT GROUP BY AZIENDA";

std::optional<int> key(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
// For sums that are whole numbers already, such as MASTER: no scaling is applied, unlike decimal.
std::optional<Scaled> amount(const QVariant& v) {
  return v.isNull() ? std::nullopt : std::optional<Scaled>(v.toLongLong());
}
// A sum's text with its four decimals ("1234.5600"): ten-thousandths.
std::optional<Scaled> decimal(const QVariant& v) {
  // "1234.5600" becomes 12345600. The text must carry exactly four decimals: "1234.56" would read
  // as 123456, a hundred times too small. Text that is no 64-bit number throws instead of passing
  // for a missing sum.
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const Scaled s = v.toString().trimmed().remove('.').toLongLong(&ok);
  if (!ok) throw plat::DbError("Totali dei terreni: somma non leggibile " + v.toString());
  return s;
}

// Nulls are skipped as SQL's SUM does: a total stays empty until a first value arrives, so "no
// figure" remains distinct from 0.
void add(std::optional<Scaled>& to, const std::optional<Scaled>& v) {
  if (v) to = to.value_or(0) + *v;
}

// The member pointer k chooses the key. Two groups of company 1, with 3 plots in estate 10 and 2
// in estate 11, give 5 plots by company but stay apart by estate. A group whose key is null is
// left out of that view, though it may still count in another.
QHash<int, Totals> by(const std::vector<Group>& groups, std::optional<int> Group::*k) {
  QHash<int, Totals> out;
  for (const Group& g : groups) {
    if (!(g.*k)) continue;
    Totals& t = out[*(g.*k)];
    t.plots += g.plots;
    add(t.surface, g.surface);
    add(t.rent, g.rent);
  }
  return out;
}

// The last read of lists read together.
struct Shared {
  unsigned together = 0;
  // Kept for comparison with a list's connection and never dereferenced here.
  const void* conn = nullptr;
  int account = 0;
  std::vector<Group> groups;
};
Shared& shared() {
  static Shared s;
  return s;
}

// Runs on the list's own connection and transaction, so the totals are read in the same
// transaction as the rows they complete. The columns are taken by position and must follow the
// order of kGroups.
std::vector<Group> readGroups(DbQuery& list, int account) {
  DbQuery q(list.connection(), list.transaction());
  accsql::Prepare(q, account, kGroups);
  q.Open();
  std::vector<Group> out;
  out.reserve(q.RecordCount());
  for (int r = 0; r < q.RecordCount(); ++r)
    out.push_back({key(q.valueAt(r, 0)), key(q.valueAt(r, 1)), key(q.valueAt(r, 2)), q.valueAt(r, 3).toLongLong(),
                   decimal(q.valueAt(r, 4)), decimal(q.valueAt(r, 5))});
  return out;
}

// The account comes from the list's own ACCOUNT parameter, which ties the totals to the rows the
// list was opened for. The cast is there to call FindParam; the parameter is just read.
int accountOf(const DbQuery& list) {
  const plat::DbParam* p = const_cast<DbQuery&>(list).FindParam("ACCOUNT");
  if (!p) throw plat::DbError("Totali dei terreni: il data set non ha un account");
  return p->value.toInt();
}

// The row pieces' list last read with lists read together.
struct HeldPieces {
  unsigned together = 0;
  // Not owned: the QPointer turns null when the data set is destroyed, which listedPieces checks
  // before using it.
  QPointer<DbQuery> rows;
};
HeldPieces& heldPieces() {
  static HeldPieces h;
  return h;
}

QHash<int, Pieces> readPieces(DbQuery& list, int account) {
  DbQuery q(list.connection(), list.transaction());
  accsql::Prepare(q, account, kPieces);
  q.Open();
  QHash<int, Pieces> out;
  for (int r = 0; r < q.RecordCount(); ++r)
    out.insert(q.valueAt(r, 0).toInt(), {amount(q.valueAt(r, 1)), decimal(q.valueAt(r, 2))});
  return out;
}

// Summed from the row pieces' list, when it holds every row piece of the
// list's account as read with it: they need no read of their own.
std::optional<QHash<int, Pieces>> listedPieces(const DbQuery& list, int account) {
  const HeldPieces& h = heldPieces();
  const unsigned together = ReadTogether::current();
  DbQuery* rows = h.rows;
  // Any mismatch, or a list no longer in browse state, returns nothing and makes FillCompanies
  // query the pieces itself. Number 0 means no reading together, so it must never count as a
  // match.
  if (together == 0 || h.together != together || !rows || rows->state() != DbQuery::dsBrowse ||
      rows->connection() != list.connection() || accountOf(*rows) != account)
    return std::nullopt;
  const int az = rows->fieldIndex("AZIENDA"), master = rows->fieldIndex("MASTER"),
            length = rows->fieldIndex("LUNGHEZZA");
  if (az < 0 || master < 0 || length < 0) return std::nullopt;
  QHash<int, Pieces> out;
  for (int r = 0; r < rows->sourceRowCount(); ++r) {
    const QVariant k = rows->sourceValueAt(r, az);
    if (k.isNull()) continue;
    Pieces& p = out[k.toInt()];
    const QVariant m = rows->sourceValueAt(r, master), l = rows->sourceValueAt(r, length);
    if (!m.isNull()) add(p.master, m.toLongLong());
    // Each length is rounded to ten-thousandths before adding, so the sum is done in integers and
    // gathers no binary fractions.
    if (!l.isNull()) add(p.length, ScaledOf(l.toDouble()));
  }
  return out;
}

// The groups of the list's account: read once for lists read together.
std::vector<Group> groupsFor(DbQuery& list) {
  const int account = accountOf(list);
  const unsigned together = ReadTogether::current();
  Shared& s = shared();
  // A list read alone gets fresh groups, and the held ones are dropped so that they do not linger.
  if (together == 0) {
    s = {};
    return readGroups(list, account);
  }
  // The new value is built in full before it is assigned, so a read that throws leaves the earlier
  // entry as it was.
  if (s.together != together || s.conn != list.connection() || s.account != account)
    s = {together, list.connection(), account, readGroups(list, account)};
  return s.groups;
}

// Each row's totals from its ID; nothing is set until every total is known.
void fill(DbQuery& q, const QHash<int, Totals>& totals, const QList<QPair<QString, QVariant (*)(const Totals&)>>& cols) {
  // Column positions are looked up once and tested before the first write, so a missing column
  // throws with the rows untouched.
  const int id = q.fieldIndex("ID");
  QList<int> at;
  for (const auto& c : cols) at << q.fieldIndex(c.first);
  if (id < 0 || at.contains(-1)) throw plat::DbError("Totali dei terreni: colonne mancanti nel data set");
  const Totals none;
  for (int r = 0; r < q.sourceRowCount(); ++r) {
    const QVariant k = q.sourceValueAt(r, id);
    // A null ID or one without groups gets the empty totals, which overwrites its cells instead of
    // leaving earlier values there.
    const auto it = k.isNull() ? totals.cend() : totals.constFind(k.toInt());
    const Totals& t = it == totals.cend() ? none : *it;
    for (int i = 0; i < cols.size(); ++i) q.setReadValue(r, at[i], cols[i].second(t));
  }
}

QVariant plots(const Totals& t) { return QVariant(t.plots); }
QVariant surface(const Totals& t) { return Shown(t.surface); }
QVariant rent(const Totals& t) { return Shown(t.rent); }

}  // namespace

QHash<int, Totals> ByCompany(const std::vector<Group>& groups) { return by(groups, &Group::azienda); }
QHash<int, Totals> ByEstate(const std::vector<Group>& groups) { return by(groups, &Group::podere); }
QHash<int, Totals> ByPlace(const std::vector<Group>& groups) { return by(groups, &Group::luogo); }

QVariant Shown(const std::optional<Scaled>& v) { return v ? QVariant(double(*v) / kScale) : QVariant(); }

// Rounds instead of truncating, since a double such as 12.3456 times 10000 may land just under
// 123456.
Scaled ScaledOf(double listed) { return std::llround(listed * kScale); }

void FillCompanies(DbQuery& q) {
  const QHash<int, Totals> plotTotals = ByCompany(groupsFor(q));
  const int account = accountOf(q);
  // Both sources of pieces are tried before fill writes anything, so a failed query leaves the
  // rows unchanged.
  std::optional<QHash<int, Pieces>> pieces = listedPieces(q, account);
  if (!pieces) pieces = readPieces(q, account);
  fill(q, plotTotals, {{"APPEZZAMENTO_COUNT", plots}, {"APPEZZAMENTO_SUPERFICIE_VITATA", surface}});
  // The ID position needs no test here: fill has already thrown if it is missing.
  const int id = q.fieldIndex("ID"), count = q.fieldIndex("FILARE_COUNT"), length = q.fieldIndex("FILARE_LUNGHEZZA");
  if (count < 0 || length < 0) throw plat::DbError("Totali dei terreni: colonne mancanti nel data set");
  for (int r = 0; r < q.sourceRowCount(); ++r) {
    // A company without row pieces gets a default Pieces.
    const Pieces p = pieces->value(q.sourceValueAt(r, id).toInt());
    q.setReadValue(r, count, p.master ? QVariant(*p.master) : QVariant());
    q.setReadValue(r, length, Shown(p.length));
  }
}

void NoteRowPieces(DbQuery& q) {
  HeldPieces& h = heldPieces();
  h.together = ReadTogether::current();
  // Outside a reading together the pointer is cleared, and a later call replaces the list held
  // before.
  h.rows = h.together ? &q : nullptr;
}

// A group's place comes through its estate, so plots without an estate are in no place's surface,
// though they still count for their company.
void FillPlaces(DbQuery& q) { fill(q, ByPlace(groupsFor(q)), {{"SUPERFICIE_VITATA", surface}}); }

void FillEstates(DbQuery& q) {
  fill(q, ByEstate(groupsFor(q)), {{"SUPERFICIE_VITATA", surface}, {"AFFITTO", rent}});
}

}  // namespace landtotals
