// Range checking as the run-time support did it: an index or a bounded value
// outside its range ends the program with run-time error 201.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/halt.h"

namespace platform {

constexpr int range_error = 201;

// Header-only, throwing the end of the program itself, so that packages
// built without the platform (the numerical core) check their ranges too.

// Returns value when lo <= value <= hi, else ends the program.
template <typename T>
inline T checked(T value, T lo, T hi) {
    if (value < lo || value > hi) throw Halt{range_error};
    return value;
}

// Element index of a table declared with bounds lo..hi (stored from slot 0
// or from slot lo, as the caller's array is laid out).
template <typename T, std::size_t N>
inline T& checked_at(T (&table)[N], long index) {
    if (index < 0 || index >= static_cast<long>(N)) throw Halt{range_error};
    return table[index];
}

}  // namespace platform
