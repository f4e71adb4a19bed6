#pragma once
// The shared queries that more than one subsystem opens by name, and those of
// the second, demonstration and municipalities connections.
void RegisterSharedQueries();
