// The reference solutions of the file's problems without an exact solution.
#pragma once

#include "numeric/numeric.h"

namespace numeric::detail {

enum class ReferenceState : int8_t { none, ready, failed };

// none for anything but a file problem without exact; failed where the
// solution could not be followed over the whole interval. Computed at the
// first question and kept.
ReferenceState reference_state(int k);
// The reference of problem k at t, rounded to the extended real; false
// without one.
bool reference_value(int k, Real t, Real& y);
// Drops what was computed (a new catalogue).
void forget_references();

}  // namespace numeric::detail
