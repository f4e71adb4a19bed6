#pragma once
// The land registry's shared queries.
void RegisterLandQueries();
