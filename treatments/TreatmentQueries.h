#pragma once
// Registers the treatments subsystem's shared queries and the makers of its
// cards (TfrmFitoColtura, TfrmFertilizzanti, TfrmAvversita); call before the
// data module is made.
void RegisterTreatments();
