#pragma once
#include <QString>

// Registers the treatments subsystem's shared queries and the makers of its
// cards (TfrmFitoColtura, TfrmFertilizzanti, TfrmAvversita); call before the
// data module is made.
void RegisterTreatments();

// The done treatments with their product columns, as the register's detail
// view lists them. alongIndex: latest first along the descending index on
// day and id, for a database that has it; else in no order, for the data
// set to order (the engine would sort every wide row before the first).
QString TrattamentiSQL(bool alongIndex);
// The index that order walks.
inline constexpr const char* kTrattamentiGiorni = "IDX_TRATTAMENTI_GIORNI";
