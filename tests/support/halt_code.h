// What a test asks of a piece of the program that may end it.
#pragma once

#include "platform/halt.h"

namespace test_support {

// Runs f and returns the exit code it ends the program with, -1 when it returns.
template <typename F>
int halt_code(F f) {
    try {
        f();
    } catch (const platform::Halt& h) {
        return h.code;
    }
    return -1;
}

}  // namespace test_support
