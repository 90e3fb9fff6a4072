// The floating-point traps held off for a stretch of arithmetic whose faults
// are found by checking the results: a teacher's equation, a trial step of
// the family's tracer, the binary128 of a reference solution. The state of
// the floating-point unit comes back as it was, the flags raised meanwhile
// dropped, also when the stretch ends by an exception.
#pragma once

#include <cfenv>

namespace platform {

struct HeldTraps {
    std::fenv_t saved;
    HeldTraps() { std::feholdexcept(&saved); }
    ~HeldTraps() { std::fesetenv(&saved); }
    HeldTraps(const HeldTraps&) = delete;
    HeldTraps& operator=(const HeldTraps&) = delete;
};

}  // namespace platform
