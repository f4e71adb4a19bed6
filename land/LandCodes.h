#pragma once
// The codes of companies ("AZ"), places ("LU"), estates ("PO") and plots
// ("AP") and four digits; records made from the cultivation plan take "AU".
#include "Codes.h"

namespace landcodes {

const codes::Kind& Company();
const codes::Kind& Place();
const codes::Kind& Estate();
const codes::Kind& Plot();
// The prefix of the records made from the cultivation plan.
inline constexpr const char* kAutomatic = "AU";

// Declares the four kinds (once).
void Register();

}  // namespace landcodes
