#pragma once
// The resource registries' shared queries.
void RegisterRegistriesQueries();
