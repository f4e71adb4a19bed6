#pragma once
// The land totals the company, place and estate lists show: their plots'
// count, cultivated surface and rent. One grouped read of the account's plots
// gives them all; lists read together (ReadTogether) share it, where each list
// summing every plot again would read the plots three times.
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace plat {
class DbQuery;
}  // namespace plat

namespace landtotals {

// What a statement of the lists leaves to the fill: the column, typed as the
// sum it stands for.
inline const QString kSurface = QStringLiteral("CAST(NULL AS DECIMAL(18,4))");
inline const QString kCount = QStringLiteral("CAST(0 AS BIGINT)");
inline const QString kSum = QStringLiteral("CAST(NULL AS BIGINT)");

// An amount in ten-thousandths, as the surfaces and rents are stored: sums of
// these are exact where sums of doubles are not.
using Scaled = qint64;

// The account's plots of one company and estate; the estate's place.
struct Group {
  std::optional<int> azienda{}, podere{}, luogo{};
  qint64 plots = 0;
  std::optional<Scaled> surface{}, rent{};  // none when no plot has one
};

struct Totals {
  qint64 plots = 0;
  std::optional<Scaled> surface, rent;
};

// The totals by company, by estate and by the estate's place: groups without
// that key count for none.
QHash<int, Totals> ByCompany(const std::vector<Group>& groups);
QHash<int, Totals> ByEstate(const std::vector<Group>& groups);
QHash<int, Totals> ByPlace(const std::vector<Group>& groups);

// The value a list shows for a sum: null when nothing was summed.
QVariant Shown(const std::optional<Scaled>& v);

// A company's row pieces: their MASTER and their length summed.
struct Pieces {
  std::optional<qint64> master;
  std::optional<Scaled> length;
};
// A length as listed, in ten-thousandths: the decimal it stands for.
Scaled ScaledOf(double listed);

// After-read fills of the lists' data sets (their statement has the columns
// as kSurface / kCount / kSum): companies' APPEZZAMENTO_COUNT,
// APPEZZAMENTO_SUPERFICIE_VITATA, FILARE_COUNT and FILARE_LUNGHEZZA, places'
// SUPERFICIE_VITATA, estates' SUPERFICIE_VITATA and AFFITTO. The companies'
// row-piece totals come from the row pieces' list when it was read together
// with them, before them, and from a grouped read otherwise.
void FillCompanies(plat::DbQuery& q);
void FillPlaces(plat::DbQuery& q);
void FillEstates(plat::DbQuery& q);
// After-read of the row pieces' list: notes it as read with the lists read together.
void NoteRowPieces(plat::DbQuery& q);

}  // namespace landtotals
