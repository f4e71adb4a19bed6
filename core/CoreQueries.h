#pragma once
// The application core's shared queries.
void RegisterCoreQueries();
