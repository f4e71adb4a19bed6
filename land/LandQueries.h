#pragma once
// The land registry's shared queries.
#include <QString>
#include <QStringList>

void RegisterLandQueries();

// The plots' columns each listed row keeps: what the land browser and the
// plots list show, colour, filter on and picture by. A plot's editor reads the rest
// of its row by key.
QStringList PlotListColumns();

namespace plat {
class DbGrid;
class DbQuery;
}
namespace terreni {
struct Choices;
}
// Surfaces are whole square metres with thousands separators ("###,###,###")
// in every land grid that shows them.
void ShowSurfaces(plat::DbGrid* grid);

// The surfaces print: the account's plots above 10 m2 with a variety, under
// the browser's choices; OpenSuperfici sets the text on q, binds and opens.
QString SuperficiSql(const terreni::Choices& c);
void OpenSuperfici(plat::DbQuery& q, const terreni::Choices& c);
