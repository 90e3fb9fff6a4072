// State and helpers shared by the files of the numeric package only.
#pragma once

#include "numeric/numeric.h"

namespace numeric::detail {

struct ModuleState {
    uint64_t rhs_evaluations;
    EscapePoll escape_poll;
};
extern ModuleState state;

// y(t) of initial value problem k (1..13); 0 for any other k.
Real y_exact(int k, Real t);

}  // namespace numeric::detail
