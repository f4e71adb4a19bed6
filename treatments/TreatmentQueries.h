#pragma once
// Registers the treatments subsystem's shared queries; call before the data
// module is made.
void RegisterTreatments();
