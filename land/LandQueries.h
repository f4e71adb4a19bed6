#pragma once
// The land registry's shared queries.
void RegisterLandQueries();

namespace plat {
class DbGrid;
}
// Surfaces are whole square metres with thousands separators ("###,###,###")
// in every land grid that shows them.
void ShowSurfaces(plat::DbGrid* grid);
